#pragma once
// Writing a generated subcircuit: lines ending with CR LF, numbers in "%e",
// and refusals that tell the user and stop the deck.
#include <cmath>
#include <string>

#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "platform/Ui.h"

// The format with its first "%s" replaced by the model's name.
inline std::string NamedMessage(const std::string& format, const std::string& name) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// Tells the user and sets the program's error flag, so no deck runs with
// the model missing; the model's text is empty.
inline std::string RefuseModel(const std::string& message) {
    ShowMessage(message);
    GlobalErrorFlag = 1;
    return {};
}

// The text of a generated subcircuit. A number that is not finite is never
// written: the engine would read it as garbage or stop on it, so the writer
// remembers it and the generator refuses the model instead.
class GeneratedLines {
public:
    void operator()(const std::string& line) { m_text += line + "\r\n"; }
    std::string E(double value) {
        if (!std::isfinite(value)) m_nonFinite = true;
        return FormatRealE(value);
    }
    bool HasNonFinite() const { return m_nonFinite; }
    // The text, or a refusal naming the model when a number was not finite.
    std::string Finish(const std::string& name) const {
        if (m_nonFinite)
            return RefuseModel(NamedMessage(
                "Device %s: The parameters give a value that is not a finite number.  Aborting "
                "function",
                name));
        return m_text;
    }

private:
    std::string m_text;
    bool m_nonFinite = false;
};

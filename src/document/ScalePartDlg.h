#pragma once
// "Scale Part" (3179): the factor a part's symbol is drawn at, 1 keeping
// its size. The form shows the number and hands back what was typed; OK
// keeps the dialog open with a message until the text is a number from
// 0.1 to 10.
#include <optional>
#include <string>

struct CScalePartDlg {
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 10.0;

    // The factor as the edit shows it.
    std::string FormatScale() const;
    // Takes the typed text: the factor when it is a number in range, else
    // the message that keeps the dialog open (the factor then stays).
    std::optional<std::string> Accept(const std::string& text);
    // The range check alone, as single-precision numbers; none when in.
    static std::optional<std::string> RangeMessage(double value);

    double scaleFactor = 0.0;
};

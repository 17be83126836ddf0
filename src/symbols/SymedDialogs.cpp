/*
 * Checks and interprets the text entered in the symbol editor's dialogs. A check returns the
 * message to show, or nullopt when the input is acceptable. A parse returns the position of the
 * text in a fixed list of names, ignoring case, so reordering a list changes the numbers its
 * choices stand for.
 */
#include "symbols/SymedDialogs.h"

#include <cctype>

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a char goes through unsigned
        // char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<int32_t> IndexNoCase(const std::vector<std::string>& names, const std::string& text) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameNoCase(names[i], text)) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

bool IsResolution(const std::string& text) { return text == "1" || text == "2" || text == "4"; }

}  // namespace

std::optional<std::string> CThicknessDlgData::Check(const std::string& text) {
    size_t used = 0;
    long value = 0;
    try {
        // stol throws when there is no number and when it overflows; both get the same message.
        value = std::stol(text, &used);
    } catch (...) {
        return std::string("Please enter an integer.");
    }
    // Refuses trailing characters: "12x" converts to 12 with used at 2, but the text has 3
    // characters.
    if (used != text.size()) return std::string("Please enter an integer.");
    if (value < 0 || value > 100) return std::string("Please enter an integer between 0 and 100.");
    return std::nullopt;
}

const std::vector<std::string>& COperationDlgData::Names() {
    static const std::vector<std::string> names{"No Operation", "Toggle",         "Increment",
                                                "Decrement",    "Set High",       "Set Low",
                                                "Set Unknown",  "Set Value To..."};
    return names;
}

std::optional<int32_t> COperationDlgData::Parse(const std::string& text) {
    return IndexNoCase(Names(), text);
}

const std::vector<std::string>& CConditionDlgData::Names() {
    static const std::vector<std::string> names{
        "No Condition",    "Is Equal To...", "Is Greater Than...",
        "Is Less Than...", "Is High",        "Is Low"};
    return names;
}

std::optional<int32_t> CConditionDlgData::Parse(const std::string& text) {
    return IndexNoCase(Names(), text);
}

std::optional<std::string> CSymedGridDlgData::Check() const {
    if (!IsResolution(gridResolution) || !IsResolution(pinGridResolution)) {
        return std::string("Please choose a grid resolution of 1, 2 or 4.");
    }
    return std::nullopt;
}

/*
 * Turns the scale factor into edit text and typed text back into a factor, which is stored only
 * after both the number parse and the range check pass.
 */
#include "document/ScalePartDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string CScalePartDlg::FormatScale() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", scaleFactor);
    return text;
}

std::optional<std::string> CScalePartDlg::RangeMessage(double value) {
    const auto single = static_cast<float>(value);
    // Both sides are rounded to float, so 10.0000001 counts as 10 and passes, while the stored
    // factor keeps the typed double.
    if (single < static_cast<float>(kMinScale) || single > static_cast<float>(kMaxScale))
        return std::string("Please enter a number between 0.1 and 10.");
    return std::nullopt;
}

std::optional<std::string> CScalePartDlg::Accept(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Refuses blank text, trailing characters as in "2x", and numbers beyond a double such as
    // 1e999.
    if (end == begin || end == nullptr || *end != '\0' || errno == ERANGE)
        return std::string("Please enter a number.");
    if (auto message = RangeMessage(value)) return message;
    scaleFactor = value;
    return std::nullopt;
}

#pragma once
// Small text helpers of the parts database code.

#include <string>
#include <string_view>

// The text without trailing blanks, tabs and line ends.
inline std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                       text[end - 1] == '\n')) {
        --end;
    }
    return std::string(text.substr(0, end));
}

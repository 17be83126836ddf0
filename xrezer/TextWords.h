#pragma once
// Small text helpers the engine program's card readers share.
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace text_words {

inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The blank-separated words of a line; they point into it.
inline std::vector<std::string_view> WordViews(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t b = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

inline std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    for (std::string_view w : WordViews(line)) out.emplace_back(w);
    return out;
}

// The shortest text that reads back as the same double.
inline std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace text_words

#pragma once
// Reading generated model texts line by line and the numbers the engine
// prints in batch mode.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The text cut at each CR LF; a last piece without one is kept.
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : LinesOf(text))
        if (l == line) return true;
    return false;
}

// The value of "name = value" at a line start of the engine's output; NaN
// when absent.
inline double MeasuredValue(const std::string& output, const std::string& name) {
    size_t at = 0;
    while ((at = output.find(name, at)) != std::string::npos) {
        const bool lineStart = at == 0 || output[at - 1] == '\n';
        size_t eq = at + name.size();
        while (eq < output.size() && (output[eq] == ' ' || output[eq] == '\t')) ++eq;
        if (lineStart && eq < output.size() && output[eq] == '=')
            return std::strtod(output.c_str() + eq + 1, nullptr);
        at += name.size();
    }
    return std::nan("");
}

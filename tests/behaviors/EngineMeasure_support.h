#pragma once
// Reading the numbers the engine prints in batch mode.
#include <cmath>
#include <cstdlib>
#include <string>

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

#pragma once
// Inputs that several benchmarks share.
#include <string>
#include <vector>

// The RC low-pass deck the engine benchmarks run: 100k transient points.
inline constexpr const char* kRcTransient =
    "RC low-pass, 100k points\n"
    "V1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\n"
    "R1 in out 1k\n"
    "C1 out 0 100n\n"
    ".tran 20n 2m 0 20n\n";

// Vector names v(0) .. v(n-1).
inline std::vector<std::string> VectorNames(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("v(" + std::to_string(i) + ")");
    return names;
}

#pragma once
// Digital circuits driven through a test-vector file: the file that walks
// every combination of some input ports, the run after a reset, and the
// traces of every port afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"

namespace vectorroad {

namespace fs = std::filesystem;
using Traces = std::map<std::string, std::vector<std::pair<int64_t, int64_t>>>;

// Ticks of 0.1 ns between two rows of the vectors.
constexpr int64_t kRow = 1000;
// What a trace shows for a line driven at high impedance.
constexpr int kZ = -3;

class TempFile {
public:
    explicit TempFile(const std::string& name)
        : path((fs::temp_directory_path() /
                ("z9-vectorroad-" + std::to_string(::getpid()) + "-" + name))
                   .string()) {}
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    std::string path;
};

// Every combination of the inputs, one row each, the first input lowest;
// a last row of no values lets the final combination settle.
inline std::string VectorFile(const std::vector<std::string>& inputs) {
    std::string text = "Time";
    for (const std::string& name : inputs) text += "\tI_" + name;
    text += "\r\n";
    const unsigned count = 1u << inputs.size();
    for (unsigned bits = 0; bits <= count; ++bits) {
        text += std::to_string(bits * kRow / 10) + ".0";
        for (size_t i = 0; i < inputs.size(); ++i)
            text += bits == count ? "\t-" : ((bits >> i) & 1u) != 0 ? "\t1" : "\t0";
        text += "\r\n";
    }
    return text;
}

// Runs the vector file after a reset; every probe's trace afterwards.
inline Traces RunVectors(CCktDoc& doc, const std::string& file) {
    doc.initialConditionMode = 0;
    doc.alertViolations = 0;
    CDigitalSimResDoc& results = *doc.GetDigitalResults();
    EXPECT_TRUE(results.ReadTestVectorFile(file));
    results.RunCommands();
    results.ClearCommands();
    // Each trace's changes, a line driven at high impedance as kZ.
    Traces traces;
    for (int i = 0; i < results.GetTraceCount(); ++i) {
        TDigitalSignal* trace = results.TraceAt(i);
        if (trace == nullptr) continue;
        auto& edges = traces[trace->GetName()];
        for (const auto& change : trace->History().GetEntries()) {
            const int64_t value = change->strength == 1 ? kZ : change->value;
            if (!edges.empty() && edges.back().first == change->time) edges.pop_back();
            if (!edges.empty() && edges.back().second == value) continue;
            edges.emplace_back(change->time, value);
        }
    }
    return traces;
}

inline int64_t ValueAt(const std::vector<std::pair<int64_t, int64_t>>& edges, int64_t tick) {
    int64_t value = -2;
    for (const auto& [time, v] : edges)
        if (time <= tick) value = v;
    return value;
}

}  // namespace vectorroad

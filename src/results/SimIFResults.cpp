// The engine interface's latest results, current result and run records.
#include "engine/SimIF.h"
#include "results/SimulationResult.h"

CSimulationResult* CSimIF::BeginResult(int32_t kind, int16_t run, bool) {
    auto* result =
        new CSimulationResult(kind, nullptr, run, GetAnalysis(static_cast<int16_t>(kind)), this);
    for (const auto& [latestKind, latest] : m_latestResults)
        if (latest != nullptr && latestKind == kind) latest->CopyRunTexts(*result);
    if (run >= 0 && static_cast<size_t>(run) < m_runs.size() && m_runs[run] != nullptr)
        m_runs[run]->AddResult(result);
    return result;
}

CSimulationResult* CSimIF::FindResult(int32_t kind) const {
    const auto it = m_latestResults.find(kind);
    return it != m_latestResults.end() ? it->second : nullptr;
}

void CSimIF::SetLatestResult(int32_t kind, CSimulationResult* result) {
    if (result != nullptr) result->AddRef();
    CSimulationResult*& slot = m_latestResults[kind];
    CSimulationResult* old = slot;
    slot = result;
    if (old != nullptr) old->Release();
}

void CSimIF::ForgetResult(const CSimulationResult* result) {
    if (m_currentResult == result) m_currentResult = nullptr;
    for (auto& [kind, latest] : m_latestResults)
        if (latest == result) latest = nullptr;
}

void CSimIF::ReleaseResults() {
    m_currentResult = nullptr;
    std::vector<SimRun*> runs;
    runs.swap(m_runs);
    for (SimRun* run : runs) delete run;
    std::map<int32_t, CSimulationResult*> latest;
    latest.swap(m_latestResults);
    for (auto& [kind, result] : latest)
        if (result != nullptr) result->Release();
}

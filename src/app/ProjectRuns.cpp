// The runs of a circuit outlive the circuit's closing inside its project:
// the reopened circuit's interface takes them over.
#include "engine/SimIF.h"
#include "results/SimulationResult.h"

void CSimIF::DetachRuns() {
    std::vector<SimRun*> runs;
    runs.swap(m_runs);
    for (SimRun* run : runs) delete run;
}

void CSimIF::SetRunsOwner(CSimIF* owner) {
    for (SimRun* run : m_runs) run->SetOwner(owner);
}

void CSimIF::TakeRunsFrom(CSimIF& other) {
    if (&other == this) return;
    DetachRuns();
    m_runs.swap(other.m_runs);
    SetRunsOwner(this);
}

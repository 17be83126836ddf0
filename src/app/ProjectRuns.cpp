// The runs of a circuit outlive the circuit's closing inside its project:
// the reopened circuit's interface takes them over.
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

void CSimIF::DetachRuns() {
    EndLiveSessions(*this);
    // The list keeps its length: run numbers already given out stay valid.
    for (size_t i = m_runs.size(); i-- > 0;) {
        SimRun* run = m_runs[i];
        if (run == nullptr) continue;
        for (CSimulationResult* result : run->GetResults()) {
            if (result == nullptr) continue;
            if (CSimResParent* document = result->GetDocument()) {
                document->SetCircuitDoc(nullptr);
                document->SetNetlistDoc(nullptr);
                document->m_simIF = nullptr;
            }
            result->SetSimIF(nullptr);
        }
        m_runs[i] = nullptr;
        delete run;
    }
}

void CSimIF::SetRunsOwner(CSimIF* owner) {
    for (size_t i = m_runs.size(); i-- > 0;) {
        SimRun* run = m_runs[i];
        if (run == nullptr) continue;
        run->SetOwner(owner);
        for (CSimulationResult* result : run->GetResults())
            if (result != nullptr) result->SetSimIF(owner);
    }
}

void CSimIF::TakeRunsFrom(CSimIF& other) {
    if (&other == this) return;
    EndLiveSessions(other);
    DetachRuns();
    m_runs.swap(other.m_runs);
    SetRunsOwner(this);
}

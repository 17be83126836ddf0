// The run lookup over a circuit's own runs: the behaviors' state display
// reads results through it.
#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "results/RunLookup.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Refers to the document's own run list instead of copying it, so runs added later are seen, and
// the lookup must not be used after that list is gone.
class CircuitRunLookup : public RunLookup {
public:
    explicit CircuitRunLookup(const std::vector<SimRun*>& runs) : m_runs(runs) {}

    int32_t LastResultKind(int run) const override {
        const CSimulationResult* result = LastResult(run);
        return result != nullptr ? result->GetKind() : -1;
    }

    bool FindVector(int run, const std::string& name, RunVectorPoints& out) const override {
        const CSimulationResult* result = LastResult(run);
        TSignal* vector = result != nullptr ? result->FindSignal(name) : nullptr;
        if (vector == nullptr) return false;
        // An empty vector is still found: it answers true with a count of 0 and the zeros of a
        // fresh structure.
        RunVectorPoints points;
        points.count = vector->GetCount();
        if (points.count > 0) {
            points.first = vector->GetReal(0);
            points.lastReal = vector->GetReal(points.count - 1);
            points.lastMagnitude = vector->GetMagnitude(points.count - 1);
        }
        out = points;
        return true;
    }

private:
    // The newest result the run still holds.
    const CSimulationResult* LastResult(int run) const {
        // The bounds are tested before the list is indexed; a null entry counts as a run without
        // results.
        if (run < 0 || static_cast<size_t>(run) >= m_runs.size() || m_runs[run] == nullptr)
            return nullptr;
        const std::vector<CSimulationResult*>& results = m_runs[run]->GetResults();
        // Searches from the back, skipping empty entries, so a null at the end does not hide an
        // earlier result.
        for (auto it = results.rbegin(); it != results.rend(); ++it)
            if (*it != nullptr) return *it;
        return nullptr;
    }

    const std::vector<SimRun*>& m_runs;
};

std::unique_ptr<RunLookup> LookupOverCircuit(const CCktDoc* doc) {
    const std::vector<SimRun*>* runs = doc != nullptr ? doc->GetRunList() : nullptr;
    if (runs == nullptr) return nullptr;
    return std::make_unique<CircuitRunLookup>(*runs);
}

// Initializing this constant installs the factory at program start. The slot is a function-local
// static, so it exists whenever this runs relative to other start-up code.
const bool installed = (RunLookup::InstallFactory(&LookupOverCircuit), true);

}  // namespace

// The circuit file keeps the latest result of every analysis kind of the
// circuit's engine interface, so graphs and the state display of the last
// runs come back with the circuit.
#include <algorithm>
#include <memory>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "results/SimulationResult.h"

namespace {

class CircuitResultRecords : public ResultRecords {
public:
    void Write(Archive& ar, CCktDoc& doc, int lastKind) override {
        WriteRecords(ar, doc.GetSimIF(), lastKind);
    }

    void WriteEmpty(Archive& ar, CCktDoc&, int lastKind) override {
        WriteRecords(ar, nullptr, lastKind);
    }

    void Read(Archive& ar, CCktDoc& doc, int lastKind) override {
        CSimIF* simIF = doc.GetSimIF();
        // Held until the list is read (a later record may name an earlier
        // one), released also when a record turns out unreadable.
        struct Held {
            std::vector<CSimulationResult*> results;
            ~Held() {
                for (CSimulationResult* r : results) r->Release();
            }
        } held;
        for (int kind = 0; kind <= lastKind; ++kind) {
            auto* result = ar.ReadObjectAs<CSimulationResult>();
            if (result == nullptr) continue;
            if (std::find(held.results.begin(), held.results.end(), result) != held.results.end())
                continue;
            ar.Adopt(result);
            result->AddRef();
            held.results.push_back(result);
            if (simIF == nullptr || result->GetSignalCount() == 0) continue;
            result->SetSimIF(simIF);
            simIF->SetLatestResult(kind, result);
            if (CSimulation* setup = result->GetAnalysis()) {
                // The integrated noise keeps no values; its record reads
                // back with the noise analysis's defaults filled in.
                if (kind == kAnalysisIntNoise) setup->DeleteValues();
                simIF->SetAnalysis(static_cast<int16_t>(kind), setup);
            }
            simIF->LinkAnalyses();
        }
    }

private:
    // The latest result of each kind the interface holds (none without
    // one), a placeholder record for every other kind.
    static void WriteRecords(Archive& ar, CSimIF* simIF, int lastKind) {
        // Each placeholder lives until the whole list is written: the archive
        // tells objects apart by their address.
        std::vector<std::unique_ptr<CSimulationResult>> placeholders;
        for (int kind = 0; kind <= lastKind; ++kind) {
            CSimulationResult* latest = simIF != nullptr ? simIF->FindResult(kind) : nullptr;
            if (latest == nullptr) {
                // A kind without a result still has its record.
                placeholders.push_back(
                    std::make_unique<CSimulationResult>(kind, nullptr, -1, nullptr, nullptr));
                ar.WriteObject(placeholders.back().get());
                continue;
            }
            CSimulation* analysis = latest->GetAnalysis();
            const bool dropAnalysis = kind == 28 && FileVersionWritten < 115 && analysis != nullptr;
            if (dropAnalysis) {
                analysis->AddRef();
                latest->SetAnalysis(nullptr);
            }
            // As an object: the result's vectors refer back to it.
            ar.WriteObject(latest);
            if (dropAnalysis) {
                latest->SetAnalysis(analysis);
                analysis->Release();
            }
        }
    }
};

// Installed once the program's records are first asked for.
const bool g_installed = [] {
    CircuitFileRecords::Get().results = std::make_unique<CircuitResultRecords>();
    return true;
}();

}  // namespace

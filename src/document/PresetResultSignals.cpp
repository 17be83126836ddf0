#include "document/PresetResultSignals.h"

#include <string>

#include "analysis/AnalysisKind.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "results/ExpectedSignals.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Every signal leaves the result and its list ends empty. The result can
// only drop its signals one by one, and skips empty slots: those are
// filled first so that each goes too.
void EmptySignalList(CSimulationResult& result) {
    ForgetExpectedSignals(result);
    for (int i = result.GetSignalCount() - 1; i >= 0; --i) {
        if (result.GetSignal(i) == nullptr) {
            auto* placeholder = new TSignal;
            placeholder->AddRef();
            result.SetSignalAt(i, placeholder);
        }
        result.RemoveSignal(i);
    }
}

// A name the coming run will deliver; expected unless it is a voltmeter's,
// which the run computes rather than delivers.
void AddName(CSimulationResult& result, const std::string& name, bool expected) {
    if (result.FindSignal(name) != nullptr) return;
    auto* s = new TSignal(name, name);
    s->SetAlias(name);
    s->AddRef();
    const int index = result.AddSignal(s);
    s->SetShown(0);
    s->SetIndexFlag(0);
    MarkSignalExpected(result, *s, expected);
    result.EnterName(name, index);
}

void Preset(CCktDoc& doc, CSimulationResult& result) {
    EmptySignalList(result);
    for (CElementInList* element : doc.GetWires()) {
        const auto* wire = dynamic_cast<const CWire*>(element);
        if (wire == nullptr || wire->name.empty() || wire->name == "0") continue;
        AddName(result, ToLower("v(" + wire->name + ")"), true);
    }
    for (CElementInList* element : doc.GetParts()) {
        const auto* part = dynamic_cast<const CPart*>(element);
        if (part == nullptr) continue;
        const std::string name = ToLower(part->GetInstanceName());
        if (part->IsAmmeter() || part->IsVoltageSource())
            AddName(result, "i(" + name + ")", true);
        else if (part->IsVoltmeter())
            AddName(result, "v(" + name + ")", false);
    }
}

}  // namespace

void PresetResultSignals(CCktDoc& doc) {
    if (!doc.resultsStale) return;
    if (CSimIF* simIF = doc.GetSimIF()) {
        for (int32_t kind = 0; kind < kAnalysisUnknown; ++kind) {
            CSimulationResult* result = simIF->FindResult(kind);
            if (result == nullptr) continue;
            // The latest result of a run is also that run's own: emptying it
            // would take the run's vectors from everything that reads the
            // run. A copy takes its place as the latest and gets the names.
            if (result->GetRun() != nullptr) {
                auto* copy = new CSimulationResult(*result);
                copy->SetResultsDocument(nullptr);
                simIF->StoreResult(copy);
                result = copy;
            }
            Preset(doc, *result);
        }
    }
    doc.resultsStale = false;
}

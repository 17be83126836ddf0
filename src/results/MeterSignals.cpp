// The standard signals of a new result of a circuit: index vector, node
// voltages, sources, meters and markers.
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

void CCktDoc::CreateMeterSignals(CSimulationResult& result, bool) {
    const std::string indexName = result.GetIndexName(0);
    if (!indexName.empty() && ToLower(indexName) != "unused") {
        auto* s = new TSignal;
        s->SetExpressionText(indexName);
        s->SetName(indexName);
        s->SetLabel(ToLower(indexName));
        s->SetAlias(ToLower(indexName));
        s->SetUnitsFromName(ToLower(indexName));
        s->SetComplex(0);
        s->SetGenerated(0);
        s->SetPrimitive(1);
        s->SetIndexFlag(1);
        s->SetRunNumber(0);
        s->AddRef();
        const int index = result.AddSignal(s);
        result.AssignSignalColor(*s);
        result.EnterName(indexName, index);
        s->SetExpression(new CSimulationVector(&result, indexName, std::string(), 0));
    }
}

#include "editor/PlacedPartTraces.h"

#include <string>

#include "digital/DigitalModel.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

namespace {

// The slot of the results' trace the part records into: the one it is
// linked to, else the one that names it as its source, whatever its title.
int TraceSlotOf(CDigitalSimResDoc& results, CPart& part, const TDigitalSignal* linked) {
    if (linked != nullptr) {
        const int slot = results.GetTraces().FindElement(linked);
        if (slot >= 0) return slot;
    }
    for (int i = 0; i < results.GetTraceCount(); ++i) {
        const TDigitalSignal* t = results.TraceAt(i);
        if (t != nullptr && t->FindSourcePart() == &part) return i;
    }
    return -1;
}

// A timing diagram holds the results' trace itself, a copy of it (sharing
// its history, under the title it had when copied) or a trace of its
// name: each leaves the diagram, its slot and its count with it.
void RemoveFromGraphs(CDigitalSimResDoc& results, const TDigitalSignal& trace) {
    for (CGraphDoc* graph : results.GetGraphDocs()) {
        if (graph == nullptr) continue;
        CMyObArray& traces = graph->m_digitalTraces;
        bool removed = false;
        for (int i = 0; i < traces.GetSize(); ++i) {
            auto* t = dynamic_cast<TDigitalSignal*>(traces.GetElement(i));
            if (t == nullptr) continue;
            if (&t->History() != &trace.History() && !EqualsNoCase(t->GetName(), trace.GetName()))
                continue;
            graph->RemoveDigitalSignal(t);
            traces.ClearSlot(i);
            t->Release();
            removed = true;
        }
        if (removed) graph->RebuildTracePositions();
    }
}

}  // namespace

void CCktDoc::RemovePortTrace(CPart* part) {
    if (part == nullptr) return;
    auto* linked = dynamic_cast<TraceLinkedPart*>(part);
    const TDigitalSignal* own = linked != nullptr ? linked->GetTraceLink() : nullptr;
    if (linked != nullptr) linked->SetTraceLink(nullptr);
    if (CDigitalModel* model = part->GetDigitalModel()) model->trace = nullptr;
    CDigitalSimResDoc* results = GetDigitalResults();
    if (results == nullptr) return;
    const int slot = TraceSlotOf(*results, *part, own);
    if (slot >= 0) {
        RemoveFromGraphs(*results, *results->TraceAt(slot));
        results->RemoveTrace(slot);
        results->NumberShownTraces();
    }
    // A trace left behind under the part's name no longer leads to it.
    for (int i = 0; i < results->GetTraceCount(); ++i)
        if (TDigitalSignal* t = results->TraceAt(i); t != nullptr && t->FindSourcePart() == part)
            t->SetSourceName(nullptr);
}

void PreparePastedPartForTrace(CCktDoc& doc, CPart& part, DrawContext* dc) {
    if (part.GetBehavior() == nullptr && part.GetDigitalModel() == nullptr) return;
    if (auto* linked = dynamic_cast<TraceLinkedPart*>(&part)) linked->SetTraceLink(nullptr);
    if (CDigitalModel* model = part.GetDigitalModel()) {
        model->trace = nullptr;
        model->SetDocument(&doc);
        model->ResetState(&doc, dc, true);
    }
}

int PlacedTraceMark(const CCktDoc& doc) {
    const CDigitalSimResDoc* results = doc.GetDigitalResults();
    return results != nullptr ? results->GetTraceCount() : -1;
}

void DropTracesSince(CCktDoc& doc, int mark) {
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    if (results == nullptr || mark < 0 || results->GetTraceCount() <= mark) return;
    for (int i = results->GetTraceCount() - 1; i >= mark; --i) results->RemoveTrace(i);
    results->RefreshGraphDocs();
}

void StartPlacedPartTrace(CCktDoc& doc, CPart& part) {
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    if (results == nullptr || !part.IsDigital() || !part.IsPortPart()) return;
    TDigitalSignal* trace = results->GetPartSignal(&part);
    TPort* port = PortPartOf(&part);
    // A net connector has no value of its own to show.
    if (trace == nullptr || port == nullptr || port->m_modelClass == kTypeNetConnector) return;
    if (TPortModel* model = port->GetPortModel()) {
        if (port->IsOutputPort() != 0)
            doc.RecordPortValue(trace, model->currentValue, port->assertLow, model->portStrength,
                                0);
        else
            doc.RecordPortValue(trace, model->setValue, port->assertLow, model->portStrength,
                                port->IsInput());
    }
    results->RefreshGraphDocs();
}

void TakeOutPartTraces(CCktDoc& doc, CPart& part) {
    if (part.IsDigital() && part.IsPortPart()) {
        doc.RemovePortTrace(&part);
        if (CDigitalSimResDoc* results = doc.GetDigitalResults()) results->RefreshGraphDocs();
    }
    part.ClearPinNets();
}

#include "editor/PlacedPartTraces.h"

#include "digital/DigitalModel.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "parts/Part.h"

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

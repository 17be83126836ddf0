#include "engine/SimIFDisplay.h"

#include "document/CktDoc.h"
#include "engine/SimIF.h"

bool ShowsStateDisplay(const CCktDoc& doc) {
    return doc.m_voltageTextShown || doc.m_voltagesShown || doc.m_currentTextShown ||
           doc.m_currentsShown || doc.m_powerTextShown || doc.m_powerShown;
}

void RefreshCircuitDisplay(CSimIF& simIF) {
    CCktDoc* doc = simIF.GetCircuitDoc();
    if (doc == nullptr || !ShowsStateDisplay(*doc)) return;
    // Unchanged requests: labels of a layer still asked for are kept and
    // only take their new texts.
    doc->RedrawVoltageLayer(false);
    doc->RedrawCurrentLayer(false);
    doc->RedrawPowerLayer(false);
    doc->UpdateAllViews(nullptr);
}

#include "parts/OneShotPart.h"

#include "digitalmodels/OneShot.h"

void TOneShot::EditModel(DrawContext* dc, uint8_t keepRunMode) {
    auto* shot = dynamic_cast<T74123*>(GetBehavior());
    // A one-shot part given another model still edits that model.
    if (shot == nullptr) {
        CPart::EditModel(dc, keepRunMode);
        return;
    }
    if (shot->EditPulseWidth(m_pDoc, "Pulse Width value out of range.")) MarkChanged();
}

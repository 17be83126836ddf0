// Clearing the values a run left in the circuit. Kept apart from the
// display layers: the behaviours' and the analyses' headers do not mix.
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "parts/Part.h"

void CCktDoc::ClearAnalogValues() {
    // Every wire, the first too; empty slots are passed by.
    for (CElementInList* e : m_wires)
        if (auto* wire = dynamic_cast<CWire*>(e)) wire->analogValue = kUnsetValue;
    for (CElementInList* e : m_parts) {
        auto* found = dynamic_cast<CPart*>(e);
        if (found == nullptr || found->GetBehavior() == nullptr) continue;
        CPart& part = *found;
        part.GetBehavior()->SetDisplayedValue(kUnsetValue);
        for (int g = 0; g < 2; ++g) {
            const CIntPinArray& pins = part.GetIntPins()->Group(g);
            for (int i = 0; i < pins.GetSize(); ++i) {
                if (CIntPin* pin = pins.GetElementAs(i)) {
                    pin->previousValue = pin->value;
                    pin->value = kUnsetValue;
                }
            }
        }
    }
}

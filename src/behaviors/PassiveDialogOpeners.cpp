// Resistors, capacitors and inductors edit their value, its tolerances and
// their name in the simple properties dialog.
#include "behaviors/PassiveBehaviors.h"
#include "modeldialogs/PassiveDlgs.h"

void CResistorBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditPassiveProperties(*this, PassiveDialogKind::Resistor, doc, part);
}

void CCapacitorBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditPassiveProperties(*this, PassiveDialogKind::Capacitor, doc, part);
}

void CInductorBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditPassiveProperties(*this, PassiveDialogKind::Inductor, doc, part);
}

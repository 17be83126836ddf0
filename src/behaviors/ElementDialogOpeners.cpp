// The edit operations of the switches and the dependent sources: each
// opens its properties dialog on the behavior.
#include "behaviors/ControlledSources.h"
#include "behaviors/SwitchBehaviors.h"
#include "modeldialogs/ControlledSourceDlgs.h"
#include "modeldialogs/SwitchDlgs.h"

void CSwitchBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditSwitchProperties(*this, doc, part);
}

void CCSwitchBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditCSwitchProperties(*this, doc, part);
}

void CCurrentControlledSource::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditCurrentControlledProperties(*this, doc, part);
}

void CVoltageControlledSource::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditVoltageControlledProperties(*this, doc, part);
}

void CASRCBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditASRCProperties(*this, doc, part);
}

// The edit operations of the device behaviors: each opens its device
// dialog on the behavior's process model and instance values.
#include "behaviors/LineBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "modeldialogs/CodeModelDlgs.h"
#include "modeldialogs/DeviceModelDlgs.h"
#include "modeldialogs/MOSSheet.h"

// The kind passed along picks the dialog for this device. The last parameter, a place for a
// replacement behavior, stays unnamed and untouched, so the edit works on this object itself.
void CDiodeBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditDeviceProperties(*this, DeviceDialogKind::Diode, doc, part);
}

void CBJTBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditDeviceProperties(*this, DeviceDialogKind::BJT, doc, part);
}

void CJFETBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditDeviceProperties(*this, DeviceDialogKind::JFET, doc, part);
}

void CMESFETBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditDeviceProperties(*this, DeviceDialogKind::MESFET, doc, part);
}

// MOS devices go through their own entry point, which takes no dialog kind.
void CMOSBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditMOSProperties(*this, doc, part);
}

void CURCBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditDeviceProperties(*this, DeviceDialogKind::URC, doc, part);
}

// The lossy line shares neither path above. Its editor is handed the window title as text, so a
// new title is set here.
void CLossyTlineBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditXRezerModel(*this, doc, part, "Lossy Transmission Line Properties");
}

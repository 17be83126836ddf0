/*
 * Opens the dialogs of the two switch kinds and writes their entries back after OK. Both edit
 * functions take the same path: fill the dialog from the behavior and its process model, snapshot
 * the model, run the dialog, then restore the snapshot on Cancel or store the entries on OK. The
 * four model parameters are edited as copies held in the dialog, each with its text and
 * tolerances. On OK the model requests run before those copies are stored, because they can change
 * which model the behavior holds.
 */
#include "modeldialogs/SwitchDlgs.h"

#include "behaviors/PrimitiveModel.h"
#include "behaviors/SwitchBehaviors.h"
#include "document/CktDoc.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "modeldialogs/ElementChoices.h"
#include "modeldialogs/ToleranceDlg.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"

namespace {

// Ties one model parameter to its edit control, its tolerance button and its label.
struct FieldSpecSwitchDlgs {
    int control;
    int toleranceButton;
    const char* label;
    int32_t modelId;
};

// The position in the table is the index into the dialog's fields, which is also the number
// SetTolerance takes. Reordering rows here therefore means changing whatever passes that number.
constexpr FieldSpecSwitchDlgs kVoltageFields[] = {
    {2051, 501, "Threshhold Voltage (V)", 104},
    {2062, 503, "Hysteresis Voltage (V)", 105},
    {2075, 504, "On Resistance (Ohms)", 102},
    {2087, 506, "Off Resistance (Ohms)", 103},
};
constexpr FieldSpecSwitchDlgs kCurrentFields[] = {
    {2097, 501, "Threshhold Current (Amps)", 104},
    {2013, 503, "Hysteresis Current (Amps)", 105},
    {2016, 504, "Closed Resistance (Ohms)", 102},
    {2021, 506, "Open Resistance (Ohms)", 103},
};

// Taking the table as a reference to exactly four entries makes the compiler reject one of another
// size. Without a model the controls and labels are still set, and the texts stay empty.
void LoadFields(std::array<SwitchModelField, 4>& fields, const FieldSpecSwitchDlgs (&specs)[4],
                const CPrimitiveModel* model) {
    for (size_t k = 0; k < fields.size(); ++k) {
        SwitchModelField& field = fields[k];
        field.control = specs[k].control;
        field.toleranceButton = specs[k].toleranceButton;
        field.label = specs[k].label;
        field.modelId = specs[k].modelId;
        const CValue* value = model != nullptr ? model->FindValueById(field.modelId) : nullptr;
        if (value == nullptr) continue;
        // A copy of the whole value, tolerances included, so that the tolerance dialog works on
        // the copy and Cancel leaves nothing to undo here.
        field.value = *value;
        field.text = value->IsSpecified() ? value->GetRawText() : std::string();
    }
}

// The typed texts into the model, each keeping the tolerances its button
// gave it.
void StoreFields(const std::array<SwitchModelField, 4>& fields, CPrimitiveModel* model) {
    if (model == nullptr) return;
    for (const SwitchModelField& field : fields) {
        // A parameter the model does not know is skipped, just as LoadFields left its field empty.
        if (model->FindValueById(field.modelId) == nullptr) continue;
        CValue value(field.value);
        value.Parse(field.text.c_str());
        model->SetValueById(field.modelId, value);
    }
}

bool IsSetTrue(const CValue* value) {
    return value != nullptr && value->IsSpecified() && value->IsTrue();
}

// Turns two flag parameters into one state. The on flag is tested first and wins if both are set;
// a flag that is unspecified or false counts as not set.
int InitialStateOf(const CPrimitiveBehavior& behavior, int32_t onId, int32_t offId) {
    if (IsSetTrue(behavior.FindSettableParam(onId))) return kStateOn;
    if (IsSetTrue(behavior.FindSettableParam(offId))) return kStateOff;
    return kStateUnknown;
}

void StoreFlag(CPrimitiveBehavior& behavior, int32_t id, bool set) {
    const CValue* own = behavior.FindSettableParam(id);
    if (own == nullptr) return;
    // Starts from the behavior's own value, so only the flag and its specified mark change. A
    // parameter the behavior lacks is passed over.
    CValue value(*own);
    if (set) {
        value.SetBool(1);
        value.SetSpecified(true);
    } else {
        value.SetSpecified(false);
    }
    behavior.SetParamValue(id, value);
}

// "on" true and "off" unspecified, the other way round, or both unspecified.
void StoreInitialState(CPrimitiveBehavior& behavior, int state, int32_t onId, int32_t offId) {
    // For kStateOn the first call sets the on flag and the second unspecifies the off flag.
    // kStateUnknown matches neither, so both end up unspecified, and InitialStateOf reads the same
    // state back.
    StoreFlag(behavior, onId, state == kStateOn);
    StoreFlag(behavior, offId, state == kStateOff);
}

std::string SpecifiedTextSwitchDlgs(const CPrimitiveBehavior& behavior, int32_t id) {
    const CValue* value = behavior.FindSettableParam(id);
    return value != nullptr && value->IsSpecified() ? value->GetRawText() : std::string();
}

}  // namespace

// Changes only the dialog's copy of the value; the model receives it through StoreFields after OK.
// An index past the last field is ignored.
void CSwitchDlg::SetTolerance(size_t field) {
    if (field < fields.size()) EditValueTolerance(fields[field].value);
}

void CCSwitchDlg::SetTolerance(size_t field) {
    if (field < fields.size()) EditValueTolerance(fields[field].value);
}

void EditSwitchProperties(CSwitchBehavior& behavior, CCktDoc* doc, CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    // The node lists come from nets that must be current.
    if (doc != nullptr) doc->UpdateWires(false, false, false);
    CPrimitiveModel* model = behavior.GetProcessModel();
    CSwitchDlg dlg;
    dlg.partTitle = part != nullptr ? part->GetInstanceName() : behavior.m_partName;
    // The behavior's own controlling part comes first; parameter 9 only fills in when that is
    // empty.
    dlg.controllingPart = !behavior.m_controllingPart.empty()
                              ? behavior.m_controllingPart
                              : SpecifiedTextSwitchDlgs(behavior, 9);
    dlg.positiveNode = SpecifiedTextSwitchDlgs(behavior, 5);
    dlg.referenceNode = SpecifiedTextSwitchDlgs(behavior, 6);
    dlg.initialState = InitialStateOf(behavior, 1, 2);
    dlg.controlForm =
        behavior.m_controllingPart.empty() ? CSwitchDlg::kAcrossNodes : CSwitchDlg::kAcrossPart;
    LoadFields(dlg.fields, kVoltageFields, model);
    dlg.model.Init(doc, model);
    dlg.partChoices = TwoPinPartNames(doc, part);
    dlg.nodeChoices = WireNames(doc);

    // Taken before the dialog runs, since its model commands work on the shared model itself and
    // Cancel has to bring the old contents back.
    const ModelSnapshot saved(model);
    if (RunDialog(dlg) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    ApplyPartTitle(behavior, part, dlg.partTitle);
    RunModelRequests(behavior, doc, dlg.model.makeUniqueRequested, false);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    behavior.m_edited = 1;
    // Only the chosen form is stored. Control by a part leaves the node parameters 5 and 6 as they
    // were, while control by nodes clears the part name.
    if (dlg.controlForm == CSwitchDlg::kAcrossPart) {
        behavior.m_controllingPart = dlg.controllingPart;
    } else {
        behavior.m_controllingPart.clear();
        behavior.SetParamText(5, dlg.positiveNode);
        behavior.SetParamText(6, dlg.referenceNode);
    }
    // The model is fetched again instead of using the pointer from above: after a request for a
    // unique model, the old pointer could still mean the shared one, and the edits would go there.
    StoreFields(dlg.fields, behavior.GetProcessModel());
    // Written for both forms, so parameter 9 follows m_controllingPart and receives the empty text
    // when nodes are in control.
    behavior.SetParamText(9, behavior.m_controllingPart);
    StoreInitialState(behavior, dlg.initialState, 1, 2);
}

// Differs from the voltage version in its parameter numbers: 1 is the controlling source, 2 and 3
// the on and off flags. It lists sources and ammeters instead of nets, so no wire update comes
// first.
void EditCSwitchProperties(CCSwitchBehavior& behavior, CCktDoc* doc, CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CPrimitiveModel* model = behavior.GetProcessModel();
    CCSwitchDlg dlg;
    dlg.partTitle = part != nullptr ? part->GetInstanceName() : behavior.m_partName;
    dlg.controllingSource = SpecifiedTextSwitchDlgs(behavior, 1);
    dlg.initialState = InitialStateOf(behavior, 2, 3);
    LoadFields(dlg.fields, kCurrentFields, model);
    dlg.model.Init(doc, model);
    dlg.sourceChoices = SourceAndAmmeterNames(doc);

    const ModelSnapshot saved(model);
    if (RunDialog(dlg) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);
    behavior.m_edited = 1;
    ApplyPartTitle(behavior, part, dlg.partTitle);
    RunModelRequests(behavior, doc, dlg.model.makeUniqueRequested, false);
    behavior.SetParamText(1, dlg.controllingSource);
    // As in the voltage version, this must follow RunModelRequests and ask for the model anew.
    StoreFields(dlg.fields, behavior.GetProcessModel());
    StoreInitialState(behavior, dlg.initialState, 2, 3);
}

/*
 * Drives the property dialogs of the diode, the transistors and the RC line from one table per
 * device kind. The table's rows become the dialog's instance fields, which are loaded from the
 * behavior's settable parameters and go back to them only after OK. The process model is edited
 * through the dialog's parameter list, so a snapshot is taken before the run and restored on any
 * result but Ok. After OK the title is applied first, then the model requests run, and the
 * instance fields are stored last.
 */
#include "modeldialogs/DeviceModelDlgs.h"

#include <memory>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/Value.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// One row of a dialog: the control it fills and the behavior parameter, by id, that it shows and
// stores. With `hasGiven` a separate box says whether the value counts as specified.
struct FieldSpec {
    int control;
    const char* label;
    int32_t id;
    bool isCheck;
    bool hasGiven;
};

// The rows are copied into the dialog in this order, and the same order is used to store them.
struct KindSpec {
    int templateId;
    const char* caption;
    const char* selectButton;
    std::vector<FieldSpec> fields;
};

// The tables are built on first use and live until the program ends, so the returned reference
// stays valid. Diode leaves the switch and shares the final return with any value that has no
// case.
const KindSpec& SpecOf(DeviceDialogKind kind) {
    static const KindSpec kDiode{3133,
                                 "Diode Simulation Properties",
                                 "Select Process",
                                 {{2035, "Initial Voltage (used for transient)", 2, false, false},
                                  {2132, "Off (not conducting)", 3, true, false},
                                  {2104, "Area factor ", 1, false, false},
                                  {2124, "Temperature", 11, false, false}}};
    // Parameter ids belong to the device kind, even where the control is the same: control 2132
    // stands for id 3 on the diode, 2 here and 5 on the JFET. An id must therefore never be
    // carried from one table to another.
    static const KindSpec kBJT{3134,
                               "BJT Simulation Properties",
                               "Select Model",
                               {{2804, "IC (VBE)", 3, false, false},
                                {2805, "IC (VCE)", 4, false, false},
                                {2132, "Off (not conducting)", 2, true, false},
                                {2104, "Area factor ", 1, false, false},
                                {2124, "Temperature", 7, false, false}}};
    static const KindSpec kJFET{3135,
                                "JFET Simulation Properties",
                                "Select Model",
                                {{2806, "IC (VDS)", 2, false, false},
                                 {2808, "IC (VGS)", 3, false, false},
                                 {2132, "Off (not conducting)", 5, true, false},
                                 {2104, "Area factor ", 1, false, false},
                                 {2124, "Temperature", 6, false, false}}};
    static const KindSpec kMESFET{3140,
                                  "MESFET Simulation Properties",
                                  "Select Model",
                                  {{2806, "IC (VDS)", 2, false, false},
                                   {2808, "IC (VGS)", 3, false, false},
                                   {2104, "Area factor ", 1, false, false}}};
    // The number of lumps is the one row in these tables with a "Given" box.
    static const KindSpec kURC{
        3136,
        "Uniform Distributed RC Lines (lossy) Simulation Properties",
        "Select Model",
        {{2809, "Length of line", 1, false, false}, {2811, "Number of lumps", 2, false, true}}};
    switch (kind) {
        case DeviceDialogKind::BJT:
            return kBJT;
        case DeviceDialogKind::JFET:
            return kJFET;
        case DeviceDialogKind::MESFET:
            return kMESFET;
        case DeviceDialogKind::URC:
            return kURC;
        case DeviceDialogKind::Diode:
            break;
    }
    return kDiode;
}

InstanceField LoadField(const FieldSpec& layout, const CPrimitiveBehavior& behavior) {
    InstanceField field;
    field.control = layout.control;
    field.label = layout.label;
    field.paramId = layout.id;
    field.isCheck = layout.isCheck;
    field.hasGiven = layout.hasGiven;
    // A parameter the behavior does not have is loaded like an unspecified one: empty text or a
    // clear box.
    const CValue* value = behavior.FindSettableParam(layout.id);
    const bool specified = value != nullptr && value->IsSpecified();
    if (layout.isCheck) {
        field.checked = specified && value->IsTrue();
    } else {
        field.text = specified ? value->GetRawText() : std::string();
    }
    if (layout.hasGiven) {
        field.givenChecked = specified;
        // An unspecified value shows "X" in place of a number. StoreField drops that text again as
        // long as the "Given" box stays clear.
        if (!specified) field.text = "X";
    }
    return field;
}

// Works on a copy of the stored value, so the new value starts from the old one's properties, and
// hands the result to SetParamValue. A parameter that is not found is skipped.
void StoreField(const InstanceField& field, CPrimitiveBehavior& behavior) {
    const CValue* stored = behavior.FindSettableParam(field.paramId);
    if (stored == nullptr) return;
    CValue value(*stored);
    if (field.isCheck) {
        value.SetBool(field.checked ? 1 : 0);
        // A clear box is stored as a specified false, not as unspecified; LoadField shows both as
        // clear.
        value.SetSpecified(true);
    } else {
        value.Parse(field.text.c_str());
        // Comes after Parse so that the "Given" box has the last word: with the box clear, the
        // value ends up unspecified whatever the text says.
        if (field.hasGiven && !field.givenChecked) value.SetSpecified(false);
    }
    behavior.SetParamValue(field.paramId, value);
}

}  // namespace

// The pointer leads into `fields` and is good only until that vector changes. An id the current
// kind lacks gives null, such as 11, the diode's temperature, in a BJT dialog.
InstanceField* CDeviceModelDlg::Field(int32_t paramId) {
    for (InstanceField& field : fields)
        if (field.paramId == paramId) return &field;
    return nullptr;
}

void EditDeviceProperties(CPrimitiveBehavior& behavior, DeviceDialogKind kind, CCktDoc* doc,
                          CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CPrimitiveModel* model = behavior.GetProcessModel();
    const KindSpec& layout = SpecOf(kind);
    CDeviceModelDlg dlg(std::make_unique<ProcessModelSource>(doc, model));
    dlg.kind = kind;
    dlg.templateId = layout.templateId;
    dlg.caption = layout.caption;
    dlg.selectButton = layout.selectButton;
    for (const FieldSpec& field : layout.fields) dlg.fields.push_back(LoadField(field, behavior));
    dlg.list.Init(part != nullptr ? part->GetInstanceName() : behavior.m_partName);

    // Has to be taken before the dialog runs, since the list works on the model itself. The
    // instance fields need no such copy because they live in the dialog until StoreField.
    const ModelSnapshot saved(model);
    // Remembered before ApplyPartTitle, because RenameOwnPackage needs the package name from
    // before the edit. It is empty when there is no part or no package.
    const std::string oldPackageName = part != nullptr && part->GetPartPackage() != nullptr
                                           ? part->GetPartPackage()->GetName()
                                           : std::string();
    if (RunDialog(dlg) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    ApplyPartTitle(behavior, part, dlg.list.partTitle);
    // Of the five kinds handled here, only the BJT has its package renamed along with the part.
    if (kind == DeviceDialogKind::BJT && part != nullptr)
        RenameOwnPackage(*part, doc, oldPackageName);
    RunModelRequests(behavior, doc, dlg.list);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    behavior.m_edited = 1;
    for (const InstanceField& field : dlg.fields) StoreField(field, behavior);
}

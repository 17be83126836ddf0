/*
 * Lets the user edit a resistor, capacitor or inductor and writes the confirmed texts back to its
 * behavior. EditPassiveProperties first asks the model parameters and the detail flag which dialog
 * fits: the simple one here, the resistor's temperature dialog, or the full simulation-model
 * dialog. The part's value is instance parameter 1 throughout, and its tolerances live in the same
 * CValue. After OK, KeepToleranceModel comes after the value is stored, because it moves the
 * tolerances to the process model as percentages of that value.
 */
#include "modeldialogs/PassiveDlgs.h"

#include <string_view>

#include "behaviors/ParmDefn.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "document/CktDoc.h"
#include "modeldialogs/ModelEditing.h"
#include "modeldialogs/SimModelPropDlg.h"
#include "modeldialogs/ToleranceDlg.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// The fixed texts of one kind of part. Prefix, part name and letter are joined into the text a new
// tolerance model is parsed from: for a resistor named R1 that is "Res_R1 R". An empty icLabel
// means the kind has no initial condition.
struct KindSpecPassiveDlgs {
    int templateId;
    const char* caption;
    const char* valueLabel;
    const char* icLabel;
    const char* modelPrefix;
    const char* modelLetter;
    // The model parameter that carries the tolerance.
    const char* multiplier;
};

// The enum value is the row number, so the rows must keep the order of PassiveDialogKind: Inductor
// is 2 and picks the third row, template 3127. A new kind needs its row at the matching place.
const KindSpecPassiveDlgs& SpecOfPassiveDlgs(PassiveDialogKind kind) {
    static const KindSpecPassiveDlgs kSpecs[] = {
        {3128, "Resistor Properties", "Resistance (Ohms)", "", "Res_", " R", "res"},
        {3125, "Capacitor Properties", "Capacitance (Farads)", "Initial Voltage (volts)", "Cap_",
         " C", "cap"},
        {3127, "Inductor Properties", "Inductance (Henries)", "Initial Current (Amps)", "Ind_",
         " L", "ind"},
    };
    return kSpecs[static_cast<int>(kind)];
}

// Each of the three classes has its own m_detailedModel, hence the casts. Another kind of behavior
// yields 0, which callers read as not detailed.
int16_t DetailedFlag(const CPrimitiveBehavior& behavior) {
    if (const auto* r = dynamic_cast<const CResistorBehavior*>(&behavior))
        return r->m_detailedModel;
    if (const auto* c = dynamic_cast<const CCapacitorBehavior*>(&behavior))
        return c->m_detailedModel;
    if (const auto* l = dynamic_cast<const CInductorBehavior*>(&behavior))
        return l->m_detailedModel;
    return 0;
}

// The model's value of the parameter named so. The parameters are looked up
// by name: their numbers follow the engine's device tables, which number
// them differently for each kind (the resistor's "res" is not the
// capacitor's "cap" number).
CValue* ModelValue(const CPrimitiveModel* model, std::string_view name) {
    const CPrimitiveModelType* type = model != nullptr ? model->GetModelType() : nullptr;
    if (type == nullptr) return nullptr;
    const int index = type->FindDefnIndex(name);
    const CParmDefn* defn = type->GetDefn(index);
    // The index found by name counts among the type's definitions, while GetValue wants the
    // position among the settable ones. A definition that is not settable has no such position, so
    // it ends here with null.
    if (defn == nullptr || !defn->IsSettable()) return nullptr;
    return model->GetValue(type->SettablePositionOf(index));
}

// True at the first listed parameter that is specified. Parameters the model's type lacks are
// passed over, and a null model gives false, so callers need no check of their own.
template <class Names>
bool AnySpecified(const CPrimitiveModel* model, const Names& names) {
    for (std::string_view name : names) {
        const CValue* value = ModelValue(model, name);
        if (value != nullptr && value->IsSpecified()) return true;
    }
    return false;
}

// The resistor model parameters that only the full dialogs show.
constexpr std::string_view kResistorModelOnly[] = {"rsh", "narrow", "tc1", "tc2", "defw", "tnom"};
// One specified entry of this list is enough to send a capacitor to the full dialog.
constexpr std::string_view kCapacitorModelOnly[] = {"cj", "cjsw", "defw", "narrow"};

// The part's model and detail flag ask for the full simulation-model
// dialog (or the resistor's temperature dialog) instead.
bool NeedsFullDialog(const CPrimitiveBehavior& behavior, PassiveDialogKind kind) {
    // The detail flag weighs differently by kind: a resistor's counts only when it has a model,
    // while a capacitor's or inductor's counts even without one.
    const CPrimitiveModel* model = behavior.GetProcessModel();
    switch (kind) {
        case PassiveDialogKind::Resistor:
            return AnySpecified(model, kResistorModelOnly) ||
                   (model != nullptr && DetailedFlag(behavior) != 0);
        case PassiveDialogKind::Capacitor:
            return AnySpecified(model, kCapacitorModelOnly) || DetailedFlag(behavior) != 0;
        case PassiveDialogKind::Inductor:
            return DetailedFlag(behavior) != 0;
    }
    return false;
}

// Either tolerance is enough; two empty texts mean the value has none.
bool HasTolerance(const CValue& value) {
    return !value.GetDevValue().empty() || !value.GetLotValue().empty();
}

// A tolerance that is not a percentage becomes one of the nominal value;
// one on a zero nominal cannot, and is kept as typed.
std::string PercentOf(const std::string& tolerance, double nominal, const std::string& part) {
    // An empty tolerance or one such as "5%" goes back unchanged, so converting a second time does
    // no harm.
    if (tolerance.empty() || tolerance.find('%') != std::string::npos) return tolerance;
    std::string percent;
    if (CPassiveBehaviorText::ToPercentage(tolerance, nominal, percent)) return percent;
    ShowMessage("Part: " + part + ".  The tolerance \"" + tolerance +
                "\" cannot be made a percentage of the value; it is kept as typed.");
    return tolerance;
}

// The per-part tolerance model: made when the value has a tolerance and
// there is no model, dropped when neither tolerance is left; its
// multiplier carries the tolerance as a percentage.
void KeepToleranceModel(CPrimitiveBehavior& behavior, const KindSpecPassiveDlgs& layout,
                        CCktDoc* doc, const CValue& value, bool keepModel = false) {
    const std::string part = behavior.OwnerPartName();
    CPrimitiveModel* model = behavior.GetProcessModel();
    if (model == nullptr && HasTolerance(value)) {
        auto* made = new CPrimitiveModel;
        // The model is read back from the behavior after the merge, so the steps below work on
        // whichever model the behavior then holds.
        made->ParseModelText(layout.modelPrefix + part + layout.modelLetter);
        behavior.SetProcessModel(made);
        if (doc != nullptr) doc->MergeProcessModel(&behavior, made);
        model = behavior.GetProcessModel();
    } else if (model != nullptr && !HasTolerance(value) && !keepModel) {
        behavior.SetProcessModel(nullptr);
        model = nullptr;
    }
    if (model == nullptr) return;
    // The part keeps the value and the model only scales it, so the model parameter becomes 1 and
    // carries the tolerances. A resistance of 1k with a DEV of 5% leaves 1k on the part and 1 with
    // DEV 5% in "res".
    CValue multiplier(value);
    multiplier.ParseRealCString("1");
    if (HasTolerance(value)) {
        // The nominal must come from the value: the multiplier's own number is already 1 and would
        // give wrong percentages.
        const double nominal = value.GetReal();
        multiplier.SetDevValue(PercentOf(value.GetDevValue(), nominal, part));
        multiplier.SetLotValue(PercentOf(value.GetLotValue(), nominal, part));
    } else {
        // Reached when a model is kept for a value without tolerance; its parameter then becomes a
        // plain 1.
        multiplier.SetDevValue("");
        multiplier.SetLotValue("");
    }
    if (CValue* own = ModelValue(model, layout.multiplier)) {
        // The model's value keeps its own place among the model's parameters.
        const int16_t number = own->GetParamNumber();
        own->CopyValueKeepType(multiplier);
        own->SetParamNumber(number);
    }
}

// Asked once NeedsFullDialog has said yes. The temperature dialog is left for a resistor whose
// detail flag is set while none of the listed model parameters is specified.
bool NeedsSimModelDialog(const CPrimitiveBehavior& behavior, PassiveDialogKind kind) {
    return kind != PassiveDialogKind::Resistor ||
           AnySpecified(behavior.GetProcessModel(), kResistorModelOnly);
}

// A missing or unspecified value shows as an empty field.
std::string SpecifiedText(const CValue* value) {
    return value != nullptr && value->IsSpecified() ? value->GetRawText() : std::string();
}

// Does nothing for a null model or a parameter its type lacks, so the result of GetProcessModel
// can be passed in unchecked.
void StoreModelText(CPrimitiveModel* model, std::string_view name, const std::string& text) {
    if (CValue* stored = ModelValue(model, name)) stored->Parse(text.c_str());
}

// The temperature dialog. Its model holds the coefficients, so it stays
// even when the resistance carries no tolerance.
void EditResistorModel(CPrimitiveBehavior& behavior, CCktDoc* doc, CPart* part) {
    const KindSpecPassiveDlgs& layout = SpecOfPassiveDlgs(PassiveDialogKind::Resistor);
    CPrimitiveModel* model = behavior.GetProcessModel();
    CResistorModelDlg dlg;
    dlg.partTitle = part != nullptr ? part->GetInstanceName() : behavior.m_partName;
    behavior.GetParamValue(1, dlg.value);
    dlg.resistanceText = SpecifiedText(&dlg.value);
    dlg.temperatureText = SpecifiedText(behavior.FindSettableParam(8));
    if (model != nullptr) {
        dlg.tc1Text = SpecifiedText(ModelValue(model, "tc1"));
        dlg.tc2Text = SpecifiedText(ModelValue(model, "tc2"));
    }
    dlg.model.Init(doc, model);
    if (dlg.model.modelTitle.size() > CResistorModelDlg::kModelTitleLimit)
        dlg.model.modelTitle.resize(CResistorModelDlg::kModelTitleLimit);
    // Taken before the dialog opens, so that any result other than OK puts the model back.
    const ModelSnapshot saved(model);
    if (RunDialog(dlg) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    ApplyPartTitle(behavior, part, dlg.partTitle);
    // These requests can change which model the behavior holds, so they run before anything is
    // stored in a model, and the lines below ask for GetProcessModel again instead of using the
    // earlier pointer.
    RunModelRequests(behavior, doc, dlg.model.makeUniqueRequested, dlg.model.selectModelRequested);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    behavior.m_edited = 1;
    behavior.SetParamText(8, dlg.temperatureText);
    CValue value(dlg.value);
    value.Parse(dlg.resistanceText.c_str());
    behavior.SetParamValue(1, value);
    KeepToleranceModel(behavior, layout, doc, value, true);
    StoreModelText(behavior.GetProcessModel(), "tc1", dlg.tc1Text);
    StoreModelText(behavior.GetProcessModel(), "tc2", dlg.tc2Text);
}

}  // namespace

// Edits the dialog's own value; the behavior sees the tolerance only after OK.
void CPassiveDlg::SetTolerance() { EditValueTolerance(value); }

void CResistorModelDlg::SetTolerance() { EditValueTolerance(value); }

void EditPassiveProperties(CPrimitiveBehavior& behavior, PassiveDialogKind kind, CCktDoc* doc,
                           CPartBase* partBase) {
    // Null when the owner is not a CPart; the title then comes from the behavior's m_partName.
    auto* part = dynamic_cast<CPart*>(partBase);
    if (NeedsFullDialog(behavior, kind)) {
        if (NeedsSimModelDialog(behavior, kind)) {
            EditSimModelProperties(behavior, doc, partBase);
        } else {
            EditResistorModel(behavior, doc, part);
        }
        return;
    }
    const KindSpecPassiveDlgs& layout = SpecOfPassiveDlgs(kind);
    CPrimitiveModel* model = behavior.GetProcessModel();
    CPassiveDlg dlg;
    dlg.kind = kind;
    dlg.templateId = layout.templateId;
    dlg.caption = layout.caption;
    dlg.valueLabel = layout.valueLabel;
    dlg.icLabel = layout.icLabel;
    dlg.partTitle = part != nullptr ? part->GetInstanceName() : behavior.m_partName;
    dlg.modelTitle = model != nullptr ? model->GetName() : std::string();
    behavior.GetParamValue(1, dlg.value);
    dlg.valueText = dlg.value.IsSpecified() ? dlg.value.GetRawText() : std::string();
    // A tolerance can sit on a value of "1" while the model's multiplier holds the real
    // resistance. With "4.7k" in the model's "res", the field shows 4.7k instead of 1, and OK
    // stores that text as the part's own value.
    if (kind == PassiveDialogKind::Resistor && HasTolerance(dlg.value) &&
        dlg.value.GetRawText() == "1" && model != nullptr) {
        if (const CValue* multiplier = ModelValue(model, layout.multiplier))
            dlg.valueText = multiplier->GetRawText();
    }
    if (!dlg.icLabel.empty()) dlg.icText = behavior.GetParamText(2);
    // Reports the outcome of this run: it stays 0 after a cancel and becomes 1 after OK.
    behavior.m_edited = 0;
    if (RunDialog(dlg) != DialogResult::Ok) return;

    if (doc != nullptr) doc->SetModifiedFlag(true);
    behavior.m_edited = 1;
    ApplyPartTitle(behavior, part, dlg.partTitle);
    behavior.SetModelName(dlg.modelTitle);
    // Instance values the simple dialog does not show are cleared once it
    // is confirmed, so a cancelled dialog changes nothing.
    if (kind == PassiveDialogKind::Resistor) {
        // Parameter 8 is the instance temperature that EditResistorModel shows, so confirming the
        // simple dialog clears it.
        for (int32_t id : {8, 3, 2}) behavior.SetParamText(id, "");
    } else if (kind == PassiveDialogKind::Capacitor) {
        // Parameter 2 is left out because it is the initial voltage, written just below.
        for (int32_t id : {4, 3}) behavior.SetParamText(id, "");
    }
    if (!dlg.icLabel.empty()) behavior.SetParamText(2, dlg.icText);
    // Starts from the value SetTolerance edits, then takes the typed text.
    CValue value(dlg.value);
    value.Parse(dlg.valueText.c_str());
    behavior.SetParamValue(1, value);
    // Without keepModel, a model the part still holds is dropped here when the value has no
    // tolerance.
    KeepToleranceModel(behavior, layout, doc, value);
}

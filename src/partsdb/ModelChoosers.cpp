/*
 * Fills a dialog's data from the caller's arguments, runs it, and copies the result out on OK.
 * Cancel leaves the caller's name and object as they were. The results are copies, so they outlive
 * the dialog data, which ends with each call.
 */
#include "partsdb/ModelChoosers.h"

#include "behaviors/Behavior.h"
#include "document/ChoosePart.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectSimModelDlg.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"

namespace {

// A function-local static is set up on first use, so the hook can be installed even while other
// files' globals are being constructed.
HideOwnerHook& OwnerHook() {
    static HideOwnerHook hook = nullptr;
    return hook;
}

}  // namespace

void SetHideOwnerHook(HideOwnerHook hook) { OwnerHook() = hook; }

bool ChooseSymbolTemplate(std::string& name, std::unique_ptr<CSymbolTemplate>& chosen, int flag,
                          void* ownerWindow) {
    CSymbolSelectDlgData data;
    data.name = name;
    data.flag = flag;
    data.parts = ChoosePartHooks::Get().GetParts();
    if (RunDialog(data) != DialogResult::Ok) return false;
    // OK without a template still returns true, with the name and `chosen` unchanged.
    if (data.chosen) {
        name = data.chosen->GetName();
        chosen = std::make_unique<CSymbolTemplate>(*data.chosen);
        chosen->SetName(name);
    }
    if (data.hideOwner && OwnerHook() != nullptr) OwnerHook()(ownerWindow);
    return true;
}

bool ChooseSimulationModel(std::string& modelName, const std::string& text, CBehavior*& behavior,
                           int flag) {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts == nullptr) return false;
    return ChooseSimulationModel(*parts, modelName, text, behavior, flag);
}

bool ChooseSimulationModel(PartsDatabase& parts, std::string& modelName, const std::string& text,
                           CBehavior*& behavior, int flag) {
    int32_t id = -1;
    // A behavior passed in decides the preselection even when a name is given too; -1 stands for
    // no model.
    if (behavior != nullptr) {
        id = behavior->m_dbId;
    } else if (!modelName.empty()) {
        id = parts.FindSimModelID(modelName);
        if (id < 0) id = -1;
    }
    CSelectSimModelDlg dlg(parts, id, flag);
    dlg.category = text;
    dlg.circuitMode = ActiveCircuitModeForModels();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    // Nothing previewed (an empty list, a failed restore): nothing chosen.
    if (dlg.GetPreview() == nullptr) return false;
    // The pointer is overwritten, not released: a caller holding a reference to its former
    // behavior must keep its own copy of the pointer.
    modelName = dlg.GetSelectedName();
    behavior = static_cast<CBehavior*>(dlg.GetPreview()->Clone());
    behavior->SetRefCount(0);
    return true;
}

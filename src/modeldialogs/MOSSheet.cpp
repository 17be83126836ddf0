/*
 * Edits a MOS transistor through a two-page sheet. Instance values are changed on a cloned
 * behavior and copied back only after OK, whereas the process model is shared with the original
 * and is put back from a snapshot on any other result.
 */
#include "modeldialogs/MOSSheet.h"

#include "behaviors/SemiconductorBehaviors.h"
#include "document/CktDoc.h"
#include "model/Value.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"

namespace {

// The caller owns the added reference and has to release it, as the sheet's destructor does.
CPrimitiveBehavior* CloneHeld(const CMOSBehavior& behavior) {
    auto* copy = static_cast<CPrimitiveBehavior*>(behavior.Clone());
    copy->AddRef();
    return copy;
}

}  // namespace

// The pages are declared before m_copy and so are initialized first. They start with no source and
// get their real ones in the body, once the clone exists.
CMOSSheet::CMOSSheet(CCktDoc* doc, CMOSBehavior& behavior, const std::string& partTitle)
    : instancePage(nullptr), sharedPage(nullptr), m_copy(CloneHeld(behavior)) {
    instancePage = ParamListDlg(std::make_unique<InstanceParamSource>(doc, &behavior, m_copy));
    sharedPage = ParamListDlg(std::make_unique<ProcessModelSource>(doc, m_copy->GetProcessModel()));
    instancePage.Init(partTitle);
    sharedPage.Init(partTitle);
}

CMOSSheet::~CMOSSheet() { m_copy->Release(); }

void EditMOSProperties(CMOSBehavior& behavior, CCktDoc* doc, CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    const std::string oldPackageName = part != nullptr && part->GetPartPackage() != nullptr
                                           ? part->GetPartPackage()->GetName()
                                           : std::string();
    // Taken before the sheet opens, because the shared page edits the very model the behavior
    // uses.
    const ModelSnapshot saved(behavior.GetProcessModel());
    CMOSSheet sheet(doc, behavior, part != nullptr ? part->GetInstanceName() : behavior.m_partName);
    if (RunDialog(sheet) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    const CPrimitiveBehavior& edited = *sheet.WorkingCopy();
    // Stops at the shorter of the two value lists and skips null slots. Assigning through the
    // pointer keeps the behavior's own CValue objects in place.
    for (int i = 0; i < behavior.GetParamCount() && i < edited.GetParamCount(); ++i) {
        CValue* value = behavior.GetParam(i);
        const CValue* typed = edited.GetParam(i);
        if (value != nullptr && typed != nullptr) *value = *typed;
    }
    behavior.m_edited = 1;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    ApplyPartTitle(behavior, part, sheet.instancePage.partTitle);
    if (part != nullptr) RenameOwnPackage(*part, doc, oldPackageName);
    RunModelRequests(behavior, doc, sheet.sharedPage);
    // Set after every OK, whether or not a model value was changed.
    if (doc != nullptr) doc->modelsChangedSinceRun = true;
}

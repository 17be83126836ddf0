/*
 * Keeps a process model restorable while a dialog edits it in place, and carries out model
 * commands once that dialog has closed. The handlers of ElementModelCommands only ask the user and
 * set request flags; the opener passes those flags to RunModelRequests, which acts on the
 * behavior. Init must run first, as it creates the source from which the handlers get the model,
 * its title and its share count. The remaining helpers carry a new part name over to the behavior
 * and the package.
 */
#include "modeldialogs/ModelEditing.h"

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "modeldialogs/ParamListDlg.h"
#include "modeldialogs/ParamSource.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/Ui.h"

ModelSnapshot::ModelSnapshot(CPrimitiveModel* model) : m_model(model) {
    // A null model leaves both pointers null, and Restore then does nothing.
    if (model != nullptr) m_copy = std::make_unique<CPrimitiveModel>(*model);
}

// Defined here because deleting m_copy needs the complete CPrimitiveModel, which the header only
// declares.
ModelSnapshot::~ModelSnapshot() = default;

void ModelSnapshot::Restore() const {
    // Assigns into the same object, so pointers to the model stay valid. The snapshot does not own
    // m_model, which must still exist at this point.
    if (m_model != nullptr && m_copy != nullptr) m_model->AssignFrom(*m_copy);
}

void ApplyPartTitle(CPrimitiveBehavior& behavior, CPart* part, const std::string& title) {
    if (part == nullptr) return;
    part->SetInstanceName(title, true);
    // The name is read back from the part, since it may differ from the title that was passed in.
    behavior.SetPartName(part->GetInstanceName());
}

void RunModelRequests(CPrimitiveBehavior& behavior, CCktDoc* doc, const ParamListDlg& list) {
    RunModelRequests(behavior, doc, list.makeUniqueRequested, list.selectModelRequested);
}

void RunModelRequests(CPrimitiveBehavior& behavior, CCktDoc* doc, bool makeUnique,
                      bool selectModel) {
    if (doc == nullptr) return;
    // Making the model unique comes first, so a selection that follows starts from the behavior's
    // own model. A null result leaves the present model in place.
    if (makeUnique) {
        if (CPrimitiveModel* unique = behavior.MakeModelUnique(doc->GetProcessModels()))
            behavior.SetProcessModel(unique);
    }
    if (selectModel) behavior.SelectProcessModel();
}

// These members are defined here because m_source points to a type that the header only declares.
ElementModelCommands::ElementModelCommands() = default;
ElementModelCommands::~ElementModelCommands() = default;
ElementModelCommands::ElementModelCommands(ElementModelCommands&&) noexcept = default;
ElementModelCommands& ElementModelCommands::operator=(ElementModelCommands&&) noexcept = default;

void ElementModelCommands::Init(CCktDoc* doc, CPrimitiveModel* model) {
    m_source = std::make_unique<ProcessModelSource>(doc, model);
    makeUniqueRequested = false;
    selectModelRequested = false;
    modelTitle = m_source->ModelTitle();
    // One user is no sharing: a count of 1 hides the notice, 2 shows it.
    sharedShown = m_source->ShareCount() >= 2;
}

bool ElementModelCommands::OnMakeModelUnique() {
    // The model needs its own test, because AlreadyUnique answers false for a null model.
    if (m_source == nullptr || m_source->Model() == nullptr || m_source->AlreadyUnique()) {
        ShowMessage("This model is already unique.");
        return false;
    }
    if (ShowMessage("This dialog must close itself before it can make the model unique.  OK?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    makeUniqueRequested = true;
    return true;
}

bool ElementModelCommands::OnSelectModel() {
    if (ShowMessage("This dialog must close itself before it allows you to select a new "
                    "model.  OK?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    selectModelRequested = true;
    return true;
}

void ElementModelCommands::OnRenameModel() {
    if (m_source == nullptr || m_source->Model() == nullptr) return;
    m_source->Rename();
    // Read again even after a cancelled or refused name, when the source still has the old one.
    modelTitle = m_source->ModelTitle();
}

// A transistor alone in its one-section package gives the package its own
// new name, unless another package has it.
void RenameOwnPackage(CPart& part, CCktDoc* doc, const std::string& oldPackageName) {
    CPartPackage* package = part.GetPartPackage();
    if (package == nullptr || package->FindPin(std::string()) > 1) return;
    package->SetName(part.GetInstanceName());
    // The package already bears the new name here, so a clash is undone by putting the old one
    // back. Without a document the name is not checked.
    if (doc != nullptr && !doc->IsPackageNameUnique(package->GetName(), package)) {
        ShowMessage(
            "Device instance name (not to be confused with the part instance name) is already "
            "in use.  It will not be changed from its previous value.");
        package->SetName(oldPackageName);
    }
}

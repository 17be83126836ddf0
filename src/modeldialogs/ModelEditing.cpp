#include "modeldialogs/ModelEditing.h"

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "modeldialogs/ParamListDlg.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/Ui.h"

ModelSnapshot::ModelSnapshot(CPrimitiveModel* model) : m_model(model) {
    if (model != nullptr) m_copy = std::make_unique<CPrimitiveModel>(*model);
}

ModelSnapshot::~ModelSnapshot() = default;

void ModelSnapshot::Restore() const {
    if (m_model != nullptr && m_copy != nullptr) m_model->AssignFrom(*m_copy);
}

void ApplyPartTitle(CPrimitiveBehavior& behavior, CPart* part, const std::string& title) {
    if (part == nullptr) return;
    part->SetInstanceName(title, true);
    behavior.SetPartName(part->GetInstanceName());
}

void RunModelRequests(CPrimitiveBehavior& behavior, CCktDoc* doc, const ParamListDlg& list) {
    if (doc == nullptr) return;
    if (list.makeUniqueRequested) {
        if (CPrimitiveModel* unique = behavior.MakeModelUnique(doc->GetProcessModels()))
            behavior.SetProcessModel(unique);
    }
    if (list.selectModelRequested) behavior.SelectProcessModel(doc->GetProcessModels());
}

// A transistor alone in its one-section package gives the package its own
// new name, unless another package has it.
void RenameOwnPackage(CPart& part, CCktDoc* doc, const std::string& oldPackageName) {
    CPartPackage* package = part.GetPartPackage();
    if (package == nullptr || package->FindPin(std::string()) > 1) return;
    package->SetName(part.GetInstanceName());
    if (doc != nullptr && !doc->IsPackageNameUnique(package->GetName(), package)) {
        ShowMessage(
            "Device instance name (not to be confused with the part instance name) is already "
            "in use.  It will not be changed from its previous value.");
        package->SetName(oldPackageName);
    }
}

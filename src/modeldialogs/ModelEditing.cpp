#include "modeldialogs/ModelEditing.h"

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "modeldialogs/ParamListDlg.h"
#include "parts/Part.h"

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

/*
 * Connects the shared parameter list to three kinds of model data and carries the outcome back to
 * the opener. For each kind a parameter source is built first and given to the list, which does
 * the editing. The code-model path runs its dialog and applies the result itself, while the two
 * parameterized dialogs write the part title and the make-unique flag into the data structure they
 * were constructed with. That structure is held by reference and must outlive the dialog.
 */
#include "modeldialogs/CodeModelDlgs.h"

#include <memory>
#include <vector>

#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "behaviors/XRezerBehavior.h"
#include "document/CktDoc.h"
#include "editor/EditTextFieldDlg.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"

namespace {

std::unique_ptr<ParamSource> CodeModelSource(CCktDoc* doc, CPrimitiveModel* model) {
    auto source = std::make_unique<ProcessModelSource>(doc, model);
    source->SetOffersTables(true);
    return source;
}

// The type's input definitions, one per value of the behavior, and the
// values, made when the behavior has fewer.
std::unique_ptr<ParamSource> SubcktSource(CParamSubModelDlg& data) {
    std::vector<const CParmDefn*> defns;
    std::vector<CValue*> values;
    CParamSubBehavior* model = data.model;
    // Without a model or its type both lists stay empty, and the source is still built and told so
    // through hasType.
    const bool hasType = model != nullptr && model->GetModelType() != nullptr;
    if (hasType) {
        for (const auto& defn : model->GetModelType()->Defns())
            if (defn && defn->m_isInput != 0) defns.push_back(defn.get());
        // Must precede the loop below, which fetches a value for each index up to
        // InstanceParamCount.
        if (model->GetParamCount() < model->InstanceParamCount()) model->InitParams();
        for (int n = 0; n < model->InstanceParamCount(); ++n) values.push_back(model->GetParam(n));
    }
    auto source = std::make_unique<DefinitionListSource>(data.doc, model, defns, values, hasType);
    source->SetOriginal(data.original);
    return source;
}

}  // namespace

void EditXRezerModel(CPrimitiveBehavior& behavior, CCktDoc* doc, CPartBase* partBase,
                     const std::string& caption) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CPrimitiveModel* model = behavior.GetProcessModel();
    CXRezerModelDlg dialog(CodeModelSource(doc, model));
    dialog.caption = caption;
    dialog.list.showsTolerance = true;
    // The title starts as the part's instance name, or the behavior's stored part name when the
    // opener passed no CPart.
    dialog.list.Init(part != nullptr ? part->GetInstanceName() : behavior.m_partName);
    // Taken before the dialog runs, because edits reach the model itself; Restore on any result
    // but Ok depends on this copy.
    const ModelSnapshot saved(model);
    if (RunDialog(dialog) != DialogResult::Ok) {
        saved.Restore();
        return;
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);
    RunModelRequests(behavior, doc, dialog.list.makeUniqueRequested, false);
    behavior.m_edited = 1;
    ApplyPartTitle(behavior, part, dialog.list.partTitle);
}

// ---- parameterized macro-model ---------------------------------------------------------------

CParamMacroModelDlg::CParamMacroModelDlg(CParamMacroPropData& data)
    : list(std::make_unique<InstanceParamSource>(data.doc, data.original, data.model)),
      m_data(data) {}

void CParamMacroModelDlg::OnInitDialog() {
    list.Init(m_data.partTitle);
    // Clears a request left from an earlier use of the same data.
    m_data.makeUnique = false;
}

bool CParamMacroModelDlg::OnMakeModelUnique() {
    // When the list declines, the opener's data stays untouched.
    if (!list.MakeModelUnique()) return false;
    m_data.partTitle = list.partTitle;
    m_data.makeUnique = true;
    return true;
}

void CParamMacroModelDlg::OnRenameModel() { list.RenameModel(); }

void CParamMacroModelDlg::OnOk() {
    // Comes first, so that the title and flag copied below reflect the entry just committed.
    list.OnOk();
    m_data.partTitle = list.partTitle;
    m_data.makeUnique = list.makeUniqueRequested;
}

// ---- parameterized subcircuit ----------------------------------------------------------------

CParamSubcktModelDlg::CParamSubcktModelDlg(CParamSubModelDlg& data)
    : list(SubcktSource(data)), m_data(data) {}

void CParamSubcktModelDlg::OnInitDialog() {
    // The list starts from the opener's title, which OnOk later overwrites with the edited one.
    list.Init(m_data.partTitle);
    m_data.makeUnique = false;
}

bool CParamSubcktModelDlg::OnMakeUnique() {
    if (!list.MakeModelUnique()) return false;
    m_data.partTitle = list.partTitle;
    m_data.makeUnique = true;
    return true;
}

void CParamSubcktModelDlg::OnRenameModel() { list.RenameModel(); }

void CParamSubcktModelDlg::OnViewSubcircuit() {
    CParamSubModelType* type = m_data.model != nullptr ? m_data.model->GetModelType() : nullptr;
    if (type == nullptr) return;
    CEditTextFieldDlg dlg;
    dlg.text = type->m_modelText;
    // The text is written to the type as soon as the inner dialog closes with OK, not held until
    // this dialog's OnOk.
    if (RunDialog(dlg) == DialogResult::Ok) type->m_modelText = dlg.text;
}

void CParamSubcktModelDlg::OnOk() {
    // As in the macro-model dialog, the list commits before its results are read.
    list.OnOk();
    m_data.partTitle = list.partTitle;
    m_data.makeUnique = list.makeUniqueRequested;
}

/*
 * Edits a process model on a private copy and writes it back only on OK. EditProcessModel builds
 * the dialog object, calls Init to fill the lines and the name, runs it, and then copies the
 * working copy over the model. The list reads the copy, while the shared notice counts the parts
 * that use the edited model.
 */
#include "modeldialogs/ProcessModelEditor.h"

#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

constexpr size_t kModelNameLimit = 50;

// The working copy's parameters, with the shared notice decided by the
// model the copy was taken from: the copy itself belongs to no part.
class WorkingCopySource : public ProcessModelSource {
public:
    WorkingCopySource(CCktDoc* doc, CPrimitiveModel* copy, const CPrimitiveModel* edited)
        : ProcessModelSource(doc, copy), m_doc(doc), m_edited(edited) {}
    int ShareCount() const override {
        if (m_edited == nullptr || m_doc == nullptr) return 0;
        return m_doc->CountPartsUsingProcessModel(m_edited);
    }

private:
    // Kept again here because the base class holds its own pointer privately.
    CCktDoc* m_doc;
    const CPrimitiveModel* m_edited;
};

std::unique_ptr<CPrimitiveModel> CopyOf(CPrimitiveModel* model) {
    if (model == nullptr) return std::make_unique<CPrimitiveModel>();
    auto copy = std::make_unique<CPrimitiveModel>(*model);
    copy->SetRefCount(model->GetRefCount() + 1);
    return copy;
}

}  // namespace

CTechModelEditDlg::CTechModelEditDlg(CCktDoc* doc, CPrimitiveModel* model)
    : list(nullptr), m_edited(model), m_copy(CopyOf(model)) {
    // The list is declared before the copy and so is built first, without a source; it gets one
    // here, once the copy exists.
    list = ParamListDlg(std::make_unique<WorkingCopySource>(doc, m_copy.get(), model));
    list.comboItems = {"True", "False", "x"};
    list.givenCommits = true;
}

CTechModelEditDlg::~CTechModelEditDlg() = default;

void CTechModelEditDlg::Init() {
    list.Init(std::string());
    modelName = m_copy->GetName().substr(0, kModelNameLimit);
}

bool EditProcessModel(CCktDoc* doc, CPrimitiveModel* model) {
    if (model == nullptr) {
        ShowMessage("You must select a process model before editing it.");
        return false;
    }
    CTechModelEditDlg dlg(doc, model);
    dlg.Init();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    const int count = model->GetRefCount();
    model->CopyFrom(*dlg.WorkingCopy());
    // The copy's count was set one higher than the model's, so the model's own count is put back
    // after the copying.
    model->SetRefCount(count);
    if (doc != nullptr) {
        doc->SetModifiedFlag(true);
        doc->modelsChangedSinceRun = true;
    }
    return true;
}

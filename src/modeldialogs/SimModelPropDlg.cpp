/*
 * Runs the full properties dialog on a clone of the part's behavior. EditSimModelProperties fills
 * the dialog through OnInitDialog and, on OK, copies the clone back, so instance values and the
 * choice of model wait for the confirmation. The model commands work on whichever model the clone
 * holds at that moment, and those that can change which one it is also refresh the name shown.
 */
#include "modeldialogs/SimModelPropDlg.h"

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SimModelParams.h"
#include "document/CktDoc.h"
#include "editor/EditTextFieldDlg.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "modeldialogs/ModelEditing.h"
#include "modeldialogs/ProcessModelEditor.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// The process model editor unless a caller installs another (tests do).
ProcessModelEditor& InstalledEditor() {
    // Built on first use and returned by reference, so SetProcessModelEditor can replace it in
    // place.
    static ProcessModelEditor editor = [](CCktDoc* doc, CPrimitiveModel& model, ModelClass) {
        return EditProcessModel(doc, &model);
    };
    return editor;
}

const char* kSelectFirst = "You must select a process model before editing it.";
constexpr size_t kOfferedNameLimit = 28;

// The instance values of the clone, listed as the behavior lists them: a
// vector parameter gets no line and shifts none.
class PrimitiveBehaviorSource : public InstanceParamSource {
public:
    PrimitiveBehaviorSource(CCktDoc* doc, const CPrimitiveBehavior* original,
                            CPrimitiveBehavior* clone)
        : InstanceParamSource(doc, original, clone), m_clone(clone) {}

    std::vector<int> ListedPositions() const override {
        std::vector<int> positions;
        if (!HasList()) return positions;
        for (const ParamListEntry& entry : FillParamList(*m_clone))
            positions.push_back(entry.position);
        return positions;
    }

private:
    // The base class knows the clone only as a CBehavior, while FillParamList is given the
    // primitive type.
    CPrimitiveBehavior* m_clone;
};

CPrimitiveBehavior* MakeClone(const CPrimitiveBehavior& behavior) {
    auto* clone = static_cast<CPrimitiveBehavior*>(behavior.Clone());
    // Starts the clone at one reference, whatever count Clone gave it.
    clone->SetRefCount(1);
    return clone;
}

}  // namespace

// Hands back the editor in use until now, so a caller can install it again afterwards. With an
// empty editor installed, OnEditFromTable does nothing for a held model.
ProcessModelEditor SetProcessModelEditor(ProcessModelEditor editor) {
    ProcessModelEditor previous = std::move(InstalledEditor());
    InstalledEditor() = std::move(editor);
    return previous;
}

// Making the clone in the argument lets one and the same object reach the list's source, m_clone
// and m_cloneOwner.
CSimModelPropDlg::CSimModelPropDlg(CCktDoc* doc, const CPrimitiveBehavior& behavior)
    : CSimModelPropDlg(doc, behavior, MakeClone(behavior)) {}

CSimModelPropDlg::CSimModelPropDlg(CCktDoc* doc, const CPrimitiveBehavior& behavior,
                                   CPrimitiveBehavior* clone)
    : list(std::make_unique<PrimitiveBehaviorSource>(doc, &behavior, clone)),
      m_doc(doc),
      m_clone(clone),
      m_cloneOwner(clone) {}

CSimModelPropDlg::~CSimModelPropDlg() = default;

void CSimModelPropDlg::OnInitDialog() {
    externalModel = false;
    const ModelGroup group = m_clone->GetModelGroup();
    // Other groups leave modelName as it is. An external model shows the subcircuit name instead
    // of the held model's name.
    if (group == kGroupPrimitive) {
        externalModel = m_clone->m_externalModel != 0;
        const CPrimitiveModel* model = m_clone->GetProcessModel();
        modelName = externalModel ? m_clone->m_subcktName
                                  : (model != nullptr ? model->GetName() : std::string());
    }
    list.Init(m_clone->OwnerPartName());
}

void CSimModelPropDlg::NextLine() {
    const int next = list.currentRow + 1;
    // With three lines and row 2 current, next is 3 and nothing happens: the last row is neither
    // left nor committed.
    if (next >= static_cast<int>(list.lines.size())) return;
    list.Commit();
    // The row was committed just above; the flag is up only while Select runs, so that later
    // selections commit as usual.
    list.skipNextCommit = true;
    list.Select(next);
    list.skipNextCommit = false;
}

void CSimModelPropDlg::OnSelectProcess() {
    // The behaviour's own command: the chosen model joins the circuit's
    // models through their merge, whatever its name.
    m_clone->SelectProcessModel();
    ShowHeldModelName();
}

void CSimModelPropDlg::ShowHeldModelName() {
    const CPrimitiveModel* held = m_clone->GetProcessModel();
    modelName = held != nullptr ? held->GetName() : std::string();
}

void CSimModelPropDlg::OnEditFromTable() {
    CPrimitiveModel* model = m_clone->GetProcessModel();
    if (model == nullptr) {
        ShowMessage(kSelectFirst);
        return;
    }
    const ProcessModelEditor& editor = InstalledEditor();
    if (editor) editor(m_doc, *model, m_clone->GetModelClass());
}

void CSimModelPropDlg::OnEditAsText() {
    CPrimitiveModel* model = m_clone->GetProcessModel();
    if (model == nullptr) {
        ShowMessage(kSelectFirst);
        return;
    }
    CEditTextFieldDlg text;
    text.text = model->WriteModelText();
    if (RunDialog(text) != DialogResult::Ok) return;
    // The text is parsed into a copy, so one that fails leaves the model as it was. It is accepted
    // only when the parser returns 1 and also sets whole.
    const std::unique_ptr<CPrimitiveModel> copy(static_cast<CPrimitiveModel*>(model->Clone()));
    bool whole = false;
    if (copy->ParseModelText(text.text, &whole) != 1 || !whole) return;
    model->AssignFrom(*copy);
    if (m_doc != nullptr) m_doc->MergeEditedProcessModel(model, m_clone);
    ShowHeldModelName();
}

void CSimModelPropDlg::OnClearProcess() {
    modelName.clear();
    m_clone->SetProcessModel(nullptr);
}

void CSimModelPropDlg::OnMakeUnique() {
    CPrimitiveModel* model = m_clone->GetProcessModel();
    if (!m_clone->IsModelAllowed() || model == nullptr || m_doc == nullptr) return;
    // A model used by one part, or by none, is already unique, so no name is asked for.
    if (m_doc->CountPartsUsingProcessModel(model) < 2) return;
    const std::string present = model->GetName();
    std::string answer;
    // Only the offered text is cut; the comparison below uses the full name. For a name of 40
    // characters the first 28 are offered, and accepting them unchanged counts as a new name.
    if (!PromptChangeModelName(present.substr(0, kOfferedNameLimit), answer)) return;
    if (answer.empty() || EqualsNoCase(answer, present)) return;
    // Two process models of one name would give the deck two cards the
    // engine cannot tell apart.
    for (CElementInList* element : m_doc->GetProcessModels()) {
        auto* other = dynamic_cast<CPrimitiveModel*>(element);
        if (other != nullptr && EqualsNoCase(other->GetName(), answer)) {
            ShowMessage("Model name already in use.");
            return;
        }
    }
    auto* copy = static_cast<CPrimitiveModel*>(model->Clone());
    // Nobody holds the copy yet; the reference for its new use is added below.
    copy->SetRefCount(0);
    copy->SetName(answer);
    copy->SetDocument(m_doc);
    int slot = 0;
    m_doc->GetProcessModels().AddElement(copy, slot);
    copy->SetIndex(slot);
    copy->AddRef();
    m_clone->SetProcessModel(copy);
    modelName = answer;
}

void CSimModelPropDlg::OnOk() {
    list.OnOk();
    // Cut after the list's own OnOk, so the title EditSimModelProperties applies is within the
    // limit.
    if (list.partTitle.size() > kTitleLimit) list.partTitle.resize(kTitleLimit);
}

void EditSimModelProperties(CPrimitiveBehavior& behavior, CCktDoc* doc, CPartBase* partBase) {
    // Must come before the clone is made, because OnInitDialog asks the clone for the owner part's
    // name.
    if (partBase != nullptr) behavior.SetOwnerPart(partBase);
    CSimModelPropDlg dlg(doc, behavior);
    dlg.OnInitDialog();
    if (RunDialog(dlg) != DialogResult::Ok) return;
    behavior.m_externalModel = dlg.externalModel ? 1 : 0;
    behavior.CopyFrom(dlg.Clone());
    // The title and the subcircuit name are written after CopyFrom, so the clone's older texts
    // cannot replace what was typed.
    ApplyPartTitle(behavior, dynamic_cast<CPart*>(behavior.GetOwnerPart()), dlg.list.partTitle);
    if (dlg.externalModel) behavior.m_subcktName = dlg.modelName;
    behavior.m_edited = 1;
    if (doc != nullptr) {
        doc->SetModifiedFlag(true);
        doc->modelsChangedSinceRun = true;
    }
}

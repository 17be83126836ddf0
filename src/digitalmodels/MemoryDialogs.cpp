// The memories' property editing: the password guard, the dialog on a
// working copy, and on OK a new copy with the dialog's names for the caller
// to put in place.
#include "digitalmodels/MemoryDialogs.h"

#include "digitalmodels/Memories.h"
#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/ModelPassword.h"
#include "digitalmodels/PowerDialogs.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "editor/EditTextFieldDlg.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// The one technology field sets both the technology name and the library. The model name is not
// taken here; the caller sets it on the new model.
void TakeNames(CDigitalModel& model, const CMemoryDlgData& data) {
    model.m_description = data.description;
    model.m_categoryName = data.category;
    model.m_manufacturerName = data.manufacturer;
    model.technologyName = data.technology;
    model.SetLibrary(data.technology);
    model.m_text3 = data.edifName;
    // Comes last, when the model already carries the new names.
    StoreCatalogIds(ChoosePartHooks::Get().GetParts(), model);
}

void FillNames(CMemoryDlgData& data, TCustomDev& model) {
    // Must run before the fields below are filled, as they are read from the model.
    LookUpCatalogNames(ChoosePartHooks::Get().GetParts(), model);
    data.model = &model;
    data.modelName = model.GetModelName();
    data.description = model.m_description;
    data.category = model.m_categoryName;
    data.manufacturer = model.m_manufacturerName;
    data.technology = model.libraryName;
    data.edifName = model.m_text3;
    data.fileName = model.dataFileName;
}

// The circuit after an accepted edit: saved state, nets and queue stale.
void MarkEdited(CCktDoc* doc) {
    if (doc == nullptr) return;
    doc->SetModifiedFlag(true);
    doc->modelsChangedSinceRun = true;
    doc->circuitChangedSinceRun = true;
    // The new model's pins meet the wires at the next update.
    doc->wiringOutOfDate = true;
}

// The dialog on a working copy; the new model on OK, else null.
template <class Data, class Model>
Model* EditMemory(Model& self, CCktDoc* doc, CPartBase* part, Data& data) {
    // Asked before anything is copied, so a refusal leaves the circuit and the model untouched.
    if (!UnlockProtectedContents(doc)) return nullptr;
    auto* work = static_cast<Model*>(self.Clone());
    // This reference keeps the working copy alive while the dialog's buttons change it; the
    // Release below ends it.
    work->AddRef();
    FillNames(data, *work);
    Model* made = nullptr;
    if (RunDialog(data) == DialogResult::Ok) {
        MarkEdited(doc);
        // Cloned from the working copy, not from self, so contents, pins and power settings
        // changed by the buttons carry over. After a cancel they vanish with the working copy.
        made = static_cast<Model*>(work->Clone());
        TakeNames(*made, data);
        if (auto* placed = dynamic_cast<CPart*>(part)) placed->RelinkChildren();
    }
    // data.model still holds the released copy's address, so from here on the caller may use only
    // the strings in data.
    work->Release();
    return made;
}

}  // namespace

bool CMemoryDlgData::SetDataFile() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.fileName = fileName;
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || model == nullptr) return false;
    fileName = *path;
    // Set before the load, because LoadDataFile takes the path from the model. True is returned
    // even when the file cannot be read; the old text then stays beside the new file name.
    model->dataFileName = *path;
    model->LoadDataFile();
    AfterContents();
    return true;
}

void CMemoryDlgData::EditDataFile(const std::string& text) {
    if (model == nullptr) return;
    // Builds the words but does not keep the text, hence the assignment that follows. Text with
    // errors is kept too, so the user can open it again and correct it.
    model->SetContentsFromText(text);
    model->contentsText = text;
    AfterContents();
}

void CMemoryDlgData::ReloadContents() {
    if (model == nullptr) return;
    // Parses the text held by the model; the data file is not read again.
    model->SetContentsFromText(model->contentsText);
    AfterContents();
}

bool CRomPropertiesDlgData::ChooseDataFile() {
    if (!SetDataFile()) return false;
    // Without a part the typed reference name stays.
    if (part != nullptr) refName = part->GetInstanceName();
    return true;
}

bool CRomPropertiesDlgData::EditContentsText() {
    if (model == nullptr) return false;
    // The old 32K limit of the text control belonged to one platform's edit
    // control; this editor has none, so the contents always open.
    CEditTextFieldDlg editor;
    editor.caption = "Edit Text Field";
    editor.text = model->contentsText;
    if (RunDialog(editor) != DialogResult::Ok) return false;
    // Changes only the working copy, so cancelling the ROM dialog afterwards still drops the edit.
    EditDataFile(editor.text);
    return true;
}

bool CRomPropertiesDlgData::EditPinProperties() {
    return EditModelPinProperties(model, "Can't set pins if there is no model selected.");
}

// The leading :: is needed: inside this member the plain name would find the member itself, not
// the free function.
bool CRomPropertiesDlgData::SetModelPins() { return model != nullptr && ::SetModelPins(*model); }

bool CRomPropertiesDlgData::EditPowerProperties() {
    return model != nullptr && EditPowerParams(*model);
}

void TRAM::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) {
    if (!UnlockProtectedContents(doc)) return;
    // Declared after the unlock, so a refused password never starts the hold; it lasts until the
    // method returns, dialog included.
    DigitalRunHold hold(doc);
    CDigModelPropertiesDlgData data;
    data.doc = doc;
    data.part = part;
    data.BeginMemory(*this, ChoosePartHooks::Get().GetParts());
    // On cancel *replacement is not written, so the caller must set it beforehand if it tests it.
    if (RunDialog(data) != DialogResult::Ok) return;
    MarkEdited(doc);
    auto* made = static_cast<TRAM*>(data.copy->Clone());
    made->SetModelName(data.modelName);
    if (auto* placed = dynamic_cast<CPart*>(part)) {
        // A RAM's part takes the model name as its instance name, whereas a ROM has a separate
        // reference name for this.
        placed->AssignInstanceName(data.modelName, false);
        placed->RelinkChildren();
    }
    if (replacement != nullptr) {
        *replacement = made;
    } else {
        // With no caller to take the new model, it is released here; otherwise ownership passes
        // through *replacement.
        made->Release();
    }
}

void TROM::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) {
    CRomPropertiesDlgData data;
    data.refName = part != nullptr ? part->GetInstanceName() : GetRefName();
    data.part = dynamic_cast<CPart*>(part);
    // Without a parts database the two lists stay empty and the dialog still opens.
    if (PartsDatabase* parts = ChoosePartHooks::Get().GetParts()) {
        data.categories = parts->GetAllCategoryNames();
        data.manufacturers = parts->GetManufacturerNames();
    }
    // The unlock, the marking of the circuit and the relinking of the part happen inside this
    // call; null means refused or cancelled.
    TROM* made = EditMemory(*this, doc, part, data);
    if (made == nullptr) return;
    made->SetModelName(data.modelName);
    if (auto* placed = dynamic_cast<CPart*>(part)) placed->AssignInstanceName(data.refName, false);
    if (replacement != nullptr) {
        *replacement = made;
    } else {
        made->Release();
    }
}

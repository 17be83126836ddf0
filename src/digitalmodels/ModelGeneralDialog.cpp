// The General dialog's buttons and OK on its working copy, and the digital
// models' property editing that opens it.
#include "digitalmodels/ModelGeneralDialog.h"

#include <algorithm>

#include "digital/DigitalTypes.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PinDialogs.h"
#include "digitalmodels/PowerDialogs.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "editor/EditTextFieldDlg.h"
#include "parts/Part.h"
#include "partsdb/DigitalLibrary.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// A further copy of the working copy for one button's dialog.
struct FurtherCopy {
    // Takes one reference on the clone, which the destructor gives back, so every early return of
    // a button's function also drops the copy.
    explicit FurtherCopy(const CDigitalModel& model)
        : copy(static_cast<CDigitalModel*>(model.Clone())) {
        copy->AddRef();
    }
    // The pins let go of their wires before the reference is given up.
    ~FurtherCopy() {
        copy->ClearPinWires();
        copy->Release();
    }
    // Two holders of one pointer would release the same reference twice, so copying is ruled out.
    FurtherCopy(const FurtherCopy&) = delete;
    FurtherCopy& operator=(const FurtherCopy&) = delete;
    CDigitalModel* copy;
};

// Every pin takes the settings of the edited pin at its index; pins beyond
// the list are added as copies.
void TakePins(CDigitalModel& work, const CDigitalModel& edited, bool addMissing) {
    // Pins are matched by index, not by name, so both models must list them in the same order.
    // With 14 pins in work and 16 in edited, 0 to 13 take settings, and 14 and 15 are cloned if
    // addMissing is set, otherwise ignored. An empty slot inside work's list is left empty.
    for (int i = 0; i < edited.GetModelPinCount(); ++i) {
        const TModelPin* from = edited.GetModelPin(i);
        if (from == nullptr) continue;
        if (TModelPin* to = work.GetModelPin(i)) {
            CopyPinSettings(*to, *from);
        } else if (addMissing && i >= work.GetModelPinCount()) {
            work.AdoptPin(from->Clone());
        }
    }
    work.RelinkPins();
}

// Sorts in place by byte value, so capital letters come before small ones.
void SortedInto(std::vector<std::string>& list) { std::sort(list.begin(), list.end()); }

std::string CategoryNameOf(PartsDatabase* parts, int32_t id) {
    std::string name;
    if (parts != nullptr) parts->CategoryIDtoName(id, name);
    return name;
}

// Digital models are stored without a manufacturer (id -1): such an id
// names no row, so there is nothing to look up and the name stays empty.
// Looking it up would show an error on opening, and the made-up name it
// gives back would be added to the database as a manufacturer on OK.
std::string ManufacturerNameOf(PartsDatabase* parts, int32_t id) {
    std::string name;
    if (parts != nullptr && id >= 0) parts->ManufacturerIDtoName(id, name);
    return name;
}

// A take-back into a model in place: the model keeps its references and
// its pins keep their wires.
template <class Take>
void KeepingWires(CDigitalModel& model, Take take) {
    // Wires are remembered by pin index; an empty slot still adds a null, so that later indexes
    // stay in step.
    std::vector<CWire*> wires;
    for (int i = 0; i < model.GetModelPinCount(); ++i) {
        const TModelPin* pin = model.GetModelPin(i);
        wires.push_back(pin != nullptr ? pin->GetCurrentWire() : nullptr);
    }
    // The count belongs to the holders of this object, not to its contents, so whatever the take
    // copies over it is undone.
    const int refs = model.GetRefCount();
    take();
    model.SetRefCount(refs);
    // The take may change the number of pins. With 14 wires remembered and 16 pins afterwards, the
    // first 14 get their wires back and the last two stay as the take left them.
    const int kept = std::min(model.GetModelPinCount(), static_cast<int>(wires.size()));
    for (int i = 0; i < kept; ++i) {
        if (TModelPin* pin = model.GetModelPin(i)) pin->SetCurrentWire(wires[i]);
    }
    model.RelinkPins();
}

void TakeInPlace(CDigitalModel& model, const CDigitalModel& copy) {
    KeepingWires(model, [&] { model.TakeEditedCopy(copy); });
}

}  // namespace

// Works on a further copy, so Cancel leaves work untouched. Pins added in the dialog are carried
// over as well.
bool EditModelPinProperties(CDigitalModel* work, const char* noModelMessage) {
    if (work == nullptr) {
        ShowMessage(noModelMessage);
        return false;
    }
    FurtherCopy further(*work);
    CPinPropertiesDlgData dlg;
    dlg.model = further.copy;
    dlg.Open();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    TakePins(*work, *further.copy, true);
    // The two override choices are held by the dialog and not by the edited copy, so TakePins does
    // not bring them along.
    work->useDeviceDelays = dlg.overrideDelays;
    work->useDeviceInitialConditions = dlg.overrideInitial;
    return true;
}

bool SetModelPins(CDigitalModel& work) {
    FurtherCopy further(work);
    CModelPinPropsDlgData dlg;
    dlg.model = further.copy;
    dlg.Open();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    // With addMissing false only existing pins change, and work keeps its pin count.
    TakePins(work, *further.copy, false);
    return true;
}

void LookUpCatalogNames(PartsDatabase* parts, CBehavior& model) {
    if (parts == nullptr) return;
    if (model.m_manufacturerName.empty())
        model.m_manufacturerName = ManufacturerNameOf(parts, model.m_manufacturerId);
    if (model.m_categoryName.empty())
        model.m_categoryName = CategoryNameOf(parts, model.m_categoryId);
}

// Reads the names and writes the ids, so the model's names must be final before the call. An id
// still at -1 after the plain lookup means that the name was not found, and only then is the
// adding call made.
void StoreCatalogIds(PartsDatabase* parts, CBehavior& model) {
    if (parts == nullptr) return;
    int32_t id = -1;
    parts->CategoryNameToID(model.m_categoryName, id);
    if (id == -1) parts->FindOrAddCategory(model.m_categoryName, id);
    model.m_categoryId = id;
    // Reset so that the category's id cannot pass for a manufacturer that was found.
    id = -1;
    parts->ManufacturerNameToID(model.m_manufacturerName, id);
    if (id == -1) parts->FindOrAddManufacturer(model.m_manufacturerName, id);
    model.m_manufacturerId = id;
}

// ---- the General dialog -------------------------------------------------------------------

CDigModelGeneralDlgData::~CDigModelGeneralDlgData() {
    // The copy stays null until Begin has run, so a dialog that never began has nothing to
    // release.
    if (copy != nullptr) {
        copy->ClearPinWires();
        copy->Release();
    }
}

// Clones the model, then fills the fields from the clone, so editing never touches the model
// itself. Call it once per dialog object, since the copy pointer is overwritten without releasing
// an earlier one. The lookup of catalog names has to come before the fields that show them are
// read.
void CDigModelGeneralDlgData::Begin(const CDigitalModel& model, PartsDatabase* database) {
    parts = database;
    copy = static_cast<CDigitalModel*>(model.Clone());
    copy->AddRef();
    LookUpCatalogNames(parts, *copy);
    manufacturerId = model.m_manufacturerId;
    categoryId = model.m_categoryId;
    description = copy->m_description;
    edifName = copy->m_text3;
    modelName = copy->GetModelName();
    manufacturer = copy->m_manufacturerName;
    category = copy->m_categoryName;

    // Opening.
    CPartBase* owner = copy->GetOwnerPart();
    refName = owner != nullptr ? owner->GetInstanceName() : std::string();
    if (parts != nullptr) {
        parts->FillManufacturerCombo(manufacturers);
        parts->FillCategoryCombo(categories);
        for (const auto& library : parts->GetDigitalLibraries())
            if (library != nullptr) technologies.push_back(library->m_name);
    }
    SortedInto(manufacturers);
    SortedInto(categories);
    SortedInto(technologies);
    // Shown from the library name; Accept writes the choice back both as technology name and as
    // library.
    technology = copy->libraryName;
    // The name found under the id wins over the one the copy carries. Id 0 skips the lookup, and
    // an empty result, as for id -1, keeps the name already shown.
    if (parts != nullptr && copy->m_manufacturerId != 0) {
        const std::string name = ManufacturerNameOf(parts, copy->m_manufacturerId);
        if (!name.empty()) manufacturer = name;
    }
    moreEnabled = copy->HasMoreProperties();
    modelType = TypeNameOfId(copy->GetTypeId());
    if (parts != nullptr && copy->m_categoryId != 0) {
        const std::string name = CategoryNameOf(parts, copy->m_categoryId);
        if (!name.empty()) category = name;
    }
}

bool CDigModelGeneralDlgData::EditPinProperties() {
    return EditModelPinProperties(copy, "Can't set pins if there is no part selected.");
}

// The leading :: reaches the free function, which the member of the same name hides here.
bool CDigModelGeneralDlgData::SetModelPins() { return copy != nullptr && ::SetModelPins(*copy); }

// Takes the edited copy back whole; the memory dialog overrides this to copy through the memory
// class instead.
void CDigModelGeneralDlgData::TakeInitialState(CDigitalModel& edited) {
    TakeInPlace(*copy, edited);
}

bool CDigModelGeneralDlgData::SetInitialState() {
    if (copy == nullptr) return false;
    FurtherCopy further(*copy);
    CPinInitCondDlgData dlg;
    dlg.model = further.copy;
    dlg.Open();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    TakeInitialState(*further.copy);
    // Set after the take, because taking the further copy back could overwrite the flag with the
    // value from before the dialog.
    copy->useDeviceInitialConditions = dlg.overrideInitial;
    return true;
}

bool CDigModelGeneralDlgData::EditPowerProperties() {
    return copy != nullptr && EditPowerParams(*copy);
}

void CDigModelGeneralDlgData::EditMoreProperties() {
    if (copy != nullptr) copy->EditMoreProperties(doc, part);
}

// Writes the fields to the working copy only; the model in the circuit changes when the caller
// takes the copy back. New catalog names, however, reach the database here.
bool CDigModelGeneralDlgData::Accept() {
    if (copy == nullptr) return false;
    // Checked before anything is written, so a refused OK leaves the copy and the database as they
    // were.
    if (modelName.empty()) {
        ShowMessage("name is empty.  can't save");
        return false;
    }
    copy->SetModelName(modelName);
    copy->technologyName = technology;
    copy->SetLibrary(technology);
    copy->m_text3 = edifName;
    copy->m_description = description;
    copy->m_categoryName = category;
    copy->m_manufacturerName = manufacturer;
    // Has to follow the two name assignments above, since it looks the ids up from the copy's
    // names.
    StoreCatalogIds(parts, *copy);
    categoryId = copy->m_categoryId;
    manufacturerId = copy->m_manufacturerId;
    return true;
}

// ---- the models' property editing -------------------------------------------------------------

void CDigitalModel::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    // The hold lasts until the function returns, so it spans both the dialog and the take-back.
    DigitalRunHold hold(doc);
    CDigModelGeneralDlgData data;
    data.doc = doc;
    data.part = part;
    data.Begin(*this, ChoosePartHooks::Get().GetParts());
    // On any other result the dialog data's destructor drops the working copy, and neither the
    // model nor the circuit's flags change.
    if (RunDialog(data) != DialogResult::Ok) return;
    data.copy->ClearPinWires();
    // The model object stays the same and only its contents change, so pointers to it held
    // elsewhere remain valid.
    TakeInPlace(*this, *data.copy);
    if (doc != nullptr) {
        doc->SetModifiedFlag(true);
        doc->circuitChangedSinceRun = true;
        doc->modelsChangedSinceRun = true;
    }
    // The cast gives null both for no part and for a part of another kind; neither has a
    // designator to assign here.
    if (auto* placed = dynamic_cast<CPart*>(part)) {
        // An unchanged designator is not assigned again.
        if (placed->GetInstanceName() != data.refName)
            placed->AssignInstanceName(data.refName, false);
        placed->RelinkChildren();
    }
    m_edited = 1;
}

// The kind of the copy decides: one that is itself a TDynDevModel goes through CopyTimingFrom, any
// other through the general CopyFrom.
void TDynDevModel::TakeEditedCopy(const CDigitalModel& copy) {
    if (const auto* timed = dynamic_cast<const TDynDevModel*>(&copy)) {
        CopyTimingFrom(*timed);
    } else {
        CopyFrom(copy);
    }
}

// ---- the RAMs' model properties ----------------------------------------------------------------

TCustomDev* CDigModelPropertiesDlgData::Memory() const { return dynamic_cast<TCustomDev*>(copy); }

// Runs the General dialog's Begin first, because the lines after it read the clone that Begin
// makes.
void CDigModelPropertiesDlgData::BeginMemory(const TCustomDev& model, PartsDatabase* database) {
    Begin(model, database);
    // The name field first shows the part's name; the copy's model name
    // then replaces it, as every edit of an existing model does.
    if (CPartBase* owner = copy->GetOwnerPart()) modelName = owner->GetInstanceName();
    modelName = copy->GetModelName();
    refName.clear();
    fileName = model.dataFileName;
}

// Applies to a TRAM only; another memory kind passes through unchanged. Each action that sets the
// contents from a file or text ends with it.
void CDigModelPropertiesDlgData::ContentsMode() {
    if (auto* ram = dynamic_cast<TRAM*>(copy)) ram->initialMode = 4;
}

bool CDigModelPropertiesDlgData::SetDataFile() {
    TCustomDev* memory = Memory();
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.fileName = fileName;
    request.flags = kOfnHideReadOnly;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    // An empty path means that the chooser was cancelled; nothing has been changed at this point.
    if (!path || memory == nullptr) return false;
    // Set before the load, which is given no path of its own.
    memory->dataFileName = *path;
    memory->LoadDataFile();
    if (CPartBase* owner = copy->GetOwnerPart()) modelName = owner->GetInstanceName();
    // Read back from the memory, so the dialog shows the name that is in force after the load.
    fileName = memory->dataFileName;
    ContentsMode();
    return true;
}

bool CDigModelPropertiesDlgData::EditDataFile() {
    TCustomDev* memory = Memory();
    if (memory == nullptr) return false;
    // The old 32K limit belonged to one platform's text control; this
    // editor has none, so the contents always open.
    CEditTextFieldDlg editor;
    editor.caption = "Edit Text Field";
    editor.text = memory->contentsText;
    if (RunDialog(editor) != DialogResult::Ok) return false;
    memory->SetContentsFromText(editor.text);
    // The text is kept beside the contents set from it, because ReloadContents and the next edit
    // start from this text.
    memory->contentsText = editor.text;
    ContentsMode();
    return true;
}

// Sets the contents again from the kept text, so contents changed since then are replaced. The
// file is not read again.
void CDigModelPropertiesDlgData::ReloadContents() {
    TCustomDev* memory = Memory();
    if (memory == nullptr) return;
    memory->SetContentsFromText(memory->contentsText);
    ContentsMode();
}

// Both sides must be memories for CopyFromEdited; otherwise the General dialog's take-back serves.
// Either way the wires and the reference count survive.
void CDigModelPropertiesDlgData::TakeInitialState(CDigitalModel& edited) {
    auto* memory = Memory();
    auto* from = dynamic_cast<TCustomDev*>(&edited);
    if (memory == nullptr || from == nullptr) {
        CDigModelGeneralDlgData::TakeInitialState(edited);
        return;
    }
    KeepingWires(*memory, [&] { memory->CopyFromEdited(*from); });
}

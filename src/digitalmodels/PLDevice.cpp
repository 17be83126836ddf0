/*
 * Puts a PLD on the schematic and runs its properties dialog. The part builds its own pins and
 * symbol: ClearPLDPins empties them, then AddDrawnPin and AddInternalPin add them back one at a
 * time, with the left and right pin counts setting the rows and the body height. Editing works on
 * a clone held by the dialog data, whose model is recompiled there. After Ok, EditProperties
 * copies the clone over the part, joins its new pins to the wires at the same places and brings
 * the names on part and model into line.
 */
#include "digitalmodels/PLDevice.h"

#include "digital/DigitalSimResDoc.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/ModelPassword.h"
#include "digitalmodels/PowerDialogs.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "editor/DigitalPartMakers.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/TokenReaders.h"
#include "model/Vertex.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(TPLDevice, CPart, 0x80000003u)

namespace {

constexpr int32_t kGrid = 96;   // a grid step in logical units
constexpr int32_t kCell = 32;   // a grid step in symbol units
// Both constructors set this class number and the registration at the end of the file uses it, so
// the three must agree.
constexpr int kPLDModelClass = 10;

// A field placed as drawn: its display and upright boxes too, which is
// where the symbol draws it.
std::unique_ptr<TTextField> Field(int32_t l, int32_t t, int32_t r, int32_t b, std::string text) {
    return TTextField::TTextFieldAt(CRect(l, t, r, b), text);
}

}  // namespace

TPLDevice::TPLDevice() {
    m_modelClass = kPLDModelClass;
    SizeOutlines();
}

TPLDevice::TPLDevice(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {
    m_modelClass = kPLDModelClass;
    SizeOutlines();
}

TPLDevice::TPLDevice(const TPLDevice& other)
    : CPart(other),
      typeText(other.typeText),
      dataFileName(other.dataFileName),
      leftPinCount(other.leftPinCount),
      rightPinCount(other.rightPinCount) {}

void TPLDevice::CopyFrom(const TPLDevice& other) {
    CPart::CopyFrom(other);
    leftPinCount = other.leftPinCount;
    rightPinCount = other.rightPinCount;
    dataFileName = other.dataFileName;
    typeText = other.typeText;
}

// Null when the part has no model or one of another kind; callers have to test it.
TPLDmodel* TPLDevice::GetPLDModel() const { return dynamic_cast<TPLDmodel*>(GetBehavior()); }

// New fields must be added to both branches in the same order.
void TPLDevice::Serialize(Archive& ar) {
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(typeText);
        ar.WriteString(dataFileName);
        ar.WriteLong(leftPinCount);
        ar.WriteLong(rightPinCount);
        return;
    }
    if (FileVersionRead >= 45) {
        typeText = ar.ReadString();
        dataFileName = ar.ReadString();
    } else {
        // Files before version 45 hold an extra number ahead of these strings and an extra string
        // after them. Both are read and dropped to keep the rest of the stream in step.
        ar.ReadLong();
        typeText = ar.ReadString();
        dataFileName = ar.ReadString();
        ar.ReadString();
    }
    leftPinCount = ar.ReadLong();
    rightPinCount = ar.ReadLong();
    MarkDrawnPins();
}

void TPLDevice::MarkDrawnPins() {
    // A file may hold drawn pins unmarked and records that name no symbol
    // pin: the wiring update would leave the model off its wires.
    if (GetIntPins() != nullptr) {
        for (CElementInList* e : GetIntPins()->Group(0)) {
            auto* pin = static_cast<CIntPin*>(e);
            // An external pin index of 0 or more marks a drawn pin. AddInternalPin sets -1, so
            // internal pins are left as they are.
            if (pin != nullptr && pin->extPinIndex >= 0) pin->active = 1;
        }
    }
    for (int i = 0; i < MiniPins().GetSize(); ++i) {
        CMiniPartPin* record = MiniPins().GetElementAs(i);
        if (record != nullptr && record->symbolPinName.empty())
            record->symbolPinName = record->pinName;
    }
}

void TPLDevice::CreatePins() {
    // The marks and symbol pin names must be in place before the base class makes the pins.
    MarkDrawnPins();
    CPart::CreatePins();
}

void TPLDevice::ConvertOldLogicPart() {
    CPart::ConvertOldLogicPart();
    ShowMessage("You must reload the text for the PLD.");
}

// Pin n of a side sits on row n + 1, so the two extra rows leave one above the first pin and one
// below the last: 10 pins left and 8 right give 12 rows, with the last pin on row 11.
int32_t TPLDevice::BodyRows() const { return std::max(leftPinCount, rightPinCount) + 2; }

// The outlines follow from the pin counts, so this has to run again whenever those change, as
// EditProperties does after its copy.
void TPLDevice::SizeOutlines() {
    const int32_t c = BodyRows();
    m_rect = {0, -kGrid, 8 * kGrid, c * kGrid};
    m_oldRect = {kGrid, 0, 7 * kGrid, c * kGrid};
}

// ---- pins the compile makes --------------------------------------------------------------

void TPLDevice::ClearSymbol() {
    if (GetSymbol() == nullptr) return;
    auto fresh = std::make_unique<CSymbol>();
    fresh->SetName(GetSymbol()->GetName());
    fresh->AddObject(-1, Field(kCell, 0, 7 * kCell, kCell, "[title]"), false);
    SetSymbol(std::move(fresh));
}

// The counts go back to 0 so that AddDrawnPin starts again at the top row on both sides. With
// clearSymbol false the old drawing stays.
void TPLDevice::ClearPLDPins(bool clearSymbol) {
    leftPinCount = rightPinCount = 0;
    CreatePinHolders();
    MiniPins().ReleaseAll();
    if (clearSymbol) ClearSymbol();
}

// Makes four things that must agree: an internal pin, an external pin, the drawing in the symbol
// and a record tying the name to the model pin's index. The pins are made even when the part has
// no symbol; only the drawing is then skipped.
void TPLDevice::AddDrawnPin(const TModelPin& modelPin, int index) {
    if (GetIntPins() == nullptr) CreatePinHolders();
    auto* intPin = new CIntPin;
    intPin->SetPart(this);
    // A pin the model drives or reads: the wiring update joins its model
    // pin to the wire only when the pin is marked so.
    intPin->active = 1;
    int intSlot = 0;
    GetIntPins()->Group(0).AddElement(intPin, intSlot);
    auto* extPin = new CExtPin;
    extPin->SetPart(this);
    int extSlot = 0;
    GetExtPins()->Group(0).AddElement(extPin, extSlot);
    // The two pins refer to each other by their slots in group 0, so both must be in their lists
    // before the links are written.
    intPin->extPinIndex = static_cast<int16_t>(extSlot);
    extPin->ownName = modelPin.GetName();
    extPin->firstIntPin = static_cast<int16_t>(intSlot);
    extPin->width = 1;
    // Kind 1 goes to the right side and any other kind to the left.
    const int side = modelPin.GetKind() == 1 ? 1 : 0;
    const int32_t n = side == 1 ? ++rightPinCount : ++leftPinCount;
    const int32_t row = n + 1;
    // The third left pin gets n = 3 and row 4, so y is 128 in the symbol, while its external pin
    // lies at 4 * 96 = 384 in logical units.
    const int32_t y = kCell * row;
    if (CSymbol* symbol = GetSymbol()) {
        symbol->AddObject(-1, side == 0 ? TLine::TLineAt(0, y, kCell, y)
                                        : TLine::TLineAt(10 * kCell, y, 9 * kCell, y),
                          false);
        auto pin = std::make_unique<CPin>();
        // The connection point is the outer end of the stub line: x is 0 on the left and 320 on
        // the right.
        pin->SetConnectionPoint(side * 10 * kCell, y);
        pin->SetName(modelPin.GetName());
        symbol->AddObject(-1, std::move(pin), false);
        const std::string& name = modelPin.GetName();
        // A name over 8 characters is shortened on the drawing, "ADDRESS10" to "ADDRES...". The
        // pins and the record keep the full name, since they are matched by it.
        const std::string label = name.size() > 8 ? name.substr(0, 6) + "..." : name;
        symbol->AddObject(-1,
                          side == 0 ? Field(48, y - 16, 160, y + 16, label)
                                    : Field(160, y - 16, 272, y + 16, label),
                          false);
    }
    extPin->SetPosition(side * 10 * kGrid, row * kGrid);
    auto* record = new CMiniPartPin;
    record->active = 1;
    record->modelPinPosition = index;
    record->pinName = modelPin.GetName();
    // The symbol pin just drawn: pins made again from the symbol find it.
    record->symbolPinName = modelPin.GetName();
    int recordSlot = 0;
    MiniPins().AddElement(record, recordSlot);
}

// Neither an external pin nor a record is made, and the pin is not marked active, so nothing is
// drawn for it.
void TPLDevice::AddInternalPin(const TModelPin&, int) {
    if (GetIntPins() == nullptr) CreatePinHolders();
    auto* intPin = new CIntPin;
    intPin->SetPart(this);
    intPin->extPinIndex = -1;
    int slot = 0;
    GetIntPins()->Group(0).AddElement(intPin, slot);
}

void TPLDevice::RefreshPinLabels() {
    for (int i = 0; i < MiniPins().GetSize(); ++i)
        if (CMiniPartPin* record = MiniPins().GetElementAs(i)) record->modelPinName = record->pinName;
}

// ---- editing -------------------------------------------------------------------------------

void TPLDevice::AttachPinsAtTheirPlaces(CCktDoc& doc) {
    if (GetExtPins() == nullptr) return;
    CExtPinArray& pins = GetExtPins()->Group(0);
    for (int i = 0; i < pins.GetSize(); ++i) {
        CExtPin* pin = pins.GetElementAs(i);
        if (pin == nullptr) continue;
        CVertex* vertex = doc.FindVertexAt(pin->x + m_x, pin->y + m_y);
        if (vertex == nullptr) {
            doc.AddVertexAt(pin->x + m_x, pin->y + m_y, vertex, false, -1);
            doc.QueuePartRedraw(vertex);
        }
        pin->AttachToVertex(vertex, false);
    }
}

void TPLDevice::EditModel(DrawContext* dc, uint8_t) { EditProperties(dc, GetDocument()); }

// The dialog changes a clone, so leaving it other than by Ok returns before the copy is taken
// over.
void TPLDevice::EditProperties(DrawContext*, CCktDoc* doc) {
    if (!UnlockProtectedContents(doc)) return;
    CPLDPropertiesDlgData data;
    data.Begin(*this);
    if (RunDialog(data) != DialogResult::Ok) return;
    // Saved before CopyFrom can replace it, for the rename test further down.
    const std::string oldName = GetInstanceName();
    // The copy's pins replace ours: ours leave their vertices with them.
    ClearPinNets();
    CopyFrom(*data.copy);
    RelinkChildren();
    // The outline and the body rectangle depend on the pin counts that CopyFrom has just brought
    // in, so they come after it.
    SizeOutlines();
    if (CSymbol* symbol = GetSymbol()) {
        auto body = std::make_unique<TRectangle>(kCell, kCell, 9 * kCell, kCell * BodyRows());
        symbol->AddObject(-1, std::move(body), false);
        symbol->SetName(data.symbolName);
    }
    if (doc != nullptr) {
        // The new pins meet the wires drawn to the old ones at the same
        // places.
        AttachPinsAtTheirPlaces(*doc);
        doc->wiringChanged = true;
        doc->wiringOutOfDate = true;
        doc->SetModifiedFlag(true);
    }
    // The name is assigned and the trace list marked as changed only on a real rename.
    if (data.refName != oldName) {
        AssignInstanceName(data.refName, false);
        // The timing diagram's settings name the part's traces.
        if (CDigitalSimResDoc* results = doc != nullptr ? doc->GetDigitalResults() : nullptr)
            results->traceListChanged = 1;
    }
    // The names go to the part and its model alike.
    m_symbolName = data.symbolName;
    m_description = data.description;
    m_category = data.category;
    m_manufacturer = data.manufacturer;
    m_deviceName = data.partTitle;
    // The catalog ids are taken from the model, so the part and its model agree after an edit.
    if (TPLDmodel* model = GetPLDModel()) {
        model->SetModelName(data.modelName);
        model->m_description = data.description;
        model->m_categoryName = data.category;
        model->m_manufacturerName = data.manufacturer;
        m_categoryId = model->m_categoryId;
        m_manufacturerId = model->m_manufacturerId;
    }
    SetSelected(false);
}

// Fills the dialog from the part first; where the clone has a model, the model's description,
// category, manufacturer and file name then replace the part's.
void CPLDPropertiesDlgData::Begin(const TPLDevice& part) {
    // The flag is shared, so it is cleared here and before each recompile; otherwise an earlier
    // error would look like a new one.
    ReaderCompileError = false;
    copy.reset(static_cast<TPLDevice*>(part.Clone()));
    refName = part.GetInstanceName();
    partTitle = part.m_deviceName;
    symbolName = part.GetSymbol() != nullptr ? part.GetSymbol()->GetName() : std::string();
    fileName = part.dataFileName;
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts != nullptr) {
        // A part without a manufacturer (id -1) has no name to look up.
        if (copy->m_manufacturer.empty() && copy->m_manufacturerId >= 0)
            parts->ManufacturerIDtoName(copy->m_manufacturerId, copy->m_manufacturer);
        if (copy->m_category.empty()) parts->CategoryIDtoName(copy->m_categoryId, copy->m_category);
    }
    description = part.m_description;
    category = copy->m_category;
    manufacturer = copy->m_manufacturer;
    if (TPLDmodel* model = Model()) {
        // The names are looked up on the clone's model before they are read from it below.
        LookUpCatalogNames(parts, *model);
        format = model->formatCode;
        modelName = model->GetModelName();
        description = model->m_description;
        category = model->m_categoryName;
        manufacturer = model->m_manufacturerName;
        technology = model->libraryName;
        edifName = model->m_text3;
        fileName = model->dataFileName;
    } else {
        ShowMessage("Can't edit a NULL model");
    }
}

// True means that a file was chosen and a reload was run, not that its contents compiled. A
// cancelled choice or a missing model changes nothing.
bool CPLDPropertiesDlgData::SetDataFile() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    TPLDmodel* model = Model();
    if (!path || model == nullptr) return false;
    ReaderCompileError = false;
    copy->dataFileName = *path;
    model->dataFileName = *path;
    fileName = *path;
    // The chosen format must reach the model before the reload, which would otherwise run with the
    // old one.
    model->formatCode = format;
    model->ReloadDataFile();
    return true;
}

// Compiles the text given here without reading the data file, so edits stay in the model and the
// file on disk is not touched.
void CPLDPropertiesDlgData::EditDataFile(const std::string& text) {
    ReaderCompileError = false;
    TPLDmodel* model = Model();
    if (model == nullptr) return;
    model->text = text;
    model->formatCode = format;
    model->CompileText();
}

// Rereads the file the model already names, under the format now chosen in the dialog.
void CPLDPropertiesDlgData::ReloadContents() {
    TPLDmodel* model = Model();
    if (model == nullptr) return;
    model->formatCode = format;
    ReaderCompileError = false;
    model->ReloadDataFile();
}

bool CPLDPropertiesDlgData::EditPinProperties() {
    const bool edited =
        EditModelPinProperties(Model(), "Can't set pins if there is no part selected.");
    // The clone is relinked whether or not the pin dialog reported a change.
    if (copy != nullptr) copy->RelinkChildren();
    return edited;
}

bool CPLDPropertiesDlgData::SetModelPins() {
    TPLDmodel* model = Model();
    // The leading :: is needed because this method hides the free function of the same name.
    return model != nullptr && ::SetModelPins(*model);
}

bool CPLDPropertiesDlgData::EditPowerProperties() {
    TPLDmodel* model = Model();
    return model != nullptr && EditPowerParams(*model);
}

void CPLDPropertiesDlgData::EditMoreProperties() {
    TPLDmodel* model = Model();
    if (model != nullptr && model->HasMoreProperties())
        model->EditMoreProperties(nullptr, copy.get());
}

// Both refusals come before the first write, so a rejected dialog leaves the clone as it was. The
// values go to the clone and its model; EditProperties carries them to the real part.
bool CPLDPropertiesDlgData::Accept() {
    TPLDmodel* model = Model();
    if (model == nullptr) return false;
    if (refName.empty()) {
        ShowMessage("name is empty.  can't save");
        return false;
    }
    model->SetModelName(modelName);
    model->m_description = description;
    model->m_categoryName = category;
    model->m_manufacturerName = manufacturer;
    model->m_text3 = edifName;
    model->libraryName = technology;
    model->dataFileName = fileName;
    // Comes after the category and manufacturer names are set, since the ids belong to those
    // names.
    StoreCatalogIds(ChoosePartHooks::Get().GetParts(), *model);
    copy->m_deviceName = partTitle;
    copy->m_symbolName = symbolName;
    copy->dataFileName = fileName;
    return true;
}

namespace {

CPart* MakePLD(CPartTemplate& partTemplate, CCktDoc* doc) { return new TPLDevice(partTemplate, doc); }

// The constant exists for its initializer, which registers the class during static initialization,
// before anything asks for a PLD by number or name.
const bool kPLDRegistered = [] {
    RegisterPartClass(4, kPLDModelClass, &MakePLD);
    // The Programmable Device command places its part as this class.
    RegisterDigitalPartMaker("TPLDevice", &MakePLD);
    return true;
}();

}  // namespace

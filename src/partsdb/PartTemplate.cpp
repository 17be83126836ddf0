/*
 * Builds a placeable part from the parts database, and copies, archives and frees it. RestoreFull
 * takes the part's row, then its symbol, models, package, sections and pins in that order; the
 * by-name and Eagle lookups all end there. The steps share the database object's recordsets, so
 * each one closes what it opened before another needs it. The symbol belongs to one template
 * alone, while behaviors, packages, sections and pins are reference counted. Read failures travel
 * as DatabaseError up to RestoreFull, which turns them into false.
 */
#include "partsdb/PartTemplate.h"

#include <algorithm>
#include <cstdlib>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/PartPin.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SeekRoutines.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/GraphicObject.h"
#include "symbols/Pin.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(CPartTemplate, CElementInList, 0x80000000u)

namespace {

// Keeps the global flag raised for one Serialize call, also when that call throws. It ends by
// clearing the flag, not by putting back the former value, so two scopes must not nest.
struct TemplateArchiveScopePartTemplate {
    TemplateArchiveScopePartTemplate() { TemplateArchiveFlag = true; }
    ~TemplateArchiveScopePartTemplate() { TemplateArchiveFlag = false; }
    TemplateArchiveScopePartTemplate(const TemplateArchiveScopePartTemplate&) = delete;
    TemplateArchiveScopePartTemplate& operator=(const TemplateArchiveScopePartTemplate&) = delete;
};

// Stands the recordset on the row of that id, through the key, not through
// a table open that lists every row of a large table; false when there is
// no such row. The recordset stays open on it.
bool PositionOnId(Recordset& rs, int32_t id) {
    OpenWhere(rs, Filter::Equals("id", FieldValue(id)));
    return !rs.IsEOF();
}

// A behavior read from the SimModels row of that id; null after the
// restore's message when there is none.
CBehavior* RestoreBehaviorById(PartsDatabase& parts, int32_t id) {
    CSimModSet& rs = *parts.m_pSimModSet;
    CBehavior* made = nullptr;
    // A database failure is reported here and becomes null, so a part whose model cannot be read
    // is still restored, just without it.
    try {
        PositionOnId(rs, id);
        made = parts.RestoreBehaviorDB(id, false);
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
    }
    CloseWhenOpen(rs);
    return made;
}

// A recordset of its own on [AD Model Map]: the model restores in between
// use the application's recordsets.
class PartnerMapSet : public CADmodelMapSet {
public:
    using CADmodelMapSet::CADmodelMapSet;
};

// Clears the caller's pointer before the release, so nothing that runs during the release can
// reach the behavior through it.
void ReleaseBehavior(CBehavior*& behavior) {
    if (behavior == nullptr) return;
    CBehavior* held = behavior;
    behavior = nullptr;
    held->Release();
}

}  // namespace

// ---- construction ----------------------------------------------------------------------

CPartTemplate::CPartTemplate(PartsDatabase* parts) : m_parts(parts) {
    m_partPins.SetElementClass(Z9_CLASS(CPartPin));
    ResetRestoreState();
}

// Ownership differs between the two arguments: the behavior gains a reference, while the symbol is
// taken over and must not be deleted by the caller.
CPartTemplate::CPartTemplate(CSymbolTemplate* symbol, CBehavior* behavior, CCktDoc* doc,
                             PartsDatabase* parts)
    : CPartTemplate(parts) {
    m_pDoc = doc;
    SetBehavior(behavior);
    SetSymbol(symbol);
}

// A deep copy: symbol, behaviors, package, sections and pins are duplicated, so changing or
// freeing one template leaves the other's objects alone.
CPartTemplate::CPartTemplate(const CPartTemplate& other)
    : CElementInList(other), m_parts(other.m_parts) {
    m_partPins.SetElementClass(Z9_CLASS(CPartPin));
    ResetRestoreState();
    m_eaglePartName = other.m_eaglePartName;
    m_isDevice = other.m_isDevice;
    if (other.m_pSymbol != nullptr) SetSymbol(new CSymbolTemplate(*other.m_pSymbol));
    if (other.m_pBehavior != nullptr)
        SetBehavior(static_cast<CBehavior*>(other.m_pBehavior->Clone()));
    if (other.m_pAltBehavior != nullptr)
        SetAltBehavior(static_cast<CBehavior*>(other.m_pAltBehavior->Clone()));
    if (other.m_pPackage != nullptr) SetPackage(new CPackage(*other.m_pPackage));
    for (const CPartTemplate* section : other.m_sections) AddSection(new CPartTemplate(*section));
    // Sizing first and setting by position keeps the empty slots: pin, null, pin is copied to
    // slots 0 and 2, and each copy's index matches its slot.
    m_partPins.SetSize(other.m_partPins.GetSize());
    for (int i = 0; i < other.m_partPins.GetSize(); ++i) {
        const auto* pin = static_cast<const CPartPin*>(other.m_partPins.GetAt(i));
        if (pin == nullptr) continue;
        auto* copy = new CPartPin(*pin);
        copy->SetIndex(i);
        m_partPins.SetAt(i, copy);
    }
    m_partsPerPackage = other.m_partsPerPackage;
    m_reservedText1 = other.m_reservedText1;
    m_symbolName = other.m_symbolName;
    m_reservedText2 = other.m_reservedText2;
    m_deviceName = other.m_deviceName;
    m_modelName = other.m_modelName;
    m_modelId = other.m_modelId;
    m_symbolId = other.m_symbolId;
    m_keywords = other.m_keywords;
    m_category = other.m_category;
    m_manufacturer = other.m_manufacturer;
    m_categoryId = other.m_categoryId;
    m_manufacturerId = other.m_manufacturerId;
    m_dbId = other.m_dbId;
}

CPartTemplate::~CPartTemplate() { ReleaseOwned(); }

CElementInList* CPartTemplate::Clone() const {
    auto* copy = new CPartTemplate(*this);
    // The caller gets exactly one reference, whatever count the copy constructor left.
    copy->SetRefCount(1);
    return copy;
}

// Each single pointer is cleared before its object is let go. The symbol is deleted outright
// because it has no other owner; the rest only lose this template's reference. The lists are
// emptied too, so a second call finds nothing to release.
void CPartTemplate::ReleaseOwned() {
    if (m_pSymbol != nullptr) {
        CSymbolTemplate* symbol = m_pSymbol;
        m_pSymbol = nullptr;
        symbol->Delete();
    }
    ReleaseBehavior(m_pBehavior);
    ReleaseBehavior(m_pAltBehavior);
    if (m_pPackage != nullptr) {
        CPackage* package = m_pPackage;
        m_pPackage = nullptr;
        package->Release();
    }
    for (CElementInList* pin : m_partPins) {
        if (pin != nullptr) pin->Release();
    }
    m_partPins.RemoveAll();
    for (CPartTemplate* section : m_sections) section->Release();
    m_sections.clear();
}

// Puts back the defaults of the package, the models and the Eagle name only; the symbol, pins,
// sections and texts stay as they are.
void CPartTemplate::ResetRestoreState() {
    if (m_pPackage != nullptr) {
        m_pPackage->Release();
        m_pPackage = nullptr;
    }
    m_partsPerPackage = 0;
    m_eaglePartName.clear();
    ReleaseBehavior(m_pBehavior);
    ReleaseBehavior(m_pAltBehavior);
    m_isDevice = 1;
}

void CPartTemplate::SetBehavior(CBehavior* behavior) {
    // The new reference is taken before the old one is dropped: setting the behavior already held
    // would otherwise free it when this template has the last reference.
    if (behavior != nullptr) behavior->AddRef();
    ReleaseBehavior(m_pBehavior);
    m_pBehavior = behavior;
}

void CPartTemplate::SetAltBehavior(CBehavior* behavior) {
    if (behavior != nullptr) behavior->AddRef();
    ReleaseBehavior(m_pAltBehavior);
    m_pAltBehavior = behavior;
}

// Takes the symbol over without counting. The early return matters, since setting the same symbol
// again would delete it and then store the dead pointer.
void CPartTemplate::SetSymbol(CSymbolTemplate* symbol) {
    if (symbol == m_pSymbol) return;
    if (m_pSymbol != nullptr) m_pSymbol->Delete();
    m_pSymbol = symbol;
    if (m_pSymbol != nullptr) m_pSymbol->SetOwnerTemplate(this);
}

void CPartTemplate::SetPackage(CPackage* package) {
    // Counted before the old package is released, for the same reason as in SetBehavior.
    if (package != nullptr) package->AddRef();
    if (m_pPackage != nullptr) m_pPackage->Release();
    m_pPackage = package;
}

// Adds a reference of its own and ignores null.
void CPartTemplate::AddSection(CPartTemplate* section) {
    if (section == nullptr) return;
    section->AddRef();
    m_sections.push_back(section);
}

// Takes over the caller's reference without adding one. The pin must not be null, and its index
// becomes the slot that Add returns.
void CPartTemplate::AddPartPin(CPartPin* pin) { pin->SetIndex(m_partPins.Add(pin)); }

// Counts only filled slots; the array's size includes the empty ones as well.
int CPartTemplate::CountPartPins() const {
    return static_cast<int>(
        std::count_if(m_partPins.begin(), m_partPins.end(), [](auto* p) { return p != nullptr; }));
}

CRect CPartTemplate::GetSymbolRect() const {
    return m_pSymbol != nullptr ? m_pSymbol->GetBoundingRect() : CRect();
}

// ---- archive form ----------------------------------------------------------------------

void CPartTemplate::Serialize(Archive& ar) {
    TemplateArchiveScopePartTemplate flag;
    if (ar.IsStoring()) {
        // The version goes first because the reader needs it to know which of the later fields
        // exist.
        const uint16_t version = FileVersionWritten;
        ar << version;
        CElementInList::Serialize(ar);
        // The order of these seven texts is the file format: the list in the reading half must
        // stay the same.
        for (const std::string* text : {&m_deviceName, &m_category, &m_description, &m_manufacturer,
                                        &m_keywords, &m_reservedText1, &m_reservedText2})
            ar.WriteString(*text);
        ar.WriteString(m_symbolName);
        ar.WriteString(m_modelName);
        ar.WriteCount(static_cast<uint32_t>(m_partPins.GetSize()));
        for (CElementInList* pin : m_partPins) ar.WriteObject(pin);
        if (version > 119) ar.WriteString(m_value);
        return;
    }
    FileVersionRead = ar.ReadWord();
    // The thresholds below test this local copy, so a nested read that sets FileVersionRead cannot
    // change them halfway.
    const uint16_t version = FileVersionRead;
    CElementInList::Serialize(ar);
    for (std::string* text : {&m_deviceName, &m_category, &m_description, &m_manufacturer,
                              &m_keywords, &m_reservedText1, &m_reservedText2})
        *text = ar.ReadString();
    // Fields came in steps: version 4 ends after the seven texts, 5 adds the two names, 6 the pins
    // and 120 the value. A field absent from the file keeps what the template held.
    if (version > 4) {
        m_symbolName = ar.ReadString();
        m_modelName = ar.ReadString();
    }
    if (version > 5) {
        // The pins read replace the present ones, which are released first; a file without pins
        // leaves them in place.
        for (CElementInList* pin : m_partPins) {
            if (pin != nullptr) pin->Release();
        }
        m_partPins.RemoveAll();
        for (CPartPin* pin : ar.ReadObjArrayAs<CPartPin>()) {
            // A pin listed twice would be freed twice.
            ar.Adopt(pin);
            // An empty slot is kept, so the pins after it get the same indexes they had when
            // stored.
            if (pin == nullptr) {
                m_partPins.Add(nullptr);
                continue;
            }
            AddPartPin(pin);
        }
    }
    if (version > 119) m_value = ar.ReadString();
}

// ---- restoring -------------------------------------------------------------------------

void CPartTemplate::TakePartsRow() {
    // The recordset must already stand on the part's row. The symbol and model ids are not taken
    // here; RestoreFull reads them itself.
    const CParts& row = *m_parts->m_pPartsSet;
    // The column holds the opposite sense: nonzero there gives 0 here.
    m_isDevice = row.m_IsNotDevice != 0 ? 0 : 1;
    m_keywords = row.m_Keywords;
    m_description = row.m_Description;
    m_deviceName = row.m_DeviceName;
    m_schName = Trim(row.m_SchName);
    m_familyName = row.m_FamilyName;
    m_packageName = row.m_Package;
    m_value = row.m_Value;
    // A count above 10000 is treated as none: 10000 is kept, 10001 becomes 0.
    m_partsPerPackage = row.m_PartsPerPkg > 10000 ? 0 : row.m_PartsPerPkg;
    m_categoryId = row.m_CategoryID;
    m_manufacturerId = row.m_ManufacturerID;
}

// With `seek` the row is looked up by id and the recordset closed at the end; without it the
// recordset must already stand on the part and `id` is not used. A missing symbol id or a failed
// pin restore makes the result false, but a missing model or package does not.
bool CPartTemplate::RestoreFull(int32_t id, bool seek, bool withSections) {
    if (m_parts == nullptr || !m_parts->m_pPartsSet) return false;
    CParts& rs = *m_parts->m_pPartsSet;
    bool found = false;
    try {
        found = seek ? id >= 0 && PositionOnId(rs, id) : rs.IsOpen() && !rs.IsEOF();
    } catch (const DatabaseError&) {
        found = false;
    }
    if (!found) {
        if (seek) CloseWhenOpen(rs);
        ShowMessage("Part not found- CPartTemplate::RestoreFull(..)");
        return false;
    }
    bool restored = false;
    try {
        TakePartsRow();
        const int32_t symbolId = rs.m_SymbolID;
        const int32_t modelId = rs.m_modelID;
        SetDatabaseID(rs.m_id);
        // Cleared first, so a part without a manufacturer does not keep the name from an earlier
        // restore.
        m_category.clear();
        m_manufacturer.clear();
        m_parts->CategoryIDtoName(m_categoryId, m_category);
        // A part stored without a manufacturer has no row to name.
        if (m_manufacturerId >= 0) m_parts->ManufacturerIDtoName(m_manufacturerId, m_manufacturer);
        // Without a symbol the remaining steps are skipped and the result stays false.
        if (RestoreSymbol(symbolId)) {
            RestoreModels(modelId);
            RestorePackage();
            // Each section's own RestoreFull moves and closes this same recordset, so whatever is
            // needed from the current row must be copied before this step.
            if (withSections) RestoreSections();
            // A part with half its pin map would be placed with pins missing.
            restored = RestorePartPinsDB();
            // Runs after the pins are restored, because it walks them to find the labels.
            AdjustEagleLabels();
        }
    } catch (const DatabaseError&) {
        // What was read is not a whole part: the caller lets it go.
        ShowMessage("Error in CPartTemplate::RestoreFull(long id");
        restored = false;
    }
    if (seek) CloseWhenOpen(rs);
    return restored;
}

// Hands the found row straight to RestoreFull, which therefore does not look it up again. A name
// without a row gives false and no message, which lets callers try several names in turn.
bool CPartTemplate::RestoreFullByName(const std::string& deviceName) {
    if (m_parts == nullptr || !m_parts->m_pPartsSet) return false;
    CParts& rs = *m_parts->m_pPartsSet;
    bool restored = false;
    try {
        OpenWhere(rs, Filter::Equals("Device Name", deviceName));
        if (!rs.IsEOF()) restored = RestoreFull(rs.m_id, false, true);
    } catch (const DatabaseError&) {
        ShowMessage("Error in CPartTemplate::RestoreFull(CString");
        restored = false;
    }
    // Restoring sections may have closed the recordset already, hence the test for open.
    CloseWhenOpen(rs);
    return restored;
}

// The former symbol is dropped first, even when the id is negative and false is returned.
bool CPartTemplate::RestoreSymbol(int32_t symbolId) {
    SetSymbol(nullptr);
    if (symbolId < 0) return false;
    auto* symbol = new CSymbolTemplate(m_parts);
    SetSymbol(symbol);
    CSymbSet& rows = *m_parts->m_pSymbSet;
    const bool read = PositionOnId(rows, symbolId) && symbol->Restore(symbolId, true);
    CloseWhenOpen(rows);
    // Only a failed read throws. When there is simply no row, the new template stays as the symbol
    // and the restore goes on.
    if (!read && symbol->ReadFailed()) throw DatabaseError("the symbol could not be read whole");
    if (symbol->IsRestored()) ApplySymbolStyle();
    // Read through m_pSymbol, because ApplySymbolStyle may have deleted `symbol` and put a
    // replacement in its place.
    m_symbolId = m_pSymbol->GetDatabaseId();
    m_symbolName = m_pSymbol->GetName();
    return true;
}

// Swaps the symbol for its variant in the chosen drawing style, when the database has one.
// Variants are told apart by a suffix in the name, found in any letter case. The candidates are
// tried in order and the first with a row decides; with no such row the symbol stays.
void CPartTemplate::ApplySymbolStyle() {
    const std::string name = m_pSymbol->GetName();
    const std::string lower = ToLower(name);
    const bool ieee = lower.find(" ieee") != std::string::npos;
    const bool din = lower.find(" din") != std::string::npos;
    std::vector<std::string> candidates;
    switch (SymbolStyle) {
        case 0:
            // The suffix is cut off with its leading blank, five characters or four: "AND2 IEEE"
            // becomes "AND2", and so does "AND2 DIN".
            if (ieee && name.size() >= 5)
                candidates.push_back(name.substr(0, name.size() - 5));
            else if (din && name.size() >= 4)
                candidates.push_back(name.substr(0, name.size() - 4));
            break;
        case 1:
            // "AND2" is looked for as "AND2 DIN" and then as "AND2 IEEE", so the second serves
            // only when the first has no row.
            if (!din) {
                candidates.push_back(name + " DIN");
                if (!ieee) candidates.push_back(name + " IEEE");
            }
            break;
        case 2:
            if (!ieee) candidates.push_back(name + " IEEE");
            break;
        default:
            break;
    }
    CSymbSet& rs = *m_parts->m_pSymbSet;
    for (const std::string& candidate : candidates) {
        OpenWhere(rs, Filter::Equals("Symbol Name", candidate));
        if (rs.IsEOF()) continue;
        auto* replacement = new CSymbolTemplate(m_parts);
        // The ANSI candidates are looked up again by name; the others read
        // the row just found.
        const bool onRow = SymbolStyle != 0;
        const bool read = replacement->RestoreByName(candidate, onRow);
        CloseWhenOpen(rs);
        // The replacement is not yet owned by the template and must be deleted here. A failed read
        // then throws; otherwise the original symbol stays and no further candidate is tried.
        if (!read) {
            const bool failed = replacement->ReadFailed();
            replacement->Delete();
            if (failed) throw DatabaseError("the symbol could not be read whole");
            return;
        }
        SetSymbol(replacement);
        return;
    }
    CloseWhenOpen(rs);
}

// Restores the part's model and, for an analog or digital one, its partner of the other kind. A
// negative id or a model that cannot be restored leaves m_modelId at -1.
void CPartTemplate::RestoreModels(int32_t modelId) {
    m_modelId = -1;
    if (modelId < 0) return;
    CBehavior* behavior = RestoreBehaviorById(*m_parts, modelId);
    if (behavior == nullptr) return;
    SetBehavior(behavior);
    m_modelName = behavior->GetModelName();
    m_modelId = behavior->m_dbId;
    const bool analog = behavior->IsAnalogModel();
    const bool digital = behavior->IsDigitalModel();
    if (!analog && !digital) return;
    PartnerMapSet map(m_parts->GetDatabase());
    // The model is looked up on its own side and the partner read from the other: analog model 12
    // selects the rows with Analog ID 12, and their Digital ID names the partner.
    map.SetFilter(Filter::Equals(analog ? "Analog ID" : "Digital ID", FieldValue(m_modelId)));
    map.SetSort(Sort().By("id"));
    map.Open();
    if (!map.IsEOF()) {
        // The row with the lowest id decides the partner; later rows only add pin names.
        const int32_t partnerId = analog ? map.m_DigitalID : map.m_AnalogID;
        SetAltBehavior(RestoreBehaviorById(*m_parts, partnerId));
        for (; !map.IsEOF(); map.MoveNext()) {
            // Each row is entered in both directions, so a pin can be looked up from either model.
            // When a pin name repeats, the last row wins.
            m_analogToDigitalPins[map.m_AnalogPinName] = map.m_DigitalPinName;
            m_digitalToAnalogPins[map.m_DigitalPinName] = map.m_AnalogPinName;
        }
    }
    map.Close();
}

void CPartTemplate::RestorePackage() {
    if (m_packageName.empty()) return;
    // The template owns the package before the restore starts, so nothing leaks if that throws.
    // The name is set beforehand too: when the database has no such package, the part still
    // carries one with the name from its row.
    auto* package = new CPackage;
    SetPackage(package);
    package->m_packageName = m_packageName;
    package->RestoreByName(*m_parts, m_packageName);
}

void CPartTemplate::RestoreSections() {
    // The map rows are copied and the recordset closed before any section is restored, so those
    // restores cannot disturb the walk.
    struct Row {
        int32_t partId;
        int16_t groups;
        int16_t groupStart;
    };
    std::vector<Row> rows;
    CDevicePartMapSet& rs = *m_parts->m_pDevicePartMapSet;
    rs.SetFilter(Filter::Equals("Device ID", FieldValue(m_dbId)));
    rs.SetSort(Sort().By("id"));
    if (rs.IsOpen())
        rs.Requery();
    else
        rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back({rs.m_PartID, rs.m_nGroups, rs.m_GroupStart});
    rs.Close();
    for (const Row& row : rows) {
        auto* section = new CPartTemplate(m_parts);
        // This is the reference the list holds. The section is pushed directly, since AddSection
        // would count it a second time.
        section->AddRef();
        // Sections of a section are not followed, so a device that maps to itself cannot recurse
        // without end.
        section->RestoreFull(row.partId, true, false);
        // Must come after RestoreFull, which fills this count from the section's own row; the map
        // row's number is the one to keep.
        section->m_partsPerPackage = row.groups;
        section->m_groupStart = row.groupStart;
        m_sections.push_back(section);
    }
}

void CPartTemplate::AdjustEagleLabels() {
    // Applies only to parts that have a package and whose description contains "Eagle", in exactly
    // that letter case.
    if (m_packageName.empty() || m_description.find("Eagle") == std::string::npos ||
        m_pSymbol == nullptr)
        return;
    const auto& graphics = m_pSymbol->GetGraphics();
    for (CElementInList* e : m_partPins) {
        const auto* partPin = static_cast<const CPartPin*>(e);
        if (partPin == nullptr) continue;
        const CPin* pin = FindSymbolPinByName(partPin->symbolPinName);
        if (pin == nullptr) continue;
        for (const auto& g : graphics) {
            if (!g || g->GetShapeType() != kShapeTextField) continue;
            auto* field = static_cast<TTextField*>(g.get());
            // The label is the first text field that reads like the pin's name, ignoring case; the
            // search ends there whether or not it is moved.
            if (!EqualsNoCase(field->GetText(), pin->GetName())) continue;
            const CRect& r = field->GetRect();
            // Only a label starting left of its pin moves, by half its size: with left 10, width
            // 20, height 8 and the pin at x 40, the shift is -10 and 4.
            if (pin->GetTopLeft().x > r.left)
                field->MoveBy(-(r.Width() / 2), r.Height() / 2, false);
            break;
        }
    }
}

// ---- lookups ---------------------------------------------------------------------------

bool FindPartTemplate(const std::vector<CPartTemplate*>& list, const std::string& name,
                      CPartTemplate*& found) {
    // The first match wins, ignoring case. The pointer handed out is borrowed: no reference is
    // added.
    for (CPartTemplate* t : list) {
        if (t != nullptr && EqualsNoCase(t->m_deviceName, name)) {
            found = t;
            return true;
        }
    }
    found = nullptr;
    return false;
}

bool FindTemplateByDbId(const CMyObArray& array, int32_t id, CElementInList*& found) {
    for (CElementInList* e : array) {
        // Empty slots are passed over; the element found gets no extra reference.
        if (e != nullptr && e->GetDatabaseID() == id) {
            found = e;
            return true;
        }
    }
    found = nullptr;
    return false;
}

CPartTemplate* RestorePartTemplateByName(PartsDatabase& parts, const std::string& deviceName) {
    auto* made = new CPartTemplate(&parts);
    // The template needs a reference before it is used; on success that reference passes to the
    // caller, on failure releasing it frees the template.
    made->AddRef();
    if (!made->RestoreFullByName(deviceName)) {
        made->Release();
        return nullptr;
    }
    return made;
}

namespace {

// The [qk part name] the Eagle map gives a name; false when it has no row.
bool LookUpEagleMap(PartsDatabase& parts, const std::string& eagleName, std::string& mapped) {
    CEaglePartPinMapSet& rs = *parts.m_pEaglePartPinMapSet;
    OpenWhere(rs, Filter::Equals("Eagle part name", eagleName));
    const bool found = !rs.IsEOF();
    // Without a row `mapped` keeps its former text, so callers must go by the result.
    if (found) mapped = rs.m_qkPartName;
    rs.Close();
    return found;
}

}  // namespace

// Tries the first name through the Eagle map and then as a device name, and after that the second
// name. The template comes back with one reference for the caller, or null when nothing matched.
CPartTemplate* FindPartTemplateForEaglePart(PartsDatabase& parts, const std::string& firstName,
                                            const std::string& secondName) {
    auto* made = new CPartTemplate(&parts);
    made->AddRef();
    bool restored = false;
    bool noCounterpart = false;
    std::string mapped;
    if (LookUpEagleMap(parts, firstName, mapped)) {
        // The map can state that a part has no counterpart. That ends the search at once, without
        // trying either name as a device.
        if (EqualsNoCase(mapped, "NULL")) {
            noCounterpart = true;
        } else if (made->RestoreFullByName(mapped)) {
            made->m_eaglePartName = firstName;
            restored = true;
        }
    }
    if (noCounterpart) {
        made->Release();
        return nullptr;
    }
    // Does nothing once a part is restored, so attempts can simply follow one another. The
    // template remembers the Eagle name asked for, not the device name that matched.
    auto tryName = [&](const std::string& deviceName, const std::string& name) {
        if (restored || !made->RestoreFullByName(deviceName)) return;
        made->m_eaglePartName = name;
        restored = true;
    };
    tryName(firstName, firstName);
    if (!restored) {
        // A map row for the second name replaces the direct attempts, even when the device it
        // names cannot be restored.
        if (LookUpEagleMap(parts, secondName, mapped)) {
            tryName(mapped, secondName);
        } else {
            tryName(secondName, secondName);
            // Device names may have underscores where the Eagle name has blanks: "AB 12" is tried
            // as "AB_12".
            std::string underscored = secondName;
            std::replace(underscored.begin(), underscored.end(), ' ', '_');
            tryName(underscored, secondName);
        }
    }
    if (!restored) {
        made->Release();
        return nullptr;
    }
    return made;
}

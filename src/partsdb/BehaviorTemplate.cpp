/*
 * Fills a model template from an archive file or from the parts database, and turns it into a
 * behavior, a model line or a new database row. The model class comes first on either route:
 * InitDevInfo derives the descriptor and the process-model rule from it, and the default values
 * and process model build on those. A primitive template lays its stored values over the
 * descriptor's defaults; a macro template reads its subcircuit text before the header, since the
 * pins may be rebuilt from that text. The recordsets sit in PartsDatabase, so a query in one
 * method replaces the row another method was standing on.
 */
#include "partsdb/BehaviorTemplate.h"

#include <algorithm>
#include <map>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/TransformerBehaviors.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "partsdb/ParamValueRows.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/SeekRoutines.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CBehaviorTemplate, CElementInList, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPrimitiveBehaviorTemplate, CBehaviorTemplate, 0x80000000u)

namespace {

// Holds the global TemplateArchiveFlag up for the length of one Serialize call, also when a read
// throws. The destructor sets the flag to false and does not restore an earlier value, so scopes
// must not be nested: the end of the inner one would clear the flag for the rest of the outer one.
struct TemplateArchiveScope {
    TemplateArchiveScope() { TemplateArchiveFlag = true; }
    ~TemplateArchiveScope() { TemplateArchiveFlag = false; }
    TemplateArchiveScope(const TemplateArchiveScope&) = delete;
    TemplateArchiveScope& operator=(const TemplateArchiveScope&) = delete;
};

// Gives every listed class the one function type the table stores. The cast is unchecked, so an
// entry made with this may be called only with a CPrimitiveBehaviorTemplate; a macro template
// derives from the base directly and needs a maker of its own.
template <class T>
CBehavior* Construct(const CBehaviorTemplate& source) {
    return new T(static_cast<const CPrimitiveBehaviorTemplate&>(source));
}

// The behavior classes of the primitive elements this program has; the
// macro-model classes join through RegisterBehaviorClass.
std::map<ModelClass, BehaviorConstructor>& BehaviorClasses() {
    // A local static is built on the first call, so a RegisterBehaviorClass that runs during
    // another file's static initialization still finds a complete table.
    static std::map<ModelClass, BehaviorConstructor> classes{
        {2, &Construct<CVSourceBehavior>},     {3, &Construct<CGroundBehavior>},
        {4, &Construct<CResistorBehavior>},    {5, &Construct<CCapacitorBehavior>},
        {6, &Construct<CDiodeBehavior>},       {7, &Construct<CVoltmeterBehavior>},
        {8, &Construct<CAmmeterBehavior>},     {9, &Construct<CCSourceBehavior>},
        {10, &Construct<CInductorBehavior>},   {16, &Construct<CTransformerBehavior>},
        {17, &Construct<CVCCSBehavior>},       {18, &Construct<CVCVSBehavior>},
        {19, &Construct<CCCCSBehavior>},       {20, &Construct<CCCVSBehavior>},
        {26, &Construct<CBJTBehavior>},        {27, &Construct<CMOSBehavior>},
        {30, &Construct<CJFETBehavior>},       {32, &Construct<CMESFETBehavior>},
        {33, &Construct<CSwitchBehavior>},     {34, &Construct<CCSwitchBehavior>},
        {37, &Construct<CLossyTlineBehavior>}, {39, &Construct<CASRCBehavior>},
        {40, &Construct<CURCBehavior>},        {41, &Construct<CIndCoupBehavior>},
        {43, &Construct<CMarkerBehavior>},     {58, &Construct<CDigProbeBehavior>},
    };
    return classes;
}

// Reads a framework text list: a count, then the texts.
void ReadTextList(Archive& ar, std::vector<std::string>& list) {
    const uint32_t count = ar.ReadCount();
    // A text takes up at least its length in the archive, so a count above the bytes left can only
    // come from damaged data. It is refused here, before the loop starts to grow the list.
    if (count > ar.Bytes().size() - ar.Position())
        ar.Fail("count of texts larger than the data left");
    list.clear();
    for (uint32_t i = 0; i < count; ++i) list.push_back(ar.ReadString());
}

}  // namespace

// A second registration for the same code replaces the first, the built-in entries included.
void RegisterBehaviorClass(ModelClass code, BehaviorConstructor make) {
    BehaviorClasses()[code] = make;
}

// Returns null for a code nobody registered, and the CreateBehavior methods then fall back to
// their general class. The lookup uses find, not the index operator, so asking for an unknown code
// adds no entry.
BehaviorConstructor FindBehaviorClass(ModelClass code) {
    const auto& classes = BehaviorClasses();
    const auto found = classes.find(code);
    return found != classes.end() ? found->second : nullptr;
}

// ---- construction ----------------------------------------------------------------------

CBehaviorTemplate::CBehaviorTemplate(PartsDatabase* parts) : m_parts(parts) {}

// Copies deeply whatever the template owns, so the copy and its source can be changed or destroyed
// independently. The descriptor and the parts database are shared as plain pointers and must
// outlive both.
CBehaviorTemplate::CBehaviorTemplate(const CBehaviorTemplate& other)
    : CElementInList(other),
      m_sourcePath(other.m_sourcePath),
      m_modelName(other.m_modelName),
      m_secondName(other.m_secondName),
      m_kindWord(other.m_kindWord),
      m_modelClass(other.m_modelClass),
      m_rowId(other.m_rowId),
      m_modelId(other.m_modelId),
      m_modelGroup(other.m_modelGroup),
      m_enabledWord(other.m_enabledWord),
      m_pDevInfo(other.m_pDevInfo),
      m_loadFlag(other.m_loadFlag),
      m_processRequired(other.m_processRequired),
      m_processAllowed(other.m_processAllowed),
      m_levelWord(other.m_levelWord),
      m_category(other.m_category),
      m_manufacturer(other.m_manufacturer),
      m_categoryId(other.m_categoryId),
      m_manufacturerId(other.m_manufacturerId),
      m_description(other.m_description),
      m_keywords(other.m_keywords),
      m_processName(other.m_processName),
      m_reservedText2(other.m_reservedText2),
      m_processModelId(other.m_processModelId),
      m_subcktText(other.m_subcktText),
      m_reservedText3(other.m_reservedText3),
      m_processRestored(other.m_processRestored),
      m_parts(other.m_parts) {
    // Null pins and null values are carried over as nulls, because other methods address both
    // lists by index and a skipped entry would shift those after it.
    for (const CBehPin* pin : other.m_pins) AdoptPin(pin != nullptr ? pin->Clone() : nullptr);
    for (const auto& v : other.m_params)
        m_params.push_back(v ? std::make_unique<CValue>(*v) : nullptr);
    // Dependencies are dereferenced without a test. The list must therefore hold no nulls, which
    // Serialize ensures by dropping them as it loads.
    for (const auto& d : other.m_dependencies)
        m_dependencies.push_back(std::make_unique<CDependency>(*d));
    if (other.m_pProcessModel)
        m_pProcessModel = std::make_unique<CPrimitiveModelTemplate>(*other.m_pProcessModel);
}

CBehaviorTemplate::~CBehaviorTemplate() { ReleasePins(); }

// A null pin still takes a place in the list, which keeps the index of the pins behind it. The
// reference taken here is the one ReleasePins gives back.
void CBehaviorTemplate::AdoptPin(CBehPin* pin) {
    if (pin != nullptr) pin->AddRef();
    m_pins.push_back(pin);
}

void CBehaviorTemplate::ReleasePins() {
    // The list is emptied before the first Release, so m_pins never holds a pointer to a pin that
    // has already been let go.
    std::vector<CBehPin*> pins;
    pins.swap(m_pins);
    for (CBehPin* pin : pins) {
        if (pin != nullptr) pin->Release();
    }
}

void CBehaviorTemplate::SetProcessTemplate(std::unique_ptr<CPrimitiveModelTemplate> process) {
    m_pProcessModel = std::move(process);
}

// An index out of range and a null pin both give an empty name, so callers may probe without
// testing first.
std::string CBehaviorTemplate::GetPinName(int i) const {
    if (i < 0 || i >= static_cast<int>(m_pins.size()) || m_pins[i] == nullptr) return {};
    return m_pins[i]->GetName();
}

std::string CBehaviorTemplate::GetPinAlias(int i) const {
    if (i < 0 || i >= static_cast<int>(m_pins.size()) || m_pins[i] == nullptr) return {};
    return m_pins[i]->m_alias;
}

// Sets both process flags from m_modelClass, so it must run again after the class changes. A class
// that requires a process model also allows one: class 6 gives required 1 and allowed 1, class 4
// gives 0 and 1, and class 2 gives 0 and 0.
void CBehaviorTemplate::InitDevInfo() {
    static constexpr ModelClass kRequired[] = {6, 26, 27, 30, 32, 33, 34, 37, 40};
    static constexpr ModelClass kAllowed[] = {4, 5, 10};
    const bool required =
        std::find(std::begin(kRequired), std::end(kRequired), m_modelClass) != std::end(kRequired);
    const bool allowed = required || std::find(std::begin(kAllowed), std::end(kAllowed),
                                               m_modelClass) != std::end(kAllowed);
    m_processRequired = required ? 1 : 0;
    m_processAllowed = allowed ? 1 : 0;
    // A class without an entry or a descriptor leaves m_pDevInfo as it was, so a descriptor given
    // through SetDevInfo survives.
    if (const ModelClassEntry* entry = FindModelClassEntry(m_modelClass);
        entry != nullptr && entry->devInfo != nullptr)
        m_pDevInfo = entry->devInfo;
}

std::string CBehaviorTemplate::GetModelNameText(int form) const {
    if (form == 1 && m_modelClass == 32) return "***_" + m_modelName;
    return m_modelName;
}

void CBehaviorTemplate::WriteModelLine(std::string& out) const { out += m_modelName + " "; }

// ---- archive form ------------------------------------------------------------------------

void CBehaviorTemplate::Serialize(Archive& ar) {
    TemplateArchiveScope flag;
    if (ar.IsStoring()) {
        ar << FileVersionWritten;
        ar << m_modelGroup;
        CElementInList::Serialize(ar);
        ar.WriteCount(static_cast<uint32_t>(m_pins.size()));
        for (const CBehPin* pin : m_pins) ar.WriteObject(pin);
        // The pins are written a second time as plain records without object tags. The loader
        // takes its pins from this copy and discards the tagged ones, but has to read through
        // both.
        ar.WriteCount(static_cast<uint32_t>(m_pins.size()));
        for (CBehPin* pin : m_pins) {
            // A null pin is written as an empty one, so that the number of records agrees with the
            // count just written. It comes back as a real pin without a name.
            CBehPin empty;
            (pin != nullptr ? *pin : empty).Serialize(ar);
        }
        ar.WriteCount(static_cast<uint32_t>(m_params.size()));
        for (const auto& v : m_params) ar.WriteObject(v.get());
        ar.WriteCount(static_cast<uint32_t>(m_textList.size()));
        for (const std::string& text : m_textList) ar.WriteString(text);
        ar.WriteCount(static_cast<uint32_t>(m_dependencies.size()));
        for (const auto& d : m_dependencies) ar.WriteObject(d.get());
        ar << static_cast<int16_t>(m_modelClass) << m_modelGroup << m_levelWord;
        for (const std::string* text :
             {&m_modelName, &m_reservedText1, &m_secondName, &m_reservedText3, &m_processName,
              &m_category, &m_description, &m_keywords, &m_manufacturer})
            ar.WriteString(*text);
        ar << m_categoryId << m_manufacturerId;
        ar << static_cast<uint16_t>(0);
        ar.WriteString(m_subcktText);
        // This last text is present only for group 0. The loader makes the same test on the group
        // it has just read, so both sides agree on whether the text is there.
        if (m_modelGroup == 0) ar.WriteString(m_reservedText2);
        return;
    }
    // The version is kept in a global, where CPrimitiveBehaviorTemplate::Serialize looks at it
    // after this method returns.
    FileVersionRead = ar.ReadWord();
    ar >> m_modelGroup;
    CElementInList::Serialize(ar);
    // The tagged pins are the older copy of the list that follows.
    for (Persistent* obj : ar.ReadObjArray(Z9_CLASS(CBehPin))) {
        if (obj != nullptr) ar.Discard(obj);
    }
    const uint32_t count = ar.ReadCount();
    if (count > ar.Bytes().size() - ar.Position())
        ar.Fail("count of pins larger than the data left");
    ReleasePins();
    for (uint32_t i = 0; i < count; ++i) {
        auto* pin = new CBehPin;
        // The pin joins the list before it is read, so the template already owns it if the read
        // throws and the destructor will release it.
        AdoptPin(pin);
        pin->Serialize(ar);
        // A pin stored without an alias goes by its own name.
        if (pin->m_alias.empty()) pin->m_alias = pin->GetName();
    }
    m_params.clear();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        // The value is taken over from the archive before the unique_ptr gets it, so that it has a
        // single owner. Nulls stay in the list and keep their place, unlike the null dependencies
        // below.
        ar.Adopt(value);
        m_params.emplace_back(value);
    }
    ReadTextList(ar, m_textList);
    m_dependencies.clear();
    for (CDependency* dependency : ar.ReadObjArrayAs<CDependency>()) {
        ar.Adopt(dependency);
        if (dependency != nullptr) m_dependencies.emplace_back(dependency);
    }
    int16_t modelClass = 0;
    // The group is read a second time here, and this later value is the one that decides whether
    // the last text follows.
    ar >> modelClass >> m_modelGroup >> m_levelWord;
    m_modelClass = modelClass;
    for (std::string* text :
         {&m_modelName, &m_reservedText1, &m_secondName, &m_reservedText3, &m_processName,
          &m_category, &m_description, &m_keywords, &m_manufacturer})
        *text = ar.ReadString();
    ar >> m_categoryId >> m_manufacturerId;
    // Steps over the zero word the storing half writes after the two ids; without it the texts
    // that follow would be read from the wrong position.
    ar.ReadWord();
    m_subcktText = ar.ReadString();
    if (m_modelGroup == 0) m_reservedText2 = ar.ReadString();
    m_loadFlag = 0;
}

void CPrimitiveBehaviorTemplate::Serialize(Archive& ar) {
    CBehaviorTemplate::Serialize(ar);
    // Opened only after the base call, whose own scope lowers the flag when it ends. Opened
    // earlier, it would leave the flag down for the rest of this method.
    TemplateArchiveScope flag;
    // On loading, the base record has just set this version: a version 15 file ends here, and a
    // version 16 file goes on with one more text.
    if (FileVersionRead <= 15) return;
    if (ar.IsStoring()) {
        ar.WriteString(m_pProcessModel ? m_pProcessModel->GetAlternativeName() : std::string());
    } else {
        // Replaces the process name the base record supplied, so from version 16 on the trailing
        // name is the one that counts.
        m_processName = ar.ReadString();
    }
}

// A failed read returns false but does not roll back, so the template may by then hold part of the
// file's content. The source path is set only after a complete read.
bool CBehaviorTemplate::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = Archive::ReadFile(path);
        Archive ar(bytes);
        ar.ReadWhole([&] { Serialize(ar); });
    } catch (const ArchiveError&) {
        return false;
    }
    m_sourcePath = path;
    InitDevInfo();
    // The process model is looked up by its name together with the second name. Without a second
    // name the process name is dropped after a message, and the load still succeeds.
    if (!m_processName.empty() && m_parts != nullptr) {
        if (m_secondName.empty()) {
            ShowMessage("Empty process name");
            m_processName.clear();
        } else {
            m_pProcessModel = m_parts->RestoreProcessModel(m_processName, m_secondName);
        }
    }
    return true;
}

// ---- the parts database ---------------------------------------------------------------------

void CBehaviorTemplate::TakeModelRow(bool withDetails) {
    const CSimModSet& row = *m_parts->m_pSimModSet;
    m_modelName = row.m_Name;
    m_secondName = row.m_Name;
    m_modelId = row.m_id;
    m_modelClass = row.m_InternalType;
    if (!withDetails) return;
    m_description = row.m_Description;
    m_keywords = row.m_Keywords;
    m_manufacturerId = row.m_ManufacturerID;
    m_categoryId = row.m_CategoryID;
    // The names are cleared first so that none from an earlier model remains. A negative
    // manufacturer id stands for none and is not looked up.
    m_manufacturer.clear();
    m_category.clear();
    if (m_manufacturerId >= 0) m_parts->ManufacturerIDtoName(m_manufacturerId, m_manufacturer);
    m_parts->CategoryIDtoName(m_categoryId, m_category);
}

bool CBehaviorTemplate::RestoreDB(const std::string& name, bool useCurrentRow) {
    if (m_parts == nullptr || !m_parts->m_pSimModSet) return false;
    CSimModSet& rs = *m_parts->m_pSimModSet;
    // With useCurrentRow the name plays no part: whatever row the recordset stands on is taken,
    // provided it is open and not at its end.
    const bool found = useCurrentRow ? rs.IsOpen() && !rs.IsEOF() : SeekByString(rs, "Name", name);
    if (!found) {
        ShowMessage("Simulation Model Not Found");
        return false;
    }
    bool restored = true;
    try {
        TakeModelRow(false);
        m_modelGroup = static_cast<int16_t>(ModelClassToGroup(m_modelClass));
        bool rebuild = false;
        RestorePins(m_modelId, rebuild);
        InitDevInfo();
        // Has to follow both the group and InitDevInfo, because RebuildPins chooses its source by
        // the group and may read the terminals from the descriptor.
        if (rebuild) RebuildPins();
    } catch (const DatabaseError&) {
        ShowMessage("exception in CBehaviorTemplate::RestoreDB");
        restored = false;
    }
    // A recordset the caller had positioned stays open on its row; one opened by the seek above is
    // closed again.
    if (!useCurrentRow) CloseWhenOpen(rs);
    return restored;
}

// Differs from the search by name in that it also takes the details. With useCurrentRow the caller
// must pass the id of the current row, since the header comes from the row but the pins are read
// by the id.
bool CBehaviorTemplate::RestoreDB(int32_t id, bool useCurrentRow) {
    if (m_parts == nullptr || !m_parts->m_pSimModSet) return false;
    CSimModSet& rs = *m_parts->m_pSimModSet;
    const bool found = useCurrentRow ? rs.IsOpen() && !rs.IsEOF() : SeekByID(rs, id);
    if (!found) {
        ShowMessage("Simulation Model Not Found");
        return false;
    }
    bool restored = true;
    try {
        TakeModelRow(true);
        bool rebuild = false;
        RestorePins(id, rebuild);
        m_modelGroup = static_cast<int16_t>(ModelClassToGroup(m_modelClass));
        InitDevInfo();
        if (rebuild) RebuildPins();
    } catch (const DatabaseError&) {
        ShowMessage("exception in CBehaviorTemplate::RestoreDB(long id");
        restored = false;
    }
    if (!useCurrentRow) CloseWhenOpen(rs);
    return restored;
}

// Rows are read into a separate list, and the present pins are released only once all have
// arrived, so a database error leaves the template with the pins it had. The error is thrown on
// after the message, which makes RestoreDB return false.
void CBehaviorTemplate::RestorePins(int32_t modelId, bool& rebuild) {
    CPins& rs = *m_parts->m_pPinsSet;
    std::vector<std::unique_ptr<CBehPin>> read;
    try {
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(modelId)));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto pin = std::make_unique<CBehPin>();
            pin->FillFromRow(rs, rebuild);
            read.push_back(std::move(pin));
        }
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Error in CBehaviorTemplate::RestorePins");
        throw;
    }
    // A row whose place is out of range or taken goes after the others, so
    // no pin is lost and none overwritten.
    ReleasePins();
    // There are as many places as rows, so each stray leaves exactly one place open and the search
    // for a free one below always succeeds. With stored positions 0, 2 and 2, the first two rows
    // take places 0 and 2, and the third becomes a stray and gets place 1.
    std::vector<CBehPin*> placed(read.size(), nullptr);
    std::vector<CBehPin*> strays;
    for (auto& pin : read) {
        const int32_t at = pin->m_position;
        if (at >= 0 && static_cast<size_t>(at) < placed.size() && placed[at] == nullptr)
            placed[at] = pin.release();
        else
            strays.push_back(pin.release());
    }
    for (CBehPin* pin : strays) {
        ShowMessage("Pin " + pin->GetName() + " of model " + m_modelName +
                    " has a position that is out of range or taken; it is put last.");
        const auto free = std::find(placed.begin(), placed.end(), nullptr);
        // The pin's own position is corrected too, so that it agrees with its index in the list.
        pin->m_position = static_cast<int32_t>(free - placed.begin());
        *free = pin;
    }
    for (CBehPin* pin : placed) AdoptPin(pin);
}

// The returned pins hold no reference from here, so the caller has to adopt or release each one.
// For ".subckt amp in out 5" the second name becomes "amp", and the pins are "in" at position 0,
// "out" at 1 and "5" at 2; the last also gets the number 5, while the others get -1.
std::vector<CBehPin*> CBehaviorTemplate::PinsFromSubcktText() {
    std::vector<CBehPin*> pins;
    // The whole text is lowered first, so the second name and the pin names come out in lower case
    // however the text spells them.
    const std::string text = ToLower(m_subcktText);
    size_t pos = 0;
    char stop = 0;
    bool found = false;
    while (pos < text.size()) {
        const std::string token = ReadTokenFromBuffer(text, pos, stop);
        if (EqualsNoCase(token, ".subckt")) {
            found = true;
            break;
        }
        if (token.empty() && pos >= text.size()) break;
    }
    if (!found) return pins;
    m_secondName = ReadTokenFromBuffer(text, pos, stop);
    // The name may end the line already.
    if (stop == '\n' || stop == '\r' || stop == '\0') return pins;
    for (int position = 0;;) {
        const std::string token = ReadRestOfLineFromBuffer(text, pos, stop);
        if (token.empty()) break;
        // A token that begins with a carriage return is no pin and uses up no position.
        if (token[0] != '\r') {
            const int32_t number = IsRezerNumber(token) ? std::atoi(token.c_str()) : -1;
            pins.push_back(new CBehPin(token, number, m_modelId, position++));
        }
        // The word that ends the line ends the pins.
        if (stop == '\n' || stop == '\r' || stop == '\0') break;
    }
    return pins;
}

// The old pins stay in m_pins until the new ones have taken over their id, active state and alias,
// which is why ReleasePins comes last. With neither a subcircuit text nor a descriptor to build
// from, the template ends up without pins.
void CBehaviorTemplate::RebuildPins() {
    std::vector<CBehPin*> fresh;
    if (m_modelGroup == 2) {
        fresh = PinsFromSubcktText();
    } else if (m_pDevInfo != nullptr) {
        for (int i = 0; i < m_pDevInfo->TerminalCount(); ++i)
            fresh.push_back(new CBehPin(m_pDevInfo->terminalNames[i], i, m_modelId, i));
    }
    for (CBehPin* pin : fresh) {
        const CBehPin* old = nullptr;
        // An exact, case-sensitive match of the names comes first.
        for (const CBehPin* p : m_pins) {
            if (p != nullptr && p->GetName() == pin->GetName()) {
                old = p;
                break;
            }
        }
        // Only when no name matched does the old pin's number count: a new pin named "3" then
        // takes over from the old pin whose number is 3, whatever that one is called.
        for (const CBehPin* p : m_pins) {
            if (old == nullptr && p != nullptr && std::to_string(p->m_number) == pin->GetName())
                old = p;
        }
        if (old != nullptr) {
            pin->m_id = old->m_id;
            pin->m_active = old->m_active;
            pin->m_alias = old->m_alias;
        } else {
            pin->m_active = 1;
        }
    }
    ReleasePins();
    for (CBehPin* pin : fresh) AdoptPin(pin);
}

// ---- primitive templates ---------------------------------------------------------------------

CPrimitiveBehaviorTemplate::CPrimitiveBehaviorTemplate(const CPrimitiveBehaviorTemplate& other)
    : CBehaviorTemplate(other) {
    // The document matters to the copy because ParamsText passes it along when it formats the
    // values.
    SetDocument(other.GetDocument());
    if (other.m_pProcessModel)
        m_pProcessModel = std::make_unique<CPrimitiveModelTemplate>(*other.m_pProcessModel);
}

// Answers from the descriptor and not from the pin list, so the names follow the terminal order
// even before ReorderPins has run.
std::string CPrimitiveBehaviorTemplate::GetPinName(int i) const {
    if (m_pDevInfo == nullptr || i < 0 || i >= m_pDevInfo->TerminalCount()) return {};
    return m_pDevInfo->terminalNames[i];
}

// Brings the pins into terminal order by swapping, so no pin is dropped. With terminals a, b, c
// and pins b, c, a, the first step gives a, c, b and the second a, b, c. A terminal with no pin of
// its name leaves its place as it is, and names are compared without regard to case.
void CPrimitiveBehaviorTemplate::ReorderPins() {
    if (m_pDevInfo == nullptr) return;
    for (int j = 0; j < m_pDevInfo->TerminalCount() && j < GetPinCount(); ++j) {
        const std::string terminal = m_pDevInfo->terminalNames[j];
        if (m_pins[j] != nullptr && EqualsNoCase(m_pins[j]->GetName(), terminal)) continue;
        for (size_t k = 0; k < m_pins.size(); ++k) {
            if (m_pins[k] != nullptr && EqualsNoCase(m_pins[k]->GetName(), terminal)) {
                std::swap(m_pins[j], m_pins[k]);
                break;
            }
        }
    }
}

void CPrimitiveBehaviorTemplate::FillPinNames() {
    m_pinNames.clear();
    if (m_pDevInfo == nullptr) return;
    for (int i = 0; i < m_pDevInfo->TerminalCount(); ++i)
        m_pinNames.emplace_back(m_pDevInfo->terminalNames[i]);
}

// Builds one value for each counted instance row, numbered by that row. If row 1 of three is not
// counted, the list holds the numbers 0 and 2, so an index into m_params is not a row number.
void CPrimitiveBehaviorTemplate::SetDefaultParams() {
    m_params.clear();
    if (m_pDevInfo == nullptr) return;
    for (int row = 0; row < m_pDevInfo->InstanceRowCount(); ++row) {
        const ParamRow& info = m_pDevInfo->instanceRows[static_cast<size_t>(row)];
        if (!info.IsCounted()) continue;
        auto value =
            std::make_unique<CValue>(static_cast<short>(info.ValueType()), static_cast<short>(row));
        if (const UnitRow* units = m_pDevInfo->UnitsOf(row);
            units != nullptr && units->defaultText != nullptr)
            value->SetText(units->defaultText);
        // A default must not pass for a value someone gave: ParamsText writes only specified
        // values.
        value->SetSpecified(false);
        m_params.push_back(std::move(value));
    }
}

CBehavior* CPrimitiveBehaviorTemplate::CreateBehavior() const {
    if (BehaviorConstructor make = FindBehaviorClass(m_modelClass)) return make(*this);
    return new CPrimitiveBehavior(*this);
}

// Turns the name into the id of the model's row and leaves the rest to RestoreByOwner, which has
// the header looked up afresh. An unknown name returns false without a message.
bool CPrimitiveBehaviorTemplate::RestoreDB(const std::string& name, bool) {
    if (m_parts == nullptr || !m_parts->m_pSimModSet) return false;
    // The detail rows carry no name: the model's own row names them.
    CSimModSet& rs = *m_parts->m_pSimModSet;
    int32_t ownerId = -1;
    try {
        CloseWhenOpen(rs);
        if (SeekByString(rs, "Name", name)) ownerId = rs.m_id;
        CloseWhenOpen(rs);
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CPrimitiveBehaviorTemplate::RestoreDB(CString modelName");
        return false;
    }
    if (ownerId < 0) return false;
    m_modelId = ownerId;
    return RestoreByOwner(ownerId, true);
}

// Reads the primitive row first, then the header through the base class, then the values, then the
// process model. The order is fixed: the header's InitDevInfo supplies the descriptor
// SetDefaultParams needs and the flag tested below.
bool CPrimitiveBehaviorTemplate::RestoreByOwner(int32_t ownerId, bool queryAgain) {
    if (m_parts == nullptr || !m_parts->m_pPrimModSet) return false;
    CPrimModSet& rs = *m_parts->m_pPrimModSet;
    bool restored = false;
    try {
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(ownerId)));
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        // The fields are copied out and the set closed before going on, because RestoreProcess
        // opens the same recordset again.
        m_rowId = rs.m_id;
        m_modelId = ownerId;
        m_processModelId = rs.m_RezerModelID;
        const int32_t parentId = rs.m_parentID;
        rs.Close();
        restored = CBehaviorTemplate::RestoreDB(parentId, !queryAgain);
        if (!restored) return false;
        // The defaults go in first, so that RestoreParams finds a value for each counted row to
        // lay the stored ones over.
        SetDefaultParams();
        RestoreParams(m_rowId);
        // A negative id means no stored process model. A class that requires one then gets a
        // default, and any other class ends without one.
        if (m_processModelId >= 0) {
            RestoreProcess();
        } else if (m_processRequired != 0) {
            m_pProcessModel =
                CPrimitiveModelTemplate::MakeDefaultProcessTemplate(m_modelClass, m_parts);
        } else {
            m_pProcessModel.reset();
        }
        // Overrides the group the header derived from the model class; with group 0 the archive
        // form also includes its last text.
        m_modelGroup = 0;
    } catch (const DatabaseError&) {
        ShowMessage("exception in CPrimitiveBehaviorTemplate::RestoreDB(long ownerID");
        restored = false;
    }
    CloseWhenOpen(rs);
    return restored;
}

// Throws the error on after its message, so that RestoreByOwner reports failure instead of passing
// off the defaults as the stored values.
void CPrimitiveBehaviorTemplate::RestoreParams(int32_t rowId) {
    try {
        RestoreParamValueRows(*m_parts->m_pParmValueSet, kParamOwnerBehavior, rowId, m_params);
    } catch (const DatabaseError&) {
        CloseWhenOpen(*m_parts->m_pParmValueSet);
        ShowMessage("exception in CPrimitiveBehaviorTemplate::RestoreParams");
        throw;
    }
}

// Needs m_modelId to be set, as it reads the process model's id from the row again; with no such
// row, the id already held is used. After a failed read the template has no process model, because
// the old one is dropped first and the new one moved in only when complete.
void CPrimitiveBehaviorTemplate::RestoreProcess() {
    CPrimModSet& rs = *m_parts->m_pPrimModSet;
    try {
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(m_modelId)));
        if (!rs.IsEOF()) m_processModelId = rs.m_RezerModelID;
        rs.Close();
        m_pProcessModel.reset();
        auto process = std::make_unique<CPrimitiveModelTemplate>(m_parts);
        // A plain false is turned into an exception so that it takes the same way out as a
        // database error: close, message, and on to the caller.
        if (!process->RestoreDBFromID(m_processModelId, false))
            throw DatabaseError("the process model could not be read");
        m_pProcessModel = std::move(process);
        m_processRestored = 1;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Error in CPrimitiveBehaviorTemplate::RestoreProcess");
        throw;
    }
}

// Does not go through the base version, because the values from the file have to be merged with
// the descriptor's defaults and a required process model may have to be made.
bool CPrimitiveBehaviorTemplate::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = Archive::ReadFile(path);
        Archive ar(bytes);
        ar.ReadWhole([&] { Serialize(ar); });
    } catch (const ArchiveError&) {
        return false;
    }
    m_sourcePath = path;
    InitDevInfo();
    std::vector<std::unique_ptr<CValue>> read;
    // The file's values are moved aside first, since SetDefaultParams clears the list.
    read.swap(m_params);
    SetDefaultParams();
    for (auto& value : read) {
        if (!value) continue;
        const int number = value->GetParamNumber();
        bool merged = false;
        for (auto& own : m_params) {
            // Values meet by parameter number, not by place. With defaults 0 and 2 and file values
            // 2 and 7, the result is 0, 2 and 7: value 2 takes the file's text and its specified
            // mark, and 7 is added at the end.
            if (own && own->GetParamNumber() == number) {
                own->SetSpecified(value->IsSpecified());
                own->SetText(value->GetText());
                merged = true;
            }
        }
        if (!merged) m_params.push_back(std::make_unique<CValue>(*value));
    }
    m_pProcessModel.reset();
    // A name alone is not enough: without a parts database, a class that requires a process model
    // gets the default one even if the file names another.
    if (!m_processName.empty() && m_parts != nullptr) {
        m_pProcessModel = m_parts->RestoreProcessModel(m_processName, m_secondName);
    } else if (m_processRequired != 0) {
        m_pProcessModel =
            CPrimitiveModelTemplate::MakeDefaultProcessTemplate(m_modelClass, m_parts);
    }
    return true;
}

std::string CPrimitiveBehaviorTemplate::ParamsText() const {
    std::string text;
    for (size_t i = 0; i < m_params.size(); ++i) {
        const CValue* value = m_params[i].get();
        if (value == nullptr || !value->IsSpecified()) continue;
        std::string name;
        if (m_pDevInfo != nullptr) {
            // The index counts only the counted rows, so the descriptor has to map it back to a
            // row before the keyword can be read. Skipped values still advance the index, which
            // keeps this mapping right.
            const int row = m_pDevInfo->SettableRowIndex(static_cast<int>(i));
            if (row >= 0) name = m_pDevInfo->instanceRows[static_cast<size_t>(row)].keyword;
        }
        std::string written;
        text += value->FormatModelParameter(name, written, false, GetDocument(), "");
    }
    return text;
}

std::string CPrimitiveBehaviorTemplate::GetModelLineText(int form) const {
    std::string text = GetModelNameText(form);
    if (m_pProcessModel) text += " " + m_pProcessModel->GetModelName();
    return text + ParamsText();
}

void CPrimitiveBehaviorTemplate::WriteModelLine(std::string& out) const {
    // Uses the stored name directly, so the "***_" form of GetModelNameText does not appear here.
    out += m_modelName + " ";
    if (m_pProcessModel) out += m_pProcessModel->GetModelName() + " ";
    out += ParamsText();
}

// Writes only the name and the class to the new row; the id of that row is not read back, so
// m_modelId stays as it was.
bool CPrimitiveBehaviorTemplate::AppendModelRow() {
    if (m_parts == nullptr || !m_parts->m_pSimModSet) return false;
    CSimModSet& rs = *m_parts->m_pSimModSet;
    try {
        CloseWhenOpen(rs);
        // The filter asks for rows without an id, as the set is opened only to add a row and not
        // to read any.
        rs.SetFilter(Filter::IsNull("id"));
        rs.Open();
        rs.AddNew();
        rs.m_Name = m_modelName;
        rs.m_InternalType = static_cast<int16_t>(m_modelClass);
        rs.Update();
        rs.Close();
        return true;
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
        return false;
    }
}

// ---- macro templates -------------------------------------------------------------------------

CMacroBehaviorTemplate::CMacroBehaviorTemplate(PartsDatabase* parts) : CBehaviorTemplate(parts) {
    // Called from the constructor, this runs the Init of this class even when a derived class
    // overrides it.
    Init();
}

void CMacroBehaviorTemplate::Init() {
    m_modelGroup = 17;
    m_modelClass = 35;
    m_enabledWord = 1;
    m_modelName = "SUBCKT";
}

CBehavior* CMacroBehaviorTemplate::CreateBehavior() const {
    // Asks for code 35 and not for m_modelClass, which TakeModelRow overwrites with the type
    // stored in the row.
    if (BehaviorConstructor make = FindBehaviorClass(35)) return make(*this);
    return new CMacroBehavior(*this);
}

// Finds the text by its model name, then has RestoreByOwner read the header by the parent id. The
// group is set to 2 before anything can fail, so it holds even after a return of false.
bool CMacroBehaviorTemplate::RestoreByModelName(const std::string& name, bool queryAgain) {
    m_modelGroup = 2;
    if (m_parts == nullptr || !m_parts->m_pSubTextSet) return false;
    CSubTextSet& rs = *m_parts->m_pSubTextSet;
    bool restored = false;
    try {
        OpenWhere(rs, Filter::Equals("modelName", name));
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        m_rowId = rs.m_id;
        m_modelId = rs.m_parentID;
        m_subcktText = rs.m_modelText;
        const int32_t parentId = rs.m_parentID;
        restored = RestoreByOwner(parentId, queryAgain);
    } catch (const DatabaseError&) {
        ShowMessage("exception in CMacroBehaviorTemplate::RestoreDB(long ownerID");
        restored = false;
    }
    CloseWhenOpen(rs);
    return restored;
}

// Tests no pointers and catches no errors of its own, so the caller needs a parts database with
// its text set and must be ready for a DatabaseError.
bool CMacroBehaviorTemplate::RestoreByOwner(int32_t ownerId, bool) {
    CSubTextSet& rs = *m_parts->m_pSubTextSet;
    OpenWhere(rs, Filter::Equals("parentID", FieldValue(ownerId)));
    // An owner without a text row counts as success and leaves the template's fields alone.
    if (rs.IsEOF()) {
        rs.Close();
        return true;
    }
    m_rowId = rs.m_id;
    m_modelId = rs.m_parentID;
    // The text has to be in place before the header is restored, because RestoreDB may call
    // RebuildPins, which reads the pins out of it.
    m_subcktText = rs.m_modelText;
    const int32_t parentId = rs.m_parentID;
    rs.Close();
    // The header's failure is its own message; the text read stands.
    const bool header = CBehaviorTemplate::RestoreDB(parentId, false);
    // Set again because RestoreDB has just replaced the group with the one derived from the model
    // class.
    m_modelGroup = 2;
    return header;
}

// Adds to the list without clearing it, so entries from an earlier call or from a file remain. A
// database error ends the work with a message, and the entries added up to then stay.
void CMacroBehaviorTemplate::RestoreDependencies(const std::string& subcktName) {
    if (m_parts == nullptr || !m_parts->m_pDependencySet) return;
    CDependencySet& rs = *m_parts->m_pDependencySet;
    try {
        int32_t id = -1;
        bool isSubckt = false;
        m_parts->LookupSubcktName(subcktName, id, isSubckt);
        CloseWhenOpen(rs);
        rs.SetFilter(Filter::Equals("parent", FieldValue(id)));
        rs.Open();
        // The child ids are gathered and the set closed before the names are looked up, so no
        // lookup runs while this recordset is still being walked.
        std::vector<int32_t> children;
        for (; !rs.IsEOF(); rs.MoveNext()) children.push_back(rs.m_child);
        rs.Close();
        for (int32_t child : children) {
            std::string name;
            bool childIsSubckt = false;
            m_parts->LookupSubcktById(child, name, childIsSubckt);
            m_dependencies.push_back(
                std::make_unique<CDependency>(subcktName, name, childIsSubckt ? 1 : 0));
        }
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Error in CMacroBehaviorTemplate::RestoreDependencies");
    }
}

// Reads the names from the text and not from m_pins. As a side effect, a text with a ".subckt"
// line also sets the second name.
void CMacroBehaviorTemplate::FillPinNames() {
    m_pinNames.clear();
    for (CBehPin* pin : PinsFromSubcktText()) {
        m_pinNames.push_back(pin->GetName());
        // These pins are only needed for their names and enter no list; taking a reference and
        // giving it back lets each one go.
        pin->AddRef();
        pin->Release();
    }
}

// For a subcircuit the whole text stands in for the model line, with neither a name nor values
// added.
void CMacroBehaviorTemplate::WriteModelLine(std::string& out) const { out += m_subcktText + " "; }

/*
 * Holds a process model type as an ordered list of parameter definitions, filled from a built-in
 * table, an archive or another type. A definition's index in that list is its identity: default
 * values carry it as their number, and comparison goes index by index. Slots may be empty, so each
 * walk over the list checks for null. Callers that count only settable definitions translate
 * between the two numberings with GetSettableDefnIndex and SettablePositionOf.
 */
#include "behaviors/PrimitiveModelType.h"

#include <initializer_list>

#include "behaviors/PrimitiveModelTypeTables.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CPrimitiveModelType, CElementInList, 0x80000000u)

namespace {

// Files from this version on carry the level.
constexpr uint16_t kVersionLevel = 57;

// What the tables do not say about a built-in type. Types may share their identifiers and differ
// only in level, as the "nmos"/"pmos" rows do; -1 marks a type without levels. The tableName is
// looked up in ModelParamTables, ignoring case.
struct BuiltInType {
    const char* tableName;
    const char* letter;
    std::initializer_list<const char*> identifiers;
    int16_t level;
};

// The built-in types whose table the data file holds; "TRA" and "BSIM3" have
// none and stay empty.
const BuiltInType kBuiltIns[] = {
    {"R", "R", {"r"}, -1},
    {"C", "C", {"C"}, -1},
    {"L", "L", {"l"}, -1},
    {"D", "D", {"D"}, -1},
    {"BJT", "Q", {"npn", "pnp"}, -1},
    {"J", "J", {"njf", "pjf"}, -1},
    {"MOS1", "M", {"nmos", "pmos"}, 1},
    {"MOS2", "M", {"nmos", "pmos"}, 2},
    {"MOS3", "M", {"nmos", "pmos"}, 3},
    {"BSIM1", "M", {"nmos", "pmos"}, 4},
    {"BSIM2", "M", {"nmos", "pmos"}, 5},
    {"MOS6", "M", {"nmos", "pmos"}, 6},
    {"MES", "Z", {"nmf", "pmf"}, -1},
    {"CSW", "W", {"CSW"}, -1},
    {"SW", "S", {"SW"}, -1},
    {"LTRA", "O", {"LTRA"}, -1},
    {"URC", "U", {"URC"}, -1},
};

}  // namespace

CPrimitiveModelType::CPrimitiveModelType(const CPrimitiveModelType& other)
    : CElementInList(other),
      m_dbId(other.m_dbId),
      m_name(other.m_name),
      m_level(other.m_level),
      m_identifiers(other.m_identifiers),
      m_description(other.m_description),
      m_parentModelName(other.m_parentModelName),
      m_modelClassCode(other.m_modelClassCode) {
    m_defns.reserve(other.m_defns.size());
    // An empty slot is copied as an empty slot, so an index means the same definition in both
    // objects.
    for (const auto& defn : other.m_defns)
        m_defns.push_back(defn ? std::make_unique<CParmDefn>(*defn) : nullptr);
}

// Only a name found both in kBuiltIns and in the loaded tables fills the type. Otherwise the level
// becomes -1 and the other members keep what they had, which for a new type means an empty name
// and no definitions.
void CPrimitiveModelType::InitBuiltIn(const ModelParamTables& tables, std::string_view tableName) {
    m_level = -1;
    for (const BuiltInType& builtIn : kBuiltIns) {
        if (!EqualsNoCase(builtIn.tableName, tableName)) continue;
        const ModelParamTable* table = tables.Find(builtIn.tableName);
        if (table == nullptr) return;
        InitFromTable(*table, builtIn.letter);
        m_identifiers.assign(builtIn.identifiers.begin(), builtIn.identifiers.end());
        m_level = builtIn.level;
        return;
    }
}

void CPrimitiveModelType::InitFromTable(const ModelParamTable& table, const std::string& letter) {
    m_name = table.name;
    m_description = table.description;
    m_parentModelName = letter;
    m_defns.clear();
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ModelParamRow& row = table.rows[i];
        auto defn = std::make_unique<CParmDefn>();
        defn->m_description = row.description;
        defn->m_name = row.name;
        defn->m_flags = row.flags;
        defn->m_units = row.units;
        defn->m_defaultValue = row.defaultValue;
        // The position of the row in its table becomes the index of the definition, so reordering
        // the rows of a table renumbers its parameters.
        defn->m_arrayIndex = static_cast<int16_t>(i);
        defn->m_isInput = static_cast<int16_t>(row.flags & CParmDefn::kSettable);
        defn->m_isOutput = static_cast<int16_t>(row.flags & CParmDefn::kCanBeAsked);
        // Takes the id as it is at this moment, -1 for a type that has not been stored or
        // restored.
        defn->m_modelId = m_dbId;
        defn->m_modelType = "Process";
        defn->m_paramId = row.paramId;
        m_defns.push_back(std::move(defn));
    }
}

// Decides whether a registered type can stand in for one that arrives. Names are compared ignoring
// case, but identifiers must match in case and order: {"npn", "pnp"} differs from {"pnp", "npn"}.
bool CPrimitiveModelType::DiffersFrom(const CPrimitiveModelType& other) const {
    if (!EqualsNoCase(m_name, other.m_name) ||
        !EqualsNoCase(m_parentModelName, other.m_parentModelName) ||
        m_identifiers != other.m_identifiers || m_defns.size() != other.m_defns.size())
        return true;
    // The sizes are known to be equal here, so one index serves both lists. Two empty slots match;
    // an empty one against a filled one is a difference.
    for (size_t i = 0; i < other.m_defns.size(); ++i) {
        const CParmDefn* mine = m_defns[i].get();
        const CParmDefn* theirs = other.m_defns[i].get();
        if (theirs == nullptr && mine == nullptr) continue;
        if (theirs == nullptr || mine == nullptr || theirs->DiffersFrom(*mine)) return true;
    }
    return false;
}

// Both halves must handle the same fields in the same order, each list preceded by its count,
// since the archive is read back purely by position.
void CPrimitiveModelType::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_modelClassCode << m_description << m_dbId << m_name << m_parentModelName;
        ar.WriteDWord(static_cast<uint32_t>(m_defns.size()));
        // Empty slots are written too and read back as null, which keeps the later definitions at
        // their indexes.
        for (const auto& defn : m_defns) ar.WriteObject(defn.get());
        ar.WriteDWord(static_cast<uint32_t>(m_identifiers.size()));
        for (const std::string& word : m_identifiers) ar << word;
        if (FileVersionWritten >= kVersionLevel) ar << m_level;
        return;
    }
    ar >> m_modelClassCode >> m_description >> m_dbId >> m_name >> m_parentModelName;
    m_defns.clear();
    const uint32_t defnCount = ar.ReadDWord();
    for (uint32_t i = 0; i < defnCount; ++i)
        m_defns.emplace_back(ReadExclusiveObject<CParmDefn>(ar));
    m_identifiers.clear();
    const uint32_t wordCount = ar.ReadDWord();
    for (uint32_t i = 0; i < wordCount; ++i) m_identifiers.push_back(ar.ReadString());
    // Files before kVersionLevel hold no level, and the object may carry one from earlier use, so
    // it is reset before the conditional read.
    m_level = -1;
    if (FileVersionRead >= kVersionLevel) ar >> m_level;
}

const CParmDefn* CPrimitiveModelType::GetDefn(int index) const {
    if (index < 0 || index >= GetDefnCount()) return nullptr;
    return m_defns[static_cast<size_t>(index)].get();
}

CParmDefn* CPrimitiveModelType::GetDefn(int index) {
    if (index < 0 || index >= GetDefnCount()) return nullptr;
    return m_defns[static_cast<size_t>(index)].get();
}

int CPrimitiveModelType::GetSettableCount() const {
    int count = 0;
    for (const auto& defn : m_defns)
        if (defn && defn->IsSettable()) ++count;
    return count;
}

int CPrimitiveModelType::GetSettableDefnIndex(int n) const {
    if (n < 0) return -1;
    for (int i = 0; i < GetDefnCount(); ++i) {
        const CParmDefn* defn = m_defns[static_cast<size_t>(i)].get();
        // n drops only at settable definitions, because the test before it stops the evaluation at
        // others. With settable ones at 1, 3 and 4, n = 1 passes 1 and returns 3.
        if (defn && defn->IsSettable() && n-- == 0) return i;
    }
    return -1;
}

// The reverse of GetSettableDefnIndex: with settable definitions at 1, 3 and 4, index 3 gives
// position 1. An empty slot, an index out of range or a definition that is not settable gives -1.
int CPrimitiveModelType::SettablePositionOf(int index) const {
    const CParmDefn* target = GetDefn(index);
    if (target == nullptr || !target->IsSettable()) return -1;
    int position = 0;
    for (int i = 0; i < index; ++i) {
        const CParmDefn* defn = m_defns[static_cast<size_t>(i)].get();
        if (defn && defn->IsSettable()) ++position;
    }
    return position;
}

int CPrimitiveModelType::FindDefnIndex(std::string_view name) const {
    for (int i = 0; i < GetDefnCount(); ++i) {
        const CParmDefn* defn = m_defns[static_cast<size_t>(i)].get();
        if (defn && EqualsNoCase(defn->m_name, name)) return i;
    }
    return -1;
}

void CPrimitiveModelType::AddDefn(std::unique_ptr<CParmDefn> defn) {
    m_defns.push_back(std::move(defn));
}

// Index 3 on an empty list makes four slots, the first three empty. A definition already in the
// slot is deleted, and a negative index deletes the one passed in.
void CPrimitiveModelType::SetDefnAt(int index, std::unique_ptr<CParmDefn> defn) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= m_defns.size())
        m_defns.resize(static_cast<size_t>(index) + 1);
    m_defns[static_cast<size_t>(index)] = std::move(defn);
}

bool CPrimitiveModelType::HasIdentifier(std::string_view word) const {
    for (const std::string& identifier : m_identifiers)
        if (EqualsNoCase(identifier, word)) return true;
    return false;
}

// The result has no gaps, so a value's place in it is not its definition index. With settable
// definitions at 1 and 3, the values stand at 0 and 1 but are numbered 1 and 3.
std::vector<std::unique_ptr<CValue>> CPrimitiveModelType::MakeDefaultValues() const {
    std::vector<std::unique_ptr<CValue>> values;
    for (int i = 0; i < GetDefnCount(); ++i) {
        const CParmDefn* defn = GetDefn(i);
        if (defn == nullptr || !defn->IsSettable()) continue;
        const auto type = static_cast<short>(defn->GetValueType());
        auto value = defn->m_defaultValue.empty()
                         ? std::make_unique<CValue>(type, static_cast<short>(i))
                         : std::make_unique<CValue>(defn->m_defaultValue.c_str(), type,
                                                    static_cast<short>(i));
        // Applies to values with a default text as well: a default does not count as specified.
        value->SetSpecified(false);
        values.push_back(std::move(value));
    }
    return values;
}

// Parameterized-subcircuit model types: copy, comparison, the circuit-file
// record, the parts-database rows and the application's registry. Names
// reach the database as bound values, so a name with an apostrophe stores
// and restores unchanged.
#include "behaviors/ParamSubModelType.h"

#include "behaviors/ParmDefnRows.h"
#include "behaviors/PrimitiveModelType.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CParamSubModelType, CElementInList, 0x80000000u)

namespace {

constexpr const char* kParamSubOwner = "ParamSub";
constexpr const char* kStoreFailure =
    "Failed to store model type in CParamSubModelType::StoreDB.  Database may be read-only.";

const StoreModeTexts kTypeTexts{
    "Record not found to edit.",
    "Parameterized Subcircuit Model Definition with new name already exists.  Can't continue "
    "with save.",
    "Parameterized Subcircuit Model Definition name has changed.  Continue with save?\n",
    "Parameterized Subcircuit Model Definition %s with requested new name already exists.  "
    "Can't continue with save",
    nullptr,
    true,
};

}  // namespace

// Each definition is copied into its own object, so editing a parameter of the copy leaves the
// source alone. Null entries are pushed too, because a definition's index in the list is its slot
// in the database rows.
CParamSubModelType::CParamSubModelType(const CParamSubModelType& other)
    : CElementInList(other),
      m_dbId(other.m_dbId),
      m_modelText(other.m_modelText),
      m_name(other.m_name),
      m_description(other.m_description),
      m_kindCode(other.m_kindCode) {
    // The count records who holds the source, and nobody holds the copy yet, so it starts at zero
    // whatever the base copy took over.
    SetRefCount(0);
    for (const auto& defn : other.m_defns)
        m_defns.push_back(defn ? std::make_unique<CParmDefn>(*defn) : nullptr);
}

bool CParamSubModelType::DiffersFrom(const CParamSubModelType& other) const {
    if (!EqualsNoCase(m_name, other.m_name) || !EqualsNoCase(m_modelText, other.m_modelText))
        return true;
    // The loop runs over the other type's list, so the answer depends on the direction of the
    // call. If this type has three definitions and the other has only the first two, both equal,
    // the result is false; with the roles swapped the third has no partner and the result is true.
    // Definitions are paired by index, not by name.
    for (size_t i = 0; i < other.m_defns.size(); ++i) {
        const CParmDefn* theirs = other.m_defns[i].get();
        if (theirs == nullptr) continue;
        const CParmDefn* mine = i < m_defns.size() ? m_defns[i].get() : nullptr;
        if (mine == nullptr || mine->DiffersFrom(*theirs)) return true;
    }
    return false;
}

CParmDefn* CParamSubModelType::FindParmDefn(const std::string& name) const {
    for (const auto& defn : m_defns)
        if (defn && EqualsNoCase(defn->m_name, name)) return defn.get();
    return nullptr;
}

CParmDefn* CParamSubModelType::GetDefn(int index) const {
    // Null means either an index outside the list or an empty slot inside it, so callers that loop
    // up to GetDefnCount must still test each answer.
    if (index < 0 || index >= GetDefnCount()) return nullptr;
    return m_defns[static_cast<size_t>(index)].get();
}

void CParamSubModelType::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_kindCode << m_description << m_dbId << m_name << m_modelText;
        ar.WriteDWord(static_cast<uint32_t>(m_defns.size()));
        for (const auto& defn : m_defns)
            if (defn) ar.WriteObject(defn.get());
        return;
    }
    // The fields must be read in exactly the order the storing branch writes them, as the stream
    // carries no names to match them by. The old definitions are dropped first, so loading
    // replaces the list instead of extending it.
    ar >> m_kindCode >> m_description >> m_dbId >> m_name >> m_modelText;
    m_defns.clear();
    const uint32_t count = ar.ReadDWord();
    for (uint32_t i = 0; i < count; ++i) m_defns.emplace_back(ReadExclusiveObject<CParmDefn>(ar));
}

// ---- the parts database ------------------------------------------------------------

bool CParamSubModelType::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    // The transaction body changes the id and the name before the parameter rows are written, so
    // both are kept here to undo those changes if a later step fails.
    const int32_t keptId = m_dbId;
    const std::string keptName = m_name;
    const bool stored = StoreInTransaction(*db, kStoreFailure, [&] {
        CParamSubDefnSet& rs = *parts.m_pParamSubDefnSet;
        CloseWhenOpen(rs);
        // Decided before the id is overwritten below. Every mode but edit counts as new, even one
        // that ends up overwriting an existing row, and so does an edit of a type that has no id
        // yet.
        const bool newRow = mode != kStoreModeEdit || m_dbId == -1;
        if (!ChooseStoreRow(rs, mode, m_dbId, m_name, "id", "name", kTypeTexts)) return false;
        rs.m_name = m_name;
        rs.m_description = m_description;
        rs.m_modelText = m_modelText;
        rs.Update();
        // The id has to be taken while the recordset is still open on the row just written.
        // StoreParamsToDB then files the parameter rows under it.
        m_dbId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
        rs.Close();
        // A new definition is known by its name in upper case from now on.
        if (newRow) m_name = ToUpper(m_name);
        StoreParamsToDB(parts);
        return true;
    });
    // After a failure the object must again match what the database holds, and the recordsets that
    // the body may have left open are closed so that a later store can open them.
    if (!stored) {
        m_dbId = keptId;
        m_name = keptName;
        parts.CloseRecordsets();
    }
    return stored;
}

// Replaces the whole set of rows: the owner's old ones are deleted, then one is added for each
// definition present. StoreDB calls this inside its transaction, after m_dbId has its final value.
void CParamSubModelType::StoreParamsToDB(PartsDatabase& parts) {
    CParmDefnSet& rs = *parts.m_pParmDefnSet;
    try {
        OpenParmDefnRows(rs, m_dbId, kParamSubOwner);
        for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
        for (size_t i = 0; i < m_defns.size(); ++i) {
            const CParmDefn* defn = m_defns[i].get();
            if (defn == nullptr) continue;
            // The index in the list is stored, not a running count, so gaps survive. Definitions
            // at 0 and 2 with a null between them are written as 0 and 2, and RestoreParams
            // rebuilds the empty slot 1.
            AddParmDefnRow(rs, *defn, m_dbId, kParamSubOwner, i);
            rs.Update();
        }
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Can't save parameter definitions.");
        // Passed on after the message so that the transaction in StoreDB does not carry on as if
        // the rows had been written.
        throw;
    }
}

// Rebuilds the list from the stored slot numbers instead of the order of the rows. Rows for slots
// 0 and 3 give a list of four with nulls at 1 and 2. A database failure is reported but not
// thrown, and the definitions read up to then stay in the list.
void CParamSubModelType::RestoreParams(PartsDatabase& parts) {
    CParmDefnSet& rs = *parts.m_pParmDefnSet;
    m_defns.clear();
    try {
        OpenParmDefnRows(rs, m_dbId, kParamSubOwner);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int slot = rs.m_arrayIndex;
            // The slot decides how far the list is resized, so a negative or very large number in
            // a row is skipped before it can be used as an index.
            if (slot < 0 || slot > 10000) continue;
            if (static_cast<size_t>(slot) >= m_defns.size())
                m_defns.resize(static_cast<size_t>(slot) + 1);
            // When two rows claim the same slot, the first one read keeps it.
            if (m_defns[static_cast<size_t>(slot)]) continue;
            m_defns[static_cast<size_t>(slot)] = ParmDefnFromRow(rs, m_dbId, slot);
        }
        rs.Close();
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
    }
}

bool CParamSubModelType::RestoreFromRow(PartsDatabase& parts, int32_t id, bool onRow) {
    (void)onRow;
    CParamSubDefnSet& rs = *parts.m_pParamSubDefnSet;
    try {
        CloseWhenOpen(rs);
        rs.SetFilter(Filter::Equals("id", FieldValue(id)));
        rs.Open();
        // No member has been assigned at this point, so a missing row leaves the type unchanged.
        if (rs.IsEOF()) {
            rs.Close();
            ShowMessage("Process Model Type Not Found");
            return false;
        }
        m_dbId = rs.m_id;
        m_name = rs.m_name;
        m_description = rs.m_description;
        m_modelText = rs.m_modelText;
        rs.Close();
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
        return false;
    }
    // Needs the m_dbId just read, and runs after the try block because it opens a recordset and
    // handles failures of its own.
    RestoreParams(parts);
    return true;
}

int CParamSubModelType::RestoreByName(PartsDatabase& parts, const std::string& name) {
    const int32_t id = parts.FindParamSubDefnID(name);
    if (id < 0) return 0;
    return RestoreFromRow(parts, id, false) ? 1 : 0;
}

// ---- the registry ------------------------------------------------------------------

CParamSubTypeRegistry::~CParamSubTypeRegistry() { Clear(); }

// Built on first use and destroyed at program exit, when the destructor gives up the references
// still held.
CParamSubTypeRegistry& CParamSubTypeRegistry::App() {
    static CParamSubTypeRegistry registry;
    return registry;
}

void CParamSubTypeRegistry::Clear() {
    // Only the list owns references; the map holds plain pointers to the same types. Both are
    // emptied together so that no name leads to a released type.
    for (CParamSubModelType* type : m_types) type->Release();
    m_types.clear();
    m_byName.clear();
}

CParamSubModelType* CParamSubTypeRegistry::Find(const std::string& name) const {
    auto it = m_byName.find(ToUpper(name));
    return it != m_byName.end() ? it->second : nullptr;
}

CParamSubModelType* CParamSubTypeRegistry::Reconcile(CParamSubModelType* arrived) {
    if (arrived == nullptr) return nullptr;
    // A type that is already registered is recognized by its address, so passing it in again
    // neither renames it nor adds a second reference.
    for (CParamSubModelType* type : m_types)
        if (type == arrived) return arrived;
    std::string name = arrived->m_name;
    while (CParamSubModelType* held = Find(name)) {
        CParamSubModelType probe(*arrived);
        // The copy takes the candidate name so that only the contents decide. If "ABC" is held
        // with a different text, the name becomes "ABC_"; a type held as "ABC_" with equal
        // contents is then returned, although the newcomer is still called "ABC". Each pass
        // lengthens the name and the registry is finite, so the loop ends.
        probe.m_name = name;
        if (!held->DiffersFrom(probe)) {
            // A count of zero means nobody owns the newcomer, and taking and dropping one
            // reference disposes of it. With a positive count another holder still needs it, so it
            // is left alone.
            if (arrived->GetRefCount() <= 0) {
                arrived->AddRef();
                arrived->Release();
            }
            return held;
        }
        name += "_";
    }
    arrived->m_name = name;
    // This is the registry's own reference, given back in Clear.
    arrived->AddRef();
    m_types.push_back(arrived);
    m_byName[ToUpper(name)] = arrived;
    return arrived;
}

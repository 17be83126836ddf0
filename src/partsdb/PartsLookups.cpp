// Turning names into ids and back, and positioning recordsets on one row.
// Every name and id reaches the database as a bound value, so a name holding
// an apostrophe finds its own row and nothing else.

#include <new>

#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsDbText.h"
#include "partsdb/SeekRoutines.h"
#include "platform/Ui.h"

namespace {

// Stands in for a name that wasn't found; ManufacturerIDtoName hands it out as well, so callers
// must not take it for a real entry.
constexpr const char* kNoCategoryName = "xxxxx";
constexpr int kCategoryAttempts = 3;

}  // namespace

bool PartsDatabase::ReadFirstRow(Recordset& rs, const Filter& filter,
                                 const std::function<void()>& read) {
    // Without a database every lookup is simply not found: start-up has
    // already told the user.
    if (!IsDatabaseOpen()) return false;
    // The callback copies fields out while the set still stands on the row, since the set is
    // closed again before the return. A result of false covers three cases: no database, no
    // matching row, or an error that has been reported.
    bool found = false;
    try {
        CloseWhenOpen(rs);
        rs.SetFilter(filter);
        rs.Open();
        if (!rs.IsEOF()) {
            read();
            found = true;
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
    }
    CloseWhenOpen(rs);
    return found;
}

// ---- by seek ---------------------------------------------------------------------------

void PartsDatabase::SymbolIDtoName(int32_t id, std::string& name) {
    // Cleared first, so an id without a row gives an empty name.
    name.clear();
    CSymbSet& rs = *m_pSymbSet;
    if (SeekByID(rs, id)) name = TrimRight(rs.m_symbolName);
    CloseWhenOpen(rs);
}

void PartsDatabase::SimModelIDtoName(int32_t id, std::string& name) {
    name.clear();
    CSimModSet& rs = *m_pSimModSet;
    if (SeekByID(rs, id)) name = TrimRight(rs.m_Name);
    CloseWhenOpen(rs);
}

void PartsDatabase::SimModelNameToID(const std::string& name, int32_t& id) {
    // Ids in this file start as -1 and keep that value when nothing is found.
    id = -1;
    CSimModSet& rs = *m_pSimModSet;
    if (SeekByString(rs, "Name", name)) id = rs.m_id;
    CloseWhenOpen(rs);
}

int32_t PartsDatabase::SymbolNameToID(const std::string& name, int32_t& id) {
    id = -1;
    CSymbSet& rs = *m_pSymbSet;
    if (SeekByString(rs, "symbol name", name)) id = rs.m_id;
    CloseWhenOpen(rs);
    return id;
}

void PartsDatabase::CategoryIDtoName(int32_t id, std::string& name) {
    // The placeholder goes in before the sign check, so the -1 of a failed lookup gives "xxxxx"
    // without touching the database.
    name = kNoCategoryName;
    if (id < 0) return;
    CCategoryName& rs = *m_pCategoryNameSet;
    for (int attempt = 1; attempt <= kCategoryAttempts; ++attempt) {
        try {
            // The throwing form of the seek is needed for the retry: a DatabaseError starts the
            // next attempt, while a seek that merely finds nothing ends the loop at once. Attempts
            // 1 and 2 fail silently and only the third shows the message.
            if (SeekByIDOrThrow(rs, id)) name = TrimRight(rs.m_name);
            break;
        } catch (const DatabaseError&) {
            if (attempt == kCategoryAttempts) ShowMessage("Error: Can't open category table");
        }
    }
    CloseWhenOpen(rs);
}

void PartsDatabase::ManufacturerIDtoName(int32_t id, std::string& name) {
    CManufacturerSet& rs = *m_pManufacturerSet;
    try {
        name = SeekByID(rs, id) ? TrimRight(rs.m_Manufacturer) : kNoCategoryName;
        CloseWhenOpen(rs);
    } catch (const std::exception&) {
        ShowMessage("Error in ManufacturerIDtoName");
    }
}

// ---- by filter -------------------------------------------------------------------------

int32_t PartsDatabase::CategoryNameToID(const std::string& name, int32_t& id) {
    id = -1;
    if (!IsDatabaseOpen()) return id;
    CCategoryName& rs = *m_pCategoryNameSet;
    CloseWhenOpen(rs);
    // The filter is set once and holds for all attempts; each one only opens the set again.
    rs.SetFilter(Filter::Equals("name", name));
    for (int attempt = 1; attempt <= kCategoryAttempts; ++attempt) {
        try {
            rs.Open();
            if (!rs.IsEOF()) id = rs.m_id;
            break;
        } catch (const DatabaseError&) {
            if (attempt == kCategoryAttempts) ShowMessage("Error: Can't open category table");
        }
    }
    CloseWhenOpen(rs);
    return id;
}

int32_t PartsDatabase::FindOrAdd(Recordset& rs, const char* column, const std::string& name) {
    int32_t id = -1;
    const Filter filter = Filter::Equals(column, name);
    if (ReadFirstRow(rs, filter, [&] { id = static_cast<int32_t>(rs.GetLong("id")); })) return id;
    // ReadFirstRow also returns false when no database is open, and then there is nothing to add
    // to.
    if (!IsDatabaseOpen()) return id;
    try {
        rs.SetFilter(filter);
        rs.Open();
        rs.AddNew();
        rs.SetFieldValue(column, FieldValue(name));
        rs.Update();
        // Only the one column was given a value, so the id comes from the database. Running the
        // same filter again finds the new row, and its id can be read.
        rs.Requery();
        if (!rs.IsEOF()) id = static_cast<int32_t>(rs.GetLong("id"));
    } catch (const DatabaseError& e) {
        // An AddNew that didn't get through Update must be dropped, or the shared recordset would
        // stay in edit mode for its next user.
        if (rs.IsOpen() && rs.GetEditMode() != Recordset::EditMode::None) rs.CancelUpdate();
        ReportDaoException(e);
    }
    CloseWhenOpen(rs);
    return id;
}

int32_t PartsDatabase::FindOrAddCategory(const std::string& name, int32_t& id) {
    // The id goes out twice, by reference and as the result, so callers can use either.
    return id = FindOrAdd(*m_pCategoryNameSet, "name", name);
}

int32_t PartsDatabase::ManufacturerNameToID(const std::string& name, int32_t& id) {
    id = -1;
    CManufacturerSet& rs = *m_pManufacturerSet;
    ReadFirstRow(rs, Filter::Equals("Manufacturer", name), [&] { id = rs.m_id; });
    return id;
}

int32_t PartsDatabase::FindOrAddManufacturer(const std::string& name, int32_t& id) {
    // An empty name never becomes a manufacturer row; FindOrAddCategory makes no such exception.
    if (name.empty()) return id = -1;
    return id = FindOrAdd(*m_pManufacturerSet, "Manufacturer", name);
}

int32_t PartsDatabase::LookupSubcktName(const std::string& name, int32_t& id, bool& isSubckt) {
    id = -1;
    CSubNameSet& rs = *m_pSubNameSet;
    // When no row matches, isSubckt keeps the caller's value, so it means something only if the id
    // isn't -1.
    ReadFirstRow(rs, Filter::Equals("name", name), [&] {
        id = rs.m_ID;
        isSubckt = rs.m_IsSubckt != 0;
    });
    return id;
}

std::string PartsDatabase::LookupSubcktById(int32_t id, std::string& name, bool& isSubckt) {
    name.clear();
    CSubNameSet& rs = *m_pSubNameSet;
    ReadFirstRow(rs, Filter::Equals("ID", id), [&] {
        // The name is passed on as stored, whereas the seek lookups above cut trailing blanks.
        name = rs.m_name;
        isSubckt = rs.m_IsSubckt != 0;
    });
    return name;
}

int32_t PartsDatabase::FindSimModelID(const std::string& name) {
    int32_t id = -1;
    CSimModSet& rs = *m_pSimModSet;
    // SimModelNameToID answers the same question by seek; this one goes through ReadFirstRow and
    // takes its handling of a closed database and of errors.
    ReadFirstRow(rs, Filter::Equals("Name", name), [&] { id = rs.m_id; });
    return id;
}

int32_t PartsDatabase::FindParamSubDefnID(const std::string& name) {
    int32_t id = -1;
    CParamSubDefnSet& rs = *m_pParamSubDefnSet;
    ReadFirstRow(rs, Filter::Equals("name", name), [&] { id = rs.m_id; });
    return id;
}

int32_t PartsDatabase::FindSymbolID(const std::string& name) {
    int32_t id = -1;
    CSymbSet& rs = *m_pSymbSet;
    ReadFirstRow(rs, Filter::Equals("symbol name", name), [&] { id = rs.m_id; });
    return id;
}

int32_t PartsDatabase::FindPartID(const std::string& name) {
    int32_t id = -1;
    CParts& rs = *m_pPartsSet;
    // Parts are matched on Device Name, not on Family Name or Value. If several rows share it, the
    // first one counts.
    ReadFirstRow(rs, Filter::Equals("Device Name", name), [&] { id = rs.m_id; });
    return id;
}

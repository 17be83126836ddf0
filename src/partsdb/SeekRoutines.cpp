/*
 * Positions a recordset on the row whose key equals an id or a text. The id seeks share one helper
 * that reopens the recordset as a table, picks the first index the table really has and seeks
 * there. They differ in which index they name first and in what becomes of a negative id or a
 * database error.
 */
#include "partsdb/SeekRoutines.h"

#include <string>

#include "platform/Recordset.h"
#include "platform/TableDef.h"
#include "platform/Ui.h"

namespace {

// Makes the first of the two indexes the table has current and seeks the
// id; false when it has neither.
bool SeekThroughIndex(Recordset& rs, std::string_view first, std::string_view second, int32_t id) {
    // The reopen gives up the current row and has to come first, since an index can only be made
    // current on a table-type recordset.
    ReopenAsTable(rs);
    for (std::string_view name : {first, second}) {
        if (!name.empty() && HasIndex(rs, name)) {
            rs.SetCurrentIndex(name);
            // The first index present decides: when "id" exists and the seek misses, "PrimaryKey"
            // is not tried.
            return rs.Seek("=", {FieldValue(id)});
        }
    }
    return false;
}

}  // namespace

void ReopenAsTable(Recordset& rs) {
    if (rs.IsOpen()) rs.Close();
    rs.Open(Recordset::OpenType::Table);
}

bool HasIndex(Recordset& rs, std::string_view indexName) {
    Database* db = rs.GetDatabase();
    if (db == nullptr) return false;
    for (const IndexInfo& index :
         TableDef::ListIndexes(*db, Database::BareName(rs.GetDefaultSQL()))) {
        if (index.name == indexName) return true;
    }
    return false;
}

bool SeekByIDOrThrow(Recordset& rs, int32_t id) {
    // Refused before the helper runs, so the recordset keeps its state and its row.
    if (id < 0) return false;
    return SeekThroughIndex(rs, "id", "PrimaryKey", id);
}

bool SeekByID(Recordset& rs, int32_t id) {
    if (id < 0) {
        ShowMessage("Error- ID is less than zero");
        return false;
    }
    try {
        return SeekThroughIndex(rs, "id", "PrimaryKey", id);
    } catch (const DatabaseError&) {
        // A seek only answers whether the row is there; callers report
        // their own not-found texts.
        return false;
    }
}

bool SeekByIndex(Recordset& rs, std::string_view indexName, int32_t id) {
    if (id < 0) {
        ShowMessage("Error- ID is less than zero");
        return false;
    }
    try {
        return SeekThroughIndex(rs, indexName, "PrimaryKey", id);
    } catch (const DatabaseError&) {
        return false;
    }
}

bool SeekByString(Recordset& rs, std::string_view indexName, std::string_view text) {
    try {
        ReopenAsTable(rs);
        if (!HasIndex(rs, indexName)) return false;
        rs.SetCurrentIndex(indexName);
        return rs.Seek("=", {FieldValue(text)});
    } catch (const DatabaseError&) {
        return false;
    }
}

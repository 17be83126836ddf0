/*
 * Wraps the database's calls on tables, queries, fields and indexes so that a DatabaseError or
 * exhausted memory becomes a message and a false answer instead of an exception. The local Guarded
 * runs a call as a lambda and keeps that handling in one place; the existence checks catch for
 * themselves, because each has its own answer for a failure. A new table lives in a TableDef until
 * it is appended: create the definition, give it fields and indexes, append it, close it.
 * CreateTable walks that whole path, while AddFieldToTable takes one field at a time.
 */
#include "partsdb/TableRoutines.h"

#include <new>

#include "platform/Database.h"
#include "platform/Ui.h"

namespace {

std::string Describe(const DatabaseError& e) {
    // The description can be empty; what() then keeps the message from ending at its prefix.
    return e.Description().empty() ? e.what() : e.Description();
}

// Runs one table-definition call; a refusal is shown with the routine's
// texts and answers false.
template <class F>
bool Guarded(F&& call, const char* databaseText, const char* memoryText, bool report = true) {
    try {
        call();
        return true;
    } catch (const DatabaseError& e) {
        // A caller that only probes passes report as false and still gets the false answer.
        if (report) ShowMessage(databaseText + Describe(e));
    } catch (const std::bad_alloc&) {
        if (report) ShowMessage(memoryText);
    }
    return false;
}

}  // namespace

bool IsExistentTable(Database& db, std::string_view name) {
    try {
        return db.IsExistentTable(name);
    } catch (const DatabaseError&) {
        // Only a clear "no such table" means absent; on any other failure
        // the caller must not try to make the table over an existing one.
        return true;
    }
}

bool IsExistentQuery(Database& db, std::string_view name) {
    try {
        return db.IsExistentQuery(name);
    } catch (const DatabaseError&) {
        // A failed check counts as absent, the opposite of IsExistentTable; CreateNewTableDef then
        // goes on and leaves any refusal to the create call.
        return false;
    }
}

bool CreateNewTableDef(Database& db, TableDef& td, std::string_view name) {
    // The new name may clash with a table or a query, so both are asked. A closed database is not
    // asked at all.
    if (db.IsOpen() && (IsExistentTable(db, name) || IsExistentQuery(db, name))) {
        ShowMessage("A table by that name already exists.");
        return false;
    }
    return Guarded([&] { td.Create(name); }, "Couldn't create tabledef--Exception: ",
                   "Failed to create tabledef--Memory exception thrown.");
}

bool OpenTableDef(Database& db, TableDef& td, std::string_view name) {
    return Guarded([&] { td.Open(name); }, "Couldn't open tabledef--Exception: ",
                   "Failed to open tabledef--Memory exception thrown.");
}

bool AppendTableDef(Database& db, TableDef& td) {
    return Guarded([&] { td.Append(); }, "Couldn't append TableDef--Exception: ",
                   "Failed to append tabledef--Memory exception thrown.");
}

bool GetTableInfo(Database& db, TableInfo& info, std::string_view name, bool reportFailure) {
    return Guarded(
        [&] {
            // Listed into a local first, so a failure here leaves info as the caller had it.
            const std::vector<FieldInfo> fields = TableDef::ListFields(db, name);
            info.name = Database::BareName(name);
            info.fieldCount = static_cast<int>(fields.size());
        },
        "Couldn't get information on table--Exception: ",
        "Failed to get info on table--Memory exception thrown.", reportFailure);
}

void DeleteTable(Database& db, std::string_view name) {
    Guarded([&] { db.DeleteTable(name); }, "Couldn't delete the table--Exception: ",
            "Failed to delete the table--Memory exception thrown.");
}

bool IsExistentField(TableDef& td, std::string_view name) {
    try {
        return td.IsExistentField(name);
    } catch (const DatabaseError&) {
        // Failure counts as present: CreateNewField then refuses, and AddFieldToTable returns
        // without a change.
        return true;
    }
}

bool CreateNewField(TableDef& td, const FieldInfo& field) {
    if (IsExistentField(td, field.name)) {
        ShowMessage("A field by that name already exists.");
        return false;
    }
    return Guarded([&] { td.CreateField(field); }, "Couldn't create field--Exception: ",
                   "Failed to create field--Memory exception thrown.");
}

bool GetFieldInfo(TableDef& td, FieldInfo& field, int position, bool reportFailure) {
    return Guarded([&] { field = td.GetFieldInfo(position); },
                   "Couldn't get information on field--Exception: ",
                   "Failed to get info on field--Memory exception thrown.", reportFailure);
}

bool DeleteField(TableDef& td, std::string_view name) {
    return Guarded([&] { td.DeleteField(name); }, "Couldn't delete the field--Exception: ",
                   "Failed to delete the field--Memory exception thrown.");
}

void InitFieldInfo(FieldInfo& field) { field = FieldInfo(); }

void AddFieldToTable(Database& db, TableDef& td, FieldInfo& field, std::string_view tableName,
                     bool tableExists) {
    // A field that is already there is left alone, and its position is not counted up.
    if (td.IsOpen() && IsExistentField(td, field.name)) return;
    if (!tableExists && !CreateNewTableDef(db, td, tableName)) return;
    if (!CreateNewField(td, field)) {
        // A table not yet appended exists only in the definition.
        if (!tableExists) td.Close();
        return;
    }
    if (tableExists) {
        ++field.ordinalPosition;
        return;
    }
    // On success the definition stays open, so the next field can be added to it with tableExists
    // true.
    if (AppendTableDef(db, td)) {
        ++field.ordinalPosition;
    } else {
        td.Close();  // the append made nothing
    }
}

FieldInfo MakeFieldInfo(std::string_view name, FieldType type, long size, long attributes,
                        bool required) {
    FieldInfo field;
    InitFieldInfo(field);
    field.name = std::string(name);
    field.type = type;
    field.size = size;
    // Added to the default attributes rather than replacing them.
    field.attributes |= attributes;
    field.required = required;
    field.allowZeroLength = type == FieldType::Text;
    return field;
}

bool CreateTable(Database& db, std::string_view name, const std::vector<FieldInfo>& fields,
                 const std::vector<IndexInfo>& indexes) {
    TableDef td(db);
    if (!CreateNewTableDef(db, td, name)) return false;
    for (const FieldInfo& field : fields)
        if (!CreateNewField(td, field)) return false;
    for (const IndexInfo& index : indexes) {
        if (!Guarded([&] { td.CreateIndex(index); }, "Couldn't create index--Exception: ",
                     "Failed to create index--Memory exception thrown.")) {
            return false;
        }
    }
    // Only the append puts the table into the database, which is why the early returns above leave
    // nothing behind.
    const bool appended = AppendTableDef(db, td);
    td.Close();
    return appended;
}

IndexInfo PrimaryIdIndex() {
    IndexInfo index;
    index.name = "id";
    index.fields = {{"id", true}};
    index.primary = true;
    index.required = true;
    return index;
}

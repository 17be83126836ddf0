#pragma once
// Table and field routines over the platform's table definitions. Each one
// shows its own message when the database refuses and answers false, so a
// caller can go on to its next step.

#include <string>
#include <string_view>
#include <vector>

#include "platform/TableDef.h"

class Database;

// What the upgrade asks of a table.
struct TableInfo {
    std::string name;
    int fieldCount = 0;
};

bool IsExistentTable(Database& db, std::string_view name);
bool IsExistentQuery(Database& db, std::string_view name);
bool CreateNewTableDef(Database& db, TableDef& td, std::string_view name);
bool OpenTableDef(Database& db, TableDef& td, std::string_view name);
bool AppendTableDef(Database& db, TableDef& td);
bool GetTableInfo(Database& db, TableInfo& info, std::string_view name, bool reportFailure);
void DeleteTable(Database& db, std::string_view name);

bool IsExistentField(TableDef& td, std::string_view name);
bool CreateNewField(TableDef& td, const FieldInfo& field);
bool GetFieldInfo(TableDef& td, FieldInfo& field, int position, bool reportFailure);
bool DeleteField(TableDef& td, std::string_view name);
// Empty name, no type, size 0, updatable, position 0, not required.
void InitFieldInfo(FieldInfo& field);

// Adds `field` to the table `tableName`: to the open definition `td` when
// the table exists, else by making the table with this first field. The
// field's position is counted up on success.
void AddFieldToTable(Database& db, TableDef& td, FieldInfo& field, std::string_view tableName,
                     bool tableExists);

// A field description in one line: name, type, size, extra attributes
// (auto-increment, fixed) and the required flag.
FieldInfo MakeFieldInfo(std::string_view name, FieldType type, long size, long attributes = 0,
                        bool required = false);

// Makes a table with its fields and indexes in one step; false (after the
// failing routine's message) when any part is refused, and then nothing is
// made.
bool CreateTable(Database& db, std::string_view name, const std::vector<FieldInfo>& fields,
                 const std::vector<IndexInfo>& indexes = {});
// The primary index "id" that the tables the upgrade makes carry.
IndexInfo PrimaryIdIndex();

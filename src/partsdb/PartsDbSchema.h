#pragma once
// Making a new parts database with the current layout: the statements of
// data/partsdb/schema.sql run in order on an empty database file.

#include <string>
#include <string_view>

class Database;

namespace PartsDbSchema {

// Where the program reads the layout: $Z9_DATA_DIR/partsdb/schema.sql when
// that variable is set, else data/partsdb/schema.sql beside the program.
std::string DefaultPath();

// Runs every statement of `schemaSql` on `db` in one transaction; on any
// failure nothing is made and DatabaseError names the statement.
void Apply(Database& db, std::string_view schemaSql);

// Makes the database file `path` (which must not exist yet) and gives it the
// layout read from `schemaPath`. Throws DatabaseError; a half-made file is
// removed.
void CreateDatabase(const std::string& path, const std::string& schemaPath = DefaultPath());

// The text of a file, or DatabaseError naming it.
std::string ReadSchemaFile(const std::string& schemaPath);

}  // namespace PartsDbSchema

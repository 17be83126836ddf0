/*
 * Turns a text of SQL statements into a working database file. CreateDatabase reads the text
 * before it touches the target path, so an unreadable layout leaves nothing on disk. Apply then
 * walks the text with the tail pointer SQLite hands back after each statement, all within one
 * transaction. A failure travels outward as an exception: first the rollback, then closing and
 * deleting the file, then the caller.
 */
#include "partsdb/PartsDbSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Database.h"
#include "platform/ProgramFiles.h"

namespace PartsDbSchema {

std::string DefaultPath() { return ProgramDataPath("partsdb/schema.sql"); }

std::string ReadSchemaFile(const std::string& schemaPath) {
    std::ifstream in(schemaPath, std::ios::binary);
    if (!in) throw DatabaseError("Couldn't read the database layout '" + schemaPath + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Apply(Database& db, std::string_view schemaSql) {
    // The file is our own text, several statements long: run it statement
    // by statement so a failure names the one that failed.
    std::string rest(schemaSql);
    db.BeginTrans();
    try {
        const char* tail = rest.c_str();
        while (*tail != '\0') {
            sqlite3_stmt* stmt = nullptr;
            const char* next = nullptr;
            if (sqlite3_prepare_v2(db.Handle(), tail, -1, &stmt, &next) != SQLITE_OK) {
                const std::string statement(tail, std::min<size_t>(std::strlen(tail), 80));
                db.Fail("Couldn't apply the database layout at '" + statement + "'");
            }
            // SQLite gives a null statement for a stretch of only blanks or comments, such as the
            // line end after the last semicolon; it is just stepped over.
            if (stmt != nullptr) {
                const int rc = sqlite3_step(stmt);
                sqlite3_finalize(stmt);
                if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                    db.Fail("Couldn't apply the database layout at '" +
                            std::string(tail, static_cast<size_t>(next - tail)) + "'");
                }
            }
            tail = next;
        }
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

void CreateDatabase(const std::string& path, const std::string& schemaPath) {
    const std::string schema = ReadSchemaFile(schemaPath);
    Database db;
    db.Create(path);
    try {
        Apply(db, schema);
    } catch (...) {
        db.Close();
        // With an error code, a failed removal can't replace the exception being passed on.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
    db.Close();
}

}  // namespace PartsDbSchema

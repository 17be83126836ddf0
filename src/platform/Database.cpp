/*
 * Wraps one SQLite connection and turns its failures into DatabaseError. Execute, QueryValue and
 * QueryTexts each prepare a Statement, bind the values and step it; the transaction, table and
 * query methods are built on these. Values are bound, but identifiers cannot be, so names pass
 * through QuoteName before they enter the SQL text. The transaction depth decides whether a level
 * is a real transaction or a savepoint. Attached recordsets are closed before the connection is,
 * and lose their pointer to it when the database is destroyed.
 */
#include "platform/Database.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/Recordset.h"

namespace {

// How long SQLite keeps retrying a lock held by another connection before a statement fails as
// busy.
constexpr int kBusyTimeoutMs = 5000;

// For error messages only: quotes inside `text` are not doubled, so the result must not be put
// into SQL.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// ---- names --------------------------------------------------------------------

std::string Database::BareName(std::string_view name) {
    // The length test keeps a lone "[" as it is. Only one pair comes off: "[[a]]" becomes "[a]",
    // which QuoteName then refuses.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name.remove_prefix(1);
        name.remove_suffix(1);
    }
    return std::string(name);
}

std::string Database::QuoteName(std::string_view name) {
    const std::string bare = BareName(name);
    bool ok = !bare.empty();
    // SQLite has no escape for a "]" inside a bracketed name, so one would end the name early and
    // turn the rest into SQL. The unsigned type lets UTF-8 bytes from 0x80 up pass; as signed
    // characters they would be negative and fail the 0x20 test.
    for (unsigned char c : bare) ok = ok && c >= 0x20 && c != 0x7F && c != '[' && c != ']';
    if (!ok) throw DatabaseError("Invalid name " + Quoted(name));
    return '[' + bare + ']';
}

// ---- statements ---------------------------------------------------------------

Database::Statement::Statement(Database& db, std::string_view sql) : m_db(db), m_sql(sql) {
    if (db.m_db == nullptr) throw DatabaseError("No database is open");
    // With no tail pointer asked for, only the first statement in the text is compiled. On failure
    // SQLite leaves m_stmt null, so nothing leaks although the destructor does not run after a
    // throwing constructor.
    if (sqlite3_prepare_v2(db.m_db, m_sql.c_str(), static_cast<int>(m_sql.size()), &m_stmt,
                           nullptr) != SQLITE_OK) {
        db.Fail("Couldn't prepare " + Quoted(m_sql));
    }
}

Database::Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Database::Statement::Bind(const std::vector<FieldValue>& params) {
    // SQLite refuses to bind to a statement that is part-way through its rows, so it is reset
    // first. A reset keeps the old values, which is why they are cleared separately.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    // SQLite would run with NULL for a parameter left unbound, so a short list is refused here
    // instead of giving a wrong result.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(m_stmt)) {
        throw DatabaseError("Wrong number of values for " + Quoted(m_sql));
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        const int at = static_cast<int>(i) + 1;
        const FieldValue& v = params[i];
        int rc = SQLITE_OK;
        switch (v.GetKind()) {
            case FieldValue::Kind::Null:
                rc = sqlite3_bind_null(m_stmt, at);
                break;
            case FieldValue::Kind::Integer:
                rc = sqlite3_bind_int64(m_stmt, at, v.AsInt64());
                break;
            case FieldValue::Kind::Real:
                rc = sqlite3_bind_double(m_stmt, at, v.AsDouble());
                break;
            case FieldValue::Kind::Text: {
                const std::string text = v.AsText();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `text` is gone at the end
                // of this case, long before the statement runs.
                rc = sqlite3_bind_text64(m_stmt, at, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            case FieldValue::Kind::Blob: {
                const FieldValue::Blob blob = v.AsBlob();
                // An empty vector may have a null data pointer, which SQLite would bind as NULL. A
                // zero-length zeroblob keeps an empty blob distinct from a null.
                rc = blob.empty() ? sqlite3_bind_zeroblob(m_stmt, at, 0)
                                  : sqlite3_bind_blob64(m_stmt, at, blob.data(), blob.size(),
                                                        SQLITE_TRANSIENT);
                break;
            }
        }
        if (rc != SQLITE_OK) m_db.Fail("Couldn't bind a value for " + Quoted(m_sql));
    }
}

bool Database::Statement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement's own error code is more precise than the connection's.
    const std::string message = sqlite3_errmsg(m_db.m_db);
    const int code = sqlite3_extended_errcode(m_db.m_db);
    // Message and code are copied before this, since the reset can itself change the connection's
    // error state.
    sqlite3_reset(m_stmt);
    throw DatabaseError("Couldn't run " + Quoted(m_sql), message, code);
}

int Database::Statement::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string Database::Statement::ColumnName(int i) const {
    const char* name = sqlite3_column_name(m_stmt, i);
    return name != nullptr ? name : "";
}

// Goes by the type of the value in the current row, not the column's declared type, so one column
// may yield different kinds from row to row. Call it only after Step returned true.
FieldValue Database::Statement::Column(int i) const {
    switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return FieldValue(static_cast<int64_t>(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return FieldValue(sqlite3_column_double(m_stmt, i));
        case SQLITE_TEXT: {
            // The text is fetched before its length: fetching may convert the value, and the byte
            // count then belongs to the converted form. Using the count also keeps text with
            // embedded zero bytes whole.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            return FieldValue(
                std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, i))));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, i));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(m_stmt, i));
            // SQLite returns a null pointer for a zero-length blob, so this yields an empty blob,
            // not a null value.
            return FieldValue(data == nullptr ? FieldValue::Blob{}
                                              : FieldValue::Blob(data, data + size));
        }
        default:
            return FieldValue();
    }
}

// ---- the connection -------------------------------------------------------------

Database::Database() = default;

Database::~Database() {
    Close();
    // Recordsets may outlive their database: they are left closed and
    // without one, never pointing at a database that is gone.
    for (Recordset* rs : m_recordsets) rs->m_db = nullptr;
}

sqlite3* Database::Handle() const {
    if (m_db == nullptr) throw DatabaseError("No database is open");
    return m_db;
}

// Reports the connection's most recent error, so call it right after the failing call, before
// another one on the connection replaces the message.
void Database::Fail(const std::string& what) const {
    if (m_db == nullptr) throw DatabaseError(what, "no database is open");
    throw DatabaseError(what, sqlite3_errmsg(m_db), sqlite3_extended_errcode(m_db));
}

void Database::OpenFile(const std::string& path, int flags, bool exclusive) {
    Close();
    const std::string what = "Couldn't open database " + Quoted(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the precise message and must
        // be closed; it is null only when SQLite could not allocate one.
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw DatabaseError(what, message, code);
    }
    // Set before the statements below, because Statement refuses to work without an open
    // connection.
    m_db = db;
    m_path = path;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    try {
        if (exclusive) Execute("PRAGMA locking_mode = EXCLUSIVE");
        // SQLite reads the file lazily: read it now, so a file that is no
        // database is refused here and not at the first recordset.
        QueryValue("SELECT count(*) FROM sqlite_master");
    } catch (const DatabaseError& e) {
        // Leaves the object closed, not half open. The error is then thrown anew so that it names
        // the open and not the probing statement.
        Close();
        throw DatabaseError(what, e.Description(), e.Code());
    }
}

void Database::Open(const std::string& path, bool exclusive, bool readOnly) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // The previous database is closed even when the new path is refused, just as OpenFile
        // does, so after a failure none is open.
        Close();
        throw DatabaseError("Couldn't open database " + Quoted(path),
                            std::filesystem::exists(path, ec) ? "not a file" : "no such file");
    }
    // Neither flag includes SQLITE_OPEN_CREATE, so a file that vanishes after the check above is
    // not silently made anew.
    OpenFile(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, exclusive);
}

void Database::Create(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        Close();
        throw DatabaseError("Couldn't create database " + Quoted(path), "the file already exists");
    }
    OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

void Database::Close() {
    // The recordsets are closed while the connection still exists. Their Close must not call
    // Detach, as erasing from the set would break this loop.
    for (Recordset* rs : m_recordsets) rs->Close();
    if (m_db != nullptr) {
        // Closing drops any transaction still open, as an unfinished one
        // must not be half-applied.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transactionDepth = 0;
    m_path.clear();
}

bool Database::IsReadOnly() const {
    return m_db != nullptr && sqlite3_db_readonly(m_db, "main") == 1;
}

// ---- transactions ---------------------------------------------------------------

void Database::BeginTrans() {
    // The depth before the call names the level: at 0 it runs BEGIN, at 1 SAVEPOINT level1, at 2
    // SAVEPOINT level2. The count rises only once the statement has succeeded.
    Execute(m_transactionDepth == 0 ? std::string("BEGIN")
                                    : "SAVEPOINT level" + std::to_string(m_transactionDepth));
    ++m_transactionDepth;
}

// SQLite undoes a whole transaction by itself on some failures (a full disk,
// an I/O error). Its levels are then gone: a commit must say the work was
// lost, and a rollback has nothing left to do but count the level off, so
// the caller's error handling neither fails again nor leaves the depth stuck.
bool Database::TransactionLost() const { return sqlite3_get_autocommit(Handle()) != 0; }

void Database::CommitTrans() {
    if (m_transactionDepth == 0) throw DatabaseError("CommitTrans without BeginTrans");
    if (TransactionLost()) {
        --m_transactionDepth;
        throw DatabaseError("Couldn't commit the transaction", "it was already rolled back");
    }
    const int level = m_transactionDepth - 1;
    // Releasing a savepoint merely merges its changes into the level around it. If the statement
    // throws, the depth is unchanged and the level can still be rolled back.
    Execute(level == 0 ? std::string("COMMIT") : "RELEASE level" + std::to_string(level));
    --m_transactionDepth;
}

void Database::Rollback() {
    if (m_transactionDepth == 0) throw DatabaseError("Rollback without BeginTrans");
    // Counted before the check for a lost transaction, because rows read ahead are just as stale
    // when SQLite did the undoing itself.
    ++m_rollbacks;
    const int level = m_transactionDepth - 1;
    if (TransactionLost()) {
        --m_transactionDepth;
        return;
    }
    if (level == 0) {
        Execute("ROLLBACK");
    } else {
        const std::string name = "level" + std::to_string(level);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it.
        // From depth 2 this runs both on level1 and ends at depth 1, with the outer transaction
        // still open.
        Execute("ROLLBACK TO " + name);
        Execute("RELEASE " + name);
    }
    --m_transactionDepth;
}

// ---- statements of the program's own text -------------------------------------------

void Database::Execute(std::string_view sql, const std::vector<FieldValue>& params) {
    Statement st(*this, sql);
    st.Bind(params);
    while (st.Step()) {
    }
}

FieldValue Database::QueryValue(std::string_view sql, const std::vector<FieldValue>& params) {
    Statement st(*this, sql);
    st.Bind(params);
    // A query without rows and one whose first value is NULL give the same null result; callers
    // cannot tell them apart.
    if (!st.Step() || st.ColumnCount() == 0) return FieldValue();
    return st.Column(0);
}

std::vector<std::string> Database::QueryTexts(std::string_view sql,
                                              const std::vector<FieldValue>& params) {
    Statement st(*this, sql);
    st.Bind(params);
    std::vector<std::string> texts;
    while (st.Step()) texts.push_back(st.Column(0).AsText());
    return texts;
}

// ---- tables and queries -----------------------------------------------------------

namespace {

std::vector<std::string> SchemaNames(Database& db, const char* type) {
    // The underscore is a wildcard in LIKE, so it is escaped: only SQLite's own names such as
    // sqlite_sequence are left out, not a user's "sqliteX".
    return db.QueryTexts(
        "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE",
        {FieldValue(type)});
}

bool SchemaHas(Database& db, const char* type, std::string_view name) {
    // Selects the constant 1, so a null result can only mean that no row matched. NOCASE folds
    // ASCII letters only: "[Parts]" finds "parts", but accented letters must match exactly.
    return !db.QueryValue("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE",
                          {FieldValue(type), FieldValue(Database::BareName(name))})
                .IsNull();
}

}  // namespace

bool Database::IsExistentTable(std::string_view name) { return SchemaHas(*this, "table", name); }

bool Database::IsExistentQuery(std::string_view name) { return SchemaHas(*this, "view", name); }

std::vector<std::string> Database::GetTableNames() { return SchemaNames(*this, "table"); }

std::vector<std::string> Database::GetQueryNames() { return SchemaNames(*this, "view"); }

void Database::DeleteTable(std::string_view name) {
    // Checks the name first, so an invalid one is reported as such and not as a missing table.
    const std::string quoted = QuoteName(name);
    if (!IsExistentTable(name)) {
        throw DatabaseError("Couldn't delete the table " + Quoted(BareName(name)), "no such table");
    }
    Execute("DROP TABLE " + quoted);
}

void Database::RenameTable(std::string_view oldName, std::string_view newName) {
    const std::string from = QuoteName(oldName);
    const std::string to = QuoteName(newName);
    try {
        Execute("ALTER TABLE " + from + " RENAME TO " + to);
    } catch (const DatabaseError& e) {
        // Passes on only the engine's text and code, so the message names the rename and not the
        // SQL that was run.
        throw DatabaseError("Couldn't rename the table " + Quoted(BareName(oldName)),
                            e.Description(), e.Code());
    }
}

void Database::CreateQuery(std::string_view name, std::string_view selectSql) {
    try {
        // SQLite allows no parameters in a view, so `selectSql` enters the text unchanged and must
        // already contain its values.
        Execute("CREATE VIEW " + QuoteName(name) + " AS " + std::string(selectSql));
    } catch (const DatabaseError& e) {
        throw DatabaseError("Couldn't create the query " + Quoted(BareName(name)), e.Description(),
                            e.Code());
    }
}

void Database::DeleteQuery(std::string_view name) {
    try {
        // There is no IF EXISTS and no lookup beforehand: a missing view makes SQLite fail, and
        // that is reported as the reason.
        Execute("DROP VIEW " + QuoteName(name));
    } catch (const DatabaseError& e) {
        throw DatabaseError("Couldn't delete the query " + Quoted(BareName(name)), e.Description(),
                            e.Code());
    }
}

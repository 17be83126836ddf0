#pragma once
// The parts database file: an SQLite database opened by path, its
// transactions, and statements of the program's own text with bound values.
// Recordsets (Recordset.h) and table definitions (TableDef.h) work on it.

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldValue.h"

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

// A database failure. what() names what failed and why ("Couldn't open
// database '/x/parts.db': unable to open database file"); Description() is
// the engine's own text and Code() its error number, for reports that show
// both.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, std::string description = {}, int code = 0)
        : std::runtime_error(description.empty() ? what : what + ": " + description),
          m_description(std::move(description)),
          m_code(code) {}
    const std::string& Description() const { return m_description; }
    int Code() const { return m_code; }

private:
    std::string m_description;
    int m_code;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file. A file that is missing or is no
    // database fails with DatabaseError. A file that cannot be written opens
    // read-only; IsReadOnly() tells. Exclusive keeps other connections out
    // while this one is open.
    void Open(const std::string& path, bool exclusive = false, bool readOnly = false);
    // Makes a new, empty database file; an existing file is refused.
    void Create(const std::string& path);
    // Closes every recordset still open on it (they stay attached, to be
    // opened again), then the file. Never throws.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    bool IsReadOnly() const;
    const std::string& GetName() const { return m_path; }

    // Nested transactions: the outermost commit makes the changes durable,
    // a rollback undoes those of the innermost open transaction.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return m_transactionDepth; }

    // Runs one statement of the program's own text with "?" values bound.
    void Execute(std::string_view sql, const std::vector<FieldValue>& params = {});
    // The single value of the first row of a query, or null.
    FieldValue QueryValue(std::string_view sql, const std::vector<FieldValue>& params = {});
    // The first column of every row, as text.
    std::vector<std::string> QueryTexts(std::string_view sql,
                                        const std::vector<FieldValue>& params = {});

    // Tables and stored queries (views), by name without regard to case.
    bool IsExistentTable(std::string_view name);
    bool IsExistentQuery(std::string_view name);
    std::vector<std::string> GetTableNames();
    std::vector<std::string> GetQueryNames();
    void DeleteTable(std::string_view name);
    void RenameTable(std::string_view oldName, std::string_view newName);
    void CreateQuery(std::string_view name, std::string_view selectSql);
    void DeleteQuery(std::string_view name);

    // A table, column or index name checked and bracket-quoted. One pair of
    // surrounding brackets is taken off first. Empty names and names holding
    // brackets or control characters are refused with DatabaseError.
    static std::string QuoteName(std::string_view name);
    // The name without one pair of surrounding brackets.
    static std::string BareName(std::string_view name);

    // A prepared statement; finalised when it goes.
    class Statement {
    public:
        Statement(Database& db, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        void Bind(const std::vector<FieldValue>& params);
        // True while a row is there to read.
        bool Step();
        int ColumnCount() const;
        std::string ColumnName(int i) const;
        FieldValue Column(int i) const;

    private:
        Database& m_db;
        sqlite3_stmt* m_stmt = nullptr;
        std::string m_sql;
    };

    // The engine's connection, for the recordset and table-definition code.
    sqlite3* Handle() const;
    // Throws DatabaseError naming `what` with the engine's last message.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    friend class Recordset;
    void Attach(Recordset* rs) { m_recordsets.insert(rs); }
    void Detach(Recordset* rs) { m_recordsets.erase(rs); }
    void OpenFile(const std::string& path, int flags, bool exclusive);
    bool TransactionLost() const;

    sqlite3* m_db = nullptr;
    std::string m_path;
    int m_transactionDepth = 0;
    // Counts rollbacks, which undo changes without counting as changes:
    // recordsets that read rows ahead compare it.
    int64_t m_rollbacks = 0;
    std::set<Recordset*> m_recordsets;
};

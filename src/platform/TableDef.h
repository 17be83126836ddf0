#pragma once
// Table definitions in the framework's shape: make a new table from field
// and index descriptions and append it, or open an existing one to list,
// add and delete its fields and indexes.
//
// Field types keep the framework's numbers. Text columns compare without
// regard to case. An auto-increment field is a Long that is the table's
// row key; only one per table, and only when the table is made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Database;

enum class FieldType : int {
    Unset = -1,
    Boolean = 1,  // Yes/No
    Byte = 2,
    Integer = 3,  // 16 bits
    Long = 4,     // 32 bits
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

struct FieldInfo {
    // Attribute bits.
    static constexpr long kFixed = 0x1;
    static constexpr long kVariable = 0x2;
    static constexpr long kAutoIncrement = 0x10;
    static constexpr long kUpdatable = 0x20;

    std::string name;
    FieldType type = FieldType::Unset;
    long size = 0;
    long attributes = kUpdatable;
    int ordinalPosition = 0;
    bool required = false;
    bool allowZeroLength = false;  // kept by the caller; text may always be empty here
    std::string defaultValue;      // a number, or text stored as that text
};

struct IndexFieldInfo {
    std::string name;
    bool descending = false;
};

struct IndexInfo {
    std::string name;
    std::vector<IndexFieldInfo> fields;
    bool primary = false;  // implies unique
    bool unique = false;
    bool required = false;     // accepted, not kept
    bool ignoreNulls = false;  // accepted, not kept
    bool clustered = false;    // accepted, not kept
    // Listed for a table numbered by an INTEGER PRIMARY KEY that has no
    // primary index of its own: the row key itself, named "PrimaryKey".
    bool rowKey = false;
};

class TableDef {
public:
    explicit TableDef(Database& db);

    // A new table definition, not in the database until Append. A name that
    // is already a table or query is refused: "A table by that name already
    // exists."
    void Create(std::string_view name);
    // An existing table; DatabaseError when there is none.
    void Open(std::string_view name);
    // Makes the created table, its fields and its indexes, in one step.
    void Append();
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsAppended() const { return m_appended; }
    const std::string& GetName() const { return m_name; }
    // Renames an appended table.
    void SetName(std::string_view newName);

    // Fields. Before Append they are collected; after, each change is made
    // in the database at once. A second field of the same name is refused:
    // "A field by that name already exists."
    void CreateField(const FieldInfo& field);
    void CreateField(std::string_view name, FieldType type, long size, long attributes = 0);
    void DeleteField(std::string_view name);
    bool IsExistentField(std::string_view name);
    int GetFieldCount();
    FieldInfo GetFieldInfo(int index);
    FieldInfo GetFieldInfo(std::string_view name);

    // Index names belong to the table (two tables may both have "id").
    void CreateIndex(const IndexInfo& index);
    void DeleteIndex(std::string_view name);
    int GetIndexCount();
    IndexInfo GetIndexInfo(int index);
    std::optional<IndexInfo> FindIndex(std::string_view name);

    // The fields and indexes of an existing table.
    static std::vector<FieldInfo> ListFields(Database& db, std::string_view table);
    static std::vector<IndexInfo> ListIndexes(Database& db, std::string_view table);
    // The INTEGER PRIMARY KEY column that numbers the rows, if there is one.
    static std::optional<std::string> RowKeyField(Database& db, std::string_view table);

private:
    void RequireOpen() const;
    void RequireAppended(const char* what) const;
    std::string ColumnSql(const FieldInfo& field, bool inCreate) const;
    void MakeIndex(const IndexInfo& index);
    std::vector<FieldInfo> Fields();
    std::vector<IndexInfo> Indexes();

    Database& m_db;
    std::string m_name;
    bool m_open = false;
    bool m_appended = false;
    std::vector<FieldInfo> m_newFields;
    std::vector<IndexInfo> m_newIndexes;
};

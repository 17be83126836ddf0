#pragma once
// A recordset on one table or stored query of a Database, in the shape of
// the framework's: set a filter and a sort, open, move first/next/previous/
// last, test BOF and EOF, read fields by name, and on tables Edit or AddNew,
// set fields, Update (or CancelUpdate), Delete.
//
// A table recordset keeps the row ids its filter and sort selected when it
// was opened or requeried and reads each row as it moves onto it, so rows
// added while it is open do no harm (they appear on Requery; rows added
// through this recordset are appended to it at once), and rows deleted
// meanwhile are stepped over. A recordset on a query or on SQL text reads
// all its rows at open and cannot be changed.
//
// Derived classes may bind members to columns by overriding DoFieldExchange,
// as the framework's recordset classes do: members are loaded on every move,
// and Update writes those that changed (after AddNew: all of them, except
// an auto-increment column left at 0).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"
#include "platform/FieldValue.h"
#include "platform/Filter.h"

class Recordset;

// Binds recordset members to columns; see Recordset::DoFieldExchange.
class FieldExchange {
public:
    void Text(std::string_view column, std::string& member);
    void Long(std::string_view column, int32_t& member);
    void Short(std::string_view column, int16_t& member);
    void Byte(std::string_view column, uint8_t& member);
    void Bool(std::string_view column, bool& member);
    void Bool(std::string_view column, int32_t& member);  // a 32-bit flag, 0 or 1
    void Double(std::string_view column, double& member);
    void Date(std::string_view column, double& member);  // days since 30 Dec 1899
    void Binary(std::string_view column, std::vector<uint8_t>& member);

private:
    friend class Recordset;
    enum class Op { Load, Reset, Collect };
    FieldExchange(Recordset& rs, Op op) : m_rs(rs), m_op(op) {}
    // Load and Reset hand `load` the field's value (null for Reset, so
    // members take their empty value); Collect records `make()`.
    template <class Load, class Make>
    void Exchange(std::string_view column, const Load& load, const Make& make);

    Recordset& m_rs;
    Op m_op;
    size_t m_position = 0;  // of the member being exchanged, in binding order
    std::vector<std::pair<std::string, FieldValue>> m_values;  // Save and Collect
};

class Recordset {
public:
    enum class OpenType {
        Dynaset,  // filter and sort apply
        Table,    // the whole table in the current index's order (Seek)
        Snapshot  // rows read once at open, read-only
    };
    enum class EditMode { None, Edit, AddNew };

    explicit Recordset(Database* db = nullptr);
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The database it opens on; a recordset that is open is closed first.
    void SetDatabase(Database* db);
    Database* GetDatabase() const { return m_db; }

    // The table or stored query, e.g. "Parts" or "[category parents]".
    // Without one, GetDefaultSQL() names it.
    void SetSource(std::string_view tableOrQuery);
    // A SELECT of the program's own text with "?" values; read-only.
    void SetSQL(std::string_view select, std::vector<FieldValue> params = {});
    virtual std::string GetDefaultSQL() const { return {}; }

    // Take effect at the next Open or Requery.
    void SetFilter(Filter filter) { m_filter = std::move(filter); }
    const Filter& GetFilter() const { return m_filter; }
    void SetSort(Sort sort) { m_sort = std::move(sort); }
    const Sort& GetSort() const { return m_sort; }

    void Open(OpenType type = OpenType::Dynaset);
    void Close();
    bool IsOpen() const { return m_open; }
    void Requery();

    void MoveFirst();
    void MoveLast();
    void MoveNext();  // past the last row: EOF; already at EOF: DatabaseError
    void MovePrev();  // before the first row: BOF; already at BOF: DatabaseError
    bool IsBOF() const;
    bool IsEOF() const;
    long GetRecordCount() const;
    // The current row was deleted through this recordset.
    bool IsDeleted() const { return m_currentDeleted; }

    // Bookmarks are row ids of the table.
    int64_t GetBookmark() const;
    void SetBookmark(int64_t bookmark);
    // The row last written by Update.
    int64_t GetLastModifiedBookmark() const;

    // Table recordsets: make an index current (its name as TableDef lists
    // it) and seek the first row whose leading index fields equal the keys.
    void SetCurrentIndex(std::string_view indexName);
    const std::string& GetCurrentIndex() const { return m_indexName; }
    bool Seek(std::string_view comparison, const std::vector<FieldValue>& keys);

    bool CanUpdate() const;
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    EditMode GetEditMode() const { return m_editMode; }

    // Fields of the current row (or of the row being edited or added).
    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<std::string>& GetFieldNames() const { return m_columns; }
    FieldValue GetFieldValue(std::string_view name) const;
    bool IsFieldNull(std::string_view name) const { return GetFieldValue(name).IsNull(); }
    std::string GetText(std::string_view name) const;
    int32_t GetLong(std::string_view name) const;
    int16_t GetShort(std::string_view name) const;
    uint8_t GetByte(std::string_view name) const;
    double GetDouble(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    std::vector<uint8_t> GetBinary(std::string_view name) const;
    // Only between Edit or AddNew and Update.
    void SetFieldValue(std::string_view name, FieldValue value);
    void SetFieldValueNull(std::string_view name) { SetFieldValue(name, FieldValue()); }

protected:
    virtual void DoFieldExchange(FieldExchange&) {}

private:
    friend class FieldExchange;
    // Slot i holds the row of position m_aheadFirst + i, read with its id;
    // no values when the id had no row (deleted), id -1 once taken.
    struct AheadRow {
        int64_t rowId = -1;
        bool present = false;
        std::vector<FieldValue> values;
    };
    friend class Database;  // detaches recordsets that outlive it

    std::string SourceName() const;
    int ColumnIndex(std::string_view name) const;  // throws when unknown
    void Require(bool condition, const char* what) const;
    void LoadColumns();
    void SelectRows();
    // Reads the row at m_pos into m_row; false when it no longer exists.
    bool FetchRow();
    // Reads the rows of a block of ids starting at m_pos into m_ahead.
    void FetchAhead();
    // The read-ahead slot of m_pos when it holds that position's row.
    AheadRow* AheadSlot();
    std::pair<int64_t, int64_t> DataVersion() const;
    // The value a bound member at `position` loads from the current row.
    const FieldValue& BoundValue(size_t position, std::string_view column) const;
    // Moves from `from` in `step` direction to the first row that exists.
    void Settle(long from, int step);
    void LoadBound();
    std::vector<std::pair<std::string, FieldValue>> CollectBound();
    std::string ErrorContext(const char* action) const;

    Database* m_db = nullptr;
    std::string m_source;  // bare table or query name
    std::string m_sql;     // or a SELECT of the program's own text
    std::vector<FieldValue> m_sqlParams;
    Filter m_filter;
    Sort m_sort;
    std::string m_indexName;
    std::string m_indexOrder;  // ORDER BY list of the current index
    std::vector<std::string> m_indexColumns;

    bool m_open = false;
    bool m_isTable = false;  // keyset over row ids, updatable
    OpenType m_type = OpenType::Dynaset;
    std::vector<std::string> m_columns;
    std::optional<int> m_autoIncrementColumn;
    std::vector<int64_t> m_rowIds;                 // table recordsets
    std::unique_ptr<Database::Statement> m_fetch;  // reads one row by id
    // Rows read ahead by id, and the connection's change and rollback
    // counts when they were read: any change since makes them stale.
    std::unique_ptr<Database::Statement> m_fetchBlock;
    std::vector<AheadRow> m_ahead;
    long m_aheadFirst = 0;
    std::pair<int64_t, int64_t> m_aheadVersion{-1, -1};  // changes, rollbacks
    // Each bound member's column: the name it passed and the column's index.
    mutable std::vector<std::pair<const char*, int>> m_boundColumns;
    std::vector<std::vector<FieldValue>> m_rows;  // query recordsets
    long m_pos = 0;
    bool m_currentDeleted = false;
    std::vector<FieldValue> m_row;  // the current row's values
    bool m_haveRow = false;
    int64_t m_lastModified = -1;

    EditMode m_editMode = EditMode::None;
    std::vector<FieldValue> m_editRow;  // values as they will be written
    std::vector<bool> m_changed;
    std::vector<std::pair<std::string, FieldValue>> m_boundBefore;
};

// Closes the recordset when it is open.
void CloseWhenOpen(Recordset& rs);
// Opens the recordset afresh on the rows `filter` gives, sorted by `order`.
void OpenWhere(Recordset& rs, Filter filter, std::string_view order = "id");

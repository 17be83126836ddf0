/*
 * Reads a table or query row by row and writes changed rows back to the database. Open settles the
 * source, LoadColumns prepares columns and statements, and SelectRows collects either row ids
 * (m_isTable) or whole rows; a move then ends in Settle, which fetches a row into m_row and passes
 * it to the bound members through DoFieldExchange. Edit or AddNew starts a change in m_editRow,
 * Update compares the members with m_boundBefore and writes the changed columns, and CancelUpdate
 * drops the change. m_pos, m_haveRow and m_currentDeleted together tell where the recordset
 * stands, and Settle sets all three.
 */
#include "platform/Recordset.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/NameCompare.h"
#include "platform/TableDef.h"

namespace {

std::string QuotedRecordset(std::string_view text) { return "'" + std::string(text) + "'"; }

// Rows a table recordset reads in one statement as it moves: one read of
// the file per block rather than per row.
constexpr size_t kFetchBlock = 64;
// Rows a dynaset reads with their ids when it opens.
constexpr size_t kOpenRows = 8192;

}  // namespace

// ---- field exchange -------------------------------------------------------------

// A template, not function objects: it runs for every bound member on every
// move.
template <class Load, class Make>
void FieldExchange::Exchange(std::string_view column, const Load& load, const Make& make) {
    // Load numbers the members by m_position so that BoundValue can reuse its column lookup, which
    // pays off only when DoFieldExchange names them in a steady order. Reset loads an empty
    // FieldValue, so a member takes whatever that converts to. Collect makes the name and value
    // pairs that Update compares before and after.
    switch (m_op) {
        case Op::Load:
            load(m_rs.BoundValue(m_position++, column));
            break;
        case Op::Reset:
            load(FieldValue());
            break;
        case Op::Collect:
            m_values.emplace_back(Database::BareName(column), make());
            break;
    }
}

void FieldExchange::Text(std::string_view column, std::string& member) {
    Exchange(
        column,
        [&](const FieldValue& v) {
            if (const std::string* text = v.TextIfText()) {
                member.assign(*text);  // reuses the member's buffer
            } else {
                member = v.AsText();
            }
        },
        [&] { return FieldValue(member); });
}

void FieldExchange::Long(std::string_view column, int32_t& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = static_cast<int32_t>(v.AsInt64()); },
        [&] { return FieldValue(member); });
}

void FieldExchange::Short(std::string_view column, int16_t& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = static_cast<int16_t>(v.AsInt64()); },
        [&] { return FieldValue(int32_t{member}); });
}

// The cast keeps the low eight bits, so 300 in the column reads as 44; Short and Long narrow in
// the same way to their own widths. Collect hands the byte over as an int32_t.
void FieldExchange::Byte(std::string_view column, uint8_t& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = static_cast<uint8_t>(v.AsInt64()); },
        [&] { return FieldValue(int32_t{member}); });
}

void FieldExchange::Bool(std::string_view column, bool& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = v.AsInt64() != 0; },
        [&] { return FieldValue(member); });
}

// Any non-zero number loads as 1, and collecting tells only zero from non-zero, so changing the
// member from 1 to 5 does not count as a change in Update.
void FieldExchange::Bool(std::string_view column, int32_t& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = v.AsInt64() != 0 ? 1 : 0; },
        [&] { return FieldValue(member != 0); });
}

void FieldExchange::Double(std::string_view column, double& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = v.AsDouble(); },
        [&] { return FieldValue(member); });
}

void FieldExchange::Date(std::string_view column, double& member) { Double(column, member); }

void FieldExchange::Binary(std::string_view column, std::vector<uint8_t>& member) {
    Exchange(
        column, [&](const FieldValue& v) { member = v.AsBlob(); },
        [&] { return FieldValue(member); });
}

// ---- set-up ---------------------------------------------------------------------

Recordset::Recordset(Database* db) : m_db(db) {
    if (m_db != nullptr) m_db->Attach(this);
}

Recordset::~Recordset() {
    Close();
    if (m_db != nullptr) m_db->Detach(this);
}

void Recordset::SetDatabase(Database* db) {
    // The prepared statements were made on the old database, so Close drops them while m_db still
    // points to it.
    Close();
    if (m_db != nullptr) m_db->Detach(this);
    m_db = db;
    if (m_db != nullptr) m_db->Attach(this);
}

// A source name and an SQL text exclude each other, since a non-empty m_sql wins in Open,
// SelectRows and SourceName; each setter therefore clears the other.
void Recordset::SetSource(std::string_view tableOrQuery) {
    m_source = Database::BareName(tableOrQuery);
    m_sql.clear();
    m_sqlParams.clear();
}

void Recordset::SetSQL(std::string_view select, std::vector<FieldValue> params) {
    m_sql = std::string(select);
    m_sqlParams = std::move(params);
    m_source.clear();
}

std::string Recordset::SourceName() const {
    if (!m_sql.empty()) return "(query)";
    return m_source.empty() ? Database::BareName(GetDefaultSQL()) : m_source;
}

std::string Recordset::ErrorContext(const char* action) const {
    return std::string("Couldn't ") + action + " recordset on " + QuotedRecordset(SourceName());
}

void Recordset::Require(bool condition, const char* what) const {
    if (!condition)
        throw DatabaseError(what + std::string(" (recordset on ") + QuotedRecordset(SourceName()) +
                            ")");
}

// ---- open, close, requery ---------------------------------------------------------

void Recordset::Open(OpenType type) {
    Close();
    if (m_db == nullptr || !m_db->IsOpen()) {
        throw DatabaseError(ErrorContext("open"), "no database is open");
    }
    const std::string name = SourceName();
    m_type = type;
    try {
        if (m_sql.empty()) {
            if (name.empty()) throw DatabaseError("no table or query named");
            Database::QuoteName(name);
            const bool table = m_db->IsExistentTable(name);
            if (!table && !m_db->IsExistentQuery(name)) {
                throw DatabaseError("no such table or query");
            }
            if (type == OpenType::Table && !table) throw DatabaseError("not a table");
            // Only a table not opened as a snapshot keeps row ids and can be written; a snapshot,
            // a stored query or an SQL text is copied whole into m_rows, and CanUpdate refuses it.
            m_isTable = table && type != OpenType::Snapshot;
        } else {
            if (type == OpenType::Table) throw DatabaseError("not a table");
            m_isTable = false;
        }
        if (type != OpenType::Table) m_indexName.clear(), m_indexOrder.clear();
        LoadColumns();
        SelectRows();
    } catch (const DatabaseError& e) {
        // An error without a description passes on its what() text, so the reason is not lost when
        // the message is wrapped.
        const std::string description = e.Description().empty() ? e.what() : e.Description();
        m_isTable = false;
        m_columns.clear();
        m_rowIds.clear();
        m_rows.clear();
        m_fetch.reset();
        throw DatabaseError(ErrorContext("open"), description, e.Code());
    }
    // Must come before Settle: GetRecordCount answers 0 on a closed recordset, so Settle would
    // find no row to load.
    m_open = true;
    try {
        Settle(0, +1);
    } catch (const DatabaseError& e) {
        // A bound column the source lacks shows here, at the first row.
        Close();
        const std::string description = e.Description().empty() ? e.what() : e.Description();
        throw DatabaseError(ErrorContext("open"), description, e.Code());
    }
}

// Source, filter and sort are kept, so a second Open can repeat the same selection. The bound
// members are not touched and keep the values they had.
void Recordset::Close() {
    m_open = false;
    m_isTable = false;
    m_columns.clear();
    m_autoIncrementColumn.reset();
    m_rowIds.clear();
    m_rows.clear();
    m_fetch.reset();
    m_fetchBlock.reset();
    m_ahead.clear();
    m_boundColumns.clear();
    m_row.clear();
    m_haveRow = false;
    m_currentDeleted = false;
    m_pos = 0;
    m_editMode = EditMode::None;
    m_editRow.clear();
    m_changed.clear();
}

void CloseWhenOpen(Recordset& rs) {
    if (rs.IsOpen()) rs.Close();
}

void OpenWhere(Recordset& rs, Filter filter, std::string_view order) {
    CloseWhenOpen(rs);
    rs.SetFilter(std::move(filter));
    rs.SetSort(Sort().By(order));
    rs.Open();
}

void Recordset::LoadColumns() {
    m_columns.clear();
    m_autoIncrementColumn.reset();
    m_boundColumns.clear();
    m_ahead.clear();
    if (!m_isTable) return;  // a query's columns come with its rows
    const std::string table = SourceName();
    for (const FieldInfo& f : TableDef::ListFields(*m_db, table)) m_columns.push_back(f.name);
    if (const auto key = TableDef::RowKeyField(*m_db, table)) {
        m_autoIncrementColumn = ColumnIndex(*key);
    }
    std::string sql = "SELECT ";
    for (size_t i = 0; i < m_columns.size(); ++i) {
        sql += (i > 0 ? ", " : "") + Database::QuoteName(m_columns[i]);
    }
    const std::string from = " FROM " + Database::QuoteName(table);
    m_fetch = std::make_unique<Database::Statement>(*m_db, sql + from + " WHERE rowid = ?");
    // rowid comes after the columns, so FetchAhead finds it at index m_columns.size(). The IN list
    // has 64 placeholders, one here and 63 from the loop, and keeps that length so that one
    // prepared statement serves any block.
    std::string block = sql + ", rowid" + from + " WHERE rowid IN (?";
    for (size_t i = 1; i < kFetchBlock; ++i) block += ", ?";
    m_fetchBlock = std::make_unique<Database::Statement>(*m_db, block + ")");
}

void Recordset::SelectRows() {
    const bool useFilter = m_type != OpenType::Table;
    std::string where = useFilter && !m_filter.IsEmpty() ? " WHERE " + m_filter.Sql() : "";
    std::vector<FieldValue> params;
    if (m_isTable) {
        // Either order ends in rowid, which settles ties between equal sort values, so the second
        // statement below can skip exactly the rows the first one returned.
        std::string order;
        if (m_type == OpenType::Table) {
            order = m_indexOrder.empty() ? "rowid" : m_indexOrder + ", rowid";
        } else {
            order = m_sort.IsEmpty() ? "rowid" : m_sort.Sql() + ", rowid";
        }
        if (useFilter) params = m_filter.Params();
        const std::string from =
            " FROM " + Database::QuoteName(SourceName()) + where + " ORDER BY " + order;
        m_rowIds.clear();
        m_ahead.clear();
        m_aheadFirst = 0;
        // A filtered dynaset is a list the program reads through; an
        // unfiltered one is mostly opened to add a row, and reads its rows
        // by blocks only as it moves.
        if (m_type == OpenType::Dynaset && !m_columns.empty() && !m_filter.IsEmpty()) {
            // The first rows come with their ids, in the same pass: a short
            // list is then read once; a long one reads the rest by blocks.
            std::string columns = "rowid";
            for (const std::string& c : m_columns) columns += ", " + Database::QuoteName(c);
            // With 10000 matches this returns 8192 rows with their values and the OFFSET statement
            // adds the other 1808 ids; with 300 matches the list is complete and the second
            // statement is not run.
            Database::Statement first(
                *m_db, "SELECT " + columns + from + " LIMIT " + std::to_string(kOpenRows));
            first.Bind(params);
            const int count = static_cast<int>(m_columns.size());
            while (first.Step()) {
                AheadRow row{first.Column(0).AsInt64(), true, {}};
                row.values.reserve(m_columns.size());
                for (int i = 1; i <= count; ++i) row.values.push_back(first.Column(i));
                m_rowIds.push_back(row.rowId);
                m_ahead.push_back(std::move(row));
            }
            m_aheadVersion = DataVersion();
            if (m_rowIds.size() < kOpenRows) return;
        }
        // For an unfiltered dynaset or a table type m_rowIds is still empty, so OFFSET is 0 and
        // all ids are read. LIMIT -1 means no limit in SQLite, whose syntax wants a LIMIT before
        // OFFSET.
        Database::Statement st(
            *m_db, "SELECT rowid" + from + " LIMIT -1 OFFSET " + std::to_string(m_rowIds.size()));
        st.Bind(params);
        while (st.Step()) m_rowIds.push_back(st.Column(0).AsInt64());
        return;
    }
    std::string from;
    if (m_sql.empty()) {
        from = Database::QuoteName(SourceName());
    } else {
        from = "(" + m_sql + ")";
        params = m_sqlParams;
    }
    // The SQL text sits inside FROM, ahead of WHERE, so its parameters must be bound before the
    // filter's: with two in m_sql and one in the filter, the filter's is bound third.
    const std::vector<FieldValue>& filterParams = m_filter.Params();
    params.insert(params.end(), filterParams.begin(), filterParams.end());
    const std::string order = m_sort.IsEmpty() ? "" : " ORDER BY " + m_sort.Sql();
    Database::Statement st(*m_db, "SELECT * FROM " + from + where + order);
    st.Bind(params);
    m_columns.clear();
    for (int i = 0; i < st.ColumnCount(); ++i) m_columns.push_back(st.ColumnName(i));
    m_rows.clear();
    while (st.Step()) {
        std::vector<FieldValue> row;
        row.reserve(m_columns.size());
        for (int i = 0; i < st.ColumnCount(); ++i) row.push_back(st.Column(i));
        m_rows.push_back(std::move(row));
    }
}

void Recordset::Requery() {
    Require(m_open, "Requery on a closed recordset");
    m_editMode = EditMode::None;
    try {
        SelectRows();
    } catch (const DatabaseError& e) {
        throw DatabaseError(ErrorContext("requery"), e.Description(), e.Code());
    }
    Settle(0, +1);
}

// ---- moving ------------------------------------------------------------------------

long Recordset::GetRecordCount() const {
    if (!m_open) return 0;
    return static_cast<long>(m_isTable ? m_rowIds.size() : m_rows.size());
}

bool Recordset::IsBOF() const { return !m_open || GetRecordCount() == 0 || m_pos < 0; }

bool Recordset::IsEOF() const {
    return !m_open || GetRecordCount() == 0 || m_pos >= GetRecordCount();
}

bool Recordset::FetchRow() {
    if (!m_isTable) {
        // Copied, as this row may be visited again; a table row is moved out of its slot instead,
        // because it can be read from the file once more.
        m_row = m_rows[static_cast<size_t>(m_pos)];
        return true;
    }
    AheadRow* slot = AheadSlot();
    if (slot == nullptr) {
        FetchAhead();
        slot = AheadSlot();
    }
    if (slot == nullptr || !slot->present) return false;  // deleted since the ids were read
    m_row = std::move(slot->values);
    slot->rowId = -1;  // taken: a second read of this position reads it again
    return true;
}

Recordset::AheadRow* Recordset::AheadSlot() {
    // Rows read ahead serve while nothing was written or rolled back on the
    // connection since.
    if (m_aheadVersion != DataVersion() || m_pos < m_aheadFirst) return nullptr;
    const auto i = static_cast<size_t>(m_pos - m_aheadFirst);
    // Erasing an id shifts m_rowIds but not m_ahead. With ids 5, 8, 9 read from position 0 and 8
    // erased, position 1 wants 9 while slot 1 holds 8, so the comparison fails and a block is read
    // again.
    if (i >= m_ahead.size() || m_ahead[i].rowId != m_rowIds[static_cast<size_t>(m_pos)]) {
        return nullptr;
    }
    return &m_ahead[i];
}

// SQLite's change count does not go down on a rollback, though rows do change back, so rollbacks
// are counted beside it.
std::pair<int64_t, int64_t> Recordset::DataVersion() const {
    return {sqlite3_total_changes64(m_db->Handle()), m_db->m_rollbacks};
}

void Recordset::FetchAhead() {
    m_ahead.clear();
    m_aheadFirst = m_pos;
    std::vector<FieldValue> ids;
    ids.reserve(kFetchBlock);
    for (size_t i = static_cast<size_t>(m_pos); i < m_rowIds.size() && ids.size() < kFetchBlock;
         ++i) {
        m_ahead.push_back({m_rowIds[i], false, {}});
        ids.emplace_back(m_rowIds[i]);
    }
    while (ids.size() < kFetchBlock) ids.emplace_back(int64_t{-1});  // never a row id here
    m_fetchBlock->Bind(ids);
    const int count = static_cast<int>(m_columns.size());
    while (m_fetchBlock->Step()) {
        const int64_t rowId = m_fetchBlock->Column(count).AsInt64();
        // The block comes back in the table's order, not the recordset's.
        auto slot = std::find_if(m_ahead.begin(), m_ahead.end(),
                                 [&](const AheadRow& r) { return r.rowId == rowId; });
        if (slot == m_ahead.end()) continue;
        slot->present = true;
        slot->values.reserve(m_columns.size());
        for (int i = 0; i < count; ++i) slot->values.push_back(m_fetchBlock->Column(i));
    }
    m_fetchBlock->Bind(
        std::vector<FieldValue>(kFetchBlock, FieldValue(int64_t{-1})));  // ends the read
    m_aheadVersion = DataVersion();
}

// Leaves the recordset on the first readable row from the given position in the direction of step,
// or past that end. Going forward, an erased id needs no step, as the next one slides into its
// place: ids 5, 8, 9 at position 1 with 8 gone become 5, 9, and position 1 is now 9. Going back,
// position 1 becomes 0 and 5 is tried.
void Recordset::Settle(long from, int step) {
    m_editMode = EditMode::None;
    m_currentDeleted = false;
    m_haveRow = false;
    m_pos = from;
    while (m_pos >= 0 && m_pos < GetRecordCount()) {
        if (FetchRow()) {
            m_haveRow = true;
            LoadBound();
            return;
        }
        // Deleted since the ids were read: forget it and go on.
        m_rowIds.erase(m_rowIds.begin() + m_pos);
        if (step < 0) --m_pos;
    }
    // Running out leaves -1 before the first row or the record count after the last, the values
    // that IsBOF and IsEOF test.
    m_pos = m_pos < 0 ? -1 : GetRecordCount();
}

void Recordset::MoveFirst() {
    Require(m_open, "MoveFirst on a closed recordset");
    Settle(0, +1);
}

void Recordset::MoveLast() {
    Require(m_open, "MoveLast on a closed recordset");
    Settle(GetRecordCount() - 1, -1);
}

void Recordset::MoveNext() {
    Require(m_open, "MoveNext on a closed recordset");
    if (m_currentDeleted) {
        Settle(m_pos, +1);  // the next row has moved into the deleted one's place
        return;
    }
    Require(!IsEOF(), "No current record");
    Settle(m_pos + 1, +1);
}

void Recordset::MovePrev() {
    Require(m_open, "MovePrev on a closed recordset");
    // After a Delete the rows before the gap have not moved, so one step back is right from there
    // as well: with the row at 2 deleted, the row at 1 comes next.
    if (!m_currentDeleted) Require(!IsBOF(), "No current record");
    Settle(m_pos - 1, -1);
}

// ---- bookmarks and seeking --------------------------------------------------------------

int64_t Recordset::GetBookmark() const {
    Require(m_open && m_haveRow, "No current record");
    // A row id still finds its record after a Requery; the bookmark of a snapshot or query is just
    // a position and can mean another row once the rows are read again.
    return m_isTable ? m_rowIds[static_cast<size_t>(m_pos)] : m_pos;
}

void Recordset::SetBookmark(int64_t bookmark) {
    Require(m_open, "SetBookmark on a closed recordset");
    long at = -1;
    if (m_isTable) {
        auto it = std::find(m_rowIds.begin(), m_rowIds.end(), bookmark);
        if (it != m_rowIds.end()) at = static_cast<long>(it - m_rowIds.begin());
    } else if (bookmark >= 0 && bookmark < GetRecordCount()) {
        at = static_cast<long>(bookmark);
    }
    Require(at >= 0, "Not a valid bookmark");
    // A row deleted meanwhile makes Settle go on to the next one, which the check below notices by
    // comparing bookmarks.
    Settle(at, +1);
    Require(m_haveRow && GetBookmark() == bookmark, "The bookmarked record has been deleted");
}

int64_t Recordset::GetLastModifiedBookmark() const {
    Require(m_lastModified >= 0, "No record has been modified");
    return m_lastModified;
}

void Recordset::SetCurrentIndex(std::string_view indexName) {
    Require(m_open && m_isTable && m_type == OpenType::Table,
            "SetCurrentIndex needs a table-type recordset");
    std::optional<IndexInfo> index;
    for (const IndexInfo& i : TableDef::ListIndexes(*m_db, SourceName())) {
        if (i.name == indexName) index = i;
    }
    if (!index) {
        throw DatabaseError(ErrorContext("set the index of"),
                            "no index " + QuotedRecordset(indexName));
    }
    m_indexName = index->name;
    // The same order text serves SelectRows and Seek, so the row Seek finds is the first match in
    // the order MoveNext follows.
    m_indexOrder.clear();
    for (const IndexFieldInfo& f : index->fields) {
        if (!m_indexOrder.empty()) m_indexOrder += ", ";
        m_indexOrder +=
            Database::QuoteName(f.name) + " COLLATE NOCASE" + (f.descending ? " DESC" : "");
    }
    m_indexColumns.clear();
    for (const IndexFieldInfo& f : index->fields) m_indexColumns.push_back(f.name);
    SelectRows();
    Settle(0, +1);
}

bool Recordset::Seek(std::string_view comparison, const std::vector<FieldValue>& keys) {
    Require(m_open && m_isTable && !m_indexName.empty(), "Seek needs a current index");
    if (comparison != "=") {
        throw DatabaseError(ErrorContext("seek in"),
                            "unsupported comparison " + QuotedRecordset(comparison));
    }
    // Fewer keys than index columns are allowed and match the leading ones: on an index over A and
    // B, one key compares A alone and the first such row in index order is taken.
    Require(!keys.empty() && keys.size() <= m_indexColumns.size(),
            "Seek with a wrong number of keys");
    Filter match;
    for (size_t i = 0; i < keys.size(); ++i)
        match = match && Filter::Equals(m_indexColumns[i], keys[i]);
    Database::Statement st(*m_db, "SELECT rowid FROM " + Database::QuoteName(SourceName()) +
                                      " WHERE " + match.Sql() + " ORDER BY " + m_indexOrder +
                                      ", rowid LIMIT 1");
    st.Bind(match.Params());
    // No match leaves the current row and the bound members as they were.
    if (!st.Step()) return false;
    const int64_t rowId = st.Column(0).AsInt64();
    auto it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
    if (it == m_rowIds.end()) {
        // Added since the ids were read.
        SelectRows();
        it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
        if (it == m_rowIds.end()) return false;
    }
    Settle(static_cast<long>(it - m_rowIds.begin()), +1);
    return m_haveRow;
}

// ---- changing rows ---------------------------------------------------------------------

bool Recordset::CanUpdate() const { return m_open && m_isTable && !m_db->IsReadOnly(); }

void Recordset::Edit() {
    Require(CanUpdate(), "The recordset cannot be updated");
    Require(m_haveRow && !m_currentDeleted, "No current record");
    // The edit works on a copy, leaving m_row for CancelUpdate to reload from. m_boundBefore
    // records the members as they are now, so assignments made before Edit are not seen as
    // changes.
    m_editRow = m_row;
    m_changed.assign(m_columns.size(), false);
    m_boundBefore = CollectBound();
    m_editMode = EditMode::Edit;
}

void Recordset::AddNew() {
    Require(CanUpdate(), "The recordset cannot be updated");
    // No current record is needed, and m_row and m_pos stay as they are so that CancelUpdate can
    // show the old row again. m_boundBefore is taken after the reset; otherwise the cleared
    // members would look changed.
    m_editRow.assign(m_columns.size(), FieldValue());
    m_changed.assign(m_columns.size(), false);
    FieldExchange reset(*this, FieldExchange::Op::Reset);
    DoFieldExchange(reset);
    m_boundBefore = CollectBound();
    m_editMode = EditMode::AddNew;
}

void Recordset::SetFieldValue(std::string_view name, FieldValue value) {
    Require(m_editMode != EditMode::None, "SetFieldValue without Edit or AddNew");
    const int i = ColumnIndex(name);
    m_editRow[static_cast<size_t>(i)] = std::move(value);
    m_changed[static_cast<size_t>(i)] = true;
}

void Recordset::Update() {
    Require(m_editMode != EditMode::None, "Update without Edit or AddNew");
    const std::vector<std::pair<std::string, FieldValue>> after = CollectBound();
    for (size_t k = 0; k < after.size(); ++k) {
        const auto i = static_cast<size_t>(ColumnIndex(after[k].first));
        // Pairs are compared by position, so DoFieldExchange must name the same columns in the
        // same order here as at Edit or AddNew.
        const bool memberChanged = !(after[k].second == m_boundBefore[k].second);
        // A new row gets every bound member, except a row key left alone so
        // the database numbers the row.
        const bool defaultForNew = m_editMode == EditMode::AddNew && !m_changed[i] &&
                                   !(m_autoIncrementColumn && *m_autoIncrementColumn == int(i));
        // A member changed since Edit or AddNew wins over SetFieldValue on the same column; an
        // unchanged one leaves that value in place. In a new row with untouched members Id and
        // Name, where Id is the row key, Name is written with its reset value and Id is left out.
        if (memberChanged || defaultForNew) {
            m_editRow[i] = after[k].second;
            m_changed[i] = true;
        }
    }
    const std::string table = Database::QuoteName(SourceName());
    std::vector<FieldValue> params;
    std::string columns;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i]) continue;
        if (!columns.empty()) columns += ", ";
        columns += Database::QuoteName(m_columns[i]);
        if (m_editMode == EditMode::Edit) columns += " = ?";
        params.push_back(m_editRow[i]);
    }
    try {
        if (m_editMode == EditMode::AddNew) {
            std::string sql = "INSERT INTO " + table;
            if (params.empty()) {
                sql += " DEFAULT VALUES";
            } else {
                sql += " (" + columns + ") VALUES (?";
                for (size_t i = 1; i < params.size(); ++i) sql += ", ?";
                sql += ')';
            }
            m_db->Execute(sql, params);
            // Read directly after the insert, because a later insert on this connection replaces
            // the value.
            m_lastModified = sqlite3_last_insert_rowid(m_db->Handle());
            // The new id goes to the end whatever the sort order, until the ids are read again.
            m_rowIds.push_back(m_lastModified);
        } else {
            const int64_t rowId = m_rowIds[static_cast<size_t>(m_pos)];
            if (!params.empty()) {
                params.emplace_back(rowId);
                m_db->Execute("UPDATE " + table + " SET " + columns + " WHERE rowid = ?", params);
                // SQLite counts the rows the UPDATE matched, even when the values stay equal, so 0
                // means the id no longer exists. With nothing to set no statement runs and the
                // count would belong to an earlier one, so the test stays inside this branch.
                if (sqlite3_changes(m_db->Handle()) == 0) {
                    throw DatabaseError("the record has been deleted");
                }
            }
            m_lastModified = rowId;
        }
    } catch (const DatabaseError& e) {
        // The edit stays, so the caller can correct it or cancel it.
        const std::string description = e.Description().empty() ? e.what() : e.Description();
        throw DatabaseError(ErrorContext("update"), description, e.Code());
    }
    m_editMode = EditMode::None;
    // The current row stays current; a recordset that had none shows the
    // new row when it was appended where the position stood.
    if (m_haveRow && !m_currentDeleted) {
        // Read again from the file, so the members also show values the database itself filled in
        // or converted.
        if (FetchRow()) {
            LoadBound();
        } else {
            Settle(m_pos, +1);
        }
    } else if (m_pos == GetRecordCount() - 1) {
        // With three rows and the position past the end at 3, an append makes the count 4; 3
        // equals 4 - 1, so the new row becomes current.
        Settle(m_pos, +1);
    }
}

void Recordset::CancelUpdate() {
    if (m_editMode == EditMode::None) return;
    m_editMode = EditMode::None;
    m_editRow.clear();
    m_changed.clear();
    // Puts the members back to the values in m_row; without a current row they keep what they
    // hold.
    if (m_haveRow && !m_currentDeleted) LoadBound();
}

void Recordset::Delete() {
    Require(CanUpdate(), "The recordset cannot be updated");
    Require(m_haveRow && !m_currentDeleted, "No current record");
    m_editMode = EditMode::None;
    const int64_t rowId = m_rowIds[static_cast<size_t>(m_pos)];
    try {
        m_db->Execute("DELETE FROM " + Database::QuoteName(SourceName()) + " WHERE rowid = ?",
                      {FieldValue(rowId)});
    } catch (const DatabaseError& e) {
        throw DatabaseError(ErrorContext("delete from"), e.Description(), e.Code());
    }
    // The position is kept and now points at the following row, and m_currentDeleted tells
    // MoveNext not to step over it. The members still hold the deleted row's values, but
    // GetFieldValue throws until a move or an AddNew.
    m_rowIds.erase(m_rowIds.begin() + m_pos);
    m_currentDeleted = true;
    m_haveRow = false;
}

// ---- fields ---------------------------------------------------------------------------

int Recordset::ColumnIndex(std::string_view name) const {
    const std::string bare = Database::BareName(name);
    // Case is ignored, and where a query returns two columns of one name the first is used.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (SameNameNoCase(m_columns[i], bare)) return static_cast<int>(i);
    throw DatabaseError("No field " + QuotedRecordset(bare) + " in " +
                        QuotedRecordset(SourceName()));
}

const FieldValue& Recordset::BoundValue(size_t position, std::string_view column) const {
    // Members bind the same columns in the same order on every move: each
    // column is looked up by name once per opening.
    int i = -1;
    // The pointer is compared, not the text, so a bound name must keep its address and content
    // while the recordset is open, as a string literal does. A new address in the same position
    // only costs another lookup.
    if (position < m_boundColumns.size() && m_boundColumns[position].first == column.data()) {
        i = m_boundColumns[position].second;
    } else {
        i = ColumnIndex(column);
        if (position >= m_boundColumns.size()) m_boundColumns.resize(position + 1, {nullptr, -1});
        m_boundColumns[position] = {column.data(), i};
    }
    const auto at = static_cast<size_t>(i);
    if (m_editMode != EditMode::None) return m_editRow[at];
    Require(!m_currentDeleted, "The record has been deleted");
    Require(m_haveRow, "No current record");
    return m_row[at];
}

FieldValue Recordset::GetFieldValue(std::string_view name) const {
    const auto i = static_cast<size_t>(ColumnIndex(name));
    // During Edit or AddNew this reads the pending row, so a value given to SetFieldValue is seen
    // at once, while a change to a bound member is seen only after Update.
    if (m_editMode != EditMode::None) return m_editRow[i];
    Require(!m_currentDeleted, "The record has been deleted");
    Require(m_haveRow, "No current record");
    return m_row[i];
}

std::string Recordset::GetText(std::string_view name) const { return GetFieldValue(name).AsText(); }

int32_t Recordset::GetLong(std::string_view name) const {
    return static_cast<int32_t>(GetFieldValue(name).AsInt64());
}

int16_t Recordset::GetShort(std::string_view name) const {
    return static_cast<int16_t>(GetFieldValue(name).AsInt64());
}

uint8_t Recordset::GetByte(std::string_view name) const {
    return static_cast<uint8_t>(GetFieldValue(name).AsInt64());
}

double Recordset::GetDouble(std::string_view name) const { return GetFieldValue(name).AsDouble(); }

bool Recordset::GetBool(std::string_view name) const { return GetFieldValue(name).AsInt64() != 0; }

std::vector<uint8_t> Recordset::GetBinary(std::string_view name) const {
    return GetFieldValue(name).AsBlob();
}

void Recordset::LoadBound() {
    const EditMode saved = m_editMode;
    // BoundValue would read m_editRow during an edit, so the mode is set to None to load from
    // m_row and then put back.
    m_editMode = EditMode::None;
    FieldExchange load(*this, FieldExchange::Op::Load);
    DoFieldExchange(load);
    m_editMode = saved;
}

std::vector<std::pair<std::string, FieldValue>> Recordset::CollectBound() {
    FieldExchange collect(*this, FieldExchange::Op::Collect);
    DoFieldExchange(collect);
    // m_values is a member of a local object, which a plain return would copy.
    return std::move(collect.m_values);
}

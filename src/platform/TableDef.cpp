/*
 * Describes one table of an SQLite database, either a new one being designed in memory or one that
 * already exists. Create starts a design: fields and indexes gather in pending lists until Append
 * writes them all in one transaction. Open attaches to an existing table, and from then on each
 * change runs as SQL at once and each listing is read afresh from the schema. The two flags for
 * open and appended choose between these paths in nearly every method. Facts SQLite does not
 * store, such as field types and primary indexes, travel in the declared column types and in
 * encoded index names, so the code that writes them and the code that parses them must change
 * together.
 */
#include "platform/TableDef.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/Database.h"
#include "platform/NameCompare.h"

namespace {

// For error messages only: apostrophes inside the text are not doubled, so the result must not be
// put into SQL. Literal does that job for values.
std::string QuotedTableDef(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters because toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The field or index at a position, as the positional getters answer it.
template <class T>
T AtPosition(const std::vector<T>& items, int index, const char* kind) {
    if (index < 0 || index >= static_cast<int>(items.size())) {
        throw DatabaseError(std::string("Couldn't get information on ") + kind,
                            std::string("no ") + kind + " at position " + std::to_string(index));
    }
    // Returned by value because callers pass a temporary list; a reference into it would dangle as
    // soon as the call ended.
    return items[static_cast<size_t>(index)];
}

bool IsNumber(const std::string& text) {
    // Without this test an empty string would count as a number, since strtod stops at once on the
    // terminating zero.
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "12.5" is a number, while "12a" stops at the "a" and is
    // treated as text.
    return *end == '\0';
}

// A default value as an SQL literal: numbers as they are, anything else as
// text with its apostrophes doubled, so no default can change the statement.
std::string Literal(const std::string& value) {
    if (IsNumber(value)) return value;
    std::string out = "'";
    // For example, O'Brien becomes 'O''Brien'. ListFields undoes this when it reads the default
    // back.
    for (char c : value) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Our own index names carry what SQLite cannot: whether the index is the
// primary one, and its table-local name made unique in the database
// ("pk:id#1" is the primary index "id" of some table).
constexpr std::string_view kPrimaryPrefix = "pk:";
// Both prefixes are three characters long, and DecodeIndexName relies on that with its fixed
// offset of 3. Stored names live in the database, so changing a prefix would orphan the names of
// existing indexes.
constexpr std::string_view kIndexPrefix = "ix:";

struct DecodedIndexName {
    std::string name;
    bool primary = false;
};

// Turns a stored index name back into the table-local one; the reverse of what MakeIndex builds.
// Names not in our form, such as those made by other tools, come back unchanged and not primary.
DecodedIndexName DecodeIndexName(const std::string& stored) {
    const bool primary = stored.starts_with(kPrimaryPrefix);
    // The last '#' is the separator, so a name may hold one itself: "ix:a#b#2" has it at 6 and
    // gives "a#b". Requiring a position above 3 keeps the decoded name from being empty, so
    // "pk:#1" is returned whole.
    const size_t hash = stored.rfind('#');
    if ((primary || stored.starts_with(kIndexPrefix)) && hash != std::string::npos && hash > 3) {
        return {stored.substr(3, hash - 3), primary};
    }
    return {stored, false};
}

// The size is in bytes for fixed types and the declared length for Text and Binary; 0 means no
// stated limit.
struct TypeName {
    FieldType type;
    long size;
};

// Maps a declared column type to a field type. It must recognise each type ColumnSql writes, or a
// field would change type once its table is appended. "TEXT(50)" splits into "TEXT" and 50, misses
// the exact table, and becomes Text of size 50 through the substring test.
TypeName ParseDeclaredType(const std::string& declared) {
    std::string upper = Upper(declared);
    long size = 0;
    if (const size_t open = upper.find('('); open != std::string::npos) {
        // strtol stops at the first non-digit, so "(10,2)" gives 10 and "()" gives 0, which counts
        // as no size.
        size = std::strtol(upper.c_str() + open + 1, nullptr, 10);
        upper.resize(open);
    }
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    // Exact names go first because the looser tests below would misread some of them: "LONGTEXT"
    // contains "TEXT" and would become Text instead of Memo, and "TINYINT" would become Long
    // instead of Byte. The empty key is for columns declared without a type.
    static const std::map<std::string, TypeName> exact = {
        {"BOOLEAN", {FieldType::Boolean, 1}},
        {"BOOL", {FieldType::Boolean, 1}},
        {"BIT", {FieldType::Boolean, 1}},
        {"YESNO", {FieldType::Boolean, 1}},
        {"BYTE", {FieldType::Byte, 1}},
        {"TINYINT", {FieldType::Byte, 1}},
        {"SHORT", {FieldType::Integer, 2}},
        {"SMALLINT", {FieldType::Integer, 2}},
        {"LONG", {FieldType::Long, 4}},
        {"INTEGER", {FieldType::Long, 4}},
        {"INT", {FieldType::Long, 4}},
        {"CURRENCY", {FieldType::Currency, 8}},
        {"MONEY", {FieldType::Currency, 8}},
        {"SINGLE", {FieldType::Single, 4}},
        {"DOUBLE", {FieldType::Double, 8}},
        {"REAL", {FieldType::Double, 8}},
        {"FLOAT", {FieldType::Double, 8}},
        {"DATETIME", {FieldType::Date, 8}},
        {"DATE", {FieldType::Date, 8}},
        {"BINARY_BLOB", {FieldType::Binary, 0}},
        {"BINARY", {FieldType::Binary, 0}},
        {"VARBINARY", {FieldType::Binary, 0}},
        {"LONG_BLOB", {FieldType::LongBinary, 0}},
        {"BLOB", {FieldType::LongBinary, 0}},
        {"", {FieldType::LongBinary, 0}},
        {"LONGTEXT", {FieldType::Memo, 0}},
        {"MEMO", {FieldType::Memo, 0}},
    };
    if (auto it = exact.find(upper); it != exact.end()) {
        TypeName t = it->second;
        // Only Binary takes its declared length here; the other exact types keep the size from the
        // table whatever the parentheses say.
        if (size > 0 && (t.type == FieldType::Binary)) t.size = size;
        return t;
    }
    // Catches the many spellings of character types, such as VARCHAR or NCHAR. Without a length
    // they get 255, the same default ColumnSql writes.
    if (upper.find("CHAR") != std::string::npos || upper.find("TEXT") != std::string::npos ||
        upper.find("CLOB") != std::string::npos) {
        return {FieldType::Text, size > 0 ? size : 255};
    }
    if (upper.find("INT") != std::string::npos) return {FieldType::Long, 4};
    // Anything unrecognised, such as "DECIMAL(10,2)" or "NUMERIC", is treated as a Double.
    return {FieldType::Double, 8};
}

// Decides in ListFields whether a field is marked variable or fixed, and whether it allows zero
// length.
bool IsVariable(FieldType type) {
    return type == FieldType::Text || type == FieldType::Memo || type == FieldType::Binary ||
           type == FieldType::LongBinary;
}

}  // namespace

TableDef::TableDef(Database& db) : m_db(db) {}

void TableDef::RequireOpen() const {
    if (!m_open) throw DatabaseError("The table definition is not open");
}

void TableDef::RequireAppended(const char* what) const {
    RequireOpen();
    if (!m_appended)
        throw DatabaseError(std::string(what) + " " + QuotedTableDef(m_name),
                            "the table is not appended");
}

// Begins a new design and writes nothing to the database. The previous definition is closed first,
// so after a failure the object is closed rather than still on the old table. Tables and queries
// share one set of names, hence both checks.
void TableDef::Create(std::string_view name) {
    Close();
    Database::QuoteName(name);
    const std::string bare = Database::BareName(name);
    if (m_db.IsExistentTable(bare) || m_db.IsExistentQuery(bare)) {
        throw DatabaseError("A table by that name already exists.");
    }
    m_name = bare;
    m_open = true;
    m_appended = false;
}

void TableDef::Open(std::string_view name) {
    Close();
    const std::string bare = Database::BareName(name);
    if (!m_db.IsExistentTable(bare)) {
        throw DatabaseError("Couldn't open tabledef " + QuotedTableDef(bare), "no such table");
    }
    // The name as the database spells it.
    m_name = m_db.QueryValue(
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                     "COLLATE NOCASE",
                     {FieldValue(bare)})
                 .AsText();
    m_open = true;
    m_appended = true;
}

// Also throws away a design that was never appended, along with its pending fields and indexes.
void TableDef::Close() {
    m_open = false;
    m_appended = false;
    m_name.clear();
    m_newFields.clear();
    m_newIndexes.clear();
}

void TableDef::SetName(std::string_view newName) {
    RequireOpen();
    const std::string bare = Database::BareName(newName);
    if (m_appended) {
        // An appended table is renamed in the database at once. If that throws, m_name keeps the
        // old name, which is still the right one.
        m_db.RenameTable(m_name, bare);
    } else {
        Database::QuoteName(bare);
        if (m_db.IsExistentTable(bare) || m_db.IsExistentQuery(bare)) {
            throw DatabaseError("A table by that name already exists.");
        }
    }
    m_name = bare;
}

// Builds the column's part of CREATE TABLE or, when inCreate is false, of ALTER TABLE ADD COLUMN,
// which SQLite restricts more tightly. Throws on a description that cannot be built, so
// CreateField also calls it purely as a check.
std::string TableDef::ColumnSql(const FieldInfo& field, bool inCreate) const {
    const std::string what = "Couldn't create field " + QuotedTableDef(field.name);
    const bool autoIncrement = (field.attributes & FieldInfo::kAutoIncrement) != 0;
    std::string sql = Database::QuoteName(field.name) + ' ';
    switch (field.type) {
        case FieldType::Boolean:
            sql += "BOOLEAN";
            break;
        case FieldType::Byte:
            sql += "BYTE";
            break;
        case FieldType::Integer:
            sql += "SHORT";
            break;
        case FieldType::Long:
            // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY.
            // Ordinary fields are declared LONG, which keeps them distinct from a row key when the
            // table is listed.
            sql += autoIncrement ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "LONG";
            break;
        case FieldType::Currency:
            sql += "CURRENCY";
            break;
        case FieldType::Single:
            sql += "SINGLE";
            break;
        case FieldType::Double:
            sql += "DOUBLE";
            break;
        case FieldType::Date:
            sql += "DATETIME";
            break;
        case FieldType::Binary:
            sql += field.size > 0 ? "BINARY_BLOB(" + std::to_string(field.size) + ")"
                                  : std::string("BINARY_BLOB");
            break;
        case FieldType::LongBinary:
            sql += "LONG_BLOB";
            break;
        case FieldType::Text:
            // SQLite does not enforce the length; it is written so that ParseDeclaredType can
            // report it later. NOCASE makes comparisons and indexes on the column ignore the case
            // of ASCII letters.
            sql += "TEXT(" + std::to_string(field.size > 0 ? field.size : 255) + ") COLLATE NOCASE";
            break;
        case FieldType::Memo:
            sql += "LONGTEXT COLLATE NOCASE";
            break;
        default:
            throw DatabaseError(what, "the field has no type");
    }
    if (autoIncrement && field.type != FieldType::Long) {
        throw DatabaseError(what, "only a Long field can be auto-increment");
    }
    // SQLite cannot add a PRIMARY KEY column to an existing table.
    if (autoIncrement && !inCreate) {
        throw DatabaseError(what, "an auto-increment field can only be made with its table");
    }
    // An auto-increment field skips NOT NULL because its primary key already rules out null. For
    // an added column SQLite needs a default that is not null, to give the rows already there a
    // value.
    if (field.required && !autoIncrement) {
        if (!inCreate && field.defaultValue.empty()) {
            throw DatabaseError(what, "a required field added to a table needs a default value");
        }
        sql += " NOT NULL";
    }
    if (!field.defaultValue.empty()) sql += " DEFAULT " + Literal(field.defaultValue);
    return sql;
}

void TableDef::CreateField(std::string_view name, FieldType type, long size, long attributes) {
    FieldInfo field;
    field.name = Database::BareName(name);
    field.type = type;
    field.size = size;
    // The updatable flag is added whatever the caller passes; the overload below does the checking
    // and the work.
    field.attributes = attributes | FieldInfo::kUpdatable;
    CreateField(field);
}

void TableDef::CreateField(const FieldInfo& field) {
    RequireOpen();
    FieldInfo f = field;
    f.name = Database::BareName(field.name);
    if (IsExistentField(f.name)) throw DatabaseError("A field by that name already exists.");
    if (!m_appended) {
        ColumnSql(f, true);  // refuses a bad description now, not at Append
        if (f.attributes & FieldInfo::kAutoIncrement) {
            // Each auto-increment field carries its own PRIMARY KEY clause, and a table can have
            // only one. An appended table needs no such loop, since ColumnSql refuses the field
            // there.
            for (const FieldInfo& other : m_newFields) {
                if (other.attributes & FieldInfo::kAutoIncrement) {
                    throw DatabaseError("Couldn't create field " + QuotedTableDef(f.name),
                                        "a table can have only one auto-increment field");
                }
            }
        }
        m_newFields.push_back(f);
        return;
    }
    const std::string sql =
        "ALTER TABLE " + Database::QuoteName(m_name) + " ADD COLUMN " + ColumnSql(f, false);
    try {
        m_db.Execute(sql);
    } catch (const DatabaseError& e) {
        // Rethrown with the field's name in front, keeping the database's text as the detail and
        // its code.
        throw DatabaseError("Couldn't create field " + QuotedTableDef(f.name), e.Description(),
                            e.Code());
    }
}

void TableDef::DeleteField(std::string_view name) {
    RequireOpen();
    const std::string bare = Database::BareName(name);
    const std::string what = "Couldn't delete the field " + QuotedTableDef(bare);
    if (!m_appended) {
        auto it = std::find_if(m_newFields.begin(), m_newFields.end(),
                               [&](const FieldInfo& f) { return SameNameNoCase(f.name, bare); });
        if (it == m_newFields.end()) throw DatabaseError(what, "no such field");
        m_newFields.erase(it);
        return;
    }
    if (!IsExistentField(bare)) throw DatabaseError(what, "no such field");
    // SQLite refuses to drop an indexed column, so this gives a clearer error that names the
    // index. A row key listed as "PrimaryKey" is covered too, although no real index stands behind
    // it.
    for (const IndexInfo& index : Indexes()) {
        for (const IndexFieldInfo& f : index.fields) {
            if (SameNameNoCase(f.name, bare)) {
                throw DatabaseError(what,
                                    "the field is part of the index " + QuotedTableDef(index.name));
            }
        }
    }
    try {
        m_db.Execute("ALTER TABLE " + Database::QuoteName(m_name) + " DROP COLUMN " +
                     Database::QuoteName(bare));
    } catch (const DatabaseError& e) {
        throw DatabaseError(what, e.Description(), e.Code());
    }
}

bool TableDef::IsExistentField(std::string_view name) {
    const std::string bare = Database::BareName(name);
    for (const FieldInfo& f : Fields())
        if (SameNameNoCase(f.name, bare)) return true;
    return false;
}

// On an appended table each call lists all fields from the database again, as the lookups by
// position and by name also do. A loop over many fields is cheaper with one call to Fields.
int TableDef::GetFieldCount() { return static_cast<int>(Fields().size()); }

FieldInfo TableDef::GetFieldInfo(int index) { return AtPosition(Fields(), index, "field"); }

FieldInfo TableDef::GetFieldInfo(std::string_view name) {
    const std::string bare = Database::BareName(name);
    for (const FieldInfo& f : Fields())
        if (SameNameNoCase(f.name, bare)) return f;
    throw DatabaseError("Couldn't get information on field " + QuotedTableDef(bare),
                        "no such field");
}

std::vector<FieldInfo> TableDef::Fields() {
    RequireOpen();
    if (m_appended) return ListFields(m_db, m_name);
    std::vector<FieldInfo> fields = m_newFields;
    // Positions are numbered on the copy at each call, so deleting the first of three pending
    // fields leaves the others at 0 and 1.
    for (size_t i = 0; i < fields.size(); ++i) fields[i].ordinalPosition = static_cast<int>(i);
    return fields;
}

std::vector<IndexInfo> TableDef::Indexes() {
    RequireOpen();
    return m_appended ? ListIndexes(m_db, m_name) : m_newIndexes;
}

// Checks the index against the fields and indexes in force, pending or real, then queues it for
// Append or creates it at once. Fields must therefore be created before the indexes that use them.
void TableDef::CreateIndex(const IndexInfo& index) {
    RequireOpen();
    const std::string what = "Couldn't create index " + QuotedTableDef(index.name);
    Database::QuoteName(index.name);
    if (index.fields.empty()) throw DatabaseError(what, "the index has no fields");
    for (const IndexFieldInfo& f : index.fields) {
        if (!IsExistentField(f.name))
            throw DatabaseError(what, "no field " + QuotedTableDef(f.name));
    }
    for (const IndexInfo& other : Indexes()) {
        if (SameNameNoCase(other.name, index.name)) {
            throw DatabaseError(what, "an index by that name already exists");
        }
        // A row key entry does not count as a primary index here, because ListIndexes makes it up
        // for tables that have no other. A real primary index can be added beside it and then
        // takes its place in the listing.
        if (index.primary && other.primary && !other.rowKey) {
            throw DatabaseError(what, "the table already has a primary index");
        }
    }
    if (!m_appended) {
        m_newIndexes.push_back(index);
        return;
    }
    try {
        MakeIndex(index);
    } catch (const DatabaseError& e) {
        throw DatabaseError(what, e.Description(), e.Code());
    }
}

// Creates the index on m_name, which must already exist as a table, though m_appended may still be
// false: Append calls this inside its transaction.
void TableDef::MakeIndex(const IndexInfo& index) {
    const std::string prefix(index.primary ? kPrimaryPrefix : kIndexPrefix);
    std::string stored;
    // SQLite wants index names unique across the whole database, while here they need only be
    // unique within a table. The first free number is taken: if another table holds "ix:Name#1",
    // this one becomes "ix:Name#2".
    for (int n = 1;; ++n) {
        stored = prefix + index.name + "#" + std::to_string(n);
        if (m_db.QueryValue("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE",
                            {FieldValue(stored)})
                .IsNull()) {
            break;
        }
    }
    // A primary index is made unique even when the caller did not set the unique flag.
    std::string sql = std::string("CREATE ") + (index.primary || index.unique ? "UNIQUE " : "") +
                      "INDEX " + Database::QuoteName(stored) + " ON " +
                      Database::QuoteName(m_name) + " (";
    for (size_t i = 0; i < index.fields.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += Database::QuoteName(index.fields[i].name);
        if (index.fields[i].descending) sql += " DESC";
    }
    m_db.Execute(sql + ")");
}

void TableDef::DeleteIndex(std::string_view name) {
    RequireOpen();
    const std::string what = "Couldn't delete the index " + QuotedTableDef(name);
    if (!m_appended) {
        auto it = std::find_if(m_newIndexes.begin(), m_newIndexes.end(),
                               [&](const IndexInfo& i) { return SameNameNoCase(i.name, name); });
        if (it == m_newIndexes.end()) throw DatabaseError(what, "no such index");
        m_newIndexes.erase(it);
        return;
    }
    // Stored names cannot be computed from the local name because the number varies, so the
    // table's indexes are all fetched and decoded. The first match in rowid order is dropped.
    const std::vector<std::string> stored = m_db.QueryTexts(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
        "COLLATE NOCASE ORDER BY rowid",
        {FieldValue(m_name)});
    for (const std::string& s : stored) {
        if (SameNameNoCase(DecodeIndexName(s).name, name)) {
            try {
                m_db.Execute("DROP INDEX " + Database::QuoteName(s));
            } catch (const DatabaseError& e) {
                throw DatabaseError(what, e.Description(), e.Code());
            }
            return;
        }
    }
    // An index SQLite made for the table's own key is listed as "PrimaryKey" but stored under an
    // automatic name, so asking for "PrimaryKey" ends here.
    throw DatabaseError(what, "no such index (or one that belongs to the table's own key)");
}

int TableDef::GetIndexCount() { return static_cast<int>(Indexes().size()); }

IndexInfo TableDef::GetIndexInfo(int index) { return AtPosition(Indexes(), index, "index"); }

std::optional<IndexInfo> TableDef::FindIndex(std::string_view name) {
    // Exact spelling wins over a match that ignores case, so two passes are made over one listing.
    // Unlike GetFieldInfo by name, a miss is not an error.
    const std::vector<IndexInfo> indexes = Indexes();
    for (const IndexInfo& i : indexes)
        if (i.name == name) return i;
    for (const IndexInfo& i : indexes)
        if (SameNameNoCase(i.name, name)) return i;
    return std::nullopt;
}

void TableDef::Append() {
    RequireOpen();
    const std::string what = "Couldn't append TableDef " + QuotedTableDef(m_name);
    if (m_appended) throw DatabaseError(what, "the table is already in the database");
    if (m_newFields.empty()) throw DatabaseError(what, "a table needs at least one field");
    std::string sql = "CREATE TABLE " + Database::QuoteName(m_name) + " (";
    for (size_t i = 0; i < m_newFields.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += ColumnSql(m_newFields[i], true);
    }
    sql += ')';
    // The table and its indexes appear together or not at all.
    m_db.BeginTrans();
    // Indexes come after the table because CREATE INDEX needs it to exist. On failure the pending
    // lists are left untouched, so the design can be corrected and appended again.
    try {
        m_db.Execute(sql);
        for (const IndexInfo& index : m_newIndexes) MakeIndex(index);
        m_db.CommitTrans();
    } catch (const DatabaseError& e) {
        m_db.Rollback();
        throw DatabaseError(what, e.Description(), e.Code());
    }
    // Set only after the commit. From here Fields and Indexes read the database, so the pending
    // lists are no longer needed.
    m_appended = true;
    m_newFields.clear();
    m_newIndexes.clear();
}

// ---- listing what a table has ---------------------------------------------------------

std::vector<FieldInfo> TableDef::ListFields(Database& db, std::string_view table) {
    const std::string quoted = Database::QuoteName(table);
    const std::string createSql =
        Upper(db.QueryValue("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                            "COLLATE NOCASE",
                            {FieldValue(Database::BareName(table))})
                  .AsText());
    Database::Statement st(db, "PRAGMA table_info(" + quoted + ")");
    st.Bind({});
    std::vector<FieldInfo> fields;
    int keyColumns = 0;
    int rowKey = -1;
    while (st.Step()) {
        FieldInfo f;
        f.name = st.Column(1).AsText();
        const std::string declared = st.Column(2).AsText();
        const TypeName t = ParseDeclaredType(declared);
        f.type = t.type;
        f.size = t.size;
        f.required = st.Column(3).AsInt64() != 0;
        f.defaultValue = st.Column(4).AsText();
        // SQLite returns a default as SQL source, so text arrives quoted. The loop leaves out the
        // outer quotes and skips the second of each doubled apostrophe: 'O''B' gives O'B. Numbers
        // have no quotes and pass through as they are.
        if (f.defaultValue.size() >= 2 && f.defaultValue.front() == '\'' &&
            f.defaultValue.back() == '\'') {
            std::string text;
            for (size_t i = 1; i + 1 < f.defaultValue.size(); ++i) {
                text += f.defaultValue[i];
                if (f.defaultValue[i] == '\'' && f.defaultValue[i + 1] == '\'') ++i;
            }
            f.defaultValue = text;
        }
        f.allowZeroLength = IsVariable(f.type);
        f.attributes =
            (IsVariable(f.type) ? FieldInfo::kVariable : FieldInfo::kFixed) | FieldInfo::kUpdatable;
        f.ordinalPosition = static_cast<int>(fields.size());
        if (st.Column(5).AsInt64() > 0) {
            ++keyColumns;
            if (Upper(declared) == "INTEGER") rowKey = f.ordinalPosition;
        }
        fields.push_back(f);
    }
    if (fields.empty()) {
        throw DatabaseError("Couldn't get information on table " + QuotedTableDef(table),
                            "no such table");
    }
    // An INTEGER PRIMARY KEY is the row key: numbered by the database.
    if (keyColumns == 1 && rowKey >= 0) {
        FieldInfo& f = fields[static_cast<size_t>(rowKey)];
        f.required = true;
        if (createSql.find("AUTOINCREMENT") != std::string::npos) {
            // Replaces the flags set above, so a field numbered by the database is not marked
            // updatable.
            f.attributes = FieldInfo::kFixed | FieldInfo::kAutoIncrement;
        }
    }
    return fields;
}

std::vector<IndexInfo> TableDef::ListIndexes(Database& db, std::string_view table) {
    const std::string quoted = Database::QuoteName(table);
    std::map<std::string, std::pair<bool, std::string>> listed;  // unique, origin
    {
        Database::Statement st(db, "PRAGMA index_list(" + quoted + ")");
        st.Bind({});
        while (st.Step()) {
            listed[st.Column(1).AsText()] = {st.Column(2).AsInt64() != 0, st.Column(3).AsText()};
        }
    }
    Database::Statement names(db,
                              "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                              "? COLLATE NOCASE ORDER BY rowid");
    names.Bind({FieldValue(Database::BareName(table))});
    std::vector<IndexInfo> indexes;
    bool havePrimary = false;
    while (names.Step()) {
        const std::string stored = names.Column(0).AsText();
        auto it = listed.find(stored);
        if (it == listed.end() || stored.find_first_of("[]") != std::string::npos) continue;
        const DecodedIndexName decoded = DecodeIndexName(stored);
        IndexInfo info;
        info.unique = it->second.first;
        // Primary means either our own "pk:" prefix or an index SQLite built for a PRIMARY KEY
        // clause, whose origin is "pk". The latter has an automatic name, so it is shown as
        // "PrimaryKey".
        info.primary = decoded.primary || it->second.second == "pk";
        info.name = it->second.second == "pk" ? std::string("PrimaryKey") : decoded.name;
        info.required = info.primary;
        Database::Statement cols(db, "PRAGMA index_xinfo(" + Database::QuoteName(stored) + ")");
        cols.Bind({});
        while (cols.Step()) {
            if (cols.Column(5).AsInt64() == 0) continue;  // the row id tail of every index
            info.fields.push_back({cols.Column(2).AsText(), cols.Column(3).AsInt64() != 0});
        }
        havePrimary = havePrimary || info.primary;
        indexes.push_back(info);
    }
    // A table numbered by an INTEGER PRIMARY KEY has that key without any
    // index of its own; it is listed as the primary key when nothing else is.
    if (!havePrimary) {
        if (const auto key = RowKeyField(db, table)) {
            IndexInfo info;
            info.name = "PrimaryKey";
            info.fields = {{*key, false}};
            // The rowKey flag marks this entry as having no index behind it, which CreateIndex
            // checks.
            info.primary = info.unique = info.required = info.rowKey = true;
            indexes.push_back(info);
        }
    }
    return indexes;
}

// Names the field that stands for the row id, or nothing. The key must be a single column declared
// INTEGER: for a key on an INTEGER and a TEXT column, key is set but the count of 2 discards it.
// ListFields applies the same rule, so keep the two in step.
std::optional<std::string> TableDef::RowKeyField(Database& db, std::string_view table) {
    Database::Statement st(db, "PRAGMA table_info(" + Database::QuoteName(table) + ")");
    st.Bind({});
    std::optional<std::string> key;
    int keyColumns = 0;
    while (st.Step()) {
        if (st.Column(5).AsInt64() == 0) continue;
        ++keyColumns;
        if (Upper(st.Column(2).AsText()) == "INTEGER") key = st.Column(1).AsText();
    }
    return keyColumns == 1 ? key : std::nullopt;
}

// The parts database at start-up size: 50,000 parts under a three-level
// category tree. Opening it with the program's recordsets, building the
// category lists and reading every part of one top-level category's
// sub-tree, against the same query on the bare SQLite API.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempPartsDb.h"
#include "partsdb/CategoryTree.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsDbSchema.h"

namespace {

constexpr int kParts = 50000;
// Gives 10 top, 100 middle and 1,000 leaf categories. With kParts at 50,000 each leaf holds 50
// parts, and one top-level sub-tree has 100 leaves and so 5,000 parts.
constexpr int kBranches = 10;  // per level, three levels deep

// Made once per run and removed at exit.
class GeneratedDatabase {
public:
    // Builds categories first and parts second, because the parts need the ids of the leaves. All
    // of it is one transaction, so SQLite commits once and not per row. With no temporary file
    // nothing is written and Path() is empty.
    GeneratedDatabase() {
        if (m_file.Path().empty()) return;
        Database db;
        db.Open(m_file.Path());
        db.BeginTrans();
        db.Execute("INSERT INTO categories (id, name, bCategory) VALUES (1, 'root', 0)");
        std::vector<int32_t> leaves;
        // Ids are handed out depth first, after the root's 1: "Top 0" is 2, "Mid 0.0" is 3, its
        // leaves are 4 to 13 and "Mid 0.1" is 14. A top-level branch takes 1 + 10 + 100 = 111 ids,
        // so "Top 3" is 2 + 3 * 111 = 335.
        int32_t next = 2;
        for (int a = 0; a < kBranches; ++a) {
            const int32_t top = next++;
            AddCategory(db, top, "Top " + std::to_string(a), 1);
            for (int b = 0; b < kBranches; ++b) {
                const int32_t mid = next++;
                AddCategory(db, mid, "Mid " + std::to_string(a) + "." + std::to_string(b), top);
                for (int c = 0; c < kBranches; ++c) {
                    const int32_t leaf = next++;
                    AddCategory(db, leaf,
                                "Leaf " + std::to_string(a) + "." + std::to_string(b) + "." +
                                    std::to_string(c),
                                mid);
                    // Parts are put in leaves alone, so a query on a top-level category finds them
                    // only if it takes in the descendants.
                    leaves.push_back(leaf);
                }
            }
        }
        Database::Statement part(
            db,
            "INSERT INTO Parts (CategoryID, Description, [Device Name], [Family Name], Keywords, "
            "ManufacturerID, modelID, Package, PartsPerPkg, [Revision Date], [Sch Name], RezerID, "
            "Status, SymbolID, Value, VendorID, IsNotDevice) "
            "VALUES (?, ?, ?, ?, ?, 1, ?, 'DIP14', 4, 40000.5, 'U', 0, 'ok', ?, '1k', 0, 0)");
        for (int i = 0; i < kParts; ++i) {
            const std::string name = "PART" + std::to_string(i);
            // Consecutive parts go to different leaves, and part 1000 is back at the first one.
            // "Top 3" owns leaves 300 to 399, so its parts lie in 50 separate stretches of 100
            // across the table rather than in one block.
            part.Bind({FieldValue(leaves[static_cast<size_t>(i) % leaves.size()]),
                       FieldValue("Description of " + name), FieldValue(name),
                       FieldValue("Family " + std::to_string(i / 7)), FieldValue("kw1 kw2"),
                       FieldValue(int32_t{i}), FieldValue(int32_t{i % 300})});
            while (part.Step()) {
            }
        }
        db.CommitTrans();
    }
    const std::string& Path() const { return m_file.Path(); }

private:
    // Writes the category and, in a second row, its link to the parent; the nesting is held by the
    // links alone. The caller picks the ids and holds the transaction open.
    static void AddCategory(Database& db, int32_t id, const std::string& name, int32_t parent) {
        db.Execute("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (?, ?, 1, 0)",
                   {FieldValue(id), FieldValue(name)});
        db.Execute("INSERT INTO [category parents] (parentID, childID, position) VALUES (?, ?, 0)",
                   {FieldValue(parent), FieldValue(id)});
    }

    TempPartsDb m_file;
};

// The database is made on the first call and shared from then on. Benchmarks call this ahead of
// their timed loops to keep the making out of the figures.
const GeneratedDatabase& Generated() {
    static const GeneratedDatabase db;
    return db;
}

// Looked up by name, so it must match a name the generator writes. Its sub-tree is 111 categories,
// and the "parts" counter should read 5,000.
constexpr const char* kCategory = "Top 3";

// Reads every part of the sub-tree through the held Parts recordset.
long ReadSubTree(PartsDatabase& parts, const Filter& filter,
                 Recordset::OpenType type = Recordset::OpenType::Dynaset) {
    // The recordset belongs to `parts` and is used again on each call: the filter is set before
    // Open so that it shapes the query, and Close leaves the recordset ready for the next pass.
    CParts& rs = *parts.m_pPartsSet;
    rs.SetFilter(filter);
    rs.Open(type);
    long count = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Touching a member of the row keeps the compiler from treating the read as unused.
        benchmark::DoNotOptimize(rs.m_DeviceName.data());
        ++count;
    }
    rs.Close();
    return count;
}

void PartsDbOpenLoadCategoriesAndQuerySubTree(benchmark::State& state) {
    const std::string& path = Generated().Path();
    long count = 0;
    for (auto _ : state) {
        // A new PartsDatabase for each pass puts its construction, opening and destruction inside
        // the time, as a start of the program would pay for them.
        PartsDatabase parts;
        parts.CreateRecordsets();
        if (!parts.OpenDatabaseFile(path)) {
            state.SkipWithError("cannot open the generated database");
            // SkipWithError marks the benchmark but does not leave the function; the return does.
            return;
        }
        parts.UpgradeDatabase();
        // The tree has to be loaded before FindByName can find the category in it.
        parts.LoadCategories();
        const CCategoryNode* node = parts.GetCategoryTree()->FindByName(kCategory);
        count = ReadSubTree(parts, node->BuildIdCondition("CategoryID"));
    }
    state.counters["parts"] = static_cast<double>(count);
}
BENCHMARK(PartsDbOpenLoadCategoriesAndQuerySubTree)->Unit(benchmark::kMillisecond);

// The sub-tree query alone, on a database already open, the recordset
// opened as `type`.
void SubTreeQuery(benchmark::State& state, Recordset::OpenType type) {
    PartsDatabase parts;
    parts.CreateRecordsets();
    if (!parts.OpenDatabaseFile(Generated().Path())) {
        state.SkipWithError("cannot open the generated database");
        return;
    }
    parts.LoadCategories();
    // The condition is built once ahead of the loop, so the walk through the category tree is not
    // timed, only the opening, reading and closing of the recordset.
    const Filter filter =
        parts.GetCategoryTree()->FindByName(kCategory)->BuildIdCondition("CategoryID");
    long count = 0;
    for (auto _ : state) count = ReadSubTree(parts, filter, type);
    state.counters["parts"] = static_cast<double>(count);
}

void PartsDbSubTreeQueryRecordset(benchmark::State& state) {
    SubTreeQuery(state, Recordset::OpenType::Dynaset);
}
BENCHMARK(PartsDbSubTreeQueryRecordset)->Unit(benchmark::kMillisecond);

void PartsDbSubTreeQuerySnapshot(benchmark::State& state) {
    SubTreeQuery(state, Recordset::OpenType::Snapshot);
}
BENCHMARK(PartsDbSubTreeQuerySnapshot)->Unit(benchmark::kMillisecond);

// The same rows and columns, in the same order, through SQLite alone.
void PartsDbSubTreeQueryBareSqlite(benchmark::State& state) {
    PartsDatabase parts;
    parts.CreateRecordsets();
    parts.OpenDatabaseFile(Generated().Path());
    parts.LoadCategories();
    // The ids come from the program's own tree, so both sides ask for the same categories. This
    // happens before the loop and costs the measurement nothing.
    const std::vector<int32_t> ids = parts.GetCategoryTree()->FindByName(kCategory)->CollectIds();
    sqlite3* db = nullptr;
    sqlite3_open_v2(Generated().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql =
        "SELECT CategoryID, Description, [Device Name], [Family Name], id, Keywords, "
        "ManufacturerID, modelID, Package, PartsPerPkg, [Revision Date], [Sch Name], RezerID, "
        "Status, SymbolID, Value, VendorID, IsNotDevice FROM Parts WHERE CategoryID IN (";
    // One placeholder per id: three ids would give "?, ?, ?". The values are bound inside the
    // loop.
    for (size_t i = 0; i < ids.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += ") ORDER BY rowid";  // table order, as the recordset gives them
    long count = 0;
    for (auto _ : state) {
        // A query is compiled, bound and read, as the recordset's is.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // SQLite numbers its parameters from 1, hence the + 1 on the index.
        for (size_t i = 0; i < ids.size(); ++i)
            sqlite3_bind_int(stmt, static_cast<int>(i) + 1, ids[i]);
        // Started afresh in each pass, so the counter reports the rows of one pass and not their
        // sum.
        count = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Each column in its own kind, texts copied, as a row read into
            // members would be.
            for (int c = 0; c < 18; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                    benchmark::DoNotOptimize(text.data());
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                }
            }
            ++count;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    state.counters["parts"] = static_cast<double>(count);
}
BENCHMARK(PartsDbSubTreeQueryBareSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

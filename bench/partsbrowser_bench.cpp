// The parts browsers on a 50,000-part database: expanding a category of
// 5,000 parts in the Devices tab's category tree, and filling Select
// Device's list with every part, each against its bare query on SQLite.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "TempPartsDb.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsTrees.h"
#include "partsdb/SelectDeviceDlg.h"
#include "platform/Database.h"

namespace {

// A multiple of kCategories, so the deal in turn comes out even: 50,000 over 10 gives 5,000 each.
// Another count would also change the "5000" that the benchmark names promise.
constexpr int kBrowserParts = 50000;
constexpr int kCategories = 10;  // 5,000 parts each

// Made once per run and removed at exit: root over ten categories, the
// parts spread over them in turn, every tenth without a model.
class BrowserDatabase {
public:
    // One transaction holds all the inserts, so SQLite commits once instead of after each of some
    // 50,000 rows. With no temporary file the constructor leaves at once and Path() stays empty.
    BrowserDatabase() {
        if (m_file.Path().empty()) return;
        Database db;
        db.Open(m_file.Path());
        db.BeginTrans();
        db.Execute("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (1, 'root', 1, 0)");
        for (int c = 0; c < kCategories; ++c) {
            // Id 1 is the root's, so the categories take 2 to 11 and "Category 3" has id 5. The
            // bare query binds that 5 directly, so a change in this numbering has to be made there
            // as well.
            const int32_t id = 2 + c;
            db.Execute("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (?, ?, 1, 0)",
                       {FieldValue(id), FieldValue("Category " + std::to_string(c))});
            // The link row is what hangs the category under the root; position keeps the order of
            // creation.
            db.Execute(
                "INSERT INTO [category parents] (parentID, childID, position) VALUES (1, ?, ?)",
                {FieldValue(id), FieldValue(int32_t(c))});
        }
        db.Execute("INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (1, 'R', 2)");
        // Compiled once and bound anew for each part, which spares parsing the same text 50,000
        // times.
        Database::Statement part(
            db,
            "INSERT INTO Parts (CategoryID, Description, [Device Name], [Family Name], "
            "ManufacturerID, modelID, Package, SymbolID, IsNotDevice) "
            "VALUES (?, ?, ?, '', 1, ?, 'DIP14', -1, 0)");
        for (int i = 0; i < kBrowserParts; ++i) {
            const std::string name = "PART" + std::to_string(i);
            // The same i % 10 picks the category and the model, so the parts without a model
            // (modelID -1) all land in "Category 0". Part 13 goes to category 2 + 3 = 5 with model
            // 1, and so does the rest of "Category 3", the category that is timed.
            part.Bind({FieldValue(int32_t(2 + i % kCategories)), FieldValue("About " + name),
                       FieldValue(name), FieldValue(int32_t(i % 10 == 0 ? -1 : 1))});
            // An insert gives back no rows; stepping until there are none carries it out.
            while (part.Step()) {
            }
        }
        db.CommitTrans();
    }
    const std::string& Path() const { return m_file.Path(); }

private:
    TempPartsDb m_file;
};

const BrowserDatabase& BrowserGenerated() {
    // Built on the first call and shared by the benchmarks after that. Callers reach it before
    // their timed loops, so making the file is not measured.
    static const BrowserDatabase db;
    return db;
}

// Makes the recordsets before the file is opened. On false the benchmark is already marked as
// skipped, and the caller must return without entering its loop.
bool OpenGenerated(PartsDatabase& parts, benchmark::State& state) {
    parts.CreateRecordsets();
    if (parts.OpenDatabaseFile(BrowserGenerated().Path())) return true;
    state.SkipWithError("cannot open the generated database");
    return false;
}

// Stands in for the program's window around the tree: fixed answers to its questions and nothing
// done with a part handed over or previewed, so the time measured holds no work of a host.
class SchematicHost : public PartsTreeHost {
public:
    bool HasActiveSchematic() const override { return true; }
    int GetCircuitMode() const override { return 2; }
    BrowserSwitches GetSwitches() const override { return {}; }
    bool UseFamilyNames() const override { return true; }
    void SetEditingState(int) override {}
    void HandOffPart(const std::string&) override {}
    void HandOffPartToActiveView(const std::string&) override {}
    void PreviewPart(const std::string&) override {}
};

// Reads the rows of a query as members would take them; answers the count.
long ReadBare(sqlite3* db, const std::string& sql, int columns, int bound) {
    // `columns` must not exceed the columns the query selects, and a negative `bound` means the
    // query has no parameter: the category query passes 5, the full list -1.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (bound >= 0) sqlite3_bind_int(stmt, 1, bound);
    long count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // The type is asked before the value is read, since SQLite leaves it undefined once a
            // read has converted the value. Texts are copied into a string; other kinds, NULL
            // included, are read as a double.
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
    // The statement has to be gone before the callers' sqlite3_close, which refuses to close a
    // connection with statements still open.
    sqlite3_finalize(stmt);
    return count;
}

void PartsTreeExpandCategory5000(benchmark::State& state) {
    PartsDatabase parts;
    if (!OpenGenerated(parts, state)) return;
    SchematicHost host;
    CTreeViewCategory tree(parts, host);
    size_t listed = 0;
    for (auto _ : state) {
        // The tree is refreshed and the item looked up again off the clock, so each timed pass
        // expands the category from a refreshed tree, not one left expanded by the pass before.
        state.PauseTiming();
        tree.Refresh();
        PartsTreeItem* item = tree.Items().Root().FindChild("Category 3");
        state.ResumeTiming();
        tree.OnItemExpanding(item);
        listed = item->GetChildren().size();
    }
    // The children under the item after the last pass. The bare query reports its rows under the
    // same counter name, so the two amounts of work can be compared.
    state.counters["parts"] = static_cast<double>(listed);
}
BENCHMARK(PartsTreeExpandCategory5000)->Unit(benchmark::kMillisecond);

// The Parts rows of the category, as the expansion reads them.
void PartsTreeExpandCategory5000BareSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    // The file was committed and its writing connection closed when BrowserGenerated() returned,
    // so reading rights are enough here.
    sqlite3_open_v2(BrowserGenerated().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    long count = 0;
    for (auto _ : state)
        count = ReadBare(db,
                         "SELECT CategoryID, Description, [Device Name], [Family Name], id, "
                         "Keywords, ManufacturerID, modelID, Package, PartsPerPkg, [Revision "
                         "Date], [Sch Name], RezerID, Status, SymbolID, Value, VendorID, "
                         "IsNotDevice FROM Parts WHERE CategoryID = ?",
                         18, 5);
    sqlite3_close(db);
    state.counters["parts"] = static_cast<double>(count);
}
BENCHMARK(PartsTreeExpandCategory5000BareSqlite)->Unit(benchmark::kMillisecond);

void SelectDeviceFillAllParts(benchmark::State& state) {
    PartsDatabase parts;
    if (!OpenGenerated(parts, state)) return;
    CSelectDeviceDlg dlg(nullptr, parts);
    // A default Filter sets no condition, which is how the whole list gets filled. The dialog is
    // made once, outside the loop, so its construction is not in the time.
    for (auto _ : state) dlg.FillDeviceList(Filter());
    state.counters["parts"] = static_cast<double>(dlg.m_lines.size());
}
BENCHMARK(SelectDeviceFillAllParts)->Unit(benchmark::kMillisecond);

// Every row of the parts view in device-name order.
void SelectDeviceFillAllPartsBareSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    // The query below names 20 columns, the 18 of the Parts query plus [Internal Type] and
    // [library Name], and ReadBare is told that number.
    sqlite3_open_v2(BrowserGenerated().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    long count = 0;
    for (auto _ : state)
        count = ReadBare(db,
                         "SELECT CategoryID, Description, [Device Name], [Family Name], id, "
                         "Keywords, ManufacturerID, modelID, Package, PartsPerPkg, [Revision "
                         "Date], [Sch Name], RezerID, Status, SymbolID, Value, VendorID, "
                         "[Internal Type], [library Name], IsNotDevice FROM [Parts With "
                         "ModelClass] ORDER BY [Device Name] COLLATE NOCASE",
                         20, -1);
    sqlite3_close(db);
    state.counters["parts"] = static_cast<double>(count);
}
BENCHMARK(SelectDeviceFillAllPartsBareSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

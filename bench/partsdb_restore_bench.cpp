// Placing a part reads its behavior and its symbol back from the parts
// database by name. Both restores, from a database of 1,000 parts and from
// one of 50,000 (each part with its symbol and its behavior), must cost
// about the same: the name and owner indexes keep them from scanning.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "TempPartsDb.h"
#include "behaviors/PrimitiveBehavior.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"

namespace {

constexpr const char* kTarget = "TARGET";
// Pins and text included: 2 pins, 1 text and 37 shapes. The other symbols have 8 graphics, so 5
// shapes.
constexpr int kTargetGraphics = 40;

// One database of `parts` parts, made on first use and removed at exit.
class RestoreDatabase {
public:
    // Fills the file in one transaction, a symbol and a behavior under the same name for each
    // part. With no temporary file it stops before writing anything.
    explicit RestoreDatabase(int parts) {
        if (m_file.Path().empty()) return;
        Database db;
        db.Open(m_file.Path());
        db.BeginTrans();
        Writer writer(db);
        for (int i = 0; i < parts; ++i) {
            // The target sits in the middle, at part 500 of 1,000 or 25,000 of 50,000. A lookup
            // that scanned would have to pass half the table, and the difference between the two
            // sizes would show it.
            const bool target = i == parts / 2;
            const std::string name = target ? kTarget : "P" + std::to_string(i);
            writer.Symbol(name, target ? kTargetGraphics : 8);
            writer.Behavior(name);
        }
        db.CommitTrans();
    }
    const std::string& Path() const { return m_file.Path(); }

private:
    // Holds the insert statements, compiled once and bound again for each part. It is declared
    // after the Database it refers to, so it is destroyed first and its statements never outlive
    // their connection.
    struct Writer {
        explicit Writer(Database& d)
            : db(d),
              symbol(d, "INSERT INTO Symbols ([symbol name], CategoryID, IsIEEE) VALUES (?, 1, 0)"),
              pin(d,
                  "INSERT INTO Sym_Pins ([Symbol Name], PinName, Pointx, Pointy, groupID, "
                  "drawOrder) VALUES (?, ?, ?, 0, -1, ?)"),
              shape(d,
                    "INSERT INTO [GraphicObjects] ([Symbol Name], ShapeType, Point1x, Point1y, "
                    "Point2x, Point2y, groupID, drawOrder, thickness) VALUES (?, 1, ?, 0, ?, 10, "
                    "-1, ?, 1)"),
              text(d,
                   "INSERT INTO [Text Blocks] ([Symbol Name], theText, Point1x, Point1y, "
                   "Point2x, Point2y, groupID, drawOrder) VALUES (?, '[refname]', 0, -20, 40, "
                   "-8, -1, ?)"),
              model(d, "INSERT INTO SimModels (Name, [Internal Type]) VALUES (?, 4)"),
              detail(d,
                     "INSERT INTO PrimSimModels ([Model Type], parentID, RezerModelID) VALUES "
                     "(4, ?, -1)"),
              modelPin(d,
                       "INSERT INTO Pins (name, num, ord, parentID, active, direction) VALUES "
                       "(?, ?, ?, ?, 1, 0)"),
              value(d,
                    "INSERT INTO ParamValues2 (ownerID, modelClass, model_type, paramID, "
                    "arrayIndex, valueType, bGiven, bSpecified, stringVal) VALUES (?, 0, 4, ?, "
                    "?, 4, 1, 1, '1k')") {}

        // Binds the values in the order of the question marks and steps until no row is left,
        // which carries out the insert.
        void Run(Database::Statement& s, const std::vector<FieldValue>& values) {
            s.Bind(values);
            while (s.Step()) {
            }
        }
        // SQLite remembers only the latest insert of the connection, so this must be asked right
        // after the insert whose id is wanted.
        int32_t LastId() {
            return static_cast<int32_t>(db.QueryValue("SELECT last_insert_rowid()").AsInt64());
        }
        // Rows of the other tables belong to a symbol by its name, so names must differ between
        // parts. `order` runs through pins, text and shapes alike, giving drawOrder 0 and 1 to the
        // pins, 2 to the text and 3 up to graphics - 1 to the shapes.
        void Symbol(const std::string& name, int graphics) {
            Run(symbol, {FieldValue(name)});
            int order = 0;
            for (int p = 0; p < 2; ++p) {
                Run(pin, {FieldValue(name), FieldValue(std::string(1, char('A' + p))),
                          FieldValue(int32_t{p * 40}), FieldValue(int32_t{order++})});
            }
            Run(text, {FieldValue(name), FieldValue(int32_t{order++})});
            while (order < graphics) {
                Run(shape, {FieldValue(name), FieldValue(int32_t{order}),
                            FieldValue(int32_t{order + 5}), FieldValue(int32_t{order})});
                ++order;
            }
        }
        // The model row and its detail row point at each other. The detail needs the model's id as
        // parentID, and the model's gutsID can be set only once the detail has an id, hence
        // insert, insert, update. Pins then hang on the model's id, parameter values on the
        // detail's.
        void Behavior(const std::string& name) {
            Run(model, {FieldValue(name)});
            const auto id = LastId();
            Run(detail, {FieldValue(id)});
            const auto detailId = LastId();
            db.Execute("UPDATE SimModels SET gutsID = ? WHERE id = ?",
                       {FieldValue(detailId), FieldValue(id)});
            for (int p = 0; p < 2; ++p) {
                // The name holds the pin's number twice, "1;1" and "2;2"; num counts from 1 and
                // ord from 0.
                const std::string pinName = std::to_string(p + 1);
                Run(modelPin, {FieldValue(pinName + ";" + pinName), FieldValue(int32_t{p + 1}),
                               FieldValue(int32_t{p}), FieldValue(id)});
            }
            for (int v = 0; v < 3; ++v) {
                // paramID and arrayIndex both take v, so the three values of an owner differ in
                // both.
                Run(value, {FieldValue(detailId), FieldValue(int32_t{v}), FieldValue(int32_t{v})});
            }
        }

        Database& db;
        Database::Statement symbol, pin, shape, text, model, detail, modelPin, value;
    };

    TempPartsDb m_file;
};

const RestoreDatabase& DatabaseOf(int parts) {
    static std::map<int, std::unique_ptr<RestoreDatabase>> made;
    // A reference to the map's own slot, empty on the first request for a size, so that the
    // database made below stays in the map for later calls.
    auto& db = made[parts];
    if (!db) db = std::make_unique<RestoreDatabase>(parts);
    return *db;
}

// The program's recordsets on the database of that size.
class OpenParts {
public:
    // The recordsets exist before the file is opened. DatabaseOf may first have to build the whole
    // database, which is why the benchmarks make this object outside their timed loops.
    explicit OpenParts(int parts) {
        m_parts.CreateRecordsets();
        m_parts.OpenDatabaseFile(DatabaseOf(parts).Path());
    }
    PartsDatabase& Get() { return m_parts; }

private:
    PartsDatabase m_parts;
};

void RestoreSymbolByName(benchmark::State& state) {
    OpenParts open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new template in each pass, so nothing restored earlier is still in it; making and
        // destroying it is part of the time.
        CSymbolTemplate symbol(&open.Get());
        if (!symbol.RestoreByName(kTarget, false)) state.SkipWithError("symbol not restored");
        benchmark::DoNotOptimize(symbol.GetGraphics().size());
    }
}
BENCHMARK(RestoreSymbolByName)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void RestoreBehaviorByName(benchmark::State& state) {
    OpenParts open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto* behavior = new CPrimitiveBehavior;
        // The behavior is counted by references: the loop takes its own before the restore and
        // gives it up with Release, in place of a delete. Without the Release each pass would
        // leave an object behind.
        behavior->AddRef();
        if (!behavior->RestoreByName(open.Get(), kTarget, false)) {
            state.SkipWithError("behavior not restored");
        }
        benchmark::DoNotOptimize(behavior->GetPinCount());
        behavior->Release();
    }
}
BENCHMARK(RestoreBehaviorByName)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

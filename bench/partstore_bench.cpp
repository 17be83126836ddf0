// Storing a placed part back into the parts database: its Parts row, its
// model with pins, a symbol of 40 graphics and its pin rows, as one
// transaction. The store into a database of 50,000 parts (each with its
// symbol, model and pin rows) must stay within 1.5 times the store into one
// of 1,000: every row it seeks is found through an index.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "TempPartsDb.h"
#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/ScriptedUi.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Times how long one part takes to store in databases of different sizes. StoreDatabase fills a
// temporary file with generated parts, StoreDatabaseOf keeps one such file per size until exit,
// and StorePart opens it through PartsDatabase and stores the resistor from StoredResistor in each
// iteration. The filling happens before the timed loop, so only the store is measured. Iterations
// share the part and the file, so a later store meets the rows an earlier one left.
constexpr int kGraphics = 40;
constexpr int kAddOrUpdate = 5;

// One database of `parts` parts, made on first use and removed at exit.
class StoreDatabase {
public:
    // Writes 15 rows per part, 750,000 for 50,000 parts. With an empty path nothing is opened or
    // filled, and Path() stays empty.
    explicit StoreDatabase(int parts) {
        if (m_file.Path().empty()) return;
        Database db;
        db.Open(m_file.Path());
        // One transaction spans all the inserts; otherwise each would commit on its own and
        // filling the large database would take far longer.
        db.BeginTrans();
        // The statements are prepared once and bound again for each row. They are declared after
        // db, so they are destroyed before the connection they belong to.
        Database::Statement symbol(
            db, "INSERT INTO Symbols ([symbol name], CategoryID, IsIEEE) VALUES (?, 1, 0)");
        Database::Statement shape(db,
                                  "INSERT INTO [GraphicObjects] ([Symbol Name], ShapeType, "
                                  "Point1x, Point1y, Point2x, Point2y, groupID, drawOrder, "
                                  "thickness) VALUES (?, 1, 0, 0, 10, 10, -1, ?, 1)");
        Database::Statement symbolPin(db,
                                      "INSERT INTO Sym_Pins ([Symbol Name], PinName, Pointx, "
                                      "Pointy, groupID, drawOrder) VALUES (?, ?, 0, 0, -1, ?)");
        Database::Statement model(db,
                                  "INSERT INTO SimModels (Name, [Internal Type]) VALUES (?, 4)");
        Database::Statement modelPin(
            db, "INSERT INTO Pins (name, num, ord, parentID, active) VALUES (?, ?, ?, ?, 1)");
        Database::Statement part(db,
                                 "INSERT INTO Parts ([Device Name], [Sch Name], Status, modelID, "
                                 "SymbolID) VALUES (?, 'R', '2001', ?, ?)");
        Database::Statement partPin(
            db,
            "INSERT INTO partPins (partID, SymbolBitNum, modelPinID, symbolPinID) "
            "VALUES (?, 0, -1, -1)");
        auto run = [](Database::Statement& s, const std::vector<FieldValue>& values) {
            s.Bind(values);
            while (s.Step()) {
            }
        };
        // SQLite reports the id of the latest insert on this connection, so it has to be read
        // before the next row goes in.
        auto lastId = [&] {
            return static_cast<int32_t>(db.QueryValue("SELECT last_insert_rowid()").AsInt64());
        };
        for (int i = 0; i < parts; ++i) {
            const std::string name = "P" + std::to_string(i);
            run(symbol, {FieldValue(name)});
            const int32_t symbolId = lastId();
            // The lines take drawing orders 0 to 5 and the two pins below take 6 and 7, giving
            // eight graphics per symbol.
            for (int g = 0; g < 6; ++g) run(shape, {FieldValue(name), FieldValue(int32_t{g})});
            for (int p = 0; p < 2; ++p) {
                run(symbolPin, {FieldValue(name), FieldValue(std::to_string(p + 1)),
                                FieldValue(int32_t{6 + p})});
            }
            run(model, {FieldValue(name)});
            const int32_t modelId = lastId();
            for (int p = 0; p < 2; ++p) {
                run(modelPin, {FieldValue(std::to_string(p + 1)), FieldValue(int32_t{p + 1}),
                               FieldValue(int32_t{p}), FieldValue(modelId)});
            }
            run(part, {FieldValue(name), FieldValue(modelId), FieldValue(symbolId)});
            const int32_t partId = lastId();
            for (int p = 0; p < 2; ++p) run(partPin, {FieldValue(partId)});
        }
        db.CommitTrans();
    }
    const std::string& Path() const { return m_file.Path(); }

private:
    TempPartsDb m_file;
};

const StoreDatabase& StoreDatabaseOf(int parts) {
    static std::map<int, std::unique_ptr<StoreDatabase>> made;
    // The first request for a size creates a null entry, which the next line fills. Should the
    // constructor throw, the entry stays null and the next call tries again.
    auto& db = made[parts];
    if (!db) db = std::make_unique<StoreDatabase>(parts);
    return *db;
}

// A resistor with its model and a symbol of 40 graphics, two of them pins.
std::unique_ptr<CPart> StoredResistor() {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("BENCH RES");
    // 38 lines plus the two pins below make the 40 graphics. Each line starts one unit further
    // right, so no two coincide.
    for (int g = 0; g < kGraphics - 2; ++g) {
        symbol->AddObject(-1, TLine::TLineAt(g, 0, g + 10, 10), false);
    }
    for (const char* name : {"R+", "R-"}) {
        // The second character picks the side: "R+" sits at x 0 and "R-" at x 96, both at y 32.
        auto pin = CPin::CPinAt(name[1] == '+' ? 0 : 96, 32);
        pin->SetName(name);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // Runs once both pins are in the symbol and before the part takes it over.
    symbol->RebuildPinList();
    CBehavior* model = CreateBehavior(kClassResistor, "R");
    model->SetModelName("BENCH RES");
    // This reference keeps the model alive while the part is being constructed. Release gives it
    // up afterwards, so from then on the model depends on the references others hold.
    model->AddRef();
    auto part = std::make_unique<CPart>(std::move(symbol), model, nullptr);
    model->Release();
    part->m_deviceName = "BENCH RES";
    part->m_namePrefix = "R";
    return part;
}

void StorePart(benchmark::State& state) {
    ScriptedUi ui;
    PartsDatabase parts;
    parts.CreateRecordsets();
    parts.OpenDatabaseFile(StoreDatabaseOf(static_cast<int>(state.range(0))).Path());
    auto part = StoredResistor();
    for (auto _ : state) {
        if (!part->StoreToDatabase(parts, kAddOrUpdate)) state.SkipWithError("part not stored");
    }
    // A text collected by the ui fails the run even when every store returned true.
    if (!ui.Texts().empty()) state.SkipWithError(ui.Texts().front().c_str());
}
BENCHMARK(StorePart)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

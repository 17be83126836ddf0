// Every placement restores a whole part template: its row, a symbol, its
// model and the model of the other domain, its package and its pin map.
// From a database of 50,000 parts it must take under 5 ms and no more than
// half again what it takes from one of 1,000: every table it reads is
// reached through an index.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempPartsDb.h"
#include "behaviors/Behavior.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/ScriptedUi.h"

namespace {

// Times the full restore of one part template from databases of different sizes. TemplateDatabase
// fills a temporary file in which one part, the target, is larger than the rest and has a package
// of seven sections. Its Writer inserts each part from the parents down, because later rows carry
// the ids of earlier ones. RestoreFullPartTemplate looks the target up once by name, then builds,
// restores, checks and releases a new template in each iteration.
constexpr const char* kTemplateTarget = "TARGET";
constexpr int kTemplateTargetGraphics = 40;
constexpr int kTargetSections = 7;

class TemplateDatabase {
public:
    // With an empty path the file is left unfilled, so it holds no target to find.
    explicit TemplateDatabase(int parts) {
        if (m_file.Path().empty()) return;
        Database db;
        db.Open(m_file.Path());
        db.BeginTrans();
        // The Writer prepares its statements on construction, so the database must be open by now.
        // Being declared later, it is also destroyed before db.
        Writer writer(db);
        // The only package row. The target refers to it by name, and its 14 pins are the target's
        // seven sections of two pins.
        db.Execute(
            "INSERT INTO PackageNew (Name, SymbolName, SymbolID, nPins) VALUES "
            "('DIP14', 'DIP14', -1, 14)");
        for (int i = 0; i < parts; ++i) {
            // The target replaces the middle part: index 500 of 1,000, or 25,000 of 50,000. Its
            // rows thus lie deep inside the tables, where a scan from either end would show its
            // cost.
            const bool target = i == parts / 2;
            writer.Part(target ? kTemplateTarget : "P" + std::to_string(i), target);
        }
        db.CommitTrans();
    }
    const std::string& Path() const { return m_file.Path(); }

private:
    // Holds the prepared inserts for one connection, together with the pin ids of the model
    // written last, which Part needs for its pin rows.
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
              model(d,
                    "INSERT INTO SimModels (Name, [Internal Type], [digital Class]) "
                    "VALUES (?, ?, ?)"),
              detail(d,
                     "INSERT INTO PrimSimModels ([Model Type], parentID, RezerModelID) VALUES "
                     "(4, ?, -1)"),
              modelPin(d,
                       "INSERT INTO Pins (name, num, ord, parentID, active, direction) VALUES "
                       "(?, ?, ?, ?, 1, 0)"),
              map(d,
                  "INSERT INTO [AD Model Map] ([Analog ID], [Digital ID], [Analog pin name], "
                  "[Digital pin name]) VALUES (?, ?, ?, ?)"),
              part(d,
                   "INSERT INTO Parts ([Device Name], [Sch Name], CategoryID, ManufacturerID, "
                   "modelID, SymbolID, Package, PartsPerPkg, IsNotDevice) VALUES (?, 'U', -1, "
                   "-1, ?, ?, ?, ?, 0)"),
              partPin(d,
                      "INSERT INTO [partPins] (modelPinID, symbolPinID, packagePins, partID, "
                      "SymbolBitNum, type, [group], name) VALUES (?, ?, ?, ?, 0, 'IN', ?, ?)") {}

        // The values must come in the order of the question marks in the statement.
        void Run(Database::Statement& s, const std::vector<FieldValue>& values) {
            s.Bind(values);
            while (s.Step()) {
            }
        }
        int32_t LastId() {
            return static_cast<int32_t>(db.QueryValue("SELECT last_insert_rowid()").AsInt64());
        }

        // Writes a part with its symbol, two models, pin map and pin rows. The order matters: the
        // symbol and the models go first because the part row stores their ids, and the pin rows
        // last because they store the part's id.
        void Part(const std::string& name, bool target) {
            const int graphics = target ? kTemplateTargetGraphics : 8;
            Run(symbol, {FieldValue(name)});
            const int32_t symbolId = LastId();
            std::vector<int32_t> symbolPins;
            int order = 0;
            for (int p = 0; p < 2; ++p) {
                Run(pin, {FieldValue(name), FieldValue(std::string(1, char('A' + p))),
                          FieldValue(int32_t{p * 40}), FieldValue(int32_t{order++})});
                symbolPins.push_back(LastId());
            }
            // The pins have taken drawing orders 0 and 1, so the lines continue from 2: 38 of them
            // for the target, 6 for any other part.
            while (order < graphics) {
                Run(shape, {FieldValue(name), FieldValue(int32_t{order}),
                            FieldValue(int32_t{order + 5}), FieldValue(int32_t{order})});
                ++order;
            }
            const int32_t analog = Model(name, 4, 0);
            // A copy is needed because the next Model call clears lastPins. The part's pin rows
            // below must refer to the pins of this first model.
            const std::vector<int32_t> modelPins = lastPins;
            const int32_t digital = Model(name + "_D", 54, 18);
            // The two models are tied together by these rows alone, pin "1" to "A" and "2" to "B";
            // the part row names just the first model.
            for (int p = 0; p < 2; ++p) {
                const std::string pinName = std::to_string(p + 1);
                Run(map, {FieldValue(analog), FieldValue(digital), FieldValue(pinName),
                          FieldValue(std::string(1, char('A' + p)))});
            }
            const int sections = target ? kTargetSections : 1;
            Run(part,
                {FieldValue(name), FieldValue(analog), FieldValue(symbolId),
                 FieldValue(std::string(target ? "DIP14" : "")), FieldValue(int32_t{sections})});
            const int32_t partId = LastId();
            for (int s = 0; s < sections; ++s) {
                for (int p = 0; p < 2; ++p) {
                    // Package pins are numbered through the sections: section 0 gets 1 and 2,
                    // section 3 gets 7 and 8, section 6 gets 13 and 14. The group letter runs from
                    // A to G alongside.
                    Run(partPin, {FieldValue(modelPins[p]), FieldValue(symbolPins[p]),
                                  FieldValue(std::to_string(2 * s + p + 1)), FieldValue(partId),
                                  FieldValue(std::string(1, char('A' + s))),
                                  FieldValue(std::string(1, char('A' + p)))});
                }
            }
        }

        // Returns the new model's id and leaves the ids of its two pins in lastPins, replacing
        // those of the previous call.
        int32_t Model(const std::string& name, int16_t type, int16_t digitalClass) {
            Run(model, {FieldValue(name), FieldValue(type), FieldValue(digitalClass)});
            const int32_t id = LastId();
            lastPins.clear();
            // The detail row needs the model's id and the model needs the detail's, so the model
            // is inserted first and updated afterwards. LastId() here yields the detail row, since
            // it is evaluated before the update runs; the model's own id was saved above.
            if (type == 4) {
                Run(detail, {FieldValue(id)});
                db.Execute("UPDATE SimModels SET gutsID = ? WHERE id = ?",
                           {FieldValue(LastId()), FieldValue(id)});
            }
            for (int p = 0; p < 2; ++p) {
                const std::string pinName = std::to_string(p + 1);
                // Both halves of the name are the pin number, as in "1;1" and "2;2".
                Run(modelPin, {FieldValue(pinName + ";" + pinName), FieldValue(int32_t{p + 1}),
                               FieldValue(int32_t{p}), FieldValue(id)});
                lastPins.push_back(LastId());
            }
            return id;
        }

        Database& db;
        Database::Statement symbol, pin, shape, model, detail, modelPin, map, part, partPin;
        std::vector<int32_t> lastPins;
    };

    TempPartsDb m_file;
};

// The library may call a benchmark function several times while it settles the iteration count;
// the map keeps those calls from filling the file again.
const TemplateDatabase& TemplateDatabaseOf(int parts) {
    static std::map<int, std::unique_ptr<TemplateDatabase>> made;
    auto& db = made[parts];
    if (!db) db = std::make_unique<TemplateDatabase>(parts);
    return *db;
}

void RestoreFullPartTemplate(benchmark::State& state) {
    ScriptedUi ui;
    PartsDatabase parts;
    parts.CreateRecordsets();
    parts.OpenDatabaseFile(TemplateDatabaseOf(static_cast<int>(state.range(0))).Path());
    // Looked up ahead of the loop, so the search by name is not part of the measured time.
    const int32_t id = parts.FindPartID(kTemplateTarget);
    for (auto _ : state) {
        auto* t = new CPartTemplate(&parts);
        // The reference is held for the whole iteration. Release comes inside the loop, so the
        // cost of letting the template go is timed too.
        t->AddRef();
        if (!t->RestoreFull(id, true, true)) state.SkipWithError("part not restored");
        // Guards against a restore that reports success but left work out and would look fast. The
        // target must come back with 2 * 7 = 14 pins.
        if (t->GetAltBehavior() == nullptr || t->GetPackage() == nullptr ||
            t->CountPartPins() != 2 * kTargetSections)
            state.SkipWithError("part restored without its partner, package or pins");
        benchmark::DoNotOptimize(t->GetSymbol());
        t->Release();
    }
    if (!ui.Texts().empty()) state.SkipWithError(ui.Texts().front().c_str());
}
BENCHMARK(RestoreFullPartTemplate)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

// The starter parts database: compiled again from data/partsdb it gives the
// rows the build made; a bad source line stops the compiler naming the file
// and line; and every part in it is restored, placed, wired and run.
#include "partsdb/tools/StarterDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "PartsDb_support.h"
#include "PlacedPart_support.h"
#include "StarterDigitalParts.h"
#include "behaviors/Behavior.h"
#include "behaviors/EngineMeasure_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/TransformerBehaviors.h"
#include "digital/digital_support.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelFactory.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "model/IntPin.h"
#include "model/Value.h"
#include "modeldialogs/ProcessModelChoice.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPin.h"
#include "partsdb/CategoryTree.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/SansFontMetrics.h"
#include "platform/SvgDrawContext.h"
#include "platform/TableDef.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Checks the starter parts database from its text sources to running circuits. The first tests
// compile the sources again, compare the rows with the build's own database and expect each
// damaged source line to be refused. The later ones open a copy of that database, restore parts by
// device name, place them in a document and either write a deck for ngspice or step the digital
// kernel. The fixtures build on one another, so a set-up that overrides SetUp must call its base
// first to have the copy open. The build has to have made the database before these tests run.
std::string SourceDir() { return std::string(Z9_SOURCE_DIR) + "/data/partsdb"; }
// The tests compare against this file and do their own work on a copy, so the build's result stays
// as it was made.
std::string BuiltDatabase() { return std::string(Z9_BINARY_DIR) + "/bin/parts.db"; }

// Only the directory of source texts can be replaced. The schema and the table of built-in types
// come from the source tree even when a test compiles a damaged copy.
StarterDatabaseInputs Inputs(const std::string& sourceDir = SourceDir()) {
    return {std::string(Z9_SOURCE_DIR) + "/data/partsdb/schema.sql", sourceDir,
            std::string(Z9_SOURCE_DIR) + "/data/paramdefs/builtin-types.tsv"};
}

// Every row of every table, as text, table by table in name order.
std::vector<std::string> AllRows(const std::string& path) {
    Database db;
    db.Open(path, false, true);
    std::vector<std::string> rows;
    for (const std::string& table : db.GetTableNames()) {
        // Every column of every row: the table's own text dump.
        std::string columns;
        // Columns id and name become quote([id]) || '|' || quote([name]). Without quote() one NULL
        // would turn the whole joined row into NULL, and a NULL could not be told from an empty
        // text.
        for (const FieldInfo& f : TableDef::ListFields(db, table))
            columns +=
                std::string(columns.empty() ? "" : " || '|' || ") + "quote([" + f.name + "])";
        if (columns.empty()) continue;
        // Sorting by the row's text makes the result independent of the order in which rows were
        // inserted; duplicate rows are kept and so still count.
        std::vector<std::string> texts =
            db.QueryTexts("SELECT " + columns + " FROM [" + table + "] ORDER BY 1");
        for (std::string& t : texts) rows.push_back(table + ": " + t);
    }
    return rows;
}

class StarterDatabaseTest : public StoreRoadTest {
protected:
    // A copy of the database the build made, open as the program's.
    void OpenStarterCopy() {
        // Stops here with a plain failure if the build made no database, before the copy would
        // throw.
        ASSERT_TRUE(fs::exists(BuiltDatabase()));
        copy = (dir / "starter.db").string();
        fs::copy_file(BuiltDatabase(), copy);
        OpenParts(copy);
    }

    // Empty until OpenStarterCopy has run; the upgrade test reads the file again through this
    // path.
    std::string copy;
};

TEST_F(StarterDatabaseTest, CompiledAgainTheSourcesGiveTheRowsTheBuildMade) {
    const std::string again = (dir / "again.db").string();
    CompileStarterDatabase(again, Inputs());
    const std::vector<std::string> built = AllRows(BuiltDatabase());
    // Two empty databases would compare equal, so a minimum number of rows is asked for first.
    EXPECT_GT(built.size(), 500u);
    EXPECT_EQ(AllRows(again), built);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(StarterDatabaseTest, UpgradingTheStarterDatabaseChangesNothing) {
    OpenStarterCopy();
    parts.UpgradeDatabase();
    // Lets go of the program's recordsets before AllRows opens the same file through a connection
    // of its own.
    parts.CloseRecordsets();
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(AllRows(copy), AllRows(BuiltDatabase()));
}

TEST_F(StarterDatabaseTest, CategoriesAreATreeABrowserShows) {
    OpenStarterCopy();
    parts.LoadCategories();
    const CCategoryTree* tree = parts.GetCategoryTree();
    ASSERT_NE(tree, nullptr);
    for (const char* name : {"Analog", "Digital", "Resistors", "Op-Amps", "Gates", "Counters"})
        EXPECT_NE(tree->FindByName(name), nullptr) << name;
    // A browser lists category nodes only and nothing below another node:
    // every node under the root, grouping ones too, is a category.
    int listed = 0;
    // A lambda cannot call itself by name, so it is handed to itself as self. The written return
    // type is needed too, as the recursive call comes before a type could be deduced.
    const auto walk = [&](auto&& self, const CCategoryNode* node) -> void {
        for (const CCategoryNode* child : node->GetChildren()) {
            EXPECT_TRUE(child->IsCategory()) << child->GetName();
            ++listed;
            self(self, child);
        }
    };
    walk(walk, tree->GetRoot());
    // The category check sits inside the loop and would pass on a tree without children, so the
    // count shows that nodes were visited.
    EXPECT_GT(listed, 20);
    // Every part sits in a category that holds parts.
    EXPECT_THAT(Texts("SELECT [Device Name] FROM Parts WHERE CategoryID NOT IN "
                      "(SELECT id FROM categories WHERE bCategory)"),
                IsEmpty());
    // Only the bus splitters and combiners, which wire and simulate
    // nothing of their own, have no model.
    EXPECT_THAT(Texts("SELECT [Device Name] FROM Parts WHERE [Sch Name] = '' OR SymbolID < 0 "
                      "OR (modelID < 0 AND NOT ([Device Name] LIKE 'Splitter %' OR "
                      "[Device Name] LIKE 'Combiner %'))"),
                IsEmpty());
}

// ---- a bad source line --------------------------------------------------------------

struct BadLine {
    // A bare file name inside the copied source directory, not a path.
    const char* file;
    const char* find;  // the text replaced ("" appends)
    const char* replace;
    // Compared as a part of the exception's text, so a case may give the reason alone and leave
    // out file and line.
    const char* message;  // "file:line: reason"
};

// As each case is a test of its own, it gets a fresh copy of the sources and never sees the damage
// done by another.
class StarterSourceErrors : public StarterDatabaseTest,
                            public ::testing::WithParamInterface<BadLine> {};

TEST_P(StarterSourceErrors, StopTheBuildNamingFileLineAndReason) {
    const BadLine& c = GetParam();
    const fs::path sources = dir / "sources";
    fs::create_directories(sources);
    // Copies the whole directory, since the compiler reads the sources together and an error may
    // be reported in another file than the changed one.
    for (const auto& entry : fs::directory_iterator(SourceDir()))
        fs::copy_file(entry.path(), sources / entry.path().filename());
    std::ifstream in(sources / c.file);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string content = text.str();
    if (*c.find == 0) {
        content += c.replace;
    } else {
        // Only the first match is replaced, so the text to find must be long enough to hit the
        // intended place.
        const size_t at = content.find(c.find);
        // Fails the case when the source no longer holds the text; otherwise the unchanged sources
        // would compile and hide why.
        ASSERT_NE(at, std::string::npos) << c.find;
        content.replace(at, std::strlen(c.find), c.replace);
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the compiler reads it.
    std::ofstream(sources / c.file, std::ios::trunc) << content;

    const std::string output = (dir / "bad.db").string();
    try {
        CompileStarterDatabase(output, Inputs(sources.string()));
        ADD_FAILURE() << "compiled";
    } catch (const StarterSourceError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    // A refused compile must leave no output file, or a later step could take a half-filled
    // database for a finished one.
    EXPECT_FALSE(fs::exists(output));
}

// Messages with a line number depend on the layout of the source files: a line added above the
// spot shifts the number and the case must follow. The named file need not be the changed one; an
// error in pld-gates.txt is reported where menu-pld-digital.txt uses it. Values are chosen to
// break just one rule, as with the pin moved from 32 to 30, which is no multiple of 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarterSourceErrors,
    ::testing::Values(
        BadLine{"parts.txt", "  symbol RES\n  model R1K", "  symbol RESX\n  model R1K",
                "parts.txt:16: no symbol is named \"RESX\""},
        BadLine{"parts.txt", "",
                "part 2K\n  symbol RES\n  model R2K\n  prefix R\n"
                "  category Resistors\nend\n",
                "no behavior, subcircuit or digital model is named \"R2K\""},
        BadLine{"parts.txt", "  category Capacitors\n", "  category Caps\n",
                "no category is named \"Caps\""},
        BadLine{"parts.txt", "  prefix R\n", "  colour red\n", "unknown part setting \"colour\""},
        BadLine{"symbols.txt", "  pin R+ 0 32\n", "  pin R+ 0 30\n",
                "symbols.txt:24: pin off the 32-unit grid"},
        BadLine{"symbols.txt", "  pin C+ 0 32\n", "  pin X+ 0 32\n",
                "symbol pin \"X+\" is not a pin of model \"C100N\""},
        BadLine{"symbols.txt", "  text 36 22 64 43 a pin=0\n", "  text 36 22 64 43 a pin=9\n",
                "\"pin=9\" names no pin of the symbol"},
        BadLine{"symbols.txt", "  text 36 22 64 43 a pin=0\n", "  text 36 22 38 43 a pin=0\n",
                "the box is too small for the name of pin 0"},
        BadLine{"symbols.txt", "  box 96 A1 A2 B2 A3 B3 A4 | W1", "  box 32 A1 A2 B2 A3 B3 A4 | W1",
                "the names of pin row 1 do not fit the box's width"},
        BadLine{"models.lib", "IBV=100u)", "IBV=100u FOO=1)",
                "models.lib:8: the card is not "
                "understood"},
        BadLine{"models.lib", "", ".model DX D (IS=1f)\n", "card without a \"* source:\" comment"},
        BadLine{"behaviors.txt", "R10K       resistor   resistance=10k",
                "R10K       resistor   ohms=10k", "class has no parameter \"ohms\""},
        BadLine{"behaviors.txt", "D1N4148    diode      model=D1N4148", "D1N4148    diode",
                "this class needs a process model"},
        BadLine{"digital.txt", "type=58  library=LS", "type=9999  library=LS",
                "no digital model class has this type"},
        BadLine{"macros.lib", "ro o y 50\nra a 0 100k\nrb b 0 100k\n.ends",
                "ro o y 50\nra a 0 100k\nrb b 0 100k\n",
                "macros.lib:35: subcircuit without \".ends\""},
        BadLine{"digital.txt", "in=A,B   out=Y", "in=B,A   out=Y",
                "digital.txt:8: the type's pins are, in order: A B Y"},
        BadLine{"macros.lib", ".subckt POT10K a w b", ".subckt R1K a w b",
                "macros.lib:5: \"R1K\" also names another model"},
        BadLine{"categories.txt", "    Capacitors\n", "     Capacitors\n",
                "indent by two blanks a level"},
        BadLine{"packages.txt", "DIP16 16", "DIP16 x16", "\"x16\" is not a whole number"},
        BadLine{"packages.txt", "Glass axial diode package", "Glass axial diode package, 2 leads",
                "packages.txt:7: a description holds no \",\" or \";\""},
        // A supply pad is typed by the power net a board export writes it
        // into.
        BadLine{"parts.txt", "  pads VCC:16:VCC GND:8:GND", "  pads VCC:16:PWR+ GND:8:GND",
                "parts.txt:425: supply pad \"VCC\" is typed \"PWR+\", not a power net"},
        // A grouped companion ("menu-GROUP-FILE") names nothing its file
        // or another companion names.
        BadLine{"menu-analog-parts.txt", "part CFFM\n", "part 1K\n",
                "menu-analog-parts.txt:45: part \"1K\" is defined twice"},
        // Only a model without pins goes with a symbol without pins.
        BadLine{"menu-analog-symbols.txt", "  pin src+ 32 0\n  pin src- 32 128\n", "",
                "menu-analog-symbols.txt:5: symbol without pins"},
        BadLine{"menu-analog-parts.txt", "  symbol KCOUPLE\n  model KGEN",
                "  symbol KCOUPLE\n  model none",
                "menu-analog-symbols.txt:33: symbol without pins"},
        BadLine{"menu-analog-types.txt", "level=8 ", "", "a model type needs its level"},
        BadLine{"menu-analog-types.txt", "BSIM3 tables", "BSIM4 tables",
                "menu-analog-types.txt:6: \"menu-analog-bsim3.tsv\" has no table \"BSIM4\""},
        // A companion file of the menus' parts names nothing its file names.
        BadLine{"menu-parts.txt", "part 74LS00N\n", "part 1K\n",
                "menu-parts.txt:5: part \"1K\" is defined twice"},
        BadLine{"menu-behaviors.txt", "RTEMP      resistor", "R1K        resistor",
                "behavior \"R1K\" is defined twice"},
        // A grouped companion ("menu-GROUP-FILE") is one more companion.
        BadLine{"menu-xrezer-parts.txt", "part And 2-input (XRezer)\n", "part 74LS00N\n",
                "menu-xrezer-parts.txt:5: part \"74LS00N\" is defined twice"},
        BadLine{"menu-xrezer-macros.lib", "* digital in=A,B out=Y\na1 [A B] Y XR_AND2_M",
                "* digital in=A,C out=Y\na1 [A B] Y XR_AND2_M",
                "digital pin \"C\" is not a port of the subcircuit"},
        BadLine{"menu-xrezer-codemodels.txt", "input_file:textfile", "input_file:text",
                "\"input_file:text\" is not PARAM:KIND"},
        BadLine{"menu-xrezer-codemodels.txt", "d_source 100", "d_source 3",
                "code 3 is a built-in type's"},
        BadLine{"menu-xrezer-behaviors.txt", "out=Out", "outs=Out",
                "class has no parameter \"outs\""},
        BadLine{"pld-gates.txt", "Y2 = A :+: B",
                "Y2 = A :+: ", "menu-pld-digital.txt:5: the description does not compile"},
        BadLine{"menu-pld-digital.txt", " format=2", "",
                "takes description=FILE and format=N together"}));

// ---- every part placed, wired and run ---------------------------------------------------

class StarterPartsRoad : public StarterDatabaseTest {
protected:
    void SetUp() override {
        StarterDatabaseTest::SetUp();
        OpenStarterCopy();
        // A digital source's deck writes its vector file there.
        m_keptDataFolder = SimulationDataDirectory;
        SimulationDataDirectory = dir.string();
    }
    // The data folder is a program-wide setting, so it is put back to keep later tests from
    // writing into this test's directory.
    void TearDown() override {
        SimulationDataDirectory = m_keptDataFolder;
        StarterDatabaseTest::TearDown();
    }

    // The part of that device made in the document as a user places it,
    // named, its pins on the given nodes.
    CPart* Place(CCktDoc& doc, const std::string& device, const std::string& name,
                 const std::vector<std::string>& nodes) {
        // Returns null, with a failure recorded, when the device is not in the database, so
        // callers that go on using the part check for it first.
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        if (t.t == nullptr) {
            ADD_FAILURE() << device << " not restored";
            return nullptr;
        }
        // Each part gets the next column, 960 units on: the first at x 960, the second at 1920.
        // That keeps parts of one document from lying on top of each other.
        return PlaceOnNodes(doc, *t.t, device, name, nodes, ++m_column);
    }

    // The deck of the document's parts: each part's line, each process
    // model's card and each subcircuit's text once, then the extra lines.
    static std::string Deck(CCktDoc& doc, const std::string& extra) {
        // The engine takes the first line of a deck as its title, so a line must stand here or the
        // first part would be lost.
        std::string deck = "starter part\r\n";
        // Holds the model names in lower case, because the engine does not tell cases apart and
        // two cards differing only in case would define one model twice.
        std::set<std::string> models;
        std::string cards;
        CMyObArray& list = doc.GetParts();
        for (int i = 0; i < list.GetSize(); ++i) {
            auto* part = dynamic_cast<CPart*>(list.GetAt(i));
            if (part == nullptr) continue;
            const std::string line = part->WriteRezerLines(0, 1, 1);
            // A part that has nothing to say to the engine gives an empty text, which must not
            // leave a blank line in the deck.
            if (!line.empty()) deck += line + "\r\n";
            CBehavior* b = part->GetBehavior();
            // insert().second is false for a name met before. Two diodes of one model thus write
            // two element lines but a single card.
            if (b == nullptr || !models.insert(ToLower(b->GetModelName())).second) continue;
            if (CPrimitiveModel* card = b->GetProcessModel()) {
                card->SetInUse(true);
                cards += card->WriteDeckModelText(false, 0);
            }
            const std::string text = b->GetSubcktText(0);
            if (!text.empty()) cards += text + "\r\n";
        }
        // The extra text goes last before .end, so callers can add their harness, the analysis and
        // any control block without knowing the parts.
        return deck + cards + extra + ".end\r\n";
    }

    // The column of the last part placed. Tests that start a new document set it back to 0.
    int m_column = 0;
    std::string m_keptDataFolder;
};

TEST_F(StarterPartsRoad, EveryPartIsRestoredPlacedWiredAndRun) {
    // Without ngspice the loop still restores, places and wires each part; just the simulation at
    // the end is left out.
    const bool haveEngine = std::system("ngspice --version >/dev/null 2>&1") == 0;
    const std::vector<std::string> devices = Texts("SELECT [Device Name] FROM Parts ORDER BY id");
    ASSERT_GE(devices.size(), 40u);
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        ASSERT_NE(t.t, nullptr);
        // A wiring part without a model (a bus splitter) is placed and
        // wired as a digital one.
        const CBehavior* model = t.t->GetBehavior();
        // A digital model with an alternate behavior counts as mixed, since its other side can go
        // to the engine. Without one, the part is placed in a digital circuit and not simulated
        // here.
        const bool digitalOnly =
            model == nullptr || (model->IsDigitalModel() && t.t->GetAltBehavior() == nullptr);
        CCktDoc doc;
        doc.SetCircuitMode(digitalOnly ? 0 : 1);
        m_column = 0;
        // Counts the pins on a trial part in a document of its own, because the node list must be
        // as long as the pin list before the real part is placed. The count is read before Release
        // gives the trial part up.
        const int pinCount = [&] {
            CCktDoc probe;
            probe.SetCircuitMode(digitalOnly ? 0 : 1);
            HeldTemplate again(RestorePartTemplateByName(parts, device));
            CPart* p = again.t->CreatePart(&probe);
            p->AddRef();
            p->CreatePinVertices(&probe);
            const int n = p->GetIntPins()->Group(0).GetSize();
            p->Release();
            return n;
        }();
        std::vector<std::string> nodes;
        // The supply is a starter part too: the current-controlled parts
        // name it as their controlling source.
        std::string harness;
        if (!digitalOnly) {
            // One volt on node vs feeds the harness. The name V1 matters, as it is the controlling
            // source the current-controlled parts refer to.
            CPart* supply = Place(doc, "VDC", "V1", {"vs", "0"});
            ASSERT_NE(supply, nullptr);
            dynamic_cast<CSourceBehavior*>(supply->GetBehavior())->m_dc.Parse("1");
        }
        // Each pin gets 10k to the supply and 1k to ground, so no node is left without a DC path.
        // A pin that neither drives nor loads its node sits at 1 V * 1k / 11k, about 0.09 V.
        for (int k = 0; k < pinCount; ++k) {
            nodes.push_back("n" + std::to_string(k));
            harness += "RS" + std::to_string(k) + " vs n" + std::to_string(k) + " 10k\r\n";
            harness += "RL" + std::to_string(k) + " n" + std::to_string(k) + " 0 1k\r\n";
        }
        const std::string prefix =
            Texts("SELECT [Sch Name] FROM Parts WHERE [Device Name] = ?", {FieldValue(device)})[0];
        // The prefix makes the element letter the engine reads, and the 9 keeps the name clear of
        // the helpers: a part with prefix V becomes V9 beside the supply V1.
        CPart* part = Place(doc, device, prefix + "9", nodes);
        ASSERT_NE(part, nullptr);
        // A switch is told which meter controls it once placed.
        if (auto* sw = dynamic_cast<CSwitchBehavior*>(part->GetBehavior())) {
            // The meter sits across the supply, so the switch is controlled by a steady 1 V.
            Place(doc, "VOLTMETER", "VM1", {"vs", "0"});
            sw->m_controllingPart = "VM1";
        } else if (auto* cs = dynamic_cast<CCSwitchBehavior*>(part->GetBehavior())) {
            // The ammeter lies in series with RA from va to ground. Without that resistor no
            // current would flow through it; with it, 1 V over 1k gives about 1 mA.
            Place(doc, "AMMETER", "AM1", {"vs", "va"});
            harness += "RA va 0 1k\r\n";
            cs->SetParamText(1, "AM1");
        } else if (dynamic_cast<CIndCoupBehavior*>(part->GetBehavior()) != nullptr) {
            // A coupling has no pins: it joins the inductors it names.
            harness += "L1 vs 0 1m\r\nL2 n0 0 1m\r\nRL n0 0 1k\r\n";
        }
        // Runs after the last part is placed, so that the pins of a meter added for a switch are
        // wired as well.
        ASSERT_TRUE(doc.UpdateWires(false, false, false));
        EXPECT_THAT(ui.Texts(), IsEmpty());
        ui.Clear();
        // Parts with a digital side alone are run by the digital kernel in a later test, so being
        // placed and wired is enough here.
        if (digitalOnly || !haveEngine) continue;
        // In a mixed circuit the placed part must have taken its analog side; a digital model here
        // would have no place in an engine deck.
        ASSERT_FALSE(part->GetBehavior()->IsDigitalModel());
        // Ten microseconds in steps of one. The print asks for n0 even for the coupling, which has
        // no pins: there the node comes from L2 and RL in the harness.
        const std::string deck = Deck(doc, harness + ".tran 1u 10u\r\n.print tran v(vs) v(n0)\r\n");
        const BatchRun run = RunEngineBatch(deck, "starter");
        EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
        EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
    }
}

// The program's parts database, as the model choice asks for it.
class StarterPartsHooks : public ChoosePartHooks {
public:
    explicit StarterPartsHooks(PartsDatabase& parts) : m_parts(parts) {}
    PartsDatabase* GetParts() override { return &m_parts; }

private:
    // Borrowed from the fixture, so the hooks must be taken out again before the fixture goes.
    PartsDatabase& m_parts;
};

// A placed transistor's Select Model, Database models: only bipolar models
// are listed, each restores as one, and a diode model put in the preview
// is refused with the dialog kept open. The same with a database whose
// model rows were stored before they carried their class.
TEST_F(StarterPartsRoad, ATransistorsSelectModelOffersOnlyBipolarModels) {
    // The three columns come back as one text split at blanks, which works as long as no model
    // name contains a blank.
    const std::vector<std::string> stored =
        Texts("SELECT modelName || ' ' || modelClassID || ' ' || deviceClassID FROM RezerModel");
    ASSERT_GE(stored.size(), 10u);
    for (const std::string& row : stored) {
        std::istringstream in(row);
        std::string name;
        int code = 0, deviceClass = 0;
        in >> name >> code >> deviceClass;
        EXPECT_GE(deviceClass, 0) << row;
        // Some codes belong to no device class and give a negative answer; for those the row is
        // only required to hold some class.
        if (CPrimitiveModel::DeviceClassForCode(code) >= 0)
            EXPECT_EQ(deviceClass, CPrimitiveModel::DeviceClassForCode(code)) << row;
    }
    // The expected names come straight from the table by model class, independent of the dialog's
    // own filter, so the comparison below is a real check.
    const std::set<std::string> bipolar = [&] {
        const std::vector<std::string> names =
            Texts("SELECT modelName FROM RezerModel WHERE modelClassID = 3");
        return std::set<std::string>(names.begin(), names.end());
    }();
    ASSERT_GE(bipolar.size(), 2u);

    StarterPartsHooks hooks(parts);
    // Install gives back the hooks that were in place, and the last line of the test puts them
    // back. Until then the model choice finds this fixture's database.
    ChoosePartHooks* kept = ChoosePartHooks::Install(&hooks);
    ScopedDialogHandler<CSelectProcessModelData> choice(&RunSelectProcessModel);
    // The order counts: the second pass wipes the class from each row of the copy for good, so the
    // pass on the untouched database has to come first.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "rows stored without their class" : "the starter database");
        if (older) Exec("UPDATE RezerModel SET deviceClassID = -1");
        CCktDoc doc;
        doc.SetCircuitMode(1);
        CPart* q1 = Place(doc, "2N3904", "Q1", {"c", "b", "0"});
        ASSERT_NE(q1, nullptr);
        auto* transistor = dynamic_cast<CPrimitiveBehavior*>(q1->GetBehavior());
        ASSERT_NE(transistor, nullptr);
        // Kept to show after the cancelled dialog that the transistor still has the very same
        // model object.
        CPrimitiveModel* before = transistor->GetProcessModel();
        ASSERT_NE(before, nullptr);

        std::vector<std::string> listed;
        bool refused = false;
        // Nothing in this handler runs yet. It stands in for the dialog and is called from
        // SelectProcessModel below, which is why its findings go into variables outside it.
        ScopedDialogHandler<CSelectProcessModelDlg> dialog([&](CSelectProcessModelDlg& d) {
            d.OnInitDialog();
            d.mode = CSelectProcessModelDlg::kDatabase;
            d.ApplyFilter();
            // Copied out because the comparison takes place after the dialog has ended.
            listed = d.rows;
            for (const std::string& name : d.rows) {
                CPrimitiveModelTemplate shown(&parts);
                EXPECT_TRUE(shown.RestoreDB(name)) << name;
                EXPECT_EQ(shown.GetDeviceClass(), kClassBJT) << name;
            }
            // A diode model in the preview, as a stale preview would hold.
            ui.Clear();
            d.selectedName = "D1N4148";
            // Loads the diode past the filtered list, so OnOk has to check the class itself and
            // cannot rely on the list having offered only fitting models.
            d.OnPreview();
            EXPECT_EQ(d.name, "D1N4148");
            refused = !d.OnOk();
            EXPECT_EQ(ui.Texts(),
                      std::vector<std::string>{"Wrong device class... can't use as the model."});
            EXPECT_EQ(d.GetResult(), nullptr);
            return DialogResult::Cancel;
        });
        transistor->SelectProcessModel();
        // Compared as sets, so the order of the listed rows is free while a missing or an extra
        // model fails.
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), bipolar);
        // The flag starts as false, so this also fails if the dialog was never opened.
        EXPECT_TRUE(refused);
        EXPECT_EQ(transistor->GetProcessModel(), before);
        ui.Clear();
    }
    ChoosePartHooks::Install(kept);
}

// The parts a first circuit is drawn with go on a board: each has a
// package, and each of its pins a pad of it, so a PCB export holds them.
TEST_F(StarterPartsRoad, BoardPartsHaveAPackageWithAPadForEachPin) {
    // A fixed selection, not the whole table: other parts may do without a package, but these are
    // expected to reach a board.
    const char* const devices[] = {
        "1K",     "10K",    "100N",   "10U",    "1M",     "POT 10K", "XFMR",    "VPULSE", "VSIN",
        "VPWL",   "VAC",    "IDC",    "1N4148", "1N4001", "1N4733",  "LED RED", "2N3904", "2N3906",
        "2N5457", "2N5460", "2N7000", "BS250",  "OPAMP",  "COMP5",   "REG 5V",  "REG 3V3"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        ASSERT_NE(t.t, nullptr);
        EXPECT_FALSE(t.t->m_packageName.empty());
        ASSERT_NE(t.t->GetPackage(), nullptr);
        int pins = 0;
        for (CElementInList* e : t.t->GetPartPins()) {
            auto* pin = dynamic_cast<CPartPin*>(e);
            if (pin == nullptr) continue;
            ++pins;
            EXPECT_FALSE(pin->packagePins.empty()) << pin->pinName;
            // atoi reads the leading number and gives 0 for text that does not start with one,
            // which the lower bound then turns down.
            const int pad = std::atoi(pin->packagePins.c_str());
            EXPECT_GE(pad, 1) << pin->pinName;
            EXPECT_LE(pad, t.t->GetPackage()->m_padCount) << pin->pinName;
        }
        // The pad checks pass trivially for a part without pins, so at least two must have been
        // seen.
        EXPECT_GE(pins, 2);
    }
}

// A source's waveform is no object of the database: it comes back from the
// engine's instance row its kind stored.
TEST_F(StarterPartsRoad, SourcesComeBackWithTheirWaveforms) {
    CCktDoc doc;
    doc.SetCircuitMode(1);
    const struct {
        const char* device;
        const char* line;  // what the element line holds after its nodes
    } cases[] = {
        {"VDC", " DC 5"},       {"VPULSE", "PULSE("}, {"VSIN", "SIN("},
        {"VPWL", "PWL ( 0 0)"}, {"VAC", " AC 1"},
    };
    // All five sources share one document, so each gets its own name and node: V1 on a1, V2 on a2
    // and so on.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ++n;
        CPart* part = Place(doc, c.device, "V" + std::to_string(n), {"a" + std::to_string(n), "0"});
        ASSERT_NE(part, nullptr);
        const std::string line = part->WriteRezerLines(0, 1, 1);
        EXPECT_NE(line.find(c.line), std::string::npos) << line;
    }
}

// ---- known answers ---------------------------------------------------------------

class StarterKnownAnswers : public StarterPartsRoad {
protected:
    // Skipping in SetUp keeps the test body from running at all when the engine is missing, so the
    // bodies can use it without asking.
    void SetUp() override {
        StarterPartsRoad::SetUp();
        if (std::system("ngspice --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ngspice is not installed";
        doc.SetCircuitMode(1);
        // Node 0 is the engine's reference node, and the circuits below return to it.
        Place(doc, "GROUND", "GND1", {"0"});
    }

    // The name is fixed as V1, so a circuit calls this once; a second source is placed by hand
    // under another name.
    CPart* Supply(const std::string& node, const char* volts) {
        CPart* v = Place(doc, "VDC", "V1", {node, "0"});
        dynamic_cast<CSourceBehavior*>(v->GetBehavior())->m_dc.Parse(volts);
        return v;
    }
    // Any value is made from the 1K part by overwriting its resistance, so the value need not be
    // in stock. The text is the engine's notation, as in "86k".
    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* ohms) {
        CPart* r = Place(doc, "1K", name, {a, b});
        r->GetBehavior()->SetParamByName("resistance", ohms);
        return r;
    }

    // The operating point's value of each expression, by the engine.
    std::map<std::string, double> OperatingPoint(const std::vector<std::string>& lets) {
        // Builds a new deck from the document on each call, so a test can change a source and ask
        // again. Expression i is stored as vector ri and printed: v(mid) as the first becomes "let
        // r0 = v(mid)" and "print r0". The value is read back by that short name, while the map is
        // keyed by the expression text, so callers look it up with the same string.
        EXPECT_TRUE(doc.UpdateWires(false, false, false));
        std::string control = ".control\r\nop\r\n";
        for (size_t i = 0; i < lets.size(); ++i)
            control += "let r" + std::to_string(i) + " = " + lets[i] + "\r\nprint r" +
                       std::to_string(i) + "\r\n";
        const std::string deck = Deck(doc, control + ".endc\r\n");
        const BatchRun run = RunEngineBatch(deck, "starter-answer");
        EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
        EXPECT_THAT(ui.Texts(), IsEmpty());
        std::map<std::string, double> values;
        for (size_t i = 0; i < lets.size(); ++i) {
            values[lets[i]] = MeasuredValue(run.output, "r" + std::to_string(i));
            // A value that cannot be read from the output arrives as NaN. It is caught here, where
            // the deck and the output can still be shown.
            EXPECT_FALSE(std::isnan(values[lets[i]])) << lets[i] << "\n" << deck << run.output;
        }
        return values;
    }

    CCktDoc doc;
};

TEST_F(StarterKnownAnswers, DividerMiddleNodeIsHalfTheSupply) {
    Supply("in", "5");
    Resistor("R1", "in", "mid", "1k");
    Resistor("R2", "mid", "0", "1k");
    // Two equal resistors: 5 V * 1k / (1k + 1k) = 2.5 V.
    EXPECT_NEAR(OperatingPoint({"v(mid)"})["v(mid)"], 2.5, 1e-6);
}

TEST_F(StarterKnownAnswers, SmallSignalDiodeDropsAboutSevenTenthsOfAVoltAtTenMilliamps) {
    Supply("in", "5");
    // 430 ohms sets the current: with about 0.7 V on the diode, (5 - 0.7) / 430 is 10 mA.
    Resistor("R1", "in", "a", "430");
    Place(doc, "1N4148", "D1", {"a", "0"});
    auto op = OperatingPoint({"v(a)", "(v(in) - v(a)) / 430"});
    EXPECT_NEAR(op["(v(in) - v(a)) / 430"], 10e-3, 0.3e-3);
    // The datasheet: 0.62 V at 1 mA, at most 1 V at 10 mA.
    EXPECT_GT(op["v(a)"], 0.65);
    EXPECT_LT(op["v(a)"], 0.85);
}

TEST_F(StarterKnownAnswers, NpnCurrentGainIsWithinItsDatasheetRangeAtTenMilliamps) {
    Supply("vcc", "5");
    // With about 0.7 V at the base, 86k lets in (5 - 0.7) / 86k = 50 uA, which a gain of 200 turns
    // into 10 mA. That current drops 1 V over the 100 ohms, so the collector stays near 4 V and
    // the transistor is far from saturation, where the ratio would no longer be its gain.
    Resistor("RB", "vcc", "b", "86k");
    Resistor("RC", "vcc", "c", "100");
    Place(doc, "2N3904", "Q1", {"c", "b", "0"});
    const std::string ic = "(v(vcc) - v(c)) / 100", ib = "(v(vcc) - v(b)) / 86k";
    auto op = OperatingPoint({ic, ib});
    EXPECT_NEAR(op[ic], 10e-3, 3e-3);
    const double beta = op[ic] / op[ib];
    EXPECT_GT(beta, 150);  // datasheet: 100 to 300, fitted at 200
    EXPECT_LT(beta, 260);
}

TEST_F(StarterKnownAnswers, ZenerHoldsItsVoltageAtItsTestCurrent) {
    Supply("in", "12");
    // Chosen for the test current: (12 - 5.1) / 141 is about 49 mA.
    Resistor("R1", "in", "k", "141");
    // The pins are given as anode, then cathode. The anode goes to ground, so the diode conducts
    // in reverse, at its zener voltage.
    Place(doc, "1N4733", "D1", {"0", "k"});
    auto op = OperatingPoint({"v(k)", "(v(in) - v(k)) / 141"});
    EXPECT_NEAR(op["(v(in) - v(k)) / 141"], 49e-3, 2e-3);
    EXPECT_NEAR(op["v(k)"], 5.1, 0.15);
}

TEST_F(StarterKnownAnswers, RedLedForwardVoltageAtTwentyMilliamps) {
    Supply("in", "5");
    // With 1.9 V expected on the LED, (5 - 1.9) / 155 gives the 20 mA of the test's name.
    Resistor("R1", "in", "a", "155");
    Place(doc, "LED RED", "D1", {"a", "0"});
    auto op = OperatingPoint({"v(a)", "(v(in) - v(a)) / 155"});
    EXPECT_NEAR(op["(v(in) - v(a)) / 155"], 20e-3, 1e-3);
    EXPECT_NEAR(op["v(a)"], 1.9, 0.1);
}

TEST_F(StarterKnownAnswers, InvertingOpAmpHasAGainOfMinusTen) {
    Supply("in", "0.1");
    Resistor("R1", "in", "inv", "1k");
    Resistor("RF", "inv", "out", "10k");
    // The first input is grounded and the second joins both resistors, so the output is -10k / 1k
    // * 0.1 V = -1 V.
    Place(doc, "OPAMP", "U1", {"0", "inv", "out"});
    // The op-amp's input offset adds about a percent.
    EXPECT_NEAR(OperatingPoint({"v(out)"})["v(out)"], -1.0, 0.02);
}

// ---- the symbols on one contact sheet -------------------------------------------------

// Every stored symbol drawn as it comes back from the database, its pin
// names beside the pins and its name under it, into one SVG picture a
// developer looks at (starter-symbols.svg in the build folder).
TEST_F(StarterDatabaseTest, EverySymbolIsDrawnOnOneContactSheet) {
    OpenStarterCopy();
    const std::vector<std::string> ids = Texts("SELECT ID FROM Symbols ORDER BY [Symbol Name]");
    ASSERT_GE(ids.size(), 36u);
    constexpr int kColumns = 6, kCell = 320, kRow = 480;
    // Rounds up so a last row that is not full still gets space: 36 symbols need (36 + 5) / 6 = 6
    // rows, 37 need 42 / 6 = 7.
    const int rows = static_cast<int>((ids.size() + kColumns - 1) / kColumns);
    SvgDrawContext dc(CSize(kColumns * kCell, rows * kRow));
    for (size_t i = 0; i < ids.size(); ++i) {
        std::unique_ptr<CSymbolTemplate> stored = parts.RestoreSymbolDB(std::stoi(ids[i]), true);
        ASSERT_NE(stored, nullptr) << ids[i];
        auto symbol = CSymbol::CSymbolFromTemplate(stored->View());
        ASSERT_NE(symbol, nullptr);
        SCOPED_TRACE(symbol->GetName());
        // Only the coupling of two inductors, which names them, has no pins.
        if (symbol->GetPinCount() == 0) {
            EXPECT_THAT(Texts("SELECT DISTINCT m.[Internal Type] FROM Parts p JOIN SimModels m "
                              "ON p.modelID = m.id WHERE p.SymbolID = ?",
                              {FieldValue(std::stoi(ids[i]))}),
                        ElementsAre("41"));
        }
        for (int k = 0; k < symbol->GetPinCount(); ++k) {
            const CPoint p = symbol->GetPin(k)->GetConnectionPoint();
            EXPECT_EQ(p.x % 32, 0);
            EXPECT_EQ(p.y % 32, 0);
        }
        // Cells fill from left to right, then down, each symbol starting 64 in from its cell's
        // corner. Index 7 is column 1, row 1: x = 320 + 64 = 384, y = 480 + 64 = 544.
        const int32_t x = static_cast<int32_t>(i % kColumns) * kCell + 64;
        const int32_t y = static_cast<int32_t>(i / kColumns) * kRow + 64;
        const size_t before = dc.Document().size();
        symbol->DrawWithPinStates(dc, x, y, 0, false, false, 32, 0, 0, true, false);
        // The document is text that grows with each shape, so a symbol that came back empty shows
        // as too little growth.
        EXPECT_GT(dc.Document().size(), before + 100);
        // The name goes 368 below the symbol's origin, that is 432 down a cell of 480, so a tall
        // symbol has room above it.
        dc.TextOut(CPoint(x, y + kRow - 112), symbol->GetName());
    }
    const std::string sheet = std::string(Z9_BINARY_DIR) + "/starter-symbols.svg";
    std::ofstream(sheet, std::ios::binary) << dc.Document();
    EXPECT_TRUE(fs::exists(sheet));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// The quad NAND's analog side, each section in a circuit of mixed mode.
TEST_F(StarterKnownAnswers, QuadNandTruthTableThroughItsAnalogSide) {
    CPart* a = Supply("a", "0");
    CPart* b = Place(doc, "VDC", "V2", {"b", "0"});
    Place(doc, "74X00", "U1", {"a", "b", "y"});
    Resistor("RL", "y", "0", "10k");
    for (const auto& [la, lb, ly] :
         std::vector<std::tuple<int, int, int>>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(la) + std::to_string(lb));
        // Setting the placed sources again is enough, as OperatingPoint writes their new values
        // into its next deck.
        dynamic_cast<CSourceBehavior*>(a->GetBehavior())->m_dc.Parse(la ? "5" : "0");
        dynamic_cast<CSourceBehavior*>(b->GetBehavior())->m_dc.Parse(lb ? "5" : "0");
        const double y = OperatingPoint({"v(y)"})["v(y)"];
        // A high must come within half a volt of 5 V and a low within half a volt of ground, so an
        // output stuck in between fails either way.
        if (ly) {
            EXPECT_GT(y, 4.5);
        } else {
            EXPECT_LT(y, 0.5);
        }
    }
}

// ---- the device library ------------------------------------------------------------------

// The model types of the factory that stand for no device of their own, so
// no part of the library carries them.
const std::map<int, const char*>& TypesWithoutADevice() {
    // Only the keys are looked up; the texts tell the reader why a type is excused. A new factory
    // type that has no part must be added here or given one, or the library test fails.
    static const std::map<int, const char*> types = {
        {7, "the clock: a source of the circuit's run"},
        {8, "the constant low: a supply connection"},
        {14, "a subcircuit: the model of a circuit the user made"},
        {15, "the input port: the circuit's own terminal"},
        {16, "the output port: the circuit's own terminal"},
        {97, "the signal probe: an output port that only watches"},
        {105, "the bidirectional port: the circuit's own terminal"},
        {163, "the constant high: a supply connection"},
        {165, "the general port: the circuit's own terminal"},
    };
    return types;
}

// The names of the symbol's pins drawn with a bubble: an ellipse where the
// pin's lead meets the body, centred on the lead.
std::set<std::string> BubbledPins(const CSymbolTemplate& symbol) {
    // Leads and ellipses are gathered in a pass of their own, because a pin can stand before its
    // lead or bubble in the list of graphics.
    std::vector<std::pair<CPoint, CPoint>> leads;
    std::vector<CRect> ellipses;
    for (const auto& g : symbol.GetGraphics()) {
        if (g->IsLine()) leads.emplace_back(g->GetPoint1(), g->GetPoint2());
        if (g->IsEllipse()) {
            CRect r;
            g->GetBoundingRect(r);
            ellipses.push_back(r);
        }
    }
    std::set<std::string> bubbled;
    for (const auto& g : symbol.GetGraphics()) {
        const auto* pin = dynamic_cast<const CPin*>(g.get());
        if (pin == nullptr) continue;
        const CPoint at = pin->GetTopLeft();
        for (const auto& [a, b] : leads) {
            // A lead may be drawn in either direction, so it belongs to the pin when one of its
            // ends lies on it; the other end is where the body or the bubble begins.
            if (a != at && b != at) continue;
            const CPoint end = a == at ? b : a;
            // The sign of each difference gives the direction from pin to body: 1 for right or
            // down, -1 for left or up, 0 for none.
            const int dx = (end.x > at.x) - (end.x < at.x), dy = (end.y > at.y) - (end.y < at.y);
            // A pin at (0, 32) with a lead to (20, 32) gives dx 1 and dy 0. An ellipse in (20,
            // 28)-(28, 36) has its centre at (24, 32), on the lead, and its near edge at (20, 32),
            // where the lead ends, so the pin is bubbled. An ellipse further inside the body has
            // another near edge and does not count.
            for (const CRect& e : ellipses) {
                const CPoint centre((e.left + e.right) / 2, (e.top + e.bottom) / 2);
                const bool onLead = dx != 0 ? centre.y == at.y : centre.x == at.x;
                const CPoint nearEdge(dx > 0   ? e.left
                                      : dx < 0 ? e.right
                                               : centre.x,
                                      dy > 0   ? e.top
                                      : dy < 0 ? e.bottom
                                               : centre.y);
                if (onLead && nearEdge == end) bubbled.insert(pin->GetName());
            }
        }
    }
    return bubbled;
}

// Every device model the simulator runs has a part in the starter
// database, under a category of its kind; a part's inverted pins are the
// pins its symbol draws with a bubble.
TEST_F(StarterDatabaseTest, EveryDeviceModelHasAPartWhoseBubblesAreItsInvertedPins) {
    OpenStarterCopy();
    std::set<int> stocked;
    for (const std::string& device : Texts("SELECT [Device Name] FROM Parts ORDER BY id")) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        ASSERT_NE(t.t, nullptr) << device;
        auto* model = dynamic_cast<CDigitalModel*>(t.t->GetBehavior());
        // Parts whose main behavior is not a digital model are passed over; they have no inverted
        // pins to compare.
        if (model == nullptr) continue;
        SCOPED_TRACE(device);
        stocked.insert(model->GetTypeId());
        EXPECT_EQ(DigitalCategories().count(t.t->m_category), 1u) << t.t->m_category;
        ASSERT_NE(t.t->GetSymbol(), nullptr);
        std::set<std::string> shown, inverted;
        for (const auto& g : t.t->GetSymbol()->GetGraphics())
            if (const auto* pin = dynamic_cast<const CPin*>(g.get())) shown.insert(pin->GetName());
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            const TModelPin* pin = model->GetModelPin(k);
            // An inverted model pin that the symbol does not show has nowhere to carry a bubble,
            // so it is left out of the comparison.
            if (pin->isInverted != 0 && shown.count(pin->GetName()) != 0)
                inverted.insert(pin->GetName());
        }
        EXPECT_EQ(BubbledPins(*t.t->GetSymbol()), inverted);
    }
    // Walks a range of codes and asks the factory for each. The plain base class name as the
    // answer means the code has no class of its own, so no part is due.
    for (int code = -1; code <= 200; ++code) {
        if (std::string(DigitalModelClassOfCode(code)) == "CDigitalModel") continue;
        EXPECT_TRUE(stocked.count(code) != 0 || TypesWithoutADevice().count(code) != 0)
            << "type " << code << " has no part";
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// Every stocked digital part with four pins or more names each of its pins
// inside its outline, as a box symbol does: a text that says which pin it
// names, in a font of its own that its box holds on the sheet.
TEST_F(StarterDatabaseTest, EveryDigitalPartNamesEachPinInsideItsOutline) {
    OpenStarterCopy();
    const std::vector<std::string> devices = DigitalPartsWithFourPinsOrMore(
        parts, Texts("SELECT [Device Name] FROM Parts ORDER BY [Device Name]"));
    for (const std::string& device : devices) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        ASSERT_NE(t.t, nullptr);
        const CSymbolTemplate& symbol = *t.t->GetSymbol();
        SCOPED_TRACE(device + " (symbol " + symbol.GetName() + ")");
        const CRect outline = BodyOutline(symbol.GetGraphics());
        // An empty outline would make the tests of the name boxes below meaningless, so the part
        // must have a body.
        ASSERT_GT(outline.Width(), 0);
        std::map<std::string, const TTextField*> names;
        for (const auto& g : symbol.GetGraphics())
            if (g->IsText() && !g->GetPinName().empty())
                EXPECT_TRUE(
                    names.emplace(g->GetPinName(), static_cast<TTextField*>(g.get())).second)
                    << "pin " << g->GetPinName() << " named twice";
        for (const auto& g : symbol.GetGraphics()) {
            if (!g->IsPin()) continue;
            const auto named = names.find(static_cast<const CPin&>(*g).GetName());
            ASSERT_NE(named, names.end()) << "pin " << static_cast<const CPin&>(*g).GetName();
            const TTextField& name = *named->second;
            SCOPED_TRACE("the name " + name.GetText() + " of pin " + named->first);
            const CRect box = name.GetRect();
            // The comparisons are strict, so a name box that merely touches the outline already
            // fails.
            EXPECT_TRUE(box.left > outline.left && box.right < outline.right &&
                        box.top > outline.top && box.bottom < outline.bottom)
                << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
                << ") outside the outline";
            // The font the sheet draws it in, in symbol units, fits its box.
            const ChooseFontRecord* font = name.GetChooseFont();
            ASSERT_TRUE(font != nullptr && font->logFont != nullptr) << "no font of its own";
            // A font height may be stored as a negative number, hence the absolute value. The
            // scaling turns it into symbol units, the same as those of the box it is compared
            // with.
            const double em = std::abs(font->logFont->height) * LineWidthScale /
                              SchematicSettings::Get().SymbolScale();
            EXPECT_GT(em, 0);
            // The text's width is measured in ems, so multiplying by the em size gives symbol
            // units; the height check below works the same way.
            EXPECT_LE(em * SansFontMetrics::TextWidth(name.GetText()), box.Width());
            EXPECT_LE(em * (SansFontMetrics::kAscent + SansFontMetrics::kDescent), box.Height());
        }
    }
    // The loop above only sees what the helper returned. These devices must be among them, or a
    // helper that dropped them would let the test pass unseen.
    for (const std::string& device : DevicesOnceWithoutPinNames())
        EXPECT_NE(std::find(devices.begin(), devices.end(), device), devices.end()) << device;
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// ---- digital parts run by the digital kernel ---------------------------------------------

// A digital circuit whose devices come from the starter database; the
// stimulus comes from hand-driven sources on the devices' wires.
class StarterDigitalRun : public StarterPartsRoad {
protected:
    void SetUp() override {
        StarterPartsRoad::SetUp();
        c.doc.SetCircuitMode(0);
    }

    CDigitalModel* Device(const std::string& device, const std::string& name) {
        return Device(c, device, name);
    }
    // Places the part without node names: the test joins its pins to wires itself. Taking the
    // circuit as an argument lets one test use a fresh circuit for each device. Null comes back,
    // with a failure recorded, for a device that is missing or has no digital model.
    CDigitalModel* Device(DigitalCircuit& c, const std::string& device, const std::string& name) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        EXPECT_NE(t.t, nullptr) << device;
        if (t.t == nullptr) return nullptr;
        CPart* part = t.t->CreatePart(&c.doc);
        part->SetDocument(&c.doc);
        part->AddToList(c.doc.GetParts());
        part->AddRef();
        part->SetPosition(960 * ++m_column, 480);
        part->CreatePinVertices(&c.doc);
        c.doc.AddPartModels(part);
        part->AssignInstanceName(name, false);
        auto* model = dynamic_cast<CDigitalModel*>(part->GetBehavior());
        EXPECT_NE(model, nullptr) << device;
        if (model != nullptr) model->SetDocument(&c.doc);
        return model;
    }
    TestSource* Source(const std::string& name, CDigitalModel* model,
                       const std::vector<const char*>& pins) {
        return Source(c, name, model, pins);
    }
    // Puts the source's port and the listed pins on a single wire that bears the source's name.
    // Several pins given here therefore change level together.
    static TestSource* Source(DigitalCircuit& c, const std::string& name, CDigitalModel* model,
                              const std::vector<const char*>& pins) {
        // The cast holds because the object placed is the one TestSource::Make has just created.
        auto* source = static_cast<TestSource*>(c.Place(name, TestSource::Make()));
        std::vector<std::pair<CDigitalModel*, std::string>> joined{{source, "port"}};
        for (const char* pin : pins) joined.emplace_back(model, pin);
        c.Join(name, joined);
        return source;
    }

    DigitalCircuit c;
};

// Every part with a digital model, its inputs driven low, then high, then
// low again: each output settles at a level after every change.
TEST_F(StarterDigitalRun, EveryDigitalPartRunsWithItsOutputsAtALevel) {
    int run = 0;
    for (const std::string& device : Texts("SELECT [Device Name] FROM Parts ORDER BY id")) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        ASSERT_NE(t.t, nullptr);
        // Takes parts by their main model, so a mixed part whose main side is analog is not run
        // here.
        if (t.t->GetBehavior() == nullptr || !t.t->GetBehavior()->IsDigitalModel()) continue;
        SCOPED_TRACE(device);
        ++run;
        // A new circuit for each device keeps wires and levels of the one before from reaching it,
        // and lets names such as U1 be used again.
        DigitalCircuit circuit;
        circuit.doc.SetCircuitMode(0);
        m_column = 0;
        CDigitalModel* model = Device(circuit, device, "U1");
        ASSERT_NE(model, nullptr);
        // The clock, the high, the low, the pull resistors, the ports, the
        // switches and the display only drive or only watch; a memory's
        // outputs show contents that nothing has written yet.
        const int type = model->GetTypeId();
        static const std::set<int> kNotDriven = {4,   5,   7,   8,   15,  16,  42,  50,  54, 105,
                                                 115, 121, 122, 124, 126, 127, 128, 163, 164};
        if (kNotDriven.count(type) != 0) continue;
        // Set and reset driven low together and released together leave
        // the flip-flops unknown, as the published devices do; the 74191
        // starts from an unknown previous clock.
        static const std::set<int> kUnknownByThisStimulus = {25, 44, 48, 49, 153, 167};
        if (kUnknownByThisStimulus.count(type) != 0) continue;
        std::vector<TestSource*> inputs;
        std::vector<CWire*> outputs;
        for (int k = 0; k < model->GetPinCount(); ++k) {
            TModelPin* pin = model->GetModelPin(k);
            const std::string name = pin->GetName();
            // An output that can float (a disabled three-state one, an open
            // collector at 1) or a transceiver's side has no level of its
            // own to settle at.
            if (pin->GetKind() == kDirectionBidirectional) continue;
            if (pin->IsOutput()) {
                if (pin->isTriState == 0 && pin->isOpenCollector == 0)
                    outputs.push_back(circuit.Join("w_" + name, {{model, name}}));
            } else {
                // Each input has its own source and wire, but the loop below gives them all the
                // same level at the same time.
                inputs.push_back(Source(circuit, "S_" + name, model, {name.c_str()}));
            }
        }
        ASSERT_FALSE(inputs.empty());
        // A device whose outputs can all float leaves nothing to check, so it is not stepped.
        if (outputs.empty()) continue;
        circuit.doc.initialConditionMode = 0;
        circuit.doc.alertViolations = 0;
        // The reset comes after all wires are joined, so the run starts with the whole circuit in
        // place.
        circuit.doc.ResetDigitalSim(0);
        circuit.doc.stepInterval.SetInteger(1000);
        // The second 0 matters: it brings the falling change as well, and shows that the outputs
        // settle again from a driven state.
        for (int level : {0, 1, 0}) {
            for (TestSource* in : inputs) in->Set(circuit.doc, level);
            circuit.doc.StepDigitalSim();
            for (CWire* out : outputs) {
                // A wire can hold other values than 0 and 1, such as an unknown level, and these
                // are what the check turns down. Which of the two levels comes out is not tested
                // here.
                EXPECT_TRUE(out->level == 0 || out->level == 1)
                    << device << " " << out->name << " " << level;
            }
        }
    }
    // Counts the digital parts met, including those skipped after the count, and so guards against
    // a loop that found none.
    EXPECT_GE(run, 4);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(StarterDigitalRun, QuadNandTruthTable) {
    // Both devices stand in the same circuit, so the wire names carry the device name: A_74X00 and
    // A_4011 stay apart.
    for (const char* device : {"74X00", "4011"}) {
        SCOPED_TRACE(device);
        CDigitalModel* nand = Device(device, "U1");
        ASSERT_NE(nand, nullptr);
        TestSource* a = Source(std::string("A_") + device, nand, {"A"});
        TestSource* b = Source(std::string("B_") + device, nand, {"B"});
        CWire* y = c.Join(std::string("Y_") + device, {{nand, "Y"}});
        c.doc.ResetDigitalSim(0);
        c.doc.stepInterval.SetInteger(1000);
        for (const auto& [la, lb, ly] :
             std::vector<std::tuple<int, int, int>>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}) {
            a->Set(c.doc, la);
            b->Set(c.doc, lb);
            c.doc.StepDigitalSim();
            EXPECT_EQ(y->level, ly) << la << lb;
        }
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// The programmable device the digital menu places: its description's
// AND, OR and exclusive-OR of its two inputs.
TEST_F(StarterDigitalRun, ProgrammableDeviceComputesItsDescription) {
    CDigitalModel* pld = Device("PLD", "PLD1");
    ASSERT_NE(pld, nullptr);
    EXPECT_TRUE(pld->IsPLD());
    TestSource* a = Source("A", pld, {"A"});
    TestSource* b = Source("B", pld, {"B"});
    CWire* y0 = c.Join("Y0", {{pld, "Y0"}});
    CWire* y1 = c.Join("Y1", {{pld, "Y1"}});
    CWire* y2 = c.Join("Y2", {{pld, "Y2"}});
    c.doc.ResetDigitalSim(0);
    c.doc.stepInterval.SetInteger(1000);
    // Each row checks all three outputs at once; for 1 and 0 they are AND 0, OR 1 and exclusive OR
    // 1, so two swapped outputs would show.
    for (const auto& [la, lb] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        a->Set(c.doc, la);
        b->Set(c.doc, lb);
        c.doc.StepDigitalSim();
        EXPECT_EQ(y0->level, la & lb) << la << lb;
        EXPECT_EQ(y1->level, la | lb) << la << lb;
        EXPECT_EQ(y2->level, la ^ lb) << la << lb;
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(StarterDigitalRun, FourBitCounterCountsZeroToFifteenAndWraps) {
    CDigitalModel* counter = Device("74X161", "U1");
    ASSERT_NE(counter, nullptr);
    // Clear and load are active low, as on the chip.
    TestSource* clock = Source("CLK", counter, {"CK"});
    TestSource* clear = Source("RST", counter, {"CLR"});
    // One source holds the four load inputs low. They have no effect as long as LOAD stays high.
    TestSource* zero = Source("ZERO", counter, {"A", "B", "C", "D"});
    // High means no load and both enables on, so from here on only the clock and the clear change
    // the count.
    TestSource* one = Source("ONE", counter, {"LOAD", "ENT", "ENP"});
    std::vector<CWire*> q;
    for (const char* pin : {"QA", "QB", "QC", "QD"}) q.push_back(c.Join(pin, {{counter, pin}}));
    CWire* carry = c.Join("CARRY", {{counter, "CARRY"}});
    // QA is bit 0 and QD bit 3, so QA and QC high read as 1 + 4 = 5. An output that is neither 0
    // nor 1 gives -1, which no expected count equals.
    const auto value = [&q] {
        int v = 0;
        for (size_t k = 0; k < q.size(); ++k) {
            if (q[k]->level != 0 && q[k]->level != 1) return -1;
            v |= q[k]->level << k;
        }
        return v;
    };
    c.doc.initialConditionMode = 0;
    c.doc.alertViolations = 0;
    c.doc.ResetDigitalSim(0);
    c.doc.stepInterval.SetInteger(1000);
    one->Set(c.doc, 1);
    zero->Set(c.doc, 0);
    clock->Set(c.doc, 0);
    // The clear is held low for one step with the clock at rest and then released. The flip-flops
    // have no known level before that, so without it the count could not start from 0.
    clear->Set(c.doc, 0);
    c.doc.StepDigitalSim();
    clear->Set(c.doc, 1);
    c.doc.StepDigitalSim();
    EXPECT_EQ(value(), 0);
    std::vector<int> counts;
    // Seventeen pulses go past the end: the 15th gives 15, the 16th wraps to 0 and the 17th shows
    // that counting goes on. The value is read once the clock is low again, so a pulse must add
    // exactly one.
    for (int pulse = 0; pulse < 17; ++pulse) {
        clock->Set(c.doc, 1);
        c.doc.StepDigitalSim();
        clock->Set(c.doc, 0);
        c.doc.StepDigitalSim();
        counts.push_back(value());
        if (value() == 15) {
            // The carry is checked at 15 because that is the count at which the next stage of a
            // longer counter has to be let through.
            EXPECT_EQ(carry->level, 1);
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

}  // namespace

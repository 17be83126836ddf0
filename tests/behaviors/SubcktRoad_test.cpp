// Circuits written as subcircuits: the subcircuit deck with its ports, the
// subcircuit netlist file, and circuits made into parts (a plain subcircuit
// and a parameterized one), run through the engine where a number can be
// checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "ParamSub_support.h"
#include "analysis/CircuitAsPart.h"
#include "analysis/SubcktDeck.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "engine/SimIF.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Asks the shell to start ngspice and drops its output; status 0 means it is installed. Tests that
// need numbers from the engine skip themselves otherwise.
bool HaveEngine() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// The process id in the name keeps test runs going on at the same time out of each other's files.
// The directory may already exist, and the caller removes it.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("z9-subckt-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps the "\r\n" line ends that the tests compare. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value is passed as text, so the same helper takes a number such as "1k" or the name of a
// parameter such as "rval".
CPart* Resistor(DeviceCircuit& c, const std::string& name, const std::string& a,
                const std::string& b, const std::string& value) {
    CPart* r = c.Place<CResistorBehavior>(name, kClassResistor, {a, b});
    BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
    BehaviorOf<CResistorBehavior>(r).SetDefaultPinDomains();
    return r;
}

// A marker becomes a port of the subcircuit only through the m_subcktPort flag; its name is then
// the port's name and replaces the node's name in the deck.
CPart* Port(DeviceCircuit& c, const std::string& name, const std::string& node) {
    CPart* marker = c.Place<CMarkerBehavior>(name, kClassMarker, {node});
    BehaviorOf<CMarkerBehavior>(marker).m_subcktPort = 1;
    return marker;
}

// R1 from in to out, R2 from out to ground, ports IN and OUT.
void DrawDivider(DeviceCircuit& c, const char* upper = "1k", const char* lower = "3k") {
    c.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    Resistor(c, "R1", "in", "out", upper);
    Resistor(c, "R2", "out", "0", lower);
    Port(c, "IN", "in");
    Port(c, "OUT", "out");
    c.doc.wiringOutOfDate = true;
}

// Owns the port pins that GenerateSubcktDeck hands out and releases them at the end of the scope.
// Pass it by reference: a copy would release the same pins a second time.
struct Deck {
    std::string text;
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    ~Deck() { ReleasePortPins(pins); }
};

void Generate(CCktDoc& doc, Deck& deck) {
    deck.text = GenerateSubcktDeck(doc, deck.names, deck.pins, 0);
}

// Runs the deck's ".control" lines in the engine and answers the printed
// value of `vector`.
double RunAndPrint(const std::string& deck, const std::string& vector, const std::string& name) {
    // A deck of ".control" lines only leaves the engine with a nonzero
    // status; its errors are what tells.
    const BatchRun run = RunEngineBatch(deck, name);
    // This check does not stop the test, so the value is still looked up and a failure shows the
    // deck together with the engine's output.
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    return MeasuredValue(run.output, vector);
}

}  // namespace

TEST(SubcktDeck, PortsHeaderSubcktLineAndBody) {
    ScriptedUi ui;
    DeviceCircuit c;
    DrawDivider(c);
    // With a header already set the name does not have to be asked for. The blank shows the
    // conversion: "my amp" becomes my_amp in the .Subckt line.
    c.doc.m_subcktHeader = "my amp";
    Deck deck;
    Generate(c.doc, deck);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    const std::string head =
        "************************\r\n* V9 Ivova Subcircuit\r\n************************\r\n"
        "* Pin #\t\tPin Name\r\n* IN\t\tIN\r\n* OUT\t\tOUT\r\n.Subckt my_amp IN OUT \r\n";
    EXPECT_EQ(deck.text.substr(0, head.size()), head) << deck.text;
    // A port marker names its node.
    EXPECT_NE(deck.text.find("\r\nR1 IN  OUT  1k"), std::string::npos) << deck.text;
    // Ground has no port marker and keeps the node name 0, so it is missing from the port list.
    EXPECT_NE(deck.text.find("\r\nR2 OUT  0  3k"), std::string::npos) << deck.text;
    // The text stops right after .ends with no line end, and neither .END nor an analysis line may
    // appear, since the deck is meant to be included in another one.
    EXPECT_EQ(deck.text.substr(deck.text.size() - 5), ".ends");
    EXPECT_EQ(deck.text.find(".END\r\n"), std::string::npos);
    EXPECT_EQ(deck.text.find(".op"), std::string::npos);
    // The markers are ports, not elements.
    EXPECT_EQ(deck.text.find("\r\nIN"), std::string::npos);
    EXPECT_EQ(deck.names, (std::vector<std::string>{"IN", "OUT"}));
    // Fatal on purpose, because the lines below index the second pin.
    ASSERT_EQ(deck.pins.size(), 2u);
    EXPECT_EQ(std::string(deck.pins[1]->m_name), "OUT");
    EXPECT_EQ(deck.pins[1]->m_alias, "OUT");
    EXPECT_EQ(deck.pins[1]->m_domain, kDomainAnalog);
}

TEST(SubcktDeck, NameIsAskedAndDefaultsWhenNoneIsGiven) {
    struct Case {
        bool answer;
        const char* typed;
        const char* line;
        const char* kept;
    };
    // A cancelled dialog and an empty answer both give the default name and leave the header
    // empty. For "two words" the .Subckt line gets two_words while the document keeps the text as
    // typed.
    const Case cases[] = {
        {false, "ignored", ".Subckt NEW_SUBCIRCUIT IN OUT \r\n", ""},
        {true, "", ".Subckt NEW_SUBCIRCUIT IN OUT \r\n", ""},
        {true, "two words", ".Subckt two_words IN OUT \r\n", "two words"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        std::vector<std::string> shown;
        // The typed name is stored even when the answer is Cancel, so the first case proves that a
        // cancelled text is dropped.
        ScopedDialogHandler<CPartNameDlgData> answer([&](CPartNameDlgData& d) {
            shown.push_back(d.name);
            d.name = c.typed;
            return c.answer ? DialogResult::Ok : DialogResult::Cancel;
        });
        DeviceCircuit circuit;
        DrawDivider(circuit);
        Deck deck;
        Generate(circuit.doc, deck);
        EXPECT_NE(deck.text.find(c.line), std::string::npos) << deck.text;
        // One entry means the name was asked for exactly once, and its empty text means the dialog
        // opened without a suggestion.
        EXPECT_EQ(shown, std::vector<std::string>{""});
        EXPECT_EQ(circuit.doc.m_subcktHeader, c.kept);
        // The deck name falls back in steps: the kept header, then the document's title, then its
        // default title.
        EXPECT_EQ(GetDeckName(circuit.doc), *c.kept ? c.kept
                                            : circuit.doc.GetTitle().empty()
                                                ? circuit.doc.m_defaultTitle
                                                : circuit.doc.GetTitle());
    }
}

// Missing ports are reported but do not stop the deck: the .Subckt line just has nothing after the
// name. With no marker to rename it, node "a" appears under its own name.
TEST(SubcktDeck, NoPortsIsToldAndTheDeckStillWritten) {
    ScriptedUi ui;
    DeviceCircuit c;
    c.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    Resistor(c, "R1", "a", "0", "1k");
    c.doc.m_subcktHeader = "lonely";
    c.doc.wiringOutOfDate = true;
    Deck deck;
    Generate(c.doc, deck);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "You don't have any ports specified for this subcircuit.To specify a port, "
                  "attach a marker to the node that is the port connection,and set the subcircuit "
                  "port property of the marker."});
    EXPECT_NE(deck.text.find(".Subckt lonely \r\n"), std::string::npos);
    EXPECT_NE(deck.text.find("\r\nR1 a  0  1k"), std::string::npos) << deck.text;
}

namespace {

// A circuit whose net rebuild fails.
class BrokenNets : public CCktDoc {
public:
    // Stands in for a circuit whose nets cannot be worked out, so the saving code can be led into
    // its failure path without drawing a faulty circuit.
    bool UpdateWires(bool, bool, bool) override { return false; }
};

}  // namespace

// The three blocks build on each other: the first writes the file, the second must fail without
// touching it, and the third cancels the file dialog. Each has its own ScriptedUi, so the messages
// are counted separately.
TEST(SubcktDeck, NetlistFileIsReplacedOnlyByAWholeDeck) {
    const auto dir = TempDir("file");
    const auto path = dir / "divider.net";
    {
        ScriptedUi ui;
        ui.AnswerFile(path.string());
        DeviceCircuit c;
        DrawDivider(c);
        c.doc.m_subcktHeader = "divider";
        SaveSubcktDeckFile(c.doc);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        const std::string written = ReadFile(path);
        EXPECT_EQ(written.find("************************\r\n"), 0u);
        EXPECT_NE(written.find(".Subckt divider IN OUT \r\n"), std::string::npos);
        EXPECT_EQ(written.substr(written.size() - 5), ".ends");
    }
    {
        ScriptedUi ui;
        ui.AnswerFile(path.string());
        BrokenNets broken;
        broken.wiringOutOfDate = true;
        // Has to be read before the save, since the comparison afterwards proves that the failed
        // attempt did not empty or replace the good deck.
        const std::string before = ReadFile(path);
        SaveSubcktDeckFile(broken);
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Cannot save Subcircuit deck.  Problem with netlist."});
        EXPECT_EQ(ReadFile(path), before);
    }
    {
        ScriptedUi ui;
        // Cancelling the file dialog ends the save silently; not even the netlist message may
        // appear.
        ui.CancelFile();
        BrokenNets broken;
        SaveSubcktDeckFile(broken);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    }
    std::filesystem::remove_all(dir);
}

// Takes the whole road: draw, save, include the file in a hand-written deck and simulate. The
// divider gives 10 V * 3k / (1k + 3k) = 7.5 V at its output.
TEST(SubcktDeck, SavedDividerIncludedInADeckGivesItsRatio) {
    if (!HaveEngine()) GTEST_SKIP() << "ngspice is not installed";
    const auto dir = TempDir("divider");
    const auto path = dir / "divider.net";
    ScriptedUi ui;
    ui.AnswerFile(path.string());
    DeviceCircuit c;
    DrawDivider(c, "1k", "3k");
    c.doc.m_subcktHeader = "divider";
    SaveSubcktDeckFile(c.doc);
    // The first line of a SPICE deck is its title and is not read as an element. X1 connects node
    // 1 to IN and node 2 to OUT, following the port order of the .Subckt line.
    const std::string deck = "divider test\r\n.include \"" + path.string() + "\"" +
                             "\r\nV1 1 0 DC 10\r\nX1 1 2 divider\r\n"
                             ".control\r\nop\r\nprint v(2)\r\n.endc\r\n.end\r\n";
    EXPECT_NEAR(RunAndPrint(deck, "v(2)", "divider"), 7.5, 1e-6);
    std::filesystem::remove_all(dir);
}

// ---- circuits made into parts ---------------------------------------------------------

namespace {

// A circuit with the user parameter rval: R1 {rval} from the port IN to
// ground.
void DrawLoad(DeviceCircuit& c, const char* rvalNow) {
    // A fatal check inside a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(c.doc.GetSimIF(), nullptr);
    auto* defn = InputDefn("rval", "1k").release();
    // Switched off here so that the test can see the stored copy of the definition turn it on
    // again.
    defn->m_isInput = 0;
    c.doc.GetSimIF()->GetParamDefs().push_back(defn);
    // The value is pushed right after its definition to keep both lists at the same index. It may
    // differ from the definition's default of 1k, and the test relies on that.
    c.doc.GetSimIF()->GetParamValues().push_back(new CValue(rvalNow, kValueReal, 0));
    c.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    // An expression value reaches the subcircuit text in braces.
    Resistor(c, "R1", "in", "0", "rval");
    Port(c, "IN", "in");
    c.doc.wiringOutOfDate = true;
}

// Places a part carrying the behavior (taken over) on the nodes, the
// behavior shared through the circuit's list.
CPart* PlaceShared(DeviceCircuit& c, const std::string& name, CBehavior* behavior,
                   const std::vector<std::string>& nodes) {
    // The pin names come from the behavior itself, so the nodes must be given in its pin order,
    // one for each pin.
    std::vector<std::string> pins;
    for (int k = 0; k < behavior->GetPinCount(); ++k) pins.push_back(behavior->GetPinName(k));
    behavior->SetDocument(&c.doc);
    behavior->AddToList(c.doc.GetBehaviors());
    behavior->AddRef();
    return c.Place(name, behavior, nodes, pins);
}

}  // namespace

// Builds a part from a circuit with one parameter, places three clones with different values in a
// second circuit and checks the current through each. The first half covers the stored definition
// and the pins, the second the generated deck and the simulation.
TEST(CircuitAsPart, ParameterizedPartPlacedTwiceGivesTwoCurrents) {
    ScriptedUi ui;
    DeviceCircuit source;
    DrawLoad(source, "2k");
    source.doc.m_subcktHeader = "rload";
    CParamSubModelType* type = BuildParamSubModelType(source.doc, "rload");
    ASSERT_NE(type, nullptr);
    // The stored definition starts at the parameter's current value; the
    // circuit's own definition is left as it was.
    ASSERT_EQ(type->GetDefnCount(), 1);
    // The source circuit has default 1k and current value 2k; the stored definition must take the
    // 2k while the circuit's own default stays 1k.
    EXPECT_EQ(type->GetDefn(0)->m_defaultValue, "2k");
    EXPECT_NE(type->GetDefn(0)->m_isInput, 0);
    EXPECT_EQ(source.doc.GetSimIF()->GetParamDefs()[0]->m_defaultValue, "1k");
    // The braces must survive in the model text, since they mark the place where each placed
    // part's own value goes.
    EXPECT_NE(type->m_modelText.find("{rval}"), std::string::npos) << type->m_modelText;

    Held<CParamSubBehavior> model(BuildParamSubBehavior(source.doc, "rload", type));
    ASSERT_NE(model.get(), nullptr);
    EXPECT_EQ(model->GetModelClass(), kClassParamSubckt);
    EXPECT_EQ(model->m_modelName, "rload");
    EXPECT_EQ(model->m_portNames, std::vector<std::string>{"IN"});
    ASSERT_EQ(model->GetPinCount(), 1);
    EXPECT_EQ(model->GetPinName(0), "IN");
    EXPECT_EQ(model->GetPin(0)->m_position, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    DeviceCircuit user;
    user.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    const std::pair<const char*, const char*> placed[] = {{"a", "1k"}, {"b", "10k"}, {"c", "1meg"}};
    int n = 0;
    for (const auto& [node, value] : placed) {
        const std::string suffix = std::to_string(++n);
        CPart* v = user.Place<CVSourceBehavior>("V" + suffix, kClassVSource, {node, "0"});
        BehaviorOf<CVSourceBehavior>(v).m_dc.Parse("1");
        // Each placement gets its own clone, because the parameter value lives in the behavior and
        // a shared one would give all three loads the same resistance.
        auto* copy = static_cast<CParamSubBehavior*>(model->Clone());
        copy->SetParamByName("rval", value);
        copy->GetParam(0)->SetSpecified(true);
        copy->SetDocument(&user.doc);
        copy->MakeUniqueName("X" + suffix, &user.doc);
        PlaceShared(user, "X" + suffix, copy, {node});
    }
    std::string deck = "two loads\r\n" + user.doc.GenerateDeckBody(true, 0, false, false) +
                       ".control\r\nop\r\nprint i(v1) i(v2) i(v3)\r\n.endc\r\n.end\r\n";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // The value typed as 1meg reaches the deck as a plain number in exponent form. This is checked
    // before the skip below, so the deck is covered even without the engine.
    EXPECT_NE(deck.find("1.000000e+06"), std::string::npos) << deck;
    if (!HaveEngine()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunEngineBatch(deck, "paramsub");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    // Each source puts 1 V across its load: 1k gives 1 mA, 10k gives 0.1 mA and 1meg gives 1 uA.
    // SPICE counts current into the positive terminal of a source, hence the minus signs. The
    // tolerances are a millionth of each value.
    EXPECT_NEAR(MeasuredValue(run.output, "i(v1)"), -1e-3, 1e-9) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "i(v2)"), -1e-4, 1e-10) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "i(v3)"), -1e-6, 1e-12) << run.output;
}

// The plain variant has no parameters: the behavior itself holds the finished deck text, and its
// pins follow the port names in order.
TEST(CircuitAsPart, PlainSubcircuitBuilderHoldsTheDeck) {
    ScriptedUi ui;
    DeviceCircuit c;
    DrawDivider(c);
    c.doc.m_subcktHeader = "div";
    Held<CMacroBehavior> model(BuildMacroSubcktBehavior(c.doc, "div"));
    ASSERT_NE(model.get(), nullptr);
    EXPECT_EQ(model->GetModelClass(), kClassSubckt);
    EXPECT_EQ(model->GetModelGroup(), kGroupSubckt);
    EXPECT_EQ(model->m_categoryName, "Analog");
    EXPECT_NE(model->GetText().find(".Subckt div IN OUT \r\n"), std::string::npos);
    EXPECT_EQ(model->m_portNames, (std::vector<std::string>{"IN", "OUT"}));
    ASSERT_EQ(model->GetPinCount(), 2);
    EXPECT_EQ(model->GetPinName(1), "OUT");
}

// Two parts, XA and XB, share one behavior. Making the model unique while editing XA must give
// back a separate behavior and leave the shared model's name alone.
TEST(CircuitAsPart, EditingAParameterizedPartCanMakeItsModelUnique) {
    ScriptedUi ui;
    DeviceCircuit c;
    auto* shared =
        MakeParamSub("div", ".subckt div a\r\nr1 a 0 {rval}\r\n.ends\r\n", {{"rval", "1k"}});
    CPart* first = PlaceShared(c, "XA", shared, {"n1"});
    c.Place("XB", shared, {"n2"}, {"a"});
    struct Case {
        bool ok;
        bool unique;
        const char* newName;
        const char* expectedModel;
        std::vector<std::string> texts;
    };
    // The cases run in order on the same shared behavior. A cancelled dialog changes no name and
    // says nothing. "DIV" counts as the old name because case is ignored, so a message appears.
    // Only "other" is a new name.
    const Case cases[] = {
        {false, true, "other", "div", {}},
        {true, true, "DIV", "div", {"Model is still the same."}},
        {true, true, "other", "other", {}},
    };
    for (const Case& k : cases) {
        // One ScriptedUi serves all cases, so the messages of the previous one have to go first.
        ui.Clear();
        // The handler plays the user: it sets rval to 5k and the unique choice before answering,
        // so the cancelled case carries edits as well.
        ScopedDialogHandler<CParamSubModelDlg> props([&](CParamSubModelDlg& d) {
            EXPECT_EQ(d.partTitle, "XA");
            d.model->SetParamByName("rval", "5k");
            d.model->GetParam(0)->SetSpecified(true);
            d.makeUnique = k.unique;
            return k.ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        ScopedDialogHandler<CChangeModelNameData> rename([&](CChangeModelNameData& d) {
            d.name = k.newName;
            return DialogResult::Ok;
        });
        // Starts as null in each case, because the checks below tell by it whether a new behavior
        // was made.
        CBehavior* replacement = nullptr;
        shared->EditProperties(&c.doc, first, &replacement);
        EXPECT_EQ(ui.Texts(), k.texts) << k.newName;
        EXPECT_EQ(shared->m_modelName, "div");
        if (replacement != nullptr) {
            EXPECT_EQ(replacement->m_modelName, k.expectedModel);
            // The new behavior's text must carry both edits, the name other and the 5k written as
            // 5.000000e+03 in place of {rval}.
            EXPECT_NE(replacement->GetSubcktText(0).find(".subckt other a\r\nr1 a 0  5.000000e+03"),
                      std::string::npos)
                << replacement->GetSubcktText(0);
            // The replacement is never placed on a part here, so the test gives up the reference
            // itself.
            replacement->Release();
        } else {
            // Without a replacement the expected name has to be "div"; the "other" case therefore
            // fails here if no new behavior was made.
            EXPECT_EQ(std::string("div"), k.expectedModel);
        }
    }
    // An accepted edit also reaches the shared behavior's parameter. This is read only after the
    // last case, so it does not tell which of the accepted ones set it.
    EXPECT_EQ(shared->GetParamByName("rval"), "5.000000e+03");
}

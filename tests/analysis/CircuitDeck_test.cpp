// The circuit's engine deck: drawn circuits built in code become whole
// decks that the engine runs, section by section and byte for byte.
#include "analysis/CircuitDeck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DeckSetup_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/RezerSafeName.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace {

// The shell returns 0 when the program starts and reports its version; its output is thrown away.
// Each call starts a process anew, so the answer is not remembered between tests.
bool HaveNgspice() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// The deck between the engine's framing lines.
std::string Unframed(const std::string& framed) {
    const std::string head = ">NETLIST\r\n";
    const std::string tail = ">ENDNET\r\n";
    EXPECT_EQ(framed.substr(0, head.size()), head);
    EXPECT_GE(framed.size(), head.size() + tail.size());
    // The EXPECT above reports a short text but does not stop. Without this return the unsigned
    // subtractions below would wrap round. The frame takes 10 + 9 characters, so a text of 30
    // leaves a deck of 11.
    if (framed.size() < head.size() + tail.size()) return {};
    EXPECT_EQ(framed.substr(framed.size() - tail.size()), tail);
    return framed.substr(head.size(), framed.size() - head.size() - tail.size());
}

// The fixture holds one circuit that each test builds up from empty, since the framework makes a
// new fixture object for every test. The helpers place parts in the order called, and that is the
// order of the element lines in the deck.
class CircuitDeck : public BuiltInTypesTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before any part is placed. The title given next becomes the
        // first line of the deck unless a test changes it.
        BuiltInTypesTest::SetUp();
        m_circuit.doc.SetTitle("rc filter");
    }

    // The value goes in as text through parameter 1, so "1k" appears in the deck as typed and not
    // as 1000.
    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* value) {
        CPart* r = m_circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
        return r;
    }
    CPart* Capacitor(const std::string& name, const std::string& a, const std::string& b,
                     const char* value) {
        CPart* c = m_circuit.Place<CCapacitorBehavior>(name, kClassCapacitor, {a, b});
        BehaviorOf<CCapacitorBehavior>(c).SetParamText(1, value);
        return c;
    }
    // A part whose process model is the kind's default, listed in the
    // circuit's process models as the placing code lists it.
    CPart* WithDefaultModel(const std::string& name, ModelClass code,
                            const std::vector<std::string>& nodes) {
        CPart* part = m_circuit.Place(name, code, nodes);
        // The cast gives null when the behavior is not a primitive one. The part is then returned
        // without a model, so the calling test carries on and fails in its own checks.
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        CPrimitiveModel* model = CreateDefaultProcessModel(code);
        EXPECT_NE(model, nullptr);
        if (primitive == nullptr || model == nullptr) return part;
        model->SetDocument(&m_circuit.doc);
        // The circuit's list and the part's pointer are two separate links to the same model, and
        // both are needed to match a part placed by the program.
        model->AddToList(m_circuit.doc.GetProcessModels());
        model->AddRef();
        primitive->SetProcessModel(model);
        return part;
    }
    // V1 drives a pulse into R1 and C1 to ground.
    void BuildRc() {
        // The values give a time constant of 1k x 1n = 1 us, so a transient up to 2u covers two of
        // them. The AC magnitude of 1 gives an AC analysis a signal to work on.
        m_circuit.Place("GND", kClassGround, {"0"});
        CPart* v1 = m_circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
        BehaviorOf<CVSourceBehavior>(v1).SelectTransientKind(kTranPulse);
        BehaviorOf<CVSourceBehavior>(v1).m_acOn = 1;
        BehaviorOf<CVSourceBehavior>(v1).m_acMag.Parse("1");
        Resistor("R1", "in", "out", "1k");
        Capacitor("C1", "out", "0", "1n");
    }
    // Analyses are chosen on the document's own simulation interface, the one its deck is built
    // from.
    void Select(int16_t kind, const ParamItems& items) {
        SelectAnalysis(*m_circuit.doc.GetSimIF(), kind, items);
    }

    DeviceCircuit m_circuit;
};

// The diode brings in a model card, and the four selections bring in an analysis line each, so the
// engine reads every section together. The text is checked first and the engine run last.
TEST_F(CircuitDeck, RcWithEveryAnalysisKindRunsInTheEngine) {
    ScriptedUi ui;
    BuildRc();
    WithDefaultModel("D1", kClassDiode, {"out", "0"});
    Select(kAnalysisDcOp, {});
    Select(kAnalysisTran, {{"tstep", "10n"}, {"tstop", "2u"}});
    Select(kAnalysisAc, {{"step_by", "dec"}, {"numsteps", "5"}, {"start", "1k"}, {"stop", "1meg"}});
    Select(kAnalysisDcSweep, {{"name1", "V1"}, {"start1", "0"}, {"stop1", "1"}, {"step1", "0.5"}});

    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_EQ(m_circuit.doc.GetDeckProblem(), "");
    // The first 12 characters are the title's 9, its line end of 2 and the star that opens the
    // comment block.
    EXPECT_EQ(deck.substr(0, 12), "rc filter\r\n*");
    EXPECT_NE(deck.find("\r\n.model model_diode D "), std::string::npos) << deck;
    EXPECT_NE(deck.find("\r\n.OP\r\n"), std::string::npos) << deck;
    EXPECT_EQ(deck.substr(deck.size() - 6), ".END\r\n");
    // Skipping leaves the test here, after the text checks, so those hold on a machine without the
    // engine too.
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    // A deck can look right and still be turned down, so the engine's own output is searched for
    // complaints as well as its exit being checked.
    const BatchRun run = RunEngineBatch(deck, "rc", true);
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << deck << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}

}  // namespace

namespace {

TEST_F(CircuitDeck, HeaderAndControlLinesOfAnEmptySelection) {
    ScriptedUi ui;
    BuildRc();
    // With no title set by the user, the first line falls back to the document's title, "rc
    // filter".
    m_circuit.doc.m_netlistTitle.clear();
    m_circuit.doc.m_includeFiles = {"/lib/a.lib"};
    const std::string deck = m_circuit.doc.GenerateDeck(true, -1, 0, false);
    const std::string head =
        "rc filter\r\n************************\r\n* V9 Ivova\r\n************************\r\n"
        "* V9 Ivova default format (same as Berkeley Rezer 3F format)\r\n.Include /lib/a.lib\r\n"
        "\r\n\r\n***** main circuit\r\nV1 in  0 DC 0 PULSE( 0 1 0 1u 1u 1 2) AC 1\r\nR1 in  out  "
        "1k "
        "\r\nC1 out  0  1n \r\n\r\n";
    EXPECT_EQ(deck.substr(0, head.size()), head) << deck;
    // No analysis: the options line's line end, then ".END".
    const std::string options = m_circuit.doc.GetSimIF()->BuildOptionsLine();
    // The 8 is the line end before the options, 2 characters, plus ".END" with its line end, 6.
    // Options of 20 characters would thus make a tail of 28.
    EXPECT_EQ(deck.substr(deck.size() - options.size() - 8), "\r\n" + options + ".END\r\n");
    EXPECT_EQ(m_circuit.doc.m_netlistTitle, "") << "the user set no title of his own";
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(CircuitDeck, DefaultToleranceModels) {
    struct Case {
        const char* title;
        const char* tolerance;
        const char* distribution;
        bool tied;
        std::string cards;
    };
    // Untied, each resistor gets a model named after it; tied, they share one. A tolerance of "5"
    // and one of "5%" both print as 5%. An empty distribution leaves out the slash, and without a
    // tolerance the distribution alone writes no card.
    const std::vector<Case> cases = {
        {"untied", "5", "GAUSSIAN", false,
         ".model m_R1 r res = 1 DEV 5% /GAUSSIAN\r\n.model m_R2 r res = 1 DEV 5% /GAUSSIAN\r\n"},
        {"tied", "5", "GAUSSIAN", true, ".model defaultResModel r res = 1 DEV 5% /GAUSSIAN\r\n"},
        {"a percent sign is not doubled", "5%", "", false,
         ".model m_R1 r res = 1 DEV 5%\r\n.model m_R2 r res = 1 DEV 5%\r\n"},
        {"not specified", nullptr, "GAUSSIAN", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        // A circuit of its own for each case, since the tolerances and the parts would otherwise
        // pile up in the fixture's circuit.
        DeviceCircuit circuit;
        auto resistor = [&](const char* name, const char* a, const char* b) {
            CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
            BehaviorOf<CResistorBehavior>(r).SetParamText(1, "1k");
            return r;
        };
        resistor("R1", "a", "0");
        resistor("R2", "a", "b");
        CPart* own = resistor("R3", "b", "0");
        // R3 has a deviation of its own, so the circuit's default must pass it by: no expected
        // card names m_R3.
        BehaviorOf<CResistorBehavior>(own).FindSettableParam(1)->SetDevValue("10%");
        if (c.tolerance != nullptr) circuit.doc.m_resTolerance.Parse(c.tolerance);
        circuit.doc.m_resTolText = c.distribution;
        circuit.doc.m_resSharedModel = c.tied;
        EXPECT_EQ(circuit.doc.WriteResistorTolModels(), c.cards);
        const std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
        // An empty card text is left out because the search would then be for a bare line end,
        // which any deck contains.
        if (!c.cards.empty()) EXPECT_NE(deck.find("\r\n" + c.cards), std::string::npos) << deck;
        // The element lines name the models the cards define.
        const std::string r1 = c.tied ? "defaultResModel" : "m_R1";
        // The cards are of use only if the element lines refer to them, so the name at the end of
        // R1's line must be the one defined: "R1 a  0 m_R1" untied, "R1 a  0 defaultResModel"
        // tied.
        if (c.tolerance != nullptr)
            EXPECT_NE(deck.find("R1 a  0 " + r1), std::string::npos) << deck;
    }
}

// The resistors stay untied and the capacitor uses the shared model, so one engine run reads both
// ways of naming a tolerance model.
TEST_F(CircuitDeck, AnRcWithTolerancesRunsInTheEngine) {
    ScriptedUi ui;
    BuildRc();
    Resistor("R2", "out", "0", "10k");
    m_circuit.doc.m_resTolerance.Parse("5");
    m_circuit.doc.m_capTolerance.Parse("10");
    m_circuit.doc.m_capSharedModel = true;
    Select(kAnalysisTran, {{"tstep", "10n"}, {"tstop", "1u"}});
    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    EXPECT_NE(deck.find(".model m_R1 r res = 1 DEV 5%"), std::string::npos) << deck;
    EXPECT_NE(deck.find(".model defaultCapModel c cap = 1 DEV 10%"), std::string::npos) << deck;
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunEngineBatch(deck, "rc-tolerance", true);
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}

TEST_F(CircuitDeck, DeckFiles) {
    ScriptedUi ui;
    BuildRc();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "z9-deck-files";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "rc.cir";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first save is tried.
    std::ofstream(path) << "kept";
    for (int format : {1, 2}) {
        // A refused format must be turned down before the file is opened for writing, because
        // opening it would already wipe what the user had there.
        EXPECT_FALSE(m_circuit.doc.SaveDeckFile(path.string(), format));
        EXPECT_EQ(ui.Texts().back(),
                  "Only V9 Ivova format (Rezer3F format) is allowed with this revision.  This "
                  "option will be supported in a later version of V9 Ivova");
    }
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    EXPECT_EQ(kept.str(), "kept");
    EXPECT_TRUE(m_circuit.doc.SaveDeckFile(path.string(), 0));
    // Read in binary so that the carriage returns in the deck are compared as written and not
    // translated.
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), m_circuit.doc.GenerateDeck(false, -1, 0, true));
    // The folder "missing" was never made, so opening the file fails and the user is told.
    EXPECT_FALSE(m_circuit.doc.SaveDeckFile((dir / "missing" / "rc.cir").string(), 0));
    EXPECT_EQ(ui.Texts().back(),
              "File can't be opened for writing.  Check to see if it's open or read only");
    std::filesystem::remove_all(dir);
}

TEST(FrameEngineNetlist, FramesOnceAndRefusesEngineCommands) {
    struct Case {
        const char* title;
        std::string file;
        std::optional<std::string> framed;
    };
    // A bare deck loses its trailing blank line and gets CR LF line ends, while the added frame
    // lines end in LF alone. A deck already framed comes back unchanged, and its closing tag may
    // be in small letters. Any other engine tag refuses the whole file, including an opening tag
    // that is not on the first line.
    const std::vector<Case> cases = {
        {"bare deck", "t\nR1 1 0 1k\n.end\n  \n", ">NETLIST\nt\r\nR1 1 0 1k\r\n.end\r\n>ENDNET\n"},
        {"already framed", ">NETLIST\r\nt\r\n.end\r\n>endnet\r\n",
         ">NETLIST\r\nt\r\n.end\r\n>endnet\r\n"},
        {"a tag inside the body is refused", "t\n>ENDSESSION\n.end\n", std::nullopt},
        {"a tag that is not the first line is no frame", "t\n>NETLIST\n.end\n>ENDNET\n",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        std::istringstream file(c.file);
        EXPECT_EQ(FrameEngineNetlist(file), c.framed);
        // A refusal gives exactly one message, and success gives none.
        EXPECT_EQ(ui.Texts().size(), c.framed ? 0u : 1u);
    }
}

TEST(ReplaceSpacesWithUnderscores, EveryBlank) {
    // Each blank becomes one underscore, those at the ends and the double one included, so the 8
    // characters stay 8.
    std::string name = " a b  c ";
    EXPECT_EQ(ReplaceSpacesWithUnderscores(name), "_a_b__c_");
    // Here "+" turns into "p" and "/" into "s", so the name keeps its length and stays readable.
    std::string safe = "a+b/c";
    EXPECT_EQ(MakeRezerSafeName(safe), "apbsc");
}

}  // namespace

// ---- golden decks ---------------------------------------------------------------

namespace {

// The deck compared byte for byte with tests/fixtures/decks/<name>.cir;
// with Z9_UPDATE_GOLDEN set the file is written instead (look at it before
// checking it in).
void ExpectGoldenDeck(const std::string& deck, const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(Z9_FIXTURES_DIR) / "decks" / (name + ".cir");
    // Only the variable's presence counts, so even a value of 0 rewrites the file. Nothing is
    // compared in that mode.
    if (std::getenv("Z9_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << deck;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A failed ASSERT ends this helper alone; the calling test goes on to its remaining checks and
    // clean-up.
    ASSERT_TRUE(in) << "no golden deck " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(deck, golden.str()) << name;
}

}  // namespace

TEST_F(CircuitDeck, GoldenGoRunWritesItsOwnTransientAndNoAnalysisLines) {
    ScriptedUi ui;
    BuildRc();
    Select(kAnalysisAc, {{"step_by", "dec"}, {"numsteps", "5"}, {"start", "1k"}, {"stop", "1meg"}});
    // The AC analysis selected above must not appear: in this mode the deck carries its own
    // transient, with a step of .001 and a stop time of 10000.
    m_circuit.doc.GetSimIF()->m_goRun = 1;
    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    EXPECT_NE(deck.find(".Tran .001 10000 0 .001"), std::string::npos) << deck;
    ExpectGoldenDeck(deck, "go-run");
    EXPECT_TRUE(ui.Texts().empty());
}

// Without a title of the user's own the deck is titled by the circuit's
// name as it stands at each run: a new circuit's first window name goes
// once the circuit is saved under a name of its own.
TEST_F(CircuitDeck, GoldenEmptyTitleTakesTheDocumentsNameAtEachRun) {
    ScriptedUi ui;
    BuildRc();
    m_circuit.doc.m_netlistTitle.clear();
    Select(kAnalysisTran, {{"tstep", "10n"}, {"tstop", "2u"}});
    ExpectGoldenDeck(Unframed(m_circuit.doc.BuildEngineDeck(-1, 0)), "empty-title");
    // The rename falls between two decks of the same circuit. If the first run had stored the name
    // as the netlist title, the second would still begin with "rc filter".
    m_circuit.doc.SetTitle("amp.ckt");
    const std::string renamed = m_circuit.doc.BuildEngineDeck(-1, 0);
    EXPECT_EQ(Unframed(renamed).substr(0, 9), "amp.ckt\r\n") << renamed;
    EXPECT_EQ(m_circuit.doc.m_netlistTitle, "");
}

// Each process model's card is written knowing how many parts use it: only
// the model two transistors share warns that its deviations cannot differ.
TEST_F(CircuitDeck, OnlyAModelSharedByTwoPartsWarnsOfItsDeviation) {
    ScriptedUi ui;
    DeviceCircuit& circuit = m_circuit;
    circuit.Place("GND", kClassGround, {"0"});
    CPart* q1 = WithDefaultModel("Q1", kClassBJT, {"c", "b", "0"});
    CPart* q2 = circuit.Place("Q2", kClassBJT, {"c", "b", "0"});
    CPart* q3 = WithDefaultModel("Q3", kClassBJT, {"c", "b", "0"});
    CPrimitiveModel* shared = q1->GetBehavior()->GetProcessModel();
    ASSERT_NE(shared, nullptr);
    // Q2 is pointed at Q1's model itself and gets no list entry of its own, so there is one card
    // with two users. Q3 has a separate model as the contrast. The cast to a reference throws if
    // the behavior is not a primitive one.
    dynamic_cast<CPrimitiveBehavior&>(*q2->GetBehavior()).SetProcessModel(shared);
    shared->SetName("qshared");
    q3->GetBehavior()->GetProcessModel()->SetName("qown");
    circuit.doc.m_spareTolerance.Parse("10");
    // The warning needs a tolerance together with untied deviations: each transistor should vary
    // by itself, which two parts on one card cannot do.
    circuit.doc.m_spareSharedModel = false;

    const std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
    EXPECT_NE(deck.find(".model qshared "), std::string::npos) << deck;
    EXPECT_NE(deck.find(".model qown "), std::string::npos) << deck;
    // Comparing the whole list shows that qshared is named once and that qown draws no message.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "this transistor model qshared is shared.  So you can't have "
                              "unique deviations in the monte-carlo analysis for these models."});
}

TEST_F(CircuitDeck, GoldenRcWithOwnAndDefaultTolerances) {
    // The two passes differ in one flag and have a golden file each. R1 and R2 take the circuit's
    // 5 percent, while R3 keeps its own 10 percent.
    for (bool tied : {false, true}) {
        SCOPED_TRACE(tied);
        ScriptedUi ui;
        DeviceCircuit circuit;
        circuit.doc.SetTitle("tolerances");
        circuit.Place("GND", kClassGround, {"0"});
        CPart* v1 = circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
        BehaviorOf<CVSourceBehavior>(v1).m_dc.Parse("1");
        for (const char* name : {"R1", "R2"}) {
            CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {"in", "0"});
            BehaviorOf<CResistorBehavior>(r).SetParamText(1, "1k");
        }
        CPart* own = circuit.Place<CResistorBehavior>("R3", kClassResistor, {"in", "0"});
        BehaviorOf<CResistorBehavior>(own).SetParamText(1, "2k");
        BehaviorOf<CResistorBehavior>(own).FindSettableParam(1)->SetDevValue("10%");
        circuit.doc.m_resTolerance.Parse("5");
        circuit.doc.m_resTolText = "GAUSSIAN";
        circuit.doc.m_resSharedModel = tied;
        SelectAnalysis(*circuit.doc.GetSimIF(), kAnalysisDcOp, {});
        const std::string deck = Unframed(circuit.doc.BuildEngineDeck(-1, 0));
        ExpectGoldenDeck(deck, tied ? "tolerances-tied" : "tolerances-untied");
        EXPECT_TRUE(ui.Texts().empty());
        // This goes on to the next pass and does not skip the test, so the tied deck is still
        // compared when the engine is absent.
        if (!HaveNgspice()) continue;
        const BatchRun run = RunEngineBatch(deck, "tolerances", true);
        EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
        EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
    }
}

namespace {

// The circuit's ".IC" and ".NODESET" lines as the circuit commands write them.
class InitialValueLines : public DeckHooks {
public:
    // Fixed texts with different voltages, 0.2 and 0.5, let the golden files show which line went
    // where.
    std::string WriteIcLines(CCktDoc&) override { return ".IC V(out)=0.2\r\n"; }
    std::string WriteNodesetLines(CCktDoc&) override { return ".NODESET V(out)=0.5\r\n"; }
};

// A part whose behavior writes no name, no nodes and no text.
class SilentBehavior : public CBehavior {
public:
    // Declaring the copy constructor takes away the implicit default one, so it is asked for here.
    SilentBehavior() = default;
    SilentBehavior(const SilentBehavior&) = default;
    CElementInList* Clone() const override { return new SilentBehavior(*this); }
    bool UsesXRezer() const override { return xrezer; }
    bool WritesNameAndNodes() const override { return false; }
    // Returning true with an empty text means that the part was written and had nothing to say,
    // which is not the same as a failure to write.
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out.clear();
        return true;
    }
    bool xrezer = false;
};

}  // namespace

TEST_F(CircuitDeck, GoldenNodesetLinesFollowTheOpOrTheAnalysesAndTheIcLines) {
    ScriptedUi ui;
    InitialValueLines lines;
    // The hooks are global and `lines` is a local, so the previous hooks must be back before the
    // test returns. The checks in between don't leave the test early, so the restoring line is
    // reached even when one fails.
    DeckHooks* previous = DeckHooks::Install(&lines);
    BuildRc();
    Select(kAnalysisTran, {{"tstep", "10n"}, {"tstop", "2u"}});
    CSimIF& simIF = *m_circuit.doc.GetSimIF();
    simIF.m_icEnabled = 1;
    simIF.m_nodesetEnabled = 1;
    const std::string analyses = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    ExpectGoldenDeck(analyses, "ic-nodeset");
    // A run refreshing the schematic's values: its ".op" and node sets, no
    // analysis lines and no ".IC".
    simIF.m_stateDisplayRun = 1;
    // The same circuit and selections are used again, so the golden files differ by what this flag
    // alone changes.
    ExpectGoldenDeck(Unframed(m_circuit.doc.BuildEngineDeck(-1, 0)), "op-display-nodeset");
    simIF.m_stateDisplayRun = 0;
    DeckHooks::Install(previous);
    EXPECT_TRUE(ui.Texts().empty());
    // The hooks are already restored by now, so leaving early does no harm.
    if (!HaveNgspice()) return;
    const BatchRun run = RunEngineBatch(analyses, "ic-nodeset", true);
    EXPECT_EQ(run.output.find("error"), std::string::npos) << analyses << run.output;
    EXPECT_TRUE(run.exitedCleanly) << analyses << run.output;
}

TEST_F(CircuitDeck, GoldenAnXRezerPartWithEmptyLinesHoldsALine) {
    ScriptedUi ui;
    BuildRc();
    // The two parts are alike except for the flag. S1 adds nothing to the deck, while A1 leaves an
    // empty line.
    for (bool xrezer : {false, true}) {
        auto* silent = new SilentBehavior;
        silent->xrezer = xrezer;
        m_circuit.Place(xrezer ? "A1" : "S1", silent, {}, {});
    }
    Select(kAnalysisDcOp, {});
    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    ExpectGoldenDeck(deck, "empty-xrezer-lines");
    // Compared with the plain RC circuit, there is one more line end after C1's line, and it
    // belongs to A1.
    EXPECT_NE(deck.find("C1 out  0  1n \r\n\r\n\r\n"), std::string::npos) << deck;
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(CircuitDeck, GoldenReleasedMacroSlotsKeepTheSubcircuitHeading) {
    ScriptedUi ui;
    BuildRc();
    auto* released = dynamic_cast<CBehavior*>(CreateBehavior(kClassOpamp, ""));
    ASSERT_NE(released, nullptr);
    int slot = -1;
    m_circuit.doc.GetBehaviors().AddElement(released, slot);
    // The slot is emptied before the object is deleted, so the list never holds a pointer to freed
    // memory. The slot itself stays in the list, now null.
    m_circuit.doc.GetBehaviors().ClearSlot(slot);
    delete released;
    Select(kAnalysisDcOp, {});
    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    ExpectGoldenDeck(deck, "null-macro-slots");
    // The heading depends on the list having slots, not on any definition being written: blank
    // lines follow it and then the main circuit.
    EXPECT_NE(deck.find("***** subcircuit definitions\r\n\r\n\r\n***** main circuit"),
              std::string::npos)
        << deck;
    EXPECT_TRUE(ui.Texts().empty());
}

// Parts whose names clash get numbered deck names, each told apart from the
// names before it without regard to case, and the same in the next deck.
TEST_F(CircuitDeck, ClashingNamesGetNumberedDeckNames) {
    ScriptedUi ui;
    m_circuit.Place("GND", kClassGround, {"0"});
    // The second R1 becomes R11. For r1 the number 1 would give r11, which equals R11 when case is
    // ignored, so it moves on to r12.
    for (const char* name : {"R1", "R1", "r1"}) Resistor(name, "a", "0", "1k");
    Select(kAnalysisDcOp, {});
    // The second pass shows that the numbers belong to the deck and do not stick to the parts;
    // otherwise the names would grow from run to run.
    for (int deck = 0; deck < 2; ++deck) {
        const std::string text = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
        for (const char* line :
             {"\r\nR1 a  0  1k \r\n", "\r\nR11 a  0  1k \r\n", "\r\nr12 a  0  1k \r\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
}

// Whole road of the mixed-mode (XRezer) digital parts: each placed from the
// starter parts database the build makes, as the mixed-mode menu places it,
// wired into a mixed circuit with resistors on the outputs; the circuit's
// engine deck runs in the engine program, and every output's voltage
// follows its logic at every sampled time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Xrezer_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DeckSetup_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/SubcktTextDlg.h"
#include "behaviors/XRezerBehavior.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "modeldialogs/InputVector.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "starter_drawing_support.h"

namespace {

bool HaveNgspiceForParts() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// The voltage at the first point at or after the time.
double VoltageAt(const StreamAnalysis& tran, const std::string& node, double time) {
    for (const StreamPoint& point : tran.points) {
        if (point.index >= time) return point.Has(node) ? point.Real(node) : NAN;
    }
    return NAN;
}

class XRezerPartsRoad : public StarterDrawingTest {
protected:
    void SetUp() override {
        StarterDrawingTest::SetUp();
        m_keptDataFolder = SimulationDataDirectory;
        SimulationDataDirectory = (dir / "data").string();
        std::filesystem::create_directories(SimulationDataDirectory);
        doc.SetTitle("xrezer parts");
        doc.SetCircuitMode(1);
        ground = PlaceInRow(doc, "GROUND", "G0");
    }
    void TearDown() override {
        SimulationDataDirectory = m_keptDataFolder;
        StarterDrawingTest::TearDown();
    }

    // A 10 kohm resistor from the pin to ground, whose top node the
    // engine's voltages are read at, under the name given.
    void Watch(CPart* part, const std::string& pin, const std::string& name) {
        CPart* r = PlaceInRow(doc, "10K", "R" + std::to_string(m_watched.size() + 1));
        if (r == nullptr) return;
        Join(doc, part, pin, r, "R+");
        Join(doc, r, "R-", ground, "Gnd");
        m_watched[name] = r;
    }

    // Runs a transient of the circuit in the engine program; the voltages
    // of the watched nodes by their names.
    struct Run {
        XrezerRun engine;
        std::map<std::string, std::string> nodes;
        const StreamAnalysis* tran = nullptr;
        std::string deck;
    };
    void RunTransient(Run& run, const char* stop) {
        doc.wiringOutOfDate = true;
        ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        SelectAnalysis(*doc.GetSimIF(), kAnalysisTran, {{"tstep", "10n"}, {"tstop", stop}});
        run.deck = doc.BuildEngineDeck(-1, 0);
        ASSERT_FALSE(run.deck.empty()) << doc.GetDeckProblem();
        const EngineTranscript& t = run.engine.RunDeck(run.deck);
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.deck << run.engine.Stderr();
        run.tran = t.Find("TRAN");
        ASSERT_NE(run.tran, nullptr) << run.deck << run.engine.Stderr();
        for (const auto& [name, r] : m_watched) {
            const CWire* wire = r->GetIntPin(0)->GetWire();
            ASSERT_NE(wire, nullptr) << name;
            run.nodes[name] = ToLower(wire->name);
        }
    }

    // Each watched output, high (5 V) or low, at each time in order.
    void ExpectLevels(const Run& run, const std::vector<double>& times,
                      const std::map<std::string, std::vector<int>>& levels) {
        for (const auto& [name, expected] : levels) {
            SCOPED_TRACE(name);
            ASSERT_EQ(expected.size(), times.size());
            for (size_t k = 0; k < times.size(); ++k) {
                const double v = VoltageAt(*run.tran, run.nodes.at(name), times[k]);
                EXPECT_NEAR(v, expected[k] ? 5.0 : 0.0, 1e-3) << "at " << times[k] << " s\n"
                                                              << run.deck;
            }
        }
    }

    CCktDoc doc;
    CPart* ground = nullptr;

private:
    std::map<std::string, CPart*> m_watched;
    std::string m_keptDataFolder;
};

// The digital source toggles every microsecond from low; a D flip-flop fed
// back from its inverted output and a JK flip-flop with J and K high both
// divide it by two; the gates combine the source and the flip-flop.
TEST_F(XRezerPartsRoad, GatesFlipFlopsAndTheSourceRunInTheEngine) {
    if (!HaveNgspiceForParts()) GTEST_SKIP() << "ngspice is not installed";
    CPart* source = PlaceInRow(doc, "Digital Source (XRezer)", "DS1");
    CPart* high = PlaceInRow(doc, "VCC (XRezer)", "HI");
    CPart* inv = PlaceInRow(doc, "Inverter (XRezer)", "U1");
    CPart* dff = PlaceInRow(doc, "D Flip Flop (XRezer)", "U2");
    CPart* andGate = PlaceInRow(doc, "And 2-input (XRezer)", "U3");
    CPart* norGate = PlaceInRow(doc, "Nor 2-Input (XRezer)", "U4");
    CPart* nandGate = PlaceInRow(doc, "Nand 2-Input (XRezer)", "U5");
    CPart* buffer = PlaceInRow(doc, "Buffer (XRezer)", "U6");
    CPart* jk = PlaceInRow(doc, "JK Flip Flop (XRezer)", "U7");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    // The source is the code-model digital source its dialog edits.
    auto* behavior = dynamic_cast<CXRezerBehavior*>(source->GetBehavior());
    ASSERT_NE(behavior, nullptr);
    EXPECT_TRUE(behavior->IsDigitalSource());

    Join(doc, source, "Out", inv, "In");
    Join(doc, source, "Out", dff, "Ck");
    Join(doc, dff, "Qn", dff, "D");
    Join(doc, source, "Out", andGate, "A");
    Join(doc, dff, "Q", andGate, "B");
    Join(doc, source, "Out", norGate, "A");
    Join(doc, dff, "Q", norGate, "B");
    Join(doc, dff, "Q", nandGate, "A");
    Join(doc, high, "port", nandGate, "B");
    Join(doc, dff, "Q", buffer, "In");
    Join(doc, high, "port", jk, "J");
    Join(doc, high, "port", jk, "K");
    Join(doc, source, "Out", jk, "Ck");
    Watch(source, "Out", "source");
    Watch(inv, "Y", "inverter");
    Watch(dff, "Q", "dff");
    Watch(andGate, "Y", "and");
    Watch(norGate, "Y", "nor");
    Watch(nandGate, "Y", "nand");
    Watch(buffer, "Y", "buffer");
    Watch(jk, "Q", "jk");
    Watch(jk, "Qn", "jkn");

    Run run;
    RunTransient(run, "6u");
    if (HasFatalFailure()) return;
    ExpectLevels(run, {0.5e-6, 1.5e-6, 2.5e-6, 3.5e-6, 4.5e-6, 5.5e-6},
                 {{"source", {0, 1, 0, 1, 0, 1}},
                  {"inverter", {1, 0, 1, 0, 1, 0}},
                  {"dff", {0, 1, 1, 0, 0, 1}},
                  {"and", {0, 1, 0, 0, 0, 1}},
                  {"nor", {1, 0, 0, 0, 1, 0}},
                  {"nand", {1, 0, 0, 1, 1, 0}},
                  {"buffer", {0, 1, 1, 0, 0, 1}},
                  {"jk", {0, 1, 1, 0, 0, 1}},
                  {"jkn", {1, 0, 0, 1, 1, 0}}});
    // The source's vector reaches the engine from the file the deck names.
    EXPECT_NE(run.deck.find("d_source"), std::string::npos) << run.deck;
}

// The database keeps no time-value table: the placed source's dialog opens
// on the table of the vector its model holds, the stocked one, and OK
// unchanged leaves the deck and the vector file the deck names as they
// were.
TEST_F(XRezerPartsRoad, TheSourceDialogShowsTheStockedVectorAndOkKeepsIt) {
    CPart* source = PlaceInRow(doc, "Digital Source (XRezer)", "S");
    ASSERT_NE(source, nullptr);
    // Named as a placement names it: the stocked prefix and a number.
    source->AssignInstanceName(source->m_namePrefix + "1", false);
    EXPECT_EQ(source->GetInstanceName(), "ADS1");
    Watch(source, "Out", "source");
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    // The nets are numbered again whenever they are rebuilt: after the
    // first deck they are rebuilt only when the circuit asks for it.
    doc.wiringOutOfDate = true;
    const auto deckAndVector = [&](std::string& deck, std::string& vector) {
        if (doc.wiringOutOfDate)
            ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        SelectAnalysis(*doc.GetSimIF(), kAnalysisTran, {{"tstep", "10n"}, {"tstop", "6u"}});
        deck = doc.BuildEngineDeck(-1, 0);
        ASSERT_FALSE(deck.empty()) << doc.GetDeckProblem();
        const std::string key = "input_file = \"";
        const size_t open = deck.find(key);
        ASSERT_NE(open, std::string::npos) << deck;
        const size_t from = open + key.size();
        std::ifstream in(deck.substr(from, deck.find('"', from) - from), std::ios::binary);
        ASSERT_TRUE(in.good()) << deck;
        vector.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string deckBefore, vectorBefore;
    deckAndVector(deckBefore, vectorBefore);
    if (HasFatalFailure()) return;
    EXPECT_EQ(vectorBefore,
              "* time value\r\n0 0s \r\n1u 1s \r\n2u 0s \r\n3u 1s \r\n4u 0s \r\n5u 1s \r\n"
              "6u 0s \r\n7u 1s \r\n8u 0s \r\n");

    std::vector<std::string> shown;
    {
        ScopedDialogHandler<CInputVectorDlg> answer([&](CInputVectorDlg& d) {
            shown = {d.timeValueText, std::to_string(d.bitCount), std::to_string(d.hexadecimal),
                     d.partTitle};
            return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
        });
        // What a double-click on the part runs.
        source->EditModel(nullptr, 1);
    }
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(shown, (std::vector<std::string>{"* time value\r\n0 0s\r\n1u 1s\r\n2u 0s\r\n"
                                               "3u 1s\r\n4u 0s\r\n5u 1s\r\n6u 0s\r\n"
                                               "7u 1s\r\n8u 0s\r\n",
                                               "1", "0", "ADS1"}));
    EXPECT_EQ(source->GetInstanceName(), "ADS1");

    std::string deckAfter, vectorAfter;
    deckAndVector(deckAfter, vectorAfter);
    if (HasFatalFailure()) return;
    EXPECT_EQ(deckAfter, deckBefore);
    EXPECT_EQ(vectorAfter, vectorBefore);
}

// Each mixed-mode part named as a placement names it, its stocked prefix
// and a number, keeps its name through its dialog: the name already has
// the letter the engine's element line takes, so nothing is renamed and
// no message is shown.
TEST_F(XRezerPartsRoad, EachPartsDialogKeepsThePlacedName) {
    const char* devices[] = {"And 2-input (XRezer)",  "Nand 2-Input (XRezer)",
                             "Nor 2-Input (XRezer)",  "Inverter (XRezer)",
                             "Buffer (XRezer)",       "D Flip Flop (XRezer)",
                             "JK Flip Flop (XRezer)", "Digital Source (XRezer)"};
    ScopedDialogHandler<CSubcktTextDlg> text([](CSubcktTextDlg&) { return DialogResult::Ok; });
    ScopedDialogHandler<CInputVectorDlg> vector(
        [](CInputVectorDlg& d) { return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel; });
    int placed = 0;
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        CPart* part = PlaceInRow(doc, device, "P");
        ASSERT_NE(part, nullptr);
        const std::string name = part->m_namePrefix + std::to_string(++placed);
        part->AssignInstanceName(name, false);
        ui.Clear();
        part->EditModel(nullptr, 1);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(part->GetInstanceName(), name);
    }
}

// The adder, comparator and ALU of the mixed-mode menu take their
// code-model partners in a mixed circuit: 3 + 5 = 8 without a carry; 5
// compares greater than 3 when the cascade says equal; the ALU adds 3 and
// 5 with its active-low carry in high (no carry).
TEST_F(XRezerPartsRoad, The74SeriesPartsRunOnTheirCodeModelPartners) {
    if (!HaveNgspiceForParts()) GTEST_SKIP() << "ngspice is not installed";
    CPart* high = PlaceInRow(doc, "VCC (XRezer)", "HI");
    CPart* low = PlaceInRow(doc, "Ground (XRezer)", "LO");
    CPart* adder = PlaceInRow(doc, "7483N", "U1");
    CPart* comparator = PlaceInRow(doc, "7485N", "U2");
    CPart* alu = PlaceInRow(doc, "74LS181N", "U3");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    for (CPart* part : {adder, comparator, alu}) {
        EXPECT_TRUE(part->UsesXRezer()) << part->GetInstanceName();
        EXPECT_TRUE(part->GetBehavior()->IsAnalogModel()) << part->GetInstanceName();
    }
    const auto tie = [&](CPart* part, const std::map<std::string, int>& inputs) {
        for (const auto& [pin, level] : inputs) {
            if (level)
                Join(doc, high, "port", part, pin);
            else
                Join(doc, low, "Gnd", part, pin);
        }
    };
    tie(adder, {{"A1", 1},
                {"A2", 1},
                {"A3", 0},
                {"A4", 0},
                {"B1", 1},
                {"B2", 0},
                {"B3", 1},
                {"B4", 0},
                {"C0", 0}});
    tie(comparator, {{"P0", 1},
                     {"P1", 0},
                     {"P2", 1},
                     {"P3", 0},
                     {"Q0", 1},
                     {"Q1", 1},
                     {"Q2", 0},
                     {"Q3", 0},
                     {"<", 0},
                     {"=", 1},
                     {">", 0}});
    tie(alu, {{"S0", 1},
              {"S1", 0},
              {"S2", 0},
              {"S3", 1},
              {"M", 0},
              {"CI", 1},
              {"A0", 1},
              {"A1", 1},
              {"A2", 0},
              {"A3", 0},
              {"B0", 1},
              {"B1", 0},
              {"B2", 1},
              {"B3", 0}});
    for (const char* pin : {"sum1", "sum2", "sum3", "sum4", "C4"})
        Watch(adder, pin, std::string("adder ") + pin);
    for (const char* pin : {"P<Q", "P=Q", "P>Q"})
        Watch(comparator, pin, std::string("comparator ") + pin);
    for (const char* pin : {"F0", "F1", "F2", "F3", "C0"})
        Watch(alu, pin, std::string("alu ") + pin);

    Run run;
    RunTransient(run, "1u");
    if (HasFatalFailure()) return;
    ExpectLevels(run, {0.5e-6},
                 {{"adder sum1", {0}},
                  {"adder sum2", {0}},
                  {"adder sum3", {0}},
                  {"adder sum4", {1}},
                  {"adder C4", {0}},
                  {"comparator P<Q", {0}},
                  {"comparator P=Q", {0}},
                  {"comparator P>Q", {1}},
                  {"alu F0", {0}},
                  {"alu F1", {0}},
                  {"alu F2", {0}},
                  {"alu F3", {1}},
                  {"alu C0", {1}}});
}

}  // namespace

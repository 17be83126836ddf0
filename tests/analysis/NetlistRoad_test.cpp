// The whole road of a netlist: its text built into a deck, each run of the
// series handed to the engine program, and every vector of each result
// compared with ngspice's batch program on the deck that run used.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NgspiceRaw_support.h"
#include "Patience.h"
#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Operating point, DC sweep, AC sweep and transient of a circuit with a
// subcircuit and two models of its own; numbered nodes, as a drawn circuit
// names its nets.
constexpr const char* kHandDeck =
    "Hand-written deck\n"
    "V1 1 0 DC 1 AC 1 SIN(0 1 1k)\n"
    "R1 1 6 1k\n"
    "X1 6 2 lp\n"
    "D1 2 3 dx\n"
    "R2 3 0 2k\n"
    "Q1 4 3 0 qx\n"
    "R3 5 4 1k\n"
    "V2 5 0 5\n"
    ".subckt lp a b\n"
    "R1 a b 100\n"
    "C1 b 0 100n\n"
    ".ends\n"
    ".model dx D(IS=1e-14)\n"
    ".model qx NPN(BF=100)\n"
    ".op\n"
    ".dc V1 0 2 0.1\n"
    ".ac dec 10 1 1meg\n"
    ".tran 10u 2m\n"
    ".end\n";

// Puts a carriage return before each newline, since the window's text has CRLF line ends: "a\nb"
// becomes "a\r\nb". Pass it text with bare newlines, because a line that already ends in CRLF
// would get a second carriage return.
std::string RoadCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The deck inside the engine's frame.
std::string RoadUnframed(std::string deck) {
    // Each marker is cut only where it stands at its own end of the deck, so a deck without the
    // frame comes back as it was. ngspice gets just the lines between the two.
    const std::string head = ">NETLIST\n";
    const std::string tail = ">ENDNET\n";
    if (deck.rfind(head, 0) == 0) deck.erase(0, head.size());
    // The size test comes first because the subtraction is unsigned: for a deck shorter than the
    // tail it would wrap and compare would throw.
    if (deck.size() >= tail.size() &&
        deck.compare(deck.size() - tail.size(), tail.size(), tail) == 0)
        deck.resize(deck.size() - tail.size());
    return deck;
}

// Time stands still in these tests unless PumpUntil moves it: posted calls, the pipe watch and the
// timers are manual replacements installed for the life of the fixture.
class NetlistRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell returns a nonzero status when the program can't be started. The skip leaves
        // SetUp at once with folder still empty, and TearDown runs all the same.
        if (std::system("ngspice --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ngspice is not installed";
        // The run state is global, so the counters or session of an earlier test would otherwise
        // count as this one's.
        EngineRun = EngineRunState{};
        std::string pattern =
            (std::filesystem::temp_directory_path() / "z9netlist.XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
        // buffer. folder is set only after it succeeds.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
        environment.SetEnginePath(Z9_XREZER_PATH, false);
        environment.SetDataFolder(folder);
    }
    void TearDown() override {
        // The second pass gives calls posted by the first their turn before the folder and the run
        // state go.
        calls.RunPending();
        calls.RunPending();
        std::error_code ec;
        // An empty folder means SetUp stopped early and nothing was made. With the error code, a
        // failed removal is passed over instead of throwing.
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        EngineRun = EngineRunState{};
        // A test that stops between setting pendingCircuit and building its document would leave a
        // pointer to a destroyed circuit for the next document to pick up.
        NetlistApp = NetlistHandOff{};
    }
    // Posted calls go first; the pipe watch and the timers move on by 20 only in a round where no
    // call was waiting. Work already queued is thus finished before a timer can run out.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return WaitUntil(
            done,
            [this] {
                if (calls.RunPending() == 0) {
                    watch.Step(20);
                    timers.Advance(20);
                }
            },
            limitMs);
    }
    // The Run command and the whole series it starts.
    void Run(CNetlistDoc& doc) {
        // An empty session alone doesn't end the wait, as there may be none between two runs of a
        // series. The index must also reach the total and the queue must be empty. A failed ASSERT
        // here leaves only this helper, and the calling test goes on.
        doc.RunSimulations();
        ASSERT_TRUE(PumpUntil([&] {
            return EngineRun.currentSession == nullptr &&
                   EngineRun.runIndex >= EngineRun.runTotal && calls.Pending() == 0;
        }));
    }
    // Every peer vector against our result of the kind of that run.
    void CompareWithPeer(CNetlistDoc& doc, int32_t kind, int16_t run, size_t atLeast) {
        // The deck is built again for the given run number, so ngspice gets the one analysis of
        // that run and must answer with exactly one plot.
        const std::string deck = RoadUnframed(doc.BuildEngineDeck(run));
        // Any failure below prints the deck, which is enough to repeat the comparison by hand.
        SCOPED_TRACE(deck);
        const std::vector<PeerPlot> plots = RunPeer(folder, deck);
        ASSERT_EQ(plots.size(), 1u);
        const PeerPlot& plot = plots[0];
        // The results of a whole series sit in the last entry of the run list, told apart by their
        // kind; the run number only picks the deck.
        CSimulationResult* result = doc.GetRunList().back()->FindResult(kind);
        ASSERT_NE(result, nullptr) << kind;
        const size_t points = plot.values[0].size();
        // An operating point has no sweep, so its variables count from 0. For the other kinds
        // variable 0 is the scale: it is held against our index vector by its number of points and
        // left out of the loop.
        const bool hasScale = kind != kAnalysisDcOp;
        if (hasScale) {
            TSignal* index = result->GetIndexVector();
            ASSERT_NE(index, nullptr);
            ASSERT_EQ(static_cast<size_t>(index->GetCount()), points);
        }
        size_t compared = 0;
        for (size_t v = hasScale ? 1 : 0; v < plot.variables.size(); ++v) {
            const std::string& name = plot.variables[v];
            TSignal* ours = result->FindSignal(name);
            ASSERT_NE(ours, nullptr) << name;
            ASSERT_EQ(static_cast<size_t>(ours->GetCount()), points) << name;
            for (size_t p = 0; p < points; ++p) {
                const std::complex<double> peer = plot.values[v][p];
                // The tolerance follows the size of the peer value: 5 allows 6e-7, and an exact
                // zero leaves just 1e-30. For complex values the magnitude counts, so a tiny real
                // part beside a large imaginary one isn't held to its own size.
                const double tolerance = 1.2e-7 * std::abs(peer) + 1e-30;
                EXPECT_NEAR(ours->GetReal(static_cast<int32_t>(p)), peer.real(), tolerance)
                    << name << " @" << p;
                // A real signal is compared by its real part alone.
                if (ours->IsComplex())
                    EXPECT_NEAR(ours->GetImag(static_cast<int32_t>(p)), peer.imag(), tolerance)
                        << name << " @" << p;
            }
            ++compared;
        }
        // Without a lower bound a plot holding nothing but its scale would pass.
        EXPECT_GE(compared, atLeast);
    }

    std::string folder;
    ScriptedUi ui;
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    // Must stand before environmentInstalled, which is built from a reference to it and is
    // destroyed first.
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
};

// The four analysis lines of the deck become four runs in the order they are written, so
// kinds[run] must keep that order.
TEST_F(NetlistRoadTest, AHandWrittenDeckGivesTheBatchProgramsVectors) {
    CNetlistDoc doc;
    doc.m_text = RoadCrLf(kHandDeck);
    Run(doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // The window's text became the built deck.
    EXPECT_NE(doc.m_text.find(".TRAN"), std::string::npos);
    ASSERT_EQ(EngineRun.runTotal, 4);
    const int32_t kinds[] = {kAnalysisDcOp, kAnalysisDcSweep, kAnalysisAc, kAnalysisTran};
    // Six nodes and two source currents make eight vectors besides the scale, which leaves the
    // bound of 7 one to spare.
    for (int16_t run = 0; run < 4; ++run) CompareWithPeer(doc, kinds[run], run, 7);
}

// The edit is made in the text alone and the circuit keeps its 2k, so the result tells which of
// the two was run.
TEST_F(NetlistRoadTest, ACircuitsNetlistEditedAndRun) {
    DeviceCircuit circuit;
    circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"1", "0"});
    for (const auto& [name, a, b, value] :
         {std::tuple{"R1", "1", "2", "1k"}, {"R2", "2", "0", "2k"}}) {
        CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
    }
    ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
    CSimIF* circuitIF = circuit.doc.GetSimIF();
    CSimulation* dc = circuitIF->GetAnalysis(kAnalysisDcSweep);
    // 0 to 5 in steps of 0.5 gives 11 points, the last at 5 V, which the final check relies on.
    for (const auto& [name, text] :
         {std::pair{"name1", "V1"}, {"start1", "0"}, {"stop1", "5"}, {"step1", "0.5"}})
        ASSERT_TRUE(dc->SetParamByName(name, text)) << name;
    circuitIF->SetDcSweepSelected(true);

    // Must be set before the document is built: its constructor takes the circuit from here and
    // clears the pointer, so a later document doesn't get it too.
    NetlistApp.pendingCircuit = &circuit.doc;
    CNetlistDoc doc;
    EXPECT_EQ(NetlistApp.pendingCircuit, nullptr);
    EXPECT_EQ(doc.m_sourceCircuit, &circuit.doc);
    EXPECT_EQ(doc.m_text, circuit.doc.GenerateDeck(true, -1, 0, false));
    // The user makes R2 3k in the text.
    const size_t r2 = doc.m_text.find("\nR2 ");
    ASSERT_NE(r2, std::string::npos) << doc.m_text;
    const size_t end = doc.m_text.find("\r\n", r2 + 1);
    // With r2 at 40 and the line's CRLF at 58, this takes 17 characters from 41, leaving the line
    // end out so that the replacement keeps it.
    std::string line = doc.m_text.substr(r2 + 1, end - r2 - 1);
    const size_t value = line.find("2k");
    ASSERT_NE(value, std::string::npos) << line;
    line.replace(value, 2, "3k");
    doc.m_text.replace(r2 + 1, end - r2 - 1, line);

    Run(doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(doc.GetSimIF()->IsDcSweepSelected()) << "the set-up came with the circuit";
    CompareWithPeer(doc, kAnalysisDcSweep, 0, 2);
    // 3k against 1k: three quarters of the source at the output.
    TSignal* out = doc.GetRunList().back()->FindResult(kAnalysisDcSweep)->FindSignal("v(2)");
    ASSERT_NE(out, nullptr);
    // The last point has 5 V at the source: 5 * 3 / 4 = 3.75. The circuit's own 2k would give
    // 3.33, so this passes only if the edited text was run.
    EXPECT_NEAR(out->GetReal(out->GetCount() - 1), 3.75, 1e-4);
}

// A deck of named nodes with ".plot" and ".print" lines, an ammeter and a
// voltmeter: the transient result shows what the lines and meters ask for,
// hides the other delivered vectors, computes the voltmeter from its nodes,
// and every vector equals the batch program's.
TEST_F(NetlistRoadTest, PlotLinesAndMetersChooseTheShownSignals) {
    CNetlistDoc doc;
    doc.m_text = RoadCrLf(
        "Plots and meters\n"
        "V1 in 0 DC 0 SIN(0 1 1k)\n"
        "R1 in mid 1k\n"
        "Vam mid out 0\n"
        "R2 out 0 2k\n"
        "Ivm mid 0 0\n"
        ".plot dc v(mid)\n"
        ".print tran v(in) i(v1)\n"
        ".tran 10u 2m\n"
        ".end\n");
    Run(doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    CompareWithPeer(doc, kAnalysisTran, 0, 3);
    CSimulationResult* result = doc.GetRunList().back()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    std::vector<std::string> shown;
    for (TSignal* s : result->GetSignals()) {
        // The signal list can hold empty slots.
        if (s == nullptr) continue;
        EXPECT_GT(s->GetCount(), 0) << s->GetName() << ": nothing without data stays";
        if (s->IsShown() && !s->IsIndex()) shown.push_back(s->GetName());
    }
    // Sorted, so the order in which the signals were added doesn't matter.
    std::sort(shown.begin(), shown.end());
    // The .print line asks for v(in) and i(v1), the ammeter Vam adds i(vam) and the voltmeter Ivm
    // adds v(ivm). The .plot line is for a DC sweep and this deck has only a transient, so v(mid)
    // stays hidden although it was delivered.
    EXPECT_EQ(shown, (std::vector<std::string>{"i(v1)", "i(vam)", "v(in)", "v(ivm)"}));
    TSignal* meter = result->FindSignal("v(ivm)");
    // Named nodes are voltages, whatever letter begins them.
    EXPECT_EQ(result->FindSignal("i(in)"), nullptr);
    TSignal* node = result->FindSignal("v(mid)");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(meter->GetCount(), node->GetCount());
    // The voltmeter's other end is ground, so its value is v(mid) itself and must match almost to
    // the last bit. Every 17th point is enough to cover the whole run.
    for (int32_t i = 0; i < node->GetCount(); i += 17)
        EXPECT_DOUBLE_EQ(meter->GetReal(i), node->GetReal(i)) << i;
}

}  // namespace

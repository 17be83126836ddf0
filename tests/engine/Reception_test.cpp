// What the session makes of an engine's analysis: transcripts of engine
// texts fed through the dispatcher of a session of a circuit, and the
// result, log and displays they leave.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Patience.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortChange.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/EventData.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "engine/ValueRecord.h"
#include "graphdoc/ShowData.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// Time as the session sees it. A plain function without arguments stands behind the clock hook, so
// the value it returns lives in a global that a test moves by hand and SetUp puts back to 100.0.
double g_now = 100.0;
double ManualClock() { return g_now; }
// Counts the calls of the toolbar hook. A test that cares about refreshes during the points sets
// it to 0 after the analysis has begun, so that earlier changes do not count.
int g_toolbarChanges = 0;
void CountToolbar() { ++g_toolbarChanges; }

// Builds one value record through AppendValueRecord, so the tests hold no knowledge of the
// record's layout and follow it if it changes.
std::string Rec(const std::string& name, double value) {
    std::string out;
    AppendValueRecord(out, name, value);
    return out;
}

// The same for a complex value. The choice of overload decides what the session receives: a real
// record or one with an imaginary part, even when that part is 0.0.
std::string Rec(const std::string& name, double re, double im) {
    std::string out;
    AppendValueRecord(out, name, re, im);
    return out;
}

// ">DATAB x" with the records, then ">ENDDATA".
std::string Point(const std::string& index, const std::string& records) {
    // The index follows the tag with nothing between them, so a caller brings its own blank: " 0"
    // gives ">DATAB 0", and an empty string gives the bare tag that the operating point case uses.
    return ">DATAB" + index + "\n" + records + ">ENDDATA\n";
}

// Holds one circuit and one session on it, with posted calls, timers and message boxes under the
// test's control. A test sets analysis parameters first, then calls Start, then Feed as often as
// it likes, and reads the results from the session's run. Some tests call SetUp and TearDown
// themselves to get a new circuit and session for each case.
class ReceptionTest : public ::testing::Test {
protected:
    // The global run state is replaced as a whole before the two hooks are set; in the other order
    // the assignment would wipe them out again.
    void SetUp() override {
        EngineRun = EngineRunState{};
        EngineRun.liveClock = &ManualClock;
        EngineRun.toolbarChanged = &CountToolbar;
        g_now = 100.0;
        g_toolbarChanges = 0;
        circuit = std::make_unique<CCktDoc>();
        // The interface belongs to the circuit just made. Whoever replaces the circuit has to
        // fetch this pointer anew.
        simIF = circuit->GetSimIF();
    }
    // The session goes first, then the calls still pending are run while the circuit is there, and
    // only then is the global state reset. With no session left it does no harm to run it again,
    // so gtest's own call after a test that cleaned up by hand is fine.
    void TearDown() override {
        session.reset();
        calls.RunPending();
        EngineRun = EngineRunState{};
    }

    // The session's constructor takes no arguments: circuit and deck are handed over through
    // EngineRun and have to be in place before it runs. The deck is an empty netlist, since the
    // tests supply the engine's answers themselves. The returned reference is good until the
    // session is reset.
    CIPCSrvDoc& Start() {
        EngineRun.pendingCircuit = circuit.get();
        EngineRun.deckInCircuit = true;
        EngineRun.pendingDeck = ">NETLIST\n>ENDNET\n";
        session = std::make_unique<CIPCSrvDoc>();
        return *session;
    }
    // Gives the text to the dispatcher and then runs posted calls until a pass finds none, because
    // a call may post another. When it returns, the work the session put off is done and a test
    // can look at the outcome.
    void Feed(const std::string& text) {
        session->IPCSendLine(text);
        while (calls.RunPending() != 0) {
        }
    }
    // Null both when the session has no run and when the run holds no result of that kind. The run
    // keeps ownership.
    CSimulationResult* Result(int32_t kind) const {
        return session->m_run != nullptr ? session->m_run->FindResult(kind) : nullptr;
    }
    // The real parts only. A missing signal gives an empty list, the same as a signal without
    // values, so a test that needs to tell them apart has to check the pointer itself.
    static std::vector<double> Values(TSignal* s) {
        std::vector<double> out;
        if (s == nullptr) return out;
        for (int32_t i = 0; i < s->GetCount(); ++i) out.push_back(s->GetReal(i));
        return out;
    }
    // Sweeps V1. A failed ASSERT leaves only this helper, not the calling test, which then goes on
    // with the parameters set so far.
    void SetDcSweep(const char* start, const char* stop, const char* step) {
        CSimulation* dc = simIF->GetAnalysis(kAnalysisDcSweep);
        ASSERT_TRUE(dc->SetParamByName("name1", "V1"));
        ASSERT_TRUE(dc->SetParamByName("start1", start));
        ASSERT_TRUE(dc->SetParamByName("stop1", stop));
        ASSERT_TRUE(dc->SetParamByName("step1", step));
    }

    // Members are destroyed in reverse order, so the queue of posted calls, declared first,
    // outlives the session, the circuit and the timers that may still refer to it.
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    ScriptedUi ui;
    std::unique_ptr<CCktDoc> circuit;
    CSimIF* simIF = nullptr;
    std::unique_ptr<CIPCSrvDoc> session;
};

// --- data points -----------------------------------------------------------------------------

TEST_F(ReceptionTest, DcSweepGapGetsTheNoValueMark) {
    // The points 0, 0.1, 0.2, 0.4 and 0.5 arrive and 0.3 is missing. A point's place follows from
    // its index value, not from its turn: 0.4 is the fourth to arrive but goes to place 4, and
    // place 3 is filled with -99999.
    SetDcSweep("0", "1", "0.1");
    Start();
    std::string text = ">BEGINANAL_DCTRCURVE\n";
    for (int i : {0, 1, 2, 4, 5}) text += Point(" " + std::to_string(i / 10.0), Rec("2", i * 1.5));
    Feed(text);
    CSimulationResult* r = Result(kAnalysisDcSweep);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Values(r->FindSignal("v(2)")),
              (std::vector<double>{0.0, 1.5, 3.0, -99999.0, 6.0, 7.5}));
    TSignal* index = r->FindSignal("v1");
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->IsIndex());
    // Place 4 holds 0.4, so the index column has the same gap as the values. The comparison allows
    // a small error because multiples of 0.1 are not exact in binary.
    EXPECT_NEAR(index->GetReal(4), 0.4, 1e-12);
}

// Each point carries its turn as its value, so the expected list shows which points were kept. In
// the first case 0 and 0.5 take places 0 and 1 of a sweep with three places, while 7 would be
// place 14.
TEST_F(ReceptionTest, DcSweepPointsOutsideTheSweepOrWithoutAStep) {
    struct Case {
        const char* step;
        std::vector<const char*> indexes;
        std::vector<double> expected;
        bool logged;
    };
    const Case cases[] = {
        // A value beyond the sweep is logged and left out.
        {"0.5", {" 0", " 0.5", " 7"}, {0.0, 1.0}, true},
        // A zero step places points in turn.
        {"0", {" 0", " 0.5", " 1"}, {0.0, 1.0, 2.0}, false},
        // So does a value that is no number of the sweep.
        {"0.5", {" 0", " nan", " 1"}, {0.0, 1.0, 2.0}, false},
    };
    for (const Case& c : cases) {
        // A new circuit for each case, so that neither the sweep's parameters nor the log of the
        // case before can reach this one.
        SetUp();
        SetDcSweep("0", "1", c.step);
        Start();
        std::string text = ">BEGINANAL_DCTRCURVE\n";
        for (size_t i = 0; i < c.indexes.size(); ++i)
            text += Point(c.indexes[i], Rec("2", static_cast<double>(i)));
        Feed(text);
        CSimulationResult* r = Result(kAnalysisDcSweep);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Values(r->FindSignal("v(2)")), c.expected) << c.step;
        const std::string log = session->m_run->GetLog().ToString();
        EXPECT_EQ(log.find("outside the sweep") != std::string::npos, c.logged) << log;
        TearDown();
    }
}

// The index runs 0, 1, 2 and then 0 again. The fall from 2 to 0 is the only sign in this text that
// a second run has begun. Its values are offset by 10, so a value filed under the wrong run would
// show.
TEST_F(ReceptionTest, SteppedTransientStartsRunOneWhenTheIndexFallsBack) {
    Start();
    std::string text = ">BEGINANAL_PARAM_TRAN\n";
    for (double t : {0.0, 1.0, 2.0}) text += Point(" " + std::to_string(t), Rec("2", t));
    for (double t : {0.0, 1.0, 2.0}) text += Point(" " + std::to_string(t), Rec("2", 10 + t));
    Feed(text);
    CSimulationResult* r = Result(kAnalysisParamTran);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(EngineRun.reception.steppedRun, 1);
    EXPECT_EQ(r->m_runCount, 1);
    EXPECT_EQ(Values(r->FindSignal("v(2)")), (std::vector<double>{0, 1, 2}));
    // Values of the second run go to a signal of their own, whose name carries the run number in
    // brackets.
    EXPECT_EQ(Values(r->FindSignal("v(2)[1]")), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(Values(r->GetIndexVector()), (std::vector<double>{0, 1, 2}))
        << "run 1 shares the first run's times";
}

// Checks how the index text turns into a point number. In the first case 1.5 comes after 2: it
// takes point 3, whose index place reads 0, and the 3 that follows lands at point 4. The stored
// times are therefore 0, 1, 2, 0, 3.
TEST_F(ReceptionTest, SingleRunIndexValues) {
    struct Case {
        const char* engineName;
        int32_t kind;
        std::vector<const char*> indexes;
        std::vector<double> stored;  // the index vector, absent for none
        int32_t lastPoint;
    };
    const Case cases[] = {
        // A repeated time inside the range advances without storing.
        {"TRAN", kAnalysisTran, {" 0", " 1", " 2", " 1.5", " 3"}, {0, 1, 2, 0, 3}, 4},
        // An operating point has no index vector and stays at point 0.
        {"DCOP", kAnalysisDcOp, {""}, {}, 0},
        // No number reads as 0.
        {"TRAN", kAnalysisTran, {" x"}, {0}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Start();
        std::string text = ">BEGINANAL_" + std::string(c.engineName) + "\n";
        for (const char* index : c.indexes) text += Point(index, Rec("2", 1.0));
        Feed(text);
        CSimulationResult* r = Result(c.kind);
        ASSERT_NE(r, nullptr) << c.engineName;
        // An operating point's missing index vector comes back from Values as an empty list, which
        // is what its case expects.
        EXPECT_EQ(Values(r->GetIndexVector()), c.stored) << c.engineName;
        EXPECT_EQ(EngineRun.reception.pointIndex, c.lastPoint) << c.engineName;
        // The value is kept for each point even where the index was not: in the first case five
        // values stand beside a last point of 4.
        EXPECT_EQ(r->FindSignal("v(2)")->GetCount(), c.lastPoint + 1) << c.engineName;
        TearDown();
    }
}

// The run box and the session window show the point's index scaled, not
// with every digit the engine writes.
TEST_F(ReceptionTest, TheProgressTextShowsTheIndexScaled) {
    // The scale is chosen on the rounded number: 999999.99999999 becomes 1.00Meg and not a
    // thousand of the next smaller unit. Zero has a form of its own with one decimal.
    const std::pair<const char*, const char*> cases[] = {
        {" 10000000.000000032", "10.00Meg"},
        {" 999999.99999999", "1.00Meg"},
        {" 1.5e-3", "1.50m"},
        {" 0", "0.0"},
    };
    for (const auto& [index, shown] : cases) {
        SetUp();
        Start();
        // One point is enough, and the analysis is left open, because the text is read while the
        // analysis is still going on.
        Feed(">BEGINANAL_AC\n" + Point(index, Rec("2", 1.0)));
        EXPECT_EQ(session->m_progressText, shown) << index;
        TearDown();
    }
}

// The second point brings node 2 before node 1. If records were matched to signals by their
// position in the point, v(1) would read 1, 20, 100; the name in the record has to decide.
TEST_F(ReceptionTest, RecordsInAnotherOrderThanBeforeKeepTheirOwnSignals) {
    Start();
    Feed(">BEGINANAL_TRAN\n" + Point(" 0", Rec("1", 1) + Rec("2", 2)) +
         Point(" 1", Rec("2", 20) + Rec("1", 10)) + Point(" 2", Rec("1", 100) + Rec("2", 200)));
    CSimulationResult* r = Result(kAnalysisTran);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Values(r->FindSignal("v(1)")), (std::vector<double>{1, 10, 100}));
    EXPECT_EQ(Values(r->FindSignal("v(2)")), (std::vector<double>{2, 20, 200}));
}

// The two lines stand between the start of the analysis and its first point, where names might be
// taken for columns. Neither may become a signal, and the point after them has to arrive as usual.
TEST_F(ReceptionTest, TableNamesChangeNothing) {
    Start();
    Feed(">BEGINANAL_TRAN\n>DBNAME results.db\n>TABLENAME t1\n" + Point(" 0", Rec("2", 1.0)));
    CSimulationResult* r = Result(kAnalysisTran);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FindSignal("results.db"), nullptr);
    EXPECT_EQ(r->FindSignal("t1"), nullptr);
    EXPECT_EQ(Values(r->FindSignal("v(2)")), std::vector<double>{1.0});
}

// The row comes before any analysis has begun, so there is no result to put it in. The block must
// still be closed by >ENDDATA, with both flags back at 0, so that the next line is read as
// ordinary text.
TEST_F(ReceptionTest, MonteCarloRowWithoutAResultIsEchoedAndIgnored) {
    Start();
    Feed(">DATA_MC 3\n" + Rec("2", 1.0) + ">ENDDATA\nafter\n");
    EXPECT_EQ(session->m_inDataBlock, 0);
    EXPECT_EQ(EngineRun.reception.mcRowMode, 0);
    const std::string log = session->m_run->GetLog().ToString();
    EXPECT_NE(log.find(">DATA_MC 3"), std::string::npos);
    EXPECT_NE(log.find("after"), std::string::npos);
    // The row must not create a result as a side effect.
    EXPECT_TRUE(session->m_run->GetResults().empty());
}

// --- value records ---------------------------------------------------------------------------

TEST_F(ReceptionTest, GroundIsNeverStoredNorAColumn) {
    Start();
    Feed(">BEGINANAL_TRAN\n" + Point(" 0", Rec("0", 5.0) + Rec("2", 1.0)) +
         Point(" 1", Rec("0", 5.0) + Rec("2", 2.0)));
    CSimulationResult* r = Result(kAnalysisTran);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FindSignal("v(0)"), nullptr);
    const std::string log = session->m_run->GetLog().ToString();
    EXPECT_EQ(log.find("v(0)"), std::string::npos);
    // Headings are set to the right in cells of 18 characters, and tabs separate the cells: the
    // index comes first and v(2) follows it directly.
    EXPECT_NE(log.find("              TIME\t              v(2)"), std::string::npos) << log;
    EXPECT_NE(log.find("+1.000000e+00\t 2.00"), std::string::npos) << log;
}

// A complex value fills two cells of a row, a real one fills one. Here v(2) and v(4) are complex
// and v(3) is real, so the heading needs extra empty cells to keep its names above their values.
TEST_F(ReceptionTest, EachHeadingOfTheLogsTableHasAsManyCellsAsItsValues) {
    Start();
    Feed(">BEGINANAL_AC\n" +
         Point(" 10", Rec("2", 1.0, -0.5) + Rec("3", 2.0) + Rec("4", 0.5, 0.25)));
    const std::string log = session->m_run->GetLog().ToString();
    const size_t heading = log.find("              FREQ");
    ASSERT_NE(heading, std::string::npos) << log;
    const size_t values = log.find('\n', heading);
    ASSERT_NE(values, std::string::npos) << log;
    // Counts the tabs from a position to the end of its line. Either a CR or an LF ends the line,
    // and so does the end of the log.
    const auto cells = [&](size_t from) {
        const size_t end = log.find_first_of("\r\n", from);
        return std::count(
            log.begin() + static_cast<std::ptrdiff_t>(from),
            log.begin() + static_cast<std::ptrdiff_t>(end == std::string::npos ? log.size() : end),
            '\t');
    };
    // The position of the LF that ends the heading was found above, so one character further the
    // row of values begins.
    EXPECT_EQ(cells(heading), cells(values + 1)) << log;
    // The two tabs after v(2) leave its second cell empty; the real v(3) is followed by one.
    EXPECT_NE(log.find("              v(2)\t\t              v(3)\t              v(4)"),
              std::string::npos)
        << log;
}

// A noise value is stored as the square root of its real part: 4 becomes 2 and 9 becomes 3. A
// negative real part has no real root and stays as it came, and the imaginary part is not changed
// in either case.
TEST_F(ReceptionTest, NoiseValuesAndComplexValues) {
    Start();
    Feed(">BEGINANAL_NOISEAN\n" +
         Point(" 10", Rec("onoise_spectrum", 4.0) + Rec("inoise_spectrum", -4.0, 1.0) +
                          Rec("gain", 9.0, -2.0)));
    CSimulationResult* r = Result(kAnalysisNoise);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->FindSignal("onoise_spectrum")->GetReal(0), 2.0);
    TSignal* negative = r->FindSignal("inoise_spectrum");
    EXPECT_DOUBLE_EQ(negative->GetReal(0), -4.0) << "a negative real part is kept";
    EXPECT_DOUBLE_EQ(negative->GetImag(0), 1.0);
    TSignal* gain = r->FindSignal("gain");
    EXPECT_DOUBLE_EQ(gain->GetReal(0), 3.0);
    EXPECT_DOUBLE_EQ(gain->GetImag(0), -2.0);
    EXPECT_TRUE(gain->IsComplex());
}

TEST_F(ReceptionTest, AFirstPointOfALaterCurveHasNoIndexColumn) {
    Start();
    // A stepped analysis whose counter an earlier curve left above 0.
    EngineRun.reception.steppedRun = 2;
    Feed(">BEGINANAL_PARAM_TRAN\n" + Point(" 0", Rec("2", 1.0)));
    const std::string log = session->m_run->GetLog().ToString();
    EXPECT_EQ(log.find("time"), std::string::npos) << log;
    // The name carries run number 2 and is padded to the same 18 characters as a shorter heading.
    EXPECT_NE(log.find("\t           v(2)[2]"), std::string::npos) << log;
}

// The clock decides when the texts are refreshed. The times 100.2 and 100.7 fall in the second in
// which the analysis began, 101.1 is the first time in the next, and 101.9 is still in that one,
// so five points cause one refresh.
TEST_F(ReceptionTest, UpdateModeOneShowsStateEveryPointAndTextsOncePerSecond) {
    EngineRun.liveUpdateMode = 1;
    // The analysis has to be told to show node voltages before the session starts; the displays
    // counted below depend on it together with the update mode.
    simIF->GetAnalysis(kAnalysisTran)->m_showNodeVoltages = 1;
    Start();
    Feed(">BEGINANAL_TRAN\n");
    // Beginning the analysis may itself change the toolbar and show states. Both counts are taken
    // from here, so only the points add to them.
    g_toolbarChanges = 0;
    const int before = session->GetView()->m_stateDisplays;
    g_now = 100.2;
    Feed(Point(" 0", Rec("2", 1.0)) + Point(" 1", Rec("2", 1.0)));
    g_now = 100.7;
    Feed(Point(" 2", Rec("2", 1.0)));
    EXPECT_EQ(g_toolbarChanges, 0) << "the same second";
    // Three points have come by now, and at two displays each that makes six.
    EXPECT_GE(session->GetView()->m_stateDisplays - before, 6) << "two per point";
    g_now = 101.1;
    Feed(Point(" 3", Rec("2", 1.0)));
    EXPECT_EQ(g_toolbarChanges, 1);
    // The refresh shows the index of the point that caused it, the 3 just fed, in the scaled form.
    EXPECT_EQ(EngineRun.toolbarText[0], "3.00");
    g_now = 101.9;
    Feed(Point(" 4", Rec("2", 1.0)));
    EXPECT_EQ(g_toolbarChanges, 1);
}

// A Stop pressed while the session reads a text, wherever in it: the
// session lets the user's events through at every unit (line or record) of
// the text, and the Stop comes at one of them. The log's table and the
// result end with the same whole point, each point with all four values.
TEST_F(ReceptionTest, AStopEndsBetweenPointsWhereverItComes) {
    // The user's Stop, handled among the events let through at that unit.
    class StopAtUnit : public MessagePump {
    public:
        explicit StopAtUnit(int at) : m_at(at) {}
        // Counts the times the session lets events through and acts on exactly one of them. The
        // pump is installed before the session exists, so the function may still be empty when
        // this is called.
        void LetEventsThrough() override {
            if (++m_calls == m_at && stop) stop();
        }
        // Set only after Start, because it calls Stop on the session made there.
        std::function<void()> stop;

    private:
        int m_at, m_calls = 0;
    };
    // Point and column can both be read from the value: point 2, column 3 gives 23. A value in the
    // wrong place is therefore never equal to the right one.
    const auto values = [](int point, int column) { return point * 10.0 + column; };
    std::string text = ">BEGINANAL_TRAN\n";
    for (int p = 0; p < 3; ++p) {
        std::string records;
        for (int c = 1; c <= 4; ++c) records += Rec(std::to_string(c), values(p, c));
        text += Point(" " + std::to_string(p * 1e-3), records);
    }
    text += ">ENDANAL\n>ENDSESSION\n";
    // Two units before the points, six per point, two after.
    const int units = 2 + 3 * 6 + 2;
    for (int at = 1; at <= units; ++at) {
        SCOPED_TRACE("Stop at unit " + std::to_string(at));
        StopAtUnit pump(at);
        // Installed for this round only, so the next round's pump starts counting from 0.
        ScopedMessagePumpInstall installed(pump);
        // A circuit of its own each time: its run's log holds this run only.
        session.reset();
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        Start();
        pump.stop = [&] { session->Stop(); };
        Feed(text);
        // The text runs on to >ENDSESSION after the Stop, so the session has to be over whichever
        // unit the Stop came at.
        ASSERT_EQ(session->m_sessionEnded, 1);
        CSimulationResult* r = Result(kAnalysisTran);
        // Stopped before the analysis began: nothing to keep.
        if (r == nullptr) continue;
        TSignal* time = r->FindSignal("time");
        ASSERT_NE(time, nullptr);
        // The number of times kept is the measure for everything below: each of the four signals
        // and the log's table must agree with it.
        const int32_t points = time->GetCount();
        for (int c = 1; c <= 4; ++c) {
            TSignal* v = r->FindSignal("v(" + std::to_string(c) + ")");
            // If no point was kept, the signals may not have been made yet. Once there is a point,
            // all four have to exist.
            if (points == 0 && v == nullptr) continue;
            ASSERT_NE(v, nullptr) << c;
            const std::vector<double> got = Values(v);
            ASSERT_EQ(static_cast<int32_t>(got.size()), points) << v->GetName();
            for (int32_t p = 0; p < points; ++p) EXPECT_EQ(got[p], values(p, c)) << p;
        }
        // The log's table: a heading, then a row per point kept, each with
        // its four values.
        const std::string log = session->m_run->GetLog().ToString();
        // A line belongs to the table if it holds a tab.
        std::vector<std::string> rows;
        for (size_t at = 0; at < log.size();) {
            // For a last line without an ending, find gives npos and the minimum turns that into
            // the log's size. Adding 2 then steps past the end and the loop stops.
            const size_t end = std::min(log.find("\r\n", at), log.size());
            const std::string line = log.substr(at, end - at);
            if (line.find('\t') != std::string::npos) rows.push_back(line);
            at = end + 2;
        }
        if (points == 0) continue;
        ASSERT_EQ(static_cast<int32_t>(rows.size()), points + 1) << log;
        // Four tabs separate five cells: the index and the four values. A row broken off by the
        // Stop would have fewer.
        for (const std::string& row : rows)
            EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 4) << row;
    }
}

// An engine that dies while it writes a point: its output, read from a
// pipe, ends anywhere inside the last point, in its index text ("3.8225e-0"
// would read as seconds), in a value record or between its units. The
// result ends on the last whole point, each trace with a value at each of
// its points; the log says once that the output ended in the middle of a
// line when it did, and the session ends aborted.
TEST_F(ReceptionTest, AnOutputCutInsideAPointEndsTheResultOnTheLastWholePoint) {
    const auto values = [](int point, int column) { return point * 10.0 + column; };
    // The last index is written so that many of its beginnings are numbers too: cut to " 3" or "
    // 3.8225e-0" it can still be read, but as another time.
    const char* const indexes[] = {" 1.25e-05", " 2.5e-05", " 3.8225e-05"};
    std::string whole = ">BEGINANAL_TRAN\n";
    // Where each unit of the last point ends.
    std::vector<size_t> unitEnds;
    for (int p = 0; p < 3; ++p) {
        // The list begins with the offset at which the last point starts, which is also the end of
        // the unit before it. After that come the ends of its index line and of its three records.
        if (p == 2) unitEnds.push_back(whole.size());
        whole += ">DATAB" + std::string(indexes[p]) + "\n";
        if (p == 2) unitEnds.push_back(whole.size());
        for (int c = 1; c <= 3; ++c) {
            whole += Rec(std::to_string(c), values(p, c));
            if (p == 2) unitEnds.push_back(whole.size());
        }
        whole += ">ENDDATA\n";
    }
    const size_t lastStart = unitEnds.front();
    // mkdtemp replaces the six X in place and needs a writable buffer; afterwards the string holds
    // the directory's path, which is also what is removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "z9cut.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string stream = pattern + "/stream";
    ScopedManualPipeWatch watch;
    // Each length from two whole points with nothing of the third up to the whole text less its
    // last byte is tried once.
    for (size_t cut = lastStart; cut < whole.size(); ++cut) {
        SCOPED_TRACE("the output ends after byte " + std::to_string(cut) + " of " +
                     std::to_string(whole.size()));
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before cat opens it.
        std::ofstream(stream, std::ios::binary) << whole.substr(0, cut);
        // ">ENDDATA" without its LF still ends the point.
        const int32_t points = cut + 1 == whole.size() ? 3 : 2;
        // A cut counts as inside a line only if it falls neither on a unit's end nor just before
        // the last LF, where the closing tag is already complete.
        const bool midLine = cut + 1 != whole.size() &&
                             std::find(unitEnds.begin(), unitEnds.end(), cut) == unitEnds.end();
        session.reset();
        calls.RunPending();
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        Start();
        auto engine = std::make_unique<Process>();
        // cat plays the engine: it writes the cut text to its output and exits, so the session
        // sees the pipe end at that very byte. The process then passes into the session's
        // ownership.
        ASSERT_TRUE(engine->Start("cat", {stream})) << engine->GetError();
        session->ConnectEngine(std::move(engine));
        // Posted calls are run first, and the pipe is watched only when none is waiting. The
        // session may end in either of them, so the condition is checked between the rounds.
        ASSERT_TRUE(WaitUntil([&] { return session->m_sessionEnded != 0; },
                              [&] {
                                  if (calls.RunPending() == 0) watch.Step(20);
                              }));
        CSimulationResult* r = Result(kAnalysisTran);
        ASSERT_NE(r, nullptr);
        const std::vector<double> time = Values(r->GetIndexVector());
        ASSERT_EQ(static_cast<int32_t>(time.size()), points);
        // Shows that a shortened index never became a time: two points remain, with the times the
        // engine wrote in full.
        for (int32_t p = 0; p < points; ++p) EXPECT_DOUBLE_EQ(time[p], std::stod(indexes[p]));
        for (int c = 1; c <= 3; ++c) {
            const std::vector<double> got = Values(r->FindSignal("v(" + std::to_string(c) + ")"));
            ASSERT_EQ(static_cast<int32_t>(got.size()), points) << c;
            for (int32_t p = 0; p < points; ++p) EXPECT_EQ(got[p], values(p, c)) << p;
        }
        const std::string log = session->m_run->GetLog().ToString();
        const std::string said = "The engine's output ended in the middle of a line.";
        const size_t at = log.find(said);
        EXPECT_EQ(at != std::string::npos, midLine) << log;
        if (at != std::string::npos) {
            EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "said once";
            // The text compared is 17 characters long: a line ending of two and 15 for the abort
            // line, which must follow the message directly.
            EXPECT_EQ(log.substr(at + said.size(), 17), "\r\n>ABORTED 0.0000");
        }
        // Checked first because the size is unsigned: with a shorter log, the subtraction below
        // would wrap round to a huge position.
        ASSERT_GE(log.size(), 17u);
        EXPECT_EQ(log.substr(log.size() - 17), "\r\n>ABORTED 0.0000");
    }
    // With the error code given, a directory that cannot be removed does not throw and so does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

// The end of a DC sweep's piece is not the end of its result. One of the three points of the sweep
// has come, the session lets go of the current result but keeps the kind, and the result counts as
// complete only after >ENDSESSION.
TEST_F(ReceptionTest, ContinuedAnalysisLeavesTheResultOpenAndTheKind) {
    SetDcSweep("0", "1", "0.5");
    Start();
    Feed(">BEGINANAL_DCTRCURVE\n" + Point(" 0", Rec("2", 1.0)) + ">ENDANAL\n");
    CSimulationResult* r = Result(kAnalysisDcSweep);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_hasData, 0);
    EXPECT_EQ(session->m_kind, kAnalysisDcSweep);
    EXPECT_EQ(session->m_currentResult, nullptr);
    Feed(">ENDSESSION\n");
    EXPECT_EQ(r->m_hasData, 1) << "the session's end completes it";
}

// For a transient, unlike the DC sweep above, >ENDANAL itself completes the result: the counts are
// set, the signals are tied to their index vector, the result gets a document with a title, and
// the session's kind goes back to unknown.
TEST_F(ReceptionTest, AnalysisEndCompletesTheResult) {
    Start();
    Feed(">BEGINANAL_TRAN\n" + Point(" 0", Rec("2", 1.0)) + Point(" 1e-3", Rec("2", 2.0)) +
         ">ENDANAL\n");
    CSimulationResult* r = Result(kAnalysisTran);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_hasData, 1);
    EXPECT_EQ(r->m_pointCount, 2);
    EXPECT_EQ(r->m_runCount, 1);
    EXPECT_EQ(session->m_kind, kAnalysisUnknown);
    EXPECT_EQ(r->FindSignal("v(2)")->GetIndexSignal(), r->GetIndexVector());
    ASSERT_NE(r->GetDocument(), nullptr);
    EXPECT_EQ(r->GetDocument()->GetResult(), r);
    EXPECT_EQ(r->GetDocument()->GetTitle(), circuit->GetTitle() + "-Transient-0");
}

}  // namespace

namespace {

// --- SHOW listings ----------------------------------------------------------------------------

std::string PropRecord(const std::string& name, double value) { return Rec(name, value); }

// Rows in a property list carry no device name, so a row's place in the list decides which device
// it belongs to. Each device's properties then stand in the order in which the lists came.
TEST_F(ReceptionTest, ShowListingFillsTheDevicesInListOrder) {
    Start();
    // The blanks before r2 are on purpose: the name is stored without them.
    std::string text = ">BEGINANAL_SHOW\n>DEVICETYPE Resistor\n>DEVICES\nr1\n  r2\n>ENDDEVICES\n";
    // Two numeric lists, each restarting at the first device; the second has
    // a surplus row that goes to the last device.
    text += ">PROP\n" + PropRecord("resistance", 1000.0) + PropRecord("resistance", 2000.0) +
            ">ENDPROP\n";
    // 27 goes to r1 and 28 to r2. For 29 there is no third device, so r2 ends up with two
    // properties named temp.
    text += ">PROP\n" + PropRecord("temp", 27.0) + PropRecord("temp", 28.0) +
            PropRecord("temp", 29.0) + ">ENDPROP\n";
    // A text can also come in an ordinary list: the name loses its Xstring_ in front, and only the
    // first word after it is kept, so this gives model with the text rmod.
    text += ">PROP\nXstring_model rmod extra\n>ENDPROP\n";
    // In a list of texts, 1e99 stays text and the value stays 0, although it reads as a number.
    // The word after it is dropped. The model list has no names in its rows, and its entry is
    // stored as Model.
    text += ">STRINGPROP\nbv_max 1e99 rest\n>ENDPROP\n>MODELPROP\nrmodel\n>ENDMODELPROP\n";
    text += ">ENDDEVICETYPE\n>ENDANAL\n";
    Feed(text);
    CSimulationResult* r = Result(kAnalysisShow);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->GetShowData(), nullptr);
    const CShowData& show = *r->GetShowData();
    ASSERT_EQ(show.m_records.size(), 1u);
    const CDeviceTypeData& block = *show.m_records[0];
    EXPECT_EQ(block.m_name, "Resistor");
    EXPECT_EQ(block.m_flag, 1);
    ASSERT_EQ(block.m_devices.size(), 2u);
    EXPECT_EQ(block.m_devices[1]->m_name, "r2");
    struct Want {
        size_t device;
        const char* name;
        double value;
        const char* text;
    };
    // Expected properties of the first device, in order of arrival. Each entry has either a number
    // or a text, and the other stays at 0 or empty.
    const std::vector<Want> r1 = {{0, "resistance", 1000, ""},
                                  {0, "temp", 27, ""},
                                  {0, "model", 0, "rmod"},
                                  {0, "bv_max", 0, "1e99"},
                                  {0, "Model", 0, "rmodel"}};
    const std::vector<Want> r2 = {
        {1, "resistance", 2000, ""}, {1, "temp", 28, ""}, {1, "temp", 29, ""}};
    for (const auto* list : {&r1, &r2}) {
        const CDeviceData& device = *block.m_devices[(*list)[0].device];
        // The count is checked before the entries are indexed, which also catches a surplus row
        // filed under the wrong device.
        ASSERT_EQ(device.m_properties.size(), list->size()) << device.m_name;
        for (size_t i = 0; i < list->size(); ++i) {
            const CShowProperty& p = *device.m_properties[i];
            EXPECT_EQ(p.m_name, (*list)[i].name) << device.m_name << i;
            EXPECT_DOUBLE_EQ(p.m_value, (*list)[i].value) << device.m_name << i;
            EXPECT_EQ(p.m_text, (*list)[i].text) << device.m_name << i;
        }
    }
    const std::string log = session->m_run->GetLog().ToString();
    EXPECT_EQ(log.find(">DEVICETYPE"), std::string::npos) << "listing tags are not echoed";
}

// The same tags as in a real listing, but with no >BEGINANAL_SHOW before them. No block may be
// opened, and the lines appear in the log, unlike those of a listing that has a result.
TEST_F(ReceptionTest, ShowTagsAndRowsWithoutAResultAreEchoedAndIgnored) {
    Start();
    Feed(">DEVICETYPE Resistor\n>DEVICES\nr1\n>ENDDEVICES\n>PROP\n" +
         PropRecord("resistance", 1.0) + ">ENDPROP\n");
    EXPECT_EQ(session->GetShowBlock(), nullptr);
    const std::string log = session->m_run->GetLog().ToString();
    EXPECT_NE(log.find(">DEVICETYPE Resistor"), std::string::npos);
    EXPECT_NE(log.find("r1"), std::string::npos);
    EXPECT_TRUE(session->m_run->GetResults().empty());
}

}  // namespace

namespace {

// --- the session window ------------------------------------------------------------------------

TEST_F(ReceptionTest, SessionWindowButtonsFollowTheState) {
    using States = CIPCSrvView::ButtonStates;
    // Compares the three flags one by one. The lists in braces below are in the order pause,
    // resume, stop.
    const auto same = [](const States& a, const States& b) {
        return a.pause == b.pause && a.resume == b.resume && a.stop == b.stop;
    };
    CIPCSrvDoc& doc = Start();
    CIPCSrvView& view = *doc.GetView();
    EXPECT_TRUE(same(view.GetButtonStates(), {true, false, true})) << "running";
    view.OnPause();
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kPaused);
    EXPECT_TRUE(same(view.GetButtonStates(), {false, true, true})) << "paused";
    view.OnContinue();
    EXPECT_TRUE(same(view.GetButtonStates(), {true, false, true}));
    // A stop is only asked for at this point. Until the engine has answered, none of the three
    // buttons can be used, so a second request cannot be made.
    view.OnStop();
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kStopping);
    EXPECT_TRUE(same(view.GetButtonStates(), {false, false, false})) << "stopping";
    const std::string sent(doc.OutgoingText());
    // The deck from Start was still in the text to be sent. Stopping takes it out and puts >STOP
    // in, so an engine is not given work that is already called off.
    EXPECT_EQ(sent.find(">NETLIST"), std::string::npos) << "one piece ahead is dropped: " << sent;
    EXPECT_NE(sent.find(">STOP"), std::string::npos);

    // A second session on a new circuit. The references to the first session and its view are dead
    // from here on and must not be used.
    TearDown();
    SetUp();
    CIPCSrvDoc& batch = Start();
    // The states are worked out when they are asked for, so setting the flag after the start is
    // enough.
    batch.m_batch = true;
    EXPECT_TRUE(same(batch.GetView()->GetButtonStates(), {false, false, false})) << "batch";
}

TEST_F(ReceptionTest, ClosingWhileRunningAsksAndNoKeepsTheSession) {
    CIPCSrvDoc& doc = Start();
    CIPCSrvView& view = *doc.GetView();
    // The answer has to be lined up before the window is closed, because the question is asked and
    // answered within that call.
    ui.Answer(MsgAnswer::No);
    EXPECT_FALSE(view.OnClose());
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kRunning);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Do you really want to end the simulation session?"});
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(view.OnClose());
    // Yes lets the window close, but the session itself is only stopping. It ends when the
    // engine's >ABORTED arrives.
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kStopping);
    Feed(">ABORTED\n");
    EXPECT_TRUE(view.m_showAborted);
    // Once the session has ended the window closes without a question.
    ui.Clear();
    EXPECT_EQ(doc.m_sessionEnded, 1);
    EXPECT_TRUE(view.OnClose());
    EXPECT_TRUE(ui.Texts().empty());
}

// The next run of a series is started from a posted call; the circuit may
// close, deleting its interface, before the call runs.
TEST_F(ReceptionTest, ARunFinishedNoticeForAClosedCircuitIsDropped) {
    CIPCSrvDoc& doc = Start();
    ASSERT_EQ(doc.m_simIF, simIF);
    // A total above 1 makes this a series, which is what leads the notice to post a call for the
    // next run.
    EngineRun.runTotal = 3;
    doc.NotifyRunFinished(1);
    // Session and circuit are gone before the posted call runs. The call must notice that by
    // itself, since the interface it was posted for no longer exists.
    session.reset();
    circuit.reset();
    simIF = nullptr;
    calls.RunPending();
    // No next run was started.
    EXPECT_EQ(EngineRun.currentSession, nullptr);
}

TEST_F(ReceptionTest, StatusTitleNamesTheResultBeingMade) {
    CIPCSrvDoc& doc = Start();
    Feed(">BEGINANAL_TRAN\n");
    // The window's title names the circuit as well, while the toolbar gives only the result's part
    // of it.
    EXPECT_EQ(doc.GetView()->m_statusTitle, circuit->GetTitle() + "-Transient-0");
    EXPECT_EQ(EngineRun.toolbarText[1], "Transient-0");
}

}  // namespace

namespace {

// --- event data --------------------------------------------------------------------------------

TEST(EventData, StatesAndTicks) {
    struct Case {
        const char* token;
        LogicLevel level;
        DriveStrength strength;
    };
    // The first character is the level and the second the strength. A missing second character
    // means strong, a letter that is not known gives no strength, and capitals and small letters
    // are both accepted.
    const Case cases[] = {{"1", 1, kStrengthStrong},     {"Uz", kLevelUnknown, kStrengthHighZ},
                          {"0r", 0, kStrengthResistive}, {"1S", 1, kStrengthStrong},
                          {"0q", 0, kStrengthNone},      {"u", kLevelUnknown, kStrengthStrong}};
    for (const Case& c : cases) {
        const EventState state = DecodeEventState(c.token);
        EXPECT_EQ(state.level, c.level) << c.token;
        EXPECT_EQ(state.strength, c.strength) << c.token;
    }
    // One microsecond is 10000 ticks, so a tick is 0.1 ns. The times in the event tests below
    // follow from this.
    EXPECT_EQ(EventTicks(1e-6), 10000);
    EXPECT_EQ(EventTicks(0.0), 0);
}

// The dictionary gives each node a number, and event lines hold that number, the time and the
// state. So "2 1e-6 Uz" is an event of u1_3 at tick 10000, with unknown level and high impedance.
TEST_F(ReceptionTest, EventsOfATransientBecomeTraces) {
    Start();
    Feed(">BEGINANAL_TRAN\n>EVTDICT\n1 out d\n2 u1_3 d\n>ENDDICT\n" + Point(" 0", Rec("2", 1.0)) +
         ">EVTDATA\n1 1e-6 1\n2 1e-6 Uz\n>ENDDATA\n");
    EventTraces& traces = session->GetEventTraces();
    CCktDoc* circuitDoc = circuit.get();
    ASSERT_EQ(traces.Results(circuitDoc).GetTraceCount(), 2);
    // FindOrAdd would make a missing trace without a word. The count of 2 is checked before and
    // again after these calls to show that they only found what the events had made.
    const TDigitalSignal& part = traces.FindOrAdd(circuitDoc, "u1_3", true);
    EXPECT_FALSE(part.shown) << "a part's own trace is hidden";
    EXPECT_EQ(part.sourcePartName, "u1");
    const TDigitalSignal& out = traces.FindOrAdd(circuitDoc, "out", false);
    ASSERT_EQ(out.History().GetCount(), 1);
    EXPECT_EQ(out.History().GetHead()->time, 10000);
    EXPECT_EQ(out.History().GetHead()->value, 1);
    EXPECT_EQ(out.History().GetHead()->strength, kStrengthStrong);
    EXPECT_EQ(part.History().GetHead()->value, kLevelUnknown);
    EXPECT_EQ(part.History().GetHead()->strength, kStrengthHighZ);
    EXPECT_EQ(traces.Results(circuitDoc).GetTraceCount(), 2);
    EXPECT_EQ(circuitDoc->GetMixedResults(), &traces.Results(circuitDoc))
        << "the traces are the circuit's mixed-mode results";
    // The end lies at ten ninths of the last event's time, so that event stands at nine tenths of
    // the window: 10000 gives 11111.11, and the whole number of ticks drops the fraction.
    EXPECT_EQ(traces.endTime, 11111);
    EXPECT_DOUBLE_EQ(traces.endTimeExact, 10000 * 1.1111111111111112);
    EXPECT_EQ(traces.Results(circuitDoc).currentTime, 11111) << "the window follows the events";
    EXPECT_FALSE(CIPCSrvView::ListModeOpen(EngineListMode::EventData));
}

// The report's inverter circuit, read from its file: the dictionary names
// the probe's node, the probe gets a trace named as itself at the end of
// the dictionary, and every event of its node lands in that trace too, as
// the engine sent it. A later stepped run records into a trace of its own.
TEST_F(ReceptionTest, AProbesNodeRecordsIntoTheProbesOwnTrace) {
    ASSERT_TRUE(circuitfile::Open(*circuit,
                                  Archive::ReadFile(Z9_FIXTURES_DIR "/engine/inverter-probe.ckt")));
    // Has to come before the name of the probe's wire is read below, since the wires are brought
    // up to date here.
    circuit->UpdateWires(false, true, false);
    CPart* dp1 = nullptr;
    for (CElementInList* e : circuit->GetParts())
        if (auto* part = dynamic_cast<CPart*>(e);
            part != nullptr && part->GetInstanceName() == "DP1")
            dp1 = part;
    ASSERT_NE(dp1, nullptr);
    const CWire* wire = dp1->GetBehavior()->Pins().at(0)->GetWire(0);
    ASSERT_NE(wire, nullptr);
    // The name is taken from the circuit and put into the engine's text, so the test does not
    // depend on how the nodes are numbered.
    const std::string node = wire->name;
    ASSERT_FALSE(node.empty());

    Start();
    // The dictionary holds the node and the part's own dp1_3, but not DP1 itself: that trace is
    // made by the session, and the node's three events have to reach it without being sent twice.
    Feed(">BEGINANAL_TRAN\n>EVTDICT\n1 " + node + " d\n2 dp1_3 d\n>ENDDICT\n" +
         Point(" 0", Rec("1", 0.0)) + ">EVTDATA\n1 0 1\n1 1e-6 0\n1 2e-6 Uz\n>ENDDATA\n");
    CDigitalSimResDoc* results = circuit->GetMixedResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* probe = results->FindSignal("DP1");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->shown, 1);
    EXPECT_EQ(probe->sourcePartName, "DP1");
    EXPECT_EQ(dp1->GetBehavior()->GetLinkedSignal(), probe) << "the probe remembers its trace";
    struct Expected {
        int64_t time;
        int64_t value;
        int32_t strength;
    };
    const Expected expected[] = {{0, 1, kStrengthStrong},
                                 {10000, 0, kStrengthStrong},
                                 {20000, kLevelUnknown, kStrengthHighZ}};
    // Both traces are held against the same list, so an event that is missing, doubled or changed
    // in only one of them is found.
    for (TDigitalSignal* trace : {probe, results->FindSignal(node)}) {
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(trace->History().GetCount(), 3) << trace->GetName();
        size_t k = 0;
        for (const auto& change : trace->History().GetEntries()) {
            EXPECT_EQ(change->time, expected[k].time) << trace->GetName() << k;
            EXPECT_EQ(change->value, expected[k].value) << trace->GetName() << k;
            EXPECT_EQ(change->strength, expected[k].strength) << trace->GetName() << k;
            ++k;
        }
    }
    EXPECT_EQ(probe->History().GetHead()->drives, 1) << "a probe's events are driven";
    TDigitalSignal* nodeTrace = results->FindSignal(node);
    EXPECT_EQ(nodeTrace->shown, 1) << "a probe sits on the node";
    EXPECT_EQ(nodeTrace->sourcePartName, "DP1");
    TDigitalSignal* partTrace = results->FindSignal("dp1_3");
    ASSERT_NE(partTrace, nullptr);
    EXPECT_EQ(partTrace->shown, 0) << "a part's own trace is hidden";
    EXPECT_EQ(partTrace->FindSourcePart(), dp1);
    // The last event is at 20000 ticks, and ten ninths of that, without the fraction, is 22222.
    EXPECT_EQ(results->currentTime, 22222);
    // The node ended unknown: so does the probe's value.
    dp1->GetBehavior()->UpdateDisplayedValue(0);
    EXPECT_DOUBLE_EQ(dp1->GetBehavior()->GetDisplayedValue(), -1.0);

    // Puts the session into the second run by hand. The dictionary is not sent again, so the
    // node's number and its link to the probe have to hold across runs.
    EngineRun.reception.steppedRun = 1;
    Feed(">EVTDATA\n1 3e-6 1\n>ENDDATA\n");
    TDigitalSignal* second = results->FindSignal("DP1_1");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->History().GetCount(), 1);
    EXPECT_EQ(second->History().GetHead()->time, 30000);
    EXPECT_EQ(probe->History().GetCount(), 3) << "the first run's trace is left as it ended";
    // The link moves on to the newest run's trace, so the probe no longer reads the first one.
    EXPECT_EQ(dp1->GetBehavior()->GetLinkedSignal(), second);
}

// The dictionary comes while the counter is still 0, the event after it has gone to 2. The later
// trace is therefore made when its event arrives, under the number 1_2 and the name out_2.
TEST_F(ReceptionTest, EventsOfALaterRunGetTracesOfTheirOwn) {
    Start();
    Feed(">BEGINANAL_MC_TRAN\n>EVTDICT\n1 out d\n>ENDDICT\n");
    // The third Monte Carlo run.
    EngineRun.reception.steppedRun = 2;
    Feed(">EVTDATA\n1 2e-6 0\n>ENDDATA\n");
    EventTraces& traces = session->GetEventTraces();
    CCktDoc* circuitDoc = circuit.get();
    // Find, and not FindOrAdd, so that the check cannot make the trace it is looking for.
    TDigitalSignal* later = traces.Find(circuitDoc, "out_2");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(traces.IndexToName(circuitDoc).at("1_2"), "out_2");
    EXPECT_EQ(later->History().GetHead()->time, 20000);
}

// Outside a transient an event has no time axis to be drawn on, so the node becomes a signal of
// the result, with the level as its value at the current point. The event list stands inside the
// data of point 0.
TEST_F(ReceptionTest, EventsOfAnAnalogAnalysisAreValues) {
    SetDcSweep("0", "1", "0.5");
    Start();
    Feed(">BEGINANAL_AC\n>EVTDICT\n7 dout d\n>ENDDICT\n>DATAB 10\n" + Rec("2", 1.0, 0.0) +
         ">EVTDATA\n7 0 Uz\n>ENDDATA\n");
    CSimulationResult* r = Result(kAnalysisAc);
    ASSERT_NE(r, nullptr);
    TSignal* s = r->FindSignal("dout");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->GetReal(0), 0.5) << "an unknown level is 0.5";
}

}  // namespace

// A finished analysis without a value to show says so in the run's log:
// one the engine gave up on after announcing it, and a distortion whose
// every value is 0 (no source has a distortion input). Each harmonic of a
// distortion is told on a line of its own, under its own title, whether it
// ended on its own or at the start of the next; a harmonic with values
// beside one without says nothing. An analysis with a value, even an AC of
// zeros, says nothing.
TEST_F(ReceptionTest, AnAnalysisWithoutValuesSaysWhyInTheLog) {
    // Makes one harmonic with two points of the same value. An empty end leaves the analysis open,
    // so that the start of the next one has to finish it.
    const auto harmonic = [](const char* name, double value, const char* end) {
        return ">BEGINANAL_DISTOAN_" + std::string(name) + "\n" +
               Point(" 1000", Rec("2", value, 0.0)) + Point(" 2000", Rec("2", value, 0.0)) + end;
    };
    // The part of the message after the title, which is the same for both harmonics.
    const std::string noInput =
        ": every value is 0: no source of the circuit has a distortion input (DISTOF1); no "
        "window shows its values.";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> said;  // each line once, in this order
    } cases[] = {
        {"aborted sensitivity",
         ">BEGINANAL_SENSAN\n>ERR The engine failed; the simulation cannot go on.\n>ABORTED\n",
         {"Sensitivity-0: the engine gave no value; no window shows its values."}},
        {"distortion without an input",
         harmonic("2H", 0.0, ">ENDANAL\n") + harmonic("3H", 0.0, ">ENDANAL\n>ENDSESSION\n"),
         {"Distortion 2nd Harmonic-0" + noInput, "Distortion 3rd Harmonic-0" + noInput}},
        {"harmonics ended by the next",
         harmonic("2H", 0.0, "") + harmonic("3H", 0.0, ">ENDANAL\n>ENDSESSION\n"),
         {"Distortion 2nd Harmonic-0" + noInput, "Distortion 3rd Harmonic-0" + noInput}},
        {"the 2nd harmonic with values",
         harmonic("2H", 1e-6, ">ENDANAL\n") + harmonic("3H", 0.0, ">ENDANAL\n>ENDSESSION\n"),
         {"Distortion 3rd Harmonic-0" + noInput}},
        {"the 3rd harmonic with values",
         harmonic("2H", 0.0, ">ENDANAL\n") + harmonic("3H", 1e-6, ">ENDANAL\n>ENDSESSION\n"),
         {"Distortion 2nd Harmonic-0" + noInput}},
        {"distortion with an input",
         harmonic("2H", 1e-6, ">ENDANAL\n") + harmonic("3H", 2e-6, ">ENDANAL\n>ENDSESSION\n"),
         {}},
        {"ac of zeros",
         ">BEGINANAL_AC\n" + Point(" 1000", Rec("2", 0.0, 0.0)) +
             Point(" 2000", Rec("2", 0.0, 0.0)) + ">ENDANAL\n>ENDSESSION\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the session and the global state are renewed and the circuit stays, unlike in the
        // tests that call SetUp for each case. The hooks have to be set again because the
        // assignment clears them.
        session.reset();
        calls.RunPending();
        EngineRun = EngineRunState{};
        EngineRun.liveClock = &ManualClock;
        EngineRun.toolbarChanged = &CountToolbar;
        EngineRun.runIndex = 0;
        Start();
        ASSERT_NE(session->m_run, nullptr);
        // The cases share the circuit's run record: each reads what it added.
        const size_t before = session->m_run->GetLog().ToString().size();
        Feed(c.text);
        const std::string log = session->m_run->GetLog().ToString().substr(before);
        std::vector<std::string> told;
        std::istringstream lines(log);
        // getline splits at the LF only, so the CR of the log's line endings is removed before the
        // line is compared.
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("no window shows its values") != std::string::npos) told.push_back(line);
        }
        // Comparing the whole list checks the wording, the order and the number of lines at once.
        // An empty list demands that nothing was said.
        EXPECT_EQ(told, c.said) << log;
    }
}

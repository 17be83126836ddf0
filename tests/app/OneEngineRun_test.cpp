// One engine run at a time for the whole application: the run flag holds
// from the engine's start until its session is stopped or ends in any way,
// and is clear when the start fails. A run started while another circuit's
// engine runs is asked about first; the session it replaces ends as a
// stopped one does. The circuit's own session flag, which keeps its windows
// open, is set by the first text its session reads and cleared however the
// session ends; whatever lets go of the runs during the session (even a
// command that arrives while it reads a text) stops it first.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcesses.h"
#include "EngineRunFixture.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CircuitCommands.h"
#include "engine/EnginePipes.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/LiveSession.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kAnotherRun = "There may be another run in session.";
constexpr const char* kAborted = "\r\n>ABORTED 0.0000";

// An RC low-pass driven by a sine, written by hand instead of drawn; the
// reading of its values fails past a given point when asked to.
class LowPassDeck : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF& simIF, int16_t run) override {
        return ">NETLIST\nRC low-pass\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 100n\n" +
               simIF.BuildAnalysisLines(run) + ".end\n>ENDNET\n";
    }
    void StoreValue(CIPCSrvDoc& doc, const ValueRecord& value) override {
        if (failAfter >= 0 && ++stored > failAfter) throw std::runtime_error("no room");
        EngineSessionHooks::StoreValue(doc, value);
    }
    // The session flag of the circuit as each analysis begins and as each
    // run of a series hands over to the next.
    void BeginResult(CIPCSrvDoc& doc, int32_t kind) override {
        flagAtBegin.push_back(doc.m_simIF != nullptr ? doc.m_simIF->m_sessionActive : -1);
        EngineSessionHooks::BeginResult(doc, kind);
    }
    void RunFinished(CSimIF& simIF, int16_t runNumber) override {
        flagAtNextRun.push_back(simIF.m_sessionActive);
        EngineSessionHooks::RunFinished(simIF, runNumber);
    }
    int failAfter = -1;
    int stored = 0;
    std::vector<int> flagAtBegin;
    std::vector<int> flagAtNextRun;
};

// A command given while the session lets events through in the middle of an
// engine text, once armed.
class CommandInThePump : public MessagePump {
public:
    void LetEventsThrough() override {
        if (!command) return;
        const std::function<void()> now = std::move(command);
        command = nullptr;
        now();
        given = true;
    }
    std::function<void()> command;
    bool given = false;
};

class OneEngineRun : public EngineRunTest {
protected:
    void SetUp() override {
        EngineRunTest::SetUp();
        if (HasFatalFailure()) return;
        circuit = std::make_unique<CCktDoc>();
        other = std::make_unique<CCktDoc>();
        for (CCktDoc* doc : {circuit.get(), other.get()}) doc->GetSimIF()->SetTranSelected(true);
    }
    void TearDown() override {
        calls.RunPending();
        other.reset();
        EngineRunTest::TearDown();
    }
    static void SetTransient(CCktDoc& doc, const char* stop, const char* ceiling) {
        CSimulation* tran = doc.GetSimIF()->GetAnalysis(kAnalysisTran);
        ASSERT_TRUE(tran->SetParamByName("tstop", stop));
        ASSERT_TRUE(tran->SetParamByName("tmax", ceiling));
    }
    // A transient of hours started in the circuit, once its points come.
    bool StartLongRun(CCktDoc& doc) {
        SetTransient(doc, "10", "1n");
        doc.GetSimIF()->RunInteractive(0);
        return PumpUntil([&] {
            CIPCSrvDoc* session = EngineRun.currentSession;
            CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
            return result != nullptr && result->GetPointCount() > 20;
        });
    }
    static pid_t EnginePid() {
        CIPCSrvDoc* session = EngineRun.currentSession;
        if (session == nullptr || session->GetPipes() == nullptr) return -1;
        return session->GetPipes()->GetProcess().GetPid();
    }
    static bool Exists(pid_t pid) {
        return std::filesystem::exists("/proc/" + std::to_string(pid));
    }
    bool SessionOver() {
        return PumpUntil(
            [&] { return EngineRun.currentSession == nullptr && calls.Pending() == 0; });
    }
    // The other circuit's short run starts without a question and goes to
    // its end.
    void OtherRunsUnasked() {
        ui.Clear();
        SetTransient(*other, "1m", "1u");
        other->GetSimIF()->RunInteractive(0);
        EXPECT_EQ(EngineRun.running, 1);
        ASSERT_TRUE(SessionOver());
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        CSimulationResult* result =
            other->GetSimIF()->GetRunList().back()->FindResult(kAnalysisTran);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->m_hasData, 1);
    }

    LowPassDeck deck;
    ScopedEngineSessionHooks deckInstalled{deck};
    std::unique_ptr<CCktDoc> other;
};

TEST_F(OneEngineRun, AShortRunHoldsTheFlagFromItsStartToItsEnd) {
    SetTransient(*circuit, "1m", "1u");
    circuit->GetSimIF()->RunInteractive(0);
    ASSERT_NE(EngineRun.currentSession, nullptr);
    EXPECT_EQ(EngineRun.running, 1) << "an interactive run's engine started";
    ASSERT_TRUE(SessionOver());
    EXPECT_EQ(EngineRun.running, 0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(deck.flagAtBegin, std::vector<int>{1}) << "set by the session's first text";
    EXPECT_EQ(circuit->GetSimIF()->m_sessionActive, 0) << "cleared at its end";
}

// Each run of a series sets the circuit's session flag while it is read
// and clears it at its end, before the next run starts.
TEST_F(OneEngineRun, EachRunOfASeriesHoldsTheSessionFlagForItself) {
    SetTransient(*circuit, "1m", "1u");
    CSimIF& simIF = *circuit->GetSimIF();
    simIF.SetAcSelected(true);
    ASSERT_EQ(simIF.CountRuns(), 2);
    RunSeries(simIF);
    EXPECT_EQ(deck.flagAtBegin, (std::vector<int>{1, 1}));
    EXPECT_EQ(deck.flagAtNextRun, std::vector<int>{0});
    EXPECT_EQ(simIF.m_sessionActive, 0);
    EXPECT_TRUE(WindowsMayClose(&simIF));
}

TEST_F(OneEngineRun, AFailedStartLeavesTheFlagClear) {
    environment.SetEnginePath(folder + "no such engine", false);
    for (int i = 0; i < 2; ++i) ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).CancelFile();
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    circuit->GetSimIF()->RunInteractive(0);
    EXPECT_EQ(EngineRun.running, 0);
    EXPECT_EQ(EngineRun.currentSession, nullptr);
    EXPECT_EQ(circuit->GetSimIF()->m_sessionActive, 0);
}

// Each way a long run's session ends lets the flag go while the engine
// goes, and the next run starts without a question.
enum class End { Stop, EngineKilled, ReceptionError, Closed, Replaced };

struct EndCase {
    const char* name;
    End end;
};

const EndCase kEnds[] = {
    {"Stop", End::Stop},
    {"EngineKilled", End::EngineKilled},
    {"ReceptionError", End::ReceptionError},
    {"Closed", End::Closed},
    {"Replaced", End::Replaced},
};

class EachEnd : public OneEngineRun, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EachEnd, LetsTheFlagGoAndTheNextRunStartsUnasked) {
    ASSERT_TRUE(StartLongRun(*circuit));
    EXPECT_EQ(EngineRun.running, 1);
    CIPCSrvDoc* session = EngineRun.currentSession;
    ASSERT_NE(session, nullptr);
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    CSimIF& simIF = *circuit->GetSimIF();
    EXPECT_EQ(simIF.m_sessionActive, 1);
    EXPECT_FALSE(WindowsMayClose(&simIF));
    switch (GetParam().end) {
        case End::Stop:
            session->GetView()->Stop();
            break;
        case End::EngineKilled: {
            // The process the engine simulates in.
            const std::vector<pid_t> workers = ChildProcesses(engine);
            ASSERT_EQ(workers.size(), 1u);
            ASSERT_EQ(::kill(workers.front(), SIGKILL), 0);
            break;
        }
        case End::ReceptionError:
            // The next value the session reads cannot be kept.
            deck.failAfter = 0;
            break;
        case End::Closed:
            ui.Answer(MsgAnswer::Yes);
            session->OnFileClose();
            break;
        case End::Replaced:
            // A run of the same circuit started anyway.
            ui.Answer(MsgAnswer::Yes);
            SetTransient(*circuit, "1m", "1u");
            simIF.RunInteractive(0);
            break;
    }
    ASSERT_TRUE(SessionOver());
    EXPECT_EQ(EngineRun.running, 0);
    EXPECT_EQ(circuit->GetSimIF()->m_simRunning, 0);
    EXPECT_EQ(simIF.m_sessionActive, 0);
    EXPECT_TRUE(WindowsMayClose(&simIF));
    EXPECT_TRUE(PumpUntil([&] { return !Exists(engine); }));
    deck.failAfter = -1;
    OtherRunsUnasked();
}

INSTANTIATE_TEST_SUITE_P(Ways, EachEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The state display's own run holds its flag while its session reads the
// run and lets it go however the session ends: the next run is the
// set-up's again, its results no quiet ones.
enum class DisplayEnd { Completed, Stop, EngineKilled };

struct DisplayEndCase {
    const char* name;
    DisplayEnd end;
};

const DisplayEndCase kDisplayEnds[] = {
    {"Completed", DisplayEnd::Completed},
    {"Stop", DisplayEnd::Stop},
    {"EngineKilled", DisplayEnd::EngineKilled},
};

class EachDisplayEnd : public OneEngineRun, public ::testing::WithParamInterface<DisplayEndCase> {};

TEST_P(EachDisplayEnd, LetsTheStateDisplayFlagGo) {
    CSimIF& simIF = *circuit->GetSimIF();
    simIF.m_stateDisplayRun = 1;
    if (GetParam().end == DisplayEnd::Completed) {
        SetTransient(*circuit, "1m", "1u");
        simIF.RunInteractive(0);
        EXPECT_EQ(simIF.m_stateDisplayRun, 1);
    } else {
        ASSERT_TRUE(StartLongRun(*circuit));
        EXPECT_EQ(simIF.m_stateDisplayRun, 1) << "held while the session reads the run";
        if (GetParam().end == DisplayEnd::Stop) {
            EngineRun.currentSession->GetView()->Stop();
            EXPECT_EQ(simIF.m_stateDisplayRun, 0) << "a Run given while it winds down";
        } else {
            const std::vector<pid_t> workers = ChildProcesses(EnginePid());
            ASSERT_EQ(workers.size(), 1u);
            ASSERT_EQ(::kill(workers.front(), SIGKILL), 0);
        }
    }
    ASSERT_TRUE(SessionOver());
    EXPECT_EQ(simIF.GetRunList().back()->m_quiet, 1);
    EXPECT_EQ(simIF.m_stateDisplayRun, 0);
    EXPECT_EQ(simIF.m_simRunning, 0);

    ui.Clear();
    SetTransient(*circuit, "1m", "1u");
    simIF.RunInteractive(0);
    ASSERT_TRUE(SessionOver());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(simIF.GetRunList().back()->m_quiet, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, EachDisplayEnd, ::testing::ValuesIn(kDisplayEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// A state-display run started (anyway) while the circuit's stopped session
// still winds down: the old session's end lets go of its own run, not of
// the flag of the new one.
TEST_F(OneEngineRun, AStateDisplayRunKeepsItsFlagWhenTheStoppedSessionEnds) {
    ASSERT_TRUE(StartLongRun(*circuit));
    CIPCSrvDoc* stopped = EngineRun.currentSession;
    stopped->GetView()->Stop();
    CSimIF& simIF = *circuit->GetSimIF();
    simIF.m_stateDisplayRun = 1;
    SetTransient(*circuit, "1m", "1u");
    ui.Answer(MsgAnswer::Yes);
    simIF.RunInteractive(0);
    EXPECT_NE(EngineRun.currentSession, stopped);
    EXPECT_EQ(simIF.m_stateDisplayRun, 1);
    EXPECT_EQ(simIF.GetRunList().back()->m_quiet, 1);
    ASSERT_TRUE(SessionOver());
    EXPECT_EQ(simIF.m_stateDisplayRun, 0);
}

// Another circuit's run started while the first engine runs (Go asks
// nothing before): the question comes. No leaves the first run going;
// Yes ends it as a stopped run ends, its log closed by the abort line and
// what arrived kept as its complete result, and the new run goes to its end.
TEST_F(OneEngineRun, AnotherCircuitsRunAsksAndTheRunItReplacesEndsAsStopped) {
    ASSERT_TRUE(StartLongRun(*circuit));
    CIPCSrvDoc* first = EngineRun.currentSession;
    SimRun* firstRun = first->m_run;
    ASSERT_NE(firstRun, nullptr);
    const pid_t engine = EnginePid();
    SetTransient(*other, "1m", "1u");

    ui.Answer(MsgAnswer::No);
    other->GetSimIF()->RunInteractive(0);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind(kAnotherRun, 0), 0u) << ui.Texts()[0];
    EXPECT_EQ(EngineRun.currentSession, first);
    EXPECT_EQ(EnginePid(), engine);
    EXPECT_EQ(EngineRun.running, 1);
    EXPECT_TRUE(other->GetSimIF()->GetRunList().empty()) << "No starts nothing";
    CSimulationResult* going = firstRun->FindResult(kAnalysisTran);
    ASSERT_NE(going, nullptr);
    const int32_t before = going->GetPointCount();
    EXPECT_TRUE(PumpUntil([&] { return going->GetPointCount() > before + 20; }));

    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    other->GetSimIF()->RunInteractive(0);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_NE(EngineRun.currentSession, first);
    const std::string log = firstRun->GetLog().ToString();
    ASSERT_GE(log.size(), std::string(kAborted).size());
    EXPECT_EQ(log.substr(log.size() - std::string(kAborted).size()), kAborted)
        << log.substr(log.size() - std::min<size_t>(200, log.size()));
    EXPECT_EQ(circuit->GetSimIF()->m_simRunning, 0);
    EXPECT_EQ(going->m_hasData, 1) << "what arrived stands as the result";
    EXPECT_GT(going->GetPointCount(), before);

    ASSERT_TRUE(SessionOver());
    EXPECT_FALSE(Exists(engine)) << "the first engine is left behind";
    EXPECT_EQ(EngineRun.running, 0);
    CSimulationResult* result = other->GetSimIF()->GetRunList().back()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_hasData, 1);
    TSignal* time = result->GetIndexVector();
    ASSERT_NE(time, nullptr);
    EXPECT_NEAR(time->GetReal(time->GetCount() - 1), 1e-3, 1e-9);
}

// A run of an external netlist file while another circuit's engine runs:
// its own question comes once; No leaves the first run going, Yes ends it
// as a stopped run ends and the file's run goes to its end.
TEST_F(OneEngineRun, AnExternalNetlistAsksOnceAboutTheRunGoing) {
    const std::string file = folder + "external.txt";
    {
        std::ofstream out(file);
        out << "rc\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 100n\n.tran 1u 1m\n.end\n";
    }
    ASSERT_TRUE(StartLongRun(*circuit));
    CIPCSrvDoc* first = EngineRun.currentSession;
    SimRun* firstRun = first->m_run;
    const pid_t engine = EnginePid();

    ui.Answer(MsgAnswer::No);
    OnRunExternalNetlist(*other);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind(kAnotherRun, 0), 0u) << ui.Texts()[0];
    EXPECT_EQ(EngineRun.currentSession, first);
    EXPECT_TRUE(Exists(engine));

    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    ui.AnswerFile(file);
    OnRunExternalNetlist(*other);
    EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_NE(EngineRun.currentSession, first);
    const std::string log = firstRun->GetLog().ToString();
    ASSERT_GE(log.size(), std::string(kAborted).size());
    EXPECT_EQ(log.substr(log.size() - std::string(kAborted).size()), kAborted);
    ASSERT_TRUE(SessionOver());
    EXPECT_FALSE(Exists(engine));
    CSimulationResult* result = other->GetSimIF()->GetRunList().back()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_hasData, 1);
}

// What lets go of the circuit's runs, given while its session lets events
// through in the middle of an engine text: the session is stopped first and
// reads nothing more into them, its engine goes, the circuit's windows may
// close again, and the next run starts unasked.
enum class Release { GraphsCommand, ReplacedByRun, Detached, CircuitClosed };

struct ReleaseCase {
    const char* name;
    Release release;
};

const ReleaseCase kReleases[] = {
    {"GraphsCommand", Release::GraphsCommand},
    {"ReplacedByRun", Release::ReplacedByRun},
    {"Detached", Release::Detached},
    {"CircuitClosed", Release::CircuitClosed},
};

class ReleaseInThePump : public OneEngineRun, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseInThePump, StopsTheSessionBeforeItsRunsGo) {
    ASSERT_TRUE(StartLongRun(*circuit));
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    CSimIF* simIF = circuit->GetSimIF();
    CommandInThePump pump;
    const ScopedMessagePumpInstall installed(pump);
    pump.command = [&] {
        switch (GetParam().release) {
            case Release::GraphsCommand:
                // "Close All Windows for this Circuit" of its graph.
                simIF->CloseResults(0);
                break;
            case Release::ReplacedByRun:
                simIF->CloseResults(1);
                break;
            case Release::Detached:
                simIF->DetachRuns();
                break;
            case Release::CircuitClosed:
                circuit.reset();
                break;
        }
    };
    ASSERT_TRUE(PumpUntil([&] { return pump.given; }));
    ASSERT_TRUE(SessionOver());
    EXPECT_TRUE(PumpUntil([&] { return !Exists(engine); }));
    EXPECT_EQ(EngineRun.running, 0);
    if (circuit) {
        EXPECT_EQ(simIF->m_sessionActive, 0);
        EXPECT_TRUE(std::ranges::all_of(simIF->GetRunList(),
                                        [](const SimRun* run) { return run == nullptr; }));
    }
    OtherRunsUnasked();
}

INSTANTIATE_TEST_SUITE_P(Roads, ReleaseInThePump, ::testing::ValuesIn(kReleases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The engine session: the text the engine pulls, the texts it pushes, the
// line dispatcher, the launch with its questions, batch files, and whole
// runs of the engine program over pipes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Patience.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/AppEngineEnvironment.h"
#include "app/AppTestSupport.h"
#include "app/Settings.h"
#include "engine/EngineLaunch.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "engine/ValueRecord.h"
#include "model/Value.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/SimulationResult.h"

namespace {

// One point as the dispatcher reported it. The index is the text behind the tag, kept with its
// leading space, which std::stod skips later. A second record of the same name in one point
// replaces the first.
struct SessionPoint {
    std::string index;
    std::map<std::string, ValueRecord> values;
};

// The kind stays unknown when a point arrives before any analysis was begun. The two flags come
// from different hook calls, so a test can tell an analysis the engine ended from one that was cut
// off.
struct Analysis {
    int32_t kind = kAnalysisUnknown;
    std::vector<SessionPoint> points;
    bool ended = false;
    bool interrupted = false;
};

// Records what the dispatcher hands on, and builds the decks of a series.
class RecordingHooks : public EngineSessionHooks {
public:
    // Each start appends an entry, so the last entry is the one that the other hooks write to.
    void BeginResult(CIPCSrvDoc&, int32_t kind) override { analyses.push_back({kind}); }
    // Without an open analysis an entry of unknown kind is made first, because back() on an empty
    // vector is undefined.
    void BeginPoint(CIPCSrvDoc&, std::string_view index, bool) override {
        if (analyses.empty()) analyses.push_back({});
        analyses.back().points.push_back({std::string(index)});
    }
    // A value that comes before any point has nowhere to go and is dropped, so such a record shows
    // up in the tests as a missing name.
    void StoreValue(CIPCSrvDoc&, const ValueRecord& value) override {
        if (!analyses.empty() && !analyses.back().points.empty())
            analyses.back().points.back().values[value.name] = value;
    }
    void EndAnalysis(CIPCSrvDoc&) override {
        if (!analyses.empty()) analyses.back().ended = true;
    }
    void CompleteInterrupted(CIPCSrvDoc&) override {
        if (!analyses.empty()) analyses.back().interrupted = true;
    }
    // The mode is kept as a plain int so that whole rows can be compared, and printed on failure,
    // as ordinary pairs.
    void ListRow(CIPCSrvDoc&, EngineListMode mode, std::string_view row, bool) override {
        rows.emplace_back(static_cast<int>(mode), std::string(row));
    }
    // Requests that leave the window where it is are not counted. The dispatcher and batch tests
    // use the count to see that an error line, and no warning, brought the log forward.
    void ShowLogWindow(CIPCSrvDoc&, const CChangingString&, bool toFront) override {
        if (toFront) ++logToFront;
    }
    // The data folder is copied at the moment the deck is asked for, which lets a test check that
    // the folder was already corrected by then. A run number outside decks gives an empty deck.
    std::string BuildRunDeck(CSimIF&, int16_t run) override {
        dataFolderAtDeck = SimulationDataDirectory;
        return run >= 0 && static_cast<size_t>(run) < decks.size() ? decks[run] : std::string();
    }
    // Adds up the points of all analyses. The tests with long runs poll this sum to know that the
    // engine is well under way before they pause, kill or stop it.
    size_t Points() const {
        size_t n = 0;
        for (const Analysis& a : analyses) n += a.points.size();
        return n;
    }

    std::vector<Analysis> analyses;
    std::vector<std::pair<int, std::string>> rows;
    std::vector<std::string> decks;
    // Where the deck's text-file parameters went while it was written.
    std::string dataFolderAtDeck;
    int logToFront = 0;
};

// Pipes, posted calls and timers are all driven by hand here: nothing queued is read and no poll
// falls due until a test steps them. That makes the state between two steps something a test can
// check.
class EngineSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // EngineRun is shared by the whole program, so it is reset here and again in TearDown;
        // otherwise a session or run index from one test would reach the next.
        EngineRun = EngineRunState{};
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string;
        // afterwards it holds the name of the new folder.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "z9session.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets the tests append a file name directly.
        folder = pattern + "/";
        environment.SetEnginePath(Z9_XREZER_PATH, false);
        environment.SetDataFolder(folder);
    }
    void TearDown() override {
        // Pending calls run while the hooks, the environment and the folder still exist, since the
        // members are destroyed after TearDown. The second pass gives calls posted during the
        // first their turn.
        calls.RunPending();
        calls.RunPending();
        // With an error code the removal reports failure without throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        EngineRun = EngineRunState{};
    }

    // Steps pipes and posted calls until done() or a generous limit.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return WaitUntil(
            done,
            [this] {
                // Posted calls come first, and the pipes are stepped when there were none to run.
                // Queued texts are thus worked off before more engine output is taken in.
                if (calls.RunPending() == 0) watch.Step(20);
            },
            limitMs);
    }

    // The deck must end in a line feed, or ">ENDNET" would be joined to its last line and not be
    // seen as a tag.
    std::string Framed(const std::string& deck) { return ">NETLIST\n" + deck + ">ENDNET\n"; }

    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    // The order of the members matters: each installer is declared after the object it refers to,
    // and as members are destroyed in reverse, it is gone before that object is.
    RecordingHooks hooks;
    ScopedEngineSessionHooks hooksInstalled{hooks};
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
    std::string folder;
};

// The record is binary and its value may contain a line feed, so it travels in a std::string with
// its own length and is joined to the text without any separator.
std::string Record(const std::string& name, double value) {
    std::string out;
    AppendValueRecord(out, name, value);
    return out;
}

// --- the text the engine pulls ----------------------------------------------------------

TEST_F(EngineSessionTest, ReceiveLineHandsOutTagsAloneAndDeckLinesInBatches) {
    struct Case {
        const char* buffer;
        std::vector<std::string> answers;  // until the buffer stays as it is
        const char* left;
    };
    // In the third row the carriage return, the indent and the empty line disappear, the two deck
    // lines come as one answer, and ">ENDNET" comes as an answer of its own. Text without a line
    // feed stays in the buffer and the call answers with an empty string, as it may still be
    // growing.
    const Case cases[] = {
        {"", {}, ""},
        {"\n>STOP\n", {"", ">STOP"}, ""},
        {"R1 a b 1k\r\n   C1 b 0 1n\n\n>ENDNET\n", {"R1 a b 1k\nC1 b 0 1n", ">ENDNET"}, ""},
        {"no line end", {""}, "no line end"},
        {"first\nlast without end", {"first", ""}, "last without end"},
        {">PAUSE\n  \n>CONT\n", {">PAUSE", ">CONT"}, ""},
    };
    for (const Case& c : cases) {
        CIPCSrvDoc doc;
        doc.AppendOutgoing(c.buffer);
        std::vector<std::string> answers;
        std::string text;
        // Ten pulls bound the loop, so a buffer that does not shrink fails the comparison and does
        // not hang the test.
        for (int i = 0; i < 10 && doc.IPCReceiveLine(text); ++i) {
            answers.push_back(text);
            // An empty answer with the expected rest in the buffer means no further progress.
            // Without this break "no line end" would collect the same empty answer up to ten
            // times.
            if (doc.OutgoingText() == c.left && text.empty()) break;
        }
        EXPECT_EQ(answers, c.answers) << c.buffer;
        EXPECT_EQ(doc.OutgoingText(), c.left) << c.buffer;
        // A drained buffer must make the next call return false. With an unfinished line left over
        // the call may return true, so those rows are exempt.
        EXPECT_FALSE(doc.IPCReceiveLine(text) && std::string(c.left).empty()) << c.buffer;
    }
}

TEST_F(EngineSessionTest, ReceiveLineBatchesStopNearTenThousandCharacters) {
    CIPCSrvDoc doc;
    std::string deck;
    // The 2000 lines make 24890 characters, which at about 10000 a piece needs at least three
    // pieces.
    for (int i = 0; i < 2000; ++i) deck += "R" + std::to_string(i) + " a b 1k\n";
    doc.AppendOutgoing(deck + ">ENDNET\n");
    std::string text, joined;
    size_t pieces = 0;
    while (doc.IPCReceiveLine(text) && text != ">ENDNET") {
        // The longest line, "R1999 a b 1k", has 12 characters, so the allowance of 20 covers one
        // whole line that crosses the limit.
        EXPECT_LE(text.size(), 10000u + 20u);
        // A batch comes without its last line feed. Putting one back must give the deck again,
        // which shows that no line was lost, repeated or cut between two batches.
        joined += text + "\n";
        ++pieces;
    }
    EXPECT_EQ(joined, deck);
    EXPECT_GT(pieces, 1u);
}

// --- texts the engine pushes -----------------------------------------------------------

TEST_F(EngineSessionTest, StoppingKeepsOnlyTheEnd) {
    CIPCSrvDoc doc;
    doc.Stop();
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kStopping);
    // After Stop a text is kept or dropped by whether it holds the session's end. The data line
    // vanishes; the second text has ">ENDSESSION" behind other words and still turns into the
    // abort line.
    doc.IPCSendLine(">DATAB 1e-3\n");
    doc.IPCSendLine("* some chatter >ENDSESSION\n");
    ASSERT_EQ(doc.Queue().size(), 1u);
    EXPECT_EQ(doc.Queue().front(), ">ABORTED 0.0000");
    calls.RunPending();
    EXPECT_EQ(doc.m_sessionEnded, 1);
    EXPECT_EQ(doc.m_kind, kAnalysisUnknown);
}

// Texts the engine sent before it read the stop are not read one by one
// after it: a note stands for them, and the session's end when one of them
// held it, so a stopped session ends as soon as the engine does.
TEST_F(EngineSessionTest, StoppingDropsTheQueuedPoints) {
    struct Case {
        std::vector<std::string> queued;
        std::vector<std::string> left;
    };
    // The second row's three texts shrink to one note. In the third row the end of the session sat
    // in the second text, behind ">ENDANAL", so the abort line is queued after the note.
    const Case cases[] = {
        {{}, {}},
        {{">DATAB 1e-3\n", ">DATAB 2e-3\n", ">ENDDATA\n"}, {">MESSAGE: aborting"}},
        {{">DATAB 1e-3\n", ">ENDANAL\n>ENDSESSION\n"}, {">MESSAGE: aborting", ">ABORTED 0.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.queued));
        CIPCSrvDoc doc;
        for (const std::string& text : c.queued) doc.IPCSendLine(text);
        doc.Stop();
        // The queue is copied before the posted calls run, because reading it empties it.
        EXPECT_EQ(std::vector<std::string>(doc.Queue().begin(), doc.Queue().end()), c.left);
        calls.RunPending();
        // The note alone also leads to the end of the session, though no abort line follows it.
        // With nothing queued at the stop the session is still open here; the next test shows
        // OnQueuedText ending it.
        EXPECT_EQ(doc.m_sessionEnded, c.queued.empty() ? 0 : 1);
    }
}

TEST_F(EngineSessionTest, StopWithNothingQueuedEndsTheSession) {
    CIPCSrvDoc doc;
    doc.Stop();
    // Called directly, as no text was sent that could bring the view to read its queue.
    doc.GetView()->OnQueuedText();
    EXPECT_EQ(doc.m_sessionEnded, 1);
    EXPECT_TRUE(doc.IsClosed());
}

// --- the dispatcher ------------------------------------------------------------------

TEST_F(EngineSessionTest, DispatcherTranscript) {
    ScriptedUi ui;
    // One answer is scripted for the one box expected, the convergence message for the ">ERR"
    // line.
    ui.Answer(MsgAnswer::Ok);
    CIPCSrvDoc doc;
    std::string text = ">beginanal_tran\n>DATAB 1E-3\n";
    // A value whose bytes hold a line feed is read by its length byte.
    float withLf;
    // Three of the four bytes are line feeds. Copying them with memcpy keeps them exactly as
    // written, so a reader that cut the data block at line feeds would break this record apart.
    const unsigned char bytes[4] = {0x0A, 0x0A, 0x0A, 0x3F};
    std::memcpy(&withLf, bytes, 4);
    text += Record("out", withLf) + Record("0", 0.0);
    // ">ENDDATA" follows straight on the second record, without a line feed between them, so it is
    // found only if both records are measured correctly.
    text += ">ENDDATA\n>TABLENAME t1\n>ERR MATRIX IS SINGULAR at node 3\n";
    // The warning repeats the words of the error line in another letter case, yet must not raise a
    // second box. "plain row" comes while no list is open and goes to the log, whereas "0 da d"
    // between the dictionary tags reaches ListRow.
    text += ">WARNING matrix is singular\nplain row\n>EVTDICT\n0 da d\n>ENDDICT\n";
    // The last line has no line feed, and the dispatcher must still act on it.
    text += ">ENDANAL\n>ENDSESSION";
    doc.IPCSendLine(text);
    calls.RunPending();

    ASSERT_EQ(hooks.analyses.size(), 1u);
    const Analysis& a = hooks.analyses[0];
    EXPECT_EQ(a.kind, kAnalysisTran);
    ASSERT_EQ(a.points.size(), 1u);
    EXPECT_EQ(a.points[0].index, " 1E-3");
    ASSERT_TRUE(a.points[0].values.count("out"));
    // The record carries single precision. Going from float to double and back loses nothing, so
    // exact equality is right here.
    EXPECT_EQ(static_cast<float>(a.points[0].values.at("out").re), withLf);
    EXPECT_TRUE(a.points[0].values.count("0")) << "the ground record goes to the store";
    EXPECT_TRUE(a.ended);
    EXPECT_FALSE(a.interrupted);
    EXPECT_EQ(hooks.rows, (std::vector<std::pair<int, std::string>>{
                              {static_cast<int>(EngineListMode::EventDictionary), "0 da d"}}));
    EXPECT_EQ(ui.Texts().size(), 1u) << "the convergence box comes for the error line only";
    EXPECT_EQ(hooks.logToFront, 1);
    const std::string log = doc.m_run->GetLog().ToString();
    // Tags are matched without regard to case, but the log keeps the spelling the engine used.
    EXPECT_NE(log.find("\r\n>beginanal_tran"), std::string::npos);
    EXPECT_NE(log.find("\r\nplain row"), std::string::npos) << "a row with no list open";
    EXPECT_EQ(log.find("TABLENAME"), std::string::npos);
    EXPECT_EQ(log.find(">DATAB"), std::string::npos);
    EXPECT_NE(log.find(">ENDSESSION"), std::string::npos);
    EXPECT_EQ(doc.m_sessionEnded, 1);
    EXPECT_TRUE(doc.IsClosed());
}

TEST_F(EngineSessionTest, AnEndWithAnAnalysisOpenCompletesItInterrupted) {
    CIPCSrvDoc doc;
    // The literal is split because a hex escape takes in every hex digit behind it, and b, a and d
    // are such digits. The bytes sent are "Abad" and a line feed, placed where the next record
    // would begin.
    doc.IPCSendLine(">BEGINANAL_DCTRCURVE\n>DATAB 0\n" + Record("v(a)", 1.5) +
                    "\x41"
                    "bad\n");
    // No ">ENDANAL" has come, so the analysis is still open when the session ends, and
    // CompleteInterrupted is called for it.
    doc.IPCSendLine(">ABORTED 3\n");
    calls.RunPending();
    calls.RunPending();
    ASSERT_EQ(hooks.analyses.size(), 1u);
    EXPECT_EQ(hooks.analyses[0].kind, kAnalysisDcSweep);
    EXPECT_TRUE(hooks.analyses[0].interrupted);
    EXPECT_EQ(doc.m_inDataBlock, 0) << "a bad record closed the block";
    EXPECT_NE(doc.m_run->GetLog().ToString().find("Abad"), std::string::npos);
    EXPECT_EQ(doc.m_sessionEnded, 1);
}

// --- names -------------------------------------------------------------------------------

TEST(EngineNames, TitlesAndProbeNames) {
    // The extension is dropped, the last argument selects the word and the middle one becomes the
    // number, so 2 and 3 give "Transient-2". A kind without a word leaves its place empty, hence
    // the two hyphens in "amp--0".
    EXPECT_EQ(BuildResultTitle("amp.ckt", 2, 3), "amp-Transient-2");
    EXPECT_EQ(BuildResultTitle("amp.ckt", 0, 28), "amp--0");
    // The name is taken out of v( ) or I( ), and text behind the closing bracket is discarded.
    // Another function letter, a missing bracket or an empty name returns the input unchanged.
    const std::pair<const char*, const char*> probes[] = {
        {"v(out)", "out"}, {"I(R1)x", "R1"}, {"v(out", "v(out"}, {"x(a)", "x(a)"}, {"v()", "v()"}};
    for (const auto& [in, out] : probes) EXPECT_EQ(StripProbeFunction(in), out) << in;
    // Case does not matter but spaces do: "TRAN " with its trailing space is unknown.
    EXPECT_EQ(AnalysisKindFromEngineName("tran"), kAnalysisTran);
    EXPECT_EQ(AnalysisKindFromEngineName("PARAMSWEEP"), kAnalysisDcSweep);
    EXPECT_EQ(AnalysisKindFromEngineName("TRAN "), kAnalysisUnknown);
}

// A lone line feed gains a carriage return and an existing pair stays as it is, so mixed text
// comes out uniform and no return is doubled.
TEST(EngineNames, ConvertToCrLf) {
    EXPECT_EQ(ConvertToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ConvertToCrLf("\n"), "\r\n");
}

// --- batch -----------------------------------------------------------------------------

TEST(BatchValues, ParseFields) {
    struct Case {
        const char* text;
        double value;
        bool last;
        size_t length;
    };
    // The length leaves out the character that ends the field: "-2e-3" before a tab is 5. A tab
    // means more fields follow, while a line feed or the end of the text marks the last one. An
    // undefined number, as the Windows C runtime prints it, becomes -99999 even with a character
    // in front of it.
    const Case cases[] = {
        {"1.5", 1.5, true, 3},
        {"-2e-3\t4", -2e-3, false, 5},
        {"7\nrest", 7.0, true, 1},
        {"-1.#IND00e+000", -99999.0, true, 14},
        {"x-1.#IND00e+000\t", -99999.0, false, 15},
    };
    for (const Case& c : cases) {
        const BatchValue v = ParseBatchValue(c.text);
        EXPECT_DOUBLE_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.last, c.last) << c.text;
        EXPECT_EQ(v.length, c.length) << c.text;
    }
}

TEST_F(EngineSessionTest, BatchOutputFileIsReadThroughTheDispatcher) {
    // The fixture is copied under the name that ReadBatchOutput looks for in the data folder, so
    // the stored file itself is not touched.
    std::filesystem::copy_file(std::string(Z9_FIXTURES_DIR) + "/engine/batch_ac_ipcout.txt",
                               folder + "ipcout.txt");
    CIPCSrvDoc doc;
    // The session is marked as batch by hand and the output is read directly, without a launch or
    // the status poll.
    doc.m_batch = true;
    doc.GetView()->ReadBatchOutput();
    ASSERT_EQ(hooks.analyses.size(), 1u);
    const Analysis& a = hooks.analyses[0];
    EXPECT_EQ(a.kind, kAnalysisAc);
    ASSERT_EQ(a.points.size(), 2u);
    const ValueRecord& out = a.points[0].values.at("v(out)");
    // Real and complex values may stand in the same point: v(out) is complex where v(in) is not.
    EXPECT_TRUE(out.isComplex);
    EXPECT_DOUBLE_EQ(out.re, 0.5);
    EXPECT_DOUBLE_EQ(out.im, -0.25);
    EXPECT_FALSE(a.points[0].values.at("v(in)").isComplex);
    // This field holds an undefined number, which ParseBatchValue replaces by -99999.
    EXPECT_DOUBLE_EQ(a.points[1].values.at("v(out)").re, -99999.0);
    const std::string log = doc.m_run->GetLog().ToString();
    EXPECT_NE(log.find("\r\n>NOTE looks like a tag"), std::string::npos);
    EXPECT_EQ(hooks.logToFront, 1) << "#FATAL is an error in batch output";
    EXPECT_EQ(doc.m_state, CIPCSrvDoc::kFinished);
}

TEST_F(EngineSessionTest, BatchStatusPoll) {
    struct Case {
        const char* status;  // null: no file
        bool pollsAgain;
        bool ended;
    };
    // The word is compared as a whole, without regard to case and with a line feed allowed behind
    // it. "running late" therefore neither polls again nor ends the session, and the same goes for
    // an empty or missing file. "DONE." counts as done with or without its full stop.
    const Case cases[] = {
        {"running", true, false},       {"RUNNING\n", true, false}, {"PreRun", true, false},
        {"running late", false, false}, {"", false, false},         {nullptr, false, false},
        {"DONE.", false, true},         {"done", false, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder + "status.txt");
        std::filesystem::remove(folder + "ipcout.txt");
        // The temporary stream is closed at the end of the statement, so the word is in the file
        // before the poll reads it.
        if (c.status != nullptr) std::ofstream(folder + "status.txt") << c.status;
        std::ofstream(folder + "ipcout.txt") << ">ENDSESSION\n";
        ScriptedUi ui;
        auto* doc = new CIPCSrvDoc;
        doc->m_batch = true;
        doc->GetView()->StartSession();
        // One second is one poll: the timer fires once, and whether it is still running afterwards
        // tells whether the session goes on waiting.
        timers.Advance(1000);
        EXPECT_EQ(timers.IsRunning(*doc->GetView(), CIPCSrvView::kBatchTimer), c.pollsAgain)
            << (c.status ? c.status : "(none)");
        EXPECT_EQ(doc->m_sessionEnded != 0, c.ended) << (c.status ? c.status : "(none)");
        EXPECT_TRUE(ui.Texts().empty());
        delete doc;
        // Each row must start from an idle program, because StartSession works with the shared run
        // state.
        EngineRun = EngineRunState{};
    }
}

TEST_F(EngineSessionTest, BatchGivesUpAfterTenPreRunAnswers) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Ok);
    std::ofstream(folder + "status.txt") << "PreRun";
    auto* doc = new CIPCSrvDoc;
    doc->m_batch = true;
    doc->GetView()->StartSession();
    // The file keeps saying "PreRun", so ten polls in ten seconds pass without a message. The
    // eleventh, a second later, shows the box and closes the session.
    timers.Advance(10000);
    EXPECT_TRUE(ui.Texts().empty());
    timers.Advance(1000);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "After 10 tries, simulation still hasn't started.  Program will "
                              "abort this simulation."});
    EXPECT_TRUE(doc->IsClosed());
    delete doc;
}

TEST_F(EngineSessionTest, BatchFileCloseAsksOnlyWhileTheEngineMayWork) {
    struct Case {
        const char* status;
        bool asks;
    };
    for (const Case& c :
         {Case{"running", true}, Case{"PreRun", true}, Case{"done", false}, Case{nullptr, false}}) {
        std::filesystem::remove(folder + "status.txt");
        if (c.status != nullptr) std::ofstream(folder + "status.txt") << c.status;
        ScriptedUi ui;
        // The answer No keeps the session open, which is why IsClosed must be the opposite of asks
        // below. An answer is queued only for rows that should ask.
        if (c.asks) ui.Answer(MsgAnswer::No);
        CIPCSrvDoc doc;
        doc.m_batch = true;
        doc.OnFileClose();
        EXPECT_EQ(ui.Texts().size(), c.asks ? 1u : 0u) << (c.status ? c.status : "(none)");
        EXPECT_EQ(doc.IsClosed(), !c.asks) << (c.status ? c.status : "(none)");
    }
}

// --- launching ----------------------------------------------------------------------------

TEST(EngineLaunch, CommandLinesAndTails) {
    // A word whose flag is off is left out entirely: with just the third flag set the tail ends in
    // DEEP and has no WIDE.
    EXPECT_EQ(BuildEngineTail(true, true, true), " -ipc BATCH 0 WIDE DEEP");
    EXPECT_EQ(BuildEngineTail(false, false, true), " -ipc INTERACTIVE 0 DEEP");
    // The tail starts with a space and joining adds another, hence two spaces in the result. A
    // path that is already quoted is not quoted again.
    EXPECT_EQ(BuildEngineCommandLine("/opt/my engine/xrezer", " -ipc BATCH 0"),
              "\"/opt/my engine/xrezer\"  -ipc BATCH 0");
    EXPECT_EQ(BuildEngineCommandLine("\"/opt/x\"", " -ipc BATCH 0"), "\"/opt/x\"  -ipc BATCH 0");
    EXPECT_EQ(SplitEngineTail(" -ipc INTERACTIVE 0 WIDE"),
              (std::vector<std::string>{"-ipc", "INTERACTIVE", "0", "WIDE"}));
    // Trailing spaces go and the path ends in exactly one slash, whether it had none or two.
    EXPECT_EQ(NormaliseDataFolder("/tmp/sim  "), "/tmp/sim/");
    EXPECT_EQ(NormaliseDataFolder("/tmp/sim//"), "/tmp/sim/");
}

TEST_F(EngineSessionTest, AMissingEngineIsLookedForTwiceThenGivenUp) {
    ScriptedUi ui;
    environment.SetEnginePath(folder + "no such engine", false);
    hooks.decks = {Framed("t\nR1 a 0 1\n.op\n.end\n")};
    CSimIF simIF;
    // Each round needs two boxes confirmed and one file dialog cancelled. Two rounds give four
    // texts, and the two answers queued after the loop bring the total to the six checked below.
    for (int i = 0; i < 2; ++i) ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).CancelFile();
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    simIF.RunInteractive(0);
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Rezer executable '" + folder +
                            "no such engine' not found (or already open).\nPlease double check "
                            "the path.");
    EXPECT_EQ(texts[1], "Please locate the XRezer engine, which is needed to run the simulation.");
    EXPECT_EQ(texts[5], "Rezer simulation engine, Rezer3F5, failed to execute");
    EXPECT_EQ(environment.IPCDebug(), "0");
    EXPECT_EQ(EngineRun.running, 0);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(EngineSessionTest, AFoundEngineIsKeptAndStarted) {
    ScriptedUi ui;
    environment.SetEnginePath("", false);
    hooks.decks = {Framed("t\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n")};
    CSimIF simIF;
    ui.Answer(MsgAnswer::Ok);  // no path set
    // The second box asks for the engine, and the file dialog then returns a real path, so no
    // second round is needed.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).AnswerFile(Z9_XREZER_PATH);
    simIF.RunInteractive(0);
    EXPECT_EQ(environment.EnginePath(), Z9_XREZER_PATH);
    ASSERT_NE(EngineRun.currentSession, nullptr);
    CIPCSrvDoc* doc = EngineRun.currentSession;
    // RunInteractive only starts the run. The session works as the test pumps it, and the shared
    // pointer becomes null when it has closed.
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    ASSERT_EQ(hooks.analyses.size(), 1u);
    EXPECT_EQ(hooks.analyses[0].kind, kAnalysisDcOp);
    // V1 fixes node a at 1 volt whatever the resistor is, so the operating point is known exactly.
    EXPECT_NEAR(hooks.analyses[0].points.at(0).values.at("a").re, 1.0, 1e-6);
    (void)doc;
    EXPECT_EQ(simIF.GetRunList().size(), 1u);
}

TEST_F(EngineSessionTest, AnEngineThatExitsAtOnceEndsTheSessionAborted) {
    // This program exits without reading the deck or writing anything, so the abort line found in
    // the log was supplied by the session.
    environment.SetEnginePath("/bin/true", false);
    hooks.decks = {Framed("t\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    ASSERT_NE(EngineRun.currentSession, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    const std::string log = simIF.GetRunList().back()->GetLog().ToString();
    EXPECT_NE(log.find(">ABORTED 0.0000"), std::string::npos) << log;
    EXPECT_EQ(simIF.m_simRunning, 0);
}

TEST_F(EngineSessionTest, RunOneOfASeriesAddsNoRecord) {
    environment.SetEnginePath("/bin/true", false);
    hooks.decks = {Framed("t\n.end\n"), Framed("t\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    // Run 0 adds the record and later runs of the series share it, so the list still has one entry
    // after both.
    simIF.RunInteractive(1);
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    EXPECT_EQ(simIF.GetRunList().size(), 1u);
}

TEST_F(EngineSessionTest, StatusFileQuestionBeforeABatchRun) {
    struct Case {
        const char* status;
        bool asks;
    };
    for (const Case& c :
         {Case{"Running", true}, Case{"prerun", true}, Case{"done", false}, Case{nullptr, false}}) {
        std::filesystem::remove(folder + "status.txt");
        if (c.status != nullptr) std::ofstream(folder + "status.txt") << c.status;
        ScriptedUi ui;
        if (c.asks) ui.Answer(MsgAnswer::No);
        hooks.decks = {Framed("t\n.end\n")};
        CSimIF simIF;
        // With No as the answer nothing is written and the call returns false, so its result is
        // the opposite of asks.
        EXPECT_EQ(simIF.WriteDeckFiles(0), !c.asks);
        EXPECT_EQ(ui.Texts().size(), c.asks ? 1u : 0u);
        if (!c.asks) {
            std::ifstream status(folder + "status.txt");
            std::string word;
            status >> word;
            // WriteDeckFiles leaves this word behind; the status poll counts it as an engine that
            // has not started yet.
            EXPECT_EQ(word, "PreRun");
            struct stat info {};
            ASSERT_EQ(stat((folder + "ipcin.txt").c_str(), &info), 0);
            // The mask 077 picks out the permissions of the group and of others, and none may be
            // set.
            EXPECT_EQ(info.st_mode & 077, 0u) << "the deck is the user's alone";
        }
        EngineRun = EngineRunState{};
    }
}

TEST_F(EngineSessionTest, DeckFilesAreNotWrittenThroughASymbolicLink) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Ok);
    const std::string target = folder + "elsewhere.txt";
    std::ofstream(target) << "keep";
    // The link stands where the deck would be written. Opening it for writing in the usual way
    // would empty the file it points to, so that file must still hold "keep" afterwards.
    std::filesystem::create_symlink(target, folder + "ipcin.txt");
    hooks.decks = {Framed("t\n.end\n")};
    CSimIF simIF;
    EXPECT_FALSE(simIF.WriteDeckFiles(0));
    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(EngineSessionTest, AMissingDataFolderIsMadePrivate) {
    // Neither "sub" nor "SimData" exists, so both levels have to be made. The path also lacks its
    // slash, which the stored folder has afterwards.
    environment.SetDataFolder(folder + "sub/SimData");
    hooks.decks = {Framed("t\n.end\n")};
    CSimIF simIF;
    EXPECT_TRUE(simIF.WriteDeckFiles(0));
    EXPECT_EQ(environment.DataFolder(), folder + "sub/SimData/");
    struct stat info {};
    ASSERT_EQ(stat((folder + "sub/SimData").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The application's data folder, corrected for a run, is in the program's
// settings file at once, not only when the program closes in order.
TEST_F(EngineSessionTest, ACorrectedDataFolderIsSavedAtOnce) {
    // The settings file is redirected into the test's folder, so the user's own settings are
    // neither read nor changed.
    ScopedEnv config("Z9_CONFIG_DIR", folder + "config");
    std::filesystem::create_directories(folder + "config");
    AppSettings settings;
    settings.SimData = folder + "sim  ";
    AppEngineEnvironment application(settings);
    // Takes the place of the fixture's environment until the end of this test.
    ScopedEngineEnvironment installed(application);
    hooks.decks = {Framed("t\n.end\n")};
    CSimIF simIF;
    EXPECT_TRUE(simIF.WriteDeckFiles(0));
    EXPECT_EQ(settings.SimData, folder + "sim/");
    // Read back from the profile while the settings object still lives, so the value cannot come
    // from a save at closing.
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "SimData"), folder + "sim/");
    EXPECT_TRUE(std::filesystem::exists(folder + "sim/ipcin.txt"));
}

TEST_F(EngineSessionTest, AnInteractiveRunMakesTheMissingDataFolderAndStarts) {
    ScriptedUi ui;
    environment.SetDataFolder(folder + "first/SimData");
    hooks.decks = {Framed("t\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    ASSERT_NE(EngineRun.currentSession, nullptr) << ::testing::PrintToString(ui.Texts());
    // The folder was recorded inside BuildRunDeck, so the missing slash had been added before the
    // deck was built and not merely before the launch.
    EXPECT_EQ(hooks.dataFolderAtDeck, folder + "first/SimData/");
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    EXPECT_EQ(hooks.analyses.size(), 1u);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    struct stat info {};
    ASSERT_EQ(stat((folder + "first/SimData").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// --- whole runs of the engine program -----------------------------------------------------

const char* kClipper =
    "Diode clipper\nV1 in 0 DC 1 AC 1 SIN(0 2 1k)\nR1 in out 1k\nD1 out 0 dmod\n"
    ".model dmod D(IS=1e-14)\n";

// ngspice's batch program on a deck with a ".print" card: the rows of its
// printed table as (scale, value).
std::vector<std::pair<double, double>> NgspicePrinted(const std::string& folder,
                                                      const std::string& deck) {
    std::ofstream(folder + "peer.cir") << deck;
    Process ngspice;
    Process::StartOptions options;
    options.workingDir = folder;
    // An ngspice that cannot be started gives an empty table, which then fails the caller's
    // comparison of sizes.
    if (!ngspice.Start("ngspice", {"-b", "peer.cir"}, options)) return {};
    ngspice.CloseStdin();
    std::string out, ignored;
    // Both streams are read until they end. If the error stream were left alone, a full pipe could
    // block ngspice and its output would not finish.
    while (!ngspice.StdoutAtEnd() || !ngspice.StderrAtEnd()) {
        ngspice.WaitForData(kPatienceMs);
        ngspice.ReadStdout(out);
        ngspice.ReadStderr(ignored);
    }
    ngspice.Wait(kPatienceMs);
    std::vector<std::pair<double, double>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Table rows begin with their index, so headings and rules are skipped by the first
        // character. The cast is needed because isdigit is undefined for negative char values.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream fields(line);
        double index, scale, value;
        // A line that starts with a digit but does not hold three numbers is not a row of the
        // table either.
        if (fields >> index >> scale >> value) rows.emplace_back(scale, value);
    }
    return rows;
}

TEST_F(EngineSessionTest, AFourRunSeriesOverPipes) {
    const std::string circuit = kClipper;
    CSimIF simIF;
    simIF.SetOpSelected(true);
    CSimulation* dc = simIF.GetAnalysis(kAnalysisDcSweep);
    // From -2 to 2 in steps of 0.25 the sweep has 17 points.
    for (const auto& [name, text] :
         {std::pair{"name1", "V1"}, {"start1", "-2"}, {"stop1", "2"}, {"step1", "0.25"}})
        ASSERT_TRUE(dc->SetParamByName(name, text)) << name;
    simIF.SetDcSweepSelected(true);
    simIF.SetAcSelected(true);
    CSimulation* tran = simIF.GetAnalysis(kAnalysisTran);
    ASSERT_TRUE(tran->SetParamByName("tstop", "2m"));
    ASSERT_TRUE(tran->SetParamByName("uic", "false"));
    simIF.SetTranSelected(true);
    ASSERT_EQ(simIF.CountRuns(), 4);
    // The circuit is the same for all four decks; only the analysis lines differ by run.
    for (int16_t run = 0; run < 4; ++run)
        hooks.decks.push_back(Framed(circuit + simIF.BuildAnalysisLines(run) + ".end\n"));
    // The index and total of the series are set by hand; only run 0 is started here, and the
    // following runs are launched as the earlier sessions finish.
    EngineRun.runIndex = 0;
    EngineRun.runTotal = simIF.CountRuns();
    simIF.RunInteractive(0);
    ASSERT_TRUE(PumpUntil([&] {
        // A missing session alone does not mean the end, as there may be none between two runs.
        // The index must have passed the last run and no posted call may be waiting.
        return EngineRun.currentSession == nullptr && EngineRun.runIndex >= 4 &&
               calls.Pending() == 0;
    }));
    ASSERT_EQ(hooks.analyses.size(), 4u);
    const int kinds[] = {kAnalysisDcOp, kAnalysisDcSweep, kAnalysisAc, kAnalysisTran};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hooks.analyses[i].kind, kinds[i]);
        EXPECT_TRUE(hooks.analyses[i].ended);
        EXPECT_FALSE(hooks.analyses[i].points.empty());
    }
    EXPECT_TRUE(hooks.analyses[2].points[0].values.at("out").isComplex);
    EXPECT_EQ(simIF.GetRunList().size(), 1u) << "a series shares one run record";

    // The DC sweep point for point against ngspice's own printed table.
    const std::string dcCard = simIF.BuildAnalysisLines(1);
    const auto peer = NgspicePrinted(folder, circuit + dcCard + ".print dc v(out)\n.end\n");
    const Analysis& sweep = hooks.analyses[1];
    ASSERT_EQ(peer.size(), sweep.points.size()) << dcCard;
    for (size_t i = 0; i < peer.size(); ++i) {
        EXPECT_NEAR(std::stod(sweep.points[i].index), peer[i].first, 1e-9) << i;
        const double ours = sweep.points[i].values.at("out").re;
        // The printed table has six digits, the record single precision.
        EXPECT_NEAR(ours, peer[i].second, 1e-5 * std::max(1.0, std::fabs(ours))) << i;
    }
}

TEST_F(EngineSessionTest, PauseContinueAndStopEndAborted) {
    // 40 ms at a largest step of 20 ns takes at least two million steps, so the run cannot finish
    // before the test has paused, continued and stopped it.
    hooks.decks = {
        Framed("Long\nV1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\nR1 in out 1k\nC1 out 0 "
               "100n\n.tran 20n 40m 0 20n\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    CIPCSrvDoc* doc = EngineRun.currentSession;
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return hooks.Points() > 100; }));
    // The engine says when the pause held and when the run went on; the
    // session's log shows both.
    const auto logged = [&](const char* line) {
        return simIF.GetRunList().back()->GetLog().ToString().find(line) != std::string::npos;
    };
    doc->Pause();
    ASSERT_TRUE(PumpUntil([&] { return logged(">NOTE Paused"); }));
    doc->Continue();
    ASSERT_TRUE(PumpUntil([&] { return logged(">NOTE Continued") && hooks.Points() > 1000; }));
    doc->Stop();
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    // Pausing does not split the result: the points before and after it belong to one analysis.
    ASSERT_EQ(hooks.analyses.size(), 1u);
    EXPECT_TRUE(hooks.analyses[0].interrupted);
    EXPECT_GT(hooks.analyses[0].points.size(), 1000u);
    const std::string log = simIF.GetRunList().back()->GetLog().ToString();
    EXPECT_NE(log.find(">ABORTED"), std::string::npos);
}

TEST_F(EngineSessionTest, AKilledEngineEndsAborted) {
    hooks.decks = {
        Framed("Long\nV1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\nR1 in out 1k\nC1 out 0 "
               "100n\n.tran 20n 40m 0 20n\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    CIPCSrvDoc* doc = EngineRun.currentSession;
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return hooks.Points() > 100; }));
    // The path is made before the kill, as the process can no longer be asked for its number once
    // the session has closed.
    const std::string proc = "/proc/" + std::to_string(doc->GetPipes()->GetProcess().GetPid());
    // SIGKILL cannot be caught, so the engine has no chance to send an end of its own.
    doc->GetPipes()->GetProcess().Kill(SIGKILL);
    // Collected at once, while the session still has texts to read: none
    // is left behind as a zombie. Only the pipes are watched meanwhile.
    EXPECT_TRUE(
        WaitUntil([&] { return !std::filesystem::exists(proc); }, [&] { watch.Step(20); }));
    // The process is gone but the session is not: its queue is read by posted calls, which have
    // not been run yet.
    EXPECT_EQ(EngineRun.currentSession, doc);
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    ASSERT_EQ(hooks.analyses.size(), 1u);
    EXPECT_TRUE(hooks.analyses[0].interrupted);
    EXPECT_GT(hooks.analyses[0].points.size(), 100u);
    const std::string log = simIF.GetRunList().back()->GetLog().ToString();
    EXPECT_NE(log.find(">ABORTED 0.0000"), std::string::npos);
}

// An error while the session reads the engine's output (here a point its
// results cannot take) ends the session as Stop does: nothing is left
// half-read, the engine goes, the points before stay in the result, the log
// and a message name the failure, and the next run starts and ends.
TEST_F(EngineSessionTest, AnErrorWhileReadingEndsTheSessionCleanly) {
    struct FailingHooks : RecordingHooks {
        void StoreValue(CIPCSrvDoc& doc, const ValueRecord& value) override {
            // BeginPoint adds a point before its values arrive, so the error comes with the first
            // value of point 501. That is why 501 points are expected below, the last one without
            // values.
            if (Points() > 500) throw std::runtime_error("no room for another point");
            RecordingHooks::StoreValue(doc, value);
        }
    } failing;
    failing.decks = {
        Framed("Long\nV1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\nR1 in out 1k\nC1 out 0 "
               "100n\n.tran 20n 40m 0 20n\n.end\n")};
    ScriptedUi ui;
    CSimIF simIF;
    {
        // Replaces the fixture's hooks inside this block only. The second run is recorded by the
        // ordinary ones again.
        ScopedEngineSessionHooks installed(failing);
        simIF.RunInteractive(0);
        CIPCSrvDoc* doc = EngineRun.currentSession;
        ASSERT_NE(doc, nullptr);
        const std::string proc = "/proc/" + std::to_string(doc->GetPipes()->GetProcess().GetPid());
        ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }))
            << ::testing::PrintToString(ui.Texts());
        // Gone with the closed session, collected: no zombie is left.
        EXPECT_TRUE(PumpUntil([&] { return !std::filesystem::exists(proc); }));
    }
    EXPECT_EQ(simIF.m_simRunning, 0);
    EXPECT_EQ(EngineRun.running, 0);
    ASSERT_EQ(failing.analyses.size(), 1u);
    EXPECT_TRUE(failing.analyses[0].interrupted);
    EXPECT_EQ(failing.analyses[0].points.size(), 501u);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_NE(ui.Texts()[0].find("no room for another point"), std::string::npos);
    const std::string log = simIF.GetRunList().back()->GetLog().ToString();
    const size_t named = log.find("no room for another point");
    EXPECT_NE(named, std::string::npos);
    // The last abort line is searched for, and the failure must be named before it, so the log
    // gives the reason ahead of the end.
    EXPECT_LT(named, log.rfind("\r\n>ABORTED 0.0000")) << log.substr(log.size() - 300);

    // An ordinary run must start and end after the failure, with no further message.
    hooks.decks = {Framed(std::string(kClipper) + ".op\n.end\n")};
    simIF.RunInteractive(0);
    ASSERT_NE(EngineRun.currentSession, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    ASSERT_EQ(hooks.analyses.size(), 1u);
    EXPECT_TRUE(hooks.analyses[0].ended);
    EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
}

// An engine faster than its session: once a few megabytes of its output
// wait in the queue, the rest waits in the engine's pipe, and it flows
// again as the session reads.
TEST_F(EngineSessionTest, AFastEngineWaitsForTheSessionToCatchUp) {
    // At a largest step of 1 ns, 40 ms means at least forty million steps, far more output than
    // the queue takes.
    hooks.decks = {
        Framed("Long\nV1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\nR1 in out 1k\nC1 out 0 "
               "100n\n.tran 1n 40m 0 1n\n.end\n")};
    CSimIF simIF;
    simIF.RunInteractive(0);
    CIPCSrvDoc* doc = EngineRun.currentSession;
    ASSERT_NE(doc, nullptr);
    // Only the pipes are watched: the session reads nothing of its queue.
    ASSERT_TRUE(
        WaitUntil([&] { return doc->GetPipes()->ReadingHeld(); }, [&] { watch.Step(20); }));
    // The limit below is 4194304 bytes for the queue, 65536 for a pipe's content and 4096 more,
    // 4263936 in all.
    const size_t held = doc->QueuedBytes();
    // The read that filled the queue took no more than its room, and at
    // most a pipe's worth past it.
    EXPECT_LE(held, (size_t(4) << 20) + (size_t(64) << 10) + 4096);
    // The engine still has output to give during these steps, so an unchanged size shows that its
    // pipe is being left unread.
    for (int i = 0; i < 25; ++i) watch.Step(20);
    EXPECT_EQ(doc->QueuedBytes(), held) << "more was read while the queue was long";

    // Now posted calls run as well, so the session works off its queue. Reading resumes once the
    // queue has shrunk, here to less than half of what was held.
    ASSERT_TRUE(PumpUntil(
        [&] { return !doc->GetPipes()->ReadingHeld() && doc->QueuedBytes() < held / 2; }));
    // Another thousand points beyond this count show that values keep arriving after the hold was
    // lifted.
    const size_t points = hooks.Points();
    ASSERT_TRUE(PumpUntil([&] { return hooks.Points() > points + 1000; }));
    doc->Stop();
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    EXPECT_TRUE(hooks.analyses.at(0).interrupted);
}

TEST_F(EngineSessionTest, BatchRunGivesTheSameValues) {
    // From -2 to 2 in steps of 0.5 this is a sweep of 9 points.
    const std::string deck = Framed(std::string(kClipper) + ".dc V1 -2 2 0.5\n.end\n");
    hooks.decks = {deck};
    {
        CSimIF simIF;
        simIF.RunInteractive(0);
        ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    }
    // A second recorder keeps the batch result apart from the piped one, so that the two can be
    // compared point by point at the end.
    RecordingHooks batchHooks;
    batchHooks.decks = {deck};
    ScopedEngineSessionHooks installed(batchHooks);
    CSimIF simIF;
    EngineRun.runTotal = 1;
    simIF.RunBatch(0);
    ASSERT_NE(EngineRun.currentSession, nullptr);
    EXPECT_EQ(environment.IPCDebug(), "1");
    EXPECT_EQ(batchHooks.dataFolderAtDeck, folder);
    // The poll's second goes by once the engine has taken the deck: the
    // test's clock must not outrun a slow start.
    ASSERT_TRUE(PumpUntil([&] {
        // The condition also drives the clock: each look moves it on by one second, but not while
        // the file says "PreRun". Otherwise ten quick looks would use up the tries and the session
        // would give up on an engine that is merely slow.
        std::string word;
        std::ifstream(folder + "status.txt") >> word;
        if (word != "PreRun") timers.Advance(1000);
        return EngineRun.currentSession == nullptr;
    }));
    ASSERT_EQ(batchHooks.analyses.size(), 1u);
    ASSERT_EQ(hooks.analyses.size(), 1u);
    const Analysis& piped = hooks.analyses[0];
    const Analysis& filed = batchHooks.analyses[0];
    ASSERT_EQ(piped.points.size(), filed.points.size());
    for (size_t i = 0; i < piped.points.size(); ++i) {
        EXPECT_NEAR(std::stod(piped.points[i].index), std::stod(filed.points[i].index), 1e-9);
        const double a = piped.points[i].values.at("out").re;
        const double b = filed.points[i].values.at("out").re;
        // The allowed difference is one millionth of the value, and for values below 1 a fixed
        // 1e-6, so results near zero are not held to an impossible precision.
        EXPECT_NEAR(a, b, 1e-6 * std::max(1.0, std::fabs(a))) << i;
    }
}

}  // namespace

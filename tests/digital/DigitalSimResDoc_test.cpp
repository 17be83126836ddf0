// The digital results document: its trace list, its commands, the text
// table and the settings copy the circuit keeps.
#include "digital/DigitalSimResDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandIds.h"
#include "digital/digital_trace_support.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

using traces::Bytes;
using traces::PortPart;
using traces::TraceCircuit;

namespace {

// The tests compare this text in full, so the doubled spaces, including the one before "sources",
// are part of what is expected.
const char kDuplicateTrace[] =
    "There may be two signals with the same name 'A'.  This may cause problems.  Look at "
    "markers and probes and  sources for duplicate names and change the names of the markers "
    "if possible.";

// Lists the traces slot by slot and writes "-" for a null one, so a removed trace still takes up
// its place. A test can then see that "B" kept index 1 after index 0 was emptied.
std::vector<std::string> TraceNames(CDigitalSimResDoc& doc) {
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetTraceCount(); ++i) {
        TDigitalSignal* t = doc.TraceAt(i);
        out.push_back(t != nullptr ? t->GetName() : "-");
    }
    return out;
}

// The same list for the circuit's settings copy. It runs to GetSize(), which counts empty slots
// too, so gaps in the saved order show up as "-".
std::vector<std::string> TraceNames(CDigSimResTemplate& settings) {
    std::vector<std::string> out;
    for (int i = 0; i < settings.GetTraces().GetSize(); ++i) {
        TDigitalSignal* t = settings.TraceAt(i);
        out.push_back(t != nullptr ? t->GetName() : "-");
    }
    return out;
}

// Binary mode keeps the "\r\n" line ends as they are on disk, which matters when the result is
// compared with kTable. A file that can't be opened gives an empty string, so it shows up as a
// failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture for each test, so no traces or recorded messages carry over
// inside it. The scripted UI is declared before the circuit, so it is constructed first and
// destroyed last and is there while the circuit is set up and torn down.
class ResultsDocTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    TraceCircuit c;
    CDigitalSimResDoc& results() { return *c.doc.GetDigitalResults(); }
};

// ---- finding and making traces -------------------------------------------------------------

TEST_F(ResultsDocTest, ATraceAnswersToItsNameAnyCaseAndToVOfIt) {
    // The second argument ends up as the trace's bitCount, and the last one is 0 where a test
    // wants a hidden trace.
    results().AddSignal("A", 1, -1, 1);
    // Both the name and the "v(...)" wrapper vary in case here, so the lookup has to ignore case
    // in each and strip the wrapper before comparing.
    for (const char* key : {"A", "a", "v(A)", "V(a)"})
        EXPECT_NE(results().FindSignal(key), nullptr) << key;
    EXPECT_EQ(results().FindSignal("B"), nullptr);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(ResultsDocTest, TwoTracesOfOneNameGiveTheMessageAndNone) {
    results().AddSignal("A", 1, -1, 1);
    results().AppendSignal(new TDigitalSignal);
    // The second name differs from the first only in case, and that already counts as a duplicate.
    // FindSignal then returns null instead of the first match, and one message appears.
    results().TraceAt(1)->SetName("a");
    EXPECT_EQ(results().FindSignal("A"), nullptr);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], kDuplicateTrace);
}

TEST_F(ResultsDocTest, APartGetsANewTraceInItsBusForm) {
    struct Case {
        int pins;
        int32_t mode;
    };
    // The number of pins decides the bus form of a new trace: 8 pins give decimal, 1 pin gives a
    // single bit. The pin count is also in the part's name, so the two rounds use parts P8 and P1
    // and can't pick up each other's trace.
    for (const Case& k : {Case{8, kTraceDecimal}, Case{1, kTraceSingleBit}}) {
        auto* model = new traces::RecordingProbe;
        PortPart* part = c.PlaceModel<PortPart>("P" + std::to_string(k.pins), model, k.pins);
        TDigitalSignal* t = results().GetPartSignal(part);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->busMode, k.mode);
        EXPECT_EQ(t->bitCount, k.pins);
        EXPECT_EQ(t->sourcePartName, part->GetInstanceName());
        // Making the trace ties it up in several directions: the part links to it, the part's
        // model gets it to record into, and the trace points back to the circuit document.
        EXPECT_EQ(part->link, t);
        EXPECT_EQ(model->trace, t);
        EXPECT_EQ(t->GetDocument(), &c.doc);
        EXPECT_EQ(results().GetPartSignal(part), t) << "asked again, the same trace";
    }
}

TEST_F(ResultsDocTest, APortTakesTheTraceOfItsNameAndANetConnectorNever) {
    TDigitalSignal* existing = results().AddSignal("IN1", 1, -1, 1);
    // With the recorded part equal to the port's name, the trace counts as the port's own, and
    // GetPartSignal hands it back instead of making another.
    existing->sourcePartName = "IN1";
    PortPart* port = c.PlaceModel<PortPart>("IN1", new traces::RecordingProbe, 1);
    EXPECT_EQ(results().GetPartSignal(port), existing);

    TDigitalSignal* net = results().AddSignal("N1", 1, -1, 1);
    PortPart* connector = c.PlaceModel<PortPart>("N1", new traces::RecordingProbe, 1);
    connector->GetBehavior()->SetModelClass(static_cast<ModelClass>(108));
    TDigitalSignal* made = results().GetPartSignal(connector);
    EXPECT_NE(made, net);
    // The three are IN1, N1 and the new one made for the connector. A count of 2 would mean the
    // connector had taken over the trace already named N1.
    EXPECT_EQ(results().GetTraceCount(), 3);
}

TEST_F(ResultsDocTest, ATraceWhoseSourceIsGoneIsTakenOver) {
    TDigitalSignal* orphan = results().AddSignal("X1", 1, -1, 1);
    // No part called GONE exists in this circuit, so the record leads nowhere and the port X1 may
    // claim the trace by its title. If the recorded part existed, the trace would stay with that
    // part, as the next test shows.
    orphan->sourcePartName = "GONE";
    PortPart* port = c.PlaceModel<PortPart>("X1", new traces::RecordingProbe, 1);
    EXPECT_EQ(results().GetPartSignal(port), orphan);
}

// A port finds its trace by the part the trace records, whatever title
// Edit Traces gave it: retitled, the trace is still the port's, found
// again after a net rebuild forgot the link, and the port's model still
// records into it; a trace showing the port's name for another part is
// not the port's.
TEST_F(ResultsDocTest, APortFindsItsTraceByThePartItRecordsNotByItsTitle) {
    auto* model = new traces::RecordingProbe;
    PortPart* out1 = c.PlaceModel<PortPart>("OUT1", model, 1);
    PortPart* out2 = c.PlaceModel<PortPart>("OUT2", new traces::RecordingProbe, 1);
    TDigitalSignal* own = results().GetPartSignal(out1);
    TDigitalSignal* other = results().GetPartSignal(out2);
    own->SetName("BIT0");
    // The titles now mislead on purpose: the trace of OUT2 is shown as OUT1. A search by title
    // would give out1 the wrong trace, and a search by recorded part still gives the right one.
    other->SetName("OUT1");
    // With the links cleared, GetPartSignal can't answer from the part itself and has to search
    // the trace list. It then sets the links again, which the checks below confirm.
    out1->link = nullptr;
    out2->link = nullptr;
    EXPECT_EQ(results().GetPartSignal(out1), own);
    EXPECT_EQ(results().GetPartSignal(out2), other);
    EXPECT_EQ(results().GetTraceCount(), 2) << "no part gets a second trace";
    EXPECT_EQ(out1->link, own);
    EXPECT_EQ(out2->link, other);
    EXPECT_EQ(model->trace, own);
    EXPECT_EQ(results().FindPartTrace("out1"), own);
    EXPECT_EQ(results().FindPartTrace("BIT0"), nullptr) << "a title names no part";
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST_F(ResultsDocTest, AddSignalTakesTheSettingsCopyButItsOwnBusForm) {
    auto* saved = new TDigitalSignal;
    saved->SetName("BUS");
    saved->busMode = kTraceHex;
    saved->SetColor(0x00AA00);
    // A trace put straight into a settings array in this file gets its reference added by hand, to
    // stand for the array's hold on it. AddSignal needs no such step from its caller.
    saved->AddRef();
    c.doc.GetTraceTemplate()->GetTraces().Add(saved);
    TDigitalSignal* t = results().AddSignal("bus", 8, -1, 1);
    // The saved copy is matched as "BUS" against "bus" and passes on its colour, but its hex form
    // is dropped. The new trace is 8 bits wide and so starts as decimal.
    EXPECT_EQ(t->busMode, kTraceDecimal);
    EXPECT_EQ(t->bitCount, 8);
    EXPECT_EQ(t->GetColor(), 0x00AA00u);
}

TEST_F(ResultsDocTest, RemovingLeavesAnEmptyEntryAndMarksTheList) {
    results().AddSignal("A", 1, -1, 1);
    results().AddSignal("B", 1, -1, 1);
    // The flag is cleared after the two additions, so that whatever it shows later comes from
    // RemoveTrace alone.
    results().traceListChanged = 0;
    // Two traces make 0 and 1 the valid indices. One below, one past the end and one far outside
    // must leave both the list and its changed flag alone.
    for (int index : {-1, 2, 7}) results().RemoveTrace(index);
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(results().traceListChanged, 0);
    results().RemoveTrace(0);
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"-", "B"}));
    EXPECT_EQ(results().traceListChanged, 1);
}

TEST_F(ResultsDocTest, RenamingMatchesTheExactName) {
    results().AddSignal("A", 1, -1, 1);
    results().AppendSignal(new TDigitalSignal);
    // FindSignal would treat "A" and "a" as the same name, but RenameTrace must not: only the
    // exact "A" becomes "Z". The recorded source part follows the new name, though this test never
    // set it.
    results().TraceAt(1)->SetName("a");
    results().RenameTrace("A", "Z");
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"Z", "a"}));
    EXPECT_EQ(results().TraceAt(0)->sourcePartName, "Z");
}

// A renamed part takes its trace along: a trace under the part's name takes
// the new name, a retitled one keeps its title and records the part under
// its new name.
TEST_F(ResultsDocTest, RenamingAPartTakesItsRetitledTraceAlong) {
    TDigitalSignal* plain = results().AddSignal("A", 1, -1, 1);
    plain->sourcePartName = "A";
    TDigitalSignal* retitled = results().AddSignal("BIT0", 1, -1, 1);
    retitled->sourcePartName = "B";
    EXPECT_TRUE(results().RenameTrace("A", "Z"));
    EXPECT_TRUE(results().RenameTrace("B", "Y"));
    // No trace has GONE as its name or as its recorded part, so the call reports false and the
    // list stays as it was.
    EXPECT_FALSE(results().RenameTrace("GONE", "X"));
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"Z", "BIT0"}));
    EXPECT_EQ(plain->sourcePartName, "Z");
    EXPECT_EQ(retitled->sourcePartName, "Y");
    EXPECT_EQ(results().FindPartTrace("Y"), retitled);
}

// ---- commands ------------------------------------------------------------------------------

TEST_F(ResultsDocTest, TheTraceIntervalOfZeroBecomesOneNs) {
    // Times are in ticks of 0.1 ns. 100 ns gives 1000 ticks, so ten intervals span 10000, and the
    // start moves back to 100000 - 10000 = 90000 to end at the current time. At 20000 ns the span
    // of 2000000 exceeds the whole run, so the start stops at 0. At 1 ns the span is only 100 and
    // the old start of 99000 still fits.
    results().timingWidth = 500;
    results().currentTime = 100000;
    results().windowStart = 99000;
    struct Case {
        double entered;
        int32_t ticks;
        int64_t start;
    };
    // 500 pixels of 50 per interval: ten intervals.
    for (const Case& k :
         {Case{0.0, 10, 99000}, Case{100.0, 1000, 90000}, Case{20000.0, 200000, 0}}) {
        // The handler answers the dialog in the user's place for as long as it is in scope. The
        // cases run on the same document, so each starts from the window position the last one
        // left.
        ScopedDialogHandler<TraceIntervalDlgData> answer([&](TraceIntervalDlgData& d) {
            d.intervalNs = k.entered;
            return DialogResult::Ok;
        });
        EXPECT_TRUE(results().OnCommand(ID_SET_TRACE_INTERVAL));
        EXPECT_EQ(results().traceInterval.GetTimeTicks(), k.ticks) << k.entered;
        EXPECT_EQ(results().windowStart, k.start) << k.entered;
        EXPECT_GE(results().windowStart, 0);
    }
}

TEST_F(ResultsDocTest, EditGraphSettingsAppliesItsFieldsAndTheDefaults) {
    ScopedDialogHandler<DigitalTraceSettingsDlgData> answer([](DigitalTraceSettingsDlgData& d) {
        EXPECT_DOUBLE_EQ(d.intervalNs, 20.0);
        d.title = "Run 1";
        // An interval of zero is replaced by 20 ns here, which is 200 ticks, while the separate
        // trace interval command turns zero into 1 ns. The last time of 80 ns is stored as 800
        // ticks in currentTime.
        d.intervalNs = 0.0;
        d.startNs = 5.0;
        d.lastNs = 80.0;
        d.background = 0x101010;
        d.titleColor = 0x0000FF;
        d.titleFont.height = -20;
        // The point size matters only for the shared defaults. With -1 the results still take the
        // title font height of -20, but the default keeps its old height; the signal name font,
        // given 10 points, passes its height of -14 on to the defaults.
        d.titlePoints = -1;
        d.signalNameFont.height = -14;
        d.signalNamePoints = 10;
        return DialogResult::Ok;
    });
    // The default height is read before the command runs, because the command writes to the shared
    // defaults object that Get() returns.
    const int32_t oldTitleHeight = DigitalTraceDefaults::Get().titleFont.height;
    EXPECT_TRUE(results().OnCommand(ID_EDIT_GRAPH_SETTINGS));
    EXPECT_EQ(results().title, "Run 1");
    EXPECT_EQ(results().traceInterval.GetTimeTicks(), 200) << "zero becomes 20 ns";
    EXPECT_EQ(results().currentTime, 800);
    EXPECT_EQ(results().background, 0x101010u);
    EXPECT_EQ(results().titleFont.height, -20);
    EXPECT_EQ(DigitalTraceDefaults::Get().titleColor, 0x0000FFu);
    EXPECT_EQ(DigitalTraceDefaults::Get().titleFont.height, oldTitleHeight)
        << "a point size of -1 keeps the default's size";
    EXPECT_EQ(DigitalTraceDefaults::Get().signalNameFont.height, -14);
    // The defaults object outlives this test, so it is overwritten with a newly constructed one to
    // keep the colours and fonts set here out of later tests.
    DigitalTraceDefaults::Get() = DigitalTraceDefaults();
}

TEST_F(ResultsDocTest, EditTracesReordersAndTakesTheSettings) {
    for (const char* name : {"A", "B", "C"}) results().AddSignal(name, 1, -1, 1);
    // The pointers are kept so the checks can tell the trace objects apart by identity after both
    // their order and their names have changed.
    TDigitalSignal* a = results().TraceAt(0);
    TDigitalSignal* b = results().TraceAt(1);
    ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
        // C, A, B; B recoloured; A renamed in the dialog: its own trace,
        // not one of its old name, takes the new name.
        std::swap(d.traces[0], d.traces[2]);
        // The first swap turned A, B, C into C, B, A, and this one makes it C, A, B. From here on
        // index 1 is A and index 2 is B, which the edits below rely on.
        std::swap(d.traces[1], d.traces[2]);
        d.traces[2]->SetColor(0x0000FF);
        d.traces[1]->SetName("A2");
        d.traces[1]->levelLetters = 1;
        d.traces[1]->useDefaultSingleBit = 0;
        return DialogResult::Ok;
    });
    EXPECT_TRUE(results().OnCommand(ID_EDIT_PLOTS));
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"C", "A2", "B"}));
    EXPECT_EQ(results().TraceAt(1), a);
    EXPECT_EQ(a->levelLetters, 1);
    EXPECT_EQ(a->useDefaultSingleBit, 0);
    EXPECT_EQ(b->GetColor(), 0x0000FFu);
    // Each trace stores its own position in the list, so a reorder has to renumber them all; a
    // stale index would point to another trace.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results().TraceAt(i)->GetIndex(), i);
    EXPECT_EQ(results().FindSignal("A"), nullptr);
}

TEST_F(ResultsDocTest, SaveAndSaveAsAreNotThere) {
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        CCmdUI update(id);
        ASSERT_TRUE(results().OnUpdateCommand(update));
        EXPECT_FALSE(update.IsEnabled());
        // The messages of the previous round are dropped first, so the count of one below belongs
        // to this command alone. The command still answers with the message when it is called
        // directly, although its menu entry is disabled.
        ui.Clear();
        results().OnCommand(id);
        ASSERT_EQ(ui.Texts().size(), 1u);
        EXPECT_EQ(ui.Texts()[0], "Not implemented yet.");
    }
}

// ---- the text table -------------------------------------------------------------------------

class TraceTableTest : public ResultsDocTest {
protected:
    void SetUp() override {
        results().title = "adder";
        a = results().AddSignal("A", 1, -1, 1);
        s = results().AddSignal("SUM", 4, -1, 1);
        hidden = results().AddSignal("H", 1, -1, 0);
        a->AppendChange(0, 0, 0, 3, 0);
        a->AppendChange(100, 1, 0, 3, 0);
        s->AppendChange(50, 9, 0, 3, 0);
        hidden->AppendChange(70, 1, 0, 3, 0);
    }
    TDigitalSignal *a = nullptr, *s = nullptr, *hidden = nullptr;
};

// Row fields are right-aligned to eight characters, and the last row has no line end. SUM turns to
// 9 at 5 ns and A to 1 at 10 ns; in between, each trace repeats its last value.
const char kTable[] =
    "adder\r\n"
    "Time       A     SUM\r\n"
    "\r\n"
    "       0     0,S     X,?\r\n"
    "       5     0,S     9,S\r\n"
    "       7     0,S     9,S\r\n"
    "      10     1,S     9,S";

// The hidden trace has no column, but the time at which only it changes
// has its line.
TEST_F(TraceTableTest, TheTableSweepsEveryTraceInTimeAndShowsTheShownOnes) {
    // Without a source part each trace is one bit wide.
    EXPECT_EQ(results().BuildTraceTable(), kTable);
    // Building the table also numbers the traces: the first shown one gets 1, and a hidden one
    // gets -1.
    EXPECT_EQ(a->displayPosition, 1);
    EXPECT_EQ(hidden->displayPosition, -1);
}

TEST_F(TraceTableTest, LevelLettersReplaceSingleBits) {
    // The letters are switched on for the whole document. With negative logic A's value 0 reads H,
    // and its change to 1 at tick 100 reads L in the line for 10 ns.
    results().levelLetters = 1;
    a->negativeLogic = 1;
    // Only the single-bit trace takes the letters, by its negative logic.
    EXPECT_EQ(results().BuildTraceTable(),
              "adder\r\nTime       A     SUM\r\n\r\n"
              "       0       H     X,?\r\n"
              "       5       H     9,S\r\n"
              "       7       H     9,S\r\n"
              "      10       L     9,S");
}

// A single-bit trace not yet known is written unknown, not as a level:
// before its first change, and at a change to the unknown value.
TEST_F(TraceTableTest, LevelLettersLeaveAnUnknownBitUnknown) {
    results().levelLetters = 1;
    TDigitalSignal* out = results().AddSignal("OUT", 1, -1, 1);
    // A value of -1 means unknown. This change has 0 as its fourth argument and prints as "X,?",
    // while the one at 70 has 3 there and prints as "X,S". Only the known value at 50 becomes a
    // letter, H.
    out->AppendChange(0, -1, 0, 0, 0);
    out->AppendChange(50, 1, 0, 3, 0);
    out->AppendChange(70, -1, 0, 3, 0);
    EXPECT_EQ(results().BuildTraceTable(),
              "adder\r\nTime       A     SUM     OUT\r\n\r\n"
              "       0       L     X,?     X,?\r\n"
              "       5       L     9,S       H\r\n"
              "       7       L     9,S     X,S\r\n"
              "      10       H     9,S     X,S");
}

TEST_F(TraceTableTest, StoreToTextFileWritesTheTableAndAddsTxt) {
    // The process id in the folder name keeps test runs going on at the same time from writing to
    // each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9traces_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string chosen, written;
    };
    // ".txt" is added only to a name without an extension: "out" becomes "out.txt", while
    // "out.dat" is kept.
    for (const Case& k : {Case{"out", "out.txt"}, Case{"out.dat", "out.dat"}}) {
        const std::string written = (dir / k.written).string();
        {
            std::ofstream old(written);
            old << "previous text that is longer than the table itself "
                   "so truncation shows";
        }
        ui.AnswerFile((dir / k.chosen).string());
        EXPECT_TRUE(results().OnCommand(ID_STORE_TRACE_TEXT));
        EXPECT_EQ(ReadFile(written), kTable) << k.chosen;
    }
    ui.CancelFile();
    results().OnCommand(ID_STORE_TRACE_TEXT);
    // Neither the two successful writes nor the cancelled file dialog may show a message.
    EXPECT_TRUE(ui.Texts().empty());

    // A file that cannot be made says so and writes nothing.
    ui.AnswerFile((dir / "missing" / "out.txt").string());
    results().OnCommand(ID_STORE_TRACE_TEXT);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "File can't be opened for writing.  Check to see if it's open or read only");
    // The chosen path lies in a folder that doesn't exist. The command must report the failure and
    // not create the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

// ---- the settings copy ---------------------------------------------------------------------

TEST_F(ResultsDocTest, SavingPutsShownTracesAtTheirPositionsThenTheOthers) {
    // In mode 0 the circuit's digital results are the ones saved and restored; the engine run case
    // further down uses mode 1 and the mixed results instead.
    c.doc.SetCircuitMode(0);
    TDigitalSignal* first = results().AddSignal("S0", 1, -1, 1);
    TDigitalSignal* hidden = results().AddSignal("HID", 1, -1, 0);
    TDigitalSignal* second = results().AddSignal("S2", 1, -1, 1);
    first->displayPosition = 0;
    second->displayPosition = 2;
    // The hidden trace is given a leftover position that must be ignored. Slots 0 and 2 go to the
    // shown traces, slot 1 stays empty, and HID is appended behind them with its position reset to
    // -1.
    hidden->displayPosition = 1;
    results().viewWords[2] = 7;
    results().background = 0x222222;
    c.doc.SaveDigitalTraceSettings();
    CDigSimResTemplate& saved = *c.doc.GetTraceTemplate();
    EXPECT_EQ(TraceNames(saved), (std::vector<std::string>{"S0", "-", "S2", "HID"}));
    EXPECT_EQ(hidden->displayPosition, -1);
    EXPECT_EQ(hidden->IsShown(), false);
    EXPECT_EQ(saved.viewWords[2], 7);
    EXPECT_EQ(saved.background, 0x222222u);
}

TEST_F(ResultsDocTest, RestoringBringsTheTemplatesOrderAndSettings) {
    c.doc.SetCircuitMode(0);
    CDigSimResTemplate& saved = *c.doc.GetTraceTemplate();
    for (const char* name : {"B", "A"}) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->SetColor(name[0] == 'A' ? 0xA : 0xB);
        t->AddRef();
        // Add returns the slot it used, and the trace keeps that as its own index, so array and
        // trace agree.
        t->SetIndex(saved.GetTraces().Add(t));
    }
    for (const char* name : {"A", "NEW", "B"}) {
        TDigitalSignal* t = results().AddSignal(name, 1, -1, 1);
        // The marker colour shows which traces took settings: A and B lose it to their saved
        // colours, and NEW, which has no saved copy, keeps it and goes behind them.
        t->SetColor(0x77);
    }
    c.doc.RestoreDigitalTraceSettings();
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"B", "A", "NEW"}));
    EXPECT_EQ(results().TraceAt(1)->GetColor(), 0xAu);
    EXPECT_EQ(results().TraceAt(2)->GetColor(), 0x77u) << "unknown to the template: unchanged";
    EXPECT_EQ(results().TraceAt(2)->GetIndex(), 2);
}

// A pure-digital circuit's settings copy knows a trace by the part it
// records: a port whose trace was retitled before the circuit was saved
// gets it back under its title and colour, and the settings copy under the
// port's own name wins over a retitled one; a copy titled with the port's
// name for another part is not the port's. Copies without a part (older
// files) and an engine run's copies, which hold a trace for each bit and
// net, are known by name only, as before.
TEST_F(ResultsDocTest, APortTakesTheSettingsOfTheTraceThatRecordedIt) {
    struct Saved {
        const char* name;
        const char* source;
        COLORREF color;
    };
    // Each row gives the circuit mode, the saved copies, and the title and colour the port's trace
    // must end up with. An expected colour of 0 means that no saved copy was used. In mode 0 a
    // copy BIT0 recorded for OUT1 supplies both title and colour, while in mode 1 OUT1_0 recorded
    // for OUT1 is passed over.
    const struct {
        const char* what;
        int mode;
        std::vector<Saved> saved;
        const char* title;
        COLORREF color;
    } cases[] = {
        {"retitled", 0, {{"BIT0", "OUT1", 0xA}}, "BIT0", 0xA},
        {"under its own name and retitled",
         0,
         {{"BIT0", "OUT1", 0xA}, {"OUT1", "OUT1", 0xB}},
         "OUT1",
         0xB},
        {"its name for another part", 0, {{"OUT1", "OUT2", 0xA}}, "OUT1", 0},
        {"without a part", 0, {{"out1", "", 0xA}}, "out1", 0xA},
        {"under its own name", 0, {{"OUT1", "OUT1", 0xA}}, "OUT1", 0xA},
        {"an engine run's bit", 1, {{"OUT1_0", "OUT1", 0xA}}, "OUT1", 0},
        {"an engine run's of its name", 1, {{"OUT1", "OUT1", 0xA}}, "OUT1", 0xA},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each row gets a circuit of its own, so saved copies and traces from one row can't be
        // matched in the next.
        TraceCircuit circuit;
        circuit.doc.SetCircuitMode(k.mode);
        CDigSimResTemplate& settings = *circuit.doc.GetTraceTemplate();
        for (const Saved& saved : k.saved) {
            auto* t = new TDigitalSignal;
            t->SetName(saved.name);
            t->sourcePartName = saved.source;
            t->SetColor(saved.color);
            t->AddRef();
            t->SetIndex(settings.GetTraces().Add(t));
        }
        PortPart* port = circuit.PlaceModel<PortPart>("OUT1", new traces::RecordingProbe, 1);
        // The saved copies have to be in place before this call, because the port's trace is made
        // here and takes its title and colour from them.
        circuit.doc.LinkPartTraces();
        CDigitalSimResDoc& made = *circuit.doc.GetDigitalResults();
        ASSERT_EQ(made.GetTraceCount(), 1);
        TDigitalSignal* trace = made.TraceAt(0);
        EXPECT_EQ(port->link, trace);
        EXPECT_EQ(trace->GetName(), k.title);
        EXPECT_EQ(trace->GetColor(), k.color);
        EXPECT_EQ(made.GetPartSignal(port), trace) << "asked again, the same trace";
    }
}

// The settings restored into pure-digital results go to each trace by the
// part it records, titled as it may be; an engine run's traces, one per
// bit of a part, each take the settings of their own name.
TEST_F(ResultsDocTest, RestoringFindsEachTracesSettingsByItsPartOrByItsName) {
    // Adds one saved copy behind those already there. The order of the calls is therefore the
    // order the results must have after restoring.
    const auto save = [](CDigSimResTemplate& settings, const char* name, const char* source,
                         COLORREF color) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->sourcePartName = source;
        t->SetColor(color);
        t->AddRef();
        t->SetIndex(settings.GetTraces().Add(t));
    };
    {
        SCOPED_TRACE("pure digital");
        TraceCircuit circuit;
        circuit.doc.SetCircuitMode(0);
        CDigSimResTemplate& settings = *circuit.doc.GetTraceTemplate();
        save(settings, "BIT0", "OUT1", 0xA);
        save(settings, "CLK", "CLK", 0xC);
        CDigitalSimResDoc& results = *circuit.doc.GetDigitalResults();
        for (const char* name : {"CLK", "OUT1"}) {
            TDigitalSignal* t = results.AddSignal(name, 1, -1, 1);
            t->sourcePartName = name;
            t->SetColor(0x77);
        }
        circuit.doc.RestoreDigitalTraceSettings();
        // OUT1 is matched with the copy titled BIT0 through its recorded part, and takes that
        // copy's place and colour. Its title stays OUT1, unlike a newly made port trace, which
        // also takes over the saved title.
        EXPECT_EQ(TraceNames(results), (std::vector<std::string>{"OUT1", "CLK"}));
        EXPECT_EQ(results.TraceAt(0)->GetColor(), 0xAu);
        EXPECT_EQ(results.TraceAt(1)->GetColor(), 0xCu);
    }
    {
        SCOPED_TRACE("an engine run");
        TraceCircuit circuit;
        circuit.doc.SetCircuitMode(1);
        // The mixed results must be set before they are fetched and filled below, since an engine
        // run's traces live there and not in the digital results.
        circuit.doc.SetMixedResults(new CDigitalSimResDoc);
        CDigSimResTemplate& settings = *circuit.doc.GetTraceTemplate();
        save(settings, "DIN_1", "DIN", 0xB);
        save(settings, "DIN_0", "DIN", 0xA);
        CDigitalSimResDoc& results = *circuit.doc.GetMixedResults();
        for (const char* name : {"DIN_0", "DIN_1"}) {
            TDigitalSignal* t = results.AddSignal(name, 1, -1, 1);
            // Both bits record the same part, DIN, so a match by part couldn't tell them apart.
            // Only their own names lead DIN_1 to 0xB and DIN_0 to 0xA.
            t->sourcePartName = "DIN";
            t->SetColor(0x77);
        }
        circuit.doc.RestoreDigitalTraceSettings();
        EXPECT_EQ(TraceNames(results), (std::vector<std::string>{"DIN_1", "DIN_0"}));
        EXPECT_EQ(results.TraceAt(0)->GetColor(), 0xBu);
        EXPECT_EQ(results.TraceAt(1)->GetColor(), 0xAu);
    }
}

TEST_F(ResultsDocTest, TheTemplateRecordAt156) {
    // The version is fixed for both writing and reading, because the layout of the record depends
    // on it.
    FileVersionScope versions(156, 156);
    CDigSimResTemplate saved;
    auto* t = new TDigitalSignal;
    t->SetName("Q");
    t->AddRef();
    saved.GetTraces().Add(t);
    saved.background = 0x00FFFFFF;
    saved.viewWords[0] = 1;
    saved.viewWords[3] = 4;
    Archive ar;
    saved.Serialize(ar);

    // The expected record is put together by hand, field by field, so this sequence spells out the
    // file layout. Changing the order in Serialize would break the comparison, even if writing and
    // reading still agreed with each other.
    Archive parts;
    saved.GetTraces().Serialize(parts);
    saved.GetDisplayList().Serialize(parts);
    parts.WriteLong(0);
    parts.WriteDWord(0x00FFFFFF);
    saved.traceInterval.Serialize(parts);
    for (const LogFont* f : {&saved.signalNameFont, &saved.signalValueFont, &saved.titleFont})
        CCktDoc::SaveFontToArchive(parts, *f);
    for (int i = 0; i < 3; ++i) parts.WriteDWord(0);
    for (int32_t w : {1, 0, 0, 4}) parts.WriteLong(w);
    EXPECT_EQ(ar.Bytes(), parts.Bytes());
    // The trace array: sizes, one object, then the trace record itself.
    const std::vector<uint8_t> head(ar.Bytes().begin(), ar.Bytes().begin() + 6);
    // The six bytes are three 16-bit words: the array's size mark, its count of live entries, and
    // a 1 ahead of the single trace.
    EXPECT_EQ(head, Bytes()
                        .W(uint16_t(saved.GetTraces().GetSizeMark()))
                        .W(uint16_t(saved.GetTraces().GetLiveCount()))
                        .W(1)
                        .v);

    Archive in(ar.Bytes());
    CDigSimResTemplate read;
    in.ReadWhole([&] { read.Serialize(in); });
    ASSERT_NE(read.FindTrace("q"), nullptr);
    EXPECT_EQ(read.viewWords[3], 4);
    // A trace read from the archive is held once, by the array, just like the one added by hand
    // above.
    EXPECT_EQ(read.TraceAt(0)->GetRefCount(), 1);
}

TEST_F(ResultsDocTest, TheResultsRecordOfVersion66HasItsFontsAndOf60None) {
    for (uint16_t version : {60, 66}) {
        SCOPED_TRACE(version);
        FileVersionScope versions(version, version);
        CDigitalSimResDoc written;
        written.AddSignal("A", 1, -1, 1);
        written.titleColor = 0x0000FF;
        Archive ar;
        written.Serialize(ar);
        Archive in(ar.Bytes());
        CDigitalSimResDoc read;
        in.ReadWhole([&] { read.Serialize(in); });
        // The reader must use up exactly what the writer produced for that version. A field
        // written but not read, or the reverse, would shift whatever follows it in a circuit file.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(TraceNames(read), (std::vector<std::string>{"A"}));
        // Version 60 doesn't store the title colour, so the reader keeps its initial 0; version 66
        // brings back the value written.
        EXPECT_EQ(read.titleColor, version >= 66 ? 0x0000FFu : 0u);
        // The link from a trace to its results document must lead to the document that was read,
        // not to the one that was written.
        EXPECT_EQ(read.TraceAt(0)->GetResultsDoc(), &read);
    }
}

}  // namespace

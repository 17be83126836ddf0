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

const char kDuplicateTrace[] =
    "There may be two signals with the same name 'A'.  This may cause problems.  Look at "
    "markers and probes and  sources for duplicate names and change the names of the markers "
    "if possible.";

std::vector<std::string> TraceNames(CDigitalSimResDoc& doc) {
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetTraceCount(); ++i) {
        TDigitalSignal* t = doc.TraceAt(i);
        out.push_back(t != nullptr ? t->GetName() : "-");
    }
    return out;
}

std::vector<std::string> TraceNames(CDigSimResTemplate& settings) {
    std::vector<std::string> out;
    for (int i = 0; i < settings.GetTraces().GetSize(); ++i) {
        TDigitalSignal* t = settings.TraceAt(i);
        out.push_back(t != nullptr ? t->GetName() : "-");
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ResultsDocTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    TraceCircuit c;
    CDigitalSimResDoc& results() { return *c.doc.GetDigitalResults(); }
};

// ---- finding and making traces -------------------------------------------------------------

TEST_F(ResultsDocTest, ATraceAnswersToItsNameAnyCaseAndToVOfIt) {
    results().AddSignal("A", 1, -1, 1);
    for (const char* key : {"A", "a", "v(A)", "V(a)"})
        EXPECT_NE(results().FindSignal(key), nullptr) << key;
    EXPECT_EQ(results().FindSignal("B"), nullptr);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(ResultsDocTest, TwoTracesOfOneNameGiveTheMessageAndNone) {
    results().AddSignal("A", 1, -1, 1);
    results().AppendSignal(new TDigitalSignal);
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
    for (const Case& k : {Case{8, kTraceDecimal}, Case{1, kTraceSingleBit}}) {
        auto* model = new traces::RecordingProbe;
        PortPart* part = c.PlaceModel<PortPart>("P" + std::to_string(k.pins), model, k.pins);
        TDigitalSignal* t = results().GetPartSignal(part);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->busMode, k.mode);
        EXPECT_EQ(t->bitCount, k.pins);
        EXPECT_EQ(t->sourcePartName, part->GetInstanceName());
        EXPECT_EQ(part->link, t);
        EXPECT_EQ(model->trace, t);
        EXPECT_EQ(t->GetDocument(), &c.doc);
        EXPECT_EQ(results().GetPartSignal(part), t) << "asked again, the same trace";
    }
}

TEST_F(ResultsDocTest, APortTakesTheTraceOfItsNameAndANetConnectorNever) {
    TDigitalSignal* existing = results().AddSignal("IN1", 1, -1, 1);
    existing->sourcePartName = "IN1";
    PortPart* port = c.PlaceModel<PortPart>("IN1", new traces::RecordingProbe, 1);
    EXPECT_EQ(results().GetPartSignal(port), existing);

    TDigitalSignal* net = results().AddSignal("N1", 1, -1, 1);
    PortPart* connector = c.PlaceModel<PortPart>("N1", new traces::RecordingProbe, 1);
    connector->GetBehavior()->SetModelClass(static_cast<ModelClass>(108));
    TDigitalSignal* made = results().GetPartSignal(connector);
    EXPECT_NE(made, net);
    EXPECT_EQ(results().GetTraceCount(), 3);
}

TEST_F(ResultsDocTest, ATraceWhoseSourceIsGoneIsTakenOver) {
    TDigitalSignal* orphan = results().AddSignal("X1", 1, -1, 1);
    orphan->sourcePartName = "GONE";
    PortPart* port = c.PlaceModel<PortPart>("X1", new traces::RecordingProbe, 1);
    EXPECT_EQ(results().GetPartSignal(port), orphan);
}

TEST_F(ResultsDocTest, AddSignalTakesTheSettingsCopyButItsOwnBusForm) {
    auto* saved = new TDigitalSignal;
    saved->SetName("BUS");
    saved->busMode = kTraceHex;
    saved->SetColor(0x00AA00);
    saved->AddRef();
    c.doc.GetTraceTemplate()->GetTraces().Add(saved);
    TDigitalSignal* t = results().AddSignal("bus", 8, -1, 1);
    EXPECT_EQ(t->busMode, kTraceDecimal);
    EXPECT_EQ(t->bitCount, 8);
    EXPECT_EQ(t->GetColor(), 0x00AA00u);
}

TEST_F(ResultsDocTest, RemovingLeavesAnEmptyEntryAndMarksTheList) {
    results().AddSignal("A", 1, -1, 1);
    results().AddSignal("B", 1, -1, 1);
    results().traceListChanged = 0;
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
    results().TraceAt(1)->SetName("a");
    results().RenameTrace("A", "Z");
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"Z", "a"}));
    EXPECT_EQ(results().TraceAt(0)->sourcePartName, "Z");
}

// ---- commands ------------------------------------------------------------------------------

TEST_F(ResultsDocTest, TheTraceIntervalOfZeroBecomesOneNs) {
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
        d.intervalNs = 0.0;
        d.startNs = 5.0;
        d.lastNs = 80.0;
        d.background = 0x101010;
        d.titleColor = 0x0000FF;
        d.titleFont.height = -20;
        d.titlePoints = -1;
        d.signalNameFont.height = -14;
        d.signalNamePoints = 10;
        return DialogResult::Ok;
    });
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
    DigitalTraceDefaults::Get() = DigitalTraceDefaults();
}

TEST_F(ResultsDocTest, EditTracesReordersAndTakesTheSettings) {
    for (const char* name : {"A", "B", "C"}) results().AddSignal(name, 1, -1, 1);
    TDigitalSignal* a = results().TraceAt(0);
    TDigitalSignal* b = results().TraceAt(1);
    ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
        // C, A, B; B recoloured; A renamed in the dialog: its own trace,
        // not one of its old name, takes the new name.
        std::swap(d.traces[0], d.traces[2]);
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
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results().TraceAt(i)->GetIndex(), i);
    EXPECT_EQ(results().FindSignal("A"), nullptr);
}

TEST_F(ResultsDocTest, SaveAndSaveAsAreNotThere) {
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        CCmdUI update(id);
        ASSERT_TRUE(results().OnUpdateCommand(update));
        EXPECT_FALSE(update.IsEnabled());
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
    EXPECT_EQ(a->displayPosition, 1);
    EXPECT_EQ(hidden->displayPosition, -1);
}

TEST_F(TraceTableTest, LevelLettersReplaceSingleBits) {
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
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9traces_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string chosen, written;
    };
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
    EXPECT_TRUE(ui.Texts().empty());

    // A file that cannot be made says so and writes nothing.
    ui.AnswerFile((dir / "missing" / "out.txt").string());
    results().OnCommand(ID_STORE_TRACE_TEXT);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "File can't be opened for writing.  Check to see if it's open or read only");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

// ---- the settings copy ---------------------------------------------------------------------

TEST_F(ResultsDocTest, SavingPutsShownTracesAtTheirPositionsThenTheOthers) {
    c.doc.SetCircuitMode(0);
    TDigitalSignal* first = results().AddSignal("S0", 1, -1, 1);
    TDigitalSignal* hidden = results().AddSignal("HID", 1, -1, 0);
    TDigitalSignal* second = results().AddSignal("S2", 1, -1, 1);
    first->displayPosition = 0;
    second->displayPosition = 2;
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
        t->SetIndex(saved.GetTraces().Add(t));
    }
    for (const char* name : {"A", "NEW", "B"}) {
        TDigitalSignal* t = results().AddSignal(name, 1, -1, 1);
        t->SetColor(0x77);
    }
    c.doc.RestoreDigitalTraceSettings();
    EXPECT_EQ(TraceNames(results()), (std::vector<std::string>{"B", "A", "NEW"}));
    EXPECT_EQ(results().TraceAt(1)->GetColor(), 0xAu);
    EXPECT_EQ(results().TraceAt(2)->GetColor(), 0x77u) << "unknown to the template: unchanged";
    EXPECT_EQ(results().TraceAt(2)->GetIndex(), 2);
}

TEST_F(ResultsDocTest, TheTemplateRecordAt156) {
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
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(TraceNames(read), (std::vector<std::string>{"A"}));
        EXPECT_EQ(read.titleColor, version >= 66 ? 0x0000FFu : 0u);
        EXPECT_EQ(read.TraceAt(0)->GetResultsDoc(), &read);
    }
}

}  // namespace

// Digital probes of a mixed-mode run, as a user sees them: the circuit run
// with the Run button opens a timing window beside its graph, titled after
// the circuit with "-Trace", with a trace named as each probe that holds
// the levels the engine sent; the graph shows the same traces and offers
// Edit Digital Traces; the probe shows its node's last value on the sheet;
// the traces are stored as text and their settings outlive saving and
// reopening the circuit. A run stopped midway ends its traces where it
// ended.
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "analysis/Simulation.h"
#include "app/ui/RoadSupport.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "digital/PortChange.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "engine/EnginePipes.h"
#include "engine/IPCSrvDoc.h"
#include "platform/Process.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

struct Change {
    int64_t time = 0;
    int64_t value = -1;
    int32_t strength = 0;
};

std::vector<Change> ChangesOf(const TDigitalSignal& trace) {
    std::vector<Change> out;
    for (const auto& change : trace.History().GetEntries())
        out.push_back({change->time, change->value, change->strength});
    return out;
}

// The changes to a known level other than the one before, the first one
// included: the engine reports a node unknown while an analog input passes
// between its thresholds.
std::vector<Change> LevelChanges(const std::vector<Change>& changes) {
    std::vector<Change> out;
    for (const Change& c : changes)
        if (c.value >= 0 && (out.empty() || out.back().value != c.value)) out.push_back(c);
    return out;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "[value]" field of a part as the sheet shows it.
std::string ValueFieldText(CPart& part) {
    part.UpdateTextFields(true);
    const CSymbol* symbol = part.GetSymbol();
    if (symbol == nullptr) return {};
    for (size_t k = 0; k < symbol->GetDrawingListSize(); ++k) {
        auto* field = dynamic_cast<TTextField*>(symbol->GetDrawingEntry(k));
        if (field != nullptr && field->GetText() == "[value]") return field->GetDisplayText();
    }
    return {};
}

class MixedProbeRoad : public WorkbenchRoad {
protected:
    // The report's circuit: a VPULSE (0 to 5 V, 1 us edges, 10 us wide,
    // every 20 us) into an inverter into the probe DP1, a transient of
    // 100 us.
    CktViewWidget* OpenInverter(const std::string& name = "inverter-probe.ckt") {
        CktViewWidget* widget = OpenCopyOf(Z9_FIXTURES_DIR "/engine/inverter-probe.ckt", name);
        if (widget != nullptr) widget->parentWidget()->showMaximized();
        QApplication::processEvents();
        return widget;
    }

    // The window's command, run as its menu runs it.
    bool CommandIn(QWidget* window, int id) {
        if (!EnabledIn(window, id)) return false;
        CommandAction(*frame, id)->trigger();
        PumpUntil([] { return false; }, 100);
        return true;
    }
    bool EnabledIn(QWidget* window, int id) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, window));
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        return action != nullptr && action->isEnabled();
    }
};

// The inverter's run: DP1 holds the inverse of the pulse, each of its
// edges inside one of the pulse's edges give or take one engine step.
TEST_F(MixedProbeRoad, TheInvertersProbeShowsTheInverseOfThePulseInItsTimingWindow) {
    Start();
    CktViewWidget* widget = OpenInverter();
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& doc = sheet.Doc();
    CPart* dp1 = sheet.PartNamed("DP1");
    ASSERT_NE(dp1, nullptr);
    EXPECT_EQ(ValueFieldText(*dp1), "[value]") << "no value before a run";

    const NewWindows<GraphWidget> graphs(*frame);
    std::vector<DigitalGraphWidget*> timing;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &timing)) << DescribeWindows(*frame);
    ASSERT_EQ(timing.size(), 1u) << DescribeWindows(*frame);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(WindowOf(*frame, timing[0])->windowTitle(), QStringLiteral("inverter-probe-Trace"));

    CDigitalSimResDoc* results = doc.GetMixedResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* trace = results->FindSignal("DP1");
    ASSERT_NE(trace, nullptr);
    EXPECT_NE(trace->shown, 0);
    EXPECT_EQ(trace->sourcePartName, "DP1");
    CGraphDoc* diagram = timing[0]->View().GetGraphDoc();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->FindDigitalSignal("DP1"), trace) << "the window shows the probe's trace";

    // The pulse as the engine computed it.
    CSimulationResult* tran = doc.GetSimIF()->FindResult(kAnalysisTran);
    ASSERT_NE(tran, nullptr);
    TSignal* pulse = tran->FindSignal("v(1)");
    TSignal* time = tran->GetIndexVector();
    ASSERT_NE(pulse, nullptr);
    ASSERT_NE(time, nullptr);
    double step = 0.0;
    for (int32_t i = 1; i < time->GetCount(); ++i)
        step = std::max(step, time->GetReal(i) - time->GetReal(i - 1));
    const double end = time->GetReal(time->GetCount() - 1);

    const std::vector<Change> changes = ChangesOf(*trace);
    ASSERT_FALSE(changes.empty());
    for (const Change& c : changes) EXPECT_EQ(c.strength, kStrengthStrong) << c.time;
    const std::vector<Change> levels = LevelChanges(changes);
    // High at the start (the pulse is low), then one change per pulse edge
    // that ended in the run: rises at 0, 20, ... 80 us, falls at 11, 31,
    // ... 91 us.
    std::string seen;
    for (const Change& c : changes)
        seen += std::to_string(c.time) + ":" + std::to_string(c.value) + " ";
    ASSERT_EQ(levels.size(), 11u) << seen;
    EXPECT_EQ(levels[0].value, 1);
    // The pulse's k-th edge: rising for odd k, 1 us long.
    const auto edgeStart = [](size_t k) {
        return 20e-6 * static_cast<double>((k - 1) / 2) + (k % 2 == 1 ? 0.0 : 11e-6);
    };
    for (size_t k = 1; k < levels.size(); ++k) {
        const double t = static_cast<double>(levels[k].time) * 1e-10;
        EXPECT_EQ(levels[k].value, k % 2 == 1 ? 0 : 1) << k;
        EXPECT_GE(t, edgeStart(k) - step) << k << " " << seen;
        EXPECT_LE(t, edgeStart(k) + 1e-6 + step) << k << " " << seen;
    }
    // Between the levels the node is unknown only while the pulse moves.
    for (const Change& c : changes) {
        if (c.time == 0 || c.value >= 0) continue;
        const double t = static_cast<double>(c.time) * 1e-10;
        bool inEdge = false;
        for (size_t k = 1; k <= 10 && !inEdge; ++k)
            inEdge = t >= edgeStart(k) - step && t <= edgeStart(k) + 1e-6 + step;
        EXPECT_TRUE(inEdge) << c.time << " " << seen;
    }
    EXPECT_LE(static_cast<double>(changes.back().time) * 1e-10, end + 1e-12);

    // The graph of the run shows the same traces and offers their editing.
    std::vector<GraphWidget*> opened = graphs.Found();
    ASSERT_EQ(opened.size(), 1u) << DescribeWindows(*frame);
    CGraphDoc* graph = opened[0]->View().GetGraphDoc();
    EXPECT_EQ(graph->FindDigitalSignal("DP1"), trace);
    EXPECT_TRUE(EnabledIn(opened[0], ID_EDIT_DIGITAL_TRACES));

    // The probe reads what its node carried at the end: the pulse is low.
    EXPECT_EQ(ValueFieldText(*dp1), "1");
    EXPECT_DOUBLE_EQ(dp1->GetBehavior()->GetDisplayedValue(), 1.0);

    // Store to text file of the timing window: a line per change.
    const fs::path text = work.Path("dp1.txt");
    ui.AnswerFile(text.string());
    ASSERT_TRUE(CommandIn(timing[0], ID_STORE_TRACE_TEXT));
    const std::string stored = ReadWhole(text);
    EXPECT_NE(stored.find("DP1"), std::string::npos) << stored;
    EXPECT_GE(std::count(stored.begin(), stored.end(), '\n'), 11) << stored;

    // Edit Digital Traces of the graph: DP1 moved to the top of its list,
    // after the nets the engine named first.
    ASSERT_NE(graph->m_digitalTraces.GetElement(0), trace);
    {
        ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
            CEditDigitalTracesDlg dialog(d.traces, d.title);
            dialog.OnInitDialog();
            for (int line = 0; line < static_cast<int>(dialog.ListTexts().size()); ++line) {
                if (dialog.TraceAtLine(line)->GetName() != "DP1") continue;
                dialog.OnSelChange(line);
                for (int up = line; up > 0; --up) dialog.OnMoveUp();
            }
            dialog.OnOK();
            return DialogResult::Ok;
        });
        ASSERT_TRUE(CommandIn(opened[0], ID_EDIT_DIGITAL_TRACES));
    }
    ASSERT_GT(graph->m_digitalTraces.GetSize(), 1);
    EXPECT_EQ(graph->m_digitalTraces.GetElement(0), trace) << "the graph lists DP1 first";
    CloseEverything();
}

// A second probe placed beside DP1 and wired to its pin: the node's events
// go into both traces alike, each named as its probe.
TEST_F(MixedProbeRoad, TwoProbesOnOneNodeRecordTheSameLevels) {
    Start();
    CktViewWidget* widget = OpenInverter("two-probes.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CPart* dp1 = sheet.PartNamed("DP1");
    ASSERT_NE(dp1, nullptr);
    const CPoint pin1 = PinAt(*dp1, 0);
    const CPoint spot(pin1.x, pin1.y + 960);
    CPart* dp2 = hands.Place({"Analog", "Meters and Markers", "Digital Probe"}, spot);
    ASSERT_NE(dp2, nullptr);
    EXPECT_EQ(dp2->GetInstanceName(), "DP2");
    hands.Wire(PinAt(*dp2, 0), pin1);
    QApplication::processEvents();

    std::vector<DigitalGraphWidget*> timing;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &timing)) << DescribeWindows(*frame);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    CDigitalSimResDoc* results = sheet.Doc().GetMixedResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* first = results->FindSignal("DP1");
    TDigitalSignal* second = results->FindSignal("DP2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::vector<Change> a = LevelChanges(ChangesOf(*first));
    const std::vector<Change> b = LevelChanges(ChangesOf(*second));
    ASSERT_EQ(a.size(), 11u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].time, b[k].time) << k;
        EXPECT_EQ(a[k].value, b[k].value) << k;
    }
    CGraphDoc* diagram = timing[0]->View().GetGraphDoc();
    EXPECT_EQ(diagram->FindDigitalSignal("DP2"), second);
    EXPECT_EQ(ValueFieldText(*dp2), "1");
    CloseEverything();
}

// A new mixed circuit drawn as a user draws it: the engine's digital
// source (its vector toggles every microsecond up to 8 us) into an RC, a
// probe on the source's output. The probe's trace holds the source's
// vector, at its times.
TEST_F(MixedProbeRoad, ADigitalSourceIntoAnRcShowsItsVectorOnItsProbe) {
    Start();
    CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
    QApplication::processEvents();
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    auto* widget = dynamic_cast<CktViewWidget*>(window->widget());
    ASSERT_NE(widget, nullptr);
    window->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    const std::vector<std::pair<QStringList, CPoint>> drops = {
        {{"Digital", "Sources and Ports", "Digital Source (XRezer)"}, {384, 768}},
        {{"Analog", "Passive", "Resistors", "1K"}, {1152, 480}},
        {{"Analog", "Passive", "Capacitors", "100N"}, {1728, 480}},
        {{"Analog", "Meters and Markers", "GROUND"}, {2016, 1248}},
        {{"Analog", "Meters and Markers", "Digital Probe"}, {864, 1248}}};
    std::vector<CPart*> parts;
    for (const auto& [path, at] : drops) {
        CPart* placed = hands.Place(path, at);
        ASSERT_NE(placed, nullptr) << path.join('>').toStdString();
        parts.push_back(placed);
    }
    CPart& source = *parts[0];
    CPart& resistor = *parts[1];
    CPart& capacitor = *parts[2];
    CPart& ground = *parts[3];
    CPart& probe = *parts[4];
    for (const auto& [from, to] :
         std::vector<std::pair<CPoint, CPoint>>{{PinAt(source, 0), PinAt(resistor, 0)},
                                                {PinAt(resistor, 1), PinAt(capacitor, 0)},
                                                {PinAt(capacitor, 1), PinAt(ground, 0)},
                                                {PinAt(probe, 0), PinAt(source, 0)}})
        hands.Wire(from, to);
    hands.Arrow();
    hands.SetUpAnalyses(ui, {2880, 1920}, {{2194, 2296, {{"2271", "10u"}}}}, true);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());

    std::vector<DigitalGraphWidget*> timing;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &timing))
        << DescribeWindows(*frame) << testing::PrintToString(ui.Texts());
    CDigitalSimResDoc* results = sheet.Doc().GetMixedResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* trace = results->FindSignal(probe.GetInstanceName());
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(timing[0]->View().GetGraphDoc()->FindDigitalSignal(probe.GetInstanceName()), trace);
    const std::vector<Change> levels = LevelChanges(ChangesOf(*trace));
    ASSERT_EQ(levels.size(), 9u);
    for (size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k].time, static_cast<int64_t>(k) * 10000) << k;
        EXPECT_EQ(levels[k].value, static_cast<int64_t>(k % 2)) << k;
    }
    EXPECT_EQ(ValueFieldText(probe), "0");
    CloseEverything();
}

// A transient stepped over three temperatures: each run of the series
// records into a trace of its own, the first named as the probe and the
// later ones with the run's number, all in the one timing window.
TEST_F(MixedProbeRoad, EachRunOfASteppedTransientHasItsOwnProbeTrace) {
    Start();
    CktViewWidget* widget = OpenInverter("stepped.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CSimIF* simIF = sheet.Doc().GetSimIF();
    simIF->SetTranSelected(false);
    ASSERT_TRUE(simIF->GetAnalysis(kAnalysisParamTran)->ReadLine("TEMP 0 100 50 1u 100u"));
    simIF->SetParamTranSelected(true);
    std::vector<DigitalGraphWidget*> timing;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &timing)) << DescribeWindows(*frame);
    ASSERT_EQ(timing.size(), 1u) << DescribeWindows(*frame);
    CDigitalSimResDoc* results = sheet.Doc().GetMixedResults();
    ASSERT_NE(results, nullptr);
    CGraphDoc* diagram = timing[0]->View().GetGraphDoc();
    for (const char* name : {"DP1", "DP1_1", "DP1_2"}) {
        TDigitalSignal* trace = results->FindSignal(name);
        ASSERT_NE(trace, nullptr) << name;
        EXPECT_EQ(trace->sourcePartName, "DP1") << name;
        // The engine gives a node's starting state to the first run only;
        // every run has the edges.
        std::vector<Change> edges;
        for (const Change& c : LevelChanges(ChangesOf(*trace)))
            if (c.time > 0) edges.push_back(c);
        ASSERT_EQ(edges.size(), 10u) << name;
        for (size_t k = 0; k < edges.size(); ++k)
            EXPECT_EQ(edges[k].value, k % 2 == 0 ? 0 : 1) << name << " " << k;
        EXPECT_EQ(diagram->FindDigitalSignal(name), trace) << name;
    }
    EXPECT_EQ(results->FindSignal("DP1_3"), nullptr);
    CloseEverything();
}

enum class Ending { Stop, Kill };

// A transient of seconds stopped once the probe has seen a few edges, from
// the timing window's Stop or by the engine being killed: the traces end
// where the run ended and the window stays to show them. The next run
// replaces the window with its own.
TEST_F(MixedProbeRoad, ARunEndedMidwayEndsItsTracesWhereItEnded) {
    for (const Ending ending : {Ending::Stop, Ending::Kill}) {
        SCOPED_TRACE(ending == Ending::Stop ? "Stop" : "killed");
        if (frame == nullptr) Start();
        CktViewWidget* widget = OpenInverter(ending == Ending::Stop ? "stop.ckt" : "kill.ckt");
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        CCktDoc& doc = sheet.Doc();
        CSimulation* tran = doc.GetSimIF()->GetAnalysis(kAnalysisTran);
        ASSERT_TRUE(tran->SetParamByName("tstop", "10"));
        ASSERT_TRUE(tran->SetParamByName("tmax", "10n"));
        frame->RefreshCommandUI();
        const NewWindows<DigitalGraphWidget> timing(*frame);
        hands.RunButton()->trigger();
        const auto probeTrace = [&]() -> TDigitalSignal* {
            CDigitalSimResDoc* results = doc.GetMixedResults();
            return results != nullptr ? results->FindSignal("DP1") : nullptr;
        };
        ASSERT_TRUE(PumpUntil([&] {
            const TDigitalSignal* t = probeTrace();
            return t != nullptr && LevelChanges(ChangesOf(*t)).size() >= 4 && timing.Count() == 1;
        })) << DescribeWindows(*frame);
        DigitalGraphWidget* window = timing.Found().front();
        if (ending == Ending::Stop) {
            ASSERT_TRUE(CommandIn(window, ID_STOP_40247));
        } else {
            CIPCSrvDoc* session = EngineRun.currentSession;
            ASSERT_NE(session, nullptr);
            ASSERT_EQ(::kill(session->GetPipes()->GetProcess().GetPid(), SIGKILL), 0);
        }
        ASSERT_TRUE(PumpUntil(
            [] { return EngineRun.running == 0 && EngineRun.currentSession == nullptr; }));
        PumpFor(300);
        TDigitalSignal* trace = probeTrace();
        ASSERT_NE(trace, nullptr);
        const std::vector<Change> changes = ChangesOf(*trace);
        CSimulationResult* result = doc.GetSimIF()->FindResult(kAnalysisTran);
        ASSERT_NE(result, nullptr);
        TSignal* time = result->GetIndexVector();
        ASSERT_NE(time, nullptr);
        const double ended = time->GetReal(time->GetCount() - 1);
        // How far the engine got before the Stop reached it depends on the
        // machine's load; a tenth of the 10 s asked for still says it ended early.
        EXPECT_LT(ended, 1.0) << "the run ended long before its stop time";
        // Events come after their point: the last may lead it by a step.
        EXPECT_LE(static_cast<double>(changes.back().time) * 1e-10, ended + 1e-7);
        CDigitalSimResDoc* results = doc.GetMixedResults();
        EXPECT_EQ(
            results->currentTime,
            static_cast<int64_t>(static_cast<double>(changes.back().time) * 1.1111111111111112));
        ASSERT_EQ(timing.Count(), 1u) << "the window stays to show the traces";
        // The probe reads the level its node was left at, unknown too.
        EXPECT_EQ(ValueFieldText(*sheet.PartNamed("DP1")), std::to_string(changes.back().value));

        // The next run's window takes the place of this one.
        ASSERT_TRUE(tran->SetParamByName("tstop", "100u"));
        std::vector<DigitalGraphWidget*> next;
        ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &next)) << DescribeWindows(*frame);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_TRUE(timing.IsNew(next.front()));
        EXPECT_EQ(Windows<DigitalGraphWidget>(*frame).size(), 1u) << DescribeWindows(*frame);
        TDigitalSignal* again = probeTrace();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(LevelChanges(ChangesOf(*again)).size(), 11u);
        CloseEverything();
    }
}

// The probe's trace settings go with the circuit: a colour of its own given
// in the timing window stays after saving and reopening, and the next run
// draws the trace in it.
TEST_F(MixedProbeRoad, AProbesTraceSettingsOutliveSavingAndReopening) {
    Start();
    CktViewWidget* widget = OpenInverter("kept.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    std::vector<DigitalGraphWidget*> timing;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands, 1, &timing)) << DescribeWindows(*frame);
    CDigitalSimResDoc* results = sheet.Doc().GetMixedResults();
    ASSERT_NE(results, nullptr);
    TDigitalSignal* trace = results->FindSignal("DP1");
    ASSERT_NE(trace, nullptr);
    constexpr COLORREF kOwn = 0x0000C0;
    trace->SetColor(kOwn);
    trace->useDefaultColor = 0;

    CktViewWidget* reopened = SaveAndReopen(*widget);
    ASSERT_NE(reopened, nullptr);
    Schematic again(*reopened);
    CCktDoc& doc = again.Doc();
    ASSERT_NE(doc.GetTraceTemplate(), nullptr);
    const TDigitalSignal* kept = doc.GetTraceTemplate()->FindTrace("DP1");
    ASSERT_NE(kept, nullptr) << "the circuit keeps the probe's trace settings";
    EXPECT_EQ(kept->GetColor(), kOwn);
    EXPECT_EQ(kept->useDefaultColor, 0);

    UserHands hands2(*frame, again);
    std::vector<DigitalGraphWidget*> timing2;
    ASSERT_TRUE(Run<DigitalGraphWidget>(hands2, 1, &timing2)) << DescribeWindows(*frame);
    TDigitalSignal* rerun = doc.GetMixedResults()->FindSignal("DP1");
    ASSERT_NE(rerun, nullptr);
    EXPECT_EQ(rerun->GetColor(), kOwn);
    EXPECT_EQ(rerun->useDefaultColor, 0);
    EXPECT_EQ(LevelChanges(ChangesOf(*rerun)).size(), 11u);
    CloseEverything();
}

}  // namespace

// A command file's long Go on the counter example runs in slices: the
// window answers while it runs, the time field moves, Stop, Escape and
// Reset end it at the time it reached (what ran stays in the traces, the
// file's later lines never run), the lines after a Go that reaches its end
// run then, and closing the circuit mid-Go leaves nothing behind.
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"

namespace longgoroad_test {
namespace {

using namespace road;
namespace fs = std::filesystem;

// The long Go of the report: three seconds of simulated time.
constexpr const char* kLongGo =
    "Reset\n"
    "Set IN1 0\n"
    "Set IN1 1 120\n"
    "Go 3000000000\n";
constexpr int64_t kLongGoEnd = 30'000'000'000;
// The counter's clock period in ticks.
constexpr int64_t kClockPeriod = 1000;
// How long a wait for what the window does may last on a busy machine.
constexpr int kDeadlineMs = 300000;

using Change = std::tuple<int64_t, int64_t, int32_t>;
using Traces = std::map<std::string, std::vector<Change>>;

Traces TracesOf(CCktDoc& doc) {
    Traces traces;
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    for (int i = 0; results != nullptr && i < results->GetTraceCount(); ++i) {
        TDigitalSignal* trace = results->TraceAt(i);
        if (trace == nullptr) continue;
        std::vector<Change>& changes = traces[trace->GetName()];
        for (const auto& change : trace->History().GetEntries())
            changes.emplace_back(change->time, change->value, change->strength);
    }
    return traces;
}

class LongGoRoad : public WorkbenchRoad {
protected:
    // The counter example's window; its circuit.
    CCktDoc* OpenCounter() {
        widget = OpenExample("counter.ckt");
        return widget != nullptr ? widget->View().GetDocument() : nullptr;
    }

    std::string CommandFile(const std::string& name, const std::string& text) {
        const std::string path = work.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Digital Simulation > Do Command File with the file chosen; the menu's
    // command comes back as soon as the first slice of a Go has run.
    void DoCommandFile(const std::string& path) {
        frame->RefreshCommandUI();
        QAction* run = CommandAction(*frame, ID_DO_COMMAND_FILE);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(run->isEnabled());
        ui.AnswerFile(path);
        run->trigger();
    }

    void Command(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    QString TimeField() const {
        auto* field = frame->findChild<QLineEdit*>(QStringLiteral("SimTimeField"));
        return field != nullptr ? field->text() : QString();
    }

    // While the Go runs the window takes its events: a call posted to the
    // event loop runs between two slices, and the time and its field move
    // on, the Go still running.
    void WatchTheGoRun(CCktDoc& doc) {
        ASSERT_TRUE(doc.HasSlicedGo()) << "the Go ended within its first slice";
        EXPECT_EQ(doc.digitalRunMode, 1);
        bool answeredMidGo = false;
        QTimer::singleShot(0, [&] { answeredMidGo = doc.HasSlicedGo(); });
        const QString shownFirst = TimeField();
        const int64_t first = doc.digitalTime;
        ASSERT_TRUE(PumpUntil(
            [&] { return answeredMidGo && doc.digitalTime > first && TimeField() != shownFirst; },
            kDeadlineMs));
        ASSERT_TRUE(doc.HasSlicedGo()) << "three seconds of the counter ran to their end";
    }

    // A window made active, its menu bar shown.
    void Activate(QWidget* widget) {
        QMdiSubWindow* window = WindowOf(*frame, widget);
        ASSERT_NE(window, nullptr);
        frame->MdiArea()->setActiveSubWindow(window);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return frame->MdiArea()->activeSubWindow() == window &&
                       (frame->MenuId() == 702) ==
                           (dynamic_cast<DigitalGraphWidget*>(widget) != nullptr);
            },
            kDeadlineMs));
    }

    // The Go ended where it stood: nothing runs on, every trace ends at or
    // before the time reached and the clock within its last period.
    void ExpectEndedAtTheTimeReached(CCktDoc& doc) {
        EXPECT_FALSE(doc.HasSlicedGo());
        EXPECT_EQ(doc.digitalRunMode, 0);
        const int64_t reached = doc.digitalTime;
        EXPECT_GT(reached, 0);
        EXPECT_LT(reached, kLongGoEnd);
        PumpFor(200);
        EXPECT_EQ(doc.digitalTime, reached) << "the run went on after it was stopped";
        const Traces traces = TracesOf(doc);
        for (const auto& [name, changes] : traces) {
            ASSERT_FALSE(changes.empty()) << name;
            EXPECT_LE(std::get<0>(changes.back()), reached) << name;
        }
        ASSERT_EQ(traces.count("CLK1"), 1u);
        EXPECT_GT(std::get<0>(traces.at("CLK1").back()), reached - kClockPeriod);
        EXPECT_EQ(TimeField(), QString::number(reached / 10) + "ns");
    }

    CktViewWidget* widget = nullptr;
};

// Stop on the toolbar, Escape on the schematic and Reset each end the Go;
// afterwards the README's command file gives what it gives on a circuit
// that never ran.
TEST_F(LongGoRoad, StopEscapeAndResetEndTheGoAndTheCounterRunsAsBefore) {
    Start();
    CCktDoc* doc = OpenCounter();
    ASSERT_NE(doc, nullptr) << DescribeWindows(*frame);
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    // What a Reset and the file give after a run that left IN1 high, as
    // the long Go leaves it: a reset records each port as it finds it.
    DoCommandFile(work.Path("counter-run.txt"));
    ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }, kDeadlineMs));
    Command(ID_RESET_SIMULATION);
    DoCommandFile(work.Path("counter-run.txt"));
    ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }, kDeadlineMs));
    ASSERT_EQ(doc->digitalTime, 20000) << ::testing::PrintToString(ui.Texts());
    const Traces counted = TracesOf(*doc);
    ASSERT_GE(counted.at("OUT1").size(), 10u);

    const std::string longGo = CommandFile("long-go.txt", kLongGo);
    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"Stop", [&] { Command(ID_STOP_40247); }},
        {"Escape", [&] { QTest::keyClick(widget, Qt::Key_Escape); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        DoCommandFile(longGo);
        WatchTheGoRun(*doc);
        end.end();
        ExpectEndedAtTheTimeReached(*doc);
        Command(ID_RESET_SIMULATION);
        PumpFor(100);
        EXPECT_EQ(doc->digitalTime, 0);
        DoCommandFile(work.Path("counter-run.txt"));
        ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }, kDeadlineMs));
        EXPECT_EQ(doc->digitalTime, 20000);
        EXPECT_EQ(TracesOf(*doc), counted);
    }

    // Reset itself ends the Go, at time 0 with the traces it starts.
    DoCommandFile(longGo);
    WatchTheGoRun(*doc);
    Command(ID_RESET_SIMULATION);
    PumpFor(200);
    EXPECT_FALSE(doc->HasSlicedGo());
    EXPECT_EQ(doc->digitalRunMode, 0);
    EXPECT_EQ(doc->digitalTime, 0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The lines after a Go run when it reaches its end; after a Go that was
// stopped they never run.
TEST_F(LongGoRoad, TheLinesAfterAGoRunWhenItEndsAndNotWhenItIsStopped) {
    Start();
    CCktDoc* doc = OpenCounter();
    ASSERT_NE(doc, nullptr) << DescribeWindows(*frame);
    // 2 ms of the counter take several slices; then the clear goes low and
    // holds the counter at 0.
    DoCommandFile(CommandFile("two-goes.txt",
                              "Reset\nSet IN1 0\nSet IN1 1 120\nGo 2000000\nSet IN1 0\nGo 1000\n"));
    ASSERT_TRUE(doc->HasSlicedGo()) << "the first Go ended within its first slice";
    ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }, kDeadlineMs));
    EXPECT_EQ(doc->digitalRunMode, 0);
    EXPECT_EQ(doc->digitalTime, 20'010'000);
    Traces traces = TracesOf(*doc);
    ASSERT_FALSE(traces.at("IN1").empty());
    EXPECT_EQ(traces.at("IN1").back(), Change(20'000'000, 0, 3));
    for (const char* out : {"OUT1", "OUT2", "OUT3", "OUT4"}) {
        ASSERT_FALSE(traces.at(out).empty()) << out;
        EXPECT_EQ(std::get<1>(traces.at(out).back()), 0) << out;
    }
    // More counts than a first slice could hold went by.
    EXPECT_GT(traces.at("OUT1").size(), 10000u);

    DoCommandFile(CommandFile("stopped.txt", std::string(kLongGo) + "Set IN1 0\nGo 1000\n"));
    WatchTheGoRun(*doc);
    Command(ID_STOP_40247);
    ExpectEndedAtTheTimeReached(*doc);
    traces = TracesOf(*doc);
    EXPECT_EQ(traces.at("IN1").back(), Change(1200, 1, 3)) << "a line after the Go ran";
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Either Stop of the counter's timing window ends a command file's Go as the
// schematic's Stop does: the file's later lines never run, not even after
// a Step taken from that window.
TEST_F(LongGoRoad, TheTimingWindowsStopsEndTheFilesGo) {
    Start();
    CCktDoc* doc = OpenCounter();
    ASSERT_NE(doc, nullptr) << DescribeWindows(*frame);
    const std::string stopped =
        CommandFile("stopped.txt", std::string(kLongGo) + "Set IN1 0\nGo 1000\n");
    DigitalGraphWidget* timing = nullptr;
    for (const int stop : {ID_STOP_40196, ID_STOP_40247}) {
        SCOPED_TRACE(stop);
        Activate(widget);
        DoCommandFile(stopped);
        WatchTheGoRun(*doc);
        if (timing == nullptr) {
            const NewWindows<DigitalGraphWidget> opened(*frame);
            Command(ID_SHOW_TRACE);
            ASSERT_TRUE(PumpUntil([&] { return opened.Count() > 0; }, kDeadlineMs));
            timing = Windows<DigitalGraphWidget>(*frame).front();
        }
        Activate(timing);
        // The diagram follows the run while it goes on.
        WatchTheGoRun(*doc);
        ASSERT_EQ(frame->MenuId(), 702);
        ASSERT_TRUE(doc->HasSlicedGo());
        // The timing window's own menu item.
        QAction* item = MenuBarItem(*frame, stop);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_FALSE(doc->HasSlicedGo());
        EXPECT_EQ(doc->digitalRunMode, 0);
        const int64_t reached = doc->digitalTime;
        Command(ID_STEP);
        PumpFor(300);
        EXPECT_FALSE(doc->HasSlicedGo());
        EXPECT_LT(doc->digitalTime, kLongGoEnd);
        EXPECT_GE(doc->digitalTime, reached);
        EXPECT_EQ(TracesOf(*doc).at("IN1").back(), Change(1200, 1, 3)) << "a line after the Go ran";
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Closing the circuit while its Go runs: the window and the run go, no
// timer reaches the closed circuit, the workbench goes on.
TEST_F(LongGoRoad, ClosingTheCircuitMidGoLeavesNothingRunning) {
    Start();
    CCktDoc* doc = OpenCounter();
    ASSERT_NE(doc, nullptr) << DescribeWindows(*frame);
    DoCommandFile(CommandFile("long-go.txt", kLongGo));
    ASSERT_TRUE(doc->HasSlicedGo());
    PumpFor(300);
    QPointer<CktViewWidget> open(widget);
    QMdiSubWindow* window = WindowOf(*frame, widget);
    ASSERT_NE(window, nullptr);
    const std::string path = doc->GetPathName();
    ui.Answer(MsgAnswer::No);
    window->close();
    ASSERT_TRUE(PumpUntil([&] { return open.isNull(); }, kDeadlineMs)) << DescribeWindows(*frame);
    PumpFor(300);
    EXPECT_EQ(CircuitWindowOf(*frame, path), nullptr) << DescribeWindows(*frame);
    ui.Clear();
    // The workbench still opens and runs the example.
    doc = OpenCounter();
    ASSERT_NE(doc, nullptr) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    DoCommandFile(work.Path("counter-run.txt"));
    ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }, kDeadlineMs));
    EXPECT_EQ(doc->digitalTime, 20000);
}

}  // namespace
}  // namespace longgoroad_test

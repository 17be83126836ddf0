// The counter's timing diagram as a user keeps it: the example run with
// Do Command File and shown with Show Trace, saved with the workspace from
// the Workspace tree, the program left with File > Exit and started again,
// the workspace opened: the diagram draws every change of the run. A trace
// retitled, shown in H and L and given a colour of its own in Edit Traces
// is drawn so, and stays so after the same save and reopening.
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "app/ui/RoadSupport.h"
#include "app/ui/TreeViewWorkspace.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortChange.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "editor/UndoGroup.h"
#include "platform/RecordingDrawContext.h"

namespace saved_timing_road {

namespace fs = std::filesystem;

// One recorded change of a trace.
struct Change {
    int64_t time = 0;
    int64_t value = -1;
    int32_t strength = 3;
    bool operator==(const Change&) const = default;
};
using History = std::vector<Change>;

inline void PrintTo(const Change& c, std::ostream* os) {
    *os << c.time << ":" << c.value << "," << c.strength;
}

// The changes after time 0: what a run records from its reset on.
History AfterReset(const History& history) {
    History out;
    for (const Change& change : history)
        if (change.time > 0) out.push_back(change);
    return out;
}

History HistoryOf(const TDigitalSignal& trace) {
    History out;
    for (const auto& change : trace.History().GetEntries())
        out.push_back({change->time, change->value, change->strength});
    return out;
}

// The columns at which a single-bit trace must show a change between the
// diagram's left and right edges: where its level moves, and where a value
// is unknown or its strength is not strong (those get a stroke from the low
// to the high line). A trace starts unknown and strong; an unknown value
// is left and reached on the high line.
std::set<int> ExpectedColumns(CDigitalGraphView& view, const History& history, double start,
                              double end) {
    std::set<int> columns;
    const auto level = [](int64_t value) { return value < 0 ? 1 : (value != 0 ? 1 : -1); };
    Change running;
    for (const Change& change : history) {
        if (static_cast<double>(change.time) > end) break;
        const bool moves = level(running.value) != level(change.value);
        const bool marked = !(change.value >= 0 && change.strength == 3 && running.strength == 3);
        if (static_cast<double>(change.time) >= start && (moves || marked))
            columns.insert(view.TimeToPixel(static_cast<double>(change.time)));
        running = change;
    }
    return columns;
}

// What the diagram drew of one trace, through the recording back end: the
// columns of its vertical strokes in its row, its name, the level letters
// beside the name and the colour of its strokes.
struct DrawnTrace {
    std::set<int> columns;
    std::set<std::string> texts;
    std::set<COLORREF> colors;
};

DrawnTrace Drawn(CDigitalGraphView& view, const RecordingDrawContext& dc,
                 const TDigitalSignal& trace) {
    DrawnTrace drawn;
    const int mid = view.RowMiddle(trace.displayPosition);
    const int half = view.m_traceRowHeight / 2;
    for (const DrawRecord& r : dc.Records()) {
        if (r.points.empty()) continue;
        const CPoint at = r.points[0];
        if (r.op == DrawOp::TextOut && at.x < view.m_nameColumnWidth && at.y >= mid - half &&
            at.y < mid + half)
            drawn.texts.insert(r.text);
        if (r.op != DrawOp::LineTo || r.points.size() != 2 || r.state.pen.style != PenStyle::Solid)
            continue;
        const CPoint to = r.points[1];
        if (at.x != to.x || at.y == to.y || at.x < view.m_nameColumnWidth) continue;
        if (std::min(at.y, to.y) < mid - half || std::max(at.y, to.y) > mid + half) continue;
        drawn.columns.insert(at.x);
        drawn.colors.insert(r.state.pen.color);
    }
    return drawn;
}

class SavedTimingDiagramRoad : public road::RoadTest {
protected:
    // A start of the program, its main window shown at a size to work in.
    void Start() {
        bench.emplace();
        ASSERT_TRUE(bench->Start({}));
        frame = bench->Frame();
        frame->resize(1280, 900);
        frame->show();
        road::PumpFor(100);
    }

    // File > Exit: every question answered No; the program and all its
    // documents gone, as when it ends.
    void Exit() {
        for (int i = 0; i < 6; ++i) ui.Answer(MsgAnswer::No);
        road::CommandAction(*frame, ID_APP_EXIT)->trigger();
        road::PumpFor(200);
        EXPECT_FALSE(frame->isVisible()) << "File > Exit left the window open";
        frame = nullptr;
        bench.reset();
        ui.Clear();
    }

    // The counter example opened from a copy with File > Open, run with its
    // command file and shown with Show Trace: its timing diagram.
    DigitalGraphWidget* RunCounter() {
        const std::string circuit = work.Path("counter.ckt");
        fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter.ckt", circuit,
                      fs::copy_options::overwrite_existing);
        const std::string commands = work.Path("counter-run.txt");
        fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", commands,
                      fs::copy_options::overwrite_existing);
        ui.AnswerFile(circuit);
        road::CommandAction(*frame, ID_FILE_OPEN)->trigger();
        road::PumpFor(200);
        if (!road::RunDigital(*frame, ui, commands)) return nullptr;
        const auto diagrams = road::Windows<DigitalGraphWidget>(*frame);
        return diagrams.empty() ? nullptr : diagrams.front();
    }

    // The program started and the counter run: its diagram and circuit.
    void StartCounterRun(DigitalGraphWidget*& diagram, CCktDoc*& circuit) {
        Start();
        diagram = RunCounter();
        ASSERT_NE(diagram, nullptr) << road::DescribeWindows(*frame);
        circuit = diagram->View().GetCircuitDoc();
        ASSERT_NE(circuit, nullptr);
    }

    // Save Workspace from the workspace item's menu in the Workspace tree,
    // every file it asks for put in the work folder: the new circuit the
    // program started with and its project, the diagram, the counter's
    // project and the workspace.
    std::string SaveWorkspace() {
        const std::string workspace = work.Path("bench.z9w");
        ui.Clear();
        ui.AnswerMenu(ID_SAVE_WORKSPACE)
            .Answer(MsgAnswer::Ok)
            .AnswerFile(work.Path("Circuit1.ckt"))
            .AnswerFile(work.Path("Circuit1.z9p"))
            .Answer(MsgAnswer::Ok)
            .AnswerFile(work.Path("counter-Trace.z9t"))
            .AnswerFile(work.Path("counter.z9p"))
            .AnswerFile(workspace);
        CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
        frame->TabViewBar()->SetActivePage(tree);
        road::PumpFor(50);
        EXPECT_GT(tree->topLevelItemCount(), 0);
        if (tree->topLevelItemCount() == 0) return workspace;
        QTreeWidgetItem* item = tree->topLevelItem(0);
        EXPECT_EQ(item->text(0), QStringLiteral("Workspace"));
        const QPoint at = tree->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        road::PumpFor(200);
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        EXPECT_TRUE(fs::exists(work.Path("counter-Trace.z9t")));
        EXPECT_TRUE(fs::exists(workspace));
        return workspace;
    }

    // File > Open Workspace with the saved workspace; the timing diagram it
    // opened.
    DigitalGraphWidget* OpenWorkspace(const std::string& path) {
        ui.AnswerFile(path);
        road::CommandAction(*frame, ID_OPEN_WORKSPACE)->trigger();
        road::PumpFor(300);
        const auto diagrams = road::Windows<DigitalGraphWidget>(*frame);
        return diagrams.empty() ? nullptr : diagrams.front();
    }

    // The diagram's window brought forward and the command chosen; `then`
    // runs once the command's first dialog is up.
    void Command(DigitalGraphWidget& diagram, int id, const std::function<void()>& then = {}) {
        if (QMdiSubWindow* window = road::WindowOf(*frame, &diagram))
            frame->MdiArea()->setActiveSubWindow(window);
        road::PumpFor(50);
        frame->RefreshCommandUI();
        QAction* action = road::CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        if (then) QTimer::singleShot(0, then);
        action->trigger();
        road::PumpFor(100);
    }

    // The diagram as its window paints it now, into a recording.
    RecordingDrawContext& Paint(DigitalGraphWidget& widget) {
        const CRect client = widget.GetClientRect();
        painted.emplace(CSize(client.Width(), client.Height()));
        widget.View().OnDraw(*painted);
        return *painted;
    }

    // Every single-bit trace of the diagram, drawn as it is now, shows a
    // change at each column where its recorded run changes between the
    // left edge and `end` (the run's end, or the right edge when that comes
    // first), and at no other. How many changes that is.
    size_t ExpectEveryChangeDrawn(DigitalGraphWidget& diagram,
                                  const std::map<std::string, History>& run, int64_t runEnd) {
        CDigitalGraphView& view = diagram.View();
        const RecordingDrawContext& dc = Paint(diagram);
        CGraphDoc* graph = view.GetGraphDoc();
        const double start = graph->m_traceStartTime;
        const double end = std::min(start + view.SpanTicks(), static_cast<double>(runEnd));
        int traces = 0;
        size_t changes = 0;
        for (TDigitalSignal* trace : view.ShownTraces()) {
            const auto recorded = run.find(trace->GetName());
            if (recorded == run.end()) {
                ADD_FAILURE() << trace->GetName() << " was not in the run";
                continue;
            }
            if (trace->bitCount > 1) continue;
            const std::set<int> expected = ExpectedColumns(view, recorded->second, start, end);
            EXPECT_EQ(Drawn(view, dc, *trace).columns, expected)
                << trace->GetName() << " between " << start << " and " << end;
            changes += expected.size();
            ++traces;
        }
        EXPECT_GE(traces, 5);
        return changes;
    }

    // Edit > Edit Traces on the diagram; in the list the trace's line
    // chosen and Edit Plot pressed; in Edit Digital Signal the title typed,
    // "Use H and L" and its Override Defaults ticked, Override Default
    // Signal Color ticked and Set Color... answered with `color`; both
    // dialogs closed with OK. The list's lines after the edit.
    QStringList EditPlot(DigitalGraphWidget& diagram, const QString& line, const QString& title,
                         COLORREF color) {
        QStringList lines;
        bool edited = false;
        Command(diagram, ID_EDIT_PLOTS, [&] {
            QWidget* list = QApplication::activeModalWidget();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->windowTitle(), QStringLiteral("Edit Digital Traces"));
            auto* rows = list->findChild<QListWidget*>(QStringLiteral("plotList"));
            const QList<QListWidgetItem*> found = rows->findItems(line, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << line.toStdString();
            rows->setCurrentItem(found.front());
            QTimer::singleShot(0, [&] {
                QWidget* signal = QApplication::activeModalWidget();
                ASSERT_NE(signal, nullptr);
                EXPECT_EQ(signal->windowTitle(), QStringLiteral("Edit Digital Signal"));
                road::FillFields(signal, {{QStringLiteral("2343"), title},
                                          {QStringLiteral("2689"), QStringLiteral("1")},
                                          {QStringLiteral("2906"), QStringLiteral("1")},
                                          {QStringLiteral("2908"), QStringLiteral("1")}});
                ui.AnswerColor(color);
                signal->findChild<QPushButton*>(QStringLiteral("2348"))->click();
                signal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                edited = true;
            });
            list->findChild<QPushButton*>(QStringLiteral("editPlot"))->click();
            for (int i = 0; i < rows->count(); ++i) lines << rows->item(i)->text();
            list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(edited) << "Edit Plot opened no Edit Digital Signal";
        return lines;
    }

    // Edit Graph Settings on the diagram: single bits shown as 1 and 0.
    void ShowOneAndZero(DigitalGraphWidget& diagram) {
        Command(diagram, ID_EDIT_GRAPH_SETTINGS, [] {
            QWidget* settings = QApplication::activeModalWidget();
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->windowTitle(), QStringLiteral("Digital Trace Settings"));
            road::FillFields(settings, {{QStringLiteral("levels0"), QStringLiteral("1")}});
            settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_EQ(diagram.View().GetGraphDoc()->m_levelsAsHL, 0);
    }

    // Edit Traces, Edit Plot on OUT1: retitled BIT0, in H and L and in a
    // colour of its own; no message shown.
    void RetitleOut1(DigitalGraphWidget& diagram) {
        ui.Clear();
        const QStringList lines =
            EditPlot(diagram, QStringLiteral("OUT1"), QStringLiteral("BIT0"), kEditedColor);
        EXPECT_TRUE(lines.contains(QStringLiteral("BIT0"))) << lines.join(',').toStdString();
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    }

    // The counter's schematic window brought forward.
    CktViewWidget* CounterSheet() {
        CktViewWidget* sheet = road::CircuitWindowOf(*frame, work.Path("counter.ckt"));
        EXPECT_NE(sheet, nullptr) << road::DescribeWindows(*frame);
        if (sheet == nullptr) return nullptr;
        frame->MdiArea()->setActiveSubWindow(road::WindowOf(*frame, sheet));
        road::PumpFor(50);
        return sheet;
    }

    // The counter run again from its schematic: Do Command File and Show
    // Trace, into the diagram already open.
    void RunCircuitAgain() {
        ASSERT_NE(CounterSheet(), nullptr);
        road::RunDigital(*frame, ui, work.Path("counter-run.txt"));
        EXPECT_EQ(road::Windows<DigitalGraphWidget>(*frame).size(), 1u);
    }

    // The part dragged with the mouse on the schematic and the move taken
    // back with Edit > Undo: the nets are built again twice.
    void MoveAndUndo(const std::string& name) {
        CktViewWidget* widget = CounterSheet();
        ASSERT_NE(widget, nullptr);
        road::Schematic sheet(*widget);
        CPart* part = sheet.PartNamed(name);
        ASSERT_NE(part, nullptr);
        const CPoint before = part->GetPosition();
        const CRect box = part->GetSymbolRect();
        const CPoint from((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        const CPoint to(from.x + 192, from.y + 96);
        sheet.Send(QEvent::MouseButtonPress, from);
        for (int k = 1; k <= 4; ++k)
            road::SendMouse(
                widget->viewport(), QEvent::MouseMove,
                sheet.Device({from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4}),
                Qt::LeftButton);
        sheet.Send(QEvent::MouseButtonRelease, to);
        road::PumpFor(100);
        ASSERT_NE(part->GetPosition(), before) << name << " did not move";
        ASSERT_FALSE(sheet.Doc().GetUndoList().empty());
        EXPECT_EQ(sheet.Doc().GetUndoList().back()->GetLabel(), "Move");
        frame->RefreshCommandUI();
        QAction* undo = road::CommandAction(*frame, ID_EDIT_UNDO);
        ASSERT_NE(undo, nullptr);
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        road::PumpFor(100);
        EXPECT_EQ(sheet.PartNamed(name)->GetPosition(), before) << "the undo puts it back";
    }

    // The names of the diagram's rows, top to bottom.
    static std::vector<std::string> Rows(DigitalGraphWidget& diagram) {
        std::vector<std::string> rows;
        for (TDigitalSignal* trace : diagram.View().ShownTraces()) rows.push_back(trace->GetName());
        return rows;
    }

    // File > Store to text file... of the diagram into that file: what it
    // wrote.
    std::string StoreText(DigitalGraphWidget& diagram, const std::string& name) {
        const std::string path = work.Path(name);
        ui.AnswerFile(path);
        Command(diagram, ID_STORE_TRACE_TEXT);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The diagram as it is drawn now: the trace retitled BIT0 in OUT1's
    // place, with its H and L and its colour, drawing OUT1's changes; every
    // other trace with the diagram's 1 and 0 and the default colour; no
    // OUT1 anywhere.
    void ExpectEdited(DigitalGraphWidget& diagram, const History& out1, int64_t runEnd) {
        const std::set<std::string> shared{"1", "0"}, own{"H", "L"};
        CDigitalGraphView& view = diagram.View();
        const RecordingDrawContext& dc = Paint(diagram);
        const double start = view.GetGraphDoc()->m_traceStartTime;
        const double end = std::min(start + view.SpanTicks(), static_cast<double>(runEnd));
        bool found = false;
        for (TDigitalSignal* trace : view.ShownTraces()) {
            const DrawnTrace drawn = Drawn(view, dc, *trace);
            EXPECT_FALSE(drawn.texts.count("OUT1")) << "OUT1 is still drawn";
            if (trace->GetName() != "BIT0") {
                std::set<std::string> letters = drawn.texts;
                letters.erase(trace->GetName());
                EXPECT_EQ(letters, shared) << trace->GetName();
                EXPECT_FALSE(drawn.colors.count(kEditedColor)) << trace->GetName();
                continue;
            }
            found = true;
            std::set<std::string> texts = own;
            texts.insert("BIT0");
            EXPECT_EQ(drawn.texts, texts);
            EXPECT_EQ(drawn.colors, std::set<COLORREF>{kEditedColor});
            const std::set<int> expected = ExpectedColumns(view, out1, start, end);
            EXPECT_GT(expected.size(), 5u);
            EXPECT_EQ(drawn.columns, expected) << "BIT0 draws OUT1's changes";
        }
        EXPECT_TRUE(found) << "no trace BIT0 drawn";
    }

    static constexpr COLORREF kEditedColor = RGB(200, 0, 150);

    std::optional<Workbench> bench;
    CMainFrame* frame = nullptr;
    std::optional<RecordingDrawContext> painted;
};

}  // namespace saved_timing_road

using namespace saved_timing_road;

// The counter run for 2000 ns; its diagram saved with the workspace and
// opened again after a restart, where the circuit stands at time 0: the
// diagram draws the run as far as its window reaches, and Scale to Fit
// shows every change of it. The circuit's own run goes on as before: Do
// Command File and Show Trace draw the new run.
TEST_F(SavedTimingDiagramRoad, AReopenedDiagramDrawsEveryChangeOfTheRun) {
    std::map<std::string, History> run;
    int64_t runEnd = 0;
    std::string workspace;
    {
        DigitalGraphWidget* diagram = nullptr;
        CCktDoc* circuit = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartCounterRun(diagram, circuit));
        CDigitalSimResDoc* results = circuit->GetDigitalResults();
        ASSERT_NE(results, nullptr);
        runEnd = circuit->digitalTime;
        EXPECT_EQ(runEnd, 20000) << "Go 2000 runs 2000 ns";
        for (int i = 0; i < results->GetTraceCount(); ++i)
            if (TDigitalSignal* trace = results->TraceAt(i))
                run[trace->GetName()] = HistoryOf(*trace);
        // Scaled to show the whole run, as drawn before it is saved.
        Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
        EXPECT_GT(ExpectEveryChangeDrawn(*diagram, run, runEnd), 60u);
        workspace = SaveWorkspace();
        Exit();
    }
    Start();
    DigitalGraphWidget* diagram = OpenWorkspace(workspace);
    ASSERT_NE(diagram, nullptr) << road::DescribeWindows(*frame);
    CCktDoc* circuit = diagram->View().GetCircuitDoc();
    ASSERT_NE(circuit, nullptr) << "the diagram belongs to the counter again";
    EXPECT_EQ(circuit->digitalTime, 0);
    EXPECT_GT(ExpectEveryChangeDrawn(*diagram, run, runEnd), 10u);
    Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
    // Fitted to the whole run, to the whole ns of its interval.
    EXPECT_EQ(diagram->View().GetGraphDoc()->m_traceStartTime, 0.0);
    EXPECT_GE(diagram->View().GetGraphDoc()->m_traceEndTime, runEnd * 99 / 100);
    EXPECT_GT(ExpectEveryChangeDrawn(*diagram, run, runEnd), 60u);
    road::ScreenshotWindow(*frame, "saved-timing-diagram-reopened");

    // The circuit runs again from its reset as it always did.
    ui.Clear();
    CktViewWidget* sheet = road::CircuitWindowOf(*frame, work.Path("counter.ckt"));
    ASSERT_NE(sheet, nullptr) << road::DescribeWindows(*frame);
    frame->MdiArea()->setActiveSubWindow(road::WindowOf(*frame, sheet));
    road::PumpFor(50);
    road::RunDigital(*frame, ui, work.Path("counter-run.txt"));
    EXPECT_EQ(circuit->digitalTime, runEnd);
    std::map<std::string, History> again;
    for (int i = 0; i < circuit->GetDigitalResults()->GetTraceCount(); ++i)
        if (TDigitalSignal* trace = circuit->GetDigitalResults()->TraceAt(i))
            again[trace->GetName()] = HistoryOf(*trace);
    EXPECT_TRUE(again == run) << "the run again records what it recorded before";
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// The counter's diagram set to 1 and 0 in Edit Graph Settings; then Edit
// Traces, Edit Plot on OUT1: retitled BIT0, shown in H and L and in a colour
// of its own. The diagram draws it so, in OUT1's row with OUT1's changes,
// while the other traces keep 1 and 0 and the default colour; no message is
// shown. Saved with the workspace and opened after a restart, it is drawn
// the same.
TEST_F(SavedTimingDiagramRoad, ATraceEditedInEditTracesIsDrawnAsEditedAndKeptSo) {
    History out1;
    int64_t runEnd = 0;
    std::string workspace;
    {
        DigitalGraphWidget* diagram = nullptr;
        CCktDoc* circuit = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartCounterRun(diagram, circuit));
        runEnd = circuit->digitalTime;
        TDigitalSignal* recorded = circuit->GetDigitalResults()->FindSignal("OUT1");
        ASSERT_NE(recorded, nullptr);
        out1 = HistoryOf(*recorded);
        Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
        ASSERT_NO_FATAL_FAILURE(ShowOneAndZero(*diagram));
        ASSERT_NO_FATAL_FAILURE(RetitleOut1(*diagram));
        ExpectEdited(*diagram, out1, runEnd);
        road::ScreenshotWindow(*frame, "timing-diagram-trace-edited");

        // Run again from the circuit: OUT1 records into BIT0 as before.
        ASSERT_NO_FATAL_FAILURE(RunCircuitAgain());
        EXPECT_EQ(road::Windows<DigitalGraphWidget>(*frame).size(), 1u);
        CDigitalSimResDoc* results = circuit->GetDigitalResults();
        EXPECT_EQ(results->FindSignal("OUT1"), nullptr) << "a second trace for OUT1";
        ASSERT_NE(results->FindSignal("BIT0"), nullptr);
        EXPECT_EQ(AfterReset(HistoryOf(*results->FindSignal("BIT0"))), AfterReset(out1));
        Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
        ExpectEdited(*diagram, out1, runEnd);
        workspace = SaveWorkspace();
        Exit();
    }
    Start();
    DigitalGraphWidget* diagram = OpenWorkspace(workspace);
    ASSERT_NE(diagram, nullptr) << road::DescribeWindows(*frame);
    Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
    ExpectEdited(*diagram, out1, runEnd);
    road::ScreenshotWindow(*frame, "timing-diagram-trace-edited-reopened");
}

// OUT1's trace retitled BIT0 in Edit Traces stays OUT1's. The nets built
// again (OUT1 dragged on the schematic and the move undone) and the
// counter run again: the diagram has its six rows, BIT0 in OUT1's place
// counting as OUT1 did and no second OUT1; Store to text file writes BIT0's
// column as it wrote OUT1's. The circuit saved with File > Save, the
// program started again and the circuit opened with File > Open: its run
// and Show Trace draw BIT0 with the chosen title, H and L and colour,
// counting, among the same six rows.
TEST_F(SavedTimingDiagramRoad, ARetitledTraceStaysItsPortsThroughRebuildsAndTheCircuitFile) {
    History out1;
    int64_t runEnd = 0;
    std::vector<std::string> rows;
    const auto expectOut1InBit0 = [&](CCktDoc& circuit) {
        CDigitalSimResDoc* results = circuit.GetDigitalResults();
        int traces = 0;
        for (int i = 0; i < results->GetTraceCount(); ++i) traces += results->TraceAt(i) ? 1 : 0;
        EXPECT_EQ(traces, 6) << "one trace for each port";
        EXPECT_EQ(results->FindSignal("OUT1"), nullptr) << "a second trace for OUT1";
        TDigitalSignal* bit0 = results->FindSignal("BIT0");
        ASSERT_NE(bit0, nullptr);
        EXPECT_EQ(bit0->sourcePartName, "OUT1");
        EXPECT_EQ(AfterReset(HistoryOf(*bit0)), AfterReset(out1)) << "BIT0 records OUT1";
    };
    {
        DigitalGraphWidget* diagram = nullptr;
        CCktDoc* circuit = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartCounterRun(diagram, circuit));
        runEnd = circuit->digitalTime;
        TDigitalSignal* recorded = circuit->GetDigitalResults()->FindSignal("OUT1");
        ASSERT_NE(recorded, nullptr);
        out1 = HistoryOf(*recorded);
        ASSERT_GT(AfterReset(out1).size(), 5u);
        Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
        ASSERT_NO_FATAL_FAILURE(ShowOneAndZero(*diagram));
        rows = Rows(*diagram);
        ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);
        const auto out1Row = std::find(rows.begin(), rows.end(), "OUT1");
        ASSERT_NE(out1Row, rows.end());
        *out1Row = "BIT0";
        std::string text = StoreText(*diagram, "before.txt");
        const size_t heading = text.find("    OUT1");
        ASSERT_NE(heading, std::string::npos) << text.substr(0, 200);
        text.replace(heading, 8, "    BIT0");

        ASSERT_NO_FATAL_FAILURE(RetitleOut1(*diagram));
        EXPECT_EQ(Rows(*diagram), rows);
        ASSERT_NO_FATAL_FAILURE(MoveAndUndo("OUT1"));
        ASSERT_NO_FATAL_FAILURE(RunCircuitAgain());
        EXPECT_EQ(Rows(*diagram), rows);
        expectOut1InBit0(*circuit);
        Command(*diagram, ID_SCALE_ALL_TO_FIT_SIZE);
        ExpectEdited(*diagram, out1, runEnd);
        EXPECT_EQ(StoreText(*diagram, "after.txt"), text) << "BIT0's column is OUT1's";
        road::ScreenshotWindow(*frame, "retitled-trace-after-rebuild");

        ASSERT_NE(CounterSheet(), nullptr);
        ui.Clear();
        road::CommandAction(*frame, ID_FILE_SAVE)->trigger();
        road::PumpFor(100);
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        EXPECT_FALSE(circuit->IsModified());
        Exit();
    }
    Start();
    ui.AnswerFile(work.Path("counter.ckt"));
    road::CommandAction(*frame, ID_FILE_OPEN)->trigger();
    road::PumpFor(200);
    ASSERT_TRUE(road::RunDigital(*frame, ui, work.Path("counter-run.txt")))
        << road::DescribeWindows(*frame);
    const auto diagrams = road::Windows<DigitalGraphWidget>(*frame);
    ASSERT_EQ(diagrams.size(), 1u);
    DigitalGraphWidget& diagram = *diagrams.front();
    CCktDoc* circuit = diagram.View().GetCircuitDoc();
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(Rows(diagram), rows);
    expectOut1InBit0(*circuit);
    Command(diagram, ID_SCALE_ALL_TO_FIT_SIZE);
    ASSERT_NO_FATAL_FAILURE(ShowOneAndZero(diagram));
    ExpectEdited(diagram, out1, runEnd);
    road::ScreenshotWindow(*frame, "retitled-trace-reopened");
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// The counter's diagram saved with the workspace before OUT1 is retitled
// BIT0; the retitle kept in the circuit with File > Save. After a restart
// the workspace opens the diagram as it was saved, OUT1 and all, drawing
// the saved run; the circuit's next run and Show Trace open a diagram of
// their own with BIT0 in OUT1's place, counting, among six rows.
TEST_F(SavedTimingDiagramRoad, ADiagramSavedBeforeARetitleReopensAsItWasSaved) {
    std::map<std::string, History> run;
    int64_t runEnd = 0;
    std::vector<std::string> rows;
    std::string workspace;
    {
        DigitalGraphWidget* diagram = nullptr;
        CCktDoc* circuit = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartCounterRun(diagram, circuit));
        runEnd = circuit->digitalTime;
        for (int i = 0; i < circuit->GetDigitalResults()->GetTraceCount(); ++i)
            if (TDigitalSignal* trace = circuit->GetDigitalResults()->TraceAt(i))
                run[trace->GetName()] = HistoryOf(*trace);
        ASSERT_NO_FATAL_FAILURE(ShowOneAndZero(*diagram));
        rows = Rows(*diagram);
        ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);
        workspace = SaveWorkspace();
        ASSERT_NO_FATAL_FAILURE(RetitleOut1(*diagram));
        ASSERT_NE(CounterSheet(), nullptr);
        road::CommandAction(*frame, ID_FILE_SAVE)->trigger();
        road::PumpFor(100);
        EXPECT_FALSE(circuit->IsModified());
        Exit();
    }
    Start();
    DigitalGraphWidget* saved = OpenWorkspace(workspace);
    ASSERT_NE(saved, nullptr) << road::DescribeWindows(*frame);
    EXPECT_EQ(Rows(*saved), rows);
    Command(*saved, ID_SCALE_ALL_TO_FIT_SIZE);
    EXPECT_GT(ExpectEveryChangeDrawn(*saved, run, runEnd), 60u);

    const road::NewWindows<DigitalGraphWidget> fresh(*frame);
    ASSERT_NE(CounterSheet(), nullptr);
    road::RunDigital(*frame, ui, work.Path("counter-run.txt"));
    ASSERT_EQ(fresh.Count(), 1u) << road::DescribeWindows(*frame);
    DigitalGraphWidget& diagram = *fresh.Found().front();
    EXPECT_EQ(Rows(*saved), rows) << "the saved diagram stays as it was saved";
    std::replace(rows.begin(), rows.end(), std::string("OUT1"), std::string("BIT0"));
    EXPECT_EQ(Rows(diagram), rows);
    Command(diagram, ID_SCALE_ALL_TO_FIT_SIZE);
    ASSERT_NO_FATAL_FAILURE(ShowOneAndZero(diagram));
    ExpectEdited(diagram, run["OUT1"], runEnd);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// The counter example's timing table open beside its schematic and timing
// window, all three tiled in sight, while a command file's long Go runs.
// After each slice the screen (the main window's stored pixels) shows what
// a whole repaint of the table and of the diagram shows, with the table at
// its top and scrolled to its end; after Stop the table holds every change
// of the run, in order, as a table built afresh from the traces does; closed,
// the table leaves the results. And Edit Plots of the table and of the
// diagram hides and shows a trace in the table and in the diagram.
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <fstream>
#include <set>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "grid/GridCtrl.h"
#include "grid/GridEnvironment.h"
#include "grid/GridSection.h"
#include "grid/ui/QtGridWidget.h"
#include "grid/ui/TableWidget.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtDrawContext.h"

namespace timingtablego_test {
namespace {

using namespace road;

// The long Go of the counter: three seconds of simulated time, far more
// than the test lets run.
constexpr const char* kLongGo =
    "Reset\n"
    "Set IN1 0\n"
    "Set IN1 1 120\n"
    "Go 3000000000\n";

// What the main window shows of a widget: the window's stored pixels.
QImage OnScreen(QWidget& widget) {
    QWidget* top = widget.window();
    const QPoint at = widget.mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The table window painted whole: its scroll bars set afresh from the grid
// and painted, and each grid section painted afresh over its place, as a
// section that is wholly out of date paints itself.
QImage WholeTable(TableWidget& table) {
    QtGridWidget& grid = table.GridWindow();
    for (const int bar : {GridSection::VScroll, GridSection::HScroll})
        grid.Grid().Section(bar)->Redraw();
    QImage whole = table.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const COLORREF face = GridEnvironment::Current().colors.buttonFace;
    const struct {
        QtGridSectionWindow* window;
        int section;
    } sections[] = {{grid.CellArea(), GridSection::CellArea},
                    {grid.TopHeading(), GridSection::TopHeading},
                    {grid.SideHeading(), GridSection::SideHeading},
                    {grid.Corner(), GridSection::Corner},
                    {grid.SheetTabs(), GridSection::Tabs}};
    QPainter painter(&whole);
    for (const auto& [window, section] : sections) {
        CGridSection* painted = grid.Grid().Section(section);
        if (window == nullptr || !window->isVisible() || window->size().isEmpty() ||
            painted == nullptr)
            continue;
        QImage fresh(window->size(), QImage::Format_RGB32);
        fresh.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
        {
            QPainter p(&fresh);
            QtDrawContext dc(p);
            painted->OnPaint(dc);
        }
        painter.drawImage(window->mapTo(&table, QPoint(0, 0)), fresh);
    }
    return whole;
}

QImage WholeDiagram(CDigitalGraphView& view, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtDrawContext dc(painter);
    view.OnDraw(dc);
    return image;
}

// Where two pictures first differ, as "x,y", or empty when they agree.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return {};
}

std::vector<std::vector<std::string>> Cells(CGridCtrl& grid) {
    std::vector<std::vector<std::string>> out;
    for (int r = -1; r < grid.GetNumberRows(); ++r) {
        std::vector<std::string> line;
        for (int c = -1; c < grid.GetNumberCols(); ++c)
            line.push_back(r < 0 && c < 0 ? "" : grid.QuickGetText(c, r));
        out.push_back(line);
    }
    return out;
}

class TimingTableGoRoad : public WorkbenchRoad {
protected:
    void DoCommandFile(const std::string& name, const std::string& text) {
        const std::string path = work.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        ui.AnswerFile(path);
        Command(ID_DO_COMMAND_FILE);
    }

    void Command(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    void Activate(QWidget* widget) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
        ASSERT_TRUE(PumpUntil(
            [&] { return frame->MdiArea()->activeSubWindow() == WindowOf(*frame, widget); }));
    }

    // Events run until the Go has moved on by a slice (or ended); then what
    // the slice asked to paint is painted, and no further slice runs before
    // the caller looks.
    void NextSlice(CCktDoc& doc) {
        const int64_t before = doc.digitalTime;
        ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime != before || !doc.HasSlicedGo(); }));
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    void ExpectWholeTable(TableWidget& table, const std::string& when) {
        // The screen first: the whole table sets its scroll bars afresh.
        const QImage shown = OnScreen(table);
        EXPECT_EQ(FirstDifference(shown, WholeTable(table)), "")
            << "the table " << when << " at " << doc->digitalTime << " ticks";
    }

    void ExpectWhole(TableWidget& table, DigitalGraphWidget& timing, const std::string& when) {
        ExpectWholeTable(table, when);
        QWidget& diagram = *timing.viewport();
        EXPECT_EQ(FirstDifference(OnScreen(diagram), WholeDiagram(timing.View(), diagram.size())),
                  "")
            << "the diagram " << when << " at " << doc->digitalTime << " ticks";
    }

    // The counter run a while, its timing window and its table open and
    // tiled in sight.
    void OpenDiagramAndTable(const std::string& commands) {
        Start();
        sheet = OpenExample("counter.ckt");
        ASSERT_NE(sheet, nullptr) << DescribeWindows(*frame);
        doc = sheet->View().GetDocument();
        DoCommandFile("first.txt", commands);
        ASSERT_TRUE(PumpUntil([&] { return !doc->HasSlicedGo(); }));
        const NewWindows<DigitalGraphWidget> diagrams(*frame);
        Command(ID_SHOW_TRACE);
        ASSERT_TRUE(PumpUntil([&] { return diagrams.Count() > 0; }));
        timing = diagrams.Found().front();
        Activate(sheet);
        const NewWindows<TableWidget> tables(*frame);
        Command(ID_VIEW_SHOW_TIMING_TABLE);
        ASSERT_TRUE(PumpUntil([&] { return tables.Count() > 0; }));
        table = tables.Found().front();
        frame->MdiArea()->tileSubWindows();
        PumpFor(200);
    }

    CCktDoc* doc = nullptr;
    CktViewWidget* sheet = nullptr;
    DigitalGraphWidget* timing = nullptr;
    TableWidget* table = nullptr;
};

TEST_F(TimingTableGoRoad, TheScreenIsAWholeRepaintAfterEachSliceAndStopLeavesEveryChange) {
    // A first run gives Show Trace its traces; the counter stays cleared,
    // so what the table shows of it differs from the long Go's lines.
    ASSERT_NO_FATAL_FAILURE(OpenDiagramAndTable("Reset\nSet IN1 0\nGo 2000\n"));
    DigitalGraphWidget& timing = *this->timing;
    TableWidget& table = *this->table;
    ASSERT_GT(table.GridWindow().CellArea()->height(), 100) << "the table is in sight";
    ExpectWhole(table, timing, "before the Go");

    Activate(sheet);
    DoCommandFile("long.txt", kLongGo);
    ASSERT_TRUE(doc->HasSlicedGo());
    CGridCtrl& grid = table.View().Grid();
    for (int slice = 0; slice < 12; ++slice) {
        if (slice == 6) {
            // The user goes to the table's last line: the lines written
            // after it lie below the view, the line it shows is filled again.
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(table.GridWindow().CellArea(), &end);
            Activate(sheet);
            ASSERT_GT(grid.GetTopRow(), 0);
        }
        NextSlice(*doc);
        ASSERT_TRUE(doc->HasSlicedGo()) << "three seconds of the counter ran to their end";
        ExpectWhole(table, timing, "after slice " + std::to_string(slice));
    }
    Command(ID_STOP_40247);
    ASSERT_FALSE(doc->HasSlicedGo());
    // Lines the run left to count are counted on the timer.
    ASSERT_TRUE(PumpUntil([&] { return !table.View().CountingLines(); }));
    PumpFor(100);
    ExpectWhole(table, timing, "after Stop");

    // Every change, in order: a line at 0 and at each time a trace changes,
    // rising, each trace showing its last change up to that time (nothing
    // before its first); and the table is the one a rebuild from the
    // finished traces gives.
    CGraphDoc& graph = *table.View().GraphDoc();
    CDigitalSimResDoc* results = doc->GetDigitalResults();
    std::vector<TDigitalSignal*> traces;
    std::set<int64_t> times{0};
    for (int i = 0; i < results->GetTraceCount(); ++i) {
        TDigitalSignal* trace = results->TraceAt(i);
        if (trace == nullptr || trace->shown == 0) continue;
        ASSERT_GE(trace->GetTableColumn(), 0) << trace->GetName();
        traces.push_back(trace);
        for (const auto& change : trace->History().GetEntries()) times.insert(change->time);
    }
    ASSERT_GT(times.size(), 1000u) << "the run went on";
    ASSERT_EQ(grid.GetNumberRows(), static_cast<int>(times.size()));
    std::vector<size_t> next(traces.size(), 0);
    int row = 0;
    for (const int64_t time : times) {
        ASSERT_EQ(grid.QuickGetText(0, row),
                  graph.FormatNumberE(time * 1e-10, graph.m_digits, false))
            << "line " << row;
        for (size_t t = 0; t < traces.size(); ++t) {
            const CPortChangeList& history = traces[t]->History();
            while (next[t] < history.Size() && history.TimeAt(next[t]) <= time) ++next[t];
            std::string shown;
            if (next[t] > 0) {
                const CPortChange change = history.At(next[t] - 1);
                shown = traces[t]->FormatValue(change.value, change.strength, false,
                                               graph.m_levelsAsHL != 0);
            }
            ASSERT_EQ(grid.QuickGetText(traces[t]->GetTableColumn(), row), shown)
                << traces[t]->GetName() << " on line " << row << " at " << time;
        }
        ++row;
    }
    const auto live = Cells(grid);
    {
        CTableView fresh;
        fresh.SetGraphDoc(&graph);
        fresh.RebuildTable();
        ASSERT_TRUE(PumpUntil([&] { return !fresh.CountingLines(); }));
        EXPECT_EQ(live, Cells(fresh.Grid()));
        fresh.SetGraphDoc(nullptr);
        graph.m_tableView = &table.View();
    }

    // Closed, the table is gone from the results; the run's traces stay.
    QPointer<TableWidget> open(&table);
    WindowOf(*frame, &table)->close();
    ASSERT_TRUE(PumpUntil([&] { return open.isNull(); }));
    EXPECT_EQ(results->GetTableView(), nullptr);
    EXPECT_NE(results->GetTimingView(), nullptr);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Edit > Edit Plots of the table and of the diagram: a trace hidden in its
// dialog leaves the table's columns and the diagram's rows at once, both
// painted as a whole repaint paints them; shown again, it comes back to both.
TEST_F(TimingTableGoRoad, EditPlotsHidesAndShowsATraceInTheTableAndTheDiagram) {
    ASSERT_NO_FATAL_FAILURE(OpenDiagramAndTable("Reset\nSet IN1 0\nSet IN1 1 120\nGo 20000\n"));
    CGridCtrl& grid = table->View().Grid();
    const auto headings = [&] {
        std::vector<std::string> names;
        for (int col = 0; col < grid.GetNumberCols(); ++col)
            names.push_back(grid.QuickGetText(col, -1));
        return names;
    };
    const auto rows = [&] {
        std::vector<std::string> names;
        for (TDigitalSignal* trace : timing->View().ShownTraces())
            names.push_back(trace->GetName());
        return names;
    };
    const auto holds = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end() ||
               std::find(names.begin(), names.end(), "(" + name + ")") != names.end();
    };
    ASSERT_TRUE(holds(headings(), "OUT2")) << testing::PrintToString(headings());
    ASSERT_TRUE(holds(rows(), "OUT2"));
    const size_t columns = headings().size();
    const int lines = grid.GetNumberRows();
    ASSERT_GT(lines, 100);
    ExpectWhole(*table, *timing, "before Edit Plots");

    const struct {
        const char* window;
        QWidget* widget;
        int command;
    } from[] = {{"the table", table, CTableView::kEditPlots},
                {"the diagram", timing, ID_EDIT_PLOTS}};
    for (const auto& [window, widget, command] : from) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(std::string("from ") + window + (shown ? ", shown again" : ", hidden"));
            int asked = 0;
            ScopedDialogHandler<EditDigitalTracesDlgData> dialog([&](EditDigitalTracesDlgData& d) {
                ++asked;
                for (TDigitalSignal* trace : d.traces)
                    if (trace != nullptr && trace->GetName() == "OUT2")
                        trace->shown = shown ? 1 : 0;
                return DialogResult::Ok;
            });
            Activate(widget);
            Command(command);
            ASSERT_EQ(asked, 1);
            EXPECT_EQ(holds(headings(), "OUT2"), shown) << testing::PrintToString(headings());
            EXPECT_EQ(headings().size(), shown ? columns : columns - 1);
            EXPECT_EQ(holds(rows(), "OUT2"), shown) << testing::PrintToString(rows());
            ASSERT_TRUE(PumpUntil([&] { return !table->View().CountingLines(); }));
            EXPECT_EQ(grid.GetNumberRows() <= lines, true);
            if (shown) EXPECT_EQ(grid.GetNumberRows(), lines);
            PumpFor(100);
            ExpectWhole(*table, *timing, shown ? "with OUT2 shown again" : "without OUT2");
        }
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
}  // namespace timingtablego_test

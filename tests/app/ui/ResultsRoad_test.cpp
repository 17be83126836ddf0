// What the user sees of a run's results, through the real windows: a circuit
// run, saved, closed and opened again brings its graphs and results back; a
// graph's Edit > New Plot... opens the plot editor; the legend reads the
// plots it stands under after Edit Plots > Show All; a sweep shown as a
// table still lists every point in the run's log; the crosshair reads
// under the pointer however far the graph is zoomed, and the curve is drawn
// where the crosshair reads it; the set-up's node lists
// offer the nets before any run; File > Open starts where the user last
// opened a file.
#include <QContextMenuEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <set>
#include <sstream>

#include "grid/ui/QtGridWidget.h"
#include "platform/RecordingDrawContext.h"
#include "results/SimResParent.h"
#include "table_view_road_support.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

class ResultsRoad : public TableViewRoad {
public:
    void Activate(QWidget* widget) {
        auto* window = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        ASSERT_NE(window, nullptr);
        frame->MdiArea()->setActiveSubWindow(window);
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
    }

    // The mouse moved to `at` over `port` with the left button held.
    static void MoveHeld(QWidget* port, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), port->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }

    static void Click(QWidget* port, QPoint at) {
        SendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }

    // The graph's window maximized, brought forward and drawn.
    void Maximize(GraphWidget* graph) {
        qobject_cast<QMdiSubWindow*>(graph->parentWidget())->showMaximized();
        Activate(graph);
        graph->viewport()->repaint();
    }

    // The plots the graph shows, its index left out.
    static std::vector<TSignal*> ShownPlots(CGraphDoc& doc) {
        std::vector<TSignal*> plots;
        for (TSignal* plot : doc.GetSignals())
            if (plot != nullptr && plot->IsShown() && !plot->IsIndex()) plots.push_back(plot);
        return plots;
    }

    // The common-emitter example saved as `name` and run, with its AC sweep
    // at 20 points a decade from 1 Hz to 100 MHz when `dense`, else as the
    // example sets it up: its AC graph maximized, or null (the failure says
    // why).
    GraphWidget* RunCommonEmitterAc(const std::string& name, bool dense) {
        CktViewWidget* widget = OpenExample("common-emitter.ckt", name);
        if (widget == nullptr) {
            ADD_FAILURE() << "common-emitter.ckt did not open";
            return nullptr;
        }
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        if (dense)
            hands.SetUpAnalyses(ui, {960, 768},
                                {{2142,
                                  2293,
                                  {{"2752", "1"},
                                   {"2751", "100meg"},
                                   {"2749", "20"},
                                   {"2747", "Dec"},
                                   {"2753", "1"},
                                   {"2754", "0"}}}},
                                true);
        if (!Run(hands, 1)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        GraphWidget* ac = GraphOfKind(kAnalysisAc);
        if (ac == nullptr) {
            ADD_FAILURE() << DescribeWindows(*frame);
            return nullptr;
        }
        Maximize(ac);
        return ac;
    }

    // A command of the graph's window from the frame, and the graph drawn.
    void GraphCommand(GraphWidget& graph, int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_TRUE(action != nullptr && action->isEnabled()) << id;
        action->trigger();
        PumpUntil([] { return false; }, 100);
        graph.viewport()->repaint();
    }

    // The zoom rectangle dragged from one frequency's column to the other's,
    // over the plot area's height or, when given, from the row of the value
    // `top` to that of `bottom`; then the crosshair tool again.
    void ZoomRectangle(GraphWidget& graph, double from, double to, double top = NAN,
                       double bottom = NAN) {
        CGraphView& view = graph.View();
        QWidget* port = graph.viewport();
        GraphCommand(graph, ID_ZOOM_TO_RECTANGLE_TOOL);
        const CRect area = view.GetPlotAreaRect(0);
        const QPoint start(view.XToPixel(from, 0),
                           std::isnan(top) ? area.top + 2 : view.YToPixel(-1, top, 0));
        const QPoint end(view.XToPixel(to, 0),
                         std::isnan(bottom) ? area.bottom - 2 : view.YToPixel(-1, bottom, 0));
        // The drag is by whole columns of the range before.
        const auto column = [&](int x) {
            return std::fabs(view.PixelToX(x + 1, 0) - view.PixelToX(x, 0)) * 1.5;
        };
        const double nearFrom = column(start.x()), nearTo = column(end.x());
        SendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton);
        MoveHeld(port, (start + end) / 2);
        MoveHeld(port, end);
        SendMouse(port, QEvent::MouseButtonRelease, end, Qt::LeftButton);
        PumpUntil([] { return false; }, 100);
        port->repaint();
        EXPECT_NEAR(view.m_xLeft, from, nearFrom);
        EXPECT_NEAR(view.m_xRight, to, nearTo);
        GraphCommand(graph, ID_MEASURING_CROSSHAIR);
    }

    GraphWidget* GraphOfKind(int kind) {
        GraphWidget* found = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame))
            if (graph->View().GetGraphDoc() != nullptr &&
                graph->View().GetGraphDoc()->m_analysisKind == kind)
                found = graph;
        return found;
    }

    // A copy of the RC low-pass run with both its analyses: its AC graph, or
    // null with the failure told.
    GraphWidget* RunRcLowpassAc(const std::string& copy) {
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt", copy);
        if (widget == nullptr) {
            ADD_FAILURE() << copy << " did not open";
            return nullptr;
        }
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        if (!Run(hands, 2)) {
            ADD_FAILURE() << DescribeWindows(*frame);
            return nullptr;
        }
        return GraphOfKind(kAnalysisAc);
    }

    // Edit Plots... of the active graph, Show All and OK; false when the
    // dialog or its button did not come.
    bool ShowAllPlots() {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            auto* showAll = dialog->findChild<QPushButton*>(QStringLiteral("2360"));
            if (showAll == nullptr) return;
            showAll->click();
            shown = true;
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        CommandAction(*frame, ID_EDIT_PLOTS)->trigger();
        PumpUntil([] { return false; }, 200);
        return shown;
    }

    // The Edit Signal dialog, once it opens, given a plot name and an
    // expression and closed with OK; `seen` tells that it came.
    static void TypeInEditSignal(const QString& name, const QString& text, bool& seen) {
        QTimer::singleShot(0, [&seen, name, text] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog->windowTitle() != QStringLiteral("Edit Signal")) return;
            seen = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("2575"))->setText(name);
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("2572"))->setPlainText(text);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // The middle of the legend's cell for the plot at that position, as the
    // view lays the legend out; (-1, -1) when it shows none.
    static QPoint LegendCellOf(CGraphView& view, int position) {
        CGraphDoc& doc = *view.GetGraphDoc();
        std::vector<int> cells;
        const int indexPos = doc.FindIndexSignalPos();
        if (indexPos >= 0) cells.push_back(indexPos);
        for (int i = 0; i < doc.GetSignalCount(); ++i) {
            TSignal* s = doc.GetSignalAt(i);
            if (s != nullptr && s->IsShown() && !s->IsIndex()) cells.push_back(i);
        }
        const CRect legend = view.LegendBlock();
        const CRect client = view.GetOutputClientRect(1.0, 0);
        int x = 0, y = legend.top + 5;
        for (size_t k = 0; k < cells.size(); ++k) {
            if (k > 0 && x + view.m_legendCellWidth > client.right) {
                x = 0;
                y += view.m_legendRowHeight;
            }
            if (cells[k] == position)
                return {x + (view.m_legendCellWidth - 10) / 2, y + view.m_legendRowHeight / 2};
            x += view.m_legendCellWidth;
        }
        return {-1, -1};
    }

    QTreeWidget* WorkspaceTree() {
        return frame->findChild<QTreeWidget*>(QStringLiteral("WorkspaceTree"));
    }

    // The texts of the children of the tree's item that ends with `suffix`.
    std::vector<std::string> ChildrenOf(const QString& suffix) {
        std::vector<std::string> texts;
        QTreeWidget* tree = WorkspaceTree();
        if (tree == nullptr) return texts;
        for (QTreeWidgetItem* item :
             tree->findItems(suffix, Qt::MatchEndsWith | Qt::MatchRecursive))
            for (int i = 0; i < item->childCount(); ++i)
                texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }
};

// Run, saved, every window closed, and the circuit opened again from File >
// Open: its AC and transient graphs open with the run's curves, and the
// workspace lists the results again.
TEST_F(ResultsRoad, AReopenedCircuitBringsBackItsGraphsAndResults) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "kept.ckt");
    ASSERT_NE(widget, nullptr);
    const std::string path = widget->View().GetDocument()->GetPathName();
    {
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        ASSERT_TRUE(Run(hands, 2))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        ASSERT_NE(GraphOfKind(kAnalysisAc), nullptr);
        Activate(widget);
        CommandAction(*frame, ID_FILE_SAVE)->trigger();
        PumpUntil([] { return false; }, 200);
    }
    CloseEverything();
    ASSERT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << DescribeWindows(*frame);

    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    for (int kind : {kAnalysisAc, kAnalysisTran}) {
        SCOPED_TRACE(kind);
        GraphWidget* graph = GraphOfKind(kind);
        ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
        CGraphDoc& doc = *graph->View().GetGraphDoc();
        CSimulationResult* result = doc.GetSimulationResult();
        ASSERT_NE(result, nullptr);
        EXPECT_GT(result->GetPointCount(), 10);
        EXPECT_GE(doc.CountVisiblePlots(), 1);
        // Fitted to the run's whole sweep, as the run left its graph.
        TSignal* index = result->GetIndexVector();
        ASSERT_NE(index, nullptr);
        const double first = index->GetReal(0), last = index->GetReal(index->GetCount() - 1);
        EXPECT_NEAR(graph->View().m_xLeft, first, 1e-6 * std::fabs(last - first));
        EXPECT_NEAR(graph->View().m_xRight, last, 1e-6 * std::fabs(last - first));
        ASSERT_NE(result->GetDocument(), nullptr);
        // Titled for the circuit it came from, as the run titled it.
        EXPECT_EQ(result->GetDocument()->GetTitle().rfind("kept", 0), 0u)
            << result->GetDocument()->GetTitle();
    }
    const std::vector<std::string> results = ChildrenOf(QStringLiteral(" Simulation Results"));
    EXPECT_GE(results.size(), 2u) << ::testing::PrintToString(results);
    ScreenshotWindow(*frame, "reopened-results");

    // An operating point kept as a table comes back as a table with every
    // vector of the run.
    CktViewWidget* amplifier = OpenExample("common-emitter.ckt", "amp.ckt");
    ASSERT_NE(amplifier, nullptr);
    TableWidget* table = nullptr;
    for (TableWidget* widget : Windows<TableWidget>(*frame))
        if (widget->View().GraphDoc() != nullptr &&
            widget->View().GraphDoc()->m_analysisKind == kAnalysisDcOp)
            table = widget;
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    CSimulationResult* op = table->View().GraphDoc()->GetSimulationResult();
    ASSERT_NE(op, nullptr);
    int vectors = 0;
    for (TSignal* s : op->GetSignals()) vectors += s != nullptr && !s->IsIndex() ? 1 : 0;
    EXPECT_GE(vectors, 4);
    CGridCtrl& grid = table->View().Grid();
    EXPECT_EQ(std::max(grid.GetNumberRows(), grid.GetNumberCols()), vectors);

    // The reopened results stand for the run before: a new run goes ahead.
    CktViewWidget* again = CircuitWindowOf(*frame, path);
    ASSERT_NE(again, nullptr);
    Activate(again);
    Schematic sheet(*again);
    UserHands hands(*frame, sheet);
    EXPECT_TRUE(Run(hands, 2)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Edit > New Plot... of a graph window opens the plot editor; the plot
// typed there joins the graph.
TEST_F(ResultsRoad, NewPlotOpensThePlotEditorInAGraph) {
    Start();
    GraphWidget* ac = RunRcLowpassAc("plots.ckt");
    ASSERT_NE(ac, nullptr);
    Activate(ac);
    CGraphDoc& doc = *ac->View().GetGraphDoc();
    std::string vector;
    for (TSignal* s : doc.GetSimulationResult()->GetSignals())
        if (s != nullptr && s->GetName().rfind("v(", 0) == 0) vector = s->GetName();
    ASSERT_FALSE(vector.empty());
    const int before = doc.GetSignalCount();
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        dialog->findChild<QLineEdit*>(QStringLiteral("2575"))->setText(QStringLiteral("twice"));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("2572"))
            ->setPlainText(QString::fromStdString("2*" + vector));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QAction* menuItem = CommandAction(*frame, ID_NEW_PLOT);
    ASSERT_NE(menuItem, nullptr);
    ASSERT_TRUE(menuItem->isEnabled());
    // The graph's key for it: Ctrl+N.
    QAction* key = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->data().toInt() == ID_NEW_PLOT &&
            action->shortcut() == QKeySequence(QStringLiteral("Ctrl+N")))
            key = action;
    ASSERT_NE(key, nullptr);
    key->trigger();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(title, QStringLiteral("Edit Signal"));
    EXPECT_EQ(doc.GetSignalCount(), before + 1);
    EXPECT_NE(doc.FindSignal("twice"), nullptr);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// An expression the Edit Signal dialog cannot parse is refused ("not added
// or modified"), and so it is, whichever way the dialog was opened: from
// Edit Plots > Edit Plot..., from a double-click on the plot's legend cell,
// from Edit > New Plot.... The plot keeps its name, its text and its curve,
// and the next run draws it again beside the plot left alone.
TEST_F(ResultsRoad, ARefusedPlotEditLeavesThePlotForTheNextRun) {
    Start();
    GraphWidget* ac = RunRcLowpassAc("refused.ckt");
    ASSERT_NE(ac, nullptr);
    Maximize(ac);
    CGraphDoc* doc = ac->View().GetGraphDoc();
    std::string vector;
    for (TSignal* s : doc->GetSimulationResult()->GetSignals())
        if (s != nullptr && s->GetName().rfind("v(", 0) == 0) vector = s->GetName();
    ASSERT_FALSE(vector.empty());
    const std::string k4Text = "4*" + vector, k5Text = "5*" + vector;
    for (const auto& [name, text] : {std::pair{"k4", k4Text}, std::pair{"k5", k5Text}}) {
        bool seen = false;
        TypeInEditSignal(QString::fromLatin1(name), QString::fromStdString(text), seen);
        GraphCommand(*ac, ID_NEW_PLOT);
        ASSERT_TRUE(seen) << name;
        ASSERT_NE(doc->FindSignal(name), nullptr) << ::testing::PrintToString(ui.Texts());
    }
    TSignal* k4 = doc->FindSignal("k4");
    CVirtualExpression* compiled = k4->GetExpression();
    ASSERT_NE(compiled, nullptr);
    std::vector<double> curve;
    for (int32_t p = 0; p < k4->GetCount(); ++p) curve.push_back(k4->GetReal(p));
    ASSERT_GT(curve.size(), 10u);
    const int plots = doc->GetSignalCount();
    const std::string refused = "Can't parse expression.  Plot expression not added or modified.";
    // The plot as it was, after each refusal. (Edit Plots builds the
    // graph's plots anew from copies: its expression is a copy then.)
    const auto expectKept = [&](CGraphDoc& graph) {
        EXPECT_EQ(graph.FindSignal("renamed"), nullptr);
        TSignal* plot = graph.FindSignal("k4");
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->GetExpressionText(), k4Text);
        if (compiled != nullptr) EXPECT_EQ(plot->GetExpression(), compiled);
        EXPECT_NE(plot->GetExpression(), nullptr);
        ASSERT_EQ(plot->GetCount(), static_cast<int32_t>(curve.size()));
        for (int32_t p = 0; p < plot->GetCount(); ++p)
            ASSERT_DOUBLE_EQ(plot->GetReal(p), curve[static_cast<size_t>(p)]) << p;
        EXPECT_EQ(graph.GetSignalCount(), plots);
        ASSERT_FALSE(ui.Texts().empty());
        EXPECT_EQ(ui.Texts().back(), refused) << ::testing::PrintToString(ui.Texts());
    };

    {
        SCOPED_TRACE("Edit Plots > Edit Plot...");
        ui.Clear();
        compiled = nullptr;
        bool listed = false, seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* list = dialog != nullptr ? dialog->findChild<QListWidget*>(QStringLiteral("2260"))
                                           : nullptr;
            if (list == nullptr) return;
            const QList<QListWidgetItem*> found = list->findItems("k4", Qt::MatchExactly);
            if (found.size() == 1) {
                listed = true;
                list->setCurrentItem(found[0]);
                TypeInEditSignal(QStringLiteral("renamed"), QStringLiteral("4*+"), seen);
                dialog->findChild<QPushButton*>(QStringLiteral("2574"))->click();
            }
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        GraphCommand(*ac, ID_EDIT_PLOTS);
        ASSERT_TRUE(listed);
        ASSERT_TRUE(seen);
        doc = ac->View().GetGraphDoc();
        expectKept(*doc);
        compiled = doc->FindSignal("k4")->GetExpression();
    }
    {
        SCOPED_TRACE("the legend");
        ui.Clear();
        int position = -1;
        for (int i = 0; i < doc->GetSignalCount(); ++i)
            if (doc->GetSignalAt(i) == doc->FindSignal("k4")) position = i;
        const QPoint cell = LegendCellOf(ac->View(), position);
        ASSERT_GE(cell.x(), 0);
        bool seen = false;
        TypeInEditSignal(QStringLiteral("renamed"), QStringLiteral("4*+"), seen);
        DoubleClick(ac->viewport(), cell);
        PumpUntil([] { return false; }, 100);
        ASSERT_TRUE(seen);
        expectKept(*doc);
    }
    {
        SCOPED_TRACE("Edit > New Plot...");
        ui.Clear();
        bool seen = false;
        TypeInEditSignal(QStringLiteral("renamed"), QStringLiteral("4*+"), seen);
        GraphCommand(*ac, ID_NEW_PLOT);
        ASSERT_TRUE(seen);
        expectKept(*doc);
    }
    ScreenshotWindow(*frame, "refused-plot-edit");

    // The next run's graph draws both plots from their texts.
    CktViewWidget* circuit = CircuitWindowOf(*frame, work.Path("refused.ckt"));
    ASSERT_NE(circuit, nullptr);
    Activate(circuit);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    ui.Clear();
    ASSERT_TRUE(Run(hands, 2)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    GraphWidget* next = GraphOfKind(kAnalysisAc);
    ASSERT_NE(next, nullptr);
    CGraphDoc& again = *next->View().GetGraphDoc();
    for (const auto& [name, text] : {std::pair{"k4", k4Text}, std::pair{"k5", k5Text}}) {
        SCOPED_TRACE(name);
        TSignal* plot = again.FindSignal(name);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->GetExpressionText(), text);
        EXPECT_NE(plot->GetExpression(), nullptr);
        EXPECT_GT(plot->GetCount(), 10);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The crosshair read at a column, then Edit Plots > Show All: every legend
// cell reads its own plot at that column, the newly shown ones too.
TEST_F(ResultsRoad, TheLegendReadsItsOwnPlotsAfterShowAll) {
    Start();
    GraphWidget* ac = RunRcLowpassAc("legend.ckt");
    ASSERT_NE(ac, nullptr);
    qobject_cast<QMdiSubWindow*>(ac->parentWidget())->showMaximized();
    Activate(ac);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    const int shownBefore = doc.CountVisiblePlots();
    const CRect area = view.GetPlotAreaRect(0);
    const QPoint at(area.left + area.Width() / 3, (area.top + area.bottom) / 2);
    SendMouse(ac->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(ac->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton);

    ASSERT_TRUE(ShowAllPlots());
    ac->viewport()->repaint();
    ASSERT_GT(doc.CountVisiblePlots(), shownBefore) << "Show All showed nothing more";
    // The plots may have moved over for the legend's new cells: each
    // readout is its own plot's value where the crosshair stands, give or
    // take the one pixel the new layout may put it off.
    const int cursor = view.XToPixel(view.m_cursorX[0], 0);
    int checked = 0;
    for (TSignal* plot : doc.GetSignals()) {
        if (plot == nullptr || !plot->IsShown() || plot->IsIndex()) continue;
        double low = INFINITY, high = -INFINITY;
        for (int c = cursor - 1; c <= cursor + 1; ++c) {
            double x = 0, y = 0;
            if (!view.InterpolateAtPixelLive(plot, c, x, y)) continue;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        ASSERT_LE(low, high) << plot->GetName();
        const double slack = 1e-9 * std::max(1.0, std::fabs(high));
        EXPECT_GE(view.GetReadout(plot), low - slack) << plot->GetName();
        EXPECT_LE(view.GetReadout(plot), high + slack) << plot->GetName();
        ++checked;
    }
    EXPECT_GE(checked, 2);
    ScreenshotWindow(*frame, "legend-after-show-all");
}

// Every plot the graph shows has a column of its name in the table that
// reads it point by point, a complex plot's real part under "Re(...)" and
// its imaginary part beside it; one line a point, the x values first.
void ExpectTableReadsShownPlots(CGraphDoc& graph, TableWidget& table) {
    TSignal* index = graph.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    CGraphDoc& tableDoc = *table.View().GraphDoc();
    ASSERT_EQ(tableDoc.m_transposedTable, 0);
    CGridCtrl& grid = table.View().Grid();
    std::map<std::string, int> columns;
    for (int c = 0; c < grid.GetNumberCols(); ++c) columns[grid.QuickGetText(c, -1)] = c;
    const unsigned digits = static_cast<unsigned>(tableDoc.m_digits);
    const auto format = [&](double v) { return tableDoc.FormatNumberE(v, digits, false); };
    // The column of that heading against the values, every line.
    const auto reads = [&](const std::string& heading, const std::function<double(int)>& value) {
        SCOPED_TRACE(heading);
        const auto found = columns.find(heading);
        ASSERT_NE(found, columns.end()) << ::testing::PrintToString(columns);
        for (int p = 0; p < index->GetCount(); ++p)
            ASSERT_EQ(grid.QuickGetText(found->second, p), format(value(p))) << "line " << p;
    };
    ASSERT_EQ(grid.GetNumberRows(), index->GetCount());
    reads(index->GetName(), [&](int p) { return index->GetReal(p); });
    for (TSignal* plot : graph.GetSignals()) {
        if (plot == nullptr || !plot->IsShown() || plot->IsIndex()) continue;
        const bool complex = CGraphView::LegendLabel(*plot).rfind("*REAL(", 0) == 0;
        const std::string name = plot->GetName();
        reads(complex ? "Re(" + name + ")" : name, [&](int p) { return plot->GetReal(p); });
        if (complex) reads("Imag(" + name + ")", [&](int p) { return plot->GetImag(p); });
    }
}

// Edit Plots > Show All in the AC graph (the decibels, the phase and the
// real part of the node's voltage), then View > Table View: the table reads
// every plot the graph shows. Again after the table's own Edit Plots (which
// keeps a copy of the table for the next one) and closing it: the table
// opened from that copy reads them too.
TEST_F(ResultsRoad, TheTableViewReadsEveryPlotItsGraphShows) {
    Start();
    GraphWidget* ac = RunRcLowpassAc("tabled.ckt");
    ASSERT_NE(ac, nullptr);
    Activate(ac);
    ASSERT_TRUE(ShowAllPlots());
    CGraphDoc& graph = *ac->View().GetGraphDoc();
    int shown = 0;
    bool complexPlot = false;
    for (TSignal* plot : graph.GetSignals()) {
        if (plot == nullptr || !plot->IsShown() || plot->IsIndex()) continue;
        ++shown;
        complexPlot |= CGraphView::LegendLabel(*plot).rfind("*REAL(", 0) == 0;
    }
    ASSERT_GE(shown, 3);
    ASSERT_TRUE(complexPlot) << "no plot the legend reads as its real part";
    ASSERT_GT(graph.GetPointCount(), 10);

    TableWidget* table = OpenTableView();
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    {
        SCOPED_TRACE("the first table");
        ExpectTableReadsShownPlots(graph, *table);
    }
    ScreenshotWindow(*frame, "table-of-every-plot");

    // The table's Edit Plots, OK as it stands; the table closed unsaved.
    Activate(table);
    ASSERT_TRUE(OkDialogOf(ID_EDIT_PLOTS));
    ui.Answer(MsgAnswer::No);
    qobject_cast<QMdiSubWindow*>(table->parentWidget())->close();
    PumpUntil([&] { return Windows<TableWidget>(*frame).empty(); });
    ASSERT_TRUE(Windows<TableWidget>(*frame).empty()) << DescribeWindows(*frame);

    Activate(ac);
    table = OpenTableView();
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    SCOPED_TRACE("the table made from the kept one");
    ExpectTableReadsShownPlots(graph, *table);
}

// The transient table: a block marked with the keys, then the table built
// anew (Edit > Transpose Table, the table's Edit Plots): the new table has
// no block and its current cell at the first data cell, so Ctrl+C copies
// that cell; a block marked in it with the keys copies as a rectangle of
// data cells, never a heading's text.
TEST_F(ResultsRoad, ARebuiltTableCopiesItsOwnDataCellsOnly) {
    Start();
    ASSERT_NE(RunRcLowpassAc("copied.ckt"), nullptr);
    GraphWidget* tran = GraphOfKind(kAnalysisTran);
    ASSERT_NE(tran, nullptr);
    Maximize(tran);
    TableWidget* table = OpenTableView();
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    CGridCtrl& grid = table->View().Grid();
    QWidget* cells = table->GridWindow().CellArea();
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        cells->setFocus();
        PressKey(*frame, cells, k, mods);
    };
    // Ctrl+Home, Shift+Right, Shift+Down: the top left two by two.
    const auto markBlock = [&] {
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ShiftModifier);
        key(Qt::Key_Down, Qt::ShiftModifier);
    };
    const auto copy = [&] {
        ui.Clear();
        key(Qt::Key_C, Qt::ControlModifier);
        return ui.Clipboard().value_or("<nothing>");
    };
    const auto text = [&](int col, int row) { return grid.QuickGetText(col, row); };
    const auto block = [&] {
        return text(0, 0) + "\t" + text(1, 0) + "\n" + text(0, 1) + "\t" + text(1, 1);
    };
    Activate(table);
    markBlock();
    ASSERT_EQ(copy(), block()) << "the block before any rebuild";

    const std::vector<std::pair<const char*, std::function<void()>>> rebuilds = {
        {"Edit > Transpose Table", [&] { Command(ID_TRANSPOSE_TABLE); }},
        {"Edit > Transpose Table again", [&] { Command(ID_TRANSPOSE_TABLE); }},
        {"the table's Edit Plots", [&] { ASSERT_TRUE(OkDialogOf(ID_EDIT_PLOTS)); }},
    };
    for (const auto& [name, rebuild] : rebuilds) {
        SCOPED_TRACE(name);
        Activate(table);
        markBlock();
        rebuild();
        PumpUntil([] { return false; }, 100);
        Activate(table);
        ASSERT_GE(grid.GetNumberCols(), 2);
        ASSERT_GE(grid.GetNumberRows(), 2);
        EXPECT_EQ(grid.GetCurrentColumn(), 0);
        EXPECT_EQ(grid.GetCurrentRow(), 0);
        // The current cell alone is marked.
        int l = -1, t = -1, r = -1, b = -1;
        grid.Sheet().selection->GetTotalRange(l, t, r, b);
        EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 0, 0}));
        // The current cell alone.
        EXPECT_EQ(copy(), text(0, 0));
        // A block marked anew is a rectangle of data cells.
        markBlock();
        EXPECT_EQ(copy(), block());
    }
    ScreenshotWindow(*frame, "rebuilt-table-copy");
}

// The common-emitter's AC sweep, 20 points a decade up to 100 MHz, and the
// crosshair dragged with the button held through its last interval and on
// to the plot area's right edge, as the run fitted the graph and squeezed
// so that the axis runs on past the last point: at every column the legend
// reads each plot on the straight line (on the graph's axes) between the
// last two points, at the X it reads; on the last point's column that
// point; past it that point still, never an X beyond it.
TEST_F(ResultsRoad, TheCrosshairReadsTheLastIntervalBetweenItsTwoPoints) {
    Start();
    GraphWidget* ac = RunCommonEmitterAc("cross.ckt", true);
    ASSERT_NE(ac, nullptr);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    const int32_t n = index->GetCount();
    ASSERT_EQ(n, 161) << "1 Hz to 100 MHz, 20 points a decade";
    const double x0 = index->GetReal(n - 2), x1 = index->GetReal(n - 1);
    EXPECT_NEAR(x1, 100e6, 1);
    const std::vector<TSignal*> plots = ShownPlots(doc);
    ASSERT_FALSE(plots.empty());
    bool logX = doc.m_logX != 0;
    const bool logY = doc.m_logY != 0;
    const auto axis = [](double v, bool log) { return log ? std::log10(v) : v; };

    // The left button held from the column of the next-to-last point on to
    // the plot area's right edge; at each column the readouts.
    const auto dragThroughTheEnd = [&] {
        const CRect area = view.GetPlotAreaRect(0);
        const int y = (area.top + area.bottom) / 2;
        const int first = view.XToPixel(x0, 0), last = view.XToPixel(x1, 0);
        ASSERT_LT(first, last);
        QWidget* port = ac->viewport();
        ASSERT_GT(area.right - first, 2);
        SendMouse(port, QEvent::MouseButtonPress, {first, y}, Qt::LeftButton);
        const auto failures = [] {
            return ::testing::UnitTest::GetInstance()
                ->current_test_info()
                ->result()
                ->total_part_count();
        };
        const int failedBefore = failures();
        for (int column = first; column < area.right; ++column) {
            SCOPED_TRACE(column);
            MoveHeld(port, {column, y});
            const double x = view.GetReadout(index);
            if (column > last) {
                // Past the last point no X is read, and every plot reads
                // that point.
                EXPECT_EQ(x, 0.0) << "past the last point";
                for (TSignal* plot : plots)
                    EXPECT_DOUBLE_EQ(view.GetReadout(plot), plot->GetReal(n - 1))
                        << plot->GetName();
            } else {
                EXPECT_GE(x, x0);
                EXPECT_LE(x, x1) << "past the last point";
                const double f =
                    (axis(x, logX) - axis(x0, logX)) / (axis(x1, logX) - axis(x0, logX));
                for (TSignal* plot : plots) {
                    const double y0 = axis(plot->GetReal(n - 2), logY);
                    const double y1 = axis(plot->GetReal(n - 1), logY);
                    EXPECT_NEAR(axis(view.GetReadout(plot), logY), y0 + (y1 - y0) * f,
                                1e-9 * std::max({1.0, std::fabs(y0), std::fabs(y1)}))
                        << plot->GetName() << " at " << x;
                }
            }
            // On the last point's column the readouts are that point.
            if (column == last) {
                EXPECT_EQ(x, x1);
                for (TSignal* plot : plots)
                    EXPECT_EQ(view.GetReadout(plot), plot->GetReal(n - 1)) << plot->GetName();
            }
            // One column that reads wrong tells it; the rest would repeat it.
            if (failures() > failedBefore) break;
        }
        SendMouse(port, QEvent::MouseButtonRelease, {area.right - 1, y}, Qt::LeftButton);
    };
    // The graph as the run fitted it: the last point stands at the right
    // edge.
    dragThroughTheEnd();
    // On a log axis (Edit > Toggle Log X when the run gave a linear one)
    // squeezed from the graph's right-button menu, the axis runs on past
    // the last point.
    if (doc.m_logX == 0) {
        frame->RefreshCommandUI();
        QAction* toggle = CommandAction(*frame, ID_TOGGLE_LOG_X);
        ASSERT_TRUE(toggle != nullptr && toggle->isEnabled());
        toggle->trigger();
        PumpUntil([] { return false; }, 100);
    }
    ASSERT_NE(doc.m_logX, 0);
    logX = true;
    ui.AnswerMenu(ID_SQUEEZE_HORIZONTALLY);
    const QPoint middle = ac->viewport()->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, middle, ac->viewport()->mapToGlobal(middle));
    QApplication::sendEvent(ac->viewport(), &menu);
    PumpUntil([] { return false; }, 100);
    ac->viewport()->repaint();
    ASSERT_GT(view.m_xRight, x1 * 1.5);
    ASSERT_LT(view.XToPixel(x1, 0) + 10, view.GetPlotAreaRect(0).right);
    dragThroughTheEnd();
    ScreenshotWindow(*frame, "crosshair-last-interval");
}

// The RC low-pass's AC graph, whose last point stands on the plot area's
// right edge as the run fitted the graph: a click on that point (on the
// edge) and one in the margin past it, and the button held from inside the
// curve out past the edge and the window, each read the last point: the X
// readout its frequency, every plot its value, the crosshair drawn on it.
// On a linear and a log X axis, and zoomed in with the magnifying glass by
// the end, which keeps the end on the edge.
TEST_F(ResultsRoad, TheCrosshairReadsTheLastPointAtAndPastIt) {
    Start();
    GraphWidget* ac = RunRcLowpassAc("last.ckt");
    ASSERT_NE(ac, nullptr) << DescribeWindows(*frame);
    Maximize(ac);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    const int32_t n = index->GetCount();
    ASSERT_GT(n, 2);
    const double last = index->GetReal(n - 1);
    const std::vector<TSignal*> plots = ShownPlots(doc);
    ASSERT_FALSE(plots.empty());
    QWidget* port = ac->viewport();

    const auto readsTheLastPoint = [&](bool placed) {
        EXPECT_EQ(view.GetReadout(index), last);
        for (TSignal* plot : plots)
            EXPECT_EQ(view.GetReadout(plot), plot->GetReal(n - 1)) << plot->GetName();
        if (!placed) return;
        EXPECT_EQ(view.GetCursorValue(index), last);
        EXPECT_EQ(view.m_cursorX[0], last) << "the crosshair stands on the last point";
    };
    const auto readsEveryWay = [&] {
        const CRect area = view.GetPlotAreaRect(0);
        ASSERT_EQ(view.XToPixel(last, 0), area.right) << "the last point on the right edge";
        const int y = (area.top + area.bottom) / 2;
        const QPoint inside((area.left + area.right) / 2, y);
        // The edge column as the window shows it.
        const auto edge = [&] { return port->grab().toImage().pixel(area.right, y); };
        for (const int column : {area.right, area.right + 10}) {
            SCOPED_TRACE(column);
            // A click inside first: each click must read anew.
            Click(port, inside);
            ASSERT_LT(view.GetReadout(index), last);
            const QRgb unmarked = edge();
            Click(port, {column, y});
            readsTheLastPoint(true);
            EXPECT_NE(edge(), unmarked) << "no crosshair drawn on the last point";
        }
        Click(port, inside);
        SendMouse(port, QEvent::MouseButtonPress, inside, Qt::LeftButton);
        for (const int column : {area.right, area.right + 10, port->width() + 40}) {
            SCOPED_TRACE(column);
            MoveHeld(port, inside);
            ASSERT_LT(view.GetReadout(index), last);
            MoveHeld(port, {column, y});
            readsTheLastPoint(false);
        }
        SendMouse(port, QEvent::MouseButtonRelease, {area.right, y}, Qt::LeftButton);
    };
    const bool fittedLog = doc.m_logX != 0;
    {
        SCOPED_TRACE(fittedLog ? "log X as fitted" : "linear X as fitted");
        readsEveryWay();
    }
    frame->RefreshCommandUI();
    QAction* toggle = CommandAction(*frame, ID_TOGGLE_LOG_X);
    ASSERT_TRUE(toggle != nullptr && toggle->isEnabled());
    toggle->trigger();
    PumpUntil([] { return false; }, 100);
    ac->viewport()->repaint();
    ASSERT_NE(doc.m_logX != 0, fittedLog);
    {
        SCOPED_TRACE(fittedLog ? "linear X" : "log X");
        readsEveryWay();
    }
    // The magnifying glass pressed just inside the end: the range narrows
    // and stays within the data, so the end is on the edge still.
    const double spanBefore = view.m_xRight - view.m_xLeft;
    frame->RefreshCommandUI();
    CommandAction(*frame, ID_MAGNIFYING_GLASS_40178)->trigger();
    const CRect area = view.GetPlotAreaRect(0);
    Click(port, {area.right - 5, (area.top + area.bottom) / 2});
    PumpUntil([] { return false; }, 100);
    ac->viewport()->repaint();
    CommandAction(*frame, ID_MEASURING_CROSSHAIR)->trigger();
    ASSERT_LT(view.m_xRight - view.m_xLeft, spanBefore) << "the magnifying glass zoomed in";
    {
        SCOPED_TRACE("zoomed in");
        readsEveryWay();
    }
    ScreenshotWindow(*frame, "crosshair-on-last-point");
}

// The common-emitter's AC graph, 20 points a decade up to 100 MHz, zoomed
// with the zoom rectangle from 90 to 100 MHz, then to 99 to 100 MHz, then
// to 99.4 to 99.8 MHz: from the second zoom on the sample left of the span
// (89 MHz) lies thousands of columns off the window. At each zoom, on a
// linear and a log X axis, a crosshair click reads the X under the pointer
// within one column's width and inside the span, and the crosshair is drawn
// on the clicked column.
TEST_F(ResultsRoad, TheCrosshairReadsUnderThePointerAtEveryZoom) {
    Start();
    GraphWidget* ac = RunCommonEmitterAc("zoomed.ckt", true);
    ASSERT_NE(ac, nullptr);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    ASSERT_NEAR(index->GetReal(index->GetCount() - 1), 100e6, 1);
    QWidget* port = ac->viewport();
    const auto command = [&](int id) { GraphCommand(*ac, id); };
    const auto zoom = [&](double from, double to) { ZoomRectangle(*ac, from, to); };
    const auto readsUnderThePointer = [&](const std::vector<double>& at) {
        const CRect area = view.GetPlotAreaRect(0);
        const int y = (area.top + area.bottom) / 2;
        for (const double frequency : at) {
            const int column = view.XToPixel(frequency, 0);
            SCOPED_TRACE(::testing::Message() << frequency << " Hz at column " << column);
            ASSERT_GT(column, area.left);
            ASSERT_LT(column, area.right);
            const QImage before = port->grab().toImage();
            Click(port, {column, y});
            const double under = view.PixelToX(column, 0);
            const double width = std::fabs(view.PixelToX(column + 1, 0) - under);
            const double read = view.GetReadout(index);
            EXPECT_NEAR(read, under, width);
            EXPECT_GE(read, view.m_xLeft);
            EXPECT_LE(read, view.m_xRight);
            // The crosshair's vertical line on the picture at the click.
            const int drawn = view.XToPixel(view.m_cursorX[0], 0);
            EXPECT_NEAR(drawn, column, 1);
            const QImage after = port->grab().toImage();
            int changed = 0;
            for (int row = area.top; row < area.bottom; ++row)
                if (before.pixel(drawn, row) != after.pixel(drawn, row)) ++changed;
            EXPECT_GT(changed, area.Height() / 2) << "no crosshair drawn at the click";
        }
    };
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "log X" : "linear X");
        if ((doc.m_logX != 0) != log) command(ID_TOGGLE_LOG_X);
        ASSERT_EQ(doc.m_logX != 0, log);
        command(ID_SCALE_ALL_TO_FIT_SIZE);
        zoom(90e6, 100e6);
        readsUnderThePointer({91e6, 95e6, 99e6});
        zoom(99e6, 100e6);
        readsUnderThePointer({99.0e6 + 2e3, 99.5e6, 99.9e6});
        zoom(99.4e6, 99.8e6);
        readsUnderThePointer({99.45e6, 99.6e6, 99.75e6});
        ScreenshotWindow(*frame, log ? "crosshair-zoomed-log" : "crosshair-zoomed-linear");
    }
}

// The common-emitter example's own AC graph, lgX off, zoomed with the zoom
// rectangle to 90-100 MHz, 99-100 MHz and 99.9-100 MHz, then around the
// curve's values there: the sample left of the window lies hundreds of
// thousands of columns off it. The curve is drawn through its own values:
// at three columns the drawn row is the row of the crosshair's reading
// there. The window 99.900-99.923 MHz, between two samples, draws the curve
// across it in the same way.
TEST_F(ResultsRoad, AZoomedCurveIsDrawnThroughItsOwnValues) {
    Start();
    GraphWidget* ac = RunCommonEmitterAc("deep.ckt", false);
    ASSERT_NE(ac, nullptr);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    ASSERT_EQ(doc.m_logX, 0);
    TSignal* curve = doc.GetActivePlot();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(ShownPlots(doc).size(), 1u) << "one curve, on the common Y scale";
    QWidget* port = ac->viewport();

    // The curve's segments as the window draws them: in its colour, clipped
    // to the plot area.
    const auto drawnSegments = [&] {
        const QSize size = port->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        view.OnDraw(dc);
        const CRect area = view.GetPlotAreaRect(0);
        std::vector<std::pair<CPoint, CPoint>> segments;
        for (const DrawRecord& r : dc.Records())
            if (r.op == DrawOp::LineTo && r.state.pen.color == curve->GetColor() &&
                r.state.pen.style == PenStyle::Solid && r.state.clip && *r.state.clip == area)
                segments.emplace_back(r.points[0], r.points[1]);
        return segments;
    };
    const auto readsWhereDrawn = [&](const char* window) {
        SCOPED_TRACE(window);
        const CRect area = view.GetPlotAreaRect(0);
        const auto segments = drawnSegments();
        for (const int column : {area.left + area.Width() / 6, (area.left + area.right) / 2,
                                 area.right - area.Width() / 6}) {
            SCOPED_TRACE(::testing::Message() << "column " << column);
            Click(port, {column, (area.top + area.bottom) / 2});
            const int crosshairRow = view.YToPixel(-1, view.GetReadout(curve), 0);
            ASSERT_GT(crosshairRow, area.top) << "the reading lies in the window";
            ASSERT_LT(crosshairRow, area.bottom);
            bool drawn = false;
            for (const auto& [a, b] : segments) {
                if (a.x == b.x || column < std::min(a.x, b.x) || column > std::max(a.x, b.x))
                    continue;
                const double row = a.y + double(b.y - a.y) * (column - a.x) / (b.x - a.x);
                EXPECT_NEAR(row, crosshairRow, 1.0)
                    << "segment " << a.x << "," << a.y << " to " << b.x << "," << b.y;
                drawn = true;
            }
            EXPECT_TRUE(drawn) << "no curve drawn over the column";
        }
    };

    ZoomRectangle(*ac, 90e6, 100e6);
    ZoomRectangle(*ac, 99e6, 100e6);
    ZoomRectangle(*ac, 99.9e6, 100e6);
    // The rows around the curve's values in the window: its readings at the
    // two edges, with as much again above and below.
    const CRect area = view.GetPlotAreaRect(0);
    Click(port, {area.left + 1, (area.top + area.bottom) / 2});
    const double atLeft = view.GetReadout(curve);
    Click(port, {area.right - 1, (area.top + area.bottom) / 2});
    const double atRight = view.GetReadout(curve);
    const double fall = std::max(std::fabs(atLeft - atRight), 1e-3);
    ZoomRectangle(*ac, 99.9e6, 100e6, std::max(atLeft, atRight) + fall,
                  std::min(atLeft, atRight) - fall);
    ASSERT_LT(view.m_yTop - view.m_yBottom, 10 * fall) << "the Y range is zoomed too";
    readsWhereDrawn("99.9 to 100 MHz");
    ScreenshotWindow(*frame, "zoomed-curve-through-its-values");

    ZoomRectangle(*ac, 99.9e6, 99.923e6);
    readsWhereDrawn("99.900 to 99.923 MHz");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// An AC sweep shown as a table: the run's log still lists every point of
// it, one row each, under its heading.
TEST_F(ResultsRoad, ASweepShownAsATableListsEveryPointInTheLog) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "rows.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    hands.SetUpAnalyses(
        ui, {960, 768},
        {{2142,
          2293,
          {{"2752", "10"}, {"2751", "1k"}, {"2749", "10"}, {"2747", "Dec"}, {"2754", "1"}}}});
    ASSERT_TRUE(Run(hands, 1)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    std::vector<SimRun*>& runs = sheet.Doc().GetSimIF()->GetRunList();
    SimRun* run = nullptr;
    for (SimRun* r : runs)
        if (r != nullptr) run = r;
    ASSERT_NE(run, nullptr);
    std::istringstream lines(run->GetLog().GetText());
    const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d\\.\\d+e[-+]\\d+"));
    std::string line;
    bool inTable = false;
    int rows = 0;
    while (std::getline(lines, line)) {
        const QString text = QString::fromLatin1(line.c_str()).trimmed();
        if (text.startsWith(QStringLiteral("freq"), Qt::CaseInsensitive)) {
            inTable = true;
            continue;
        }
        if (inTable && number.match(text).hasMatch())
            ++rows;
        else if (inTable && !text.isEmpty())
            inTable = false;
    }
    // Ten points a decade over two decades, both ends included.
    EXPECT_EQ(rows, 21) << run->GetLog().GetText();
}

// The node lists of the set-up offer the circuit's nets before it has run.
TEST_F(ResultsRoad, TheNodeListsOfferTheNetsBeforeAnyRun) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "nodes.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    Activate(widget);
    QStringList nodes;
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        if (setup == nullptr) return;
        QTimer::singleShot(0, [&] {
            QWidget* noise = QApplication::activeModalWidget();
            if (noise == nullptr || noise == setup) return;
            auto* list = noise->findChild<QComboBox*>(QStringLiteral("2762"));
            if (list != nullptr)
                for (int i = 0; i < list->count(); ++i) nodes << list->itemText(i);
            noise->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        setup->findChild<QPushButton*>(QStringLiteral("2300"))->click();
        setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
    sheet.Click({960, 576}, Qt::RightButton);
    PumpUntil([] { return false; }, 100);
    EXPECT_GE(nodes.size(), 3) << nodes.join(',').toStdString();
    EXPECT_FALSE(sheet.Doc().IsModified());
}

// An installed example, copied and opened under a name of the user's: the
// deck it runs is titled by that name, not by the window the example was
// first drawn in.
TEST_F(ResultsRoad, TheDeckIsTitledByTheCircuitsName) {
    Start();
    for (const char* example :
         {"rc-lowpass.ckt", "inverting-amplifier.ckt", "common-emitter.ckt"}) {
        SCOPED_TRACE(example);
        CktViewWidget* widget = OpenExample(example, std::string("my-") + example);
        ASSERT_NE(widget, nullptr);
        CCktDoc& doc = *widget->View().GetDocument();
        const std::string deck = doc.BuildEngineDeck(-1, 0);
        const std::string head = ">NETLIST\r\n" + doc.GetTitle() + "\r\n";
        EXPECT_EQ(deck.substr(0, head.size()), head) << deck.substr(0, 80);
    }
}

// After a circuit opened from a folder of the user's, the next File > Open
// starts in that folder, not among the installed examples.
TEST_F(ResultsRoad, FileOpenStartsWhereTheLastFileWasOpened) {
    qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_BINARY_DIR "/bin/data"));
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "mine.ckt");
    ASSERT_NE(widget, nullptr);
    ASSERT_FALSE(ui.Records().empty());
    const size_t asked = ui.Records().size();
    ui.CancelFile();
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 100);
    ASSERT_GT(ui.Records().size(), asked);
    const std::string folder = fs::path(work.Path("mine.ckt")).parent_path().string();
    EXPECT_EQ(ui.Records().back().file.fileName, folder + "/");
}

}  // namespace

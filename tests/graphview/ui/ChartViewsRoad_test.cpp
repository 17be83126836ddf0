// The polar and Smith views of a run's AC graph, opened from the graph
// window's View menu as a user opens them, and read through what they draw.
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>
#include <complex>

#include "app/ui/RoadSupport.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

const char kNoPlots[] = "There are no active plots.";

// What a chart window draws: its texts and, per plot colour, the points of
// its lines.
struct ChartPicture {
    std::vector<std::string> texts;
    std::vector<CPoint> linePoints;
};

class ChartViewsRoad : public WorkbenchRoad {
public:
    // Run until the graphs are open; the run's AC graph window, active.
    GraphWidget* RunToAcGraph(Schematic& sheet, size_t graphs) {
        UserHands hands(*frame, sheet);
        if (!Run(hands, graphs)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        // The example opens with the graphs of its kept results; the run's
        // own graph is the newest.
        GraphWidget* newest = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            const CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc->m_analysisKind == kAnalysisAc && doc->GetCircuitDoc() == &sheet.Doc() &&
                (newest == nullptr || doc->m_runNumber > newest->View().GetGraphDoc()->m_runNumber))
                newest = graph;
        }
        if (newest == nullptr) {
            ADD_FAILURE() << "no AC graph " << DescribeWindows(*frame);
            return nullptr;
        }
        Activate(*newest);
        return newest;
    }

    void Activate(GraphWidget& graph) {
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph.parentWidget()));
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
    }

    // The item of the menu bar's popup as the active window's menu shows it.
    QAction* MenuItem(const QString& popup, int id) {
        frame->RefreshCommandUI();
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu() == nullptr || top->text() != popup) continue;
            emit top->menu()->aboutToShow();
            for (QAction* item : top->menu()->actions())
                if (item->data().toInt() == id && !item->isSeparator()) return item;
        }
        return nullptr;
    }

    // View > (Polar|Smith) Graph View from the active graph window: the
    // chart window it opens.
    template <class ChartView>
    GraphWidget* OpenChart(int id) {
        QAction* item = MenuItem(QStringLiteral("&View"), id);
        if (item == nullptr || !item->isEnabled()) {
            ADD_FAILURE() << "View menu item " << id
                          << (item == nullptr ? " missing" : " disabled");
            return nullptr;
        }
        item->trigger();
        PumpUntil([] { return false; }, 300);
        for (GraphWidget* graph : Windows<GraphWidget>(*frame))
            if (dynamic_cast<ChartView*>(&graph->View()) != nullptr) return graph;
        ADD_FAILURE() << "no chart window " << DescribeWindows(*frame);
        return nullptr;
    }

    static ChartPicture Draw(GraphWidget& widget, const TSignal& plot) {
        const QSize size = widget.viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        widget.View().OnDraw(dc);
        ChartPicture picture;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op == DrawOp::TextOut) picture.texts.push_back(r.text);
            if ((r.op == DrawOp::LineTo || r.op == DrawOp::Polyline) &&
                r.state.pen.color == plot.GetColor())
                picture.linePoints.insert(picture.linePoints.end(), r.points.begin(),
                                          r.points.end());
        }
        return picture;
    }

    static bool Says(const ChartPicture& picture, const std::string& start) {
        return std::any_of(picture.texts.begin(), picture.texts.end(),
                           [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    }

    static TSignal* ShownPlot(CGraphDoc& doc, const std::string& name) {
        TSignal* plot = doc.FindSignal(name);
        return plot != nullptr && plot->IsShown() && !plot->IsIndex() ? plot : nullptr;
    }
};

// The RC low-pass's AC graph shows the node in decibels and its phase; the
// node's complex voltage they are computed from is in the graph, hidden.
// View > Polar Graph View draws that voltage: the half circle of 1/(1+jwRC)
// from 1 at the lowest frequency towards 0, and no "no active plots" text.
TEST_F(ChartViewsRoad, ThePolarViewOfAnAcGraphDrawsTheVoltageItsDecibelsAreComputedFrom) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    GraphWidget* ac = RunToAcGraph(sheet, 2);
    ASSERT_NE(ac, nullptr);
    CGraphDoc& graph = *ac->View().GetGraphDoc();
    ASSERT_NE(ShownPlot(graph, "DB(v(n1))"), nullptr);
    TSignal* operand = graph.FindSignal("v(n1)");
    ASSERT_NE(operand, nullptr) << "the decibel plot's vector is not in the graph";
    EXPECT_TRUE(operand->IsOperand());
    EXPECT_FALSE(operand->IsShown()) << "the rectangular graph shows what it showed";

    GraphWidget* polar = OpenChart<CPolarGraphView>(ID_POLAR_GRAPH_VIEW);
    ASSERT_NE(polar, nullptr);
    CGraphDoc& chart = *polar->View().GetGraphDoc();
    EXPECT_EQ(chart.m_graphKind, kGraphPolar);
    TSignal* curve = ShownPlot(chart, "v(n1)");
    ASSERT_NE(curve, nullptr) << "the polar chart shows no v(n1)";
    EXPECT_EQ(ShownPlot(chart, "DB(v(n1))"), nullptr) << "a real plot has no place on the chart";
    ScreenshotWindow(*frame, "polar-of-rc-ac");

    const ChartPicture picture = Draw(*polar, *curve);
    EXPECT_FALSE(Says(picture, kNoPlots)) << ::testing::PrintToString(picture.texts);
    ASSERT_GT(picture.linePoints.size(), 100u);
    // The chart draws the values of the run: each lies on the half circle
    // through 0 and 1, and the first is drawn where the chart puts 1 + 0j.
    ASSERT_GT(curve->GetCount(), 100);
    for (int32_t k = 0; k < curve->GetCount(); ++k) {
        const std::complex<double> v(curve->GetReal(k), curve->GetImag(k));
        EXPECT_NEAR(std::abs(v - 0.5), 0.5, 1e-3) << k;
        EXPECT_LE(v.imag(), 1e-9) << k;
    }
    auto& view = dynamic_cast<CPolarGraphView&>(polar->View());
    const CPoint first(view.XToPixel(curve->GetReal(0), 0), view.ImagToPixel(curve->GetImag(0), 0));
    const bool drawnAtFirst =
        std::any_of(picture.linePoints.begin(), picture.linePoints.end(), [&](const CPoint& p) {
            return std::abs(p.x - first.x) <= 1 && std::abs(p.y - first.y) <= 1;
        });
    EXPECT_TRUE(drawnAtFirst) << first.x << "," << first.y;

    // The command the chart's empty text names is in its window's menu.
    Activate(*polar);
    QAction* editPlots = MenuItem(QStringLiteral("&Edit"), ID_EDIT_PLOTS);
    ASSERT_NE(editPlots, nullptr) << "the polar window's Edit menu has no Edit Plots";
    EXPECT_TRUE(editPlots->isEnabled());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// A Smith chart takes the S parameters of a graph; the RC low-pass has none,
// so View > Smith Graph View opens the empty chart, whose text sends the
// user to Edit Plots in the Edit menu. That item is in the Smith window's
// Edit menu, and the node's voltage chosen there is drawn on the chart.
TEST_F(ChartViewsRoad, TheSmithViewOfAnAcGraphTakesThePlotItsEditPlotsAdds) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    GraphWidget* ac = RunToAcGraph(sheet, 2);
    ASSERT_NE(ac, nullptr);

    GraphWidget* smith = OpenChart<CSmithGraphView>(ID_SMITH_GRAPH_VIEW);
    ASSERT_NE(smith, nullptr);
    CGraphDoc& chart = *smith->View().GetGraphDoc();
    EXPECT_EQ(chart.m_graphKind, kGraphSmith);
    ASSERT_NE(chart.GetIndexSignal(), nullptr);
    const ChartPicture empty = Draw(*smith, *chart.GetIndexSignal());
    ASSERT_TRUE(Says(empty, kNoPlots)) << ::testing::PrintToString(empty.texts);
    ASSERT_TRUE(Says(empty, "Choose Edit Plots from the Edit menu."));

    Activate(*smith);
    QAction* editPlots = MenuItem(QStringLiteral("&Edit"), ID_EDIT_PLOTS);
    ASSERT_NE(editPlots, nullptr) << "the Smith window's Edit menu has no Edit Plots";
    EXPECT_EQ(editPlots->text().toStdString(), "Edit Plots...");
    ASSERT_TRUE(editPlots->isEnabled());
    bool chosen = false;
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
            PlotListDialog form(d);
            QListWidget* list = form.Signals();
            for (int i = 0; i < list->count() && !chosen; ++i)
                if (list->item(i)->text() == QStringLiteral("v(n1)")) {
                    list->setCurrentRow(i);
                    list->item(i)->setSelected(true);
                    chosen = true;
                }
            if (!chosen) return DialogResult::Cancel;
            static_cast<QPushButton*>(form.Control(2934))->click();  // "----->"
            form.accept();
            return DialogResult::Ok;
        });
        editPlots->trigger();
        PumpUntil([] { return false; }, 200);
    }
    ASSERT_TRUE(chosen) << "Edit Plots offers no v(n1)";
    TSignal* curve = ShownPlot(chart, "v(n1)");
    ASSERT_NE(curve, nullptr);
    ScreenshotWindow(*frame, "smith-of-rc-ac");
    const ChartPicture picture = Draw(*smith, *curve);
    EXPECT_FALSE(Says(picture, kNoPlots)) << ::testing::PrintToString(picture.texts);
    EXPECT_GT(picture.linePoints.size(), 100u);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // "Impedance Grid" is on: its circles and arcs are drawn, each in a
    // colour that shows on the chart's background, and so are the values
    // written beside them; also on a black background (the program's
    // default for graphs) with the grid's default black.
    ASSERT_NE(chart.m_impedanceGrid, 0);
    for (COLORREF back : {chart.m_backColor, RGB(0, 0, 0)}) {
        SCOPED_TRACE(back);
        chart.m_backColor = back;
        const QSize size = smith->viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        smith->View().OnDraw(dc);
        int arcs = 0, hidden = 0, hiddenTexts = 0;
        for (const DrawRecord& r : dc.Records()) {
            const bool line = r.op == DrawOp::Arc || r.op == DrawOp::LineTo ||
                              r.op == DrawOp::Polyline || r.op == DrawOp::Ellipse;
            if (r.op == DrawOp::Arc) ++arcs;
            if (line && !ColorsAreDistinct(r.state.pen.color, chart.m_backColor)) ++hidden;
            if (r.op == DrawOp::TextOut && !ColorsAreDistinct(r.state.textColor, chart.m_backColor))
                ++hiddenTexts;
        }
        EXPECT_GT(arcs, 5) << "no resistance or reactance circles";
        EXPECT_EQ(hidden, 0) << "lines in the background's colour";
        EXPECT_EQ(hiddenTexts, 0) << "texts in the background's colour";
    }
}

}  // namespace
}  // namespace road

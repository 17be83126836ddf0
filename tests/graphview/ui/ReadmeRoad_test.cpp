// The README's road through the AC graphs: the RC low-pass and the
// common-emitter examples opened from File > Open, run, and their AC graphs
// read as a user reads them: the curve as it is drawn, the lgX button, and
// the legend under the crosshair.
#include <QComboBox>
#include <QListWidget>
#include <QToolBar>
#include <cmath>
#include <filesystem>

#include "app/ui/RoadSupport.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"

using namespace road;

namespace {

// A point of the curve as drawn: its frequency and its value, read back
// through the graph's own scales from the pixels it was drawn at.
struct DrawnPoint {
    double x = 0, y = 0;
    CPoint pixel;
};

class ReadmeRoad : public WorkbenchRoad {
public:
    // Run (the Run button) until the engine is done and the graphs are open;
    // the AC graph's window, maximized.
    GraphWidget* RunToAcGraph(Schematic& sheet, size_t graphs) {
        UserHands hands(*frame, sheet);
        frame->RefreshCommandUI();
        QAction* run = hands.RunButton();
        if (run == nullptr || !run->isEnabled()) {
            ADD_FAILURE() << "no Run button";
            return nullptr;
        }
        const NewWindows<GraphWidget> fresh(*frame);
        run->trigger();
        const bool done = PumpUntil([&] { return EngineDone() && fresh.Count() >= graphs; });
        PumpUntil([] { return false; }, 300);
        if (!done) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        GraphWidget* ac = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame))
            if (graph->View().GetGraphDoc()->m_analysisKind == kAnalysisAc &&
                graph->View().GetGraphDoc()->GetCircuitDoc() == &sheet.Doc())
                ac = graph;
        if (ac == nullptr) {
            ADD_FAILURE() << "no AC graph " << DescribeWindows(*frame);
            return nullptr;
        }
        auto* window = dynamic_cast<QMdiSubWindow*>(ac->parentWidget());
        frame->MdiArea()->setActiveSubWindow(window);
        window->showMaximized();
        PumpUntil([] { return false; }, 300);
        return ac;
    }

    // The curve as the window draws it, left to right.
    static std::vector<DrawnPoint> DrawnCurve(GraphWidget& widget, TSignal& curve) {
        CGraphView& view = widget.View();
        const QSize size = widget.viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        view.OnDraw(dc);
        const CRect area = view.GetPlotAreaRect(0);
        std::vector<DrawnPoint> points;
        for (const DrawRecord& r : dc.Records()) {
            // The curve is drawn clipped to the plot area; the legend's
            // sample of its colour is not.
            if ((r.op != DrawOp::LineTo && r.op != DrawOp::Polyline) ||
                r.state.pen.color != curve.GetColor() || r.state.pen.style == PenStyle::Dot ||
                !r.state.clip || r.state.clip->bottom > area.bottom + 1)
                continue;
            for (const CPoint& p : r.points) {
                if (p.x < area.left || p.x > area.right) continue;
                points.push_back({view.PixelToX(p.x, 0), view.PixelToY(-1, p.y, 0), p});
            }
        }
        std::sort(points.begin(), points.end(),
                  [](const DrawnPoint& a, const DrawnPoint& b) { return a.pixel.x < b.pixel.x; });
        return points;
    }

    // Where the drawn curve first falls through the level.
    static double CrossingOf(const std::vector<DrawnPoint>& curve, double level) {
        for (size_t k = 1; k < curve.size(); ++k) {
            const DrawnPoint &a = curve[k - 1], &b = curve[k];
            if (a.y >= level && b.y < level) {
                const double f = (a.y - level) / (a.y - b.y);
                return std::pow(10.0, std::log10(a.x) + f * (std::log10(b.x) - std::log10(a.x)));
            }
        }
        return NAN;
    }

    // The drawn value nearest the frequency.
    static double ValueAt(const std::vector<DrawnPoint>& curve, double x) {
        double best = INFINITY, value = NAN;
        for (const DrawnPoint& p : curve)
            if (std::fabs(std::log10(p.x / x)) < best) {
                best = std::fabs(std::log10(p.x / x));
                value = p.y;
            }
        return value;
    }

    // Every text written over the plot area (the title, the X-axis title,
    // the X labels) lies whole inside the window.
    static void ExpectTextsOverThePlotWhole(GraphWidget& widget) {
        CGraphView& view = widget.View();
        const QSize size = widget.viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        view.OnDraw(dc);
        const CRect area = view.GetPlotAreaRect(0);
        int labels = 0;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op != DrawOp::TextOut || r.points.empty() || r.points[0].y >= area.top) continue;
            RecordingDrawContext measure(CSize(size.width(), size.height()));
            measure.SelectFont(r.state.font);
            const int width = measure.GetTextExtent(r.text).cx;
            int left = r.points[0].x;
            if ((r.state.textAlign & TA_CENTER) == TA_CENTER)
                left -= width / 2;
            else if ((r.state.textAlign & TA_RIGHT) != 0)
                left -= width;
            EXPECT_GE(left, 0) << r.text;
            EXPECT_LE(left + width, size.width()) << r.text << " is cut at the right edge";
            ++labels;
        }
        EXPECT_GT(labels, 3);
    }

    // Every drawn point lies inside the plot area: the scale takes the
    // curve in.
    static void ExpectInsideThePlotArea(CGraphView& view, const std::vector<DrawnPoint>& curve) {
        const CRect area = view.GetPlotAreaRect(0);
        for (const DrawnPoint& p : curve) {
            EXPECT_GE(p.pixel.y, area.top) << p.x;
            EXPECT_LE(p.pixel.y, area.bottom) << p.x;
        }
    }

    // The lgX button of the plot-control bar, clicked as a user clicks it;
    // the button shows the log scale as checked.
    void ToggleLogX(CGraphDoc& doc) {
        frame->RefreshCommandUI();
        QToolBar* bar = frame->ToolBar(FrameBar::PlotControl);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible()) << "the plot-control bar is not shown over a graph";
        QAction* logX = nullptr;
        for (QAction* action : bar->actions())
            if (action->data().toInt() == ID_TOGGLE_LOG_X) logX = action;
        ASSERT_NE(logX, nullptr);
        QWidget* button = bar->widgetForAction(logX);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        const int before = doc.m_logX;
        const QPoint middle = button->rect().center();
        SendMouse(button, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        SendMouse(button, QEvent::MouseButtonRelease, middle, Qt::LeftButton);
        PumpUntil([] { return false; }, 200);
        frame->RefreshCommandUI();
        ASSERT_NE(doc.m_logX, before) << "the lgX button left the log X scale as it was";
        ASSERT_NE(doc.m_logX, 0);
        EXPECT_TRUE(logX->isChecked());
    }
};

// The RC low-pass: its AC graph draws the marker's node in decibels, lgX
// spreads the decades, the curve passes -3 dB at 1/(2 pi RC), and the
// crosshair clicked there reads -3 dB in the legend.
TEST_F(ReadmeRoad, TheRcLowPassAcGraphShowsTheCorner) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    GraphWidget* ac = RunToAcGraph(sheet, 2);
    ASSERT_NE(ac, nullptr);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* curve = doc.GetActivePlot();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName().rfind("DB(", 0), 0u) << curve->GetName();
    ExpectTextsOverThePlotWhole(*ac);
    ToggleLogX(doc);
    ScreenshotWindow(*frame, "readme-rc-ac");
    ExpectTextsOverThePlotWhole(*ac);

    const std::vector<DrawnPoint> drawn = DrawnCurve(*ac, *curve);
    ASSERT_GT(drawn.size(), 100u);
    ExpectInsideThePlotArea(view, drawn);
    const double corner = 1.0 / (2 * M_PI * 1e3 * 100e-9);
    const double halfPower = 20 * std::log10(1.0 / std::sqrt(2.0));
    EXPECT_NEAR(ValueAt(drawn, 10.0), 0.0, 0.2);
    EXPECT_NEAR(ValueAt(drawn, 0.1 * corner), -10 * std::log10(1.01), 0.2);
    EXPECT_NEAR(ValueAt(drawn, 10 * corner), -10 * std::log10(101.0), 0.3);
    const double drawnCorner = CrossingOf(drawn, halfPower);
    ASSERT_FALSE(std::isnan(drawnCorner)) << "the drawn curve never passes 3 dB down";
    EXPECT_NEAR(drawnCorner, corner, 0.02 * corner);

    // The crosshair clicked at the corner: the legend reads 3 dB down there.
    const CRect area = view.GetPlotAreaRect(0);
    const int x = view.XToPixel(corner, 0);
    SendMouse(ac->viewport(), QEvent::MouseButtonPress, {x, (area.top + area.bottom) / 2},
              Qt::LeftButton);
    SendMouse(ac->viewport(), QEvent::MouseButtonRelease, {x, (area.top + area.bottom) / 2},
              Qt::LeftButton);
    PumpUntil([] { return false; }, 100);
    EXPECT_NEAR(view.m_cursorX[0], corner, 0.01 * corner);
    EXPECT_NEAR(view.GetReadout(curve), halfPower, 0.1);

    // Scale to Fit keeps the curve in.
    frame->RefreshCommandUI();
    CommandAction(*frame, ID_SCALE_ALL_TO_FIT_SIZE)->trigger();
    PumpUntil([] { return false; }, 200);
    const std::vector<DrawnPoint> fitted = DrawnCurve(*ac, *curve);
    ExpectInsideThePlotArea(view, fitted);
    EXPECT_NEAR(CrossingOf(fitted, halfPower), corner, 0.02 * corner);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Edit Plots on the RC low-pass's AC graph: the "Simulation Result" box
// shows the graph's result among the workspace's results, and the signal
// list offers that result's vectors.
TEST_F(ReadmeRoad, EditPlotsOffersTheResultsOfTheWorkspace) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    GraphWidget* ac = RunToAcGraph(sheet, 2);
    ASSERT_NE(ac, nullptr);
    CGraphDoc& doc = *ac->View().GetGraphDoc();
    ASSERT_NE(doc.GetSimulationResult(), nullptr);
    const QString primary = QString::fromStdString(doc.GetSimulationResult()->GetTitle());
    QStringList listed, signalList;
    QString shown, primaryShown;
    bool ran = false;
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
            PlotListDialog form(d);
            ran = true;
            auto* results = form.findChild<QComboBox*>(QStringLiteral("2065"));
            if (results != nullptr) {
                for (int i = 0; i < results->count(); ++i) listed << results->itemText(i);
                shown = results->currentText();
            }
            if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("2883")))
                primaryShown = edit->text();
            for (int i = 0; i < form.Signals()->count(); ++i)
                signalList << form.Signals()->item(i)->text();
            form.reject();
            return DialogResult::Cancel;
        });
        frame->RunCommand(ID_EDIT_PLOTS);
        PumpUntil([] { return false; }, 100);
    }
    ASSERT_TRUE(ran) << "Edit Plots opened no dialog";
    EXPECT_EQ(primaryShown, primary);
    // The box lists the workspace's results documents and shows the one
    // that holds the graph's result (its title carries the project's name).
    const std::string all = listed.join(QStringLiteral(", ")).toStdString();
    EXPECT_GE(listed.size(), 2) << "both results of the run are listed: " << all;
    EXPECT_FALSE(shown.isEmpty()) << all;
    EXPECT_TRUE(listed.contains(shown)) << all;
    EXPECT_TRUE(shown.endsWith(primary)) << shown.toStdString();
    EXPECT_FALSE(signalList.isEmpty());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The common-emitter amplifier: its AC graph draws the collector's gain in
// decibels, inside the scale, at the value the run gives.
TEST_F(ReadmeRoad, TheCommonEmitterAcGraphShowsItsGain) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    GraphWidget* ac = RunToAcGraph(sheet, 1);
    ASSERT_NE(ac, nullptr);
    CGraphView& view = ac->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* curve = doc.GetActivePlot();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName().rfind("DB(", 0), 0u) << curve->GetName();
    ToggleLogX(doc);
    ScreenshotWindow(*frame, "readme-ce-ac");

    // The run's own answer: the collector's magnitude at 10 kHz.
    CSimulationResult* result = sheet.Doc().GetSimIF()->FindResult(kAnalysisAc);
    ASSERT_NE(result, nullptr);
    TSignal* f = result->GetIndexVector();
    const std::string inner = curve->GetName().substr(3, curve->GetName().size() - 4);
    TSignal* collector = result->FindSignal(inner);
    ASSERT_TRUE(f != nullptr && collector != nullptr) << inner;
    double gain = NAN;
    for (int32_t p = 1; p < f->GetCount() && std::isnan(gain); ++p)
        if (f->GetReal(p) >= 10e3) gain = 20 * std::log10(collector->GetMagnitude(p));
    ASSERT_FALSE(std::isnan(gain));
    EXPECT_GT(gain, 20.0);

    const std::vector<DrawnPoint> drawn = DrawnCurve(*ac, *curve);
    ASSERT_GT(drawn.size(), 50u);
    ExpectInsideThePlotArea(view, drawn);
    // The scale's span is the drawn one.
    EXPECT_NEAR(ValueAt(drawn, 10e3), gain, 0.05 * std::fabs(view.m_yTop - view.m_yBottom));
    EXPECT_LT(view.m_yBottom, gain);
    EXPECT_GT(view.m_yTop, gain);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace

// The graph window offscreen: a graph file opened from File > Open shows
// in its window, follows a resize and takes a legend double click; and a
// long trace drawn through the Qt back end gives the same pixels merged
// per column as drawn point by point.
#include <gtest/gtest.h>

// The core headers name a parameter as Qt names a keyword; this test
// declares no Qt objects of its own.
#undef signals
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <cmath>

#include "../GraphViewTesting.h"
#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "app/CommandIds.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Workbench.h"
#include "graphview/ui/GraphWidget.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/ui/QtDrawContext.h"
#include "results/EditSignalData.h"

namespace {

class GraphWindowTest : public ::testing::Test {
protected:
    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    ScriptedUi ui;
    void SetUp() override { qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("Z9_CONFIG_DIR"); }
};

QAction* WidgetCommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

GraphWidget* OpenGraphWidget(CMainFrame& frame) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<GraphWidget*>(window->widget())) return widget;
    return nullptr;
}

int CountColor(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
    return n;
}

QImage DrawInto(CGraphView& view, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtDrawContext dc(painter);
    view.OnDraw(dc);
    return image;
}

}  // namespace

TEST_F(GraphWindowTest, AGraphFileOpenedFromTheFileMenuShowsInItsWindow) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(900, 700);
    frame.show();
    QApplication::processEvents();
    ui.AnswerFile(Z9_FIXTURES_DIR "/graphview/amp.gra");
    QAction* open = WidgetCommandAction(frame, ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    open->trigger();
    QApplication::processEvents();
    GraphWidget* widget = OpenGraphWidget(frame);
    ASSERT_NE(widget, nullptr);
    CGraphView& view = widget->View();
    ASSERT_NE(view.GetGraphDoc(), nullptr);
    EXPECT_EQ(view.GetGraphDoc()->m_graphView, &view);
    EXPECT_EQ(view.GetPlotCount(), 3);

    // A resize lays the plot area out anew.
    auto* sub = dynamic_cast<QMdiSubWindow*>(widget->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->resize(700, 450);
    QApplication::processEvents();
    const QSize inner = widget->viewport()->size();
    EXPECT_EQ(view.GetPlotAreaRect(0).right, inner.width() - 20);
    const QImage shown = widget->viewport()->grab().toImage();
    // Both plots' colours are on the picture.
    for (TSignal* s : view.GetGraphDoc()->GetSignals()) {
        if (s == nullptr || s->IsIndex()) continue;
        const COLORREF c = s->GetColor();
        EXPECT_GT(CountColor(shown, qRgb(GetRValue(c), GetGValue(c), GetBValue(c))), 50)
            << s->GetName();
    }

    // A double click on the first plot's legend cell opens Edit Signal.
    std::vector<std::string> edited;
    ScopedDialogHandler<CEditSignalDlgData> handler([&](CEditSignalDlgData& data) {
        edited.push_back(data.name);
        return DialogResult::Cancel;
    });
    const CRect legend = view.LegendBlock();
    const QPointF at(view.m_legendCellWidth + 3, legend.top + 7);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &click);
    EXPECT_EQ(edited, (std::vector<std::string>{"v(in)"}));
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

TEST_F(GraphWindowTest, AMillionPointTraceMergedGivesTheSamePixels) {
    uint32_t seed = 11;
    auto noisy = [&](const std::string& name, int32_t row) {
        seed = seed * 1664525u + 1013904223u;
        if (row % 250000 == 1000) return -999.0;  // a gap now and then
        // A short second plot: the marks show with two plots.
        if (name == "v(b)" && row >= 5000) return -99999.0;
        const double noise = ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
        return name == "v(a)" ? std::sin(row * 2e-5) + noise : 0.3 * noise - 2;
    };
    auto r = MakeLongResult(1000000, 1e-6, {"v(a)", "v(b)"}, noisy);
    // A 1000-pixel plot area.
    GraphFixture g(r.Get(), {"v(a)", "v(b)"}, CRect(0, 0, 1090, 500));
    g.doc.m_activePlotWidth = 0;
    g.view.OnInitialUpdate();
    ASSERT_EQ(g.view.GetPlotAreaRect(0).Width(), 1000);
    const QImage merged = DrawInto(g.view, QSize(1090, 500));
    g.view.SetDecimation(false);
    const QImage each = DrawInto(g.view, QSize(1090, 500));
    int differing = 0;
    for (int y = 0; y < merged.height(); ++y)
        for (int x = 0; x < merged.width(); ++x)
            if (merged.pixel(x, y) != each.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    const COLORREF c = g.Plot("v(a)")->GetColor();
    EXPECT_GT(CountColor(merged, qRgb(GetRValue(c), GetGValue(c), GetBValue(c))), 1000);
}

TEST_F(GraphWindowTest, ThePlotControlBarZoomsFitsAndScrollsTheGraph) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(900, 700);
    frame.show();
    QApplication::processEvents();
    ui.AnswerFile(Z9_FIXTURES_DIR "/graphview/amp.gra");
    WidgetCommandAction(frame, ID_FILE_OPEN)->trigger();
    QApplication::processEvents();
    GraphWidget* widget = OpenGraphWidget(frame);
    ASSERT_NE(widget, nullptr);
    CGraphView& view = widget->View();
    dynamic_cast<QMdiSubWindow*>(widget->parentWidget())->resize(700, 450);
    QToolBar* bar = frame.findChild<QToolBar*>(QStringLiteral("PlotControlBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    frame.RefreshCommandUI();
    auto button = [&](int id) {
        for (QAction* action : bar->actions())
            if (action->data().toInt() == id) return action;
        return static_cast<QAction*>(nullptr);
    };
    auto picture = [&] {
        QApplication::processEvents();
        return widget->viewport()->grab().toImage();
    };
    // Marks keep their columns while the curves scroll under them: without
    // them a scrolled picture is the one a whole painting gives.
    view.GetGraphDoc()->m_showPlotMarks = 0;
    widget->Invalidate(true);
    const double left = view.m_xLeft, right = view.m_xRight;
    const QImage fitted = picture();

    // Stretch: two thirds of the span around its centre, and a scroll bar.
    ASSERT_NE(button(ID_STRETCH_HORIZONTALLY), nullptr);
    EXPECT_TRUE(button(ID_STRETCH_HORIZONTALLY)->isEnabled());
    button(ID_STRETCH_HORIZONTALLY)->trigger();
    const double centre = (left + right) / 2, half = (right - left) / 3;
    EXPECT_NEAR(view.m_xLeft, centre - half, 1e-12 * (right - left));
    EXPECT_NEAR(view.m_xRight, centre + half, 1e-12 * (right - left));
    const QImage stretched = picture();
    EXPECT_TRUE(widget->horizontalScrollBar()->isVisible());
    EXPECT_NE(stretched, fitted);

    // A page to the right moves the range by whole pixels and paints the
    // strip it uncovers.
    const double before = view.m_xLeft;
    const int position = view.m_zoom.m_xScrollPos;
    widget->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.m_zoom.m_xScrollPos,
              position + static_cast<int>(32000 / (2 * view.m_zoom.m_xZoom) + 0.5));
    EXPECT_GT(view.m_xLeft, before);
    EXPECT_EQ(widget->horizontalScrollBar()->value(), view.m_zoom.m_xScrollPos);
    const QImage scrolled = picture();
    EXPECT_NE(scrolled, stretched);
    // The scrolled picture is the one a whole painting gives, but for the
    // phase of the dotted grid lines that moved with it.
    widget->Invalidate(true);
    const QImage whole = picture();
    const COLORREF back = view.GetGraphDoc()->m_backColor, axis = view.GetGraphDoc()->m_axisColor;
    auto gridOrBack = [&](QRgb c) {
        const QRgb rgb = c & 0xFFFFFF;
        return rgb == (qRgb(GetRValue(back), GetGValue(back), GetBValue(back)) & 0xFFFFFF) ||
               rgb == (qRgb(GetRValue(axis), GetGValue(axis), GetBValue(axis)) & 0xFFFFFF);
    };
    int differing = 0, curves = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            if (whole.pixel(x, y) == scrolled.pixel(x, y)) continue;
            ++differing;
            if (!gridOrBack(whole.pixel(x, y)) || !gridOrBack(scrolled.pixel(x, y))) ++curves;
        }
    EXPECT_EQ(curves, 0);
    EXPECT_LT(differing, 10 * whole.width());

    // Squeeze and Fit bring the whole data back, without a bar.
    button(ID_SQUEEZE_HORIZONTALLY)->trigger();
    button(ID_SCALE_ALL_TO_FIT_SIZE)->trigger();
    EXPECT_DOUBLE_EQ(view.m_xLeft, left);
    EXPECT_DOUBLE_EQ(view.m_xRight, right);
    EXPECT_EQ(view.m_zoom.m_xZoom, 0.999);
    EXPECT_EQ(picture(), fitted);
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());

    // Stretch and squeeze vertically.
    const double top = view.m_yTop, bottom = view.m_yBottom;
    button(ID_STRETCH_VERTICALLY)->trigger();
    EXPECT_NEAR(view.m_yTop - view.m_yBottom, 0.75 * (top - bottom), 1e-9 * (top - bottom));
    EXPECT_NE(picture(), fitted);
    button(ID_SCALE_ALL_TO_FIT_VERTICALLY)->trigger();
    EXPECT_EQ(picture(), fitted);

    // The view's "Plot Control Toolbar" hides and shows the bar.
    ASSERT_TRUE(view.OnCommand(ID_PLOT_CONTROL_TOOLBAR_40100));
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    CCmdUI ui(ID_PLOT_CONTROL_TOOLBAR_40100);
    ASSERT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_EQ(ui.GetCheck(), 0);
    view.OnCommand(ID_PLOT_CONTROL_TOOLBAR_40100);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());

    // A zoomed graph with its scales, for a person to look at.
    view.GetGraphDoc()->m_showPlotMarks = 1;
    button(ID_STRETCH_HORIZONTALLY)->trigger();
    button(ID_STRETCH_VERTICALLY)->trigger();
    widget->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Screenshot(frame, "graph-zoomed");
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

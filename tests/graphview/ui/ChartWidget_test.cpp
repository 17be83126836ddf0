// The polar and Smith charts in the graph window, offscreen: a drag moves
// the tracking cursor from point to point, with the tracking cursor off
// only the readouts follow, a legend click selects a plot, and the
// pictures of both charts.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "../ChartTesting.h"
#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include <QContextMenuEvent>

#include "app/CommandIds.h"
#include "graphview/GraphTextField.h"
#include "graphview/PolarGraphView.h"
#include "platform/ScriptedUi.h"
#include "graphview/SmithGraphView.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "graphview/ui/GraphWidget.h"

namespace {

// The tests name these samples by position and expect hard-coded cursor values one higher:
// kSweep[3] reads as 4.0. Points 1 and 2 are equal on purpose, to give the cursor a tie.
// Reordering or inserting points therefore breaks the expectations below.
const Points kSweep = {{0.8, 0.1},  {0.5, 0.5},   {0.5, 0.5},   {0.0, 0.7},
                       {-0.4, 0.3}, {-0.6, -0.2}, {-0.1, -0.6}, {0.4, -0.5}};

// A chart window over a graph of two plots.
struct ChartWindow {
    explicit ChartWindow(CGraphView* view) : widget(view) {
        doc.SetTitle("filter-Network-1");
        doc.m_graphTitle = "S parameters";
        doc.m_backColor = RGB(255, 255, 255);
        doc.m_impedanceGridColor = RGB(180, 40, 40);
        doc.m_admittanceGridColor = RGB(40, 40, 180);
        Points mirrored;
        // The second curve is the first scaled by 0.6 and flipped about the real axis, so the two
        // stay apart: {0.8, 0.1} becomes {0.48, -0.06}.
        for (const auto& p : kSweep) mirrored.push_back({p.real() * 0.6, -p.imag() * 0.6});
        result = MakeComplexResult({{"s11", kSweep}, {"s21", mirrored}});
        for (const char* name : {"s11", "s21"}) {
            TSignal* plot = doc.AddSignal(result->FindSignal(name), true, false, false);
            doc.AssignPlotColor(*plot);
        }
        widget.resize(640, 560);
        widget.View().AttachDocument(&doc);
        widget.show();
        QApplication::processEvents();
        // repaint() paints at once instead of queueing, so the view has drawn itself at the final
        // size before a test asks it for pixel positions.
        widget.viewport()->repaint();
        // Starting on s11 gives the legend test a real change to see when it selects s21.
        doc.SetActivePlot(Plot("s11"));
    }
    // A destructor's body runs before its members go, so the view lets go of the document while
    // both still exist.
    ~ChartWindow() { widget.View().AttachDocument(nullptr); }

    // A plot by the start of its name (the graph may add a run suffix).
    TSignal* Plot(const std::string& name) const {
        // The list may hold null entries. The first name with the given prefix wins, so a shorter
        // prefix such as "s" would find whichever plot comes first.
        for (TSignal* s : doc.GetSignals())
            if (s != nullptr && s->GetName().rfind(name, 0) == 0) return s;
        return nullptr;
    }

    // Turns a chart value, real and imaginary part, into the viewport pixel the mouse events need.
    // The reference cast throws std::bad_cast if the view is neither chart, so a wrong view cannot
    // pass unnoticed.
    CPoint PixelOf(std::complex<double> s) {
        if (auto* smith = dynamic_cast<CSmithGraphView*>(&widget.View()))
            return {smith->XToPixel(s.real(), 0), smith->ImagToPixel(s.imag(), 0)};
        auto& polar = dynamic_cast<CPolarGraphView&>(widget.View());
        return {polar.XToPixel(s.real(), 0), polar.ImagToPixel(s.imag(), 0)};
    }
    // `button` is the one that caused the event and `held` the state after it: a move has no
    // causing button but the left one held, a release the reverse. sendEvent() returns after the
    // handler has run, so callers can check the result straight away.
    void Send(QEvent::Type type, CPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* port = widget.viewport();
        const QPointF p(at.x, at.y);
        QMouseEvent event(type, p, port->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    }
    // The pointer jumps to the target in a single move, with no points in between.
    void Drag(CPoint from, CPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void Click(CPoint at) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Members are destroyed in reverse order, so the widget goes first, then the result, and the
    // document last.
    CGraphDoc doc;
    Ref<CSimulationResult> result;
    GraphWidget widget;
};

class ChartWidgetTest : public ::testing::TestWithParam<bool> {
protected:
    // A fresh application for each test, built before any widget. The windows are locals of the
    // test bodies, so they are gone before the fixture destroys it.
    QApplication qapp{g_argc, g_argv};
    // The parameter picks the chart: true for Smith, false for polar.
    std::unique_ptr<ChartWindow> Open() {
        if (GetParam()) return std::make_unique<ChartWindow>(new CSmithGraphView);
        return std::make_unique<ChartWindow>(new CPolarGraphView);
    }
};

TEST_P(ChartWidgetTest, DragMovesTheCursorFromPointToPoint) {
    auto w = Open();
    w->doc.m_showCrosshair = 1;
    CGraphView& view = w->widget.View();
    // Near point 3, then near the repeated point 1/2 (a tie keeps 1), then
    // near point 6.
    struct Case {
        // The targets lie slightly off the samples, so the cursor has to snap. {0.52, 0.48} is
        // about 0.028 from both copies of {0.5, 0.5}, and the earlier one gives 2.0.
        std::complex<double> near;
        double indexValue;
    } cases[] = {{{0.05, 0.68}, 4.0}, {{0.52, 0.48}, 2.0}, {{-0.12, -0.58}, 7.0}};
    CPoint from = w->PixelOf(kSweep[0]);
    for (const Case& c : cases) {
        const CPoint to = w->PixelOf(c.near);
        w->Drag(from, to);
        // The next drag starts where this one ended.
        from = to;
        EXPECT_EQ(view.m_cursorIndexValue, c.indexValue);
        EXPECT_EQ(view.m_feedbackShown, 1);
    }
}

TEST_P(ChartWidgetTest, TrackingCursorOffMovesOnlyTheReadouts) {
    auto w = Open();
    w->doc.m_showCrosshair = 0;
    CGraphView& view = w->widget.View();
    w->widget.viewport()->repaint();
    const QImage before = w->widget.viewport()->grab().toImage();
    w->Drag(w->PixelOf(kSweep[0]), w->PixelOf(kSweep[3]));
    EXPECT_EQ(view.m_feedbackShown, 0);
    EXPECT_EQ(view.m_cursorIndexValue, 4.0);
    w->widget.viewport()->repaint();
    const QImage after = w->widget.viewport()->grab().toImage();
    // Only the legend band changed: the chart above it is the same.
    const int chartBottom = view.GetPlotAreaRect(0).bottom;
    // copy() takes rows 0 to chartBottom - 1, leaving the legend out of the comparison.
    EXPECT_EQ(before.copy(0, 0, before.width(), chartBottom),
              after.copy(0, 0, after.width(), chartBottom));
    // Guards against an empty pass: with the upper parts equal, the difference must lie below the
    // chart, where the readouts are.
    EXPECT_NE(before, after);
}

TEST_P(ChartWidgetTest, LegendClickSelectsAPlot) {
    auto w = Open();
    std::vector<LegendCell> cells;
    if (auto* smith = dynamic_cast<CSmithGraphView*>(&w->widget.View()))
        cells = smith->LegendCells(0);
    else
        cells = dynamic_cast<CPolarGraphView&>(w->widget.View()).LegendCells(0);
    // Points into `cells`, which must stay unchanged until the click has been sent.
    const LegendCell* s21 = nullptr;
    for (const LegendCell& c : cells)
        if (c.plot != nullptr && c.plot->GetName().rfind("s21", 0) == 0) s21 = &c;
    ASSERT_NE(s21, nullptr);
    w->Click({s21->origin.x + 30, s21->origin.y + 4});
    EXPECT_EQ(w->doc.GetActivePlot(), w->Plot("s21"));
}

TEST_P(ChartWidgetTest, PictureWithGridsAndCursor) {
    auto w = Open();
    w->doc.m_showCrosshair = 1;
    w->doc.m_admittanceGrid = 1;
    // The flags are plain fields set directly on the document, so the window is told explicitly to
    // draw itself anew.
    w->widget.Invalidate(true);
    w->widget.viewport()->repaint();
    w->Drag(w->PixelOf(kSweep[0]), w->PixelOf(kSweep[4]));
    w->widget.viewport()->repaint();
    const QImage picture = w->widget.viewport()->grab().toImage();
    // Something of each grid colour is on the Smith picture.
    if (GetParam()) {
        // Only exact matches with the grid colours set in ChartWindow count; a blended edge pixel
        // does not.
        bool red = false, blue = false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                red |= c == qRgb(180, 40, 40);
                blue |= c == qRgb(40, 40, 180);
            }
        EXPECT_TRUE(red);
        EXPECT_TRUE(blue);
    }
    Screenshot(w->widget, GetParam() ? "smith-chart" : "polar-chart");
}

// The right-button menu's "Show next maximum" puts a label on the chart;
// the label is dragged with the mouse and stays where it was put.
TEST_P(ChartWidgetTest, TheMenusNextMaximumLabelIsDraggedWithTheMouse) {
    // Declared before the window so that it outlives it.
    ScriptedUi ui;
    auto w = Open();
    auto& view = dynamic_cast<CChartGraphView&>(w->widget.View());
    w->Click(w->PixelOf(kSweep[0]));
    EXPECT_EQ(view.m_cursorIndexValue, 1.0);
    // The answer is queued first because the menu is handled inside sendEvent() below.
    ui.AnswerMenu(ID_SHOW_NEXT_MAXIMUM_40502);
    QWidget* port = w->widget.viewport();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(300, 200), port->mapToGlobal(QPoint(300, 200)));
    QApplication::sendEvent(port, &menu);
    // Nothing left over shows that the menu really opened and took the answer.
    EXPECT_EQ(ui.PendingAnswers(), 0u);
    std::vector<Persistent*>& labels = *view.TextFieldList();
    ASSERT_EQ(labels.size(), 1u);
    auto* label = dynamic_cast<CTextField*>(labels[0]);
    ASSERT_NE(label, nullptr);
    // The label is painted before its rectangle is read as the place to grab it.
    port->repaint();
    const CRect before = label->m_textRect;
    const int offsetX = label->m_offsetX, offsetY = label->m_offsetY;
    w->Drag(before.CenterPoint(), before.CenterPoint() + CPoint(-30, -25));
    port->repaint();
    // Offsets are in pixels, so they change by exactly the distance dragged.
    EXPECT_EQ(label->m_offsetX, offsetX - 30);
    EXPECT_EQ(label->m_offsetY, offsetY - 25);
    EXPECT_EQ(label->m_textRect.left, before.left - 30);
    EXPECT_EQ(label->m_textRect.top, before.top - 25);
    // The label may stay selected after the release, but not together with a drag still in
    // progress.
    EXPECT_FALSE(label->IsSelected() && view.m_dragState != 0);
    Screenshot(w->widget, GetParam() ? "smith-chart-label" : "polar-chart-label");
}

TEST(ChartSettingsDialogTest, OkWritesTheEntriesBack) {
    QApplication qapp{g_argc, g_argv};
    // The dialog writes back into this object, so it is declared first and outlives the dialog.
    CSmithSettingsDlg data;
    data.m_title = "Match";
    data.m_digits = 3;
    data.m_impedanceGrid = 1;
    data.m_signalNames = {"freq", "s11", "s22"};
    data.m_selectedSignal = "s11";
    ChartSettingsDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Smith Graph Settings"));
    auto* digits = dialog.findChild<QSpinBox*>(QStringLiteral("digits"));
    ASSERT_NE(digits, nullptr);
    // 11 is refused: the box holds 0 to 10.
    digits->setValue(11);
    // The spin box clamps to its nearest limit; it does not fall back to the earlier 3.
    EXPECT_EQ(digits->value(), 10);
    dialog.findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("Output"));
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Admittance Grid")) box->setChecked(true);
    Screenshot(dialog, "smith-settings");
    // The click is handled at once, so the result can be read without running the dialog's own
    // event loop.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_title, "Output");
    EXPECT_EQ(data.m_digits, 10);
    EXPECT_EQ(data.m_admittanceGrid, 1);
    // Entries the test did not touch must come through OK unchanged.
    EXPECT_EQ(data.m_impedanceGrid, 1);
    EXPECT_EQ(data.m_selectedSignal, "s11");
}

// Bool() supplies false and true, so each TEST_P runs twice, with names ending in /Polar and
// /Smith.
INSTANTIATE_TEST_SUITE_P(Charts, ChartWidgetTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Smith" : "Polar"; });

}  // namespace

// The graph window as a user works it, offscreen: a click moves the
// tracking cursor and the legend readouts, a drag with the zoom rectangle
// zooms, a Ctrl-click on a legend cell fits that plot, the right button
// lists the view's menu, a next-maximum label is dragged and deleted, and a
// cursor drawn twice inverted leaves the picture as it was.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "../GraphViewTesting.h"
#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "app/CommandIds.h"
#include "graphview/GraphTextField.h"
#include "graphview/ui/GraphWidget.h"
#include "platform/ScriptedUi.h"
#include "platform/ui/QtDrawContext.h"

namespace {

std::vector<double> Times(int n, double dt) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

// A low-pass response: the magnitude in dB of a first-order filter with its
// corner at 1 kHz, over 10 Hz .. 100 kHz on a linear sweep.
double Response(const std::string& name, double f) {
    const double gain = 1.0 / std::sqrt(1.0 + (f / 1000.0) * (f / 1000.0));
    return name == "db(out)" ? 20.0 * std::log10(gain) : gain;
}

struct LowPassWindow {
    Ref<CSimulationResult> result =
        MakeResult(1, Times(401, 25.0), {"db(out)", "mag(out)"}, Response);
    CGraphDoc doc;
    GraphWidget widget;
    LowPassWindow() {
        doc.SetTitle("filter-AC-1");
        doc.m_graphTitle = "Low pass";
        doc.AdoptResult(result.Get());
        for (const char* name : {"db(out)", "mag(out)"}) {
            TSignal* plot = doc.AddSignal(result->FindSignal(name), true, false, false);
            doc.AssignPlotColor(*plot);
        }
        widget.resize(760, 520);
        widget.View().AttachDocument(&doc);
        widget.View().OnInitialUpdate();
        widget.show();
        QApplication::processEvents();
        widget.viewport()->repaint();
        doc.SetActivePlot(doc.FindSignal("db(out)"));
        widget.viewport()->repaint();
    }
    ~LowPassWindow() { widget.View().AttachDocument(nullptr); }
    CGraphView& View() { return widget.View(); }
    QWidget* Port() { return widget.viewport(); }
    CRect Area() { return View().GetPlotAreaRect(0); }
    QPoint At(double x, int y) { return {View().XToPixel(x, 0), y}; }
    QImage Shown() { return Port()->grab().toImage(); }
};

// Mouse events as the window system delivers them to the viewport.
void Send(QWidget* port, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons held, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(port, &event);
}
void Press(QWidget* port, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
}
void DragTo(QWidget* port, QPoint at) {
    Send(port, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}
void Release(QWidget* port, QPoint at) {
    Send(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
void Click(QWidget* port, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Press(port, at, keys);
    Release(port, at);
}

}  // namespace

class GraphInteractionTest : public ::testing::Test {
protected:
    QApplication qapp{g_argc, g_argv};
};

TEST_F(GraphInteractionTest, AClickReadsThePlotsWhereTheCrosshairStands) {
    LowPassWindow w;
    const int y = w.Area().CenterPoint().y;
    // The corner frequency: about -3 dB.
    Click(w.Port(), w.At(1000, y), Qt::NoModifier);
    TSignal* db = w.doc.FindSignal("db(out)");
    const double pixel = (w.View().m_xRight - w.View().m_xLeft) / w.Area().Width();
    EXPECT_NEAR(w.View().GetReadout(db), Response("db(out)", w.View().m_cursorX[0]), 0.01);
    EXPECT_NEAR(w.View().GetReadout(db), -3.01, 0.1);
    EXPECT_NEAR(w.View().m_cursorX[0], 1000, 2 * pixel);
    EXPECT_EQ(w.View().m_feedbackShown, 1);
    // The crosshair's vertical line is on the picture at that column.
    const QImage shown = w.Shown();
    const int column = w.View().XToPixel(w.View().m_cursorX[0], 0);
    int grey = 0;
    for (int row = w.Area().top; row < w.Area().bottom; ++row)
        if (shown.pixel(column, row) != shown.pixel(column - 3, row)) ++grey;
    EXPECT_GT(grey, w.Area().Height() / 2);

    // Dragging with the button held moves the readouts along.
    Press(w.Port(), w.At(1000, y));
    DragTo(w.Port(), w.At(5000, y));
    Release(w.Port(), w.At(5000, y));
    EXPECT_NEAR(w.View().GetReadout(db), Response("db(out)", 5000), 0.1);
    EXPECT_EQ(w.View().m_cursor2Shown, 1);
}

// The difference cells on the screen after a plain click read what a whole
// repaint of the window reads: the press's own drawing leaves no old number.
TEST_F(GraphInteractionTest, AClickShowsTheDifferencesAWholeRepaintShows) {
    LowPassWindow w;
    const int y = w.Area().CenterPoint().y;
    Click(w.Port(), w.At(5000, y));
    const QImage pressed = w.Shown();
    w.widget.Invalidate(true);
    w.Port()->repaint();
    const QImage whole = w.Shown();
    const auto cells = w.View().LegendSlots(0);
    ASSERT_GE(cells.size(), 2u);
    for (size_t k = cells.size() - 2; k < cells.size(); ++k) {
        const CRect box = w.View().LegendValueBox(cells[k].origin);
        const QRect r(box.left, box.top, box.Width(), box.Height());
        EXPECT_EQ(pressed.copy(r), whole.copy(r)) << "difference cell " << k;
    }
}

TEST_F(GraphInteractionTest, ACursorDrawnTwiceInvertedLeavesThePicture) {
    LowPassWindow w;
    w.View().m_hasActivePlot = 1;
    QImage image(w.Port()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtDrawContext dc(painter);
        w.View().OnDraw(dc);
    }
    const QImage before = image.copy();
    for (int pass = 0; pass < 2; ++pass) {
        QPainter painter(&image);
        QtDrawContext dc(painter);
        w.View().DrawCursorCrosshair(dc, -10, 30000, 0, RasterOp::Not, false, CRect());
        w.View().DrawCursorArrow(dc, -10, 30000, 0, RasterOp::Not, false, CRect());
        if (pass == 0) {
            EXPECT_NE(image, before);
        }
    }
    EXPECT_EQ(image, before);
}

TEST_F(GraphInteractionTest, TheZoomRectangleZoomsWhatWasDragged) {
    LowPassWindow w;
    w.View().OnCommand(ID_ZOOM_TO_RECTANGLE_TOOL);
    EXPECT_EQ(w.View().m_tool, CGraphView::kToolZoomRect);
    const CRect area = w.Area();
    double left0, right0;
    w.View().GetVisibleXRange(left0, right0);
    const QPoint from(area.left + area.Width() / 4, area.top + 20);
    const QPoint to(area.left + area.Width() / 2, area.bottom - 20);
    Press(w.Port(), from);
    DragTo(w.Port(), to);
    Release(w.Port(), to);
    double left1, right1;
    w.View().GetVisibleXRange(left1, right1);
    const double span = right0 - left0;
    EXPECT_NEAR(left1, left0 + span / 4, span * 0.01);
    EXPECT_NEAR(right1, left0 + span / 2, span * 0.01);
}

TEST_F(GraphInteractionTest, ACtrlClickOnALegendCellFitsThatPlot) {
    LowPassWindow w;
    const auto cells = w.View().LegendSlots(0);
    TSignal* mag = w.doc.FindSignal("mag(out)");
    ASSERT_EQ(cells[2].plot, mag);
    const QPoint cell(cells[2].origin.x + 25, cells[2].origin.y + 4);
    Click(w.Port(), cell, Qt::ControlModifier);
    EXPECT_EQ(w.doc.GetActivePlot(), mag);
    double top, bottom;
    w.View().GetVisibleYRange(top, bottom);
    EXPECT_NEAR(top, mag->GetMax(), 0.05);
    EXPECT_NEAR(bottom, mag->GetMin(), 0.05);
}

TEST_F(GraphInteractionTest, TheRightButtonListsTheMenuInOrder) {
    LowPassWindow w;
    ScriptedUi ui;
    ui.AnswerMenu(ID_SHOW_HIDE_PLOT_MARKS);
    const int marks = w.doc.m_showPlotMarks;
    const QPoint at(200, 200);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.Port()->mapToGlobal(at));
    QApplication::sendEvent(w.Port(), &event);
    ASSERT_EQ(ui.Records().size(), 1u);
    const auto& items = ui.Records()[0].menu;
    ASSERT_EQ(items.size(), CGraphView::ContextMenuItems().size());
    EXPECT_EQ(items.front().text, "&Close");
    EXPECT_EQ(items[13].text, "Show next maximum");
    EXPECT_EQ(items.back().text, "Use Vertical Font");
    EXPECT_NE(w.doc.m_showPlotMarks, marks);
}

TEST_F(GraphInteractionTest, ALabelAtTheNextMaximumIsDraggedAndDeleted) {
    LowPassWindow w;
    w.doc.SetActivePlot(w.doc.FindSignal("mag(out)"));
    const int y = w.Area().CenterPoint().y;
    Click(w.Port(), w.At(3000, y), Qt::NoModifier);
    w.View().OnCommand(ID_SHOW_NEXT_MAXIMUM_40502);
    w.View().OnCommand(ID_SHOW_NEXT_MINIMUM);
    ASSERT_EQ(w.doc.m_textFields.size(), 2u);
    w.Port()->repaint();
    auto* label = dynamic_cast<CTextField*>(w.doc.m_textFields[0]);
    ASSERT_NE(label, nullptr);
    // A falling plot peaks at its first sample, found by the wrap-around.
    EXPECT_DOUBLE_EQ(label->m_anchorX, 0);
    // Dragged against the right edge: pushed back in, and it stays there.
    const QPoint grab(label->m_textRect.CenterPoint().x, label->m_textRect.CenterPoint().y);
    const QPoint to(w.Area().right - 2, grab.y() + 10);
    Press(w.Port(), grab);
    EXPECT_EQ(w.View().m_dragState, 2);
    DragTo(w.Port(), to);
    Release(w.Port(), to);
    w.Port()->repaint();
    EXPECT_LE(label->m_textRect.right, w.Area().right);
    const int offset = label->m_offsetX;
    w.Port()->repaint();
    EXPECT_EQ(label->m_offsetX, offset);
    // The crosshair placed again, looked at, and the label picked again.
    Click(w.Port(), w.At(1000, w.Area().CenterPoint().y));
    EXPECT_FALSE(label->IsSelected());
    Screenshot(w.widget, "graph-cursor-labels-legend");
    Click(w.Port(), QPoint(label->m_textRect.CenterPoint().x, label->m_textRect.CenterPoint().y));
    EXPECT_TRUE(label->IsSelected());
    // "Delete" takes the selected label, the other stays.
    w.View().OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(w.doc.m_textFields.size(), 1u);
}

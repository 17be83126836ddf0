// A real grid window driven as a user drives it: mouse and keys on the
// section widgets, timers stepped by hand.
#include "grid/ui/QtGridWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "grid/ColumnMenuGrid.h"
#include "grid/GridCellArea.h"
#include "grid/GridHeadings.h"
#include "grid/GridHint.h"
#include "grid/GridScrollBars.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// A mouse event as the user's hand makes it, with the buttons held.
void MouseEvent(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The widget gets its own coordinates and the matching screen position. sendEvent delivers at
    // once, so the handlers have run by the time this returns and the event can live on the stack.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, mods);
    QApplication::sendEvent(w, &e);
}
void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    MouseEvent(w, QEvent::MouseButtonPress, p, b, b);
}
// A move is caused by no button; the left one appears only among those held, which is what tells a
// drag from a hover.
void Drag(QWidget* w, QPoint p) {
    MouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
void Hover(QWidget* w, QPoint p) {
    MouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
// The held set is already empty here, as Qt reports the buttons left down after the release.
void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    MouseEvent(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
// Qt counts 120 to a wheel notch; a negative delta turns towards the user and scrolls down.
void Wheel(QWidget* w, int delta) {
    QWheelEvent e(QPointF(20, 20), QPointF(w->mapToGlobal(QPoint(20, 20))), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
void PressKey(QWidget* w, int key, bool repeat) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(w, &e);
}

// A column-menu grid of 8 columns by 200 rows in a window of 500 by 300.
struct WidgetFixture : ::testing::Test {
    // Declared first so that it is built before the widget and destroyed after it, as Qt needs an
    // application for as long as widgets live.
    QApplication app{g_argc, g_argv};
    ScopedManualTimers timers;
    ScriptedUi ui;
    CColumnMenuGrid grid;
    std::unique_ptr<QtGridWidget> widget;

    void SetUp() override {
        widget = std::make_unique<QtGridWidget>(grid);
        grid.CreateGrid();
        // Updates are held off while the 1,600 cells and their headings are filled, and let
        // through again at the end.
        grid.EnableUpdate(0);
        grid.SetNumberCols(8);
        grid.SetNumberRows(200);
        for (int c = 0; c < 8; ++c) {
            grid.QuickSetText(c, -1, "Col " + std::to_string(c));
            for (int r = 0; r < 200; ++r) {
                grid.QuickSetText(c, r, std::to_string(c) + "," + std::to_string(r));
            }
        }
        for (int r = 0; r < 200; ++r) grid.QuickSetText(-1, r, std::to_string(r + 1));
        grid.EnableUpdate(1);
        widget->resize(500, 300);
        widget->show();
        // Delivers the pending show, layout and paint events, so each test starts with its
        // sections placed and painted.
        QApplication::processEvents();
    }
    // The widget works on the grid by reference, so it goes while the grid and the application are
    // still there.
    void TearDown() override { widget.reset(); }
    CGridSettings& S() { return grid.Sheet(); }
};

TEST_F(WidgetFixture, SectionsArePlacedAndPainted) {
    // The default headings take 40 pixels at the left and 20 at the top; the cells get what the
    // scroll bars leave of the rest.
    EXPECT_EQ(widget->CellArea()->geometry(),
              QRect(40, 20, 500 - 40 - S().vScrollWidth, 300 - 20 - S().hScrollHeight));
    EXPECT_TRUE(widget->VScrollBar()->isVisible());
    EXPECT_FALSE(widget->CellArea()->Picture().isNull());
}

TEST_F(WidgetFixture, SizingAColumnByItsHeadingBorder) {
    QWidget* top = widget->TopHeading();
    // Columns start 75 wide and the heading's x begins at column 0, so 75 is the border between
    // columns 0 and 1. Dragging it to 130 makes column 0 exactly that wide.
    Hover(top, {75, 10});
    EXPECT_EQ(top->cursor().shape(), Qt::SizeHorCursor);
    Press(top, {75, 10});
    Drag(top, {130, 10});
    Release(top, {130, 10});
    EXPECT_EQ(grid.CGridCtrl::GetColWidth(0), 130);
}

TEST_F(WidgetFixture, ARowDraggedPastItsTopIsZeroAndCanBeGrabbedAgain) {
    QWidget* side = widget->SideHeading();
    // With rows 20 high, row 1 spans 20 to 40 and this is its lower border. The drag to y 2 goes
    // above its top at 20, and the height stops at zero rather than going negative.
    Hover(side, {20, 40});
    Press(side, {20, 40});
    Drag(side, {20, 2});
    Release(side, {20, 2});
    EXPECT_EQ(grid.GetRowHeight(1), 0);
    // The lower borders of rows 0 and 1 now both lie at 20. The hit must go to the hidden row 1,
    // or the mouse could never open it again.
    Hover(side, {20, 20});
    EXPECT_EQ(grid.SideHeading().SizingLine(), 1);
    Press(side, {20, 20});
    Drag(side, {20, 45});
    Release(side, {20, 45});
    // Measured from the row's top: 45 - 20.
    EXPECT_EQ(grid.GetRowHeight(1), 25);
}

TEST_F(WidgetFixture, TheHeadingsAreSizedFromTheCorner) {
    QWidget* corner = widget->Corner();
    // Two pixels inside the corner's right edge at 40 is near enough to take hold of it. The new
    // width is the pointer's position, 80, not the old width plus the 42 pixels moved.
    Hover(corner, {38, 5});
    Press(corner, {38, 5});
    Drag(corner, {80, 5});
    Release(corner, {80, 5});
    EXPECT_EQ(grid.GetSideHeadingWidth(), 80);
    EXPECT_EQ(widget->CellArea()->x(), 80);
    // The same at the lower edge: grabbed at 18 of 20, dropped at 34, which becomes the height.
    Hover(corner, {10, 18});
    Press(corner, {10, 18});
    Drag(corner, {10, 34});
    Release(corner, {10, 34});
    EXPECT_EQ(grid.GetTopHeadingHeight(), 34);
    EXPECT_EQ(widget->CellArea()->y(), 34);
}

TEST_F(WidgetFixture, WheelNotchAndHalfNotch) {
    Wheel(widget->CellArea(), -120);
    EXPECT_EQ(grid.GetTopRow(), 3);
    // Half a notch scrolls nothing, nor does it reduce the full notch back that follows, which
    // still goes up three rows to the top.
    Wheel(widget->CellArea(), -60);
    EXPECT_EQ(grid.GetTopRow(), 3);
    Wheel(widget->CellArea(), 120);
    EXPECT_EQ(grid.GetTopRow(), 0);
}

TEST_F(WidgetFixture, AnArrowHeldWithDivisorTen) {
    S().keyRepeatDivisor = 10;
    grid.CGridCtrl::SetCurrentCell(0, 0);
    QWidget* area = widget->CellArea();
    std::vector<int> steps;
    for (int i = 0; i < 21; ++i) {
        const int before = grid.GetCurrentRow();
        // The first event is the real press and the other 20 are auto-repeats, as when a key is
        // held down.
        PressKey(area, Qt::Key_Down, i > 0);
        steps.push_back(grid.GetCurrentRow() - before);
    }
    // Presses 1 to 9 move one row, 10 to 19 two, and 20 and 21 nine: the step changes at each
    // multiple of the divisor. The 47 rows in total stay well inside the 200, so the end of the
    // sheet cuts no step short.
    EXPECT_EQ(steps,
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 9, 9}));
    // Letting go of the key clears the count, so the next press starts with single rows again.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(area, &up);
    EXPECT_EQ(grid.CellArea().RepeatCount(), 0);
}

TEST_F(WidgetFixture, DragSelectPastTheEdgeScrollsAsTheTimerSteps) {
    QWidget* area = widget->CellArea();
    Press(area, {10, 10});
    Drag(area, {100, 100});
    // With the pointer 15 pixels below the cells no further mouse events come, and only the timer
    // can go on scrolling. The top row is read after this move, so that the steps alone are
    // measured.
    Drag(area, {100, area->height() + 15});
    const int top = grid.GetTopRow();
    timers.Advance(200);
    EXPECT_EQ(grid.GetTopRow(), top + 1);
    timers.Advance(200);
    EXPECT_EQ(grid.GetTopRow(), top + 2);
    Release(area, {100, area->height() + 15});
    // A whole second after the release nothing moves, which shows that letting go stopped the
    // timer.
    timers.Advance(1000);
    EXPECT_EQ(grid.GetTopRow(), top + 2);
    int l, t, r, b;
    ASSERT_EQ(S().selection->GetTotalRange(l, t, r, b), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    // x 100 lies in column 1, which spans 75 to 150.
    EXPECT_EQ(r, 1);
    // Down to the row the last step reached, beyond the rows first shown.
    EXPECT_EQ(b, S().requestedRow);
    EXPECT_GT(b, 12);
    EXPECT_EQ(grid.GetCurrentRow(), 0);  // the anchor stays current
}

TEST_F(WidgetFixture, AColumnDroppedElsewhere) {
    S().columnMoving = 1;
    QWidget* top = widget->TopHeading();
    // x 30 is well away from the border at 75, so the press takes the column to move it and not to
    // size it. The drop at 200 falls in column 2, 150 to 225, so "Col 0" ends there and the
    // columns between shift one to the left.
    Press(top, {30, 10});
    Drag(top, {200, 10});
    Release(top, {200, 10});
    EXPECT_EQ(grid.QuickGetText(2, -1), "Col 0");
    EXPECT_EQ(grid.QuickGetText(0, -1), "Col 1");
}

TEST_F(WidgetFixture, AThumbDragShowsItsHint) {
    S().vThumbHint = 1;
    grid.VScrollBar().Redraw();
    QtGridScrollBar* bar = widget->VScrollBar();
    const QRect handle = bar->HandleRect();
    ASSERT_FALSE(handle.isEmpty());
    const QPoint grab = handle.center();
    Press(bar, grab);
    MouseEvent(bar, QEvent::MouseMove, grab + QPoint(0, 60), Qt::NoButton, Qt::LeftButton);
    const int line = grid.VScrollBar().TrackLine();
    EXPECT_GT(line, 0);
    EXPECT_TRUE(widget->Hint()->isVisible());
    // The hint gives the zero-based line, where that row's own side heading reads one more.
    EXPECT_EQ(grid.Hint().Text(), std::to_string(line));
    // QRect::right() is the last pixel inside, so one more is where the bar must begin: the hint
    // touches it without a gap.
    EXPECT_EQ(widget->Hint()->geometry().right() + 1, bar->x());
    // The grid stays where it is during the drag and jumps to the tracked line only on release.
    EXPECT_EQ(grid.GetTopRow(), 0);
    Release(bar, grab + QPoint(0, 60));
    EXPECT_FALSE(widget->Hint()->isVisible());
    EXPECT_EQ(grid.GetTopRow(), line);
}

TEST_F(WidgetFixture, RightClicksHideAndUnhideAColumn) {
    QWidget* top = widget->TopHeading();
    // The answer is set before the click, because the menu is asked for and answered while the
    // mouse events are being handled.
    ui.AnswerMenu(CColumnMenuGrid::kHideColumn);
    Press(top, {2 * 75 + 20, 10}, Qt::RightButton);
    Release(top, {2 * 75 + 20, 10}, Qt::RightButton);
    EXPECT_EQ(grid.GetNumberCols(), 7);
    EXPECT_EQ(grid.QuickGetText(2, -1), "Col 3");
    // The un-hide commands are numbered by column: the base plus 2 brings back column 2. The click
    // itself lands on column 0, so the choice comes from the menu item and not from the place
    // clicked.
    ui.AnswerMenu(CColumnMenuGrid::kUnhideColumn + 2);
    Press(top, {20, 10}, Qt::RightButton);
    Release(top, {20, 10}, Qt::RightButton);
    const auto& menu = ui.Records().back().menu;
    EXPECT_NE(std::find(menu.begin(), menu.end(), PopupMenuItem{16002, "Un-Hide col 2"}),
              menu.end());
    EXPECT_EQ(grid.GetNumberCols(), 8);
    EXPECT_EQ(grid.QuickGetText(2, -1), "Col 2");
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(WidgetFixture, ACornerClickSelectsAll) {
    // Far enough from the right and lower edges to be a click and not the start of a heading
    // resize.
    Press(widget->Corner(), {10, 10});
    Release(widget->Corner(), {10, 10});
    int l, t, r, b;
    ASSERT_EQ(S().selection->GetTotalRange(l, t, r, b), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(b, 199);
    Screenshot(*widget, "grid-window");
}

}  // namespace

namespace {

TEST_F(WidgetFixture, ADraggedBlockIsFramedWithAHandle) {
    QWidget* area = widget->CellArea();
    area->setFocus();
    // Called directly as well, so that the grid takes itself as focused even where the platform
    // does not activate the test's window.
    grid.CellArea().OnSetFocus();
    // x 80 and y 30 fall in column 1, row 1; the drag's end at 200, 90 falls in column 2, row 4.
    Press(area, {80, 30});
    Drag(area, {200, 90});
    Release(area, {200, 90});
    int l, t, r, b;
    ASSERT_EQ(S().selection->GetTotalRange(l, t, r, b), 0);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(b, 4);
    QApplication::processEvents();
    // The frame's black edge runs along the block's left side.
    CRect block;
    grid.GetRangeRect(1, 1, 2, 4, block);
    const QImage& picture = widget->CellArea()->Picture();
    // Ten pixels down is halfway along the first row's side, clear of the frame's corners.
    EXPECT_EQ(picture.pixelColor(block.left, block.top + 10), QColor(0, 0, 0));
    Screenshot(*widget, "grid-block");
}

}  // namespace

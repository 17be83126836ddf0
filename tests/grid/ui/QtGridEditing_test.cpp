// In-place editing, drop lists, check boxes and heading selection on a
// real grid window, typed and clicked as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "grid/ColumnMenuGrid.h"
#include "grid/GridCellArea.h"
#include "grid/GridHeadings.h"
#include "grid/GridListBox.h"
#include "grid/ui/QtGridEditors.h"
#include "grid/ui/QtGridWidget.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// The point is in the widget's own coordinates. As Qt defines it, the held buttons are the state
// after the event, so a left press passes LeftButton and its release NoButton. The event goes
// straight to the given widget, wherever the focus is.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, mods);
    QApplication::sendEvent(w, &e);
}
// Pending events are processed after the release, so that posted work is done before the caller
// checks anything.
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::processEvents();
}

// A key pressed where the focus is, as the keyboard delivers it.
void KeyTo(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           const QString& text = QString()) {
    // With no focused widget this fails the test but returns from this helper alone; the calling
    // test runs on.
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}
// The focus is looked up at each call, so a key following a Tab goes to whichever editor has taken
// over.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    KeyTo(QApplication::focusWidget(), key, mods);
}
// Each character goes to the widget focused at that moment. Qt's letter keys carry the capitals'
// codes, so 'b' becomes Key_A + 1, while digits and capitals already equal their key codes. The
// text argument carries the real case, and no Shift is sent for capitals.
void Type(const std::string& text) {
    for (char c : text) {
        const QString t(QChar::fromLatin1(c));
        const int key = (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : c;
        KeyTo(QApplication::focusWidget(), key, Qt::NoModifier, t);
    }
}

// A plain grid of 4 columns by 5 rows whose cells show "c,r".
struct EditingFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the application, declared first, outlives the
    // widget, and the grid outlives the widget built over it.
    QApplication app{g_argc, g_argv};
    ScopedManualTimers timers;
    ScriptedUi ui;
    CColumnMenuGrid grid;
    std::unique_ptr<QtGridWidget> widget;

    void SetUp() override {
        widget = std::make_unique<QtGridWidget>(grid);
        grid.CreateGrid();
        grid.SetNumberCols(4);
        grid.SetNumberRows(5);
        for (int c = 0; c < 4; ++c) {
            // Row -1 is the top heading.
            grid.QuickSetText(c, -1, "Col " + std::to_string(c));
            for (int r = 0; r < 5; ++r) {
                grid.QuickSetText(c, r, std::to_string(c) + "," + std::to_string(r));
            }
        }
        widget->resize(500, 300);
        widget->show();
        // Key and Type act on the focused widget, so the window has to be active and its cell area
        // focused before a test starts.
        QApplication::setActiveWindow(widget.get());
        widget->CellArea()->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { widget.reset(); }
    QtGridEdit* Edit() const { return widget->TextEdit(); }
    // The point is in the cell area's coordinates, ready for a click there. The qualified call
    // uses CGridCtrl's own GetCellRect, whatever a derived class declares.
    QPoint CellCentre(int col, int row) {
        CRect r;
        grid.CGridCtrl::GetCellRect(col, row, r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    CRect CellRect(int col, int row) {
        CRect r;
        grid.CGridCtrl::GetCellRect(col, row, r);
        return r;
    }
};

// The edit runs along row 1 from column 2 to 3, wraps to 0, and steps back to 3, storing what was
// typed at each move.
TEST_F(EditingFixture, TabAndShiftTabWrapAlongTheRow) {
    ASSERT_EQ(grid.StartEdit(2, 1), 0);
    ASSERT_TRUE(Edit()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), Edit());
    EXPECT_EQ(Edit()->text(), "2,1");
    EXPECT_EQ(Edit()->selectedText(), "2,1") << "all text is selected";
    // With the whole text selected, the first letter replaces "2,1" instead of adding to it.
    Type("ab");
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.QuickGetText(2, 1), "ab");
    EXPECT_EQ(grid.EditColumn(), 3);
    EXPECT_EQ(QApplication::focusWidget(), Edit()) << "the edit went on";
    Type("c");
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.QuickGetText(3, 1), "c");
    EXPECT_EQ(grid.EditColumn(), 0) << "past the last column to column 0";
    EXPECT_EQ(grid.EditRow(), 1);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. Nothing was typed in column 0,
    // so its text must survive the move.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.EditColumn(), 3) << "Shift+Tab on column 0 to the last column";
    EXPECT_EQ(grid.QuickGetText(0, 1), "0,1");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(Edit()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), widget->CellArea());
}

// Row 4 is the last of five, so Down stores "x" and wraps the edit to row 0 of the same column.
TEST_F(EditingFixture, DownOnTheLastRowAndEscape) {
    ASSERT_EQ(grid.StartEdit(1, 4), 0);
    Type("x");
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.QuickGetText(1, 4), "x");
    EXPECT_EQ(grid.EditRow(), 0);
    EXPECT_EQ(grid.CGridCtrl::GetCurrentRow(), 0);
    Type("gone");
    Key(Qt::Key_Escape);
    EXPECT_EQ(grid.QuickGetText(1, 0), "1,0") << "Escape keeps the text";
    EXPECT_FALSE(grid.IsEditing());
    Key(Qt::Key_Up);
    EXPECT_FALSE(grid.IsEditing()) << "keys in the grid start no edit";
}

// Enter stores the text and moves the edit one row down, which is why "second" lands in (0, 1).
TEST_F(EditingFixture, EnterAndAClickElsewhereFinish) {
    ASSERT_EQ(grid.StartEdit(0, 0), 0);
    Type("first");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.QuickGetText(0, 0), "first");
    EXPECT_EQ(grid.EditRow(), 1);
    Type("second");
    // A click on another cell takes the focus (a synthetic press does not
    // move it by itself): the text is kept.
    widget->CellArea()->setFocus(Qt::MouseFocusReason);
    Click(widget->CellArea(), CellCentre(3, 3));
    EXPECT_EQ(grid.QuickGetText(0, 1), "second");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(Edit()->isVisible());
    EXPECT_EQ(grid.CGridCtrl::GetCurrentColumn(), 3);
}

// One editor serves both places: it is a child of the top heading for row -1 and of the cell area
// for ordinary cells.
TEST_F(EditingFixture, HeadingEditStaysInTheHeading) {
    ASSERT_EQ(grid.StartEdit(1, -1), 0);
    EXPECT_EQ(Edit()->parentWidget(), widget->TopHeading());
    EXPECT_EQ(Edit()->text(), "Col 1");
    Type("Volts");
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.QuickGetText(1, -1), "Volts");
    EXPECT_FALSE(grid.IsEditing()) << "a heading edit never goes on";
    ASSERT_EQ(grid.StartEdit(1, 1), 0);
    EXPECT_EQ(Edit()->parentWidget(), widget->CellArea());
    Key(Qt::Key_Escape);
}

// StartEdit returns 0 when the edit opens and 1 when it is refused. Cell settings are changed by
// reading the cell, altering it and setting it back.
TEST_F(EditingFixture, ReadOnlyCellOpensNoEditor) {
    CGridCell cell;
    grid.CGridCtrl::GetCell(2, 2, cell);
    cell.SetReadOnly(1);
    grid.CGridCtrl::SetCell(2, 2, cell);
    EXPECT_EQ(grid.StartEdit(2, 2), 1);
    EXPECT_FALSE(Edit()->isVisible());
    EXPECT_FALSE(grid.IsEditing());
}

// Columns 2 and 3 of the row are emptied first, to give the editor in column 1 room to its right.
TEST_F(EditingFixture, EditorGrowsOverEmptyNeighbours) {
    grid.QuickSetText(2, 3, "");
    grid.QuickSetText(3, 3, "");
    ASSERT_EQ(grid.StartEdit(1, 3), 0);
    const int start = Edit()->geometry().right();
    Type("a rather long text that runs on");
    const QRect grown = Edit()->geometry();
    EXPECT_GT(grown.right(), start);
    const CRect last = CellRect(3, 3);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before comparing with
    // the CRect edge. The limit is the last column's edge or the area's width, whichever is
    // greater.
    EXPECT_LE(grown.right() + 1, std::max(last.right, widget->CellArea()->width()));
    // Deleting text never shrinks it.
    Edit()->selectAll();
    Type("x");
    EXPECT_EQ(Edit()->geometry(), grown);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.QuickGetText(1, 3), "x");
    // Enter may have carried the edit on to the next row; Escape closes it, so no edit is left
    // open at teardown.
    if (QApplication::focusWidget() == Edit()) Key(Qt::Key_Escape);
}

// The mask's literals are filled in around the digits: 555 takes the first group, x is dropped
// because it is no digit, and 1 lands after the bracket and space. Enter stores the unfinished
// number as it stands.
TEST_F(EditingFixture, MaskedCellTakesOnlyWhatFits) {
    CGridCell cell;
    grid.CGridCtrl::GetCell(1, 1, cell);
    cell.SetText("");
    cell.SetEditMask("(999) 999-9999");
    grid.CGridCtrl::SetCell(1, 1, cell);
    ASSERT_EQ(grid.StartEdit(1, 1), 0);
    ASSERT_EQ(QApplication::focusWidget(), widget->MaskedEdit());
    Type("555x1");
    EXPECT_EQ(widget->MaskedEdit()->text(), "(555) 1");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.QuickGetText(1, 1), "(555) 1");
    EXPECT_EQ(QApplication::focusWidget(), Edit()) << "the next cell has no mask";
    Key(Qt::Key_Escape);
}

// Cell type 1 is the drop list, and its label holds the choices, one to a line. The line break
// after "blue" adds no fourth item.
TEST_F(EditingFixture, DropListByClickAndKeys) {
    CGridCell cell;
    grid.CGridCtrl::GetCell(1, 2, cell);
    cell.SetCellType(1);
    cell.SetLabel("red\ngreen\nblue\n");
    cell.SetText("red");
    grid.CGridCtrl::SetCell(1, 2, cell);
    // A cast to a reference throws if type 1 is some other class, so the test cannot go on with a
    // wrong type.
    auto& type = dynamic_cast<CGridDropListType&>(*grid.GetCellType(1));
    const CRect r = CellRect(1, 2);
    // The drop button is at the cell's right end; this point is 5 pixels in from the edge, at
    // mid-height.
    const QPoint button(r.right - 5, (r.top + r.bottom) / 2);

    Click(widget->CellArea(), button);
    QtGridListBox* list = widget->ListBox();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->geometry().top(), r.bottom);
    // A click on an item chooses it.
    const QRect item = list->visualItemRect(list->item(2));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    Click(list->viewport(), item.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid.QuickGetText(1, 2), "blue");

    // Keys: Enter opens, Down moves, Enter chooses.
    widget->CellArea()->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_Return);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), list);
    // The cell holds "blue", the last item, when the list opens, and two presses end on "green",
    // the second.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid.QuickGetText(1, 2), "green");
    EXPECT_EQ(QApplication::focusWidget(), widget->CellArea());

    // Escape closes it unchanged; a second press on the button closes it.
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(list->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    // Column -2 stands for no open list; -1 would not do, being the side heading's column.
    EXPECT_EQ(type.OpenColumn(), -2);
    EXPECT_EQ(grid.QuickGetText(1, 2), "green");
    Click(widget->CellArea(), button);
    ASSERT_TRUE(list->isVisible());
    Screenshot(*widget, "grid-drop-list");
    // This press goes to the open list, with the button's point converted to its coordinates by
    // way of the screen. The point lies above the list's top edge, and the press alone closes it.
    Mouse(list, QEvent::MouseButtonPress,
          list->mapFromGlobal(widget->CellArea()->mapToGlobal(button)), Qt::LeftButton,
          Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
}

// The state is kept in the cell's number, 0 or 1, apart from its text and label. The box is at the
// left end: a click 8 pixels in toggles it, one 40 pixels in meets the label.
TEST_F(EditingFixture, CheckBoxByClickAndSpace) {
    CGridCell cell;
    grid.CGridCtrl::GetCell(2, 1, cell);
    cell.SetCellType(2);
    cell.SetText("");
    cell.SetNumber(0);
    cell.SetLabel("On");
    grid.CGridCtrl::SetCell(2, 1, cell);
    const CRect r = CellRect(2, 1);
    // The cell is fetched anew at each call, since the one filled in above was read before the
    // clicks.
    auto value = [&] {
        CGridCell c;
        grid.CGridCtrl::GetCell(2, 1, c);
        return static_cast<int>(c.GetNumber());
    };
    Click(widget->CellArea(), {r.left + 8, (r.top + r.bottom) / 2});
    EXPECT_EQ(value(), 1);
    Click(widget->CellArea(), {r.left + 40, (r.top + r.bottom) / 2});
    EXPECT_EQ(value(), 1) << "a click on the label leaves it";
    // Space toggles the current cell, which the clicks made (2, 1), and takes the value from 1
    // back to 0.
    KeyTo(widget->CellArea(), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(grid.StartEdit(2, 1), 1) << "check boxes take no text editor";
}

// A plain click selects one line, Shift extends from it to the clicked line, and Ctrl adds a line
// to what is selected.
TEST_F(EditingFixture, HeadingsSelectLinesWithShiftAndCtrl) {
    QWidget* side = widget->SideHeading();
    // The height is measured in the cell area and used in the side heading, which works because
    // the two share their rows' vertical positions.
    auto rowPoint = [&](int row) { return QPoint(10, CellCentre(0, row).y()); };
    // A row counts as selected when all four of its cells are.
    auto rowSelected = [&](int row) {
        for (int c = 0; c < 4; ++c)
            if (!grid.Sheet().selection->IsSelected(c, row)) return false;
        return true;
    };
    Click(side, rowPoint(1));
    Click(side, rowPoint(3), Qt::ShiftModifier);
    EXPECT_TRUE(rowSelected(1) && rowSelected(2) && rowSelected(3));
    EXPECT_FALSE(rowSelected(4));
    Click(side, rowPoint(0), Qt::ControlModifier);
    EXPECT_TRUE(rowSelected(0) && rowSelected(1) && rowSelected(3));
    // Row 0 touches rows 1 to 3 but stays a block of its own, so there are two blocks, not one
    // merged.
    EXPECT_EQ(grid.Sheet().selection->Blocks().size(), 2u);

    QWidget* top = widget->TopHeading();
    Click(top, {CellCentre(2, 0).x(), 10});
    for (int r = 0; r < 5; ++r) EXPECT_TRUE(grid.Sheet().selection->IsSelected(2, r));
    // Cell (1, 0) was selected with row 0 a moment ago, so this shows that a plain heading click
    // replaces the earlier selection.
    EXPECT_FALSE(grid.Sheet().selection->IsSelected(1, 0));
    EXPECT_FALSE(rowSelected(1));
    Screenshot(*widget, "grid-column-selected");
}

}  // namespace

// The column-menu grid: data columns, hiding and un-hiding, the menus and
// their commands, the font cache, selection colours and frame, shortcuts,
// sorting and select-all from the corner.
#include "grid/ColumnMenuGrid.h"

#include <gtest/gtest.h>

#include "GridWindowTest_support.h"
#include "platform/ScriptedUi.h"

namespace {

// Five columns by ten rows in which each cell holds its own coordinates as "column,row", so a text
// read back tells which data column a display column shows. The environment is declared before the
// grid because members are built in order and destroyed in reverse: the grid lives entirely within
// it.
struct MenuFixture : ::testing::Test {
    ScopedGridEnvironment env{BarsOf16()};
    ScriptedUi ui;
    CColumnMenuGrid grid;
    GridWindows windows;

    void SetUp() override {
        windows.Attach(grid);
        grid.CreateGrid();
        FillCoordinates(grid, 5, 10);
        grid.LayoutWindows(500, 300);
    }
    // Lists the data column behind each display column from left to right. With column 2 hidden
    // out of five this gives {0, 1, 3, 4}, so one comparison checks both the count and the order.
    std::vector<int> DataColumns() {
        std::vector<int> out;
        for (int c = 0; c < grid.GetNumberCols(); ++c) out.push_back(grid.GetColumnTranslation(c));
        return out;
    }
    // The answer must be queued before the call, because the menu is shown and answered inside
    // StartPopupMenu. Answer 0 picks no command, so the menu can be read from the last record
    // without changing the grid. Row -1 addresses the top heading.
    std::vector<PopupMenuItem> TopMenu() {
        ui.AnswerMenu(0);
        grid.StartPopupMenu(1, -1, {0, 0}, GridSection::TopHeading);
        return ui.Records().back().menu;
    }
};

TEST_F(MenuFixture, SetUpInstallsHeadingsFontsMenuAndSelection) {
    EXPECT_EQ(grid.Sheet().popupMenu, 1);
    EXPECT_EQ(grid.Sheet().multiSelectMode, 1);
    EXPECT_EQ(grid.CellArea().GetDoubleBuffer(), 1);
    CGridCell heading;
    grid.GetHeadingDefault(heading);
    // The heading default stores a cell type number; the cast checks that the type registered
    // under that number is really the heading class.
    EXPECT_NE(dynamic_cast<CGridHeadingCellType*>(grid.GetCellType(heading.GetCellType())),
              nullptr);
    ASSERT_NE(heading.GetFont(), nullptr);
    EXPECT_EQ(heading.GetFont()->height, -13);
    EXPECT_EQ(grid.CachedFonts(), 2u);
}

TEST_F(MenuFixture, HidingColumnTwoOfFive) {
    EXPECT_EQ(grid.HideColumn(2), 0);
    EXPECT_EQ(grid.GetNumberCols(), 4);
    EXPECT_EQ(DataColumns(), (std::vector<int>{0, 1, 3, 4}));
    CGridCell cell;
    cell.SetText("x");
    // SetCell on this grid takes data column numbers, while QuickGetText takes display positions.
    // With 2 gone, data column 3 is shown at position 2, and 4 at position 3.
    grid.SetCell(3, 0, cell);
    EXPECT_EQ(grid.QuickGetText(2, 0), "x");
    // Data column 4 lies beyond the displayed count and still finds its own.
    grid.SetCell(4, 0, cell);
    EXPECT_EQ(grid.QuickGetText(3, 0), "x");
    // Column 0 lies before the gap, so its position and its data column are still the same.
    EXPECT_EQ(grid.QuickGetText(0, 0), "0,0");
    const auto menu = TopMenu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0], (PopupMenuItem{15101, "Hide Col"}));
    // The command id of an un-hide entry is 16000 plus the data column: 16002 here, and 16000 for
    // column 0 in the next test.
    EXPECT_EQ(menu[1], (PopupMenuItem{16002, "Un-Hide col 2"}));
    EXPECT_EQ(grid.HideColumn(2), 1);  // not shown any more
}

TEST_F(MenuFixture, UnhidingRestoresTheColumnWithAFreshDefault) {
    CGridCell look;
    look.SetBackColor(RGB(1, 2, 3));
    // A colour on the column default that must be gone once the column has been hidden and shown
    // again.
    grid.SetColDefault(0, look);
    grid.HideColumn(0);
    // The call steps through the hidden columns, returns -1 after the last and then starts over.
    // With one hidden column the results alternate between 0 and -1.
    EXPECT_EQ(grid.NextHiddenColumn(), 0);
    EXPECT_EQ(grid.NextHiddenColumn(), -1);
    EXPECT_EQ(grid.NextHiddenColumn(), 0);
    ui.AnswerMenu(16000);
    grid.StartPopupMenu(0, -1, {0, 0}, GridSection::TopHeading);
    EXPECT_EQ(DataColumns(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The text survived, so hiding takes a column off the display and leaves its data in the
    // store.
    EXPECT_EQ(grid.QuickGetText(0, 3), "0,3");
    CGridCell now;
    grid.GetColDefault(0, now);
    // The mask tells whether a property is set at all; comparing colours could miss a default that
    // happens to look the same.
    EXPECT_FALSE(now.TestMask(GridProp::BackColor));
    EXPECT_EQ(grid.CGridCtrl::GetColWidth(0), grid.Sheet().defaultColWidth);
    // Column 0 is on display again, so a second request is refused with 1.
    EXPECT_EQ(grid.UnhideColumn(0, -1), 1);
}

TEST_F(MenuFixture, UnhidingPastTheShownColumnsPutsItLast) {
    grid.HideColumn(4);
    grid.HideColumn(3);
    // The qualified call runs the base class version. Hiding 4 and 3 left columns 0, 1 and 2; the
    // cut to two leaves 0 and 1, so the old position of column 4 no longer exists.
    grid.CGridCtrl::SetNumberCols(2);  // a rebuild with fewer columns
    // Data column 4 is appended at display position 2, and the second argument becomes its width.
    EXPECT_EQ(grid.UnhideColumn(4, 30), 0);
    EXPECT_EQ(DataColumns(), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(grid.CGridCtrl::GetColWidth(2), 30);
}

TEST_F(MenuFixture, MenusOfTheSections) {
    ui.AnswerMenu(0);
    grid.StartPopupMenu(1, 1, {0, 0}, GridSection::CellArea);
    EXPECT_EQ(ui.Records().back().menu,
              (std::vector<PopupMenuItem>{{15102, "Change Font"}, {15103, "Change Back Color"}}));
    const auto top = TopMenu();
    ASSERT_EQ(top.size(), 4u);
    // With no column hidden, the entry after "Hide Col" is a separator, marked by id -1. In the
    // hiding test an un-hide entry takes that place.
    EXPECT_EQ(top[1].id, -1);
    EXPECT_EQ(top[3], (PopupMenuItem{15105, "Change Column Back Color"}));
}

TEST_F(MenuFixture, FontAndColourCommandsChangeTheSelection) {
    grid.ClearSelection();
    grid.SelectRange(1, 1, 2, 2);
    FontChoice choice;
    choice.font.height = -20;
    choice.color = RGB(200, 0, 0);
    // Both answers are queued first, since choosing 15102 opens the font dialog before
    // StartPopupMenu returns.
    ui.AnswerMenu(15102).AnswerFont(choice);
    grid.StartPopupMenu(1, 1, {0, 0}, GridSection::CellArea);
    CGridCell cell;
    // The menu was opened at (1, 1), but the far corner of the selected block must change as well.
    // Cell (3, 3) below lies outside the block and keeps its font.
    grid.GetCellFromSource(2, 2, cell);
    ASSERT_NE(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetFont()->height, -20);
    EXPECT_EQ(cell.GetTextColor(), RGB(200, 0, 0));
    grid.GetCellFromSource(3, 3, cell);
    ASSERT_NE(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetFont()->height, -11);  // the grid's default, stored with the text

    // Cancelling the colour dialog must leave the cell with no back colour of its own, not with
    // some default written into it.
    ui.AnswerMenu(15103).CancelColor();
    grid.StartPopupMenu(1, 1, {0, 0}, GridSection::CellArea);
    grid.GetCellFromSource(1, 1, cell);
    EXPECT_FALSE(cell.TestMask(GridProp::BackColor));

    // Command 15105 acts on the default of the column whose heading was clicked. Column 4 is
    // outside the selected columns 1 and 2, so the selection plays no part.
    ui.AnswerMenu(15105).AnswerColor(RGB(0, 0, 255));
    grid.StartPopupMenu(4, -1, {0, 0}, GridSection::TopHeading);
    CGridCell def;
    grid.GetColDefault(4, def);
    EXPECT_EQ(def.GetBackColor(), RGB(0, 0, 255));
}

// Fonts are compared by address, so equal requests have to return the same cached object. The face
// name counts with its case: "arial" is a different entry from "Arial".
TEST_F(MenuFixture, TheSameFontIsTheSameObject) {
    const LogFont* a = grid.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const LogFont* b = grid.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const LogFont* c = grid.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(grid.FindFont(*c), c);
}

// As numbers 10 follows 9, but as texts "10" comes before "9" because '1' is less than '9'. Flag 2
// reverses the result, turning 1 into -1.
TEST_F(MenuFixture, SortingPutsEmptyCellsLastAndNumbersByValue) {
    struct Case {
        const char* a;
        const char* b;
        int type, flags, result;
    };
    const Case cases[] = {
        {"10", "9", GridData::Number, 0, 1}, {"10", "9", GridData::Text, 0, -1},
        {"", "a", GridData::Text, 0, 1},     {"a", "", GridData::Text, 0, -1},
        {"", "", GridData::Text, 0, 0},      {"10", "9", GridData::Number, 2, -1},
        {"b", "a", GridData::Text, 2, -1},
    };
    for (const Case& c : cases) {
        CGridCell a, b;
        // An empty string in the table leaves the cell with no text set, which is the state the
        // sort has to place last.
        if (*c.a) a.SetText(c.a);
        if (*c.b) b.SetText(c.b);
        a.SetDataType(c.type);
        b.SetDataType(c.type);
        EXPECT_EQ(grid.CompareCells(&a, &b, c.flags), c.result) << c.a << " " << c.b;
    }
    CGridCell present;
    // A missing cell sorts like an empty one: after any present cell, and equal to another missing
    // one.
    EXPECT_EQ(grid.CompareCells(nullptr, &present, 0), 1);
    EXPECT_EQ(grid.CompareCells(&present, nullptr, 0), -1);
    EXPECT_EQ(grid.CompareCells(nullptr, nullptr, 0), 0);
}

TEST_F(MenuFixture, SelectedCellsGetALightTint) {
    // The factor is the share of the first colour. White over (0, 120, 215) at 0.6 gives 0 + 153,
    // 120 + 81 and 215 + 24, that is (153, 201, 239).
    EXPECT_EQ(CColumnMenuGrid::Blend(RGB(255, 255, 255), RGB(0, 120, 215), 0.6),
              RGB(0 + static_cast<int>(0.6 * 255), 120 + static_cast<int>(0.6 * 135),
                  215 + static_cast<int>(0.6 * 40)));
    CGridCell cell, plain;
    grid.CGridCtrl::SetCell(1, 1, plain);
    grid.GetCell(1, 1, cell);
    EXPECT_EQ(cell.GetHBackColor(),
              CColumnMenuGrid::Blend(plain.GetBackColor(), plain.GetHBackColor(), 0.6));
    // The text takes a share of 0.2 from its ordinary colour, so it stays closer to the highlight
    // text colour than the background does to its own.
    EXPECT_EQ(cell.GetHTextColor(),
              CColumnMenuGrid::Blend(plain.GetTextColor(), plain.GetHTextColor(), 0.2));
    CGridCell heading;
    grid.GetCell(1, -1, heading);
    // Headings get no tint: the highlight colour must not even be set in the mask.
    EXPECT_FALSE(heading.TestMask(GridProp::HBackColor));
}

TEST_F(MenuFixture, ShortcutKeysJumpToTheEdges) {
    struct Case {
        int key, flags, col, row;
    };
    // The cases form one walk, each starting where the previous one ended, so their order matters.
    // From (2, 5) Tab reaches columns 3 and 4, then wraps to 0 in the same row, and Shift+Tab
    // wraps back to 4.
    grid.CGridCtrl::SetCurrentCell(2, 5);
    const Case cases[] = {
        {GridKey::Tab, 0, 3, 5},
        {GridKey::Tab, 0, 4, 5},
        {GridKey::Tab, 0, 0, 5},
        {GridKey::Tab, GridKeys::Shift, 4, 5},
        {GridKey::End, 0, 4, 9},
        {GridKey::Left, GridKeys::Control, 0, 9},
        {GridKey::Home, 0, 0, 0},
        {GridKey::Down, GridKeys::Control, 0, 9},
        {GridKey::Right, GridKeys::Control, 4, 9},
        {GridKey::Up, GridKeys::Control, 4, 0},
    };
    for (const Case& c : cases) {
        grid.CellArea().OnKeyDown(c.key, c.flags, false);
        grid.CellArea().OnKeyUp(c.key);
        EXPECT_EQ(grid.CGridCtrl::GetCurrentColumn(), c.col) << c.key;
        EXPECT_EQ(grid.GetCurrentRow(), c.row) << c.key;
    }
    // The last case left the current cell at (4, 0), so that is the cell Delete empties.
    grid.CellArea().OnKeyDown(GridKey::Delete, 0, false);
    EXPECT_EQ(grid.QuickGetText(4, 0), "");
}

TEST_F(MenuFixture, TheCornerSelectsEverything) {
    grid.Corner().OnLButtonDown({5, 5}, GridMouse::LeftButton);
    grid.Corner().OnLButtonUp({5, 5}, 0);
    int l, t, r, b;
    ASSERT_EQ(grid.Sheet().selection->GetTotalRange(l, t, r, b), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    // The limits are inclusive: columns 0 to 4 and rows 0 to 9 are the whole sheet.
    EXPECT_EQ(r, 4);
    EXPECT_EQ(b, 9);
}

TEST_F(MenuFixture, ASingleBlockGetsAFrameAndAHandle) {
    grid.ClearSelection();
    grid.SelectRange(1, 1, 2, 2);
    grid.CellArea().OnSetFocus();
    RecordingDrawContext dc;
    // The rectangle passed in is that of the current cell. With a single block the frame goes
    // around the block instead, so the first black line runs along the block's top edge.
    grid.DrawCurrentCellFocus(dc, {75, 20, 150, 40});
    CRect pixels;
    grid.GetRangeRect(1, 1, 2, 2, pixels);
    const auto black = LinesOf(dc, RGB(0, 0, 0));
    const auto white = LinesOf(dc, RGB(255, 255, 255));
    const auto grey = LinesOf(dc, RGB(120, 120, 120));
    ASSERT_FALSE(black.empty());
    EXPECT_EQ(black[0].first, pixels.TopLeft());
    EXPECT_EQ(black[0].second, (CPoint{pixels.right, pixels.top}));
    EXPECT_FALSE(white.empty());
    EXPECT_EQ(grey.size(), 1u);  // the handle's shaded side
    bool handle = false;
    for (const DrawRecord& r : dc.Records()) {
        // The handle is recognised by its right side, which reaches 2 past the right edge of the
        // block.
        if (r.op == DrawOp::Rectangle && r.rect.right == pixels.right + 2) handle = true;
    }
    EXPECT_TRUE(handle);

    // A second block (Ctrl) frames only the current cell, with no handle.
    grid.Sheet().selection->OnMouseDown(4, 8, GridKeys::Control);
    RecordingDrawContext dc2;
    grid.DrawCurrentCellFocus(dc2, {75, 20, 150, 40});
    EXPECT_TRUE(LinesOf(dc2, RGB(120, 120, 120)).empty());
    EXPECT_EQ(LinesOf(dc2, RGB(0, 0, 0))[0].first, (CPoint{75, 20}));
}

TEST_F(MenuFixture, AColumnIsSizableWhenItOrOneBeforeItHasWidth) {
    grid.CGridCtrl::SetColWidth(0, 0);
    grid.CGridCtrl::SetColWidth(1, 0);
    EXPECT_EQ(grid.AllowColumnResize(0), 0);
    EXPECT_EQ(grid.AllowColumnResize(1), 0);
    EXPECT_EQ(grid.AllowColumnResize(2), 1);
    // Column 1 still has width 0, but column 0 before it now has some, which is enough to make
    // column 1 sizable.
    grid.CGridCtrl::SetColWidth(0, 10);
    EXPECT_EQ(grid.AllowColumnResize(1), 1);
}

TEST_F(MenuFixture, HintNamesTheDataColumn) {
    // With data column 0 hidden, display column 0 shows data column 1, so the hint says 1 although
    // 0 is passed.
    grid.HideColumn(0);
    std::string text;
    EXPECT_EQ(grid.HintText(0, 7, 1, text), 1);
    EXPECT_EQ(text, "Col:1 Row:7");
}

}  // namespace

/*
 * Checks how a grid reads, stores, copies, pastes, selects, sizes, moves, sorts and offers menus
 * for its cells, mostly by calling the control directly without windows. A column number is a
 * display position that is translated to a data column before the store is reached, and -1
 * addresses the headings. Reading a cell starts from defaults, lays the stored cell over them and
 * then applies its modifier and style cell. Many calls answer 0 when they worked and another code
 * when they refused, and the tests pin those codes. Tables of cases cover the rules with many
 * variants.
 */
#include <gtest/gtest.h>

#include "GridTest_support.h"
#include "grid/GridCtrl.h"
#include "platform/ScriptedUi.h"

namespace {

// Makes a cell with only its text given. Once stored, such a cell reads back with both the Text
// and the DataType bits in its mask.
CGridCell Text(const char* text) {
    CGridCell cell;
    cell.SetText(text);
    return cell;
}

// One read and what must come out of it. The mask is compared exactly, so a property that should
// not have been set fails the case just like one that is missing.
struct LayerCase {
    const char* what;
    int col, row;
    uint32_t expectedMask;
    COLORREF back;
    const char* text;
};

TEST(GridCellAccess, CellsAreLayeredFromDefaultsAndTheDataSource) {
    struct Fetching : CGridCtrl {
        std::vector<std::string> fetched;
        // Records which cells the hook was told about, in order, as "col,row".
        void CellFetched(int col, int row, CGridCell& cell) override {
            fetched.push_back(HookGrid::Pair(col, row));
        }
    } grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    CGridCell colDefault;
    colDefault.SetBackColor(RGB(1, 1, 1));
    colDefault.SetAlignment(GridAlign::Right);
    grid.SetColDefault(1, colDefault);
    CGridCell stored = Text("data");
    stored.SetBackColor(RGB(2, 2, 2));
    grid.SetCell(1, 1, stored);
    CGridCell side = Text("side");
    grid.SetCell(-1, 1, side);
    // Forget whatever the hook heard during the setup, so that the list holds just the reads made
    // by the loop.
    grid.fetched.clear();

    const COLORREF face = grid.Sheet().headingDefaultCell->GetBackColor();
    const uint32_t text = GridProp::Text | GridProp::DataType;
    const uint32_t heading = GridProp::BackColor | GridProp::BorderStyle | GridProp::Alignment;
    // The sheet has columns 0 to 2 and rows 0 to 2. A column past the end looks like a heading,
    // while a row past the end still gets its column's default. With an empty mask the back colour
    // getter falls back to the window colour.
    const LayerCase cases[] = {
        {"nothing anywhere", 0, 0, 0, GridEnvironment::Current().colors.window, ""},
        {"column default", 1, 0, GridProp::BackColor | GridProp::Alignment, RGB(1, 1, 1), ""},
        {"stored over the default", 1, 1, GridProp::BackColor | GridProp::Alignment | text,
         RGB(2, 2, 2), "data"},
        {"heading", -1, 1, heading | text, face, "side"},
        {"past the columns", 3, 1, heading, face, ""},
        // Rows past the end get the defaults only.
        {"past the rows", 1, 3, GridProp::BackColor | GridProp::Alignment, RGB(1, 1, 1), ""},
    };
    for (const LayerCase& c : cases) {
        // The cell goes in with old text, so the empty expected texts prove that GetCell resets it
        // before adding the layers.
        CGridCell cell = Text("stale");
        EXPECT_EQ(grid.GetCell(c.col, c.row, cell), 0) << c.what;
        EXPECT_EQ(cell.GetMask(), c.expectedMask) << c.what;
        EXPECT_EQ(cell.GetBackColor(), c.back) << c.what;
        EXPECT_EQ(cell.TextOrEmpty(), c.text) << c.what;
    }
    // The hook hears of every cell read from the source, not of rows past
    // the end.
    EXPECT_EQ(grid.fetched, (std::vector<std::string>{"0,0", "1,0", "1,1", "-1,1", "3,1"}));
}

TEST(GridCellAccess, ModifiersAndStyleCellsComeLast) {
    // Gives the text a colour that nothing else sets, so finding it on the cell shows that the
    // modifier ran during the read.
    struct Upper : CGridCellModifier {
        void ModifyCell(CGridCell& cell) override { cell.SetTextColor(RGB(9, 9, 9)); }
    } modifier;
    CGridCell style;
    style.SetFont(nullptr);
    style.SetAlignment(GridAlign::Center);
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    CGridCell stored = Text("x");
    stored.SetModifier(&modifier);
    stored.SetStyleCell(&style);
    // The stored cell asks for Left and its style cell for Center. Center must win, which shows
    // that the style is applied after the stored properties.
    stored.SetAlignment(GridAlign::Left);
    grid.SetCell(0, 0, stored);
    CGridCell cell;
    grid.GetCell(0, 0, cell);
    EXPECT_EQ(cell.GetTextColor(), RGB(9, 9, 9));
    EXPECT_EQ(cell.GetAlignment(), GridAlign::Center);
}

TEST(GridCellAccess, SetCellRangeAndTheStoringHook) {
    struct Storing : CGridCtrl {
        // The hook may change a cell on its way into the store, so the colour set here must be
        // found when the source is read directly.
        void CellStoring(int col, int row, CGridCell& cell) override {
            cell.SetTextColor(RGB(4, 4, 4));
        }
    } grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    CGridCell cell = Text("x");
    // Valid indexes run from -1, the headings, to one below the count. In a 2 by 2 sheet both 2
    // and -2 are refused, and (-1, -1), the corner, is accepted.
    EXPECT_EQ(grid.SetCell(2, 0, cell), 1);
    EXPECT_EQ(grid.SetCell(0, 2, cell), 1);
    EXPECT_EQ(grid.SetCell(-2, 0, cell), 1);
    EXPECT_EQ(grid.SetCell(0, -2, cell), 1);
    EXPECT_EQ(grid.SetCell(-1, -1, cell), 0);
    CGridCell back;
    EXPECT_EQ(grid.GetCellFromSource(-1, -1, back), 0);
    EXPECT_EQ(back.GetTextColor(), RGB(4, 4, 4));
    // The cell still holds the corner's properties from the read above. A failed read has to clear
    // it, hence the empty mask.
    EXPECT_EQ(grid.GetCellFromSource(2, 0, back), 1);
    EXPECT_EQ(back.GetMask(), 0u);
    // This position is inside the sheet, but nothing was stored there, which gives the same code
    // as being outside.
    EXPECT_EQ(grid.GetCellFromSource(0, 0, back), 1);

    // A source that stores nothing says so.
    CGridDataSource readOnly;
    // Only column 1 gets the source that cannot store. The answer is -1 rather than the 1 of a bad
    // index, and QuickSetText passes it on.
    grid.Sheet().columns[1].dataSource = &readOnly;
    EXPECT_EQ(grid.SetCell(1, 0, cell), -1);
    EXPECT_EQ(grid.QuickSetText(1, 0, "x"), -1);
}

TEST(GridCellAccess, QuickTextsAndColumnTranslation) {
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(2);
    CGridCell def;
    def.SetBackColor(RGB(3, 3, 3));
    grid.SetColDefault(0, def);
    EXPECT_EQ(grid.QuickSetText(0, 0, "a"), 0);
    // The whole cell as read, defaults included, goes back to the store.
    CGridCell stored;
    grid.GetCellFromSource(0, 0, stored);
    EXPECT_EQ(stored.GetBackColor(), RGB(3, 3, 3));
    EXPECT_EQ(grid.QuickGetText(0, 0), "a");
    EXPECT_EQ(grid.QuickGetText(1, 1), "");

    // Display column 1 now shows data column 0, so it reads the "a" that was written through
    // column 0.
    EXPECT_EQ(grid.SetColumnTranslation(1, 0), 0);
    EXPECT_EQ(grid.QuickGetText(1, 0), "a");
    // Position 3 does not exist among three columns, so no translation can be set for it.
    EXPECT_EQ(grid.SetColumnTranslation(3, 0), 1);
    // Numbers without a column entry translate to themselves, both for the heading and past the
    // end.
    EXPECT_EQ(grid.GetColumnTranslation(-1), -1);
    EXPECT_EQ(grid.GetColumnTranslation(7), 7);
    // The deletion goes through the translation too: removing the cell at position 1 removes it
    // from data column 0, and column 0 then reads empty.
    EXPECT_EQ(grid.DeleteSourceCell(1, 0), 0);
    EXPECT_EQ(grid.QuickGetText(0, 0), "");
}

TEST(GridCellAccess, CopyGivesTabsBetweenCellsAndLineFeedsBetweenRows) {
    ScriptedUi ui;
    CGridCtrl grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(4);
    grid.QuickSetText(1, 1, "a");
    grid.QuickSetText(2, 1, "b");
    grid.QuickSetText(1, 2, "c");
    grid.QuickSetText(2, 2, "d");
    grid.SetMultiSelectMode(1);
    grid.SelectRange(1, 1, 2, 2);
    std::string text;
    EXPECT_EQ(grid.CopySelected(text), 0);
    // Separators stand only between cells and rows; there is no tab or line feed after the last
    // one.
    EXPECT_EQ(text, "a\tb\nc\td");
    EXPECT_EQ(grid.CopyToClipboard(text), 0);
    EXPECT_EQ(ui.Clipboard(), std::optional<std::string>("a\tb\nc\td"));

    // Cutting empties what it copied.
    EXPECT_EQ(grid.CopySelected(text, 1), 0);
    EXPECT_EQ(grid.QuickGetText(1, 1), "");
    EXPECT_EQ(grid.QuickGetText(2, 2), "");

    // Without blocks only the current cell is copied.
    grid.QuickSetText(0, 0, "current");
    grid.ClearSelection();
    EXPECT_EQ(grid.CopySelected(text), 0);
    EXPECT_EQ(text, "current");
}

// One pasted text with the cells it must write, listed row by row, and the block that must be
// selected afterwards.
struct PasteCase {
    const char* what;
    const char* text;
    std::vector<std::string> cells;  // "col,row=text" written
    CRect selected;                  // left, top, right, bottom
};

TEST(GridCellAccess, PasteSplitsAtTabsAndLineEnds) {
    // CR LF counts as one line end, and so does a CR or an LF alone. Pasting starts at (2, 3) in a
    // sheet of 5 by 6, which leaves columns 2 to 4 and rows 3 to 5. In the last case "d", "e", "h"
    // and "i" fall outside, and the selected block stops at the sheet's edge.
    const PasteCase cases[] = {
        {"tab and CR LF", "a\tb\r\nc", {"2,3=a", "3,3=b", "2,4=c"}, {2, 3, 3, 4}},
        {"lone CR and LF", "a\rb\nc", {"2,3=a", "2,4=b", "2,5=c"}, {2, 3, 2, 5}},
        {"empty fields", "\tx\t", {"2,3=", "3,3=x", "4,3="}, {2, 3, 4, 3}},
        // A line end at the very end closes the row; it writes no empty one.
        {"trailing line end", "a\tb\r\n", {"2,3=a", "3,3=b"}, {2, 3, 3, 3}},
        // Fields outside the sheet are dropped.
        {"outside",
         "a\tb\tc\td\te\r\nf\r\ng\r\nh\r\ni",
         {"2,3=a", "3,3=b", "4,3=c", "2,4=f", "2,5=g"},
         {2, 3, 4, 5}},
    };
    for (const PasteCase& c : cases) {
        CGridCtrl grid;
        grid.SetNumberCols(5);
        grid.SetNumberRows(6);
        for (int col = 0; col < 5; ++col) {
            // The dash marks cells that paste did not touch. Without it, a cell written with an
            // empty field could not be told from one that was left alone.
            for (int row = 0; row < 6; ++row) grid.QuickSetText(col, row, "-");
        }
        // The selected block is checked below, and without multiple selection no block would be
        // kept.
        grid.SetMultiSelectMode(1);
        grid.SetCurrentCell(2, 3);
        EXPECT_EQ(grid.Paste(c.text), 0) << c.what;
        std::vector<std::string> written;
        // Rows form the outer loop so that the list follows the order of the fields in the text.
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 5; ++col) {
                const std::string t = grid.QuickGetText(col, row);
                if (t != "-") written.push_back(HookGrid::Pair(col, row) + "=" + t);
            }
        }
        EXPECT_EQ(written, c.cells) << c.what;
        CRect block;
        ASSERT_EQ(grid.Sheet().selection->GetCurrentBlock(block), 0) << c.what;
        EXPECT_EQ(block, c.selected) << c.what;
    }
}

TEST(GridCellAccess, PasteKeepsWhatTheStoreHoldsBesidesTheText) {
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    CGridCell stored = Text("old");
    // A property besides the text, which has to survive because paste replaces just the text of
    // the stored cell.
    stored.SetTextColor(RGB(5, 5, 5));
    grid.SetCell(0, 0, stored);
    grid.Paste("new");
    CGridCell cell;
    grid.GetCellFromSource(0, 0, cell);
    EXPECT_EQ(cell.TextOrEmpty(), "new");
    EXPECT_EQ(cell.GetTextColor(), RGB(5, 5, 5));

    CGridCtrl empty;
    // A grid without columns and rows has no cell to paste into and answers 1.
    EXPECT_EQ(empty.Paste("x"), 1);
}

TEST(GridCellAccess, SelectionModes) {
    CGridCtrl grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(4);
    // Row selection turns the requested mode 1 into whole rows. It is read when the mode is set,
    // so it has to be assigned before the call.
    grid.Sheet().rowSelectMode = 1;
    grid.SetMultiSelectMode(1);
    EXPECT_EQ(grid.Sheet().selection->GetMode(), CGridMultiSelect::WholeRows);
    grid.Sheet().rowSelectMode = 0;
    grid.SetMultiSelectMode(3);
    // With row selection off, a request of 3 ends up as mode 1.
    EXPECT_EQ(grid.Sheet().selection->GetMode(), 1);
    grid.SetMultiSelectMode(0);
    EXPECT_EQ(grid.Sheet().selection->GetMode(), 0);
    // Without multiple selection a range only moves the requested cell.
    grid.SelectRange(1, 1, 2, 2);
    EXPECT_TRUE(grid.Sheet().selection->Blocks().empty());
    // The requested cell is the far corner of the range, column 2, not the corner where it starts.
    EXPECT_EQ(grid.Sheet().requestedCol, 2);
    grid.ClearSelection();
    EXPECT_EQ(grid.Sheet().requestedCol, 0);
}

TEST(GridCellAccess, MovesSelectByHowTheyWereCaused) {
    CGridCtrl grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(5);
    grid.SetMultiSelectMode(1);
    CGridSettings& s = grid.Sheet();
    // The same SetCurrentCell call starts or extends a block depending on the last input recorded
    // in the sheet. The test sets that record by hand in place of real mouse and key events.
    s.lastInputKind = GridInput::LeftButton;
    grid.SetCurrentCell(1, 1);
    s.lastInputKind = GridInput::MouseMove;
    grid.SetCurrentCell(3, 2);
    // The current cell stays where the block started.
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    CRect block;
    ASSERT_EQ(s.selection->GetCurrentBlock(block), 0);
    EXPECT_EQ(block, CRect(1, 1, 3, 2));
    // One event for the press that started the block and one for the move that extended it.
    EXPECT_EQ(s.selection->GetEventCount(), 2);

    s.lastInputKind = GridInput::Keyboard;
    s.lastInputKeys = GridKeys::Shift;
    // Shift stretches the block from its start at (1, 1). Only the row is given, so the right edge
    // stays at column 3, where the mouse left it.
    grid.SetCurrentRow(4);
    ASSERT_EQ(s.selection->GetCurrentBlock(block), 0);
    EXPECT_EQ(block, CRect(1, 1, 3, 4));

    s.lastInputKeys = 0;
    // Without Shift the move starts from the far corner (3, 4), not from the cell where the block
    // began. One column forward is (4, 4), and the block shrinks to that cell.
    grid.MoveCurrentColumn(GridMove::LineForward);
    ASSERT_EQ(s.selection->GetCurrentBlock(block), 0);
    EXPECT_EQ(block, CRect(4, 4, 4, 4));
    EXPECT_EQ(grid.GetCurrentColumn(), 4);
}

struct FitCase {
    int first, last, rows, flags;
    int code;
};

TEST(GridCellAccess, BestFitCodesAndWidths) {
    // With three columns, a first column below -1 gives 1, a last column past 2 gives 2 and a
    // reversed range gives 3. The heading column -1 is a valid start.
    const FitCase cases[] = {
        {-2, 0, 10, 0, 1}, {0, 3, 10, 0, 2}, {2, 1, 10, 0, 3}, {0, 2, 10, 0, 0}, {-1, 2, 10, 1, 0},
    };
    for (const FitCase& c : cases) {
        CGridCtrl grid;
        grid.SetNumberCols(3);
        grid.SetNumberRows(3);
        EXPECT_EQ(grid.BestFit(c.first, c.last, c.rows, c.flags), c.code)
            << c.first << ".." << c.last;
    }

    CGridCtrl grid;
    RecordingSections sections;
    // The sections supply the drawing context that texts are measured with; the expected widths
    // below are measured with the same one.
    grid.SetSections(&sections);
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    grid.QuickSetText(0, 0, "wide enough text");
    grid.QuickSetText(1, 2, std::string(200, 'W'));
    grid.QuickSetText(-1, 1, "12");
    grid.JoinCells(2, 0, 2, 1);
    grid.QuickSetText(2, 2, "x");
    // No cell area yet: the limit is 300.
    ASSERT_EQ(grid.BestFit(-1, 2, 10, 1), 0);
    CGridCell cell = Text("wide enough text");
    CSize best;
    grid.GetCellType(0)->GetBestSize(sections.measure, best, cell);
    // The fitted width is the widest cell's best width plus 2.
    EXPECT_EQ(grid.GetColWidth(0), best.cx + 2);
    // Two hundred wide letters need more than the limit, so the column stops at 300.
    EXPECT_EQ(grid.GetColWidth(1), 300);
    cell.SetText("x");
    grid.GetCellType(0)->GetBestSize(sections.measure, best, cell);
    EXPECT_EQ(grid.GetColWidth(2), best.cx + 2);
    int side = 0;
    grid.GetColWidth(-1, side);
    // Fitting column -1 also has to update the width of the side heading, or the two would
    // disagree.
    EXPECT_EQ(grid.GetSideHeadingWidth(), side);

    // Scanning one row sees only row 0.
    grid.SetColWidth(1, 10);
    ASSERT_EQ(grid.BestFit(1, 1, 1, 0), 0);
    EXPECT_EQ(grid.GetColWidth(1), 9 + 2);  // an empty cell measures 3 + 6
}

TEST(GridCellAccess, MovingColumnEntriesCarriesTheirDataColumn) {
    CGridCtrl grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(1);
    for (int c = 0; c < 4; ++c) {
        // Each column gets its own letter and its own width, so a moved entry can be followed by
        // both.
        grid.QuickSetText(c, 0, std::string(1, static_cast<char>('a' + c)));
        grid.SetColWidth(c, 10 + c);
    }
    auto order = [&grid] {
        std::string s;
        for (int c = 0; c < 4; ++c) s += grid.QuickGetText(c, 0);
        return s;
    };
    // The last argument picks the side of the target: 0 puts the entry after it, 1 before it.
    // Moving 0 after 2 turns "abcd" into "bcad", and then moving 3 before 0 gives "dbca".
    EXPECT_EQ(grid.MoveColumnEntry(0, 2, 0), 0);
    EXPECT_EQ(order(), "bcad");
    EXPECT_EQ(grid.GetColWidth(2), 10);
    EXPECT_EQ(grid.GetColumnTranslation(2), 0);
    EXPECT_EQ(grid.MoveColumnEntry(3, 0, 1), 0);
    EXPECT_EQ(order(), "dbca");
    // Insertion points that leave the entry where it is.
    EXPECT_EQ(grid.MoveColumnEntry(1, 1, 1), 0);
    EXPECT_EQ(grid.MoveColumnEntry(1, 0, 0), 0);
    EXPECT_EQ(order(), "dbca");
    // An entry or a target that does not exist is refused with 1.
    EXPECT_EQ(grid.MoveColumnEntry(4, 0, 1), 1);
    EXPECT_EQ(grid.MoveColumnEntry(0, 4, 0), 1);
    EXPECT_EQ(grid.MoveColumnEntry(0, -2, 0), 1);
}

TEST(GridCellAccess, PopupMenu) {
    ScriptedUi ui;
    HookGrid grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    grid.AddMenuItem(1000, "Hide");
    // An id of -1 or an empty text makes a separator: the entry is kept as {-1, ""}, and the other
    // value given is dropped.
    grid.AddMenuItem(-1, "ignored");
    grid.AddMenuItem(1001, "");
    grid.AddMenuItem(1002, "Font");
    grid.log.clear();
    EXPECT_EQ(grid.MenuItems(),
              (std::vector<PopupMenuItem>{{1000, "Hide"}, {-1, ""}, {-1, ""}, {1002, "Font"}}));

    // Off: no hook, no menu.
    EXPECT_EQ(grid.StartPopupMenu(1, 1, {5, 5}, 1), 1);
    EXPECT_TRUE(grid.log.empty());

    grid.EnableMenu(1);
    // Cells (1, 1) to (2, 2) become one, so a click on (2, 2) must reach the hooks as (1, 1), the
    // block's first cell.
    grid.JoinCells(1, 1, 2, 2);
    ui.AnswerMenu(1002);
    EXPECT_EQ(grid.StartPopupMenu(2, 2, {5, 6}, 1), 0);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"MenuStarting 1,1 1", "MenuCommand 1,1 1 1002"}));
    // One record in all: the call made while the menu was off showed nothing.
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].point, CPoint(5, 6));

    // Commands below 1000 are not the grid's.
    grid.log.clear();
    ui.AnswerMenu(999);
    EXPECT_EQ(grid.StartPopupMenu(0, 0, {0, 0}, 2), 0);
    // The single entry is the starting hook; answer 999 still returns 0 but is not passed on as a
    // command.
    EXPECT_EQ(grid.log.size(), 1u);

    // A hook that refuses gives 2, before a menu is shown; a menu that fails to open gives 3.
    grid.refuseMenu = true;
    EXPECT_EQ(grid.StartPopupMenu(0, 0, {0, 0}, 2), 2);
    grid.refuseMenu = false;
    ui.FailMenu();
    EXPECT_EQ(grid.StartPopupMenu(0, 0, {0, 0}, 2), 3);
    EXPECT_TRUE(ui.Problems().empty());

    grid.EmptyMenu();
    EXPECT_TRUE(grid.MenuItems().empty());
}

struct CompareCase {
    const char* a;  // nullptr: no cell; "~": a cell without text
    const char* b;
    int type;
    int flags;
    int expected;
};

TEST(GridCellAccess, DefaultCompareCells) {
    // Types 3 and 5 compare by value like Number. Flag 2 swaps the order of present cells, but a
    // missing cell stays last even then, so an empty place does not move to the top of a reversed
    // sort.
    const CompareCase cases[] = {
        {"10", "9", GridData::Number, 0, 1},
        {"10", "9", GridData::Text, 0, -1},
        {"10", "9", 3, 0, 1},
        {"10", "9", 5, 0, 1},
        {"10", "9", GridData::Number, 2, -1},
        {"abc", "abd", GridData::Text, 0, -1},
        {"B", "a", GridData::Text, 0, -1},  // byte order, case-sensitive
        {"x", "x", GridData::Text, 0, 0},
        {"~", "a", GridData::Text, 0, 1},
        {"a", "~", GridData::Text, 0, -1},
        {"~", "~", GridData::Text, 0, 0},
        {nullptr, "a", GridData::Text, 0, 1},
        {"a", nullptr, GridData::Text, 0, -1},
        // Missing cells are checked before the swap.
        {nullptr, "a", GridData::Text, 2, 1},
        {nullptr, nullptr, GridData::Text, 0, 0},
    };
    CGridCtrl grid;
    for (const CompareCase& c : cases) {
        CGridCell a, b;
        // Builds a cell from a table text. For "~" the text is left unset, but the data type is
        // still given, so such a cell differs from a missing one.
        auto fill = [&c](CGridCell& cell, const char* text) {
            if (std::string_view(text) != "~") cell.SetText(text);
            cell.SetDataType(c.type);
        };
        if (c.a) fill(a, c.a);
        if (c.b) fill(b, c.b);
        EXPECT_EQ(grid.DefaultCompareCells(c.a ? &a : nullptr, c.b ? &b : nullptr, c.flags),
                  c.expected)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null") << " type " << c.type;
    }
}

TEST(GridCellAccess, NumberCellsSortByValueUnderACommaLocale) {
    // The locale has to be in force before the cells are made and has to last through the sort and
    // the reads.
    ScopedGridEnvironment scoped(CommaDecimal());
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(3);
    const double values[] = {1234.5, 2.25, 999.0};
    for (int r = 0; r < 3; ++r) {
        CGridCell cell;
        cell.SetNumber(values[r]);
        grid.SetCell(0, r, cell);
    }
    // By value the order is 2.25, 999, 1234.5. Comparing the shown texts would put "1.234,5"
    // first, and so would reading its dot as a decimal point, so the result proves that the
    // numbers themselves are compared.
    ASSERT_EQ(grid.Sheet().dataSource->SortByColumn(0, 0), 0);
    EXPECT_EQ(grid.QuickGetText(0, 0), "2,25");
    EXPECT_EQ(grid.QuickGetText(0, 1), "999");
    EXPECT_EQ(grid.QuickGetText(0, 2), "1.234,5");
}

}  // namespace

/*
 * Drives CGridCtrl through its public calls and compares the answers with the state kept in its
 * current sheet. Counts, sizes and frozen lines feed the layout, the layout feeds the scroll
 * limits, and the resulting rectangles are handed to a recording set of sections instead of real
 * windows. Tests that depend on bar sizes use LaidOutGrid, while the others work on a bare grid.
 * The later tests cover switching sheets, suppressed redrawing, data sources that refuse a change,
 * the two registries and the answers of hooks that are not overridden. Many setters answer 0 when
 * the change is made and a nonzero code when it is refused.
 */
#include "grid/GridCtrl.h"

#include <gtest/gtest.h>

#include "GridTest_support.h"

namespace {

// A grid in a fixed window with bars of known size.
struct LaidOutGrid {
    // Members are constructed in declaration order, so the bar sizes are in force before the grid
    // is built and remain so until after it is destroyed.
    ScopedGridEnvironment scoped{BarsOf16()};
    HookGrid grid;
    RecordingSections sections;
    LaidOutGrid() { grid.SetSections(&sections); }
};

TEST(GridCtrl, ColumnCountLimitsAndNewEntries) {
    CGridCtrl grid;
    // The largest accepted count is 32000. A refused count answers 1 and leaves the old one in
    // place, here 0.
    EXPECT_EQ(grid.SetNumberCols(32001), 1);
    EXPECT_EQ(grid.GetNumberCols(), 0);
    EXPECT_EQ(grid.SetNumberCols(-1), 1);
    EXPECT_EQ(grid.SetNumberCols(0), 0);
    // Without columns there is no current column, which reads as -1. Adding columns moves it to 0,
    // as checked further down.
    EXPECT_EQ(grid.GetCurrentColumn(), -1);

    // The default is set before the columns exist, so column 5, created afterwards, shows that new
    // entries report this colour.
    CGridCell def;
    def.SetTextColor(RGB(1, 2, 3));
    grid.SetGridDefault(def);
    EXPECT_EQ(grid.SetNumberCols(32000), 0);
    EXPECT_EQ(grid.GetColWidth(31999), 75);
    EXPECT_EQ(grid.GetColumnTranslation(31999), 31999);
    CGridCell colDefault;
    EXPECT_EQ(grid.GetColDefault(5, colDefault), 0);
    EXPECT_EQ(colDefault.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(grid.GetColDefault(32000, colDefault), 1);
    EXPECT_EQ(grid.GetCurrentColumn(), 0);

    grid.SetNumberCols(3);
    EXPECT_EQ(grid.GetNumberCols(), 3);
    // Three columns have the indices 0 to 2, so index 3 is out of range and reads as width 0.
    EXPECT_EQ(grid.GetColWidth(3), 0);
}

TEST(GridCtrl, AboveSixtyFourThousandRowsAreUniform) {
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(10);
    // Row 3 gets a height of its own to show when individual heights are lost: not at 64000 rows,
    // but at 64001.
    grid.SetRowHeight(3, 33);
    EXPECT_EQ(grid.GetRowHeight(3), 33);
    EXPECT_EQ(grid.SetNumberRows(64000), 0);
    EXPECT_EQ(grid.Sheet().uniformRowHeight, 0);
    EXPECT_EQ(grid.GetRowHeight(63999), 20);

    // One row past the limit switches the sheet to uniform heights by itself and empties the list
    // of heights, so row 3 falls back from 33 to 20.
    EXPECT_EQ(grid.SetNumberRows(64001), 0);
    EXPECT_EQ(grid.Sheet().uniformRowHeight, 1);
    EXPECT_TRUE(grid.Sheet().rowHeights.empty());
    EXPECT_EQ(grid.GetRowHeight(3), 20);
    EXPECT_EQ(grid.GetRowHeight(64000), 20);
    EXPECT_EQ(grid.GetRowHeight(64001), 0);
    // With uniform rows one height serves all.
    grid.SetRowHeight(5, 12);
    EXPECT_EQ(grid.GetRowHeight(64000), 12);
    EXPECT_EQ(grid.SetNumberRows(-1), 1);
}

TEST(GridCtrl, UniformHeightSwitch) {
    CGridCtrl grid;
    grid.SetNumberRows(4);
    grid.SetUniformRowHeight(1);
    // While heights are uniform, setting row 0 sets the common height. Switching uniform off then
    // writes that height out for each of the 4 rows, after which row 1 can change alone.
    grid.SetRowHeight(0, 30);
    grid.SetUniformRowHeight(0);
    EXPECT_EQ(grid.Sheet().rowHeights, (std::vector<int>{30, 30, 30, 30}));
    grid.SetRowHeight(1, 10);
    EXPECT_EQ(grid.GetRowHeight(0), 30);
    EXPECT_EQ(grid.GetRowHeight(1), 10);
    int h = 0;
    // Row -1 is the heading row and has a height of its own, 20. There is one heading row here, so
    // -2 answers 1, as does row 4 in a sheet whose last row is 3.
    EXPECT_EQ(grid.GetRowHeight(-1, h), 0);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(grid.GetRowHeight(-2, h), 1);
    EXPECT_EQ(grid.SetRowHeight(4, 10), 1);
}

TEST(GridCtrl, FrozenLinesFollowCountsAndSizes) {
    CGridCtrl grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(5);
    EXPECT_EQ(grid.SetFrozenRows(6), 1);
    EXPECT_EQ(grid.SetFrozenRows(3), 0);
    // Three frozen rows of 20 make 60, and scrolling starts at the first row below them, row 3.
    EXPECT_EQ(grid.Sheet().frozenHeight, 60);
    EXPECT_EQ(grid.GetTopRow(), 3);
    grid.SetRowHeight(0, 5);
    // The frozen height follows a change to a frozen row without another call to SetFrozenRows: 5
    // + 20 + 20 = 45.
    EXPECT_EQ(grid.Sheet().frozenHeight, 45);

    // Fewer rows than frozen ones leave count - 1 frozen.
    grid.SetNumberRows(2);
    EXPECT_EQ(grid.GetFrozenRows(), 1);
    // Row 0 is the one row still frozen, and it kept its height of 5.
    EXPECT_EQ(grid.Sheet().frozenHeight, 5);

    EXPECT_EQ(grid.SetFrozenCols(2), 0);
    EXPECT_EQ(grid.Sheet().frozenWidth, 150);
    EXPECT_EQ(grid.GetLeftColumn(), 2);
    grid.SetColWidth(1, 10);
    // Column 0 is still 75 wide and column 1 is now 10. Cutting the sheet to one column afterwards
    // leaves 1 - 1 = 0 frozen.
    EXPECT_EQ(grid.Sheet().frozenWidth, 85);
    grid.SetNumberCols(1);
    EXPECT_EQ(grid.GetFrozenCols(), 0);
}

TEST(GridCtrl, ColumnWidthsOfBodyAndHeadingColumns) {
    CGridCtrl grid;
    grid.SetNumberCols(2);
    EXPECT_EQ(grid.SetColWidth(1, 50), 0);
    EXPECT_EQ(grid.GetColWidth(1), 50);
    EXPECT_EQ(grid.SetColWidth(2, 50), 1);
    // A heading column takes the width but still answers 1; the only one
    // also sets the side heading's width.
    EXPECT_EQ(grid.SetColWidth(-1, 60), 1);
    int w = 0;
    EXPECT_EQ(grid.GetColWidth(-1, w), 0);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
    // The overload that returns the width gives 0 for a heading column, so the 60 can be read only
    // through the overload with an output argument.
    EXPECT_EQ(grid.GetColWidth(-1), 0);
    EXPECT_EQ(grid.GetColWidth(-2, w), 1);
    // Two refusals are told apart: 1 for an index that is no heading line, 2 for a size outside
    // the range, such as 1025 or -1. Heading lines count from -1 downwards, so 0 is not one of
    // them.
    EXPECT_EQ(grid.SetHeadingColWidth(-2, 10), 1);
    EXPECT_EQ(grid.SetHeadingColWidth(-1, 1025), 2);
    EXPECT_EQ(grid.SetHeadingRowHeight(-1, -1), 2);
    EXPECT_EQ(grid.SetHeadingRowHeight(0, 10), 1);
}

TEST(GridCtrl, HeadingSizesRescaleTheirLines) {
    struct Case {
        std::vector<int> lines;
        int size;
        std::vector<int> expected;
    };
    // Each line is scaled by new size / old sum and rounded on its own. For {20, 10} and 40 that
    // gives 26.7 and 13.3, so 27 and 13. For {10, 10, 10} and 20 each becomes 6.7, so 7, and the
    // lines add up to 21.
    const Case cases[] = {
        {{20, 10}, 40, {27, 13}},
        {{20}, 35, {35}},
        {{10, 10, 10}, 20, {7, 7, 7}},
        // Lines dragged to nothing: the innermost takes the whole size.
        {{0, 0}, 30, {30, 0}},
        {{0}, 25, {25}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        // The lines are written straight into the sheet, which allows several lines and zero sizes
        // without going through the setters under test.
        grid.Sheet().headingRowHeights = c.lines;
        grid.Sheet().headingColWidths = c.lines;
        EXPECT_EQ(grid.SetTopHeadingHeight(c.size), 0);
        EXPECT_EQ(grid.SetSideHeadingWidth(c.size), 0);
        EXPECT_EQ(grid.Sheet().headingRowHeights, c.expected) << c.size;
        EXPECT_EQ(grid.Sheet().headingColWidths, c.expected) << c.size;
        // The heading reports the size asked for, even where the rounded lines add up to 21
        // instead of 20.
        EXPECT_EQ(grid.GetTopHeadingHeight(), c.size);
    }
    CGridCtrl grid;
    EXPECT_EQ(grid.SetTopHeadingHeight(1025), 1);
    EXPECT_EQ(grid.SetSideHeadingWidth(-1), 1);
}

// One window setup and the rectangles expected from it, each given as left, top, right, bottom. A
// tabWidth of 0 stands for no tab bar.
struct LayoutCase {
    const char* what;
    int cols, rows, tabWidth;
    CRect cellArea, hScroll, vScroll, tabs;
};

TEST(GridCtrl, LayoutWithAndWithoutBarsAndTabBar) {
    // Window 400 x 300; side heading 40, top heading 20; columns 75 wide,
    // rows 20 high, bars 16.
    const LayoutCase cases[] = {
        {"all fits",
         4,
         10,
         0,
         {40, 20, 400, 300},
         {0, 300, 400, 300},
         {400, 0, 400, 300},
         {0, 300, 0, 300}},
        {"too wide",
         6,
         10,
         0,
         {40, 20, 400, 284},
         {0, 284, 400, 300},
         {400, 0, 400, 284},
         {0, 284, 0, 300}},
        {"too tall",
         4,
         20,
         0,
         {40, 20, 384, 300},
         {0, 300, 384, 300},
         {384, 0, 400, 300},
         {0, 300, 0, 300}},
        {"both",
         6,
         20,
         0,
         {40, 20, 384, 284},
         {0, 284, 384, 300},
         {384, 0, 400, 284},
         {0, 284, 0, 300}},
        // Columns that fit with a tab bar: the bar is W + 6 wide and the
        // horizontal bar has no room left.
        {"tabs, fits",
         4,
         10,
         100,
         {40, 20, 400, 284},
         {406, 284, 400, 300},
         {400, 0, 400, 284},
         {0, 284, 406, 300}},
        {"tabs, too wide",
         6,
         10,
         100,
         {40, 20, 400, 284},
         {100, 284, 400, 300},
         {400, 0, 400, 284},
         {0, 284, 100, 300}},
        // A tab bar wider than the room left is cut to it, less the
        // vertical bar's width once more when that bar shows.
        {"wide tabs",
         6,
         10,
         500,
         {40, 20, 400, 284},
         {360, 284, 400, 300},
         {400, 0, 400, 284},
         {0, 284, 360, 300}},
        {"wide tabs, both bars",
         6,
         20,
         500,
         {40, 20, 384, 284},
         {328, 284, 384, 300},
         {384, 0, 400, 284},
         {0, 284, 328, 300}},
    };
    // Beside the headings 360 x 280 is left. Four columns (300) and ten rows (200) fit, while six
    // columns (450) and twenty rows (400) do not. A bar takes 16 from the other direction, and a
    // tab bar claims the bottom strip even when the columns fit. With both bars and wide tabs the
    // tab bar ends at 400 - 40 - 16 - 16 = 328.
    for (const LayoutCase& c : cases) {
        LaidOutGrid g;
        g.grid.SetNumberCols(c.cols);
        g.grid.SetNumberRows(c.rows);
        g.grid.Sheet().tabWidth = c.tabWidth;
        g.grid.LayoutWindows(400, 300);
        const CGridSettings& s = g.grid.Sheet();
        EXPECT_EQ(s.cellAreaRect, c.cellArea) << c.what;
        EXPECT_EQ(s.hScrollRect, c.hScroll) << c.what;
        EXPECT_EQ(s.vScrollRect, c.vScroll) << c.what;
        EXPECT_EQ(s.tabRect, c.tabs) << c.what;
        EXPECT_EQ(s.cornerRect, CRect(0, 0, 40, 20)) << c.what;
        EXPECT_EQ(s.cellAreaWidth, c.cellArea.Width()) << c.what;
        // The sections must be given the same rectangles that the sheet stores, since drawing and
        // hit testing would otherwise disagree.
        EXPECT_EQ(g.sections.placed[GridSection::CellArea], c.cellArea) << c.what;
        EXPECT_EQ(g.sections.placed[GridSection::Tabs], c.tabs) << c.what;
        // The sheet's own sizes survive the layout.
        EXPECT_EQ(s.vScrollWidth, 16) << c.what;
        EXPECT_EQ(s.hScrollHeight, 16) << c.what;
        // Cutting affects the rectangle alone: the wide tab bar ends at 360 or 328, yet tabWidth
        // stays 500 for a later, larger window.
        EXPECT_EQ(s.tabWidth, c.tabWidth) << c.what;
    }
}

TEST(GridCtrl, AdjustLayoutMayMoveTheSections) {
    // The hook receives the rectangles by reference before the sections are placed, so what it
    // changes is what they get: the cell area's top goes from 20 to 25.
    struct Adjusting : CGridCtrl {
        void AdjustLayout(CRect& cellArea, CRect&, CRect&, CRect&, CRect&, CRect&,
                          CRect&) override {
            cellArea.top += 5;
        }
    } grid;
    RecordingSections sections;
    grid.SetSections(&sections);
    grid.LayoutWindows(200, 100);
    EXPECT_EQ(sections.placed[GridSection::CellArea].top, 25);
}

TEST(GridCtrl, ScrollLimits) {
    LaidOutGrid g;
    g.grid.SetNumberCols(10);  // 750 wide
    g.grid.SetNumberRows(30);  // 600 high
    g.grid.LayoutWindows(400, 300);
    // Held by reference, so the checks below see the limits as the grid recomputes them.
    const CGridSettings& s = g.grid.Sheet();
    // 264 high: 13 rows fit fully, so the last 13 start at row 17.
    EXPECT_EQ(s.cellAreaHeight, 264);
    EXPECT_EQ(s.maxTopRow, 17);
    // 344 wide: 4 columns (300) fit, so the last 4 start at column 6.
    EXPECT_EQ(s.maxLeftCol, 6);

    // Uniform rows give the same limit without a walk.
    g.grid.SetUniformRowHeight(1);
    g.grid.ComputeScrollLimits();
    EXPECT_EQ(s.maxTopRow, 17);

    // Two frozen rows take 40 of the 264, and the remaining 224 hold 11 full rows, so the last
    // page starts at 30 - 11 = 19. SetFrozenRows updates the limit itself.
    g.grid.SetFrozenRows(2);
    EXPECT_EQ(s.maxTopRow, 19);
    g.grid.SetNumberRows(3);
    // All three rows fit, but the limit does not drop below the first row that is not frozen, and
    // the top row is pulled back to it.
    EXPECT_EQ(s.maxTopRow, 2);
    EXPECT_EQ(s.topRow, 2);
}

TEST(GridCtrl, SheetsAndTheirOwnRecords) {
    struct Counting : CGridCtrl {
        std::vector<int> inited;
        std::vector<int> colsSeen;
        // During this call the grid's own methods act on the sheet being set up, so each new sheet
        // gets its index plus one columns. The grid is back on sheet 0 afterwards.
        void InitSheet(int sheet) override {
            inited.push_back(sheet);
            colsSeen.push_back(GetNumberCols());
            SetNumberCols(sheet + 1);
        }
    } grid;
    RecordingSections sections;
    grid.SetSections(&sections);
    EXPECT_EQ(grid.SetNumberSheets(0), 1);
    EXPECT_EQ(grid.SetNumberSheets(1025), 1);
    EXPECT_EQ(grid.SetNumberSheets(3), 0);
    // Sheet 0 exists from the start and gets no call, so it still has no columns.
    EXPECT_EQ(grid.inited, (std::vector<int>{1, 2}));
    EXPECT_EQ(grid.GetSheetIndex(), 0);
    EXPECT_EQ(grid.GetNumberCols(), 0);

    // The tab bar belongs to the grid as a whole, so its width has to travel along when another
    // sheet becomes current.
    grid.Sheet().tabWidth = 77;
    EXPECT_EQ(grid.SetSheet(2), 0);
    EXPECT_EQ(grid.GetNumberCols(), 3);
    EXPECT_EQ(grid.Sheet().tabWidth, 77);
    EXPECT_EQ(grid.SetSheet(3), 1);

    // Dropping the current sheet moves to the last one left.
    EXPECT_EQ(grid.SetNumberSheets(2), 0);
    EXPECT_EQ(grid.GetSheetIndex(), 1);
    // The two columns that InitSheet gave sheet 1 show that its own record was loaded.
    EXPECT_EQ(grid.GetNumberCols(), 2);
}

TEST(GridCtrl, SwitchingToTheSameSheetStillResetsAndLaysOut) {
    LaidOutGrid g;
    g.grid.SetNumberCols(3);
    g.grid.SetNumberRows(3);
    g.grid.LayoutWindows(400, 300);
    g.sections.calls.clear();
    EXPECT_EQ(g.grid.SetSheet(0), 0);
    // -1 is no scrollable position, so the next comparison of old and new must find a difference
    // even though nothing scrolled.
    EXPECT_EQ(g.grid.Sheet().previousTopRow, -1);
    EXPECT_EQ(g.grid.Sheet().previousLeftCol, -1);
    EXPECT_EQ(g.sections.calls.front(), "focus");
    EXPECT_NE(std::find(g.sections.calls.begin(), g.sections.calls.end(), "redraw 1"),
              g.sections.calls.end());
    // The next move reports both as changed.
    g.grid.log.clear();
    g.grid.SetCurrentRow(1);
    EXPECT_NE(std::find(g.grid.log.begin(), g.grid.log.end(), "TopRowChanged -1,0"),
              g.grid.log.end());
}

TEST(GridCtrl, RedrawingIsSkippedWhileUpdatesAreOff) {
    LaidOutGrid g;
    g.grid.SetNumberCols(3);
    g.grid.SetNumberRows(3);
    g.grid.EnableUpdate(0);
    g.sections.calls.clear();
    // The count still changes while updates are off. The repaint of column 0 below, down to row 9,
    // depends on it.
    g.grid.SetNumberRows(10);
    g.grid.RedrawAll();
    g.grid.RedrawCell(1, 1);
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    for (const std::string& call : g.sections.calls) {
        EXPECT_EQ(call.rfind("redraw", 0), std::string::npos) << call;
        EXPECT_EQ(call.rfind("paint", 0), std::string::npos) << call;
    }
    g.grid.EnableUpdate(1);
    g.sections.calls.clear();
    // An index of -1 addresses a heading, where the whole section is redrawn. A body cell repaints
    // just itself, and a column repaints all its rows.
    g.grid.RedrawCell(-1, -1);
    g.grid.RedrawCell(2, -1);
    g.grid.RedrawCell(-1, 2);
    g.grid.RedrawCell(1, 2);
    g.grid.RedrawColumn(0);
    EXPECT_EQ(g.sections.calls, (std::vector<std::string>{"redraw 4", "redraw 2", "redraw 3",
                                                          "paint 1,2-1,2", "paint 0,0-0,9"}));
}

TEST(GridCtrl, AppendAndDeleteAskTheDataSource) {
    // The base class, left as it is, turns down the appends and deletes below. The grid must then
    // answer -1 and keep its counts.
    struct Refusing : CGridDataSource {};
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetNumberRows(), 3);
    EXPECT_EQ(grid.AppendCol(), 0);
    EXPECT_EQ(grid.GetNumberCols(), 3);

    // Column 2 gets a text and a width of its own to show that both move to column 1 when column 1
    // is deleted.
    grid.QuickSetText(2, 1, "kept");
    grid.SetColWidth(2, 40);
    EXPECT_EQ(grid.DeleteCol(1), 0);
    EXPECT_EQ(grid.GetNumberCols(), 2);
    EXPECT_EQ(grid.GetColWidth(1), 40);
    EXPECT_EQ(grid.QuickGetText(1, 1), "kept");
    // With two columns left, index 2 is out of range and answers 1, which is distinct from the -1
    // of a data source that refuses.
    EXPECT_EQ(grid.DeleteCol(2), 1);

    grid.QuickSetText(0, 2, "last");
    EXPECT_EQ(grid.DeleteRow(1), 0);
    EXPECT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.QuickGetText(0, 1), "last");
    EXPECT_EQ(grid.DeleteRow(2), 1);

    Refusing refusing;
    grid.Sheet().dataSource = &refusing;
    // Column 0 gets the refusing source as well, so its deletion is refused whether the column's
    // or the sheet's source is asked.
    grid.Sheet().columns[0].dataSource = &refusing;
    EXPECT_EQ(grid.AppendRow(), -1);
    EXPECT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.AppendCol(), -1);
    EXPECT_EQ(grid.DeleteCol(0), -1);
    EXPECT_EQ(grid.GetNumberCols(), 2);
    EXPECT_EQ(grid.DeleteRow(0), -1);
}

TEST(GridCtrl, RegistriesOfCellTypesAndDataSources) {
    CGridCtrl grid;
    CGridCellType extra;
    EXPECT_EQ(grid.GetCellType(1)->GetName(), "DropList");
    EXPECT_EQ(grid.GetCellType(2)->GetName(), "CheckBox");
    EXPECT_EQ(grid.GetCellType(3)->GetName(), "Side Arrows");
    // Types 0 to 3 are there from the start, so the first one added gets 4. The grid keeps the
    // address, not a copy, and tells the type its index and its grid.
    EXPECT_EQ(grid.AddCellType(&extra), 4);
    EXPECT_EQ(extra.GetIndex(), 4);
    EXPECT_EQ(extra.GetGrid(), &grid);
    EXPECT_EQ(grid.GetCellType(4), &extra);
    EXPECT_EQ(grid.AddCellType(nullptr), -1);
    // No entry, or an index of 0 or below: the normal type.
    EXPECT_EQ(grid.GetCellType(5)->GetName(), "Normal Cell Type (default)");
    EXPECT_EQ(grid.GetCellType(-3), grid.GetCellType(0));
    EXPECT_NE(grid.GetCellType(1)->GetTypeId(), grid.GetCellType(0)->GetTypeId());

    // The sources are held by pointer so that they stay at the addresses the grid has registered
    // while the vector grows.
    std::vector<std::unique_ptr<CGridMemData>> sources;
    for (int i = 1; i <= 63; ++i) {
        sources.push_back(std::make_unique<CGridMemData>());
        EXPECT_EQ(grid.AddDataSource(sources.back().get()), i);
    }
    EXPECT_EQ(sources[4]->GetRegistryIndex(), 5);
    EXPECT_EQ(sources[4]->GetGrid(), &grid);
    CGridMemData oneTooMany;
    // Slots 1 to 63 are taken, so one more source is refused. Slot 0 is not handed out and reads
    // as null.
    EXPECT_EQ(grid.AddDataSource(&oneTooMany), -1);
    EXPECT_EQ(grid.AddDataSource(nullptr), -1);
    EXPECT_EQ(grid.GetRegisteredDataSource(63), sources.back().get());
    EXPECT_EQ(grid.GetRegisteredDataSource(0), nullptr);
}

TEST(GridCtrl, HookBaseAnswers) {
    CGridCtrl grid;
    std::string text = "unchanged";
    EXPECT_EQ(grid.HintText(3, 7, GridSection::CellArea, text), 1);
    EXPECT_EQ(text, "Col:3 Row:7");
    text = "unchanged";
    // This hook also answers 1 but leaves the text alone, unlike HintText, which writes one from
    // the column and row.
    EXPECT_EQ(grid.VScrollHintText(1, text), 1);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(grid.HelpContextId(0, 0, 1), 0);
    EXPECT_EQ(grid.SectionBackColor(GridSection::CellArea),
              GridEnvironment::Current().colors.window);
    EXPECT_EQ(grid.SectionBackColor(GridSection::Corner),
              GridEnvironment::Current().colors.buttonFace);
    EXPECT_EQ(grid.CellTypeNotify(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(grid.GetCellType(0)->NotifyGrid(0, 1, 2, 3, 4), 1);
    EXPECT_EQ(grid.CellTypeMessage(2, 5), 0);
}

TEST(GridCtrl, SystemColourChangeReachesHeadingsAndPens) {
    CGridCtrl grid;
    // The new colours come into force after the grid was built, so SystemColorsChanged has a real
    // change to carry to the headings and pens.
    GridEnvironment env;
    env.colors.buttonFace = RGB(9, 9, 9);
    env.colors.buttonShadow = RGB(8, 8, 8);
    ScopedGridEnvironment scoped(env);
    grid.SystemColorsChanged();
    EXPECT_EQ(grid.Sheet().headingDefaultCell->GetBackColor(), RGB(9, 9, 9));
    EXPECT_EQ(grid.ShadowPen().color, RGB(8, 8, 8));
}

}  // namespace

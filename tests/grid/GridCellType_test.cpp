/*
 * Checks how cell types draw and measure cells: borders, grid lines, background, aligned text,
 * overflow into neighbours and the focus rectangle. Most tests build a small Sheet, whose Draw
 * fetches a cell, looks up its type and lets that type draw into a recording context without a
 * window. Lines and Texts then pick the records of interest out of that context. The record keeps
 * growing, so a test that draws again on the same sheet clears it first. Overflow also works
 * through the sheet's sections, where drawing one cell marks its neighbour for repainting.
 */
#include "grid/GridCellType.h"

#include <gtest/gtest.h>

#include "GridTest_support.h"
#include "grid/GridCtrl.h"

namespace {

// The three channels are equal, so the byte order of a COLORREF does not show when this is printed
// in hex.
constexpr COLORREF kGridLine = RGB(220, 220, 220);

// The lines drawn, as "x1,y1-x2,y2 #colour".
std::vector<std::string> Lines(const RecordingDrawContext& dc) {
    std::vector<std::string> lines;
    for (const DrawRecord& r : dc.Drawn()) {
        if (r.op != DrawOp::LineTo) continue;
        char buffer[80];
        // A COLORREF keeps red in its lowest byte, so the hex reads blue, green, red: pure red
        // prints as #0000ff.
        std::snprintf(buffer, sizeof buffer, "%d,%d-%d,%d #%06x", r.points[0].x, r.points[0].y,
                      r.points[1].x, r.points[1].y, r.state.pen.color);
        lines.push_back(buffer);
    }
    return lines;
}

std::vector<DrawRecord> Texts(const RecordingDrawContext& dc) {
    std::vector<DrawRecord> texts;
    for (const DrawRecord& r : dc.Drawn()) {
        // Only TextOut counts. Wrapped and ellipsis texts go through DrawText and must be looked
        // up in the full record.
        if (r.op == DrawOp::TextOut) texts.push_back(r);
    }
    return texts;
}

struct Sheet {
    // The highlight and shadow colours are fixed here so that the 3D frames give known line
    // colours. The environment is installed before the grid member is constructed.
    GridEnvironment env = [] {
        GridEnvironment e;
        e.colors.buttonHighlight = RGB(255, 255, 255);
        e.colors.buttonShadow = RGB(128, 128, 128);
        return e;
    }();
    ScopedGridEnvironment scoped{env};
    CGridCtrl grid;
    RecordingSections sections;
    RecordingDrawContext dc;

    Sheet() {
        grid.SetSections(&sections);
        grid.SetNumberCols(4);
        grid.SetNumberRows(3);
    }
    CRect Rect(int col, int row) {
        CRect r;
        grid.GetCellRect(col, row, r);
        return r;
    }
    void Draw(int col, int row, int selected = 0, int current = 0) {
        CGridCell cell;
        // The cell type index comes from the fetched cell, so a test chooses the drawing type
        // through what it stores in the grid.
        grid.GetCell(col, row, cell);
        grid.GetCellType(cell.GetCellType())
            ->Draw(dc, Rect(col, row), col, row, cell, selected, current);
    }
};

TEST(GridCellType, BodyCellsGetGridLinesOnTheirRightAndBottom) {
    Sheet s;
    s.Draw(1, 1);
    char right[64], bottom[64];
    // Cell 1,1 covers 75,20 to 150,40 with the default size of 75 by 20. The lines lie on its last
    // pixel column and row, 149 and 39, and as a line leaves out its end point, ending at 150 and
    // 40 stays inside the cell.
    std::snprintf(right, sizeof right, "149,20-149,40 #%06x", kGridLine);
    std::snprintf(bottom, sizeof bottom, "75,39-150,39 #%06x", kGridLine);
    EXPECT_EQ(Lines(s.dc), (std::vector<std::string>{right, bottom}));
    // The background fills the cell inside the lines.
    const std::vector<DrawRecord> drawn = s.dc.Drawn();
    ASSERT_FALSE(drawn.empty());
    // The lines come first and the fill last, so the fill has to stop at 149 and 39 or it would
    // wipe them out.
    EXPECT_EQ(drawn.back().op, DrawOp::FillSolidRect);
    EXPECT_EQ(drawn.back().rect, CRect(75, 20, 149, 39));

    s.dc.Clear();
    s.grid.Sheet().gridLines = 0;
    s.Draw(1, 1);
    EXPECT_TRUE(Lines(s.dc).empty());
}

TEST(GridCellType, ARaisedHeadingFrameHasNoGridLines) {
    Sheet s;
    CGridCell heading;
    s.grid.GetCell(0, -1, heading);
    ASSERT_EQ(heading.GetBorderStyle(), GridBorder::Raised3D);
    CRect inner;
    s.grid.GetCellType(0)->DrawBorder(s.dc, {0, 0, 75, 20}, inner, heading);
    // The frame is one closed path: left and top in the highlight colour, then right and bottom in
    // the shadow colour. It takes one pixel from each side of the inner rectangle.
    EXPECT_EQ(Lines(s.dc), (std::vector<std::string>{"0,19-0,0 #ffffff", "0,0-74,0 #ffffff",
                                                     "74,0-74,19 #808080", "74,19-0,19 #808080"}));
    EXPECT_EQ(inner, CRect(1, 1, 74, 19));

    // A recessed frame turns the colours round; a wider one draws more lines.
    s.dc.Clear();
    s.grid.Sheet().border3DWidth = 2;
    heading.SetBorderStyle(GridBorder::Recessed3D);
    s.grid.GetCellType(0)->DrawBorder(s.dc, {0, 0, 75, 20}, inner, heading);
    const std::vector<std::string> lines = Lines(s.dc);
    // A width of 2 gives two rings of four lines, the outer one first. Index 5 is therefore the
    // top line of the inner ring, one pixel in from each edge.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "0,19-0,0 #808080");
    EXPECT_EQ(lines[5], "1,1-73,1 #808080");
    EXPECT_EQ(inner, CRect(2, 2, 73, 18));
}

TEST(GridCellType, BorderStylesDrawTheirSides) {
    Sheet s;
    s.grid.Sheet().gridLines = 0;
    CGridCell cell;
    // Each side has its own four bits: left lowest, then top, then right. This style gives one
    // line on the left, two at the top and three on the right, stacked inwards.
    cell.SetBorderStyle(GridBorder::ThinLeft | (GridBorder::ThinTop << 4) |
                        (GridBorder::ThinRight << 8));
    Pen red{PenStyle::Solid, 1, RGB(255, 0, 0)};
    cell.SetBorderPen(&red);
    CRect inner;
    s.grid.GetCellType(0)->DrawBorder(s.dc, {10, 10, 50, 30}, inner, cell);
    EXPECT_EQ(Lines(s.dc),
              (std::vector<std::string>{"10,10-10,30 #0000ff", "10,10-50,10 #0000ff",
                                        "10,11-50,11 #0000ff", "49,10-49,30 #0000ff",
                                        "48,10-48,30 #0000ff", "47,10-47,30 #0000ff"}));
    // The inner rectangle loses as many pixels as lines were drawn: 10 + 1, 10 + 2 and 50 - 3. The
    // bottom has no style and stays at 30.
    EXPECT_EQ(inner, CRect(11, 12, 47, 30));
}

struct AlignCase {
    int alignment;
    const char* where;
};

TEST(GridCellType, TextIsPlacedByEachAlignment) {
    const AlignCase cases[] = {
        {0, "left top"},
        {GridAlign::Left, "left top"},
        {GridAlign::Right, "right top"},
        {GridAlign::Center, "centre top"},
        {GridAlign::Bottom, "left bottom"},
        {GridAlign::VCenter, "left middle"},
        {GridAlign::Right | GridAlign::Bottom, "right bottom"},
        {GridAlign::Center | GridAlign::VCenter, "centre middle"},
    };
    for (const AlignCase& c : cases) {
        Sheet s;
        CGridCell cell;
        cell.SetText("Abc");
        // Alignment 0 is left unset rather than stored, so the first case checks the default of a
        // cell without that property.
        if (c.alignment) cell.SetAlignment(c.alignment);
        s.grid.SetCell(1, 1, cell);
        s.Draw(1, 1);
        const std::vector<DrawRecord> texts = Texts(s.dc);
        ASSERT_EQ(texts.size(), 1u) << c.where;
        const CSize size = s.dc.GetTextExtent("Abc");
        // Inside the grid lines the cell is (75, 20)-(149, 39).
        const std::string where = c.where;
        // Text keeps 4 pixels from the left or right and 1 from the top or bottom. Centring halves
        // what the text leaves of the inner width 149 - 75 = 74 and the inner height 39 - 20 = 19.
        const int x = where.find("right") == 0    ? 149 - 4 - size.cx
                      : where.find("centre") == 0 ? 75 + (74 - size.cx) / 2
                                                  : 75 + 4;
        const int y = where.find("bottom") != std::string::npos   ? 39 - size.cy - 1
                      : where.find("middle") != std::string::npos ? 20 + (19 - size.cy) / 2
                                                                  : 21;
        EXPECT_EQ(texts[0].points[0], CPoint(x, y)) << c.where;
        EXPECT_EQ(texts[0].text, "Abc");
    }
}

TEST(GridCellType, SelectedAndCurrentCellsUseTheHighlightColours) {
    Sheet s;
    s.grid.QuickSetText(0, 0, "x");
    s.Draw(0, 0, 1, 0);
    EXPECT_EQ(Texts(s.dc)[0].state.textColor, GridEnvironment::Current().colors.highlightText);
    s.dc.Clear();
    s.Draw(0, 0, 0, 1);  // current, but the sheet does not highlight it
    EXPECT_EQ(Texts(s.dc)[0].state.textColor, GridEnvironment::Current().colors.windowText);
    s.dc.Clear();
    // This bit makes the current cell use the highlight colours even when it is not selected.
    s.grid.Sheet().drawingFlags |= 2;
    s.Draw(0, 0, 0, 1);
    EXPECT_EQ(Texts(s.dc)[0].state.bkColor, GridEnvironment::Current().colors.highlight);
}

TEST(GridCellType, LongTextOverflowsIntoEmptyNeighboursOnly) {
    Sheet s;
    const std::string longText = "a text far too long for one column of the sheet";
    s.grid.QuickSetText(0, 0, longText);
    s.grid.QuickSetText(2, 0, "own");

    s.Draw(0, 0);
    // The neighbour is painted again so the overflow shows.
    EXPECT_TRUE(s.sections.pending.Contains(1, 0));

    s.dc.Clear();
    s.sections.pending.Clear();
    // The empty cell draws the overflow itself: it finds the text to its left and draws all of it
    // from the source cell's start, clipped to its own inner area. It then marks the next cell,
    // although that one has its own text and will show nothing of the overflow.
    s.Draw(1, 0);
    std::vector<DrawRecord> texts = Texts(s.dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, longText);
    EXPECT_EQ(texts[0].points[0].x, 75 + 4 - 75);  // drawn where the source cell starts
    EXPECT_EQ(texts[0].state.clip, CRect(75, 0, 149, 19));
    EXPECT_TRUE(s.sections.pending.Contains(2, 0));

    // A cell with a text of its own never shows the neighbour's.
    s.dc.Clear();
    s.Draw(2, 0);
    texts = Texts(s.dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "own");
}

TEST(GridCellType, WhatStopsAnOverflow) {
    struct Case {
        const char* what;
        void (*setUp)(CGridCtrl&);
    };
    const Case cases[] = {
        {"text that fits", [](CGridCtrl& g) { g.QuickSetText(0, 0, "short"); }},
        {"overflow off",
         [](CGridCtrl& g) {
             g.QuickSetText(0, 0, std::string(60, 'x'));
             g.Sheet().textOverflow = 0;
         }},
        {"right-aligned source",
         [](CGridCtrl& g) {
             CGridCell c;
             c.SetText(std::string(60, 'x'));
             c.SetAlignment(GridAlign::Right);
             g.SetCell(0, 0, c);
         }},
        {"a type that allows none",
         [](CGridCtrl& g) {
             CGridCell c;
             c.SetText(std::string(60, 'x'));
             c.SetCellType(2);
             g.SetCell(0, 0, c);
         }},
        {"empty cell not left-aligned",
         [](CGridCtrl& g) {
             g.QuickSetText(0, 0, std::string(60, 'x'));
             CGridCell c;
             c.SetAlignment(GridAlign::Center);
             g.SetColDefault(1, c);
         }},
    };
    for (const Case& c : cases) {
        Sheet s;
        // Each setup puts a text in column 0 and one obstacle in the way. Drawing the empty column
        // 1 must then yield no text at all.
        c.setUp(s.grid);
        s.Draw(1, 0);
        EXPECT_TRUE(Texts(s.dc).empty()) << c.what;
    }

    // With the base answer of FindTextToLeft nothing overflows.
    struct NoLeft : CGridMemData {
        // Calling the base version switches off the search to the left, while the rest of the
        // memory source keeps working.
        int FindTextToLeft(int& col, int row) override {
            return CGridDataSource::FindTextToLeft(col, row);
        }
    } source;
    Sheet s;
    s.grid.Sheet().dataSource = &source;
    // A column holds a source pointer of its own, so column 0 is set along with the sheet, before
    // the text is stored. The source is declared before the sheet and so outlives it.
    s.grid.Sheet().columns[0].dataSource = &source;
    s.grid.QuickSetText(0, 0, std::string(60, 'x'));
    s.Draw(1, 0);
    EXPECT_TRUE(Texts(s.dc).empty());
}

TEST(GridCellType, WrappedAndEllipsisTexts) {
    Sheet s;
    CGridCell cell;
    cell.SetText("one two three");
    cell.SetExtendedStyle(GridTextStyle::WordWrap);
    cell.SetAlignment(GridAlign::Right);
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0);
    std::vector<DrawRecord> drawn = s.dc.Drawn();
    ASSERT_EQ(drawn.back().op, DrawOp::DrawText);
    EXPECT_EQ(drawn.back().value, DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
    // The inner right edge is 74, and the wrapped text keeps the same 4 pixel margin from it as a
    // single line does.
    EXPECT_EQ(drawn.back().rect, CRect(0, 0, 74 - 4, 19));

    s.dc.Clear();
    cell.SetExtendedStyle(GridTextStyle::Ellipsis);
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0);
    drawn = s.dc.Drawn();
    ASSERT_EQ(drawn.back().op, DrawOp::DrawText);
    // The cell is still right-aligned, but the ellipsis form passes no DT_RIGHT.
    EXPECT_EQ(drawn.back().value, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_EQ(drawn.back().rect.left, 3);

    // Labels instead of texts.
    s.dc.Clear();
    // Setting this style replaces the ellipsis. The cell still has its text, so the label must win
    // over it.
    cell.SetExtendedStyle(GridTextStyle::ShowLabel);
    cell.SetLabel("label");
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0);
    ASSERT_EQ(Texts(s.dc).size(), 1u);
    EXPECT_EQ(Texts(s.dc)[0].text, "label");
}

TEST(GridCellType, BestSizes) {
    Sheet s;
    CGridCellType& type = *s.grid.GetCellType(0);
    CGridCell empty;
    CSize size;
    type.GetBestSize(s.dc, size, empty);
    EXPECT_EQ(size, CSize(9, 5));

    CGridCell text;
    text.SetText("Hello");
    type.GetBestSize(s.dc, size, text);
    const CSize extent = s.dc.GetTextExtent("Hello");
    // Text adds 6 pixels to its width and 2 to its height; an empty cell still asks for 9 by 5.
    EXPECT_EQ(size, CSize(extent.cx + 6, extent.cy + 2));

    text.SetExtendedStyle(GridTextStyle::Ellipsis);
    type.GetBestSize(s.dc, size, text);
    EXPECT_GT(size.cx, extent.cx + 6);

    struct Picture : CGridBitmap {
        CSize GetSize() const override { return {28, 14}; }
    } picture;
    empty.SetBitmap(&picture);
    type.GetBestSize(s.dc, size, empty);
    // The picture counts in proportion to its own shape, 7 * 28 / 14 = 14 pixels wide, so the
    // width is 3 + 14 + 6 + 6 = 29. The height stays that of the empty cell.
    EXPECT_EQ(size, CSize(3 + 7 * 28 / 14 + 6 + 6, 5));
}

TEST(GridCellType, OverflowPermission) {
    CGridCellType normal;
    CGridCell cell;
    EXPECT_EQ(normal.CanOverflow(cell), 1);
    cell.SetExtendedStyle(GridTextStyle::WordWrap);
    EXPECT_EQ(normal.CanOverflow(cell), 0);
    cell.SetAlignment(GridAlign::Left | GridAlign::VCenter);
    // The word-wrap style is still set here; the explicit left and vertically centred alignment
    // allows the overflow again.
    EXPECT_EQ(normal.CanOverflow(cell), 1);
    CGridCell joined;
    joined.SetJoinInfo(1, 1, 0);
    EXPECT_EQ(normal.CanOverflow(joined), 0);
    CGridCheckBoxType checkBox;
    EXPECT_EQ(checkBox.CanOverflow(CGridCell()), 0);
}

TEST(GridCellType, TheGridDrawsItsFocusRectangleUnlessTheTypeDoes) {
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    RecordingDrawContext dc;
    grid.DrawCurrentCellFocus(dc, {0, 0, 75, 20});
    const std::vector<DrawRecord> drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].op, DrawOp::Rectangle);
    EXPECT_EQ(drawn[0].rect, CRect(0, 0, 74, 19));
    // The rectangle inverts the pixels beneath it, so it shows on any cell colour, and drawing it
    // a second time removes it.
    EXPECT_EQ(drawn[0].state.rop, RasterOp::Not);

    struct OwnFocus : CGridCellType {
        // Returning 1 tells the grid that the type has dealt with the focus, so the grid leaves
        // out its own rectangle even though nothing was drawn here.
        int DrawFocus(DrawContext&, const CRect&, int, int) override { return 1; }
    } own;
    CGridCell def;
    def.SetCellType(grid.AddCellType(&own));
    grid.SetColDefault(0, def);
    RecordingDrawContext dc2;
    grid.DrawCurrentCellFocus(dc2, {0, 0, 75, 20});
    EXPECT_TRUE(dc2.Drawn().empty());
}

}  // namespace

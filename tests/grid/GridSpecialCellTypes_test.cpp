/*
 * Checks the special cell types of a grid: check box, arrows, drop list with its list box, and
 * heading. The tests call a type's drawing, mouse and key methods directly and read the outcome
 * from the recorded drawing operations, from the notes a grid subclass keeps of the messages sent
 * to it, and from the cell's stored value or text. Cells are changed as copies, which must be
 * written back before a type can find them in the grid. The drop list's type object holds the open
 * list and the pressed button, so those tests depend on the order of their calls.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "GridTest_support.h"
#include "GridWindowTest_support.h"
#include "grid/GridCellType.h"
#include "grid/GridCtrl.h"
#include "grid/GridListBox.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(255, 255, 255);

// Remembers what the cell types tell it, and answers as told.
class NotifyGrid : public CGridCtrl {
public:
    std::vector<std::string> notes;
    int answer = 1;
    std::vector<std::string> replaceItems;  // taken on opening when set

    // What param holds depends on the message: two list messages carry a pointer to a string, the
    // opening one a pointer to the items, the rest a plain number. A note reads type, cell,
    // message, value: "1 1,1 100 3" is type 1 at (1,1) with message 100 and three items.
    int CellTypeNotify(int typeIndex, int col, int row, int message, long param) override {
        std::string note = std::to_string(typeIndex) + " " + std::to_string(col) + "," +
                           std::to_string(row) + " " + std::to_string(message);
        if (message == GridNotify::ListChosen || message == GridNotify::ListStored) {
            note += " " + *reinterpret_cast<std::string*>(param);
        } else if (message == GridNotify::ListOpening) {
            auto* items = reinterpret_cast<std::vector<std::string>*>(param);
            note += " " + std::to_string(items->size());
            if (!replaceItems.empty()) *items = replaceItems;
        } else {
            note += " " + std::to_string(param);
        }
        notes.push_back(note);
        // One answer serves for every message, so a test that wants to refuse a later message sets
        // it after the earlier ones have passed.
        return answer;
    }
};

// Member order matters here: the environment is filled, then put in force, and then the grid is
// built under it. Destruction runs the other way, so the grid goes before the environment is
// withdrawn.
struct TypeSheet {
    GridEnvironment env = [] {
        GridEnvironment e;
        e.colors.buttonHighlight = kLight;
        e.colors.buttonShadow = kShadow;
        e.verticalScrollBarWidth = 16;
        return e;
    }();
    ScopedGridEnvironment scoped{env};
    NotifyGrid grid;
    GridWindows windows;
    RecordingDrawContext dc;

    TypeSheet() {
        windows.Attach(grid);
        grid.CreateGrid();
        grid.LayoutWindows(400, 300);
        grid.SetNumberCols(4);
        grid.SetNumberRows(30);
    }
    CRect Rect(int col, int row) {
        CRect r;
        grid.GetCellRect(col, row, r);
        return r;
    }
    // Changes a copy of the cell and writes it back. The returned copy belongs to the caller:
    // later changes to it need another SetCell to reach the grid. A style of 0 leaves the extended
    // style as it was.
    CGridCell Typed(int col, int row, int type, int style = 0) {
        CGridCell cell;
        grid.GetCell(col, row, cell);
        cell.SetCellType(type);
        if (style) cell.SetExtendedStyle(style);
        grid.SetCell(col, row, cell);
        return cell;
    }
    // Draws one cell straight through its type, in the rectangle the caller gives; that need not
    // be where the cell lies in the grid. The records pile up until dc.Clear().
    void Draw(int col, int row, const CRect& rect, int current = 0) {
        CGridCell cell;
        grid.GetCell(col, row, cell);
        grid.GetCellType(cell.GetCellType())->Draw(dc, rect, col, row, cell, 0, current);
    }
    int Value(int col, int row) {
        CGridCell cell;
        grid.GetCell(col, row, cell);
        return static_cast<int>(cell.GetNumber());
    }
};

int Count(const RecordingDrawContext& dc, DrawOp op) {
    int n = 0;
    for (const DrawRecord& r : dc.Drawn()) n += r.op == op ? 1 : 0;
    return n;
}

std::vector<std::string> LinesIn(const RecordingDrawContext& dc, COLORREF color) {
    std::vector<std::string> out;
    for (const auto& [a, b] : LinesOf(dc, color)) {
        // Four ints of up to 11 characters, three separators and the ending zero make exactly 48.
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%d,%d-%d,%d", a.x, a.y, b.x, b.y);
        out.push_back(buffer);
    }
    return out;
}

// ---- check box --------------------------------------------------------------

TEST(GridCheckBoxType, TogglesBySpaceAndByAPressInTheBox) {
    // The point is read for presses alone. With the box from (3, 4) to (15, 16), the point (8, 10)
    // hits it and (40, 10) lies to its right.
    struct Case {
        const char* what;
        int style;
        int start;
        bool readOnly;
        bool space;  // else a press at `at`
        CPoint at;   // relative to the cell's top left
        int expected;
    };
    // A 75 x 20 cell: the box is 12 pixels from (3, 4).
    const Case cases[] = {
        {"two states, set, by space", 0, 1, false, true, {}, 0},
        {"two states, clear, by space", 0, 0, false, true, {}, 1},
        {"three states at 2 wrap to 0", GridCheckStyle::ThreeState, 2, false, true, {}, 0},
        {"three states at 1 go to 2", GridCheckStyle::ThreeState, 1, false, true, {}, 2},
        {"press inside the box", 0, 0, false, false, {8, 10}, 1},
        {"press beside the box", 0, 0, false, false, {40, 10}, 0},
        {"read-only ignores space", 0, 1, true, true, {}, 1},
        {"read-only ignores a press", 0, 0, true, false, {8, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSheet s;
        CGridCell cell = s.Typed(1, 2, 2, c.style);
        cell.SetNumber(c.start);
        cell.SetReadOnly(c.readOnly ? 1 : 0);
        s.grid.SetCell(1, 2, cell);
        CGridCellType* type = s.grid.GetCellType(2);
        const CRect rect = s.Rect(1, 2);
        int handled;
        if (c.space) {
            unsigned ch = ' ';
            handled = type->OnChar(1, 2, ch);
        } else {
            // The 1 means the button goes down; a release passes 0. The point shares the
            // rectangle's coordinates, so the offset is added to its corner.
            handled = type->OnLeftButton(1, 2, 1, rect, {rect.left + c.at.x, rect.top + c.at.y});
        }
        EXPECT_EQ(s.Value(1, 2), c.expected);
        const bool changed = c.expected != c.start;
        // The answer 1 goes with a changed value here: a press beside the box, or input to a
        // read-only cell, answers 0 and sends no message.
        EXPECT_EQ(handled, changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(s.grid.notes,
                      std::vector<std::string>{"2 1,2 53 " + std::to_string(c.expected)});
        } else {
            EXPECT_TRUE(s.grid.notes.empty());
        }
    }
}

TEST(GridCheckBoxType, BoxPlacementFollowsSizeStyleAndAlignment) {
    struct Case {
        const char* what;
        CRect cell;
        int style;
        int alignment;
        CRect box;
    };
    // A cell 30 high has (30 - 12) / 2 = 9 rows above its box; one 10 high has a box of 4 with 3
    // rows above and below. With the box alone the alignment moves it: centred at (80 - 12) / 2 =
    // 34, or ending 6 pixels short of the right or bottom edge, at 80 - 6 = 74 and 30 - 6 = 24.
    const Case cases[] = {
        {"12 pixels at most, left + 3, centred", {0, 0, 80, 30}, 0, 0, {3, 9, 15, 21}},
        {"10 high gives 4", {0, 0, 80, 10}, 0, 0, {3, 3, 7, 7}},
        {"round is one wider", {0, 0, 80, 20}, GridCheckStyle::Round, 0, {3, 4, 16, 16}},
        {"box only, centred",
         {0, 0, 80, 20},
         GridCheckStyle::BoxOnly,
         GridAlign::Center,
         {34, 4, 46, 16}},
        {"box only, right",
         {0, 0, 80, 20},
         GridCheckStyle::BoxOnly,
         GridAlign::Right,
         {62, 4, 74, 16}},
        {"box only, top", {0, 0, 80, 30}, GridCheckStyle::BoxOnly, GridAlign::Top, {3, 3, 15, 15}},
        {"box only, bottom",
         {0, 0, 80, 30},
         GridCheckStyle::BoxOnly,
         GridAlign::Bottom,
         {3, 12, 15, 24}},
        {"alignment ignored with a label", {0, 0, 80, 20}, 0, GridAlign::Right, {3, 4, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CGridCheckBoxType::BoxRect(c.cell, c.style, c.alignment), c.box);
    }
}

TEST(GridCheckBoxType, SmallBoxDrawsNeitherFrameNorMark) {
    TypeSheet s;
    CGridCell cell = s.Typed(0, 0, 2);
    cell.SetNumber(1);
    cell.SetLabel("On");
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0, {0, 0, 75, 11});  // 10 inside the grid line: a 4-pixel box
    EXPECT_EQ(Count(s.dc, DrawOp::Rectangle), 0);
    EXPECT_TRUE(LinesIn(s.dc, kBlack).empty());
    // The label still shows, right of the box.
    ASSERT_EQ(TextsOf(s.dc), std::vector<std::string>{"On"});
}

TEST(GridCheckBoxType, DrawsFrameCrossAndLabel) {
    TypeSheet s;
    CGridCell cell = s.Typed(0, 0, 2);
    cell.SetNumber(1);
    cell.SetLabel("Enabled");
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0, {0, 0, 75, 21});
    // A flat black square and both diagonals, thicker from 10 pixels on.
    std::vector<DrawRecord> boxes;
    for (const DrawRecord& r : s.dc.Drawn()) {
        if (r.op == DrawOp::Rectangle) boxes.push_back(r);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, CRect(3, 4, 15, 16));
    EXPECT_EQ(boxes[0].state.pen.color, kBlack);
    // Each diagonal is drawn twice, one pixel apart: y = x + 1 and y = x going down, x + y = 18
    // and x + y = 19 going up. A line's end point is not painted, so the mark covers columns 5 to
    // 12 and rows 6 to 13, inside a frame that runs from (3, 4) to (14, 15).
    EXPECT_EQ(LinesIn(s.dc, kBlack),
              (std::vector<std::string>{"5,6-13,14", "5,13-13,5", "6,6-13,13", "6,13-13,6"}));
    ASSERT_EQ(TextsOf(s.dc), std::vector<std::string>{"Enabled"});
    EXPECT_GE(s.dc.Drawn().back().points.empty() ? 0 : s.dc.Drawn().back().points[0].x, 0);
    for (const DrawRecord& r : s.dc.Drawn()) {
        if (r.op == DrawOp::TextOut) EXPECT_GE(r.points[0].x, 3 + 12 + 6);
    }
}

TEST(GridCheckBoxType, UndeterminedAndReadOnlyBoxesAreHalftone) {
    struct Case {
        const char* what;
        int value;
        bool readOnly;
        bool halftone;
        COLORREF mark;  // 0xFFFFFFFF: none
    };
    const Case cases[] = {
        {"clear", 0, false, false, 0xFFFFFFFF},
        {"set", 1, false, false, kBlack},
        {"undetermined", 2, false, true, kShadow},
        {"read-only clear", 0, true, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSheet s;
        CGridCell cell = s.Typed(0, 0, 2, GridCheckStyle::ThreeState);
        cell.SetNumber(c.value);
        cell.SetReadOnly(c.readOnly ? 1 : 0);
        s.grid.SetCell(0, 0, cell);
        s.Draw(0, 0, {0, 0, 75, 21});
        // SetPixel turns up in the drawing just when the box has its halftone, so counting it
        // detects the pattern.
        EXPECT_EQ(Count(s.dc, DrawOp::SetPixel) > 0, c.halftone);
        // Inside the box every other pixel takes the highlight colour.
        for (const DrawRecord& r : s.dc.Drawn()) {
            if (r.op != DrawOp::SetPixel) continue;
            EXPECT_EQ((r.points[0].x + r.points[0].y) % 2, 1);
            EXPECT_EQ(r.color, kLight);
        }
        const bool marked = c.mark != 0xFFFFFFFF;
        // The four shadow lines are the doubled cross of the undetermined state. The other cases
        // expect no line in that colour.
        EXPECT_EQ(LinesIn(s.dc, kShadow).size(), marked && c.mark == kShadow ? 4u : 0u);
    }
}

TEST(GridCheckBoxType, TickAndRoundMarks) {
    TypeSheet s;
    CGridCell cell = s.Typed(0, 0, 2, GridCheckStyle::Tick | GridCheckStyle::Raised);
    cell.SetNumber(1);
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0, {0, 0, 75, 21});
    // Three strokes wide from size 10 on: two segments each.
    EXPECT_EQ(LinesIn(s.dc, kBlack).size(), 2u + 6u);
    // The raised frame is built from single lines, two of them black, so no Rectangle is recorded.
    EXPECT_EQ(Count(s.dc, DrawOp::Rectangle), 0);

    s.dc.Clear();
    cell.SetExtendedStyle(GridCheckStyle::Round);
    s.grid.SetCell(0, 0, cell);
    s.Draw(0, 0, {0, 0, 75, 21});
    std::vector<CRect> ellipses;
    for (const DrawRecord& r : s.dc.Drawn()) {
        if (r.op == DrawOp::Ellipse) ellipses.push_back(r.rect);
    }
    // The dot is the box's ellipse shrunk by 3 on each side: (3, 4, 16, 16) becomes (6, 7, 13,
    // 13).
    EXPECT_EQ(ellipses, (std::vector<CRect>{{3, 4, 16, 16}, {6, 7, 13, 13}}));
}

TEST(GridCheckBoxType, BestSize) {
    TypeSheet s;
    CGridCell cell = s.Typed(0, 0, 2);
    cell.SetLabel("Label");
    CSize size;
    s.grid.GetCellType(2)->GetBestSize(s.dc, size, cell);
    const CSize text = s.dc.GetTextExtent("Label");
    EXPECT_EQ(size, CSize(text.cx + 24, text.cy + 2));
    cell.SetExtendedStyle(GridCheckStyle::BoxOnly);
    s.grid.GetCellType(2)->GetBestSize(s.dc, size, cell);
    // With the box alone the label adds nothing, neither to the width of 18 nor to the height of
    // 2.
    EXPECT_EQ(size, CSize(18, 2));
}

// ---- side arrows ------------------------------------------------------------

TEST(GridArrowType, ArrowsByStyle) {
    // An arrow is four upright lines, each shorter than the last by one pixel at both ends: with
    // the end point left out they are 7, 5, 3 and 1 pixels tall, which brings the tip to row 10.
    // One arrow fills columns 35 to 38, two fill 33 to 36 and 37 to 40. A left arrow is drawn from
    // its base at the right to its tip, so its columns count down.
    struct Case {
        const char* what;
        int style;
        std::vector<std::string> lines;
    };
    // Cell (0,0,75,21): inside 74 x 20, centre (37, 10).
    const Case cases[] = {
        {"none: one right", 0, {"35,7-35,14", "36,8-36,13", "37,9-37,12", "38,10-38,11"}},
        {"one right",
         GridArrowStyle::Right,
         {"35,7-35,14", "36,8-36,13", "37,9-37,12", "38,10-38,11"}},
        {"one left",
         GridArrowStyle::Left,
         {"38,7-38,14", "37,8-37,13", "36,9-36,12", "35,10-35,11"}},
        {"two right",
         GridArrowStyle::TwoRight,
         {"33,7-33,14", "34,8-34,13", "35,9-35,12", "36,10-36,11", "37,7-37,14", "38,8-38,13",
          "39,9-39,12", "40,10-40,11"}},
        {"two left",
         GridArrowStyle::TwoLeft,
         {"40,7-40,14", "39,8-39,13", "38,9-38,12", "37,10-37,11", "36,7-36,14", "35,8-35,13",
          "34,9-34,12", "33,10-33,11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSheet s;
        CGridCell cell = s.Typed(0, 0, 3, c.style);
        cell.SetTextColor(RGB(0, 0, 200));
        s.grid.SetCell(0, 0, cell);
        s.Draw(0, 0, {0, 0, 75, 21});
        EXPECT_EQ(LinesIn(s.dc, RGB(0, 0, 200)), c.lines);
    }
}

TEST(GridArrowType, NarrowCellShowsOnlyItsBackground) {
    TypeSheet s;
    CGridCell cell = s.Typed(0, 0, 3);
    cell.SetTextColor(RGB(0, 0, 200));
    cell.SetBackColor(RGB(10, 20, 30));
    s.grid.SetCell(0, 0, cell);
    s.grid.Sheet().gridLines = 0;
    s.Draw(0, 0, {0, 0, 3, 20});
    const std::vector<DrawRecord> drawn = s.dc.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].op, DrawOp::FillSolidRect);
    EXPECT_EQ(drawn[0].color, RGB(10, 20, 30));
}

// ---- drop list --------------------------------------------------------------

TEST(GridDropListType, ItemsEndAtTheLastLineFeed) {
    struct Case {
        const char* label;
        std::vector<std::string> items;
    };
    // A line feed closes an item, so text after the last one is dropped: the c in the first label
    // and the whole of the fourth. Two line feeds alone give two empty items. A label must
    // therefore end in a line feed to offer its last item.
    const Case cases[] = {
        {"a\nb\nc", {"a", "b"}}, {"a\nb\nc\n", {"a", "b", "c"}}, {"", {}}, {"only", {}},
        {"\n\n", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CGridDropListType::SplitItems(c.label), c.items);
    }
}

TEST(GridDropListType, ListRectangleUnderTheCell) {
    struct Case {
        const char* what;
        CRect cell;
        int items;
        CSize area;
        CRect list;
    };
    // The list is as wide as the cell, 10 pixels to its right, and items * 13 + 6 high with at
    // most 15 items: 15 * 13 + 6 = 201, so it ends at 241. A list that would leave the area is
    // moved back, to 300 - 136 = 164 for ten items and to 400 - 75 = 325 sideways. The top stops
    // at 0, so 201 pixels in an area of 100 run out at the bottom.
    const Case cases[] = {
        {"three items", {10, 20, 85, 40}, 3, {400, 300}, {20, 40, 95, 40 + 3 * 13 + 6}},
        {"twenty items give fifteen", {10, 20, 85, 40}, 20, {400, 300}, {20, 40, 95, 241}},
        {"too low: moved up", {10, 200, 85, 220}, 10, {400, 300}, {20, 164, 95, 300}},
        {"too far right: moved left", {350, 20, 425, 40}, 1, {400, 300}, {325, 40, 400, 59}},
        {"never above 0", {0, 20, 75, 40}, 15, {100, 100}, {10, 0, 85, 201}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CGridDropListType::ListRect(c.cell, c.items, 13, c.area), c.list);
    }
}

// A sheet whose current cell (1, 1) is a drop list of three colours showing green. The type object
// is fetched from the grid, which the base has already built, and it remembers which cell has its
// list open.
struct DropSheet : TypeSheet {
    CGridDropListType& type = *dynamic_cast<CGridDropListType*>(grid.GetCellType(1));
    CRect rect;
    DropSheet() {
        CGridCell cell = Typed(1, 1, 1);
        cell.SetLabel("red\ngreen\nblue\n");
        cell.SetText("green");
        grid.SetCell(1, 1, cell);
        grid.SetCurrentCell(1, 1);
        rect = Rect(1, 1);
    }
    int PressButton() { return type.OnLeftButton(1, 1, 1, rect, {rect.right - 4, rect.top + 5}); }
};

TEST(GridDropListType, PressOnTheButtonOpensASecondPressCloses) {
    DropSheet s;
    EXPECT_EQ(s.type.OnLeftButton(1, 1, 1, s.rect, {s.rect.left + 5, s.rect.top + 5}), 0);
    EXPECT_FALSE(s.type.List().IsShown());

    EXPECT_EQ(s.PressButton(), 1);
    ASSERT_TRUE(s.type.List().IsShown());
    EXPECT_EQ(s.type.List().Items(), (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(s.type.OpenColumn(), 1);
    EXPECT_EQ(s.type.OpenRow(), 1);
    EXPECT_FALSE(s.type.ButtonPressed()) << "opening the list clears the press";
    EXPECT_EQ(s.grid.notes, std::vector<std::string>{"1 1,1 100 3"});
    // Under the cell, 10 pixels to the right, 3 items of 12 pixels.
    EXPECT_EQ(s.type.List().Rect(),
              CRect(s.rect.left + 10, s.rect.bottom, s.rect.right + 10, s.rect.bottom + 42));

    EXPECT_EQ(s.PressButton(), 1);
    EXPECT_FALSE(s.type.List().IsShown());
    EXPECT_LT(s.type.OpenColumn(), 0);
}

TEST(GridDropListType, OwnerMayChangeOrRefuseTheItems) {
    DropSheet s;
    s.grid.replaceItems = {"one", "two"};
    s.PressButton();
    EXPECT_EQ(s.type.List().Items(), (std::vector<std::string>{"one", "two"}));
    s.type.List().Destroy();

    DropSheet refused;
    refused.grid.answer = 0;
    refused.PressButton();
    EXPECT_FALSE(refused.type.List().IsShown());
}

TEST(GridDropListType, ReadOnlyCellOpensNothing) {
    DropSheet s;
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    cell.SetReadOnly(1);
    s.grid.SetCell(1, 1, cell);
    s.PressButton();
    EXPECT_FALSE(s.type.List().IsShown());
    EXPECT_TRUE(s.grid.notes.empty());
}

TEST(GridDropListType, EnterAndCtrlDownOpenTheList) {
    DropSheet s;
    int key = GridKey::Down;
    // Control is not part of the key: it comes from the sheet's lastInputKeys. A plain Down stays
    // unused, and the same key with Control opens the list.
    EXPECT_EQ(s.type.OnKeyDown(1, 1, key), 0);
    EXPECT_FALSE(s.type.List().IsShown());
    s.grid.Sheet().lastInputKeys = GridKeys::Control;
    EXPECT_EQ(s.type.OnKeyDown(1, 1, key), 1);
    // A key that was used is set to 0 for the caller, so it has to be loaded again before the next
    // call.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(s.type.List().IsShown());
    s.type.List().Destroy();

    key = GridKey::Return;
    s.grid.Sheet().lastInputKeys = 0;
    EXPECT_EQ(s.type.OnKeyDown(1, 1, key), 1);
    EXPECT_TRUE(s.type.List().IsShown());
    unsigned ch = '\r';
    // The carriage return is taken by the type as well, while a character such as x is left to the
    // caller.
    EXPECT_EQ(s.type.OnChar(1, 1, ch), 1);
    ch = 'x';
    EXPECT_EQ(s.type.OnChar(1, 1, ch), 0);
}

TEST(GridDropListType, ItemHeightFromTheFont) {
    // At 96 pixels an inch, -12 gives 12 * 96 / 72 = 16 pixels and -9 gives 12, while the positive
    // 14 stays 14.
    struct Case {
        int height;
        int itemHeight;
    };
    // Character heights are points at the measuring context's 96 pixels an
    // inch; cell heights are taken as they are.
    for (const Case& c : {Case{-12, 16}, Case{-9, 12}, Case{14, 14}}) {
        SCOPED_TRACE(c.height);
        DropSheet s;
        LogFont font;
        font.height = c.height;
        CGridCell cell;
        s.grid.GetCell(1, 1, cell);
        cell.SetFont(&font);
        s.grid.SetCell(1, 1, cell);
        s.PressButton();
        EXPECT_EQ(s.type.List().ItemHeight(), c.itemHeight);
        EXPECT_EQ(s.type.List().Rect().Height(), 3 * c.itemHeight + 6);
    }
}

TEST(GridDropListType, ButtonSunkenWhilePressedAndEditorLeavesItFree) {
    DropSheet s;
    CRect edit = s.rect;
    s.type.AdjustEditRect(edit);
    // The editor gives up 17 pixels: 16 for the button, the scroll bar width set in TypeSheet, and
    // one for the grid line.
    EXPECT_EQ(edit.right, s.rect.right - 17);

    // Raised: the light colour on the top-left of the button.
    s.Draw(1, 1, s.rect, 1);
    const int buttonLeft = s.rect.right - 1 - 16;
    std::vector<std::string> light = LinesIn(s.dc, kLight);
    char expected[48];
    // The same left-hand line of the button serves for both states: light when raised, shadow when
    // sunken.
    std::snprintf(expected, sizeof expected, "%d,%d-%d,%d", buttonLeft + 1, s.rect.bottom - 3,
                  buttonLeft + 1, s.rect.top);
    ASSERT_FALSE(light.empty());
    EXPECT_EQ(light[0], expected);

    // Held down (the pointer dragged back into the button) it is sunken.
    s.PressButton();
    s.type.List().Destroy();
    s.type.OnLeftButton(1, 1, 1, s.rect, {s.rect.right - 4, s.rect.top + 5});
    // Moving out of the button with the mouse button held lifts it, and moving back presses it
    // again without a new click.
    s.type.OnMouseMove(1, 1, {0, 0}, GridMouse::LeftButton);
    EXPECT_FALSE(s.type.ButtonPressed());
    s.type.OnMouseMove(1, 1, {s.rect.right - 4, s.rect.top + 5}, GridMouse::LeftButton);
    EXPECT_TRUE(s.type.ButtonPressed());
    s.dc.Clear();
    s.Draw(1, 1, s.rect, 1);
    std::vector<std::string> shadow = LinesIn(s.dc, kShadow);
    ASSERT_FALSE(shadow.empty());
    EXPECT_EQ(shadow[0], expected);
    EXPECT_EQ(s.type.OnLeftButton(1, 1, 0, s.rect, {s.rect.right - 4, s.rect.top + 5}), 1);
    EXPECT_FALSE(s.type.ButtonPressed());
}

TEST(GridDropListType, ButtonOnTheCurrentCellOnly) {
    DropSheet s;
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    cell.SetExtendedStyle(GridDropStyle::ButtonOnCurrentOnly);
    s.grid.SetCell(1, 1, cell);
    s.Draw(1, 1, s.rect, 0);
    EXPECT_TRUE(LinesIn(s.dc, kLight).empty());
    s.Draw(1, 1, s.rect, 1);
    EXPECT_FALSE(LinesIn(s.dc, kLight).empty());

    CSize plain, withButton;
    cell.SetExtendedStyle(0);
    s.grid.GetCellType(0)->GetBestSize(s.dc, plain, cell);
    s.type.GetBestSize(s.dc, withButton, cell);
    // The button adds its 16 pixels to the best width when it is shown on every cell; with the
    // current-only style the width is that of type 0.
    EXPECT_EQ(withButton.cx, plain.cx + 16);
    cell.SetExtendedStyle(GridDropStyle::ButtonOnCurrentOnly);
    s.type.GetBestSize(s.dc, withButton, cell);
    EXPECT_EQ(withButton.cx, plain.cx);
}

TEST(GridDropListType, PrintedButtonIsABlackTriangle) {
    DropSheet s;
    RecordingDrawContext printer;
    printer.SetPrinting(true);
    // The scale of 2 turns the 16-pixel button into 32: the cell's width of 200 less one for the
    // grid line gives a right edge of 199, and 199 - 32 = 167.
    s.type.drawScale = 2.0;
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    s.type.Draw(printer, {0, 0, 200, 40}, 1, 1, cell, 0, 1);
    std::vector<DrawRecord> polygons;
    for (const DrawRecord& r : printer.Drawn()) {
        if (r.op == DrawOp::Polygon) polygons.push_back(r);
    }
    ASSERT_EQ(polygons.size(), 1u);
    // The button is 32 wide at (167, 0)-(199, 39).
    EXPECT_EQ(polygons[0].points, (std::vector<CPoint>{{176, 16}, {189, 16}, {182, 22}}));
    EXPECT_EQ(polygons[0].state.brush.color, kBlack);
}

// ---- the list box -----------------------------------------------------------

TEST(GridListBox, ChoosingWritesTheItemAfterAskingTheOwner) {
    DropSheet s;
    s.PressButton();
    s.grid.notes.clear();
    s.type.List().SetCurSel(2);
    s.type.List().OnKeyDown(GridKey::Return);
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "blue");
    // The owner hears of the selected index first, with 102, then of the text with 101, and last
    // comes 103 with the same text. The answer to 101 decides whether the cell is written.
    EXPECT_EQ(s.grid.notes,
              (std::vector<std::string>{"1 1,1 102 2", "1 1,1 101 blue", "1 1,1 103 blue"}));
    EXPECT_FALSE(s.type.List().IsShown());
    EXPECT_EQ(s.type.OpenColumn(), -1);
    EXPECT_EQ(s.windows.area.focus, true);
}

TEST(GridListBox, CommitCases) {
    // The open column tells how the list ended: -1 after a choice, even one the owner refused, -2
    // when it closed without a choice, and still 1 when a click hit no item and the list stayed
    // open.
    struct Case {
        const char* what;
        int answer;  // the owner's answer to 101
        int key;     // 0: a click releases on the selection
        int selected;
        std::string text;  // in the cell afterwards
        int openCol;       // the type's open column afterwards
    };
    const Case cases[] = {
        {"click", 1, 0, 0, "red", -1},
        {"owner refuses the text", 0, GridKey::Return, 0, "green", -1},
        {"enter with nothing selected", 1, GridKey::Return, -1, "green", -2},
        {"escape", 1, GridKey::Escape, 1, "green", -2},
        {"click on no item", 1, 0, -1, "green", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropSheet s;
        s.PressButton();
        // This is set after the press, as an answer of 0 would already keep the list from opening.
        s.grid.answer = c.answer;
        CGridListBox& list = s.type.List();
        list.SetCurSel(c.selected);
        if (c.key) {
            list.OnKeyDown(c.key);
        } else {
            list.OnLButtonUp();
        }
        EXPECT_EQ(s.grid.QuickGetText(1, 1), c.text);
        EXPECT_EQ(s.type.OpenColumn(), c.openCol);
    }
}

TEST(GridListBox, LosingTheFocusWithoutAChoiceClosesIt) {
    DropSheet s;
    s.PressButton();
    s.type.List().OnKillFocus();
    EXPECT_FALSE(s.type.List().IsShown());
    EXPECT_EQ(s.type.OpenColumn(), -2);
    EXPECT_EQ(s.type.OpenRow(), -2);
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "green");
}

// ---- heading ----------------------------------------------------------------

TEST(GridHeadingCellType, HeadingOfASelectedLineIsBoldWithARaisedFrame) {
    // A heading is marked when its row or column meets the selected block. An index of -1 names
    // the heading itself, and the corner, with -1 for both, belongs to no line.
    struct Case {
        const char* what;
        int col, row;
        bool marked;
    };
    // Current cell (2, 5); rows 5 to 6 of columns 1 to 2 selected.
    const Case cases[] = {
        {"side heading of a selected row", -1, 5, true},
        {"side heading of the other selected row", -1, 6, true},
        {"side heading of an unselected row", -1, 4, false},
        {"top heading of a selected column", 1, -1, true},
        {"top heading of an unselected column", 3, -1, false},
        {"corner", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSheet s;
        CGridHeadingCellType heading;
        const int index = s.grid.AddCellType(&heading);
        ASSERT_GE(index, 0);
        s.grid.SetMultiSelectMode(1);
        s.grid.SetCurrentCell(2, 5);
        s.grid.SelectRange(1, 5, 2, 6);
        CGridCell cell;
        cell.SetText("H");
        heading.Draw(s.dc, {0, 0, 40, 20}, c.col, c.row, cell, 0, 0);
        int weight = 0;
        for (const DrawRecord& r : s.dc.Drawn()) {
            if (r.op == DrawOp::TextOut) weight = r.state.font.weight;
        }
        EXPECT_EQ(weight, c.marked ? 800 : 400);
        const std::vector<std::string> black = LinesIn(s.dc, kBlack);
        if (c.marked) {
            // The 40 by 20 cell leaves 39 by 19 inside the grid line. Black runs down column 38
            // and along row 18, the shadow lies one pixel further in at 37 and 17, and the light
            // edge is at 1 on the left and top.
            EXPECT_EQ(black, (std::vector<std::string>{"38,0-38,19", "0,18-39,18"}));
            EXPECT_EQ(LinesIn(s.dc, kShadow),
                      (std::vector<std::string>{"37,1-37,18", "1,17-38,17"}));
            EXPECT_EQ(LinesIn(s.dc, kLight), (std::vector<std::string>{"1,17-1,1", "1,1-37,1"}));
        } else {
            EXPECT_TRUE(black.empty());
        }
    }
}

// With no block selected, the current cell (3, 7) marks the headings of its own row and column,
// and the neighbouring lines stay unmarked.
TEST(GridHeadingCellType, WithoutASelectionTheCurrentCellCounts) {
    TypeSheet s;
    CGridHeadingCellType heading;
    s.grid.AddCellType(&heading);
    s.grid.SetCurrentCell(3, 7);
    EXPECT_TRUE(heading.LineSelected(-1, 7));
    EXPECT_TRUE(heading.LineSelected(3, -1));
    EXPECT_FALSE(heading.LineSelected(-1, 6));
    EXPECT_FALSE(heading.LineSelected(2, -1));
}

}  // namespace

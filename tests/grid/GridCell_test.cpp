/*
 * Checks the property store of a single cell and the region list. A cell records in a mask which
 * properties are set; copying, merging, clearing and the default answers all depend on that mask.
 * Numbers are kept as formatted text, so SetNumber and GetNumber must use the same number format
 * to agree. The last test covers ranges of cells and separately held pairs.
 */
#include "grid/GridCell.h"

#include <gtest/gtest.h>

#include <limits>

#include "GridTest_support.h"

namespace {

TEST(GridCell, CopyReplacesAndAddMerges) {
    CGridCell textOnly;
    textOnly.SetText("abc");

    CGridCell copied;
    copied.SetBackColor(RGB(1, 2, 3));
    // A copy takes over the source's mask as well, so the colour set before is lost. AddFrom below
    // writes only what the source has set and leaves the rest of the target alone.
    copied.CopyFrom(textOnly);
    EXPECT_FALSE(copied.TestMask(GridProp::BackColor));
    EXPECT_EQ(*copied.GetText(), "abc");

    CGridCell merged;
    merged.SetBackColor(RGB(1, 2, 3));
    merged.AddFrom(textOnly);
    EXPECT_TRUE(merged.TestMask(GridProp::BackColor));
    EXPECT_EQ(merged.GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(*merged.GetText(), "abc");

    // The reverse forms act on their argument.
    CGridCell target;
    target.SetAlignment(GridAlign::Right);
    // The source has no alignment, so merging leaves the target's in place; only CopyTo makes the
    // two masks equal.
    textOnly.AddTo(target);
    EXPECT_EQ(target.GetAlignment(), GridAlign::Right);
    textOnly.CopyTo(target);
    EXPECT_EQ(target.GetMask(), textOnly.GetMask());
}

TEST(GridCell, UnsetPropertiesAnswerTheirDefaults) {
    // A default environment is installed so that the colours do not depend on what another test
    // left behind.
    ScopedGridEnvironment env(GridEnvironment{});
    CGridCell cell;
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetTextLength(), 0);
    EXPECT_EQ(cell.GetLabel(), nullptr);
    EXPECT_EQ(cell.GetEditMask(), nullptr);
    EXPECT_EQ(cell.GetDataType(), GridData::Text);
    EXPECT_EQ(cell.GetParam(), -1);
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetTextColor(), GridEnvironment::Current().colors.windowText);
    EXPECT_EQ(cell.GetBackColor(), GridEnvironment::Current().colors.window);
    EXPECT_EQ(cell.GetHBackColor(), GridEnvironment::Current().colors.highlight);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetBorderPen(), nullptr);
    EXPECT_EQ(cell.GetDecimals(), -1);
    int o, c, r;
    // A result of 1 means that the cell is not joined, and the three outputs are not to be relied
    // on.
    EXPECT_EQ(cell.GetJoinInfo(o, c, r), 1);
}

TEST(GridCell, ClearAllLeavesTheTypeIndexAtItsDefault) {
    CGridCell cell;
    cell.SetCellType(3);
    cell.SetText("x");
    cell.SetJoinInfo(1, 2, 3);
    const uint8_t bytes[] = {1, 2, 3};
    cell.SetData(bytes, sizeof bytes);
    cell.ClearAll();
    EXPECT_EQ(cell.GetMask(), 0u);
    // The index must be unset, not stored as 0, or merging this cell into another would overwrite
    // that cell's type.
    EXPECT_FALSE(cell.TestMask(GridProp::CellType));
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetData(), nullptr);
}

TEST(GridCell, DataBlocksAreCopiedNotShared) {
    CGridCell a;
    const uint8_t bytes[] = {9, 8, 7};
    a.SetData(bytes, sizeof bytes);
    CGridCell b;
    b.CopyFrom(a);
    // Shrinking the first cell's block after the copy shows that the second kept its own three
    // bytes.
    a.SetData(bytes, 1);
    ASSERT_NE(b.GetData(), nullptr);
    EXPECT_EQ(b.GetData()->size(), 3u);
    EXPECT_EQ((*b.GetData())[2], 7);
}

TEST(GridCell, SetTextAndSetNumberSetTheDataType) {
    CGridCell cell;
    cell.SetNumber(2);
    EXPECT_EQ(cell.GetDataType(), GridData::Number);
    // The setter called last decides the type, even though the text "2" looks the same in both
    // cases.
    cell.SetText("2");
    EXPECT_EQ(cell.GetDataType(), GridData::Text);
}

struct NumberCase {
    double value;
    int decimals;  // -1: not set on the cell
    GridNumberFormat format;
    const char* text;
    // Differs from the value where the text drops digits: 1/3 with 3 decimals is written as 0.333
    // and reads back as just that.
    double readBack;
};

TEST(GridCell, NumbersAreWrittenInTheUserFormatAndReadBackThroughIt) {
    GridNumberFormat parens;
    parens.negativeOrder = 0;
    GridNumberFormat trailing;
    trailing.negativeOrder = 3;
    GridNumberFormat noLeadingZero;
    noLeadingZero.leadingZero = false;
    GridNumberFormat noGroups;
    noGroups.grouping = 0;
    const NumberCase cases[] = {
        {2, -1, {}, "2", 2},
        {0.1, -1, {}, "0.1", 0.1},
        {1234.5, -1, {}, "1,234.5", 1234.5},
        {1234.5, -1, CommaDecimal().numberFormat, "1.234,5", 1234.5},
        {-1234567.25, -1, CommaDecimal().numberFormat, "-1.234.567,25", -1234567.25},
        {-2.5, -1, parens, "(2.5)", -2.5},
        {-2.5, -1, trailing, "2.5-", -2.5},
        {0.5, -1, noLeadingZero, ".5", 0.5},
        {1234.5, -1, noGroups, "1234.5", 1234.5},
        {1.0 / 3, 3, {}, "0.333", 0.333},
        {2, 2, {}, "2.00", 2},
        {-0.0001, 2, {}, "0.00", 0},
        {1e-7, -1, {}, "0.0000001", 1e-7},
        {123456789012.0, -1, {}, "123,456,789,012", 123456789012.0},
    };
    // Without set decimals only the digits needed are written, and never an exponent: 1e-7 becomes
    // 0.0000001. A negative value that rounds to zero loses its sign, so -0.0001 with 2 decimals
    // is 0.00.
    for (const NumberCase& c : cases) {
        CGridCell cell;
        if (c.decimals >= 0) cell.SetDecimals(c.decimals);
        cell.SetNumber(c.value, c.format);
        EXPECT_EQ(*cell.GetText(), c.text) << c.value;
        EXPECT_DOUBLE_EQ(cell.GetNumber(c.format), c.readBack) << c.text;
    }
}

TEST(GridCell, NumbersFollowTheEnvironmentNotTheProcessLocale) {
    ScopedGridEnvironment scoped(CommaDecimal());
    CGridCell cell;
    // With no format argument, both writing and reading take the format of the current
    // environment.
    cell.SetNumber(1234.5);
    EXPECT_EQ(*cell.GetText(), "1.234,5");
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 1234.5);
}

TEST(GridCell, GetNumberReadsTheLeadingNumberOfAnyText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},         {"abc", 0},          {"12abc", 12}, {"  7.25 V", 7.25},
        {"1e3", 1000},   {"2.5e-3s", 0.0025}, {"-4", -4},    {"+4", 4},
        {"1,000", 1000}, {",5", 0},
    };
    // Reading skips leading blanks and group separators, accepts a sign and an exponent, and stops
    // at the first character that does not fit: "2.5e-3s" gives 0.0025. Where no number starts, or
    // there is no text, the answer is 0.
    for (const auto& c : cases) {
        CGridCell cell;
        cell.SetText(c.text);
        EXPECT_DOUBLE_EQ(cell.GetNumber(GridNumberFormat{}), c.value) << c.text;
    }
    CGridCell none;
    EXPECT_EQ(none.GetNumber(), 0);
}

TEST(GridRegionList, RangesPairsAndBounds) {
    CGridRegionList list;
    EXPECT_FALSE(list.Contains(0, 0));
    list.AddCell(2, 3);
    list.AddRange(5, 5, 4, 4);  // corners in either order
    EXPECT_TRUE(list.Contains(2, 3));
    EXPECT_TRUE(list.Contains(4, 5));
    EXPECT_FALSE(list.Contains(3, 4));  // inside the bounds, in no range
    // Bounds spans all ranges with both corners included: 2,3 together with 4,4 to 5,5 gives 2,3
    // to 5,5. Being inside it does not make a cell part of the list.
    EXPECT_EQ(list.Bounds(), (CGridRegionList::Range{2, 3, 5, 5}));

    // This widens the first range in place, so 3,4 is now covered and the list still has two
    // ranges.
    list.ExtendFirst({2, 3, 3, 4});
    EXPECT_TRUE(list.Contains(3, 4));
    EXPECT_EQ(list.Ranges().size(), 2u);

    list.AddPair(7, 8);
    // Pairs are held apart from the ranges, so a pair never answers as a cell, but Clear drops
    // both.
    EXPECT_TRUE(list.ContainsPair(7, 8));
    EXPECT_FALSE(list.Contains(7, 8));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.ContainsPair(7, 8));

    // With no first range to widen, an empty list takes the given one as its first.
    list.ExtendFirst({1, 1, 1, 1});
    EXPECT_TRUE(list.Contains(1, 1));
}

}  // namespace

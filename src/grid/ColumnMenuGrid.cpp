/*
 * Lets columns be hidden and shown again while callers keep using fixed data column numbers. The
 * public cell and column calls turn a data column into its displayed position and pass it to
 * CGridCtrl; the selection enumeration and the current column are turned back on the way out. The
 * hooks and the menu code work on displayed positions already, so they call CGridCtrl directly.
 * Hidden columns are kept in m_hidden, which also feeds the un-hide entries of the heading menu.
 * Fonts handed to cells are kept in m_fonts and reused when equal.
 */
#include "grid/ColumnMenuGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "grid/GridCellArea.h"
#include "grid/GridHeadings.h"
#include "grid/GridScrollBars.h"
#include "grid/TableHeadings.h"

CColumnMenuGrid::CColumnMenuGrid() = default;

CColumnMenuGrid::~CColumnMenuGrid() = default;

// ---------------------------------------------------------------------------
// Data columns

int CColumnMenuGrid::DisplayedColumn(int dataCol) const {
    // The column's own number is tried first, which suffices until columns move. With five columns
    // and column 1 hidden, the displayed ones are 0, 2, 3, 4: data column 4 lies beyond the count
    // of 4 and is found by the search at position 3.
    const int count = GetNumberCols();
    if (dataCol < 0) return 0;
    if (dataCol < count && GetColumnTranslation(dataCol) == dataCol) return dataCol;
    // With columns hidden a data column can lie beyond the displayed count:
    // every displayed column is searched, so it is never written elsewhere.
    for (int c = 0; c < count; ++c) {
        if (GetColumnTranslation(c) == dataCol) return c;
    }
    return 0;
}

// Negative numbers mean heading columns and pass through unchanged; DisplayedColumn alone would
// turn them into 0, a data column.
int CColumnMenuGrid::ToDisplayed(int col) const { return col < 0 ? col : DisplayedColumn(col); }

int CColumnMenuGrid::SetCurrentCell(int col, int row) {
    return CGridCtrl::SetCurrentCell(ToDisplayed(col), row);
}

void CColumnMenuGrid::RedrawCell(int col, int row) { CGridCtrl::RedrawCell(ToDisplayed(col), row); }

int CColumnMenuGrid::GetCellFromSource(int col, int row, CGridCell& cell) {
    return CGridCtrl::GetCellFromSource(ToDisplayed(col), row, cell);
}

int CColumnMenuGrid::SetCell(int col, int row, CGridCell& cell) {
    return CGridCtrl::SetCell(ToDisplayed(col), row, cell);
}

int CColumnMenuGrid::SetColWidth(int col, int width) {
    // Heading columns count down from -1: -1 is index 0, -2 is index 1.
    if (col < 0) return CGridCtrl::SetHeadingColWidth(-1 - col, width);
    const int code = CGridCtrl::SetColWidth(ToDisplayed(col), width);
    HScrollBar().Redraw();
    return code;
}

int CColumnMenuGrid::GetColWidth(int col, int& width) const {
    if (col < 0) {
        const CGridSettings& s = Sheet();
        const int index = -1 - col;
        // A heading column without a width of its own reports the common side heading width. With
        // two heading columns, -3 gives index 2 and so takes that path.
        width = index < s.NumberHeadingCols() ? s.headingColWidths[static_cast<size_t>(index)]
                                              : s.sideHeadingWidth;
        return 0;
    }
    return CGridCtrl::GetColWidth(ToDisplayed(col), width);
}

int CColumnMenuGrid::GetColDefault(int col, CGridCell& cell) const {
    return CGridCtrl::GetColDefault(ToDisplayed(col), cell);
}

int CColumnMenuGrid::SetColDefault(int col, const CGridCell& cell) {
    return CGridCtrl::SetColDefault(ToDisplayed(col), cell);
}

int CColumnMenuGrid::SelectRange(int col1, int row1, int col2, int row2) {
    return CGridCtrl::SelectRange(ToDisplayed(col1), row1, ToDisplayed(col2), row2);
}

int CColumnMenuGrid::EnumFirstSelected(int& col, int& row) {
    const int code = CGridCtrl::EnumFirstSelected(col, row);
    // Translated only on code 0, when a cell was found; any other code leaves col as the base
    // class left it.
    if (code == 0) col = ToData(col);
    return code;
}

int CColumnMenuGrid::EnumNextSelected(int& col, int& row) {
    const int code = CGridCtrl::EnumNextSelected(col, row);
    if (code == 0) col = ToData(col);
    return code;
}

void CColumnMenuGrid::RedrawColumn(int col) { CGridCtrl::RedrawColumn(ToDisplayed(col)); }

void CColumnMenuGrid::RedrawRange(int col1, int row1, int col2, int row2) {
    CGridCtrl::RedrawRange(ToDisplayed(col1), row1, ToDisplayed(col2), row2);
}

// Gives the data column. Code in this class that needs the displayed position asks
// CGridCtrl::GetCurrentColumn instead.
int CColumnMenuGrid::GetCurrentColumn() const { return ToData(CGridCtrl::GetCurrentColumn()); }

int CColumnMenuGrid::DeleteCol(int col) { return CGridCtrl::DeleteCol(ToDisplayed(col)); }

int CColumnMenuGrid::DeleteSourceCell(int col, int row) {
    return CGridCtrl::DeleteSourceCell(ToDisplayed(col), row);
}

// ---------------------------------------------------------------------------
// Hiding columns

int CColumnMenuGrid::HideColumn(int col) {
    // Takes a data column and looks up where it is displayed. DisplayedColumn won't do here,
    // because its answer of 0 doesn't tell a missing column from the first one.
    const int count = GetNumberCols();
    int shown = -1;
    for (int c = 0; c < count && shown < 0; ++c) {
        if (GetColumnTranslation(c) == col) shown = c;
    }
    // A column that is not displayed is refused, so hiding the same column twice adds no second
    // entry to m_hidden.
    if (col < 0 || shown < 0) return 1;
    // Updates are held off until the entry has moved and the count has dropped, since between the
    // two steps the hidden column still counts as displayed.
    EnableUpdate(0);
    m_hidden.push_back(col);
    // Its entry goes last and is dropped with the count.
    MoveColumnEntry(shown, count - 1, 0);
    SetNumberCols(count - 1);
    EnableUpdate(1);
    LayoutWindows();
    return 0;
}

// Reverses HideColumn for a data column; a width of -1 asks for the default width. Returns 1 when
// the column is not hidden, after turning updates on again.
int CColumnMenuGrid::UnhideColumn(int col, int width) {
    EnableUpdate(0);
    const auto it = std::find(m_hidden.begin(), m_hidden.end(), col);
    if (it == m_hidden.end()) {
        EnableUpdate(1);
        return 1;
    }
    m_hidden.erase(it);
    // Erasing shifts the later entries down, so a walk with NextHiddenColumn must begin again
    // rather than go on from its old index.
    m_restart = true;
    const int count = GetNumberCols();
    // The added entry lands at index count, the old number of columns, and is moved from there to
    // its place.
    SetNumberCols(count + 1);
    // Back at its own number, or last when fewer columns are shown.
    const int at = std::min(col, count);
    // With four columns shown, data column 1 goes back to position 1, while data column 7 stays
    // last at position 4.
    MoveColumnEntry(count, at, 1);
    // The entry is given its data column number, by which DisplayedColumn finds it again. The
    // width below goes straight to the base class because at is a displayed position.
    SetColumnTranslation(at, col);
    CGridCtrl::SetColWidth(at, width == -1 ? Sheet().defaultColWidth : width);
    EnableUpdate(1);
    LayoutWindows();
    return 0;
}

int CColumnMenuGrid::NextHiddenColumn() {
    // Walks m_hidden one entry a call. After a restart, hidden columns 1 and 3 come back as 1, 3,
    // -1, and the call after that starts over with 1. The end sets the restart flag itself, so a
    // caller that stops early resumes where it left off.
    if (m_restart) {
        m_hiddenCursor = 0;
        m_restart = false;
    }
    if (m_hiddenCursor >= m_hidden.size()) {
        m_restart = true;
        return -1;
    }
    return m_hidden[m_hiddenCursor++];
}

// ---------------------------------------------------------------------------
// Fonts

const LogFont* CColumnMenuGrid::CreateFont(int height, int width, int escapement, int orientation,
                                           int weight, int italic, int underline, int strikeOut,
                                           int charSet, int outPrecision, int clipPrecision,
                                           int quality, int pitchAndFamily,
                                           std::string_view faceName) {
    LogFont f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = orientation;
    f.weight = weight;
    f.italic = static_cast<uint8_t>(italic);
    f.underline = static_cast<uint8_t>(underline);
    f.strikeOut = static_cast<uint8_t>(strikeOut);
    f.charSet = static_cast<uint8_t>(charSet);
    f.outPrecision = static_cast<uint8_t>(outPrecision);
    f.clipPrecision = static_cast<uint8_t>(clipPrecision);
    f.quality = static_cast<uint8_t>(quality);
    f.pitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
    // A longer face name is cut one byte short of the array, keeping room for the terminator.
    std::memcpy(f.faceName, faceName.data(), std::min(faceName.size(), sizeof f.faceName - 1));
    if (const LogFont* cached = FindFont(f)) return cached;
    // Each font has its own allocation, so pointers already handed to cells stay valid when the
    // vector grows.
    m_fonts.push_back(std::make_unique<LogFont>(f));
    return m_fonts.back().get();
}

// Fields are compared one by one and the face name only up to its terminator, so leftover bytes
// behind the name cannot make equal fonts differ. The name's case counts.
const LogFont* CColumnMenuGrid::FindFont(const LogFont& d) const {
    for (const auto& f : m_fonts) {
        if (f->height == d.height && f->width == d.width && f->escapement == d.escapement &&
            f->orientation == d.orientation && f->weight == d.weight && f->italic == d.italic &&
            f->underline == d.underline && f->strikeOut == d.strikeOut && f->charSet == d.charSet &&
            f->outPrecision == d.outPrecision && f->clipPrecision == d.clipPrecision &&
            f->quality == d.quality && f->pitchAndFamily == d.pitchAndFamily &&
            std::strncmp(f->faceName, d.faceName, sizeof d.faceName) == 0) {
            return f.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Hooks

void CColumnMenuGrid::InitGrid() {
    SetTopHeadingWindow(std::make_unique<CTableTopHeading>());
    SetSideHeadingWindow(std::make_unique<CTableSideHeading>());
    // The type must be added first, as the heading default below refers to it by the index
    // returned here.
    m_headingTypeIndex = AddCellType(&m_headingType);
    CGridCell cell;
    GetHeadingDefault(cell);
    cell.SetCellType(m_headingTypeIndex);
    cell.SetFont(CreateFont(-13, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    SetHeadingDefault(cell);
    GetGridDefault(cell);
    cell.SetFont(CreateFont(-11, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    SetGridDefault(cell);
    EnableMenu(1);
    SetMultiSelectMode(1);
    SetDoubleBuffer(1);
}

// A column of zero width may be resized only if some column to its left has a width. With widths
// 0, 0, 50 columns 0 and 1 are refused; with 50, 0 column 1 is allowed. Columns are displayed
// positions.
int CColumnMenuGrid::AllowColumnResize(int col) {
    if (CGridCtrl::GetColWidth(col) != 0) return 1;
    for (int c = 0; c < col; ++c) {
        if (CGridCtrl::GetColWidth(c) > 0) return 1;
    }
    return 0;
}

void CColumnMenuGrid::InvalidateHeadings() {
    TopHeading().Redraw();
    SideHeading().Redraw();
}

void CColumnMenuGrid::CurrentColumnChanged(int, int) { InvalidateHeadings(); }

void CColumnMenuGrid::CurrentRowChanged(int, int) { InvalidateHeadings(); }

void CColumnMenuGrid::CellMouseMove(int, int, CPoint, int keys, int&) {
    // Redrawn only while the left button is held, so merely moving the mouse over cells costs
    // nothing.
    if (keys & GridMouse::LeftButton) InvalidateHeadings();
}

void CColumnMenuGrid::CornerLeftButton(int pressed, const CRect&, CPoint, int& handled) {
    // Acts on release, and not when the click was already handled.
    if (pressed || handled) return;
    // An empty grid has no last cell; its range would end at -1.
    if (GetNumberCols() > 0 && GetNumberRows() > 0) {
        CGridCtrl::SelectRange(0, 0, GetNumberCols() - 1, GetNumberRows() - 1);
    }
    InvalidateHeadings();
}

// Adds keyboard shortcuts on displayed positions by choosing a target cell tc, tr. Keys it does
// not want return with handled untouched.
void CColumnMenuGrid::KeyDownHook(int& key, int& handled) {
    const CGridSettings& s = Sheet();
    const int c = CGridCtrl::GetCurrentColumn(), r = GetCurrentRow();
    const int lastCol = GetNumberCols() - 1, lastRow = GetNumberRows() - 1;
    if (c < 0 || r < 0) return;
    const bool shift = (s.lastInputKeys & GridKeys::Shift) != 0;
    const bool ctrl = (s.lastInputKeys & GridKeys::Control) != 0;
    int tc = c, tr = r;
    bool shortcut = true;
    switch (key) {
        case GridKey::Tab:
            // Wraps within the row: with four columns, Tab goes from 3 to 0 and Shift+Tab from 0
            // to 3.
            tc = shift ? (c > 0 ? c - 1 : lastCol) : (c < lastCol ? c + 1 : 0);
            break;
        case GridKey::End:
            // Taken only when the cell is already in the last column, where End jumps to the last
            // row; Home below mirrors this in the first column.
            if (c != lastCol || ctrl) return;
            tr = lastRow;
            break;
        case GridKey::Home:
            if (c != 0 || ctrl) return;
            tr = 0;
            break;
        case GridKey::Left:
        case GridKey::Right:
        case GridKey::Up:
        case GridKey::Down:
            if (!ctrl) return;
            if (key == GridKey::Left) tc = 0;
            if (key == GridKey::Right) tc = lastCol;
            if (key == GridKey::Up) tr = 0;
            if (key == GridKey::Down) tr = lastRow;
            break;
        case GridKey::Delete:
            // The current cell stays put, so Delete returns before the move below.
            CGridCtrl::DeleteSourceCell(c, r);
            CGridCtrl::RedrawCell(c, r);
            handled = 1;
            return;
        default:
            shortcut = false;
            break;
    }
    if (!shortcut) return;
    handled = 1;
    // A shortcut that leads nowhere, such as Ctrl+Left in column 0, still counts as handled but
    // leaves the selection alone.
    if (tc == c && tr == r) return;
    ClearSelection();
    Sheet().selection->StartBlock(tc, tr);
    // Cleared before the move, so whatever reads the input keys during SetCurrentCell finds no
    // held Shift or Ctrl. Both were read into locals above.
    Sheet().lastInputKeys = 0;
    CGridCtrl::SetCurrentCell(tc, tr);
}

// Mixes per channel, with t running from the numerically lower colour to the higher, so swapping a
// and b changes nothing. Black and white with t = 0.6 give 153 in each channel. A channel may also
// fall: from pure red to pure blue, red goes from 255 to 102.
COLORREF CColumnMenuGrid::Blend(COLORREF a, COLORREF b, double t) {
    const uint32_t lo = std::min<uint32_t>(a, b), hi = std::max<uint32_t>(a, b);
    auto mix = [t](int l, int h) { return static_cast<int>(l + t * (h - l)); };
    return RGB(mix(GetRValue(lo), GetRValue(hi)), mix(GetGValue(lo), GetGValue(hi)),
               mix(GetBValue(lo), GetBValue(hi)));
}

void CColumnMenuGrid::CellFetched(int col, int row, CGridCell& cell) {
    // Heading cells keep their colours. For the others the mix keeps part of the cell's own
    // colours in its H colours.
    if (col < 0 || row < 0) return;
    cell.SetHBackColor(Blend(cell.GetBackColor(), cell.GetHBackColor(), 0.6));
    cell.SetHTextColor(Blend(cell.GetTextColor(), cell.GetHTextColor(), 0.2));
}

int CColumnMenuGrid::MenuStarting(int col, int row, int section) {
    // Built afresh each time, so the un-hide entries match m_hidden at this moment.
    EmptyMenu();
    if (section == GridSection::TopHeading) {
        AddMenuItem(kHideColumn, "Hide Col");
        for (int n : m_hidden) {
            char text[48];
            std::snprintf(text, sizeof text, "Un-Hide col %d", n);
            // The data column travels inside the id: column 3 becomes kUnhideColumn + 3, and
            // MenuCommand subtracts the base again.
            AddMenuItem(kUnhideColumn + n, text);
        }
        AddMenuItem(-1, "");
        AddMenuItem(kChangeColumnFont, "Change Column Font");
        AddMenuItem(kChangeColumnBackColor, "Change Column Back Color");
    } else if (section == GridSection::CellArea) {
        AddMenuItem(kChangeFont, "Change Font");
        AddMenuItem(kChangeBackColor, "Change Back Color");
    }
    return 1;
}

// Reads each selected cell, changes it and writes it back, using the base calls throughout because
// the enumeration yields displayed positions. The overrides would translate twice: with column 1
// hidden, position 1 holds data column 2, yet they would look for data column 1.
void CColumnMenuGrid::ApplyToSelection(const std::function<void(CGridCell&)>& change) {
    CGridCell cell;
    int c, r;
    for (int more = CGridCtrl::EnumFirstSelected(c, r); more == 0;
         more = CGridCtrl::EnumNextSelected(c, r)) {
        CGridCtrl::GetCellFromSource(c, r, cell);
        change(cell);
        CGridCtrl::SetCell(c, r, cell);
    }
}

void CColumnMenuGrid::MenuCommand(int col, int row, int section, int id) {
    // The command arrives with a displayed position; HideColumn wants the data column.
    const int dataCol = ToData(col);
    CGridCell cell;
    // Falls back from the cell's font to the grid's default, then to a plain LogFont, so the
    // chooser has a font to start from.
    auto fontOf = [this](const CGridCell& c) {
        if (const LogFont* f = c.GetFont()) return *f;
        return Sheet().defaultFont ? *Sheet().defaultFont : LogFont{};
    };
    // Cells hold font pointers, so a chosen font is stored in m_fonts, or an equal one reused,
    // before any cell receives it.
    auto cache = [this](const LogFont& f) {
        if (const LogFont* cached = FindFont(f)) return cached;
        m_fonts.push_back(std::make_unique<LogFont>(f));
        return static_cast<const LogFont*>(m_fonts.back().get());
    };
    // Tested before the switch because the un-hide ids form an open range upwards. The other
    // command ids must stay below kUnhideColumn, or they would be taken for columns.
    if (id >= kUnhideColumn) {
        UnhideColumn(id - kUnhideColumn, -1);
        return;
    }
    switch (id) {
        case kHideColumn:
            HideColumn(dataCol);
            break;
        case kChangeFont: {
            CGridCtrl::GetCell(col, row, cell);
            // The chooser opens with the clicked cell's font and colour, but the choice goes to
            // the whole selection.
            const auto chosen = Ui::Get().ChooseFont({fontOf(cell), cell.GetTextColor()});
            if (!chosen) break;
            const LogFont* font = cache(chosen->font);
            const COLORREF color = chosen->color;
            ApplyToSelection([&](CGridCell& c) {
                c.SetFont(font);
                c.SetTextColor(color);
            });
            RedrawAll();
            break;
        }
        case kChangeBackColor: {
            CGridCtrl::GetCell(col, row, cell);
            if (const auto chosen = Ui::Get().ChooseColor(cell.GetBackColor())) {
                ApplyToSelection([&](CGridCell& c) { c.SetBackColor(*chosen); });
            }
            RedrawAll();
            break;
        }
        case kChangeColumnFont: {
            // Column commands edit the column's default cell instead of the selected cells; a
            // non-zero code means there is no default to edit.
            if (CGridCtrl::GetColDefault(col, cell) != 0) break;
            const auto chosen = Ui::Get().ChooseFont({fontOf(cell), cell.GetTextColor()});
            if (!chosen) break;
            cell.SetFont(cache(chosen->font));
            cell.SetTextColor(chosen->color);
            CGridCtrl::SetColDefault(col, cell);
            RedrawAll();
            break;
        }
        case kChangeColumnBackColor: {
            if (CGridCtrl::GetColDefault(col, cell) != 0) break;
            const auto chosen = Ui::Get().ChooseColor(cell.GetBackColor());
            if (!chosen) break;
            cell.SetBackColor(*chosen);
            CGridCtrl::SetColDefault(col, cell);
            CGridCtrl::RedrawColumn(col);
            break;
        }
        default:
            break;
    }
}

int CColumnMenuGrid::HintText(int col, int row, int, std::string& text) {
    char buffer[64];
    // Shows the data column, so the number does not shift when columns are hidden: with column 1
    // hidden, position 1 reads "Col:2".
    std::snprintf(buffer, sizeof buffer, "Col:%d Row:%ld", ToData(col), static_cast<long>(row));
    text = buffer;
    return 1;
}

// Returns -1, 0 or 1 for a before, level with or after b. Missing cells are settled before the
// swap, so they sort last in either direction.
int CColumnMenuGrid::CompareCells(const CGridCell* a, const CGridCell* b, int flags) {
    if (!a) return b ? 1 : 0;
    if (!b) return -1;
    // Flag 2 reverses the order by swapping the cells; whatever is compared below follows it,
    // including the placing of empty texts, which come first normally and last when reversed.
    if (flags & 2) std::swap(a, b);
    const int type = a->GetDataType();
    // These types compare by value: 9 comes before 10, where text order would put "10" first. Text
    // that does not start with a number counts as 0.
    if (type == 2 || type == 3 || type == 5) {
        const double x = std::strtod(std::string(a->TextOrEmpty()).c_str(), nullptr);
        const double y = std::strtod(std::string(b->TextOrEmpty()).c_str(), nullptr);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool hasA = a->GetTextLength() > 0, hasB = b->GetTextLength() > 0;
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? -1 : 1);
    const int c = a->TextOrEmpty().compare(b->TextOrEmpty());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

COLORREF CColumnMenuGrid::SectionBackColor(int) {
    return GridEnvironment::Current().colors.appWorkspace;
}

// Outlines the current cell, or the current selection block in its place, with nested black and
// white lines that show on light and dark cells alike. The plain case adds an outer line and a
// corner handle.
void CColumnMenuGrid::DrawCurrentCellFocus(DrawContext& dc, const CRect& rect) {
    CGridSettings& s = Sheet();
    const CGridMultiSelect& sel = *s.selection;
    const bool single = !s.multiSelectMode || sel.GetEventCount() <= 2;
    int left = s.currentCol, top = s.currentRow, right = left, bottom = top;
    CRect frame = rect;
    CRect block;
    if (s.multiSelectMode && single && sel.GetCurrentBlock(block) == 0) {
        left = block.left;
        top = block.top;
        right = block.right;
        bottom = block.bottom;
        const int firstCol = s.frozenCols > 0 ? 0 : s.leftCol;
        const int firstRow = s.frozenRows > 0 ? 0 : s.topRow;
        // A block wholly outside the displayed lines draws nothing. Without frozen columns and
        // with leftCol at 5, a block over columns 1 to 3 ends here. The return comes before
        // SaveDC, so no saved state is left behind.
        if (right < firstCol || left > s.rightCol || bottom < firstRow || top > s.bottomRow) return;
        GetRangeRect(left, top, right, bottom, frame);
    }
    // The outer line and the handle reach into neighbouring cells, so one more line of cells on
    // each side is marked: a block over columns 2 to 4 marks 1 to 5.
    MarkForRedraw(std::max(0, left - 1), std::max(0, top - 1), right + 1, bottom + 1);

    // Blocks running on into scrolled-out lines stay open on that side.
    const bool openLeft = left < s.leftCol && left >= s.frozenCols;
    const bool openTop = top < s.topRow && top >= s.frozenRows;
    // Moved in by one so that the outer line, drawn at frame.left - 1, falls on 0 and not outside
    // the window. The top is treated alike.
    if (frame.left == 0) frame.left = 1;
    if (frame.top == 0) frame.top = 1;
    auto edges = [&](const CRect& r, COLORREF color) {
        dc.SelectPen({PenStyle::Solid, 1, color});
        if (!openTop) {
            dc.MoveTo({r.left, r.top});
            dc.LineTo({r.right, r.top});
        }
        if (!openLeft) {
            dc.MoveTo({r.left, r.top});
            dc.LineTo({r.left, r.bottom});
        }
        // Right and bottom lie just past the rectangle, so their edges are drawn one pixel inside.
        dc.MoveTo({r.right - 1, r.top});
        dc.LineTo({r.right - 1, r.bottom});
        dc.MoveTo({r.left, r.bottom - 1});
        dc.LineTo({r.right, r.bottom - 1});
    };
    const int saved = dc.SaveDC();
    edges(frame, RGB(0, 0, 0));
    edges({frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, RGB(255, 255, 255));
    if (single) {
        edges({frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1}, RGB(0, 0, 0));
        // The handle at the bottom-right corner.
        const CRect handle{frame.right - 4, frame.bottom - 4, frame.right + 2, frame.bottom + 2};
        // For a frame ending at 100, 40 the handle runs from 96 to 102 across and from 36 to 42
        // down. The white and grey lines then set off its top and left sides.
        dc.SelectPen({PenStyle::Solid, 1, RGB(0, 0, 0)});
        dc.SelectBrush({BrushStyle::Solid, RGB(0, 0, 0)});
        dc.Rectangle(handle);
        dc.SelectPen({PenStyle::Solid, 1, RGB(255, 255, 255)});
        dc.MoveTo({handle.left - 1, handle.top - 1});
        dc.LineTo({handle.right, handle.top - 1});
        dc.SelectPen({PenStyle::Solid, 1, RGB(120, 120, 120)});
        dc.MoveTo({handle.left - 1, handle.top - 1});
        dc.LineTo({handle.left - 1, handle.bottom});
    }
    // Gives later drawing back the pen and brush it had before the outlines.
    dc.RestoreDC(saved);
}

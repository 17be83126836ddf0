// Reading and writing cells, joined blocks, selection, copy and paste, the
// popup menu, fitting and reordering columns, and the default sort order.
#include <algorithm>
#include <cstring>

#include "grid/GridCtrl.h"
#include "platform/RecordingDrawContext.h"

// Heading columns are negative and so fall through to the sheet's source, as does a column without
// a source of its own.
CGridDataSource* CGridCtrl::SourceFor(int col) const {
    const CGridSettings& s = *m_sheet;
    if (col >= 0 && col < s.numberCols) {
        if (CGridDataSource* own = s.columns[static_cast<size_t>(col)].dataSource) return own;
    }
    return s.dataSource;
}

int CGridCtrl::DataColumn(int col) const {
    return col >= 0 && col < GetNumberCols() ? m_sheet->columns[static_cast<size_t>(col)].dataColumn
                                             : col;
}

int CGridCtrl::GetColumnTranslation(int col) const { return DataColumn(col); }

int CGridCtrl::SetColumnTranslation(int col, int dataCol) {
    if (col < 0 || col >= GetNumberCols()) return 1;
    m_sheet->columns[static_cast<size_t>(col)].dataColumn = dataCol;
    return 0;
}

void CGridCtrl::ReadDefaults(int col, int row, CGridCell& cell) const {
    const CGridSettings& s = *m_sheet;
    if (col < 0 || row < 0 || col >= s.numberCols) {
        // Any negative coordinate counts as a heading. A column without a default cell leaves the
        // target as it was, which is why GetCell clears it first.
        cell.CopyFrom(*s.headingDefaultCell);
    } else if (const CGridCell* def = s.columns[static_cast<size_t>(col)].defaultCell.get()) {
        cell.CopyFrom(*def);
    }
}

// Builds the cell in steps: defaults, the source, the CellFetched hook, the modifier, the style.
// Modifier and style are looked up after the hook, so a hook can supply either. The style is added
// last and its properties replace the cell's own. A row past the end stops after the defaults.
int CGridCtrl::GetCell(int col, int row, CGridCell& cell) {
    cell.ClearAll();
    ReadDefaults(col, row, cell);
    if (row >= GetNumberRows()) return 0;
    const int dataCol = DataColumn(col);
    SourceFor(col)->GetCell(dataCol, row, cell);
    CellFetched(dataCol, row, cell);
    if (CGridCellModifier* modifier = cell.GetModifier()) modifier->ModifyCell(cell);
    if (const CGridCell* style = cell.GetStyleCell(); style && style != &cell) cell.AddFrom(*style);
    return 0;
}

int CGridCtrl::SetCell(int col, int row, CGridCell& cell) {
    const CGridSettings& s = *m_sheet;
    if (col < -s.NumberHeadingCols() || col >= s.numberCols || row < -s.NumberHeadingRows() ||
        row >= s.numberRows) {
        return 1;
    }
    CellStoring(col, row, cell);
    // A source that cannot store the cell says so through its own code.
    return SourceFor(col)->SetCell(DataColumn(col), row, cell);
}

// Reads from the source without defaults, hook or style, which lets JoinCells and Paste write the
// cell back without storing those along with it.
int CGridCtrl::GetCellFromSource(int col, int row, CGridCell& cell) {
    cell.ClearAll();
    if (col >= GetNumberCols()) return 1;
    return SourceFor(col)->GetCell(DataColumn(col), row, cell);
}

std::string CGridCtrl::QuickGetText(int col, int row) {
    // The scratch cell is overwritten by the next call, hence the copied string instead of a view.
    GetCell(col, row, m_scratch);
    return std::string(m_scratch.TextOrEmpty());
}

int CGridCtrl::QuickSetText(int col, int row, std::string_view text) {
    CGridCell cell;
    GetCell(col, row, cell);
    cell.SetText(text);
    return SetCell(col, row, cell);
}

int CGridCtrl::DeleteSourceCell(int col, int row) {
    return SourceFor(col)->DeleteCell(DataColumn(col), row);
}

// ---------------------------------------------------------------------------
// Joined blocks

int CGridCtrl::JoinCells(int firstCol, int firstRow, int lastCol, int lastRow) {
    const CGridSettings& s = *m_sheet;
    if (lastCol < firstCol || lastRow < firstRow) return 1;
    if (firstCol < -s.NumberHeadingCols() || lastCol >= s.numberCols ||
        firstRow < -s.NumberHeadingRows() || lastRow >= s.numberRows) {
        return 1;
    }
    CGridCell cell;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            GetCellFromSource(c, r, cell);
            // Each member records its way back to the first cell. The loop marks that first cell
            // as a member too, so rewriting it as the origin must come afterwards. Joining (2, 3)
            // to (4, 5) gives cell (4, 5) the offsets -2, -2 and the origin the extents 2, 2.
            cell.SetJoinInfo(0, firstCol - c, firstRow - r);
            SetCell(c, r, cell);
        }
    }
    GetCellFromSource(firstCol, firstRow, cell);
    cell.SetJoinInfo(1, lastCol - firstCol, lastRow - firstRow);
    SetCell(firstCol, firstRow, cell);
    return 0;
}

bool CGridCtrl::Joined(int col, int row, int& originCol, int& originRow, int& lastCol,
                       int& lastRow) {
    if (!m_sheet->joinedCells) return false;
    CGridCell cell;
    GetCell(col, row, cell);
    int origin, dc, dr;
    if (cell.GetJoinInfo(origin, dc, dr) != 0) return false;
    // A member leads to its origin by its offsets: from (4, 5), -2, -2 reaches (2, 3). Then dc and
    // dr are read again from the origin and change meaning, from offsets to extents.
    if (origin != 1) {
        originCol = col + dc;
        originRow = row + dr;
        GetCell(originCol, originRow, cell);
        // A member whose target is no longer an origin counts as not joined.
        if (cell.GetJoinInfo(origin, dc, dr) != 0 || origin != 1) return false;
    } else {
        originCol = col;
        originRow = row;
    }
    lastCol = originCol + std::max(0, dc);
    lastRow = originRow + std::max(0, dr);
    return true;
}

// On results 1 (joining is off) and 2 (not in a block) the coordinates stay as passed, so
// StartPopupMenu can ignore the result and carry on with the cell itself.
int CGridCtrl::GetJoinOrigin(int& col, int& row) {
    if (!m_sheet->joinedCells) return 1;
    int oc, orow, lc, lr;
    if (!Joined(col, row, oc, orow, lc, lr)) return 2;
    col = oc;
    row = orow;
    return 0;
}

int CGridCtrl::GetJoinRange(int& col, int& row, int& lastCol, int& lastRow) {
    if (!m_sheet->joinedCells) return 1;
    int oc, orow, lc, lr;
    if (!Joined(col, row, oc, orow, lc, lr)) return 2;
    col = oc;
    row = orow;
    lastCol = lc;
    lastRow = lr;
    return 0;
}

// ---------------------------------------------------------------------------
// Selection and clipboard

int CGridCtrl::SetMultiSelectMode(int mode) {
    CGridSettings& s = *m_sheet;
    s.multiSelectMode = mode;
    if (mode == 0) {
        s.selection->SetMode(0);
    } else {
        s.selection->SetMode(s.rowSelectMode ? CGridMultiSelect::WholeRows : 1);
    }
    return 0;
}

int CGridCtrl::ClearSelection() {
    CGridSettings& s = *m_sheet;
    int l, t, r, b;
    // The repaint comes first because the range it needs is gone once the blocks are cleared.
    if (s.selection->GetTotalRange(l, t, r, b) == 0) RedrawRange(l, t, r, b);
    s.selection->ClearBlocks();
    s.requestedCol = s.currentCol;
    s.requestedRow = s.currentRow;
    return 0;
}

int CGridCtrl::StartAfresh() {
    CGridSettings& s = *m_sheet;
    // A Shift left over from the last key would reach the moves below and
    // stretch a block into cells that are not the ones the user marked.
    s.lastInputKind = GridInput::Keyboard;
    s.lastInputKeys = 0;
    s.selection->ClearBlocks();
    if (s.numberCols > 0 && s.numberRows > 0) SetCurrentCell(0, 0);
    ClearSelection();
    // The current cell alone, as a plain move leaves it: the anchor of the
    // block the next Shift move marks.
    if (s.currentCol >= 0 && s.currentRow >= 0) s.selection->StartBlock(s.currentCol, s.currentRow);
    return 0;
}

int CGridCtrl::SelectRange(int firstCol, int firstRow, int lastCol, int lastRow) {
    CGridSettings& s = *m_sheet;
    // Without multi-selection no block is marked, yet the requested position still moves to the
    // last corner.
    if (s.multiSelectMode) {
        s.selection->StartBlock(firstCol, firstRow);
        s.selection->ExtendBlock(lastCol, lastRow);
    }
    s.requestedCol = lastCol;
    s.requestedRow = lastRow;
    RedrawRange(firstCol, firstRow, lastCol, lastRow);
    return 0;
}

int CGridCtrl::EnumFirstSelected(int& col, int& row) {
    return m_sheet->selection->EnumFirst(col, row);
}

int CGridCtrl::EnumNextSelected(int& col, int& row) {
    return m_sheet->selection->EnumNext(col, row);
}

int CGridCtrl::CopySelected(std::string& text, int clear) {
    text.clear();
    int col, row;
    int lastRow = 0;
    bool first = true;
    CGridCell cell;
    const CGridSettings& s = *m_sheet;
    for (int more = EnumFirstSelected(col, row); more == 0; more = EnumNextSelected(col, row)) {
        // The headings are no cells of the sheet: their text is not copied.
        if (col < 0 || row < 0 || col >= s.numberCols || row >= s.numberRows) continue;
        // The separator goes ahead of each cell but the first, so none trails. It relies on cells
        // arriving row by row, and gaps are not padded: selected columns 0 and 2 end up one tab
        // apart. The flag is needed since the text may still be empty after an empty first cell.
        if (!first) text += row == lastRow ? '\t' : '\n';
        first = false;
        lastRow = row;
        GetCell(col, row, cell);
        text += cell.TextOrEmpty();
        if (clear) {
            cell.ClearAll();
            SetCell(col, row, cell);
        }
    }
    return 0;
}

int CGridCtrl::CopyToClipboard(const std::string& text) {
    Ui::Get().SetClipboardText(text);
    return 0;
}

int CGridCtrl::Paste(std::string_view text) {
    const CGridSettings& s = *m_sheet;
    const int startCol = s.currentCol, startRow = s.currentRow;
    if (startCol < 0 || startRow < 0) return 1;
    int col = startCol, row = startRow;
    int farCol = startCol, farRow = startRow;
    CGridCell cell;
    auto write = [&](std::string_view field) {
        // Fields beyond the last column or row are dropped, and only cells within the sheet extend
        // the range selected at the end.
        if (col >= s.numberCols || row >= s.numberRows) return;
        GetCellFromSource(col, row, cell);
        cell.SetText(field);
        SetCell(col, row, cell);
        farCol = std::max(farCol, col);
        farRow = std::max(farRow, row);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\t' && ch != '\r' && ch != '\n') continue;
        write(text.substr(start, i - start));
        if (ch == '\t') {
            ++col;
        } else {
            // A carriage return with a line feed is one line end; without this extra step each
            // such pair would skip a row.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++row;
            col = startCol;
        }
        start = i + 1;
    }
    // Text copied from other programs ends with a line end; that ends the
    // last row rather than starting an empty one.
    const bool endsLine = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    // Writes the last field when no line end closes it, even an empty one: text ending in a tab
    // still gets its empty last field, while text ending in a line feed leaves nothing over.
    if (start < text.size() || (!text.empty() && !endsLine)) {
        write(text.substr(start));
    }
    ClearSelection();
    SelectRange(startCol, startRow, farCol, farRow);
    return 0;
}

// ---------------------------------------------------------------------------
// Popup menu

int CGridCtrl::EnableMenu(int flag) {
    m_sheet->popupMenu = flag;
    return 0;
}

int CGridCtrl::EmptyMenu() {
    m_menu.clear();
    return 0;
}

int CGridCtrl::AddMenuItem(int id, std::string_view text) {
    if (text.empty() || id == -1) {
        m_menu.push_back({-1, ""});
    } else {
        m_menu.push_back({id, std::string(text)});
    }
    return 0;
}

int CGridCtrl::StartPopupMenu(int col, int row, CPoint screenPoint, int section) {
    if (!m_sheet->popupMenu) return 1;
    GetJoinOrigin(col, row);
    // Asked before the menu is shown, so the hook can still change its entries or refuse with 0.
    if (!MenuStarting(col, row, section)) return 2;
    // Kept in members because OnCommand receives the command id alone.
    m_menuCol = col;
    m_menuRow = row;
    m_menuSection = section;
    const PopupMenuAnswer answer = Ui::Get().TrackPopupMenu(m_menu, screenPoint);
    if (!answer.tracked) return 3;
    OnCommand(answer.command);
    return 0;
}

// ---------------------------------------------------------------------------
// Fitting and reordering columns

int CGridCtrl::BestFit(int firstCol, int lastCol, int rowsToScan, int flags) {
    CGridSettings& s = *m_sheet;
    if (firstCol < -s.NumberHeadingCols()) return 1;
    if (lastCol >= s.numberCols) return 2;
    if (lastCol < firstCol) return 3;

    // The starting value keeps a column of empty cells from collapsing: 3 plus the margin of 2
    // below gives 5.
    std::vector<int> widest(static_cast<size_t>(lastCol - firstCol + 1), 3);
    RecordingDrawContext fallback;
    DrawContext* dc = m_sections ? m_sections->MeasureContext() : nullptr;
    if (!dc) dc = &fallback;

    CGridCell cell;
    int scanned = 0;
    for (int row = (flags & 1) ? -s.NumberHeadingRows() : 0;
         row < s.numberRows && scanned < rowsToScan; ++row, ++scanned) {
        // After the frozen rows the scan jumps to the top scrolled row: with 2 frozen rows, topRow
        // 100 and rowsToScan 5 it reads rows 0, 1, 100, 101 and 102. Heading rows, when included,
        // use up the same allowance.
        if (row == s.frozenRows && s.topRow > row) row = s.topRow;
        if (row >= s.numberRows) break;
        for (int col = firstCol; col <= lastCol; ++col) {
            GetCell(col, row, cell);
            int origin, dc1, dr1;
            // A joined cell may spread over several columns, so its size does not tell the width
            // one of them needs.
            if (cell.GetJoinInfo(origin, dc1, dr1) == 0) continue;
            CSize size;
            GetCellType(cell.GetCellType())->GetBestSize(*dc, size, cell);
            int& w = widest[static_cast<size_t>(col - firstCol)];
            w = std::max(w, size.cx);
        }
    }

    const int limit = s.cellAreaWidth > 0 ? s.cellAreaWidth - s.vScrollWidth : 300;
    int headingSum = 0;
    for (int col = firstCol; col <= lastCol; ++col) {
        const int w = widest[static_cast<size_t>(col - firstCol)];
        // With a limit of 300, a content width of 120 becomes 122 and 450 is cut to 300.
        const int width = w > limit ? limit : w + 2;
        if (col < 0) {
            // The complement turns heading column -1 into index 0 and -2 into index 1.
            s.headingColWidths[static_cast<size_t>(~col)] = width;
            headingSum += width;
        } else {
            s.columns[static_cast<size_t>(col)].width = width;
        }
    }
    if (headingSum > 0) s.sideHeadingWidth = headingSum;
    RecomputeFrozenWidth();
    LayoutWindows();
    return 0;
}

int CGridCtrl::MoveColumnEntry(int from, int to, int before) {
    CGridSettings& s = *m_sheet;
    if (from < 0 || from >= s.numberCols) return 1;
    // Positions are counted as gaps between columns: the one left of the target column, or the one
    // right of it when before is 0. The gaps on either side of the moving column leave the order
    // as it is.
    const int insertAt = before ? to : to + 1;
    if (insertAt < 0 || insertAt > s.numberCols) return 1;
    if (insertAt == from || insertAt == from + 1) return 0;
    // The whole entry moves, so width, data column, own source and default cell stay with the
    // column.
    GridColumnEntry entry = std::move(s.columns[static_cast<size_t>(from)]);
    s.columns.erase(s.columns.begin() + from);
    // Removing the entry shifts later gaps left by one. In A B C D E, moving column 1 behind
    // column 3 asks for gap 4, which is 3 after the removal, and gives A C D B E.
    const int target = insertAt > from ? insertAt - 1 : insertAt;
    s.columns.insert(s.columns.begin() + target, std::move(entry));
    RecomputeFrozenWidth();
    return 0;
}

// ---------------------------------------------------------------------------

int CompareGridCells(const CGridCell* a, const CGridCell* b, int flags) {
    // Missing cells sort last in both directions, because this is decided before flag 2 swaps the
    // operands.
    if (!a) return b ? 1 : 0;
    if (!b) return -1;
    if (flags & 2) std::swap(a, b);
    const int type = a->GetDataType();
    if (type == 2 || type == 3 || type == 5) {
        const double x = a->GetNumber(), y = b->GetNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool hasA = a->GetTextLength() > 0, hasB = b->GetTextLength() > 0;
    // Empty texts sort after filled ones, but unlike missing cells they follow the swap and come
    // first when flag 2 is set.
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? -1 : 1);
    // The order is by byte value, so "Z" comes before "a"; the result of compare can have any
    // magnitude and is reduced to -1, 0 or 1.
    const int c = a->TextOrEmpty().compare(b->TextOrEmpty());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

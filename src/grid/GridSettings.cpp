/*
 * Holds a table that hands out indices for objects, the block selection of a sheet, and the setup
 * of a new sheet's settings. In the selection, key and mouse events are turned into StartBlock,
 * ExtendBlock and ClearMarking, which change the block list and ask the grid to repaint what
 * changed. Lookups and the enumeration read the same list, and clearing it also ends an
 * enumeration.
 */
#include "grid/GridSettings.h"

#include <algorithm>
#include <new>

#include "grid/GridCtrl.h"

// Returns the lowest free index, or -1 when memory runs out. A full table grows by 10 slots at the
// end, so indices already handed out stay valid.
int CGridSlotTable::Add(void* object, int value, const CRect* rect) {
    if (m_used >= GetCapacity()) {
        try {
            m_slots.resize(m_slots.size() + 10);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        if (s.inUse) continue;
        s.inUse = true;
        s.object = object;
        s.value = value;
        s.rect = rect ? *rect : CRect();
        ++m_used;
        return static_cast<int>(i);
    }
    return -1;
}

void* CGridSlotTable::Get(int index) const {
    if (index < 0 || index >= GetCapacity()) return nullptr;
    const Slot& s = m_slots[static_cast<size_t>(index)];
    // An index outside the table and an unused slot both give null, which looks the same as a
    // stored null object.
    return s.inUse ? s.object : nullptr;
}

void CGridSlotTable::Clear() {
    m_slots.clear();
    m_used = 0;
}

// ---------------------------------------------------------------------------

void CGridMultiSelect::Normalise(Block& b) const {
    // The edges are worked out afresh from the two corners, which stay as they were, so a drag may
    // cross its anchor: anchor 5 and move 2 give 2 to 5.
    b.left = std::min(b.anchorCol, b.moveCol);
    b.right = std::max(b.anchorCol, b.moveCol);
    b.top = std::min(b.anchorRow, b.moveRow);
    b.bottom = std::max(b.anchorRow, b.moveRow);
    // Whole rows ignore the columns of the corners and span the sheet. Without a grid, or with no
    // columns, the block is column 0 alone.
    if (m_mode & WholeRows) {
        b.left = 0;
        b.right = m_grid ? std::max(0, m_grid->GetNumberCols() - 1) : 0;
    }
}

void CGridMultiSelect::Mark(int left, int top, int right, int bottom) {
    if (m_grid && left <= right && top <= bottom) m_grid->MarkForRedraw(left, top, right, bottom);
}

// Adds to the blocks already there; callers that want a fresh selection run ClearMarking first.
// The new block becomes the one ExtendBlock changes.
void CGridMultiSelect::StartBlock(int col, int row) {
    Block b;
    b.anchorCol = b.moveCol = col;
    b.anchorRow = b.moveRow = row;
    Normalise(b);
    m_blocks.push_back(b);
    m_current = static_cast<int>(m_blocks.size()) - 1;
    ++m_eventCount;
    m_inProgress = true;
    m_extended = false;
    Mark(b.left, b.top, b.right, b.bottom);
}

// Returns 1 when no block is in progress, which the key and mouse handlers use as the sign to
// start one.
int CGridMultiSelect::ExtendBlock(int col, int row) {
    if (!m_inProgress || m_current < 0) return 1;
    Block& b = m_blocks[static_cast<size_t>(m_current)];
    const Block old = b;
    b.moveCol = col;
    b.moveRow = row;
    Normalise(b);
    // A block counts as extended once, however many moves follow.
    if (!m_extended) {
        m_extended = true;
        ++m_eventCount;
    }
    // Only the strips that changed sides need painting again.
    const int uLeft = std::min(old.left, b.left), uRight = std::max(old.right, b.right);
    const int uTop = std::min(old.top, b.top), uBottom = std::max(old.bottom, b.bottom);
    if (old.top != b.top)
        Mark(uLeft, std::min(old.top, b.top), uRight, std::max(old.top, b.top) - 1);
    // If the bottom goes from row 5 to 8, rows 6 to 8 are marked, and the same rows on the way
    // back. The strips span the union of the old and new block, so corners are covered when both
    // directions change.
    if (old.bottom != b.bottom) {
        Mark(uLeft, std::min(old.bottom, b.bottom) + 1, uRight, std::max(old.bottom, b.bottom));
    }
    if (old.left != b.left) {
        Mark(std::min(old.left, b.left), uTop, std::max(old.left, b.left) - 1, uBottom);
    }
    if (old.right != b.right) {
        Mark(std::min(old.right, b.right) + 1, uTop, std::max(old.right, b.right), uBottom);
    }
    return 0;
}

// Asks for no repaint; ClearMarking is the call that does. The last cell goes back to -1 so that
// the next event is not taken for a repeat.
void CGridMultiSelect::ClearBlocks() {
    m_blocks.clear();
    m_current = -1;
    m_inProgress = false;
    m_extended = false;
    m_enumActive = false;
    m_eventCount = 0;
    m_lastCol = m_lastRow = -1;
}

void CGridMultiSelect::SetMode(int mode) {
    // Existing blocks had their edges set under the old mode, so they cannot be kept.
    ClearBlocks();
    m_mode = mode;
}

// When blocks overlap, the last one holding the cell answers, or the first with FirstBlockDecides:
// of blocks 0 and 2, that is 2 or 0. The result is that block's own flag, and index is set even if
// the flag is 0.
int CGridMultiSelect::IsSelected(int col, int row, int* index) const {
    const bool firstDecides = (m_mode & FirstBlockDecides) != 0;
    int found = -1;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& b = m_blocks[i];
        const bool inside = row >= b.top && row <= b.bottom &&
                            ((m_mode & WholeRows) || (col >= b.left && col <= b.right));
        if (!inside) continue;
        found = static_cast<int>(i);
        if (firstDecides) break;
    }
    if (found < 0) return 0;
    if (index) *index = found;
    return m_blocks[static_cast<size_t>(found)].selected;
}

int CGridMultiSelect::GetAnchor(int& col, int& row) const {
    if (!m_inProgress || m_current < 0) return 1;
    col = m_blocks[static_cast<size_t>(m_current)].anchorCol;
    row = m_blocks[static_cast<size_t>(m_current)].anchorRow;
    return 0;
}

int CGridMultiSelect::GetCurrentBlock(CRect& rect) const {
    if (m_current < 0) return 1;
    const Block& b = m_blocks[static_cast<size_t>(m_current)];
    rect = {b.left, b.top, b.right, b.bottom};
    return 0;
}

// Gives the box around the blocks, which can include cells in none of them. With no blocks it
// returns 1 and leaves the outputs untouched.
int CGridMultiSelect::GetTotalRange(int& left, int& top, int& right, int& bottom) const {
    if (m_blocks.empty()) return 1;
    left = top = INT32_MAX;
    right = bottom = INT32_MIN;
    for (const Block& b : m_blocks) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    return 0;
}

int CGridMultiSelect::EnumFirst(int& col, int& row) {
    // Stays false when the current cell stands in for the selection, so EnumNext then ends after
    // that one cell.
    m_enumActive = false;
    const int curCol = m_grid ? m_grid->GetCurrentColumn() : -1;
    const int curRow = m_grid ? m_grid->GetCurrentRow() : -1;
    if (m_blocks.empty()) {
        // Nothing is selected: the current cell stands for the selection,
        // unless there is none (an empty sheet), so no heading is reported.
        if (curCol < 0 || curRow < 0) return 1;
        col = curCol;
        row = curRow;
        return 0;
    }
    GetTotalRange(m_enumLeft, m_enumTop, m_enumRight, m_enumBottom);
    // This widens just the area searched. EnumFrom still tests each cell, so a current cell
    // outside the blocks is not reported.
    if (curCol >= 0 && curRow >= 0) {
        m_enumLeft = std::min(m_enumLeft, curCol);
        m_enumRight = std::max(m_enumRight, curCol);
        m_enumTop = std::min(m_enumTop, curRow);
        m_enumBottom = std::max(m_enumBottom, curRow);
    }
    m_enumActive = true;
    return EnumFrom(m_enumLeft, m_enumTop, col, row);
}

int CGridMultiSelect::EnumNext(int& col, int& row) {
    if (!m_enumActive) return 1;
    if (m_mode & WholeRows) return EnumFrom(m_enumLeft, m_enumRow + 1, col, row);
    return EnumFrom(m_enumCol + 1, m_enumRow, col, row);
}

// Searches row by row from the given cell. In columns 1 to 3, after a hit at column 3 of row 1,
// EnumNext starts at column 4, the inner loop ends at once and the search goes on at column 1 of
// row 2. With whole rows, each selected row is reported once, at the left column.
int CGridMultiSelect::EnumFrom(int c, int r, int& outCol, int& outRow) {
    const bool rows = (m_mode & WholeRows) != 0;
    for (; r <= m_enumBottom; ++r, c = m_enumLeft) {
        if (rows) {
            if (c == m_enumLeft && IsSelected(m_enumLeft, r)) {
                m_enumCol = outCol = m_enumLeft;
                m_enumRow = outRow = r;
                return 0;
            }
            continue;
        }
        for (; c <= m_enumRight; ++c) {
            if (IsSelected(c, r)) {
                m_enumCol = outCol = c;
                m_enumRow = outRow = r;
                return 0;
            }
        }
    }
    m_enumActive = false;
    return 1;
}

void CGridMultiSelect::ClearMarking(int col, int row) {
    int l, t, r, b;
    // The range must be read before the blocks go, and the last cell stored after, since
    // ClearBlocks resets it.
    if (GetTotalRange(l, t, r, b) == 0) Mark(l, t, r, b);
    ClearBlocks();
    m_lastCol = col;
    m_lastRow = row;
}

bool CGridMultiSelect::SameAsLast(int col, int row) {
    if (col == m_lastCol && row == m_lastRow) return true;
    m_lastCol = col;
    m_lastRow = row;
    return false;
}

// Control wins over Shift here and adds a block. Shift extends the current block or starts one if
// there is none, and a plain move replaces the selection.
void CGridMultiSelect::OnKeyMove(int col, int row, int keyFlags) {
    if (SameAsLast(col, row)) return;
    if (keyFlags & GridKeys::Control) {
        StartBlock(col, row);
    } else if (keyFlags & GridKeys::Shift) {
        if (ExtendBlock(col, row) != 0) StartBlock(col, row);
    } else {
        ClearMarking(col, row);
        StartBlock(col, row);
    }
}

void CGridMultiSelect::OnClick(int col, int row) {
    // A click inside the selection keeps it as it is.
    if (IsSelected(col, row)) return;
    ClearMarking(col, row);
    StartBlock(col, row);
}

void CGridMultiSelect::OnMouseDown(int col, int row, int keyFlags) {
    if (SameAsLast(col, row)) return;
    // Here Shift is tried before Control. If there is no block to extend, the press goes on as one
    // without Shift, and Control decides whether older blocks stay.
    if ((keyFlags & GridKeys::Shift) && ExtendBlock(col, row) == 0) return;
    if (!(keyFlags & GridKeys::Control)) ClearMarking(col, row);
    StartBlock(col, row);
}

void CGridMultiSelect::OnDrag(int col, int row) {
    if (SameAsLast(col, row)) return;
    // Without a block in progress the drag selects nothing, and the result is not needed.
    ExtendBlock(col, row);
}

// ---------------------------------------------------------------------------

CGridSettings::CGridSettings()
    : defaultCell(std::make_unique<CGridCell>()),
      headingDefaultCell(std::make_unique<CGridCell>()),
      vScrollWidth(GridEnvironment::Current().verticalScrollBarWidth),
      hScrollHeight(GridEnvironment::Current().horizontalScrollBarHeight),
      ownedDataSource(std::make_unique<CGridMemData>()),
      selection(std::make_unique<CGridMultiSelect>()),
      slotTable(std::make_unique<CGridSlotTable>()) {
    headingDefaultCell->SetBackColor(GridEnvironment::Current().colors.buttonFace);
    headingDefaultCell->SetBorderStyle(GridBorder::Raised3D);
    headingDefaultCell->SetAlignment(GridAlign::Center | GridAlign::VCenter);
    // A plain pointer to the data the settings own; it is valid as long as ownedDataSource keeps
    // that object.
    dataSource = ownedDataSource.get();
}

CGridSettings::~CGridSettings() {
    // ClearBlocks does not touch the grid, so no repaint is asked for while the sheet goes away.
    if (selection) selection->ClearBlocks();
}

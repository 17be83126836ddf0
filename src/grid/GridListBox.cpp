/*
 * Runs a drop-down list from opening to closing and writes the picked item into its grid cell.
 * Create keeps pointers to the caller's open column and row, and Commit reads the target cell
 * through them, so both must outlive the list. Closing goes through OnKillFocus, where m_committed
 * tells the outcomes apart: the record ends as -1 after a commit and as -2 after a cancel.
 */
#include "grid/GridListBox.h"

#include "grid/GridCtrl.h"
#include "grid/GridWindow.h"

void CGridListBox::Create(CGridCtrl& grid, CGridCellType& type, int typeIndex, int& openCol,
                          int& openRow, std::vector<std::string> items, const LogFont* font,
                          int itemHeight, const CRect& rect, IGridListWindow* window) {
    m_grid = &grid;
    m_type = &type;
    m_typeIndex = typeIndex;
    m_openCol = &openCol;
    m_openRow = &openRow;
    m_items = std::move(items);
    m_hasFont = font != nullptr;
    if (font) m_font = *font;
    m_itemHeight = itemHeight;
    m_rect = rect;
    m_selected = -1;
    m_committed = false;
    m_window = window;
    m_shown = true;
    if (m_window) {
        m_window->Open(*this);
    } else {
        // With no window to report the focus, the list marks itself in use.
        OnSetFocus();
    }
}

void CGridListBox::Destroy() {
    // The list has the focus while it is shown: going, it loses it.
    if (m_shown) OnKillFocus();
}

void CGridListBox::OnSetFocus() {
    if (m_window) {
        m_window->SetCapture(false);
        m_window->SetCapture(true);
    }
    m_committed = false;
    m_inUse = true;
}

void CGridListBox::OnKillFocus() {
    // Both flags are cleared before the window is closed, so a loss of focus reported during Close
    // returns here.
    if (!m_inUse && !m_shown) return;
    if (m_window) m_window->SetCapture(false);
    m_inUse = false;
    if (!m_committed && m_openCol && m_openRow) {
        *m_openCol = -2;
        *m_openRow = -2;
    }
    if (m_shown) {
        m_shown = false;
        if (m_window) m_window->Close();
    }
    if (m_grid && m_grid->Sections()) m_grid->Sections()->Redraw(GridSection::CellArea);
}

void CGridListBox::OnLButtonUp() {
    if (m_window) m_window->SetCapture(false);
    if (m_selected >= 0) Commit();
}

// The selection starts at -1, so the first Down picks item 0; Up stops at 0 and Down at the last
// item. Return with nothing selected cancels, as Escape does.
void CGridListBox::OnKeyDown(int key) {
    if (key == GridKey::Escape) {
        Destroy();
    } else if (key == GridKey::Return) {
        if (m_selected >= 0) {
            Commit();
        } else {
            m_inUse = false;
            Destroy();
        }
    } else if (key == GridKey::Down && m_selected + 1 < static_cast<int>(m_items.size())) {
        ++m_selected;
    } else if (key == GridKey::Up && m_selected > 0) {
        --m_selected;
    }
}

void CGridListBox::SetCurSel(int index) {
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
}

void CGridListBox::Commit() {
    if (!m_grid || !m_openCol || !m_openRow) return;
    const int col = *m_openCol, row = *m_openRow;
    // Set before the focus moves, or OnKillFocus would overwrite the record with -2.
    m_committed = true;
    CGridCell cell;
    // A cell that is read-only or cannot be read keeps its text, but the list still closes as
    // committed.
    if (m_grid->GetCell(col, row, cell) == 0 && !cell.GetReadOnly() && m_selected >= 0) {
        std::string text = m_items[static_cast<size_t>(m_selected)];
        m_type->NotifyGrid(m_typeIndex, col, row, GridNotify::ListIndex, m_selected);
        if (m_type->NotifyGrid(m_typeIndex, col, row, GridNotify::ListChosen,
                               reinterpret_cast<long>(&text)) != 0) {
            // Read again so that changes made to the cell during the notifications are not
            // overwritten from the earlier copy.
            m_grid->GetCell(col, row, cell);
            cell.SetText(text);
            m_grid->SetCell(col, row, cell);
            m_type->NotifyGrid(m_typeIndex, col, row, GridNotify::ListStored,
                               reinterpret_cast<long>(&text));
            m_grid->RedrawCell(col, row);
        }
    }
    *m_openCol = -1;
    *m_openRow = -1;
    m_inUse = false;
    if (m_grid->Sections()) m_grid->Sections()->FocusCellArea();
    // Without a window taking the focus away the list closes here.
    Destroy();
}

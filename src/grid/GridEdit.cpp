/*
 * Runs the text editor that lies over a cell while it is edited. Key handling doesn't end an edit
 * itself: MoveOn and Cancel note what should happen and send the focus to the grid, and
 * OnKillFocus then passes the text and those notes to EndEdit. If the grid refuses, the focus
 * comes back and the edit goes on. CGridEdit adds a control that grows with its text, starting
 * from the rectangle given to Place. The window is optional, and calls that need one are skipped
 * without it.
 */
#include "grid/GridEdit.h"

#include <algorithm>

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridHeadings.h"

namespace {

// The extended-style bit of a cell that holds several lines.
constexpr int kSeveralLines = 0x2;

}  // namespace

void CGridFocusEdit::SetEditText(std::string_view text) {
    if (m_window) m_window->SetText(text);
}

void CGridFocusEdit::SetFont(const LogFont* font) {
    if (m_window) m_window->SetFont(font);
}

// Section and rectangle are stored even without a window, as Grow later takes them as its starting
// point.
void CGridFocusEdit::Place(int section, const CRect& rect) {
    m_section = section;
    m_rect = rect;
    if (m_window) m_window->Place(section, rect);
}

void CGridFocusEdit::Show(bool show) {
    if (m_window) m_window->Show(show);
}

void CGridFocusEdit::TakeFocus() {
    if (m_window) {
        m_window->SetFocus();
    } else {
        // Without a window no focus event will arrive, so the state of the last edit is reset
        // directly.
        OnSetFocus();
    }
}

std::string CGridFocusEdit::GetText() const { return m_window ? m_window->GetText() : ""; }

void CGridFocusEdit::FocusGrid() {
    if (m_grid && m_grid->Sections()) m_grid->Sections()->FocusCellArea();
}

// The target and m_continue must be set before the focus moves, because OnKillFocus reads them.
void CGridFocusEdit::MoveOn(int nextCol, int nextRow) {
    m_nextCol = nextCol;
    m_nextRow = nextRow;
    m_continue = true;
    FocusGrid();
}

void CGridFocusEdit::Cancel() {
    m_continue = false;
    m_cancelled = true;
    FocusGrid();
}

// False means the key was used up here, true leaves it to the text control. The target cell isn't
// checked against the grid's edges: Tab in column 3 asks for 4, Shift+Tab for 2.
bool CGridFocusEdit::OnKeyDown(int key, int flags) {
    if (!m_grid) return true;
    m_lastKey = key;
    const int col = m_grid->EditColumn(), row = m_grid->EditRow();
    switch (key) {
        case GridKey::Tab:
            MoveOn((flags & GridMouse::Shift) ? col - 1 : col + 1, row);
            return false;
        case GridKey::Return:
            // Ctrl+Return stays in the editor when the cell holds several lines; plain Return
            // moves down a row even there.
            if ((flags & GridMouse::Control) &&
                (m_grid->EditCell().GetExtendedStyle() & kSeveralLines)) {
                return true;
            }
            MoveOn(col, row + 1);
            return false;
        case GridKey::Down:
            MoveOn(col, row + 1);
            return false;
        case GridKey::Up:
            MoveOn(col, row - 1);
            return false;
        case GridKey::Escape:
            Cancel();
            return false;
        default:
            return true;
    }
}

bool CGridFocusEdit::OnChar(unsigned& ch) {
    m_lastKey = static_cast<int>(ch);
    // OnKeyDown deals with these keys, so their characters are kept out of the text.
    if (ch == '\t' || ch == '\r' || ch == 0x1B) return false;
    if (!m_grid) return true;
    const int col = m_grid->EditColumn(), row = m_grid->EditRow();
    // The data source is asked first and either side can reject with 0. It gets ch by reference,
    // so the grid checks the character as the source left it.
    if (m_grid->Sheet().dataSource->EditCharVerify(col, row, this, ch) == 0) return false;
    return m_grid->EditCharVerify(col, row, this, ch) != 0;
}

void CGridFocusEdit::OnSetFocus() {
    m_cancelled = false;
    m_continue = false;
    m_lastKey = 0;
    if (!m_window) return;
    // Selects the whole text, so that typing replaces it.
    m_window->SetSel(0, -1);
    m_window->ScrollCaret();
    if (m_grid && m_grid->EditCell().GetReadOnly()) m_window->SetReadOnly(true);
}

void CGridFocusEdit::OnKillFocus(GridFocusTarget target) {
    // Undoes the read-only state OnSetFocus may have set, so that it doesn't carry over to the
    // next cell.
    if (m_window) m_window->SetReadOnly(false);
    // m_ending stops a second EndEdit if the focus moves again while the first is still running.
    if (!m_grid || m_ending || !m_grid->IsEditing()) return;
    // With this setting, losing the focus to nothing or to a foreign window discards the edit; a
    // move within the grid still hands over the text normally.
    if (m_grid->Sheet().cancelOnFocusLoss &&
        (target == GridFocusTarget::None || target == GridFocusTarget::Other)) {
        m_cancelled = true;
    }
    if (target == GridFocusTarget::Grid) FocusGrid();
    m_ending = true;
    const int ended =
        m_grid->EndEdit(GetText(), m_cancelled ? 1 : 0, m_continue ? 1 : 0, m_nextCol, m_nextRow);
    // Cleared before a refused edit gets the focus back, so that the next loss of focus can end
    // it.
    m_ending = false;
    if (ended == 0) {
        // Refused: the edit goes on where it was.
        m_grid->SetCurrentCell(m_grid->EditColumn(), m_grid->EditRow());
        if (m_window) {
            m_window->CaptureAndRelease();
            m_window->SetFocus();
        }
    }
}

// ---------------------------------------------------------------------------

bool CGridEdit::OnKeyDown(int key, int flags) {
    // Handled ahead of the base, which leaves every key to the control when there is no grid.
    if (key == GridKey::Escape) {
        m_lastKey = key;
        Cancel();
        return false;
    }
    return CGridFocusEdit::OnKeyDown(key, flags);
}

void CGridEdit::OnSetFocus() {
    CGridFocusEdit::OnSetFocus();
    // Cleared before the early return, so nothing is left from an earlier edit.
    m_autoSize = false;
    m_grewWide = false;
    if (!m_grid || !m_window) return;
    CGridCell& cell = m_grid->EditCell();
    m_autoSize = autoSizeAllowed && m_grid->GetCellType(cell.GetCellType())->CanOverflow(cell) != 0;
    m_startHeight = m_currentHeight = m_window->ClientSize().cy + 4;
    m_startWidth = m_rect.Width();
    // The text may already be too long for the cell, so the size is adjusted before anything is
    // typed.
    Grow();
}

void CGridEdit::OnKillFocus(GridFocusTarget target) {
    // Text set while no edit has the focus must not grow the control.
    m_autoSize = false;
    CGridFocusEdit::OnKillFocus(target);
}

void CGridEdit::OnTextChanged() {
    if (m_autoSize && m_grid && m_grid->Sheet().textOverflow) Grow();
}

// Measures the wrapped text and widens or deepens the control to the far edge of the cell the text
// reaches, within the parent's client area. It never shrinks during an edit, since each new edge
// is the larger of old and new.
void CGridEdit::Grow() {
    if (!m_autoSize || !m_window || !m_grid) return;
    DrawContext* dc = m_window->MeasureContext();
    if (!dc) return;
    CGridCtrl& g = *m_grid;
    IGridWindow* parentWindow = m_section == GridSection::TopHeading ? g.TopHeading().GetWindow()
                                : m_section == GridSection::SideHeading
                                    ? g.SideHeading().GetWindow()
                                    : g.CellArea().GetWindow();
    const CSize parent = parentWindow ? parentWindow->ClientSize()
                                      : CSize{g.Sheet().cellAreaWidth, g.Sheet().cellAreaHeight};
    // Width may run to the parent's right edge before wrapping. DT_CALCRECT fills in the size
    // without drawing, and the added " X X" keeps some room ahead of the caret.
    CRect measured{m_rect.left + 2, m_rect.top, parent.cx, m_rect.top};
    dc->DrawText(m_window->GetText() + " X X", measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);

    CRect grown = m_rect;
    const bool inCells = m_section == GridSection::CellArea;
    if (measured.right > m_rect.right) {
        int right = parent.cx;
        int col, row;
        CRect cell;
        // If the control ends at 180 and the text at 230, inside a column from 180 to 260, the new
        // right edge is 259. In headings, or where no cell is hit, the parent's edge is used.
        if (inCells && g.HitTest(measured.right + 1, m_rect.top + 1, col, row, cell) == 0) {
            right = cell.right - 1;
        }
        grown.right = std::max(grown.right, std::min(right, parent.cx));
    }
    if (measured.bottom > m_rect.bottom) {
        int bottom = parent.cy;
        int col, row;
        CRect cell;
        if (inCells && g.HitTest(m_rect.left + 1, measured.bottom + 1, col, row, cell) == 0) {
            bottom = cell.bottom - 1;
        }
        grown.bottom = std::max(grown.bottom, std::min(bottom, parent.cy));
    }
    if (grown == m_rect) return;
    // Stays true for the rest of the edit once the control has been wider than at the start.
    m_grewWide = m_grewWide || grown.Width() > m_startWidth;
    m_rect = grown;
    m_window->Place(m_section, m_rect);
    m_window->ValidateParent(m_rect);
    m_currentHeight = m_rect.Height();
}

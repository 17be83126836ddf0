// The grid's side of in-place editing: opening the editor over a cell,
// storing what it ends with and going on to the next cell.
#include <algorithm>

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"
#include "grid/GridHeadings.h"

// Returns 0 once the editor is open, 2 when the current cell could not be moved to the target and
// 1 for the other refusals. m_editing is already true while the selection is cleared and the
// current cell moves, so the ways out before the editor opens go through refuse, which clears it
// again.
int CGridCtrl::StartEdit(int col, int row, unsigned firstChar) {
    CGridSettings& s = *m_sheet;
    m_editing = true;
    auto refuse = [this](int code) {
        m_editing = false;
        return code;
    };

    int left = s.currentCol, top = s.currentRow, right = s.currentCol, bottom = s.currentRow;
    s.selection->GetTotalRange(left, top, right, bottom);
    ClearSelection();
    if (left != col || right != col || top != row || bottom != row) {
        RedrawRange(left, top, right, bottom);
    }
    // Heading cells are never current; only a body cell is moved to.
    const bool body = col >= 0 && row >= 0;
    if (body && (col != s.currentCol || row != s.currentRow)) {
        if (SetCurrentCell(col, row) != 0) return refuse(2);
    }

    m_editCol = col;
    m_editRow = row;
    if (GetCell(col, row, m_editCell) != 0) return refuse(1);
    CGridCellType* type = GetCellType(m_editCell.GetCellType());
    if (!type->usesTextEditor || (col < 0 && row < 0)) return refuse(1);

    CRect rect;
    if (col < 0) {
        m_editSection = GridSection::SideHeading;
        if (SideHeading().CellRect(col, row, rect) != 0) return refuse(1);
    } else if (row < 0) {
        m_editSection = GridSection::TopHeading;
        if (TopHeading().CellRect(col, row, rect) != 0) return refuse(1);
    } else {
        m_editSection = GridSection::CellArea;
        int c = col, r = row;
        GetCellRect(c, r, rect);
    }
    rect.right -= 1;
    rect.bottom -= 1;
    type->AdjustEditRect(rect);

    if (m_editCell.GetReadOnly()) return refuse(1);

    const bool masked = m_editCell.GetEditMask() != nullptr;
    CGridFocusEdit* editor = masked ? (s.maskedEditor ? s.maskedEditor : &m_maskedEdit)
                                    : (s.textEditor ? s.textEditor : &m_textEdit);
    const std::string text(m_editCell.TextOrEmpty());
    // The text is set twice: here so that both hooks are handed an editor that already holds the
    // cell's text, and again below because another editor may have been put in its place.
    editor->SetEditText(text);

    void* asked = editor;
    if (s.dataSource->EditStarting(col, row, asked) == 0) return refuse(1);
    if (!EditStarting(col, row, asked)) return refuse(1);
    editor = static_cast<CGridFocusEdit*>(asked);
    m_activeEditor = editor;

    editor->SetEditText(text);
    if (const LogFont* font = m_editCell.GetFont() ? m_editCell.GetFont() : s.defaultFont) {
        editor->SetFont(font);
    }
    editor->Place(m_editSection, rect);
    editor->Show(true);
    editor->TakeFocus();
    // The first character is put through OnChar, which may change or swallow it, and is then
    // inserted here, because the control's own handling does not run for it.
    if (firstChar > 0) {
        unsigned ch = firstChar;
        if (editor->OnChar(ch) && editor->Window())
            editor->Window()->ReplaceSel(std::string(1, static_cast<char>(ch)));
    }
    return 0;
}

// Text wider than its column may run on over an empty right neighbour, so redrawing the edited
// cell alone would not be enough: a text of 120 pixels in a column of 80 redraws the whole grid.
// The last column, heading cells and a filled neighbour need none of this.
void CGridCtrl::RedrawIfOverflowing(std::string_view text) {
    const CGridSettings& s = *m_sheet;
    if (!s.textOverflow || m_editCol < 0 || m_editRow < 0 || m_editCol >= s.numberCols - 1) return;
    if (!QuickGetText(m_editCol + 1, m_editRow).empty()) return;
    DrawContext* dc = m_sections ? m_sections->MeasureContext() : nullptr;
    if (!dc) return;
    long long width;
    {
        SavedDC saved(*dc);
        const LogFont* font = m_editCell.GetFont() ? m_editCell.GetFont() : s.defaultFont;
        if (font) dc->SelectFont(*font);
        width = dc->GetTextExtent(text).cx;
    }
    if (width > GetColWidth(m_editCol)) RedrawAll();
}

// In a block over columns 2 to 4 edited at column 2, a step to column 3 becomes 5; with five
// columns that wraps to 0 in the same row. Both counts must be above zero, which EndEdit checks
// first.
void CGridCtrl::StepEditTarget(int& nextCol, int& nextRow) {
    const CGridSettings& s = *m_sheet;
    // Leaving the block the edit started in jumps past it.
    int originCol = m_editCol, originRow = m_editRow, lastCol = m_editCol, lastRow = m_editRow;
    if (GetJoinRange(originCol, originRow, lastCol, lastRow) == 0) {
        if (nextCol == m_editCol + 1 && nextRow == m_editRow) nextCol = lastCol + 1;
        if (nextRow == m_editRow + 1 && nextCol == m_editCol) nextRow = lastRow + 1;
    }
    if (nextCol < 0) nextCol = s.numberCols - 1;
    if (nextCol >= s.numberCols) nextCol = 0;
    if (nextRow < 0) nextRow = s.numberRows - 1;
    if (nextRow >= s.numberRows) nextRow = 0;
    // Entering a block lands on its origin.
    GetJoinOrigin(nextCol, nextRow);
}

int CGridCtrl::EndEdit(std::string_view text, int cancelled, int continuing, int nextCol,
                       int nextRow) {
    CGridSettings& s = *m_sheet;
    if (!m_editing) cancelled = 1;
    void* editor = m_activeEditor;
    // A refusal by either hook returns 0 before anything is stored or hidden, so the editor stays
    // open for the same cell.
    if (s.dataSource->EditFinishing(m_editCol, m_editRow, editor, text, cancelled) != 1) return 0;
    if (!EditFinishing(m_editCol, m_editRow, editor, text, cancelled)) return 0;

    // The view may point into storage that hiding the editor or storing the cell changes, so the
    // later steps use a copy.
    const std::string finished(text);
    if (m_activeEditor) m_activeEditor->Show(false);
    if (!cancelled) QuickSetText(m_editCol, m_editRow, finished);
    if (!m_activeEditor || !m_activeEditor->Grew()) RedrawIfOverflowing(finished);

    if (continuing && m_editing && m_editSection == GridSection::CellArea && s.numberCols > 0 &&
        s.numberRows > 0) {
        StepEditTarget(nextCol, nextRow);
        if (s.dataSource->EditContinuing(m_editCol, m_editRow, nextCol, nextRow) == 1 &&
            EditContinuing(m_editCol, m_editRow, nextCol, nextRow)) {
            // StartEdit overwrites m_editCol and m_editRow, so the cell just left is redrawn
            // first. Its result is not looked at: 1 means that this edit ended, even when the next
            // cell refuses an editor.
            const int col = m_editCol, row = m_editRow;
            m_editing = false;
            RedrawCell(col, row);
            StartEdit(nextCol, nextRow, 0);
            return 1;
        }
    }
    m_editing = false;
    RedrawCell(m_editCol, m_editRow);
    return 1;
}

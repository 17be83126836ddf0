#pragma once
// The in-place editors of a grid. The grid opens one over a cell with
// CGridCtrl::StartEdit; the editor's loss of the focus ends the edit with
// CGridCtrl::EndEdit, which may go straight on to the next cell when the
// edit was ended with Tab, Enter or an arrow. The rules live here; the edit
// control itself is the UI's window, reached through IGridEditWindow, and
// forwards its keys, characters, text changes and focus changes here.
#include <string>
#include <string_view>

#include "platform/DrawContext.h"

class CGridCtrl;

// Where the focus went when an editor lost it.
enum class GridFocusTarget { None, Grid, GridChild, Other };

class IGridEditWindow {
public:
    virtual ~IGridEditWindow() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void SetFont(const LogFont* font) {}
    // Makes the control a child of a section's window (a GridSection code)
    // at a rectangle of that window.
    virtual void Place(int section, const CRect& rect) = 0;
    virtual void Show(bool show) = 0;
    virtual void SetFocus() = 0;
    virtual void SetReadOnly(bool readOnly) {}
    // Character positions; end -1 is the end of the text.
    virtual void SetSel(int start, int end) = 0;
    virtual void GetSel(int& start, int& end) const = 0;
    virtual void ReplaceSel(std::string_view text) = 0;
    virtual void ScrollCaret() {}
    // 0 lifts the limit.
    virtual void SetLimitText(int limit) {}
    // Takes the mouse capture and releases it again.
    virtual void CaptureAndRelease() {}
    virtual CSize ClientSize() const = 0;
    // A context to measure with, with the control's font selected; null
    // when there is none.
    virtual DrawContext* MeasureContext() { return nullptr; }
    // Marks part of the parent window as painted.
    virtual void ValidateParent(const CRect& rect) {}
};

class CGridFocusEdit {
public:
    explicit CGridFocusEdit(CGridCtrl* grid = nullptr) : m_grid(grid) {}
    virtual ~CGridFocusEdit() = default;
    CGridFocusEdit(const CGridFocusEdit&) = delete;
    CGridFocusEdit& operator=(const CGridFocusEdit&) = delete;

    void SetGrid(CGridCtrl* grid) { m_grid = grid; }
    CGridCtrl* Grid() const { return m_grid; }
    // Not owned; null leaves the editor without a control (nothing shows).
    void SetWindow(IGridEditWindow* window) { m_window = window; }
    IGridEditWindow* Window() const { return m_window; }

    // What the grid does with the control while it starts an edit.
    virtual void SetEditText(std::string_view text);
    void SetFont(const LogFont* font);
    void Place(int section, const CRect& rect);
    void Show(bool show);
    void TakeFocus();
    std::string GetText() const;
    const CRect& Rect() const { return m_rect; }
    int Section() const { return m_section; }

    // The control's events. OnKeyDown and OnChar answer whether the
    // control's own handling should run (OnChar with the character it may
    // have changed).
    virtual bool OnKeyDown(int key, int flags);
    virtual bool OnChar(unsigned& ch);
    virtual void OnSetFocus();
    virtual void OnKillFocus(GridFocusTarget target);
    virtual void OnTextChanged() {}
    // Whether the editor grew past its cell while this edit ran.
    virtual bool Grew() const { return false; }

    int NextCol() const { return m_nextCol; }
    int NextRow() const { return m_nextRow; }
    bool Cancelled() const { return m_cancelled; }
    bool Continuing() const { return m_continue; }
    int LastKey() const { return m_lastKey; }

protected:
    // Ends the edit towards a neighbour: the loss of the focus that giving
    // it to the grid causes finishes the edit.
    void MoveOn(int nextCol, int nextRow);
    void Cancel();
    void FocusGrid();

    CGridCtrl* m_grid;
    IGridEditWindow* m_window = nullptr;
    int m_nextCol = 0, m_nextRow = 0;
    bool m_cancelled = false, m_continue = false;
    int m_lastKey = 0;
    CRect m_rect;
    int m_section = 1;
    bool m_ending = false;
};

// The text editor: Escape cancels at once, and the control grows with its
// text over empty neighbours when the cell's text may run on.
class CGridEdit : public CGridFocusEdit {
public:
    using CGridFocusEdit::CGridFocusEdit;
    static constexpr int kWindowId = 123;

    bool OnKeyDown(int key, int flags) override;
    void OnSetFocus() override;
    void OnTextChanged() override;
    void OnKillFocus(GridFocusTarget target) override;
    bool Grew() const override { return m_currentHeight > m_startHeight || m_grewWide; }

    bool autoSizeAllowed = true;
    bool AutoSizing() const { return m_autoSize; }

private:
    void Grow();

    bool m_autoSize = false;  // for the edit that has the focus
    bool m_grewWide = false;
    int m_startHeight = 0, m_currentHeight = 0;
    int m_startWidth = 0;
};

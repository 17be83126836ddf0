#pragma once
// The list a drop-list cell opens under itself. Choosing an item writes
// its text into the cell, after asking the grid's owner through the cell
// type. The list's window is the UI's; it forwards focus, clicks and keys
// here and shows what the list holds.
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CGridCtrl;
class CGridCellType;
class CGridListBox;

class IGridListWindow {
public:
    virtual ~IGridListWindow() = default;
    // Makes the list window a child of the cell area at the box's
    // rectangle with its font and items, shows it and gives it the focus.
    virtual void Open(CGridListBox& box) = 0;
    virtual void Close() = 0;
    virtual void SetCapture(bool capture) {}
};

class CGridListBox {
public:
    static constexpr int kWindowId = 123;

    // Opens the list for a cell type; `openCol` and `openRow` are the
    // type's record of the cell the list is open for. The window may be
    // null (the list then lives only here).
    void Create(CGridCtrl& grid, CGridCellType& type, int typeIndex, int& openCol, int& openRow,
                std::vector<std::string> items, const LogFont* font, int itemHeight,
                const CRect& rect, IGridListWindow* window);
    // Takes the window away; a list still in use loses the focus first.
    void Destroy();
    bool IsShown() const { return m_shown; }

    // What the window reports.
    void OnSetFocus();
    void OnKillFocus();
    void OnLButtonUp();
    void OnKeyDown(int key);
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }

    // Writes the chosen item into the open cell.
    void Commit();

    const std::vector<std::string>& Items() const { return m_items; }
    const LogFont* Font() const { return m_hasFont ? &m_font : nullptr; }
    int ItemHeight() const { return m_itemHeight; }
    const CRect& Rect() const { return m_rect; }
    bool InUse() const { return m_inUse; }
    bool Committed() const { return m_committed; }

private:
    CGridCtrl* m_grid = nullptr;
    CGridCellType* m_type = nullptr;
    int m_typeIndex = -1;
    int* m_openCol = nullptr;
    int* m_openRow = nullptr;
    IGridListWindow* m_window = nullptr;
    std::vector<std::string> m_items;
    LogFont m_font;
    bool m_hasFont = false;
    int m_itemHeight = 12;
    CRect m_rect;
    int m_selected = -1;
    bool m_shown = false;
    bool m_inUse = false;
    bool m_committed = false;
};

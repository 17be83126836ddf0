#pragma once
// The base of all cell types: draws a cell (borders, background, text and
// text running on into empty neighbours), measures it and receives the
// mouse, key and focus events of its cells. The plain base is the normal
// type.
#include <array>
#include <cstdint>
#include <string>

#include "grid/GridCell.h"
#include "platform/DrawContext.h"

class CGridCtrl;

class CGridCellType {
public:
    CGridCellType() = default;
    virtual ~CGridCellType() = default;
    CGridCellType(const CGridCellType&) = delete;
    CGridCellType& operator=(const CGridCellType&) = delete;

    virtual std::string GetName() const { return "Normal Cell Type (default)"; }
    virtual std::array<uint8_t, 16> GetTypeId() const;
    virtual int AdjustEditRect(CRect& rect) { return 0; }
    virtual int OnLeftButton(int col, int row, int pressed, const CRect& rect, CPoint point) {
        return 0;
    }
    virtual int OnRightButton(int col, int row, int pressed, const CRect& rect, CPoint point) {
        return 0;
    }
    virtual int OnDoubleClick(int col, int row, const CRect& rect, CPoint point) { return 0; }
    virtual int OnKeyDown(int col, int row, int& key) { return 0; }
    virtual int OnKeyUp(int col, int row, int& key) { return 0; }
    virtual int OnChar(int col, int row, unsigned& ch) { return 0; }
    virtual int OnMouseMove(int col, int row, CPoint point, int keys) { return 0; }
    virtual void Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                      int selected, int current);
    // 0 lets the grid draw its own focus rectangle.
    virtual int DrawFocus(DrawContext& dc, const CRect& rect, int col, int row) { return 0; }
    virtual void DrawForPrint(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                              int selected, int current);
    virtual void DrawScaled(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell);
    virtual void OnGotFocus(int col, int row, CGridCell& cell) {}
    virtual void OnLostFocus(int col, int row, CGridCell& cell) {}
    virtual void OnColumnResized(int col, int row, int& width) {}
    virtual void OnColumnResizing(int col, int row, int& width) {}
    virtual void OnRowResized(int col, int row, int& height) {}
    virtual void OnRowResizing(int col, int row, int& height) {}
    virtual void GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell);
    virtual void OnViewScrolled(int col, int row, CGridCell& cell) {}
    virtual int SystemColorsChanged() { return 0; }
    virtual int CellTypeMessage(long param) { return 0; }
    virtual int NotifyGrid(int typeIndex, int col, int row, int message, long param);

    // The type's overflow setting when this cell may run on to the right.
    int CanOverflow(const CGridCell& cell) const;
    void DrawBorder(DrawContext& dc, const CRect& rect, CRect& inner, CGridCell& cell);
    void DrawText(DrawContext& dc, const CRect& rect, int offset, int col, int row, CGridCell& cell,
                  int selected, int current);
    // For an empty cell: the column whose text runs into it and the x offset
    // at which that text is drawn here; false when none does.
    bool FindOverflowSource(DrawContext& dc, int col, int row, int& sourceCol, int& offset,
                            CGridCell& source);

    CGridCtrl* GetGrid() const { return m_grid; }
    int GetIndex() const { return m_index; }
    void Attach(CGridCtrl* grid, int index) {
        m_grid = grid;
        m_index = index;
    }

    bool usesTextEditor = true;
    bool drawsLabel = false;
    bool allowsOverflow = true;
    double drawScale = 1.0;

private:
    int TextMargin() const;
    double m_marginScale = 1.0;  // while printing: the text margin's scale

    CGridCtrl* m_grid = nullptr;
    int m_index = -1;
};

// Named stand-ins for the built-in types at indices 1 to 3; until their own
// drawing exists they draw and measure as normal cells.
class CGridDropListType : public CGridCellType {
public:
    CGridDropListType() { allowsOverflow = true; }
    std::string GetName() const override { return "DropList"; }
    std::array<uint8_t, 16> GetTypeId() const override;
};

class CGridCheckBoxType : public CGridCellType {
public:
    CGridCheckBoxType() {
        usesTextEditor = false;
        allowsOverflow = false;
    }
    std::string GetName() const override { return "CheckBox"; }
    std::array<uint8_t, 16> GetTypeId() const override;
};

class CGridArrowType : public CGridCellType {
public:
    CGridArrowType() { usesTextEditor = false; }
    std::string GetName() const override { return "Side Arrows"; }
    std::array<uint8_t, 16> GetTypeId() const override;
};

// Named stand-in for the heading cell type that column-menu grids register;
// until its own drawing exists it draws as a normal cell.
class CGridHeadingCellType : public CGridCellType {
public:
    CGridHeadingCellType() { usesTextEditor = false; }
    std::string GetName() const override { return "Heading"; }
    std::array<uint8_t, 16> GetTypeId() const override;
};

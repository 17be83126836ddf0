#pragma once
// The base of all cell types: draws a cell (borders, background, text and
// text running on into empty neighbours), measures it and receives the
// mouse, key and focus events of its cells. The plain base is the normal
// type.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

protected:
    CGridCtrl* m_grid = nullptr;

private:
    int TextMargin() const;
    double m_marginScale = 1.0;  // while printing: the text margin's scale

    int m_index = -1;
};

// Extended-style bits of the built-in types.
namespace GridCheckStyle {
inline constexpr int Recessed = 0x100;
inline constexpr int Raised = 0x200;
inline constexpr int Round = 0x400;
inline constexpr int BoxOnly = 0x800;
inline constexpr int Tick = 0x1000;
inline constexpr int ThreeState = 0x2000;
}  // namespace GridCheckStyle
namespace GridArrowStyle {
inline constexpr int Right = 0x10;
inline constexpr int Left = 0x20;
inline constexpr int TwoRight = 0x40;
inline constexpr int TwoLeft = 0x80;
}  // namespace GridArrowStyle
namespace GridDropStyle {
inline constexpr int ButtonOnCurrentOnly = 0x200;
}  // namespace GridDropStyle

// What a cell type tells its grid through NotifyGrid.
namespace GridNotify {
inline constexpr int CheckChanged = 53;
inline constexpr int ListOpening = 100;
inline constexpr int ListChosen = 101;
inline constexpr int ListIndex = 102;
inline constexpr int ListStored = 103;
}  // namespace GridNotify

// Fills a rectangle with the 50 % grey of two colours (alternate pixels,
// as an 0x55/0xAA pattern tiled from the device origin).
void FillHalftone(DrawContext& dc, const CRect& rect, COLORREF set, COLORREF clear);

class CGridListBox;

class CGridDropListType : public CGridCellType {
public:
    CGridDropListType();
    ~CGridDropListType() override;
    std::string GetName() const override { return "DropList"; }
    std::array<uint8_t, 16> GetTypeId() const override;
    int AdjustEditRect(CRect& rect) override;
    int OnLeftButton(int col, int row, int pressed, const CRect& rect, CPoint point) override;
    int OnDoubleClick(int col, int row, const CRect& rect, CPoint point) override;
    int OnKeyDown(int col, int row, int& key) override;
    int OnChar(int col, int row, unsigned& ch) override;
    int OnMouseMove(int col, int row, CPoint point, int keys) override;
    void Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell, int selected,
              int current) override;
    void OnLostFocus(int col, int row, CGridCell& cell) override;
    void GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell) override;

    // The items a label gives: each text before a line feed.
    static std::vector<std::string> SplitItems(std::string_view label);
    // Where the list opens for a cell rectangle, inside an area of this size.
    static CRect ListRect(const CRect& cell, int items, int itemHeight, CSize area);

    int ButtonWidth() const { return m_buttonWidth; }
    bool ButtonPressed() const { return m_pressed; }
    int OpenColumn() const { return m_openCol; }
    int OpenRow() const { return m_openRow; }
    CGridListBox& List() { return *m_list; }

private:
    void OpenList();
    void DrawButton(DrawContext& dc, const CRect& button, bool readOnly, bool printing);
    void RedrawRemembered();

    int m_buttonWidth;
    bool m_pressed = false;
    CRect m_buttonRect;
    int m_openCol = -1, m_openRow = -1;
    std::unique_ptr<CGridListBox> m_list;
};

class CGridCheckBoxType : public CGridCellType {
public:
    CGridCheckBoxType() {
        usesTextEditor = false;
        allowsOverflow = false;
        drawsLabel = true;
    }
    std::string GetName() const override { return "CheckBox"; }
    std::array<uint8_t, 16> GetTypeId() const override;
    int OnLeftButton(int col, int row, int pressed, const CRect& rect, CPoint point) override;
    int OnDoubleClick(int col, int row, const CRect& rect, CPoint point) override;
    int OnChar(int col, int row, unsigned& ch) override;
    void Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell, int selected,
              int current) override;
    void GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell) override;

    // The box of a cell of this rectangle and style.
    static CRect BoxRect(const CRect& rect, int style, int alignment);

private:
    int Toggle(int col, int row);

    CGridCell m_scratch;
};

class CGridArrowType : public CGridCellType {
public:
    CGridArrowType() { usesTextEditor = false; }
    std::string GetName() const override { return "Side Arrows"; }
    std::array<uint8_t, 16> GetTypeId() const override;
    void Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell, int selected,
              int current) override;
};

// Heading cells in bold with a raised frame when their line holds a
// selected cell.
class CGridHeadingCellType : public CGridCellType {
public:
    CGridHeadingCellType() = default;
    void Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell, int selected,
              int current) override;
    // The heading cell's line holds a selected cell (the current cell when
    // nothing is selected).
    bool LineSelected(int col, int row) const;

private:
    Pen m_blackPen{PenStyle::Solid, 1, RGB(0, 0, 0)};
};

#pragma once
// A straight line of a symbol from point 1 to point 2.
#include "symbols/GraphicObject.h"

class TLine : public TGraphicObject {
    Z9_DECLARE_SERIAL(TLine)
public:
    TLine() = default;
    TLine(const TLine& other) = default;
    static std::unique_ptr<TLine> TLineAt(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    void Serialize(Archive& ar) override;
    bool IsLine() const override { return true; }
    int16_t GetShapeType() const override { return kShapeLine; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    CPoint GetTopLeft() const override { return BoundsTopLeft(); }
    CPoint GetBottomRight() const override { return BoundsBottomRight(); }
    void GetBoundingRect(CRect& rect) const override;
    void Transpose(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    void FlipVertical(int32_t x, int32_t y, bool undo) override;
    void FlipHorizontal(int32_t x, int32_t y, bool undo) override;
    int HitHandle(int32_t x, int32_t y) const override;
    // Puts the end points in order of x (the figure stays) and tests the
    // bands of half-width `tolerance` around the line.
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    bool IntersectsRect(const CRect& rect) const override;
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawHandles(DrawContext& dc) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;

private:
    // The band polygons of half-width d: around y for a line that is not
    // vertical, around x for one that is not horizontal.
    static bool InBands(CPoint p1, CPoint p2, int32_t x, int32_t y, int32_t d);
    static bool BandsMeetRect(CPoint p1, CPoint p2, const CRect& rect, int32_t d);
};

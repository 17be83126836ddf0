#pragma once
// An elliptic arc of a symbol: the curve of the ellipse inscribed in the arc
// rectangle, counter-clockwise from the start direction to the end direction.
#include <vector>

#include "symbols/GraphicObject.h"

class TPoint;

class TArc : public TGraphicObject {
    Z9_DECLARE_SERIAL(TArc)
public:
    TArc() = default;
    // Box left, top, right, bottom, start and end; the arc rectangle is the box.
    TArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
         int32_t endX, int32_t endY);
    // From box corners, start and end; the points are deleted and the list
    // emptied.
    explicit TArc(std::vector<std::unique_ptr<TPoint>>& points);
    TArc(const TArc& other) = default;

    void Serialize(Archive& ar) override;
    bool IsArc() const override { return true; }
    int16_t GetShapeType() const override { return kShapeArc; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    CPoint GetPoint1() const override { return m_boxTopLeft; }
    CPoint GetPoint2() const override { return m_boxBottomRight; }
    void Scale(double factor) override;
    CPoint GetTopLeft() const override { return m_arcRect.TopLeft(); }
    CPoint GetBottomRight() const override { return m_arcRect.BottomRight(); }
    void GetBoundingRect(CRect& rect) const override { rect = m_arcRect; }
    void ImportTransform(int32_t dx, int32_t dy) override;
    bool IntersectsRect(const CRect& rect) const override;
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    void MoveBy(int32_t dx, int32_t dy, bool undo) override;
    void Transpose(int32_t x, int32_t y, bool undo) override;
    void FlipVertical(int32_t x, int32_t y, bool undo) override;
    void FlipHorizontal(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;

    CRect GetBox() const { return CRect(m_boxTopLeft, m_boxBottomRight); }
    CPoint GetStart() const { return m_start; }
    CPoint GetEnd() const { return m_end; }
    const CRect& GetArcRect() const { return m_arcRect; }

private:
    // The box normalised into the arc rectangle and back.
    void NormaliseBox();

    CPoint m_boxTopLeft;
    CPoint m_boxBottomRight;
    CPoint m_start;
    CPoint m_end;
    CRect m_arcRect;
};

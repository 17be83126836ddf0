#pragma once
// A rectangle of a symbol; the base of the ellipse and the text field.
#include "symbols/GraphicObject.h"

class TRectangle : public TGraphicObject {
    Z9_DECLARE_SERIAL(TRectangle)
public:
    TRectangle() = default;
    // Points and rectangle as given: not normalised, not selected, not filled.
    TRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    TRectangle(const TRectangle& other);

    void Serialize(Archive& ar) override;
    bool IsRectKind() const override { return true; }
    bool CanFill() const override { return true; }
    int16_t GetShapeType() const override { return kShapeRectangle; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    void SetFill(COLORREF fillColor, bool filled) override;
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    void Scale(double factor) override;
    CPoint GetTopLeft() const override { return m_rect.TopLeft(); }
    CPoint GetBottomRight() const override { return m_rect.BottomRight(); }
    void GetBoundingRect(CRect& rect) const override { rect = m_rect; }
    void ImportTransform(int32_t dx, int32_t dy) override;
    bool IntersectsRect(const CRect& rect) const override;
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    int HitHandle(int32_t x, int32_t y) const override;
    void MoveBy(int32_t dx, int32_t dy, bool undo) override;
    void MoveHandle(int32_t dx, int32_t dy, int handle, bool undo) override;
    void Transpose(int32_t x, int32_t y, bool undo) override;
    void FlipVertical(int32_t x, int32_t y, bool undo) override;
    void FlipHorizontal(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawHandles(DrawContext& dc) override;
    // The rectangle grown by the scaled pen width and 3.
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;

    const CRect& GetRect() const { return m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }

protected:
    // The figure itself: a rectangle here, an ellipse in the subclass.
    virtual void DrawFigure(DrawContext& dc, const CRect& r) const { dc.Rectangle(r); }
    // The body under the point, for hit tests and the move cursor.
    virtual bool BodyContains(int32_t x, int32_t y) const;
    // The eight handle points in the order they are tested, with numbers.
    struct Handle {
        int number;
        CPoint at;
    };
    std::vector<Handle> Handles() const;
    // Sets point 1 and point 2 to the two corners and the rectangle to them
    // normalised.
    void SetCorners(CPoint a, CPoint b);

    CRect m_rect;
};

class TEllipse : public TRectangle {
    Z9_DECLARE_SERIAL(TEllipse)
public:
    TEllipse() = default;
    TEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : TRectangle(x1, y1, x2, y2) {}
    TEllipse(const TEllipse& other) = default;

    // The rectangle is stored twice; the second copy wins on reading.
    void Serialize(Archive& ar) override;
    bool IsEllipse() const override { return true; }
    int16_t GetShapeType() const override { return kShapeEllipse; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    bool IntersectsRect(const CRect& rect) const override;
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawHandles(DrawContext& dc) override;

protected:
    void DrawFigure(DrawContext& dc, const CRect& r) const override { dc.Ellipse(r); }
    bool BodyContains(int32_t x, int32_t y) const override;
};

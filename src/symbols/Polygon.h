#pragma once
// A closed polygon of a symbol and its vertices.
#include <vector>

#include "symbols/GraphicObject.h"

class TPoint : public Persistent {
    Z9_DECLARE_SERIAL(TPoint)
public:
    TPoint() = default;
    TPoint(int32_t px, int32_t py) : x(px), y(py) {}

    void Serialize(Archive& ar) override;
    CPoint Get() const { return {x, y}; }

    int32_t x = 0;
    int32_t y = 0;
    int16_t polygonId = 0;  // the polygon's database row while it is stored
    int32_t spare = 0;
};

class TPolygon : public TGraphicObject {
    Z9_DECLARE_SERIAL(TPolygon)
public:
    TPolygon() = default;
    // Takes the given vertices.
    explicit TPolygon(std::vector<std::unique_ptr<TPoint>> vertices);
    TPolygon(const TPolygon& other);

    void Serialize(Archive& ar) override;
    bool IsPolygon() const override { return true; }
    bool CanFill() const override { return true; }
    int16_t GetShapeType() const override { return kShapePolygon; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    void SetFill(COLORREF fillColor, bool filled) override;
    Recordset& GetRecordset(PartsDatabase& parts) const override;
    bool StoreNew(PartsDatabase& parts, const std::string& symbolName) override;
    // The polygon's row, then its vertices referring to the new row's id.
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    // Vertices travel in 32-bit columns.
    bool FitsRowColumns() const override { return true; }
    void Scale(double factor) override;
    CPoint GetTopLeft() const override { return BoundsTopLeft(); }
    CPoint GetBottomRight() const override { return BoundsBottomRight(); }
    void GetBoundingRect(CRect& rect) const override;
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
    void DrawHandles(DrawContext& dc) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;

    // Appends a vertex unless it repeats the last one.
    void AddPoint(int32_t x, int32_t y);
    size_t GetPointCount() const { return m_vertices.size(); }
    const TPoint& GetVertex(size_t i) const { return *m_vertices[i]; }
    std::vector<CPoint> GetPoints() const;

private:
    std::vector<CPoint> ScaledPoints(double factor, int32_t ox, int32_t oy) const;
    // The outline from the first vertex through every vertex back to the first.
    static void DrawClosedOutline(DrawContext& dc, std::vector<CPoint> points);
    // Fills the region with the selected brush, without an outline.
    static void FillRegion(DrawContext& dc, const std::vector<CPoint>& points);

    std::vector<std::unique_ptr<TPoint>> m_vertices;
};

#pragma once
// The connection point of a symbol, where a wire attaches to a placed part,
// with the pin's name.
#include "platform/RecycledBlocks.h"
#include "symbols/GraphicObject.h"

class CPin : public TGraphicObject {
    Z9_DECLARE_SERIAL(CPin)
public:
    Z9_RECYCLED_ALLOCATION(CPin)
    CPin() = default;
    CPin(const CPin& other);
    static std::unique_ptr<CPin> CPinAt(int32_t x, int32_t y);

    // Base record, connection point and name; the database id and the import
    // position are not archived.
    void Serialize(Archive& ar) override;
    bool IsPin() const override { return true; }
    int16_t GetShapeType() const override { return kShapePin; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    Recordset& GetRecordset(PartsDatabase& parts) const override;
    // Keeps the row the pin already has, so its row id stays the same.
    bool StoreForUpdate(PartsDatabase& parts, const std::string& symbolName) override;
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    void Scale(double factor) override;
    CPoint GetTopLeft() const override { return m_connection; }
    CPoint GetBottomRight() const override { return m_connection; }
    void GetBoundingRect(CRect& rect) const override { rect = CRect(m_connection, m_connection); }
    void ImportTransform(int32_t dx, int32_t dy) override;
    bool IntersectsRect(const CRect& rect) const override { return rect.PtInRect(m_connection); }
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    int HitHandle(int32_t x, int32_t y) const override { return 0; }
    void MoveBy(int32_t dx, int32_t dy, bool undo) override;
    void FlipVertical(int32_t x, int32_t y, bool undo) override;
    void FlipHorizontal(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawHandles(DrawContext& dc) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;
    // The "Pin Name" dialog; a new name marks the document changed.
    void EditProperties(SymbolEditView& view, DrawContext& dc) override;
    virtual void SetConnectionPoint(int32_t x, int32_t y) { m_connection = {x, y}; }

    // The editor and preview label with the given font.
    void DrawLabel(int mode, DrawContext& dc, const LogFont& font);
    CRect CalcLabelRect(DrawContext& dc, const LogFont& font) const;
    // The pin's name beside the scaled connection point on the schematic.
    void DrawNameOnSchematic(int mode, DrawContext& dc, double factor, int32_t ox, int32_t oy);
    // A given label (pin or pad name) placed by where the pin lies.
    void DrawLabelText(int mode, DrawContext& dc, double factor, int32_t ox, int32_t oy,
                       const std::string& text);
    // The pin-label font: the document's pin font with a part, else the
    // application's; turned with the symbol unless the pin keeps its
    // orientation. `symbolRotation` stands for the owning symbol's angle.
    LogFont PinLabelFont(bool screenSize, int32_t symbolRotation) const;

    CPoint GetConnectionPoint() const { return m_connection; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int32_t GetDatabaseId() const { return m_databaseId; }
    void SetDatabaseId(int32_t id) { m_databaseId = id; }
    CPoint GetImportPosition() const { return m_importPosition; }
    void SetImportPosition(CPoint p) { m_importPosition = p; }

private:
    CPoint m_connection{1, 1};
    std::string m_name;
    int32_t m_databaseId = -1;
    CPoint m_importPosition{-1, -1};
};

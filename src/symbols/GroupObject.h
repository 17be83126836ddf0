#pragma once
// A group of symbol graphics, owning its members.
#include <vector>

#include "symbols/GraphicObject.h"

class CPin;

class TGroupObject : public TGraphicObject {
    Z9_DECLARE_SERIAL(TGroupObject)
public:
    TGroupObject() = default;
    // Clones every member.
    TGroupObject(const TGroupObject& other);
    // Frees nested member groups one after another, not one inside another,
    // so a group nested as deep as a file may hold never runs out of stack.
    ~TGroupObject() override;

    void Serialize(Archive& ar) override;
    bool IsGroup() const override { return true; }
    bool CanFill() const override { return true; }
    int16_t GetShapeType() const override { return kShapeGroup; }
    bool IsShapeType(int16_t code) const override;
    std::unique_ptr<TGraphicObject> Clone() const override;
    Recordset& GetRecordset(PartsDatabase& parts) const override;
    // The group's row, then each member through its own class's writer,
    // carrying the group's row id.
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    void Scale(double factor) override;
    void SetColor(COLORREF color) override;
    void SetThickness(int16_t thickness) override;
    void SetFill(COLORREF fillColor, bool filled) override;
    CPoint GetTopLeft() const override { return BoundsTopLeft(); }
    CPoint GetBottomRight() const override { return BoundsBottomRight(); }
    void GetBoundingRect(CRect& rect) const override;
    bool IntersectsRect(const CRect& rect) const override;
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    void MoveBy(int32_t dx, int32_t dy, bool undo) override;
    void FlipVertical(int32_t x, int32_t y, bool undo) override;
    void FlipHorizontal(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    // On the schematic the members are drawn as the symbol's own graphics.
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override {
    }
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawHandles(DrawContext& dc) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;

    // Appends the member pins, descending into member groups.
    void CollectPins(std::vector<CPin*>& pins) const;
    // A member belongs to the group's owner.
    void AddMember(std::unique_ptr<TGraphicObject> member);
    // Sets the owner of every member, down through member groups.
    void SetMembersOwner(Persistent* owner);
    size_t GetMemberCount() const { return m_members.size(); }
    TGraphicObject* GetMember(size_t i) const { return m_members[i].get(); }

private:
    std::vector<std::unique_ptr<TGraphicObject>> m_members;
};

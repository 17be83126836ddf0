/*
 * Lets a set of graphics behave as one by passing each operation on to its members, which may be
 * groups themselves, so most calls recurse down the tree. The group owns its members: copying
 * clones them, and reading an archive replaces them. Bounds are the union of the members' bounds,
 * while hit and intersection tests succeed at the first member that matches. Editing calls hand
 * the undo flag down, so the steps are recorded by the members and not by the group.
 */
#include "symbols/GroupObject.h"

#include "symbols/Pin.h"
#include "symbols/SymbolEditView.h"

Z9_IMPLEMENT_SERIAL(TGroupObject, TGraphicObject, 0x80000003u)

TGroupObject::TGroupObject(const TGroupObject& other) : TGraphicObject(other) {
    m_filled = other.m_filled;
    m_members.reserve(other.m_members.size());
    // Clone is virtual, so each member keeps its real class, and a nested group clones its own
    // members in turn. The copy shares no member with the original.
    for (const auto& m : other.m_members) m_members.push_back(m->Clone());
}

void TGroupObject::Serialize(Archive& ar) {
    TGraphicObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The count goes ahead of the objects because the reader needs to know how many follow.
        ar.WriteCount(static_cast<uint32_t>(m_members.size()));
        for (const auto& m : m_members) ar.WriteObject(m.get());
        return;
    }
    m_members.clear();
    ReadOwnedObjects(ar, Z9_CLASS(TGraphicObject), "group members",
                     [this](std::unique_ptr<Persistent> obj) {
                         // Ownership passes from obj to the member list. The unchecked cast relies
                         // on ReadOwnedObjects handing over just objects of the class named in the
                         // call.
                         m_members.emplace_back(static_cast<TGraphicObject*>(obj.release()));
                     });
}

TGroupObject::~TGroupObject() {
    // Works through an explicit list in place of recursion. With members A and G, where G holds B
    // and H, G is popped first, B and H move to the list, and G is then destroyed empty.
    std::vector<std::unique_ptr<TGraphicObject>> pending = std::move(m_members);
    while (!pending.empty()) {
        std::unique_ptr<TGraphicObject> member = std::move(pending.back());
        pending.pop_back();
        if (member != nullptr && member->IsGroup()) {
            auto& group = static_cast<TGroupObject&>(*member);
            for (auto& inner : group.m_members) pending.push_back(std::move(inner));
            // The moved-from pointers are dropped, so the inner group's own destructor finds
            // nothing left to do.
            group.m_members.clear();
        }
    }
}

std::unique_ptr<TGraphicObject> TGroupObject::Clone() const {
    return std::make_unique<TGroupObject>(*this);
}

// The member must not be null: it is dereferenced before it is moved into the list.
void TGroupObject::AddMember(std::unique_ptr<TGraphicObject> member) {
    member->SetOwner(m_owner);
    // SetOwner reaches just the member group itself, so the graphics inside it need this separate
    // walk.
    if (member->IsGroup()) static_cast<TGroupObject&>(*member).SetMembersOwner(m_owner);
    m_members.push_back(std::move(member));
}

void TGroupObject::SetMembersOwner(Persistent* owner) {
    for (auto& m : m_members) {
        m->SetOwner(owner);
        if (m->IsGroup()) static_cast<TGroupObject&>(*m).SetMembersOwner(owner);
    }
}

bool TGroupObject::IsShapeType(int16_t code) const {
    if (code == kShapeGroup) return true;
    for (const auto& m : m_members) {
        if (m->IsShapeType(code)) return true;
    }
    return false;
}

void TGroupObject::Scale(double factor) {
    for (auto& m : m_members) m->Scale(factor);
}

void TGroupObject::SetColor(COLORREF color) {
    TGraphicObject::SetColor(color);
    for (auto& m : m_members) m->SetColor(color);
}

void TGroupObject::SetThickness(int16_t thickness) {
    TGraphicObject::SetThickness(thickness);
    for (auto& m : m_members) m->SetThickness(thickness);
}

void TGroupObject::SetFill(COLORREF fillColor, bool filled) {
    for (auto& m : m_members) m->SetFill(fillColor, filled);
}

// Replaces whatever rect held. Members at (10, 20, 30, 40) and (25, 5, 60, 35) give (10, 5, 60,
// 40).
void TGroupObject::GetBoundingRect(CRect& rect) const {
    rect = CRect(10000, 10000, 0, 0);
    for (const auto& m : m_members) {
        CRect r;
        m->GetBoundingRect(r);
        rect.left = std::min(rect.left, r.left);
        rect.top = std::min(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
}

bool TGroupObject::IntersectsRect(const CRect& rect) const {
    for (const auto& m : m_members) {
        if (m->IntersectsRect(rect)) return true;
    }
    return false;
}

// Not const, because a member may change itself while being tested; TLine, for one, reorders its
// end points.
bool TGroupObject::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    for (auto& m : m_members) {
        if (m->HitTest(x, y, tolerance)) return true;
    }
    return false;
}

void TGroupObject::MoveBy(int32_t dx, int32_t dy, bool undo) {
    for (auto& m : m_members) m->MoveBy(dx, dy, undo);
}

void TGroupObject::FlipVertical(int32_t x, int32_t y, bool undo) {
    for (auto& m : m_members) m->FlipVertical(x, y, undo);
}

void TGroupObject::FlipHorizontal(int32_t x, int32_t y, bool undo) {
    for (auto& m : m_members) m->FlipHorizontal(x, y, undo);
}

void TGroupObject::Rotate90(int32_t x, int32_t y, bool undo) {
    for (auto& m : m_members) m->Rotate90(x, y, undo);
}

void TGroupObject::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    CRect r;
    GetInvalidRect(r);
    InvalidateLogical(view, dc, r, erase);
}

void TGroupObject::DrawInEditor(int flag, DrawContext& dc) {
    // Handles are drawn just for a selected group with flag 0. Any other flag makes the members
    // draw themselves with that flag.
    if (!m_selected || flag != 0) {
        for (auto& m : m_members) m->DrawInEditor(flag, dc);
        return;
    }
    DrawHandles(dc);
}

void TGroupObject::DrawHandles(DrawContext& dc) {
    CRect r;
    GetBoundingRect(r);
    dc.SelectPen(Pen{PenStyle::Solid, 0, m_color});
    dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
    for (CPoint p :
         {r.TopLeft(), CPoint(r.right, r.top), CPoint(r.left, r.bottom), r.BottomRight()}) {
        DrawHandleSquare(dc, p);
    }
    // A nonzero flag makes members draw their plain figure even when they are selected. With 0, a
    // selected member would add its own handles to the group's.
    for (auto& m : m_members) m->DrawInEditor(4, dc);
}

// Adds to the vector without clearing it, depth first in member order. The pointers do not own the
// pins and are valid only while the group keeps those members.
void TGroupObject::CollectPins(std::vector<CPin*>& pins) const {
    for (const auto& m : m_members) {
        if (m->GetShapeType() == kShapePin) {
            pins.push_back(static_cast<CPin*>(m.get()));
        } else if (auto* group = dynamic_cast<TGroupObject*>(m.get())) {
            group->CollectPins(pins);
        }
    }
}

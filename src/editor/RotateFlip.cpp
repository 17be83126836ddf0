// Turning and mirroring the one selected part, and fresh vertices for its
// pins afterwards.
#include <memory>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "symbols/Symbol.h"

namespace {

// Turns or mirrors the one selected part and keeps its pins, wires and undo record in step. A
// command opens an undo group, then RotateSelectedPart or FlipSelectedPart calls ReslotForTurn,
// changes the part's codes and symbol, syncs the pins and ends in FinishTurn, which ties the pins
// to vertices at their new places. The order matters: the slot must be settled before a step
// records the part's index, and the pins turned before vertices are placed. KeepVerticesWithPins
// decides whether old vertices follow the pins or new ones are made.
template <class F>
void ForEachPinIndexedRotateFlip(CPart* part, int groups, F&& f) {
    CExtPins* pins = part->GetExtPins();
    if (pins == nullptr) return;
    // Empty slots are skipped but still counted, so k stays the pin's place in its group, as
    // AddPinRef is given it.
    for (int g = 0; g < groups; ++g)
        for (int k = 0; k < pins->Group(g).GetSize(); ++k)
            if (auto* pin = static_cast<CExtPin*>(pins->Group(g).GetAt(k))) f(pin, g, k);
}

}  // namespace

CPart* CCktView::SoleSelectedPart() const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    // A list with a hole where a part was deselected counts as two.
    const CMyObArray& list = doc->GetSelectedParts();
    if (list.GetSize() != 1) return nullptr;
    // A cleared slot in a list of one gives null too, as the cast passes null through.
    return dynamic_cast<CPart*>(list.GetAt(0));
}

// Puts the wires at the part's pins into the selection, reaching them through each pin's vertex.
// The IsSelected test keeps a wire that joins two of these pins from being added twice.
void CCktView::MarkPartWiresForRedraw(CPart* part) {
    CCktDoc* doc = GetDocument();
    CExtPins* pins = part != nullptr ? part->GetExtPins() : nullptr;
    if (doc == nullptr || pins == nullptr) return;
    for (int g = 0; g < 2; ++g)
        for (CElementInList* e : pins->Group(g)) {
            auto* pin = static_cast<CExtPin*>(e);
            if (pin == nullptr) return;
            CVertex* v = pin->GetVertex();
            if (v == nullptr) continue;
            for (CSegment* s : v->GetSegments())
                if (s != nullptr && !s->IsSelected()) doc->SelectSegment(s);
        }
}

// Gives pins of the first group a vertex at the part's position plus the pin's offset. Vertex and
// pin are linked both ways, and the vertex's side carries the part's index, so the part must
// already be in its slot.
void CCktView::AddPinVertices(CPart* part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || part == nullptr) return;
    ForEachPinIndexedRotateFlip(part, 1, [&](CExtPin* pin, int g, int k) {
        CVertex* v = nullptr;
        doc->AddVertexAt(part->GetPosition().x + pin->x, part->GetPosition().y + pin->y, v, true,
                         -1);
        if (v == nullptr) return;
        doc->SelectVertex(v);
        v->AddPinRef(part->GetIndex(), g, k, true);
        pin->AttachToVertex(v, true);
    });
}

void CCktView::ReattachTurnedPins(CPart* part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // With vertices kept, the pin's vertex is moved to it and the wires stretch. Otherwise a
    // vertex is requested at the new place and linked from both sides.
    const bool keep = CktViewHost::Get().KeepVerticesWithPins();
    ForEachPinIndexedRotateFlip(part, 2, [&](CExtPin* pin, int g, int k) {
        const CPoint at(part->GetPosition().x + pin->x, part->GetPosition().y + pin->y);
        if (keep) {
            CVertex* v = pin->GetVertex();
            // A pin without a vertex has nothing to move, and a vertex already in place needs no
            // undo step.
            if (v == nullptr || v->GetPosition() == at) return;
            // Recorded, so that an undo puts the stretched wires back.
            if (CUndoGroup* group = doc->GetUndoGroup()) {
                auto move = std::make_unique<CMoveVertexAction>(doc);
                move->x = at.x;
                move->y = at.y;
                // Taken before v->x and v->y change below: a vertex going from 100 to 120 records
                // 20, while afterwards the difference would be 0.
                move->dx = at.x - v->x;
                move->dy = at.y - v->y;
                move->vertexIndex = v->GetIndex();
                group->Append(std::move(move));
            }
            // Its wires are painted again where they ran and, once every
            // pin has moved, where they run now (FinishTurn).
            for (CSegment* s : v->GetSegments())
                if (s != nullptr) s->Invalidate(this, nullptr, 0, 0);
            v->x = at.x;
            v->y = at.y;
            return;
        }
        CVertex* v = nullptr;
        doc->AddVertexAt(at.x, at.y, v, true, -1);
        if (v == nullptr) return;
        doc->SelectVertex(v);
        v->AddPinRef(part->GetIndex(), g, k, true);
        pin->AttachToVertex(v, true);
    });
}

// The part leaves its slot and comes back in (a turned part is drawn last);
// the selection around it is reconnected first.
void CCktView::ReslotForTurn(CPart* part) {
    // The callers have checked document and part. The old area is invalidated first, while the
    // part still has its old shape.
    CCktDoc* doc = GetDocument();
    part->InvalidateInView(1);
    MarkPartWiresForRedraw(part);
    if (!CktViewHost::Get().KeepVerticesWithPins())
        if (DrawContext* dc = GetDrawContext()) DetachPartPins(*dc, part);
    const int selectedSlot = doc->GetSelectedParts().FindElement(part);
    if (selectedSlot >= 0) doc->GetSelectedParts().ClearSlot(selectedSlot);
    doc->connectPending = true;
    // Read before the part leaves its slot, since AddToList may give it another index and the undo
    // step needs both.
    const int i0 = part->GetIndex();
    // The list's reference stays with the part while it is out of its slot.
    doc->GetParts().ClearSlot(i0);
    // Runs while the part's slots in the selection and in the parts list are both empty, so it
    // deals with what surrounds the part and not with the part itself.
    EndEditUpdate(false);
    part->AddToList(doc->GetParts());
    if (CUndoGroup* group = doc->GetUndoGroup()) {
        auto slot = std::make_unique<CPartSlotAction>(doc);
        slot->name = part->GetInstanceName();
        slot->oldSlot = i0;
        slot->newSlot = part->GetIndex();
        group->Append(std::move(slot));
    }
    part->InvalidateInView(1);
    doc->SelectPart(part);
}

void CCktView::FinishTurn(CPart* part) {
    CCktDoc* doc = GetDocument();
    // Vertices first: the painting below goes from pin to vertex and must find it at the new
    // place.
    ReattachTurnedPins(part);
    if (DrawContext* dc = GetDrawContext()) {
        part->PrepareDisplay(dc, true);
        // The dots of the pins' vertices reach past the part's area, and
        // wires kept on the pins were stretched to where the pins went.
        ForEachPinIndexedRotateFlip(part, 2, [&](CExtPin* pin, int, int) {
            CVertex* v = pin->GetVertex();
            if (v == nullptr) return;
            v->Invalidate(this, dc, 0, 0);
            for (CSegment* s : v->GetSegments())
                if (s != nullptr) s->Invalidate(this, dc, 0, 0);
        });
    }
    // Set even without a draw context, because the turn has happened either way.
    doc->connectPending = true;
    doc->editorState = 4;
    doc->selectionKind = 7;
    doc->wiringChanged = true;
    doc->SetModifiedFlag(true);
}

void CCktView::RotateSelectedPart(int turn) {
    CCktDoc* doc = GetDocument();
    CPart* part = SoleSelectedPart();
    if (doc == nullptr || part == nullptr) return;
    // The symbol is turned by a relative count that may not be negative, so -1 becomes 3 quarter
    // turns. The part's own code is absolute and comes from newCode.
    const int n = turn < 0 ? turn + 4 : turn;
    auto newCode = [&] {
        // In C++ the remainder keeps the sign: code 0 turned by -1 gives -1, and adding 4 makes 3.
        // Code 3 turned by 1 wraps to 0.
        int code = (part->m_rotation + turn) % 4;
        if (code < 0) code += 4;
        return static_cast<int16_t>(code);
    };
    if (doc->editorState == 5) {
        // The floating part turns on the spot; nothing is recorded.
        part->InvalidateInView(1);
        part->SetRotationCode(newCode());
        if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(n % 4, false, false);
        part->SwapExtentsOnRotate(n, 0);
        part->SyncPinsToVertices();
        if (DrawContext* dc = GetDrawContext()) part->PrepareDisplay(dc, true);
        part->InvalidateInView(1);
        return;
    }
    ReslotForTurn(part);
    part->SetRotationCode(newCode());
    if (CUndoGroup* group = doc->GetUndoGroup()) {
        // Follows the slot step of ReslotForTurn in the group, so partIndex is the new slot. A
        // turn of -1 sets inverse, 2 sets halfTurn, and 1 leaves both clear.
        auto action = std::make_unique<CRotatePartAction>(doc);
        action->name = part->GetInstanceName();
        action->partIndex = part->GetIndex();
        action->inverse = turn == -1 ? 1 : 0;
        action->halfTurn = turn == 2;
        group->Append(std::move(action));
    }
    if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(n % 4, false, false);
    part->SwapExtentsOnRotate(n, 0);
    // Comes after the symbol is turned and before FinishTurn, which places vertices by the pins'
    // offsets.
    part->SyncPinsToVertices();
    part->InvalidateInView(1);
    FinishTurn(part);
}

// Axis 0 mirrors horizontally, any other value vertically. No extents are swapped, since a
// mirrored part keeps its width and height. A part still floating, in state 5, is left alone.
void CCktView::FlipSelectedPart(int axis) {
    CCktDoc* doc = GetDocument();
    CPart* part = SoleSelectedPart();
    if (doc == nullptr || part == nullptr || doc->editorState == 5) return;
    ReslotForTurn(part);
    // Mirroring reverses the sense of a turn: code 1 becomes 3, 3 becomes 1 and 2 stays. Code 0 is
    // left out because 4 - 0 would leave the range 0 to 3.
    if (part->m_rotation != 0) part->SetRotationCode(static_cast<int16_t>(4 - part->m_rotation));
    CUndoGroup* group = doc->GetUndoGroup();
    if (axis == 0) {
        // Toggles between 0 and 1, so a second flip brings the first value back.
        part->m_flipHorizontal = static_cast<int16_t>(1 - part->m_flipHorizontal);
        if (group != nullptr) {
            auto action = std::make_unique<CFlipPartHAction>(doc);
            action->name = part->GetInstanceName();
            action->partIndex = part->GetIndex();
            group->Append(std::move(action));
        }
        if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(0, true, false);
    } else {
        part->m_flipVertical = static_cast<int16_t>(1 - part->m_flipVertical);
        if (group != nullptr) {
            auto action = std::make_unique<CFlipPartVAction>(doc);
            action->name = part->GetInstanceName();
            action->partIndex = part->GetIndex();
            group->Append(std::move(action));
        }
        if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(0, false, true);
    }
    part->SyncPinsToVertices();
    FinishTurn(part);
}

// ---- the commands ---------------------------------------------------------------------

void CCktView::RegisterTurnCommands() {
    struct Turn {
        int id;
        const char* label;
        int turn;  // 9 and 10 stand for the two mirrors
    };
    // Each flip is reached by two ids, and the label also names the undo group.
    static const Turn turns[] = {{40029, "Rotate CW", 1},     {40051, "Rotate CCW", -1},
                                 {40049, "Rotate 180", 2},    {534, "Flip Horizontal", 9},
                                 {536, "Flip Vertical", 10},  {40017, "Flip Horizontal", 9},
                                 {40021, "Flip Vertical", 10}};
    for (const Turn& t : turns) {
        AddCommand(
            t.id,
            [this, t](int) {
                CCktDoc* doc = GetDocument();
                if (doc == nullptr) return;
                // A part still following the mouse turns without a step of
                // its own: the placement's group takes the drop.
                if (doc->editorState != 5) doc->BeginUndoGroup(t.label);
                // For a placed part the group is open by now, so the slot step, the turn and any
                // vertex moves land in one undo.
                if (t.turn == 9)
                    FlipSelectedPart(0);
                else if (t.turn == 10)
                    FlipSelectedPart(2);
                else
                    RotateSelectedPart(t.turn);
            },
            [this](CCmdUI& ui) {
                CCktDoc* doc = GetDocument();
                const CElementInList* first =
                    doc != nullptr && doc->GetSelectedParts().GetSize() > 0
                        ? doc->GetSelectedParts().GetAt(0)
                        : nullptr;
                // A digital port turns only while its lock is set.
                const auto* port = dynamic_cast<const CPart*>(first);
                // With no hook installed a port counts as unlocked, and the command is off.
                const bool portUnlocked = port != nullptr && port->IsPort() != 0 &&
                                          !(PortLockHook() && PortLockHook()(*port));
                ui.Enable(doc != nullptr && doc->FirstSelectedPart() != nullptr &&
                          !doc->IsSubcircuitDocument() && !portUnlocked);
            });
    }
    // A cleared slot still counts in a list's size, so the elements themselves are tested. Both
    // wire commands below share this check.
    auto wiring = [this](CCmdUI& ui) {
        CCktDoc* doc = GetDocument();
        bool any = false;
        if (doc != nullptr)
            for (CMyObArray* list : {&doc->GetSelectedSegments(), &doc->GetSelectedVertices()})
                for (CElementInList* e : *list) any |= e != nullptr;
        ui.Enable(any);
    };
    AddCommand(
        522, [this](int) { SelectWireOrNode(false); }, wiring);
    AddCommand(
        40494, [this](int) { SelectWireOrNode(true); }, wiring);
}

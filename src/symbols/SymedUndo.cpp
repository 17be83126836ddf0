/*
 * Applies and reverses recorded edits on the graphics of the working symbol. Actions look their
 * graphic up by id at the moment they run, because replacing or re-adding a graphic can put
 * another object under that id. Moves, turns and flips pass false as their last argument so that
 * the replay isn't itself recorded as a new edit.
 */
#include "symbols/SymedUndo.h"

#include "symbols/SymedDoc.h"
#include "symbols/TextField.h"

TGraphicObject* CSymedUndoAction::Find(int id) const {
    if (m_symed == nullptr || id < 0) return nullptr;
    return m_symed->GetSymbol().GetObjectById(id);
}

void CMoveGraphicAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->MoveBy(dx, dy, false);
}

void CMoveGraphicAction::DoUndo() {
    if (TGraphicObject* g = Find(id)) g->MoveBy(-dx, -dy, false);
}

void CMoveGraphicPointAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->MoveHandle(dx, dy, handle, false);
}

void CMoveGraphicPointAction::DoUndo() {
    if (TGraphicObject* g = Find(id)) g->MoveHandle(-dx, -dy, handle, false);
}

void CRotateBackGraphicAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->Rotate90(x, y, false);
}

namespace {

// Three more turns bring the points back exactly; the turn counter the
// graphic keeps went on counting, so it is put back too.
template <class Turn>
void TurnBack(TGraphicObject& g, Turn turn) {
    const int32_t before = g.GetRotation();
    for (int i = 0; i < 3; ++i) turn(g);
    // The step is measured because the two kinds of turn need not count alike. If the counter goes
    // from 5 to 8 over three turns, the step is 1 and the counter is set to 4.
    const int32_t step = (g.GetRotation() - before) / 3;
    g.SetRotation(before - step);
}

}  // namespace

void CRotateBackGraphicAction::DoUndo() {
    if (TGraphicObject* g = Find(id)) {
        TurnBack(*g, [this](TGraphicObject& t) { t.Rotate90(x, y, false); });
    }
}

void CRotateGraphicAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->Transpose(x, y, false);
}

void CRotateGraphicAction::DoUndo() {
    if (TGraphicObject* g = Find(id)) {
        TurnBack(*g, [this](TGraphicObject& t) { t.Transpose(x, y, false); });
    }
}

void CFlipGraphicHAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->FlipHorizontal(x, y, false);
}

void CFlipGraphicVAction::DoRedo() {
    if (TGraphicObject* g = Find(id)) g->FlipVertical(x, y, false);
}

void CAddGraphicAction::DoRedo() {
    // The graphic isn't in the symbol yet, so Find cannot serve as the check here. A clone goes
    // in, and the copy stays for a later redo.
    if (GetSymedDoc() == nullptr || !copy) return;
    GetSymedDoc()->InsertGraphicAt(copy->Clone(), id, slot);
}

void CAddGraphicAction::DoUndo() {
    // Find returns null without a document, so a hit also proves that GetSymedDoc() can be
    // dereferenced.
    if (Find(id) == nullptr) return;
    GetSymedDoc()->TakeGraphicAt(id, appended);
}

void CStackOrderAction::DoRedo() {
    if (Find(oldId) != nullptr) GetSymedDoc()->MoveStackOrder(oldId, newId);
}

void CStackOrderAction::DoUndo() {
    // After the forward step the graphic sits under newId, so it is looked for there.
    if (Find(newId) != nullptr) GetSymedDoc()->MoveStackOrder(newId, oldId);
}

void CGraphicStateAction::DoRedo() {
    if (Find(id) != nullptr && after) GetSymedDoc()->ReplaceGraphic(id, *after);
}

void CGraphicStateAction::DoUndo() {
    if (Find(id) != nullptr && before) GetSymedDoc()->ReplaceGraphic(id, *before);
}

void CChangeGraphicTextAction::DoRedo() {
    if (auto* field = dynamic_cast<TTextField*>(Find(id))) field->SetText(newText);
}

void CChangeGraphicTextAction::DoUndo() {
    if (auto* field = dynamic_cast<TTextField*>(Find(id))) field->SetText(oldText);
}

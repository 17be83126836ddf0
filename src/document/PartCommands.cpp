/*
 * Carries out the package and symbol commands on the circuit's first selected part and enters the
 * part commands in the document's table. Commands that change pin geometry mark the part's wires
 * for redraw and detach its pins first, change the geometry, then give the pins vertices again and
 * flag the wiring as out of date. Scaling also records its steps in the document's undo group and
 * shifts the part so that the top left corner of its pins stays put. When vertices keep with pins,
 * scaling moves the existing vertices instead of detaching them.
 */
#include "document/PartCommands.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/CommandIds.h"
#include "digital/PortParts.h"
#include "document/CktDoc.h"
#include "document/ScalePartDlg.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/CmdTarget.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

namespace {

// Calls each(pin, group, index) for the pins of both groups, passing over empty slots. A return
// inside the callback ends the work on that pin only, not the walk.
template <class Each>
void ForEachExtPin(CPart& part, Each each) {
    CExtPins* pins = part.GetExtPins();
    if (pins == nullptr) return;
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& group = pins->Group(g);
        for (int k = 0; k < group.GetSize(); ++k) {
            if (CExtPin* pin = group.GetElementAs(k)) each(pin, g, k);
        }
    }
}

// The smallest x and the smallest y of the part's pins on the drawing.
CPoint PinsTopLeft(CPart& part) {
    // Starting at INT_MAX lets the first pin set both coordinates. The two minima may come from
    // different pins, so the corner need not be a pin itself. A part without pins answers with its
    // own position.
    CPoint corner(INT_MAX, INT_MAX);
    bool any = false;
    ForEachExtPin(part, [&](CExtPin* pin, int, int) {
        corner.x = std::min(corner.x, part.GetPosition().x + pin->x);
        corner.y = std::min(corner.y, part.GetPosition().y + pin->y);
        any = true;
    });
    return any ? corner : part.GetPosition();
}

// A port drawn in the fixed legacy layout has no symbol geometry to scale.
bool IsScalable(CPart& part) {
    // OnScaleSymbol uses the symbol without another null test once this check has passed.
    if (part.GetSymbol() == nullptr) return false;
    if (part.IsPort() == 0) return true;
    const auto* port = dynamic_cast<const TPort*>(&part);
    return port == nullptr || port->symbolLayout != 0;
}

// Each pin takes the vertex at its new place: the one it stands on moved
// there when vertices keep with pins, else a new one.
void ReattachPins(CCktDoc& doc, CPart& part) {
    const bool keep = CktViewHost::Get().KeepVerticesWithPins();
    ForEachExtPin(part, [&](CExtPin* pin, int g, int k) {
        const CPoint at(part.GetPosition().x + pin->x, part.GetPosition().y + pin->y);
        if (keep) {
            CVertex* v = pin->GetVertex();
            // A vertex already in place is left alone, so it adds no empty move to the undo group.
            if (v == nullptr || v->GetPosition() == at) return;
            // The action is filled before the vertex changes, because dx and dy are taken from its
            // old coordinates. Without an undo group the vertex still moves, unrecorded.
            if (CUndoGroup* group = doc.GetUndoGroup()) {
                auto move = std::make_unique<CMoveVertexAction>(&doc);
                move->x = at.x;
                move->y = at.y;
                move->dx = at.x - v->x;
                move->dy = at.y - v->y;
                move->vertexIndex = v->GetIndex();
                group->Append(std::move(move));
            }
            v->x = at.x;
            v->y = at.y;
            return;
        }
        CVertex* v = nullptr;
        doc.AddVertexAt(at.x, at.y, v, true, -1);
        if (v == nullptr) return;
        doc.SelectVertex(v);
        // The link is made from both sides: the vertex refers to the part by index, group and pin
        // number, and the pin is attached to the vertex.
        v->AddPinRef(part.GetIndex(), g, k, true);
        pin->AttachToVertex(v, true);
    });
}

}  // namespace

// Null when nothing is selected or the selected element is not a CPart; the commands here test for
// it.
CPart* FirstSelectedCircuitPart(CCktDoc& doc) {
    return dynamic_cast<CPart*>(doc.FirstSelectedPart());
}

void OnMatchPackagePins(CCktDoc& doc) {
    CCktView* view = doc.GetCktView();
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    CPart* part = FirstSelectedCircuitPart(doc);
    if (part == nullptr) return;
    if (part->GetPartPackage() == nullptr || part->GetPackageRecord() == nullptr) {
        ShowMessage("No package available for this part.");
        return;
    }
    if (view != nullptr) {
        // The wires are marked and the pins detached before SetUpPackagePins changes the pins.
        view->MarkPartWiresForRedraw(part);
        if (dc != nullptr) view->DetachPartPins(*dc, part);
    }
    part->SetUpPackagePins();
    // Vertices are made only under the condition on which the pins were detached above, that is
    // with both a view and a draw context.
    if (view != nullptr && dc != nullptr) part->CreatePinVertices(&doc);
    part->InvalidateInView(1);
    doc.wiringOutOfDate = true;
    doc.wiringChanged = true;
}

void OnChoosePackageSection(CCktDoc& doc) {
    if (CPart* part = FirstSelectedCircuitPart(doc)) part->SetPartGroup();
}

// Asks for an absolute scale factor, applies it as a relative one, then moves the part back so
// that its pins' top left corner stays where it was.
void OnScaleSymbol(CCktDoc& doc) {
    CCktView* view = doc.GetCktView();
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    CPart* part = FirstSelectedCircuitPart(doc);
    if (part == nullptr) return;
    // The step is there before the dialog opens, so a cancel leaves it empty.
    doc.BeginUndoGroup("Change Symbol");
    CScalePartDlg dlg;
    dlg.scaleFactor = part->GetSymbol() != nullptr ? part->GetSymbol()->GetScaleFactor() : 1.0;
    if (RunDialog(dlg) != DialogResult::Ok) return;
    if (!IsScalable(*part)) {
        ShowMessage("The symbol for this part is not scalable.");
        return;
    }
    CSymbol* symbol = part->GetSymbol();
    // Read again in ReattachPins. When it is true the pins stay on their vertices here and the
    // vertices are moved there; otherwise the pins are detached now and get vertices at the end.
    const bool keep = CktViewHost::Get().KeepVerticesWithPins();
    if (view != nullptr) view->MarkPartWiresForRedraw(part);
    if (!keep && view != nullptr && dc != nullptr) view->DetachPartPins(*dc, part);

    // Must be measured before the symbol is scaled, as it is the corner the part is moved back to.
    const CPoint before = PinsTopLeft(*part);
    // Invalidated here at the old size and again at the end at the new size and place.
    part->InvalidateInView(1);
    // A stored factor of zero or less counts as 1, which keeps the division below valid.
    const double old = symbol->GetScaleFactor() > 0 ? symbol->GetScaleFactor() : 1.0;
    const double factor = dlg.scaleFactor / old;
    CUndoGroup* group = doc.GetUndoGroup();
    if (group != nullptr) {
        auto scale = std::make_unique<CScaleSymbolAction>(&doc);
        scale->name = part->GetInstanceName();
        scale->partIndex = part->GetIndex();
        // The undo step holds the relative factor, not the one typed: going from 2 to 3 records
        // 1.5.
        scale->factor = factor;
        group->Append(std::move(scale));
    }
    // The symbol keeps its factor as the product of its scalings: old times
    // new over old is the new factor.
    symbol->Scale(factor);
    part->SyncPinsToVertices();

    const CPoint after = PinsTopLeft(*part);
    // If the leftmost pin stood at x 110 and scaling puts it at 120, dx is -10 and the part moves
    // 10 to the left.
    const int dx = before.x - after.x;
    const int dy = before.y - after.y;
    // Appended after the scaling, so the group lists the steps in the order they were done.
    if (group != nullptr) {
        auto move = std::make_unique<CMovePartAction>(&doc);
        move->name = part->GetInstanceName();
        move->partIndex = part->GetIndex();
        move->dx = dx;
        move->dy = dy;
        group->Append(std::move(move));
    }
    part->SetPosition(part->GetPosition().x + dx, part->GetPosition().y + dy);
    part->SyncPinsToVertices();
    if (dc != nullptr) part->PrepareDisplay(dc, true);
    part->InvalidateInView(1);
    // Comes after the move, because the vertex places are worked out from the part's final
    // position and pin offsets.
    ReattachPins(doc, *part);

    doc.editorState = 4;
    doc.wiringOutOfDate = true;
    doc.wiringChanged = true;
    doc.redrawNeeded = true;
    doc.SetModifiedFlag(true);
}

void OnUpdateHasPackage(CCktDoc& doc, CCmdUI& ui) {
    CPart* part = FirstSelectedCircuitPart(doc);
    ui.Enable(part != nullptr && part->HasPackage());
}

void OnUpdateScaleSymbol(CCktDoc& doc, CCmdUI& ui) {
    ui.Enable(FirstSelectedCircuitPart(doc) != nullptr && !doc.IsSubcircuitDocument());
}

// The handlers keep a plain pointer to the document, so the table they are entered in must not
// call them after the document is gone.
void RegisterPartCommands(CCktDoc& doc, const PartCommandAdder& add) {
    CCktDoc* self = &doc;
    // Captures the pointer by value, so the copies given to three commands stay usable after this
    // function returns.
    const auto hasPackage = [self](CCmdUI& ui) { OnUpdateHasPackage(*self, ui); };
    add(
        ID_MATCH_PART_PINS_WITH_PACKAGE_PINS, [self](int) { OnMatchPackagePins(*self); },
        hasPackage);
    add(
        ID_CHOOSE_SECTION_OF_PACKAGE, [self](int) { OnChoosePackageSection(*self); }, hasPackage);
    // The view answers Edit Device Properties itself; the document's update
    // speaks for it where no view does.
    add(ID_EDIT_DEVICE_PROPERTIES, {}, hasPackage);
    add(
        ID_SCALE_SYMBOL_SIZE, [self](int) { OnScaleSymbol(*self); },
        [self](CCmdUI& ui) { OnUpdateScaleSymbol(*self, ui); });
    add(ID_STORE_SYMBOL_TO_DATABASE, [self](int) { OnStoreSymbol(*self); }, {});
    add(ID_STORE_SIMULATION_MODEL_TO_DATABASE, [self](int) { OnStoreModel(*self); }, {});
    add(ID_STORE_DEVICE_TO_DATABASE, [self](int) { OnStoreDevice(*self); }, {});
    add(ID_DIGITAL_DEVICES_CREATE_PART_FROM_FILE, [self](int) { OnCreatePartFromFile(*self); }, {});
    add(ID_ANALOG_DEVICES_BROWSE_FOR_PART, [self](int) { OnBrowseForPart(*self); }, {});
    add(
        ID_EDIT_PROCESS_MODEL_AS_TEXT, [self](int) { OnEditProcessModelText(*self); },
        [self](CCmdUI& ui) { OnUpdateEditProcessModelText(*self, ui); });
}

// Where the symbol editor's work goes: back into the edited part as one
// circuit undo step, into the parts database, and the graphics' condition
// and operation properties.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/TitleBox.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "symbols/Pin.h"
#include "symbols/SymedDialogs.h"
#include "symbols/SymedDoc.h"

namespace {

// The smallest x and the smallest y over the part's pins where they meet the
// wires, in circuit units, counting only the pins `counts` accepts; none
// when it accepts no pin. The symbol's own pin points are in symbol units
// and cannot be added to the part's position.
template <class Counts>
std::optional<CPoint> PinMinCorner(const CPart& part, Counts counts) {
    const CExtPins* pins = part.GetExtPins();
    std::optional<CPoint> corner;
    for (int i = 0; pins != nullptr && i < pins->Group(0).GetSize(); ++i) {
        const auto* pin = static_cast<const CExtPin*>(pins->Group(0).GetAt(i));
        if (pin == nullptr || !counts(*pin)) continue;
        const CPoint p(part.GetPosition().x + pin->x, part.GetPosition().y + pin->y);
        corner = corner ? CPoint(std::min(corner->x, p.x), std::min(corner->y, p.y)) : p;
    }
    return corner;
}

std::vector<std::string> PinNames(const CPart& part) {
    std::vector<std::string> names;
    const CExtPins* pins = part.GetExtPins();
    for (int i = 0; pins != nullptr && i < pins->Group(0).GetSize(); ++i) {
        if (const auto* pin = static_cast<const CExtPin*>(pins->Group(0).GetAt(i)))
            names.push_back(pin->GetName());
    }
    return names;
}

}  // namespace

bool CSymedDoc::StoreToCircuit() {
    if (m_part == nullptr) {
        CDocument::SetModifiedFlag(false);
        return false;
    }
    CPart& part = *m_part;
    CCktDoc* circuit = part.GetDocument();
    m_symbol->SetStoreFlag(true);
    int ok = 0;
    if (!part.MatchSymbolToModelPins(part.GetBehavior(), m_symbol.get(), ok, true) &&
        part.GetBehavior() != nullptr) {
        return false;
    }
    const bool pinsDiffer = m_symbol->PinsDifferFromPinList();
    if (pinsDiffer && circuit != nullptr) circuit->wiringChanged = true;
    // The pins the part had: where they stood and what they were called.
    const auto all = [](const CExtPin&) { return true; };
    const std::optional<CPoint> saved = PinMinCorner(part, all);
    const std::vector<std::string> formerPins = PinNames(part);

    // Each store is a step of its own, undone on its own.
    CUndoGroup* group = circuit != nullptr ? circuit->BeginUndoGroup("Change Symbol") : nullptr;
    // The title block is in no list and has no pins on the wiring.
    auto* titleBox = dynamic_cast<CTitleBox*>(&part);
    CCktView* view = circuit != nullptr && titleBox == nullptr ? circuit->GetCktView() : nullptr;
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    if (view != nullptr && dc != nullptr) {
        // The pins leave the wiring here and join it again where they land,
        // as the schematic's own edits of a part's pins do.
        view->MarkPartWiresForRedraw(&part);
        view->DetachPartPins(*dc, &part);
    }
    part.ClearPinWires();

    auto change = std::make_unique<CChangeSymbolAction>(circuit);
    // The title block is named in the undo by index -1.
    change->partIndex = titleBox != nullptr ? -1 : part.GetIndex();
    change->name = titleBox != nullptr ? std::string("Title Box") : part.GetInstanceName();
    change->oldSymbol =
        part.GetSymbol() ? static_cast<CSymbol*>(part.GetSymbol()->Clone()) : nullptr;
    auto stored = CSymbol::CSymbolCopy(*m_symbol);
    stored->SetEditingDocument(nullptr);
    stored->SetEditorMark(0);
    stored->SetSelected(false);
    // What opening moved, storing moves back: a graphic left alone returns
    // to its own place in the symbol.
    stored->MoveBy(-m_openShift.x, -m_openShift.y);
    const CRect bounds = stored->GetScaledBoundsWithText(1.0 / 32);
    stored->MoveBy(-bounds.left * 32, -bounds.top * 32);
    change->newSymbol = static_cast<CSymbol*>(stored->Clone());
    part.SetSymbol(std::move(stored));
    if (pinsDiffer && circuit != nullptr) part.RebuildMiniPartPins();
    part.RebuildPins();
    // Its placeholders may have been renamed, added or taken away.
    if (titleBox != nullptr) titleBox->RebuildParameters();

    // The part moves so that the pins it had stay where they were on the
    // sheet, however the drawing moved as a whole; a new pin drawn left of
    // or above them does not push them off their wires.
    std::optional<CPoint> now = PinMinCorner(part, [&](const CExtPin& pin) {
        return std::any_of(formerPins.begin(), formerPins.end(), [&](const std::string& name) {
            return EqualsNoCase(name, pin.GetName());
        });
    });
    if (!now) now = PinMinCorner(part, all);
    const int32_t dx = saved && now ? saved->x - now->x : 0;
    const int32_t dy = saved && now ? saved->y - now->y : 0;
    if (group != nullptr) group->Append(std::move(change));
    if (dx != 0 || dy != 0) {
        part.SetPosition(part.GetPosition().x + dx, part.GetPosition().y + dy);
        part.RebuildPins();
        if (group != nullptr) {
            auto move = std::make_unique<CMovePartAction>(circuit);
            move->name = part.GetInstanceName();
            move->dx = dx;
            move->dy = dy;
            move->partIndex = part.GetIndex();
            group->Append(std::move(move));
        }
    }
    part.CreatePinVertices(circuit);
    if (view != nullptr && dc != nullptr) {
        // The end of the edit joins the new pin vertices with the wire ends
        // and wires that meet them, in this same step.
        circuit->connectPending = true;
        part.SelectInDocument();
        view->EndEditUpdate(false);
        circuit->SetUndoGroup(group);
    }
    if (circuit != nullptr) {
        circuit->wiringOutOfDate = true;
        circuit->SetModifiedFlag(true);
    }
    m_symbol->SetStoreFlag(false);
    SetModifiedFlag(false);
    return true;
}

bool CSymedDoc::StoreToDatabase(PartsDatabase& parts) {
    m_symbol->SetStoreFlag(true);
    bool stored = false;
    if (m_symbol->ConfirmStore(parts)) {
        stored = m_symbol->StoreInDatabase(parts, CSymbol::kStoreOverwrite);
        m_symbol->SetStoreFlag(false);
        if (stored) m_symbol->RefreshDatabaseId(parts);
    }
    m_symbol->SetStoreFlag(false);
    return stored;
}

void CSymedDoc::OnSetCondition() {
    TGraphicObject* g = FirstSelected();
    if (g == nullptr) return;
    CConditionDlgData data;
    const auto& names = CConditionDlgData::Names();
    const int32_t c = g->GetCondition();
    data.conditionText = c >= 0 && c < static_cast<int32_t>(names.size()) ? names[c] : "";
    data.value = static_cast<uint32_t>(g->GetConditionValue());
    data.pinName = g->GetPinName();
    data.trueFill = g->GetTrueFillColor();
    data.falseFill = g->GetFalseFillColor();
    data.trueBorder = g->GetTrueBorderColor();
    data.falseBorder = g->GetFalseBorderColor();
    data.visibleTrue = g->IsVisibleWhenTrue();
    data.visibleFalse = g->IsVisibleWhenFalse();
    if (RunDialog(data) != DialogResult::Ok) return;
    auto before = g->Clone();
    if (const auto parsed = CConditionDlgData::Parse(data.conditionText)) g->SetCondition(*parsed);
    g->SetConditionValue(static_cast<int32_t>(data.value));
    g->SetPinName(data.pinName);
    g->SetConditionColors(data.trueFill, data.falseFill, data.trueBorder, data.falseBorder);
    g->SetVisibility(data.visibleTrue, data.visibleFalse);
    BeginGroup("Set Conditional Properties");
    RecordState(*before, *g);
}

void CSymedDoc::OnSetOperation() {
    TGraphicObject* g = FirstSelected();
    if (g == nullptr) return;
    COperationDlgData data;
    const int32_t op = g->GetOperation();
    const auto& names = COperationDlgData::Names();
    data.operationText = op == 3                                              ? "DECREMENT"
                         : op >= 0 && op < static_cast<int32_t>(names.size()) ? names[op]
                                                                              : "";
    data.value = static_cast<uint32_t>(g->GetOperationValue());
    data.pinName = g->GetPinName();
    if (RunDialog(data) != DialogResult::Ok) return;
    auto before = g->Clone();
    if (const auto parsed = COperationDlgData::Parse(data.operationText)) g->SetOperation(*parsed);
    g->SetOperationValue(static_cast<int32_t>(data.value));
    g->SetPinName(data.pinName);
    BeginGroup("Set Operation");
    RecordState(*before, *g);
}

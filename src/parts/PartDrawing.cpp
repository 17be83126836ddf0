// How a placed part draws itself through its symbol copy, the rectangles
// the schematic view hits, frames and invalidates, and the hand-over of
// its symbol to the symbol editor.
#include <algorithm>
#include <climits>
#include <cmath>

#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/SchematicSettings.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/SchematicViewLink.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

double SymbolScale() { return SchematicSettings::Get().SymbolScale(); }
int GridStep() { return SchematicSettings::Get().gridStep; }

// The raster operation of the symbol and its texts; Nop draws nothing.
RasterOp SymbolRop(const CPart& part, int type, int kind) {
    // NotXorPen restores the pixels when the same shape is drawn twice, so types 3 and 5 can draw
    // and then erase without a repaint.
    const bool inverting = type == 3 || type == 5;
    if (kind == 6) {
        // For kind 6 the view's selectionMarksShown is tested first: while it is set, even a
        // selected part is drawn with CopyPen. With it off, a selected part gives Nop and the
        // caller draws nothing.
        if (SchematicView().selectionMarksShown) return RasterOp::CopyPen;
        if (part.IsSelected()) return RasterOp::Nop;
        return inverting ? RasterOp::NotXorPen : RasterOp::CopyPen;
    }
    if (kind == 3) return RasterOp::NotXorPen;
    return inverting ? RasterOp::NotXorPen : RasterOp::CopyPen;
}

// The raster operation of the unmodelled-pin marks.
RasterOp MarkRop(const CPart& part, int type, int kind) {
    // Unlike SymbolRop, types 3 and 5 invert here only while the part is selected, and kind 1
    // gives CopyPen whatever the type.
    const bool selected = part.IsSelected();
    if (kind == 6) {
        if (!selected) return RasterOp::CopyPen;
        return SchematicView().selectionMarksShown ? RasterOp::NotXorPen : RasterOp::Nop;
    }
    if (kind == 1) return RasterOp::CopyPen;
    if (kind == 3 || ((type == 3 || type == 5) && selected)) return RasterOp::NotXorPen;
    if (kind == 5) return RasterOp::NotCopyPen;
    return RasterOp::CopyPen;
}

}  // namespace

// ---- drawing ----------------------------------------------------------------------

bool CPart::DrawTextsAndMarks(DrawContext* dc, int type, int kind) {
    // A false result tells Draw and DrawValueFields to stop. Both use m_pSymbol without a test of
    // their own, so true must be returned only when there is a symbol. Attached texts are still
    // drawn for a part that has none.
    if (dc == nullptr) return false;
    const RasterOp rop = SymbolRop(*this, type, kind);
    // A selected part under the view's own selection painting is left to it.
    if (rop == RasterOp::Nop) return false;
    dc->SetROP2(rop);
    // Must run before the copies are built, so that they show the current field values.
    UpdateTextFields(true);
    for (const auto& copy : BuildAttachedTextCopies()) {
        if (copy->IsVisible()) copy->Draw(type, kind, *dc, SymbolScale(), m_x, m_y);
    }
    if (!m_pSymbol) return false;
    // The symbol copy has its own selected state, which follows the part except for type 10. Kind
    // 1 then forces it off so that the symbol is drawn unselected.
    if (type != 10) m_pSymbol->SetSelected(IsSelected());
    if (kind == 1) m_pSymbol->SetSelected(false);
    DrawPart(dc, type, kind);
    m_pSymbol->SetPart(this);
    return true;
}

void CPart::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (!DrawTextsAndMarks(dc, type, kind)) return;
    const bool pinNames = GetDisplaySwitch(kShowPinNames);
    const bool padNames = GetDisplaySwitch(kShowPadNames);
    // m_rotation counts 900 to a quarter turn, so 2700 gives 3.
    const int quarterTurns = m_rotation / 900;
    if (pinNames || padNames) {
        m_pSymbol->DrawWithPinStates(*dc, m_x, m_y, quarterTurns, m_flipHorizontal != 0,
                                     m_flipVertical != 0, GridStep(), kind, type, pinNames,
                                     padNames);
    } else {
        m_pSymbol->Draw(*dc, m_x, m_y, quarterTurns, m_flipHorizontal != 0, m_flipVertical != 0,
                        GridStep(), kind, type);
    }
    DrawPortState(dc, type, kind);
    // Puts back the selected state that DrawTextsAndMarks cleared for kind 1.
    if (type != 10) m_pSymbol->SetSelected(IsSelected());
}

void CPart::DrawValueFields(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (!DrawTextsAndMarks(dc, type, kind)) return;
    m_pSymbol->DrawValueText(*dc, m_x, m_y, m_rotation / 900, m_flipHorizontal != 0,
                             m_flipVertical != 0, GridStep(), kind, type);
}

// Draws no symbol, only a cross on each symbol pin for which no model pin is found. Markers, buses
// and ports get none, nor does a part whose display switch is off.
void CPart::DrawPart(DrawContext* dc, int type, int kind) {
    if (dc == nullptr || IsMarker()) return;
    const RasterOp rop = MarkRop(*this, type, kind);
    if (rop == RasterOp::Nop || !GetDisplaySwitch(kShowXUnmodelled) || IsBus() || IsPort() != 0)
        return;
    dc->SetMapMode(MapMode::Anisotropic);
    const Pen oldPen = dc->SelectPen({PenStyle::Solid, 0, SchematicSettings::Get().colorTable[1]});
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Null, 0});
    dc->SetROP2(rop);
    // Half the width of a cross, in whole units: a grid step of 10 gives 3, so the cross spans 6.
    const int h = GridStep() / 3;
    for (int g = 0; g < 2; ++g) {
        const CExtPinArray& pins = GetExtPins()->Group(g);
        for (int j = 0; j < pins.GetSize(); ++j) {
            const CExtPin* pin = pins.GetElementAs(j);
            if (pin == nullptr || pin->GetSymbolPin() == nullptr) continue;
            const CMiniPartPin* record = FindMiniPinForSymbolPin(pin->GetSymbolPin(), -1);
            // A pin escapes the cross only if its record leads to an existing model pin. The
            // record's pinName stands in when modelPinName is empty, and a pin without a record is
            // marked.
            if (record != nullptr) {
                const std::string& name =
                    record->modelPinName.empty() ? record->pinName : record->modelPinName;
                if (FindModelPin(name) != nullptr) continue;
            }
            const int x = pin->x + m_x, y = pin->y + m_y;
            dc->MoveTo({x - h, y - h});
            dc->LineTo({x + h, y + h});
            dc->MoveTo({x + h, y - h});
            dc->LineTo({x - h, y + h});
        }
    }
    // The context belongs to the caller, so the brush and pen it came with are selected again.
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

void CPart::DrawSelectionFrame(DrawContext* dc) {
    if (dc == nullptr) return;
    const CRect body = GetBodyRect();
    const Pen oldPen = dc->SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Null, 0});
    dc->Rectangle(body);
    // Each handle is centred on its corner: a corner at (100, 50) gives a square from (98, 48) to
    // (102, 52).
    for (const CPoint corner : {body.TopLeft(), CPoint(body.right, body.top), body.BottomRight(),
                                CPoint(body.left, body.bottom)}) {
        dc->Rectangle(CRect(corner.x - 2, corner.y - 2, corner.x + 2, corner.y + 2));
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

void CPart::InvalidateInView(int erase) {
    if (m_pDoc == nullptr || m_pDoc->GetViewLink() == nullptr) return;
    SchematicViewLink& view = *m_pDoc->GetViewLink();
    const double zoom = SchematicZoom();
    const bool pinLabels = GetDisplaySwitch(kShowPinNames) || GetDisplaySwitch(kShowPadNames);
    // Only the labels need a context, to measure their text; the areas are
    // handed over in logical units.
    CRect r = GetFullRect();
    if (pinLabels) {
        DrawContext* dc = view.GetDrawContext();
        if (dc == nullptr) return;
        r = GetTextRect(dc, m_pDoc->m_partStaticFont);
    }
    // Margins are divided by the zoom to keep their size on screen. At zoom 0.5 this is 2 logical
    // units, and at zoom 2 it truncates to 0.
    const auto one = static_cast<int32_t>(1 / zoom);
    r.InflateRect(one, one);
    if (pinLabels) {
        // Extra room when pin labels are shown, with the most on the right: at zoom 0.5 the sides
        // grow by 40 and 100 units.
        r.left -= static_cast<int32_t>(20 / zoom);
        r.top -= static_cast<int32_t>(10 / zoom);
        r.right += static_cast<int32_t>(50 / zoom);
        r.bottom += static_cast<int32_t>(10 / zoom);
    }
    view.InvalidateDrawn(r, 0, true);
    const double s = SymbolScale();
    for (const auto& item : m_attached) {
        auto* text = dynamic_cast<TTextField*>(item.get());
        if (text == nullptr || !text->IsVisible()) continue;
        // An attached text holds its position relative to the part, so it is moved to the part's
        // place just for measuring and moved back below. The two moves must cancel exactly, or the
        // text would drift with each call.
        text->MoveBy(32 * m_x, 32 * m_y, false);
        CRect b;
        text->GetBoundingRect(b);
        b.InflateRect(3, 3);
        // Rounds outward so that no edge pixel is missed: a scaled left of 10.2 becomes 8 and a
        // scaled right of 20.2 becomes 22.
        const CRect scaled(static_cast<int32_t>(std::floor(b.left * s - 1.5)),
                           static_cast<int32_t>(std::floor(b.top * s - 1.5)),
                           static_cast<int32_t>(std::ceil(b.right * s + 1.5)),
                           static_cast<int32_t>(std::ceil(b.bottom * s + 1.5)));
        view.InvalidateDrawn(scaled, 0, true);
        text->MoveBy(-32 * m_x, -32 * m_y, false);
    }
}

// ---- rectangles and hits ------------------------------------------------------------

CRect CPart::GetFullRect() const {
    // Without a symbol the result is an empty rectangle at the origin, not at the part's position.
    if (!m_pSymbol) return {};
    CRect r = m_pSymbol->GetScaledBoundsWithText(SymbolScale());
    r.OffsetRect(m_x, m_y);
    return r;
}

CRect CPart::GetTextRect(DrawContext* dc, const LogFont& font) const {
    // Falls back to the rectangle without measured labels when there is no symbol or context.
    // Otherwise the font is selected only for measuring, and the previous one is put back.
    if (!m_pSymbol || dc == nullptr) return GetFullRect();
    const LogFont previous = dc->SelectFont(font);
    CRect r = m_pSymbol->GetScaledDisplayBounds(*dc, this, true, SymbolScale());
    dc->SelectFont(previous);
    r.OffsetRect(m_x, m_y);
    return r;
}

// Neither scaled nor moved to the part's position, unlike GetFullRect.
CRect CPart::GetSymbolOutline() const {
    if (!m_pSymbol) return {};
    return m_pSymbol->GetBounds();
}

CPoint CPart::GetPinsOrigin() const {
    // The start values lie above any expected pin position, so the first pin replaces them. The
    // smallest x and y may come from different pins: (10, 40) and (30, 20) give (10, 20) before
    // the part's position is added.
    int32_t x = 999999, y = 999999;
    const CExtPinArray& pins = GetExtPins()->Group(0);
    for (int j = 0; j < pins.GetSize(); ++j) {
        if (const CExtPin* pin = pins.GetElementAs(j)) {
            x = std::min(x, pin->x);
            y = std::min(y, pin->y);
        }
    }
    return {x + m_x, y + m_y};
}

bool CPart::IsBodyInRect(DrawContext* dc, const CRect& deviceRect) const {
    if (dc == nullptr) return false;
    // The comparison is made in device units, and the body must lie wholly inside; touching edges
    // count as inside.
    const CRect body = dc->LPtoDP(GetBodyRect());
    return body.left >= deviceRect.left && body.top >= deviceRect.top &&
           body.right <= deviceRect.right && body.bottom <= deviceRect.bottom;
}

bool CPart::HitTest(int32_t x, int32_t y) const {
    if (!m_pSymbol) return false;
    const CRect r = GetSymbolRect();
    // The margin grows with the symbol scale. At scale 0.5 it is 1.5, so with a left edge at 10 a
    // click at x = 9 hits and one at x = 8 misses.
    const double margin = 3 * SymbolScale();
    return x >= r.left - margin && x < r.right + margin && y >= r.top - margin &&
           y < r.bottom + margin;
}

TGraphicObject* CPart::FindFieldTextAt(int32_t x, int32_t y) const {
    if (!m_pSymbol) return nullptr;
    const double s = SymbolScale();
    // Turns the view point back into the symbol's own units by undoing first the position, then
    // the scale: x = 110 with m_x = 100 and scale 0.5 gives 20.
    return m_pSymbol->FindFieldTextAt(
        CPoint(static_cast<int32_t>((x - m_x) / s), static_cast<int32_t>((y - m_y) / s)));
}

// ---- the symbol editor -----------------------------------------------------------------

void CPart::EditSymbol(CCktDoc*) {
    if (!m_pSymbol) return;
    if (m_symbolOpenInEditor != 0) {
        ShowMessage("The symbol is already open for editing");
        return;
    }
    // Set before the hook runs, so the part already counts as open while the editor starts. It is
    // taken back if no editor opens.
    m_symbolOpenInEditor = 1;
    // The flag stays only while an editor shows the copy.
    if (!CktDocHooks::Get().OpenSymbolEditor(*this)) m_symbolOpenInEditor = 0;
}

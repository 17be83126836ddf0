// The selection arrow's click rules beyond wires, and the text, magnifier,
// probe and zoom tools: the selection rectangle, text box and part-field
// drags, the probe label and the zoom to a rectangle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "digital/PortControls.h"
#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/GraphicObject.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Shift together with Ctrl does not count as extending, because UpdateToolCursor gives that pair
// its own meaning: it switches to the arrow for as long as both are held.
bool Extending(unsigned flags) {
    return (flags & CCktView::kKeyShift) != 0 && (flags & CCktView::kKeyControl) == 0;
}

// Takes one element out of a selection list; the wiring lists hold a count.
void Deselect(CMyObArray& list, CElementInList* element, bool counted) {
    const int slot = list.FindElement(element);
    // An element that is not in the list keeps its flag and its count. Releasing it here would
    // give back a count this list does not hold.
    if (slot < 0) return;
    element->SetSelected(false);
    list.ClearSlot(slot);
    // The release comes last, since the flag and the slot must be dealt with while the list's
    // count still holds the element.
    if (counted) element->Release();
}

bool ContainsText(const std::string& text, const char* word) {
    // Only the text is put in lower case, so the word must be passed in lower case already. The
    // lambda takes unsigned char because tolower is undefined for negative char values.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// The field's rectangle on the schematic in logical units.
CRect FieldScreenRect(const CPart& part, const TTextField& field) {
    // The display rectangle is relative to the part and in symbol units. Each edge is scaled, cut
    // toward zero and then added to the part's position: at.x 100, left -5 and a scale of 1.5 give
    // 100 + (-7) = 93.
    const double s = SchematicSettings::Get().SymbolScale();
    const CRect d = field.GetDisplayRect();
    const CPoint at = part.GetPosition();
    return CRect(at.x + static_cast<int32_t>(d.left * s), at.y + static_cast<int32_t>(d.top * s),
                 at.x + static_cast<int32_t>(d.right * s),
                 at.y + static_cast<int32_t>(d.bottom * s));
}

// Drawing the same rectangle a second time in the same style restores the picture, because
// NotXorPen with a black pen inverts what is there. Callers must therefore erase with exactly the
// rectangle and style they drew, and m_bOutlineShown tells them whether one is on the screen. The
// null brush leaves the inside untouched.
void XorRect(DrawContext& dc, const CRect& r, PenStyle style) {
    const Pen pen = dc.SelectPen({style, 1, RGB(0, 0, 0)});
    const Brush brush = dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    dc.Rectangle(r);
    dc.SetROP2(rop);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

}  // namespace

// ---- tools and cursors --------------------------------------------------------------------

void CCktView::OnMagnifierTool() {
    // m_tool keeps the chosen tool, while Editor().currentTool is the one in effect.
    // UpdateToolCursor may override the second for a while but leaves the first alone.
    m_tool = 3;
    Editor().currentTool = 3;
    UpdateToolCursor(0);
}

void CCktView::OnZoomRectTool() {
    m_tool = 7;
    Editor().currentTool = 7;
    UpdateToolCursor(0);
}

int CCktView::CursorForTool(int tool, unsigned flags) const {
    switch (tool) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return kCursorIBeam;
        case 3:
            return (flags & kKeyControl) != 0 ? kCursorMagnifyOut : kCursorMagnifyIn;
        case 6:
            return kCursorProbe;
        case 7:
            return kCursorZoomRect;
        default:
            // A tool without a cursor here gives -1, and UpdateToolCursor then leaves the window's
            // cursor as it is.
            return -1;
    }
}

void CCktView::UpdateToolCursor(unsigned flags) {
    // Holding Shift and Ctrl lends the arrow without touching m_tool, so the next call without
    // both keys brings the chosen tool back.
    const bool arrow = (flags & (kKeyShift | kKeyControl)) == (kKeyShift | kKeyControl);
    Editor().currentTool = arrow ? 0 : m_tool;
    const int cursor = CursorForTool(Editor().currentTool, flags);
    if (cursor >= 0 && m_window != nullptr) m_window->SetCursorShape(cursor);
}

void CCktView::MagnifyAt(CPoint raw, unsigned flags) {
    // The two factors are not inverses: from 1.0, one step in and one step out ask for 1.4 and
    // then 0.98.
    SetScale(GetScale() * ((flags & kKeyControl) != 0 ? 0.7 : 1.4));
    const double z = GetScale();
    const CSize client = m_window != nullptr ? m_window->GetClientSize() : CSize(0, 0);
    // Half the window's extent at the new scale is taken off the clicked point, which brings that
    // point to the middle. With kScrollFactor taken as 1, a click at 500 in a window 800 wide at
    // scale 2 scrolls to 500 - 400 / 2 = 300. Near the left or top edge the result would be
    // negative and is held at 0.
    const int32_t x = static_cast<int32_t>(raw.x / kScrollFactor) -
                      static_cast<int32_t>(client.cx / (z * kScrollFactor)) / 2;
    const int32_t y = static_cast<int32_t>(raw.y / kScrollFactor) -
                      static_cast<int32_t>(client.cy / (z * kScrollFactor)) / 2;
    ScrollToPosition(std::max(0, x), std::max(0, y));
    InvalidateClientArea();
}

// ---- the selection rectangle and the zoom rectangle ---------------------------------------

void CCktView::BeginSelectRect(int32_t x, int32_t y) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (m_window != nullptr) m_window->SetCapture(true);
    EndEditUpdate(false);
    // State 6 is what lets SelectRectStep draw, and EndSelectRect sets it back to 4. The zoom
    // rectangle runs through the same state, and the two part only at the end of the drag.
    doc->editorState = 6;
    m_bOutlineShown = 0;
    m_currentPoint = m_pressPoint = m_lastPoint = CPoint(x, y);
}

// Returns 1 when the cursor is outside the window and a scroll was asked for, and 0 otherwise.
int CCktView::SelectRectStep(DrawContext& dc, CPoint p) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->editorState != 6) return 0;
    // The old outline goes first, using m_lastPoint, the corner it was drawn with. Erasing after a
    // scroll or with the new point would leave marks behind.
    if (m_bOutlineShown != 0) XorRect(dc, CRect(m_pressPoint, m_lastPoint), PenStyle::Dot);
    m_bOutlineShown = 0;
    const CPoint raw = doc->GetCursorPoint();
    const CRect client = ClientLogicalRect(dc);
    m_currentPoint = p;
    if (raw.x < client.left || raw.x > client.right || raw.y < client.top ||
        raw.y > client.bottom) {
        // The outline stays off while the view scrolls. m_currentPoint has already taken the new
        // point, so a release out here still ends the rectangle at that point.
        AutoScrollNearEdge(raw.x, raw.y, client.left, client.top, client.right, client.bottom);
        return 1;
    }
    XorRect(dc, CRect(m_pressPoint, m_currentPoint), PenStyle::Dot);
    m_bOutlineShown = 1;
    m_lastPoint = m_currentPoint;
    return 0;
}

void CCktView::EndSelectRect(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (m_window != nullptr) m_window->SetCapture(false);
    m_endPoint = m_currentPoint;
    CRect r(m_currentPoint, m_pressPoint);
    // The drag may run in any direction, so the corners are put in order before the tests below
    // compare left with right and top with bottom.
    r.NormalizeRect();
    if (m_bOutlineShown != 0) XorRect(dc, CRect(m_pressPoint, m_lastPoint), PenStyle::Dot);
    m_bOutlineShown = 0;
    // The zoom tool uses the drag only for its rectangle and returns here, before the selection is
    // touched.
    if (Editor().currentTool == 7) {
        doc->editorState = 4;
        ZoomToRect(r);
        return;
    }
    auto inside = [&r](CPoint p) {
        // Points lying exactly on the edge count as inside.
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    };
    auto wholly = [&r](CRect b) {
        return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom;
    };
    for (CElementInList* e : doc->GetVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr || !inside(v->GetPosition())) continue;
        if (!v->IsSelected()) doc->SelectVertex(v);
        // A segment is taken when one end is inside and the other is inside too or already
        // selected. Both ends may reach it, and the IsSelected test keeps it from being selected
        // twice.
        for (CSegment* s : v->GetSegments()) {
            if (s == nullptr || s->IsSelected()) continue;
            CVertex* far = SegmentOtherEnd(v, s);
            if (far != nullptr && (inside(far->GetPosition()) || far->IsSelected()))
                doc->SelectSegment(s);
        }
    }
    for (CElementInList* e : doc->GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr || part->IsSelected()) continue;
        // The part must lie wholly inside, with one unit to spare at the right and bottom: a
        // symbol ending at 120 needs a rectangle reaching 121. Negative left and top edges count
        // as 0, so a part that reaches past the origin can be caught by a rectangle starting at 0.
        CRect b = part->GetSymbolRect();
        b.right += 1;
        b.bottom += 1;
        b.left = std::max(0, b.left);
        b.top = std::max(0, b.top);
        if (wholly(b)) SelectPartPinVertices(part);
    }
    for (CElementInList* e : doc->GetLetters()) {
        auto* letter = static_cast<CLetter*>(e);
        if (letter != nullptr && !letter->IsSelected() && wholly(letter->rect))
            doc->SelectText(letter);
    }
    doc->editorState = 4;
    // A rectangle without width or height, as from a press without a drag, leaves the selection
    // kind as it was.
    if (!r.IsRectEmpty()) doc->selectionKind = 3;
    if (DrawContext* live = GetDrawContext()) {
        InvalidateSelectionBounds(*live);
        if (DrawContext* again = GetDrawContext()) DrawSelection(*again);
    }
    // Kind 12 means that parts, vertices and segments are selected in full. Texts are not
    // compared, so an unselected text does not prevent it.
    if (doc->GetSelectedParts().GetSize() == doc->GetParts().GetSize() &&
        doc->GetSelectedVertices().GetSize() == doc->GetVertices().GetSize() &&
        doc->GetSelectedSegments().GetSize() == doc->GetSegments().GetSize())
        doc->selectionKind = 12;
}

// Picks the largest scale within the limits at which the rectangle fits the window, then scrolls
// the rectangle's centre to the middle.
void CCktView::ZoomToRect(const CRect& rect) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || m_window == nullptr) return;
    const CSize client = m_window->GetClientSize();
    // Room kept free in the window: 10 pixels, or 30 when the border is shown.
    const int band = (doc->m_showBorder != 0 ? 20 : 0) + 10;
    const double targetW = client.cx - band, targetH = client.cy - band;
    const int32_t left = static_cast<int32_t>(rect.left / kScrollFactor);
    const int32_t top = static_cast<int32_t>(rect.top / kScrollFactor);
    const int32_t right = static_cast<int32_t>(rect.right / kScrollFactor);
    const int32_t bottom = static_cast<int32_t>(rect.bottom / kScrollFactor);
    const CPoint centre((left + right) / 2, (top + bottom) / 2);
    // A side of zero length would divide by zero. It counts as kScrollFactor instead, which the
    // division below turns into a scale of 1.
    const double v = bottom != top ? targetH / (bottom - top) : kScrollFactor;
    const double h = right != left ? targetW / (right - left) : kScrollFactor;
    // The smaller ratio wins, so that both sides fit. With kScrollFactor taken as 1 and no border,
    // a window of 810 by 610 and a rectangle of 400 by 100 give h = 800 / 400 = 2 and v = 600 /
    // 100 = 6, hence scale 2. The clamp then bounds extreme rectangles.
    const double scale =
        std::clamp(std::min(v, h) / kScrollFactor, 0.0625 / kScrollFactor, 8 / kScrollFactor);
    SetScale(scale);
    // The centre to the middle of the window as the picture is mapped (the
    // border band shifts it).
    if (DrawContext* dc = GetDrawContext()) {
        // The visible area has to be read after SetScale, because the scroll is worked out as the
        // distance from its middle to the rectangle's centre at the new scale.
        const CRect shown = ClientLogicalRect(*dc);
        const CPoint at = GetScrollPosition();
        const int32_t dx = static_cast<int32_t>(
            (centre.x * kScrollFactor - (shown.left + shown.right) / 2) / kScrollFactor);
        const int32_t dy = static_cast<int32_t>(
            (centre.y * kScrollFactor - (shown.top + shown.bottom) / 2) / kScrollFactor);
        ScrollToPosition(std::max(0, at.x + dx), std::max(0, at.y + dy));
    }
    InvalidateClientArea();
}

// ---- sizing a text item's box ------------------------------------------------------------

void CCktView::BeginTextBox(int32_t x, int32_t y) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // m_textItem must already name the text being sized; OnTextClick sets it before it calls this.
    auto* letter = static_cast<CLetter*>(doc->GetLetters().GetElement(m_textItem));
    if (letter == nullptr) return;
    if (m_window != nullptr) m_window->SetCapture(true);
    EndEditUpdate(false);
    doc->editorState = 7;
    m_pressPoint = m_currentPoint = CPoint(x, y);
    // The x of 0 makes the last point differ from the press unless that is at 0 itself, so the
    // first TextBoxStep draws an outline even if the mouse has not moved.
    m_lastPoint = CPoint(0, y);
    // The old box is kept so that EndTextBox can repaint the place the text leaves.
    m_savedBox = letter->rect;
    m_bOutlineShown = 0;
}

int CCktView::TextBoxStep(DrawContext& dc, CPoint p) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->editorState != 7) return 0;
    auto* letter = static_cast<CLetter*>(doc->GetLetters().GetElement(m_textItem));
    if (letter == nullptr) return 0;
    m_currentPoint = p;
    // Measuring needs the font the text has on the sheet, as another font would wrap the lines
    // elsewhere and give another height.
    const LogFont oldFont = dc.SelectFont(letter->SheetFont(doc));
    // The left and top edges stay put and the mouse sets the width. The bottom is only provisional
    // and is replaced by the measured height below.
    CRect r(letter->rect.left, letter->rect.top, p.x, p.y + 1000);
    // The box keeps at least one unit each way, even when the mouse goes above or to the left of
    // its fixed corner.
    if (r.top >= r.bottom) r.bottom = r.top + 1;
    if (r.left >= r.right) r.right = r.left + 1;
    // The text wraps in the width the mouse gives; its lines decide the
    // height.
    CRect measured = r;
    // DT_CALCRECT draws nothing and writes the needed size into the rectangle. It works on a copy
    // because it may change the width too, and r must keep the width from the mouse.
    dc.DrawText(letter->text, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectFont(oldFont);
    // Only the measured height is taken over: text wrapping to 48 units ends at r.top + 48,
    // wherever the mouse stands vertically.
    r.bottom = r.top + std::max(1, measured.bottom - measured.top);
    if (m_currentPoint != m_lastPoint) {
        if (m_bOutlineShown != 0) XorRect(dc, m_lastTextBox, PenStyle::Solid);
        XorRect(dc, r, PenStyle::Solid);
        // The box just drawn is remembered, since both the next step and EndTextBox erase with it
        // and the latter makes it the text's new box.
        m_lastTextBox = r;
        m_bOutlineShown = 1;
        m_lastPoint = m_currentPoint;
    }
    return 0;
}

void CCktView::EndTextBox(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    m_endPoint = m_currentPoint;
    if (m_window != nullptr) m_window->SetCapture(false);
    if (m_bOutlineShown != 0) XorRect(dc, m_lastTextBox, PenStyle::Solid);
    // The old box is repainted with 15 pixels to spare on each side. It is normalized first,
    // because inflating a rectangle with swapped edges would shrink it.
    CRect grown = dc.LPtoDP(m_savedBox);
    grown.NormalizeRect();
    grown.InflateRect(15, 15);
    InvalidateDeviceRect(grown, true);
    InvalidateDeviceRect(dc.LPtoDP(m_lastTextBox), true);
    doc->editorState = 4;
    doc->selectionKind = 4;
    auto* letter = static_cast<CLetter*>(doc->GetLetters().GetElement(m_textItem));
    // A shown outline is the sign that a box was measured during this drag. Without one,
    // m_lastTextBox does not belong to this drag and the text keeps its box.
    if (letter != nullptr && m_bOutlineShown != 0) {
        const CRect before = letter->rect;
        letter->rect = CRect(m_lastTextBox.left, m_lastTextBox.top, m_lastTextBox.right + 1,
                             m_lastTextBox.bottom + 1);
        // The new box is a step of its own, so undo can give the old one back.
        if (letter->rect != before) {
            doc->BeginUndoGroup("Size Text");
            // The action carries the box from both before and after, taken once letter->rect has
            // its final value. The group must have been begun first, since Append goes to the
            // group the document holds.
            auto a = std::make_unique<CSizeTextAction>(doc);
            a->text = letter->text;
            a->textIndex = letter->GetIndex();
            a->before = before;
            a->after = letter->rect;
            doc->GetUndoGroup()->Append(std::move(a));
            doc->SetModifiedFlag(true);
        }
    }
    // Cleared only now, because the test above still needs it after the outline itself has been
    // erased.
    m_bOutlineShown = 0;
}

// ---- dragging a part's text field ---------------------------------------------------------

CCktView::PartField CCktView::HitTestPartLabel(CPoint p) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return {};
    // The parts are tried from the end of the list, so where labels overlap the later part wins.
    for (int i = doc->GetParts().GetSize() - 1; i >= 0; --i) {
        auto* part = dynamic_cast<CPart*>(doc->GetParts().GetAt(i));
        if (part == nullptr) continue;
        auto* field = dynamic_cast<TTextField*>(part->FindFieldTextAt(p.x, p.y));
        if (field == nullptr) continue;
        // A label measured at the sheet's font may reach over its own
        // part's drawing; there the press is meant for the part.
        if (part->GetSymbolRect().PtInRect(p)) continue;
        // A meter's or port's reading and a clock's period are not moved.
        const std::string& text = field->GetText();
        // The search ends here instead of going on, so a label of another part under the same
        // point is not picked in its place. The word may stand anywhere in the text and in either
        // case.
        if ((part->IsMeter() || part->IsPort() != 0) && ContainsText(text, "value")) return {};
        if (part->IsClock() && ContainsText(text, "period")) return {};
        return {part, field};
    }
    return {};
}

// Expects m_dragField to be set, as OnPartLabelClick does. The field's outline follows the mouse
// while the field itself stays where it is until EndPartTextDrag.
void CCktView::BeginPartTextDrag(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || m_dragField.field == nullptr) return;
    m_dragField.field->SetSelected(true);
    m_fieldOutline = FieldScreenRect(*m_dragField.part, *m_dragField.field);
    dc.SetBkMode(BkMode::Transparent);
    m_bDragStarted = false;
    m_bOutlineShown = 0;
    // This drag measures from the document's own cursor point, and EndPartTextDrag subtracts the
    // press from that same source.
    const CPoint raw = doc->GetCursorPoint();
    m_pressPoint = m_lastPoint = raw;
    // The second point holds the cursor of the last drawn step, and PartTextDragStep shifts the
    // outline by the difference from it.
    doc->SetSecondPoint(raw.x, raw.y);
    doc->editorState = 10;
    if (m_window != nullptr) m_window->SetCapture(true);
    // The starting outline is kept for the repaint at the end, as m_fieldOutline moves along with
    // the mouse.
    m_savedBox = m_fieldOutline;
    m_dragField.field->GetBoundingRect(m_fieldStoredRect);
}

int CCktView::PartTextDragStep(DrawContext& dc, CPoint p, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->editorState != 10 || m_dragField.field == nullptr) return 0;
    m_currentPoint = p;
    // The undo group is opened at the first real movement, so a plain click on a label leaves no
    // step behind. With record false the drag still counts as started, but this step opens no
    // group.
    if (!m_bDragStarted && m_currentPoint != m_pressPoint) {
        if (record) doc->BeginUndoGroup("Move");
        m_bDragStarted = true;
    }
    if (m_bOutlineShown != 0) XorRect(dc, m_fieldOutline, PenStyle::Dot);
    m_bOutlineShown = 0;
    const CPoint raw = doc->GetCursorPoint();
    const CRect client = ClientLogicalRect(dc);
    if (raw.x < client.left || raw.x > client.right || raw.y < client.top ||
        raw.y > client.bottom) {
        // The second point is not updated out here, so when the cursor comes back the outline
        // covers the whole distance in one shift.
        AutoScrollNearEdge(raw.x, raw.y, client.left, client.top, client.right, client.bottom);
        return 1;
    }
    const CPoint second = doc->GetSecondPoint();
    // The shift comes after the old outline was erased at its old place and before the new one is
    // drawn.
    m_fieldOutline.OffsetRect(raw.x - second.x, raw.y - second.y);
    XorRect(dc, m_fieldOutline, PenStyle::Dot);
    m_bOutlineShown = 1;
    m_lastPoint = m_currentPoint;
    doc->SetSecondPoint(raw.x, raw.y);
    return 0;
}

void CCktView::EndPartTextDrag(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    m_endPoint = m_currentPoint;
    // Turns a distance on the schematic into the field's own units. If kGridUnit were 16, s would
    // be 0.5 and a drag of 10 would move the field by 20.
    const double s = kGridUnit * 0.03125;
    if (m_window != nullptr) m_window->SetCapture(false);
    const int widen = static_cast<int>(kGridUnit * GetScale());
    // Both the place left and the place reached are repainted, widened by one grid unit at the
    // present zoom on either side.
    for (CRect r : {m_savedBox, m_fieldOutline}) {
        CRect d = dc.LPtoDP(r);
        d.NormalizeRect();
        d.left -= widen;
        d.right += widen;
        InvalidateDeviceRect(d, true);
    }
    if (m_dragField.field != nullptr && m_dragField.part != nullptr) {
        const CPoint raw = doc->GetCursorPoint();
        // The move is taken from the press to the release in one go, so the rounding toward zero
        // happens once and does not add up over the steps.
        const int dx = static_cast<int>((raw.x - m_pressPoint.x) / s);
        const int dy = static_cast<int>((raw.y - m_pressPoint.y) / s);
        // A drag too short to reach one field unit leaves the field in place and the document
        // unmodified.
        if (dx != 0 || dy != 0) {
            m_dragField.field->MoveBy(dx, dy, false);
            m_dragField.part->InvalidateInView(1);
            doc->SetModifiedFlag(true);
        }
        // The action finds the field by the rectangle it has when the step
        // is taken back, so it keeps the one after the move.
        if (m_bDragStarted && doc->GetUndoGroup() != nullptr) {
            auto a = std::make_unique<CMovePartTextAction>(doc);
            a->text = m_dragField.field->GetText();
            a->partName = m_dragField.part->GetInstanceName();
            a->partIndex = m_dragField.part->GetIndex();
            a->rect = m_dragField.field->GetRect();
            a->dx = dx;
            a->dy = dy;
            doc->GetUndoGroup()->Append(std::move(a));
        }
        m_dragField.field->SetSelected(false);
    }
    doc->editorState = 4;
    m_bOutlineShown = 0;
    m_bDragStarted = false;
    // Forgotten last, since the move, the undo action and the deselection above work through it.
    m_dragField = {};
}

// ---- the arrow's click handlers -----------------------------------------------------------

void CCktView::OnVertexClick(DrawContext& dc, int index, CPoint at, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const bool extend = Extending(flags);
    auto* vertex = static_cast<CVertex*>(doc->GetVertices().GetElement(index));
    if (vertex == nullptr) return;
    // A plain click on an unselected vertex ends the current edit first. One on a vertex already
    // selected keeps the selection, so that the whole of it can be moved.
    if (!extend && !vertex->IsSelected()) EndEditUpdate(false);
    // The end of the edit may have laid the wiring again.
    vertex = doc->FindVertexAt(at);
    // The vertex was looked up again by its place, as the earlier pointer may no longer hold. If
    // none stands there now, the click ends here.
    if (vertex == nullptr) return;
    if (!vertex->IsSelected()) {
        // When the selection is extended, segments leading to vertices already selected join it as
        // well, so the wire between two picked vertices moves with them.
        if (extend)
            for (CSegment* s : vertex->GetSegments()) {
                CVertex* far = s != nullptr ? SegmentOtherEnd(vertex, s) : nullptr;
                if (far != nullptr && far->IsSelected() && !s->IsSelected()) doc->SelectSegment(s);
            }
        doc->SelectVertex(vertex);
        doc->selectionKind = 3;
    } else if (extend && m_bPasting == 0) {
        // The area is invalidated while the vertex still belongs to the selection; afterwards the
        // bounds might no longer cover it.
        InvalidateSelectionBounds(dc);
        Deselect(doc->GetSelectedVertices(), vertex, true);
        return;
    }
    // The steps above may have changed the view's context, so a current one is asked for, with the
    // caller's as the fallback.
    DrawContext* live = GetDrawContext();
    BeginMove(live != nullptr ? *live : dc);
}

void CCktView::OnSegmentClick(DrawContext& dc, CSegment* segment, CPoint at, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || segment == nullptr) return;
    const bool extend = Extending(flags);
    if (!extend && !segment->IsSelected()) {
        // The ends are noted before the edit is closed, because the wiring may be laid again and
        // the segment pointer can then no longer be relied on.
        const CPoint a = segment->GetEndPosition(0), b = segment->GetEndPosition(1);
        EndEditUpdate(false);
        segment = doc->FindSegment(a.x, a.y, b.x, b.y);
        if (segment == nullptr) {
            // If no segment joins the same two points any more, for instance because it was split
            // or merged, whatever segment now lies under the click is taken.
            const int s = HitTestSegment(at);
            segment = s >= 0 ? static_cast<CSegment*>(doc->GetSegments().GetAt(s)) : nullptr;
        }
        if (segment == nullptr) return;
    }
    if (!segment->IsSelected()) {
        doc->SelectSegment(segment);
    } else if (extend && m_bPasting == 0) {
        InvalidateSelectionBounds(dc);
        Deselect(doc->GetSelectedSegments(), segment, true);
        return;
    }
    // The ends are selected along with the segment, so BeginMove has its vertices to move. Taking
    // a segment out again, above, leaves its ends selected.
    for (int e = 0; e < 2; ++e)
        if (CVertex* end = segment->GetEnd(e); end != nullptr && !end->IsSelected())
            doc->SelectVertex(end);
    doc->selectionKind = 3;
    DrawContext* live = GetDrawContext();
    BeginMove(live != nullptr ? *live : dc);
}

// Returns true when the arrow should go on to select or move the part, and sets changed when the
// click altered the port's value. The two are independent, and OnPartClick acts on each.
bool CCktView::OfferPortClick(DrawContext* dc, CPart* part, CPoint raw, bool& changed) {
    changed = false;
    CCktDoc* doc = GetDocument();
    TPort* port = PortPartOf(part);
    if (doc == nullptr || port == nullptr || doc->IsSubcircuitDocument() ||
        !port->DrawsBuiltInPicture())
        return true;
    // A locked port is not operated, but the click still passes on, so the part can be selected
    // and moved.
    if (PortLockHook() && PortLockHook()(*part)) return true;
    int passOn = 1, moved = 0;
    // The run mode is 0 while the port handles the click and is restored straight afterwards, so
    // the click does not alter the document's mode.
    const int runMode = doc->digitalRunMode;
    doc->digitalRunMode = 0;
    port->OnSimulationClick(dc, raw, passOn, moved, 0, this);
    doc->digitalRunMode = runMode;
    changed = moved != 0;
    return passOn != 0;
}

void CCktView::SpreadPortValue(CPart* part) {
    CCktDoc* doc = GetDocument();
    TPort* port = PortPartOf(part);
    TPortModel* model = port != nullptr ? port->GetPortModel() : nullptr;
    if (doc == nullptr || model == nullptr) return;
    // The value is recorded before it is propagated, so the parts fed by the port work from the
    // new one.
    doc->RecordPortValue(port->trace, model->setValue, port->assertLow, 3, 1);
    doc->PropagateInputChange(port);
}

void CCktView::OnPartClick(DrawContext& dc, int index, CPoint raw, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    auto* part = dynamic_cast<CPart*>(doc->GetParts().GetElement(index));
    if (part == nullptr) return;
    bool changed = false;
    // The port gets the click first. When it keeps the click, the selection below is left as it
    // is.
    const bool passOn = OfferPortClick(&dc, part, raw, changed);
    if (passOn) {
        if (!part->IsSelected()) {
            // Shift is tested alone here, so unlike with vertices and segments, Shift with Ctrl
            // also adds to the selection.
            if ((flags & kKeyShift) == 0) EndEditUpdate(false);
            SelectPartPinVertices(part);
            doc->selectionKind = 3;
            DrawContext* live = GetDrawContext();
            DrawNewlySelectedPart(live != nullptr ? *live : dc, *part);
            BeginMove(live != nullptr ? *live : dc);
        } else if ((flags & kKeyShift) != 0 && m_bPasting == 0) {
            InvalidateSelectionBounds(dc);
            // The list of parts holds no count, so there is none to release.
            Deselect(doc->GetSelectedParts(), part, false);
            part->InvalidateInView(0);
        } else {
            doc->selectionKind = 3;
            DrawContext* live = GetDrawContext();
            BeginMove(live != nullptr ? *live : dc);
        }
    }
    // The value is spread whether or not the click also selected the part.
    if (changed) SpreadPortValue(part);
}

void CCktView::DrawNewlySelectedPart(DrawContext& dc, CPart& part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The part shows its selection at once, before any repaint comes.
    CreateDrawFonts(dc);
    const LogFont previous = dc.SelectFont(m_fonts.selection);
    const BkMode background = dc.SetBkMode(BkMode::Opaque);
    // The draw mode is a member that other drawing reads too, so it is borrowed for this one part
    // and put back.
    const int mode = m_drawMode;
    m_drawMode = 4;
    part.Draw(&dc, doc, doc->editorState, m_drawMode);
    m_drawMode = mode;
    dc.SetBkMode(background);
    // The earlier font goes back into the context before the drawing fonts are released, as a font
    // should not be freed while it is selected.
    dc.SelectFont(previous);
    ReleaseDrawFonts(dc);
}

void CCktView::OnPartLabelClick(DrawContext& dc, const PartField& label, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || label.field == nullptr) return;
    if ((flags & kKeyShift) == 0 && !label.field->IsSelected()) EndEditUpdate(false);
    // Set after the edit has ended, ready for BeginPartTextDrag, which reads the part and field
    // from here.
    m_dragField = label;
    doc->selectionKind = 3;
    // With more than the label selected, the whole selection moves together. A single selected
    // part does not count as more, so a label can still be dragged alone while one part is
    // selected.
    const bool others =
        !doc->GetSelectedSegments().IsEmpty() || !doc->GetSelectedVertices().IsEmpty() ||
        !doc->GetSelectedTexts().IsEmpty() || doc->GetSelectedParts().GetLiveCount() > 1;
    DrawContext* live = GetDrawContext();
    if (others) {
        label.field->SetSelected(true);
        BeginMove(live != nullptr ? *live : dc);
    } else {
        BeginPartTextDrag(live != nullptr ? *live : dc);
    }
}

void CCktView::OnTextClick(DrawContext& dc, int index, CPoint at, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    auto* letter = static_cast<CLetter*>(doc->GetLetters().GetElement(index));
    if (letter == nullptr) return;
    m_textItem = index;
    const double z = GetScale();
    // The sizing handle covers the lower right corner, from 6 screen pixels inside to 1 beyond.
    // Dividing by the zoom keeps it the same size on the screen: at zoom 2 it reaches 3 units
    // inside, at zoom 0.5 it reaches 12.
    m_textHandle = CRect(static_cast<int32_t>(letter->rect.right - 6 / z),
                         static_cast<int32_t>(letter->rect.bottom - 6 / z),
                         static_cast<int32_t>(letter->rect.right + 1 / z),
                         static_cast<int32_t>(letter->rect.bottom + 1 / z));
    if (Editor().doubleClick) {
        letter->EditText(this, GetDrawContext());
        // State 3 is a drag still under way, which has to be ended before the selection is
        // cleared.
        if (doc->editorState == 3)
            if (DrawContext* live = GetDrawContext()) EndMouseDrag(*live);
        ClearSelection();
        doc->selectionKind = 3;
        return;
    }
    const bool shift = (flags & kKeyShift) != 0;
    if (!shift && !letter->IsSelected()) {
        EndEditUpdate(false);
        // Fetched again by its index, since the end of the edit may have changed the list.
        letter = static_cast<CLetter*>(doc->GetLetters().GetElement(index));
        if (letter == nullptr) return;
    }
    if (letter->IsSelected()) {
        if (shift) {
            InvalidateSelectionBounds(dc);
            Deselect(doc->GetSelectedTexts(), letter, false);
            return;
        }
        // The handle works only when this text is the whole selection. Otherwise a press on it
        // moves everything selected.
        const bool alone =
            doc->GetSelectedTexts().GetLiveCount() == 1 && doc->GetSelectedParts().IsEmpty() &&
            doc->GetSelectedVertices().IsEmpty() && doc->GetSelectedSegments().IsEmpty();
        if (alone && m_textHandle.PtInRect(at)) {
            BeginTextBox(at.x, at.y);
            return;
        }
    } else {
        doc->SelectText(letter);
        doc->selectionKind = 3;
        // A text selected by this very click can be sized at once only from its exact corner, so a
        // first click near the corner moves it instead.
        if (at == CPoint(letter->rect.right, letter->rect.bottom)) {
            BeginTextBox(at.x, at.y);
            return;
        }
    }
    DrawContext* live = GetDrawContext();
    BeginMove(live != nullptr ? *live : dc);
}

// ---- the probe ----------------------------------------------------------------------------

std::string CCktView::ProbeText(CVertex* vertex, int& widthUnits) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || vertex == nullptr) return {};
    // The bits of the drawn net. A subcircuit document reads them through
    // its own net table, which while it is probed holds the running inner
    // nets (its parts' pins may still name the file's own wires); a circuit
    // reads those of the first pin on the net.
    const bool subckt = doc->IsSubcircuitDocument();
    // The walk goes from vertex to vertex along the segments until one of them yields the bits.
    // The seen set keeps a closed loop of wire from running forever.
    std::vector<CWire*> bits;
    bool found = false;
    std::vector<CVertex*> stack{vertex};
    std::unordered_set<const CVertex*> seen{vertex};
    while (!stack.empty() && !found) {
        CVertex* v = stack.back();
        stack.pop_back();
        if (subckt && !v->wireSlots.empty()) {
            for (int32_t slot : v->wireSlots) bits.push_back(doc->ProbedInnerWire(slot));
            found = true;
        }
        for (int i = 0; !subckt && i < v->GetPinRefs().GetSize() && !found; ++i) {
            CExtPin* p = v->ResolvePinRef(v->GetPinRefs()[i]);
            CPartBase* part = p != nullptr ? p->GetPart() : nullptr;
            // Pins without a part, a width or a first inner pin give no bits, and the search goes
            // on with the next pin.
            if (part == nullptr || p->width <= 0 || p->firstIntPin < 0) continue;
            for (int k = 0; k < p->width; ++k) {
                CIntPin* intPin = part->GetIntPin(p->firstIntPin + k);
                // A pin without a wire still adds an entry, which makes the reading unknown below.
                bits.push_back(intPin != nullptr ? intPin->GetWire() : nullptr);
            }
            found = true;
        }
        for (CSegment* s : v->GetSegments()) {
            CVertex* far = s != nullptr ? SegmentOtherEnd(v, s) : nullptr;
            if (far != nullptr && seen.insert(far).second) stack.push_back(far);
        }
    }
    if (!found) return {};
    long long value = 0;
    bool unknown = false;
    int digitalBits = 0, strength = 4;
    bool analog = false;
    double analogValue = 0;
    for (CWire* wire : bits) {
        if (wire == nullptr) {
            // A missing wire makes the reading unknown but is not counted as a digital bit, so a
            // net with nothing but missing wires shows no label.
            unknown = true;
            continue;
        }
        // A wire counts as digital when it has a strength or a level. Its analog value is looked
        // at only when it has neither, and -99999.0 stands for none.
        if (wire->strength != kStrengthNone || wire->level != kLevelUndriven) {
            if (wire->level < 0)
                unknown = true;
            else
                value += static_cast<long long>(wire->level) << digitalBits;
            ++digitalBits;
            // The weakest bit decides the strength shown for the whole net.
            strength = std::min<int>(strength, wire->strength);
        } else if (wire->analogValue != -99999.0) {
            analog = true;
            analogValue = wire->analogValue;
        }
    }
    char text[64];
    // Digital bits take precedence, so an analog value on the same net is not shown beside them.
    if (digitalBits > 0) {
        widthUnits = 3;
        std::string shown;
        // One unknown bit is enough to show X for the whole value.
        if (unknown) {
            shown = "X";
        } else if (bits.size() == 1 && doc->useHL != 0) {
            shown = value != 0 ? "H" : "L";
        } else {
            std::snprintf(text, sizeof text, "%llX", value);
            shown = text;
        }
        // Indexed by strength, where 3 and 4 share a letter; the clamp keeps the index inside the
        // five entries. The value 5 at strength 2 shows as "5,r".
        const char letters[] = {'?', 'z', 'r', 's', 's'};
        std::snprintf(text, sizeof text, "%s,%c", shown.c_str(),
                      letters[std::clamp(strength, 0, 4)]);
        return text;
    }
    if (analog) {
        widthUnits = 5;
        std::snprintf(text, sizeof text, "%.3f", analogValue);
        return text;
    }
    return {};
}

void CCktView::DrawProbeLabel(DrawContext& dc, CPoint at, const std::string& text, int widthUnits) {
    const int32_t g = Editor().gridStep;
    // The box stands on the clicked point and rises one and a half grid steps: with a step of 10,
    // a click at (100, 200) and a width of 3 it spans 100 to 130 and 185 to 200.
    CRect box(at.x, static_cast<int32_t>(at.y - 1.5 * g), at.x + widthUnits * g, at.y);
    const CRect client = ClientLogicalRect(dc);
    if (client.right < at.x + 45) box.OffsetRect(-4 * g, 0);
    m_probeRect = box;
    if (at.y - 15 < client.top) m_probeRect.OffsetRect(0, g);
    // The label covers the picture instead of inverting it, so it cannot be taken away by drawing
    // it again. EraseProbeLabel has the area repainted.
    const RasterOp rop = dc.SetROP2(RasterOp::CopyPen);
    const Pen pen = dc.SelectPen({PenStyle::Solid, 1, RGB(0, 0, 255)});
    const Brush brush = dc.SelectBrush(Brush{BrushStyle::Solid, RGB(255, 255, 255), 0});
    dc.Rectangle(box);
    const COLORREF color = dc.SetTextColor(RGB(128, 128, 128));
    CCktDoc* doc = GetDocument();
    LogFont font = doc != nullptr ? doc->textFont : LogFont{};
    // About 12 points on the screen at any zoom.
    font.height = -static_cast<int32_t>(16 / GetScale());
    // A width of 0 lets the system choose the one that suits the height.
    font.width = 0;
    const LogFont oldFont = dc.SelectFont(font);
    dc.TextOut(CPoint(box.left + 2, box.top + 1), text);
    dc.SelectFont(oldFont);
    dc.SetTextColor(color);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
    dc.SetROP2(rop);
    // The capture makes sure the release of the button reaches this view even outside the window.
    // EraseProbeLabel gives it back.
    if (m_window != nullptr) m_window->SetCapture(true);
}

void CCktView::OnProbeClick(DrawContext& dc, CPoint raw) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // A circuit is probed through its pins' wires, which must be up to date first. A subcircuit
    // document is read through its own net table instead.
    if (!doc->IsSubcircuitDocument() && doc->wiringOutOfDate) UpdateWires(false);
    const CPoint p = ClampToClient(dc, raw.x, raw.y, false);
    CVertex* vertex = nullptr;
    if (const int v = HitTestVertex(p); v >= 0) {
        vertex = static_cast<CVertex*>(doc->GetVertices().GetAt(v));
    } else if (const int s = HitTestSegment(p); s >= 0) {
        // Either end would do, as both lie on the same net and ProbeText walks on from there.
        vertex = static_cast<CSegment*>(doc->GetSegments().GetAt(s))->GetEnd(0);
    }
    if (vertex == nullptr) return;
    int width = 3;
    const std::string text = ProbeText(vertex, width);
    // State 8 is entered only when there is a label to show, so a click on a net without a reading
    // changes nothing.
    if (text.empty()) return;
    doc->editorState = 8;
    DrawContext* live = GetDrawContext();
    DrawProbeLabel(live != nullptr ? *live : dc, p, text, width);
}

void CCktView::EraseProbeLabel() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (DrawContext* dc = GetDrawContext()) {
        // The margin covers the frame's pen and leaves a grid step at the right for text running
        // past the box.
        CRect r(m_probeRect.left - 2, m_probeRect.top - 2, m_probeRect.right + Editor().gridStep,
                m_probeRect.bottom);
        CRect d = dc->LPtoDP(r);
        d.NormalizeRect();
        InvalidateDeviceRect(d, true);
    }
    // The state and the capture are put back even when there was no context to repaint through.
    doc->editorState = 4;
    if (m_window != nullptr) m_window->SetCapture(false);
}

// ---- interactive controls of digital parts --------------------------------------------------

long long CCktView::ControlValue(int kind, long long v, int n, bool reversed, long long own) {
    // The largest value of n bits, 15 for n = 4. From 63 bits on the shift would overflow, so the
    // type's own maximum is used.
    const long long top = n >= 63 ? std::numeric_limits<long long>::max() : (1LL << n) - 1;
    switch (kind) {
        case kOperationToggle:
            // An unknown value, -1, toggles to 0, as does a value above 1.
            return v == 0 || v == 1 ? 1 - v : 0;
        case kOperationIncrement:
            // For a reversed target, increment and decrement change places. Both stop at 0 and at
            // top without wrapping around, and an unknown value of -1 becomes 0 either way.
            if (reversed) return v > 0 ? v - 1 : 0;
            return v < top ? v + 1 : top;
        case kOperationDecrement:
            if (reversed) return v < top ? v + 1 : top;
            return v > 0 ? v - 1 : 0;
        case kOperationSetHigh:
            return 1;
        case kOperationSetLow:
            return 0;
        case kOperationSetUnknown:
            return -1;
        case kOperationSetValue:
            // On a single bit, a set value of 2 or more becomes 1. Wider targets take the object's
            // value as it is.
            return own >= 2 && n == 1 ? 1 : own;
        default:
            return v;
    }
}

CCktView::PartControl CCktView::HitTestControl(CPoint p) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return {};
    const int zoom = static_cast<int>(SchematicSettings::Get().SymbolScale() * 32);
    for (int i = doc->GetParts().GetSize() - 1; i >= 0; --i) {
        auto* part = dynamic_cast<CPart*>(doc->GetParts().GetAt(i));
        if (part == nullptr || part->GetSymbol() == nullptr || !part->HitTest(p.x, p.y)) continue;
        const CPoint at = part->GetPosition();
        TGraphicObject* object =
            part->GetSymbol()->FindClickableObjectAt(p.x, p.y, at.x, at.y, zoom);
        // A part hit outside its controls does not end the search, so a control of an earlier part
        // under the same point can still be found.
        if (object == nullptr || object->GetOperation() == kOperationNone) continue;
        // A selected part's control moves or selects the part instead.
        if (part->IsSelected()) return {};
        return {part, object};
    }
    return {};
}

void CCktView::OnControlClick(const PartControl& control) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || control.part == nullptr || control.object == nullptr) return;
    if (control.object->GetPinName().empty() || control.object->GetOperation() == kOperationNone ||
        !control.part->IsDigital())
        return;
    // The edit is ended before the target is read, so the new value is worked out from the state
    // the edit leaves.
    EndEditUpdate(true);
    ControlTarget target;
    // Without a target for the object's pin name there is nothing to set, and the click has no
    // further effect.
    if (!ReadControlTarget(*control.part, control.object->GetPinName(), target)) return;
    const long long w = ControlValue(control.object->GetOperation(), target.value, target.width,
                                     target.reversed, control.object->GetOperationValue());
    WriteControlTarget(doc, *control.part, target, w);
    // The input and bidirectional ports draw their own value.
    const int kind = control.part->GetModelClass();
    if (kind != kTypeInputPort && kind != kTypeBiDirectPort) control.part->InvalidateInView(1);
    EndEditUpdate(true);
    // Comes last, so that the parts fed by this one see the value just written.
    doc->PropagateInputChange(control.part);
}

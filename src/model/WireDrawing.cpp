// How the drawn wiring paints itself: segments, junction dots, the wire's
// redraw in the colour of its logic level, and the analog state display
// (nets coloured by voltage, arrows along the branches).
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "document/CktDoc.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/ModelPin.h"
#include "model/PartBase.h"
#include "model/PinList.h"
#include "model/RectHelpers.h"
#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"

namespace {

constexpr COLORREF kBlackWireDrawing = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

bool IsBlackAndWhiteOutput(int purpose) { return purpose == 1 || purpose == 2; }

// Dividing by this turns a size in pixels into drawing units: at a scale of 0.5, one pixel is 1 /
// 0.5 = 2 units.
double ViewScale() { return SchematicZoom(); }

// The colour the selection is drawn in: the wire colour darkened, or red
// where that would still be too light to see.
COLORREF SelectionColor() {
    const COLORREF c = DarkenColor(GetSchematicGlobals().wireColor);
    // Red takes over just when all three channels exceed 200. A darkened (210, 210, 190) is kept,
    // since its blue channel is below the limit.
    if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200) return kRed;
    return c;
}

// Only a known level may look like one: an unknown (x) or undriven wire
// is drawn in the unknown colour, so it is never read as a 0 or a 1.
COLORREF LevelColor(const CCktDoc& doc, const CWire* wire) {
    // A null wire is the normal result for a vertex with no usable wire slot, so it gets a colour
    // and is not an error.
    if (wire == nullptr) return doc.undrivenWireColor;
    switch (wire->level) {
        case 0:
            return doc.lowWireColor;
        case 1:
            return doc.highWireColor;
        default:
            return doc.undrivenWireColor;
    }
}

// The wire a vertex's only wire slot names.
CWire* WireOfSlot(const CCktDoc& doc, const CVertex& vertex) {
    // The vertex must have at least one slot, because the first is read without a check.
    // SegmentPen calls this only when there is exactly one.
    const int index = vertex.wireSlots[0];
    // In a subcircuit document the slot number is looked up among the probed inner wires, and a
    // negative number is passed on as it is. The test for a negative index below applies only to
    // the document's own wire list.
    if (doc.IsSubcircuitDocument()) return doc.ProbedInnerWire(index);
    if (index < 0) return nullptr;
    // An element that is not a CWire comes out of the cast as null, which LevelColor draws in the
    // undriven colour.
    return dynamic_cast<CWire*>(const_cast<CCktDoc&>(doc).GetWires().GetElement(index));
}

// The tests run from the most specific state to the plainest and the first match wins, so moving
// one changes which colour shows. Both ends of the segment must be set: they are dereferenced at
// once, and the callers that draw or invalidate check them first.
Pen SegmentPen(const CSegment& segment, const CCktDoc* doc, int mode, int purpose) {
    const SchematicGlobals& globals = GetSchematicGlobals();
    const SchematicViewState& view = SchematicView();
    // One pixel in drawing units. The widths made from it are cut to whole numbers: at a scale of
    // 0.4, u is 2.5, giving a selected bus a width of 2 and an ordinary bus 5.
    const double u = 1.0 / ViewScale();
    const COLORREF selection = SelectionColor();
    const bool bus = segment.IsBus();
    const bool selected = segment.IsSelected();
    const bool endSelected = segment.GetEnd(0)->IsSelected() || segment.GetEnd(1)->IsSelected();
    const bool blackAndWhite = IsBlackAndWhiteOutput(purpose);
    if (selected && bus)
        return {PenStyle::Solid, static_cast<int>(u),
                blackAndWhite ? kBlackWireDrawing : selection};
    // A selected bus has already returned, so this is a bus with just an end selected. In
    // black-and-white output it falls through to the pens below.
    if ((selected || endSelected) && bus && !blackAndWhite)
        return {PenStyle::Solid, static_cast<int>(u), selection};
    if (selected) {
        // The dotted pen is for a selected wire at rest. In another mode, or while a drag is on,
        // the pen is solid and keeps the selection colour even in black-and-white output.
        if (mode == 4 && !view.dragInProgress)
            return blackAndWhite ? Pen{PenStyle::Solid, 1, kBlackWireDrawing}
                                 : Pen{PenStyle::Dot, 1, selection};
        return {PenStyle::Solid, 1, selection};
    }
    // During a drag the segments that are not selected take the selection colour too, ahead of the
    // bus and level colours.
    if (view.dragInProgress) return {PenStyle::Solid, 1, selection};
    if (bus) return {PenStyle::Solid, static_cast<int>(2 * u), globals.wireColor};
    if (doc == nullptr)
        return {PenStyle::Solid, static_cast<int>(globals.gridFactor), kBlackWireDrawing};
    if (doc->colorWiresByValue && doc->GetCircuitMode() == 0) {
        const CVertex& end = *segment.GetEnd(0);
        // Only end 0 is asked for its slot. Buses have returned above, so if end 0 has several
        // slots, end 1 has at most one; such a segment, like one whose end 0 has no slot, has no
        // single level to show and takes a plain colour.
        if (end.wireSlots.size() == 1)
            return {PenStyle::Solid, 1, LevelColor(*doc, WireOfSlot(*doc, end))};
        return {PenStyle::Solid, 1,
                globals.wireColor == kBlackWireDrawing ? doc->wireColor : doc->m_segmentColor};
    }
    return {PenStyle::Solid, static_cast<int>(globals.gridFactor), doc->m_segmentColor};
}

// Picks how the pen combines with what is on the surface. NotXorPen drawn twice over the same
// pixels restores them, which lets a moving line be removed by drawing it again. The purpose is
// tested before the mode, so purpose 1 copies even in the inverting modes 3 and 5.
RasterOp SegmentRop(const CSegment& segment, int mode, int purpose) {
    const bool inverting = mode == 3 || mode == 5;
    if (purpose == 6) {
        if (SchematicView().keyboardMove) return RasterOp::CopyPen;
        if (segment.IsSelected() || segment.GetEnd(0)->IsSelected() ||
            segment.GetEnd(1)->IsSelected()) {
            // Nop leaves the surface as it is, so for this purpose a segment that is selected, or
            // has a selected end, is not shown at all unless the move is made by keyboard.
            return RasterOp::Nop;
        }
        return inverting ? RasterOp::NotXorPen : RasterOp::CopyPen;
    }
    if (purpose == 1) return RasterOp::CopyPen;
    if (purpose == 3) return RasterOp::NotXorPen;
    // A paint while the selection moves draws the wiring that stays where
    // it is as any paint does: only what the drag stretches is inverted, so
    // every area of the window shows the same whatever paint drew it.
    if (mode == 3 && purpose == 0 && !segment.IsSelected() && !segment.GetEnd(0)->IsSelected() &&
        !segment.GetEnd(1)->IsSelected())
        return RasterOp::CopyPen;
    if (inverting) return RasterOp::NotXorPen;
    // NotCopyPen writes the inverse of the pen's colour, so a black pen leaves white.
    // CSegment::Invalidate relies on this when it draws with purpose 5.
    return purpose == 5 ? RasterOp::NotCopyPen : RasterOp::CopyPen;
}

// The widest pen a segment is drawn with: its own, or the two-pixel pen
// of the state display's net colours.
int32_t SegmentReach(const CSegment& segment, const CCktDoc* doc) {
    // Mode and purpose are chosen as in CWire::DrawNetFrom, so the width measured here is that of
    // the pen the redraw will select.
    const int mode = doc != nullptr ? doc->editorState : 4;
    const int purpose = SchematicView().outputPurpose;
    // Rounded up where DrawNodeLevel rounds down, so the area is never narrower than its line: at
    // a scale of 0.75, 2 / 0.75 = 2.67 gives 3 here and a pen of 2 there.
    return std::max(SegmentPen(segment, doc, mode, purpose).width,
                    static_cast<int>(std::ceil(2 / ViewScale())));
}

// A filled dot of the pen's and brush's colour.
void DrawDot(DrawContext& dc, const CRect& box, COLORREF color) {
    // Pen and brush share the colour so that outline and filling make one dot. Both are put back
    // afterwards; the raster operation stays whatever the caller set.
    const Pen oldPen = dc.SelectPen({PenStyle::Solid, 1, color});
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Solid, color});
    dc.Ellipse(box);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// One arrow's two strokes as offsets from the midpoint, truncated as drawn.
struct ArrowStrokes {
    CPoint first, second;
    friend bool operator==(const ArrowStrokes&, const ArrowStrokes&) = default;
};

// The cast cuts towards zero: a length of 10 at 45 degrees gives 7.07 and so an offset of (7, 7).
// A negative length negates both offsets exactly, which turns the arrow round without touching the
// angles.
ArrowStrokes StrokesOf(double length, double angle1, double angle2) {
    return {CPoint(static_cast<int32_t>(length * std::cos(angle1)),
                   static_cast<int32_t>(length * std::sin(angle1))),
            CPoint(static_cast<int32_t>(length * std::cos(angle2)),
                   static_cast<int32_t>(length * std::sin(angle2)))};
}

void DrawArrow(DrawContext& dc, CPoint mid, const ArrowStrokes& strokes, bool chevrons) {
    if (chevrons) {
        // The strokes are subtracted, so the tip is at the midpoint and the arms trail behind. For
        // a branch running towards +x with offsets (7, 7) and (7, -7), the arms start 7 units to
        // the left, above and below the tip.
        dc.Polyline({CPoint(mid.x - strokes.first.x, mid.y - strokes.first.y), mid,
                     CPoint(mid.x - strokes.second.x, mid.y - strokes.second.y)});
        return;
    }
    // Without chevrons a closed diamond is drawn from the first stroke alone. Negating the offset
    // gives the same outline, so this form does not show the sign of the level.
    const CPoint o = strokes.first;
    dc.Polyline({CPoint(mid.x - o.x, mid.y), CPoint(mid.x, mid.y - o.y), CPoint(mid.x + o.x, mid.y),
                 CPoint(mid.x, mid.y + o.y), CPoint(mid.x - o.x, mid.y)});
}

}  // namespace

// ---- segments -------------------------------------------------------------------

bool CSegment::IsBus() const {
    // Both ends need more than one wire slot; a single-slot end or a missing end makes the answer
    // false.
    return m_end[0] != nullptr && m_end[1] != nullptr && m_end[0]->wireSlots.size() > 1 &&
           m_end[1]->wireSlots.size() > 1;
}

void CSegment::Draw(DrawContext* dc, CCktDoc* doc, int mode, int purpose) {
    if (dc == nullptr || m_end[0] == nullptr || m_end[1] == nullptr) return;
    const Pen oldPen = dc->SelectPen(SegmentPen(*this, doc, mode, purpose));
    // The raster operation is left set on return, unlike the pen. Code that draws after this must
    // choose its own.
    dc->SetROP2(SegmentRop(*this, mode, purpose));
    dc->MoveTo(m_end[0]->GetPosition());
    dc->LineTo(m_end[1]->GetPosition());
    dc->SelectPen(oldPen);
}

CRect CSegment::DrawnBounds() const {
    CRect r;
    // These bounds follow the bare line and leave out the pen, so a horizontal segment has no
    // height. DrawnPenWidth supplies the width separately, and whoever invalidates must pass both.
    if (m_end[0] != nullptr && m_end[1] != nullptr)
        SetNormalizedRect(m_end[0]->x, m_end[0]->y, m_end[1]->x, m_end[1]->y, r);
    return r;
}

int32_t CSegment::DrawnPenWidth() const { return SegmentReach(*this, m_pDoc); }

void CSegment::Invalidate(CCktView*, DrawContext* dc, int erase, int) {
    if (m_end[0] == nullptr || m_end[1] == nullptr) return;
    if (m_pDoc == nullptr || m_pDoc->GetViewLink() == nullptr) return;
    SchematicViewLink& view = *m_pDoc->GetViewLink();
    // The area is measured from the current end positions, so a caller about to move an end has to
    // call this before the move as well for the old place to be covered.
    view.InvalidateDrawn(DrawnBounds(), DrawnPenWidth(), erase != 0);
    if (erase == 0) return;
    if (dc == nullptr) dc = view.GetDrawContext();
    // With erase set the line is also painted over at once, without waiting for the repaint. Mode
    // 4 does not invert, so purpose 5 reaches NotCopyPen in SegmentRop. Draw returns if the view
    // had no context to give.
    Draw(dc, m_pDoc, 4, 5);
}

// ---- vertices -------------------------------------------------------------------

bool CVertex::IsJunction() const {
    const int segments = GetSegmentCount();
    const int pins = m_pinRefs.GetSize();
    // Three segments, two pins, or one pin with two segments make a junction. A plain bend, with
    // two segments and no pin, does not, nor does a pin at the end of one wire.
    return segments > 2 || pins > 1 || (pins == 1 && segments > 1);
}

void CVertex::Draw(DrawContext* dc, CCktDoc* doc, int mode, int purpose) {
    if (dc == nullptr) return;
    // This looks at the document's own state and not at the mode passed in, and it comes before
    // the highlight, so a selected vertex shows neither dot nor highlight in state 3.
    if (IsSelected() && doc != nullptr && doc->editorState == 3) return;
    const double d = ZoomDotScale(ViewScale());
    auto box = [&](double before, double after) {
        // The distances are scaled and then cut to whole units: with d at 0.5, box(2, 3) reaches 4
        // units left and up and 6 right and down.
        const auto b = static_cast<int32_t>(before / d), a = static_cast<int32_t>(after / d);
        return CRect(x - b, y - b, x + a, y + a);
    };
    // A vertex that stays where it is looks the same in a paint while the
    // selection moves.
    const bool inverting = mode == 3 && (purpose != 0 || IsSelected());
    dc->SetROP2(inverting ? RasterOp::NotXorPen : RasterOp::CopyPen);
    // Drawn before the dot and ahead of the early returns below, so a highlighted vertex shows its
    // square even where no dot is due.
    if (highlight != 0) DrawHighlight(dc, doc);
    if (IsSelected() && !IsBlackAndWhiteOutput(purpose)) {
        DrawDot(*dc, box(2, 3), kRed);
        return;
    }
    const COLORREF color = GetSchematicGlobals().junctionColor;
    const int segments = GetSegmentCount();
    const int pins = m_pinRefs.GetSize();
    // A pin with no wire on it shows nothing; a pin where one wire ends, a
    // small dot when asked for.
    if (pins == 1 && segments < 2) {
        if (segments == 1 && doc != nullptr && doc->m_showPinVertex != 0)
            DrawDot(*dc, box(1, 2), color);
        return;
    }
    // What gets past this test is exactly what IsJunction accepts; a change to one condition needs
    // the same change in the other.
    if (segments <= 2 && pins == 0) return;
    DrawDot(*dc, box(2, 3), color);
}

void CVertex::DrawHighlight(DrawContext* dc, CCktDoc*) {
    if (dc == nullptr) return;
    const double s = ViewScale();
    // Inverting means a second call at the same place takes the square away again. The old
    // operation is saved because CVertex::Draw has already set the one its dot needs.
    const RasterOp oldRop = dc->SetROP2(RasterOp::NotXorPen);
    const Pen oldPen = dc->SelectPen({PenStyle::Solid, 1, kRed});
    // The null brush leaves the inside of the square untouched, so the wiring under it stays
    // visible.
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Null, 0});
    dc->Rectangle(CRect(x - static_cast<int32_t>(3 / s), y - static_cast<int32_t>(3 / s),
                        x + static_cast<int32_t>(4 / s), y + static_cast<int32_t>(4 / s)));
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    dc->SetROP2(oldRop);
}

CRect CVertex::DrawnBounds() const {
    // The larger dot and the highlight square, whichever reaches further.
    const double d = ZoomDotScale(ViewScale());
    const double s = ViewScale();
    // With d at 1 and s at 0.5, the dot needs 2 units and the square 6, so 6 is used here and
    // max(3, 8) = 8 on the far side. Any change to the sizes in Draw or DrawHighlight has to be
    // made here too.
    const auto before = static_cast<int32_t>(std::max(2 / d, 3 / s));
    const auto after = static_cast<int32_t>(std::max(3 / d, 4 / s));
    return {x - before, y - before, x + after, y + after};
}

void CVertex::Invalidate(CCktView*, DrawContext*, int, int) {
    if (m_pDoc == nullptr || m_pDoc->GetViewLink() == nullptr) return;
    // The pen width is 0 because the bounds already hold the whole mark. Erasing is always
    // requested, whatever the caller passed.
    m_pDoc->GetViewLink()->InvalidateDrawn(DrawnBounds(), 0, true);
}

// Draws each line reachable from this vertex through segments, with the pen and raster operation
// the caller has set. Vertices and segments are tracked separately: a segment that closes a loop
// leads to a vertex already visited but must still be drawn.
void CVertex::DrawNetLines(DrawContext* dc) {
    std::unordered_set<const CVertex*> visited{this};
    std::unordered_set<const CSegment*> drawn;
    std::vector<CVertex*> stack{this};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        for (CSegment* segment : v->GetSegments()) {
            CVertex* other = SegmentOtherEnd(v, segment);
            if (other == nullptr) continue;
            // A line drawn twice in an inverting mode would vanish.
            if (drawn.insert(segment).second) {
                dc->MoveTo(v->GetPosition());
                dc->LineTo(other->GetPosition());
            }
            if (visited.insert(other).second) stack.push_back(other);
        }
    }
}

void CVertex::DrawNodeLevel(DrawContext* dc, double linear, double logLevel, RasterOp rop,
                            CIntPin* pin) {
    if (dc == nullptr) return;
    dc->SetROP2(rop);
    const bool useLog = m_pDoc != nullptr && m_pDoc->m_useLogForVoltageNodeColor != 0;
    const double e = useLog ? logLevel : linear;
    // The level has to lie between -1 and 1 for the result to fit a byte: 0.5 gives 127 and 1
    // gives 255. The sign goes into the hue, red above zero and blue below, and zero comes out
    // black.
    const auto n = static_cast<uint8_t>(std::abs(e) * 255.9);
    const COLORREF color = e > 0 ? RGB(n, 0, 0) : RGB(0, 0, n);
    // A stored colour of -1 means none has been drawn for this pin yet. Without a pin there is
    // nothing to compare with, so the net counts as changed.
    const bool changed = pin == nullptr || pin->lastColor == -1 ||
                         ColorDistance(color, static_cast<COLORREF>(pin->lastColor)) > 2;
    // Only an inverting redraw may be skipped; another operation may be painting a fresh surface
    // and must draw. The stored colour is not updated on a skip, so small steps add up until the
    // difference passes 2 and the net is drawn.
    if (!changed && rop == RasterOp::NotXorPen) return;
    if (pin != nullptr) pin->lastColor = static_cast<int32_t>(color);
    const Pen oldPen = dc->SelectPen({PenStyle::Solid, static_cast<int>(2 / ViewScale()), color});
    DrawNetLines(dc);
    dc->SelectPen(oldPen);
}

void CVertex::DrawNetLevel(DrawContext* dc, double linear, double logLevel, RasterOp rop,
                           bool chevrons, CIntPin* pin) {
    // A fresh set for each call, so every call follows the branch again from this vertex.
    std::unordered_set<const CVertex*> visited;
    DrawSegmentArrows(dc, visited, linear, logLevel, rop, chevrons, pin);
}

void CVertex::DrawSegmentArrows(DrawContext* dc, std::unordered_set<const CVertex*>& visited,
                                double linear, double logLevel, RasterOp rop, bool chevrons,
                                CIntPin*) {
    if (dc == nullptr) return;
    const CCktDoc* doc = m_pDoc;
    const double d = ZoomDotScale(ViewScale());
    const bool logSize = doc != nullptr && doc->m_useLogForBranchCurrentSize != 0;
    const bool logColor = doc != nullptr && doc->m_useLogForBranchCurrentColor != 0;
    const double sizeLevel = logSize ? logLevel : linear;
    // A full level gives a size of 12, and any non-zero level at least 3 so that it stays visible.
    // The sign comes from the linear value even when the logarithmic one sets the size: a linear
    // level of -0.1 gives 1.2, raised to 3, then -3.
    double size = 12 * std::abs(sizeLevel);
    if (sizeLevel != 0 && size < 3) size = 3;
    if (linear < 0) size = -size;
    const auto intensity = static_cast<uint8_t>(std::abs(logColor ? logLevel : linear) * 255.9);
    const COLORREF color = RGB(intensity, 0, 0);
    const double length = size / d;
    const bool blackAndWhite = IsBlackAndWhiteOutput(SchematicView().outputPurpose);
    const int penWidth = static_cast<int>(2 / d);

    // The branch is followed with a stack of its own: a long chain of bends
    // must not grow the call stack.
    std::vector<CVertex*> stack{this};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        // A vertex can be on the stack twice when a ring of bends reaches it from both sides, so
        // it is tested again when taken off.
        if (visited.count(v) != 0) continue;
        const int segments = v->GetSegmentCount();
        const int pins = v->m_pinRefs.GetSize();
        std::vector<CVertex*> next;
        // Arrows start only from a vertex with two segments, or from one where a single wire meets
        // a single pin. At any other vertex the current could divide, and nothing is drawn or
        // followed from it.
        if (segments == 2 || (segments == 1 && pins == 1)) {
            for (CSegment* s : v->GetSegments()) {
                CVertex* w = SegmentOtherEnd(v, s);
                // A visited neighbour is the one the walk came from or one already dealt with, so
                // the segment between has its arrow. This also keeps the direction consistent,
                // from the start vertex outwards.
                if (w == nullptr || visited.count(w) != 0) continue;
                // The angle runs from the vertex being handled to its neighbour, with the strokes
                // 45 degrees to either side. A positive length points the chevron at the neighbour
                // and a negative one back at this vertex.
                const double theta = std::atan2(double(w->y - v->y), double(w->x - v->x));
                const double a1 = theta + M_PI / 4, a2 = theta - M_PI / 4;
                const ArrowStrokes strokes = StrokesOf(length, a1, a2);
                const CPoint mid((s->GetEnd(0)->x + s->GetEnd(1)->x) / 2,
                                 (s->GetEnd(0)->y + s->GetEnd(1)->y) / 2);
                const bool recorded = s->lastArrowColor != -1;
                // The last arrow is rebuilt from the values stored on the segment, so its points
                // match those drawn before even if the ends have moved since.
                const ArrowStrokes old = StrokesOf(s->arrowSize, s->arrowAngle1, s->arrowAngle2);
                // Strokes are compared after truncation, so lengths of 10.0 and 10.1 at 45 degrees
                // both give 7 and count as the same arrow. The angles can be compared exactly
                // because unchanged end positions yield identical values.
                const bool same =
                    recorded && old == strokes && mid == CPoint(s->arrowMidX, s->arrowMidY) &&
                    s->arrowAngle1 == a1 && s->arrowAngle2 == a2 &&
                    ColorDistance(static_cast<COLORREF>(s->lastArrowColor), color) <= 2;
                if (!(same && rop != RasterOp::CopyPen)) {
                    dc->SetROP2(rop);
                    // In an inverting operation, drawing the old arrow again in its old colour
                    // removes it, and this has to come before the record is overwritten. An arrow
                    // of size 0 is passed over, and black-and-white output draws only the new one.
                    if (recorded && s->arrowSize != 0 && !blackAndWhite) {
                        const Pen oldPen = dc->SelectPen(
                            {PenStyle::Solid, penWidth, static_cast<COLORREF>(s->lastArrowColor)});
                        DrawArrow(*dc, CPoint(s->arrowMidX, s->arrowMidY), old, chevrons);
                        dc->SelectPen(oldPen);
                    }
                    const Pen oldPen = dc->SelectPen({PenStyle::Solid, penWidth, color});
                    DrawArrow(*dc, mid, strokes, chevrons);
                    dc->SelectPen(oldPen);
                    // The record must describe exactly what was just drawn, since the next call
                    // uses it both to decide whether to redraw and to remove this arrow. It is
                    // therefore written only when an arrow was drawn.
                    s->lastArrowColor = static_cast<int32_t>(color);
                    s->arrowSize = length;
                    s->arrowAngle1 = a1;
                    s->arrowAngle2 = a2;
                    s->arrowMidX = mid.x;
                    s->arrowMidY = mid.y;
                }
                // Along a plain bend the branch goes on.
                if (w->GetSegmentCount() == 2 && w->m_pinRefs.GetSize() == 0) next.push_back(w);
            }
        }
        // Marked only after its segments are done; from here on its neighbours will not draw the
        // same segments back.
        visited.insert(v);
        for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
}

// ---- wires ----------------------------------------------------------------------

bool CWire::IsAllDigital() const {
    // Stays false for a wire with no live model pins, or with pins of neither kind, so
    // IsAllDigital and IsAllAnalog can both be false for one wire.
    bool digital = false;
    for (const auto& entry : m_modelPins) {
        const CModelPin* pin = entry.Get();
        if (pin == nullptr) continue;
        if (pin->IsAnalog()) return false;
        digital = digital || pin->IsDigital();
    }
    return digital;
}

bool CWire::IsAllAnalog() const {
    bool analog = false;
    for (const auto& entry : m_modelPins) {
        const CModelPin* pin = entry.Get();
        if (pin == nullptr) continue;
        if (pin->IsDigital()) return false;
        analog = analog || pin->IsAnalog();
    }
    return analog;
}

void CWire::DrawState(DrawContext* dc, CCktDoc* doc) {
    if (dc == nullptr) return;
    // One set serves all start vertices, so a net reached from several pins is drawn once. Drawing
    // it again would cancel it in an inverting mode.
    std::unordered_set<const CVertex*> visited;
    for (CVertex* start : StartVertices()) DrawNetFrom(start, visited, dc, doc);
}

void InvalidateSegmentState(SchematicViewLink& view, CCktDoc* doc, CSegment& segment) {
    // The ends are checked here because SegmentReach goes on to SegmentPen, which dereferences
    // both.
    if (segment.GetEnd(0) == nullptr || segment.GetEnd(1) == nullptr) return;
    view.InvalidateDrawn(segment.DrawnBounds(), SegmentReach(segment, doc), false);
}

void CWire::InvalidateState(SchematicViewLink& view, CCktDoc* doc) {
    std::unordered_set<const CVertex*> visited;
    for (CVertex* start : StartVertices()) {
        // The walk does more than visit segments: in a subcircuit document it also has probed
        // ports redrawn, so that happens on this path as well as when drawing.
        WalkNetFrom(start, visited, doc,
                    [&](CSegment& segment) { InvalidateSegmentState(view, doc, segment); });
    }
}

void CWire::DrawNetFrom(CVertex* vertex, std::unordered_set<const CVertex*>& visited,
                        DrawContext* dc, CCktDoc* doc) {
    const int mode = doc != nullptr ? doc->editorState : 4;
    const int purpose = SchematicView().outputPurpose;
    WalkNetFrom(vertex, visited, doc,
                [&](CSegment& segment) { segment.Draw(dc, doc, mode, purpose); });
}

// Visits the net depth first, crossing from one drawn piece to another where a bus part joins
// them. A vertex is marked when it is taken off the stack, so one pushed twice is handled once.
void CWire::WalkNetFrom(CVertex* vertex, std::unordered_set<const CVertex*>& visited, CCktDoc* doc,
                        const std::function<void(CSegment&)>& reach) {
    if (vertex == nullptr) return;
    std::vector<CVertex*> stack{vertex};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        if (!visited.insert(v).second) continue;
        std::vector<CVertex*> next;
        for (CSegment* segment : v->GetSegments()) {
            CVertex* other = SegmentOtherEnd(v, segment);
            // Each segment once: from the end the walk reaches first.
            if (other != nullptr && visited.count(other) != 0) continue;
            // A segment with no other end is still handed over, just not followed. A callback must
            // cope with a missing end, as CSegment::Draw and InvalidateSegmentState do by
            // returning.
            reach(*segment);
            if (other != nullptr) next.push_back(other);
        }
        const PinRefArray& refs = v->GetPinRefs();
        for (int r = 0; r < refs.GetSize(); ++r) {
            CPartBase* part = v->ResolvePart(refs[r].partIndex);
            if (part == nullptr) continue;
            if (part->IsPortPart() && doc != nullptr && doc->IsSubcircuitDocument()) {
                doc->RedrawProbedPort(*part);
                continue;
            }
            // A bus part can join two places on the sheet with no segment between them, so the
            // walk has to go through its pins to find the rest of the net.
            if (!part->IsBus() || part->GetIntPins() == nullptr) continue;
            const CMyObArray& group = part->GetIntPins()->Group(0);
            for (int k = 0; k < group.GetSize(); ++k) {
                auto* pin = static_cast<CIntPin*>(group.GetAt(k));
                // Skips the pin the walk came in by and pins on other wires; without the wire test
                // the walk would spill into the other nets that meet at the part.
                if (pin == nullptr || k == refs[r].pinIndex || pin->GetWire() != this) continue;
                CExtPin* ext = part->GetExtPin(pin->extPinIndex);
                CVertex* far = ext != nullptr ? ext->GetVertex() : nullptr;
                if (far != nullptr && visited.count(far) == 0) next.push_back(far);
            }
        }
        // Pushed in reverse so that the first one found is the first taken off, which keeps the
        // visiting order that of the segment and pin lists.
        for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
}

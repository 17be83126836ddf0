/*
 * Turns mouse input into edits of the document's symbol and draws the symbol with its grid,
 * handles and gesture feedback. A press starts a gesture through BeginDrag, BeginShape or a rubber
 * band, pointer moves go through GestureFeedback, and the release ends the gesture or, for
 * polygons and arcs, adds a point. The gesture's state, anchor, current point and collected points
 * live in the document, while the tool, the zoom and the snapshots of dragged graphics live in the
 * view. Client positions pass through ToSymbol before they are snapped or hit-tested, and dragging
 * stays unrecorded until EndMove replays it as one change.
 */
#include "symbols/SymedView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/CommandIds.h"
#include "editor/EditTextFieldDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Arc.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/SymedDialogs.h"
#include "symbols/SymedDoc.h"
#include "symbols/TextField.h"

namespace {

constexpr COLORREF kGridDotColor = 0x404040;
constexpr int32_t kScrollExtent = 10000;

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2; callers that want rounding add
// 0.5 first.
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

}  // namespace

CSymedDoc* CSymedView::GetDoc() const { return dynamic_cast<CSymedDoc*>(GetDocument()); }
// Dereferences the cast without a test, so the view must be attached to a CSymedDoc before this is
// called; GetDoc returns null otherwise.
CSymedDoc& CSymedView::Doc() const { return *GetDoc(); }

// ---- SymbolEditView ------------------------------------------------------------------

void CSymedView::InvalidateRect(const CRect&, bool) {
    // The picture is drawn whole from the symbol; any change redraws it.
    if (m_window) m_window->InvalidatePicture();
}

SymbolEditDocument* CSymedView::GetSymbolDocument() const { return GetDoc(); }

std::optional<std::string> CSymedView::AskPinName(const std::string& name) {
    CPinNameDlgData data{name};
    // No value means the dialog was not accepted, which callers can tell apart from an accepted
    // empty name.
    if (RunDialog(data) != DialogResult::Ok) return std::nullopt;
    return data.name;
}

std::optional<std::string> CSymedView::AskFieldText(const std::string& text) {
    CEditTextFieldDlg data;
    data.text = text;
    if (RunDialog(data) != DialogResult::Ok) return std::nullopt;
    return data.text;
}

// ---- framework -----------------------------------------------------------------------

void CSymedView::OnInitialUpdate() {
    CSymedDoc& doc = Doc();
    doc.m_gestureState = kGestureIdle;
    doc.m_draggedHandle = 0;
    m_tool = m_previousTool = kToolSelect;
    if (m_window) {
        // The zoom is chosen before OnSize runs, because OnSize multiplies the scroll extent by
        // it.
        ZoomToSmallSymbol();
        const CSize c = m_window->GetClientSize();
        OnSize(c.cx, c.cy);
    }
    doc.RebuildIdTable(false);
}

void CSymedView::ZoomToSmallSymbol() {
    const CSize client = m_window->GetClientSize();
    const CRect b = GetSelectionBounds(false);
    // A symbol without graphics gives the inverted starting rectangle of GetSelectionBounds, which
    // is caught here and leaves the zoom as it was.
    if (b.right <= b.left || b.bottom <= b.top || client.cx <= 0 || client.cy <= 0) return;
    // Whole steps, up to 4, while the symbol and its margins take at most
    // half the window: a part's symbol is a few grid steps across and
    // would otherwise sit small in the corner.
    const double margin = CSymedDoc::kEditMargin;
    // The right and bottom edges are used rather than width and height, since the picture is shown
    // from the origin. With a client area of 800 by 600 and edges plus margin of 150 and 100, the
    // fits are 2.67 and 3, so the zoom becomes 2. A fit below 1 is raised to 1.
    const double fit =
        std::min(client.cx / 2.0 / (b.right + margin), client.cy / 2.0 / (b.bottom + margin));
    m_zoom = std::clamp(std::floor(fit), 1.0, 4.0);
}

void CSymedView::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0 || !m_window) return;
    // The extent is in pixels and grows with the zoom: at zoom 2 it is 20000 each way. The other
    // two sizes are nine tenths and one tenth of the client area, held at 1 or more because a
    // window under ten pixels would otherwise divide down to 0.
    const int total = Trunc(kScrollExtent * m_zoom);
    m_window->SetScrollSizes(CSize(total, total),
                             CSize(std::max(1, cx * 9 / 10), std::max(1, cy * 9 / 10)),
                             CSize(std::max(1, cx / 10), std::max(1, cy / 10)));
}

void CSymedView::OnPrepareDC(DrawContext& dc) const {
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(CSize(100, 100));
    // Mapping 100 units to this many pixels carries the zoom in whole hundredths: zoom 1.5 gives
    // 150. The smallest zoom SetZoom allows, 0.05, still gives 5, so the extent does not become 0.
    dc.SetViewportExt(CSize(Trunc(m_zoom * 100), Trunc(m_zoom * 100)));
    const CPoint scroll = m_window ? m_window->GetScrollPosition() : CPoint(0, 0);
    dc.SetViewportOrg(CPoint(-scroll.x, -scroll.y));
}

CPoint CSymedView::ToSymbol(CPoint client) const {
    const CPoint scroll = m_window ? m_window->GetScrollPosition() : CPoint(0, 0);
    // Flooring keeps a pixel left of or above the origin in the unit below zero, where truncation
    // would merge it into unit 0. At zoom 2 with a scroll of 50, client x 101 becomes 151 / 2 =
    // 75.5 and so unit 75; ToClient takes 75 back to pixel 100, the first one of that unit.
    return {static_cast<int32_t>(std::floor((client.x + scroll.x) / m_zoom)),
            static_cast<int32_t>(std::floor((client.y + scroll.y) / m_zoom))};
}

CPoint CSymedView::ToClient(CPoint symbol) const {
    const CPoint scroll = m_window ? m_window->GetScrollPosition() : CPoint(0, 0);
    return {Trunc(symbol.x * m_zoom) - scroll.x, Trunc(symbol.y * m_zoom) - scroll.y};
}

void CSymedView::OnDraw(DrawContext& dc) {
    CSymedDoc& doc = Doc();
    dc.SetROP2(RasterOp::CopyPen);
    if (doc.m_showGrid && m_window) {
        // The resolution counts grid steps within 32 symbol units, so a resolution of 4 puts the
        // dots 8 units apart.
        const int32_t step = 32 / std::max(1, doc.m_gridResolution);
        const CSize client = m_window->GetClientSize();
        const CPoint a = ToSymbol(CPoint(0, 0));
        const CPoint b = ToSymbol(CPoint(client.cx, client.cy));
        // Dots closer than two pixels would paint the area grey.
        if (step * m_zoom >= 2) {
            // Starts at the grid line on or before the visible edge, but not left of 0: an edge at
            // 37 with a step of 8 starts at 32.
            for (int32_t x = (std::max(0, a.x) / step) * step; x <= b.x; x += step) {
                for (int32_t y = (std::max(0, a.y) / step) * step; y <= b.y; y += step) {
                    dc.SetPixel(CPoint(x, y), kGridDotColor);
                }
            }
        }
    }
    const CSymbol& symbol = doc.GetSymbol();
    // During a move the selected graphics are left out here, because DrawFeedback draws them at
    // their moving position.
    const bool moving = doc.m_gestureState == kGestureMove;
    // Graphics without an id are drawn first and so lie beneath the ones in the id table.
    for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol.GetDrawingEntry(i);
        if (g == nullptr || g->GetId() != -1) continue;
        if (moving && g->IsSelected()) continue;
        g->DrawInEditor(doc.m_gestureState, dc);
    }
    // Ascending ids put the highest one on top. The searches that pick a graphic under the pointer
    // for the select tool run the other way, so that they find what the user sees uppermost.
    for (size_t id = 0; id < symbol.GetIdTableSize(); ++id) {
        TGraphicObject* g = symbol.GetObjectById(static_cast<int>(id));
        if (g == nullptr) continue;
        if (moving && g->IsSelected()) continue;
        g->DrawInEditor(doc.m_gestureState, dc);
    }
    // Handles come last so that no graphic covers them.
    if (!moving) {
        for (TGraphicObject* g : doc.Selection()) {
            if (g) g->DrawHandles(dc);
        }
    }
}

void CSymedView::DrawFeedback(DrawContext& dc) {
    CSymedDoc& doc = Doc();
    const CPoint a = doc.m_anchor, c = doc.m_current;
    // The rubber band and the move are drawn in full here and return; only the shape gestures go
    // on to the second switch, where the tool decides the outline.
    switch (doc.m_gestureState) {
        case kGestureRubberBand: {
            dc.SelectPen(Pen{PenStyle::Dot, 1, 0});
            dc.SelectBrush(Brush{BrushStyle::Null});
            CRect r(a, c);
            r.NormalizeRect();
            dc.Rectangle(r);
            return;
        }
        case kGestureMove:
            for (TGraphicObject* g : doc.Selection()) {
                if (g) g->DrawInEditor(kGestureMove, dc);
            }
            return;
        case kGestureShape:
        case kGestureVertices:
            break;
        default:
            return;
    }
    dc.SelectPen(Pen{PenStyle::Solid, 1, 0});
    dc.SelectBrush(Brush{BrushStyle::Null});
    switch (m_tool) {
        case kToolLine:
        case kToolPolygon:
            // The collected corners end at the anchor, since AddVertex moves the anchor to each
            // corner it adds. The line drawn next from the anchor to the pointer therefore
            // continues this outline.
            if (m_tool == kToolPolygon && doc.m_points.size() > 1) dc.Polyline(doc.m_points);
            dc.MoveTo(a);
            dc.LineTo(c);
            break;
        case kToolRectangle:
        case kToolText: {
            CRect r(a, c);
            r.NormalizeRect();
            dc.Rectangle(r);
            break;
        }
        case kToolPin:
            dc.Rectangle(CRect(c.x - 2, c.y - 2, c.x + 1, c.y + 1));
            break;
        case kToolEllipse: {
            CRect r(a, c);
            r.NormalizeRect();
            dc.Ellipse(r);
            break;
        }
        case kToolArc: {
            // The first two points are opposite corners of the ellipse's box, the third fixes one
            // end of the arc, and the pointer supplies whichever comes next. With two points a ray
            // from the centre shows where the first end will lie.
            const auto& v = doc.m_points;
            if (v.size() <= 1) {
                CRect r(a, c);
                r.NormalizeRect();
                dc.Ellipse(r);
            } else {
                CRect box(v[0], v[1]);
                box.NormalizeRect();
                if (v.size() == 2) {
                    dc.MoveTo(box.CenterPoint());
                    dc.LineTo(c);
                    dc.Ellipse(box);
                } else {
                    // Exchanging the two ends selects the other part of the ellipse; FinishShape
                    // makes the same exchange, so the finished arc matches this preview.
                    if (m_arcDirection) {
                        dc.Arc(box, c, v[2]);
                    } else {
                        dc.Arc(box, v[2], c);
                    }
                }
            }
            break;
        }
        default:
            break;
    }
}

void CSymedView::OnPrint(DrawContext& dc, CSize printerPerInch, CSize screenPerInch) {
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(CSize(1000, 1000));
    // Scales symbol units so that one prints as large as one screen pixel: at 600 printer and 96
    // screen dots per inch, 1000 units become 6250 printer dots.
    dc.SetViewportExt(CSize(1000 * printerPerInch.cx / std::max(1, screenPerInch.cx),
                            1000 * printerPerInch.cy / std::max(1, screenPerInch.cy)));
    // OnDraw paints the grid only with both the flag and a window present. Both are taken away for
    // the printout and must be put back afterwards, as the view goes on using them.
    const bool grid = Doc().m_showGrid;
    Doc().m_showGrid = false;
    SymedViewWindow* window = m_window;
    m_window = nullptr;
    OnDraw(dc);
    m_window = window;
    Doc().m_showGrid = grid;
}

// ---- snapping ------------------------------------------------------------------------

CPoint CSymedView::SnapToGrid(int32_t x, int32_t y, bool unclamped) const {
    const CSymedDoc& doc = Doc();
    if (!doc.m_snapAll) return {x, y};
    const int32_t s = 32 / std::max(1, doc.m_gridResolution);
    auto snap = [&](int32_t v) {
        // Adding half a step before truncating rounds to the nearest grid line: with a step of 8,
        // 21 becomes 2.625 + 0.5 = 3.125, hence 3 steps or 24.
        int32_t m = Trunc(static_cast<double>(v) / s + 0.5);
        // Starting points are held between 0 and 2000 steps, which is 0 to 16000 at a step of 8.
        // Gesture feedback and end points ask for the unclamped form.
        if (!unclamped) m = std::clamp(m, 0, 2000);
        return s * m;
    };
    return {snap(x), snap(y)};
}

CPoint CSymedView::SnapToPinGrid(int32_t x, int32_t y) const {
    const int32_t s = 32 / std::max(1, Doc().m_pinGridResolution);
    auto snap = [&](int32_t v) {
        // Rounds the magnitude and then restores the sign, so both sides of the origin behave
        // alike: with a step of 8, 21 gives 24 and -21 gives -24.
        const int32_t m = Trunc(std::abs(static_cast<double>(v)) / s + 0.5);
        return v < 0 ? -s * m : s * m;
    };
    return {snap(x), snap(y)};
}

CPoint CSymedView::FloorToGrid(int32_t x, int32_t y) const {
    const int32_t s = 32 / std::max(1, Doc().m_gridResolution);
    auto floor = [&](int32_t v) {
        // Integer division drops the remainder toward zero on both sides: with a step of 8, 21
        // gives 16 and -21 gives -16.
        const int32_t m = std::abs(v) / s;
        return v < 0 ? -s * m : s * m;
    };
    return {floor(x), floor(y)};
}

bool CSymedView::SelectionHasPin() const {
    for (TGraphicObject* g : Doc().Selection()) {
        if (g && g->IsShapeType(kShapePin)) return true;
    }
    return false;
}

void CSymedView::SnapSelectedPins() {
    CSymedDoc& doc = Doc();
    std::optional<CPoint> offset;
    for (TGraphicObject* g : doc.Selection()) {
        if (!g || !g->IsPin()) continue;
        const CPoint tl = g->GetTopLeft();
        const CPoint f = FloorToGrid(tl.x, tl.y);
        // A later pin overwrites the offset of an earlier one, so the last pin in the selection
        // decides. The whole selection then moves by that one offset, which keeps its graphics in
        // place relative to one another.
        offset = CPoint(f.x - tl.x, f.y - tl.y);
    }
    if (!offset || (offset->x == 0 && offset->y == 0)) return;
    for (TGraphicObject* g : doc.Selection()) {
        if (g) g->MoveBy(offset->x, offset->y, false);
    }
}

CPoint CSymedView::SnapForGesture(CPoint p, bool unclamped) const {
    const CSymedDoc& doc = Doc();
    // Pins have a grid of their own, which takes precedence when a pin is placed or a selection
    // containing one is moved. The answer depends on the gesture state and the selection, so both
    // must be set before snapping the points of a drag. If pin snapping is off, the general grid
    // still applies.
    const bool pinGesture =
        m_tool == kToolPin || (doc.m_gestureState == kGestureMove && SelectionHasPin());
    if (pinGesture && doc.m_snapPins) return SnapToPinGrid(p.x, p.y);
    if (doc.m_snapAll) return SnapToGrid(p.x, p.y, unclamped);
    return p;
}

CRect CSymedView::GetSelectionBounds(bool selectionOnly) const {
    // Starts inverted so that the first graphic sets the edges. With nothing to join it is
    // returned as it is, with left greater than right, which callers can test. Right and bottom
    // start at 0 and so do not go below it.
    CRect r(10000, 10000, 0, 0);
    auto join = [&r](const TGraphicObject& g) {
        CRect b;
        g.GetBoundingRect(b);
        b.NormalizeRect();
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    };
    if (selectionOnly) {
        for (TGraphicObject* g : Doc().Selection()) {
            if (g) join(*g);
        }
    } else {
        const CSymbol& s = Doc().GetSymbol();
        for (size_t i = 0; i < s.GetDrawingListSize(); ++i) {
            if (TGraphicObject* g = s.GetDrawingEntry(i)) join(*g);
        }
    }
    return r;
}

CPoint CSymedView::GetSelectionCentre() const {
    // With nothing selected, the inverted rectangle averages to (5000, 5000) before snapping.
    const CRect r = GetSelectionBounds(true);
    return SnapToGrid((r.left + r.right) / 2, (r.top + r.bottom) / 2, true);
}

// ---- tools ---------------------------------------------------------------------------

void CSymedView::SetTool(int tool) {
    // m_previousTool still names the tool being left, so this test has to come before the
    // assignment below.
    if (m_previousTool == kToolText) ClearSelection();
    m_tool = m_previousTool = tool;
    if (tool == kToolArc) m_arcDirection = false;
}

void CSymedView::ClearSelection() {
    Doc().ClearSelection();
    Redraw();
}

void CSymedView::Redraw() {
    if (m_window) m_window->InvalidatePicture();
}

void CSymedView::MarkChanged() { Redraw(); }

// ---- mouse ---------------------------------------------------------------------------

void CSymedView::OnLButtonDown(unsigned keys, CPoint client) {
    CSymedDoc& doc = Doc();
    const CPoint p = ToSymbol(client);
    const CSymbol& symbol = doc.GetSymbol();
    switch (m_tool) {
        case kToolSelect: {
            if (doc.m_gestureState == kGesturePending) doc.ClearSelection();
            // Searches from the highest id down, so the uppermost graphic under the pointer wins.
            for (size_t i = symbol.GetIdTableSize(); i-- > 0;) {
                TGraphicObject* g = symbol.GetObjectById(static_cast<int>(i));
                if (g == nullptr) continue;
                // A selected graphic is also caught by its handles, which its own hit test need
                // not cover.
                const bool onHandle = g->IsSelected() && g->HitHandle(p.x, p.y) != 0;
                if (onHandle || g->HitTest(p.x, p.y, 6)) {
                    // A press while a move is already running drops the graphics there instead of
                    // starting another drag. The release that follows finds the gesture idle and
                    // does nothing.
                    if (doc.m_gestureState == kGestureMove) {
                        EndMove(client);
                        return;
                    }
                    BeginDrag(*g, keys, p);
                    return;
                }
            }
            if (doc.m_gestureState == kGestureRubberBand) {
                EndRubberBand(client);
                return;
            }
            doc.ClearSelection();
            doc.m_anchor = doc.m_current = p;
            doc.m_gestureState = kGestureRubberBand;
            doc.m_feedbackShown = true;
            if (m_window) m_window->SetCapture(true);
            Redraw();
            return;
        }
        case kToolPin:
            // Pressing on an existing pin renames it; a new pin is begun only where none is hit.
            for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
                TGraphicObject* g = symbol.GetDrawingEntry(i);
                if (g && g->IsPin() && g->HitTest(p.x, p.y, 3)) {
                    EditPinName(*g);
                    return;
                }
            }
            BeginShape(p);
            return;
        case kToolText:
            for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
                TGraphicObject* g = symbol.GetDrawingEntry(i);
                if (g && g->IsText() && g->HitTest(p.x, p.y, 3)) {
                    EditTextOf(*g);
                    return;
                }
            }
            BeginShape(p);
            return;
        case kToolMagnify: {
            // The two factors are inverse, so zooming in and then out returns to the same zoom
            // unless SetZoom clamps it.
            const double factor = (keys & kKeyControl) ? 2.0 / 3.0 : 1.5;
            SetZoom(m_zoom * factor);
            if (m_window) {
                const CSize c = m_window->GetClientSize();
                // p is in symbol units and stays valid across the zoom, so multiplying it by the
                // new zoom gives its new pixel position. Half the client size is taken off to
                // centre it: p.x 200 at zoom 3 in an 800 pixel window scrolls to 600 - 400 = 200.
                m_window->ScrollToPosition(CPoint(std::max(0, Trunc(p.x * m_zoom) - c.cx / 2),
                                                  std::max(0, Trunc(p.y * m_zoom) - c.cy / 2)));
            }
            Redraw();
            return;
        }
        case kToolPolygon:
        case kToolArc:
            // Once the first point is set, a press only moves the current point; the corner is
            // added on release, by AddVertex.
            if (doc.m_gestureState == kGestureVertices) {
                ShapeFeedback(p);
                return;
            }
            BeginShape(p);
            return;
        default:
            BeginShape(p);
            return;
    }
}

void CSymedView::BeginDrag(TGraphicObject& graphic, unsigned keys, CPoint p) {
    CSymedDoc& doc = Doc();
    doc.m_draggedHandle = 0;
    // Shift adds to the selection, and an unselected graphic replaces it. A graphic already
    // selected leaves it alone, so that a group can be dragged by one of its members.
    if (keys & kKeyShift) {
        doc.Select(graphic);
    } else if (!graphic.IsSelected()) {
        doc.ClearSelection();
        doc.Select(graphic);
    }
    const int handle = graphic.HitHandle(p.x, p.y);
    if (handle != 0) {
        doc.m_draggedHandle = handle;
        if (m_window) m_window->SetCursorShape(kSymedCursorHandle);
    }
    if (m_window) m_window->SetCapture(true);
    // Must be set before the calls to SnapForGesture below, which use the pin grid only when they
    // see a move in progress.
    doc.m_gestureState = kGestureMove;
    doc.m_feedbackShown = true;
    doc.m_anchor = p;
    // Each graphic as the gesture found it: the move is recorded from there.
    m_dragStart.clear();
    for (TGraphicObject* g : doc.Selection()) {
        if (g) m_dragStart.emplace_back(g->GetId(), g->Clone());
    }
    // The grabbed graphic's corner is pulled onto the grid at once: a corner at x 13 with a step
    // of 8 snaps to 16, a shift of 3. The copies above were taken before this shift, so EndMove
    // adds it again, for this graphic alone.
    const CPoint corner = graphic.GetTopLeft();
    const CPoint snappedCorner = SnapForGesture(corner, false);
    const CPoint snapped = SnapForGesture(p, false);
    m_snapShift = CPoint(snappedCorner.x - corner.x, snappedCorner.y - corner.y);
    m_snapId = graphic.GetId();
    if (m_snapShift.x != 0 || m_snapShift.y != 0) {
        if (handle != 0) {
            graphic.MoveHandle(m_snapShift.x, m_snapShift.y, handle, false);
        } else {
            graphic.MoveBy(m_snapShift.x, m_snapShift.y, false);
        }
    }
    // The total move is measured from this snapped point, while m_current advances with each step
    // of the feedback.
    m_moveStart = snapped;
    doc.m_current = snapped;
    Redraw();
}

void CSymedView::BeginShape(CPoint p) {
    CSymedDoc& doc = Doc();
    doc.ClearSelection();
    doc.m_anchor = doc.m_current = SnapForGesture(p, false);
    if (m_window) {
        m_window->SetCapture(true);
        m_window->SetCursorShape(kSymedCursorCross);
    }
    doc.m_feedbackShown = false;
    doc.m_gestureState = kGestureShape;
    if (m_tool == kToolPolygon || m_tool == kToolArc) {
        doc.m_gestureState = kGestureVertices;
        // Replaces the points left from an earlier shape; the anchor becomes the first corner of
        // the new one.
        doc.m_points.assign(1, doc.m_anchor);
    }
    Redraw();
}

bool CSymedView::AutoScroll(CPoint sp) {
    if (!m_window) return false;
    // Whether the pointer has left the window can only be told in client pixels. Each call scrolls
    // by a tenth of the client size, so 80 pixels in an 800 pixel window, and stops at 0 toward
    // the left and top.
    const CPoint c = ToClient(sp);
    const CSize size = m_window->GetClientSize();
    CPoint pos = m_window->GetScrollPosition();
    const int lx = std::max(1, size.cx / 10), ly = std::max(1, size.cy / 10);
    bool scrolled = false;
    if (c.x < 0 && pos.x > 0) pos.x = std::max(0, pos.x - lx), scrolled = true;
    if (c.x > size.cx) pos.x += lx, scrolled = true;
    if (c.y < 0 && pos.y > 0) pos.y = std::max(0, pos.y - ly), scrolled = true;
    if (c.y > size.cy) pos.y += ly, scrolled = true;
    if (scrolled) m_window->ScrollToPosition(pos);
    return scrolled;
}

CPoint CSymedView::RestrictLine(CPoint p) const {
    const CPoint a = Doc().m_anchor;
    const int32_t dx = p.x - a.x, dy = p.y - a.y;
    // Limits a line to horizontal, vertical or diagonal, whichever is near. From (0, 0), (10, 3)
    // is flat enough to become (10, 0), (3, 10) becomes (0, 10), and (10, 7) becomes (10, 10). The
    // diagonal keeps x and takes y from it, with the sign of the slope: (10, -7) gives (10, -10).
    if (std::abs(2 * dy) < std::abs(dx)) return {p.x, a.y};
    if (std::abs(2 * dx) < std::abs(dy)) return {a.x, p.y};
    if ((dx < 0) != (dy < 0)) return {p.x, a.y + a.x - p.x};
    return {p.x, p.x + a.y - a.x};
}

void CSymedView::ShapeFeedback(CPoint p) {
    CSymedDoc& doc = Doc();
    AutoScroll(p);
    doc.m_current = SnapForGesture(p, true);
    if (m_tool == kToolLine && !doc.m_linesAnyDirection)
        doc.m_current = RestrictLine(doc.m_current);
    doc.m_feedbackShown = true;
    if (m_window) m_window->UpdateFeedback();
}

void CSymedView::MoveFeedback(CPoint p) {
    CSymedDoc& doc = Doc();
    AutoScroll(p);
    const CPoint next = SnapForGesture(p, true);
    // Only the difference since the last feedback is applied, and it isn't recorded. EndMove
    // discards these steps and makes the whole move again from the starting copies.
    const int32_t dx = next.x - doc.m_current.x, dy = next.y - doc.m_current.y;
    doc.m_current = next;
    if (dx != 0 || dy != 0) {
        for (TGraphicObject* g : doc.Selection()) {
            if (!g) continue;
            if (doc.m_draggedHandle != 0) {
                g->MoveHandle(dx, dy, doc.m_draggedHandle, false);
            } else {
                g->MoveBy(dx, dy, false);
            }
        }
    }
    if (m_window) m_window->UpdateFeedback();
}

void CSymedView::RubberFeedback(CPoint p) {
    AutoScroll(p);
    Doc().m_current = p;
    if (m_window) m_window->UpdateFeedback();
}

// Passes the pointer to the running gesture and tells whether there was one; mouse moves and idle
// time share it.
bool CSymedView::GestureFeedback(CPoint p) {
    switch (Doc().m_gestureState) {
        case kGestureShape:
        case kGestureVertices:
            ShapeFeedback(p);
            return true;
        case kGestureMove:
            MoveFeedback(p);
            return true;
        case kGestureRubberBand:
            RubberFeedback(p);
            return true;
        default:
            return false;
    }
}

void CSymedView::OnMouseMove(unsigned keys, CPoint client) {
    const CPoint p = ToSymbol(client);
    GestureFeedback(p);
    UpdateCursor(keys, p);
}

void CSymedView::UpdateCursor(unsigned keys, CPoint p) {
    if (!m_window) return;
    int cursor = kSymedCursorArrow;
    if (m_tool == kToolMagnify) {
        cursor = (keys & kKeyControl) ? kSymedCursorZoomOut : kSymedCursorZoomIn;
    } else if (m_tool == kToolSelect || ((keys & kKeyShift) && (keys & kKeyControl))) {
        // Hover cursors are looked up only between gestures; during a handle drag the handle
        // cursor stays, even when the pointer is off the graphic.
        if (Doc().m_gestureState == kGestureIdle) {
            const CSymbol& s = Doc().GetSymbol();
            for (size_t i = s.GetIdTableSize(); i-- > 0;) {
                TGraphicObject* g = s.GetObjectById(static_cast<int>(i));
                int c = 0;
                if (g && g->UpdateCursor(p.x, p.y, c)) {
                    cursor = c;
                    break;
                }
            }
        } else if (Doc().m_draggedHandle != 0) {
            cursor = kSymedCursorHandle;
        }
    } else {
        cursor = kSymedCursorCross;
    }
    m_window->SetCursorShape(cursor);
}

// Repeats the feedback for a pointer that rests outside the window, so that scrolling goes on
// without mouse moves. The result is true only when the scroll position changed.
bool CSymedView::UpdateCursorOnIdle() {
    if (!m_window) return false;
    const CPoint p = ToSymbol(m_window->GetCursorPos());
    const CPoint before = m_window->GetScrollPosition();
    if (!GestureFeedback(p)) return false;
    return m_window->GetScrollPosition() != before;
}

void CSymedView::OnLButtonUp(unsigned, CPoint client) {
    CSymedDoc& doc = Doc();
    switch (doc.m_gestureState) {
        case kGestureShape:
            FinishShape();
            break;
        case kGestureMove:
            EndMove(client);
            break;
        case kGestureRubberBand:
            EndRubberBand(client);
            break;
        case kGestureVertices:
            AddVertex();
            // Returns past the reset below, because a polygon or arc goes on collecting points
            // between clicks. AddVertex resets the state itself once an arc is complete.
            return;
        default:
            return;
    }
    doc.m_gestureState = kGestureIdle;
    doc.m_feedbackShown = false;
}

void CSymedView::EndMove(CPoint client) {
    CSymedDoc& doc = Doc();
    // Snapped while the state is still a move, so that the end point uses the same grid as the
    // feedback did.
    const CPoint end = SnapForGesture(ToSymbol(client), true);
    const int32_t dx = end.x - m_moveStart.x, dy = end.y - m_moveStart.y;
    const int handle = doc.m_draggedHandle;
    // A paste's placing move belongs to the paste.
    if (!m_pasting) doc.BeginGroup("Move");
    m_pasting = false;
    std::vector<TGraphicObject*> moved;
    moved.reserve(m_dragStart.size());
    for (auto& [id, start] : m_dragStart) {
        int32_t tx = dx, ty = dy;
        // Only the grabbed graphic received the first snap: with a drag of 16 and a shift of 3 it
        // moves by 19, the others by 16.
        if (id == m_snapId) tx += m_snapShift.x, ty += m_snapShift.y;
        // Back to where the gesture found it, then the whole change once,
        // so one action per graphic holds it.
        doc.ReplaceGraphic(id, *start, false);
        // The replacement may be a different object, so it is fetched again by id, and the
        // selection is rebuilt from these pointers rather than the ones it held.
        TGraphicObject* g = doc.GetSymbol().GetObjectById(id);
        if (g != nullptr) moved.push_back(g);
        if (g == nullptr || (tx == 0 && ty == 0)) continue;
        if (handle != 0) {
            g->MoveHandle(tx, ty, handle, true);
        } else {
            g->MoveBy(tx, ty, true);
        }
    }
    m_dragStart.clear();
    doc.Selection() = std::move(moved);
    doc.m_current = end;
    // OnLButtonDown can call this directly, so the gesture is ended here and not left to
    // OnLButtonUp.
    doc.m_gestureState = kGestureIdle;
    doc.m_feedbackShown = false;
    if (m_window) m_window->SetCapture(false);
    Redraw();
}

void CSymedView::EndRubberBand(CPoint client) {
    CSymedDoc& doc = Doc();
    const CPoint p = ToSymbol(client);
    CRect r(doc.m_anchor, p);
    r.NormalizeRect();
    const CSymbol& s = doc.GetSymbol();
    for (size_t i = 0; i < s.GetDrawingListSize(); ++i) {
        TGraphicObject* g = s.GetDrawingEntry(i);
        // Touching the band is enough, and hits are added to the selection, which was emptied when
        // the band was started.
        if (g && g->IntersectsRect(r)) doc.Select(*g);
    }
    doc.m_gestureState = kGestureIdle;
    doc.m_feedbackShown = false;
    if (m_window) m_window->SetCapture(false);
    Redraw();
}

void CSymedView::AddVertex() {
    CSymedDoc& doc = Doc();
    // A release without movement adds nothing, so the click that starts a shape leaves just its
    // first point.
    if (doc.m_current != doc.m_anchor) {
        doc.m_points.push_back(doc.m_current);
        doc.m_anchor = doc.m_current;
    }
    if (m_tool == kToolArc) {
        if (doc.m_points.size() == 3) Redraw();
        // Two box corners and two ends complete an arc. FinishShape leaves the gesture state to
        // its caller on this path, so it is reset here.
        if (doc.m_points.size() >= 4) {
            FinishShape();
            doc.m_gestureState = kGestureIdle;
            doc.m_feedbackShown = false;
            m_arcDirection = false;
        }
    }
}

void CSymedView::FinishShape() {
    CSymedDoc& doc = Doc();
    if (m_window) m_window->SetCapture(false);
    const CPoint a = doc.m_anchor, c = doc.m_current;
    std::unique_ptr<TGraphicObject> made;
    switch (m_tool) {
        case kToolLine:
            doc.BeginGroup("Line");
            // A click without movement has no extent and makes no graphic; the rectangle and the
            // ellipse follow the same rule.
            if (c != a) made = TLine::TLineAt(a.x, a.y, c.x, c.y);
            break;
        case kToolRectangle:
            doc.BeginGroup("Rectangle");
            if (c != a) made = std::make_unique<TRectangle>(a.x, a.y, c.x, c.y);
            break;
        case kToolEllipse:
            doc.BeginGroup("Ellipse");
            if (c != a) made = std::make_unique<TEllipse>(a.x, a.y, c.x, c.y);
            break;
        case kToolPin: {
            doc.BeginGroup("Pin");
            // With general snapping on, a pin placed on the finer or coarser pin grid is still
            // brought onto the general one; otherwise the point stays as it is.
            const CPoint at = SnapToGrid(c.x, c.y, true);
            const CSymbol& s = doc.GetSymbol();
            for (size_t i = 0; i < s.GetIdTableSize(); ++i) {
                TGraphicObject* g = s.GetObjectById(static_cast<int>(i));
                if (g && g->IsPin() && g->HitTest(at.x, at.y, 3)) {
                    doc.m_gestureState = kGestureIdle;
                    ShowMessage("Already a pin there.");
                    Redraw();
                    return;
                }
            }
            auto pin = CPin::CPinAt(at.x, at.y);
            // Ownership goes to the document in the next call, so the plain pointer is kept for
            // the steps after it.
            TGraphicObject* raw = pin.get();
            AddNewGraphic(std::move(pin));
            doc.BringToFront(*raw, true);
            EditPinName(*raw, true);
            Redraw();
            return;
        }
        case kToolText: {
            doc.BeginGroup("Text");
            CRect r(a, c);
            r.NormalizeRect();
            auto field = TTextField::TTextFieldAt(r, "");
            TGraphicObject* raw = field.get();
            AddNewGraphic(std::move(field));
            // The field is already in the symbol when the dialog opens, so cancelling leaves it
            // there empty. Passing true keeps the text in the undo group begun above.
            EditTextOf(*raw, true);
            Redraw();
            return;
        }
        case kToolPolygon:
            doc.BeginGroup("Polygon");
            if (doc.m_points.size() >= 2) {
                auto polygon = std::make_unique<TPolygon>();
                for (const CPoint& v : doc.m_points) polygon->AddPoint(v.x, v.y);
                made = std::move(polygon);
            }
            break;
        case kToolArc: {
            doc.BeginGroup("Arc");
            auto v = doc.m_points;
            if (v.size() < 4) {
                ShowMessage("arc not complete");
                Redraw();
                return;
            }
            // Works on a copy of the points and exchanges the ends just as the preview did.
            if (m_arcDirection) std::swap(v[2], v[3]);
            CRect box(v[0], v[1]);
            box.NormalizeRect();
            made = std::make_unique<TArc>(box.left, box.top, box.right, box.bottom, v[2].x, v[2].y,
                                          v[3].x, v[3].y);
            break;
        }
        default:
            break;
    }
    if (made) AddNewGraphic(std::move(made));
    Redraw();
}

void CSymedView::AddNewGraphic(std::unique_ptr<TGraphicObject> graphic) {
    CSymedDoc& doc = Doc();
    TGraphicObject* raw = graphic.get();
    // The owner is set before the document takes the graphic, and raw is used afterwards because
    // the unique pointer is then empty.
    graphic->SetOwner(&doc.GetSymbol());
    doc.AddObject(std::move(graphic), true);
    doc.Select(*raw);
}

void CSymedView::FinishPolygon(CPoint p) {
    CSymedDoc& doc = Doc();
    doc.m_current = SnapForGesture(p, true);
    // The first click of a double-click has usually added this corner already, so a repeat of the
    // last point is not stored twice.
    if (doc.m_points.empty() || doc.m_points.back() != doc.m_current) {
        doc.m_points.push_back(doc.m_current);
    }
    FinishShape();
    doc.m_gestureState = kGestureIdle;
    doc.m_feedbackShown = false;
}

void CSymedView::OnLButtonDblClk(unsigned, CPoint client) {
    CSymedDoc& doc = Doc();
    const CPoint p = SnapToGrid(ToSymbol(client).x, ToSymbol(client).y, false);
    if (m_tool == kToolPolygon && doc.m_gestureState == kGestureVertices) {
        // Passes the unsnapped point, since FinishPolygon snaps it by the gesture's own rules.
        FinishPolygon(ToSymbol(client));
        return;
    }
    if (m_tool == kToolArc && doc.m_gestureState == kGestureVertices) {
        // Ending an arc early tells the user what it still needs.
        FinishShape();
        doc.m_gestureState = kGestureIdle;
        doc.m_feedbackShown = false;
        return;
    }
    if (m_tool != kToolSelect) return;
    const CSymbol& s = doc.GetSymbol();
    for (size_t i = s.GetIdTableSize(); i-- > 0;) {
        TGraphicObject* g = s.GetObjectById(static_cast<int>(i));
        if (!g || !g->HitTest(p.x, p.y, 3)) continue;
        if (g->IsPin()) {
            EditPinName(*g);
        } else if (g->IsText()) {
            EditTextOf(*g);
        }
        // The uppermost hit ends the search even if it is neither pin nor text, so a covered pin
        // isn't edited by accident.
        return;
    }
}

void CSymedView::OnRButtonDown(unsigned, CPoint client) {
    CSymedDoc& doc = Doc();
    if (m_tool == kToolPolygon && doc.m_gestureState == kGestureVertices) {
        FinishPolygon(ToSymbol(client));
        return;
    }
    m_arcDirection = !m_arcDirection;
    if (m_window) m_window->UpdateFeedback();
}

void CSymedView::OnRButtonDblClk(unsigned, CPoint) {
    // The second press of a quick pair arrives as a double-click instead of a press, so it has to
    // toggle here for both clicks to count.
    m_arcDirection = !m_arcDirection;
    if (m_window) m_window->UpdateFeedback();
}

void CSymedView::EditPinName(TGraphicObject& graphic, bool made) {
    auto* pin = dynamic_cast<CPin*>(&graphic);
    if (pin == nullptr) return;
    const auto name = AskPinName(pin->GetName());
    // A cancelled dialog or an unchanged name leaves no undo step.
    if (!name || *name == pin->GetName()) return;
    CSymedDoc& doc = Doc();
    std::unique_ptr<TGraphicObject> before = pin->Clone();
    pin->SetName(*name);
    // A pin made just now records its name in the step that made it.
    if (!made) doc.BeginGroup("Pin Name");
    doc.RecordState(*before, *pin);
    Redraw();
}

void CSymedView::EditTextOf(TGraphicObject& graphic, bool made) {
    auto* field = dynamic_cast<TTextField*>(&graphic);
    if (field == nullptr) return;
    const auto text = AskFieldText(field->GetText());
    if (!text || *text == field->GetText()) return;
    CSymedDoc& doc = Doc();
    if (!made) doc.BeginGroup("Change Text");
    // The copy is taken before the text changes, so that RecordState receives both the old and the
    // new state.
    std::unique_ptr<TGraphicObject> before = field->Clone();
    field->SetText(*text);
    doc.RecordState(*before, *field);
    Redraw();
}

// ---- zoom ----------------------------------------------------------------------------

void CSymedView::SetZoom(double zoom) {
    // The lower limit keeps the divisions in ToSymbol away from zero. The scroll sizes depend on
    // the zoom, so OnSize runs again after it is set.
    m_zoom = std::clamp(zoom, 0.05, 100.0);
    if (m_window) {
        const CSize c = m_window->GetClientSize();
        OnSize(c.cx, c.cy);
    }
    Redraw();
}

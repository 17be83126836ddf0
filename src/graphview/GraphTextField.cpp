/*
 * Implements a text label tied to a data point on a graph. Two rectangles work together: m_rect
 * carries the measured size, and m_textRect is where the label was last placed inside the plot
 * area. Measure sets the size, Draw turns anchor plus offset into a placement through Place, and
 * hit tests then use that placement. A move changes the offset, which the next drawing takes up,
 * so Measure should come before Draw whenever the text or font has changed. The font comes from
 * the owning document.
 */
#include "graphview/GraphTextField.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editor/EditTextFieldDlg.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "results/Signal.h"

Z9_IMPLEMENT_SERIAL(CTextField, TRectangle, 0x80000000u)

namespace {

// Pixel positions far outside any window: a rectangle read from a file
// may hold anything, and the placing arithmetic must not overflow.
constexpr int64_t kPixelLimit = 1 << 24;

// Takes 64-bit input so that callers can add or subtract two int values first and clamp the exact
// result, instead of overflowing before the clamp.
int ClampPixel(int64_t v) { return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit)); }

}  // namespace

CPoint CTextField::NearestRectCorner(CPoint point, const CRect& rect) {
    const CPoint corners[4] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.left, rect.bottom},
                               {rect.right, rect.bottom}};
    CPoint best = corners[0];
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const CPoint& c : corners) {
        const int64_t dx = int64_t{c.x} - point.x, dy = int64_t{c.y} - point.y;
        const int64_t d = dx * dx + dy * dy;
        // The strict comparison keeps the earlier corner on a tie. For the point (12, 9) and a
        // rectangle from (10, 10) to (40, 20), the top-left corner gives 4 + 1 = 5 and wins; a
        // point at the exact centre also gets the top-left.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

CTextField::CTextField() = default;

CTextField::CTextField(const CTextField& other)
    : TRectangle(other),
      m_flag(other.m_flag),
      m_text(other.m_text),
      m_offsetX(other.m_offsetX),
      m_offsetY(other.m_offsetY),
      m_displayText(other.m_displayText),
      m_textRect(other.m_textRect),
      m_spare(other.m_spare),
      m_reserved1(other.m_reserved1),
      m_reserved2(other.m_reserved2),
      m_anchorY(other.m_anchorY),
      m_anchorX(other.m_anchorX) {
    CopyChooseFont(m_fontRecord, other.m_fontRecord);
    // The copy shares the owner, through which GetDocument and the annotation font are found. The
    // anchor signal stays null, so the copy holds no reference that its destructor would have to
    // release.
    SetOwner(other.GetOwner());
}

// Gives back the reference taken by SetAnchorSignal.
CTextField::~CTextField() { SetAnchorSignal(nullptr); }

std::unique_ptr<TGraphicObject> CTextField::Clone() const {
    return std::make_unique<CTextField>(*this);
}

void CTextField::SetAnchorSignal(TSignal* signal) {
    // The new signal is referenced before the old one is released. If both are the same object and
    // this field holds the last reference, the other order would destroy it before it is stored
    // again.
    if (signal != nullptr) signal->AddRef();
    if (m_anchorSignal != nullptr) m_anchorSignal->Release();
    m_anchorSignal = signal;
}

void CTextField::SetDocument(CGraphDoc* doc) { SetOwner(doc); }

CGraphDoc* CTextField::GetDocument() const { return dynamic_cast<CGraphDoc*>(GetOwner()); }

// Reading and writing must keep the same order, because the values carry no names. Files below
// version 118 end after the first flag, so the anchor position, reserved values and display text
// keep what the object already had. Offsets and the anchor signal are not written here.
void CTextField::Serialize(Archive& ar) {
    TRectangle::Serialize(ar);
    if (ar.IsStoring()) {
        const uint16_t version = FileVersionWritten;
        WriteRect(ar, m_rect);
        ar.WriteString(m_text);
        ar.WriteLong(m_flag);
        if (version >= 118) {
            ar.WriteDouble(m_anchorX);
            ar.WriteDouble(m_anchorY);
            ar.WriteLong(m_reserved1);
            ar.WriteLong(m_reserved2);
            // The flag goes out a second time in the newer block. The reader takes both, and
            // dropping either would shift the fields behind it.
            ar.WriteLong(m_flag);
            ar.WriteString(m_displayText);
        }
        return;
    }
    const uint16_t version = FileVersionRead;
    m_rect = ReadRect(ar);
    m_text = ar.ReadString();
    m_flag = ar.ReadLong();
    if (version >= 118) {
        m_anchorX = ar.ReadDouble();
        m_anchorY = ar.ReadDouble();
        m_reserved1 = ar.ReadLong();
        m_reserved2 = ar.ReadLong();
        m_flag = ar.ReadLong();
        m_displayText = ar.ReadString();
    }
}

bool CTextField::IntersectsRect(const CRect& rect) const {
    CRect common;
    return common.IntersectRect(m_rect, rect);
}

bool CTextField::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    const CPoint p(x, y);
    auto near = [&](CPoint c) { return std::abs(p.x - c.x) <= 3 && std::abs(p.y - c.y) <= 3; };
    // Corners are tested before the body, since they overlap it and the move cursor would
    // otherwise hide the sizing cursors. The cursor argument is changed just when the method
    // returns true.
    if (IsSelected()) {
        if (near(m_rect.TopLeft()) || near(m_rect.BottomRight())) {
            cursor = kCursorSizeNWSE;
            return true;
        }
        if (near({m_rect.right, m_rect.top}) || near({m_rect.left, m_rect.bottom})) {
            cursor = kCursorSizeNESW;
            return true;
        }
    }
    CRect grown = m_rect;
    grown.InflateRect(1, 1);
    if (!grown.PtInRect(p)) return false;
    cursor = kCursorMove;
    return true;
}

LogFont CTextField::AnnotationFont() const {
    CGraphDoc* doc = GetDocument();
    return doc != nullptr ? doc->m_textFonts[kMaxMinFont] : LogFont{};
}

void CTextField::Measure(DrawContext& dc) {
    const LogFont font = AnnotationFont();
    const LogFont old = dc.SelectFont(font);
    // Rotated text is not measured and keeps the box it had.
    if (font.escapement == 0) {
        // An empty text is measured as a blank, so that the box still gets the height of a line
        // and can be found on the graph.
        if (m_displayText.empty()) m_displayText = " ";
        // Measured from where the box stands, in a box that fits on any
        // device whatever rectangle a file gave.
        CRect r(ClampPixel(m_rect.left), ClampPixel(m_rect.top), ClampPixel(m_rect.left),
                ClampPixel(m_rect.top));
        // With DT_CALCRECT the call draws nothing and only adjusts r to the text.
        dc.DrawText(m_displayText, r, DT_CALCRECT | DT_NOPREFIX);
        // One pixel more than the rounded width, so that the word-broken
        // drawing in the same box never breaks the line it measured.
        m_rect = CRect(r.left, r.top, r.right + 1, r.bottom);
    }
    dc.SelectFont(old);
}

void CTextField::PlaceAt(int x, int y) {
    const int w = ClampPixel(int64_t{m_rect.right} - m_rect.left);
    const int h = ClampPixel(int64_t{m_rect.bottom} - m_rect.top);
    m_rect = CRect(x, y, x + w, y + h);
    m_textRect = m_rect;
}

CRect CTextField::Place(int ax, int ay, const CRect& limits, bool keep) {
    // A rectangle with its right edge left of its left edge counts as zero width, and the same
    // holds for height.
    const int64_t w = std::clamp<int64_t>(int64_t{m_rect.right} - m_rect.left, 0, kPixelLimit);
    const int64_t h = std::clamp<int64_t>(int64_t{m_rect.bottom} - m_rect.top, 0, kPixelLimit);
    int64_t left = int64_t{ax} + m_offsetX, top = int64_t{ay} + m_offsetY;
    int64_t dx = 0, dy = 0;
    if (left + w > limits.right) dx -= left + w - limits.right;
    if (top + h > limits.bottom) dy -= top + h - limits.bottom;
    // Tested after the right and bottom pushes so that left and top win when the box is larger
    // than the limits. With limits 0 to 100, anchor 90, offset 5 and width 20, left is 95 and dx
    // is -15, giving 80. With width 120, dx is first -115, which would put left at -20, so it
    // becomes -95 and left is 0.
    if (left + dx < limits.left) dx = limits.left - left;
    if (top + dy < limits.top) dy = limits.top - top;
    left += dx;
    top += dy;
    // Keeping the push makes the next drawing start from the corrected place: in the first case
    // above the offset goes from 5 to -10.
    if (keep) {
        m_offsetX = ClampPixel(int64_t{m_offsetX} + dx);
        m_offsetY = ClampPixel(int64_t{m_offsetY} + dy);
    }
    m_textRect =
        CRect(ClampPixel(left), ClampPixel(top), ClampPixel(left + w), ClampPixel(top + h));
    return m_textRect;
}

void CTextField::DrawMarker(DrawContext& dc, int ax, int ay, const CRect& box, COLORREF color) {
    const Pen old = dc.SelectPen({PenStyle::Solid, 0, color});
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null, 0});
    // A line to a corner would run through the text when the anchor lies under the box, so a small
    // circle marks the point instead. The null brush leaves the text inside it visible.
    if (box.PtInRect({ax, ay})) {
        dc.Ellipse({ax - 3, ay - 3, ax + 3, ay + 3});
    } else {
        dc.MoveTo({ax, ay});
        dc.LineTo(NearestRectCorner({ax, ay}, box));
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(old);
}

void CTextField::Draw(int mode, DrawContext& dc, int ax, int ay, int left, int top, int right,
                      int bottom, COLORREF color) {
    const int saved = dc.SaveDC();
    dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
    dc.SelectBrush({BrushStyle::Null, 0});
    dc.SetBkMode(BkMode::Transparent);
    const LogFont font = AnnotationFont();
    const CRect limits(left, top, right, bottom);
    // A selected field in normal mode is placed without changing its offset and gets a small
    // square on each corner. Both ways out of this method restore the saved device state.
    if (mode == kDrawNormal && IsSelected()) {
        dc.SetTextColor(color);
        CRect box = Place(ax, ay, limits, false);
        dc.SelectFont(font);
        if (font.escapement == 0)
            dc.DrawText(m_text, box, 0);
        else
            dc.TextOut({box.right, box.top}, m_text);
        DrawMarker(dc, ax, ay, box, color);
        dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
        for (const CPoint c : {box.TopLeft(), CPoint(box.right, box.top),
                               CPoint(box.left, box.bottom), box.BottomRight()})
            dc.Rectangle({c.x - 2, c.y - 2, c.x + 2, c.y + 2});
        dc.RestoreDC(saved);
        return;
    }
    CRect box = Place(ax, ay, limits, true);
    // While dragged, the field is shown as an outline without text.
    if (mode == kDrawDragging && IsSelected()) {
        if (!m_rect.PtInRect({ax, ay})) {
            dc.MoveTo({ax, ay});
            dc.LineTo(NearestRectCorner({ax, ay}, box));
        }
        dc.Ellipse({ax - 3, ay - 3, ax + 3, ay + 3});
        dc.Rectangle(box);
    } else {
        dc.SelectFont(font);
        // Output mode writes even horizontal text in one piece, so no line is broken there should
        // the device's font come out wider than the measured box.
        if (font.escapement == 0 && mode != kDrawOutput)
            dc.DrawText(m_text, box, DT_WORDBREAK);
        else
            dc.TextOut(box.TopLeft(), m_text);
        DrawMarker(dc, ax, ay, box, color);
    }
    dc.RestoreDC(saved);
}

CPoint CTextField::MoveLabel(int dx, int dy) {
    MoveBy(dx, dy, false);
    // m_textRect stays at the old place until the next Draw. InvalidRect relies on this to cover
    // the place being left.
    m_offsetX = ClampPixel(int64_t{m_offsetX} + dx);
    m_offsetY = ClampPixel(int64_t{m_offsetY} + dy);
    return {m_offsetX, m_offsetY};
}

CRect CTextField::InvalidRect(DrawContext& dc) {
    Measure(dc);
    CRect a = m_textRect, b = m_rect;
    a.InflateRect(3, 3);
    b.InflateRect(3, 3);
    CRect both;
    // Joins the place last drawn with the newly measured box, so that one repaint erases the old
    // label and shows the new one. The margin of 3 covers the corner squares, which reach 2 pixels
    // outwards.
    both.UnionRect(dc.LPtoDP(a), dc.LPtoDP(b));
    return both;
}

bool CTextField::EditText() {
    CEditTextFieldDlg dlg;
    dlg.text = m_text;
    // Any answer but OK leaves the text and the modified flag alone. After OK the box keeps its
    // old size until the next Measure.
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    SetText(dlg.text);
    if (CGraphDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    return true;
}

/*
 * Holds the state behind a drawing surface (selected objects, mapping, clip, saved levels) and
 * does the geometry, font measuring and text layout that need no particular output. Logical
 * coordinates pass through DrawMapping to whole device pixels; text is measured and laid out in
 * those pixels and converted back when a caller asks for a size. TextOut and DrawText both end by
 * giving DrawTextRun a run placed by its baseline. The clip is kept in device units and the
 * current position in logical ones, so a later mapping change leaves the clip where it is.
 * Conversions divide by the extents, which is why the setters refuse or repair a zero.
 */
#include "platform/DrawState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/SansFontMetrics.h"

namespace {

// floor(num / den + 1/2) without floating point.
int32_t RoundDiv(int64_t num, int64_t den) {
    // With the sign moved to the numerator, the correction below needs to look at one sign alone.
    // Negative divisors are normal here, since modes with y up have a negative viewport extent.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Doubling both sides brings in the half without a fraction. For -7 / 4: n = -10, d = 8, the
    // division gives -1, and the step below makes it -2, which is floor(-1.75 + 0.5).
    int64_t n = 2 * num + den, d = 2 * den;
    int64_t q = n / d;
    // Integer division cuts toward zero, which for a negative value with a remainder is one above
    // the floor.
    if ((n % d != 0) && (n < 0)) --q;
    return static_cast<int32_t>(q);
}

// Ties go up for negative values too (2.5 gives 3, -2.5 gives -2), the same rule as RoundDiv.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Characters below 32 take no room and draw nothing.
std::string Visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32) out += c;
    return out;
}

// "&x" shows x (the platform underlines it as a mnemonic), "&&" shows "&".
std::string StripPrefixes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // The second "&" is skipped with the first, while a lone one is dropped, even at the
            // end of the text: "A&&B&C" becomes "A&BC".
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> SplitParagraphs(const std::string& text) {
    // Starting with one empty paragraph keeps out.back() valid, and an empty text still yields one
    // paragraph.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one break, so its LF must not open another paragraph.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    // A final break ends the last line and does not start a new one: "a\n" is one paragraph, while
    // "a\n\n" is two, the second empty.
    if (out.size() > 1 && out.back().empty()) out.pop_back();
    return out;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// ---- DrawMapping ----------------------------------------------------------

CPoint DrawMapping::LPtoDP(CPoint p) const {
    // The product is formed in 64 bits because coordinate times extent can pass 32. With a window
    // extent of 2540 and a viewport extent of 96, x = 1270 from a zero origin gives 48.
    return {viewportOrg.x + RoundDiv(int64_t(p.x - windowOrg.x) * viewportExt.cx, windowExt.cx),
            viewportOrg.y + RoundDiv(int64_t(p.y - windowOrg.y) * viewportExt.cy, windowExt.cy)};
}

// The inverse of LPtoDP with the extents swapped. Both round, so a round trip need not return the
// same point: at 2540 units to 96 pixels, logical 10 goes to pixel 0 and comes back as 0.
CPoint DrawMapping::DPtoLP(CPoint p) const {
    return {windowOrg.x + RoundDiv(int64_t(p.x - viewportOrg.x) * windowExt.cx, viewportExt.cx),
            windowOrg.y + RoundDiv(int64_t(p.y - viewportOrg.y) * windowExt.cy, viewportExt.cy)};
}

MapMode DrawMapping::SetMapMode(MapMode m) {
    MapMode old = mode;
    // Selecting the current mode again keeps the extents the caller has set, where a real change
    // to Isotropic would reset them.
    if (m == mode && ExtentsSettable()) return old;
    mode = m;
    // Units per inch of the fixed modes; y runs up in all of them.
    auto fixed = [this](int unitsPerInch) {
        // One inch is unitsPerInch logical units and logPixels device pixels, so the pair of
        // extents is the scale itself. The negative cy turns y upward.
        windowExt = {unitsPerInch, unitsPerInch};
        viewportExt = {logPixels.cx, -logPixels.cy};
    };
    switch (m) {
        case MapMode::Text:
            windowExt = viewportExt = {1, 1};
            break;
        case MapMode::LoMetric:
        case MapMode::Isotropic:  // starts out as the platform does: like LoMetric
            fixed(254);
            break;
        case MapMode::HiMetric:
            fixed(2540);
            break;
        case MapMode::LoEnglish:
            fixed(100);
            break;
        case MapMode::HiEnglish:
            fixed(1000);
            break;
        case MapMode::Twips:
            fixed(1440);
            break;
        // The extents of the previous mode stay in force until the caller sets new ones.
        case MapMode::Anisotropic:
            break;
    }
    return old;
}

// The reference is to one of the two extent members. The old value is returned whether or not the
// new one is taken, so the result does not tell a refusal.
CSize DrawMapping::SetExtent(CSize& extent, CSize ext) {
    CSize old = extent;
    if (!ExtentsSettable() || ext.cx == 0 || ext.cy == 0) return old;
    extent = ext;
    // The adjustment overwrites the viewport extent and does not grow it back later. A caller
    // therefore sets the window extent first and the viewport extent second, or the viewport is
    // shrunk to fit the old window extent.
    if (mode == MapMode::Isotropic) FixIsotropic();
    return old;
}

CSize DrawMapping::SetWindowExt(CSize ext) { return SetExtent(windowExt, ext); }

CSize DrawMapping::SetViewportExt(CSize ext) { return SetExtent(viewportExt, ext); }

// Shrinks the viewport extent on the axis whose units came out longer, so a
// logical unit is as long across as it is down (in inches, on the device).
void DrawMapping::FixIsotropic() {
    // Inches per logical unit on this axis, without sign so that mirrored axes compare properly.
    // With equal resolutions, a window of 100 x 100 and a viewport of 400 x 200, x is twice as
    // long, and the viewport becomes 200 x 200.
    double xdim = std::fabs(double(viewportExt.cx) / windowExt.cx / logPixels.cx);
    double ydim = std::fabs(double(viewportExt.cy) / windowExt.cy / logPixels.cy);
    if (xdim > ydim) {
        int v = RoundHalfUp(viewportExt.cx * ydim / xdim);
        // A shrink that rounds to zero is held at one pixel with the old sign, because DPtoLP
        // divides by this extent.
        viewportExt.cx = v != 0 ? v : (viewportExt.cx >= 0 ? 1 : -1);
    } else if (ydim > xdim) {
        int v = RoundHalfUp(viewportExt.cy * xdim / ydim);
        viewportExt.cy = v != 0 ? v : (viewportExt.cy >= 0 ? 1 : -1);
    }
}

// ---- DrawStateContext: state ----------------------------------------------

std::string ColorHex(COLORREF c) {
    // Room for "#", six hex digits and the terminating zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

DrawStateContext::DrawStateContext(CSize deviceSize, CSize logPixels) : m_deviceSize(deviceSize) {
    // A resolution that is not positive on either axis replaces both. The resolution is a divisor
    // in FixIsotropic and in the millimetre sizes.
    if (logPixels.cx <= 0 || logPixels.cy <= 0) logPixels = {96, 96};
    m_state.mapping.logPixels = logPixels;
}

Pen DrawStateContext::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
Brush DrawStateContext::SelectBrush(const Brush& brush) {
    return std::exchange(m_state.brush, brush);
}
LogFont DrawStateContext::SelectFont(const LogFont& font) {
    return std::exchange(m_state.font, font);
}
COLORREF DrawStateContext::SetTextColor(COLORREF color) {
    return std::exchange(m_state.textColor, color);
}
COLORREF DrawStateContext::SetBkColor(COLORREF color) {
    return std::exchange(m_state.bkColor, color);
}
BkMode DrawStateContext::SetBkMode(BkMode mode) { return std::exchange(m_state.bkMode, mode); }
unsigned DrawStateContext::SetTextAlign(unsigned align) {
    return std::exchange(m_state.textAlign, align);
}
RasterOp DrawStateContext::SetROP2(RasterOp op) { return std::exchange(m_state.rop, op); }
PolyFillMode DrawStateContext::SetPolyFillMode(PolyFillMode mode) {
    return std::exchange(m_state.polyFillMode, mode);
}

int DrawStateContext::SaveDC() {
    // The level returned is the new depth of the stack, so level n lies at index n - 1.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool DrawStateContext::RestoreDC(int saved) {
    int levels = static_cast<int>(m_saved.size());
    // With three levels saved, -1 gives 3 + 1 - 1 = 3, the newest, and -3 gives the oldest.
    int level = saved < 0 ? levels + 1 + saved : saved;
    if (saved == 0 || level < 1 || level > levels) return false;
    m_state = m_saved[level - 1];
    // The restored level goes too, not just those above it, so the same number cannot be restored
    // twice without another SaveDC. The state has to be copied out before this.
    m_saved.resize(level - 1);
    return true;
}

MapMode DrawStateContext::SetMapMode(MapMode mode) { return m_state.mapping.SetMapMode(mode); }
// Origins can be changed in any mapping mode, unlike extents, and need no adjustment since nothing
// divides by them.
CPoint DrawStateContext::SetWindowOrg(CPoint org) {
    return std::exchange(m_state.mapping.windowOrg, org);
}
CSize DrawStateContext::SetWindowExt(CSize ext) { return m_state.mapping.SetWindowExt(ext); }
CPoint DrawStateContext::SetViewportOrg(CPoint org) {
    return std::exchange(m_state.mapping.viewportOrg, org);
}
CSize DrawStateContext::SetViewportExt(CSize ext) { return m_state.mapping.SetViewportExt(ext); }

int DrawStateContext::GetDeviceCaps(DeviceCap cap) const {
    switch (cap) {
        case DeviceCap::LogPixelsX:
            return m_state.mapping.logPixels.cx;
        case DeviceCap::LogPixelsY:
            return m_state.mapping.logPixels.cy;
        case DeviceCap::HorzRes:
            return m_deviceSize.cx;
        case DeviceCap::VertRes:
            return m_deviceSize.cy;
        case DeviceCap::HorzSize:
            // Pixels over pixels per inch, times 25.4 mm: 960 pixels at 96 per inch are 254 mm.
            return static_cast<int>(
                std::lround(m_deviceSize.cx * 25.4 / m_state.mapping.logPixels.cx));
        case DeviceCap::VertSize:
            return static_cast<int>(
                std::lround(m_deviceSize.cy * 25.4 / m_state.mapping.logPixels.cy));
    }
    return 0;
}

void DrawStateContext::IntersectClipRect(const CRect& r) {
    CRect out;
    // An intersection with nothing in it is still stored as a clip. That differs from a reset
    // clip, which stands for no clipping at all.
    out.IntersectRect(DeviceClip(), LPtoDP(r));
    m_state.clip = out;
}

void DrawStateContext::SelectClipRect(const CRect& r) {
    CRect d = LPtoDP(r);
    // Emptiness is judged after conversion, so a small logical rectangle that rounds to no pixels
    // also removes the clip. Reversed corners do not count as empty, since LPtoDP puts them in
    // order.
    if (d.IsRectEmpty()) {
        m_state.clip.reset();
        return;
    }
    CRect out;
    // Cut to the device surface and not to the previous clip, which is how this call can widen the
    // clip again.
    out.IntersectRect(DeviceBounds(), d);
    m_state.clip = out;
}

CRect DrawStateContext::GetClipBox() const { return DPtoLP(DeviceClip()); }

std::optional<CRect> DrawStateContext::ClipWith(const std::optional<CRect>& extra) const {
    // Both rectangles are in device units. An absent one does not restrict, and when both are
    // absent the answer is no clip.
    if (!extra) return m_state.clip;
    if (!m_state.clip) return extra;
    CRect both;
    both.IntersectRect(*m_state.clip, *extra);
    return both;
}

void DrawStateContext::MoveTo(CPoint p) { m_state.position = p; }

void DrawStateContext::DrawSegments(const std::vector<Segment>& segments) {
    // Every segment sets the current position, and the caller's earlier position is not put back
    // here.
    for (const Segment& s : segments) {
        MoveTo(s.first);
        LineTo(s.second);
    }
}

// ---- geometry ---------------------------------------------------------------

double DrawStateContext::DevicePenWidth() const {
    if (m_state.pen.style == PenStyle::Null) return 0;
    if (m_state.pen.width <= 0) return 1;
    // The width follows the horizontal scale alone and never falls below one pixel: width 10 at a
    // scale of 0.04 is 0.4, which rounds to 0 and is raised to 1.
    return std::max(1.0, std::floor(m_state.pen.width * std::fabs(m_state.mapping.ScaleX()) + 0.5));
}

std::vector<CPoint> DrawStateContext::DevicePoints(const std::vector<CPoint>& points) const {
    std::vector<CPoint> out;
    out.reserve(points.size());
    for (CPoint p : points) out.push_back(LPtoDP(p));
    return out;
}

ArcGeometry DrawStateContext::ComputeArc(const CRect& r, CPoint start, CPoint end) {
    constexpr double kDeg = 180.0 / std::numbers::pi;
    ArcGeometry g;
    g.cx = (r.left + r.right) / 2.0;
    g.cy = (r.top + r.bottom) / 2.0;
    // Half a pixel comes off at each side because the right and bottom edges are not covered. From
    // left 0 to right 11 the centre is 5.5 and the radius 5, so the outline runs from 0.5 to 10.5.
    g.rx = std::max(0.0, (r.Width() - 1) / 2.0);
    g.ry = std::max(0.0, (r.Height() - 1) / 2.0);
    // The parameter of the point where the radial through p meets the ellipse.
    auto param = [&](CPoint p) {
        // The y difference is negated because device y runs down while angles count
        // counter-clockwise.
        double a = std::atan2(-(p.y - g.cy), p.x - g.cx);
        // With no extent in either direction the formula below would be atan2 of two zeros and
        // lose the direction.
        if (g.rx == 0 && g.ry == 0) return a;
        // On an ellipse the parameter is not the angle of the radial. With rx = 2, ry = 1 and a
        // radial at 45 degrees the parameter is atan(2), about 63.4 degrees, and the point (2 cos
        // t, sin t) does lie on that radial.
        return std::atan2(g.rx * std::sin(a), g.ry * std::cos(a));
    };
    double ts = param(start), te = param(end);
    g.startAngle = ts * kDeg;
    // fmod keeps the sign, so a clockwise difference comes out negative and is turned into the
    // counter-clockwise one: from 90 to 0 degrees is -90, hence 270. A difference of nearly zero
    // means the whole ellipse.
    double sweep = std::fmod((te - ts) * kDeg, 360.0);
    if (std::fabs(sweep) < 1e-9)
        sweep = 360;
    else if (sweep < 0)
        sweep += 360;
    g.sweep = sweep;
    // The exact comparison holds because a full sweep is assigned as 360 just above, not computed.
    g.full = sweep == 360;
    g.startX = g.cx + g.rx * std::cos(ts);
    g.startY = g.cy - g.ry * std::sin(ts);
    g.endX = g.cx + g.rx * std::cos(te);
    g.endY = g.cy - g.ry * std::sin(te);
    return g;
}

// ---- text -------------------------------------------------------------------

DrawStateContext::FontRequest DrawStateContext::RequestedFont() const {
    const LogFont& f = m_state.font;
    double sx = std::fabs(m_state.mapping.ScaleX()), sy = std::fabs(m_state.mapping.ScaleY());
    FontRequest req;
    // A negative height asks for the em size and a positive one for the whole cell, ascent plus
    // descent. Zero leaves the size and kind that FontRequest starts with. Scales are taken
    // without sign so mirrored axes do not give negative sizes.
    if (f.height < 0) {
        req.size = -double(f.height) * sy;
        req.cellHeight = false;
    } else if (f.height > 0) {
        req.size = f.height * sy;
        req.cellHeight = true;
    }
    req.width = std::abs(double(f.width)) * sx;
    req.angle = f.escapement / 10.0;
    return req;
}

DeviceFontMetrics DrawStateContext::FontMetrics() const {
    FontRequest req = RequestedFont();
    DeviceFontMetrics m;
    // The font measures are fractions of the em, so a cell height is divided by ascent plus
    // descent to find the em that fills it.
    m.em = req.cellHeight ? req.size / (SansFontMetrics::kAscent + SansFontMetrics::kDescent)
                          : req.size;
    double natural = SansFontMetrics::kAveCharWidth * m.em;
    // A requested average width stretches the glyphs sideways: 15 pixels asked where 10 are
    // natural gives 1.5. No width, or an em of zero, leaves them unstretched and avoids dividing
    // by zero.
    m.stretch = (req.width > 0 && natural > 0) ? req.width / natural : 1.0;
    m.ascent = SansFontMetrics::kAscent * m.em;
    m.descent = SansFontMetrics::kDescent * m.em;
    m.externalLeading = SansFontMetrics::kExternalLeading * m.em;
    m.aveCharWidth = natural * m.stretch;
    m.maxCharWidth = SansFontMetrics::kMaxCharWidth * m.em * m.stretch;
    return m;
}

double DrawStateContext::TextWidth(std::string_view text) const {
    DeviceFontMetrics m = FontMetrics();
    // Device pixels, not rounded; callers round once the whole text is measured.
    return SansFontMetrics::TextWidth(text) * m.em * m.stretch;
}

double DrawStateContext::LogicalLengthX(double device) const {
    return device / std::fabs(m_state.mapping.ScaleX());
}
double DrawStateContext::LogicalLengthY(double device) const {
    return device / std::fabs(m_state.mapping.ScaleY());
}

CSize DrawStateContext::GetTextExtent(std::string_view text) const {
    DeviceFontMetrics m = FontMetrics();
    int width = RoundHalfUp(TextWidth(Visible(text)));
    // Ascent and descent are rounded separately, as in DrawText, so both agree on the line height:
    // 10.4 and 2.4 give 12, where rounding their sum would give 13.
    int height = RoundHalfUp(m.ascent) + RoundHalfUp(m.descent);
    return {RoundHalfUp(LogicalLengthX(width)), RoundHalfUp(LogicalLengthY(height))};
}

TextMetric DrawStateContext::GetTextMetrics() const {
    DeviceFontMetrics m = FontMetrics();
    int ascent = RoundHalfUp(m.ascent), descent = RoundHalfUp(m.descent);
    auto ly = [&](double v) { return RoundHalfUp(LogicalLengthY(v)); };
    auto lx = [&](double v) { return RoundHalfUp(LogicalLengthX(v)); };
    TextMetric tm;
    tm.ascent = ly(ascent);
    tm.descent = ly(descent);
    // Summed from the converted parts, not converted itself, so that height = ascent + descent
    // holds exactly after rounding.
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - ly(RoundHalfUp(m.em)));
    tm.externalLeading = ly(RoundHalfUp(m.externalLeading));
    tm.aveCharWidth = lx(RoundHalfUp(m.aveCharWidth));
    tm.maxCharWidth = lx(RoundHalfUp(m.maxCharWidth));
    return tm;
}

void DrawStateContext::TextOut(CPoint p, std::string_view text) {
    DeviceFontMetrics m = FontMetrics();
    TextRun run;
    run.text = Visible(text);
    run.width = RoundHalfUp(TextWidth(run.text));
    run.ascent = RoundHalfUp(m.ascent);
    run.descent = RoundHalfUp(m.descent);
    run.angle = RequestedFont().angle;

    // Offsets from the reference point along the baseline and down the line.
    double along = 0, down = 0;
    // The align flags share one word: bits 2 and 4 hold the horizontal choice, bits 8 and 16 the
    // vertical one. TA_CENTER contains the TA_RIGHT bit, so the masked value is compared whole.
    // Left and baseline need no offset and have no case.
    switch (m_state.textAlign & 6u) {
        case TA_RIGHT:
            along = -run.width;
            break;
        case TA_CENTER:
            along = -run.width / 2;
            break;
    }
    switch (m_state.textAlign & 24u) {
        case TA_TOP:
            down = run.ascent;
            break;
        case TA_BOTTOM:
            down = -run.descent;
            break;
    }
    double a = run.angle * std::numbers::pi / 180.0;
    CPoint d = LPtoDP(p);
    // Turns the offsets with the text, with y running down. At 90 degrees and an ascent of 10,
    // top-aligned text at device (100, 100) gets its baseline origin at (110, 100).
    run.x = d.x + along * std::cos(a) + down * std::sin(a);
    run.y = d.y - along * std::sin(a) + down * std::cos(a);
    DrawTextRun(run);
}

std::vector<DrawStateContext::Line> DrawStateContext::LayoutLines(std::string_view text,
                                                                  unsigned format,
                                                                  double width) const {
    std::vector<Line> lines;
    // Empty text has no lines at all, so DrawText answers height 0 and draws nothing.
    if (text.empty()) return lines;
    std::string shown = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    std::vector<std::string> paragraphs;
    // Breaks are not turned into spaces here; Visible drops them, so "a\r\nb" is shown as "ab".
    if (format & DT_SINGLELINE)
        paragraphs.push_back(Visible(shown));
    else
        for (std::string& p : SplitParagraphs(shown)) paragraphs.push_back(Visible(p));

    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (const std::string& para : paragraphs) {
        if (!wrap) {
            lines.push_back({para, 0});
            continue;
        }
        // Greedy breaking at spaces; a word longer than the line stays whole.
        std::string line;
        size_t pos = 0;
        while (pos < para.size()) {
            // Takes the spaces before a word together with the word, so the spacing inside a line
            // survives.
            size_t j = pos;
            while (j < para.size() && para[j] == ' ') ++j;
            while (j < para.size() && para[j] != ' ') ++j;
            std::string candidate = line + para.substr(pos, j - pos);
            // An empty line accepts its first word at any width, which is how an overlong word
            // stays whole. Trailing spaces do not count against the width.
            if (line.empty() || TextWidth(TrimRight(candidate)) <= width) {
                line = std::move(candidate);
            } else {
                lines.push_back({TrimRight(line), 0});
                // The spaces at the break vanish. With equal characters and room for five, "aa bb
                // cc" becomes "aa bb" and "cc".
                size_t k = pos;
                while (k < j && para[k] == ' ') ++k;
                line = para.substr(k, j - k);
            }
            pos = j;
        }
        // Runs for an empty paragraph too, so a blank line keeps its height.
        lines.push_back({TrimRight(line), 0});
    }
    for (Line& l : lines) {
        l.width = RoundHalfUp(TextWidth(l.text));
        // Applies to every line, not just the last. When even the dots are too wide, the text is
        // used up and "..." alone remains.
        if ((format & DT_END_ELLIPSIS) && l.width > width) {
            while (!l.text.empty() && TextWidth(l.text + "...") > width) l.text.pop_back();
            l.text += "...";
            l.width = RoundHalfUp(TextWidth(l.text));
        }
    }
    return lines;
}

namespace {

// A text of many lines in a tall font can measure past 32 bits; it is
// measured wider and held at the edge of the coordinate range.
int ClampToInt(double v) {
    // Half the 32-bit range, -1073741824 to 1073741823, which leaves headroom when a clamped value
    // is added to another coordinate.
    constexpr double lo = std::numeric_limits<int32_t>::min() / 2;
    constexpr double hi = std::numeric_limits<int32_t>::max() / 2;
    // Written as a negated comparison so that a NaN also lands on the lower limit instead of
    // reaching the cast.
    if (!(v > lo)) return static_cast<int>(lo);
    if (v > hi) return static_cast<int>(hi);
    return static_cast<int>(v);
}

}  // namespace

int DrawStateContext::DrawText(std::string_view text, CRect& r, unsigned format) {
    DeviceFontMetrics m = FontMetrics();
    int ascent = RoundHalfUp(m.ascent), descent = RoundHalfUp(m.descent);
    int lineHeight = ascent + descent;
    // In device order, so top is the upper edge on the device even where logical y runs up. Its
    // width in pixels is the limit for wrapping and the ellipsis.
    CRect dev = LPtoDP(r);
    std::vector<Line> lines = LayoutLines(text, format, dev.Width());
    const int total =
        ClampToInt(static_cast<double>(lineHeight) * static_cast<double>(lines.size()));
    int logicalHeight = ClampToInt(std::floor(LogicalLengthY(total) + 0.5));

    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        CPoint origin = LPtoDP(r.TopLeft());
        // The far corner is found in pixels and converted back, so with y up the new bottom comes
        // out smaller than the top. The width of r still governed the wrapping above.
        CPoint far = DPtoLP(CPoint{ClampToInt(origin.x + widest),
                                   ClampToInt(static_cast<double>(origin.y) + total)});
        r.right = far.x;
        r.bottom = far.y;
        return logicalHeight;
    }

    int top = dev.top;
    // Vertical placement works for a single line only; other text starts at the top. A line taller
    // than the rectangle, when centred, begins above it.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = dev.top + (dev.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = dev.bottom - lineHeight;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        TextRun run;
        run.text = lines[i].text;
        run.width = lines[i].width;
        run.ascent = ascent;
        run.descent = descent;
        // Centring wins when both flags are set. The floor keeps whole pixels: 33 pixels of text
        // in 100 start 33 from the left, not 33.5.
        if (format & DT_CENTER)
            run.x = dev.left + std::floor((dev.Width() - run.width) / 2);
        else if (format & DT_RIGHT)
            run.x = dev.right - run.width;
        else
            run.x = dev.left;
        // The run is placed by its baseline, one ascent below the top of its line. The product is
        // taken in double so that many tall lines cannot overflow.
        run.y = top + static_cast<double>(i) * lineHeight + ascent;
        if (!(format & DT_NOCLIP)) run.clip = dev;
        DrawTextRun(run);
    }
    return logicalHeight;
}

/*
 * Turns drawing calls into SVG text, gathered as definitions and a body that Document joins. Most
 * figures convert their coordinates to device pixels, build an unclosed element and hand it to
 * Figure, which adds fill, stroke and blending from the current state. Emit then appends the
 * element within the right clip group. Solid rectangles, single pixels and text bring their own
 * colours and go straight to Emit. The order of calls is the order of painting, and the clip group
 * left open by one Emit carries over to the next.
 */
#include "platform/SvgDrawContext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ShownText.h"

namespace {

// The format always writes a decimal point, so stripping zeros stops there and whole numbers keep
// theirs: 10.000 becomes "10." and then "10". A tiny negative such as -0.0001 prints as "-0.000",
// shrinks to "-0" and ends as "0".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Dash patterns of the styled pens, in pen widths.
const char* DashPattern(PenStyle s) {
    switch (s) {
        case PenStyle::Dash:
            return "18 6";
        case PenStyle::Dot:
            return "3 3";
        case PenStyle::DashDot:
            return "9 6 3 6";
        case PenStyle::DashDotDot:
            return "9 3 3 3 3 3";
        default:
            return nullptr;
    }
}

// SVG counts dash lengths in user units and not in stroke widths, so each number is multiplied: "3
// 3" at width 2 gives "6 6". The loop also handles the terminating null, which is what writes the
// last number.
std::string ScaledDash(PenStyle s, double width) {
    const char* p = DashPattern(s);
    if (!p) return {};
    std::string out;
    int v = 0;
    for (const char* c = p;; ++c) {
        if (*c >= '0' && *c <= '9') {
            v = v * 10 + (*c - '0');
        } else {
            if (!out.empty()) out += ' ';
            out += Num(v * width);
            v = 0;
            if (!*c) break;
        }
    }
    return out;
}

std::string Px(double v) { return Num(v + 0.5); }  // centre of a device pixel

}  // namespace

std::string XmlText(std::string_view s) {
    std::string out;
    // Converted first, so the result is valid UTF-8 as the document's header declares. Bytes of
    // longer sequences are 0x80 or more and pass through the switch unchanged.
    for (char ch : ShownUtf8(s)) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters are dropped, tabs and line breaks among them; XML 1.0 forbids
                // most of them even as character references.
                if (c < 0x20 || c == 0x7F) break;
                out += static_cast<char>(c);
        }
    }
    return out;
}

SvgDrawContext::SvgDrawContext(CSize size, CSize logPixels) : DrawStateContext(size, logPixels) {}

std::string SvgDrawContext::Document() const {
    CSize s = DeviceSize();
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(s.cx) +
           "\" height=\"" + std::to_string(s.cy) + "\" viewBox=\"0 0 " + std::to_string(s.cx) +
           " " + std::to_string(s.cy) + "\">\n";
    if (!m_defs.empty()) doc += "<defs>\n" + m_defs + "</defs>\n";
    doc += m_body;
    // The group is closed in the returned text only. The context stays as it was, so drawing can
    // go on and the document can be asked for again.
    if (m_openClip) doc += "</g>\n";
    doc += "</svg>\n";
    return doc;
}

// ---- raster operations ------------------------------------------------------

COLORREF SvgDrawContext::RopColor(COLORREF c) const {
    // The colours are meant for the blending chosen by RopBlends. Not uses white whatever the pen,
    // since the difference from white inverts: 200 becomes 55. The mask removes the high byte that
    // the complement sets.
    switch (State().rop) {
        case RasterOp::Not:
            return RGB(255, 255, 255);
        case RasterOp::NotXorPen:
        case RasterOp::NotCopyPen:
            return (~c) & 0xFFFFFF;
        default:
            return c & 0xFFFFFF;
    }
}

bool SvgDrawContext::RopBlends() const {
    // Difference blending equals XOR where a channel of the drawn colour is 0 or 255, and drawing
    // such a colour twice restores what was there. For values between, the two can differ.
    RasterOp op = State().rop;
    return op == RasterOp::Not || op == RasterOp::XorPen || op == RasterOp::NotXorPen;
}

// ---- output ---------------------------------------------------------------

std::string SvgDrawContext::ClipId(const CRect& r) {
    // Each distinct rectangle is defined once and then found by its edges. The number in the id
    // comes from the map's size, so it is unique only as long as entries are never removed.
    auto key = std::make_tuple(r.left, r.top, r.right, r.bottom);
    auto it = m_clipIds.find(key);
    if (it != m_clipIds.end()) return it->second;
    std::string id = "clip" + std::to_string(m_clipIds.size() + 1);
    m_defs += "<clipPath id=\"" + id + "\"><rect x=\"" + std::to_string(r.left) + "\" y=\"" +
              std::to_string(r.top) + "\" width=\"" + std::to_string(r.Width()) + "\" height=\"" +
              std::to_string(r.Height()) + "\"/></clipPath>\n";
    m_clipIds.emplace(key, id);
    return id;
}

void SvgDrawContext::Emit(const std::string& element, const std::optional<CRect>& extraClip) {
    const std::optional<CRect> clip = ClipWith(extraClip);
    // Nothing would show, so this returns before the open group is touched.
    if (clip && clip->IsRectEmpty()) return;
    // Consecutive elements with an equal clip share one group. A change closes the old group
    // before opening the next, so groups never nest and Document has at most one to close.
    if (clip != m_openClip) {
        if (m_openClip) m_body += "</g>\n";
        if (clip) m_body += "<g clip-path=\"url(#" + ClipId(*clip) + ")\">\n";
        m_openClip = clip;
    }
    m_body += element;
    m_body += "\n";
}

std::string SvgDrawContext::HatchId(int hatch, COLORREF color, std::optional<COLORREF> background) {
    // A missing background is keyed as -1, which no unsigned 32-bit colour can equal, so a
    // see-through hatch and one on black get separate patterns.
    auto key = std::make_tuple(hatch, color, background ? int64_t(*background) : int64_t(-1));
    auto it = m_hatchIds.find(key);
    if (it != m_hatchIds.end()) return it->second;
    std::string id = "hatch" + std::to_string(m_hatchIds.size() + 1);
    std::string d;
    // Each line reaches the edges of the 8 by 8 tile, so neighbouring tiles continue it. The 4.5
    // puts the straight lines on the centre of a pixel.
    const char* horizontal = "M0 4.5H8";
    const char* vertical = "M4.5 0V8";
    const char* forward = "M0 0L8 8";
    const char* backward = "M0 8L8 0";
    switch (hatch) {
        case HS_HORIZONTAL:
            d = horizontal;
            break;
        case HS_VERTICAL:
            d = vertical;
            break;
        case HS_FDIAGONAL:
            d = forward;
            break;
        case HS_BDIAGONAL:
            d = backward;
            break;
        case HS_CROSS:
            d = std::string(horizontal) + vertical;
            break;
        // Takes the diagonal cross and any value not listed above.
        default:
            d = std::string(forward) + backward;
            break;
    }
    m_defs +=
        "<pattern id=\"" + id + "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">";
    if (background)
        m_defs += "<rect width=\"8\" height=\"8\" fill=\"" + ColorHex(*background) + "\"/>";
    m_defs +=
        "<path d=\"" + d + "\" stroke=\"" + ColorHex(color) + "\" stroke-width=\"1\"/></pattern>\n";
    m_hatchIds.emplace(key, id);
    return id;
}

std::string SvgDrawContext::StrokeAttributes(COLORREF color, bool dashed) const {
    const Pen& pen = State().pen;
    double w = DevicePenWidth();
    std::string a = " stroke=\"" + ColorHex(color) + "\" stroke-width=\"" + Num(w) + "\"";
    if (w > 1)
        a += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    else
        a += " stroke-linejoin=\"miter\"";
    if (dashed) {
        std::string dash = ScaledDash(pen.style, w);
        if (!dash.empty()) a += " stroke-dasharray=\"" + dash + "\"";
    }
    return a;
}

// Not const, because a hatched brush may add a pattern to the definitions.
std::string SvgDrawContext::FillAttribute() {
    const Brush& b = State().brush;
    if (b.style == BrushStyle::Null) return " fill=\"none\"";
    if (b.style == BrushStyle::Hatched) {
        std::optional<COLORREF> bk;
        if (State().bkMode == BkMode::Opaque) bk = RopColor(State().bkColor);
        return " fill=\"url(#" + HatchId(b.hatch, RopColor(b.color), bk) + ")\"";
    }
    return " fill=\"" + ColorHex(RopColor(b.color)) + "\"";
}

// `shape` is an element's opening with its geometry but without the closing "/>", so that
// attributes can still be added; the same text may be used for two elements.
void SvgDrawContext::Figure(const std::string& shape, bool filled, bool stroked) {
    if (State().rop == RasterOp::Nop) return;
    bool fill = filled && HasBrush();
    bool stroke = stroked && HasPen();
    if (!fill && !stroke) return;
    std::string blend = RopBlends() ? " style=\"mix-blend-mode:difference\"" : "";
    const Pen& pen = State().pen;
    bool styled = DashPattern(pen.style) != nullptr;
    // Written out because SVG fills a shape with black when no fill is given, which would turn an
    // arc into a solid area.
    std::string fillAttr = fill ? FillAttribute() : std::string(" fill=\"none\"");
    if (stroke && styled && State().bkMode == BkMode::Opaque) {
        // The gaps of a styled line show the background colour.
        Emit(shape + " fill=\"none\"" + StrokeAttributes(RopColor(State().bkColor), false) + blend +
             "/>");
    }
    std::string strokeAttr = stroke ? StrokeAttributes(RopColor(pen.color), true) : "";
    // Follows the background line so that the dashes lie on top of it.
    Emit(shape + fillAttr + strokeAttr + blend + "/>");
}

// ---- figures ----------------------------------------------------------------

void SvgDrawContext::LineTo(CPoint p) {
    // The start is converted before the position moves. The position moves even if Figure then
    // draws nothing, so a chain of lines continues from the right point.
    CPoint a = LPtoDP(State().position), b = LPtoDP(p);
    Position() = p;
    Figure("<line x1=\"" + Px(a.x) + "\" y1=\"" + Px(a.y) + "\" x2=\"" + Px(b.x) + "\" y2=\"" +
               Px(b.y) + "\"",
           false);
}

void SvgDrawContext::Rectangle(const CRect& r) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    // The outline runs through the centres of the border pixels, and the right and bottom edges
    // are exclusive: left 10 and right 20 give x 10.5 and width 9, ending at 19.5 in the last
    // column, 19.
    Figure("<rect x=\"" + Px(d.left) + "\" y=\"" + Px(d.top) + "\" width=\"" + Num(d.Width() - 1) +
               "\" height=\"" + Num(d.Height() - 1) + "\"",
           true);
}

void SvgDrawContext::FillSolidRect(const CRect& r, COLORREF color) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    // No half pixel here, since a fill without an outline covers whole pixels: 10 to 20 is x 10
    // and width 10. Brush, pen and raster operation play no part.
    Emit("<rect x=\"" + std::to_string(d.left) + "\" y=\"" + std::to_string(d.top) + "\" width=\"" +
         std::to_string(d.Width()) + "\" height=\"" + std::to_string(d.Height()) + "\" fill=\"" +
         ColorHex(color) + "\"/>");
}

void SvgDrawContext::Ellipse(const CRect& r) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    ArcGeometry g = ComputeArc(d, {}, {});
    Figure("<ellipse cx=\"" + Num(g.cx) + "\" cy=\"" + Num(g.cy) + "\" rx=\"" + Num(g.rx) +
               "\" ry=\"" + Num(g.ry) + "\"",
           true);
}

namespace {
// The arc's segments from its start point: counter-clockwise on the device
// is SVG's sweep flag 0.
std::string ArcSegments(const ArcGeometry& g) {
    std::string radii = Num(g.rx) + " " + Num(g.ry) + " 0 ";
    // SVG leaves out an arc that ends where it starts, so a full turn is drawn as two halves
    // through the opposite point: with the centre at 50 and the start at 80, that point is at 20.
    if (g.full) {
        double ox = 2 * g.cx - g.startX, oy = 2 * g.cy - g.startY;
        return " A" + radii + "0 0 " + Num(ox) + " " + Num(oy) + " A" + radii + "0 0 " +
               Num(g.startX) + " " + Num(g.startY);
    }
    // The flag before the sweep flag picks the longer of the two possible arcs, needed beyond 180
    // degrees.
    return " A" + radii + (g.sweep > 180 ? "1" : "0") + " 0 " + Num(g.endX) + " " + Num(g.endY);
}

std::string StartOf(const ArcGeometry& g) { return Num(g.startX) + " " + Num(g.startY); }
}  // namespace

void SvgDrawContext::Arc(const CRect& r, CPoint start, CPoint end) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    ArcGeometry g = ComputeArc(d, LPtoDP(start), LPtoDP(end));
    Figure("<path d=\"M" + StartOf(g) + ArcSegments(g) + "\"", false);
}

void SvgDrawContext::Pie(const CRect& r, CPoint start, CPoint end) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    ArcGeometry g = ComputeArc(d, LPtoDP(start), LPtoDP(end));
    std::string centre = Num(g.cx) + " " + Num(g.cy);
    // A full pie is the closed ellipse plus a separate line from the centre to the start point.
    // Otherwise the path leaves the centre, follows the arc and closes back to the centre.
    std::string path = g.full
                           ? "M" + StartOf(g) + ArcSegments(g) + " Z M" + centre + " L" + StartOf(g)
                           : "M" + centre + " L" + StartOf(g) + ArcSegments(g) + " Z";
    Figure("<path d=\"" + path + "\"", true);
}

namespace {
std::string PointList(const std::vector<CPoint>& pts) {
    std::string s;
    for (CPoint p : pts) {
        if (!s.empty()) s += ' ';
        s += Px(p.x) + "," + Px(p.y);
    }
    return s;
}
}  // namespace

void SvgDrawContext::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    Figure("<polyline points=\"" + PointList(DevicePoints(points)) + "\"", false);
}

void SvgDrawContext::Polygon(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    // Decides whether overlapping parts of a polygon that crosses itself are filled.
    const char* rule = State().polyFillMode == PolyFillMode::Winding ? "nonzero" : "evenodd";
    Figure("<polygon points=\"" + PointList(DevicePoints(points)) + "\" fill-rule=\"" + rule + "\"",
           true);
}

void SvgDrawContext::SetPixel(CPoint p, COLORREF color) {
    CPoint d = LPtoDP(p);
    // Covers one device pixel whatever the mapping's scale.
    Emit("<rect x=\"" + std::to_string(d.x) + "\" y=\"" + std::to_string(d.y) +
         "\" width=\"1\" height=\"1\" fill=\"" + ColorHex(color) + "\"/>");
}

// ---- text -------------------------------------------------------------------

void SvgDrawContext::DrawTextRun(const TextRun& run) {
    if (run.text.empty() || run.width <= 0) return;
    const DrawState& st = State();
    const LogFont& f = st.font;
    DeviceFontMetrics m = FontMetrics();

    std::string face(f.faceName, strnlen(f.faceName, sizeof f.faceName));
    // The face name is a quoted CSS string inside an XML attribute: escape
    // it for CSS first, then for XML.
    std::string cssFace;
    for (char c : face) {
        if (c == '\\' || c == '\'') cssFace += '\\';
        cssFace += c;
    }
    std::string family = face.empty() ? "sans-serif" : "'" + XmlText(cssFace) + "', sans-serif";
    // The group moves the origin to the start of the baseline, so background and text are placed
    // relative to it and turn together.
    std::string g = "<g transform=\"translate(" + Num(run.x) + " " + Num(run.y) + ")";
    // SVG turns clockwise for positive angles; the negation makes a positive run.angle turn
    // counter-clockwise.
    if (run.angle != 0) g += " rotate(" + Num(-run.angle) + ")";
    g += "\">";
    // Reaches from the ascent above the baseline to the descent below it: 9 and 2 give y -9 and
    // height 11.
    if (st.bkMode == BkMode::Opaque)
        g += "<rect x=\"0\" y=\"" + Num(-run.ascent) + "\" width=\"" + Num(run.width) +
             "\" height=\"" + Num(run.ascent + run.descent) + "\" fill=\"" + ColorHex(st.bkColor) +
             "\"/>";
    g += "<text x=\"0\" y=\"0\" font-family=\"" + family + "\" font-size=\"" + Num(m.em) + "\"";
    // 400 is SVG's normal weight, and 0 is treated as no wish, so neither is written.
    if (f.weight != 0 && f.weight != 400) g += " font-weight=\"" + std::to_string(f.weight) + "\"";
    if (f.italic) g += " font-style=\"italic\"";
    if (f.underline || f.strikeOut) {
        g += " text-decoration=\"";
        if (f.underline) g += "underline";
        if (f.underline && f.strikeOut) g += " ";
        if (f.strikeOut) g += "line-through";
        g += "\"";
    }
    // Without "preserve", SVG would collapse repeated blanks and then stretch the remaining glyphs
    // over the same measured width.
    g += " fill=\"" + ColorHex(st.textColor) + "\" textLength=\"" + Num(run.width) +
         "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">" + XmlText(run.text) +
         "</text></g>";
    // Emit puts its clip group around the rotated one, so the clip rectangle stays upright in
    // device pixels even for slanted text.
    Emit(g, run.clip);
}

/*
 * Appends a DrawRecord to m_records for drawing and state calls, and turns that list into text.
 * State calls go through DrawStateContext first and are recorded afterwards, so the snapshot taken
 * from State() already holds their effect; drawing calls mostly just fill a record. Dump later
 * walks the records and relies on those snapshots alone, so it can run at any time without
 * touching the current state. The helpers at the top format one aspect of a snapshot, or one
 * argument, as text.
 */
#include "platform/RecordingDrawContext.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

std::string Pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Rc(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Keeps a text on one line of the dump: a tab becomes \x09, a quote gets a backslash, and bytes
// from 128 up pass through unchanged, so UTF-8 stays readable.
std::string QuotedRecordingDrawContext(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Where char is signed, a byte from 128 up is negative and would pass the test for control
        // characters; the unsigned copy prevents that.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 32 || u == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// With no default label a compiler can warn about an unhandled style; the question mark after the
// switch serves values outside the enumeration.
const char* PenStyleName(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return "solid";
        case PenStyle::Dash:
            return "dash";
        case PenStyle::Dot:
            return "dot";
        case PenStyle::DashDot:
            return "dashdot";
        case PenStyle::DashDotDot:
            return "dashdotdot";
        case PenStyle::Null:
            return "null";
    }
    return "?";
}

const char* RopName(RasterOp op) {
    switch (op) {
        case RasterOp::CopyPen:
            return "copy";
        case RasterOp::Not:
            return "not";
        case RasterOp::XorPen:
            return "xor";
        case RasterOp::NotXorPen:
            return "notxor";
        case RasterOp::NotCopyPen:
            return "notcopy";
        case RasterOp::Nop:
            return "nop";
    }
    return "?";
}

const char* MapModeName(MapMode m) {
    switch (m) {
        case MapMode::Text:
            return "text";
        case MapMode::LoMetric:
            return "lometric";
        case MapMode::HiMetric:
            return "himetric";
        case MapMode::LoEnglish:
            return "loenglish";
        case MapMode::HiEnglish:
            return "hienglish";
        case MapMode::Twips:
            return "twips";
        case MapMode::Isotropic:
            return "isotropic";
        case MapMode::Anisotropic:
            return "anisotropic";
    }
    return "?";
}

std::string PenText(const Pen& p) {
    // A null pen leaves out width and colour, so two null pens that differ only there give the
    // same text and Dump writes no new line.
    if (p.style == PenStyle::Null) return "pen null";
    return std::string("pen ") + PenStyleName(p.style) + " " + std::to_string(p.width) + " " +
           ColorHex(p.color);
}

std::string BrushText(const Brush& b) {
    switch (b.style) {
        case BrushStyle::Null:
            return "brush null";
        case BrushStyle::Solid:
            return "brush solid " + ColorHex(b.color);
        case BrushStyle::Hatched:
            return "brush hatch " + std::to_string(b.hatch) + " " + ColorHex(b.color);
    }
    return "brush ?";
}

std::string FontText(const LogFont& f) {
    // strnlen stops at the end of the array, so a face name that fills it with no terminating zero
    // is still read within bounds.
    std::string face(f.faceName, strnlen(f.faceName, sizeof f.faceName));
    std::string s = "font " + QuotedRecordingDrawContext(face) + " " + std::to_string(f.height) +
                    " " + std::to_string(f.width) + " esc " + std::to_string(f.escapement) +
                    " weight " + std::to_string(f.weight);
    if (f.italic) s += " italic";
    if (f.underline) s += " underline";
    if (f.strikeOut) s += " strikeout";
    return s;
}

std::string TextColoursText(const DrawState& st) {
    std::string s = "text " + ColorHex(st.textColor) + " bk " + ColorHex(st.bkColor) +
                    (st.bkMode == BkMode::Opaque ? " opaque" : " transparent") + " align ";
    // The masked bits are compared as one field: in the GDI values TA_CENTER is 6 and includes the
    // bit of TA_RIGHT, 2, so testing single bits would take centred text for right-aligned.
    switch (st.textAlign & 6u) {
        case TA_RIGHT:
            s += "right";
            break;
        case TA_CENTER:
            s += "center";
            break;
        default:
            s += "left";
            break;
    }
    // The vertical field works the same way, TA_BASELINE (24) containing TA_BOTTOM (8); other
    // flags in textAlign do not reach the dump.
    switch (st.textAlign & 24u) {
        case TA_BOTTOM:
            s += "|bottom";
            break;
        case TA_BASELINE:
            s += "|baseline";
            break;
        default:
            s += "|top";
            break;
    }
    return s;
}

std::string MappingText(const DrawMapping& m) {
    return std::string("map ") + MapModeName(m.mode) + " " + Pt(m.windowOrg) + " " +
           std::to_string(m.windowExt.cx) + "x" + std::to_string(m.windowExt.cy) + " -> " +
           Pt(m.viewportOrg) + " " + std::to_string(m.viewportExt.cx) + "x" +
           std::to_string(m.viewportExt.cy);
}

std::string ClipText(const DrawState& st) { return st.clip ? "clip " + Rc(*st.clip) : "clip none"; }

// One decimal place hides small floating-point differences, and a trailing .0 is cut: 90.04 gives
// 90, while 22.5 stays 22.5.
std::string SweepText(double sweep) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", sweep);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string Points(const std::vector<CPoint>& pts) {
    std::string s;
    for (CPoint p : pts) s += " " + Pt(p);
    return s;
}

}  // namespace

RecordingDrawContext::RecordingDrawContext(CSize deviceSize, CSize logPixels)
    : DrawStateContext(deviceSize, logPixels) {}

// The reference points into m_records, so it is good only until the next Add, which may move the
// vector's storage; callers finish their record before that.
DrawRecord& RecordingDrawContext::Add(DrawOp op) {
    DrawRecord& r = m_records.emplace_back();
    r.op = op;
    return r;
}

// IsDrawing goes by the order of DrawOp: state calls come before LineTo, drawing calls from LineTo
// on, and a new enumerator has to be put on the right side. The result holds copies, so it stays
// valid after Clear.
std::vector<DrawRecord> RecordingDrawContext::Drawn() const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : m_records)
        if (r.IsDrawing()) out.push_back(r);
    return out;
}

// Each state setter runs, then keeps its argument with the state it left.
#define Z9_RECORD_SETTER(Type, Name, Op, Field, Expr) \
    Type RecordingDrawContext::Name(Field arg) {      \
        Type old = DrawStateContext::Name(arg);       \
        DrawRecord& r = Add(DrawOp::Op);              \
        Expr;                                         \
        r.state = State();                            \
        return old;                                   \
    }

// Pen, brush and font have no argument field in DrawRecord; the value is found in r.state, so
// (void)r merely fills the macro's Expr place. For the other setters the argument field shows what
// was asked and r.state what the base class made of it.
Z9_RECORD_SETTER(Pen, SelectPen, SelectPen, const Pen&, (void)r)
Z9_RECORD_SETTER(Brush, SelectBrush, SelectBrush, const Brush&, (void)r)
Z9_RECORD_SETTER(LogFont, SelectFont, SelectFont, const LogFont&, (void)r)
Z9_RECORD_SETTER(COLORREF, SetTextColor, SetTextColor, COLORREF, r.color = arg)
Z9_RECORD_SETTER(COLORREF, SetBkColor, SetBkColor, COLORREF, r.color = arg)
Z9_RECORD_SETTER(BkMode, SetBkMode, SetBkMode, BkMode, r.value = unsigned(arg))
Z9_RECORD_SETTER(unsigned, SetTextAlign, SetTextAlign, unsigned, r.value = arg)
Z9_RECORD_SETTER(RasterOp, SetROP2, SetROP2, RasterOp, r.value = unsigned(arg))
Z9_RECORD_SETTER(PolyFillMode, SetPolyFillMode, SetPolyFillMode, PolyFillMode,
                 r.value = unsigned(arg))
Z9_RECORD_SETTER(MapMode, SetMapMode, SetMapMode, MapMode, r.value = unsigned(arg))
Z9_RECORD_SETTER(CPoint, SetWindowOrg, SetWindowOrg, CPoint, r.points = {arg})
Z9_RECORD_SETTER(CSize, SetWindowExt, SetWindowExt, CSize, r.size = arg)
Z9_RECORD_SETTER(CPoint, SetViewportOrg, SetViewportOrg, CPoint, r.points = {arg})
Z9_RECORD_SETTER(CSize, SetViewportExt, SetViewportExt, CSize, r.size = arg)
#undef Z9_RECORD_SETTER

int RecordingDrawContext::SaveDC() {
    int level = DrawStateContext::SaveDC();
    DrawRecord& r = Add(DrawOp::SaveDC);
    r.value = static_cast<unsigned>(level);
    r.state = State();
    return level;
}

bool RecordingDrawContext::RestoreDC(int saved) {
    bool ok = DrawStateContext::RestoreDC(saved);
    DrawRecord& r = Add(DrawOp::RestoreDC);
    // A negative argument wraps in the unsigned field, -1 becoming 4294967295 with 32-bit
    // integers; casting back to int recovers it. The call is recorded whether or not it succeeded,
    // as ok goes only to the caller.
    r.value = static_cast<unsigned>(saved);
    r.state = State();
    return ok;
}

void RecordingDrawContext::IntersectClipRect(const CRect& rc) {
    DrawStateContext::IntersectClipRect(rc);
    DrawRecord& r = Add(DrawOp::IntersectClipRect);
    r.rect = rc;
    r.state = State();
}

void RecordingDrawContext::SelectClipRect(const CRect& rc) {
    DrawStateContext::SelectClipRect(rc);
    DrawRecord& r = Add(DrawOp::SelectClipRect);
    r.rect = rc;
    r.state = State();
}

void RecordingDrawContext::MoveTo(CPoint p) {
    DrawStateContext::MoveTo(p);
    DrawRecord& r = Add(DrawOp::MoveTo);
    r.points = {p};
    r.state = State();
}

void RecordingDrawContext::LineTo(CPoint p) {
    DrawRecord& r = Add(DrawOp::LineTo);
    // The start is read before Position() changes. From 0,0 a LineTo 10,5 stores 0,0 and 10,5 and
    // leaves the position at 10,5, where a following LineTo begins.
    r.points = {State().position, p};
    Position() = p;
    r.state = State();
}

void RecordingDrawContext::Rectangle(const CRect& rc) {
    DrawRecord& r = Add(DrawOp::Rectangle);
    r.rect = rc;
    r.state = State();
}

void RecordingDrawContext::FillSolidRect(const CRect& rc, COLORREF color) {
    DrawRecord& r = Add(DrawOp::FillSolidRect);
    r.rect = rc;
    r.color = color;
    r.state = State();
}

void RecordingDrawContext::Ellipse(const CRect& rc) {
    DrawRecord& r = Add(DrawOp::Ellipse);
    r.rect = rc;
    r.state = State();
}

void RecordingDrawContext::AddArc(DrawOp op, const CRect& rc, CPoint start, CPoint end) {
    DrawRecord& r = Add(op);
    r.rect = rc;
    r.points = {start, end};
    // The sweep is measured on device points with the mapping in force now, since a mapping that
    // flips one axis also reverses the direction seen on the device; rect and points stay in
    // logical units.
    r.sweep = ComputeArc(LPtoDP(rc), LPtoDP(start), LPtoDP(end)).sweep;
    r.state = State();
}

void RecordingDrawContext::Arc(const CRect& rc, CPoint start, CPoint end) {
    AddArc(DrawOp::Arc, rc, start, end);
}

void RecordingDrawContext::Pie(const CRect& rc, CPoint start, CPoint end) {
    AddArc(DrawOp::Pie, rc, start, end);
}

// The current position is left alone, so a LineTo after a Polyline starts from the position set
// before it.
void RecordingDrawContext::AddPoints(DrawOp op, const std::vector<CPoint>& points) {
    DrawRecord& r = Add(op);
    r.points = points;
    r.state = State();
}

void RecordingDrawContext::Polyline(const std::vector<CPoint>& points) {
    AddPoints(DrawOp::Polyline, points);
}

void RecordingDrawContext::Polygon(const std::vector<CPoint>& points) {
    AddPoints(DrawOp::Polygon, points);
}

void RecordingDrawContext::SetPixel(CPoint p, COLORREF color) {
    DrawRecord& r = Add(DrawOp::SetPixel);
    r.points = {p};
    r.color = color;
    r.state = State();
}

void RecordingDrawContext::TextOut(CPoint p, std::string_view text) {
    DrawRecord& r = Add(DrawOp::TextOut);
    r.points = {p};
    r.text = std::string(text);
    r.state = State();
}

int RecordingDrawContext::DrawText(std::string_view text, CRect& rc, unsigned format) {
    // The base call may write to rc, so the caller's rectangle is copied first and both versions
    // are recorded.
    CRect given = rc;
    int height = DrawStateContext::DrawText(text, rc, format);
    DrawRecord& r = Add(DrawOp::DrawText);
    r.rect = given;
    r.result = rc;
    r.value = format;
    r.text = std::string(text);
    r.state = State();
    return height;
}

std::string RecordingDrawContext::Dump() const {
    std::ostringstream out;
    // The state last written, per aspect; empty until first written.
    std::string pen, brush, rop, fill, font, text, map, clip;
    // last begins empty and no state line is empty, so the first use of an aspect is written.
    // Comparing text rather than calls means that a pen changed and changed back between two lines
    // leaves no trace.
    auto put = [&out](std::string& last, const std::string& now) {
        if (now != last) out << now << "\n";
        last = now;
    };
    for (const DrawRecord& r : m_records) {
        if (!r.IsDrawing()) continue;
        const DrawState& st = r.state;
        // Mapping and clip are written for any drawing call, the other aspects only for calls that
        // use them, so a pen selected before a TextOut shows up at the next line or figure.
        put(map, MappingText(st.mapping));
        put(clip, ClipText(st));
        // FillSolidRect and SetPixel belong to none of the three groups below, as they carry their
        // own colour.
        bool figure = r.op == DrawOp::Rectangle || r.op == DrawOp::Ellipse || r.op == DrawOp::Pie ||
                      r.op == DrawOp::Polygon;
        bool line =
            figure || r.op == DrawOp::LineTo || r.op == DrawOp::Arc || r.op == DrawOp::Polyline;
        bool isText = r.op == DrawOp::TextOut || r.op == DrawOp::DrawText;
        if (line) {
            put(pen, PenText(st.pen));
            put(rop, std::string("rop ") + RopName(st.rop));
        }
        if (figure) put(brush, BrushText(st.brush));
        if (r.op == DrawOp::Polygon)
            put(fill, st.polyFillMode == PolyFillMode::Winding ? "fill winding" : "fill alternate");
        if (isText) {
            put(font, FontText(st.font));
            put(text, TextColoursText(st));
        }
        switch (r.op) {
            case DrawOp::LineTo:
                out << "LineTo " << Pt(r.points[0]) << " -> " << Pt(r.points[1]);
                break;
            case DrawOp::Rectangle:
                out << "Rectangle " << Rc(r.rect);
                break;
            case DrawOp::FillSolidRect:
                out << "FillSolidRect " << Rc(r.rect) << " " << ColorHex(r.color);
                break;
            case DrawOp::Ellipse:
                out << "Ellipse " << Rc(r.rect);
                break;
            case DrawOp::Arc:
            case DrawOp::Pie:
                out << (r.op == DrawOp::Arc ? "Arc " : "Pie ") << Rc(r.rect) << " "
                    << Pt(r.points[0]) << " " << Pt(r.points[1]) << " sweep " << SweepText(r.sweep);
                break;
            case DrawOp::Polyline:
                out << "Polyline" << Points(r.points);
                break;
            case DrawOp::Polygon:
                out << "Polygon" << Points(r.points);
                break;
            case DrawOp::SetPixel:
                out << "SetPixel " << Pt(r.points[0]) << " " << ColorHex(r.color);
                break;
            case DrawOp::TextOut:
                out << "TextOut " << Pt(r.points[0]) << " " << QuotedRecordingDrawContext(r.text);
                break;
            case DrawOp::DrawText: {
                char fmt[16];
                std::snprintf(fmt, sizeof fmt, "0x%x", r.value);
                out << "DrawText " << Rc(r.rect) << " " << fmt << " "
                    << QuotedRecordingDrawContext(r.text);
                if (r.value & DT_CALCRECT) out << " -> " << Rc(r.result);
                break;
            }
            // State calls were skipped above and each drawing call has a case, so nothing lands
            // here; a new drawing call without a case would leave a blank line.
            default:
                break;
        }
        out << "\n";
    }
    return out.str();
}

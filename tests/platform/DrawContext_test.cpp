/*
 * Exercises the drawing layer from coordinate arithmetic up to finished output, without a real
 * display. Mapping, saved states, clipping, arcs and text measurement are checked mostly through a
 * recording context, which keeps each call as data together with the state it ran under; an SVG
 * context then receives similar calls and its document text is searched for the expected elements.
 * The two sides share the table of arc cases, so geometry, recording and SVG must agree on the
 * same numbers. Expected values assume 96 units per inch unless a test passes its own resolution,
 * and text sizes come from a built-in width table rather than installed fonts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DrawState.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SansFontMetrics.h"
#include "platform/SvgDrawContext.h"

namespace {

// Builds a font from the few fields these tests vary and leaves the others at the defaults of
// LogFont. A negative height asks for the character height and a positive one for the full cell,
// so -100 and 112 give the same size in the extent tests below.
LogFont Font(int height, int width = 0, int escapement = 0, const char* face = "Arial") {
    LogFont f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    // Copies at most one byte less than the array holds, so a longer name is cut and the last byte
    // keeps its initial value.
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}

// A minimal well-formedness check: balanced tags, quoted attributes, no
// stray '<' or '&' in character data, no control characters.
::testing::AssertionResult WellFormedXml(const std::string& xml) {
    // Names of the elements opened so far and not yet closed, innermost last; a closing tag has to
    // match the back.
    std::vector<std::string> open;
    size_t i = 0;
    // Captures i by reference, so a message gives the position where the current token starts, not
    // the exact character inside a tag that failed.
    auto fail = [&](const std::string& why) {
        return ::testing::AssertionFailure() << why << " at offset " << i;
    };
    while (i < xml.size()) {
        char c = xml[i];
        // XML 1.0 forbids the control characters below 0x20 apart from tab, line feed and carriage
        // return. The cast keeps bytes from 0x80 up from comparing as negative where char is
        // signed.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t')
            return fail("control character");
        if (c == '&') {
            size_t semi = xml.find(';', i);
            // Without a semicolon the length is 0, so the entity is empty, matches none of the
            // five names and fails before semi + 1 is used. Numeric references such as &#38; are
            // rejected too.
            std::string ent = xml.substr(i, semi == std::string::npos ? 0 : semi - i + 1);
            if (ent != "&amp;" && ent != "&lt;" && ent != "&gt;" && ent != "&quot;" &&
                ent != "&apos;")
                return fail("bad entity");
            i = semi + 1;
            continue;
        }
        if (c != '<') {
            if (c == '>') return fail("stray >");
            ++i;
            continue;
        }
        if (xml.compare(i, 2, "<?") == 0) {
            i = xml.find("?>", i);
            if (i == std::string::npos) return fail("unterminated declaration");
            i += 2;
            continue;
        }
        // Reading one past the last character is allowed on a std::string and yields a null
        // character, so a lone '<' at the end goes on to fail as an empty tag name.
        bool closing = xml[i + 1] == '/';
        size_t j = i + (closing ? 2 : 1);
        size_t nameEnd = j;
        while (nameEnd < xml.size() && (std::isalnum(static_cast<unsigned char>(xml[nameEnd])) ||
                                        xml[nameEnd] == ':' || xml[nameEnd] == '-'))
            ++nameEnd;
        std::string name = xml.substr(j, nameEnd - j);
        if (name.empty()) return fail("empty tag name");
        // Attributes: name="value" pairs up to > or />.
        size_t k = nameEnd;
        bool selfClosing = false;
        while (true) {
            while (k < xml.size() && xml[k] == ' ') ++k;
            if (k >= xml.size()) return fail("unterminated tag");
            if (xml[k] == '>') break;
            if (xml.compare(k, 2, "/>") == 0) {
                selfClosing = true;
                // Steps over the slash so that both ways out of the loop leave k on the '>', which
                // the final i = k + 1 relies on.
                ++k;
                break;
            }
            size_t eq = xml.find('=', k);
            // A name without a value, or one in single quotes, is refused here; the contexts are
            // expected to write double quotes.
            if (eq == std::string::npos || xml[eq + 1] != '"') return fail("unquoted attribute");
            size_t endq = xml.find('"', eq + 2);
            std::string value = xml.substr(eq + 2, endq - eq - 2);
            if (value.find('<') != std::string::npos) return fail("< in attribute");
            // Tests each ampersand in the value against the same five entities that character data
            // may use, since an attribute is skipped as a whole and does not pass through the
            // check at the top of the loop.
            for (size_t a = value.find('&'); a != std::string::npos; a = value.find('&', a + 1))
                if (value.compare(a, 5, "&amp;") != 0 && value.compare(a, 6, "&quot;") != 0 &&
                    value.compare(a, 6, "&apos;") != 0 && value.compare(a, 4, "&lt;") != 0 &&
                    value.compare(a, 4, "&gt;") != 0)
                    return fail("bad entity in attribute");
            k = endq + 1;
        }
        if (closing) {
            if (open.empty() || open.back() != name) return fail("mismatched </" + name + ">");
            open.pop_back();
        } else if (!selfClosing) {
            open.push_back(name);
        }
        i = k + 1;
    }
    // Elements still open at the end are an error as well; the innermost one is named.
    if (!open.empty()) return ::testing::AssertionFailure() << "unclosed <" << open.back() << ">";
    return ::testing::AssertionSuccess();
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    // Moves on by one character after a match, so overlapping matches count separately.
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

// ---- mapping ----------------------------------------------------------------

struct MappingCase {
    const char* name;
    // Selects the scale: the metric, English and twips modes have fixed ones, while the
    // anisotropic rows supply their own extents.
    MapMode mode;
    CPoint windowOrg, viewportOrg;
    CSize windowExt, viewportExt;  // set only in the isotropic and anisotropic modes
    // Each pair is checked in both directions, so the values must divide evenly. In the view scale
    // row, (180 - 100) * 125 / 1000 + 10 = 20 and (260 - 100) * 125 / 1000 + 20 = 40.
    CPoint logical, device;
};

// The physical modes have y running up, so a negative logical y lands at a positive device y: in
// the 0.1 mm mode 254 units are one inch, or 96 pixels, and -508 becomes 192. The flipped row gets
// the same effect from a negative viewport extent: 300 - 100 = 200.
TEST(DrawMapping, LogicalToDeviceAndBackInEveryMode) {
    const MappingCase cases[] = {
        {"text", MapMode::Text, {}, {}, {}, {}, {10, 20}, {10, 20}},
        {"text with origins", MapMode::Text, {5, 5}, {100, 50}, {}, {}, {10, 20}, {105, 65}},
        {"lometric", MapMode::LoMetric, {}, {}, {}, {}, {254, -508}, {96, 192}},
        {"himetric", MapMode::HiMetric, {}, {}, {}, {}, {2540, -2540}, {96, 96}},
        {"loenglish", MapMode::LoEnglish, {}, {}, {}, {}, {100, -250}, {96, 240}},
        {"hienglish", MapMode::HiEnglish, {}, {}, {}, {}, {1000, 500}, {96, -48}},
        {"twips", MapMode::Twips, {}, {}, {}, {}, {1440, -720}, {96, 48}},
        {"view scale",
         MapMode::Anisotropic,
         {100, 100},
         {10, 20},
         {1000, 1000},
         {125, 125},
         {180, 260},
         {20, 40}},
        {"flipped y", MapMode::Anisotropic, {}, {0, 300}, {10, 10}, {10, -10}, {7, 100}, {7, 200}},
        {"stretched", MapMode::Anisotropic, {}, {}, {100, 100}, {300, 50}, {10, 10}, {30, 5}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext dc;
        dc.SetMapMode(c.mode);
        dc.SetWindowOrg(c.windowOrg);
        dc.SetViewportOrg(c.viewportOrg);
        // Extents must follow the mode, because the setters leave them alone in modes with a fixed
        // scale.
        if (c.mode == MapMode::Anisotropic) {
            dc.SetWindowExt(c.windowExt);
            dc.SetViewportExt(c.viewportExt);
        }
        EXPECT_EQ(dc.LPtoDP(c.logical), c.device);
        EXPECT_EQ(dc.DPtoLP(c.device), c.logical);
    }
}

TEST(DrawMapping, ModesKeepThePlatformsNumbers) {
    // Pictures and files hold mapping modes as numbers.
    EXPECT_EQ(static_cast<int>(MapMode::Text), 1);
    // These agree with the Win32 values MM_LOENGLISH 4, MM_ANISOTROPIC 8, R2_NOTXORPEN 10 and
    // R2_COPYPEN 13. Reordering the enumerators would change the meaning of numbers already
    // stored.
    EXPECT_EQ(static_cast<int>(MapMode::LoEnglish), 4);
    EXPECT_EQ(static_cast<int>(MapMode::Anisotropic), 8);
    EXPECT_EQ(static_cast<int>(RasterOp::NotXorPen), 10);
    EXPECT_EQ(static_cast<int>(RasterOp::CopyPen), 13);
}

// Halves go towards positive infinity on both sides of zero, not away from zero. That keeps the
// rounding the same wherever the origin lies: 12/8 = 1.5 gives 2, while -12/8 = -1.5 gives -1.
TEST(DrawMapping, RoundsHalvesUpward) {
    DrawMapping m;
    m.SetMapMode(MapMode::Anisotropic);
    m.SetWindowExt({8, 8});
    m.SetViewportExt({1, 1});
    // 4/8 = 0.5 rounds to 1, -4/8 = -0.5 to 0, 3/8 to 0, -5/8 to -1.
    EXPECT_EQ(m.LPtoDP({4, -4}), CPoint(1, 0));
    EXPECT_EQ(m.LPtoDP({3, -5}), CPoint(0, -1));
    EXPECT_EQ(m.LPtoDP({12, -12}), CPoint(2, -1));
    // The way back multiplies by 8 and is exact, but it does not undo rounding: (4, -4) went to
    // (1, 0), which would return as (8, 0).
    EXPECT_EQ(m.DPtoLP({1, -1}), CPoint(8, -8));
}

TEST(DrawMapping, ExtentsOnlyInTheScalableModesAndNeverZero) {
    DrawMapping m;
    // The setter returns an extent even when it refuses the change; the last lines of this test
    // show that it is the one in force before the call.
    EXPECT_EQ(m.SetWindowExt({100, 100}), CSize(1, 1));
    EXPECT_EQ(m.windowExt, CSize(1, 1)) << "text mode keeps its extents";

    m.SetMapMode(MapMode::LoEnglish);
    EXPECT_EQ(m.windowExt, CSize(100, 100));
    // The negative y extent is what makes y run up: 100 logical units are 96 pixels in either
    // direction, with the sign turned on the y axis.
    EXPECT_EQ(m.viewportExt, CSize(96, -96));

    // Anisotropic keeps the extents in force, then takes new ones.
    m.SetMapMode(MapMode::Anisotropic);
    EXPECT_EQ(m.windowExt, CSize(100, 100));
    // A zero in one component rejects the whole size, so the 5 is not taken over either. A zero
    // window extent would divide by zero when mapping to the device, and a zero viewport extent on
    // the way back.
    m.SetWindowExt({0, 5});
    m.SetViewportExt({7, 0});
    EXPECT_EQ(m.windowExt, CSize(100, 100));
    EXPECT_EQ(m.viewportExt, CSize(96, -96));
    EXPECT_EQ(m.SetWindowExt({1, 1}), CSize(100, 100));
    EXPECT_EQ(m.windowExt, CSize(1, 1));
}

// Both axes must end with the same scale, so the smaller of the two wins and the other viewport
// extent is cut down. For 1000x500 into 100x100 the scales are 0.1 and 0.2; y takes 0.1 and
// becomes 500 * 0.1 = 50. Signs survive, as in 200x-50 becoming 50x-50.
TEST(DrawMapping, IsotropicShrinksTheLongerAxis) {
    struct Case {
        CSize window, viewport, expected;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 100}}, {{100, 100}, {100, 300}, {100, 100}},
        {{100, 100}, {200, -50}, {50, -50}},  {{1000, 500}, {100, 100}, {100, 50}},
        {{100000, 1}, {1, 1}, {1, 1}},  // never shrinks to zero
    };
    for (const Case& c : cases) {
        DrawMapping m;
        m.SetMapMode(MapMode::Isotropic);
        EXPECT_EQ(m.windowExt, CSize(254, 254)) << "starts like the 0.1 mm mode";
        // The window extent goes in first and the result is read after the viewport extent, so the
        // expected size reflects both.
        m.SetWindowExt(c.window);
        m.SetViewportExt(c.viewport);
        EXPECT_EQ(m.viewportExt, c.expected)
            << c.window.cx << "x" << c.window.cy << " / " << c.viewport.cx << "x" << c.viewport.cy;
    }
}

TEST(DrawMapping, RectanglesConvertCornerByCorner) {
    RecordingDrawContext dc;
    dc.SetMapMode(MapMode::LoEnglish);
    // The two logical rectangles differ in which edge is on top, yet both give a device rectangle
    // with top above bottom. Converted corners must therefore be put in order on the device side.
    EXPECT_EQ(dc.LPtoDP(CRect(0, 0, 100, -50)), CRect(0, 0, 96, 48));
    EXPECT_EQ(dc.LPtoDP(CRect(0, -50, 100, 0)), CRect(0, 0, 96, 48));
    // The way back is not reordered: the device top stays the top, so in a y-up mode the logical
    // bottom is the smaller number.
    EXPECT_EQ(dc.DPtoLP(CRect(0, 0, 96, 48)), CRect(0, 0, 100, -50));
}

// ---- saved states and clipping ----------------------------------------------

TEST(DrawStateContext, SaveAndRestoreByLevel) {
    RecordingDrawContext dc;
    Pen red{PenStyle::Solid, 1, RGB(255, 0, 0)};
    Pen blue{PenStyle::Dash, 2, RGB(0, 0, 255)};
    // Levels count from 1, and SaveDC returns the level it has just stored.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SelectPen(red);
    dc.SetMapMode(MapMode::LoEnglish);
    dc.IntersectClipRect({0, 0, 10, -10});
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SelectPen(blue);
    EXPECT_EQ(dc.SaveDC(), 3);

    // A negative argument counts back from the newest save, so -1 takes level 3. Blue was selected
    // before that save and therefore remains.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.State().pen, blue);
    // A positive argument names a level outright. Restoring it brings back what was in force at
    // that save and uses up the level along with those above it.
    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.State().pen, red);
    EXPECT_EQ(dc.GetMapMode(), MapMode::LoEnglish);
    EXPECT_FALSE(dc.RestoreDC(2)) << "level 2 was used up";
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.State().pen, Pen{});
    EXPECT_EQ(dc.GetMapMode(), MapMode::Text);
    EXPECT_FALSE(dc.State().clip);
    // With no saved level left, a relative restore fails; 0 names no level and fails as well.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(0));
}

// Intersecting can only narrow the clip, while selecting replaces it, even after it has become
// empty. Empty braces mean no clip at all, not an empty rectangle, and the box is then the whole
// surface.
TEST(DrawStateContext, ClipNarrowsReplacesAndClears) {
    RecordingDrawContext dc({200, 100});
    EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 200, 100));
    // The right edge of 300 lies beyond the surface, so the reported box stops at 200.
    dc.IntersectClipRect({10, 10, 300, 50});
    EXPECT_EQ(dc.GetClipBox(), CRect(10, 10, 200, 50));
    dc.IntersectClipRect({0, 20, 50, 90});
    EXPECT_EQ(dc.GetClipBox(), CRect(10, 20, 50, 50));
    dc.IntersectClipRect({100, 100, 120, 120});
    EXPECT_TRUE(dc.GetClipBox().IsRectEmpty()) << "nothing left to draw on";
    dc.SelectClipRect({5, 5, 15, 15});
    EXPECT_EQ(dc.GetClipBox(), CRect(5, 5, 15, 15));
    dc.SelectClipRect({});
    EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 200, 100));

    // Set through the mapping, answered in logical units.
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({10, 10});
    dc.SetViewportExt({1, 1});
    dc.IntersectClipRect({100, 100, 500, 300});
    // The clip is held in device units: 100 / 10 = 10 and 500 / 10 = 50. GetClipBox multiplies
    // back through the current mapping.
    EXPECT_EQ(dc.State().clip, CRect(10, 10, 50, 30));
    EXPECT_EQ(dc.GetClipBox(), CRect(100, 100, 500, 300));
}

TEST(DrawStateContext, DeviceFacts) {
    // The first pair is the surface size in pixels and the second the resolution per inch for each
    // axis.
    RecordingDrawContext dc({640, 480}, {120, 144});
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsX), 120);
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsY), 144);
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzRes), 640);
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::VertRes), 480);
    dc.SetMapMode(MapMode::LoEnglish);
    // The physical modes follow the device's resolution: 100 hundredths of an inch are 120 pixels
    // across and 144 down.
    EXPECT_EQ(dc.LPtoDP(CPoint(100, -100)), CPoint(120, 144));
}

// ---- arcs -------------------------------------------------------------------

// Device space with y down, the figure bounded by (0, 0, 100, 100): centre
// (50, 50), outline through pixel centres at radius 49.5.
struct ArcCase {
    const char* name;
    // These need not lie on the outline; each one fixes a direction from the centre. The point
    // (1000, -900) is 950 right of and 950 above (50, 50), so the arc starts at 45 degrees, at 50
    // + 49.5 * 0.7071 = 85.0 across and 15.0 down.
    CPoint start, end;
    // Degrees turned counter-clockwise as seen on the device, from the start radial to the end
    // radial. Swapping the two points of a quarter turn gives 270, not -90.
    double sweep;
    double startX, startY, endX, endY;
};

const ArcCase kArcCases[] = {
    {"east to north", {100, 50}, {50, 0}, 90, 99.5, 50, 50, 0.5},
    {"north to east", {50, 0}, {100, 50}, 270, 50, 0.5, 99.5, 50},
    {"east to west over the top", {100, 50}, {0, 50}, 180, 99.5, 50, 0.5, 50},
    {"west to east under the bottom", {0, 50}, {100, 50}, 180, 0.5, 50, 99.5, 50},
    {"south to east", {50, 100}, {100, 50}, 90, 50, 99.5, 99.5, 50},
    {"same point: whole ellipse", {100, 50}, {100, 50}, 360, 99.5, 50, 99.5, 50},
    {"same radial: whole ellipse", {100, 50}, {500, 50}, 360, 99.5, 50, 99.5, 50},
    {"points far outside", {1000, -900}, {-900, 1000}, 180, 85.0, 15.0, 15.0, 85.0},
};

TEST(ArcGeometry, CounterClockwiseFromStartRadialToEndRadial) {
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(c.name);
        ArcGeometry g = DrawStateContext::ComputeArc({0, 0, 100, 100}, c.start, c.end);
        EXPECT_NEAR(g.sweep, c.sweep, 1e-6);
        // An exact comparison is fine here, since 360 is a literal from the table. Start and end
        // on one radial mean the whole ellipse, never an empty arc.
        EXPECT_EQ(g.full, c.sweep == 360);
        EXPECT_NEAR(g.startX, c.startX, 0.01);
        EXPECT_NEAR(g.startY, c.startY, 0.01);
        EXPECT_NEAR(g.endX, c.endX, 0.01);
        EXPECT_NEAR(g.endY, c.endY, 0.01);
    }
}

TEST(ArcGeometry, EllipsePointsLieOnTheRadials) {
    // A wide ellipse: the point found for a radial lies on that radial.
    CRect r{0, 0, 200, 100};
    for (CPoint p : {CPoint(200, 0), CPoint(0, 0), CPoint(30, 100), CPoint(180, 90)}) {
        ArcGeometry g = DrawStateContext::ComputeArc(r, p, {100, 100});
        // The cross product of two vectors from the centre (100, 50), one to the computed point
        // and one to the given point. It is zero when both lie on one line through the centre.
        // Scaling the circle's angle without correcting for the unequal radii would fail this for
        // (30, 100) and (180, 90).
        double cross = (g.startX - 100) * (p.y - 50) - (g.startY - 50) * (p.x - 100);
        EXPECT_NEAR(cross, 0, 1e-6) << p.x << "," << p.y;
        // Puts the point into the ellipse equation with the radii that ComputeArc reports; the sum
        // is 1 on the outline.
        double onEllipse =
            std::pow((g.startX - 100) / g.rx, 2) + std::pow((g.startY - 50) / g.ry, 2);
        EXPECT_NEAR(onEllipse, 1, 1e-9);
    }
}

TEST(RecordingDrawContext, ArcsKeepTheirArgumentsAndSweep) {
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext dc;
        dc.Arc({0, 0, 100, 100}, c.start, c.end);
        // Drawn leaves out calls that merely change state, so the arc is the sole entry. It is
        // kept in a local because r refers into it.
        std::vector<DrawRecord> drawn = dc.Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        const DrawRecord& r = drawn[0];
        EXPECT_EQ(r.op, DrawOp::Arc);
        EXPECT_EQ(r.rect, CRect(0, 0, 100, 100));
        EXPECT_EQ(r.points, (std::vector<CPoint>{c.start, c.end}));
        EXPECT_NEAR(r.sweep, c.sweep, 1e-6);
    }
}

TEST(RecordingDrawContext, ArcDirectionIsTheDevicesWhenYRunsUp) {
    // In a y-up mode logical "north" is up on the device too, so east to
    // north still turns a quarter counter-clockwise on the device.
    RecordingDrawContext dc;
    dc.SetMapMode(MapMode::LoEnglish);
    dc.Arc({0, 0, 200, -200}, {200, -100}, {100, 0});
    // The sweep must be measured after mapping. Taking the logical y as pointing down would turn
    // this quarter into 270.
    EXPECT_NEAR(dc.Drawn()[0].sweep, 90, 1e-6);
    // A mirrored x axis turns it round.
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({1, 1});
    // East becomes west on the device while (50, 0) stays at the top, so counter-clockwise from
    // west to north passes south and east: 270 degrees.
    dc.SetViewportExt({-1, 1});
    dc.SetViewportOrg({500, 0});
    dc.Arc({0, 0, 100, 100}, {100, 50}, {50, 0});
    EXPECT_NEAR(dc.Drawn()[1].sweep, 270, 1e-6);
}

TEST(SvgDrawContext, ArcsAreCounterClockwisePathArcs) {
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(c.name);
        SvgDrawContext dc({100, 100});
        dc.Arc({0, 0, 100, 100}, c.start, c.end);
        std::string svg = dc.Document();
        EXPECT_TRUE(WellFormedXml(svg));
        size_t d = svg.find("<path d=\"M");
        ASSERT_NE(d, std::string::npos) << svg;
        // The offset 9 is the length of the searched text up to and including the opening quote,
        // so the path starts at its M and ends before the closing quote.
        std::string path = svg.substr(d + 9, svg.find('"', d + 9) - d - 9);
        // Every arc segment turns with SVG's sweep flag 0 (counter-clockwise
        // on a y-down canvas).
        double sx, sy, rx, ry, rot, ex, ey;
        int large, sweep, used = 0;
        // The final %n stores a position but does not count as a conversion, so a full match
        // returns 9.
        ASSERT_EQ(std::sscanf(path.c_str(), "M%lf %lf A%lf %lf %lf %d %d %lf %lf%n", &sx, &sy, &rx,
                              &ry, &rot, &large, &sweep, &ex, &ey, &used),
                  9)
            << path;
        EXPECT_NEAR(sx, c.startX, 0.01);
        EXPECT_NEAR(sy, c.startY, 0.01);
        EXPECT_EQ(rx, 49.5);
        EXPECT_EQ(sweep, 0);
        // An SVG arc whose two ends coincide is not drawn at all, so a whole ellipse needs two
        // segments. The end values read above then belong to the first half and are not compared.
        if (c.sweep == 360) {
            EXPECT_EQ(Count(path, " A"), 2u) << "a whole ellipse in two halves: " << path;
        } else {
            // SVG's large-arc flag picks the longer of two possible arcs. Exactly 180 degrees
            // leaves it at 0, where both choices are the same length.
            EXPECT_EQ(large, c.sweep > 180 ? 1 : 0);
            EXPECT_NEAR(ex, c.endX, 0.01);
            EXPECT_NEAR(ey, c.endY, 0.01);
            EXPECT_EQ(Count(path, " A"), 1u);
        }
    }
}

// ---- text -------------------------------------------------------------------

TEST(DrawStateContext, TextExtentsFromTheSansWidths) {
    struct Case {
        const char* name;
        LogFont font;
        bool scaled;  // drawn at one device unit per 8 logical units
        const char* text;
        CSize extent;
    } cases[] = {
        // em 100: "A" is 66.7 wide; a line is 91 + 21 high.
        {"character height", Font(-100), false, "A", {67, 112}},
        {"cell height", Font(112), false, "A", {67, 112}},
        {"digits", Font(-100), false, "0123456789", {556, 112}},
        {"width doubles the face's average", Font(-100, 88), false, "A", {133, 112}},
        {"control characters take no room", Font(-100), false, "A\r\n", {67, 112}},
        {"empty", Font(-100), false, "", {0, 112}},
        // em 12 pixels: "0" is 6.7 -> 7 pixels = 56 logical; 11 + 3 pixels high.
        {"through the mapping", Font(-96), true, "0", {56, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext dc;
        if (c.scaled) {
            dc.SetMapMode(MapMode::Anisotropic);
            dc.SetWindowExt({1000, 1000});
            dc.SetViewportExt({125, 125});
        }
        // The font comes after the mapping here, so its logical height is set under the scale it
        // will be measured with.
        dc.SelectFont(c.font);
        EXPECT_EQ(dc.GetTextExtent(c.text), c.extent);
    }
}

TEST(DrawStateContext, TextMetrics) {
    RecordingDrawContext dc;
    dc.SelectFont(Font(-100));
    TextMetric tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.ascent, 91);
    EXPECT_EQ(tm.descent, 21);
    // Ascent and descent add up to the height, and the internal leading is what the cell has
    // beyond the 100-unit character height: 112 - 100 = 12.
    EXPECT_EQ(tm.height, 112);
    EXPECT_EQ(tm.internalLeading, 12);
    EXPECT_EQ(tm.externalLeading, 3);
    // This average is what a requested width is measured against: asking for 88 in the extent test
    // stretches the text by two.
    EXPECT_EQ(tm.aveCharWidth, 44);
    EXPECT_EQ(tm.maxCharWidth, 101);
}

// A CR LF pair is one break, while a lone CR or LF is one each, so the second row has four lines
// and a height of 44. In the word break row two words and a space take 36.14 pixels and fit in 40;
// a third would need 55.6, so it wraps.
TEST(DrawStateContext, DrawTextMeasuresLinesAndWords) {
    // em 10: "a" 5.56, " " 2.78; a line is 9 + 2 = 11 high.
    struct Case {
        const char* name;
        const char* text;
        unsigned format;
        CRect rect, fitted;
        int height;
    } cases[] = {
        {"one line", "aaaa", DT_CALCRECT, {10, 20, 11, 21}, {10, 20, 32, 31}, 11},
        {"line breaks", "aa\r\naaaa\nb\rc", DT_CALCRECT, {0, 0, 1, 1}, {0, 0, 22, 44}, 44},
        {"trailing break adds no line", "aa\r\n", DT_CALCRECT, {0, 0, 1, 1}, {0, 0, 11, 11}, 11},
        {"single line keeps breaks out",
         "aa\r\naa",
         DT_CALCRECT | DT_SINGLELINE,
         {0, 0, 1, 1},
         {0, 0, 22, 11},
         11},
        {"word break",
         "aaa aaa aaa",
         DT_CALCRECT | DT_WORDBREAK,
         {0, 0, 40, 1},
         {0, 0, 36, 22},
         22},
        {"long word stays whole",
         "aaaaaaaaaa aa",
         DT_CALCRECT | DT_WORDBREAK,
         {0, 0, 20, 1},
         {0, 0, 56, 22},
         22},
        {"prefix", "&File", DT_CALCRECT, {0, 0, 1, 1}, {0, 0, 16, 11}, 11},
        {"no prefix", "&File", DT_CALCRECT | DT_NOPREFIX, {0, 0, 1, 1}, {0, 0, 23, 11}, 11},
        {"empty", "", DT_CALCRECT, {5, 5, 50, 50}, {5, 5, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext dc;
        dc.SelectFont(Font(-10));
        // DrawText writes the fitted rectangle into its argument, so it gets a copy and the table
        // keeps its input. The top-left corner stays put, and empty text shrinks the rectangle to
        // that corner.
        CRect r = c.rect;
        EXPECT_EQ(dc.DrawText(c.text, r, c.format), c.height);
        EXPECT_EQ(r, c.fitted);
    }
}

TEST(DrawStateContext, DrawTextFitsThroughTheMapping) {
    // One device pixel per 8 logical units: the fitted rectangle is logical.
    RecordingDrawContext dc;
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({8, 8});
    dc.SetViewportExt({1, 1});
    dc.SelectFont(Font(-80));
    CRect r{80, 80, 81, 81};
    // Four letters are 22 pixels, or 176 units, so the right edge is 80 + 176 = 256; one line is
    // 11 pixels, or 88 units.
    EXPECT_EQ(dc.DrawText("aaaa", r, DT_CALCRECT), 88);
    EXPECT_EQ(r, CRect(80, 80, 256, 168));

    // With y up the text grows downward on the device, to smaller y.
    dc.SetMapMode(MapMode::LoEnglish);
    dc.SelectFont(Font(-100));
    r = {0, 0, 1, -1};
    // The font is 96 pixels here. The width of 53 pixels returns as 55 units and the height of 107
    // as 111. The returned height is positive although the bottom edge moves to a negative y.
    EXPECT_EQ(dc.DrawText("a", r, DT_CALCRECT), 111);
    EXPECT_EQ(r, CRect(0, 0, 55, -111));
}

// ---- recording --------------------------------------------------------------

TEST(RecordingDrawContext, KeepsEveryCallWithTheStateInForce) {
    RecordingDrawContext dc;
    Pen red{PenStyle::Dot, 0, RGB(255, 0, 0)};
    dc.SelectPen(red);
    dc.SetROP2(RasterOp::NotXorPen);
    dc.MoveTo({1, 2});
    dc.LineTo({3, 4});
    dc.SetROP2(RasterOp::CopyPen);
    dc.LineTo({5, 6});

    // Setters and MoveTo are records too, so the two lines sit at 3 and 5 among six entries, while
    // Drawn counts just those two.
    const auto& recs = dc.Records();
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[0].op, DrawOp::SelectPen);
    EXPECT_EQ(recs[3].op, DrawOp::LineTo);
    // A line stores the current position as its first point and then moves it, so the second line
    // starts at (3, 4).
    EXPECT_EQ(recs[3].points, (std::vector<CPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(recs[3].state.pen, red);
    // The state is a snapshot: the later SetROP2 must not reach back into this record.
    EXPECT_EQ(recs[3].state.rop, RasterOp::NotXorPen);
    EXPECT_EQ(recs[5].points, (std::vector<CPoint>{{3, 4}, {5, 6}}));
    EXPECT_EQ(recs[5].state.rop, RasterOp::CopyPen);
    EXPECT_EQ(dc.Drawn().size(), 2u);
    dc.Clear();
    EXPECT_TRUE(dc.Records().empty());
}

// State setters print nothing by themselves. The state a figure uses is written ahead of it, and
// later just the parts that have changed, so LineTo and Arc follow the rectangle directly and the
// font waits for the first text.
TEST(RecordingDrawContext, DumpOfADrawing) {
    RecordingDrawContext dc;
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({1000, 1000});
    dc.SetViewportExt({125, 125});
    dc.SelectPen({PenStyle::Solid, 8, RGB(0, 0, 128)});
    dc.SelectBrush({BrushStyle::Null});
    dc.Rectangle({0, 0, 320, 160});
    dc.MoveTo({0, 80});
    dc.LineTo({-96, 80});
    // The dump keeps figures in logical units, but the clip set further down appears as 100
    // because it is stored in device units: 800 / 8.
    dc.Arc({0, 0, 64, 64}, {64, 32}, {32, 0});
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectFont(Font(-96));
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    dc.TextOut({160, 80}, "R\"1\"\r\n");
    dc.SetROP2(RasterOp::NotXorPen);
    dc.SelectBrush({BrushStyle::Solid, RGB(255, 255, 0)});
    dc.SetPolyFillMode(PolyFillMode::Winding);
    dc.Polygon({{0, 0}, {10, 0}, {0, 10}});
    dc.IntersectClipRect({0, 0, 800, 800});
    CRect r{0, 0, 800, 10};
    // A measuring call is recorded as well, with its flags 0x400 | 0x800 = 0xc00 and the fitted
    // rectangle after the arrow: "x" is 6 pixels wide and 14 high, so 48 by 112 units.
    dc.DrawText("x", r, DT_CALCRECT | DT_NOPREFIX);
    dc.FillSolidRect({1, 2, 3, 4}, RGB(1, 2, 3));

    EXPECT_EQ(dc.Dump(),
              "map anisotropic 0,0 1000x1000 -> 0,0 125x125\n"
              "clip none\n"
              "pen solid 8 #000080\n"
              "rop copy\n"
              "brush null\n"
              "Rectangle 0,0,320,160\n"
              "LineTo 0,80 -> -96,80\n"
              "Arc 0,0,64,64 64,32 32,0 sweep 90\n"
              "font \"Arial\" -96 0 esc 0 weight 400\n"
              "text #000000 bk #ffffff transparent align center|baseline\n"
              "TextOut 160,80 \"R\\\"1\\\"\\r\\n\"\n"
              "rop notxor\n"
              "brush solid #ffff00\n"
              "fill winding\n"
              "Polygon 0,0 10,0 0,10\n"
              "clip 0,0,100,100\n"
              "DrawText 0,0,800,10 0xc00 \"x\" -> 0,0,48,112\n"
              "FillSolidRect 1,2,3,4 #010203\n");
}

// ---- SVG --------------------------------------------------------------------

TEST(SvgDrawContext, WholeDrawingIsAWellFormedDocumentInDeviceUnits) {
    SvgDrawContext dc({400, 300});
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({1000, 1000});
    dc.SetViewportExt({125, 125});
    dc.SetViewportOrg({10, 20});
    dc.SelectPen({PenStyle::Solid, 16, RGB(255, 0, 0)});
    dc.SelectBrush({BrushStyle::Solid, RGB(0, 255, 0)});
    // Right and bottom edges are exclusive: the figure covers pixels 10 to 109 across, whose
    // centres run from 10.5 to 109.5, hence a width of 99 rather than 100.
    dc.Rectangle({0, 0, 800, 400});
    dc.SelectPen({PenStyle::Dot, 0, RGB(0, 0, 0)});
    dc.SelectBrush({BrushStyle::Hatched, RGB(0, 0, 255), HS_CROSS});
    dc.Ellipse({0, 0, 400, 400});
    dc.Pie({0, 0, 400, 400}, {400, 200}, {200, 0});
    dc.Polyline({{0, 0}, {80, 80}, {160, 0}});
    dc.SetPixel({8, 8}, RGB(1, 2, 3));
    dc.SelectFont(Font(-96, 0, 0, "Sans & \"Co\""));
    // The literal is split because a hex escape takes in as many hex digits as follow; joined up,
    // the F would become part of \xb5.
    dc.TextOut({0, 0},
               "<R&D> \xb5"
               "F \x01");

    std::string svg = dc.Document();
    EXPECT_TRUE(WellFormedXml(svg)) << svg;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("width=\"400\" height=\"300\" viewBox=\"0 0 400 300\""), std::string::npos);
    // The rectangle (0,0)-(800,400) lands at (10,20)-(110,70), outlined
    // through its edge pixels' centres with a 2-pixel pen.
    EXPECT_NE(svg.find("<rect x=\"10.5\" y=\"20.5\" width=\"99\" height=\"49\" fill=\"#00ff00\" "
                       "stroke=\"#ff0000\" stroke-width=\"2\""),
              std::string::npos)
        << svg;
    // The dotted pen's gaps show the (opaque) background first.
    EXPECT_NE(svg.find("stroke-dasharray=\"3 3\""), std::string::npos);
    // The pattern's id and the fill that refers to it must agree, or the hatched figures lose
    // their fill.
    EXPECT_NE(svg.find("<pattern id=\"hatch1\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"url(#hatch1)\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"11\" y=\"21\" width=\"1\" height=\"1\" fill=\"#010203\"/>"),
              std::string::npos);
    // Text escaped, Latin-1 turned into UTF-8, control characters dropped.
    EXPECT_NE(svg.find(">&lt;R&amp;D&gt; \xc2\xb5"
                       "F </text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("font-family=\"'Sans &amp; &quot;Co&quot;', sans-serif\""),
              std::string::npos);
    EXPECT_NE(svg.find("font-size=\"12\""), std::string::npos);
}

// Modes that depend on what is already drawn use the difference blend. On channels of 0 or 255 it
// equals an exclusive or, and white inverts. NotXorPen blends the complement, because not (pen xor
// page) equals (not pen) xor page: red becomes cyan.
TEST(SvgDrawContext, RasterOperations) {
    struct Case {
        RasterOp op;
        const char* stroke;  // nullptr: nothing drawn
        bool blends;
    } cases[] = {
        {RasterOp::CopyPen, "#ff0000", false},  {RasterOp::NotCopyPen, "#00ffff", false},
        {RasterOp::Not, "#ffffff", true},       {RasterOp::XorPen, "#ff0000", true},
        {RasterOp::NotXorPen, "#00ffff", true}, {RasterOp::Nop, nullptr, false},
    };
    for (const Case& c : cases) {
        SvgDrawContext dc({50, 50});
        dc.SelectPen({PenStyle::Solid, 0, RGB(255, 0, 0)});
        dc.SetROP2(c.op);
        dc.MoveTo({0, 0});
        dc.LineTo({10, 10});
        dc.SetTextColor(RGB(1, 1, 1));
        // Text is drawn in each mode, including the one that suppresses the line, to show that it
        // takes the text colour and no blending.
        dc.TextOut({0, 0}, "t");
        std::string svg = dc.Document();
        SCOPED_TRACE(svg);
        EXPECT_TRUE(WellFormedXml(svg));
        if (c.stroke)
            EXPECT_NE(svg.find(std::string("stroke=\"") + c.stroke + "\""), std::string::npos);
        else
            EXPECT_EQ(svg.find("<line"), std::string::npos);
        EXPECT_EQ(svg.find("mix-blend-mode:difference") != std::string::npos, c.blends);
        EXPECT_NE(svg.find("fill=\"#010101\""), std::string::npos)
            << "text ignores the raster mode";
    }
}

TEST(SvgDrawContext, ClippingGroupsShareOneClipPath) {
    SvgDrawContext dc({100, 100});
    dc.IntersectClipRect({10, 10, 50, 50});
    // This rectangle and the next share a clip, so they go into one group and the clip path is
    // referred to once.
    dc.Rectangle({0, 0, 20, 20});
    dc.Rectangle({5, 5, 30, 30});
    dc.SelectClipRect({});
    dc.Rectangle({0, 0, 5, 5});
    dc.IntersectClipRect({60, 60, 70, 70});
    // The two clips do not overlap, so what remains is empty. The figure after it must leave
    // neither an element nor a second clip path behind.
    dc.IntersectClipRect({0, 0, 10, 10});
    dc.Rectangle({0, 0, 100, 100});  // clipped away entirely: not written
    std::string svg = dc.Document();
    EXPECT_TRUE(WellFormedXml(svg)) << svg;
    EXPECT_EQ(Count(svg, "<clipPath id="), 1u);
    EXPECT_NE(
        svg.find("<clipPath id=\"clip1\"><rect x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"),
        std::string::npos);
    EXPECT_EQ(Count(svg, "clip-path=\"url(#clip1)\""), 1u);
    EXPECT_EQ(Count(svg, "<rect x="), 4u) << "three figures and the clip's rectangle";
}

TEST(SvgDrawContext, DrawTextLinesAreClippedToTheirRectangle) {
    SvgDrawContext dc({200, 100});
    dc.SelectFont(Font(-10));
    dc.SetBkMode(BkMode::Transparent);
    CRect r{0, 0, 40, 50};
    // The second line is 17 pixels wide and (40 - 17) / 2 = 11.5 drops to 11. The return value is
    // the height of two lines, not that of the rectangle.
    EXPECT_EQ(dc.DrawText("aaa aaa aaa", r, DT_WORDBREAK | DT_CENTER), 22);
    CRect single{0, 60, 100, 100};
    // Without clipping this call must add no clip path, so the count of one below belongs to the
    // first call.
    dc.DrawText("x", single, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOCLIP);
    std::string svg = dc.Document();
    EXPECT_TRUE(WellFormedXml(svg)) << svg;
    // Two lines of 36 and 17 pixels, centred in 40, 11 apart, baseline at 9.
    EXPECT_NE(svg.find("translate(2 9)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("translate(11 20)"), std::string::npos) << svg;
    EXPECT_EQ(Count(svg, "clip-path="), 1u);
    // The unclipped single line sits right and in the middle: 100 - 5 and
    // 60 + (40 - 11) / 2 + 9.
    EXPECT_NE(svg.find("translate(95 83)"), std::string::npos) << svg;
}

TEST(SvgDrawContext, TurnedTextStartsFromItsAlignedReference) {
    // Escapement 900 turns the line to run up the page; aligned top-left,
    // its baseline lies one ascent to the right of the reference point.
    SvgDrawContext dc({200, 200});
    // Escapement is in tenths of a degree counter-clockwise, while positive SVG angles turn
    // clockwise, so 900 is written as rotate(-90).
    dc.SelectFont(Font(-100, 0, 900));
    dc.TextOut({100, 150}, "A");
    std::string svg = dc.Document();
    EXPECT_NE(svg.find("translate(191 150) rotate(-90)"), std::string::npos) << svg;
    // Right-aligned: the line ends at the reference, so it starts 67 below.
    SvgDrawContext right({200, 200});
    right.SelectFont(Font(-100, 0, 900));
    right.SetTextAlign(TA_RIGHT | TA_BASELINE);
    right.TextOut({100, 50}, "A");
    EXPECT_NE(right.Document().find("translate(100 117) rotate(-90)"), std::string::npos)
        << right.Document();
}

TEST(SansFontMetrics, WidthTable) {
    // Widths are in thousandths of the character height, while TextWidth returns the sum as a
    // fraction of it: (944 + 222) / 1000 = 1.166.
    EXPECT_EQ(SansFontMetrics::CharWidth(' '), 278);
    EXPECT_EQ(SansFontMetrics::CharWidth('W'), 944);
    EXPECT_EQ(SansFontMetrics::CharWidth('i'), 222);
    EXPECT_EQ(SansFontMetrics::CharWidth('~'), 584);
    EXPECT_EQ(SansFontMetrics::CharWidth('\n'), 0);
    // Bytes above 0x7F are read as Latin-1; this one is an e with an acute accent.
    EXPECT_EQ(SansFontMetrics::CharWidth(0xE9), 556);
    EXPECT_DOUBLE_EQ(SansFontMetrics::TextWidth("Wi"), 1.166);
}

// The name is escaped twice, first for the CSS string and then for the XML attribute. An XML
// reader turns &apos; back into a plain apostrophe, so without the backslash CSS would end the
// string after the O. The backslash in the name is doubled for CSS and needs nothing from XML.
TEST(SvgDrawContext, FaceNameWithAnApostropheStaysOneCssString) {
    SvgDrawContext dc({100, 100});
    dc.SelectFont(Font(-12, 0, 0, "O'Neil \\ Sans"));
    dc.TextOut({0, 0}, "x");
    const std::string svg = dc.Document();
    EXPECT_TRUE(WellFormedXml(svg)) << svg;
    EXPECT_NE(svg.find("font-family=\"'O\\&apos;Neil \\\\ Sans', sans-serif\""), std::string::npos)
        << svg;
}

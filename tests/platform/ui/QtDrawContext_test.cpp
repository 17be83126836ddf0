/*
 * Draws small figures through a QtDrawContext into images in memory and judges the context by the
 * pixels it leaves. Most tests pass a lambda to Draw, which sets up application, image, painter
 * and context, runs the lambda and returns the image for the pixel helpers to read. Tests that
 * need a printer, a shifted or shared image, or a painter begun again build that chain themselves.
 * The batch tests have no expected picture: they draw the same segments once in a batch and once
 * line by line and compare the images. In either setup the context must go before its painter
 * ends.
 */
#include "platform/ui/QtDrawContext.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

namespace {

// Fonts need an application while a test draws; each test makes its own,
// as the other Qt tests of this program do.
class AppScope {
public:
    // Scopes may nest: a test that holds one and then calls Draw keeps its own application, and
    // the inner scope leaves m_app empty and destroys nothing.
    AppScope() {
        if (!QCoreApplication::instance()) m_app.emplace(m_argc, m_argv);
    }

private:
    // QGuiApplication keeps referring to argc and argv for as long as it lives. These members are
    // declared before m_app, so they are built before it and destroyed after it; moving m_app
    // above them would break that.
    int m_argc = 1;
    // A writable array rather than a literal, because argv holds pointers to non-const char.
    char m_name[24] = "z9_platform_ui_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<QGuiApplication> m_app;
};

// Draws on a white image of the given size and answers the image.
QImage Draw(int w, int h, const std::function<void(DrawContext&)>& draw,
            QColor background = Qt::white) {
    // The application comes first so that it exists before the lambda touches a font, and goes
    // last, after the painter.
    AppScope app;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(background);
    QPainter painter(&img);
    {
        // The inner block ends the context while the painter is still active, because the context
        // restores the painter's state when it is destroyed. After painter.end() there would be
        // nothing to restore.
        QtDrawContext dc(painter);
        draw(dc);
    }
    painter.end();
    return img;
}

// Rebuilds the colour channel by channel, dropping alpha, so that expectations can be written with
// RGB() and compared directly.
COLORREF At(const QImage& img, int x, int y) {
    QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// qGray weighs the channels 11, 16 and 5 out of 32, so on a white image saturated colours count as
// dark too: pure red gives 87, pure blue 39 and pure green 127. Tests that care which colour was
// drawn use At instead.
bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// True when some pixel within one of (x, y) is dark.
bool DarkNear(const QImage& img, double x, double y) {
    // Looks at the three by three block around the rounded point, which absorbs rounding
    // differences in curves.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int px = static_cast<int>(std::lround(x)) + dx,
                py = static_cast<int>(std::lround(y)) + dy;
            // Neighbours beyond the border are skipped before the pixel is read: a probe at x = 99
            // in an image 100 wide also asks for column 100.
            if (img.valid(px, py) && Dark(img, px, py)) return true;
        }
    return false;
}

// The box of dark pixels, empty when there are none.
QRect DarkBox(const QImage& img) {
    // A default QRect is null, and uniting it with the first dark pixel gives that pixel's box.
    // QRect counts right() and bottom() inclusively, so box.bottom() is the last dark row itself,
    // not the one after it.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Dark(img, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

// The tests pass negative heights, which by the GDI convention ask for a character height rather
// than a cell height. The escapement is in tenths of a degree.
LogFont Font(int height, int escapement = 0) {
    LogFont f;
    f.height = height;
    f.escapement = escapement;
    std::strncpy(f.faceName, "DejaVu Sans", sizeof f.faceName - 1);
    return f;
}

// Width 0 is the GDI way to ask for a line one pixel thin whatever the mapping; the last 0 is the
// colour black.
const Pen kBlack{PenStyle::Solid, 0, 0};
const Brush kHollow{BrushStyle::Null};

}  // namespace

// Rectangles are half open: {10, 10, 20, 20} inks columns and rows 10 to 19, so (19, 19) is dark
// and (20, 20) stays white. The same holds for FillSolidRect, where 49 is the last blue pixel of a
// box ending at 50. A line from x = 0 to x = 10 likewise stops at 9.
TEST(QtDrawContext, FiguresCoverTheirLeftAndTopEdgesButNotRightAndBottom) {
    QImage img = Draw(60, 60, [](DrawContext& dc) {
        dc.SelectPen(kBlack);
        dc.SelectBrush(kHollow);
        dc.Rectangle({10, 10, 20, 20});
        dc.MoveTo({0, 5});
        dc.LineTo({10, 5});
        // With the null pen no outline is drawn, so the red in the middle of this rectangle comes
        // from the brush.
        dc.SelectPen({PenStyle::Null});
        dc.SelectBrush({BrushStyle::Solid, RGB(255, 0, 0)});
        dc.Rectangle({30, 30, 40, 40});
        dc.FillSolidRect({45, 45, 50, 50}, RGB(0, 0, 255));
        dc.SetPixel({55, 55}, RGB(0, 255, 0));
    });
    EXPECT_TRUE(Dark(img, 10, 10));
    EXPECT_TRUE(Dark(img, 19, 19));
    EXPECT_TRUE(Dark(img, 19, 10));
    EXPECT_FALSE(Dark(img, 20, 20));
    EXPECT_FALSE(Dark(img, 15, 15)) << "hollow brush";
    EXPECT_TRUE(Dark(img, 0, 5));
    EXPECT_TRUE(Dark(img, 9, 5));
    EXPECT_FALSE(Dark(img, 10, 5)) << "a line leaves out its last point";
    EXPECT_EQ(At(img, 35, 35), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 45, 45), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 49, 49), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 50, 50), RGB(255, 255, 255));
    EXPECT_EQ(At(img, 55, 55), RGB(0, 255, 0));
}

TEST(QtDrawContext, MappingPlacesLogicalFigures) {
    QImage img = Draw(100, 100, [](DrawContext& dc) {
        dc.SetMapMode(MapMode::Anisotropic);
        // The scale is viewport over window, 125 / 1000 = 0.125, so 160 by 80 units become 20 by
        // 10 pixels, which the origin then moves to (10, 20). The mode is chosen first because GDI
        // ignores extents set in a fixed mode.
        dc.SetWindowExt({1000, 1000});
        dc.SetViewportExt({125, 125});
        dc.SetViewportOrg({10, 20});
        dc.FillSolidRect({0, 0, 160, 80}, RGB(0, 0, 0));  // device (10,20)-(30,30)
        dc.SetMapMode(MapMode::LoEnglish);                // y up, 0.96 pixels a unit
        // Puts logical y = 0 at the bottom of the image, so that positive y lands inside it. At 96
        // dots an inch y = 50 becomes 100 - 48 = 52 and x runs from 48 to 96. The rectangle's top
        // is therefore its larger y.
        dc.SetViewportOrg({0, 100});
        dc.FillSolidRect({50, 50, 100, 0}, RGB(255, 0, 0));  // device (48,52)-(96,100)
    });
    EXPECT_TRUE(Dark(img, 10, 20));
    EXPECT_TRUE(Dark(img, 29, 29));
    EXPECT_FALSE(Dark(img, 30, 29));
    EXPECT_FALSE(Dark(img, 29, 30));
    EXPECT_EQ(At(img, 48, 52), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 95, 99), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 47, 60), RGB(255, 255, 255));
    EXPECT_EQ(At(img, 60, 51), RGB(255, 255, 255));
}

// Circle bounded by (0, 0, 100, 100); the probes are angles on it,
// counter-clockwise from east as seen on the screen.
struct QtArcCase {
    const char* name;
    // These points only give directions from the centre and need not lie on the circle: the corner
    // (0, 100) stands for 225 degrees.
    CPoint start, end;
    // Angles that must show ink and angles that must not. Apart from the whole circle, no case
    // probes its own two end angles, where the tolerance of DarkNear would make either answer
    // possible.
    std::vector<int> drawn, blank;
};

// Swapping start and end must give the other part of the circle, which the first two pairs of
// cases check. Equal points mean the full circle, not an empty arc.
TEST(QtDrawContext, ArcsRunCounterClockwiseFromStartToEnd) {
    const QtArcCase cases[] = {
        {"east to north", {100, 50}, {50, 0}, {20, 45, 70}, {135, 225, 315}},
        {"north to east", {50, 0}, {100, 50}, {135, 225, 315}, {45}},
        {"east to west", {100, 50}, {0, 50}, {45, 90, 135}, {225, 270, 315}},
        {"west to east", {0, 50}, {100, 50}, {225, 270, 315}, {45, 90, 135}},
        {"south-west to south-east", {0, 100}, {100, 100}, {250, 270, 290}, {0, 90, 180}},
        {"whole circle", {100, 50}, {100, 50}, {0, 45, 90, 135, 180, 225, 270, 315}, {}},
    };
    for (const QtArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = Draw(100, 100, [&](DrawContext& dc) {
            dc.SelectPen(kBlack);
            dc.Arc({0, 0, 100, 100}, c.start, c.end);
        });
        auto probe = [](int deg) {
            // The figure covers pixels 0 to 99, so centre and radius are both 49.5: 0 degrees
            // gives x = 99 and 180 degrees gives x = 0. The sine is subtracted because image rows
            // grow downwards, which puts 90 degrees at row 0.
            double a = deg * std::numbers::pi / 180;
            return std::pair{49.5 + 49.5 * std::cos(a), 49.5 - 49.5 * std::sin(a)};
        };
        for (int deg : c.drawn) {
            auto [x, y] = probe(deg);
            EXPECT_TRUE(DarkNear(img, x, y)) << "expected ink at " << deg << " degrees";
        }
        for (int deg : c.blank) {
            auto [x, y] = probe(deg);
            EXPECT_FALSE(DarkNear(img, x, y)) << "expected no ink at " << deg << " degrees";
        }
    }
}

TEST(QtDrawContext, ArcOnAWideEllipseEndsOnTheRadials) {
    // From the radial towards the top-right corner to the one towards the
    // top-left corner: only the upper part of the ellipse.
    QImage img = Draw(200, 100, [](DrawContext& dc) {
        dc.SelectPen(kBlack);
        dc.Arc({0, 0, 200, 100}, {200, 0}, {0, 0});
    });
    EXPECT_TRUE(DarkNear(img, 100, 0));
    EXPECT_FALSE(DarkNear(img, 100, 99));
    EXPECT_FALSE(DarkNear(img, 0, 50));
    EXPECT_FALSE(DarkNear(img, 199, 50));
    QRect box = DarkBox(img);
    // The ray from the centre (100, 50) to a top corner cuts the ellipse near row 15. Using the
    // ray's own angle of about 26.6 degrees as the ellipse's parameter would instead end near row
    // 27, so the limit of 25 tells the two apart with some slack.
    EXPECT_LE(box.bottom(), 25) << "ends where the diagonals meet the ellipse";
}

// The sector runs from east to north, the upper right quarter. The three probes are equally far
// from the centre and inside the circle, so the two white ones show that the fill stops at the
// radii.
TEST(QtDrawContext, PieFillsItsSector) {
    QImage img = Draw(100, 100, [](DrawContext& dc) {
        dc.SelectPen(kBlack);
        dc.SelectBrush({BrushStyle::Solid, RGB(255, 0, 0)});
        dc.Pie({0, 0, 100, 100}, {100, 50}, {50, 0});
    });
    EXPECT_EQ(At(img, 70, 30), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 30, 30), RGB(255, 255, 255));
    EXPECT_EQ(At(img, 70, 70), RGB(255, 255, 255));
}

TEST(QtDrawContext, RasterOperations) {
    const COLORREF under = RGB(0x30, 0x60, 0x90);
    // The complement of `under` in each channel: 0xFF - 0x30 = 0xCF, and so on. NotXorPen with a
    // black pen gives the same value, since the xor with 0 changes nothing before the inversion.
    // The XorPen case works out as 0x30 ^ 0xFF = 0xCF, 0x60 ^ 0 = 0x60 and 0x90 ^ 0x0F = 0x9F.
    const COLORREF inverse = RGB(0xCF, 0x9F, 0x6F);
    struct Case {
        RasterOp op;
        COLORREF pen;
        // How often the figures are drawn on the same spot; the self-inverse operations must bring
        // `under` back at the second pass.
        int times;
        COLORREF expected;
    } cases[] = {
        {RasterOp::CopyPen, RGB(255, 0, 0), 1, RGB(255, 0, 0)},
        {RasterOp::NotCopyPen, RGB(255, 0, 0), 1, RGB(0, 255, 255)},
        {RasterOp::Not, RGB(255, 0, 0), 1, inverse},
        {RasterOp::Not, RGB(255, 0, 0), 2, under},
        {RasterOp::NotXorPen, RGB(0, 0, 0), 1, inverse},
        {RasterOp::NotXorPen, RGB(0, 0, 0), 2, under},
        {RasterOp::XorPen, RGB(0xFF, 0, 0x0F), 1, RGB(0xCF, 0x60, 0x9F)},
        {RasterOp::XorPen, RGB(0xFF, 0, 0x0F), 2, under},
        {RasterOp::Nop, RGB(255, 0, 0), 1, under},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        SCOPED_TRACE(c.times);
        QImage img = Draw(
            40, 40,
            [&](DrawContext& dc) {
                // Pen and brush share one colour, so a single expected value serves both the line
                // and the fill.
                dc.SelectPen({PenStyle::Solid, 0, c.pen});
                dc.SelectBrush({BrushStyle::Solid, c.pen});
                dc.SetROP2(c.op);
                for (int i = 0; i < c.times; ++i) {
                    dc.MoveTo({0, 5});
                    dc.LineTo({30, 5});
                    dc.Rectangle({10, 10, 30, 30});
                }
            },
            QColor(GetRValue(under), GetGValue(under), GetBValue(under)));
        EXPECT_EQ(At(img, 15, 5), c.expected) << "line";
        EXPECT_EQ(At(img, 20, 20), c.expected) << "fill";
        EXPECT_EQ(At(img, 35, 35), under) << "elsewhere";
    }
}

TEST(QtDrawContext, RubberBandPolylineVanishesWhenDrawnTwice) {
    QImage img = Draw(60, 60, [](DrawContext& dc) {
        dc.SelectPen(kBlack);
        dc.SetROP2(RasterOp::NotXorPen);
        // A polyline does not close itself, so the first point is repeated at the end. Over white
        // the black NotXorPen gives black, and the second pass over the same pixels gives white
        // again.
        std::vector<CPoint> band{{5, 5}, {50, 5}, {50, 50}, {5, 50}, {5, 5}};
        dc.Polyline(band);
        dc.Polyline(band);
    });
    EXPECT_TRUE(DarkBox(img).isEmpty());
}

TEST(QtDrawContext, TextIgnoresTheRasterOperation) {
    QImage img = Draw(120, 40, [](DrawContext& dc) {
        dc.SelectFont(Font(-20));
        // Under Nop a pen or brush figure leaves the surface as it was, so the ink found below can
        // only come from text that bypasses the operation.
        dc.SetROP2(RasterOp::Nop);
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut({5, 5}, "Hello");
    });
    EXPECT_FALSE(DarkBox(img).isEmpty());
}

TEST(QtDrawContext, ClipKeepsDrawingInside) {
    QImage img = Draw(100, 100, [](DrawContext& dc) {
        dc.IntersectClipRect({0, 0, 50, 50});
        dc.SelectPen({PenStyle::Null});
        dc.SelectBrush({BrushStyle::Solid, 0});
        dc.Rectangle({0, 0, 100, 100});
        dc.FillSolidRect({0, 0, 100, 100}, RGB(0, 0, 255));
        // An empty argument removes the clip instead of selecting an empty one: the pixel at (90,
        // 90), outside the old clip, must appear.
        dc.SelectClipRect({});
        dc.SetPixel({90, 90}, RGB(255, 0, 0));
    });
    EXPECT_EQ(At(img, 40, 40), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 49, 49), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 50, 50), RGB(255, 255, 255));
    EXPECT_EQ(At(img, 70, 20), RGB(255, 255, 255));
    EXPECT_EQ(At(img, 90, 90), RGB(255, 0, 0));
}

// A context limited to a rectangle draws nothing outside it, whatever clip
// its caller selects, narrows or removes, with every kind of figure; the
// clip it starts with is the rectangle, in logical units.
TEST(QtDrawContext, ALimitHoldsWhateverClipTheCallerSelects) {
    const CRect limit{20, 30, 60, 70};
    const struct {
        const char* what;
        std::function<void(DrawContext&)> draw;
    } cases[] = {
        {"a filled rectangle, no clip",
         [](DrawContext& dc) {
             dc.Rectangle({0, 0, 100, 100});
         }},
        {"clip removed",
         [](DrawContext& dc) {
             dc.SelectClipRect({});
             dc.FillSolidRect({0, 0, 100, 100}, 0);
         }},
        {"clip replaced by a wider one",
         [](DrawContext& dc) {
             dc.SelectClipRect({0, 0, 100, 100});
             dc.MoveTo({0, 50});
             dc.LineTo({100, 50});
             dc.Ellipse({0, 0, 100, 100});
         }},
        {"pixels and text",
         [](DrawContext& dc) {
             dc.SelectClipRect({});
             for (int x = 0; x < 100; ++x) dc.SetPixel({x, 40}, 0);
             dc.SelectFont(Font(-30));
             dc.TextOut({0, 30}, "WWWWWWWWWW");
         }},
        {"segments in one call",
         [](DrawContext& dc) {
             // DrawSegments is not part of the DrawContext interface. The downcast holds because
             // Draw hands its lambda a QtDrawContext.
             auto& state = static_cast<DrawStateContext&>(dc);
             state.DrawSegments({{{0, 35}, {100, 35}}, {{45, 0}, {45, 100}}, {{0, 0}, {99, 99}}});
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CRect clipBox;
        QImage img = Draw(100, 100, [&](DrawContext& dc) {
            static_cast<QtDrawContext&>(dc).LimitTo(limit);
            // Read before the case's own code runs, since that code may select or remove clips.
            clipBox = dc.GetClipBox();
            // A pen three pixels wide spreads ink past the geometry of a figure, so limiting
            // coordinates alone would not be enough.
            dc.SelectPen({PenStyle::Solid, 3, 0});
            dc.SelectBrush({BrushStyle::Solid, 0});
            k.draw(dc);
        });
        EXPECT_EQ(clipBox, limit);
        const QRect dark = DarkBox(img);
        // Without this check a context that drew nothing at all would pass the containment test.
        EXPECT_FALSE(dark.isEmpty());
        // Built from width and height because QRect's right and bottom are inclusive: the limit 20
        // to 60 allows columns 20 to 59.
        EXPECT_TRUE(QRect(limit.left, limit.top, limit.Width(), limit.Height()).contains(dark))
            << dark.x() << "," << dark.y() << " " << dark.width() << "x" << dark.height();
    }
}

TEST(QtDrawContext, TextLandsInTheBoxItsExtentGives) {
    struct Case {
        const char* name;
        unsigned align;
        CPoint at;
    } cases[] = {
        {"top left", TA_LEFT | TA_TOP, {20, 20}},
        {"bottom right", TA_RIGHT | TA_BOTTOM, {180, 60}},
        {"centre baseline", TA_CENTER | TA_BASELINE, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSize extent;
        TextMetric tm;
        QImage img = Draw(200, 80, [&](DrawContext& dc) {
            dc.SelectFont(Font(-24));
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextAlign(c.align);
            // Measured in the same context after the font is selected, since the extent depends on
            // it. The string has a tall letter and one with a descender, so the ink reaches both
            // above and below the baseline.
            extent = dc.GetTextExtent("Hxg");
            tm = dc.GetTextMetrics();
            dc.TextOut(c.at, "Hxg");
        });
        EXPECT_GT(extent.cx, 20);
        EXPECT_EQ(extent.cy, tm.height);
        QRect box = DarkBox(img);
        ASSERT_FALSE(box.isEmpty());
        int left = c.at.x, top = c.at.y;
        // The alignment is compared as a masked field, not tested bit by bit: TA_CENTER (6)
        // contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8). For the
        // bottom right case the cell ends at (180, 60) and reaches back by the extent.
        if ((c.align & 6u) == TA_RIGHT) left -= extent.cx;
        if ((c.align & 6u) == TA_CENTER) left -= extent.cx / 2;
        if ((c.align & 24u) == TA_BOTTOM) top -= tm.height;
        if ((c.align & 24u) == TA_BASELINE) top -= tm.ascent;
        QRect cell(left, top, extent.cx, extent.cy);
        // Two pixels of slack on each side, as glyph edges and antialiasing may reach a little out
        // of the cell.
        EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(box))
            << "ink " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
            << " cell " << cell.x() << "," << cell.y() << " " << cell.width() << "x"
            << cell.height();
    }
}

TEST(QtDrawContext, TurnedTextRunsUpThePage) {
    QImage img = Draw(80, 200, [](DrawContext& dc) {
        // 900 tenths are 90 degrees counter-clockwise, so the text starts near the bottom at row
        // 180 and runs upwards. The limits below allow one pixel of slack around the reference
        // point.
        dc.SelectFont(Font(-24, 900));
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut({20, 180}, "Hello world");
    });
    QRect box = DarkBox(img);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.height(), 2 * box.width());
    EXPECT_LE(box.bottom(), 181);
    EXPECT_GE(box.left(), 19) << "the line lies to the right of its top-left reference";
}

TEST(QtDrawContext, OpaqueTextFillsItsCell) {
    QImage img = Draw(120, 40, [](DrawContext& dc) {
        dc.SelectFont(Font(-20));
        dc.SetBkColor(RGB(255, 0, 0));
        dc.SetBkMode(BkMode::Opaque);
        dc.TextOut({5, 5}, "Hi");
    });
    // This pixel lies just inside the cell's corner, so its red comes from the background fill;
    // (100, 30) lies well to the right of two letters and must stay white.
    EXPECT_EQ(At(img, 6, 6), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 100, 30), RGB(255, 255, 255));
}

TEST(QtDrawContext, DrawTextBreaksWordsWithTheRealFont) {
    AppScope app;
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    QtDrawContext dc(painter);
    dc.SelectFont(Font(-16));
    TextMetric tm = dc.GetTextMetrics();
    int word = dc.GetTextExtent("word").cx;
    // Two words need the space between them as well, so twice the word's width holds just one word
    // a line and the text takes three lines. DT_CALCRECT writes the result back: the bottom grows
    // from 1 to three line heights and the right edge shrinks to the widest line.
    CRect r{0, 0, word * 2, 1};
    EXPECT_EQ(dc.DrawText("word word word", r, DT_CALCRECT | DT_WORDBREAK), 3 * tm.height);
    EXPECT_EQ(r.bottom, 3 * tm.height);
    EXPECT_EQ(r.right, word);
    CRect one{0, 0, 300, 1};
    EXPECT_EQ(dc.DrawText("word", one, DT_CALCRECT | DT_SINGLELINE), tm.height);
    EXPECT_EQ(one.right, word);
}

TEST(QtDrawContext, PrinterContextSaysSoAndGivesItsResolution) {
    AppScope app;
    // Declared before the printer, so the directory is removed after the printer has let go of the
    // file in it.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    QPainter painter(&printer);
    QtDrawContext dc(painter);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsX), printer.logicalDpiX());
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzRes), printer.width());
    // Hundredths of an inch come out at the printer's resolution.
    dc.SetMapMode(MapMode::LoEnglish);
    // LoEnglish has y pointing up, so -100 is one inch down the page and comes out positive. At
    // 600 dots an inch the point would be (600, 600).
    EXPECT_EQ(dc.LPtoDP(CPoint(100, -100)), CPoint(printer.logicalDpiX(), printer.logicalDpiY()));

    QImage img(10, 10, QImage::Format_RGB32);
    QPainter screen(&img);
    EXPECT_FALSE(QtDrawContext(screen).IsPrinting());
}

// A batch of lines, as a long trace hands them over, gives the pixels the
// same lines drawn one MoveTo/LineTo at a time give: thin, wide and dashed
// pens, painting over and combining with the surface.
TEST(QtDrawContext, SegmentsDrawAsTheirLinesDo) {
    // Short columns up and down (each drawn twice, once each way), joins
    // between columns, runs along rows and long diagonals crossing them,
    // from a fixed seed.
    for (uint32_t firstSeed : {12345u, 2024u, 99991u}) {
        SCOPED_TRACE(firstSeed);
        std::vector<DrawStateContext::Segment> segments;
        uint32_t seed = firstSeed;
        auto next = [&seed](int range) {
            // A linear congruential step; unsigned overflow wraps by definition, so a seed always
            // gives the same figures. The low eight bits are dropped because they repeat after
            // short periods. The result lies in 0 to range - 1.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
        };
        for (int x = 2; x < 118; ++x) {
            const int lo = 10 + next(40), hi = lo + 1 + next(30);
            segments.push_back({{x, lo}, {x, hi}});
            // Since a line omits its last point, the two directions differ at their ends. From 20
            // to 25 a thin pen inks 20 to 24, and the way back 25 to 21, so under XorPen just 20
            // and 25 stay changed. A batch that merged the two would be caught.
            segments.push_back({{x, hi}, {x, lo}});
            // Calls inside braces run from left to right, so the sequence of random numbers does
            // not depend on the compiler.
            segments.push_back({{x, next(100)}, {x + 1, next(100)}});
        }
        // Runs along rows, some of them out past the clip.
        for (int y = 0; y < 100; y += 7) {
            const int from = next(60), to = from + 1 + next(70);
            segments.push_back({{from, y}, {to, y}});
            if (y % 2 == 0) segments.push_back({{to, y}, {from, y}});
        }
        for (int k = 0; k < 40; ++k) {
            const CPoint a{next(120), next(100)}, b{next(120), next(100)};
            segments.push_back({a, b});
            if (k % 2 == 0) segments.push_back({b, a});
        }

        const Pen pens[] = {{PenStyle::Solid, 0, RGB(200, 0, 0)},
                            {PenStyle::Solid, 3, RGB(0, 0, 200)},
                            {PenStyle::Solid, 2, RGB(0, 120, 0)},
                            {PenStyle::Dash, 0, RGB(0, 0, 0)},
                            {PenStyle::Dot, 3, RGB(0, 0, 0)}};
        const RasterOp ops[] = {RasterOp::CopyPen, RasterOp::NotCopyPen, RasterOp::XorPen,
                                RasterOp::NotXorPen};
        for (const Pen& pen : pens) {
            for (RasterOp op : ops) {
                SCOPED_TRACE(pen.width);
                SCOPED_TRACE(static_cast<int>(pen.style));
                SCOPED_TRACE(static_cast<int>(op));
                auto prepare = [&](DrawContext& dc) {
                    dc.SelectPen(pen);
                    dc.SetROP2(op);
                    dc.SetBkMode(BkMode::Transparent);
                    dc.IntersectClipRect({1, 1, 115, 95});
                };
                CPoint batchEnd;
                QImage batched = Draw(120, 100, [&](DrawContext& dc) {
                    prepare(dc);
                    static_cast<DrawStateContext&>(dc).DrawSegments(segments);
                    // A batch must leave the current position where the last LineTo would. No
                    // mapping is set here, so the device point can be compared with the segment's
                    // logical end.
                    batchEnd = dc.LPtoDP(static_cast<DrawStateContext&>(dc).State().position);
                });
                QImage single = Draw(120, 100, [&](DrawContext& dc) {
                    prepare(dc);
                    for (const auto& s : segments) {
                        dc.MoveTo(s.first);
                        dc.LineTo(s.second);
                    }
                });
                EXPECT_TRUE(batched == single);
                EXPECT_EQ(batchEnd, segments.back().second);
            }
        }
    }
}

TEST(QtDrawContext, ThinLinesToTheNextColumnDrawAsTheyDoAlone) {
    // Every rise and fall up to 450 rows, to the left and to the right,
    // some ends on the clip's edges and some past them; drawn batched and
    // line by line.
    AppScope app;
    std::vector<DrawStateContext::Segment> all;
    // 901 rises times two directions give 1802 lines, drawn in batches of 390 so that they fit the
    // image's width.
    for (int dy = -450; dy <= 450; ++dy)
        for (int dx : {-1, 1}) all.push_back({{0, 0}, {dx, dy}});
    const CRect clip{1, 1, 1197, 497};
    for (size_t from = 0; from < all.size(); from += 390) {
        std::vector<DrawStateContext::Segment> segments;
        for (size_t k = from; k < std::min(all.size(), from + 390); ++k) {
            // Starts are three columns apart and a line touches at most one neighbouring column,
            // so lines of a batch never overlap. The last start is 2 + 3 * 389 = 1169, inside the
            // clip.
            const int x = 2 + 3 * static_cast<int>(k - from);
            const CPoint step = all[k].second;
            // From the clip's top or bottom edge, from inside to beyond the
            // other one, or from inside to inside.
            const bool up = step.y < 0;
            // With at most 450 rows to go, a line down from 20 ends by 470 and one up from 470
            // ends by 20, so both ends stay inside the clip.
            int y = up ? 470 : 20;
            if (k % 3 == 0) y = up ? clip.bottom - 1 : clip.top;
            // Puts the middle of the line on the clip's edge row: a fall of 300 starts at 496 -
            // 150 = 346 and ends at 646, so half of it is cut off.
            if (k % 3 == 1) y = up ? clip.top - step.y / 2 : clip.bottom - 1 - step.y / 2;
            segments.push_back({{x, y}, {x + step.x, y + step.y}});
        }
        SCOPED_TRACE(from);
        auto draw = [&](bool batched) {
            return Draw(1200, 500, [&](DrawContext& dc) {
                dc.SelectPen({PenStyle::Solid, 0, RGB(200, 0, 0)});
                dc.IntersectClipRect(clip);
                if (batched) {
                    static_cast<DrawStateContext&>(dc).DrawSegments(segments);
                } else {
                    for (const auto& s : segments) {
                        dc.MoveTo(s.first);
                        dc.LineTo(s.second);
                    }
                }
            });
        };
        EXPECT_TRUE(draw(true) == draw(false));
    }
}

TEST(QtDrawContext, ColumnRunsFilledInTheImageMatchTheirLines) {
    // Runs of a thin and of the wide trace pen, some out past the clip,
    // drawn batched and line by line: into an image shifted under the
    // painter, into one another copy shares (which must stay as it was),
    // and into an image with an alpha channel.
    AppScope app;
    std::vector<DrawStateContext::Segment> segments;
    for (int x = -2; x < 124; x += 3) {
        // The remainder keeps the sign of x, so the first column, x = -2, gets lo = -79 and hi =
        // -100 and lies wholly outside the image. For x = 1 the values are 32 and 44.
        const int lo = (x * 37) % 90 - 5, hi = lo + 1 + (x * 11) % 40;
        segments.push_back({{x, lo}, {x, hi}});
        segments.push_back({{x, hi}, {x, lo}});
        segments.push_back({{x, hi}, {x + 3, (x * 7) % 100}});
    }
    struct Case {
        const char* name;
        QImage::Format format;
        QPoint shift;
        bool shared;
    };
    const Case cases[] = {{"plain", QImage::Format_RGB32, {0, 0}, false},
                          {"shifted", QImage::Format_RGB32, {7, -4}, false},
                          {"shared", QImage::Format_RGB32, {0, 0}, true},
                          {"alpha", QImage::Format_ARGB32_Premultiplied, {3, 2}, false}};
    for (int width : {0, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(width);
            auto draw = [&](bool batched, QImage* sharer) {
                QImage img(120, 100, c.format);
                img.fill(Qt::white);
                // QImage copies share their pixels until one of them is written to, so this makes
                // the image shared at the moment painting starts. Pixels written without detaching
                // first would show up in the sharer.
                if (sharer != nullptr) *sharer = img;
                QPainter painter(&img);
                // Shifted before the context is built, so the context meets a painter whose origin
                // has already moved and has to account for it when it fills pixels in the image.
                painter.translate(c.shift);
                {
                    QtDrawContext dc(painter);
                    dc.SelectPen({PenStyle::Solid, width, RGB(0, 0, 200)});
                    dc.IntersectClipRect({1, 1, 110, 90});
                    if (batched) {
                        dc.DrawSegments(segments);
                    } else {
                        for (const auto& s : segments) {
                            dc.MoveTo(s.first);
                            dc.LineTo(s.second);
                        }
                    }
                }
                painter.end();
                return img;
            };
            QImage sharer;
            const QImage batched = draw(true, c.shared ? &sharer : nullptr);
            EXPECT_TRUE(batched == draw(false, nullptr));
            if (c.shared) {
                QImage blank(120, 100, c.format);
                blank.fill(Qt::white);
                EXPECT_TRUE(sharer == blank);
            }
        }
    }
}

// The painter's pen, brush and clip are set only when the state asks for
// something else; a painter whose device was ended and begun again (and so
// lost them) is given them again.
TEST(QtDrawContext, StateKeptAcrossFiguresAndAPainterBegunAgain) {
    AppScope app;
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    {
        QtDrawContext dc(painter);
        dc.SelectPen({PenStyle::Solid, 0, RGB(255, 0, 0)});
        dc.SelectBrush({BrushStyle::Solid, RGB(0, 0, 255)});
        dc.IntersectClipRect({0, 0, 40, 60});
        dc.Rectangle({2, 2, 12, 12});
        dc.Ellipse({20, 2, 32, 14});  // the rectangle's own brush change is undone
        // Undoes the save the context made on the painter, so that saves and restores are balanced
        // when the painter ends. The context is told nothing of what follows and has to notice by
        // itself that its pen, brush and clip are gone.
        painter.restore();
        painter.end();
        painter.begin(&img);
        painter.save();  // the context's restore at its end pairs with this
        dc.MoveTo({2, 30});
        dc.LineTo({58, 30});
        dc.Rectangle({2, 40, 12, 50});
    }
    painter.end();
    EXPECT_EQ(At(img, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 26, 8), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 10, 30), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 50, 30), RGB(255, 255, 255)) << "the clip is given again";
    EXPECT_EQ(At(img, 7, 45), RGB(0, 0, 255));
    // A painter just begun has a black pen and no brush, so the red edge here and the blue inside
    // above show that both were set anew.
    EXPECT_EQ(At(img, 2, 45), RGB(255, 0, 0));
}

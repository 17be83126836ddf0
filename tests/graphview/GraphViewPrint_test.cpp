// The page and picture arithmetic of printing and picture copy, and the
// copied picture itself.
#include <gtest/gtest.h>

#include <optional>

#include "ChartTesting.h"
#include "GraphViewTesting.h"
#include "PaintingClipboard.h"
#include "app/CommandIds.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/ScriptedUi.h"
#include "platform/SvgDrawContext.h"

namespace {

std::vector<double> PrintTimes(int n) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i);
    return times;
}

// A clipboard another program holds: every picture is refused.
class BusyClipboard : public ScriptedUi {
public:
    bool SetClipboardPicture(const std::string&, CSize) override { return false; }
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// A clipboard that keeps what it was given.
class KeepingClipboard : public ScriptedUi {
public:
    bool SetClipboardPicture(const std::string& svg, CSize size) override {
        picture = svg;
        pixels = size;
        return true;
    }
    std::string picture;
    CSize pixels;
};

}  // namespace

TEST(GraphViewPrint, PictureUnits) {
    struct Case {
        int16_t resolution, percent;
        CSize pixels, units;
    };
    const Case cases[] = {
        {100, 100, {600, 400}, {12000, 8000}},
        {100, 50, {601, 401}, {6010, 4010}},
        {96, 100, {601, 1}, {12520, 20}},
    };
    for (const Case& c : cases) {
        CGraphView view;
        view.m_pictureResolution = c.resolution;
        view.m_picturePercent = c.percent;
        CSize size = c.pixels;
        view.ToMetafileUnits(size);
        EXPECT_EQ(size, c.units) << c.resolution << " " << c.percent;
    }
}

TEST(GraphViewPrint, PageScaling) {
    struct Case {
        const char* what;
        int fit;
        CRect page;
        CSize client, window, viewport;
    };
    const Case cases[] = {
        {"plain", 0, {0, 0, 4800, 6400}, {600, 400}, {1020, 1025}, {6250, 6250}},
        {"fitted", 1, {0, 0, 4000, 4000}, {1000, 500}, {1020, 1025}, {4000, 4000}},
        // Wider than the page at the screen's size: printed to fit, not cut.
        {"past the page", 0, {0, 0, 4800, 6400}, {1200, 700}, {1020, 1025}, {4000, 4000}},
        // A page of no width keeps the default window extent.
        {"no page", 0, {0, 0, 0, 0}, {600, 400}, {1, 1}, {6250, 6250}},
        // A window of no area fitted: the plain scaling, no division by 0.
        {"no client", 1, {0, 0, 4000, 4000}, {0, 0}, {1020, 1025}, {6250, 6250}},
    };
    for (const Case& c : cases) {
        CGraphView view;
        view.m_printToFit = c.fit;
        const GraphPrintScaling s =
            view.PreparePrintScaling(c.page, {600, 600}, {96, 96}, c.client);
        EXPECT_EQ(s.windowExt, c.window) << c.what;
        EXPECT_EQ(s.viewportExt, c.viewport) << c.what;
        EXPECT_EQ(view.m_printScale, 1.0) << c.what;
    }
}

TEST(GraphViewPrint, TheCopiedPictureHasItsExtents) {
    auto r =
        MakeResult(1, PrintTimes(20), {"v(a)"}, [](const std::string&, double t) { return t; });
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    KeepingClipboard clipboard;
    EXPECT_TRUE(g.view.OnCommand(ID_EDIT_COPY));
    EXPECT_EQ(clipboard.pixels, CSize(600, 400));
    EXPECT_NE(
        clipboard.picture.find("width=\"120.00mm\" height=\"80.00mm\" viewBox=\"0 0 600 400\""),
        std::string::npos);
    EXPECT_NE(clipboard.picture.find("v(a)"), std::string::npos);
    EXPECT_TRUE(clipboard.Texts().empty());
}

TEST(GraphViewPrint, ABusyClipboardRefusesThePicture) {
    auto r = MakeResult(1, PrintTimes(5), {"v(a)"}, [](const std::string&, double t) { return t; });
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    BusyClipboard clipboard;
    g.view.OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(clipboard.Texts(), std::vector<std::string>{"ERROR: Cannot access the Clipboard!"});
    EXPECT_EQ(clipboard.beeps, 1);
}

namespace {

// Copies the view's picture; the texts of the painted raster copy, each
// found in the SVG beside it, and painted alike both times.
void ExpectPaintedAsTheSvg(CGraphView& view, CSize client) {
    PaintingClipboard clipboard;
    ASSERT_TRUE(view.OnCommand(ID_EDIT_COPY));
    EXPECT_TRUE(clipboard.Texts().empty());
    ASSERT_TRUE(clipboard.first && clipboard.second) << "no painted raster copy";
    EXPECT_EQ(clipboard.pixels, client);
    const auto texts = Texts(*clipboard.first);
    EXPECT_GT(texts.size(), 3u);
    for (const auto& [at, text] : texts)
        if (text.find_first_not_of(' ') != std::string::npos)
            EXPECT_NE(clipboard.picture.find(">" + XmlText(text) + "<"), std::string::npos) << text;
    EXPECT_EQ(Texts(*clipboard.second), texts);
    // The SVG is the picture copied before.
    CSize extent;
    EXPECT_EQ(clipboard.picture, view.PictureSvg(extent));
}

}  // namespace

// Every graph window (the rectangular graph, the polar and the Smith
// chart) paints the raster copy of its picture with the drawing of the SVG.
TEST(GraphViewPrint, TheRasterCopyIsPaintedAsTheSvgIsDrawn) {
    {
        SCOPED_TRACE("graph");
        auto r = MakeResult(1, PrintTimes(20), {"v(a)"},
                            [](const std::string&, double t) { return t * t; });
        GraphFixture g(r.Get(), {"v(a)"});
        g.view.OnInitialUpdate();
        g.doc.m_graphTitle = "Copied";
        ExpectPaintedAsTheSvg(g.view, {600, 400});
    }
    const Points sweep = {{0.8, 0.1}, {0.5, 0.5}, {0.0, 0.7}, {-0.4, 0.3}, {-0.1, -0.6}};
    {
        SCOPED_TRACE("polar");
        ChartFixture<CPolarGraphView> f({{"s11", sweep}});
        f.view.OnInitialUpdate();
        ExpectPaintedAsTheSvg(f.view, {600, 500});
    }
    {
        SCOPED_TRACE("Smith");
        ChartFixture<CSmithGraphView> f({{"s11", sweep}});
        f.view.OnInitialUpdate();
        ExpectPaintedAsTheSvg(f.view, {600, 500});
    }
}

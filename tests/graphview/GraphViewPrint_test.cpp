// The page and picture arithmetic of printing and picture copy, and the
// copied picture itself.
#include <gtest/gtest.h>

#include "GraphViewTesting.h"
#include "app/CommandIds.h"
#include "platform/ScriptedUi.h"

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

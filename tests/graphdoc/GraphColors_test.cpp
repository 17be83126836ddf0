// Colour contrast against the background, the inverting pass and its
// question, and the palette colour a new plot takes.
#include "graphdoc/GraphColors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "model/GeometryRoutines.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Compared whole against the scripted window's texts, so any change of wording or spacing, such as
// the two spaces after the first sentence, fails the check below.
const char* kQuestion =
    "One or more graph colors are very similar to the background color.  Would you like the "
    "program to automatically invert these colors?";

// Every checked colour far from a white background.
void ClearColors(CGraphDoc& g) {
    // White and black lie as far apart as two colours can, so a test that then changes one colour
    // knows which one raised the question.
    g.m_backColor = RGB(255, 255, 255);
    g.m_borderColor = g.m_axisColor = g.m_signalNameColor = g.m_defaultTraceColor = RGB(0, 0, 0);
    g.m_textColors.fill(RGB(0, 0, 0));
}

}  // namespace

TEST(GraphColors, DistinctAboveFortyNine) {
    struct Case {
        COLORREF a, b;
        bool distinct;
    };
    // The pairs bracket the limit on the summed channel differences: 20+15+14 = 49 is still too
    // close, 20+15+15 = 50 is distinct. The (100,100,100) pairs reach the same 49 and 50 through
    // one channel alone.
    for (const Case& c :
         {Case{RGB(255, 255, 255), RGB(230, 230, 230), true},
          Case{RGB(255, 255, 255), RGB(240, 240, 240), false},
          Case{RGB(100, 100, 100), RGB(149, 100, 100), false},
          Case{RGB(100, 100, 100), RGB(150, 100, 100), true},
          Case{RGB(0, 0, 0), RGB(20, 15, 14), false}, Case{RGB(0, 0, 0), RGB(20, 15, 15), true}}) {
        EXPECT_EQ(ColorsAreDistinct(c.a, c.b), c.distinct);
        COLORREF color = c.b;
        EnsureColorContrast(c.a, color);
        // A distinct colour must come back untouched; a close one is replaced by its inverse.
        EXPECT_EQ(color, c.distinct ? c.b : InvertColor(c.b));
    }
    COLORREF axis = RGB(240, 240, 240);
    EnsureColorContrast(RGB(255, 255, 255), axis);
    // Each channel becomes 255 minus itself: 255 - 240 = 15.
    EXPECT_EQ(axis, RGB(15, 15, 15));
}

TEST(GraphColors, CheckInvertsCloseColoursOnceAfterAsking) {
    CGraphDoc g;
    ClearColors(g);
    ScriptedUi ui;
    g.CheckColorContrast(true);
    EXPECT_TRUE(ui.Texts().empty());

    // Two colours are now close to white, at distances 15 and 0, yet one question covers both.
    g.m_axisColor = RGB(250, 250, 250);
    g.m_textColors[kLegendFont] = RGB(255, 255, 255);
    ui.Answer(MsgAnswer::No);
    g.CheckColorContrast(true);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kQuestion});
    // After No the close colour stays as it was, so the next check finds it again.
    EXPECT_EQ(g.m_axisColor, RGB(250, 250, 250));

    // Drawing with a rescale pending inverts without asking.
    g.CheckColorContrast(false);
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(g.m_axisColor, RGB(5, 5, 5));
    EXPECT_EQ(g.m_textColors[kLegendFont], RGB(0, 0, 0));

    // Near a mid-grey background a colour is inverted once, not turned back.
    g.m_backColor = RGB(128, 128, 128);
    for (COLORREF& c : g.m_textColors) c = RGB(0, 0, 0);
    g.m_borderColor = g.m_axisColor = g.m_signalNameColor = g.m_defaultTraceColor = RGB(0, 0, 0);
    // 127 inverts to 128, which is the background itself, and (130,128,128) becomes (125,127,127),
    // at distance 5. Both are still too close afterwards, so a pass that repeated until the
    // colours were distinct would flip them back and forth.
    g.m_textColors[kMaxMinFont] = RGB(127, 127, 127);
    g.m_textColors[kLegendFont] = RGB(130, 128, 128);
    ui.Answer(MsgAnswer::Yes);
    g.CheckColorContrast(true);
    EXPECT_EQ(g.m_textColors[kMaxMinFont], RGB(128, 128, 128));
    EXPECT_EQ(g.m_textColors[kLegendFont], RGB(125, 127, 127));
}

TEST(GraphColors, ANewPlotTakesTheFirstUnusedPaletteColour) {
    CGraphDoc g;
    std::vector<TSignal*> plots;
    for (int i = 0; i < 5; ++i) {
        auto* s = new TSignal("p" + std::to_string(i), "");
        // Entries 0 to 4 are taken in order, which leaves entry 5 as the first free one.
        s->SetColor((*PlotPalette)[static_cast<size_t>(i)]);
        plots.push_back(g.AddSignal(s, false, true, false));
    }
    TSignal fresh("new", "");
    g.AssignPlotColor(fresh);
    EXPECT_EQ(fresh.GetColor(), (*PlotPalette)[5]);
    // A hidden plot's colour may be taken again.
    plots[2]->SetShown(0);
    g.AssignPlotColor(fresh);
    // Entry 2 comes before the free entry 5, so the search starts from the front of the palette
    // each time.
    EXPECT_EQ(fresh.GetColor(), (*PlotPalette)[2]);
    CGraphDoc empty;
    empty.AssignPlotColor(fresh);
    EXPECT_EQ(fresh.GetColor(), (*PlotPalette)[0]);
}

TEST(GraphColors, AllSixteenInUseGiveAContrastingColour) {
    CGraphDoc g;
    g.m_backColor = RGB(255, 255, 255);
    for (int i = 0; i < 16; ++i) {
        auto* s = new TSignal("p" + std::to_string(i), "");
        s->SetColor((*PlotPalette)[static_cast<size_t>(i)]);
        g.AddSignal(s, false, true, false);
    }
    TSignal fresh("new", "");
    g.AssignPlotColor(fresh);
    // With no entry free there is no fixed colour to expect, so the test asks for a minimum
    // distance from the white background instead.
    EXPECT_GT(ColorDistance(fresh.GetColor(), g.m_backColor), 336);
}

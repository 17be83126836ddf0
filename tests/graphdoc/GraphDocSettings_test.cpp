// Settings that travel between graphs: the view settings a sibling takes,
// a whole template, and the template a result carries.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Gives the source graph values that the tests can tell apart from an untouched graph's, such as
// 99 for the carried integer. The three colours differ from each other, so a check can tell which
// source colour ended up in which field.
void Customise(CGraphDoc& g) {
    g.m_overrideXLabel = 0;
    g.m_xAxisLabel = "freq";
    g.m_logX = 1;
    g.m_digits = 6;
    g.m_backColor = RGB(1, 2, 3);
    g.m_defaultTraceColor = RGB(4, 5, 6);
    g.m_signalNameColor = RGB(7, 8, 9);
    g.m_carried.int3 = 99;
    g.m_frameShowCmd = 3;
    g.m_impedanceGrid = 0;
    g.m_graphTitle = "source title";
    g.m_graphKind = kGraphSmith;
}

// Hands back the time and ignores the name, since these tests compare settings and not samples.
double SettingsIdentity(const std::string&, double t) { return t; }

}  // namespace

TEST(GraphDocSettings, ViewSettingsGoToASiblingThatLosesItsPlots) {
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, SettingsIdentity);
    auto other = MakeTransientResult(1, {0, 1}, {"v(b)"}, SettingsIdentity);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    Customise(source);
    CGraphDoc sibling;
    sibling.AdoptResult(other.Get());
    // The sibling gets a plot of its own first; without it the count of 0 after the copy would
    // prove nothing.
    ASSERT_NE(sibling.AddSignal(other->FindSignal("v(b)"), false, false, true), nullptr);
    source.CopyViewSettingsTo(sibling);
    EXPECT_EQ(sibling.GetSignalCount(), 0);
    EXPECT_EQ(sibling.m_overrideXLabel, 0);
    EXPECT_EQ(sibling.m_xAxisLabel, "freq");
    EXPECT_EQ(sibling.m_digits, 6);
    EXPECT_EQ(sibling.m_carried.int3, 99);
    // The sibling's name colour is expected to be 4, 5, 6, which is the source's default trace
    // colour, and not the 7, 8, 9 of its name colour.
    EXPECT_EQ(sibling.m_signalNameColor, RGB(4, 5, 6));
    // The result travels with the view settings: the sibling moves from the result of run 1 to the
    // source's result of run 0.
    EXPECT_EQ(sibling.GetSimulationResult(), r.Get());
    EXPECT_EQ(sibling.m_analysisKind, source.m_analysisKind);
    // Neither the show state nor the Smith grids travel this way.
    EXPECT_EQ(sibling.m_frameShowCmd, 0);
    EXPECT_EQ(sibling.m_impedanceGrid, 1);
    EXPECT_EQ(sibling.m_graphTitle, "");
}

TEST(GraphDocSettings, ATemplateKeepsEachGraphsResultAndPlots) {
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, SettingsIdentity);
    auto other = MakeTransientResult(1, {0, 1}, {"v(b)"}, SettingsIdentity);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    Customise(source);
    CGraphDoc target;
    target.AdoptResult(other.Get());
    ASSERT_NE(target.AddSignal(other->FindSignal("v(b)"), false, false, true), nullptr);
    // Counted before the copy, so the check compares with what AddSignal really made and not with
    // a fixed number.
    const int plots = target.GetSignalCount();
    source.CopyTemplateTo(target);
    EXPECT_EQ(target.GetSimulationResult(), other.Get());
    EXPECT_EQ(target.GetSignalCount(), plots);
    EXPECT_EQ(target.m_frameShowCmd, 3);
    EXPECT_EQ(target.m_impedanceGrid, 0);
    EXPECT_EQ(target.m_logX, 1);
    EXPECT_EQ(target.m_graphKind, kGraphSmith);
    EXPECT_EQ(target.m_graphTitle, "");
    // The target was filled from run 1 and the source from run 0, so a 1 here shows that the run
    // number stays with the target's own result.
    EXPECT_EQ(target.m_runNumber, 1);
}

TEST(GraphDocSettings, AResultsTemplateGivesSettingsAndAttributes) {
    auto r = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, SettingsIdentity);
    r->m_graphTemplate.title = "from result";
    r->m_graphTemplate.xCompress = 4;
    r->m_graphTemplate.logY = 1;
    r->m_graphTemplate.yAxisLabel = "V";
    // These two values sit on the result itself, beside its template. The 5 is expected in the
    // graph's first carried integer and the colour in its background.
    r->m_graphValue1 = 5;
    r->m_background = RGB(9, 9, 9);
    r->FindSignal("v(a)")->SetColor(RGB(200, 0, 0));
    CGraphDoc g;
    g.AdoptResult(r.Get());
    TSignal* a = g.AddSignal(r->FindSignal("v(a)"), false, false, true);
    ASSERT_NE(a, nullptr);
    // Set to black first, so that the red found after the copy can have come only from the
    // result's own signal.
    a->SetColor(RGB(0, 0, 0));
    r->CopyTemplateToGraph(g, true);
    EXPECT_EQ(g.m_graphTitle, "from result");
    EXPECT_EQ(g.m_xCompress, 4);
    EXPECT_EQ(g.m_logY, 1);
    EXPECT_EQ(g.m_yAxisLabel, "V");
    EXPECT_EQ(g.m_carried.int1, 5);
    EXPECT_EQ(g.m_backColor, RGB(9, 9, 9));
    EXPECT_EQ(a->GetColor(), RGB(200, 0, 0));
    // The test adds just v(a) by hand, so v(b) has to have reached the graph by another way before
    // this check.
    EXPECT_NE(g.FindSignal("v(b)"), nullptr);
}

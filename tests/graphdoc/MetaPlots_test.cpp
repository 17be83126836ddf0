// Meta plots measured over the runs of a stepped family, and the histogram
// mode of an ordinary graph.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Three runs of v(out) over t = 0..4: run k is the ramp t + k, so each
// measure is known by hand.
struct SteppedMeta {
    SteppedMeta() {
        index = new TSignal("time", "time");
        index->SetIndexFlag(1);
        index->AddRef();
        for (int i = 0; i <= 4; ++i) index->AppendValue(i);
        const char* names[] = {"v(out)", "v(out)[1]", "v(out)[2]"};
        for (int run = 0; run < 3; ++run) {
            auto* v = new TSignal(names[run], names[run]);
            v->AddRef();
            for (int i = 0; i <= 4; ++i) v->AppendValue(i + run);
            v->SetIndexSignal(index);
            v->SetRunNumber(run);
            meta.m_metaSources.push_back(v);
        }
        auto* metaIndex = new TSignal("meta_index", "meta_index");
        metaIndex->SetIndexFlag(1);
        for (int run = 0; run < 3; ++run) metaIndex->AppendValue(run);
        meta.AddSignal(metaIndex, true, true, false);
        meta.m_graphKind = kGraphMeta;
    }
    ~SteppedMeta() { index->Release(); }
    std::vector<double> Values(const std::string& name) {
        std::vector<double> out;
        TSignal* s = meta.FindSignal(name);
        if (s == nullptr) return out;
        for (int32_t i = 0; i < s->GetCount(); ++i) out.push_back(s->GetReal(i));
        return out;
    }
    ScriptedUi ui;
    CGraphDoc meta;
    TSignal* index = nullptr;
};

}  // namespace

TEST(MetaPlots, NamesOfTheDefinitions) {
    EXPECT_EQ(MetaPlotName("mean", "v(out)", ""), "mean(v(out))");
    EXPECT_EQ(MetaPlotName("rise", "v(out)", "2.500000"), "rise(v(out), 2.500000)");
    EXPECT_EQ(MetaPlotName("fall", "v(out)", "1.000000"), "fall(v(out), 1.000000)");
}

// Each measure over the three runs, against values worked out by hand.
TEST(MetaPlots, EveryMeasureOverThreeRuns) {
    SteppedMeta m;
    m.meta.BuildMetaPlots({"v(out)", "v(out)", "v(out)", "v(out)", "v(out)", "v(out)"},
                          {"mean", "max", "min", "maxdiff", "rise", "fall"},
                          {"", "", "", "", "4.500000", "1.000000"}, {1, 2, 3, 4, 5, 6},
                          {1, 1, 1, 1, 1, 0});
    EXPECT_EQ(m.Values("mean(v(out))"), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(m.Values("max(v(out))"), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(m.Values("min(v(out))"), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(m.Values("maxdiff(v(out))"), (std::vector<double>{4, 4, 4}));
    // t + k rises through 4.5 at t = 4.5 - k; run 0 never reaches it.
    EXPECT_EQ(m.Values("rise(v(out), 4.500000)"), (std::vector<double>{-1, 3.5, 2.5}));
    // A ramp never falls.
    EXPECT_EQ(m.Values("fall(v(out), 1.000000)"), (std::vector<double>{-1, -1, -1}));
    TSignal* fall = m.meta.FindSignal("fall(v(out), 1.000000)");
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->IsShown());
    EXPECT_EQ(fall->GetColor(), 6u);
    EXPECT_EQ(fall->GetIndexSignal(), m.meta.FindSignal("meta_index"));
}

TEST(MetaPlots, ARebuildReplacesThePlotsAndADuplicateEndsIt) {
    SteppedMeta m;
    m.meta.BuildMetaPlots({"v(out)"}, {"max"}, {""}, {1}, {1});
    m.meta.BuildMetaPlots({"v(out)", "v(out)", "v(out)"}, {"min", "min", "max"}, {"", "", ""},
                          {1, 1, 1}, {1, 1, 1});
    EXPECT_NE(m.meta.FindSignal("min(v(out))"), nullptr);
    EXPECT_EQ(m.meta.FindSignal("max(v(out))"), nullptr);
    EXPECT_NE(m.meta.FindSignal("meta_index"), nullptr);
}

TEST(MetaPlots, ASourceWithoutAStepNumberIsSkipped) {
    SteppedMeta m;
    m.meta.m_metaSources[1]->SetRunNumber(-1);
    m.meta.BuildMetaPlots({"v(out)"}, {"max"}, {""}, {1}, {1});
    const std::vector<double> values = m.Values("max(v(out))");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[2], 6);
}

TEST(MetaPlots, HistogramOverTheWidenedRange) {
    ScriptedUi ui;
    CGraphDoc g;
    auto* x = new TSignal("x", "x");
    x->SetIndexFlag(1);
    for (int i = 0; i <= 10; ++i) x->AppendValue(i);
    g.AddSignal(x, true, true, false);
    auto* y = new TSignal("y", "y");
    for (int i = 0; i <= 10; ++i) y->AppendValue(i);
    y->SetIndexSignal(x);
    y->SetShown(1);
    g.AddSignal(y, true, true, false);
    g.m_histogram = 1;
    g.m_histogramBins = 11;
    g.m_logX = 1;
    g.ApplyAxisLimits();
    // 0 to 10 widened by 5 % of the span on each side.
    ASSERT_EQ(x->GetIndexCount(), 12);
    EXPECT_DOUBLE_EQ(x->GetIndexReal(0), -0.5);
    EXPECT_DOUBLE_EQ(x->GetIndexReal(11), 10.5);
    // One value in each of the eleven bins.
    for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(y->GetIndexReal(k), 1) << k;
    EXPECT_EQ(y->GetPlotStyle(), 2);
    EXPECT_EQ(g.m_logX, 0);
    g.m_histogram = 0;
    g.ApplyAxisLimits();
    EXPECT_EQ(y->GetPlotStyle(), 0);
    EXPECT_FALSE(y->IsIndexValuesMode());
}

TEST(MetaPlots, LooksOfAPlotOfTheSameName) {
    ScriptedUi ui;
    CGraphDoc g;
    auto* v = new TSignal("V(out)", "V(out)");
    v->SetColor(RGB(5, 6, 7));
    v->SetShown(0);
    g.AddSignal(v, true, true, false);
    TSignal fresh("v(OUT)", "");
    g.CopyAttributesFromSameName(fresh);
    EXPECT_EQ(fresh.GetColor(), RGB(5, 6, 7));
    EXPECT_FALSE(fresh.IsShown());
    TSignal other("v(in)", "");
    other.SetColor(RGB(1, 1, 1));
    g.CopyAttributesFromSameName(other);
    EXPECT_EQ(other.GetColor(), RGB(1, 1, 1));
}

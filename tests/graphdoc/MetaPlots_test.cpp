// Meta plots measured over the runs of a stepped family, and the histogram
// mode of an ordinary graph.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/MetaPlotListData.h"
#include "model/GeometryRoutines.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Three runs of v(out) over t = 0..4: run k is the ramp t + k, so each
// measure is known by hand.
struct SteppedMeta {
    // The three runs share one time index, and each source carries its run number. The graph
    // itself holds only meta_index, with one value per run, until BuildMetaPlots adds the measured
    // plots.
    SteppedMeta() {
        index = new TSignal("time", "time");
        index->SetIndexFlag(1);
        // This is the fixture's own reference, given back in the destructor.
        index->AddRef();
        for (int i = 0; i <= 4; ++i) index->AppendValue(i);
        const char* names[] = {"v(out)", "v(out)[1]", "v(out)[2]"};
        for (int run = 0; run < 3; ++run) {
            auto* v = new TSignal(names[run], names[run]);
            v->AddRef();
            // Run 1, for example, holds 1, 2, 3, 4, 5 at the times 0 to 4.
            for (int i = 0; i <= 4; ++i) v->AppendValue(i + run);
            v->SetIndexSignal(index);
            v->SetRunNumber(run);
            meta.m_metaSources.push_back(v);
        }
        auto* metaIndex = new TSignal("meta_index", "meta_index");
        metaIndex->SetIndexFlag(1);
        for (int run = 0; run < 3; ++run) metaIndex->AppendValue(run);
        meta.AddSignal(metaIndex, true, true, false);
        // EditPlots runs the meta-plot dialog for a graph of this kind, which the last test relies
        // on.
        meta.m_graphKind = kGraphMeta;
    }
    ~SteppedMeta() { index->Release(); }
    // A missing plot gives an empty list, so a comparison with three expected values fails cleanly
    // instead of going through a null pointer.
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
    // An empty argument leaves out the comma as well. The other tests find plots by these exact
    // texts, so the six decimals of the argument matter.
    EXPECT_EQ(MetaPlotName("mean", "v(out)", ""), "mean(v(out))");
    EXPECT_EQ(MetaPlotName("rise", "v(out)", "2.500000"), "rise(v(out), 2.500000)");
    EXPECT_EQ(MetaPlotName("fall", "v(out)", "1.000000"), "fall(v(out), 1.000000)");
}

// Each measure over the three runs, against values worked out by hand.
TEST(MetaPlots, EveryMeasureOverThreeRuns) {
    SteppedMeta m;
    // The five lists run in parallel: source, function, argument text, colour and shown flag. The
    // last definition is therefore the fall through 1.000000 in colour 6, hidden.
    m.meta.BuildMetaPlots({"v(out)", "v(out)", "v(out)", "v(out)", "v(out)", "v(out)"},
                          {"mean", "max", "min", "maxdiff", "rise", "fall"},
                          {"", "", "", "", "4.500000", "1.000000"}, {1, 2, 3, 4, 5, 6},
                          {1, 1, 1, 1, 1, 0});
    // Run 0 averages 0 to 4, which is 2, and each later run lies 1 higher. For maxdiff the shift
    // cancels out: 4 - 0, 5 - 1 and 6 - 2 all give 4. A crossing may fall between two samples, as
    // at 3.5 in run 1, and -1 marks a run without one.
    EXPECT_EQ(m.Values("mean(v(out))"), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(m.Values("max(v(out))"), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(m.Values("min(v(out))"), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(m.Values("maxdiff(v(out))"), (std::vector<double>{4, 4, 4}));
    // t + k rises through 4.5 at t = 4.5 - k; run 0 never reaches it.
    EXPECT_EQ(m.Values("rise(v(out), 4.500000)"), (std::vector<double>{-1, 3.5, 2.5}));
    // A ramp never falls.
    EXPECT_EQ(m.Values("fall(v(out), 1.000000)"), (std::vector<double>{-1, -1, -1}));
    // A definition with shown flag 0 is still built and measured; it is only hidden, and it keeps
    // its colour and its link to meta_index.
    TSignal* fall = m.meta.FindSignal("fall(v(out), 1.000000)");
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->IsShown());
    EXPECT_EQ(fall->GetColor(), 6u);
    EXPECT_EQ(fall->GetIndexSignal(), m.meta.FindSignal("meta_index"));
}

TEST(MetaPlots, ARebuildReplacesThePlotsAndADuplicateEndsIt) {
    SteppedMeta m;
    m.meta.BuildMetaPlots({"v(out)"}, {"max"}, {""}, {1}, {1});
    // The first min is built, the second has the same name and ends the build, so the max after it
    // is not reached. That max is absent below also proves that the plot of the first call was
    // removed.
    m.meta.BuildMetaPlots({"v(out)", "v(out)", "v(out)"}, {"min", "min", "max"}, {"", "", ""},
                          {1, 1, 1}, {1, 1, 1});
    EXPECT_NE(m.meta.FindSignal("min(v(out))"), nullptr);
    EXPECT_EQ(m.meta.FindSignal("max(v(out))"), nullptr);
    EXPECT_NE(m.meta.FindSignal("meta_index"), nullptr);
}

TEST(MetaPlots, ASourceWithoutAStepNumberIsSkipped) {
    SteppedMeta m;
    // A run number of -1 takes the middle source out of the measuring.
    m.meta.m_metaSources[1]->SetRunNumber(-1);
    m.meta.BuildMetaPlots({"v(out)"}, {"max"}, {""}, {1}, {1});
    const std::vector<double> values = m.Values("max(v(out))");
    // The skipped run does not close the gap: the plot keeps three values and run 2 stays at
    // position 2. Position 1 is deliberately not checked.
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
    // Eleven bins need twelve edges. The range 0 to 10 widened by 0.5 on each side is 11 wide, so
    // each bin is 1 wide and centred on one of the whole numbers 0 to 10.
    g.m_histogramBins = 11;
    // Set on purpose, to show that histogram mode switches the logarithmic X axis off.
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
    // Leaving the mode must undo it: the next ApplyAxisLimits puts the plot style back from 2 to 0
    // and returns y to its ordinary values.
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
    // The names differ only in case, and that still counts as the same plot. The colour and the
    // shown flag are copied.
    TSignal fresh("v(OUT)", "");
    g.CopyAttributesFromSameName(fresh);
    EXPECT_EQ(fresh.GetColor(), RGB(5, 6, 7));
    EXPECT_FALSE(fresh.IsShown());
    TSignal other("v(in)", "");
    other.SetColor(RGB(1, 1, 1));
    // No plot has this name, so the signal keeps the colour it came with.
    g.CopyAttributesFromSameName(other);
    EXPECT_EQ(other.GetColor(), RGB(1, 1, 1));
}

// ---- the "Edit Meta-Plot List" dialog --------------------------------------------------

namespace {

// One sample is enough, since the dialog tests look at names and at whether a vector is complex.
// The sample must be appended before its imaginary part can be set.
TSignal* Vector(const char* name, bool complex = false) {
    auto* v = new TSignal(name, name);
    v->AppendValue(1);
    if (complex) v->SetImagAt(0.5, 0);
    return v;
}

struct MetaDialog {
    MetaDialog() {
        // Each name tries one rule of the offered list: the index, a plain voltage, a run copy,
        // ground, two engine forms, a deep name, a current and a complex vector.
        for (TSignal* v : {Vector("time"), Vector("v(out)"), Vector("v(out)[1]"), Vector("v(0)"),
                           Vector("vdb(out)"), Vector("x1:v(n)"), Vector("i(v1)"),
                           Vector("db(v(out))"), Vector("v(in)", true)}) {
            v->AddRef();
            sources.push_back(v);
        }
        sources[0]->SetIndexFlag(1);
        data.m_metaSources = sources;
    }
    ~MetaDialog() {
        for (TSignal* v : sources) v->Release();
    }
    // Needs a list already filled by Start or RefreshLists. A text that is not offered fails the
    // test but leaves the earlier selection in place.
    int Select(const std::string& text) {
        for (size_t i = 0; i < data.m_signalList.size(); ++i)
            if (data.m_signalList[i] == text) return data.m_selectedSignal = static_cast<int>(i);
        ADD_FAILURE() << text << " is not offered";
        return -1;
    }
    std::vector<TSignal*> sources;
    CMetaPlotListDlgData data;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST(MetaPlotListDialog, TheVectorsOfferedForMeasuring) {
    struct Case {
        bool complex;
        int choice;
        bool db, degrees;
        int deep;
        Texts offered;
    };
    // With complex results off, v(in) is offered plainly although it has an imaginary part. Choice
    // 0 splits it into re and imag, choice 1 into mag and ph, where the two flags turn mag into db
    // and ph into ph_deg.
    const Case cases[] = {
        // No run copies, no ground, no engine forms, no index, no deep names.
        {false, -1, false, false, 0, {"v(out)", "i(v1)", "v(in)"}},
        {false, -1, false, false, 1, {"v(out)", "x1:v(n)", "i(v1)", "v(in)"}},
        // A complex vector in the forms of the choice; real ones as they are.
        {true, 0, false, false, 0, {"v(out)", "i(v1)", "re(v(in))", "imag(v(in))"}},
        {true, 1, false, false, 0, {"v(out)", "i(v1)", "mag(v(in))", "ph(v(in))"}},
        {true, 1, true, true, 0, {"v(out)", "i(v1)", "db(v(in))", "ph_deg(v(in))"}},
    };
    for (const Case& c : cases) {
        MetaDialog m;
        m.data.m_complexResults = c.complex;
        m.data.m_complexDisplay = c.choice;
        m.data.m_magnitudeInDb = c.db;
        m.data.m_phaseInDegrees = c.degrees;
        m.data.m_useDeepSignals = c.deep;
        m.data.RefreshLists();
        EXPECT_EQ(m.data.m_signalList, c.offered) << c.complex << c.choice << c.deep;
    }
}

TEST(MetaPlotListDialog, ANetworkResultOffersUpperCasedForms) {
    ScriptedUi ui;
    MetaDialog m;
    Ref<CSimulationResult> network(new CSimulationResult(28, nullptr, 0, nullptr, nullptr));
    m.data.m_signalSource = network.Get();
    m.data.m_complexResults = true;
    m.data.m_complexDisplay = 0;
    m.data.RefreshLists();
    // Unlike in an ordinary complex result, the real vectors v(out) and i(v1) are split into two
    // forms here too.
    EXPECT_EQ(m.data.m_signalList, (Texts{"RE(V(OUT))", "IMAG(V(OUT))", "RE(I(V1))", "IMAG(I(V1))",
                                          "RE(V(IN))", "IMAG(V(IN))"}));
}

TEST(MetaPlotListDialog, TheButtonsEditTheDefinitions) {
    MetaDialog m;
    // The level becomes the argument text "2.500000" when a rise definition is added, and so part
    // of its name.
    m.data.m_riseLevel = 2.5;
    m.data.Start();
    m.Select("v(out)");
    m.data.AddDefinition("mean");
    m.data.AddDefinition("mean");  // the same vector and function again: nothing
    m.data.AddDefinition("rise");
    m.Select("i(v1)");
    m.data.AddDefinition("max");
    EXPECT_EQ(m.data.m_definitionList,
              (Texts{"mean(v(out))", "rise(v(out), 2.500000)", "max(i(v1))"}));
    EXPECT_EQ(m.data.m_argumentTexts, (Texts{"", "2.500000", ""}));
    // Each new definition takes the first palette colour no shown one uses.
    ASSERT_EQ(m.data.m_colors.size(), 3u);
    EXPECT_EQ(static_cast<COLORREF>(m.data.m_colors[0]), (*PlotPalette)[0]);
    EXPECT_EQ(static_cast<COLORREF>(m.data.m_colors[1]), (*PlotPalette)[1]);
    m.data.m_selectedDefinition = 0;
    // Hiding puts an asterisk before the text in the list only; the function name stays plain, as
    // the check after the deletion shows.
    m.data.HideSelected();
    EXPECT_EQ(m.data.m_definitionList[0], "* mean(v(out))");
    m.Select("v(in)");
    // The shown definitions hold palette entries 1 and 2, so the search from the front stops at
    // entry 0.
    m.data.AddDefinition("min");
    // The hidden definition's colour is free again.
    EXPECT_EQ(static_cast<COLORREF>(m.data.m_colors[3]), (*PlotPalette)[0]);
    m.data.m_selectedDefinition = 1;
    // Removing entry 1, the rise, has to shorten the parallel lists together, or the later
    // functions would go with the wrong texts.
    m.data.DeleteSelected();
    EXPECT_EQ(m.data.m_definitionList, (Texts{"* mean(v(out))", "max(i(v1))", "min(v(in))"}));
    EXPECT_EQ(m.data.m_functionNames, (Texts{"mean", "max", "min"}));
    m.data.HideAll();
    EXPECT_EQ(m.data.m_shownFlags, (std::vector<int16_t>{0, 0, 0}));
    m.data.ShowAll();
    EXPECT_EQ(m.data.m_shownFlags, (std::vector<int16_t>{1, 1, 1}));
    // No selected signal: nothing is added.
    m.data.m_selectedSignal = -1;
    m.data.AddDefinition("fall");
    EXPECT_EQ(m.data.DefinitionCount(), 3u);
}

TEST(MetaPlotListDialog, EditPlotsOfAMetaGraphRunsTheDialogAndRebuildsOnOk) {
    SteppedMeta m;
    m.meta.BuildMetaPlots({"v(out)"}, {"max"}, {""}, {7}, {1});
    {
        ScopedDialogHandler<CMetaPlotListDlgData> dialog([](CMetaPlotListDlgData& d) {
            EXPECT_EQ(d.m_definitionList, (Texts{"max(v(out))"}));
            // The sources hold three runs of v(out), but the copies [1] and [2] are not offered,
            // so index 0 is sure to be v(out).
            EXPECT_EQ(d.m_signalList, (Texts{"v(out)"}));
            d.m_selectedSignal = 0;
            d.AddDefinition("mean");
            return DialogResult::Cancel;
        });
        m.meta.EditPlots();
    }
    EXPECT_EQ(m.meta.FindSignal("mean(v(out))"), nullptr) << "Cancel changes nothing";
    {
        ScopedDialogHandler<CMetaPlotListDlgData> dialog([](CMetaPlotListDlgData& d) {
            d.m_selectedSignal = 0;
            d.AddDefinition("mean");
            d.m_graphName = "runs";
            return DialogResult::Ok;
        });
        m.meta.EditPlots();
    }
    // OK rebuilds from the dialog's whole list, so the max that was there before comes back beside
    // the new mean.
    EXPECT_EQ(m.Values("mean(v(out))"), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(m.Values("max(v(out))"), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(m.meta.m_graphTitle, "runs");
    EXPECT_TRUE(m.meta.IsModified());
}

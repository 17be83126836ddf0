// The set-up pages of the AC sweep, DC sweep, distortion, operating point
// and Monte Carlo analyses, the source and property lists, the
// steady-state display switches and the circuit's default tolerances,
// driven through scripted dialog handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/MetaPlotListData.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/SimulationResult.h"

namespace {

// Runs set-up pages against scripted answers, checking the defaults they open with, the parameters
// and flags they store, and the messages they raise. AnswerPage turns a function playing the user
// into a dialog handler that applies it to the data and returns the chosen result. PageFixture
// ties an analysis interface to a circuit document and opens the page of a given kind. The handler
// works while the returned object is in scope, so tests hold it in a local variable, and inner
// blocks end one answer before the next begins.
template <class Data>
ScopedDialogHandler<Data> AnswerPage(std::function<void(Data&)> user,
                                     DialogResult result = DialogResult::Ok) {
    // Both are captured by copy because they are parameters of AnswerPage and are gone by the time
    // the dialog opens. References held inside the user's function itself still have to outlive
    // the handler.
    return ScopedDialogHandler<Data>([user, result](Data& d) {
        user(d);
        return result;
    });
}

// The interface keeps to the document it is given in the constructor, so doc is declared first and
// destroyed last.
struct PageFixture {
    CCktDoc doc;
    CSimIF simIF;
    ScriptedUi ui;
    PageFixture() { simIF.SetCircuit(&doc); }
    CSimulation& Get(int16_t kind) { return *simIF.GetAnalysis(kind); }
    bool Page(int16_t kind) {
        SetupDocuments documents;
        documents.m_circuitDoc = &doc;
        return Get(kind).EditSetupPage(documents);
    }
};

// Turns a stored or shortened interval into the full list item it begins, the way the box would
// show it: dec gives Decade. Text that fits no item gives an empty string.
const std::string& Interval(const std::string& text) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    const int item = FindItemByPrefix(StepIntervalItems(), text);
    return item < 0 ? none : StepIntervalItems()[static_cast<size_t>(item)];
}

}  // namespace

// The first opening is cancelled, so it shows the defaults and leaves them in place. After that
// each typed interval is stored by its item, and text that names no interval leaves the parameter
// unspecified.
TEST(SetupPages, AcSweepOpensWithTheDefaultsAndStoresTheInterval) {
    PageFixture f;
    CACsweepDlgData seen;
    {
        auto d = AnswerPage<CACsweepDlgData>([&](CACsweepDlgData& data) { seen = data; },
                                             DialogResult::Cancel);
        EXPECT_FALSE(f.Page(kAnalysisAc));
    }
    EXPECT_EQ(seen.m_start, "1k");
    EXPECT_EQ(seen.m_stop, "1meg");
    EXPECT_EQ(seen.m_numSteps, "20");
    EXPECT_EQ(Interval(seen.m_stepType), "Decade");
    EXPECT_EQ(seen.m_dbOption, 0) << "decibels";
    EXPECT_EQ(seen.m_degreeOption, 0) << "degrees";
    EXPECT_EQ(seen.m_showGraph, 1);
    EXPECT_EQ(seen.m_showTable, 0);
    EXPECT_EQ(seen.m_showAmplitude, 1);
    EXPECT_EQ(seen.m_showPhase, 0);

    // The rows share one fixture, so order matters: x follows octave and shows that an unknown
    // text clears the earlier interval instead of keeping it.
    const struct {
        const char* typed;
        const char* stored;
        bool specified;
    } cases[] = {
        {"Linear", "lin", true},
        {"octave", "oct", true},
        {"x", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset in each round; otherwise the 1 left by the round before would satisfy the check.
        f.Get(kAnalysisAc).m_plotsPreset = 0;
        auto d =
            AnswerPage<CACsweepDlgData>([&](CACsweepDlgData& data) { data.m_stepType = c.typed; });
        EXPECT_TRUE(f.Page(kAnalysisAc));
        // Compares three lower-case letters, which makes Linear and lin equal; substr from 0 is
        // also valid on an empty text.
        EXPECT_EQ(ToLower(f.Get(kAnalysisAc).GetParamText(7).substr(0, 3)), c.stored);
        EXPECT_EQ(f.Get(kAnalysisAc).FindParam(7)->IsSpecified(), c.specified);
        EXPECT_EQ(f.Get(kAnalysisAc).m_plotsPreset, 1) << "the page derives the plots";
    }
}

// State display options are edited on a scratch analysis that the dialog data points to. A
// cancelled page must drop them along with the dialog's own fields, an accepted one must copy them
// back.
TEST(SetupPages, AcSweepCancelAfterStateDisplayOptionsChangesNothing) {
    PageFixture f;
    CSimulation& ac = f.Get(kAnalysisAc);
    {
        auto d = AnswerPage<CACsweepDlgData>(
            [](CACsweepDlgData& data) {
                // Written through the pointer at once, before the result of the dialog is known,
                // so the real analysis is protected by the scratch copy being a separate object.
                data.m_scratchAnalysis->m_voltageScaling = 2;
                data.m_scratchAnalysis->m_fixedMaxVoltage = "5";
                data.m_start = "10";
            },
            DialogResult::Cancel);
        EXPECT_FALSE(f.Page(kAnalysisAc));
    }
    EXPECT_EQ(ac.m_voltageScaling, 0);
    EXPECT_EQ(ac.m_fixedMaxVoltage, "10");
    EXPECT_EQ(ac.GetParamText(4), "1k");
    {
        auto d = AnswerPage<CACsweepDlgData>([](CACsweepDlgData& data) {
            data.m_scratchAnalysis->m_voltageScaling = 2;
            data.m_showNodeVoltages = 1;
        });
        EXPECT_TRUE(f.Page(kAnalysisAc));
    }
    EXPECT_EQ(ac.m_voltageScaling, 2) << "accepted: the scaling comes back";
    EXPECT_EQ(ac.m_showNodeVoltages, 1);
}

// The stored name is cut at its first dot, so Q1.bf.x loads as Q1 and bf.x, and is joined again on
// OK. A property of DC on V1 is left out when joining, and a name without a dot loads with an
// empty property.
TEST(SetupPages, DcSweepNamesSplitAndJoined) {
    PageFixture f;
    const struct {
        const char* name1;
        const char* source;
        const char* property;
        const char* stored;
    } cases[] = {
        {"R1.resistance", "R1", "resistance", "R1.resistance"},
        {"V1.DC", "V1", "DC", "V1"},
        {"temperature", "temperature", "", "temperature"},
        {"Q1.bf.x", "Q1", "bf.x", "Q1.bf.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name1);
        f.Get(kAnalysisDcSweep).FindParam(4)->ParseCString(c.name1);
        std::string source, property;
        // Source and property are read but not changed, so the stored name below is joined from
        // exactly what the page had split.
        auto d = AnswerPage<CDCsweepDlgData>([&](CDCsweepDlgData& data) {
            source = data.m_source1;
            property = data.m_property1;
            // The range is filled in completely, because a partial one would raise a warning and
            // the check for no messages at the end would fail.
            data.m_start1 = "0";
            data.m_stop1 = "1";
            data.m_step1 = ".1";
            EXPECT_EQ(data.m_circuitDoc, &f.doc);
        });
        EXPECT_TRUE(f.Page(kAnalysisDcSweep));
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(property, c.property);
        EXPECT_EQ(f.Get(kAnalysisDcSweep).GetParamText(4), c.stored);
    }
    EXPECT_TRUE(f.ui.Texts().empty());
}

// Each level has four fields: source, start, stop and step. All filled or all empty passes
// silently; a mixture gives one message for that level, the first level's before the second's. In
// the third row both levels are partial, so both messages appear.
TEST(SetupPages, DcSweepPartialWarnings) {
    const struct {
        std::vector<std::string> level1, level2;
        std::vector<std::string> messages;
    } cases[] = {
        {{"V1", "0", "5", ""}, {"", "", "", ""}, {"Warning: Partial DC Sweep specification"}},
        {{"V1", "0", "5", "1"},
         {"V2", "", "", ""},
         {"Warning: Partial DC Sweep parameter set #2 specification"}},
        {{"", "0", "", ""},
         {"", "", "1", "1"},
         {"Warning: Partial DC Sweep specification",
          "Warning: Partial DC Sweep parameter set #2 specification"}},
        {{"", "", "", ""}, {"", "", "", ""}, {}},
    };
    for (const auto& c : cases) {
        // A new fixture for each row, so that the messages collected for one row are not counted
        // in the next.
        PageFixture f;
        auto d = AnswerPage<CDCsweepDlgData>([&](CDCsweepDlgData& data) {
            data.m_source1 = c.level1[0];
            data.m_start1 = c.level1[1];
            data.m_stop1 = c.level1[2];
            data.m_step1 = c.level1[3];
            data.m_source2 = c.level2[0];
            data.m_start2 = c.level2[1];
            data.m_stop2 = c.level2[2];
            data.m_step2 = c.level2[3];
        });
        EXPECT_TRUE(f.Page(kAnalysisDcSweep));
        EXPECT_EQ(f.ui.Texts(), c.messages);
        // The warning does not stop the page: it still returns true and keeps the incomplete
        // entry.
        EXPECT_EQ(f.Get(kAnalysisDcSweep).GetParamText(4), c.level1[0]) << "stored all the same";
    }
}

// Covers a stored interval code shown as a full item, a frequency ratio kept while its use is
// switched off, and the label that follows the interval.
TEST(SetupPages, DistortionLabelsAndF2OverF1) {
    PageFixture f;
    f.Get(kAnalysisDisto).FindParam(8)->ParseLetterCode("oct");
    f.Get(kAnalysisDisto).FindParam(7)->ParseCString("0.5");
    CACdistoDlgData seen;
    {
        auto d = AnswerPage<CACdistoDlgData>([&](CACdistoDlgData& data) {
            seen = data;
            data.m_useF2OverF1 = 0;
            data.m_f2OverF1 = "0.9";
        });
        EXPECT_TRUE(f.Page(kAnalysisDisto));
    }
    EXPECT_EQ(Interval(seen.m_stepType), "Octave");
    // The label is chosen from the whole item, so the stored code is first replaced by the item
    // the box would show; a bare Dec gives no label in the rows below.
    seen.m_stepType = Interval(seen.m_stepType);
    EXPECT_EQ(seen.GetPointsLabel(), CACdistoDlgData::kPointsPerOctave);
    EXPECT_EQ(seen.m_circuitDoc, &f.doc);
    EXPECT_EQ(f.Get(kAnalysisDisto).GetParamText(7), "0.9") << "stored though not used";
    // The flag belongs to the derived class. The static cast is not checked at run time and relies
    // on this kind being a CACdisto.
    EXPECT_EQ(static_cast<CACdisto&>(f.Get(kAnalysisDisto)).m_useF2OverF1, 0);

    // The interval must be spelled out in full, but its case does not matter: OCTAVE gets a label,
    // Dec does not.
    const struct {
        const char* interval;
        CACdistoDlgData::PointsLabel label;
    } labels[] = {
        {"Decade", CACdistoDlgData::kPointsPerDecade},
        {"linear", CACdistoDlgData::kPoints},
        {"OCTAVE", CACdistoDlgData::kPointsPerOctave},
        {"Dec", CACdistoDlgData::kNoLabel},
        {"", CACdistoDlgData::kNoLabel},
    };
    for (const auto& l : labels) {
        CACdistoDlgData data;
        data.m_stepType = l.interval;
        EXPECT_EQ(data.GetPointsLabel(), l.label) << l.interval;
    }
    // Compares the characters; a plain equality check would compare the two pointers.
    EXPECT_STREQ(CACdistoDlgData::PointsLabelText(CACdistoDlgData::kPoints), "Number of Points");
}

// Switching off both the node voltages and the table is an accepted answer, and it does not keep
// the scaling set on the scratch analysis from being stored.
TEST(SetupPages, OperatingPointFlagsAndScaling) {
    PageFixture f;
    CSimulation& op = f.Get(kAnalysisDcOp);
    op.m_showNodeVoltages = 1;
    auto d = AnswerPage<COpAnalDlgData>([](COpAnalDlgData& data) {
        data.m_showNodeVoltages = 0;
        data.m_showTable = 0;
        data.m_scratchAnalysis->m_currentScaling = 1;
    });
    EXPECT_TRUE(f.Page(kAnalysisDcOp));
    EXPECT_EQ(op.m_showNodeVoltages, 0);
    EXPECT_EQ(op.m_showTable, 0);
    EXPECT_EQ(op.m_currentScaling, 1) << "the scaling is stored all the same";
}

// The switches belong to the circuit and not to one analysis, so this uses the document's own
// interface. An accepted dialog has to reach two places: the state display object of the interface
// and the flags of the document.
TEST(SetupPages, SteadyStateDisplaySwitches) {
    ScriptedUi ui;
    CCktDoc doc;
    CSimIF* simIF = doc.GetSimIF();
    // Stops the test here, since the pointer is dereferenced in the loop.
    ASSERT_NE(simIF, nullptr);
    // The row with both switches off has to stay last: the cancelled dialog after the loop tries
    // to set voltages to 1 and is checked against the 0 this row leaves.
    const struct {
        int voltages, branchCurrents;
        int expectShown;
    } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        auto d = AnswerPage<CSteadyStateDisplayDlgData>([&](CSteadyStateDisplayDlgData& data) {
            data.m_showNodeVoltages = c.voltages;
            data.m_showBranchCurrents = c.branchCurrents;
        });
        EXPECT_TRUE(EditSteadyStateDisplay(doc));
        EXPECT_EQ(simIF->GetStateDisplay()->m_showNodeVoltages, c.voltages);
        EXPECT_EQ(doc.m_showVoltages, c.voltages);
        EXPECT_EQ(doc.m_showCurrents, c.branchCurrents);
        EXPECT_EQ(doc.m_showVoltages || doc.m_showCurrents, c.expectShown != 0);
    }
    auto d = AnswerPage<CSteadyStateDisplayDlgData>(
        [](CSteadyStateDisplayDlgData& data) { data.m_showNodeVoltages = 1; },
        DialogResult::Cancel);
    EXPECT_FALSE(EditSteadyStateDisplay(doc));
    EXPECT_EQ(simIF->GetStateDisplay()->m_showNodeVoltages, 0);
}

// The four Monte Carlo kinds start with ten histogram intervals. The pages are then opened one at
// a time, for the defaults, the swept name and property, and the plots preset.
TEST(SetupPages, MonteCarloPages) {
    PageFixture f;
    for (int16_t kind : {kAnalysisMcOp, kAnalysisMcDc, kAnalysisMcAc, kAnalysisMcTran}) {
        CSimulation& mc = f.Get(kind);
        EXPECT_EQ(mc.m_histogramIntervals, 10) << kind;
    }
    MonteCarloDisplay seen;
    {
        auto d = AnswerPage<CMonteCarloOpDlgData>([&](CMonteCarloOpDlgData& data) { seen = data; },
                                                  DialogResult::Cancel);
        // Cancelled, and opened just to copy what the page loads; the return value is not looked
        // at.
        f.Page(kAnalysisMcOp);
    }
    EXPECT_EQ(seen.m_numRuns, "5");
    EXPECT_EQ(seen.m_histogramIntervals, 10);
    EXPECT_EQ(seen.m_simIF, &f.simIF);
    {
        auto d = AnswerPage<CMonteCarloDcDlgData>([](CMonteCarloDcDlgData& data) {
            data.m_name = "V1";
            data.m_property = "dc";
        });
        EXPECT_TRUE(f.Page(kAnalysisMcDc));
    }
    EXPECT_EQ(f.Get(kAnalysisMcDc).GetParamText(24), "V1");
    // Unlike the stepped analyses, this page keeps dc for a V source, so V1 with dc is stored as
    // both texts.
    EXPECT_EQ(f.Get(kAnalysisMcDc).GetParamText(26), "dc") << "no stepped-source rule";
    // Set to 0 first, so the 1 checked after the page was put there by accepting it.
    f.Get(kAnalysisMcAc).m_plotsPreset = 0;
    {
        auto d = AnswerPage<CMonteCarloAcDlgData>([](CMonteCarloAcDlgData&) {});
        EXPECT_TRUE(f.Page(kAnalysisMcAc));
    }
    EXPECT_EQ(f.Get(kAnalysisMcAc).m_plotsPreset, 1);
}

// The entry must be a whole number from 1 to 32767, with blanks around it allowed. The range is
// tested on the full number: 70000 cut down to 16 bits would be 4464, which looks like a valid
// count. A refused text gives a message and leaves the old value.
TEST(SetupPages, HistogramIntervalsAreCheckedBeforeTheyNarrow) {
    const struct {
        const char* text;
        bool taken;
        int value;
    } cases[] = {
        {"10", true, 10}, {" 32767 ", true, 32767}, {"1", true, 1},      {"0", false, 7},
        {"-3", false, 7}, {"32768", false, 7},      {"70000", false, 7}, {"ten", false, 7},
        {"", false, 7},   {"5.5", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedUi ui;
        CMonteCarloAcDlgData ac;
        // The 7 appears as the expected value in each refused row, which shows that the field was
        // not touched.
        ac.m_histogramIntervals = 7;
        EXPECT_EQ(ac.TakeHistogramIntervals(c.text, CMonteCarloAcDlgData::kIntervalsMessage),
                  c.taken);
        EXPECT_EQ(ac.m_histogramIntervals, c.value);
        // The whole list is compared, so a refusal may raise one message and no more.
        if (!c.taken)
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please enter a positive integer."});
        // The same check with the other dialog's wording. Its message comes second in the shared
        // list, hence the look at the last entry.
        CMonteCarloDcDlgData dc;
        dc.TakeHistogramIntervals(c.text, CMonteCarloDcDlgData::kIntervalsMessage);
        if (!c.taken) EXPECT_EQ(ui.Texts().back(), "Please enter an integer.");
    }
}

// Plots can be chosen before a simulation has run. Accepting the list creates the result object
// for that kind, which then holds the choice; opening it again loads the stored list, and Cancel
// leaves both object and list as they were.
TEST(SetupPages, PrespecifiedMetaPlotsBeforeAnyRun) {
    PageFixture f;
    // A precondition: if a result were there already, finding one afterwards would not prove that
    // the dialog made it.
    ASSERT_EQ(f.simIF.FindResult(kAnalysisMcTran), nullptr);
    {
        auto d = AnswerPage<CMetaPlotListDlgData>([](CMetaPlotListDlgData& data) {
            EXPECT_TRUE(data.m_prespecify);
            EXPECT_FALSE(data.m_complexResults);
            EXPECT_EQ(data.m_graph, nullptr);
            EXPECT_TRUE(data.m_signalNames.empty());
            // The lists run side by side and need equal lengths: entry 0 is max of v(out) with no
            // argument, entry 1 is rise of v(in) with the argument 2.
            data.m_signalNames = {"v(out)", "v(in)"};
            data.m_functionNames = {"max", "rise"};
            data.m_argumentTexts = {"", "2"};
            data.m_shownFlags = {1, 0};
            data.m_colors = {0xFF, 0xFF00};
        });
        EXPECT_TRUE(PrespecifyMetaPlots(f.simIF, kAnalysisMcTran));
    }
    CSimulationResult* result = f.simIF.FindResult(kAnalysisMcTran);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), kAnalysisMcTran);
    EXPECT_EQ(result->m_metaVectors, (std::vector<std::string>{"v(out)", "v(in)"}));
    EXPECT_EQ(result->m_metaMeasures, (std::vector<std::string>{"max", "rise"}));
    {
        std::vector<std::string> shown;
        auto d = AnswerPage<CMetaPlotListDlgData>(
            [&](CMetaPlotListDlgData& data) {
                shown = data.m_functionNames;
                // Empties the dialog's copy. Since the dialog is cancelled, this must not reach
                // the stored lists.
                data.m_functionNames.clear();
            },
            DialogResult::Cancel);
        EXPECT_FALSE(PrespecifyMetaPlots(f.simIF, kAnalysisMcTran));
        EXPECT_EQ(shown, (std::vector<std::string>{"max", "rise"})) << "the stored list again";
    }
    // The same address as before shows that the result was reused and not replaced by a new one.
    EXPECT_EQ(f.simIF.FindResult(kAnalysisMcTran), result);
    EXPECT_EQ(result->m_metaParameters, (std::vector<std::string>{"", "2"}));
    // The AC kind is told that its results are complex, in contrast to the transient above.
    auto d = AnswerPage<CMetaPlotListDlgData>(
        [](CMetaPlotListDlgData& data) { EXPECT_TRUE(data.m_complexResults); });
    EXPECT_TRUE(PrespecifyMetaPlots(f.simIF, kAnalysisMcAc));
}

// The tolerance defaults live in the document. Each row starts from 2 with UNIFORM and answers for
// the resistors: the percentage is trimmed, so "  5 " is stored as 5, and an empty one leaves the
// tolerance unspecified. The distribution is stored as typed, even LOG. The document is marked
// modified unless the answer equals what was there, as in the last row.
TEST(SetupPages, MonteCarloDefaults) {
    const struct {
        const char* title;
        const char* percent;
        const char* distribution;
        int tie;
        bool specified;
        const char* stored;
        bool modified;
    } cases[] = {
        {"trimmed", "  5 ", "GAUSSIAN", 1, true, "5", true},
        {"cleared", "", "UNIFORM", 0, false, "", true},
        {"typed distribution", "10", "LOG", 0, true, "10", true},
        {"unchanged", "2", "UNIFORM", 0, true, "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        CCktDoc doc;
        doc.m_resTolerance.ParseRealCString("2");
        doc.m_resTolText = "UNIFORM";
        doc.m_capTolText = "GAUSSIAN";
        // Cleared after the seeding, so that the flag read later tells about the dialog alone.
        doc.SetModifiedFlag(false);
        CMonteCarloDefaultsDlgData seen;
        auto d = AnswerPage<CMonteCarloDefaultsDlgData>([&](CMonteCarloDefaultsDlgData& data) {
            seen = data;
            data.m_resPercent = c.percent;
            data.m_resDistribution = c.distribution;
            data.m_resTie = c.tie;
        });
        EXPECT_TRUE(EditMonteCarloDefaults(doc));
        EXPECT_EQ(seen.m_resPercent, "2");
        EXPECT_EQ(seen.m_resDistribution, "UNIFORM");
        EXPECT_EQ(seen.m_capDistribution, "GAUSSIAN");
        EXPECT_EQ(seen.m_indPercent, "");
        EXPECT_EQ(doc.m_resTolerance.IsSpecified(), c.specified);
        // An unspecified tolerance has no text worth comparing, so the cleared row stops at the
        // check above.
        if (c.specified) EXPECT_EQ(doc.m_resTolerance.GetText(), c.stored);
        EXPECT_EQ(doc.m_resTolText, c.distribution);
        EXPECT_EQ(doc.m_resSharedModel, c.tie != 0);
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
    ScriptedUi ui;
    CCktDoc doc;
    // One-letter texts are widened when the dialog loads: g shows as GAUSSIAN and u as UNIFORM.
    doc.m_capTolText = "g";
    doc.m_indTolText = "u";
    {
        auto d = AnswerPage<CMonteCarloDefaultsDlgData>([](CMonteCarloDefaultsDlgData& data) {
            EXPECT_EQ(data.m_capDistribution, "GAUSSIAN") << "by the first letter";
            EXPECT_EQ(data.m_indDistribution, "UNIFORM");
        });
        // The handler changes nothing, yet OK writes the widened texts back. They differ from the
        // single letters, and so the document counts as modified.
        EXPECT_TRUE(EditMonteCarloDefaults(doc));
    }
    EXPECT_EQ(doc.m_capTolText, "GAUSSIAN") << "the box's text is stored";
    EXPECT_TRUE(doc.IsModified());
    // Cleared again, because the OK above set it and the cancelled dialog is expected to leave it
    // clear.
    doc.SetModifiedFlag(false);
    auto d = AnswerPage<CMonteCarloDefaultsDlgData>(
        [](CMonteCarloDefaultsDlgData& data) { data.m_resPercent = "5"; }, DialogResult::Cancel);
    EXPECT_FALSE(EditMonteCarloDefaults(doc));
    EXPECT_FALSE(doc.m_resTolerance.IsSpecified());
    EXPECT_FALSE(doc.IsModified());
}

// The set-up dialogs as each analysis loads them and stores what the user
// accepted, driven through registered dialog handlers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// What a user can see of a set-up: every value and every member the
// dialogs touch.
std::vector<std::string> SetupSnapshot(const CSimulation& a) {
    // The members are flattened into strings in a fixed order, so two snapshots compare position
    // by position and a failed comparison prints the text that differs.
    std::vector<std::string> out;
    // The mark and the kind sit beside the text so that a change which leaves the text alone still
    // shows. A specified value "1k" of kind 2 gives "1k!2", and the same text unspecified gives
    // "1k?2".
    for (const CValue* v : a.GetValues())
        out.push_back(v->GetRawText() + (v->IsSpecified() ? "!" : "?") +
                      std::to_string(v->GetKind()));
    // These members live outside the value list and have to be named one by one. A member that a
    // dialog starts to change must be added here, or CancelChangesNothing can't notice that a
    // cancelled dialog altered it.
    for (int member : std::initializer_list<int>{
             a.m_enabled, a.m_showGraph, a.m_showTable, a.m_showAmplitude, a.m_showPhase,
             a.m_showNodeVoltages, a.m_showVoltageText, a.m_showBranchCurrents, a.m_showCurrentText,
             a.m_showPartPower, a.m_showPowerText, a.m_logBulgeSize, a.m_histogram, a.m_metaGraph,
             a.m_metaTable, a.m_tableByRows, a.m_histogramIntervals})
        out.push_back(std::to_string(member));
    return out;
}

// EditSetup takes the two unit flags by reference and writes the accepted choice into them. The
// locals here are dropped, so a test that cares about the units asks UseDecibels and UseDegrees
// afterwards or calls EditSetup itself.
bool Edit(CSimulation& a) {
    bool db = true, degrees = true;
    return a.EditSetup(db, degrees);
}

// A handler that fills the dialog as the user would and answers `result`.
template <class Data>
ScopedDialogHandler<Data> AnswerSetup(std::function<void(Data&)> user,
                                      DialogResult result = DialogResult::Ok) {
    // `user` and `result` are captured by value because the handler outlives this call. What the
    // `user` lambda captures by reference must in turn live as long as the handler does.
    return ScopedDialogHandler<Data>([user, result](Data& d) {
        user(d);
        return result;
    });
}

// `doc` is declared before `simIF`, which is pointed at it, so it is built first and destroyed
// last. The messages shown during a test collect in `ui`.
struct SetupFixture {
    CCktDoc doc;
    CSimIF simIF;
    ScriptedUi ui;
    SetupFixture() { simIF.SetCircuit(&doc); }
};

TEST(AnalysisSetup, DcSweepNamesAndPartialWarnings) {
    // Source and property are trimmed and joined with a dot, so " R1 " and " r " store "R1.r". The
    // property "dc", in either case, is dropped for V1 and i2 but kept for the resistor, giving
    // "R1.dc". A set with some fields filled and others empty draws a warning, while a second set
    // left wholly empty draws none.
    const struct {
        const char *source1, *property1, *start1;
        const char *source2, *property2, *start2, *stop2, *step2;
        std::string name1, name2;
        std::vector<std::string> messages;
    } cases[] = {
        {"V1", "DC", "0", "", "", "", "", "", "V1", "", {}},
        {" R1 ", " r ", "1", "", "", "", "", "", "R1.r", "", {}},
        {"i2", "dc", "0", "R1", "dc", "1", "2", "1", "i2", "R1.dc", {}},
        {"V1", "", "", "", "", "", "", "", "V1", "", {"Warning: Partial DC Sweep specification"}},
        {"V1",
         "",
         "0",
         "V2",
         "",
         "0",
         "",
         "",
         "V1",
         "V2",
         {"Warning: Partial DC Sweep parameter set #2 specification"}},
    };
    for (const auto& c : cases) {
        // Each row needs its own set-up: the handler expects the start value "0" on loading, and
        // the fourth row stores an empty one that would reach the next row.
        SetupFixture f;
        CSimulation* dc = f.simIF.GetAnalysis(kAnalysisDcSweep);
        auto handler = AnswerSetup<CDCsweepDlgData>([&c, &f](CDCsweepDlgData& d) {
            EXPECT_EQ(d.m_circuitDoc, &f.doc);
            EXPECT_EQ(d.m_start1, "0") << "loaded from the set-up";
            d.m_source1 = c.source1;
            d.m_property1 = c.property1;
            d.m_start1 = c.start1;
            d.m_source2 = c.source2;
            d.m_property2 = c.property2;
            d.m_start2 = c.start2;
            d.m_stop2 = c.stop2;
            d.m_step2 = c.step2;
            d.m_showTable = 1;
        });
        // The edit counts as accepted even in the rows that warn; a partial specification is
        // reported, not refused.
        EXPECT_TRUE(Edit(*dc));
        EXPECT_EQ(dc->GetParamText(4), c.name1);
        EXPECT_EQ(dc->GetParamText(9), c.name2);
        // The whole message list is compared, so the rows with an empty list also prove that
        // nothing was shown.
        EXPECT_EQ(f.ui.Texts(), c.messages);
        EXPECT_EQ(dc->m_showTable, 1);
    }

    // Opening again splits the stored name back into source and property.
    SetupFixture f;
    CSimulation* dc = f.simIF.GetAnalysis(kAnalysisDcSweep);
    // The name is set directly in its stored form, so the split is tested apart from the joining
    // above.
    dc->SetParamByName("name1", "R1.r");
    auto handler = AnswerSetup<CDCsweepDlgData>([](CDCsweepDlgData& d) {
        EXPECT_EQ(d.m_source1, "R1");
        EXPECT_EQ(d.m_property1, "r");
    });
    EXPECT_TRUE(Edit(*dc));
}

// The options reach the analysis by two routes: some are edited on the scratch analysis and others
// are members of the dialog data. Accepting has to bring both back to the real one.
TEST(AnalysisSetup, StateDisplayOptionsWorkOnAScratchCopy) {
    SetupFixture f;
    CSimulation* op = f.simIF.GetAnalysis(kAnalysisDcOp);
    auto handler = AnswerSetup<COpAnalDlgData>([op](COpAnalDlgData& d) {
        // A failed ASSERT leaves just this lambda. The handler around it still answers Ok, and the
        // test goes on to its own checks.
        ASSERT_NE(d.m_scratchAnalysis, nullptr);
        // Were the scratch the analysis itself, edits would take effect at once and a cancelled
        // dialog couldn't be undone.
        EXPECT_NE(d.m_scratchAnalysis, op);
        d.m_scratchAnalysis->m_logBulgeSize = 1;
        d.m_scratchAnalysis->m_fixedMaxVoltage = "3";
        d.m_showNodeVoltages = 1;
        d.m_showTable = 0;
    });
    EXPECT_TRUE(Edit(*op));
    EXPECT_EQ(op->m_logBulgeSize, 1);
    EXPECT_EQ(op->m_fixedMaxVoltage, "3");
    EXPECT_EQ(op->m_showNodeVoltages, 1);
    EXPECT_EQ(op->m_showTable, 0);
    // Taking over the scratch's settings must leave the analysis attached to the interface it
    // belongs to.
    EXPECT_EQ(op->GetSimIF(), &f.simIF);
}

// Output mode 0 names a probe and mode 1 a node pair. Storing one form empties the other, and the
// next opening works out the mode from what is stored.
TEST(AnalysisSetup, OutputModes) {
    SetupFixture f;
    CSimulation* tf = f.simIF.GetAnalysis(kAnalysisTransferFunction);
    {
        // The braces end this handler's life before the next one for the same dialog data is made.
        // Both a probe and a node are filled in here, and the mode decides which survives:
        // parameter 3 gets "Vout" and parameter 1 ends up empty.
        auto handler = AnswerSetup<CDCtfDlgData>([](CDCtfDlgData& d) {
            EXPECT_EQ(d.m_outputMode, 1) << "no named output: the node pair";
            d.m_outputMode = 0;
            d.m_probe = "Vout";
            d.m_outPos = "3";
            d.m_inputSource = "Vin";
        });
        EXPECT_TRUE(Edit(*tf));
    }
    EXPECT_EQ(tf->GetParamText(3), "Vout");
    EXPECT_EQ(tf->GetParamText(1), "") << "the probe empties the nodes";
    EXPECT_EQ(tf->GetParamText(4), "Vin");
    {
        // Mode 0 comes back because a probe is stored. Switching to the pair 3 and 4 then yields
        // V(3,4) on the card, with Vin still there from the first edit.
        auto handler = AnswerSetup<CDCtfDlgData>([](CDCtfDlgData& d) {
            EXPECT_EQ(d.m_outputMode, 0);
            EXPECT_EQ(d.m_probe, "Vout");
            d.m_outputMode = 1;
            d.m_outPos = "3";
            d.m_outRef = "4";
        });
        EXPECT_TRUE(Edit(*tf));
    }
    tf->m_enabled = 1;
    EXPECT_EQ(tf->GetCardText(), ".TF  V(3,4)  Vin\r\n");

    CSimulation* sens = f.simIF.GetAnalysis(kAnalysisAcSens);
    // Cleared first, since the handler never touches it: finding 1 afterwards shows that accepting
    // the dialog sets it.
    sens->m_tableByRows = 0;
    {
        auto handler = AnswerSetup<CACsensDlgData>([](CACsensDlgData& d) {
            d.m_outputMode = 1;
            d.m_outPos = "out";
            d.m_showPhase = 1;
            d.m_start = "1";
        });
        EXPECT_TRUE(Edit(*sens));
    }
    EXPECT_EQ(sens->GetParamText(2), "out");
    EXPECT_EQ(sens->m_showPhase, 1);
    EXPECT_EQ(sens->m_tableByRows, 1);
    EXPECT_EQ(sens->GetParamText(10), "") << "the sweep texts are shown, not stored";
    {
        // In probe mode the cleared phase box is ignored. The 1 stored by the node-pair edit
        // before it must remain, so these two edits can't be swapped.
        auto handler = AnswerSetup<CACsensDlgData>([](CACsensDlgData& d) {
            d.m_outputMode = 0;
            d.m_probe = "i(v1)";
            d.m_showPhase = 0;
        });
        EXPECT_TRUE(Edit(*sens));
    }
    EXPECT_EQ(sens->GetParamText(5), "i(v1)");
    EXPECT_EQ(sens->GetParamText(2), "");
    EXPECT_EQ(sens->m_showPhase, 1) << "the probe mode keeps the plot choices";
}

// Result 0, 1 and 2 write "pol", "zer" and "pz"; transfer 0 and 1 write "cur" and "vol". The value
// -1 stands for no button chosen and writes no word.
TEST(AnalysisSetup, PoleZeroChoicesAreExclusive) {
    const struct {
        int result, transfer;
        const char* card;
    } cases[] = {
        {0, 0, ".PZ  1 0 2 0 cur pol\r\n"},
        {1, 1, ".PZ  1 0 2 0 vol zer\r\n"},
        {2, 0, ".PZ  1 0 2 0 cur pz\r\n"},
        {-1, -1, ".PZ  1 0 2 0\r\n"},
    };
    // One analysis serves all rows on purpose. Each edit has to clear the choice of the row
    // before, or the last card would still end in "cur pz".
    SetupFixture f;
    CSimulation* pz = f.simIF.GetAnalysis(kAnalysisPoleZero);
    pz->m_enabled = 1;
    for (const auto& c : cases) {
        auto handler = AnswerSetup<CACpzDlgData>([&c](CACpzDlgData& d) {
            d.m_inPos = "1";
            d.m_inRef = "0";
            d.m_outPos = "2";
            d.m_outRef = "0";
            d.m_resultOption = c.result;
            d.m_transferOption = c.transfer;
        });
        EXPECT_TRUE(Edit(*pz));
        EXPECT_EQ(pz->GetCardText(), c.card);
    }
    // This relies on the loop's last row having stored no choice. The dialog then shows 0 for both
    // groups, while the node "2" comes back as stored.
    auto handler = AnswerSetup<CACpzDlgData>(
        [](CACpzDlgData& d) {
            EXPECT_EQ(d.m_resultOption, 0) << "nothing chosen loads as the first button";
            EXPECT_EQ(d.m_transferOption, 0);
            EXPECT_EQ(d.m_outPos, "2");
        },
        DialogResult::Cancel);
    EXPECT_FALSE(Edit(*pz));
}

// The refusal comes before the dialog opens: the edit fails, the handler never runs and the user
// sees a single message.
TEST(AnalysisSetup, AcSweepRefusedDuringANetworkAnalysis) {
    SetupFixture f;
    CSimulation* ac = f.simIF.GetAnalysis(kAnalysisAc);
    bool shown = false;
    auto handler = AnswerSetup<CACsweepDlgData>([&shown](CACsweepDlgData&) { shown = true; });
    // NetworkAnalysis is global and outlives the test, so the flag is put back straight after the
    // edit, before the checks.
    NetworkAnalysis.seriesActive = 1;
    EXPECT_FALSE(Edit(*ac));
    NetworkAnalysis.seriesActive = 0;
    EXPECT_FALSE(shown);
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{
                                "In NetworkAnalysis mode.  Please try again after simulation is "
                                "complete."});
}

// Option 0 in the decibel group means decibels and 1 means plain magnitude. "Octave" from the
// dialog appears as "Oct" on the card, whereas the numbers keep the user's spelling, as in "1Meg".
TEST(AnalysisSetup, AcSweepStoresUnitsAndPlots) {
    SetupFixture f;
    CSimulation* ac = f.simIF.GetAnalysis(kAnalysisAc);
    auto handler = AnswerSetup<CACsweepDlgData>([](CACsweepDlgData& d) {
        EXPECT_EQ(d.m_dbOption, 0);
        EXPECT_EQ(d.m_stepType, "dec");
        d.m_stepType = "Octave";
        d.m_numSteps = "5";
        d.m_start = "10";
        d.m_stop = "1Meg";
        d.m_dbOption = 1;
        d.m_showPhase = 1;
        d.m_showNodeVoltages = 1;
        d.m_scratchAnalysis->m_overrideScaling = 1;
    });
    // Both flags start opposite to the expected result, so a call that left them alone would fail.
    // Decibels go off by the handler's choice; degrees come on from the loaded set-up, which the
    // handler leaves as it is.
    bool db = true, degrees = false;
    EXPECT_TRUE(ac->EditSetup(db, degrees));
    EXPECT_FALSE(db);
    EXPECT_TRUE(degrees);
    EXPECT_FALSE(ac->UseDecibels());
    EXPECT_TRUE(ac->ShowPhasePlots());
    EXPECT_EQ(ac->m_showNodeVoltages, 1);
    EXPECT_EQ(ac->m_overrideScaling, 1);
    ac->m_enabled = 1;
    EXPECT_EQ(ac->GetCardText(), ".AC Oct  5  10  1Meg\r\n");
}

// One dialog edits two analyses. The Fourier fields are loaded from and stored into the separate
// Fourier analysis, which has its own enabled flag, table flag and card.
TEST(AnalysisSetup, TransientCarriesTheFourierAnalysis) {
    SetupFixture f;
    CSimulation* tran = f.simIF.GetAnalysis(kAnalysisTran);
    CSimulation* four = f.simIF.GetAnalysis(kAnalysisFourier);
    auto handler = AnswerSetup<CTranSweepDlgData>([](CTranSweepDlgData& d) {
        EXPECT_EQ(d.m_stopTime, "1m");
        EXPECT_EQ(d.m_useIC, 1);
        EXPECT_EQ(d.m_fundamental, "1K");
        EXPECT_EQ(d.m_outputMode, 1);
        d.m_stopTime = "2m";
        d.m_useIC = 0;
        d.m_linearizeResults = 1;
        d.m_fourierEnabled = 1;
        d.m_fundamental = "2k";
        d.m_outPos = "out";
        d.m_fourierTable = 1;
        d.m_showPartPower = 1;
    });
    EXPECT_TRUE(Edit(*tran));
    tran->m_enabled = 1;
    // The step 10u, the start 0 and the ceiling 1u were not touched by the handler and come from
    // the loaded set-up. The second line is there because linearizing was switched on.
    EXPECT_EQ(tran->GetCardText(), ".TRAN  10u 2m 0 1u\r\n.LINEARIZE\r\n");
    EXPECT_EQ(tran->m_showPartPower, 1);
    // The dialog enabled this analysis itself; the transient was enabled by the test.
    EXPECT_EQ(four->m_enabled, 1);
    EXPECT_EQ(four->m_showTable, 1);
    EXPECT_EQ(four->GetCardText(), ".FOUR  2k V(out)\r\n");
}

// As in the DC sweep, "dc" is dropped for voltage and current sources and kept for a resistor.
// Here the device and the property are stored as two parameters and not joined with a dot.
TEST(AnalysisSetup, SteppedItemsFromTheDialogs) {
    const struct {
        const char *source, *property;
        std::string device, storedProperty;
    } cases[] = {
        {"V1", "DC", "V1", ""},
        {"R1", "dc", "R1", "dc"},
        {" I3 ", " Dc ", "I3", ""},
        {"temp", "", "temp", ""},
    };
    for (const auto& c : cases) {
        SetupFixture f;
        CSimulation* tran = f.simIF.GetAnalysis(kAnalysisParamTran);
        CSimulation* ac = f.simIF.GetAnalysis(kAnalysisParamAc);
        // Both handlers can be live together because each answers its own type of dialog data.
        auto tranHandler = AnswerSetup<CParamTranSweepDlgData>([&c](CParamTranSweepDlgData& d) {
            d.m_source = c.source;
            d.m_property = c.property;
            d.m_startValue = "1";
            d.m_useIC = 0;
        });
        auto acHandler = AnswerSetup<CParamACSweepDlgData>([&c](CParamACSweepDlgData& d) {
            EXPECT_EQ(d.m_stepType, "decade");
            d.m_source = c.source;
            d.m_property = c.property;
            d.m_degreeOption = 1;
        });
        EXPECT_TRUE(Edit(*tran));
        EXPECT_TRUE(Edit(*ac));
        for (CSimulation* a : {tran, ac}) {
            EXPECT_EQ(a->GetParamText(1), c.device);
            // The two analyses keep the property at different places: 13 in the transient, where 2
            // is the start value, and 2 in the AC analysis.
            EXPECT_EQ(a->GetParamText(a == tran ? 13 : 2), c.storedProperty);
        }
        EXPECT_EQ(tran->GetParamText(2), "1");
        EXPECT_FALSE(tran->IsParamTrue(9));
        // Degree option 1 turns degrees off. The decibel option was not touched, so decibels stay
        // on.
        EXPECT_FALSE(ac->UseDegrees());
        EXPECT_TRUE(ac->UseDecibels());
    }
}

// All four handlers are registered up front, one for each data type, and the loop then opens the
// dialogs in turn on one set-up.
TEST(AnalysisSetup, MonteCarloSetups) {
    SetupFixture f;
    auto op = AnswerSetup<CMonteCarloOpDlgData>([](CMonteCarloOpDlgData& d) {
        EXPECT_EQ(d.m_numRuns, "5");
        EXPECT_EQ(d.m_histogramIntervals, 10);
        d.m_numRuns = "7";
        d.m_histogram = 1;
        d.m_metaGraph = 1;
    });
    auto dc = AnswerSetup<CMonteCarloDcDlgData>([](CMonteCarloDcDlgData& d) {
        // The name and property are joined for the card as "V1.vdc". Unlike "dc", the property
        // "vdc" is kept even for a voltage source.
        d.m_name = "V1";
        d.m_property = "vdc";
        d.m_dcStart = "0";
        d.m_dcStop = "5";
        d.m_dcStep = ".1";
        d.m_metaTable = 1;
    });
    auto ac = AnswerSetup<CMonteCarloAcDlgData>([](CMonteCarloAcDlgData& d) {
        EXPECT_EQ(d.m_stepType, "dec");
        d.m_numRuns = "3";
        d.m_numSteps = "10";
        d.m_start = "1";
        d.m_stop = "1meg";
        d.m_dbOption = 1;
    });
    auto tran = AnswerSetup<CMonteCarloTranDlgData>([](CMonteCarloTranDlgData& d) {
        d.m_startTime = "0";
        d.m_stopTime = "1m";
        d.m_stepTime = "10u";
        d.m_stepCeiling = "1u";
        d.m_useIC = 0;
    });
    // The run counts 7 and 3 were typed in by the handlers. The 5 in the DC and transient cards is
    // the loaded value, which those handlers leave alone.
    const struct {
        int16_t kind;
        std::string card;
    } cases[] = {
        {kAnalysisMcOp, ".MC 7 op\r\n"},
        {kAnalysisMcDc, ".MC 5 dc  V1.vdc 0 5 .1\r\n"},
        {kAnalysisMcAc, ".MC 3 ac dec  10  1  1meg\r\n"},
        {kAnalysisMcTran, ".MC 5 tran 10u 1m 0 1u\r\n"},
    };
    for (const auto& c : cases) {
        CSimulation* a = f.simIF.GetAnalysis(c.kind);
        EXPECT_TRUE(Edit(*a));
        a->m_enabled = 1;
        EXPECT_EQ(a->GetCardText(), c.card);
    }
    EXPECT_EQ(f.simIF.GetAnalysis(kAnalysisMcOp)->m_histogram, 1);
    EXPECT_EQ(f.simIF.GetAnalysis(kAnalysisMcOp)->m_metaGraph, 0) << "its dialog has no meta graph";
    EXPECT_EQ(f.simIF.GetAnalysis(kAnalysisMcDc)->m_metaTable, 1);
    EXPECT_FALSE(f.simIF.GetAnalysis(kAnalysisMcAc)->UseDecibels());
}

// The closing 1 on the noise card comes from including the generators, and the closing .9 on the
// distortion card from using the frequency ratio. The word "dec" on both was loaded, not typed.
TEST(AnalysisSetup, NoiseDistortionAndNetwork) {
    SetupFixture f;
    auto noise = AnswerSetup<CACnoiseDlgData>([](CACnoiseDlgData& d) {
        EXPECT_EQ(d.m_includeGenerators, 0);
        d.m_outPos = "out";
        d.m_source = "Vin";
        d.m_numSteps = "10";
        d.m_start = "1k";
        d.m_stop = "1meg";
        d.m_includeGenerators = 1;
    });
    auto disto = AnswerSetup<CACdistoDlgData>([](CACdistoDlgData& d) {
        d.m_numSteps = "10";
        d.m_start = "1k";
        d.m_stop = "1meg";
        d.m_f2OverF1 = ".9";
        d.m_useF2OverF1 = 1;
    });
    CSimulation* n = f.simIF.GetAnalysis(kAnalysisNoise);
    EXPECT_TRUE(Edit(*n));
    n->m_enabled = 1;
    EXPECT_EQ(n->GetCardText(), ".NOISE  V(out)  Vin dec 10 1k 1meg 1\r\n");
    CSimulation* d = f.simIF.GetAnalysis(kAnalysisDisto);
    EXPECT_TRUE(Edit(*d));
    d->m_enabled = 1;
    EXPECT_EQ(d->GetCardText(), ".DISTO dec  10  1k  1meg  .9\r\n");

    // Accepting the network analysis unchanged keeps its unit choices.
    CSimulation* na = f.simIF.GetAnalysis(kAnalysisNetwork);
    // Decibels are switched off first so that the two unit groups load differently, as 1 and 0. An
    // edit that fell back to the same default for both would then be noticed.
    na->SetParamByName("use_DB", "false");
    auto network = AnswerSetup<CNetworkAnalysisDlgData>([](CNetworkAnalysisDlgData& data) {
        EXPECT_EQ(data.m_dbOption, 1);
        EXPECT_EQ(data.m_degreeOption, 0);
        EXPECT_EQ(data.m_start, "1k");
    });
    EXPECT_TRUE(Edit(*na));
    EXPECT_FALSE(na->UseDecibels());
    EXPECT_TRUE(na->UseDegrees());
    EXPECT_EQ(na->GetParamText(4), "1k");
}

// Every dialog filled with changes and then cancelled.
template <class Data>
ScopedDialogHandler<Data> Scribble() {
    // Each change is compiled in just when the dialog data has that member, so one template serves
    // every dialog. A renamed member drops its change without a compile error, so its name must be
    // updated here too.
    return AnswerSetup<Data>(
        [](Data& d) {
            // Flipped and not set, because a fixed value could equal the loaded one and hide a
            // change.
            if constexpr (requires { d.m_showGraph; }) d.m_showGraph = !d.m_showGraph;
            if constexpr (requires { d.m_showTable; }) d.m_showTable = 5;
            if constexpr (requires { d.m_start; }) d.m_start = "99";
            if constexpr (requires { d.m_startTime; }) d.m_startTime = "99";
            if constexpr (requires { d.m_outPos; }) d.m_outPos = "n9";
            if constexpr (requires { d.m_numRuns; }) d.m_numRuns = "9";
            if constexpr (requires { d.m_scratchAnalysis; }) {
                d.m_scratchAnalysis->m_logBulgeSize = 1;
                d.m_scratchAnalysis->SetParamByName("graph", "false");
            }
        },
        DialogResult::Cancel);
}

// Every handler is kept in a named local so that it stays registered through the loop, where any
// of these dialogs may be opened.
TEST(AnalysisSetup, CancelChangesNothing) {
    auto a1 = Scribble<COpAnalDlgData>();
    auto a2 = Scribble<CDCsweepDlgData>();
    auto a3 = Scribble<CDCtfDlgData>();
    auto a4 = Scribble<CACsweepDlgData>();
    auto a5 = Scribble<CACsensDlgData>();
    auto a6 = Scribble<CACnoiseDlgData>();
    auto a7 = Scribble<CACdistoDlgData>();
    auto a8 = Scribble<CACpzDlgData>();
    auto a9 = Scribble<CTranSweepDlgData>();
    auto a10 = Scribble<CParamTranSweepDlgData>();
    auto a11 = Scribble<CParamACSweepDlgData>();
    auto a12 = Scribble<CMonteCarloOpDlgData>();
    auto a13 = Scribble<CMonteCarloDcDlgData>();
    auto a14 = Scribble<CMonteCarloAcDlgData>();
    auto a15 = Scribble<CMonteCarloTranDlgData>();
    auto a16 = Scribble<CNetworkAnalysisDlgData>();
    SetupFixture f;
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        CSimulation* a = f.simIF.GetAnalysis(static_cast<int16_t>(kind));
        // Some kinds may have no analysis object; those are passed over.
        if (a == nullptr) continue;
        SCOPED_TRACE(kind);
        const std::vector<std::string> before = SetupSnapshot(*a);
        // The Fourier analysis is watched on every pass because the transient dialog edits it as
        // well as its own.
        const std::vector<std::string> fourier =
            SetupSnapshot(*f.simIF.GetAnalysis(kAnalysisFourier));
        EXPECT_FALSE(Edit(*a));
        EXPECT_EQ(SetupSnapshot(*a), before);
        EXPECT_EQ(SetupSnapshot(*f.simIF.GetAnalysis(kAnalysisFourier)), fourier);
    }
    EXPECT_TRUE(f.ui.Texts().empty());
}

}  // namespace

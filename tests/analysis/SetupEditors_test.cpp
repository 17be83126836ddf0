// The Analysis Set Up pages of the transient with Fourier, stepped, noise,
// network, transfer function, sensitivity and pole-zero analyses: what each
// loads into its dialog and stores after OK, driven through scripted dialog
// handlers; and the state display options a page's scratch copy carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "analysis/TransientAnalyses.h"
#include "document/CktDoc.h"
#include "document/StateDisplayDlgData.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"
#include "setup_answer.h"

namespace {

// Opens analysis set-up pages without a user and checks both directions of the exchange: what a
// page loads into its dialog data and what it writes back into the analysis parameters. The
// fixture ties an analysis interface to a circuit document and offers short calls to open a page
// and read a parameter's text. A test first seeds stored values, then registers an Answer handler
// for the dialog's data type, which must still be in scope when the page opens. The handler
// records the data it was given, overwrites some fields and ends with OK or Cancel; the test then
// compares the stored texts.
struct EditorFixture {
    CCktDoc doc;
    CSimIF simIF;
    ScriptedUi ui;
    // simIF is handed the address of doc, so doc has to stay declared before it: members are
    // destroyed in reverse order and the document then outlives the interface.
    EditorFixture() { simIF.SetCircuit(&doc); }
    CSimulation& Get(int16_t kind) { return *simIF.GetAnalysis(kind); }
    // Just the circuit document is supplied; the second pointer is null, so the pages run here
    // with no other document behind them.
    SetupDocuments Documents() { return {&doc, nullptr}; }
    bool Page(int16_t kind) { return Get(kind).EditSetupPage(Documents()); }
    std::string Text(int16_t kind, const char* name) { return ParamText(Get(kind), name); }
};

}  // namespace

TEST(SetupEditors, SteppedSourceRuleAndTrimmedNames) {
    const struct {
        const char *source, *property, *device, *storedProperty;
    } cases[] = {
        {"V1", "DC", "V1", ""},
        {"v2", "dc", "v2", ""},
        {"I1", "Dc", "I1", ""},
        {"R1", "dc", "R1", "dc"},
        {"", "dc", "", "dc"},
        {" V1 ", " x ", "V1", "x"},
        {"temperature", "", "temperature", ""},
        // A property left in the box from another source.
        {"temperature", "resistance", "temperature", ""},
    };
    for (int16_t kind : {kAnalysisParamTran, kAnalysisParamAc}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(kind) + " " + c.source + "." + c.property);
            EditorFixture f;
            // Cleared beforehand, so that a 1 found after the page can come from the page alone.
            f.Get(kind).m_plotsPreset = 0;
            // A generic lambda serves both stepped dialogs, because their data types share these
            // four member names.
            auto answer = [&c](auto& data) {
                data.m_source = c.source;
                data.m_property = c.property;
                data.m_startValue = "1";
                data.m_stopValue = "2k";
            };
            // Both handlers are registered in each round, though the page of one kind opens just
            // one of the two dialogs.
            auto tran = Answer<CParamTranSweepDlgData>(answer);
            auto ac = Answer<CParamACSweepDlgData>(answer);
            ASSERT_TRUE(f.Page(kind));
            EXPECT_EQ(f.Text(kind, "device"), c.device);
            EXPECT_EQ(f.Text(kind, "property"), c.storedProperty);
            EXPECT_EQ(f.Text(kind, "stop"), "2k");
            // Only the stepped AC page derives its meter plots anew.
            EXPECT_EQ(f.Get(kind).m_plotsPreset, kind == kAnalysisParamAc ? 1 : 0);
        }
    }
}

// The transient page also edits the Fourier analysis, passed in as a second analysis. Mode 0
// stores the named output and empties the node pair; mode 1 stores out and ref and empties the
// name, so the seeded v(old) is gone in both rounds.
TEST(SetupEditors, TransientPageCarriesFourierThroughTheBoxAndTheCopy) {
    const struct {
        int mode;
        const char *output, *pos, *neg;
    } cases[] = {{0, "v(VM1)", "", ""}, {1, "", "out", "ref"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EditorFixture f;
        // A stored output name makes the page open in mode 0 with that name as the probe.
        f.Get(kAnalysisFourier).SetParamByName("output", "v(old)");
        // The overload that takes the Fourier analysis is called on CTranSweep, hence the cast; a
        // reference cast throws if the analysis is of another type.
        auto& tran = dynamic_cast<CTranSweep&>(f.Get(kAnalysisTran));
        // Passed by reference and used both ways: its 0 arrives in the dialog as Fourier off, and
        // the accepted 1 comes back in it.
        int box = 0;
        CTranSweepDlgData seen;
        auto answer = Answer<CTranSweepDlgData>([&](CTranSweepDlgData& data) {
            // The copy has to be taken before the fields below are overwritten, or seen would hold
            // the answers instead of what the page loaded.
            seen = data;
            // Both the probe and the node pair are filled in every round, so the stored result
            // depends on the mode and not on which fields happen to be empty.
            data.m_outputMode = c.mode;
            data.m_probe = "v(VM1)";
            data.m_outPos = "out";
            data.m_outRef = "ref";
            data.m_fundamental = "1k";
            data.m_fourierEnabled = 1;
            data.m_startTime = "1u";
        });
        ASSERT_TRUE(tran.EditSetupPage(f.Documents(), &f.Get(kAnalysisFourier), box));
        EXPECT_EQ(seen.m_outputMode, 0) << "a named output opens on the probe";
        EXPECT_EQ(seen.m_probe, "v(old)");
        EXPECT_EQ(seen.m_fourierEnabled, 0) << "from the box";
        EXPECT_EQ(seen.m_circuitDoc, &f.doc);
        EXPECT_EQ(box, 1);
        EXPECT_EQ(f.Get(kAnalysisFourier).m_enabled, 1);
        EXPECT_EQ(f.Text(kAnalysisFourier, "output"), c.output);
        EXPECT_EQ(f.Text(kAnalysisFourier, "outpos"), c.pos);
        EXPECT_EQ(f.Text(kAnalysisFourier, "outneg"), c.neg);
        EXPECT_EQ(f.Text(kAnalysisFourier, "freq"), "1k");
        EXPECT_EQ(f.Text(kAnalysisTran, "tstart"), "1u");
    }
}

// The points-per-summary parameter is shown as a tick box: 0 or nothing opens it clear, another
// number opens it ticked. What goes back is just 1 or 0, so a stored 5 opens ticked and, once
// unticked, becomes 0.
TEST(SetupEditors, NoiseContributionsBox) {
    const struct {
        const char* stored;
        int opens;
        int ticked;
        const char* after;
    } cases[] = {{"0", 0, 1, "1"}, {"", 0, 0, "0"}, {"5", 1, 0, "0"}, {"1", 1, 1, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EditorFixture f;
        f.Get(kAnalysisNoise).SetParamByName("ptspersum", c.stored);
        // Neither state of the box is -1, so the comparison below fails if the handler did not
        // run.
        int opened = -1;
        auto answer = Answer<CACnoiseDlgData>([&](CACnoiseDlgData& data) {
            opened = data.m_includeGenerators;
            data.m_includeGenerators = c.ticked;
            data.m_source = "V1";
            data.m_outPos = "out";
        });
        ASSERT_TRUE(f.Page(kAnalysisNoise));
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(f.Text(kAnalysisNoise, "ptspersum"), c.after);
        EXPECT_EQ(f.Text(kAnalysisNoise, "input"), "V1");
        EXPECT_EQ(f.Text(kAnalysisNoise, "output"), "out");
    }
}

// Mode 0 means a named output, mode 1 a pair of nodes. The page opens on the name when one is
// stored and on the nodes otherwise; on OK the side not chosen is emptied. In the first row i(AM1)
// opens mode 0, the user picks mode 1, and the name is cleared while a and b are stored.
TEST(SetupEditors, OutputChoiceOfTheTransferFunctionAndTheSensitivities) {
    const struct {
        // The parameter holding the named output is outsrc for the transfer function but outname
        // for both sensitivities, so it travels with the kind.
        int16_t kind;
        const char* named;
    } analyses[] = {{kAnalysisTransferFunction, "outsrc"},
                    {kAnalysisDcSens, "outname"},
                    {kAnalysisAcSens, "outname"}};
    const struct {
        const char* stored;
        int opens;
        int chosen;
        const char *named, *pos, *neg;
    } cases[] = {{"i(AM1)", 0, 1, "", "a", "b"},
                 {"i(AM1)", 0, 0, "v(VM1)", "", ""},
                 {"", 1, 0, "v(VM1)", "", ""},
                 {"", 1, 1, "", "a", "b"}};
    for (const auto& a : analyses) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(a.kind) + " " + c.stored + " " + std::to_string(c.chosen));
            EditorFixture f;
            f.Get(a.kind).SetParamByName(a.named, c.stored);
            // Starts at a value that no row expects, so a dialog that did not open is noticed.
            int opened = -2;
            auto answer = [&](auto& data) {
                opened = data.m_outputMode;
                data.m_outputMode = c.chosen;
                data.m_probe = "v(VM1)";
                data.m_outPos = "a";
                data.m_outRef = "b";
            };
            // All three handlers share one lambda; the kind of the round decides which dialog
            // opens and so which handler runs.
            auto tf = Answer<CDCtfDlgData>(answer);
            auto dc = Answer<CDCsensDlgData>(answer);
            auto ac = Answer<CACsensDlgData>(answer);
            ASSERT_TRUE(f.Page(a.kind));
            EXPECT_EQ(opened, c.opens);
            EXPECT_EQ(f.Text(a.kind, a.named), c.named);
            EXPECT_EQ(f.Text(a.kind, "outpos"), c.pos);
            EXPECT_EQ(f.Text(a.kind, "outneg"), c.neg);
        }
    }
}

// The two sensitivity analyses are told apart by what their pages store: rows for the DC table,
// columns and a false dc flag for the AC one.
TEST(SetupEditors, SensitivitiesTellDcFromAc) {
    EditorFixture f;
    // Each flag is seeded with the opposite of what its page must leave, so that an untouched
    // value would fail the checks.
    f.Get(kAnalysisDcSens).m_tableByRows = 0;
    f.Get(kAnalysisAcSens).SetParamByName("dc", "true");
    f.Get(kAnalysisAcSens).m_tableByRows = 1;
    // Changes nothing in the dialog: OK by itself must be enough to set the table's direction.
    auto dc = Answer<CDCsensDlgData>([](CDCsensDlgData&) {});
    CACsensDlgData seen;
    auto ac = Answer<CACsensDlgData>([&](CACsensDlgData& data) {
        seen = data;
        data.m_start = "10";
        data.m_stop = "1meg";
        data.m_numSteps = "5";
        data.m_stepType = "Octave";
        // These two options are choice numbers, not yes-or-no flags: 0 stands for decibels and for
        // degrees. Hence 1 here turns decibels off, and the 0 below keeps degrees on.
        data.m_dbOption = 1;
        data.m_degreeOption = 0;
        data.m_showPhase = 1;
        data.m_showTable = 1;
    });
    ASSERT_TRUE(f.Page(kAnalysisDcSens));
    ASSERT_TRUE(f.Page(kAnalysisAcSens));
    EXPECT_EQ(f.Get(kAnalysisDcSens).m_tableByRows, 1);
    EXPECT_EQ(f.Get(kAnalysisAcSens).m_tableByRows, 0);
    // Here the flag that was set by its name above is read by its number.
    EXPECT_FALSE(f.Get(kAnalysisAcSens).IsParamTrue(16)) << "dc false whatever it was";
    EXPECT_EQ(f.Text(kAnalysisAcSens, "start"), "10");
    EXPECT_EQ(f.Text(kAnalysisAcSens, "stop"), "1meg");
    EXPECT_EQ(f.Text(kAnalysisAcSens, "numsteps"), "5");
    EXPECT_EQ(f.Text(kAnalysisAcSens, "step_by"), "Octave");
    EXPECT_FALSE(f.Get(kAnalysisAcSens).UseDecibels());
    EXPECT_TRUE(f.Get(kAnalysisAcSens).UseDegrees());
    EXPECT_EQ(f.Get(kAnalysisAcSens).m_showPhase, 1);
    EXPECT_EQ(f.Get(kAnalysisAcSens).m_showTable, 1);
}

// Five stored flags stand behind two choices: 0, 1, 2 for pol, zer, pz and 0, 1 for cur, vol.
// Where several flags of one group are true the lowest choice wins, so pol with pz opens as 0 and
// cur with vol as 0. After OK exactly one flag in each group is true; with none set at first, the
// result is pol and cur.
TEST(SetupEditors, PoleZeroChoicesAreExclusive) {
    const struct {
        std::vector<const char*> trueFlags;
        int opensResult, opensTransfer;
        int result, transfer;
        std::vector<const char*> after;
    } cases[] = {
        {{"pol", "pz"}, 0, 0, 0, 0, {"pol", "cur"}},
        {{}, 0, 0, 0, 0, {"pol", "cur"}},
        {{"zer", "vol"}, 1, 1, 2, 1, {"pz", "vol"}},
        {{"pz", "cur", "vol"}, 2, 0, 1, 1, {"zer", "vol"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opensResult);
        EditorFixture f;
        for (const char* flag : c.trueFlags) f.Get(kAnalysisPoleZero).SetParamByName(flag, "true");
        CACpzDlgData seen;
        auto answer = Answer<CACpzDlgData>([&](CACpzDlgData& data) {
            seen = data;
            data.m_resultOption = c.result;
            data.m_transferOption = c.transfer;
            data.m_inPos = "in";
        });
        ASSERT_TRUE(f.Page(kAnalysisPoleZero));
        EXPECT_EQ(seen.m_resultOption, c.opensResult);
        EXPECT_EQ(seen.m_transferOption, c.opensTransfer);
        // The whole set of flags is checked, since a choice must also switch off the flags it
        // replaces, as pz in the last row.
        for (const char* flag : {"pol", "zer", "pz", "cur", "vol"}) {
            bool expected = false;
            // One side is made a std::string so that the texts are compared and not two pointers.
            for (const char* on : c.after) expected = expected || std::string(on) == flag;
            const std::string text = ParamText(f.Get(kAnalysisPoleZero), flag);
            // A flag counts as true when its text begins with T or t; a flag with no text counts
            // as false.
            EXPECT_EQ(!text.empty() && (text[0] == 'T' || text[0] == 't'), expected)
                << flag << " " << text;
        }
        EXPECT_EQ(f.Text(kAnalysisPoleZero, "nodeg"), "in");
    }
}

// Two ways lead into the same dialog data. The set-up page loads and stores the impedance and both
// types; EditSetup opens with -1 for the types and leaves the stored impedance and results mode
// alone, whatever the dialog returns.
TEST(SetupEditors, NetworkPageEditsTypesAndZ0WhichTheOwnEditLeaves) {
    EditorFixture f;
    CNetworkAnalysisDlgData seen;
    {
        auto answer = Answer<CNetworkAnalysisDlgData>([&](CNetworkAnalysisDlgData& data) {
            seen = data;
            data.m_z0 = "75";
            data.m_outputType = 2;
            data.m_graphType = 3;
        });
        ASSERT_TRUE(f.Page(kAnalysisNetwork));
    }
    EXPECT_EQ(seen.m_z0, "50");
    EXPECT_EQ(seen.m_outputType, 0);
    EXPECT_EQ(seen.m_graphType, 0);
    EXPECT_EQ(seen.m_dbOption, 0);
    EXPECT_EQ(f.Text(kAnalysisNetwork, "Z0"), "75");
    EXPECT_EQ(f.Text(kAnalysisNetwork, "results_mode"), "2");
    EXPECT_EQ(f.Text(kAnalysisNetwork, "graph_type"), "3");
    {
        auto answer = Answer<CNetworkAnalysisDlgData>([&](CNetworkAnalysisDlgData& data) {
            seen = data;
            // Differs from the stored 75 on purpose: the check below that Z0 is still 75 shows
            // that this answer is not taken.
            data.m_z0 = "1";
            data.m_outputType = 0;
        });
        bool db = true, degrees = true;
        ASSERT_TRUE(f.Get(kAnalysisNetwork).EditSetup(db, degrees));
    }
    EXPECT_EQ(seen.m_outputType, -1) << "the own edit chooses no type";
    EXPECT_EQ(seen.m_graphType, -1);
    EXPECT_EQ(f.Text(kAnalysisNetwork, "Z0"), "75");
    EXPECT_EQ(f.Text(kAnalysisNetwork, "results_mode"), "2");

    // The analyzer's own dialog is filled from the same analysis, so it shows the 75 stored by the
    // page, next to the start and interval that no step here has changed.
    CNetworkAnalyzerDlgData analyzer;
    LoadNetworkAnalyzerDlg(f.Get(kAnalysisNetwork), "NA1", analyzer);
    EXPECT_EQ(analyzer.m_titleText, "NA1");
    EXPECT_EQ(analyzer.m_z0, "75");
    EXPECT_EQ(analyzer.m_start, "1k");
    EXPECT_EQ(analyzer.m_stepType, "dec");
}

// Each handler changes at least one field before it cancels, so a page that stored its data
// regardless of the result would be caught by the text comparison.
TEST(SetupEditors, CancelLeavesEveryPageAsItWas) {
    EditorFixture f;
    for (int16_t kind :
         {kAnalysisParamTran, kAnalysisParamAc, kAnalysisNoise, kAnalysisTransferFunction,
          kAnalysisDcSens, kAnalysisAcSens, kAnalysisPoleZero, kAnalysisNetwork, kAnalysisTran}) {
        SCOPED_TRACE(kind);
        const auto before = f.Get(kind).GetValues().size();
        std::vector<std::string> texts;
        // The texts themselves are kept, not the value pointers, because a value changed in place
        // would otherwise compare equal to itself.
        for (const CValue* v : f.Get(kind).GetValues()) texts.push_back(v->GetText());
        // Fits just the dialogs that have a start and a stop field; the others get a lambda of
        // their own that changes a field they do have.
        auto spoil = [](auto& data) {
            data.m_start = "99";
            data.m_stop = "99";
        };
        auto spoilTran = [](CTranSweepDlgData& data) { data.m_stopTime = "99"; };
        auto a =
            Answer<CParamTranSweepDlgData>([](auto& x) { x.m_source = "X"; }, DialogResult::Cancel);
        auto b = Answer<CParamACSweepDlgData>(spoil, DialogResult::Cancel);
        auto c = Answer<CACnoiseDlgData>(spoil, DialogResult::Cancel);
        auto d = Answer<CDCtfDlgData>([](auto& x) { x.m_probe = "X"; }, DialogResult::Cancel);
        auto e = Answer<CDCsensDlgData>([](auto& x) { x.m_outputMode = 0; }, DialogResult::Cancel);
        auto g = Answer<CACsensDlgData>(spoil, DialogResult::Cancel);
        auto h = Answer<CACpzDlgData>([](auto& x) { x.m_inPos = "X"; }, DialogResult::Cancel);
        auto i = Answer<CNetworkAnalysisDlgData>(spoil, DialogResult::Cancel);
        auto j = Answer<CTranSweepDlgData>(spoilTran, DialogResult::Cancel);
        int box = 0;
        // The transient is opened through its longer overload, which needs the Fourier analysis
        // and the box.
        if (kind == kAnalysisTran) {
            EXPECT_FALSE(dynamic_cast<CTranSweep&>(f.Get(kind))
                             .EditSetupPage(f.Documents(), &f.Get(kAnalysisFourier), box));
        } else {
            EXPECT_FALSE(f.Page(kind));
        }
        // An ASSERT, because the loop below indexes the list up to the old count and would run
        // past the end of a shorter one.
        ASSERT_EQ(f.Get(kind).GetValues().size(), before);
        for (size_t k = 0; k < before; ++k)
            EXPECT_EQ(f.Get(kind).GetValues()[k]->GetText(), texts[k]);
    }
}

// The scaling dialog is opened from inside the transient's dialog and works on a scratch analysis.
// Its own OK changes just the scratch copy; the transient takes the values over when the outer
// dialog is accepted too. With an outer Cancel the scaling stays 0 and the maximum 10, with OK
// they become 2 and 5.
TEST(SetupEditors, StateDisplayOptionsOfATransientSurviveOnlyBothOks) {
    const struct {
        DialogResult editor;
        int16_t scaling;
    } cases[] = {{DialogResult::Cancel, 0}, {DialogResult::Ok, 2}};
    for (const auto& c : cases) {
        EditorFixture f;
        auto& tran = dynamic_cast<CTranSweep&>(f.Get(kAnalysisTran));
        CStateDisplayDlgData shown;
        // Has to be in place before the page opens, since the handler of the outer dialog calls
        // for this one while it runs.
        auto scaling = Answer<CStateDisplayDlgData>([&](CStateDisplayDlgData& data) {
            shown = data;
            data.m_voltageScaling = 2;
            data.m_voltageMax = "5";
        });
        auto editor = Answer<CTranSweepDlgData>(
            [](CTranSweepDlgData& data) {
                // A failed ASSERT leaves just this lambda, which is enough to keep the next line
                // from following a null pointer.
                ASSERT_NE(data.m_scratchAnalysis, nullptr);
                EXPECT_TRUE(EditStateDisplayScaling(*data.m_scratchAnalysis));
            },
            c.editor);
        int box = 0;
        // The return value differs between the two rounds, so the stored options are what is
        // compared.
        tran.EditSetupPage(f.Documents(), &f.Get(kAnalysisFourier), box);
        // A new analysis shows the defaults.
        EXPECT_EQ(shown.m_voltageScaling, 0);
        EXPECT_EQ(shown.m_currentScaling, 0);
        EXPECT_EQ(shown.m_powerScaling, 0);
        EXPECT_EQ(shown.m_voltageMax + "/" + shown.m_voltageMin, "10/0");
        EXPECT_EQ(shown.m_currentMax + "/" + shown.m_currentMin, "1m/0");
        EXPECT_EQ(shown.m_powerMax + "/" + shown.m_powerMin, "10/0");
        EXPECT_EQ(shown.m_voltageGroundMid, 1);
        EXPECT_EQ(shown.m_currentZeroMin, 1);
        EXPECT_EQ(shown.m_powerZeroMid, 1);
        EXPECT_EQ(tran.m_voltageScaling, c.scaling);
        EXPECT_EQ(tran.m_fixedMaxVoltage, c.scaling == 2 ? "5" : "10");
    }
}

// Mode 0 enables the probe; both 1 and the undecided -1 enable the nodes. The combo rule takes the
// first item that begins with the typed text, whatever its case.
TEST(SetupEditors, OutputModeEnablingAndTheCombosPrefixChoice) {
    const struct {
        int mode;
        bool probe, nodes;
    } modes[] = {{0, true, false}, {1, false, true}, {-1, false, true}};
    for (const auto& m : modes) {
        const OutputControls controls = OutputControlsFor(m.mode);
        EXPECT_EQ(controls.probe, m.probe) << m.mode;
        EXPECT_EQ(controls.nodes, m.nodes) << m.mode;
    }
    // Vectors compare element by element, so the order of the ids counts as well as their
    // presence.
    EXPECT_EQ(FourierControlIds(), (std::vector<int>{2761, 2759, 2787, 2766, 2073, 2764, 2762}));

    const std::vector<std::string> items = {"R1", "resistance", "temperature", "V1"};
    // The order of the items settles ties: R fits both R1 and resistance and gives R1, which
    // stands first. Text that fits no item is shown as typed, and empty text stays empty although
    // it is a prefix of every item.
    const struct {
        const char *typed, *shown;
    } cases[] = {{"res", "resistance"},
                 {"T", "temperature"},
                 {"v1", "V1"},
                 {"x", "x"},
                 {"", ""},
                 {"R", "R1"}};
    for (const auto& c : cases) EXPECT_EQ(ComboShownText(items, c.typed), c.shown) << c.typed;
}

// The "Analysis Set Up" dialog over an engine interface, driven through
// scripted dialog handlers: what Cancel keeps and OK hands back, the hidden
// boxes, the netlist form of the dialog, "Run Now..." and the refusal while
// a network analysis runs.
#include "analysis/AnalysisSetupDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "analysis/SimOptionsDlg.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "graphdoc/MetaPlotListData.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/SimulationResult.h"
#include "setup_answer.h"

namespace {

// Every value and display member of every set-up, and every selection.
std::vector<std::string> Snapshot(CSimIF& s) {
    std::vector<std::string> out;
    for (int16_t kind = 0; kind < kAnalysisUnknown; ++kind) {
        const CSimulation* a = s.GetAnalysis(kind);
        if (a == nullptr || kind == kAnalysisDcSweepDual) continue;
        std::string line = std::to_string(kind) + ":";
        for (const CValue* v : a->GetValues())
            line += v->GetRawText() + (v->IsSpecified() ? "!" : "?") + ",";
        // The cast gives the braced list a single element type, without which the loop would not
        // compile.
        for (int member :
             {a->m_enabled, a->m_showGraph, a->m_showTable, a->m_showAmplitude, a->m_showPhase,
              a->m_plotsPreset, a->m_showNodeVoltages, a->m_tableByRows, int(a->m_voltageScaling)})
            line += std::to_string(member) + ",";
        out.push_back(line);
    }
    // These two selections live in the engine interface and not in an analysis, so the loop above
    // can't pick them up.
    out.push_back("ic " + std::to_string(s.m_icEnabled) + " nodeset " +
                  std::to_string(s.m_nodesetEnabled));
    return out;
}

struct Fixture {
    // The circuit is declared before the interface that is given its address. Members are
    // destroyed in reverse order, so the circuit outlives that pointer.
    CCktDoc doc;
    CSimIF simIF;
    ScriptedUi ui;
    Fixture() { simIF.SetCircuit(&doc); }
    std::string Text(int16_t kind, const char* name) {
        return ParamText(*simIF.GetAnalysis(kind), name);
    }
};

// A set-up session in which the user accepts several editors and changes
// what changes at once: the AC start, the transient with Fourier enabled,
// the boxes, a default tolerance, an option and the Monte Carlo meta plots.
void BusyUser(CAnalysisSetupDlg& d) {
    d.m_acChecked = 1;
    d.m_opChecked = 0;
    {
        auto ac = Answer<CACsweepDlgData>([](CACsweepDlgData& data) { data.m_start = "5k"; });
        EXPECT_TRUE(d.OnEditAc());
    }
    {
        auto tran = Answer<CTranSweepDlgData>([](CTranSweepDlgData& data) {
            data.m_stopTime = "2m";
            // Fourier is enabled from within the transient editor; the tests use this to see
            // whether it reaches the Fourier box and copy.
            data.m_fourierEnabled = 1;
        });
        EXPECT_TRUE(d.OnEditTransient());
    }
    {
        auto defaults = Answer<CMonteCarloDefaultsDlgData>(
            [](CMonteCarloDefaultsDlgData& data) { data.m_resPercent = "5"; });
        EXPECT_TRUE(d.OnSetTolerances());
    }
    {
        auto options = Answer<CSimOptionsDlg>([](CSimOptionsDlg& dlg) {
            // The list of copies can have empty slots, hence the null check. The value with
            // parameter number 2 is the one the Cancel test later finds as "reltol".
            for (CValue* v : dlg.Copies())
                if (v != nullptr && v->GetParamNumber() == 2) v->ParseRealCString("1e-5");
        });
        d.OnSetOptions();
    }
    {
        // The meta plot answer is set up before the Monte Carlo one because its dialog is opened
        // from inside the Monte Carlo handler, by PrespecifyMetaPlots.
        auto meta = Answer<CMetaPlotListDlgData>(
            [](CMetaPlotListDlgData& data) { data.m_signalNames = {"v(out)"}; });
        auto mc = Answer<CMonteCarloTranDlgData>([](CMonteCarloTranDlgData& data) {
            EXPECT_TRUE(PrespecifyMetaPlots(*data.m_simIF, kAnalysisMcTran));
        });
        EXPECT_TRUE(d.OnEditMcTran());
    }
}

}  // namespace

TEST(AnalysisSetupDialog, CancelKeepsAnalysesAndSelectionsButNotWhatChangedAtOnce) {
    Fixture f;
    // The operating point starts selected because BusyUser unticks it: if Cancel let the boxes
    // through, the selection would be lost.
    f.simIF.SetOpSelected(true);
    const std::vector<std::string> before = Snapshot(f.simIF);
    {
        auto setup = Answer<CAnalysisSetupDlg>(BusyUser, DialogResult::Cancel);
        EXPECT_FALSE(f.simIF.EditAnalysisSetup());
    }
    EXPECT_EQ(Snapshot(f.simIF), before);
    EXPECT_TRUE(f.simIF.IsOpSelected());
    EXPECT_FALSE(f.simIF.IsFourierSelected());
    EXPECT_EQ(f.simIF.m_runAfterSetup, 0);
    // Default tolerances, options and meta plots are not the set-up's.
    EXPECT_EQ(f.doc.m_resTolerance.GetText(), "5");
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ(f.simIF.FindOptionValue("reltol")->GetText(), "1e-5");
    // Stops the test if the result was not created, as it is dereferenced in the next check.
    ASSERT_NE(f.simIF.FindResult(kAnalysisMcTran), nullptr);
    EXPECT_EQ(f.simIF.FindResult(kAnalysisMcTran)->m_metaVectors,
              (std::vector<std::string>{"v(out)"}));
}

TEST(AnalysisSetupDialog, OkHandsBackTheCopiesAndTheBoxes) {
    const struct {
        bool runNow;
        uint8_t request;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runNow);
        // A fresh fixture for each case, so the selections and the modified flag of the first pass
        // can't make the second one succeed.
        Fixture f;
        f.simIF.SetOpSelected(true);
        // The circuit form doesn't offer this box, so OK has to return the flag as it found it.
        // Starting from 1 makes an accidental reset visible.
        f.simIF.m_icEnabled = 1;
        auto setup = Answer<CAnalysisSetupDlg>([&c](CAnalysisSetupDlg& d) {
            EXPECT_EQ(d.m_runNow, 0);
            EXPECT_EQ(d.m_opChecked, 1);
            EXPECT_EQ(d.m_icChecked, 1);
            EXPECT_TRUE(d.m_nodesetShown);
            EXPECT_TRUE(d.m_tolerancesShown);
            EXPECT_FALSE(d.m_optionsShown);
            BusyUser(d);
            EXPECT_EQ(d.m_fourierChecked, 1) << "Enable Fourier reached the hidden box";
            // Enabling Fourier has to reach both the box and the working copy; a box without its
            // copy would leave the two disagreeing.
            EXPECT_EQ(d.m_copies.Get(kAnalysisFourier)->m_enabled, 1);
            // Run Now comes after the edits, and the checks below are the same for both cases: it
            // hands the changes back like OK and in addition leaves the request at 1.
            if (c.runNow) d.OnRunNow();
        });
        EXPECT_TRUE(f.simIF.EditAnalysisSetup());
        EXPECT_EQ(f.simIF.m_runAfterSetup, c.request);
        EXPECT_EQ(f.Text(kAnalysisAc, "start"), "5k");
        EXPECT_EQ(f.Text(kAnalysisTran, "tstop"), "2m");
        EXPECT_TRUE(f.simIF.IsAcSelected());
        EXPECT_FALSE(f.simIF.IsOpSelected());
        EXPECT_TRUE(f.simIF.IsFourierSelected());
        EXPECT_EQ(f.simIF.m_icEnabled, 1) << "the hidden .IC box keeps the flag";
        EXPECT_TRUE(f.doc.IsModified());
    }
}

// The transient editor is cancelled while the set-up itself is accepted. Changes that had slipped
// into the copies would therefore be handed back and show in the snapshot.
TEST(AnalysisSetupDialog, CancelledEditorsChangeNoCopyAndNoBox) {
    Fixture f;
    auto setup = Answer<CAnalysisSetupDlg>([](CAnalysisSetupDlg& d) {
        auto tran = Answer<CTranSweepDlgData>(
            [](CTranSweepDlgData& data) {
                data.m_stopTime = "9";
                data.m_fourierEnabled = 1;
            },
            DialogResult::Cancel);
        EXPECT_FALSE(d.OnEditTransient());
        EXPECT_EQ(d.m_fourierChecked, 0);
        EXPECT_EQ(d.m_copies.Get(kAnalysisFourier)->m_enabled, 0);
    });
    // Taken after the handler is defined but before it runs, since the handler is first called
    // from EditAnalysisSetup below.
    const std::vector<std::string> before = Snapshot(f.simIF);
    EXPECT_TRUE(f.simIF.EditAnalysisSetup());
    EXPECT_EQ(Snapshot(f.simIF), before);
}

TEST(AnalysisSetupDialog, ANetlistHasNoNodesetNoTolerancesAndNoNetworkAnalysis) {
    // The netlist document lives elsewhere; the dialog only passes its
    // address on, so any address stands for it here.
    int stand = 0;
    auto* netlist = reinterpret_cast<CNetlistDoc*>(&stand);
    CSimIF simIF;
    simIF.SetNetlist(netlist);
    // Selected in advance to show that the dialog leaves the box unticked for a netlist instead of
    // copying the selection.
    simIF.SetNetworkAnalysisSelected(true);
    ScriptedUi ui;
    bool optionsOpened = false;
    auto options = Answer<CSimOptionsDlg>([&](CSimOptionsDlg&) { optionsOpened = true; },
                                          DialogResult::Cancel);
    auto setup = Answer<CAnalysisSetupDlg>([](CAnalysisSetupDlg& d) {
        EXPECT_EQ(d.m_netlist, d.Documents().m_netlistDoc);
        EXPECT_FALSE(d.m_nodesetShown);
        EXPECT_FALSE(d.m_tolerancesShown);
        EXPECT_TRUE(d.m_optionsShown);
        EXPECT_EQ(d.m_networkChecked, 0) << "not ticked for a netlist";
        // Ticks the box by hand, so the last check also proves that OK doesn't hand a network
        // analysis back for a netlist.
        d.m_networkChecked = 1;
        EXPECT_FALSE(d.OnSetTolerances());
        d.OnSetOptions();
    });
    EXPECT_TRUE(simIF.EditAnalysisSetup());
    EXPECT_TRUE(optionsOpened);
    EXPECT_FALSE(simIF.IsNetworkAnalysisSelected());
}

TEST(AnalysisSetupDialog, RefusedWhileANetworkAnalysisRuns) {
    Fixture f;
    // A request of 1 is left standing, so a refusal that touched it would be noticed.
    f.simIF.m_runAfterSetup = 1;
    NetworkAnalysis.seriesActive = 1;
    bool opened = false;
    auto setup = Answer<CAnalysisSetupDlg>([&](CAnalysisSetupDlg&) { opened = true; });
    EXPECT_FALSE(f.simIF.EditAnalysisSetup());
    // This state is global, so it is reset right after the call, before the remaining checks, and
    // later tests can open the dialog again.
    NetworkAnalysis.seriesActive = 0;
    EXPECT_FALSE(opened);
    EXPECT_EQ(f.ui.Texts(), (std::vector<std::string>{
                                "In NetworkAnalysis mode.  Please try again after simulation "
                                "is complete."}));
    EXPECT_EQ(f.simIF.m_runAfterSetup, 1) << "nothing changes";
}

TEST(AnalysisSetupDialog, WorkingCopiesMirrorTheCountsAndAreTheirOwners) {
    Fixture f;
    // The counts are taken before the dialog opens, because the handler compares the copies with
    // the state of the originals at that time.
    const int tranCount = f.simIF.GetAnalysis(kAnalysisTran)->GetRefCount();
    const int sensCount = f.simIF.GetAnalysis(kAnalysisDcSens)->GetRefCount();
    auto setup = Answer<CAnalysisSetupDlg>([&](CAnalysisSetupDlg& d) {
        EXPECT_EQ(d.m_copies.Get(kAnalysisTran)->GetRefCount(), tranCount);
        EXPECT_EQ(d.m_copies.Get(kAnalysisDcSens)->GetRefCount(), sensCount + 1);
        EXPECT_NE(d.m_copies.Get(kAnalysisTran), f.simIF.GetAnalysis(kAnalysisTran));
        EXPECT_EQ(d.m_copies.Get(kAnalysisDisto2H), nullptr) << "handed back through the first";
    });
    EXPECT_TRUE(f.simIF.EditAnalysisSetup());
    // After OK the interface must be back at the old count, whichever object it now holds: a
    // reference left over or missing from the exchange would show here.
    EXPECT_EQ(f.simIF.GetAnalysis(kAnalysisTran)->GetRefCount(), tranCount);
}

// An id of 0 means the item lacks that control, and an item with a button must also have an editor
// and a form test. With 20 boxes and 18 buttons, at least two items have a box but no button.
// Adding or removing an item means adjusting these totals.
TEST(AnalysisSetupDialog, EveryItemHasItsControlsAndItsEditor) {
    int buttons = 0, checks = 0;
    for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items()) {
        if (item.buttonId != 0) {
            ++buttons;
            EXPECT_NE(item.edit, nullptr) << item.buttonLabel;
            EXPECT_NE(item.formThere, nullptr) << item.buttonLabel;
        }
        if (item.checkId != 0) ++checks;
    }
    EXPECT_EQ(buttons, 18);
    EXPECT_EQ(checks, 20);
}

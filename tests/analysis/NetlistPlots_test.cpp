// The result signals of a netlist's runs: what a new result is given before
// its run (index, node voltages, source currents, meters, the ".plot"
// lists), what the kept results get before the set-up dialog, what goes
// when the run delivered nothing for it; and "Custom Simulation Options"
// of the netlist.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/Settings.h"
#include "editor/CktViewHost.h"
#include "editor/RunCommands.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/ExpectedSignals.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Expects bare "\n" line ends; a text that already has "\r\n" would come out with "\r\r\n".
std::string PlotsCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The results made here are counted references that the fixture holds in owned, and the documents
// are locals of the tests. So a test's document goes first and its results are released later, in
// the destructor.
class NetlistPlotsTest : public ::testing::Test {
protected:
    void SetUp() override { EngineRun = EngineRunState{}; }
    void TearDown() override {
        NetlistApp = NetlistHandOff{};
        EngineRun = EngineRunState{};
    }
    std::unique_ptr<CNetlistDoc> Doc(const std::string& text) {
        auto doc = std::make_unique<CNetlistDoc>();
        doc->m_text = PlotsCrLf(text);
        // Building at once fills the names, meters and ".plot" lists that the result signals are
        // made from. The messages of the build are cleared so that the tests see just those of the
        // step they look at.
        doc->BuildDeck();
        ui.Clear();
        return doc;
    }
    // A new result of the kind as a run makes it (owned by the test).
    CSimulationResult* NewResult(CNetlistDoc& doc, int32_t kind) {
        auto* result = new CSimulationResult(kind, nullptr, 0, nullptr, doc.GetSimIF());
        // This reference is the fixture's own and is given back in TearDownResults(). It keeps the
        // result alive whatever a test does with it in the meantime, for example storing it in the
        // interface.
        result->AddRef();
        owned.push_back(result);
        return result;
    }
    void TearDownResults() {
        for (CSimulationResult* r : owned) r->Release();
        owned.clear();
    }
    ~NetlistPlotsTest() override { TearDownResults(); }

    std::vector<CSimulationResult*> owned;
    ScriptedUi ui;
};

// ---- ".plot" lines and the kept results ---------------------------------------------------

TEST_F(NetlistPlotsTest, PlotLinesKeepAResultOfTheirAnalysis) {
    struct Case {
        std::string lines;
        std::string analysis;
        int32_t kind;
        std::vector<std::string> list;
        // True where the line also keeps a result for the dual sweep, as the "dc" lines do.
        bool dualToo;
    };
    // The analysis name differs in case from the line in some cases, "Tran" for "tran" and "OP"
    // for "op", because the lookup by name must ignore case. ".plot op" names no output: its list
    // exists but is empty, which is not the same as having no list.
    const Case cases[] = {
        {".plot dc v(1) v(2)\n", "dc", kAnalysisDcSweep, {"v(1)", "v(2)"}, true},
        {".plot DC v(1)\n", "DC", kAnalysisDcSweep, {"v(1)"}, true},
        {".print tran v(1)     i(v1)\n", "Tran", kAnalysisTran, {"v(1)", "i(v1)"}, false},
        {".plot ac v(1)\n.plot ac v(2)\n", "ac", kAnalysisAc, {"v(2)"}, false},
        {".plot op\n", "OP", kAnalysisDcOp, {}, false},
        {".plot mctran v(2)\n", "mctran", kAnalysisMcTran, {"v(2)"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto doc = Doc("t\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n" + c.lines + ".end\n");
        EXPECT_TRUE(ui.Texts().empty());
        ASSERT_NE(doc->PresetPlots(c.kind), nullptr);
        EXPECT_EQ(*doc->PresetPlots(c.kind), c.list);
        CSimulationResult* kept = doc->GetSimIF()->FindResult(c.kind);
        ASSERT_NE(kept, nullptr) << "the named analysis keeps a result";
        EXPECT_EQ(kept->GetKind(), c.kind);
        // Checked in both directions, so a line of another analysis must not create the dual
        // sweep's result by accident.
        EXPECT_EQ(doc->GetSimIF()->FindResult(kAnalysisDcSweepDual) != nullptr, c.dualToo);
        EXPECT_EQ(doc->ResultForAnalysisName("bogus"), nullptr);
        EXPECT_EQ(doc->ResultForAnalysisName(c.analysis), kept);
    }
}

// ---- a new result ------------------------------------------------------------------------

// Nodes 1, 2, 3 and a subcircuit's inner node; V1 a source, Vam an ammeter,
// Ivm a voltmeter across 2 and 3, I1 a current source.
constexpr const char* kMeters =
    "meters\n"
    "V1 1 0 DC 5\n"
    "R1 1 2 1k\n"
    "Vam 2 3 0\n"
    "R2 3 0 1k\n"
    "Ivm 2 3 0\n"
    "I1 3 0 1m\n"
    "X1 3 sub\n"
    ".subckt sub a\nR9 a in 1k\nR8 in 0 1k\n.ends\n"
    ".plot tran v(2) vdb(3)\n"
    ".end\n";

TEST_F(NetlistPlotsTest, ANewTransientResultGetsTheDecksSignals) {
    auto doc = Doc(kMeters);
    CSimulationResult* r = NewResult(*doc, kAnalysisTran);
    doc->PreparePresetPlots(*r);
    // In the transient result there is no vdb(3), so that entry of the ".plot" line is reported
    // and left out; v(2) of the same line is still shown, as the rows below check.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Plot vdb(3) not found... can't pre-specify."});

    TSignal* index = r->GetIndexVector();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(ToLower(index->GetName()), "time");
    // Expected marks a signal that the run itself has to deliver.
    EXPECT_TRUE(IsSignalExpected(*r, *index));

    struct Row {
        const char* name;
        bool shown;
        bool expected;
    };
    // Node voltages and source currents are expected but hidden, except v(2), which the ".plot"
    // line shows. The two meters are the other way round: shown but not expected. The voltage
    // across the current source I1 is there, neither shown nor expected.
    const Row rows[] = {
        {"v(1)", false, true},   {"v(2)", true, true},    {"v(3)", false, true},
        {"i(v1)", false, true},  {"i(vam)", true, false}, {"v(ivm)", true, false},
        {"v(i1)", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSignal* s = r->FindSignal(row.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->IsShown(), row.shown);
        EXPECT_EQ(IsSignalExpected(*r, *s), row.expected);
    }
    // The voltmeter between nodes 2 and 3 is no vector of the engine but an expression over two
    // node voltages.
    EXPECT_EQ(r->FindSignal("v(ivm)")->GetExpressionText(), "(v(2)-v(3))");
}

TEST_F(NetlistPlotsTest, AnEarlierResultLendsItsLooks) {
    auto doc = Doc(kMeters);
    CSimulationResult* first = NewResult(*doc, kAnalysisTran);
    doc->PreparePresetPlots(*first);
    first->FindSignal("v(1)")->SetShown(1);
    first->FindSignal("v(1)")->SetColor(0x123456);
    // Makes the first result the kept one of its kind; that is where the second takes its looks
    // from.
    doc->GetSimIF()->StoreResult(first);
    CSimulationResult* second = NewResult(*doc, kAnalysisTran);
    doc->PreparePresetPlots(*second);
    TSignal* v1 = second->FindSignal("v(1)");
    ASSERT_NE(v1, nullptr);
    EXPECT_TRUE(v1->IsShown());
    EXPECT_EQ(v1->GetColor(), 0x123456u);
    // Unlike v(1) of a first result, which is expected, a signal that took over its looks from an
    // earlier one does not carry the mark.
    EXPECT_FALSE(IsSignalExpected(*second, *v1));
}

TEST_F(NetlistPlotsTest, AnAcResultShowsTheDisplayFormsOfMetersAndPlots) {
    auto doc = Doc("ac\nV1 1 0 DC 0 AC 1\nR1 1 2 1k\nVam 2 0 0\nIvm 2 0 0\n.plot ac v(1)\n.end\n");
    CSimulationResult* r = NewResult(*doc, kAnalysisAc);
    // The rest of the test depends on this: the separate display forms are made for complex
    // results.
    ASSERT_TRUE(r->GetDerivedChoices().complex);
    doc->PreparePresetPlots(*r);
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    for (const char* raw : {"i(vam)", "v(ivm)", "v(1)"}) {
        SCOPED_TRACE(raw);
        ASSERT_NE(r->FindSignal(raw), nullptr);
        EXPECT_FALSE(r->FindSignal(raw)->IsShown()) << "the raw complex vector is hidden";
        // A form is recognised by a name that contains the raw name without being equal to it. The
        // list of signals can have empty slots, hence the test for null.
        int shownForms = 0;
        for (TSignal* s : r->GetSignals())
            if (s != nullptr && s->IsShown() && s->GetName().find(raw) != std::string::npos &&
                s->GetName() != raw)
                ++shownForms;
        EXPECT_GE(shownForms, 1);
    }
}

TEST_F(NetlistPlotsTest, VoltmeterForms) {
    struct Case {
        std::string deck;
        std::string text;
        std::vector<std::string> messages;
    };
    // Ground drops out of the expression. Nodes 1 and 2 give the difference in brackets; with
    // ground as the positive node "-v(2)" is left, and with ground as the negative node plain
    // "v(1)".
    const Case cases[] = {
        {"t\nR1 1 2 1\nR2 2 0 1\nIvm 1 2 0\n.end\n", "(v(1)-v(2))", {}},
        {"t\nR1 1 2 1\nR2 2 0 1\nIvm 0 2 0\n.end\n", "-v(2)", {}},
        {"t\nR1 1 2 1\nR2 2 0 1\nIvm 1 0 0\n.end\n", "v(1)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        auto doc = Doc(c.deck);
        CSimulationResult* r = NewResult(*doc, kAnalysisDcSweep);
        doc->PreparePresetPlots(*r);
        EXPECT_EQ(ui.Texts(), c.messages);
        TSignal* meter = r->FindSignal("v(ivm)");
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->GetExpressionText(), c.text);
        EXPECT_TRUE(meter->IsShown());
    }
    // The positive node gives no vector: the meter is refused.
    auto doc = Doc("t\nR1 1 0 1\n.end\n");
    CSimulationResult* r = NewResult(*doc, kAnalysisDcSweep);
    // Called directly, because a voltmeter line in the text would itself have introduced its node.
    // There is a message and no half-made signal stays behind.
    doc->CreateVoltmeterSignal("Ivm", "nowhere", "0", *r);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Illegal voltmeter configuration.  Check if it is shorted out."});
    EXPECT_EQ(r->FindSignal("v(ivm)"), nullptr);
}

// ---- after the run -----------------------------------------------------------------------

TEST_F(NetlistPlotsTest, ExpectedSignalsWithoutDataGoAndTheOthersKeepTheirIndexes) {
    auto doc = Doc(kMeters);
    // The run goes into the document's list and the result into the run, so that
    // DropEmptyPresetSignals() can find them there. For that reason the result is not put into
    // owned like those of the other tests.
    doc->GetRunList().push_back(new SimRun(0, doc->GetSimIF(), 0));
    auto* r = new CSimulationResult(kAnalysisTran, nullptr, 0, nullptr, doc->GetSimIF());
    doc->GetRunList().back()->AddResult(r);
    doc->PreparePresetPlots(*r);
    ui.Clear();
    // Nothing delivered yet: nothing goes.
    const int count = r->GetSignalCount();
    doc->DropEmptyPresetSignals(kAnalysisTran, 0);
    EXPECT_EQ(r->GetSignalCount(), count);
    EXPECT_NE(r->FindSignal("v(3)"), nullptr);

    // With points in the index the run counts as having delivered, and now the second call may
    // drop signals. The first call found none and left all as it was.
    r->GetIndexVector()->SetValueAt(0.0, 0);
    r->GetIndexVector()->SetValueAt(1e-3, 1);
    // Of the expected signals just v(3) is left without data.
    for (const char* delivered : {"v(1)", "v(2)", "i(v1)"}) {
        r->FindSignal(delivered)->SetValueAt(1.0, 0);
        r->FindSignal(delivered)->SetValueAt(2.0, 1);
    }
    std::vector<std::string> before;
    // Names are noted by slot before the call, because a dropped slot has no signal to ask
    // afterwards.
    for (TSignal* s : r->GetSignals()) before.push_back(s != nullptr ? s->GetName() : "");
    doc->DropEmptyPresetSignals(kAnalysisTran, 0);
    ASSERT_EQ(r->GetSignalCount(), count) << "slots stay, emptied";
    // A dropped signal leaves a null in its slot instead of moving the later ones up, so an index
    // taken before the call still leads to the same signal. Code that walks the signals has to
    // allow for null.
    for (int i = 0; i < count; ++i) {
        TSignal* s = r->GetSignal(i);
        const std::string& name = before[static_cast<size_t>(i)];
        SCOPED_TRACE(name);
        const bool gone = name == "v(3)";
        EXPECT_EQ(s == nullptr, gone);
        if (s != nullptr) EXPECT_EQ(s->GetName(), name);
    }
    EXPECT_NE(r->FindSignal("v(ivm)"), nullptr) << "a voltmeter is computed, not expected";
    EXPECT_NE(r->FindSignal("i(vam)"), nullptr) << "an ammeter is asked for, not expected";
}

// ---- the kept results before the set-up dialog ---------------------------------------------

TEST_F(NetlistPlotsTest, KeptResultsAreNamedBeforeTheSetUp) {
    auto doc =
        Doc("kept\nV1 1 0 DC 5\nR1 1 2 1k\nR2 2 0 1k\nIvm 1 2 0\n.plot op v(2) v(9)\n.end\n");
    doc->PrepareResultSignals();
    // v(9) is not a node of this deck. The wording differs from the message a new result gives for
    // an output it cannot find.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Plot v(9) cannot be pre-specified.  After the simulation is "
                              "complete you can add it to the graph."});
    // All four kinds have a kept result after the call, although the ".plot" line names just the
    // operating point.
    for (int32_t kind : {kAnalysisDcOp, kAnalysisDcSweep, kAnalysisAc, kAnalysisTran}) {
        SCOPED_TRACE(kind);
        CSimulationResult* kept = doc->GetSimIF()->FindResult(kind);
        ASSERT_NE(kept, nullptr);
        for (const char* name : {"v(1)", "v(2)", "i(v1)", "v(ivm)"})
            EXPECT_NE(kept->FindSignal(name), nullptr) << name;
        TSignal* v2 = kept->FindSignal("v(2)");
        EXPECT_EQ(v2->IsShown(), kind == kAnalysisDcOp) << "the .plot line's analysis only";
        EXPECT_TRUE(IsSignalExpected(*kept, *v2));
        EXPECT_FALSE(IsSignalExpected(*kept, *kept->FindSignal("v(ivm)")));
    }
}

// ---- "Custom Simulation Options" ---------------------------------------------------------------

class OptionsHost : public CktViewHost {
public:
    void SaveSettings() override { ++saves; }
    // One path exists for the document, so "/missing/xrezer" leads to the message about the
    // engine.
    bool FileExists(const std::string& path) const override { return path == "/opt/xrezer"; }
    int saves = 0;
};

TEST_F(NetlistPlotsTest, MoreOptionsWriteTheInterfaceAndTheSettings) {
    struct Case {
        bool running;
        std::string engine;
        std::vector<std::string> messages;
        std::string simData;
        bool batch;
    };
    // The messages do not stop the rest. A path that is not found is reported and stored all the
    // same. While a run is in progress the data path and the batch mode keep their old values, one
    // message for each, and the other options are still taken over.
    const Case cases[] = {
        {false, "/opt/xrezer", {}, "/tmp/new/", true},
        {false,
         "/missing/xrezer",
         {"Rezer executable '/missing/xrezer' not found (or already open).\nPlease double check "
          "the path."},
         "/tmp/new/",
         true},
        {true,
         "/opt/xrezer",
         {"Can't switch simulation data path while simulation is in progress.",
          "Can't switch simulation mode while simulation is in progress."},
         "/tmp/old/",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine + (c.running ? " running" : ""));
        OptionsHost host;
        // Keeps the host that was there before; it is put back at the end of the round because
        // this one is a local.
        CktViewHost* previous = CktViewHost::Install(&host);
        AppSettings settings;
        settings.SimData = "/tmp/old/";
        settings.m_bBatchMode = false;
        NetlistApp.settings = &settings;
        EngineRun.running = c.running ? 1 : 0;
        auto doc = Doc("t\nR1 1 0 1\n.end\n");
        CCustomSimOptionsDlg shown;
        ScopedDialogHandler<CCustomSimOptionsDlg> answer([&](CCustomSimOptionsDlg& d) {
            // Copies the dialog as it was opened, before the changes, so that its first values can
            // be checked against the settings later.
            shown = d;
            // The doubled slash is on purpose: the stored directory must end in a single one,
            // "/tmp/new/".
            d.dataDirectory = "/tmp/new//";
            // The dialog holds the opposite of the setting: interactive off means m_bBatchMode on.
            d.interactive = false;
            d.updateMode = 2;
            d.updatePeriod = "250";
            d.deepResults = true;
            d.extraSignals = true;
            d.allCurrents = true;
            d.replaceResults = false;
            d.enginePath = c.engine;
            return DialogResult::Ok;
        });
        EXPECT_TRUE(doc->OnCommand(40127));
        EXPECT_EQ(ui.Texts(), c.messages);
        EXPECT_EQ(shown.dataDirectory, "/tmp/old/");
        EXPECT_TRUE(shown.interactive);
        CSimIF* simIF = doc->GetSimIF();
        EXPECT_EQ(simIF->m_probeDeep, 1);
        EXPECT_EQ(simIF->m_probeWide, 1);
        EXPECT_EQ(simIF->m_generateCurrents, 1);
        EXPECT_EQ(simIF->m_replaceResults, 0);
        // The text "250" from the dialog arrives twice, as a number of milliseconds in the
        // interface and unchanged as text in the settings.
        EXPECT_EQ(simIF->RefreshIntervalMs(), 250);
        EXPECT_EQ(settings.UpdatePeriod, "250");
        EXPECT_EQ(settings.SimSpeed, 2);
        EXPECT_EQ(settings.RezerPath, c.engine);
        EXPECT_EQ(settings.SimData, c.simData);
        EXPECT_EQ(settings.m_bBatchMode, c.batch);
        // Saved once per accepted dialog, also when some of the values were turned down.
        EXPECT_EQ(host.saves, 1);
        ui.Clear();
        CktViewHost::Install(previous);
    }
}

TEST_F(NetlistPlotsTest, CancelledMoreOptionsChangeNothing) {
    OptionsHost host;
    CktViewHost* previous = CktViewHost::Install(&host);
    AppSettings settings;
    settings.SimData = "/tmp/old/";
    NetlistApp.settings = &settings;
    auto doc = Doc("t\nR1 1 0 1\n.end\n");
    // Set to a known value first, so that the check after the command shows whether the dialog's
    // true got through.
    doc->GetSimIF()->m_probeDeep = 0;
    ScopedDialogHandler<CCustomSimOptionsDlg> answer([](CCustomSimOptionsDlg& d) {
        d.deepResults = true;
        d.dataDirectory = "/elsewhere";
        return DialogResult::Cancel;
    });
    doc->OnCommand(40127);
    EXPECT_EQ(doc->GetSimIF()->m_probeDeep, 0);
    EXPECT_EQ(settings.SimData, "/tmp/old/");
    CktViewHost::Install(previous);
}

}  // namespace

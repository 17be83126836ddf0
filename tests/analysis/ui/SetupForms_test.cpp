// The Qt forms of the AC sweep, DC sweep, distortion, operating point,
// steady-state, Monte Carlo and default tolerance dialogs: what they show,
// the rules that run when a box is left, OK's checks and the whole road
// from the defaults form to the circuit's deck.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "analysis/AnalysisKind.h"
#include "analysis/ui/DisplayDialogs.h"
#include "analysis/ui/MonteCarloDialogs.h"
#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "analysis/ui/SweepDialogs.h"
#include "analysis/ui/sweep_circuits.h"
#include "analysis_ui_support.h"
#include "document/CktDoc.h"
#include "document/StateDisplayDlgData.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "document/ui/StateDisplayDialogs.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Drives the set-up dialogs without a user: a test fills a data struct, builds a form over it,
// changes widgets found by their numeric object names, presses OK and reads the struct back. Where
// the form is opened by the code under test in a modal loop, a zero-delay timer queued beforehand
// does the typing from inside that loop. The fixture loads the built-in model types before each
// test and clears them afterwards. Tests that register dialogs also unregister them at their end,
// because the registry is shared by the whole process.
class SetupForms : public ::testing::Test {
protected:
    void SetUp() override {
        LoadBuiltInTypes();
        App();
    }
    // Runs even when an ASSERT has ended the test early, so the application-wide type registry
    // never carries its contents into the next test.
    void TearDown() override { ClearBuiltInTypes(); }
};

}  // namespace

TEST_F(SetupForms, AcSweepShowsTheDefaultsAndReturnsTheMembers) {
    CSimIF simIF;
    CSimulation* ac = simIF.GetAnalysis(kAnalysisAc);
    CACsweepDlgData data;
    // The four texts are copied by parameter index from the analysis's own defaults, so the
    // "Decade" and "1k" expected below are those defaults and not values typed here.
    data.m_start = ac->GetParamText(4);
    data.m_stop = ac->GetParamText(5);
    data.m_numSteps = ac->GetParamText(6);
    data.m_stepType = ac->GetParamText(7);
    data.m_dbOption = 0;
    data.m_degreeOption = 1;
    data.m_showGraph = 1;
    // The form writes into data when OK is pressed, so the struct is declared first and outlives
    // it.
    ACSweepDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("AC Sweep"));
    EXPECT_EQ(Child<QComboBox>(form, 2747)->currentText(), QStringLiteral("Decade"));
    EXPECT_EQ(Child<QLineEdit>(form, 2752)->text(), QStringLiteral("1k"));
    EXPECT_TRUE(Child<QRadioButton>(form, 2758)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(form, 2739)->isChecked());
    EXPECT_FALSE(form.findChild<QPushButton*>("stateDisplayOptions")->isEnabled())
        << "no scratch copy, no scaling form";
    Screenshot(form, "3102-ac-sweep");
    // Entry 1 is "Linear", and OK stores that displayed text in m_stepType. Button 2654 stands for
    // dB option 1, replacing the 0 set above.
    Child<QComboBox>(form, 2747)->setCurrentIndex(1);
    Child<QRadioButton>(form, 2654)->setChecked(true);
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_stepType, "Linear");
    EXPECT_EQ(data.m_dbOption, 1);
}

TEST_F(SetupForms, StateDisplayOptionsOpenTheScalingFormOnTheScratchCopy) {
    RegisterDocumentDialogs();
    CSimIF simIF;
    // The form edits this clone, leaving the interface's own analysis alone. The unique_ptr owns
    // it while data holds a bare pointer, so it has to be declared before both data and form.
    std::unique_ptr<CSimulation> scratch(simIF.GetAnalysis(kAnalysisDcOp)->Clone());
    COpAnalDlgData data;
    data.m_scratchAnalysis = scratch.get();
    OpPointDialog form(data);
    Screenshot(form, "3204-operating-point");
    QPushButton* options = form.findChild<QPushButton*>("stateDisplayOptions");
    ASSERT_TRUE(options->isEnabled());
    // Must be queued before click(), which does not return until the scaling form closes. The
    // timer fires in that form's event loop, when it is the active modal widget. A failed ASSERT
    // here leaves only the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* scaling = qobject_cast<StateDisplayDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(scaling, nullptr);
        Screenshot(*scaling, "677-state-display-options");
        scaling->findChild<QRadioButton*>("2656")->setChecked(true);
        scaling->findChild<QLineEdit*>("3021")->setText("5");
        PressOk(*scaling);
    });
    options->click();
    // OK in the inner form has already reached the clone, although OK was never pressed in the
    // operating point form: button 2656 gives scaling 2 and box 3021 gives the text "5".
    EXPECT_EQ(scratch->m_voltageScaling, 2);
    EXPECT_EQ(scratch->m_fixedMaxVoltage, "5");
    DialogRegistry::Unregister<CStateDisplayDlgData>();
    DialogRegistry::Unregister<CACStateDisplayDlgData>();
}

TEST_F(SetupForms, DcSourceBoxRefillsThePropertiesWhenLeft) {
    SweepCircuit circuit;
    CDCsweepDlgData data;
    data.m_circuitDoc = &circuit.Doc();
    data.m_source1 = "V1";
    data.m_property1 = "dc";
    DualDCSweepDialog form(data);
    EXPECT_EQ(Entries(form.SourceBox(0)),
              (QStringList{QStringLiteral("temperature"), QStringLiteral("R1"),
                           QStringLiteral("R2"), QStringLiteral("V1")}));
    // The first property list is filled for V1 as soon as the form is built, with no box left yet.
    // The second source is unset, so its list starts empty.
    EXPECT_EQ(
        Entries(form.PropertyBox(0)),
        (QStringList{QStringLiteral("dc"), QStringLiteral("acmag"), QStringLiteral("ACPhase")}));
    EXPECT_TRUE(Entries(form.PropertyBox(1)).isEmpty());
    Screenshot(form, "3095-dual-dc-sweep");

    // Setting the text alone does not refill the list; the focus-out event sent by Leave does.
    // Only the drop-down entries change: R1 offers just "resistance", while the edit line keeps
    // "dc".
    form.SourceBox(0)->setEditText(QStringLiteral("R1"));
    Leave(form, form.SourceBox(0));
    EXPECT_EQ(Entries(form.PropertyBox(0)), QStringList{QStringLiteral("resistance")});
    EXPECT_EQ(form.PropertyBox(0)->currentText(), QStringLiteral("dc")) << "the typed text stays";
    Child<QLineEdit>(form, 2723)->setText(QStringLiteral("1k"));
    PressOk(form);
    EXPECT_EQ(data.m_source1, "R1");
    EXPECT_EQ(data.m_start1, "1k");
}

TEST_F(SetupForms, DistortionLabelFollowsTheIntervalWhenLeft) {
    CACdistoDlgData data;
    // The stored short form "oct" is shown as "Octave" and selects the per-octave label.
    data.m_stepType = "oct";
    data.m_f2OverF1 = "0.5";
    DistortionDialog form(data);
    form.show();
    QApplication::processEvents();
    // Gathers the texts of the labels that are not hidden, in enum order 0 to 2. A one-entry
    // result therefore also proves that the other two labels are hidden.
    const auto shown = [&] {
        QStringList labels;
        for (int k = 0; k < 3; ++k) {
            QLabel* label = form.PointsLabel(static_cast<CACdistoDlgData::PointsLabel>(k));
            if (!label->isHidden()) labels << label->text();
        }
        return labels;
    };
    EXPECT_EQ(Child<QComboBox>(form, 2747)->currentText(), QStringLiteral("Octave"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Number of Points Per Octave")});
    // The ratio box is disabled while its check box is off, but it still shows the stored 0.5
    // instead of going blank.
    EXPECT_FALSE(Child<QLineEdit>(form, 2794)->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(form, 2794)->text(), QStringLiteral("0.5"));
    Screenshot(form, "3113-distortion");

    Child<QComboBox>(form, 2747)->setEditText(QStringLiteral("Linear"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Number of Points Per Octave")})
        << "nothing before the box is left";
    Leave(form, Child<QComboBox>(form, 2747));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Number of Points")});
    // An interval the form does not know hides all three labels when the box is left. It raises no
    // objection at OK, which stores "weekly" as typed.
    Child<QComboBox>(form, 2747)->setEditText(QStringLiteral("weekly"));
    Leave(form, Child<QComboBox>(form, 2747));
    EXPECT_TRUE(shown().isEmpty());

    // click() toggles the box and emits clicked as well as toggled, as a mouse press would;
    // setChecked would emit toggled alone.
    Child<QCheckBox>(form, 2793)->click();
    EXPECT_TRUE(Child<QLineEdit>(form, 2794)->isEnabled());
    PressOk(form);
    EXPECT_EQ(data.m_useF2OverF1, 1);
    EXPECT_EQ(data.m_stepType, "weekly");
}

// Checks OK's validation of the interval count: a refused value shows one message, keeps the form
// open and leaves the struct untouched. 40000 is refused although it is positive, so the accepted
// range also has an upper limit.
TEST_F(SetupForms, HistogramIntervalsKeepTheDialogOpen) {
    const struct {
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {"0", false, "Please enter a positive integer."},
        {"40000", false, "Please enter a positive integer."},
        {"ten", false, "Please enter a positive integer."},
        {"12", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh script for each case, so Texts() holds only the messages of this round.
        ScriptedUi ui;
        CMonteCarloAcDlgData data;
        data.m_numRuns = "5";
        data.m_histogramIntervals = 10;
        MonteCarloACDialog form(data);
        form.show();
        EXPECT_EQ(form.IntervalsEdit()->text(), QStringLiteral("10"));
        EXPECT_FALSE(form.PrespecifyButton()->isEnabled()) << "no interface";
        form.IntervalsEdit()->setText(QString::fromLatin1(c.text));
        PressOk(form);
        EXPECT_EQ(form.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(data.m_histogramIntervals, 12);
            EXPECT_TRUE(ui.Texts().empty());
        } else {
            // Still the 10 set above, so a refused value does not get as far as the struct.
            EXPECT_EQ(data.m_histogramIntervals, 10);
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
            // The focus should go back to the faulty box. Where the window never became active, no
            // widget has the focus at all, and that is accepted too.
            EXPECT_TRUE(form.IntervalsEdit()->hasFocus() || !QApplication::focusWidget());
            form.reject();
        }
    }
    ScriptedUi ui;
    // The operating point variant words its message differently, so it is checked apart from the
    // table, with -1 as the refused value.
    CMonteCarloOpDlgData op;
    MonteCarloOpDialog opForm(op);
    opForm.IntervalsEdit()->setText(QStringLiteral("-1"));
    opForm.show();
    PressOk(opForm);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please enter an integer."});
    opForm.reject();
}

TEST_F(SetupForms, MonteCarloFormsLookedAt) {
    SweepCircuit circuit;
    CSimIF& simIF = *circuit.Doc().GetSimIF();
    CMonteCarloOpDlgData op;
    op.m_numRuns = "5";
    op.m_histogramIntervals = 10;
    MonteCarloOpDialog opForm(op);
    Screenshot(opForm, "3109-monte-carlo-op");
    CMonteCarloDcDlgData dc;
    // The property list is looked up through the circuit, so the form gets the document and the
    // interface before it is built. The name R1 then fills the list at once.
    dc.m_circuitDoc = &circuit.Doc();
    dc.m_simIF = &simIF;
    dc.m_name = "R1";
    MonteCarloDCDialog dcForm(dc);
    EXPECT_EQ(Entries(dcForm.PropertyBox()), QStringList{QStringLiteral("resistance")});
    // The temperature is no part and has no properties, so leaving the box empties the list.
    dcForm.SourceBox()->setEditText(QStringLiteral("temperature"));
    Leave(dcForm, dcForm.SourceBox());
    EXPECT_TRUE(Entries(dcForm.PropertyBox()).isEmpty());
    // Leave showed this form; hiding it lets Screenshot start from the same state as with the
    // other forms here, which were never shown.
    dcForm.hide();
    Screenshot(dcForm, "3115-monte-carlo-dc");
    CMonteCarloAcDlgData ac;
    ac.m_stepType = "dec";
    MonteCarloACDialog acForm(ac);
    Screenshot(acForm, "3114-monte-carlo-ac");
    CMonteCarloTranDlgData tran;
    MonteCarloTranDialog tranForm(tran);
    Screenshot(tranForm, "3110-monte-carlo-tran");
    CSteadyStateDisplayDlgData steady;
    steady.m_showNodeVoltages = 1;
    SteadyStateDisplayDialog steadyForm(steady);
    EXPECT_TRUE(Child<QCheckBox>(steadyForm, 2377)->isChecked());
    Screenshot(steadyForm, "3207-steady-state-display");
    CACStateDisplayDlgData acScaling;
    ACStateDisplayDialog acScalingForm(acScaling);
    // Uses findChild directly, because Child would report the expected null as a failure.
    EXPECT_EQ(acScalingForm.findChild<QWidget*>("3032"), nullptr) << "no power group";
    Screenshot(acScalingForm, "3206-ac-state-display-options");
}

TEST_F(SetupForms, DefaultTolerancesThroughTheFormReachTheDeck) {
    ScriptedUi ui;
    RegisterAnalysisDialogs();
    SweepCircuit circuit;
    CCktDoc& doc = circuit.Doc();
    // Cleared so that the modified flag tested below can only come from the edit.
    doc.SetModifiedFlag(false);
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<MonteCarloDefaultsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The blanks around the 5 are deliberate: the deck has to read "DEV 5%", without them.
        form->findChild<QLineEdit*>("2782")->setText(QStringLiteral(" 5 "));
        form->findChild<QComboBox*>("2060")->setCurrentIndex(1);
        form->findChild<QCheckBox*>("3013")->setChecked(true);
        Screenshot(*form, "3111-monte-carlo-defaults");
        PressOk(*form);
    });
    EXPECT_TRUE(EditMonteCarloDefaults(doc));
    EXPECT_TRUE(doc.IsModified());
    const std::string deck = doc.GenerateDeck(true, -1, 0, false);
    // The line breaks on both sides make this match one whole deck line, with nothing before or
    // after the model statement.
    EXPECT_NE(deck.find("\r\n.model defaultResModel r res = 1 DEV 5% /GAUSSIAN\r\n"),
              std::string::npos)
        << deck;
    // Each Unregister instantiation has the same function pointer type, so they can share one
    // braced list.
    for (auto unregister :
         {&DialogRegistry::Unregister<CACsweepDlgData>,
          &DialogRegistry::Unregister<CDCsweepDlgData>,
          &DialogRegistry::Unregister<CACdistoDlgData>, &DialogRegistry::Unregister<COpAnalDlgData>,
          &DialogRegistry::Unregister<CSteadyStateDisplayDlgData>,
          &DialogRegistry::Unregister<CMonteCarloOpDlgData>,
          &DialogRegistry::Unregister<CMonteCarloDcDlgData>,
          &DialogRegistry::Unregister<CMonteCarloAcDlgData>,
          &DialogRegistry::Unregister<CMonteCarloTranDlgData>,
          &DialogRegistry::Unregister<CMonteCarloDefaultsDlgData>})
        unregister();
}

// The DC sweep as the user left it comes back so: a voltage source swept by
// its DC value shows "dc" again (the stored name is the source alone), and a
// parameter switched to the temperature drops the property of the part it
// named before, so no part's property rides on the temperature.
TEST_F(SetupForms, DcSweepDialogShowsWhatTheUserChose) {
    ScriptedUi ui;
    RegisterAnalysisDialogs();
    SweepCircuit circuit;
    CSimulation* dc = circuit.Doc().GetSimIF()->GetAnalysis(kAnalysisDcSweep);
    // Runs one full edit: queues the typing, then lets EditSetup open the modal form. Capturing
    // work by reference is valid because EditSetup returns only after the form closes, while the
    // caller's function object still exists.
    const auto edit = [dc](const std::function<void(DualDCSweepDialog&)>& work) {
        QTimer::singleShot(0, [&work] {
            auto* form = qobject_cast<DualDCSweepDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            work(*form);
            PressOk(*form);
        });
        bool db = false, degrees = false;
        EXPECT_TRUE(dc->EditSetup(db, degrees));
    };
    // Takes either kind of box, trying an editable combo first. An id that is neither fails
    // through Child. It sends no focus-out, so a test that needs the leave rules calls Leave
    // itself.
    const auto type = [](DualDCSweepDialog& form, int id, const char* text) {
        if (auto* box = form.findChild<QComboBox*>(QString::number(id)))
            box->setEditText(QString::fromLatin1(text));
        else
            Child<QLineEdit>(form, id)->setText(QString::fromLatin1(text));
    };
    edit([&](DualDCSweepDialog& form) {
        for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{2058, "V1"},
                                                                               {2072, "dc"},
                                                                               {2723, "0"},
                                                                               {2267, "5"},
                                                                               {2728, "1"},
                                                                               {2085, "R1"},
                                                                               {2094, "resistance"},
                                                                               {2726, "1k"},
                                                                               {2272, "2k"},
                                                                               {2731, "1k"}})
            type(form, id, text);
    });
    // The two sweeps are stored differently: V1 with "dc" becomes plain "V1", while R1 with
    // "resistance" becomes "R1.resistance".
    EXPECT_EQ(dc->GetParamText(4), "V1");
    EXPECT_EQ(dc->GetParamText(9), "R1.resistance");

    // The second edit starts from the stored parameters, so "V1" has to be shown as V1 with "dc"
    // again and "R1.resistance" split back into its two boxes.
    edit([&](DualDCSweepDialog& form) {
        EXPECT_EQ(form.SourceBox(0)->currentText(), QStringLiteral("V1"));
        EXPECT_EQ(form.PropertyBox(0)->currentText(), QStringLiteral("dc"));
        EXPECT_EQ(form.PropertyBox(1)->currentText(), QStringLiteral("resistance"));
        form.SourceBox(1)->setEditText(QStringLiteral("temperature"));
        Leave(form, form.SourceBox(1));
        // Unlike a change from one part to another, which keeps the typed property, leaving the
        // box on the temperature clears the text, so "resistance" cannot be joined to it.
        EXPECT_EQ(form.PropertyBox(1)->currentText(), QString());
        type(form, 2726, "20");
        type(form, 2272, "50");
        type(form, 2731, "10");
    });
    EXPECT_EQ(dc->GetParamText(4), "V1");
    EXPECT_EQ(dc->GetParamText(9), "temperature");
    // Neither edit may have raised a message; the printed list tells which one did.
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    for (auto unregister :
         {&DialogRegistry::Unregister<CACsweepDlgData>,
          &DialogRegistry::Unregister<CDCsweepDlgData>,
          &DialogRegistry::Unregister<CACdistoDlgData>, &DialogRegistry::Unregister<COpAnalDlgData>,
          &DialogRegistry::Unregister<CSteadyStateDisplayDlgData>,
          &DialogRegistry::Unregister<CMonteCarloOpDlgData>,
          &DialogRegistry::Unregister<CMonteCarloDcDlgData>,
          &DialogRegistry::Unregister<CMonteCarloAcDlgData>,
          &DialogRegistry::Unregister<CMonteCarloTranDlgData>,
          &DialogRegistry::Unregister<CMonteCarloDefaultsDlgData>})
        unregister();
}

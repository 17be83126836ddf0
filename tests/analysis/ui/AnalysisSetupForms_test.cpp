// The Qt forms of the "Analysis Set Up" dialog and of the transient,
// noise, transfer function, sensitivity, pole-zero, stepped sweep, network
// and simulation options dialogs: what they show and enable, the rules that
// run when a box is left or a button chosen, what OK returns, and the whole
// road from "Set Up Simulations..." to the deck's analysis lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/SimOptions.h"
#include "analysis/SimOptionsDlg.h"
#include "analysis/ui/AnalysisSetupDialog.h"
#include "analysis/ui/OutputChoiceDialogs.h"
#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "analysis/ui/SimOptionsDialog.h"
#include "analysis/ui/SteppedDialogs.h"
#include "analysis/ui/sweep_circuits.h"
#include "analysis_ui_support.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// These tests work the set-up forms as a user would, finding controls by number, clicking and
// typing, then pressing OK. Most build a data object, make a form over it and read the object
// again once OK has written the controls back. The "Analysis Set Up" and options forms sit over a
// controller instead, which must be initialised before the form is made. Editors open through the
// dialog registry, which tests fill with real forms or scripted handlers. The last test runs the
// real modal dialogs and follows the choices into the analysis lines.
class SetupDialogForms : public ::testing::Test {
protected:
    void SetUp() override {
        LoadBuiltInTypes();
        App();
    }
    void TearDown() override { ClearBuiltInTypes(); }
};

// Qt also reports a control as disabled when a parent of it is, so this tells whether the user
// could really use it.
bool Enabled(QWidget& form, int id) { return Child(form, id)->isEnabled(); }

// The interface of a circuit, and the set-up dialog made over it as the
// opener makes it.
struct SetupOver {
    // The order of the members matters. The working copies must exist before the dialog is built
    // on them, and the dialog is destroyed first, ahead of the interface and circuit it points to.
    SweepCircuit circuit;
    CSimIF simIF;
    AnalysisWorkingCopies copies;
    CAnalysisSetupDlg dialog{copies};
    // Passing false leaves both circuit pointers unset, which is how the dialog comes to show its
    // netlist layout.
    explicit SetupOver(bool asCircuit) {
        if (asCircuit) {
            simIF.SetCircuit(&circuit.Doc());
            dialog.m_circuit = &circuit.Doc();
        }
        dialog.m_simIF = &simIF;
    }
};

}  // namespace

TEST_F(SetupDialogForms, SetUpShowsTheBoxesAndFollowsTheEditors) {
    SetupOver s(true);
    // The choices are set on the interface before OnInitDialog, which takes them over into the
    // dialog. Set afterwards, they would not reach the boxes.
    s.simIF.SetAcSelected(true);
    s.simIF.m_icEnabled = 1;
    s.dialog.OnInitDialog();
    // Without its form an editor cannot open: its button stays disabled.
    DialogRegistry::Erased poleZero = DialogRegistry::Register<CACpzDlgData>({});
    // This plays the transient editor: it checks that Fourier starts off, turns it on and answers
    // OK, so the set-up form has a change to pick up.
    ScopedDialogHandler<CTranSweepDlgData> transient([](CTranSweepDlgData& data) {
        EXPECT_EQ(data.m_fourierEnabled, 0);
        data.m_fourierEnabled = 1;
        return DialogResult::Ok;
    });
    // The AC editor changes nothing, so whatever happens to the AC box later comes from the set-up
    // form itself.
    ScopedDialogHandler<CACsweepDlgData> ac([](CACsweepDlgData&) { return DialogResult::Ok; });
    AnalysisSetupDialog form(s.dialog);
    // The form settles which buttons are enabled while it is built, so the emptied pole-zero entry
    // can be put back at once. Its button is still disabled in the checks below.
    DialogRegistry::Exchange(typeid(CACpzDlgData), std::move(poleZero));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Analysis Set Up"));
    EXPECT_TRUE(Child<QCheckBox>(form, 2142)->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(form, 2194)->isChecked());
    EXPECT_EQ(Child<QPushButton>(form, 2296)->text(),
              QStringLiteral("Transient and Fourier analyses"));
    EXPECT_FALSE(Enabled(form, 2295)) << "no pole-zero form";
    EXPECT_TRUE(Enabled(form, 2293));
    // The form is never shown, so isVisible would be false for every control. isHidden tells
    // whether a control was hidden on purpose.
    EXPECT_FALSE(Child(form, kNodesetCheckId)->isHidden());
    EXPECT_FALSE(Child(form, 2373)->isHidden());
    EXPECT_TRUE(Child(form, kSetOptionsId)->isHidden());
    // These controls are out of the user's reach but still carry state: the initial-conditions box
    // below is ticked because m_icEnabled was 1.
    for (int id : {kIcCheckId, kFourierCheckId, 2297, 2347, 2349}) {
        EXPECT_TRUE(Child(form, id)->isHidden()) << id;
        EXPECT_FALSE(Enabled(form, id)) << id;
    }
    EXPECT_TRUE(Child<QCheckBox>(form, kIcCheckId)->isChecked());

    // A box ticked before an editor opens stays ticked after it; the editor
    // moves the hidden Fourier box.
    Child<QCheckBox>(form, 2194)->setChecked(true);
    Child<QPushButton>(form, 2296)->click();
    EXPECT_TRUE(Child<QCheckBox>(form, 2194)->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(form, kFourierCheckId)->isChecked());
    // The box is cleared before its editor opens, and an OK from the editor must not tick it
    // again. This is the reverse of the transient case above.
    Child<QCheckBox>(form, 2142)->setChecked(false);
    Child<QPushButton>(form, 2293)->click();
    EXPECT_FALSE(Child<QCheckBox>(form, 2142)->isChecked());
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(s.dialog.m_tranChecked, 1);
    EXPECT_EQ(s.dialog.m_acChecked, 0);
    EXPECT_EQ(s.dialog.m_fourierChecked, 1);
    // OK and Run Now... both accept the form, so this flag is what tells them apart.
    EXPECT_EQ(s.dialog.m_runNow, 0);
}

TEST_F(SetupDialogForms, EveryEditorHasItsFormOnceRegistered) {
    // Registration has to come before the form is made, since a button without a registered form
    // is disabled at that point.
    RegisterAnalysisDialogs();
    SetupOver s(true);
    s.simIF.SetTranSelected(true);
    s.dialog.OnInitDialog();
    AnalysisSetupDialog form(s.dialog);
    // Items with a button id of 0 have no editor button, so there is nothing to look up for them.
    for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items())
        if (item.buttonId != 0) EXPECT_TRUE(Enabled(form, item.buttonId)) << item.buttonLabel;
    Screenshot(form, "3090-analysis-set-up");
}

TEST_F(SetupDialogForms, ForANetlistOptionsShowAndTolerancesAndNodesetHide) {
    SetupOver s(false);
    s.dialog.OnInitDialog();
    AnalysisSetupDialog form(s.dialog);
    EXPECT_TRUE(Child(form, kNodesetCheckId)->isHidden());
    EXPECT_TRUE(Child(form, 2373)->isHidden());
    EXPECT_FALSE(Child(form, kSetOptionsId)->isHidden());
    // The expected state is asked of the controller rather than fixed, so the check holds whether
    // or not the options form is registered.
    EXPECT_EQ(Enabled(form, kSetOptionsId), CAnalysisSetupDlg::OptionsFormThere());
    Child<QPushButton>(form, kRunNowId)->click();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "Run Now... closes as OK does";
    EXPECT_EQ(s.dialog.m_runNow, 1);
}

TEST_F(SetupDialogForms, TransientFourierSwitchEnablesItsSevenControls) {
    CTranSweepDlgData data;
    data.m_stopTime = "1m";
    // Mode 1 selects button 2769 and the node text goes to box 2762, while Fourier is left at its
    // default of off.
    data.m_outputMode = 1;
    data.m_outPos = "a";
    TransientSweepDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Transient Sweep"));
    for (int id : FourierControlIds()) EXPECT_FALSE(Enabled(form, id)) << id;
    EXPECT_TRUE(Enabled(form, 2769)) << "Output Voltage keeps its state";
    EXPECT_TRUE(Enabled(form, 2271));
    EXPECT_TRUE(Child<QRadioButton>(form, 2769)->isChecked());
    EXPECT_EQ(Child<QComboBox>(form, 2762)->currentText(), QStringLiteral("a"));

    // click() is used instead of setChecked() because it also sends the clicked signal, as a real
    // mouse press does.
    Child<QCheckBox>(form, 2788)->click();
    for (int id : FourierControlIds()) EXPECT_TRUE(Enabled(form, id)) << id;
    Screenshot(form, "3093-transient-sweep");
    // Choosing a mode here enables nothing.
    Child<QRadioButton>(form, 2766)->click();
    // This differs from the transfer function form, where choosing the probe mode disables the
    // node boxes.
    EXPECT_TRUE(Enabled(form, 2762));
    Child<QComboBox>(form, 2073)->setEditText(QStringLiteral("v(VM1)"));
    Child<QLineEdit>(form, 2787)->setText(QStringLiteral("1k"));
    PressOk(form);
    EXPECT_EQ(data.m_fourierEnabled, 1);
    EXPECT_EQ(data.m_outputMode, 0);
    EXPECT_EQ(data.m_probe, "v(VM1)");
    EXPECT_EQ(data.m_fundamental, "1k");
    // The stop time was never touched, so OK must hand it back as it came in.
    EXPECT_EQ(data.m_stopTime, "1m");
}

TEST_F(SetupDialogForms, TransferFunctionProbeModeAndSwitching) {
    SweepCircuit circuit;
    CDCtfDlgData data;
    data.m_circuitDoc = &circuit.Doc();
    data.m_outputMode = 0;
    // Saved text is matched as a prefix without regard to case: "I(v" becomes "i(V1)" and "v"
    // becomes "V1".
    data.m_probe = "I(v";
    data.m_inputSource = "v";
    TransferFunctionDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Transfer Function"));
    EXPECT_EQ(Entries(Child<QComboBox>(form, 2073)), QStringList{QStringLiteral("i(V1)")});
    EXPECT_EQ(Entries(Child<QComboBox>(form, 2059)), QStringList{QStringLiteral("V1")});
    EXPECT_EQ(Child<QComboBox>(form, 2073)->currentText(), QStringLiteral("i(V1)"))
        << "the first entry the text begins with";
    EXPECT_EQ(Child<QComboBox>(form, 2059)->currentText(), QStringLiteral("V1"));
    EXPECT_TRUE(Enabled(form, 2073));
    EXPECT_FALSE(Enabled(form, 2762));
    EXPECT_FALSE(Enabled(form, 2764));
    Screenshot(form, "3103-transfer-function");

    // Changing the mode swaps the enabled side: the probe box goes off and both node boxes come
    // on.
    Child<QRadioButton>(form, 2769)->click();
    EXPECT_FALSE(Enabled(form, 2073));
    EXPECT_TRUE(Enabled(form, 2762));
    EXPECT_TRUE(Enabled(form, 2764));
    Child<QComboBox>(form, 2762)->setEditText(QStringLiteral("out"));
    PressOk(form);
    EXPECT_EQ(data.m_outputMode, 1);
    EXPECT_EQ(data.m_outPos, "out");
    // OK returns the completed entry, not the "v" that was passed in.
    EXPECT_EQ(data.m_inputSource, "V1");
}

TEST_F(SetupDialogForms, SensitivityWithNoModeChosenOffersTheNodes) {
    // The data is left at its default output mode, which selects neither button. The form then
    // behaves as for node output, with the probe box off.
    CDCsensDlgData dc;
    DCSensitivityDialog dcForm(dc);
    CACsensDlgData ac;
    ac.m_stepType = "dec";
    ac.m_dbOption = 0;
    ac.m_degreeOption = 1;
    ACSensitivityDialog acForm(ac);
    // The casts give both pointers one type, without which the braced list could not be looped
    // over.
    for (SetupForm* form : {static_cast<SetupForm*>(&dcForm), static_cast<SetupForm*>(&acForm)}) {
        EXPECT_FALSE(Child<QRadioButton>(*form, 2766)->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(*form, 2769)->isChecked());
        EXPECT_FALSE(Enabled(*form, 2073));
        EXPECT_TRUE(Enabled(*form, 2762));
    }
    EXPECT_EQ(dcForm.windowTitle(), QStringLiteral("DC Sensitivity"));
    EXPECT_EQ(acForm.windowTitle(), QStringLiteral("AC Sensitivity"));
    EXPECT_EQ(Child<QComboBox>(acForm, 2747)->currentText(), QStringLiteral("Decade"));
    Screenshot(dcForm, "3105-dc-sensitivity");
    Screenshot(acForm, "3191-ac-sensitivity");
    Child<QRadioButton>(acForm, 2766)->click();
    EXPECT_TRUE(Enabled(acForm, 2073));
    // This moves the dB option from 0 to 1 while the degree option, in a group of its own, keeps
    // its 1.
    Child<QRadioButton>(acForm, 2654)->click();
    PressOk(acForm);
    EXPECT_EQ(ac.m_outputMode, 0);
    EXPECT_EQ(ac.m_dbOption, 1);
    EXPECT_EQ(ac.m_degreeOption, 1);
}

TEST_F(SetupDialogForms, SteppedSourceBoxRefillsThePropertiesKeepingTheText) {
    SweepCircuit circuit;
    CParamACSweepDlgData ac;
    ac.m_circuitDoc = &circuit.Doc();
    ac.m_source = "V1";
    // "AC" begins both "acmag" and "ACPhase" when case is ignored. The first in sorted order wins,
    // so the box shows "acmag".
    ac.m_property = "AC";
    ParamACSweepDialog acForm(ac);
    EXPECT_EQ(acForm.windowTitle(), QStringLiteral("Parameterized AC Sweep"));
    // Sorting ignores case too. By plain character codes "V1" would come before "temperature".
    EXPECT_EQ(Entries(acForm.SourceBox()),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2"),
                           QStringLiteral("temperature"), QStringLiteral("V1")}))
        << "sorted, temperature among them";
    EXPECT_EQ(acForm.SourceBox()->currentText(), QStringLiteral("V1"));
    EXPECT_EQ(
        Entries(acForm.PropertyBox()),
        (QStringList{QStringLiteral("acmag"), QStringLiteral("ACPhase"), QStringLiteral("dc")}));
    EXPECT_EQ(acForm.PropertyBox()->currentText(), QStringLiteral("acmag"));
    Screenshot(acForm, "3101-parameterized-ac-sweep");

    CParamTranSweepDlgData tran;
    tran.m_circuitDoc = &circuit.Doc();
    // No source is given, so there are no properties to list, yet the text "res" is kept for when
    // a source is chosen.
    tran.m_property = "res";
    ParamTranSweepDialog tranForm(tran);
    EXPECT_EQ(tranForm.windowTitle(), QStringLiteral("Parameterized Transient Sweep"));
    EXPECT_TRUE(Entries(tranForm.PropertyBox()).isEmpty());
    EXPECT_EQ(tranForm.PropertyBox()->currentText(), QStringLiteral("res"));
    Screenshot(tranForm, "645-parameterized-transient-sweep");
    tranForm.SourceBox()->setEditText(QStringLiteral("R1"));
    // The properties are refilled when the source box is left. R1 offers "resistance", which "res"
    // begins, so the kept text is completed.
    Leave(tranForm, tranForm.SourceBox());
    EXPECT_EQ(Entries(tranForm.PropertyBox()), QStringList{QStringLiteral("resistance")});
    EXPECT_EQ(tranForm.PropertyBox()->currentText(), QStringLiteral("resistance"))
        << "typed text an entry begins with shows that entry";
    tranForm.PropertyBox()->setEditText(QStringLiteral("tc1x"));
    tranForm.SourceBox()->setEditText(QStringLiteral("R9"));
    // An unknown part empties the list but does not wipe what the user typed.
    Leave(tranForm, tranForm.SourceBox());
    EXPECT_TRUE(Entries(tranForm.PropertyBox()).isEmpty());
    EXPECT_EQ(tranForm.PropertyBox()->currentText(), QStringLiteral("tc1x"));
    Child<QLineEdit>(tranForm, 2271)->setText(QStringLiteral("5m"));
    PressOk(tranForm);
    // OK returns both texts as typed, even though the circuit has no R9.
    EXPECT_EQ(tran.m_source, "R9");
    EXPECT_EQ(tran.m_property, "tc1x");
    EXPECT_EQ(tran.m_stopTime, "5m");
}

TEST_F(SetupDialogForms, NoisePoleZeroAndNetworkFormsReturnTheirMembers) {
    CACnoiseDlgData noise;
    noise.m_includeGenerators = 1;
    NoiseAnalysisDialog noiseForm(noise);
    EXPECT_EQ(noiseForm.windowTitle(), QStringLiteral("Noise Analysis"));
    EXPECT_TRUE(Child<QCheckBox>(noiseForm, 2825)->isChecked());
    // Both output mode buttons are disabled on this form as well, not just the boxes they would
    // control.
    for (int id : {2766, 2769, 2073, 2755}) EXPECT_FALSE(Enabled(noiseForm, id)) << id;
    Screenshot(noiseForm, "3112-noise-analysis");
    Child<QComboBox>(noiseForm, 2058)->setEditText(QStringLiteral("V1"));
    PressOk(noiseForm);
    EXPECT_EQ(noise.m_source, "V1");

    CACpzDlgData pz;
    // The two options count from different bases: result option 2 is button 2776, while transfer
    // option 0 is button 2777.
    pz.m_resultOption = 2;
    pz.m_transferOption = 0;
    PoleZeroDialog pzForm(pz);
    EXPECT_EQ(pzForm.windowTitle(), QStringLiteral("Pole Zero Analysis"));
    EXPECT_TRUE(Child<QRadioButton>(pzForm, 2776)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(pzForm, 2777)->isChecked());
    Screenshot(pzForm, "3107-pole-zero");
    // Each click changes only its own group, so both answers move to 1 independently.
    Child<QRadioButton>(pzForm, 2775)->click();
    Child<QRadioButton>(pzForm, 2778)->click();
    PressOk(pzForm);
    EXPECT_EQ(pz.m_resultOption, 1);
    EXPECT_EQ(pz.m_transferOption, 1);

    CNetworkAnalysisDlgData network;
    network.m_z0 = "50";
    NetworkAnalysisDialog networkForm(network);
    EXPECT_EQ(networkForm.windowTitle(), QStringLiteral("Network Analysis"));
    // A fresh data object selects no button in any group, so the user starts without a preset
    // choice.
    for (int id : {2976, 2977, 2978, 2656, 2979, 2963, 2980, 2966, 2981, 2758, 2654})
        EXPECT_FALSE(Child<QRadioButton>(networkForm, id)->isChecked()) << id;
    Screenshot(networkForm, "3189-network-analysis");
    Child<QRadioButton>(networkForm, 2656)->click();
    Child<QRadioButton>(networkForm, 2966)->click();
    PressOk(networkForm);
    // The answer counts from zero in the order of the list above: 2656 is the fourth button, hence
    // 3. Button 2966 gives 3 for its own group in the same way.
    EXPECT_EQ(network.m_outputType, 3);
    EXPECT_EQ(network.m_graphType, 3);
    EXPECT_EQ(network.m_z0, "50");

    CNetworkAnalyzerDlgData analyzer;
    analyzer.m_titleText = "NA1";
    // The short code in the data appears as a full word in the box: "lin" shows as "Linear", just
    // as "dec" showed as "Decade".
    analyzer.m_stepType = "lin";
    NetworkAnalyzerDialog analyzerForm(analyzer);
    EXPECT_EQ(analyzerForm.windowTitle(), QStringLiteral("Network Analyzer"));
    EXPECT_EQ(Child<QComboBox>(analyzerForm, 2747)->currentText(), QStringLiteral("Linear"));
    Screenshot(analyzerForm, "3190-network-analyzer");
    PressOk(analyzerForm);
    EXPECT_EQ(analyzer.m_titleText, "NA1");
}

TEST_F(SetupDialogForms, SimulationOptionsFormDrivesItsController) {
    CSimIF simIF;
    CSimOptionsDlg dialog(simIF, FullOptionTable);
    // The controller has to fill its rows before the form is made, because the form shows what the
    // controller holds.
    dialog.OnInitDialog();
    SimOptionsDialog form(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Simulation Options"));
    auto* list = Child<QTreeWidget>(form, 2009);
    // A wrong count ends the test here, before rows are fetched by index. Adding or removing an
    // option changes this number.
    ASSERT_EQ(list->topLevelItemCount(), 47);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("noopiter"));
    EXPECT_FALSE(Child(form, 2371)->isHidden()) << "a boolean shows the true/false box";
    EXPECT_TRUE(Child(form, 2071)->isHidden());
    Screenshot(form, "562-simulation-options");
    // Moving to a row that is not a boolean swaps the true/false box for the text box and loads
    // the row's name.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(Child<QLineEdit>(form, 2012)->text(), QStringLiteral("gmin"));
    EXPECT_FALSE(Child(form, 2071)->isHidden());
    Child<QLineEdit>(form, 2071)->setText(QStringLiteral("1e-10"));
    // Accept writes the typed value into column 2 of row 1, then selects row 2.
    Child<QPushButton>(form, 2019)->click();
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2)) << "Accept moves on";
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("1e-10"));
}

TEST_F(SetupDialogForms, WholeRoadFromSetUpToTheDeckLines) {
    RegisterAnalysisDialogs();
    SweepCircuit circuit;
    CSimIF simIF;
    simIF.SetCircuit(&circuit.Doc());
    bool editorSeen = false;
    // EditAnalysisSetup blocks until its dialog closes, so the user's actions are queued
    // beforehand. The timer fires once the dialog's own event loop is running, and the locals
    // captured by reference are still alive then.
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<AnalysisSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        Child<QCheckBox>(*setup, 2194)->click();
        // The same trick is nested: the click on the editor button below blocks until the editor
        // closes, so the actions inside the editor must be queued before that click.
        QTimer::singleShot(0, [&] {
            auto* tran = qobject_cast<TransientSweepDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(tran, nullptr);
            editorSeen = true;
            Child<QLineEdit>(*tran, 2271)->setText(QStringLiteral("2m"));
            PressOk(*tran);
        });
        Child<QPushButton>(*setup, 2296)->click();
        // This is reached only after the editor has closed, so Run Now... acts on a set-up that
        // already holds the 2m stop time.
        Child<QPushButton>(*setup, kRunNowId)->click();
    });
    EXPECT_TRUE(simIF.EditAnalysisSetup());
    // Without this flag, an editor that never opened could go unnoticed until the deck lines are
    // checked.
    EXPECT_TRUE(editorSeen);
    EXPECT_TRUE(simIF.IsTranSelected());
    EXPECT_FALSE(simIF.IsFourierSelected());
    EXPECT_EQ(simIF.m_runAfterSetup, 1);
    EXPECT_TRUE(circuit.Doc().IsModified());
    const std::string lines = simIF.BuildAnalysisLines(-1);
    EXPECT_NE(lines.find(".TRAN "), std::string::npos) << lines;
    // The spaces on both sides keep a longer number such as "12m" from passing as the stop time.
    EXPECT_NE(lines.find(" 2m "), std::string::npos) << lines;
    // Only transient was ticked, so a line for another analysis would mean that an unselected one
    // got into the deck.
    for (const char* card : {".AC", ".OP", ".FOUR"})
        EXPECT_EQ(lines.find(card), std::string::npos) << card;
}

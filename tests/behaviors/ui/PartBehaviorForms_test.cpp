// The Qt forms of the behaviors' own dialogs on placed parts, filled as a
// user would: the two-port table with its unit, format and resistance, and
// the digital probe's title and port box, the marker's name, probe,
// initial values and port box with its name check; OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "FormScreenshot.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/TwoPortBehavior.h"
#include "behaviors/XRezerBehavior.h"
#include "behaviors/ui/DigProbeDialog.h"
#include "behaviors/ui/MarkerDialog.h"
#include "behaviors/ui/RegisterBehaviorDialogs.h"
#include "behaviors/ui/TwoPortDataDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Runs `steps` on the modal dialog of type D once it is shown.
template <class D>
void WhenShown(std::function<void(D&)> steps) {
    // A zero-delay timer fires only when an event loop runs, and here that is the modal loop of
    // the dialog itself. So WhenShown has to be called before EditProperties, which does not
    // return until the steps have closed the dialog. The steps are captured by value because
    // WhenShown has long returned when they run.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // qobject_cast gives null when no modal widget is active or when it is of another type, so
        // a wrong dialog is reported here and not dereferenced.
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// Types the text key by key into the focused edit.
void Type(QWidget* widget, const char* text) {
    // One key press and release per byte, read as Latin-1. The text goes in at the cursor, so a
    // caller that wants to replace the old text clears or selects it first.
    for (const char* c = text; *c != '\0'; ++c) {
        const QString key = QString(QLatin1Char(*c));
        // The key code is 0, so the edit acts on the event's text alone. Unlike setText, typed
        // keys pass the edit's validator and raise its textEdited signal.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &release);
    }
}

// The dialog needs a button box that holds the asked standard button, since button() gives null
// otherwise. click() runs the connected handlers before it returns, so the caller can check their
// effect on the next line.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

class PartBehaviorForms : public ::testing::Test {
protected:
    void SetUp() override { RegisterBehaviorDialogs(); }
    // The dialogs were put into a registry that outlives the fixture, so each of the three is
    // taken out again before the next test.
    void TearDown() override {
        DialogRegistry::Unregister<CTwoPortDataDlg>();
        DialogRegistry::Unregister<CDigProbeDlg>();
        DialogRegistry::Unregister<CMarkerDlg>();
    }

    // Pins and nodes pair up by position: InPos on "a", InNeg on "0", OutPos on "b" and OutNeg on
    // "0". The table text is stored as given, with CR LF line ends.
    CPart* PlaceTwoPort(const std::string& table) {
        auto* behavior = new CTwoPortBehavior;
        std::vector<std::string> pins;
        for (const char* name : {"InPos", "InNeg", "OutPos", "OutNeg"}) {
            // The count before the push is the pin's index, 0 for InPos up to 3 for OutNeg.
            const int k = static_cast<int>(pins.size());
            behavior->AdoptPin(new CBehPin(name, k, 0, k));
            pins.push_back(name);
        }
        behavior->m_tableText = table;
        CPart* part = circuit.Place("N1", behavior, {"a", "0", "b", "0"}, pins);
        behavior->SetPartName("N1");
        return part;
    }

public:
    // Members are built in the order written and destroyed in reverse, so the application exists
    // before any widget is made and outlives the circuit.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    DeviceCircuit circuit;
};

}  // namespace

TEST_F(PartBehaviorForms, TwoPortDataOnAPlacedPart) {
    CPart* part = PlaceTwoPort("! measured\r\n1e6 0.2 0 0.8 0 0.8 0 0.2 0\r\n");
    auto& twoPort = BehaviorOf<CTwoPortBehavior>(part);
    // Placing the part may already have marked the document, so the flag is cleared for IsModified
    // below to speak of the dialog alone.
    circuit.doc.SetModifiedFlag(false);

    WhenShown<TwoPortDataDialog>([](TwoPortDataDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Two-Port data");
        EXPECT_EQ(dialog.PartName()->text(), "N1");
        EXPECT_EQ(dialog.Units()->currentText(), "Hz");
        EXPECT_TRUE(dialog.Format(1)->isChecked());
        EXPECT_EQ(dialog.Resistance()->text(), "50");
        // The stored CR LF line ends reach the edit as plain LF, and OK turns them back into CR
        // LF.
        EXPECT_EQ(dialog.Table()->toPlainText(), "! measured\n1e6 0.2 0 0.8 0 0.8 0 0.2 0\n");
        dialog.Table()->setPlainText("! measured\n1 0.2 0 0.8 0 0.8 0 0.2 0\n");
        Press(dialog, QDialogButtonBox::Cancel);
    });
    // Runs the dialog and comes back after the queued steps pressed Cancel. The edited table must
    // then be dropped, with its unit still 1e6 in Hz.
    twoPort.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(twoPort.m_tableText, "! measured\r\n1e6 0.2 0 0.8 0 0.8 0 0.2 0\r\n");
    EXPECT_FALSE(circuit.doc.IsModified());

    WhenShown<TwoPortDataDialog>([](TwoPortDataDialog& dialog) {
        dialog.Units()->setCurrentIndex(1);
        dialog.Format(0)->click();
        // Type inserts at the cursor, so without this the new 75 would be added to the old 50.
        dialog.Resistance()->clear();
        Type(dialog.Resistance(), "75");
        dialog.PartName()->setText("N4");
        // The option line names what the controls were just set to, MHz, RI and 75 ohms, so OK has
        // nothing to ask about. The last row has no line end and must come back without one.
        dialog.Table()->setPlainText(
            "! measured\n# MHz S RI R 75\n1 0.2 0 0.8 0 0.8 0 0.2 0\n2 0.3 0 0.7 0 0.7 0 0.3 0");
        Screenshot(dialog, "two-port-data-dialog");
        Press(dialog, QDialogButtonBox::Ok);
    });
    twoPort.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{}) << "the option line agrees";
    EXPECT_EQ(twoPort.m_tableText,
              "! measured\r\n# MHz S RI R 75\r\n1 0.2 0 0.8 0 0.8 0 0.2 0\r\n2 0.3 0 0.7 0 0.7 0 "
              "0.3 0");
    EXPECT_EQ(twoPort.GetParamText(5), "MHz");
    EXPECT_EQ(twoPort.GetParamText(4), "75");
    EXPECT_FALSE(twoPort.FindSettableParam(6)->IsTrue());
    EXPECT_FALSE(twoPort.FindSettableParam(7)->IsTrue());
    EXPECT_EQ(part->GetInstanceName(), "N4");
    EXPECT_TRUE(circuit.doc.IsModified());
}

TEST_F(PartBehaviorForms, DigitalProbeOnAPlacedPart) {
    CPart* part = circuit.Place<CDigProbeBehavior>("OUT1", kClassDigProbe, {"d"});
    auto& probe = BehaviorOf<CDigProbeBehavior>(part);
    circuit.doc.SetModifiedFlag(false);

    WhenShown<DigProbeDialog>([](DigProbeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Digital Probe Properties");
        EXPECT_EQ(dialog.Title()->text(), "OUT1");
        EXPECT_TRUE(dialog.Port()->isChecked());
        dialog.Port()->click();
        Press(dialog, QDialogButtonBox::Cancel);
    });
    probe.EditProperties(&circuit.doc, part, nullptr);
    // The probe starts as a port. The click cleared the box, and Cancel must leave the stored 1.
    EXPECT_EQ(probe.m_subcktPort, 1);
    EXPECT_FALSE(circuit.doc.IsModified());

    WhenShown<DigProbeDialog>([](DigProbeDialog& dialog) {
        // With the whole title selected, the first key typed replaces "OUT1".
        dialog.Title()->selectAll();
        Type(dialog.Title(), "BUS7");
        dialog.Port()->click();
        Screenshot(dialog, "digital-probe-dialog");
        Press(dialog, QDialogButtonBox::Ok);
    });
    probe.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(probe.m_subcktPort, 0);
    EXPECT_EQ(part->GetInstanceName(), "BUS7");
    EXPECT_TRUE(circuit.doc.IsModified());
}

TEST_F(PartBehaviorForms, MarkerOnAPlacedPartBecomesAPortUnderACheckedName) {
    CPart* part = circuit.Place<CMarkerBehavior>("N1", kClassMarker, {"n"});
    auto& marker = BehaviorOf<CMarkerBehavior>(part);
    // Gives the marker a value to show, which the check that ShownValue is not empty relies on.
    marker.SetDisplayedValue(2.5);
    circuit.doc.SetModifiedFlag(false);

    WhenShown<MarkerDialog>([](MarkerDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Marker Properties");
        EXPECT_EQ(dialog.Title()->text(), "N1");
        EXPECT_EQ(dialog.Port()->text(), "Use as Subcircuit Port");
        EXPECT_FALSE(dialog.Port()->isChecked());
        EXPECT_FALSE(dialog.Probe()->isChecked());
        EXPECT_FALSE(dialog.ShownValue()->text().isEmpty());
        dialog.Port()->click();
        Press(dialog, QDialogButtonBox::Cancel);
    });
    marker.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_FALSE(marker.IsSubcktPort());
    EXPECT_FALSE(circuit.doc.IsModified());

    // A name with a blank is refused and the dialog stays open; the name
    // put right closes it.
    WhenShown<MarkerDialog>([this](MarkerDialog& dialog) {
        dialog.Title()->selectAll();
        Type(dialog.Title(), "IN 1");
        dialog.Port()->click();
        dialog.Probe()->click();
        dialog.InitialVoltage()->click();
        Type(dialog.InitialVoltageValue(), "1.5");
        // The handlers run inside the click, so the refusal and its message can be checked at
        // once. ScriptedUi records the message, which is why no second modal box needs an answer
        // here.
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Name cannot contain spaces. Try another name."});
        // Only the title is typed anew. The port box, the probe box and the 1.5 entered before the
        // refusal must survive it, as the checks after the dialog show.
        dialog.Title()->selectAll();
        Type(dialog.Title(), "IN1");
        Screenshot(dialog, "marker-dialog");
        Press(dialog, QDialogButtonBox::Ok);
    });
    marker.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_TRUE(marker.IsSubcktPort());
    EXPECT_EQ(marker.m_probeOn, 1);
    EXPECT_EQ(marker.m_icOn, 1);
    EXPECT_EQ(marker.m_icText, "1.5");
    EXPECT_EQ(part->GetInstanceName(), "IN1");
    // The accepted name lands in two places, the part's instance name and the marker's own
    // m_markerName, and the two must agree.
    EXPECT_EQ(marker.m_markerName, "IN1");
    EXPECT_TRUE(circuit.doc.IsModified());
}

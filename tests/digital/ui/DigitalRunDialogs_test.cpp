// The Qt forms of the clock's and the step interval's dialogs: they show
// the data and write the entries back on OK only; the clock part's edit
// goes through the form.
#include "digital/ui/DigitalRunDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "QtTestArgs.h"
#include "digital/port_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Qt allows one application object per process, and widgets need it first. The static is built on
// the first call and shared by later ones, so each test calls this before making a dialog.
QApplication& RunDialogsApp() {
    static QApplication app(g_argc, g_argv);
    return app;
}

// As a user retypes the field: its text replaced through its own editing.
void Retype(QLineEdit* edit, const char* text) {
    // With everything selected, insert() replaces the old text and respects the field's validator,
    // which setText() would bypass.
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

TEST(ClockPropertiesDialog, ShowsTheClockAndWritesBackOnOkOnly) {
    RunDialogsApp();
    CClockPropertiesDlg data{"CLK", "100n", "50n", false};
    {
        ClockPropertiesDialog dialog(data);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Clock Properties"));
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("CLK"));
        EXPECT_EQ(dialog.PeriodEdit()->text(), QStringLiteral("100n"));
        EXPECT_EQ(dialog.PulseWidthEdit()->text(), QStringLiteral("50n"));
        EXPECT_EQ(dialog.SubcircuitPortBox()->text(), QStringLiteral("Use As Subcircuit Port"));
        EXPECT_FALSE(dialog.SubcircuitPortBox()->isChecked());
        // An entry is changed before Cancel, or the unchanged data would prove nothing.
        Retype(dialog.PeriodEdit(), "1u");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(data.period, "100n") << "Cancel keeps the data";
    {
        // Built afresh from the same data, which still holds 100n after the Cancel.
        ClockPropertiesDialog dialog(data);
        dialog.show();
        Retype(dialog.NameEdit(), "TICK");
        Retype(dialog.PeriodEdit(), "40n");
        Retype(dialog.PulseWidthEdit(), "10n");
        dialog.SubcircuitPortBox()->click();
        // Under Xvfb, a look at the screen as the user sees the form.
        if (const char* shot = std::getenv("Z9_SCREENSHOT")) {
            // Gives the form time to be drawn before the external command grabs the screen.
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            const std::string command = std::string("import -window root '") + shot + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(data.name, "TICK");
    EXPECT_EQ(data.period, "40n");
    EXPECT_EQ(data.pulseWidth, "10n");
    EXPECT_TRUE(data.subcircuitPort);
}

TEST(ClockPropertiesDialog, TheClockPartEditsThroughTheForm) {
    RunDialogsApp();
    // Ties the dialog data to the Qt forms, so that EditModel opens a real form. It is undone at
    // the end of the test, as the registry outlives it.
    RegisterDigitalRunDialogs();
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* w = c.Wire("clk");
    TClock* clock = ports::Clock(c, "CLK", w);
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    // Must be armed before EditModel, which blocks until the form closes: the timer fires inside
    // the form's own event loop, where the form is the active modal widget. The ASSERT leaves only
    // this lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ClockPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Retype(dialog->PeriodEdit(), "20n");
        Retype(dialog->PulseWidthEdit(), "5n");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    clock->EditModel(nullptr, 1);
    // At ten ticks to the nanosecond, 20n becomes 200 and 5n becomes 50.
    EXPECT_EQ(clock->GetClockModel()->Period().GetTimeTicks(), 200);
    EXPECT_EQ(clock->GetClockModel()->PulseWidth().GetTimeTicks(), 50);
    DialogRegistry::Unregister<CClockPropertiesDlg>();
    DialogRegistry::Unregister<SetStepIntervalDlgData>();
}

TEST(SetStepIntervalDialog, ShowsTheStepAndWritesItBackOnOk) {
    RunDialogsApp();
    SetStepIntervalDlgData data{"2.5"};
    // Never shown or executed: the buttons work on the hidden form, and click() has written the
    // entry back by the time it returns.
    SetStepIntervalDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Step Interval"));
    EXPECT_EQ(dialog.StepTimeEdit()->text(), QStringLiteral("2.5"));
    Retype(dialog.StepTimeEdit(), "12");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(data.stepTime, "12");
}

}  // namespace

// The "Options" sheet on a circuit in its window, filled as a user fills it
// (boxes, grid, margins, OK): the circuit and the settings change and the
// window repaints; "Default Circuit Fonts", "Edit Digital Signal" and the
// long-text form likewise.
#include "editor/ui/EditOptionsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "app/Settings.h"
#include "digital/DigitalSignal.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktViewHost.h"
#include "editor/ui/CktViewWidget.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// Drives the option, font and signal forms as a user would, then checks what reached the circuit,
// the settings and the trace. The fixture installs a host that hands out settings owned by the
// test, and shows a sample circuit in a widget. A modal form blocks its caller, so a test first
// queues its steps with WhenShown and then makes the call that opens the form. The steps run
// inside that call and end it with Press, and the results are checked once it returns. The
// long-text form is instead built directly and inspected without being run.
struct SettingsHost : CktViewHost {
    AppSettings* Settings() override { return &settings; }
    AppSettings settings;
};

// Queues steps for the next modal dialog, which must be a D. The zero timer fires once an event
// loop runs, which here is the dialog's own, so this must be called before the code that opens it.
template <class D>
void WhenShown(std::function<void(D&)> steps) {
    // The steps are captured by copy because the parameter is gone by the time the timer fires.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// Clicks the real button, so the form's own handling of OK or Cancel runs. The dialog must have a
// button box holding that button, as both lookups are used at once.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

// Holds one application, host, circuit and window for each test, and undoes the global
// registrations afterwards.
class EditOptionsForms : public ::testing::Test {
protected:
    EditOptionsForms() : qapp(g_argc, g_argv) {
        RegisterEditOptionsDialogs();
        previous = CktViewHost::Install(&host);
        doc.InitDefaults(ProfileCircuitDefaults);
        circuitfile::BuildSample(doc);
        // The grid starts shown, so one click on its box turns it off and the repaint has
        // something to change.
        doc.m_showGrid = 1;
        doc.m_zoomFactor = 0.125;
        // Building the sample may mark the circuit as modified; clearing the flag lets the tests
        // tie a later change to the form.
        doc.SetModifiedFlag(false);
        widget.resize(640, 480);
        widget.View().AttachDocument(&doc);
        widget.show();
        widget.View().OnInitialUpdate();
        QApplication::processEvents();
    }
    ~EditOptionsForms() override {
        // The view is detached while the circuit still exists, and the former host is put back
        // before the host member it replaced is destroyed.
        widget.View().AttachDocument(nullptr);
        CktViewHost::Install(previous);
        DialogRegistry::Unregister<CEditOptionsSheet>();
        DialogRegistry::Unregister<CDefaultFontsDlg>();
        DialogRegistry::Unregister<CEditRichTextDlg>();
        DialogRegistry::Unregister<CEditDigitalSignalDlg>();
    }

    // Declared first so that it exists before the widget is built and is destroyed after it.
    QApplication qapp;
    ScriptedUi ui;
    ScopedManualTimers timers;
    SettingsHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
    CktViewWidget widget;
};

// Runs the same edits twice, ending in Cancel and then in OK, so the first pass shows that nothing
// is written without OK.
TEST_F(EditOptionsForms, TheSheetChangesCircuitAndSettingsAndRepaints) {
    // The copy has pixels of its own, so later drawing cannot alter the picture kept for
    // comparison.
    const QImage before = widget.Picture().copy();
    struct Case {
        const char* name;
        bool ok;
    };
    // Cancel has to come first: the boxes are toggled by clicks, so the OK pass counts on finding
    // the grid still shown.
    for (const Case& c : {Case{"Cancel", false}, Case{"OK", true}}) {
        SCOPED_TRACE(c.name);
        WhenShown<EditOptionsSheet>([&c](EditOptionsSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
            ASSERT_EQ(sheet.Tabs()->count(), 3);
            EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("Display"));
            EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("General"));
            EXPECT_EQ(sheet.Tabs()->tabText(2), QStringLiteral("Print"));
            if (c.ok) Screenshot(sheet, "options-display");
            sheet.Control<QCheckBox>(2922)->click();  // Show Grid off
            sheet.Control<QCheckBox>(2406)->click();  // Show Part-Pin Names on
            sheet.Tabs()->setCurrentIndex(1);
            sheet.Control<QComboBox>(2899)->setCurrentText(QStringLiteral("2"));
            sheet.Control<QRadioButton>(2654)->click();
            if (c.ok) Screenshot(sheet, "options-general");
            sheet.Tabs()->setCurrentIndex(2);
            sheet.Control<QLineEdit>(2917)->setText(QStringLiteral("0.255"));
            sheet.Control<QLineEdit>(2918)->setText(QStringLiteral("0"));
            if (c.ok) Screenshot(sheet, "options-print");
            if (!c.ok) {
                Press(sheet, QDialogButtonBox::Cancel);
                return;
            }
            // A print scale of 0 is refused and the sheet stays open.
            Press(sheet, QDialogButtonBox::Ok);
            // A result other than Accepted shows that the first OK did not go through, so the
            // field can be corrected and OK pressed again.
            EXPECT_NE(sheet.result(), QDialog::Accepted);
            sheet.Control<QLineEdit>(2918)->setText(QStringLiteral("150"));
            Press(sheet, QDialogButtonBox::Ok);
        });
        // Returns after the queued steps have closed the sheet.
        OnEditOptions(doc);
        QApplication::processEvents();
        if (!c.ok) {
            EXPECT_EQ(doc.m_showGrid, 1);
            EXPECT_FALSE(doc.IsModified());
            continue;
        }
        const std::vector<std::string> texts = ui.Texts();
        EXPECT_NE(
            std::find(texts.begin(), texts.end(), "Please enter an integer between 1 and 1000."),
            texts.end());
        EXPECT_EQ(doc.m_showGrid, 0);
        EXPECT_EQ(host.settings.circuit.ShowGrid, 0);
        EXPECT_EQ(doc.m_showPinNames, 1);
        EXPECT_EQ(doc.m_gridSpacing, 48);
        EXPECT_EQ(host.settings.circuit.Gridspacing, 48);
        EXPECT_EQ(host.settings.CurrentStandard, "Electron");
        // The margin is kept in whole hundredths: 0.255 gives 25.5, and the fraction is dropped.
        EXPECT_EQ(doc.m_printTopMargin, 25);
        EXPECT_EQ(doc.m_printoutResolution, 150);
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_NE(widget.Picture(), before) << "the window was drawn again";
}

// The chosen font has to reach both the open circuit and the stored settings.
TEST_F(EditOptionsForms, DefaultCircuitFontsPicksAFont) {
    FontChoice chosen{PointLogFont(160, "Courier"), 0x0000C0};
    // The answer is queued beforehand because the font is asked for during the click on the form's
    // button.
    ui.AnswerFont(chosen);
    WhenShown<DefaultFontsDialog>([](DefaultFontsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Default Circuit Fonts"));
        dialog.findChild<QPushButton*>(QStringLiteral("2845"))->click();
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("2843"))->text(), QStringLiteral("abc"));
        Screenshot(dialog, "default-circuit-fonts");
        Press(dialog, QDialogButtonBox::Ok);
    });
    OnDefaultCircuitFonts(doc);
    EXPECT_EQ(doc.m_valueFont, chosen.font);
    EXPECT_EQ(doc.m_valueColor, 0x0000C0u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(host.settings.fonts[kValueFont].face, "Courier");
}

// Edits a trace through its modal form, then checks the read-only text form.
TEST_F(EditOptionsForms, EditDigitalSignalAndLongTextForms) {
    TDigitalSignal trace;
    trace.SetName("Q0");
    // Starting in hexadecimal lets the form prove that it loads the trace's mode before another
    // one is picked.
    trace.busMode = kTraceHex;
    ui.AnswerColor(0x00C000);
    WhenShown<EditDigitalSignalDialog>([](EditDigitalSignalDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Digital Signal"));
        EXPECT_TRUE(dialog.Control<QRadioButton>(2839)->isChecked()) << "hexadecimal";
        dialog.Control<QLineEdit>(2343)->setText(QStringLiteral("COUNT"));
        dialog.Control<QRadioButton>(2900)->click();
        // Clears the default-colour box, so the trace ends with useDefaultColor at 0 and the
        // scripted colour as its own.
        dialog.Control<QCheckBox>(2908)->click();
        dialog.Control<QPushButton>(2348)->click();
        Screenshot(dialog, "edit-digital-signal");
        Press(dialog, QDialogButtonBox::Ok);
    });
    EditDigitalSignalProperties(trace);
    EXPECT_EQ(trace.GetName(), "COUNT");
    EXPECT_EQ(trace.busMode, kTraceDecimal);
    EXPECT_EQ(trace.useDefaultColor, 0);
    EXPECT_EQ(trace.GetColor(), 0x00C000u);

    CEditRichTextDlg text;
    text.text = "line one\r\nline two";
    text.readOnly = 1;
    EditRichTextDialog form(text);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Text Field"));
    EXPECT_TRUE(form.TextEdit()->isReadOnly());
    // The carriage return is gone: the editor's plain text separates lines with a bare newline.
    EXPECT_EQ(form.TextEdit()->toPlainText(), QStringLiteral("line one\nline two"));
    Screenshot(form, "edit-rich-text");
}

}  // namespace

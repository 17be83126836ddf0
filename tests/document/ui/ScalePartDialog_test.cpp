// The "Scale Part" form driven through its widgets offscreen: typed factors from 0.1 to
// 10 close it with the number, others keep it open with the message, and
// Cancel leaves the factor alone.
#include "document/ui/ScalePartDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "QtTestArgs.h"
#include "document/ScalePartDlg.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// One application for all calls, built on first use, because the dialogs below cannot be
// constructed without it.
QApplication& ScaleApp() {
    static QApplication app(g_argc, g_argv);
    return app;
}

// One run of the form: preset goes into the data, typed replaces the field's text, and after is
// the factor expected in the data. A null message means that no message box may appear.
struct TypedCase {
    double preset;
    const char* typed;  // null: left as shown
    bool accepted;
    double after;
    const char* message;
};

TEST(ScalePartDialog, AcceptsZeroPointOneToTenAndRefusesTheRest) {
    ScaleApp();
    // Both limits are accepted, 0.09 and 10.5 lie just outside. A preset of 0 left untouched is
    // refused as well, so the check covers the shown value and not just typing. Text that is no
    // number gets a message of its own.
    const TypedCase cases[] = {
        {1.0, "0.1", true, 0.1, nullptr},
        {1.0, "10", true, 10.0, nullptr},
        {1.0, "2", true, 2.0, nullptr},
        {1.0, "0.09", false, 1.0, "Please enter a number between 0.1 and 10."},
        {1.0, "10.5", false, 1.0, "Please enter a number between 0.1 and 10."},
        {0.0, nullptr, false, 0.0, "Please enter a number between 0.1 and 10."},
        {1.0, "big", false, 1.0, "Please enter a number."},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "(unset)");
        ScriptedUi ui;
        // The answer has to be waiting before the click on OK, since the message box comes up
        // while that click is being handled.
        if (c.message != nullptr) ui.Answer(MsgAnswer::Ok);
        CScalePartDlg data;
        data.scaleFactor = c.preset;
        ScalePartDialog dialog(data);
        dialog.show();
        if (c.typed != nullptr) {
            // Inserting over the selection replaces the text as typing would and passes through a
            // validator if there is one, which setText would bypass.
            dialog.FactorEdit()->selectAll();
            dialog.FactorEdit()->insert(QString::fromLatin1(c.typed));
        }
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // A dialog that has not been closed also reports a result other than Accepted, so
        // visibility is checked too: a refused entry must leave the form open.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_DOUBLE_EQ(data.scaleFactor, c.after);
        const std::vector<std::string> expected =
            c.message != nullptr ? std::vector<std::string>{c.message}
                                 : std::vector<std::string>{};
        EXPECT_EQ(ui.Texts(), expected);
    }
}

TEST(ScalePartDialog, ShowsThePresetFactorAndItsNote) {
    ScaleApp();
    CScalePartDlg data;
    data.scaleFactor = 2.5;
    ScalePartDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scale Part"));
    EXPECT_EQ(dialog.FactorEdit()->text(), QStringLiteral("2.5"));
    bool note = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        note = note || label->text() == QStringLiteral("Scale factor of 1 maintains same size");
    EXPECT_TRUE(note);
    // Under a real X server the whole screen is taken, as a person sees it.
    if (const char* folder = std::getenv("Z9_SCREENSHOT_DIR")) {
        dialog.show();
        // Several rounds let the window system's replies and the repaints they cause be handled
        // before the screen is captured.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const std::string command =
            std::string("import -window root '") + folder + "/scale_part.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

TEST(ScalePartDialog, RunDialogCancelKeepsTheFactor) {
    ScaleApp();
    RegisterDocumentDialogs();
    CScalePartDlg data;
    data.scaleFactor = 3.0;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ScalePartDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // 5 is within the limits, so it is the cancelling alone that keeps 3.0 in the data.
        dialog->FactorEdit()->setText(QStringLiteral("5"));
        dialog->reject();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Cancel);
    EXPECT_DOUBLE_EQ(data.scaleFactor, 3.0);
}

}  // namespace

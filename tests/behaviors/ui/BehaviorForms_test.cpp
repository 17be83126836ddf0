// The "Library files" and "Edit Subcircuit Text" forms driven as a user
// would: adding and removing files, typing a title and a text, OK and
// Cancel; and the "*SHARED*" label of a subcircuit three parts use.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "FormScreenshot.h"
#include "behaviors/Devices_support.h"
#include "behaviors/Library.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ui/LibraryFilesDialog.h"
#include "behaviors/ui/RegisterBehaviorDialogs.h"
#include "behaviors/ui/SubcktTextDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Types the text into the widget key by key, as the keyboard would.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// One application per test: the keyboard device the key events make goes
// with it, not with the program's exit.
class BehaviorForms : public ::testing::Test {
public:
    QApplication qapp{g_argc, g_argv};
};

}  // namespace

TEST_F(BehaviorForms, LibraryFilesAddAndRemoveThroughTheButtons) {
    ScriptedUi ui;
    CLibraryFilesDlgData data;
    data.paths = {"/libs/b.lib"};
    LibraryFilesDialog form(data);
    ASSERT_EQ(form.List()->count(), 1);
    ui.AnswerFile("/libs/a.lib");
    form.AddButton()->click();
    ui.AnswerFile("/my libs/c.lib");
    form.AddButton()->click();
    ASSERT_EQ(form.List()->count(), 2);
    // The list box is sorted; the file list keeps the order of adding.
    EXPECT_EQ(form.List()->item(0)->text(), QStringLiteral("/libs/a.lib"));
    EXPECT_EQ(data.paths, (std::vector<std::string>{"/libs/b.lib", "/libs/a.lib"}));
    EXPECT_EQ(ui.Texts().size(), 1u);
    Screenshot(form, "643-library-files");

    form.List()->setCurrentRow(1);  // b.lib, the first entry of the list
    form.RemoveButton()->click();
    EXPECT_EQ(data.paths, std::vector<std::string>{"/libs/a.lib"});
    ASSERT_EQ(form.List()->count(), 1);
    EXPECT_EQ(form.List()->item(0)->text(), QStringLiteral("/libs/a.lib"));
}

TEST_F(BehaviorForms, LibraryFilesOkReplacesTheCircuitsList) {
    RegisterBehaviorDialogs();
    for (const bool ok : {true, false}) {
        ScriptedUi ui;
        CCktDoc doc;
        doc.m_includeFiles = {"/x/one.lib"};
        ui.AnswerFile("/x/two.lib");
        QTimer::singleShot(0, [ok] {
            auto* form = qobject_cast<LibraryFilesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->AddButton()->click();
            ok ? form->accept() : form->reject();
        });
        EXPECT_EQ(EditExternalLibraries(doc), ok);
        EXPECT_EQ(doc.m_includeFiles.size(), ok ? 2u : 1u);
    }
    DialogRegistry::Unregister<CLibraryFilesDlgData>();
    DialogRegistry::Unregister<CSubcktTextData>();
    DialogRegistry::Unregister<CSubcktTextDlg>();
}

TEST_F(BehaviorForms, SubcktTextTitleAndTextComeBackOnOk) {
    CSubcktTextDlg data;
    data.title = "X1";
    data.text = ".subckt div in out\r\nR1 in out 1k\r\n.ends\r\n";
    data.shared = true;
    SubcktTextDialog form(data);
    EXPECT_FALSE(form.SharedLabel()->isHidden());
    EXPECT_TRUE(form.TitleDisplayButton()->isHidden());
    EXPECT_FALSE(form.TitleDisplayButton()->isEnabled());
    EXPECT_EQ(form.TextEdit()->toPlainText(),
              QStringLiteral(".subckt div in out\nR1 in out 1k\n.ends\n"));
    Screenshot(form, "3194-edit-subcircuit-text");
    form.TitleEdit()->selectAll();
    TypeText(form.TitleEdit(), QStringLiteral("XDIVIDER_WITH_A_VERY_LONG_TITLE_BEYOND"));
    form.TextEdit()->moveCursor(QTextCursor::End);
    TypeText(form.TextEdit()->viewport() ? form.TextEdit() : nullptr, QStringLiteral("* done"));
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(data.title, "XDIVIDER_WITH_A_VERY_LONG_TITL");
    EXPECT_EQ(data.text, ".subckt div in out\r\nR1 in out 1k\r\n.ends\r\n* done");
}

namespace {

// Three parts, then two, on one subcircuit: what the form shows.
std::vector<bool> SharedShown() {
    std::vector<bool> shown;
    ScopedDialogHandler<CSubcktTextDlg> answer([&](CSubcktTextDlg& d) {
        SubcktTextDialog form(d);
        shown.push_back(!form.SharedLabel()->isHidden());
        return DialogResult::Cancel;
    });
    for (const int users : {3, 2}) {
        DeviceCircuit circuit;
        auto* macro = new CMacroBehavior();
        macro->SetSubcktText(".subckt div in out\r\n.ends\r\n");
        macro->m_subcktName = macro->m_modelName = "div";
        macro->m_modelClass = kClassSubckt;
        macro->m_group = kGroupSubckt;
        macro->RebuildPinsFromText();
        macro->AddRef();
        std::vector<CPart*> parts;
        for (int i = 0; i < users; ++i)
            parts.push_back(circuit.Place("X" + std::to_string(i + 1), macro, {"a", "b"},
                                          {macro->GetPinName(0), macro->GetPinName(1)}));
        macro->EditProperties(&circuit.doc, parts[0], nullptr);
        macro->Release();
    }
    return shown;
}

}  // namespace

TEST_F(BehaviorForms, SubcktTextSharedIsShownAtThreePartsNotTwo) {
    EXPECT_EQ(SharedShown(), (std::vector<bool>{true, false}));
}

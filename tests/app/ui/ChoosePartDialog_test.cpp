// Choose Part as a user meets it: a typed name and OK, twice with the
// template cache on, and Browse, whose choice closes the dialog through the
// posted OK once the browser is gone.
#include "app/ui/ChoosePartDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FormScreenshot.h"
#include "app/ChoosePartDlg.h"
#include "app/Settings.h"
#include "partsdb/PartTemplate_support.h"
#include "partsdb/SelectDeviceDlg.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtPipeWatch.h"

namespace {

// Acts on the modal dialog that comes up next.
void WhenModal(std::function<void(QDialog&)> user) {
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog came up";
        user(*dialog);
    });
}

QPushButton* Button(QDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

class ChoosePartFormTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        parts.LoadCategories();
        RegisterChoosePartDialog();
        RegisterPartsDbDialogs();
    }
    void TearDown() override {
        parts.ClearTemplateCache();
        DialogRegistry::Unregister<CChoosePartDlg>();
        DialogRegistry::Unregister<CSelectDeviceDlg>();
        PartTemplateDbTest::TearDown();
    }
    // Runs the form with `typed` in the part name and presses OK.
    DialogResult ChooseByName(CChoosePartDlg& dlg, const QString& typed) {
        WhenModal([typed](QDialog& dialog) {
            static_cast<ChoosePartDialog&>(dialog).PartName()->setText(typed);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (dialog.isVisible()) dialog.reject();
        });
        return RunDialog(dlg);
    }

    QApplication app{g_argc, g_argv};
    QtPostedCalls posted;
    ScopedPostedCallsInstall postedInstalled{posted};
    AppSettings settings;
};

TEST_F(ChoosePartFormTest, WithTheCacheTwoChoicesReadTheDatabaseOnce) {
    parts.SetUseTemplateCache(true);
    {
        CChoosePartDlg dlg(nullptr, parts, settings);
        ASSERT_EQ(ChooseByName(dlg, QStringLiteral("74X86")), DialogResult::Ok);
        ASSERT_NE(dlg.GetChosenTemplate(), nullptr);
    }
    ASSERT_EQ(parts.GetTemplateCache().size(), 1u);
    // The database no longer has the part: the second choice is the cache's.
    Exec("DELETE FROM Parts");
    CChoosePartDlg again(nullptr, parts, settings);
    ASSERT_EQ(ChooseByName(again, QStringLiteral("74x86")), DialogResult::Ok);
    EXPECT_EQ(again.GetChosenTemplate(), parts.GetTemplateCache()[0]);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(ChoosePartFormTest, BrowseChoosesInSelectDeviceAndClosesThroughThePostedOk) {
    CChoosePartDlg dlg(nullptr, parts, settings);
    bool browserSeen = false;
    WhenModal([&](QDialog& choose) {
        WhenModal([&](QDialog& browser) {
            browserSeen = browser.windowTitle() == QStringLiteral("Select Device");
            auto* list = browser.findChild<QListWidget*>(QStringLiteral("DeviceList"));
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->count(), 1);
            list->setCurrentRow(0);
            Button(browser, QStringLiteral("Select"))->click();
        });
        static_cast<ChoosePartDialog&>(choose).BrowseButton()->click();
        // Still open: the posted OK closes it once this call returns.
        EXPECT_TRUE(choose.isVisible());
    });
    EXPECT_EQ(RunDialog(dlg), DialogResult::Ok);
    EXPECT_TRUE(browserSeen);
    ASSERT_NE(dlg.GetChosenTemplate(), nullptr);
    EXPECT_EQ(dlg.GetChosenTemplate()->GetDeviceName(), "74X86");
}

TEST_F(ChoosePartFormTest, TheFormShowsTheDatabaseAndTheInitialFilters) {
    CChoosePartDlg dlg(nullptr, parts, settings);
    ChoosePartDialog form(dlg);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("CurrentDatabase"))->text().toStdString(),
              parts.GetDatabasePath());
    Screenshot(form, "choose-part");
}

}  // namespace

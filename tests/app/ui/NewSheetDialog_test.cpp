// The "New..." sheet and the workspace tree's menus on the real windows.
#include "app/ui/NewSheetDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "QtTestArgs.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/TreeFind.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "app/ui/Workbench.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/ui/QtUi.h"

namespace {

// Under a real X server, Z9_SCREENSHOT_DIR asks for the whole screen as the
// user would see it.
void ScreenShot(const QString& name) {
    const QString dir = qEnvironmentVariable("Z9_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // Lets pending painting finish, so the picture shows the current state of the windows.
    QApplication::processEvents();
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), dir + "/" + name});
}

// Runs `step` on the sheet once it shows.
void WhenSheetShows(const std::function<void(NewSheetDialog&)>& step) {
    // The timer fires only once an event loop turns, which the open sheet does, so this must be
    // called before the command that opens it. The step is captured by copy because it runs after
    // this function has returned.
    QTimer::singleShot(0, [step] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<NewSheetDialog*>(widget); sheet && sheet->isVisible()) {
                step(*sheet);
                return;
            }
        }
        // There is one look and no retry: a sheet not visible at that moment fails the test.
        ADD_FAILURE() << "the sheet did not show";
    });
}

// Picks an entry by its full text within one page. The lists share the object name "kind", so the
// search has to start at the page and not at the sheet.
void ChooseKind(QWidget& page, const QString& kind) {
    auto* list = page.findChild<QListWidget*>(QStringLiteral("kind"));
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(kind, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
}

// click() runs the button's handlers before it returns, so a caller can check straight afterwards
// whether the dialog closed.
void PressOk(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
}

TEST(NewSheetDialog, TheSheetMakesAProjectWithItsWindowAndTreeItem) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;  // no parts database and no model tables beside the tests
    // Puts the real sheet in the dialog registry, so the New command opens it. The registration is
    // process-wide and is taken back at the end of the test.
    RegisterNewSheetDialog();
    {
        // The inner block destroys the workbench before the sheet is unregistered and the folder
        // variable is removed.
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.show();
        QApplication::processEvents();
        // Counted first because the start may already have opened windows; the check below asks
        // for exactly one more.
        const int windows = frame.MdiArea()->subWindowList().size();

        // The Files page shows first; the user goes to Projects, picks the
        // kind, names the project and presses OK.
        bool sawSheet = false;
        WhenSheetShows([&](NewSheetDialog& sheet) {
            sawSheet = true;
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("New..."));
            QTabWidget* tabs = sheet.Tabs();
            ASSERT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(0), QStringLiteral("Files"));
            EXPECT_EQ(tabs->tabText(1), QStringLiteral("Projects"));
            EXPECT_EQ(tabs->tabText(2), QStringLiteral("Workspace"));
            auto* kinds = tabs->widget(0)->findChild<QListWidget*>(QStringLiteral("kind"));
            ASSERT_EQ(kinds->count(), 10);
            EXPECT_EQ(kinds->item(0)->text(), QStringLiteral("Analog or Mixed Mode Circuit"));
            EXPECT_EQ(kinds->item(9)->text(), QStringLiteral("Text File"));
            sheet.grab().save(QStringLiteral(Z9_BINARY_DIR "/NewSheet_files.png"));
            tabs->setCurrentIndex(1);
            // The match is exact, and this page writes "Mixed-Mode" with a hyphen where the Files
            // page has "Mixed Mode".
            ChooseKind(*tabs->widget(1), QStringLiteral("Analog or Mixed-Mode Circuit Project"));
            tabs->widget(1)
                ->findChild<QLineEdit*>(QStringLiteral("projectName"))
                ->setText(QStringLiteral("Divider"));
            sheet.grab().save(QStringLiteral(Z9_BINARY_DIR "/NewSheet_projects.png"));
            ScreenShot(QStringLiteral("NewSheet_projects.png"));
            PressOk(sheet);
        });
        // The step set above runs while the sheet is open inside this command, so sawSheet and the
        // new project can be checked afterwards.
        frame.RunCommand(ID_FILE_NEW_SHEET);
        QApplication::processEvents();
        EXPECT_TRUE(sawSheet);

        CCircuitProject* project = workbench.App().m_pWorkspace->FindProjectByTitle("Divider");
        ASSERT_NE(project, nullptr);
        ASSERT_NE(project->m_pCircuit, nullptr);
        EXPECT_EQ(project->m_pCircuit->GetTitle(), "Divider");
        EXPECT_EQ(frame.MdiArea()->subWindowList().size(), windows + 1);
        // The tree is checked twice: first the entry in the frame's own tree data, then the widget
        // row that ItemFor gives for that entry.
        const TreeItem* item = Find(frame.Tree().Root(), "Divider");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->bold);
        CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
        ASSERT_NE(tree->ItemFor(item), nullptr);
        EXPECT_EQ(tree->ItemFor(item)->text(0), QStringLiteral("Divider"));

        // Cancel on the sheet makes nothing.
        const size_t projects = workbench.App().m_pWorkspace->GetProjects().size();
        // Closes the sheet as Cancel does, without a choice or a name; the project count must stay
        // the same.
        WhenSheetShows([](NewSheetDialog& sheet) { sheet.reject(); });
        frame.RunCommand(ID_FILE_NEW_SHEET);
        QApplication::processEvents();
        EXPECT_EQ(workbench.App().m_pWorkspace->GetProjects().size(), projects);
    }
    DialogRegistry::Unregister<CNewSheet>();
    qunsetenv("Z9_CONFIG_DIR");
}

// A right click on the tree shows the item's menu through the real popup;
// the picture is kept for a look.
TEST(NewSheetDialog, TheTreeMenusShowTheirItems) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi scripted;
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        auto* project = new CCircuitProject();
        project->SetTitle("Amp");
        workbench.App().m_pWorkspace->AddProject(project);
        frame.show();
        CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
        // The tree's page is brought to the front and events are handled, so that its rows are
        // laid out before one is asked for its rectangle.
        frame.TabViewBar()->SetActivePage(tree);
        QApplication::processEvents();

        // The Qt menus themselves: each item kind's popup, shown and kept.
        QtUi qtUi;
        // Replaces the scripted interface until the block ends, so that the context menu is a real
        // popup. The object it installs is declared before it and so outlives it.
        ScopedUiInstall real(qtUi);
        QString seen;
        // Set before the menu opens, because ShowContextMenu does not return while the popup is
        // up. The timer reads the menu from inside that wait.
        QTimer::singleShot(50, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
                    // Joins the texts with a bar after each one, giving "Set To Active|Add New
                    // Graph to Project...|" for the first two items.
                    for (QAction* action : menu->actions()) seen += action->text() + "|";
                    menu->grab().save(QStringLiteral(Z9_BINARY_DIR "/TreeMenu_project.png"));
                    ScreenShot(QStringLiteral("TreeMenu_project.png"));
                    // Closing the popup lets the waiting ShowContextMenu call return.
                    menu->close();
                }
        });
        const TreeItem* item = Find(frame.Tree().Root(), "Amp");
        ASSERT_NE(item, nullptr);
        // The rectangle is in the viewport's coordinates, so the point is mapped to the screen
        // through the viewport and not through the tree widget.
        const QRect rect = tree->visualItemRect(tree->ItemFor(item));
        EXPECT_TRUE(tree->ShowContextMenu(tree->viewport()->mapToGlobal(rect.center())));
        // Only the first two items and the last are fixed here, so items between them can change
        // without breaking the test.
        EXPECT_TRUE(seen.startsWith(QStringLiteral("Set To Active|Add New Graph to Project...|")))
            << seen.toStdString();
        EXPECT_TRUE(seen.endsWith(QStringLiteral("Close simulation-related windows|")))
            << seen.toStdString();
    }
    qunsetenv("Z9_CONFIG_DIR");
}

}  // namespace

// OK on a page without a name: the message, and the sheet stays open for
// the name; typed, OK makes the file.
TEST(NewSheetDialog, AMissingNameKeepsTheSheetOpen) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;
    RegisterNewSheetDialog();
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.show();
        QApplication::processEvents();
        // Removes messages from the start, since the test expects an exact list with a single
        // text.
        ui.Clear();
        bool stayed = false;
        WhenSheetShows([&](NewSheetDialog& sheet) {
            QWidget* files = sheet.Tabs()->widget(0);
            ChooseKind(*files, QStringLiteral("Polar Graph"));
            PressOk(sheet);
            // Noted between the two presses: the first OK has no name to work with and must leave
            // the sheet visible.
            stayed = sheet.isVisible();
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Can't create file without a name"});
            files->findChild<QLineEdit*>(QStringLiteral("fileName"))->setText("Rose");
            // The kind chosen earlier still holds, so only the name had to be added before this
            // second OK.
            PressOk(sheet);
        });
        frame.RunCommand(ID_FILE_NEW_SHEET);
        QApplication::processEvents();
        EXPECT_TRUE(stayed);
        // Still the one message from the first press, so the second OK raised no complaint.
        EXPECT_EQ(ui.Texts().size(), 1u);
        // A file made on the Files page also gets a project, titled with the typed name.
        EXPECT_NE(workbench.App().m_pWorkspace->FindProjectByTitle("Rose"), nullptr);
    }
    qunsetenv("Z9_CONFIG_DIR");
}

// The workbench's menu bar offscreen: built from the menu records, swapped
// with the active window's kind, its items updated as a menu opens, its
// keys reaching their handlers, and the recent files and New commands
// going through the application.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QtTestArgs.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/Menus.h"
#include "app/TextDoc.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/LogView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/Workbench.h"
#include "document/CktDoc.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DocTemplate.h"
#include "platform/FilePaths.h"
#include "platform/Pages.h"
#include "platform/Profile.h"
#include "platform/RecentFileList.h"
#include "platform/ScriptedUi.h"

namespace {

// The menu bar as "Popup/Sub/Text=id [key]" lines, as the records give
// them; each menu is opened first, so recent files and windows show.
void Walk(QMenu* menu, const std::string& path, std::vector<std::string>& out) {
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const std::string text = action->text().toLatin1().toStdString();
        if (action->menu()) {
            Walk(action->menu(), path + Menus::PlainText(text) + "/", out);
            continue;
        }
        std::string line =
            path + Menus::PlainText(text) + "=" + std::to_string(action->data().toInt());
        if (const std::string key = Menus::ShownKey(text); !key.empty()) line += " [" + key + "]";
        out.push_back(line);
    }
}

std::vector<std::string> MenuLines(CMainFrame& frame) {
    std::vector<std::string> out;
    for (QAction* top : frame.menuBar()->actions())
        Walk(top->menu(), Menus::PlainText(top->text().toLatin1().toStdString()) + "/", out);
    return out;
}

// The record's lines with its places as an empty list and no windows
// leave them.
std::vector<std::string> RecordLines(int id) {
    std::vector<std::string> out;
    const auto walk = [&](auto&& self, const std::vector<MenuItem>& items,
                          const std::string& path) -> void {
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Popup)
                self(self, item.items, path + Menus::PlainText(item.text) + "/");
            else if (item.kind == MenuItem::Kind::Command ||
                     item.kind == MenuItem::Kind::RecentFiles) {
                std::string line =
                    path + Menus::PlainText(item.text) + "=" + std::to_string(item.id);
                if (const std::string key = Menus::ShownKey(item.text); !key.empty())
                    line += " [" + key + "]";
                out.push_back(line);
            }
        }
    };
    walk(walk, Menus::Find(id)->popups, "");
    return out;
}

QAction* ActionOf(CMainFrame& frame, int id) {
    for (QAction* top : frame.menuBar()->actions()) {
        std::vector<QMenu*> menus{top->menu()};
        while (!menus.empty()) {
            QMenu* menu = menus.back();
            menus.pop_back();
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    menus.push_back(action->menu());
                else if (action->data().toInt() == id && !action->isSeparator())
                    return action;
            }
        }
    }
    return nullptr;
}

// What pressing the key does in the frame: the one enabled action bound to
// it is triggered; two would make the key ambiguous and do nothing.
void PressKey(CMainFrame& frame, const char* key) {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(key));
    std::vector<QAction*> bound;
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->isEnabled() && action->shortcuts().contains(sequence)) bound.push_back(action);
    ASSERT_EQ(bound.size(), 1u) << key;
    bound[0]->trigger();
}

class AppMenus : public ::testing::Test {
protected:
    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    ScriptedUi ui;  // no parts database
    void SetUp() override { qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("Z9_CONFIG_DIR"); }

    std::string SavedCircuit(const std::string& name) {
        CCktDoc doc;
        const std::string path = (config.path() + "/").toStdString() + name;
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
};

TEST_F(AppMenus, TheMenuBarFollowsTheActiveWindowKind) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    QApplication::processEvents();

    // No window: the frame's menu, texts, ids and keys as the record.
    EXPECT_EQ(frame.MenuId(), 680);
    EXPECT_EQ(MenuLines(frame), RecordLines(680));
    // A picture of the open File menu, to look at.
    QMenu* file = frame.menuBar()->actions().value(0)->menu();
    file->popup(frame.mapToGlobal(QPoint(0, frame.menuBar()->height())));
    QApplication::processEvents();
    file->grab().save(QStringLiteral(Z9_BINARY_DIR "/AppMenus_file.png"));
    file->hide();

    // Stop greys without a session; Run stays; Set Up greys without a
    // netlist.
    EXPECT_FALSE(ActionOf(frame, ID_STOP_40247)->isEnabled());
    CCmdUI setUp(ID_SET_UP_SIMULATIONS_40229);
    frame.UpdateCommand(setUp);
    EXPECT_FALSE(setUp.IsEnabled());
    // The New sheet is the frame's own.
    EXPECT_TRUE(ActionOf(frame, ID_FILE_NEW_SHEET)->isEnabled());
    EXPECT_TRUE(ActionOf(frame, ID_OPEN_VERSION11_CIRCUIT)->isEnabled());
    // The status bar toggle is checked while the bar shows.
    QAction* statusBarItem = ActionOf(frame, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(statusBarItem->isChecked());
    statusBarItem->trigger();
    EXPECT_FALSE(ActionOf(frame, ID_VIEW_STATUS_BAR)->isChecked());
    ActionOf(frame, ID_VIEW_STATUS_BAR)->trigger();

    // A log window shows the log menu and takes its own keys.
    CDocTemplate* logTemplate = workbench.App().Template(590);
    CDocument* logDoc = logTemplate->OpenDocumentFile({}, false);
    ASSERT_NE(logDoc, nullptr);
    // The template makes the window.
    auto* log = dynamic_cast<CLogView*>(logDoc->GetFirstView());
    ASSERT_NE(log, nullptr);
    auto* logFrame = dynamic_cast<CChildFrame*>(log->GetParentFrame());
    ASSERT_NE(logFrame, nullptr);
    logFrame->setWindowTitle(QStringLiteral("amp.log"));
    logFrame->show();
    frame.MdiArea()->setActiveSubWindow(logFrame);
    QApplication::processEvents();
    EXPECT_EQ(frame.MenuId(), 590);
    std::vector<std::string> logLines = MenuLines(frame);
    // The window list names the open window, checked.
    EXPECT_NE(std::ranges::find(logLines, "Window/1 amp.log=65280"), logLines.end());
    std::erase(logLines, "Window/1 amp.log=65280");
    EXPECT_EQ(logLines, RecordLines(590));
    EXPECT_FALSE(ActionOf(frame, ID_FILE_PRINT_PREVIEW)->isEnabled());
    // Its Run and Stop follow the engine session.
    struct Session : SessionControl {
        int SessionState() const override { return 0; }
        void Stop() override { ++stops; }
        int stops = 0;
    } session;
    const auto enabled = [&frame](int id) {
        CCmdUI item(id);
        frame.UpdateCommand(item);
        return item.IsEnabled();
    };
    EXPECT_TRUE(enabled(ID_RUN));
    EXPECT_FALSE(enabled(ID_STOP_40247));
    workbench.App().m_pSessionView = &session;
    EXPECT_FALSE(enabled(ID_RUN));
    EXPECT_TRUE(enabled(ID_STOP_40247));
    frame.RunCommand(ID_STOP_40247);
    EXPECT_EQ(session.stops, 1);
    workbench.App().m_pSessionView = nullptr;

    // A text window: the frame's menu with the window's file commands.
    const std::string notes = (config.path() + "/notes.txt").toStdString();
    { std::ofstream(notes) << "text\n"; }
    ASSERT_NE(workbench.App().OpenDocumentFile(notes), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(frame.MenuId(), 739);

    // Closing every window brings back the frame's menu.
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(frame.MenuId(), 680);
}

TEST_F(AppMenus, ACircuitWindowShowsTheMenuOfItsMode) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();
    const auto withoutWindows = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& line) {
            return line.rfind("Window/", 0) == 0 && line.size() > 7 && std::isdigit(line[7]);
        });
        return lines;
    };

    frame.RunCommand(ID_NEW_MIXED_CIRCUIT);
    QApplication::processEvents();
    CCircuitProject* project = app.m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->m_pCircuit, nullptr);
    EXPECT_EQ(frame.MenuId(), 708);
    EXPECT_EQ(withoutWindows(MenuLines(frame)), RecordLines(708));
    // Pictures of the open menus, to look at.
    QMenu* devices = nullptr;
    int index = 0;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() == QStringLiteral("&Devices")) devices = top->menu();
        top->menu()->popup(frame.mapToGlobal(QPoint(0, frame.menuBar()->height())));
        QApplication::processEvents();
        top->menu()->grab().save(QStringLiteral(Z9_BINARY_DIR "/AppMenus_708_%1.png").arg(index++));
        top->menu()->hide();
    }
    ASSERT_NE(devices, nullptr);
    // The circuit's commands reach its view and document.
    EXPECT_TRUE(ActionOf(frame, ID_EDIT_SELECTION_ARROW)->isEnabled());
    EXPECT_TRUE(ActionOf(frame, ID_VIEW_SHOW_GRID)->isEnabled());
    // The lists the application had nothing for (no database) are grey.
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu() == devices)
            for (QAction* item : devices->actions())
                if (item->text() == QStringLiteral("Categories")) EXPECT_FALSE(item->isEnabled());

    // Switching the circuit to digital mode brings the digital menu.
    frame.RunCommand(ID_FILE_SWITCH_TO_DIGITAL_MODE);
    QApplication::processEvents();
    EXPECT_EQ(project->m_pCircuit->GetCircuitMode(), 0);
    EXPECT_EQ(frame.MenuId(), 707);
    EXPECT_EQ(withoutWindows(MenuLines(frame)), RecordLines(707));
    frame.RunCommand(ID_FILE_SWITCH_TO_SCHEMATIC_ONLY_MODE);
    QApplication::processEvents();
    EXPECT_EQ(frame.MenuId(), 716);

    // Ctrl+N in a circuit window still makes a new circuit.
    const size_t before = app.m_pWorkspace->GetProjects().size();
    PressKey(frame, "Ctrl+N");
    QApplication::processEvents();
    EXPECT_EQ(app.m_pWorkspace->GetProjects().size(), before + 1);
    for (CDocument* doc : app.GetDocManager()->GetDocuments()) doc->SetModifiedFlag(false);
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(frame.MenuId(), 680);
}

TEST_F(AppMenus, TheCircuitMenusListTheDatabasesCategoriesAndLibraries) {
    Profile::Application().WriteProfileString(
        PartsDatabase::kProfileSection, PartsDatabase::kProfileKey, Z9_BINARY_DIR "/bin/parts.db");
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();
    ASSERT_NE(app.m_pPartsDatabase, nullptr);
    const std::vector<std::string> analog = app.m_pPartsDatabase->GetAnalogCategoryNames();
    const std::vector<std::string> digital = app.m_pPartsDatabase->GetDigitalCategoryNames();
    ASSERT_FALSE(analog.empty());
    ASSERT_FALSE(digital.empty());
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::ranges::find(lines, line) != lines.end();
    };

    // The start made a mixed circuit: its Categories list the analog ones
    // with their command ids, first to last.
    frame.RunCommand(ID_NEW_MIXED_CIRCUIT);
    QApplication::processEvents();
    ASSERT_EQ(frame.MenuId(), 708);
    std::vector<std::string> lines = MenuLines(frame);
    for (size_t i = 0; i < analog.size(); ++i)
        EXPECT_TRUE(has(lines, "Devices/Categories/" + analog[i] +
                                   "...=" + std::to_string(kCategoryCommandBase + int(i))))
            << analog[i];
    QAction* first = ActionOf(frame, kCategoryCommandBase);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isEnabled());

    // A digital circuit lists the digital categories in the same place.
    frame.RunCommand(ID_FILE_SWITCH_TO_DIGITAL_MODE);
    QApplication::processEvents();
    ASSERT_EQ(frame.MenuId(), 707);
    lines = MenuLines(frame);
    for (size_t i = 0; i < digital.size(); ++i)
        EXPECT_TRUE(has(lines, "Digital Devices/Device Categories/" + digital[i] +
                                   "...=" + std::to_string(kCategoryCommandBase + int(i))))
            << digital[i];
    for (CDocument* doc : app.GetDocManager()->GetDocuments()) doc->SetModifiedFlag(false);
}

TEST_F(AppMenus, KeysReachTheirHandlers) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();
    ui.Clear();

    // F5 with no circuit window: Run of the current netlist (a circuit
    // window runs its own circuit).
    struct Netlist : NetlistControl {
        int runs = 0;
        void RunSimulations() override { ++runs; }
        bool EditAnalysisSetup() override { return false; }
    } netlist;
    app.m_pCurrentNetlistDoc = &netlist;
    PressKey(frame, "F5");
    EXPECT_EQ(netlist.runs, 1);
    // The Simulation toolbar's Run button does the same.
    for (QAction* button : frame.SimToolBar()->actions())
        if (button->data().toInt() == ID_RUN) button->trigger();
    EXPECT_EQ(netlist.runs, 2);
    app.m_pCurrentNetlistDoc = nullptr;

    // Shift+F5 reaches Stop of the session (a circuit window would stop
    // its own run).
    struct Session : SessionControl {
        int stops = 0;
        int SessionState() const override { return 1; }
        void Stop() override { ++stops; }
    } session;
    app.m_pSessionView = &session;
    PressKey(frame, "Shift+F5");
    EXPECT_EQ(session.stops, 1);
    app.m_pSessionView = nullptr;

    // Ctrl+N: File New makes a circuit of the kept mode.
    app.circuit.SimulationMode = 0;
    const size_t before = app.m_pWorkspace->GetProjects().size();
    PressKey(frame, "Ctrl+N");
    EXPECT_EQ(app.m_pWorkspace->GetProjects().size(), before + 1);
    ASSERT_NE(app.m_pWorkspace->GetActiveProject()->m_pCircuit, nullptr);
    EXPECT_EQ(app.m_pWorkspace->GetActiveProject()->m_pCircuit->GetCircuitMode(), 0);

    // Ctrl+O: the open chooser of circuits.
    ui.CancelFile();
    PressKey(frame, "Ctrl+O");
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].kind, ScriptedUi::Kind::OpenFile);
}

TEST_F(AppMenus, NewCircuitsAndRecentFilesThroughTheFileMenu) {
    const std::string amp = SavedCircuit("amp.ckt");
    const std::string filter = SavedCircuit("filter.ckt");
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();

    // File/New/New Digital Circuit opens a mode-0 circuit in a new project.
    ActionOf(frame, ID_NEW_DIGITAL_CIRCUIT)->trigger();
    CCircuitProject* project = app.m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->m_pCircuit, nullptr);
    EXPECT_EQ(project->m_pCircuit->GetCircuitMode(), 0);
    EXPECT_EQ(app.circuit.SimulationMode, 0);
    // ...and File New after it makes one too.
    const size_t projects = app.m_pWorkspace->GetProjects().size();
    app.RouteCommand(ID_FILE_NEW);
    EXPECT_EQ(app.m_pWorkspace->GetProjects().size(), projects + 1);
    EXPECT_EQ(app.m_pWorkspace->GetActiveProject()->m_pCircuit->GetCircuitMode(), 0);

    // No recent file: the place shows its text, greyed.
    QAction* none = ActionOf(frame, ID_FILE_MRU_FILE1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("Recent File"));
    EXPECT_FALSE(none->isEnabled());

    // Two circuits opened: newest first, and they reopen from the menu.
    ASSERT_NE(app.OpenDocumentFile(amp), nullptr);
    ASSERT_NE(app.OpenDocumentFile(filter), nullptr);
    QAction* first = ActionOf(frame, ID_FILE_MRU_FILE1);
    QAction* second = ActionOf(frame, ID_FILE_MRU_FILE1 + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text().toStdString(), Menus::RecentFileText(0, FullPath(filter)));
    EXPECT_EQ(second->text().toStdString(), Menus::RecentFileText(1, FullPath(amp)));
    EXPECT_TRUE(second->isEnabled());
    app.GetDocManager()->CloseAllDocuments();
    second->trigger();
    bool ampOpen = false;
    for (CDocument* doc : app.GetDocManager()->GetDocuments())
        ampOpen = ampOpen || SameFile(doc->GetPathName(), amp);
    EXPECT_TRUE(ampOpen);
    EXPECT_EQ(ActionOf(frame, ID_FILE_MRU_FILE1)->text().toStdString(),
              Menus::RecentFileText(0, FullPath(amp)));

    // A deleted one leaves the list when chosen.
    app.GetDocManager()->CloseAllDocuments();
    std::filesystem::remove(filter);
    ui.Clear();
    ActionOf(frame, ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ActionOf(frame, ID_FILE_MRU_FILE1 + 1), nullptr);
    EXPECT_EQ(app.GetRecentFileList()->GetFiles().size(), 1u);
}

TEST_F(AppMenus, HelpContentsAsksForTheInstalledPage) {
    qputenv("Z9_DATA_DIR", QByteArray(Z9_SOURCE_DIR "/data"));
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    std::vector<std::string> pages;
    const Pages::Opener previous = Pages::Install([&](const std::string& path) {
        pages.push_back(path);
        return true;
    });
    ActionOf(frame, ID_HELP_INDEX)->trigger();
    EXPECT_EQ(pages, std::vector<std::string>{Z9_SOURCE_DIR "/data/help/contents.html"});
    Pages::Install(previous);
    qunsetenv("Z9_DATA_DIR");
}

}  // namespace

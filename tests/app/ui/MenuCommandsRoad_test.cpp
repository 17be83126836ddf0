// Every menu of every window kind the workbench opens: each item its update
// handler leaves enabled (run as the menu opens) reaches a handler on the
// route a click takes (view, document, frames, application), so no enabled
// item does nothing. The route is asked, not run: running would open the
// commands' dialogs.
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/FrontEndApp.h"
#include "app/WorkspaceMenus.h"
#include "app/WorkspaceTree.h"
#include "app/ui/RoadSupport.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "platform/Application.h"
#include "platform/DocTemplate.h"

using namespace road;

namespace {

class MenuCommandsRoad : public WorkbenchRoad {
protected:
    // The enabled items of the menu bar the active window shows that reach
    // no handler, as "kind: Popup/Text=id".
    std::vector<std::string> DeadItems(const std::string& kind) {
        QApplication::processEvents();
        std::vector<std::string> dead;
        items = 0;
        enabled.clear();
        for (QAction* top : frame->menuBar()->actions())
            Walk(kind + ": " + Menus::PlainText(top->text().toLatin1().toStdString()) + "/",
                 top->menu(), dead);
        EXPECT_GT(items, 10) << kind << " shows no menu";
        return dead;
    }

    void Walk(const std::string& path, QMenu* menu, std::vector<std::string>& dead) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible()) continue;
            const std::string text = Menus::PlainText(action->text().toLatin1().toStdString());
            if (action->menu() != nullptr) {
                Walk(path + text + "/", action->menu(), dead);
                continue;
            }
            const int id = action->data().toInt();
            // The window list's items bring their window forward themselves.
            if (id == 0 || id >= kFirstMdiChildCommand) continue;
            ++items;
            if (action->isEnabled()) enabled.insert(id);
            if (action->isEnabled() && !workbench.App().RouteReachesHandler(id))
                dead.push_back(path + text + "=" + std::to_string(id));
        }
    }

    void Activate(QWidget* widget) {
        QMdiSubWindow* window = WindowOf(*frame, widget);
        ASSERT_NE(window, nullptr);
        frame->MdiArea()->setActiveSubWindow(window);
        PumpFor(50);
    }

    int items = 0;
    // The ids of the items the last sweep found enabled.
    std::set<int> enabled;
};

TEST_F(MenuCommandsRoad, EveryEnabledItemOfEveryWindowKindReachesAHandler) {
    Start();
    std::vector<std::string> dead;
    const auto sweep = [&](const std::string& kind) {
        for (std::string& item : DeadItems(kind)) dead.push_back(std::move(item));
    };
    frame->MdiArea()->closeAllSubWindows();
    PumpFor(100);
    ASSERT_EQ(frame->MenuId(), Menus::kFrameMenu);
    sweep("frame");

    // A new circuit of each mode; the mixed circuit's menu has Load Test
    // Vector File.
    for (const auto& [command, kind] : {std::pair{ID_NEW_MIXED_CIRCUIT, "mixed circuit"},
                                        std::pair{ID_NEW_DIGITAL_CIRCUIT, "digital circuit"},
                                        std::pair{ID_NEW_SCHEMATIC_CIRCUIT, "schematic"}}) {
        NewCircuitWindow(*frame, command);
        PumpFor(50);
        sweep(kind);
        EXPECT_EQ(enabled.count(ID_LOAD_TEST_VECTOR_FILE) != 0, command == ID_NEW_MIXED_CIRCUIT)
            << kind;
    }

    // The counter run, and its timing diagram, of a circuit.
    std::filesystem::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt",
                               work.Path("counter-run.txt"));
    CktViewWidget* counter = OpenExample("counter.ckt");
    ASSERT_NE(counter, nullptr);
    sweep("counter circuit");
    ASSERT_TRUE(RunDigital(work.Path("counter-run.txt"))) << ::testing::PrintToString(ui.Texts());
    const auto diagrams = Windows<DigitalGraphWidget>(*frame);
    ASSERT_FALSE(diagrams.empty());
    Activate(diagrams.front());
    ASSERT_EQ(frame->MenuId(), 702);
    sweep("counter timing diagram");
    for (const int id : {ID_DO_COMMAND_FILE, ID_PROCESS_TEST_VECTOR_FILE, ID_CREATE_COMMAND_FILE,
                         ID_CREATE_TEST_VECTOR_FILE})
        EXPECT_TRUE(enabled.count(id)) << id << " greyed in the timing diagram";

    // A window of every other kind the templates make, on a new document.
    for (const int id : {686, 704, 706, 696, 590, 702, 741, 700, 688, 739}) {
        const std::string kind = "template " + std::to_string(id);
        CDocTemplate* tmpl = workbench.App().Template(id);
        ASSERT_NE(tmpl, nullptr) << kind;
        CDocument* doc = tmpl->OpenDocumentFile({}, true);
        ASSERT_NE(doc, nullptr) << kind;
        PumpFor(50);
        CView* view = doc->GetFirstView();
        ASSERT_NE(view, nullptr) << kind;
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr) << kind;
        sweep(kind + " (menu " + std::to_string(frame->MenuId()) + ")");
    }

    // The workspace tree's menus, whose commands go to the main frame and
    // the application.
    CCmdTarget* const treeRoute[] = {frame, &workbench.App()};
    for (const int menu : {kMenuGraph, kMenuResults, kMenuLog, kMenuSpecs, kMenuProject,
                           kMenuCircuit, kMenuNetlist, kMenuWorkspace, kMenuPlots}) {
        const std::vector<PopupMenuItem>& entries = WorkspaceMenus::Items(menu);
        EXPECT_FALSE(entries.empty()) << menu;
        for (const PopupMenuItem& entry : entries) {
            if (entry.id == 0) continue;
            CCmdUI state(entry.id);
            RouteUpdate(treeRoute, state);
            if (state.IsEnabled() && !RouteReachesHandler(treeRoute, entry.id))
                dead.push_back("tree menu " + std::to_string(menu) + ": " + entry.text + "=" +
                               std::to_string(entry.id));
        }
    }
    EXPECT_TRUE(dead.empty()) << ::testing::PrintToString(dead);
    for (CDocument* doc : workbench.App().GetDocManager()->GetDocuments())
        doc->SetModifiedFlag(false);
}

}  // namespace

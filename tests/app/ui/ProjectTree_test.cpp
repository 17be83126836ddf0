// The Workspace tree as a user follows it while saving and closing: a
// circuit saved under a new name shows that name, a text window closed with
// File > Close stays in its project, from where it opens again, a project
// saved with its run's results opens again with them, results files open
// again from the recent files, a circuit's netlist document opens in a
// project of its own, and closing a whole project closes its table
// windows and takes it out of the tree, so its circuit opened again is
// listed once; a netlist's run keeps one graph window per result; a
// circuit closed alone leaves graphs that name no closed circuit; the
// workspace's last project closed leaves no item behind.
#include <QMenuBar>
#include <map>
#include <utility>

#include "RoadSupport.h"
#include "analysis/NetlistDoc.h"
#include "analysis/ui/NetlistView.h"
#include "app/ui/TextView.h"
#include "app/ui/TreeViewWorkspace.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "grid/ui/TableWidget.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/FilePaths.h"
#include "platform/NameCompare.h"
#include "results/SimResParent.h"

using namespace road;

namespace {

class ProjectTree : public WorkbenchRoad {
protected:
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void Trigger(int id) {
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        Settle();
    }
    CTreeViewWorkspace* TreeView() {
        CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
        frame->TabViewBar()->SetActivePage(tree);
        Settle();
        return tree;
    }
    // Every item's text, one a line, indented by depth.
    std::string Outline() {
        std::string out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out += std::string(depth * 2, ' ') + item->text(0).toStdString() + "\n";
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
        };
        CTreeViewWorkspace* tree = TreeView();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
        return out;
    }
    QTreeWidgetItem* Item(const QString& text) {
        CTreeViewWorkspace* tree = TreeView();
        const QList<QTreeWidgetItem*> found =
            tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // How many items show the text.
    int Count(const QString& text) {
        return static_cast<int>(
            TreeView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).size());
    }
    // The menus the menu bar shows, submenus too.
    size_t ShownMenus() {
        size_t count = 0;
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                if (QMenu* menu = action->menu()) {
                    ++count;
                    walk(menu->actions());
                }
            }
        };
        walk(frame->menuBar()->actions());
        return count;
    }
    // The menus the menu bar holds.
    size_t HeldMenus() { return size_t(frame->menuBar()->findChildren<QMenu*>().size()); }
    // The item's right-button menu, answered with the command; `then`
    // queues the answers the command asks for after it.
    void ItemMenu(const QString& text, int command, const std::function<void()>& then = {}) {
        CTreeViewWorkspace* tree = TreeView();
        QTreeWidgetItem* item = Item(text);
        ASSERT_NE(item, nullptr) << text.toStdString() << " not in\n" << Outline();
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        ui.AnswerMenu(command);
        if (then) then();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        Settle();
    }
    void DoubleClickItem(QTreeWidgetItem* item) {
        CTreeViewWorkspace* tree = TreeView();
        tree->scrollToItem(item);
        tree->setCurrentItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
        Settle();
    }
    void Activate(QWidget* widget) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == widget) frame->MdiArea()->setActiveSubWindow(window);
        Settle();
    }
    // The File menu's entry of a recent file, as the menu shows it when it
    // opens; null when the list does not hold the file.
    QAction* RecentEntry(const std::string& path) {
        const std::vector<std::string>& files = workbench.App().GetRecentFileList()->GetFiles();
        const auto at = std::ranges::find_if(
            files, [&](const std::string& file) { return SameFile(file, path); });
        if (at == files.end()) return nullptr;
        const int id = ID_FILE_MRU_FILE1 + static_cast<int>(at - files.begin());
        for (QAction* top : frame->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (menu == nullptr) continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (action->data().toInt() == id && action->isVisible()) return action;
        }
        return nullptr;
    }
    // The Window menu's list of windows, as the menu shows it when it
    // opens.
    std::vector<std::string> WindowMenuEntries() { return road::WindowMenuEntries(*frame); }
    // How many of the Window menu's entries name the window.
    int WindowMenuCount(const std::string& title) {
        return static_cast<int>(std::ranges::count_if(
            WindowMenuEntries(), [&](const auto& e) { return e.ends_with(" " + title); }));
    }
    // The example run as the Run button runs it: its graph windows (one a
    // result).
    std::vector<GraphWidget*> RunExample(CktViewWidget& widget) {
        Schematic sheet(widget);
        UserHands hands(*frame, sheet);
        std::vector<GraphWidget*> graphs;
        EXPECT_TRUE(Run(hands, 2, &graphs))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        return graphs;
    }
};

// Every vector of a result, by name, with its values.
using ResultValues = std::map<std::string, std::vector<std::pair<double, double>>>;

ResultValues ValuesOf(const CDocument* doc) {
    ResultValues values;
    auto* results = dynamic_cast<const CSimResParent*>(doc);
    CSimulationResult* result = results != nullptr ? results->GetResult() : nullptr;
    if (result == nullptr) return values;
    for (TSignal* signal : result->GetSignals()) {
        if (signal == nullptr) continue;
        auto& points = values[signal->GetName()];
        for (int32_t p = 0; p < signal->GetCount(); ++p)
            points.emplace_back(signal->GetReal(p), signal->IsComplex() ? signal->GetImag(p) : 0.0);
    }
    return values;
}

}  // namespace

// Save As gives the circuit a new name; the tree shows it where it showed
// the old one, as the Window menu does.
TEST_F(ProjectTree, ACircuitSavedAsANewNameShowsThatNameInTheTree) {
    Start();
    struct Case {
        const char* name;
        std::function<CktViewWidget*()> open;
        const char* savedAs;
    };
    const std::vector<Case> cases = {
        {"a new digital circuit",
         [&] {
             Trigger(ID_NEW_DIGITAL_CIRCUIT);
             QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
             return window != nullptr ? dynamic_cast<CktViewWidget*>(window->widget()) : nullptr;
         },
         "dinv.ckt"},
        {"an example opened from its file", [&] { return OpenExample("rc-lowpass.ckt"); },
         "rcsub.ckt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CktViewWidget* widget = c.open();
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        Activate(widget);
        CCktDoc& doc = *widget->View().GetDocument();
        const std::string before = doc.GetTitle();
        ASSERT_NE(Item(QString::fromStdString(before)), nullptr) << Outline();
        ui.AnswerFile(work.Path(c.savedAs));
        Trigger(ID_FILE_SAVE_AS);
        ASSERT_EQ(doc.GetPathName(), work.Path(c.savedAs));
        const std::string now = doc.GetTitle();
        ASSERT_NE(now, before);
        EXPECT_EQ(Item(QString::fromStdString(before)), nullptr) << Outline();
        EXPECT_NE(Item(QString::fromStdString(now)), nullptr) << Outline();
        // A rebuild of the tree agrees.
        frame->RebuildWorkspaceTree();
        EXPECT_EQ(Item(QString::fromStdString(before)), nullptr) << Outline();
        EXPECT_NE(Item(QString::fromStdString(now)), nullptr) << Outline();
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// A text window of a saved project, closed with File > Close, stays in the
// project's tree and opens again from there with its text.
TEST_F(ProjectTree, AClosedTextWindowStaysInItsProjectAndOpensAgain) {
    Start();
    CCircuitProject* project = workbench.App().m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    const QString title = QString::fromStdString(project->GetTitle());
    ItemMenu(title, ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT);
    std::vector<CTextView*> texts = Windows<CTextView>(*frame);
    ASSERT_EQ(texts.size(), 1u) << DescribeWindows(*frame);
    texts.front()->setPlainText(QStringLiteral("notes of the project"));

    ItemMenu(title, ID_SAVE_PROJECT, [&] {
        ui.Answer(MsgAnswer::Ok);
        ui.AnswerFile(work.Path("project.ckt"));
        ui.Answer(MsgAnswer::Ok);
        ui.AnswerFile(work.Path("notes.txt"));
        ui.AnswerFile(work.Path("project.z9p"));
    });
    ASSERT_TRUE(std::filesystem::exists(work.Path("notes.txt")))
        << ::testing::PrintToString(ui.Texts()) << ::testing::PrintToString(ui.Problems())
        << Outline();
    ASSERT_TRUE(std::filesystem::exists(work.Path("project.z9p")));
    const std::string saved = Outline();
    ASSERT_NE(Item(QStringLiteral("notes.txt")), nullptr) << saved;

    Activate(Windows<CTextView>(*frame).front());
    Trigger(ID_FILE_CLOSE);
    EXPECT_TRUE(Windows<CTextView>(*frame).empty()) << DescribeWindows(*frame);
    EXPECT_EQ(Outline(), saved);
    frame->RebuildWorkspaceTree();
    EXPECT_EQ(Outline(), saved);

    QTreeWidgetItem* item = Item(QStringLiteral("notes.txt"));
    ASSERT_NE(item, nullptr) << Outline();
    DoubleClickItem(item);
    texts = Windows<CTextView>(*frame);
    ASSERT_EQ(texts.size(), 1u) << DescribeWindows(*frame);
    EXPECT_TRUE(texts.front()->toPlainText().startsWith(QStringLiteral("notes of the project")));
    EXPECT_EQ(Outline(), saved);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// A new circuit that Create Part From Circuit saves under a name keeps one
// item of that name: closed, it stays in its project (which holds a text
// window) and opens again from its item, and every command of the item
// acts on it; opened again from its file it joins the same project.
TEST_F(ProjectTree, ACircuitStoredAsAPartKeepsOneItemThatActsAfterCloseAndReopen) {
    // The part goes to a copy of the starter database.
    const std::string parts = work.Path("parts.db");
    std::filesystem::copy_file(Z9_BINARY_DIR "/bin/parts.db", parts);
    Profile::Application().WriteProfileString(PartsDatabase::kProfileSection,
                                              PartsDatabase::kProfileKey, parts);
    Start();
    Trigger(ID_NEW_MIXED_CIRCUIT);
    auto* widget = dynamic_cast<CktViewWidget*>(frame->MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    ASSERT_NE(hands.Place({"Analog", "Passive", "Resistors", "1K"}, {576, 480}), nullptr);
    hands.Arrow();
    const QString untitled = QString::fromStdString(widget->View().GetDocument()->GetTitle());
    ItemMenu(untitled, ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT);
    Activate(widget);

    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "rcsub";
        return DialogResult::Ok;
    });
    ui.Answer(MsgAnswer::Yes);  // save the circuit first
    ui.AnswerFile(work.Path("rcsub.ckt"));
    ui.Answer(MsgAnswer::Ok);   // no ports
    ui.Answer(MsgAnswer::Yes);  // a new symbol
    ui.Answer(MsgAnswer::Ok);   // created
    Trigger(ID_CREATE_PART_FROM_CIRCUIT);
    ASSERT_EQ(ui.Texts().back(), "Successfully Created Part rcsub")
        << ::testing::PrintToString(ui.Texts());
    const QString circuit = QStringLiteral("rcsub.ckt");
    const auto listedOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Count(circuit), 1) << Outline();
        EXPECT_EQ(Count(QStringLiteral("rcsub")), 1) << Outline();
        EXPECT_EQ(Count(untitled), 0) << Outline();
        EXPECT_EQ(workbench.App().m_pWorkspace->GetProjects().size(), 2u) << Outline();
    };
    listedOnce("saved by Create Part From Circuit");

    const auto circuitWindows = [&] {
        std::vector<CktViewWidget*> found;
        for (CktViewWidget* w : Windows<CktViewWidget>(*frame))
            if (w->View().GetDocument()->GetPathName() == work.Path("rcsub.ckt"))
                found.push_back(w);
        return found;
    };
    const auto active = [&]() -> QWidget* {
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window != nullptr ? window->widget() : nullptr;
    };
    ui.Answer(MsgAnswer::No);  // keep the project with its text window
    Trigger(ID_FILE_CLOSE);
    ASSERT_TRUE(circuitWindows().empty()) << DescribeWindows(*frame);
    listedOnce("closed");

    // The circuit has a resistor alone.
    const auto noGround = [&] { ui.Answer(MsgAnswer::Ok); };
    ItemMenu(circuit, ID_OPEN_CIRCUIT_IN_PROJECT, noGround);
    ASSERT_EQ(circuitWindows().size(), 1u) << DescribeWindows(*frame) << Outline();
    listedOnce("opened from its item");
    Activate(Windows<CTextView>(*frame).front());
    ItemMenu(circuit, ID_BRING_CIRCUIT_TO_FRONT);
    EXPECT_EQ(active(), circuitWindows().front());

    ItemMenu(circuit, ID_CLOSE_CIRCUIT, [&] { ui.Answer(MsgAnswer::No); });
    EXPECT_TRUE(circuitWindows().empty()) << DescribeWindows(*frame);
    const QString closed = QStringLiteral("rcsub.ckt (closed)");
    ASSERT_EQ(Count(closed), 1) << Outline();
    ItemMenu(closed, ID_OPEN_CIRCUIT_IN_PROJECT, noGround);
    ASSERT_EQ(circuitWindows().size(), 1u) << DescribeWindows(*frame) << Outline();
    listedOnce("opened from its closed item");

    ui.Answer(MsgAnswer::No);
    Activate(circuitWindows().front());
    Trigger(ID_FILE_CLOSE);
    ui.AnswerFile(work.Path("rcsub.ckt"));
    noGround();
    Trigger(ID_FILE_OPEN);
    ASSERT_EQ(circuitWindows().size(), 1u) << DescribeWindows(*frame);
    listedOnce("opened again from its file");
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// A project whose circuit refuses to close (its save failed or was
// cancelled) keeps its items with the open window.
TEST_F(ProjectTree, AProjectWhoseCircuitKeepsItsWindowKeepsItsItems) {
    Start();
    const struct {
        const char* name;
        std::function<void()> answers;
    } cases[] = {
        {"save cancelled", [&] { ui.Answer(MsgAnswer::Cancel); }},
        {"save failed",
         [&] {
             ui.Answer(MsgAnswer::Yes);
             ui.AnswerFile(work.Path("no-such-folder/x.ckt"));
             ui.Answer(MsgAnswer::Ok);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trigger(ID_NEW_MIXED_CIRCUIT);
        auto* widget = dynamic_cast<CktViewWidget*>(frame->MdiArea()->activeSubWindow()->widget());
        ASSERT_NE(widget, nullptr);
        CCktDoc& doc = *widget->View().GetDocument();
        doc.SetModifiedFlag(true);
        const QString title = QString::fromStdString(doc.GetTitle());
        const std::string before = Outline();
        const std::pair<QString, int> menus[] = {
            {title, ID_CLOSE_PROJECT}, {QStringLiteral("Workspace"), ID_CLEAR_ALL_PROJECTS}};
        for (const auto& [item, command] : menus) {
            ItemMenu(item, command, c.answers);
            const std::vector<CktViewWidget*> open = Windows<CktViewWidget>(*frame);
            ASSERT_NE(std::ranges::find(open, widget), open.end()) << DescribeWindows(*frame);
            EXPECT_EQ(Outline(), before);
        }
        doc.SetModifiedFlag(false);
    }
}

// A copy of the example in a folder of its own, run; the project, with its
// graphs, its results and a text window, saved from its tree item; every
// project cleared; File > Open > Open Project: each member opens again, the
// results with every value they were saved with, and nothing is said.
TEST_F(ProjectTree, AProjectSavedWithItsResultsOpensAgainWithEveryMember) {
    Start();
    const std::string folder = work.Path("d9");
    std::filesystem::create_directories(folder);
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "d9/d9-rc.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    ASSERT_EQ(RunExample(*widget).size(), 2u);
    CCircuitProject* project = widget->View().GetDocument()->m_pProject;
    ASSERT_NE(project, nullptr);
    const QString title = QString::fromStdString(project->GetTitle());
    ASSERT_EQ(project->m_graphs.size(), 2u) << Outline();
    ASSERT_GE(project->m_results.size(), 2u) << Outline();
    std::map<std::string, ResultValues> saved;
    for (CDocument* doc : project->m_results.docs) {
        ResultValues values = ValuesOf(doc);
        ASSERT_FALSE(values.empty()) << doc->GetTitle();
        saved[doc->GetTitle()] = std::move(values);
    }
    ItemMenu(title, ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT);
    ASSERT_EQ(Windows<CTextView>(*frame).size(), 1u) << DescribeWindows(*frame);
    Windows<CTextView>(*frame).front()->setPlainText(QStringLiteral("runs of the RC filter"));

    ui.Clear();
    const size_t results = project->m_results.size();
    ItemMenu(title, ID_SAVE_PROJECT, [&] {
        ui.Answer(MsgAnswer::Ok);  // members first
        ui.Answer(MsgAnswer::Ok);  // the graphs
        for (const char* graph : {"d9-rc-0.gra", "d9-rc-1.gra"})
            ui.AnswerFile(folder + "/" + graph);
        ui.Answer(MsgAnswer::Ok);  // the results
        for (size_t i = 0; i < results; ++i)
            ui.AnswerFile(folder + "/d9-rc-" + std::to_string(i) + ".zsr");
        ui.Answer(MsgAnswer::Ok);  // the text windows
        ui.AnswerFile(folder + "/d9-rc.txt");
        ui.AnswerFile(folder + "/d9-rc.z9p");
    });
    ASSERT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    ASSERT_TRUE(std::filesystem::exists(folder + "/d9-rc.z9p"));
    for (size_t i = 0; i < results; ++i)
        ASSERT_TRUE(std::filesystem::exists(folder + "/d9-rc-" + std::to_string(i) + ".zsr"));
    // The results go by their files now.
    saved.clear();
    for (CDocument* doc : project->m_results.docs) saved[doc->GetPathName()] = ValuesOf(doc);
    ASSERT_EQ(saved.size(), results);

    ItemMenu(QStringLiteral("Workspace"), ID_CLEAR_ALL_PROJECTS);
    ASSERT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << DescribeWindows(*frame);
    ui.Clear();

    ui.AnswerFile(folder + "/d9-rc.z9p");
    Trigger(ID_INSERT_PROJECT_INTO_WORKSPACE);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    CCircuitProject* opened = workbench.App().m_pWorkspace->FindProjectByTitle(title.toStdString());
    ASSERT_NE(opened, nullptr) << Outline();
    ASSERT_NE(opened->m_pCircuit, nullptr);
    EXPECT_EQ(opened->m_pCircuit->GetPathName(), folder + "/d9-rc.ckt");
    for (const char* name : {"d9-rc-0.gra", "d9-rc-1.gra"}) {
        SCOPED_TRACE(name);
        const auto at = std::ranges::find(opened->m_graphs.paths, folder + "/" + name);
        ASSERT_NE(at, opened->m_graphs.paths.end()) << Outline();
        auto* graph =
            dynamic_cast<CGraphDoc*>(opened->m_graphs.docs[at - opened->m_graphs.paths.begin()]);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->m_project, opened);
        ASSERT_NE(graph->GetSimulationResult(), nullptr);
        EXPECT_GT(graph->GetSimulationResult()->GetPointCount(), 10);
        EXPECT_GE(graph->CountVisiblePlots(), 1);
    }
    ASSERT_EQ(opened->m_texts.size(), 1u);
    ASSERT_NE(opened->m_texts.docs[0], nullptr);
    ASSERT_EQ(Windows<CTextView>(*frame).size(), 1u) << DescribeWindows(*frame);
    EXPECT_TRUE(Windows<CTextView>(*frame).front()->toPlainText().startsWith(
        QStringLiteral("runs of the RC filter")));
    // Each saved graph comes back once, in one window, and each saved
    // results file is a member again with every value, and none else: the
    // results the circuit's own file keeps open no second window or item.
    const auto onceEach = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(opened->m_graphs.size(), 2u) << Outline();
        EXPECT_EQ(Windows<GraphWidget>(*frame).size(), 2u) << DescribeWindows(*frame);
        for (const char* name : {"d9-rc-0.gra", "d9-rc-1.gra"})
            EXPECT_EQ(WindowMenuCount(name), 1) << ::testing::PrintToString(WindowMenuEntries());
        EXPECT_EQ(opened->m_results.size(), saved.size()) << Outline();
        QTreeWidgetItem* resultsFolder = Item(title + QStringLiteral(" Simulation Results"));
        ASSERT_NE(resultsFolder, nullptr) << Outline();
        EXPECT_EQ(resultsFolder->childCount(), static_cast<int>(saved.size())) << Outline();
        for (const auto& [path, values] : saved) {
            SCOPED_TRACE(path);
            const auto at = std::ranges::find(opened->m_results.paths, path);
            ASSERT_NE(at, opened->m_results.paths.end()) << Outline();
            CDocument* doc = opened->m_results.docs[at - opened->m_results.paths.begin()];
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->GetPathName(), path);
            EXPECT_EQ(ValuesOf(doc), values);
            EXPECT_NE(Item(QString::fromStdString(doc->GetTitle())), nullptr) << Outline();
        }
    };
    onceEach("the project opened");

    // The circuit closed alone (No to closing the entire project) and opened
    // again from its item.
    CktViewWidget* circuit = CircuitWindowOf(*frame, folder + "/d9-rc.ckt");
    ASSERT_NE(circuit, nullptr) << DescribeWindows(*frame);
    Activate(circuit);
    ui.Answer(MsgAnswer::No);
    Trigger(ID_FILE_CLOSE);
    ASSERT_EQ(CircuitWindowOf(*frame, folder + "/d9-rc.ckt"), nullptr) << DescribeWindows(*frame);
    ItemMenu(QStringLiteral("d9-rc.ckt"), ID_OPEN_CIRCUIT_IN_PROJECT);
    ASSERT_NE(CircuitWindowOf(*frame, folder + "/d9-rc.ckt"), nullptr) << DescribeWindows(*frame);
    onceEach("the circuit opened again in the project");
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// Each result of a run saved to a file of its own; File > Open > Open
// Simulation Output opens each in a project of its own, and so does its
// entry among the File menu's recent files afterwards: every value as
// saved, and nothing is said.
TEST_F(ProjectTree, SavedResultsOpenAgainFromTheRecentFileList) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "rc-recent.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    ASSERT_EQ(RunExample(*widget).size(), 2u);
    CCircuitProject* project = widget->View().GetDocument()->m_pProject;
    ASSERT_NE(project, nullptr);
    ASSERT_GE(project->m_results.size(), 2u) << Outline();
    // Saved as Save Simulation Results As saves them.
    std::map<std::string, ResultValues> saved;
    for (size_t i = 0; i < project->m_results.size(); ++i) {
        CDocument* doc = project->m_results.docs[i];
        ASSERT_NE(doc, nullptr);
        const std::string path = work.Path("rc-recent-" + std::to_string(i) + ".zsr");
        ui.AnswerFile(path);
        ASSERT_TRUE(doc->DoSave({}, true)) << doc->GetTitle();
        saved[path] = ValuesOf(doc);
        ASSERT_FALSE(saved[path].empty()) << doc->GetTitle();
    }

    CCircuitWorkspace& workspace = *workbench.App().m_pWorkspace;
    // The results document the last open read from the file: the only
    // member of the project it made active.
    const auto opened = [&](const std::string& path) -> CDocument* {
        CCircuitProject* active = workspace.GetActiveProject();
        if (active == nullptr || active == project || active->m_results.size() != 1) return nullptr;
        CDocument* doc = active->m_results.docs[0];
        return doc != nullptr && SameFile(doc->GetPathName(), path) ? doc : nullptr;
    };
    for (const auto& [path, values] : saved) {
        SCOPED_TRACE(path);
        ui.Clear();
        ui.AnswerFile(path);
        Trigger(ID_OPEN_SIMULATION_OUTPUT);
        CDocument* first = opened(path);
        ASSERT_NE(first, nullptr) << Outline();
        EXPECT_EQ(ValuesOf(first), values);

        QAction* entry = RecentEntry(path);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        Settle();
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        CDocument* again = opened(path);
        ASSERT_NE(again, nullptr) << Outline();
        EXPECT_NE(again, first);
        EXPECT_EQ(ValuesOf(again), values);
        EXPECT_NE(Item(QString::fromStdString(again->GetTitle())), nullptr) << Outline();
        // It opened, so it stays on the list.
        EXPECT_NE(RecentEntry(path), nullptr);
    }
}

// A graph file opened from the File menu's recent files joins a new project
// titled after the file's name without its extension, which the tree shows
// with the graph under it, also after Refresh Workspace Tree.
TEST_F(ProjectTree, AGraphOpenedFromTheRecentFileListJoinsAProjectOfItsName) {
    Start();
    const std::string path = work.Path("sweep.gra");
    std::filesystem::copy_file(Z9_FIXTURES_DIR "/graphview/ac-sweep.gra", path);
    // Open Graph... puts it on the list; the window is closed again.
    ui.AnswerFile(path);
    Trigger(ID_OPEN_GRAPH);
    GraphWidget* opened = nullptr;
    for (GraphWidget* graph : Windows<GraphWidget>(*frame))
        if (SameFile(graph->View().GetDocument()->GetPathName(), path)) opened = graph;
    ASSERT_NE(opened, nullptr) << DescribeWindows(*frame);
    const std::string graphTitle = opened->View().GetDocument()->GetTitle();
    CloseEverything();
    CCircuitWorkspace& workspace = *workbench.App().m_pWorkspace;
    ASSERT_EQ(workspace.FindProjectByTitle("sweep"), nullptr);

    QAction* entry = RecentEntry(path);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    Settle();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CCircuitProject* project = workspace.FindProjectByTitle("sweep");
    ASSERT_NE(project, nullptr) << Outline();
    EXPECT_EQ(workspace.GetActiveProject(), project);
    ASSERT_EQ(project->m_graphs.size(), 1u);
    auto* graph = dynamic_cast<CGraphDoc*>(project->m_graphs.docs[0]);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(SameFile(graph->GetPathName(), path));
    EXPECT_EQ(graph->m_project, project);
    EXPECT_EQ(Windows<GraphWidget>(*frame).size(), 1u) << DescribeWindows(*frame);
    for (bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "refreshed" : "as opened");
        if (refreshed) frame->RebuildWorkspaceTree();
        QTreeWidgetItem* item = Item(QStringLiteral("sweep"));
        ASSERT_NE(item, nullptr) << Outline();
        QTreeWidgetItem* member = Item(QString::fromStdString(graphTitle));
        ASSERT_NE(member, nullptr) << Outline();
        while (member != nullptr && member != item) member = member->parent();
        EXPECT_EQ(member, item) << "the graph is not under its project\n" << Outline();
    }
}

// File > Create Netlist document on an example: a netlist window named after
// the circuit holds the circuit's deck, in a project of its own that the
// tree lists.
TEST_F(ProjectTree, CreateNetlistDocumentOpensTheDeckInAProjectOfItsOwn) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    CCktDoc& circuit = *widget->View().GetDocument();
    const std::string deck = circuit.GenerateDeck(true, -1, 0, false);
    CCircuitWorkspace& workspace = *workbench.App().m_pWorkspace;
    const size_t projects = workspace.GetProjects().size();
    Activate(widget);
    ui.Clear();
    Trigger(ID_CREATE_NETLIST_DOCUMENT);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    const std::vector<CNetlistView*> netlists = Windows<CNetlistView>(*frame);
    ASSERT_EQ(netlists.size(), 1u) << DescribeWindows(*frame);
    CNetlistView& view = *netlists.front();
    EXPECT_EQ(view.parentWidget()->windowTitle(), QStringLiteral("rc-lowpass-Netlist"));
    QString expected = QString::fromLatin1(deck.c_str());
    expected.remove(QLatin1Char('\r'));
    EXPECT_EQ(view.toPlainText().trimmed(), expected.trimmed());
    EXPECT_NE(view.toPlainText().indexOf(QStringLiteral("R1 ")), -1)
        << view.toPlainText().toStdString();
    CNetlistDoc* doc = view.GetNetlistDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "rc-lowpass-Netlist");
    ASSERT_EQ(workspace.GetProjects().size(), projects + 1) << Outline();
    CCircuitProject* project = doc->m_project;
    ASSERT_NE(project, nullptr);
    EXPECT_NE(project, circuit.m_pProject);
    EXPECT_EQ(project->m_pNetlist, doc);
    EXPECT_EQ(project->GetSimulations(), doc->GetSimIF());
    EXPECT_EQ(workspace.GetActiveProject(), project);
    EXPECT_NE(Item(QString::fromStdString(project->GetTitle())), nullptr) << Outline();
    doc->SetModifiedFlag(false);
}

// Table View of a result's graph, asked for twice, opens one table; File >
// Close on the circuit and Yes to closing the entire project closes the
// graphs and the table too, and nothing is left to save.
TEST_F(ProjectTree, ClosingAWholeProjectClosesItsTableWindows) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    const std::vector<GraphWidget*> graphs = RunExample(*widget);
    ASSERT_EQ(graphs.size(), 2u);
    GraphWidget* ac = nullptr;
    for (GraphWidget* graph : graphs)
        if (graph->View().GetGraphDoc()->m_analysisKind == kAnalysisAc) ac = graph;
    ASSERT_NE(ac, nullptr);
    CCircuitProject* project = widget->View().GetDocument()->m_pProject;
    ASSERT_NE(project, nullptr);
    for (int i = 0; i < 2; ++i) {
        Activate(ac);
        Trigger(ID_TABLE_VIEW);
    }
    const std::vector<TableWidget*> tables = Windows<TableWidget>(*frame);
    ASSERT_EQ(tables.size(), 1u) << DescribeWindows(*frame);
    const std::string table = tables.front()->View().GraphDoc()->GetTitle();
    EXPECT_EQ(table, "rc-lowpass-Small Signal AC-" +
                         std::to_string(ac->View().GetGraphDoc()->m_runNumber) + "-Table");
    EXPECT_NE(Item(QString::fromStdString(table)), nullptr) << Outline();

    Activate(widget);
    widget->View().GetDocument()->SetModifiedFlag(false);
    ui.Clear();
    ui.Answer(MsgAnswer::Yes);  // the entire project
    Trigger(ID_FILE_CLOSE);
    PumpUntil([&] { return Windows<TableWidget>(*frame).empty(); });
    Settle();
    EXPECT_TRUE(Windows<TableWidget>(*frame).empty()) << DescribeWindows(*frame);
    EXPECT_TRUE(Windows<GraphWidget>(*frame).empty()) << DescribeWindows(*frame);
    for (CktViewWidget* left : Windows<CktViewWidget>(*frame))
        EXPECT_NE(left, widget) << DescribeWindows(*frame);
    EXPECT_EQ(workbench.App().m_pWorkspace->FindProjectByTitle("rc-lowpass"), nullptr) << Outline();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "There are still graphs and/or text windows open for this project.  "
                              "Would you like to close the entire project?"});
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// File > Close on a run circuit, No to closing the entire project: the
// graph windows stay with their curves and name no circuit any more, also
// while each in turn is the active window (the frame's status asks it for
// its circuit); Run from one of them does nothing then. File > Open brings
// the circuit back into its project: the kept graphs still show their
// curves and name no freed circuit, and the circuit runs again.
TEST_F(ProjectTree, GraphsKeptWhenTheirCircuitClosesAloneNameNoClosedCircuit) {
    Start();
    const std::string path = work.Path("rc-lowpass.ckt");
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    ASSERT_EQ(RunExample(*widget).size(), 2u);
    CCircuitProject* project = widget->View().GetDocument()->m_pProject;
    ASSERT_NE(project, nullptr);

    Activate(widget);
    ui.Clear();
    ui.Answer(MsgAnswer::No);  // keep the project with its graphs
    Trigger(ID_FILE_CLOSE);
    ASSERT_EQ(CircuitWindowOf(*frame, path), nullptr) << DescribeWindows(*frame);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "There are still graphs and/or text windows open for this project.  "
                              "Would you like to close the entire project?"});
    ui.Clear();
    EXPECT_EQ(project->m_pCircuit, nullptr);
    const std::vector<GraphWidget*> graphs = Windows<GraphWidget>(*frame);
    ASSERT_EQ(graphs.size(), 2u) << DescribeWindows(*frame);
    for (GraphWidget* graph : graphs) {
        SCOPED_TRACE(graph->View().GetGraphDoc()->GetTitle());
        Activate(graph);
        frame->RefreshCommandUI();
        EXPECT_EQ(graph->View().GetCircuitDoc(), nullptr);
        ASSERT_NE(graph->View().GetGraphDoc()->GetSimulationResult(), nullptr);
        EXPECT_EQ(graph->View().GetGraphDoc()->GetSimulationResult()->GetCircuitDoc(), nullptr);
        EXPECT_GT(graph->View().GetGraphDoc()->GetSignalCount(), 0);
        Trigger(ID_RUN);
        PumpFor(300);
        EXPECT_EQ(EngineRun.running, 0);
        EXPECT_EQ(Windows<GraphWidget>(*frame).size(), 2u) << DescribeWindows(*frame);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    ui.AnswerFile(path);
    Trigger(ID_FILE_OPEN);
    CktViewWidget* reopened = CircuitWindowOf(*frame, path);
    ASSERT_NE(reopened, nullptr) << DescribeWindows(*frame);
    CCktDoc* circuit = reopened->View().GetDocument();
    EXPECT_EQ(circuit->m_pProject, project);
    // The kept graphs name no freed circuit while they are worked in.
    for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
        Activate(graph);
        frame->RefreshCommandUI();
        const CCktDoc* named = graph->View().GetCircuitDoc();
        EXPECT_TRUE(named == nullptr || named == circuit);
        EXPECT_GT(graph->View().GetGraphDoc()->GetSignalCount(), 0);
    }
    Activate(reopened);
    Schematic sheet(*reopened);
    UserHands hands(*frame, sheet);
    std::vector<GraphWidget*> fresh;
    EXPECT_TRUE(Run(hands, 2, &fresh))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_EQ(fresh.size(), 2u) << DescribeWindows(*frame);
    for (GraphWidget* graph : fresh) EXPECT_EQ(graph->View().GetCircuitDoc(), circuit);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// File > New > New Digital Circuit, run and stopped, its timing diagram
// shown; File > Save As pld3.ckt, File > Close and Yes to closing the entire
// project: the project leaves the tree and every window of it closes, the
// diagram too. File > Open pld3.ckt: one project "pld3" holds it, listed
// once, with no graphs left from before.
TEST_F(ProjectTree, ACircuitClosedWithItsProjectIsListedOnceWhenOpenedAgain) {
    Start();
    Trigger(ID_NEW_DIGITAL_CIRCUIT);
    auto* widget = dynamic_cast<CktViewWidget*>(frame->MdiArea()->activeSubWindow()->widget());
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    CCktDoc* doc = widget->View().GetDocument();
    frame->RefreshCommandUI();
    Trigger(ID_RUN);
    ASSERT_TRUE(PumpUntil([&] { return doc->digitalTime >= 2000; }))
        << "the run stood at " << doc->digitalTime;
    Trigger(ID_SHOW_TRACE);
    PumpUntil([&] { return !Windows<DigitalGraphWidget>(*frame).empty(); });
    ASSERT_EQ(Windows<DigitalGraphWidget>(*frame).size(), 1u) << DescribeWindows(*frame);
    const std::string trace =
        Windows<DigitalGraphWidget>(*frame).front()->View().GetGraphDoc()->GetTitle();

    const std::string path = work.Path("pld3.ckt");
    Activate(widget);
    ui.AnswerFile(path);
    Trigger(ID_FILE_SAVE_AS);
    ASSERT_EQ(doc->GetPathName(), path);
    CCircuitWorkspace& workspace = *workbench.App().m_pWorkspace;
    ASSERT_NE(workspace.FindProjectByTitle("pld3"), nullptr) << Outline();
    EXPECT_EQ(Count(QStringLiteral("pld3 Graphs")), 1) << Outline();
    EXPECT_EQ(Count(QString::fromStdString(trace)), 1) << Outline();
    EXPECT_EQ(WindowMenuCount(trace), 1) << ::testing::PrintToString(WindowMenuEntries());

    Activate(widget);
    ui.Clear();
    ui.Answer(MsgAnswer::Yes);  // the entire project
    Trigger(ID_FILE_CLOSE);
    PumpUntil([&] { return Windows<DigitalGraphWidget>(*frame).empty(); });
    Settle();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "There are still graphs and/or text windows open for this project.  "
                              "Would you like to close the entire project?"});
    EXPECT_EQ(CircuitWindowOf(*frame, path), nullptr) << DescribeWindows(*frame);
    EXPECT_TRUE(Windows<DigitalGraphWidget>(*frame).empty()) << DescribeWindows(*frame);
    EXPECT_EQ(WindowMenuCount(trace), 0) << ::testing::PrintToString(WindowMenuEntries());
    EXPECT_EQ(workspace.FindProjectByTitle("pld3"), nullptr) << Outline();
    for (const char* gone : {"pld3", "pld3.ckt", "pld3 Graphs"})
        EXPECT_EQ(Count(QString::fromLatin1(gone)), 0) << gone << " in\n" << Outline();
    EXPECT_EQ(Count(QString::fromStdString(trace)), 0) << Outline();
    // A rebuild of the tree agrees.
    frame->RebuildWorkspaceTree();
    EXPECT_EQ(Count(QStringLiteral("pld3")), 0) << Outline();

    ui.Clear();
    ui.AnswerFile(path);
    Trigger(ID_FILE_OPEN);
    CktViewWidget* again = CircuitWindowOf(*frame, path);
    ASSERT_NE(again, nullptr) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    const auto pld3 = std::ranges::count_if(workspace.GetProjects(), [](CCircuitProject* p) {
        return SameNameNoCase(p->GetTitle(), "pld3") || p->m_circuitTitle == "pld3.ckt";
    });
    EXPECT_EQ(pld3, 1) << Outline();
    CCircuitProject* project = again->View().GetDocument()->m_pProject;
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetTitle(), "pld3");
    EXPECT_EQ(project->m_circuitPath, path);
    EXPECT_EQ(project->m_graphs.size(), 0u);
    EXPECT_EQ(Count(QStringLiteral("pld3")), 1) << Outline();
    EXPECT_EQ(Count(QStringLiteral("pld3.ckt")), 1) << Outline();
    EXPECT_EQ(Count(QStringLiteral("pld3 Graphs")), 0) << Outline();
    EXPECT_EQ(WindowMenuCount("pld3.ckt"), 1) << ::testing::PrintToString(WindowMenuEntries());
    frame->RebuildWorkspaceTree();
    EXPECT_EQ(Count(QStringLiteral("pld3.ckt")), 1) << Outline();
}

// The program's first circuit closed, then three times over a copy of the
// RC low-pass opened, run with the Run button and closed with File > Close,
// Yes to closing the entire project: each closed project leaves the tree,
// also the one that was the workspace's last; the tree lists no project
// then, as a rebuild of it does. The menu bar, whose menus changed with
// the active window all along, keeps no menu it no longer shows.
TEST_F(ProjectTree, TheLastProjectClosedLeavesTheTree) {
    Start();
    CCircuitWorkspace& workspace = *workbench.App().m_pWorkspace;
    ASSERT_EQ(workspace.GetProjects().size(), 1u);
    const QString first = QString::fromStdString(workspace.GetProjects().front()->GetTitle());
    CloseEverything();
    ASSERT_TRUE(workspace.GetProjects().empty()) << Outline();
    EXPECT_EQ(Count(first), 0) << Outline();
    // The workspace's item alone.
    const std::string empty = "Workspace\n";
    EXPECT_EQ(Outline(), empty);
    for (const char* copy : {"cycle1.ckt", "cycle2.ckt", "cycle3.ckt"}) {
        SCOPED_TRACE(copy);
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt", copy);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        const QString project =
            QString::fromStdString(widget->View().GetDocument()->m_pProject->GetTitle());
        ASSERT_EQ(RunExample(*widget).size(), 2u);
        ASSERT_EQ(Count(project), 1) << Outline();

        Activate(widget);
        widget->View().GetDocument()->SetModifiedFlag(false);
        ui.Clear();
        ui.Answer(MsgAnswer::Yes);  // the entire project
        Trigger(ID_FILE_CLOSE);
        PumpUntil([&] { return frame->MdiArea()->subWindowList().isEmpty(); });
        Settle();
        EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << DescribeWindows(*frame);
        EXPECT_TRUE(workspace.GetProjects().empty());
        EXPECT_EQ(Count(project), 0) << Outline();
        EXPECT_EQ(Outline(), empty);
        frame->RebuildWorkspaceTree();
        EXPECT_EQ(Outline(), empty);
        EXPECT_EQ(HeldMenus(), ShownMenus());
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// File > New > New Netlist with a DC sweep typed in, F5: one graph window
// for the sweep's result, holding its curve; Edit > Edit Plots in it, closed
// with OK, leaves it the only window of that name in the Window menu and
// the only graph of the project.
TEST_F(ProjectTree, ANetlistsSweepKeepsOneGraphWindowThroughEditPlots) {
    Start();
    Trigger(ID_NEW_NETLIST);
    std::vector<CNetlistView*> netlists = Windows<CNetlistView>(*frame);
    ASSERT_EQ(netlists.size(), 1u) << DescribeWindows(*frame);
    CNetlistView& view = *netlists.front();
    CNetlistDoc* doc = view.GetNetlistDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetTitle(), "Netlist1");
    view.setPlainText(
        QStringLiteral("divider\nV1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n"
                       ".dc V1 0 4 1\n.end\n"));
    Activate(&view);
    const NewWindows<GraphWidget> fresh(*frame);
    Trigger(ID_RUN);
    ASSERT_TRUE(PumpUntil([&] { return EngineDone() && fresh.Count() >= 1; }))
        << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
    const std::string title = "Netlist1-DC Transfer-0-Graph";
    ASSERT_EQ(fresh.Count(), 1u) << DescribeWindows(*frame);
    GraphWidget* graph = fresh.Found().front();
    CGraphDoc* graphDoc = graph->View().GetGraphDoc();
    EXPECT_EQ(graphDoc->GetTitle(), title);
    EXPECT_EQ(WindowMenuCount(title), 1) << ::testing::PrintToString(WindowMenuEntries());

    Activate(graph);
    ASSERT_TRUE(OkDialogOf(ID_EDIT_PLOTS));
    Settle();

    EXPECT_EQ(WindowMenuCount(title), 1) << ::testing::PrintToString(WindowMenuEntries());
    const std::vector<GraphWidget*> graphs = Windows<GraphWidget>(*frame);
    ASSERT_EQ(graphs.size(), 1u) << DescribeWindows(*frame);
    EXPECT_EQ(graphs.front(), graph);
    CCircuitProject* project = doc->m_project;
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->m_graphs.size(), 1u) << Outline();
    EXPECT_EQ(project->m_graphs.docs[0], graphDoc);
    EXPECT_EQ(Count(QString::fromStdString(title)), 1) << Outline();
    // It shows the sweep: v(2) is half of V1 at each of its five points.
    CSimulationResult* result = graphDoc->GetSimulationResult();
    ASSERT_NE(result, nullptr);
    TSignal* middle = result->FindSignal("v(2)");
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->GetCount(), 5);
    for (int32_t p = 0; p < 5; ++p) EXPECT_NEAR(middle->GetReal(p), 0.5 * p, 1e-6) << p;
    EXPECT_GE(graphDoc->CountVisiblePlots(), 1);
    doc->SetModifiedFlag(false);
}

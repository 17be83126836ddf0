#include "app/ui/MainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Patience.h"
#include "QtTestArgs.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/TreeFind.h"
#include "app/ui/LogView.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "app/ui/Workbench.h"
#include "platform/Application.h"
#include "platform/Idle.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtTimers.h"

namespace {

QAction* FindAction(QWidget& frame, int id) {
    for (QAction* menu : frame.findChild<QMenuBar*>()->actions()) {
        if (!menu->menu()) continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->data().toInt() == id) return item;
        }
    }
    return nullptr;
}

TEST(MainFrame, ShowsMdiAreaMenuBarAndStatusBar) {
    QApplication app(g_argc, g_argv);
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();

    ASSERT_NE(frame.MdiArea(), nullptr);
    EXPECT_EQ(frame.centralWidget(), frame.MdiArea());
    EXPECT_TRUE(frame.MdiArea()->isVisible());
    ASSERT_NE(frame.findChild<QMenuBar*>(), nullptr);
    EXPECT_TRUE(frame.menuBar()->isVisible());
    EXPECT_EQ(frame.menuBar()->actions().value(0)->text(), "&File");
    ASSERT_NE(frame.findChild<QStatusBar*>(), nullptr);
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");

    const QImage picture = frame.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), frame.size() * picture.devicePixelRatio());
    // A real window: the menu and status texts, the bars and the MDI area
    // leave many colours, where a blank surface leaves one.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 4) << "the picture of the main window is nearly blank";
    picture.save(QStringLiteral(Z9_BINARY_DIR "/MainFrame_smoke.png"));
}

TEST(MainFrame, FileExitClosesTheWindow) {
    QApplication app(g_argc, g_argv);
    CMainFrame frame;
    frame.show();
    QAction* exit = FindAction(frame, 57665);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "E&xit");
    exit->trigger();
    EXPECT_FALSE(frame.isVisible());
}

// Which toolbars show, as in the bar rules' tests: P plot control, S symbol
// editor, M main, R simulation, W the Workspace/Devices bar.
std::string Showing(CMainFrame& frame) {
    std::string text;
    const std::pair<FrameBar, char> bars[] = {{FrameBar::PlotControl, 'P'},
                                              {FrameBar::SymbolEditor, 'S'},
                                              {FrameBar::Main, 'M'},
                                              {FrameBar::Simulation, 'R'}};
    for (const auto& [bar, letter] : bars)
        if (frame.ToolBar(bar)->isVisible()) text += letter;
    if (frame.TabViewBar()->isVisible()) text += 'W';
    return text;
}

QMdiSubWindow* AddView(CMainFrame& frame, QWidget* view, ViewKind kind) {
    SetViewKind(view, kind);
    QMdiSubWindow* window = frame.MdiArea()->addSubWindow(view);
    window->show();
    frame.MdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    return window;
}

// Two projects the tree shows; a double click makes a project the active
// one, which the workspace then tells the tree.
class TwoProjects : public WorkspaceTreeHost {
public:
    WorkspaceTree* tree = nullptr;
    TreeWorkspace workspace;
    TwoProjects() {
        workspace.title = "Bench";
        for (const char* title : {"Amp", "Filter"}) {
            TreeProject project;
            project.title = title;
            project.circuitOpen = true;
            project.circuitTitle = std::string(title) + ".ckt";
            workspace.projects.push_back(project);
        }
        workspace.activeProject = "Amp";
    }
    TreeWorkspace DescribeWorkspace() const override { return workspace; }
    void SetActiveProject(const std::string& p) override {
        workspace.activeProject = p;
        tree->UpdateActiveProject();
    }
};

TEST(MainFrame, BarsFollowTheActiveViewAndTheTreeTakesDoubleClicks) {
    QApplication app(g_argc, g_argv);
    TwoProjects projects;
    CMainFrame frame(&projects);
    projects.tree = &frame.Tree();
    ASSERT_EQ(frame.CreateTabViewBar(), 1);
    frame.RebuildWorkspaceTree();
    frame.show();
    QApplication::processEvents();

    // After creation only the main toolbar and the bar at the left show.
    EXPECT_EQ(Showing(frame), "MW");
    EXPECT_EQ(frame.dockWidgetArea(frame.TabViewBar()), Qt::LeftDockWidgetArea);
    EXPECT_LE(frame.TabViewBar()->width(), 200);
    EXPECT_EQ(frame.ToolBar(FrameBar::Main)->actions().size(), 19);
    EXPECT_EQ(frame.ToolBar(FrameBar::PlotControl)->actions().size(), 16);
    EXPECT_EQ(frame.ToolBar(FrameBar::SymbolEditor)->actions().size(), 22);
    EXPECT_EQ(frame.SimToolBar()->m_timeField->text(), "0");
    EXPECT_EQ(frame.SimToolBar()->m_stateField->text(), "Idle");
    EXPECT_TRUE(frame.SimToolBar()->m_timeField->isReadOnly());
    EXPECT_EQ(frame.SimToolBar()->m_timeField->width(), 112);
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        EXPECT_NE(frame.statusBar()->findChild<QLabel*>(indicator), nullptr) << indicator;

    auto* text = new QPlainTextEdit;
    AddView(frame, text, ViewKind::Text);
    EXPECT_EQ(Showing(frame), "PMRW");
    EXPECT_EQ(frame.Bars().m_pBarOwnerView, text);
    // The text window does not want the parts list: the Devices tab goes.
    EXPECT_EQ(frame.TabViewBar()->GetPageCount(), 1);
    auto* symbols = new QWidget;
    AddView(frame, symbols, ViewKind::SymbolEditor);
    EXPECT_EQ(Showing(frame), "S");
    AddView(frame, new QWidget, ViewKind::Schematic);
    EXPECT_EQ(Showing(frame), "PMRW");
    EXPECT_EQ(frame.TabViewBar()->GetPageCount(), 2);
    // The user hides the main toolbar from the View menu.
    frame.RunCommand(59392);
    EXPECT_EQ(Showing(frame), "PRW");
    CCmdUI toolbarItem(59392);
    frame.UpdateCommand(toolbarItem);
    EXPECT_TRUE(toolbarItem.IsEnabled());
    EXPECT_EQ(toolbarItem.GetCheck(), 0);
    frame.RefreshCommandUI();
    EXPECT_FALSE(frame.ToolBar(FrameBar::Main)->actions()[0]->isEnabled());

    // A double click on a project makes it the active, bold one.
    CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
    frame.TabViewBar()->SetActivePage(tree);
    QApplication::processEvents();
    QTreeWidgetItem* filter = tree->ItemFor(Find(frame.Tree().Root(), "Filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->font(0).bold());
    tree->setCurrentItem(filter);
    const QPoint at = tree->visualItemRect(filter).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &click);
    EXPECT_EQ(projects.workspace.activeProject, "Filter");
    filter = tree->ItemFor(Find(frame.Tree().Root(), "Filter"));
    EXPECT_TRUE(filter->font(0).bold());
    EXPECT_FALSE(tree->ItemFor(Find(frame.Tree().Root(), "Amp"))->font(0).bold());
    EXPECT_EQ(frame.Selection().m_nTreeOpenGuard, 1);
    // Right-clicking where no item is leaves the menu to the bar.
    EXPECT_FALSE(tree->ShowContextMenu(tree->viewport()->mapToGlobal(QPoint(5, 400))));

    const QImage picture = frame.grab().toImage();
    picture.save(QStringLiteral(Z9_BINARY_DIR "/MainFrame_bars.png"));

    // Parts List from the workspace tab brings the Devices tab forward.
    frame.RunCommand(40336);
    EXPECT_EQ(frame.TabViewBar()->GetActivePage(), frame.TabViewBar()->CategoryTree());
}

// The CAP, NUM and SCRL panes show the keyboard's lamps as they were read
// at the first idle pass and at the pass after each key or activation; the
// passes between (a timer's work, a Go's steps) ask the display nothing.
TEST(MainFrame, TheLockPanesAreReadAfterAKeyOrAnActivation) {
    QApplication app(g_argc, g_argv);
    CMainFrame frame;
    int reads = 0;
    LockKeyStates keys;
    frame.m_readLockKeys = [&] {
        ++reads;
        return std::optional<LockKeyStates>(keys);
    };
    frame.show();
    QApplication::processEvents();
    const auto shown = [&] {
        std::string panes;
        for (const char* name : {"CAP", "NUM", "SCRL"})
            if (frame.statusBar()->findChild<QLabel*>(name)->isEnabled()) panes += name;
        return panes;
    };
    Idle::RunOnce(0);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(shown(), "");

    const struct {
        const char* what;
        QEvent::Type event;  // QEvent::None: none came
        LockKeyStates keys;
        int reads;
        const char* shown;
    } passes[] = {
        {"passes with no key", QEvent::None, {true, false, false}, 1, ""},
        {"a key pressed", QEvent::KeyPress, {true, false, false}, 2, "CAP"},
        {"and let go", QEvent::KeyRelease, {true, true, false}, 3, "CAPNUM"},
        {"more passes", QEvent::None, {false, false, true}, 3, "CAPNUM"},
        {"back from another program", QEvent::WindowActivate, {false, false, true}, 4, "SCRL"},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.what);
        keys = pass.keys;
        if (pass.event == QEvent::KeyPress || pass.event == QEvent::KeyRelease) {
            QKeyEvent key(pass.event, Qt::Key_CapsLock, Qt::NoModifier);
            QApplication::sendEvent(frame.MdiArea(), &key);
        } else if (pass.event != QEvent::None) {
            QEvent event(pass.event);
            QApplication::sendEvent(&frame, &event);
        }
        for (int i = 0; i < 3; ++i) Idle::RunOnce(0);
        EXPECT_EQ(reads, pass.reads);
        EXPECT_EQ(shown(), pass.shown);
    }
}

// A toolbar button's state follows what it depends on: at the pass after a
// command, and within a moment after a change that no input brought, even
// while passes come every millisecond; a hidden bar is left alone.
// A frame whose table a test fills.
class TableFrame : public CMainFrame {
public:
    using CMainFrame::AddCommand;
};

TEST(MainFrame, ToolbarStatesFollowChangesThatNoInputBrought) {
    QApplication app(g_argc, g_argv);
    TableFrame frame;
    bool enabled = false;
    int asked = 0;
    frame.AddCommand(
        ID_FILE_NEW, [](int) {},
        [&](CCmdUI& ui) {
            ++asked;
            ui.Enable(enabled);
        });
    frame.show();
    QApplication::processEvents();
    QAction* button = frame.ToolBar(FrameBar::Main)->actions()[0];
    ASSERT_EQ(button->data().toInt(), ID_FILE_NEW);
    Idle::RunOnce(0);
    EXPECT_FALSE(button->isEnabled());

    // A command: the next pass shows what it changed.
    frame.AddCommand(ID_APP_ABOUT, [&](int) { enabled = true; });
    frame.RunCommand(ID_APP_ABOUT);
    Idle::RunOnce(0);
    EXPECT_TRUE(button->isEnabled());

    // A change of a timer's, with passes as often as a Go Fast's steps
    // bring them: those right after an update ask nothing (unless a busy
    // machine held this test up for the whole lag)...
    enabled = false;
    asked = 0;
    QElapsedTimer held;
    held.start();
    for (int i = 0; i < 10; ++i) Idle::RunOnce(0);
    if (held.elapsed() < CMainFrame::kCommandStateLagMs) EXPECT_EQ(asked, 0);
    // ...and the change shows within a moment all the same.
    const auto start = std::chrono::steady_clock::now();
    while (button->isEnabled() &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        Idle::RunOnce(0);
        QThread::msleep(1);
    }
    EXPECT_FALSE(button->isEnabled());

    // A hidden bar's buttons wait until it shows, and then follow without
    // a command or any input.
    frame.ToolBar(FrameBar::Main)->hide();
    enabled = true;
    frame.RunCommand(ID_APP_ABOUT);
    Idle::RunOnce(0);
    EXPECT_FALSE(button->isEnabled());
    frame.ToolBar(FrameBar::Main)->show();
    const auto shown = std::chrono::steady_clock::now();
    while (!button->isEnabled() &&
           std::chrono::steady_clock::now() - shown < std::chrono::minutes(2)) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        Idle::RunOnce(0);
        QThread::msleep(1);
    }
    EXPECT_TRUE(button->isEnabled());
}

// Signals and plots added one at a time take their sorted places in the
// window as single items, with their picture, the open items staying open;
// only a change of another kind fills the window again, and it then shows
// the same items.
TEST(MainFrame, AnAddedSignalOrPlotJoinsTheTreeWindowAlone) {
    QApplication app(g_argc, g_argv);
    TwoProjects projects;
    TreeProject& amp = *projects.workspace.projects[0];
    amp.results = {{"amp-run", true, {"v(a)", "v(c)"}, false, "", {}}};
    amp.graphs = {{true, "amp-graph", "", {{"v(a)", false, false}}, {}}};
    CMainFrame frame(&projects);
    projects.tree = &frame.Tree();
    ASSERT_EQ(frame.CreateTabViewBar(), 1);
    frame.RebuildWorkspaceTree();
    frame.show();
    CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
    frame.TabViewBar()->SetActivePage(tree);
    QApplication::processEvents();
    const TreeItem* results = Find(frame.Tree().Root(), "amp-run");
    const TreeItem* graph = Find(frame.Tree().Root(), "amp-graph");
    ASSERT_NE(results, nullptr);
    ASSERT_NE(graph, nullptr);
    tree->ItemFor(results->parent)->setExpanded(true);
    tree->ItemFor(results)->setExpanded(true);
    const int refills = tree->RefillCount();

    frame.Tree().AddResultSignalItem(amp, "amp-run", "v(b)");
    frame.Tree().AddResultSignalItem(amp, "amp-run", "V(D)");
    frame.Tree().AddPlotItem(amp, "amp-graph", "v(b)", true);
    EXPECT_EQ(tree->RefillCount(), refills);
    QTreeWidgetItem* shown = tree->ItemFor(results);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->childCount(), 4);
    const QStringList expected = {"v(a)", "v(b)", "v(c)", "V(D)"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown->child(i)->text(0), expected[i]);
        EXPECT_EQ(tree->CoreItem(shown->child(i)), results->Child(size_t(i)));
        EXPECT_FALSE(shown->child(i)->icon(0).isNull()) << i;
    }
    EXPECT_TRUE(shown->isExpanded());
    QTreeWidgetItem* plot = tree->ItemFor(graph->Child(1));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->text(0), "v(b)");
    EXPECT_TRUE(plot->font(0).bold());
    EXPECT_EQ(plot->parent(), tree->ItemFor(graph));
    EXPECT_FALSE(tree->ItemFor(graph->Child(0))->font(0).bold());

    // A removal fills the window again, from the same core items.
    frame.Tree().RemoveResultSignalItem(amp, "amp-run", "v(b)");
    EXPECT_EQ(tree->RefillCount(), refills + 1);
    shown = tree->ItemFor(results);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->childCount(), 3);
    EXPECT_EQ(shown->child(1)->text(0), "v(c)");
    EXPECT_TRUE(shown->isExpanded());
    EXPECT_TRUE(tree->ItemFor(graph->Child(1))->font(0).bold());
}

// A graph window in a main window 1400 pixels wide, and at the frame's own
// first size: every tool of the plot-control bar has its button on the bar,
// none behind the overflow arrow; the main and simulation tools too.
TEST(MainFrame, EveryGraphToolIsReachable) {
    QApplication app(g_argc, g_argv);
    CMainFrame frame;
    ASSERT_EQ(frame.CreateTabViewBar(), 1);
    frame.show();
    QApplication::processEvents();
    AddView(frame, new QWidget, ViewKind::Graph);
    ASSERT_EQ(Showing(frame), "PMRW");
    for (int width : {1400, 1024}) {
        SCOPED_TRACE(width);
        frame.resize(width, 768);
        QApplication::processEvents();
        for (FrameBar which : {FrameBar::PlotControl, FrameBar::Main, FrameBar::Simulation}) {
            QToolBar* bar = frame.ToolBar(which);
            const std::string name = bar->windowTitle().toStdString();
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || action->data().toInt() == 0) continue;
                QWidget* button = bar->widgetForAction(action);
                ASSERT_NE(button, nullptr) << name << " " << action->data().toInt();
                EXPECT_TRUE(button->isVisible()) << name << " " << action->data().toInt();
                const QRect inFrame(button->mapTo(&frame, QPoint(0, 0)), button->size());
                EXPECT_TRUE(frame.rect().contains(inFrame))
                    << name << " " << action->data().toInt();
            }
            if (auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
                EXPECT_FALSE(more->isVisible()) << name;
        }
    }
}

TEST(MainFrame, AnAbandonedCloseKeepsTheWindowAndWritesTheLayouts) {
    QApplication app(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;
    CMainFrame frame;
    frame.CreateTabViewBar();
    frame.show();
    bool modified = true;
    frame.m_fillCloseRequest = [&](CloseRequest& request) {
        request.documents.push_back({ClosingDocument::Kind::Circuit, [] { return false; },
                                     [&] { return modified; }, [&](bool m) { modified = m; }});
    };
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(modified);
    EXPECT_FALSE(frame.m_bAppClosing);
    EXPECT_TRUE(ui.Texts().empty());
    const Profile profile(std::filesystem::path(config.path().toStdString()) / "profile.ini");
    EXPECT_EQ(profile.GetProfileInt("Benchtop", "Version", 0), 2);
    std::vector<uint8_t> layout;
    EXPECT_TRUE(profile.GetProfileBinary("Z9Irure4", "Main", layout));
    EXPECT_FALSE(layout.empty());
    frame.m_fillCloseRequest = nullptr;
    EXPECT_TRUE(frame.close());
    qunsetenv("Z9_CONFIG_DIR");
}

TEST(LogView, ReadOnlyTextInTheSharedFont) {
    QApplication app(g_argc, g_argv);
    LogFont shared = DefaultLogWindowFont();
    CLogView first(shared);
    EXPECT_TRUE(first.isReadOnly());
    EXPECT_EQ(first.font().family(), "Arial");
    first.SetTextChars("Circuit: amp\nDoing analysis");
    EXPECT_EQ(first.GetText(), "Circuit: amp\nDoing analysis");

    CLogView other(shared);
    ScriptedUi ui;
    FontChoice courier;
    std::strcpy(courier.font.faceName, "Courier");
    courier.font.height = -13;
    ui.AnswerFont(courier);
    first.OnChooseFont();
    EXPECT_EQ(first.font().family(), "Courier");
    EXPECT_EQ(other.font().family(), "Arial");  // open windows keep theirs
    CLogView later(shared);
    EXPECT_EQ(later.font().family(), "Courier");
}

// A run's table: headings right-aligned in 18 characters, values as the
// engine gives them, each cell after a tab.
TEST(LogView, ARunsColumnHeadingsStandOverTheirValues) {
    QApplication app(g_argc, g_argv);
    const LogFont shared = DefaultLogWindowFont();
    const auto heading = [](const char* name) { return QString(name).rightJustified(18); };
    // The log font, then one the user chose larger.
    for (const int height : {shared.height, -24}) {
        LogFont font = shared;
        font.height = height;
        CLogView log(font);
        log.resize(1600, 300);
        log.show();
        const QString headings = heading("TIME") + "\t" + heading("v(n1)") + "\t" +
                                 heading("i(v1)") + "\t" + heading("v(2)");
        const QString values = "+1.000000e-06\t999.96m\t-41.48n\t1.00";
        log.SetText((headings + "\n" + values).toStdString());
        // Where each cell starts on both lines.
        const auto starts = [&](size_t line) {
            std::vector<int> xs;
            const std::string_view text = log.Text().Line(line);
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] == '\t') xs.push_back(log.CursorRect({line, i + 1}).x());
            return xs;
        };
        EXPECT_EQ(starts(0), starts(1)) << height;
        EXPECT_EQ(starts(0).size(), 3u) << height;
        // The heading's text ends before the next column begins.
        const QFontMetrics metrics(log.font());
        EXPECT_LT(metrics.horizontalAdvance(heading("v(n1)")), log.tabStopDistance()) << height;
    }
}

TEST(LogView, ToolbarSaveAndRouting) {
    QApplication qapp(g_argc, g_argv);
    CApplication app;
    CMainFrame frame;
    app.SetMainWnd(&frame);
    frame.CreateTabViewBar();
    frame.show();
    auto* log = new CLogView(frame.m_logWindowFont);
    log->SetText("Circuit: amp\n");
    QMdiSubWindow* logWindow = AddView(frame, log, ViewKind::Log);
    EXPECT_EQ(ViewKindOf(log), ViewKind::Log);
    EXPECT_EQ(Showing(frame), "PMRW");

    // Toolbar: the log hides the main toolbar; the frame's wish follows
    // only when the log is deactivated.
    frame.RunCommand(59392);  // the log's own toggle, not the frame's
    EXPECT_FALSE(frame.ToolBar(FrameBar::Main)->isVisible());
    EXPECT_TRUE(frame.Bars().m_bShowMainToolBar);
    CCmdUI item(59392);
    frame.UpdateCommand(item);
    EXPECT_EQ(item.GetCheck(), 0);
    AddView(frame, new QPlainTextEdit, ViewKind::Text);
    EXPECT_FALSE(frame.Bars().m_bShowMainToolBar);

    QTemporaryDir dir;
    ScriptedUi ui;
    ui.AnswerFile((dir.path() + "/amp.log").toStdString());
    frame.MdiArea()->setActiveSubWindow(logWindow);
    frame.RunCommand(40150);  // the active view takes it first
    EXPECT_EQ(ui.Records().size(), 1u);
    QFile saved(dir.path() + "/amp.log");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Circuit: amp\n"));
    app.SetMainWnd(nullptr);
}

std::string Outline(const TreeItem& item, int depth = 0) {
    std::string out = std::string(depth * 2, ' ') + item.text + " [" + std::to_string(item.image) +
                      "]" + (item.bold ? "*" : "") + "\n";
    for (const auto& child : item.children) out += Outline(*child, depth + 1);
    return out;
}

TEST(Workbench, AProjectOnTheCommandLineAppearsInTheTree) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;  // no parts database and no model tables beside the tests
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start(Z9_FIXTURES_DIR "/app/closed-members.z9p"));
        CMainFrame& frame = *workbench.Frame();
        QApplication::processEvents();
        EXPECT_EQ(Outline(*frame.Tree().Root()),
                  "Workspace [4]*\n"
                  "  closed-members.z9p [1]*\n"
                  "    amp.ckt [8]\n"
                  "    closed-members.z9p Graphs [14]\n"
                  "      amp.gra [15]\n"
                  "    closed-members.z9p Text Windows [16]\n"
                  "      notes.txt [17]\n");
        EXPECT_EQ(Showing(frame), "MW");
        EXPECT_LE(frame.TabViewBar()->width(), 200);

        // A second project becomes the active one; a double click on the
        // first brings it back.
        const QString second = config.path() + "/second.z9p";
        ASSERT_TRUE(QFile::copy(Z9_FIXTURES_DIR "/app/closed-members.z9p", second));
        workbench.App().OpenDocumentFile(second.toStdString());
        CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
        frame.TabViewBar()->SetActivePage(tree);
        QApplication::processEvents();
        const TreeItem* first = Find(frame.Tree().Root(), "closed-members.z9p");
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->bold);
        EXPECT_TRUE(Find(frame.Tree().Root(), "second.z9p")->bold);
        tree->setCurrentItem(tree->ItemFor(first));
        const QPoint at = tree->visualItemRect(tree->ItemFor(first)).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
        first = Find(frame.Tree().Root(), "closed-members.z9p");
        EXPECT_TRUE(first->bold);
        EXPECT_TRUE(tree->ItemFor(first)->font(0).bold());
        EXPECT_FALSE(Find(frame.Tree().Root(), "second.z9p")->bold);
        EXPECT_EQ(workbench.App().m_pWorkspace->GetActiveProject()->GetTitle(),
                  "closed-members.z9p");
        EXPECT_EQ(workbench.App().m_strSelProject, "closed-members.z9p");

        // A text window, then a symbol-editor stand-in, switch the bars.
        AddView(frame, new QPlainTextEdit, ViewKind::Text);
        EXPECT_EQ(Showing(frame), "PMRW");
        AddView(frame, new QWidget, ViewKind::SymbolEditor);
        EXPECT_EQ(Showing(frame), "S");
        AddView(frame, new QPlainTextEdit, ViewKind::Text);
        frame.grab().toImage().save(QStringLiteral(Z9_BINARY_DIR "/Workbench_project.png"));
    }
    qunsetenv("Z9_CONFIG_DIR");
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the event loop for a while. Its clock is a widget's own timer, which
// is no activity: waiting must not wake the idle work it watches.
class Rest : public QWidget {
public:
    void For(int ms) {
        QEventLoop loop;
        m_loop = &loop;
        const int id = startTimer(ms, Qt::PreciseTimer);
        loop.exec();
        killTimer(id);
        m_loop = nullptr;
    }

protected:
    void timerEvent(QTimerEvent*) override {
        if (m_loop != nullptr) m_loop->quit();
    }

private:
    QEventLoop* m_loop = nullptr;
};

// Rests in short stretches until done holds; false when the patience ran
// out first.
bool RestUntil(Rest& rest, const std::function<bool()>& done) {
    return WaitUntil(done, [&rest] { rest.For(20); });
}

TEST(Workbench, RestsWhenLeftAloneAndUpdatesOnceAfterActivity) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;  // no parts database beside the tests
    QtTimers timers;
    ScopedTimersInstall timersInstalled(timers);
    QtIdle idle;
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start(""));
        CMainFrame& frame = *workbench.Frame();
        std::vector<long> counts;
        auto probe = Idle::Add([&](long count) {
            counts.push_back(count);
            return false;
        });
        Rest rest;
        rest.For(1000);  // start-up settles

        // Two seconds alone: no idle passes to speak of and almost no
        // processor time (a busy loop would take the whole two seconds).
        counts.clear();
        const long passesBefore = idle.Passes();
        const double cpuBefore = ProcessCpuSeconds();
        rest.For(2000);
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        EXPECT_LE(idle.Passes() - passesBefore, 2);
        EXPECT_LT(cpu, 0.4) << "seconds of processor time at rest";

        // A mouse move: one round of idle work, then rest.
        counts.clear();
        QWidget* target = frame.MdiArea()->viewport();
        const QPoint at(40, 30);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_TRUE(RestUntil(rest, [&] { return !counts.empty(); }));
        rest.For(500);
        EXPECT_EQ(counts, std::vector<long>{0});
        // The same place again is no move.
        QMouseEvent again(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &again);
        rest.For(300);
        EXPECT_EQ(counts, std::vector<long>{0});

        // A command arriving from the event loop: one round that shows its
        // effect on the toolbar states, then rest.
        counts.clear();
        QMetaObject::invokeMethod(
            &frame, [&frame] { frame.RunCommand(ID_VIEW_TOOLBAR); }, Qt::QueuedConnection);
        EXPECT_TRUE(RestUntil(
            rest, [&] { return !counts.empty() && !frame.ToolBar(FrameBar::Main)->isVisible(); }));
        rest.For(500);
        EXPECT_EQ(counts, std::vector<long>{0});
        EXPECT_FALSE(frame.ToolBar(FrameBar::Main)->isVisible());
        counts.clear();
        rest.For(1000);
        EXPECT_TRUE(counts.empty());
    }
    qunsetenv("Z9_CONFIG_DIR");
}

TEST(Workbench, StartsAndQuitsCleanlyOffscreen) {
    QCoreApplication app(g_argc, g_argv);
    QProcess workbench;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("Z9_QUIT_AFTER_START"), QStringLiteral("1"));
    // The program writes its settings when it ends.
    QTemporaryDir config;
    env.insert(QStringLiteral("Z9_CONFIG_DIR"), config.path());
    // The desktop registration goes into the same fresh folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), config.path() + QStringLiteral("/share"));
    workbench.setProcessEnvironment(env);
    workbench.setProcessChannelMode(QProcess::ForwardedChannels);
    workbench.start(QStringLiteral(Z9_WORKBENCH_PATH), {});
    ASSERT_TRUE(workbench.waitForStarted(kPatienceMs)) << Z9_WORKBENCH_PATH;
    ASSERT_TRUE(workbench.waitForFinished(kPatienceMs)) << "the workbench did not quit";
    EXPECT_EQ(workbench.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(workbench.exitCode(), 0);
}

}  // namespace

// A plot dragged from the workspace tree onto a graph window, in the real
// main window: the press and the move start the drag in the tree, which
// keeps the mouse until the button goes up over the graph.
#include <gtest/gtest.h>

#undef signals
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTreeWidget>
#include <string>

#include "QtTestArgs.h"
#include "app/CommandIds.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/TreeFind.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "app/ui/Workbench.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/ui/GraphWidget.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

std::string Outline(const TreeItem& item, int depth = 0) {
    std::string out = std::string(depth * 2, ' ') + item.text + "\n";
    for (const auto& child : item.children) out += Outline(*child, depth + 1);
    return out;
}

class TreeDragTest : public ::testing::Test {
protected:
    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    ScriptedUi ui;
    void SetUp() override { qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("Z9_CONFIG_DIR"); }

    static QAction* CommandAction(CMainFrame& frame, int id) {
        for (QAction* action : frame.findChildren<QAction*>())
            if (action->data().toInt() == id && !action->isSeparator()) return action;
        return nullptr;
    }
    // File > Open > Open Graph...: the graph joins no project of its own,
    // so the test can keep both graphs in one.
    GraphWidget* Open(CMainFrame& frame, const QString& path) {
        ui.AnswerFile(path.toStdString());
        CommandAction(frame, ID_OPEN_GRAPH)->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
            if (auto* widget = dynamic_cast<GraphWidget*>(window->widget()))
                if (widget->View().GetGraphDoc() != nullptr &&
                    widget->View().GetGraphDoc()->GetPathName() == path.toStdString())
                    return widget;
        return nullptr;
    }
    // Press on the tree item, move far enough to begin a drag, and let go
    // at the global point: all of it goes to the tree, as the window system
    // sends it to the widget that took the press.
    static void Send(QWidget* port, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(port->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    }
    static void Drag(CTreeViewWorkspace& tree, QTreeWidgetItem* item, QPoint globalEnd) {
        tree.scrollToItem(item);
        QWidget* port = tree.viewport();
        const QPoint start = tree.visualItemRect(item).center();
        const QPoint end = port->mapFromGlobal(globalEnd);
        Send(port, QEvent::MouseButtonPress, start, Qt::LeftButton);
        Send(port, QEvent::MouseMove,
             start + QPoint(QApplication::startDragDistance() + 10, 4), Qt::LeftButton);
        Send(port, QEvent::MouseMove, end, Qt::LeftButton);
        Send(port, QEvent::MouseButtonRelease, end, Qt::NoButton);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TreeDragTest, APlotDraggedFromTheTreeIsAddedToTheGraphItIsDroppedOn) {
    // Copies, so that nothing the graphs do reaches the fixtures.
    QTemporaryDir files;
    const QString amp = files.path() + "/amp.gra", rc = files.path() + "/rc-transient.gra";
    ASSERT_TRUE(QFile::copy(Z9_FIXTURES_DIR "/graphview/amp.gra", amp));
    ASSERT_TRUE(QFile::copy(Z9_FIXTURES_DIR "/graphview/rc-transient.gra", rc));

    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1200, 800);
    frame.show();
    QApplication::processEvents();
    ui.Clear();  // no parts database beside the tests
    GraphWidget* target = Open(frame, amp);
    GraphWidget* source = Open(frame, rc);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    frame.MdiArea()->tileSubWindows();
    QApplication::processEvents();
    CGraphDoc& targetDoc = *target->View().GetGraphDoc();
    CGraphDoc& sourceDoc = *source->View().GetGraphDoc();
    // Both graphs kept in one project, as the tree lists them.
    Z9FrontEndApp& app = workbench.App();
    auto* project = new CCircuitProject();
    project->SetTitle("Bench");
    app.m_pWorkspace->AddProject(project);
    project->AddGraph(&targetDoc);
    project->AddGraph(&sourceDoc);
    frame.RebuildWorkspaceTree();

    CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
    ASSERT_NE(tree, nullptr);
    frame.TabViewBar()->SetActivePage(tree);
    QApplication::processEvents();
    // A plot of the source graph (of another run than the target's).
    const TreeItem* sourceItem = Find(frame.Tree().Root(), sourceDoc.GetTitle());
    ASSERT_NE(sourceItem, nullptr) << Outline(*frame.Tree().Root()) << sourceDoc.GetTitle();
    const TreeItem* plotItem = nullptr;
    for (const auto& child : sourceItem->children) {
        TSignal* plot = sourceDoc.FindSignal(child->text);
        if (plot != nullptr && !plot->IsIndex() && plotItem == nullptr) plotItem = child.get();
    }
    ASSERT_NE(plotItem, nullptr) << Outline(*frame.Tree().Root());
    const std::string name = plotItem->text;
    TSignal* dragged = sourceDoc.FindSignal(name);
    const size_t plotsBefore = targetDoc.GetSignals().size();
    const QPoint onTarget = target->viewport()->mapToGlobal(target->viewport()->rect().center());

    // Let go over the tree itself: nothing is added and nothing stays carried.
    Drag(*tree, tree->ItemFor(plotItem),
         tree->viewport()->mapToGlobal(tree->viewport()->rect().bottomLeft() + QPoint(5, -5)));
    EXPECT_FALSE(app.m_bTreeDragging);
    EXPECT_EQ(app.m_pDragSignal, nullptr);
    EXPECT_EQ(targetDoc.GetSignals().size(), plotsBefore);

    // Let go over the other graph: it shows the plot.
    plotItem = Find(Find(frame.Tree().Root(), sourceDoc.GetTitle()), name);
    ASSERT_NE(plotItem, nullptr);
    Drag(*tree, tree->ItemFor(plotItem), onTarget);
    EXPECT_FALSE(app.m_bTreeDragging);
    ASSERT_EQ(targetDoc.GetSignals().size(), plotsBefore + 1);
    TSignal* added = targetDoc.GetSignals().back();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetName().find(name), std::string::npos) << added->GetName();
    EXPECT_TRUE(added->IsShown());
    EXPECT_NE(added, dragged);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Texts());
    // The tree lists it under the target graph.
    const TreeItem* targetItem = Find(frame.Tree().Root(), targetDoc.GetTitle());
    ASSERT_NE(targetItem, nullptr);
    EXPECT_NE(Find(targetItem, added->GetName()), nullptr);
    // The graph window last clicked is the one that took the drop.
    EXPECT_EQ(CGraphView::LastClicked(), &target->View());

    if (std::getenv("Z9_SCREENSHOT_DIR") != nullptr) {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        frame.grab().save(QString::fromLocal8Bit(std::getenv("Z9_SCREENSHOT_DIR")) +
                          "/tree-drag-dropped.png");
    }

    // The same plot again: the graph already shows it and says so.
    ui.Clear();
    plotItem = Find(Find(frame.Tree().Root(), sourceDoc.GetTitle()), name);
    ASSERT_NE(plotItem, nullptr);
    Drag(*tree, tree->ItemFor(plotItem), onTarget);
    EXPECT_EQ(targetDoc.GetSignals().size(), plotsBefore + 1);
    EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_FALSE(app.m_bTreeDragging);
}

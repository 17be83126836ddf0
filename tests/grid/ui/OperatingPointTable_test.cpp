// The operating-point table of the common-emitter example as a user meets
// it: the circuit opened with File > Open and run, its table shown (not
// minimized) with the run's values, and opened again from the workspace tree
// after the user minimized it.
#include <QTabWidget>
#include <QTreeWidget>
#include <map>

#include "app/ui/RoadSupport.h"
#include "grid/ui/QtGridWidget.h"
#include "grid/ui/TableWidget.h"
#include "results/SimResParent.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

QTreeWidgetItem* ItemTitled(QTreeWidget& tree, const std::string& title) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(QString::fromLatin1(title), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class OperatingPointTable : public RoadTest {};

TEST_F(OperatingPointTable, TheRunsValuesShowAndTheTreeOpensTheTable) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame* frame = workbench.Frame();
    frame->resize(1280, 900);
    frame->show();
    QApplication::processEvents();
    const std::string path = work.Path("amp.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/common-emitter.ckt", path,
                  fs::copy_options::overwrite_existing);
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* opened = nullptr;
    for (CktViewWidget* widget : Windows<CktViewWidget>(*frame))
        if (widget->View().GetDocument()->GetPathName() == path) opened = widget;
    ASSERT_NE(opened, nullptr) << DescribeWindows(*frame);
    Schematic sheet(*opened);
    UserHands hands(*frame, sheet);

    frame->RefreshCommandUI();
    QAction* run = hands.RunButton();
    ASSERT_TRUE(run != nullptr && run->isEnabled());
    run->trigger();
    ASSERT_TRUE(PumpUntil(
        [] { return EngineRun.running == 0 && EngineRun.currentSession == nullptr; }, 30000));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    TableWidget* table = nullptr;
    for (TableWidget* widget : Windows<TableWidget>(*frame)) {
        CGraphDoc* doc = widget->View().GraphDoc();
        if (doc != nullptr && doc->m_analysisKind == kAnalysisDcOp) table = widget;
    }
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    auto* window = qobject_cast<QMdiSubWindow*>(table->parentWidget());
    ASSERT_NE(window, nullptr);
    // Open, and big enough to read: not just its title bar.
    EXPECT_FALSE(window->isMinimized());
    EXPECT_GE(table->height(), 120);
    EXPECT_GE(table->width(), 240);
    ScreenshotWindow(*frame, "operating-point-table");

    // Every node voltage of the run, by its name, with the run's value.
    CGraphDoc& doc = *table->View().GraphDoc();
    CSimulationResult* result = doc.GetSimulationResult();
    ASSERT_NE(result, nullptr);
    CGridCtrl& grid = table->View().Grid();
    std::map<std::string, std::string> shown;
    const bool byRows = doc.m_transposedTable != 0;
    const int lines = byRows ? grid.GetNumberRows() : grid.GetNumberCols();
    for (int line = 0; line < lines; ++line) {
        const std::string name = byRows ? grid.QuickGetText(-1, line) : grid.QuickGetText(line, -1);
        shown[name] = byRows ? grid.QuickGetText(0, line) : grid.QuickGetText(line, 0);
    }
    int voltages = 0;
    for (TSignal* vector : result->GetSignals()) {
        if (vector == nullptr || vector->GetName().rfind("v(", 0) != 0) continue;
        ++voltages;
        ASSERT_EQ(shown.count(vector->GetName()), 1u)
            << vector->GetName() << " " << ::testing::PrintToString(shown);
        EXPECT_EQ(
            shown[vector->GetName()],
            doc.FormatNumberE(vector->GetReal(0), static_cast<unsigned>(doc.m_digits), false));
    }
    EXPECT_GE(voltages, 3);

    // Minimized by the user, it comes back from the results item of the tree.
    window->showMinimized();
    // The area hands the activation on to another window; that settles
    // before the user reaches for the tree.
    PumpUntil([&] { return frame->MdiArea()->activeSubWindow() != window; }, 2000);
    PumpUntil([] { return false; }, 100);
    auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("WorkspaceTree"));
    ASSERT_NE(tree, nullptr);
    // The Workspace page of the bar is the one shown.
    for (QWidget* page = tree; page->parentWidget() != nullptr; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        if (tabs != nullptr && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
    }
    CSimResParent* results = result->GetDocument();
    ASSERT_NE(results, nullptr);
    QTreeWidgetItem* item = ItemTitled(*tree, results->GetTitle());
    ASSERT_NE(item, nullptr) << results->GetTitle();
    for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(item);
    QApplication::processEvents();
    const QPoint at = tree->visualItemRect(item).center();
    DoubleClick(tree->viewport(), at);
    PumpUntil([&] { return frame->MdiArea()->activeSubWindow() == window; }, 3000);
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(window->isMinimized());
    QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
    EXPECT_EQ(active, window) << (active != nullptr ? active->windowTitle().toStdString() : "none")
                              << " " << DescribeWindows(*frame);
}

}  // namespace

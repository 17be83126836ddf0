// The operating-point table of the common-emitter example as a user meets
// it: the circuit opened with File > Open and run, its table shown (not
// minimized) with the run's values, and opened again from the workspace tree
// after the user minimized it; with its one column hidden, File > Print
// still prints the names of its lines.
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTreeWidget>
#include <map>

#include "app/ui/RoadSupport.h"
#include "grid/ui/QtGridWidget.h"
#include "grid/ui/TableWidget.h"
#include "platform/RecordingDrawContext.h"
#include "results/SimResParent.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

QTreeWidgetItem* ItemTitled(QTreeWidget& tree, const std::string& title) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(QString::fromLatin1(title), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class OperatingPointTable : public WorkbenchRoad {
protected:
    // The common-emitter copy opened with File > Open and run: the run's
    // operating-point table, or null with the failure told.
    TableWidget* RunCommonEmitter(const std::string& name);
};

TableWidget* OperatingPointTable::RunCommonEmitter(const std::string& name) {
    CktViewWidget* opened = OpenExample("common-emitter.ckt", name);
    if (opened == nullptr) {
        ADD_FAILURE() << DescribeWindows(*frame);
        return nullptr;
    }
    Schematic sheet(*opened);
    UserHands hands(*frame, sheet);
    std::vector<TableWidget*> tables;
    if (!Run<TableWidget>(hands, 1, &tables)) {
        ADD_FAILURE() << "the run did not end " << DescribeWindows(*frame);
        return nullptr;
    }
    for (TableWidget* widget : tables) {
        CGraphDoc* doc = widget->View().GraphDoc();
        if (doc != nullptr && doc->m_analysisKind == kAnalysisDcOp) return widget;
    }
    ADD_FAILURE() << DescribeWindows(*frame);
    return nullptr;
}

TEST_F(OperatingPointTable, TheRunsValuesShowAndTheTreeOpensTheTable) {
    Start();
    TableWidget* table = RunCommonEmitter("amp.ckt");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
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
    // The area may hand the activation on to another window; that settles
    // with the events before the user reaches for the tree.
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
    PumpUntil([&] { return frame->MdiArea()->activeSubWindow() == window; });
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(window->isMinimized());
    QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
    EXPECT_EQ(active, window) << (active != nullptr ? active->windowTitle().toStdString() : "none")
                              << " " << DescribeWindows(*frame);
}

// Header right-click > Hide Col on the table's one column, then File >
// Print to a PDF file: one page with the names of the table's lines (its
// side heading), not an empty page.
TEST_F(OperatingPointTable, WithItsColumnHiddenItPrintsTheNamesOfItsLines) {
    Start();
    TableWidget* table = RunCommonEmitter("hidden.ckt");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    auto* window = qobject_cast<QMdiSubWindow*>(table->parentWidget());
    ASSERT_NE(window, nullptr);
    frame->MdiArea()->setActiveSubWindow(window);
    PumpUntil([] { return false; }, 100);
    CResultGrid& grid = table->View().Grid();
    ASSERT_NE(table->View().GraphDoc()->m_transposedTable, 0) << "its lines are rows";
    ASSERT_EQ(grid.GetNumberCols(), 1);
    std::vector<std::string> names;
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        names.push_back(grid.QuickGetText(-1, row));
    ASSERT_GE(names.size(), 3u);

    auto* gridWidget = table->findChild<QtGridWidget*>();
    ASSERT_NE(gridWidget, nullptr);
    QWidget* top = gridWidget->TopHeading();
    const QPoint onColumn(20, top->height() / 2);
    ui.AnswerMenu(CColumnMenuGrid::kHideColumn);
    SendMouse(top, QEvent::MouseButtonPress, onColumn, Qt::RightButton);
    SendMouse(top, QEvent::MouseButtonRelease, onColumn, Qt::RightButton);
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(grid.GetNumberCols(), 0) << "the column was not hidden";

    // File > Print, the print dialog answered with a PDF file.
    const std::string pdf = work.Path("hidden-table.pdf");
    bool asked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        asked = true;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
        dialog->done(QDialog::Accepted);
    });
    poll.start();
    frame->RefreshCommandUI();
    QAction* print = CommandAction(*frame, ID_FILE_PRINT);
    ASSERT_TRUE(print != nullptr && print->isEnabled());
    print->trigger();
    PumpUntil([] { return false; }, 200);
    poll.stop();
    EXPECT_TRUE(asked) << "no print dialog";
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_TRUE(fs::exists(pdf));
    // A page with text on it, not a bare page.
    EXPECT_GT(fs::file_size(pdf), 2000u);

    // What that printout drew, through the recording back end: on one page,
    // every line's name.
    RecordingDrawContext dc({4960, 6400}, {600, 600});
    dc.SetPrinting(true);
    const int pages = table->View().OnBeginPrinting(dc);
    ASSERT_EQ(pages, 1);
    dc.Clear();
    table->View().OnPrint(dc, 1);
    table->View().OnEndPrinting();
    std::vector<std::string> printed;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut) printed.push_back(r.text);
    EXPECT_EQ(printed, names);
}

}  // namespace

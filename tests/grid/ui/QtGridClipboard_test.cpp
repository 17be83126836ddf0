/*
 * Sends two selected cells from a CGridCtrl to the system clipboard, then pastes tab-separated
 * text placed there back into the grid. No grid window is made, but the QApplication and the
 * installed QtUi must exist first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "QtTestArgs.h"
#include "grid/GridCtrl.h"
#include "platform/ui/QtUi.h"

namespace {

TEST(QtGridClipboard, CopiedCellsReachTheSystemClipboardAndPasteBack) {
    QApplication app(g_argc, g_argv);
    QtUi ui;
    ScopedUiInstall installed(ui);
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    grid.QuickSetText(0, 0, "a");
    grid.QuickSetText(1, 0, "b");
    grid.SetMultiSelectMode(1);
    grid.SelectRange(0, 0, 1, 0);
    std::string text;
    grid.CopySelected(text);
    grid.CopyToClipboard(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a\tb");

    // The line break ends the row: x and y land in columns 1 and 2 of row 1, and (1, 2) stays
    // empty.
    QGuiApplication::clipboard()->setText("x\ty\r\n");
    const std::optional<std::string> pasted = Ui::Get().GetClipboardText();
    ASSERT_TRUE(pasted.has_value());
    grid.ClearSelection();
    grid.SetCurrentCell(1, 1);
    EXPECT_EQ(grid.Paste(*pasted), 0);
    EXPECT_EQ(grid.QuickGetText(1, 1), "x");
    EXPECT_EQ(grid.QuickGetText(2, 1), "y");
    EXPECT_EQ(grid.QuickGetText(1, 2), "");
}

}  // namespace

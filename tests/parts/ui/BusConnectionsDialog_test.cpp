// The Qt form of the "Bus Connections" dialog.
#include "parts/ui/BusConnectionsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>

#include "QtTestArgs.h"
#include "parts/ui/parts_ui_support.h"

namespace {

TEST(BusConnectionsDialog, HidesTheRowsAboveTheTapCountAndWritesBackOnOk) {
    DialogApp();
    BusConnectionsData data;
    data.tapCount = 3;
    data.rows[0] = "0:3";
    data.rows[1] = "4";
    data.autoDistribute = true;
    BusConnectionsDialog dialog(data);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bus Connections"));
    // tapCount is 3, so rows 0 to 2 must show and the rest stay hidden. isVisible() is true only
    // while the dialog itself is shown, which is why show() comes before this loop.
    for (int r = 0; r < BusConnectionsData::kRows; ++r)
        EXPECT_EQ(dialog.RowEdit(r)->isVisible(), r < 3) << r;
    EXPECT_EQ(dialog.RowEdit(0)->text(), QStringLiteral("0:3"));
    EXPECT_TRUE(dialog.AutoDistribute()->isChecked());
    dialog.RowEdit(2)->setText(QStringLiteral("5:6"));
    dialog.AutoDistribute()->setChecked(false);
    // exec() blocks in its own event loop, so the answer is queued beforehand and runs once that
    // loop starts.
    QTimer::singleShot(0, [&dialog] { dialog.findChild<QDialogButtonBox*>()->accepted(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.rows[2], "5:6");
    EXPECT_FALSE(data.autoDistribute);
}

TEST(BusConnectionsDialog, CancelLeavesTheData) {
    DialogApp();
    BusConnectionsData data;
    data.tapCount = 1;
    BusConnectionsDialog dialog(data);
    dialog.RowEdit(0)->setText(QStringLiteral("9"));
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // The typed 9 lives in the line edit alone; a rejected dialog must not copy it, so the row
    // keeps its initial empty text.
    EXPECT_EQ(data.rows[0], "");
}

}  // namespace

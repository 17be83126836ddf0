#include "app/ui/MainFrame.h"

#include <gtest/gtest.h>

#include "QtTestArgs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStatusBar>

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

TEST(Workbench, StartsAndQuitsCleanlyOffscreen) {
    QCoreApplication app(g_argc, g_argv);
    QProcess workbench;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("Z9_QUIT_AFTER_START"), QStringLiteral("1"));
    workbench.setProcessEnvironment(env);
    workbench.setProcessChannelMode(QProcess::ForwardedChannels);
    workbench.start(QStringLiteral(Z9_WORKBENCH_PATH), {});
    ASSERT_TRUE(workbench.waitForStarted(30000)) << Z9_WORKBENCH_PATH;
    ASSERT_TRUE(workbench.waitForFinished(120000)) << "the workbench did not quit";
    EXPECT_EQ(workbench.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(workbench.exitCode(), 0);
}

}  // namespace

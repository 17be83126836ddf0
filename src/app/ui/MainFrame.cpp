#include "app/ui/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// Command ids travel with their actions so routing can find the handler.
constexpr int ID_APP_EXIT = 57665;

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    setWindowTitle(QApplication::applicationDisplayName());
    setCentralWidget(m_mdi);
    CreateMenus();
    statusBar()->showMessage(tr("Ready"));
    resize(1024, 768);
}

void CMainFrame::CreateMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setData(ID_APP_EXIT);
    exit->setMenuRole(QAction::QuitRole);
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

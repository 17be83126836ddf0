#include "app/ui/MainFrame.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    setCentralWidget(m_mdi);
    menuBar()->addMenu(tr("&File"));
    statusBar()->showMessage(tr("Ready"));
    resize(1024, 768);
}

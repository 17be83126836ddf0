#pragma once
#include <QMainWindow>

class QMdiArea;

// The main window: an MDI area for the documents, the menu bar and the status bar.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    QMdiArea* MdiArea() const { return m_mdi; }

private:
    void CreateMenus();

    QMdiArea* m_mdi;
};

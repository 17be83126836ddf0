#pragma once
// The "New..." sheet: a tab per page the sheet shows, bound to the pages'
// data. Leaving a tab, and OK, record that tab as the chosen page.
#include <QDialog>

#include "app/NewSheet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

class NewSheetDialog : public QDialog {
    Q_OBJECT
public:
    NewSheetDialog(CNewSheet& sheet, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;

private:
    QWidget* MakeFilesPage();
    QWidget* MakeProjectsPage();
    QWidget* MakeWorkspacePage();
    // The controls' values into the page's data.
    void TakeValues();

    CNewSheet& m_sheet;
    QTabWidget* m_tabs = nullptr;
    int m_current = -1;
    QListWidget* m_fileKinds = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_fileProject = nullptr;
    QCheckBox* m_addToProject = nullptr;
    QListWidget* m_projectKinds = nullptr;
    QLineEdit* m_projectName = nullptr;
    QLineEdit* m_workspaceName = nullptr;
};

void RegisterNewSheetDialog();

#pragma once
// The Workspace/Devices docking bar: a tab container of at most two pages,
// the workspace tree and, when wanted, a parts tree under "Devices".
#include <QDockWidget>

#include "app/WorkspaceTree.h"

class QTabWidget;
class QTreeWidget;
class CTreeViewWorkspace;

class CTabViewBar : public QDockWidget {
    Q_OBJECT
public:
    CTabViewBar(WorkspaceTree& tree, QWidget* parent = nullptr);

    void AddPage(QWidget* page, const QString& title);
    // Takes the page out; its window is destroyed only when asked.
    void RemovePage(int index, bool destroy);
    QWidget* GetPage(int index) const;
    QWidget* GetActivePage() const;
    // False when the window is not a page.
    bool SetActivePage(QWidget* page);
    int GetPageCount() const;
    void RecalcLayout();
    // Puts the parts tree of that ordering ("category", "Device Name (first
    // letter)", "Manufacturer", any case) on the Devices page.
    void ShowPartsTree(const QString& ordering);

    CTreeViewWorkspace* WorkspaceTreeView() const { return m_workspaceTree; }
    QTreeWidget* CategoryTree() const { return m_categoryTree; }
    QTreeWidget* CurrentPartsTree() const { return m_currentPartsTree; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int DevicesPageIndex() const;

    QTabWidget* m_tabs;
    CTreeViewWorkspace* m_workspaceTree;
    QTreeWidget* m_categoryTree;
    QTreeWidget* m_manufacturerTree;
    QTreeWidget* m_partNameTree;
    QTreeWidget* m_currentPartsTree;
    bool m_inShowPartsTree = false;
};

#include "app/ui/TabViewBar.h"

#include <QContextMenuEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/ui/TreeViewWorkspace.h"

namespace {

QTreeWidget* PartsTree(const QString& name, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    return tree;
}

}  // namespace

CTabViewBar::CTabViewBar(WorkspaceTree& tree, QWidget* parent)
    : QDockWidget(QStringLiteral("Workspace/Devices"), parent), m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("TabViewBar"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_workspaceTree = new CTreeViewWorkspace(tree, m_tabs);
    m_categoryTree = PartsTree(QStringLiteral("CategoryTree"), m_tabs);
    m_manufacturerTree = PartsTree(QStringLiteral("ManufacturerTree"), m_tabs);
    m_partNameTree = PartsTree(QStringLiteral("PartNameTree"), m_tabs);
    m_manufacturerTree->hide();
    m_partNameTree->hide();
    m_currentPartsTree = m_categoryTree;
    AddPage(m_categoryTree, QStringLiteral("Devices"));
    AddPage(m_workspaceTree, QStringLiteral("Workspace"));
    m_tabs->setCurrentIndex(0);
    setWidget(m_tabs);
}

void CTabViewBar::AddPage(QWidget* page, const QString& title) { m_tabs->addTab(page, title); }

void CTabViewBar::RemovePage(int index, bool destroy) {
    QWidget* page = m_tabs->widget(index);
    if (!page) return;
    m_tabs->removeTab(index);
    if (destroy)
        page->deleteLater();
    else
        page->hide();
}

QWidget* CTabViewBar::GetPage(int index) const { return m_tabs->widget(index); }
QWidget* CTabViewBar::GetActivePage() const { return m_tabs->currentWidget(); }

bool CTabViewBar::SetActivePage(QWidget* page) {
    const int index = m_tabs->indexOf(page);
    if (index < 0) return false;
    m_tabs->setCurrentIndex(index);
    return true;
}

int CTabViewBar::GetPageCount() const { return m_tabs->count(); }

void CTabViewBar::RecalcLayout() { m_tabs->updateGeometry(); }

int CTabViewBar::DevicesPageIndex() const {
    const int count = GetPageCount();
    if (count >= 2 && GetPage(0) == m_workspaceTree) return 1;
    if (count >= 1 && GetPage(0) != m_workspaceTree) return 0;
    return -1;
}

void CTabViewBar::ShowPartsTree(const QString& ordering) {
    if (m_inShowPartsTree) return;
    const int index = DevicesPageIndex();
    if (index < 0) return;
    QTreeWidget* chosen = nullptr;
    if (ordering.compare(QLatin1String("category"), Qt::CaseInsensitive) == 0)
        chosen = m_categoryTree;
    else if (ordering.compare(QLatin1String("Device Name (first letter)"), Qt::CaseInsensitive) ==
             0)
        chosen = m_partNameTree;
    else if (ordering.compare(QLatin1String("Manufacturer"), Qt::CaseInsensitive) == 0)
        chosen = m_manufacturerTree;
    if (!chosen) return;
    m_inShowPartsTree = true;
    const bool wasActive = m_tabs->currentIndex() == index;
    RemovePage(index, false);
    AddPage(chosen, QStringLiteral("Devices"));
    if (wasActive) SetActivePage(chosen);
    m_currentPartsTree = chosen;
    m_inShowPartsTree = false;
}

void CTabViewBar::contextMenuEvent(QContextMenuEvent* event) {
    if (GetActivePage() == m_workspaceTree &&
        m_workspaceTree->ShowContextMenu(event->globalPos())) {
        event->accept();
        return;
    }
    // The main window's own menu of bars takes it.
    event->ignore();
}

/*
 * Builds a dock with a tab container, an options bar and a preview bar and places the three by
 * hand. The constructor makes the widgets and hooks up the callbacks; AttachParts later gives each
 * parts tree widget a core tree and a binder, and DetachParts takes them away again.
 * SelectPartsTree swaps the tree shown on the Devices page and hides the one it takes out. Tab
 * changes and resizes end in RecalcLayout, which gets its rectangles from LayoutTabViewBar
 * according to the kind of the active page.
 */
#include "app/ui/TabViewBar.h"

#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/ui/TreeViewWorkspace.h"
#include "partsdb/PartsTrees.h"
#include "partsdb/ui/PartsBars.h"
#include "partsdb/ui/PartsTreeBinder.h"

namespace {

QTreeWidget* PartsTree(const QString& name, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    return tree;
}

// QRect is built from position and size here; its own right() is one less than left plus width, so
// passing corners instead would be off by one.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The bar's client area: the tab container and the two dialog bars are
// placed by hand, as the layout rules say, whenever it is resized.
class TabViewClient : public QWidget {
public:
    TabViewClient(CTabViewBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar) {}
    // Without a layout the area has no size of its own to offer the dock.
    QSize sizeHint() const override { return QSize(200, 480); }
    QSize minimumSizeHint() const override { return QSize(120, 240); }

protected:
    // May run while the bar is still being constructed; RecalcLayout returns then, as the preview
    // bar is not there yet.
    void resizeEvent(QResizeEvent*) override { m_bar.RecalcLayout(true); }

private:
    CTabViewBar& m_bar;
};

}  // namespace

// m_tabs is created inside m_client, so m_client must stay declared before it in the class.
CTabViewBar::CTabViewBar(WorkspaceTree& tree, QWidget* parent)
    : QDockWidget(QStringLiteral("Workspace/Devices"), parent),
      m_client(new TabViewClient(*this, this)),
      m_tabs(new QTabWidget(m_client)),
      m_preview(std::make_unique<CPartPreview>()) {
    setObjectName(QStringLiteral("TabViewBar"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_optionsBar = new CPartsTreeOptionsBar(m_options, m_client);
    m_workspaceTree = new CTreeViewWorkspace(tree, m_tabs);
    m_categoryTree = PartsTree(QStringLiteral("CategoryTree"), m_tabs);
    m_manufacturerTree = PartsTree(QStringLiteral("ManufacturerTree"), m_tabs);
    m_partNameTree = PartsTree(QStringLiteral("PartNameTree"), m_tabs);
    // These two are children of the tab container without being pages, so they must be hidden or
    // they would show on top of it.
    m_manufacturerTree->hide();
    m_partNameTree->hide();
    m_currentPartsTree = m_categoryTree;
    AddPage(m_categoryTree, QStringLiteral("Devices"));
    AddPage(m_workspaceTree, QStringLiteral("Workspace"));
    m_optionsBar->UpdateControls();
    m_tabs->setCurrentIndex(0);
    m_previewBar = new CPartPreviewBar(*m_preview, m_client);
    // The tab strip at the container's foot overlaps the options bar's top.
    m_tabs->raise();
    // The options hand back an ordering as text, and SelectPartsTree turns it into a tree.
    m_options.selectPartsTree = [this](const std::string& ordering) {
        SelectPartsTree(QString::fromLatin1(ordering));
    };
    m_options.refreshTrees = [this] { RefreshPartsTrees(); };
    // Connected after the pages were added, so filling the container above triggers no layout.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { RecalcLayout(); });
    connect(this, &QDockWidget::topLevelChanged, this,
            [this](bool floating) { m_previewBar->SetFloating(floating); });
    setWidget(m_client);
}

// The core trees are unique_ptr members and would go only after this body, so the widgets are
// deleted here by hand.
CTabViewBar::~CTabViewBar() {
    // The binders and widgets refer to the core trees: they go first.
    delete m_client;
    // Makes a later RecalcLayout return at once.
    m_client = nullptr;
}

// Detaching first lets this be called again with another database without leaking the old binders.
// The core trees come before the binders, which take references to them.
void CTabViewBar::AttachParts(PartsDatabase& parts, PartsTreeHost& host) {
    DetachParts();
    m_preview->SetParts(&parts);
    m_category = std::make_unique<CTreeViewCategory>(parts, host);
    m_manufacturer = std::make_unique<CTreeViewManufacturer>(parts, host);
    m_partName = std::make_unique<CTreeViewPartName>(parts, host);
    m_categoryBinder = new PartsTreeBinder(*m_category, *m_categoryTree, m_categoryTree);
    m_manufacturerBinder =
        new PartsTreeBinder(*m_manufacturer, *m_manufacturerTree, m_manufacturerTree);
    m_partNameBinder = new PartsTreeBinder(*m_partName, *m_partNameTree, m_partNameTree);
    RefreshPartsTrees();
}

// The order matters: binders go before the core trees they refer to, and the widgets are emptied
// once no binder is left. Harmless when nothing is attached, since the pointers are then null.
void CTabViewBar::DetachParts() {
    for (PartsTreeBinder** binder : {&m_categoryBinder, &m_manufacturerBinder, &m_partNameBinder}) {
        delete *binder;
        *binder = nullptr;
    }
    for (QTreeWidget* widget : {m_categoryTree, m_manufacturerTree, m_partNameTree})
        widget->clear();
    m_category.reset();
    m_manufacturer.reset();
    m_partName.reset();
    m_preview->SetParts(nullptr);
}

// Null for a widget that is not one of the three, and for all three while no database is attached.
CPartsTreeView* CTabViewBar::CoreTree(QTreeWidget* widget) const {
    if (widget == m_categoryTree) return m_category.get();
    if (widget == m_manufacturerTree) return m_manufacturer.get();
    if (widget == m_partNameTree) return m_partName.get();
    return nullptr;
}

// The null check lets the options' refresh callback run before AttachParts.
void CTabViewBar::RefreshPartsTrees() {
    for (PartsTreeBinder* binder : {m_manufacturerBinder, m_partNameBinder, m_categoryBinder})
        if (binder != nullptr) binder->Refresh();
}

void CTabViewBar::AddPage(QWidget* page, const QString& title) { m_tabs->addTab(page, title); }

// removeTab only takes the page out and leaves the widget alive, so its fate is decided here. An
// index out of range gives no widget and does nothing.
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

void CTabViewBar::ActivatePage(int index) { m_tabs->setCurrentIndex(index); }

int CTabViewBar::GetPageCount() const { return m_tabs->count(); }

// Pages are told apart by pointer, so a foreign page, or no page at all, is Other.
DevicesBarPage CTabViewBar::ActivePageKind() const {
    const QWidget* page = GetActivePage();
    if (page == m_categoryTree) return DevicesBarPage::Category;
    if (page == m_manufacturerTree) return DevicesBarPage::Manufacturer;
    if (page == m_partNameTree) return DevicesBarPage::PartName;
    if (page == m_workspaceTree) return DevicesBarPage::Workspace;
    return DevicesBarPage::Other;
}

// The rectangle starts at 0, 0 because the three widgets are children of the client area. When the
// layout says not to move, they keep their places.
void CTabViewBar::RecalcLayout(bool sizeChanged) {
    if (m_client == nullptr || m_previewBar == nullptr) return;
    const TabViewBarLayout layout = LayoutTabViewBar(
        CRect(0, 0, m_client->width(), m_client->height()), ActivePageKind(), sizeChanged);
    if (!layout.move) return;
    m_tabs->setGeometry(ToQRect(layout.container));
    m_optionsBar->setGeometry(ToQRect(layout.options));
    m_previewBar->setGeometry(ToQRect(layout.preview));
}

// Finds the parts page beside the workspace page, whichever comes first: 0 for Devices, Workspace;
// 1 for Workspace, Devices; -1 when only the workspace page is left.
int CTabViewBar::DevicesPageIndex() const {
    const int count = GetPageCount();
    if (count >= 2 && GetPage(0) == m_workspaceTree) return 1;
    if (count >= 1 && GetPage(0) != m_workspaceTree) return 0;
    return -1;
}

// An unknown ordering changes nothing. The new tree is appended, so the first swap turns Devices,
// Workspace into Workspace, Devices, and later swaps find the page at index 1.
void CTabViewBar::SelectPartsTree(const QString& ordering) {
    if (m_inSelectPartsTree) return;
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
    // Blocks a nested call while the page is out of the container and the indexes are in flux.
    m_inSelectPartsTree = true;
    // Must be read before the removal, which makes the container pick another current page. If the
    // user was on the Workspace tab, that tab stays in front.
    const bool wasActive = m_tabs->currentIndex() == index;
    RemovePage(index, false);
    AddPage(chosen, QStringLiteral("Devices"));
    if (wasActive) SetActivePage(chosen);
    m_currentPartsTree = chosen;
    m_inSelectPartsTree = false;
    RecalcLayout();
}

void CTabViewBar::SetPreviewPart(const std::string& name) {
    if (m_previewBar) m_previewBar->SetPart(name);
}

void CTabViewBar::contextMenuEvent(QContextMenuEvent* event) {
    bool onItem = false;
    if (GetActivePage() == m_partNameTree) {
        // itemAt expects viewport coordinates, while the event carries a global position.
        const QPoint at = m_partNameTree->viewport()->mapFromGlobal(event->globalPos());
        onItem = m_partNameTree->itemAt(at) != nullptr;
    }
    switch (ContextMenuOfBar(ActivePageKind(), onItem)) {
        case BarContextMenu::Nothing:
            event->accept();
            return;
        case BarContextMenu::WorkspaceTree:
            // When the tree shows no menu of its own, the event falls through to be ignored and so
            // passes on to the parent.
            if (m_workspaceTree->ShowContextMenu(event->globalPos())) {
                event->accept();
                return;
            }
            break;
        case BarContextMenu::DockingMenu:
            break;
    }
    // The main window's menu of bars and docking takes it.
    event->ignore();
}

#include "app/ui/TreeViewWorkspace.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>

#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/ui/ToolPictures.h"
#include "platform/ui/QtText.h"
#include "results/ResultWindows.h"

CTreeViewWorkspace::CTreeViewWorkspace(WorkspaceTree& tree, QWidget* parent)
    : QTreeWidget(parent), m_tree(tree) {
    setObjectName(QStringLiteral("WorkspaceTree"));
    setHeaderHidden(true);
    setIconSize(QSize(16, 16));
    setRootIsDecorated(true);
    setDragEnabled(true);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_selectionChanged) m_selectionChanged();
    });
    m_tree.SetChangedHandler([this] { Refill(); });
    m_tree.SetItemAddedHandler([this](const TreeItem& item) { AddOne(item); });
    Refill();
}

CTreeViewWorkspace::~CTreeViewWorkspace() {
    m_tree.SetChangedHandler(nullptr);
    m_tree.SetItemAddedHandler(nullptr);
}

void CTreeViewWorkspace::Refill() {
    // Items that were open stay open when the tree is filled again; texts
    // identify them, as they do for every operation on the tree.
    QSet<QString> expanded;
    for (auto it = m_core.constBegin(); it != m_core.constEnd(); ++it) {
        if (!it.key()->isExpanded()) continue;
        QString path;
        for (QTreeWidgetItem* item = it.key(); item; item = item->parent())
            path.prepend(item->text(0) + QChar('\n'));
        expanded.insert(path);
    }
    const bool first = m_core.isEmpty();
    ++m_refills;
    clear();
    m_items.clear();
    m_core.clear();
    if (const TreeItem* root = m_tree.Root()) AddItems(nullptr, *root);
    for (auto it = m_core.constBegin(); it != m_core.constEnd(); ++it) {
        QString path;
        for (QTreeWidgetItem* item = it.key(); item; item = item->parent())
            path.prepend(item->text(0) + QChar('\n'));
        if (first ? !it.key()->parent() || !it.key()->parent()->parent() : expanded.contains(path))
            it.key()->setExpanded(true);
    }
}

const QIcon& CTreeViewWorkspace::Picture(int image) {
    auto found = m_pictures.find(image);
    if (found == m_pictures.end()) found = m_pictures.insert(image, TreePicture(image));
    return *found;
}

QTreeWidgetItem* CTreeViewWorkspace::MakeItem(QTreeWidgetItem* parent, int at,
                                              const TreeItem& item) {
    auto* shown = new QTreeWidgetItem;
    shown->setText(0, NameText(item.text));
    shown->setIcon(0, Picture(item.image));
    if (item.bold) {
        QFont font = shown->font(0);
        font.setBold(true);
        shown->setFont(0, font);
    }
    if (parent == nullptr)
        insertTopLevelItem(at, shown);
    else
        parent->insertChild(at, shown);
    m_items.insert(&item, shown);
    m_core.insert(shown, &item);
    return shown;
}

void CTreeViewWorkspace::AddItems(QTreeWidgetItem* parent, const TreeItem& item) {
    QTreeWidgetItem* shown =
        MakeItem(parent, parent ? parent->childCount() : topLevelItemCount(), item);
    for (const auto& child : item.children) AddItems(shown, *child);
}

void CTreeViewWorkspace::AddOne(const TreeItem& item) {
    QTreeWidgetItem* parent = item.parent != nullptr ? m_items.value(item.parent) : nullptr;
    if (parent == nullptr || m_items.contains(&item)) return Refill();
    const auto& siblings = item.parent->children;
    const auto at = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const auto& sibling) { return sibling.get() == &item; });
    const int index = static_cast<int>(at - siblings.begin());
    // Shown and core children pair one to one; where they do not, the
    // whole tree is filled again.
    if (at == siblings.end() || parent->childCount() != static_cast<int>(siblings.size()) - 1)
        return Refill();
    QTreeWidgetItem* shown = MakeItem(parent, index, item);
    for (const auto& child : item.children) AddItems(shown, *child);
}

bool CTreeViewWorkspace::ShowContextMenu(QPoint screenPoint) {
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(screenPoint));
    return m_tree.ShowContextMenu(m_core.value(item), {screenPoint.x(), screenPoint.y()});
}

void CTreeViewWorkspace::mouseDoubleClickEvent(QMouseEvent* event) {
    // The click's own press has made the item under the mouse the selected
    // one by now.
    const TreeItem* selected = m_core.value(currentItem());
    if (m_tree.OnDblClk(selected) == 0) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    // A graph or a results document opens to its window.
    if (selected == nullptr || (selected->image != kTreeGraph && selected->image != kTreeResults))
        return;
    const TreeItem* project = selected->parent != nullptr ? selected->parent->parent : nullptr;
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (project == nullptr || app == nullptr || app->m_pWorkspace == nullptr) return;
    if (CCircuitProject* found = app->m_pWorkspace->FindProjectByTitle(project->text))
        BringResultWindowForward(*found, selected->image == kTreeGraph, selected->text);
}

namespace {

// The widget a point of the screen shows. Where the window system cannot
// say (a screen without a window manager), the visible windows are asked,
// the active one first.
QWidget* WidgetUnder(QPoint global) {
    if (QWidget* found = QApplication::widgetAt(global)) return found;
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    if (QWidget* active = QApplication::activeWindow()) windows.prepend(active);
    for (QWidget* window : windows) {
        if (!window->isVisible() || window->isMinimized() ||
            !window->frameGeometry().contains(global))
            continue;
        QWidget* child = window->childAt(window->mapFromGlobal(global));
        return child != nullptr ? child : window;
    }
    return nullptr;
}

}  // namespace

void CTreeViewWorkspace::startDrag(Qt::DropActions) {
    // No drag image and no tracking: the graph windows see the drag when the
    // button is released over them.
    m_tree.OnBeginDrag(m_core.value(currentItem()));
    m_dragging = m_tree.IsDragging();
}

void CTreeViewWorkspace::mouseMoveEvent(QMouseEvent* event) {
    // While a signal is carried the tree neither selects nor scrolls under
    // the mouse.
    if (m_dragging) return event->accept();
    QTreeWidget::mouseMoveEvent(event);
}

void CTreeViewWorkspace::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
    // The press made this tree the mouse's owner, so the button-up came
    // here; the window under the mouse is handed it as its own.
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = WidgetUnder(global);
    if (target != nullptr && target != viewport() && !isAncestorOf(target)) {
        const QPointF local(target->mapFromGlobal(global));
        QMouseEvent up(QEvent::MouseButtonRelease, local, event->globalPosition(), Qt::LeftButton,
                       event->buttons(), event->modifiers());
        QApplication::sendEvent(target, &up);
    }
    if (m_tree.IsDragging()) m_tree.CancelDrag();
}

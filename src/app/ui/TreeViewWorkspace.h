#pragma once
// The workspace tree on the "Workspace" page of the Workspace/Devices bar:
// shows the core tree and hands it the user's clicks, menus and drags.
#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include "app/WorkspaceTree.h"

class CTreeViewWorkspace : public QTreeWidget {
    Q_OBJECT
public:
    CTreeViewWorkspace(WorkspaceTree& tree, QWidget* parent = nullptr);
    ~CTreeViewWorkspace() override;

    // Called by the bar for a context-menu request at a screen point; false
    // when no item lies there.
    bool ShowContextMenu(QPoint screenPoint);
    // The item showing a core item, and back.
    QTreeWidgetItem* ItemFor(const TreeItem* item) const { return m_items.value(item); }
    const TreeItem* CoreItem(QTreeWidgetItem* item) const { return m_core.value(item); }
    // Runs whenever the selection changes (ends a placement in the
    // schematic the frame's bars belong to).
    void SetSelectionChangedHandler(std::function<void()> handler) {
        m_selectionChanged = std::move(handler);
    }
    // How many times the whole tree was filled again (an added item alone
    // does not count).
    int RefillCount() const { return m_refills; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Refill();
    void AddItems(QTreeWidgetItem* parent, const TreeItem& item);
    // The item the core tree added, in its place among its siblings.
    void AddOne(const TreeItem& item);
    QTreeWidgetItem* MakeItem(QTreeWidgetItem* parent, int at, const TreeItem& item);
    const QIcon& Picture(int image);

    WorkspaceTree& m_tree;
    QHash<const TreeItem*, QTreeWidgetItem*> m_items;
    QHash<QTreeWidgetItem*, const TreeItem*> m_core;
    std::function<void()> m_selectionChanged;
    // Each picture drawn once, for every item that shows it.
    QHash<int, QIcon> m_pictures;
    int m_refills = 0;
    // A drag began here and the button is still down.
    bool m_dragging = false;
};

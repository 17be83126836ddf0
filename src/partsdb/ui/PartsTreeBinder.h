#pragma once
// Shows one of the Devices tab's parts trees in a QTreeWidget: the core
// tree's items are mirrored with their pictures, and the widget's
// expansions, selections and double-clicks are passed back to it.
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <map>

class CPartsTreeView;
class PartsTreeItem;
class QTreeWidget;
class QTreeWidgetItem;

class PartsTreeBinder : public QObject {
public:
    PartsTreeBinder(CPartsTreeView& tree, QTreeWidget& widget, QObject* parent = nullptr);

    // Refreshes the core tree and shows its top level again.
    void Refresh();
    // The nine pictures of the trees, drawn by us.
    static QIcon Image(int index);

protected:
    // A press and a move past the drag distance begins a drag of the item.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Expanding(QTreeWidgetItem* item);
    void Mirror(QTreeWidgetItem* widgetItem, PartsTreeItem* item);
    void ShowAll();
    void Forget(QTreeWidgetItem* widgetItem);
    PartsTreeItem* CoreItem(QTreeWidgetItem* item) const;

    CPartsTreeView& m_tree;
    QTreeWidget& m_widget;
    std::map<QTreeWidgetItem*, PartsTreeItem*> m_items;
    QObject* m_viewport = nullptr;
    QTreeWidgetItem* m_pressed = nullptr;
    QPoint m_pressedAt;
};

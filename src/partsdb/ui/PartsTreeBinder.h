#pragma once
// Shows one of the Devices tab's parts trees in a QTreeWidget: the core
// tree's items are mirrored with their pictures, and the widget's
// expansions, selections and double-clicks are passed back to it.
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <functional>
#include <map>
#include <string>

class CPartsTreeView;
class PartsTreeItem;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

class PartsTreeBinder : public QObject {
public:
    PartsTreeBinder(CPartsTreeView& tree, QTreeWidget& widget, QObject* parent = nullptr);

    // Refreshes the core tree and shows its top level again.
    void Refresh();
    // The nine pictures of the trees, drawn by us.
    static QIcon Image(int index);

    // A part dragged out of a tree carries its device name in this form,
    // which a schematic window takes as a part to place where it is
    // dropped.
    static QMimeData* PartNameMimeData(const std::string& name);
    // The device name a drag carries; empty for any other drag.
    static std::string PartNameOf(const QMimeData* data);
    // Runs the drag of a part (the toolkit's drag by default; the drag
    // owns the data); true when a window took the drop.
    std::function<bool(QMimeData* data, const QPixmap& picture)> runDrag;
    // Work a drop asks for that must not run inside the drag's own event
    // loop (a modal dialog there leaves the drag running under it): it runs
    // from the event loop once the drag of a part has ended, or soon when
    // none runs.
    static void WhenDragEnds(std::function<void()> work);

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

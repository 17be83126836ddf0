/*
 * Mirrors a core parts tree into a QTreeWidget and passes the user's actions back to it. A map
 * from widget item to core item links the two sides, and it must be corrected whenever widget
 * items are deleted. Expanding an item may let the core tree change its children, which a revision
 * number reveals, and that branch is then mirrored again. Mouse events on the viewport are
 * filtered to start drags of parts. Work that must wait for a drag is kept in one list for the
 * whole program and posted to the event loop afterwards.
 */
#include "partsdb/ui/PartsTreeBinder.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <vector>

#include "partsdb/PartsTrees.h"

namespace {

// A 16-pixel picture per image: folders, a family, parts and their marks.
QPixmap DrawImage(int index) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    switch (index) {
        case kImageFolder:
        case kImageOpenFolder:
            p.setBrush(QColor(230, 200, 90));
            p.drawRect(1, 4, 13, 9);
            p.drawRect(1, 2, 5, 2);
            break;
        case kImageFamily:
            p.setBrush(QColor(120, 170, 230));
            p.drawRect(1, 1, 9, 9);
            p.drawRect(5, 5, 9, 9);
            break;
        case kImageLeafCategory:
            p.drawLine(3, 8, 12, 8);
            break;
        case kImageResistor:
            p.drawPolyline(QPolygon({QPoint(1, 8), QPoint(4, 4), QPoint(7, 12), QPoint(10, 4),
                                     QPoint(13, 12), QPoint(15, 8)}));
            break;
        case kImageGate:
            p.drawRect(3, 3, 6, 10);
            // Angles count in sixteenths of a degree, counter-clockwise from three o'clock.
            // Starting at -90 degrees (-1440) and spanning 180 (2880) gives the right half of the
            // circle, the round side of the gate.
            p.drawArc(3, 3, 10, 10, -90 * 16, 180 * 16);
            break;
        // Takes the image numbers not named above; one that is neither kImageNoModel nor
        // kImageAnalogDigital becomes a plain dark green square.
        default: {
            const QColor fill = index == kImageNoModel         ? QColor(200, 200, 200)
                                : index == kImageAnalogDigital ? QColor(150, 220, 150)
                                                               : QColor(90, 160, 90);
            p.setBrush(fill);
            p.drawRect(3, 3, 10, 10);
            if (index == kImageAnalogDigital) p.drawText(QRect(3, 3, 10, 10), Qt::AlignCenter, "Z");
            if (index == kImageNoModel) p.drawLine(3, 13, 13, 3);
        }
    }
    return pixmap;
}

}  // namespace

QIcon PartsTreeBinder::Image(int index) { return QIcon(DrawImage(index)); }

namespace {

constexpr char kPartNameFormat[] = "application/x-z9-part-name";

// One drag runs at a time in the whole program.
bool g_dragRunning = false;
// Holds what WhenDragEnds receives during a drag; the event filter empties it when the drag
// returns.
std::vector<std::function<void()>>& WorkAfterDrag() {
    static std::vector<std::function<void()>> work;
    return work;
}

// The queued connection makes the work run from a later turn of the event loop, even when posted
// from the same thread.
void Post(std::function<void()> work) {
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// Categories, families and the placeholders of unfilled items are no
// parts: only a part goes on to a schematic window.
bool IsDraggablePart(const PartsTreeItem* item) {
    if (item == nullptr || item->IsPlaceholder()) return false;
    const int image = item->GetImage();
    return image < kImageLeafCategory || image > kImageFamily;
}

}  // namespace

void PartsTreeBinder::WhenDragEnds(std::function<void()> work) {
    if (g_dragRunning)
        WorkAfterDrag().push_back(std::move(work));
    else
        Post(std::move(work));
}

QMimeData* PartsTreeBinder::PartNameMimeData(const std::string& name) {
    auto* data = new QMimeData;
    // The private format carries the name's bytes unchanged and is the one PartNameOf accepts; the
    // plain text is for other drop targets.
    data->setData(QString::fromLatin1(kPartNameFormat), QByteArray::fromStdString(name));
    data->setText(QString::fromStdString(name));
    return data;
}

std::string PartsTreeBinder::PartNameOf(const QMimeData* data) {
    // Plain text alone is not enough, so text dragged from elsewhere is not mistaken for a part.
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kPartNameFormat))) return {};
    return data->data(QString::fromLatin1(kPartNameFormat)).toStdString();
}

PartsTreeBinder::PartsTreeBinder(CPartsTreeView& tree, QTreeWidget& widget, QObject* parent)
    : QObject(parent), m_tree(tree), m_widget(widget) {
    m_widget.setHeaderHidden(true);
    m_widget.setRootIsDecorated(true);
    connect(&m_widget, &QTreeWidget::itemExpanded, this, &PartsTreeBinder::Expanding);
    connect(&m_widget, &QTreeWidget::itemCollapsed, this, &PartsTreeBinder::Expanding);
    // A tree that handles the double-click keeps the item as it is; the
    // others open or close it as a tree does by default.
    m_widget.setExpandsOnDoubleClick(false);
    connect(&m_widget, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!m_tree.OnDoubleClick(CoreItem(item)) && item != nullptr)
            item->setExpanded(!item->isExpanded());
    });
    connect(&m_widget, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { m_tree.OnSelChanged(CoreItem(current)); });
    m_viewport = m_widget.viewport();
    m_viewport->installEventFilter(this);
    // Can be replaced by the caller. exec returns when the drag is over and runs events meanwhile,
    // so the tree may change before this returns; IgnoreAction means that no target took the drop.
    runDrag = [this](QMimeData* data, const QPixmap& picture) {
        auto* drag = new QDrag(&m_widget);
        drag->setMimeData(data);
        drag->setPixmap(picture);
        return drag->exec(Qt::CopyAction, Qt::CopyAction) != Qt::IgnoreAction;
    };
}

bool PartsTreeBinder::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the viewport kept at the start: while the tree is being
    // destroyed its viewport is no longer reachable through it.
    if (watched != m_viewport) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Another button or a press on empty space gives null, which keeps later moves from
        // starting a drag. The event still goes on to the tree, which does its usual selecting.
        m_pressed = mouse->button() == Qt::LeftButton ? m_widget.itemAt(mouse->pos()) : nullptr;
        m_pressedAt = mouse->pos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = nullptr;
    } else if (event->type() == QEvent::MouseMove && m_pressed != nullptr) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is horizontal plus vertical movement: with a start distance of 10, a move
        // by 6 and 4 begins the drag and one by 5 and 4 does not.
        if ((mouse->pos() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            QTreeWidgetItem* item = m_pressed;
            // Cleared before the drag, because moves that arrive during or after it must not start
            // another from the same press.
            m_pressed = nullptr;
            PartsTreeItem* part = CoreItem(item);
            // A part dropped on a schematic window is placed there. One let
            // go elsewhere goes to the active schematic, where it follows
            // the mouse until a click drops it; anything else is refused
            // with the tree's message.
            bool dropped = false;
            if (IsDraggablePart(part) && runDrag) {
                g_dragRunning = true;
                dropped = runDrag(PartNameMimeData(part->GetText()), DrawImage(part->GetImage()));
                // Reset before the list is emptied, so that later requests are posted directly and
                // do not wait for another drag.
                g_dragRunning = false;
                std::vector<std::function<void()>> work;
                // The swap leaves the shared list empty for the next drag. The work is posted, not
                // called, because this is still inside the handling of a mouse event.
                work.swap(WorkAfterDrag());
                for (auto& w : work) Post(std::move(w));
            }
            // The tree may have been filled again during the drag.
            if (!dropped) m_tree.OnBeginDrag(CoreItem(item));
            return true;
        }
    }
    return false;
}

// Uses find because indexing the map would insert a null entry for an unknown item.
PartsTreeItem* PartsTreeBinder::CoreItem(QTreeWidgetItem* item) const {
    const auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : found->second;
}

void PartsTreeBinder::Refresh() {
    m_tree.Refresh();
    ShowAll();
}

void PartsTreeBinder::ShowAll() {
    // Clearing and filling would otherwise emit selection changes while the map and the widget
    // disagree.
    const QSignalBlocker block(&m_widget);
    m_widget.clear();
    // clear() has deleted the widget items, so both the map and the pressed item would hold
    // dangling pointers. The core root itself is not shown; its children become the top level.
    m_items.clear();
    m_pressed = nullptr;
    for (const auto& child : m_tree.Items().Root().GetChildren()) {
        auto* item = new QTreeWidgetItem(&m_widget);
        Mirror(item, child.get());
    }
}

// Removes a whole branch from the map, and must run before the branch is deleted because it walks
// the children.
void PartsTreeBinder::Forget(QTreeWidgetItem* widgetItem) {
    if (widgetItem == m_pressed) m_pressed = nullptr;
    m_items.erase(widgetItem);
    for (int i = 0; i < widgetItem->childCount(); ++i) Forget(widgetItem->child(i));
}

// Makes a widget item and its branch match the core item. Old children are detached, forgotten and
// deleted first, so calling this again on the same item replaces the branch and does not double
// it.
void PartsTreeBinder::Mirror(QTreeWidgetItem* widgetItem, PartsTreeItem* item) {
    m_items[widgetItem] = item;
    widgetItem->setText(0, QString::fromLatin1(item->GetText()));
    widgetItem->setIcon(0, Image(item->GetImage()));
    for (QTreeWidgetItem* old : widgetItem->takeChildren()) {
        Forget(old);
        delete old;
    }
    for (const auto& child : item->GetChildren())
        Mirror(new QTreeWidgetItem(widgetItem), child.get());
}

// Serves both expanding and collapsing. The revision is read before the core tree is told: if it
// was 7 and still is, the widget stays as it is; if it is now 8, the branch is mirrored again.
void PartsTreeBinder::Expanding(QTreeWidgetItem* widgetItem) {
    PartsTreeItem* item = CoreItem(widgetItem);
    if (item == nullptr) return;
    const uint64_t before = m_tree.Items().GetRevision();
    m_tree.OnItemExpanding(item);
    if (m_tree.Items().GetRevision() == before) return;
    const QSignalBlocker block(&m_widget);
    // Replacing the children can lose the open state, so it is saved and put back. The blocked
    // signals keep that from calling this function again.
    const bool expanded = widgetItem->isExpanded();
    Mirror(widgetItem, item);
    widgetItem->setExpanded(expanded);
}

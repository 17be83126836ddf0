// A part dragged out of the Devices tab's tree onto a circuit window, as a
// user does it: pressed and moved in the real tree, the drag's events over
// the real schematic window, placed where it is let go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cstdlib>

#include "QtTestArgs.h"
#include "editor/placement_support.h"
#include "editor/ui/CktViewWidget.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/PartsTrees.h"
#include "partsdb/ui/PartsTreeBinder.h"

namespace {

// A mouse event where a user would make it.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class PartDropTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        StoreResistor();
        for (CktViewWidget* w : {&active, &other}) {
            w->resize(500, 400);
            w->show();
        }
        active.View().AttachDocument(&activeDoc);
        other.View().AttachDocument(&otherDoc);
        for (CktViewWidget* w : {&active, &other}) w->View().OnInitialUpdate();
        host.activeSchematicView = [this]() -> void* { return &active.View(); };
        host.activeDocument = [this] { return &activeDoc; };
        host.activeViewIsSchematic = [] { return true; };
        host.placePart = [](void* view, const std::string& name) {
            static_cast<CCktView*>(view)->BeginPartDragFromTrees(name);
        };
        tree.resize(240, 300);
        tree.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        active.View().AttachDocument(nullptr);
        other.View().AttachDocument(nullptr);
        PlacementTest::TearDown();
    }

    // The tree's item of the stored resistor, shown.
    QTreeWidgetItem* ResistorItem(PartsTreeBinder& binder) {
        binder.Refresh();
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < tree.topLevelItemCount() && found == nullptr; ++i)
            found = Find(tree.topLevelItem(i));
        if (found != nullptr) tree.scrollToItem(found);
        return found;
    }
    static QTreeWidgetItem* Find(QTreeWidgetItem* item) {
        if (item->text(0) == "Resistor_generic") return item;
        item->setExpanded(true);
        for (int k = 0; k < item->childCount(); ++k)
            if (QTreeWidgetItem* found = Find(item->child(k))) return found;
        return nullptr;
    }
    // A press on the item and a move past the drag distance; the drag
    // ends with the button let go.
    void StartDrag(QTreeWidgetItem* item) {
        const QPoint at = tree.visualItemRect(item).center();
        Mouse(tree.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(tree.viewport(), QEvent::MouseMove,
              at + QPoint(QApplication::startDragDistance() + 4, 0), Qt::NoButton, Qt::LeftButton);
    }

    QApplication qapp{g_argc, g_argv};
    ScopedManualTimers timers;
    CCktDoc activeDoc, otherDoc;
    CktViewWidget active, other;
    QTreeWidget tree;
    DevicesBarHost host;
};

// What the platform's drag delivers to the window under the mouse.
bool DeliverDrag(QWidget* viewport, const QMimeData* data, const std::vector<QPoint>& path) {
    QDragEnterEvent enter(path.front(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return false;
    for (const QPoint& p : path) {
        QDragMoveEvent move(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QDropEvent drop(path.back(), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

TEST_F(PartDropTest, APartDroppedOnACircuitWindowIsPlacedWhereItIsLetGo) {
    CTreeViewPartName byName(parts, host);
    PartsTreeBinder binder(byName, tree);
    QTreeWidgetItem* item = ResistorItem(binder);
    ASSERT_NE(item, nullptr);
    CPoint afterMove;
    binder.runDrag = [&](QMimeData* data, const QPixmap&) {
        std::unique_ptr<QMimeData> owned(data);
        EXPECT_EQ(PartsTreeBinder::PartNameOf(data), "Resistor_generic");
        // The part follows the drag over the window.
        QDragEnterEvent enter(QPoint(100, 80), Qt::CopyAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(other.viewport(), &enter);
        QDragMoveEvent move(QPoint(100, 80), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(other.viewport(), &move);
        EXPECT_EQ(otherDoc.editorState, 5);
        if (CPart* floating = dynamic_cast<CPart*>(otherDoc.GetParts().GetElement(0)))
            afterMove = floating->GetPosition();
        return DeliverDrag(other.viewport(), data, {QPoint(220, 160), QPoint(260, 200)});
    };
    StartDrag(item);
    ASSERT_EQ(otherDoc.GetParts().GetSize(), 1);
    auto* placed = dynamic_cast<CPart*>(otherDoc.GetParts().GetElement(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetInstanceName(), "R1");
    EXPECT_EQ(otherDoc.editorState, 4);
    // Dropped at the snapped point under the mouse, not where it entered.
    DrawContext* dc = other.View().GetDrawContext();
    CPoint expected = dc->DPtoLP(CPoint(260, 200));
    if (otherDoc.m_snapToGrid != 0) expected = other.View().SnapToGrid(expected.x, expected.y);
    EXPECT_EQ(placed->GetPosition(), expected);
    EXPECT_NE(placed->GetPosition(), afterMove);
    // Every pin has its vertex; the active circuit was not touched.
    for (int i = 0; CExtPin* pin = placed->GetExtPin(i); ++i) EXPECT_NE(pin->GetVertex(), nullptr);
    EXPECT_EQ(activeDoc.GetParts().GetSize(), 0);
    EXPECT_NE(activeDoc.editorState, 9);
    if (const char* shot = std::getenv("Z9_SCREENSHOT")) other.grab().save(shot);
}

TEST_F(PartDropTest, APartLetGoElsewhereFollowsTheMouseInTheActiveCircuit) {
    CTreeViewPartName byName(parts, host);
    PartsTreeBinder binder(byName, tree);
    QTreeWidgetItem* item = ResistorItem(binder);
    ASSERT_NE(item, nullptr);
    binder.runDrag = [&](QMimeData* data, const QPixmap&) {
        std::unique_ptr<QMimeData> owned(data);
        // Over the tree itself nothing takes it.
        return DeliverDrag(tree.viewport(), data, {QPoint(10, 10)});
    };
    StartDrag(item);
    EXPECT_EQ(activeDoc.editorState, 9);
    Mouse(active.viewport(), QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(activeDoc.GetParts().GetSize(), 1);
    EXPECT_EQ(activeDoc.editorState, 5);
    Mouse(active.viewport(), QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::NoButton);
    Mouse(active.viewport(), QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton,
          Qt::LeftButton);
    Mouse(active.viewport(), QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton,
          Qt::NoButton);
    EXPECT_EQ(activeDoc.editorState, 4);
    EXPECT_EQ(otherDoc.GetParts().GetSize(), 0);
}

TEST_F(PartDropTest, OnlyPartsAreDragged) {
    CTreeViewPartName byName(parts, host);
    PartsTreeBinder binder(byName, tree);
    ASSERT_NE(ResistorItem(binder), nullptr);
    int drags = 0;
    binder.runDrag = [&](QMimeData* data, const QPixmap&) {
        delete data;
        ++drags;
        return false;
    };
    // A category stays where it is.
    StartDrag(tree.topLevelItem(0));
    EXPECT_EQ(drags, 0);
    EXPECT_NE(activeDoc.editorState, 9);
    // A drag of something else is no part for a circuit window.
    QMimeData text;
    text.setText("Resistor_generic");
    EXPECT_FALSE(DeliverDrag(other.viewport(), &text, {QPoint(50, 50)}));
    EXPECT_EQ(otherDoc.GetParts().GetSize(), 0);
}

}  // namespace

// A parts tree as a user meets it in the Devices tab: expanding a category
// fills it from the database, double-clicking a part hands its name on.
#include "partsdb/ui/PartsTreeBinder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include "QtTestArgs.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/PartsTrees.h"

namespace {

using ::testing::ElementsAre;

// A double-click of the left button where a user would make it.
void DoubleClick(QWidget* widget, QPoint at) {
    // The mouse events carry the point both in the widget's coordinates and on the screen. They
    // are sent, not posted, so the handlers have run when the function returns.
    const QPointF local(at), global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // The double-click event takes the place of the second press, as Qt delivers it: press,
    // release, double-click, release.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    // sendEvent does not take ownership, so the release on the stack can be sent again.
    QApplication::sendEvent(widget, &release);
}

// Stands in for the tree's surroundings with fixed answers. Both ways of handing a part off go to
// one list, so a test sees what was placed, in order, whichever route the tree took; previews are
// kept apart.
class RecordingHost : public PartsTreeHost {
public:
    bool HasActiveSchematic() const override { return true; }
    int GetCircuitMode() const override { return 2; }
    BrowserSwitches GetSwitches() const override { return {}; }
    bool UseFamilyNames() const override { return true; }
    void SetEditingState(int) override {}
    void HandOffPart(const std::string& name) override { placed.push_back(name); }
    void HandOffPartToActiveView(const std::string& name) override { placed.push_back(name); }
    void PreviewPart(const std::string& name) override { previewed.push_back(name); }
    std::vector<std::string> placed, previewed;
};

class PartsTreeBinderTest : public PartsDbTest {
protected:
    // Builds the chain root 1, Analog 2, Resistors 4, with both parts in category 4. R1 refers to
    // model 10, while RX has modelID -1 and so no model row, yet it must be listed too.
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
        Exec(
            "INSERT INTO categories (id, name, bCategory, bOpen) VALUES (1, 'root', 1, 0), "
            "(2, 'Analog', 1, 0), (4, 'Resistors', 1, 0)");
        Exec(
            "INSERT INTO [category parents] (parentID, childID, position) VALUES (1, 2, 0), "
            "(2, 4, 1)");
        Exec("INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (10, 'R', 2)");
        Exec(
            "INSERT INTO Parts ([Device Name], CategoryID, ManufacturerID, modelID, "
            "[Family Name], Package, IsNotDevice) VALUES ('R1', 4, 1, 10, '', '', 0), "
            "('RX', 4, 1, -1, '', '', 0)");
    }
    QApplication app{g_argc, g_argv};
    RecordingHost host;
};

TEST_F(PartsTreeBinderTest, ExpandingACategoryAndDoubleClickingAPartHandsItsNameOn) {
    QTreeWidget widget;
    widget.resize(240, 300);
    // The binder refers to both the tree and the widget, so it is declared last and destroyed
    // first.
    CTreeViewCategory tree(parts, host);
    PartsTreeBinder binder(tree, widget);
    binder.Refresh();
    widget.show();
    // The root category is not shown itself: its one child, Analog, is the top item.
    ASSERT_EQ(widget.topLevelItemCount(), 1);
    QTreeWidgetItem* analog = widget.topLevelItem(0);
    EXPECT_EQ(analog->text(0), "Analog");
    analog->setExpanded(true);
    QTreeWidgetItem* resistors = analog->child(0);
    ASSERT_NE(resistors, nullptr);
    EXPECT_EQ(resistors->childCount(), 1);  // the placeholder
    resistors->setExpanded(true);
    // The placeholder must be replaced, not added to; had it stayed, there would be three
    // children.
    ASSERT_EQ(resistors->childCount(), 2);
    QTreeWidgetItem* part = resistors->child(0);
    EXPECT_EQ(part->text(0), "R1");
    EXPECT_EQ(resistors->child(1)->text(0), "RX");

    widget.setCurrentItem(part);
    // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to
    // the tree widget around it.
    const QRect at = widget.visualItemRect(part);
    DoubleClick(widget.viewport(), at.center());
    EXPECT_THAT(host.placed, ElementsAre("R1"));
    // One preview for the whole sequence: making the part current and then double-clicking it must
    // not preview it twice.
    EXPECT_THAT(host.previewed, ElementsAre("R1"));
    // A category item is not placed.
    widget.setCurrentItem(resistors);
    DoubleClick(widget.viewport(), widget.visualItemRect(resistors).center());
    // The list still holds the single R1 from before, so the category added nothing.
    EXPECT_THAT(host.placed, ElementsAre("R1"));
    if (const char* shot = std::getenv("Z9_SCREENSHOT")) widget.grab().save(shot);
}

}  // namespace

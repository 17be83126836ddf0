// The Devices tab of the main window as a user meets it: the category tree
// expanded and a part double-clicked for the schematic, the ordering chosen
// in the options bar, the split between the tree and the two dialog bars,
// and the preview of the selected part.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "FormScreenshot.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/PartTemplate_support.h"
#include "partsdb/ui/PartsBars.h"

namespace {

// Delivers the press, release, double-click and release that Qt produces for a real double click.
// `at` is in the widget's own coordinates, so for a tree the caller passes the viewport and a
// point within it.
void DoubleClickAt(QWidget* widget, QPoint at) {
    const QPointF local(at), global(widget->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, so a release reports no button held
        // while a press or double click reports the left one.
        QMouseEvent event(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent returns only once the event is handled, so the event can live on the stack and
        // its effects can be checked right after the call.
        QApplication::sendEvent(widget, &event);
    }
}

// Looks at direct children only and returns the first exact match in column 0. A null item gives
// null, so the result of a failed lookup may be passed in.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
    for (int i = 0; item != nullptr && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text) return item->child(i);
    return nullptr;
}

QTreeWidgetItem* Top(QTreeWidget* tree, const QString& text) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text) return tree->topLevelItem(i);
    return nullptr;
}

class DevicesTabTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        StorePart("R1", NamedSymbol("RES", {"1", "2"}), nullptr, nullptr);
        // Must follow StoreGateDevice: an UPDATE that matches no row changes nothing and reports
        // no failure. The preview test expects this text.
        Exec("UPDATE Parts SET Description = 'quad exclusive or' WHERE [Device Name] = '74X86'");
        Exec("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (900, 'root', 1, 0)");
        Exec("UPDATE categories SET bCategory = 1 WHERE name = 'Gates'");
        // Hangs Gates under root 900, which is why the tests look for it among the top-level
        // items. The SELECT inserts no link if no category has that name.
        Exec(
            "INSERT INTO [category parents] (parentID, childID, position) SELECT 900, id, 0 "
            "FROM categories WHERE name = 'Gates'");
        CircuitDefaults settings;
        settings.SimulationMode = 2;
        doc.InitDefaults(settings);
        host.activeDocument = [this] { return &doc; };
        host.activeSchematicView = [this]() -> void* { return &view; };
        host.activeViewIsSchematic = [] { return true; };
    }

    // A main window whose Devices tab reads the test's database.
    void Attach(CMainFrame& frame) {
        ASSERT_EQ(frame.CreateTabViewBar(), 1);
        bar = frame.TabViewBar();
        // Looks up `bar` when called, not when assigned, so `bar` has to be set before a selection
        // can reach the preview.
        host.preview = [this](const std::string& name) { bar->SetPreviewPart(name); };
        bar->OptionsBar()->activeDocument = host.activeDocument;
        bar->AttachParts(parts, host);
    }

    // Declared before the other members so that it is constructed before them and destroyed after
    // them. Each test's frame is a local, gone before the application is.
    QApplication app{g_argc, g_argv};
    CCktDoc doc;
    // Only its address matters: it stands for the active schematic view and is compared with the
    // drop target.
    int view = 0;
    DevicesBarHost host;
    CTabViewBar* bar = nullptr;
};

TEST_F(DevicesTabTest, ExpandingACategoryAndDoubleClickingAPartHandsItToTheSchematic) {
    CMainFrame frame;
    Attach(frame);
    frame.resize(900, 640);
    frame.show();
    QTreeWidget* tree = bar->CategoryTree();
    ASSERT_EQ(bar->CurrentPartsTree(), tree);
    QTreeWidgetItem* gates = Top(tree, QStringLiteral("Gates"));
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tops << tree->topLevelItem(i)->text(0);
    ASSERT_NE(gates, nullptr) << tops.join(QLatin1Char(',')).toStdString();
    gates->setExpanded(true);
    QTreeWidgetItem* part = Child(gates, QStringLiteral("74X86"));
    ASSERT_NE(part, nullptr);
    tree->setCurrentItem(part);
    tree->scrollToItem(part);
    // Lets pending layout and scrolling finish, because the item's rectangle is read next and
    // decides where the click lands.
    QApplication::processEvents();
    const QRect at = tree->visualItemRect(part);
    ASSERT_TRUE(tree->viewport()->rect().contains(at.center()))
        << at.x() << "," << at.y() << " " << at.width() << " in " << tree->viewport()->width()
        << "x" << tree->viewport()->height() << " visible " << tree->isVisible();
    DoubleClickAt(tree->viewport(), at.center());
    EXPECT_EQ(host.m_pendingPartName, "74X86");
    EXPECT_EQ(host.m_dropTargetView, &view);
    EXPECT_EQ(doc.editorState, 9);

    // The selection shows in the preview bar, read once for the same part.
    EXPECT_EQ(bar->Preview()->GetName(), "74X86");
    QWidget* picture = bar->PreviewBar()->Picture();
    // repaint() paints at once, so the cached part can be read on the next line. The later name
    // differs only in case and must keep the same pointer.
    picture->repaint();
    CPart* cached = bar->Preview()->GetCachedPart();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(bar->PreviewBar()->Description()->toPlainText(), "quad exclusive or");
    bar->SetPreviewPart("74x86");
    picture->repaint();
    EXPECT_EQ(bar->Preview()->GetCachedPart(), cached);
    const QImage image = picture->grab().toImage();
    int dark = 0;
    // Leaves out a three-pixel margin so that a border cannot count as symbol. Black (0) counts as
    // dark; a light grey of 192 does not.
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 10) << "the preview shows no symbol";
    Screenshot(frame, "devices-tab");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DevicesTabTest, ChoosingTheManufacturerOrderingTwiceKeepsOneDevicesPage) {
    CMainFrame frame;
    Attach(frame);
    frame.show();
    QComboBox* combo = bar->OptionsBar()->Combo();
    EXPECT_EQ(combo->currentText(), "Category");
    for (int i = 0; i < 2; ++i) {
        combo->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the test
        // emits it. The second round repeats the choice with the index unchanged.
        emit combo->activated(2);
    }
    int devices = 0;
    for (int i = 0; i < bar->GetPageCount(); ++i)
        if (bar->GetPage(i) != bar->WorkspaceTreeView()) ++devices;
    EXPECT_EQ(devices, 1);
    EXPECT_EQ(bar->GetPage(bar->GetPageCount() - 1), bar->ManufacturerTree());
    EXPECT_EQ(bar->CurrentPartsTree(), bar->ManufacturerTree());
    EXPECT_NE(Top(bar->ManufacturerTree(), QStringLiteral("Any")), nullptr);
}

TEST_F(DevicesTabTest, TheTreeTakesTheTopOfTheBarAndTheWorkspaceHidesTheDialogBars) {
    CMainFrame frame;
    Attach(frame);
    frame.show();
    bar->Client()->resize(200, 300);
    bar->SetActivePage(bar->CategoryTree());
    bar->RecalcLayout();
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent.
    const QWidget* tabs = bar->CategoryTree()->parentWidget()->parentWidget();
    // The bars fill the bottom of the 300 pixels: options 195 to 290, preview 290 to 300. The tabs
    // end at 211, overlapping the options bar by 16.
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 200, 211));
    EXPECT_EQ(bar->OptionsBar()->geometry(), QRect(0, 195, 200, 95));
    EXPECT_EQ(bar->PreviewBar()->geometry(), QRect(0, 290, 200, 10));
    // No RecalcLayout follows, so changing the page must itself redo the layout. The tabs then
    // take all 300 pixels and the bars shrink to one pixel each, at 298 and 299.
    bar->SetActivePage(bar->WorkspaceTreeView());
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 200, 300));
    EXPECT_EQ(bar->PreviewBar()->geometry(), QRect(0, 298, 200, 1));
    EXPECT_EQ(bar->OptionsBar()->geometry(), QRect(0, 299, 200, 1));
}

TEST_F(DevicesTabTest, TheModelsSwitchInvertsTheActiveCircuitsSwitch) {
    CMainFrame frame;
    Attach(frame);
    frame.show();
    QCheckBox* models = bar->OptionsBar()->ModelsBox();
    EXPECT_TRUE(models->isChecked());
    EXPECT_EQ(doc.m_onlyWithModels, 0);  // schematic only
    // The box is the inverse of the document's flag: checked goes with 0, and one click unchecks
    // it and sets 1.
    models->click();
    EXPECT_FALSE(models->isChecked());
    EXPECT_EQ(doc.m_onlyWithModels, 1);
}

}  // namespace

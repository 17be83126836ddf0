// Every part of the starter database as a user meets it: placed from the
// Devices tab on a new circuit of each mode that lists it, then
// double-clicked with the selection arrow where a user aims, in the middle
// of its drawing.
#include <QDialog>
#include <map>
#include <set>

#include "RoadSupport.h"
#include "partsdb/PartsTrees.h"
#include "partsdb/ui/PartsTreeBinder.h"

using namespace road;

namespace {

using StockedParts = WorkbenchRoad;

constexpr const char* kNoAnalogModel =
    "This is part doesn't have an analog model.  The circuit is currently in analog mode.";

// Every part below the tree's item, by its path; each category is opened
// as a user opens it.
void CollectParts(QTreeWidgetItem* item, QStringList path, std::vector<QStringList>& parts) {
    path << item->text(0);
    item->setExpanded(true);
    QApplication::processEvents();
    if (item->childCount() == 0) {
        // A category without parts in this mode is no part: it shows a
        // category's picture.
        const QImage shown = item->icon(0).pixmap(16, 16).toImage();
        for (int image = kImageLeafCategory; image <= kImageFamily; ++image)
            if (PartsTreeBinder::Image(image).pixmap(16, 16).toImage() == shown) return;
        parts.push_back(path);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) CollectParts(item->child(i), path, parts);
}

std::set<CPart*> PartsOf(CCktDoc& doc) {
    std::set<CPart*> parts;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) parts.insert(part);
    return parts;
}

// The modal dialog that opens while `act` runs: its title; it is closed
// with Cancel (or OK), and so is any dialog it opens in turn.
QString DialogDuring(const std::function<void()>& act, bool ok = false) {
    QString title;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (title.isEmpty()) title = dialog->windowTitle();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    cancel.start(10);
    act();
    return title;
}

}  // namespace

TEST_F(StockedParts, EveryPartDoubleClickedOpensItsOwnDialogWithoutAMessage) {
    Start();
    // Dialogs a user names: the models' own properties.
    const std::map<QString, QString> named = {
        {"1K", "Resistor Properties"},
        {"100N", "Capacitor Properties"},
        {"VPULSE", "Voltage Source Properties"},
    };
    std::set<QString> seen;
    for (const int command : {ID_NEW_MIXED_CIRCUIT, ID_NEW_DIGITAL_CIRCUIT}) {
        CommandAction(*frame, command)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        window->showMaximized();
        QApplication::processEvents();
        auto* widget = dynamic_cast<CktViewWidget*>(window->widget());
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        CCktDoc& doc = sheet.Doc();
        QTreeWidget* tree = frame->TabViewBar()->CategoryTree();
        frame->TabViewBar()->SetActivePage(tree);
        std::vector<QStringList> paths;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            CollectParts(tree->topLevelItem(i), {}, paths);
        ASSERT_FALSE(paths.empty());
        for (const QStringList& path : paths) {
            SCOPED_TRACE(std::to_string(command) + " " + path.join('/').toStdString());
            ui.Clear();
            const std::set<CPart*> before = PartsOf(doc);
            // Double-clicked in the tree, then a click on the sheet; a
            // device of several sections asks which to place: the first.
            QTreeWidgetItem* item = OpenPath(tree, path);
            ASSERT_NE(item, nullptr);
            tree->setCurrentItem(item);
            tree->scrollToItem(item);
            QApplication::processEvents();
            DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
            const CPoint at(960, 768);
            DialogDuring(
                [&] {
                    sheet.Move({at.x - 40, at.y - 40});
                    sheet.Move(at);
                    sheet.Click(at);
                },
                true);
            std::vector<CPart*> placed;
            for (CPart* part : PartsOf(doc))
                if (before.count(part) == 0) placed.push_back(part);
            ASSERT_FALSE(placed.empty()) << ::testing::PrintToString(ui.Texts());
            // The tree lists digital-only parts in a mixed circuit too; they
            // belong to the digital circuit, where they are tried.
            const bool foreign = ui.Texts() == std::vector<std::string>{kNoAnalogModel};
            EXPECT_TRUE(foreign || ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
            if (foreign) {
                sheet.View().SelectAll();
                sheet.View().EraseSelection();
                continue;
            }
            ui.Clear();
            CPart& part = *placed.front();
            const CRect body = part.GetSymbolRect();
            const CPoint middle((body.left + body.right) / 2, (body.top + body.bottom) / 2);
            const QString title = DialogDuring([&] { sheet.DoubleClickAt(middle); });
            const std::string name = part.GetInstanceName();
            EXPECT_FALSE(title.isEmpty()) << name << " opened no dialog";
            EXPECT_NE(title, QStringLiteral("Edit Device")) << name;
            if (auto it = named.find(path.back()); it != named.end()) EXPECT_EQ(title, it->second);
            EXPECT_TRUE(ui.Texts().empty()) << name << " " << ::testing::PrintToString(ui.Texts());
            seen.insert(path.back());
            // The next part starts on an empty sheet.
            sheet.View().SelectAll();
            sheet.View().EraseSelection();
            sheet.View().EndEditUpdate(true);
            QApplication::processEvents();
        }
    }
    for (const auto& [device, title] : named)
        EXPECT_EQ(seen.count(device), 1u) << device.toStdString();
}

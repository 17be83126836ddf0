// Devices dragged with the mouse out of the Devices tab's trees onto a new
// circuit, as a user drags them: a device of several sections asks for its
// device and section once, after the drop, and lands where it was let go
// with its proper name; Cancel places nothing; no dialog comes back under
// later moves. And a section floating after a click placement is not
// dropped anywhere by a double-click on the tree, which places its own part.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <memory>

#include "RoadSupport.h"
#include "parts/ui/DeviceSectionDialog.h"
#include "partsdb/ui/PartsTreeBinder.h"

using namespace road;

namespace {

// A mouse event as the platform delivers it: to the window holding the
// mouse when one does (at its own coordinates), else a press to the window
// under the pointer and its release to the window that took the press.
void Routed(QWidget* under, QEvent::Type type, QPoint at) {
    static QPointer<QWidget> pressed;
    const QPoint global = under->mapToGlobal(at);
    QWidget* to = QWidget::mouseGrabber();
    if (to == nullptr) to = type == QEvent::MouseButtonRelease && pressed ? pressed.data() : under;
    if (type != QEvent::MouseButtonRelease) pressed = to;
    SendMouse(to, type, to->mapFromGlobal(global), Qt::LeftButton);
}

// A double-click as the toolkit delivers it. `lost` as the X11 platform
// does when the first press went to the window holding the mouse and that
// window let it go: two plain clicks, all but that press where the pointer
// is.
void RoutedDoubleClick(QWidget* under, QPoint at, bool lost) {
    Routed(under, QEvent::MouseButtonPress, at);
    if (lost) {
        for (QEvent::Type type :
             {QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            SendMouse(under, type, at, Qt::LeftButton);
        return;
    }
    for (QEvent::Type type :
         {QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        Routed(under, type, at);
}

// Every "Device and Section" dialog that comes up: what it offered, whether
// it came while a drag ran, and the answers given in turn (OK unless told).
class SectionDialogs : public QObject {
public:
    SectionDialogs() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }
    void Answer(bool ok) { m_answers.push_back(ok); }

    int count = 0;
    int duringDrag = 0;
    bool dragging = false;
    QString instance;
    QStringList rows;

private:
    void Look() {
        auto* dialog = qobject_cast<DeviceSectionDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        ++count;
        if (dragging) ++duringDrag;
        instance = dialog->findChild<QLineEdit*>(QStringLiteral("instance"))->text();
        rows.clear();
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("sections"));
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        const bool ok = m_answers.empty() || m_answers.front();
        if (!m_answers.empty()) m_answers.erase(m_answers.begin());
        dialog->findChild<QDialogButtonBox*>()
            ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    }

    QTimer m_timer;
    std::vector<bool> m_answers;
};

std::vector<CPart*> Parts(CCktDoc& doc) {
    std::vector<CPart*> parts;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) parts.push_back(part);
    return parts;
}

class TreeDragRoad : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        Start();
        sheet = std::make_unique<Schematic>(NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT));
    }

    // The tree of that ordering on the Devices page, the item at the end of
    // the path shown.
    QTreeWidgetItem* ShowItem(const QString& ordering, const QStringList& path) {
        frame->TabViewBar()->SelectPartsTree(ordering);
        tree = frame->TabViewBar()->CurrentPartsTree();
        frame->TabViewBar()->SetActivePage(tree);
        QTreeWidgetItem* item = OpenPath(tree, path);
        if (item == nullptr) return nullptr;
        tree->scrollToItem(item);
        QApplication::processEvents();
        return item;
    }

    // The item pressed and dragged onto the sheet along the path (device
    // points), let go at its end; what the platform's drag loop delivers to
    // the sheet meanwhile, its events handled between the moves.
    void Drag(QTreeWidgetItem* item, const std::vector<QPoint>& path) {
        PartsTreeBinder* binder = nullptr;
        for (QObject* child : tree->children())
            if (auto* b = dynamic_cast<PartsTreeBinder*>(child)) binder = b;
        ASSERT_NE(binder, nullptr);
        const auto platform = binder->runDrag;
        QWidget* viewport = sheet->Widget()->viewport();
        binder->runDrag = [&](QMimeData* data, const QPixmap&) {
            std::unique_ptr<QMimeData> owned(data);
            dialogs.dragging = true;
            QDragEnterEvent enter(path.front(), Qt::CopyAction, data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            bool dropped = false;
            if (enter.isAccepted()) {
                for (const QPoint& p : path) {
                    QDragMoveEvent move(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(viewport, &move);
                    PumpFor(20);
                }
                QDropEvent drop(path.back(), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &drop);
                dropped = drop.isAccepted();
                PumpFor(20);
            }
            dialogs.dragging = false;
            return dropped;
        };
        const QPoint at = tree->visualItemRect(item).center();
        SendMouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(at + QPoint(QApplication::startDragDistance() + 4, 0)),
                         QPointF(tree->viewport()->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        binder->runDrag = platform;
        // The placement the drop left waiting runs once the drag is over.
        PumpUntil([&] { return sheet->Doc().editorState == 4; });
    }

    // Where a part let go at that device point stands.
    CPoint DropPoint(QPoint device) {
        CPoint p = sheet->View().GetDrawContext()->DPtoLP(CPoint(device.x(), device.y()));
        if (sheet->Doc().m_snapToGrid != 0) p = sheet->View().SnapToGrid(p.x, p.y);
        return p;
    }

    // The mouse moved about the sheet after the drop.
    void MoveAbout() {
        for (const QPoint p : {QPoint(300, 300), QPoint(420, 260), QPoint(150, 380)}) {
            SendMouse(sheet->Widget()->viewport(), QEvent::MouseMove, p, Qt::NoButton);
            PumpFor(20);
        }
    }

    std::unique_ptr<Schematic> sheet;
    QTreeWidget* tree = nullptr;
    SectionDialogs dialogs;
};

const QString kCategory = QStringLiteral("category");
const QString kManufacturer = QStringLiteral("Manufacturer");
const QString kFirstCharacter = QStringLiteral("Device Name (first letter)");

struct DraggedDevice {
    QString ordering;
    QStringList path;
    int sections;  // of the package; 1 for a device of one section
};

}  // namespace

// Each tree's device dragged onto the sheet and answered OK: the section is
// placed once, where it was let go, with its proper name, and the mouse
// moving on brings no dialog. A device of one section asks nothing.
TEST_F(TreeDragRoad, ADraggedDeviceIsPlacedOnceWhereItIsDropped) {
    const std::vector<DraggedDevice> devices = {
        {kCategory, {"Gates", "LS", "74X00"}, 4},
        {kCategory, {"Flip-Flops and Latches", "LS", "74X74"}, 2},
        {kManufacturer, {"Generic", "LS", "74X00"}, 4},
        {kFirstCharacter, {"0-9", "LS", "74X74"}, 2},
        {kFirstCharacter, {"0-9", "LS", "74X161"}, 1},
    };
    for (const DraggedDevice& device : devices) {
        SCOPED_TRACE((device.ordering + " " + device.path.join('/')).toStdString());
        // Each on a new circuit of its own: the first section of a device.
        sheet = std::make_unique<Schematic>(NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT));
        CCktDoc& doc = sheet->Doc();
        QTreeWidgetItem* item = ShowItem(device.ordering, device.path);
        ASSERT_NE(item, nullptr);
        const int seen = dialogs.count;
        const std::vector<QPoint> path = {{120, 100}, {200, 160}, {260, 220}, {310, 250}};
        Drag(item, path);
        EXPECT_EQ(dialogs.duringDrag, 0);
        EXPECT_EQ(dialogs.count - seen, device.sections > 1 ? 1 : 0);
        EXPECT_EQ(doc.editorState, 4);
        std::vector<CPart*> placed = Parts(doc);
        ASSERT_EQ(placed.size(), 1u) << Contents(doc);
        EXPECT_EQ(placed[0]->GetPosition(), DropPoint(path.back()));
        EXPECT_EQ(placed[0]->GetInstanceName(), "U1");
        for (int i = 0; CExtPin* pin = placed[0]->GetExtPin(i); ++i)
            EXPECT_NE(pin->GetVertex(), nullptr);
        const std::string after = Contents(doc);
        MoveAbout();
        EXPECT_EQ(dialogs.count - seen, device.sections > 1 ? 1 : 0);
        EXPECT_EQ(Contents(doc), after);
        EXPECT_EQ(doc.editorState, 4);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Cancel places nothing and leaves the circuit as it was; a second 74X00
// offers the free sections of the first one's device, and goes where it is
// dropped as its next section.
TEST_F(TreeDragRoad, CancelPlacesNothingAndTheNextDragOffersTheFreeSections) {
    CCktDoc& doc = sheet->Doc();
    QTreeWidgetItem* item = ShowItem(kCategory, {"Gates", "LS", "74X00"});
    ASSERT_NE(item, nullptr);
    const std::string empty = Contents(doc);
    const size_t undo = doc.GetUndoList().size();
    dialogs.Answer(false);
    Drag(item, {{150, 120}, {220, 180}});
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(Contents(doc), empty);
    EXPECT_EQ(doc.GetUndoList().size(), undo);
    MoveAbout();
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(Contents(doc), empty);

    Drag(item, {{150, 120}, {220, 180}});
    ASSERT_EQ(dialogs.count, 2);
    ASSERT_EQ(Parts(doc).size(), 1u);
    EXPECT_EQ(Parts(doc)[0]->GetInstanceName(), "U1");
    Drag(item, {{300, 120}, {380, 260}});
    EXPECT_EQ(dialogs.count, 3);
    EXPECT_EQ(dialogs.duringDrag, 0);
    EXPECT_EQ(dialogs.instance, "U1");
    QStringList letters;
    for (const QString& row : dialogs.rows) letters << row.left(1);
    EXPECT_EQ(letters, QStringList({"B", "C", "D"})) << dialogs.rows.join('|').toStdString();
    const std::vector<CPart*> placed = Parts(doc);
    ASSERT_EQ(placed.size(), 2u) << Contents(doc);
    EXPECT_EQ(placed[1]->GetInstanceName(), "U1B");
    EXPECT_EQ(placed[1]->GetPosition(), DropPoint({380, 260}));
    EXPECT_EQ(doc.GetPartPackages().GetLiveCount(), 1);
    MoveAbout();
    EXPECT_EQ(dialogs.count, 3);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// A drag that only passes over the sheet leaves nothing there: the part that
// followed it goes when it leaves, and a drop elsewhere hands the device to
// the circuit as the Devices tab's hand-off does.
TEST_F(TreeDragRoad, ADragThatLeavesTheSheetTakesItsPartAlong) {
    CCktDoc& doc = sheet->Doc();
    QTreeWidgetItem* item = ShowItem(kCategory, {"Counters", "LS", "74X161"});
    ASSERT_NE(item, nullptr);
    PartsTreeBinder* binder = nullptr;
    for (QObject* child : tree->children())
        if (auto* b = dynamic_cast<PartsTreeBinder*>(child)) binder = b;
    ASSERT_NE(binder, nullptr);
    QWidget* viewport = sheet->Widget()->viewport();
    int floating = 0;
    binder->runDrag = [&](QMimeData* data, const QPixmap&) {
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter({200, 150}, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move({200, 150}, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        floating = doc.GetParts().GetLiveCount();
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return false;
    };
    const QPoint at = tree->visualItemRect(item).center();
    SendMouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(tree->viewport(), QEvent::MouseMove, at + QPoint(20, 0), Qt::LeftButton);
    SendMouse(tree->viewport(), QEvent::MouseButtonRelease, at + QPoint(20, 0), Qt::LeftButton);
    EXPECT_EQ(floating, 1);
    EXPECT_EQ(doc.GetParts().GetLiveCount(), 0);
    // Handed over: the first move over the sheet places it, a click drops it.
    EXPECT_EQ(doc.editorState, 9);
    sheet->Move({960, 960});
    EXPECT_EQ(doc.editorState, 5);
    sheet->Click({960, 960});
    EXPECT_EQ(doc.editorState, 4);
    ASSERT_EQ(Parts(doc).size(), 1u);
    EXPECT_EQ(Parts(doc)[0]->GetInstanceName(), "U1");
}

// A 74X00 section floats after its dialog on the click road; a double-click
// on the 74X04 in the tree neither drops it at the sheet's edge nor joins it
// to the section placed before: it is withdrawn, and the 74X04 is placed in
// its stead where the user clicks.
TEST_F(TreeDragRoad, ADoubleClickOnTheTreeWhileASectionFloatsPlacesTheNewPart) {
    CCktDoc& doc = sheet->Doc();
    UserHands hands(*frame, *sheet);
    // The section placed before, by the click road, where the sheet's edge
    // would have put the floating one.
    CPart* first = hands.Place({"Gates", "LS", "74X00"}, {0, 480});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(first->GetInstanceName(), "U1");
    sheet->View().EndEditUpdate(true);
    const std::string before = Contents(doc);

    QTreeWidgetItem* inverter = ShowItem(kCategory, {"Gates", "LS", "74X04"});
    ASSERT_NE(inverter, nullptr);
    QTreeWidgetItem* nand = ShowItem(kCategory, {"Gates", "LS", "74X00"});
    ASSERT_NE(nand, nullptr);
    // The toolkit gives the double-click as such, or as two clicks when its
    // first press went to the sheet holding the mouse.
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "two clicks" : "a double-click");
        sheet->View().OnChar(27);
        const int dialogsBefore = dialogs.count;
        DoubleClick(tree->viewport(), tree->visualItemRect(nand).center());
        sheet->Move({960, 672});
        PumpUntil([&] { return doc.editorState == 5; });
        ASSERT_EQ(doc.editorState, 5);
        EXPECT_EQ(dialogs.count, dialogsBefore + 1);
        // The section follows the mouse, which the sheet holds meanwhile.
        EXPECT_EQ(QWidget::mouseGrabber(), sheet->Widget()->viewport());

        tree->scrollToItem(inverter);
        QApplication::processEvents();
        RoutedDoubleClick(tree->viewport(), tree->visualItemRect(inverter).center(), lost);
        QApplication::processEvents();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(Contents(doc), before);
        for (int i = 0; CExtPin* pin = first->GetExtPin(i); ++i) {
            ASSERT_NE(pin->GetVertex(), nullptr);
            EXPECT_EQ(pin->GetVertex()->GetPinRefs().GetSize(), 1) << "pin " << i;
        }
        // The double-clicked part is the one now handed to the sheet.
        EXPECT_EQ(doc.editorState, 9);
    }
    const int dialogsBefore = dialogs.count;
    const CPoint at(1440, 960);
    sheet->Move({at.x - 96, at.y});
    PumpUntil([&] { return doc.editorState == 5; });
    EXPECT_EQ(dialogs.count, dialogsBefore + 1);
    sheet->Move(at);
    sheet->Click(at);
    EXPECT_EQ(doc.editorState, 4);
    const std::vector<CPart*> placed = Parts(doc);
    ASSERT_EQ(placed.size(), 2u) << Contents(doc);
    EXPECT_EQ(placed[1]->m_deviceName, "74X04");
    EXPECT_EQ(placed[1]->GetPosition(), at);
    EXPECT_EQ(placed[1]->GetInstanceName(), "U2");
    // The inverter's package differs from the gates' of the same name: only
    // that question came.
    for (const std::string& text : ui.Texts())
        EXPECT_NE(text.find("new package not identical"), std::string::npos) << text;
}

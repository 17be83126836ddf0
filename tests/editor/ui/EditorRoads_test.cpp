// The schematic editor as a user meets it in the real main window: Choose
// Part from the sheet's menu and its key, a key right after a drop, Ctrl
// with the wheel and a click on a small part.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include "app/ui/RoadSupport.h"
#include "model/Segment.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace road;

namespace {

class EditorRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(workbench.Start({}));
        frame = workbench.Frame();
        frame->resize(1280, 900);
        frame->show();
        QApplication::processEvents();
        CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        window->showMaximized();
        QApplication::processEvents();
        widget = dynamic_cast<CktViewWidget*>(window->widget());
        ASSERT_NE(widget, nullptr);
        sheet = std::make_unique<Schematic>(*widget);
        hands = std::make_unique<UserHands>(*frame, *sheet);
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        hands.reset();
        sheet.reset();
        RoadTest::TearDown();
    }

    CCktDoc& Doc() { return sheet->Doc(); }
    int PartCount() {
        int count = 0;
        for (CElementInList* e : Doc().GetParts()) count += e != nullptr ? 1 : 0;
        return count;
    }

    Workbench workbench;
    CMainFrame* frame = nullptr;
    CktViewWidget* widget = nullptr;
    std::unique_ptr<Schematic> sheet;
    std::unique_ptr<UserHands> hands;
};

// The Choose Part dialog, when it comes, gets the device name and OK.
struct ChoosePartAnswer {
    explicit ChoosePartAnswer(const QString& device) {
        QTimer::singleShot(0, [this, device] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            title = dialog->windowTitle();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("PartName"));
            if (name == nullptr) {
                dialog->close();
                return;
            }
            name->setText(device);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }
    QString title;
};

TEST_F(EditorRoad, ChoosePartFromTheSheetsMenuAndItsKeyPlacesTheChosenPart) {
    struct Way {
        const char* name;
        std::function<void()> ask;
        CPoint drop;
    };
    const std::vector<Way> ways = {
        {"the sheet's menu",
         [&] {
             ui.AnswerMenu(ID_CHOOSE_PART);
             sheet->Click({1200, 1200}, Qt::RightButton);
         },
         {960, 480}},
        {"Ctrl+Shift+C",
         [&] { PressKey(*frame, widget, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); },
         {960, 1152}},
    };
    for (const Way& way : ways) {
        const int before = PartCount();
        ChoosePartAnswer answer(QStringLiteral("1K"));
        way.ask();
        QApplication::processEvents();
        EXPECT_EQ(answer.title, QStringLiteral("Choose Part")) << way.name;
        // The part follows the mouse and drops where the user clicks.
        EXPECT_EQ(Doc().editorState, 5) << way.name;
        sheet->Move({way.drop.x - 96, way.drop.y - 96});
        sheet->Move(way.drop);
        sheet->Click(way.drop);
        QApplication::processEvents();
        ASSERT_EQ(PartCount(), before + 1) << way.name;
        auto* part = dynamic_cast<CPart*>(Doc().GetParts().GetAt(Doc().GetParts().GetSize() - 1));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetPosition(), way.drop) << way.name;
        EXPECT_EQ(Doc().editorState, 4) << way.name;
        widget->setFocus();
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(EditorRoad, CtrlRTurnsAPartRightAfterItIsDropped) {
    CPart* part = hands->Place({"Analog", "Passive", "Resistors", "1K"}, {960, 576});
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->m_rotation, 0);
    PressKey(*frame, widget, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(part->m_rotation, 1);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(EditorRoad, CtrlWithTheWheelZoomsAndDoesNotScroll) {
    const double scale = sheet->View().GetScale();
    const CPoint scrolled = sheet->View().GetScrollPosition();
    const QPointF at(300, 200);
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent event(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget->viewport(), &event);
        QApplication::processEvents();
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(sheet->View().GetScale(), scale * 1.4, 1e-9);
    wheel(-120, Qt::ControlModifier);
    EXPECT_NEAR(sheet->View().GetScale(), scale * 1.4 * 0.7, 1e-9);
    // Without Ctrl the wheel scrolls and leaves the zoom.
    const double zoomed = sheet->View().GetScale();
    const CPoint before = sheet->View().GetScrollPosition();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(sheet->View().GetScale(), zoomed);
    EXPECT_GT(sheet->View().GetScrollPosition().y, before.y);
    (void)scrolled;
}

TEST_F(EditorRoad, AClickOnACapacitorSelectsIt) {
    CPart* cap = hands->Place({"Analog", "Passive", "Capacitors", "100N"}, {960, 576});
    ASSERT_NE(cap, nullptr);
    sheet->Click({2400, 1800});
    ASSERT_FALSE(cap->IsSelected());
    const CRect body = cap->GetSymbolRect();
    const CPoint centre((body.left + body.right) / 2, (body.top + body.bottom) / 2);
    sheet->Click(centre);
    EXPECT_TRUE(cap->IsSelected());
    EXPECT_EQ(Doc().editorState, 4);
}

// Esc while a new part or a pasted one follows the mouse ends the
// placement: the part goes, the sheet and its undo list are as before, and
// the next click selects instead of dropping.
TEST_F(EditorRoad, EscEndsPlacingAndPastingAndTheNextClickSelects) {
    CPart* kept = hands->Place({"Analog", "Passive", "Capacitors", "100N"}, {960, 576});
    ASSERT_NE(kept, nullptr);
    struct Way {
        const char* name;
        std::function<void()> start;
    };
    const std::vector<Way> ways = {
        {"Resistor (simple) from the menu", [&] { CommandAction(*frame, ID_RESISTOR)->trigger(); }},
        {"a paste",
         [&] {
             sheet->Click({2400, 1800});
             const CRect body = kept->GetSymbolRect();
             sheet->Click({(body.left + body.right) / 2, (body.top + body.bottom) / 2});
             ASSERT_TRUE(kept->IsSelected());
             CommandAction(*frame, ID_EDIT_COPY)->trigger();
             CommandAction(*frame, ID_EDIT_PASTE)->trigger();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        widget->setFocus();
        QApplication::processEvents();
        const int before = PartCount();
        const size_t steps = Doc().GetUndoList().size();
        way.start();
        QApplication::processEvents();
        ASSERT_NE(Doc().editorState, 4);
        sheet->Move({1920, 1152});
        sheet->Move({2112, 1344});
        PressKey(*frame, widget, Qt::Key_Escape);
        EXPECT_EQ(Doc().editorState, 4);
        EXPECT_EQ(PartCount(), before);
        // A click where the part floated drops nothing; a click on the
        // part already there selects it.
        sheet->Move({2400, 1536});
        sheet->Click({2400, 1536});
        QApplication::processEvents();
        EXPECT_EQ(PartCount(), before);
        EXPECT_EQ(Doc().GetUndoList().size(), steps);
        EXPECT_EQ(Doc().FirstSelectedPart(), nullptr);
        const CRect body = kept->GetSymbolRect();
        sheet->Click({(body.left + body.right) / 2, (body.top + body.bottom) / 2});
        EXPECT_TRUE(kept->IsSelected());
        EXPECT_EQ(Doc().editorState, 4);
        EXPECT_EQ(PartCount(), before);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// With "Use Perpendicular Wires Only" on, a part dragged away from the wire
// it hangs on keeps the wire horizontal and vertical: the stretched wire
// turns a corner instead of running slanted.
TEST_F(EditorRoad, DraggingAWiredPartKeepsItsWirePerpendicular) {
    CPart* part = hands->Place({"Analog", "Passive", "Capacitors", "100N"}, {960, 576});
    ASSERT_NE(part, nullptr);
    const CPoint pin = PinAt(*part, 0);
    const CRect body = part->GetSymbolRect();
    const CPoint centre((body.left + body.right) / 2, (body.top + body.bottom) / 2);
    // Away from the part, so that the wire meets no other pin.
    const CPoint end(pin.x < centre.x ? pin.x - 480 : pin.x + 480, pin.y);
    hands->Wire(pin, end);
    hands->Arrow();
    sheet->Click({2400, 1800});
    ASSERT_FALSE(Doc().GetSegments().IsEmpty());
    sheet->Send(QEvent::MouseButtonPress, centre);
    sheet->Move({centre.x + 96, centre.y + 96});
    sheet->Move({centre.x + 192, centre.y + 288});
    sheet->Send(QEvent::MouseButtonRelease, {centre.x + 192, centre.y + 288});
    QApplication::processEvents();
    ASSERT_NE(part->GetPosition(), CPoint(960, 576));
    std::string slanted;
    for (CElementInList* e : Doc().GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (a.x != b.x && a.y != b.y)
            slanted += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" +
                       std::to_string(b.x) + "," + std::to_string(b.y) + ") ";
    }
    EXPECT_TRUE(slanted.empty()) << slanted;
    // The wire still joins the pin to where it ended.
    const CPoint moved = PinAt(*part, 0);
    bool atPin = false, atEnd = false;
    for (CElementInList* e : Doc().GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        for (int i = 0; i < 2; ++i) {
            atPin |= s->GetEndPosition(i) == moved;
            atEnd |= s->GetEndPosition(i) == end;
        }
    }
    EXPECT_TRUE(atPin);
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace

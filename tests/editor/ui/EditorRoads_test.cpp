// The schematic editor as a user meets it in the real main window: Choose
// Part from the sheet's menu and its key, a key right after a drop, Ctrl
// with the wheel, a click on a small part, and wired parts dragged with
// "Use Perpendicular Wires Only" ticked: the wires stretch and turn
// corners, but a move never joins what the user did not join.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <set>

#include "app/ui/RoadSupport.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/SchematicSettings.h"
#include "editor/drawn_nets.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace road;

namespace {

// The segments that run neither horizontal nor vertical, as "(x,y)-(x,y) ".
std::string Slanted(CCktDoc& doc) {
    std::string slanted;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (a.x != b.x && a.y != b.y)
            slanted += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" +
                       std::to_string(b.x) + "," + std::to_string(b.y) + ") ";
    }
    return slanted;
}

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
    EXPECT_EQ(Slanted(Doc()), "");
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

std::string Describe(const std::set<std::set<std::string>>& nets) {
    std::string text;
    for (const auto& net : nets) {
        text += "{";
        for (const std::string& pin : net) text += pin + " ";
        text += "} ";
    }
    return text;
}

class DragRoad : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        kept = SchematicSettings::Get().usePerpLines;
        SchematicSettings::Get().usePerpLines = true;
    }
    void TearDown() override {
        SchematicSettings::Get().usePerpLines = kept;
        WorkbenchRoad::TearDown();
    }
    bool kept = true;
};

// The common-emitter's V2 dragged by whole grid squares, each way a user
// may drag it below and beside its ground: every pin stays on the net it
// was on, so V2 is never shorted, the deck's element lines are those of
// before, and the stretched wires stay square.
TEST_F(DragRoad, DraggingAWiredSourceLeavesEveryNetAsItWas) {
    Start();
    const struct {
        const char* name;
        int squaresRight, squaresDown;
    } drags[] = {
        {"two down and left", -2, 2},
        {"two down and right", 2, 2},
        {"three down", 0, 3},
        {"one down and two left", -2, 1},
        {"two up and left", -2, -2},
        {"five up and left", -2, -5},
        {"six up", 0, -6},
        {"four down and left", -4, 4},
        {"four down and two left", -2, 4},
        {"six down and left", -2, 6},
    };
    int copy = 0;
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        CktViewWidget* widget =
            OpenExample("common-emitter.ckt", "drag" + std::to_string(copy++) + ".ckt");
        ASSERT_NE(widget, nullptr);
        widget->parentWidget()->showMaximized();
        QApplication::processEvents();
        Schematic sheet(*widget);
        CCktDoc& doc = sheet.Doc();
        auto* v2 = dynamic_cast<CPart*>(doc.FindPartByName("V2"));
        ASSERT_NE(v2, nullptr);
        const auto netsBefore = NetsOfPins(doc);
        const auto linesBefore = ElementLines(doc);
        ASSERT_FALSE(linesBefore.empty());

        const int32_t grid = doc.m_gridSpacing;
        const CRect body = v2->GetSymbolRect();
        const CPoint from((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        const CPoint to(from.x + drag.squaresRight * grid, from.y + drag.squaresDown * grid);
        const CPoint placedAt = v2->GetPosition();
        sheet.Click(from);
        ASSERT_TRUE(v2->IsSelected());
        sheet.Send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            sheet.Move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        sheet.Send(QEvent::MouseButtonRelease, to);
        QApplication::processEvents();
        ASSERT_EQ(v2->GetPosition(),
                  CPoint(placedAt.x + to.x - from.x, placedAt.y + to.y - from.y));

        EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
        EXPECT_EQ(ElementLines(doc), linesBefore);
        EXPECT_EQ(Slanted(doc), "");
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ScreenshotWindow(*frame, std::string("drag-v2-") + std::to_string(copy));
    }
}

}  // namespace

namespace {

// Pairs of segments of different drawn nets that lie on one line and share
// more than a point, as "(x,y)-(x,y) along (x,y)-(x,y); ".
std::string WiresAlongOtherNets(CCktDoc& doc) {
    std::map<const CVertex*, int> netOf = DrawnNets(doc);
    const auto text = [](CPoint a, CPoint b) {
        return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) +
               "," + std::to_string(b.y) + ")";
    };
    std::string along;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        for (CElementInList* f : doc.GetSegments()) {
            auto* t = static_cast<CSegment*>(f);
            if (t == nullptr || t == s || netOf[t->GetEnd(0)] == netOf[s->GetEnd(0)]) continue;
            const CPoint c = t->GetEndPosition(0), d = t->GetEndPosition(1);
            const bool vertical = a.x == b.x && c.x == d.x && a.x == c.x;
            const bool horizontal = a.y == b.y && c.y == d.y && a.y == c.y;
            if (!vertical && !horizontal) continue;
            const auto lo = [&](CPoint p, CPoint q) {
                return vertical ? std::min(p.y, q.y) : std::min(p.x, q.x);
            };
            const auto hi = [&](CPoint p, CPoint q) {
                return vertical ? std::max(p.y, q.y) : std::max(p.x, q.x);
            };
            if (std::max(lo(a, b), lo(c, d)) < std::min(hi(a, b), hi(c, d)))
                along += text(a, b) + " along " + text(c, d) + "; ";
        }
    }
    return along;
}

// The inverting amplifier: R1 dragged a square and the drag undone. Then a
// click with the selection arrow on a wire, on a junction, on a part and on
// a pin, each held still and each with a hand that shakes by a pixel: each
// selects what it is on, records nothing, keeps the Redo and leaves the file
// as it was. A real drag of one grid square records one Move.
TEST_F(DragRoad, AClickThatDoesNotDragRecordsNothingAndKeepsRedo) {
    Start();
    CktViewWidget* widget = OpenExample("inverting-amplifier.ckt", "still-click.ckt");
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    CPart* r1 = sheet.PartNamed("R1");
    CPart* v1 = sheet.PartNamed("V1");
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(v1, nullptr);
    const int32_t grid = doc.m_gridSpacing;
    const auto drag = [&](CPart* part, CPoint by) {
        const CRect body = part->GetSymbolRect();
        const CPoint from((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        sheet.Send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            sheet.Move({from.x + by.x * step / 4, from.y + by.y * step / 4});
        sheet.Send(QEvent::MouseButtonRelease, {from.x + by.x, from.y + by.y});
        QApplication::processEvents();
    };
    const CPoint r1At = r1->GetPosition();
    drag(r1, {grid, 0});
    ASSERT_EQ(r1->GetPosition(), CPoint(r1At.x + grid, r1At.y));
    frame->RefreshCommandUI();
    CommandAction(*frame, ID_EDIT_UNDO)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(r1->GetPosition(), r1At);
    ASSERT_EQ(doc.GetRedoList().size(), 1u);
    // The first save after opening writes the op-amp model's group, which
    // it then clears; the file compared is the one later saves write.
    circuitfile::Save(doc);
    const auto file = circuitfile::Save(doc);
    const size_t undoSteps = doc.GetUndoList().size();
    const auto segmentAt = [&](CPoint p) {
        for (CElementInList* e : doc.GetSegments())
            if (auto* s = static_cast<CSegment*>(e);
                s != nullptr && IsInsideSegment(p, s->GetEndPosition(0), s->GetEndPosition(1)))
                return s->IsSelected();
        return false;
    };
    const auto vertexAt = [&](CPoint p) {
        const CVertex* v = doc.FindVertexAt(p);
        return v != nullptr && v->IsSelected();
    };
    const struct Target {
        const char* name;
        CPoint at;
        std::function<bool()> selected;
    } targets[] = {
        {"a wire",
         {960, 672},
         [&] {
             return segmentAt({960, 672});
         }},
        {"a junction",
         {1056, 672},
         [&] {
             return vertexAt({1056, 672});
         }},
        {"a part", {288, 960}, [&] { return v1->IsSelected(); }},
        {"a pin",
         {480, 672},
         [&] {
             return vertexAt({480, 672});
         }},
    };
    for (const Target& target : targets)
        for (const int shake : {0, 1}) {
            SCOPED_TRACE(std::string(target.name) + (shake != 0 ? ", shaken" : ", still"));
            const QPoint at = sheet.Device(target.at);
            const QPoint off(at.x() + shake, at.y());
            SendMouse(widget->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
            if (shake != 0) SendMouse(widget->viewport(), QEvent::MouseMove, off, Qt::NoButton);
            EXPECT_TRUE(target.selected());
            SendMouse(widget->viewport(), QEvent::MouseButtonRelease, off, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(doc.GetUndoList().size(), undoSteps);
            EXPECT_EQ(doc.GetRedoList().size(), 1u) << "the Redo is gone";
            EXPECT_TRUE(circuitfile::Save(doc) == file) << "the click changed the circuit";
            frame->RefreshCommandUI();
            EXPECT_TRUE(CommandAction(*frame, ID_EDIT_REDO)->isEnabled());
        }

    // A drag of one square.
    const CPoint v1At = v1->GetPosition();
    drag(v1, {0, grid});
    EXPECT_EQ(v1->GetPosition(), CPoint(v1At.x, v1At.y + grid));
    ASSERT_EQ(doc.GetUndoList().size(), undoSteps + 1);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Move");
    EXPECT_TRUE(doc.GetRedoList().empty());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The common-emitter: R1 dragged two squares right along its wire, then a
// click on the sheet; then R1 two squares down and V1 two down and two
// right. The wire from R1's left junction down to R2 keeps out of R2's
// zigzag, no wire is left hanging, no wire runs through a part or twice over
// another, and the nets and the deck stay as they were. Undo after Undo
// gives the circuit back as it was opened.
TEST_F(DragRoad, AResistorDraggedAlongItsWireKeepsItsWiresOutOfTheOtherParts) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "along.ckt");
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    CPart* r1 = sheet.PartNamed("R1");
    CPart* v1 = sheet.PartNamed("V1");
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(v1, nullptr);
    const auto netsBefore = NetsOfPins(doc);
    const auto linesBefore = ElementLines(doc);
    ASSERT_FALSE(linesBefore.empty());
    const auto file = circuitfile::Save(doc);
    const auto drawnBefore = SegmentTexts(doc);
    const auto looseBefore = LooseEnds(doc);
    ASSERT_EQ(::testing::PrintToString(DrawnWrong(doc)), "{}");
    const int32_t grid = doc.m_gridSpacing;
    const auto drag = [&](CPart* part, CPoint squares) {
        const CRect body = part->GetSymbolRect();
        const CPoint from((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        const CPoint to(from.x + squares.x * grid, from.y + squares.y * grid);
        const CPoint placedAt = part->GetPosition();
        sheet.Send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            sheet.Move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        sheet.Send(QEvent::MouseButtonRelease, to);
        QApplication::processEvents();
        // The click on the sheet ends the edit.
        sheet.Click({2880, 1920});
        QApplication::processEvents();
        EXPECT_EQ(part->GetPosition(),
                  CPoint(placedAt.x + squares.x * grid, placedAt.y + squares.y * grid));
    };
    const auto checked = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
        EXPECT_EQ(ElementLines(doc), linesBefore);
        EXPECT_EQ(::testing::PrintToString(DrawnWrong(doc)), "{}");
        EXPECT_EQ(Slanted(doc), "");
        const auto loose = LooseEnds(doc);
        EXPECT_TRUE(
            std::includes(looseBefore.begin(), looseBefore.end(), loose.begin(), loose.end()))
            << "a wire left hanging";
    };

    drag(r1, {2, 0});
    checked("R1 two right");
    // The wire to R2's left pin comes down at its old place, R1's left
    // junction, not through R2.
    const auto segments = SegmentTexts(doc);
    EXPECT_NE(std::find(segments.begin(), segments.end(), "1728,288-1728,960"), segments.end())
        << ::testing::PrintToString(segments);
    ScreenshotWindow(*frame, "along-r1-right");
    drag(r1, {0, 2});
    checked("R1 two down");
    drag(v1, {2, 2});
    checked("V1 two down and right");
    ScreenshotWindow(*frame, "along-v1-down-right");

    for (int undo = 0; undo < 3; ++undo) {
        frame->RefreshCommandUI();
        CommandAction(*frame, ID_EDIT_UNDO)->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(SegmentTexts(doc), drawnBefore);
    EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
    ElementLines(doc);
    EXPECT_TRUE(circuitfile::Save(doc) == file) << "undone, the circuit is not as it was";
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The hand-drawn loop of a user's report: V1 (a pulse source) sits in the
// left wire. Dragged down with the selection arrow past the loop's lower
// corner and let go, then a click on the empty sheet: the wire from the top
// corner and the wire from the lower corner reach V1's pins on either side
// of it, each net on wires of its own, and the deck is that of before. Undo
// puts V1 and its wires back; Redo lays them as the drag did; the saved
// circuit opens again as it was left.
TEST_F(DragRoad, ASourceDraggedAlongItsWirePastTheCornerKeepsTwoSeparateWires) {
    Start();
    const std::string path = work.Path("pulse-loop.ckt");
    std::filesystem::copy_file(Z9_SOURCE_DIR "/tests/fixtures/editor/pulse-loop.ckt", path,
                               std::filesystem::copy_options::overwrite_existing);
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* widget = CircuitWindowOf(*frame, path);
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    CPart* v1 = sheet.PartNamed("V1");
    ASSERT_NE(v1, nullptr);
    const auto netsBefore = NetsOfPins(doc);
    const auto linesBefore = ElementLines(doc);
    ASSERT_FALSE(linesBefore.empty());
    ASSERT_EQ(WiresAlongOtherNets(doc), "");
    const auto segments = [&] {
        std::multiset<std::string> out;
        for (CElementInList* e : doc.GetSegments())
            if (auto* s = static_cast<CSegment*>(e)) {
                CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
                if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
                out.insert(std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                           std::to_string(b.x) + "," + std::to_string(b.y));
            }
        return out;
    };
    const auto wiresBefore = segments();
    ScreenshotWindow(*frame, "pulse-loop-before");

    const CRect body = v1->GetSymbolRect();
    const CPoint from((body.left + body.right) / 2, (body.top + body.bottom) / 2);
    const CPoint to(from.x, from.y + 15 * doc.m_gridSpacing);
    const CPoint placedAt = v1->GetPosition();
    sheet.Click(from);
    ASSERT_TRUE(v1->IsSelected());
    sheet.Send(QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 6; ++step) sheet.Move({from.x, from.y + (to.y - from.y) * step / 6});
    sheet.Send(QEvent::MouseButtonRelease, to);
    QApplication::processEvents();
    sheet.Click({1920, 2688});
    QApplication::processEvents();
    ASSERT_EQ(v1->GetPosition(), CPoint(placedAt.x, placedAt.y + to.y - from.y));

    const auto along = [&] { return WiresAlongOtherNets(doc); };
    EXPECT_EQ(along(), "");
    EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
    EXPECT_EQ(ElementLines(doc), linesBefore);
    EXPECT_EQ(Slanted(doc), "");
    // One wire passes V1 on the left, the other on the right.
    const CPoint top = PinAt(*v1, 0), bottom = PinAt(*v1, 1);
    bool left = false, right = false;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (a.x != b.x || std::max(a.y, b.y) < top.y || std::min(a.y, b.y) > bottom.y) continue;
        left |= a.x < body.left;
        right |= a.x > body.right;
    }
    EXPECT_TRUE(left && right) << "the wires do not pass V1 on either side";
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    const auto wiresDragged = segments();
    ScreenshotWindow(*frame, "pulse-loop-dragged");

    frame->RefreshCommandUI();
    CommandAction(*frame, ID_EDIT_UNDO)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(v1->GetPosition(), placedAt);
    EXPECT_EQ(segments(), wiresBefore);
    EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
    ScreenshotWindow(*frame, "pulse-loop-undone");
    frame->RefreshCommandUI();
    CommandAction(*frame, ID_EDIT_REDO)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(v1->GetPosition(), CPoint(placedAt.x, placedAt.y + to.y - from.y));
    EXPECT_EQ(segments(), wiresDragged);
    EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
    EXPECT_EQ(ElementLines(doc), linesBefore);
    ScreenshotWindow(*frame, "pulse-loop-redone");

    // Saved and opened again, it is drawn as it was left.
    CktViewWidget* again = SaveAndReopen(*widget);
    ASSERT_NE(again, nullptr);
    again->parentWidget()->showMaximized();
    QApplication::processEvents();
    Schematic reopened(*again);
    EXPECT_EQ(WiresAlongOtherNets(reopened.Doc()), "");
    EXPECT_EQ(Describe(NetsOfPins(reopened.Doc())), Describe(netsBefore));
    EXPECT_EQ(ElementLines(reopened.Doc()), linesBefore);
    ScreenshotWindow(*frame, "pulse-loop-reopened");
}

}  // namespace

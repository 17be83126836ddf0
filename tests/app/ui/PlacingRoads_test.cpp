// Placing parts as a user does, through the Devices tab, the menus, the
// clipboard and the keys: the part follows the pointer until the click,
// Esc ends every way of placing and leaves every circuit as it was, the
// sheet stays where the user works, and a cancelled model dialog changes
// nothing.
#include <QImage>
#include <set>

#include "RoadSupport.h"
#include "editor/UndoGroup.h"

using namespace road;

namespace {

int LiveParts(CCktDoc& doc) { return doc.GetParts().GetLiveCount(); }

// A key pressed where the keyboard is.
void Press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Dark pixels of the sheet's picture inside the part's body drawn at `at`.
int InkAt(CktViewWidget& widget, Schematic& sheet, const CRect& body, CPoint at, CPoint origin) {
    CRect r = body;
    r.OffsetRect(at.x - origin.x, at.y - origin.y);
    const QPoint a = sheet.Device({r.left, r.top}), b = sheet.Device({r.right, r.bottom});
    const QImage& picture = widget.Picture();
    int ink = 0;
    for (int y = std::max(0, a.y()); y <= std::min(picture.height() - 1, b.y()); ++y)
        for (int x = std::max(0, a.x()); x <= std::min(picture.width() - 1, b.x()); ++x)
            ink += qGray(picture.pixel(x, y)) < 64 ? 1 : 0;
    return ink;
}

// Every part of the circuit has a name of its own (grounds share theirs)
// and a vertex at each of its pins.
void ExpectWholeParts(CCktDoc& doc) {
    std::set<std::string> names;
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        std::string name = part->GetInstanceName();
        EXPECT_FALSE(name.empty());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!part->IsGround()) EXPECT_TRUE(names.insert(name).second) << name << " twice";
        for (int i = 0; CExtPin* pin = part->GetExtPin(i); ++i)
            EXPECT_NE(pin->GetVertex(), nullptr) << name << " pin " << i;
    }
}

// The circuit as it stands before a placement is started.
struct Before {
    explicit Before(CCktDoc& doc)
        : contents(Contents(doc)), undo(doc.GetUndoList().size()), parts(LiveParts(doc)) {}
    std::string contents;
    size_t undo;
    int parts;
};

// A click where the withdrawn part floated places nothing: the circuit and
// its undo list are as they were before the placement began.
void ExpectAClickPlacesNothing(Schematic& sheet, CPoint at, const Before& before) {
    CCktDoc& doc = sheet.Doc();
    sheet.Move(at);
    sheet.Click(at);
    QApplication::processEvents();
    EXPECT_EQ(LiveParts(doc), before.parts);
    sheet.View().EndEditUpdate(true);
    EXPECT_EQ(Contents(doc), before.contents);
    EXPECT_EQ(doc.GetUndoList().size(), before.undo);
}

class PlacingRoads : public WorkbenchRoad {
protected:
    // A new circuit of that command, maximised, its window active.
    CktViewWidget* NewCircuit(int command) {
        CommandAction(*frame, command)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        if (window == nullptr) return nullptr;
        window->showMaximized();
        QApplication::processEvents();
        return dynamic_cast<CktViewWidget*>(window->widget());
    }

    // The part's item in the Devices tab double-clicked, as a user clicks
    // it: the tree has the keyboard.
    void PickInTree(const QStringList& path) {
        QTreeWidget* tree = frame->TabViewBar()->CategoryTree();
        frame->TabViewBar()->SetActivePage(tree);
        QTreeWidgetItem* item = OpenPath(tree, path);
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        tree->setFocus();
        QApplication::processEvents();
        DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
    }

    // The whole sheet copied and pasted: the copy floats with the pointer.
    void PasteACopyOfAll(CktViewWidget& widget, Schematic& sheet) {
        widget.setFocus();
        sheet.View().SelectAll();
        CommandAction(*frame, ID_EDIT_COPY)->trigger();
        sheet.View().ClearSelection();
        CommandAction(*frame, ID_EDIT_PASTE)->trigger();
    }
};

}  // namespace

// The outline of the part being placed is drawn where the pointer is, not
// where it first came onto the sheet.
TEST_F(PlacingRoads, ThePartBeingPlacedFollowsThePointer) {
    Start();
    CktViewWidget* widget = NewCircuit(ID_NEW_MIXED_CIRCUIT);
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    PickInTree({"Analog", "Passive", "Resistors", "1K"});
    const CPoint first(480, 384);
    sheet.Move(first);
    ASSERT_EQ(sheet.Doc().editorState, 5);
    CPart* part = static_cast<CPart*>(sheet.Doc().GetSelectedParts().GetAt(0));
    ASSERT_NE(part, nullptr);
    const CPoint origin = part->GetPosition();
    const CRect body = part->GetSymbolRect();
    EXPECT_GT(InkAt(*widget, sheet, body, origin, origin), 0);
    for (const CPoint to : {CPoint(1248, 864), CPoint(2016, 576), CPoint(960, 1344)}) {
        SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
        sheet.Move(to);
        QApplication::processEvents();
        const CPoint now = part->GetPosition();
        EXPECT_GT(InkAt(*widget, sheet, body, now, origin), 0) << "no outline at the pointer";
        EXPECT_EQ(InkAt(*widget, sheet, body, origin, origin), 0) << "the outline stayed behind";
    }
    sheet.Click({960, 1344});
    EXPECT_EQ(sheet.Doc().editorState, 4);
    EXPECT_EQ(LiveParts(sheet.Doc()), 1);
}

// Esc ends the placement however it began, before or after the pointer
// reached the sheet, and every open circuit is as it was: the next click
// places nothing.
TEST_F(PlacingRoads, EscEndsEveryPlacementAndLeavesEveryCircuitAsItWas) {
    Start();
    CktViewWidget* widget = NewCircuit(ID_NEW_DIGITAL_CIRCUIT);
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    // The circuit the part from a file is made of: an input and an output
    // port, placed last, then saved.
    for (const auto& [path, at] : std::vector<std::pair<QStringList, CPoint>>{
             {{"Sources and Ports", "Input"}, {480, 480}},
             {{"Sources and Ports", "Output_Port"}, {1440, 480}}}) {
        PickInTree(path);
        sheet.Move({at.x - 40, at.y});
        sheet.Move(at);
        sheet.Click(at);
    }
    ASSERT_EQ(LiveParts(doc), 2);
    const std::string file = work.Path("ports.ckt");
    ui.AnswerFile(file);
    CommandAction(*frame, ID_FILE_SAVE)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(ui.Texts());
    ui.Clear();

    struct Way {
        const char* name;
        std::function<void()> start;
        bool reachSheet;  // the pointer comes onto the sheet before Esc
    };
    const CPoint at(960, 960);
    const std::vector<Way> ways = {
        {"Devices tab, Esc before the sheet",
         [&] {
             PickInTree({"Sources and Ports", "Clock"});
         },
         false},
        {"Devices tab",
         [&] {
             PickInTree({"Sources and Ports", "Clock"});
         },
         true},
        {"Digital Devices menu", [&] { CommandAction(*frame, ID_INPUT_PORT)->trigger(); }, true},
        {"Paste", [&] { PasteACopyOfAll(*widget, sheet); }, true},
        {"Create Part From File",
         [&] {
             // The part is made of the saved ports circuit, named in the
             // part-name dialog's own field.
             bool named = false;
             AnswerPartName(QStringLiteral("ports part"), named);
             ui.AnswerFile(file).Answer(MsgAnswer::Yes);
             CommandAction(*frame, ID_DIGITAL_DEVICES_CREATE_PART_FROM_FILE)->trigger();
             QApplication::processEvents();
             EXPECT_TRUE(named) << "no part-name dialog";
             EXPECT_NE(doc.GetPlacementPart(), nullptr) << ::testing::PrintToString(ui.Texts());
             // Only the offer of a new symbol, taken, came up.
             EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
             ui.Clear();
             // The closed dialogs hand the keyboard back to the sheet.
             frame->activateWindow();
             QApplication::processEvents();
             widget->setFocus();
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ui.Clear();
        sheet.View().EndEditUpdate(true);
        const Before before(doc);
        QApplication::processEvents();
        way.start();
        QApplication::processEvents();
        if (way.reachSheet) {
            sheet.Move({at.x - 96, at.y});
            sheet.Move(at);
            EXPECT_TRUE(doc.editorState == 5 || doc.editorState == 3)
                << doc.editorState << ::testing::PrintToString(ui.Texts());
        }
        Press(Qt::Key_Escape);
        EXPECT_EQ(doc.editorState, 4);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ExpectAClickPlacesNothing(sheet, at, before);
    }
    // The ports' own placement is still there to undo.
    EXPECT_EQ(LiveParts(doc), 2);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Place");
}

// A part that floats over the sheet, from the Devices tab, a menu or a
// paste, while the Devices tab takes the circuit out of the placement (its
// current row moved with the keys, a category opened, its lists refreshed
// by the options bar) or File > Save ends the edit. The part is withdrawn
// as Esc withdraws it: the
// circuit is as it was, the next click places nothing, and every part,
// after a save and a reopen too, has its own name and its pins' vertices.
TEST_F(PlacingRoads, TheDevicesTabWithdrawsThePartThatFloats) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "floating.ckt");
    ASSERT_NE(widget, nullptr);
    qobject_cast<QMdiSubWindow*>(widget->parentWidget())->showMaximized();
    Activate(widget);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    QTreeWidget* tree = frame->TabViewBar()->CategoryTree();
    ASSERT_NE(tree, nullptr);
    const QStringList resistor{"Analog", "Passive", "Resistors", "1K"};

    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"Devices tab", [&] { PickInTree(resistor); }},
        {"Resistor menu item", [&] { CommandAction(*frame, ID_RESISTOR)->trigger(); }},
        {"Paste", [&] { PasteACopyOfAll(*widget, sheet); }},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> interruptions = {
        {"the tree's row moved with Down",
         [&] {
             tree->setFocus();
             PressKey(*frame, tree, Qt::Key_Down);
         }},
        {"a category opened",
         [&] {
             QTreeWidgetItem* passive = OpenPath(tree, {"Analog", "Passive"});
             ASSERT_NE(passive, nullptr);
             passive->setExpanded(false);
             QApplication::processEvents();
             passive->setExpanded(true);
         }},
        {"the lists refreshed by the options bar",
         [&] {
             // Clicked twice: the lists as they were, refreshed twice.
             QCheckBox* models = frame->TabViewBar()->OptionsBar()->ModelsBox();
             models->click();
             QApplication::processEvents();
             models->click();
         }},
        {"File > Save", [&] { Command(ID_FILE_SAVE); }},
    };
    const CPoint at(1152, 960);
    for (const auto& [startName, start] : starts) {
        for (const auto& [interruptionName, interrupt] : interruptions) {
            SCOPED_TRACE(std::string(startName) + ", then " + interruptionName);
            ui.Clear();
            sheet.View().EndEditUpdate(true);
            const Before before(doc);
            start();
            QApplication::processEvents();
            sheet.Move({at.x - 96, at.y});
            sheet.Move(at);
            ASSERT_TRUE(doc.editorState == 5 || doc.editorState == 3)
                << doc.editorState << ::testing::PrintToString(ui.Texts());
            interrupt();
            QApplication::processEvents();
            EXPECT_EQ(doc.editorState, 4);
            EXPECT_EQ(LiveParts(doc), before.parts);
            ExpectAClickPlacesNothing(sheet, at, before);
            ExpectWholeParts(doc);
            EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        }
    }
    // A part placed whole after all that, and the circuit saved and opened
    // again: every part whole, as it was saved.
    PickInTree(resistor);
    sheet.Move({at.x - 96, at.y});
    sheet.Move(at);
    sheet.Click(at);
    QApplication::processEvents();
    sheet.View().EndEditUpdate(true);
    ExpectWholeParts(doc);
    const std::string saved = Contents(doc);
    CktViewWidget* reopened = SaveAndReopen(*widget);
    ASSERT_NE(reopened, nullptr);
    CCktDoc& again = *reopened->View().GetDocument();
    EXPECT_EQ(Contents(again), saved);
    ExpectWholeParts(again);
}

// A part chosen from a menu while the pointer is off the sheet (over the
// menu bar) waits there: the sheet keeps its place until the pointer comes
// onto it, and scrolls after the part only from then on.
TEST_F(PlacingRoads, APartChosenFromAMenuDoesNotScrollTheSheetAway) {
    Start();
    CktViewWidget* widget = NewCircuit(ID_NEW_DIGITAL_CIRCUIT);
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    // Where the user works: a little into the sheet.
    widget->horizontalScrollBar()->setValue(400);
    widget->verticalScrollBar()->setValue(400);
    QApplication::processEvents();
    const CPoint scrolled = sheet.View().GetScrollPosition();
    ASSERT_GT(scrolled.x, 0);
    ASSERT_GT(scrolled.y, 0);
    CommandAction(*frame, ID_INPUT_PORT)->trigger();
    ASSERT_EQ(sheet.Doc().editorState, 5);
    // The pointer is still up over the menu bar, above and left of the sheet.
    SendMouse(widget->viewport(), QEvent::MouseMove, QPoint(-30, -40), Qt::NoButton);
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(sheet.View().GetScrollPosition(), scrolled);
    // Onto the sheet: the part follows and the sheet stays.
    const QPoint inside(widget->viewport()->width() / 2, widget->viewport()->height() / 2);
    SendMouse(widget->viewport(), QEvent::MouseMove, inside, Qt::NoButton);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(sheet.View().GetScrollPosition(), scrolled);
    // Past the right edge from the sheet, it scrolls after the part.
    SendMouse(widget->viewport(), QEvent::MouseMove,
              QPoint(widget->viewport()->width() + 20, inside.y()), Qt::NoButton);
    PumpUntil([&] { return sheet.View().GetScrollPosition().x > scrolled.x; });
    EXPECT_GT(sheet.View().GetScrollPosition().x, scrolled.x);
    SendMouse(widget->viewport(), QEvent::MouseMove, inside, Qt::NoButton);
    SendMouse(widget->viewport(), QEvent::MouseButtonPress, inside, Qt::LeftButton);
    SendMouse(widget->viewport(), QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    EXPECT_EQ(sheet.Doc().editorState, 4);
}

// F7 on a placed subcircuit opens its text; Cancel changes nothing, the
// part's name included.
TEST_F(PlacingRoads, CancelInTheSubcircuitTextKeepsThePartAsItWas) {
    Start();
    CktViewWidget* widget = NewCircuit(ID_NEW_MIXED_CIRCUIT);
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    PickInTree({"Digital", "Arithmetic", "LS", "74LS283N"});
    const CPoint at(960, 768);
    sheet.Move({at.x - 40, at.y});
    sheet.Move(at);
    sheet.Click(at);
    ASSERT_EQ(LiveParts(doc), 1);
    CPart* part = static_cast<CPart*>(doc.GetParts().GetAt(0));
    ASSERT_NE(part, nullptr);
    const std::string name = part->GetInstanceName();
    EXPECT_EQ(name.front(), 'U');
    sheet.View().EndEditUpdate(true);
    const std::string before = Contents(doc);
    const bool modified = doc.IsModified();
    // Selected with a click, then F7 on the sheet.
    const CRect body = part->GetSymbolRect();
    sheet.Click({(body.left + body.right) / 2, (body.top + body.bottom) / 2});
    widget->setFocus();
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    Press(Qt::Key_F7);
    EXPECT_EQ(title, QStringLiteral("Edit Subcircuit Text"));
    EXPECT_EQ(part->GetInstanceName(), name);
    sheet.View().EndEditUpdate(true);
    EXPECT_EQ(Contents(doc), before);
    EXPECT_EQ(doc.IsModified(), modified);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

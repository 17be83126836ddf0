// A digital circuit whose ports are input and output port parts, made into
// a part with File > Create Part From Circuit and placed twice in a new
// digital circuit, as a user does it: Expand For Probing on each placed copy
// opens the circuit's own window on that copy's running inner circuit, its
// wires at the levels the outer run gives them and its ports showing the
// outer values; the window follows the run, and follows the outer wiring
// when a wire to the part is drawn again.
#include <fstream>

#include "RoadSupport.h"
#include "behaviors/SubcktDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "editor/ui/ScreenPixels.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Wire.h"

using namespace road;

namespace subckt_probing_road {

CPart* PartOf(CCktDoc& doc, const std::string& name) {
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e);
            part != nullptr && part->GetInstanceName() == name)
            return part;
    return nullptr;
}

// The probing window of a placed subcircuit part, if one is open.
CktViewWidget* ProbingWindowOf(CMainFrame& frame, const TSubCkt& part) {
    for (CktViewWidget* widget : Windows<CktViewWidget>(frame)) {
        auto* doc = dynamic_cast<CSubcktDoc*>(widget->View().GetDocument());
        if (doc != nullptr && doc->m_subcktPart == &part) return widget;
    }
    return nullptr;
}

// The middle of every segment of the drawn net that starts at the point.
std::vector<CPoint> MiddlesOfNet(CPart& part, int pin) {
    std::vector<CPoint> middles;
    std::vector<CVertex*> todo{part.GetExtPin(pin)->GetVertex()};
    std::vector<const CVertex*> seen;
    std::vector<const CSegment*> taken;
    while (!todo.empty()) {
        CVertex* v = todo.back();
        todo.pop_back();
        if (v == nullptr || std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        seen.push_back(v);
        for (CSegment* segment : v->GetSegments()) {
            if (std::find(taken.begin(), taken.end(), segment) != taken.end()) continue;
            taken.push_back(segment);
            const CPoint a = segment->GetEnd(0)->GetPosition(),
                         b = segment->GetEnd(1)->GetPosition();
            middles.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
            todo.push_back(segment->GetEnd(segment->GetEnd(0) == v ? 1 : 0));
        }
    }
    return middles;
}

// The wire slot the window draws at a pin of one of its parts.
int SlotAt(CSubcktDoc& doc, const std::string& part, int pin) {
    CPart* p = PartOf(doc, part);
    CExtPin* ext = p != nullptr ? p->GetExtPin(pin) : nullptr;
    CVertex* vertex = ext != nullptr ? ext->GetVertex() : nullptr;
    if (vertex == nullptr || vertex->wireSlots.size() != 1) {
        ADD_FAILURE() << "no single wire at pin " << pin << " of " << part;
        return -1;
    }
    return vertex->wireSlots[0];
}

// The level the window draws at a pin of one of its parts.
int ShownLevel(CSubcktDoc& doc, const std::string& part, int pin) {
    const CWire* wire = doc.ProbedInnerWire(SlotAt(doc, part, pin));
    return wire != nullptr ? wire->level : -9;
}

// The level the placed part's model runs on the net that the window's file
// names at that slot: an inner net of its own, else the outer wire of its
// interface pin of that name.
int ModelLevel(TSubCkt& part, CSubcktDoc& doc, int slot, const std::string& interfacePin) {
    TSubcktModel& model = *part.GetSubcktModel();
    if (interfacePin.empty()) {
        const std::string name = doc.m_fileWires.at(static_cast<size_t>(slot))->name;
        for (int n = 0; n < model.GetNetCount(); ++n) {
            CWire* net = model.GetNet(n);
            if (net != nullptr && EqualsNoCase(net->name, name) && net->GetModelPinCount() > 0)
                return net->level;
        }
        ADD_FAILURE() << "no inner net " << name;
        return -9;
    }
    TModelPin* pin = model.FindModelPin(interfacePin);
    CWire* wire = pin != nullptr ? pin->GetFirstWire() : nullptr;
    return wire != nullptr ? wire->level : -9;
}

// What the window of one copy shows: the levels at the inputs, at the
// NAND's output (the inner net) and at the output port, and the value each
// port part shows; each also as the copy's model runs it.
struct Seen {
    int in1, in2, nand, out;
    int64_t in1Port, in2Port, outPort;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Seen& s) {
        return o << "IN1 " << s.in1 << " IN2 " << s.in2 << " U1 " << s.nand << " OUT1 " << s.out
                 << " ports " << s.in1Port << " " << s.in2Port << " " << s.outPort;
    }
};

Seen ShownBy(CSubcktDoc& doc) {
    const auto port = [&](const std::string& name) {
        // What the port's symbol shows its state by.
        auto* p = dynamic_cast<TPort*>(PartOf(doc, name));
        return p != nullptr ? p->ReadPortPinsValue() : int64_t{-9};
    };
    return {ShownLevel(doc, "IN1", 0),
            ShownLevel(doc, "IN2", 0),
            ShownLevel(doc, "U1", 2),
            ShownLevel(doc, "OUT1", 0),
            port("IN1"),
            port("IN2"),
            port("OUT1")};
}

Seen RunBy(TSubCkt& part, CSubcktDoc& doc) {
    const auto level = [&](const std::string& at, int pin, const std::string& port) {
        return ModelLevel(part, doc, SlotAt(doc, at, pin), port);
    };
    const int in1 = level("IN1", 0, "IN1"), in2 = level("IN2", 0, "IN2");
    const int out = level("OUT1", 0, "OUT1");
    return {in1, in2, level("U1", 2, ""), out, in1, in2, out};
}

// The window of a copy whose inputs are a and b: the NAND of them inside,
// their AND out.
Seen Expected(int a, int b) { return {a, b, 1 - (a & b), a & b, a, b, a & b}; }

class SubcktProbingRoad : public WorkbenchRoad {
protected:
    Schematic NewCircuit() { return NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT); }

    void Activate(Schematic& sheet) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, sheet.Widget()));
        PumpUntil([] { return false; }, 100);
    }

    // The part's Set Subcircuit Properties, from its menu, and its Expand
    // For Probing button, the question after it answered Yes: the window
    // that opened, if any.
    CktViewWidget* ExpandForProbing(Schematic& sheet, TSubCkt& part) {
        Activate(sheet);
        UserHands hands(*frame, sheet);
        ui.Clear();
        hands.EditPart(part, ui, [&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Subcircuit Properties"));
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("expandForProbing"));
            if (button == nullptr) {
                ADD_FAILURE() << "no Expand For Probing";
                dialog->close();
                return;
            }
            ui.Answer(MsgAnswer::Yes);
            button->click();
        });
        // The window opens, or a message says why it did not.
        PumpUntil([&] { return ProbingWindowOf(*frame, part) != nullptr || !ui.Texts().empty(); });
        // It stays open.
        PumpFor(200);
        return ProbingWindowOf(*frame, part);
    }

    // Do Command File with these commands, and Show Trace when no timing
    // diagram is open yet.
    bool RunCommands(Schematic& sheet, const std::string& commands) {
        Activate(sheet);
        const std::string path = work.Path("run.txt");
        std::ofstream(path) << commands;
        if (Windows<DigitalGraphWidget>(*frame).empty()) return RunDigital(path);
        frame->RefreshCommandUI();
        QAction* run = CommandAction(*frame, ID_DO_COMMAND_FILE);
        if (run == nullptr || !run->isEnabled()) return false;
        ui.AnswerFile(path);
        run->trigger();
        return PumpUntil([&] { return !RunsCommands(*frame); });
    }
};

}  // namespace subckt_probing_road

using namespace subckt_probing_road;

namespace {
constexpr const char* kCloseFirst =
    "This operation will first close this dialog.\nDo you still wish to proceed?";
}  // namespace

// IN1 and IN2 into a NAND (U1), its output through an inverter (U2) to
// OUT1: the part WALKPROBE. Placed twice, each copy on inputs of its own.
TEST_F(SubcktProbingRoad, EachPlacedCopyShowsItsOwnRunningInnerCircuit) {
    Start();
    Schematic inner = NewCircuit();
    CPart* innerIn2 = nullptr;
    {
        Schematic& sheet = inner;
        UserHands hands(*frame, sheet);
        CPart* nand = hands.Place(QStringList{"Gates", "LS", "74LS00N"}, {960, 480});
        CPart* in1 = hands.Place(QStringList{"Sources and Ports", "Input"}, {384, 192});
        CPart* in2 = hands.Place(QStringList{"Sources and Ports", "Input"}, {384, 768});
        ASSERT_TRUE(nand && in1 && in2);
        const CPoint y = PinAt(*nand, 2);
        CPart* inverter = hands.Place(QStringList{"Gates", "LS", "74LS04N"}, {y.x + 384, y.y});
        ASSERT_NE(inverter, nullptr);
        const CPoint q = PinAt(*inverter, 1);
        CPart* out = hands.Place(QStringList{"Sources and Ports", "Output_Port"}, {q.x + 384, q.y});
        ASSERT_NE(out, nullptr);
        hands.Wire(PinAt(*in1, 0), PinAt(*nand, 0), false);
        hands.Wire(PinAt(*in2, 0), PinAt(*nand, 1), false);
        hands.Wire(PinAt(*nand, 2), PinAt(*inverter, 0), false);
        hands.Wire(PinAt(*inverter, 1), PinAt(*out, 0), false);
        hands.Arrow();
        ASSERT_EQ(nand->GetInstanceName(), "U1");
        ASSERT_EQ(in1->GetInstanceName(), "IN1");
        ASSERT_EQ(in2->GetInstanceName(), "IN2");
        ASSERT_EQ(out->GetInstanceName(), "OUT1");
        innerIn2 = in2;
        ASSERT_TRUE(RunCommands(sheet, "Reset\nSet IN1 1\nSet IN2 1\nGo 1000\n"));
        Activate(sheet);
        CreatePartFromCircuit("WALKPROBE", false, work.Path("walkprobe.ckt"));
    }

    // Placed twice; copy A on IN1 and IN2, copy B on IN3 and IN4.
    Schematic sheet = NewCircuit();
    UserHands hands(*frame, sheet);
    std::vector<TSubCkt*> copies;
    for (int i = 0; i < 2; ++i) {
        CPart* part = hands.Place({"WALKPROBE"}, {1440, 480 + 1440 * i});
        auto* subckt = dynamic_cast<TSubCkt*>(part);
        ASSERT_NE(subckt, nullptr);
        copies.push_back(subckt);
        // One input above the part's pins, one below, each wire up or down
        // to its pin and across.
        for (const auto& [pin, dy] : {std::pair{"IN1", -384}, std::pair{"IN2", 384}}) {
            const CPoint at = PinNamed(*part, pin);
            CPart* in =
                hands.Place(QStringList{"Sources and Ports", "Input"}, {at.x - 960, at.y + dy});
            ASSERT_NE(in, nullptr);
            hands.Wire(PinAt(*in, 0), at);
        }
        const CPoint at = PinNamed(*part, "OUT1");
        CPart* out =
            hands.Place(QStringList{"Sources and Ports", "Output_Port"}, {at.x + 384, at.y});
        ASSERT_NE(out, nullptr);
        hands.Wire(at, PinAt(*out, 0));
    }
    hands.Arrow();
    ASSERT_NE(sheet.PartNamed("IN4"), nullptr);

    ASSERT_TRUE(RunCommands(sheet, "Reset\nSet IN1 1\nSet IN2 1\nSet IN3 0\nSet IN4 1\nGo 1000\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    std::vector<CktViewWidget*> windows;
    for (TSubCkt* copy : copies) {
        CktViewWidget* window = ExpandForProbing(sheet, *copy);
        ASSERT_NE(window, nullptr) << ::testing::PrintToString(ui.Texts());
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{kCloseFirst});
        ui.Clear();
        EXPECT_EQ(copy->probing, 1);
        windows.push_back(window);
    }
    ASSERT_NE(windows[0], windows[1]);
    const auto docOf = [&](int i) {
        return static_cast<CSubcktDoc*>(windows[static_cast<size_t>(i)]->View().GetDocument());
    };
    const std::vector<Seen> first = {Expected(1, 1), Expected(0, 1)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ShownBy(*docOf(i)), first[i]);
        EXPECT_EQ(RunBy(*copies[i], *docOf(i)), first[i]);
    }
    ScreenshotWindow(*frame, "subckt-probing-first");
    // Every window in sight while the run goes on.
    frame->MdiArea()->tileSubWindows();
    PumpUntil([] { return false; }, 200);
    std::vector<QImage> before;
    for (CktViewWidget* window : windows) before.push_back(screen::Shown(*window));

    // The run goes on: each window follows its copy.
    ASSERT_TRUE(RunCommands(sheet, "Set IN1 0\nSet IN3 1\nGo 1000\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    const std::vector<Seen> second = {Expected(0, 1), Expected(1, 1)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ProbingWindowOf(*frame, *copies[i]), windows[i]);
        EXPECT_EQ(ShownBy(*docOf(i)), second[i]);
        EXPECT_EQ(RunBy(*copies[i], *docOf(i)), second[i]);
        // What the screen shows moved with the run, and is what a whole
        // repaint shows.
        EXPECT_NE(screen::Compare(before[i], screen::Shown(*windows[i])).pixels, 0);
        EXPECT_EQ(
            screen::UnlikeWholeRepaint(*windows[i], "subckt-probing-" + std::to_string(i)).pixels,
            0);
    }
    ScreenshotWindow(*frame, "subckt-probing-second");

    // The wire from IN3 to copy B's IN1 deleted and drawn again: B's window
    // reads the new outer wire.
    Activate(sheet);
    CPart* in3 = sheet.PartNamed("IN3");
    ASSERT_NE(in3, nullptr);
    const CPoint from = PinAt(*in3, 0), to = PinNamed(*copies[1], "IN1");
    for (const CPoint& middle : MiddlesOfNet(*in3, 0)) {
        sheet.Click(middle);
        frame->RefreshCommandUI();
        CommandAction(*frame, ID_DELETE)->trigger();
        QApplication::processEvents();
    }
    ASSERT_TRUE(MiddlesOfNet(*in3, 0).empty());
    hands.Wire(from, to, false);
    hands.Arrow();
    ASSERT_TRUE(RunCommands(sheet, "Set IN3 0\nGo 1000\n"));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    CSubcktDoc& b = *docOf(1);
    ASSERT_EQ(ProbingWindowOf(*frame, *copies[1]), windows[1]);
    EXPECT_EQ(b.ProbedInnerWire(SlotAt(b, "IN1", 0)), in3->GetIntPin(0)->GetWire());
    EXPECT_EQ(ShownBy(b), Expected(0, 1));
    EXPECT_EQ(RunBy(*copies[1], b), Expected(0, 1));
    EXPECT_EQ(screen::UnlikeWholeRepaint(*windows[1], "subckt-probing-relinked").pixels, 0);
    ScreenshotWindow(*frame, "subckt-probing-relinked");

    // The circuit's IN2 renamed and saved: copy A's part no longer has a pin
    // of that name, and probing it stops at the port.
    windows[0]->parentWidget()->close();
    PumpUntil([&] { return ProbingWindowOf(*frame, *copies[0]) == nullptr; });
    Activate(inner);
    UserHands innerHands(*frame, inner);
    innerHands.EditPart(*innerIn2, ui, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Input port properties"));
        FillFields(dialog, {{"name", "INX"}});
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(innerIn2->GetInstanceName(), "INX");
    frame->RefreshCommandUI();
    CommandAction(*frame, ID_FILE_SAVE)->trigger();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ExpandForProbing(sheet, *copies[0]), nullptr);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  kCloseFirst, "INX does not have a match",
                  "The subcircuit's document does not match its current contents.  You may want "
                  "to update it from the document file in order to be able to probe it."}));
    EXPECT_EQ(copies[0]->probing, 0);
    // Copy B's window, opened before, stays.
    EXPECT_EQ(ProbingWindowOf(*frame, *copies[1]), windows[1]);
}

// Clicks on digital parts during a run, through the view's mouse handlers:
// a control drawn in a switch's symbol, and the boxes of a port drawn with
// its own picture. Each drives an inverter whose output the run shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "digital/PortControls.h"
#include "digital/port_support.h"
#include "digitalmodels/SwitchModels.h"
#include "digitalmodels/SwitchParts.h"
#include "editor/CktView.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"

namespace digitalcontrols_test {

// The unit for positions and distances in these tests: the switch stands at 20 U, which is 1920 in
// both directions.
constexpr int32_t U = 96;

// A switch part (its model's pins on wires a0, a1, ...) whose first pin
// feeds an inverter with output y, shown in a view.
template <class Part, class Model>
struct SwitchIntoInverter {
    // The order counts: parts and wires first, then the reset and one step, so that the inverter's
    // output already follows a0 when the view opens and the tests begin.
    SwitchIntoInverter(int bits, bool drawnFromSymbol) {
        c.doc.SetCircuitMode(0);
        std::vector<CWire*> wires;
        for (int i = 0; i < bits; ++i) wires.push_back(c.Wire("a" + std::to_string(i)));
        auto* model = ports::ModelOnWires<Model>("T", wires, kDirectionOutput);
        part = ports::Place<Part>(c, "T1", model);
        // With 1 the part is drawn from the symbol set below, where AddControl puts its controls;
        // with 0 it draws its own picture.
        part->symbolLayout = drawnFromSymbol ? 1 : 0;
        auto symbol = std::make_unique<CSymbol>();
        symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 128, 96), false);
        part->SetSymbol(std::move(symbol));
        part->SetPosition(20 * U, 20 * U);
        // A placed part, as the view walks only those.
        std::unique_ptr<CDigitalModel> gate = CreateDigitalModelByClass(61);
        gate->BuildPinsFromTypeTable();
        for (int i = 0; i < gate->GetModelPinCount(); ++i)
            DigitalCircuit::Setup(*gate->GetModelPin(i), {{"Y"}, {"Y"}, {}}, "10n");
        // Kept as a plain pointer before the gate is released to its part, since the pins are
        // still to be wired.
        inverter = gate.get();
        ports::Place<CPart>(c, "U1", gate.release());
        // Only a0 feeds the inverter; the other bits of a wider switch are checked on their own
        // wires or through the model's value.
        inverter->FindModelPin("In")->ConnectWire(wires[0]);
        y = c.Wire("y");
        inverter->FindModelPin("Y")->ConnectWire(y);
        c.doc.initialConditionMode = 0;
        c.doc.ResetDigitalSim(1);
        c.doc.stepInterval.SetInteger(1000);
        c.doc.StepDigitalSim();
        view = std::make_unique<ViewOn>(c.doc);
        view->view.OnCommand(40000);
        view->view.SetScale(1.0 / 4);
        view->view.ScrollToPosition(0, 0);
    }
    // A control of that kind on the target, drawn inside the symbol.
    TGraphicObject* AddControl(int kind, const std::string& target, int own = 0) {
        // Each control is a square of 16 symbol units, placed 24 below the last: the first spans 8
        // to 24 downwards, the second 32 to 48.
        auto control = std::make_unique<TRectangle>(8, 8 + 24 * controls, 24, 24 + 24 * controls);
        control->SetOperation(kind);
        control->SetPinName(target);
        control->SetOperationValue(own);
        // The symbol takes ownership below, so the pointer to return is fetched first.
        TGraphicObject* made = control.get();
        part->GetSymbol()->AddObject(-1, std::move(control), false);
        ++controls;
        return made;
    }
    // The middle of the n-th control in logical units.
    CPoint ControlPoint(int n) const {
        // A symbol unit is three logical units here. The middle of control 0 is 16 units in and 16
        // down, so with the part at 1920 the point is (1968, 1968).
        return {part->GetPosition().x + 16 * 3, part->GetPosition().y + (16 + 24 * n) * 3};
    }
    // The mouse handlers take device points. Letting the view prepare the context applies its
    // current scale and scroll, so the conversion is made anew for each event.
    CPoint Device(CPoint logical) {
        RecordingDrawContext dc(CSize(view->window.client.cx, view->window.client.cy));
        view->view.OnPrepareDC(dc);
        return dc.LPtoDP(logical);
    }
    void Click(CPoint p, unsigned flags = 0) {
        view->view.OnLButtonDown(flags, Device(p));
        view->view.OnLButtonUp(flags, Device(p));
    }
    // Follows the order in which Windows sends the messages: press, release, double-click,
    // release. The second press arrives only as the double-click.
    void DoubleClick(CPoint p) {
        Click(p);
        view->view.OnLButtonDblClk(0, Device(p));
        view->view.OnLButtonUp(0, Device(p));
    }
    // Levels read 0, 1 or -1 for unknown. The wire must exist, as the result of the lookup is used
    // directly.
    int Level(const std::string& wire) { return c.doc.FindWireByName(wire)->level; }
    void Run() { c.doc.StepDigitalSim(); }

    // The view is created last in the constructor and is declared after the circuit, so it is also
    // destroyed before the document it shows.
    ScopedManualTimers timers;
    ScriptedUi ui;
    DigitalCircuit c;
    Part* part = nullptr;
    CDigitalModel* inverter = nullptr;
    CWire* y = nullptr;
    // Held by pointer because the view is opened only once the circuit is built and has run a
    // step.
    std::unique_ptr<ViewOn> view;
    int controls = 0;
};

using ToggleIntoInverter = SwitchIntoInverter<TToggle, TToggleModel>;

TEST(DigitalControls, AToggleControlInTheSymbolSwitchesTheGateDownstream) {
    ToggleIntoInverter s(1, true);
    s.AddControl(kOperationToggle, "T");
    ASSERT_EQ(s.Level("a0"), 0);
    ASSERT_EQ(s.Level("y"), 1);
    s.Click(s.ControlPoint(0));
    EXPECT_EQ(s.c.doc.editorState, 4) << "a control starts no drag";
    EXPECT_TRUE(s.c.doc.GetSelectedParts().IsEmpty());
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
    EXPECT_EQ(s.Level("a0"), 1) << "the switch's net takes the new level at once";
    // The switch writes its own net during the click, but the inverter needs simulated time, so y
    // is read only after a step.
    s.Run();
    EXPECT_EQ(s.Level("y"), 0) << "the inverter answers within the step";
    s.Click(s.ControlPoint(0));
    s.Run();
    EXPECT_EQ(s.Level("a0"), 0);
    EXPECT_EQ(s.Level("y"), 1);
    EXPECT_TRUE(s.ui.Texts().empty());
}

TEST(DigitalControls, EachKindDrivesItsTargetAndTheRunFollows) {
    // Four bits a0..a3; the inverter watches a0.
    struct Case {
        const char* name;
        int kind;
        std::string target;
        // The value stored in the control itself. It matters for the preset row, where 9 is what
        // the click writes.
        int own;
        long long start;
        // Two clicks show whether an operation stops, repeats or alternates: counting up from 14
        // gives 15 and stays there, while toggling bit 0 of 6 gives 7 and then 6 again.
        std::vector<long long> after;  // the switch's value after each click
    } cases[] = {
        {"up on all pins stops at 15", kOperationIncrement, "All", 0, 14, {15, 15}},
        {"down on all pins stops at 0", kOperationDecrement, "All", 0, 1, {0, 0}},
        {"set one pin", kOperationSetHigh, "T:2", 0, 0, {4, 4}},
        {"clear one pin", kOperationSetLow, "T:0", 0, 15, {14, 14}},
        {"preset all pins", kOperationSetValue, "All", 9, 0, {9, 9}},
        {"toggle one pin", kOperationToggle, "T:0", 0, 6, {7, 6}},
        {"unknown on all pins", kOperationSetUnknown, "All", 0, 5, {-1, -1}},
    };
    for (const Case& t : cases) {
        SwitchIntoInverter<TDIP8, TDIP8Model> s(4, true);
        s.AddControl(t.kind, t.target, t.own);
        TPortModel* model = s.part->GetPortModel();
        // Setting the value alone would leave the wires behind. The pins are driven from it, the
        // change is passed to the nets and a step is run, so the circuit agrees with the start
        // value before the first click.
        model->setValue = t.start;
        model->DrivePinsFromValue(t.start);
        s.c.doc.PropagateInputChange(s.part);
        s.Run();
        for (long long expected : t.after) {
            s.Click(s.ControlPoint(0));
            EXPECT_EQ(model->setValue, expected) << t.name;
            s.Run();
            // The inverter sees bit 0 alone: 14 gives a0 = 0 and y = 1, and 15 gives a0 = 1 and y
            // = 0. A value of -1 means unknown, which passes through the inverter as unknown.
            const int a0 = expected < 0 ? -1 : static_cast<int>(expected & 1);
            EXPECT_EQ(s.Level("a0"), a0) << t.name;
            EXPECT_EQ(s.Level("y"), a0 < 0 ? -1 : 1 - a0) << t.name;
        }
    }
}

TEST(DigitalControls, TargetsAreFoundByPinAllBusAndStateNames) {
    SwitchIntoInverter<TDIP8, TDIP8Model> s(3, true);
    TPortModel* model = s.part->GetPortModel();
    // 5 is binary 101, so pins 0 and 2 are high and pin 1 is low, which is why "T:1" reads 0
    // below.
    model->DrivePinsFromValue(5);
    ControlTarget t;
    ASSERT_TRUE(ReadControlTarget(*s.part, "All", t));
    EXPECT_EQ(t.kind, ControlTarget::kAll);
    EXPECT_EQ(t.value, 5);
    EXPECT_EQ(t.width, 3);
    ASSERT_TRUE(ReadControlTarget(*s.part, "T:1", t));
    EXPECT_EQ(t.kind, ControlTarget::kPin);
    EXPECT_EQ(t.value, 0);
    // A name that matches no target is reported by the return value, so callers must test it
    // before using the target.
    EXPECT_FALSE(ReadControlTarget(*s.part, "nothing", t));
    // Pins named as the bits of a bus "D".
    for (int i = 0; i < 3; ++i) model->GetModelPin(i)->m_name = "D_" + std::to_string(2 - i);
    // The loop has named the pins D_2, D_1 and D_0, and the stem "D" alone now stands for all
    // three as one number.
    ASSERT_TRUE(ReadControlTarget(*s.part, "D", t));
    EXPECT_EQ(t.kind, ControlTarget::kBus);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.value, 5) << "bits 2 and 0 high, whatever the pin order";
    // A port's driving state.
    ASSERT_TRUE(ReadControlTarget(*s.part, "[state]", t));
    EXPECT_EQ(t.kind, ControlTarget::kState);
    // A port that is driving its pins reads as 1.
    EXPECT_EQ(t.value, 1);
}

// A pin group of the part comes before a model pin of the same name: the
// group's bits, not only its first pin, carry the value.
TEST(DigitalControls, APinGroupOfThePartCarriesTheWholeValue) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    auto* model = new CDigitalModel;
    std::vector<CWire*> wires;
    // All three model pins carry the same name "D", so a search by pin name alone could not tell
    // the bits apart.
    for (int i = 0; i < 3; ++i) {
        wires.push_back(c.Wire("d" + std::to_string(i)));
        TModelPin* pin = model->AddModelPin("D", kDirectionOutput);
        pin->ConnectWire(wires.back());
        pin->driveStrength = 3;
    }
    auto* part = new CPart(SymbolWithPins({"D"}), model, &c.doc);
    model->SetOwnerPart(part);
    model->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    CExtPin* group = part->GetExtPin(0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(part->GetIntPins()->Group(0).GetSize(), 3);
    // Makes the part's one outer pin stand for inner pins 0 to 2.
    group->firstIntPin = 0;
    group->width = 3;
    // Levels 1, 0, 1 for bits 0, 1 and 2 make the value 5 expected below.
    for (int i = 0; i < 3; ++i) model->GetModelPin(i)->driveLevel = i == 1 ? 0 : 1;

    ControlTarget t;
    ASSERT_TRUE(ReadControlTarget(*part, "D", t));
    EXPECT_EQ(t.kind, ControlTarget::kGroup);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.value, 5);
    // Counting up takes 5 to 6, binary 110, so all but the top bit change: d0 falls, d1 rises and
    // d2 stays high.
    const long long w = CCktView::ControlValue(kOperationIncrement, t.value, t.width, false, 0);
    WriteControlTarget(&c.doc, *part, t, w);
    // The write reaches the pins of the part; the wires are checked only after the change has been
    // propagated to them.
    c.doc.PropagateInputChange(part);
    EXPECT_EQ(c.doc.FindWireByName("d0")->level, 0);
    EXPECT_EQ(c.doc.FindWireByName("d1")->level, 1);
    EXPECT_EQ(c.doc.FindWireByName("d2")->level, 1);
}

TEST(DigitalControls, AStateControlLetsAnInputPortGoAndTakesItBack) {
    SwitchIntoInverter<TInPort, TInPortModel> s(1, true);
    // The direction flag alone is not enough: the pins have to be set up again to match it before
    // the port can drive.
    s.part->isInput = 1;
    s.part->SetPinsForDirection();
    s.part->GetPortModel()->DrivePinsFromValue(1);
    s.c.doc.PropagateInputChange(s.part);
    s.Run();
    ASSERT_EQ(s.Level("a0"), 1);
    s.AddControl(kOperationToggle, "[state]");
    s.Click(s.ControlPoint(0));
    // The first click on the state control releases the net instead of changing the port's value.
    EXPECT_EQ(s.part->isInput, 0);
    s.Run();
    EXPECT_LT(s.c.doc.FindWireByName("a0")->strength, 3) << "no longer driven";
    s.Click(s.ControlPoint(0));
    EXPECT_EQ(s.part->isInput, 1);
    s.Run();
    // The 1 driven before the release is not brought back, so a0 is 0 and the inverter gives 1.
    EXPECT_EQ(s.Level("a0"), 0) << "driving again, from 0";
    EXPECT_EQ(s.Level("y"), 1);
}

// A port drawn with its own picture: a press inside its control area works
// the switch, a press beside it selects and drags the part.
TEST(DigitalControls, APortsOwnPictureTakesThePressOnItsBoxes) {
    ToggleIntoInverter s(1, false);
    ASSERT_TRUE(s.part->DrawsBuiltInPicture());
    const CPoint at = s.part->GetPosition();
    // Half a unit in and a little over one unit down from the part's corner, which falls inside
    // the switch's own control area.
    const CPoint lever(at.x + U / 2, at.y + U + 10);
    s.Click(lever);
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
    EXPECT_EQ(s.c.doc.editorState, 4);
    EXPECT_TRUE(s.c.doc.GetSelectedParts().IsEmpty()) << "the press ended at the switch";
    s.Run();
    EXPECT_EQ(s.Level("a0"), 1);
    EXPECT_EQ(s.Level("y"), 0);

    // A double-click works it twice and opens no dialog.
    s.DoubleClick(lever);
    // The value was 1, so the two presses take it to 0 and back to 1. Had the double-click been
    // ignored, it would have ended at 0.
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
    EXPECT_TRUE(s.ui.Texts().empty());
    EXPECT_TRUE(s.c.doc.GetSelectedParts().IsEmpty());

    // Beside the control area: selected and moved, the value untouched.
    const CPoint name(at.x + 10, at.y + 10);
    s.view->view.OnLButtonDown(0, s.Device(name));
    EXPECT_EQ(s.c.doc.editorState, 3);
    EXPECT_EQ(s.c.doc.GetSelectedParts().GetLiveCount(), 1);
    // The drag runs two units to the right, 192 logical units, and the part must move by exactly
    // that much.
    s.view->view.OnMouseMove(0, s.Device({name.x + 2 * U, name.y}));
    s.view->view.OnLButtonUp(0, s.Device({name.x + 2 * U, name.y}));
    EXPECT_EQ(s.part->GetPosition(), CPoint(at.x + 2 * U, at.y));
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);

    // Selected, the switch only passes the press on.
    const CPoint moved(lever.x + 2 * U, lever.y);
    s.view->view.OnLButtonDown(0, s.Device(moved));
    EXPECT_EQ(s.c.doc.editorState, 3);
    s.view->view.OnLButtonUp(0, s.Device(moved));
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
}

TEST(DigitalControls, AnInputPortsArrowsCountThroughTheView) {
    // Two bits give the port a range of 0 to 3.
    SwitchIntoInverter<TInPort, TInPortModel> s(2, false);
    s.part->isInput = 1;
    s.part->SetPinsForDirection();
    // The picture's boxes as the drawing lays them out.
    s.part->upBox = CRect(2 * U, 0, 3 * U, U);
    s.part->downBox = CRect(2 * U, U, 3 * U, 2 * U);
    s.part->GetPortModel()->setValue = 0;
    const CPoint at = s.part->GetPosition();
    const CPoint up(at.x + 2 * U + 10, at.y + 10), down(at.x + 2 * U + 10, at.y + U + 10);
    // Four clicks from 0: the last one finds the highest two-bit value and leaves it at 3.
    for (long long expected : {1, 2, 3, 3}) {
        s.Click(up);
        EXPECT_EQ(s.part->GetPortModel()->setValue, expected);
    }
    s.Run();
    EXPECT_EQ(s.Level("a0"), 1);
    EXPECT_EQ(s.Level("a1"), 1);
    EXPECT_EQ(s.Level("y"), 0);
    s.Click(down);
    s.Click(down);
    s.Run();
    // Two clicks down take 3 to 1, so a1 falls while a0 stays high and y stays low.
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
    EXPECT_EQ(s.Level("a1"), 0);
    EXPECT_EQ(s.Level("y"), 0);
    // Locked ports take no clicks on their boxes.
    CCktView::PortLockHook() = [](const CPart&) { return true; };
    s.Click(down);
    // The hook is shared by all views, so it is taken off right after the click and cannot lock
    // ports in later tests.
    CCktView::PortLockHook() = nullptr;
    EXPECT_EQ(s.part->GetPortModel()->setValue, 1);
    // With the box locked the press falls through to the ordinary handling and selects the part.
    EXPECT_EQ(s.c.doc.GetSelectedParts().GetLiveCount(), 1);
}

}  // namespace digitalcontrols_test

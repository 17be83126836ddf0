// The switch parts clicked during a run (keypads, toggle, DIP switch), the
// assert-low input port's arrows, the seven-segment display's segments,
// and two whole roads: a DIP switch addressing a ROM loaded from a data
// file, watched by a probe; a decade counter into a segment driver into a
// display that draws each digit.
#include "digitalmodels/SwitchParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "digital/PinEvent.h"
#include "digital/port_support.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/SwitchModels.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/SchematicViewLink.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

constexpr int32_t U = 96;

// Gives a new model one output pin for each wire, named like K:0, and places the part on it. The
// position in the list is the bit number. A null entry still makes its pin but leaves it
// unconnected, which is how an eight-lever switch is used with five address wires.
template <class Part, class Model>
Part* PlaceSwitch(DigitalCircuit& c, const std::string& name, const std::vector<CWire*>& wires) {
    auto* model = new Model;
    for (size_t i = 0; i < wires.size(); ++i) {
        TModelPin* pin = model->AddModelPin(name + ":" + std::to_string(i), kDirectionOutput);
        if (wires[i] != nullptr) pin->ConnectWire(wires[i]);
    }
    return ports::Place<Part>(c, name, model);
}

std::vector<CWire*> Wires(DigitalCircuit& c, const std::string& prefix, int n) {
    std::vector<CWire*> wires;
    for (int i = 0; i < n; ++i) wires.push_back(c.Wire(prefix + std::to_string(i)));
    return wires;
}

std::vector<int> DriveLevels(const CDigitalModel& m) {
    std::vector<int> out;
    for (int i = 0; i < m.GetModelPinCount(); ++i) out.push_back(m.GetModelPin(i)->driveLevel);
    return out;
}

struct Click {
    int passOn = -1, changed = -1;
};

// A press as the schematic view makes it: a changed value is recorded and
// spread through the circuit.
Click Press(TPort& port, CPoint at, int requireHit = 0) {
    Click k;
    port.OnSimulationClick(nullptr, at, k.passOn, k.changed, requireHit, nullptr);
    if (k.changed != 0 && port.GetDocument() != nullptr) {
        CCktDoc& doc = *port.GetDocument();
        // The click has already stored the new setValue, so the record and the spreading both work
        // from the changed model. A port with no document skips both.
        doc.RecordPortValue(port.trace, port.GetPortModel()->setValue, port.assertLow, 3, 1);
        doc.PropagateInputChange(&port);
    }
    return k;
}

TEST(SwitchParts, KeypadCellInRowTwoColumnTwoIsTen) {
    ScriptedUi ui;
    DigitalCircuit c;
    auto* pad = PlaceSwitch<TKeypadPort, TKeypadModel>(c, "K", Wires(c, "k", 4));
    EXPECT_EQ(pad->symbolLayout, 0);
    c.doc.ResetDigitalSim(1);
    // The cells are one U square and start one U below the top. Here x = 197 falls in column 2,
    // and y = 293 less 96 is 197, which is row 2; four keys to a row make 2 * 4 + 2 = 10, or 1010
    // in binary.
    const Click k = Press(*pad, {2 * U + 5, U + 2 * U + 5});
    EXPECT_EQ(k.passOn, 0);
    EXPECT_EQ(k.changed, 1);
    EXPECT_EQ(pad->GetPortModel()->setValue, 10);
    EXPECT_EQ(DriveLevels(*pad->GetPortModel()), (std::vector<int>{0, 1, 0, 1}));
    // The next evaluation puts exactly the moved pins on the wires.
    c.doc.stepInterval.SetInteger(100);
    c.doc.StepDigitalSim();
    EXPECT_EQ(c.doc.FindWireByName("k1")->level, 1);
    EXPECT_EQ(c.doc.FindWireByName("k3")->level, 1);
    EXPECT_EQ(c.doc.FindWireByName("k0")->level, 0);
}

TEST(SwitchParts, KeypadWithHoldQueuesItsPulse) {
    ScriptedUi ui;
    DigitalCircuit c;
    // Five pins here: 0 to 3 carry the key's value and pin 4 carries the hold pulse.
    auto* pad = PlaceSwitch<TKeypadPortNew, TKeypadModel>(c, "K", Wires(c, "k", 5));
    c.doc.ResetDigitalSim(1);
    c.doc.digitalTime = 1000;
    Click k;
    // Called directly and not through Press, so the queue is examined before the change is spread
    // through the circuit. Both coordinates are 101: column 1, row 0, hence key 1.
    pad->OnSimulationClick(nullptr, {U + 5, U + 5}, k.passOn, k.changed, 0, nullptr);
    EXPECT_EQ(k.changed, 1);
    EXPECT_EQ(pad->GetPortModel()->setValue, 1);
    TModelPin* hold = pad->GetPortModel()->GetModelPin(4);
    std::vector<std::pair<int64_t, int>> events;
    // Walks the whole queue but keeps only the hold pin's events. The pulse rises at the click
    // time, 1000, and falls 500 ticks later with the hold time the part starts with.
    for (CPinEvent* e = c.doc.eventQueue.GetHead(); e != nullptr; e = e->GetNext())
        if (e->pin == hold) events.emplace_back(e->time, e->level);
    EXPECT_EQ(events, (std::vector<std::pair<int64_t, int>>{{1000, 1}, {1500, 0}}));
    EXPECT_TRUE(ui.Texts().empty());
    // Only an end past the 64-bit clock is too late.
    c.doc.digitalTime = INT64_MAX - 100;
    // With 100 ticks left before INT64_MAX, a pulse of 500 has no room to end, so the click gives
    // the message.
    Press(*pad, {5, U + 5});
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Maximum time exceeded."}));
}

TEST(SwitchParts, ToggleFlipsAndADIPClickMovesOneLever) {
    ScriptedUi ui;
    DigitalCircuit c;
    auto* toggle = PlaceSwitch<TToggle, TToggleModel>(c, "T", Wires(c, "t", 1));
    auto* dip = PlaceSwitch<TDIP8, TDIP8Model>(c, "D", Wires(c, "d", 8));
    // Moves the switch ten squares to the right, so the points given to LeverAt and Press must
    // include that offset: they are in sheet coordinates, not measured from the part.
    dip->SetPosition(10 * U, 0);
    c.doc.ResetDigitalSim(1);
    EXPECT_EQ(Press(*toggle, {U / 2, U + 5}).changed, 1);
    EXPECT_EQ(toggle->GetPortModel()->setValue, 1);
    Press(*toggle, {U / 2, U + 5});
    EXPECT_EQ(toggle->GetPortModel()->setValue, 0);
    // Just above and at the line between the fourth and fifth levers.
    const int32_t top = U;
    // The borders between levers lie at half squares: 4 * 96 + 48 = 432 below the top is where
    // lever 4 starts, and 431 still belongs to lever 3. The half squares at either end go to the
    // nearest lever, so the top itself gives 0 and 863 gives 7 rather than 8.
    EXPECT_EQ(dip->LeverAt({10 * U + 5, top + 4 * U + U / 2 - 1}), 3);
    EXPECT_EQ(dip->LeverAt({10 * U + 5, top + 4 * U + U / 2}), 4);
    EXPECT_EQ(dip->LeverAt({10 * U + 5, top}), 0);
    EXPECT_EQ(dip->LeverAt({10 * U + 5, top + 9 * U - 1}), 7);
    Press(*dip, {10 * U + 5, top + 4 * U + U / 2});
    EXPECT_EQ(DriveLevels(*dip->GetPortModel()), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(dip->GetPortModel()->setValue, 16);
    // A click outside the control area, or on a selected switch, only passes on.
    EXPECT_EQ(Press(*dip, {10 * U + 5, 5}).passOn, 1);
    dip->SetSelected(true);
    const Click k = Press(*dip, {10 * U + 5, top + 5});
    EXPECT_EQ(k.passOn, 1);
    EXPECT_EQ(k.changed, 0);
    EXPECT_EQ(dip->GetPortModel()->setValue, 16);
}

TEST(SwitchParts, ResetDrivesEverySwitchPinLowAndTheValueToZero) {
    ScriptedUi ui;
    DigitalCircuit c;
    auto* dip = PlaceSwitch<TDIP8, TDIP8Model>(c, "D", Wires(c, "d", 8));
    c.doc.ResetDigitalSim(1);
    // Each press lands five units inside its lever's band. The levers add up to 2 + 8 + 16 + 64 =
    // 90, which is 0x5A, so the second reset has set bits to clear.
    for (int lever : {1, 3, 4, 6}) Press(*dip, {5, U + U / 2 + lever * U + 5});
    EXPECT_EQ(dip->GetPortModel()->setValue, 0x5A);
    c.doc.ResetDigitalSim(1);
    EXPECT_EQ(dip->GetPortModel()->setValue, 0);
    EXPECT_EQ(DriveLevels(*dip->GetPortModel()), std::vector<int>(8, 0));
    for (auto* model : {static_cast<TPortModel*>(new TKeypadModel), static_cast<TPortModel*>(new TToggleModel),
                        static_cast<TPortModel*>(new TDIP8Model)}) {
        EXPECT_EQ(model->subcircuitPort, 1);
        delete model;
    }
}

TEST(SwitchParts, KeypadAlwaysDrawsItsBuiltInPicture) {
    DigitalCircuit c;
    auto* pad = PlaceSwitch<TKeypadPort, TKeypadModel>(c, "K", Wires(c, "k", 4));
    // Asks for the other picture, which the keypad must ignore. The 17 texts are its name followed
    // by sixteen key labels, so key 12 is at index 13 and reads C.
    pad->useFullPicture = 1;
    pad->GetPortModel()->setValue = 12;
    RecordingDrawContext dc;
    pad->Draw(&dc, &c.doc, 4, 1);
    std::vector<std::string> texts;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::TextOut) texts.push_back(r.text);
    ASSERT_EQ(texts.size(), 17u);
    EXPECT_EQ(texts.front(), "K");
    EXPECT_EQ(texts[1 + 12], "C");
}

TEST(PortClicks, AssertLowInputShowsTheComplementAndItsArrowsStayWithinTheBits) {
    ScriptedUi ui;
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "P", Wires(c, "p", 4));
    port->assertLow = 1;
    port->symbolLayout = 0;
    c.doc.ResetDigitalSim(1);
    TPortModel* model = port->GetPortModel();
    model->setValue = 0;
    // Four bits assert low show 15 less the value, so a stored 0 shows as 15; with the third
    // argument true the number is shown as stored.
    EXPECT_EQ(TPort::DisplayedNumber(0, 4, false, 1), 15);
    EXPECT_EQ(TPort::DisplayedNumber(0, 4, true, 1), 0);
    const CRect up = port->upBox, down = port->downBox;
    // The shown number is already 15, the largest in four bits, so the up arrow does nothing. Down
    // takes it to 14, which is stored as 15 - 14 = 1.
    Click k = Press(*port, {up.left + 5, up.top + 5});
    EXPECT_EQ(k.changed, 0);
    EXPECT_EQ(model->setValue, 0);
    k = Press(*port, {down.left + 5, down.top + 5});
    EXPECT_EQ(k.changed, 1);
    EXPECT_EQ(model->setValue, 1);
    EXPECT_EQ(TPort::DisplayedNumber(model->setValue, 4, false, 1), 14);
    // Beside the boxes with a hit required: the properties, not a change.
    port->SetSelected(true);
    // The point is inside the down box, where the press before changed the value; being selected
    // is what makes the port pass it on.
    EXPECT_EQ(Press(*port, {down.left + 5, down.top + 5}).passOn, 1);
    EXPECT_EQ(model->setValue, 1);
}

TEST(PortClicks, APortAnswersItsSymbol) {
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "P", Wires(c, "p", 3));
    port->assertLow = 1;
    EXPECT_TRUE(port->IsDigitalPortPart());
    EXPECT_TRUE(port->IsPortInverted());
    EXPECT_EQ(port->GetPortState(), 1);
    EXPECT_TRUE(port->IsPortStyle());
    // The levels are put on the wires directly, without a step. Reading 1, 0, 1 gives 1 + 4 = 5,
    // the plain levels: complementing them for assertLow would give 2.
    c.doc.FindWireByName("p0")->level = 1;
    c.doc.FindWireByName("p1")->level = 0;
    c.doc.FindWireByName("p2")->level = 1;
    EXPECT_EQ(port->ReadPortPinsValue(), 5);
}

// A port with a one-pin symbol, its pins made from it, then spread over
// four bits the way its properties dialog does.
template <class Part, class Model>
Part* FourBitPort(DigitalCircuit& c, const std::string& name) {
    auto* part = ports::Place<Part>(c, name, new Model);
    auto symbol = std::make_unique<CSymbol>();
    auto pin = std::make_unique<CPin>();
    pin->SetName("OUT");
    symbol->AddObject(-1, std::move(pin), false);
    symbol->RebuildPinList();
    part->SetSymbol(std::move(symbol));
    // Naming CPart runs the base version even where Part has its own, so each kind of port gets
    // its single pin from the symbol. RebuildPins then widens that pin to four bits, which gives
    // one external pin of width 4 and four internal ones.
    part->CPart::CreatePins();
    part->RebuildPins(4, name, kDirectionOutput);
    return part;
}

// Pins made again the part's way (editing, reset): the input port and the
// keypads keep the bus their template or dialog gave them; an output port
// makes its pins afresh (its bus comes back from its wires at the update).
TEST(PortParts, DrivingPortsAndKeypadsKeepTheirPinsWhenPinsAreMadeAgain) {
    ScriptedUi ui;
    DigitalCircuit c;
    struct Case {
        const char* what;
        TPort* port;
        bool keeps;
    };
    const Case cases[] = {
        {"input port", FourBitPort<TInPort, TInPortModel>(c, "I"), true},
        {"keypad", FourBitPort<TKeypadPort, TKeypadModel>(c, "K"), true},
        {"keypad with hold", FourBitPort<TKeypadPortNew, TKeypadModel>(c, "H"), true},
        {"output port", FourBitPort<TOutPort, TOutPortModel>(c, "O"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(k.port->GetIntPins()->Group(0).GetSize(), 4);
        ASSERT_EQ(k.port->GetExtPins()->Group(0).GetElementAs(0)->width, 4);
        // Kept to compare addresses: a port that keeps its pins must still hold this very object,
        // not a new one that looks the same.
        const CIntPin* first = k.port->GetIntPins()->Group(0).GetElementAs(0);
        k.port->CreatePins();
        const CExtPin* ext = k.port->GetExtPins()->Group(0).GetElementAs(0);
        ASSERT_NE(ext, nullptr);
        if (k.keeps) {
            EXPECT_EQ(k.port->GetIntPins()->Group(0).GetSize(), 4);
            EXPECT_EQ(k.port->GetIntPins()->Group(0).GetElementAs(0), first);
            EXPECT_EQ(ext->width, 4);
        } else {
            EXPECT_NE(ext->width, 4);
        }
    }
}

// A view that only counts requests to redraw, whole or partial; the rest of the interface does
// nothing. Its drawing context is a member, so the pointer handed out is good for as long as the
// view exists.
class RepaintCounter : public SchematicViewLink {
public:
    void InvalidateDeviceRect(const CRect&, bool) override { ++repaints; }
    void InvalidateAll() override { ++repaints; }
    DrawContext* GetDrawContext() override { return &dc; }
    void DrawOperatingPointValues(DrawContext*, int, int) override {}
    void DrawCurrents(DrawContext*, int, int) override {}
    void DrawResultValues(DrawContext*, int, int) override {}
    void RunSimulation() override {}
    RecordingDrawContext dc;
    int repaints = 0;
};

// A symbol graphic hidden or shown by a pin's state makes the part ask to
// be drawn again when its state changes; a graphic that only changes
// colour, or none, does not.
TEST(PortParts, ConditionalGraphicsAndTheRepaintOfADrivenPort) {
    struct Case {
        const char* what;
        int32_t condition;
        bool visibleWhenTrue, visibleWhenFalse;
        bool conditional;
    };
    // A graphic counts as conditional when it has a condition and its two visibilities differ; the
    // last two rows each fail one half of that.
    const Case cases[] = {
        {"hidden when low", kConditionHigh, true, false, true},
        {"hidden when high", kConditionHigh, false, true, true},
        {"shown always", kConditionHigh, true, true, false},
        {"no condition", kConditionNone, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        DigitalCircuit c;
        TInPort* port = ports::Input(c, "P", Wires(c, "p", 1));
        auto symbol = std::make_unique<CSymbol>();
        auto lamp = std::make_unique<TRectangle>(0, 0, 32, 32);
        lamp->SetPinName("P");
        lamp->SetCondition(k.condition);
        lamp->SetVisibility(k.visibleWhenTrue, k.visibleWhenFalse);
        symbol->AddObject(-1, std::move(lamp), false);
        port->SetSymbol(std::move(symbol));
        EXPECT_EQ(port->HasConditionalGraphics(), k.conditional);

        // The same symbol on a plain part: only ports answer.
        CPart plain;
        plain.SetSymbol(
            std::unique_ptr<CSymbol>(static_cast<CSymbol*>(port->GetSymbol()->Clone())));
        EXPECT_FALSE(plain.HasConditionalGraphics());

        RepaintCounter view;
        c.doc.SetViewLink(&view);
        c.doc.ResetDigitalSim(1);
        // Cleared after the reset, which may ask for redraws of its own, so that only the event
        // below is counted.
        view.repaints = 0;
        CPinEvent event;
        event.portValue = 1;
        // Applied straight to the model, with no queue or step between. The value becomes 1 in
        // every row, so the redraw depends on the symbol and not on the change.
        port->GetPortModel()->ApplyPortEvent(&event, &c.doc, nullptr);
        EXPECT_EQ(port->GetPortModel()->setValue, 1);
        EXPECT_EQ(view.repaints > 0, k.conditional);
        // The view is destroyed before the circuit, being declared after it, so the document has
        // to drop its pointer here.
        c.doc.SetViewLink(nullptr);
    }
}

// ---- seven segments ---------------------------------------------------------------------

TEST(SevenSeg, SegmentColours) {
    // The background differs from both black and grey, so no two outcomes can be confused. In the
    // rows below, a strength under 2 or a level of -1 gives grey; otherwise 1 is black and 0 the
    // background, and inverted swaps those two.
    const COLORREF bg = RGB(1, 2, 3), grey = RGB(127, 127, 127);
    struct Case {
        int level, strength;
        bool inverted;
        COLORREF color;
    };
    for (const Case& k : {Case{1, 3, false, 0}, Case{0, 3, false, bg}, Case{-1, 3, false, grey},
                          Case{1, 2, false, 0}, Case{1, 1, false, grey}, Case{1, 0, false, grey},
                          Case{0, 1, true, grey}, Case{0, 2, true, 0}, Case{1, 3, true, bg}}) {
        EXPECT_EQ(TSevenSeg::SegmentColor(k.level, k.strength, k.inverted, bg), k.color)
            << k.level << "," << k.strength << "," << k.inverted;
    }
}

struct Display {
    explicit Display(DigitalCircuit& c) {
        std::unique_ptr<CDigitalModel> made = CreateDigitalModelByClass(115);
        made->BuildPinsFromTypeTable();
        for (int i = 0; i < made->GetModelPinCount(); ++i)
            made->GetModelPin(i)->SetKind(kDirectionInput);
        // The part works with the raw pointer from here on, so the unique_ptr has to let go or it
        // would delete the model when the constructor ends.
        model = made.release();
        part = ports::Place<TSevenSeg>(c, "DISP", model);
        part->symbolLayout = 0;
    }
    // The colour of each segment line drawn, in pin order.
    std::vector<COLORREF> Colours(CCktDoc& doc) {
        // A new context for each call, so lines from an earlier drawing aren't counted again. The
        // segments are told from other lines by their pen width of 2.
        RecordingDrawContext dc;
        part->Draw(&dc, &doc, 4, 1);
        std::vector<COLORREF> out;
        for (const DrawRecord& r : dc.Drawn())
            if (r.op == DrawOp::LineTo && r.state.pen.width == 2) out.push_back(r.state.pen.color);
        return out;
    }
    CDigitalModel* model;
    TSevenSeg* part;
};

TEST(SevenSeg, BuiltInSegmentsFollowThePinsAndASelectedDisplayShowsNone) {
    DigitalCircuit c;
    Display d(c);
    const int levels[8] = {1, 0, -1, 1, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        d.model->GetModelPin(i)->inputLevel = levels[i];
        d.model->GetModelPin(i)->inputStrength = 3;
    }
    const std::vector<COLORREF> colours = d.Colours(c.doc);
    ASSERT_EQ(colours.size(), 7u);  // pin 7 draws nothing
    EXPECT_EQ(colours[0], RGB(0, 0, 0));
    EXPECT_EQ(colours[1], RGB(255, 255, 255));
    EXPECT_EQ(colours[2], RGB(127, 127, 127));
    d.part->SetSelected(true);
    EXPECT_TRUE(d.Colours(c.doc).empty());
    std::unique_ptr<TSevenSeg> copy(static_cast<TSevenSeg*>(d.part->Clone()));
    EXPECT_EQ(copy->symbolLayout, 0);
}

TEST(SevenSegRoad, ADecadeCounterIntoA7448DrawsEachDigit) {
    ScriptedUi ui;
    DigitalCircuit c;
    auto* clock = static_cast<TestSource*>(c.Place("CLK", TestSource::Make()));
    auto* zero = static_cast<TestSource*>(c.Place("ZERO", TestSource::Make()));
    auto* one = static_cast<TestSource*>(c.Place("ONE", TestSource::Make()));
    CDigitalModel* counter = c.Add("U1", 111, {{"QA", "QB", "QC", "QD"}, {}, {}});
    CDigitalModel* driver =
        c.Add("U2", 144, {{"a", "b", "c", "d", "e", "f", "g", "EnA"}, {}, {}});
    // The blanking pin both drives and listens.
    driver->FindModelPin("EnA")->SetKind(kDirectionBidirectional);
    Display d(c);
    c.Join("clk", {{clock, "port"}, {counter, "CKA"}});
    c.Join("zero", {{zero, "port"}, {counter, "R01"}, {counter, "R02"}, {counter, "R91"},
                    {counter, "R92"}});
    c.Join("one", {{one, "port"}, {driver, "EnB"}, {driver, "EnC"}});
    // Feeding QA back into CKB links the counter's two stages into one count of ten, and QA to QD
    // go to the driver's inputs of weight 1, 2, 4 and 8.
    c.Join("qa", {{counter, "QA"}, {counter, "CKB"}, {driver, "In1"}});
    c.Join("qb", {{counter, "QB"}, {driver, "In2"}});
    c.Join("qc", {{counter, "QC"}, {driver, "In4"}});
    c.Join("qd", {{counter, "QD"}, {driver, "In8"}});
    auto* pullUp = static_cast<TestSource*>(c.Place("PULLUP", TestSource::Make()));
    c.Join("bi", {{driver, "EnA"}, {pullUp, "port"}});
    const char* segs = "abcdefg";
    for (int i = 0; i < 7; ++i)
        c.Join(std::string("seg_") + segs[i], {{driver, std::string(1, segs[i])}, {d.model, std::to_string(i)}});
    c.doc.initialConditionMode = 0;
    c.doc.alertViolations = 0;
    c.doc.ResetDigitalSim(1);
    c.doc.stepInterval.SetInteger(2000);
    zero->Set(c.doc, 0);
    one->Set(c.doc, 1);
    pullUp->Set(c.doc, 1, 2);
    clock->Set(c.doc, 0);
    c.doc.StepDigitalSim();
    // Segments a..g lit for each digit, as the driver decodes them.
    const std::vector<std::string> lit = {"abcdef", "bc",      "abdeg", "abcdg", "bcfg",
                                          "acdfg",  "cdefg",   "abc",   "abcdefg", "abcfg"};
    // Twelve pulses go past the end of the count: pulses 10 and 11 expect digits 0 and 1 again.
    // The picture is checked before the clock moves, so the first pass sees the digit 0, before
    // any count.
    for (int pulse = 0; pulse < 12; ++pulse) {
        const int digit = pulse % 10;
        const std::vector<COLORREF> colours = d.Colours(c.doc);
        ASSERT_EQ(colours.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            const bool on = lit[static_cast<size_t>(digit)].find(segs[i]) != std::string::npos;
            EXPECT_EQ(colours[static_cast<size_t>(i)], on ? RGB(0, 0, 0) : RGB(255, 255, 255))
                << "digit " << digit << " segment " << segs[i];
        }
        clock->Set(c.doc, 1);
        c.doc.StepDigitalSim();
        clock->Set(c.doc, 0);
        c.doc.StepDigitalSim();
    }
}

TEST(SwitchRomRoad, ADIPSwitchAddressesARomLoadedFromADataFile) {
    ScriptedUi ui;
    const auto dir = std::filesystem::temp_directory_path() / "z9_dip_rom";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "rom.txt").string();
    {
        // The stream lives only in this block, so the file is flushed and closed before
        // LoadDataFile reads it. Both numbers are in hexadecimal: address 10 is written as a 49,
        // since 10 * 7 + 3 = 73.
        std::ofstream out(file, std::ios::binary);
        for (int a = 0; a < 32; ++a) out << std::hex << a << " " << ((a * 7 + 3) & 0xFF) << "\n";
    }
    DigitalCircuit c;
    std::vector<CWire*> address = Wires(c, "A", 5);
    // A copy padded with nulls to eight entries, so levers 5 to 7 have pins but no wires, while
    // address keeps the five that the ROM is joined to.
    std::vector<CWire*> levers = address;
    for (int i = 5; i < 8; ++i) levers.push_back(nullptr);
    auto* dip = PlaceSwitch<TDIP8, TDIP8Model>(c, "SW", levers);
    auto rom = std::make_unique<TROM32>();
    rom->BuildPinsFromTypeTable();
    for (int i = 0; i < rom->GetModelPinCount(); ++i) {
        TModelPin* pin = rom->GetModelPin(i);
        const bool out = pin->GetName().rfind("Out", 0) == 0;
        pin->SetKind(out ? kDirectionOutput : kDirectionInput);
        if (out) pin->SetTypicalDelays("10n", "10n");
    }
    rom->dataFileName = file;
    // Needs the file name set just above, and comes before the move into the circuit, after which
    // rom is empty and placed is used instead. The contents must also survive the reset further
    // down.
    rom->LoadDataFile();
    auto* placed = static_cast<TROM32*>(c.Place("ROM", std::move(rom)));
    for (int i = 0; i < 5; ++i) placed->FindModelPin("A" + std::to_string(i))->ConnectWire(address[i]);
    auto* enable = static_cast<TestSource*>(c.Place("EN", TestSource::Make()));
    c.Join("en", {{enable, "port"}, {placed, "En"}});
    std::vector<CWire*> data;
    for (int i = 0; i < 8; ++i)
        data.push_back(c.Join("D" + std::to_string(i), {{placed, "Out" + std::to_string(i)}}));
    TProbe* probe = ports::Probe(c, "WORD", data);
    c.doc.initialConditionMode = 0;
    c.doc.ResetDigitalSim(1);
    c.doc.stepInterval.SetInteger(1000);
    enable->Set(c.doc, 1);
    c.doc.StepDigitalSim();
    EXPECT_EQ(probe->GetPortModel()->currentValue, 3);
    int value = 0;
    // A press flips its lever, so value follows with an exclusive or: the addresses are 1, 5, 21,
    // 23 and 31, and the words read 10, 38, 150, 164 and 220.
    for (int lever : {0, 2, 4, 1, 3}) {
        Press(*dip, {5, U + U / 2 + lever * U + 5});
        value ^= 1 << lever;
        c.doc.StepDigitalSim();
        EXPECT_EQ(probe->GetPortModel()->currentValue, (value * 7 + 3) & 0xFF) << value;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(SwitchParts, KeypadWithHoldKeepsItsHoldTimeInTheFileAndCopies) {
    FileVersionScope versions(156, 156);
    TKeypadPortNew pad;
    pad.holdTime.ParseRealCString("25n");
    pad.assertLow = 1;
    Archive out;
    pad.TKeypadPortNew::Serialize(out);
    Archive in(out.Bytes());
    TKeypadPortNew back;
    back.TKeypadPortNew::Serialize(in);
    // 25n comes back as 250, so a tick is a tenth of a nanosecond.
    EXPECT_EQ(back.holdTime.GetTimeTicks(), 250);
    EXPECT_EQ(back.assertLow, 1);
    std::unique_ptr<TKeypadPortNew> copy(static_cast<TKeypadPortNew*>(pad.Clone()));
    EXPECT_EQ(copy->holdTime.GetTimeTicks(), 250);
    TToggle toggle;
    EXPECT_EQ(toggle.IsInput(), 1);
    EXPECT_EQ(toggle.symbolLayout, 1);
    EXPECT_EQ(TKeypadPort().symbolLayout, 0);
    {
        // Changing only the first number changes the layout a new toggle starts with: at 80 it
        // gets 0, at 156 it got 1.
        FileVersionScope old(80, 156);
        EXPECT_EQ(TToggle().symbolLayout, 0);
        EXPECT_EQ(TSevenSeg().symbolLayout, 0);
    }
}

// The newer display, only ever read from a file, is a port of the fixed
// layout in every respect: it keeps that layout through its file form,
// draws its symbol (whose graphics read the pin states), and a keypad read
// from a new file keeps its fixed layout too.
TEST(SevenSegNew, AFileDisplayKeepsTheFixedLayoutAndDrawsItsSymbol) {
    FileVersionScope versions(156, 156);
    DigitalCircuit c;
    auto* model = new TSevenSegModelNew;
    for (int i = 0; i < 8; ++i) model->AddModelPin(std::to_string(i), kDirectionInput);
    auto* display = ports::Place<TSevenSegNew>(c, "DISP", model);
    EXPECT_EQ(display->symbolLayout, 0);
    EXPECT_EQ(display->IsOutputPort(), 1);
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("SEG");
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 288, 480), false);
    display->SetSymbol(std::move(symbol));
    RecordingDrawContext dc;
    display->Draw(&dc, &c.doc, 4, 1);
    bool body = false;
    for (const DrawRecord& r : dc.Drawn()) body = body || r.op == DrawOp::Rectangle;
    EXPECT_TRUE(body) << dc.Dump();

    Archive out;
    display->TSevenSegNew::Serialize(out);
    TKeypadPort pad;
    // Written behind the display in the same archive, so the two have to be read back in this
    // order. Naming the class in each call picks that class's own Serialize.
    pad.TKeypadPort::Serialize(out);
    Archive in(out.Bytes());
    TSevenSegNew back;
    back.TSevenSegNew::Serialize(in);
    EXPECT_EQ(back.symbolLayout, 0);
    TKeypadPort padBack;
    padBack.TKeypadPort::Serialize(in);
    EXPECT_EQ(padBack.symbolLayout, 0);
    // The general port is made only with the symbol layout and keeps it;
    // so does a clock, which draws and is edited through its symbol.
    TPort general;
    general.symbolLayout = 1;
    TClock clock;
    Archive portOut;
    general.TPort::Serialize(portOut);
    // Written through TPort, so only the general port's share of the clock goes into the archive,
    // and it has to be read back the same way.
    clock.TPort::Serialize(portOut);
    Archive portIn(portOut.Bytes());
    TPort generalBack;
    generalBack.TPort::Serialize(portIn);
    EXPECT_EQ(generalBack.symbolLayout, 1);
    TClock clockBack;
    clockBack.TPort::Serialize(portIn);
    EXPECT_EQ(clockBack.symbolLayout, 1);
    // A probe made now keeps its small unscaled body; its symbol gives its
    // rectangles, as for any part.
    TProbe probe;
    EXPECT_EQ(probe.symbolLayout, 0);
    EXPECT_EQ(probe.GetFullRect(), probe.CPart::GetFullRect());
}

}  // namespace

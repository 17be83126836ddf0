// The circuit's state on the schematic, driven by results filled the way
// the engine session fills them: node voltages, part powers and pin
// currents copied in, the three display layers and their labels, the
// levels and colours the parts draw, and the node-name labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/CommandIds.h"
#include "connectivity_support.h"
#include "document/circuitfile/circuit_file_support.h"
#include "engine/SimIF.h"
#include "engine/SimIFDisplay.h"
#include "model/Letter.h"
#include "model/RezerNumber.h"
#include "model/SchematicViewLink.h"
#include "parts/ResultDisplay.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SvgDrawContext.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "state_request_support.h"

namespace state_display_test {

using conn::Kind;

// Takes the place of the schematic window: painting requests are counted and the value passes are
// logged by name and option, while nothing is drawn. Because the log keeps the order of the calls,
// a test can check both which passes ran and in what sequence.
class RecordingView : public SchematicViewLink {
public:
    void InvalidateDeviceRect(const CRect&, bool) override { ++invalidated; }
    void InvalidateAll() override { ++wholeView; }
    DrawContext* GetDrawContext() override { return &dc; }
    void DrawOperatingPointValues(DrawContext*, int, int option) override {
        passes.push_back("op " + std::to_string(option));
    }
    void DrawCurrents(DrawContext*, int, int option) override {
        passes.push_back("currents " + std::to_string(option));
    }
    void DrawResultValues(DrawContext*, int, int option) override {
        passes.push_back("results " + std::to_string(option));
    }
    void RunSimulation() override { ++runs; }

    RecordingDrawContext dc;
    // The counters run on for the whole test, so a test notes the value before a step and compares
    // the difference afterwards.
    int invalidated = 0, wholeView = 0, runs = 0;
    std::vector<std::string> passes;
};

using Request = DisplayRequest;

// Builds a divider whose nets are named and then plays the part of the engine: AddRun stores a
// result, one of the Show calls copies its values into wires, pins or parts, and
// SetStateDisplayFor turns them into labels and view passes. The view settings are global, so they
// are reset before and after each test.
class StateDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        SchematicView() = SchematicViewState{};
        c.doc.SetViewLink(&view);
        c.doc.GetSimIF()->m_circuitMode = 1;
        d = c.AddDivider();
        // Node names exist only after the wires are updated, so in and mid must be read after this
        // call.
        ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
        in = c.NodeOf(d.v1, 0);
        mid = c.NodeOf(d.r1, 1);
        ASSERT_EQ(c.NodeOf(d.gnd, 0), "0");
    }
    void TearDown() override {
        // The view is declared after the circuit and is therefore destroyed before it. Without
        // this the document would be left holding a pointer to a dead view while it is taken down
        // itself.
        c.doc.SetViewLink(nullptr);
        SchematicView() = SchematicViewState{};
    }

    // A new run whose result of the kind holds the node voltages, powers
    // and currents given, as the session enters them (one point each).
    CSimulationResult* AddRun(int kind, double vin, double vmid, bool groundSignal = true) {
        auto* run = new SimRun(0, c.doc.GetSimIF(), 0);
        c.doc.GetRunList()->push_back(run);
        auto* result = new CSimulationResult(kind, nullptr, 0, nullptr, nullptr);
        run->AddResult(result);
        // Signals are entered under the engine's names, built from the node names found in SetUp.
        // If the nets are renamed later, in and mid must be read again before the next run is
        // added.
        result->SetSignalValue("v(" + in + ")", vin, 0, 0);
        result->SetSignalValue("v(" + mid + ")", vmid, 0, 0);
        if (groundSignal) result->SetSignalValue("0", 0.0, 0, 0);
        // Power is voltage squared over 1000 ohms: with 10 V and 5 V each resistor gets 5 * 5 /
        // 1000 = 0.025 W.
        result->SetSignalValue("p(r1)", (vin - vmid) * (vin - vmid) / 1000, 0, 0);
        result->SetSignalValue("p(r2)", vmid * vmid / 1000, 0, 0);
        return result;
    }
    // The run added last, counted from zero, which is the index the Show calls take.
    int RunIndex() const { return static_cast<int>(c.doc.GetRunList()->size()) - 1; }
    CWire* WireNamed(const std::string& name) { return c.doc.FindWireByName(name); }
    // The member function passed in chooses the kind of label. Texts are sorted so that the order
    // of the letter list plays no part, and expected lists have to be sorted as text too, not by
    // value.
    std::vector<std::string> Labels(bool (CLetter::*is)() const) {
        std::vector<std::string> texts;
        for (CElementInList* e : c.doc.GetLetters()) {
            auto* letter = dynamic_cast<CLetter*>(e);
            if (letter != nullptr && (letter->*is)()) texts.push_back(letter->GetText());
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // Expected label texts go through the formatter instead of being spelled out, so these tests
    // check which value is shown rather than how it is written.
    static std::string Volts(double v) { return FormatWithScaleSuffixShort(v, true) + "V"; }

    ScriptedUi ui;
    conn::Circuit c;
    conn::Circuit::Divider d{};
    RecordingView view;
    std::string in, mid;
};

TEST_F(StateDisplay, NodeVoltagesFromTheRunsResult) {
    // Kind 0 is the operating point; the call below asks for kind 3.
    AddRun(0, 10, 5);
    // No transient result in the run: its operating point stands in.
    c.doc.ShowNodeVoltages(RunIndex(), 3);
    EXPECT_EQ(WireNamed(in)->analogValue, 10);
    EXPECT_EQ(WireNamed(mid)->analogValue, 5);
    // "v(0)" is not in the result: the signal "0" gives the ground.
    EXPECT_EQ(WireNamed("0")->analogValue, 0);
    EXPECT_EQ(d.r1->GetIntPin(0)->value, 10);
    EXPECT_EQ(d.r2->GetIntPin(0)->value, 5);
    // The first value has nothing before it, so the previous one is still unset.
    EXPECT_EQ(d.r2->GetIntPin(0)->previousValue, kUnsetValue);

    // A second run moves the present value to the previous one.
    AddRun(0, 8, 2);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    EXPECT_EQ(d.r2->GetIntPin(0)->value, 2);
    EXPECT_EQ(d.r2->GetIntPin(0)->previousValue, 5);
    // The wire keeps the extremes over both runs: 5 V from the first, 2 V from the second.
    EXPECT_EQ(WireNamed(mid)->runningMax, 5);
    EXPECT_EQ(WireNamed(mid)->runningMin, 2);

    // A run without a result of either kind changes nothing.
    c.doc.GetRunList()->push_back(new SimRun(0, c.doc.GetSimIF(), 0));
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    EXPECT_EQ(WireNamed(mid)->analogValue, 2);
}

TEST_F(StateDisplay, AnACResultGivesMagnitudes) {
    auto* run = new SimRun(0, c.doc.GetSimIF(), 0);
    c.doc.GetRunList()->push_back(run);
    auto* ac = new CSimulationResult(2, nullptr, 0, nullptr, nullptr);
    run->AddResult(ac);
    ac->SetIndexSignalValue("frequency", 1000, 0);
    // A complex value is shown by its magnitude: 3 and 4 give the square root of 9 + 16, which is
    // 5.
    ac->SetComplexSignalValue("v(" + in + ")", 3, 4, 0, 0);
    c.doc.ShowNodeVoltages(RunIndex(), 2);
    EXPECT_DOUBLE_EQ(WireNamed(in)->analogValue, 5);
}

TEST_F(StateDisplay, VoltageLabelsOnePerNetInMixedModeOnly) {
    AddRun(0, 10, 5);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    Request request;
    request.nodeVoltages = 1;
    SetStateDisplayFor(c.doc, request, true, false);
    // Three nets, three labels, the ground's 0 V included, however many pins hang on each net.
    const std::vector<std::string> expected{Volts(0), Volts(10), Volts(5)};
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Labels(&CLetter::IsSecondLabel), sorted);
    EXPECT_TRUE(c.doc.m_voltagesShown);

    // The next run: each label takes its new text, none is added.
    AddRun(0, 10, 4);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    // Copying the new voltages does not touch the labels by itself; redrawing the layer gives them
    // their texts.
    c.doc.RedrawVoltageLayer(false);
    sorted = {Volts(0), Volts(10), Volts(4)};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Labels(&CLetter::IsSecondLabel), sorted);

    // Off: the labels go. Outside mixed mode nothing is drawn.
    request.nodeVoltages = 0;
    SetStateDisplayFor(c.doc, request, true, false);
    EXPECT_TRUE(Labels(&CLetter::IsSecondLabel).empty());
    // With mode 2 both the labels and the text pass are asked for, and neither the letter list nor
    // the view's log may show anything.
    c.doc.GetSimIF()->m_circuitMode = 2;
    request.nodeVoltages = 1;
    request.voltageText = 1;
    SetStateDisplayFor(c.doc, request, true, false);
    EXPECT_TRUE(Labels(&CLetter::IsSecondLabel).empty());
    EXPECT_TRUE(view.passes.empty());
}

TEST_F(StateDisplay, TextRequestsRunTheViewsPasses) {
    Request request;
    request.voltageText = 1;
    request.currentText = 1;
    request.powerText = 1;
    SetStateDisplayFor(c.doc, request, true, false);
    // The whole log is compared, so the order of voltages, currents and results matters, and so
    // does the absence of any further pass.
    EXPECT_EQ(view.passes, (std::vector<std::string>{"op 13", "currents 10", "results 13"}));
    EXPECT_TRUE(c.doc.m_voltageTextShown);
    // Without apply the view is only painted again.
    view.passes.clear();
    // Painting was already requested while the first display was set, so only the increase by one
    // counts.
    const int painted = view.wholeView;
    SetStateDisplayFor(c.doc, request, false, true);
    EXPECT_TRUE(view.passes.empty());
    EXPECT_EQ(view.wholeView, painted + 1);
}

TEST_F(StateDisplay, PowerLabelsFollowTheRun) {
    AddRun(0, 10, 5);
    c.doc.ShowPowerValues(RunIndex(), 0);
    // The power lands in the part itself, not in its pins: (10 - 5) squared over 1000 is 0.025.
    EXPECT_DOUBLE_EQ(d.r1->m_lastValue, 0.025);
    Request request;
    request.partPower = 1;
    SetStateDisplayFor(c.doc, request, true, false);
    const std::string w = FormatWithScaleSuffixShort(0.025, true) + "W";
    // Both resistors take the same power, hence two equal texts. The source and the ground have no
    // power signal in the result and get no label.
    EXPECT_EQ(Labels(&CLetter::IsPartLabel), (std::vector<std::string>{w, w}));
}

TEST_F(StateDisplay, NodeNumbersOffRemovesEveryPinNameLabel) {
    // This command is a toggle: the first call switches the names on, the same command sent
    // through OnCommand further down switches them off. m_showNodeNames holds the request and
    // m_nodeNamesShown whether the labels are there.
    c.doc.OnShowNodeNumbers();
    EXPECT_EQ(c.doc.m_showNodeNames, 1);
    const auto names = Labels(&CLetter::IsPinNameLabel);
    std::vector<std::string> nets{"0", in, mid};
    std::sort(nets.begin(), nets.end());
    EXPECT_EQ(names, nets);
    CCmdUI check(ID_SHOW_NODE_NUMBERS);
    c.doc.OnUpdateCommand(check);
    EXPECT_EQ(check.GetCheck(), 1);
    ASSERT_TRUE(c.doc.OnCommand(ID_SHOW_NODE_NUMBERS));
    EXPECT_TRUE(Labels(&CLetter::IsPinNameLabel).empty());
    EXPECT_FALSE(c.doc.m_nodeNamesShown);
}

TEST_F(StateDisplay, OpeningACircuitRefreshesItsNodeLabels) {
    c.doc.OnShowNodeNumbers();
    std::vector<std::string> nets{"0", in, mid};
    std::sort(nets.begin(), nets.end());
    ASSERT_EQ(Labels(&CLetter::IsPinNameLabel), nets);
    // One label names a net the circuit no longer has.
    for (CElementInList* e : c.doc.GetLetters()) {
        auto* letter = dynamic_cast<CLetter*>(e);
        if (letter != nullptr && letter->IsPinNameLabel() && letter->GetText() == mid) {
            letter->text = "gone";
            break;
        }
    }
    // The wrong label goes into the saved bytes, so the correct names found after opening cannot
    // have come from the stored texts.
    const std::vector<uint8_t> bytes = circuitfile::Save(c.doc);
    ASSERT_FALSE(bytes.empty());

    CCktDoc read;
    // If opening fails, the messages the user would have seen are printed with the failure.
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(read.m_showNodeNames, 1);
    std::vector<std::string> shown;
    for (CElementInList* e : read.GetLetters()) {
        auto* letter = dynamic_cast<CLetter*>(e);
        if (letter != nullptr && letter->IsPinNameLabel()) shown.push_back(letter->GetText());
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, nets);
}

TEST_F(StateDisplay, VoltageLevelsByScaleMode) {
    AddRun(0, 10, 5);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    // A reference, so that each row below changes the settings the drawing code reads.
    CSimIF::StateDisplayScaling& scaling = c.doc.GetSimIF()->m_displayScaling;
    CIntPin* pin = d.r2->GetIntPin(0);  // 5 V
    // The ground pin stands still: only the 5 V pin draws.
    d.r2->GetIntPin(1)->previousValue = d.r2->GetIntPin(1)->value;
    // Pins are drawn when their value differs from the previous one; making the two equal silences
    // this pin.
    const struct {
        const char* name;
        int16_t range;
        const char *max, *min;
        int32_t midpoint, minimum;
        // The level is (2v - U - L) / (U - L), from -1 to 1. For 5 V in 0..20 that is (10 - 20) /
        // 20 = -0.5. With the symmetric option, 10 and -2 become -10..10, giving 0.5; with the
        // zero minimum, 10 and -10 become 0..10, giving 0. Equal limits leave no range to divide
        // by, so the level stays unset.
        double linear;  // the unset level: nothing drawn
    } cases[] = {
        {"circuit range 0..10", 0, "", "", 0, 0, 0.0},
        {"wire's own range", 1, "", "", 0, 0, kUnsetLevel},  // U = L: nothing
        {"fixed 0..20", 2, "20", "0", 0, 0, -0.5},
        {"fixed, symmetric", 2, "10", "-2", 1, 0, 0.5},
        {"fixed, zero minimum", 2, "10", "-10", 0, 1, 0.0},
        {"fixed, U = L", 2, "3", "3", 0, 0, kUnsetLevel},
    };
    for (const auto& k : cases) {
        scaling.voltageRange = k.range;
        scaling.voltageMax = k.max;
        scaling.voltageMin = k.min;
        scaling.voltageZeroMidpoint = k.midpoint;
        scaling.voltageZeroMinimum = k.minimum;
        // Both fields are reset for every row: the pin must count as changed, and a level left
        // from the row before must not pass for this one.
        pin->previousValue = kUnsetValue;
        pin->displayLevel = kUnsetLevel;
        RecordingDrawContext dc;
        d.r2->DrawOperatingPointValues(&dc, nullptr, RasterOp::CopyPen);
        EXPECT_DOUBLE_EQ(pin->displayLevel, k.linear) << k.name;
        // A level of 0 is a real level and is drawn; only the unset level draws nothing.
        EXPECT_EQ(dc.Drawn().empty(), k.linear == kUnsetLevel) << k.name;
    }
    // An unchanged value draws nothing.
    RecordingDrawContext dc;
    d.r2->DrawOperatingPointValues(&dc, nullptr, RasterOp::CopyPen);
    EXPECT_TRUE(dc.Drawn().empty());
}

TEST_F(StateDisplay, APartIsRedrawnOnlyWhenItsColourMovesByMoreThanThree) {
    // The range is set by hand, as no run is added that could supply it.
    c.doc.m_powerMin = 0;
    c.doc.m_powerMax = 1;
    auto draw = [&](double value) {
        // Clearing the previous value makes every value count as new, so the distance between
        // colours alone decides whether something is drawn.
        d.r1->m_prevValue = kUnsetValue;
        d.r1->m_lastValue = value;
        RecordingDrawContext dc;
        d.r1->DrawResultValues(&dc, nullptr, RasterOp::CopyPen);
        return !dc.Drawn().empty();
    };
    EXPECT_TRUE(draw(1.0));  // red 255
    EXPECT_EQ(d.r1->m_lastColor, RGB(255, 0, 0));
    // In the range 0..1 the level for 0.9945 is 0.989, and 255 times that is about 252. The
    // skipped drawing must leave the stored colour at 255: measured from there 250 is five apart
    // and is drawn below, whereas from 252 it would be only two apart.
    EXPECT_FALSE(draw(0.9945));  // red 252: 3 apart
    EXPECT_TRUE(draw(0.99));     // red 250
    EXPECT_TRUE(draw(0.0));      // blue
    EXPECT_EQ(d.r1->m_lastColor, RGB(0, 0, 255));
    // The same value again: nothing at all.
    RecordingDrawContext dc;
    // The previous value is not cleared this time, so the part sees no change and stops before it
    // compares colours.
    d.r1->DrawResultValues(&dc, nullptr, RasterOp::CopyPen);
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(StateDisplay, CurrentsFromMeasuringSourcesAndTheirArrows) {
    auto* result = AddRun(0, 10, 5);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    // Gives the name of the signal that carries one pin's current: net, part and external pin name
    // joined by double underscores, as in i(v<net>__R1__<pin>).
    auto measuring = [&](CPart* part, int pin) {
        return "i(v" + c.NodeOf(part, pin) + "__" + part->GetInstanceName() + "__" +
               part->GetExtPin(pin)->GetName() + ")";
    };
    result->SetSignalValue(measuring(d.r1, 0), 0.005, 0, 0);
    // The same current seen from the other end of the resistor has the opposite sign, and each pin
    // keeps its own reading.
    result->SetSignalValue(measuring(d.r1, 1), -0.005, 0, 0);
    c.doc.ShowCurrentValues(RunIndex(), 0);
    EXPECT_DOUBLE_EQ(d.r1->GetIntPin(0)->value, 0.005);
    EXPECT_DOUBLE_EQ(d.r1->GetIntPin(1)->value, -0.005);
    // The ground part takes its net's value and no current.
    EXPECT_EQ(d.gnd->GetIntPin(0)->value, 0);

    RecordingDrawContext dc;
    d.r1->DrawCurrents(&dc, result, RasterOp::CopyPen);
    int arrows = 0;
    for (const DrawRecord& r : dc.Drawn()) arrows += r.op == DrawOp::Polyline ? 1 : 0;
    EXPECT_GT(arrows, 0);
    // Cleared so that the ground part's drawing is judged alone, without the arrows of R1.
    dc.Clear();
    d.gnd->DrawCurrents(&dc, result, RasterOp::CopyPen);
    EXPECT_TRUE(dc.Drawn().empty());

    // A pin naming an external pin outside its group reads no current.
    d.r2->GetIntPin(0)->extPinIndex = 40;
    c.doc.ShowCurrentValues(RunIndex(), 0);
    // The 5 is the voltage of the middle net, not a current.
    EXPECT_EQ(d.r2->GetIntPin(0)->value, 5);
}

// A plain test model that reports itself as a diode. Clone has to be overridden as well, since a
// copy made as the base class would lose the diode answer.
class DiodeModel : public conn::KindModel {
public:
    CElementInList* Clone() const override { return new DiodeModel(*this); }
    bool IsDiode() const override { return true; }
};

TEST_F(StateDisplay, ADiodeReadsItsOwnCurrentIntoBothPins) {
    auto* model = new DiodeModel;
    model->SetModelClass(1);
    for (int k = 0; k < 2; ++k) {
        auto* pin = new CBehPin(k == 0 ? "A" : "K", k, 0, k);
        pin->m_domain = kDomainAnalog;
        model->AdoptPin(pin);
    }
    model->AddRef();
    CPart* diode = c.Place(new CPart(conn::SymbolWithPins({"A", "K"}), model, &c.doc), "D1");
    model->Release();
    // The diode goes in parallel with R2, its first pin on the middle net and its second on the
    // ground.
    c.Join(d.r2, 0, diode, 0);
    c.Join(diode, 1, d.gnd, 0);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    // Joining pins and updating the wires can change the net's name, and AddRun builds its signal
    // names from mid.
    mid = c.NodeOf(d.r1, 1);

    // Two runs: the second moves the first run's current aside.
    for (double amps : {0.002, 0.003}) {
        auto* result = AddRun(0, 10, 0.7);
        result->SetSignalValue("d1.id", amps, 0, 0);
        c.doc.ShowNodeVoltages(RunIndex(), 0);
        c.doc.ShowCurrentValues(RunIndex(), 0);
        // One signal serves both pins: the second takes it as it stands, the first with the sign
        // turned, so 0.002 gives -0.002 and 0.002.
        EXPECT_DOUBLE_EQ(diode->GetIntPin(0)->value, -amps);
        EXPECT_DOUBLE_EQ(diode->GetIntPin(1)->value, amps);
        // The node voltage of 0.7 was copied into the pin first, and the current then pushed it
        // into the previous value. Calling the two in the other order would leave the voltage as
        // the present value.
        EXPECT_DOUBLE_EQ(diode->GetIntPin(0)->previousValue, 0.7);
    }
    // Only the two currents count for the extremes. The ground net's 0 V on this pin does not, or
    // the minimum would be 0.
    EXPECT_DOUBLE_EQ(diode->GetIntPin(1)->runningMax, 0.003);
    EXPECT_DOUBLE_EQ(diode->GetIntPin(1)->runningMin, 0.002);
}

// Reset: a display that is shown takes the values the circuit holds now
// (the labels keep their places and take the new texts) and is drawn again;
// a circuit showing nothing is left alone.
TEST_F(StateDisplay, RefreshingTheDisplayTakesTheValuesHeldNow) {
    CSimIF& simIF = *c.doc.GetSimIF();
    // The refresh is given only the simulation interface and reaches the document through it, so
    // the two must be linked.
    ASSERT_EQ(simIF.GetCircuitDoc(), &c.doc);
    AddRun(0, 10, 5);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    // Values are present but no layer has been asked for; the refresh must then neither add labels
    // nor repaint.
    EXPECT_FALSE(ShowsStateDisplay(c.doc));
    int painted = view.wholeView;
    RefreshCircuitDisplay(simIF);
    EXPECT_TRUE(Labels(&CLetter::IsSecondLabel).empty());
    EXPECT_EQ(view.wholeView, painted);

    Request request;
    request.nodeVoltages = 1;
    request.voltageText = 1;
    SetStateDisplayFor(c.doc, request, true, false);
    ASSERT_TRUE(ShowsStateDisplay(c.doc));
    CLetter* midLabel = nullptr;
    for (CElementInList* e : c.doc.GetLetters()) {
        auto* letter = dynamic_cast<CLetter*>(e);
        if (letter != nullptr && letter->IsSecondLabel() && letter->GetText() == Volts(5))
            midLabel = letter;
    }
    ASSERT_NE(midLabel, nullptr);
    // Shifted as if the user had dragged it, to tell a label that is updated in place from one
    // that is removed and created anew at its pin.
    midLabel->rect.OffsetRect(96, 0);
    const CRect moved = midLabel->rect;

    // The next values arrive without the layers being drawn again.
    AddRun(0, 10, 4);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    std::vector<std::string> stale{Volts(0), Volts(10), Volts(5)};
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(Labels(&CLetter::IsSecondLabel), stale);

    view.passes.clear();
    painted = view.wholeView;
    RefreshCircuitDisplay(simIF);
    std::vector<std::string> fresh{Volts(0), Volts(10), Volts(4)};
    std::sort(fresh.begin(), fresh.end());
    EXPECT_EQ(Labels(&CLetter::IsSecondLabel), fresh);
    // The pointer taken before the refresh still shows the label, now with 4 V, and its left edge
    // is where it was moved to.
    EXPECT_EQ(midLabel->GetText(), Volts(4));
    EXPECT_EQ(midLabel->rect.left, moved.left);
    // Voltage text is the only text asked for, so a single pass runs.
    EXPECT_EQ(view.passes, std::vector<std::string>{"op 13"});
    EXPECT_GT(view.wholeView, painted);
    // The requests stay as they were.
    EXPECT_EQ(c.doc.m_showVoltages, 1);
    EXPECT_EQ(c.doc.m_showVoltageText, 1);
}

TEST_F(StateDisplay, ClearingValuesReachesEveryWire) {
    AddRun(0, 10, 5);
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    c.doc.ClearAnalogValues();
    for (CElementInList* e : c.doc.GetWires()) {
        if (auto* wire = dynamic_cast<CWire*>(e)) EXPECT_EQ(wire->analogValue, kUnsetValue);
    }
    EXPECT_EQ(d.r1->GetIntPin(0)->value, kUnsetValue);
    // Clearing acts like the arrival of a new, unset value: the 10 V held until now moves to the
    // previous value.
    EXPECT_EQ(d.r1->GetIntPin(0)->previousValue, 10);
}

TEST_F(StateDisplay, ALabelWithoutPinOrPartStaysWhereItIs) {
    CLetter* free = c.doc.AddLetter("note", 10, 20, 90, 60);
    // The label belongs to no pin or part, so the position asked for, 500 by 500, is ignored.
    c.doc.PlaceLabelAtPin(&view.dc, free, 500, 500);
    EXPECT_EQ(free->rect, CRect(10, 20, 90, 60));
}

// Everything of the circuit drawn as the view paints it.
void DrawSchematic(CCktDoc& doc, DrawContext& dc) {
    for (CElementInList* e : doc.GetParts())
        if (e != nullptr) e->Draw(&dc, &doc, 4, 0);
    for (CElementInList* e : doc.GetSegments())
        if (e != nullptr) e->Draw(&dc, &doc, 4, 0);
    for (CElementInList* e : doc.GetVertices())
        if (e != nullptr) e->Draw(&dc, &doc, 4, 0);
    for (CElementInList* e : doc.GetLetters())
        if (e != nullptr) e->Draw(&dc, &doc, 4, 0);
}

// The texts of an SVG picture, sorted, and how many lines and dots it has.
std::string Structure(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it) {
        texts.push_back((*it)[1]);
    }
    std::sort(texts.begin(), texts.end());
    auto count = [&](const char* tag) {
        int n = 0;
        // Searching goes on one character after each hit. The opening bracket is part of the tag,
        // so "<line" does not count the polylines as well.
        for (size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) ++n;
        return n;
    };
    std::ostringstream out;
    for (const std::string& t : texts) out << "text " << t << "\n";
    out << "lines " << count("<line") << "\n";
    out << "polylines " << count("<polyline") << "\n";
    out << "dots " << count("<ellipse") << "\n";
    return out.str();
}

TEST_F(StateDisplay, TheDividerWithItsStateRendersAsThePicture) {
    auto* result = AddRun(0, 10, 5);
    result->SetSignalValue("i(v" + in + "__r1__" + d.r1->GetExtPin(0)->GetName() + ")", 0.005, 0,
                           0);
    result->SetSignalValue("i(v" + mid + "__r1__" + d.r1->GetExtPin(1)->GetName() + ")", -0.005, 0,
                           0);
    result->SetSignalValue("i(v" + mid + "__r2__" + d.r2->GetExtPin(0)->GetName() + ")", 0.005, 0,
                           0);
    // Voltages first, currents last: both are written to the pins' values, and the current arrows
    // need the currents to be the ones left there.
    c.doc.ShowNodeVoltages(RunIndex(), 0);
    c.doc.ShowPowerValues(RunIndex(), 0);
    c.doc.ShowCurrentValues(RunIndex(), 0);
    // Labels in a font the picture shows at its scale.
    SchematicView().fontScale = 3.0;
    Request request;
    request.nodeVoltages = 1;
    request.branchCurrents = 1;
    request.partPower = 1;
    SetStateDisplayFor(c.doc, request, true, false);

    SchematicView().zoom = 0.5;
    // The window of 3400 by 800 units goes onto 1700 by 400 pixels, which is the zoom of 0.5 set
    // above. With the origin at -200, -300 the schematic's point 0, 0 lands at pixel 100, 150.
    SvgDrawContext svg({1700, 400});
    svg.SetMapMode(MapMode::Anisotropic);
    svg.SetWindowOrg({-200, -300});
    svg.SetWindowExt({3400, 800});
    svg.SetViewportExt({1700, 400});
    DrawSchematic(c.doc, svg);
    // The view's passes over the parts: nets by voltage, branch arrows.
    for (CElementInList* e : c.doc.GetParts()) {
        if (auto* part = dynamic_cast<CPart*>(e)) {
            part->DrawOperatingPointValues(&svg, nullptr, RasterOp::CopyPen);
            part->DrawCurrents(&svg, result, RasterOp::CopyPen);
        }
    }
    const std::string picture = svg.Document();
    SchematicView().fontScale = 1.0;
    // With this variable set, the picture is also written to the named directory for looking at;
    // the outcome of the test does not depend on it.
    if (const char* dir = std::getenv("Z9_KEEP_PICTURES"))
        std::ofstream(std::string(dir) + "/divider_state.svg") << picture;

    const std::string fixture = std::string(Z9_FIXTURES_DIR) + "/document/divider_state.txt";
    std::ifstream expected(fixture);
    // A fixture that cannot be opened stops the test here with its path, rather than showing up as
    // a difference from an empty text.
    ASSERT_TRUE(expected) << fixture;
    std::stringstream text;
    text << expected.rdbuf();
    EXPECT_EQ(Structure(picture), text.str());
}

TEST(ResultDisplay, LevelsInARange) {
    const struct {
        // w is the place in the range from 0 to 1 and linear is 2w - 1. Values outside are held at
        // the ends: -3 gives 0 and -1, 20 gives 1 and 1, while 5 sits in the middle with 0.5 and
        // 0.
        double v, upper, lower, w, linear;
    } cases[] = {{5, 10, 0, 0.5, 0}, {10, 10, 0, 1, 1}, {-3, 10, 0, 0, -1}, {20, 10, 0, 1, 1}};
    for (const auto& k : cases) {
        const DisplayLevels l = LevelsInRange(k.v, k.upper, k.lower);
        EXPECT_DOUBLE_EQ(l.w, k.w);
        EXPECT_DOUBLE_EQ(l.linear, k.linear);
        // The logarithmic level must lie on the same side of zero as the linear one; multiplying
        // by the sign lets one comparison serve both halves. Its exact size is checked only at the
        // upper end.
        EXPECT_GE(l.logarithmic * (k.linear < 0 ? -1 : 1), 0);
    }
    EXPECT_DOUBLE_EQ(LevelsInRange(10, 10, 0).logarithmic, 1.0);
}

}  // namespace state_display_test

// A digital circuit that holds a clock, made into a part with File > Create
// Part From Circuit and placed in a new digital circuit, as a user does it:
// the clock inside the part drives the part in the new circuit's run. A
// clock ticked "Use As Subcircuit Port" is a pin of the part instead and
// takes its edges from a clock outside. The counter example made into a
// part counts in a new circuit as the example does.
#include <fstream>

#include "RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"

using namespace road;

namespace subckt_clock_road {

QStringList Device(const QString& category, const QString& name) { return {category, name}; }

// True when the trace, from the first 0 or 1 on, goes between 0 and 1 and
// back every `half` ticks until the run's end (`end`).
::testing::AssertionResult TogglesEvery(const Changes& changes, int64_t half, int64_t end) {
    size_t first = 0;
    while (first < changes.size() && changes[first].second != 0 && changes[first].second != 1)
        ++first;
    std::string seen;
    for (const auto& [time, value] : changes)
        seen += " " + std::to_string(time) + ":" + std::to_string(value);
    if (changes.size() - first < static_cast<size_t>(end / half) - 2)
        return ::testing::AssertionFailure() << "too few changes:" << seen;
    for (size_t k = first + 1; k < changes.size(); ++k) {
        const int64_t value = changes[k].second;
        if (value != 1 - changes[k - 1].second)
            return ::testing::AssertionFailure() << "not 0 and 1 by turns:" << seen;
        // The first change may come at the run's start, before a whole phase.
        if (k > first + 1 && changes[k].first - changes[k - 1].first != half)
            return ::testing::AssertionFailure() << "not every " << half << " ticks:" << seen;
    }
    return ::testing::AssertionSuccess();
}

class SubcktClockRoad : public WorkbenchRoad {
protected:
    // A new digital circuit, its window maximized.
    Schematic NewCircuit() { return NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT); }

    // The clock's dialog, opened from its part menu: period, pulse width
    // and the subcircuit-port box.
    void SetClock(UserHands& hands, CPart& clock, const QString& period, const QString& width,
                  bool port) {
        hands.EditPart(clock, ui, [&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Clock Properties"));
            FillFields(
                dialog,
                {{"period", period}, {"pulseWidth", width}, {"subcircuitPort", port ? "1" : "0"}});
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // Do Command File with these commands, then Show Trace.
    bool RunCommands(const std::string& commands) {
        const std::string path = work.Path("run.txt");
        std::ofstream(path) << commands;
        return RunDigital(path);
    }
};

}  // namespace subckt_clock_road

using namespace subckt_clock_road;

// The NAND of an inner clock and an input port, made into the part
// WALKNAND: with the clock inside (not a port of the part) OUT1 follows
// the inner clock's 100 ns; with the clock ticked as a port of the part, it
// follows the 400 ns clock outside.
TEST_F(SubcktClockRoad, APartsInnerClockRunsAndAClockPortTakesItsEdgesFromOutside) {
    Start();
    struct Case {
        bool clockIsPort;
        const char* part;
        int64_t half;  // ticks between OUT1's changes
    };
    for (const Case& test : {Case{false, "WALKNAND", 500}, Case{true, "WALKNANDP", 2000}}) {
        SCOPED_TRACE(test.part);
        {
            Schematic sheet = NewCircuit();
            UserHands hands(*frame, sheet);
            CPart* nand = hands.Place(QStringList{"Gates", "LS", "74LS00N"}, {960, 480});
            CPart* clk = hands.Place(Device("Sources and Ports", "Clock"), {384, 192});
            CPart* in = hands.Place(Device("Sources and Ports", "Input"), {384, 768});
            ASSERT_TRUE(nand && clk && in);
            const CPoint y = PinAt(*nand, 2);
            CPart* out = hands.Place(Device("Sources and Ports", "Output_Port"), {y.x + 384, y.y});
            ASSERT_NE(out, nullptr);
            hands.Wire(PinAt(*clk, 0), PinAt(*nand, 0), false);
            hands.Wire(PinAt(*in, 0), PinAt(*nand, 1), false);
            hands.Wire(PinAt(*nand, 2), PinAt(*out, 0));
            hands.Arrow();
            ASSERT_EQ(clk->GetInstanceName(), "CLK1");
            ASSERT_EQ(in->GetInstanceName(), "IN1");
            ASSERT_EQ(out->GetInstanceName(), "OUT1");
            if (test.clockIsPort) SetClock(hands, *clk, "100n", "50n", true);

            // On its own, OUT1 follows the clock.
            ASSERT_TRUE(RunCommands("Reset\nSet IN1 1\nGo 2000\n"));
            EXPECT_TRUE(TogglesEvery(ChangesOf(sheet.Doc(), "OUT1"), 500, 20000));
            frame->MdiArea()->setActiveSubWindow(
                dynamic_cast<QMdiSubWindow*>(sheet.Widget()->parentWidget()));
            QApplication::processEvents();
            CreatePartFromCircuit(test.part, false);
        }

        // Placed in a new digital circuit with IN1 held at 1.
        Schematic sheet = NewCircuit();
        UserHands hands(*frame, sheet);
        CPart* part = hands.Place({test.part}, {960, 480});
        ASSERT_NE(part, nullptr);
        auto* subckt = dynamic_cast<TSubCkt*>(part);
        ASSERT_NE(subckt, nullptr);
        const std::string text = subckt->GetSubcktModel()->subcktText;
        const CPoint in1 = PinNamed(*part, "IN1"), out1 = PinNamed(*part, "OUT1");
        CPart* in = hands.Place(Device("Sources and Ports", "Input"), {in1.x - 480, in1.y});
        CPart* out =
            hands.Place(Device("Sources and Ports", "Output_Port"), {out1.x + 384, out1.y});
        ASSERT_TRUE(in && out);
        hands.Wire(PinAt(*in, 0), in1, false);
        hands.Wire(out1, PinAt(*out, 0));
        if (test.clockIsPort) {
            // The part's CLK1 pin is on a 400 ns clock.
            EXPECT_NE(text.find("(port CLK1)"), std::string::npos) << text;
            EXPECT_NE(text.find("(portRef CLK1)"), std::string::npos) << text;
            EXPECT_EQ(text.find("(instance CLK1"), std::string::npos) << text;
            const CPoint clk1 = PinNamed(*part, "CLK1");
            CPart* clk =
                hands.Place(Device("Sources and Ports", "Clock"), {clk1.x - 480, clk1.y - 480});
            ASSERT_NE(clk, nullptr);
            // Up from the pin, then over to the clock above the part.
            hands.Wire(clk1, PinAt(*clk, 0));
            hands.Arrow();
            SetClock(hands, *clk, "400n", "200n", false);
        } else {
            // The clock is an instance inside the part, its net joined to
            // it by instance.
            EXPECT_EQ(text.find("(port CLK1)"), std::string::npos) << text;
            EXPECT_NE(text.find("(instance CLK1"), std::string::npos) << text;
            EXPECT_NE(text.find("(portRef CLOCK (instanceRef CLK1))"), std::string::npos) << text;
            EXPECT_EQ(text.find("(portRef CLK1)"), std::string::npos) << text;
            hands.Arrow();
        }
        ASSERT_EQ(in->GetInstanceName(), "IN1");
        ASSERT_EQ(out->GetInstanceName(), "OUT1");

        ASSERT_TRUE(RunCommands("Reset\nSet IN1 1\nGo 2000\n"));
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        EXPECT_TRUE(TogglesEvery(ChangesOf(sheet.Doc(), "OUT1"), test.half, 20000));
        ScreenshotWindow(*frame, std::string("subckt-clock-") + test.part);
    }
}

// The counter example made into the part WALKCOUNT, its clock inside:
// placed in a new digital circuit with its clear from an input port and its
// four outputs on output ports, it counts as the example does, one up at
// each rising edge of the inner 100 ns clock (the first at 50 ns), the
// outputs 20 ns after the edge.
TEST_F(SubcktClockRoad, APartMadeFromTheCounterExampleCounts) {
    Start();
    CktViewWidget* example = OpenExample("counter.ckt");
    ASSERT_NE(example, nullptr);
    CreatePartFromCircuit("WALKCOUNT", true);

    Schematic sheet = NewCircuit();
    UserHands hands(*frame, sheet);
    CPart* part = hands.Place({"WALKCOUNT"}, {960, 480});
    ASSERT_NE(part, nullptr);
    const CPoint clear = PinNamed(*part, "IN1");
    CPart* in = hands.Place(Device("Sources and Ports", "Input"), {clear.x - 480, clear.y});
    ASSERT_NE(in, nullptr);
    hands.Wire(PinAt(*in, 0), clear, false);
    for (int k = 1; k <= 4; ++k) {
        const CPoint q = PinNamed(*part, "OUT" + std::to_string(k));
        CPart* out = hands.Place(Device("Sources and Ports", "Output_Port"), {q.x + 384, q.y});
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->GetInstanceName(), "OUT" + std::to_string(k));
        hands.Wire(q, PinAt(*out, 0));
    }
    hands.Arrow();

    ASSERT_TRUE(RunCommands("Reset\nSet IN1 0\nSet IN1 1 120\nGo 2000\n"));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    std::vector<Changes> bits;
    for (int k = 1; k <= 4; ++k) bits.push_back(ChangesOf(sheet.Doc(), "OUT" + std::to_string(k)));
    // Ticks of 0.1 ns: rising edges at 50 ns and every 100 ns after it.
    const int64_t delay = 200;
    int first = -1;
    int counted = 0;
    for (int64_t rise = 500; rise + 1000 + delay < 20000; rise += 1000) {
        int count = 0;
        bool known = true;
        for (int b = 0; b < 4; ++b) {
            const int64_t v = ValueAt(bits[b], rise + delay + 1);
            known = known && (v == 0 || v == 1);
            count |= (v == 1 ? 1 : 0) << b;
            // Nothing moves between the delay's end and the next edge.
            EXPECT_EQ(ValueAt(bits[b], rise + 1000 + delay - 1), v) << rise << " bit " << b;
        }
        ASSERT_TRUE(known) << "unknown outputs after the edge at " << rise;
        if (first < 0) first = count;
        EXPECT_EQ(count, (first + counted) % 16) << "edge at " << rise;
        ++counted;
    }
    EXPECT_GE(counted, 18);
    ScreenshotWindow(*frame, "subckt-counter");
}

// A digital circuit drawn anew and never reset: a clock and an input port
// on a NAND gate, an output port on its output, each from the starter parts
// database. Its first step starts it as a circuit read from its file is
// started, so the clock runs from its first step on and the gate follows
// it; an input set before that first step keeps its value.
#include <gtest/gtest.h>

#include "digital/port_support.h"
#include "starter_drawing_support.h"

namespace {

using Changes = std::vector<std::pair<int64_t, int64_t>>;

class DrawnCircuitStart : public StarterDrawingTest {
protected:
    void Draw(CCktDoc& doc) {
        doc.SetCircuitMode(0);
        clk = PlaceInRow(doc, "Clock", "CLK");
        in = PlaceInRow(doc, "Input", "IN");
        gate = PlaceInRow(doc, "74X00", "U1");
        out = PlaceInRow(doc, "Output_Port", "OUT");
        ASSERT_TRUE(clk && in && gate && out);
        Join(doc, clk, FirstPin(clk), gate, "A");
        Join(doc, in, FirstPin(in), gate, "B");
        Join(doc, gate, "Y", out, FirstPin(out));
        // As the editor leaves a circuit it has just drawn.
        doc.wiringOutOfDate = true;
        doc.circuitChangedSinceRun = true;
        doc.LinkPartTraces();
        doc.stepInterval.SetInteger(2500);
    }
    static Changes Edges(CPart* part) { return ports::Edges(PortPartOf(part)->trace); }
    // Levels that follow each other alternate between 0 and 1.
    static bool Toggles(const Changes& changes) {
        for (size_t i = 1; i < changes.size(); ++i)
            if (changes[i].second != 1 - changes[i - 1].second) return false;
        return true;
    }

    CPart* clk = nullptr;
    CPart* in = nullptr;
    CPart* gate = nullptr;
    CPart* out = nullptr;
};

TEST_F(DrawnCircuitStart, TheFirstStepRunsTheClockAndTheInputsStartLow) {
    CCktDoc doc;
    Draw(doc);
    if (HasFatalFailure()) return;
    doc.StepDigitalSim();
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(doc.digitalTime, 2500);
    const Changes clock = Edges(clk);
    ASSERT_GE(clock.size(), 5u) << testing::PrintToString(clock);
    EXPECT_EQ(clock.front(), (std::pair<int64_t, int64_t>{0, 0}));
    EXPECT_EQ(clock[1], (std::pair<int64_t, int64_t>{500, 1})) << "the default 100n clock";
    EXPECT_TRUE(Toggles(clock)) << testing::PrintToString(clock);
    // The input starts low, so the NAND's output stands high.
    EXPECT_EQ(Edges(in), (Changes{{0, 0}}));
    ASSERT_FALSE(Edges(out).empty());
    EXPECT_EQ(Edges(out).back().second, 1);
    // A second step goes on from there.
    doc.StepDigitalSim();
    EXPECT_EQ(doc.digitalTime, 5000);
    EXPECT_GT(Edges(clk).size(), clock.size());
}

TEST_F(DrawnCircuitStart, AnInputSetBeforeTheFirstStepKeepsItsValueAndTheGateFollowsTheClock) {
    CCktDoc doc;
    Draw(doc);
    if (HasFatalFailure()) return;
    // The input port clicked to 1 before any run.
    TPort* port = PortPartOf(in);
    TPortModel* model = port->GetPortModel();
    ASSERT_NE(model, nullptr);
    model->setValue = 1;
    model->DrivePinsFromValue(1);
    doc.RecordPortValue(port->trace, 1, port->assertLow, 3, 1);
    doc.PropagateInputChange(port);
    doc.StepDigitalSim();
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(model->setValue, 1);
    const Changes output = Edges(out);
    ASSERT_GE(output.size(), 5u) << testing::PrintToString(output);
    EXPECT_EQ(output.front(), (std::pair<int64_t, int64_t>{0, -1}))
        << "unknown until the gate's delay has passed";
    EXPECT_TRUE(Toggles(Changes(output.begin() + 1, output.end())))
        << testing::PrintToString(output);
    // Each edge of the clock comes out inverted after the gate's delay.
    const Changes clock = Edges(clk);
    for (const auto& change : output) {
        const int64_t time = change.first, level = change.second;
        if (time == 0) continue;
        Changes::const_iterator edge = std::find_if(clock.begin(), clock.end(), [&](const auto& c) {
            return c.first < time && c.first >= time - 200 && c.second == 1 - level;
        });
        EXPECT_NE(edge, clock.end()) << "the output's change at " << time;
    }
}

}  // namespace

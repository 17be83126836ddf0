// A 4-bit shift register drawn as a user draws it: the four D flip-flops
// of two 4013 (each from the starter parts database's template), every
// clock pin on one 100 ns clock, set and reset held low by an input port,
// each Q into the next D and an output port on every Q. The 4013's 140 ns
// delay is longer than the clock's period, so each level it takes at an
// edge is still on its way when the clock falls and rises again; it must
// arrive and stay, never give way to an unknown between the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "command_file_road_support.h"
#include "digital/DigitalSignal.h"
#include "digital/port_support.h"

namespace {

using Changes = std::vector<std::pair<int64_t, int64_t>>;

// Ticks of 0.1 ns.
constexpr int64_t kFirstRise = 500;  // the default clock rises at 50 ns
constexpr int64_t kPeriod = 1000;
constexpr int64_t kDelay = 1400;  // the 4013's
constexpr int64_t kRunEnd = 20000;

// DIN as the command file sets it: 1, then 0 at 320 ns, 1 at 520 ns, 0 at
// 1120 ns.
const char* const kStimulus =
    "Reset\n"
    "Set SR 0\n"
    "Set DIN 1\n"
    "Set DIN 0 320\n"
    "Set DIN 1 520\n"
    "Set DIN 0 1120\n"
    "Go 2000\n";

int64_t DinAt(int64_t tick) {
    if (tick < 3200) return 1;
    if (tick < 5200) return 0;
    if (tick < 11200) return 1;
    return 0;
}

class DFlipFlopRegisterRoad : public CommandFileRoadTest {
protected:
    void Draw(CCktDoc& doc) {
        doc.SetCircuitMode(0);
        CPart* clk = PlaceInRow(doc, "Clock", "CLK");
        CPart* sr = PlaceInRow(doc, "Input", "SR");
        CPart* din = PlaceInRow(doc, "Input", "DIN");
        ASSERT_TRUE(clk && sr && din);
        std::vector<CPart*> stages;
        for (int i = 1; i <= 4; ++i) {
            stages.push_back(PlaceInRow(doc, "4013", "U" + std::to_string(i)));
            ASSERT_NE(stages.back(), nullptr);
        }
        const std::string clockPin = FirstPin(clk), portPin = FirstPin(sr);
        for (size_t i = 0; i < stages.size(); ++i) {
            CPart* u = stages[i];
            Join(doc, clk, clockPin, u, "Ck");
            Join(doc, sr, portPin, u, "S");
            Join(doc, sr, portPin, u, "R");
            if (i == 0)
                Join(doc, din, portPin, u, "D");
            else
                Join(doc, stages[i - 1], "Q", u, "D");
            CPart* out = PlaceInRow(doc, "Output_Port", "Q" + std::to_string(i + 1));
            ASSERT_NE(out, nullptr);
            Join(doc, u, "Q", out, FirstPin(out));
        }
        doc.wiringOutOfDate = true;
        ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        doc.LinkPartTraces();
    }
};

int64_t ValueAt(const Changes& changes, int64_t tick) {
    int64_t value = -1;
    for (const auto& [time, v] : changes)
        if (time <= tick) value = v;
    return value;
}

// The level stage `stage` (0 for the first) takes at rising edge k, -1
// while it is not known yet. The first takes DIN; each later one the
// level its D pin shows at the edge: the one its neighbour took two edges
// before, since the neighbour's level from the edge just before is still
// on its way (140 ns against a 100 ns period).
int64_t Expected(int stage, int k) {
    if (k < 0) return -1;
    if (stage == 0) return DinAt(kFirstRise + k * kPeriod);
    return Expected(stage - 1, k - 2);
}

TEST_F(DFlipFlopRegisterRoad, EachStageShiftsAndNoOutputTurnsUnknownBetweenEdges) {
    CCktDoc doc;
    Draw(doc);
    if (HasFatalFailure()) return;
    TempDir work;
    const std::map<std::string, Changes> traces = Run(doc, work.File("shift.txt", kStimulus));
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(doc.digitalTime, kRunEnd);
    for (int stage = 0; stage < 4; ++stage) {
        const std::string name = "Q" + std::to_string(stage + 1);
        SCOPED_TRACE(name);
        ASSERT_EQ(traces.count(name), 1u);
        const Changes& q = traces.at(name);
        const std::string seen = testing::PrintToString(q);
        // From its first known level on, the output is never unknown.
        const auto known = std::find_if(
            q.begin(), q.end(), [](const auto& c) { return c.second == 0 || c.second == 1; });
        ASSERT_NE(known, q.end()) << seen;
        for (auto it = known; it != q.end(); ++it)
            EXPECT_GE(it->second, 0) << "unknown at " << it->first << ": " << seen;
        // Each edge's level arrives after the delay and stands until the
        // next edge's does.
        int compared = 0;
        for (int k = 0; kFirstRise + k * kPeriod + kDelay + kPeriod < kRunEnd; ++k) {
            const int64_t expected = Expected(stage, k);
            if (expected < 0) continue;
            const int64_t arrives = kFirstRise + k * kPeriod + kDelay;
            EXPECT_EQ(ValueAt(q, arrives + 1), expected) << "edge " << k << ": " << seen;
            EXPECT_EQ(ValueAt(q, arrives + kPeriod - 1), expected) << "edge " << k << ": " << seen;
            ++compared;
        }
        EXPECT_GE(compared, 10) << seen;
    }
}

}  // namespace

/*
 * Checks counters that run both ways: the 74169, 74192, 74193 and 74191. Helpers build control and
 * data levels for each type, since pin names and active levels differ between them. Edge-case
 * tables judge single evaluations from a given count, while the sequences load a count once and
 * let the model carry it through both wraps. The end-of-range outputs get most attention, because
 * they depend on direction, on the clock level and on whether the old or the new count is used. A
 * last test finds out which inputs the 74191 timing check watches.
 */
#include "digitalmodels/UpDownCounters.h"

#include "counter_table_support.h"
#include "digitalmodels/Counter74191.h"

namespace {

using namespace clocked;

// The 74192 is the decade type of this group; the other three wrap between 15 and 0.
constexpr int k74169 = 2, k74192 = 98, k74193 = 99, k74191 = 167;
const PinSetup k169Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {}, {}};
const PinSetup k192Pins{{"CO", "BO", "QA", "QB", "QC", "QD"}, {}, {}};
const PinSetup k191Pins{{"Max/Min", "_RCO", "Q1", "Q2", "Q3", "Q4"}, {}, {}};

std::vector<In> At(const std::vector<std::string>& names, int value) {
    std::vector<In> in;
    // The names must run from the lowest bit up, since position i takes bit i. With kQ, 6 sets QB
    // and QC to 1. The same function serves the data pins.
    for (size_t i = 0; i < names.size(); ++i) in.push_back({names[i], (value >> i) & 1});
    return in;
}
std::vector<Out> Is(const std::vector<std::string>& names, int value, std::vector<Out> more = {}) {
    std::vector<Out> out;
    // A negative value expects -1 on every named pin. Outputs given in more are added after the
    // count, and a row that leaves out a carry or borrow states nothing about it.
    for (size_t i = 0; i < names.size(); ++i)
        out.push_back({names[i], value < 0 ? -1 : (value >> i) & 1});
    out.insert(out.end(), more.begin(), more.end());
    return out;
}
const std::vector<std::string> kQ{"QA", "QB", "QC", "QD"};
const std::vector<std::string> kQ191{"Q1", "Q2", "Q3", "Q4"};

std::vector<In> Controls169(int load, int ud, int ent, int enp, int ck, int data = 0) {
    // LOAD loads at 1 here and UD 1 counts up, unlike the 74191, where _LOAD acts at 0 and D/U 1
    // counts down.
    std::vector<In> in{{"LOAD", load}, {"UD", ud}, {"ENT", ent}, {"ENP", enp}, {"CK", ck}};
    for (const In& d : At({"A", "B", "C", "D"}, data)) in.push_back(d);
    return in;
}
std::vector<In> Controls192(int clr, int up, int down, int load, int data = 0) {
    // There is no direction input: the pin that rises, Up or Down, sets the direction. Clr acts at
    // 1 and Load at 0, so an idle row passes 0 for clr and 1 for load.
    std::vector<In> in{{"Clr", clr}, {"Up", up}, {"Down", down}, {"Load", load}};
    for (const In& d : At({"A", "B", "C", "D"}, data)) in.push_back(d);
    return in;
}
std::vector<In> Controls191(int cten, int du, int clk, int load, int data = 0) {
    // Enable and load act at 0, so Controls191(0, 0, 1, 1) is an enabled upward count with no
    // load.
    std::vector<In> in{{"_CTEN", cten}, {"D/U", du}, {"Clk", clk}, {"_LOAD", load}};
    for (const In& d : At({"D1", "D2", "D3", "D4"}, data)) in.push_back(d);
    return in;
}
const std::vector<In> kCkRose{{"CK", 0}};

TEST(UpDown169, EdgeCases) {
    // CARRY is low at the end of the range in the current direction: at 15 going up and at 0 going
    // down. A step from 14 to 15 shows it low at once, so it follows the new count there. An
    // unknown UD spoils the count even at the reset instant.
    RunTable(
        k74169, k169Pins,
        {{"down from 0 gives 15", Controls169(0, 0, 1, 1, 1), kCkRose, At(kQ, 0),
          Is(kQ, 15, {{"CARRY", 1}})},
         {"carry low at 0 counting down",
          Controls169(0, 0, 1, 1, 0),
          {},
          At(kQ, 0),
          Is(kQ, 0, {{"CARRY", 0}})},
         {"up to 15: carry low", Controls169(0, 1, 1, 1, 1), kCkRose, At(kQ, 14),
          Is(kQ, 15, {{"CARRY", 0}})},
         {"load on the edge; carry on the old count", Controls169(1, 1, 1, 1, 1, 9), kCkRose,
          At(kQ, 3), Is(kQ, 9, {{"CARRY", 1}})},
         {"UD unknown: unknown even at the reset instant", Controls169(0, X, 1, 1, 1), kCkRose,
          At(kQ, 3), Is(kQ, -1), true},
         {"LOAD unknown on an edge", Controls169(X, 1, 1, 1, 1), kCkRose, At(kQ, 3), Is(kQ, -1)},
         {"ENT unknown on an edge", Controls169(0, 1, X, 1, 1), kCkRose, At(kQ, 3), Is(kQ, -1)},
         {"no edge: holds", Controls169(0, 1, 1, 1, 1), {}, At(kQ, 3), Is(kQ, 3)},
         {"violation with the option on", Controls169(0, 1, 1, 1, 1), kCkRose, At(kQ, 3),
          Is(kQ, -1), false, true, true},
         {"violation with the option off", Controls169(0, 1, 1, 1, 1), kCkRose, At(kQ, 3),
          Is(kQ, 4), false, true, false}});
    // The type's own pins are the ones the model looks for.
    RunTable(k74169, k169Pins,
             {{"every pin of the type",
               Controls169(0, 1, 1, 1, 1),
               kCkRose,
               At(kQ, 7),
               Is(kQ, 8),
               false,
               false,
               true,
               {}}});
}

TEST(UpDown192And193, EdgeCases) {
    const auto violate = [](CDigitalModel& m, const Case& k) {
        // The hook serves both types, so the model behind the 74193 has to be a T74192 as well for
        // this unchecked cast to hold.
        auto& model = static_cast<T74192&>(m);
        // Both clock times are put 5 before now, so the violation applies whichever of the two
        // pins rises in the row.
        if (k.violation) model.upClockTime = model.downClockTime = kNow - 5;
    };
    // A clock pin counts only while the other one is high, so Up rising with Down low holds at 4.
    // If both rise together the downward count wins and 5 becomes 4. Anything but a definite 1 on
    // Load loads, and Clr overrides it.
    RunTable(k74193, k192Pins,
             {{"15 with Up low: CO 0",
               Controls192(0, 0, 1, 1),
               {},
               At(kQ, 15),
               Is(kQ, 15, {{"CO", 0}, {"BO", 1}})},
              {"Up rises with Down high: 0, CO 1",
               Controls192(0, 1, 1, 1),
               {{"Up", 0}},
               At(kQ, 15),
               Is(kQ, 0, {{"CO", 1}, {"BO", 1}})},
              {"Down rises with Up high: counts down",
               Controls192(0, 1, 1, 1),
               {{"Down", 0}},
               At(kQ, 0),
               Is(kQ, 15, {{"CO", 1}, {"BO", 1}})},
              {"both rise: counts down",
               Controls192(0, 1, 1, 1),
               {{"Up", 0}, {"Down", 0}},
               At(kQ, 5),
               Is(kQ, 4)},
              {"Load unknown loads", Controls192(0, 1, 1, X, 6), {}, At(kQ, 0), Is(kQ, 6)},
              {"Load 0 loads without a clock",
               Controls192(0, 1, 1, 0, 11),
               {},
               At(kQ, 0),
               Is(kQ, 11, {{"CO", 1}, {"BO", 1}})},
              {"Clr wins over load", Controls192(1, 1, 1, 0, 11), {}, At(kQ, 4), Is(kQ, 0)},
              {"Up rises with Down low: holds",
               Controls192(0, 1, 0, 1),
               {{"Up", 0}},
               At(kQ, 4),
               Is(kQ, 4, {{"CO", 1}, {"BO", 1}})},
              {"violation with the option on",
               Controls192(0, 1, 1, 1),
               {{"Up", 0}},
               At(kQ, 4),
               Is(kQ, -1),
               false,
               true,
               true},
              {"violation with the option off",
               Controls192(0, 1, 1, 1),
               {{"Up", 0}},
               At(kQ, 4),
               Is(kQ, 5),
               false,
               true,
               false}},
             violate);
    // Counts outside the decade are treated differently in the two directions: going up, 12
    // becomes 0, but going down it becomes 11. From 0, a downward step gives 9.
    RunTable(
        k74192, k192Pins,
        {{"0 with Down low: BO 0",
          Controls192(0, 1, 0, 1),
          {},
          At(kQ, 0),
          Is(kQ, 0, {{"BO", 0}, {"CO", 1}})},
         {"Down rises with Up high: 9",
          Controls192(0, 1, 1, 1),
          {{"Down", 0}},
          At(kQ, 0),
          Is(kQ, 9, {{"BO", 1}})},
         {"9 with Up low: CO 0", Controls192(0, 0, 1, 1), {}, At(kQ, 9), Is(kQ, 9, {{"CO", 0}})},
         {"up from above 8 gives 0", Controls192(0, 1, 1, 1), {{"Up", 0}}, At(kQ, 12), Is(kQ, 0)},
         {"down from above 9 gives one less",
          Controls192(0, 1, 1, 1),
          {{"Down", 0}},
          At(kQ, 12),
          Is(kQ, 11)},
         {"Clr unknown: unknown count", Controls192(X, 1, 1, 1), {}, At(kQ, 4), Is(kQ, -1)}},
        violate);
}

TEST(UpDown192And193, MissingPinsSkip) {
    // The 74192 and 74193 share a message that names no type, while the 74169 and 74191 name
    // theirs.
    devicetable::ExpectSkippedWithout(
        {{k74192, k192Pins, "Down", "One or more pins are not defined."},
         {k74193, k192Pins, "BO", "One or more pins are not defined."},
         {k74169, k169Pins, "UD", "One or more pins on 74169 are not defined."},
         {k74191, k191Pins, "_RCO", "One or more pins on 74191 are not defined."}});
}

TEST(UpDownCounters, CountBothWaysThroughTheWraps) {
    // 74169: up 14 -> 15 -> 0 with carry low only at 15, then down 0 -> 15.
    std::vector<Case> c169{{"load 14", Controls169(1, 1, 1, 1, 1, 14), kCkRose, {}, Is(kQ, 14)}};
    // These are the counts after each rise, starting from the loaded 14. The last one, 1, is where
    // the downward run begins, so the two lists must stay in step.
    const int up169[] = {15, 0, 1};
    for (int v : up169) {
        c169.push_back({"low", Controls169(0, 1, 1, 1, 0), {}, {}, {}});
        c169.push_back({"up",
                        Controls169(0, 1, 1, 1, 1),
                        kCkRose,
                        {},
                        Is(kQ, v, {{"CARRY", v == 15 ? 0 : 1}})});
    }
    const int down169[] = {0, 15, 14};
    for (int v : down169) {
        // The low step also switches UD to 0, so the direction is settled before the next rise.
        c169.push_back({"low", Controls169(0, 0, 1, 1, 0), {}, {}, {}});
        c169.push_back({"down",
                        Controls169(0, 0, 1, 1, 1),
                        kCkRose,
                        {},
                        Is(kQ, v, {{"CARRY", v == 0 ? 0 : 1}})});
    }
    RunSequence(k74169, k169Pins, c169);

    for (const int type : {k74192, k74193}) {
        const int tc = type == k74192 ? 9 : 15;
        // Load acts without a clock, so both clock pins rest high and one row is enough, where the
        // 74169 needs an edge to load.
        std::vector<Case> steps{
            {"load tc-1", Controls192(0, 1, 1, 0, tc - 1), {}, {}, Is(kQ, tc - 1)}};
        // While the clock of the direction is low at the end of the range,
        // carry (or borrow) is low.
        int at = tc - 1;
        // For the 74192 the count starts at 8. The first low phase gives CO 1, the rise gives 9,
        // the next low phase gives CO 0, and the rise to 0 brings CO back to 1.
        for (int v : {tc, 0, 1}) {
            steps.push_back({"up low",
                             Controls192(0, 0, 1, 1),
                             {},
                             {},
                             Is(kQ, at, {{"CO", at == tc ? 0 : 1}, {"BO", 1}})});
            steps.push_back(
                {"up", Controls192(0, 1, 1, 1), {{"Up", 0}}, {}, Is(kQ, v, {{"CO", 1}})});
            // The variable at holds the count before the coming edge, because the outputs of a low
            // phase are judged on the old count and not on v.
            at = v;
        }
        // The upward run ended at 1, so the first fall reaches 0. The next low phase then shows BO
        // 0 before the wrap to tc.
        for (int v : {0, tc, tc - 1}) {
            steps.push_back({"down low",
                             Controls192(0, 1, 0, 1),
                             {},
                             {},
                             Is(kQ, at, {{"BO", at == 0 ? 0 : 1}, {"CO", 1}})});
            steps.push_back(
                {"down", Controls192(0, 1, 1, 1), {{"Down", 0}}, {}, Is(kQ, v, {{"BO", 1}})});
            at = v;
        }
        // The empty hook writes nothing into the model, so the clock times are those left by the
        // steps themselves.
        RunSequence(type, k192Pins, steps, [](CDigitalModel&, const Case&) {});
    }
}

TEST(Counter74191, EdgeCases) {
    const std::vector<In> rose{{"Clk", 0}};
    // Max/Min and _RCO split the end of the range by clock level. At 15 going up, Max/Min is 1
    // while Clk is high; when Clk falls, Max/Min and _RCO both become 0. An unknown D/U counts up,
    // 3 to 4, but an unknown data bit makes the count unknown even with no load asked for.
    RunTable(k74191, k191Pins,
             {{"up from 14: 15 and Max/Min while Clk high", Controls191(0, 0, 1, 1), rose,
               At(kQ191, 14), Is(kQ191, 15, {{"Max/Min", 1}, {"_RCO", 1}})},
              {"Clk falls at 15: Max/Min 0, _RCO 0",
               Controls191(0, 0, 0, 1),
               {{"Clk", 1}},
               At(kQ191, 15),
               Is(kQ191, 15, {{"Max/Min", 0}, {"_RCO", 0}})},
              {"next edge: 0, _RCO 1", Controls191(0, 0, 1, 1), rose, At(kQ191, 15),
               Is(kQ191, 0, {{"Max/Min", 0}, {"_RCO", 1}})},
              {"down from 0: 15, Max/Min 0", Controls191(0, 1, 1, 1), rose, At(kQ191, 0),
               Is(kQ191, 15, {{"Max/Min", 0}})},
              {"down to 0: Max/Min 1", Controls191(0, 1, 1, 1), rose, At(kQ191, 1),
               Is(kQ191, 0, {{"Max/Min", 1}})},
              {"_LOAD 0 follows D without a clock",
               Controls191(0, 0, 1, 0, 10),
               {},
               At(kQ191, 3),
               Is(kQ191, 10, {{"Max/Min", 0}})},
              {"_LOAD unknown loads", Controls191(0, 0, 1, X, 5), {}, At(kQ191, 3), Is(kQ191, 5)},
              {"_CTEN 1: edges change nothing", Controls191(1, 0, 1, 1), rose, At(kQ191, 3),
               Is(kQ191, 3)},
              {"unknown D/U counts up", Controls191(0, X, 1, 1), rose, At(kQ191, 3), Is(kQ191, 4)},
              {"unknown data blocks a count",
               devicetable::Join<In>({Controls191(0, 0, 1, 1), {{"D1", X}}}), rose, At(kQ191, 3),
               Is(kQ191, -1)},
              {"unknown enable even at the reset instant",
               Controls191(X, 0, 1, 1),
               {},
               At(kQ191, 3),
               Is(kQ191, -1),
               true},
              {"unknown present count after the reset instant",
               Controls191(0, 0, 1, 1),
               rose,
               {{"Q1", X}, {"Q2", 0}, {"Q3", 0}, {"Q4", 0}},
               Is(kQ191, -1)},
              {"violation with the option on", Controls191(0, 0, 1, 1), rose, At(kQ191, 3),
               Is(kQ191, -1), false, true, true},
              {"violation with the option off", Controls191(0, 0, 1, 1), rose, At(kQ191, 3),
               Is(kQ191, 4), false, true, false}});
}

TEST(Counter74191, TimingCheckSamplesEnableAndDirection) {
    const std::vector<In> rose{{"Clk", 0}};
    // A change of D/U or _CTEN right at the edge fails the setup window; a
    // change of the load data does not.
    for (const char* pin : {"D/U", "_CTEN", "D1"}) {
        DigitalCircuit c;
        auto* model = c.Add<T74191>("U1", k74191, k191Pins);
        // The check needs a setup time above zero here, so that an input changing together with
        // the clock falls inside the window.
        model->setupTime.Parse("10n");
        Case k{pin, Controls191(0, 0, 1, 1), rose, At(kQ191, 3), {}};
        // All three pins are 0 in the present levels, so a previous 1 turns the chosen pin into
        // one that changes exactly at the edge.
        k.was.push_back({pin, 1});
        RunCase(c, *model, k, ViolateBaseRecords);
        const bool sampled = std::string(pin) != "D1";
        // From 3 an accepted edge gives 4, whose lowest bit is 0, so Q1 0 proves that the count
        // advanced; a held 3 would show 1. A failed setup check gives -1.
        EXPECT_EQ(model->FindModelPin("Q1")->newLevel, sampled ? -1 : 0) << pin;
    }
}

}  // namespace

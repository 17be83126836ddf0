/*
 * Checks the pulse counts, controls and unknown inputs of the 7497 rate multiplier and the divide
 * ratios of the 7456. RunCase gives a model its present and earlier input levels, evaluates it and
 * compares the listed outputs; an edge exists where the two levels of a clock differ. Counts live
 * in the model between calls, so the order of the cases matters and a run starts with ResetState.
 * Levels are read from newLevel right after an evaluation.
 */
#include "digitalmodels/RateMultiplier.h"

#include "counter_table_support.h"

namespace {

using namespace clocked;

constexpr int k7456 = 88;
const PinSetup k7497Pins{{"Out", "Out'", "INH OUT", "15"}, {}, {}};
const PinSetup k7456Pins{{"QA", "QB", "QC"}, {}, {}};

// A 7497 made by class name, as a circuit file gives it, with its pins.
T7497* Add7497(DigitalCircuit& c) {
    // The object is made by class name because type code 120 alone gives a plain CDigitalModel.
    // The type id must be set before the pins are built from its table, and the pins must exist
    // before Setup. The circuit then owns the model, so the returned pointer is good only while
    // the circuit lives.
    std::unique_ptr<CDigitalModel> made(
        static_cast<CDigitalModel*>(ClassRecord::Find("T7497")->create()));
    made->SetTypeId(120);
    made->BuildPinsFromTypeTable();
    for (int i = 0; i < made->GetPinCount(); ++i)
        DigitalCircuit::Setup(*made->GetModelPin(i), k7497Pins, "10n");
    return static_cast<T7497*>(c.Place("U1", std::move(made)));
}

// Rate 11, binary 1011, sets A, B and D and leaves C at 0. D is not masked, so the rate must be 0
// to 15.
std::vector<In> Rate(int rate) {
    return {{"A", rate & 1},
            {"B", (rate >> 1) & 1},
            {"C", (rate >> 2) & 1},
            {"D", rate >> 3},
            {"Casc", 0},
            {"INH IN", 0},
            {"ST", 0},
            {"CLEAR", 0},
            {"Set", 0}};
}

// Both lists get one entry per clock, taken after the falling edge.
struct CycleRun {
    int pulses = 0;
    std::vector<int> fifteen;
    std::vector<int> inhOut;
};

// Sixteen clocks at the rate after a reset; Out pulses counted between a
// falling and the next rising clock.
CycleRun Cycle(int rate, int cycles = 1) {
    DigitalCircuit c;
    T7497* model = Add7497(c);
    model->ResetState(&c.doc, nullptr, true);
    CycleRun run;
    std::vector<In> low = Rate(rate), high = Rate(rate);
    low.push_back({"Clock", 0});
    high.push_back({"Clock", 1});
    // The clock is put at 1 first, so the loop can begin with a fall.
    RunCase(c, *model, {"start high", high}, ViolateBaseRecords);
    for (int i = 0; i < 16 * cycles; ++i) {
        RunCase(c, *model, {"fall", low, {{"Clock", 1}}}, ViolateBaseRecords);
        run.pulses += model->FindModelPin("Out")->newLevel == 1 ? 1 : 0;
        if (model->FindModelPin("Out")->newLevel == 1) {
            EXPECT_EQ(model->FindModelPin("Out'")->newLevel, 0);
        }
        run.fifteen.push_back(model->FindModelPin("15")->newLevel);
        run.inhOut.push_back(model->FindModelPin("INH OUT")->newLevel);
        RunCase(c, *model, {"rise", high, {{"Clock", 0}}}, ViolateBaseRecords);
        // The check is for not 1 and so also accepts an unknown level.
        EXPECT_NE(model->FindModelPin("Out")->newLevel, 1) << "the pulse ends at the rise";
    }
    return run;
}

TEST(RateMultiplier7497, PulsesPerRateInASixteenClockCycle) {
    for (int rate = 0; rate < 16; ++rate) {
        // Two cycles in one run show that the count carries over correctly: rate 5 must give 10
        // pulses in 32 clocks.
        const CycleRun run = Cycle(rate, 2);
        EXPECT_EQ(run.pulses, 2 * rate) << "rate " << rate;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(run.fifteen[i], i % 16 == 15 ? 1 : 0) << rate << " clock " << i;
            // Clock 14 of each cycle is left unchecked for INH OUT: it is 1 on clocks 0 to 13 and
            // 0 on clock 15.
            if (i % 16 < 14) {
                EXPECT_EQ(run.inhOut[i], 1) << rate << " clock " << i;
            } else if (i % 16 == 15) {
                EXPECT_EQ(run.inhOut[i], 0) << rate << " clock " << i;
            }
        }
    }
}

TEST(RateMultiplier7497, ControlsAndUnknowns) {
    // Extra inputs are appended, so a pin may be listed twice, such as B with its rate bit and
    // then X; the later entry has to win.
    const auto with = [](int rate, std::vector<In> more) {
        std::vector<In> in = Rate(rate);
        in.push_back({"Clock", 1});
        in.insert(in.end(), more.begin(), more.end());
        return in;
    };
    const std::vector<Out> unknown{{"Out", X}, {"Out'", X}, {"INH OUT", X}, {"15", X}};
    DigitalCircuit c;
    T7497* model = Add7497(c);
    model->ResetState(&c.doc, nullptr, true);
    // Both values are moved off their starting points so that CLEAR has something to undo. CLEAR
    // sets the count to 0, whereas a new model starts at -1.
    model->cycleCount = 7;
    model->accumulator = 0.9f;
    RunCase(c, *model,
            {"CLEAR with D 0",
             with(5, {{"CLEAR", 1}}),
             {},
             {},
             {{"Out", 0}, {"Out'", 1}, {"INH OUT", 1}, {"15", 0}}},
            ViolateBaseRecords);
    EXPECT_EQ(model->cycleCount, 0);
    EXPECT_EQ(model->accumulator, 0.5f);
    RunCase(c, *model, {"Set", with(5, {{"Set", 1}}), {}, {}, {{"15", 1}, {"INH OUT", 0}}},
            ViolateBaseRecords);
    RunCase(c, *model, {"Casc undriven", with(5, {{"Casc", U}}), {}, {}, unknown},
            ViolateBaseRecords);
    RunCase(c, *model, {"rate bit unknown", with(5, {{"B", X}}), {}, {}, unknown},
            ViolateBaseRecords);
    // Casc is still 0 here and nothing is compared; the run gives the model known inputs again
    // after the two unknown cases.
    RunCase(c, *model, {"Casc high", with(5, {}), {}, {}, {}}, ViolateBaseRecords);
    RunCase(c, *model, {"Casc high", with(5, {{"Casc", 1}}), {}, {}, {{"Out", 1}}},
            ViolateBaseRecords);
    RunCase(c, *model, {"ST high", with(5, {{"ST", 1}}), {}, {}, {{"Out", 0}, {"Out'", 1}}},
            ViolateBaseRecords);
    // A new model and a copy hold what a reset gives.
    T7497 fresh;
    EXPECT_EQ(fresh.cycleCount, -1);
    EXPECT_EQ(fresh.accumulator, 0.5f);
    // The count of 9 must not travel into the clone, which starts at -1.
    model->cycleCount = 9;
    std::unique_ptr<CElementInList> copy(model->Clone());
    EXPECT_EQ(static_cast<T7497*>(copy.get())->cycleCount, -1);
}

TEST(RateMultiplier7497, MissingPinAndFactory) {
    DigitalCircuit c;
    T7497* model = Add7497(c);
    // Renaming the pin makes the lookup by name fail. The ScriptedUi must exist before Evaluate so
    // that it collects the message.
    model->FindModelPin("Set")->m_name = "gone";
    ScriptedUi ui;
    model->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"One or more pins on 7497 are not defined."});
    // Code 120 stays a plain model: the class comes by name only.
    EXPECT_STREQ(DigitalModelClassOfCode(120), "CDigitalModel");
}

TEST(FrequencyDivider7456, DividesByFiveAndTen) {
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", k7456, k7456Pins);
    model->ResetState(&c.doc, nullptr, true);
    // QC is noted before the first clock, to be compared after twenty of them.
    const int qc = model->FindModelPin("QC")->newLevel;
    std::vector<int> qa, qb;
    for (int i = 0; i < 20; ++i) {
        RunCase(c, *model,
                {"fall", {{"Clr", 0}, {"ClkA", 0}, {"ClkB", 0}}, {{"ClkA", 1}, {"ClkB", 1}}},
                ViolateBaseRecords);
        qa.push_back(model->FindModelPin("QA")->newLevel);
        qb.push_back(model->FindModelPin("QB")->newLevel);
        RunCase(c, *model,
                {"rise", {{"Clr", 0}, {"ClkA", 1}, {"ClkB", 1}}, {{"ClkA", 0}, {"ClkB", 0}}},
                ViolateBaseRecords);
    }
    // QA is 1 after falls 4, 9, 14 and 19, one in five. QB is 1 for falls 5 to 9 and 15 to 19,
    // five on and five off, a period of ten.
    EXPECT_EQ(qa, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(qb, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(model->FindModelPin("QC")->newLevel, qc) << "QC is left alone";
    // ClkA falls in the same evaluation, and the clear must win over that edge.
    RunCase(c, *model,
            {"clear",
             {{"Clr", 1}, {"ClkA", 0}, {"ClkB", 0}},
             {{"ClkA", 1}},
             {},
             {{"QA", 0}, {"QB", 0}}},
            ViolateBaseRecords);
    RunCase(
        c, *model,
        {"unknown clear", {{"Clr", X}, {"ClkA", 0}, {"ClkB", 0}}, {}, {}, {{"QA", X}, {"QB", X}}},
        ViolateBaseRecords);
    // ClkB concerns QB alone, so QA stays known.
    RunCase(
        c, *model,
        {"unknown ClkB", {{"Clr", 0}, {"ClkA", 0}, {"ClkB", X}}, {}, {}, {{"QA", 0}, {"QB", X}}},
        ViolateBaseRecords);
    devicetable::ExpectSkippedWithout(k7456, k7456Pins, "ClkB",
                                      "One or more pins are not defined.");
}

}  // namespace

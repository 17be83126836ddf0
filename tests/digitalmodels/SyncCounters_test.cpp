/*
 * Checks the presettable 74160 to 74163 counters and the 74393, first one evaluation at a time and
 * then over whole count cycles. Small helpers turn a number into pin levels, and a table row joins
 * the levels now, the levels before, the present count and the expected outputs. Rows for the
 * presettable types go through SaveDriven, so the model's saved outputs agree with its pins before
 * the step is judged. In a sequence the present count is left empty, and each count grows out of
 * the step before. Further tests cover missing pins, cloning, reset and pin lists that change
 * between evaluations.
 */
#include "digitalmodels/SyncCounters.h"

#include "counter_table_support.h"

namespace {

using namespace clocked;

const PinSetup kPresettablePins{{"CARRY", "QA", "QB", "QC", "QD"}, {}, {}};
const PinSetup k393Pins{{"CT0", "CT1", "CT2", "CT3"}, {}, {}};

// Code 46 has no entry in the type table: its pins are added by name.
CDigitalModel* Add393(DigitalCircuit& c) {
    std::unique_ptr<CDigitalModel> made = CreateDigitalModelByClass(46);
    for (const char* name : {"CLR", "CK", "CT0", "CT1", "CT2", "CT3"}) {
        DigitalCircuit::Setup(*made->AddModelPin(name, kDirectionInput), k393Pins, "10n");
    }
    // The move leaves made empty, so callers work with the pointer that Place returns and must not
    // use it after the circuit is gone.
    return c.Place("U1", std::move(made));
}

constexpr int k74160 = 147, k74161 = 6, k74162 = 148, k74163 = 40, k74393 = 46;

// Bit 0 goes to QA and bit 3 to QD, so 9 gives QA 1, QB 0, QC 0, QD 1. Bits above the fourth are
// dropped.
std::vector<In> Count(int value) {
    return {{"QA", value & 1},
            {"QB", (value >> 1) & 1},
            {"QC", (value >> 2) & 1},
            {"QD", (value >> 3) & 1}};
}
std::vector<Out> Q(int value) {
    // A negative value stands for an unknown count and expects -1 on all four outputs. Without
    // this branch the masks below would turn -1 into four ones, the same as 15.
    if (value < 0) return devicetable::Levels({"QA", "QB", "QC", "QD"}, {-1, -1, -1, -1});
    return devicetable::Levels({"QA", "QB", "QC", "QD"},
                               {value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1});
}
std::vector<Out> QAndCarry(int value, int carry) {
    std::vector<Out> out = Q(value);
    out.push_back({"CARRY", carry});
    return out;
}
// The controls of a presettable counter with the clock at its level.
std::vector<In> Controls(int clr, int load, int ent, int enp, int ck, int data = 0) {
    // CLR and LOAD act at level 1 in these rows. The data number is split like a count, so 6
    // presents A 0, B 1, C 1, D 0 to a load.
    return devicetable::Join<In>(
        {{{"CLR", clr}, {"LOAD", load}, {"ENT", ent}, {"ENP", enp}, {"CK", ck}},
         {{"A", data & 1},
          {"B", (data >> 1) & 1},
          {"C", (data >> 2) & 1},
          {"D", (data >> 3) & 1}}});
}
// This is the level before the step, so it makes a rising edge only in a row whose present CK is
// 1. A row with an empty list instead has no edge, even if its clock is high.
const std::vector<In> kRose{{"CK", 0}};

// The saved outputs are what the pins drive, as after a reset and the
// evaluations that led to the case.
void SaveDriven(CDigitalModel& model, const Case& k) {
    ViolateBaseRecords(model, k);
    // The cast is unchecked, so this hook may be passed only for models that derive from
    // TCounter160. The 74393 cases use ViolateBaseRecords directly instead.
    auto& counter = static_cast<TCounter160&>(model);
    // The order is that of the saved arrays: index 0 is CARRY and 1 to 4 are QA to QD. Changing it
    // would put a level in another pin's slot.
    const char* names[] = {"CARRY", "QA", "QB", "QC", "QD"};
    for (int i = 0; i < 5; ++i) {
        const TModelPin* pin = model.FindModelPin(names[i]);
        counter.savedLevel[i] = pin->driveLevel;
        counter.savedStrength[i] = pin->driveStrength;
    }
}

TEST(PresettableCounters, EdgeCasesOfEachMember) {
    // After the expected outputs a row may carry three flags: the step is at the reset instant, a
    // timing violation is present, and the option that reports violations is on. ENT also gates
    // the carry: at 15 with ENT 0 the count holds but CARRY is 0, whereas with both enables at 1
    // it is 1.
    RunTable(
        k74161, kPresettablePins,
        {{"161 at 15 counting: carry", Controls(0, 0, 1, 1, 0), {}, Count(15), QAndCarry(15, 1)},
         {"161 wraps to 0 and drops carry", Controls(0, 0, 1, 1, 1), kRose, Count(15),
          QAndCarry(0, 0)},
         {"161 clears at once", Controls(1, 0, 1, 1, 0), {}, Count(9), Q(0)},
         {"ENT 0 on an edge: no count, carry 0", Controls(0, 0, 0, 1, 1), kRose, Count(15),
          QAndCarry(15, 0)},
         {"ENP 0 on an edge: no count", Controls(0, 0, 1, 0, 1), kRose, Count(4), QAndCarry(4, 0)},
         {"ENP unknown: count and carry unknown", Controls(0, 0, 1, X, 1), kRose, Count(4),
          QAndCarry(-1, -1)},
         {"ENP unknown at 15: carry follows the carry count", Controls(0, 0, 1, X, 1), kRose,
          Count(15), QAndCarry(-1, 1)},
         {"unknown inputs at the reset instant keep the initial levels", Controls(0, 0, 1, X, 1),
          kRose, Count(4), QAndCarry(4, X), true},
         {"load on the edge", Controls(0, 1, 1, 1, 1, 6), kRose, Count(2), Q(6)},
         {"load without the edge changes nothing", Controls(0, 1, 1, 1, 1, 6), {}, Count(2), Q(2)},
         {"unknown LOAD changes nothing", Controls(0, X, 1, 1, 1, 6), kRose, Count(2),
          QAndCarry(2, 0)},
         {"falling clock does not count", Controls(0, 0, 1, 1, 0), {{"CK", 1}}, Count(2), Q(2)},
         {"violation with the option on: unknown", Controls(0, 0, 1, 1, 1), kRose, Count(2),
          QAndCarry(-1, -1), false, true, true},
         {"violation with the option off: counts", Controls(0, 0, 1, 1, 1), kRose, Count(2),
          QAndCarry(3, 0), false, true, false},
         {"clear wins over a violation", Controls(1, 0, 1, 1, 1), kRose, Count(2), Q(0), false,
          true, true}},
        SaveDriven);
    // A decade count above 9 is still a legal starting point. An edge takes 12 to 0, not to 13,
    // and the carry needs exactly 9, so a count of 15 gives CARRY 0.
    RunTable(
        k74160, kPresettablePins,
        {{"160 counts 9 to 0", Controls(0, 0, 1, 1, 1), kRose, Count(9), QAndCarry(0, 0)},
         {"160 past 9 counts to 0", Controls(0, 0, 1, 1, 1), kRose, Count(12), QAndCarry(0, 0)},
         {"160 carry at 9", Controls(0, 0, 1, 1, 0), {}, Count(9), QAndCarry(9, 1)},
         {"160 no carry at 15", Controls(0, 0, 1, 1, 0), {}, Count(15), QAndCarry(15, 0)},
         {"160 clears without a clock", Controls(1, 0, 1, 1, 0), {}, Count(7), Q(0)}},
        SaveDriven);
    // On this type CLR waits for the clock: the same CLR 1 leaves 7 alone while CK is low and
    // gives 0 on the rise. The 74160 and 74161 rows above clear with CK low.
    RunTable(k74162, kPresettablePins,
             {{"162 CLR without an edge keeps", Controls(1, 0, 1, 1, 0), {}, Count(7), Q(7)},
              {"162 CLR with an edge clears", Controls(1, 0, 1, 1, 1), kRose, Count(7), Q(0)},
              {"162 counts 9 to 0", Controls(0, 0, 1, 1, 1), kRose, Count(9), QAndCarry(0, 0)}},
             SaveDriven);
    RunTable(k74163, kPresettablePins,
             {{"163 CLR without an edge keeps", Controls(1, 0, 1, 1, 0), {}, Count(7), Q(7)},
              {"163 CLR with an edge clears", Controls(1, 0, 1, 1, 1), kRose, Count(7), Q(0)},
              {"163 clear over load", Controls(1, 1, 1, 1, 1, 5), kRose, Count(7), Q(0)},
              {"163 counts 15 to 0", Controls(0, 0, 1, 1, 1), kRose, Count(15), QAndCarry(0, 0)}},
             SaveDriven);
}

TEST(PresettableCounters, CarryFollowsTheCarryCount) {
    // A decade member loaded with A unknown, B 1, C 0, D 1: the level codes
    // sum to 9, the terminal count.
    std::vector<In> load = Controls(0, 1, 1, 1, 1);
    // Controls has already listed A, B and D as 0, so these later entries have to override the
    // earlier ones. The unknown A weighs in as -1, which gives -1 + 2 + 0 + 8 = 9 and hence CARRY
    // 1.
    load.push_back({"A", X});
    load.push_back({"B", 1});
    load.push_back({"D", 1});
    RunTable(k74160, kPresettablePins,
             {{"load with an unknown bit", load, kRose, Count(0),
               devicetable::Levels({"QA", "QB", "QC", "QD", "CARRY"}, {X, 1, 0, 1, 1})}},
             SaveDriven);
    // After a clear the carry still shows the count scheduled before it.
    RunTable(
        k74161, kPresettablePins,
        {{"carry right after a clear", Controls(1, 0, 1, 1, 0), {}, Count(15), QAndCarry(0, 1)}},
        SaveDriven);
}

TEST(PresettableCounters, MissingPinsSkipWithTheirMessages) {
    // Each row takes away a different pin, two inputs and two outputs over the four types, so both
    // kinds are shown to be required. The message names the type that was evaluated.
    devicetable::ExpectSkippedWithout(
        {{k74160, kPresettablePins, "ENP", "One or more pins on 74160 are not defined."},
         {k74161, kPresettablePins, "CARRY", "One or more pins on 74161 are not defined."},
         {k74162, kPresettablePins, "QD", "One or more pins on 74162 are not defined."},
         {k74163, kPresettablePins, "CLR", "One or more pins on 74163 are not defined."}});
}

TEST(PresettableCounters, SavedLevelsFromConstructionCopyAndReset) {
    DigitalCircuit c;
    auto* model = c.Add<TCounter161>("U1", k74161, kPresettablePins);
    // Before any reset the model drives nothing definite.
    EXPECT_EQ(model->savedLevel, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(model->savedStrength, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
    c.doc.initialConditionMode = 0;
    model->ResetState(&c.doc, nullptr, true);
    for (size_t i = 0; i < 5; ++i) {
        const TModelPin* pin = model->FindModelPin(std::array{"CARRY", "QA", "QB", "QC", "QD"}[i]);
        // Comparing with the pin instead of a fixed number keeps the check valid whichever initial
        // level the reset chooses.
        EXPECT_EQ(model->savedLevel[i], pin->driveLevel);
        EXPECT_EQ(model->savedStrength[i], pin->driveStrength);
    }
    // A mark that differs from the constructed -1. The clone must show -1 again, which proves that
    // saved levels start afresh in a copy and are not taken over.
    model->savedLevel[1] = 1;
    std::unique_ptr<CElementInList> copy(model->Clone());
    auto* counter = dynamic_cast<TCounter161*>(copy.get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->savedLevel[1], -1);
    // A reset of a model without CARRY reads only the pins it has.
    model->FindModelPin("CARRY")->m_name = "gone";
    // 7 is no logic level, so finding it after the reset shows that slot 0 was left unwritten once
    // no pin was called CARRY.
    model->savedLevel[0] = 7;
    model->ResetState(&c.doc, nullptr, true);
    EXPECT_EQ(model->savedLevel[0], 7);
}

// The counter finds its pins once and keeps them while its pin list stands:
// every change to the list or a name reaches the next evaluation.
TEST(PresettableCounters, PinChangesReachTheNextEvaluation) {
    DigitalCircuit c;
    auto* model = c.Add<TCounter161>("U1", k74161, kPresettablePins);
    // A clear drives every count output to 0 at once.
    const auto clearing = [model] {
        for (int i = 0; i < model->GetPinCount(); ++i) {
            TModelPin* pin = model->GetModelPin(i);
            pin->inputLevel = pin->GetName() == "CLR" ? 1 : 0;
            // The 7 marks a pin as untouched. After an evaluation 0 means the clear reached the
            // pin, and 7 means the model did not drive it.
            pin->newLevel = 7;
        }
    };
    ScriptedUi ui;
    const std::string missing = "One or more pins on 74161 are not defined.";
    clearing();
    // This first evaluation lets the model find its pins, so the rename below tests whether pins
    // already found are looked up again.
    model->Evaluate(&c.doc, nullptr);
    TModelPin* qa = model->FindModelPin("QA");
    EXPECT_EQ(qa->newLevel, 0);

    // The name is written straight into the field, with no call on the model that could announce
    // the change.
    qa->m_name = "QX";
    clearing();
    model->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(qa->newLevel, 7) << "a renamed pin is no longer QA";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{missing});

    TModelPin* added = model->AddModelPin("QA", kDirectionOutput);
    clearing();
    model->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(added->newLevel, 0) << "an added QA counts";
    EXPECT_EQ(qa->newLevel, 7);

    // Two pins now share the name QA. The renamed one stands earlier in the list than the added
    // one, so it is driven and the added pin keeps its 7.
    qa->m_name = "QA";
    clearing();
    model->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(qa->newLevel, 0) << "the first QA in the list is the one found";
    EXPECT_EQ(added->newLevel, 7);

    // Every pin replaced: the old ones are gone, the new ones count.
    model->BuildPinsFromTypeTable();
    clearing();
    model->Evaluate(&c.doc, nullptr);
    // QA is looked up anew because the rebuild replaced the pins, and qa and added must not be
    // used after it. The text list still holds one message, so no evaluation since the rename
    // complained.
    EXPECT_EQ(model->FindModelPin("QA")->newLevel, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{missing});
}

TEST(PresettableCounters, CountUpThroughTheWrapWithCarry) {
    for (const int type : {k74160, k74161, k74162, k74163}) {
        const int modulus = (type == k74160 || type == k74162) ? 10 : 16;
        std::vector<Case> steps{{"load 0", Controls(0, 1, 1, 1, 1, 0), kRose, {}, Q(0)}};
        // Running one step past the modulus covers the wrap and the first count after it: a decade
        // type goes 1 to 9, then 0, then 1. CARRY is expected only at 9, or at 15 for the binary
        // types.
        for (int i = 1; i <= modulus + 1; ++i) {
            const int value = i % modulus;
            // The clock has to return to low before the next rise. This step has no expected
            // outputs and only prepares the edge.
            steps.push_back({"low", Controls(0, 0, 1, 1, 0), {}, {}, {}});
            steps.push_back({"count to " + std::to_string(value),
                             Controls(0, 0, 1, 1, 1),
                             kRose,
                             {},
                             QAndCarry(value, value == modulus - 1 ? 1 : 0)});
        }
        RunSequence(type, kPresettablePins, steps);
    }
}

TEST(Counter393, FallingEdgesCountAndClearWins) {
    const auto ct = [](int value) {
        // The top bit is shifted without a mask, so value must lie in 0 to 15. The lambda at below
        // has the same limit.
        return devicetable::Levels({"CT0", "CT1", "CT2", "CT3"},
                                   {value & 1, (value >> 1) & 1, (value >> 2) & 1, value >> 3});
    };
    const auto at = [](int value) {
        return std::vector<In>{{"CT0", value & 1},
                               {"CT1", (value >> 1) & 1},
                               {"CT2", (value >> 2) & 1},
                               {"CT3", value >> 3}};
    };
    const std::vector<Out> unknown =
        devicetable::Levels({"CT0", "CT1", "CT2", "CT3"}, {X, X, X, X});
    // This counter steps when CK goes from 1 to 0, the opposite of the presettable types. An
    // unknown clock makes the count unknown, except at the reset instant, where 5 stays 5.
    const std::vector<Case> cases{
        {"clear regardless of the clock", {{"CLR", 1}, {"CK", 0}}, {{"CK", 1}}, at(9), ct(0)},
        {"15 wraps on a falling edge", {{"CLR", 0}, {"CK", 0}}, {{"CK", 1}}, at(15), ct(0)},
        {"a rising edge changes nothing", {{"CLR", 0}, {"CK", 1}}, {{"CK", 0}}, at(5), ct(5)},
        {"falling edge counts", {{"CLR", 0}, {"CK", 0}}, {{"CK", 1}}, at(5), ct(6)},
        {"unknown clock", {{"CLR", 0}, {"CK", X}}, {}, at(5), unknown},
        {"unknown clock at the reset instant", {{"CLR", 0}, {"CK", X}}, {}, at(5), ct(5), true},
        {"unknown clear", {{"CLR", X}, {"CK", 0}}, {}, at(5), unknown},
        {"violation with the option on",
         {{"CLR", 0}, {"CK", 0}},
         {{"CK", 1}},
         at(5),
         unknown,
         false,
         true,
         true},
        {"violation with the option off",
         {{"CLR", 0}, {"CK", 0}},
         {{"CK", 1}},
         at(5),
         ct(6),
         false,
         true,
         false}};
    for (const Case& k : cases) {
        // A fresh circuit for each case keeps edge times and levels of one case out of the next.
        DigitalCircuit c;
        RunCase(c, *Add393(c), k, ViolateBaseRecords);
    }
    DigitalCircuit c;
    CDigitalModel* model = Add393(c);
    model->FindModelPin("CT2")->m_name = "gone";
    ScriptedUi ui;
    model->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"One or more pins on 74393 are not defined."});
}

}  // namespace

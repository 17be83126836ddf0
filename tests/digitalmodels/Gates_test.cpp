/*
 * Checks the basic gates: their answers for 0, 1, unknown and undriven inputs, how they find their
 * output pin, and what they put into the event queue. The truth tables go through GateBench, which
 * sets the input pins, evaluates once and reads the decided pair. The queue tests work on a
 * circuit directly and never take events out, so the count grows with each scheduled change. An
 * evaluation writes a pin's new level and strength, and a driving pin is queued when that pair
 * differs from what it last scheduled.
 */
#include "digitalmodels/Gates.h"

#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "platform/ScriptedUi.h"

namespace {

constexpr int X = -1;  // unknown
constexpr int U = -2;  // undriven

// Level and strength are compared together: 3 is a driven output, 1 a floating one.
struct Output {
    int level;
    int strength;
    friend bool operator==(const Output&, const Output&) = default;
};

// Lets a failed comparison print the pair as level,strength, for example -1,1 for a floating
// output.
std::ostream& operator<<(std::ostream& os, const Output& o) {
    return os << o.level << "," << o.strength;
}

// Evaluates a model of the type with the given input levels (in the type's
// pin order, outputs skipped) and answers the new pair of the output.
class GateBench {
public:
    // The circuit owns the model, so the pointer is good for the life of the bench.
    GateBench(int typeId, const PinSetup& setup, const std::string& output = "Y")
        : m_output(output) {
        m_model = m_circuit.Add("U1", typeId, setup);
    }
    Output Evaluate(const std::vector<int>& inputs) {
        size_t next = 0;
        for (int i = 0; i < m_model->GetPinCount(); ++i) {
            TModelPin* pin = m_model->GetModelPin(i);
            if (pin->IsOutput()) continue;
            // at throws if the caller gives too few levels; the count checked after the loop
            // catches too many.
            pin->inputLevel = inputs.at(next++);
            pin->inputStrength = 3;
        }
        EXPECT_EQ(next, inputs.size());
        m_model->Evaluate(&m_circuit.doc, nullptr);
        const TModelPin* y = m_model->FindModelPin(m_output);
        // These are the levels just decided; no time passes, so they have not reached the output
        // yet.
        return {y->newLevel, y->newStrength};
    }
    // Lets a test add or rename pins before it evaluates.
    CDigitalModel* Model() { return m_model; }

private:
    DigitalCircuit m_circuit;
    CDigitalModel* m_model;
    std::string m_output;
};

struct GateCase {
    const char* name;
    int typeId;
    PinSetup setup;
    std::vector<int> inputs;
    Output out;
};

// A controlling input decides even beside an unknown one: 0 and X into a NAND give 1, and 1 and X
// into an OR give 1. XOR has no such input, so any unknown makes its result unknown. An
// open-collector output that would be high answers X at strength 1, because it merely lets go of
// the wire.
TEST(Gates, ThreeValuedTruthTables) {
    const PinSetup nand = kNandPins, andGate = kAndPins;
    const PinSetup andOc{{"Y"}, {}, {"Y"}};
    // The second list inverts Y, and the third, used in the line above, makes it open collector.
    const PinSetup inverter{{"Y"}, {"Y"}, {}};
    const GateCase cases[] = {
        {"NAND 0,x", 58, nand, {0, X}, {1, 3}},
        {"NAND 1,1", 58, nand, {1, 1}, {0, 3}},
        {"NAND 1,x", 58, nand, {1, X}, {X, 3}},
        {"AND OC 1,1 floats", 66, andOc, {1, 1}, {X, 1}},
        {"AND OC 0 drives", 66, andOc, {0, 1}, {0, 3}},
        {"AND 1,1", 65, andGate, {1, 1}, {1, 3}},
        {"AND3 1,1,?", 68, andGate, {1, 1, U}, {X, 3}},
        {"inverter of undriven", 61, inverter, {U}, {X, 3}},
        {"inverter of 0", 61, inverter, {0}, {1, 3}},
        {"NAND8 all 1", 76, nand, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 3}},
        {"OR 1,x", 77, andGate, {1, X}, {1, 3}},
        {"OR 0,0", 77, andGate, {0, 0}, {0, 3}},
        {"OR 0,?", 77, andGate, {0, U}, {X, 3}},
        {"NOR 0,0", 60, nand, {0, 0}, {1, 3}},
        {"NOR OC 0,0 floats", 82, {{"Y"}, {"Y"}, {"Y"}}, {0, 0}, {X, 1}},
        {"XOR 1,0", 18, andGate, {1, 0}, {1, 3}},
        {"XOR 1,1", 18, andGate, {1, 1}, {0, 3}},
        {"XOR 1,x", 18, andGate, {1, X}, {X, 3}},
        {"XNOR 1,1", 45, nand, {1, 1}, {1, 3}},
    };
    for (const GateCase& k : cases) {
        // A new bench for each case, so no level or schedule carries over.
        GateBench bench(k.typeId, k.setup);
        EXPECT_EQ(bench.Evaluate(k.inputs), k.out) << k.name;
    }
}

// With three inputs this is not parity, which would give 1 for three highs.
TEST(Gates, ExclusiveOrOfThreeHighInputsIsLow) {
    GateBench bench(18, kAndPins);
    bench.Model()->AddModelPin("C", kDirectionInput);
    EXPECT_EQ(bench.Evaluate({1, 1, 1}), (Output{0, 3}));
    EXPECT_EQ(bench.Evaluate({1, 0, 0}), (Output{1, 3}));
}

TEST(Gates, FourInputNorWithStrobe) {
    const PinSetup nor4{{"Y"}, {"Y"}, {"Y"}};  // flags on "Y" are not applied
    struct Case {
        std::vector<int> gabcd;
        Output out;
    };
    // The first level is the strobe G. At 0 it holds the output high even with A, B and D at 1; at
    // 1 the output is the NOR of the four. A strobe of 0 does not hide an unknown: with B at X the
    // output is unknown too.
    const Case cases[] = {{{0, 1, 1, 0, 1}, {1, 3}},
                          {{1, 0, 0, 0, 0}, {1, 3}},
                          {{1, 0, 0, 1, 0}, {0, 3}},
                          {{0, 0, X, 0, 0}, {X, 3}},
                          {{U, 0, 0, 0, 0}, {X, 3}}};
    for (const Case& k : cases) {
        GateBench bench(32, nor4);
        EXPECT_EQ(bench.Evaluate(k.gabcd), k.out);
    }
}

TEST(Gates, TheOutputIsFoundWhateverItsCase) {
    GateBench bench(58, kNandPins);
    bench.Model()->FindModelPin("Y")->m_name = "y";
    // The bench itself looks for Y as well, so this also relies on its search ignoring case.
    EXPECT_EQ(bench.Evaluate({1, 1}), (Output{0, 3}));
}

// The output is the first pin a search for "Y" finds at that evaluation,
// after whatever renaming came before it.
TEST(Gates, TheOutputIsThePinNamedYAtEachEvaluation) {
    // kAndPins sets no inversion, so with both inputs at 1 the types 58, 77 and 18 decide 1, 1 and
    // 0.
    for (const int typeId : {58, 77, 18}) {
        DigitalCircuit c;
        ScriptedUi ui;
        CDigitalModel* gate = c.Add("U1", typeId, kAndPins);
        TModelPin* y = gate->FindModelPin("Y");
        TModelPin* a = gate->FindModelPin("A");
        for (const char* name : {"A", "B"}) gate->FindModelPin(name)->inputLevel = 1;
        gate->Evaluate(&c.doc, nullptr);
        ASSERT_EQ(c.doc.eventQueue.GetCount(), 1) << typeId;
        EXPECT_EQ(c.doc.eventQueue.GetHead()->pin, y) << typeId;

        // An input renamed "y" ahead of the output is found first: it takes
        // the new level, and an input schedules nothing.
        a->m_name = "y";
        gate->FindModelPin("B")->inputLevel = 0;
        gate->Evaluate(&c.doc, nullptr);
        EXPECT_EQ(c.doc.eventQueue.GetCount(), 1) << typeId;
        // The real output still holds its first decision, since the new one went to the renamed
        // input.
        EXPECT_EQ(y->newLevel, typeId == 18 ? 0 : 1) << typeId;

        a->m_name = "A";
        gate->Evaluate(&c.doc, nullptr);
        // With the name restored, A = 1 and B = 0 reach the output: 0 for type 58, and 1 for types
        // 77 and 18.
        EXPECT_EQ(y->newLevel, typeId == 58 ? 0 : 1) << typeId;
    }
}

TEST(Gates, AGateWithoutItsOutputDoesNotEvaluate) {
    struct Case {
        int typeId;
        const char* message;
    };
    // A null message means that the type must skip the evaluation silently.
    const Case cases[] = {{58, nullptr},
                          {77, "Output pin of model for OR device should be named 'Y'"},
                          {18, "Output pin of model for XOR device should be named 'Y'"},
                          {32, nullptr}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* gate = c.Add("U1", k.typeId, kAndPins);
        gate->FindModelPin("Y")->m_name = "Out";
        ScriptedUi ui;
        gate->Evaluate(&c.doc, nullptr);
        EXPECT_TRUE(c.doc.eventQueue.IsEmpty()) << k.typeId;
        if (k.message == nullptr) {
            EXPECT_TRUE(ui.Texts().empty()) << k.typeId;
        } else {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{k.message});
        }
    }
}

// An AND over no inputs could pass as true; the gate must instead decide nothing.
TEST(Gates, AGateWithoutInputsDoesNotEvaluate) {
    DigitalCircuit c;
    auto made = CreateDigitalModelByClass(58);
    made->AddModelPin("Y", kDirectionOutput);
    CDigitalModel* gate = c.Place("U1", std::move(made));
    gate->Evaluate(&c.doc, nullptr);
    EXPECT_TRUE(c.doc.eventQueue.IsEmpty());
}

TEST(Gates, SameDecisionTwiceSchedulesOnce) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    for (const char* name : {"A", "B"}) gate->FindModelPin(name)->inputLevel = 1;
    gate->Evaluate(&c.doc, nullptr);
    gate->Evaluate(&c.doc, nullptr);
    ASSERT_EQ(c.doc.eventQueue.GetCount(), 1);
    // The evaluation happens at time 0, so the event's time is the gate's delay of 100 units.
    EXPECT_EQ(c.doc.eventQueue.GetHead()->time, 100);
    EXPECT_EQ(c.doc.eventQueue.GetHead()->level, 0);
}

// Every pin that can drive is queued when its pair changes, not only "Y",
// as the kinds stand at that evaluation.
TEST(Gates, EveryDrivingPinIsQueued) {
    DigitalCircuit c;
    auto made = CreateDigitalModelByClass(58);
    for (const char* name : {"A", "B"}) made->AddModelPin(name, kDirectionInput);
    made->AddModelPin("Y", kDirectionOutput);
    TModelPin* z = made->AddModelPin("Z", kDirectionBidirectional);
    CDigitalModel* gate = c.Place("U1", std::move(made));
    for (const char* name : {"A", "B"}) gate->FindModelPin(name)->inputLevel = 1;
    // The gate decides Y alone, so the pair on Z is set by hand to give it a change to queue.
    z->newLevel = 1;
    z->newStrength = 3;
    gate->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(c.doc.eventQueue.GetCount(), 2);
    EXPECT_EQ(z->scheduledLevel, 1);

    // Z an input: Y alone drives; Z a driver again: its change is queued.
    z->SetKind(kDirectionInput);
    // Z now differs from its scheduled 1, but as an input it must not be queued; the third event
    // is Y falling to 0.
    z->newLevel = 0;
    gate->FindModelPin("B")->inputLevel = 0;
    c.doc.digitalTime += 1000;
    gate->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(c.doc.eventQueue.GetCount(), 3);
    EXPECT_EQ(z->scheduledLevel, 1);
    z->SetKind(kDirectionBidirectional);
    c.doc.digitalTime += 1000;
    gate->Evaluate(&c.doc, nullptr);
    // Y is unchanged, so the fourth event is Z's 0, held back until Z could drive again.
    EXPECT_EQ(c.doc.eventQueue.GetCount(), 4);
    EXPECT_EQ(z->scheduledLevel, 0);
}

TEST(Gates, CloneCarriesPinsAndState) {
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 58, kNandPins);
    gate->FindModelPin("A")->inputLevel = 1;
    // Clone returns a plain pointer that the caller has to own.
    std::unique_ptr<CElementInList> copy(gate->Clone());
    auto* clone = dynamic_cast<TAnd*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTypeId(), 58);
    ASSERT_EQ(clone->GetPinCount(), 3);
    EXPECT_EQ(clone->FindModelPin("A")->inputLevel, 1);
    // The copy needs pins of its own, or evaluating one gate would alter the other.
    EXPECT_NE(clone->FindModelPin("A"), gate->FindModelPin("A"));
    EXPECT_EQ(clone->FindModelPin("Y")->isInverted, 1);
}

}  // namespace

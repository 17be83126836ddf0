/*
 * Checks the adder, the two comparators and the constant level sources. Most tests write the
 * received levels straight into the pins, call Evaluate once and read the new output levels, so
 * neither wires nor simulated time take part. The constant sources are wired up instead, because
 * what matters there is the level their wire takes on reset. Where a pin is renamed to make a
 * model incomplete, a ScriptedUi created before the evaluation collects the message.
 */
#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "digitalmodels/Adder.h"
#include "digitalmodels/Comparators.h"
#include "digitalmodels/Constants.h"
#include "platform/ScriptedUi.h"

namespace {

// Both markers are negative, so they can never equal a real 0 or 1: X is an unknown level and U an
// undriven one.
constexpr int X = -1;
constexpr int U = -2;

// Sets the received levels of the named pins.
void Receive(CDigitalModel& model, const std::vector<std::pair<std::string, int>>& levels) {
    for (const auto& [name, level] : levels) {
        TModelPin* pin = model.FindModelPin(name);
        // A fatal assertion leaves only this helper, so after a missing pin the calling test still
        // goes on, with the remaining levels unset.
        ASSERT_NE(pin, nullptr) << name;
        pin->inputLevel = level;
    }
}

// "<prefix>0".."<prefix>(n-1)" (or from 1) taking the bits of the value.
std::vector<std::pair<std::string, int>> Bits(const std::string& prefix, int value, int n,
                                              int first = 0) {
    std::vector<std::pair<std::string, int>> out;
    // The least significant bit comes first: prefix A, value 5, four bits from 1 gives A1 = 1, A2
    // = 0, A3 = 1, A4 = 0.
    for (int i = 0; i < n; ++i)
        out.emplace_back(prefix + std::to_string(i + first), (value >> i) & 1);
    return out;
}

std::vector<int> NewLevels(const CDigitalModel& model, const std::vector<std::string>& names) {
    std::vector<int> levels;
    // The lookup result is used unchecked, so each name must exist on the model.
    for (const std::string& name : names) levels.push_back(model.FindModelPin(name)->newLevel);
    return levels;
}

TEST(Adder, FourBitSums) {
    struct Case {
        int a, b, c0;
        std::vector<int> out;
    };
    // Outputs are listed from sum1 up to C4: 9 + 8 + 1 = 18 is binary 10010, hence 0, 1, 0, 0, 1.
    // An undriven carry in makes all five unknown, even with both operands 0.
    const Case cases[] = {{15, 15, 1, {1, 1, 1, 1, 1}},
                          {5, 3, 0, {0, 0, 0, 1, 0}},
                          {9, 8, 1, {0, 1, 0, 0, 1}},
                          {0, 0, U, {X, X, X, X, X}}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* adder = c.Add("U1", 29, {{"sum1", "sum2", "sum3", "sum4", "C4"}, {}, {}});
        Receive(*adder, Bits("A", k.a, 4, 1));
        Receive(*adder, Bits("B", k.b, 4, 1));
        Receive(*adder, {{"C0", k.c0}});
        adder->Evaluate(&c.doc, nullptr);
        EXPECT_EQ(NewLevels(*adder, {"sum1", "sum2", "sum3", "sum4", "C4"}), k.out)
            << k.a << "+" << k.b << "+" << k.c0;
        // The strength stays 3 in the unknown case too; only the level is lost.
        EXPECT_EQ(adder->FindModelPin("C4")->newStrength, 3);
    }
}

TEST(Adder, MissingPinsAreReported) {
    DigitalCircuit c;
    CDigitalModel* adder = c.Add("U1", 29, {{"sum1", "sum2", "sum3", "sum4", "C4"}, {}, {}});
    adder->FindModelPin("C0")->m_name = "Cin";
    ScriptedUi ui;
    adder->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"7483 doesn't have the correct pins."});
    // An empty queue shows that the evaluation gave up before scheduling any output.
    EXPECT_TRUE(c.doc.eventQueue.IsEmpty());
}

TEST(Comparator7485, FunctionTable) {
    struct Case {
        int p, q, lt, eq, gt;
        std::vector<int> out;  // P<Q, P=Q, P>Q
    };
    // The cascade inputs count only when P equals Q, so 3 against 9 ignores a high "=". For equal
    // operands a high "=" wins over ">", no input high gives both outer outputs high, and "<" with
    // ">" gives none. An unknown "<" spoils all three outputs even though "=" is high.
    const Case cases[] = {
        {9, 3, 0, 0, 0, {0, 0, 1}}, {3, 9, 0, 1, 0, {1, 0, 0}}, {5, 5, 0, 0, 0, {1, 0, 1}},
        {5, 5, 0, 1, 1, {0, 1, 0}}, {5, 5, 1, 0, 0, {1, 0, 0}}, {5, 5, 0, 0, 1, {0, 0, 1}},
        {5, 5, 1, 0, 1, {0, 0, 0}}, {5, 5, X, 1, 0, {X, X, X}},
    };
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* comp = c.Add("U1", 30, {{"P<Q", "P=Q", "P>Q"}, {}, {}});
        Receive(*comp, Bits("P", k.p, 4));
        Receive(*comp, Bits("Q", k.q, 4));
        Receive(*comp, {{"<", k.lt}, {"=", k.eq}, {">", k.gt}});
        comp->Evaluate(&c.doc, nullptr);
        EXPECT_EQ(NewLevels(*comp, {"P<Q", "P=Q", "P>Q"}), k.out)
            << k.p << " vs " << k.q << " cascade " << k.lt << k.eq << k.gt;
    }
}

TEST(Comparator7485, MissingPinsAreReported) {
    DigitalCircuit c;
    CDigitalModel* comp = c.Add("U1", 30, {{"P<Q", "P=Q", "P>Q"}, {}, {}});
    comp->FindModelPin("=")->m_name = "EQ";
    ScriptedUi ui;
    comp->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"7485 comparator doesn't have the correct pins."});
}

TEST(IdentityComparator, EnableAndActiveLowOutput) {
    struct Case {
        int p, q, enable;
        bool inverted;
        int level, strength;
    };
    // Enable is active low: equal operands give 1 with enable 0 and 0 with enable 1, and an
    // inverted pin swaps the two. An undriven enable gives an unknown level at strength 0, unlike
    // the 3 of the other rows.
    const Case cases[] = {{0xA5, 0xA5, 0, false, 1, 3}, {0xA5, 0xA4, 0, false, 0, 3},
                          {0xA5, 0xA5, 1, false, 0, 3}, {0xA5, 0xA5, 1, true, 1, 3},
                          {0xA5, 0xA5, 0, true, 0, 3},  {0xA5, 0xA5, U, false, X, 0}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* comp = c.Add("U1", 39, {{"PeqQ"}, {}, {}});
        comp->FindModelPin("PeqQ")->isInverted = k.inverted ? 1 : 0;
        Receive(*comp, Bits("P", k.p, 8));
        Receive(*comp, Bits("Q", k.q, 8));
        Receive(*comp, {{"Eq", k.enable}});
        comp->Evaluate(&c.doc, nullptr);
        const TModelPin* out = comp->FindModelPin("PeqQ");
        EXPECT_EQ(out->newLevel, k.level) << k.p << " " << k.q << " " << k.enable;
        EXPECT_EQ(out->newStrength, k.strength);
    }
    DigitalCircuit c;
    CDigitalModel* comp = c.Add("U1", 39, {{"PeqQ"}, {}, {}});
    comp->FindModelPin("P7")->m_name = "P8";
    ScriptedUi ui;
    comp->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"745xx Comparator doesn't have the correct pins."});
}

TEST(ConstantSources, DriveTheirWireAtOnce) {
    struct Case {
        int typeId;
        int level, strength;
    };
    // Two of the types drive weakly, at strength 2, and two strongly, at strength 3, with one high
    // and one low in each pair.
    const Case cases[] = {{42, 1, 2}, {124, 0, 2}, {8, 0, 3}, {163, 1, 3}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* source = c.Add("P1", k.typeId, {});
        auto* probe = static_cast<TestProbe*>(c.Place("T", TestProbe::Make()));
        CWire* wire = c.Join("n", {{source, "port"}, {probe, "in"}});
        // No step follows the reset, so the wire must already carry the level when it returns.
        c.doc.ResetDigitalSim(0);
        EXPECT_EQ(wire->level, k.level) << k.typeId;
        EXPECT_EQ(wire->strength, k.strength) << k.typeId;
        const TModelPin* pin = source->FindModelPin("port");
        EXPECT_EQ(pin->scheduledLevel, k.level);
        EXPECT_EQ(pin->newStrength, k.strength);
        EXPECT_TRUE(c.doc.eventQueue.IsEmpty()) << "no event";
    }
}

TEST(ConstantSources, APullUpGivesWayToAStrongDriver) {
    DigitalCircuit c;
    CDigitalModel* pullUp = c.Add("R1", 42, {});
    auto* driver = static_cast<TestSource*>(c.Place("S", TestSource::Make()));
    auto* probe = static_cast<TestProbe*>(c.Place("T", TestProbe::Make()));
    CWire* wire = c.Join("n", {{pullUp, "port"}, {driver, "port"}, {probe, "in"}});
    c.doc.ResetDigitalSim(0);
    // The driver has not been set yet, so the pull-up alone decides the wire. Afterwards strength
    // 3 overrides strength 2 and the wire goes low.
    EXPECT_EQ(wire->level, 1);
    EXPECT_EQ(wire->strength, 2);
    driver->Set(c.doc, 0);
    c.doc.StepDigitalSim();
    EXPECT_EQ(wire->level, 0);
    EXPECT_EQ(wire->strength, 3);
    EXPECT_EQ(probe->seen.back(), (std::pair<int64_t, int>{0, 0}));
}

TEST(ConstantSources, KeepWiresAndPinChoice) {
    DigitalCircuit c;
    // Built by hand so that its only pin is called "out", which forces the fallback to the first
    // pin.
    auto made = CreateDigitalModelByClass(42);
    made->AddModelPin("out", kDirectionOutput);
    CDigitalModel* pullUp = c.Place("R1", std::move(made));
    CWire* wire = c.Join("n", {{pullUp, "out"}});
    // With true as the last argument the pin takes its drive level but the wire is not listed as
    // changed; the later Evaluate is what adds it.
    pullUp->ResetState(&c.doc, nullptr, true);
    EXPECT_EQ(pullUp->GetModelPin(0)->driveLevel, 1) << "the first pin when none is named port";
    EXPECT_TRUE(c.doc.GetCOSList().empty()) << "a pull-up keeps the wires when asked";
    pullUp->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(c.doc.GetCOSList(), std::vector<CWire*>{wire});

    auto empty = CreateDigitalModelByClass(163);
    empty->ResetState(&c.doc, nullptr, false);  // no pins: nothing to drive
    empty->Evaluate(&c.doc, nullptr);
}

}  // namespace

/*
 * Checks the bus-driver models by driving their input pins and comparing the level and strength
 * expected on each listed output. The first tests work on a single model's pins, in tables of
 * separate cases or in sequences where one row's register contents matter to the next. The later
 * tests build circuits of named sources and wires, copy them through an archive before running
 * them, and require the original and the copy to give the same readings. In those runs the sources
 * are set first, then the simulation steps, and only then are the wires read.
 */
#include "digitalmodels/BusDrivers.h"

#include <gtest/gtest.h>

#include <map>

#include "digitalmodels/device_table_support.h"
#include "platform/FileVersion.h"

using namespace devicetable;

namespace {

// Numbers start at 1, so DriverNames("A%d", 8) gives A1 to A8. The format must hold exactly one
// int conversion, and a name longer than 15 characters would be cut by snprintf.
std::vector<std::string> DriverNames(const std::string& format, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, format.c_str(), i);
        names.push_back(name);
    }
    return names;
}

const std::vector<std::string> kA8 = DriverNames("A%d", 8);
const std::vector<std::string> kB8 = DriverNames("B%d", 8);

// Bits puts bit 0 of its value on the pin numbered 1, so the value 1 raises A1 alone. A strength
// of 1 marks a floating side, while 0 goes with an enable or direction that is undriven or
// unknown.
TEST(Transceiver245, EnableDirectionAndOpenCollectorSides) {
    const PinSetup setup{Join({kA8, kB8}), {}, {}};
    RunTable(33, setup,
             {
                 {"A to B, 1 on a side without three-state",
                  Join({{{"G", 1}, {"Dir", 0}}, Bits("A", 1, 8, 1)}),
                  {{"B1", 1, 1}, {"B2", 0}, {"A1", X, 1}}},
                 {"B to A",
                  Join({{{"G", 1}, {"Dir", 1}}, Bits("B", 2, 8, 1)}),
                  {{"A1", 0}, {"A2", 1, 1}, {"B2", X, 1}}},
                 {"disabled floats both sides",
                  Join({{{"G", 0}, {"Dir", 0}}, Bits("A", 1, 8, 1)}),
                  {{"A1", X, 1}, {"B1", X, 1}, {"B8", X, 1}}},
                 {"enable undriven",
                  Join({{{"G", U, 0}, {"Dir", 0}}, Bits("A", 1, 8, 1)}),
                  {{"A1", X, 0}, {"B1", X, 0}}},
                 {"direction unknown",
                  Join({{{"G", 1}, {"Dir", X}}, Bits("A", 1, 8, 1)}),
                  {{"A3", X, 0}, {"B3", X, 0}}},
             });
    // The published active-low enable and direction sense come from the
    // flags; a three-state side drives its 1 strongly.
    DigitalCircuit c;
    // The second list inverts the sense of the pins it names. With G and Dir in it, G low enables
    // and Dir high means A to B, the reverse of the table above. The input value 3 raises A1 and
    // A2; B1 follows as 1, but B2 is listed too and so shows 0.
    CDigitalModel* xceiver = c.Add("U1", 33, {Join({kA8, kB8}), {"G", "Dir", "B2"}, {}});
    for (const std::string& b : kB8) xceiver->FindModelPin(b)->isTriState = 1;
    RunCase(c, *xceiver,
            {"G low, Dir high passes A to B",
             Join({{{"G", 0}, {"Dir", 1}}, Bits("A", 3, 8, 1)}),
             {{"B1", 1}, {"B2", 0}, {"B3", 0}}});
}

TEST(Buffer244, GroupsAndDisabledOutputs) {
    const std::vector<std::string> y1 = DriverNames("1Y%d", 4), y2 = DriverNames("2Y%d", 4);
    const PinSetup setup{Join({y1, y2}), {"1G", "2G"}, {}};
    // With bit 0 first, 0b0110 puts 0, 1, 1, 0 on 1A1 to 1A4, and 0b1001 puts 1, 0, 0, 1 on 2A1 to
    // 2A4. The two patterns are complements, so swapped groups would show.
    const std::vector<In> data = Join({Bits("1A", 0b0110, 4, 1), Bits("2A", 0b1001, 4, 1)});
    DigitalCircuit c;
    CDigitalModel* buffer = c.Add("U1", 35, setup);
    // Only some outputs are three-state, so that the disabled cases show both kinds side by side.
    for (const std::string& y : {"1Y1", "1Y2", "2Y1"}) buffer->FindModelPin(y)->isTriState = 1;
    RunCase(c, *buffer,
            {"both enabled", Join({{{"1G", 0}, {"2G", 0}}, data}),
             Join({Levels(y1, {0, 1, 1, 0}), Levels(y2, {1, 0, 0, 1})})});
    // 1A2 and 1A3 are still 1 here, so the zeros on 1Y2 and 1Y3 come from the disabled group and
    // not from the data. Only the three-state pins drop to strength 1, and group 2 keeps passing
    // its inputs.
    RunCase(c, *buffer,
            {"group 1 disabled",
             Join({{{"1G", 1}, {"2G", 0}}, data}),
             {{"1Y1", 0, 1}, {"1Y2", 0, 1}, {"1Y3", 0}, {"1Y4", 0}, {"2Y1", 1}, {"2Y4", 1}}});
    RunCase(c, *buffer,
            {"group 2 enable undriven",
             Join({{{"1G", 0}, {"2G", U, 0}}, data}),
             {{"1Y2", 1}, {"2Y1", X, 1}, {"2Y2", X}}});
    // A model with fewer pairs drives the pairs it has.
    DigitalCircuit d;
    // Missing data pairs are tolerated, unlike a missing enable pin, which makes the model skip
    // its evaluation. The value 3 on the two remaining inputs must reach 1Y1 and 1Y2.
    CDigitalModel* small = AddWithout(d, 35, setup, {"1A3", "1A4", "1Y3", "1Y4"});
    RunCase(d, *small,
            {"two pairs", Join({{{"1G", 0}, {"2G", 0}}, Bits("1A", 3, 2, 1), Bits("2A", 0, 4, 1)}),
             Join({Levels({"1Y1", "1Y2"}, {1, 1}), Levels(y2, {0, 0, 0, 0})})});
}

TEST(Buffer541, WireLevelEnables) {
    const std::vector<std::string> y = DriverNames("Y%d", 8);
    const PinSetup setup{y, {"G1"}, {}};  // the enables act on the wire whatever the flag
    // 0x81 has bits 0 and 7 set, so only Y1 and Y8 are 1 when both enables are low. An undriven G2
    // must give the same floating result as a high one.
    RunTable(38, setup,
             {
                 {"enabled", Join({{{"G1", 0}, {"G2", 0}}, Bits("A", 0x81, 8, 1)}),
                  Levels(y, {1, 0, 0, 0, 0, 0, 0, 1})},
                 {"G2 high", Join({{{"G1", 0}, {"G2", 1}}, Bits("A", 0x81, 8, 1)}),
                  Levels(y, std::vector<int>(8, X), 1)},
                 {"G2 undriven", Join({{{"G1", 0}, {"G2", U, 0}}, Bits("A", 0x81, 8, 1)}),
                  Levels(y, std::vector<int>(8, X), 1)},
             });
    // G1 is not flagged in this setup and a low level still enables, which together with the table
    // above shows that the flag has no effect on it. The output flag does count: A2 is 0, so Y2
    // reads 1.
    RunTable(38, {y, {"Y2"}, {}},
             {{"inverted output",
               Join({{{"G1", 0}, {"G2", 0}}, Bits("A", 0x81, 8, 1)}),
               {{"Y1", 1}, {"Y2", 1}}}});
}

// The outputs invert without any flag on them: A3 high gives Y3 low and the rest high. The
// disabled case sets all inputs to 1, which would give zeros if enabled, so the ones prove the
// enable works. A single undriven input is enough to make all six outputs unknown.
TEST(Driver436, InvertingWithEnables) {
    const std::vector<std::string> y = DriverNames("Y%d", 6);
    const PinSetup setup{y, {"G2"}, {}};
    RunTable(
        159, setup,
        {
            {"enabled, A3 high", Join({{{"G1", 1}, {"G2", 0}}, Bits("A", 0b000100, 6, 1)}),
             Levels(y, {1, 1, 0, 1, 1, 1})},
            {"disabled", Join({{{"G1", 1}, {"G2", 1}}, Bits("A", 0b111111, 6, 1)}),
             Levels(y, std::vector<int>(6, 1))},
            {"input undriven", Join({{{"G1", 1}, {"G2", 0}, {"A5", U, 0}}, Bits("A", 0, 4, 1)}),
             Levels(y, std::vector<int>(6, X), 0)},
        });
}

const PinSetup k646{{}, {}, {}};

// Levels are as on the wire: G low enables, Dir 1 passes A to B and 0 passes B to A. SAB or SBA at
// 1 shows the stored byte instead of the live one. The B register's pins default to 0, so cases
// about the A register can omit them.
std::vector<In> Control646(int g, int dir, int cab, int sab, int cba = 0, int sba = 0) {
    return {{"G", g}, {"Dir", dir}, {"CAB", cab}, {"SAB", sab}, {"CBA", cba}, {"SBA", sba}};
}

// Bit i goes to pins[i], so 0x3C expects 1 on the third to sixth pins. A negative value means
// unknown on every pin; it is tested before the shift because the bits of -1 would otherwise read
// as all ones.
std::vector<Out> Side(const std::vector<std::string>& pins, int value, int strength = 3) {
    std::vector<Out> out;
    for (size_t i = 0; i < pins.size(); ++i)
        out.push_back({pins[i], value < 0 ? X : (value >> i) & 1, strength});
    return out;
}

// The rows depend on their order, since the A register must carry 0x3C from the second row onward.
// CAB rises again while Dir points from B to A, and the following row selects the register with A
// at 0: B still showing 0x3C proves that edge stored nothing.
TEST(Transceiver646, RealTimeStoredAndFloatingSides) {
    RunSequence(
        41, k646,
        {
            {"A to B live", Join({Control646(0, 1, 0, 0), Bits("A", 0x3C, 8, 1)}),
             Join({Side(kB8, 0x3C), Side(kA8, -1, 1)})},
            {"CAB rises: A stored", Join({Control646(0, 1, 1, 1), Bits("A", 0x3C, 8, 1)}),
             Side(kB8, 0x3C)},
            {"A changes, B shows the register",
             Join({Control646(0, 1, 1, 1), Bits("A", 0xC3, 8, 1)}), Side(kB8, 0x3C)},
            {"CAB falls", Join({Control646(0, 1, 0, 1), Bits("A", 0x11, 8, 1)}), Side(kB8, 0x3C)},
            {"back to live", Join({Control646(0, 1, 0, 0), Bits("A", 0x11, 8, 1)}),
             Side(kB8, 0x11)},
            {"B to A: CAB edges store nothing",
             Join({Control646(0, 0, 1, 1, 0, 0), Bits("B", 0x77, 8, 1)}),
             Join({Side(kA8, 0x77), Side(kB8, -1, 1)})},
            {"the A register kept its byte", Join({Control646(0, 1, 0, 1), Bits("A", 0, 8, 1)}),
             Side(kB8, 0x3C)},
            {"G high floats both", Control646(1, 1, 0, 1),
             Join({Side(kA8, -1, 1), Side(kB8, -1, 1)})},
            {"G undriven", std::vector<In>{{"G", U, 0}},
             Join({Side(kA8, -1, 0), Side(kB8, -1, 0)})},
            {"Dir unknown writes nothing", Control646(0, X, 0, 1),
             Join({Side(kA8, -1, 0), Side(kB8, -1, 0)})},
        });
}

// The first row expects nothing; it only holds CBA low so that the second row is a rising edge.
// After 0x5A is stored, B changes with CBA still high, so A keeps 0x5A until SBA goes to 0 and
// lets 0x0F through.
TEST(Transceiver646, BRegisterClockedByCBA) {
    RunSequence(41, k646,
                {
                    {"CBA low", Join({Control646(0, 0, 0, 0, 0, 1), Bits("B", 0x5A, 8, 1)}), {}},
                    {"CBA rises", Join({Control646(0, 0, 0, 0, 1, 1), Bits("B", 0x5A, 8, 1)}),
                     Side(kA8, 0x5A)},
                    {"B changes", Join({Control646(0, 0, 0, 0, 1, 1), Bits("B", 0x0F, 8, 1)}),
                     Side(kA8, 0x5A)},
                    {"live path", Join({Control646(0, 0, 0, 0, 1, 0), Bits("B", 0x0F, 8, 1)}),
                     Side(kA8, 0x0F)},
                });
}

TEST(BusDrivers, MissingPinsSkipTheEvaluation) {
    // Each row names a class code, its setup, the one pin left out and the message expected.
    // Control, data and output pins all appear, because lacking any of these must stop the
    // evaluation.
    ExpectSkippedWithout({
        {41, k646, "SAB", "One or more pins are not defined."},
        {41, k646, "B8", "One or more pins are not defined."},
        {33, {kB8, {}, {}}, "Dir", "One or more pins are not defined."},
        {33, {kB8, {}, {}}, "A4", "One or more pins are not defined."},
        {35, {DriverNames("1Y%d", 4), {}, {}}, "1G", "One or more pins are not defined."},
        {38, {DriverNames("Y%d", 8), {}, {}}, "G2", "One or more pins are not defined."},
        {159, {DriverNames("Y%d", 6), {}, {}}, "Y6", "One or more pins are not defined."},
    });
}

// A bus line driven by a 245, a 244 and a pull-up.
struct BusLine {
    explicit BusLine(DigitalCircuit& c) {
        const auto source = [&c](const std::string& name) {
            return static_cast<TestSource*>(c.Place(name, TestSource::Make()));
        };
        xceiver = c.Add("U1", 33, {kB8, {}, {}});
        // Without three-state, a 1 on this side has only strength 1, as in the 245 table, and
        // would not stand as a full drive on the shared wire.
        for (const std::string& b : kB8) xceiver->FindModelPin(b)->isTriState = 1;
        // Listing 1G makes the buffer's enable active low, while the transceiver's unlisted G is
        // active high. The step table in the test relies on this difference.
        buffer = c.Add("U2", 35, {DriverNames("1Y%d", 4), {"1G"}, {}});
        buffer->FindModelPin("1Y1")->isTriState = 1;
        CDigitalModel* pullUp = c.Add("R1", 42, {});
        c.Join("g245", {{source("G245"), "port"}, {xceiver, "G"}});
        c.Join("dir", {{source("DIR"), "port"}, {xceiver, "Dir"}});
        c.Join("a245", {{source("A245"), "port"}, {xceiver, "A1"}});
        c.Join("g244", {{source("G244"), "port"}, {buffer, "1G"}});
        c.Join("a244", {{source("A244"), "port"}, {buffer, "1A1"}});
        c.Join("bus", {{xceiver, "B1"}, {buffer, "1Y1"}, {pullUp, "port"}});
    }
    CDigitalModel* xceiver;
    CDigitalModel* buffer;
};

// Each step: G of the 245, its A1, 1G of the 244 (active low), its 1A1;
// the bus's level and strength after the step.
std::vector<std::pair<int, int>> RunBus(CCktDoc& doc,
                                        const std::map<std::string, CDigitalModel*>& models,
                                        const std::vector<std::array<int, 4>>& steps) {
    // The map must hold a TestSource under each name used: at() throws for an unknown name, but
    // the cast does not check the type.
    const auto set = [&](const char* name, int level) {
        static_cast<TestSource*>(models.at(name))->Set(doc, level);
    };
    doc.initialConditionMode = 0;
    // The reset happens once, before any source is set, so the rows run on from one another and do
    // not each start afresh.
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(1000);
    set("DIR", 0);
    std::vector<std::pair<int, int>> seen;
    for (const auto& [g245, a245, g244, a244] : steps) {
        set("G245", g245);
        set("A245", a245);
        set("G244", g244);
        set("A244", a244);
        // All four sources are set before this single step, and the bus is read right after it, so
        // the interval has to be long enough for a change to pass through a driver to the wire.
        doc.StepDigitalSim();
        const CWire* bus = doc.FindWireByName("bus");
        // The strength is kept because the level alone cannot tell a driven 1, {1, 3}, from the
        // pull-up's 1, {1, 2}.
        seen.emplace_back(bus->level, bus->strength);
    }
    return seen;
}

// Gives the original circuit the same kind of map that the archive copy returns, so one run
// function serves both. Should two parts share a name, the one visited last replaces the other.
std::map<std::string, CDigitalModel*> ModelsByName(CCktDoc& doc) {
    std::map<std::string, CDigitalModel*> models;
    doc.ForEachDigitalPart(
        [&](CPartBase& part, CDigitalModel& model) { models[part.GetInstanceName()] = &model; });
    return models;
}

TEST(BusDrivers, SharedBusWithPullUp) {
    FileVersionScope versions(156, 156);
    DigitalCircuit original;
    BusLine line(original);
    const std::vector<std::array<int, 4>> steps = {
        {1, 1, 1, 0},  // the 245 drives 1
        {1, 0, 1, 1},  // the 245 drives 0
        {0, 0, 0, 0},  // the 244 drives 0
        {0, 0, 0, 1},  // the 244 drives 1
        {0, 0, 1, 0},  // all off: the pull-up's resistive 1
        {1, 1, 0, 0},  // both drive, opposite levels: conflict
        {1, 0, 0, 0},  // both drive 0
    };
    // Full drive is 3 and beats the pull-up's 2, so a driven 0 wins over the resistive 1. In the
    // sixth row the 245 drives 1 and the 244 drives 0, both at 3; neither wins and the level is X.
    const std::vector<std::pair<int, int>> expected = {{1, 3}, {0, 3}, {0, 3}, {1, 3},
                                                       {1, 2}, {X, 3}, {0, 3}};
    DigitalCircuit copy;
    // The copy is taken before either circuit runs, so both start from the state as built.
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    ASSERT_FALSE(read.empty());
    EXPECT_STREQ(read.at("U1")->GetClassRecord()->name, "TXCeiverNI");
    EXPECT_STREQ(read.at("U2")->GetClassRecord()->name, "TBB3Sx8");
    EXPECT_EQ(RunBus(original.doc, ModelsByName(original.doc), steps), expected);
    // Nothing sets up the copy again, so matching results need the three-state and inversion
    // settings to survive the archive.
    EXPECT_EQ(RunBus(copy.doc, read, steps), expected) << "archived and read back";
}

// A 646 passing A to B through its A register; A and B sides on wires.
std::vector<int> RunStore(CCktDoc& doc, const std::map<std::string, CDigitalModel*>& models) {
    const auto set = [&](const std::string& name, int level) {
        static_cast<TestSource*>(models.at(name))->Set(doc, level);
    };
    // Bit 0 goes to SA1: 0x96 raises SA2, SA3, SA5 and SA8.
    const auto setA = [&](int value) {
        for (int i = 1; i <= 8; ++i) set("SA" + std::to_string(i), (value >> (i - 1)) & 1);
    };
    // Answers -1 as soon as one wire is neither 0 nor 1; a real byte lies between 0 and 255, so
    // the two cannot be confused.
    const auto readB = [&doc]() {
        int value = 0;
        for (int i = 1; i <= 8; ++i) {
            const int level = doc.FindWireByName("b" + std::to_string(i))->level;
            if (level != 0 && level != 1) return -1;
            value |= level << (i - 1);
        }
        return value;
    };
    doc.initialConditionMode = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(1000);
    std::vector<int> seen;
    set("SG", 0);
    set("SDIR", 1);
    set("SSAB", 0);
    set("SCAB", 0);
    setA(0x96);
    doc.StepDigitalSim();
    seen.push_back(readB());  // live
    set("SSAB", 1);
    set("SCAB", 1);
    // CAB was low during the previous step, so this one sees a rising edge. A has not changed, so
    // the reading is 0x96 whether live or stored.
    doc.StepDigitalSim();
    seen.push_back(readB());  // stored on the edge
    // 0x69 is the complement of 0x96, so a B side still following A would differ in every bit.
    setA(0x69);
    doc.StepDigitalSim();
    seen.push_back(readB());  // A changed, B keeps the register
    set("SCAB", 0);
    // CAB low gets a step of its own so that the next 1 is a new rising edge, which stores 0x69.
    doc.StepDigitalSim();
    set("SCAB", 1);
    doc.StepDigitalSim();
    seen.push_back(readB());  // the next edge stores the new byte
    return seen;
}

TEST(Transceiver646, StoresAOnARealCABEdge) {
    FileVersionScope versions(156, 156);
    DigitalCircuit original;
    CDigitalModel* xceiver = original.Add("U1", 41, {{}, {}, {}});
    // Both sides become bidirectional because Dir decides which of them drives.
    for (const std::string& pin : Join({kA8, kB8}))
        xceiver->FindModelPin(pin)->SetKind(kDirectionBidirectional);
    for (const char* name : {"G", "DIR", "SAB", "CAB"}) {
        auto* source =
            static_cast<TestSource*>(original.Place(std::string("S") + name, TestSource::Make()));
        // The std::string makes this a comparison of text; two plain char pointers would compare
        // addresses. Only DIR differs in case from its pin name, Dir.
        original.Join(name,
                      {{source, "port"}, {xceiver, name == std::string("DIR") ? "Dir" : name}});
    }
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        auto* source = static_cast<TestSource*>(original.Place("SA" + n, TestSource::Make()));
        original.Join("a" + n, {{source, "port"}, {xceiver, "A" + n}});
        original.Join("b" + n, {{xceiver, "B" + n}});
    }
    // No source drives these two wires; the run passes A to B and does not use the B register.
    original.Join("cba", {{xceiver, "CBA"}});
    original.Join("sba", {{xceiver, "SBA"}});
    DigitalCircuit copy;
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    ASSERT_FALSE(read.empty());
    EXPECT_STREQ(read.at("U1")->GetClassRecord()->name, "TXCeiver646");
    const std::vector<int> expected = {0x96, 0x96, 0x96, 0x69};
    EXPECT_EQ(RunStore(original.doc, ModelsByName(original.doc)), expected);
    EXPECT_EQ(RunStore(copy.doc, read), expected) << "archived and read back";
}

}  // namespace

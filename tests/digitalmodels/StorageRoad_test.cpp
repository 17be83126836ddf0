// Storage devices on real wires driven by sources and stepped by the
// kernel: each circuit is run, then archived (models by class name), read
// back and run again, ending the same.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "digital/digital_support.h"
#include "platform/FileVersion.h"

namespace {

using Sources = std::map<std::string, TestSource*>;
using Script = std::function<std::vector<int64_t>(CCktDoc&, const Sources&)>;

// The source is filed under its name so that a script can look up "CLK" in either circuit and get
// the object that belongs to that circuit. The circuit holds the model; the map keeps plain
// pointers that are good only while the circuit lives.
TestSource* AddSource(DigitalCircuit& c, Sources& sources, const std::string& name) {
    auto* source = static_cast<TestSource*>(c.Place(name, TestSource::Make("1n")));
    sources[name] = source;
    return source;
}

// The wires' levels read as a number, the first wire lowest; unknown or
// undriven levels give -1.
int64_t WireValue(CCktDoc& doc, const std::vector<std::string>& wires) {
    // Each name must belong to an existing wire, since the lookup result is used without a null
    // check. With levels 1, 1, 0, 0 on q0 to q3 the result is 1 + 2 = 3. The level is widened to
    // 64 bits before the shift, so positions past 30 work too.
    int64_t value = 0;
    for (size_t i = 0; i < wires.size(); ++i) {
        const int level = doc.FindWireByName(wires[i])->level;
        if (level != 0 && level != 1) return -1;
        value |= int64_t{level} << i;
    }
    return value;
}

// With prefix "Q", count 8 and first 1 this gives Q1 to Q8; with first left at 0 it gives Q0 to
// Q7. The order matters because WireValue takes the first name as the lowest bit.
std::vector<std::string> StorageNames(const std::string& prefix, int count, int first = 0) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i + first));
    return names;
}

// Runs the script on the circuit and on its archived copy; both must end
// the same, and the original's result is returned for the caller's checks.
std::vector<int64_t> RunAndReadBack(DigitalCircuit& original, const Sources& sources,
                                    const Script& script) {
    // The version scope lasts to the end of the function, so it covers the archive round trip and
    // both runs.
    FileVersionScope versions(156, 156);
    DigitalCircuit copy;
    // The copy is taken before the script touches the original. Both runs therefore start from the
    // same state, and the copy does not inherit levels left by the first run.
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    EXPECT_FALSE(read.empty());
    const std::vector<int64_t> expected = script(original.doc, sources);
    Sources readSources;
    for (const auto& [name, source] : sources) {
        // The copy needs a map of its own sources, as the original's would drive the wrong
        // circuit. A source lost in the archive makes at() throw, and the cast relies on the model
        // coming back as a TestSource under its old name.
        readSources[name] = static_cast<TestSource*>(read.at(name));
    }
    EXPECT_EQ(script(copy.doc, readSources), expected);
    return expected;
}

// The simulation is reset and stepped once before a script sets any source. The tests read wires
// straight after a step, so the interval of 1000 must stay long enough for a change to pass
// through the circuit.
void Start(CCktDoc& doc) {
    doc.initialConditionMode = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(1000);
    doc.StepDigitalSim();
}

// An unknown name throws here, so a misspelt source ends the test and does not pass unnoticed.
void SetSource(CCktDoc& doc, const Sources& sources, const std::string& name, int level) {
    sources.at(name)->Set(doc, level);
}

TEST(StorageRoad, RingOfFour7474sCountsAsATwistedRing) {
    DigitalCircuit c;
    Sources sources;
    AddSource(c, sources, "CLK");
    AddSource(c, sources, "CLR");
    AddSource(c, sources, "PRE");
    // S and R stand in the second list, and the script makes R act by driving it to 0. The 74259
    // test leaves that list empty and clears with a 1.
    const PinSetup dff{{"Q", "Q'"}, {"S", "R"}, {}};
    std::vector<CDigitalModel*> ff;
    for (int i = 0; i < 4; ++i) ff.push_back(c.Add("U" + std::to_string(i), 24, dff));
    std::vector<std::pair<CDigitalModel*, std::string>> clock{{sources["CLK"], "port"}},
        clear{{sources["CLR"], "port"}}, preset{{sources["PRE"], "port"}};
    for (CDigitalModel* f : ff) {
        clock.push_back({f, "Ck"});
        clear.push_back({f, "R"});
        preset.push_back({f, "S"});
    }
    c.Join("clk", clock);
    c.Join("clr", clear);
    c.Join("pre", preset);
    // Each Q feeds the next D. The wire q3 has a single pin and exists so that the last output can
    // be read by name.
    for (int i = 0; i < 3; ++i) c.Join("q" + std::to_string(i), {{ff[i], "Q"}, {ff[i + 1], "D"}});
    c.Join("q3", {{ff[3], "Q"}});
    // The inverted last output closes the ring, which is what gives eight states from four
    // flip-flops.
    c.Join("qn3", {{ff[3], "Q'"}, {ff[0], "D"}});

    const std::vector<int64_t> seen =
        RunAndReadBack(c, sources, [](CCktDoc& doc, const Sources& s) {
            std::vector<int64_t> values;
            Start(doc);
            SetSource(doc, s, "PRE", 1);
            SetSource(doc, s, "CLK", 0);
            // Clearing gives the ring a known start, with CLK already low so that the first rising
            // edge is the one in the loop. CLR is then released in a step of its own, before that
            // edge.
            SetSource(doc, s, "CLR", 0);
            doc.StepDigitalSim();
            values.push_back(WireValue(doc, StorageNames("q", 4)));
            SetSource(doc, s, "CLR", 1);
            doc.StepDigitalSim();
            // From 0, the inverted q3 feeds in ones: 1, 3, 7, 15. Now q3 is 1, so zeros follow:
            // 14, 12, 8 and back to 0 on the eighth clock. Reading after the falling edge also
            // shows that this edge moves nothing.
            for (int i = 0; i < 8; ++i) {
                SetSource(doc, s, "CLK", 1);
                doc.StepDigitalSim();
                SetSource(doc, s, "CLK", 0);
                doc.StepDigitalSim();
                values.push_back(WireValue(doc, StorageNames("q", 4)));
            }
            return values;
        });
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 3, 7, 15, 14, 12, 8, 0}));
}

TEST(StorageRoad, A74175PipelineDelaysByOneClock) {
    DigitalCircuit c;
    Sources sources;
    AddSource(c, sources, "CLK");
    AddSource(c, sources, "CLR");
    for (int i = 1; i <= 4; ++i) AddSource(c, sources, "D" + std::to_string(i));
    const PinSetup quad{{"Q1", "Q2", "Q3", "Q4", "Q1'", "Q2'", "Q3'", "Q4'"}, {"R"}, {}};
    CDigitalModel* first = c.Add("U1", 23, quad);
    CDigitalModel* second = c.Add("U2", 23, quad);
    // Both registers share the clock, so on one edge the second must take what the first held
    // before that edge, not the value arriving with it.
    c.Join("clk", {{sources["CLK"], "port"}, {first, "Clk"}, {second, "Clk"}});
    c.Join("clr", {{sources["CLR"], "port"}, {first, "R"}, {second, "R"}});
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        c.Join("d" + n, {{sources["D" + n], "port"}, {first, "D" + n}});
        c.Join("m" + n, {{first, "Q" + n}, {second, "D" + n}});
        c.Join("o" + n, {{second, "Q" + n}});
    }
    const std::vector<int> feed = {5, 10, 15, 3, 0, 9};
    const std::vector<int64_t> seen =
        RunAndReadBack(c, sources, [&feed](CCktDoc& doc, const Sources& s) {
            std::vector<int64_t> values;
            Start(doc);
            SetSource(doc, s, "CLK", 0);
            SetSource(doc, s, "CLR", 0);
            doc.StepDigitalSim();
            SetSource(doc, s, "CLR", 1);
            for (const int value : feed) {
                // D1 carries the lowest bit: the value 10 is binary 1010 and sets D2 and D4. The
                // data gets its own step to settle before the clock rises.
                for (int i = 1; i <= 4; ++i)
                    SetSource(doc, s, "D" + std::to_string(i), (value >> (i - 1)) & 1);
                doc.StepDigitalSim();
                SetSource(doc, s, "CLK", 1);
                doc.StepDigitalSim();
                SetSource(doc, s, "CLK", 0);
                doc.StepDigitalSim();
                values.push_back(WireValue(doc, StorageNames("o", 4, 1)));
            }
            return values;
        });
    // The first clock brings out the cleared 0, and each later one the value fed a clock earlier.
    // The last value fed, 9, is still in the first register when the run ends, so it does not
    // appear.
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 5, 10, 15, 3, 0}));
}

TEST(StorageRoad, A74373AndA74374TakeTurnsOnABus) {
    DigitalCircuit c;
    Sources sources;
    for (const char* name : {"LE", "CLK", "OEA", "OEB"}) AddSource(c, sources, name);
    for (int i = 1; i <= 8; ++i) {
        AddSource(c, sources, "A" + std::to_string(i));
        AddSource(c, sources, "B" + std::to_string(i));
    }
    // The latch is given ten outputs, Q1 to Q10, but only the first eight are joined to the bus.
    std::vector<std::string> q10 = StorageNames("Q", 10, 1);
    CDigitalModel* latch = c.Add("U1", 36, PinSetup{q10, {"En"}, {}});
    CDigitalModel* reg = c.Add("U2", 37, PinSetup{StorageNames("Q", 8, 1), {"En"}, {}});
    c.Join("le", {{sources["LE"], "port"}, {latch, "Clk"}});
    c.Join("clk", {{sources["CLK"], "port"}, {reg, "Clk"}});
    c.Join("oea", {{sources["OEA"], "port"}, {latch, "En"}});
    c.Join("oeb", {{sources["OEB"], "port"}, {reg, "En"}});
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        c.Join("a" + n, {{sources["A" + n], "port"}, {latch, "D" + n}});
        c.Join("b" + n, {{sources["B" + n], "port"}, {reg, "D" + n}});
        // Every bus wire has two drivers, so it has a clear level only while one device is enabled
        // and the other is off.
        c.Join("bus" + n, {{latch, "Q" + n}, {reg, "Q" + n}});
    }
    const auto setByte = [](CCktDoc& doc, const Sources& s, const std::string& prefix, int value) {
        for (int i = 1; i <= 8; ++i)
            SetSource(doc, s, prefix + std::to_string(i), (value >> (i - 1)) & 1);
    };
    const std::vector<int64_t> seen =
        RunAndReadBack(c, sources, [&setByte](CCktDoc& doc, const Sources& s) {
            std::vector<int64_t> values;
            Start(doc);
            // Both enables start high, which keeps the two devices off the bus while their data is
            // loaded.
            SetSource(doc, s, "OEA", 1);
            SetSource(doc, s, "OEB", 1);
            SetSource(doc, s, "CLK", 0);
            SetSource(doc, s, "LE", 1);
            setByte(doc, s, "A", 0x3C);
            setByte(doc, s, "B", 0xA5);
            doc.StepDigitalSim();
            SetSource(doc, s, "LE", 0);   // the latch holds 0x3C
            SetSource(doc, s, "CLK", 1);  // the register takes 0xA5
            doc.StepDigitalSim();
            // The inputs change after both devices have stored their bytes. A latch still
            // following its inputs would later show 0xFF instead of 0x3C.
            setByte(doc, s, "A", 0xFF);
            setByte(doc, s, "B", 0x00);
            doc.StepDigitalSim();
            values.push_back(WireValue(doc, StorageNames("bus", 8, 1)));  // both off: floating
            // The second turn shows that switching a device off the bus does not lose its stored
            // byte.
            for (int turn = 0; turn < 2; ++turn) {
                SetSource(doc, s, "OEA", 0);
                doc.StepDigitalSim();
                values.push_back(WireValue(doc, StorageNames("bus", 8, 1)));
                SetSource(doc, s, "OEA", 1);
                SetSource(doc, s, "OEB", 0);
                doc.StepDigitalSim();
                values.push_back(WireValue(doc, StorageNames("bus", 8, 1)));
                SetSource(doc, s, "OEB", 1);
                doc.StepDigitalSim();
            }
            return values;
        });
    EXPECT_EQ(seen, (std::vector<int64_t>{-1, 0x3C, 0xA5, 0x3C, 0xA5}));
}

TEST(StorageRoad, A74259AddressedInSequence) {
    DigitalCircuit c;
    Sources sources;
    for (const char* name : {"S0", "S1", "S2", "G", "D", "CLR"}) AddSource(c, sources, name);
    CDigitalModel* latch = c.Add("U1", 160, PinSetup{StorageNames("Q", 8), {}, {}});
    for (const char* pin : {"S0", "S1", "S2", "G", "D"}) {
        c.Join(std::string("w") + pin, {{sources[pin], "port"}, {latch, pin}});
    }
    c.Join("wclr", {{sources["CLR"], "port"}, {latch, "Clr"}});
    for (int i = 0; i < 8; ++i) c.Join("q" + std::to_string(i), {{latch, "Q" + std::to_string(i)}});
    const std::vector<int64_t> seen =
        RunAndReadBack(c, sources, [](CCktDoc& doc, const Sources& s) {
            std::vector<int64_t> values;
            Start(doc);
            for (const char* name : {"S0", "S1", "S2", "G", "D"}) SetSource(doc, s, name, 0);
            SetSource(doc, s, "CLR", 1);
            doc.StepDigitalSim();
            values.push_back(WireValue(doc, StorageNames("q", 8)));
            // The clear is released before the first write, because the outputs have to keep what
            // each later address adds.
            SetSource(doc, s, "CLR", 0);
            for (int address = 0; address < 8; ++address) {
                for (int bit = 0; bit < 3; ++bit) {
                    SetSource(doc, s, "S" + std::to_string(bit), (address >> bit) & 1);
                }
                SetSource(doc, s, "D", address % 3 == 0 ? 1 : 0);
                // Address and data settle before G rises, and G falls in a step of its own before
                // the address moves on. Changing the address while G is high could write to
                // another output.
                doc.StepDigitalSim();
                SetSource(doc, s, "G", 1);
                doc.StepDigitalSim();
                SetSource(doc, s, "G", 0);
                doc.StepDigitalSim();
                values.push_back(WireValue(doc, StorageNames("q", 8)));
            }
            return values;
        });
    // D is 1 at addresses 0, 3 and 6, so the outputs gather 1, then 1 + 8 = 9, then 9 + 64 = 73.
    // The other addresses write a 0 where there already was one, which leaves the value as it was.
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 1, 1, 9, 9, 9, 73, 73}));
}

}  // namespace

// Counters and shift registers on real wires, run by the kernel: reset,
// clock pulses, the counts read back from the wires, and the same circuit
// read back from its archive running the same.
#include <gtest/gtest.h>

#include <map>

#include "digital/digital_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

namespace {

const PinSetup k161Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {}, {}};
const PinSetup kRipplePins{{"QA", "QB", "QC", "QD"}, {}, {}};
const PinSetup k7491Pins{{"QH", "QH'"}, {}, {}};
const PinSetup k164Pins{{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"}, {}, {}};

// Two 74161 cascaded through CARRY, a 7490 (QA to CKB) whose QD clocks a
// 7493 (QA to CKB), and a 7491 whose QH feeds a 74164; one clock, one
// reset, constant one and zero sources and the 7491's serial input.
void Build(DigitalCircuit& c) {
    std::map<std::string, TestSource*> src;
    for (const char* name : {"CLK", "RST", "ONE", "ZERO", "SER"}) {
        src[name] = static_cast<TestSource*>(c.Place(name, TestSource::Make()));
    }
    CWire* clk = c.Join("clk", {{src["CLK"], "port"}});
    CWire* rst = c.Join("rst", {{src["RST"], "port"}});
    CWire* one = c.Join("one", {{src["ONE"], "port"}});
    CWire* zero = c.Join("zero", {{src["ZERO"], "port"}});
    CWire* ser = c.Join("ser", {{src["SER"], "port"}});
    const auto on = [](CDigitalModel* m, const char* pin, CWire* w) {
        m->FindModelPin(pin)->ConnectWire(w);
    };
    const auto outputs = [&c](CDigitalModel* m, const std::string& prefix,
                              std::initializer_list<const char*> pins) {
        for (const char* pin : pins) c.Join(prefix + pin, {{m, pin}});
    };
    CDigitalModel* u1 = c.Add("U1", 6, k161Pins);
    CDigitalModel* u2 = c.Add("U2", 6, k161Pins);
    for (CDigitalModel* m : {u1, u2}) {
        on(m, "CK", clk);
        on(m, "CLR", rst);
        on(m, "LOAD", zero);
        for (const char* d : {"A", "B", "C", "D"}) on(m, d, zero);
    }
    on(u1, "ENT", one);
    on(u1, "ENP", one);
    c.Join("U1_CARRY", {{u1, "CARRY"}, {u2, "ENT"}, {u2, "ENP"}});
    outputs(u1, "U1_", {"QA", "QB", "QC", "QD"});
    outputs(u2, "U2_", {"QA", "QB", "QC", "QD", "CARRY"});

    CDigitalModel* u3 = c.Add("U3", 111, kRipplePins);
    CDigitalModel* u4 = c.Add("U4", 114, kRipplePins);
    on(u3, "CKA", clk);
    for (const char* r : {"R01", "R02"}) {
        on(u3, r, rst);
        on(u4, r, rst);
    }
    on(u3, "R91", zero);
    on(u3, "R92", zero);
    c.Join("U3_QA", {{u3, "QA"}, {u3, "CKB"}});
    c.Join("U3_QD", {{u3, "QD"}, {u4, "CKA"}});
    c.Join("U4_QA", {{u4, "QA"}, {u4, "CKB"}});
    outputs(u3, "U3_", {"QB", "QC"});
    outputs(u4, "U4_", {"QB", "QC", "QD"});

    CDigitalModel* u5 = c.Add("U5", 112, k7491Pins);
    CDigitalModel* u6 = c.Add("U6", 157, k164Pins);
    on(u5, "Clk", clk);
    on(u5, "A", one);
    on(u5, "B", ser);
    on(u6, "Clk", clk);
    on(u6, "Clr", rst);
    on(u6, "B", one);
    c.Join("U5_QH", {{u5, "QH"}, {u6, "A"}});
    outputs(u5, "U5_", {"QH'"});
    outputs(u6, "U6_", {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"});
}

int WireNumber(CCktDoc& doc, const std::string& prefix, std::initializer_list<const char*> pins) {
    int value = 0, bit = 0;
    for (const char* pin : pins) {
        const CWire* wire = doc.FindWireByName(prefix + pin);
        if (wire == nullptr || (wire->level != 0 && wire->level != 1)) return -1;
        value |= wire->level << bit++;
    }
    return value;
}

struct Counts {
    int pair, decade, binary, serial;
    bool operator==(const Counts&) const = default;
};

Counts Read(CCktDoc& doc) {
    const int low = WireNumber(doc, "U1_", {"QA", "QB", "QC", "QD"});
    const int high = WireNumber(doc, "U2_", {"QA", "QB", "QC", "QD"});
    return {low < 0 || high < 0 ? -1 : low + 16 * high,
            WireNumber(doc, "U3_", {"QA", "QB", "QC", "QD"}),
            WireNumber(doc, "U4_", {"QA", "QB", "QC", "QD"}),
            WireNumber(doc, "U6_", {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"})};
}

// Resets, holds the reset for a step, then gives the clock pulses, each
// half period one step of the interval; the serial input is 1 for the
// pulse numbered serialPulse only. Answers the counts after each pulse.
std::vector<Counts> RunPulses(DigitalCircuit& c, int pulses, int serialPulse, int64_t interval) {
    CCktDoc& doc = c.doc;
    const auto source = [&doc](const char* name) {
        TestSource* found = nullptr;
        doc.ForEachDigitalPart([&](CPartBase& part, CDigitalModel& model) {
            if (part.GetInstanceName() == name) found = static_cast<TestSource*>(&model);
        });
        return found;
    };
    TestSource* clk = source("CLK");
    TestSource* rst = source("RST");
    TestSource* ser = source("SER");
    doc.initialConditionMode = 0;
    doc.alertViolations = 0;
    doc.ResetDigitalSim(0);
    source("ONE")->Set(doc, 1);
    source("ZERO")->Set(doc, 0);
    rst->Set(doc, 1);
    ser->Set(doc, 0);
    clk->Set(doc, 0);
    doc.stepInterval.SetInteger(interval);
    doc.StepDigitalSim();
    rst->Set(doc, 0);
    doc.StepDigitalSim();
    std::vector<Counts> seen;
    for (int i = 0; i < pulses; ++i) {
        ser->Set(doc, i == serialPulse ? 1 : 0);
        doc.StepDigitalSim();
        clk->Set(doc, 1);
        doc.StepDigitalSim();
        clk->Set(doc, 0);
        doc.StepDigitalSim();
        seen.push_back(Read(doc));
    }
    return seen;
}

TEST(CounterCircuits, ResetStepAndReadBack) {
    DigitalCircuit c;
    Build(c);
    const std::vector<Counts> seen = RunPulses(c, 35, 24, 1000);
    for (int n = 1; n <= 35; ++n) {
        const Counts& k = seen[static_cast<size_t>(n - 1)];
        EXPECT_EQ(k.pair, n) << n;
        EXPECT_EQ(k.decade, n % 10) << n;
        EXPECT_EQ(k.binary, (n / 10) % 16) << n;
    }
    // The one serial bit goes in at the 25th rising edge, leaves the 7491
    // after its eighth and enters the 74164 at the 33rd.
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(seen[static_cast<size_t>(n - 1)].serial, 0) << n;
    EXPECT_EQ(seen[32].serial, 1);
    EXPECT_EQ(seen[34].serial, 4);
}

TEST(CounterCircuits, ReadBackFromTheArchiveRunsTheSame) {
    FileVersionScope versions(156, 156);
    DigitalCircuit original;
    Build(original);
    DigitalCircuit copy;
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    ASSERT_EQ(read.count("U1"), 1u);
    EXPECT_STREQ(read.at("U1")->GetClassRecord()->name, "TCounter161");
    EXPECT_STREQ(read.at("U6")->GetClassRecord()->name, "T164");
    const std::vector<Counts> expected = RunPulses(original, 35, 24, 1000);
    EXPECT_EQ(RunPulses(copy, 35, 24, 1000), expected);
}

TEST(CounterCircuits, KeepCountingAcrossTwoToTheThirtyOneTicks) {
    DigitalCircuit c;
    Build(c);
    // Three steps of 60,000,000 ticks a pulse: the run ends near 7.2e9 ticks.
    const std::vector<Counts> seen = RunPulses(c, 40, -1, 60'000'000);
    EXPECT_GT(c.doc.digitalTime, int64_t{1} << 32);
    for (int n = 1; n <= 40; ++n) {
        EXPECT_EQ(seen[static_cast<size_t>(n - 1)].pair, n) << n;
        EXPECT_EQ(seen[static_cast<size_t>(n - 1)].decade, n % 10) << n;
    }
}

}  // namespace

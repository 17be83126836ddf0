// The counter road drawn as a user draws it: a clock, three input ports,
// two cascaded 74161 counters, an AND gate and an output port on every
// output, each made from the starter parts database's template, its pins
// on vertices, joined by wire segments and linked by the circuit's own
// connectivity update. Set by a command file, every trace changes when the
// same circuit's changes under Icarus Verilog do; saved and reopened, the
// circuit runs to the same traces.
#include <gtest/gtest.h>

#include "command_file_road_support.h"
#include "digital/counter_road_support.h"
#include "digital/port_support.h"

namespace {

using namespace counterroad;

class CounterDrawnRoad : public CommandFileRoadTest {
protected:
    // The counter circuit drawn in the document: a part a row, each
    // connection a wire of its own.
    void Draw(CCktDoc& doc) {
        doc.SetCircuitMode(0);
        CPart* clk = PlaceInRow(doc, "Clock", "CLK");
        CPart* clrn = PlaceInRow(doc, "Input", "CLRN");
        CPart* en = PlaceInRow(doc, "Input", "EN");
        CPart* ldn = PlaceInRow(doc, "Input", "LDN");
        CPart* high = PlaceInRow(doc, "VCC", "HI");
        CPart* u1 = PlaceInRow(doc, "74X161", "U1");
        CPart* u2 = PlaceInRow(doc, "74X161", "U2");
        CPart* gate = PlaceInRow(doc, "74X08", "G1");
        ASSERT_TRUE(clk && clrn && en && ldn && high && u1 && u2 && gate);
        const auto join = [&](CPart* a, const std::string& pa, CPart* c, const std::string& pc) {
            Join(doc, a, pa, c, pc);
        };
        const std::string clockPin = FirstPin(clk), portPin = FirstPin(clrn),
                          highPin = FirstPin(high);
        for (CPart* u : {u1, u2}) {
            join(clk, clockPin, u, "CK");
            join(clrn, portPin, u, "CLR");
            join(ldn, portPin, u, "LOAD");
            for (const char* data : {"A", "B", "C", "D"}) join(high, highPin, u, data);
        }
        join(en, portPin, u1, "ENT");
        join(en, portPin, u1, "ENP");
        join(u1, "CARRY", u2, "ENT");
        join(u1, "CARRY", u2, "ENP");
        join(u1, "QD", gate, "A");
        join(u2, "QA", gate, "B");
        const auto watch = [&](CPart* part, const std::string& pin, const std::string& name) {
            CPart* out = PlaceInRow(doc, "Output_Port", name);
            ASSERT_NE(out, nullptr);
            join(part, pin, out, FirstPin(out));
        };
        const char* bits[] = {"QA", "QB", "QC", "QD"};
        for (int k = 0; k < 4; ++k) {
            watch(u1, bits[k], std::string("Q1_") + std::to_string(k));
            watch(u2, bits[k], std::string("Q2_") + std::to_string(k));
        }
        watch(u1, "CARRY", "C1");
        watch(u2, "CARRY", "C2");
        watch(gate, "Y", "G");
        doc.wiringOutOfDate = true;
        ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        // As the Verilog twin: 10 ns from every output, no timing checks.
        doc.ForEachDigitalPart([](CPartBase&, CDigitalModel& model) {
            model.SetSetup("0");
            model.SetHold("0");
            for (int k = 0; k < model.GetModelPinCount(); ++k)
                if (TModelPin* pin = model.GetModelPin(k); pin->IsOutput())
                    pin->SetTypicalDelays("10n", "10n");
        });
        doc.LinkPartTraces();
    }
};

// Bit k of a bus's changes, repeats dropped.
Changes Bit(const Changes& bus, int k) {
    Changes out;
    for (const auto& [time, value] : bus) {
        const int64_t bit = value < 0 ? -1 : (value >> k) & 1;
        if (!out.empty() && out.back().second == bit) continue;
        out.emplace_back(time, bit);
    }
    return out;
}

TEST_F(CounterDrawnRoad, ACommandFileRunMatchesIcarusVerilogAndTheReopenedCircuit) {
    CCktDoc doc;
    Draw(doc);
    if (HasFatalFailure()) return;
    TempDir work;
    const std::string stimulus = work.File("stimulus.txt", kStimulus);
    const std::map<std::string, Changes> ours = Run(doc, stimulus);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(doc.digitalTime, 40000);
    ASSERT_GE(ours.count("Q2_0"), 1u);
    EXPECT_GE(ours.at("Q2_0").size(), 2u) << "the carry reached the second counter";

    if (HaveIverilog()) {
        const std::string source = work.File("counter.v", kVerilog);
        const std::string program = (work.path / "counter.vvp").string();
        ASSERT_TRUE(Capture("iverilog -o '" + program + "' '" + source + "'").has_value());
        const std::optional<std::string> monitor = Capture("vvp -n '" + program + "'");
        ASSERT_TRUE(monitor.has_value());
        std::map<std::string, Changes> theirs = ParseMonitor(*monitor);
        for (int k = 0; k < 4; ++k) {
            for (const char* bus : {"Q1", "Q2"}) {
                const std::string name = std::string(bus) + "_" + std::to_string(k);
                SCOPED_TRACE(name);
                EXPECT_EQ(Until(ours.at(name), 40000), Until(Bit(theirs[bus], k), 40000));
            }
        }
        for (const char* name : {"C1", "C2", "G", "CLK"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Until(ours.at(name), 40000), Until(theirs[name], 40000));
        }
    } else {
        ADD_FAILURE() << "iverilog is not installed (scripts/install-deps)";
    }

    // Saved and reopened, the same file runs to the same traces.
    const std::vector<uint8_t> bytes = circuitfile::Save(doc);
    ASSERT_FALSE(bytes.empty());
    CCktDoc read;
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
    read.wiringOutOfDate = true;
    ASSERT_TRUE(read.UpdateWires(false, false, false));
    read.LinkPartTraces();
    const std::map<std::string, Changes> again = Run(read, stimulus);
    EXPECT_EQ(again, ours);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

}  // namespace

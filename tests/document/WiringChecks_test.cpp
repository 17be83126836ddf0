// Wiring checks on drawn circuits: the wiring-error text of a net, and the
// parallel-source and series-component warnings, byte for byte.
#include <gtest/gtest.h>

#include "document/connectivity_support.h"
#include "parts/PartPin.h"

using conn::Circuit;
using conn::Kind;

namespace {

// A one-pin part whose model-pin record carries the pin's name and type.
CPart* TypedPin(Circuit& c, const std::string& name, const std::string& pin,
                const std::string& type) {
    // The part has a single pin, so record 0 is the one to fill. Its two texts are what the
    // wiring-error lines print, as in "U1:A of type OUT".
    CPart* part = c.Add(name, Kind::Plain, {pin});
    CMiniPartPin* record = part->MiniPins().GetElementAs(0);
    record->pinName = pin;
    record->electricalType = type;
    return part;
}

// The tests call this only after UpdateWires, which puts the pins on their wires.
CWire* WireOf(CPart* part, int pin) { return part->GetIntPin(pin)->GetWire(); }

// Each case builds a fresh circuit with one net and compares the whole error text. The order of
// the pins matters: PWR- followed by VCC is a clash, while VCC followed by PWR- is not.
TEST(WiringErrorText, PinTypesOnOneNet) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> pins;  // (name, type) in net order
        bool onGround;
        std::string expected;  // with "N" for the net's name
    };
    // Three pins that all clash give three pairs, A-B, A-C and B-C, in that order. The lines are
    // joined by CR LF, with none after the last.
    const std::vector<Case> cases = {
        {"two outputs clash",
         {{"A", "OUT"}, {"B", "Output"}},
         false,
         "N\tU1:A of type OUT\tU2:B of type Output"},
        {"not on the ground net", {{"A", "OUT"}, {"B", "Output"}}, true, ""},
        {"PWR- before VCC clashes",
         {{"A", "PWR-"}, {"B", "VCC"}},
         false,
         "N\tU1:A of type PWR-\tU2:B of type VCC"},
        {"VCC before PWR- does not", {{"A", "VCC"}, {"B", "PWR-"}}, false, ""},
        {"an unknown type is passive", {{"A", "weird"}, {"B", "OUT"}}, false, ""},
        {"a lone pin dangles", {{"A", "IN"}}, false, "N\tDangling pin\tU1:A"},
        {"every clashing pair, one line each",
         {{"A", "OUT"}, {"B", "OUT"}, {"C", "GND"}},
         false,
         "N\tU1:A of type OUT\tU2:B of type OUT\r\nN\tU1:A of type OUT\tU3:C of type GND\r\n"
         "N\tU2:B of type OUT\tU3:C of type GND"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        Circuit c;
        // Added in each case but joined to the net only for onGround, where the same two outputs
        // that clash elsewhere must give no text.
        CPart* ground = c.Add("G", Kind::Ground, {"G"});
        std::vector<CPart*> parts;
        for (size_t i = 0; i < k.pins.size(); ++i) {
            // Parts are named from 1 while the loop counts from 0, so the first pin of a case
            // belongs to U1.
            parts.push_back(
                TypedPin(c, "U" + std::to_string(i + 1), k.pins[i].first, k.pins[i].second));
            // Joining each later pin to the first one puts them all on a single net, however many
            // there are.
            if (i > 0) c.Join(parts[0], 0, parts[i], 0);
        }
        if (k.onGround) c.Join(parts[0], 0, ground, 0);
        ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
        CWire* wire = WireOf(parts[0], 0);
        // "N" at a line start stands for the net's name.
        const std::string& expected = k.expected;
        std::string text;
        for (size_t i = 0; i < expected.size(); ++i) {
            // A line starts at the beginning of the text or right after the LF of a CR LF. The
            // test for it keeps the N in "GND" or "IN" from being replaced.
            const bool lineStart = i == 0 || expected[i - 1] == '\n';
            // The condition binds tighter than +=, so exactly one of the two strings is appended:
            // the name read from the wire, whatever it turned out to be, or the single character.
            text += lineStart && expected[i] == 'N' ? wire->name : std::string(1, expected[i]);
        }
        EXPECT_EQ(wire->GetWiringErrorText(), text);
    }
}

// A lone IN pin would be reported as dangling. Here the wire holds a second model pin, though only
// one drawn pin is on it, and the text must stay empty.
TEST(WiringErrorText, OnePinWithTwoModelPinsSaysNothing) {
    ScriptedUi ui;
    Circuit c;
    c.Add("G", Kind::Ground, {"G"});
    CPart* u1 = TypedPin(c, "U1", "A", "IN");
    CPart* u2 = c.Add("U2", Kind::Plain, {"X"});
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    CWire* wire = WireOf(u1, 0);
    // Confirms the starting point, so that the next step really takes the count from one to two.
    ASSERT_EQ(wire->GetModelPinCount(), 1);
    // Put straight on the wire after UpdateWires and not joined in the drawing, so the two counts
    // differ on purpose.
    wire->AddModelPin(u2->GetBehavior()->GetPin(0));
    EXPECT_EQ(wire->GetWiringErrorText(), "");
}

// The closing part shared by the expected texts of both parallel-source tests. It is compared byte
// for byte, so the double space after "wire." and each CR LF count.
const char* const kParallelTail =
    "Warning- Parallel voltage sources and/or inductors.\r\nRezer inductors contain no dc "
    "resistance and are consequently dead shorts for voltage sources.\r\nA common problem is "
    "using multiple vcc's or vdd's on the same wire.  If this is what you are doing, then you "
    "may want to use the symbol-only versions of these.\r\n\r\n";

TEST(ParallelSources, SameNodesInEitherOrderGiveOneLineForTheSecond) {
    ScriptedUi ui;
    Circuit c;
    CPart* g = c.Add("G", Kind::Ground, {"G"});
    CPart* v1 = c.Add("V1", Kind::VoltageSource, {"+", "-"});
    CPart* v2 = c.Add("V2", Kind::VoltageSource, {"+", "-"});
    v1->m_deviceName = "VSRC";
    v2->m_deviceName = "VSRC";
    c.NameNode(v1, 0, "A");
    c.NameNode(v1, 1, "B");
    // V2 is connected the other way round: its "+" is on B and its "-" on A. The pair is still
    // found, and the line for V2 gives the nodes as A, B.
    c.Join(v1, 0, v2, 1);
    c.Join(v1, 1, v2, 0);
    (void)g;
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_EQ(c.doc.CheckParallelSources(),
              std::string("\r\n\r\nPart V2 (VSRC), node1 A, node2 B\r\n") + kParallelTail);
    // On this circuit both checks must give the same text.
    EXPECT_EQ(c.doc.CheckParallelSourcesByNode(), c.doc.CheckParallelSources());
}

TEST(ParallelSources, DuplicatedSupplyLine) {
    ScriptedUi ui;
    Circuit c;
    CPart* g = c.Add("G", Kind::Ground, {"G"});
    CPart* s1 = c.Add("VCC1", Kind::Plain, {"VCC"});
    CPart* s2 = c.Add("VCC2", Kind::Plain, {"VCC"});
    for (CPart* s : {s1, s2}) {
        // The model name is what the two supplies share here; the second circuit below spells it
        // in lower case and gets the warning as well.
        s->GetBehavior()->SetModelName("VCC_ANALOG");
        s->m_deviceName = "VCC";
    }
    c.Join(s1, 0, s2, 0);
    c.NameNode(s1, 0, "VDD5");
    (void)g;
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    // With no two-pin source in the circuit the line names no nodes, and it ends in two CR LF
    // where the line for a two-pin source has one.
    EXPECT_EQ(c.doc.CheckParallelSources(),
              std::string("\r\n\r\nPart VCC2 (VCC)\r\n\r\n") + kParallelTail);

    // After a two-pin source, its high node is named as node2.
    Circuit d;
    d.Add("G", Kind::Ground, {"G"});
    CPart* v = d.Add("V1", Kind::VoltageSource, {"+", "-"});
    CPart* t1 = d.Add("VCC1", Kind::Plain, {"VCC"});
    CPart* t2 = d.Add("VCC2", Kind::Plain, {"VCC"});
    for (CPart* s : {t1, t2}) {
        s->GetBehavior()->SetModelName("vcc_analog");
        s->m_deviceName = "VCC";
    }
    d.NameNode(v, 0, "P");
    // Q touches only V1, yet it appears in the line for VCC2, whose own single node is S.
    d.NameNode(v, 1, "Q");
    d.NameNode(t1, 0, "S");
    d.Join(t1, 0, t2, 0);
    ASSERT_TRUE(d.doc.UpdateWires(false, false, false));
    EXPECT_EQ(d.doc.CheckParallelSources(),
              std::string("\r\n\r\nPart VCC2 (VCC), node1 S, node2 Q\r\n\r\n") + kParallelTail);
}

// A current source in series with a capacitor warns in either order, and so do two current
// sources. Two capacitors are the counterexample that must stay silent.
TEST(SeriesComponents, CurrentSourceWithCapacitorWarnsTwoCapacitorsDoNot) {
    struct Case {
        Kind first, second;
        bool warns;
    };
    for (const Case& k : std::vector<Case>{{Kind::CurrentSource, Kind::Capacitor, true},
                                           {Kind::Capacitor, Kind::CurrentSource, true},
                                           {Kind::CurrentSource, Kind::CurrentSource, true},
                                           {Kind::Capacitor, Kind::Capacitor, false}}) {
        ScriptedUi ui;
        Circuit c;
        CPart* g = c.Add("G", Kind::Ground, {"G"});
        CPart* a = c.Add("X1", k.first, {"1", "2"});
        CPart* b = c.Add("X2", k.second, {"1", "2"});
        a->m_deviceName = "DA";
        b->m_deviceName = "DB";
        // Makes a loop from ground through X1 and X2 back to ground, with pin 1 of X1 and pin 0 of
        // X2 alone on MID.
        c.Join(a, 0, g, 0);
        c.Join(b, 1, g, 0);
        c.Join(a, 1, b, 0);
        c.NameNode(a, 1, "MID");
        ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
        // X1 is reported as Part1 and X2 as Part2 whichever kind comes first, so one text serves
        // the three warning cases.
        const std::string expected =
            k.warns ? "\r\n\r\nPart1 X1 (DA), Part2 X2 (DB), node MID\r\nWarning- Series "
                      "components problem.\r\nThis may cause the operating point analysis to "
                      "fail.\r\n\r\n"
                    : "";
        EXPECT_EQ(c.doc.CheckSeriesComponents(), expected);
    }
}

}  // namespace

// The connectivity update on drawn circuits: names, node numbers, messages,
// and the element lines and deck that follow from the nets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/connectivity_support.h"

using conn::Circuit;
using conn::Kind;

namespace {

// Each circuit is drawn through the Circuit helper or a document subclass, UpdateWires turns the
// drawing into nets, and the tests read back node names, node numbers, wire counts and UI
// messages. Names left on the pins by one update feed the next, so some tests plant names first
// and others run the update twice. ScriptedUi is created before the circuit and collects the
// messages. The last tests follow the nets into element lines, and one hands the finished deck to
// ngspice.
TEST(ConnectivityUpdate, DividerGetsGroundAndNumberedNets) {
    ScriptedUi ui;
    Circuit c;
    auto [v1, r1, r2, gnd] = c.AddDivider();

    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(c.NodeOf(gnd, 0), "0");
    EXPECT_EQ(c.NodeOf(v1, 1), "0");
    EXPECT_EQ(c.NodeOf(r2, 1), "0");
    EXPECT_EQ(c.NodeOf(v1, 0), c.NodeOf(r1, 0));
    EXPECT_EQ(c.NodeOf(r1, 1), c.NodeOf(r2, 0));
    EXPECT_NE(c.NodeOf(v1, 0), c.NodeOf(r1, 1));
    // Ground, the supply node and the divider's middle node make three nets.
    EXPECT_EQ(c.WireCount(), 3);
    EXPECT_EQ(r1->GetIntPin(1)->nodeNumber, r2->GetIntPin(0)->nodeNumber);
    EXPECT_EQ(gnd->GetIntPin(0)->nodeNumber, 0);
    EXPECT_TRUE(c.doc.netsChanged);

    // A second run without edits changes nothing.
    const std::string a = c.NodeOf(v1, 0), b = c.NodeOf(r1, 1);
    // Names and numbers are separate fields on a pin, so both are recorded to show that neither
    // shifts in the second run.
    const int na = v1->GetIntPin(0)->nodeNumber, nb = r1->GetIntPin(1)->nodeNumber;
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    EXPECT_EQ(c.NodeOf(v1, 0), a);
    EXPECT_EQ(c.NodeOf(r1, 1), b);
    EXPECT_EQ(v1->GetIntPin(0)->nodeNumber, na);
    EXPECT_EQ(r1->GetIntPin(1)->nodeNumber, nb);
    EXPECT_EQ(c.WireCount(), 3);
    EXPECT_FALSE(c.doc.netsChanged);
}

// A ground and n resistors whose second pins sit on it.
std::vector<CPart*> GroundedResistors(Circuit& c, int n) {
    // The ground takes index 0, so parts[i] is the resistor Ri: n = 2 gives G, R1, R2.
    std::vector<CPart*> parts{c.Add("G", Kind::Ground, {"G"})};
    for (int i = 1; i <= n; ++i) {
        parts.push_back(c.Add("R" + std::to_string(i), Kind::Plain, {"1", "2"}));
        c.Join(parts.back(), 1, parts[0], 0);
    }
    return parts;
}

TEST(ConnectivityUpdate, NamingEdgeCases) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        void (*build)(Circuit&, std::vector<CPart*>&);
        std::vector<std::string> nodes;  // node of pin 0 of each part, then pin 1 of each
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"equal user names on separate drawings join",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 2);
             c.NameNode(p[1], 0, "IN");
             // No segment links R1 and R2 at these pins. The names match without regard to case,
             // and the net shows the spelling IN.
             c.NameNode(p[2], 0, "in");
         },
         {"0", "IN", "IN", "0", "0"},
         {}},
        {"a user name beats a previous name",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 2);
             c.Join(p[1], 0, p[2], 0);
             c.NameNode(p[1], 0, "IN");
             // Written straight to the pin, this counts as a name left by an earlier update, not
             // as one the user gave.
             p[2]->GetIntPin(0)->nodeName = "X";
         },
         {"0", "IN", "IN", "0", "0"},
         {}},
        {"two user names on one net: one conflict box, the second pin's name first",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 2);
             c.Join(p[1], 0, p[2], 0);
             c.NameNode(p[1], 0, "A");
             // The net takes A from R1, while the message lists B first.
             c.NameNode(p[2], 0, "B");
         },
         {"0", "A", "A", "0", "0"},
         {"Wiring conflict at nodes B and A."}},
        {"a named pin on ground takes 0 silently",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 1);
             c.Join(p[1], 0, p[0], 0);
             c.NameNode(p[1], 0, "VCC");
         },
         {"0", "0", "0"},
         {}},
        {"no ground in a purely analog circuit: a warning and an empty wire 0",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = {c.Add("R1", Kind::Plain, {"1", "2"}), c.Add("R2", Kind::Plain, {"1", "2"})};
             // Three nets arise: R1's free end, the shared middle and R2's free end, named 1, 2
             // and 3. The name 0 stays reserved for the empty wire 0.
             c.Join(p[0], 1, p[1], 0);
         },
         {"1", "2", "2", "3"},
         {"Warning- No ground in circuit."}},
        {"a net whose ground was deleted is named as any other net",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = {c.Add("R1", Kind::Plain, {"1", "2"}), c.Add("R2", Kind::Plain, {"1", "2"})};
             c.Join(p[0], 1, p[1], 0);
             // What the pins were called while a ground stood on their net.
             p[0]->GetIntPin(1)->nodeName = "0";
             // Both pins remember 0, yet without a ground that name must not return, or the net
             // would pass for the reference node.
             p[1]->GetIntPin(0)->nodeName = "0";
         },
         {"1", "2", "2", "3"},
         {"Warning- No ground in circuit."}},
        {"an unconnected pin keeps no wire",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 1);
             c.Unplug(p[1], 0);
         },
         {"0", "<no wire>", "0"},
         {}},
        {"previous names: the one most pins had",
         [](Circuit& c, std::vector<CPart*>& p) {
             p = GroundedResistors(c, 3);
             c.Join(p[1], 0, p[2], 0);
             c.Join(p[2], 0, p[3], 0);
             p[1]->GetIntPin(0)->nodeName = "B";
             p[2]->GetIntPin(0)->nodeName = "A";
             // A has two votes against one for B, so it wins although B stands on the first pin.
             p[3]->GetIntPin(0)->nodeName = "A";
         },
         {"0", "A", "A", "A", "0", "0", "0"},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A UI and a circuit per case keep messages and nets from running over into the next case.
        ScriptedUi ui;
        Circuit c;
        std::vector<CPart*> parts;
        k.build(c, parts);
        // Previous names come from the pins' names before the update.
        c.doc.UpdateWires(true, false, false);
        std::vector<std::string> nodes;
        for (int pin = 0; pin < 2; ++pin) {
            for (CPart* part : parts) {
                // The ground has one pin and drops out of the second round, so G, R1, R2 yield
                // five entries: three first pins, then two second pins.
                if (pin < part->GetExtPins()->Group(0).GetSize())
                    nodes.push_back(c.NodeOf(part, pin));
            }
        }
        EXPECT_EQ(nodes, k.nodes);
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

TEST(ConnectivityUpdate, NoGroundWireZeroIsEmptyAndNumberedZero) {
    ScriptedUi ui;
    Circuit c;
    CPart* r1 = c.Add("R1", Kind::Plain, {"1", "2"});
    c.Unplug(r1, 0);
    c.Unplug(r1, 1);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_TRUE(ui.Texts().empty());  // not asked to warn
    // Both pins of R1 are unplugged and get no wire, so the single wire is the wire 0 made in
    // place of a ground net.
    ASSERT_EQ(c.WireCount(), 1);
    auto* zero = static_cast<CWire*>(c.doc.GetWires().GetAt(0));
    EXPECT_EQ(zero->GetPinCount(), 0);
    EXPECT_EQ(zero->nodeNumber, 0);
    // A pin without a wire is numbered -1, which keeps it distinct from the ground number 0.
    EXPECT_EQ(r1->GetIntPin(0)->nodeNumber, -1);
}

TEST(ConnectivityUpdate, SameNamedMarkersJoinOneNet) {
    ScriptedUi ui;
    Circuit c;
    CPart* gnd = c.Add("G", Kind::Ground, {"G"});
    CPart* r1 = c.Add("R1", Kind::Plain, {"1", "2"});
    CPart* r2 = c.Add("R2", Kind::Plain, {"1", "2"});
    CPart* m1 = c.Add("OUT", Kind::Marker, {"M"});
    // The two markers are not drawn together; their shared name OUT is what joins the nets of R1
    // and R2.
    CPart* m2 = c.Add("OUT", Kind::Marker, {"M"});
    c.Join(r1, 1, gnd, 0);
    c.Join(r2, 1, gnd, 0);
    c.Join(r1, 0, m1, 0);
    c.Join(r2, 0, m2, 0);
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_EQ(c.NodeOf(r1, 0), "OUT");
    EXPECT_EQ(r1->GetIntPin(0)->GetWire(), r2->GetIntPin(0)->GetWire());
    EXPECT_EQ(c.Model(m1).name1, "OUT");
    // One wire for ground and one for OUT: the two marked nets have become a single wire.
    EXPECT_EQ(c.WireCount(), 2);
    EXPECT_EQ(c.doc.netNameMap.at("OUT"), "OUT");
}

TEST(ConnectivityUpdate, GroundWithoutPinsStopsTheUpdate) {
    ScriptedUi ui;
    Circuit c;
    CPart* gnd = c.Add("G", Kind::Ground, {"G"});
    // Leaves the ground in the parts list but with no internal pin to start its net from.
    gnd->GetIntPins()->Group(0).ReleaseAll();
    EXPECT_FALSE(c.doc.UpdateWires(true, false, false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error: ground has no intPins"});
    EXPECT_EQ(c.WireCount(), 0);
}

// Reports a run in progress without starting one; this override is enough to bring UpdateWires to
// its refusal.
class RunningDoc : public CCktDoc {
public:
    bool IsSimulationRunActive() const override { return true; }
};

TEST(ConnectivityUpdate, RefusedDuringASimulationRun) {
    ScriptedUi ui;
    RunningDoc doc;
    CWire* wire = nullptr;
    doc.NewWire(wire);
    EXPECT_FALSE(doc.UpdateWires(true, false, false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Can't update wires during a simulation run for this circuit."});
    // The wire made beforehand is still there, so the refusal comes before the old nets are
    // cleared.
    EXPECT_EQ(doc.GetWires().GetSize(), 1);
}

// ---- a long net floods without deep recursion ---------------------------------------------

TEST(ConnectivityUpdate, HundredThousandSegmentNet) {
    ScriptedUi ui;
    Circuit c;
    CPart* gnd = c.Add("G", Kind::Ground, {"G"});
    CPart* r1 = c.Add("R1", Kind::Plain, {"1", "2"});
    c.Join(r1, 1, gnd, 0);
    CVertex* last = c.At(r1, 0);
    for (int i = 0; i < 100000; ++i) {
        CVertex* next = nullptr;
        // x runs from -5000 down to -104999 at one height, so no two vertices of the chain share a
        // place.
        c.doc.AddVertexAt(-5000 - i, 5000, next, false, -1);
        c.Segment(last, next);
        last = next;
    }
    CPart* r2 = c.Add("R2", Kind::Plain, {"1", "2"});
    c.Join(r2, 1, gnd, 0);
    // Closes the chain from R1 to R2, so one flood has to travel its whole length to find both
    // pins.
    c.Segment(last, c.At(r2, 0));
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    EXPECT_EQ(r1->GetIntPin(0)->GetWire(), r2->GetIntPin(0)->GetWire());
    // Two pins without a wire would also compare equal above, so a real wire is required as well.
    EXPECT_NE(r1->GetIntPin(0)->GetWire(), nullptr);
}

// A thousand pins on the ground net: every one joins it, each first pin
// has a net of its own, and a second run changes nothing.
TEST(ConnectivityUpdate, ThousandPinGroundNet) {
    ScriptedUi ui;
    Circuit c;
    const std::vector<CPart*> parts = GroundedResistors(c, 1000);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
        EXPECT_EQ(c.doc.netsChanged, run == 0);
        // A thousand first pins with a net each, plus the ground net, make 1001 wires. The
        // ground's pin count is also 1001: a thousand second pins and the ground's own.
        EXPECT_EQ(c.WireCount(), 1001);
        CWire* ground = parts[0]->GetIntPin(0)->GetWire();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetPinCount(), 1001);
        for (size_t i = 1; i < parts.size(); ++i) {
            ASSERT_EQ(parts[i]->GetIntPin(1)->GetWire(), ground);
            ASSERT_EQ(parts[i]->GetIntPin(0)->GetWire()->GetPinCount(), 1);
        }
    }
}

// Twenty-one resistors, each first pin on a net of its own (or the last two
// sharing one), then all first pins joined: the joined net keeps the name
// most of its pins had, or on a tie the first pin's.
TEST(ConnectivityUpdate, NetJoinedFromManyNamedNetsKeepsTheMostSharedName) {
    for (const bool lastTwoShare : {true, false}) {
        SCOPED_TRACE(lastTwoShare);
        ScriptedUi ui;
        Circuit c;
        const std::vector<CPart*> parts = GroundedResistors(c, 21);
        if (lastTwoShare) c.Join(parts[20], 0, parts[21], 0);
        ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
        // Read before the big join. With R20 and R21 sharing a net, its name stands on two pins
        // and the others on one, so it should win; otherwise 21 names tie and R1's is expected.
        const std::string expected = c.NodeOf(parts[lastTwoShare ? 20 : 1], 0);
        // Joined after the first update, so the pins enter the second one still carrying the names
        // of their former nets.
        for (int i = 2; i <= 21; ++i) c.Join(parts[1], 0, parts[i], 0);
        ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
        for (int i = 1; i <= 21; ++i) EXPECT_EQ(c.NodeOf(parts[i], 0), expected) << i;
    }
}

// A flood takes a segment by where its ends lie: one drawn back over
// another between the same two points is the same segment for that flood,
// so the pin beyond it joins only through a flood of its own.
TEST(ConnectivityUpdate, SegmentLyingOverAnotherIsCrossedOncePerFlood) {
    ScriptedUi ui;
    Circuit c;
    const std::vector<CPart*> parts = GroundedResistors(c, 2);
    CPart* r1 = parts[1];
    CPart* r2 = parts[2];
    CVertex* a = c.At(r1, 0);
    CVertex* b = nullptr;
    c.doc.AddVertexAt(a->x, a->y - 500, b, false, -1);
    CVertex* back = nullptr;
    c.doc.AddVertexAt(a->x, a->y, back, false, -1);
    // The case needs two separate vertices at one point; if a were handed back here, the segments
    // below would not lie over each other.
    ASSERT_NE(back, a);
    c.Segment(a, b);
    c.Segment(b, back);
    // The drawing runs a, b, back, R2. A flood from R1 crosses a to b, then takes b to back for
    // the segment it has just crossed and stops short of R2.
    c.Segment(back, c.At(r2, 0));
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    CWire* first = r1->GetIntPin(0)->GetWire();
    CWire* second = r2->GetIntPin(0)->GetWire();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetPinCount(), 1);
    EXPECT_EQ(second->GetPinCount(), 1);
    // The second run numbers the segments afresh and answers the same.
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    EXPECT_NE(r1->GetIntPin(0)->GetWire(), r2->GetIntPin(0)->GetWire());
    EXPECT_FALSE(c.doc.netsChanged);
}

}  // namespace

namespace {

// ---- element lines and the whole road to the engine ---------------------------------------

std::string RunEngine(const std::string& deck) {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/z9connXXXXXX";
    if (mkdtemp(dir) == nullptr) return {};
    const std::string path = std::string(dir) + "/divider.cir";
    // The temporary stream closes at the end of this statement, so the deck is fully written
    // before the engine opens it.
    std::ofstream(path) << deck;
    // Standard error is merged into the output, so warnings printed there reach the caller's
    // search too.
    const std::string command = "ngspice -b " + path + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    std::remove(path.c_str());
    // rmdir removes an empty directory only, hence the deck is deleted first.
    rmdir(dir);
    return out;
}

TEST(ElementLines, DividerRunsInTheEngineWithTheMiddleNodeAtHalfTheSupply) {
    ScriptedUi ui;
    Circuit c;
    auto [v1, r1, r2, gnd] = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));

    // The names are read back because the update chooses them; the lines and the print command
    // must use the same ones.
    const std::string top = c.NodeOf(v1, 0), middle = c.NodeOf(r1, 1);
    EXPECT_EQ(v1->WriteRezerLines(0, 0, 0), "V1 " + top + "  0 DC 10");
    EXPECT_EQ(r1->WriteRezerLines(0, 0, 0), "R1 " + top + "  " + middle + " 1k");
    EXPECT_EQ(gnd->WriteRezerLines(0, 0, 0), "");

    // SPICE takes the first line of a deck as its title, so an element placed there would be lost.
    std::string deck = "divider\r\n";
    for (CPart* part : {v1, r1, r2, gnd}) {
        const std::string line = part->WriteRezerLines(0, 0, 0);
        // The ground returns an empty line and is skipped; it shows in the deck only as node 0 in
        // the other lines.
        if (!line.empty()) deck += line + "\r\n";
    }
    deck += ".op\r\n.control\r\nrun\r\nprint v(" + middle + ")\r\n.endc\r\n.end\r\n";
    const std::string out = RunEngine(deck);
    // Two equal resistors of 1k across 10 V give 10 * 1k / (1k + 1k) = 5 V. If the engine did not
    // run, the output lacks this text and the test fails.
    EXPECT_NE(out.find("v(" + middle + ") = 5.000000e+00"), std::string::npos) << out;
    // Leaving off the first letter matches both Warning and warning.
    EXPECT_EQ(out.find("arning"), std::string::npos) << out;
    EXPECT_TRUE(ui.Texts().empty());
}

// The user deletes the ground of a wired circuit: the run warns, and the
// element lines no longer tie the old ground net to the reference node.
TEST(ElementLines, DeletedGroundLeavesNoNetNamedZero) {
    ScriptedUi ui;
    Circuit c;
    auto [v1, r1, r2, gnd] = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    // Makes sure the pins really carry the name 0 before the ground goes; otherwise the checks
    // below would prove nothing.
    ASSERT_EQ(c.NodeOf(v1, 1), "0");

    gnd->SelectInDocument();
    c.doc.DeleteSelectionContents(nullptr, nullptr, false);
    c.doc.UpdateWires(true, false, false);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Warning- No ground in circuit."});
    const std::string low = c.NodeOf(v1, 1);
    EXPECT_NE(low, "0");
    // V1 and R2 must still share the former ground net: it loses its name, not its connections.
    EXPECT_EQ(c.NodeOf(r2, 1), low);
    EXPECT_NE(low, c.NodeOf(v1, 0));
    EXPECT_EQ(v1->WriteRezerLines(0, 0, 0), "V1 " + c.NodeOf(v1, 0) + "  " + low + " DC 10");
    EXPECT_EQ(r2->WriteRezerLines(0, 0, 0), "R2 " + c.NodeOf(r2, 0) + "  " + low + " 1k");
}

}  // namespace

// Node numbers, the node list and unique net names of a circuit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "model/Node.h"
#include "model/wiring_support.h"

namespace nodenumbering_test {

// Wires "0", "A", "H" and "B" in list order, "H" then gone to leave a hole.
struct WiresAroundAHole {
    CWire* ground;
    CWire* a;
    CWire* b;
};

// The four wires take list indexes 0 to 3. Clearing slot 2 leaves B at index 3 although only three
// wires remain, so the tests can tell a wire's list index from its node number.
WiresAroundAHole AddWiresAroundAHole(TestCircuit& c) {
    CWire* ground = c.AddWire("0");
    CWire* a = c.AddWire("A");
    CWire* hole = c.AddWire("H");
    CWire* b = c.AddWire("B");
    // The slot is cleared before the release because its index is read from the wire itself.
    c.doc.GetWires().ClearSlot(hole->GetIndex());
    hole->Release();
    return {ground, a, b};
}

TEST(NodeNumbering, WiresAreNumberedInListOrderSkippingHoles) {
    TestCircuit c;
    auto [ground, a, b] = AddWiresAroundAHole(c);

    c.doc.NumberNodes();

    // The wires at indexes 0, 1 and 3 get the numbers 0, 1 and 2, and the next free number is one
    // past the last given.
    EXPECT_EQ(ground->nodeNumber, 0);
    EXPECT_EQ(a->nodeNumber, 1);
    EXPECT_EQ(b->nodeNumber, 2);
    EXPECT_EQ(c.doc.nextFreeNodeNumber, 3);
}

// Every pin on a wire ends with its wire's number, also where list indexes
// and numbers part (a hole in the wire list); pins on no wire have none.
TEST(NodeNumbering, EveryPinTakesItsWiresNumber) {
    TestCircuit c;
    TestPart* part = c.AddPart("U1");
    for (int i = 0; i < 4; ++i) part->AddPin(i * 10, 0);
    auto [ground, a, b] = AddWiresAroundAHole(c);
    ground->AddPin(part->GetIntPin(0));
    a->AddPin(part->GetIntPin(1));
    b->AddPin(part->GetIntPin(2));
    // Old numbers are planted on two pins: the 9 on the pin without a wire must be reset to -1,
    // and the 77 on B's pin must give way to 2.
    part->GetIntPin(3)->nodeNumber = 9;
    part->GetIntPin(2)->nodeNumber = 77;

    c.doc.NumberNodes();

    EXPECT_EQ(part->GetIntPin(0)->nodeNumber, 0);
    EXPECT_EQ(part->GetIntPin(1)->nodeNumber, 1);
    EXPECT_EQ(part->GetIntPin(2)->nodeNumber, 2);  // wire at list index 3, number 2
    EXPECT_EQ(part->GetIntPin(3)->nodeNumber, -1);
}

TEST(NodeNumbering, RebuildNodesGroupsWiresByNumber) {
    TestCircuit c;
    CWire* ground = c.AddWire("GND");
    CWire* first = c.AddWire("X");
    CWire* second = c.AddWire("Y");
    CWire* none = c.AddWire("Z");
    // The numbers are set by hand, so the grouping is tested apart from NumberNodes.
    ground->nodeNumber = 0;
    first->nodeNumber = 2;
    second->nodeNumber = 2;
    none->nodeNumber = -1;

    EXPECT_EQ(c.doc.RebuildNodes(), 1);

    CMyObArray& nodes = c.doc.GetNodes();
    // The node list is indexed by node number. The highest number, 2, gives three slots, slot 1
    // stays null because no wire has that number, and the wire with -1 joins no node.
    ASSERT_EQ(nodes.GetSize(), 3);
    auto* node0 = static_cast<CNode*>(nodes.GetAt(0));
    auto* node2 = static_cast<CNode*>(nodes.GetAt(2));
    ASSERT_NE(node0, nullptr);
    EXPECT_EQ(nodes.GetAt(1), nullptr);
    ASSERT_NE(node2, nullptr);
    EXPECT_EQ(node0->name, "GND");
    // X and Y share number 2, and the node takes its name from X, the earlier one in the wire
    // list.
    EXPECT_EQ(node2->name, "X");
    EXPECT_EQ(node2->nodeNumber, 2);
    EXPECT_EQ(node2->wires, (std::vector<CWire*>{first, second}));
    EXPECT_EQ(nodes.GetLiveCount(), 2);

    // Rebuilding again starts from nothing.
    second->nodeNumber = 1;
    // Y has moved from number 2 to 1, so the slot that was null now holds a node named Y, while X
    // keeps the list at three slots.
    c.doc.RebuildNodes();
    ASSERT_EQ(nodes.GetSize(), 3);
    EXPECT_EQ(static_cast<CNode*>(nodes.GetAt(1))->name, "Y");
}

TEST(NodeNumbering, FreeNumbers) {
    TestCircuit c;
    c.AddWire("A")->nodeNumber = 1;
    c.AddWire("B")->nodeNumber = 2;
    c.AddWire("C")->nodeNumber = 4;
    EXPECT_FALSE(c.doc.IsNodeNumberFree(2));
    EXPECT_TRUE(c.doc.IsNodeNumberFree(3));
    EXPECT_TRUE(c.doc.IsNodeNumberFree(65536 + 3));
    EXPECT_FALSE(c.doc.IsNodeNumberFree(65536 + 2));  // compared as 16-bit numbers
    // The starting number is itself a candidate: from 1 the search passes the taken 1 and 2 and
    // stops at 3, and from 4 it passes only 4.
    EXPECT_EQ(c.doc.NextFreeNodeNumber(1), 3);
    EXPECT_EQ(c.doc.NextFreeNodeNumber(4), 5);
}

TEST(NodeNumbering, UniqueNames) {
    TestCircuit c;
    CWire* out = c.AddWire("OUT");
    c.AddWire("1");
    c.AddWire("out_1");
    // No wire is called "0" here, yet 0 does not yield that name. "1" is taken, so "2" results,
    // whereas a free 5 is used as given.
    EXPECT_EQ(c.doc.MakeUniqueName(0), "2");
    EXPECT_EQ(c.doc.MakeUniqueName(5), "5");
    // Letter case is ignored: "out" collides with OUT and "out_1" with the wire of that name, so
    // the suffix goes on to 2. "0" gets a suffix although no wire bears it.
    EXPECT_EQ(c.doc.MakeUniqueNameFrom("out"), "out_2");
    EXPECT_EQ(c.doc.MakeUniqueNameFrom("in"), "in");
    EXPECT_EQ(c.doc.MakeUniqueNameFrom("0"), "0_1");
    // The second argument is a wire left out of the comparison, so OUT may keep its own name.
    EXPECT_TRUE(c.doc.IsWireNameFree("OUT", out));
    EXPECT_FALSE(c.doc.IsWireNameFree("Out", nullptr));

    // The net-name map blocks its exact keys only.
    c.doc.netNameMap["PROBE"] = "P1";
    EXPECT_FALSE(c.doc.IsWireNameFree("PROBE", nullptr));
    EXPECT_TRUE(c.doc.IsWireNameFree("probe", nullptr));
}

TEST(NodeNumbering, NewWiresGoIntoTheFreeSlotAndBelongToTheDocument) {
    TestCircuit c;
    CWire* a = c.AddWire("A");
    CWire* b = c.AddWire("B");
    c.AddWire("C");
    c.doc.GetWires().ClearSlot(b->GetIndex());
    b->Release();
    CWire* fresh = nullptr;
    c.doc.NewWire(fresh);
    // Clearing B's slot left a hole at index 1, and the new wire fills it instead of going to the
    // end at 3.
    EXPECT_EQ(fresh->GetIndex(), 1);
    EXPECT_EQ(fresh->GetDocument(), &c.doc);
    EXPECT_EQ(fresh->GetRefCount(), 1);
    EXPECT_TRUE(c.doc.AllWiresOwned());
    // A single wire without its document is enough to make the check fail.
    a->SetDocument(nullptr);
    EXPECT_FALSE(c.doc.AllWiresOwned());
    EXPECT_EQ(c.doc.FindWireByName("c")->name, "C");
    EXPECT_EQ(c.doc.FindWireByName("D"), nullptr);
}

}  // namespace nodenumbering_test

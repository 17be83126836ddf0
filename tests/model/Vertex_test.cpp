// Vertices: the walks over a drawn net, its name, label and longest segment.
#include "model/Vertex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Letter.h"
#include "model/wiring_support.h"

namespace vertex_test {

// A net of three vertices in a row, a part pin at each end.
struct Net {
    // The circuit creates the parts, vertices and segments; the raw pointers below only refer to
    // them and are not deleted here.
    TestCircuit c;
    TestPart* left;
    TestPart* right;
    CVertex* v[3];
    CSegment* s[2];

    // The segments are 10 and 30 long, so the vertical one is the longest without a tie. Each pin
    // sits on the coordinates of the vertex it is attached to.
    Net() {
        left = c.AddPart("L");
        right = c.AddPart("R");
        v[0] = c.AddVertex(0, 0);
        v[1] = c.AddVertex(10, 0);
        v[2] = c.AddVertex(10, 30);
        s[0] = c.AddSegment(v[0], v[1]);
        s[1] = c.AddSegment(v[1], v[2]);
        left->AddPin(0, 0)->AttachToVertex(v[0], false);
        right->AddPin(10, 30)->AttachToVertex(v[2], false);
    }
    // Each call adds a new wire and puts the part's first pin on it, so the part must already have
    // a pin.
    CWire* Wire(TestPart* part, const std::string& name) {
        CWire* wire = c.AddWire(name);
        wire->AddPin(part->GetIntPin(0));
        return wire;
    }
};

TEST(Vertex, NetNameRules) {
    {
        Net n;
        n.Wire(n.left, "A");
        n.Wire(n.right, "a");
        // v[1] has no pin of its own, so both names are reached by walking the segments to the two
        // ends.
        EXPECT_EQ(n.v[1]->GetNetName(), "A");  // names compare without case
    }
    {
        Net n;
        n.Wire(n.left, "A");
        n.Wire(n.right, "B");
        EXPECT_EQ(n.v[1]->GetNetName(), "error");
    }
    {
        Net n;
        // Without wires the node names count.
        n.left->GetIntPin(0)->nodeName = "7";
        n.right->GetIntPin(0)->nodeName = "7";
        EXPECT_EQ(n.v[0]->GetNetName(), "7");
        // An empty node name is not skipped: "7" against "" counts as a disagreement.
        n.right->GetIntPin(0)->nodeName = "";
        EXPECT_EQ(n.v[0]->GetNetName(), "error");
    }
    {
        Net n;
        n.Wire(n.left, "A");
        TestModel model;
        TestBehPin* pin = model.NewPin("D");
        n.right->modelPins[0] = pin;
        n.Wire(n.right, "B");
        // Two different names are no error once one side has a model pin: both are joined, with
        // that pin's name in brackets.
        EXPECT_EQ(n.v[0]->GetNetName(), "A/B(D)");
        model.marker = true;        // a marker's model pin is not a digital one...
        pin->digitalDomain = true;  // ...unless its domain says so
        EXPECT_EQ(n.v[0]->GetNetName(), "A/B(D)");
        // With the marker flag set and the digital domain gone, the model pin no longer counts,
        // and A against B is an error again.
        pin->digitalDomain = false;
        EXPECT_EQ(n.v[0]->GetNetName(), "error");
    }
    {
        Net n;
        n.right->marker = true;
        n.Wire(n.left, "A");
        n.Wire(n.right, "B");
        EXPECT_EQ(n.v[0]->GetNetName(), "A");  // markers take no part
    }
}

TEST(Vertex, NetNameOfABusPin) {
    TestCircuit c;
    TestPart* bus = c.AddPart("B");
    CVertex* v = c.AddVertex(0, 0);
    bus->AddPin(0, 0, 4)->AttachToVertex(v, false);
    CWire* wire = c.AddWire("D0");
    wire->AddPin(bus->GetIntPin(0));
    // Only the first wire of the bus pin exists; its name stands for the whole bus, with "++"
    // appended.
    EXPECT_EQ(v->GetNetName(), "D0++");
}

TEST(Vertex, LabelPositionIsTheMiddleOfTheLongestSegment) {
    Net n;
    bool vertical = false;
    EXPECT_EQ(n.v[0]->GetLabelPosition(vertical), (CPoint{10, 15}));
    EXPECT_TRUE(vertical);

    // On equal lengths the segment earlier in the document's list wins.
    TestCircuit c;
    CVertex* a = c.AddVertex(0, 0);
    CVertex* b = c.AddVertex(10, 0);
    CVertex* d = c.AddVertex(10, 11);
    CSegment* later = c.AddSegment(b, d);
    CSegment* earlier = c.AddSegment(a, b);
    // The list slots and the segments' own indexes are swapped together, so that both agree on the
    // new order.
    c.doc.GetSegments().SetAt(0, earlier);
    c.doc.GetSegments().SetAt(1, later);
    earlier->SetIndex(0);
    later->SetIndex(1);
    // Moves d from (10, 11) to (10, 10), which shortens b-d from 11 to 10 and creates the tie with
    // a-b.
    d->Offset(0, -1);
    // Preset to the opposite of the expected result, so the check proves that the call writes the
    // flag.
    vertical = true;
    EXPECT_EQ(d->GetLabelPosition(vertical), (CPoint{5, 0}));
    EXPECT_FALSE(vertical);

    CVertex* lone = c.AddVertex(3, 4);
    vertical = true;
    EXPECT_EQ(lone->GetLabelPosition(vertical), (CPoint{3, 4}));
    EXPECT_TRUE(vertical);
}

TEST(Vertex, WalksTreatTwoVerticesAtOnePointAsOnePlace) {
    TestCircuit c;
    CVertex* a = c.AddVertex(0, 0);
    CVertex* twin = c.AddVertex(0, 0);
    CVertex* beyond = c.AddVertex(20, 0);
    c.AddSegment(a, twin);
    c.AddSegment(twin, beyond);
    CVertexArray visited;
    a->MarkNet(visited, true);
    EXPECT_EQ(visited.GetSize(), 1);  // the twin counts as visited: the walk stops
    // Visited vertices are matched by position: the array holds one entry, yet it covers both a
    // and its twin.
    EXPECT_TRUE(twin->IsVisited(visited));
    EXPECT_FALSE(beyond->IsVisited(visited));
    EXPECT_TRUE(twin->HasUnvisitedNeighbour(visited));
    a->MarkVisited(visited, false);
    EXPECT_EQ(visited.GetSize(), 0);
}

TEST(Vertex, FindsTheNetsWireAndLabel) {
    Net n;
    EXPECT_EQ(n.v[1]->FindNetWire(), nullptr);
    CWire* wire = n.Wire(n.right, "R");
    // FindNetWire walks from v[0] to the pin at the far end, while GetWire, checked below, answers
    // only for the vertex it is called on.
    EXPECT_EQ(n.v[0]->FindNetWire(), wire);
    EXPECT_EQ(n.v[2]->GetWire(), wire);
    EXPECT_EQ(n.v[0]->GetWire(), nullptr);

    auto* label = new CLetter(&n.c.doc);
    label->AddToList(n.c.doc.GetLetters());
    label->LinkToPinName(1, "R", n.right->GetExtPin(0));
    EXPECT_EQ(n.v[0]->FindNetLabel(), label);
}

TEST(Vertex, DestroyingAPinNameLabelClearsEveryLinkOnTheNet) {
    Net n;
    auto* label = new CLetter(&n.c.doc);
    label->AddToList(n.c.doc.GetLetters());
    label->LinkToPinName(1, "N", n.right->GetExtPin(0));
    n.left->GetExtPin(0)->SetNameLabel(label);  // a second pin naming it too
    // The label leaves the document's list before it is released, so the list keeps no pointer to
    // a destroyed object.
    n.c.doc.GetLetters().ClearSlot(label->GetIndex());
    label->Release();
    EXPECT_EQ(n.right->GetExtPin(0)->GetNameLabel(), nullptr);
    EXPECT_EQ(n.left->GetExtPin(0)->GetNameLabel(), nullptr);
}

TEST(Vertex, WireSlotsGrowWithUnassignedSlotsAndNeverBelowEmpty) {
    CVertex v(0, 0);
    v.SetWireSlotCount(2);
    v.wireSlots[0] = 7;
    v.SetWireSlotCount(3);
    EXPECT_EQ(v.wireSlots, (std::vector<int32_t>{7, -1, -1}));
    // A negative count is treated as zero and empties the slots.
    v.SetWireSlotCount(-4);
    EXPECT_TRUE(v.wireSlots.empty());
}

TEST(Vertex, GroupOneReferencesFoldIntoGroupZero) {
    TestCircuit c;
    TestPart* part = c.AddPart("P");
    part->SetGroup1Offset(3);
    CVertex* v = c.AddVertex(0, 0);
    v->GetPinRefs().Add(PinRef(0, 1, 1));
    v->GetPinRefs().Add(PinRef(5, 1, 1));  // no such part: stays
    v->NormalizePinRefs(&c.doc);
    // Group 1, pin 1 becomes group 0, pin 3 + 1 = 4, using the part's group 1 offset of 3.
    EXPECT_EQ(v->GetPinRefs()[0], PinRef(0, 0, 4));
    EXPECT_EQ(v->GetPinRefs()[1], PinRef(5, 1, 1));
}

TEST(Vertex, CopyKeepsGeometryAndLinksButNotNameOrDocument) {
    TestCircuit c;
    CVertex* a = c.AddVertex(1, 2);
    CVertex* b = c.AddVertex(3, 4);
    CSegment* s = c.AddSegment(a, b);
    a->name = "N";
    a->altX = 7;
    a->altY = 8;
    a->wireSlots = {1, 2};
    a->GetPinRefs().Add(PinRef(1, 0, 0));
    CVertex copy(*a);
    EXPECT_EQ(copy.GetDocument(), nullptr);
    EXPECT_EQ(copy.name, "");
    EXPECT_EQ(copy.GetPosition(), (CPoint{1, 2}));
    EXPECT_EQ(copy.GetDrawPosition(), (CPoint{7, 8}));
    // The copy points to the same segment object; the segment itself is not duplicated.
    EXPECT_EQ(copy.GetSegments(), (std::vector<CSegment*>{s}));
    EXPECT_EQ(copy.wireSlots, a->wireSlots);
    EXPECT_EQ(copy.GetPinRefs(), a->GetPinRefs());
    copy.SetWireSlotCount(4);
    EXPECT_EQ(copy.wireSlots, (std::vector<int32_t>{1, 2, -1, -1}));
}

}  // namespace vertex_test

// Edits of the drawn wiring and the exact undo actions each one records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/wiring_support.h"

namespace wiringedits_test {

using Lines = std::vector<std::string>;

// Attaching links both sides: the pin points to the vertex, and the vertex lists the pin and gains
// one reference. The pin's own action is recorded before the one for the list.
TEST(WiringEdits, AttachingAPinRecordsTheAttachAndThePinReference) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* pin = r1->AddPin(0, 0);
    CVertex* v = c.AddVertex(0, 0);
    // Taken before the attach, so the check below measures the increase and does not depend on how
    // many references the helper holds.
    const int countBefore = v->GetRefCount();
    // The setup so far must not show up among the actions; the expected lists begin with the edit
    // made after this call.
    c.Record();

    pin->AttachToVertex(v, true);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"Pin attach v0 (0,0) R1#0 pin0", "PinRef add v0 (0,0) R1#0 pin0"}));
    EXPECT_EQ(pin->GetVertex(), v);
    ASSERT_EQ(v->GetPinRefs().GetSize(), 1);
    // The three numbers are part, group and pin index, here all 0.
    EXPECT_EQ(v->GetPinRefs()[0], PinRef(0, 0, 0));
    EXPECT_EQ(v->GetRefCount(), countBefore + 1);

    // Attaching again to the same vertex changes and records nothing.
    pin->AttachToVertex(v, true);
    EXPECT_EQ(c.group.GetCount(), 2);
    EXPECT_EQ(v->GetPinRefs().GetSize(), 1);
}

TEST(WiringEdits, DetachingAPinRecordsTheDetachAndTheReferenceRemoval) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    // Takes index 0, so that the pin under test is pin 1 and the records show that its real index
    // is used.
    r1->AddPin(0, 0);
    CExtPin* pin = r1->AddPin(10, 0);
    CVertex* v = c.AddVertex(10, 0);
    pin->AttachToVertex(v, false);
    c.Record();

    pin->DetachFromVertex(true);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"Pin detach v0 (10,0) R1#0 pin1", "PinRef remove v0 (10,0) R1#0 pin1"}));
    EXPECT_EQ(pin->GetVertex(), nullptr);
    EXPECT_TRUE(v->GetPinRefs().IsEmpty());
}

// The false flag covers the new attachment only: the two actions for leaving v0 are recorded,
// while nothing is recorded for joining v1.
TEST(WiringEdits, MovingAPinWithoutUndoStillRecordsTheDetachFromTheOldVertex) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* pin = r1->AddPin(0, 0);
    CVertex* a = c.AddVertex(0, 0);
    CVertex* b = c.AddVertex(5, 5);
    pin->AttachToVertex(a, false);
    c.Record();

    pin->AttachToVertex(b, false);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"Pin detach v0 (0,0) R1#0 pin0", "PinRef remove v0 (0,0) R1#0 pin0"}));
    EXPECT_TRUE(a->GetPinRefs().IsEmpty());
    ASSERT_EQ(b->GetPinRefs().GetSize(), 1);
    EXPECT_EQ(pin->GetVertex(), b);
}

// The reverse way into the same link: adding the reference to the vertex attaches the pin as well.
// The list action therefore comes first here and the pin action second.
TEST(WiringEdits, AddingAPinReferenceAttachesThePinThatDoesNotStandThere) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* pin = r1->AddPin(0, 0);
    CVertex* v = c.AddVertex(0, 0);
    c.Record();

    v->AddPinRef(0, 0, 0, true);
    // The same reference again records nothing and does not re-attach.
    v->AddPinRef(0, 0, 0, true);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"PinRef add v0 (0,0) R1#0 pin0", "Pin attach v0 (0,0) R1#0 pin0"}));
    EXPECT_EQ(pin->GetVertex(), v);
    EXPECT_EQ(v->GetPinRefs().GetSize(), 1);
}

TEST(WiringEdits, RemovePinRefAtKeepsThePinAttachedWhileRemovePinRefDetachesIt) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* p0 = r1->AddPin(0, 0);
    CExtPin* p1 = r1->AddPin(0, 0);
    CVertex* v = c.AddVertex(0, 0);
    p0->AttachToVertex(v, false);
    p1->AttachToVertex(v, false);
    c.Record();

    // Takes a position in the list and drops just that entry. The next call names part, group and
    // pin instead, so it is unaffected by pin 1 having moved up to position 0.
    v->RemovePinRefAt(0, true);
    v->RemovePinRef(0, 0, 1, true);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"PinRef remove v0 (0,0) R1#0 pin0", "PinRef remove v0 (0,0) R1#0 pin1",
                     "Pin detach v0 (0,0) R1#0 pin1"}));
    EXPECT_EQ(p0->GetVertex(), v);
    EXPECT_EQ(p1->GetVertex(), nullptr);
    // The first pin is still attached to v though v no longer lists it. The test ends that link by
    // hand and gives back the reference that attaching took.
    p0->ForgetVertex();
    v->Release();
}

TEST(WiringEdits, AGroupOneReferenceIsFoundOnAttachButRemovedOnlyUnderGroupZero) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* pin = r1->AddPin(0, 0);
    CVertex* v = c.AddVertex(0, 0);
    // Placed in the list directly, with group 1, to set up a reference that attaching would not
    // write itself.
    v->GetPinRefs().Add(PinRef(0, 1, 0));

    pin->AttachToVertex(v, false);
    // The entry for part 0 and pin 0 counts as present whatever its group, so no second one is
    // added.
    EXPECT_EQ(v->GetPinRefs().GetSize(), 1);
    pin->DetachFromVertex(false);

    EXPECT_EQ(pin->GetVertex(), nullptr);
    // Detaching looks under group 0, finds no match and leaves the group 1 entry behind, though
    // the pin itself is free.
    ASSERT_EQ(v->GetPinRefs().GetSize(), 1);
    EXPECT_EQ(v->GetPinRefs()[0], PinRef(0, 1, 0));
}

TEST(WiringEdits, APinWithoutAPartAttachesAndDetachesWithoutRecords) {
    TestCircuit c;
    CVertex* v = c.AddVertex(0, 0);
    c.Record();
    {
        // The inner block ends the pin's life before the count is checked, so anything recorded by
        // its destruction would be seen too.
        CExtPin pin;
        pin.AttachToVertex(v, true);
        EXPECT_EQ(pin.GetPinIndex(), -1);
        // Without a part, both the part and the pin index are -1, while the group is still 0.
        EXPECT_EQ(v->GetPinRefs()[0], PinRef(-1, 0, -1));
        pin.DetachFromVertex(true);
    }
    EXPECT_EQ(c.group.GetCount(), 0);
}

TEST(WiringEdits, AddVertexAtRecordsTheVertexAndFillsTheRequestedFreeSlot) {
    TestCircuit c;
    CVertex* a = c.AddVertex(0, 0);
    CVertex* b = c.AddVertex(1, 0);
    c.AddVertex(2, 0);
    // Leaves slot 1 empty between 0 and 2. It happens before recording starts, so no removal
    // appears in the list.
    c.doc.RemoveVertex(b, false);
    (void)a;
    c.Record();

    CVertex* inSlot = nullptr;
    // The last argument asks for a slot. Slot 1 is free and is filled, which leaves 0 to 2 in use,
    // so the next vertex goes to index 3.
    c.doc.AddVertexAt(7, 8, inSlot, true, 1);
    CVertex* appended = nullptr;
    c.doc.AddVertexAt(9, 9, appended, true, 0);  // slot 0 is taken: the normal insertion

    EXPECT_EQ(inSlot->GetIndex(), 1);
    EXPECT_EQ(c.doc.GetVertices().GetAt(1), inSlot);
    EXPECT_EQ(appended->GetIndex(), 3);
    EXPECT_EQ(inSlot->GetDocument(), &c.doc);
    EXPECT_EQ(inSlot->GetRefCount(), 1);
    EXPECT_EQ(DescribeActions(c.group), (Lines{"AddVertex v1 (7,8)", "AddVertex v3 (9,9)"}));
}

// Splitting a segment as the editor does: a vertex on the segment, the old
// segment's far end moved to it and a new segment from it to the far end.
TEST(WiringEdits, AddingAVertexOnASegmentRecordsEveryStep) {
    TestCircuit c;
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(20, 0);
    CSegment* s0 = c.AddSegment(v0, v1);
    c.Record();

    CVertex* mid = nullptr;
    // Asks for no particular slot; with two vertices present the new one becomes v2.
    c.doc.AddVertexAt(10, 0, mid, true, -1);
    ASSERT_TRUE(s0->ContainsPoint(10, 0));
    // End 0 already stands on v0 and gives no action. End 1 moves from v1 to v2, which takes four
    // actions; in between, the missing end reads (-1,-1).
    ReattachSegmentEnds(s0, v0, mid);
    auto* s1 = new CSegment(&c.doc);
    s1->AddToList(c.doc.GetSegments());
    s1->AddRef();
    // Setting an end does not enter the segment in the vertex's own list. Both ends are set first
    // and both lists filled afterwards, which is the order of the last four actions.
    s1->SetEnd(0, mid, true);
    s1->SetEnd(1, v1, true);
    mid->AddSegment(s1, true);
    v1->AddSegment(s1, true);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"AddVertex v2 (10,0)", "SegEnd detach v1 (20,0) ends (0,0)-(20,0) seg0 end1",
                     "VertexSeg remove seg0 v1 (20,0) ends (0,0)-(-1,-1)",
                     "VertexSeg add seg0 v2 (10,0) ends (0,0)-(-1,-1)",
                     "SegEnd attach v2 (10,0) ends (0,0)-(10,0) seg0 end1",
                     "SegEnd attach v2 (10,0) ends (10,0)-(-1,-1) seg1 end0",
                     "SegEnd attach v1 (20,0) ends (10,0)-(20,0) seg1 end1",
                     "VertexSeg add seg1 v2 (10,0) ends (10,0)-(20,0)",
                     "VertexSeg add seg1 v1 (20,0) ends (10,0)-(20,0)"}));
    EXPECT_EQ(mid->GetSegments(), (std::vector<CSegment*>{s0, s1}));
    EXPECT_EQ(v1->GetSegments(), (std::vector<CSegment*>{s1}));
}

TEST(WiringEdits, MergingTwoSegmentsRecordsEveryStepAndRemovesTheJoint) {
    TestCircuit c;
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(10, 0);
    CVertex* v2 = c.AddVertex(20, 0);
    CSegment* kept = c.AddSegment(v0, v1);
    CSegment* removed = c.AddSegment(v1, v2);
    // Selected so that the last checks can show that removing the joint also empties its place in
    // the selection.
    c.doc.SelectVertex(v1);
    c.Record();

    // The kept segment is stretched from v1 to v2 first, then the other is taken off both its
    // vertices and removed, and the joint goes last. By then the removed segment has no ends, so
    // its action reads v-1(-1,-1) twice.
    c.doc.MergeSegments(kept, removed, v1);

    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"VertexSeg remove seg0 v1 (10,0) ends (0,0)-(10,0)",
                     "VertexSeg add seg0 v2 (20,0) ends (0,0)-(10,0)",
                     "SegEnd detach v1 (10,0) ends (0,0)-(10,0) seg0 end1",
                     "SegEnd attach v2 (20,0) ends (0,0)-(20,0) seg0 end1",
                     "VertexSeg remove seg1 v1 (10,0) ends (10,0)-(20,0)",
                     "SegEnd detach v1 (10,0) ends (10,0)-(20,0) seg1 end0",
                     "VertexSeg remove seg1 v2 (20,0) ends (-1,-1)-(20,0)",
                     "SegEnd detach v2 (20,0) ends (-1,-1)-(20,0) seg1 end1",
                     "RemoveSegment seg1 v-1(-1,-1)-v-1(-1,-1)", "RemoveVertex v1 (10,0)"}));
    EXPECT_EQ(kept->GetEnd(0), v0);
    EXPECT_EQ(kept->GetEnd(1), v2);
    // The removed segment leaves an empty slot, so the indices of the others stay as they were;
    // the same holds for the vertex.
    EXPECT_EQ(c.doc.GetSegments().GetElement(1), nullptr);
    EXPECT_EQ(c.doc.GetVertices().GetElement(1), nullptr);
    EXPECT_EQ(c.doc.GetSelectedVertices().GetElement(0), nullptr);
    EXPECT_EQ(v2->GetSegments(), (std::vector<CSegment*>{kept}));
}

// An end is removed when neither a segment nor a pin uses it any more: v0 goes, while v1 stays
// with no segments because R1's pin stands on it.
TEST(WiringEdits, DeletingASegmentRemovesTheEndLeftUnusedAndKeepsTheOneWithAPin) {
    TestCircuit c;
    TestPart* r1 = c.AddPart("R1");
    CExtPin* pin = r1->AddPin(10, 0);
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(10, 0);
    CSegment* s = c.AddSegment(v0, v1);
    pin->AttachToVertex(v1, false);
    c.Record();

    c.doc.DeleteSegment(0, s, false);

    // Both vertex lists are cleared before either end is detached. Unlike in the merge, the
    // removal still names both vertices with their places.
    EXPECT_EQ(DescribeActions(c.group),
              (Lines{"VertexSeg remove seg0 v0 (0,0) ends (0,0)-(10,0)",
                     "VertexSeg remove seg0 v1 (10,0) ends (0,0)-(10,0)",
                     "SegEnd detach v0 (0,0) ends (0,0)-(10,0) seg0 end0",
                     "SegEnd detach v1 (10,0) ends (-1,-1)-(10,0) seg0 end1",
                     "RemoveSegment seg0 v0(0,0)-v1(10,0)", "RemoveVertex v0 (0,0)"}));
    EXPECT_EQ(c.doc.GetSegments().GetElement(0), nullptr);
    EXPECT_EQ(c.doc.GetVertices().GetElement(0), nullptr);
    EXPECT_EQ(c.doc.GetVertices().GetElement(1), v1);
    EXPECT_EQ(v1->GetSegmentCount(), 0);
    EXPECT_EQ(pin->GetVertex(), v1);
}

TEST(WiringEdits, DeletingWithClearNamesDropsTheUserNamesOfTheNet) {
    TestCircuit c;
    auto [r1, pin, v0, v1, s, w] = AddPinnedSegment(c, "IN");
    w->SetNameAndFlag("IN", 1);
    // Set before the delete so that the zero found afterwards is a change; the true argument is
    // what asks for the names to be dropped.
    w->userNamed = 1;

    c.doc.DeleteSegment(0, s, true);

    EXPECT_EQ(r1->GetIntPin(0)->userNamed, 0);
    EXPECT_EQ(w->userNamed, 0);
    EXPECT_EQ(c.doc.GetVertices().GetElement(1), nullptr);  // the bare end went
}

TEST(WiringEdits, ASegmentWithAFlagSetIsNotDetached) {
    TestCircuit c;
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(10, 0);
    CSegment* s = c.AddSegment(v0, v1);
    // One set flag is enough to make the detach do nothing: no action is recorded and end 0 keeps
    // its vertex.
    s->flags[1] = 1;
    c.Record();
    c.doc.DetachSegment(s, true);
    EXPECT_EQ(c.group.GetCount(), 0);
    EXPECT_EQ(s->GetEnd(0), v0);
}

// Later actions build on earlier ones, so undo has to run backwards: for a then b it gives b, a,
// and redo gives a, b.
TEST(WiringEdits, UndoGroupReplaysLastToFirstAndRedoFirstToLast) {
    struct Logged : CUndoAction {
        Logged(std::vector<std::string>& log, std::string name)
            : CUndoAction(nullptr), m_log(log), m_name(std::move(name)) {}
        void DoUndo() override { m_log.push_back("undo " + m_name); }
        void DoRedo() override { m_log.push_back("redo " + m_name); }
        // A reference to the test's log, not a copy, so that both actions write into one sequence.
        std::vector<std::string>& m_log;
        std::string m_name;
    };
    // Declared before the group, so it outlives the actions that the group owns and that refer to
    // it.
    std::vector<std::string> log;
    CUndoGroup group("Move");
    group.Append(std::make_unique<Logged>(log, "a"));
    group.Append(std::make_unique<Logged>(log, "b"));
    group.Undo();
    group.Redo();
    EXPECT_EQ(log, (Lines{"undo b", "undo a", "redo a", "redo b"}));
    EXPECT_EQ(group.GetTitle(), "Move");
}

}  // namespace wiringedits_test

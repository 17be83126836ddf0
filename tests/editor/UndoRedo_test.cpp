/*
 * Tests undo and redo at two levels. Whole edits run through the view: RunEdit saves the circuit
 * around an edit, its undo and its redo, and the saved bytes are compared. Single actions are then
 * built by hand and run directly, to check inverse actions, lookup by name, repeated moves and
 * rotations. Undoing moves a group to the redo list, and beginning a new group empties that list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/Timers.h"

namespace undoredo_test {

using Bytes = std::vector<uint8_t>;

// From a reopened circuit: save, edit, save, undo, save, redo, save. The
// bytes after the undo equal those before the edit, after the redo those
// after it.
struct RoundTrip {
    Bytes before, edited, undone, redone;
    // Where every part, pin, vertex and text stands, and each list's slots.
    std::vector<std::string> beforeShape, undoneShape;
    // Starts at the failing value, so a run that never read the flag could not pass.
    bool modifiedAfterUndo = true;
};

// Describes the layout without net names, so circuits whose nets were renumbered can still be
// compared. A list of three with an empty middle slot gives "x-x"; a vertex on segments 0 and 2
// and pin 1 gives "v 0 2 p1". Slot patterns and segment numbers matter because an undo must put
// objects back at their old indexes.
std::vector<std::string> Shape(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CPoint p : circuitfile::Positions(doc))
        out.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    for (CMyObArray* list : {&doc.GetVertices(), &doc.GetSegments(), &doc.GetParts()}) {
        std::string slots;
        for (CElementInList* e : *list) slots += e != nullptr ? "x" : "-";
        out.push_back(slots);
    }
    for (CElementInList* e : doc.GetVertices()) {
        if (e == nullptr) continue;
        std::string line = "v";
        for (CSegment* s : static_cast<CVertex*>(e)->GetSegments())
            line += " " + std::to_string(s->GetIndex());
        for (int i = 0; i < static_cast<CVertex*>(e)->GetPinRefs().GetSize(); ++i)
            line += " p" + std::to_string(static_cast<CVertex*>(e)->GetPinRefs()[i].pinIndex);
        out.push_back(line);
    }
    return out;
}

RoundTrip RunEdit(const std::string& label, const std::function<void(CCktDoc&)>& edit) {
    ScopedManualTimers timers;
    Bytes original;
    {
        // The sample is built, saved and destroyed here; the edit then works on a document read
        // back from those bytes.
        CCktDoc built;
        circuitfile::BuildSample(built);
        original = circuitfile::Save(built);
    }
    CCktDoc doc;
    EXPECT_TRUE(circuitfile::Open(doc, original));
    ViewOn on(doc);
    // The nets as any later update makes them.
    doc.UpdateWires(false, true, false);
    RoundTrip r;
    // Taken after the wire update, since the update sets the nets and a snapshot from before it
    // would differ from later saves for reasons unrelated to the edit.
    r.before = circuitfile::Save(doc);
    r.beforeShape = Shape(doc);
    // Marks this point of the undo list as the saved one, before the group is opened. One undo
    // leads back to it, and the document must then count as unmodified.
    doc.NoteSavedUndoPosition();
    doc.SetModifiedFlag(false);
    doc.BeginUndoGroup(label);
    edit(doc);
    // As every wiring edit leaves it for the next update.
    doc.wiringOutOfDate = true;
    on.view.EndEditUpdate(true);
    r.edited = circuitfile::Save(doc);
    on.view.UndoStep();
    // Read before the next save, so that nothing saving does can influence it.
    r.modifiedAfterUndo = doc.IsModified();
    r.undone = circuitfile::Save(doc);
    r.undoneShape = Shape(doc);
    on.view.RedoStep();
    r.redone = circuitfile::Save(doc);
    return r;
}

// -1 when equal; else the first byte that differs (or the shorter size).
long FirstDifference(const Bytes& a, const Bytes& b) {
    // When one array is a prefix of the other the shorter length is the answer: sizes 5 and 7 with
    // five equal bytes give 5.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

CSegment* SegmentAt(CCktDoc& doc, int i) {
    return static_cast<CSegment*>(doc.GetSegments().GetElement(i));
}

TEST(UndoRedo, EditsOfThePrimitivesComeBackByteForByte) {
    // Deleting a segment splits its net; the rebuild after the undo joins
    // it again under the next free node number, so those edits compare
    // everything but the net names.
    struct Case {
        const char* name;
        std::function<void(CCktDoc&)> edit;
        bool renamesNets = false;
    } cases[] = {
        {"delete first segment", [](CCktDoc& d) { d.DeleteSegment(0, SegmentAt(d, 0), true); },
         true},
        {"delete last segment",
         [](CCktDoc& d) { d.DeleteSegment(0, SegmentAt(d, d.GetSegments().GetSize() - 1), true); },
         true},
        {"delete two segments",
         [](CCktDoc& d) {
             // The next lookup runs after this delete, so index 3 is read from the list as the
             // first delete left it.
             d.DeleteSegment(0, SegmentAt(d, 2), true);
             d.DeleteSegment(0, SegmentAt(d, 3), true);
         },
         true},
        {"add vertex",
         [](CCktDoc& d) {
             CVertex* v = nullptr;
             d.AddVertexAt(4800, 4800, v, true, -1);
         }},
        {"rename part",
         [](CCktDoc& d) {
             static_cast<CPart*>(d.GetParts().GetElement(0))->AssignInstanceName("RX", true);
         }},
    };
    for (const Case& c : cases) {
        const RoundTrip r = RunEdit(c.name, c.edit);
        // Without this an edit that did nothing would pass the comparisons below.
        EXPECT_NE(r.edited, r.before) << c.name;
        if (c.renamesNets) {
            // The new net names have the same length as the old, so the size must match even where
            // the bytes do not; the layout must match exactly.
            EXPECT_EQ(r.undone.size(), r.before.size()) << c.name;
            EXPECT_EQ(r.undoneShape, r.beforeShape) << c.name;
        } else {
            EXPECT_EQ(FirstDifference(r.undone, r.before), -1) << c.name;
        }
        // Redo is held to byte equality in all cases, including those that rename nets.
        EXPECT_EQ(FirstDifference(r.redone, r.edited), -1) << c.name;
        EXPECT_FALSE(r.modifiedAfterUndo) << c.name;
    }
}

TEST(UndoRedo, EmptyListsChangeNothingAndAGroupEmptiesTheRedoList) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    // Both calls find an empty list and must leave it that way.
    on.view.UndoStep();
    on.view.RedoStep();
    EXPECT_TRUE(doc.GetUndoList().empty());
    doc.BeginUndoGroup("Create Text Field");
    on.view.UndoStep();
    EXPECT_EQ(doc.GetRedoList().size(), 1u);
    // After an undo no group is open to collect further actions.
    EXPECT_EQ(doc.GetUndoGroup(), nullptr);
    doc.BeginUndoGroup("Move");
    EXPECT_TRUE(doc.GetRedoList().empty());
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Move");
}

TEST(UndoRedo, InverseActionsRunTheOppositeOperation) {
    // Logs which operation ran. It has no document, which is enough because its two overrides use
    // nothing but the log.
    struct Logged : CUndoAction {
        explicit Logged(std::vector<std::string>& log) : CUndoAction(nullptr), m_log(log) {}
        void DoUndo() override { m_log.push_back("undo"); }
        void DoRedo() override { m_log.push_back("redo"); }
        std::vector<std::string>& m_log;
    };
    std::vector<std::string> log;
    Logged action(log);
    // With the flag set, Undo runs DoRedo and Redo runs DoUndo. The argument true makes Undo
    // ignore the flag, hence the final "undo".
    action.inverse = 1;
    action.Undo();
    action.Redo();
    action.Undo(true);
    EXPECT_EQ(log, (std::vector<std::string>{"redo", "undo", "undo"}));
}

TEST(UndoRedo, StaleIndexFindsThePartByName) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    ViewOn on(doc);
    auto* part = static_cast<CPart*>(doc.GetParts().GetElement(1));
    const CPoint at = part->GetPosition();
    CMovePartAction action(&doc);
    action.name = part->GetInstanceName();
    // Beyond the end of the list, so the action has to find its part by the stored name.
    action.partIndex = 99;
    // The vertical offset is left at its default, and the part must move by 96 in x alone.
    action.dx = 96;
    action.Redo();
    EXPECT_EQ(part->GetPosition(), CPoint(at.x + 96, at.y));
    action.Undo();
    EXPECT_EQ(part->GetPosition(), at);
    on.view.ClearSelection();
}

TEST(UndoRedo, AVertexMovedTwiceReturnsToItsStart) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    CVertex* v = nullptr;
    doc.AddVertexAt(96, 96, v, false, -1);
    CUndoGroup group("Move", &doc);
    // Each action stores where the vertex stood when that action began, 96 and then 192, and is
    // run at once so the next one sees the new place. Restoring those starts first to last would
    // leave the vertex at 192, so the group has to end at the earliest one.
    for (int k = 0; k < 2; ++k) {
        auto move = std::make_unique<CMoveVertexAction>(&doc);
        move->x = v->x;
        move->y = v->y;
        move->dx = 96;
        move->vertexIndex = v->GetIndex();
        move->Redo();
        group.Append(std::move(move));
    }
    EXPECT_EQ(v->GetPosition(), CPoint(288, 96));
    group.Undo();
    EXPECT_EQ(v->GetPosition(), CPoint(96, 96));
    on.view.ClearSelection();
}

TEST(UndoRedo, FourRotationsReturnThePartToItsOrientation) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    ViewOn on(doc);
    auto* part = static_cast<CPart*>(doc.GetParts().GetElement(0));
    const std::vector<CPoint> before = circuitfile::Positions(doc);
    const int16_t rotation = part->m_rotation;
    CRotatePartAction rotate(&doc);
    rotate.name = part->GetInstanceName();
    rotate.partIndex = part->GetIndex();
    // Four quarter turns bring the rotation back to its start, and the positions must match as
    // well, so pins may not drift while turning.
    for (int k = 0; k < 4; ++k) rotate.Redo();
    EXPECT_EQ(part->m_rotation, rotation);
    EXPECT_EQ(circuitfile::Positions(doc), before);
    // Undoing a recorded Rotate CCW turns clockwise.
    CRotatePartAction ccw(&doc);
    ccw.name = part->GetInstanceName();
    ccw.partIndex = part->GetIndex();
    ccw.inverse = 1;
    ccw.Undo();
    // One clockwise turn adds 1 and wraps at four: from 3 it goes to (3 + 1) % 4 = 0.
    EXPECT_EQ(part->m_rotation, (rotation + 1) % 4);
    on.view.ClearSelection();
}

}  // namespace undoredo_test

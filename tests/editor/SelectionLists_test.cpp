/*
 * Checks how the document's selection lists and the view over them stay in step. Objects are
 * selected through the document, then mostly released through the view's ClearSelection, and the
 * tests read the flags, reference counts, bounds and invalidated rectangles left behind.
 * ScopedManualTimers is declared ahead of the document and the document ahead of its view, so they
 * are destroyed in the opposite order and the view never outlives what it shows.
 */
#include <gtest/gtest.h>

#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/editor_support.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace selection_test {

TEST(SelectionLists, EmptySelectionBoundsAndNoInvalidation) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    // With nothing selected the bounds are a zero rectangle at the origin grown by 4 on each side.
    EXPECT_EQ(on.view.SelectionBounds({}), CRect(-4, -4, 4, 4));
    // Forgets whatever creating the view invalidated, so the check below sees just the two calls
    // that follow.
    on.window.invalidated.clear();
    on.view.ClearSelection();
    RecordingDrawContext dc;
    on.view.InvalidateSelectionBounds(dc);
    EXPECT_TRUE(on.window.invalidated.empty());
    // The extent of an empty selection is one by one, not zero-sized.
    EXPECT_EQ(on.view.SelectionExtent(true), CRect(0, 0, 1, 1));
}

TEST(SelectionLists, TextOnlyBoundsComeFromTheTextRectangles) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::Builder b(doc);
    CLetter* text = b.Text("note", CRect(96, 192, 960, 288));
    ViewOn on(doc);
    doc.SelectText(text);
    // The text rectangle plus the margin of 4: 96 - 4 = 92 and 960 + 4 = 964. Without text the
    // result is the same as for an empty selection.
    EXPECT_EQ(on.view.SelectionBounds({}), CRect(92, 188, 964, 292));
    EXPECT_EQ(on.view.SelectionBoundsWithoutText({}), CRect(-4, -4, 4, 4));
    on.view.ClearSelection();
    EXPECT_FALSE(text->IsSelected());
    EXPECT_TRUE(doc.GetSelectedTexts().IsEmpty());
}

TEST(SelectionLists, SegmentsAndVerticesHoldReferencesPartsAndTextNone) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    ViewOn on(doc);
    auto* s = static_cast<CSegment*>(doc.GetSegments().GetElement(0));
    auto* v = static_cast<CVertex*>(doc.GetVertices().GetElement(0));
    auto* p = static_cast<CPart*>(doc.GetParts().GetElement(0));
    // The circuit already holds references to these objects, so the test compares against the
    // counts before selection rather than fixed numbers.
    const int sRefs = s->GetRefCount(), vRefs = v->GetRefCount(), pRefs = p->GetRefCount();
    doc.SelectSegment(s);
    doc.SelectVertex(v);
    doc.SelectPart(p);
    EXPECT_EQ(s->GetRefCount(), sRefs + 1);
    EXPECT_EQ(v->GetRefCount(), vRefs + 1);
    // The selected-parts list does not count as an owner: selecting a part leaves its count alone,
    // while a segment or vertex gains one that ClearSelection must give back.
    EXPECT_EQ(p->GetRefCount(), pRefs);
    EXPECT_EQ(doc.FirstSelectedPart(), p);
    on.view.ClearSelection();
    EXPECT_EQ(s->GetRefCount(), sRefs);
    EXPECT_EQ(v->GetRefCount(), vRefs);
    EXPECT_FALSE(p->IsSelected());
}

TEST(SelectionLists, EndOfEditReconnectsOnlyWhenPending) {
    for (const bool pending : {false, true}) {
        ScopedManualTimers timers;
        CCktDoc doc;
        circuitfile::BuildSample(doc);
        ViewOn on(doc);
        // Cleared after the sample is built, so a set flag at the end can come from EndEditUpdate
        // alone.
        doc.SetModifiedFlag(false);
        doc.SelectPart(doc.GetParts().GetElement(0));
        doc.connectPending = pending;
        doc.editorState = 3;
        doc.selectionKind = 3;
        // Both rounds succeed, drop the selection and move state and kind from 3 to 4; the
        // modified and wiring flags follow the pending connection.
        EXPECT_TRUE(on.view.EndEditUpdate(true));
        EXPECT_EQ(doc.IsModified(), pending);
        EXPECT_EQ(doc.wiringChanged, pending);
        EXPECT_FALSE(doc.HasSelection());
        EXPECT_EQ(doc.editorState, 4);
        EXPECT_EQ(doc.selectionKind, 4);
        EXPECT_FALSE(doc.connectPending);
    }
}

TEST(SelectionLists, SegmentsToASelectedFarEndJoinTheSelection) {
    ScopedManualTimers timers;
    CCktDoc doc;
    CVertex* a = nullptr;
    CVertex* b = nullptr;
    CVertex* c = nullptr;
    doc.AddVertexAt(0, 0, a, false, -1);
    doc.AddVertexAt(96, 0, b, false, -1);
    doc.AddVertexAt(192, 0, c, false, -1);
    CSegment* ab = AddSegmentBetween(doc, a, b);
    CSegment* bc = AddSegmentBetween(doc, b, c);
    ViewOn on(doc);
    doc.SelectVertex(a);
    RecordingDrawContext dc;
    // Vertex b has two segments. The far end of ab is a, which is selected, so ab joins the
    // selection and is drawn; the far end of bc is c, which is not, so bc stays out.
    doc.RedrawSegmentsOfVertex(&dc, b);
    EXPECT_TRUE(ab->IsSelected());
    EXPECT_FALSE(bc->IsSelected());
    EXPECT_EQ(dc.Drawn().size(), 1u);
    on.view.ClearSelection();
}

TEST(SelectionLists, DeselectedTextIsPaintedAgain) {
    ScopedManualTimers timers;
    CCktDoc doc;
    doc.m_showBorder = 0;
    circuitfile::Builder b(doc);
    CLetter* text = b.Text("note", CRect(800, 800, 1600, 960));
    ViewOn on(doc);
    on.view.SetScale(0.125);
    doc.SelectText(text);
    on.window.invalidated.clear();
    on.view.DeselectWiring();
    ASSERT_FALSE(on.window.invalidated.empty());
    // At scale 0.125 the text's 800 to 1600 becomes pixels 100 to 200, and the last invalidated
    // rectangle must cover that span.
    const CRect r = on.window.invalidated.back();
    EXPECT_LE(r.left, 100);
    EXPECT_GE(r.right, 200);
}

TEST(SelectionLists, AVertexNotSelectedCannotBeDeselected) {
    ScopedManualTimers timers;
    CCktDoc doc;
    CVertex* v = nullptr;
    doc.AddVertexAt(0, 0, v, false, -1);
    ScriptedUi ui;
    ScopedUiInstall scope(ui);
    // The vertex was never selected, so the call has nothing to remove and reports it by message.
    doc.DeselectVertex(v);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Can't delete vertex from selection"});
}

TEST(SelectionLists, ALongNetIsSelectedWithoutDeepRecursion) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::Builder b(doc);
    CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 0, 0);
    CVertex* previous = b.At(r1, 1);
    // A wire of 200,000 segments hangs off the pin.
    for (int k = 1; k <= 200000; ++k) {
        CVertex* next = nullptr;
        // Odd steps go 96 right and even ones 96 down (k = 1 adds (96, 0), k = 2 adds (0, 96)), a
        // staircase on which no two vertices coincide.
        doc.AddVertexAt(previous->x + 96 * (k % 2), previous->y + 96 * ((k + 1) % 2), next, false,
                        -1);
        AddSegmentBetween(doc, previous, next);
        previous = next;
    }
    // The pin has no wire to ask for until this pass has grouped the segments into nets.
    doc.UpdateWires(false, true, false);
    CWire* wire = r1->GetExtPin(1)->GetVertex() != nullptr
                      ? static_cast<CIntPin*>(r1->GetIntPins()->Group(0).GetAt(1))->GetWire()
                      : nullptr;
    ASSERT_NE(wire, nullptr);
    doc.SelectWireNets(wire);
    // A walk that called itself once per segment would go 200,000 calls deep here. The exact count
    // also shows that no segment is listed twice.
    EXPECT_EQ(doc.GetSelectedSegments().GetSize(), 200000);
    ViewOn on(doc);
    on.view.ClearSelection();
}

}  // namespace selection_test

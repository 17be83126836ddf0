#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/CktViewHost.h"
#include "editor/placement_support.h"
#include "model/Segment.h"
#include "model/Wire.h"

namespace {

using ::testing::ElementsAre;

CPart* RotatedPartNamed(CCktDoc& doc, const std::string& name) {
    return dynamic_cast<CPart*>(doc.FindPartByName(name));
}

struct SampleView {
    SampleView() : on(doc) {
        circuitfile::BuildSample(doc);
        doc.UpdateWires(false, true, false);
    }
    void SelectOnly(CPart* part) {
        on.view.EndEditUpdate(false);
        doc.SelectPart(part);
    }
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on;
};

struct KeepVertices : CktViewHost {
    bool KeepVerticesWithPins() const override { return true; }
};

TEST(RotateFlip, TurnAndFlipCodes) {
    struct Case {
        const char* what;
        int16_t rotation;
        int turn;  // 9 flips left to right, 10 upside down
        int16_t expected;
    } cases[] = {
        {"clockwise from 3", 3, 1, 0}, {"counter-clockwise from 0", 0, -1, 3},
        {"half from 1", 1, 2, 3},      {"clockwise from 0", 0, 1, 1},
        {"flip from 1", 1, 9, 3},      {"flip from 2", 2, 10, 2},
        {"flip from 3", 3, 9, 1},      {"flip from 0", 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleView s;
        CPart* r2 = RotatedPartNamed(s.doc, "R2");
        r2->SetRotationCode(c.rotation);
        s.SelectOnly(r2);
        s.doc.BeginUndoGroup("Turn");
        if (c.turn == 9)
            s.on.view.FlipSelectedPart(0);
        else if (c.turn == 10)
            s.on.view.FlipSelectedPart(2);
        else
            s.on.view.RotateSelectedPart(c.turn);
        EXPECT_EQ(r2->m_rotation, c.expected);
        EXPECT_EQ(s.doc.selectionKind, 7);
        EXPECT_TRUE(s.doc.connectPending);
        EXPECT_TRUE(r2->IsSelected());
    }
}

TEST(RotateFlip, FlippingTwiceGivesTheMirrorBack) {
    SampleView s;
    CPart* r1 = RotatedPartNamed(s.doc, "R1");
    const int16_t h = r1->m_flipHorizontal;
    for (int k = 0; k < 2; ++k) {
        s.SelectOnly(r1);
        s.on.view.OnCommand(534);
    }
    EXPECT_EQ(r1->m_flipHorizontal, h);
    EXPECT_EQ(s.doc.GetUndoList().back()->GetLabel(), "Flip Horizontal");
}

TEST(RotateFlip, TwoPartsOrAListWithAHoleTurnNothing) {
    SampleView s;
    CPart* r1 = RotatedPartNamed(s.doc, "R1");
    CPart* r2 = RotatedPartNamed(s.doc, "R2");
    s.SelectOnly(r1);
    s.doc.SelectPart(r2);
    s.on.view.RotateSelectedPart(1);
    s.on.view.FlipSelectedPart(0);
    EXPECT_EQ(r1->m_rotation, 0);
    EXPECT_EQ(r2->m_rotation, 0);
    EXPECT_EQ(r1->m_flipHorizontal + r2->m_flipHorizontal, 0);
    // R1 deselected leaves a hole before R2.
    s.doc.GetSelectedParts().ClearSlot(0);
    r1->SetSelected(false);
    s.on.view.RotateSelectedPart(1);
    EXPECT_EQ(r2->m_rotation, 0);
    EXPECT_EQ(s.on.view.SoleSelectedPart(), nullptr);
}

TEST(RotateFlip, KeepVerticesWithPinsDecidesWhetherWiresFollow) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        KeepVertices host;
        CktViewHost* old = keep ? CktViewHost::Install(&host) : nullptr;
        SampleView s;
        CPart* r2 = RotatedPartNamed(s.doc, "R2");
        CVertex* before = r2->GetExtPin(0)->GetVertex();
        const size_t segments = before->GetSegments().size();
        s.SelectOnly(r2);
        s.doc.BeginUndoGroup("Rotate CW");
        s.on.view.RotateSelectedPart(1);
        CVertex* after = r2->GetExtPin(0)->GetVertex();
        ASSERT_NE(after, nullptr);
        const CPoint pinAt(r2->GetPosition().x + r2->GetExtPin(0)->x,
                           r2->GetPosition().y + r2->GetExtPin(0)->y);
        EXPECT_EQ(after->GetPosition(), pinAt);
        if (keep) {
            // The same vertex moved with the pin; its wires stretch.
            EXPECT_EQ(after, before);
            EXPECT_FALSE(after->GetSegments().empty());
            (void)segments;
        } else {
            // A vertex of its own at the turned pin, without the wires the
            // old one holds (an address says nothing: the allocator may give
            // a freed one again).
            EXPECT_GT(segments, 0u);
            EXPECT_TRUE(after->IsSelected());
            EXPECT_TRUE(after->GetSegments().empty());
        }
        if (keep) CktViewHost::Install(old);
    }
}

Bytes ReadBack(const Bytes& saved) {
    CCktDoc doc;
    EXPECT_TRUE(circuitfile::Open(doc, saved));
    return circuitfile::Save(doc);
}

TEST(RotateFlip, TurnsAndFlipsAreUndoneAndRedoneByteForByte) {
    for (int command : {40029, 40051, 40049, 534, 536}) {
        for (bool keep : {false, true}) {
            SCOPED_TRACE(std::to_string(command) + (keep ? " keep" : ""));
            KeepVertices host;
            CktViewHost* old = keep ? CktViewHost::Install(&host) : nullptr;
            SampleView s;
            // A part of its own, its pins on vertices of their own.
            circuitfile::Builder b(s.doc);
            CPart* lone = b.Place(circuitfile::FactoryModel(kClassResistor), "R9", 4800, 4800);
            const UndoTrip trip = RunUndoTrip(s.doc, s.on.view, [&] {
                s.doc.SelectPart(lone);
                s.on.view.OnCommand(command);
            });
            // A symbol's rectangle counts its quarter turns past a whole
            // one; a file read takes them modulo a whole turn, so the
            // circuits are compared as they read back.
            EXPECT_NE(trip.edited, trip.before);
            EXPECT_EQ(ReadBack(trip.undone), ReadBack(trip.before));
            EXPECT_EQ(ReadBack(trip.redone), ReadBack(trip.edited));
            if (keep) CktViewHost::Install(old);
        }
    }
}

// ---- nets -----------------------------------------------------------------------------

std::vector<CSegment*> Selected(CCktDoc& doc) {
    std::vector<CSegment*> out;
    for (CElementInList* e : doc.GetSelectedSegments())
        if (e != nullptr) out.push_back(static_cast<CSegment*>(e));
    return out;
}

TEST(NetSelection, SelectWireWithoutAVertexDoesNothingAndFollowsSegments) {
    SampleView s;
    s.on.view.SelectWireOrNode(false);
    EXPECT_TRUE(Selected(s.doc).empty());
    CVertex* v = RotatedPartNamed(s.doc, "R1")->GetExtPin(1)->GetVertex();
    s.doc.SelectVertex(v);
    s.on.view.SelectWireOrNode(false);
    // R1's second pin runs to R2's first pin through one bend.
    EXPECT_EQ(Selected(s.doc).size(), 2u);
    EXPECT_EQ(s.doc.selectionKind, 3);
}

TEST(NetSelection, ALongNetIsWalkedAndRenamedWithoutDeepCalls) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    circuitfile::Builder b(doc);
    CPart* r = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 0, 0);
    // A chain of 200000 segments from the resistor's second pin, with a
    // second vertex at every tenth position.
    CVertex* prev = b.At(r, 1);
    const int n = 200000;
    for (int k = 1; k <= n; ++k) {
        CVertex* next = nullptr;
        doc.AddVertexAt(prev->x + 96, prev->y, next, false, -1);
        AddSegmentBetween(doc, prev, next);
        prev = next;
    }
    CPart* end = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", prev->x, 960);
    AddSegmentBetween(doc, prev, b.At(end, 0));
    on.view.SelectNetFromVertex(b.At(r, 1));
    EXPECT_EQ(Selected(doc).size(), static_cast<size_t>(n + 1));
    on.view.EndEditUpdate(false);
    on.view.RenameNet(b.At(end, 0), "LONG");
    EXPECT_EQ(r->GetIntPin(1)->nodeName, "LONG");
    EXPECT_EQ(r->GetIntPin(1)->userNamed, 1);
    EXPECT_EQ(end->GetIntPin(0)->nodeName, "LONG");
    EXPECT_NE(r->GetIntPin(0)->nodeName, "LONG");
}

TEST(NetSelection, ASharedPositionIsRenamedOnce) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    circuitfile::Builder b(doc);
    CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 0, 0);
    CPart* r2 = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 960, 0);
    // Two vertices at one point, each with a segment to R2: the second is
    // not entered again.
    CVertex* a = b.At(r1, 1);
    CVertex* twin = nullptr;
    doc.AddVertexAt(a->x, a->y, twin, false, -1);
    ASSERT_NE(twin, a);
    AddSegmentBetween(doc, a, b.At(r2, 0));
    AddSegmentBetween(doc, b.At(r2, 0), twin);
    twin->AddPinRef(r1->GetIndex(), 0, 0, false);
    on.view.RenameNet(a, "N");
    EXPECT_EQ(r1->GetIntPin(1)->nodeName, "N");
    EXPECT_EQ(r2->GetIntPin(0)->nodeName, "N");
    // The twin's own pin (R1's first) was not reached: its position was
    // visited already.
    EXPECT_NE(r1->GetIntPin(0)->nodeName, "N");
}

}  // namespace

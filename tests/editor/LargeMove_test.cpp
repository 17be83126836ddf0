// A moving selection is pulled onto a vertex it comes near and shows the
// points where it meets the wiring, the same for a few parts as for many
// (a large selection looks up its neighbours by position).
#include <gtest/gtest.h>

#include "document/circuitfile/circuit_file_support.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/Timers.h"

namespace {

TEST(MoveSelection, ManyMovingPartsArePulledAndHighlightedAsAFewAre) {
    for (int count : {2, 20}) {
        SCOPED_TRACE(count);
        ScopedManualTimers timers;
        CCktDoc doc;
        doc.m_snapToGrid = 0;
        circuitfile::Builder b(doc);
        std::vector<CPart*> parts;
        for (int k = 0; k < count; ++k)
            parts.push_back(b.Place(circuitfile::FactoryModel(kClassResistor),
                                    "R" + std::to_string(k + 1), 960 + 384 * k, 960));
        ViewOn on(doc);
        on.view.SetScale(1.0);
        CVertex* first = b.At(parts[0], 0);
        CVertex* second = b.At(parts[0], 1);
        const CPoint d(1000, 500);
        // A lone vertex two units beside where the first pin lands, and a
        // wire across the point where the second pin lands.
        CVertex* lone = nullptr;
        doc.AddVertexAt(first->x + d.x + 2, first->y + d.y - 1, lone, false, -1);
        CVertex* a = nullptr;
        CVertex* z = nullptr;
        const CPoint across(second->x + d.x + 2, second->y + d.y - 1);
        doc.AddVertexAt(across.x, across.y - 200, a, false, -1);
        doc.AddVertexAt(across.x, across.y + 200, z, false, -1);
        CSegment* wire = nullptr;
        doc.CreateSegment(wire, a, z, false, -1);
        for (CPart* p : parts) on.view.SelectPartPinVertices(p);
        doc.selectionKind = 3;
        const CPoint press = parts[0]->GetPosition();
        doc.SetAnchorPoint(press.x, press.y);
        on.view.BeginMove(*on.view.GetDrawContext());
        doc.SetCursorPoint(press.x + d.x, press.y + d.y);
        on.view.MoveStep(*on.view.GetDrawContext(), CPoint(press.x + d.x, press.y + d.y), true);
        EXPECT_EQ(first->GetPosition(), lone->GetPosition());
        EXPECT_EQ(lone->highlight, 1);
        EXPECT_EQ(second->GetPosition(), across);
        EXPECT_EQ(second->highlight, 1);
        EXPECT_EQ(b.At(parts.back(), 1)->highlight, 0);
        on.view.EndMouseDrag(*on.view.GetDrawContext());
    }
}

}  // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/placement_support.h"
#include "parts/PartPackage.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kGround = 40014;
constexpr int kResistor = 40011;

std::vector<CVertex*> PinVertices(CPart* part) {
    std::vector<CVertex*> out;
    CExtPins* pins = part->GetExtPins();
    for (int g = 0; g < 2 && pins != nullptr; ++g)
        for (CElementInList* e : pins->Group(g))
            if (auto* pin = static_cast<CExtPin*>(e)) out.push_back(pin->GetVertex());
    return out;
}

TEST_F(PlacementTest, GroundAndResistorFollowTheMouseAndDropSnappedNamedAndJoined) {
    StoreGround();
    StoreResistor();
    PlacementView v;
    CCktView& view = v.on.view;

    // A wire whose end waits where the resistor's first pin will land.
    const CPoint drop = view.SnapToGrid(v.Logical({300, 200}).x, v.Logical({300, 200}).y);
    CVertex* a = nullptr;
    CVertex* b = nullptr;
    v.doc.AddVertexAt(drop.x - 960, drop.y, a, false, -1);
    v.doc.AddVertexAt(drop.x, drop.y, b, false, -1);
    CSegment* wire = nullptr;
    v.doc.CreateSegment(wire, a, b, false, -1);

    v.Move({100, 100});
    view.OnCommand(kGround);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    ASSERT_EQ(v.Parts().size(), 1u);
    CPart* ground = v.Parts()[0];
    EXPECT_EQ(v.doc.editorState, 5);
    EXPECT_TRUE(ground->IsSelected());
    const CPoint start = view.SnapToGrid(v.Logical({100, 100}).x, v.Logical({100, 100}).y);
    EXPECT_EQ(ground->GetPosition(), start);
    // It follows the mouse and lands on the grid.
    v.Move({163, 141});
    const CPoint moved = v.Logical({163, 141});
    const CPoint step = view.SnapToGrid(moved.x - start.x, moved.y - start.y);
    EXPECT_EQ(ground->GetPosition(), CPoint(start.x + step.x, start.y + step.y));
    v.Click({163, 141});
    EXPECT_EQ(v.doc.editorState, 4);
    EXPECT_EQ(ground->GetInstanceName().substr(0, 3), "gnd");
    for (CVertex* pv : PinVertices(ground)) {
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(pv->GetPinRefs().GetSize(), 1);
    }
    EXPECT_EQ(v.doc.GetUndoList().back()->GetLabel(), "Place");

    // The resistor drops with its first pin on the wire's end: the end of
    // edit joins them.
    view.OnCommand(kResistor);
    ASSERT_EQ(v.Parts().size(), 2u);
    CPart* r = v.Parts()[1];
    const CExtPin* first = static_cast<CExtPin*>(r->GetExtPins()->Group(0).GetAt(0));
    // Bring the pin onto the wire end: the part's position is the pin's
    // point less its offset.
    const CPoint target(drop.x - first->x, drop.y - first->y);
    const CPoint device = v.on.view.GetDrawContext()->LPtoDP(target);
    v.Move(device);
    v.Click(device);
    EXPECT_EQ(r->GetPosition(), target);
    EXPECT_EQ(r->GetInstanceName(), "R1");
    view.EndEditUpdate(true);
    CVertex* joined = first->GetVertex();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetPosition(), drop);
    EXPECT_FALSE(joined->GetSegments().empty());
    EXPECT_THAT(ui.Texts(), IsEmpty());

    // A second resistor gets the next number.
    view.OnCommand(kResistor);
    v.Click({500, 400});
    EXPECT_EQ(v.Parts().back()->GetInstanceName(), "R2");
}

TEST_F(PlacementTest, PlacingIsUndoneAndRedoneByteForByte) {
    StoreGround();
    StoreResistor();
    PlacementView v;
    int x = 120;
    for (int command : {kGround, kResistor, kGround}) {
        SCOPED_TRACE(command);
        x += 150;
        const UndoTrip trip = RunUndoTrip(v.doc, v.on.view, [&] {
            v.Move({x, 90});
            v.on.view.OnCommand(command);
            v.Click({x + 20, 180});
        });
        EXPECT_UNDO_TRIP(trip);
    }
}

TEST_F(PlacementTest, MissingNamesEmptyNamesAndAClosedDatabaseSayWhy) {
    StoreResistor("R's own");
    PlacementView v;
    int loaded = -7;
    EXPECT_EQ(v.on.view.PlacePartByName("nothing", loaded, true), nullptr);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(v.doc.editorState, 4);
    loaded = -7;
    EXPECT_EQ(v.on.view.PlacePartByName("", loaded, true), nullptr);
    EXPECT_EQ(loaded, -7);
    EXPECT_EQ(v.on.view.PlacePartByName("nothing", loaded, false), nullptr);
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Part nothing not found in database.",
                            "Part  not found in database.  Use Choose Part menu item instead."));
    ui.Clear();
    // A name with an apostrophe is found as written.
    CPart* quoted = v.on.view.PlacePartByName("R's own", loaded, true);
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(loaded, 1);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    v.Click({200, 200});

    parts.CloseRecordsets();
    PartsDatabase closed;
    TestChooseHooks none(closed, settings);
    ChoosePartHooks* old = ChoosePartHooks::Install(&none);
    EXPECT_EQ(v.on.view.PlacePartByName("R's own", loaded, true), nullptr);
    ChoosePartHooks::Install(old);
    EXPECT_THAT(ui.Texts(), ElementsAre("The database is not open yet.  To select a part, first  "
                                        "Open the database using 'Select Database...' in the "
                                        "File menu."));
}

TEST_F(PlacementTest, TheCacheKeepsTemplatesOnlyWhenAsked) {
    StoreResistor();
    for (bool cache : {false, true}) {
        SCOPED_TRACE(cache);
        parts.SetUseTemplateCache(cache);
        PlacementView v;
        int loaded = -7;
        ASSERT_NE(v.on.view.PlacePartByName("Resistor_generic", loaded, true), nullptr);
        EXPECT_EQ(loaded, 1);
        v.Click({200, 200});
        loaded = -7;
        ASSERT_NE(v.on.view.PlacePartByName("resistor_GENERIC", loaded, true), nullptr);
        EXPECT_EQ(loaded, cache ? -7 : 1);
        v.Click({300, 200});
        EXPECT_EQ(parts.GetTemplateCache().size(), cache ? 1u : 0u);
        parts.ClearTemplateCache();
    }
}

}  // namespace

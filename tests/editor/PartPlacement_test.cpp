/*
 * Exercises placing parts in the schematic view, from the command, name or drag that starts it to
 * the click that drops the part. The fixture supplies the parts database, the settings and the
 * messages recorded in ui; a test stores the parts it needs, then drives a PlacementView with Move
 * and Click in device points. A started part floats with editorState 5, and the click that drops
 * it brings the state back to 4. Dialog handlers and chooser hooks are set up before the
 * placement, because they run inside the call that starts it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/placement_support.h"
#include "model/TextUtil.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kGround = 40014;
constexpr int kResistor = 40011;

// Reads pin groups 0 and 1 and skips null entries. A pin without a vertex still adds a null to the
// result, so callers check each pointer; a part without external pins gives an empty vector.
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
    // The wire runs 960 logical units to the left of the drop point, and b is the end that the
    // resistor's pin must meet. Both calls hand the vertex back through their pointer argument.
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
    // What gets snapped is the distance from the start, not the mouse point. As the start is
    // itself on the grid, adding whole grid steps keeps the part on it.
    const CPoint step = view.SnapToGrid(moved.x - start.x, moved.y - start.y);
    EXPECT_EQ(ground->GetPosition(), CPoint(start.x + step.x, start.y + step.y));
    v.Click({163, 141});
    EXPECT_EQ(v.doc.editorState, 4);
    EXPECT_EQ(ground->GetInstanceName().substr(0, 3), "gnd");
    // A single pin reference shows that the dropped ground shares its vertex with no other pin.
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
    // Move and Click take device points while the target is logical, so it is converted first. The
    // position check below then expects the way there and back to land exactly on the target.
    const CPoint device = v.on.view.GetDrawContext()->LPtoDP(target);
    v.Move(device);
    v.Click(device);
    EXPECT_EQ(r->GetPosition(), target);
    EXPECT_EQ(r->GetInstanceName(), "R1");
    view.EndEditUpdate(true);
    // The vertex is read only after the end of edit, since that step does the joining. Standing at
    // the drop point is not proof enough, as a separate vertex could lie there too; having
    // segments shows that the pin really sits on the wire.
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

// All three trips run on the same document, so the later ones start from what the earlier ones
// left. The x offset grows by 150 each time, giving clicks at 290, 440 and 590, which keeps the
// parts from being dropped on one another.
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
    // The value -7 marks a result that was never written. A missing name sets loaded to 0, whereas
    // an empty name is turned away with the mark still in place.
    int loaded = -7;
    EXPECT_EQ(v.on.view.PlacePartByName("nothing", loaded, true), nullptr);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(v.doc.editorState, 4);
    loaded = -7;
    EXPECT_EQ(v.on.view.PlacePartByName("", loaded, true), nullptr);
    EXPECT_EQ(loaded, -7);
    // With the last argument false the failure is silent, which is why three failed calls leave
    // only two messages.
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
    // This second database is never opened, and the hooks built on it make the view see it in
    // place of the fixture's own.
    PartsDatabase closed;
    TestChooseHooks none(closed, settings);
    ChoosePartHooks* old = ChoosePartHooks::Install(&none);
    EXPECT_EQ(v.on.view.PlacePartByName("R's own", loaded, true), nullptr);
    // The hooks are a local object known to the chooser by pointer, so the old ones must go back
    // before it leaves scope.
    ChoosePartHooks::Install(old);
    EXPECT_THAT(ui.Texts(), ElementsAre("The database is not open yet.  To select a part, first  "
                                        "Open the database using 'Select Database...' in the "
                                        "File menu."));
}

// Here loaded tells where the template came from: 1 means it was read from the database, and an
// untouched -7 means the cache supplied it.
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
        // The name is spelled in another case on purpose. With the cache on it must still hit the
        // first entry, so loaded stays -7 and the cache holds one template, not two.
        ASSERT_NE(v.on.view.PlacePartByName("resistor_GENERIC", loaded, true), nullptr);
        EXPECT_EQ(loaded, cache ? -7 : 1);
        v.Click({300, 200});
        EXPECT_EQ(parts.GetTemplateCache().size(), cache ? 1u : 0u);
        // The database outlives the view of one round, so its cache is emptied here to leave
        // nothing behind for what follows.
        parts.ClearTemplateCache();
    }
}

}  // namespace

namespace {

// A command may try several part names in turn. Command 40173 reaches the stored mos_bsim3_n
// without a word, while 40060 reports that 1N4007 is missing and then still places the diode.
TEST_F(PlacementTest, FallbackNamesAreTriedQuietlyOrWithTheirMessage) {
    StoreModelPart("mos_bsim3_n", kClassResistor, "MOSB", "M");
    StoreModelPart("diode", kClassDiode, "DIO", "D");
    PlacementView v;
    ui.Clear();
    v.on.view.OnCommand(40173);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    ASSERT_EQ(v.Parts().size(), 1u);
    EXPECT_EQ(v.Parts()[0]->m_deviceName, "mos_bsim3_n");
    v.Click({200, 200});
    v.on.view.OnCommand(40060);
    EXPECT_THAT(ui.Texts(), ElementsAre("Part 1N4007 not found in database."));
    ASSERT_EQ(v.Parts().size(), 2u);
    EXPECT_EQ(v.Parts()[1]->m_deviceName, "diode");
    v.Click({300, 200});
    // A command whose names all fail tells the last one only.
    ui.Clear();
    v.on.view.OnCommand(40067);
    EXPECT_THAT(ui.Texts(), ElementsAre("Part lossless_transmission_line not found in database."));
}

// The marker command places its part with m_probeOn set to 1. Repeating it gives a part with 0, so
// a repeat takes over which part was placed but not the setting that the command added.
TEST_F(PlacementTest, TheMarkerProbesAndRepeatPlaceKeepsTheDefault) {
    StoreModelPart("Marker", kClassMarker, "MARK", "");
    PlacementView v;
    CCmdUI before(40120);
    // Nothing has been placed yet, so there is nothing to repeat and the menu item is disabled; it
    // becomes available after the first drop.
    v.on.view.OnUpdateRepeatPlace(before);
    EXPECT_FALSE(before.IsEnabled());
    v.on.view.OnCommand(40123);
    ASSERT_EQ(v.Parts().size(), 1u);
    auto* probe = dynamic_cast<CMarkerBehavior*>(v.Parts()[0]->GetBehavior());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_probeOn, 1);
    // Nothing repeats while a part floats.
    v.on.view.OnRepeatPlace();
    EXPECT_EQ(v.Parts().size(), 1u);
    v.Click({200, 200});
    CCmdUI after(40120);
    v.on.view.OnUpdateRepeatPlace(after);
    EXPECT_TRUE(after.IsEnabled());

    const UndoTrip trip = RunUndoTrip(v.doc, v.on.view, [&] {
        v.Move({300, 100});
        v.on.view.OnCommand(40120);
        v.Click({320, 260});
    });
    EXPECT_UNDO_TRIP(trip);
    ASSERT_EQ(v.Parts().size(), 2u);
    auto* repeated = dynamic_cast<CMarkerBehavior*>(v.Parts()[1]->GetBehavior());
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->m_probeOn, 0);
    EXPECT_NE(v.Parts()[1]->GetInstanceName(), v.Parts()[0]->GetInstanceName());
}

TEST_F(PlacementTest, CategoryCommandsBrowseOneCategoryAndRestoreIt) {
    PlacementView v;
    settings.FILTER_CAT = "Before";
    settings.FILTER_TITLE = "t";
    settings.FILTER_MFR = "m";
    settings.FILTER_KEYWORD = "k";
    struct Browse : TestChooseHooks {
        using TestChooseHooks::TestChooseHooks;
        // Runs while the command is browsing and notes the category and the browse flag at that
        // moment, since both are put back before OnCommand returns. Returning null stands for
        // choosing nothing.
        CPartTemplate* SelectDevice(CCktDoc& doc) override {
            seen = GetSettings()->FILTER_CAT + "/" + std::to_string(doc.m_browseForPart);
            return nullptr;
        }
        std::string seen;
    } browse(parts, settings);
    ChoosePartHooks* old = ChoosePartHooks::Install(&browse);
    v.on.view.OnCommand(40307);
    ChoosePartHooks::Install(old);
    EXPECT_EQ(browse.seen, "Gates/1");
    EXPECT_EQ(settings.FILTER_CAT, "Before");
    // The joined text is empty only if all three filters are. Unlike the category, they are
    // cleared and do not get their earlier values back.
    EXPECT_EQ(settings.FILTER_TITLE + settings.FILTER_MFR + settings.FILTER_KEYWORD, "");
    EXPECT_EQ(v.doc.m_browseForPart, 0);
}

TEST_F(PlacementTest, APartDraggedInFromTheDevicesTabFollowsTheMouse) {
    StoreResistor();
    PlacementView v;
    // Starting the drag creates no part: the state is 9 until the first mouse move makes the part,
    // and from then on it floats like one started by a command.
    v.on.view.BeginPartDragFromTrees("Resistor_generic");
    EXPECT_EQ(v.doc.editorState, 9);
    v.Move({200, 150});
    ASSERT_EQ(v.Parts().size(), 1u);
    EXPECT_EQ(v.doc.editorState, 5);
    CPart* part = v.Parts()[0];
    const CPoint first = part->GetPosition();
    v.Move({296, 246});
    EXPECT_NE(part->GetPosition(), first);
    v.Click({296, 246});
    EXPECT_EQ(v.doc.editorState, 4);
    EXPECT_EQ(part->GetInstanceName(), "R1");
}

}  // namespace

namespace {

TEST_F(PlacementTest, DeviceAndSectionCancelPlacesNothing) {
    StoreGateDevice();
    PlacementView v;
    int asked = 0;
    // The handler runs inside PlacePartByName in place of the dialog. Counting the calls shows
    // that the null result came from the cancelled dialog and not from a part that was not found.
    ScopedDialogHandler<CDeviceSectionDlg> cancel([&](CDeviceSectionDlg& d) {
        ++asked;
        d.Open();
        EXPECT_THAT(d.sectionRows, ElementsAre("A", "B"));
        EXPECT_TRUE(d.IsInstanceEditable());
        d.Cancel();
        return DialogResult::Cancel;
    });
    int loaded = 0;
    EXPECT_EQ(v.on.view.PlacePartByName("74X86", loaded, true), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(v.Parts().empty());
    // Cancelling must not leave an empty package in the document either.
    EXPECT_EQ(v.doc.GetPartPackages().GetSize(), 0);
    EXPECT_EQ(v.doc.editorState, 4);
}

// The device has two sections, A and B. The first two parts share one package; the third finds it
// full, so a second package is made and the offer starts again at A.
TEST_F(PlacementTest, SectionsOfOneDeviceFillItBeforeANewOneIsMade) {
    StoreGateDevice();
    PlacementView v;
    std::vector<std::string> rows;
    ScopedDialogHandler<CDeviceSectionDlg> ok([&](CDeviceSectionDlg& d) {
        d.Open();
        // After Open the text holds the section that the dialog proposes, and Ok accepts it
        // unchanged, so rows lists the proposals in order.
        rows.push_back(d.sectionText);
        d.Ok();
        return DialogResult::Ok;
    });
    int x = 100;
    for (int n = 0; n < 3; ++n) {
        int loaded = 0;
        ASSERT_NE(v.on.view.PlacePartByName("74X86", loaded, true), nullptr);
        v.Click({x += 120, 200});
    }
    EXPECT_THAT(rows, ElementsAre("A", "B", "A"));
    ASSERT_EQ(v.Parts().size(), 3u);
    EXPECT_EQ(v.doc.GetPartPackages().GetSize(), 2);
    EXPECT_EQ(v.Parts()[0]->GetPartPackage(), v.Parts()[1]->GetPartPackage());
    EXPECT_NE(v.Parts()[0]->GetPartPackage(), v.Parts()[2]->GetPartPackage());
    // Sections count from zero, so 1 is section B.
    EXPECT_EQ(v.Parts()[1]->m_section, 1);
}

TEST_F(PlacementTest, AddAllSectionsLaysTheDeviceOutInColumnsAllSelected) {
    StoreGateDevice();
    PlacementView v;
    ScopedDialogHandler<CDeviceSectionDlg> all([&](CDeviceSectionDlg& d) {
        d.Open();
        d.AddAllSections();
        return DialogResult::Ok;
    });
    // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the trip check
    // after it still runs.
    const UndoTrip trip = RunUndoTrip(v.doc, v.on.view, [&] {
        v.Move({50, 50});
        int loaded = 0;
        // One call creates both sections and returns one of them; the two float together and a
        // single click drops both.
        CPart* last = v.on.view.PlacePartByName("74X86", loaded, true);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(v.Parts().size(), 2u);
        EXPECT_EQ(v.doc.editorState, 5);
        for (CPart* p : v.Parts()) EXPECT_TRUE(p->IsSelected());
        EXPECT_EQ(v.Parts()[0]->GetPosition(), CPoint(0, 0));
        // Eight pins and a body taller than wide make columns one part high.
        EXPECT_GT(v.Parts()[1]->GetPosition().x, 0);
        EXPECT_EQ(v.Parts()[1]->GetPosition().y, 0);
        v.Click({300, 300});
        EXPECT_EQ(v.doc.editorState, 4);
        EXPECT_EQ(v.Parts()[0]->GetPartPackage(), v.Parts()[1]->GetPartPackage());
        EXPECT_NE(v.Parts()[0]->GetInstanceName(), v.Parts()[1]->GetInstanceName());
    });
    EXPECT_UNDO_TRIP(trip);
}

}  // namespace

namespace {

TEST_F(PlacementTest, AFloatingPartTurnsAtOnceWithoutAStep) {
    StoreResistor();
    PlacementView v;
    v.on.view.OnCommand(kResistor);
    ASSERT_EQ(v.Parts().size(), 1u);
    CPart* r = v.Parts()[0];
    // The counts are taken with the part already floating, so any difference below comes from the
    // turn alone.
    const size_t groups = v.doc.GetUndoList().size();
    const int vertices = v.doc.GetVertices().GetSize();
    v.on.view.OnCommand(40029);
    EXPECT_EQ(r->m_rotation, 1);
    EXPECT_EQ(v.doc.editorState, 5);
    EXPECT_EQ(v.doc.GetUndoList().size(), groups);
    // The turn records nothing: the newest undo group is still empty, and after the drop it
    // carries the label Place.
    EXPECT_EQ(v.doc.GetUndoList().back()->GetCount(), 0);
    EXPECT_EQ(v.doc.GetVertices().GetSize(), vertices);
    v.Click({400, 300});
    EXPECT_EQ(v.doc.GetUndoList().back()->GetLabel(), "Place");
    // The pins' vertices stand where the turned pins are.
    for (int k = 0; k < 2; ++k) {
        CExtPin* pin = r->GetExtPin(k);
        ASSERT_NE(pin->GetVertex(), nullptr);
        EXPECT_EQ(pin->GetVertex()->GetPosition(),
                  CPoint(r->GetPosition().x + pin->x, r->GetPosition().y + pin->y));
    }
}

// Two grounds are placed apart, each with a wire 480 units long on its pin. No segment links them;
// the ground net alone makes them one node.
TEST_F(PlacementTest, SelectNodeReachesWiringOfTheSameNetThatNoSegmentJoins) {
    StoreGround();
    PlacementView v;
    std::vector<CVertex*> ends;
    for (int x : {150, 450}) {
        v.on.view.OnCommand(kGround);
        v.Click({x, 200});
        v.on.view.EndEditUpdate(true);
        CVertex* pinVertex = v.Parts().back()->GetExtPin(0)->GetVertex();
        CVertex* end = nullptr;
        v.doc.AddVertexAt(pinVertex->x, pinVertex->y - 480, end, false, -1);
        CSegment* s = nullptr;
        v.doc.CreateSegment(s, pinVertex, end, false, -1);
        ends.push_back(end);
    }
    // The segments were added straight to the document, so the wiring is updated before the
    // selection commands have to follow it.
    v.doc.UpdateWires(false, true, false);
    v.doc.wiringChanged = false;
    auto selectedSegments = [&] {
        int n = 0;
        for (CElementInList* e : v.doc.GetSelectedSegments()) n += e != nullptr;
        return n;
    };
    v.doc.SelectVertex(ends[0]);
    // Command 522 follows segments from the selected vertex and so finds one wire, while 40494
    // takes in the whole net and finds both.
    v.on.view.OnCommand(522);
    EXPECT_EQ(selectedSegments(), 1);
    v.on.view.EndEditUpdate(false);
    // The same vertex is selected again so that both commands start from the same place.
    v.doc.SelectVertex(ends[0]);
    v.on.view.OnCommand(40494);
    EXPECT_EQ(selectedSegments(), 2);
}

}  // namespace

namespace {

// An n-channel MOS symbol whose bulk pin sits on its drain.
std::unique_ptr<CSymbol> BulkOnDrainSymbol(const CBehavior* model) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("MOS nmos");
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, 96), false);
    for (int k = 0; k < model->GetPinCount(); ++k) {
        const std::string& name = model->GetPin(k)->m_name;
        // Pins stand 32 units apart in model order, at 0, 32, 64 and so on. The bulk gets 0
        // instead of its own row, which puts it on the model's first pin.
        const int32_t y = EqualsNoCase(name, "bulk") ? 0 : 32 * k;
        auto pin = CPin::CPinAt(0, y);
        pin->SetName(name);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // The pins were added as plain objects, so the symbol's pin list is rebuilt before the symbol
    // is handed out.
    symbol->RebuildPinList();
    return symbol;
}

// Walks the pins by index until GetExtPin returns null, and compares names without regard to case.
// No match gives null.
CExtPin* PinNamed(CPart* part, const char* name) {
    for (int i = 0; CExtPin* pin = part->GetExtPin(i); ++i)
        if (EqualsNoCase(pin->GetName(), name)) return pin;
    return nullptr;
}

}  // namespace

TEST_F(PlacementTest, TheMosBulkQuestionIsAskedOnceAndItsAnswerKept) {
    CBehavior* model = circuitfile::FactoryModel(kClassMOS);
    ASSERT_NE(model, nullptr);
    model->SetModelName("NMOS_BULK");
    StoreNamed("NMOS_BULK", BulkOnDrainSymbol(model), model, "M");
    for (bool correct : {true, false}) {
        // The answer is kept outside the view and the document, so it is reset here; otherwise the
        // second round would reuse the first one's answer and never ask.
        MosBulkQuestion() = MosBulkAnswer{};
        PlacementView v;
        ui.Clear();
        // The reply has to be waiting beforehand, because the question comes up inside
        // PlacePartByName.
        ui.Answer(correct ? MsgAnswer::Yes : MsgAnswer::No);
        int loaded = 0;
        CPart* first = v.on.view.PlacePartByName("NMOS_BULK", loaded, true);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(ui.Texts().size(), 1u) << correct;
        EXPECT_NE(ui.Texts()[0].find("the bulk is tied to the drain"), std::string::npos);
        CExtPin* bulk = PinNamed(first, "bulk");
        CExtPin* source = PinNamed(first, "source");
        CExtPin* drain = PinNamed(first, "drain");
        ASSERT_TRUE(bulk != nullptr && source != nullptr && drain != nullptr);
        // Yes moves the bulk pin onto the source; No leaves it on the drain, as drawn.
        if (correct)
            EXPECT_EQ(CPoint(bulk->x, bulk->y), CPoint(source->x, source->y));
        else
            EXPECT_EQ(CPoint(bulk->x, bulk->y), CPoint(drain->x, drain->y));
        v.Click({200, 200});
        // The answer stands for the rest of the run: no second question.
        CPart* second = v.on.view.PlacePartByName("NMOS_BULK", loaded, true);
        ASSERT_NE(second, nullptr);
        // The messages are not cleared between the two placements, so a count still at 1 means
        // that the second part asked nothing.
        EXPECT_EQ(ui.Texts().size(), 1u) << correct;
        CExtPin* bulk2 = PinNamed(second, "bulk");
        CExtPin* target = PinNamed(second, correct ? "source" : "drain");
        EXPECT_EQ(CPoint(bulk2->x, bulk2->y), CPoint(target->x, target->y)) << correct;
        v.Click({400, 200});
    }
}

namespace {

// A transistor stored with its model's pins out of terminal order is
// placed with them in that order, on both placing roads; each symbol pin
// still finds the model pin of its name.
TEST_F(PlacementTest, APlacedTransistorsPinsFollowItsTerminals) {
    CBehavior* model = circuitfile::FactoryModel(kClassMOS);
    ASSERT_NE(model, nullptr);
    model->SetModelName("NMOS_SWAPPED");
    // The factory model's own pins are removed first, so that the four added below are its only
    // ones and their order is known.
    model->ReleasePins();
    // Source and Drain have changed places compared with the order expected after placing, which
    // is Drain, gate, Source, Bulk.
    for (const char* name : {"Source", "gate", "Drain", "Bulk"}) {
        auto* pin = new CBehPin(name, 0, 0, 0);
        pin->m_domain = kDomainAnalog;
        model->AdoptPin(pin);
    }
    StoreNamed("NMOS_SWAPPED", PlacedSymbol("MOSX", PinNames(model, 4)), model, "M");
    for (bool cache : {false, true}) {
        SCOPED_TRACE(cache);
        parts.SetUseTemplateCache(cache);
        PlacementView v;
        int loaded = 0;
        CPart* placed = v.on.view.PlacePartByName("NMOS_SWAPPED", loaded, true);
        ASSERT_NE(placed, nullptr);
        v.Click({200, 200});
        EXPECT_THAT(PinNames(placed->GetBehavior(), 0),
                    ElementsAre("Drain", "gate", "Source", "Bulk"));
        // The symbol keeps its pins where they were drawn.
        EXPECT_LT(PinNamed(placed, "Source")->y, PinNamed(placed, "gate")->y);
        // Only the model's pins are put in order. The symbol was built from the swapped names and
        // keeps Source at the smallest y and Drain beyond the gate, so pins must be matched by
        // name and not by index.
        EXPECT_LT(PinNamed(placed, "gate")->y, PinNamed(placed, "Drain")->y);
        parts.ClearTemplateCache();
    }
}

}  // namespace

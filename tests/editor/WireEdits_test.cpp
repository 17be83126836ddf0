/*
 * Exercises schematic editing through a view: laying wires, drawing with the mouse tool, hit
 * testing, dragging and deleting. A test builds a small document or opens a saved sample, runs one
 * edit, and reads the wiring back as sorted text lists of segments and vertices. Undo and redo are
 * checked against those lists or against the bytes of the saved document. Drags need a fixed order
 * of calls: selection, selectionKind and anchor first, then BeginMove, the MoveStep calls,
 * EndMouseDrag and EndEditUpdate. Timers are put in place before the document that lives under
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/Timers.h"

namespace wireedits_test {

using Seg = std::pair<CPoint, CPoint>;

// Every segment as "x1,y1-x2,y2" with the smaller end first, sorted.
std::vector<std::string> Segments(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetSegments()) {
        // Null entries are passed over, so the result lists live segments alone.
        if (e == nullptr) continue;
        auto* s = static_cast<CSegment*>(e);
        CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        // Ordering the ends by x, then y, makes the text independent of drawing direction: a wire
        // from (100,50) to (0,50) reads "0,50-100,50".
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) +
                      "," + std::to_string(b.y));
    }
    // This sorts text, not numbers, and expected lists must be written the same way:
    // "480,96-480,480" comes before "96,96-480,96" because '4' sorts before '9'. Duplicates are
    // kept, so two segments lying on each other would show up as two entries.
    std::sort(out.begin(), out.end());
    return out;
}

// Every vertex as "x,y:segments".
std::vector<std::string> Vertices(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetVertices()) {
        if (e == nullptr) continue;
        auto* v = static_cast<CVertex*>(e);
        out.push_back(std::to_string(v->x) + "," + std::to_string(v->y) + ":" +
                      std::to_string(v->GetSegmentCount()));
    }
    // Two vertices on one point give two entries here, which is how a test tells merged vertices
    // from merely coincident ones.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the vertex already at p, or a new one that AddVertexAt hands back through v. With fresh
// set the lookup is skipped, so a second vertex can be put on an occupied point.
CVertex* VertexAt(CCktDoc& doc, CPoint p, bool fresh) {
    CVertex* v = fresh ? nullptr : doc.FindVertexAt(p);
    if (v == nullptr) doc.AddVertexAt(p.x, p.y, v, false, -1);
    return v;
}

// Ends are looked up before they are created, so segments that name the same point share one
// vertex: 0,0-100,0 and 100,0-200,0 give three vertices, not four. Loose points get a new vertex
// even where one already stands.
void Build(CCktDoc& doc, const std::vector<Seg>& segments, const std::vector<CPoint>& loose) {
    for (const Seg& s : segments) {
        CSegment* seg = nullptr;
        doc.CreateSegment(seg, VertexAt(doc, s.first, false), VertexAt(doc, s.second, false), false,
                          -1);
    }
    for (CPoint p : loose) VertexAt(doc, p, true);
}

// Lays one wire from a to b without the mouse. The working sets are collected first and dropped
// afterwards; the rectangle has to cover the wiring that the new wire may touch, and the farthest
// wire laid here ends at y = 9600. The ASSERT leaves just this helper, so the calling test carries
// on after a failure.
void Lay(CCktView& view, CCktDoc& doc, CPoint a, CPoint b) {
    DrawContext* dc = view.GetDrawContext();
    ASSERT_NE(dc, nullptr);
    doc.CollectVerticesInRect(CRect(-1000, -1000, 10000, 10000));
    doc.CollectSegmentsInRect(CRect(-1000, -1000, 10000, 10000));
    view.AddWire(*dc, a.x, a.y, b.x, b.y, false);
    doc.DeleteWorkingSets();
}

// Each row starts with a new document, lays the wire a-b over the given wiring and compares both
// lists. In the first row the wire starts at (100,0), inside 0,0-200,0, so that segment becomes
// two and three segments meet at the new vertex, hence "100,0:3". In the overlap row 0..100 and
// 50..200 become one segment 0..200, and neither 50 nor 100 keeps a vertex.
TEST(WireEdits, LaidWiresSplitAbsorbDropAndJoin) {
    struct Case {
        const char* name;
        std::vector<Seg> segments;
        std::vector<CPoint> loose;
        // Equal points lay a wire of zero length, which adds no segment but still tidies up the
        // spot: it splits a segment passing through where another wire ends, and leaves a plain
        // straight run whole.
        CPoint a, b;
        std::vector<std::string> segmentsAfter;
        std::vector<std::string> verticesAfter;
    } cases[] = {
        {"from inside a segment splits it",
         {{{0, 0}, {200, 0}}},
         {},
         {100, 0},
         {100, 100},
         {"0,0-100,0", "100,0-100,100", "100,0-200,0"},
         {"0,0:1", "100,0:3", "100,100:1", "200,0:1"}},
        {"collinear overlap is absorbed end to end",
         {{{0, 0}, {100, 0}}},
         {},
         {50, 0},
         {200, 0},
         {"0,0-200,0"},
         {"0,0:1", "200,0:1"}},
        {"a bare inner point leaves",
         {},
         {{50, 0}},
         {0, 0},
         {100, 0},
         {"0,0-100,0"},
         {"0,0:1", "100,0:1"}},
        {"ends are swapped so x grows",
         {},
         {},
         {100, 50},
         {0, 50},
         {"0,50-100,50"},
         {"0,50:1", "100,50:1"}},
        {"zero length joins what meets there",
         {{{0, 0}, {200, 0}}, {{100, 0}, {100, 100}}},
         {},
         {100, 0},
         {100, 0},
         {"0,0-100,0", "100,0-100,100", "100,0-200,0"},
         {"0,0:1", "100,0:3", "100,100:1", "200,0:1"}},
        {"a straight-through vertex merges away",
         {{{0, 0}, {200, 0}}},
         {},
         {100, 0},
         {100, 0},
         {"0,0-200,0"},
         {"0,0:1", "200,0:1"}},
    };
    for (const Case& c : cases) {
        ScopedManualTimers timers;
        CCktDoc doc;
        ViewOn on(doc);
        Build(doc, c.segments, c.loose);
        Lay(on.view, doc, c.a, c.b);
        EXPECT_EQ(Segments(doc), c.segmentsAfter) << c.name;
        EXPECT_EQ(Vertices(doc), c.verticesAfter) << c.name;
    }
}

// The wires leave (100,0) at a right angle, so the merged vertex has to stay as a corner; on a
// straight run it would be merged away as well. Success is a single "100,0:2"; vertices left apart
// would read "100,0:1" twice.
TEST(WireEdits, TwoVerticesAtOnePointBecomeOne) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    // Two wires end at (100, 0) on vertices of their own.
    CVertex* a = VertexAt(doc, {100, 0}, true);
    // Without the fresh flag this would return a again, and there would be nothing to merge.
    CVertex* b = VertexAt(doc, {100, 0}, true);
    CSegment* s = nullptr;
    doc.CreateSegment(s, a, VertexAt(doc, {100, 100}, false), false, -1);
    doc.CreateSegment(s, b, VertexAt(doc, {200, 0}, false), false, -1);
    Lay(on.view, doc, {100, 0}, {100, 0});
    EXPECT_EQ(Vertices(doc), (std::vector<std::string>{"100,0:2", "100,100:1", "200,0:1"}));
}

// A document built through its own file, so the undo can be compared
// byte for byte.
struct SavedDoc {
    // Saves a sample and opens it again, so tests compare against a document that has been through
    // the file format once. UpdateWires runs before any test takes its first Save, which makes its
    // effects part of the baseline rather than of the edit. The check is an EXPECT because the
    // fatal ASSERT macros cannot be used in a constructor.
    SavedDoc() {
        CCktDoc built;
        circuitfile::BuildSample(built);
        EXPECT_TRUE(circuitfile::Open(doc, circuitfile::Save(built)));
        doc.UpdateWires(false, true, false);
    }
    // Declared ahead of doc, so it is constructed before the document and destroyed after it.
    ScopedManualTimers timers;
    CCktDoc doc;
};

TEST(WireEdits, OneUndoTakesALaidWireBackByteForByte) {
    SavedDoc s;
    ViewOn on(s.doc);
    const auto before = circuitfile::Save(s.doc);
    const auto shape = Segments(s.doc);
    s.doc.BeginUndoGroup("Draw");
    // Crossing the sample's wiring somewhere and ending in empty space.
    Lay(on.view, s.doc, {4800, 96}, {4800, 9600});
    // Lay goes straight to AddWire, so the test sets this flag itself before EndEditUpdate.
    s.doc.wiringOutOfDate = true;
    on.view.EndEditUpdate(true);
    const auto edited = circuitfile::Save(s.doc);
    // Guards the undo check below: had the wire changed nothing, comparing with the first save
    // would prove nothing.
    EXPECT_NE(edited, before);
    on.view.UndoStep();
    EXPECT_EQ(Segments(s.doc), shape);
    EXPECT_EQ(circuitfile::Save(s.doc), before);
    on.view.RedoStep();
    EXPECT_EQ(circuitfile::Save(s.doc), edited);
}

// ---- the wire tool through the mouse messages -------------------------------------------

struct MouseRoad {
    // Keeps the view on the wire tool for as long as the object lives. The destructor body runs
    // before the members are destroyed, so the view still exists when it goes back to the select
    // tool.
    explicit MouseRoad(CCktDoc& doc) : on(doc) {
        // One logical unit a pixel, so the points survive the mapping.
        on.view.SetScale(1.0);
        on.view.OnWireTool();
    }
    ~MouseRoad() { on.view.OnSelectTool(); }
    // Mouse messages carry device coordinates, while the tests are written in logical ones; this
    // maps between them.
    CPoint Dev(CPoint logical) {
        DrawContext* dc = on.view.GetDrawContext();
        return dc->LPtoDP(logical);
    }
    // A full click, down and up on one point. The window's cursor is set along with the message,
    // so both report the same place.
    void Press(CPoint p) {
        on.window.cursor = Dev(p);
        on.view.OnLButtonDown(0, Dev(p));
        on.view.OnLButtonUp(0, Dev(p));
    }
    void Move(CPoint p) {
        on.window.cursor = Dev(p);
        on.view.OnMouseMove(0, Dev(p));
    }
    // Follows the order in which Windows sends a double click: down, up, double click, up. Press
    // supplies the first two.
    void DoubleClick(CPoint p) {
        Press(p);
        on.view.OnLButtonDblClk(0, Dev(p));
        on.view.OnLButtonUp(0, Dev(p));
    }
    ViewOn on;
};

// Two legs drawn with three clicks must count as one "Draw" group, so a single undo empties the
// document of segments and vertices. editorState reads 2 once the first press has started the wire
// and 4 after the double click has ended it.
TEST(WireTool, PressMoveClickAndDoubleClickDrawOneUndoStep) {
    ScopedManualTimers timers;
    CCktDoc doc;
    MouseRoad road(doc);
    road.Press({96, 96});
    EXPECT_EQ(doc.editorState, 2);
    // The pointer is 4 units off the line here; the click that follows at y = 96 decides the end,
    // and the leg comes out level.
    road.Move({480, 100});
    road.Press({480, 96});
    road.Move({480, 480});
    road.DoubleClick({480, 480});
    EXPECT_EQ(doc.editorState, 4);
    EXPECT_EQ(Segments(doc), (std::vector<std::string>{"480,96-480,480", "96,96-480,96"}));
    ASSERT_EQ(doc.GetUndoList().size(), 1u);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Draw");
    road.on.view.UndoStep();
    EXPECT_TRUE(Segments(doc).empty());
    EXPECT_TRUE(Vertices(doc).empty());
    road.on.view.RedoStep();
    EXPECT_EQ(Segments(doc), (std::vector<std::string>{"480,96-480,480", "96,96-480,96"}));
}

// For a target of (100,40) the x offset is larger, so the wire runs level to (100,0) and the 40 is
// dropped. On a tie, as with (50,50), it runs vertically and ends at (0,50).
TEST(WireTool, PerpendicularLinesFollowTheLargerOffset) {
    struct Case {
        CPoint to;
        std::string segment;
    } cases[] = {{{100, 40}, "0,0-100,0"}, {{40, 100}, "0,0-0,100"}, {{50, 50}, "0,0-0,50"}};
    for (const Case& c : cases) {
        ScopedManualTimers timers;
        CCktDoc doc;
        // With snapping on, targets such as 40 and 50 could be moved before the offsets are
        // compared.
        doc.m_snapToGrid = 0;
        MouseRoad road(doc);
        road.Press({0, 0});
        road.Move(c.to);
        road.DoubleClick(c.to);
        EXPECT_EQ(Segments(doc), std::vector<std::string>{c.segment}) << c.segment;
    }
}

TEST(WireTool, EscEndsTheWireAndAVertexWithinReachIsJoined) {
    ScopedManualTimers timers;
    CCktDoc doc;
    doc.m_snapToGrid = 0;
    Build(doc, {{{0, 200}, {400, 200}}}, {});
    MouseRoad road(doc);
    // Pressing near the end of the existing wire starts on its vertex.
    road.Press({402, 201});
    road.Move({400, 400});
    road.Press({400, 400});
    road.on.view.OnChar(27);
    EXPECT_EQ(doc.editorState, 4);
    EXPECT_EQ(Segments(doc), (std::vector<std::string>{"0,200-400,200", "400,200-400,400"}));
    EXPECT_EQ(Vertices(doc), (std::vector<std::string>{"0,200:1", "400,200:2", "400,400:1"}));
}

// Expected indices follow the order of the points given to Build. They fit a distance of |dx| +
// |dy|, not the straight-line one: from (0,0), point (3,0) is at 3 and (2,2) at 4, so index 2
// wins. From (7,7), indices 0, 1 and 3 are all at 10 and the first is taken. (500,500) is out of
// reach and gives -1.
TEST(WireTool, HitTestsTakeTheExactVertexElseTheFirstNearest) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    Build(doc, {}, {{10, 0}, {0, 10}, {3, 0}, {2, 2}});
    struct Case {
        CPoint p;
        int index;
    } cases[] = {{{3, 0}, 2}, {{2, 2}, 3}, {{7, 7}, 0}, {{0, 0}, 2}, {{500, 500}, -1}};
    doc.m_gravityPixels = 100;
    for (const Case& c : cases) EXPECT_EQ(on.view.HitTestVertex(c.p), c.index) << c.p.x;
}

}  // namespace wireedits_test

namespace wireedits_test {

// Returns the first part with that name, or null. The cast also yields null for empty entries and
// for elements of another type, so both are skipped.
CPart* PartNamed(CCktDoc& doc, const std::string& name) {
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == name)
            return p;
    return nullptr;
}

// Every part's pins as "name:node,node,".
std::vector<std::string> NodesOfPins(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr || part->GetIntPins() == nullptr) continue;
        std::string pins = part->GetInstanceName() + ":";
        for (CElementInList* p : part->GetIntPins()->Group(0))
            if (auto* pin = static_cast<CIntPin*>(p)) pins += pin->nodeName + ",";
        // The list stays in document order, unsorted, so comparing two of them also requires the
        // parts to be in the same order.
        out.push_back(pins);
    }
    return out;
}

// Selects the part with its pin vertices and drags it by the steps given,
// pressing at its position.
void DragPart(CCktView& view, CCktDoc& doc, CPart* part, const std::vector<CPoint>& steps) {
    view.SelectPartPinVertices(part);
    doc.selectionKind = 3;
    // A copy, taken before anything moves. Steps are offsets from this press point, not from the
    // step before: {100,10} followed by {200,20} ends 200 to the right, not 300.
    const CPoint press = part->GetPosition();
    doc.SetAnchorPoint(press.x, press.y);
    view.BeginMove(*view.GetDrawContext());
    for (CPoint d : steps) {
        doc.SetCursorPoint(press.x + d.x, press.y + d.y);
        view.MoveStep(*view.GetDrawContext(), CPoint(press.x + d.x, press.y + d.y), true);
    }
    view.EndMouseDrag(*view.GetDrawContext());
    view.EndEditUpdate(false);
}

TEST(MoveSelection, ADraggedPartStretchesItsWiresAndUndoesByteForByte) {
    SavedDoc s;
    ViewOn on(s.doc);
    on.view.SetScale(1.0);
    const auto before = circuitfile::Save(s.doc);
    const std::vector<std::string> nodes = NodesOfPins(s.doc);
    CPart* r2 = PartNamed(s.doc, "R2");
    ASSERT_NE(r2, nullptr);
    const CPoint at = r2->GetPosition();
    const size_t groups = s.doc.GetUndoList().size();
    DragPart(on.view, s.doc, r2, {{100, 10}, {200, 20}});
    // With snap on it moves in whole grid steps from the press point.
    EXPECT_EQ(r2->GetPosition(), CPoint(at.x + 192, at.y));
    // Both steps of the drag share one group. This is an ASSERT because the next line calls back()
    // on the list.
    ASSERT_EQ(s.doc.GetUndoList().size(), groups + 1);
    EXPECT_EQ(s.doc.GetUndoList().back()->GetLabel(), "Move");
    // Each pin of R2 still reaches R1 and C1 through wiring.
    for (CElementInList* e : r2->GetExtPins()->Group(0)) {
        auto* pin = static_cast<CExtPin*>(e);
        ASSERT_NE(pin->GetVertex(), nullptr);
        // A pin's x and y are offsets from its part's position, so this shows that the wiring
        // vertex travelled with the pin.
        EXPECT_EQ(pin->GetVertex()->GetPosition(),
                  CPoint(r2->GetPosition().x + pin->x, r2->GetPosition().y + pin->y));
        EXPECT_GE(pin->GetVertex()->GetSegmentCount(), 1);
    }
    const auto edited = circuitfile::Save(s.doc);
    EXPECT_EQ(NodesOfPins(s.doc), nodes) << "the drag joined or parted nets";
    const auto editedSegments = Segments(s.doc);
    const auto editedVertices = Vertices(s.doc);
    on.view.UndoStep();
    EXPECT_EQ(circuitfile::Save(s.doc), before);
    on.view.RedoStep();
    EXPECT_EQ(Segments(s.doc), editedSegments);
    EXPECT_EQ(Vertices(s.doc), editedVertices);
    EXPECT_EQ(circuitfile::Save(s.doc), edited);
}

TEST(MoveSelection, AClickWithoutMovementRecordsNothingAndTheLeftEdgeStopsAtZero) {
    SavedDoc s;
    ViewOn on(s.doc);
    on.view.SetScale(1.0);
    CPart* r1 = PartNamed(s.doc, "R1");
    const size_t groups = s.doc.GetUndoList().size();
    DragPart(on.view, s.doc, r1, {{0, 0}});
    EXPECT_EQ(s.doc.GetUndoList().size(), groups);

    s.doc.m_snapToGrid = 0;
    // Both steps aim far beyond the left edge, and the second goes further than the first; the
    // selection still has to come to rest with its left side at exactly 0. Snapping is off so that
    // rounding plays no part.
    DragPart(on.view, s.doc, PartNamed(s.doc, "R1"), {{-50000, 0}, {-60000, 0}});
    CPart* moved = PartNamed(s.doc, "R1");
    on.view.SelectPartPinVertices(moved);
    EXPECT_EQ(on.view.SelectionExtent(false).left, 0);
}

}  // namespace wireedits_test

namespace wireedits_test {

TEST(DeleteSelection, APartGoesWithItsLonePinVerticesAndComesBackOnUndo) {
    SavedDoc s;
    ViewOn on(s.doc);
    const auto before = circuitfile::Save(s.doc);
    const auto vertices = Vertices(s.doc);
    CPart* r2 = PartNamed(s.doc, "R2");
    ASSERT_NE(r2, nullptr);
    // Package count and flag are read while R2 is still in the document, since r2 is not to be
    // used once the part is deleted.
    const int packages = s.doc.GetPartPackages().GetLiveCount();
    const bool hadPackage = r2->GetPartPackage() != nullptr;
    on.view.SelectPartPinVertices(r2);
    s.doc.selectionKind = 3;
    s.doc.BeginUndoGroup("Delete");
    on.view.DeleteSelection(nullptr, nullptr);
    on.view.EndEditUpdate(false);
    EXPECT_EQ(PartNamed(s.doc, "R2"), nullptr);
    if (hadPackage) EXPECT_EQ(s.doc.GetPartPackages().GetLiveCount(), packages - 1);
    // R2's pins sat on wires to R1 and C1: those vertices keep the wires.
    EXPECT_EQ(Vertices(s.doc).size(), vertices.size());
    const auto edited = circuitfile::Save(s.doc);
    on.view.UndoStep();
    EXPECT_EQ(circuitfile::Save(s.doc), before);
    on.view.RedoStep();
    EXPECT_EQ(circuitfile::Save(s.doc), edited);
}

// The selection holds one vertex and no part or segment, and the saved bytes must come out
// unchanged.
TEST(DeleteSelection, VerticesAloneAreNotDeleted) {
    SavedDoc s;
    ViewOn on(s.doc);
    const auto before = circuitfile::Save(s.doc);
    s.doc.SelectVertex(static_cast<CVertex*>(s.doc.GetVertices().GetAt(0)));
    on.view.DeleteSelection(nullptr, nullptr);
    on.view.EndEditUpdate(false);
    EXPECT_EQ(circuitfile::Save(s.doc), before);
}

TEST(DeleteSelection, ADeletedSegmentTakesItsBareEndVertexAndUndoBringsItBack) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    Build(doc, {{{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}}, {});
    CVertex* mid = doc.FindVertexAt({100, 0});
    // Segment 0 of the middle vertex is the one built first, 0,0-100,0. Deleting it leaves (0,0)
    // without segments, so that vertex goes too, while (100,0) drops from two segments to one and
    // stays.
    CSegment* a = mid->GetSegment(0);
    doc.SelectSegment(a);
    doc.BeginUndoGroup("Delete");
    on.view.DeleteSelection(nullptr, nullptr);
    EXPECT_EQ(Segments(doc), std::vector<std::string>{"100,0-200,0"});
    EXPECT_EQ(Vertices(doc), (std::vector<std::string>{"100,0:1", "200,0:1"}));
    on.view.UndoStep();
    EXPECT_EQ(Segments(doc), (std::vector<std::string>{"0,0-100,0", "100,0-200,0"}));
}

}  // namespace wireedits_test

namespace wireedits_test {

TEST(MoveSelection, TheGridAlignmentIsUndoneWithItsMove) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    on.view.SetScale(1.0);
    Build(doc, {{{100, 110}, {400, 110}}}, {});
    // With both ends and the segment selected the wire moves as a whole, and nothing is stretched.
    for (CElementInList* e : doc.GetVertices()) doc.SelectVertex(static_cast<CVertex*>(e));
    doc.SelectSegment(static_cast<CSegment*>(doc.GetSegments().GetAt(0)));
    doc.selectionKind = 3;
    doc.SetAnchorPoint(100, 110);
    on.view.BeginMove(*on.view.GetDrawContext());
    // Aligned to the grid before the first step.
    EXPECT_EQ(Segments(doc), std::vector<std::string>{"96,96-396,96"});
    doc.SetCursorPoint(300, 110);
    on.view.MoveStep(*on.view.GetDrawContext(), CPoint(300, 110), true);
    on.view.EndMouseDrag(*on.view.GetDrawContext());
    on.view.EndEditUpdate(false);
    EXPECT_EQ(Segments(doc), std::vector<std::string>{"288,96-588,96"});
    ASSERT_EQ(doc.GetUndoList().size(), 1u);
    on.view.UndoStep();
    EXPECT_EQ(Segments(doc), std::vector<std::string>{"100,110-400,110"});
}

}  // namespace wireedits_test

namespace wireedits_test {

// Whether the vertices at the two points are on one net: joined by
// segments, or standing on one point.
bool Joined(CCktDoc& doc, CPoint p, CPoint q) {
    // Searches outwards from the vertices at p, following segments and also stepping between
    // vertices on the same point. Position decides that step, so segments that cross without a
    // vertex there do not count as joined. With no vertex at p the answer is false.
    std::vector<CVertex*> stack, seen;
    for (CElementInList* e : doc.GetVertices())
        if (auto* v = static_cast<CVertex*>(e); v != nullptr && v->GetPosition() == p)
            stack.push_back(v);
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        // Both ends of a segment are pushed, including the vertex just visited, so without this
        // check the loop would not end.
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        seen.push_back(v);
        if (v->GetPosition() == q) return true;
        for (CSegment* s : v->GetSegments())
            for (int end = 0; end < 2; ++end) stack.push_back(s->GetEnd(end));
        for (CElementInList* e : doc.GetVertices())
            if (auto* w = static_cast<CVertex*>(e);
                w != nullptr && w->GetPosition() == v->GetPosition())
                stack.push_back(w);
    }
    return false;
}

// A wire end dragged with "Use Perp Lines": its wire from (960, 960), where
// a vertical wire goes on up, stretches to where the end is dropped and
// turns its corner below that wire. A bend that would pass over another
// net's wire end takes the other corner, or two corners between them; a
// straight wire over another net's wire end goes round it; and laying the
// stretched wire joins nothing of another net.
TEST(MoveSelection, AStretchedWireBendsAroundOtherNetsAndJoinsNone) {
    const CPoint fixed(960, 960), start(960, 1056);  // the wire's fixed and dragged ends
    // The end is dropped at start + move, (1152,1248) for the first three rows. The plain corner
    // is (960,1248). A foreign end at (960,1152) lies on that leg, so the corner becomes
    // (1152,960); another at (1152,1056) blocks that too, and the vertical leg goes to x = 1056,
    // midway between 960 and 1152. In the last row the straight run at x = 960 is blocked and
    // moves to x = 864, away from the other wire.
    struct Case {
        const char* name;
        std::vector<Seg> others;  // wires of other nets
        CPoint move;
        std::vector<std::string> stretched;  // the segments of the dragged wire
    } cases[] = {
        {"nothing in the way: the corner below the fixed wire",
         {},
         {192, 192},
         {"960,768-960,960", "960,960-960,1248", "960,1248-1152,1248"}},
        {"a wire end on that leg: the other corner",
         {{{864, 1152}, {960, 1152}}},
         {192, 192},
         {"1152,960-1152,1248", "960,768-960,960", "960,960-1152,960"}},
        {"a wire end on each corner's leg: two corners between them",
         {{{864, 1152}, {960, 1152}}, {{1152, 1056}, {1248, 1056}}},
         {192, 192},
         {"1056,1248-1152,1248", "1056,960-1056,1248", "960,768-960,960", "960,960-1056,960"}},
        {"a straight wire over a wire end: laid beside it",
         {{{960, 1152}, {1056, 1152}}},
         {0, 288},
         {"864,1344-960,1344", "864,960-864,1344", "864,960-960,960", "960,768-960,960"}},
    };
    // The settings object is shared with other tests, so the old value is put back at the end. The
    // loop uses EXPECT checks, which let a failing case run on to that line; an ASSERT would
    // return before it.
    const bool kept = SchematicSettings::Get().usePerpLines;
    SchematicSettings::Get().usePerpLines = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedManualTimers timers;
        CCktDoc doc;
        ViewOn on(doc);
        on.view.SetScale(1.0);
        Build(doc, {{{960, 768}, fixed}, {fixed, start}}, {});
        Build(doc, c.others, {});
        // Just the dragged end is selected, so the vertex at (960,960) stays and the wire between
        // them stretches.
        doc.SelectVertex(doc.FindVertexAt(start));
        doc.selectionKind = 3;
        doc.SetAnchorPoint(start.x, start.y);
        on.view.BeginMove(*on.view.GetDrawContext());
        const CPoint to(start.x + c.move.x, start.y + c.move.y);
        doc.SetCursorPoint(to.x, to.y);
        on.view.MoveStep(*on.view.GetDrawContext(), to, true);
        on.view.EndMouseDrag(*on.view.GetDrawContext());
        on.view.EndEditUpdate(false);

        // The other nets' wires must survive unchanged, so they join the expected list, written
        // with the smaller end first as Segments does.
        std::vector<std::string> expected = c.stretched;
        for (const Seg& other : c.others) {
            CPoint a = other.first, b = other.second;
            if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
            expected.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                               std::to_string(b.x) + "," + std::to_string(b.y));
            EXPECT_FALSE(Joined(doc, to, other.first)) << "joined to another net";
            EXPECT_FALSE(Joined(doc, to, other.second)) << "joined to another net";
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Segments(doc), expected);
        // Also backs up the two checks above: were there no vertex at the drop point, Joined would
        // return false and they would pass without testing anything, but this one would fail.
        EXPECT_TRUE(Joined(doc, to, {960, 768})) << "parted from its own net";
    }
    SchematicSettings::Get().usePerpLines = kept;
}

}  // namespace wireedits_test

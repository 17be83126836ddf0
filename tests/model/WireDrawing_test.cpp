// How segments, vertices and wires draw themselves, recorded call by call:
// the pens and raster operations of every segment branch, the dots of the
// vertices, the redraw of a wire whose level changes, and the analog
// state display's net colours and arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <unordered_set>

#include "engine/SimIF.h"
#include "model/DrawRoutines.h"
#include "model/SchematicViewLink.h"
#include "model/wiring_support.h"
#include "platform/RecordingDrawContext.h"

namespace wire_drawing_test {

// The view as the elements see it: one recording context, the device
// rectangles asked to be painted again.
class RecordingView : public SchematicViewLink {
public:
    // The rectangle and its erase flag go into two parallel vectors, so entries with the same
    // index belong to one request.
    void InvalidateDeviceRect(const CRect& rect, bool erase) override {
        invalidated.push_back(rect);
        erased.push_back(erase);
    }
    // Keeps the bounds and pen width as the element passed them, then forwards the bounds, so that
    // one request shows up both in drawn and in invalidated.
    void InvalidateDrawn(const CRect& bounds, int32_t penWidth, bool erase) override {
        drawn.push_back({bounds, penWidth});
        InvalidateLogicalRect(bounds, erase);
    }
    // Only counted, so a test can insist that a change repaints an area and not the whole sheet.
    void InvalidateAll() override { ++wholeView; }
    DrawContext* GetDrawContext() override { return &dc; }
    void DrawOperatingPointValues(DrawContext*, int, int) override {}
    void DrawCurrents(DrawContext*, int, int) override {}
    void DrawResultValues(DrawContext*, int, int) override {}
    void RunSimulation() override {}

    RecordingDrawContext dc;
    std::vector<CRect> invalidated;
    std::vector<bool> erased;
    // What the elements said they drew: bounds and pen, in sheet units.
    std::vector<std::pair<CRect, int32_t>> drawn;
    int wholeView = 0;
};

class WireDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The view state and the globals are shared by all tests in the process. Some tests change
        // the zoom, the drag flag or the wire colour, so each test starts from fixed values.
        SchematicView() = SchematicViewState{};
        GetSchematicGlobals().wireColor = RGB(0, 0, 255);
        GetSchematicGlobals().junctionColor = RGB(0, 0, 255);
        GetSchematicGlobals().gridFactor = 8.0;
        c.doc.SetViewLink(&view);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so the view goes before the circuit. Unlinking
        // it here keeps the document from holding a pointer to a destroyed view.
        c.doc.SetViewLink(nullptr);
        SchematicView() = SchematicViewState{};
    }
    // The pen and raster operation of the one line drawn.
    static const DrawRecord& OnlyLine(const RecordingDrawContext& dc) {
        // Gives the function something to return by reference when no line was drawn. The count is
        // checked with EXPECT because ASSERT cannot be used in a function that returns a value;
        // with several lines the last one is returned.
        static DrawRecord none;
        int lines = 0;
        const DrawRecord* found = &none;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op == DrawOp::LineTo) {
                ++lines;
                found = &r;
            }
        }
        EXPECT_EQ(lines, 1);
        return *found;
    }

    TestCircuit c;
    RecordingView view;
};

// Derived from the wire colour that SetUp installs, RGB(0, 0, 255): red becomes ~0 = 255 halved to
// 127, green stays 0 and blue is halved to 127. Changing the colour in SetUp changes this value
// too.
constexpr COLORREF kSelection = RGB(127, 0, 127);  // the blue wire colour darkened
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(DrawRoutines, DarkenColorAndDotScale) {
    const struct {
        COLORREF in, out;
    } colors[] = {
        {RGB(0, 0, 255), RGB(127, 0, 127)},        // blue's top bit set, green's clear: ~G
        {RGB(10, 20, 30), RGB(112, 10, 15)},       // blue's top bit clear: ~B
        {RGB(255, 255, 255), RGB(127, 127, 127)},  // all set: R itself
        {RGB(100, 200, 200), RGB(77, 100, 100)},   // only red's clear: ~R
    };
    // Green and blue are simply halved, while red becomes half of the value named in the row. For
    // RGB(10, 20, 30) that is ~30 = 225, halved to 112, then 20 / 2 = 10 and 30 / 2 = 15.
    for (const auto& c : colors) EXPECT_EQ(DarkenColor(c.in), c.out) << std::hex << c.in;
    const struct {
        double scale, step;
    } dots[] = {{0.02, 1.0 / 30}, {0.03, 0.04}, {0.05, 0.05},  {0.08, 1.0 / 13},
                {0.1, 0.1},       {0.125, 0.1}, {0.15, 0.125}, {1.0, 0.125}};
    // The step depends on the range the zoom falls in, and a quarter of the zoom is added. Zoom
    // 1.0 gives 0.125 + 0.25 = 0.375 and zoom 0.5 gives 0.125 + 0.125 = 0.25, the divisors that
    // the vertex and arrow tests below rely on.
    for (const auto& d : dots) EXPECT_DOUBLE_EQ(ZoomDotScale(d.scale), d.step + d.scale / 4);
}

TEST_F(WireDrawing, EveryPenBranchOfASegment) {
    // The segment colour, the document's wire colour and the global wire colour all differ, so an
    // expected pen colour shows which of them was used.
    c.doc.m_segmentColor = RGB(0, 0, 200);
    c.doc.wireColor = RGB(0, 255, 0);
    c.doc.GetSimIF()->m_circuitMode = 1;
    SchematicView().zoom = 0.25;  // u = 4
    // Mode and purpose are handed to Draw unchanged; the case names say what each combination
    // stands for. A selected end gives a bus the selection pen, but a plain segment keeps its own
    // colour and width and changes only its raster operation.
    const struct {
        const char* name;
        bool selected, endSelected, bus, drag;
        int mode, purpose;
        Pen pen;
        RasterOp rop;
    } cases[] = {
        {"selected bus",
         true,
         false,
         true,
         false,
         4,
         0,
         {PenStyle::Solid, 4, kSelection},
         RasterOp::CopyPen},
        {"selected bus printed",
         true,
         false,
         true,
         false,
         4,
         2,
         {PenStyle::Solid, 4, kBlack},
         RasterOp::CopyPen},
        {"bus with a selected end",
         false,
         true,
         true,
         false,
         4,
         0,
         {PenStyle::Solid, 4, kSelection},
         RasterOp::CopyPen},
        {"selected, painting",
         true,
         false,
         false,
         false,
         4,
         0,
         {PenStyle::Dot, 1, kSelection},
         RasterOp::CopyPen},
        {"selected, printing",
         true,
         false,
         false,
         false,
         4,
         2,
         {PenStyle::Solid, 1, kBlack},
         RasterOp::CopyPen},
        {"selected, copying",
         true,
         false,
         false,
         false,
         4,
         1,
         {PenStyle::Solid, 1, kBlack},
         RasterOp::CopyPen},
        {"selected, dragging",
         true,
         false,
         false,
         true,
         4,
         0,
         {PenStyle::Solid, 1, kSelection},
         RasterOp::CopyPen},
        {"selected, rubber band",
         true,
         false,
         false,
         false,
         3,
         0,
         {PenStyle::Solid, 1, kSelection},
         RasterOp::NotXorPen},
        {"plain, painted while the selection moves",
         false,
         false,
         false,
         false,
         3,
         0,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::CopyPen},
        {"stretched, painted while the selection moves",
         false,
         true,
         false,
         false,
         3,
         0,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::NotXorPen},
        {"drag in progress",
         false,
         false,
         false,
         true,
         4,
         0,
         {PenStyle::Solid, 1, kSelection},
         RasterOp::CopyPen},
        {"bus",
         false,
         false,
         true,
         false,
         4,
         0,
         {PenStyle::Solid, 8, RGB(0, 0, 255)},
         RasterOp::CopyPen},
        {"plain",
         false,
         false,
         false,
         false,
         4,
         0,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::CopyPen},
        {"plain, erasing",
         false,
         false,
         false,
         false,
         4,
         5,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::NotCopyPen},
        {"plain, inverting",
         false,
         false,
         false,
         false,
         5,
         5,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::NotXorPen},
        {"plain, always inverting",
         false,
         false,
         false,
         false,
         4,
         3,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::NotXorPen},
        {"selection painting, end selected",
         false,
         true,
         false,
         false,
         4,
         6,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::Nop},
        {"selection painting, plain",
         false,
         false,
         false,
         false,
         3,
         6,
         {PenStyle::Solid, 8, RGB(0, 0, 200)},
         RasterOp::NotXorPen},
    };
    for (const auto& k : cases) {
        // The segments pile up at the same place in one circuit, but only the new one is drawn,
        // into a fresh context, so earlier cases leave no trace in the record.
        CSegment* s = c.AddSegment(c.AddVertex(0, 0), c.AddVertex(100, 0));
        s->SetSelected(k.selected);
        // Selecting an end without the segment is the state of a segment that is stretched because
        // only one of its vertices moves.
        s->GetEnd(1)->SetSelected(k.endSelected);
        // More than one wire slot makes the segment a bus. Both ends get the same count.
        const int slots = k.bus ? 4 : 1;
        s->GetEnd(0)->SetWireSlotCount(slots);
        s->GetEnd(1)->SetWireSlotCount(slots);
        // Written for every case, true or false, because the flag lives in shared state and would
        // otherwise carry over to the next one.
        SchematicView().dragInProgress = k.drag;
        RecordingDrawContext dc;
        s->Draw(&dc, &c.doc, k.mode, k.purpose);
        const DrawRecord& line = OnlyLine(dc);
        EXPECT_EQ(line.state.pen, k.pen) << k.name;
        EXPECT_EQ(line.state.rop, k.rop) << k.name;
        EXPECT_EQ(line.points.front(), CPoint(0, 0)) << k.name;
        EXPECT_EQ(line.points.back(), CPoint(100, 0)) << k.name;
    }
}

TEST_F(WireDrawing, KeyboardMovesPaintTheSelectionWithCopy) {
    CSegment* s = c.AddSegment(c.AddVertex(0, 0), c.AddVertex(10, 0));
    s->SetSelected(true);
    // Purpose 6 is the selection painting of the table above, where the plain and stretched
    // segments got NotXorPen and Nop. The keyboard flag with a selected segment calls for CopyPen.
    SchematicView().keyboardMove = true;
    RecordingDrawContext dc;
    s->Draw(&dc, &c.doc, 4, 6);
    EXPECT_EQ(OnlyLine(dc).state.rop, RasterOp::CopyPen);
}

TEST_F(WireDrawing, ColourByValueInADigitalCircuit) {
    // Colouring by level is tested with circuit mode 0 and the document switch both set.
    c.doc.GetSimIF()->m_circuitMode = 0;
    c.doc.colorWiresByValue = true;
    // Each colour has its own blue value, so the expected value identifies the field it came from.
    // The conflict colour is expected in no row: levels -1 and -2 both take the undriven one.
    c.doc.lowWireColor = RGB(0, 0, 10);
    c.doc.highWireColor = RGB(0, 0, 20);
    c.doc.conflictWireColor = RGB(0, 0, 30);
    c.doc.undrivenWireColor = RGB(0, 0, 40);
    c.doc.m_segmentColor = RGB(0, 0, 50);
    c.doc.wireColor = RGB(0, 0, 60);
    CWire* wire = c.AddWire("N1");
    const struct {
        int level;
        int slots;
        int slot;
        COLORREF globalWire;
        COLORREF expected;
    } cases[] = {
        {0, 1, wire->GetIndex(), RGB(0, 0, 255), RGB(0, 0, 10)},
        {1, 1, wire->GetIndex(), RGB(0, 0, 255), RGB(0, 0, 20)},
        {-1, 1, wire->GetIndex(), RGB(0, 0, 255), RGB(0, 0, 40)},  // x: the unknown colour
        {-2, 1, wire->GetIndex(), RGB(0, 0, 255), RGB(0, 0, 40)},
        {1, 1, 999, RGB(0, 0, 255), RGB(0, 0, 40)},  // no such wire: undriven
        {1, 2, wire->GetIndex(), RGB(0, 0, 255), RGB(0, 0, 50)},
        {1, 2, wire->GetIndex(), kBlack, RGB(0, 0, 60)},  // the second wire colour
    };
    for (const auto& k : cases) {
        // A black global wire colour makes the bus row fall back from the segment colour, 50, to
        // the document's wire colour, 60.
        GetSchematicGlobals().wireColor = k.globalWire;
        wire->level = static_cast<LogicLevel>(k.level);
        CVertex* a = c.AddVertex(0, 0);
        CSegment* s = c.AddSegment(a, c.AddVertex(10, 0));
        a->SetWireSlotCount(k.slots);
        // Only the first end names the wire, by its index; the colour is looked up through that
        // slot. An index without a wire, such as 999, gives the undriven colour even though the
        // wire's level is 1.
        a->wireSlots[0] = k.slot;
        RecordingDrawContext dc;
        s->Draw(&dc, &c.doc, 4, 0);
        const Pen expected{PenStyle::Solid, 1, k.expected};
        EXPECT_EQ(OnlyLine(dc).state.pen, expected) << k.level << " " << k.slots;
    }
}

// With the colours a new circuit starts with, an unknown (x) and an
// undriven (?) wire both look unknown: grey, neither a high nor a low.
TEST_F(WireDrawing, AnUnknownOrUndrivenLevelIsDrawnInTheUnknownColour) {
    c.doc.GetSimIF()->m_circuitMode = 0;
    c.doc.colorWiresByValue = true;
    CWire* wire = c.AddWire("N1");
    std::map<int, COLORREF> drawn;
    for (int level : {1, 0, -1, -2}) {
        wire->level = static_cast<LogicLevel>(level);
        CVertex* a = c.AddVertex(0, 0);
        CSegment* s = c.AddSegment(a, c.AddVertex(10, 0));
        a->SetWireSlotCount(1);
        a->wireSlots[0] = wire->GetIndex();
        RecordingDrawContext dc;
        s->Draw(&dc, &c.doc, 4, 0);
        drawn[level] = OnlyLine(dc).state.pen.color;
    }
    // High and low must differ from each other first, or comparing the unknown colour with both
    // would say little.
    EXPECT_NE(drawn[1], drawn[0]);
    for (int level : {-1, -2}) {
        EXPECT_EQ(drawn[level], RGB(0x7D, 0x7D, 0x7D)) << level;
        EXPECT_NE(drawn[level], drawn[1]) << level << " looks high";
        EXPECT_NE(drawn[level], drawn[0]) << level << " looks low";
    }
}

TEST_F(WireDrawing, ASegmentMissingAnEndDrawsNothing) {
    CSegment* s = c.AddSegment(c.AddVertex(0, 0), c.AddVertex(10, 0));
    // Leaves the segment with one end only. Draw and Invalidate must both cope with the missing
    // vertex, and neither may draw or ask for a repaint.
    s->ClearEnd(1, false);
    RecordingDrawContext dc;
    s->Draw(&dc, &c.doc, 4, 0);
    s->Invalidate(nullptr, &dc, 1, 0);
    EXPECT_TRUE(dc.Drawn().empty());
    EXPECT_TRUE(view.invalidated.empty());
}

TEST_F(WireDrawing, InvalidatingASegmentErasesItAtOnce) {
    // The first end has the larger x and the smaller y, so the bounds must be ordered: (20, 10)
    // and (0, 30) become the rectangle 0, 10, 20, 30.
    CSegment* s = c.AddSegment(c.AddVertex(20, 10), c.AddVertex(0, 30));
    view.dc.Clear();
    // With 1 as the third argument the segment is also drawn over at once with NotCopyPen; with 0,
    // further down, nothing is drawn.
    s->Invalidate(nullptr, &view.dc, 1, 0);
    // The segment's ends and its pen: the view grows that by the pen's
    // reach in pixels.
    ASSERT_EQ(view.drawn.size(), 1u);
    EXPECT_EQ(view.drawn[0].first, CRect(0, 10, 20, 30));
    EXPECT_EQ(view.drawn[0].second, 8);
    EXPECT_TRUE(view.erased[0]);
    EXPECT_EQ(OnlyLine(view.dc).state.rop, RasterOp::NotCopyPen);
    view.dc.Clear();
    s->Invalidate(nullptr, &view.dc, 0, 0);
    EXPECT_TRUE(view.dc.Drawn().empty());
}

// ---- vertices -------------------------------------------------------------------

TEST_F(WireDrawing, VertexDots) {
    SchematicView().zoom = 1.0;                        // d = 0.375
    const CRect small(0 - 2, 0 - 2, 0 + 5, 0 + 5);     // 1/d = 2, 2/d = 5
    const CRect junction(0 - 5, 0 - 5, 0 + 8, 0 + 8);  // 2/d = 5, 3/d = 8
    // Both pins lie at the same point, so one vertex can refer to pin 0 and pin 1 of the same
    // part.
    TestPart* part = c.AddPart("U1");
    part->AddPin(0, 0);
    part->AddPin(0, 0);
    // A case without a box expects no drawing at all. Two segments alone are a bend and get no
    // dot, but two pins alone get the junction dot. The pin switch decides the small dot where a
    // single segment ends on a pin.
    const struct {
        const char* name;
        int segments, pins;
        bool selected, pinDots;
        int purpose;
        int toolMode;
        std::optional<CRect> box;
        COLORREF color;
    } cases[] = {
        {"bend", 2, 0, false, true, 0, 4, std::nullopt, 0},
        {"bend selected", 2, 0, true, true, 0, 4, junction, kRed},
        {"bend selected, printing", 2, 0, true, true, 2, 4, std::nullopt, 0},
        {"selected while tool 3", 3, 0, true, true, 0, 3, std::nullopt, 0},
        {"end of a wire", 1, 0, false, true, 0, 4, std::nullopt, 0},
        {"tee", 3, 0, false, true, 0, 4, junction, RGB(0, 0, 255)},
        {"pin end, dots on", 1, 1, false, true, 0, 4, small, RGB(0, 0, 255)},
        {"pin end, dots off", 1, 1, false, false, 0, 4, std::nullopt, 0},
        {"pin alone", 0, 1, false, true, 0, 4, std::nullopt, 0},
        {"pin between segments", 2, 1, false, true, 0, 4, junction, RGB(0, 0, 255)},
        {"two pins", 0, 2, false, true, 0, 4, junction, RGB(0, 0, 255)},
    };
    for (const auto& k : cases) {
        CVertex* v = c.AddVertex(0, 0);
        // Each segment leads to a vertex of its own, away from the tested one, so that the count
        // of segments at the vertex is exactly the one in the row.
        for (int i = 0; i < k.segments; ++i) c.AddSegment(v, c.AddVertex(10 + i, 50));
        for (int i = 0; i < k.pins; ++i) v->AddPinRef(part->GetIndex(), 0, i, false);
        v->SetSelected(k.selected);
        // Set again in each pass, because the circuit is shared by all rows and the previous
        // values would otherwise remain.
        c.doc.m_showPinVertex = k.pinDots ? 1 : 0;
        c.doc.editorState = k.toolMode;
        RecordingDrawContext dc;
        v->Draw(&dc, &c.doc, 4, k.purpose);
        const auto drawn = dc.Drawn();
        if (!k.box) {
            EXPECT_TRUE(drawn.empty()) << k.name;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << k.name;
        EXPECT_EQ(drawn[0].op, DrawOp::Ellipse) << k.name;
        EXPECT_EQ(drawn[0].rect, *k.box) << k.name;
        EXPECT_EQ(drawn[0].state.brush.color, k.color) << k.name;
    }
}

TEST_F(WireDrawing, HighlightedVertexAndItsInvalidation) {
    SchematicView().zoom = 0.5;
    CVertex* v = c.AddVertex(100, 100);
    v->highlight = 1;
    RecordingDrawContext dc;
    v->Draw(&dc, &c.doc, 3, 0);
    const auto drawn = dc.Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].op, DrawOp::Rectangle);
    // The square reaches 3 / 0.5 = 6 to the left and top and 4 / 0.5 = 8 to the right and bottom:
    // 100 - 6 = 94 and 100 + 8 = 108.
    EXPECT_EQ(drawn[0].rect, CRect(94, 94, 108, 108));
    // Drawing the same outline a second time with NotXorPen restores what was there, and the null
    // brush leaves the inside untouched.
    EXPECT_EQ(drawn[0].state.rop, RasterOp::NotXorPen);
    EXPECT_EQ(drawn[0].state.brush.style, BrushStyle::Null);

    // Zoom 0.5: the larger dot (2 and 3 over 0.25) reaches past the
    // highlight square (3 and 4 over 0.5), selected or not.
    v->Invalidate(nullptr, &view.dc, 1, 0);
    v->SetSelected(true);
    v->Invalidate(nullptr, &view.dc, 1, 0);
    ASSERT_EQ(view.drawn.size(), 2u);
    for (const auto& [bounds, pen] : view.drawn) {
        // 2 / 0.25 = 8 and 3 / 0.25 = 12 give 100 - 8 = 92 and 100 + 12 = 112. The bounds already
        // hold the full extent of the dot, so the pen width passed along is 0.
        EXPECT_EQ(bounds, CRect(92, 92, 112, 112));
        EXPECT_EQ(pen, 0);
    }
}

// ---- a wire coloured by its level -----------------------------------------------------

// A level that moves asks the view to paint the wire's segments again,
// each by an area around it, and draws nothing itself: the view paints
// those areas as it paints the whole sheet.
TEST_F(WireDrawing, ADigitalWireIsPaintedAgainWhereItRunsWhenItsLevelChanges) {
    c.doc.GetSimIF()->m_circuitMode = 0;
    c.doc.colorWiresByValue = true;
    PinnedSegment net = AddPinnedSegment(c, "N1");
    net.v0->SetWireSlotCount(1);
    // Ties the vertex to the wire through its index, as the colouring by level looks the wire up
    // by slot.
    net.v0->wireSlots[0] = net.wire->GetIndex();
    TestModel model;
    TestBehPin* driver = model.NewPin("Y");
    net.wire->AddModelPin(driver);
    const CPoint a = net.v0->GetPosition(), b = net.v1->GetPosition();
    // True when one recorded request spans both ends of the segment and has a pen width of at
    // least 1. Without the width, a horizontal segment would give a rectangle of no height.
    const auto coversTheSegment = [&] {
        for (const auto& [r, pen] : view.drawn)
            if (r.left <= std::min(a.x, b.x) && r.right >= std::max(a.x, b.x) &&
                r.top <= std::min(a.y, b.y) && r.bottom >= std::max(a.y, b.y) && pen >= 1)
                return true;
        return false;
    };

    for (const int level : {1, 0}) {
        SCOPED_TRACE(level);
        // Both records are emptied before each level, so a request left from the previous pass
        // cannot satisfy the check.
        view.invalidated.clear();
        view.drawn.clear();
        // Only the level changes between the passes; the second value stays 3, so the repaint can
        // be put down to the level.
        model.drives[driver] = {level, 3};
        net.wire->ResolveValue(&c.doc);
        EXPECT_TRUE(coversTheSegment());
        EXPECT_EQ(view.wholeView, 0);
        EXPECT_TRUE(view.dc.Drawn().empty());
    }

    // The level stays: nothing is asked; colouring off: nothing either.
    view.invalidated.clear();
    // The driver still gives 0, the level from the last pass, so resolving again changes nothing.
    net.wire->ResolveValue(&c.doc);
    c.doc.colorWiresByValue = false;
    // This would move the level from 0 to 1, but with colouring switched off the new level does
    // not alter how the wire looks.
    model.drives[driver] = {1, 3};
    net.wire->ResolveValue(&c.doc);
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_TRUE(view.dc.Drawn().empty());
}

TEST_F(WireDrawing, AVeryLongNetDrawsEverySegmentOnce) {
    // 100,000 segments in one chain: the walk keeps its own stack.
    PinnedSegment net = AddPinnedSegment(c, "N1");
    CVertex* last = net.v1;
    constexpr int kSegments = 100000;
    // Starts at 1 because AddPinnedSegment has already made the first segment. The vertices zigzag
    // between y = 10 and y = 0, (20, 10), (30, 0) and so on, and no two share a point, which would
    // stop a walk that compares positions.
    for (int i = 1; i < kSegments; ++i) {
        CVertex* next = c.AddVertex(10 + i * 10, (i % 2) * 10);
        c.AddSegment(last, next);
        last = next;
    }
    RecordingDrawContext dc;
    net.wire->DrawState(&dc, &c.doc);
    int lines = 0;
    for (const DrawRecord& r : dc.Records()) lines += r.op == DrawOp::LineTo ? 1 : 0;
    // Equality checks both directions: no segment is skipped, and none is drawn twice.
    EXPECT_EQ(lines, kSegments);

    // The arrows follow the same chain of bends without recursion.
    dc.Clear();
    net.v0->DrawNetLevel(&dc, 0.5, 0.5, RasterOp::CopyPen, true, nullptr);
    int arrows = 0;
    for (const DrawRecord& r : dc.Records()) arrows += r.op == DrawOp::Polyline ? 1 : 0;
    EXPECT_EQ(arrows, kSegments);
}

// ---- analog state display ---------------------------------------------------------------

TEST_F(WireDrawing, NodeLevelStrokesTheNetOnlyWhenItsColourMoves) {
    SchematicView().zoom = 0.5;
    PinnedSegment net = AddPinnedSegment(c, "N1");
    // A second segment at the far end shows that the stroke covers the net and not just the
    // segment at the pin; hence the two records below.
    c.AddSegment(net.v1, c.AddVertex(10, 30));
    CIntPin* pin = net.part->GetIntPin(0);
    RecordingDrawContext dc;
    net.v0->DrawNodeLevel(&dc, 0.5, 0.9, RasterOp::NotXorPen, pin);
    auto drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // Red is the level scaled to 255 and truncated: 0.5 x 255 = 127.5 gives 127. The colour is
    // also stored in the pin, where the next call compares against it.
    EXPECT_EQ(drawn[0].state.pen, (Pen{PenStyle::Solid, 4, RGB(127, 0, 0)}));
    EXPECT_EQ(drawn[0].state.rop, RasterOp::NotXorPen);
    EXPECT_EQ(pin->lastColor, static_cast<int32_t>(RGB(127, 0, 0)));

    // Within 2 of the last colour in not-xor: nothing.
    dc.Clear();
    // 0.505 x 255 = 128.775 gives 128, one step away from the stored 127, which is too little for
    // a not-xor redraw.
    net.v0->DrawNodeLevel(&dc, 0.505, 0.9, RasterOp::NotXorPen, pin);
    EXPECT_TRUE(dc.Drawn().empty());
    // Copy always draws; the log switch takes the other level; blue below 0.
    net.v0->DrawNodeLevel(&dc, 0.505, 0.9, RasterOp::CopyPen, pin);
    EXPECT_EQ(dc.Drawn().size(), 2u);
    dc.Clear();
    c.doc.m_useLogForVoltageNodeColor = 1;
    // The switch selects the second level, -0.2. Its size gives the shade, 0.2 x 255 = 51, and its
    // sign turns red into blue.
    net.v0->DrawNodeLevel(&dc, 0.5, -0.2, RasterOp::CopyPen, pin);
    ASSERT_FALSE(dc.Drawn().empty());
    EXPECT_EQ(dc.Drawn()[0].state.pen.color, RGB(0, 0, 51));
}

TEST_F(WireDrawing, ArrowsAlongABranch) {
    SchematicView().zoom = 1.0;                     // d = 0.375
    PinnedSegment net = AddPinnedSegment(c, "N1");  // (0,0) pin - (10,0)
    RecordingDrawContext dc;
    // Level 0.004: 12 x 0.004 is below 3, so the size is 3 (length 8).
    net.v0->DrawNetLevel(&dc, 0.004, 0.004, RasterOp::CopyPen, true, nullptr);
    auto drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // The size is stored in the segment after division by d, 3 / 0.375 = 8, together with the
    // midpoint, so that a later call can tell whether the arrow has changed.
    EXPECT_DOUBLE_EQ(net.segment->arrowSize, 3 / 0.375);
    EXPECT_EQ(net.segment->arrowMidX, 5);
    EXPECT_EQ(net.segment->arrowMidY, 0);
    // Along +x the strokes lead back to the tip at the midpoint.
    const std::vector<CPoint> chevron{CPoint(0, -5), CPoint(5, 0), CPoint(0, 5)};
    EXPECT_EQ(drawn[0].points, chevron);
    EXPECT_EQ(drawn[0].state.pen.width, 5);  // trunc(2 / d)
    // 0.004 x 255 = 1.02, truncated to 1.
    EXPECT_EQ(drawn[0].state.pen.color, RGB(1, 0, 0));

    // The same arrow in not-xor: nothing; another level erases the old one
    // first, unless printing.
    dc.Clear();
    net.v0->DrawNetLevel(&dc, 0.004, 0.004, RasterOp::NotXorPen, true, nullptr);
    EXPECT_TRUE(dc.Drawn().empty());
    net.v0->DrawNetLevel(&dc, -0.5, -0.5, RasterOp::NotXorPen, true, nullptr);
    drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The old chevron is drawn again first, which removes it in not-xor, and only then comes the
    // new arrow.
    EXPECT_EQ(drawn[0].points, chevron);
    EXPECT_EQ(drawn[1].state.pen.color, RGB(127, 0, 0));
    // The sign of the level is kept in the stored size, while the colour above uses its magnitude:
    // 0.5 x 255 gives 127 in red.
    EXPECT_LT(net.segment->arrowSize, 0);
    dc.Clear();
    SchematicView().outputPurpose = 2;
    // False as the fifth argument selects the diamond instead of the arrow. Purpose 2 is printing,
    // so the previous arrow is not drawn again and a single record remains.
    net.v0->DrawNetLevel(&dc, 0.25, 0.25, RasterOp::NotXorPen, false, nullptr);
    drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].points.size(), 5u);  // a diamond
}

TEST_F(WireDrawing, AllDigitalAndAllAnalogWires) {
    TestModel model;
    CWire wire;
    // A wire without model pins is neither all digital nor all analog, so an empty wire does not
    // pass either test by default.
    EXPECT_FALSE(wire.IsAllDigital());
    EXPECT_FALSE(wire.IsAllAnalog());
    TestBehPin* d = model.NewPin("d");
    d->digitalDomain = true;
    wire.AddModelPin(d);
    EXPECT_TRUE(wire.IsAllDigital());
    EXPECT_FALSE(wire.IsAllAnalog());
    TestBehPin* u = model.NewPin("u");  // neither domain
    wire.AddModelPin(u);
    // A pin that belongs to neither domain does not spoil the answer: one digital pin beside it
    // still makes the wire all digital.
    EXPECT_TRUE(wire.IsAllDigital());
}

}  // namespace wire_drawing_test

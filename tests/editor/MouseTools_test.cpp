// The selection arrow's click rules and the text, magnifier, probe and zoom
// tools, driven through the view's mouse handlers on a recording window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/EditTextFieldDlg.h"
#include "editor/UndoGroup.h"
#include "editor/WiringIndex.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/EditDeviceDlg.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace mousetools_test {

using Bytes = std::vector<uint8_t>;
// Both are bits of the flags word the mouse handlers take, so a test can or them together, as in
// kShift | kCtrl, and test them by masking.
constexpr unsigned kShift = CCktView::kKeyShift;
constexpr unsigned kCtrl = CCktView::kKeyControl;

// A walk of the part list that takes the first match. The dynamic_cast passes over null entries
// and entries that are not a CPart. The result is null when no part bears the name, so callers
// check it before use where a missing part would spoil the test.
CPart* PartNamed(CCktDoc& doc, const std::string& name) {
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == name)
            return p;
    return nullptr;
}

// The sample circuit, reopened from its bytes, on a view at a set scale:
// the view scale is program-wide, so each test sets its own.
struct Circuit {
    // The view is attached while doc is still empty; the circuit is read into it afterwards, so
    // the wires are updated before the tool, scale and scroll are set. Command 40000 puts the
    // selection arrow in force, whatever tool an earlier test left.
    explicit Circuit(double scale = 0.25) : on(doc) {
        CCktDoc built;
        circuitfile::BuildSample(built);
        // gtest's ASSERT macros return from the function and cannot stand in a constructor, so a
        // failed open is reported here and the constructor runs on.
        EXPECT_TRUE(circuitfile::Open(doc, circuitfile::Save(built)));
        doc.UpdateWires(false, true, false);
        on.view.OnCommand(40000);
        on.view.SetScale(scale);
        on.view.ScrollToPosition(0, 0);
    }
    // Maps through a context prepared for this call, so the answer follows the view's scale and
    // scroll at that moment. Tests can therefore keep logical points across a zoom or scroll.
    // Device points are whole pixels: at scale 1/8 a pixel covers 8 logical units, and finer
    // offsets are rounded away.
    CPoint Device(CPoint logical) {
        RecordingDrawContext dc(CSize(on.window.client.cx, on.window.client.cy));
        on.view.OnPrepareDC(dc);
        return dc.LPtoDP(logical);
    }
    // The visible part of the drawing in logical units, worked out anew from the window's present
    // client size. A test that changes the client size or the scale has to call it again.
    CRect ClientLogical() {
        RecordingDrawContext dc(CSize(on.window.client.cx, on.window.client.cy));
        on.view.OnPrepareDC(dc);
        return on.view.ClientLogicalRect(dc);
    }
    void Press(CPoint p, unsigned flags = 0) { on.view.OnLButtonDown(flags, Device(p)); }
    void Move(CPoint p, unsigned flags = 0) { on.view.OnMouseMove(flags, Device(p)); }
    void Release(CPoint p, unsigned flags = 0) { on.view.OnLButtonUp(flags, Device(p)); }
    // One press, a single move straight to the end, and a release at that same end, all with the
    // same flags. Tests that look at the state in the middle of a drag make the three calls
    // themselves.
    void Drag(CPoint from, CPoint to, unsigned flags = 0) {
        Press(from, flags);
        Move(to, flags);
        Release(to, flags);
    }
    // Draws once, so the symbols have measured their text fields.
    void Draw() {
        RecordingDrawContext dc(CSize(on.window.client.cx, on.window.client.cy));
        on.view.OnPrepareDC(dc);
        on.view.OnDraw(dc);
    }
    // Searches the window's recorded calls from the newest back, so it gives the cursor now
    // showing. The prefix "cursor " is seven characters long: "cursor 597" gives "597". Empty when
    // no cursor was ever set.
    std::string LastCursor() const {
        for (auto it = on.window.calls.rbegin(); it != on.window.calls.rend(); ++it)
            if (it->rfind("cursor ", 0) == 0) return it->substr(7);
        return {};
    }
    // Members are built in this order and destroyed in reverse. doc has to stand before on, whose
    // constructor takes it, and so the view is gone before the document it shows.
    ScopedManualTimers timers;
    ScriptedUi ui;
    CCktDoc doc;
    ViewOn on;
};

// The point tested is (1000, 1000). Offsets of 3 and 0 give the second vertex; two offsets of 5
// are a tie and give the first; 10 and 4 give the second; 30 is past the reach of 20 units and
// gives none.
TEST(MouseTools, AnExactVertexBeatsANearerListedOneAndTiesTakeTheEarlier) {
    struct Case {
        const char* name;
        std::vector<CPoint> vertices;
        // The vertex's place in the order it was added to the new document, or -1 when none is
        // near enough.
        int expected;
    } cases[] = {
        {"exact beats the earlier near one", {{1000, 1003}, {1000, 1000}}, 1},
        {"equal sums take the earlier", {{1000, 1005}, {1005, 1000}}, 0},
        {"the nearer of two", {{1000, 1010}, {1000, 1004}}, 1},
        {"beyond the gravity distance", {{1000, 1030}}, -1},
    };
    for (const Case& c : cases) {
        ScopedManualTimers timers;
        CCktDoc doc;
        ViewOn on(doc);
        on.view.SetScale(0.25);  // gravity 5 pixels: 20 logical units
        for (CPoint p : c.vertices) {
            CVertex* v = nullptr;
            doc.AddVertexAt(p.x, p.y, v, false, -1);
        }
        EXPECT_EQ(on.view.HitTestVertex({1000, 1000}), c.expected) << c.name;
    }
}

TEST(MouseTools, EachToolShowsItsCursorAndShiftWithCtrlMakesItTheArrow) {
    Circuit c;
    const struct {
        int command;
        unsigned flags;
        const char* cursor;
    } cases[] = {
        {40000, 0, "0"},
        {40003, 0, "1"},
        {40108, 0, "4"},
        {40025, 0, "595"},
        {40025, kCtrl, "597"},
        {40209, 0, "2305"},
        {40027, 0, "2307"},
        {40003, kShift | kCtrl, "0"},
        {40025, kShift | kCtrl, "0"},
    };
    for (const auto& t : cases) {
        c.on.view.OnCommand(t.command);
        c.Move({4000, 4000}, t.flags);
        EXPECT_EQ(c.LastCursor(), t.cursor) << t.command << " " << t.flags;
        // Both bits have to be set. A plain test of the masked value for non-zero would also count
        // Ctrl alone, which leaves the tool in force and only changes its cursor, from "595" to
        // "597" for command 40025.
        const bool arrow = (t.flags & (kShift | kCtrl)) == (kShift | kCtrl);
        // Held keys override the tool in Editor(), not the choice made by the command: with Shift
        // and Ctrl the current tool is 0, and otherwise it is the view's own m_tool, also with
        // Ctrl alone.
        EXPECT_EQ(Editor().currentTool, arrow ? 0 : c.on.view.m_tool) << t.command;
    }
    // The wire tool with Shift and Ctrl held starts a selection rectangle.
    c.on.view.OnCommand(40003);
    c.Press({4000, 4000}, kShift | kCtrl);
    // State 6 holds while the selection rectangle is pulled out; 4 is the resting state to which
    // the drags in these tests return.
    EXPECT_EQ(c.doc.editorState, 6);
    c.Release({4100, 4100}, kShift | kCtrl);
    EXPECT_EQ(c.doc.editorState, 4);
    // A second, untouched Circuit supplies the number of segments, so this shows that the press
    // and release laid no wire although the wire tool was chosen.
    EXPECT_EQ(c.doc.GetSegments().GetSize(), Circuit().doc.GetSegments().GetSize());
    c.on.view.OnCommand(40000);
}

// The factors in the table are eight times the view scale. A plain click multiplies the factor by
// 1.4 and a Ctrl click by 0.7, so 1 becomes 1.4 or 0.7 and 2 becomes 1.4. At 8 a click in, and at
// 1/16 a click out, changes nothing.
TEST(MouseTools, TheMagnifierStaysWithinTheZoomRangeAndCentresThePoint) {
    const struct {
        double factor;
        unsigned flags;
        double expected;
    } cases[] = {
        {8, 0, 8}, {1.0 / 16, kCtrl, 1.0 / 16}, {1, 0, 1.4}, {1, kCtrl, 0.7}, {2, kCtrl, 1.4},
    };
    for (const auto& t : cases) {
        Circuit c(t.factor / 8);
        c.on.view.OnCommand(40025);
        const CPoint device(400, 300);
        c.on.view.OnLButtonDown(t.flags, device);
        c.on.view.OnLButtonUp(t.flags, device);
        EXPECT_NEAR(c.on.view.GetScale() * 8, t.expected, 1e-9) << t.factor;
        c.on.view.OnCommand(40000);
    }
    // The point clicked comes to the middle: scroll = raw / 8 less half the
    // client in scroll units.
    Circuit c(1.0 / 8);
    c.on.view.OnCommand(40025);
    const CPoint raw(16000, 12000);
    RecordingDrawContext dc(CSize(800, 600));
    c.on.view.OnPrepareDC(dc);
    c.on.view.OnToolClick(dc, raw, raw, 0);
    // Read after the click, because the click itself zooms. The factor goes from 1 to 1.4, so half
    // the client is 571 / 2 = 285 across and 428 / 2 = 214 down, and the expected scroll position
    // is (2000 - 285, 1500 - 214) = (1715, 1286).
    const double z = c.on.view.GetScale();
    EXPECT_EQ(c.on.view.GetScrollPosition(), CPoint(2000 - static_cast<int>(800 / (z * 8)) / 2,
                                                    1500 - static_cast<int>(600 / (z * 8)) / 2));
    c.on.view.OnCommand(40000);
}

TEST(MouseTools, ARubberBandSelectsWhatLiesWhollyInside) {
    Circuit c;
    CPart* r1 = PartNamed(c.doc, "R1");
    CPart* r2 = PartNamed(c.doc, "R2");
    ASSERT_NE(r1, nullptr);
    CRect around = r1->GetSymbolRect();
    // The margin of 48 units is 12 pixels at this scale, so rounding to pixels cannot bring the
    // band's edge onto the part it should enclose.
    around.InflateRect(48, 48);
    // A band that cuts through R2 leaves it out.
    const CRect r2Rect = r2->GetSymbolRect();
    const CPoint from(around.left, around.top);
    // The right edge goes at least to the middle of R2, so the band covers part of R2's width. The
    // larger of the two values is taken so that R1 still lies wholly inside.
    const CPoint to(std::max(around.right, (r2Rect.left + r2Rect.right) / 2), around.bottom);
    c.Drag(from, to);
    EXPECT_EQ(c.doc.editorState, 4);
    EXPECT_TRUE(r1->IsSelected());
    EXPECT_FALSE(r2->IsSelected());
    // The expected result for a point. The far corner comes from the document's cursor point and
    // not from to, which was rounded to pixels on its way through the mouse handlers. Points on
    // the edge count as inside.
    auto inside = [&](CPoint p) {
        CRect r(from, c.doc.GetCursorPoint());
        // The comparisons below need left <= right and top <= bottom, whichever way the band was
        // pulled.
        r.NormalizeRect();
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    };
    for (CElementInList* e : c.doc.GetVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v != nullptr)
            EXPECT_EQ(v->IsSelected(), inside(v->GetPosition())) << v->x << "," << v->y;
    }
    for (CElementInList* e : c.doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        // A segment is selected only when both its ends are inside; one that crosses the band's
        // edge stays out.
        EXPECT_EQ(s->IsSelected(), inside(s->GetEndPosition(0)) && inside(s->GetEndPosition(1)));
    }
    EXPECT_EQ(c.doc.selectionKind, 3);
}

TEST(MouseTools, TheZoomToolZoomsToTheBandInsteadOfSelecting) {
    Circuit c;
    c.on.view.OnCommand(40027);
    const double before = c.on.view.GetScale();
    c.Drag({960, 960}, {1920, 1680});
    EXPECT_EQ(c.doc.editorState, 4);
    // The same drag with the arrow would have selected what the band encloses; here it may leave
    // nothing selected.
    EXPECT_FALSE(c.doc.HasSelection());
    EXPECT_GT(c.on.view.GetScale(), before);
    // The band's centre is in the middle of the window.
    const CRect client = c.ClientLogical();
    const CPoint middle((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    // The band from (960, 960) to (1920, 1680) has its centre at (1440, 1320). A pixel is 1 /
    // scale logical units, so the allowance is 16 pixels at whatever scale the zoom arrived at.
    EXPECT_LT(std::abs(middle.x - 1440), 16 / c.on.view.GetScale());
    EXPECT_LT(std::abs(middle.y - 1320), 16 / c.on.view.GetScale());
    c.on.view.OnCommand(40000);
}

// -1 when equal; else the first byte that differs (or the shorter size).
long FirstDifference(const Bytes& a, const Bytes& b) {
    // Only the common length can be compared byte by byte; if that much agrees, the sizes decide
    // below.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// The text item is found by its exact words, so a test that edits them has to keep the pointer
// from before the edit. Null when no item reads so.
CLetter* SampleText(CCktDoc& doc) {
    for (CElementInList* e : doc.GetLetters())
        if (auto* l = static_cast<CLetter*>(e); l != nullptr && l->text == "Sample circuit")
            return l;
    return nullptr;
}

TEST(MouseTools, ATextBoxDraggedLeftwardsKeepsAWidthOfOneAndUndoes) {
    Circuit c(1.0 / 8);
    CLetter* text = SampleText(c.doc);
    ASSERT_NE(text, nullptr);
    const CRect before = text->rect;
    // A click selects it; a press on its corner handle sizes it.
    const CPoint inside((before.left + before.right) / 2, (before.top + before.bottom) / 2);
    c.Press(inside);
    c.Release(inside);
    EXPECT_TRUE(text->IsSelected());
    // At scale 1/8 this is one pixel in from the box's bottom right corner, so the press lands on
    // the handle and not beside the box.
    const CPoint corner(before.right - 8, before.bottom - 8);
    c.Press(corner);
    EXPECT_EQ(c.doc.editorState, 7);
    // The corner is taken leftwards to x = 0, past the box's own left edge. The left edge has to
    // stay where it was and the width to stop at its least value, instead of the box turning
    // inside out.
    c.Move({0, before.bottom + 200});
    c.Release({0, before.bottom + 200});
    EXPECT_EQ(c.doc.editorState, 4);
    EXPECT_EQ(text->rect.left, before.left);
    EXPECT_EQ(text->rect.right - text->rect.left, 2) << "a box of width 1, edges included";
    ASSERT_FALSE(c.doc.GetUndoList().empty());
    EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Size Text");
    c.on.view.UndoStep();
    // Undo has to bring back the whole rectangle, its height too, since the drag also went 200
    // units down.
    EXPECT_EQ(text->rect, before);
    c.on.view.RedoStep();
    EXPECT_EQ(text->rect.right - text->rect.left, 2);
}

TEST(MouseTools, ADoubleClickedTextItemIsEditedInPlace) {
    Circuit c(1.0 / 8);
    CLetter* text = SampleText(c.doc);
    ASSERT_NE(text, nullptr);
    std::string shown;
    // Answers in place of the dialog for as long as it is in scope, so it has to exist before the
    // double-click. shown is taken before the text is replaced; it stays empty, and the check
    // below fails, if the dialog never opens.
    ScopedDialogHandler<CEditTextFieldDlg> answer([&](CEditTextFieldDlg& d) {
        shown = d.text;
        d.text = "Edited";
        return DialogResult::Ok;
    });
    const CPoint at((text->rect.left + text->rect.right) / 2,
                    (text->rect.top + text->rect.bottom) / 2);
    // A double-click reaches a window as press, release, double-click, release. The last release
    // comes after the dialog has closed and has to leave the view at rest.
    c.Press(at);
    c.Release(at);
    c.on.view.OnLButtonDblClk(0, c.Device(at));
    c.Release(at);
    EXPECT_EQ(shown, "Sample circuit");
    EXPECT_EQ(text->text, "Edited");
    EXPECT_FALSE(c.doc.HasSelection());
    EXPECT_EQ(c.doc.editorState, 4);
}

// R1 gets a "[name]" field below its body; the drawing measures it.
struct LabelledCircuit : Circuit {
    // At zoom factor 8 a pixel is a logical unit, finer than a symbol unit.
    LabelledCircuit() : Circuit(1.0) {
        r1 = PartNamed(doc, "R1");
        r1->GetSymbol()->AddObject(-1, TTextField::TTextFieldAt(CRect(8, 70, 56, 90), "[name]"),
                                   false);
        on.view.ScrollToPosition(100, 100);
        // Has to come before GetDisplayRect is asked for below, because the new field has no
        // measured extent until it is drawn.
        Draw();
        // The loop does not stop at the first match, so field ends as the last text field in the
        // drawing list, not one the symbol already had ahead of it.
        for (size_t i = 0; i < r1->GetSymbol()->GetDrawingListSize(); ++i)
            if (auto* f = dynamic_cast<TTextField*>(r1->GetSymbol()->GetDrawingEntry(i))) field = f;
        // Three logical units make one symbol unit. A display rectangle whose middle is at symbol
        // x = 32, for example, puts the centre 96 units right of the part's position.
        const double s = 3.0;
        const CRect d = field->GetDisplayRect();
        const CPoint at = r1->GetPosition();
        centre = CPoint(at.x + static_cast<int32_t>((d.left + d.right) / 2 * s),
                        at.y + static_cast<int32_t>((d.top + d.bottom) / 2 * s));
    }
    CPart* r1 = nullptr;
    TTextField* field = nullptr;
    CPoint centre;
};

TEST(MouseTools, APartLabelIsDraggedAndMovedLessThanASymbolUnitRecordsNothing) {
    LabelledCircuit c;
    ASSERT_NE(c.field, nullptr);
    // The point has to meet the label and neither a vertex nor a segment; otherwise the presses
    // below would test the dragging of something else.
    ASSERT_EQ(c.on.view.HitTestVertex(c.centre), -1);
    ASSERT_EQ(c.on.view.HitTestSegment(c.centre), -1);
    ASSERT_EQ(c.on.view.HitTestPartLabel(c.centre).field, c.field);
    CRect start;
    c.field->GetBoundingRect(start);

    // Two logical units: less than one symbol unit (three).
    c.Press(c.centre);
    // State 10 is the dragging of a part's label, as distinct from state 3, the moving of a part.
    EXPECT_EQ(c.doc.editorState, 10);
    c.Move({c.centre.x + 2, c.centre.y + 2});
    c.Release({c.centre.x + 2, c.centre.y + 2});
    EXPECT_EQ(c.doc.editorState, 4);
    CRect now;
    c.field->GetBoundingRect(now);
    EXPECT_EQ(now, start);
    // The drag's own group is expected at the end of the undo list, although the field's rectangle
    // is unchanged.
    ASSERT_FALSE(c.doc.GetUndoList().empty());
    EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Move");

    // Thirty units right and fifteen down: ten and five symbol units.
    c.Draw();
    // The old centre still hits the label, because the short drag left the field in its place.
    c.Press(c.centre);
    c.Move({c.centre.x + 30, c.centre.y + 15});
    c.Release({c.centre.x + 30, c.centre.y + 15});
    c.field->GetBoundingRect(now);
    EXPECT_EQ(now.left - start.left, 10);
    EXPECT_EQ(now.top - start.top, 5);
    c.on.view.UndoStep();
    c.field->GetBoundingRect(now);
    EXPECT_EQ(now, start);
    c.on.view.RedoStep();
    c.field->GetBoundingRect(now);
    EXPECT_EQ(now.left - start.left, 10);
}

TEST(MouseTools, ADoubleClickedPartLabelOpensItsDevicesProperties) {
    LabelledCircuit c;
    CPart* opened = nullptr;
    // Notes which part is selected while the dialog is open, as that is the part the dialog is
    // for. Cancel keeps the device's properties as they were.
    ScopedDialogHandler<CEditDeviceDlg> answer([&](CEditDeviceDlg&) {
        opened = c.doc.FirstSelectedPart() != nullptr
                     ? dynamic_cast<CPart*>(c.doc.FirstSelectedPart())
                     : nullptr;
        return DialogResult::Cancel;
    });
    c.Press(c.centre);
    c.Release(c.centre);
    c.on.view.OnLButtonDblClk(0, c.Device(c.centre));
    c.Release(c.centre);
    EXPECT_EQ(opened, c.r1);
    EXPECT_EQ(c.doc.editorState, 4);
    EXPECT_TRUE(c.r1->IsSelected());
    // Its pins are on their vertices again.
    for (int i = 0; CExtPin* pin = c.r1->GetExtPin(i); ++i) EXPECT_NE(pin->GetVertex(), nullptr);
}

TEST(MouseTools, ProbeLabelsReadTheWireAndStayInsideTheRightEdge) {
    for (bool nearEdge : {false, true}) {
        Circuit c;
        CPart* r1 = PartNamed(c.doc, "R1");
        CVertex* v = r1->GetExtPin(1)->GetVertex();
        ASSERT_NE(v, nullptr);
        // Each wire gets the same value, so the label reads 2.500 whichever wire the probe takes
        // the vertex to belong to.
        for (CElementInList* e : c.doc.GetWires())
            if (e != nullptr) static_cast<CWire*>(e)->analogValue = 2.5;
        if (nearEdge) {
            // The narrowest window whose right edge is past the point by
            // less than 45 units.
            for (int w = 100; w < 800; ++w) {
                // At scale 0.25 a pixel is 4 logical units, so the right edge advances in steps of
                // 4 and cannot jump over the gap between 4 and 45 units past the vertex. The size
                // has to be set first, since ClientLogical reads it.
                c.on.window.client = CSize(w, 600);
                const int32_t right = c.ClientLogical().right;
                if (right > v->x + 4 && right < v->x + 45) break;
            }
        }
        c.on.view.OnCommand(40209);
        c.Press(v->GetPosition());
        EXPECT_EQ(c.doc.editorState, 8) << nearEdge;
        // The label is placed from the document's cursor point, which may differ from the vertex
        // by the rounding to pixels.
        const CPoint p = c.doc.GetCursorPoint();
        const CRect probe = c.on.view.m_probeRect;
        // The label is 5 * 96 = 480 units wide. It normally starts at the point; near the edge it
        // is shifted left by four of its five grid units and runs from p.x - 384 to p.x + 96.
        EXPECT_EQ(probe.left, nearEdge ? p.x - 4 * 96 : p.x) << nearEdge;
        EXPECT_EQ(probe.right - probe.left, 5 * 96) << "an analog value is 5 grid units wide";
        bool labelled = false;
        // The label is looked for among all that was drawn on the window's surface, as other texts
        // may be drawn with it. The value 2.5 is written with three decimals.
        for (const DrawRecord& r : c.on.window.surface->Drawn())
            labelled |= r.op == DrawOp::TextOut && r.text == "2.500";
        EXPECT_TRUE(labelled) << nearEdge;
        c.Release(v->GetPosition());
        EXPECT_EQ(c.doc.editorState, 4);
        EXPECT_EQ(c.on.window.calls.back(), "release");
        c.on.view.OnCommand(40000);
    }
}

// Counting stops at the ends of the range and does not wrap: with 4 bits, 15 stays 15 going up and
// 0 stays 0 going down. A reversed port exchanges up and down, so 7 goes to 6 or 8. Toggling gives
// 1 from 0, and 0 from 1 or from unknown, which is -1.
TEST(MouseTools, ControlKindsGiveTheirValues) {
    const struct {
        const char* name;
        int kind;
        long long v;
        int n;
        bool reversed;
        // own is the control's own value, which the preset rows use: 42 on 8 bits comes through as
        // it is, while 2 on one bit gives 1 and not its low bit, 0. Kind 0 hands back v unchanged.
        long long own, expected;
    } cases[] = {
        {"toggle from 1", 1, 1, 1, false, 0, 0},
        {"toggle from 0", 1, 0, 1, false, 0, 1},
        {"toggle from unknown", 1, -1, 1, false, 0, 0},
        {"up at 15 on 4 bits stays", 2, 15, 4, false, 0, 15},
        {"up from 7", 2, 7, 4, false, 0, 8},
        {"up on a reversed port counts down", 2, 7, 4, true, 0, 6},
        {"up on a reversed port stops at 0", 2, 0, 4, true, 0, 0},
        {"down at 0 stays", 3, 0, 4, false, 0, 0},
        {"down on a reversed port counts up", 3, 7, 4, true, 0, 8},
        {"set", 4, 0, 1, false, 0, 1},
        {"clear", 5, 1, 1, false, 0, 0},
        {"unknown", 6, 1, 1, false, 0, -1},
        {"preset", 7, 3, 8, false, 42, 42},
        {"preset of 2 on one bit", 7, 0, 1, false, 2, 1},
        {"no kind", 0, 5, 4, false, 0, 5},
    };
    for (const auto& t : cases)
        EXPECT_EQ(CCktView::ControlValue(t.kind, t.v, t.n, t.reversed, t.own), t.expected)
            << t.name;
}

TEST(MouseTools, ASelectedPartsControlMovesThePartInstead) {
    Circuit c(1.0 / 8);
    c.on.view.ScrollToPosition(100, 100);
    CPart* r1 = PartNamed(c.doc, "R1");
    // Above the wire that runs through the body at its pins' height.
    auto toggle = std::make_unique<TRectangle>(20, 4, 44, 16);
    toggle->SetOperation(1);
    toggle->SetPinName("1");
    // Taken before the move below hands the rectangle to the symbol and empties toggle; from then
    // on the symbol owns it and this pointer serves only for comparison.
    TGraphicObject* control = toggle.get();
    r1->GetSymbol()->AddObject(-1, std::move(toggle), false);
    // The rectangle's middle is (32, 10) in symbol units; at three logical units each that is 96
    // right of and 30 below the part's position.
    const CPoint at(r1->GetPosition().x + 96, r1->GetPosition().y + 30);
    ASSERT_EQ(c.on.view.HitTestVertex(at), -1);
    ASSERT_EQ(c.on.view.HitTestSegment(at), -1);
    EXPECT_EQ(c.on.view.HitTestControl(at).object, control);
    EXPECT_EQ(c.on.view.HitTestControl(at).part, r1);

    c.doc.SelectPart(r1);
    // The same point that gave the control a moment ago gives none once its part is selected,
    // which is why the press below starts a move (state 3) and does not work the control.
    EXPECT_EQ(c.on.view.HitTestControl(at).object, nullptr);
    const CPoint before = r1->GetPosition();
    c.Press(at);
    EXPECT_EQ(c.doc.editorState, 3);
    // 192 units are two grid steps of 96 and 24 whole pixels at scale 1/8, so neither the grid nor
    // the rounding alters the distance and the new position can be compared exactly.
    c.Move({at.x + 192, at.y});
    c.Release({at.x + 192, at.y});
    EXPECT_EQ(r1->GetPosition(), CPoint(before.x + 192, before.y));
}

TEST(MouseTools, AnUndoFirstCompletesTheDragInProgress) {
    // A part being moved: the move is finished, recorded, and taken back.
    {
        Circuit c(1.0 / 8);
        c.on.view.ScrollToPosition(100, 100);
        CPart* r2 = PartNamed(c.doc, "R2");
        const CPoint before = r2->GetPosition();
        const CPoint at(before.x + 96, before.y + 40);
        c.Press(at);
        c.Move({at.x + 192, at.y + 96});
        ASSERT_EQ(c.doc.editorState, 3);
        // The button has not been released. The undo has to end the drag as its own group first
        // and then take that group back, which is why "Move" turns up in the redo list and the
        // part is where it began.
        c.on.view.UndoStep();
        EXPECT_EQ(c.doc.editorState, 4);
        EXPECT_EQ(r2->GetPosition(), before);
        ASSERT_FALSE(c.doc.GetRedoList().empty());
        EXPECT_EQ(c.doc.GetRedoList().back()->GetLabel(), "Move");
    }
    // A part label being dragged.
    {
        LabelledCircuit c;
        CRect start;
        c.field->GetBoundingRect(start);
        c.Press(c.centre);
        c.Move({c.centre.x + 30, c.centre.y});
        ASSERT_EQ(c.doc.editorState, 10);
        // The same for a label: the field returns to its start, and the finished drag waits in the
        // redo list.
        c.on.view.UndoStep();
        EXPECT_EQ(c.doc.editorState, 4);
        CRect now;
        c.field->GetBoundingRect(now);
        EXPECT_EQ(now, start);
        EXPECT_EQ(c.doc.GetRedoList().back()->GetLabel(), "Move");
    }
    // A text box being sized.
    {
        Circuit c(1.0 / 8);
        CLetter* text = SampleText(c.doc);
        const CRect before = text->rect;
        // A click 20 units in from the top left selects the box well away from the bottom right
        // handle, which the next press takes hold of.
        c.Press({before.left + 20, before.top + 20});
        c.Release({before.left + 20, before.top + 20});
        c.Press({before.right - 8, before.bottom - 8});
        c.Move({before.right + 400, before.bottom});
        ASSERT_EQ(c.doc.editorState, 7);
        c.on.view.UndoStep();
        EXPECT_EQ(c.doc.editorState, 4);
        EXPECT_EQ(text->rect, before);
        EXPECT_EQ(c.doc.GetRedoList().back()->GetLabel(), "Size Text");
    }
}

// A part pressed with the arrow follows the pointer only once the pointer
// has gone the drag distance from where it went down: short of it the
// press is a click, which records nothing and keeps the Redo. A part off
// the grid is aligned as the drag starts, inside its "Move", and not by the
// click.
TEST(MouseTools, APressMovesNothingUntilThePointerGoesTheDragDistance) {
    const struct Row {
        const char* name;
        CPoint pixels;  // where the pointer goes and is let go, from the press
        bool dragged;
    } rows[] = {
        {"held still", {0, 0}, false},
        {"a pixel aside", {1, 0}, false},
        {"short of the distance", {5, 4}, false},
        {"the distance", {10, 0}, true},
        {"a grid square down", {0, 12}, true},
    };
    for (const bool offGrid : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (offGrid ? ", off the grid" : ""));
            Circuit c(1.0 / 8);
            // Set here so that the rows do not depend on a default. Exactly 10 pixels already
            // counts as a drag, while (5, 4) falls short. Twelve pixels at 8 units each make the
            // 96 units of one grid square.
            c.on.view.SetStartDragDistance(10);
            CPart* r2 = PartNamed(c.doc, "R2");
            ASSERT_NE(r2, nullptr);
            if (offGrid) {
                // A shift of 20 units is no multiple of the grid step of 96, so it leaves R2 off
                // the grid. The selection is cleared so that the press below meets an unselected
                // part, as in the other rows.
                c.on.view.SelectPartPinVertices(r2);
                c.on.view.MoveSelectionBy(20, 0, false);
                c.on.view.ClearSelection();
            }
            // Something to redo.
            c.doc.BeginUndoGroup("Draw");
            // Undoing a group with nothing in it still leaves one entry to redo. A click has to
            // keep that entry and a drag has to discard it. The undo steps are counted and the
            // file saved only after this.
            c.on.view.UndoStep();
            ASSERT_EQ(c.doc.GetRedoList().size(), 1u);
            const size_t steps = c.doc.GetUndoList().size();
            const auto file = circuitfile::Save(c.doc);
            const CPoint before = r2->GetPosition();
            const CRect body = r2->GetSymbolRect();
            const CPoint at((body.left + body.right) / 2, (body.top + body.bottom) / 2);
            const CPoint device = c.Device(at);
            // The offset is added in pixels, after the mapping, because the drag distance is
            // measured in pixels and not in logical units.
            const CPoint to(device.x + row.pixels.x, device.y + row.pixels.y);
            c.on.view.OnLButtonDown(0, device);
            ASSERT_TRUE(r2->IsSelected());
            c.on.view.OnMouseMove(0, to);
            c.on.view.OnLButtonUp(0, to);
            c.on.view.EndEditUpdate(false);
            if (!row.dragged) {
                EXPECT_EQ(r2->GetPosition(), before);
                EXPECT_EQ(c.doc.GetUndoList().size(), steps);
                EXPECT_EQ(c.doc.GetRedoList().size(), 1u);
                // The bytes were taken with the part already off the grid, so a click that aligned
                // it would show here even if it recorded no step.
                EXPECT_TRUE(circuitfile::Save(c.doc) == file);
                continue;
            }
            // Exactly one step more: aligning an off-grid part and moving it share one group, so
            // the single undo below returns the part to its place off the grid.
            ASSERT_EQ(c.doc.GetUndoList().size(), steps + 1);
            EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Move");
            EXPECT_TRUE(c.doc.GetRedoList().empty());
            EXPECT_NE(r2->GetPosition(), before);
            c.on.view.UndoStep();
            EXPECT_EQ(r2->GetPosition(), before);
        }
}

TEST(MouseTools, MouseEditsComeBackByteForByteOnUndoAndRedo) {
    struct Case {
        const char* name;
        std::function<void(Circuit&)> edit;
    } cases[] = {
        {"size a text box",
         [](Circuit& c) {
             const CRect r = SampleText(c.doc)->rect;
             c.Press({r.left + 20, r.top + 20});
             c.Release({r.left + 20, r.top + 20});
             c.Press({r.right - 8, r.bottom - 8});
             c.Move({r.right + 500, r.bottom + 96});
             c.Release({r.right + 500, r.bottom + 96});
         }},
        {"drag a part label",
         [](Circuit& c) {
             // The cast holds because the loop below hands a LabelledCircuit to each case; the
             // other cases need no more than the base.
             auto& l = static_cast<LabelledCircuit&>(c);
             l.Press(l.centre);
             l.Move({l.centre.x + 45, l.centre.y - 30});
             l.Release({l.centre.x + 45, l.centre.y - 30});
         }},
        {"move a clicked part",
         [](Circuit& c) {
             const CRect body = PartNamed(c.doc, "R2")->GetSymbolRect();
             const CPoint inside(body.left + 20, body.top + 20);
             c.Drag(inside, {inside.x + 192, inside.y + 96});
         }},
        // C1's pins stand where the drawn wires' corners stand too: the
        // reconnection takes vertices out that the selection holds.
        {"move a band-selected part whose pins share their points with other vertices",
         [](Circuit& c) {
             CPart* c1 = PartNamed(c.doc, "C1");
             CRect around = c1->GetSymbolRect();
             around.InflateRect(48, 48);
             c.Drag({around.left, around.top}, {around.right, around.bottom});
             // A failed ASSERT leaves only this lambda; the undo and redo checks of the loop still
             // run for the case.
             ASSERT_TRUE(c1->IsSelected());
             const CPoint pin = c1->GetExtPin(0)->GetVertex()->GetPosition();
             c.Drag(pin, {pin.x + 192, pin.y + 96});
         }},
        {"drag a wire from a pin that shares its point with another vertex",
         [](Circuit& c) {
             CVertex* pin = PartNamed(c.doc, "C1")->GetExtPin(0)->GetVertex();
             // The middle of the pin's first segment is pressed, away from both ends, so that the
             // wire is dragged and not the vertex at the pin.
             const CSegment* wire = pin->GetSegment(0);
             const CPoint a = wire->GetEndPosition(0), b = wire->GetEndPosition(1);
             const CPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
             c.Drag(middle, {middle.x + 192, middle.y + 96});
         }},
    };
    for (const Case& t : cases) {
        LabelledCircuit c;
        // LabelledCircuit starts at scale 1.0 and scrolled. Here the view goes back to the origin
        // at 1/8, where more of the drawing is in the window. The label's centre stays valid,
        // being a logical point.
        c.on.view.ScrollToPosition(0, 0);
        c.on.view.SetScale(1.0 / 8);
        c.Draw();
        const Bytes before = circuitfile::Save(c.doc);
        t.edit(c);
        c.on.view.EndEditUpdate(false);
        const Bytes edited = circuitfile::Save(c.doc);
        // Guards the checks that follow: if the edit had missed its target, undo and redo would
        // have nothing to restore and the comparisons would pass for no reason.
        EXPECT_NE(edited, before) << t.name;
        c.on.view.UndoStep();
        // Comparing through FirstDifference makes a failure print the offset of the first
        // differing byte.
        EXPECT_EQ(FirstDifference(circuitfile::Save(c.doc), before), -1) << t.name;
        c.on.view.RedoStep();
        c.on.view.EndEditUpdate(false);
        EXPECT_EQ(FirstDifference(circuitfile::Save(c.doc), edited), -1) << t.name;
    }
}

// ---- the position index ----------------------------------------------------------------

// The same wires laid with and without the index leave the same file.
TEST(WiringIndex, WiresLaidThroughTheIndexLeaveTheSameCircuit) {
    const std::vector<std::pair<CPoint, CPoint>> wires = {
        {{960, 1056}, {960, 480}},     // from a pin up
        {{480, 480}, {1440, 480}},     // across its end: splits nothing, joins
        {{1200, 480}, {1200, 1056}},   // from inside a segment: splits it
        {{480, 480}, {480, 480}},      // zero length: joins what meets there
        {{600, 480}, {1300, 480}},     // collinear overlap: absorbed
        {{2400, 1056}, {2400, 1056}},  // a bare point
        {{1920, 2016}, {2880, 2016}},  // to a pin
    };
    // Lays the whole list of wires on a fresh sample circuit and returns the file's bytes. The two
    // runs differ only in whether an index scope is open on the document.
    auto lay = [&](bool indexed) {
        Circuit c;
        std::unique_ptr<WiringIndexScope> scope;
        if (indexed) scope = std::make_unique<WiringIndexScope>(c.doc);
        for (const auto& [a, b] : wires) {
            c.doc.BeginUndoGroup("Draw");
            CRect r;
            // A wire may run upwards, and a straight or zero-length one spans no area, so the
            // rectangle is put in order and widened by 4 each way. The first wire, (960, 1056) to
            // (960, 480), gives 956 to 964 across and 476 to 1060 down.
            SetNormalizedRect(a.x, a.y, b.x, b.y, r);
            r.InflateRect(4, 4);
            c.doc.CollectVerticesInRect(r);
            c.doc.CollectSegmentsInRect(r);
            c.on.view.AddWire(*c.on.view.GetDrawContext(), a.x, a.y, b.x, b.y, false);
            // The vertices and segments collected above belong to this wire only; they are let go
            // before the next wire collects its own.
            c.doc.DeleteWorkingSets();
            if (indexed) {
                // Each answer equals a walk of the whole list.
                for (CElementInList* e : c.doc.GetVertices()) {
                    auto* v = static_cast<CVertex*>(e);
                    if (v == nullptr) continue;
                    // The first vertex in list order at v's point, which matters where several
                    // share it. The walk meets v itself at the latest, so first cannot stay null.
                    // With wires changing the list, this is repeated after each of them.
                    CVertex* first = nullptr;
                    for (CElementInList* f : c.doc.GetVertices())
                        if (f != nullptr &&
                            static_cast<CVertex*>(f)->GetPosition() == v->GetPosition()) {
                            first = static_cast<CVertex*>(f);
                            break;
                        }
                    EXPECT_EQ(WiringIndex::For(&c.doc)->FirstVertexAt(v->GetPosition()), first);
                }
            }
        }
        // The index is closed before the file is saved, and so before c and its document go.
        scope.reset();
        return circuitfile::Save(c.doc);
    };
    EXPECT_EQ(lay(true), lay(false));
}

// Keeps every surface the view was lent, so what a click drew can be read
// after the click.
class KeepingWindow : public RecordingWindow {
public:
    DrawContext* GetClientContext() override {
        // A new surface for each request. kept owns them; as it holds pointers, the addresses
        // handed out stay good while the vector grows, until it is cleared.
        kept.push_back(std::make_unique<RecordingDrawContext>(CSize(client.cx, client.cy)));
        return kept.back().get();
    }
    std::vector<std::unique_ptr<RecordingDrawContext>> kept;
};

TEST(MouseTools, APartClickedIntoTheSelectionIsDrawnAtOnceInTheSelectionFont) {
    ScopedManualTimers timers;
    ScriptedUi ui;
    CCktDoc built;
    circuitfile::BuildSample(built);
    CCktDoc doc;
    ASSERT_TRUE(circuitfile::Open(doc, circuitfile::Save(built)));
    doc.UpdateWires(false, true, false);
    // The font sizes looked for at the end, 72 and 42, hold for this grid step only.
    ASSERT_EQ(doc.m_gridSpacing, 96);
    KeepingWindow window;
    CCktView view;
    view.SetWindow(&window);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    view.OnCommand(40000);
    view.SetScale(0.25);
    view.ScrollToPosition(0, 0);
    RecordingDrawContext mapping(CSize(window.client.cx, window.client.cy));
    view.OnPrepareDC(mapping);
    view.OnDraw(mapping);

    CPart* r1 = PartNamed(doc, "R1");
    ASSERT_NE(r1, nullptr);
    // A point of the body away from its wires and labels.
    const CRect body = r1->GetSymbolRect();
    // A negative x means not found yet, and ends both loops as soon as a point is set. Steps of 4
    // units are one pixel at scale 0.25. The point has to hit R1 and no vertex, segment or label,
    // which would take the click instead.
    CPoint centre(-1, -1);
    for (int32_t y = body.top + 4; y < body.bottom && centre.x < 0; y += 4)
        for (int32_t x = body.left + 4; x < body.right && centre.x < 0; x += 4)
            if (view.HitTestVertex({x, y}) < 0 && view.HitTestSegment({x, y}) < 0 &&
                view.HitTestPartLabel({x, y}).field == nullptr &&
                view.HitTestPart({x, y}) == r1->GetIndex())
                centre = CPoint(x, y);
    ASSERT_GE(centre.x, 0);
    // Drops what was drawn before the click, so that the count below is of the click's own
    // drawing.
    window.kept.clear();
    RecordingDrawContext fresh(CSize(window.client.cx, window.client.cy));
    view.OnPrepareDC(fresh);
    const CPoint device = fresh.LPtoDP(centre);
    view.OnLButtonDown(0, device);
    view.OnLButtonUp(0, device);
    EXPECT_TRUE(r1->IsSelected());

    // At a grid step of 96 the selection font is 72 high and 42 wide; the
    // part is drawn in it over an opaque background, and the set is let go.
    int drawn = 0;
    for (const auto& surface : window.kept)
        for (const DrawRecord& r : surface->Records())
            if (r.IsDrawing() && r.state.font.height == -72 && r.state.font.width == 42 &&
                r.state.bkMode == BkMode::Opaque)
                ++drawn;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(view.DrawFonts(), nullptr);
    view.AttachDocument(nullptr);
}

TEST(MouseTools, TheGridFontsFollowTheGridStep) {
    ScopedManualTimers timers;
    CCktView view;
    RecordingDrawContext dc;
    // The grid step belongs to the program-wide Editor(), so it is put back at the end for the
    // tests that follow.
    const int16_t saved = Editor().gridStep;
    Editor().gridStep = 96;
    view.CreateDrawFonts(dc);
    ASSERT_NE(view.DrawFonts(), nullptr);
    const CCktView::GridFonts& f = *view.DrawFonts();
    // CSize is used here as a plain pair: cx holds the font's height and cy its width. At a step
    // of 96 the standard font is one step high, the selection font three quarters of it (72), and
    // the large one 1.2 steps (115.2, cut to 115).
    const std::vector<std::pair<LogFont, CSize>> table = {
        {f.standard, {-96, 60}},  {f.large, {-115, 72}}, {f.small, {-64, 40}},
        {f.selection, {-72, 42}}, {f.medium, {-76, 48}}, {f.wide, {-144, 96}},
        {f.fixed1, {-9, 6}},      {f.fixed2, {-12, 8}},  {f.fixed3, {-14, 9}},
        {f.fixed4, {-7, 5}}};
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first.height, table[i].second.cx) << i;
        EXPECT_EQ(table[i].first.width, table[i].second.cy) << i;
        EXPECT_STREQ(table[i].first.faceName, "Arial") << i;
    }
    // The standard font is the one selected while the set exists.
    EXPECT_EQ(dc.State().font.height, -96);
    view.ReleaseDrawFonts(dc);
    EXPECT_EQ(view.DrawFonts(), nullptr);
    Editor().gridStep = saved;
}

}  // namespace mousetools_test

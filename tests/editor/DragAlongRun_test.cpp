// A two-pin part dragged along the wire run it sits in, across it and onto
// the line of another wire: every pin stays on the net it was on, and what
// is drawn is what is joined. No wire of one net lies along another net's
// wire or ends on it, and no new wire runs through a part's body. Undo
// brings the old wiring back and Redo the new.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/CircuitFile.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/drawn_nets.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/Timers.h"

namespace dragalongrun_test {

CPart* Named(CCktDoc& doc, const std::string& name) {
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == name)
            return p;
    return nullptr;
}

std::string Text(CPoint a, CPoint b) {
    return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) +
           "," + std::to_string(b.y) + ")";
}

// What the picture shows that the wiring does not hold: two segments of
// different nets on one line and sharing more than a point, a vertex of
// one net on a segment of another, and a segment through a part's body
// (its inside, looked at in small steps).
std::set<std::string> DrawnWrong(CCktDoc& doc) {
    const std::map<const CVertex*, int> netOf = DrawnNets(doc);
    std::vector<CSegment*> segments;
    for (CElementInList* e : doc.GetSegments())
        if (auto* s = static_cast<CSegment*>(e)) segments.push_back(s);
    std::set<std::string> wrong;
    const auto net = [&](const CSegment* s) { return netOf.at(s->GetEnd(0)); };
    for (CSegment* s : segments) {
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        for (CSegment* t : segments) {
            if (t == s || net(t) == net(s)) continue;
            const CPoint c = t->GetEndPosition(0), d = t->GetEndPosition(1);
            if (!SegmentsOnOneLine(c, d, a, b)) continue;
            // Overlap along the common line, by the larger axis.
            const bool byX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
            const auto lo = [&](CPoint p, CPoint q) {
                return byX ? std::min(p.x, q.x) : std::min(p.y, q.y);
            };
            const auto hi = [&](CPoint p, CPoint q) {
                return byX ? std::max(p.x, q.x) : std::max(p.y, q.y);
            };
            if (std::max(lo(a, b), lo(c, d)) < std::min(hi(a, b), hi(c, d)))
                wrong.insert("along " + Text(a, b) + " " + Text(c, d));
        }
        for (const auto& [v, n] : netOf)
            if (n != net(s) && IsInsideSegment(v->GetPosition(), a, b))
                wrong.insert("over " + Text(v->GetPosition(), v->GetPosition()) + " " + Text(a, b));
        for (CElementInList* e : doc.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part == nullptr) continue;
            CRect r = part->GetBodyRect();
            r.NormalizeRect();
            // Named by the piece inside the body, which stays the same when
            // the wire around it is laid again in other segments.
            const std::string through = "through " + part->GetInstanceName() + " ";
            if (a.y == b.y) {
                const int32_t x0 = std::max(std::min(a.x, b.x), r.left);
                const int32_t x1 = std::min(std::max(a.x, b.x), r.right);
                if (r.top < a.y && a.y < r.bottom && x0 < x1)
                    wrong.insert(through + Text({x0, a.y}, {x1, a.y}));
                continue;
            }
            if (a.x == b.x) {
                const int32_t y0 = std::max(std::min(a.y, b.y), r.top);
                const int32_t y1 = std::min(std::max(a.y, b.y), r.bottom);
                if (r.left < a.x && a.x < r.right && y0 < y1)
                    wrong.insert(through + Text({a.x, y0}, {a.x, y1}));
                continue;
            }
            for (int k = 0; k <= 64; ++k) {
                const double x = a.x + (b.x - a.x) * k / 64.0, y = a.y + (b.y - a.y) * k / 64.0;
                if (x > r.left && x < r.right && y > r.top && y < r.bottom) {
                    wrong.insert(through + Text(a, b));
                    break;
                }
            }
        }
    }
    return wrong;
}

std::string Describe(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "; ";
    return text;
}

// Every segment as "x1,y1-x2,y2" with the smaller end first, sorted.
std::vector<std::string> Segments(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) +
                      "," + std::to_string(b.y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Selects the part with its pin vertices, presses at its position and
// drags it by the offset in four steps, releases and ends the edit.
void Drag(CCktView& view, CCktDoc& doc, CPart* part, CPoint by) {
    view.SelectPartPinVertices(part);
    doc.selectionKind = 3;
    const CPoint press = part->GetPosition();
    doc.SetAnchorPoint(press.x, press.y);
    view.BeginMove(*view.GetDrawContext());
    for (int k = 1; k <= 4; ++k) {
        const CPoint at(press.x + by.x * k / 4, press.y + by.y * k / 4);
        doc.SetCursorPoint(at.x, at.y);
        view.MoveStep(*view.GetDrawContext(), at, true);
    }
    view.EndMouseDrag(*view.GetDrawContext());
    view.EndEditUpdate(false);
}

struct Opened {
    explicit Opened(const std::string& file) {
        EXPECT_TRUE(circuitfile::Open(doc, Archive::ReadFile(file)));
        doc.UpdateWires(false, true, false);
    }
    ScopedManualTimers timers;
    CCktDoc doc;
};

// The hand-drawn loop: V1 sits in the left vertical run (1056, 1824) to
// (1056, 3456), C1 in the horizontal run (3168, 2400) to (4128, 2400).
TEST(DragAlongRun, APartDraggedAlongItsRunKeepsEachNetOnItsOwnWires) {
    const std::string loop = Z9_SOURCE_DIR "/tests/fixtures/editor/pulse-loop.ckt";
    const struct Row {
        const char* name;
        const char* part;
        CPoint by;
    } rows[] = {
        {"vertical run, down one square", "V1", {0, 96}},
        {"vertical run, up one square", "V1", {0, -96}},
        {"vertical run, down past the corner", "V1", {0, 1440}},
        {"vertical run, up past the corner", "V1", {0, -960}},
        {"vertical run, left", "V1", {-192, 0}},
        {"vertical run, right", "V1", {192, 0}},
        {"vertical run, onto the line of another net's wire", "V1", {2112, -1344}},
        {"horizontal run, right one square", "C1", {96, 0}},
        {"horizontal run, left one square", "C1", {-96, 0}},
        {"horizontal run, right past the corner", "C1", {960, 0}},
        {"horizontal run, left past its wires", "C1", {-1152, 0}},
        {"horizontal run, up onto the line of another net's wire", "C1", {0, -576}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Opened o(loop);
        CCktDoc& doc = o.doc;
        ViewOn on(doc);
        on.view.SetScale(1.0);
        CPart* part = Named(doc, row.part);
        ASSERT_NE(part, nullptr);
        const auto nets = NetsOfPins(doc);
        const auto wrongBefore = DrawnWrong(doc);
        const auto before = circuitfile::Save(doc);
        const CPoint at = part->GetPosition();

        Drag(on.view, doc, part, row.by);
        ASSERT_EQ(part->GetPosition(), CPoint(at.x + row.by.x, at.y + row.by.y));
        EXPECT_EQ(NetsOfPins(doc), nets) << "the drag joined or parted nets";
        // The hand-drawn wires that run over R1's and the ground's bodies
        // stay as they were drawn.
        EXPECT_EQ(Describe(DrawnWrong(doc)), Describe(wrongBefore));
        const auto dragged = circuitfile::Save(doc);
        const auto draggedSegments = Segments(doc);

        on.view.UndoStep();
        on.view.EndEditUpdate(false);
        EXPECT_EQ(circuitfile::Save(doc), before) << "undo";
        on.view.RedoStep();
        on.view.EndEditUpdate(false);
        EXPECT_EQ(Segments(doc), draggedSegments) << "redo";
        EXPECT_EQ(circuitfile::Save(doc), dragged) << "redo";
        EXPECT_EQ(NetsOfPins(doc), nets) << "redo";
    }
}

// The rc low-pass example's V1, whose lower pin is the corner of its loop,
// dragged down and sideways: its wires are laid as they always were.
TEST(DragAlongRun, TheLowPassSourceDraggedDownOrSidewaysIsWiredAsBefore) {
    const struct Row {
        const char* name;
        CPoint by;
        std::vector<std::string> segments;
    } rows[] = {
        {"down five squares",
         {0, 480},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "2304,960-2304,1440", "288,1440-2304,1440", "288,480-288,1056", "288,480-768,480"}},
        {"down ten squares",
         {0, 960},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "2304,960-2304,1920", "288,1920-2304,1920", "288,480-288,1536", "288,480-768,480"}},
        {"down fifteen squares",
         {0, 1440},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "2304,960-2304,2400", "288,2400-2304,2400", "288,480-288,2016", "288,480-768,480"}},
        {"right two squares",
         {192, 0},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "288,480-480,480", "288,480-480,480", "480,480-480,576", "480,480-768,480",
          "480,960-2304,960"}},
        {"left two squares",
         {-192, 0},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "288,480-768,480", "96,480-288,480", "96,480-96,576", "96,960-2304,960"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Opened o(Z9_SOURCE_DIR "/data/examples/rc-lowpass.ckt");
        ViewOn on(o.doc);
        on.view.SetScale(1.0);
        CPart* v1 = Named(o.doc, "V1");
        ASSERT_NE(v1, nullptr);
        const auto nets = NetsOfPins(o.doc);
        Drag(on.view, o.doc, v1, row.by);
        std::vector<std::string> expected = row.segments;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Segments(o.doc), expected);
        EXPECT_EQ(NetsOfPins(o.doc), nets);
    }
}

}  // namespace dragalongrun_test

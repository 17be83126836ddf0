// A two-pin part dragged along the wire run it sits in, across it and onto
// the line of another wire: every pin stays on the net it was on, and what
// is drawn is what is joined. No wire of one net lies along another net's
// wire or ends on it, and no new wire runs through a part's body. Undo
// brings the old wiring back and Redo the new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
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

// The items that are not wires drawn twice, and how many of those there are:
// a hand-drawn wire over another of its net is laid again in other pieces.
std::pair<std::set<std::string>, size_t> ApartFromTwice(const std::set<std::string>& items) {
    std::pair<std::set<std::string>, size_t> out{{}, 0};
    for (const std::string& item : items)
        if (item.rfind("twice ", 0) == 0)
            ++out.second;
        else
            out.first.insert(item);
    return out;
}

// What `after` holds that `before` did not.
std::set<std::string> Added(const std::set<std::string>& after,
                            const std::set<std::string>& before) {
    std::set<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    return added;
}

// The items of DrawnWrong but a wire through a part from a point inside its
// body where the wiring was before the drag: a part dropped over a corner
// or junction of wiring it stays wired to leaves no route in from outside,
// and the wire keeps the straight line the drag stretched.
std::set<std::string> ApartFromCoveredCorners(CCktDoc& doc, const std::set<std::string>& items,
                                              const std::set<std::pair<int, int>>& wiredBefore) {
    std::set<std::string> out;
    for (const std::string& item : items) {
        char name[64] = {};
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool covered = false;
        if (std::sscanf(item.c_str(), "through %63s (%d,%d)-(%d,%d)", name, &x0, &y0, &x1, &y1) ==
            5)
            if (auto* part = dynamic_cast<CPart*>(doc.FindPartByName(name))) {
                CRect r = part->GetBodyRect();
                r.NormalizeRect();
                for (const CPoint p : {CPoint(x0, y0), CPoint(x1, y1)})
                    covered |= wiredBefore.count({p.x, p.y}) != 0 && r.left < p.x &&
                               p.x < r.right && r.top < p.y && p.y < r.bottom;
            }
        if (!covered) out.insert(item);
    }
    return out;
}

std::string Describe(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "; ";
    return text;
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
        const auto loose = LooseEnds(doc);
        const auto before = circuitfile::Save(doc);
        const CPoint at = part->GetPosition();

        Drag(on.view, doc, part, row.by);
        ASSERT_EQ(part->GetPosition(), CPoint(at.x + row.by.x, at.y + row.by.y));
        EXPECT_EQ(NetsOfPins(doc), nets) << "the drag joined or parted nets";
        // The hand-drawn wires that run over R1's and the ground's bodies
        // stay as they were drawn.
        const auto wrong = ApartFromTwice(DrawnWrong(doc));
        EXPECT_EQ(Describe(wrong.first), Describe(ApartFromTwice(wrongBefore).first));
        EXPECT_LE(wrong.second, ApartFromTwice(wrongBefore).second) << "a wire drawn twice";
        const auto ends = LooseEnds(doc);
        EXPECT_TRUE(std::includes(loose.begin(), loose.end(), ends.begin(), ends.end()))
            << "new wire ends at nothing";
        const auto dragged = circuitfile::Save(doc);
        const auto draggedSegments = SegmentTexts(doc);

        on.view.UndoStep();
        on.view.EndEditUpdate(false);
        EXPECT_EQ(circuitfile::Save(doc), before) << "undo";
        on.view.RedoStep();
        on.view.EndEditUpdate(false);
        EXPECT_EQ(SegmentTexts(doc), draggedSegments) << "redo";
        EXPECT_EQ(circuitfile::Save(doc), dragged) << "redo";
        EXPECT_EQ(NetsOfPins(doc), nets) << "redo";
    }
}

// The rc low-pass example's V1, whose lower pin is the corner of its loop,
// dragged down and sideways: the bottom wire turns beside V1 rather than
// run up through it or through the ground, and the top wire meets the wire
// to R1 where it reaches it, leaving no piece hanging.
TEST(DragAlongRun, TheLowPassSourceDraggedDownOrSidewaysIsWiredAsBefore) {
    const struct Row {
        const char* name;
        CPoint by;
        std::vector<std::string> segments;
    } rows[] = {
        {"down five squares",
         {0, 480},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "288,1440-480,1440", "288,480-288,1056", "288,480-768,480", "480,960-2304,960",
          "480,960-480,1440"}},
        {"down ten squares",
         {0, 960},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "288,1920-480,1920", "288,480-288,1536", "288,480-768,480", "480,960-2304,960",
          "480,960-480,1920"}},
        {"down fifteen squares",
         {0, 1440},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "288,2400-480,2400", "288,480-288,2016", "288,480-768,480", "480,960-2304,960",
          "480,960-480,2400"}},
        {"right two squares",
         {192, 0},
         {"1152,384-1152,480", "1152,480-1536,480", "1920,480-2304,480", "2304,480-2304,960",
          "480,480-480,576", "480,480-768,480", "480,960-2304,960"}},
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
        EXPECT_EQ(SegmentTexts(o.doc), expected);
        EXPECT_EQ(NetsOfPins(o.doc), nets);
    }
}

// Every part of the two amplifier examples dragged one and two squares each
// way, as a user drags them with square wires: the nets and the deck stay as
// they were, no wire is drawn through a part, over another net's wire or
// twice, no wire ends at nothing where none did, and Undo gives the file
// back byte for byte, Redo the dragged one.
TEST(DragAlongRun, EveryPartOfTheAmplifiersDraggedEachWayKeepsItsWiresClear) {
    const struct Way {
        const char* name;
        int dx, dy;
    } ways[] = {{"right", 1, 0}, {"left", -1, 0}, {"down", 0, 1}, {"up", 0, -1}};
    for (const std::string example : {"common-emitter.ckt", "inverting-amplifier.ckt"}) {
        const std::string path = Z9_SOURCE_DIR "/data/examples/" + example;
        std::vector<std::string> names;
        {
            Opened o(path);
            for (CElementInList* e : o.doc.GetParts())
                if (auto* p = dynamic_cast<CPart*>(e)) names.push_back(p->GetInstanceName());
        }
        ASSERT_FALSE(names.empty()) << example;
        for (const std::string& name : names)
            for (const Way& way : ways)
                for (const int squares : {1, 2}) {
                    SCOPED_TRACE(example + ": " + name + " " + way.name + " " +
                                 std::to_string(squares));
                    Opened o(path);
                    CCktDoc& doc = o.doc;
                    ViewOn on(doc);
                    on.view.SetScale(1.0);
                    CPart* part = Named(doc, name);
                    ASSERT_NE(part, nullptr);
                    const CPoint by(way.dx * squares * doc.m_gridSpacing,
                                    way.dy * squares * doc.m_gridSpacing);
                    const CPoint at = part->GetPosition();
                    const auto nets = NetsOfPins(doc);
                    const auto lines = ElementLines(doc);
                    ASSERT_FALSE(lines.empty());
                    const auto loose = LooseEnds(doc);
                    // Writing the deck sets the op-amp model's group, which a
                    // save then clears: each file compared is saved right
                    // after the deck was written.
                    const auto saved = [&] {
                        ElementLines(doc);
                        return circuitfile::Save(doc);
                    };
                    const auto before = saved();
                    const auto drawn = SegmentTexts(doc);
                    std::set<std::pair<int, int>> wired;
                    for (CElementInList* e : doc.GetVertices())
                        if (auto* v = static_cast<CVertex*>(e)) wired.insert({v->x, v->y});
                    // The inverting amplifier's output wire is drawn through
                    // the op-amp's box.
                    const auto wrongBefore = DrawnWrong(doc);

                    Drag(on.view, doc, part, by);
                    // Near the sheet's edge it goes as far as it can.
                    EXPECT_NE(part->GetPosition(), at);
                    EXPECT_EQ(NetsOfPins(doc), nets) << "the drag joined or parted nets";
                    EXPECT_EQ(ElementLines(doc), lines);
                    EXPECT_EQ(Describe(ApartFromCoveredCorners(
                                  doc, Added(DrawnWrong(doc, &drawn), wrongBefore), wired)),
                              "");
                    const auto ends = LooseEnds(doc);
                    EXPECT_TRUE(std::includes(loose.begin(), loose.end(), ends.begin(), ends.end()))
                        << "new wire ends at nothing";
                    const auto dragged = SegmentTexts(doc);

                    on.view.UndoStep();
                    on.view.EndEditUpdate(false);
                    EXPECT_TRUE(saved() == before) << "undo";
                    on.view.RedoStep();
                    on.view.EndEditUpdate(false);
                    EXPECT_EQ(SegmentTexts(doc), dragged) << "redo";
                    EXPECT_EQ(NetsOfPins(doc), nets) << "redo";
                }
    }
}

}  // namespace dragalongrun_test

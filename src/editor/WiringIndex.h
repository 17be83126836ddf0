#pragma once
// Where a document's vertices and segments lie, by grid cell, so that a wire
// laid into a large circuit looks only at what lies near it.
//
// The index lives while a WiringIndexScope is open on its document. The
// wiring edits of the editor (AddWire, ConnectAtPoint) tell it of every
// vertex and segment they make or reshape, and every answer is checked
// against the element as it now stands, so removed elements and reused
// list slots never answer. Code that moves wiring by other means must not
// run while a scope is open; batches that only lay wires (relaying a moved
// selection, pasting, a design import, a drawing benchmark) open one.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.h"

class CCktDoc;
class CSegment;
class CVertex;

// The segment's bounding box grown by `grow` on every side.
CRect SegmentBox(const CSegment* s, int grow);
// The rectangles meet, edges included on every side.
bool Touches(const CRect& a, const CRect& b);

class WiringIndex {
public:
    explicit WiringIndex(CCktDoc& doc);
    // The open index of the document, or null.
    static WiringIndex* For(const CCktDoc* doc);

    void NoteVertex(CVertex* vertex);
    void NoteSegment(CSegment* segment);
    // The first vertex in list order exactly at the point.
    CVertex* FirstVertexAt(CPoint p) const;
    // Vertices with left <= x < right and top <= y < bottom, in list order.
    void VerticesIn(const CRect& rect, std::vector<CVertex*>& out) const;
    // Segments whose box grown by `grow` touches the rectangle (edges
    // included), in list order.
    void SegmentsTouching(const CRect& rect, int grow, std::vector<CSegment*>& out) const;

private:
    static constexpr int kCellShift = 10;  // cells of 1024 logical units
    static uint64_t Key(int32_t cx, int32_t cy);
    static int32_t Cell(int32_t v) { return v >> kCellShift; }

    CCktDoc& m_doc;
    std::unordered_map<uint64_t, std::vector<int>> m_vertexCells;
    std::unordered_map<uint64_t, std::vector<int>> m_segmentCells;
};

class WiringIndexScope {
public:
    explicit WiringIndexScope(CCktDoc& doc);
    ~WiringIndexScope();
    WiringIndexScope(const WiringIndexScope&) = delete;
    WiringIndexScope& operator=(const WiringIndexScope&) = delete;

private:
    CCktDoc& m_doc;
};

// The area the document's vertex working set was collected for: within it
// the set holds every vertex of the document. Collecting the set notes it;
// emptying the set forgets it. A caller that fills the set itself notes
// the area the same way.
void NoteVertexWorkSetArea(const CCktDoc& doc, const CRect& rect);
void ForgetVertexWorkSetArea(const CCktDoc& doc);
// Whether the point lies where the working set is known to be whole.
bool VertexWorkSetCovers(const CCktDoc& doc, CPoint p);

/*
 * Sorts the list slots of vertices and segments into hash buckets by grid cell and answers point
 * and rectangle queries from the cells they cover. The buckets are only added to: a query fetches
 * each slot's element again and tests its present place, so a stale or doubled slot does no harm.
 * Nested scopes on one document share one index, built by the outermost and dropped when that one
 * ends. A separate map remembers the rectangle of each document's vertex working set.
 */
#include "editor/WiringIndex.h"

#include <algorithm>
#include <map>
#include <memory>

#include "document/CktDoc.h"
#include "model/GeometryRoutines.h"
#include "model/LiveLink.h"
#include "model/Segment.h"
#include "model/Vertex.h"

namespace {

struct OpenIndex {
    int depth = 0;
    std::unique_ptr<WiringIndex> index;
};

std::map<const CCktDoc*, OpenIndex>& OpenIndexes() {
    static std::map<const CCktDoc*, OpenIndex> open;
    return open;
}

struct WorkSetArea {
    CRect rect;
    // A document made later at the same address has no area.
    LifeWatch alive;
};

std::map<const CCktDoc*, WorkSetArea>& WorkSetAreas() {
    static std::map<const CCktDoc*, WorkSetArea> areas;
    return areas;
}

// The live element at the slot, or null.
template <class T>
T* LiveAt(CMyObArray& list, int i) {
    return i >= 0 && i < list.GetSize() ? static_cast<T*>(list.GetAt(i)) : nullptr;
}

// A segment noted in several cells is found once in each. Sorting brings equal slots together, as
// std::unique needs, and gives list order.
void SortUnique(std::vector<int>& slots) {
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
}

}  // namespace

CRect SegmentBox(const CSegment* s, int grow) {
    CRect r;
    const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
    SetNormalizedRect(a.x, a.y, b.x, b.y, r);
    r.InflateRect(grow, grow);
    return r;
}

// Closed comparisons matter: an ungrown box of a level wire has no height, yet must still meet
// what it lies on.
bool Touches(const CRect& a, const CRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The casts through uint32_t stop a negative cy from spreading its sign over cx: cx 1, cy -1 gives
// 0x00000001FFFFFFFF.
uint64_t WiringIndex::Key(int32_t cx, int32_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

WiringIndex::WiringIndex(CCktDoc& doc) : m_doc(doc) {
    for (CElementInList* e : doc.GetVertices())
        if (e != nullptr) NoteVertex(static_cast<CVertex*>(e));
    for (CElementInList* e : doc.GetSegments())
        if (e != nullptr) NoteSegment(static_cast<CSegment*>(e));
}

WiringIndex* WiringIndex::For(const CCktDoc* doc) {
    auto& open = OpenIndexes();
    const auto it = open.find(doc);
    return it != open.end() ? it->second.index.get() : nullptr;
}

void WiringIndex::NoteVertex(CVertex* vertex) {
    if (vertex == nullptr || vertex->GetIndex() < 0) return;
    // Noting a moved vertex again leaves its old entry behind; the position tests in the queries
    // pass over it.
    m_vertexCells[Key(Cell(vertex->x), Cell(vertex->y))].push_back(vertex->GetIndex());
}

void WiringIndex::NoteSegment(CSegment* segment) {
    if (segment == nullptr || segment->GetIndex() < 0) return;
    const CRect r = SegmentBox(segment, 4);
    // Every cell of the box is entered, even those a slanting wire misses: x from 1000 to 1050
    // grows to 996..1054 and fills columns 0 and 1.
    for (int32_t cx = Cell(r.left); cx <= Cell(r.right); ++cx)
        for (int32_t cy = Cell(r.top); cy <= Cell(r.bottom); ++cy)
            m_segmentCells[Key(cx, cy)].push_back(segment->GetIndex());
}

CVertex* WiringIndex::FirstVertexAt(CPoint p) const {
    const auto it = m_vertexCells.find(Key(Cell(p.x), Cell(p.y)));
    if (it == m_vertexCells.end()) return nullptr;
    CVertex* first = nullptr;
    for (int i : it->second) {
        auto* v = LiveAt<CVertex>(m_doc.GetVertices(), i);
        // A bucket stands in the order of noting, so the lowest slot is picked by comparing.
        if (v != nullptr && v->x == p.x && v->y == p.y && (first == nullptr || i < first->GetIndex()))
            first = v;
    }
    return first;
}

void WiringIndex::VerticesIn(const CRect& rect, std::vector<CVertex*>& out) const {
    out.clear();
    std::vector<int> slots;
    for (int32_t cx = Cell(rect.left); cx <= Cell(rect.right); ++cx)
        for (int32_t cy = Cell(rect.top); cy <= Cell(rect.bottom); ++cy) {
            const auto it = m_vertexCells.find(Key(cx, cy));
            if (it == m_vertexCells.end()) continue;
            for (int i : it->second) {
                auto* v = LiveAt<CVertex>(m_doc.GetVertices(), i);
                if (v != nullptr && v->x >= rect.left && v->x < rect.right && v->y >= rect.top &&
                    v->y < rect.bottom)
                    slots.push_back(i);
            }
        }
    SortUnique(slots);
    for (int i : slots) out.push_back(static_cast<CVertex*>(m_doc.GetVertices().GetAt(i)));
}

void WiringIndex::SegmentsTouching(const CRect& rect, int grow,
                                   std::vector<CSegment*>& out) const {
    out.clear();
    std::vector<int> slots;
    CRect area = rect;
    // Widening the search finds wires noted only in a neighbouring cell. With rect.left 1030 and
    // grow 20 it starts at 1010, in column 0, where a wire ending at x 1012 was noted; its box
    // reaches 1032 and touches.
    area.InflateRect(grow, grow);
    for (int32_t cx = Cell(area.left); cx <= Cell(area.right); ++cx)
        for (int32_t cy = Cell(area.top); cy <= Cell(area.bottom); ++cy) {
            const auto it = m_segmentCells.find(Key(cx, cy));
            if (it == m_segmentCells.end()) continue;
            for (int i : it->second) {
                auto* s = LiveAt<CSegment>(m_doc.GetSegments(), i);
                if (s != nullptr && Touches(SegmentBox(s, grow), rect)) slots.push_back(i);
            }
        }
    SortUnique(slots);
    for (int i : slots) out.push_back(static_cast<CSegment*>(m_doc.GetSegments().GetAt(i)));
}

WiringIndexScope::WiringIndexScope(CCktDoc& doc) : m_doc(doc) {
    OpenIndex& open = OpenIndexes()[&doc];
    if (open.depth++ == 0) open.index = std::make_unique<WiringIndex>(doc);
}

WiringIndexScope::~WiringIndexScope() {
    auto& open = OpenIndexes();
    const auto it = open.find(&m_doc);
    // The count falls to zero only with the outermost scope; pointers got from For die then.
    if (it != open.end() && --it->second.depth <= 0) open.erase(it);
}

void NoteVertexWorkSetArea(const CCktDoc& doc, const CRect& rect) {
    WorkSetArea& area = WorkSetAreas()[&doc];
    area.rect = rect;
    area.alive = doc.GetLifeToken().Watch();
}

void ForgetVertexWorkSetArea(const CCktDoc& doc) { WorkSetAreas().erase(&doc); }

// False means only that the set is not known to be whole there, not that the point has no vertex.
bool VertexWorkSetCovers(const CCktDoc& doc, CPoint p) {
    const auto& areas = WorkSetAreas();
    const auto it = areas.find(&doc);
    if (it == areas.end() || it->second.alive.expired()) return false;
    const CRect& r = it->second.rect;
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

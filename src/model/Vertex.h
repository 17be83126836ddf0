#pragma once
// A vertex of the drawn wiring: a point where segments end and external
// pins stand. Everything reachable through segments is one drawn net.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "model/PinRef.h"
#include "model/SegmentList.h"
#include "platform/Geometry.h"
#include "platform/InlineVector.h"
#include "platform/RecycledBlocks.h"

class CSegment;
class CWire;
class CLetter;
class CExtPin;
class CPartBase;
class CVertexArray;
class CIntPin;
enum class RasterOp;

class CVertex : public CElementInList {
    Z9_DECLARE_SERIAL(CVertex)
public:
    Z9_RECYCLED_ALLOCATION(CVertex)
    CVertex() { Reset(); }
    CVertex(int32_t px, int32_t py) : x(px), y(py) { Reset(); }
    // Copies alternative position, flags, segment list, wire slots, pin
    // references and position; not the name, and no document.
    CVertex(const CVertex& other);
    // Drops every segment from its own list; the segments keep their links.
    ~CVertex() override;

    void Reset();
    CElementInList* Clone() const override { return new CVertex(*this); }
    // Vertices are shared: deleting one gives up one reference.
    void Delete() override { Release(); }
    // Freed at the last release (Delete above only gives one up).
    int Release() override { return ReleaseShared(); }
    // Segment ends and pins count their links to a vertex, so the load's
    // hold is counted too, and becomes the vertex list's counted reference
    // once the list adopts it.
    bool HoldForLoad() override {
        m_refCount = 1;
        m_loadCounted = true;
        return true;
    }
    void LoadHoldAdopted() override {
        if (m_loadCounted) return;
        AddRef();
        m_loadCounted = true;
    }
    bool LoadReadDone() override {
        if (!m_loadCounted || m_refCount <= 1) return false;
        --m_refCount;
        m_loadCounted = false;
        return true;
    }
    void ReleaseLoadHold() override {
        if (TakeLoadCount()) Release();
    }

    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;

    // ---- drawing (src/model/WireDrawing.cpp) ----
    void Draw(DrawContext* dc, CCktDoc* doc, int mode, int purpose) override;
    void DrawHighlight(DrawContext* dc, CCktDoc* doc);
    void Invalidate(CCktView* view, DrawContext* dc, int erase, int unused) override;
    // What the vertex's dot or highlight covers at the present zoom.
    CRect DrawnBounds() const;
    // More than two segments, more than one pin, or a pin with segments on
    // both sides.
    bool IsJunction() const;
    // The state display: the drawn net in the colour of a level (-1 blue
    // to 1 red), and arrows on the branch that starts here.
    void DrawNodeLevel(DrawContext* dc, double linear, double logLevel, RasterOp rop, CIntPin* pin);
    void DrawNetLevel(DrawContext* dc, double linear, double logLevel, RasterOp rop, bool chevrons,
                      CIntPin* pin);
    // Each segment of the drawn net once, with the pen selected.
    void DrawNetLines(DrawContext* dc);
    void DrawSegmentArrows(DrawContext* dc, std::unordered_set<const CVertex*>& visited,
                           double linear, double logLevel, RasterOp rop, bool chevrons,
                           CIntPin* pin);

    // The oldest form, whose stored pin groups are one higher.
    void ReadOldWithPinRefs(Archive& ar);
    void ReadOldText() override;
    void WriteOld(Archive& ar) override;

    // Segments ending here (no reference held).
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    CSegment* GetSegment(int i) const { return m_segments.at(static_cast<size_t>(i)); }
    const InlineVector<CSegment*, 2>& GetSegments() const { return m_segments.Dense(); }
    void AddSegment(CSegment* segment, bool recordUndo);
    void RemoveSegment(CSegment* segment, bool recordUndo);
    // Puts the segment back where it stood in the list (the end when the
    // list is shorter now); nothing when it is listed.
    void InsertSegmentAt(int position, CSegment* segment);
    // Where the segment stands in the list, -1 when not listed.
    int FindSegmentPosition(const CSegment* segment) const;

    // Pin references.
    const PinRefArray& GetPinRefs() const { return m_pinRefs; }
    PinRefArray& GetPinRefs() { return m_pinRefs; }
    // Index of a reference with this part and pin index in any group, or -1.
    int FindPinRef(int partIndex, int pinIndex) const;
    void AddPinRef(int partIndex, int group, int pinIndex, bool recordUndo);
    void AddPinRefForPart(CPartBase* part, int group, int pinIndex, bool recordUndo);
    void RemovePinRef(int partIndex, int group, int pinIndex, bool recordUndo);
    void RemovePinRefAt(int i, bool recordUndo);
    // After loading: references of group 1 become group 0 at the part's offset.
    void NormalizePinRefs(CCktDoc* doc);

    void Offset(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }
    CPoint GetPosition() const { return {x, y}; }
    CPoint GetDrawPosition() const { return altX != -1 ? CPoint{altX, altY} : CPoint{x, y}; }
    void SetWireSlotCount(int n) { wireSlots.resize(static_cast<size_t>(n > 0 ? n : 0), -1); }

    // Walks over the drawn net. Visited places are vertex copies compared
    // by position, so two vertices at one point are one place.
    bool IsVisited(const CVertexArray& visited) const;
    void MarkVisited(CVertexArray& visited, bool add) const;
    bool HasUnvisitedNeighbour(const CVertexArray& visited) const;
    void MarkNet(CVertexArray& visited, bool add);

    // The wire of the first usable pin standing here, or null.
    CWire* GetWire() const;
    CWire* FindNetWire();
    CLetter* FindNetLabel();
    std::string GetNetName();
    void FindLongestSegment(CVertexArray& visited, CSegment*& best, int& bestLength);
    // The midpoint of the net's longest segment; `vertical` tells whether it
    // runs more up than across (left alone without a segment).
    CPoint GetLabelPosition(bool& vertical);

    void ClearNetNameFlags();
    void ClearNameLabelLinks(CLetter* letter);
    void ClearSecondLabelLinks(CLetter* letter);

    // The external pin a reference names, when its part and pin exist.
    CExtPin* ResolvePinRef(const PinRef& ref) const;
    CPartBase* ResolvePart(int partIndex) const;

    std::string name;
    int32_t altX = -1, altY = -1;
    uint8_t widthFixed = 0;
    std::vector<int32_t> oldSegmentIndexes;
    InlineVector<int32_t, 2> wireSlots;
    int32_t x = 0, y = 0;
    uint8_t editorFlags[2] = {0, 0};
    uint8_t highlight = 0;
    double currentValue = 0.0;
    uint8_t currentDirection = 0;

    const LifeToken& GetLifeToken() const { return m_life; }

private:
    LifeToken m_life;
    void RecordSegmentAction(int kind, CSegment* segment);
    void RecordPinRefAction(int kind, int partIndex, int pinIndex);
    void FoldGroupOne(CCktDoc* doc);
    template <class Visit>
    void WalkNet(CVertexArray& visited, Visit&& visit);

    SegmentList m_segments;
    PinRefArray m_pinRefs;
};

// Visited list of the net walks: copies of the vertices met, freed with the list.
class CVertexArray {
public:
    int GetSize() const { return static_cast<int>(m_copies.size()); }
    const CVertex* GetAt(int i) const { return m_copies.at(static_cast<size_t>(i)).get(); }
    void Add(const CVertex& vertex) { m_copies.push_back(std::make_unique<CVertex>(vertex)); }
    // Index of the first copy at this position, or -1.
    int FindAt(int32_t x, int32_t y) const;
    void RemoveAt(int i) { m_copies.erase(m_copies.begin() + i); }

private:
    std::vector<std::unique_ptr<CVertex>> m_copies;
};

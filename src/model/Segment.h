#pragma once
// A straight segment of drawn wiring between two vertices. Each end link
// holds one reference on its vertex.
#include <cstdint>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/Geometry.h"
#include "platform/RecycledBlocks.h"

class CVertex;

class CSegment : public CElementInList {
    Z9_DECLARE_SERIAL(CSegment)
public:
    Z9_RECYCLED_ALLOCATION(CSegment)
    CSegment() = default;
    explicit CSegment(CCktDoc* doc) { m_pDoc = doc; }
    // Copies the selected flag, both ends (taking a reference on each), both
    // flags and the arrow state.
    CSegment(const CSegment& other);
    // Each end vertex drops this segment (no undo) and one reference.
    ~CSegment() override;

    CElementInList* Clone() const override { return new CSegment(*this); }
    // Segments are shared: deleting one gives up one reference.
    void Delete() override { Release(); }
    // Freed at the last release (Delete above only gives one up).
    int Release() override { return ReleaseShared(); }

    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;
    void ReadOldText() override;
    void WriteOld(Archive& ar) override;

    CVertex* GetEnd(int i) const { return m_end[i & 1]; }
    // The end's position, or -1, -1 for a missing end.
    CPoint GetEndPosition(int i) const;
    void SetEnd(int endIndex, CVertex* vertex, bool recordUndo);
    void ClearEnd(int endIndex, bool recordUndo);

    int GetLength() const;
    bool IsHorizontal() const;
    bool IsVertical() const;
    bool IsSameAs(const CSegment& other) const;
    // True when the other segment comes first on their common line.
    bool IsAfter(const CSegment& other) const;
    // True when this segment comes first.
    bool IsBefore(const CSegment& other) const { return other.IsAfter(*this); }
    bool IsOnSameLine(const CSegment& other) const;

    bool ContainsPoint(int32_t px, int32_t py) const;
    CPoint ProjectPoint(int32_t px, int32_t py) const;
    double DistanceToPoint(int32_t px, int32_t py) const;
    // Mode 4 paints, 3 and 5 invert; the purpose is the view's output
    // purpose (src/model/WireDrawing.cpp).
    void Draw(DrawContext* dc, CCktDoc* doc, int mode, int purpose) override;
    // The ends' rectangle grown by 4 units; with erase also drawn at once
    // with the erasing purpose.
    void Invalidate(CCktView* view, DrawContext* dc, int erase, int unused) override;
    // What the segment covers as drawn now: the box of its ends and the
    // widest pen it is drawn with (logical units). Empty for a segment
    // missing an end.
    CRect DrawnBounds() const;
    int32_t DrawnPenWidth() const;
    // Both ends have several wire slots.
    bool IsBus() const;
    void DrawWithEnds(DrawContext* dc, CCktDoc* doc, int mode, int kind);
    void InvalidateWithEnds(CCktView* view, DrawContext* dc, int arg1, int arg2);

    // The current arrow drawn on the segment: its colour (-1 none yet),
    // stroke length in logical units (signed by direction), the two stroke
    // angles in radians and the midpoint it is centred on.
    int32_t lastArrowColor = -1;
    double arrowSize = 0.0, arrowAngle1 = 0.0, arrowAngle2 = 0.0;
    int32_t arrowMidX = 0, arrowMidY = 0;
    double extra[2] = {0.0, 0.0};
    uint8_t flags[2] = {0, 0};
    int16_t oldEnd[2] = {-1, -1};

    const LifeToken& GetLifeToken() const { return m_life; }

private:
    LifeToken m_life;
    void RecordEndAction(int kind, int endIndex, CVertex* vertex);

    CVertex* m_end[2] = {nullptr, nullptr};
};

// The two end points of a segment taken before the editor moves it.
class CSegmentSnapshot : public CElementInList {
public:
    void Set(int32_t px1, int32_t py1, int32_t px2, int32_t py2, CSegment* seg) {
        x1 = px1;
        y1 = py1;
        x2 = px2;
        y2 = py2;
        segment = seg;
    }
    CElementInList* Clone() const override { return new CSegmentSnapshot(*this); }

    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CSegment* segment = nullptr;
};

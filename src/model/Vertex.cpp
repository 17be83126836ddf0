/*
 * Joins drawn segments and part pins into nets at a point. A vertex holds segment pointers, while
 * pins are kept as part and pin numbers that are looked up through the document at each use, so
 * without a document no pin resolves. Edits record an undo action before they change a list. The
 * net queries spread over the segments from one vertex; most of them share WalkNet, which
 * recognises places by coordinates in a CVertexArray, while GetNetName tells vertices apart by
 * list index. The archive methods at the end cover the current layout and the older ones.
 */
#include "model/Vertex.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>

#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/ModelPin.h"
#include "model/PartBase.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CVertex, CElementInList, 0x80000003u)

int CVertexArray::FindAt(int32_t x, int32_t y) const {
    // A linear scan by position alone, so two vertices at the same coordinates count as one place.
    for (size_t i = 0; i < m_copies.size(); ++i) {
        if (m_copies[i]->x == x && m_copies[i]->y == y) return static_cast<int>(i);
    }
    return -1;
}

// The copy belongs to no document because Reset clears the pointer, so its pin references resolve
// to nothing until one is set. Segments and references are copied without undo records and without
// attaching the pins, which keep pointing at the vertex they had.
CVertex::CVertex(const CVertex& other) : CElementInList(other) {
    Reset();
    altX = other.altX;
    altY = other.altY;
    m_selected = other.m_selected;
    highlight = other.highlight;
    for (CSegment* segment : other.m_segments) AddSegment(segment, false);
    wireSlots = other.wireSlots;
    m_pinRefs = other.m_pinRefs;
    widthFixed = other.widthFixed;
    x = other.x;
    y = other.y;
}

// Drops only the pointers; the segments are not deleted, just as InsertSegmentAt clears the list
// and refills it with the same ones.
CVertex::~CVertex() { m_segments.clear(); }

// Leaves position, segments, wire slots and pin references as they are; the copy constructor calls
// it first and then fills in the members it takes over.
void CVertex::Reset() {
    m_pDoc = nullptr;
    m_selected = 0;
    editorFlags[0] = editorFlags[1] = 0;
    highlight = 0;
    widthFixed = 0;
    altX = altY = -1;
}

// ---- segments ---------------------------------------------------------------

void CVertex::RecordSegmentAction(int kind, CSegment* segment) {
    // Kind 0 records an addition and 1 a removal. Without a document or an open undo group the
    // edit still happens, but leaves no record. The segment must not be null here.
    if (m_pDoc == nullptr || m_pDoc->GetUndoGroup() == nullptr) return;
    auto action = std::make_unique<CVertexSegmentAction>(m_pDoc);
    action->inverse = static_cast<uint8_t>(kind);
    action->segmentIndex = segment->GetIndex();
    action->vertexIndex = GetIndex();
    action->x = x;
    action->y = y;
    action->end0 = segment->GetEndPosition(0);
    action->end1 = segment->GetEndPosition(1);
    // Works only while the segment is still in the list, which is why RemoveSegment records first.
    // The position counts from 0, as InsertSegmentAt takes it.
    if (kind == 1) action->listPosition = FindSegmentPosition(segment);
    m_pDoc->GetUndoGroup()->Append(std::move(action));
}

void CVertex::AddSegment(CSegment* segment, bool recordUndo) {
    if (recordUndo) RecordSegmentAction(0, segment);
    m_segments.Add(segment);
}

// Puts a segment at a given place in the list, whose order decides the order of the net walks. A
// null or already listed segment is ignored, and no undo is recorded. A negative position, or one
// past the end, appends: into A B C, position 1 gives A S B C and position 9 gives A B C S.
void CVertex::InsertSegmentAt(int position, CSegment* segment) {
    if (segment == nullptr || FindSegmentPosition(segment) >= 0) return;
    std::vector<CSegment*> order(m_segments.begin(), m_segments.end());
    const size_t at = position < 0 ? order.size()
                                   : std::min(order.size(), static_cast<size_t>(position));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), segment);
    m_segments.clear();
    for (CSegment* s : order) m_segments.push_back(s);
}

int CVertex::FindSegmentPosition(const CSegment* segment) const {
    int i = 0;
    for (CSegment* s : m_segments) {
        if (s == segment) return i;
        ++i;
    }
    return -1;
}

void CVertex::RemoveSegment(CSegment* segment, bool recordUndo) {
    if (recordUndo) RecordSegmentAction(1, segment);
    m_segments.Remove(segment);
}

// ---- pin references ---------------------------------------------------------

CPartBase* CVertex::ResolvePart(int partIndex) const {
    // The element's class is checked before the cast, so an index that leads to nothing or to
    // something other than a part gives null. Callers must expect that.
    if (m_pDoc == nullptr) return nullptr;
    CElementInList* part = m_pDoc->GetParts().GetElement(partIndex);
    if (part == nullptr || !part->IsKindOf(Z9_CLASS(CPartBase))) return nullptr;
    return static_cast<CPartBase*>(part);
}

CExtPin* CVertex::ResolvePinRef(const PinRef& ref) const {
    CPartBase* part = ResolvePart(ref.partIndex);
    return part != nullptr ? part->GetExtPin(ref.pinIndex) : nullptr;
}

// Matches part and pin but not the group, unlike the lookups in AddPinRef and RemovePinRef, which
// compare whole references.
int CVertex::FindPinRef(int partIndex, int pinIndex) const {
    for (int i = 0; i < m_pinRefs.GetSize(); ++i) {
        if (m_pinRefs[i].partIndex == partIndex && m_pinRefs[i].pinIndex == pinIndex) return i;
    }
    return -1;
}

void CVertex::RecordPinRefAction(int kind, int partIndex, int pinIndex) {
    if (m_pDoc == nullptr || m_pDoc->GetUndoGroup() == nullptr) return;
    auto action = std::make_unique<CVertexPinRefAction>(m_pDoc);
    action->inverse = static_cast<uint8_t>(kind);
    action->x = x;
    action->y = y;
    action->vertexIndex = GetIndex();
    action->partIndex = partIndex;
    if (CPartBase* part = ResolvePart(partIndex)) action->partName = part->GetInstanceName();
    action->pinIndex = pinIndex;
    // The reference must still be listed at this point, so removals record before they call
    // RemoveAt.
    if (kind == 1) action->listPosition = FindPinRef(partIndex, pinIndex);
    m_pDoc->GetUndoGroup()->Append(std::move(action));
}

// Links both sides: the reference goes into this list and the pin is told of its vertex. A
// reference already listed changes nothing, not even the pin. If the part or pin does not resolve,
// the reference is still kept.
void CVertex::AddPinRef(int partIndex, int group, int pinIndex, bool recordUndo) {
    const PinRef ref(static_cast<int16_t>(partIndex), static_cast<int16_t>(group),
                     static_cast<int16_t>(pinIndex));
    for (int i = 0; i < m_pinRefs.GetSize(); ++i) {
        if (m_pinRefs[i] == ref) return;
    }
    if (recordUndo) RecordPinRefAction(0, partIndex, pinIndex);
    m_pinRefs.Add(ref);
    CPartBase* part = ResolvePart(partIndex);
    CExtPin* pin = part != nullptr ? part->GetExtPin(pinIndex) : nullptr;
    // The list already holds the reference here, so a call back into AddPinRef with the same one
    // would end in the loop above. The test on GetVertex avoids attaching a pin that already
    // points here.
    if (pin != nullptr && pin->GetVertex() != this) pin->AttachToVertex(this, recordUndo);
}

void CVertex::AddPinRefForPart(CPartBase* part, int group, int pinIndex, bool recordUndo) {
    if (part == nullptr) return;
    AddPinRef(part->GetIndex(), group, pinIndex, recordUndo);
}

void CVertex::RemovePinRef(int partIndex, int group, int pinIndex, bool recordUndo) {
    const PinRef ref(static_cast<int16_t>(partIndex), static_cast<int16_t>(group),
                     static_cast<int16_t>(pinIndex));
    int found = -1;
    for (int i = 0; i < m_pinRefs.GetSize() && found < 0; ++i) {
        if (m_pinRefs[i] == ref) found = i;
    }
    // Without a document the pin could not be found and detached, so the reference stays too.
    if (found < 0 || m_pDoc == nullptr) return;
    if (recordUndo) RecordPinRefAction(1, partIndex, pinIndex);
    m_pinRefs.RemoveAt(found);
    CPartBase* part = ResolvePart(partIndex);
    CExtPin* pin = part != nullptr ? part->GetExtPin(pinIndex) : nullptr;
    // A pin that has meanwhile moved to another vertex keeps that link.
    if (pin != nullptr && pin->GetVertex() == this) pin->DetachFromVertex(recordUndo);
}

// Removes the list entry alone; unlike RemovePinRef it does not detach the pin, so a caller that
// needs this must do it separately.
void CVertex::RemovePinRefAt(int i, bool recordUndo) {
    if (i < 0 || i >= m_pinRefs.GetSize()) return;
    if (recordUndo) RecordPinRefAction(1, m_pinRefs[i].partIndex, m_pinRefs[i].pinIndex);
    m_pinRefs.RemoveAt(i);
}

// Rewrites group 1 references as group 0 by shifting the pin index past the part's offset: with an
// offset of 4, group 1 pin 2 becomes group 0 pin 6. A second run changes nothing, since the group
// is then 0. References whose part cannot be found stay in group 1 and can be folded later.
void CVertex::NormalizePinRefs(CCktDoc* doc) {
    for (int i = 0; i < m_pinRefs.GetSize(); ++i) {
        PinRef& ref = m_pinRefs.ElementAt(i);
        if (ref.group != 1 || doc == nullptr) continue;
        CElementInList* element = doc->GetParts().GetElement(ref.partIndex);
        if (element == nullptr || !element->IsKindOf(Z9_CLASS(CPartBase))) continue;
        ref.group = 0;
        ref.pinIndex = static_cast<int16_t>(ref.pinIndex +
                                            static_cast<CPartBase*>(element)->GetGroup1Offset());
    }
}

void CVertex::FoldGroupOne(CCktDoc* doc) { NormalizePinRefs(doc); }

// ---- walks ------------------------------------------------------------------

bool CVertex::IsVisited(const CVertexArray& visited) const { return visited.FindAt(x, y) >= 0; }

void CVertex::MarkVisited(CVertexArray& visited, bool add) const {
    if (add) {
        visited.Add(*this);
        return;
    }
    const int i = visited.FindAt(x, y);
    if (i >= 0) visited.RemoveAt(i);
}

bool CVertex::HasUnvisitedNeighbour(const CVertexArray& visited) const {
    for (CSegment* segment : m_segments) {
        CVertex* other = SegmentOtherEnd(this, segment);
        if (other != nullptr && !other->IsVisited(visited)) return true;
    }
    return false;
}

// Depth first in segment-list order, skipping visited places; `visit`
// answers true to stop the walk.
template <class Visit>
void CVertex::WalkNet(CVertexArray& visited, Visit&& visit) {
    // An explicit stack instead of recursion, so a long net does not deepen the call stack. A
    // start place already in `visited` ends the walk at once.
    std::vector<CVertex*> stack{this};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        // Tested again after the pop because a loop in the net can push one place by several
        // routes before it is visited.
        if (v->IsVisited(visited)) continue;
        // The visitor runs before the place is marked, so the vertex that stops a walk is not in
        // `visited`.
        if (visit(*v)) return;
        v->MarkVisited(visited, true);
        // Pushed in reverse so that the first segment is popped first: neighbours A, B, C go on as
        // C, B, A and A is walked next.
        for (auto it = v->m_segments.rbegin(); it != v->m_segments.rend(); ++it) {
            CVertex* other = SegmentOtherEnd(v, *it);
            if (other != nullptr && !other->IsVisited(visited)) stack.push_back(other);
        }
    }
}

void CVertex::MarkNet(CVertexArray& visited, bool add) {
    if (add) {
        WalkNet(visited, [](CVertex&) { return false; });
        return;
    }
    // Unmarking: drop the copies of every place reached from here.
    CVertexArray seen;
    // The walk needs its own `seen` list: WalkNet skips places that are marked, so walking with
    // `visited` itself would stop at the first vertex.
    WalkNet(seen, [&](CVertex& v) {
        v.MarkVisited(visited, false);
        return false;
    });
}

CWire* CVertex::GetWire() const {
    for (int i = 0; i < m_pinRefs.GetSize(); ++i) {
        CPartBase* part = ResolvePart(m_pinRefs[i].partIndex);
        if (part == nullptr) continue;
        CExtPin* pin = part->GetExtPin(m_pinRefs[i].pinIndex);
        if (pin == nullptr || pin->width <= 0 || pin->firstIntPin < 0) continue;
        CIntPin* intPin = part->GetIntPin(pin->firstIntPin);
        // The first pin that resolves and has internal pins decides, even when its wire is null;
        // later references are not tried.
        return intPin != nullptr ? intPin->GetWire() : nullptr;
    }
    return nullptr;
}

CWire* CVertex::FindNetWire() {
    CWire* found = nullptr;
    CVertexArray visited;
    WalkNet(visited, [&](CVertex& v) {
        // A vertex without a wire leaves `found` null and the walk goes on, so the result is the
        // nearest in walk order, not by distance.
        found = v.GetWire();
        return found != nullptr;
    });
    return found;
}

CLetter* CVertex::FindNetLabel() {
    CLetter* found = nullptr;
    CVertexArray visited;
    WalkNet(visited, [&](CVertex& v) {
        for (int i = 0; i < v.m_pinRefs.GetSize() && found == nullptr; ++i) {
            CExtPin* pin = v.ResolvePinRef(v.m_pinRefs[i]);
            if (pin != nullptr) found = pin->GetNameLabel();
        }
        return found != nullptr;
    });
    return found;
}

namespace {

// The first name wins and keeps its spelling; a different one turns the result into "error". "OUT"
// then "out" stays "OUT", and a following "IN" gives "error", which further differing names cannot
// undo.
void MergeNetName(std::string& name, const std::string& candidate) {
    if (name.empty()) {
        name = candidate;
    } else if (!EqualsNoCase(name, candidate)) {
        name = "error";
    }
}

}  // namespace

std::string CVertex::GetNetName() {
    std::string analog, digital;
    std::set<std::string> visited;  // by list index: this walk tells vertices apart
    std::vector<CVertex*> stack{this};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        if (!visited.insert(std::to_string(v->GetIndex())).second) continue;
        for (int i = 0; i < v->m_pinRefs.GetSize(); ++i) {
            CPartBase* part = v->ResolvePart(v->m_pinRefs[i].partIndex);
            // Markers are left out, so they add no name and cannot cause a conflict.
            if (part == nullptr || part->IsMarker()) continue;
            CExtPin* pin = part->GetExtPin(v->m_pinRefs[i].pinIndex);
            if (pin == nullptr || pin->width < 1 || pin->firstIntPin < 0) continue;
            CIntPin* intPin = part->GetIntPin(pin->firstIntPin);
            if (intPin == nullptr) continue;
            CWire* wire = intPin->GetWire();
            // Without a wire the node name of the internal pin stands in, and such a pin counts as
            // analog below.
            std::string candidate = wire != nullptr ? wire->name : intPin->nodeName;
            // The suffix takes part in the comparison, so "A" from a single pin and "A++" from a
            // wide one on the same net merge to "error".
            if (pin->width > 1) candidate += "++";
            CModelPin* modelPin = part->GetModelPinFor(pin->firstIntPin);
            const bool isDigital =
                wire != nullptr && modelPin != nullptr && modelPin->CarriesDigital();
            MergeNetName(isDigital ? digital : analog, candidate);
        }
        for (auto it = v->m_segments.rbegin(); it != v->m_segments.rend(); ++it) {
            CVertex* other = SegmentOtherEnd(v, *it);
            if (other != nullptr && visited.count(std::to_string(other->GetIndex())) == 0) {
                stack.push_back(other);
            }
        }
    }
    // A net of one kind gives its plain name; the "(D)" mark appears only when both exist, as in
    // "OUT/D1(D)".
    if (digital.empty()) return analog;
    if (analog.empty()) return digital;
    return analog + "/" + digital + "(D)";
}

// The caller passes in the best so far, with null for none, and the walk improves on it. Equal
// lengths go to the lower segment index, so the choice does not depend on where the walk started.
// A segment met again from its other end changes nothing.
void CVertex::FindLongestSegment(CVertexArray& visited, CSegment*& best, int& bestLength) {
    WalkNet(visited, [&](CVertex& v) {
        for (CSegment* segment : v.m_segments) {
            const int length = segment->GetLength();
            if (best == nullptr || length > bestLength ||
                (length == bestLength && segment->GetIndex() < best->GetIndex())) {
                best = segment;
                bestLength = length;
            }
        }
        return false;
    });
}

CPoint CVertex::GetLabelPosition(bool& vertical) {
    CVertexArray visited;
    CSegment* best = nullptr;
    int bestLength = -1;
    FindLongestSegment(visited, best, bestLength);
    // With no segment in the net the label goes on the vertex, and `vertical` keeps the value the
    // caller gave it.
    if (best == nullptr) return {x, y};
    const CPoint a = best->GetEndPosition(0);
    const CPoint b = best->GetEndPosition(1);
    // An exact diagonal counts as vertical. Ends (10,20) and (10,50) give vertical and the
    // midpoint (10,35).
    vertical = std::abs(b.y - a.y) >= std::abs(b.x - a.x);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void CVertex::ClearNetNameFlags() {
    CVertexArray visited;
    WalkNet(visited, [&](CVertex& v) {
        // Folding comes first because GetExtPin takes a pin index without a group. This changes
        // the stored references for good.
        v.FoldGroupOne(v.m_pDoc);
        for (int i = 0; i < v.m_pinRefs.GetSize(); ++i) {
            CPartBase* part = v.ResolvePart(v.m_pinRefs[i].partIndex);
            CExtPin* pin = part != nullptr ? part->GetExtPin(v.m_pinRefs[i].pinIndex) : nullptr;
            if (pin == nullptr) continue;
            // A wide pin covers consecutive internal pins: width 3 starting at 8 clears 8, 9 and
            // 10, each with its wire.
            for (int k = 0; k < pin->width; ++k) {
                CIntPin* intPin = part->GetIntPin(pin->firstIntPin + k);
                if (intPin == nullptr) continue;
                intPin->userNamed = 0;
                if (CWire* wire = intPin->GetWire()) wire->userNamed = 0;
            }
        }
        return false;
    });
}

void CVertex::ClearNameLabelLinks(CLetter* letter) {
    CVertexArray visited;
    WalkNet(visited, [&](CVertex& v) {
        v.FoldGroupOne(v.m_pDoc);
        for (int i = 0; i < v.m_pinRefs.GetSize(); ++i) {
            CExtPin* pin = v.ResolvePinRef(v.m_pinRefs[i]);
            // Only links to this letter are cut; pins labelled by another keep theirs. The pointer
            // is compared and not followed.
            if (pin != nullptr && pin->GetNameLabel() == letter) pin->SetNameLabel(nullptr);
        }
        return false;
    });
}

void CVertex::ClearSecondLabelLinks(CLetter*) {
    CVertexArray visited;
    WalkNet(visited, [&](CVertex& v) {
        v.FoldGroupOne(v.m_pDoc);
        for (int i = 0; i < v.m_pinRefs.GetSize(); ++i) {
            if (CExtPin* pin = v.ResolvePinRef(v.m_pinRefs[i])) pin->SetSecondLabel(nullptr);
        }
        return false;
    });
}

// ---- archive ----------------------------------------------------------------

void CVertex::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        // Position, segments, wire slots, then pin references, each list behind a 16-bit count.
        // The reading half below depends on this order.
        ar.WriteLong(x);
        ar.WriteLong(y);
        ar.WriteWord(static_cast<uint16_t>(m_segments.size()));
        for (CSegment* segment : m_segments) {
            if (FileVersionWritten >= 96) {
                ar.WriteObject(segment);
            } else {
                // The index form writes -1 for a null segment, so the entries still match the
                // count written before.
                ar.WriteShort(static_cast<int16_t>(segment != nullptr ? segment->GetIndex() : -1));
            }
        }
        ar.WriteWord(static_cast<uint16_t>(wireSlots.size()));
        for (int32_t slot : wireSlots) ar.WriteShort(static_cast<int16_t>(slot));
        ar.WriteWord(static_cast<uint16_t>(m_pinRefs.GetSize()));
        for (int i = 0; i < m_pinRefs.GetSize(); ++i) {
            ar.WriteShort(m_pinRefs[i].partIndex);
            ar.WriteShort(m_pinRefs[i].group);
            ar.WriteShort(m_pinRefs[i].pinIndex);
        }
        return;
    }
    x = ar.ReadLong();
    y = ar.ReadLong();
    const uint16_t n = ar.ReadWord();
    m_segments.clear();
    oldSegmentIndexes.clear();
    for (int i = 0; i < n; ++i) {
        if (FileVersionRead > 96) {
            // Null objects are dropped, so the list can end up shorter than the stored count.
            if (CSegment* segment = ar.ReadObjectAs<CSegment>()) m_segments.push_back(segment);
        } else {
            // The index form yields numbers, not pointers: they are kept aside and m_segments
            // stays empty.
            oldSegmentIndexes.push_back(ar.ReadShort());
        }
    }
    const uint16_t m = ar.ReadWord();
    wireSlots.clear();
    for (int i = 0; i < m; ++i) wireSlots.push_back(ar.ReadShort());
    const uint16_t k = ar.ReadWord();
    m_pinRefs.RemoveAll();
    for (int i = 0; i < k; ++i) {
        m_pinRefs.Add(PinRef::Read(ar));
    }
}

namespace {

int16_t ReadOldCount(Archive& ar, const char* what) {
    const int16_t count = ar.ReadShort();
    // Should Fail return, the negative count still makes the loops in ReadOld run zero times.
    if (count < 0) ar.Fail(std::string("negative count of ") + what);
    return count;
}

}  // namespace

// This older layout has 16-bit coordinates and puts pin references before segments and wire slots,
// unlike Serialize. It reads no base class data itself.
void CVertex::ReadOld(Archive& ar) {
    x = ar.ReadShort();
    y = ar.ReadShort();
    m_pinRefs.RemoveAll();
    for (int i = ReadOldCount(ar, "pin references"); i > 0; --i) {
        m_pinRefs.Add(PinRef::Read(ar));
    }
    oldSegmentIndexes.clear();
    for (int i = ReadOldCount(ar, "segments"); i > 0; --i)
        oldSegmentIndexes.push_back(ar.ReadShort());
    wireSlots.clear();
    for (int i = ReadOldCount(ar, "wire slots"); i > 0; --i) wireSlots.push_back(ar.ReadShort());
}

void CVertex::ReadOldWithPinRefs(Archive& ar) {
    ReadOld(ar);
    // Groups in this form are stored one higher than in memory: a stored 2 becomes group 1, which
    // NormalizePinRefs can then fold.
    for (int i = 0; i < m_pinRefs.GetSize(); ++i) --m_pinRefs.ElementAt(i).group;
}

void CVertex::ReadOldText() {
    int px = 0, py = 0;
    if (OldTextFile == nullptr) return;
    // A coordinate that cannot be parsed keeps its former value. The newline in the format skips
    // any run of white space after the number.
    if (std::fscanf(OldTextFile, "%d\n", &px) == 1) x = px;
    if (std::fscanf(OldTextFile, "%d\n", &py) == 1) y = py;
}

void CVertex::WriteOld(Archive& ar) {
    CElementInList::WriteOld(ar);
    // The base class part is already written by now; a vertex with a negative index adds no
    // position to it.
    if (m_index < 0) return;
    ar.WriteShort(static_cast<int16_t>(x));
    ar.WriteShort(static_cast<int16_t>(y));
}

// The circuit document's lookups, counts and text items. Each scans one
// list in a fixed direction: the direction and the tie-breaks decide which
// element wins when several qualify, and callers rely on that.
#include <cstdlib>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

// The first element of the list, scanning from the last slot, that the
// test accepts; holes and elements of other classes are skipped.
template <class T, class Test>
T* LastMatch(const CMyObArray& list, Test&& test) {
    // With matches in slots 2 and 5 of an eight-slot list, slot 5 is returned and slot 2 is never
    // tested.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        auto* element = dynamic_cast<T*>(list.GetAt(i));
        if (element != nullptr && test(*element)) return element;
    }
    return nullptr;
}

template <class T, class Test>
int CountMatches(const CMyObArray& list, Test&& test) {
    int count = 0;
    // A hole is a null pointer, which dynamic_cast passes through as null, so it is not counted.
    for (CElementInList* e : list) {
        auto* element = dynamic_cast<T*>(e);
        if (element != nullptr && test(*element)) ++count;
    }
    return count;
}

// Null stands for three cases alike: no pin, a pin without a vertex, and a vertex without a wire.
CWire* WireAtPinVertex(const CExtPin* pin) {
    CVertex* vertex = pin != nullptr ? pin->GetVertex() : nullptr;
    return vertex != nullptr ? vertex->GetWire() : nullptr;
}

// Behaviors are compared by address, so two objects with the same name count as different. A null
// behavior matches the group's parts that have none.
bool UsesBehavior(const CPart& part, int group, const CBehavior* behavior) {
    return part.GetModelGroup() == group && part.GetBehavior() == behavior;
}

}  // namespace

CPartPackage* CCktDoc::FindPartPackageByName(const std::string& name) const {
    return LastMatch<CPartPackage>(m_partPackages, [&](const CPartPackage& package) {
        return EqualsNoCase(package.GetName(), name);
    });
}

CPartPackage* CCktDoc::FindPartPackageByPackageName(const std::string& name) const {
    return LastMatch<CPartPackage>(m_partPackages, [&](const CPartPackage& package) {
        return EqualsNoCase(package.m_packageName, name);
    });
}

// A null pin gives null even if the name would find a wire. When a wire touches the pin's vertex
// but has another name, the search by name in the else branch is skipped and control drops to the
// path step. That step looks for a slash from index 1, so a leading slash is no separator: "X1/N5"
// is retried as "X1", and "/A/B" as "/A". The shortened name has no further slash to cut, so the
// recursion goes one level deep.
CWire* CCktDoc::FindWireByPath(const CExtPin* pin, const std::string& name) const {
    if (pin == nullptr) return nullptr;
    const CVertex* vertex = pin->GetVertex();
    if (const CWire* touching = LastMatch<CWire>(
            m_wires, [&](const CWire& wire) { return wire.TouchesVertex(vertex); })) {
        // The wire on the pin is the answer only under the name asked for
        // (exactly) or when no name was asked for.
        if (name.empty() || touching->name == name) return const_cast<CWire*>(touching);
    } else if (CWire* named = LastMatch<CWire>(
                   m_wires, [&](const CWire& wire) { return EqualsNoCase(wire.name, name); })) {
        return named;
    }
    // A hierarchical name: the net of the outer part of the path.
    if (const size_t slash = name.find('/', 1); slash != std::string::npos)
        return FindWireByPath(pin, name.substr(0, slash));
    return FindWireByName(name);
}

// Only the top left corner is compared, and exactly; a letter of another size at the same place
// still matches.
CLetter* CCktDoc::FindLetter(const std::string& text, int32_t left, int32_t top) const {
    return LastMatch<CLetter>(m_letters, [&](const CLetter& letter) {
        return EqualsNoCase(letter.GetText(), text) && letter.rect.left == left &&
               letter.rect.top == top;
    });
}

// A label linked to another pin on the same wire qualifies too. As the scan runs from the end of
// the list, such a label wins over the pin's own when it sits in a later slot.
CLetter* CCktDoc::FindPinLabel(const CExtPin* pin) const {
    return LastMatch<CLetter>(m_letters, [&](const CLetter& letter) {
        if (!letter.IsSecondLabel()) return false;
        const CExtPin* linked = letter.GetPin();
        // Two pins without a wire share the "no wire" net: they match.
        return linked == pin || WireAtPinVertex(linked) == WireAtPinVertex(pin);
    });
}

CLetter* CCktDoc::FindPartLabel(const CPartBase* part) const {
    return LastMatch<CLetter>(m_letters, [&](const CLetter& letter) {
        return letter.IsPartLabel() && letter.GetPart() == part;
    });
}

CLetter* CCktDoc::FindLetterOfObject(const CExtPin* pin) const {
    return LastMatch<CLetter>(m_letters, [&](const CLetter& letter) {
        return letter.IsNodeLabel() && letter.GetNodePin() == pin;
    });
}

// Goes through the pin's vertex instead of scanning m_letters, so a pin without a vertex has no
// net label.
CLetter* CCktDoc::FindNetLabelOfPin(const CExtPin* pin) const {
    CVertex* vertex = pin != nullptr ? pin->GetVertex() : nullptr;
    return vertex != nullptr ? vertex->FindNetLabel() : nullptr;
}

// The selection holds its own reference, which ReleaseElements gives back before it empties the
// list. Nothing here tests whether the segment is already selected; FindSegment checks that before
// it calls.
void CCktDoc::SelectSegment(CSegment* segment) {
    if (segment == nullptr) return;
    int slot = 0;
    m_selectedSegments.AddElement(segment, slot);
    segment->SetSelected(true);
    segment->AddRef();
}

// Not a pure lookup: it can add duplicates to the selection. The ends match in either direction,
// and segments missing an end are passed over.
CSegment* CCktDoc::FindSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    CPoint a(x1, y1);
    CPoint b(x2, y2);
    if (b.x > a.x || (b.x == a.x && b.y > a.y)) std::swap(a, b);
    CSegment* result = nullptr;
    for (CElementInList* element : m_segments) {
        auto* segment = dynamic_cast<CSegment*>(element);
        if (segment == nullptr) continue;
        const CVertex* e0 = segment->GetEnd(0);
        const CVertex* e1 = segment->GetEnd(1);
        if (e0 == nullptr || e1 == nullptr) continue;
        const CPoint p0(e0->x, e0->y);
        const CPoint p1(e1->x, e1->y);
        if (!((p0 == a && p1 == b) || (p0 == b && p1 == a))) continue;
        // The first match is taken as it is; the selection rules below apply only to later
        // duplicates.
        if (result == nullptr) {
            result = segment;
            continue;
        }
        // A duplicate of the same stretch: one whose ends are both selected
        // goes with them, and a selected segment is preferred.
        if (e0->IsSelected() && e1->IsSelected() && !segment->IsSelected()) SelectSegment(segment);
        // This must follow the selecting step. Take two unselected duplicates whose ends are both
        // selected: the first becomes the result, the second is selected just above and then
        // replaces it here.
        if (!result->IsSelected() && segment->IsSelected()) result = segment;
    }
    return result;
}

// Only a vertex exactly at the point qualifies, so its distance is 0 and the first one in list
// order is kept.
CVertex* CCktDoc::FindNearestVertex(int32_t x, int32_t y) const {
    CVertex* best = nullptr;
    int bestDistance = 100;
    for (CElementInList* element : m_vertices) {
        auto* vertex = dynamic_cast<CVertex*>(element);
        if (vertex == nullptr || vertex->x != x || vertex->y != y) continue;
        const int distance = std::abs(vertex->x - x) + std::abs(vertex->y - y);
        if (distance < bestDistance) {
            best = vertex;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return nullptr;
    // Gravity is in screen pixels: without a view the drawing is at scale 1.
    const double scale = GetViewScale();
    // Gravity is turned into drawing units by the scale: 10 pixels at scale 2 reach 5 units.
    // Testing the scale first keeps a zero out of the division, and a gravity of 0 finds nothing.
    return scale > 0 && m_gravityPixels / scale > bestDistance ? best : nullptr;
}

// An unselected vertex ends the scan at once. A selected one is only remembered, and the first of
// these is returned when every vertex at the point is selected.
CVertex* CCktDoc::FindVertexAt(int32_t x, int32_t y) const {
    CVertex* first = nullptr;
    for (CElementInList* element : m_vertices) {
        auto* vertex = dynamic_cast<CVertex*>(element);
        if (vertex == nullptr || vertex->x != x || vertex->y != y) continue;
        if (!vertex->IsSelected()) return vertex;
        if (first == nullptr) first = vertex;
    }
    return first;
}

// Scans from the front, unlike the LastMatch lookups, so the earliest of several parts with the
// same name wins. Parts without a behavior are skipped before their kind is asked.
CPart* CCktDoc::FindSourceOrMeterPart(const std::string& name) const {
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part->GetBehavior() == nullptr) continue;
        if (!(part->IsVoltageSource() || part->IsCurrentSource() || part->IsAmmeter() ||
              part->IsVoltmeter()))
            continue;
        if (EqualsNoCase(part->m_instanceName, name)) return part;
    }
    return nullptr;
}

// Counts each element in the list that is not a hole, whatever its class.
int CCktDoc::CountParts() const {
    return CountMatches<CElementInList>(m_parts, [](auto&) { return true; });
}

int CCktDoc::CountWires() const {
    return CountMatches<CElementInList>(m_wires, [](auto&) { return true; });
}

namespace {

// Null for a part outside the primitive group as well as for one whose behavior is missing.
const CPrimitiveModel* ProcessModelOf(const CPart& part) {
    if (part.GetModelGroup() != kGroupPrimitive || part.GetBehavior() == nullptr) return nullptr;
    return part.GetBehavior()->GetProcessModel();
}

}  // namespace

// A null model counts every part for which ProcessModelOf gives null, including those outside the
// primitive group.
int CCktDoc::CountPartsUsingProcessModel(const CPrimitiveModel* model) const {
    return CountMatches<CPart>(m_parts,
                               [&](const CPart& part) { return ProcessModelOf(part) == model; });
}

// Gathers in one pass what CountPartsUsingProcessModel would need a pass per model to find. A
// model without users has no entry, so a missing key means 0.
std::map<const CPrimitiveModel*, int> CCktDoc::CountPartsByProcessModel() const {
    std::map<const CPrimitiveModel*, int> users;
    for (CElementInList* element : m_parts)
        if (auto* part = dynamic_cast<const CPart*>(element))
            if (const CPrimitiveModel* model = ProcessModelOf(*part)) ++users[model];
    return users;
}

int CCktDoc::CountPartsUsingBehavior(const CBehavior* behavior) const {
    return CountMatches<CPart>(
        m_parts, [&](const CPart& part) { return UsesBehavior(part, kGroupParamMacro, behavior); });
}

int CCktDoc::CountPartsUsingSubcircuit(const CBehavior* behavior) const {
    return CountMatches<CPart>(
        m_parts, [&](const CPart& part) { return UsesBehavior(part, kGroupSubckt, behavior); });
}

// The name is read from the behavior passed in, hence the null test first. Parts whose behaviors
// are named "amp" and "AMP" are counted together.
int CCktDoc::CountPartsUsingBehaviorByName(const CBehavior* behavior) const {
    if (behavior == nullptr) return 0;
    // Parameterised subcircuits share a name, not an object.
    return CountMatches<CPart>(m_parts, [&](const CPart& part) {
        return part.GetModelGroup() == kGroupParamSubckt && part.GetBehavior() != nullptr &&
               EqualsNoCase(part.GetBehavior()->GetModelName(), behavior->GetModelName());
    });
}

// The letter is entered in m_letters, which ReleaseElements later releases, so the caller must not
// delete the returned pointer. No search is made for an equal letter: the same text and place
// given twice makes two.
CLetter* CCktDoc::AddLetter(const std::string& text, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    auto* letter = new CLetter(this);
    letter->SetText(text);
    letter->rect = CRect(left, top, right, bottom);
    letter->SetSelected(false);
    letter->AddToList(m_letters);
    return letter;
}

/*
 * Collects the names that the element dialogs offer in their drop-down lists. The part lists share
 * one walk over the document's parts and differ in the test and in which name they take, while
 * wires and nets are read from the document directly. A null document gives an empty list
 * throughout.
 */
#include "modeldialogs/ElementChoices.h"

#include "document/CktDoc.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"

namespace {

// Elements of the part list that are not a CPart are passed over.
template <class Visit>
void ForEachPart(CCktDoc* doc, Visit visit) {
    if (doc == nullptr) return;
    for (CElementInList* element : doc->GetParts())
        if (auto* part = dynamic_cast<CPart*>(element)) visit(*part);
}

// Pin groups may contain null slots, so the filled ones are counted instead of taking the group's
// size. A part without a pin list counts as 0.
int LiveIntPins(const CPart& part, int group) {
    if (part.GetIntPins() == nullptr) return 0;
    int count = 0;
    for (CElementInList* pin : part.GetIntPins()->Group(group))
        if (pin != nullptr) ++count;
    return count;
}

int LiveExtPins(const CPart& part) {
    if (part.GetExtPins() == nullptr) return 0;
    int count = 0;
    for (CElementInList* pin : part.GetExtPins()->Group(0))
        if (pin != nullptr) ++count;
    return count;
}

}  // namespace

std::vector<std::string> TwoPinPartNames(CCktDoc* doc, const CPart* own) {
    std::vector<std::string> names;
    ForEachPart(doc, [&](CPart& part) {
        // The part is left out by address, not by name; a null `own` leaves out nothing.
        if (&part == own) return;
        // The two internal pins may lie in either group: 2 and 0 pass as well as 1 and 1.
        if (LiveIntPins(part, 0) + LiveIntPins(part, 1) == 2 && LiveExtPins(part) == 2)
            names.push_back(part.GetRezerName(0));
    });
    return names;
}

std::vector<std::string> WireNames(CCktDoc* doc) {
    std::vector<std::string> names;
    if (doc == nullptr) return names;
    for (CElementInList* element : doc->GetWires())
        if (auto* wire = dynamic_cast<CWire*>(element)) names.push_back(wire->name);
    return names;
}

std::vector<std::string> SourceAndAmmeterNames(CCktDoc* doc) {
    std::vector<std::string> names;
    ForEachPart(doc, [&](CPart& part) {
        if (part.IsVoltageSource() || part.IsAmmeter()) names.push_back(part.GetRezerName(0));
    });
    return names;
}

// Two passes put the ammeters in front: parts in the order V1, A1, V2 give A1, V1, V2.
std::vector<std::string> AmmeterThenSourceDeviceNames(CCktDoc* doc) {
    std::vector<std::string> names;
    ForEachPart(doc, [&](CPart& part) {
        if (part.IsAmmeter()) names.push_back(part.GetDeviceName());
    });
    ForEachPart(doc, [&](CPart& part) {
        if (part.IsVoltageSource()) names.push_back(part.GetDeviceName());
    });
    return names;
}

std::vector<std::string> ControllingDeviceNames(CCktDoc* doc, const std::string& title) {
    std::vector<std::string> names;
    ForEachPart(doc, [&](CPart& part) {
        if (!(part.IsVoltmeter() || part.IsCurrentSource() || !part.IsGround())) return;
        // Only an upper limit, so a part with no internal pins passes too.
        if (LiveIntPins(part, 0) > 2) return;
        const std::string name = part.GetDeviceName();
        // Case is ignored, so the title "e1" also leaves out a part named "E1".
        if (!EqualsNoCase(name, title)) names.push_back(name);
    });
    return names;
}

std::vector<std::string> PlainNetNames(CCktDoc* doc) {
    std::vector<std::string> names;
    if (doc == nullptr) return names;
    // The test looks at the mapped name, not the key: "out" is kept and "x1:3" is dropped. A name
    // stored under two keys is listed twice.
    for (const auto& [key, name] : doc->netNameMap)
        if (name.find(':') == std::string::npos) names.push_back(name);
    return names;
}

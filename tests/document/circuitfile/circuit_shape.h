#pragma once
// What a circuit is made of, for comparing a circuit with its reopened
// copy: its parts by name and place, its nets as sets of part pins, and how
// many wires, vertices and segments it has, after a wiring update.
#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "parts/Part.h"

namespace circuitfile {

// Parts by name and place, the nets as sets of part pins, and how many
// wires, vertices and segments, after a wiring update.
struct Shape {
    std::vector<std::string> parts;
    std::set<std::set<std::string>> nets;
    int wires = 0;
    int vertices = 0;
    int segments = 0;
    bool operator==(const Shape&) const = default;
};

inline Shape ShapeOf(CCktDoc& doc) {
    doc.UpdateWires(false, true, false);
    Shape shape;
    std::map<const CWire*, std::set<std::string>> nets;
    for (CPart* part : CircuitParts(doc)) {
        const CPoint at = part->GetPosition();
        shape.parts.push_back(part->GetInstanceName() + "@" + std::to_string(at.x) + "," +
                              std::to_string(at.y));
        const CIntPinArray& pins = part->GetIntPins()->Group(0);
        for (int k = 0; k < pins.GetSize(); ++k) {
            const CIntPin* pin = pins.GetElementAs(k);
            if (pin != nullptr && pin->GetWire() != nullptr)
                nets[pin->GetWire()].insert(part->GetInstanceName() + "." + std::to_string(k));
        }
    }
    std::sort(shape.parts.begin(), shape.parts.end());
    for (auto& [wire, pins] : nets) shape.nets.insert(pins);
    shape.wires = doc.CountWires();
    for (CElementInList* e : doc.GetVertices()) shape.vertices += e != nullptr ? 1 : 0;
    for (CElementInList* e : doc.GetSegments()) shape.segments += e != nullptr ? 1 : 0;
    return shape;
}

inline void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.parts.size() << " parts, " << s.nets.size() << " nets, " << s.wires << " wires, "
        << s.vertices << " vertices, " << s.segments << " segments";
}

}  // namespace circuitfile

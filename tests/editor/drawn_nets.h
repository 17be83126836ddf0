#pragma once
// The drawn nets of a schematic, as the wiring shows them: vertices joined
// by segments or standing on one point share a net.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"

// Each vertex's net, numbered from 0.
inline std::map<const CVertex*, int> DrawnNets(CCktDoc& doc) {
    std::map<std::pair<int32_t, int32_t>, std::vector<CVertex*>> atPoint;
    for (CElementInList* e : doc.GetVertices())
        if (auto* v = static_cast<CVertex*>(e)) atPoint[{v->x, v->y}].push_back(v);
    std::map<const CVertex*, int> netOf;
    int nets = 0;
    for (CElementInList* e : doc.GetVertices()) {
        auto* start = static_cast<CVertex*>(e);
        if (start == nullptr || netOf.count(start) != 0) continue;
        std::vector<CVertex*> stack{start};
        while (!stack.empty()) {
            CVertex* v = stack.back();
            stack.pop_back();
            if (!netOf.emplace(v, nets).second) continue;
            for (CSegment* s : v->GetSegments())
                for (int end = 0; end < 2; ++end)
                    if (s->GetEnd(end) != nullptr) stack.push_back(s->GetEnd(end));
            for (CVertex* same : atPoint[{v->x, v->y}]) stack.push_back(same);
        }
        ++nets;
    }
    return netOf;
}

// Every pin of every part, as "part.pin", grouped by the drawn net it is
// on; a pin on no wiring is a net of its own.
inline std::set<std::set<std::string>> NetsOfPins(CCktDoc& doc) {
    const std::map<const CVertex*, int> netOf = DrawnNets(doc);
    int loose = static_cast<int>(netOf.size());
    std::map<int, std::set<std::string>> grouped;
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr || part->GetExtPins() == nullptr) continue;
        int index = 0;
        for (CElementInList* p : part->GetExtPins()->Group(0)) {
            auto* pin = static_cast<CExtPin*>(p);
            const std::string name = part->GetInstanceName() + "." + std::to_string(index++);
            const auto at = pin != nullptr && pin->GetVertex() != nullptr
                                ? netOf.find(pin->GetVertex())
                                : netOf.end();
            grouped[at != netOf.end() ? at->second : loose++].insert(name);
        }
    }
    std::set<std::set<std::string>> out;
    for (auto& [net, pins] : grouped) out.insert(pins);
    return out;
}

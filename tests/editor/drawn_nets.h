#pragma once
// The drawn nets of a schematic, as the wiring shows them: vertices joined
// by segments or standing on one point share a net.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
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

inline std::string WireText(CPoint a, CPoint b) {
    return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) +
           "," + std::to_string(b.y) + ")";
}

// A segment as "x1,y1-x2,y2", the smaller end first.
inline std::string SegmentText(const CSegment* s) {
    CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    return std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
           std::to_string(b.y);
}

// Every segment as SegmentText, sorted.
inline std::vector<std::string> SegmentTexts(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetSegments())
        if (auto* s = static_cast<CSegment*>(e)) out.push_back(SegmentText(s));
    std::sort(out.begin(), out.end());
    return out;
}

// What the picture shows that the wiring does not hold: two segments of
// different nets on one line and sharing more than a point (or two of one
// net, a wire drawn twice), a vertex of one net on a segment of another,
// and a segment through a part's body (its inside, looked at in small
// steps). With the segments drawn before an edit (SegmentTexts), a wire
// twice over or through a part counts only where the edit drew it.
inline std::set<std::string> DrawnWrong(CCktDoc& doc,
                                        const std::vector<std::string>* drawnBefore = nullptr) {
    const std::map<const CVertex*, int> netOf = DrawnNets(doc);
    std::vector<CSegment*> segments;
    for (CElementInList* e : doc.GetSegments())
        if (auto* s = static_cast<CSegment*>(e)) segments.push_back(s);
    const auto old = [&](const CSegment* s) {
        return drawnBefore != nullptr &&
               std::binary_search(drawnBefore->begin(), drawnBefore->end(), SegmentText(s));
    };
    std::set<std::string> wrong;
    const auto net = [&](const CSegment* s) { return netOf.at(s->GetEnd(0)); };
    for (CSegment* s : segments) {
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        for (CSegment* t : segments) {
            if (t == s) continue;
            const CPoint c = t->GetEndPosition(0), d = t->GetEndPosition(1);
            if (!SegmentsOnOneLine(c, d, a, b)) continue;
            // Overlap along the common line, by the larger axis.
            const bool byX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
            const auto lo = [&](CPoint p, CPoint q) {
                return byX ? std::min(p.x, q.x) : std::min(p.y, q.y);
            };
            const auto hi = [&](CPoint p, CPoint q) {
                return byX ? std::max(p.x, q.x) : std::max(p.y, q.y);
            };
            if (std::max(lo(a, b), lo(c, d)) >= std::min(hi(a, b), hi(c, d))) continue;
            if (net(t) != net(s)) {
                wrong.insert("along " + WireText(a, b) + " " + WireText(c, d));
                continue;
            }
            // A wire of one net drawn twice over: one of them leads nowhere.
            const std::string first = SegmentText(s), second = SegmentText(t);
            if ((first < second || (first == second && s < t)) && !(old(s) && old(t)))
                wrong.insert("twice " + first + " " + second);
        }
        for (const auto& [v, n] : netOf)
            if (n != net(s) && IsInsideSegment(v->GetPosition(), a, b))
                wrong.insert("over " + WireText(v->GetPosition(), v->GetPosition()) + " " +
                             WireText(a, b));
        if (old(s)) continue;
        for (CElementInList* e : doc.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part == nullptr) continue;
            CRect r = part->GetBodyRect();
            r.NormalizeRect();
            // Named by the piece inside the body, which stays the same when
            // the wire around it is laid again in other segments.
            const std::string through = "through " + part->GetInstanceName() + " ";
            if (a.y == b.y) {
                const int32_t x0 = std::max(std::min(a.x, b.x), r.left);
                const int32_t x1 = std::min(std::max(a.x, b.x), r.right);
                if (r.top < a.y && a.y < r.bottom && x0 < x1)
                    wrong.insert(through + WireText({x0, a.y}, {x1, a.y}));
                continue;
            }
            if (a.x == b.x) {
                const int32_t y0 = std::max(std::min(a.y, b.y), r.top);
                const int32_t y1 = std::min(std::max(a.y, b.y), r.bottom);
                if (r.left < a.x && a.x < r.right && y0 < y1)
                    wrong.insert(through + WireText({a.x, y0}, {a.x, y1}));
                continue;
            }
            for (int k = 0; k <= 64; ++k) {
                const double x = a.x + (b.x - a.x) * k / 64.0, y = a.y + (b.y - a.y) * k / 64.0;
                if (x > r.left && x < r.right && y > r.top && y < r.bottom) {
                    wrong.insert(through + WireText(a, b));
                    break;
                }
            }
        }
    }
    return wrong;
}

// The points where a wire ends at nothing: no pin there and one segment
// end in all, whichever vertices stand on the point.
inline std::multiset<std::string> LooseEnds(CCktDoc& doc) {
    std::map<std::pair<int32_t, int32_t>, std::pair<int, bool>> ends;
    for (CElementInList* e : doc.GetVertices())
        if (auto* v = static_cast<CVertex*>(e)) {
            auto& [count, pinned] = ends[{v->x, v->y}];
            count += v->GetSegmentCount();
            pinned |= !v->GetPinRefs().IsEmpty();
        }
    std::multiset<std::string> loose;
    for (const auto& [at, end] : ends)
        if (end.first == 1 && !end.second)
            loose.insert(std::to_string(at.first) + "," + std::to_string(at.second));
    return loose;
}

// The deck's element lines (those of the parts, not the comments and
// control lines).
inline std::vector<std::string> ElementLines(CCktDoc& doc) {
    std::vector<std::string> lines;
    const std::string body = doc.GenerateDeckBody(true, 0, false, false);
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])))
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

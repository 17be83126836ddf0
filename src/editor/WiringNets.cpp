/*
 * Numbers groups of joined vertices by flooding along their segments from the first one asked
 * about, and keeps each number with a watch on its vertex's life.
 */
#include "editor/WiringNets.h"

#include <vector>

#include "model/Segment.h"
#include "model/Vertex.h"

int WiringNets::Label(CVertex* vertex) {
    if (vertex == nullptr) return -1;
    if (const int net = Of(vertex); net >= 0) return net;
    const int net = m_count++;
    std::vector<CVertex*> stack{vertex};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        // A vertex reached by several segments can be stacked more than once before it is
        // labelled; later copies end here.
        if (Of(v) == net) continue;
        Join(v, net);
        for (CSegment* s : v->GetSegments())
            for (int end = 0; end < 2; ++end)
                if (CVertex* far = s->GetEnd(end); far != nullptr && Of(far) != net)
                    stack.push_back(far);
    }
    return net;
}

int WiringNets::Of(const CVertex* vertex) const {
    const auto it = m_nets.find(vertex);
    return it != m_nets.end() && !it->second.alive.expired() ? it->second.net : -1;
}

void WiringNets::Join(CVertex* vertex, int net) {
    if (vertex != nullptr) m_nets[vertex] = {net, vertex->GetLifeToken().Watch()};
}

#pragma once
// Which drawn net each vertex stood on when it was first asked about: the
// vertices joined to it by segments. The wires the editor lays for the user
// (those a drag stretched) keep to their own net by it, so that a move never
// joins what the user did not join. A vertex made since, or one that is
// gone, is on no net here.
#include <unordered_map>

#include "model/LiveLink.h"
#include "platform/Geometry.h"

class CVertex;

class WiringNets {
public:
    // The vertex's net; the first time, every vertex joined to it is
    // labelled with it.
    int Label(CVertex* vertex);
    // The vertex's net, -1 when it has none.
    int Of(const CVertex* vertex) const;
    // A vertex made on a net.
    void Join(CVertex* vertex, int net);

private:
    struct Entry {
        int net;
        // A vertex made later at the same address is another vertex.
        LifeWatch alive;
    };
    std::unordered_map<const CVertex*, Entry> m_nets;
    int m_count = 0;
};

// What a wire laid for the user may join: its own net, and what lies where
// the user dropped its moving end.
struct OwnNet {
    WiringNets* nets = nullptr;
    int net = -1;
    CPoint dropped;
};

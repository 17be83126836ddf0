// The engine interface keeps the copy a graph document asks it to keep
// (after Edit Plots, or as the graph's window closes): the next graph of the
// same kinds, and the circuit file, then take the plots the user left.
#include "engine/SimIF.h"
#include "graphdoc/GraphDocHooks.h"

namespace {

class SimIFGraphHooks : public ChainedGraphDocHooks {
public:
    using ChainedGraphDocHooks::ChainedGraphDocHooks;

    void StoreGraphCopy(CSimIF& simIF, CGraphDoc& graph) override { simIF.StoreGraphCopy(&graph); }
};

const bool g_graphCopyHooksInstalled = [] {
    static SimIFGraphHooks hooks(GraphDocHooks::Install(nullptr));
    GraphDocHooks::Install(&hooks);
    return true;
}();

}  // namespace

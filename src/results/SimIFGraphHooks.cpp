// The engine interface keeps the copy a graph document asks it to keep
// (after Edit Plots, or as the graph's window closes): the next graph of the
// same kinds, and the circuit file, then take the plots the user left.
#include "engine/SimIF.h"
#include "graphdoc/GraphDocHooks.h"

namespace {

class SimIFGraphHooks : public GraphDocHooks {
public:
    explicit SimIFGraphHooks(GraphDocHooks* previous) : m_previous(previous) {}

    void StoreGraphCopy(CSimIF& simIF, CGraphDoc& graph) override { simIF.StoreGraphCopy(&graph); }

    // Everything else is the business of the hooks installed before.
    void AttachGraph(CDocument& results, CGraphDoc& graph) override {
        Next().AttachGraph(results, graph);
    }
    void DetachGraph(CDocument& results, CGraphDoc& graph) override {
        Next().DetachGraph(results, graph);
    }
    bool HasGraph(const CDocument& results, const CGraphDoc& graph) const override {
        return Next().HasGraph(results, graph);
    }
    std::string ResultsTitle(const CDocument& results) const override {
        return Next().ResultsTitle(results);
    }
    void MoveFrame(CView& view, int left, int top, int right, int bottom) override {
        Next().MoveFrame(view, left, top, right, bottom);
    }

private:
    GraphDocHooks& Next() const { return m_previous != nullptr ? *m_previous : m_standIn; }
    GraphDocHooks* m_previous;
    mutable GraphDocHooks m_standIn;
};

const bool g_graphCopyHooksInstalled = [] {
    static SimIFGraphHooks hooks(GraphDocHooks::Install(nullptr));
    GraphDocHooks::Install(&hooks);
    return true;
}();

}  // namespace

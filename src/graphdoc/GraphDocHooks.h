#pragma once
// What a graph document asks of the engine interface's graph copies and of
// the digital results document, whose owners install their own answers.
// Until they do, a stand-in keeps no copies and lists graphs with a digital
// results document in a table of its own, so the document works alone.
#include <string>

class CDocument;
class CGraphDoc;
class CSimIF;
class CView;

class GraphDocHooks {
public:
    virtual ~GraphDocHooks() = default;

    // The installed hooks; the stand-in when none was installed.
    static GraphDocHooks& Get();
    // Installs `hooks` (not owned) and returns the one it replaces; null
    // puts the stand-in back.
    static GraphDocHooks* Install(GraphDocHooks* hooks);

    // ---- graph copies of the engine interface ----
    // Keeps a copy of the graph as the template of its kinds' next graph;
    // the stand-in keeps none.
    virtual void StoreGraphCopy(CSimIF& simIF, CGraphDoc& graph) {}

    // ---- the digital results document ----
    // Lists the graph with the results document once.
    virtual void AttachGraph(CDocument& results, CGraphDoc& graph);
    virtual void DetachGraph(CDocument& results, CGraphDoc& graph);
    virtual bool HasGraph(const CDocument& results, const CGraphDoc& graph) const;
    // The title a trace of that results document is named after.
    virtual std::string ResultsTitle(const CDocument& results) const;

    // ---- the frame of a view ----
    // Moves the view's frame to the rectangle, shown and on top.
    virtual void MoveFrame(CView& view, int left, int top, int right, int bottom) {}
};

// Hooks installed over others: each answers what its owner knows and hands
// every other question to the hooks installed before it (or the stand-in).
class ChainedGraphDocHooks : public GraphDocHooks {
public:
    explicit ChainedGraphDocHooks(GraphDocHooks* previous) : m_previous(previous) {}

    void StoreGraphCopy(CSimIF& simIF, CGraphDoc& graph) override {
        Next().StoreGraphCopy(simIF, graph);
    }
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

protected:
    GraphDocHooks& Next() const { return m_previous != nullptr ? *m_previous : m_standIn; }

private:
    GraphDocHooks* m_previous;
    mutable GraphDocHooks m_standIn;
};

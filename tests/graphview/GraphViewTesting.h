#pragma once
// What the graph view tests share: a window that records what the view
// asks of it and paints into recordings, and graphs made from results
// filled as the engine session fills them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/GraphWindow.h"
#include "platform/RecordingDrawContext.h"
#include "results/RefCounted.h"
#include "results/SimulationResult.h"

class RecordingGraphWindow : public GraphWindow {
public:
    explicit RecordingGraphWindow(CGraphView& view, CRect client = {0, 0, 600, 400})
        : m_view(view), client(client) {
        view.SetWindow(this);
    }
    ~RecordingGraphWindow() override { m_view.SetWindow(nullptr); }

    CRect GetClientRect() const override { return client; }
    void Invalidate(bool) override {
        ++invalidations;
        pending = true;
    }
    void InvalidateRect(const CRect&, bool) override { Invalidate(true); }
    void UpdateWindow() override {
        if (pending) Paint();
    }
    void DrawNow(const std::function<void(DrawContext&)>& draw) override {
        now = std::make_unique<RecordingDrawContext>(CSize(client.Width(), client.Height()));
        draw(*now);
        ++drawNowCount;
    }
    void ScrollWindow(int, int, const CRect&) override {}
    void SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                      bool visible) override {
        (horizontal ? hBar : vBar) = {minimum, maximum, position, visible ? 1 : 0};
    }
    void SetCapture(bool) override {}
    void SetCursor(GraphCursor c) override { cursor = c; }
    void ShowPopupMenu(CPoint) override {}

    // A paint of the whole window, as the window system asks for one.
    RecordingDrawContext& Paint() {
        pending = false;
        painted = std::make_unique<RecordingDrawContext>(CSize(client.Width(), client.Height()));
        m_view.OnDraw(*painted);
        ++paints;
        return *painted;
    }

    CGraphView& m_view;
    CRect client;
    int invalidations = 0;
    bool pending = false;
    int paints = 0;
    int drawNowCount = 0;
    std::unique_ptr<RecordingDrawContext> painted;
    std::unique_ptr<RecordingDrawContext> now;
    std::array<int, 4> hBar{}, vBar{};
    GraphCursor cursor = GraphCursor::Arrow;
};

// A transient result of the run: "time" from the times, and one vector per
// name whose value at each time the function gives.
Ref<CSimulationResult> MakeResult(int16_t run, const std::vector<double>& times,
                                  const std::vector<std::string>& names,
                                  const std::function<double(const std::string&, double)>& value,
                                  int kind = 3);

// A graph of the result with the named plots (its index signal comes with
// them), shown in a view on a recording window.
struct GraphFixture {
    GraphFixture(CSimulationResult* result, const std::vector<std::string>& names,
                 CRect client = {0, 0, 600, 400});
    ~GraphFixture();
    CGraphDoc doc;
    CGraphView view;
    RecordingGraphWindow window{view};
    TSignal* Plot(const std::string& name) const;
};

// The line segments of a recording, as (x1, y1, x2, y2).
std::vector<std::array<int, 4>> Segments(const RecordingDrawContext& dc);
// The texts written, with where.
std::vector<std::pair<CPoint, std::string>> Texts(const RecordingDrawContext& dc);

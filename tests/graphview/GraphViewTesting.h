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
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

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
    void InvalidateRect(const CRect& rect, bool) override {
        invalidatedRects.push_back(rect);
        Invalidate(true);
    }
    void UpdateWindow() override {
        if (pending) Paint();
    }
    void DrawNow(const std::function<void(DrawContext&)>& draw) override {
        now = std::make_unique<RecordingDrawContext>(CSize(client.Width(), client.Height()));
        draw(*now);
        ++drawNowCount;
    }
    void ScrollWindow(int dx, int dy, const CRect& rect) override {
        scrolls.push_back({dx, dy, rect});
    }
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
    struct Scroll {
        int dx, dy;
        CRect rect;
    };
    std::vector<Scroll> scrolls;
    std::vector<CRect> invalidatedRects;
    GraphCursor cursor = GraphCursor::Arrow;
};

// A result of the run (transient unless `kind` says otherwise): "time" from the times, and one
// vector per name whose value at each time the function gives.
inline Ref<CSimulationResult> MakeResult(
    int16_t run, const std::vector<double>& times, const std::vector<std::string>& names,
    const std::function<double(const std::string&, double)>& value, int kind = 3);

// A long transient result made at once: "time" at i * dt and each named
// vector's value at row i from the function.
inline Ref<CSimulationResult> MakeLongResult(
    int32_t n, double dt, const std::vector<std::string>& names,
    const std::function<double(const std::string&, int32_t)>& value);

// A graph of the result with the named plots (its index signal comes with
// them), shown in a view (rectangular, polar or Smith) on a recording
// window.
template <class View>
struct ViewFixture {
    ViewFixture(CSimulationResult* result, const std::vector<std::string>& names,
                CRect client = {0, 0, 600, 400});
    ~ViewFixture() { view.AttachDocument(nullptr); }
    CGraphDoc doc;
    View view;
    RecordingGraphWindow window{view};
    TSignal* Plot(const std::string& name) const { return doc.FindSignal(name); }
};
using GraphFixture = ViewFixture<CGraphView>;

// The line segments of a recording, lines and polylines, as (x1, y1, x2,
// y2); lines of a dotted pen (the grid) are left out.
inline std::vector<std::array<int, 4>> Segments(const RecordingDrawContext& dc);
// The lines of the dotted pen: the grid.
inline std::vector<std::array<int, 4>> GridLines(const RecordingDrawContext& dc);
// The texts written, with where.
inline std::vector<std::array<int, 4>> GridLines(const RecordingDrawContext& dc) {
    std::vector<std::array<int, 4>> out;
    for (const DrawRecord& r : dc.Records())
        if (r.state.pen.style == PenStyle::Dot && r.op == DrawOp::LineTo && r.points.size() == 2)
            out.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    return out;
}

inline std::vector<std::pair<CPoint, std::string>> Texts(const RecordingDrawContext& dc);

// The drawing calls above the legend block: the plots, grid, scales and
// titles without the legend under them.
inline std::vector<DrawRecord> AboveLegend(const RecordingDrawContext& dc, CGraphView& view) {
    const int top = view.LegendBlock().top;
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : dc.Drawn()) {
        int y = r.rect.top;
        if (!r.points.empty()) {
            y = r.points[0].y;
            for (const CPoint& p : r.points) y = std::min(y, p.y);
        }
        if (y < top) out.push_back(r);
    }
    return out;
}

// The line segments among the records, as Segments gives them.
inline std::vector<std::array<int, 4>> Segments(const std::vector<DrawRecord>& records) {
    std::vector<std::array<int, 4>> out;
    for (const DrawRecord& r : records) {
        if (r.state.pen.style == PenStyle::Dot) continue;
        if (r.op == DrawOp::LineTo && r.points.size() == 2)
            out.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
        if (r.op == DrawOp::Polyline)
            for (size_t k = 1; k < r.points.size(); ++k)
                out.push_back({r.points[k - 1].x, r.points[k - 1].y, r.points[k].x, r.points[k].y});
    }
    return out;
}

inline Ref<CSimulationResult> MakeResult(
    int16_t run, const std::vector<double>& times, const std::vector<std::string>& names,
    const std::function<double(const std::string&, double)>& value, int kind) {
    Ref<CSimulationResult> r(new CSimulationResult(kind, nullptr, run, nullptr, nullptr));
    for (size_t i = 0; i < times.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        r->SetIndexSignalValue("time", times[i], row);
        for (const std::string& name : names)
            r->SetSignalValue(name, value(name, times[i]), row, 0);
    }
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) {
        if (s == nullptr) continue;
        s->SetResult(r.Get());
        s->SetShown(1);
    }
    return r;
}

template <class View>
ViewFixture<View>::ViewFixture(CSimulationResult* result, const std::vector<std::string>& names,
                               CRect client) {
    window.client = client;
    doc.SetTitle("amp-Transient-1");
    if (result != nullptr) {
        doc.AdoptResult(result);
        for (const std::string& name : names) {
            TSignal* plot = doc.AddSignal(result->FindSignal(name), true, false, false);
            if (plot != nullptr) doc.AssignPlotColor(*plot);
        }
    }
    view.AttachDocument(&doc);
}

inline std::vector<std::array<int, 4>> Segments(const RecordingDrawContext& dc) {
    std::vector<std::array<int, 4>> out;
    for (const DrawRecord& r : dc.Records()) {
        if (r.state.pen.style == PenStyle::Dot) continue;
        if (r.op == DrawOp::LineTo && r.points.size() == 2)
            out.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
        if (r.op == DrawOp::Polyline)
            for (size_t k = 1; k < r.points.size(); ++k)
                out.push_back({r.points[k - 1].x, r.points[k - 1].y, r.points[k].x, r.points[k].y});
    }
    return out;
}

inline std::vector<std::pair<CPoint, std::string>> Texts(const RecordingDrawContext& dc) {
    std::vector<std::pair<CPoint, std::string>> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut && !r.points.empty()) out.emplace_back(r.points[0], r.text);
    return out;
}

inline Ref<CSimulationResult> MakeLongResult(
    int32_t n, double dt, const std::vector<std::string>& names,
    const std::function<double(const std::string&, int32_t)>& value) {
    Ref<CSimulationResult> r =
        MakeResult(1, {0.0}, names, [](const std::string&, double) { return 0.0; });
    for (TSignal* s : r->GetSignals()) {
        if (s == nullptr) continue;
        // Filled in place: growing one value at a time would copy the
        // array over and over.
        auto* data = new CRealVector(n);
        for (int32_t i = 0; i < n; ++i)
            data->SetRealAt(i, s->IsIndex() ? i * dt : value(s->GetName(), i));
        // The vector's expression reads the new values, not the first row's.
        s->SetExpression(nullptr);
        s->SetData(data);
        s->ResetRange();
        s->SetMonotonicDirty();
    }
    return r;
}

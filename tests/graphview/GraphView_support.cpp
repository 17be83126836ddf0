/*
 * Builds made-up results and a connected document, view and window for the view tests, and turns
 * recorded drawing into lists that can be compared. A result is filled row by row from a function
 * of name and time, then its signals are tied to it and shown. The fixture adds the chosen signals
 * to the document before it attaches the view, and detaches the view before its members go.
 */
#include "GraphViewTesting.h"

#include "results/Signal.h"

Ref<CSimulationResult> MakeResult(int16_t run, const std::vector<double>& times,
                                  const std::vector<std::string>& names,
                                  const std::function<double(const std::string&, double)>& value,
                                  int kind) {
    Ref<CSimulationResult> r(new CSimulationResult(kind, nullptr, run, nullptr, nullptr));
    for (size_t i = 0; i < times.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        r->SetIndexSignalValue("time", times[i], row);
        for (const std::string& name : names) r->SetSignalValue(name, value(name, times[i]), row, 0);
    }
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) {
        // The signal list can hold null entries.
        if (s == nullptr) continue;
        s->SetResult(r.Get());
        s->SetShown(1);
    }
    return r;
}

GraphFixture::GraphFixture(CSimulationResult* result, const std::vector<std::string>& names,
                           CRect client) {
    window.client = client;
    doc.SetTitle("amp-Transient-1");
    // A null result gives a titled document without plots.
    if (result != nullptr) {
        doc.AdoptResult(result);
        for (const std::string& name : names) {
            TSignal* plot = doc.AddSignal(result->FindSignal(name), true, false, false);
            if (plot != nullptr) doc.AssignPlotColor(*plot);
        }
    }
    view.AttachDocument(&doc);
}

GraphFixture::~GraphFixture() { view.AttachDocument(nullptr); }

TSignal* GraphFixture::Plot(const std::string& name) const { return doc.FindSignal(name); }

// Keeps the drawing order, each segment as x and y of the start, then of the end.
std::vector<std::array<int, 4>> Segments(const RecordingDrawContext& dc) {
    std::vector<std::array<int, 4>> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.points.size() == 2)
            out.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    return out;
}

std::vector<std::pair<CPoint, std::string>> Texts(const RecordingDrawContext& dc) {
    std::vector<std::pair<CPoint, std::string>> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut && !r.points.empty()) out.emplace_back(r.points[0], r.text);
    return out;
}

/*
 * Builds a one-point result through MakeResult, then swaps each signal's data for a real index or
 * a complex vector. ChartFixture hands that result to a document, adds and colours one plot per
 * named vector, and attaches the view last. Tests then act on the view and paint through the
 * window, which records the drawing.
 */
#pragma once
// What the chart view tests share: results of complex points and a chart
// view of them on a recording window.
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "GraphViewTesting.h"

using Points = std::vector<std::complex<double>>;

// A result whose named vectors hold the given complex points, the index
// counting 1, 2, 3, ...
inline Ref<CSimulationResult> MakeComplexResult(
    const std::vector<std::pair<std::string, Points>>& plots) {
    std::vector<std::string> names;
    for (const auto& p : plots) names.push_back(p.first);
    // The first plot sets the index length, so the list must not be empty; five points there give
    // an index of 1.0 to 5.0. Other plots keep their own lengths.
    const auto n = static_cast<int32_t>(plots.front().second.size());
    Ref<CSimulationResult> r =
        MakeResult(1, {0.0}, names, [](const std::string&, double) { return 0.0; });
    for (TSignal* s : r->GetSignals()) {
        if (s == nullptr) continue;
        CVirtualData* data;
        if (s->IsIndex()) {
            auto* v = new CRealVector(n);
            for (int32_t i = 0; i < n; ++i) v->SetRealAt(i, i + 1.0);
            data = v;
        } else {
            // There is no break, so if a name occurs twice the later entry's points are used.
            const Points* points = nullptr;
            for (const auto& p : plots)
                if (p.first == s->GetName()) points = &p.second;
            auto* v = new CComplexVector(static_cast<int32_t>(points->size()));
            for (size_t i = 0; i < points->size(); ++i) {
                v->GetRealArray()->Data()[i] = (*points)[i].real();
                v->GetImagArray()->Data()[i] = (*points)[i].imag();
            }
            data = v;
            s->SetComplex(1);
        }
        s->SetExpression(nullptr);
        s->SetData(data);
        // These follow SetData so that a range or order found from the one-point data is not kept.
        s->ResetRange();
        s->SetMonotonicDirty();
    }
    return r;
}

template <class View>
struct ChartFixture {
    ChartFixture(const std::vector<std::pair<std::string, Points>>& plots,
                 CRect client = {0, 0, 600, 500}) {
        window.client = client;
        doc.SetTitle("net-Network-1");
        doc.m_impedanceGridColor = RGB(200, 0, 0);
        doc.m_admittanceGridColor = RGB(0, 0, 200);
        Ref<CSimulationResult> r = MakeComplexResult(plots);
        doc.AdoptResult(r.Get());
        for (const auto& p : plots) {
            TSignal* plot = doc.AddSignal(r->FindSignal(p.first), true, false, false);
            if (plot != nullptr) doc.AssignPlotColor(*plot);
        }
        view.AttachDocument(&doc);
    }
    // Detaches the view while the document still exists, before the members are destroyed.
    ~ChartFixture() { view.AttachDocument(nullptr); }
    RecordingDrawContext& Paint() { return window.Paint(); }
    TSignal* Plot(const std::string& name) const { return doc.FindSignal(name); }
    // The chart's geometry after a drawing.
    void Geometry(int& cx, int& cy, int& r) { view.ComputeChartGeometry(0, cx, cy, r); }

    // Declaration order matters: the window is built on the view, so the view must come before it.
    CGraphDoc doc;
    View view;
    RecordingGraphWindow window{view};
};

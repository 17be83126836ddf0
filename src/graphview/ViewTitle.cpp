/*
 * Builds the caption of a graph window and stores a title in the document behind a view. The
 * caption takes its middle part from a fixed table indexed by the analysis kind, so the position
 * of an entry in that table is its meaning. Storing goes from the view to its document and does
 * nothing unless that document is a graph document.
 */
#include "graphview/ViewTitle.h"

#include <array>

#include "graphdoc/GraphDoc.h"
#include "platform/View.h"

std::string_view ViewTitleKindName(int kind) {
    // Window titles keep their own names where they differ from the result
    // titles (kinds 20, 21, 22 and 25).
    static constexpr std::array<std::string_view, 30> kNames = {
        "Operating Point",
        "DC Transfer",
        "Small Signal AC",
        "Transient",
        "Distortion",
        "Distortion 2nd Harmonic",
        "Distortion 3rd Harmonic",
        "Distortion F1-F2",
        "Distortion F1+F2",
        "Distortion (2F1) - F2",
        "Noise",
        "Integrated Noise",
        "Fourier",
        "Pole-Zero",
        "Transfer Function",
        "Sensitivity",
        "",
        "Device Parameters",
        "Device Model Parameters",
        "Linearized Transient",
        "Stepped Transient",
        "DC Dual Transfer",
        "Stepped AC sweep",
        "Monte Carlo Operating Point",
        "Monte Carlo DC Sweep",
        "Monte Carlo AC",
        "Monte Carlo Transient",
        "AC Sensitivity",
        "",
        "General",
    };
    // The test comes before the cast, since a negative kind would turn into a huge index. Both -1
    // and 30 give an empty name.
    if (kind < 0 || kind >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(kind)];
}

// Base "amp", run 2 and kind 3 give "amp-Transient-2". A kind without a name keeps both dashes, so
// kind 16 gives "amp--2".
std::string BuildViewTitle(std::string_view base, int runNumber, int kind) {
    std::string title(base);
    title += '-';
    title += ViewTitleKindName(kind);
    title += '-';
    title += std::to_string(runNumber);
    return title;
}

void SetViewTableTitle(CView* view, const std::string& text) {
    // A null view, a view without a document and a document of another type all end as a null
    // pointer here.
    auto* graph = view != nullptr ? dynamic_cast<CGraphDoc*>(view->GetDocument()) : nullptr;
    if (graph != nullptr) graph->m_tableTitle = text;
}

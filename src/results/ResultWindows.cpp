/*
 * Finds the document behind a workspace tree item by its title, picks a frame that shows it, then
 * restores and activates that frame.
 */
#include "results/ResultWindows.h"

#include "app/CircuitProject.h"
#include "graphdoc/GraphDoc.h"
#include "platform/View.h"
#include "results/SimResParent.h"

namespace {

CFrameWnd* WindowOf(const CGraphDoc& graph) {
    CView* view = graph.GetPlotView();
    if (view == nullptr) view = graph.FindTableView();
    return view != nullptr ? view->GetParentFrame() : nullptr;
}

}  // namespace

bool BringResultWindowForward(CCircuitProject& project, bool graphItem, const std::string& title) {
    CFrameWnd* frame = nullptr;
    if (graphItem) {
        // The cast gives null for an unknown title or another kind of document, which ends in
        // false below.
        if (auto* graph = dynamic_cast<CGraphDoc*>(project.FindGraphByTitle(title)))
            frame = WindowOf(*graph);
    } else if (auto* results = dynamic_cast<CSimResParent*>(project.FindResultsByTitle(title))) {
        for (CGraphDoc* graph : results->GetGraphs()) {
            // The assignment inside the condition keeps the first frame found; graphs without a
            // window are passed over.
            if (graph != nullptr && (frame = WindowOf(*graph)) != nullptr) break;
        }
    }
    if (frame == nullptr) return false;
    frame->ActivateFrame(kShowRestore);
    return true;
}

#pragma once
// What a graph document asks of the views that show it. The rectangular,
// polar, Smith, timing and table views implement it beside their view
// class; the document reaches them through `GraphDocViewOf`. Every request
// has a do-nothing answer, so a view implements only what it draws, and a
// document with no view (tests, graph copies) works the same.
#include "platform/View.h"

class CGraphDoc;
class TSignal;

class GraphDocView {
public:
    virtual ~GraphDocView() = default;

    // ---- plots ----
    // A plot was added or its values changed: the view checks that its
    // scales still cover the plots' data.
    virtual void CheckRange() {}
    // The view's current Y range, used as a new plot's display range when
    // all plots share one scale; false when the view has none yet.
    virtual bool GetCurrentYRange(double& top, double& bottom) const { return false; }
    // The X values at the plot area's left and right edges; false when the
    // view has no range yet.
    virtual bool GetCurrentXRange(double& left, double& right) const { return false; }
    // The Y range computed again from the shown plots.
    virtual void ComputeYAxisRange() {}
    // The shown Y range computed again from the shown plots.
    virtual void ComputeYFitRange() {}
    // Values arrived for the plots: each rescans its extremes.
    virtual void MarkPlotsChanged() {}
    // The remembered zoom ranges taken again from the current ones.
    virtual void RenewZoomRanges() {}
    // A finished run: the shown and fitted X ranges become the data's extent.
    virtual void ResetXRangeToData() {}
    // A new run delivers into the graph: the view starts over on it, its
    // first shown plot active and every plot scaled to fit.
    virtual void PrepareForRun() {}
    // The data's extremes scanned again, plots without an index signal
    // linked to the graph's.
    virtual void UpdateDataRange() {}
    // The plot list changed: the plot area's layout is built again.
    virtual void Relayout() {}
    // The legend drawn inside the graph ("Show Embedded Legend").
    virtual bool IsLegendShown() const { return true; }
    virtual void ShowLegend(bool shown) {}
    // Drawn again as it stands.
    virtual void Redraw() {}
    // New data arrived: scales fitted or extended, then drawn again.
    virtual void RefreshAfterNewData() {}
    // The window title built again from the document.
    virtual void UpdateTitle() {}

    // The view leaves the document (its window closes): it keeps what the
    // next graph starts from.
    virtual void LeavingDocument(CGraphDoc& doc) {}

    // Every plot scaled to fit the plot area ("Scale all to Fit Size").
    virtual void ScaleAllToFit() {}
    // The graph's settings were written back: the view shows the custom
    // axis limits while they are in force, and fits the data again when
    // they were (`wereCustom`) and no longer are.
    virtual void TakeAxisLimits(bool wereCustom) {}

    // ---- table views ----
    // The grid refilled from the document's signals and traces.
    virtual void RebuildTable() {}
    // The point lines that became available since the last fill added;
    // true when a value was placed. `redrawAtOnce` redraws each cell as it
    // is written (a stepping digital run).
    virtual bool AppendPoint(bool redrawAtOnce) { return false; }
    // The column of a signal or trace that left the document.
    virtual void RemoveSignalLine(TSignal& signal) {}

    // ---- timing views ----
    // The width in pixels the traces are drawn in (the client width less the
    // name column); 0 when the view does not draw traces.
    virtual int TraceAreaWidth() const { return 0; }
};

// The view's side that serves the document, or null for a view that does
// not show graph documents.
inline GraphDocView* GraphDocViewOf(CView* view) { return dynamic_cast<GraphDocView*>(view); }

#pragma once
// The sibling windows of a graph: a table of its plots and traces, the
// polar, Smith or rectangular view of its result, and the timing diagram
// of its traces, each a graph document of its own kind.
#include "graphdoc/GraphDoc.h"

// The new sibling joins the graph's project, under its present title, so
// the project finds it and closes it with the rest, and it becomes the
// current graph.
void AdoptSibling(const CGraphDoc& graph, CGraphDoc& sibling);

// Fills `table`, a new document of the table template, from `graph`: the
// stored table copy's settings (else the graph's), the result, the copy's
// plots, then the result's vectors and the graph's plots sharing values.
void FillTableSibling(const CGraphDoc& graph, CGraphDoc& table);
// The Table View command: the present table window, else a new one for a
// graph with a result or, without one, for its digital results.
void OpenTableSibling(CGraphDoc& graph);

// Fills `sibling`, a new document of the polar, Smith or graph template,
// from `graph`: settings of the stored copy of that kind (else the
// graph's), the result, the index signals and the plots the kind takes
// (a chart: complex ones), sharing their values; it joins the project.
void FillViewSibling(CGraphDoc& graph, CGraphDoc& sibling, GraphKind kind);
// "Polar Graph View", "Smith Graph View" and the rectangular one: the
// present sibling's window, else a new one (charts only with complex
// data). The new document, or null.
CGraphDoc* OpenViewSibling(CGraphDoc& graph, GraphKind kind);
// Fills a new table or timing document from the graph's traces, sharing
// their histories, with the graph's digital results and a "-Table" or
// "-Trace" title unique in the project.
void FillDigitalSibling(CGraphDoc& graph, CGraphDoc& sibling, GraphKind kind);
// Each trace of the graph that is not orphaned shown by `sibling` too: a
// same-named trace there records into its history, else a copy sharing it
// joins; both point at the graph's digital results, which list `sibling`.
void ShareTraces(const CGraphDoc& graph, CGraphDoc& sibling);
// "Graph View": the graph's own plot window, else a new window for it (a
// timing diagram for a graph with digital results only).
void OpenGraphWindow(CGraphDoc& graph);
// "Timing Diagram View": the present timing window, else a new one for a
// graph with digital results. The new document, or null.
CGraphDoc* OpenTraceSibling(CGraphDoc& graph);

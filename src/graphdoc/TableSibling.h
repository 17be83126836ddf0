#pragma once
// The table window of a result graph: a sibling graph document of kind
// table that lists the graph's plots and the result's vectors.
class CGraphDoc;

// Fills `table`, a new document of the table template, from `graph`: the
// stored table copy's settings (else the graph's), the result, the copy's
// plots, then the result's vectors and the graph's plots sharing values.
void FillTableSibling(const CGraphDoc& graph, CGraphDoc& table);
// The Table View command: the present table window, else a new one for a
// graph with a result.
void OpenTableSibling(CGraphDoc& graph);

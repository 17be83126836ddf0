#pragma once
// "Edit Digital Traces": the list of a timing diagram's traces in display
// order, on copies its caller gives it, with showing, hiding, moving and
// editing one trace. The caller applies the copies afterwards through
// OrderTracesByCopies.
#include <functional>
#include <string>
#include <vector>

class CElementInList;
class TDigitalSignal;

class CEditDigitalTracesDlg {
public:
    // The copies stay the caller's; the dialog reorders them in place.
    CEditDigitalTracesDlg(std::vector<TDigitalSignal*>& traces, std::string graphName);

    // The list filled, the first line selected and shown.
    void OnInitDialog();
    // The list box's lines: each trace not marked deleted by name, a hidden
    // one as "*" and its name.
    const std::vector<std::string>& ListTexts() const { return m_lines; }
    int GetSelection() const { return m_selection; }
    // The list's selection moved (-1: none).
    void OnSelChange(int line);
    // "Show  Plot" (and a double click): the selected trace shown or hidden.
    void OnShowPlot();
    void OnShowAll();
    void OnHideAll();
    void OnMoveUp();
    void OnMoveDown();
    // "Edit Plot": "Edit Digital Signal" on a copy of the selected trace.
    void OnEditPlot();
    // OK: the selected trace takes the check box.
    void OnOK();

    // The trace a line stands for; null for no line.
    TDigitalSignal* TraceAtLine(int line) const;

    std::string currentName;
    int32_t showFlag = 0;
    std::string graphName;

private:
    void Refill();
    void ShowCurrent();
    bool HasSelection() const;
    // Swaps the traces of two lines, and their indexes.
    void SwapLines(int a, int b);

    std::vector<TDigitalSignal*>& m_traces;
    std::vector<std::string> m_lines;
    // The position in m_traces of each line.
    std::vector<size_t> m_lineTrace;
    int m_selection = -1;
};

// The Qt form runs over this data: the copies and the graph's name.
struct EditDigitalTracesDlgData;

// The traces in their new order after a list editor: each trace takes the
// settings of its same-named copy (the copy at its own place first, else
// the first of that name) through `take` and goes to that copy's place; a
// trace without one keeps its settings and goes after the others. None is
// lost and every place is taken once. The copies' indexes become their
// positions.
std::vector<CElementInList*> OrderTracesByCopies(
    const std::vector<CElementInList*>& traces, const std::vector<CElementInList*>& copies,
    const std::function<void(CElementInList& trace, const CElementInList& copy)>& take);

// "Edit Signal List" of the trace settings dialog: "Edit Digital Traces" on
// copies of the list's traces; on OK the list takes the copies' order and
// settings (OrderTracesByCopies). The copies go either way. True on OK.
bool EditSignalList(std::vector<CElementInList*>& traceList, const std::string& graphName);

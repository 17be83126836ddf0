// Keeping the plot list consistent: finding signals and traces by name,
// positions and name maps, the active plot and marks, removals, and the
// workspace tree's plot items.
#include <algorithm>
#include <string>

#include "app/CircuitProject.h"
#include "app/WorkspaceTreeSink.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Makes the keys of both position maps. Writing and looking up must use the same form, or a name
// differing only in case would not be found. The cast keeps characters above 127 from reaching
// tolower as negative values.
std::string LowerGraphDocSignals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An element that is not a TSignal comes back as null, so callers test the result before using it.
TSignal* TraceAt(const CMyObArray& traces, int i) {
    return dynamic_cast<TSignal*>(traces.GetElement(i));
}

}  // namespace

// Null can mean a position outside the list as well as an emptied slot inside it, since
// RemoveEmptySignals leaves null entries behind.
TSignal* CGraphDoc::GetSignalAt(int position) const {
    if (position < 0 || position >= GetSignalCount()) return nullptr;
    return m_signals[static_cast<size_t>(position)];
}

// Exchanges the pointer and nothing else: counts, the position map and the signal's own index are
// left to the caller. A position outside the list throws, because at() checks it.
void CGraphDoc::SetSignalAt(int position, TSignal* signal) {
    m_signals.at(static_cast<size_t>(position)) = signal;
}

// The graph takes its own count on the signal. If the name is already in the map, the entry moves
// to the new signal, so a lookup finds the one appended last. The signal must not be null.
int CGraphDoc::AppendSignal(TSignal* signal) {
    const int position = GetSignalCount();
    m_signals.push_back(signal);
    signal->SetIndex(position);
    signal->AddRef();
    m_signalPositions[LowerGraphDocSignals(signal->GetName())] = position;
    return position;
}

// ---- lookup and counts ----------------------------------------------------------

TSignal* CGraphDoc::FindSignal(const std::string& name, bool) const {
    // The map gives the place to look, and the signal there must still carry the name. A name
    // absent from the map ends the search at once, so the map has to be rebuilt after names or
    // slots change.
    const std::string key = LowerGraphDocSignals(name);
    auto it = m_signalPositions.find(key);
    if (it == m_signalPositions.end()) return nullptr;
    if (it->second >= 0 && it->second < GetSignalCount()) {
        TSignal* at = m_signals[static_cast<size_t>(it->second)];
        if (at != nullptr && SameNameNoCase(at->GetName(), name)) return at;
        // The slot no longer matches the map, for example after a rename, so the list is searched
        // in order and the first match is taken.
        for (TSignal* s : m_signals)
            if (s != nullptr && SameNameNoCase(s->GetName(), name)) return s;
    }
    return FindDigitalSignal(key);
}

TSignal* CGraphDoc::FindDigitalSignal(const std::string& name) const {
    // Reads the whole list instead of stopping at the first match, because a second trace of the
    // same name makes the answer ambiguous. The user is then told and the caller gets null, as if
    // nothing had been found.
    TSignal* found = nullptr;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        TSignal* t = TraceAt(m_digitalTraces, i);
        if (t == nullptr || !SameNameNoCase(t->GetName(), name)) continue;
        if (found != nullptr) {
            ShowMessage("There may be two signals with the same name '" + name +
                            "'.  This may cause problems.  Look at markers and probes and  "
                            "sources for duplicate names and change the names of the markers "
                            "if possible.",
                        MsgButtons::Ok, MsgIcon::Warning);
            return nullptr;
        }
        found = t;
    }
    return found;
}

TSignal* CGraphDoc::GetIndexSignal() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->IsIndex()) return s;
    return nullptr;
}

// Searches from the end, whereas GetIndexSignal searches from the front. With index signals at 0
// and 4 this answers 4 and GetIndexSignal returns the one at 0.
int CGraphDoc::FindIndexSignalPos() const {
    for (int i = GetSignalCount() - 1; i >= 0; --i)
        if (m_signals[static_cast<size_t>(i)] != nullptr &&
            m_signals[static_cast<size_t>(i)]->IsIndex())
            return i;
    return -1;
}

// With no index signal the position is -1, which GetSignalAt turns into null.
TSignal* CGraphDoc::GetLastIndexSignal() const { return GetSignalAt(FindIndexSignalPos()); }

int CGraphDoc::CountVisiblePlots() const {
    return static_cast<int>(std::count_if(m_signals.begin(), m_signals.end(),
                                          [](TSignal* s) { return s != nullptr && s->IsShown(); }));
}

// Counts the shown signals ahead of this one. With slots shown, hidden, shown, the third gets 1.
// Null gives 65535, and a signal that is not in the list gets the number of all shown ones.
int CGraphDoc::VisiblePosition(const TSignal* signal) const {
    if (signal == nullptr) return 65535;
    int n = 0;
    for (TSignal* s : m_signals) {
        if (s == signal) break;
        if (s != nullptr && s->IsShown()) ++n;
    }
    return n;
}

// The index signal decides the count. Without one, the first signal present stands in for the
// rest, and an empty list has 0 points.
int32_t CGraphDoc::GetPointCount() const {
    if (TSignal* index = GetIndexSignal()) return index->GetCount();
    for (TSignal* s : m_signals)
        if (s != nullptr) return s->GetCount();
    return 0;
}

// A finished result without an index signal answers -1, which is distinct from 0 points. While
// data arrives, the larger of the delivered count and the index's own count is used: 120 delivered
// and 100 in the index give 120.
int32_t CGraphDoc::GetDisplayPointCount() const {
    TSignal* index = GetIndexSignal();
    const bool arriving = m_simResult != nullptr && m_simResult->IsReceiving();
    if (!arriving) return index != nullptr ? GetPointCount() : -1;
    const int32_t delivered = m_simResult->m_pointCount;
    if (index == nullptr) return delivered < 0 ? -1 : delivered;
    return std::max(delivered, GetPointCount());
}

// Only the first and the last index value are examined, and both must be above zero. An index
// without points rules the logarithmic axis out.
int CGraphDoc::CanUseLogX() const {
    TSignal* index = GetIndexSignal();
    if (index == nullptr) return 0;
    const int32_t n = index->GetCount();
    if (n < 1) return 0;
    return index->GetValue(0) > 0 && index->GetValue(n - 1) > 0 ? 1 : 0;
}

// One shown plot that reaches zero or below is enough to refuse. Hidden plots and the index do not
// count, so a graph showing none allows it.
int CGraphDoc::CanUseLogY() const {
    for (TSignal* s : m_signals) {
        if (s == nullptr || !s->IsShown() || s->IsIndex()) continue;
        if (s->GetMin() <= 0) return 0;
    }
    return 1;
}

// A bracket in the name is not enough: the signal must also be flagged as primitive or be an
// operand.
bool CGraphDoc::HasPlotFamilies() const {
    return std::any_of(m_signals.begin(), m_signals.end(), [](TSignal* s) {
        return s != nullptr && s->GetName().find('[') != std::string::npos &&
               (s->IsPrimitiveFlagged() || s->IsOperand());
    });
}

bool CGraphDoc::HasDeepSignals() const {
    return std::any_of(m_signals.begin(), m_signals.end(), [](TSignal* s) {
        return s != nullptr && s->GetExpressionText().find(':') != std::string::npos;
    });
}

// ---- active plot and marks ---------------------------------------------------------

TSignal* CGraphDoc::GetActivePlot() {
    // Reading also sets the active flag on the signal found, which is why the method is not const.
    // Flags on other signals are not cleared; SetActivePlot does that.
    TSignal* s = GetSignalAt(m_activePlot);
    if (s != nullptr) s->SetActive(true);
    return s;
}

// The position is taken from the signal's own index, which must therefore match its slot. Null
// clears the flags but leaves the stored position as it is.
void CGraphDoc::SetActivePlot(TSignal* signal) {
    for (TSignal* s : m_signals)
        if (s != nullptr) s->SetActive(s == signal);
    if (signal != nullptr) m_activePlot = signal->GetIndex();
}

// When the stored position lies outside the list, only null counts as active. With families
// grouped, the active plot is asked to match the name without its bracketed parts, so other
// members of a family can count as active too.
bool CGraphDoc::IsActivePlot(const TSignal* signal) const {
    TSignal* active = GetSignalAt(m_activePlot);
    if (m_activePlot < 0 || m_activePlot >= GetSignalCount()) return signal == nullptr;
    if (signal == nullptr || active == nullptr) return signal == active;
    if (m_groupFamilies == 0) return signal == active;
    return active->NameMatches(StripBracketedParts(signal->GetName()));
}

// An active plot that is not the index is kept even if it is hidden. A replacement is searched
// from the end of the list, and only the position is set, not the signals' active flags.
void CGraphDoc::EnsureActivePlot() {
    if (CountVisiblePlots() < 1) return;
    TSignal* active = GetSignalAt(m_activePlot);
    if (active != nullptr && !active->IsIndex()) return;
    for (int i = GetSignalCount() - 1; i >= 0; --i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s != nullptr && s->IsShown() && !s->IsIndex()) {
            m_activePlot = i;
            return;
        }
    }
}

// Stricter than EnsureActivePlot: a hidden active plot is replaced. The search starts at the front
// and goes through SetActivePlot, so the flags follow. With nothing to show, the position becomes
// -1 and the answer is null.
TSignal* CGraphDoc::EnsureVisibleActivePlot() {
    TSignal* active = GetSignalAt(m_activePlot);
    if (active != nullptr && active->IsShown()) return active;
    for (TSignal* s : m_signals) {
        if (s != nullptr && s->IsShown() && !s->IsIndex()) {
            SetActivePlot(s);
            return s;
        }
    }
    m_activePlot = -1;
    return nullptr;
}

// At most one signal ends up marked; passing null clears the marks.
void CGraphDoc::SetSingleMark(TSignal* signal) {
    for (TSignal* s : m_signals)
        if (s != nullptr) s->SetSinglePlot(s == signal ? 1 : 0);
}

TSignal* CGraphDoc::FindMarkedVisiblePlot() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->IsSinglePlot() && s->IsShown()) return s;
    return nullptr;
}

// ---- positions and maps -----------------------------------------------------------------

void CGraphDoc::ResetSignalIndexes() {
    // Links all signals to the first index signal and numbers them by slot. Without an index
    // signal the existing links are left alone.
    TSignal* index = GetIndexSignal();
    for (int i = 0; i < GetSignalCount(); ++i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s == nullptr) continue;
        if (index != nullptr) s->SetIndexSignal(index);
        s->SetIndex(i);
    }
}

// Brings the map and the signals' own indexes back in line with the slots. Null slots are skipped
// but still count, so later signals keep their numbers. If "V1" stands at 0 and "v1" at 3, the
// shared key ends up at 3.
void CGraphDoc::RebuildSignalPositions() {
    m_signalPositions.clear();
    for (int i = 0; i < GetSignalCount(); ++i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s == nullptr) continue;
        m_signalPositions[LowerGraphDocSignals(s->GetName())] = i;
        s->SetIndex(i);
    }
}

void CGraphDoc::RebuildTracePositions() {
    m_tracePositions.clear();
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        TSignal* t = TraceAt(m_digitalTraces, i);
        if (t == nullptr) continue;
        m_tracePositions[LowerGraphDocSignals(t->GetName())] = i;
        t->SetIndex(i);
    }
}

// ---- removals -----------------------------------------------------------------------------

void CGraphDoc::RemoveSignalAt(int position) {
    TSignal* s = GetSignalAt(position);
    if (s == nullptr) return;
    // The removed plot keeps its slot, so no other plot moves and the active
    // position stays; removing the active plot itself lets EnsureActivePlot
    // choose another.
    if (m_activePlot == position) m_activePlot = -1;
    RemovePlotTreeItem(*s);
    s->SetOrphaned(true);
    EnsureActivePlot();
    RebuildSignalPositions();
    if (GraphDocView* view = PlotViewHooks()) view->Relayout();
    m_plotsChanged = 1;
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RemoveSignalLine(*s);
    InvalidateViews();
    StoreGraphCopy();
}

void CGraphDoc::RemoveDigitalSignal(CElementInList* trace) {
    // The pointer is only compared with the list's elements until it has been found there. A null
    // or unknown trace therefore leaves without being used.
    int position = -1;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        if (trace != nullptr && m_digitalTraces.GetElement(i) == trace) position = i;
    if (position < 0) return;
    auto* t = dynamic_cast<TSignal*>(trace);
    if (t == nullptr) return;
    const int32_t column = t->GetTableColumn();
    RemovePlotTreeItem(*t);
    t->SetOrphaned(true);
    RebuildTracePositions();
    if (GraphDocView* view = PlotViewHooks()) view->Relayout();
    m_plotsChanged = 1;
    if (GraphDocView* table = GraphDocViewOf(FindTableView())) table->RemoveSignalLine(*t);
    // The removed trace's table column closes up. If it had column 3, later traces in columns 4
    // and 5 move to 3 and 4, while those at or before column 3 stay.
    for (int i = position + 1; i < m_digitalTraces.GetSize(); ++i) {
        TSignal* later = TraceAt(m_digitalTraces, i);
        if (later != nullptr && later->GetTableColumn() > column)
            later->SetTableColumn(later->GetTableColumn() - 1);
    }
    InvalidateViews();
}

void CGraphDoc::RemoveDigitalSignalAt(int position) {
    TSignal* t = TraceAt(m_digitalTraces, position);
    if (t == nullptr) return;
    RemovePlotTreeItem(*t);
    t->SetOrphaned(true);
    RebuildTracePositions();
    if (GraphDocView* view = PlotViewHooks()) view->Relayout();
    m_plotsChanged = 1;
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RemoveSignalLine(*t);
    InvalidateViews();
}

// Clears signals that have no points. Slots are set to null and not erased, so the remaining
// signals keep their positions.
void CGraphDoc::RemoveEmptySignals() {
    bool indexRemoved = false;
    for (int i = 0; i < GetSignalCount(); ++i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s == nullptr) continue;
        const bool holds = s->GetData() != nullptr || s->GetExpression() != nullptr;
        if (holds && s->GetCount() > 0) continue;
        // A signal with an expression gets one more chance: it may simply not have been evaluated
        // yet, and stays if that yields points.
        if (s->GetExpression() != nullptr) {
            s->Evaluate();
            if (s->GetCount() > 0) continue;
        }
        if (s->IsIndex()) {
            indexRemoved = true;
            // Signals that use this one as their index let go of it before the count is released,
            // so none is left pointing at a deleted object.
            for (TSignal* other : m_signals)
                if (other != nullptr && other != s && other->GetIndexSignal() == s)
                    other->SetIndexSignal(nullptr);
        }
        SetSignalAt(i, nullptr);
        s->Release();
    }
    // Signals left without an index are attached to the last index signal still in the list. If
    // there is none, they stay unattached.
    if (indexRemoved) {
        if (TSignal* last = GetLastIndexSignal()) {
            for (TSignal* s : m_signals)
                if (s != nullptr && s != last && s->GetIndexSignal() == nullptr)
                    s->SetIndexSignal(last);
        }
    }
    // Removes the names of the emptied slots from the map.
    RebuildSignalPositions();
}

void CGraphDoc::RefreshSignals() {
    TSignal* index = GetIndexSignal();
    // Without index points nothing is evaluated.
    if (index == nullptr || index->GetCount() < 1) return;
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsPrimitiveFlagged() || s->IsIndex()) continue;
        if (s->GetData() == nullptr) {
            s->Evaluate();
        } else if (CVirtualExpression* e = s->GetExpression();
                   e != nullptr && (e->GetCount() != s->GetCount() || e->UsesPhase())) {
            // A phase computed point by point while the run went on is not
            // unwrapped; the whole vector is, as the result's own is.
            s->EvaluateAgain();
        }
    }
}

void CGraphDoc::AppendComputedPoint(int32_t i) {
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsPrimitiveFlagged()) continue;
        CVirtualExpression* e = s->GetExpression();
        if (e == nullptr || !e->CanEvaluate()) continue;
        const CVirtualData* data = s->GetData();
        // A single value holds at every point: there is nothing to append.
        if (data != nullptr && data->IsScalar()) continue;
        const int32_t have = data != nullptr ? data->GetCount() : 0;
        // A plot that took its values while the run was under way (its
        // first reading evaluates what had arrived by then) is brought up to
        // this point from where it stands, so it neither stops there nor
        // keeps a hole of missing points.
        // Nothing is stored past the points its sources have.
        const int32_t known = e->GetSourceCount();
        // The last point to store is limited by what the sources hold. With 3 values present, i at
        // 7 and 6 source points, last is 5 and points 3, 4 and 5 are added. A negative source
        // count sets no limit, and last is i.
        const int32_t last = known < 0 ? i : std::min(i, known - 1);
        for (int32_t k = have; k <= last; ++k) {
            const Complex value = e->GetAt(k);
            s->SetValueAt(value.real(), k);
            if (s->IsComplex()) s->SetImagAt(value.imag(), k);
        }
    }
}

// ---- workspace tree ------------------------------------------------------------------------

void CGraphDoc::AddPlotTreeItem(const TSignal& signal) {
    AddPlotTreeItem(signal.GetName(), signal.IsShown());
}

void CGraphDoc::AddPlotTreeItem(const std::string& name, bool bold) {
    // Nothing is reported for a graph without a project, and the sink is fetched only after it is
    // known to be installed.
    if (m_project == nullptr || !WorkspaceTreeSink::IsInstalled()) return;
    WorkspaceTreeSink::Get().AddPlotItem(*m_project, GetTitle(), name, bold);
}

void CGraphDoc::RemovePlotTreeItem(const TSignal& signal) {
    if (m_project == nullptr || !WorkspaceTreeSink::IsInstalled()) return;
    WorkspaceTreeSink::Get().RemovePlotItem(*m_project, GetTitle(), signal.GetName());
}

void CGraphDoc::RebuildPlotTreeItems() {
    if (m_project == nullptr || !WorkspaceTreeSink::IsInstalled()) return;
    WorkspaceTreeSink::Get().RebuildPlotItems(*m_project, *this);
}

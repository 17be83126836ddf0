// Digital traces entering a graph: one trace dropped on it or added by a
// command, and every trace of a digital results document at once when a
// timing window opens on them.
#include <cctype>
#include <string>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortChange.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Ui.h"

namespace {

// Makes the keys of m_tracePositions, so "CLK" and "clk" name one trace. The cast to unsigned char
// is needed because std::tolower is undefined for negative char values.
std::string LowerGraphDocDigitalTraces(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TDigitalSignal* DigitalAt(const CMyObArray& traces, int slot) {
    return dynamic_cast<TDigitalSignal*>(traces.GetElement(slot));
}

// The trace's "shown" as the graph and the diagram read it: both flags.
bool IsWhollyShown(const TDigitalSignal& trace) { return trace.IsShown() && trace.shown != 0; }

void ShowWholly(TDigitalSignal& trace) {
    trace.SetShown(1);
    trace.shown = 1;
}

}  // namespace

// A trace of the graph's own results is listed itself; a trace of other results is listed as a
// copy, so renaming it leaves the original alone. The return value is the trace the graph holds,
// which may be one it already had. It is null for a null trace and when a shown trace has the
// name.
TDigitalSignal* CGraphDoc::AddDigitalSignal(TDigitalSignal* trace) {
    if (trace == nullptr) return nullptr;
    SetModifiedFlag(true);
    CDigitalSimResDoc* results = trace->GetResultsDoc();
    CDocument* ours = m_digitalResults;
    TDigitalSignal* added = nullptr;
    // Two nulls count as equal: a trace without results, put on a graph without results, is listed
    // itself. In the other branch, results is therefore non-null whenever ours is null.
    if (static_cast<CDocument*>(results) == ours) {
        if (auto* present = dynamic_cast<TDigitalSignal*>(FindDigitalSignal(trace->GetName()))) {
            // Dropped again: it is shown, not listed twice.
            if (present == trace) {
                ShowWholly(*present);
                return present;
            }
            // The slot's count goes with the slot, or the old trace would
            // never be freed.
            present->SetOrphaned(true);
            const int slot = m_digitalTraces.FindElement(present);
            m_digitalTraces.RemoveElementAt(slot);
            present->Release();
        }
        added = trace;
    } else {
        auto* copy = new TDigitalSignal(*trace);
        bool checkName = true;
        if (ours == nullptr) {
            SetDigitalResults(results, results->title);
        } else if (results != nullptr) {
            std::string suffix = results->title;
            if (suffix.empty() && results->GetCircuitDoc() != nullptr)
                suffix = results->GetCircuitDoc()->GetTitle();
            // CLK from results titled Adder becomes CLK_Adder, which keeps it apart from the
            // graph's own CLK.
            copy->SetName(trace->GetName() + "_" + suffix);
        } else {
            checkName = false;
        }
        const auto known = checkName
                               ? m_tracePositions.find(LowerGraphDocDigitalTraces(copy->GetName()))
                               : m_tracePositions.end();
        if (known != m_tracePositions.end()) {
            // The slot is read out here because erasing the entry further down invalidates the
            // iterator.
            const int slot = known->second;
            TDigitalSignal* present = DigitalAt(m_digitalTraces, slot);
            if (present != nullptr && !present->IsOrphaned()) {
                // The message below still needs the name after the copy is deleted.
                const std::string name = copy->GetName();
                copy->Delete();
                if (IsWhollyShown(*present)) {
                    ShowMessage("A digital signal with this name, " + name +
                                    ", already exists in this graph.",
                                MsgButtons::Ok, MsgIcon::Information);
                    return nullptr;
                }
                ShowWholly(*present);
                return present;
            }
            // An orphaned trace, or a slot without a digital trace, does not block the name: its
            // entry goes and the copy takes the name over.
            m_tracePositions.erase(known);
            if (present != nullptr) {
                m_digitalTraces.RemoveElementAt(slot);
                present->Release();
            }
        }
        added = copy;
    }
    const int position = m_digitalTraces.Add(added);
    // A trace of the results keeps its place there; a copy is the graph's.
    if (added != trace) added->SetIndex(position);
    if (const CPortChange* last = added->History().GetTail(); last != nullptr) {
        // The end only grows. With an end of 500, a last change at 800 moves both values to 800,
        // and one at 300 changes nothing.
        if (last->time > m_traceEndTime) {
            m_traceEndTime = last->time;
            m_traceDataEnd = static_cast<double>(last->time);
        }
    }
    m_tracePositions[LowerGraphDocDigitalTraces(added->GetName())] = position;
    // The graph's own hold, which the Release calls above give back when a trace is replaced.
    added->AddRef();
    AddPlotTreeItem(added->GetName(), trace->IsShown());
    return added;
}

// Lists the document's traces themselves, not copies, and passes over names the graph already has.
CDigitalSimResDoc* CGraphDoc::MergeDigitalSignals(CDigitalSimResDoc* results) {
    if (results == nullptr) return nullptr;
    for (int i = 0; i < results->GetTraceCount(); ++i) {
        TDigitalSignal* trace = results->TraceAt(i);
        if (trace == nullptr) continue;
        const std::string key = LowerGraphDocDigitalTraces(trace->GetName());
        if (m_tracePositions.count(key) != 0) continue;
        const int position = m_digitalTraces.Add(trace);
        trace->AddRef();
        // Entered at once, so a second trace of the same name in this document is skipped too.
        m_tracePositions[key] = position;
    }
    // This also reaches digital traces listed before the merge, so afterwards they all refer to
    // these results.
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        if (TDigitalSignal* trace = DigitalAt(m_digitalTraces, i)) trace->SetResultsDoc(results);
    return results;
}

/*
 * Lets the user show, hide, edit and reorder digital traces, and carries the result back to the
 * document's trace list. EditSignalList clones the digital traces, runs the dialog on the clones
 * and, after OK, has OrderTracesByCopies match each original to a clone and sort the originals by
 * the clones' places. The dialog's handlers work on the selected line, which m_lineTrace maps to a
 * position in the trace list. Refill has to follow each change to that list or to a trace's name
 * or shown flag, since it rebuilds both the line texts and the map.
 */
#include "digital/EditDigitalTraces.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "editor/SmallEditDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kSelectFirst = "Select a signal first.";

std::string NameOf(const CElementInList* element) {
    const auto* signal = dynamic_cast<const TSignal*>(element);
    return signal != nullptr ? signal->GetName() : std::string();
}

}  // namespace

CEditDigitalTracesDlg::CEditDigitalTracesDlg(std::vector<TDigitalSignal*>& traces,
                                             std::string graphName)
    : graphName(std::move(graphName)), m_traces(traces) {}

void CEditDigitalTracesDlg::OnInitDialog() {
    Refill();
    m_selection = m_lines.empty() ? -1 : 0;
    ShowCurrent();
}

// Null and orphaned traces get no line, so line numbers and list positions can differ. For A, a
// null and a hidden B, the lines are "A" and "*B" and m_lineTrace holds 0 and 2.
void CEditDigitalTracesDlg::Refill() {
    m_lines.clear();
    m_lineTrace.clear();
    for (size_t i = 0; i < m_traces.size(); ++i) {
        const TDigitalSignal* trace = m_traces[i];
        if (trace == nullptr || trace->IsOrphaned()) continue;
        m_lines.push_back((trace->shown != 0 ? "" : "*") + trace->GetName());
        m_lineTrace.push_back(i);
    }
    // A selection past the new end is cleared instead of being moved to another trace.
    if (m_selection >= static_cast<int>(m_lines.size())) m_selection = -1;
}

// Null stands for no selection: a line of -1 or one past the end both give it, and the handlers
// test for that.
TDigitalSignal* CEditDigitalTracesDlg::TraceAtLine(int line) const {
    if (line < 0 || line >= static_cast<int>(m_lineTrace.size())) return nullptr;
    return m_traces[m_lineTrace[static_cast<size_t>(line)]];
}

bool CEditDigitalTracesDlg::HasSelection() const { return TraceAtLine(m_selection) != nullptr; }

void CEditDigitalTracesDlg::ShowCurrent() {
    if (const TDigitalSignal* trace = TraceAtLine(m_selection)) {
        showFlag = trace->shown != 0 ? 1 : 0;
        currentName = trace->GetName();
    }
}

void CEditDigitalTracesDlg::OnSelChange(int line) {
    m_selection = line;
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnShowPlot() {
    TDigitalSignal* trace = TraceAtLine(m_selection);
    if (trace == nullptr) {
        ShowMessage(kSelectFirst);
        return;
    }
    const int16_t shown = trace->shown != 0 ? 0 : 1;
    trace->shown = shown;
    trace->SetShown(shown);
    Refill();
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnShowAll() {
    // Walks the trace list and not the lines, so orphaned traces, which have no line, are shown
    // too.
    for (TDigitalSignal* trace : m_traces) {
        if (trace == nullptr) continue;
        trace->shown = 1;
        trace->SetShown(1);
    }
    Refill();
    if (TDigitalSignal* trace = TraceAtLine(m_selection)) trace->SetShown(trace->shown);
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnHideAll() {
    for (TDigitalSignal* trace : m_traces)
        if (trace != nullptr) trace->shown = 0;
    Refill();
    ShowCurrent();
}

// Both arguments must be valid lines. The traces trade places in the list and also trade index
// numbers, so each number stays with its place. Entries without a line that lie between the two do
// not move.
void CEditDigitalTracesDlg::SwapLines(int a, int b) {
    const size_t ta = m_lineTrace[static_cast<size_t>(a)];
    const size_t tb = m_lineTrace[static_cast<size_t>(b)];
    TDigitalSignal* first = m_traces[ta];
    TDigitalSignal* second = m_traces[tb];
    const int firstIndex = first->GetIndex();
    first->SetIndex(second->GetIndex());
    second->SetIndex(firstIndex);
    std::swap(m_traces[ta], m_traces[tb]);
    Refill();
}

void CEditDigitalTracesDlg::OnMoveUp() {
    if (!HasSelection() || m_selection == 0) return;
    SwapLines(m_selection - 1, m_selection);
    --m_selection;
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnMoveDown() {
    // The last line has nothing below it to trade with, and SwapLines does not check its
    // arguments.
    if (!HasSelection() || m_selection + 1 >= static_cast<int>(m_lines.size())) return;
    SwapLines(m_selection, m_selection + 1);
    ++m_selection;
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnEditPlot() {
    TDigitalSignal* trace = TraceAtLine(m_selection);
    if (trace == nullptr) {
        ShowMessage(kSelectFirst);
        return;
    }
    CEditDigitalSignalDlg dialog(*trace);
    dialog.OnInitDialog();
    if (RunDialog(dialog) == DialogResult::Ok) {
        // The trace changes only on OK. ApplyTo runs first, so the shown flag and bus mode set
        // after it are the ones that stand.
        dialog.ApplyTo(*trace);
        trace->shown = static_cast<int16_t>(dialog.showPlot != 0 ? 1 : 0);
        // A single bit has no number base.
        if (trace->bitCount <= 1) trace->busMode = kTraceSingleBit;
    }
    Refill();
    ShowCurrent();
}

void CEditDigitalTracesDlg::OnOK() {
    if (TDigitalSignal* trace = TraceAtLine(m_selection))
        trace->shown = static_cast<int16_t>(showFlag != 0 ? 1 : 0);
}

// Returns the same trace objects in the order of their copies, calling take for each matched pair.
// With traces A, B, C and copies C, A, B, the places found are 1, 2 and 0, so the result is C, A,
// B. Null traces are dropped.
std::vector<CElementInList*> OrderTracesByCopies(
    const std::vector<CElementInList*>& traces, const std::vector<CElementInList*>& copies,
    const std::function<void(CElementInList& trace, const CElementInList& copy)>& take) {
    std::unordered_map<std::string, size_t> firstOfName;
    firstOfName.reserve(copies.size());
    for (size_t k = 0; k < copies.size(); ++k) {
        if (copies[k] == nullptr) continue;
        // The copy learns its place before the matching starts, so take can read it from the copy.
        copies[k]->SetIndex(static_cast<int>(k));
        // emplace keeps the first entry, so a repeated name leads to its earliest copy.
        firstOfName.emplace(NameOf(copies[k]), k);
    }
    std::vector<std::pair<size_t, CElementInList*>> matched;
    std::vector<CElementInList*> unmatched;
    matched.reserve(traces.size());
    for (size_t i = 0; i < traces.size(); ++i) {
        CElementInList* trace = traces[i];
        if (trace == nullptr) continue;
        const std::string name = NameOf(trace);
        const CElementInList* copy = nullptr;
        size_t place = 0;
        // The copy at the same position is tried first. Two traces of the same name that were not
        // moved then each keep their own copy, where the name lookup alone would give both the
        // first one.
        if (i < copies.size() && copies[i] != nullptr && NameOf(copies[i]) == name) {
            copy = copies[i];
            place = i;
        } else if (const auto found = firstOfName.find(name); found != firstOfName.end()) {
            copy = copies[found->second];
            place = found->second;
        }
        if (copy == nullptr) {
            unmatched.push_back(trace);
            continue;
        }
        take(*trace, *copy);
        matched.emplace_back(place, trace);
    }
    // Two traces matched to one copy have equal places, and the stable sort keeps them in their
    // old order.
    std::stable_sort(matched.begin(), matched.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CElementInList*> order;
    order.reserve(matched.size() + unmatched.size());
    for (const auto& m : matched) order.push_back(m.second);
    // Traces without a copy keep their settings and go to the end in their old order.
    order.insert(order.end(), unmatched.begin(), unmatched.end());
    return order;
}

namespace {

// A trace takes its copy's settings and history, keeping its own count,
// then the copy's place, bus mode, restore number and colour.
void TakeCopy(CElementInList& trace, const CElementInList& copy) {
    auto* digital = dynamic_cast<TDigitalSignal*>(&trace);
    const auto* from = dynamic_cast<const TDigitalSignal*>(&copy);
    if (digital != nullptr && from != nullptr) {
        // Copied first, so that the single fields set below have the last word.
        digital->CopyAttributes(*from);
        digital->SetIndex(from->GetIndex());
        digital->busMode = from->busMode;
        digital->restoreNumber = from->restoreNumber;
        digital->SetColor(from->GetColor());
        return;
    }
    const auto* settings = dynamic_cast<const TSignal*>(&copy);
    // A pair that is not digital on both sides takes only the general signal attributes.
    if (auto* named = dynamic_cast<TSignal*>(&trace); named != nullptr && settings != nullptr)
        settings->CopyAttributesTo(*named);
}

}  // namespace

// Returns false on cancel, with the list and its traces unchanged. On OK the list holds the same
// trace objects in a new order, numbered from 0 without gaps.
bool EditSignalList(std::vector<CElementInList*>& traceList, const std::string& graphName) {
    EditDigitalTracesDlgData data;
    data.title = graphName;
    for (CElementInList* trace : traceList) {
        auto* digital = dynamic_cast<TDigitalSignal*>(trace);
        // Other elements get no copy, so positions among the copies may not match those in the
        // list; the name lookup in OrderTracesByCopies covers that.
        if (digital == nullptr) continue;
        auto* copy = static_cast<TDigitalSignal*>(digital->Clone());
        copy->SetIndex(static_cast<int>(data.traces.size()));
        data.traces.push_back(copy);
    }
    // Deletes the clones on every way out, after a cancel as well as after OK. It refers to the
    // list itself, so it deletes whatever clones are there at the end, in whatever order the
    // dialog left them.
    struct Copies {
        std::vector<TDigitalSignal*>& list;
        ~Copies() {
            for (TDigitalSignal* copy : list)
                if (copy != nullptr) copy->Delete();
        }
    } copies{data.traces};
    if (RunDialog(data) != DialogResult::Ok) return false;
    const std::vector<CElementInList*> copied(data.traces.begin(), data.traces.end());
    // The settings are taken from the clones here, while the clones still exist.
    std::vector<CElementInList*> order = OrderTracesByCopies(traceList, copied, &TakeCopy);
    // Slots the list had empty stay out of the new order.
    for (size_t i = 0; i < order.size(); ++i) order[i]->SetIndex(static_cast<int>(i));
    traceList = std::move(order);
    return true;
}

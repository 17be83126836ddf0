// Graphs made from other graphs: the plots a copy takes over, the links a
// graph re-makes after its data changed, the complex-data test of the
// polar and Smith siblings, and the titles of table and trace siblings.
#include <string>

#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

bool BelongsTo(const TSignal& plot, const CSimulationResult* result) {
    return plot.GetResult() == result;
}

}  // namespace

void CGraphDoc::CopyPlotsInto(CGraphDoc& target) const {
    bool ownShownPlot = false;
    for (const TSignal* s : m_signals)
        if (s != nullptr && s->IsShown() && BelongsTo(*s, m_simResult)) ownShownPlot = true;
    bool hasTraces = false;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        if (m_digitalTraces.GetElement(i) != nullptr) hasTraces = true;
    if (!ownShownPlot && !hasTraces) return;
    for (const TSignal* plot : m_signals) {
        if (plot == nullptr || !BelongsTo(*plot, m_simResult)) continue;
        TSignal* match = target.FindSignal(plot->GetName());
        if (match == nullptr) {
            match = new TSignal(plot->GetName(), plot->GetLabel());
            target.AppendSignal(match);
        }
        plot->CopyAttributesTo(*match);
    }
    // Until traces carry their own settings copy, a trace copies whole.
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        const CElementInList* trace = m_digitalTraces.GetElement(i);
        if (trace == nullptr) continue;
        CElementInList* copy = trace->Clone();
        const int position = target.m_digitalTraces.Add(copy);
        copy->SetIndex(position);
        copy->AddRef();
        if (auto* named = dynamic_cast<TSignal*>(copy)) {
            std::string key = named->GetName();
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            target.m_tracePositions[key] = position;
        }
    }
}

void CGraphDoc::RelinkSignals() {
    SetModifiedFlag(true);
    std::vector<TSignal*> all;
    for (TSignal* s : m_signals)
        if (s != nullptr) all.push_back(s);
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        if (auto* trace = dynamic_cast<TSignal*>(m_digitalTraces.GetElement(i)))
            all.push_back(trace);
    for (TSignal* s : all) s->EvaluateAgain();
    TSignal* graphIndex = GetIndexSignal();
    for (TSignal* s : all) {
        if (s == graphIndex) continue;
        TSignal* named = s->GetIndexName().empty() ? nullptr : FindSignal(s->GetIndexName());
        if (named != nullptr)
            s->SetIndexSignal(named);
        else if (s->IsIndex() || s->IsHiddenIndex())
            s->SetIndexSignal(s);
        else
            s->SetIndexSignal(graphIndex);
    }
}

bool CGraphDoc::HasComplexData() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->GetImagCount() > 0) return true;
    if (m_simResult == nullptr) return false;
    for (TSignal* s : m_simResult->GetSignals())
        if (s != nullptr && s->GetImagCount() > 0) return true;
    return false;
}

std::string CGraphDoc::SiblingTitle(const std::string& ending) const {
    std::string base;
    if (m_project != nullptr && m_project->m_pCircuit != nullptr)
        base = m_project->m_pCircuit->GetTitle();
    else
        base = GetPathName();
    const size_t dot = base.find('.');
    if (dot != std::string::npos) base.resize(dot);
    std::string title = base + ending;
    if (m_project != nullptr) title = m_project->MakeUniqueGraphName(title);
    return title;
}

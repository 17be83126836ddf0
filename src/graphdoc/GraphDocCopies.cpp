// Graphs made from other graphs: the plots a copy takes over, the links a
// graph re-makes after its data changed, the complex-data test of the
// polar and Smith siblings, and the titles of table and trace siblings.
#include <string>
#include <vector>

#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "digital/DigitalSignal.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

bool BelongsTo(const TSignal& plot, const CSimulationResult* result) {
    return plot.GetResult() == result;
}

std::string LowerTextGraphDocCopies(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An operand reads the vector of its own name; a copy that lost its
// expression gets one that does.
void GiveOperandExpression(TSignal& signal, CSimulationResult* result) {
    if (!signal.IsOperand() || signal.GetExpression() != nullptr || result == nullptr) return;
    signal.SetExpression(
        new CSimulationVector(result, signal.GetName(), std::string(), signal.IsComplex() ? 1 : 0));
}

// A plot that shows the result's vector: same expression and values.
void ShareValues(TSignal& plot, const TSignal& vector) {
    plot.SetExpression(vector.GetExpression());
    plot.SetData(vector.GetData());
}

}  // namespace

// ---- rebuilding the plots from a template -------------------------------------------------

void CGraphDoc::CopyPlotsFrom(CSimulationResult* result, const CGraphDoc* templateGraph,
                              CSimulationResult* templateResult) {
    if (result == nullptr) return;
    ReleaseAllSignals();
    m_copySourcePositions.clear();
    m_activePlot = -1;
    if (templateGraph != nullptr && templateGraph != this)
        CopyTemplatePlots(*templateGraph, result);
    else if (templateResult != nullptr && templateResult != result)
        CopyTemplateVectors(*templateResult, *result);
    TakeResultVectors(*result, templateGraph != nullptr);
    std::vector<TSignal*> plots;
    for (TSignal* s : m_signals)
        if (s != nullptr && !s->IsOperand()) plots.push_back(s);
    for (TSignal* s : plots) AddSharedOperandSignals(*s, result);
    if (templateGraph != nullptr && templateGraph != this) CopyTemplateTraces(*templateGraph);
    TakeResultTraces(*result);
    LinkCopiedPlots(result);
    // A complete result (one kept with its circuit, say) gets no more data
    // that would compute the template's plots it does not hold itself:
    // they are computed now, or they would stay empty.
    if (result->m_hasData != 0) RefreshSignals();
    m_plotsChanged = 1;
}

bool CGraphDoc::IsPlotOfPart(const TSignal& plot) const {
    if (!plot.IsGenerated()) return false;
    const CCktDoc* circuit = GetCircuitDoc();
    const std::string part = plot.GetNodeName();
    return circuit != nullptr && !part.empty() && circuit->FindPartByName(part) != nullptr;
}

bool CGraphDoc::IsPlotOfMissingPart(const TSignal& plot) const {
    // Only a meter or marker vector names its part; without a circuit there
    // is nothing to check against.
    if (!plot.IsGenerated()) return false;
    const CCktDoc* circuit = GetCircuitDoc();
    const std::string part = plot.GetNodeName();
    return circuit != nullptr && !part.empty() && circuit->FindPartByName(part) == nullptr;
}

void CGraphDoc::CopyTemplatePlots(const CGraphDoc& templateGraph, CSimulationResult* result) {
    for (const TSignal* plot : templateGraph.GetSignals()) {
        if (plot == nullptr || plot->IsOrphaned() || IsPlotOfMissingPart(*plot)) continue;
        if (m_signalPositions.count(LowerTextGraphDocCopies(plot->GetName())) != 0) continue;
        auto* copy = new TSignal(plot->GetName(), plot->GetLabel());
        plot->CopyAttributesTo(*copy);
        copy->SetExpressionText(plot->GetExpressionText());
        copy->SetOperand(plot->IsOperand() ? 1 : 0);
        copy->SetHiddenIndex(plot->IsHiddenIndex() ? 1 : 0);
        copy->SetResult(result);
        GiveOperandExpression(*copy, result);
        const int position = AppendSignal(copy);
        if (!copy->GetExpressionText().empty())
            m_copySourcePositions[LowerTextGraphDocCopies(copy->GetExpressionText())] = position;
    }
}

void CGraphDoc::CopyTemplateVectors(CSimulationResult& templateResult, CSimulationResult& result) {
    const std::vector<TSignal*> vectors = templateResult.GetSignals();
    for (const TSignal* vector : vectors) {
        if (vector == nullptr || vector->IsDigital()) continue;
        if (TSignal* same = result.FindSignal(vector->GetName())) {
            // A name entered before any run (a run's names preset after the
            // circuit changed) holds no values and nothing to pass on: the
            // new result's vector keeps its run, kind and shown flag.
            if (vector->GetCount() > 0) vector->CopyAttributesTo(*same);
            continue;
        }
        auto* made = new TSignal(vector->GetName(), vector->GetLabel());
        vector->CopyAttributesTo(*made);
        made->SetExpressionText(vector->GetExpressionText());
        made->SetOperand(vector->IsOperand() ? 1 : 0);
        made->AddRef();
        result.AddSignal(made);
        GiveOperandExpression(*made, &result);
        made->Evaluate();
        made->SetResult(&result);
    }
}

void CGraphDoc::TakeResultVectors(CSimulationResult& result, bool withTemplate) {
    const CSimulation* analysis = result.GetAnalysis();
    const bool showAll = analysis != nullptr && analysis->m_scalarResults != 0;
    const std::vector<TSignal*> vectors = result.GetSignals();
    for (TSignal* vector : vectors) {
        if (vector == nullptr || vector->IsDigital()) continue;
        if (TSignal* plot = FindSignal(vector->GetName()); plot != nullptr && !plot->IsDigital()) {
            GiveOperandExpression(*vector, &result);
            ShareValues(*plot, *vector);
            if (vector->IsShown()) plot->SetShown(1);
            if (vector->IsIndex() && GetIndexSignal() == nullptr) plot->SetIndexFlag(1);
            continue;
        }
        if (!vector->IsShown() && !vector->IsIndex() && !IsPlotOfPart(*vector) && !showAll)
            continue;
        auto* plot = new TSignal(vector->GetName(), vector->GetLabel());
        vector->CopyAttributesTo(*plot);
        plot->SetExpressionText(vector->GetExpressionText());
        if (showAll && !withTemplate) plot->SetShown(1);
        ShareValues(*plot, *vector);
        plot->SetResult(&result);
        const int position = AppendSignal(plot);
        if (!plot->GetExpressionText().empty())
            m_copySourcePositions[LowerTextGraphDocCopies(plot->GetExpressionText())] = position;
    }
}

int CGraphDoc::AppendTrace(CElementInList* trace) {
    const int position = m_digitalTraces.Add(trace);
    trace->SetIndex(position);
    trace->AddRef();
    if (auto* named = dynamic_cast<TSignal*>(trace))
        m_tracePositions[LowerTextGraphDocCopies(named->GetName())] = position;
    return position;
}

void CGraphDoc::CopyTemplateTraces(const CGraphDoc& templateGraph) {
    for (int i = 0; i < templateGraph.m_digitalTraces.GetSize(); ++i) {
        const CElementInList* element = templateGraph.m_digitalTraces.GetElement(i);
        const auto* trace = dynamic_cast<const TSignal*>(element);
        if (trace == nullptr ||
            m_tracePositions.count(LowerTextGraphDocCopies(trace->GetName())) != 0)
            continue;
        if (const auto* digital = dynamic_cast<const TDigitalSignal*>(trace)) {
            auto* copy = new TDigitalSignal;
            digital->CopySettings(*copy);
            AppendTrace(copy);
        } else {
            AppendTrace(element->Clone());
        }
    }
}

void CGraphDoc::TakeResultTraces(CSimulationResult& result) {
    const std::vector<TSignal*> vectors = result.GetSignals();
    for (TSignal* vector : vectors) {
        auto* digital = dynamic_cast<TDigitalSignal*>(vector);
        if (digital == nullptr) continue;
        const auto known = m_tracePositions.find(LowerTextGraphDocCopies(digital->GetName()));
        if (known != m_tracePositions.end()) {
            if (auto* trace =
                    dynamic_cast<TDigitalSignal*>(m_digitalTraces.GetElement(known->second)))
                trace->ShareHistory(*digital);
            continue;
        }
        if (!digital->IsShown() && !digital->IsIndex()) continue;
        AppendTrace(new TDigitalSignal(*digital));
    }
}

void CGraphDoc::LinkCopiedPlots(CSimulationResult* result) {
    int indexCount = 0;
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        s->SetResult(result);
        if (s->IsIndex()) ++indexCount;
    }
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        if (indexCount == 1 && !s->IsIndex() && !s->GetIndexName().empty())
            if (TSignal* index = FindSignal(s->GetIndexName()); index != nullptr && index != s)
                s->SetIndexSignal(index);
        if (s->GetColor() == m_backColor) s->SetColorIndex(m_backColor);
    }
}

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
            // A vector held only for the expression plots that read it stays
            // one in the copy: the graphs made from the copy, and their
            // polar views, take it as such.
            match->SetOperand(plot->IsOperand() ? 1 : 0);
            target.AppendSignal(match);
        }
        plot->CopyAttributesTo(*match);
    }
    // A copy keeps how each trace is shown, never what it recorded: the
    // copies live with the circuit and go into its file, where a run's
    // history would make every save as long as the run. The next window
    // made from the copy shares the history of the trace it shows.
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        const CElementInList* trace = m_digitalTraces.GetElement(i);
        if (trace == nullptr) continue;
        if (const auto* digital = dynamic_cast<const TDigitalSignal*>(trace)) {
            auto* copy = new TDigitalSignal;
            digital->CopySettings(*copy);
            copy->SetShown(digital->shown != 0 ? 1 : 0);
            target.AppendTrace(copy);
        } else {
            target.AppendTrace(trace->Clone());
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

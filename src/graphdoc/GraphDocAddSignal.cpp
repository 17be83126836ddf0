// The one road by which a result vector becomes a plot: its name, copy or
// adoption, its index link, resampling a vector of another result onto the
// graph's x points, the vectors an expression plot reads, and the views and
// tree told of it.
#include <memory>
#include <string>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/Spline.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/Tokens.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsOwnIndex(const TSignal& s) { return s.IsIndex() || s.GetIndexSignal() == &s; }

void ReportDuplicate(const TSignal& source, bool silent, bool warnDuplicate) {
    if (silent || !warnDuplicate) return;
    ShowMessage("A signal with this name, " + source.GetName() + ", already exists in this graph.",
                MsgButtons::Ok, MsgIcon::Information);
}

// The result's vectors that an expression text names, in token order.
std::vector<TSignal*> VectorsNamedBy(std::string text, CSimulationResult& result) {
    std::vector<TSignal*> vectors;
    RawTokenArray tokens;
    result.TokenizeExpression(text, tokens);
    for (const auto& token : tokens)
        if (token != nullptr)
            if (TSignal* vector = result.FindSignal(token->m_text)) vectors.push_back(vector);
    return vectors;
}

// The vectors a plot's expression reads. A magnitude or phase signal whose
// name is its own expression text (a marker named after its node) is read
// by the tokenizer as one name, itself; the vector it is computed from is
// the argument of its function call.
std::vector<TSignal*> OperandVectorsOf(const TSignal& signal, CSimulationResult& result) {
    const std::string own = Lower(signal.GetName());
    std::vector<TSignal*> vectors;
    for (TSignal* vector : VectorsNamedBy(signal.GetExpressionText(), result)) {
        if (Lower(vector->GetName()) != own) {
            vectors.push_back(vector);
            continue;
        }
        std::string argument;
        std::string word;
        SplitFunctionCall(signal.GetExpressionText(), argument, word);
        if (argument.empty()) continue;
        for (TSignal* inner : VectorsNamedBy(argument, result))
            if (Lower(inner->GetName()) != own) vectors.push_back(inner);
    }
    return vectors;
}

}  // namespace

void CGraphDoc::DropOrphanNamed(const std::string& name) {
    TSignal* s = FindSignal(name);
    if (s == nullptr || !s->IsOrphaned()) return;
    for (size_t i = 0; i < m_signals.size(); ++i)
        if (m_signals[i] == s) m_signals[i] = nullptr;
    m_signalPositions.erase(Lower(name));
    s->Release();
}

namespace {

enum class Existing { None, Refused, ShownAgain, Replaced };

}  // namespace

// What a signal of the chosen name already in the graph makes of the call:
// a shown one refuses it, a hidden one is shown again instead, an orphaned
// one leaves its slot empty for the new plot.
static Existing CheckExisting(CGraphDoc& g, const std::string& name, TSignal** shown) {
    TSignal* existing = g.FindSignal(name);
    if (existing == nullptr) return Existing::None;
    if (existing->IsOrphaned()) return Existing::Replaced;
    if (existing->IsShown()) return Existing::Refused;
    existing->SetShown(1);
    *shown = existing;
    return Existing::ShownAgain;
}

TSignal* CGraphDoc::AddSignal(TSignal* source, bool silent, bool adopt, bool warnDuplicate) {
    SetModifiedFlag(true);
    if (source == nullptr) return nullptr;
    if (adopt) {
        if (TSignal* existing = FindSignal(source->GetName())) {
            if (!existing->IsOrphaned()) {
                ReportDuplicate(*source, silent, warnDuplicate);
                return nullptr;
            }
            DropOrphanNamed(source->GetName());
        }
        if (!IsOwnIndex(*source) && !source->GetIndexName().empty()) {
            auto it = m_signalPositions.find(Lower(source->GetIndexName()));
            TSignal* index = it != m_signalPositions.end() ? GetSignalAt(it->second) : nullptr;
            if (index == nullptr && source->GetIndexSignal() != nullptr)
                index = AddSignal(source->GetIndexSignal(), true, false, false);
            if (index != nullptr) source->SetIndexSignal(index);
        }
        AppendSignal(source);
        AfterPlotAdded(*source, *source);
        return source;
    }

    // The plot's name.
    CSimulationResult* r = source->GetResult();
    CSimulationResult* g = m_simResult;
    const bool resample = g != nullptr && r != nullptr && r != g;
    const std::string sourceName = source->GetName();
    std::string name = sourceName;
    if (resample) {
        if (sourceName.find(r->GetTitle()) == std::string::npos) name += "_" + r->GetTitle();
    } else if (g == nullptr) {
        name += "_" + (r != nullptr ? r->GetTitle() : WorkspaceSelectedResultName);
    }
    if (FindSignal(name) != nullptr) {
        if (resample) {
            name = sourceName + "_" + r->GetTitle();
        } else if (g == nullptr) {
            // A vector of the graph's own result keeps its name, so adding it
            // again finds the plot there (refused or shown again).
            const std::string other = sourceName + "_" + WorkspaceSelectedResultName;
            if (FindSignal(other) == nullptr) name = other;
        }
    }

    // A vector of another result, brought onto the graph's x points.
    std::unique_ptr<TSignal> made;
    if (resample) {
        TSignal* graphIndex = FindSignal(r->GetIndexName(-1));
        TSignal* sourceIndex = r->GetIndexVector();
        if (graphIndex == nullptr && sourceIndex != nullptr)
            graphIndex = FindSignal(sourceIndex->GetName());
        if (source->GetIndexSignal() != nullptr) sourceIndex = source->GetIndexSignal();
        if (graphIndex != nullptr && sourceIndex != nullptr) {
            made = std::make_unique<TSignal>();
            made->SetIndexSignal(graphIndex);
            made->SetName(sourceName);
            made->SetColor(source->GetColor());
            made->SetShown(source->IsShown() ? 1 : 0);
            made->SetUnits(source->GetUnits());
            if (!ResampleBySpline(*sourceIndex, *source, *graphIndex, *made)) made.reset();
        }
    }

    TSignal* shownAgain = nullptr;
    switch (CheckExisting(*this, name, &shownAgain)) {
        case Existing::Refused:
            ReportDuplicate(*source, silent, warnDuplicate);
            return nullptr;
        case Existing::ShownAgain:
            return shownAgain;
        case Existing::Replaced:
            DropOrphanNamed(name);
            break;
        case Existing::None:
            break;
    }

    TSignal* plot = made ? made.release() : new TSignal(*source);
    if (IsOwnIndex(*source)) {
        plot->SetIndexSignal(nullptr);
        plot->SetIndexName({});
        plot->SetIndexFlag(1);
    } else {
        plot->SetIndexFlag(0);
    }
    plot->SetName(name);
    plot->ResetRange();

    // Graph without a result: the first plot gives it one.
    if (m_simResult == nullptr) {
        if (!WorkspaceSelectedResultName.empty()) {
            m_resultName = WorkspaceSelectedResultName;
        } else if (plot->GetResult() != nullptr) {
            AdoptResult(plot->GetResult());
        }
    }

    // The plot's index link.
    const std::string indexName = plot->GetIndexName();
    if (m_simResult != nullptr && plot->GetResult() == m_simResult && !IsOwnIndex(*plot) &&
        !indexName.empty() && !IsOwnIndex(*source)) {
        auto it = m_signalPositions.find(Lower(indexName));
        TSignal* index = it != m_signalPositions.end() ? GetSignalAt(it->second) : nullptr;
        if (index == nullptr && source->GetIndexSignal() != nullptr)
            index = AddSignal(source->GetIndexSignal(), true, false, false);
        if (index != nullptr) plot->SetIndexSignal(index);
    } else if (!IsOwnIndex(*plot) && !indexName.empty() && GetSignalCount() == 0) {
        std::string candidate = indexName;
        if (plot->GetResult() != nullptr &&
            indexName.find(plot->GetResult()->GetTitle()) == std::string::npos)
            candidate += "_" + plot->GetResult()->GetTitle();
        if (m_signalPositions.find(Lower(candidate)) == m_signalPositions.end()) {
            if (IsOwnIndex(*source)) {
                plot->SetIndexSignal(nullptr);
                plot->SetIndexName({});
            } else if (source->GetIndexSignal() != nullptr) {
                if (TSignal* index = AddSignal(source->GetIndexSignal(), true, false, false)) {
                    plot->SetIndexSignal(index);
                    index->SetIndexFlag(0);
                    index->SetHiddenIndex(1);
                }
            }
            if (GetIndexSignal() == nullptr && plot->GetIndexSignal() != nullptr)
                plot->GetIndexSignal()->SetIndexFlag(1);
        }
    }

    AppendSignal(plot);
    AfterPlotAdded(*plot, *source);
    return plot;
}

void CGraphDoc::AfterPlotAdded(TSignal& plot, const TSignal& source) {
    // A meta graph's plot measures runs: the vectors it measures run over
    // the sweep, not over the runs, and have no place among its plots.
    if (!plot.IsOperand() && m_graphKind != kGraphMeta)
        AddExpressionOperands(plot, m_simResult, false);
    m_signalPositions[Lower(plot.GetName())] = plot.GetIndex();
    plot.UpdateRange();
    m_plotsChanged = 1;
    if (!plot.IsIndex()) {
        GraphDocView* view = PlotViewHooks();
        if (view != nullptr) view->CheckRange();
        ApplyNewPlotRange(plot);
        if (view != nullptr) view->RenewZoomRanges();
    }
    AddPlotTreeItem(plot.GetName(), source.IsShown());
}

void CGraphDoc::ApplyNewPlotRange(TSignal& plot) {
    double top = 0;
    double bottom = 0;
    GraphDocView* view = GraphDocViewOf(m_graphView);
    if (view == nullptr) view = PlotViewHooks();
    if (m_sharedYScale != 0 && m_overlapPlots != 0 && view != nullptr &&
        view->GetCurrentYRange(top, bottom)) {
        plot.SetAxisRange(top, bottom);
    } else {
        plot.SetAxisRange(plot.GetRealMax(), plot.GetRealMin());
    }
}

void CGraphDoc::AddExpressionOperands(TSignal& signal, CSimulationResult* result, bool adopt) {
    // An engine vector's expression names only itself; a meter's or a
    // magnitude signal's names the vectors it reads.
    if (signal.IsOperand() || signal.IsPrimitiveFlagged() || result == nullptr) return;
    if (signal.GetExpressionText().empty()) return;
    for (TSignal* vector : OperandVectorsOf(signal, *result)) {
        if (FindSignal(vector->GetName()) != nullptr) continue;
        TSignal* added = AddSignal(vector, vector->IsIndex(), adopt, false);
        if (added == nullptr) continue;
        added->SetShown(0);
        added->SetOperand(1);
    }
}

void CGraphDoc::AddSharedOperandSignals(TSignal& signal, CSimulationResult* result) {
    if (signal.IsOperand() || result == nullptr) return;
    if (signal.GetExpressionText().empty()) return;
    for (TSignal* vector : OperandVectorsOf(signal, *result)) {
        if (vector->IsDigital()) continue;
        if (m_signalPositions.count(Lower(vector->GetName())) != 0) continue;
        // The result's own vector, not a copy of its values: the plot
        // follows the points still to come.
        auto* shared = new TSignal(vector->GetName(), vector->GetLabel());
        vector->CopyAttributesTo(*shared);
        shared->SetExpression(vector->GetExpression());
        shared->SetData(vector->GetData());
        shared->SetResult(result);
        shared->SetShown(0);
        shared->SetOperand(1);
        AppendSignal(shared);
    }
}

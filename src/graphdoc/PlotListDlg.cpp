#include "graphdoc/PlotListDlg.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/GeometryRoutines.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Kinds whose own vectors already carry decibel and phase names.
bool IsListingKind(int32_t kind) {
    return kind == 11 || kind == 13 || kind == 14 || kind == 15 || kind == 27 || kind == 28;
}

std::string WithoutHiddenMark(const std::string& text) {
    return text.rfind("* ", 0) == 0 ? text.substr(2) : text;
}

}  // namespace

CPlotListDlgData::~CPlotListDlgData() {
    std::vector<TSignal*> held;
    for (TSignal* s : plots) held.push_back(s);
    plots.clear();
    // Index flags may have been cleared on copies: release by the links.
    std::set<TSignal*> indexes;
    for (TSignal* s : held)
        if (s != nullptr && s->GetIndexSignal() != nullptr && s->GetIndexSignal() != s)
            indexes.insert(s->GetIndexSignal());
    for (TSignal* s : held)
        if (s != nullptr && indexes.count(s) == 0) s->Release();
    for (TSignal* s : held)
        if (s != nullptr && indexes.count(s) != 0) s->Release();
}

// ---- what the lists show ----------------------------------------------------------------

std::vector<std::string> CPlotListDlgData::OfferedForms(const TSignal& vector) const {
    const std::string name = vector.GetName();
    const std::string upper = Upper(name);
    const int32_t kind = chosen != nullptr ? chosen->GetKind() : 29;
    if (IsListingKind(kind)) {
        for (const char* word : {"DB(", "PH(", "MAG(", "PH_DEG("})
            if (Contains(upper, word)) return {};
    } else {
        for (const char* word : {"VDB(", "VP(", "VM(", "VP_DEG("})
            if (Contains(upper, word)) return {};
    }
    if (!useDeepSignals && Contains(name, ":")) return {};
    if (groupFamilies && name.find('[', 1) != std::string::npos) return {};
    if (vector.IsIndex()) return {};
    if (!complexResults) return {name};

    auto magnitudeAndPhase = [&]() {
        std::vector<std::string> forms;
        if (complexDisplay == 1) {
            forms = {"RE(" + name + ")", "IMAG(" + name + ")"};
        } else if (complexDisplay == 2) {
            forms = {(magnitudeInDb ? "DB(" : "MAG(") + name + ")",
                     (phaseInDegrees ? "PH_DEG(" : "PH(") + name + ")"};
        } else {
            forms = {name};
        }
        for (std::string& f : forms) f = Upper(f);
        return forms;
    };
    if (IsListingKind(kind)) return magnitudeAndPhase();
    const bool probeShape = name.size() >= 4 && name[1] == '(';
    if (!probeShape && Contains(name, "(")) return {name};
    if (familiesAvailable) return magnitudeAndPhase();
    if (name.empty()) return {name};
    const std::string first(1,
                            static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    const std::string rest = name.substr(1);
    switch (complexDisplay) {
        case 1:
            return {first + "R" + rest, first + "I" + rest};
        case 2:
            return {first + (magnitudeInDb ? "DB" : "M") + rest,
                    first + (phaseInDegrees ? "P_DEG" : "P") + rest};
        default:
            return {name};
    }
}

void CPlotListDlgData::Renumber() {
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i] != nullptr) plots[i]->SetIndex(static_cast<int>(i));
}

void CPlotListDlgData::RefreshLists() {
    signalList.clear();
    plotList.clear();
    if (chosen != nullptr) {
        for (TSignal* vector : chosen->GetSignals()) {
            if (vector == nullptr) continue;
            if (vector->GetExpressionText().empty() && vector->GetExpression() != nullptr &&
                vector->GetExpression()->IsVector())
                vector->SetExpressionText(vector->GetName());
            for (std::string& form : OfferedForms(*vector)) signalList.push_back(form);
        }
    }
    const bool tableView = graph != nullptr && graph->m_tableView != nullptr;
    Renumber();
    for (TSignal* plot : plots) {
        if (plot == nullptr) continue;
        const std::string name = plot->GetName();
        if (!useDeepSignals && Contains(name, ":")) continue;
        if (groupFamilies && name.find('[', 1) != std::string::npos) continue;
        if (plot->IsIndex() && !tableView) continue;
        if (plot->IsOrphaned()) continue;
        plotList.push_back(plot->IsShown() ? name : "* " + name);
    }
}

// ---- adding -----------------------------------------------------------------------------

TSignal* CPlotListDlgData::FindPlot(const std::string& name) const {
    for (TSignal* plot : plots)
        if (plot != nullptr && Lower(plot->GetName()) == Lower(name)) return plot;
    return nullptr;
}

void CPlotListDlgData::ColorNewPlot(TSignal& plot) const {
    for (COLORREF color : *PlotPalette) {
        const bool used = std::any_of(plots.begin(), plots.end(), [&](TSignal* s) {
            return s != nullptr && s != &plot && s->IsShown() && s->GetColor() == color;
        });
        if (!used) {
            plot.SetColor(color);
            return;
        }
    }
    int shownBefore = 0;
    for (TSignal* s : plots) {
        if (s == &plot) break;
        if (s != nullptr && s->IsShown()) ++shownBefore;
    }
    plot.SetColor(PickContrastingColor(background, shownBefore));
}

TSignal* CPlotListDlgData::AddCopy(TSignal& vector, const std::string& name) {
    TSignal* same = FindPlot(name);
    auto* copy = new TSignal(vector);
    copy->SetName(name);
    copy->SetShown(1);
    copy->SetOrphaned(false);
    copy->SetResult(chosen);
    copy->AddRef();
    if (same != nullptr) {
        const int position = same->GetIndex();
        plots[static_cast<size_t>(position)] = copy;
        same->Release();
    } else {
        plots.push_back(copy);
    }
    Renumber();
    ColorNewPlot(*copy);
    if (copy->GetExpression() != nullptr && copy->GetData() == nullptr) copy->Evaluate();
    if (copy->GetData() != nullptr) copy->SetComplex(copy->GetData()->HasImaginary() ? 1 : 0);
    return copy;
}

void CPlotListDlgData::AddOne(const std::string& name) {
    if (chosen == nullptr) return;
    TSignal* vector = chosen->FindSignal(name);
    Ref<TSignal> made;
    if (vector == nullptr) {
        TSignal* index = chosen->GetIndexVector();
        if (preset) {
            made.Reset(new TSignal(name, name));
        } else {
            std::string text = name;
            CVirtualExpression* expression = chosen->CompileExpression(text, true);
            if (expression == nullptr) return;
            made.Reset(new TSignal(name, name));
            made->SetExpression(expression);
            made->SetExpressionText(name);
            made->SetResultTitle(chosen->GetTitle());
            made->SetResult(chosen);
            made->Evaluate();
        }
        if (index != nullptr) made->SetIndexSignal(index);
        made->SetIndexName(index != nullptr ? index->GetName() : chosen->GetIndexName(-1));
        vector = made.Get();
    }
    const bool other = chosen != primary;
    const std::string plotName = other ? name + "_" + chosen->GetTitle() : name;
    if (TSignal* present = FindPlot(plotName)) {
        const bool sameResult =
            present->GetResult() == chosen || present->GetResultTitle() == chosenName;
        if (sameResult) {
            if (present->IsOrphaned()) {
                present->SetOrphaned(false);
                present->SetExpression(vector->GetExpression());
                present->SetData(vector->GetData());
            }
            present->SetShown(1);
            return;
        }
    }
    if (TSignal* index = vector->GetIndexSignal(); index != nullptr && index != vector) {
        const std::string indexName =
            other ? index->GetName() + "_" + chosen->GetTitle() : index->GetName();
        TSignal* listed = FindPlot(indexName);
        if (listed == nullptr || listed->GetResult() != chosen) listed = AddCopy(*index, indexName);
        listed->SetIndexFlag(1);
    }
    TSignal* copy = AddCopy(*vector, plotName);
    if (TSignal* index = FindPlot(other ? vector->GetIndexName() + "_" + chosen->GetTitle()
                                        : vector->GetIndexName());
        index != nullptr && index != copy)
        copy->SetIndexSignal(index);
}

void CPlotListDlgData::AddByText(const std::string& text) { AddOne(Lower(text)); }

void CPlotListDlgData::AddSelected() {
    for (int i : selectedSignals)
        if (i >= 0 && i < static_cast<int>(signalList.size()))
            AddByText(signalList[static_cast<size_t>(i)]);
    RefreshLists();
}

void CPlotListDlgData::AddAll() {
    const std::vector<std::string> all = signalList;
    for (const std::string& text : all) AddByText(text);
    RefreshLists();
}

// ---- show, hide, delete ------------------------------------------------------------------

std::vector<TSignal*> CPlotListDlgData::SelectedPlots() const {
    std::vector<TSignal*> found;
    // Handled last first, as the list gives them.
    for (auto it = selectedPlots.rbegin(); it != selectedPlots.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(plotList.size())) continue;
        const std::string text = WithoutHiddenMark(plotList[static_cast<size_t>(*it)]);
        for (TSignal* plot : plots) {
            if (plot == nullptr) continue;
            const bool match =
                Lower(plot->GetName()) == Lower(text) ||
                (groupFamilies && Lower(plot->GetCanonicalExpression()) == Lower(text));
            if (match) found.push_back(plot);
        }
    }
    return found;
}

void CPlotListDlgData::ShowSelected() {
    for (TSignal* plot : SelectedPlots()) plot->SetShown(1);
    RefreshLists();
}

void CPlotListDlgData::HideSelected() {
    for (TSignal* plot : SelectedPlots()) plot->SetShown(0);
    RefreshLists();
}

void CPlotListDlgData::ToggleSelected() {
    for (TSignal* plot : SelectedPlots()) plot->SetShown(plot->IsShown() ? 0 : 1);
    RefreshLists();
}

void CPlotListDlgData::HideSelectedPlot() {
    for (TSignal* plot : SelectedPlots())
        if (!plot->IsIndex()) plot->SetShown(0);
    RefreshLists();
}

void CPlotListDlgData::DeleteSelected() {
    std::vector<TSignal*> marked = SelectedPlots();
    for (auto it = plots.rbegin(); it != plots.rend(); ++it)
        if (*it != nullptr && std::find(marked.begin(), marked.end(), *it) != marked.end())
            (*it)->SetOrphaned(true);
    RefreshLists();
}

void CPlotListDlgData::ShowAll() {
    for (TSignal* plot : plots)
        if (plot != nullptr && !plot->IsOrphaned()) plot->SetShown(1);
    RefreshLists();
}

void CPlotListDlgData::HideAll() {
    for (TSignal* plot : plots)
        if (plot != nullptr && !plot->IsOrphaned()) plot->SetShown(0);
    RefreshLists();
}

void CPlotListDlgData::RemoveAll() {
    for (TSignal* plot : plots)
        if (plot != nullptr && plot->IsShown() && !plot->IsIndex()) plot->SetShown(0);
    RefreshLists();
}

// ---- the graph's side ------------------------------------------------------------------------

void CGraphDoc::EditPlots() {
    if (m_graphKind == kGraphMeta) {
        EditMetaPlots();
        return;
    }
    CPlotListDlgData data;
    data.graph = this;
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        auto* clone = new TSignal(*s);
        clone->AddRef();
        data.plots.push_back(clone);
    }
    for (TSignal* clone : data.plots) {
        if (clone->IsIndex() || clone->GetIndexName().empty()) continue;
        if (TSignal* index = data.FindPlot(clone->GetIndexName());
            index != nullptr && index != clone)
            clone->SetIndexSignal(index);
    }
    data.graphName = m_graphTitle;
    data.primary = m_simResult;
    data.chosen = m_simResult;
    data.background = m_backColor;
    data.complexResults = m_simResult != nullptr && m_simResult->GetDerivedChoices().complex;
    bool families = true;
    if (m_simResult != nullptr) {
        families = false;
        for (TSignal* v : m_simResult->GetSignals())
            if (v != nullptr && v->GetName().find('[') != std::string::npos) families = true;
    }
    data.familiesAvailable = families;
    data.groupFamilies = (m_simResult == nullptr || families) && m_groupFamilies != 0;
    data.useDeepSignals = m_useDeepSignals != 0;
    data.primaryName = m_simResult != nullptr ? m_simResult->GetTitle() : m_resultName;
    data.chosenName = data.primaryName;
    data.RefreshLists();
    if (RunDialog(data) != DialogResult::Ok) return;

    if (m_simResult == nullptr) {
        AdoptResult(data.chosen);
    } else if (data.chosen != nullptr && data.chosen != m_simResult) {
        ShowMessage(
            "Once the active simulation result for a graph has been set, it can't be "
            "changed.",
            MsgButtons::Ok, MsgIcon::Information);
    }
    m_graphTitle = data.graphName;
    m_backColor = data.background;
    ReleaseAllSignals();
    m_activePlot = std::min(m_activePlot, static_cast<int32_t>(data.plots.size()) - 1);
    for (TSignal* plot : data.plots) {
        if (plot == nullptr) continue;
        AppendSignal(new TSignal(*plot));
    }
    RebuildSignalPositions();
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsIndex() || s->IsHiddenIndex()) continue;
        if (s->GetIndexName().empty() && s->GetExpression() != nullptr) {
            const std::vector<TSignal*>& pool =
                m_simResult != nullptr ? m_simResult->GetSignals() : m_signals;
            s->SetIndexName(s->GetExpression()->GetIndexNameIn(pool));
        }
        if (TSignal* index = FindSignal(s->GetIndexName()); index != nullptr && index != s)
            s->SetIndexSignal(index);
    }
    if (m_histogram != 0) m_histogramDirty = 1;
    RebuildPlotTreeItems();
    m_groupFamilies = data.groupFamilies ? 1 : 0;
    m_useDeepSignals = data.useDeepSignals ? 1 : 0;
    if (GraphDocView* view = PlotViewHooks()) {
        view->CheckRange();
        view->ComputeYAxisRange();
        view->Redraw();
        view->RefreshAfterNewData();
    }
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RebuildTable();
    if (GraphDocView* sibling = GraphDocViewOf(FindTableView())) sibling->Redraw();
    StoreGraphCopy();
    SetModifiedFlag(true);
}

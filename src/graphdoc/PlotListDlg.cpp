/*
 * Keeps the working state of the dialog that edits a graph's plots, and carries the outcome back
 * into the graph. The dialog data owns counted copies of the signals, and its actions change those
 * copies and then call RefreshLists to rebuild the texts the user sees. A chosen name travels
 * through AddByText, AddOne and AddCopy, with FindPlot deciding whether a plot is already there.
 * CGraphDoc::EditPlots clones the graph's signals into the data, calls Start, runs the dialog and,
 * after Ok, replaces the graph's signals with fresh copies. Positions stored in the plots must
 * match their places in the list, so Renumber has to follow changes to it.
 */
#include "graphdoc/PlotListDlg.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/GeometryRoutines.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

std::string UpperPlotListDlg(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LowerPlotListDlg(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ContainsPlotListDlg(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Kinds whose own vectors already carry decibel and phase names.
bool IsListingKind(int32_t kind) {
    return kind == 11 || kind == 13 || kind == 14 || kind == 15 || kind == 27 || kind == 28;
}

std::string WithoutHiddenMark(const std::string& text) {
    // Searching backwards from position 0 tests the very start only: "* v(out)" gives "v(out)",
    // and a star further in is kept.
    return text.rfind("* ", 0) == 0 ? text.substr(2) : text;
}

void InformPlotListDlg(const char* text) {
    ShowMessage(text, MsgButtons::Ok, MsgIcon::Information);
}

// The projects of the workspace the graph belongs to; none without one.
std::vector<CCircuitProject*> WorkspaceProjects(const CGraphDoc* graph) {
    if (graph == nullptr || graph->m_project == nullptr) return {};
    // A project outside a workspace still counts, as a list of one.
    if (graph->m_project->m_pWorkspace == nullptr) return {graph->m_project};
    return graph->m_project->m_pWorkspace->GetProjects();
}

}  // namespace

// Gives back the reference the list holds on each plot. Signals that serve others as index go
// last, so the list's reference to an index outlasts the plots that link to it.
CPlotListDlgData::~CPlotListDlgData() {
    std::vector<TSignal*> held;
    for (TSignal* s : plots) held.push_back(s);
    plots.clear();
    // Index flags may have been cleared on copies: release by the links.
    std::set<TSignal*> indexes;
    // An index that is linked but not held by this list may enter the set, yet it is never
    // released here, because both loops below run over held.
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
    // An empty answer means the vector is not offered. Here complexDisplay 1 stands for real and
    // imaginary parts and 2 for magnitude and phase, whereas the meta-plot dialog uses 0 and
    // positive values for them.
    const std::string name = vector.GetName();
    const std::string upper = UpperPlotListDlg(name);
    const int32_t kind = chosen != nullptr ? chosen->GetKind() : 29;
    // The names to skip depend on how the result spells its derived vectors: DB(V(OUT)) in one
    // group of kinds, VDB(OUT) in the others. Without this they would be listed beside the forms
    // built below.
    if (IsListingKind(kind)) {
        for (const char* word : {"DB(", "PH(", "MAG(", "PH_DEG("})
            if (ContainsPlotListDlg(upper, word)) return {};
    } else {
        for (const char* word : {"VDB(", "VP(", "VM(", "VP_DEG("})
            if (ContainsPlotListDlg(upper, word)) return {};
    }
    if (!useDeepSignals && ContainsPlotListDlg(name, ":")) return {};
    if (groupFamilies && name.find('[', 1) != std::string::npos) return {};
    if (vector.IsIndex()) return {};
    if (!complexResults) return {name};

    // Wraps the whole name and raises it to upper case, so v(out) gives DB(V(OUT)) and
    // PH_DEG(V(OUT)) when decibels and degrees are ticked. The plain name is raised as well.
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
        for (std::string& f : forms) f = UpperPlotListDlg(f);
        return forms;
    };
    if (IsListingKind(kind)) return magnitudeAndPhase();
    // A name like v(a) has its parenthesis in second place and can take a letter after the v. Any
    // other name with a parenthesis, such as sin(x), is offered unchanged.
    const bool probeShape = name.size() >= 4 && name[1] == '(';
    if (!probeShape && ContainsPlotListDlg(name, "(")) return {name};
    if (familiesAvailable) return magnitudeAndPhase();
    if (name.empty()) return {name};
    const std::string first(1,
                            static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    // The mark goes between the first letter and the rest: v(out) becomes VR(out) and VI(out), or
    // VDB(out) and VP_DEG(out) with decibels and degrees. Only the first letter changes case.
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

// Stores each plot's place in the list as its index. AddCopy uses that index as a subscript, so a
// stale number would make it overwrite the wrong plot.
void CPlotListDlgData::Renumber() {
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i] != nullptr) plots[i]->SetIndex(static_cast<int>(i));
}

int CPlotListDlgData::RunCount() const {
    if (chosen == nullptr) return 1;
    // The result is at least 1, even when the stored count is zero or negative.
    int runs = std::max(1, static_cast<int>(chosen->m_runCount));
    // A result read back from a file has lost its reception count: its
    // family members still carry their run numbers.
    for (TSignal* v : chosen->GetSignals()) {
        if (v == nullptr) continue;
        const std::string& name = v->GetName();
        const size_t open = name.rfind('[');
        if (open == std::string::npos || open == 0 || name.back() != ']') continue;
        const std::string digits = name.substr(open + 1, name.size() - open - 2);
        // Only a suffix made wholly of digits counts, and the limit of six digits keeps std::stoi
        // from overflowing.
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        // Run numbers start at 0, so the count is one above the highest: v(out)[4] means at least
        // 5 runs.
        runs = std::max(runs, std::stoi(digits) + 1);
    }
    return runs;
}

// Expects the graph, the primary result and the options to be filled in already. It goes back to
// the primary result, gathers the titles for the box, adds the preset plots if asked, and ends
// with the first refresh.
void CPlotListDlgData::Start() {
    chosen = primary;
    chosenName = primaryName;
    chosenTitle.clear();
    resultTitles.clear();
    for (CCircuitProject* project : WorkspaceProjects(graph)) {
        const CCircuitProject::Members& results = project->m_results;
        for (size_t i = 0; i < results.titles.size(); ++i) {
            if (results.titles[i].empty()) continue;
            resultTitles.push_back(results.titles[i]);
            // The box names results documents, which carry the project's
            // name besides the result's own title: the primary one is found
            // by the result it holds.
            auto* doc =
                i < results.docs.size() ? dynamic_cast<CSimResParent*>(results.docs[i]) : nullptr;
            if (chosenTitle.empty() && primary != nullptr && doc != nullptr &&
                doc->GetResult() == primary)
                chosenTitle = results.titles[i];
        }
    }
    if (chosenTitle.empty()) chosenTitle = primaryName;
    // The title in use has to be among the choices, so it is put first when no project lists it.
    if (!chosenTitle.empty() &&
        std::find(resultTitles.begin(), resultTitles.end(), chosenTitle) == resultTitles.end())
        resultTitles.insert(resultTitles.begin(), chosenTitle);
    if (preset && chosen != nullptr) {
        // The names are collected before the first AddOne, so no plot is added while the result's
        // signals are being walked.
        std::vector<std::string> shown;
        for (TSignal* v : chosen->GetSignals())
            if (v != nullptr && v->IsShown() && !v->IsIndex()) shown.push_back(v->GetName());
        for (const std::string& name : shown) AddOne(LowerPlotListDlg(name));
    }
    RefreshLists();
}

// Takes the first project that has a result under this title; if there is none, the earlier choice
// stands. The primary result never changes here, which is how AddOne can tell that a plot comes
// from another result.
void CPlotListDlgData::ChooseResult(const std::string& title) {
    for (CCircuitProject* project : WorkspaceProjects(graph)) {
        auto* results = dynamic_cast<CSimResParent*>(project->FindResultsByTitle(title));
        if (results == nullptr || results->GetResult() == nullptr) continue;
        chosen = results->GetResult();
        chosenName = title;
        chosenTitle = title;
        // OfferedForms depends on this flag, so it must follow the new result before the refresh.
        complexResults = chosen->GetDerivedChoices().complex;
        break;
    }
    RefreshLists();
}

void CPlotListDlgData::RefreshLists() {
    // Decibels or degrees ticked before a form was chosen ask for the
    // magnitude and phase forms: without a form a complex vector would be
    // offered as it is and plotted by its real part.
    if (complexResults && complexDisplay < 0 && (magnitudeInDb || phaseInDegrees))
        complexDisplay = 2;
    // The selection numbers are left as they are, so code that uses them checks them against the
    // rebuilt lists.
    signalList.clear();
    plotList.clear();
    if (chosen != nullptr) {
        for (TSignal* vector : chosen->GetSignals()) {
            if (vector == nullptr) continue;
            // This writes to the result's own signal, not to a copy. It happens only while the
            // text is empty, so text already set is kept.
            if (vector->GetExpressionText().empty() && vector->GetExpression() != nullptr &&
                vector->GetExpression()->IsVector())
                vector->SetExpressionText(vector->GetName());
            for (std::string& form : OfferedForms(*vector)) signalList.push_back(form);
        }
    }
    // Index signals get a row only when the graph has a table view.
    const bool tableView = graph != nullptr && graph->m_tableView != nullptr;
    Renumber();
    for (TSignal* plot : plots) {
        if (plot == nullptr) continue;
        const std::string name = plot->GetName();
        // Skipped plots stay in the list of plots, so a row number is not a position there. That
        // is why the row actions go back to the plot by its name.
        if (!useDeepSignals && ContainsPlotListDlg(name, ":")) continue;
        if (groupFamilies && name.find('[', 1) != std::string::npos) continue;
        if (plot->IsIndex() && !tableView) continue;
        if (plot->IsOrphaned()) continue;
        plotList.push_back(plot->IsShown() ? name : "* " + name);
    }
}

// ---- adding -----------------------------------------------------------------------------

TSignal* CPlotListDlgData::FindPlot(const std::string& name) const {
    // Case is ignored and the first match wins. Hidden and orphaned plots are found too, which
    // lets AddOne bring a deleted plot back instead of adding a second one.
    for (TSignal* plot : plots)
        if (plot != nullptr && LowerPlotListDlg(plot->GetName()) == LowerPlotListDlg(name))
            return plot;
    return nullptr;
}

// Takes the first palette colour that no other shown plot has. The plot itself is left out of the
// test, so it may keep the colour it has.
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
    // With the palette used up, the number of shown plots ahead of this one steers the choice. For
    // a plot not yet in the list, all the shown ones are counted.
    int shownBefore = 0;
    for (TSignal* s : plots) {
        if (s == &plot) break;
        if (s != nullptr && s->IsShown()) ++shownBefore;
    }
    plot.SetColor(PickContrastingColor(background, shownBefore));
}

// Puts a copy of the vector into the list under the given name. A plot that already has that name
// is replaced in place and released, so a pointer to it must not be used afterwards.
TSignal* CPlotListDlgData::AddCopy(TSignal& vector, const std::string& name) {
    TSignal* same = FindPlot(name);
    auto* copy = new TSignal(vector);
    copy->SetName(name);
    copy->SetShown(1);
    copy->SetOrphaned(false);
    copy->SetResult(chosen);
    // This reference belongs to the list; the destructor or a later replacement gives it back.
    copy->AddRef();
    if (same != nullptr) {
        const int position = same->GetIndex();
        plots[static_cast<size_t>(position)] = copy;
        same->Release();
    } else {
        plots.push_back(copy);
    }
    // The copy gets its place number before it is coloured and evaluated, since until now it
    // carried no number from this list.
    Renumber();
    ColorNewPlot(*copy);
    // A vector that comes with data is not calculated again; the complex flag is then taken from
    // whatever data there is.
    if (copy->GetExpression() != nullptr && copy->GetData() == nullptr) copy->Evaluate();
    if (copy->GetData() != nullptr) copy->SetComplex(copy->GetData()->HasImaginary() ? 1 : 0);
    return copy;
}

// Looks the name up in the chosen result and, failing that, compiles it as an expression. A name
// that doesn't compile is dropped without a message.
void CPlotListDlgData::AddOne(const std::string& name) {
    if (chosen == nullptr) return;
    TSignal* vector = chosen->FindSignal(name);
    // Holds a signal made here until the method returns. The list receives a copy of it, not this
    // object.
    Ref<TSignal> made;
    if (vector == nullptr) {
        TSignal* index = chosen->GetIndexVector();
        // Preset names become signals without being compiled or evaluated.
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
    // Plots from a result other than the primary one carry its title, so v(out) from a result
    // titled run2 is listed as v(out)_run2 and does not collide with the primary v(out).
    const std::string plotName = other ? name + "_" + chosen->GetTitle() : name;
    if (TSignal* present = FindPlot(plotName)) {
        // A plot already there from the same result is shown again, and regains expression and
        // data if it was orphaned. One from a different result falls through, and AddCopy replaces
        // it.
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
    // The index is listed before the plot, so that the plot's copy can be linked to it below. The
    // test against vector keeps a signal that is its own index from being added twice.
    if (TSignal* index = vector->GetIndexSignal(); index != nullptr && index != vector) {
        const std::string indexName =
            other ? index->GetName() + "_" + chosen->GetTitle() : index->GetName();
        TSignal* listed = FindPlot(indexName);
        // An index already listed from this result is reused; one from elsewhere is replaced.
        if (listed == nullptr || listed->GetResult() != chosen) listed = AddCopy(*index, indexName);
        listed->SetIndexFlag(1);
    }
    TSignal* copy = AddCopy(*vector, plotName);
    // Links to the index held in this list, found by name, rather than to the one the result owns.
    if (TSignal* index = FindPlot(other ? vector->GetIndexName() + "_" + chosen->GetTitle()
                                        : vector->GetIndexName());
        index != nullptr && index != copy)
        copy->SetIndexSignal(index);
}

void CPlotListDlgData::AddByText(const std::string& text) {
    const std::string name = LowerPlotListDlg(text);
    AddOne(name);
    if (!groupFamilies) return;
    // Family members are reached through their first member: the run
    // number goes inside a wrapper, db(v(out)) giving db(v(out)[1]).
    std::string inner = name;
    std::string wrapper;
    for (const char* word : {"re(", "imag(", "db(", "mag(", "ph_deg(", "ph("}) {
        if (inner.rfind(word, 0) == 0 && inner.size() > std::string(word).size() &&
            inner.back() == ')') {
            wrapper = word;
            // For db(v(out)), with 10 characters and a wrapper of 3, this keeps the 6 characters
            // v(out).
            inner = inner.substr(wrapper.size(), inner.size() - wrapper.size() - 1);
            break;
        }
    }
    const int runs = RunCount();
    // The unnumbered name added above is run 0, so three runs add [1] and [2] here.
    for (int k = 1; k < runs; ++k) {
        const std::string run = "[" + std::to_string(k) + "]";
        AddOne(wrapper.empty() ? name + run : wrapper + inner + run + ")");
    }
}

void CPlotListDlgData::AddSelected() {
    // The list is refreshed only after the loop, so the row numbers keep their meaning while plots
    // are being added.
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
            // With families grouped, one row also stands for plots whose canonical expression
            // equals its text, so a single row can return several plots.
            const bool match = LowerPlotListDlg(plot->GetName()) == LowerPlotListDlg(text) ||
                               (groupFamilies && LowerPlotListDlg(plot->GetCanonicalExpression()) ==
                                                     LowerPlotListDlg(text));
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

std::vector<TSignal*> CPlotListDlgData::PlotsLike(const std::string& text) const {
    std::vector<TSignal*> found;
    // Without its bracketed parts the name stands for the whole family, which NameMatches uses
    // when families are grouped.
    const std::string family = StripBracketedParts(text);
    for (TSignal* plot : plots) {
        if (plot == nullptr) continue;
        if (LowerPlotListDlg(plot->GetName()) == LowerPlotListDlg(text) ||
            (groupFamilies && plot->NameMatches(family)))
            found.push_back(plot);
    }
    return found;
}

// Unlike HideSelected, this refuses a row that names an index signal, tells the user, and goes on
// with the other rows. Index signals that turn up among the matching plots are passed over too.
void CPlotListDlgData::HideSelectedPlot() {
    for (auto it = selectedPlots.rbegin(); it != selectedPlots.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(plotList.size())) continue;
        const std::string text = WithoutHiddenMark(plotList[static_cast<size_t>(*it)]);
        TSignal* named = FindPlot(text);
        if (named != nullptr && named->IsIndex()) {
            InformPlotListDlg("Can't remove or hide the index signal");
            continue;
        }
        for (TSignal* plot : PlotsLike(text))
            if (!plot->IsIndex()) plot->SetShown(0);
    }
    RefreshLists();
}

// Also brings back a hidden plot that had been deleted, by clearing its orphan mark, which ShowAll
// does not do. The colour is chosen anew because another plot may have taken it in the meantime.
void CPlotListDlgData::ShowHidden() {
    for (TSignal* plot : plots) {
        if (plot == nullptr || plot->IsShown()) continue;
        if (!useDeepSignals && ContainsPlotListDlg(plot->GetName(), ":")) continue;
        plot->SetOrphaned(false);
        plot->SetShown(1);
        ColorNewPlot(*plot);
    }
    RefreshLists();
}

// Edits the plot of the first selected row only. The dialog gets the plot's values, and the plot
// is written to only after Ok and the checks on name and expression.
void CPlotListDlgData::EditSelectedPlot() {
    if (selectedPlots.empty()) return;
    const int row = selectedPlots.front();
    if (row < 0 || row >= static_cast<int>(plotList.size())) return;
    TSignal* plot = FindPlot(WithoutHiddenMark(plotList[static_cast<size_t>(row)]));
    if (plot == nullptr) return;
    CEditSignalDlgData data;
    data.graph = graph;
    data.result = chosen;
    data.position = plot->GetIndex();
    data.name = plot->GetName();
    data.expressionText = plot->GetExpressionText();
    data.color = plot->GetColor();
    data.shown = plot->IsShown();
    data.indexFlag = plot->IsIndex();
    data.primitive = plot->IsPrimitive();
    data.operand = plot->IsOperand();
    data.units = plot->GetUnits();
    data.singleMark = plot->IsSinglePlot();
    data.groupFamilies = groupFamilies;
    data.indexName = plot->GetIndexSignal() != nullptr ? plot->GetIndexSignal()->GetName()
                                                       : plot->GetIndexName();
    if (RunDialog(data) != DialogResult::Ok) return;

    if (data.name.empty()) {
        InformPlotListDlg("Expression name must not be empty");
        return;
    }
    if (plot->IsPrimitive() || plot->IsOperand()) {
        // A primitive or operand plot may be renamed, but a changed expression ends the edit
        // before anything is stored.
        if (data.expressionText != plot->GetExpressionText()) {
            InformPlotListDlg("Can't edit expression of primitive signal");
            return;
        }
        plot->SetName(data.name);
    } else if (data.expression) {
        // Without a compiled expression the dialog refused the edit ("not
        // added or modified"): the plot keeps its name, text and expression,
        // so the next run compiles what it drew before.
        plot->SetName(data.name);
        plot->SetExpression(data.expression.Get());
        plot->SetExpressionText(data.expressionText);
        // The edited plot may feed other expression plots.
        for (TSignal* other : plots) {
            if (other == nullptr || other->IsPrimitive() || other->GetExpression() == nullptr)
                continue;
            // Dropping the data first makes each expression plot calculate again. The edited plot
            // is in this list too, so the complex flag below is read from its new data.
            other->SetData(nullptr);
            other->Evaluate();
        }
        if (plot->GetData() != nullptr) plot->SetComplex(plot->GetData()->HasImaginary() ? 1 : 0);
    }
    // The family is looked up under the new name, as the plot has been renamed by now. Its members
    // share colour and visibility, while index name and units go to the edited plot alone.
    const std::vector<TSignal*> members =
        groupFamilies ? PlotsLike(plot->GetName()) : std::vector<TSignal*>{plot};
    for (TSignal* member : members) {
        member->SetColor(data.color);
        member->SetShown(data.shown ? 1 : 0);
    }
    plot->SetIndexName(data.indexName);
    plot->SetUnits(data.units);
    // One plot of the list carries the single-plot mark.
    if (data.singleMark)
        for (TSignal* other : plots)
            if (other != nullptr) other->SetSinglePlot(other == plot ? 1 : 0);
    if (!data.singleMark) plot->SetSinglePlot(0);
    // EditPlots reads this flag after Ok and then makes sure that the active plot is a visible
    // one.
    if (!plot->IsShown()) activeMayBeHidden = true;
    RefreshLists();
}

void CPlotListDlgData::AddCustomPlot() {
    // Until it joins the list the signal belongs to this pointer, so each early return below frees
    // it.
    auto signal = std::make_unique<TSignal>();
    signal->SetIndex(static_cast<int>(plots.size()));
    TSignal* index = chosen != nullptr  ? chosen->GetIndexVector()
                     : graph != nullptr ? graph->GetIndexSignal()
                                        : nullptr;
    if (index != nullptr) signal->SetIndexSignal(index);
    signal->SetResult(chosen);
    signal->SetShown(1);
    // The signal is not in the list yet; the colour only gives the dialog a starting value.
    ColorNewPlot(*signal);

    CEditSignalDlgData data;
    data.graph = graph;
    data.result = chosen;
    data.position = static_cast<int>(plots.size());
    data.color = signal->GetColor();
    data.shown = true;
    data.groupFamilies = groupFamilies;
    data.indexName = index != nullptr ? index->GetName() : std::string();
    if (RunDialog(data) != DialogResult::Ok) return;
    // FindPlot sees deleted plots as well, so their names still count as in use.
    if (FindPlot(data.name) != nullptr) {
        InformPlotListDlg("Expression name already in use");
        return;
    }
    if (!data.expression) return;
    signal->SetName(data.name);
    signal->SetExpression(data.expression.Get());
    signal->Evaluate();
    // An expression that yields no points is not added.
    if (signal->GetData() == nullptr || signal->GetCount() == 0) return;
    // Nothing can be refused from here on, so ownership passes from the pointer to the list's
    // counted reference.
    TSignal* plot = signal.release();
    plot->AddRef();
    plots.push_back(plot);
    plot->SetColor(data.color);
    plot->SetShown(data.shown ? 1 : 0);
    plot->SetComplex(plot->GetData()->HasImaginary() ? 1 : 0);
    plot->SetExpressionText(data.expressionText);
    plot->SetUnits(data.units);
    // The index name is looked for in the dialog's list, then in the chosen result, then in the
    // graph. If it is found nowhere, the link set at the start remains.
    TSignal* named = FindPlot(data.indexName);
    if (named == nullptr && chosen != nullptr) named = chosen->FindSignal(data.indexName);
    if (named == nullptr && graph != nullptr) named = graph->FindSignal(data.indexName);
    if (named != nullptr && named != plot) {
        plot->SetIndexSignal(named);
        plot->SetIndexName(named->GetName());
    }
    Renumber();
    RefreshLists();
}

// Deleting only marks the plots as orphaned. They leave the visible list but keep their place and
// reference, and AddOne can revive them by name.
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

// Index signals are hidden along with the rest, whereas RemoveAll leaves them shown.
void CPlotListDlgData::HideAll() {
    for (TSignal* plot : plots)
        if (plot != nullptr && !plot->IsOrphaned()) plot->SetShown(0);
    RefreshLists();
}

// Takes nothing out of the list: the plots are hidden and ShowHidden can bring them back.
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
    // The dialog works on clones, so leaving it without Ok keeps the graph's signals as they were.
    // The clones are released when data goes out of scope.
    CPlotListDlgData data;
    data.graph = this;
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        auto* clone = new TSignal(*s);
        clone->AddRef();
        data.plots.push_back(clone);
    }
    // A second pass is needed because an index may come after the plots that use it; only now do
    // all the clones exist to be found by name.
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
    // Without a result, families are assumed to be possible. With one, at least one signal name
    // must contain a bracket.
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
    data.Start();
    if (RunDialog(data) != DialogResult::Ok) return;

    // Only a graph without a result takes over the chosen one. Otherwise its own result stays and
    // the user is told, but the edited plots are still applied.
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
    // The active plot is held to the last position: 4 with three plots becomes 2, and an empty
    // list gives -1.
    m_activePlot = std::min(m_activePlot, static_cast<int32_t>(data.plots.size()) - 1);
    for (TSignal* plot : data.plots) {
        if (plot == nullptr) continue;
        // The graph receives copies of its own, because the dialog's plots are released at the end
        // of this method.
        AppendSignal(new TSignal(*plot));
    }
    RebuildSignalPositions();
    // Links are set again by name among the graph's own signals, so that plots use these as index
    // and not the dialog's clones.
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsIndex() || s->IsHiddenIndex()) continue;
        // A plot without an index name takes the one its expression finds among the result's
        // signals, or among the graph's own when there is no result.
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
    // A plot the dialog's Edit Plot hid may have been the active one.
    if (data.activeMayBeHidden) EnsureVisibleActivePlot();
    // The range is checked and computed before the redraw, so the new plots are drawn to the right
    // scale.
    if (GraphDocView* view = PlotViewHooks()) {
        view->CheckRange();
        view->ComputeYAxisRange();
        view->Redraw();
        view->RefreshAfterNewData();
    }
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RebuildTable();
    if (GraphDocView* sibling = GraphDocViewOf(FindTableView())) sibling->Redraw();
    // Comes after the plots and options have been written back, so that the stored copy includes
    // them.
    StoreGraphCopy();
    SetModifiedFlag(true);
}

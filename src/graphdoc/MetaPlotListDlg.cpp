// The "Edit Meta-Plot List" dialog's rules: which vectors can be measured
// and in which forms, what each button does to the five definition lists,
// and the graph's road through the dialog.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "analysis/Simulation.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/MetaPlotListData.h"
#include "model/GeometryRoutines.h"
#include "platform/DialogRegistry.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

constexpr int32_t kNetworkResult = 28;

std::string Upper(std::string text) {
    // The cast matters because toupper is undefined for a negative char other than EOF, and a byte
    // above 127 can be negative.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LowerMetaPlotListDlg(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsWrapped(const std::string& lower) {
    for (const char* word : {"db(", "ph(", "mag(", "ph_deg("})
        if (Contains(lower, word)) return true;
    return false;
}

std::string Wrap(const char* word, const std::string& name) {
    return std::string(word) + "(" + name + ")";
}

std::string LevelText(double level) {
    char text[64];
    // Six decimals are written, so 0.5 gives "0.500000"; text too long for the buffer is cut to 63
    // characters.
    std::snprintf(text, sizeof text, "%f", level);
    return text;
}

}  // namespace

// Gives the names under which a vector is listed: none when it is not offered, one for a plain
// vector, two when a complex one is split. A negative m_complexDisplay means no form is chosen, 0
// asks for real and imaginary parts, a positive value for magnitude and phase.
std::vector<std::string> CMetaPlotListDlgData::OfferedForms(const TSignal& vector) const {
    const std::string name = vector.GetName();
    const std::string lower = LowerMetaPlotListDlg(name);
    if (lower == "v(0)" || vector.IsIndex()) return {};
    // The search starts at position 1, so v(out)[1] is left out, while a bracket that opens the
    // name does not count.
    if (lower.find('[', 1) != std::string::npos) return {};
    if (Contains(name, ":") && m_useDeepSignals == 0) return {};
    const bool network = m_signalSource != nullptr && m_signalSource->GetKind() == kNetworkResult;
    if (network) {
        const std::string upper = Upper(name);
        for (const char* word : {"DB(", "PH(", "MAG(", "PH_DEG("})
            if (Contains(upper, word)) return {};
        if (!m_complexResults || m_complexDisplay < 0) return {name};
        if (m_complexDisplay == 0) return {Upper(Wrap("re", name)), Upper(Wrap("imag", name))};
        return {Upper(Wrap(m_magnitudeInDb ? "db" : "mag", name)),
                Upper(Wrap(m_phaseInDegrees ? "ph_deg" : "ph", name))};
    }
    // Names such as "vdb(x)" or "ip(x)" are the engine's own derived forms.
    const size_t paren = lower.find('(');
    // The place of the parenthesis tells the two apart: vdb(x) has it at 3 and is dropped, v(out)
    // has it at 1 and goes on.
    if (lower.size() >= 4 && (lower[0] == 'v' || lower[0] == 'i') && paren != std::string::npos &&
        paren > 1)
        return {};
    if (IsWrapped(lower)) return {};
    const bool imaginary = vector.GetData() != nullptr && vector.GetData()->HasImaginary();
    if (!m_complexResults || !imaginary) return {lower};
    if (lower.size() <= 2 || m_complexDisplay < 0) return {lower};
    if (m_complexDisplay == 0) return {Wrap("re", lower), Wrap("imag", lower)};
    return {Wrap(m_magnitudeInDb ? "db" : "mag", lower),
            Wrap(m_phaseInDegrees ? "ph_deg" : "ph", lower)};
}

// Settles the complex flag and the form before the first refresh, because OfferedForms reads both.
// With m_prespecify set, the flag given by the caller stands.
void CMetaPlotListDlgData::Start() {
    if (!m_prespecify && m_signalSource != nullptr) {
        const CSimulation* analysis = m_signalSource->GetAnalysis();
        m_complexResults = analysis != nullptr && analysis->m_complexResults != 0;
    }
    if (m_complexResults && m_complexDisplay < 0) m_complexDisplay = 0;
    RefreshLists();
}

// Rebuilds both lists from the current settings. Row i of m_definitionList stands for entry i of
// the five definition vectors, which is why m_selectedDefinition can index them directly.
void CMetaPlotListDlgData::RefreshLists() {
    m_signalList.clear();
    std::set<std::string> seen;
    std::vector<TSignal*> sources = m_metaSources;
    if (sources.empty() && m_signalSource != nullptr) sources = m_signalSource->GetSignals();
    for (const TSignal* vector : sources) {
        if (vector == nullptr) continue;
        for (const std::string& form : OfferedForms(*vector))
            if (seen.insert(LowerMetaPlotListDlg(form)).second) m_signalList.push_back(form);
    }
    m_definitionList.clear();
    for (size_t i = 0; i < m_signalNames.size(); ++i) {
        // Only m_signalNames bounds this loop, so the other definition vectors must have an entry
        // for each of its names.
        std::string text = MetaPlotName(m_functionNames[i], m_signalNames[i], m_argumentTexts[i]);
        if (m_shownFlags[i] == 0) text = "* " + text;
        m_definitionList.push_back(text);
    }
    // A selection past the new end is cleared; one still in range stays on its row number,
    // whatever text that row now holds.
    if (m_selectedSignal >= static_cast<int>(m_signalList.size())) m_selectedSignal = -1;
    if (m_selectedDefinition >= static_cast<int>(m_definitionList.size()))
        m_selectedDefinition = -1;
}

// Takes the first palette colour that no shown definition uses. A hidden definition does not hold
// its colour, so a new one may receive it.
COLORREF CMetaPlotListDlgData::NewDefinitionColor() const {
    for (COLORREF color : *PlotPalette) {
        bool used = false;
        for (size_t i = 0; i < m_colors.size(); ++i)
            if (m_shownFlags[i] != 0 && static_cast<COLORREF>(m_colors[i]) == color) used = true;
        if (!used) return color;
    }
    return PickContrastingColor(m_backColor, static_cast<int>(m_signalNames.size()));
}

// A definition counts as present when its vector, ignoring case, and its function agree. A second
// "rise" on the same vector is therefore not added even if m_riseLevel has changed since.
void CMetaPlotListDlgData::AddDefinition(const std::string& function) {
    if (m_selectedSignal < 0 || m_selectedSignal >= static_cast<int>(m_signalList.size())) return;
    const std::string vector = m_signalList[static_cast<size_t>(m_selectedSignal)];
    for (size_t i = 0; i < m_signalNames.size(); ++i)
        if (LowerMetaPlotListDlg(m_signalNames[i]) == LowerMetaPlotListDlg(vector) &&
            m_functionNames[i] == function)
            return;
    std::string argument;
    if (function == "rise") argument = LevelText(m_riseLevel);
    if (function == "fall") argument = LevelText(m_fallLevel);
    // The colour is picked before the vectors grow, so the new definition is not counted among
    // those it must differ from.
    const COLORREF color = NewDefinitionColor();
    m_signalNames.push_back(vector);
    m_functionNames.push_back(function);
    m_argumentTexts.push_back(argument);
    m_shownFlags.push_back(1);
    m_colors.push_back(static_cast<int32_t>(color));
    RefreshLists();
}

bool CMetaPlotListDlgData::HasSelectedDefinition() const {
    return m_selectedDefinition >= 0 &&
           m_selectedDefinition < static_cast<int>(m_signalNames.size());
}

void CMetaPlotListDlgData::ShowSelected() {
    if (HasSelectedDefinition()) m_shownFlags[static_cast<size_t>(m_selectedDefinition)] = 1;
    RefreshLists();
}

void CMetaPlotListDlgData::HideSelected() {
    if (HasSelectedDefinition()) m_shownFlags[static_cast<size_t>(m_selectedDefinition)] = 0;
    RefreshLists();
}

// Erases the same position from all five vectors, which keeps them parallel. The selection is
// dropped as well, or a second press would delete the row that moved up.
void CMetaPlotListDlgData::DeleteSelected() {
    if (HasSelectedDefinition()) {
        const auto at = static_cast<std::ptrdiff_t>(m_selectedDefinition);
        m_signalNames.erase(m_signalNames.begin() + at);
        m_functionNames.erase(m_functionNames.begin() + at);
        m_argumentTexts.erase(m_argumentTexts.begin() + at);
        m_shownFlags.erase(m_shownFlags.begin() + at);
        m_colors.erase(m_colors.begin() + at);
        m_selectedDefinition = -1;
    }
    RefreshLists();
}

void CMetaPlotListDlgData::ShowAll() {
    std::fill(m_shownFlags.begin(), m_shownFlags.end(), int16_t{1});
    RefreshLists();
}

void CMetaPlotListDlgData::HideAll() {
    std::fill(m_shownFlags.begin(), m_shownFlags.end(), int16_t{0});
    RefreshLists();
}

// No refresh is needed, since the row texts are built from names, arguments and shown flags and
// not from colours.
void CMetaPlotListDlgData::SetSelectedColor(COLORREF color) {
    if (HasSelectedDefinition())
        m_colors[static_cast<size_t>(m_selectedDefinition)] = static_cast<int32_t>(color);
}

// ---- the graph's road through the dialog ------------------------------------------------

void CGraphDoc::EditMetaPlots() {
    // The definitions are edited as values in data, and this method hands them back through
    // ApplyMetaPlotList only after Ok.
    CMetaPlotListDlgData data;
    for (const TSignal* s : m_signals) {
        // Index signals are skipped, so a row number in the dialog is not a position in m_signals.
        if (s == nullptr || s->IsIndex() || s->IsHiddenIndex()) continue;
        data.m_signalNames.push_back(s->GetMetaPlotVector());
        data.m_functionNames.push_back(s->GetMetaPlotMeasure());
        data.m_argumentTexts.push_back(LevelText(s->GetMetaPlotValue()));
        data.m_shownFlags.push_back(s->IsShown() ? 1 : 0);
        data.m_colors.push_back(static_cast<int32_t>(s->GetColor()));
    }
    data.m_graph = this;
    data.m_signalSource = m_simResult;
    data.m_metaSources = m_metaSources;
    data.m_graphName = m_graphTitle;
    const CSimulation* analysis = m_simResult != nullptr ? m_simResult->GetAnalysis() : nullptr;
    data.m_complexResults = analysis != nullptr && analysis->m_complexResults != 0;
    data.m_backColor = m_backColor;
    data.m_useDeepSignals = m_useDeepSignals;
    // Start builds the lists from the fields set above, so it has to come after them.
    data.Start();
    if (RunDialog(data) != DialogResult::Ok) return;
    ApplyMetaPlotList(data);
}

// Rebuilds the plots from the five parallel lists first and updates the views afterwards, since
// the Y range and the table are taken from the new plots. The document is changed even when there
// is no plot view; only the view's own steps are skipped.
void CGraphDoc::ApplyMetaPlotList(const CMetaPlotListDlgData& data) {
    SetModifiedFlag(true);
    m_graphTitle = data.m_graphName;
    m_backColor = data.m_backColor;
    BuildMetaPlots(data.m_signalNames, data.m_functionNames, data.m_argumentTexts, data.m_colors,
                   data.m_shownFlags);
    // The histogram counts the new plots before any range is taken from
    // them or anything of them is drawn.
    if (m_histogram != 0) ApplyAxisLimits();
    m_plotsChanged = 1;
    GraphDocView* view = PlotViewHooks();
    if (view != nullptr) view->ComputeYAxisRange();
    m_useDeepSignals = data.m_useDeepSignals;
    if (view != nullptr) {
        view->CheckRange();
        view->Redraw();
        view->RefreshAfterNewData();
    }
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RebuildTable();
    // The graph edited is the one fitted. The run's other graph of the same
    // kind and run number, which the sibling lookup finds first, keeps its
    // zoom.
    if (view != nullptr) view->ScaleAllToFit();
}

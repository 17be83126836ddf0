// The graph document's command table: running the circuit the graph
// belongs to, the sibling views, the meta graph, the plots-file and text
// commands, and the graph's own Save and Save As.
#include <string>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/TableSibling.h"
#include "model/SchematicViewLink.h"
#include "platform/FileVersion.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// GoDigital pairs the first period with run mode 1 and the second with any other mode, so the two
// run commands differ only in the mode number and the step timer's interval.
constexpr int kGoPeriodMs = 1;
constexpr int kGoSlowlyPeriodMs = 1000;

// The number after the first "[" of a name, or -1.
int RunNumberInName(const std::string& name) {
    // Only the first bracket counts, and the digits must follow it directly: "v[12]" gives 12,
    // while "a[x][3]" gives -1. The closing bracket is not looked for, so "v[7" gives 7.
    const size_t open = name.find('[');
    if (open == std::string::npos) return -1;
    size_t i = open + 1;
    int run = 0;
    bool digits = false;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) {
        run = run * 10 + (name[i] - '0');
        digits = true;
        ++i;
    }
    // The flag tells "[0]", which is run 0, from "[]", which has no number; run is 0 in both
    // cases.
    return digits ? run : -1;
}

}  // namespace

// Each command pairs a handler with an optional updater that enables or checks its menu item. The
// lambdas capture this, so the table must not outlive the document.
void CGraphDoc::RegisterCommands() {
    AddCommand(
        ID_RUN, [this](int) { OnRunSimulation(); }, [this](CCmdUI& ui) { ui.Enable(CanRun()); });
    AddCommand(
        ID_RESET_SIMULATION,
        [this](int) {
            if (CCktDoc* circuit = GetCircuitDoc()) circuit->ResetDigitalSim(0);
        },
        [this](CCmdUI& ui) { ui.Enable(CanReset()); });
    AddCommand(
        ID_GO_FAST, [this](int) { GoDigital(1); },
        [this](CCmdUI& ui) { ui.Enable(ProjectMode() == 0); });
    AddCommand(
        ID_GO_SLOWLY, [this](int) { GoDigital(2); },
        [this](CCmdUI& ui) { ui.Enable(CircuitMode() == 0); });
    AddCommand(
        ID_STEP,
        [this](int) {
            if (CCktDoc* circuit = GetCircuitDoc()) circuit->StepDigitalSim();
        },
        [this](CCmdUI& ui) { ui.Enable(CircuitMode() == 0); });
    AddCommand(
        ID_STOP_40196, [this](int) { StopDigital(); },
        [this](CCmdUI& ui) { ui.Enable(CircuitMode() == 0); });
    // Unlike the stop command above, which goes straight to the digital stop, this one lets
    // OnStopSimulation choose between the engine and the digital run.
    AddCommand(
        ID_STOP_40247, [this](int) { OnStopSimulation(); },
        [this](CCmdUI& ui) { ui.Enable(CanStop()); });

    AddCommand(
        ID_NEW_META_GRAPH, [this](int) { OnNewMetaGraph(); },
        [this](CCmdUI& ui) { ui.Enable(HasRunNumbers()); });
    AddCommand(
        ID_POLAR_GRAPH_VIEW, [this](int) { OpenViewSibling(*this, kGraphPolar); },
        [this](CCmdUI& ui) {
            ui.Enable(HasComplexData());
            ui.SetCheck(FindPolarView() != nullptr ? 1 : 0);
        });
    AddCommand(
        ID_SMITH_GRAPH_VIEW, [this](int) { OpenViewSibling(*this, kGraphSmith); },
        [this](CCmdUI& ui) {
            ui.Enable(HasComplexData());
            ui.SetCheck(FindSmithView() != nullptr ? 1 : 0);
        });
    AddCommand(
        ID_CARTESIAN_GRAPH_VIEW, [this](int) { OpenViewSibling(*this, kGraphCartesian); },
        [this](CCmdUI& ui) { ui.SetCheck(FindCartesianView() != nullptr ? 1 : 0); });
    AddCommand(
        ID_GRAPH_VIEW, [this](int) { OpenGraphWindow(*this); },
        [this](CCmdUI& ui) { ui.SetCheck(FindCartesianView() != nullptr ? 1 : 0); });
    AddCommand(
        ID_TABLE_VIEW, [this](int) { OpenTableSibling(*this); },
        [this](CCmdUI& ui) { ui.SetCheck(FindTableView() != nullptr ? 1 : 0); });
    AddCommand(
        ID_TIMING_DIAGRAM_VIEW, [this](int) { OpenTraceSibling(*this); },
        [this](CCmdUI& ui) { ui.SetCheck(FindTimingView() != nullptr ? 1 : 0); });

    AddCommand(ID_LOAD_PLOTS_FILE, [this](int) { OnLoadPlotsFile(); });
    AddCommand(ID_SAVE_AS_TEXT, [this](int) { OnSaveAsText(); });
    AddCommand(ID_STORE_TRACE_TEXT, [this](int) { OnStoreTraceText(); });
    AddCommand(
        ID_EDIT_DIGITAL_TRACES, [this](int) { EditDigitalTraces(); },
        [this](CCmdUI& ui) {
            // Slots of the trace array can be null, so its size alone does not show that there is
            // a trace to edit; the loop ends at the first real one.
            bool any = false;
            for (int i = 0; i < m_digitalTraces.GetSize() && !any; ++i)
                any = m_digitalTraces.GetElement(i) != nullptr;
            ui.Enable(any);
        });
    // The graph saves itself whichever Save reaches it: its File menu's, the
    // framework's (Ctrl+S, the toolbar, the chart and table windows' File
    // menus) and its right-button menu's, which shows them as the File menu
    // does.
    const auto save = [this](int) { OnSaveGraph(false); };
    const auto saveAs = [this](int) { OnSaveGraph(true); };
    // These two ids are enabled only while the document is modified. The framework's Save and the
    // Save As ids below are registered without an updater.
    for (int id : {ID_GRAPH_SAVE, ID_SAVE_40147})
        AddCommand(id, save, [this](CCmdUI& ui) { ui.Enable(IsModified()); });
    AddCommand(ID_FILE_SAVE, save);
    for (int id : {ID_GRAPH_SAVE_AS, ID_SAVE_AS_40148, ID_FILE_SAVE_AS}) AddCommand(id, saveAs);
}

// ---- the circuit's run ---------------------------------------------------------------------

int CGraphDoc::ProjectMode() const {
    // -1 means there is no simulation interface to ask. It differs from both 0 and 1, so the tests
    // for a digital or an engine run fail without a separate null check.
    CSimIF* simIF = m_project != nullptr ? m_project->GetSimulations() : nullptr;
    return simIF != nullptr ? simIF->m_circuitMode : -1;
}

// Reads the mode through the graph's circuit document, where ProjectMode goes through the project;
// either can be -1 while the other has a mode.
int CGraphDoc::CircuitMode() const {
    CCktDoc* circuit = GetCircuitDoc();
    CSimIF* simIF = circuit != nullptr ? circuit->GetSimIF() : nullptr;
    return simIF != nullptr ? simIF->m_circuitMode : -1;
}

bool CGraphDoc::ResultInProgress() const {
    if (m_simResult == nullptr) return false;
    CSimIF* simIF = m_simResult->GetSimIF();
    // The owning interface is asked only when the result has none of its own.
    if (simIF == nullptr) simIF = GetOwningSimIF();
    return simIF != nullptr && simIF->m_simRunning != 0;
}

// With a result, this and CanStop are exact opposites. Without one, both depend only on there
// being digital results, so Run and Stop are then enabled together.
bool CGraphDoc::CanRun() const {
    if (m_simResult == nullptr) return m_digitalResults != nullptr;
    return !ResultInProgress();
}

bool CGraphDoc::CanStop() const {
    if (m_simResult == nullptr) return m_digitalResults != nullptr;
    return ResultInProgress();
}

bool CGraphDoc::CanReset() const {
    const int mode = ProjectMode();
    // A known project mode decides alone: mode 1 disables the reset even if digital results exist.
    // They count only when the mode is -1.
    if (mode != -1) return mode == 0;
    return m_digitalResults != nullptr;
}

void CGraphDoc::GoDigital(int runMode) {
    CCktDoc* circuit = GetCircuitDoc();
    if (circuit == nullptr) return;
    circuit->digitalRunMode = runMode;
    circuit->RestartStepTimer(runMode == 1 ? kGoPeriodMs : kGoSlowlyPeriodMs);
    // The first step is taken at once, so a slow run does not wait a full period before anything
    // happens. The mode is set before the timer and this step, so both run under the new mode.
    circuit->StepDigitalSim();
}

void CGraphDoc::StopDigital() {
    CCktDoc* circuit = GetCircuitDoc();
    if (circuit == nullptr) return;
    circuit->StopDigitalRun();
}

void CGraphDoc::OnRunSimulation() {
    CCktDoc* circuit = GetCircuitDoc();
    if (circuit == nullptr) return;
    if (m_simResult != nullptr && !circuit->IsPureDigital()) {
        if (CCktDoc* own = m_simResult->GetCircuitDoc()) {
            // The run starts from the circuit that the result belongs to. If that circuit has no
            // view link, nothing runs and the netlist route below is not tried.
            if (SchematicViewLink* view = own->GetViewLink()) view->RunSimulation();
            return;
        }
        // A result of a netlist runs through the current netlist's Run.
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        if (m_simResult->GetNetlistDoc() != nullptr && app != nullptr &&
            app->m_pCurrentNetlistDoc != nullptr)
            app->m_pCurrentNetlistDoc->RunSimulations();
        return;
    }
    // Reached without a result or with a purely digital circuit; a mixed circuit without a result
    // starts nothing here.
    if (circuit->IsPureDigital()) GoDigital(1);
}

void CGraphDoc::OnStopSimulation() {
    CCktDoc* circuit = GetCircuitDoc();
    // A netlist's result runs on the engine as a mixed circuit's does.
    const bool fromNetlist =
        circuit == nullptr && m_simResult != nullptr && m_simResult->GetNetlistDoc() != nullptr;
    if (circuit == nullptr && !fromNetlist) return;
    // A netlist's result has no circuit here, so CircuitMode would give -1 and fall to the
    // default; the fixed 1 sends it to the session's Stop.
    switch (fromNetlist ? 1 : CircuitMode()) {
        case 1:
            if (Z9FrontEndApp* app = Z9FrontEndApp::Get())
                if (app->m_pSessionView != nullptr) app->m_pSessionView->Stop();
            break;
        case 0:
            StopDigital();
            break;
        default:
            break;
    }
}

// ---- the meta graph ------------------------------------------------------------------------

bool CGraphDoc::HasRunNumbers() const {
    // Run 0 does not count: a graph whose only numbered signal is "v[0]" offers no meta graph,
    // though FillMetaGraph accepts 0 once it runs.
    for (const TSignal* s : m_signals)
        if (s != nullptr && (s->GetRunNumber() > 0 || RunNumberInName(s->GetName()) > 0))
            return true;
    return false;
}

void CGraphDoc::FillMetaGraph(CGraphDoc& meta) const {
    meta.m_graphTitle = "Meta-" + m_graphTitle;
    meta.m_tableTitle = meta.m_graphTitle;
    if (m_simResult != nullptr) {
        m_simResult->AddRef();
        meta.SetSimulationResult(m_simResult);
        meta.m_analysisKind = static_cast<int16_t>(m_simResult->GetKind());
    }
    meta.m_runNumber = m_runNumber;
    meta.m_resultName = m_resultName;
    meta.m_graphKind = kGraphMeta;

    // With a result, all its vectors are taken, not just the plotted ones; the graph's own signals
    // serve only when there is no result.
    const std::vector<TSignal*>& from =
        m_simResult != nullptr ? m_simResult->GetSignals() : m_signals;
    TSignal* metaIndex = nullptr;
    int largestRun = -1;
    for (const TSignal* s : from) {
        if (s == nullptr) continue;
        // Working on copies keeps the run numbers and index links set below from changing the
        // source signals.
        auto* copy = new TSignal(*s);
        copy->AddRef();
        meta.m_metaSources.push_back(copy);
        if (copy->IsIndex() && metaIndex == nullptr) metaIndex = copy;
        const int run = RunNumberInName(copy->GetName());
        if (run >= 0) {
            copy->SetRunNumber(run);
            if (run > largestRun) largestRun = run;
        }
    }
    // This needs a second pass because the index may come after vectors that use it. The index
    // itself is skipped so that it is not linked to itself.
    for (TSignal* copy : meta.m_metaSources)
        if (metaIndex != nullptr && copy != metaIndex) copy->SetIndexSignal(metaIndex);

    auto* index = new TSignal("meta_index", "meta_index");
    index->SetIndexFlag(1);
    // If the highest bracketed number is 4, the index holds 0 to 4, five points, including runs
    // that no name mentions. Without bracketed numbers largestRun stays -1 and no point is added.
    for (int run = 0; run <= largestRun; ++run) index->AppendValue(run);
    meta.AppendSignal(index);
}

void CGraphDoc::OnNewMetaGraph() {
    if (!HasRunNumbers()) return;
    auto* meta = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(686));
    // The cast gives null both when no document was opened and when it is of another type, so
    // filling starts only on a real graph document.
    if (meta == nullptr) return;
    FillMetaGraph(*meta);
}

// ---- Save and Save As ------------------------------------------------------------------

void CGraphDoc::OnSaveGraph(bool saveAs) {
    const std::string oldPath = GetPathName();
    // Taken before saving, since a save can change the title and the project needs the old one to
    // find the entry it updates.
    const std::string oldTitle = GetTitle();
    if (saveAs) {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        if (app != nullptr && app->m_saveGraphAsInProjectFolder)
            app->m_saveGraphAsInProjectFolder(*this);
        else
            DoSave({});
    } else {
        // Set before the save, so code that consults the read version while saving sees the
        // version being written; the Save As branch leaves it alone.
        FileVersionRead = FileVersionWritten;
        DoFileSave();
    }
    if (m_project != nullptr) m_project->UpdateGraphEntry(this, oldTitle, GetTitle());
}

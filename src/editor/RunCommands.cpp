// The schematic view's side of running a simulation: Run, Go, the engine's
// Reset, the digital Reset, the enabling of Go and Stop, the option
// commands, the network analysis and the dynamic part menus.
#include "editor/RunCommands.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "analysis/ACAnalyses.h"
#include "analysis/Simulation.h"
#include "app/ChoosePartLinks.h"
#include "app/CommandIds.h"
#include "app/Settings.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "parts/Part.h"
#include "partsdb/DigitalLibrary.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/Timers.h"
#include "platform/Ui.h"
#include "results/Function.h"

// ---- what the engine and its session answer ---------------------------------------------

int16_t CktViewHost::CountRuns(CSimIF& simIF) { return simIF.CountRuns(); }
void CktViewHost::RunInteractive(CSimIF& simIF, int16_t run) { simIF.RunInteractive(run); }
void CktViewHost::RunBatch(CSimIF& simIF, int16_t run) { simIF.RunBatch(run); }

// Collapses the session, its view and the view's document into one number: a missing session or
// view gives kNoSessionView, a view without a document gives kSessionWithoutDocument, and
// otherwise the document's own m_state comes back. OnUpdateStop and OnSetUpSimulations count only
// values of zero or more as a run's state.
int CktViewHost::SessionRunState() const {
    CIPCSrvDoc* session = EngineRun.currentSession;
    CIPCSrvView* view = session != nullptr ? session->GetView() : nullptr;
    if (view == nullptr) return kNoSessionView;
    CIPCSrvDoc* doc = view->GetSessionDoc();
    return doc != nullptr ? doc->m_state : kSessionWithoutDocument;
}

// Does nothing without a session view. With one, the stop request is queued first, then the state
// changes, then the run is declared over; in circuit mode 1 the kStopping state is what lets
// OnUpdateGo enable Go and makes OnUpdateStop disable Stop.
void CktViewHost::StopSession() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    CIPCSrvView* view = session != nullptr ? session->GetView() : nullptr;
    if (view == nullptr) return;
    if (CIPCSrvDoc* doc = view->GetSessionDoc()) {
        doc->AppendOutgoing("\n>STOP\n");
        doc->m_state = CIPCSrvDoc::kStopping;
        // Stopped as the Stop button stops it: another run may start.
        doc->RunOver();
    }
    // The title is cleared even when the view has no document to stop.
    view->m_statusTitle.clear();
    view->UpdateStatusTitle();
}

// The error_code overload turns a failed lookup, such as a folder that may not be searched, into
// false instead of an exception.
bool CktViewHost::FileExists(const std::string& path) const {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// Probes by opening temp.txt in the folder, since being listed does not prove that a folder can be
// used. When the second attempt succeeds, the empty file stays behind, and the first attempt finds
// it on the next call.
bool CktViewHost::DirectoryUsable(const std::string& directory) const {
    const std::string path = OneTrailingSeparator(directory) + "temp.txt";
    // Reading an existing file, else creating one, proves the folder; the
    // file is closed again at once.
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        std::fclose(f);
        return true;
    }
    // Write mode would empty an existing file, so it comes only after reading has failed; a
    // readable temp.txt keeps its contents.
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Strips all the separators at the end and then adds one: "/data//" becomes "/data" and then
// "/data/", while "/" is stripped to nothing and comes back as "/".
std::string OneTrailingSeparator(const std::string& path) {
    // Without this return an empty path would come out as "/", the root folder.
    if (path.empty()) return {};
    std::string text = path;
    while (!text.empty() && text.back() == kPathSeparator) text.pop_back();
    return text + kPathSeparator;
}

namespace {

// Stops at the first part with a behavior. List elements that are not a CPart fail the cast and
// are passed over. RunSimulation uses the answer to decide on its mixed-mode warning.
bool HasModelledPart(CCktDoc& doc) {
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e); part != nullptr && part->GetBehavior() != nullptr)
            return true;
    return false;
}

// The instance name of the last network analyzer in the part list.
CPart* LastNetworkAnalyzer(CCktDoc& doc) {
    // Each later match replaces the earlier one, so with several analyzers the last in list order
    // wins; null means there is none.
    CPart* found = nullptr;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e);
            part != nullptr && part->GetModelClass() == kNetworkAnalyzerClass)
            found = part;
    return found;
}

constexpr const char* kNoAnalyzer =
    "There is no network analyzer in the circuit.  In order to run the network analysis "
    "simulation, place the network analyzer found in the More Devices menu.  Then hook the "
    "'input' port of the circuit to the first pair of nodes, and hook up the 'output' port of the "
    "circuit to the second pair of nodes.";

}  // namespace

// ---- Run -------------------------------------------------------------------------------------

void CCktView::RunSimulation() {
    // This test comes before anything is changed, so a refused Run leaves the going run's counters
    // and the saved options alone.
    if (EngineRun.running != 0) {
        ShowMessage(kAlreadyRunning);
        return;
    }
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CktViewHost& host = CktViewHost::Get();
    try {
        CSimIF* simIF = doc->GetSimIF();
        // The state display's own run: its operating point alone, with none
        // of the set-up's analyses after it.
        const bool stateDisplay = simIF != nullptr && simIF->m_stateDisplayRun != 0;
        // Only an ordinary run records the replace switch here. A run from OnRunNetworkAnalysis or
        // the state display leaves the value recorded earlier in place.
        if (simIF != nullptr && m_networkRun == 0 && !stateDisplay)
            NetworkAnalysis.savedReplaceResults = simIF->m_replaceResults;
        g_showEvalFailures = true;
        // The listed editor states end the command without a message; 1, 4 and any other value go
        // on to the run.
        switch (doc->editorState) {
            case 0:
            case 2:
            case 3:
            case 5:
            case 6:
            case 7:
                return;
            default:
                break;
        }
        // Circuit mode 0 is stepped by the view itself and needs no run interface; any other mode
        // without one ends here. Past this block simIF is not null and the mode is not 0.
        if (doc->GetCircuitMode() == 0 || simIF == nullptr) {
            if (doc->GetCircuitMode() != 0) return;
            // While this is 1, OnUpdateGo keeps Go disabled for a digital circuit, and being
            // non-zero it lets OnUpdateStop enable the Stop item that is not the frame's.
            doc->digitalRunMode = 1;
            m_nStepTimer = Timers::Get().SetTimer(*this, kStepTimer, 1);
            // The first step is taken at once instead of waiting for the timer to fire.
            doc->StepDigitalSim();
            host.UpdateSimStatus(false);
            return;
        }
        if (!doc->IsPureAnalog() && HasModelledPart(*doc))
            ShowMessage(
                "Warning:  This circuit has some pure digital parts in it.  These parts (shown in "
                "red) can't be simulated in mixed mode.");
        // Marks the run as coming from Run; OnGo sets the same flag to 1.
        simIF->m_goRun = 0;
        // The run calls below receive simIF by reference and may change this switch, so the user's
        // choice is kept here and put back after them.
        const int32_t replace = simIF->m_replaceResults;
        host.ResetStateValues(*doc);
        // Without the needed source neither run call is made, but the statements after this if and
        // else are still carried out.
        if (!doc->HasAcSourceIfNeeded()) {
            ShowMessage(
                "You are attempting to run a simulation that requires an AC source, but there is "
                "no voltage or current source with AC properties enabled in your circuit.");
        } else {
            AppSettings* settings = host.Settings();
            // Missing settings mean an interactive run.
            const bool batch = settings != nullptr && settings->m_bBatchMode;
            // -1 stays in place for the other engine, as in OnGo; the counted series below starts
            // from run 0 instead.
            int16_t run = -1;
            if (settings == nullptr || settings->IsXRezerEngine()) {
                // The state display counts as a series of one, whatever CountRuns would give for
                // the set-up, so no further analysis follows its operating point.
                EngineRun.runTotal = stateDisplay ? int16_t{1} : host.CountRuns(*simIF);
                EngineRun.runIndex = 0;
                run = 0;
            }
            if (batch)
                host.RunBatch(*simIF, run);
            else
                host.RunInteractive(*simIF, run);
            // A run refused before its engine started (a question answered
            // No, a value or a file it could not have) leaves no series
            // going for the end of a later run to carry on.
            const bool started = EngineRun.running != 0;
            // Index equal to total means nothing is left to do: a refused series of 3 is left at 3
            // of 3, not at 0 of 3, which would look like a series about to begin.
            if (!started) EngineRun.runIndex = EngineRun.runTotal;
            // Each condition keeps out a run that must not ask for a network analysis: one that
            // never started, one without it selected, one inside a series, one made by
            // OnRunNetworkAnalysis, and the state display's. For the rest the analysis is only
            // marked pending, as the run just started is still going.
            if (started && simIF->IsNetworkAnalysisSelected() &&
                NetworkAnalysis.seriesActive == 0 && m_networkRun == 0 && !stateDisplay) {
                if (CPart* analyzer = LastNetworkAnalyzer(*doc)) {
                    // The analyzer is handed on by instance name, not by pointer.
                    NetworkAnalysis.analyzerName = analyzer->GetInstanceName();
                    NetworkAnalysis.pending = 1;
                } else {
                    ShowMessage(kNoAnalyzer);
                }
            }
        }
        simIF->m_replaceResults = replace;
        doc->m_ssStale = 0;
        doc->m_ssCurrentStale = 0;
    } catch (const std::exception&) {
        // A failure inside the run's preparation has been reported where it
        // happened; the command just ends.
    }
}

// Clearing the mark makes RunSimulation treat this as an ordinary run, which may set a selected
// network analysis pending.
void CCktView::OnRun() {
    m_networkRun = 0;
    RunSimulation();
}

// Goes straight to the host and not through RunSimulation, so the editor state, the AC source and
// the circuit mode are not examined here.
void CCktView::OnGo() {
    CCktDoc* doc = GetDocument();
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    if (simIF == nullptr) return;
    CktViewHost& host = CktViewHost::Get();
    // Go asks nothing here: a run going is asked about as the run starts.
    simIF->m_goRun = 1;
    // Go is interactive by definition, so batch mode is switched off in the settings and saved; a
    // later Run is then interactive too, until the options turn batch mode on again.
    if (AppSettings* settings = host.Settings()) settings->m_bBatchMode = false;
    host.SaveSettings();
    host.RunInteractive(*simIF, -1);
}

// The session is stopped before the status is refreshed. With no session view the stop does
// nothing, but the status is refreshed all the same.
void CCktView::OnResetEngine() {
    CktViewHost& host = CktViewHost::Get();
    host.StopSession();
    host.UpdateSimStatus(true);
}

// Concerns the digital simulation only; the engine's session is left to OnResetEngine.
void CCktView::OnResetSimulation() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (doc->IsSubcircuitDocument()) {
        ShowMessage("Can't control simulation from subcircuit");
        return;
    }
    doc->ResetDigitalSim(0);
}

// ---- enabling ----------------------------------------------------------------------------------

void CCktView::OnUpdateGo(CCmdUI& ui) {
    const CCktDoc* doc = GetDocument();
    // No document is treated as mode 2, which reaches the last branch and disables the item. Modes
    // 0 and 1 therefore imply a document, which is why mode 0 may use doc without a test.
    const int mode = doc != nullptr ? doc->GetCircuitMode() : 2;
    if (mode == 0) {
        ui.Enable(doc->digitalRunMode != 1);
    } else if (mode == 1) {
        const int state = CktViewHost::Get().SessionRunState();
        // Without a session view there is no run that could stand in the way, so Go is offered.
        if (state == CktViewHost::kNoSessionView) ui.Enable(true);
        // A session view without a document leaves the item as it was.
        else if (state != CktViewHost::kSessionWithoutDocument)
            ui.Enable(state == CIPCSrvDoc::kStopping || state == CIPCSrvDoc::kFinished);
    } else {
        ui.Enable(false);
    }
}

// Serves two Stop items that differ only for digital circuits: with frameStop the item is disabled
// there, without it the item follows digitalRunMode. In mode 1 both follow the engine's session.
void CCktView::OnUpdateStop(CCmdUI& ui, bool frameStop) {
    const CCktDoc* doc = GetDocument();
    const int mode = doc != nullptr ? doc->GetCircuitMode() : 2;
    if (mode == 0) {
        ui.Enable(!frameStop && doc->digitalRunMode != 0);
    } else if (mode == 1) {
        const int state = CktViewHost::Get().SessionRunState();
        // The test for zero or more lets only a real document state through to the comparison; a
        // run already stopping or finished has nothing left to stop.
        ui.Enable(state >= 0 && state != CIPCSrvDoc::kStopping && state != CIPCSrvDoc::kFinished);
    } else {
        ui.Enable(false);
    }
}

// ---- options ------------------------------------------------------------------------------

CCustomSimOptionsDlg CustomSimOptionsOf(const CSimIF& simIF, const AppSettings& settings) {
    // Gathers the values from three places: the update choices from EngineRun, the result switches
    // from the run interface, and the mode and paths from the settings. ApplySimulationOptions
    // writes them back, so a new field needs a line in both.
    CCustomSimOptionsDlg data;
    data.updateMode = EngineRun.liveUpdateMode;
    data.updatePeriod = EngineRun.liveUpdateInterval;
    data.replaceResults = simIF.m_replaceResults != 0;
    // The dialog asks for interactive while the settings store batch, so the value is inverted
    // here and again when it is applied.
    data.interactive = !settings.m_bBatchMode;
    data.extraSignals = simIF.m_probeWide != 0;
    data.deepResults = simIF.m_probeDeep != 0;
    data.allCurrents = simIF.m_generateCurrents != 0;
    data.dataDirectory = settings.SimData;
    data.enginePath = settings.RezerPath;
    return data;
}

// The dialog edits a copy, so leaving it without Ok changes neither the run interface nor the
// settings, although the settings are saved in either case.
void CCktView::OnSetMoreSimulationOptions() {
    CCktDoc* doc = GetDocument();
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    CktViewHost& host = CktViewHost::Get();
    AppSettings* settings = host.Settings();
    if (simIF == nullptr || settings == nullptr) return;
    CCustomSimOptionsDlg data = CustomSimOptionsOf(*simIF, *settings);
    if (RunDialog(data) == DialogResult::Ok) ApplySimulationOptions(data, *simIF, *settings);
    host.SaveSettings();
}

// Switches, engine path and update choices are taken over at once, even during a run. Batch mode
// and the data folder wait: with a run going they keep their old values and a message tells the
// user.
void CCktView::ApplySimulationOptions(const CCustomSimOptionsDlg& data, CSimIF& simIF,
                                      AppSettings& settings) {
    CktViewHost& host = CktViewHost::Get();
    simIF.m_probeWide = data.extraSignals ? 1 : 0;
    simIF.m_probeDeep = data.deepResults ? 1 : 0;
    simIF.m_generateCurrents = data.allCurrents ? 1 : 0;
    // Each switch lives in three places that are kept equal here: the open circuit's run
    // interface, the settings, and the defaults for new circuits.
    settings.circuit.ProbeWide = simIF.m_probeWide;
    settings.circuit.ProbeDeep = simIF.m_probeDeep;
    settings.circuit.GenerateCurrents = simIF.m_generateCurrents;
    simIF.m_replaceResults = data.replaceResults ? 1 : 0;
    settings.ReplaceResults = data.replaceResults;
    settings.circuit.ReplaceResults = data.replaceResults;
    // New circuits start from the switches as they are now.
    ProfileCircuitDefaults.ProbeWide = settings.circuit.ProbeWide;
    ProfileCircuitDefaults.ProbeDeep = settings.circuit.ProbeDeep;
    ProfileCircuitDefaults.GenerateCurrents = settings.circuit.GenerateCurrents;
    ProfileCircuitDefaults.ReplaceResults = data.replaceResults;
    // The path is stored before it is checked, so a missing executable brings a message but the
    // entry stays for the user to correct.
    settings.RezerPath = data.enginePath;
    if (!host.FileExists(data.enginePath)) {
        char text[600];
        // The size limit cuts a very long path in the message instead of writing past the buffer.
        std::snprintf(text, sizeof text,
                      "Rezer executable '%s' not found (or already open).\nPlease double check the "
                      "path.",
                      data.enginePath.c_str());
        ShowMessage(text);
    }
    const bool running = EngineRun.running != 0;
    if (!running) {
        // The folder is probed only with no run going. During a run it is compared with the stored
        // one, which already ends in a separator and was what the dialog opened with, so an
        // untouched field compares equal.
        if (!host.DirectoryUsable(data.dataDirectory))
            ShowMessage("The simulation path doesn't exist.  Please try again.");
    } else if (data.dataDirectory != settings.SimData) {
        ShowMessage("Can't switch simulation data path while simulation is in progress.");
    }
    // EngineRun gets the new values for the present session and the settings get them for saving;
    // both must be written or the dialog would reopen with one and the program would save the
    // other.
    EngineRun.liveUpdateMode = static_cast<int16_t>(data.updateMode);
    EngineRun.liveUpdateInterval = data.updatePeriod;
    settings.SimSpeed = static_cast<int16_t>(data.updateMode);
    settings.UpdatePeriod = data.updatePeriod;
    if (running) {
        // The two flags have opposite senses, so equality means a change was asked for:
        // interactive true while batch is true is a switch from batch to interactive.
        if (data.interactive == settings.m_bBatchMode)
            ShowMessage("Can't switch simulation mode while simulation is in progress.");
        return;
    }
    settings.m_bBatchMode = !data.interactive;
    // The folder is stored in one form, so "/sim" and "/sim/" both become "/sim/".
    settings.SimData = OneTrailingSeparator(data.dataDirectory);
}

// ---- the network analysis -----------------------------------------------------------------

void CCktView::OnRunNetworkAnalysis() {
    CCktDoc* doc = GetDocument();
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    if (simIF == nullptr) return;
    // Looked up before the AC set-up is borrowed, so that this refusal has nothing to undo.
    CPart* analyzer = LastNetworkAnalyzer(*doc);
    if (analyzer == nullptr) {
        ShowMessage("You need to place a network analyzer in the circuit first.");
        return;
    }
    // The run going may be a series that reads the AC set-up: Run refuses,
    // and the set-up is left as it is.
    if (EngineRun.running != 0) {
        ShowMessage(kAlreadyRunning);
        return;
    }
    // The series finds the analyzer's ports and borrows the AC set-up.
    simIF->PrepareNetworkAnalysis();
    // The set-up was already changed by the preparation, so the series must be ended before
    // returning or the user's own AC values would stay replaced.
    if (NetworkAnalysis.portCount == 0) {
        simIF->EndNetworkSeries();
        ShowMessage(
            "You need to attach circuitry to at least the two left-most pins of the network "
            "analyzer for a one-port analysis.  Hook up circuitry to all 4 pins of the network "
            "analyzer for two-port analysis.");
        return;
    }
    // The mark must be set before the call: RunSimulation reads it to keep the saved replace
    // switch and to avoid marking a second network analysis pending.
    m_networkRun = 1;
    RunSimulation();
    // The mark tells this run only: a later Run, from whichever window,
    // runs a selected network analysis again.
    m_networkRun = 0;
    // No run started: the user's AC set-up comes back at once instead of
    // staying changed until some later series ends.
    if (EngineRun.running == 0 && EngineRun.currentSession == nullptr) simIF->EndNetworkSeries();
}

// ---- the dynamic part menus ----------------------------------------------------------------

bool CCktView::OnDynamicPartMenu(int id) {
    // Turns a menu id into one temporary filter, opens the part chooser with it and then restores
    // the filters. True means the id is dealt with, even if only a message was shown; false lets
    // OnCommand pass it to CView.
    CCktDoc* doc = GetDocument();
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    AppSettings* settings = ChoosePartHooks::Get().GetSettings();
    if (doc == nullptr) return false;
    const int mode = doc->GetCircuitMode();
    const std::vector<std::string> none;
    // The circuit mode chooses the list, so the same id can stand for different categories in
    // different modes. Without a database the list is empty and no id counts as a category.
    const std::vector<std::string>& categories = parts == nullptr ? none
                                                 : mode == 0      ? parts->GetDigitalCategoryNames()
                                                 : mode == 1      ? parts->GetAnalogCategoryNames()
                                                                  : parts->GetAllCategoryNames();
    const int manufacturers =
        parts != nullptr ? std::min<int>(kMaxManufacturerItems,
                                         static_cast<int>(parts->GetManufacturerNames().size()))
                         : 0;
    const int libraries =
        parts != nullptr ? static_cast<int>(parts->GetDigitalLibraries().size()) : 0;
    const bool isCategory = id >= kCategoryCommandBase &&
                            id < kCategoryCommandBase + static_cast<int>(categories.size());
    const bool isMaker =
        id >= kManufacturerCommandBase && id < kManufacturerCommandBase + manufacturers;
    // The minimum of 1 lets the first item through when there are no libraries, so that its
    // message can be shown. With 0 libraries only the base id passes, with 3 the base to base + 2,
    // and with 150 the limit of 100 applies.
    const bool isLibrary = id >= kDigitalLibraryCommandBase &&
                           id < kDigitalLibraryCommandBase + std::max(libraries, 1) &&
                           id < kDigitalLibraryCommandBase + 100;
    if (!isCategory && !isMaker && !isLibrary) return false;
    if (doc->IsSubcircuitDocument()) {
        ShowMessage("can't add parts to subcircuit");
        return true;
    }
    if (isLibrary && libraries == 0) {
        ShowMessage(
            "You need to update your copy of the database to use these menu items.  Contact "
            "Marrowgate Software.");
        return true;
    }
    // From here on parts is not null: a category or maker id needs a non-empty list from it, and a
    // library id with no libraries has already returned.
    if (settings == nullptr || mode < 0 || mode > 2) return true;
    // The last slot is empty, which is why the clearing loop tests for null.
    std::string* filters[5] = {&settings->FILTER_TITLE, &settings->FILTER_KEYWORD,
                               &settings->FILTER_MFR, &settings->FILTER_CAT, nullptr};
    // Copies must be taken before the loop clears the filters, so that a menu pick does not
    // replace the filters the user had set.
    const std::string savedCategory = settings->FILTER_CAT;
    const std::string savedMaker = settings->FILTER_MFR;
    const std::string savedLibrary = settings->FILTER_TITLE;
    for (std::string* f : filters)
        if (f != nullptr) f->clear();
    // The offset from the base is the index: base + 4 picks the fifth category. The range tests
    // above keep it inside the list.
    if (isCategory) settings->FILTER_CAT = categories[id - kCategoryCommandBase];
    if (isMaker)
        settings->FILTER_MFR = parts->GetManufacturerNames()[id - kManufacturerCommandBase];
    if (isLibrary)
        settings->FILTER_TITLE =
            parts->GetDigitalLibraries()[id - kDigitalLibraryCommandBase]->m_name;
    // The browse flag is raised for this one call only, and the document's own value is put back
    // afterwards.
    const int32_t browse = doc->m_browseForPart;
    doc->m_browseForPart = 1;
    doc->ChoosePart(std::string());
    doc->m_browseForPart = browse;
    // The category comes back after every pick, the maker and title only if this pick had set
    // them; otherwise those two keep what the chooser left.
    settings->FILTER_CAT = savedCategory;
    if (isMaker) settings->FILTER_MFR = savedMaker;
    if (isLibrary) settings->FILTER_TITLE = savedLibrary;
    return true;
}

// The dynamic ids are tried first because their meaning depends on the database and the circuit
// mode, so they have no fixed entry in the command table.
bool CCktView::OnCommand(int id) {
    if (OnDynamicPartMenu(id)) return true;
    return CView::OnCommand(id);
}

namespace {
// Uses fixed ranges and never asks the database, so it can be wider than what OnDynamicPartMenu
// accepts: with 20 categories, base + 50 is inside here but is not handled there.
bool InDynamicPartMenus(int id) {
    return (id >= kCategoryCommandBase && id < kCategoryCommandBase + 200) ||
           (id >= kManufacturerCommandBase &&
            id < kManufacturerCommandBase + kMaxManufacturerItems) ||
           (id >= kDigitalLibraryCommandBase && id < kDigitalLibraryCommandBase + 100);
}
}  // namespace

bool CCktView::OnUpdateCommand(CCmdUI& ui) {
    // The dynamic items stay enabled.
    if (InDynamicPartMenus(ui.GetID())) {
        ui.Enable(true);
        return true;
    }
    return CView::OnUpdateCommand(ui);
}

// RegisterRunCommands adds no entries for the dynamic ids, so this answer has to come from the
// ranges instead.
CCmdTarget::Reach CCktView::ReachOf(int id) const {
    return InDynamicPartMenus(id) ? Reach::Handler : CView::ReachOf(id);
}

// ---- the table -------------------------------------------------------------------------------

void CCktView::RegisterRunCommands() {
    // The handlers hold a bare pointer to this view and must not be called after it is gone. They
    // fetch the document on each call and test it for null.
    AddCommand(ID_RUN, [this](int) { OnRun(); });
    AddCommand(ID_SET_UP_SIMULATIONS_40041, [this](int) { OnSetUpSimulations(); });
    AddCommand(ID_SET_SIMULATION_OPTIONS, [this](int) {
        CCktDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetSimIF() == nullptr) return;
        doc->GetSimIF()->EditOptionsDialog();
    });
    AddCommand(ID_SAVE_REZER_NETLIST, [this](int) {
        if (CCktDoc* doc = GetDocument()) CktViewHost::Get().SaveDeck(*doc);
    });
    AddCommand(40031, [this](int) {
        if (CCktDoc* doc = GetDocument()) CktViewHost::Get().RefreshCircuitDisplay(*doc);
    });
    AddCommand(
        ID_SIMULATION_RUN_NETWORK_ANALYSIS, [this](int) { OnRunNetworkAnalysis(); },
        [this](CCmdUI& ui) {
            CCktDoc* doc = GetDocument();
            // The same search as in OnRunNetworkAnalysis, so the item is enabled only when the
            // command would find an analyzer.
            ui.Enable(doc != nullptr && LastNetworkAnalyzer(*doc) != nullptr);
        });
    AddCommand(ID_DEVICES_NETWORK_ANALYZER, [this](int) {
        int loaded = 0;
        if (CPart* part = PlacePartByName("Network Analyzer", loaded, true)) part->GetNamePrefix();
    });
    AddCommand(
        ID_VIEW_SIMULATION_TOOLBAR, [](int) { CktViewHost::Get().ToggleSimulationToolbar(); },
        [this](CCmdUI& ui) {
            ui.SetCheck(CktViewHost::Get().SimulationToolbarWish(*this) ? 1 : 0);
        });
    AddCommand(
        ID_GO, [this](int) { OnGo(); }, [this](CCmdUI& ui) { OnUpdateGo(ui); });
    AddCommand(ID_RESET_ENGINE, [this](int) { OnResetEngine(); });
    // Only the enabling of the two Stop items is registered here; the flag tells OnUpdateStop
    // which of them is asking.
    AddUpdate(ID_STOP_40247, [this](CCmdUI& ui) { OnUpdateStop(ui, false); });
    AddUpdate(40220, [this](CCmdUI& ui) { OnUpdateStop(ui, true); });
    AddCommand(
        ID_RESET_SIMULATION, [this](int) { OnResetSimulation(); },
        [this](CCmdUI& ui) {
            const CCktDoc* doc = GetDocument();
            ui.Enable(doc != nullptr && doc->GetCircuitMode() == 0);
        });
    AddCommand(ID_SET_MORE_SIMULATION_OPTIONS, [this](int) { OnSetMoreSimulationOptions(); });
    AddCommand(ID_CONVERGENCE_OPTIONS, [this](int) {
        CCktDoc* doc = GetDocument();
        if (doc != nullptr && doc->GetSimIF() != nullptr)
            doc->GetSimIF()->EditConvergenceOptionsDialog();
    });
    AddCommand(ID_MIXED_MODE_OPTIONS, [this](int) {
        CCktDoc* doc = GetDocument();
        if (doc != nullptr && doc->GetSimIF() != nullptr)
            doc->GetSimIF()->EditMixedModeOptionsDialog();
    });
}

void CCktView::OnSetUpSimulations() {
    CCktDoc* doc = GetDocument();
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    if (simIF == nullptr) return;
    // Pending wire changes are worked in before the dialog opens, so the set-up is edited against
    // the circuit as it is now drawn.
    if (doc->wiringChanged) UpdateWires(false);
    simIF->EditAnalysisSetup();
    // The set-up may ask for a run when it closes. That request is dropped, with a message, if a
    // session is still busy, by the same test that enables Stop in mode 1.
    if (simIF->m_runAfterSetup != 0) {
        const int state = CktViewHost::Get().SessionRunState();
        if (state >= 0 && state != CIPCSrvDoc::kStopping && state != CIPCSrvDoc::kFinished) {
            ShowMessage("Another simulation is in progress. Can't run now.");
            simIF->m_runAfterSetup = 0;
        }
    }
    // Tested again because the block above may have withdrawn the request. The flag is cleared
    // before OnRun so that one request starts one run.
    if (simIF->m_runAfterSetup != 0) {
        simIF->m_runAfterSetup = 0;
        OnRun();
    }
}

/*
 * Connects the frame's menu commands to the application: the constructor registers a handler for
 * each id, some with a test that enables the item. Open commands first reset the load state shared
 * through the application object, while the two old-format imports hold a flag for as long as the
 * open runs. Run, set-up and stop act on the current netlist document or session view, and graph
 * saving works on the graph selected by title. Handlers repeat the null checks, so they do nothing
 * when their target is absent.
 */
#include "app/FrameCommands.h"

#include <fstream>
#include <sstream>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "document/OldCircuitOpen.h"
#include "platform/DocTemplate.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

namespace {

// Replaces the first "%s" only and returns a pattern without one unchanged. The value is inserted
// as plain text, so percent signs in a path are harmless.
std::string Formatted(const char* pattern, const std::string& value) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Clears a flag however the command ends.
class FlagFor {
public:
    explicit FlagFor(bool& flag) : m_flag(flag) { m_flag = true; }
    // Sets false rather than the earlier value, so two of these must not be nested on the same
    // flag. Copying is disabled because a destroyed copy would clear the flag too early.
    ~FlagFor() { m_flag = false; }
    FlagFor(const FlagFor&) = delete;
    FlagFor& operator=(const FlagFor&) = delete;

private:
    bool& m_flag;
};

}  // namespace

// The handlers capture this object's address, so it must stay alive and in place while commands
// can still be dispatched. Items registered without a second function have no enable test here.
FrameCommands::FrameCommands(Z9FrontEndApp& app) : m_app(app) {
    AddCommand(ID_FILE_NEW_SHEET, [this](int) { m_app.OnNewSheet(); });
    AddCommand(ID_FILE_OPEN, [this](int) { OnOpenCircuit(); });
    for (int id : {ID_OPEN_GRAPH, ID_OPEN_TABLE, ID_OPEN_POLAR_GRAPH, ID_OPEN_SMITH_GRAPH,
                   ID_OPEN_DIGITAL_TABLE, ID_OPEN_DIGITAL_TIMING_DIAGRAM})
        AddCommand(id, [this](int id) { OnOpenKind(id); });
    AddCommand(
        ID_OPEN_SIMULATION_OUTPUT, [this](int id) { OnOpenKind(id); },
        [this](CCmdUI& ui) { ui.Enable(bool(m_app.m_loadSimulationOutput)); });
    AddCommand(ID_OPEN_TEXT_FILE, [this](int) { m_app.PromptOpenTextFile(); });
    AddCommand(ID_OPEN_VERSION11_CIRCUIT, [this](int) { OnOpenVersion11Circuit(); });
    AddCommand(ID_OPEN_OLD_LOGIC_CIRCUIT, [this](int) { OnOpenOldLogicCircuit(); });
    AddCommand(
        ID_CREATE_CIRCUIT_FROM_EAGLE_FILE, [this](int) { OnCreateCircuitFromDesignFile(); },
        [this](CCmdUI& ui) { ui.Enable(bool(m_app.m_loadFromDesignFile)); });
    AddCommand(
        ID_RUN, [this](int) { OnRun(); }, [this](CCmdUI& ui) { ui.Enable(CanRun()); });
    AddCommand(
        ID_SET_UP_SIMULATIONS_40229, [this](int) { OnSetUpSimulations(); },
        [this](CCmdUI& ui) { ui.Enable(CanSetUp()); });
    AddCommand(
        ID_STOP_40247, [this](int) { OnStop(); }, [this](CCmdUI& ui) { ui.Enable(CanStop()); });
    AddCommand(ID_GRAPH_SAVE, [this](int) { OnSaveGraph(false); });
    AddCommand(ID_GRAPH_SAVE_AS, [this](int) { OnSaveGraph(true); });
    for (int id : {ID_HELP_INDEX, ID_HELP_FINDER, ID_HELP_USING})
        AddCommand(id, [this](int id) { OnHelp(id); });
}

// Must run before a prompt, so that settings left by an earlier open do not affect how the next
// file is read.
void FrameCommands::ResetOpenState() {
    m_app.m_bImportV11 = false;
    m_app.m_bCompoundFileOpen = false;
    m_app.m_nLoadMode = 0x8000;
}

void FrameCommands::OnOpenCircuit() {
    ResetOpenState();
    m_app.PromptOpenCircuit();
}

void FrameCommands::OnOpenKind(int id) {
    ResetOpenState();
    switch (id) {
        case ID_OPEN_GRAPH:
            m_app.PromptOpenGraph();
            break;
        case ID_OPEN_TABLE:
            m_app.PromptOpenTable();
            break;
        case ID_OPEN_POLAR_GRAPH:
            m_app.PromptOpenPolarGraph();
            break;
        case ID_OPEN_SMITH_GRAPH:
            m_app.PromptOpenSmithChart();
            break;
        case ID_OPEN_DIGITAL_TABLE:
            m_app.PromptOpenDigitalTable();
            break;
        case ID_OPEN_DIGITAL_TIMING_DIAGRAM:
            m_app.PromptOpenDigitalTrace();
            break;
        case ID_OPEN_SIMULATION_OUTPUT:
            m_app.OpenSimulationOutput();
            break;
        default:
            break;
    }
}

// Returns an empty string on cancel, leaving m_strImportPath as it was; the load mode is set
// before the chooser and so changes either way.
std::string FrameCommands::ImportCircuit(const std::string& filter) {
    m_app.m_nLoadMode = 0x8000;
    FileChooserRequest request;
    request.defaultExt = "ckt";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    request.filter = filter;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return {};
    m_app.m_strImportPath = *path;
    return *path;
}

void FrameCommands::OnOpenVersion11Circuit() {
    FlagFor importing(m_app.m_bImportV11);
    // Both guards must exist before the file is opened and last until the function returns, so
    // they cover the chooser and the whole read. They end in reverse order, the scope before the
    // flag.
    OldCircuitOpenScope reading(false);
    const std::string path = ImportCircuit("circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||");
    if (!path.empty()) m_app.OpenDocumentFile(path);
}

void FrameCommands::OnOpenOldLogicCircuit() {
    FlagFor importing(m_app.m_bImportOldLogic);
    OldCircuitOpenScope reading(true);
    const std::string path =
        ImportCircuit("logic simulator circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||");
    if (path.empty()) return;
    // The cast gives null both for a failed open and for a document of another type, so the mode
    // is set only on a circuit.
    if (auto* circuit = dynamic_cast<CCktDoc*>(m_app.OpenDocumentFile(path)))
        circuit->SetCircuitMode(0);
}

// The file is chosen, read and checked before any setting or document is touched, so a cancel or
// an unsuitable file leaves the application as it was.
void FrameCommands::OnCreateCircuitFromDesignFile() {
    if (!m_app.m_loadFromDesignFile) return;
    try {
        FileChooserRequest request;
        request.defaultExt = "txt";
        request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
        request.filter = "z9 design file (*.zdf)|*.zdf|All Files (*.*)|*.*||";
        const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
        if (!path || path->empty()) return;
        std::ifstream in(*path);
        if (!in) {
            ShowMessage(Formatted("can't open %s", *path));
            return;
        }
        std::ostringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        // An empty file also ends here, since its text contains no parenthesis.
        if (text.find('(') == std::string::npos) {
            ShowMessage(kNotAZdfFile);
            return;
        }
        // Both mode settings are changed before the template opens the new document, so they are
        // already in place while it is being created.
        m_app.circuit.SimulationMode = 1;
        ProfileCircuitDefaults.SimulationMode = 1;
        CDocTemplate* mixed = m_app.Template(708);
        auto* doc = mixed ? dynamic_cast<CCktDoc*>(mixed->OpenDocumentFile({}, true)) : nullptr;
        if (doc == nullptr || !m_app.m_pWorkspace) return;
        // Created only after the document and workspace checks, so there is always a workspace to
        // hand the project to.
        auto* project = new CCircuitProject();
        project->SetTitle(doc->GetTitle());
        m_app.m_pWorkspace->AddProject(project);
        project->SetCircuit(doc, false);
        m_app.m_pWorkspace->SetActiveProject(project);
        // Runs last, when the document already belongs to the active project. If the loader
        // throws, the message below is shown and the document and project stay.
        m_app.m_loadFromDesignFile(*doc, text);
    } catch (const std::exception&) {
        ShowMessage(kCouldntProcessCommands);
    }
}

bool FrameCommands::CanRun() const { return m_app.m_pSessionView == nullptr; }

bool FrameCommands::CanSetUp() const { return m_app.m_pCurrentNetlistDoc != nullptr; }

bool FrameCommands::CanStop() const {
    // The null test comes first because the session state is read through that pointer.
    return m_app.m_pSessionView != nullptr && m_app.m_pSessionView->SessionState() != 2 &&
           !m_app.m_bBatchMode;
}

void FrameCommands::OnRun() {
    // CanRun looks only at the session view, so the item can be enabled with no current netlist;
    // the command then does nothing.
    if (m_app.m_pCurrentNetlistDoc) m_app.m_pCurrentNetlistDoc->RunSimulations();
}

void FrameCommands::OnSetUpSimulations() {
    NetlistControl* netlist = m_app.m_pCurrentNetlistDoc;
    // The simulations start only if the set-up dialog reports success.
    if (netlist && netlist->EditAnalysisSetup()) netlist->RunSimulations();
}

void FrameCommands::OnStop() {
    if (m_app.m_pSessionView) m_app.m_pSessionView->Stop();
}

void FrameCommands::OnSaveGraph(bool saveAs) { SaveSelectedGraph(m_app, saveAs); }

void SaveSelectedGraph(Z9FrontEndApp& app, bool saveAs) {
    if (!app.m_pWorkspace) return;
    CCircuitProject* project = app.m_pWorkspace->FindProjectByTitle(app.m_strSelProject);
    // Titles identify the selection, so a missing project or an unknown graph title ends the
    // command without a message.
    CDocument* graph = project ? project->FindGraphByTitle(app.m_strSelGraph) : nullptr;
    if (graph == nullptr) return;
    // Copied before saving, because a save under another name may change the title and the
    // project's entry has to be found by the old one. If the title stays the same, both arguments
    // below are equal.
    const std::string oldTitle = graph->GetTitle();
    if (!saveAs) {
        FileVersionRead = FileVersionWritten;
        graph->DoFileSave();
    } else if (app.m_saveGraphAsInProjectFolder) {
        app.m_saveGraphAsInProjectFolder(*graph);
    } else {
        graph->DoSave({});
    }
    project->UpdateGraphEntry(graph, oldTitle, graph->GetTitle());
}

void FrameCommands::OnHelp(int id) {
    switch (id) {
        case ID_HELP_INDEX:
            m_app.WinHelp(0, kHelpContents);
            break;
        case ID_HELP_FINDER:
            m_app.WinHelp(0, kHelpFinder);
            break;
        case ID_HELP_USING:
            m_app.WinHelp(0, kHelpHelpOnHelp);
            break;
        default:
            break;
    }
}

// The commands of the workspace tree's project, circuit, netlist, log and
// simulation set-up menus. Each finds its project, and the member it
// acts on, through the tree selection the right click left behind.
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/WorkspaceTree.h"
#include "app/WorkspaceTreeSink.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/DocManager.h"
#include "platform/DocTemplate.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "platform/View.h"

namespace {

// Carries out the project, circuit, netlist, log and simulation menu commands for the project
// whose title is selected in the tree. Commands on a circuit or netlist also compare the item's
// text with the document's title, after removing the mark that closing a circuit adds. Opening
// commands bring a document that is already open to the front, and some run commands open a closed
// one first. Simulation toggles build the netlist's deck, change the analysis, redraw its tree
// icon and then update the netlist's analysis lines, in that order. AddProjectCommands registers
// the handlers, which share one object kept alive by the registered actions.
constexpr const char* kProblemFindingCircuit = "problem finding circuit";
constexpr const char* kProblemFindingNetlist = "problem finding netlist";
constexpr const char* kCouldntFindProject = "Couldn't find project.";

// Passes a null view through as a null frame, so the two helpers below do nothing for a document
// that has no view.
CFrameWnd* FrameOfProjectCommands(CView* view) {
    return view != nullptr ? view->GetParentFrame() : nullptr;
}

void ActivateFrameOf(CView* view) {
    if (CFrameWnd* frame = FrameOfProjectCommands(view)) frame->ActivateFrame();
}

// Posts the close request and returns at once. CloseCircuit uses SendClose instead because it
// needs the outcome.
void PostCloseTo(CView* view) {
    if (CFrameWnd* frame = FrameOfProjectCommands(view)) frame->PostClose();
}

// A circuit's one view is its schematic.
CView* SchematicOf(CCktDoc* circuit) {
    // Null for a circuit that is not open, which the frame helpers accept.
    return circuit != nullptr ? circuit->GetFirstView() : nullptr;
}

// Casting null gives null, so a netlist that is not open and a document of another kind both end
// without a view.
CView* NetlistViewOf(CDocument* netlist) {
    auto* doc = dynamic_cast<CNetlistDoc*>(netlist);
    return doc != nullptr ? doc->GetNetlistView() : nullptr;
}

// CloseCircuit appends this text and SourceNamedBy strips it; both use this constant so that the
// two stay in step, leading space included.
constexpr std::string_view kClosedMark = " (closed)";

// The source an item names: Close Circuit marks its item closed, and the
// item still opens the circuit again.
std::string SourceNamedBy(std::string item) {
    // The mark is 9 characters long, so "amp.ckt (closed)" with 16 is cut to the 7 of "amp.ckt".
    // The length test is strict, so an item made up of the mark alone is kept and never becomes
    // empty. Only one mark is removed.
    if (item.size() > kClosedMark.size() && item.ends_with(kClosedMark))
        item.resize(item.size() - kClosedMark.size());
    return item;
}

// Handlers for these menus. The selected titles and the tree item are read from the application on
// each call, and no project or document pointer is kept between commands.
class ProjectMenuCommands {
public:
    explicit ProjectMenuCommands(Z9FrontEndApp& app) : m_app(app) {}

    // Null without a workspace or without a project of the selected title. Documents inside a
    // found project may still be closed, which shows as null pointers in it.
    CCircuitProject* Project() const {
        return m_app.m_pWorkspace ? m_app.m_pWorkspace->FindProjectByTitle(m_app.m_strSelProject)
                                  : nullptr;
    }

    // ---- the project's menu ----

    void SetToActive() {
        // With no project of that title the first project becomes active.
        if (m_app.m_pWorkspace) m_app.m_pWorkspace->SetActiveProject(Project(), false);
    }

    void AddNewGraph() {
        CCircuitProject* project = Project();
        // Only an open circuit can make this true; a project whose circuit is closed, or one
        // without a circuit, gets the other template.
        const bool digital = project != nullptr && project->m_pCircuit != nullptr &&
                             project->m_pCircuit->IsPureDigital();
        CDocTemplate* tmpl = m_app.Template(digital ? 702 : 686);
        CDocument* graph = tmpl != nullptr ? tmpl->OpenDocumentFile({}, true) : nullptr;
        // The graph is opened even when no project is found; it then just belongs to none.
        if (graph != nullptr && project != nullptr) project->AddGraph(graph);
    }

    // As with a new graph, the window opens whether or not there is a project to add it to.
    void AddNewTextWindow() {
        CCircuitProject* project = Project();
        CDocTemplate* tmpl = m_app.Template(739);
        CDocument* text = tmpl != nullptr ? tmpl->OpenDocumentFile({}, true) : nullptr;
        if (text != nullptr && project != nullptr) project->AddTextWindow(text);
    }

    // The document manager's Open dialog on the template; empty on Cancel.
    std::string PromptOpen(int templateId) {
        // A missing template, a missing document manager and a cancelled dialog all give the same
        // empty path, so callers need just one test.
        CDocTemplate* tmpl = m_app.Template(templateId);
        std::string path;
        if (tmpl == nullptr || m_app.GetDocManager() == nullptr ||
            !m_app.GetDocManager()->DoPromptFileName(
                path, "Open", kOfnHideReadOnly | kOfnFileMustExist, true, tmpl))
            return {};
        return path;
    }

    // The dialog and the opening use the same template, so the chosen file is opened as the kind
    // the dialog offered. A file that fails to open is not added.
    void InsertGraph() {
        CCircuitProject* project = Project();
        const std::string path = PromptOpen(686);
        if (path.empty()) return;
        CDocument* graph = m_app.OpenWithTemplate(m_app.Template(686), path);
        if (graph != nullptr && project != nullptr) project->AddGraph(graph);
    }

    // Unlike InsertGraph this does not add the document itself; it leaves the work to
    // OpenTextFileInProject.
    void InsertTextWindow() {
        const std::string path = PromptOpen(739);
        if (!path.empty()) m_app.OpenTextFileInProject(path);
    }

    void SaveProject() {
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        project->DoFileSave();
        // Comes after the save so that the item is updated from the project as the save left it.
        WorkspaceTreeSink::Get().UpdateProjectItem(*project);
    }

    void CloseProject() {
        // Closing every document destroys the project, which takes it out of
        // its workspace on the way: nothing may touch it afterwards.
        if (CCircuitProject* project = Project()) project->CloseAllDocuments();
    }

    void RunProjectSimulations() {
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        // An open circuit takes precedence and the netlist is then not looked at. Neither is
        // opened here, so a project with both closed runs nothing.
        if (project->m_pCircuit != nullptr) {
            project->m_pCircuit->RunSimulation();
        } else if (auto* netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist)) {
            netlist->RunSimulation();
        }
    }

    void CloseSimulationWindows() {
        if (CCircuitProject* project = Project()) project->CloseSimulationWindows();
    }

    // ---- the circuit's menu ----

    CCircuitProject* CircuitProject() const {
        // The selected project only if it is built around a circuit. Circuit commands go through
        // this and so do nothing on a netlist project.
        CCircuitProject* project = Project();
        return project != nullptr && project->m_isCircuitProject ? project : nullptr;
    }

    // Checks against the title recorded in the project, not the document's, so it also works while
    // the circuit is closed. It shows the message itself; callers just return on false.
    bool SelectedIsRecordedCircuit(const CCircuitProject& project) const {
        if (SameNameNoCase(SourceNamedBy(m_app.m_strSelItem), project.m_circuitTitle)) return true;
        ShowMessage(kProblemFindingCircuit);
        return false;
    }

    void OpenCircuit() {
        CCircuitProject* project = CircuitProject();
        if (project == nullptr || !SelectedIsRecordedCircuit(*project)) return;
        // An open circuit is only brought to the front; opening is left for a closed one.
        if (project->m_pCircuit != nullptr) {
            ActivateFrameOf(SchematicOf(project->m_pCircuit));
        } else {
            project->OpenCircuit();
        }
    }

    void SaveCircuit() {
        CCircuitProject* project = CircuitProject();
        if (project == nullptr || !SelectedIsRecordedCircuit(*project)) return;
        // A closed circuit has nothing to save, and the command then ends without a message.
        if (project->m_pCircuit != nullptr) SaveForProject(*project->m_pCircuit);
    }

    void CloseCircuit() {
        CCircuitProject* project = CircuitProject();
        if (project == nullptr || project->m_pCircuit == nullptr) return;
        // Copied before the close, because the document may be gone once SendClose returns.
        const std::string title = project->m_pCircuit->GetTitle();
        CFrameWnd* frame = FrameOfProjectCommands(SchematicOf(project->m_pCircuit));
        // Closed at once, so the item is not marked while the window stays
        // (a save it asked for may be cancelled); a project left with no
        // document goes with its items.
        if (frame != nullptr && !frame->SendClose()) return;
        WorkspaceTreeSink::Get().SetItemText(m_app.m_hSelItem, title + std::string(kClosedMark));
    }

    void RunCircuitSimulations() {
        CCircuitProject* project = Project();
        if (project == nullptr) {
            ShowMessage(kCouldntFindProject);
            return;
        }
        if (!project->m_isCircuitProject) return;
        // Opening may fail, so the pointer is read from the project again below and tested. The
        // title comparison follows the opening because it uses the document's own title, not the
        // recorded one.
        if (project->m_pCircuit == nullptr) project->OpenCircuit();
        CCktDoc* circuit = project->m_pCircuit;
        if (circuit != nullptr &&
            SameNameNoCase(circuit->GetTitle(), SourceNamedBy(m_app.m_strSelItem)))
            circuit->RunSimulation();
    }

    // Does not open a closed circuit: the null pointer passes through SchematicOf and nothing
    // happens.
    void BringCircuitToFront() {
        if (CCircuitProject* project = CircuitProject())
            ActivateFrameOf(SchematicOf(project->m_pCircuit));
    }

    // ---- the netlist's menu ----

    CCircuitProject* NetlistProject() const {
        // The counterpart of CircuitProject: a project that is not built around a circuit. No
        // project at all also gives null.
        CCircuitProject* project = Project();
        return project != nullptr && !project->m_isCircuitProject ? project : nullptr;
    }

    // Opens the netlist or brings its window to the front. An item that does not match the
    // recorded title is ignored without a message, whereas SaveNetlist reports it.
    void OpenNetlist() {
        CCircuitProject* project = NetlistProject();
        if (project == nullptr ||
            !SameNameNoCase(project->m_netlistTitle, SourceNamedBy(m_app.m_strSelItem)))
            return;
        if (project->m_pNetlist != nullptr) {
            ActivateFrameOf(NetlistViewOf(project->m_pNetlist));
        } else {
            project->OpenNetlist();
        }
    }

    void SaveNetlist() {
        CCircuitProject* project = NetlistProject();
        if (project == nullptr) return;
        // Tested before the check for an open document, so a mismatch is reported even when the
        // netlist is closed.
        if (!SameNameNoCase(project->m_netlistTitle, SourceNamedBy(m_app.m_strSelItem))) {
            ShowMessage(kProblemFindingNetlist);
            return;
        }
        if (project->m_pNetlist != nullptr) project->m_pNetlist->DoFileSave();
    }

    // The close is only requested, and the tree item's text is not changed here.
    void CloseNetlist() {
        CCircuitProject* project = NetlistProject();
        if (project != nullptr && project->m_pNetlist != nullptr)
            PostCloseTo(NetlistViewOf(project->m_pNetlist));
    }

    void RunNetlistSimulations() {
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        // A closed netlist is opened first. The pointer is read afterwards, and the cast also
        // gives null if the opening failed, so the run is then skipped.
        if (project->m_pNetlist == nullptr) project->OpenNetlist();
        auto* netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist);
        if (netlist != nullptr &&
            SameNameNoCase(netlist->GetDocTitle(), SourceNamedBy(m_app.m_strSelItem)))
            netlist->RunSimulation();
    }

    // ---- the log's menu ----

    CView* LogView() const {
        // Gives null at whichever step is missing: project, log or view. The two log commands rely
        // on that and need no checks of their own.
        CCircuitProject* project = Project();
        return project != nullptr && project->m_pLog != nullptr ? project->m_pLog->GetFirstView()
                                                                : nullptr;
    }

    void BringLogToFront() { ActivateFrameOf(LogView()); }
    void CloseLog() { PostCloseTo(LogView()); }

    // ---- the simulation specifications' menu ----

    // The project's title read from the selected analysis item's grandparent.
    void RefreshProjectFromItem() {
        // Analysis items lie two levels below their project, so the title is read from the
        // grandparent. If the item or either ancestor is missing, the stored project title stays
        // as it is.
        const TreeItem* item = m_app.m_hSelItem;
        if (item != nullptr && item->parent != nullptr && item->parent->parent != nullptr)
            m_app.m_strSelProject = item->parent->parent->text;
    }

    // Finds the analysis by the selected item's text; null when the project has no simulations
    // object or none of that title.
    CSimulation* SelectedAnalysis(CCircuitProject& project) const {
        CSimIF* simIF = project.GetSimulations();
        return simIF != nullptr ? simIF->GetAnalysisByTitle(m_app.m_strSelItem) : nullptr;
    }

    // Flips the selected analysis between enabled and disabled. The argument tells whether the
    // project title is first taken from the tree item, which must happen before Project() reads
    // it.
    void ToggleSimulation(bool fromItem) {
        if (fromItem) RefreshProjectFromItem();
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        auto* netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist);
        // Done before the lookup, so the analysis is taken from the state the deck leaves behind.
        // A project without an open netlist skips this step.
        if (netlist != nullptr) netlist->BuildDeck();
        if (CSimulation* analysis = SelectedAnalysis(*project)) {
            analysis->m_enabled = analysis->m_enabled != 0 ? 0 : 1;
            // The icon follows the new value, so it has to be set after the flag is changed.
            WorkspaceTreeSink::Get().SetItemImage(m_app.m_hSelItem, analysis->m_enabled != 0
                                                                        ? kTreeAnalysisSelected
                                                                        : kTreeNotSelected);
        }
        // Comes last so that the netlist's lines reflect the new flag. It runs even when no
        // analysis was found.
        if (netlist != nullptr) netlist->UpdateAnalysisLines();
    }

    // Each toggle is reachable only from the state it leaves.
    void UpdateToggle(CCmdUI& ui, bool whenEnabled) const {
        CCircuitProject* project = Project();
        CSimulation* analysis = project != nullptr ? SelectedAnalysis(*project) : nullptr;
        // The item is available only if the current state equals the one asked for. Enable passes
        // false, so an analysis with 0 gives false == false and is available, while one with 1 is
        // greyed out. Without an analysis both items are greyed out.
        ui.Enable(analysis != nullptr && (analysis->m_enabled != 0) == whenEnabled);
    }

    void SetSimulationProperties() {
        // The item's current text replaces the stored one before the analysis is searched by
        // title. With no item the stored text is used.
        if (m_app.m_hSelItem != nullptr) m_app.m_strSelItem = m_app.m_hSelItem->text;
        RefreshProjectFromItem();
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        // As in ToggleSimulation, the deck is built before the analysis is looked up.
        if (auto* netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist)) netlist->BuildDeck();
        if (CSimulation* analysis = SelectedAnalysis(*project)) {
            bool decibels = analysis->UseDecibels();
            bool degrees = analysis->UseDegrees();
            analysis->EditSetup(decibels, degrees);
        }
    }

private:
    // Borrowed, so the application has to outlive the registered commands.
    Z9FrontEndApp& m_app;
};

}  // namespace

void Z9FrontEndApp::AddProjectCommands() {
    // Each lambda holds a copy of this pointer, which keeps the object alive as long as one
    // command is registered.
    auto commands = std::make_shared<ProjectMenuCommands>(*this);
    // Adapts a handler without arguments to the command signature. The lambda handed to AddCommand
    // copies the handler pointer, so it does not depend on this local helper after the function
    // returns.
    const auto add = [&](int id, void (ProjectMenuCommands::*handler)()) {
        AddCommand(id, [commands, handler](int) { ((*commands).*handler)(); });
    };
    using C = ProjectMenuCommands;
    add(ID_SET_PROJECT_ACTIVE, &C::SetToActive);
    add(ID_ADD_NEW_GRAPH_TO_PROJECT, &C::AddNewGraph);
    add(ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT, &C::AddNewTextWindow);
    add(ID_INSERT_GRAPH_INTO_PROJECT, &C::InsertGraph);
    add(ID_INSERT_TEXT_WINDOW_INTO_PROJECT, &C::InsertTextWindow);
    add(ID_SAVE_PROJECT, &C::SaveProject);
    add(ID_CLOSE_PROJECT, &C::CloseProject);
    add(ID_PROJECT_RUN_SIMULATIONS, &C::RunProjectSimulations);
    add(ID_CLOSE_SIMULATION_RELATED_WINDOWS, &C::CloseSimulationWindows);
    add(ID_OPEN_CIRCUIT_IN_PROJECT, &C::OpenCircuit);
    add(ID_SAVE_CIRCUIT, &C::SaveCircuit);
    add(ID_CLOSE_CIRCUIT, &C::CloseCircuit);
    add(ID_CIRCUIT_RUN_SIMULATIONS, &C::RunCircuitSimulations);
    add(ID_BRING_CIRCUIT_TO_FRONT, &C::BringCircuitToFront);
    add(ID_OPEN_NETLIST_IN_PROJECT, &C::OpenNetlist);
    add(ID_SAVE_NETLIST, &C::SaveNetlist);
    add(ID_CLOSE_NETLIST, &C::CloseNetlist);
    add(ID_RUN_NETLIST_SIMULATIONS, &C::RunNetlistSimulations);
    add(ID_BRING_LOG_TO_FRONT, &C::BringLogToFront);
    add(ID_CLOSE_LOG, &C::CloseLog);
    add(ID_SET_SIMULATION_PROPERTIES, &C::SetSimulationProperties);
    // Enable and disable share one toggle; the update handlers keep each item available only in
    // the state it leaves, so the flip goes in the direction the item names.
    AddCommand(
        ID_ENABLE_SIMULATION, [commands](int) { commands->ToggleSimulation(true); },
        [commands](CCmdUI& ui) { commands->UpdateToggle(ui, false); });
    AddCommand(
        ID_DISABLE_SIMULATION, [commands](int) { commands->ToggleSimulation(false); },
        [commands](CCmdUI& ui) { commands->UpdateToggle(ui, true); });
}

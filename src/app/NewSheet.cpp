/*
 * Fills the lists of the "New..." sheet, checks the names typed there and turns the chosen page
 * into documents and projects. OnNewSheet and OnAddNewProject each fill a sheet, run it as a
 * dialog and, after OK, hand the chosen page's data to a short-lived NewItems, which opens
 * documents from the application's templates and ties them to projects in the workspace. The
 * user's choice travels as text: a kind is recognised by comparing its label with the tables in
 * NewItems, and an existing project is looked up by its title.
 */
#include "app/NewSheet.h"

#include <algorithm>
#include <filesystem>

#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/DocTemplate.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"

namespace {

// The order a sorted list box shows: letter case aside.
std::vector<std::string> SortedForDisplay(std::vector<std::string> items) {
    // Stable, so titles that differ only in letter case, such as "Amp" and "AMP", keep the order
    // they came in.
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                // The cast is needed because std::tolower is
                                                // undefined for negative values, which a plain char
                                                // above 127 can have.
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    });
    return items;
}

std::vector<std::string> ProjectTitles(const CCircuitWorkspace* workspace) {
    std::vector<std::string> titles;
    if (workspace == nullptr) return titles;
    for (const CCircuitProject* project : workspace->GetProjects())
        if (project != nullptr) titles.push_back(project->GetTitle());
    return SortedForDisplay(std::move(titles));
}

// A netlist that is only its title line and its end.
constexpr const char* kEmptyNetlistText = "Circuit\r\n\r\n.end\r\n";

}  // namespace

// ---- the pages ----------------------------------------------------------------------

const std::vector<std::string>& CNewFilesPage::KindsAdded() {
    // These labels are also keys: FromFilesPage compares the page's kind with its own copies of
    // them. A label changed only here would match nothing there, and OK would then make nothing.
    static const std::vector<std::string> kinds = {
        "Analog or Mixed Mode Circuit",
        "Pure Digital Circuit",
        "Schematic-Only Circuit (No Simulations)",
        "Netlist",
        "Graph",
        "Table",
        "Digital Graph",
        "Polar Graph",
        "Smith Graph",
        "Text File",
    };
    return kinds;
}

void CNewFilesPage::OnInitDialog(const CCircuitWorkspace* workspace) {
    // The list is sorted as a copy, since SortedForDisplay takes its argument by value; the order
    // in KindsAdded stays as it is.
    kinds = SortedForDisplay(KindsAdded());
    projectTitles = ProjectTitles(workspace);
}

const std::vector<std::string>& CNewProjectPage::KindsAdded() {
    // Not the Files page's labels with a word added: "Mixed-Mode" has a hyphen here and none
    // there. FromProjectsPage has to use exactly this spelling.
    static const std::vector<std::string> kinds = {
        "Analog or Mixed-Mode Circuit Project",
        "Pure Digital Circuit Project",
        "Schematic-Only Circuit Project",
        "Netlist Project",
    };
    return kinds;
}

void CNewProjectPage::OnInitDialog(const CCircuitWorkspace* workspace) {
    kinds = SortedForDisplay(KindsAdded());
    projectTitles = ProjectTitles(workspace);
}

CNewSheet::CNewSheet(std::vector<Page> shown) : pages(std::move(shown)) {}

void CNewSheet::OnInitDialog(const CCircuitWorkspace* workspace) {
    // A page that isn't shown keeps its lists empty, as the Files page does when OnAddNewProject
    // shows the Projects page alone.
    for (Page page : pages) {
        if (page == kFilesPage) files.OnInitDialog(workspace);
        if (page == kProjectsPage) projects.OnInitDialog(workspace);
    }
}

bool CNewSheet::AcceptsPage(Page page) const {
    // Each test belongs to one page, so an empty name on another page doesn't hold up OK. kNoPage
    // matches none of them and is accepted.
    const char* missing = nullptr;
    if (page == kFilesPage && files.fileName.empty()) missing = kNoFileName;
    if (page == kProjectsPage && projects.projectName.empty()) missing = kNoProjectName;
    if (page == kWorkspacePage && workspace.workspaceName.empty()) missing = kNoWorkspaceName;
    if (missing == nullptr) return true;
    ShowMessage(missing);
    return false;
}

// ---- what the sheet makes -------------------------------------------------------------

namespace {

class NewItems {
public:
    explicit NewItems(Z9FrontEndApp& app) : m_app(app) {}

    // A new untitled circuit of the mode from the template.
    CCktDoc* NewCircuit(int mode, int templateId) {
        // Both settings get the mode before the template opens the document, so that it is already
        // in place while the circuit is being made.
        m_app.circuit.SimulationMode = mode;
        ProfileCircuitDefaults.SimulationMode = mode;
        CDocTemplate* tmpl = m_app.Template(templateId);
        return tmpl != nullptr ? dynamic_cast<CCktDoc*>(tmpl->OpenDocumentFile({}, true)) : nullptr;
    }

    CNetlistDoc* NewNetlist() {
        return dynamic_cast<CNetlistDoc*>(m_app.NewNetlistDocument(kEmptyNetlistText));
    }

    void AttachNetlist(CCircuitProject& project, CNetlistDoc& netlist) {
        // Both directions are set together: the project knows its netlist, and the netlist's
        // m_project leads back to the project.
        project.SetNetlist(&netlist, netlist.GetSimIF());
        netlist.m_project = &project;
    }

    // Added to the workspace and made its active project.
    void AddActive(CCircuitProject* project) {
        if (!m_app.m_pWorkspace) return;
        m_app.m_pWorkspace->AddProject(project);
        m_app.m_pWorkspace->SetActiveProject(project, false);
    }

    CCircuitProject* NewProject(const std::string& title) {
        auto* project = new CCircuitProject();
        project->SetTitle(title);
        return project;
    }

    CCircuitProject* FindProject(const std::string& title) const {
        // An empty title means that no project was picked. Callers take null as "none" and leave
        // the new document outside any project.
        if (title.empty() || !m_app.m_pWorkspace) return nullptr;
        return m_app.m_pWorkspace->FindProjectByTitle(title);
    }

    // The name made unique among the project titles.
    std::string UniqueProjectTitle(const std::string& name) const {
        std::string title = name;
        // Null is passed because both callers ask for the title before they create the project
        // that will bear it.
        if (m_app.m_pWorkspace) m_app.m_pWorkspace->MakeUniqueProjectTitle(title, nullptr);
        return title;
    }

    void FromFilesPage(const CNewFilesPage& page) {
        if (page.fileName.empty()) {
            ShowMessage(kNoFileName);
            return;
        }
        const std::string& kind = page.kind;
        CCircuitProject* found = FindProject(page.projectTitle);
        // 0 asks for a new project around the document; any other value puts it into `found`, or
        // into no project when `found` is null.
        const bool own = page.addToProject == 0;
        struct CircuitKind {
            const char* name;
            int mode;
            int templateId;
        };
        static constexpr CircuitKind kCircuits[] = {
            {"Analog or Mixed Mode Circuit", 1, 708},
            {"Pure Digital Circuit", 0, 707},
            {"Schematic-Only Circuit (No Simulations)", 2, 716},
        };
        for (const CircuitKind& c : kCircuits) {
            if (!SameNameNoCase(kind, c.name)) continue;
            CCktDoc* circuit = NewCircuit(c.mode, c.templateId);
            if (circuit == nullptr) return;
            circuit->SetTitle(page.fileName);
            if (own) {
                CCircuitProject* project = NewProject(page.fileName);
                project->SetCircuit(circuit, false);
                AddActive(project);
            } else if (found != nullptr) {
                found->SetCircuit(circuit, false);
            }
            return;
        }
        if (SameNameNoCase(kind, "Netlist")) {
            CNetlistDoc* netlist = NewNetlist();
            if (netlist == nullptr) return;
            // The netlist itself takes the unique title, even when it joins an existing project,
            // whereas a circuit above keeps the name as typed.
            const std::string name = UniqueProjectTitle(page.fileName);
            netlist->SetTitle(name);
            if (own) {
                CCircuitProject* project = NewProject(name);
                AttachNetlist(*project, *netlist);
                AddActive(project);
            } else if (found != nullptr) {
                AttachNetlist(*found, *netlist);
            }
            return;
        }
        struct GraphKindEntry {
            const char* name;
            int templateId;
            int graphKind;  // -1: the template's own
        };
        static constexpr GraphKindEntry kGraphs[] = {
            {"Graph", 686, -1},
            {"Table", 696, -1},
            {"Digital Graph", 702, -1},
            {"Polar Graph", 704, kGraphPolar},
            {"Smith Graph", 706, kGraphSmith},
        };
        for (const GraphKindEntry& g : kGraphs) {
            if (!SameNameNoCase(kind, g.name)) continue;
            CDocTemplate* tmpl = m_app.Template(g.templateId);
            auto* graph = tmpl != nullptr
                              ? dynamic_cast<CGraphDoc*>(tmpl->OpenDocumentFile({}, true))
                              : nullptr;
            if (graph == nullptr) return;
            // The test keeps -1 from being cast to a GraphKind; such a graph stays the kind its
            // template made it.
            if (g.graphKind >= 0) graph->m_graphKind = static_cast<GraphKind>(g.graphKind);
            graph->m_keep = 1;
            // With a project of its own, the graph ignores `found` even if a project title was
            // picked.
            CCircuitProject* project = own ? nullptr : found;
            std::string name = page.fileName;
            if (own) {
                // Only a graph with its own project has its name made unique, and it shares that
                // name with the project. One that joins an existing project keeps the typed name.
                name = UniqueProjectTitle(page.fileName);
                project = NewProject(name);
                AddActive(project);
            }
            graph->SetTitle(name);
            if (project != nullptr) project->AddGraph(graph);
            return;
        }
        if (SameNameNoCase(kind, "Text File")) {
            CDocTemplate* tmpl = m_app.Template(739);
            CDocument* text = tmpl != nullptr ? tmpl->OpenDocumentFile({}, true) : nullptr;
            if (text == nullptr) return;
            text->SetTitle(page.fileName);
            // `found` alone decides here: a text file gets no project of its own, whatever
            // addToProject says.
            if (found != nullptr) found->AddTextWindow(text);
        }
    }

    // `fromFrame`: the frame's New (an unknown kind is reported and the
    // project still made, and the location becomes the default directory);
    // else "Add New Project to Workspace...".
    void FromProjectsPage(const CNewProjectPage& page, bool fromFrame) {
        if (page.projectName.empty()) {
            ShowMessage(kNoProjectName);
            return;
        }
        // Checked before the project is created, so nothing is left to undo. For this command a
        // kind that is filled in but unknown still gives a project, without a source and without a
        // message.
        if (!fromFrame && page.kind.empty()) {
            ShowMessage(kInvalidSelection);
            return;
        }
        CCircuitProject* project = NewProject(page.projectName);
        project->m_location = page.location;
        struct Kind {
            const char* name;
            int mode;
            int templateId;
        };
        // A schematic-only project's circuit comes from the digital template:
        // its mode, not its template, decides how it behaves.
        static constexpr Kind kCircuits[] = {
            {"Analog or Mixed-Mode Circuit Project", 1, 708},
            {"Pure Digital Circuit Project", 0, 707},
            {"Schematic-Only Circuit Project", 2, 707},
        };
        bool known = false;
        for (const Kind& k : kCircuits) {
            if (!SameNameNoCase(page.kind, k.name)) continue;
            known = true;
            // The source is titled before it joins, so the project records
            // the title the tree and the commands look for.
            if (CCktDoc* circuit = NewCircuit(k.mode, k.templateId)) {
                circuit->SetTitle(page.projectName);
                project->SetCircuit(circuit, false);
            }
        }
        if (SameNameNoCase(page.kind, "Netlist Project")) {
            known = true;
            // When no netlist can be made the project is still added below, just without a source;
            // a failed circuit above ends the same way.
            if (CNetlistDoc* netlist = NewNetlist()) {
                netlist->SetTitle(page.projectName);
                AttachNetlist(*project, *netlist);
            }
        }
        if (!known && fromFrame) ShowMessage(kInvalidSelection);
        // Comes after the source is attached, so the workspace receives a project that already has
        // its circuit or netlist.
        AddActive(project);
        if (fromFrame) TakeDefaultDirectory(page.location);
    }

    void FromWorkspacePage(const CNewWorkspacePage& page) {
        if (page.workspaceName.empty()) {
            ShowMessage(kNoWorkspaceName);
            return;
        }
        // No new workspace object is made: the current one is renamed, given the new location and
        // emptied of its projects. Without one, only the default directory changes.
        if (CCircuitWorkspace* workspace = m_app.m_pWorkspace.get()) {
            workspace->SetTitle(page.workspaceName);
            workspace->m_location = page.location;
            workspace->CloseAllProjects();
        }
        TakeDefaultDirectory(page.location);
    }

    void TakeDefaultDirectory(const std::string& location) {
        m_app.DefaultDirectory = location;
        if (location.empty()) return;
        std::error_code ec;
        // The error_code overload doesn't throw when the directory is missing or can't be entered.
        // The process then stays where it was, while DefaultDirectory keeps the new location. An
        // empty location is stored too but never gets this far.
        std::filesystem::current_path(location, ec);
    }

private:
    Z9FrontEndApp& m_app;
};

}  // namespace

void Z9FrontEndApp::OnNewSheet() {
    CNewSheet sheet;
    sheet.OnInitDialog(m_pWorkspace.get());
    // Anything but OK leaves before NewItems exists, so a cancelled sheet changes nothing in the
    // workspace.
    if (RunDialog(sheet) != DialogResult::Ok) return;
    NewItems items(*this);
    switch (sheet.chosenPage) {
        case CNewSheet::kFilesPage:
            items.FromFilesPage(sheet.files);
            break;
        case CNewSheet::kProjectsPage:
            items.FromProjectsPage(sheet.projects, true);
            break;
        case CNewSheet::kWorkspacePage:
            items.FromWorkspacePage(sheet.workspace);
            break;
        case CNewSheet::kNoPage:
            break;
    }
}

void Z9FrontEndApp::OnAddNewProject() {
    CNewSheet sheet({CNewSheet::kProjectsPage});
    sheet.OnInitDialog(m_pWorkspace.get());
    // chosenPage starts as kNoPage and is set when a page is left, so an OK with no page recorded
    // makes nothing.
    if (RunDialog(sheet) != DialogResult::Ok || sheet.chosenPage != CNewSheet::kProjectsPage)
        return;
    // `false` leaves the default directory alone; the location typed on the page goes only into
    // the project.
    NewItems(*this).FromProjectsPage(sheet.projects, false);
}

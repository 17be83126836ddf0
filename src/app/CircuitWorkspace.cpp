/*
 * Keeps the list of open projects, decides whose windows show, and reads and writes the workspace
 * file that names them. Four lists describe the projects: m_projects, m_paths and m_titles share
 * one index, while m_owned holds ownership and is searched by pointer. Adding, removing and
 * loading a project must update all four together. Loading takes two steps: Serialize creates
 * projects that know just their path and title, then LoadProjectFiles fills each from its own
 * file. Changes of the list or of the active project are passed on to WorkspaceTreeSink.
 */
#include "app/CircuitWorkspace.h"

#include <algorithm>

#include "app/CircuitProject.h"
#include "app/FrontEndApp.h"
#include "app/WorkspaceTreeSink.h"
#include "platform/FileWriteError.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "platform/View.h"

Z9_IMPLEMENT_SERIAL(CCircuitWorkspace, CDocument, ClassRecord::kVersionable | 3)

CCircuitWorkspace::CCircuitWorkspace() = default;

CCircuitWorkspace::~CCircuitWorkspace() {
    CloseAllProjects();
    // The workspace owns its projects: those whose windows stayed go too.
    while (!m_projects.empty()) DestroyProject(m_projects.back());
    // The application may still hold this object in its owning pointer. Letting go of it here
    // keeps that pointer from deleting a workspace that is already being destroyed.
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get();
        app != nullptr && app->m_pWorkspace.get() == this)
        static_cast<void>(app->m_pWorkspace.release());
}

bool CCircuitWorkspace::ShowActiveProjectOnly() {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    return app == nullptr || app->ShowActiveProjectOnly;
}

int CCircuitWorkspace::SetActiveProject(CCircuitProject* project, bool showAll) {
    // Null asks for the fallback: the first project, or none when the list is empty.
    m_pActive = project != nullptr ? project : (m_projects.empty() ? nullptr : m_projects.front());
    if (!ShowActiveProjectOnly()) {
        if (showAll)
            for (CCircuitProject* p : m_projects)
                if (p != m_pActive) p->ShowWindows(1);
        // This tests the argument, not m_pActive: a project that became active by fallback does
        // not have its windows shown here, as all projects may keep theirs open in this mode.
        if (project != nullptr) project->ShowWindows(1);
    } else {
        // With projects A, B and C and B active, the calls pass 0, 1 and 0.
        for (CCircuitProject* p : m_projects) p->ShowWindows(p == m_pActive ? 1 : 0);
    }
    return WorkspaceTreeSink::Get().RefreshActiveProject(*this);
}

void CCircuitWorkspace::AddProject(CCircuitProject* project) {
    if (project == nullptr) return;
    // A project already listed is not entered again, since a second owning pointer would delete it
    // twice. It still becomes active and is passed to the tree.
    if (std::ranges::find(m_projects, project) == m_projects.end()) {
        m_projects.push_back(project);
        m_owned.emplace_back(project);
        m_paths.push_back(project->GetPathName());
        m_titles.push_back(project->GetTitle());
        project->m_pWorkspace = this;
    }
    m_pActive = project;
    WorkspaceTreeSink::Get().AddProject(*project);
}

int CCircuitWorkspace::RemoveProject(CCircuitProject* project) {
    const auto it = std::ranges::find(m_projects, project);
    if (it == m_projects.end()) return 0;
    // The tree takes the item out while the project is still listed: with
    // no project left it would do nothing.
    WorkspaceTreeSink::Get().RemoveProject(*project);
    // The index is taken before the erase, which invalidates the iterator; the path and title at
    // the same position must go too.
    const size_t i = static_cast<size_t>(it - m_projects.begin());
    m_projects.erase(it);
    m_paths.erase(m_paths.begin() + static_cast<long>(i));
    m_titles.erase(m_titles.begin() + static_cast<long>(i));
    project->m_pWorkspace = nullptr;
    // Ownership passes to whoever removed it (DestroyProject, or the
    // project's own destruction).
    const auto owned =
        std::ranges::find_if(m_owned, [&](const auto& p) { return p.get() == project; });
    // The release must come before the erase: erasing an entry that still owns the project would
    // delete it under the caller.
    if (owned != m_owned.end()) static_cast<void>(owned->release()), m_owned.erase(owned);
    // The project has left m_projects by now, so the fallback cannot choose it again.
    if (project == m_pActive) return SetActiveProject(nullptr);
    return 1;
}

void CCircuitWorkspace::DestroyProject(CCircuitProject* project) {
    // Removal has to come first, because it makes m_owned give up the pointer that is deleted
    // next.
    RemoveProject(project);
    delete project;
}

// Full titles are tried over the whole list before the extension is added. With "amp.z9p" listed
// ahead of "amp", a search for "amp" returns the second.
CCircuitProject* CCircuitWorkspace::FindProjectByTitle(const std::string& title) const {
    for (CCircuitProject* p : m_projects)
        if (SameNameNoCase(p->GetTitle(), title)) return p;
    for (CCircuitProject* p : m_projects)
        if (SameNameNoCase(p->GetTitle(), title + ".z9p")) return p;
    return nullptr;
}

CCircuitProject* CCircuitWorkspace::FindProjectBySource(const std::string& sourceTitle) const {
    // An empty name would otherwise match a project whose circuit or netlist title is empty.
    if (sourceTitle.empty()) return nullptr;
    for (CCircuitProject* p : m_projects)
        if (SameNameNoCase(p->m_circuitTitle, sourceTitle) ||
            SameNameNoCase(p->m_netlistTitle, sourceTitle))
            return p;
    return nullptr;
}

void CCircuitWorkspace::MakeUniqueProjectTitle(std::string& title, CCircuitProject* project) const {
    const std::string wanted = title;
    const auto taken = [&](const std::string& t) {
        return std::ranges::any_of(m_projects, [&](CCircuitProject* p) {
            return p != project && SameNameNoCase(p->GetTitle(), t);
        });
    };
    // Each try starts from the wanted title, so suffixes do not pile up: with "amp" and "amp_1"
    // taken the result is "amp_2". The project being named does not count as a rival to itself.
    for (int n = 1; taken(title); ++n) title = wanted + "_" + std::to_string(n);
    if (project != nullptr) project->SetTitle(title);
}

// The loop has no body, so it relies on a successful CloseAllDocuments having taken the project
// out of m_projects; otherwise the same project would be asked again.
void CCircuitWorkspace::CloseAllProjects() {
    // A project whose circuit keeps its window (its save was cancelled or
    // failed) stays, with the projects before it.
    while (!m_projects.empty() && m_projects.back()->CloseAllDocuments()) {
    }
    if (m_projects.empty()) m_pActive = nullptr;
    WorkspaceTreeSink::Get().Rebuild(*this);
}

void CCircuitWorkspace::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(GetTitle());
        // The count takes 16 bits in the file, which limits a workspace to 32767 projects.
        ar.WriteShort(static_cast<int16_t>(m_projects.size()));
        for (CCircuitProject* p : m_projects) {
            ar.WriteString(p->GetPathName());
            ar.WriteString(p->GetTitle());
        }
        ar.WriteString(m_location);
        ar.WriteString(m_pActive != nullptr ? m_pActive->GetTitle() : std::string());
        return;
    }
    // Reads must follow the order of the writes above: title, count, a path and title for each
    // project, location, active title.
    SetTitle(ar.ReadString());
    const int16_t count = ar.ReadShort();
    for (int16_t i = 0; i < count; ++i) {
        const std::string path = ar.ReadString();
        const std::string title = ar.ReadString();
        auto project = std::make_unique<CCircuitProject>();
        project->SetPathName(path, true);
        project->SetTitle(title);
        m_paths.push_back(path);
        m_titles.push_back(title);
        project->m_pWorkspace = this;
        // The raw pointer is taken before the move on the next line, which leaves the local
        // pointer null.
        m_projects.push_back(project.get());
        m_owned.push_back(std::move(project));
    }
    m_location = ar.ReadString();
    // The active project is stored by title, so it can be looked up only once the list is filled.
    // If no title matches, the first project becomes active.
    SetActiveProject(FindProjectByTitle(ar.ReadString()), false);
}

CCircuitProject* CCircuitWorkspace::LoadProjectFromPath(CCircuitProject* project) {
    if (project == nullptr) return nullptr;
    try {
        Archive ar(Archive::ReadFile(project->GetPathName()));
        ar.ReadWhole([&] { project->Serialize(ar); });
    } catch (const ArchiveError&) {
        ShowMessage("Project not found at path " + project->GetPathName());
    }
    // The same pointer comes back whether or not the read succeeded, so callers cannot tell a
    // failure from it.
    return project;
}

void CCircuitWorkspace::LoadProjectFiles() {
    // Duplicate titles are checked against this workspace, not the one it
    // is about to replace.
    CCircuitWorkspace* previous = WorkspaceBeingLoaded;
    WorkspaceBeingLoaded = this;
    // Looping over a copy keeps the iteration valid should reading a project change m_projects.
    const std::vector<CCircuitProject*> projects = m_projects;
    for (CCircuitProject* p : projects) LoadProjectFromPath(p);
    WorkspaceBeingLoaded = previous;
}

std::string CCircuitWorkspace::DefaultSaveExtension() const { return ".z9w"; }

bool CCircuitWorkspace::DoSave(const std::string& path, bool replace) {
    std::string name = path.empty() ? GetPathName() : path;
    if (name.empty() && replace) name = ProposedFileName();
    FileChooserRequest request;
    request.fileName = name;
    request.defaultExt = "z9w";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    request.filter = "Workspace (*.z9w)|*.z9w|All Files (*.*)|*.*||";
    std::optional<std::string> chosen = Ui::Get().ChooseSaveFile(request);
    if (!chosen) return false;
    // The workspace is first serialized into memory, so a failure there leaves the chosen file
    // untouched.
    Archive ar;
    try {
        Serialize(ar);
    } catch (const ArchiveError&) {
        ShowMessage("Failed to save document.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    try {
        ar.WriteFile(*chosen);
    } catch (const ArchiveError& error) {
        ShowMessage(FailedToSaveMessage(*chosen, error), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

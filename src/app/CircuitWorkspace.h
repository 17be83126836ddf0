#pragma once
// The one collection of projects: which is active, whose windows show, and
// the workspace file (".z9w") listing the project files.
#include <memory>
#include <string>
#include <vector>

#include "platform/Document.h"

class CCircuitProject;

class CCircuitWorkspace : public CDocument {
    Z9_DECLARE_SERIAL(CCircuitWorkspace)

public:
    CCircuitWorkspace();
    ~CCircuitWorkspace() override;

    CCircuitProject* GetActiveProject() const { return m_pActive; }
    // With none, the first project becomes active.
    int SetActiveProject(CCircuitProject* project, bool showAll = false);
    // Takes ownership, makes it active and shows it in the tree.
    void AddProject(CCircuitProject* project);
    // Takes the project out of the lists (not destroyed); see
    // DestroyProject.
    int RemoveProject(CCircuitProject* project);
    // Removes and destroys the project.
    void DestroyProject(CCircuitProject* project);
    CCircuitProject* FindProjectByTitle(const std::string& title) const;
    CCircuitProject* FindProjectBySource(const std::string& sourceTitle) const;
    void MakeUniqueProjectTitle(std::string& title, CCircuitProject* project) const;
    // Closes every project, last first; one whose source keeps its window
    // (a save cancelled or failed) stays, with those before it.
    void CloseAllProjects();
    const std::vector<CCircuitProject*>& GetProjects() const { return m_projects; }
    const std::vector<std::string>& GetProjectPaths() const { return m_paths; }
    const std::vector<std::string>& GetProjectTitles() const { return m_titles; }

    void Serialize(Archive& ar) override;
    // The workspace keeps no path: a save always asks for the file.
    bool DoSave(const std::string& path, bool replace = true) override;
    bool SaveWorkspace() { return DoSave({}, true); }
    // Reads every listed project's file; projects that cannot be read are
    // reported and stay as far as they were read.
    void LoadProjectFiles();
    static CCircuitProject* LoadProjectFromPath(CCircuitProject* project);

    // Whether projects other than the active one hide their windows.
    static bool ShowActiveProjectOnly();

    std::string m_location;

protected:
    std::string DefaultSaveExtension() const override;

private:
    std::vector<CCircuitProject*> m_projects;
    std::vector<std::unique_ptr<CCircuitProject>> m_owned;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_titles;
    CCircuitProject* m_pActive = nullptr;
};

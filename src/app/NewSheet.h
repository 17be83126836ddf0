#pragma once
// The "New..." sheet: a file of some kind, a project or a fresh workspace.
// Its three pages are plain data; the sheet records the page that was
// showing when it was left, so after OK the chosen page is the one the
// user pressed OK on.
#include <string>
#include <vector>

class CCircuitWorkspace;

// "Files" (525).
struct CNewFilesPage {
    // The kinds in the order the page adds them (the list shows them sorted).
    static const std::vector<std::string>& KindsAdded();

    int addToProject = 0;
    std::string location;
    std::string fileName;
    std::string projectTitle;
    std::string kind;
    // What the list box and the combo box show, sorted.
    std::vector<std::string> kinds;
    std::vector<std::string> projectTitles;

    void OnInitDialog(const CCircuitWorkspace* workspace);
};

// "Projects" (3158).
struct CNewProjectPage {
    static const std::vector<std::string>& KindsAdded();

    std::string location;
    int dependent = 0;
    std::string dependencyTitle;
    std::string projectName;
    // Hidden: -1 always means the current workspace.
    int workspaceChoice = -1;
    std::string kind;
    std::vector<std::string> kinds;
    std::vector<std::string> projectTitles;

    void OnInitDialog(const CCircuitWorkspace* workspace);
};

// "Workspace" (3159).
struct CNewWorkspacePage {
    std::string workspaceName;
    std::string location;
};

struct CNewSheet {
    enum Page { kNoPage = -1, kFilesPage = 0, kProjectsPage = 1, kWorkspacePage = 2 };

    // The pages the sheet shows, in order (first page 0).
    explicit CNewSheet(std::vector<Page> shown = {kFilesPage, kProjectsPage, kWorkspacePage});

    std::string caption = "New...";
    std::vector<Page> pages;
    // The page that was left last: a page switch and OK both leave the page.
    Page chosenPage = kNoPage;
    void OnPageDeactivated(Page page) { chosenPage = page; }

    CNewFilesPage files;
    CNewProjectPage projects;
    CNewWorkspacePage workspace;

    // Each shown page's initialisation.
    void OnInitDialog(const CCircuitWorkspace* workspace);
    // OK on `page`: an empty name there is reported and the sheet stays
    // open for the user to type one (false).
    bool AcceptsPage(Page page) const;
};

// The sheet's messages.
inline constexpr const char* kNoFileName = "Can't create file without a name";
inline constexpr const char* kNoProjectName = "Can't create project without a project name";
inline constexpr const char* kInvalidSelection = "invalid selection";
inline constexpr const char* kNoWorkspaceName = "Can't create benchtop without a workspace name";

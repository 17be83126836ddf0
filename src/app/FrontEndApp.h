#pragma once
// The application object: starts the program, owns what all documents
// share (settings, templates, the workspace, the parts database), gives the
// active view its idle work, opens every document by path and files it
// under a project, and shuts the program down.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CircuitWorkspace.h"
#include "app/Menus.h"
#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "app/WorkspaceTree.h"
#include "document/CktDocHooks.h"
#include "engine/EngineLaunch.h"
#include "platform/Application.h"

class CBehavior;
class CDocTemplate;
class CPart;
class CSymbolTemplate;
class CSymbol;
class CDocManagerEx;
class CCircuitProject;
class CFrameWnd;
class PartsDatabase;
class DeckHooks;
class AppChoosePartHooks;
class ChoosePartHooks;

// The netlist document the netlist subsystem marks as current, as the
// frame's simulation commands see it.
class NetlistControl {
public:
    virtual ~NetlistControl() = default;
    // Its Run command.
    virtual void RunSimulations() = 0;
    // The analysis set-up of its engine interface; true when accepted.
    virtual bool EditAnalysisSetup() = 0;
};

// The engine session's view while a session exists.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    // 2 while the session is stopping.
    virtual int SessionState() const = 0;
    virtual void Stop() = 0;
};

// The help commands' requests.
enum HelpCommand : unsigned {
    kHelpContext = 0x0001,
    kHelpContents = 0x0003,
    kHelpHelpOnHelp = 0x0004,
    kHelpFinder = 0x000B,
};

class Z9FrontEndApp : public CApplication,
                      public AppSettings,
                      public CktDocHooks,
                      public WorkspaceTreeSelection {
public:
    Z9FrontEndApp();
    ~Z9FrontEndApp() override;

    // The application of this process, or none.
    static Z9FrontEndApp* Get();
    // Opens a project member through the application (no project filing),
    // or through the document manager when there is no application.
    static CDocument* OpenMember(const std::string& path);
    // Opens a project's simulation results member: through the
    // application's results reader, or read straight into a results
    // document when there is no application. None when it could not be
    // read (the reader has told the user).
    static CDocument* OpenResultsMember(const std::string& path);

    // Makes the main frame; null when it cannot be made. The UI installs
    // one; without it the program runs without windows.
    using MainFrameMaker = std::function<CFrameWnd*()>;
    void SetMainFrameMaker(MainFrameMaker maker) { m_mainFrameMaker = std::move(maker); }

    // The start-up sequence with the command line's whole text; false ends
    // the program.
    bool InitInstance(const std::string& commandLine = {});
    // True when more idle passes are wanted.
    bool OnIdle(long count);
    // Never asks: the frame's close asked whether to quit while a run is
    // in progress.
    int ExitInstance();
    void OnFileNew();
    // Edits the device browser's initial filters.
    void OnSetInitialFilter();
    // The circuit menus' inserted items by menu id (708, 707, 716).
    void SetupMenus();
    void BuildModelTypes();

    CDocument* OpenDocumentFile(const std::string& path) override;
    CDocument* OpenMemberDocument(const std::string& path);
    void PromptOpenCircuit();
    // The template opens the path in a new visible window, whether or not
    // the file is open already.
    CDocument* OpenWithTemplate(CDocTemplate* tmpl, const std::string& path);
    void PromptOpenTextFile();
    // Opens a text window that joins the project of the tree's selection.
    CDocument* OpenTextFileInProject(const std::string& path);
    void OnFileOpen();
    // The opens of the File/Open submenu: the open dialog on that template,
    // then the template opens the path.
    void PromptOpenWith(int templateId);
    void PromptOpenGraph() { PromptOpenWith(686); }
    void PromptOpenTable() { PromptOpenWith(696); }
    void PromptOpenPolarGraph() { PromptOpenWith(704); }
    void PromptOpenSmithChart() { PromptOpenWith(706); }
    void PromptOpenDigitalTable() { PromptOpenWith(741); }
    void PromptOpenDigitalTrace() { PromptOpenWith(702); }
    void OpenSimulationOutput();
    // A results file read into a new results document that no template
    // owns; none when it could not be read.
    CDocument* LoadSimulationOutput(const std::string& path);
    // ---- netlists (src/app/NetlistCommands.cpp) ----
    // Opens a ".net" file in a window; `addToProject` files it under a
    // project.
    CDocument* OpenNetlistFile(const std::string& path, bool addToProject);
    // The netlist the last open read shows its built deck, unmodified.
    void RefreshLoadedNetlist();
    void OnOpenNetlist();
    void OnNewNetlist();
    void OnOpenNetlistText();
    // A new netlist document with the text (CR LF line ends) or, with a
    // circuit, the circuit's deck.
    CDocument* NewNetlistDocument(const std::string& text, CCktDoc* circuit = nullptr);
    // New Digital (0), Mixed (1) and Schematic Only (2) Circuit.
    void OnNewCircuit(int mode);
    // The recent file of that command id; one that fails to open leaves
    // the list.
    CDocument* OnOpenRecentFile(int id);
    // ---- printer and the application's small dialogs ----
    void OnFilePrintSetup();
    // Inspects the printer in use; `show` shows what the print system says.
    void GetPrinterInfo(bool show);
    // The one place printing reads the printer: refreshes the page metrics
    // of a job when they are stale.
    void UpdatePrinterSpecs(const PrintJobInfo& job);
    void OnAppAbout();
    // Set Paths; true when the category lists were reloaded afterwards.
    bool EditPaths();
    // Repaints the active window's view; set by the UI.
    std::function<void()> m_repaintActiveView;
    // Refreshes the simulation toolbar's time and state fields when the
    // active window belongs to the circuit; set by the UI.
    std::function<void(CCktDoc&)> m_showDigitalStatus;

    // The help pages: a context request shows the contents.
    void WinHelp(unsigned data, unsigned command);
    // Shows a help page in a text window of the program when no browser
    // can show it; false when that failed too. Set by the UI.
    std::function<bool(const std::string& page)> m_showPageAsText;
    // The installed help page a help command shows.
    static std::string HelpPagePath(unsigned command);
    void OnOpenWorkspace();
    void OnInsertProject();
    void OnSaveWorkspace();
    void OnClearAllProjects();
    void OnRefreshWorkspaceTree();

    // ---- the "New..." sheet (src/app/NewSheet.cpp) ----
    // The frame's New: the Files, Projects and Workspace pages; the page
    // showing at OK decides what is made.
    void OnNewSheet();
    // "Add New Project to Workspace...": the Projects page alone.
    void OnAddNewProject();

    // ---- a part built around a simulation model (src/app/PartFromModel.cpp) ----
    // The part (count 0, the caller's; a TSubCkt for a digital subcircuit
    // model) with a symbol found by `name`, generated or chosen; null after
    // the user was told why not. A generated symbol is stored in the parts
    // database only with `storeGeneratedSymbol`.
    CPart* CreatePartFromModel(const std::string& name, CBehavior& model,
                               bool storeGeneratedSymbol);
    // A rectangular symbol with the model's pins, named like the model.
    std::unique_ptr<CSymbolTemplate> GenerateSymbolForModel(const CBehavior& model);
    // "Select Symbol" with the name; on Select the name becomes the chosen
    // symbol's and `chosen` a copy of its template.
    bool ChooseSymbol(std::string& name, std::unique_ptr<CSymbolTemplate>& chosen);

    // The autosave list in the profile: the path exactly as given.
    void AddAutosaveEntry(const std::string& path) override;
    bool RemoveAutosaveEntry(const std::string& path) override;
    bool RestoreAutosavedFiles();
    // A circuit's save leaves the load mode of its file kind for the readers.
    void SetLoadMode(int32_t mode) override { m_nLoadMode = mode; }

    // ---- members ----
    std::string m_strProgramDir;
    std::unique_ptr<PartsDatabase> m_pPartsDatabase;
    std::unique_ptr<CCircuitWorkspace> m_pWorkspace;
    std::map<int, CDocTemplate*> m_templates;  // by resource id
    CDocTemplate* Template(int id) const;
    std::map<int, std::vector<MenuInsertion>> m_menus;
    bool m_bAddToProject = true;
    int32_t m_nLoadMode = 0x8000;
    bool m_bCompoundFileOpen = false;
    bool m_bImportV11 = false;
    bool m_bImportOldLogic = false;
    // The path chosen in either import dialog; the circuit reader opens it
    // again for the older logic form.
    std::string m_strImportPath;
    NetlistControl* m_pCurrentNetlistDoc = nullptr;
    SessionControl* m_pSessionView = nullptr;
    // Builds a circuit from a design file's text; set by the design-file
    // reader. Without it the command stays disabled.
    std::function<void(CCktDoc& doc, const std::string& text)> m_loadFromDesignFile;
    // Reads a simulation output file into a new results document:
    // LoadSimulationOutput unless replaced. Without it the command stays
    // disabled.
    std::function<CDocument*(const std::string& path)> m_loadSimulationOutput;
    // A graph's save-as in its project's folder; set by the graph
    // documents, else the framework's save-as runs.
    std::function<void(CDocument& graph)> m_saveGraphAsInProjectFolder;
    bool m_bOpening = false;
    std::string m_strPendingTitle;
    std::string m_strLastOpenedPath;
    bool m_bTracePending = false;
    bool m_bModelTypesBuilt = false;
    // The active view's idle work by its class name ("CCktView",
    // "CSymedView"); the views install theirs.
    std::map<std::string, std::function<bool(CView&, long)>> m_viewIdleWork;

    // ---- circuit document hooks ----
    bool ProjectForgetCircuit(CCircuitProject& project, CCktDoc& doc) override;
    void CloseProject(CCircuitProject& project) override;
    // A display switch of the View menu becomes the setting of its name,
    // and new circuits start from it.
    void StoreDisplaySetting(const char* name, int value) override;
    void DetachProjectWindows(CCircuitProject& project) override;
    bool IsClosingAllWindows() const override { return m_bClosingAll; }
    // A digital step, reset or stop of the circuit shows in the frame.
    void ShowDigitalStatus(CCktDoc& doc) override {
        if (m_showDigitalStatus) m_showDigitalStatus(doc);
    }
    bool m_bClosingAll = false;

    // ---- the symbol editor ----
    // The copy of a part's symbol that the next symbol editor document
    // takes, with its part; empty between openings.
    std::unique_ptr<CSymbol> m_pPendingSymbol;
    CPart* m_pPendingSymbolPart = nullptr;
    bool OpenSymbolEditor(CPart& part) override;
    // A circuit closing with a part's symbol editor open: the editor lets
    // go of the part, so it never reaches the closed circuit.
    void CloseWindowsOfPart(CPart& part) override;

private:
    // The commands of the workspace tree's menus (src/app/ProjectCommands.cpp,
    // src/app/PlotCommands.cpp).
    void AddProjectCommands();
    void AddPlotCommands();
    // Puts CreatePartFromModel behind the commands that store a circuit as
    // a part; the answer uninstalls it when it goes.
    std::shared_ptr<void> InstallModelPartHooks();
    std::shared_ptr<void> m_modelPartHooks;
    // The graph and table views close a circuit's result windows through
    // its engine interface.
    std::shared_ptr<void> m_graphViewHooks;
    // The orientation the page metrics were last read for.
    int32_t m_nSpecsOrientation = 1;
    void CreateTemplates();
    // The category, manufacturer and library items of the circuit menus.
    void InsertPartMenuItems();
    void RegisterCircuitMenus();
    // The document manager's open with the second reads of older and
    // compound circuit files.
    CDocument* OpenThroughManager(const std::string& path);
    CDocument* OpenAsCompoundFile(const std::string& path);
    void OpenPartsDatabase();
    // Files a document just opened under a project.
    void FileUnderProject(CDocument* doc);
    CCircuitProject* NewProjectFor(CDocument* doc);
    // The project found for the netlist's title, or a new one; active.
    void FileNetlistUnderProject(CDocument* doc);
    CDocManagerEx* ManagerEx() const;

    MainFrameMaker m_mainFrameMaker;
    std::unique_ptr<AppChoosePartHooks> m_chooseHooks;
    ChoosePartHooks* m_chooseHooksPrevious = nullptr;
    std::unique_ptr<CFrameWnd> m_ownedFrame;
    CktDocHooks* m_hooksPrevious = nullptr;
    // The deck writer reads missing subcircuits and process models from the
    // application's parts database.
    class DeckDatabase;
    std::unique_ptr<DeckDatabase> m_deckHooks;
    DeckHooks* m_deckHooksPrevious = nullptr;
    // The engine finds its program and data folder through the settings.
    std::unique_ptr<EngineEnvironment> m_engineEnvironment;
    EngineEnvironment* m_engineEnvironmentPrevious = nullptr;
};

/*
 * Takes the application from start to exit and turns paths into open documents filed under
 * workspace projects. The constructor installs hooks and binds commands; InitInstance then loads
 * settings, templates, the workspace, the parts database and the menus, and later steps rely on
 * earlier ones. An open runs from OpenDocumentFile through OpenThroughManager, with a second read
 * by OpenAsCompoundFile for older circuits, and ends in FileUnderProject, which finds or makes the
 * owning project. Flags such as m_bAddToProject, m_bImportV11 and m_bCompoundFileOpen carry the
 * state of an open between these methods. ExitInstance saves the settings and closes documents,
 * and the destructor puts back the earlier hooks.
 */
#include "app/FrontEndApp.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "analysis/CircuitDeck.h"
#include "analysis/NetlistDoc.h"
#include "app/AppEngineEnvironment.h"
#include "app/ChoosePartLinks.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/DocTemplates.h"
#include "app/Menus.h"
#include "app/SubcktOpen.h"
#include "app/TextDoc.h"
#include "app/WorkspaceTreeSink.h"
#include "behaviors/Library.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "digital/DigitalTypes.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphViewHooks.h"
#include "graphview/PlotColors.h"
#include "interchange/DesignImport.h"
#include "model/GeometryRoutines.h"
#include "parts/Part.h"
#include "partsdb/DigitalLibrary.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectDeviceDlg.h"
#include "platform/CompoundFile.h"
#include "platform/DialogRegistry.h"
#include "platform/FilePaths.h"
#include "platform/FileVersion.h"
#include "platform/Pages.h"
#include "platform/Profile.h"
#include "platform/ProgramFiles.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/SimResParent.h"
#include "symbols/Symbol.h"
#include "symbols/SymedDoc.h"

namespace {

// The application that OpenMember and OpenResultsMember go through. The constructor sets it and
// the destructor clears it only if it still names that object, so a newer application is not
// forgotten when an older one goes.
Z9FrontEndApp* g_app = nullptr;

// Circuit files older than this keep their body in structured storage.
constexpr uint16_t kOldestFlatCircuitVersion = 17;

// RestoreAutosavedFiles looks for the %s and puts the path in its place. The text has to keep that
// marker: without it the search returns npos and the replace throws.
constexpr const char* kAutosaveQuestion =
    "V9 Ivova was terminated abnormally last time.  The following circuit, %s, was "
    "automatically saved during your last session.  Would you like to restore it?";

// Changes the letters A to Z alone, whatever the locale, so bytes outside ASCII in a path come
// through as they were.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Gives the last three characters in lower case, provided a dot stands somewhere after the first
// character. "Amp.Z9P" gives "z9p", but a longer extension is cut: "a.json" gives "son". With no
// such dot, or under three characters, the result is empty, and OpenDocumentFile then leaves the
// path to the document manager.
std::string FileExtensionEnding(const std::string& path) {
    const std::string lower = LowerAscii(path);
    const size_t dot = lower.find('.', 1);
    if (dot == std::string::npos || lower.size() < 3) return {};
    return lower.substr(lower.size() - 3);
}

// "Close All Windows for this Circuit" of the graph and table views: the
// source's engine interface closes its results. One put in place before
// the application (a test's) stays.
class AppGraphViewHooks : public GraphViewHooks {
public:
    // Install answers with the hooks it replaced, so finding out whether others were there means
    // installing this object first and then putting the others back.
    AppGraphViewHooks() : m_previous(Install(this)) {
        if (m_previous != nullptr) Install(m_previous);
    }
    // Uninstalls only while this object is the one in use. If the earlier hooks were put back in
    // the constructor, or others came later, there is nothing to undo.
    ~AppGraphViewHooks() override {
        if (&Get() == this) Install(m_previous);
    }
    AppGraphViewHooks(const AppGraphViewHooks&) = delete;
    AppGraphViewHooks& operator=(const AppGraphViewHooks&) = delete;

    void CloseResults(CDocument& source) override {
        // A source without an engine interface has no results to close, and the request is
        // dropped.
        if (CSimIF* simIF = SimIFOfSource(&source)) simIF->CloseResults(0);
    }

private:
    GraphViewHooks* m_previous;
};

}  // namespace

// Each set of hooks installed here keeps the set it replaced, which the destructor needs to put
// things back. No document manager, workspace or parts database is made yet; those come with
// InitInstance, so the commands bound here look the members up when they run and not when they are
// bound.
Z9FrontEndApp::Z9FrontEndApp() {
    g_app = this;
    m_hooksPrevious = CktDocHooks::Install(this);
    InstallSubcktOpeners(*this);
    m_chooseHooks = std::make_unique<AppChoosePartHooks>(*this);
    m_chooseHooksPrevious = ChoosePartHooks::Install(m_chooseHooks.get());
    m_engineEnvironment = std::make_unique<AppEngineEnvironment>(*this);
    m_engineEnvironmentPrevious = EngineEnvironment::Install(m_engineEnvironment.get());
    // One put in place before the application (a test's) stays.
    if (m_engineEnvironmentPrevious != nullptr)
        EngineEnvironment::Install(m_engineEnvironmentPrevious);
    // One palette: new plots everywhere take the user's plot colours.
    PlotPalette = &m_plotColors;
    // Every open window stays on the screen when another project becomes
    // active; the Options dialog still offers showing the active one only.
    ShowActiveProjectOnly = false;
    AddCommand(ID_FILE_NEW, [this](int) { OnFileNew(); });
    AddCommand(ID_FILE_OPEN, [this](int) { OnFileOpen(); });
    AddCommand(ID_SET_INITIAL_FILTER, [this](int) { OnSetInitialFilter(); });
    AddCommand(ID_OPEN_TEXT_FILE, [this](int) { PromptOpenTextFile(); });
    AddCommand(ID_NEW_NETLIST, [this](int) { OnNewNetlist(); });
    AddCommand(ID_OPEN_NETLIST, [this](int) { OnOpenNetlist(); });
    AddCommand(ID_OPEN_NETLIST_TEXT, [this](int) { OnOpenNetlistText(); });
    AddCommand(ID_OPEN_WORKSPACE, [this](int) { OnOpenWorkspace(); });
    AddCommand(ID_INSERT_PROJECT_INTO_WORKSPACE, [this](int) { OnInsertProject(); });
    AddCommand(ID_SAVE_WORKSPACE, [this](int) { OnSaveWorkspace(); });
    AddCommand(ID_CLEAR_ALL_PROJECTS, [this](int) { OnClearAllProjects(); });
    AddCommand(ID_REFRESH_WORKSPACE_TREE, [this](int) { OnRefreshWorkspaceTree(); });
    AddCommand(ID_ADD_NEW_PROJECT, [this](int) { OnAddNewProject(); });
    AddProjectCommands();
    AddPlotCommands();
    m_modelPartHooks = InstallModelPartHooks();
    m_graphViewHooks = std::make_shared<AppGraphViewHooks>();
    // Both loaders are held as function members, so callers go through the member.
    // OpenResultsMember and OpenSimulationOutput share the second one, and replacing it changes
    // both.
    m_loadFromDesignFile = [](CCktDoc& doc, const std::string& text) {
        LoadFromDesignFile(doc, text);
    };
    m_loadSimulationOutput = [this](const std::string& path) { return LoadSimulationOutput(path); };
    AddCommand(ID_NEW_DIGITAL_CIRCUIT, [this](int) { OnNewCircuit(0); });
    AddCommand(ID_NEW_SCHEMATIC_CIRCUIT, [this](int) { OnNewCircuit(2); });
    AddCommand(ID_NEW_MIXED_CIRCUIT, [this](int) { OnNewCircuit(1); });
    AddCommand(ID_FILE_PRINT_SETUP, [this](int) { OnFilePrintSetup(); });
    AddCommand(ID_APP_ABOUT, [this](int) { OnAppAbout(); });
    AddCommand(
        ID_SET_PATHS, [this](int) { EditPaths(); }, [](CCmdUI& ui) { ui.Enable(true); });
    AddCommand(ID_GET_PRINTER_INFO, [this](int) { GetPrinterInfo(true); });
    AddCommand(ID_SET_DEFAULT_PLOT_COLORS, [this](int) { EditDefaultPlotColors(*this); });
    AddCommand(ID_SELECT_DATABASE, [this](int) {
        if (m_pPartsDatabase) m_pPartsDatabase->OnSelectDatabase();
    });
    AddCommand(ID_LOAD_MODEL_LIBRARY, [](int) { OpenLibrary(AppLibraries(), kAppLibraryFilter); });
    // Commands of the libraries and of an older open that do nothing but
    // must not grey out.
    for (int id : {ID_LIBRARY_40076, ID_LIBRARY_40077, ID_LIBRARY_40073, ID_LIBRARY_40086,
                   ID_OPEN_OLD_VERSION_CIRCUIT})
        AddCommand(id, [](int) {});
    AddCommand(ID_APP_EXIT, [this](int) {
        // Exit asks the main frame to close; without a main frame the command does nothing.
        if (CFrameWnd* frame = GetMainWnd()) frame->SendClose();
    });
    AddCommandRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](int id) { OnOpenRecentFile(id); },
        [this](CCmdUI& ui) {
            // An entry is enabled when its offset from the first id is below the number of files.
            // With three files, offsets 0 to 2 are enabled and offset 3 fails the test 3 < 3.
            const CRecentFileList* list = GetRecentFileList();
            ui.Enable(list != nullptr && static_cast<size_t>(ui.GetID() - ID_FILE_MRU_FILE1) <
                                             list->GetFiles().size());
        });
}

// Gives circuit decks the parts database, looked up afresh at each call. It therefore follows a
// database that is replaced and answers null when there is none or it is not open, as after
// ExitInstance has released it.
class Z9FrontEndApp::DeckDatabase : public DeckHooks {
public:
    explicit DeckDatabase(Z9FrontEndApp& app) : m_app(app) {}
    PartsDatabase* Database() const override {
        PartsDatabase* parts = m_app.m_pPartsDatabase.get();
        return parts != nullptr && parts->IsDatabaseOpen() ? parts : nullptr;
    }

private:
    Z9FrontEndApp& m_app;
};

Z9FrontEndApp::~Z9FrontEndApp() {
    // Documents close while the hooks and the workspace still answer.
    if (GetDocManager() != nullptr) GetDocManager()->CloseAllDocuments();
    // The workspace goes after the documents and before the hooks are restored, since closing
    // either may still call back into this object.
    m_pWorkspace.reset();
    RemoveSubcktOpeners();
    CktDocHooks::Install(m_hooksPrevious);
    // The deck hooks are installed by OpenPartsDatabase and not by the constructor. An application
    // that never got that far has no earlier deck hooks to put back.
    if (m_deckHooks) DeckHooks::Install(m_deckHooksPrevious);
    ChoosePartHooks::Install(m_chooseHooksPrevious);
    // Another put in place since stays.
    if (&EngineEnvironment::Get() == m_engineEnvironment.get())
        EngineEnvironment::Install(m_engineEnvironmentPrevious);
    // The palette pointer leads into this object, so it goes back to the built-in table before
    // m_plotColors is destroyed. A palette someone else has set is left alone.
    if (PlotPalette == &m_plotColors) PlotPalette = &PlotColorTable;
    if (g_app == this) g_app = nullptr;
    if (NetlistApp.settings == this) NetlistApp.settings = nullptr;
}

Z9FrontEndApp* Z9FrontEndApp::Get() { return g_app; }

// Without a Z9FrontEndApp the open falls back on the current application's document manager, and
// gives null when that is missing too. The fallback skips the second read that OpenThroughManager
// makes for older circuits.
CDocument* Z9FrontEndApp::OpenMember(const std::string& path) {
    if (g_app != nullptr) return g_app->OpenMemberDocument(path);
    CApplication* app = CApplication::Current();
    return app != nullptr && app->GetDocManager() != nullptr
               ? app->GetDocManager()->OpenDocumentFile(path)
               : nullptr;
}

namespace {

// A results file read into a new results document of its own; none when the
// file could not be read. The result it takes is the one read, never one an
// earlier open left pending.
CDocument* ReadResultsFile(const std::string& path) {
    PendingResult = {};
    auto results = std::make_unique<CSimResParent>();
    // A failed read destroys the new document through the unique_ptr. After a good read the caller
    // owns it, because no template keeps it.
    if (!results->OnOpenDocument(path)) return nullptr;
    return results.release();
}

}  // namespace

// Uses the application's loader when one is set, so a loader put in its place applies here as
// well; otherwise the file is read directly.
CDocument* Z9FrontEndApp::OpenResultsMember(const std::string& path) {
    if (g_app != nullptr && g_app->m_loadSimulationOutput)
        return g_app->m_loadSimulationOutput(path);
    return ReadResultsFile(path);
}

CDocument* Z9FrontEndApp::LoadSimulationOutput(const std::string& path) {
    m_strPendingTitle.clear();
    return ReadResultsFile(path);
}

// Null for an id that has no template, including each id asked for before CreateTemplates has run.
// Callers test for it.
CDocTemplate* Z9FrontEndApp::Template(int id) const {
    const auto it = m_templates.find(id);
    return it == m_templates.end() ? nullptr : it->second;
}

CDocManagerEx* Z9FrontEndApp::ManagerEx() const {
    return dynamic_cast<CDocManagerEx*>(GetDocManager());
}

// Makes one template for each row of kTemplates and files it twice: with the document manager, and
// in m_templates for lookup by id. The manager must already be set, because it is used without a
// check.
void Z9FrontEndApp::CreateTemplates() {
    using K = TemplateInfo::Kind;
    for (const TemplateInfo& info : kTemplates) {
        CDocTemplate* t = nullptr;
        switch (info.kind) {
            case K::Circuit:
                t = new CCircuitDocTemplate(info.id, info.docString, info.docClass, info.viewClass);
                break;
            case K::NoFrame:
                t = new CNoFrameTemplate(info.id, info.docString, info.docClass, info.viewClass);
                break;
            case K::Multi:
                t = new CDocTemplate(info.id, info.docString, info.docClass, info.viewClass);
                break;
        }
        GetDocManager()->AddDocTemplate(t);
        m_templates[info.id] = t;
    }
}

void Z9FrontEndApp::OpenPartsDatabase() {
    // The library paths are set before the database opens at start-up, and the path is read back
    // afterwards because it is the open database that knows it.
    m_pPartsDatabase = std::make_unique<PartsDatabase>();
    m_pPartsDatabase->CreateRecordsets();
    m_pPartsDatabase->SetLibraryPaths(DataPath, ModelPath, ProcessPath);
    m_pPartsDatabase->OpenAtStartUp();
    m_strDatabasePath = m_pPartsDatabase->GetDatabasePath();
    // Installed once only. The hooks look up m_pPartsDatabase at each call, so a second call of
    // this method needs no new ones, and installing again would record our own hooks as the
    // earlier ones.
    if (!m_deckHooks) {
        m_deckHooks = std::make_unique<DeckDatabase>(*this);
        m_deckHooksPrevious = DeckHooks::Install(m_deckHooks.get());
    }
}

// The order of the steps matters. Settings come first because the recent file list and the
// database paths use them; templates, workspace, database and menus must stand before an autosaved
// file or the command line opens a document. False is returned only when a frame maker is set and
// makes no frame.
bool Z9FrontEndApp::InitInstance(const std::string& commandLine) {
    FileVersionWritten = kFileVersionCurrent;
    SetDocManager(std::make_unique<CDocManagerEx>());
    NetlistApp.settings = this;
    m_bAddToProject = true;
    m_bTracePending = false;
    // Holds the program folder with its slash for now; the name of the help file is added to it
    // near the end of the start, after which it is a file path and no longer a folder.
    m_strProgramDir = ProgramFolder() + "/";

    LoadSettings();
    // Runs show their results as the simulation options were last left.
    EngineRun.liveUpdateMode = SimSpeed;
    EngineRun.liveUpdateInterval = UpdatePeriod;
    // The menu has ids for 16 recent files; a longer list could not be
    // chosen from.
    LoadStdProfileSettings(std::clamp<int>(MRUListSize, 0, int(Menus::kMaxRecentFiles)));
    CreateTemplates();

    // With no maker set, the application starts without a main frame, which is why later steps
    // test GetMainWnd.
    if (m_mainFrameMaker) {
        CFrameWnd* frame = m_mainFrameMaker();
        if (frame == nullptr) return false;
        SetMainWnd(frame);
    }
    m_pWorkspace = std::make_unique<CCircuitWorkspace>();
    m_pWorkspace->SetTitle("Workspace");
    ManagerEx()->RegisterShellFileTypes(false);

    OpenPartsDatabase();
    if (GetMainWnd() != nullptr) GetMainWnd()->ActivateFrame(kShowDefault);
    m_nLoadMode = 0x8000;
    BuildModelTypes();
    // These lists are loaded before SetupMenus, which copies their names into the circuit menus.
    // Loaded later, they would not show until the menus were set up again.
    if (m_pPartsDatabase->IsDatabaseOpen()) {
        m_pPartsDatabase->LoadCategories();
        m_pPartsDatabase->LoadManufacturerNames();
        m_pPartsDatabase->LoadDigitalLibraries();
    }
    RegisterDigitalTypes();
    SetupMenus();
    m_strProgramDir += "Z9Irure4.hlp";
    RestoreAutosavedFiles();

    // A file on the command line takes the place of the new empty circuit. If it cannot be opened
    // the start still succeeds, with no circuit in its place. Restored autosave files do not count
    // here: the new circuit is made as well.
    if (!commandLine.empty()) {
        m_bAddToProject = true;
        OpenDocumentFile(commandLine);
    } else if (m_pPartsDatabase->IsDatabaseOpen()) {
        OnFileNew();
    }
    return true;
}

void Z9FrontEndApp::BuildModelTypes() {
    // The tables are read once in the life of the process, on the first call. If the read fails
    // the message is shown that one time, and the registry is built from whatever the tables then
    // hold.
    static const ModelParamTables tables = [] {
        ModelParamTables loaded;
        std::string error;
        if (!loaded.LoadFile(ModelParamTables::DefaultPath(), error)) ShowMessage(error);
        return loaded;
    }();
    CPrimitiveModelTypeRegistry::App().BuildBuiltIn(tables);
    m_bModelTypesBuilt = true;
}

void Z9FrontEndApp::SetupMenus() {
    // InsertPartMenuItems appends, so without this clearing a second set-up would list each
    // category and manufacturer twice.
    m_menus.clear();
    if (m_pPartsDatabase) InsertPartMenuItems();
    RegisterCircuitMenus();
}

void Z9FrontEndApp::RegisterCircuitMenus() {
    // The circuit menus the frame shows carry what was added, and no more
    // than that without a database or after the application ends.
    for (int id :
         {Menus::kMixedCircuitMenu, Menus::kDigitalCircuitMenu, Menus::kSchematicCircuitMenu}) {
        // A menu with nothing added is registered in its plain form. ExitInstance relies on this:
        // it empties m_menus and registers again, which takes the database's entries out.
        const auto it = m_menus.find(id);
        Menus::Register(
            Menus::WithInsertions(Menus::MakeCircuitMenu(id),
                                  it != m_menus.end() ? it->second : std::vector<MenuInsertion>{}));
    }
}

// Adds the database's names to the circuit menus, each ahead of a fixed command. The ids 707, 708
// and 716 are those OnNewCircuit uses for modes 0, 1 and 2: 707 gets the digital categories, 708
// the analog ones and 716 all of them.
void Z9FrontEndApp::InsertPartMenuItems() {
    // An item's command is the base plus its position in the list, so the third name gets base +
    // 2. Whoever handles the command must count in the same order. The limit drops the names
    // beyond it, which keeps the manufacturers within their range of ids.
    const auto insert = [&](int menu, int before, const std::vector<std::string>& names, int base,
                            size_t limit) {
        for (size_t i = 0; i < names.size() && i < limit; ++i)
            m_menus[menu].push_back({before, names[i] + "...", base + static_cast<int>(i)});
    };
    const PartsDatabase& db = *m_pPartsDatabase;
    const size_t all = SIZE_MAX;
    insert(708, ID_CATEGORIES, db.GetAnalogCategoryNames(), kCategoryCommandBase, all);
    insert(707, ID_CATEGORIES, db.GetDigitalCategoryNames(), kCategoryCommandBase, all);
    insert(716, ID_CATEGORIES, db.GetAllCategoryNames(), kCategoryCommandBase, all);
    for (int menu : {708, 716})
        insert(menu, ID_MANUFACTURERS, db.GetManufacturerNames(), kManufacturerCommandBase,
               kMaxManufacturerItems);
    std::vector<std::string> libraries;
    for (const auto& library : db.GetDigitalLibraries()) libraries.push_back(library->m_name);
    for (int menu : {707, 716})
        insert(menu, ID_DIGITAL_LIBRARIES, libraries, kDigitalLibraryCommandBase, all);
}

// Idle work is looked up by the class name of the active view, and true asks for another idle
// call. Without an active view, or with no work listed for its class, the answer is false.
bool Z9FrontEndApp::OnIdle(long count) {
    m_nTreeOpenGuard = 0;
    CView* view = GetActiveView();
    bool more = false;
    if (view != nullptr) {
        const auto it = m_viewIdleWork.find(view->ClassName());
        if (it != m_viewIdleWork.end()) more = it->second(*view, count);
    }
    if (m_bTracePending && view != nullptr && std::string_view(view->ClassName()) == "CCktView") {
        // The timing-diagram window opens with the graph documents; until
        // then the request is dropped rather than retried forever.
        m_bTracePending = false;
    }
    return more;
}

// The database path is read before the database is released and the settings are saved after that,
// so the path last used is the one stored. Documents close last, with m_bClosingAll set for as
// long as that and the release of the workspace take.
int Z9FrontEndApp::ExitInstance() {
    m_menus.clear();
    RegisterCircuitMenus();
    if (m_pPartsDatabase) {
        m_strDatabasePath = m_pPartsDatabase->GetDatabasePath();
        m_pPartsDatabase.reset();
    }
    SaveSettings();
    SaveStdProfileSettings();
    CPrimitiveModelTypeRegistry::App().Clear();
    m_bClosingAll = true;
    if (GetDocManager() != nullptr) GetDocManager()->CloseAllDocuments();
    m_pWorkspace.reset();
    m_bClosingAll = false;
    return 0;
}

void Z9FrontEndApp::OnFileNew() {
    m_bAddToProject = true;
    const int mode = circuit.SimulationMode;
    // Mode 0 opens template 707, mode 1 template 708 and mode 2 template 716. Any other mode gives
    // 0 and leaves the circuit defaults as they were.
    const int id = mode == 1 ? 708 : mode == 0 ? 707 : mode == 2 ? 716 : 0;
    // The circuit's mode is its template's, whatever the defaults held.
    if (id != 0) ProfileCircuitDefaults.SimulationMode = mode;
    CDocTemplate* tmpl = Template(id);
    if (tmpl == nullptr) return;
    auto* doc = dynamic_cast<CCktDoc*>(tmpl->OpenDocumentFile({}, true));
    // Without a workspace the new circuit stays open but belongs to no project.
    if (doc == nullptr || !m_pWorkspace) return;
    auto* project = new CCircuitProject();
    project->SetTitle(doc->GetTitle());
    m_pWorkspace->AddProject(project);
    m_pWorkspace->SetActiveProject(project);
    project->SetCircuit(doc, mode == 1);
}

void Z9FrontEndApp::OnSetInitialFilter() {
    CFiltersDlg filters;
    filters.partName = FILTER_TITLE;
    filters.category = FILTER_CAT;
    filters.manufacturer = FILTER_MFR;
    filters.keyword = FILTER_KEYWORD;
    // The dialog is filled from the database when there is one. The filter settings change only on
    // Ok, so Cancel leaves all four as they were.
    if (m_pPartsDatabase) filters.OnInitDialog(*m_pPartsDatabase);
    if (RunDialog(filters) != DialogResult::Ok) return;
    FILTER_TITLE = filters.partName;
    FILTER_CAT = filters.category;
    FILTER_MFR = filters.manufacturer;
    FILTER_KEYWORD = filters.keyword;
}

// The chosen mode is also written to circuit.SimulationMode, which OnFileNew reads, so the next
// plain New makes a circuit of the same kind.
void Z9FrontEndApp::OnNewCircuit(int mode) {
    circuit.SimulationMode = mode;
    // New circuits take their mode from the defaults the settings gave.
    ProfileCircuitDefaults.SimulationMode = mode;
    const int id = mode == 1 ? 708 : mode == 0 ? 707 : 716;
    CDocTemplate* tmpl = Template(id);
    if (tmpl == nullptr) return;
    auto* doc = dynamic_cast<CCktDoc*>(tmpl->OpenDocumentFile({}, true));
    if (doc == nullptr || !m_pWorkspace) return;
    auto* project = new CCircuitProject();
    project->SetTitle(doc->GetTitle());
    m_pWorkspace->AddProject(project);
    project->SetCircuit(doc, mode == 1);
    m_pWorkspace->SetActiveProject(project);
}

CDocument* Z9FrontEndApp::OnOpenRecentFile(int id) {
    CRecentFileList* list = GetRecentFileList();
    // An id below the first wraps round to a very large index; the test on the id itself stands
    // beside the range check so that such an id is refused in any case.
    const size_t index = static_cast<size_t>(id - ID_FILE_MRU_FILE1);
    if (list == nullptr || id < ID_FILE_MRU_FILE1 || index >= list->GetFiles().size())
        return nullptr;
    // The path is copied, not referred to, because the open may change the list the entry lives in
    // and the path is needed again afterwards.
    const std::string path = list->GetFiles()[index];
    CDocument* doc = OpenDocumentFile(path);
    if (doc == nullptr) {
        // The list may have changed while the open ran: the failed entry
        // goes by its path.
        const std::vector<std::string>& files = list->GetFiles();
        const auto it = std::ranges::find(files, path);
        if (it != files.end()) list->Remove(static_cast<size_t>(it - files.begin()));
    }
    return doc;
}

// Picks one of three pages: the index for the finder, the page on using help, and the contents for
// any other command.
std::string Z9FrontEndApp::HelpPagePath(unsigned command) {
    const char* page = "contents.html";
    if (command == kHelpFinder) page = "index.html";
    if (command == kHelpHelpOnHelp) page = "using-help.html";
    return ProgramDataPath(std::string("help/") + page);
}

void Z9FrontEndApp::WinHelp(unsigned /*data*/, unsigned command) {
    // Help on a single topic shows the contents page, since the topic number is not used.
    if (command == kHelpContext) command = kHelpContents;
    const std::string page = HelpPagePath(command);
    if (!FileExists(page)) {
        ShowMessage("The help page " + page + " could not be shown.");
        return;
    }
    if (Pages::Open(page)) return;
    // No browser on this desktop: the program's own text window shows it.
    if (!m_showPageAsText || !m_showPageAsText(page))
        ShowMessage("The help page " + page + " could not be shown.");
}

// ---- opening ----

CDocument* Z9FrontEndApp::OpenDocumentFile(const std::string& path) {
    if (GetDocManager() == nullptr) {
        ShowMessage("Document manager is NULL.");
        return nullptr;
    }
    // Marks an open in progress until the method returns. The ending then picks one of three ways:
    // a project, a whole workspace, or any other document through the manager. A project file with
    // no workspace to hold it also goes to the manager.
    m_bOpening = true;
    m_nLoadMode = 0x8000;
    const std::string ending = FileExtensionEnding(path);
    CDocument* result = nullptr;
    if (ending == "z9p" && m_pWorkspace) {
        auto project = std::make_unique<CCircuitProject>();
        if (project->OnOpenDocument(path)) project->SetPathName(path);
        CCircuitProject* same = m_pWorkspace->FindProjectByTitle(project->GetTitle());
        if (!project->WasReadWhole() && same != nullptr) {
            // Its title is taken: the project already open stands for it.
            m_pWorkspace->SetActiveProject(same);
            result = same;
        } else {
            // The pointer is kept before the workspace takes the project over, since release
            // leaves the unique_ptr empty.
            result = project.get();
            m_pWorkspace->AddProject(project.release());
            m_pWorkspace->SetActiveProject(static_cast<CCircuitProject*>(result));
        }
    } else if (ending == "z9w") {
        if (m_pWorkspace && m_pWorkspace->IsModified() &&
            ShowMessage("The current workspace has changed.  Do you want to save the current "
                        "workspace?",
                        MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
            m_pWorkspace->SaveWorkspace();
        // The file is read into a workspace of its own, and the current one is replaced only once
        // that has worked. A failed read therefore leaves the open projects where they were.
        auto workspace = std::make_unique<CCircuitWorkspace>();
        if (!workspace->OnOpenDocument(path)) {
            m_bOpening = false;
            return nullptr;
        }
        workspace->LoadProjectFiles();
        m_pWorkspace = std::move(workspace);
        // The tree still shows the workspace just replaced, so it is rebuilt before a project is
        // made active in it.
        WorkspaceTreeSink::Get().Rebuild(*m_pWorkspace);
        m_pWorkspace->SetActiveProject(m_pWorkspace->GetActiveProject());
        result = m_pWorkspace.get();
    } else {
        result = OpenThroughManager(path);
        if (result != nullptr && m_bAddToProject) FileUnderProject(result);
    }
    // Filing under a project is switched on again for the next open, so a caller that cleared the
    // flag did so for this open alone.
    m_bAddToProject = true;
    m_bOpening = false;
    return result;
}

// Opens a document without filing it under a project or changing the active one, unlike
// OpenDocumentFile. The second read for older circuits still applies.
CDocument* Z9FrontEndApp::OpenMemberDocument(const std::string& path) {
    m_nLoadMode = 0x8000;
    return GetDocManager() != nullptr ? OpenThroughManager(path) : nullptr;
}

CDocument* Z9FrontEndApp::OpenThroughManager(const std::string& path) {
    CDocManager* manager = GetDocManager();
    // A copy of the list from before the open, used below to tell a document just read from one
    // that was already open.
    const std::vector<CDocument*> before = manager->GetDocuments();
    CDocument* doc = manager->OpenDocumentFile(path);
    if (doc == nullptr) {
        // Only a compound file can read differently the second time; any
        // other file would fail again and say so twice. Its plain read may
        // fail at any version: the document stream need not lie in one
        // piece in the file. An older-format open reads that format only:
        // declined or failed, it is over.
        if (CompoundFile::HasSignature(path) && !m_bImportV11 && !m_bImportOldLogic)
            return OpenAsCompoundFile(path);
        return nullptr;
    }
    auto* circuit = dynamic_cast<CCktDoc*>(doc);
    // FileVersionRead belongs to the last file read. If the manager handed back a circuit that was
    // already open, that number says nothing about it, and closing it would lose the user's open
    // circuit.
    const bool justRead = std::ranges::find(before, doc) == before.end();
    // A version of 16 is read again in the older form, while 17 is kept as read. During an import
    // of an older format the result stands as it is.
    if (circuit != nullptr && justRead && FileVersionRead < kOldestFlatCircuitVersion &&
        !m_bImportV11 && !m_bImportOldLogic) {
        // The read stopped at the header of the older form: the empty
        // circuit goes, and the file is read again in that form.
        circuit->OnCloseDocument();
        return OpenAsCompoundFile(path);
    }
    return doc;
}

// The flag is up for this one open only, so the next file is read in the ordinary way even if this
// one fails.
CDocument* Z9FrontEndApp::OpenAsCompoundFile(const std::string& path) {
    m_bCompoundFileOpen = true;
    CDocument* doc = GetDocManager()->OpenDocumentFile(path);
    m_bCompoundFileOpen = false;
    return doc;
}

// Makes a project for a document and adds it to the workspace, which must exist. The title is made
// unique before it is set. A circuit is attached here; for other kinds the caller adds the
// document, and in each case the caller decides which project becomes active.
CCircuitProject* Z9FrontEndApp::NewProjectFor(CDocument* doc) {
    auto* project = new CCircuitProject();
    std::string title = ProjectTitleFor(doc->GetTitle());
    m_pWorkspace->MakeUniqueProjectTitle(title, project);
    project->SetTitle(title);
    project->m_location = doc->GetPathName();
    if (auto* circuit = dynamic_cast<CCktDoc*>(doc)) project->SetCircuit(circuit, false);
    m_pWorkspace->AddProject(project);
    return project;
}

// Finds the project for a document just opened. Netlists and results are dealt with first; then a
// document that already has a project is left in it, and the rest are matched to a project by
// title or given a new one.
void Z9FrontEndApp::FileUnderProject(CDocument* doc) {
    if (!m_pWorkspace) return;
    if (dynamic_cast<CNetlistDoc*>(doc) != nullptr) {
        FileNetlistUnderProject(doc);
        RefreshLoadedNetlist();
        return;
    }
    if (dynamic_cast<CSimResParent*>(doc) != nullptr) {
        // A results file the manager just read: no template keeps it, so a
        // project of its own holds it (and frees it), as for a text window.
        CCircuitProject* project = NewProjectFor(doc);
        project->AddSimulationResults(doc);
        m_pWorkspace->SetActiveProject(project);
        return;
    }
    auto* circuit = dynamic_cast<CCktDoc*>(doc);
    auto* text = dynamic_cast<CTextDoc*>(doc);
    auto* graph = dynamic_cast<CGraphDoc*>(doc);
    // A circuit that already belongs to a project, such as one opened a second time, only brings
    // that project to the front. Filing it again would give it two.
    if (circuit != nullptr && circuit->m_pProject != nullptr) {
        m_pWorkspace->SetActiveProject(circuit->m_pProject);
        return;
    }
    if ((text != nullptr && text->m_pProject != nullptr) ||
        (graph != nullptr && graph->m_project != nullptr)) {
        m_pWorkspace->SetActiveProject(nullptr);
        return;
    }
    // The match is by title. A circuit takes the project found only if that project has no circuit
    // yet; otherwise it gets a new one. For a text or graph document a match makes no new project,
    // and the one found simply becomes active.
    CCircuitProject* project = m_pWorkspace->FindProjectBySource(doc->GetTitle());
    if (circuit != nullptr) {
        if (project != nullptr && project->m_pCircuit == nullptr) {
            project->SetCircuit(circuit, false);
        } else {
            project = NewProjectFor(doc);
        }
    } else if (text != nullptr && project == nullptr) {
        project = NewProjectFor(doc);
        project->AddTextWindow(text);
    } else if (graph != nullptr && project == nullptr) {
        project = NewProjectFor(doc);
        project->AddGraph(graph);
    }
    if (project != nullptr) m_pWorkspace->SetActiveProject(project);
}

void Z9FrontEndApp::PromptOpenCircuit() {
    std::string path;
    // The look goes where the user last opened or saved a file; only when
    // nothing has been opened yet, to the example circuits installed beside
    // the program.
    const CRecentFileList* recent = GetRecentFileList();
    // The path last opened by command is the fallback; the front of the recent file list replaces
    // it whenever that list has an entry.
    std::string last = m_strLastOpenedPath;
    if (recent != nullptr && !recent->GetFiles().empty()) last = recent->GetFiles().front();
    // With an error code, a folder that cannot be examined counts as missing and does not throw.
    // The chooser then starts with an empty path.
    std::error_code error;
    if (last.empty()) {
        const std::string examples = ProgramDataPath("examples");
        if (std::filesystem::is_directory(examples, error)) path = examples + "/";
    } else if (const std::string folder = std::filesystem::path(last).parent_path().string();
               !folder.empty() && std::filesystem::is_directory(folder, error)) {
        // The closing slash marks the path as a folder with no file name in it. The same string
        // comes back from the chooser holding the file picked.
        path = folder + "/";
    }
    if (!GetDocManager()->DoPromptFileName(path, {}, kOfnHideReadOnly | kOfnFileMustExist, true,
                                           Template(708)))
        return;
    m_strLastOpenedPath = path;
    m_bAddToProject = true;
    OpenDocumentFile(path);
}

// Opens with one given template, so the kind of document is not worked out from the file. The
// pending title is cleared first so that one left from earlier does not reach this document. A
// null template gives null.
CDocument* Z9FrontEndApp::OpenWithTemplate(CDocTemplate* tmpl, const std::string& path) {
    m_strPendingTitle.clear();
    return tmpl != nullptr ? tmpl->OpenDocumentFile(path, true) : nullptr;
}

// Shows the chooser for one template and opens the choice with it. The document is not filed under
// a project, and a cancelled chooser changes nothing.
void Z9FrontEndApp::PromptOpenWith(int templateId) {
    CDocTemplate* tmpl = Template(templateId);
    std::string path;
    if (tmpl == nullptr || !GetDocManager()->DoPromptFileName(
                               path, {}, kOfnHideReadOnly | kOfnFileMustExist, true, tmpl))
        return;
    OpenWithTemplate(tmpl, path);
}

void Z9FrontEndApp::OpenSimulationOutput() {
    if (!m_loadSimulationOutput) return;
    FileChooserRequest request;
    request.flags = kOfnHideReadOnly | kOfnFileMustExist;
    request.defaultExt = "zsr";
    request.filter = "Simulation Results (*.zsr)|*.zsr|All Files (*.*)|*.*||";
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path) return;
    // Cleared here as well as in LoadSimulationOutput, because the loader is a replaceable member
    // and another one need not do it.
    m_strPendingTitle.clear();
    CDocument* results = m_loadSimulationOutput(*path);
    if (results == nullptr || !m_pWorkspace) return;
    // The results get a project of their own, titled after them, even when a project is already
    // open. Without a workspace the method has returned before this.
    auto* project = new CCircuitProject();
    project->SetTitle(results->GetTitle());
    m_pWorkspace->AddProject(project);
    m_pWorkspace->SetActiveProject(project);
    project->AddSimulationResults(results);
}

void Z9FrontEndApp::PromptOpenTextFile() {
    std::string path;
    if (!GetDocManager()->DoPromptFileName(path, {}, kOfnHideReadOnly | kOfnFileMustExist, true,
                                           Template(739)))
        return;
    OpenTextFileInProject(path);
}

// Adds the text window to the project whose title is m_strSelProject. With no workspace or no
// project of that title the file still opens, outside any project.
CDocument* Z9FrontEndApp::OpenTextFileInProject(const std::string& path) {
    CDocument* doc = OpenWithTemplate(Template(739), path);
    CCircuitProject* project =
        m_pWorkspace ? m_pWorkspace->FindProjectByTitle(m_strSelProject) : nullptr;
    if (doc != nullptr && project != nullptr) project->AddTextWindow(doc);
    return doc;
}

void Z9FrontEndApp::OnFileOpen() {
    // Clears what an earlier import may have left set. With an import flag still up,
    // OpenThroughManager would not read an older circuit a second time in its own form.
    m_bImportV11 = m_bImportOldLogic = false;
    m_bCompoundFileOpen = false;
    m_nLoadMode = 0x8000;
    if (!DefaultDirectory.empty()) {
        std::error_code ec;
        // The error code is ignored on purpose: a default folder that no longer exists leaves the
        // current one in place and the chooser still opens.
        std::filesystem::current_path(DefaultDirectory, ec);
    }
    PromptOpenCircuit();
}

// ---- workspace commands ----

namespace {
// Builds the filter from the bare extension: "z9w" gives ".z9w|*.z9w|All Files (*.*)|*.*||", where
// each label is followed by its pattern. The result is empty when the user cancels.
std::optional<std::string> ChooseListFile(const char* ext) {
    FileChooserRequest request;
    request.flags = kOfnHideReadOnly;
    request.filter = std::string(".") + ext + "|*." + ext + "|All Files (*.*)|*.*||";
    return Ui::Get().ChooseOpenFile(request);
}
}  // namespace

void Z9FrontEndApp::OnOpenWorkspace() {
    const std::optional<std::string> path = ChooseListFile("z9w");
    if (!path) return;
    m_strLastOpenedPath = *path;
    auto workspace = std::make_unique<CCircuitWorkspace>();
    // The old projects are closed only after the new workspace has been read, so a file that
    // cannot be read costs the user nothing that is open.
    if (!workspace->OnOpenDocument(*path)) return;
    workspace->LoadProjectFiles();
    if (m_pWorkspace) m_pWorkspace->CloseAllProjects();
    m_pWorkspace = std::move(workspace);
    WorkspaceTreeSink::Get().Rebuild(*m_pWorkspace);
}

void Z9FrontEndApp::OnInsertProject() {
    const std::optional<std::string> path = ChooseListFile("z9p");
    if (!path || !m_pWorkspace) return;
    m_strLastOpenedPath = *path;
    m_bAddToProject = true;
    auto project = std::make_unique<CCircuitProject>();
    // A project that cannot be read is freed by the unique_ptr before the workspace has seen it.
    if (!project->OnOpenDocument(*path)) return;
    if (CCircuitProject* same = m_pWorkspace->FindProjectByTitle(project->GetTitle());
        same != nullptr && !project->WasReadWhole()) {
        m_pWorkspace->SetActiveProject(same, false);
        return;
    }
    // From here the workspace owns the project, and the plain pointer is kept to make it active.
    CCircuitProject* added = project.release();
    m_pWorkspace->AddProject(added);
    m_pWorkspace->SetActiveProject(added, false);
}

void Z9FrontEndApp::OnSaveWorkspace() {
    if (!m_pWorkspace) return;
    // Goes through a copy of the list, so a save that changes the workspace's projects cannot
    // upset the loop. The projects are saved before the workspace that lists them.
    for (CCircuitProject* p : std::vector<CCircuitProject*>(m_pWorkspace->GetProjects()))
        p->DoFileSave();
    m_pWorkspace->SaveWorkspace();
    WorkspaceTreeSink::Get().UpdateWorkspaceItem(*m_pWorkspace);
}

void Z9FrontEndApp::OnClearAllProjects() {
    if (!m_pWorkspace) return;
    m_pWorkspace->CloseAllProjects();
    // Closing the projects empties the workspace but keeps it; the tree is then rebuilt from what
    // is left.
    WorkspaceTreeSink::Get().Rebuild(*m_pWorkspace);
}

void Z9FrontEndApp::OnRefreshWorkspaceTree() {
    if (m_pWorkspace) WorkspaceTreeSink::Get().Rebuild(*m_pWorkspace);
}

// ---- autosave ----

void Z9FrontEndApp::AddAutosaveEntry(const std::string& path) {
    // The path is the key. The value only has to be something other than empty, because
    // RemoveAutosaveEntry takes an empty value to mean that the entry has gone.
    Profile::Application().WriteProfileString(kAutosaveSection, path, "1");
}

bool Z9FrontEndApp::RemoveAutosaveEntry(const std::string& path) {
    Profile profile = Profile::Application();
    // The profile compares keys without case; a file path is matched
    // exactly, so no other file's entry answers for this one.
    const std::vector<std::string> entries = profile.GetProfileEntries(kAutosaveSection);
    // Looked up before the deletion, after which the entry could no longer be found. The method
    // answers true only if this exact path was listed, the deletion succeeded and the key then
    // reads back empty.
    const bool listed = std::find(entries.begin(), entries.end(), path) != entries.end();
    // An entry the profile could not drop still offers the file.
    return profile.DeleteProfileEntry(kAutosaveSection, path) && listed &&
           profile.GetProfileString(kAutosaveSection, path).empty();
}

// Offers each file listed by the last session and answers true if at least one was opened. The
// whole list is deleted before the questions start, so a file that is missing, declined or cannot
// be opened is not offered again; only those opened are listed anew.
bool Z9FrontEndApp::RestoreAutosavedFiles() {
    Profile profile = Profile::Application();
    const std::vector<std::string> entries = profile.GetProfileEntries(kAutosaveSection);
    if (entries.empty()) return false;
    profile.DeleteProfileSection(kAutosaveSection);
    bool restored = false;
    for (const std::string& path : entries) {
        if (path.empty() || !FileExists(path)) continue;
        std::string question = kAutosaveQuestion;
        // The marker is found in the fixed text before the path goes in, so a path that itself
        // contains %s is shown as it is.
        question.replace(question.find("%s"), 2, path);
        if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) continue;
        // The copy stays, listed, until the recovered circuit is saved or
        // closed: a crash before then offers it again.
        if (OpenDocumentFile(path) != nullptr) {
            AddAutosaveEntry(path);
            restored = true;
        }
    }
    return restored;
}

// ---- circuit document hooks ----

bool Z9FrontEndApp::ProjectForgetCircuit(CCircuitProject& project, CCktDoc& doc) {
    return project.ForgetCircuit(&doc);
}

void Z9FrontEndApp::CloseProject(CCircuitProject& project) { project.CloseAllDocuments(); }

void Z9FrontEndApp::StoreDisplaySetting(const char* name, int value) {
    // Finds the setting by its key name and writes through the untyped member pointer. The type
    // test has to come first: only an Int key may be written as an int32_t. A name that matches no
    // Int key changes nothing.
    for (const SettingKey& key : Keys())
        if (key.type == SettingKey::Type::Int && std::string_view(key.key) == name)
            *static_cast<int32_t*>(key.member) = value;
    // Copied on each call, whichever setting changed, so that circuits made from the defaults show
    // node numbers as the current setting says.
    ProfileCircuitDefaults.ShowNodeNumbers = circuit.ShowNodeNumbers;
}

// Asks the frames of the project's log to close, then drops the project's links to the log. The
// loop needs the log's views, so the links are cleared after it.
void Z9FrontEndApp::DetachProjectWindows(CCircuitProject& project) {
    if (CDocument* log = project.m_pLog) {
        for (CView* view : log->GetViews())
            if (CFrameWnd* frame = view->GetParentFrame()) frame->PostClose();
    }
    project.SetLogView(nullptr);
    project.m_pLog = nullptr;
}

void Z9FrontEndApp::CloseWindowsOfPart(CPart& part) {
    CDocTemplate* symbolTemplate = Template(688);
    if (symbolTemplate == nullptr) return;
    for (CDocument* doc : symbolTemplate->GetDocuments()) {
        auto* editor = dynamic_cast<CSymedDoc*>(doc);
        // Parts are compared by address, so an editor on another part stays as it is, even if the
        // two look alike. The editor is told to let go of the part and is not closed here.
        if (editor != nullptr && editor->GetEditedPart() == &part) editor->DetachPart();
    }
}

// Opens an editor on a copy of the part's symbol, so the part's own symbol is not what the editor
// is handed. Answers false when the part has no symbol, the template is missing or no document
// opens.
bool Z9FrontEndApp::OpenSymbolEditor(CPart& part) {
    CDocTemplate* symbolTemplate = Template(688);
    if (part.GetSymbol() == nullptr || symbolTemplate == nullptr) return false;
    // The template's open takes only a path, so the copy and its part are handed over through
    // these two members. They must be set before the open, and both are emptied after it so that a
    // later symbol document does not pick them up.
    m_pPendingSymbol = CSymbol::CSymbolCopy(*part.GetSymbol());
    m_pPendingSymbolPart = &part;
    CDocument* doc = symbolTemplate->OpenDocumentFile("", true);
    // The new document took the copy; one it did not take goes with the slot.
    m_pPendingSymbol.reset();
    m_pPendingSymbolPart = nullptr;
    return doc != nullptr;
}

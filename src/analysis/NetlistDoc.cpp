// The netlist document's own life: its text and window, its file, its
// project, and the commands that run and set up its analyses.
#include "analysis/NetlistDoc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "analysis/CircuitDeck.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/Settings.h"
#include "app/TextDoc.h"
#include "app/WorkspaceTreeSink.h"
#include "behaviors/Behavior.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktViewHost.h"
#include "editor/RunCommands.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "model/LiveLink.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/PostedCalls.h"
#include "platform/Ui.h"
#include "platform/View.h"

Z9_IMPLEMENT_SERIAL(CNetlistDoc, CDocument, ClassRecord::kVersionable | 3)

void (*CNetlistDoc::ApplyViewFont)(CView& view, const LogFont& font) = nullptr;

namespace {

constexpr const char* kLineEndNetlistDoc = "\r\n";

// Counts line ends too, so loading can strip all blank lines at the end of a file.
bool IsTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Takes its content from what the application left pending: a circuit, whose generated deck
// becomes the text, or else a plain text, or nothing when a file is about to be read. Init has to
// come first because everything after it uses the simulation interface.
CNetlistDoc::CNetlistDoc() {
    Init();
    CCktDoc* circuit = NetlistApp.pendingCircuit;
    if (circuit != nullptr && circuit->GetSimIF() != nullptr)
        m_simIF->CopyFrom(*circuit->GetSimIF());
    // The links are set after the copy, so they point to this netlist and to no circuit whatever
    // the copied interface held.
    m_simIF->SetNetlist(this);
    m_simIF->SetCircuit(nullptr);
    m_simIF->LinkAnalyses();
    NetlistApp.loaded = nullptr;
    if (circuit != nullptr) {
        m_text = circuit->GenerateDeck(true, -1, 0, false);
        if (const AppSettings* settings = NetlistApp.settings)
            m_simIF->m_refreshIntervalMs = std::atoi(settings->UpdatePeriod.c_str());
        m_sourceCircuit = circuit;
        m_handOverPending = true;
        // Cleared once used, so that the next netlist document does not start from the same
        // circuit.
        NetlistApp.pendingCircuit = nullptr;
    } else {
        if (!NetlistApp.pendingText.empty()) m_text = NetlistApp.pendingText;
        m_sourceCircuit = nullptr;
    }

    AddCommand(ID_FILE_SAVE, [this](int) { DoFileSave(); });
    AddCommand(ID_RUN, [this](int) { RunSimulations(); });
    AddCommand(ID_SET_UP_SIMULATIONS_40229, [this](int) { OnSetUpSimulations(); });
    AddCommand(ID_SET_SIMULATION_OPTIONS, [this](int) { OnSetSimOptions(); });
    AddCommand(ID_CHOOSE_FONT_40135, [this](int) { OnChooseFont(); });
    AddCommand(ID_SAVE_AS_40150, [this](int) { OnSaveAs(); });
    AddCommand(
        ID_CLOSE_CIRCUIT_WINDOWS, [this](int) { OnCloseAllWindows(); },
        [this](CCmdUI& ui) { ui.Enable(CanClose()); });
    AddUpdate(ID_FILE_CLOSE, [this](CCmdUI& ui) { ui.Enable(CanClose()); });
    AddCommand(ID_SET_MORE_SIMULATION_OPTIONS, [this](int) { OnMoreSimOptions(); });
}

void CNetlistDoc::Init() {
    m_viewFont = LogFont{};
    m_viewFont.height = 120;
    std::snprintf(m_viewFont.faceName, sizeof m_viewFont.faceName, "%s", "Arial");
    m_simIF = new CSimIF;
    // The document's own reference, given up in the destructor unless a running session still
    // needs the interface.
    m_simIF->AddRef();
    m_simIF->SetNetlist(this);
    m_project = nullptr;
}

// Withdraws the document from every place that may still point to it before its parts go: the
// application's pointers, the project, a running session and the pending run. The project is kept
// in a local until the end, because closing it is the last step.
CNetlistDoc::~CNetlistDoc() {
    NetlistApp.loaded = nullptr;
    if (NetlistApp.current == this) NetlistApp.current = nullptr;
    CCircuitProject* project = m_project;
    if (project != nullptr) {
        m_project = nullptr;
        ForgetProject(*project);
    }
    // A session still running for this netlist is stopped; it goes on
    // storing what the engine still sends into the interface, which it
    // therefore keeps.
    bool sessionKeepsInterface = false;
    if (CIPCSrvDoc* session = EngineRun.currentSession;
        session != nullptr && session->m_netlistDoc == this) {
        // The link is cut before the stop, so that nothing the session does while stopping reaches
        // a document that is half destroyed.
        session->m_netlistDoc = nullptr;
        sessionKeepsInterface = session->m_simIF == m_simIF;
        session->Stop();
    }
    if (EngineRun.pendingNetlist == this) EngineRun.pendingNetlist = nullptr;
    if (m_simIF != nullptr) {
        m_simIF->SetCircuit(nullptr);
        m_simIF->SetNetlist(nullptr);
        // When the session keeps the interface, the reference is not released here and the current
        // interface stays registered. The links back to the circuit and the netlist are cut in
        // both cases.
        if (!sessionKeepsInterface) {
            if (EngineRun.currentSimIF == m_simIF) EngineRun.currentSimIF = nullptr;
            m_simIF->Release();
        }
        m_simIF = nullptr;
    }
    m_dependencies.clear();
    ReleaseModels();
    // A project its workspace still lists leaves through the workspace,
    // which owns it; it is never deleted from here.
    if (project != nullptr && project->HasNoOpenDocuments() && project->m_pWorkspace != nullptr)
        project->CloseAllDocuments();
}

// Does nothing if the project has another netlist or none. A close followed by destruction can
// therefore call it twice, and the second call has no effect.
void CNetlistDoc::ForgetProject(CCircuitProject& project) {
    if (project.m_pNetlist != this) return;
    project.m_pNetlist = nullptr;
    WorkspaceTreeSink::Get().UpdateSourceItem(project);
}

std::vector<SimRun*>& CNetlistDoc::GetRunList() { return m_simIF->GetRunList(); }

CView* CNetlistDoc::GetNetlistView() const { return FindView("CNetlistView"); }

// The view itself is the control, found by a cast. Null means there is no window, and callers then
// work with m_text.
TextControl* CNetlistDoc::GetTextControl() const {
    return dynamic_cast<TextControl*>(GetNetlistView());
}

void CNetlistDoc::SetText(const std::string& text) {
    m_text = text;
    if (TextControl* control = GetTextControl()) {
        // The control keeps the modified mark of the user's edits.
        const bool modified = control->GetModify();
        // StreamText takes a string it may change, so it gets a copy and the caller's text stays
        // as it was.
        std::string shown = text;
        control->StreamText(shown, TextControl::Stream::In);
        control->SetModify(modified);
    }
}

std::string CNetlistDoc::ViewText() {
    TextControl* control = GetTextControl();
    if (control == nullptr) return {};
    // Reading the text ends what the user could undo.
    control->EmptyUndoBuffer();
    std::string out;
    const size_t count = control->StreamText(out, TextControl::Stream::Out);
    // Cuts the text to the reported count. The smaller of the two is taken because a count larger
    // than the string would make resize pad it with zero characters.
    out.resize(std::min(count, out.size()));
    return out;
}

// Prefers what the window shows, which may be newer than m_text. Without a window, or with an
// empty one, the stored text is returned.
std::string CNetlistDoc::CurrentText() {
    std::string text = ViewText();
    return text.empty() ? m_text : text;
}

void CNetlistDoc::SetTitle(const std::string& title) {
    CDocument::SetTitle(title);
    if (m_project != nullptr) m_project->SetTitle(title);
}

// While a window is open its mark decides, since typing changes only that one. SetModifiedFlag
// sets both, so the base class has an answer once the window is gone.
bool CNetlistDoc::IsModified() const {
    const TextControl* control = GetTextControl();
    return control != nullptr ? control->GetModify() : CDocument::IsModified();
}

void CNetlistDoc::SetModifiedFlag(bool modified) {
    CDocument::SetModifiedFlag(modified);
    if (TextControl* control = GetTextControl()) control->SetModify(modified);
}

// ---- the ".net" file -----------------------------------------------------------------

void CNetlistDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // Edits live in the window until now, so they are brought into m_text before it is
        // written.
        if (GetTextControl() != nullptr) m_text = ViewText();
        ar.WriteRaw(m_text.data(), m_text.size());
        // The zero byte marks the end of the text; loading stops at the first one it meets.
        ar.WriteByte(0);
        return;
    }
    NetlistApp.loaded = this;
    std::string text;
    text.reserve(10000);
    // The end of the file ends the text: a truncated file keeps what it had.
    while (!ar.AtEnd()) {
        const auto c = static_cast<char>(ar.ReadByte());
        if (c == '\0') break;
        // A lone line feed gets its carriage return: "a\nb" becomes "a\r\nb", while "\r\n" stays
        // as it is because the character before is already "\r".
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
    }
    while (!text.empty() && IsTrailingBlank(text.back())) text.pop_back();
    // After the trimming the text ends in exactly one line end, and an empty file becomes a single
    // line end.
    text += kLineEndNetlistDoc;
    SetText(text);
    m_simIF->ClearOptionsGiven();
}

// ---- commands ------------------------------------------------------------------------

void CNetlistDoc::RunSimulations() {
    // One engine run at a time, whichever document started it.
    if (EngineRun.running != 0) {
        ShowMessage(kAlreadyRunning);
        return;
    }
    m_simIF->m_simRunning = 0;
    // A document without a window runs the text it holds.
    if (GetTextControl() != nullptr) m_text = ViewText();
    // The window then shows the deck that is really run, with rewritten control lines and model
    // sections, and no longer the text as typed. SetText leaves the modified mark alone.
    SetText(BuildDeck());
    AppSettings* settings = NetlistApp.settings;
    // Read before the run and put back after it, so the run cannot change the user's choice. The
    // value put back is 1 for anything other than 0.
    const int32_t replace = m_simIF->m_replaceResults;
    NetworkAnalysis.savedReplaceResults = replace;
    const bool batch = settings != nullptr && settings->m_bBatchMode;
    const bool xrezer = settings != nullptr ? settings->IsXRezerEngine()
                                            : EngineEnvironment::Get().IsXRezerEngine();
    // Stays -1 for an engine that is not XRezer. With XRezer the runs are counted and the first,
    // index 0, is started here; OnNextRun starts the later ones.
    int16_t run = -1;
    if (xrezer) {
        EngineRun.runTotal = m_simIF->CountRuns();
        EngineRun.runIndex = 0;
        run = 0;
    }
    if (batch)
        m_simIF->RunBatch(run);
    else
        m_simIF->RunInteractive(run);
    m_simIF->m_replaceResults = replace != 0 ? 1 : 0;
}

// Returns 0 when the interface is not the current one or the request had to be put off, and 1
// otherwise, even if no run was left to start.
int CNetlistDoc::OnNextRun() {
    if (m_simIF == nullptr || EngineRun.currentSimIF != m_simIF) return 0;
    if (EngineRun.currentSession != nullptr) {
        // The finished run's session window must be gone before the next
        // run opens its own: ask again once it has had its turn.
        LiveLink<CSimIF> simIF(m_simIF);
        PostedCalls::Get().Post([simIF] {
            if (CSimIF* live = simIF.Get())
                if (CNetlistDoc* netlist = live->GetNetlistDoc()) netlist->OnNextRun();
        });
        return 0;
    }
    const AppSettings* settings = NetlistApp.settings;
    const bool xrezer = settings != nullptr ? settings->IsXRezerEngine()
                                            : EngineEnvironment::Get().IsXRezerEngine();
    // Indexes run from 0 to the total less one, so with three runs an index of 3 starts nothing.
    if (xrezer && EngineRun.runIndex < EngineRun.runTotal)
        m_simIF->RunInteractive(EngineRun.runIndex);
    return 1;
}

void CNetlistDoc::OnSetUpSimulations() {
    m_text = CurrentText();
    // The returned deck is dropped. The call is made for what it learns from the text: nodes,
    // devices and the analyses on the control lines, which the dialog is about to show.
    BuildDeck();
    PrepareResultSignals();
    m_simIF->SetNetlist(this);
    // Cleared before the dialog opens, so that a request left from an earlier one cannot start a
    // run.
    m_simIF->m_runAfterSetup = 0;
    const bool accepted = m_simIF->EditAnalysisSetup();
    if (!accepted) return;
    // Reached only when the dialog was accepted; a cancelled one leaves the text and its modified
    // mark untouched.
    UpdateAnalysisLines();
    SetModifiedFlag(true);
    if (m_simIF->m_runAfterSetup == 0) return;
    m_simIF->m_runAfterSetup = 0;
    if (CIPCSrvDoc* session = EngineRun.currentSession) {
        const int state = session->m_state;
        // A session in state 2 or 3 does not hold up a new run; in any other state the changes are
        // kept and only the run is refused.
        if (state != 2 && state != 3) {
            ShowMessage("Another simulation is in progress. Can't run now.");
            return;
        }
    }
    RunSimulations();
}

void CNetlistDoc::OnSetSimOptions() {
    m_text = CurrentText();
    BuildDeck();
    m_simIF->EditOptionsDialog();
    UpdateAnalysisLines();
    SetModifiedFlag(true);
}

void CNetlistDoc::OnMoreSimOptions() {
    AppSettings* settings = NetlistApp.settings;
    if (m_simIF == nullptr || settings == nullptr) return;
    CCustomSimOptionsDlg data = CustomSimOptionsOf(*m_simIF, *settings);
    if (RunDialog(data) == DialogResult::Ok) ApplyMoreSimOptions(data, *settings);
    // Done whatever the dialog's answer was.
    CktViewHost::Get().SaveSettings();
}

// Each choice goes to two places: the interface, where it acts on this netlist, and the settings,
// which outlast the document. The engine path, the signals to keep and the update mode can change
// at any time, while the data folder and the batch mode change only when no run or session is
// active.
void CNetlistDoc::ApplyMoreSimOptions(const CCustomSimOptionsDlg& data, AppSettings& settings) {
    CktViewHost& host = CktViewHost::Get();
    m_simIF->m_probeWide = data.extraSignals ? 1 : 0;
    m_simIF->m_probeDeep = data.deepResults ? 1 : 0;
    m_simIF->m_generateCurrents = data.allCurrents ? 1 : 0;
    settings.circuit.ProbeWide = m_simIF->m_probeWide;
    settings.circuit.ProbeDeep = m_simIF->m_probeDeep;
    settings.circuit.GenerateCurrents = m_simIF->m_generateCurrents;
    m_simIF->m_replaceResults = data.replaceResults ? 1 : 0;
    settings.ReplaceResults = data.replaceResults;
    settings.RezerPath = data.enginePath;
    // Only a warning: the path has already been stored.
    if (!host.FileExists(data.enginePath))
        ShowMessage("Rezer executable '" + data.enginePath +
                    "' not found (or already open).\nPlease double check the path.");
    EngineRun.liveUpdateMode = static_cast<int16_t>(data.updateMode);
    EngineRun.liveUpdateInterval = data.updatePeriod;
    m_simIF->m_refreshIntervalMs = std::atoi(data.updatePeriod.c_str());
    settings.SimSpeed = static_cast<int16_t>(data.updateMode);
    settings.UpdatePeriod = data.updatePeriod;
    if (EngineRun.running != 0 || EngineRun.currentSession != nullptr) {
        if (data.dataDirectory != settings.SimData)
            ShowMessage("Can't switch simulation data path while simulation is in progress.");
        // The two flags have opposite senses, so being equal means the user asked for a switch.
        // Interactive chosen while batch mode is on is true on both sides.
        if (data.interactive == settings.m_bBatchMode)
            ShowMessage("Can't switch simulation mode while simulation is in progress.");
        return;
    }
    settings.m_bBatchMode = !data.interactive;
    settings.SimData = OneTrailingSeparator(data.dataDirectory);
}

void CNetlistDoc::OnChooseFont() {
    FontChoice initial;
    initial.font = m_viewFont;
    const std::optional<FontChoice> chosen = Ui::Get().ChooseFont(initial);
    if (!chosen) return;
    m_viewFont = chosen->font;
    // The hook may not be set and the window may be closed; the font is remembered in either case.
    if (CView* view = GetNetlistView(); view != nullptr && ApplyViewFont != nullptr)
        ApplyViewFont(*view, m_viewFont);
}

void CNetlistDoc::OnSaveAs() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.fileName = GetTitle();
    request.filter = "Text file (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    if (!path) return;
    SaveTextFile(*path);
}

// Writes the window's text even when it is empty, unlike CurrentText, which would fall back to
// m_text. Neither m_text nor the modified mark changes.
bool CNetlistDoc::SaveTextFile(const std::string& path) {
    const std::string text = GetTextControl() != nullptr ? ViewText() : m_text;
    return WriteTextReplacing(path, text);
}

bool CNetlistDoc::CanClose() const { return WindowsMayClose(m_simIF); }

void CNetlistDoc::OnCloseAllWindows() {
    if (!CanClose()) return;
    // Results are closed first, while the netlist's window and document still exist.
    m_simIF->CloseResults(1);
    CView* view = GetNetlistView();
    if (view != nullptr && NetlistApp.closeViewFrame != nullptr) NetlistApp.closeViewFrame(*view);
}

void CNetlistDoc::OnCloseDocument() {
    if (CCircuitProject* project = m_project) {
        // The project must stop pointing here before it is asked what is still open.
        ForgetProject(*project);
        if (project->HasNoOpenDocuments() || project->HasNoOpenGraphsOrSource()) {
            // Cleared before the project closes its documents, so that the destructor does not
            // deal with the same project again. If the user answers no, the pointer stays and the
            // destructor checks once more.
            m_project = nullptr;
            project->CloseAllDocuments();
        } else if (!CktDocHooks::Get().IsClosingAllWindows() &&
                   ShowMessage("There are still graphs and/or text windows open for this "
                               "project.  Would you like to close the entire project?",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            m_project = nullptr;
            project->CloseAllDocuments();
        }
    }
    CDocument::OnCloseDocument();
}

// Writes m_text and not the window's text, so the deck has to be stored there first, as
// RunSimulations does. False means that there was no data folder, or that the file could not be
// opened or was written only in part.
bool CNetlistDoc::WriteDeckFile() {
    const std::string folder = PrepareDataFolder();
    if (folder.empty()) return false;
    // The data folder is shared with the engine: a link planted under the
    // file's name is not followed.
    const int fd = ::open((folder + "netlist.cir").c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string_view rest = m_text;
    bool written = true;
    // One write may take fewer bytes than offered, so the rest is offered again until nothing is
    // left.
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        // Interrupted by a signal before any byte was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too; otherwise a write that makes no progress would loop for
        // ever.
        if (n <= 0) {
            written = false;
            break;
        }
        rest.remove_prefix(static_cast<size_t>(n));
    }
    ::close(fd);
    return written;
}

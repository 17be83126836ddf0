// Preparing an engine run, writing the batch files and starting the engine
// program.
#include "engine/EngineLaunch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "analysis/ACAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "behaviors/ModelClass.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/PresetResultSignals.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"
#include "results/SimulationResult.h"

namespace {

EngineEnvironment* g_environment = nullptr;

EngineEnvironment& DefaultEnvironment() {
    static EngineEnvironment environment;
    return environment;
}

int32_t TickCount() {
    using namespace std::chrono;
    return static_cast<int32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Opens a file of the data folder without following a symbolic link put in
// its place; -1 when it cannot be opened.
int OpenDataFile(const std::string& path, bool write) {
    const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC
                            : O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    return ::open(path.c_str(), flags, 0600);
}

bool WriteWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WriteDataFile(const std::string& path, std::string_view text) {
    const int fd = OpenDataFile(path, true);
    if (fd < 0) return false;
    const bool written = WriteWhole(fd, text);
    return ::close(fd) == 0 && written;
}

}  // namespace

// The first line of a data folder file (line end and trailing blanks
// removed); nothing when the file cannot be opened.
std::optional<std::string> ReadDataFileFirstLine(const std::string& path) {
    const int fd = OpenDataFile(path, false);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.find('\n') != std::string::npos || text.size() > 4096) break;
    }
    ::close(fd);
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// --- the environment ---------------------------------------------------------------

EngineEnvironment& EngineEnvironment::Get() {
    return g_environment != nullptr ? *g_environment : DefaultEnvironment();
}

EngineEnvironment* EngineEnvironment::Install(EngineEnvironment* environment) {
    EngineEnvironment* previous = g_environment;
    g_environment = environment;
    return previous;
}

bool EngineEnvironment::IsXRezerEngine() const {
    return ToLower(EnginePath()).find("xrezer") != std::string::npos;
}

CIPCSrvDoc* EngineEnvironment::OpenSessionDocument() {
    auto* doc = new CIPCSrvDoc;
    doc->m_deleteWhenClosed = true;
    return doc;
}

std::string GetEnginePath() {
    EngineEnvironment& environment = EngineEnvironment::Get();
    std::string path = environment.EnginePath();
    if (!path.empty()) return path;
    Ui::Get().MessageBox("Set Rezer path in the 'More Simulation Options' dialog.");
    std::error_code ec;
    path = std::filesystem::current_path(ec).string() + "/xrezer";
    environment.SetEnginePath(path, false);
    return path;
}

std::string LocateEngine() {
    Ui& ui = Ui::Get();
    ui.MessageBox("Please locate the XRezer engine, which is needed to run the simulation.");
    FileChooserRequest request;
    // The engine program has no file extension here, so the chooser offers
    // every file.
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    std::optional<std::string> chosen = ui.ChooseOpenFile(request);
    if (!chosen || chosen->empty()) return {};
    EngineEnvironment::Get().SetEnginePath(*chosen, true);
    return *chosen;
}

std::string BuildEngineTail(bool batch, bool wide, bool deep) {
    std::string tail = batch ? " -ipc BATCH 0" : " -ipc INTERACTIVE 0";
    if (wide) tail += " WIDE";
    if (deep) tail += " DEEP";
    return tail;
}

std::string BuildEngineCommandLine(const std::string& path, const std::string& tail) {
    std::string quoted = path;
    if (quoted.empty() || quoted.front() != '"') quoted.insert(0, "\"");
    if (quoted.size() < 2 || quoted.back() != '"') quoted += '"';
    return quoted + " " + tail;
}

std::vector<std::string> SplitEngineTail(const std::string& tail) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < tail.size()) {
        const size_t begin = tail.find_first_not_of(' ', pos);
        if (begin == std::string::npos) break;
        const size_t end = tail.find(' ', begin);
        words.push_back(
            tail.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        pos = end == std::string::npos ? tail.size() : end;
    }
    return words;
}

std::string NormaliseDataFolder(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string PrepareDataFolder() {
    EngineEnvironment& environment = EngineEnvironment::Get();
    const std::string stored = environment.DataFolder();
    const std::string folder = NormaliseDataFolder(stored);
    if (folder != stored) {
        environment.SetDataFolder(folder);
        environment.SaveSettings();
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // Made for this user alone: the deck and the results are the
        // user's circuit.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || ::chmod(folder.c_str(), 0700) != 0) {
            Ui::Get().MessageBox("File " + folder +
                                 "ipcin.txt can't be opened for writing.  "
                                 "Check to see if it's open or read only, or if the path is "
                                 "invalid");
            return {};
        }
    }
    // Parameters kept as text files are written where the engine runs.
    SimulationDataDirectory = folder;
    return folder;
}

int LaunchEngine(const std::string& path, const std::string& tail, CIPCSrvDoc& session) {
    auto process = std::make_unique<Process>();
    Process::StartOptions options;
    options.workingDir = NormaliseDataFolder(EngineEnvironment::Get().DataFolder());
    if (!process->Start(path, SplitEngineTail(tail), options)) {
        switch (process->GetStartErrno()) {
            case ENOENT:
                return 2;
            case ENOTDIR:
                return 3;
            case EACCES:
            case EPERM:
                return 5;
            case ENOEXEC:
                return 11;
            default:
                return 0;
        }
    }
    if (session.m_batch)
        session.AdoptBatchProcess(std::move(process));
    else
        session.ConnectEngine(std::move(process));
    return 32;
}

// --- preparing a run -------------------------------------------------------------

std::string CSimIF::BuildRunDeck(int16_t runNumber) {
    return EngineSessionHooks::Get().BuildRunDeck(*this, runNumber);
}

bool CSimIF::PrepareRun(int16_t runNumber) {
    Ui& ui = Ui::Get();
    // Any engine run going is asked about, this interface's or another's:
    // the sessions give way below.
    if (m_simRunning != 0 || EngineRun.running != 0) {
        const MsgAnswer answer = ui.MessageBox(
            "There may be another run in session.  Only one simulation run at a time is "
            "allowed.\nIf a previous simulation crashed, the follow these instructions to kill "
            "the dead Rezer3 process.\nFirst, depress the keys ctrl-alt-del.\nThis will bring "
            "you to a window which will allow you to view processes.\nThen, kill the process "
            "named Rezer3.\nIf there's still an active 'Simulation Progress' window, then "
            "select the stop simulation button, then close it\n\nDo you want to run this "
            "simulation anyway?",
            MsgButtons::YesNo, MsgIcon::Question);
        if (answer != MsgAnswer::Yes) return false;
    }
    // The earlier runs' results may be released below: an engine still
    // sending must have let go of them first. Their ends clear the
    // state-display flag of their runs, not of this one.
    const uint8_t stateDisplay = m_stateDisplayRun;
    CIPCSrvDoc::EndSessionsForNewRun();
    m_stateDisplayRun = stateDisplay;
    if (m_ac != nullptr) {
        m_probesInDb = m_ac->IsParamTrue(8) ? 1 : 0;
        m_probesInDegrees = m_ac->IsParamTrue(9) ? 1 : 0;
    }
    if (m_circuitDoc != nullptr) {
        m_circuitDoc->AllWiresOwned();
        CktDocHooks::Get().EndEditUpdate(*m_circuitDoc);
    }
    DeleteRunsWithFlag();
    if (runNumber == 0) {
        // The previous run's graph windows leave their looks to this run.
        if (!m_runs.empty() && m_runs.back() != nullptr) RestoreResults(m_runs.back());
        if (!m_stateDisplayRun) {
            if (m_keepRuns == 0) DetachRuns();
            // The new run's windows take the place of the earlier ones;
            // graphs read from a file stay open.
            if (m_replaceResults != 0) CloseResults(1);
        }
        m_runs.push_back(new SimRun(TickCount(), this, 0));
        m_runs.back()->m_quiet = m_stateDisplayRun != 0 ? 1 : 0;
        if (m_circuitDoc != nullptr) {
            m_circuitDoc->UpdateWiresIfStale();
            // An edit renamed what the run delivers: the latest results
            // take the new names first.
            PresetResultSignals(*m_circuitDoc);
        }
    }
    EngineRun.pendingIndex = 0;
    EngineRun.currentSimIF = this;
    EngineRun.pendingSimIF = this;
    const int failures = CExpressionEvaluator::ReportedFailures();
    EngineRun.pendingDeck = BuildRunDeck(runNumber);
    if (CExpressionEvaluator::ReportedFailures() != failures) {
        // A value of the deck could not be evaluated, and the message said
        // which: the engine would run a circuit without it, so neither this
        // run nor the rest of the series starts.
        EngineRun.pendingDeck.clear();
        EngineRun.runIndex = EngineRun.runTotal;
        return false;
    }
    if (m_circuitDoc != nullptr) {
        EngineRun.pendingCircuit = m_circuitDoc;
        EngineRun.pendingNetlist = nullptr;
        EngineRun.deckInCircuit = true;
    } else if (m_netlistDoc != nullptr) {
        EngineRun.deckInCircuit = false;
        EngineRun.pendingCircuit = nullptr;
        EngineRun.pendingNetlist = m_netlistDoc;
    }
    return true;
}

bool CSimIF::WriteDeckFiles(int16_t runNumber) {
    std::string deck = EngineRun.pendingDeck;
    if (deck.empty()) deck = BuildRunDeck(runNumber);
    if (deck.empty()) return false;
    Ui& ui = Ui::Get();
    const std::string folder = PrepareDataFolder();
    if (folder.empty()) return false;
    if (!WriteDataFile(folder + "ipcin.txt", deck)) {
        ui.MessageBox("File " + folder +
                      " can't be opened for writing.  Check to see if it's open or read only, "
                      "or if the path is invalid");
        return false;
    }
    if (const std::optional<std::string> status = ReadDataFileFirstLine(folder + "status.txt")) {
        const std::string word = ToLower(*status);
        if (word == "running" || word == "prerun") {
            if (ui.MessageBox("Another Simulation may be Running.  Try to run this one anyway?",
                              MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
                return false;
        }
    }
    if (!WriteDataFile(folder + "status.txt", "PreRun")) {
        ui.MessageBox("Status file couldn't be opened for output: " + folder);
        return false;
    }
    EngineRun.running = 1;
    EngineRun.batchStarted = 0;
    EngineRun.currentSimIF = this;
    return true;
}

void CSimIF::RunBatch(int16_t runNumber) {
    // The folder comes before the deck: the deck writes the files its
    // cards name there.
    if (PrepareDataFolder().empty()) return;
    if (!PrepareRun(runNumber)) return;
    if (!WriteDeckFiles(runNumber)) return;
    Launch(runNumber, true);
}

void CSimIF::RunInteractive(int16_t runNumber) {
    // The engine works in the data folder: a first run makes it, as a
    // batch run does, instead of taking its absence for a missing engine.
    if (PrepareDataFolder().empty()) return;
    if (!PrepareRun(runNumber)) return;
    Launch(runNumber, false);
}

void CSimIF::Launch(int16_t runNumber, bool batch) {
    const bool wide =
        m_probeWide != 0 || (m_circuitDoc != nullptr && m_circuitDoc->NeedsStateDisplay());
    const std::string tail = BuildEngineTail(batch, wide, m_probeDeep != 0);
    std::string path = GetEnginePath();
    EngineEnvironment& environment = EngineEnvironment::Get();
    Ui& ui = Ui::Get();
    // The deck the session document takes; kept for the further attempts.
    const std::string deck = EngineRun.pendingDeck;
    CCktDoc* circuit = EngineRun.pendingCircuit;
    CNetlistDoc* netlist = EngineRun.pendingNetlist;
    CSimIF* simIF = EngineRun.pendingSimIF;
    for (int attempt = 0;; ++attempt) {
        const std::string commandLine = BuildEngineCommandLine(path, tail);
        environment.WriteIPCDebug(batch ? "1" : "0");
        int result = -1;
        CIPCSrvDoc* session = nullptr;
        struct stat info {};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            ui.MessageBox("Rezer executable '" + path +
                          "' not found (or already open).\nPlease double check the path.");
        } else {
            EngineRun.pendingDeck = deck;
            EngineRun.pendingCircuit = circuit;
            EngineRun.pendingNetlist = netlist;
            EngineRun.pendingSimIF = simIF;
            session = environment.OpenSessionDocument();
            session->m_batch = batch;
            result = LaunchEngine(path, tail, *session);
        }
        if (result > 31) {
            EngineRun.running = 1;
            if (batch) {
                session->GetView()->StartSession();
                m_sessionActive = 1;
            }
            return;
        }
        EngineRun.running = 0;
        if (session != nullptr) {
            session->m_sessionEnded = 1;
            session->OnCloseDocument();
        }
        // A missing program file is as good as a missing path: the user
        // gets the chance to point at the engine.
        if (result == 2 || result == 3 || result == -1) {
            if (attempt > 1) {
                ui.MessageBox("Rezer simulation engine, Rezer3F5, failed to execute");
                return;
            }
            path = LocateEngine();
            continue;
        }
        const std::string code = std::to_string(result);
        if (batch)
            ui.MessageBox("Rezer Command. " + commandLine + ".  Error code: " + code +
                          ".  The XRezer engine was not executed.");
        else
            ui.MessageBox("Rezer Command. " + commandLine + ".  Error code: " + code +
                          ".  XRezer engine was not executed.");
        return;
    }
}

void CSimIF::PrepareNetworkAnalysis() {
    // The analyzer's ports are found on the circuit's schematic, as it
    // stands on the screen: wires drawn since the last update count.
    if (m_circuitDoc == nullptr) return;
    UpdateCircuitWiring();
    CPart* analyzer = nullptr;
    CMyObArray& parts = m_circuitDoc->GetParts();
    for (int i = 0; i < parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(parts.GetAt(i));
        if (part != nullptr && part->GetModelClass() == kClassNetworkAnalyzer) analyzer = part;
    }
    if (analyzer == nullptr) return;

    NetworkAnalysisState& network = EngineRun.network;
    network.analyzerName = analyzer->GetInstanceName();
    auto wireAt = [&](int pin) -> const CWire* {
        const CIntPin* intPin = analyzer->GetIntPin(pin);
        return intPin != nullptr ? intPin->GetWire() : nullptr;
    };
    // A port counts when both its pins lead somewhere and it is not
    // grounded at both ends.
    auto connected = [](const CWire* wire) { return wire != nullptr && wire->GetPinCount() > 1; };
    auto ground = [](const CWire* wire) { return wire != nullptr && wire->name == "0"; };
    network.portCount = 0;
    const CWire* p1 = wireAt(0);
    const CWire* p2 = wireAt(1);
    if (connected(p1) && connected(p2) && !(ground(p1) && ground(p2))) {
        network.portCount = 1;
        const CWire* p3 = wireAt(2);
        const CWire* p4 = wireAt(3);
        if (connected(p3) && connected(p4) && (!ground(p3) || !ground(p4))) network.portCount = 2;
    }

    if (network.savedAc == nullptr) {
        auto* saved = new CACsweep;
        saved->AddRef();
        network.savedAc = std::shared_ptr<CACsweep>(saved, [](CACsweep* a) { a->Release(); });
    }
    network.savedAc->CopyFrom(static_cast<const CSimulation&>(*m_ac));
    network.savedReplaceResults = m_replaceResults;
    m_replaceResults = 0;

    // The series sweeps the network analysis's frequencies without graphs
    // or tables of its own: the two-port result shows them.
    for (int id : {4, 5, 6}) {
        const CValue* from = m_networkAnalysis->FindParam(id);
        CValue* to = m_ac->FindParam(id);
        if (from != nullptr && to != nullptr) to->CopyFrom(*from);
    }
    for (int id : {101, 102})
        if (CValue* flag = m_ac->FindParam(id)) flag->Parse("false");
    m_ac->m_showGraph = 0;
    SetAcSelected(true);

    network.acCard = m_ac->GetCardText();
    network.subRunIndex = 0;
    network.seriesActive = 1;
}

void CSimIF::EndNetworkSeries() {
    NetworkAnalysisState& network = EngineRun.network;
    network.subRunIndex = -1;
    network.seriesActive = 0;
    m_replaceResults = network.savedReplaceResults;
    if (m_ac != nullptr && network.savedAc != nullptr)
        m_ac->CopyFrom(static_cast<const CSimulation&>(*network.savedAc));
}

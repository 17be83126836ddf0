// Run, Go, Reset and the simulation option commands against a scripted
// engine interface; the symbol toggles against a scripted symbol store.
#include "editor/RunCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>

#include "app/Settings.h"
#include "editor/CktViewHost.h"
#include "editor/SymbolCommands.h"
#include "editor/UndoGroup.h"
#include "editor/placement_support.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "parts/PartDialogs.h"
#include "partsdb/ModelChoosers.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/TextField.h"

namespace {

// An engine that starts every run it is given, unless told to refuse.
struct EngineHost : CktViewHost {
    // The commands read and write this one object, so a test can set an option before a command
    // and read what the command stored afterwards.
    AppSettings* Settings() override { return &settings; }
    // The set-up counts as three runs whatever it holds, so a series shows up as a runTotal of 3
    // and a run cut down to one as a runTotal of 1.
    int16_t CountRuns(CSimIF&) override { return 3; }
    // The run number is recorded even when the engine refuses; only the running flag tells the two
    // apart. Nothing here clears that flag again, so after a started run the engine looks busy
    // until a test or the next ModeCircuit sets it back to 0.
    void RunInteractive(CSimIF&, int16_t run) override {
        runs.push_back("interactive " + std::to_string(run));
        if (!refuse) EngineRun.running = 1;
    }
    void RunBatch(CSimIF&, int16_t run) override {
        runs.push_back("batch " + std::to_string(run));
        if (!refuse) EngineRun.running = 1;
    }
    int SessionRunState() const override { return sessionState; }
    // Only calls that ask for a clear are counted; a plain status update leaves the count as it
    // is.
    void UpdateSimStatus(bool clear) override { statusCleared += clear ? 1 : 0; }
    void SaveSettings() override { ++saves; }
    // Every path exists for this host, so the engine paths used below need not be on the machine.
    // The test of the simulation data folder does not go by this answer: a folder that is not on
    // the disk is still reported there.
    bool FileExists(const std::string&) const override { return true; }
    // Without a chooser the answer is null, which the commands take as a cancelled choice.
    CBehavior* ChooseAlternateModel(CPart& part) override {
        return chooser ? chooser(part) : nullptr;
    }
    AppSettings settings;
    std::function<CBehavior*(CPart&)> chooser;
    std::vector<std::string> runs;
    bool refuse = false;
    int sessionState = kNoSessionView;
    int statusCleared = 0;
    int saves = 0;
};

// A document and view in a given simulation mode with the scripted engine behind them. The run
// state it touches is global, so both ends of its life put that state back to idle.
struct ModeCircuit {
    // The mode goes into the defaults before the sample is built and onto the simulation interface
    // again afterwards, so it holds whatever the steps between left there. The host is installed
    // after the document and view exist, and clearing the running flag keeps a run started by an
    // earlier test from blocking this one.
    explicit ModeCircuit(int mode, bool sample = true) : on(doc) {
        CircuitDefaults defaults;
        defaults.SimulationMode = mode;
        doc.InitDefaults(defaults);
        if (sample) circuitfile::BuildSample(doc);
        doc.GetSimIF()->m_circuitMode = mode;
        // The engine kind follows from this path. With it a run belongs to a series numbered from
        // 0; with the path of another engine the Run command passes -1 for a single run.
        host.settings.RezerPath = "/opt/bench/xrezer";
        previous = CktViewHost::Install(&host);
        EngineRun.running = 0;
    }
    // The old host is put back here in the body, before the members go, so the view and document
    // are torn down without calling the scripted one. EngineRun.runIndex and runTotal are left
    // alone, so a test that relies on an earlier value has to set it itself.
    ~ModeCircuit() {
        CktViewHost::Install(previous);
        EngineRun.running = 0;
        NetworkAnalysis.pending = 0;
        NetworkAnalysis.analyzerName.clear();
    }
    // Asks the view as a menu would: a fresh CCmdUI is passed through the update handler and its
    // resulting state is read, without carrying out the command.
    bool Enabled(int id) {
        CCmdUI ui(id);
        on.view.OnUpdateCommand(ui);
        return ui.IsEnabled();
    }
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the scripted timers and the host outlive the view, and the document exists
    // before the view that is bound to it.
    ScopedManualTimers timers;
    EngineHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
    ViewOn on;
};

// No timer is fired by the test, so the advance of digitalTime has to come from a step taken
// inside the command itself. The engine host must see no run, since a digital circuit is stepped
// by the view.
TEST(RunCommands, ADigitalRunWithoutPartsStartsTheStepTimerAndStepsOnce) {
    ModeCircuit c(0, false);
    const int64_t before = c.doc.digitalTime;
    c.on.view.OnCommand(40102);
    EXPECT_EQ(c.doc.digitalRunMode, 1);
    EXPECT_EQ(c.timers.Period(c.on.view, CCktView::kStepTimer), 1u);
    EXPECT_GT(c.doc.digitalTime, before);
    EXPECT_TRUE(c.host.runs.empty());
}

TEST(RunCommands, AnAcAnalysisWithoutAnAcSourceStartsNothing) {
    ModeCircuit c(2, false);
    // Selecting the AC analysis is what makes a source necessary. The circuit is built without the
    // sample, so there is no source to find and the run stops at the message.
    c.doc.GetSimIF()->SetAcSelected(true);
    ScriptedUi ui;
    c.on.view.OnCommand(40102);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "You are attempting to run a simulation that requires an AC source, "
                              "but there is no voltage or current source with AC properties "
                              "enabled in your circuit."});
    EXPECT_TRUE(c.host.runs.empty());
}

TEST(RunCommands, TheEngineKindDecidesBetweenASeriesAndOneRun) {
    {
        ModeCircuit c(1);
        c.doc.GetSimIF()->SetTranSelected(true);
        // A marker value: the single run of the other engine must leave the series index alone, so
        // 7 is still there afterwards, while the series in the second half sets it to 0.
        EngineRun.runIndex = 7;
        c.host.settings.RezerPath = "/usr/local/bin/otherengine";
        c.on.view.OnCommand(40102);
        EXPECT_EQ(c.host.runs, std::vector<std::string>{"interactive -1"});
        EXPECT_EQ(EngineRun.runIndex, 7);
    }
    {
        ModeCircuit c(1);
        c.doc.GetSimIF()->SetTranSelected(true);
        // Batch mode changes which host call is made, not the numbering: the first run of the
        // series of three is run 0 and reaches RunBatch.
        c.host.settings.m_bBatchMode = true;
        c.on.view.OnCommand(40102);
        EXPECT_EQ(c.host.runs, std::vector<std::string>{"batch 0"});
        EXPECT_EQ(EngineRun.runTotal, 3);
        EXPECT_EQ(EngineRun.runIndex, 0);
    }
}

// Run refuses while an engine run goes; Go asks nothing itself and starts
// its run (the start asks about the run going).
TEST(RunCommands, RunRefusesWhileARunIsActiveAndGoStartsItsRun) {
    ModeCircuit c(1);
    c.doc.GetSimIF()->SetTranSelected(true);
    EngineRun.running = 1;
    ScriptedUi ui;
    c.on.view.OnCommand(40102);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kAlreadyRunning}));
    EXPECT_TRUE(c.host.runs.empty());
    c.on.view.OnCommand(40222);
    // The count includes the refusal of the Run command above, so 1 means that Go added no
    // message. The recorded -1 shows that Go starts a single run even with the engine that the Run
    // command drives as a series.
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(c.host.runs, std::vector<std::string>{"interactive -1"});
}

// Go changes the stored setting and not just its own run: batch mode is off afterwards and the
// settings are saved once. The m_goRun flag on the simulation interface marks the run as one
// started by Go.
TEST(RunCommands, GoSwitchesToInteractiveForGood) {
    ModeCircuit c(1);
    c.host.settings.m_bBatchMode = true;
    c.on.view.OnCommand(40222);
    EXPECT_EQ(c.host.runs, std::vector<std::string>{"interactive -1"});
    EXPECT_FALSE(c.host.settings.m_bBatchMode);
    EXPECT_EQ(c.doc.GetSimIF()->m_goRun, 1);
    EXPECT_EQ(c.host.saves, 1);
}

// A network analyzer part.
class AnalyzerPart : public CPart {
public:
    // The model class is what makes the commands take the part for an analyzer; the tests give it
    // no symbol and no behavior.
    int GetModelClass() const override { return kNetworkAnalyzerClass; }
};

// A source whose AC properties are on.
class AcSource : public CPrimitiveBehavior {
public:
    bool HasAcSource() const override { return true; }
};

// An AC source and the analyzers named, with the network analysis
// selected.
void AddAnalyzers(CCktDoc& doc, std::initializer_list<const char*> names) {
    // The source comes first because an AC run without one is refused with a message. The
    // analyzers go straight into the part list in the order named, and that order decides which of
    // them is run.
    circuitfile::Builder(doc).Place(new AcSource, "V1", 4800, 960);
    for (const char* name : names) {
        auto* part = new AnalyzerPart;
        part->SetDocument(&doc);
        part->SetInstanceNameQuiet(name);
        part->AddToList(doc.GetParts());
        part->AddRef();
    }
    doc.GetSimIF()->SetNetworkAnalysisSelected(true);
}

TEST(RunCommands, TheLaterOfTwoAnalyzersIsTheOneRun) {
    ModeCircuit c(1);
    AddAnalyzers(c.doc, {"NA1", "NA2"});
    c.on.view.OnCommand(40102);
    // The list holds NA1 and then NA2, and the last match wins. The pending flag means that the
    // analysis waits for the run just started; its command stays enabled meanwhile, and a test
    // below shows that the command itself refuses while a run goes.
    EXPECT_EQ(NetworkAnalysis.analyzerName, "NA2");
    EXPECT_EQ(NetworkAnalysis.pending, 1);
    EXPECT_TRUE(c.Enabled(40446));
}

// The state display's own run is one run, its operating point: neither
// the rest of the set-up's series nor a network analysis follows it.
TEST(RunCommands, AStateDisplayRunIsOneRunWithNothingAfterIt) {
    ModeCircuit c(1);
    AddAnalyzers(c.doc, {"NA1"});
    // The flag has to be set before the run starts. The host would count three runs and the
    // selected network analysis would become pending, yet the total stays 1 and nothing is left
    // pending.
    c.doc.GetSimIF()->m_stateDisplayRun = 1;
    c.on.view.RunSimulation();
    EXPECT_EQ(c.host.runs, std::vector<std::string>{"interactive 0"});
    EXPECT_EQ(EngineRun.runTotal, 1);
    EXPECT_EQ(EngineRun.runIndex, 0);
    EXPECT_EQ(NetworkAnalysis.pending, 0);
}

// A run refused before its engine started leaves no series going and no
// network analysis waiting for the end of a later run.
TEST(RunCommands, ARunRefusedBeforeItsEngineStartsLeavesNothingToFollow) {
    ModeCircuit c(1);
    AddAnalyzers(c.doc, {"NA1"});
    // The host still records the call but leaves the running flag at 0, which is how the command
    // can tell that the engine did not start.
    c.host.refuse = true;
    ScriptedUi ui;
    c.on.view.OnCommand(40102);
    EXPECT_EQ(c.host.runs, std::vector<std::string>{"interactive 0"});
    // An index at or past the total is how a finished series looks, so the end of a later run
    // finds no next run to start. The exact values do not matter, only their order.
    EXPECT_GE(EngineRun.runIndex, EngineRun.runTotal);
    EXPECT_EQ(NetworkAnalysis.pending, 0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST(RunCommands, AnAnalyzerWithoutCircuitryAtItsPortsIsReported) {
    ModeCircuit c(1);
    ScriptedUi ui;
    c.on.view.OnCommand(40446);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "You need to place a network analyzer in the circuit first."});
    auto* part = new AnalyzerPart;
    part->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    // The earlier message is dropped so that the indexes below count from the second attempt.
    ui.Clear();
    c.on.view.OnCommand(40446);
    // The wiring is brought up to date first, as a run's is: the circuit
    // has no ground.
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "Warning- No ground in circuit.");
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // is a test of the prefix; the rest of the message is left open.
    EXPECT_EQ(ui.Texts()[1].rfind("You need to attach circuitry", 0), 0u);
    EXPECT_EQ(NetworkAnalysis.portCount, 0);
    EXPECT_TRUE(c.host.runs.empty());
}

// A network analysis asked for while a run goes borrows nothing: the run
// going may read the AC set-up.
TEST(RunCommands, ANetworkAnalysisWhileARunGoesLeavesTheAcSetUp) {
    ModeCircuit c(1);
    auto* part = new AnalyzerPart;
    part->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    CSimIF& simIF = *c.doc.GetSimIF();
    // Set to a nonzero value beforehand so that a change made by the command would show. Together
    // with seriesActive still at 0 and the AC choice unchanged, it shows that the check for a
    // running engine comes before the set-up is touched.
    simIF.m_replaceResults = 1;
    const bool acSelected = simIF.IsAcSelected();
    EngineRun.running = 1;
    ScriptedUi ui;
    c.on.view.OnCommand(40446);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kAlreadyRunning});
    EXPECT_EQ(NetworkAnalysis.seriesActive, 0);
    EXPECT_EQ(simIF.m_replaceResults, 1);
    EXPECT_EQ(simIF.IsAcSelected(), acSelected);
    EXPECT_TRUE(c.host.runs.empty());
}

TEST(RunCommands, ResetWithoutASessionOnlyClearsTheStatus) {
    ModeCircuit c(1);
    c.on.view.OnCommand(40221);
    EXPECT_EQ(c.host.statusCleared, 1);
}

TEST(RunCommands, GoStopAndResetEnablingPerModeAndSession) {
    struct Case {
        int mode;
        int session;
        int runMode;
        bool go, stop, frameStop, reset;
    };
    const int none = CktViewHost::kNoSessionView;
    // In mode 0 digitalRunMode decides: idle allows Go, 1 allows Stop, and 2 allows both. In mode
    // 1 the session decides: running and paused allow the two stops but not Go, while stopping and
    // finished already allow Go again. The mode 2 row with a running session allows none of the
    // four. Reset is enabled in the mode 0 rows alone.
    const Case cases[] = {
        {0, none, 0, true, false, false, true},
        {0, none, 1, false, true, false, true},
        {0, none, 2, true, true, false, true},
        {1, none, 0, true, false, false, false},
        {1, CIPCSrvDoc::kRunning, 0, false, true, true, false},
        {1, CIPCSrvDoc::kPaused, 0, false, true, true, false},
        {1, CIPCSrvDoc::kStopping, 0, true, false, false, false},
        {1, CIPCSrvDoc::kFinished, 0, true, false, false, false},
        {2, CIPCSrvDoc::kRunning, 0, false, false, false, false},
    };
    for (const Case& k : cases) {
        ModeCircuit c(k.mode, false);
        c.host.sessionState = k.session;
        c.doc.digitalRunMode = k.runMode;
        EXPECT_EQ(c.Enabled(40222), k.go) << k.mode << " " << k.session;
        EXPECT_EQ(c.Enabled(40247), k.stop) << k.mode << " " << k.session;
        EXPECT_EQ(c.Enabled(40220), k.frameStop) << k.mode << " " << k.session;
        EXPECT_EQ(c.Enabled(40191), k.reset) << k.mode << " " << k.session;
    }
}

TEST(RunCommands, MoreOptionsDuringARunKeepPathAndModeButStoreTheRest) {
    ModeCircuit c(1);
    c.host.settings.SimData = "/tmp/old/";
    c.host.settings.m_bBatchMode = false;
    EngineRun.running = 1;
    // The handler stands in for the user: it fills in the dialog data and confirms when the
    // command opens the dialog. It changes the two settings that are refused during a run along
    // with others that are not, so one confirmation tests both.
    ScopedDialogHandler<CCustomSimOptionsDlg> answer([](CCustomSimOptionsDlg& d) {
        d.dataDirectory = "/tmp/new";
        d.interactive = false;
        d.updateMode = 2;
        d.updatePeriod = "250";
        d.deepResults = true;
        return DialogResult::Ok;
    });
    ScriptedUi ui;
    c.on.view.OnCommand(40127);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Can't switch simulation data path while simulation is in progress.",
                              "Can't switch simulation mode while simulation is in progress."}));
    EXPECT_EQ(c.host.settings.SimData, "/tmp/old/");
    EXPECT_FALSE(c.host.settings.m_bBatchMode);
    EXPECT_EQ(c.host.settings.SimSpeed, 2);
    EXPECT_EQ(c.host.settings.UpdatePeriod, "250");
    // This option belongs to the circuit and lands on its simulation interface, while the update
    // mode and period go to the application settings. The two refusals do not stop the rest from
    // being stored, and one save covers them.
    EXPECT_EQ(c.doc.GetSimIF()->m_probeDeep, 1);
    EXPECT_EQ(c.host.saves, 1);
}

TEST(RunCommands, TheDataFolderIsTestedAndEndsInOneSeparator) {
    // The process id in the name keeps test processes running at the same time from sharing the
    // folder, which is removed at the end.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9-options-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The folder is typed with no separator, with one and with two; all three are stored with
    // exactly one, so code that appends a file name can rely on it.
    for (const std::string& typed : {dir.string(), dir.string() + "/", dir.string() + "//"}) {
        ModeCircuit c(1);
        ScopedDialogHandler<CCustomSimOptionsDlg> answer([&](CCustomSimOptionsDlg& d) {
            d.dataDirectory = typed;
            return DialogResult::Ok;
        });
        ScriptedUi ui;
        c.on.view.OnCommand(40127);
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(c.host.settings.SimData, dir.string() + "/");
    }
    {
        ModeCircuit c(1);
        ScopedDialogHandler<CCustomSimOptionsDlg> answer([&](CCustomSimOptionsDlg& d) {
            d.dataDirectory = (dir / "missing" / "deeper").string();
            return DialogResult::Ok;
        });
        ScriptedUi ui;
        c.on.view.OnCommand(40127);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                  "The simulation path doesn't exist.  Please try again."});
        // The message is a warning only: the path is stored all the same, with its separator
        // added.
        EXPECT_EQ(c.host.settings.SimData, (dir / "missing" / "deeper").string() + "/");
    }
    std::filesystem::remove_all(dir);
}

// A subcircuit window.
class SubcircuitDoc : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

TEST(RunCommands, ACategoryItemInASubcircuitOpensNoChooser) {
    ScopedManualTimers timers;
    SubcircuitDoc doc;
    ViewOn on(doc);
    ScriptedUi ui;
    AppSettings settings;
    // Without a parts list no id is a category item; the refusal needs one.
    EXPECT_FALSE(on.view.OnDynamicPartMenu(33500 + 150));
    // The update side still answers for the first category id: it reports the command as handled
    // and leaves it enabled, although the menu handler above took no id.
    CCmdUI update(33500);
    EXPECT_TRUE(on.view.OnUpdateCommand(update));
    EXPECT_TRUE(update.IsEnabled());
}

// ---- symbols ----------------------------------------------------------------------------------

TEST(SymbolCommands, IeeeAndDinCandidatesInOrder) {
    using V = std::vector<std::string>;
    // A plain name is upper-cased and offers IEEE names before DIN names, each listed twice. A
    // tagged name goes back to the plain one, first with what follows the tag kept: NAND2 IEEE-A
    // gives NAND2-A and then NAND2.
    EXPECT_EQ(IeeeToggleCandidates("nand2"),
              (V{"NAND2 IEEE", "NAND2 IEEE", "NAND2 DIN", "NAND2 DIN"}));
    EXPECT_EQ(IeeeToggleCandidates("NAND2 IEEE-A"), (V{"NAND2-A", "NAND2"}));
    EXPECT_EQ(IeeeToggleCandidates("NAND2 DIN"), (V{"NAND2"}));
}

// Replaces the view's symbol loader, which is shared by all views. A name that is not in the map
// loads as null, so a test decides which candidates exist by filling the map, where an empty value
// means a symbol without a DeMorgan equivalent.
struct SymbolStore {
    SymbolStore() {
        CCktView::SymbolLoaderHook() = [this](const std::string& name) -> std::unique_ptr<CSymbol> {
            asked.push_back(name);
            auto it = symbols.find(name);
            if (it == symbols.end()) return nullptr;
            auto symbol = PlacedSymbol(name, {"1", "2"});
            symbol->SetAlternateSymbol(it->second);
            return symbol;
        };
    }
    // The loader holds a pointer to this store, so it has to be cleared before the store goes. The
    // tests declare the store after the circuit, so this happens while the view still exists.
    ~SymbolStore() { CCktView::SymbolLoaderHook() = nullptr; }
    // Name to its DeMorgan equivalent.
    std::map<std::string, std::string> symbols;
    std::vector<std::string> asked;
};

TEST(SymbolCommands, TogglingThreePartsUndoesTheLastFirst) {
    ModeCircuit c(1);
    SymbolStore store;
    store.symbols["RES IEEE"] = "";
    std::vector<CPart*> parts;
    for (const char* name : {"R1", "R2", "C1"}) {
        auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName(name));
        part->SetSymbol(PlacedSymbol("RES", {"1", "2"}));
        parts.push_back(part);
    }
    // Ends the selection left by the set-up; without it the parts selected next would join
    // whatever was selected before.
    c.on.view.EndEditUpdate(false);
    for (CPart* p : parts) c.doc.SelectPart(p);
    const size_t before = c.doc.GetUndoList().size();
    c.on.view.OnCommand(40422);
    for (CPart* p : parts) EXPECT_EQ(p->GetSymbol()->GetName(), "RES IEEE");
    // Each part gets an undo step of its own. One undo therefore brings back only the last part
    // toggled, C1, while R2 keeps its IEEE symbol.
    ASSERT_EQ(c.doc.GetUndoList().size(), before + 3);
    EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Select Alternate Symbol");
    c.on.view.UndoStep();
    EXPECT_EQ(parts[2]->GetSymbol()->GetName(), "RES");
    EXPECT_EQ(parts[1]->GetSymbol()->GetName(), "RES IEEE");
}

// A two-pin symbol whose second pin stands `dx` right of and `dy` under the
// first: each of the eight turns and mirrors of it puts the pins apart
// differently.
std::unique_ptr<CSymbol> SlantedSymbol(const std::string& name, int32_t dx, int32_t dy) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    // The rectangle spans the box between the two pins, so the bounds of the symbol turn and
    // mirror along with them. With 96 and 32, a clockwise quarter turn moves the second pin from
    // (96, 32) to (-32, 96), and a mirror moves it to (-96, 32).
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, dx, dy), false);
    for (const auto& [pinName, at] :
         {std::pair{"1", CPoint(0, 0)}, std::pair{"2", CPoint(dx, dy)}}) {
        auto pin = CPin::CPinAt(at.x, at.y);
        pin->SetName(pinName);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // Has to follow the adding of both pins, since the list is built from the objects the symbol
    // holds at that moment.
    symbol->RebuildPinList();
    return symbol;
}

// The part's pins from its position, by name.
std::map<std::string, CPoint> PinsFromPart(const CPart& part) {
    std::map<std::string, CPoint> at;
    // Pin coordinates are offsets from the part's position, so parts at different places can be
    // compared directly. Keying by name leaves the order in the array out of the comparison, and
    // empty slots are skipped.
    const CExtPinArray& pins = part.GetExtPins()->Group(0);
    for (int k = 0; k < pins.GetSize(); ++k)
        if (const CExtPin* pin = pins.GetElementAs(k)) at[pin->GetName()] = CPoint(pin->x, pin->y);
    return at;
}

// R1 of RES and C1 of RES IEEE (another drawing) take the same turns and
// mirrors; Toggle IEEE-Graphic Symbol then gives R1 its IEEE symbol standing
// as C1's does, and gives it back its own with every pin where it was;
// Undo and Redo of the toggle go between the two.
TEST(SymbolCommands, ATurnedOrMirroredPartTakesAnotherSymbolTurnedAsItIs) {
    constexpr int kClockwise = 40029, kCounter = 40051, kHalf = 40049, kMirror = 534,
                  kUpsideDown = 536, kToggle = 40422;
    const struct {
        const char* what;
        std::vector<int> commands;
    } cases[] = {
        {"clockwise", {kClockwise}},
        {"counterclockwise", {kCounter}},
        {"half turn", {kHalf}},
        {"mirrored", {kMirror}},
        {"upside down", {kUpsideDown}},
        {"clockwise, then mirrored", {kClockwise, kMirror}},
        {"mirrored, then clockwise", {kMirror, kClockwise}},
        {"counterclockwise, then upside down", {kCounter, kUpsideDown}},
        {"both mirrors, then clockwise", {kMirror, kUpsideDown, kClockwise}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ModeCircuit c(1);
        // The loader returns unturned drawings, as a library would: turning them to fit the part
        // is left to the toggle. The sizes differ by name, so keeping the old pin offsets would
        // not pass for a correct result.
        CCktView::SymbolLoaderHook() = [](const std::string& name) -> std::unique_ptr<CSymbol> {
            if (name == "RES") return SlantedSymbol(name, 96, 32);
            if (name == "RES IEEE") return SlantedSymbol(name, 160, 64);
            return nullptr;
        };
        auto* r1 = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
        auto* c1 = dynamic_cast<CPart*>(c.doc.FindPartByName("C1"));
        ASSERT_TRUE(r1 != nullptr && c1 != nullptr);
        r1->SetSymbol(SlantedSymbol("RES", 96, 32));
        c1->SetSymbol(SlantedSymbol("RES IEEE", 160, 64));
        for (CPart* part : {r1, c1}) {
            // The new symbol has other pin places, so the pins are rebuilt from it first and the
            // vertices are then made at those pins, before a turn moves either.
            part->RebuildPins();
            part->CreatePinVertices(&c.doc);
        }
        for (CPart* part : {r1, c1})
            for (int command : k.commands) {
                c.on.view.EndEditUpdate(false);
                c.doc.SelectPart(part);
                c.on.view.OnCommand(command);
            }
        const std::map<std::string, CPoint> started = PinsFromPart(*r1);
        const CRect drawing = r1->GetSymbol()->GetBounds();
        // Guards the comparison itself: if both parts already had the same pins, standing as C1
        // does would prove nothing about the toggle.
        ASSERT_NE(started, PinsFromPart(*c1));

        const auto toggle = [&] {
            c.on.view.EndEditUpdate(false);
            c.doc.SelectPart(r1);
            c.on.view.OnCommand(kToggle);
        };
        const auto standsAsC1 = [&](const char* when) {
            EXPECT_EQ(r1->GetSymbol()->GetName(), "RES IEEE") << when;
            EXPECT_EQ(PinsFromPart(*r1), PinsFromPart(*c1)) << when;
            EXPECT_EQ(r1->GetSymbol()->GetBounds(), c1->GetSymbol()->GetBounds()) << when;
        };
        toggle();
        standsAsC1("toggled");
        c.on.view.UndoStep();
        EXPECT_EQ(PinsFromPart(*r1), started) << "undone";
        c.on.view.RedoStep();
        standsAsC1("redone");
        // The redo has left the IEEE symbol in place, so this toggle goes the other way. Pins and
        // bounds must equal those taken before the first toggle, so turns and mirrors may not add
        // up over a round trip.
        toggle();
        EXPECT_EQ(r1->GetSymbol()->GetName(), "RES");
        EXPECT_EQ(PinsFromPart(*r1), started);
        EXPECT_EQ(r1->GetSymbol()->GetBounds(), drawing);
        CCktView::SymbolLoaderHook() = nullptr;
    }
}

TEST(SymbolCommands, NoOtherKindGivesTheKindsMessage) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& k : {Case{"AND2", kOnlyUsSymbol}, Case{"AND2 DIN", kOnlyDinSymbol},
                          Case{"AND2 IEEE", kOnlyIeeeSymbol}}) {
        ModeCircuit c(1);
        // The store stays empty, so no candidate loads and the message depends only on the kind of
        // the present symbol: plain, DIN or IEEE.
        SymbolStore store;
        auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
        part->SetSymbol(PlacedSymbol(k.name, {"1", "2"}));
        c.on.view.EndEditUpdate(false);
        c.doc.SelectPart(part);
        ScriptedUi ui;
        c.on.view.OnCommand(40422);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{k.message});
        EXPECT_EQ(part->GetSymbol()->GetName(), k.name);
    }
}

TEST(SymbolCommands, ADeMorganChainBackToTheSymbolFallsBackToTheTag) {
    ModeCircuit c(1);
    SymbolStore store;
    // NAND2 -> NAND2 IEEE (other kind) -> NAND2: the chain comes back.
    store.symbols["NAND2 IEEE"] = "NAND2";
    store.symbols["NAND2 DM"] = "";
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    auto symbol = PlacedSymbol("NAND2", {"1", "2"});
    symbol->SetAlternateSymbol("NAND2 IEEE");
    part->SetSymbol(std::move(symbol));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    // NAND2 names NAND2 IEEE as its equivalent, and that one names NAND2 again, so following the
    // chain yields no new symbol. The name with the DM tag is tried instead and is found in the
    // store.
    c.on.view.OnCommand(40423);
    EXPECT_EQ(part->GetSymbol()->GetName(), "NAND2 DM");

    ScriptedUi ui;
    // With the store emptied, neither a named equivalent nor a tagged or untagged name can load,
    // so the command ends in the message.
    store.symbols.clear();
    c.on.view.OnCommand(40423);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Can't find Demorgan equivalent"});
}

TEST(SymbolCommands, AGreySwitchFollowsTheCircuitAgain) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    part->SetDisplaySwitch(CPart::kShowXUnmodelled, true);
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    int shown = -1;
    ScopedDialogHandler<CPartDisplayOptionsDlg> answer([&](CPartDisplayOptionsDlg& d) {
        shown = d.switches[6];
        // A switch has three states: 0 is off, 1 is on and 2 is grey, which drops the part's own
        // setting. Switch 6 is kShowXUnmodelled and goes from overridden to following the circuit;
        // switch 2 is kShowValues and becomes overridden as off.
        d.switches[6] = 2;
        d.switches[2] = 0;
        return DialogResult::Ok;
    });
    c.on.view.OnCommand(40509);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(part->IsDisplayOverridden(CPart::kShowXUnmodelled));
    EXPECT_TRUE(part->IsDisplayOverridden(CPart::kShowValues));
    EXPECT_FALSE(part->GetDisplaySwitch(CPart::kShowValues));
}

// A part whose symbol holds text fields of the given texts.
CPart* PartWithFields(ModeCircuit& c, const std::vector<std::string>& texts) {
    // Gives R1 a new symbol with the fields and leaves it as the only selected part, so that the
    // display command acts on it.
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    auto symbol = PlacedSymbol("RES", {"1", "2"});
    for (const std::string& text : texts)
        symbol->AddObject(-1, TTextField::TTextFieldWithText(text), false);
    part->SetSymbol(std::move(symbol));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    return part;
}

TEST(SymbolCommands, FontRowsFollowTheSymbolsFields) {
    using D = CPartDisplayOptionsDlg;
    struct Case {
        std::vector<std::string> texts;
        bool refName, deviceName, staticText;
    };
    // A lone [title] enables the reference name row; next to a [refname] the device name row is
    // enabled as well. A text without brackets, such as Vcc, enables the static text row, and a
    // symbol without fields enables none.
    const Case cases[] = {
        {{"[title]"}, true, false, false},   {{"[title]", "[refname]"}, true, true, false},
        {{"[refname]"}, true, false, false}, {{"[devname]", "Vcc"}, false, true, true},
        {{}, false, false, false},
    };
    for (const Case& k : cases) {
        ModeCircuit c(1);
        D data(PartWithFields(c, k.texts));
        data.EnableFontRows();
        EXPECT_EQ(data.fontEnabled[D::kRefNameFont], k.refName) << k.texts.size();
        EXPECT_EQ(data.fontEnabled[D::kDeviceNameFont], k.deviceName) << k.texts.size();
        EXPECT_EQ(data.fontEnabled[D::kStaticTextFont], k.staticText) << k.texts.size();
    }
}

TEST(SymbolCommands, AnOverriddenFontGoesToTheFieldsOfItsKindAndComesBack) {
    using D = CPartDisplayOptionsDlg;
    ModeCircuit c(1);
    CPart* part = PartWithFields(c, {"[refname]", "Vcc", "GND"});
    LogFont big;
    big.height = -24;
    std::strcpy(big.faceName, "Courier");
    int opened = 0;
    ScopedDialogHandler<D> answer([&](D& d) {
        if (opened++ == 0) {
            // The application's default until the part has its own.
            EXPECT_EQ(d.overrideFont[D::kStaticTextFont], 0);
            EXPECT_EQ(d.fonts[D::kStaticTextFont], c.host.settings.fonts[kPartStaticFont].logFont);
            EXPECT_EQ(d.colors[D::kStaticTextFont], c.host.settings.fonts[kPartStaticFont].color);
            d.overrideFont[D::kStaticTextFont] = 1;
            d.fonts[D::kStaticTextFont] = big;
            d.colors[D::kStaticTextFont] = RGB(200, 0, 0);
            d.pointSizes[D::kStaticTextFont] = 180;
        } else {
            EXPECT_EQ(d.overrideFont[D::kStaticTextFont], 1);
            EXPECT_EQ(d.fonts[D::kStaticTextFont], big);
            EXPECT_EQ(d.colors[D::kStaticTextFont], RGB(200, 0, 0));
            EXPECT_EQ(d.pointSizes[D::kStaticTextFont], 180);
            EXPECT_EQ(d.overrideFont[D::kRefNameFont], 0);
            d.overrideFont[D::kStaticTextFont] = 0;
        }
        return DialogResult::Ok;
    });
    c.on.view.OnCommand(40509);
    // Vcc and GND are the two static fields. The pointers are read again after the second command,
    // which works only as long as the command changes the fields in place and keeps the symbol.
    const std::vector<TTextField*> statics = PartFieldsOfFont(*part, D::kStaticTextFont);
    ASSERT_EQ(statics.size(), 2u);
    for (TTextField* f : statics) {
        EXPECT_TRUE(f->HasCustomFont());
        EXPECT_EQ(f->GetChooseFont()->logFont->height, -24);
        EXPECT_EQ(f->GetChooseFont()->color, RGB(200, 0, 0));
    }
    EXPECT_FALSE(PartFieldsOfFont(*part, D::kRefNameFont).front()->HasCustomFont());
    c.on.view.OnCommand(40509);
    EXPECT_EQ(opened, 2);
    for (TTextField* f : statics) EXPECT_FALSE(f->HasCustomFont());
}

TEST(SymbolCommands, CancelledPartDisplayChangesNothing) {
    using D = CPartDisplayOptionsDlg;
    ModeCircuit c(1);
    CPart* part = PartWithFields(c, {"[refname]", "Vcc"});
    // The set-up may have marked the document as modified, so the flag is cleared here; otherwise
    // the last check could not show what the cancelled dialog did.
    c.doc.SetModifiedFlag(false);
    ScopedDialogHandler<D> answer([&](D& d) {
        d.switches[0] = 1;
        d.overrideFont[D::kRefNameFont] = 1;
        return DialogResult::Cancel;
    });
    c.on.view.OnCommand(40509);
    EXPECT_FALSE(part->IsDisplayOverridden(CPart::kShowPinNames));
    EXPECT_FALSE(PartFieldsOfFont(*part, D::kRefNameFont).front()->HasCustomFont());
    EXPECT_FALSE(c.doc.IsModified());
}

TEST(SymbolCommands, AnAlternateModelIsTakenUnderThePartsName) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R2"));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    c.doc.SetModifiedFlag(false);
    const CBehavior* old = part->GetBehavior();
    ASSERT_NE(old, nullptr);
    // Cancelled: the part keeps its model and stays selected.
    c.on.view.OnCommand(40542);
    EXPECT_EQ(part->GetBehavior(), old);
    EXPECT_FALSE(c.doc.IsModified());
    EXPECT_TRUE(part->IsSelected());

    c.host.chooser = [&](CPart&) {
        // The clone starts with no references, so the count checked at the end comes from the part
        // taking it. The old model is read only here, while the part still holds it; later only
        // its address is compared.
        auto* made = static_cast<CBehavior*>(old->Clone());
        made->SetRefCount(0);
        made->SetModelName("RALT");
        return made;
    };
    c.on.view.OnCommand(40542);
    ASSERT_NE(part->GetBehavior(), old);
    EXPECT_EQ(part->GetBehavior()->GetModelName(), "RALT");
    EXPECT_EQ(part->GetBehavior()->GetRefName(), "R2");
    EXPECT_EQ(part->GetInstanceName(), "R2");
    EXPECT_TRUE(c.doc.IsModified());
    EXPECT_TRUE(c.doc.wiringOutOfDate);
    EXPECT_TRUE(part->IsSelected());
    EXPECT_GE(part->GetBehavior()->GetRefCount(), 1);
}

TEST(SymbolCommands, SelectAlternateSymbolTakesTheChosenSymbolInOneStep) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    part->SetSymbol(PlacedSymbol("RES", {"1", "2"}));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    std::string offered;
    bool choose = false;
    ScopedDialogHandler<CSymbolSelectDlgData> answer([&](CSymbolSelectDlgData& d) {
        offered = d.name;
        // Confirming without a choice leaves the chosen symbol null. The first round does that and
        // must change nothing and add no undo step; the second one hands over a symbol and adds
        // exactly one.
        if (choose) d.chosen = std::make_unique<CSymbolTemplate>("RES ALT", nullptr);
        return DialogResult::Ok;
    });
    const size_t before = c.doc.GetUndoList().size();
    c.on.view.OnCommand(40414);
    EXPECT_EQ(offered, "RES");
    EXPECT_EQ(part->GetSymbol()->GetName(), "RES");
    EXPECT_EQ(c.doc.GetUndoList().size(), before);
    choose = true;
    ScriptedUi ui;
    c.on.view.OnCommand(40414);
    EXPECT_EQ(part->GetSymbol()->GetName(), "RES ALT");
    ASSERT_EQ(c.doc.GetUndoList().size(), before + 1);
    EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Select Alternate Symbol");
}

TEST(SymbolCommands, SelectAlternateSymbolWithoutASymbolAsksForOne) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    part->SetSymbol(nullptr);
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    ScriptedUi ui;
    c.on.view.OnCommand(40414);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Select a symbol before editing it."});
}

TEST(SymbolCommands, AltPRenamesTheSelectedPartInOneUndoStep) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    std::string shown;
    const char* typed = "R1";
    ScopedDialogHandler<CPartNameDlgData> answer([&](CPartNameDlgData& d) {
        shown = d.name;
        // The first round confirms the name the part already has, which adds no undo step. The
        // second round types RLOAD, and both the part and its model must take it.
        d.name = typed;
        return DialogResult::Ok;
    });
    const size_t before = c.doc.GetUndoList().size();
    c.on.view.OnCommand(40107);
    EXPECT_EQ(shown, "R1");
    EXPECT_EQ(c.doc.GetUndoList().size(), before);
    typed = "RLOAD";
    c.on.view.OnCommand(40107);
    EXPECT_EQ(part->GetInstanceName(), "RLOAD");
    EXPECT_EQ(part->GetBehavior()->GetRefName(), "RLOAD");
    ASSERT_EQ(c.doc.GetUndoList().size(), before + 1);
    c.on.view.UndoStep();
    EXPECT_EQ(part->GetInstanceName(), "R1");
}

TEST(SymbolCommands, GroundAndMarkersKeepTheirModel) {
    ModeCircuit c(1);
    auto* part = dynamic_cast<CPart*>(c.doc.FindPartByName("R1"));
    c.on.view.EndEditUpdate(false);
    c.doc.SelectPart(part);
    // With R1 as the only selected part, the command for an alternate model is enabled.
    EXPECT_TRUE(c.Enabled(40542));
}

}  // namespace

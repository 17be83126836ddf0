// The circuit's own commands: mode switches and display toggles, the state
// display commands, user parameters, the file commands and the two text
// reports, each driven as the command table runs it.
#include "document/CircuitCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/SetupDialogData.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/SmallDialogs.h"
#include "app/TextDoc.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ModelClass.h"
#include "connectivity_support.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktCntrItem.h"
#include "document/StateDisplayDlgData.h"
#include "document/UserParameters.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"

namespace circuit_commands_test {

// Records what the commands ask of the application.
class RecordingHooks : public CircuitCommandHooks {
public:
    // A setting nobody stored reads as 0.
    int Setting(const char* name) const override {
        const auto it = settings.find(name);
        return it == settings.end() ? 0 : it->second;
    }
    // Keeps the latest value for Setting and, separately, a log in order, so that a test can tell
    // two writes from one.
    void StoreSetting(const char* name, int value) override {
        settings[name] = value;
        stored.push_back(std::string(name) + "=" + std::to_string(value));
    }
    void MoveToModeTemplate(CCktDoc&, int mode) override { moves.push_back(mode); }
    void ZoomViewToRect(CCktDoc&, const CRect& rect) override { zooms.push_back(rect); }
    // The windows are held by pointer, so a reference a test took to one stays valid when another
    // is opened.
    CTextDoc* OpenReportWindow() override {
        windows.push_back(std::make_unique<CTextDoc>());
        return windows.back().get();
    }

    std::map<std::string, int> settings;
    std::vector<std::string> stored;
    std::vector<int> moves;
    std::vector<CRect> zooms;
    std::vector<std::unique_ptr<CTextDoc>> windows;
};

class CircuitCommands : public ::testing::Test {
protected:
    // Tests start from mode 1 unless they switch.
    void SetUp() override { c.doc.GetSimIF()->m_circuitMode = 1; }
    // Mode switches and toggles write the defaults of new circuits.
    void TearDown() override { ProfileCircuitDefaults = m_defaults; }
    // Asks the update handler with a fresh object each time, so an earlier answer cannot linger.
    int Check(int id) {
        CCmdUI ui(id);
        c.doc.OnUpdateCommand(ui);
        return ui.GetCheck();
    }

    // Copied while the fixture is built, before the test body can change the global defaults, and
    // put back by TearDown.
    CircuitDefaults m_defaults = ProfileCircuitDefaults;
    ScriptedUi ui;
    // Declared before the scope that installs them and before the circuit, so they are destroyed
    // after both.
    RecordingHooks hooks;
    ScopedCircuitCommandHooks scoped{hooks};
    conn::Circuit c;
};

// ---- mode switches and toggles ----------------------------------------------------

TEST_F(CircuitCommands, SwitchingModesMovesTemplatesAndKeepsTheModels) {
    auto d = c.AddDivider();
    c.doc.m_canSimulate = true;
    // Kept as a pointer to show that a switch leaves the very same model object on the part, not
    // an equal copy.
    const CBehavior* model = d.r1->GetBehavior();

    // The mode the circuit is in: refreshed, not changed.
    ASSERT_TRUE(c.doc.OnCommand(40256));
    // Choosing the current mode still asks for the template move, but leaves the circuit
    // unmodified.
    EXPECT_EQ(hooks.moves, std::vector<int>{1});
    EXPECT_FALSE(c.doc.IsModified());
    EXPECT_EQ(c.doc.GetCircuitMode(), 1);

    ASSERT_TRUE(c.doc.OnCommand(40253));
    EXPECT_EQ(c.doc.GetCircuitMode(), 2);
    // Entering mode 2 clears all three marks, including the one set by hand above.
    EXPECT_FALSE(c.doc.m_canSimulate || c.doc.m_pureDigital || c.doc.m_hasAnalog);
    EXPECT_EQ(d.r1->GetBehavior(), model);
    // Mode and models are saved with the circuit.
    EXPECT_TRUE(c.doc.IsModified());

    // Both marks are reset so that the checks below see the work of the switch back alone.
    c.doc.SetModifiedFlag(false);
    c.doc.m_canSimulate = true;
    ASSERT_TRUE(c.doc.OnCommand(40256));
    EXPECT_EQ(c.doc.GetCircuitMode(), 1);
    EXPECT_EQ(d.r1->GetBehavior(), model);
    EXPECT_TRUE(c.doc.m_hasAnalog);
    EXPECT_FALSE(c.doc.m_pureDigital);
    EXPECT_TRUE(c.doc.IsModified());
    // All three commands asked for a move, the first included, although it changed no mode.
    EXPECT_EQ(hooks.moves, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(hooks.settings["SimulationMode"], 1);
}

TEST_F(CircuitCommands, DigitalModeTakesTheNodeNumberDefault) {
    // The stored setting, not the circuit's earlier state, decides whether node names show after
    // the switch to digital mode.
    hooks.settings["Show Node Numbers"] = 1;
    c.doc.m_canSimulate = true;
    // Switched on so that the switch has something to turn off: the voltage display does not carry
    // over.
    c.doc.m_showVoltages = 1;
    SwitchMode(c.doc, 0);
    EXPECT_EQ(c.doc.GetCircuitMode(), 0);
    EXPECT_TRUE(c.doc.m_pureDigital);
    EXPECT_FALSE(c.doc.m_hasAnalog);
    EXPECT_EQ(c.doc.m_showNodeNames, 1);
    EXPECT_EQ(c.doc.m_showVoltages, 0);
}

TEST_F(CircuitCommands, TogglesFlipTheFlagAndTheDefaultTwiceBack) {
    struct Toggle {
        int id;
        // Pointers to members let one loop body drive each toggle's flag in the document and its
        // counterpart in the global defaults.
        int32_t CCktDoc::*flag;
        int32_t CircuitDefaults::*fallback;
        const char* setting;
    };
    for (const Toggle& t : std::vector<Toggle>{
             {40398, &CCktDoc::m_showBorder, &CircuitDefaults::ShowBorder, "Show Border"},
             {40416, &CCktDoc::m_showTitleBox, &CircuitDefaults::ShowTitleBox, "Show Title Box"},
             {40508, &CCktDoc::m_showPageBoundaries, &CircuitDefaults::ShowPageBoundaries,
              "Show Page Boundaries"},
         }) {
        SCOPED_TRACE(t.setting);
        // The hooks are shared by the rounds, so the log is emptied for the exact comparison at
        // the end.
        hooks.stored.clear();
        // Flag and default start at a known 1, so the first command must turn both off and the
        // second turn both on again.
        c.doc.*t.flag = 1;
        ProfileCircuitDefaults.*t.fallback = 1;
        EXPECT_EQ(Check(t.id), 1);
        ASSERT_TRUE(c.doc.OnCommand(t.id));
        EXPECT_EQ(c.doc.*t.flag, 0);
        EXPECT_EQ(ProfileCircuitDefaults.*t.fallback, 0);
        EXPECT_EQ(Check(t.id), 0);
        ASSERT_TRUE(c.doc.OnCommand(t.id));
        EXPECT_EQ(c.doc.*t.flag, 1);
        EXPECT_EQ(ProfileCircuitDefaults.*t.fallback, 1);
        // Each command stores the new value once: off first, then on.
        EXPECT_EQ(hooks.stored, (std::vector<std::string>{std::string(t.setting) + "=0",
                                                          std::string(t.setting) + "=1"}));
    }
}

// ---- the state display ----------------------------------------------------------------

TEST_F(CircuitCommands, TheCircuitsScalingOffersNoOverrideAnAnalysisDoes) {
    // One handler answers both dialogs and notes, in order, whether each offered the override.
    std::vector<int> offered;
    ScopedDialogHandler<CStateDisplayDlgData> answer([&](CStateDisplayDlgData& data) {
        offered.push_back(data.m_offerOverride);
        data.m_logWireColor = 1;
        data.m_voltageScaling = 2;
        data.m_voltageMax = "12";
        return DialogResult::Ok;
    });
    ASSERT_TRUE(c.doc.OnCommand(40498));
    CSimulation* options = c.doc.GetSimIF()->GetStateDisplay();
    EXPECT_EQ(options->m_logWireColor, 1);
    EXPECT_EQ(options->m_voltageScaling, 2);
    EXPECT_EQ(options->m_fixedMaxVoltage, "12");
    // A change of scaling marks the displayed state and its currents as stale.
    EXPECT_EQ(c.doc.m_ssStale, 1);
    EXPECT_EQ(c.doc.m_ssCurrentStale, 1);

    // A simulation that stands alone, not the circuit's own state display options, so the second
    // dialog offers the override.
    CSimulation analysis;
    EXPECT_TRUE(EditStateDisplayScaling(analysis));
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
}

TEST_F(CircuitCommands, AnAnalysisScalingReachesDocumentAndInterface) {
    CSimulation options;
    // Three of the four logarithm options are set and the wire colour is left alone. The one 0
    // expected below would show up options that were crossed on their way to the document.
    options.m_logBulgeSize = 1;
    options.m_logArrowColor = 1;
    options.m_logPartColor = 1;
    options.m_currentScaling = 2;
    options.m_fixedMaxCurrent = "1m";
    options.m_powerZeroMid = 0;
    options.m_voltageGroundMid = 0;
    ApplyStateDisplayScaling(c.doc, options);
    EXPECT_EQ(c.doc.m_useLogForVoltageNodeSize, 1);
    EXPECT_EQ(c.doc.m_useLogForVoltageNodeColor, 0);
    EXPECT_EQ(c.doc.m_useLogForBranchCurrentColor, 1);
    EXPECT_EQ(c.doc.m_useLogForPartColor, 1);
    // The ranges, maxima and midpoints go to the simulation interface, while the logarithm options
    // went to the document.
    const CSimIF::StateDisplayScaling& s = c.doc.GetSimIF()->m_displayScaling;
    EXPECT_EQ(s.currentRange, 2);
    EXPECT_EQ(s.currentMax, "1m");
    EXPECT_EQ(s.powerZeroMidpoint, 0);
    // The option for a ground midpoint arrives under the name of a zero midpoint.
    EXPECT_EQ(s.voltageZeroMidpoint, 0);
}

TEST_F(CircuitCommands, SixBoxesOffSwitchTheDisplayOff) {
    c.doc.m_showVoltages = c.doc.m_showPowerText = 1;
    ScopedDialogHandler<CSteadyStateDisplayDlgData> answer([](CSteadyStateDisplayDlgData& data) {
        // Fresh dialog data, which stands for every box switched off.
        data = CSteadyStateDisplayDlgData{};
        return DialogResult::Ok;
    });
    ASSERT_TRUE(c.doc.OnCommand(40499));
    EXPECT_EQ(c.doc.m_showVoltages, 0);
    EXPECT_EQ(c.doc.m_showPowerText, 0);
}

TEST_F(CircuitCommands, ClearThenShowLeavesNoValuesUntilTheNextRun) {
    auto d = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    // Set by hand in place of a simulation result, so there is a value to clear.
    d.r1->GetIntPin(0)->SetValue(5.0);
    CSimulation* options = c.doc.GetSimIF()->GetStateDisplay();
    options->m_showVoltageText = options->m_showNodeVoltages = 1;
    // Command 40501 shows the state and 40500 below clears it.
    ASSERT_TRUE(c.doc.OnCommand(40501));
    EXPECT_EQ(c.doc.m_showVoltages, 1);

    ASSERT_TRUE(c.doc.OnCommand(40500));
    EXPECT_EQ(c.doc.m_showVoltages, 0);
    EXPECT_EQ(c.doc.m_showVoltageText, 0);
    EXPECT_EQ(d.r1->GetIntPin(0)->value, kUnsetValue);
    // Clearing moves the present value to the previous one before unsetting it, so 5.0 is still
    // found there.
    EXPECT_EQ(d.r1->GetIntPin(0)->previousValue, 5.0);
    for (CElementInList* e : c.doc.GetWires()) {
        // The list holds elements of a base type, and only wires have a level to check.
        if (auto* wire = dynamic_cast<CWire*>(e)) {
            EXPECT_EQ(wire->level, kLevelUnknown);
        }
    }

    ASSERT_TRUE(c.doc.OnCommand(40501));
    EXPECT_EQ(c.doc.m_showVoltages, 1);
    // Showing again switches the display on but does not fetch the cleared values back.
    for (CPart* part : {d.v1, d.r1, d.r2})
        for (int pin = 0; pin < 2; ++pin) EXPECT_EQ(part->GetIntPin(pin)->value, kUnsetValue);
}

// ---- user parameters ------------------------------------------------------------------

TEST_F(CircuitCommands, UserParametersAreReplacedOnOkOnly) {
    CSimIF* simIF = c.doc.GetSimIF();
    auto* definition = new CParmDefn;
    definition->m_name = "rval";
    simIF->GetParamDefs().push_back(definition);
    simIF->GetParamValues().push_back(new CValue("1k", kValueString, 0));

    // Cancel comes first and the handler makes the same edits both times. In the second round it
    // must again find one definition named "rval", which shows that the cancelled edits were
    // dropped.
    for (const DialogResult result : {DialogResult::Cancel, DialogResult::Ok}) {
        ScopedDialogHandler<CUserParamsDlgData> answer([&](CUserParamsDlgData& data) {
            EXPECT_EQ(data.definitions.size(), 1u);
            EXPECT_EQ(data.definitions[0].m_name, "rval");
            data.definitions[0].m_name = "gain";
            data.definitions.push_back(CParmDefn());
            data.definitions.back().m_name = "cval";
            // Definitions and values are matched by position, so the new definition needs a value
            // at the same place.
            data.values.push_back(CValue("2p", kValueString, 1));
            return result;
        });
        ASSERT_TRUE(c.doc.OnCommand(40394));
    }
    ASSERT_EQ(simIF->GetParamDefs().size(), 2u);
    EXPECT_EQ(simIF->GetParamDefs()[0]->m_name, "gain");
    EXPECT_EQ(simIF->GetParamDefs()[1]->m_name, "cval");
    ASSERT_EQ(simIF->GetParamValues().size(), 2u);
    EXPECT_EQ(simIF->GetParamValues()[1]->GetText(), "2p");
    EXPECT_TRUE(c.doc.IsModified());
}

// ---- file commands ------------------------------------------------------------------------

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/cktcmdXXXXXX";
        // mkdtemp fills in the pattern in place. If it fails the path stays empty, and the
        // destructor then removes nothing.
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TempFolder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

// The version word follows the circuit file's leading double word.
uint16_t VersionOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[6] = {0, 0, 0, 0, 0, 0};
    file.read(reinterpret_cast<char*>(bytes), 6);
    return static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
}

TEST_F(CircuitCommands, OlderFormatLastsForOneSave) {
    TempFolder folder;
    const std::string path = folder.path + "/divider.ckt";
    c.AddDivider();
    // Queued beforehand, because the command asks for the file's name while it runs.
    ui.AnswerFile(path);
    ASSERT_TRUE(c.doc.OnCommand(40293));
    EXPECT_EQ(VersionOf(path), 80) << ::testing::PrintToString(ui.Texts());
    // The version to write is a global. It has to be back at the current one after the command, or
    // later saves would use the older format too.
    EXPECT_EQ(FileVersionWritten, kFileVersionCurrent);
    EXPECT_EQ(c.doc.GetPathName(), path);

    c.doc.SetModifiedFlag(true);
    // A plain save goes to the path kept from the first command and asks for no name.
    ASSERT_TRUE(c.doc.OnCommand(57603));
    EXPECT_EQ(VersionOf(path), kFileVersionCurrent);
}

// Goes through the file twice. The second save is made by the reopened document, so it shows that
// what was read is complete enough to be written again.
TEST_F(CircuitCommands, UserParametersTravelWithTheCircuitFile) {
    TempFolder folder;
    const std::string first = folder.path + "/params.ckt";
    const std::string second = folder.path + "/again.ckt";
    c.AddDivider();
    CSimIF* simIF = c.doc.GetSimIF();
    auto* definition = new CParmDefn;
    definition->m_name = "rval";
    definition->m_description = "load";
    simIF->GetParamDefs().push_back(definition);
    simIF->GetParamValues().push_back(new CValue("2k", kValueString, 0));
    ui.AnswerFile(first);
    ASSERT_TRUE(c.doc.OnCommand(57604));

    CCktDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(first)) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(reopened.GetSimIF()->GetParamDefs().size(), 1u);
    EXPECT_EQ(reopened.GetSimIF()->GetParamDefs()[0]->m_name, "rval");
    EXPECT_EQ(reopened.GetSimIF()->GetParamDefs()[0]->m_description, "load");
    ASSERT_EQ(reopened.GetSimIF()->GetParamValues().size(), 1u);
    EXPECT_EQ(reopened.GetSimIF()->GetParamValues()[0]->GetText(), "2k");
    ASSERT_TRUE(reopened.OnSaveDocument(second));
    CCktDoc again;
    ASSERT_TRUE(again.OnOpenDocument(second));
    ASSERT_EQ(again.GetSimIF()->GetParamValues().size(), 1u);
    EXPECT_EQ(again.GetSimIF()->GetParamValues()[0]->GetText(), "2k");
}

TEST_F(CircuitCommands, SaveIsOfferedOnlyWhileModified) {
    CCmdUI save(57603);
    c.doc.SetModifiedFlag(false);
    c.doc.OnUpdateCommand(save);
    EXPECT_FALSE(save.IsEnabled());
    // A second object, so that the disabled state set on the first cannot affect this answer.
    CCmdUI again(57603);
    c.doc.SetModifiedFlag(true);
    c.doc.OnUpdateCommand(again);
    EXPECT_TRUE(again.IsEnabled());
}

TEST_F(CircuitCommands, FitInViewOfAnEmptyCircuitZoomsToTheUnitRectangle) {
    ASSERT_TRUE(c.doc.OnCommand(40158));
    ASSERT_EQ(hooks.zooms.size(), 1u);
    // With nothing drawn there are no bounds to zoom to, so the view gets a rectangle that still
    // has a size.
    EXPECT_EQ(hooks.zooms[0], CRect(0, 0, 1, 1));
}

TEST_F(CircuitCommands, NetlistTitleStartsFromTheCircuitsTitle) {
    c.doc.SetTitle("divider.ckt");
    std::string shown;
    ScopedDialogHandler<CNetlistTitleDlgData> answer([&](CNetlistTitleDlgData& data) {
        // The dialog opens with the document's title; the answer goes to the netlist title.
        shown = data.title;
        data.title = "Divider test";
        return DialogResult::Ok;
    });
    ASSERT_TRUE(c.doc.OnCommand(40131));
    EXPECT_EQ(shown, "divider.ckt");
    EXPECT_EQ(c.doc.m_netlistTitle, "Divider test");
}

// Runs the deck in batch mode and returns the engine's normal and error output together. It needs
// ngspice on the search path; a pipe that cannot be opened gives an empty string.
std::string RunEngine(const std::string& path) {
    std::string out;
    if (FILE* pipe = popen(("ngspice -b '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST_F(CircuitCommands, DeckFormatsOtherThanTheFirstAreRefused) {
    ScopedDialogHandler<CDeckFormatDlgData> answer([](CDeckFormatDlgData& data) {
        EXPECT_EQ(data.format, 0);
        // Any choice but the format 0 offered at first is enough to be refused.
        data.format = 1;
        return DialogResult::Ok;
    });
    ASSERT_TRUE(c.doc.OnCommand(40084));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Only Rezer3 format decks are supported at this time.  In later "
                              "versions, the other formats will be supported."});
    // Only messages may be recorded: the refusal has to come before a file name is asked for.
    for (const auto& record : ui.Records()) EXPECT_EQ(record.kind, ScriptedUi::Kind::Message);
    EXPECT_EQ(c.doc.m_outputKind, 2);
}

TEST_F(CircuitCommands, TheSavedDeckRunsInTheEngine) {
    TempFolder folder;
    const std::string path = folder.path + "/divider.net";
    c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    c.doc.SetTitle("divider");
    // Selects the operating point analysis, so that the deck has a result for the engine to print.
    c.doc.GetSimIF()->SetOpSelected(true);
    ScopedDialogHandler<CDeckFormatDlgData> answer(
        [](CDeckFormatDlgData&) { return DialogResult::Ok; });
    ui.AnswerFile(path);
    ASSERT_TRUE(c.doc.OnCommand(40084));
    ASSERT_FALSE(ui.Records().empty());
    // The dialog suggests "txt", yet the path answered with its own extension is the one written.
    EXPECT_EQ(ui.Records().back().file.defaultExt, "txt");
    std::ifstream file(path);
    const std::string deck((std::istreambuf_iterator<char>(file)), {});
    ASSERT_NE(deck.find("R1 "), std::string::npos) << deck;
    const std::string out = RunEngine(path);
    // Without its first letter the word is found both as "Error" and as "error".
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    // The middle node sits at half the supply (the engine's shunts take a
    // few microvolts).
    const size_t middle = out.find("V(2)");
    ASSERT_NE(middle, std::string::npos) << deck << out;
    // Skips the four characters of "V(2)" and the blanks after them; the conversion then reads the
    // number and stops at the first character that does not belong to it.
    EXPECT_NEAR(std::stod(out.substr(out.find_first_not_of(" \t", middle + 4))), 5.0, 1e-3);
}

// ---- reports ------------------------------------------------------------------------------

TEST_F(CircuitCommands, WiringReportWindowIsMadeOnceAndReusedInTheProject) {
    c.AddDivider();
    CCircuitProject project;
    // The project is what lets the command find the window of an earlier run.
    c.doc.m_pProject = &project;
    ASSERT_TRUE(c.doc.OnCommand(40483));
    ASSERT_EQ(hooks.windows.size(), 1u);
    CTextDoc& window = *hooks.windows[0];
    EXPECT_EQ(window.GetTitle(), "Wiring errors");
    EXPECT_EQ(window.m_text, "");
    // The search by title takes no notice of case.
    EXPECT_EQ(project.FindTextWindowByTitle("wiring ERRORS"), &window);

    // Marks the old contents, so that the empty text below proves the window was refilled, not
    // merely found.
    window.m_text = "stale";
    ASSERT_TRUE(c.doc.OnCommand(40483));
    EXPECT_EQ(hooks.windows.size(), 1u);
    EXPECT_EQ(window.m_text, "");
    // The project is local and goes before the fixture's circuit and windows, so both ties are cut
    // here.
    project.RemoveTextWindow(&window);
    c.doc.m_pProject = nullptr;
}

TEST_F(CircuitCommands, ReportWithoutAProjectStillShows) {
    ASSERT_TRUE(c.doc.OnCommand(40483));
    ASSERT_EQ(hooks.windows.size(), 1u);
    EXPECT_EQ(hooks.windows[0]->GetTitle(), "Wiring errors");
    ASSERT_TRUE(c.doc.OnCommand(40483));
    // With no project to search, the second run cannot find the first window and opens another.
    EXPECT_EQ(hooks.windows.size(), 2u);
}

TEST_F(CircuitCommands, ArbitrarySourcesReadingAMeterByNameAreWarnedOnce) {
    auto add = [&](const std::string& name, CBehavior* model) {
        auto* pin = new CBehPin("p", 0, 0, 0);
        model->AdoptPin(pin);
        // This reference keeps the model alive until the part has been made with it, and is given
        // up right after.
        model->AddRef();
        auto* part = c.Place(new CPart(conn::SymbolWithPins({"p"}), model, &c.doc), name);
        model->Release();
        part->m_instanceName = name;
        return part;
    };
    add("VM1", new CVoltmeterBehavior);
    // B1 names the meter twice and must be warned about once, B2 reads a node by number and must
    // not be, and B3 shows that the name matches in lower case too.
    for (const auto& [name, equation] : std::vector<std::pair<std::string, std::string>>{
             {"B1", "V=V(VM1)*2+V(VM1)"}, {"B2", "V=v(3)*2"}, {"B3", "I=v(vm1)"}}) {
        auto* source = new CASRCBehavior;
        source->SetModelClass(kClassASRC);
        source->SetModelGroup(kGroupPrimitive);
        source->m_equation = equation;
        add(name, source);
    }
    ASSERT_TRUE(c.doc.OnCommand(40483));
    const std::string& text = hooks.windows.at(0)->m_text;
    const auto warning = [](const std::string& name) {
        return "WARNING: Arbitrary Source " + name +
               " - The use of v(meter name) in the source \nequation instead of v(node "
               "numbers) can cause simulation problems.\nTry using the associated node numbers "
               "instead.";
    };
    // Each one-pin part also dangles on its own net; those lines come first.
    const std::string warnings = "\n\n" + warning("B1") + "\n\n" + warning("B3");
    // The sizes are unsigned, so the subtraction below would wrap round if the report were shorter
    // than the warnings.
    ASSERT_GE(text.size(), warnings.size());
    EXPECT_EQ(text.substr(text.size() - warnings.size()), warnings);
    // The expected tail opens with two line breaks, hence the 2. The first warning of the whole
    // report being there rules out an earlier one, for B2 or any other part.
    EXPECT_EQ(text.find("WARNING"), text.size() - warnings.size() + 2);
}

TEST_F(CircuitCommands, BillOfMaterialsListsInstancesThenLoneParts) {
    auto d = c.AddDivider();
    c.doc.SetTitle("divider");
    ASSERT_TRUE(c.doc.OnCommand(40333));
    ASSERT_EQ(hooks.windows.size(), 1u);
    EXPECT_EQ(hooks.windows[0]->GetTitle(), "Bill Of Materials");
    const std::string lone = [&] {
        std::string lines;
        // Each part has a line of its own, in the order of placing. The leading tab puts the
        // device name in the second column, and three more put the instance name in the fifth,
        // under "Part Instances".
        for (CPart* part : {d.v1, d.r1, d.r2, d.gnd})
            lines += "\t" + part->m_deviceName + "\t\t\t" + part->m_instanceName + "\n";
        return lines;
    }();
    EXPECT_EQ(hooks.windows[0]->m_text,
              "Bill of Materials: divider\n\ndevice name\tDevice Title\tPackage\tProp. "
              "Value\tPart Instances\n\n" +
                  lone);
}

// The heads are followed by their line break and one more, with no line for a part.
TEST(BillOfMaterials, ACircuitWithoutPartsGivesTheHeadsAndOneEmptyLine) {
    ScriptedUi ui;
    CCktDoc doc;
    doc.SetTitle("empty");
    EXPECT_EQ(GetBillOfMaterialsText(doc),
              "Bill of Materials: empty\n\ndevice name\tDevice Title\tPackage\tProp. "
              "Value\tPart Instances\n\n");
}

// ---- embedded items -----------------------------------------------------------------------

// Nothing makes an embedded item; a file naming its class gets one by name,
// which keeps nothing of its own and sits at its fixed place.
TEST(CircuitEmbeddedItem, IsMadeByNameAndStandsAtItsFixedPlace) {
    // The lookup by name is the path a loaded file takes, so the class must be registered and must
    // have a create function.
    const ClassRecord* record = ClassRecord::Find("CCktCntrItem");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->create, nullptr);
    std::unique_ptr<Persistent> item(record->create());
    ASSERT_NE(dynamic_cast<CCktCntrItem*>(item.get()), nullptr);
    EXPECT_TRUE(item->IsKindOf(Z9_CLASS(Persistent)));
    EXPECT_EQ(CCktCntrItem::OnGetItemPosition(), CRect(10, 10, 210, 210));
    Archive out;
    item->Serialize(out);
    // An empty archive afterwards shows that the item writes no data of its own.
    EXPECT_TRUE(out.Bytes().empty());
}

}  // namespace circuit_commands_test

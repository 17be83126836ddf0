// The circuit document's commands of the digital run: step, go, stop, the
// stimulus files, the step interval and the exhaustive test.
#include "digital/DigitalRunCommands.h"

#include <cmath>
#include <cstdio>

#include "app/CommandIds.h"
#include "digital/DigitalOptions.h"
#include "digital/DigitalRun.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/PresetResultSignals.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kFromSubcircuit =
    "Can't control simulation from subcircuit.  Go to the top-level circuit and try again.";
// Timer periods in ms for the two run modes: go asks for a tick each millisecond, go slowly for
// one each second.
constexpr int kGoPeriodMsDigitalRunCommands = 1;
constexpr int kGoSlowlyPeriodMsDigitalRunCommands = 1000;

// The state counter of the exhaustive test, over all its levels.
int g_fullTestStates = 0;

// Cuts spaces and tabs only, so a line break stays. Blank text must return early: first would be
// npos, and substr from there throws.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// One tick is a tenth of a ns, so 10 ticks give "  1.0", trimmed to "1.0", and 255 ticks give
// "25.5".
std::string StepIntervalText(int64_t ticks) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%5.1f",
                  static_cast<double>(static_cast<int32_t>(ticks)) * 0.1);
    return Trimmed(buffer);
}

// The inverse of StepIntervalText: "1.0" comes back as 10. A second decimal is lost rather than
// rounded, as "2.57" becomes 25.7 and then 25, and "0.05" becomes 0.
int64_t StepIntervalTicks(const std::string& text) {
    CValue number("", kValueReal, -1);
    number.Parse(Trimmed(text).c_str());
    return static_cast<int64_t>(std::trunc(number.GetReal() * 10.0));
}

void CCktDoc::RegisterDigitalRunCommands() {
    // Mode 0 is the pure digital circuit. Step and go slowly are enabled only there, while go has
    // no such condition and stays open to other modes.
    const auto pureDigital = [this](CCmdUI& ui) { ui.Enable(GetCircuitMode() == 0); };
    AddCommand(
        ID_STEP, [this](int) { OnDigitalStep(); }, pureDigital);
    AddCommand(ID_GO_FAST, [this](int) { OnDigitalGo(kRunGo); });
    AddCommand(
        ID_GO_SLOWLY, [this](int) { OnDigitalGo(kRunGoSlowly); }, pureDigital);
    // The two stop commands differ: this one refuses in a subcircuit and ends the digital run, the
    // next picks what to stop by the circuit mode.
    AddCommand(ID_STOP_40196, [this](int) { OnDigitalStop(); });
    AddCommand(ID_STOP_40247, [this](int) { OnStopSimulationOrRun(); });
    AddCommand(ID_DO_COMMAND_FILE, [this](int) { OnDoCommandFile(); });
    AddCommand(ID_PROCESS_TEST_VECTOR_FILE, [this](int) { OnProcessTestVectorFile(); });
    AddCommand(ID_CREATE_COMMAND_FILE, [this](int) { OnCreateCommandFile(); });
    AddCommand(ID_CREATE_TEST_VECTOR_FILE, [this](int) { OnCreateTestVectorFile(); });
    AddCommand(ID_LOAD_TEST_VECTOR_FILE, [this](int) { OnLoadTestVectorFile(); });
    AddCommand(ID_DIGITAL_SIMULATION_SET_STEP_INTERVAL, [this](int) { OnSetStepInterval(); });
    AddCommand(ID_DIGITAL_SIM_OPTIONS, [this](int) { EditDigitalSimOptions(*this); });
    AddCommand(kPresetResultSignalsCommand, [this](int) { PresetResultSignals(*this); });
    AddCommand(ID_DIGITAL_SIMULATION_GENERATE_FULL_TEST, [this](int) { OnGenerateFullTest(); });
    AddCommand(
        ID_COLOR_WIRES_BY_VALUE,
        [this](int) {
            // The flag is flipped first so that the refresh and the repaint after it already work
            // with the new choice.
            colorWiresByValue = !colorWiresByValue;
            RefreshDigitalSim(true, true);
            redrawNeeded = true;
            if (SchematicViewLink* view = GetViewLink()) view->InvalidateAll();
        },
        [this](CCmdUI& ui) { ui.SetCheck(colorWiresByValue ? 1 : 0); });
}

// ---- stepping -------------------------------------------------------------------------------

void CCktDoc::OnDigitalStep() {
    if (IsSubcircuitDocument()) {
        ShowMessage(kFromSubcircuit);
        return;
    }
    StepDigitalSim();
}

void CCktDoc::OnDigitalGo(int runMode) {
    if (IsSubcircuitDocument()) {
        ShowMessage(kFromSubcircuit);
        return;
    }
    digitalRunMode = runMode;
    // The timer is set for the later steps, and one step is taken right away, so a slow run does
    // not idle for 1000 ms before its first result. The run mode is set ahead of both.
    RestartStepTimer(runMode == kRunGo ? kGoPeriodMsDigitalRunCommands
                                       : kGoSlowlyPeriodMsDigitalRunCommands);
    StepDigitalSim();
    ShowDigitalTime();
}

void CCktDoc::OnDigitalStop() {
    if (IsSubcircuitDocument()) {
        ShowMessage(kFromSubcircuit);
        return;
    }
    StopDigitalRun();
}

// Unlike OnDigitalStop, this makes no subcircuit check. Mode 1 hands the stop to the engine hook
// with this document; a mode other than 0 and 1 does nothing.
void CCktDoc::OnStopSimulationOrRun() {
    switch (GetCircuitMode()) {
        case 1:
            CktDocHooks::Get().StopEngineRun(*this);
            break;
        case 0:
            StopDigitalRun();
            break;
        default:
            break;
    }
}

// The result tells the caller whether the reset took place; in a subcircuit the user gets the
// message and nothing is reset.
bool CCktDoc::ResetFromCommand() {
    if (IsSubcircuitDocument()) {
        ShowMessage("Can't control simulation from subcircuit");
        return false;
    }
    ResetDigitalSim(0);
    return true;
}

// ---- stimulus files -----------------------------------------------------------------------------

CDigitalSimResDoc* CCktDoc::StimulusResults() const {
    // Chooses where the stimulus commands go: the digital results in mode 0, the mixed results in
    // mode 1. Null means there is nothing to run them on, and the callers then return silently.
    switch (GetCircuitMode()) {
        case 0:
            return GetDigitalResults();
        case 1:
            return GetMixedResults();
        default:
            return nullptr;
    }
}

void CCktDoc::OnDoCommandFile() {
    CDigitalSimResDoc* results = StimulusResults();
    if (results == nullptr) return;
    // The link to this circuit is set before the command runs, so the results document acts on the
    // circuit the command came from. The three commands below keep the same order.
    results->SetCircuitDoc(this);
    results->OnDoCommandFile();
}

void CCktDoc::OnProcessTestVectorFile() {
    CDigitalSimResDoc* results = StimulusResults();
    if (results == nullptr) return;
    results->SetCircuitDoc(this);
    results->OnProcessTestVectorFile();
}

void CCktDoc::OnCreateCommandFile() {
    CDigitalSimResDoc* results = StimulusResults();
    if (results == nullptr) return;
    results->SetCircuitDoc(this);
    results->OnCreateCommandFile();
}

void CCktDoc::OnCreateTestVectorFile() {
    CDigitalSimResDoc* results = StimulusResults();
    if (results == nullptr) return;
    results->SetCircuitDoc(this);
    results->OnCreateTestVectorFile();
}

// ---- step interval
// ----------------------------------------------------------------------------------

void CCktDoc::OnSetStepInterval() {
    SetStepIntervalDlgData data;
    data.stepTime = StepIntervalText(stepInterval.GetInteger());
    // Leaving the dialog in another way than Ok keeps the old interval.
    if (RunDialog(data) != DialogResult::Ok) return;
    stepInterval.SetInteger(StepIntervalTicks(data.stepTime));
}

// ---- the exhaustive test
// --------------------------------------------------------------------------

void CCktDoc::OnGenerateFullTest() {
    // The test runs under its own timing, so the user's five settings are kept here and put back
    // at the end. An aborted test also reaches that point, because RunFullTestLevel just returns;
    // an early return added in between would leave the test's settings in the circuit.
    const int64_t keptInterval = stepInterval.GetInteger();
    const int32_t keptOverride = overrideDelays;
    const int32_t keptMode = delayMode;
    const CValue keptTplh = customTplh;
    const CValue keptTphl = customTphl;
    // 10 ticks make each step of the test 1.0 ns long.
    stepInterval.SetInteger(10);
    overrideDelays = 1;
    delayMode = 3;
    SetCustomDelay(customTplh, "0");
    SetCustomDelay(customTphl, "0");
    // The reset comes after the timing is replaced and before the first input value, so the test
    // starts from a reset circuit under its own delays.
    ResetDigitalSim(0);
    std::vector<CPart*> ports;
    if (CDigitalSimResDoc* results = GetDigitalResults()) {
        for (int i = 0; i < results->GetTraceCount(); ++i) {
            TDigitalSignal* trace = results->TraceAt(i);
            // Only input ports that have a trace take part; traces of outputs, of other parts or
            // without a part are passed over. Trace order sets the nesting: the first port found
            // changes slowest, the last one fastest.
            TPort* port = trace != nullptr ? PortPartOf(trace->FindSourcePart()) : nullptr;
            if (port != nullptr && port->IsInput() != 0) ports.push_back(port);
        }
    }
    // RunFullTestLevel reads ports[depth] unchecked, so it must not be called with an empty list.
    // An abort left from an earlier run is cleared, or the first state would already return.
    if (!ports.empty()) {
        DigitalAbortFlag = false;
        g_fullTestStates = 0;
        RunFullTestLevel(ports, 0);
    }
    stepInterval.SetInteger(keptInterval);
    overrideDelays = keptOverride;
    delayMode = keptMode;
    customTplh = keptTplh;
    customTphl = keptTphl;
}

// Each level runs one port through its values and, for each value, calls the next level; only the
// deepest level steps the simulation. A 2-bit port followed by a 1-bit port gives 4 * 2 = 8 steps,
// while g_fullTestStates grows by 12, as the outer level counts its 4 states too.
void CCktDoc::RunFullTestLevel(const std::vector<CPart*>& ports, size_t depth) {
    // The cast holds because OnGenerateFullTest puts only TPort objects into the list.
    auto* port = static_cast<TPort*>(ports[depth]);
    TPortModel* model = port->GetPortModel();
    if (model == nullptr) return;
    const int bits = port->BitCount();
    // 3 bits give 1 << 3 = 8 states, 0 to 7. From 63 bits on the shift would no longer fit a
    // signed 64-bit value, so the count is capped.
    const int64_t states = bits >= 63 ? INT64_MAX : int64_t{1} << bits;
    for (int64_t s = 0; s < states; ++s) {
        if (DigitalAbortFlag) return;
        // Asks when this port reaches its state 256 or 1024, or when all levels together have
        // counted 4096. An 8-bit port ends at 255 and so never asks on its own account. The
        // counter restarts after each question, which spaces the next one by total another 4096
        // states away.
        if (s == 256 || s == 1024 || g_fullTestStates >= 4096) {
            const std::string text =
                "Simulation test has reached " + std::to_string(s) +
                " states, and it's still going.  Do you want to continue with the test?";
            // A No travels through the flag: every level tests it at the top of its loop, so the
            // whole recursion unwinds.
            if (ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No)
                DigitalAbortFlag = true;
            g_fullTestStates = 0;
            if (DigitalAbortFlag) return;
        }
        // The value is put in the model and recorded in the trace before the pins are driven and
        // the change is spread, so all of them agree when the circuit reacts.
        model->setValue = s;
        model->currentValue = s;
        RecordPortValue(port->trace, s, port->assertLow, 3, 1);
        model->DrivePinsFromValue(s, 0, bits - 1);
        PropagateInputChange(port);
        if (depth + 1 < ports.size()) {
            // An abort during the propagation keeps the deeper levels from starting; the test at
            // the loop's top then ends this level.
            if (!DigitalAbortFlag) RunFullTestLevel(ports, depth + 1);
        } else {
            StepDigitalSim();
        }
        ++g_fullTestStates;
    }
}

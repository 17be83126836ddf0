// The View commands that switch the schematic's steady-state values on and
// off and set how they are scaled, and the scaling an analysis brings with
// its results.
#include "analysis/SetupDialogData.h"
#include "analysis/Simulation.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/StateDisplayDlgData.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/SchematicViewLink.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"

namespace {

// A document without a view link has nothing on screen to refresh, so the call then does nothing.
void InvalidateViewStateDisplayCommands(CCktDoc& doc) {
    if (SchematicViewLink* link = doc.GetViewLink()) link->InvalidateAll();
}

}  // namespace

// The six show flags come from the simulator's state display options and are copied into the
// document before SetStateDisplay receives the same options; the views are invalidated last.
// Without a simulator interface or without options the function returns early and the document
// keeps the flags it had.
void OnShowSteadyState(CCktDoc& doc) {
    CSimIF* simIF = doc.GetSimIF();
    CSimulation* options = simIF != nullptr ? simIF->GetStateDisplay() : nullptr;
    if (options == nullptr) return;
    doc.m_showVoltageText = options->m_showVoltageText;
    doc.m_showCurrentText = options->m_showCurrentText;
    doc.m_showVoltages = options->m_showNodeVoltages;
    doc.m_showCurrents = options->m_showBranchCurrents;
    doc.m_showPowerText = options->m_showPowerText;
    doc.m_showPower = options->m_showPartPower;
    doc.SetStateDisplay(*options, true, false);
    InvalidateViewStateDisplayCommands(doc);
}

// The dialog works on a copy of the options, so Cancel leaves both the options and the document as
// they were. Nothing happens when the simulator interface or its options are missing.
void OnStateDisplayScaling(CCktDoc& doc) {
    CSimIF* simIF = doc.GetSimIF();
    CSimulation* options = simIF != nullptr ? simIF->GetStateDisplay() : nullptr;
    if (options == nullptr) return;
    CStateDisplayDlgData data;
    data.LoadFrom(*options);
    // The circuit's own scaling is the default: there is nothing to
    // override from here.
    data.m_offerOverride = 0;
    if (RunDialog(data) != DialogResult::Ok) return;
    data.StoreInto(*options);
    // Both stale marks are set before SetStateDisplay is called, so it runs with the old scaling
    // already marked as out of date.
    doc.m_ssStale = 1;
    doc.m_ssCurrentStale = 1;
    doc.SetStateDisplay(*options, true, false);
}

void OnSteadyStateDisplayOptions(CCktDoc& doc) { EditSteadyStateDisplay(doc); }

// Lowers the six show flags and puts pins and wires back to their unset marks. It draws nothing
// itself: OnClearStateDisplay calls it first and then redraws the layers.
void ResetStateValues(CCktDoc& doc) {
    doc.m_showVoltageText = doc.m_showCurrentText = doc.m_showVoltages = 0;
    doc.m_showCurrents = doc.m_showPowerText = doc.m_showPower = 0;
    doc.m_ssStale = 1;
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        // The cast gives null for an empty slot as well as for an element that is no part, so one
        // test covers both. Parts without internal pins are passed by before Group is called.
        if (part == nullptr || part->GetIntPins() == nullptr) continue;
        for (int group = 0; group < 2; ++group) {
            const CIntPinArray& pins = part->GetIntPins()->Group(group);
            for (int i = 0; i < pins.GetSize(); ++i) {
                CIntPin* pin = pins.GetElementAs(i);
                if (pin == nullptr) continue;
                pin->SetValue(kUnsetValue);
                pin->oldWireIndex = -1;
                pin->lastColor = -1;
            }
        }
    }
    for (CElementInList* element : doc.GetWires()) {
        if (auto* wire = dynamic_cast<CWire*>(element)) wire->level = kLevelUnknown;
    }
}

// The values are reset before any redraw, so no layer is drawn from the old ones. Each layer's two
// shown flags are also lowered before that layer is redrawn.
void OnClearStateDisplay(CCktDoc& doc) {
    ResetStateValues(doc);
    doc.m_voltagesShown = false;
    doc.m_voltageTextShown = false;
    doc.RedrawVoltageLayer(true);
    doc.m_currentTextShown = false;
    doc.m_currentsShown = false;
    doc.RedrawCurrentLayer(true);
    doc.m_powerTextShown = false;
    doc.m_powerShown = false;
    doc.RedrawPowerLayer(true);
}

// The five log flags go to the document and the limits, ranges and zero options to the simulator
// interface. Without that interface the log flags still take effect. The override option is not
// read here, so a caller that honours it has to test it before calling.
void ApplyStateDisplayScaling(CCktDoc& doc, const CSimulation& options) {
    doc.m_useLogForVoltageNodeSize = options.m_logBulgeSize;
    doc.m_useLogForVoltageNodeColor = options.m_logWireColor;
    doc.m_useLogForBranchCurrentSize = options.m_logArrowSize;
    doc.m_useLogForBranchCurrentColor = options.m_logArrowColor;
    doc.m_useLogForPartColor = options.m_logPartColor;
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr) return;
    // A reference, not a copy: the assignments below write straight into the simulator interface.
    CSimIF::StateDisplayScaling& s = simIF->m_displayScaling;
    s.currentMax = options.m_fixedMaxCurrent;
    s.currentMin = options.m_fixedMinCurrent;
    s.currentRange = options.m_currentScaling;
    s.voltageMax = options.m_fixedMaxVoltage;
    s.voltageMin = options.m_fixedMinVoltage;
    s.voltageRange = options.m_voltageScaling;
    s.voltageZeroMidpoint = options.m_voltageGroundMid;
    s.voltageZeroMinimum = options.m_voltageZeroMin;
    s.currentZeroMinimum = options.m_currentZeroMin;
    s.powerMax = options.m_fixedMaxPower;
    s.powerMin = options.m_fixedMinPower;
    s.powerRange = options.m_powerScaling;
    s.powerZeroMinimum = options.m_powerZeroMin;
    s.powerZeroMidpoint = options.m_powerZeroMid;
}

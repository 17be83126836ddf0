// Moving a circuit between the digital, mixed and schematic-only modes,
// each with its own template and menus, and the three drawing toggles.
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "engine/SimIF.h"
#include "model/SchematicViewLink.h"

namespace {

void InvalidateView(CCktDoc& doc) {
    if (SchematicViewLink* link = doc.GetViewLink()) link->InvalidateAll();
}

// Flips the circuit's flag and makes the new value the default of new
// circuits.
void Toggle(CCktDoc& doc, int32_t& flag, int32_t& fallback, const char* setting) {
    flag = flag != 0 ? 0 : 1;
    fallback = flag;
    CircuitCommandHooks::Get().StoreSetting(setting, flag);
    InvalidateView(doc);
}

}  // namespace

void SwitchMode(CCktDoc& doc, int mode) {
    CircuitCommandHooks& hooks = CircuitCommandHooks::Get();
    const int before = doc.GetCircuitMode();
    hooks.MoveToModeTemplate(doc, mode);
    ProfileCircuitDefaults.SimulationMode = mode;
    hooks.StoreSetting("SimulationMode", mode);
    switch (mode) {
        case 2:
            // The parts keep their models: only the mode changes.
            if (CSimIF* simIF = doc.GetSimIF()) simIF->m_circuitMode = 2;
            doc.m_canSimulate = doc.m_pureDigital = doc.m_hasAnalog = false;
            break;
        case 1:
            doc.SetCircuitMode(1);
            doc.m_pureDigital = false;
            doc.m_hasAnalog = doc.m_canSimulate;
            break;
        default:
            doc.m_hasAnalog = false;
            doc.m_pureDigital = doc.m_canSimulate;
            doc.SetCircuitMode(0);
            doc.m_showNodeNames = hooks.Setting("Show Node Numbers");
            doc.m_showVoltages = 0;
            break;
    }
    // The mode and the models it swapped are saved with the circuit: a
    // close must ask before it drops them.
    if (doc.GetCircuitMode() != before) doc.SetModifiedFlag(true);
    if (CCktView* view = doc.GetCktView()) view->UpdateModeMenu(true);
    InvalidateView(doc);
}

void OnShowSchematicBorder(CCktDoc& doc) {
    Toggle(doc, doc.m_showBorder, ProfileCircuitDefaults.ShowBorder, "Show Border");
}

void OnShowTitleBox(CCktDoc& doc) {
    Toggle(doc, doc.m_showTitleBox, ProfileCircuitDefaults.ShowTitleBox, "Show Title Box");
}

void OnShowPageBoundaries(CCktDoc& doc) {
    Toggle(doc, doc.m_showPageBoundaries, ProfileCircuitDefaults.ShowPageBoundaries,
           "Show Page Boundaries");
}

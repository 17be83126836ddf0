// The circuit document's own entries in the command tables: file, mode,
// view toggle, state display, user parameter and report commands.
#include "document/CircuitCommands.h"

#include "app/CommandIds.h"
#include "behaviors/DeviceDefects.h"
#include "behaviors/Library.h"
#include "digitalmodels/SubcktCommands.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "document/EdifExport.h"
#include "document/PartCommands.h"
#include "document/TitleBlock.h"
#include "editor/EditOptions.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "interchange/PcbExport.h"

namespace {

// Commands that are on no menu of the resources but still answer.
constexpr int kSaveAlternate = 40037;
constexpr int kOpenAlternate = 40038;
// This id and kSaveOldFormatToo lead to the same handler, so a change to the old-format save
// reaches both.
constexpr int kSaveOldFormat = 40293;
constexpr int kSaveOldFormatToo = 40465;
constexpr int kRunExternalNetlist = 40133;
constexpr int kEditOptions = 40417;
constexpr int kDefaultCircuitFonts = 40397;
constexpr int kCreateEdifFile = 40234;

// Update handler for commands whose state does not depend on the circuit. It is a plain function,
// so it can be passed wherever a std::function taking a CCmdUI& is expected.
void AlwaysEnabled(CCmdUI& ui) { ui.Enable(true); }

// Answers Get() while nothing is installed, so callers need no null test.
CircuitCommandHooks g_standInCircuitCommands;
CircuitCommandHooks* g_installedCircuitCommands = nullptr;

}  // namespace

// Looks at the pointer on every call, so a later Install takes effect at once. Callers should ask
// again each time instead of keeping the reference, which may name hooks since replaced.
CircuitCommandHooks& CircuitCommandHooks::Get() {
    return g_installedCircuitCommands != nullptr ? *g_installedCircuitCommands
                                                 : g_standInCircuitCommands;
}

CircuitCommandHooks* CircuitCommandHooks::Install(CircuitCommandHooks* hooks) {
    CircuitCommandHooks* previous = g_installedCircuitCommands;
    g_installedCircuitCommands = hooks;
    return previous;
}

// Handlers run long after this function returns, so each captures the `self` pointer by value. The
// document must therefore outlive the table that holds them.
void RegisterCircuitCommands(CCktDoc& doc, const CircuitCommandAdder& add) {
    CCktDoc* self = &doc;
    // Leaving out `update` passes an empty function on to the table. The lambda holds `add` by
    // reference and is meant for use during registration only; a stored handler must not capture
    // it.
    const auto AddCommand = [&](int id, std::function<void(int)> handler,
                                std::function<void(CCmdUI&)> update = {}) {
        add(id, std::move(handler), std::move(update));
    };
    // The empty handler marks an entry that only governs how the command is shown.
    const auto AddUpdate = [&](int id, std::function<void(CCmdUI&)> update) {
        add(id, {}, std::move(update));
    };
    AddCommand(
        ID_FILE_SAVE, [self](int) { OnFileSave(*self); },
        [self](CCmdUI& ui) { ui.Enable(self->IsModified()); });
    AddCommand(
        ID_FILE_SAVE_AS, [self](int) { OnFileSaveAs(*self); }, AlwaysEnabled);
    AddCommand(kSaveOldFormat, [self](int) { OnSaveOldFormat(*self); });
    AddCommand(kSaveOldFormatToo, [self](int) { OnSaveOldFormat(*self); });
    AddCommand(kSaveAlternate, [self](int) { OnSaveAlternate(*self); });
    AddCommand(kOpenAlternate, [self](int) { OnOpenAlternate(*self); });
    AddCommand(ID_SAVE_REZER_NETLIST, [self](int) { OnSaveDeck(*self); });
    // The flag alone tells this command from the next: false here, true for the part update.
    AddCommand(ID_FILE_UPDATE_SUBCIRCUITS_FROM_DATABASE,
               [self](int) { OnUpdateSubcktsFromDatabase(*self, false); });
    AddCommand(ID_UPDATE_PART_FROM_DATABASE,
               [self](int) { OnUpdateSubcktsFromDatabase(*self, true); });
    // A circuit whose run is still being read keeps its windows.
    const auto noRunInProgress = [self](CCmdUI& ui) {
        // The engine interface is fetched at each update, not captured at registration, so the
        // answer follows the document's current one.
        ui.Enable(WindowsMayClose(self->GetSimIF()));
    };
    AddCommand(
        ID_CLOSE_CIRCUIT_WINDOWS, [self](int) { OnCloseAllWindows(*self); }, noRunInProgress);
    // Only the enabling rule is entered for the plain close; sharing it with the command above
    // keeps both ways of closing under one condition.
    AddUpdate(ID_FILE_CLOSE, noRunInProgress);
    AddCommand(ID_SET_NETLIST_TITLE, [self](int) { OnSetNetlistTitle(*self); });
    AddCommand(ID_FIT_CIRCUIT_IN_VIEW, [self](int) { OnFitInView(*self); });
    AddCommand(ID_CREATE_NETLIST_DOCUMENT, [self](int) { OnCreateNetlistDocument(*self); });
    AddCommand(kRunExternalNetlist, [self](int) { OnRunExternalNetlist(*self); });

    // The mode numbers run against the order of these entries: 2 schematic only, 1 mixed, 0
    // digital. Loading tests for the same 0 before it resets the digital simulation.
    AddCommand(
        ID_FILE_SWITCH_TO_SCHEMATIC_ONLY_MODE, [self](int) { SwitchMode(*self, 2); },
        AlwaysEnabled);
    AddCommand(
        ID_FILE_SWITCH_TO_MIXED_MODE, [self](int) { SwitchMode(*self, 1); }, AlwaysEnabled);
    AddCommand(
        ID_FILE_SWITCH_TO_DIGITAL_MODE, [self](int) { SwitchMode(*self, 0); }, AlwaysEnabled);
    // The flag is an integer, so any nonzero value is reduced to a check state of 1: a stored 5
    // still shows as checked, not as some other state.
    AddCommand(
        ID_VIEW_SHOW_SCHEMATIC_BORDER, [self](int) { OnShowSchematicBorder(*self); },
        [self](CCmdUI& ui) { ui.SetCheck(self->m_showBorder != 0 ? 1 : 0); });
    AddCommand(
        ID_VIEW_SHOW_TITLEBOX, [self](int) { OnShowTitleBox(*self); },
        [self](CCmdUI& ui) { ui.SetCheck(self->m_showTitleBox != 0 ? 1 : 0); });
    AddCommand(
        ID_VIEW_SHOW_PAGE_BOUNDARIES, [self](int) { OnShowPageBoundaries(*self); },
        [self](CCmdUI& ui) { ui.SetCheck(self->m_showPageBoundaries != 0 ? 1 : 0); });

    AddCommand(ID_EDIT_EDIT_TITLE_BLOCK, [self](int) { OnEditTitleBlock(*self); });
    AddCommand(ID_USER_DEFINED_PARAMETERS, [self](int) { OnUserParameters(*self); });
    AddCommand(kEditOptions, [self](int) { OnEditOptions(*self); });
    AddCommand(kDefaultCircuitFonts, [self](int) { OnDefaultCircuitFonts(*self); });

    AddCommand(ID_VIEW_SHOW_STEADY_STATE, [self](int) { OnShowSteadyState(*self); });
    AddCommand(ID_VIEW_CIRCUIT_STATE_DISPLAY_SCALING_OPTIONS,
               [self](int) { OnStateDisplayScaling(*self); });
    AddCommand(ID_STEADY_STATE_DISPLAY_OPTIONS,
               [self](int) { OnSteadyStateDisplayOptions(*self); });
    AddCommand(ID_VIEW_CLEAR_STATE_DISPLAY, [self](int) { OnClearStateDisplay(*self); });

    AddCommand(ID_DIGITAL_SIMULATION_CHECK_FOR_WIRING_ERRORS,
               [self](int) { OnCheckWiringErrors(*self); });
    AddCommand(ID_BILL_OF_MATERIALS, [self](int) { OnBillOfMaterials(*self); });
    // The export registrar hands over only an id and a handler; this adapter supplies the missing
    // update handler, so its commands stay enabled.
    RegisterPcbExportCommands(doc, [&](int id, std::function<void(int)> handler) {
        AddCommand(id, std::move(handler), AlwaysEnabled);
    });
    AddCommand(kCreateEdifFile, [self](int) { OnCreateEdifFile(*self); });
    AddCommand(ID_PASSWORD, [self](int) { EditContentsPassword(*self); });
    // Availability is asked of the hooks at each update, so installing or removing them changes
    // the menu item without registering again.
    AddCommand(
        ID_FILE_EAGLE_UPDATE_CIRCUIT_FROM_EAGLE_FILE,
        [self](int) { OnUpdateFromDesignFile(*self); },
        [](CCmdUI& ui) { ui.Enable(CircuitCommandHooks::Get().CanUpdateFromDesignFile()); });
    AddCommand(
        ID_CHOOSE_PART, [self](int) { self->OnChoosePart(); }, AlwaysEnabled);
    AddCommand(
        ID_CHOOSE_PART_BY_NAME, [self](int) { self->OnChoosePartByName(); }, AlwaysEnabled);
    // Receives `add` itself, not a wrapper, so the part commands can bring their own update
    // handlers.
    RegisterPartCommands(doc, add);
    AddCommand(ID_EDIT_EXTERNAL_LIBRARIES, [self](int) { EditExternalLibraries(*self); });
    // The circuit's libraries are looked up when the command runs, not when it is registered.
    AddCommand(ID_LOAD_MODEL_LIBRARY,
               [self](int) { OpenLibrary(CircuitLibraries(*self), kCircuitLibraryFilter); });
}

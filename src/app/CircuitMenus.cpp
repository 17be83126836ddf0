// The menus of the circuit windows, one per circuit mode: the blocks every
// window kind shares (New, Open, Print Setup, recent files, Exit, Window,
// Help) around the circuit's own File, Edit, View, device and simulation
// popups. The commands are the schematic view's and the circuit
// document's; the application adds the category, manufacturer and
// digital-library items at start-up.
#include <algorithm>

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "editor/ViewCommands.h"

namespace Menus {

namespace {

using M = MenuItem;

// The enumerators' own values are not the circuit mode numbers used outside this file: Mixed is 0
// here but 1 there, and Digital is 1 here but 0 there. A plain cast would swap the two, so
// CircuitModeOf does the conversion.
enum class Mode { Mixed, Digital, Schematic };

// Gives the number CktViewMenus::Keys expects and CircuitMenuId takes: 0 for digital, 1 for mixed,
// 2 for schematic-only. The two functions must agree. Mode number 1 gives the mixed menu's id,
// MakeCircuitMenu turns that into Mode::Mixed, and this gives 1 again.
int CircuitModeOf(Mode mode) {
    switch (mode) {
        case Mode::Digital:
            return 0;
        case Mode::Mixed:
            return 1;
        case Mode::Schematic:
            return 2;
    }
    // Reached only by a value outside the three enumerators, which then counts as schematic-only.
    // Each case above returns, so a new mode added without a case of its own would silently end
    // here.
    return 2;
}

// Offers the modes the circuit is not in, in the fixed order schematic, mixed, digital. A mixed
// circuit gets "Switch To Schematic-only Mode" and then "Switch To Digital Mode". With three modes
// the list has two entries, so the group it fills in the File popup is not empty.
std::vector<MenuItem> ModeSwitches(Mode mode) {
    std::vector<MenuItem> items;
    if (mode != Mode::Schematic)
        items.push_back(
            M::Command(ID_FILE_SWITCH_TO_SCHEMATIC_ONLY_MODE, "Switch To Schematic-only Mode"));
    if (mode != Mode::Mixed)
        items.push_back(M::Command(ID_FILE_SWITCH_TO_MIXED_MODE, "Switch To Mixed (XRezer) Mode"));
    if (mode != Mode::Digital)
        items.push_back(M::Command(ID_FILE_SWITCH_TO_DIGITAL_MODE, "Switch To Digital Mode"));
    return items;
}

// Shared by the File popups of all three modes. Its two export commands are also offered elsewhere
// under the same ids, the PCB one in ExportToPcbPopup and the schematic one as a plain File item
// in the mixed and schematic-only modes. Each pair therefore sends one and the same command.
MenuItem EaglePopup() {
    return M::Popup(
        "Eagle",
        {
            M::Command(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE, "Create Circuit from Eagle file"),
            M::Command(ID_FILE_EAGLE_UPDATE_CIRCUIT_FROM_EAGLE_FILE,
                       "Update Circuit from Eagle file"),
            M::Separator(),
            M::Command(ID_FILE_EAGLE_EXPORT_TO_EAGLE_PCB, "Export to Eagle PCB"),
            M::Command(ID_EXPORT_TO_EAGLE_SCHEMATIC, "Export to Eagle Schematic"),
        });
}

// Used by the mixed and schematic-only modes. The first entry sends the same command as "Export to
// Eagle PCB" in EaglePopup. That popup is the digital mode's only way to it, because FileOutputs
// leaves this one out there.
MenuItem ExportToPcbPopup() {
    return M::Popup("Export to PCB", {
                                         M::Command(ID_FILE_EAGLE_EXPORT_TO_EAGLE_PCB, "Eagle"),
                                         M::Command(ID_FILE_EXPORT_TO_PCB_ORCAD, "Orcad"),
                                         M::Command(ID_FILE_EXPORT_TO_PCB_PADS, "PADS 2000"),
                                         M::Command(ID_FILE_EXPORT_TO_PCB_SUPERPCB, "SuperPCB"),
                                         M::Command(ID_FILE_EXPORT_TO_PCB_COPPERLY, "Copperly"),
                                         M::Command(ID_FILE_EXPORT_TO_PCB_ULTIBOARD, "UltiBoard"),
                                     });
}

// What the circuit writes besides itself: decks, parts, reports, exports.
std::vector<MenuItem> FileOutputs(Mode mode) {
    // Each list starts and ends with a real item, because FilePopup puts a separator before and
    // after whatever comes back. A separator at either end here would show as a double line.
    switch (mode) {
        case Mode::Mixed:
            // The mixed mode is the only one with the netlist commands. It also offers the part
            // and subcircuit commands, which it shares with the digital mode.
            return {
                M::Command(ID_SAVE_REZER_NETLIST, "Save Rezer Netlist..."),
                M::Popup("Netlist Operations",
                         {M::Command(ID_SAVE_SUBCKT_NETLIST, "Save Subcircuit Netlist...")}),
                M::Command(ID_SET_NETLIST_TITLE, "Set Netlist Title..."),
                M::Command(ID_CREATE_NETLIST_DOCUMENT, "Create &Netlist document"),
                M::Separator(),
                M::Command(ID_CREATE_PART_FROM_CIRCUIT, "Create Part From Circuit..."),
                M::Command(ID_FILE_UPDATE_SUBCIRCUITS_FROM_DATABASE,
                           "Update Subcircuits From Database"),
                M::Command(ID_BILL_OF_MATERIALS, "Create Bill of Materials..."),
                M::Separator(),
                EaglePopup(),
                ExportToPcbPopup(),
                M::Command(ID_EXPORT_TO_EAGLE_SCHEMATIC, "Export to Eagle Schematic"),
            };
        // The bill of materials command is the one the other modes use, and only its label
        // differs: "Save" here, "Create" there. A handler that goes by id cannot tell them apart.
        case Mode::Digital:
            return {
                M::Command(40234, "Create EDIF file..."),
                M::Command(ID_BILL_OF_MATERIALS, "Save Bill of Materials..."),
                // The view's command, which makes a digital circuit a
                // digital subcircuit part.
                M::Command(ID_CREATE_PART_FROM_CIRCUIT, "Create Part From Circuit..."),
                M::Command(ID_FILE_UPDATE_SUBCIRCUITS_FROM_DATABASE,
                           "Update Subcircuits From Database"),
                M::Separator(),
                EaglePopup(),
            };
        // A schematic-only circuit gets no netlist, part or subcircuit commands, which leaves the
        // bill of materials and the board exports.
        case Mode::Schematic:
            return {
                M::Command(ID_BILL_OF_MATERIALS, "Create Bill of Materials..."),
                M::Separator(),
                EaglePopup(),
                ExportToPcbPopup(),
                M::Command(ID_EXPORT_TO_EAGLE_SCHEMATIC, "Export to Eagle Schematic"),
            };
    }
    // A value outside the enumerators yields no outputs. FilePopup would then show its two
    // surrounding separators next to each other, so a new mode needs a case above.
    return {};
}

// Builds the popup from top to bottom: a fixed head, the mode switches, the mode's outputs,
// printing, and the tail shared with other windows. Items appear in the order they are pushed, so
// moving a line moves the item. The text after a tab in a label only shows a shortcut; the keys
// themselves come from CircuitAccelerators, and a changed label rebinds nothing.
MenuItem FilePopup(Mode mode) {
    std::vector<MenuItem> file = {
        FileNewPopup(),
        FileOpenPopup(),
        M::Separator(),
        M::Command(ID_FILE_CLOSE, "&Close"),
        M::Command(ID_FILE_SAVE, "&Save\tCtrl+S"),
        M::Command(ID_FILE_SAVE_AS, "Save &As..."),
        M::Command(ID_CLOSE_CIRCUIT_WINDOWS, "Close All &Windows for this Circuit"),
        M::Separator(),
    };
    // The loop keeps the returned list alive until it ends, so its items can be moved out rather
    // than copied. The reference must stay non-const, or std::move would quietly make copies. The
    // same pattern is used wherever a helper's list is appended below.
    for (MenuItem& item : ModeSwitches(mode)) file.push_back(std::move(item));
    file.push_back(M::Separator());
    for (MenuItem& item : FileOutputs(mode)) file.push_back(std::move(item));
    file.push_back(M::Separator());
    file.push_back(M::Command(ID_FILE_PRINT, "Print...\tCtrl+P"));
    file.push_back(M::Command(ID_FILE_PRINT_PREVIEW, "Print Preview"));
    file.push_back(M::Command(40380, "Print to Fit..."));
    // Nothing is put between "Print to Fit..." and the shared tail, so the tail's first item
    // follows it directly. A divider at this place would have to come from the helper itself.
    for (MenuItem& item : FilePrintSetupToExit()) file.push_back(std::move(item));
    return M::Popup("&File", std::move(file));
}

// Built in two pieces so that one item which depends on the mode can sit between them. With a
// simulation model the editing items read F9, F7, F8, F6; in the schematic-only mode they read F9,
// F8, F6.
MenuItem EditPopup(Mode mode) {
    std::vector<MenuItem> edit = {
        M::Command(ID_EDIT_UNDO, "Undo\tCtrl+Z"),
        M::Command(ID_EDIT_REDO, "Redo\tCtrl+Y"),
        M::Separator(),
        M::Command(ID_EDIT_CUT, "Cut\tCtrl+X"),
        M::Command(ID_EDIT_COPY, "Copy\tCtrl+C"),
        M::Command(ID_EDIT_PASTE, "Paste\tCtrl+V"),
        M::Command(ID_DELETE, "Delete\tDel"),
        M::Command(ID_SELECT_ALL_40047, "Select &All\tCtrl+A"),
        M::Separator(),
        M::Command(ID_EDIT_FIND_PART_IN_CIRCUIT, "Find Part in Circuit\tCtrl+F"),
        M::Command(522, "Select Wire"),
        M::Command(ID_EDIT_COPY_CIRCUIT_PICTURE, "Copy Circuit Picture"),
        M::Separator(),
        M::Command(ID_EDIT_SELECTION_ARROW, "Selection Arrow"),
        M::Command(ID_EDIT_WIRE_DRAWING_TOOL, "Wire Drawing Tool"),
        M::Command(ID_EDIT_TEXT_FIELD_TOOL, "Text Field Tool"),
        M::Command(ID_EDIT_MAGNIFYING_GLASS, "Magnifying Glass"),
        M::Command(ID_EDIT_ZOOM_TO_RECTANGLE_TOOL, "Zoom to Rectangle tool"),
        M::Command(ID_EDIT_SIGNAL_PROBE, "Signal Probe"),
        M::Separator(),
        M::Command(ID_ROTATE_CLOCKWISE, "Rotate Clockwise\tCtrl+R"),
        M::Command(ID_ROTATE_COUNTERCLOCKWISE, "Rotate CounterClockwise\tCtrl+Shift+R"),
        M::Command(ID_ROTATE_180, "Rotate 180"),
        M::Command(534, "Flip Horizontal"),
        M::Command(536, "Flip Vertical"),
        M::Separator(),
        M::Command(ID_EDIT_PART_PROPERTIES, "Edit Device Properties...\tF9"),
    };
    // Has to run before the second piece is appended, since push_back puts the item at the end of
    // what is there so far. It then lands right under "Edit Device Properties..." and above "Edit
    // Symbol...".
    if (mode != Mode::Schematic) edit.push_back(M::Command(527, "Edit Simulation Model...\tF7"));
    // "Edit Device Properties..." appears twice in the finished menu with different commands. The
    // item above sends ID_EDIT_PART_PROPERTIES and shows F9, while the one in the nested popup
    // sends ID_EDIT_DEVICE_PROPERTIES and shows Shift+F9. Take care which one a change is meant
    // for.
    const std::vector<MenuItem> more = {
        M::Command(ID_EDIT_SYMBOL, "Edit Symbol...\tF8"),
        M::Command(ID_EDIT_PART_DISPLAY, "Edit Part Display...\tF6"),
        M::Popup(
            "Edit Device, Part, Model",
            {
                M::Command(ID_EDIT_DEVICE_PROPERTIES, "Edit Device Properties...\tShift+F9"),
                M::Command(ID_EDIT_DEVICE_DEFECTS, "Edit Device Defects..."),
                M::Command(ID_MATCH_MODEL_PINS_WITH_SYMBOL_PINS,
                           "Match Model Pins With Symbol Pins..."),
                M::Command(ID_MATCH_PART_PINS_WITH_PACKAGE_PINS,
                           "Match Part Pins With Package Pins..."),
                M::Command(ID_CHOOSE_SECTION_OF_PACKAGE, "Choose Section of Package..."),
                M::Command(ID_SELECT_ALTERNATE_MODEL, "Select Alternate Model..."),
                M::Command(ID_EDIT_PROCESS_MODEL_AS_TEXT, "Edit Process (shared) Model As Text..."),
            }),
        M::Command(ID_SELECT_ALTERNATE_SYMBOL, "Select Alternate Symbol..."),
        M::Command(ID_TOGGLE_IEEE_GRAPHIC_SYMBOL, "Toggle IEEE-Graphic Symbol"),
        M::Command(ID_NEXT_DEMORGAN_SYMBOL, "Next DeMorgan Symbol"),
        M::Command(ID_SCALE_SYMBOL_SIZE, "Scale Symbol Size..."),
        M::Separator(),
        M::Command(ID_EDIT_EDIT_TITLE_BLOCK, "Edit Title Block..."),
        M::Command(ID_EDIT_EDIT_TITLE_BLOCK_SYMBOL, "Edit Title Block Symbol..."),
        M::Command(ID_USER_DEFINED_PARAMETERS, "User-Defined Parameters..."),
        M::Command(2414, "Choose Font..."),
        M::Command(40397, "Default Circuit Fonts..."),
        M::Command(ID_PASSWORD, "Password..."),
        M::Command(ID_SET_INITIAL_FILTER, "Set Initial Filter..."),
        M::Separator(),
        M::Command(40417, "Options..."),
    };
    // The second piece is const, so its items are copied here, nested popup included. The popup is
    // built once per menu, which keeps the cost small.
    edit.insert(edit.end(), more.begin(), more.end());
    return M::Popup("&Edit", std::move(edit));
}

// The grid and border toggles come first, then a group that depends on the mode, then the toolbars
// and panes. The separators around the middle group are fixed, so that group should never be
// empty.
MenuItem ViewPopup(Mode mode) {
    std::vector<MenuItem> view = {
        M::Command(ID_ZOOM, "Zoom..."),
        M::Command(ID_FIT_CIRCUIT_IN_VIEW, "&Fit Circuit in View"),
        M::Separator(),
        M::Command(ID_VIEW_SHOW_GRID, "Show Grid"),
        M::Command(ID_VIEW_SHOW_SCHEMATIC_BORDER, "Show Schematic Border"),
        M::Command(ID_VIEW_SHOW_TITLEBOX, "Show TitleBox"),
        M::Command(ID_VIEW_SHOW_PAGE_BOUNDARIES, "Show Page Boundaries"),
        M::Separator(),
    };
    // Stays empty if no case matches, and the popup would then show two separators in a row. Each
    // of the three modes puts at least one item in it.
    std::vector<MenuItem> own;
    switch (mode) {
        case Mode::Mixed:
            own = {
                M::Command(ID_SHOW_NODE_NUMBERS, "Show &Node Numbers"),
                M::Command(ID_SHOW_OP_POINT_VALUES, "Show Op Point &Values"),
                M::Command(ID_VIEW_SHOW_STEADY_STATE, "Show Steady State"),
                M::Command(ID_STEADY_STATE_DISPLAY_OPTIONS, "Steady State Display Options..."),
                M::Command(ID_VIEW_CIRCUIT_STATE_DISPLAY_SCALING_OPTIONS,
                           "Circuit State Display Scaling Options..."),
                M::Command(ID_VIEW_CLEAR_STATE_DISPLAY, "Clear State Display"),
            };
            break;
        case Mode::Digital:
            // "Show Timing Diagram" sends ID_SHOW_TRACE, the command that DigitalSimulationPopup
            // lists as "Show Trace". Both items therefore do the same thing and share one id.
            own = {
                M::Command(ID_SHOW_TRACE, "Show Timing Diagram"),
                M::Command(ID_VIEW_SHOW_TIMING_TABLE, "Show Timing Table"),
                M::Command(ID_COLOR_WIRES_BY_VALUE, "Color Wires by Value"),
            };
            break;
        // The mixed and digital modes have the wiring check in their simulation popups. A
        // schematic-only circuit gets no such popup, so the same command is placed here to stay
        // within reach.
        case Mode::Schematic:
            own = {M::Command(ID_DIGITAL_SIMULATION_CHECK_FOR_WIRING_ERRORS,
                              "Check for Wiring Errors")};
            break;
    }
    view.insert(view.end(), own.begin(), own.end());
    view.push_back(M::Separator());
    view.push_back(M::Command(ID_VIEW_TOOLBAR, "&Toolbar"));
    // Left out of the schematic-only mode, which also has no simulation popup in its menu bar. The
    // two conditions should change together.
    if (mode != Mode::Schematic)
        view.push_back(M::Command(ID_VIEW_SIMULATION_TOOLBAR, "Simulation Toolbar"));
    view.push_back(StatusBarToggle());
    view.push_back(M::Command(ID_VIEW_WORKSPACE, "Workspace\tAlt+2"));
    view.push_back(M::Command(ID_VIEW_PARTS_LIST, "Parts List\tAlt+0"));
    return M::Popup("&View", std::move(view));
}

// The analog parts placed by name, as the mixed-mode menu lists them.
std::vector<MenuItem> AnalogParts() {
    // Also starts the schematic-only mode's "&Analog Devices" popup, so a change here shows in two
    // menus. The letter after an ampersand is the item's menu key, and several items share one on
    // purpose or by kind, such as both ammeters on 1 and both dependent sources on B. Windows
    // menus step between items that share a key instead of running the first. The list ends in a
    // popup with no separator, and callers add their own.
    return {
        M::Command(ID_GROUND_40014, "Ground (&0)"),
        M::Command(ID_RESISTOR, "Resistor (simple) (&R)"),
        M::Command(ID_RESISTOR_R, "Resistor (Temperature dependent) &R"),
        M::Command(ID_CAPACITOR, "Capacitor (&C)"),
        M::Command(ID_INDUCTOR, "Inductor (&L)"),
        M::Command(ID_MUTUAL_INDUCTOR, "Mutual Inductor (&K)"),
        M::Command(ID_INDUCTOR_COUPLING, "Inductor Coupling (&K)"),
        M::Command(ID_TRANSFORMER, "Transformer"),
        M::Separator(),
        M::Command(ID_VOLTAGE_SOURCE, "Voltage Source (&V)"),
        M::Command(ID_CURRENT_SOURCE, "Current Source (&I)"),
        M::Command(ID_NON_LINEAR_DEPENDENT_VOLTAGE_SOURCE,
                   "Non-linear dependent voltage source (&B)"),
        M::Command(ID_NON_LINEAR_DEPENDENT_CURRENT_SOURCE,
                   "Non-linear dependent current source (&B)"),
        M::Command(608, "CCCS (&F)"),
        M::Command(610, "CCVS (&H)"),
        M::Command(620, "VCCS (&G)"),
        M::Command(621, "VCVS (&E)"),
        M::Separator(),
        M::Command(ID_AMMETER_40055, "Ammeter (Horizontal) (&1)"),
        M::Command(ID_AMMETER_40121, "Ammeter (Vertical) (&1)"),
        M::Command(ID_VOLTMETER_40057, "Voltmeter (Horizontal) (&2)"),
        M::Command(ID_VOLTMETER_40122, "Voltmeter (Vertical) (&2)"),
        M::Command(ID_MARKER, "Marker / voltage probe"),
        M::Separator(),
        M::Popup("Semiconductors",
                 {
                     M::Command(ID_DIODE, "Diode (&D)"),
                     M::Command(ID_SMALL_SIGNAL_NPN_TRANSISTOR, "Small Signal NPN Transistor (&Q)"),
                     M::Command(ID_SMALL_SIGNAL_PNP_TRANSISTOR, "Small Signal PNP Transistor (&Q)"),
                     M::Command(ID_POWER_NPN_TRANSISTOR, "Power NPN Transistor (&Q)"),
                     M::Command(ID_POWER_PNP_TRANSISTOR, "Power PNP Transistor (&Q)"),
                     M::Command(ID_JFET_NJF, "JFET njf (&J)"),
                     M::Command(ID_JFET_PJF, "JFET pjf (&J)"),
                     M::Command(ID_MESFET, "MESFET (&Z)"),
                     M::Command(ID_MOSFET_40170, "MOSFET (empty Level 1 nmos) (&M)"),
                     M::Command(ID_MOSFET_40171, "MOSFET (empty Level 1 pmos) (&M)"),
                     M::Command(ID_MOSFET_40063, "MOSFET (empty Level 2 nmos) (&M)"),
                     M::Command(ID_MOSFET_40116, "MOSFET (empty Level 2 pmos) (&M)"),
                     M::Command(ID_MOSFET_40173, "MOSFET (empty BSIM3v3 nmos) (&M)"),
                     M::Command(ID_MOSFET_40172, "MOSFET (empty BSIM3v3 pmos) (&M)"),
                     M::Command(ID_POWER_N_CHANNEL_MOSFET, "Power N-Channel MOSFET (&M)"),
                     M::Command(ID_POWER_P_CHANNEL_MOSFET, "Power P-Channel MOSFET (&M)"),
                 }),
        M::Popup("Switches and Lines",
                 {
                     M::Command(ID_VOLTAGE_CONTROLLED_SWITCH, "Voltage Controlled Switch (&S)"),
                     M::Command(ID_CURRENT_CONTROLLED_SWITCH, "Current Controlled Switch (&W)"),
                     M::Command(ID_LOSSLESS_TRANSMISSION_LINE, "Lossless Transmission Line (&T)"),
                     M::Command(ID_LOSSY_TRANSMISSION_LINE, "Lossy Transmission Line (&O)"),
                     M::Command(ID_UNIFORM_RC_LINE, "&Uniform RC line (&U)"),
                 }),
        M::Popup(
            "Macro Models",
            {
                M::Command(ID_OP_AMP_40065, "Op Amp (5-pin parameterized)"),
                M::Command(ID_OP_AMP_40169, "Op Amp (3 pin parameterized)"),
                M::Command(ID_CONTINUOUS_TIME_TRANSFER_FUNCTION,
                           "Continuous Time Transfer Function"),
                M::Command(ID_DISCRETE_TIME_TRANSFER_FUNCTION, "Discrete Time Transfer Function"),
                M::Command(ID_PHASE_LOCKED_LOOP, "Phase Locked Loop"),
                M::Command(ID_PIECEWISE_LINEAR, "Piecewise Linear"),
            }),
    };
}

// The engine's own digital parts that a mixed-mode circuit places.
MenuItem MixedDigitalParts() {
    // Carries many of the labels found in DigitalParts but different ids: "And" is ID_AND_40280
    // here and ID_AND_40267 there. The two lists are not interchangeable, and copying an entry
    // from one to the other would place the other kind of part. This one has a digital input
    // source and a probe where the other has ports and a clock, and it has no Or, XOR, RAM or ROM.
    return M::Popup("Digital Parts",
                    {
                        M::Command(ID_AND_40280, "And"),
                        M::Command(ID_NAND_40300, "Nand"),
                        M::Command(ID_NOR_40301, "Nor"),
                        M::Command(ID_INVERTER_40282, "Inverter"),
                        M::Command(ID_BUFFER_40325, "Buffer"),
                        M::Command(ID_D_FLIP_FLOP_40283, "D flip flop"),
                        M::Command(ID_JK_FLIP_FLOP_40292, "JK flip flop"),
                        M::Command(ID_ADDER_40305, "Adder"),
                        M::Command(ID_ALU_40306, "ALU"),
                        M::Command(ID_COMPARATOR_40326, "Comparator"),
                        M::Separator(),
                        M::Command(ID_DIGITAL_INPUT_SOURCE, "Digital Input Source"),
                        M::Command(ID_DIGITAL_PROBE, "Digital Probe"),
                        M::Command(ID_GROUND_40303, "Ground"),
                        M::Command(ID_VCC_40324, "Vcc (power source)"),
                        M::Separator(),
                        M::Command(ID_SPLITTER_40320, "Splitter (1->2)"),
                        M::Command(ID_SPLITTER_40323, "Splitter (1->4)"),
                        M::Command(ID_COMBINER_40321, "Combiner (2->1)"),
                        M::Command(ID_COMBINER_40322, "Combiner (4->1)"),
                    });
}

// The pure digital circuit's parts: gates and chips, ports, buses and the
// browsing category commands.
std::vector<MenuItem> DigitalParts() {
    // Used by the digital mode and by the second device popup of the schematic-only mode, with the
    // same ids in both. The list ends with the "Browse by Kind" popup and no separator, so the
    // listings that DevicePopups appends sit in one group with it.
    return {
        M::Command(ID_AND_40267, "And"),
        M::Command(ID_NAND_40264, "Nand"),
        M::Command(ID_NOR_40265, "Nor"),
        M::Command(ID_OR, "Or"),
        M::Command(ID_XOR, "XOR (Exclusive Or)"),
        M::Command(ID_INVERTER_40266, "Inverter"),
        M::Command(ID_BUFFER_40289, "Buffer"),
        M::Command(ID_D_FLIP_FLOP_40270, "D flip flop"),
        M::Command(ID_JK_FLIP_FLOP_40271, "JK flip flop"),
        M::Command(ID_ADDER_40272, "Adder"),
        M::Command(ID_ALU_40273, "ALU"),
        M::Command(ID_COMPARATOR_40274, "Comparator"),
        M::Command(ID_RAM, "RAM"),
        M::Command(ID_ROM, "ROM"),
        M::Command(ID_PROGRAMMABLE_DEVICE, "Programmable Device"),
        M::Separator(),
        M::Command(ID_INPUT_PORT, "Input Port"),
        M::Command(ID_BIDIRECT_PORT, "Bidirect Port"),
        M::Command(ID_OUTPUT_PORT, "Output Port"),
        M::Command(ID_CLOCK, "Clock"),
        M::Command(ID_PULLUP_RESISTOR, "Pullup Resistor"),
        M::Command(ID_PULLDOWN_RESISTOR, "Pulldown Resistor"),
        M::Command(ID_GROUND_40286, "Ground"),
        M::Command(ID_VCC_40287, "Vcc (power source)"),
        M::Separator(),
        M::Command(ID_SPLITTER_40203, "Splitter(1->2)"),
        M::Command(ID_SPLITTER_40268, "Splitter (1->4)"),
        M::Command(ID_COMBINER_40204, "Combiner (2->1)"),
        M::Command(ID_COMBINER_40269, "Combiner (4->1)"),
        M::Separator(),
        M::Popup("Browse by Kind",
                 {
                     M::Command(ID_ADDERS, "Adders..."),
                     M::Command(ID_BUFFERS, "Buffers..."),
                     M::Command(ID_COMPARATORS, "Comparators..."),
                     M::Command(ID_COUNTERS, "Counters..."),
                     M::Command(ID_DECODERS, "Decoders..."),
                     M::Command(ID_ENCODERS, "Encoders..."),
                     M::Command(ID_FLIP_FLOPS, "Flip Flops..."),
                     M::Command(ID_GATES, "Gates..."),
                     M::Command(ID_MISCELLANEOUS, "Miscellaneous..."),
                     M::Command(ID_REGISTERS, "Registers..."),
                 }),
    };
}

// Closes the mixed popup and the schematic-only analog popup, and comes just before "Create Part
// From File" in the digital one. The schematic-only digital popup does not use it and carries
// "Browse for Part..." alone.
std::vector<MenuItem> ChoosingParts() {
    return {
        M::Command(ID_CHOOSE_PART, "&Choose Part... \tCtrl+Shift+C"),
        M::Command(ID_ANALOG_DEVICES_BROWSE_FOR_PART, "Browse for Part..."),
        M::Command(ID_REPEAT_PLACE_DEVICE, "Repeat &Place Device\tSPACE"),
    };
}

// Makes a popup whose single entry is an insertion point, the place where items are added later
// under the given id. The id names the list and the title is only what is shown: ID_CATEGORIES
// appears as "Categories" in two modes and as "Device Categories" in the digital one. Keep the id
// when changing a title.
MenuItem Listing(const char* title, int id) {
    return M::Popup(title, {M::InsertionPoint(id, title)});
}

// Returns one popup for the mixed and digital modes and two for the schematic-only mode, in menu
// bar order. Both part lists are built before the mode is looked at, so the mixed and digital
// modes drop the one they do not use.
std::vector<MenuItem> DevicePopups(Mode mode) {
    std::vector<MenuItem> analog = AnalogParts();
    std::vector<MenuItem> digital = DigitalParts();
    switch (mode) {
        case Mode::Mixed: {
            // The mixed mode does not use the list from DigitalParts at all. Its digital parts are
            // the separate set with their own ids, nested as one popup below the analog parts.
            analog.push_back(MixedDigitalParts());
            analog.push_back(M::Command(ID_DEVICES_NETWORK_ANALYZER, "Network Analyzer"));
            analog.push_back(M::Separator());
            analog.push_back(Listing("Categories", ID_CATEGORIES));
            analog.push_back(Listing("Manufacturers", ID_MANUFACTURERS));
            analog.push_back(M::Separator());
            for (MenuItem& item : ChoosingParts()) analog.push_back(std::move(item));
            return {M::Popup("&Devices", std::move(analog))};
        }
        case Mode::Digital: {
            // A digital circuit gets categories and digital libraries but no manufacturers list.
            // Code that fills the insertion points therefore cannot count on finding each id in
            // every menu.
            digital.push_back(Listing("Device Categories", ID_CATEGORIES));
            digital.push_back(Listing("Digital Libraries", ID_DIGITAL_LIBRARIES));
            digital.push_back(M::Separator());
            for (MenuItem& item : ChoosingParts()) digital.push_back(std::move(item));
            digital.push_back(
                M::Command(ID_DIGITAL_DEVICES_CREATE_PART_FROM_FILE, "Create Part From File"));
            return {M::Popup("Digital &Devices", std::move(digital))};
        }
        // Both kinds of parts are offered, each in a popup of its own. The categories and
        // manufacturers go under the analog one and the digital libraries under the digital one,
        // so no insertion point id occurs twice within this menu.
        case Mode::Schematic: {
            analog.push_back(M::Separator());
            analog.push_back(Listing("Categories", ID_CATEGORIES));
            analog.push_back(Listing("Manufacturers", ID_MANUFACTURERS));
            analog.push_back(M::Separator());
            for (MenuItem& item : ChoosingParts()) analog.push_back(std::move(item));
            digital.push_back(Listing("Digital Libraries", ID_DIGITAL_LIBRARIES));
            digital.push_back(M::Separator());
            // The same command as in ChoosingParts above, so this menu bar offers it in both
            // device popups.
            digital.push_back(M::Command(ID_ANALOG_DEVICES_BROWSE_FOR_PART, "Browse for Part..."));
            return {M::Popup("&Analog Devices", std::move(analog)),
                    M::Popup("Digital Devices", std::move(digital))};
        }
    }
    // A value outside the enumerators gets no device popup, and MakeCircuitMenu then goes straight
    // on to the simulation and Window popups.
    return {};
}

// Added only for the mixed mode. Its "Stop" is ID_STOP_40247, a different command from the digital
// popup's ID_STOP_40196, so each simulation is stopped by its own id.
MenuItem AnalogSimulationPopup() {
    return M::Popup(
        "&Analog Simulation",
        {
            M::Command(ID_RUN, "Run Simulation...\tF5"),
            M::Command(ID_SET_UP_SIMULATIONS_40041, "Set Up Simulations..."),
            M::Command(ID_SET_SIMULATION_OPTIONS, "Set Simulation Options..."),
            M::Command(ID_SET_MORE_SIMULATION_OPTIONS, "Set More Simulation Options..."),
            M::Separator(),
            M::Command(ID_SIMULATION_RUN_NETWORK_ANALYSIS, "Run Network Analysis"),
            M::Command(ID_DIGITAL_SIMULATION_CHECK_FOR_WIRING_ERRORS, "Check for Wiring Errors"),
            M::Command(ID_EDIT_EXTERNAL_LIBRARIES, "Edit External Libraries..."),
            M::Command(ID_LOAD_TEST_VECTOR_FILE, "Load Test Vector File..."),
            M::Separator(),
            M::Command(ID_STOP_40247, "Stop\tShift+F5"),
        });
}

// Added only for the digital mode. "S&top" takes T as its menu key because "&Step" just above
// already uses S. Keep the letters apart when adding items, so that one key press still runs the
// command.
MenuItem DigitalSimulationPopup() {
    return M::Popup(
        "Digital &Simulation",
        {
            M::Command(ID_GO_FAST, "Go &Fast"),
            M::Command(ID_GO_SLOWLY, "&Go Slowly"),
            M::Command(ID_STEP, "&Step"),
            M::Command(ID_STOP_40196, "S&top"),
            M::Command(ID_RESET_SIMULATION, "&Reset Simulation"),
            M::Separator(),
            M::Command(ID_DIGITAL_SIMULATION_SET_STEP_INTERVAL, "Set Step Interval..."),
            M::Command(ID_DIGITAL_SIM_OPTIONS, "Digital Simulation Options..."),
            M::Separator(),
            M::Command(ID_DO_COMMAND_FILE, "Do Command File..."),
            M::Command(ID_CREATE_COMMAND_FILE, "Create Command File..."),
            M::Command(ID_PROCESS_TEST_VECTOR_FILE, "Process Test Vector File..."),
            M::Command(ID_CREATE_TEST_VECTOR_FILE, "Create Test Vector File..."),
            M::Command(ID_DIGITAL_SIMULATION_GENERATE_FULL_TEST, "Generate Full Test..."),
            M::Separator(),
            M::Command(ID_DIGITAL_SIMULATION_CHECK_FOR_WIRING_ERRORS, "Check for Wiring Errors"),
            M::Command(ID_FAN_OUT_TEST, "Fan out test"),
            M::Command(ID_CALCULATE_POWER_CONSUMPTION, "Calculate Power Consumption"),
            M::Command(ID_SHOW_TRACE, "Show Trace"),
        });
}

// The frame's keys less those the schematic claims for its own commands in
// that mode: the view takes those itself.
std::vector<Accelerator> CircuitAccelerators(Mode mode) {
    // The mode has to go through CircuitModeOf here. A mixed circuit must ask for the keys of mode
    // 1, and the enumerator's own value 0 would fetch the digital ones.
    const std::vector<Accelerator>& viewKeys = CktViewMenus::Keys(CircuitModeOf(mode));
    std::vector<Accelerator> keys;
    for (const Accelerator& key : FrameAccelerators()) {
        // Only the key field is compared. A frame entry is dropped as soon as one of the view's
        // entries has an equal key, whatever command either of them carries.
        const bool viewKey = std::ranges::any_of(
            viewKeys, [&](const Accelerator& own) { return own.key == key.key; });
        // The frame's keys that remain keep their order. If the view claims none of them, the
        // whole frame list is returned.
        if (!viewKey) keys.push_back(key);
    }
    return keys;
}

}  // namespace

// Turns a circuit mode number into the id that MakeCircuitMenu accepts. An unknown number gives 0,
// so callers can tell that there is no menu for it.
int CircuitMenuId(int circuitMode) {
    switch (circuitMode) {
        case 0:
            return kDigitalCircuitMenu;
        case 1:
            return kMixedCircuitMenu;
        case 2:
            return kSchematicCircuitMenu;
        default:
            return 0;
    }
}

// Builds the whole menu for one circuit window kind from its id: popups from left to right, then
// the accelerators. An id that is not one of the three gives back an untouched MenuResource, which
// the caller has to be ready for.
MenuResource MakeCircuitMenu(int id) {
    MenuResource menu;
    // Left unset on purpose until the chain below picks a mode. The final branch returns before
    // anything reads it, and a new menu id needs its own branch here.
    Mode mode;
    if (id == kMixedCircuitMenu)
        mode = Mode::Mixed;
    else if (id == kDigitalCircuitMenu)
        mode = Mode::Digital;
    else if (id == kSchematicCircuitMenu)
        mode = Mode::Schematic;
    else
        return menu;
    // Set only once the id is known to be a circuit menu, so a result for an unknown id does not
    // carry that id.
    menu.id = id;
    // The order of these calls is the order in the menu bar. Device popups follow, then
    // simulation, Window and Help.
    menu.popups = {FilePopup(mode), EditPopup(mode), ViewPopup(mode)};
    for (MenuItem& popup : DevicePopups(mode)) menu.popups.push_back(std::move(popup));
    // At most one simulation popup is added. All three menus still come to seven popups: File,
    // Edit and View, one device and one simulation popup or else two device popups, then Window
    // and Help.
    if (mode == Mode::Mixed) menu.popups.push_back(AnalogSimulationPopup());
    if (mode == Mode::Digital) menu.popups.push_back(DigitalSimulationPopup());
    menu.popups.push_back(WindowMenu());
    menu.popups.push_back(HelpMenu());
    // Filled apart from the labels, so the shortcut texts in the popups and this key list have to
    // be kept in step by hand.
    menu.accelerators = CircuitAccelerators(mode);
    return menu;
}

}  // namespace Menus

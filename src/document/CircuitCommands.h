#pragma once
// The circuit document's own commands and the questions a run asks of it:
// run checks and output lines, file commands, mode switches and display
// toggles, the state display commands, user parameters, the two text
// reports and the run of an external deck. Each takes the circuit it works
// on; the document's command table calls them.
#include <functional>
#include <string>

class CCktDoc;
class CCmdUI;
class CSimulation;

// How the document's command table takes a command: its id, its handler
// (empty: the command is only shown here) and its update handler.
using CircuitCommandAdder = std::function<void(int id, std::function<void(int)> handler,
                                               std::function<void(CCmdUI&)> update)>;
// Enters the commands below in the document's table.
void RegisterCircuitCommands(CCktDoc& doc, const CircuitCommandAdder& add);

// ---- run checks (src/document/RunChecks.cpp) ----
// ".IC " and ".NODESET " with one " V(node)= value " per node marker that
// asks for it, ending with CR LF.
std::string WriteIcLines(CCktDoc& doc);
std::string WriteNodesetLines(CCktDoc& doc);
// Device instances whose common pins lie on different wires: each message
// goes after "\n\n" into the text when collecting, else to the user at
// once. True when any failed.
bool CheckCommonPins(CCktDoc& doc, std::string& text, bool collect);
// "Part R1 (Resistor) has no model" lines after two CR LF pairs; empty when
// every part has one.
std::string ListPartsWithoutModel(CCktDoc& doc);
// With an AC sweep or noise run selected: tells the user when no source
// drives the circuit with AC. True when a source's DC value would offset
// its sinusoid; that warning is in `message` (shown with `show`).
bool CheckAcSources(CCktDoc& doc, std::string& message, bool show);
// The wiring problems of every net, separated by blank lines.
std::string BuildWiringErrorReport(CCktDoc& doc);

// ---- file commands (src/document/FileCommands.cpp) ----
void OnFileSave(CCktDoc& doc);
void OnFileSaveAs(CCktDoc& doc);
// Save As in the version-80 format; the version is put back afterwards.
void OnSaveOldFormat(CCktDoc& doc);
void OnSaveAlternate(CCktDoc& doc);
void OnOpenAlternate(CCktDoc& doc);
void OnSaveDeck(CCktDoc& doc);
void OnCloseAllWindows(CCktDoc& doc);
void OnSetNetlistTitle(CCktDoc& doc);
void OnFitInView(CCktDoc& doc);
void OnCreateNetlistDocument(CCktDoc& doc);
// The project's save of its circuit: no probing check, the autosave file
// dropped after a save that succeeded. False when the save failed.
bool SaveForProject(CCktDoc& doc);
// Update Circuit from design file (src/document/DesignFileCommands.cpp):
// enabled while a design-file reader is installed.
void OnUpdateFromDesignFile(CCktDoc& doc);
// A run from a deck in a text file the user picks
// (src/document/ExternalNetlist.cpp).
void OnRunExternalNetlist(CCktDoc& doc);

// ---- mode switches and display toggles (src/document/ModeCommands.cpp) ----
// Moves the document to the template of the mode (0 digital, 1 mixed, 2
// schematic only) and refreshes the view's menu and drawing.
void SwitchMode(CCktDoc& doc, int mode);
void OnShowSchematicBorder(CCktDoc& doc);
void OnShowTitleBox(CCktDoc& doc);
void OnShowPageBoundaries(CCktDoc& doc);

// ---- state display commands (src/document/StateDisplayCommands.cpp) ----
void OnShowSteadyState(CCktDoc& doc);
void OnStateDisplayScaling(CCktDoc& doc);
void OnSteadyStateDisplayOptions(CCktDoc& doc);
void OnClearStateDisplay(CCktDoc& doc);
// An analysis' results arrived: its logarithmic switches go to the
// document, its ranges and zero options to the engine interface.
void ApplyStateDisplayScaling(CCktDoc& doc, const CSimulation& options);
// Forgets every pin's analog value and every wire's level.
void ResetStateValues(CCktDoc& doc);

// ---- user parameters (src/document/UserParameters.cpp) ----
// The engine interface's parameters are replaced by the dialog's on OK.
void OnUserParameters(CCktDoc& doc);

// ---- reports (src/document/Reports.cpp) ----
void OnCheckWiringErrors(CCktDoc& doc);
void OnBillOfMaterials(CCktDoc& doc);
// One line per device instance, then one per part that has none, tab
// separated (src/interchange/BillOfMaterials.cpp).
std::string GetBillOfMaterialsText(CCktDoc& doc);
// The text window of that title in the circuit's project (a new one when
// there is none) shows the report; a tabbed report gets tab stops.
void ShowReport(CCktDoc& doc, const std::string& title, const std::string& report, bool tabbed);

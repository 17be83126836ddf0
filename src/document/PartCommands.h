#pragma once
// The circuit's commands on its first selected part: matching its pins to
// the pads of its package, choosing its package section, scaling its
// symbol; storing its symbol, model or whole device in the parts database;
// refreshing it from the database; making a part from a circuit file,
// browsing the database for a part, and editing a shared process model as
// text. Each takes the circuit it works on; the document's command table
// calls them.
#include <functional>
#include <string>

class CCktDoc;
class CCmdUI;
class CPart;
class PartsDatabase;

// The first selected part, when it is a part.
CPart* FirstSelectedCircuitPart(CCktDoc& doc);

// ---- package and symbol (src/document/PartCommands.cpp) ----
void OnMatchPackagePins(CCktDoc& doc);
void OnChoosePackageSection(CCktDoc& doc);
void OnScaleSymbol(CCktDoc& doc);
// A part is selected and it has a package.
void OnUpdateHasPackage(CCktDoc& doc, CCmdUI& ui);
// A part is selected and the circuit is not a subcircuit.
void OnUpdateScaleSymbol(CCktDoc& doc, CCmdUI& ui);

// ---- parts database (src/document/PartsDatabaseCommands.cpp) ----
void OnStoreSymbol(CCktDoc& doc);
void OnStoreModel(CCktDoc& doc);
void OnStoreDevice(CCktDoc& doc);
void OnCreatePartFromFile(CCktDoc& doc);
void OnBrowseForPart(CCktDoc& doc);
void OnEditProcessModelText(CCktDoc& doc);
// A part is selected, its model is a primitive device with a process model.
void OnUpdateEditProcessModelText(CCktDoc& doc, CCmdUI& ui);

// Enters the commands above in the document's table.
using PartCommandAdder = std::function<void(int id, std::function<void(int)> handler,
                                            std::function<void(CCmdUI&)> update)>;
void RegisterPartCommands(CCktDoc& doc, const PartCommandAdder& add);

#pragma once
// The two small choosers that run the symbol and the simulation-model
// selection dialogs and hand back a symbol template or a model.
#include <memory>
#include <string>

#include "partsdb/SymbolTemplate.h"

class CBehavior;
class PartsDatabase;

// The symbol editor's "Select Symbol": a symbol picked by name. The form
// fills `chosen` with the symbol's template; `hideOwner` asks the caller to
// hide the window that opened it (and its dialog parents).
struct CSymbolSelectDlgData {
    std::string name;
    int flag = 0;
    std::unique_ptr<CSymbolTemplate> chosen;
    bool hideOwner = false;
    PartsDatabase* parts = nullptr;
};

// Hides the owner window and its dialog parents, and remembers the owner
// for the application; installed by the program's windows.
using HideOwnerHook = void (*)(void* ownerWindow);
void SetHideOwnerHook(HideOwnerHook hook);

// Runs "Select Symbol" with the name and flag; on OK the name becomes the
// chosen symbol's and `chosen` a copy of its template named with it.
bool ChooseSymbolTemplate(std::string& name, std::unique_ptr<CSymbolTemplate>& chosen, int flag,
                          void* ownerWindow);

// Runs "Select Simulation Model" on the application's parts database with
// the given behavior's model (else the named one) preselected and `text` as
// the category filter; on OK the name becomes the chosen model's and
// `behavior` a clone of it (count 0, the caller's). False on Cancel or
// without a database.
bool ChooseSimulationModel(std::string& modelName, const std::string& text, CBehavior*& behavior,
                           int flag);
bool ChooseSimulationModel(PartsDatabase& parts, std::string& modelName, const std::string& text,
                           CBehavior*& behavior, int flag);

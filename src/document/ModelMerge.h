#pragma once
// The dialogs of merging a part's shared model into the circuit: the two
// conflict dialogs (a model of the same name but other content is already in
// the circuit) and the prompt for a new model name. Each is a plain struct
// run through RunDialog; the Qt forms only bind widgets to it.
#include <array>
#include <string>

// What the user chose in a conflict dialog.
enum ModelConflictChoice : int {
    kConflictReplace = 0,
    kConflictMakeUnique = 1,
    kConflictUseExisting = 2,
};

// The texts of one conflict dialog: caption, two lines of explanation and
// the three choices in choice order.
struct ModelConflictTexts {
    const char* caption;
    std::array<const char*, 2> lines;
    std::array<const char*, 3> choices;
};

// "Macromodel Conflict": a behaviour of the same name differs.
struct CMacromodelConflictDlgData {
    static const ModelConflictTexts& Texts();
    int choice = -1;
    std::string modelName;
};

// "Process Model Conflict": a process model of the same name differs.
struct CProcessModelConflictDlgData {
    static const ModelConflictTexts& Texts();
    // The dialog shows at most this many characters of the name.
    static constexpr size_t kNameLimit = 50;
    int choice = -1;
    std::string modelName;
};

// "Set Model Name": the name shown and typed.
struct CSetModelNameDlgData {
    std::string name;     // the new name typed; starts empty
    std::string oldName;  // shown read-only
};

// TRUE and the typed name when accepted; FALSE and `newName` untouched when
// cancelled.
bool PromptSetModelName(const std::string& name, std::string& newName);

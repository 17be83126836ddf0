/*
 * Holds the code behind the small dialogs: a length check, the engine chooser, the model name
 * prompt and the About text.
 */
#include "app/SmallDialogs.h"

#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

std::optional<std::string> TextLimitMessage(const std::string& text, size_t limit) {
    // The limit itself still fits and is counted in bytes: with 25, a text of 25 passes and one of
    // 26 gets the message.
    if (text.size() <= limit) return std::nullopt;
    return "Please enter no more than " + std::to_string(limit) + " characters.";
}

void LocateEngine(CPathSettingsDlgData& data) {
    ShowMessage(kLocateEnginePrompt, MsgButtons::Ok, MsgIcon::Information);
    FileChooserRequest request;
    // The chooser starts from the current engine path.
    request.fileName = data.enginePath;
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    // The engine is a program without an extension of its own.
    request.filter = "xrezer|xrezer|All Files (*)|*||";
    if (std::optional<std::string> path = Ui::Get().ChooseOpenFile(request))
        data.enginePath = *path;
}

bool PromptChooseModelByName(const std::string& current, std::string& newName) {
    CChooseModelByNameDlgData data;
    data.currentModel = current;
    // Unless the dialog ends with OK, newName keeps what the caller had in it.
    if (RunDialog(data) != DialogResult::Ok) return false;
    newName = data.newModel;
    return true;
}

CAboutDlgData MakeAboutText() {
    return {"Benchtop", "Circuit design and simulation workbench, release 4",
            "Schematic capture, mixed analog and digital simulation with the xrezer engine, "
            "graphs and tables of results."};
}

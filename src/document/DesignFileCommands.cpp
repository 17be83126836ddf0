// Update Circuit from design file: the text of a design file applied to
// the circuit by the design-file reader the application installs.
#include <cstdio>
#include <memory>

#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

void OnUpdateFromDesignFile(CCktDoc& doc) {
    CircuitCommandHooks& hooks = CircuitCommandHooks::Get();
    if (!hooks.CanUpdateFromDesignFile()) return;
    try {
        FileChooserRequest request;
        request.defaultExt = "txt";
        request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
        request.filter = "z9 design file (*.zdf)|*.zdf|All Files (*.*)|*.*||";
        const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
        if (!path || path->empty()) return;
        std::string text;
        {
            std::unique_ptr<FILE, FileCloser> file(std::fopen(path->c_str(), "r"));
            if (file == nullptr) {
                ShowMessage("can't open " + *path);
                return;
            }
            ReadTextFileToString(file.get(), text);
        }
        hooks.UpdateFromDesignFile(doc, text);
        doc.wiringOutOfDate = true;
    } catch (...) {
        // Part of the design may have been applied before the failure.
        doc.wiringOutOfDate = true;
        ShowMessage("Couldn't process commands.");
    }
}

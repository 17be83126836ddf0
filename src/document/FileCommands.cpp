// The file commands a circuit window handles itself: Save, Save As and the
// older-format save, the deck saved as text, closing the circuit's
// windows, the netlist title, fitting the drawing into the view and a
// netlist document made from the circuit.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/SmallDialogs.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktView.h"
#include "engine/SimIF.h"
#include "model/Letter.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kProbingRefusal = "Can't save while subcircuit is open for probing.";

// Saves start in the folder the user keeps circuits in, when set.
void EnterDefaultDirectory() {
    const std::string folder = CircuitCommandHooks::Get().CircuitFolder();
    if (folder.empty()) return;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) std::filesystem::current_path(folder, error);
}

// The version an older-format save sets lasts for that one save, whatever
// its outcome.
class WriteVersionKeeper {
public:
    WriteVersionKeeper() : m_written(FileVersionWritten), m_read(FileVersionRead) {}
    ~WriteVersionKeeper() {
        FileVersionWritten = m_written;
        FileVersionRead = m_read;
    }
    WriteVersionKeeper(const WriteVersionKeeper&) = delete;
    WriteVersionKeeper& operator=(const WriteVersionKeeper&) = delete;

private:
    uint16_t m_written, m_read;
};

}  // namespace

void OnFileSave(CCktDoc& doc) {
    if (doc.HasProbedSubcircuit()) {
        ShowMessage(kProbingRefusal);
        return;
    }
    doc.SetCompoundFileMode(false);
    CktDocHooks::Get().SetLoadMode(0x8000);
    doc.m_outputKind = 0;
    doc.m_fileKind = 0;
    EnterDefaultDirectory();
    const bool saved = doc.DoFileSave();
    // A circuit without a file is named by the save: the tree follows.
    CircuitCommandHooks::Get().ShowCircuitTitle(doc);
    if (saved) doc.DropAutosave();
    if (doc.IsPureDigital()) doc.UpdateWires(false, true, false);
}

bool SaveForProject(CCktDoc& doc) {
    doc.SetCompoundFileMode(false);
    CktDocHooks::Get().SetLoadMode(0x8000);
    doc.m_outputKind = 0;
    doc.m_fileKind = 0;
    EnterDefaultDirectory();
    const bool saved = doc.DoFileSave();
    if (saved) doc.DropAutosave();
    return saved;
}

void OnFileSaveAs(CCktDoc& doc) {
    WriteVersionKeeper keeper;
    if (doc.HasProbedSubcircuit()) {
        ShowMessage(kProbingRefusal);
        return;
    }
    doc.SetCompoundFileMode(false);
    EnterDefaultDirectory();
    // Unsaved work keeps its autosave file, listed: a cancelled or failed
    // save leaves the circuit as much at risk as before.
    if (doc.DoSave({})) doc.DropAutosave();
    CircuitCommandHooks::Get().ShowCircuitTitle(doc);
}

void OnSaveOldFormat(CCktDoc& doc) {
    WriteVersionKeeper keeper;
    if (doc.HasProbedSubcircuit()) {
        ShowMessage(kProbingRefusal);
        return;
    }
    FileVersionWritten = FileVersionRead = kFileVersionOlderFormat;
    doc.SetCompoundFileMode(false);
    EnterDefaultDirectory();
    if (doc.DoSave({})) doc.DropAutosave();
    CircuitCommandHooks::Get().ShowCircuitTitle(doc);
}

void OnSaveAlternate(CCktDoc& doc) {
    doc.m_fileKind = 1;
    doc.m_outputKind = 1;
    doc.DoFileSave();
}

void OnOpenAlternate(CCktDoc& /*doc*/) {
    CktDocHooks::Get().SetLoadMode(0x4000);
    CircuitCommandHooks::Get().OpenCircuitPrompt();
}

void OnSaveDeck(CCktDoc& doc) {
    doc.m_outputKind = 2;
    CDeckFormatDlgData format;
    format.format = 0;
    if (RunDialog(format) != DialogResult::Ok) return;
    if (format.format == 1 || format.format == 2) {
        ShowMessage(
            "Only Rezer3 format decks are supported at this time.  In later versions, the other "
            "formats will be supported.");
        return;
    }
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    request.filter = "Rezer Deck (*.net)|*.net|Text File (*.txt)|*.txt|All Files (*.*)|*.*||";
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    if (!path || path->empty()) return;
    doc.SaveDeckFile(*path, 0);
}

void OnCloseAllWindows(CCktDoc& doc) {
    if (doc.m_pProject != nullptr)
        doc.m_pProject->CloseAllDocuments();
    else
        doc.OnCloseDocument();
}

void OnSetNetlistTitle(CCktDoc& doc) {
    if (doc.m_netlistTitle.empty()) doc.m_netlistTitle = doc.GetTitle();
    CNetlistTitleDlgData data;
    data.title = doc.m_netlistTitle;
    if (RunDialog(data) != DialogResult::Ok) return;
    doc.m_netlistTitle = data.title;
}

void OnFitInView(CCktDoc& doc) {
    // Text is as wide as its font draws it at the zoom it is shown at, and
    // a font's width does not follow the zoom exactly: the texts measured
    // at the new zoom, a second fit takes in what they became.
    for (int pass = 0; pass < 2; ++pass) {
        CRect extent(0, 0, 1, 1);
        CCktView* view = doc.GetCktView();
        if (view != nullptr) {
            const CRect all = view->SelectionExtent(true);
            if (all.right > all.left || all.bottom > all.top) extent = all;
        }
        CircuitCommandHooks::Get().ZoomViewToRect(doc, extent);
        DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
        if (dc == nullptr) return;
        bool grew = false;
        for (CElementInList* e : doc.GetLetters())
            if (auto* letter = dynamic_cast<CLetter*>(e)) {
                const CRect before = letter->rect;
                letter->MeasureOnSheet(*dc, &doc);
                grew = grew || letter->rect.right > before.right ||
                       letter->rect.bottom > before.bottom;
            }
        if (!grew) return;
    }
}

void OnCreateNetlistDocument(CCktDoc& doc) {
    CircuitCommandHooks& hooks = CircuitCommandHooks::Get();
    if (CSimIF* simIF = doc.GetSimIF()) {
        simIF->m_goRun = 0;
        simIF->m_stateDisplayRun = 0;
    }
    if (doc.wiringChanged) doc.UpdateWires(false, true, false);
    std::string title = doc.GetTitle();
    title = title.substr(0, title.find('.'));
    CSimIF* netlistSimIF = nullptr;
    CDocument* netlist = hooks.OpenNetlistDocument(doc, title, netlistSimIF);
    if (netlist == nullptr) return;
    CCircuitWorkspace* workspace = hooks.Workspace();
    if (workspace == nullptr) return;
    auto project = std::make_unique<CCircuitProject>();
    project->SetNetlist(netlist, netlistSimIF);
    workspace->MakeUniqueProjectTitle(title, project.get());
    CCircuitProject* filed = project.release();
    workspace->AddProject(filed);
    workspace->SetActiveProject(filed);
}

#include "app/DocTemplates.h"

#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "platform/DocManager.h"
#include "platform/Document.h"
#include "platform/FilePaths.h"
#include "platform/FileVersion.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "platform/View.h"

// The circuit templates share their file type.
#define Z9_CIRCUIT_FILE_TYPE                                                                   \
    "\nZ9 Circuits (*.ckt)\n.ckt\nBenchtop.Document\nBencht Document\nZCIR\nV9 Ivova Circuit " \
    "Files"

namespace {

using K = TemplateInfo::Kind;

constexpr const char* kCreateFailed = "Failed to create empty document.";

}  // namespace

const TemplateInfo kTemplates[15] = {
    {708, "\nCircuit\nCircuit" Z9_CIRCUIT_FILE_TYPE, "CCktDoc", "CCktView", K::Circuit},
    {707, "\nDigCircuit\nCircuit" Z9_CIRCUIT_FILE_TYPE, "CCktDoc", "CCktView", K::Circuit},
    {716, "\nSchematic\nCircuit" Z9_CIRCUIT_FILE_TYPE, "CCktDoc", "CCktView", K::Circuit},
    {686, "\nGraph\nGraph\nGraph (*.gra)\n.gra\nGraph.Document\nGraph Document\nZGRA\nGraph Data",
     "CGraphDoc", "CGraphView", K::Multi},
    {704,
     "\nPolar\nPolar\nPolar Graph (*.pol)\n.pol\nGraph.Document\nGraph Document\nZGRA\nGraph Data",
     "CGraphDoc", "CPolarGraphView", K::Multi},
    {706,
     "\nSmith Graph\nSmith Graph\nSmith Graph (*.smi)\n.smi\nGraph.Document\nGraph "
     "Document\nZGRA\nGraph Data",
     "CGraphDoc", "CSmithGraphView", K::Multi},
    {696, "\nTable\nTable\nTable (*.tbl)\n.tbl\nGraph.Document\nGraph Document\nZGRA\nGraph Data",
     "CGraphDoc", "CTableView", K::Multi},
    {590, "\nBencht\nBencht\n\n\nBenchtop.Document\nBencht Document", "CTextDoc", "CLogView",
     K::Multi},
    {702,
     "\nDIGSimData\nDIGSimData\nDigital Trace (*.z9t)\n.z9t\nDIGSimData.Document\nDIGSimData "
     "Document\nZDIG\nDIGSimulation Data",
     "CGraphDoc", "CDigitalGraphView", K::Multi},
    {741,
     "\nDIGTable\nDIGtable\nDIG table (*.zdt)\n.zdt\nDIGTable.Document\nDIGtable "
     "Document\nZDIG\nDigital table",
     "CGraphDoc", "CTableView", K::Multi},
    {700,
     "\nNetlist\nNetlist\nNetlist (*.net)\n.net\nNetlist.Document\nNetlist Document\nTEXT\nNetlist",
     "CNetlistDoc", "CNetlistView", K::Multi},
    {688,
     "Symbol Window\nSymbol document\nSymbol\nSymbol (.sym)\n.sym\nSymbolDocument\nSymbol Document",
     "CSymedDoc", "CSymedView", K::Multi},
    {681, "\nSchematic\nCircuit" Z9_CIRCUIT_FILE_TYPE, "CSubcktDoc", "CCktView", K::Multi},
    {739,
     "\nText\nText\nText File (*.txt)\n.txt\nText.Document\nText Document\nTEXT\nText Document",
     "CTextDoc", "CTextView", K::Multi},
    {611,
     "\nSimulation Progress\nSimulation Progress\nSimulation Progress Files "
     "(*.log)\n.LOG\nIPCSrv.Document\nIPCSrv Document",
     "CIPCSrvDoc", "CIPCSrvView", K::NoFrame},
};

const TemplateInfo kSimResTemplate = {
    694,
    "\nSimRes\nSimRes\nSimulation Results (*.zsr)\n.zsr\nSimRes.Document\nSimRes "
    "Document\nZSRE\nSimulation Results",
    "CSimResParent", "", K::Multi};

namespace {

// Whether the path names a results file, matched against the results
// template's extensions the way every listed template is matched.
bool IsResultsFile(const std::string& path) {
    CDocOnlyTemplate results(kSimResTemplate.id, kSimResTemplate.docString,
                             kSimResTemplate.docClass, kSimResTemplate.viewClass);
    CDocument* open = nullptr;
    return results.MatchDocType(path, open) == CDocTemplate::yesAttemptNative;
}

}  // namespace

CDocument* CDocManagerEx::OpenDocumentFile(const std::string& path) {
    // No length limit: the whole path counts.
    std::string text = path;
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (const size_t quote = text.rfind('"'); quote != std::string::npos) text.resize(quote);
    // The results template is not in the list (its documents have no
    // window), so no listed template may claim a results file as a foreign
    // one: however the file is named to the manager (recent files, the
    // command line, a drop), the application's results reader opens it, as
    // Open Simulation Output does.
    if (IsResultsFile(text)) return Z9FrontEndApp::OpenResultsMember(FullPath(text));
    return CDocManager::OpenDocumentFile(text);
}

bool CDocManagerEx::DoPromptFileName(std::string& fileName, const std::string& title,
                                     unsigned flags, bool open, CDocTemplate* tmpl) {
    // Every opened circuit belongs to the template named "Circuit".
    const bool circuitSave = !open && tmpl != nullptr &&
                             SameNameNoCase(tmpl->GetDocString(CDocTemplate::docName), "Circuit");
    FileChooserRequest request = PromptRequest(
        fileName, title, flags, open, tmpl,
        circuitSave ? "Z9 Circuit v4.0 (*.ckt)|*.ckt|Z9 Circuit v2000 (*.ckt)|*.ckt|" : "");
    int chosenFilter = 1;
    request.chosenFilter = &chosenFilter;
    std::optional<std::string> chosen =
        open ? Ui::Get().ChooseOpenFile(request) : Ui::Get().ChooseSaveFile(request);
    if (!chosen) return false;
    if (circuitSave && (chosenFilter == 2 || chosenFilter == 3))
        FileVersionWritten = FileVersionRead = chosenFilter == 2 ? 128 : 80;
    fileName = *chosen;
    NoteChosenFile(fileName);
    return true;
}

std::string CircuitPathOfAutosave(const std::string& autosavePath, const std::string& extension) {
    // The writer replaces the last character of the extension of the file
    // name, so the name is cut at that extension's dot, not at the first
    // dot of the path (folders and names may hold dots of their own).
    const size_t slash = autosavePath.find_last_of('/');
    const size_t dot = autosavePath.rfind('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? autosavePath.substr(0, dot) : autosavePath) + extension;
}

CDocument* CCircuitDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
    const Z9FrontEndApp* app = Z9FrontEndApp::Get();
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    if (!CreateDocumentAndFrame(doc, frame)) return nullptr;
    // The second open of an older circuit reads it from its compound file.
    if (!path.empty() && app != nullptr && app->m_bCompoundFileOpen) doc->SetCompoundFileMode(true);
    auto* circuit = dynamic_cast<CCktDoc*>(doc);
    if (path.empty()) {
        if (!InitNewDocument(doc, makeVisible)) {
            Discard(doc, frame);
            return nullptr;
        }
    } else {
        const bool autosave = path.back() == '~';
        if (autosave && circuit != nullptr) circuit->m_autosaveSerializing = true;
        const bool read = doc->OnOpenDocument(path);
        if (circuit != nullptr) circuit->m_autosaveSerializing = false;
        if (!read) {
            Discard(doc, frame);
            return nullptr;
        }
        if (TakeReadFile(doc, path) && autosave) {
            const std::vector<std::string> exts = GetExtensions();
            doc->SetPathName(CircuitPathOfAutosave(path, exts.empty() ? ".ckt" : exts.front()));
            doc->SetTitle(doc->GetTitle() + " (recovered)");
            // Unsaved work: the autosave copy and its entry stay until the
            // circuit is saved or closed.
            doc->SetModifiedFlag(true);
            if (circuit != nullptr) circuit->m_autosavePath = FullPath(path);
        }
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

CDocument* CNoFrameTemplate::OpenDocumentFile(const std::string& path, bool) {
    return CDocTemplate::OpenDocumentFile(path, false);
}

CFrameWnd* CDocOnlyTemplate::CreateNewFrame(CDocument*, bool& windowless) {
    windowless = true;
    return nullptr;
}

CDocument* CDocOnlyTemplate::OpenDocumentFile(const std::string& path, bool) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) {
        ShowMessage(kCreateFailed, MsgButtons::Ok, MsgIcon::Error);
        return nullptr;
    }
    if (!path.empty()) {
        if (!doc->OnOpenDocument(path)) {
            DestroyDocument(doc);
            return nullptr;
        }
        doc->SetPathName(path);
        return doc;
    }
    if (!InitNewDocument(doc, true)) {
        DestroyDocument(doc);
        return nullptr;
    }
    return doc;
}

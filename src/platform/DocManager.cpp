/*
 * Picks the template for a file and runs the prompts, saves and closes that span the templates. An
 * open resolves the path, asks the templates in the order they were added how well it fits, and
 * then either activates the document that already has it or passes the path to the winner. The
 * manager keeps no list of documents: GetDocuments gathers them from the templates on each call.
 * Templates sit in two lists, one for their order and one for ownership.
 */
#include "platform/DocManager.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Document.h"
#include "platform/FilePaths.h"
#include "platform/Ui.h"
#include "platform/View.h"

CDocManager::~CDocManager() {
    // Templates with auto-delete off belong to someone else.
    for (std::unique_ptr<CDocTemplate>& tmpl : m_owned)
        if (!tmpl->m_bAutoDelete) static_cast<void>(tmpl.release());
}

void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
    // A second add of the same template is ignored; otherwise two owning pointers would delete it
    // twice.
    if (tmpl == nullptr || std::ranges::find(m_templates, tmpl) != m_templates.end()) return;
    m_templates.push_back(tmpl);
    m_owned.emplace_back(tmpl);
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
    const std::string full = FullPath(path);
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* tmpl : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = tmpl->MatchDocType(full, match);
        // Strictly greater, so the earlier template wins a tie. With answers foreign, native,
        // native the second template is taken, and one that answers noAttempt is never chosen.
        if (c > bestMatch) {
            bestMatch = c;
            best = tmpl;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open != nullptr) {
        if (CView* view = open->GetFirstView()) {
            if (CFrameWnd* frame = view->GetParentFrame()) {
                frame->ActivateFrame();
                CApplication* app = CApplication::Current();
                CFrameWnd* main = app != nullptr ? app->GetMainWnd() : nullptr;
                if (main != nullptr && main != frame) main->ActivateFrame();
            }
        }
        return open;
    }
    // Reached with no templates at all, or when each one answered noAttempt.
    if (best == nullptr) {
        ShowMessage(kFailedToOpenDocument, MsgButtons::Ok, MsgIcon::Error);
        return nullptr;
    }
    return best->OpenDocumentFile(full);
}

std::string CDocManager::DialogTitle(const std::string& title, bool open) {
    if (!title.empty()) return title;
    return open ? "Open" : "Save As";
}

// Builds the filter as name|patterns pairs closed by a double bar. A template named "Circuits"
// with ".ckt" gives "Circuits|*.ckt|All Files (*.*)|*.*||". Templates without a filter name or
// extensions add nothing, and the first one that supplies a default extension keeps it.
FileChooserRequest CDocManager::PromptRequest(const std::string& fileName, const std::string& title,
                                              unsigned flags, bool open, CDocTemplate* tmpl,
                                              const std::string& moreFilters) const {
    FileChooserRequest request;
    request.title = DialogTitle(title, open);
    request.flags = flags | kOfnHideReadOnly | kOfnOverwritePrompt;
    std::string filter;
    const auto append = [&](CDocTemplate* t) {
        const std::string patterns = t->GetFilterPatterns();
        if (patterns.empty()) return;
        filter += t->GetDocString(CDocTemplate::filterName) + "|" + patterns + "|";
        if (request.defaultExt.empty()) {
            // Without the dot. An open dialog gets none from a list of
            // several, so a typed name is completed by the filter instead;
            // a save adds the first, never the list itself.
            const std::vector<std::string> exts = t->GetExtensions();
            if (!open || exts.size() == 1) request.defaultExt = exts.front().substr(1);
        }
    };
    if (tmpl != nullptr) {
        append(tmpl);
    } else {
        for (CDocTemplate* t : m_templates) append(t);
    }
    request.filter = filter + moreFilters + "All Files (*.*)|*.*||";
    request.fileName = fileName;
    // An open looks where the user last chose a file; a save starts where
    // the Ui service places every save.
    if (open && request.fileName.empty() && !m_lastFolder.empty())
        request.fileName = m_lastFolder + "/";
    // A save proposes one name, not a list.
    if (!open) {
        // A proposal of "a.ckt;b.ckt" becomes "a.ckt".
        if (const size_t semi = request.fileName.find(';'); semi != std::string::npos)
            request.fileName.resize(semi);
    }
    return request;
}

bool CDocManager::DoPromptFileName(std::string& fileName, const std::string& title, unsigned flags,
                                   bool open, CDocTemplate* tmpl) {
    const FileChooserRequest request = PromptRequest(fileName, title, flags, open, tmpl, {});
    std::optional<std::string> chosen =
        open ? Ui::Get().ChooseOpenFile(request) : Ui::Get().ChooseSaveFile(request);
    // On cancel the caller's fileName and the remembered folder stay as they were.
    if (!chosen) return false;
    fileName = *chosen;
    NoteChosenFile(fileName);
    return true;
}

// "/home/u/a.ckt" stores "/home/u". A name without a slash, or a file directly under the root,
// leaves the earlier folder in place.
void CDocManager::NoteChosenFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) m_lastFolder = path.substr(0, slash);
}

// Stops at the first document whose SaveModified answers false, through a cancel or a failed save;
// documents saved before it stay saved.
bool CDocManager::SaveAllModified() {
    for (CDocument* doc : GetDocuments())
        if (!doc->SaveModified()) return false;
    return true;
}

void CDocManager::CloseAllDocuments() {
    for (CDocTemplate* tmpl : m_templates) tmpl->CloseAllDocuments();
}

int CDocManager::GetOpenDocumentCount() const { return static_cast<int>(GetDocuments().size()); }

// Returns a fresh list in template order, so a caller can walk it while the templates' own lists
// change.
std::vector<CDocument*> CDocManager::GetDocuments() const {
    std::vector<CDocument*> docs;
    for (CDocTemplate* tmpl : m_templates)
        docs.insert(docs.end(), tmpl->GetDocuments().begin(), tmpl->GetDocuments().end());
    return docs;
}

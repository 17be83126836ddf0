/*
 * Creates documents by class name, joins them to a frame and fills them from a file or as new
 * ones. OpenDocumentFile drives the steps: document and frame first, then the contents, then the
 * title or path, and last the frame's initial update; a failure on the way discards what was made.
 * m_docs lists the documents that belong to the template, while m_owned holds those it must
 * delete, so a document can be listed without being owned. Each listed document points back
 * through m_pDocTemplate, and the two sides are changed together.
 */
#include "platform/DocTemplate.h"

#include <algorithm>

#include "platform/Document.h"
#include "platform/FilePaths.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "platform/View.h"

namespace {
constexpr const char* kCreateFailed = "Failed to create empty document.";
}

// Empty pieces are dropped: ".a;;.b" gives ".a" and ".b". Callers rely on no entry being empty
// when they strip its first character.
std::vector<std::string> SplitExtensions(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

CDocTemplate::CDocTemplate(int resourceId, std::string docString, std::string docClass,
                           std::string viewClass)
    : m_resourceId(resourceId),
      m_docString(std::move(docString)),
      m_docClass(std::move(docClass)),
      m_viewClass(std::move(viewClass)) {}

// The back pointers are cleared before the owned documents are deleted, so their destructors do
// not call RemoveDocument on a template that is going away.
CDocTemplate::~CDocTemplate() {
    // Documents still open go with their template.
    for (CDocument* doc : m_docs) doc->m_pDocTemplate = nullptr;
    m_docs.clear();
    m_owned.clear();
}

// Skips `index` newlines and takes the text up to the next one: index 1 of "A\nB\nC" starts at 2,
// ends at 3 and gives "B". A field that is present but empty also answers false.
bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
    out.clear();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_docString.find('\n', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const size_t end = m_docString.find('\n', start);
    out = m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
    std::string out;
    GetDocString(out, index);
    return out;
}

std::vector<std::string> CDocTemplate::GetExtensions() const {
    return SplitExtensions(GetDocString(filterExt));
}

std::string CDocTemplate::GetFilterPatterns() const {
    const std::string name = GetDocString(filterName);
    const std::vector<std::string> exts = GetExtensions();
    if (name.empty() || exts.empty()) return {};
    std::string patterns;
    for (const std::string& ext : exts) {
        if (!patterns.empty()) patterns += ';';
        patterns += "*" + ext;
    }
    return patterns;
}

// An open document is looked for first, since that answer outranks an extension match. For
// "a.b.CKT" the text compared is ".CKT", so a listed extension containing two dots can never
// match. This version never answers noAttempt: a path that fits nothing is still foreign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& match) {
    match = nullptr;
    for (CDocument* doc : m_docs) {
        if (SameFile(doc->GetPathName(), path)) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string_view ext = std::string_view(name).substr(dot);
        for (const std::string& candidate : GetExtensions())
            if (SameNameNoCase(ext, candidate)) return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
    const ClassRecord* record = ClassRecord::Find(m_docClass);
    if (record == nullptr || record->create == nullptr) return nullptr;
    // The unique_ptr deletes the object if it turns out not to be a CDocument; ownership moves to
    // m_owned once the cast succeeds.
    std::unique_ptr<Persistent> object(record->create());
    auto* doc = dynamic_cast<CDocument*>(object.get());
    if (doc == nullptr) return nullptr;
    object.release();
    m_owned.emplace_back(doc);
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, bool& windowless) {
    // Lets the caller tell a template without a maker, which is fine, from a maker that failed;
    // both return null.
    windowless = !m_frameMaker;
    if (windowless) return nullptr;
    return m_frameMaker(*this, *doc);
}

// Moves only the listing. A document owned by another template remains in that template's m_owned;
// TransferDocument moves ownership too.
void CDocTemplate::AddDocument(CDocument* doc) {
    if (doc == nullptr || std::ranges::find(m_docs, doc) != m_docs.end()) return;
    if (doc->m_pDocTemplate != nullptr && doc->m_pDocTemplate != this)
        doc->m_pDocTemplate->RemoveDocument(doc);
    doc->m_pDocTemplate = this;
    m_docs.push_back(doc);
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    std::erase(m_docs, doc);
    // The back pointer is cleared only while it still names this template.
    if (doc != nullptr && doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

// Ownership is taken out first and handed over last, so the document stays alive while it changes
// lists. Null, or a transfer to the same template, does nothing.
void CDocTemplate::TransferDocument(CDocument* doc, CDocTemplate& target) {
    if (doc == nullptr || &target == this) return;
    std::unique_ptr<CDocument> owned;
    const auto it = std::ranges::find_if(m_owned, [&](const auto& p) { return p.get() == doc; });
    if (it != m_owned.end()) {
        owned = std::move(*it);
        m_owned.erase(it);
    }
    RemoveDocument(doc);
    target.AddDocument(doc);
    if (owned) target.m_owned.push_back(std::move(owned));
}

// Leaves the list before deletion, so the document's destructor finds no template to call back. A
// document that is not owned is only unlisted and lives on; for an owned one the pointer is dead
// afterwards.
void CDocTemplate::DestroyDocument(CDocument* doc) {
    RemoveDocument(doc);
    const auto it = std::ranges::find_if(m_owned, [&](const auto& p) { return p.get() == doc; });
    if (it != m_owned.end()) m_owned.erase(it);
}

void CDocTemplate::CloseAllDocuments() {
    while (!m_docs.empty()) {
        CDocument* doc = m_docs.back();
        // Looked up before the close, because OnCloseDocument may delete the document. After it,
        // an owned document is touched only if it is still last in the list, which shows that it
        // survived. Either way it has left the list, so the loop ends.
        const bool owned =
            std::ranges::any_of(m_owned, [&](const auto& p) { return p.get() == doc; });
        doc->OnCloseDocument();
        // A document that stayed (auto-delete off) leaves the list anyway.
        if (!owned || (!m_docs.empty() && m_docs.back() == doc)) RemoveDocument(doc);
    }
}

// With the name "Circuit" and a count of 2 the title is "Circuit3". The count itself is raised by
// the callers once the document is accepted, so a failed attempt does not use up a number.
void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    std::string title = GetDocString(docName);
    if (title.empty()) title = "Untitled";
    doc->SetTitle(title + std::to_string(m_nUntitledCount + 1));
}

bool CDocTemplate::CreateDocumentAndFrame(CDocument*& doc, CFrameWnd*& frame) {
    frame = nullptr;
    doc = CreateNewDocument();
    if (doc == nullptr) {
        ShowMessage(kCreateFailed, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // A frame that fails half way must not take the document with it.
    const bool autoDelete = doc->m_bAutoDelete;
    // A view leaving during a failed frame creation would otherwise reach OnChangedViewList, which
    // closes and destroys the document while this method still uses it.
    doc->m_bAutoDelete = false;
    bool windowless = false;
    frame = CreateNewFrame(doc, windowless);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr && !windowless) {
        ShowMessage(kCreateFailed, MsgButtons::Ok, MsgIcon::Error);
        DestroyDocument(doc);
        doc = nullptr;
        return false;
    }
    return true;
}

// The title and the embedded flag are set before OnNewDocument, so an override can already see
// them.
bool CDocTemplate::InitNewDocument(CDocument* doc, bool makeVisible) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = true;
    if (!doc->OnNewDocument()) return false;
    ++m_nUntitledCount;
    return true;
}

void CDocTemplate::Discard(CDocument* doc, CFrameWnd* frame) {
    if (frame != nullptr) {
        // The document outlives its frame here so it is destroyed once.
        const bool autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = false;
        frame->DestroyFrame();
        doc->m_bAutoDelete = autoDelete;
    }
    DestroyDocument(doc);
}

// The initial update comes last, so the views first draw finished contents.
CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    if (!CreateDocumentAndFrame(doc, frame)) return nullptr;
    if (path.empty()) {
        if (!InitNewDocument(doc, makeVisible)) {
            Discard(doc, frame);
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            Discard(doc, frame);
            return nullptr;
        }
        TakeReadFile(doc, path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// For a partly read document the path is left unset, which makes the next DoFileSave ask for a
// name instead of writing over the source file. The flag is cleared so it applies to one read.
bool CDocTemplate::TakeReadFile(CDocument* doc, const std::string& path) {
    if (!doc->m_bReadInPart) {
        doc->SetPathName(path);
        return true;
    }
    doc->m_bReadInPart = false;
    SetDefaultTitle(doc);
    ++m_nUntitledCount;
    return false;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible) {
    if (frame != nullptr) frame->InitialUpdateFrame(doc, makeVisible);
}

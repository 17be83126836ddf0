/*
 * Holds a document's path, title, modified flag and views, and carries its contents between memory
 * and disk. Opening reads the bytes and runs Serialize over them; saving runs Serialize into an
 * archive and then writes that to the file. Closing can start from OnCloseDocument or from the
 * last view leaving, and both end in the template destroying an auto-delete document, so code must
 * not touch the object after such a call. The save paths run from SaveModified through DoFileSave
 * and DoSave to OnSaveDocument, and a false result at any stage means the caller should not go on.
 */
#include "platform/Document.h"

#include <unistd.h>

#include <algorithm>

#include "platform/Application.h"
#include "platform/CompoundFile.h"
#include "platform/DocManager.h"
#include "platform/DocTemplate.h"
#include "platform/FilePaths.h"
#include "platform/FileWriteError.h"
#include "platform/SaveFolders.h"
#include "platform/Ui.h"
#include "platform/View.h"

Z9_IMPLEMENT_DYNAMIC(CDocument, Persistent)

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Pointers are cleared directly rather than through RemoveView, which would call
    // OnChangedViewList and could start a close in the middle of destruction.
    for (CView* view : m_views) view->m_pDocument = nullptr;
    m_views.clear();
    if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->SetWindowTitle(title);
}

// The title follows the path: saving as "/home/u/a.ckt" titles the windows "a.ckt".
void CDocument::SetPathName(const std::string& path, bool addToRecentList) {
    m_strPathName = FullPath(path);
    SetTitle(FileNameOf(m_strPathName));
    if (addToRecentList)
        if (CApplication* app = CApplication::Current()) app->AddToRecentFileList(m_strPathName);
}

CView* CDocument::FindView(const char* className) const {
    for (CView* view : m_views)
        if (std::string_view(view->ClassName()) == className) return view;
    return nullptr;
}

void CDocument::AddView(CView* view) {
    if (view == nullptr || std::ranges::find(m_views, view) != m_views.end()) return;
    // Leaving the earlier document may close and destroy it, if this was its last view.
    if (view->m_pDocument != nullptr && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    const auto it = std::ranges::find(m_views, view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // Must stay last: with the last view gone this call may destroy the document.
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, long hint) {
    // A copy, so a view that joins or leaves during an update does not invalidate the loop.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender) view->OnUpdate(sender, hint);
}

void CDocument::OnChangedViewList() {
    // The last window of a document made for a window closes the document.
    if (m_views.empty() && m_bAutoDelete && m_pDocTemplate != nullptr && !m_closing)
        OnCloseDocument();
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

// The existence check comes before DeleteContents, so a missing file leaves the present contents
// alone. Later failures empty the document, so half-read data is not kept.
bool CDocument::OnOpenDocument(const std::string& path) {
    if (!FileExists(path)) {
        ShowMessage(path + " was not found.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    DeleteContents();
    // Dirty while loading, so a half-read document is never taken for saved.
    SetModifiedFlag(true);
    std::vector<uint8_t> bytes;
    // Remembered here because ReadDocumentBytes clears the flag. That method reports compound file
    // failures itself, so the message below is for plain files only.
    const bool compound = m_compoundFile;
    if (!ReadDocumentBytes(path, bytes)) {
        DeleteContents();
        if (!compound) ShowMessage("Unexpected file format.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    try {
        Archive ar(bytes);
        ar.ReadWhole([&] { Serialize(ar); });
    } catch (const ArchiveError&) {
        DeleteContents();
        ShowMessage("Unexpected file format.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::ReadDocumentBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const bool compound = m_compoundFile;
    // The flag counts for one read; it has to be set again before the next compound file.
    m_compoundFile = false;
    if (!compound) {
        try {
            bytes = Archive::ReadFile(path);
        } catch (const ArchiveError&) {
            return false;
        }
        return true;
    }
    std::string error;
    std::unique_ptr<CompoundFile> file = CompoundFile::Open(path, error);
    if (file == nullptr || !file->ReadStream(kDocumentStreamName, bytes, error)) {
        ShowMessage("Failed to open document.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The storages beside the document stream are not loaded. Their names are kept so that the
    // next save can tell the user what will be lost.
    m_droppedItems = file->Storages();
    return true;
}

void CDocument::TellDroppedItems() {
    if (m_droppedItems.empty()) return;
    std::string names;
    for (const std::string& name : m_droppedItems) names += (names.empty() ? "" : ", ") + name;
    // Cleared before the message, so the user is told once and not at each later save.
    m_droppedItems.clear();
    ShowMessage("The embedded items of the older file (" + names +
                    ") cannot be kept in the saved file and are left out.",
                MsgButtons::Ok, MsgIcon::Warning);
}

// Everything is serialised before the file is touched, so an error in Serialize leaves the file on
// disk as it was.
bool CDocument::OnSaveDocument(const std::string& path) {
    TellDroppedItems();
    Archive ar;
    try {
        Serialize(ar);
    } catch (const ArchiveError&) {
        ShowMessage("Failed to save document.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return WriteArchiveFile(ar, path);
}

std::string FailedToSaveMessage(const std::string& path, const ArchiveError& error) {
    std::string text = "Failed to save document.\n" + path;
    // The reason is added only when the error is a FileWriteError; other archive errors give just
    // the path.
    if (const auto* refused = dynamic_cast<const FileWriteError*>(&error))
        text += ": " + refused->Reason();
    return text;
}

bool CDocument::WriteArchiveFile(Archive& ar, const std::string& path) {
    try {
        ar.WriteFile(path);
    } catch (const ArchiveError& error) {
        ShowMessage(FailedToSaveMessage(path, error), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Reached only after the write succeeded, so a failed save leaves the document modified.
    SetModifiedFlag(false);
    return true;
}

// The m_closing flag keeps OnChangedViewList from starting a second close when the last view is
// removed below.
void CDocument::OnCloseDocument() {
    m_closing = true;
    // Frames go first; their views leave this document as they go.
    while (!m_views.empty()) {
        CView* view = m_views.front();
        if (CFrameWnd* frame = view->GetParentFrame()) {
            frame->DestroyFrame();
        }
        // Does nothing if destroying the frame already removed the view. Otherwise it takes the
        // view off the list, so each pass makes progress even for a view without a frame.
        RemoveView(view);
    }
    DeleteContents();
    m_closing = false;
    // The object may be deleted here, so nothing may follow; m_closing is reset before it for
    // documents that live on.
    if (m_bAutoDelete && m_pDocTemplate != nullptr) m_pDocTemplate->DestroyDocument(this);
}

// True means the caller may go on: nothing to save, saved, or the user chose No. False covers both
// Cancel and a Yes whose save failed or was abandoned.
bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (
        ShowMessage("Save changes to " + name + "?", MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgAnswer::Cancel:
            return false;
        case MsgAnswer::Yes:
            return DoFileSave();
        default:
            return true;
    }
}

// Asks only when no other frame shows the document, since closing one of several windows loses
// nothing.
bool CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : m_views)
        if (view->GetParentFrame() != nullptr && view->GetParentFrame() != frame) return true;
    return SaveModified();
}

// "Circuit1" with ".ckt" gives "Circuit1.ckt", while "My plan" is cut at the space to "My.ckt". A
// title that starts with such a character proposes nothing, not a bare extension.
std::string CDocument::ProposedFileName() const {
    std::string name = m_strTitle;
    // Characters the shell would take apart end the proposal.
    const size_t bad = name.find_first_of(" #%;/\\");
    if (bad != std::string::npos) name.resize(bad);
    if (!name.empty()) name += DefaultSaveExtension();
    return name;
}

std::string CDocument::DefaultSaveExtension() const {
    if (m_pDocTemplate == nullptr) return {};
    const std::vector<std::string> exts = m_pDocTemplate->GetExtensions();
    return exts.empty() ? std::string() : exts.front();
}

// An empty path asks the user, starting from the current path. With `replace` false the file is
// written as a copy, and the document keeps its own path and title.
bool CDocument::DoSave(const std::string& path, bool replace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = m_strPathName;
        if (replace && newName.empty()) newName = ProposedFileName();
        CApplication* app = CApplication::Current();
        CDocManager* manager = app != nullptr ? app->GetDocManager() : nullptr;
        bool chosen = false;
        // Without a manager the Ui service is asked directly, with no filter or default extension.
        if (manager != nullptr) {
            chosen = manager->DoPromptFileName(newName, replace ? "Save As" : "Save a Copy As",
                                               kOfnHideReadOnly | kOfnPathMustExist, false,
                                               m_pDocTemplate);
        } else {
            FileChooserRequest request;
            request.title = replace ? "Save As" : "Save a Copy As";
            request.fileName = newName;
            std::optional<std::string> answer = Ui::Get().ChooseSaveFile(request);
            chosen = answer.has_value();
            if (chosen) newName = *answer;
        }
        if (!chosen) return false;
    }
    // A failed save is replaced atomically, so the file on disk is still
    // the earlier one: nothing half written to remove.
    if (!OnSaveDocument(newName)) return false;
    if (replace) SetPathName(newName);
    return true;
}

// For a deleted "/home/u/a.ckt" the access check fails, so DoSave gets an empty path and prompts
// with the old path as its proposal.
bool CDocument::DoFileSave() {
    // A file that is gone or read-only is saved under a name the user picks;
    // so is an installed example, whatever its permissions let this process
    // do.
    if (m_strPathName.empty() || ::access(m_strPathName.c_str(), W_OK) != 0 ||
        SaveFolders::IsInExamplesFolder(m_strPathName))
        return DoSave({});
    return DoSave(m_strPathName);
}

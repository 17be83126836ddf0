#pragma once
// The base of every document: title, path, modified mark, the template it
// came from and the views that show it, with the framework's open, save and
// close steps. A document a template made is owned by that template; any
// other document is owned by whoever made it.
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/CmdTarget.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget, public Persistent {
    Z9_DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    // Detaches the views still showing it and leaves its template's list.
    ~CDocument() override;

    // The class name documents are told apart by ("CCktDoc").
    const char* ClassName() const { return GetClassRecord()->name; }

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // Takes the path made full and titles the document with the file name;
    // the path joins the recent-file list when asked.
    virtual void SetPathName(const std::string& path, bool addToRecentList = true);
    // Forgets the path and the title stays.
    void ClearPathName() { m_strPathName.clear(); }

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // ---- views ----
    const std::vector<CView*>& GetViews() const { return m_views; }
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    // The first view of that run-time class name, or none.
    CView* FindView(const char* className) const;
    void AddView(CView* view);
    void RemoveView(CView* view);
    void UpdateAllViews(CView* sender, long hint = 0);
    virtual void OnChangedViewList();

    // ---- life ----
    virtual void DeleteContents() {}
    virtual bool OnNewDocument();
    // Reads the whole file and loads it through Serialize; a file that
    // cannot be read or loaded is reported and answers false.
    virtual bool OnOpenDocument(const std::string& path);
    // Stores through Serialize and replaces the file in one step; a failure
    // is reported and leaves the old file as it was.
    virtual bool OnSaveDocument(const std::string& path);
    // Closes every frame showing it, empties it, and when a template owns it
    // and auto-delete is on, destroys it: the caller must not touch it then.
    virtual void OnCloseDocument();
    // The save question for a modified document: Yes saves, No discards,
    // Cancel (or a failed save) answers false.
    virtual bool SaveModified();
    // True when the frame may close: another frame still shows the document,
    // or the save question let it go.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd* frame) {}
    // Saves to `path`, or asks for a name when it is empty (proposing the
    // document's path or title); `replace` makes the saved file the
    // document's path. False when cancelled or failed.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // Save: to the document's path, else through Save As.
    virtual bool DoFileSave();

    // Compound-file mode: the next open reads the document's archive from
    // the document stream of a compound file (older documents are kept so).
    // Every open turns it off again.
    void SetCompoundFileMode(bool on) { m_compoundFile = on; }
    bool IsCompoundFileMode() const { return m_compoundFile; }

    // Documents a template made are destroyed when closed.
    bool m_bAutoDelete = true;
    // Made for another document's use, never shown in a window.
    bool m_bEmbedded = false;
    // Set by a read that kept only part of its file: what was read is not
    // that file, so the open leaves the document untitled and no save of
    // it replaces the file.
    bool m_bReadInPart = false;

protected:
    // The bytes of the file, or in compound-file mode those of its document
    // stream (the file's other storages, embedded items, are noted as items
    // a save drops). False when they cannot be read; a compound file that
    // cannot has been reported then.
    bool ReadDocumentBytes(const std::string& path, std::vector<uint8_t>& bytes);
    // Before a save: the embedded items an older file held cannot go into
    // the saved file; the user is told once which ones.
    void TellDroppedItems();
    // Writes what `ar` holds to `path`; a failed write is told to the user
    // and leaves the modified flag as it was.
    bool WriteArchiveFile(Archive& ar, const std::string& path);
    // Text the save dialog proposes when the document has no path: the
    // title cut before the first character the shell would take apart, and
    // the default extension.
    std::string ProposedFileName() const;
    // With its "."; the template's first extension by default.
    virtual std::string DefaultSaveExtension() const;

private:
    friend class CDocTemplate;
    friend class CView;
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    bool m_closing = false;
    bool m_compoundFile = false;
    std::vector<std::string> m_droppedItems;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};

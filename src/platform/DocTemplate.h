#pragma once
// A document template ties a kind of document to its frame and view and to
// its document string, up to nine fields separated by '\n': window title,
// document name, file-new name, filter name, extensions (".ckt", several
// joined by ';'), file type id, file type name, type code, description.
// The template creates its documents by class name, keeps them, and opens
// files into them; the UI registers a maker for the frame and view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CmdTarget.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle = 0,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
        fileTypeCode,
        fileTypeDescription,
    };
    // How well a path fits; higher wins.
    enum Confidence {
        noAttempt = 0,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };
    // Makes the frame and view of a new document (the view joins the
    // document); null when it cannot. The frame belongs to the UI.
    using FrameMaker = std::function<CFrameWnd*(CDocTemplate& tmpl, CDocument& doc)>;

    CDocTemplate(int resourceId, std::string docString, std::string docClass,
                 std::string viewClass);
    ~CDocTemplate() override;

    int GetResourceId() const { return m_resourceId; }
    const std::string& GetDocClassName() const { return m_docClass; }
    const std::string& GetViewClassName() const { return m_viewClass; }
    // The field, empty when the string has fewer fields; false then.
    bool GetDocString(std::string& out, DocStringIndex index) const;
    std::string GetDocString(DocStringIndex index) const;
    // The extensions of the list, each with its ".", in order.
    std::vector<std::string> GetExtensions() const;
    // The file dialog filter of this template: its filter name, then
    // "*"+extension for each, joined by ';'; empty when the name or the list
    // is empty.
    std::string GetFilterPatterns() const;

    // Already open when a document of this template has the same file;
    // native when the path's text from its last "." equals one of the
    // extensions (any letter case); else foreign. `match` gets the open one.
    virtual Confidence MatchDocType(const std::string& path, CDocument*& match);

    // A new document of the template's class, joined to its list; null when
    // the class is unknown.
    virtual CDocument* CreateNewDocument();
    // The frame and view for the document from the registered maker. With
    // no maker the document lives without windows and this answers null
    // with `windowless` set.
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, bool& windowless);
    // An empty path makes a new untitled document; else the file is read.
    // Null when it failed (already reported).
    virtual CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible);
    // The document name and a running number ("Circuit1").
    virtual void SetDefaultTitle(CDocument* doc);

    void SetFrameMaker(FrameMaker maker) { m_frameMaker = std::move(maker); }
    bool HasFrameMaker() const { return static_cast<bool>(m_frameMaker); }

    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    // Closes each of its documents (no questions).
    void CloseAllDocuments();
    // Destroys a document this template made.
    void DestroyDocument(CDocument* doc);
    // Takes a document made elsewhere into the list (not owned).
    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    // Hands a document of this template to another one: it leaves this
    // list for the target's, and the target owns it when this one did.
    void TransferDocument(CDocument* doc, CDocTemplate& target);

    int m_nUntitledCount = 0;
    // The manager deletes templates with this set.
    bool m_bAutoDelete = true;

protected:
    // Steps of the open shared by the derived templates. False when the
    // document could not be made; `doc` and `frame` are then cleaned up.
    bool CreateDocumentAndFrame(CDocument*& doc, CFrameWnd*& frame);
    // The new-document branch: default title, initialise; counts one more.
    bool InitNewDocument(CDocument* doc, bool makeVisible);
    // Throws the document and its frame away after a failed step.
    void Discard(CDocument* doc, CFrameWnd* frame);
    // After a read: the document takes the file's path; read only in part,
    // it is titled as a new document instead (Save asks for a name) and
    // this answers false.
    bool TakeReadFile(CDocument* doc, const std::string& path);

private:
    int m_resourceId;
    std::string m_docString;
    std::string m_docClass;
    std::string m_viewClass;
    FrameMaker m_frameMaker;
    std::vector<CDocument*> m_docs;
    std::vector<std::unique_ptr<CDocument>> m_owned;
};

// Splits a ';'-separated extension list ("" gives none).
std::vector<std::string> SplitExtensions(const std::string& list);

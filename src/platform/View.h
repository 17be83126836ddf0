#pragma once
// A view shows one document inside a frame window. The UI builds the real
// windows; the core talks to them through these two classes, so opening,
// activating and closing documents run the same with no window at all.
#include <string>

#include "platform/CmdTarget.h"

class CDocument;
class CFrameWnd;

class CView : public CCmdTarget {
public:
    CView() = default;
    // Leaves its document's list of views.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Joins the document's views (leaving the previous document's).
    void AttachDocument(CDocument* doc);
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    void SetParentFrame(CFrameWnd* frame) { m_pFrame = frame; }

    // The run-time class name other code tests ("CCktView", "CTextView").
    virtual const char* ClassName() const = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(CView* sender, long hint) {}
    virtual void OnActivateView(bool activate) {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

// Show commands of a frame.
enum ShowCommand : int {
    kShowDefault = -1,
    kShowHide = 0,
    kShowNormal = 1,
    kShowMinimized = 2,
    kShowMaximized = 3,
    kShowRestore = 9,
};

// A window that holds views: the main frame and each document's child frame.
class CFrameWnd : public CCmdTarget {
public:
    // Shows the frame with the command and brings it to the top.
    virtual void ActivateFrame(int showCommand = kShowDefault) = 0;
    // The view that has the focus in this frame, or none.
    virtual CView* GetActiveView() const = 0;
    // For the main frame: the active document frame; a child answers itself.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // A close request handled later, with the usual questions.
    virtual void PostClose() = 0;
    // A close asked now, with the usual questions; false when refused.
    virtual bool SendClose() = 0;
    // Gone at once, no questions: its views leave their documents.
    virtual void DestroyFrame() = 0;
    virtual void SetWindowTitle(const std::string& title) {}
    // Runs each view's first update, then shows the frame (hidden when not
    // visible).
    virtual void InitialUpdateFrame(CDocument* doc, bool makeVisible);
};

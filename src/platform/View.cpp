/*
 * Keeps views and their document linked, and gives a frame's own views their first update before
 * showing it.
 */
#include "platform/View.h"

#include "platform/Document.h"

CView::~CView() {
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void CView::AttachDocument(CDocument* doc) {
    if (doc == m_pDocument) return;
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
    if (doc != nullptr) doc->AddView(this);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible) {
    if (doc != nullptr) {
        // Iterates over a copy, so a view joining or leaving the document during its update cannot
        // invalidate the loop.
        const std::vector<CView*> views = doc->GetViews();
        for (CView* view : views)
            if (view->GetParentFrame() == this) view->OnInitialUpdate();
        SetWindowTitle(doc->GetTitle());
    }
    ActivateFrame(makeVisible ? kShowDefault : kShowHide);
}

// A device dragged out of the parts trees onto the view: the hand-off of
// its name, the drag over the view and the drop.
#include "document/CktDoc.h"
#include "editor/CktView.h"

void CCktView::BeginPartDragFromTrees(const std::string& deviceName) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || deviceName.empty()) return;
    if (deviceName != m_placeName) m_placeMayAsk = -1;
    m_placeName = deviceName;
    m_bDropPending = false;
    doc->editorState = 9;
}

bool CCktView::HandedOverPartWaitsForDrop() {
    if (m_placeMayAsk < 0) m_placeMayAsk = PlacingMayAsk(m_placeName) ? 1 : 0;
    return m_placeMayAsk != 0;
}

void CCktView::DragPartOver(CPoint device) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // A dialog opened here would run inside the drag, which goes on under
    // it and places again on every move: the device waits for the drop,
    // the drag's own picture showing where it goes.
    if (doc->editorState == 9 && HandedOverPartWaitsForDrop()) return;
    OnMouseMove(0, device);
}

bool CCktView::DropDraggedPart(CPoint device) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    if (doc->editorState == 9 && HandedOverPartWaitsForDrop()) {
        m_dropPoint = device;
        m_bDropPending = true;
        return true;
    }
    OnMouseMove(0, device);
    OnLButtonDown(0, device);
    OnLButtonUp(0, device);
    return false;
}

void CCktView::PlaceDroppedPart() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || !m_bDropPending) return;
    m_bDropPending = false;
    if (doc->editorState != 9) return;
    // The first move places it at the drop point (its dialog opens now,
    // the drag being over); a click there drops it.
    const CPoint at = m_dropPoint;
    OnMouseMove(0, at);
    if (doc->editorState != 5) return;
    OnLButtonDown(0, at);
    OnLButtonUp(0, at);
}

void CCktView::LeaveDraggedPart() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || m_bDropPending) return;
    // The part that followed the drag here goes with it; the device is
    // handed over again if the drag comes back.
    if (doc->editorState == 5 || doc->editorState == 9) WithdrawMouseOperation();
}

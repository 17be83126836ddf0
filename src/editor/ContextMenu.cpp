// The right mouse button: it ends a wire being drawn, else it opens the menu
// of what lies under the mouse with that element selected.
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "editor/ViewCommands.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/RecordingDrawContext.h"

// The hook lives in a function-local static, and the reference returned lets a caller install or
// replace it. It starts empty, and calling an empty std::function throws, so test it before the
// call.
std::function<bool(const CPart&)>& CCktView::PortLockHook() {
    static std::function<bool(const CPart&)> hook;
    return hook;
}

// Walks the list from its end, so where two texts overlap the later one in the list is hit. Texts
// that belong to a part are passed over. Gives -1 when nothing is hit or there is no document.
int CCktView::HitTestLetter(CPoint p) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return -1;
    for (int i = doc->GetLetters().GetSize() - 1; i >= 0; --i) {
        auto* letter = dynamic_cast<CLetter*>(doc->GetLetters().GetAt(i));
        if (letter != nullptr && letter->GetPart() == nullptr && letter->HitTest(p.x, p.y))
            return i;
    }
    return -1;
}

void CCktView::OnRButtonUp(unsigned flags, CPoint device) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (doc->editorState == 2) {
        if (DrawContext* dc = GetDrawContext()) EndWire(*dc);
        return;
    }
    // Any other state: the window's default processing asks for the menu.
    if (m_window != nullptr) OnContextMenu(device, m_window->ClientToScreen(device));
}

void CCktView::OnContextMenu(CPoint device, CPoint screen) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || m_window == nullptr) return;
    const CSize client = m_window->GetClientSize();
    // The view's own mapping is set up on a recording context of the client's size, so that the
    // device point can be turned into circuit coordinates here.
    RecordingDrawContext mapping(CSize(client.cx, client.cy));
    OnPrepareDC(mapping);
    const CPoint raw = mapping.DPtoLP(device);
    const CPoint m = ClampToClient(mapping, raw.x, raw.y, false);
    doc->SetCursorPoint(m.x, m.y);
    doc->SetAnchorPoint(m.x, m.y);
    // Two forms of the same point: m is unsnapped and serves the part test, while w follows the
    // grid when snapping is on and serves texts, vertices and segments.
    const CPoint w = doc->m_snapToGrid != 0 ? ClampToClient(mapping, raw.x, raw.y, true) : m;

    // While a wire is being drawn no menu opens, whichever tool is current. The menu also needs
    // state 4, so each other state leaves here or at the next test.
    if (doc->editorState == 2) {
        if (Editor().currentTool == 1)
            if (DrawContext* dc = GetDrawContext()) EndWire(*dc);
        return;
    }
    if (doc->editorState != 4) return;

    int menuId = 0;
    bool toView = true;
    std::vector<PopupMenuItem> items;
    if (HitTestPart(m) >= 0) {
        if (doc->IsSubcircuitDocument()) return;
        menuId = CktViewMenus::kPartMenu;
        EndEditUpdate(false);
        // The hit is looked up again after EndEditUpdate, so that no index found before that call
        // is used on the lists after it. The other branches follow the same order.
        const int hit = HitTestPart(m);
        auto* part = hit >= 0 ? dynamic_cast<CPart*>(doc->GetParts().GetAt(hit)) : nullptr;
        if (part == nullptr) return;
        // A part that is already selected keeps the selection as it is, so a command from the menu
        // can act on a whole group. An unselected one goes through SelectPart first.
        if (!part->IsSelected()) doc->SelectPart(part);
        items = CktViewMenus::Find(menuId).items;
        // items is a local copy, so the two entries are greyed for this one popup and the shared
        // menu description stays unchanged.
        if (part->GetPartPackage() == nullptr)
            for (PopupMenuItem& item : items)
                if (item.id == 40489 || item.id == 40486) item.grayed = true;
    } else if (HitTestLetter(w) >= 0) {
        menuId = CktViewMenus::kTextMenu;
        EndEditUpdate(false);
        const int hit = HitTestLetter(w);
        if (hit < 0 || hit >= doc->GetLetters().GetSize()) return;
        auto* letter = dynamic_cast<CLetter*>(doc->GetLetters().GetAt(hit));
        if (letter == nullptr) return;
        if (!letter->IsSelected()) doc->SelectText(letter);
    } else if (HitTestVertex(w) >= 0) {
        menuId = CktViewMenus::kWireMenu;
        EndEditUpdate(false);
        const int hit = HitTestVertex(w);
        auto* vertex = hit >= 0 ? static_cast<CVertex*>(doc->GetVertices().GetAt(hit)) : nullptr;
        if (vertex != nullptr && !vertex->IsSelected()) doc->SelectVertex(vertex);
    } else if (HitTestSegment(w) >= 0) {
        menuId = CktViewMenus::kWireMenu;
        EndEditUpdate(false);
        const int hit = HitTestSegment(w);
        auto* segment = hit >= 0 ? static_cast<CSegment*>(doc->GetSegments().GetAt(hit)) : nullptr;
        // Whether the wire counts as selected is judged by its first end, and that end is selected
        // before the segment itself.
        if (segment != nullptr && segment->GetEnd(0) != nullptr &&
            !segment->GetEnd(0)->IsSelected()) {
            doc->SelectVertex(segment->GetEnd(0));
            doc->SelectSegment(segment);
        }
    } else {
        menuId = doc->GetCircuitMode() == 0 ? CktViewMenus::kDigitalCircuitMenu
                                            : CktViewMenus::kAnalogCircuitMenu;
        toView = false;
    }
    // Only the part branch has filled items by now; refilling it here would lose its greyed
    // entries.
    if (items.empty()) items = CktViewMenus::Find(menuId).items;
    InvalidateAll();
    const PopupMenuAnswer answer = Ui::Get().TrackPopupMenu(items, screen);
    // Command 0 means that nothing was chosen, so nothing is sent on.
    if (answer.command == 0) return;
    if (toView) {
        // The entries the view does not handle itself go the usual way
        // through the frame, as a menu bar's would.
        if (!OnCommand(answer.command)) CktViewHost::Get().SendToMainFrame(answer.command);
    } else {
        CktViewHost::Get().SendToMainFrame(answer.command);
    }
}

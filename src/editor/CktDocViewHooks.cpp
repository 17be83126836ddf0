// What the circuit document asks of the schematic view that shows it.
#include <cstring>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "model/GeometryRoutines.h"
#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "platform/Timers.h"

CCktView* CCktDoc::GetCktView() const {
    for (CView* view : GetViews()) {
        if (view != nullptr && std::strcmp(view->ClassName(), "CCktView") == 0 &&
            view->GetDocument() == this)
            return dynamic_cast<CCktView*>(view);
    }
    return nullptr;
}

void CCktDoc::SetEditingState(int32_t state) {
    if (CCktView* view = GetCktView()) view->WithdrawFloating();
    editorState = state;
}

SchematicViewLink* CCktDoc::GetViewLink() const {
    if (m_viewLink != nullptr) return m_viewLink;
    return GetCktView();
}

void CCktDoc::QueuePartRedraw(CElementInList* element) {
    if (element != nullptr && GetViewLink() != nullptr)
        element->Invalidate(GetCktView(), nullptr, 1, 0);
}

void CCktDoc::InvalidateInView(const CRect& rect, bool erase) {
    // What a part drew within its rectangle, with the pixels its outline
    // reaches past the rectangle's edges.
    if (SchematicViewLink* view = GetViewLink()) view->InvalidateDrawn(rect, 0, erase);
}

void CCktDoc::RestartStepTimer(int milliseconds) {
    CCktView* view = GetCktView();
    if (view == nullptr) return;
    view->m_nStepTimer =
        Timers::Get().SetTimer(*view, CCktView::kStepTimer, static_cast<unsigned>(milliseconds));
}

bool CCktDoc::HasStepTimer() const { return GetCktView() != nullptr; }

double CCktDoc::GetViewScale() const { return GetCktView() != nullptr ? m_zoomFactor : 1.0; }

void CCktDoc::RedrawSegmentsOfVertex(DrawContext* dc, CVertex* vertex) {
    if (vertex == nullptr) return;
    CCktView* view = GetCktView();
    const int kind = view != nullptr ? view->m_drawMode : 0;
    // Selecting changes no segment list, so the vertex's list stays valid.
    for (CSegment* segment : vertex->GetSegments()) {
        CVertex* far = SegmentOtherEnd(vertex, segment);
        if (far == nullptr || !far->IsSelected() || segment->IsSelected()) continue;
        SelectSegment(segment);
        segment->Draw(dc, this, editorState, kind);
    }
}

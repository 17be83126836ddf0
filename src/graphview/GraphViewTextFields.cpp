// The labels on the rectangular view: drawn with the plots, selected and
// dragged by the mouse, edited by a double click and deleted.
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphTextField.h"
#include "graphview/GraphView.h"
#include "platform/RecordingDrawContext.h"
#include "results/Signal.h"

// Hands out the document's own vector, not a copy, so OnDeleteTextFields can erase from it.
// Without a document the result is null, which callers have to test for.
std::vector<Persistent*>* CGraphView::TextFieldList() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? &doc->m_textFields : nullptr;
}

// Builds a new vector of pointers on each call and skips list entries that are not labels. The
// labels still belong to the document's list, so the result must not be used after one of them is
// deleted.
std::vector<CTextField*> CGraphView::TextFields() const {
    std::vector<CTextField*> fields;
    const std::vector<Persistent*>* list = TextFieldList();
    if (list == nullptr) return fields;
    for (Persistent* p : *list)
        if (auto* field = dynamic_cast<CTextField*>(p)) fields.push_back(field);
    return fields;
}

CRect CGraphView::TextFieldBounds(int mode) {
    return {GetXMinPixel(mode), GetYMaxPixel(-1, mode), GetXMaxPixel(mode),
            GetYMinPixel(-1, mode)};
}

CRect CGraphView::TextFieldDragBounds() { return GetPlotAreaRect(0); }

CPoint CGraphView::NewLabelPlace(double x, double y) {
    return {XToPixel(x, kOutputScreen), YToPixel(-1, y, kOutputScreen)};
}

// Labels not under the point lose their selection first. Then each label that is hit becomes
// selected and is drawn at once, so overlapping labels are picked up together. BeginDrag may run
// several times here; with the same point it sets the same state again.
void CGraphView::PickUpTextFieldsAt(CPoint point, const CRect& bounds) {
    UnselectTextFields(point);
    for (CTextField* field : TextFields()) {
        if (!field->HitTest(point)) continue;
        field->SetSelected(true);
        const CPoint anchor = TextFieldAnchor(*field, kOutputScreen);
        if (m_window != nullptr)
            m_window->DrawNow([&](DrawContext& dc) {
                field->Draw(CTextField::kDrawNormal, dc, anchor.x, anchor.y, bounds.left,
                            bounds.top, bounds.right, bounds.bottom, m_axisColorInUse);
            });
        BeginDrag(point, field);
    }
}

namespace {

// Gives the index in the document's signal order. The result is -1 both for a null plot and for
// one the document does not hold.
int PlotPosition(CGraphDoc& doc, const TSignal* plot) {
    if (plot == nullptr) return -1;
    for (int i = 0; i < doc.GetSignalCount(); ++i)
        if (doc.GetSignalAt(i) == plot) return i;
    return -1;
}

}  // namespace

// The anchor is stored in data units and converted on each call, so a label follows its place on
// the axes when the scale changes. When plots are not overlapped and the anchor plot has a band, y
// is mapped inside that band.
CPoint CGraphView::TextFieldAnchor(CTextField& field, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return {};
    const int x = XToPixel(field.m_anchorX, mode);
    TSignal* plot = field.GetAnchorSignal();
    const int position = PlotPosition(*doc, plot);
    if (doc->m_overlapPlots == 0 && plot != nullptr && !PlotState(plot).bandRect.IsRectEmpty()) {
        const CRect band = PlotState(plot).bandRect;
        return {x, YToPixel(position, field.m_anchorY, mode, true, &band)};
    }
    return {x, YToPixel(position, field.m_anchorY, mode)};
}

// With a plot given, only the labels anchored to it are drawn, between the caller's top and
// bottom. With null, all labels are drawn within TextFieldBounds. The two unnamed parameters are
// ignored, as the x limits come from the mode.
void CGraphView::DrawTextFields(DrawContext& dc, int mode, int, int top, int, int bottom,
                                TSignal* plot) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    try {
        const std::vector<CTextField*> fields = TextFields();
        // Measuring covers all labels, including those the plot filter below skips, and is done
        // only for the screen.
        if (mode == kOutputScreen)
            for (CTextField* field : fields) {
                field->SetDocument(doc);
                field->Measure(dc);
            }
        // This is a reference into the document, so replacing a color equal to the background
        // lasts beyond this call.
        COLORREF& color = doc->m_textColors[kMaxMinFont];
        if (color == doc->m_backColor) color = m_axisColorInUse;
        const COLORREF oldColor = dc.SetTextColor(color);
        const LogFont oldFont = dc.SelectFont(doc->m_textFonts[kMaxMinFont]);
        const int style = mode == kOutputScreen ? m_dragState : CTextField::kDrawOutput;
        for (CTextField* field : fields) {
            if (plot != nullptr && field->GetAnchorSignal() != plot) continue;
            const CPoint anchor = TextFieldAnchor(*field, mode);
            if (plot != nullptr)
                field->Draw(style, dc, anchor.x, anchor.y, GetXMinPixel(mode), top,
                            GetXMaxPixel(mode), bottom, m_axisColorInUse);
            else {
                const CRect bounds = TextFieldBounds(mode);
                field->Draw(style, dc, anchor.x, anchor.y, bounds.left, bounds.top, bounds.right,
                            bounds.bottom, m_axisColorInUse);
            }
        }
        dc.SelectFont(oldFont);
        dc.SetTextColor(oldColor);
    } catch (const std::exception&) {
        ReportDrawFailure(DrawFailure::TextFields);
    }
    // Also reached after a caught failure, so an error in drawing does not leave the flag set.
    doc->m_rescalePending = 0;
}

void CGraphView::MeasureForView(CTextField& field) {
    // Set inside the callback, so a DrawNow that does not run it also ends in the fallback.
    bool measured = false;
    if (m_window != nullptr)
        m_window->DrawNow([&](DrawContext& dc) {
            field.Measure(dc);
            measured = true;
        });
    if (!measured) {
        // No picture on the screen yet: the next paint measures again.
        RecordingDrawContext dc;
        field.Measure(dc);
    }
}

void CGraphView::UnselectTextFields(CPoint point) {
    for (CTextField* field : TextFields()) {
        if (!field->IsSelected() || field->HitTest(point)) continue;
        field->SetSelected(false);
        if (m_window != nullptr) {
            CRect r = field->m_textRect;
            // Three pixels are added on each side: a text of 40 by 12 repaints 46 by 18.
            r.InflateRect(3, 3);
            m_window->InvalidateRect(r, true);
        }
    }
}

// Only the first label hit, in list order, is edited. The result tells the caller whether the
// click was used up.
bool CGraphView::ClickTextFields(CPoint point) {
    for (CTextField* field : TextFields()) {
        if (!field->HitTest(point)) continue;
        field->EditText();
        if (m_window != nullptr) m_window->Invalidate(false);
        return true;
    }
    return false;
}

// A null field is allowed and starts a drag of whatever is already selected. State 2 marks a label
// drag, which OnLButtonUp looks for. The zero offset makes the first TrackToolMouse move the
// labels by the whole distance from the press.
void CGraphView::BeginDrag(CPoint point, CTextField* field) {
    if (field != nullptr && !field->IsSelected()) field->SetSelected(true);
    if (m_window != nullptr) m_window->SetCapture(true);
    m_dragStart = m_dragCurrent = point;
    m_dragState = 2;
    m_outlineShown = 1;
    m_lastDragOffset = {0, 0};
}

// With the NotXor pen a second drawing at the same place removes the first. TrackToolMouse relies
// on this to erase outlines, so nothing may move a label between the two drawings except its own
// step.
void CGraphView::DrawDragOutlines(DrawContext& dc) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const CRect area = TextFieldDragBounds();
    const int saved = dc.SaveDC();
    dc.SetROP2(RasterOp::NotXorPen);
    for (CTextField* field : TextFields()) {
        if (!field->IsSelected()) continue;
        const CPoint anchor = TextFieldAnchor(*field, kOutputScreen);
        field->Draw(CTextField::kDrawDragging, dc, anchor.x, anchor.y, area.left, area.top,
                    area.right, area.bottom, 0);
    }
    dc.RestoreDC(saved);
}

// Offsets are taken from the press point and the labels move by the change since the last one. A
// press at x 100 followed by 110 and 115 gives offsets 10 and 15, so moves of 10 and 5. The old
// outlines must be drawn again before MoveLabel, while the anchors still match them. True means
// the pointer has left the client area.
bool CGraphView::TrackToolMouse(CPoint point) {
    const CPoint offset(point.x - m_dragStart.x, point.y - m_dragStart.y);
    auto track = [&](DrawContext& dc) {
        if (m_outlineShown != 0) DrawDragOutlines(dc);
        for (CTextField* field : TextFields())
            if (field->IsSelected())
                field->MoveLabel(offset.x - m_lastDragOffset.x, offset.y - m_lastDragOffset.y);
        DrawDragOutlines(dc);
        m_lastDragOffset = offset;
        m_outlineShown = 1;
    };
    if (m_window != nullptr)
        m_window->DrawNow(track);
    else {
        for (CTextField* field : TextFields())
            if (field->IsSelected())
                field->MoveLabel(offset.x - m_lastDragOffset.x, offset.y - m_lastDragOffset.y);
        m_lastDragOffset = offset;
    }
    m_dragCurrent = point;
    return !GetOutputClientRect(1.0, 0).PtInRect(point);
}

// Ends a label drag for OnLButtonUp: repaints around each label, marks the document as modified
// and gives up the mouse capture.
void CGraphView::RedrawTextFields() {
    if (m_window != nullptr)
        for (CTextField* field : TextFields()) {
            CRect r = field->m_textRect;
            r.InflateRect(3, 3);
            m_window->InvalidateRect(r, true);
        }
    if (CGraphDoc* doc = GetGraphDoc()) doc->SetModifiedFlag(true);
    if (m_window != nullptr) m_window->SetCapture(false);
}

void CGraphView::OnDeleteTextFields() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    std::vector<Persistent*>* own = TextFieldList();
    if (own == nullptr) return;
    std::vector<Persistent*>& list = *own;
    // Runs from the back so that erasing an entry does not shift those still to be visited. With
    // entries 1 and 3 selected, 3 goes first and 1 keeps its index.
    for (size_t i = list.size(); i-- > 0;) {
        auto* field = dynamic_cast<CTextField*>(list[i]);
        if (field == nullptr || !field->IsSelected()) continue;
        if (m_window != nullptr) {
            // The rectangle has to be read before the label is deleted.
            CRect r = field->m_textRect;
            r.InflateRect(3, 3);
            m_window->InvalidateRect(r, true);
        }
        delete field;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

#pragma once
// The window of a rectangular graph: the drawing of newly arrived points
// lands on the picture the last paint made; the tools' pointers follow the
// mouse.
#include "graphview/GraphView.h"
#include "graphview/ui/GraphWindowWidget.h"

class GraphWidget : public GraphWindowWidget {
    Q_OBJECT
public:
    // The widget owns the view.
    explicit GraphWidget(QWidget* parent = nullptr);
    // A window of another graph view (the polar and Smith charts); owned.
    explicit GraphWidget(CGraphView* view, QWidget* parent = nullptr);

    CGraphView& View() { return *m_view; }

    // GraphWindow
    void SetCursor(GraphCursor cursor) override;
    void ShowPopupMenu(CPoint point) override;
    void RunPrintJob(bool preview) override;

protected:
    void DrawView(DrawContext& dc) override;
    void ScrollView(bool horizontal, int code, int thumb) override;
    int ViewScrollPosition(bool horizontal) const override;
    void LeftButtonDown(const QMouseEvent& event, CPoint point) override;
    // The views follow the mouse with their readouts and tracking cursor,
    // and show the active tool's pointer.
    void MouseMoved(const QMouseEvent& event, CPoint point) override;
    void LeftButtonUp(const QMouseEvent& event, CPoint point) override;
    void DoubleClicked(CPoint point) override;
    void ContextMenuAt(CPoint screen) override;

private:
    CGraphView* m_view;
};

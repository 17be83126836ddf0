#pragma once
// The window of a rectangular graph: paints the view through a QPainter
// into a backing image (so the drawing of newly arrived points lands on the
// picture the last paint made), and passes size, scroll bars and mouse on
// to the view.
#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include "graphview/GraphView.h"
#include "graphview/GraphWindow.h"

class GraphWidget : public QAbstractScrollArea, public GraphWindow {
    Q_OBJECT
public:
    // The widget owns the view.
    explicit GraphWidget(QWidget* parent = nullptr);
    // A window of another graph view (the polar and Smith charts); owned.
    explicit GraphWidget(CGraphView* view, QWidget* parent = nullptr);
    ~GraphWidget() override;

    CGraphView& View() { return *m_view; }

    // GraphWindow
    CRect GetClientRect() const override;
    void Invalidate(bool erase) override;
    void InvalidateRect(const CRect& rect, bool erase) override;
    void UpdateWindow() override;
    void DrawNow(const std::function<void(DrawContext&)>& draw) override;
    void ScrollWindow(int dx, int dy, const CRect& rect) override;
    void SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                      bool visible) override;
    void SetCapture(bool capture) override;
    void SetCursor(GraphCursor cursor) override;
    void ShowPopupMenu(CPoint point) override;
    void RunPrintJob(bool preview) override;
    FrameBars* GetFrameBars() override;
    const void* BarOwnerKey() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The views follow the mouse with their readouts and tracking cursor,
    // and show the active tool's pointer.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Repaint();
    // Paints only the invalidated parts of the picture, each clipped to
    // its rectangle.
    void RepaintDirty();
    // A scroll-bar action passed on to the view as the platform's request.
    void OnBarAction(bool horizontal, int action);

    CGraphView* m_view;
    QImage m_picture;
    bool m_stale = true;
    QRegion m_dirty;
    // Set while the view positions a bar, whose signals are then its own.
    bool m_settingBar = false;
};

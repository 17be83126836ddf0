#pragma once
// What the windows of graph views share: the view is painted into a backing
// image, and what is drawn over it between paints (newly arrived points, a
// cursor drawn with an inverting pen) lands on that picture and is taken
// off by painting it again. Size, scroll bars and the mouse are passed on
// to the view; the views' own calls differ, so each window names them.
#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include "graphview/GraphWindow.h"

class CGraphView;

class GraphWindowWidget : public QAbstractScrollArea, public GraphWindow {
    Q_OBJECT
public:
    // How a window's picture and bars behave where the views differ.
    struct Habits {
        // Invalidated parts are cleared to white before the view draws
        // them again (a view that fills its own background needs not).
        bool clearDirty = false;
        // What waits to be painted is painted before a drawing made at
        // once, so an inverting drawing lands on the picture as it will
        // stand.
        bool paintPendingFirst = false;
        // The bars' steps; zero keeps the bar's own.
        int barSingleStep = 0;
        int barPageStep = 0;
    };

    ~GraphWindowWidget() override;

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
    FrameBars* GetFrameBars() override;
    const void* BarOwnerKey() const override;

protected:
    // The widget owns the view.
    GraphWindowWidget(CGraphView* view, const Habits& habits, QWidget* parent);

    // The view's own drawing, scrolling and scroll position.
    virtual void DrawView(DrawContext& dc) = 0;
    virtual void ScrollView(bool horizontal, int code, int thumb) = 0;
    virtual int ViewScrollPosition(bool horizontal) const = 0;
    // The mouse in client coordinates; the menu at a screen point.
    virtual void LeftButtonDown(const QMouseEvent& event, CPoint point) = 0;
    virtual void MouseMoved(const QMouseEvent& event, CPoint point) = 0;
    virtual void LeftButtonUp(const QMouseEvent& event, CPoint point) = 0;
    virtual void DoubleClicked(CPoint point) = 0;
    virtual void ContextMenuAt(CPoint screen) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Repaint();
    // Paints only the invalidated parts of the picture, each clipped to
    // its rectangle.
    void RepaintDirty();
    // A scroll-bar action passed on to the view as the platform's request.
    void OnBarAction(bool horizontal, int action);
    // The bar shows where the view's steps took it, not its own steps.
    void SyncBar(bool horizontal);

    CGraphView* m_graphView;
    Habits m_habits;
    QImage m_picture;
    bool m_stale = true;
    QRegion m_dirty;
    // Set while the view positions a bar, whose signals are then its own.
    bool m_settingBar = false;
};

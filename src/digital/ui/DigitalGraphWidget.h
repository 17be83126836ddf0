#pragma once
// The window of a timing diagram: paints the diagram into a backing image
// (so the time cursor drawn over it with an inverting pen is taken off by
// drawing it again), and passes size, scroll bars, mouse and the context
// menu on to the view.
#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include "digital/DigitalGraphView.h"
#include "graphview/GraphWindow.h"

class CMainFrame;
class QPrinter;
class Z9FrontEndApp;

class DigitalGraphWidget : public QAbstractScrollArea, public GraphWindow {
    Q_OBJECT
public:
    // The widget owns its view.
    explicit DigitalGraphWidget(QWidget* parent = nullptr);
    ~DigitalGraphWidget() override;

    CDigitalGraphView& View() { return *m_view; }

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
    FrameBars* GetFrameBars() override;
    const void* BarOwnerKey() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Repaint();
    void RepaintDirty();
    void OnBarAction(bool horizontal, int action);
    void SyncBar(bool horizontal);

    CDigitalGraphView* m_view;
    QImage m_picture;
    bool m_stale = true;
    QRegion m_dirty;
    bool m_settingBar = false;
};

// Prints the diagram on the printer (or into a PDF file).
void PrintTimingDiagram(CDigitalGraphView& view, QPrinter& printer);
// The diagram template's frames in the main window's MDI area, the windows'
// side of opening diagrams beside their schematic, and the printing.
void RegisterDigitalFrames(Z9FrontEndApp& app, CMainFrame& mainFrame);

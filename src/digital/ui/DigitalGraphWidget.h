#pragma once
// The window of a timing diagram: the time cursor drawn over the picture
// with an inverting pen is taken off by drawing it again, so what waits to
// be painted is painted before it.
#include "digital/DigitalGraphView.h"
#include "graphview/ui/GraphWindowWidget.h"

class CMainFrame;
class PrintJob;
class QPrinter;
class Z9FrontEndApp;

class DigitalGraphWidget : public GraphWindowWidget {
    Q_OBJECT
public:
    // The widget owns its view.
    explicit DigitalGraphWidget(QWidget* parent = nullptr);

    CDigitalGraphView& View() { return *m_view; }

    // GraphWindow
    void SetCursor(GraphCursor cursor) override;
    void ShowPopupMenu(CPoint point) override;

protected:
    void DrawView(DrawContext& dc) override;
    void ScrollView(bool horizontal, int code, int thumb) override;
    int ViewScrollPosition(bool horizontal) const override;
    void LeftButtonDown(const QMouseEvent& event, CPoint point) override;
    void MouseMoved(const QMouseEvent& event, CPoint point) override;
    void LeftButtonUp(const QMouseEvent& event, CPoint point) override;
    void DoubleClicked(CPoint point) override;
    void ContextMenuAt(CPoint screen) override;

private:
    DigitalGraphWidget(CDigitalGraphView* view, QWidget* parent);

    CDigitalGraphView* m_view;
};

// Prints the diagram on the printer (or into a PDF file), through `job`
// when given (begun here, ended by its owner).
void PrintTimingDiagram(CDigitalGraphView& view, QPrinter& printer, PrintJob* job = nullptr);
// The diagram template's frames in the main window's MDI area, the windows'
// side of opening diagrams beside their schematic, and the printing.
void RegisterDigitalFrames(Z9FrontEndApp& app, CMainFrame& mainFrame);

#pragma once
// The symbol editor's window: it paints the symbol into a backing image and
// shows the image with the gesture's feedback drawn over it, so moving the
// mouse only repaints from the image.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

#include "symbols/SymedView.h"

class QMdiArea;
class QToolBar;

class SymedWidget : public QAbstractScrollArea, public SymedViewWindow {
    Q_OBJECT
public:
    explicit SymedWidget(QWidget* parent = nullptr);
    ~SymedWidget() override;

    CSymedView& View() { return m_view; }
    // The picture with the feedback, as shown now.
    QImage Picture();
    // Runs a command of the editor's menus and tool bar; false when the
    // editor has none of that id.
    bool RunCommand(int id);

    // SymedViewWindow
    CSize GetClientSize() const override;
    void InvalidatePicture() override;
    void UpdateFeedback() override;
    void SetCapture(bool capture) override;
    void SetCursorShape(int cursor) override;
    CPoint GetCursorPos() const override;
    void SetScrollSizes(CSize total, CSize page, CSize line) override;
    CPoint GetScrollPosition() const override;
    void ScrollToPosition(CPoint position) override;
    void RunPrintJob(bool preview) override;
    void ReactivateFrame() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Render();
    static unsigned Keys(const QMouseEvent* event);

    CSymedView m_view;
    QImage m_image;
    bool m_dirty = true;
    bool m_initialised = false;
    // The area of circuit windows the editor's window sits in, if any: when
    // the editor closes, the window the user came from takes over again.
    // Held as a plain widget: while the frame closes, the area may be half
    // destroyed when the editor goes.
    QPointer<QWidget> m_area;
    // The window that was in use when the editor opened (its circuit's):
    // the editor hands the focus back to it when it closes.
    QPointer<QWidget> m_returnTo;
};

// A stand-alone editor window: the editor with the "Symbol Editor" tool
// bar and menu 688 over it, for a document of its own.
class SymedWindow : public QWidget {
    Q_OBJECT
public:
    explicit SymedWindow(CSymedDoc& doc, QWidget* parent = nullptr);
    SymedWidget& Editor() { return *m_editor; }
    QToolBar& ToolBar() { return *m_toolBar; }
    // Enables and checks the tool bar's buttons from the editor's state.
    void UpdateCommandStates();

private:
    SymedWidget* m_editor;
    QToolBar* m_toolBar;
};

#pragma once
// The schematic view's window: it paints the circuit into a backing image
// and shows the image, so feedback drawn on the image outside a paint (the
// inverting rubber bands) stays until it is drawn again or repainted.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <memory>

#include "editor/CktView.h"
#include "editor/CktViewWindow.h"

class QtDrawContext;

class CktViewWidget : public QAbstractScrollArea, public CktViewWindow {
    Q_OBJECT
public:
    explicit CktViewWidget(QWidget* parent = nullptr);
    ~CktViewWidget() override;

    CCktView& View() { return m_view; }
    // Where status texts and menu changes go (the main frame).
    std::function<void(const std::string&)> onStatusText;
    std::function<void(int menuId, bool redraw)> onFrameMenu;

    // The picture as shown now.
    const QImage& Picture();

    // CktViewWindow
    CSize GetClientSize() const override;
    void SetScrollBars(CSize total, CSize thumb, CPoint position) override;
    void ScrollContents(int dx, int dy, const CRect& fixed) override;
    void InvalidateDeviceRect(const CRect& rect, bool erase) override;
    void InvalidateAll(bool erase) override;
    void SetCapture(bool capture) override;
    void SetCursorShape(int shape) override;
    CPoint GetCursorPos() const override;
    CPoint ClientToScreen(CPoint p) const override;
    void ShowStatusText(const std::string& text) override;
    void SetFrameMenu(int menuId, bool redraw) override;
    DrawContext* GetClientContext() override;
    long long NowMs() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A part dragged out of the Devices tab follows the drag over the
    // circuit and is placed where it is dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A key of the view's table runs its command when enabled; false for a
    // key the view leaves to the frame.
    bool RunKeyCommand(QKeyEvent* event);
    // A press outside the view while it holds the mouse: handed to the
    // window it was made on; true when it was.
    bool PressedElsewhere(QMouseEvent* event);
    // The mouse event, at the target's own coordinates, sent to it.
    static void Forward(QWidget& target, QMouseEvent* event);
    void EndClientContext();
    // Paints what was invalidated into the backing image.
    void Render();

    CCktView m_view;
    QImage m_image;
    QRegion m_dirty;
    static constexpr size_t kMostDirtyAreas = 16;
    std::unique_ptr<QPainter> m_clientPainter;
    std::unique_ptr<QtDrawContext> m_clientContext;
    bool m_settingBars = false;
    bool m_rendering = false;
    int m_cursorShape = 0;
    // While a drag is over the window the toolkit holds the mouse: the
    // view's placement takes no capture of its own.
    bool m_takingDrop = false;
    // The window a press made outside went on to, until its release.
    QPointer<QWidget> m_pressForwardedTo;
    // Watches the window a press went on to for the second click of a
    // double-click, and gives it the double-click event; it goes after the
    // second click, a click elsewhere or the double-click time.
    class DoubleClickMender : public QObject {
    public:
        DoubleClickMender(QWidget& target, QPoint global, Qt::MouseButton button);

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QWidget& m_target;
        QPoint m_global;
        Qt::MouseButton m_button;
        QElapsedTimer m_since;
        bool m_secondPress = false;
    };

public:
    // The cursor code last set.
    int CursorShape() const { return m_cursorShape; }
};

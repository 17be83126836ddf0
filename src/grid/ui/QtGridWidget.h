#pragma once
// The grid's window: a widget per section that turns Qt's events into the
// section's input and paints through QtDrawContext. Each section keeps its
// picture in an image of its own, so painting the marked cells and moving
// pixels for a scroll work outside a repaint as well.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>

#include "grid/GridWindow.h"

class CGridCtrl;
class CGridSection;
class QtDrawContext;
class QtGridEdit;
class QtGridListBox;

// Key and button flags of an event, as the sections take them.
int GridMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The platform's virtual key for a Qt key; 0 for keys the grid ignores.
int GridVirtualKey(int qtKey);

class QtGridSectionWindow : public QWidget, public IGridWindow {
public:
    // `section` finds the section each time, so a replaced heading is used.
    QtGridSectionWindow(std::function<CGridSection*()> section, QWidget* parent);
    ~QtGridSectionWindow() override;

    CSize ClientSize() const override { return {width(), height()}; }
    void Place(const CRect& rect) override;
    void Invalidate() override;
    bool HasPendingUpdate() const override { return m_stale; }
    bool IsFullyVisible() const override;
    void ScrollPixels(int dx, int dy, const CRect& clip) override;
    void Draw(const std::function<void(DrawContext&)>& paint) override;
    DrawContext* MeasureContext() override;
    CPoint ToScreen(CPoint point) const override;
    void SetCursor(GridCursor cursor) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    bool HasFocus() const override { return hasFocus(); }
    void Show(bool show) override;
    IGridListWindow* ListWindow() override { return m_list; }
    void SetListWindow(IGridListWindow* list) { m_list = list; }

    // The picture last painted (for tests and screenshots).
    const QImage& Picture() const { return m_image; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    CGridSection* Section() const { return m_section(); }
    bool ImageFits() const;

    std::function<CGridSection*()> m_section;
    IGridListWindow* m_list = nullptr;
    QImage m_image;
    bool m_stale = true;
    QImage m_measureImage{1, 1, QImage::Format_RGB32};
    std::unique_ptr<QPainter> m_measurePainter;
    std::unique_ptr<QtDrawContext> m_measure;
};

class QtGridScrollBar : public QScrollBar, public IGridWindow {
public:
    QtGridScrollBar(CGridCtrl& grid, int section, Qt::Orientation orientation, QWidget* parent);

    CSize ClientSize() const override { return {width(), height()}; }
    void Place(const CRect& rect) override;
    void Invalidate() override { update(); }
    void SetScrollInfo(int min, int max, int page, int pos) override;
    CPoint ToScreen(CPoint point) const override;
    // Where the thumb is drawn, for a pointer to grab it.
    QRect HandleRect() const;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnAction(int action);
    void OnReleased();
    CPoint PointerInGrid() const;

    CGridCtrl& m_grid;
    int m_section;
    int m_pos = 0;
    QPoint m_lastPointer;
};

class QtGridWidget : public QWidget {
public:
    // The grid is not owned; it must outlive the widget.
    explicit QtGridWidget(CGridCtrl& grid, QWidget* parent = nullptr);
    ~QtGridWidget() override;

    CGridCtrl& Grid() const { return m_grid; }
    QtGridSectionWindow* CellArea() const { return m_area; }
    QtGridSectionWindow* TopHeading() const { return m_top; }
    QtGridSectionWindow* SideHeading() const { return m_side; }
    QtGridSectionWindow* Corner() const { return m_corner; }
    QtGridSectionWindow* SheetTabs() const { return m_tabs; }
    QtGridSectionWindow* Hint() const { return m_hint; }
    QtGridScrollBar* VScrollBar() const { return m_vbar; }
    QtGridScrollBar* HScrollBar() const { return m_hbar; }
    QtGridEdit* TextEdit() const { return m_edit; }
    QtGridEdit* MaskedEdit() const { return m_maskedEdit; }
    QtGridListBox* ListBox() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;

private:
    CGridCtrl& m_grid;
    QtGridSectionWindow* m_area;
    QtGridSectionWindow* m_top;
    QtGridSectionWindow* m_side;
    QtGridSectionWindow* m_corner;
    QtGridSectionWindow* m_tabs;
    QtGridSectionWindow* m_hint;
    QtGridScrollBar* m_vbar;
    QtGridScrollBar* m_hbar;
    QtGridEdit* m_edit;
    QtGridEdit* m_maskedEdit;
    QtGridListBox* m_list;
};

/*
 * Hosts a CGridCtrl in Qt. QtGridWidget creates child widgets for the sections, scroll bars, hint,
 * editors and drop list and registers them with the grid; Qt events then run through these
 * children to the core objects, which draw and scroll through the same children. A section window
 * paints into its own image: after a resize or Invalidate the next paintEvent rebuilds it through
 * OnPaint, while an up-to-date image takes Draw and ScrollPixels at once. The destructor has to
 * detach the windows while the grid still exists.
 */
#include "grid/ui/QtGridWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridCtrl.h"
#include "grid/GridHeadings.h"
#include "grid/GridHint.h"
#include "grid/GridListBox.h"
#include "grid/GridScrollBars.h"
#include "grid/GridSheetTabs.h"
#include "grid/ui/QtGridEditors.h"
#include "platform/ui/QtDrawContext.h"

namespace {

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

CPoint ToCPoint(const QPointF& p) {
    // Rounding down keeps a point just outside the left or top edge outside: -0.4 becomes -1,
    // where a plain cast would give 0.
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

QColor FaceColor() {
    // Read on each call, so a newly installed environment counts from the next fill on.
    const COLORREF c = GridEnvironment::Current().colors.buttonFace;
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

int GridMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) flags |= GridMouse::LeftButton;
    if (buttons & Qt::RightButton) flags |= GridMouse::RightButton;
    if (modifiers & Qt::ShiftModifier) flags |= GridMouse::Shift;
    if (modifiers & Qt::ControlModifier) flags |= GridMouse::Control;
    return flags;
}

int GridVirtualKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Backspace:
            return GridKey::Back;
        case Qt::Key_Tab:
        // Both become Tab, which loses the direction; callers add Shift to the flags for Backtab.
        case Qt::Key_Backtab:
            return GridKey::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return GridKey::Return;
        case Qt::Key_Escape:
            return GridKey::Escape;
        case Qt::Key_PageUp:
            return GridKey::PageUp;
        case Qt::Key_PageDown:
            return GridKey::PageDown;
        case Qt::Key_End:
            return GridKey::End;
        case Qt::Key_Home:
            return GridKey::Home;
        case Qt::Key_Left:
            return GridKey::Left;
        case Qt::Key_Up:
            return GridKey::Up;
        case Qt::Key_Right:
            return GridKey::Right;
        case Qt::Key_Down:
            return GridKey::Down;
        case Qt::Key_Delete:
            return GridKey::Delete;
        case Qt::Key_F1:
            return GridKey::F1;
        default:
            // Qt's codes for digits and letters equal the platform's virtual keys: Key_A is 65,
            // with or without Shift.
            if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
            if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Section windows

QtGridSectionWindow::QtGridSectionWindow(std::function<CGridSection*()> section, QWidget* parent)
    : QWidget(parent), m_section(std::move(section)) {
    // Moves must arrive with no button pressed too, or the section could not follow a hovering
    // pointer.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QtGridSectionWindow::~QtGridSectionWindow() {
    // The context draws with the painter and the painter draws on the image, so they are taken
    // down in that order.
    m_measure.reset();
    m_measurePainter.reset();
}

void QtGridSectionWindow::Place(const CRect& rect) { setGeometry(ToQRect(rect)); }

// Paints nothing yet. Until the next paintEvent has rebuilt the image, IsFullyVisible is false and
// Draw declines to paint.
void QtGridSectionWindow::Invalidate() {
    m_stale = true;
    update();
}

// False before the first paint and after each resize, until paintEvent has made an image of the
// new size.
bool QtGridSectionWindow::ImageFits() const {
    return !m_image.isNull() && m_image.size() == size();
}

// Speaks of the image and not of the screen: a window covered by another one still counts, since
// its image can be drawn on.
bool QtGridSectionWindow::IsFullyVisible() const { return ImageFits() && !m_stale; }

// Moves the pixels inside clip and leaves the uncovered strip as it was. With a clip 100 high and
// dy = -20, row 20 lands on row 0 and rows 80 to 99 keep their old pixels until they are drawn
// again.
void QtGridSectionWindow::ScrollPixels(int dx, int dy, const CRect& clip) {
    if (!ImageFits()) return;
    const QRect area = ToQRect(clip);
    // Source and target overlap, so the pixels are moved by way of a copy.
    const QImage copy = m_image.copy(area);
    QPainter p(&m_image);
    p.setClipRect(area);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft() + QPoint(dx, dy), copy);
    update();
}

void QtGridSectionWindow::Draw(const std::function<void(DrawContext&)>& paint) {
    if (!ImageFits() || m_stale) {
        // The paint function is dropped here: the coming paintEvent has the section redraw its
        // whole picture anyway.
        Invalidate();
        return;
    }
    {
        // The inner block ends the painter on m_image before the image is used for anything else.
        QPainter p(&m_image);
        QtDrawContext dc(p);
        paint(dc);
    }
    update();
}

// Lets text be measured outside a repaint. The same context is returned each time, so settings
// left by one caller are still there for the next.
DrawContext* QtGridSectionWindow::MeasureContext() {
    if (!m_measure) {
        m_measurePainter = std::make_unique<QPainter>(&m_measureImage);
        m_measure = std::make_unique<QtDrawContext>(*m_measurePainter);
    }
    return m_measure.get();
}

CPoint QtGridSectionWindow::ToScreen(CPoint point) const {
    const QPoint g = mapToGlobal(QPoint(point.x, point.y));
    return {g.x(), g.y()};
}

void QtGridSectionWindow::SetCursor(GridCursor cursor) {
    switch (cursor) {
        case GridCursor::SizeWE:
            setCursor(Qt::SizeHorCursor);
            break;
        case GridCursor::SizeNS:
            setCursor(Qt::SizeVerCursor);
            break;
        case GridCursor::SizeNWSE:
            setCursor(Qt::SizeFDiagCursor);
            break;
        default:
            setCursor(Qt::ArrowCursor);
            break;
    }
}

void QtGridSectionWindow::Show(bool show) {
    setVisible(show);
    // Brings the window above its siblings, which may overlap it.
    if (show) raise();
}

void QtGridSectionWindow::paintEvent(QPaintEvent*) {
    if (!ImageFits() || m_stale) {
        // At least 1 x 1, because an empty QImage is null and cannot be painted on.
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // Whatever the section leaves unpainted shows the face colour, as does the whole window
        // when there is no section.
        m_image.fill(FaceColor());
        // Cleared before OnPaint, so an Invalidate made during the painting is kept and leads to
        // another round.
        m_stale = false;
        if (CGridSection* s = Section()) {
            QPainter p(&m_image);
            QtDrawContext dc(p);
            s->OnPaint(dc);
        }
    }
    QPainter(this).drawImage(0, 0, m_image);
}

bool QtGridSectionWindow::event(QEvent* e) {
    // The cast succeeds for the cell area alone; in the other section windows keys and tool tips
    // take Qt's usual way.
    auto* area = dynamic_cast<CGridCellArea*>(Section());
    if (area && e->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab belong to the grid, not to the focus chain.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    if (area && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        std::string text;
        if (area->ToolTipText(ToCPoint(help->pos()), text)) {
            QToolTip::showText(help->globalPos(), QString::fromLatin1(text.c_str()), this);
        } else {
            QToolTip::hideText();
        }
        // Handled even without a text, so the request does not travel on to the parent widget.
        return true;
    }
    return QWidget::event(e);
}

void QtGridSectionWindow::mousePressEvent(QMouseEvent* e) {
    CGridSection* s = Section();
    if (!s) return;
    // For a press buttons() already includes the button that went down.
    const int flags = GridMouseFlags(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton) s->OnLButtonDown(ToCPoint(e->position()), flags);
    if (e->button() == Qt::RightButton) s->OnRButtonDown(ToCPoint(e->position()), flags);
}

void QtGridSectionWindow::mouseReleaseEvent(QMouseEvent* e) {
    CGridSection* s = Section();
    if (!s) return;
    // For a release buttons() no longer holds the button that went up, so the flags show just
    // those still pressed.
    const int flags = GridMouseFlags(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton) s->OnLButtonUp(ToCPoint(e->position()), flags);
    if (e->button() == Qt::RightButton) s->OnRButtonUp(ToCPoint(e->position()), flags);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the section
// gets no second OnLButtonDown.
void QtGridSectionWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    CGridSection* s = Section();
    if (s && e->button() == Qt::LeftButton) {
        s->OnLButtonDblClk(ToCPoint(e->position()), GridMouseFlags(e->buttons(), e->modifiers()));
    }
}

void QtGridSectionWindow::mouseMoveEvent(QMouseEvent* e) {
    if (CGridSection* s = Section()) {
        s->OnMouseMove(ToCPoint(e->position()), GridMouseFlags(e->buttons(), e->modifiers()));
    }
}

void QtGridSectionWindow::wheelEvent(QWheelEvent* e) {
    if (auto* area = dynamic_cast<CGridCellArea*>(Section())) {
        // The delta is in eighths of a degree; one notch of a common wheel is 120.
        area->OnMouseWheel(e->angleDelta().y());
        e->accept();
    }
}

// One press can give two calls, the key and then its character. A plain "a" gives OnKeyDown with
// 65 and OnChar with 97; "+" has no virtual key here and gives OnChar alone; Tab, whose text is
// below 32, gives OnKeyDown alone.
void QtGridSectionWindow::keyPressEvent(QKeyEvent* e) {
    auto* area = dynamic_cast<CGridCellArea*>(Section());
    if (!area) return;
    Qt::KeyboardModifiers modifiers = e->modifiers();
    if (e->key() == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
    const int flags = GridMouseFlags(Qt::NoButton, modifiers);
    if (const int key = GridVirtualKey(e->key())) area->OnKeyDown(key, flags, e->isAutoRepeat());
    const QString text = e->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 256) {
        area->OnChar(text[0].unicode());
    }
}

void QtGridSectionWindow::keyReleaseEvent(QKeyEvent* e) {
    auto* area = dynamic_cast<CGridCellArea*>(Section());
    // A held key repeats its press alone, as the platform sends it.
    if (!area || e->isAutoRepeat()) return;
    if (const int key = GridVirtualKey(e->key())) area->OnKeyUp(key);
}

void QtGridSectionWindow::focusInEvent(QFocusEvent* e) {
    if (auto* area = dynamic_cast<CGridCellArea*>(Section())) area->OnSetFocus();
    QWidget::focusInEvent(e);
}

void QtGridSectionWindow::focusOutEvent(QFocusEvent* e) {
    if (auto* area = dynamic_cast<CGridCellArea*>(Section())) area->OnKillFocus();
    QWidget::focusOutEvent(e);
}

// ---------------------------------------------------------------------------
// Scroll bars

QtGridScrollBar::QtGridScrollBar(CGridCtrl& grid, int section, Qt::Orientation orientation,
                                 QWidget* parent)
    : QScrollBar(orientation, parent), m_grid(grid), m_section(section) {
    // A click on the bar must not take the focus, or it would end an edit in progress.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // actionTriggered reports user actions and not setValue, so positions set by the grid do not
    // come back as scrolling.
    connect(this, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnAction(action); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { OnReleased(); });
}

void QtGridScrollBar::Place(const CRect& rect) { setGeometry(ToQRect(rect)); }

void QtGridScrollBar::SetScrollInfo(int min, int max, int page, int pos) {
    // Remembered even when the thumb is not moved below, because OnAction puts the thumb back to
    // it.
    m_pos = pos;
    const QSignalBlocker block(this);
    // The platform's range counts the page in; Qt's ends at the last
    // position the thumb can take.
    setRange(min, std::max(min, page > 0 ? max - page + 1 : max));
    setPageStep(std::max(1, page));
    setSingleStep(1);
    // While the user drags the thumb it stays under the pointer.
    if (!isSliderDown()) setValue(pos);
}

CPoint QtGridScrollBar::ToScreen(CPoint point) const {
    const QPoint g = mapToGlobal(QPoint(point.x, point.y));
    return {g.x(), g.y()};
}

QRect QtGridScrollBar::HandleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

// The slider signals carry no pointer position, so the last one seen by the mouse handlers is
// converted to the parent's coordinates.
CPoint QtGridScrollBar::PointerInGrid() const {
    const QPoint p = parentWidget() ? mapTo(parentWidget(), m_lastPointer) : m_lastPointer;
    return {p.x(), p.y()};
}

void QtGridScrollBar::mouseMoveEvent(QMouseEvent* e) {
    m_lastPointer = e->position().toPoint();
    QScrollBar::mouseMoveEvent(e);
}

void QtGridScrollBar::mousePressEvent(QMouseEvent* e) {
    // Stored before the base call, since QScrollBar can emit actionTriggered from within it and
    // OnAction reads this point.
    m_lastPointer = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        if (CGridSection* s = m_grid.Section(m_section)) {
            s->OnRButtonDown(ToCPoint(e->position()), GridMouseFlags(e->buttons(), e->modifiers()));
        }
        // A right press ends here, so QScrollBar neither scrolls nor opens its own menu for it.
        return;
    }
    QScrollBar::mousePressEvent(e);
}

void QtGridScrollBar::OnAction(int action) {
    auto* bar = dynamic_cast<CGridScrollBar*>(m_grid.Section(m_section));
    if (!bar) return;
    int code;
    switch (action) {
        case SliderSingleStepAdd:
            code = GridScroll::LineDown;
            break;
        case SliderSingleStepSub:
            code = GridScroll::LineUp;
            break;
        case SliderPageStepAdd:
            code = GridScroll::PageDown;
            break;
        case SliderPageStepSub:
            code = GridScroll::PageUp;
            break;
        case SliderToMinimum:
            code = GridScroll::Top;
            break;
        case SliderToMaximum:
            code = GridScroll::Bottom;
            break;
        case SliderMove:
            // A drag reports the live position and returns, leaving the thumb where the user holds
            // it.
            bar->OnScroll(GridScroll::ThumbTrack, sliderPosition(), PointerInGrid());
            return;
        default:
            return;
    }
    bar->OnScroll(code, sliderPosition(), PointerInGrid());
    // The grid decides where the thumb goes.
    setSliderPosition(m_pos);
}

// Runs at the end of a thumb drag: first the final position, then the end of scrolling. The slider
// no longer counts as held, so a SetScrollInfo during these calls can move the thumb again.
void QtGridScrollBar::OnReleased() {
    auto* bar = dynamic_cast<CGridScrollBar*>(m_grid.Section(m_section));
    if (!bar) return;
    bar->OnScroll(GridScroll::ThumbPosition, sliderPosition(), PointerInGrid());
    bar->OnScroll(GridScroll::EndScroll, sliderPosition(), PointerInGrid());
}

// ---------------------------------------------------------------------------
// The grid window

QtGridWidget::QtGridWidget(CGridCtrl& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    // The inner lambda copies the code, as the outer parameter is gone by the time a window asks.
    // The grid is held by reference and must outlive the windows.
    auto section = [&grid](int code) { return [&grid, code] { return grid.Section(code); }; };
    m_area = new QtGridSectionWindow(section(GridSection::CellArea), this);
    m_top = new QtGridSectionWindow(section(GridSection::TopHeading), this);
    m_side = new QtGridSectionWindow(section(GridSection::SideHeading), this);
    m_corner = new QtGridSectionWindow(section(GridSection::Corner), this);
    m_tabs = new QtGridSectionWindow(section(GridSection::Tabs), this);
    m_vbar = new QtGridScrollBar(grid, GridSection::VScroll, Qt::Vertical, this);
    m_hbar = new QtGridScrollBar(grid, GridSection::HScroll, Qt::Horizontal, this);
    // The hint comes from its own accessor and not from a section code.
    m_hint =
        new QtGridSectionWindow([&grid] { return static_cast<CGridSection*>(&grid.Hint()); }, this);
    m_hint->hide();
    m_area->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the grid widget goes to the cell area, where the keys are handled.
    setFocusProxy(m_area);

    grid.UseSectionWindows();
    grid.CellArea().SetWindow(m_area);
    grid.TopHeading().SetWindow(m_top);
    grid.SideHeading().SetWindow(m_side);
    grid.Corner().SetWindow(m_corner);
    grid.SheetTabs().SetWindow(m_tabs);
    grid.VScrollBar().SetWindow(m_vbar);
    grid.HScrollBar().SetWindow(m_hbar);
    grid.Hint().SetWindow(m_hint);

    // Made after the section windows, because the editor's constructor takes CellArea() as its
    // parent.
    m_edit = new QtGridEdit(grid.TextEditor(), *this, CGridEdit::kWindowId);
    m_maskedEdit = new QtGridEdit(grid.MaskedEditor(), *this, CGridMaskedEdit::kWindowId);
    m_list = new QtGridListBox(m_area);
    m_area->SetListWindow(m_list);
}

// The child widgets still exist here and are deleted later by the QWidget destructor. Clearing the
// pointers first keeps the grid from calling into deleted windows.
QtGridWidget::~QtGridWidget() {
    m_grid.SetSections(nullptr);
    // Relies on the section codes from CellArea to Tabs being consecutive; a code without a
    // section is skipped.
    for (int code = GridSection::CellArea; code <= GridSection::Tabs; ++code) {
        if (CGridSection* s = m_grid.Section(code)) s->SetWindow(nullptr);
    }
    m_grid.Hint().SetWindow(nullptr);
    m_grid.TextEditor().SetWindow(nullptr);
    m_grid.MaskedEditor().SetWindow(nullptr);
    m_area->SetListWindow(nullptr);
    // An open drop list must not outlive its window.
    if (auto* drop = dynamic_cast<CGridDropListType*>(m_grid.GetCellType(1))) {
        drop->List().Destroy();
    }
}

// The children are in no Qt layout, so the grid has to be told each new size.
void QtGridWidget::resizeEvent(QResizeEvent*) { m_grid.LayoutWindows(width(), height()); }

// Fills the parts that no child window covers.
void QtGridWidget::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), FaceColor()); }

void QtGridWidget::focusInEvent(QFocusEvent*) { m_area->setFocus(Qt::OtherFocusReason); }

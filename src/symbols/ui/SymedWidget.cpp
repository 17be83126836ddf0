/*
 * Hosts a CSymedView in a Qt scroll area: Qt's mouse, key, resize and show events are passed to
 * the view, and the view calls back through SymedViewWindow for scrolling, cursors, capture and
 * repainting. The symbol is drawn into m_image only when m_dirty is set, and paintEvent copies
 * that image and draws the gesture's feedback on top. Event handlers check for a document before
 * they call the view, so one must be attached before the widget does anything useful. SymedWindow
 * wraps the widget with a tool bar whose buttons go through RunCommand.
 */
#include "symbols/ui/SymedWidget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "app/ui/ToolPictures.h"
#include "platform/CmdTarget.h"
#include "platform/ui/QtDrawContext.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedMenus.h"
#include "symbols/ui/SymedPrint.h"

namespace {

// The magnifier: a lens with a plus or a minus.
QCursor MagnifierCursor(bool out) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(12, 12), 9, 9);
    p.drawLine(18, 18, 29, 29);
    p.drawLine(8, 12, 16, 12);
    if (!out) p.drawLine(12, 8, 12, 16);
    // The hot spot is the centre of the lens, not the picture's corner, so a click lands on the
    // point seen in the middle of the glass.
    return QCursor(picture, 12, 12);
}

// The handle being dragged: a small square with a cross over it.
QCursor HandleCursor() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(16, 2, 16, 30);
    p.drawLine(2, 16, 30, 16);
    p.setBrush(Qt::white);
    p.drawRect(12, 12, 8, 8);
    // The square spans 12 to 20 both ways, so the hot spot at 16, 16 is its centre, where the two
    // lines cross.
    return QCursor(picture, 16, 16);
}

// Shapes not listed here fall back to the arrow, so a new cursor constant needs a case of its own
// to show.
QCursor CursorFor(int shape) {
    switch (shape) {
        case kSymedCursorCross:
        case kCursorLineEnd:
            return Qt::CrossCursor;
        case kSymedCursorHandle:
            return HandleCursor();
        case kSymedCursorZoomIn:
            return MagnifierCursor(false);
        case kSymedCursorZoomOut:
            return MagnifierCursor(true);
        case kCursorSizeWE:
            return Qt::SizeHorCursor;
        case kCursorSizeNS:
            return Qt::SizeVerCursor;
        case kCursorSizeNWSE:
            return Qt::SizeFDiagCursor;
        case kCursorSizeNESW:
            return Qt::SizeBDiagCursor;
        case kCursorMove:
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// A key press in the accelerator tables' words.
std::string KeyText(const QKeyEvent* event) {
    // Delete is spelled out because Qt's portable text for that key is "Del". Other keys use Qt's
    // own name.
    QString name = event->key() == Qt::Key_Delete
                       ? QStringLiteral("Delete")
                       : QKeySequence(event->key()).toString(QKeySequence::PortableText);
    if (name.isEmpty()) return {};
    // Shift goes on first and Ctrl in front of it, so both together with Z give "Ctrl+Shift+Z";
    // the order matters because the result is looked up as text.
    if (event->modifiers() & Qt::ShiftModifier) name = QStringLiteral("Shift+") + name;
    if (event->modifiers() & Qt::ControlModifier) name = QStringLiteral("Ctrl+") + name;
    return name.toStdString();
}

// The tool tips of the editor's buttons.
QString ToolTipOf(int id) {
    static const std::pair<int, const char*> kTips[] = {
        {40152, "Store to Circuit"},
        {57635, "Cut"},
        {57637, "Paste"},
        {57607, "Print"},
        {57670, "Help"},
        {500, "Choose the selection arrow tool"},
        {40030, "Magnifying Glass"},
        {40001, "Line"},
        {40004, "Rectangle"},
        {40008, "Ellipse"},
        {40026, "Text"},
        {40032, "Tool for creating new pin, or editing pin properties"},
        {40050, "Polygon"},
        {40052,
         "Arc tool... 4 points first the two end points, then two points forming the bounding "
         "rectangle."},
        {40533, "Restrict Line Direction"},
        {40527, "Lines in any direction"},
        {40534, "Grid Options..."},
    };
    for (const auto& [key, tip] : kTips)
        if (key == id) return QString::fromLatin1(tip);
    // An id without an entry gets an empty text, so a button added to the tool bar needs a line in
    // the table too.
    return {};
}

}  // namespace

SymedWidget::SymedWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the background before each paint, which avoids flicker; paintEvent has
    // to cover the whole exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the view would miss the
    // pointer moving between clicks.
    viewport()->setMouseTracking(true);
    m_view.SetWindow(this);
}

namespace {

// Climbs the parents, starting with the widget itself; null when the editor stands in a window of
// its own.
QMdiSubWindow* SubWindowOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

// The frame switches its menus and bars as windows are activated; one that
// is left with none active keeps a closed editor's menus and bars, so the
// window used last before it is activated.
void ActivateLastWindow(QMdiArea* area) {
    if (area->activeSubWindow() != nullptr) return;
    // This order lists the window activated most recently last, hence back() below.
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (!windows.isEmpty()) area->setActiveSubWindow(windows.back());
}

}  // namespace

SymedWidget::~SymedWidget() {
    // m_view is a member and is destroyed only after this body, so it is detached first and can't
    // call back into a half-destroyed widget.
    m_view.SetWindow(nullptr);
    if (QWidget* area = m_area.data()) {
        QPointer<QWidget> held = area;
        // Copied into a local because the lambda runs after this object and its members are gone.
        QPointer<QWidget> returnTo = m_returnTo;
        // Queued on the area rather than on this widget, since Qt drops calls queued for a
        // destroyed receiver. By the time it runs, the closing sub window can have left the area's
        // list.
        QMetaObject::invokeMethod(
            area,
            [held, returnTo] {
                // The area may itself have been destroyed in the meantime; the pointer is then
                // null, the cast yields null, and nothing is activated.
                auto* mdi = qobject_cast<QMdiArea*>(held.data());
                if (mdi == nullptr) return;
                // The area itself passes the focus on in the order windows
                // were made, which need not be the editor's circuit.
                if (auto* back = qobject_cast<QMdiSubWindow*>(returnTo.data());
                    back != nullptr && mdi->subWindowList().contains(back))
                    mdi->setActiveSubWindow(back);
                else
                    ActivateLastWindow(mdi);
            },
            Qt::QueuedConnection);
    }
}

// Works out its targets now but activates them from the event loop. The QPointers turn null if a
// window goes before then, and the call is dropped if this widget does.
void SymedWidget::ReactivateFrame() {
    QPointer<QWidget> frame = window();
    QPointer<QMdiSubWindow> sub = SubWindowOf(this);
    QPointer<QMdiArea> area = sub ? sub->mdiArea() : nullptr;
    QMetaObject::invokeMethod(
        this,
        [frame, sub, area] {
            if (frame) frame->activateWindow();
            if (area && sub) {
                // Activating the window that is already active does nothing in Qt, so it is
                // deactivated first to make the area announce the activation again.
                area->setActiveSubWindow(nullptr);
                area->setActiveSubWindow(sub);
            }
        },
        Qt::QueuedConnection);
}

CSize SymedWidget::GetClientSize() const { return {viewport()->width(), viewport()->height()}; }

void SymedWidget::InvalidatePicture() {
    m_dirty = true;
    viewport()->update();
}

// Leaves m_dirty alone, so the next paint reuses the image and redraws only the feedback.
void SymedWidget::UpdateFeedback() { viewport()->update(); }

void SymedWidget::SetCapture(bool capture) {
    // Qt keeps sending a pressed button's moves to the widget it began in;
    // grabbing is only needed after Paste, where no button is down.
    if (capture && !(QApplication::mouseButtons() & Qt::LeftButton) && isVisible()) {
        // The grab is taken only while visible, and the release below checks that this viewport
        // holds it, so another widget's grab is left alone.
        viewport()->grabMouse();
    } else if (!capture && QWidget::mouseGrabber() == viewport()) {
        viewport()->releaseMouse();
    }
}

void SymedWidget::SetCursorShape(int cursor) { viewport()->setCursor(CursorFor(cursor)); }

CPoint SymedWidget::GetCursorPos() const {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

void SymedWidget::SetScrollSizes(CSize total, CSize page, CSize line) {
    // The range is the part that doesn't fit: a total of 1000 in a viewport 600 wide scrolls from
    // 0 to 400, while a total of 300 gives 0 to 0, which leaves nothing to scroll.
    horizontalScrollBar()->setRange(0, std::max(0, total.cx - viewport()->width()));
    horizontalScrollBar()->setPageStep(page.cx);
    horizontalScrollBar()->setSingleStep(line.cx);
    verticalScrollBar()->setRange(0, std::max(0, total.cy - viewport()->height()));
    verticalScrollBar()->setPageStep(page.cy);
    verticalScrollBar()->setSingleStep(line.cy);
}

CPoint SymedWidget::GetScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void SymedWidget::ScrollToPosition(CPoint position) {
    // The scroll bar clamps the value to its range, so SetScrollSizes has to come first when the
    // size changes as well.
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
    InvalidatePicture();
}

// The image is only as large as the viewport and shows the symbol at the current scroll position,
// so a scroll makes it stale as a whole.
void SymedWidget::scrollContentsBy(int, int) { InvalidatePicture(); }

// Brings m_image up to date if needed. A changed viewport size replaces the image and forces a
// redraw. With no document, or an empty viewport, it returns with m_dirty still set, so the
// drawing is made up later.
void SymedWidget::Render() {
    if (m_image.size() != viewport()->size()) {
        m_image = QImage(viewport()->size(), QImage::Format_RGB32);
        m_dirty = true;
    }
    if (!m_dirty || m_image.isNull() || m_view.GetDoc() == nullptr) return;
    m_image.fill(Qt::white);
    QPainter painter(&m_image);
    // Declared after the painter so that it is destroyed before it; the context restores the
    // painter's state on its way out.
    QtDrawContext dc(painter);
    m_view.OnPrepareDC(dc);
    m_view.OnDraw(dc);
    m_dirty = false;
}

QImage SymedWidget::Picture() {
    Render();
    // A deep copy, so the feedback drawn below never gets into the cached image.
    QImage shown = m_image.copy();
    if (m_view.GetDoc() != nullptr) {
        QPainter painter(&shown);
        QtDrawContext dc(painter);
        m_view.OnPrepareDC(dc);
        m_view.DrawFeedback(dc);
    }
    return shown;
}

void SymedWidget::paintEvent(QPaintEvent* event) {
    Render();
    QPainter painter(viewport());
    // Only the exposed rectangle is copied, with the same rectangle as source and target because
    // image and viewport share one origin.
    painter.drawImage(event->rect(), m_image, event->rect());
    if (m_view.GetDoc() == nullptr) return;
    QtDrawContext dc(painter);
    m_view.OnPrepareDC(dc);
    m_view.DrawFeedback(dc);
}

void SymedWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (QMdiSubWindow* sub = SubWindowOf(this)) {
        m_area = sub->mdiArea();
        // Recorded once, at the first show in an area, so hiding and showing the editor later
        // doesn't change which window gets the focus back.
        if (m_returnTo.isNull() && sub->mdiArea() != nullptr) {
            const QList<QMdiSubWindow*> used =
                sub->mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
            // Walks from the most recently used window backwards and skips the editor's own, which
            // may already be in the history.
            for (auto it = used.rbegin(); it != used.rend(); ++it)
                if (*it != sub) {
                    m_returnTo = *it;
                    break;
                }
        }
    }
    if (!m_initialised && m_view.GetDoc() != nullptr) {
        // Set before the call, so a show event raised from within OnInitialUpdate can't run it a
        // second time.
        m_initialised = true;
        m_view.OnInitialUpdate();
    }
}

void SymedWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_dirty = true;
    // The view gets the viewport's size, not the widget's, which also includes the scroll bars and
    // frame.
    if (m_view.GetDoc() != nullptr) m_view.OnSize(viewport()->width(), viewport()->height());
}

unsigned SymedWidget::Keys(const QMouseEvent* event) {
    unsigned keys = 0;
    if (event->modifiers() & Qt::ShiftModifier) keys |= kKeyShift;
    if (event->modifiers() & Qt::ControlModifier) keys |= kKeyControl;
    return keys;
}

namespace {
CPoint At(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}
}  // namespace

void SymedWidget::mousePressEvent(QMouseEvent* event) {
    if (m_view.GetDoc() == nullptr) return;
    if (event->button() == Qt::LeftButton) m_view.OnLButtonDown(Keys(event), At(event));
    if (event->button() == Qt::RightButton) m_view.OnRButtonDown(Keys(event), At(event));
}

void SymedWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_view.GetDoc() != nullptr && event->button() == Qt::LeftButton)
        m_view.OnLButtonUp(Keys(event), At(event));
}

void SymedWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_view.GetDoc() != nullptr) m_view.OnMouseMove(Keys(event), At(event));
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the view
// sees down, up, double click, up.
void SymedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_view.GetDoc() == nullptr) return;
    if (event->button() == Qt::LeftButton) m_view.OnLButtonDblClk(Keys(event), At(event));
    if (event->button() == Qt::RightButton) m_view.OnRButtonDblClk(Keys(event), At(event));
}

void SymedWidget::keyPressEvent(QKeyEvent* event) {
    const int id = SymbolEditorCommandForKey(KeyText(event));
    // An id of 0 means the key has no command. Such keys, and commands the editor turns down, go
    // on to the base class.
    if (id != 0 && RunCommand(id)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Save As and the two close ids are dealt with here, and every other id goes to the view. Returns
// false without a document, so keyPressEvent passes the key on.
bool SymedWidget::RunCommand(int id) {
    CSymedDoc* doc = m_view.GetDoc();
    if (doc == nullptr) return false;
    if (id == ID_FILE_SAVE_AS) {
        doc->DoSave("");
        return true;
    }
    if (id == CSymedDoc::kCloseId || id == ID_FILE_CLOSE) {
        // In a frame of the program the document closes itself and its
        // frame; window() would be the main window there.
        if (m_view.GetParentFrame() != nullptr) return doc->OnCommand(id);
        window()->close();
        return true;
    }
    const bool handled = m_view.OnCommand(id);
    if (handled) viewport()->update();
    return handled;
}

void SymedWidget::RunPrintJob(bool preview) {
    // The widget's logical resolution goes along as the screen's, since the symbol's sizes on
    // screen were made for it.
    RunSymbolPrintJob(m_view, logicalDpiX(), logicalDpiY(), preview, this);
}

// ---- the stand-alone window -------------------------------------------------------------

SymedWindow::SymedWindow(CSymedDoc& doc, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SymbolEditorWindow"));
    setWindowTitle(QString::fromLatin1(doc.GetTitle().empty() ? "Symbol" : doc.GetTitle()));
    m_editor = new SymedWidget(this);
    // Attached before UpdateCommandStates below, which returns early without a document, and
    // before the first show, which runs the view's initial update.
    m_editor->View().AttachDocument(&doc);
    m_toolBar = new QToolBar(QStringLiteral("Symbol Editor"), this);
    m_toolBar->setObjectName(QStringLiteral("SymbolToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    // The buttons in order; a 0 stands for a separator.
    for (int entry : {40152, 57635, 57637, 0,     57607, 0, 500,   40030, 0, 40001, 40004,
                      40008, 40026, 40032, 40050, 40052, 0, 40533, 40527, 0, 40534}) {
        if (entry == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(ToolPicture(entry), ToolTipOf(entry));
        action->setData(entry);
        // Qt flips a checkable button on each click, whatever the command did. The
        // UpdateCommandStates call after RunCommand sets it back to what the view reports.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, entry] {
            m_editor->RunCommand(entry);
            UpdateCommandStates();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_editor, 1);
    UpdateCommandStates();
}

void SymedWindow::UpdateCommandStates() {
    CSymedView& view = m_editor->View();
    if (view.GetDoc() == nullptr) return;
    for (QAction* action : m_toolBar->actions()) {
        const int id = action->data().toInt();
        // Separators were given no data, so their id reads as 0.
        if (id == 0) continue;
        // Print stays enabled without asking the view. Setting the check mark doesn't emit
        // triggered, so this loop can't run commands.
        action->setEnabled(id == 57607 || view.IsCommandEnabled(id));
        action->setChecked(view.IsCommandChecked(id));
    }
}

#include "editor/ui/CktViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QScrollBar>
#include <QWheelEvent>
#include <chrono>
#include <vector>

#include "document/CktDoc.h"
#include "editor/CktViewHost.h"
#include "editor/ViewCommands.h"
#include "partsdb/ui/PartsTreeBinder.h"
#include "platform/ui/QtDrawContext.h"

CktViewWidget::CktViewWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The rubber line and the position text follow the mouse unpressed.
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_view.SetWindow(this);
}

CktViewWidget::~CktViewWidget() {
    EndClientContext();
    m_view.SetWindow(nullptr);
}

CSize CktViewWidget::GetClientSize() const { return {viewport()->width(), viewport()->height()}; }

void CktViewWidget::SetScrollBars(CSize total, CSize thumb, CPoint position) {
    m_settingBars = true;
    horizontalScrollBar()->setRange(0, std::max(0, total.cx - thumb.cx));
    horizontalScrollBar()->setPageStep(thumb.cx);
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setRange(0, std::max(0, total.cy - thumb.cy));
    verticalScrollBar()->setPageStep(thumb.cy);
    verticalScrollBar()->setValue(position.y);
    m_settingBars = false;
}

void CktViewWidget::ScrollContents(int, int, const CRect&) {
    // The backing image is painted again from the document: simpler than
    // moving it, and fast enough for a screenful.
    InvalidateAll(true);
}

void CktViewWidget::InvalidateDeviceRect(const CRect& rect, bool) {
    // What the picture's own drawing asks for is drawn by it already.
    if (m_rendering) return;
    const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // A running clock's wires ask again at every edge: an area wholly inside
    // the areas the window was handed asks nothing more (one that only
    // overlaps them still has pixels of its own to show).
    if (r.isEmpty() || QRegion(r).subtracted(m_dirty).isEmpty()) return;
    m_dirty += r;
    // Past a few areas their bounds are drawn anyway, so the region stays
    // small; the window is then handed those bounds, or a later area inside
    // them would be drawn into the picture but never shown.
    QRect handed = r;
    if (static_cast<size_t>(m_dirty.rectCount()) > kMostDirtyAreas) {
        handed = m_dirty.boundingRect();
        m_dirty = QRegion(handed);
    }
    viewport()->update(handed);
}

void CktViewWidget::InvalidateAll(bool) {
    m_dirty = QRegion(viewport()->rect());
    viewport()->update();
}

void CktViewWidget::SetCapture(bool capture) {
    if (capture && m_takingDrop) return;
    if (capture)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

namespace {

// The tools' own cursors, drawn here: a magnifier with a plus or a minus,
// a probe pen, and a cross with a small rectangle.
QCursor ToolCursor(int shape) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    switch (shape) {
        case CCktView::kCursorMagnifyIn:
        case CCktView::kCursorMagnifyOut:
            p.setBrush(Qt::white);
            p.drawEllipse(QPoint(12, 12), 9, 9);
            p.drawLine(19, 19, 29, 29);
            p.drawLine(8, 12, 16, 12);
            if (shape == CCktView::kCursorMagnifyIn) p.drawLine(12, 8, 12, 16);
            return QCursor(picture, 12, 12);
        case CCktView::kCursorProbe:
            // A pen whose tip is the hot spot.
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(6, 13), QPoint(13, 6)}));
            p.drawLine(10, 10, 28, 28);
            p.drawLine(13, 6, 30, 23);
            p.drawLine(6, 13, 23, 30);
            return QCursor(picture, 1, 1);
        default:
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(10, 0, 10, 20);
            p.drawLine(0, 10, 20, 10);
            p.setBrush(Qt::NoBrush);
            p.drawRect(16, 16, 12, 9);
            return QCursor(picture, 10, 10);
    }
}

}  // namespace

void CktViewWidget::SetCursorShape(int shape) {
    switch (shape) {
        case 1:
            viewport()->setCursor(Qt::CrossCursor);
            break;
        case 2:
            viewport()->setCursor(Qt::WaitCursor);
            break;
        case 3:
            viewport()->setCursor(ToolCursor(CCktView::kCursorProbe));
            break;
        case CCktView::kCursorIBeam:
            viewport()->setCursor(Qt::IBeamCursor);
            break;
        case CCktView::kCursorMagnifyIn:
        case CCktView::kCursorMagnifyOut:
        case CCktView::kCursorProbe:
        case CCktView::kCursorZoomRect:
            viewport()->setCursor(ToolCursor(shape));
            break;
        default:
            viewport()->setCursor(Qt::ArrowCursor);
            break;
    }
    m_cursorShape = shape;
}

CPoint CktViewWidget::ClientToScreen(CPoint p) const {
    const QPoint g = viewport()->mapToGlobal(QPoint(p.x, p.y));
    return {g.x(), g.y()};
}

CPoint CktViewWidget::GetCursorPos() const {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

void CktViewWidget::ShowStatusText(const std::string& text) {
    if (onStatusText) onStatusText(text);
}

void CktViewWidget::SetFrameMenu(int menuId, bool redraw) {
    if (onFrameMenu) onFrameMenu(menuId, redraw);
}

DrawContext* CktViewWidget::GetClientContext() {
    // While the picture is painted the image has its painter already.
    if (m_rendering) return nullptr;
    if (m_image.size() != viewport()->size() || m_image.isNull()) {
        EndClientContext();
        return nullptr;
    }
    // A caller may still hold the context lent before (a command asking
    // again inside its own work): the same one comes back in its first
    // state, as a window's own device context does.
    if (m_clientContext != nullptr && m_clientPainter->isActive()) {
        m_clientContext->RestoreDC(1);
        m_clientContext->SaveDC();
    } else {
        EndClientContext();
        m_clientPainter = std::make_unique<QPainter>(&m_image);
        m_clientContext = std::make_unique<QtDrawContext>(*m_clientPainter);
        m_clientContext->SaveDC();
    }
    viewport()->update();
    return m_clientContext.get();
}

long long CktViewWidget::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CktViewWidget::EndClientContext() {
    m_clientContext.reset();
    m_clientPainter.reset();
}

void CktViewWidget::Render() {
    // A command can hold the client context across a dialog whose event
    // loop paints here: its painter pauses while the picture is drawn, and
    // the context it drew through stays good.
    struct PausedClient {
        explicit PausedClient(CktViewWidget& w) : widget(w) {
            if (widget.m_clientPainter != nullptr && widget.m_clientPainter->isActive()) {
                // The context's save at its start, taken again below.
                widget.m_clientPainter->restore();
                widget.m_clientPainter->end();
            }
        }
        ~PausedClient() {
            if (widget.m_clientPainter == nullptr || widget.m_image.isNull()) return;
            widget.m_clientPainter->begin(&widget.m_image);
            // The context's own restore at its end has this to pair with.
            widget.m_clientPainter->save();
        }
        CktViewWidget& widget;
    } paused(*this);
    if (m_image.size() != viewport()->size()) {
        m_image = QImage(viewport()->size(), QImage::Format_RGB32);
        m_dirty = QRegion(viewport()->rect());
    }
    if (m_dirty.isEmpty() || m_image.isNull()) return;
    // Each dirty rectangle is drawn again as the whole picture would draw
    // it there: the sheet is drawn whole under a limit that keeps every
    // pixel outside as it is (the inverting outlines among them), and
    // what lies off the rectangle is culled. Past a few rectangles one
    // drawing of their bounds costs less than many walks of the sheet.
    const QRegion dirty = m_dirty & QRegion(m_image.rect());
    std::vector<QRect> areas(dirty.begin(), dirty.end());
    if (areas.size() > kMostDirtyAreas) areas = {dirty.boundingRect()};
    m_rendering = true;
    {
        QPainter painter(&m_image);
        auto draw = [&](const QRect& area) {
            painter.fillRect(area, Qt::white);
            QtDrawContext dc(painter);
            dc.LimitTo(CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1));
            m_view.OnPrepareDC(dc);
            m_view.OnDraw(dc);
        };
        for (const QRect& area : areas) draw(area);
        // The page lines and title blocks moved with the circuit's extent:
        // they stand all over the sheet, so all of it is drawn again.
        if (m_view.TakePageLayoutMoved()) {
            draw(m_image.rect());
            m_view.TakePageLayoutMoved();
            viewport()->update();
        }
    }
    m_rendering = false;
    m_dirty = QRegion();
}

const QImage& CktViewWidget::Picture() {
    Render();
    return m_image;
}

void CktViewWidget::paintEvent(QPaintEvent* event) {
    Render();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), m_image, event->rect());
}

void CktViewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    EndClientContext();
    m_image = QImage(viewport()->size(), QImage::Format_RGB32);
    m_dirty = QRegion(viewport()->rect());
    m_view.OnSize();
}

void CktViewWidget::wheelEvent(QWheelEvent* event) {
    const unsigned flags =
        (event->modifiers() & Qt::ControlModifier) != 0 ? CCktView::kKeyControl : 0u;
    const QPoint at = event->position().toPoint();
    if (m_view.OnMouseWheel(event->angleDelta().y(), flags, CPoint(at.x(), at.y())))
        InvalidateAll(true);
    event->accept();
}

namespace {

// A key press in the accelerator tables' words ("Ctrl+Shift+R", "Alt+Up").
std::string KeyText(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    QString name;
    switch (event->key()) {
        case Qt::Key_Delete:
            name = QStringLiteral("Delete");
            break;
        case Qt::Key_Insert:
            name = QStringLiteral("Insert");
            break;
        case Qt::Key_Backspace:
            name = QStringLiteral("Backspace");
            break;
        case Qt::Key_Space:
            name = QStringLiteral("Space");
            break;
        default:
            name = QKeySequence(event->key()).toString(QKeySequence::PortableText);
            break;
    }
    if (name.isEmpty()) return {};
    QString text;
    if (mods & Qt::ControlModifier) text += QStringLiteral("Ctrl+");
    if (mods & Qt::ShiftModifier) text += QStringLiteral("Shift+");
    if (mods & Qt::AltModifier) text += QStringLiteral("Alt+");
    return (text + name).toStdString();
}

}  // namespace

bool CktViewWidget::RunKeyCommand(QKeyEvent* event) {
    CCktDoc* doc = m_view.GetDocument();
    if (doc == nullptr) return false;
    const int mode = doc->GetSimIF() != nullptr ? doc->GetCircuitMode() : 2;
    const int id = CktViewMenus::CommandForKey(mode, KeyText(event));
    if (id == 0) return false;
    // A key of the view's table whose command another target answers (the
    // document's Choose Part) goes the way a menu's command goes.
    if (!m_view.HandlesCommand(id)) {
        CktViewHost::Get().SendToMainFrame(id);
        return true;
    }
    CCmdUI ui(id);
    m_view.OnUpdateCommand(ui);
    if (ui.IsEnabled()) m_view.OnCommand(id);
    return true;
}

bool CktViewWidget::event(QEvent* event) {
    // Keys the view claims go to it before the frame's shortcuts see them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc ends what the mouse is doing here (a wire, a part being
        // placed or pasted) before any accelerator of the frame sees it.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
        CCktDoc* doc = m_view.GetDocument();
        const int mode = doc != nullptr && doc->GetSimIF() != nullptr ? doc->GetCircuitMode() : 2;
        const int id = CktViewMenus::CommandForKey(mode, KeyText(key));
        // A key the frame's own table holds goes the frame's way, which
        // offers it to the active view first.
        const QKeySequence sequence(key->keyCombination());
        bool frameKey = false;
        for (const QAction* action : window()->actions())
            frameKey |= action->shortcut() == sequence;
        if (id != 0 && !frameKey) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CktViewWidget::keyPressEvent(QKeyEvent* event) {
    if (RunKeyCommand(event)) {
        event->accept();
        return;
    }
    // The platform's virtual-key codes of the arrows.
    int key = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            key = 0x25;
            break;
        case Qt::Key_Up:
            key = 0x26;
            break;
        case Qt::Key_Right:
            key = 0x27;
            break;
        case Qt::Key_Down:
            key = 0x28;
            break;
        case Qt::Key_Escape:
            m_view.OnChar(27);
            event->accept();
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    m_view.OnKeyDown(key);
    event->accept();
}

void CktViewWidget::scrollContentsBy(int, int) {
    if (m_settingBars) return;
    m_view.OnHScroll(CCktView::kThumbPosition, horizontalScrollBar()->value());
    m_view.OnVScroll(CCktView::kThumbPosition, verticalScrollBar()->value());
}

void CktViewWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_view.OnActivateView(true);
}

namespace {

unsigned KeyFlags(const QMouseEvent* event) {
    unsigned flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) flags |= CCktView::kKeyShift;
    if (event->modifiers() & Qt::ControlModifier) flags |= CCktView::kKeyControl;
    return flags;
}

CPoint At(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

bool CktViewWidget::PressedElsewhere(QMouseEvent* event) {
    // While a part, a paste or a wire follows the mouse the view holds it,
    // and a press on another window (the Devices tab's tree, a tool bar)
    // still comes here. It was meant for that window: what follows the
    // mouse is withdrawn as Esc withdraws it, and the press goes on to the
    // window it was made on.
    if (QWidget::mouseGrabber() != viewport() ||
        viewport()->rect().contains(event->position().toPoint()))
        return false;
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(global);
    if (target == nullptr) target = window()->childAt(window()->mapFromGlobal(global));
    // The view's own scroll bars and frame, and a place where no window of
    // the program is, are the view's as they always were.
    if (target == nullptr || target == this || isAncestorOf(target)) return false;
    m_view.WithdrawMouseOperation();
    if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
    event->accept();
    m_pressForwardedTo = target;
    Forward(*target, event);
    // The toolkit counts a double-click only when both presses reach one
    // window, and the first came here: the window it went on to gets its
    // double-click from the mender.
    if (event->type() == QEvent::MouseButtonPress)
        new DoubleClickMender(*target, event->globalPosition().toPoint(), event->button());
    return true;
}

CktViewWidget::DoubleClickMender::DoubleClickMender(QWidget& target, QPoint global,
                                                    Qt::MouseButton button)
    : QObject(&target), m_target(target), m_global(global), m_button(button) {
    m_since.start();
    target.installEventFilter(this);
}

bool CktViewWidget::DoubleClickMender::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_target) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool late = m_since.elapsed() > QApplication::doubleClickInterval();
    if (type == QEvent::MouseButtonDblClick || late) {
        // The toolkit gave its own, or the second press came too late.
        deleteLater();
        m_target.removeEventFilter(this);
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        const QPoint moved = mouse->globalPosition().toPoint() - m_global;
        m_secondPress = mouse->button() == m_button &&
                        moved.manhattanLength() <= QApplication::startDragDistance();
        if (!m_secondPress) {
            deleteLater();
            m_target.removeEventFilter(this);
        }
        return false;
    }
    if (m_secondPress) {
        // The second release: the double-click comes before it, as the
        // toolkit orders them.
        m_target.removeEventFilter(this);
        deleteLater();
        QMouseEvent twice(QEvent::MouseButtonDblClick, mouse->position(), mouse->globalPosition(),
                          m_button, mouse->buttons() | m_button, mouse->modifiers());
        QApplication::sendEvent(&m_target, &twice);
    }
    return false;
}

void CktViewWidget::Forward(QWidget& target, QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    QMouseEvent forwarded(event->type(), QPointF(target.mapFromGlobal(global)),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    QApplication::sendEvent(&target, &forwarded);
}

void CktViewWidget::mousePressEvent(QMouseEvent* event) {
    // A release the platform gave straight to the window a press went on to
    // left nothing to pass on.
    m_pressForwardedTo = nullptr;
    if (PressedElsewhere(event)) return;
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    m_view.SetStartDragDistance(QApplication::startDragDistance());
    m_view.OnLButtonDown(KeyFlags(event), At(event));
    event->accept();
}

void CktViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The toolkit sends the release to where it sent the press: it goes on
    // to the window that took the press, which waits for it.
    if (m_pressForwardedTo != nullptr) {
        QPointer<QWidget> target = m_pressForwardedTo;
        m_pressForwardedTo = nullptr;
        if (target != nullptr) Forward(*target, event);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_view.OnRButtonUp(KeyFlags(event), At(event));
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    m_view.OnLButtonUp(KeyFlags(event), At(event));
    event->accept();
}

void CktViewWidget::mouseMoveEvent(QMouseEvent* event) {
    m_view.OnMouseMove(KeyFlags(event), At(event));
    event->accept();
}

void CktViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (PressedElsewhere(event)) return;
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    m_view.OnLButtonDblClk(KeyFlags(event), At(event));
    event->accept();
}

namespace {

CPoint At(const QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

void CktViewWidget::dragEnterEvent(QDragEnterEvent* event) {
    const std::string name = PartsTreeBinder::PartNameOf(event->mimeData());
    CCktDoc* doc = m_view.GetDocument();
    if (name.empty() || doc == nullptr) return event->ignore();
    // The part that follows this drag already.
    if (m_takingDrop && doc->editorState == 5) return event->acceptProposedAction();
    // A sheet busy with a wire, a move or a paste takes no part; one idle
    // or waiting for a handed-over part takes this one instead.
    if (doc->editorState != 4 && doc->editorState != 9) return event->ignore();
    m_takingDrop = true;
    m_view.BeginPartDragFromTrees(name);
    event->acceptProposedAction();
}

void CktViewWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_takingDrop) return event->ignore();
    m_view.DragPartOver(At(event));
    event->acceptProposedAction();
}

void CktViewWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_takingDrop) m_view.LeaveDraggedPart();
    m_takingDrop = false;
    event->accept();
}

void CktViewWidget::dropEvent(QDropEvent* event) {
    if (!m_takingDrop) return event->ignore();
    const bool waits = m_view.DropDraggedPart(At(event));
    m_takingDrop = false;
    if (waits) {
        // Its dialog opens once the drag's own loop is over.
        QPointer<CktViewWidget> self(this);
        PartsTreeBinder::WhenDragEnds([self] {
            if (self != nullptr) self->m_view.PlaceDroppedPart();
        });
    }
    event->acceptProposedAction();
    setFocus();
}

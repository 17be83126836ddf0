#include "platform/ui/QtIdle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Idle.h"
#include "platform/ui/QtTimers.h"

QtIdle::QtIdle() {
    m_pass.setSingleShot(true);
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, &QtIdle::Pass);
    // The dispatcher says when the loop is about to wait for events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtIdle::AboutToBlock);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

QtIdle::~QtIdle() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QtIdle::eventFilter(QObject* watched, QEvent* event) {
    // Whatever the work does while a pass runs is part of the pass.
    if (!m_inPass && !m_activity && IsActivity(watched, event)) m_activity = true;
    return false;
}

namespace {

// Qt's animation clock (the main window slides its layout when a bar hides)
// ticks with queued calls and timers of its own: drawing, not activity.
bool IsAnimationClock(const QObject* object) {
    return object->inherits("QAbstractAnimation") || object->inherits("QUnifiedTimer") ||
           object->inherits("QAnimationTimer");
}

}  // namespace

bool QtIdle::IsActivity(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseMove: {
            // Qt repeats a move at the same place when the widgets under the
            // pointer change; only a pointer that moved is the user's doing.
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            if (at == m_lastPointer) return false;
            m_lastPointer = at;
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
        case QEvent::FileOpen:
        case QEvent::SockAct:
            return true;
        case QEvent::MetaCall:
            return !IsAnimationClock(watched);
        case QEvent::Timer:
            // The program's timers are QTimer objects; a widget's own timers
            // (cursor blink, tool tips, scrolling) and the program's
            // background work are not activity.
            return watched != &m_pass && !watched->isWidgetType() && !IsAnimationClock(watched) &&
                   !watched->property(kBackgroundTimer).toBool();
        default:
            return false;
    }
}

void QtIdle::AboutToBlock() {
    if ((m_activity || m_more) && !m_pass.isActive()) m_pass.start();
}

void QtIdle::Pass() {
    if (m_activity) {
        m_count = 0;
        m_activity = false;
    } else if (!m_more) {
        return;
    }
    ++m_passes;
    m_inPass = true;
    m_more = Idle::RunOnce(m_count++);
    m_inPass = false;
}

#include "platform/ui/QtIdle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "platform/Idle.h"

QtIdle::QtIdle() {
    m_pass.setSingleShot(true);
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, &QtIdle::Pass);
    // The dispatcher says when the loop is about to wait for events; every
    // event delivered anywhere in the program counts as activity, except the
    // pass timer's own.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtIdle::AboutToBlock);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

QtIdle::~QtIdle() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QtIdle::eventFilter(QObject* watched, QEvent*) {
    if (watched != &m_pass) m_activity = true;
    return false;
}

void QtIdle::AboutToBlock() {
    if ((m_activity || m_more) && !m_pass.isActive()) m_pass.start();
}

void QtIdle::Pass() {
    if (m_activity) {
        m_count = 0;
        m_activity = false;
    }
    ++m_passes;
    m_more = Idle::RunOnce(m_count++);
}

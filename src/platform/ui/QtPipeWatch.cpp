/*
 * Delivers descriptor readiness, queued calls and pending events through the Qt event loop, so a
 * watch or posted call fires only while that loop runs.
 */
#include "platform/ui/QtPipeWatch.h"

#include <QCoreApplication>
#include <QMetaObject>

QtPipeWatch::QtPipeWatch() = default;

QtPipeWatch::~QtPipeWatch() {
    // Done while m_owner still lives; each deleted notifier leaves its parent, so nothing is freed
    // twice.
    for (auto& [id, notifier] : m_notifiers) delete notifier;
}

uint64_t QtPipeWatch::Add(int fd, Event event, Callback callback) {
    const uint64_t id = m_nextId++;
    auto* notifier = new QSocketNotifier(
        fd, event == Event::Readable ? QSocketNotifier::Read : QSocketNotifier::Write, &m_owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &m_owner,
                     [callback = std::move(callback)] { callback(); });
    m_notifiers[id] = notifier;
    return id;
}

void QtPipeWatch::Remove(uint64_t id) {
    const auto it = m_notifiers.find(id);
    if (it == m_notifiers.end()) return;
    // The notifier may be the one whose signal is being delivered.
    it->second->setEnabled(false);
    // Cutting the connection keeps an activation from reaching the callback between now and the
    // deferred deletion.
    it->second->disconnect();
    it->second->deleteLater();
    m_notifiers.erase(it);
}

void QtPostedCalls::Post(Call call) {
    QMetaObject::invokeMethod(
        &m_owner, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

void QtMessagePump::LetEventsThrough() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < std::chrono::milliseconds(5)) return;
    m_last = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    // Stamped again so the 5 ms count from the end of the handling, however long it took.
    m_last = std::chrono::steady_clock::now();
}

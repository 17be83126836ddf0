/*
 * Keeps one repeating QTimer per target and id, and calls the target's OnTimer at each timeout.
 * Timers hold the target by reference, so it must kill them before it goes away.
 */
#include "platform/ui/QtTimers.h"

#include <QTimer>
#include <algorithm>
#include <climits>

QtTimers::QtTimers() = default;

QtTimers::~QtTimers() = default;

unsigned QtTimers::SetTimer(TimerTarget& target, unsigned id, unsigned periodMs) {
    // A reference into the map: a new key starts as null and is filled here, while a known one
    // restarts its timer with the new period.
    QTimer*& timer = m_timers[{&target, id}];
    if (timer == nullptr) {
        timer = new QTimer(&m_owner);
        timer->setTimerType(Qt::PreciseTimer);
        if (target.Background()) timer->setProperty(kBackgroundTimer, true);
        QObject::connect(timer, &QTimer::timeout, &m_owner, [&target, id] { target.OnTimer(id); });
    }
    // QTimer takes an int, hence the upper bound.
    const unsigned period = std::clamp(periodMs, kMinimumPeriod, unsigned{INT_MAX});
    timer->start(static_cast<int>(period));
    return id;
}

void QtTimers::Retire(QTimer* timer) {
    timer->stop();
    // No timeout can reach the target after this, though the timer object lives on until the loop
    // deletes it.
    timer->disconnect();
    timer->deleteLater();
}

bool QtTimers::KillTimer(TimerTarget& target, unsigned id) {
    const auto it = m_timers.find({&target, id});
    if (it == m_timers.end()) return false;
    Retire(it->second);
    m_timers.erase(it);
    return true;
}

void QtTimers::KillTimers(TimerTarget& target) {
    std::erase_if(m_timers, [&](const auto& kv) {
        if (kv.first.first != &target) return false;
        Retire(kv.second);
        return true;
    });
}

bool QtTimers::IsRunning(const TimerTarget& target, unsigned id) const {
    return m_timers.contains({&target, id});
}

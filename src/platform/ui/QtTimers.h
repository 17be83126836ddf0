#pragma once
// Window timers on the Qt event loop: one QTimer per (target, id).
#include <QObject>
#include <map>
#include <utility>

#include "platform/Timers.h"

class QTimer;

// The property that marks a background target's timer (TimerTarget::
// Background), which the idle hook does not count as activity.
inline constexpr char kBackgroundTimer[] = "z9BackgroundTimer";

class QtTimers : public Timers {
public:
    QtTimers();
    ~QtTimers() override;

    unsigned SetTimer(TimerTarget& target, unsigned id, unsigned periodMs) override;
    bool KillTimer(TimerTarget& target, unsigned id) override;
    void KillTimers(TimerTarget& target) override;
    bool IsRunning(const TimerTarget& target, unsigned id) const override;

private:
    using Key = std::pair<const TimerTarget*, unsigned>;
    void Retire(QTimer* timer);

    // Parent of every timer: timers are deleted later rather than at once,
    // since a handler may kill the very timer that is calling it, and those
    // still waiting when the service ends go with this object.
    QObject m_owner;
    std::map<Key, QTimer*> m_timers;
};

/*
 * Keeps the live timer services in one linked list, which their constructors and destructors
 * maintain, and points at the service currently in use. A dying target walks that list, so timers
 * it set on a service since replaced go too. ManualTimers holds its timers in a table keyed by
 * target and id, and Advance moves the clock from one due time to the next, calling OnTimer at
 * each stop.
 */
#include "platform/Timers.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

ManualTimers& DefaultTimers() {
    static ManualTimers timers;
    return timers;
}

Timers* g_currentTimers = nullptr;
// The default id belongs to no running thread, so it marks that Install has not been called yet.
std::atomic<std::thread::id> g_timersThread{};

}  // namespace

Timers* Timers::s_first = nullptr;

TimerTarget::~TimerTarget() {
    for (Timers* t = Timers::s_first; t != nullptr; t = t->m_next) t->KillTimers(*this);
}

Timers::Timers() : m_next(s_first) { s_first = this; }

Timers::~Timers() {
    // `link` is the pointer that leads to the current node, so the head and a later node are
    // unlinked the same way.
    for (Timers** link = &s_first; *link != nullptr; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    if (g_currentTimers == this) g_currentTimers = nullptr;
}

Timers& Timers::Get() { return g_currentTimers != nullptr ? *g_currentTimers : DefaultTimers(); }

Timers* Timers::Install(Timers* timers) {
    Timers* previous = g_currentTimers;
    g_currentTimers = timers;
    g_timersThread = std::this_thread::get_id();
    return previous;
}

bool Timers::Installed() { return g_currentTimers != nullptr; }

bool Timers::OnTimersThread() {
    const std::thread::id installer = g_timersThread;
    return installer == std::thread::id() || installer == std::this_thread::get_id();
}

unsigned ManualTimers::SetTimer(TimerTarget& target, unsigned id, unsigned periodMs) {
    Entry& e = m_entries[{&target, id}];
    e.target = &target;
    e.period = std::max(periodMs, kMinimumPeriod);
    e.due = m_now + e.period;
    // A restart takes a new number too, so the timer moves behind others due at the same moment.
    e.order = m_nextOrder++;
    return id;
}

bool ManualTimers::KillTimer(TimerTarget& target, unsigned id) {
    return m_entries.erase({&target, id}) != 0;
}

void ManualTimers::KillTimers(TimerTarget& target) {
    std::erase_if(m_entries, [&](const auto& kv) { return kv.first.first == &target; });
}

bool ManualTimers::IsRunning(const TimerTarget& target, unsigned id) const {
    return m_entries.contains({&target, id});
}

unsigned ManualTimers::Period(const TimerTarget& target, unsigned id) const {
    const auto it = m_entries.find({&target, id});
    return it == m_entries.end() ? 0 : it->second.period;
}

int ManualTimers::Advance(uint64_t ms) {
    const uint64_t end = m_now + ms;
    int fired = 0;
    for (;;) {
        // The next timer to fire; looked up afresh each time because a
        // handler may have changed the table.
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.due > end) continue;
            if (next == m_entries.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order)) {
                next = it;
            }
        }
        if (next == m_entries.end()) break;
        // The clock stands at the due time during the call, so a timer the handler sets counts
        // from there. The next due time is stored and the target and id are copied first, because
        // the handler may erase this entry. From 0, a period of 30 and Advance(100) fire at 30, 60
        // and 90 and leave 120 due.
        m_now = next->second.due;
        next->second.due += next->second.period;
        TimerTarget* target = next->second.target;
        const unsigned id = next->first.second;
        ++fired;
        target->OnTimer(id);
    }
    m_now = end;
    return fired;
}

#pragma once
// Window timers: a target (a view, a frame) asks for timer `id` with a period
// in milliseconds and then gets OnTimer(id) every period on the one UI
// thread, until it kills the timer or is destroyed. Setting a timer the
// target already has restarts it with the new period.
//
// The Qt back end (platform/ui/QtTimers) runs them on the event loop; tests
// install ManualTimers and move time by hand.
#include <cstdint>
#include <map>
#include <utility>

class Timers;

class TimerTarget {
public:
    virtual void OnTimer(unsigned id) = 0;
    // Work the program does on its own, behind the user's back (giving
    // memory back): its ticks are not activity that idle work waits out.
    virtual bool Background() const { return false; }

protected:
    TimerTarget() = default;
    TimerTarget(const TimerTarget&) = default;
    TimerTarget& operator=(const TimerTarget&) = default;
    // Kills the target's timers on every back end, so none fires on a
    // destroyed target.
    virtual ~TimerTarget();
};

class Timers {
public:
    // Periods below this are raised to it, so a zero period cannot starve
    // the rest of the program.
    static constexpr unsigned kMinimumPeriod = 1;

    // The installed service; a ManualTimers that no one advances until
    // another is installed.
    static Timers& Get();
    // Installs `timers` (not owned) and returns the one it replaces; null
    // puts the default back.
    static Timers* Install(Timers* timers);
    // Whether a service is installed: the default one's time never moves.
    static bool Installed();
    // Whether the caller runs on the thread that installed the service (or
    // none was installed): timers are the windows' thread's alone.
    static bool OnTimersThread();

    virtual ~Timers();

    // Starts or restarts timer `id` of `target`; returns `id`, which callers
    // keep to kill the timer later.
    virtual unsigned SetTimer(TimerTarget& target, unsigned id, unsigned periodMs) = 0;
    // Returns whether the timer was running.
    virtual bool KillTimer(TimerTarget& target, unsigned id) = 0;
    virtual void KillTimers(TimerTarget& target) = 0;
    virtual bool IsRunning(const TimerTarget& target, unsigned id) const = 0;

protected:
    Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

private:
    friend class TimerTarget;
    // Every live back end, so a dying target can be removed from all.
    static Timers* s_first;
    Timers* m_next = nullptr;
};

// Time moves only when a test says so.
class ManualTimers : public Timers {
public:
    unsigned SetTimer(TimerTarget& target, unsigned id, unsigned periodMs) override;
    bool KillTimer(TimerTarget& target, unsigned id) override;
    void KillTimers(TimerTarget& target) override;
    bool IsRunning(const TimerTarget& target, unsigned id) const override;

    // Moves the clock forward by `ms`, firing every timer each time its
    // period elapses, in time order (timers due at the same moment in the
    // order they were set). A handler may set and kill timers, its own too.
    // Returns the number of OnTimer calls.
    int Advance(uint64_t ms);
    uint64_t Now() const { return m_now; }
    // The period of a running timer, 0 when it is not running.
    unsigned Period(const TimerTarget& target, unsigned id) const;

private:
    struct Entry {
        TimerTarget* target = nullptr;
        unsigned period = 0;
        uint64_t due = 0;
        uint64_t order = 0;  // setting order, for timers due together
    };
    using Key = std::pair<const TimerTarget*, unsigned>;

    uint64_t m_now = 0;
    uint64_t m_nextOrder = 0;
    std::map<Key, Entry> m_entries;
};

// Installs a service for the lifetime of the object and puts the previous
// one back afterwards.
class ScopedTimersInstall {
public:
    explicit ScopedTimersInstall(Timers& timers) : m_previous(Timers::Install(&timers)) {}
    ~ScopedTimersInstall() { Timers::Install(m_previous); }
    ScopedTimersInstall(const ScopedTimersInstall&) = delete;
    ScopedTimersInstall& operator=(const ScopedTimersInstall&) = delete;

private:
    Timers* m_previous;
};

// Installs a ManualTimers for the lifetime of the object.
class ScopedManualTimers : public ManualTimers {
public:
    ScopedManualTimers() : m_previous(Timers::Install(this)) {}
    ~ScopedManualTimers() override { Timers::Install(m_previous); }

private:
    Timers* m_previous;
};

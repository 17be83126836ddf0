#pragma once
// Calls back when a pipe has something to read (or has reached its end) or
// has room to write, on the one UI thread. The engine session reads the
// engine's output this way instead of blocking on it.
//
// The Qt back end (platform/ui/QtPipeWatch) uses socket notifiers on the
// event loop; tests install a ManualPipeWatch and step it by hand.
#include <cstdint>
#include <functional>
#include <map>

class PipeWatch {
public:
    enum class Event { Readable, Writable };
    using Callback = std::function<void()>;

    // The installed service; a ManualPipeWatch that no one steps until
    // another is installed.
    static PipeWatch& Get();
    // Installs `watch` (not owned) and returns the one it replaces; null puts
    // the default back.
    static PipeWatch* Install(PipeWatch* watch);

    virtual ~PipeWatch() = default;

    // Calls `callback` whenever the descriptor is ready for the event, until
    // the watch is removed. Returns its id (never 0).
    virtual uint64_t Add(int fd, Event event, Callback callback) = 0;
    // Removing inside a callback is allowed, the callback's own watch too.
    virtual void Remove(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;

protected:
    PipeWatch() = default;
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
};

// Readiness is looked at only when a test calls Step.
class ManualPipeWatch : public PipeWatch {
public:
    uint64_t Add(int fd, Event event, Callback callback) override;
    void Remove(uint64_t id) override;
    bool Has(uint64_t id) const override { return m_entries.count(id) != 0; }
    size_t Count() const { return m_entries.size(); }

    // Waits up to timeoutMs (-1: no limit) until a watched descriptor is
    // ready, then calls the callback of every ready watch once. Returns the
    // number of calls; 0 when nothing became ready or nothing is watched.
    int Step(int timeoutMs);

private:
    struct Entry {
        int fd = -1;
        Event event = Event::Readable;
        Callback callback;
    };
    uint64_t m_nextId = 1;
    std::map<uint64_t, Entry> m_entries;
};

// Installs a ManualPipeWatch for the lifetime of the object.
class ScopedManualPipeWatch : public ManualPipeWatch {
public:
    ScopedManualPipeWatch() : m_previous(PipeWatch::Install(this)) {}
    ~ScopedManualPipeWatch() override { PipeWatch::Install(m_previous); }

private:
    PipeWatch* m_previous;
};

// Installs a service for the lifetime of the object.
class ScopedPipeWatchInstall {
public:
    explicit ScopedPipeWatchInstall(PipeWatch& watch) : m_previous(PipeWatch::Install(&watch)) {}
    ~ScopedPipeWatchInstall() { PipeWatch::Install(m_previous); }
    ScopedPipeWatchInstall(const ScopedPipeWatchInstall&) = delete;
    ScopedPipeWatchInstall& operator=(const ScopedPipeWatchInstall&) = delete;

private:
    PipeWatch* m_previous;
};

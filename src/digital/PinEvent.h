#pragma once
// A pending change of one model pin's drive (or of a port's value) at a
// simulation time, and the circuit's time-ordered queue of them.
//
// The queue keeps one list of events in time order, the runs of events
// due at each time (a short array in time order), and for every pin the
// list of its own events, so scheduling touches the pin's few events and
// one run, never the other events due at the same time.
#include <cstddef>
#include <cstdint>
#include <vector>

class TModelPin;
class CPinEventQueue;

// Final and without a virtual destructor: nothing derives from an event,
// and one is made and freed for nearly every change of a run.
class CPinEvent final {
public:
    CPinEvent() = default;
    CPinEvent(TModelPin* pin, int32_t level, int32_t strength, int64_t time)
        : pin(pin), level(level), strength(strength), time(time) {}
    CPinEvent(const CPinEvent&) = delete;
    CPinEvent& operator=(const CPinEvent&) = delete;
    ~CPinEvent() = default;

    // Events come and go at every change of a run: freed ones are kept for
    // the next on this thread instead of going back to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    TModelPin* pin = nullptr;
    int32_t level = -2;
    int32_t strength = 0;
    // Held in 64 bits so a run can pass 2^31 ticks without its events
    // wrapping to the past.
    int64_t time = -1;
    int64_t portValue = -2;
    int32_t portEvent = 0;

    // The next event in queue order; null for the last.
    CPinEvent* GetNext() const { return m_next; }

private:
    friend class CPinEventQueue;
    CPinEvent* m_prev = nullptr;  // the queue in time order
    CPinEvent* m_next = nullptr;
    // The same pin's next event. A pin's events only leave from the front
    // (the head of the queue, a pin going away) or from the back (a change
    // that overtakes them), so one link is enough.
    CPinEvent* m_pinNext = nullptr;
};

// What a pin carries for the queue: its queued events, first and last, and
// the queue holding them, so a pin that goes away takes its events along.
struct PinEventLink {
    PinEventLink() = default;
    // A copied pin has no queued events.
    PinEventLink(const PinEventLink&) {}
    PinEventLink& operator=(const PinEventLink&) { return *this; }

    CPinEventQueue* queue = nullptr;
    CPinEvent* first = nullptr;
    CPinEvent* last = nullptr;
};

class CPinEventQueue {
public:
    CPinEventQueue() = default;
    CPinEventQueue(const CPinEventQueue&) = delete;
    CPinEventQueue& operator=(const CPinEventQueue&) = delete;
    ~CPinEventQueue();

    bool IsEmpty() const { return m_head == nullptr; }
    int GetCount() const { return m_count; }
    CPinEvent* GetHead() const { return m_head; }
    CPinEvent* GetTail() const { return m_tail; }
    // Takes the first event out; the caller owns it (and may hand it back
    // with Recycle). Null when empty.
    CPinEvent* RemoveHead();
    // Takes back an event the queue handed out, for a later Schedule to
    // fill in again instead of making one.
    void Recycle(CPinEvent* event);
    // How many handed-back events wait for reuse.
    int SpareCount() const { return m_spareCount; }

    // Takes ownership of the event (it may delete it at once). The event
    // goes after every earlier event and ahead of other pins' events at its
    // time; the same pin's events later than it are dropped, and one at its
    // time, or a later one at the head of the queue, takes the new level,
    // strength and time in place of the event.
    void ScheduleEvent(CPinEvent* event);
    // The same for a plain change of the pin's drive (no port value); an
    // event is made only when no queued one takes the change.
    void Schedule(TModelPin* pin, int32_t level, int32_t strength, int64_t time);
    // Deletes every queued event of the pin; the others keep their order.
    void RemoveEventsOfPin(TModelPin* pin);
    void DeleteAll();

    // The events in queue order, for walks that only read.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (CPinEvent* e = m_head; e != nullptr; e = e->m_next) visit(*e);
    }

private:
    struct Run {
        int64_t time;
        CPinEvent* first;
    };

    // Applies the rule to the pin's queued events: true when one of them
    // took the change, which then needs no event of its own.
    bool TakenByQueued(TModelPin* pin, int32_t level, int32_t strength, int64_t time);
    // Links the event in ahead of the others at its time and at the end of
    // its pin's events.
    void Insert(CPinEvent* event);
    void LinkToPin(CPinEvent* event);
    // Links the event into the queue just ahead of `before`.
    void LinkAhead(CPinEvent* event, CPinEvent* before);
    void ScheduleAnyWay(TModelPin* pin, int32_t level, int32_t strength, int64_t time);
    static void Fill(CPinEvent* event, TModelPin* pin, int32_t level, int32_t strength,
                     int64_t time);
    // Unlinks from the queue and its time's run, not from its pin's list.
    void UnlinkFromQueue(CPinEvent* event);
    void Discard(CPinEvent* event);
    void Retime(CPinEvent* event, int64_t time);
    // The index of the first run at or after the time, which is not after
    // the last run's.
    size_t RunFor(int64_t time);
    // The index of the first run at or after the time.
    size_t FindRun(int64_t time) const;
    void EraseRun(size_t at);
    void DropFirstRun();

    CPinEvent* m_head = nullptr;
    CPinEvent* m_tail = nullptr;
    // Few times are pending at once, nearly always added last and taken
    // first: runs [m_firstRun, end) of an array, the front ones dropped by
    // moving the start, beat a tree with a node per time.
    std::vector<Run> m_runs;
    size_t m_firstRun = 0;
    // Where the last event that went into the middle was put.
    size_t m_lastRun = 0;
    int m_count = 0;
    // Events handed back, linked by their queue link, for the next changes.
    // Kept to a few: events made elsewhere (a clock's edges) are handed back
    // here too, and past the cap go back to the shared pool that makes them.
    CPinEvent* m_spare = nullptr;
    int m_spareCount = 0;
    static constexpr int kMostSpare = 4096;
};

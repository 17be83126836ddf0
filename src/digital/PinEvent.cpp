#include "digital/PinEvent.h"

#include <algorithm>

#include "digitalmodels/DigitalModelPin.h"
#include "platform/RecycledBlocks.h"

void* CPinEvent::operator new(std::size_t size) {
    return RecycledBlocks<CPinEvent>::Allocate(size);
}

void CPinEvent::operator delete(void* memory, std::size_t size) {
    RecycledBlocks<CPinEvent>::Free(memory, size);
}

CPinEventQueue::~CPinEventQueue() {
    DeleteAll();
    while (CPinEvent* spare = m_spare) {
        m_spare = spare->m_next;
        delete spare;
    }
}

CPinEvent* CPinEventQueue::RemoveHead() {
    CPinEvent* event = m_head;
    if (event == nullptr) return nullptr;
    CPinEvent* next = event->m_next;
    m_head = next;
    // The head's run is the earliest one: no search for it.
    if (next != nullptr && next->time == event->time) {
        next->m_prev = nullptr;
        m_runs[m_firstRun].first = next;
    } else {
        if (next != nullptr) {
            next->m_prev = nullptr;
        } else {
            m_tail = nullptr;
        }
        DropFirstRun();
    }
    event->m_next = nullptr;
    // The head is the earliest event of its pin too.
    if (TModelPin* pin = event->pin) {
        PinEventLink& link = pin->eventLink;
        link.first = event->m_pinNext;
        if (link.first == nullptr) {
            link.last = nullptr;
            link.queue = nullptr;
        }
        event->m_pinNext = nullptr;
    }
    --m_count;
    return event;
}

void CPinEventQueue::Recycle(CPinEvent* event) {
    if (event == nullptr) return;
    // Under AddressSanitizer it goes back to the heap, so a use after it is
    // handed back is still caught.
    if constexpr (RecycledBlocks<CPinEvent>::kRecycle) {
        if (m_spareCount >= kMostSpare) {
            delete event;
            return;
        }
        event->m_next = m_spare;
        m_spare = event;
        ++m_spareCount;
    } else {
        delete event;
    }
}

void CPinEventQueue::Discard(CPinEvent* event) { Recycle(event); }

void CPinEventQueue::Fill(CPinEvent* event, TModelPin* pin, int32_t level, int32_t strength,
                          int64_t time) {
    event->pin = pin;
    event->level = level;
    event->strength = strength;
    event->time = time;
    event->portValue = -2;
    event->portEvent = 0;
}

inline void CPinEventQueue::LinkToPin(CPinEvent* event) {
    if (TModelPin* pin = event->pin) {
        PinEventLink& link = pin->eventLink;
        link.queue = this;
        event->m_pinNext = nullptr;
        if (link.last != nullptr) {
            link.last->m_pinNext = event;
        } else {
            link.first = event;
        }
        link.last = event;
    }
    ++m_count;
}

// Inlined: it is the heart of the usual change's way in.
[[gnu::always_inline]] inline void CPinEventQueue::LinkAhead(CPinEvent* event, CPinEvent* before) {
    event->m_next = before;
    event->m_prev = before->m_prev;
    if (event->m_prev != nullptr) {
        event->m_prev->m_next = event;
    } else {
        m_head = event;
    }
    before->m_prev = event;
}

void CPinEventQueue::Insert(CPinEvent* event) {
    const int64_t time = event->time;
    if (m_tail == nullptr || time > m_tail->time) {
        // After every other event: a run of its own at the end.
        m_runs.push_back({time, event});
        event->m_prev = m_tail;
        event->m_next = nullptr;
        if (m_tail != nullptr) {
            m_tail->m_next = event;
        } else {
            m_head = event;
        }
        m_tail = event;
    } else {
        // Ahead of the run at its time, or of the first later one.
        const size_t at = RunFor(time);
        CPinEvent* before = m_runs[at].first;
        LinkAhead(event, before);
        if (m_runs[at].time == time) {
            m_runs[at].first = event;
        } else {
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at), {time, event});
        }
    }
    LinkToPin(event);
}

void CPinEventQueue::ScheduleEvent(CPinEvent* event) {
    if (event->pin != nullptr &&
        TakenByQueued(event->pin, event->level, event->strength, event->time)) {
        delete event;
        return;
    }
    Insert(event);
}

void CPinEventQueue::Schedule(TModelPin* pin, int32_t level, int32_t strength, int64_t time) {
    // The usual change goes in here without a call: nothing of the pin's is
    // due at or after it, a handed back event is at hand, and it joins a run
    // the changes before it joined (the last one, or the one the hint
    // names). Any other takes the general way.
    CPinEvent* event = m_spare;
    if (pin == nullptr || event == nullptr ||
        (pin->eventLink.last != nullptr && pin->eventLink.last->time >= time)) {
        ScheduleAnyWay(pin, level, strength, time);
        return;
    }
    size_t at = m_lastRun;
    if (at < m_firstRun || at >= m_runs.size() || m_runs[at].time != time) {
        if (m_runs.empty() || m_runs.back().time != time) {
            ScheduleAnyWay(pin, level, strength, time);
            return;
        }
        at = m_runs.size() - 1;
    }
    m_spare = event->m_next;
    --m_spareCount;
    Fill(event, pin, level, strength, time);
    CPinEvent* before = m_runs[at].first;
    LinkAhead(event, before);
    m_runs[at].first = event;
    LinkToPin(event);
}

void CPinEventQueue::ScheduleAnyWay(TModelPin* pin, int32_t level, int32_t strength, int64_t time) {
    if (pin != nullptr && TakenByQueued(pin, level, strength, time)) return;
    CPinEvent* event = m_spare;
    if (event != nullptr) {
        m_spare = event->m_next;
        --m_spareCount;
    } else {
        event = new CPinEvent;
    }
    Fill(event, pin, level, strength, time);
    Insert(event);
}

bool CPinEventQueue::TakenByQueued(TModelPin* pin, int32_t level, int32_t strength, int64_t time) {
    PinEventLink& link = pin->eventLink;
    if (link.last == nullptr || link.last->time < time) return false;
    CPinEvent* before = nullptr;
    CPinEvent* reached = link.first;
    while (reached->time < time) {
        before = reached;
        reached = reached->m_pinNext;
    }
    // The event the pin reached keeps its place, its port value and its
    // port flag when it is at the time or is the head; the pin's events
    // after it go either way.
    const bool takes = reached->time == time || reached == m_head;
    CPinEvent* drop = takes ? reached->m_pinNext : reached;
    CPinEvent* keptLast = takes ? reached : before;
    while (drop != nullptr) {
        CPinEvent* next = drop->m_pinNext;
        UnlinkFromQueue(drop);
        drop->m_pinNext = nullptr;
        Discard(drop);
        drop = next;
    }
    if (keptLast != nullptr) {
        keptLast->m_pinNext = nullptr;
    } else {
        link.first = nullptr;
        link.queue = nullptr;
    }
    link.last = keptLast;
    if (!takes) return false;
    reached->level = level;
    reached->strength = strength;
    if (reached->time != time) Retime(reached, time);
    return true;
}

void CPinEventQueue::RemoveEventsOfPin(TModelPin* pin) {
    if (pin == nullptr || pin->eventLink.queue != this) return;
    PinEventLink& link = pin->eventLink;
    CPinEvent* event = link.first;
    link.first = link.last = nullptr;
    link.queue = nullptr;
    while (event != nullptr) {
        CPinEvent* next = event->m_pinNext;
        UnlinkFromQueue(event);
        event->m_pinNext = nullptr;
        delete event;
        event = next;
    }
}

void CPinEventQueue::DeleteAll() {
    CPinEvent* event = m_head;
    while (event != nullptr) {
        CPinEvent* next = event->m_next;
        if (TModelPin* pin = event->pin) {
            pin->eventLink.first = pin->eventLink.last = nullptr;
            pin->eventLink.queue = nullptr;
        }
        delete event;
        event = next;
    }
    m_head = m_tail = nullptr;
    m_runs.clear();
    m_firstRun = m_lastRun = 0;
    m_count = 0;
}

size_t CPinEventQueue::RunFor(int64_t time) {
    // Mostly the run the event before joined, as the devices one settle
    // evaluates share their delays, else the last one. The hint is only an
    // index, checked before it is used, and is kept for the other.
    size_t at = m_lastRun;
    if (at >= m_firstRun && at < m_runs.size() && m_runs[at].time == time) return at;
    at = m_runs.size() - 1;
    if (m_runs[at].time == time) return at;
    at = FindRun(time);
    m_lastRun = at;
    return at;
}

size_t CPinEventQueue::FindRun(int64_t time) const {
    const auto first = m_runs.begin() + static_cast<std::ptrdiff_t>(m_firstRun);
    return static_cast<size_t>(
        std::lower_bound(first, m_runs.end(), time,
                         [](const Run& run, int64_t t) { return run.time < t; }) -
        m_runs.begin());
}

void CPinEventQueue::EraseRun(size_t at) {
    if (at == m_firstRun) {
        DropFirstRun();
    } else {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void CPinEventQueue::DropFirstRun() {
    ++m_firstRun;
    // The dropped front is reclaimed once it outgrows what is left.
    if (m_firstRun == m_runs.size()) {
        m_runs.clear();
        m_firstRun = 0;
    } else if (m_firstRun >= 32 && m_firstRun * 2 >= m_runs.size()) {
        m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(m_firstRun));
        m_firstRun = 0;
    }
}

void CPinEventQueue::UnlinkFromQueue(CPinEvent* event) {
    CPinEvent* prev = event->m_prev;
    CPinEvent* next = event->m_next;
    // Only the first event of a run is named by it.
    if (prev == nullptr || prev->time != event->time) {
        const size_t at = prev == nullptr ? m_firstRun : RunFor(event->time);
        if (next != nullptr && next->time == event->time) {
            m_runs[at].first = next;
        } else {
            EraseRun(at);
        }
    }
    if (prev != nullptr) {
        prev->m_next = next;
    } else {
        m_head = next;
    }
    if (next != nullptr) {
        next->m_prev = prev;
    } else {
        m_tail = prev;
    }
    event->m_prev = event->m_next = nullptr;
    --m_count;
}

void CPinEventQueue::Retime(CPinEvent* event, int64_t time) {
    // Only the head moves here, to a time before every other event, so it
    // gets a run of its own and keeps its place.
    CPinEvent* next = event->m_next;
    if (next != nullptr && next->time == event->time) {
        m_runs[m_firstRun].first = next;
    } else {
        DropFirstRun();
    }
    event->time = time;
    if (m_firstRun > 0) {
        m_runs[--m_firstRun] = {time, event};
    } else {
        m_runs.insert(m_runs.begin(), {time, event});
    }
}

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

CPinEvent* CPinEventQueue::RemoveHead() {
    CPinEvent* event = m_head;
    // The head's run is the earliest one: no search for it.
    if (event != nullptr) Unlink(event, m_firstRun);
    return event;
}

void CPinEventQueue::ScheduleEvent(CPinEvent* event) {
    if (event->pin != nullptr) {
        CPinEvent* queued = event->pin->eventLink.last;
        while (queued != nullptr && queued->time >= event->time) {
            CPinEvent* earlier = queued->m_pinPrev;
            if (queued->time == event->time || queued == m_head) {
                // The queued event keeps its place, its port value and its
                // port flag.
                queued->level = event->level;
                queued->strength = event->strength;
                if (queued->time != event->time) Retime(queued, event->time);
                delete event;
                return;
            }
            Unlink(queued);
            delete queued;
            queued = earlier;
        }
    }
    InsertAtFrontOfRun(event);
    if (event->pin != nullptr) AppendToPin(event);
    ++m_count;
}

void CPinEventQueue::RemoveEventsOfPin(TModelPin* pin) {
    if (pin == nullptr || pin->eventLink.queue != this) return;
    while (CPinEvent* event = pin->eventLink.first) {
        Unlink(event);
        delete event;
    }
}

void CPinEventQueue::DeleteAll() {
    while (CPinEvent* event = RemoveHead()) delete event;
}

void CPinEventQueue::InsertAtFrontOfRun(CPinEvent* event) {
    // The usual case: the newest event is the latest one.
    if (m_tail == nullptr || event->time > m_tail->time) {
        m_runs.push_back({event->time, event, event});
        LinkBefore(event, nullptr);
        return;
    }
    // Next most usual: it joins the run the event before it joined, as the
    // devices that one settle evaluates share their delays. The hint is
    // only an index, checked before it is used.
    size_t at = m_lastRun;
    if (at < m_firstRun || at >= m_runs.size() || m_runs[at].time != event->time)
        at = FindRun(event->time);
    m_lastRun = at;
    if (at < m_runs.size() && m_runs[at].time == event->time) {
        LinkBefore(event, m_runs[at].first);
        m_runs[at].first = event;
        return;
    }
    LinkBefore(event, at < m_runs.size() ? m_runs[at].first : nullptr);
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at), {event->time, event, event});
}

size_t CPinEventQueue::FindRun(int64_t time) const {
    const auto first = m_runs.begin() + static_cast<std::ptrdiff_t>(m_firstRun);
    return static_cast<size_t>(
        std::lower_bound(first, m_runs.end(), time,
                         [](const Run& run, int64_t t) { return run.time < t; }) -
        m_runs.begin());
}

void CPinEventQueue::EraseRun(size_t at) {
    if (at != m_firstRun) {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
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

void CPinEventQueue::LinkBefore(CPinEvent* event, CPinEvent* before) {
    event->m_next = before;
    event->m_prev = before == nullptr ? m_tail : before->m_prev;
    if (event->m_prev != nullptr) {
        event->m_prev->m_next = event;
    } else {
        m_head = event;
    }
    if (before != nullptr) {
        before->m_prev = event;
    } else {
        m_tail = event;
    }
}

void CPinEventQueue::Unlink(CPinEvent* event) { Unlink(event, FindRun(event->time)); }

void CPinEventQueue::Unlink(CPinEvent* event, size_t at) {
    if (at >= m_runs.size() || m_runs[at].time != event->time) at = FindRun(event->time);
    if (at < m_runs.size() && m_runs[at].time == event->time) {
        Run& r = m_runs[at];
        if (r.first == event && r.last == event) {
            EraseRun(at);
        } else if (r.first == event) {
            r.first = event->m_next;
        } else if (r.last == event) {
            r.last = event->m_prev;
        }
    }
    if (event->m_prev != nullptr) {
        event->m_prev->m_next = event->m_next;
    } else {
        m_head = event->m_next;
    }
    if (event->m_next != nullptr) {
        event->m_next->m_prev = event->m_prev;
    } else {
        m_tail = event->m_prev;
    }
    event->m_prev = event->m_next = nullptr;
    UnlinkFromPin(event);
    --m_count;
}

void CPinEventQueue::AppendToPin(CPinEvent* event) {
    PinEventLink& link = event->pin->eventLink;
    link.queue = this;
    event->m_pinNext = nullptr;
    event->m_pinPrev = link.last;
    if (link.last != nullptr) {
        link.last->m_pinNext = event;
    } else {
        link.first = event;
    }
    link.last = event;
}

void CPinEventQueue::UnlinkFromPin(CPinEvent* event) {
    if (event->pin == nullptr) return;
    PinEventLink& link = event->pin->eventLink;
    if (event->m_pinPrev != nullptr) {
        event->m_pinPrev->m_pinNext = event->m_pinNext;
    } else if (link.first == event) {
        link.first = event->m_pinNext;
    }
    if (event->m_pinNext != nullptr) {
        event->m_pinNext->m_pinPrev = event->m_pinPrev;
    } else if (link.last == event) {
        link.last = event->m_pinPrev;
    }
    event->m_pinPrev = event->m_pinNext = nullptr;
    if (link.first == nullptr) link.queue = nullptr;
}

void CPinEventQueue::Retime(CPinEvent* event, int64_t time) {
    // Only the head moves here, to a time before every other event, so it
    // gets a run of its own and keeps its place.
    const size_t at = FindRun(event->time);
    if (at < m_runs.size() && m_runs[at].time == event->time) {
        Run& r = m_runs[at];
        if (r.first == event && r.last == event) {
            EraseRun(at);
        } else {
            r.first = event->m_next;
        }
    }
    event->time = time;
    if (m_firstRun > 0) {
        m_runs[--m_firstRun] = {time, event, event};
    } else {
        m_runs.insert(m_runs.begin(), {time, event, event});
    }
}

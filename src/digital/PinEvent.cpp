#include "digital/PinEvent.h"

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
    // The head's run is the earliest one: no search of the map for it.
    if (event != nullptr) Unlink(event, m_runs.begin());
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
        m_runs.emplace_hint(m_runs.end(), event->time, Run{event, event});
        LinkBefore(event, nullptr);
        return;
    }
    auto [it, added] = m_runs.try_emplace(event->time);
    if (added) {
        const auto next = std::next(it);
        LinkBefore(event, next == m_runs.end() ? nullptr : next->second.first);
        it->second = Run{event, event};
    } else {
        LinkBefore(event, it->second.first);
        it->second.first = event;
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

void CPinEventQueue::Unlink(CPinEvent* event) { Unlink(event, m_runs.find(event->time)); }

void CPinEventQueue::Unlink(CPinEvent* event, std::map<int64_t, Run>::iterator run) {
    if (run != m_runs.end() && run->first != event->time) run = m_runs.find(event->time);
    if (run != m_runs.end()) {
        Run& r = run->second;
        if (r.first == event && r.last == event) {
            m_runs.erase(run);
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
    const auto run = m_runs.find(event->time);
    if (run != m_runs.end()) {
        Run& r = run->second;
        if (r.first == event && r.last == event) {
            m_runs.erase(run);
        } else {
            r.first = event->m_next;
        }
    }
    event->time = time;
    m_runs.emplace_hint(m_runs.begin(), time, Run{event, event});
}

/*
 * Checks a queue of pending pin events kept in time order, the newest first among equal times.
 * Scheduling is more than an insertion: it overwrites or drops what the same pin already has
 * pending from the new time on. The tests fill a queue, read it back as plain records and compare
 * whole lists, first for small written cases, then for a long random run against a second, simple
 * form of the rule. Others follow an event's ownership once it leaves the queue, its reuse, and
 * the link between a pin and its events.
 */
#include "digital/PinEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "digitalmodels/DigitalModelPin.h"

namespace {

// Plain copy of an event with the pin as a letter, so that whole queues compare in one
// expectation.
struct Queued {
    char pin;
    int64_t time;
    int level;
    friend bool operator==(const Queued&, const Queued&) = default;
};

// Lets googletest print a mismatch as A/20=1 rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Queued& q) {
    return os << q.pin << "/" << q.time << "=" << q.level;
}

class QueueTest : public ::testing::Test {
protected:
    TModelPin* Pin(char name) { return name == 'A' ? &a : name == 'B' ? &b : &c; }
    // The event is made here and not deleted here: the queue has it from then on. Strength is 3
    // for all of them.
    void Schedule(char pin, int64_t time, int level = 1) {
        queue.ScheduleEvent(new CPinEvent(Pin(pin), level, 3, time));
    }
    // Lists the events from the head on. Strength and the port fields are left out, so tests about
    // those look at the head itself.
    std::vector<Queued> Contents() const {
        std::vector<Queued> out;
        queue.ForEach([&](const CPinEvent& e) {
            out.push_back({e.pin == &a ? 'A' : e.pin == &b ? 'B' : 'C', e.time, e.level});
        });
        return out;
    }

    // An ASSERT that fails returns from LongRun only; the calling test still goes on to its next
    // run.
    void LongRun(bool handBack);

    TModelPin a, b, c;
    // Declared after the pins and so destroyed before them, while the pins its events point at
    // still exist.
    CPinEventQueue queue;
};

TEST_F(QueueTest, SchedulingRule) {
    struct Case {
        const char* name;
        std::vector<Queued> before;
        Queued added;
        std::vector<Queued> after;
    };
    // The head is special. With A/30 at the head, scheduling A/20 moves that event to 20 with the
    // new level. With B/5 at the head, A/50, A/40 and A/30 are all dropped and a new A/20 goes in
    // before C/35. An event at exactly the new time keeps its place, so A/20 stays behind C/20,
    // where a new one would stand ahead of it.
    const Case cases[] = {
        {"empty queue", {}, {'A', 10, 1}, {{'A', 10, 1}}},
        {"later event of the same pin", {{'A', 10, 0}}, {'A', 20, 1}, {{'A', 10, 0}, {'A', 20, 1}}},
        {"a later one of the pin is dropped",
         {{'A', 10, 0}, {'A', 30, 0}},
         {'A', 20, 1},
         {{'A', 10, 0}, {'A', 20, 1}}},
        {"the head takes the new drive",
         {{'A', 30, 0}, {'B', 40, 0}},
         {'A', 20, 1},
         {{'A', 20, 1}, {'B', 40, 0}}},
        {"ahead of another pin at the same time",
         {{'B', 20, 0}},
         {'A', 20, 1},
         {{'A', 20, 1}, {'B', 20, 0}}},
        // C/20 was scheduled after A/20 and so stands ahead of it.
        {"same pin, same time: updated in place",
         {{'B', 10, 0}, {'A', 20, 0}, {'C', 20, 0}},
         {'A', 20, 1},
         {{'B', 10, 0}, {'C', 20, 0}, {'A', 20, 1}}},
        {"every later event of the pin goes",
         {{'B', 5, 0}, {'A', 30, 0}, {'C', 35, 0}, {'A', 40, 0}, {'A', 50, 0}},
         {'A', 20, 1},
         {{'B', 5, 0}, {'A', 20, 1}, {'C', 35, 0}}},
        {"between runs of other pins",
         {{'B', 10, 0}, {'C', 30, 0}},
         {'A', 20, 1},
         {{'B', 10, 0}, {'A', 20, 1}, {'C', 30, 0}}},
        {"past 2^31 ticks",
         {{'B', 2147483647, 0}},
         {'A', 2147483648, 1},
         {{'B', 2147483647, 0}, {'A', 2147483648, 1}}},
    };
    for (const Case& k : cases) {
        queue.DeleteAll();
        // The starting events pass through the rule too, so they are written in the order of
        // scheduling, not always that of the queue.
        for (const Queued& q : k.before) Schedule(q.pin, q.time, q.level);
        Schedule(k.added.pin, k.added.time, k.added.level);
        EXPECT_EQ(Contents(), k.after) << k.name;
        EXPECT_EQ(queue.GetCount(), static_cast<int>(k.after.size())) << k.name;
    }
}

TEST_F(QueueTest, AnUpdatedEventKeepsItsPortValueAndFlag) {
    auto* port = new CPinEvent(&a, 1, 3, 20);
    port->portValue = 5;
    port->portEvent = 1;
    queue.ScheduleEvent(port);
    // Same pin and same time, so only level and strength are taken over from this event.
    queue.ScheduleEvent(new CPinEvent(&a, 0, 2, 20));
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetHead()->level, 0);
    EXPECT_EQ(queue.GetHead()->strength, 2);
    EXPECT_EQ(queue.GetHead()->portValue, 5);
    EXPECT_EQ(queue.GetHead()->portEvent, 1);
}

TEST_F(QueueTest, RemovingAPinsEvents) {
    queue.RemoveEventsOfPin(&a);
    EXPECT_TRUE(queue.IsEmpty());
    Schedule('A', 10);
    Schedule('B', 10);
    Schedule('A', 20);
    Schedule('C', 30);
    queue.RemoveEventsOfPin(&c);
    // The pin has no events left, and a second removal must change nothing.
    queue.RemoveEventsOfPin(&c);
    EXPECT_EQ(Contents(), (std::vector<Queued>{{'B', 10, 1}, {'A', 10, 1}, {'A', 20, 1}}));
    queue.RemoveEventsOfPin(&a);
    EXPECT_EQ(Contents(), (std::vector<Queued>{{'B', 10, 1}}));
}

TEST_F(QueueTest, HeadsComeOffInTimeOrderNewestFirstWithinATime) {
    Schedule('A', 30);
    Schedule('B', 10);
    Schedule('C', 10);
    // A/30 is no longer the head, so A/10 drops it: three events come off, not four.
    Schedule('A', 10);
    std::vector<Queued> taken;
    // RemoveHead hands the event over to the caller, who deletes it, and gives null once the queue
    // is empty.
    while (CPinEvent* e = queue.RemoveHead()) {
        taken.push_back({e->pin == &a ? 'A' : e->pin == &b ? 'B' : 'C', e->time, e->level});
        delete e;
    }
    EXPECT_EQ(taken, (std::vector<Queued>{{'A', 10, 1}, {'C', 10, 1}, {'B', 10, 1}}));
}

TEST_F(QueueTest, APinThatGoesAwayTakesItsEvents) {
    auto* gone = new TModelPin;
    queue.ScheduleEvent(new CPinEvent(gone, 1, 3, 10));
    Schedule('B', 10);
    delete gone;
    EXPECT_EQ(Contents(), (std::vector<Queued>{{'B', 10, 1}}));
}

TEST_F(QueueTest, ACopiedPinHasNoEvents) {
    Schedule('A', 10);
    {
        // Had the copy shared the link, its destruction at the end of the block could take away
        // the event of the pin it was copied from.
        TModelPin copy(a);
        EXPECT_EQ(copy.eventLink.first, nullptr);
    }
    EXPECT_EQ(queue.GetCount(), 1);
}

TEST_F(QueueTest, AHandedBackEventComesBackAsAPlainChange) {
    auto* port = new CPinEvent(&a, 1, 3, 20);
    port->portValue = 5;
    port->portEvent = 1;
    queue.ScheduleEvent(port);
    CPinEvent* head = queue.RemoveHead();
    queue.Recycle(head);
    // The port value of 5 and the flag set above must not show through in the event this call
    // queues.
    queue.Schedule(&b, 0, 2, 30);
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetHead()->pin, &b);
    EXPECT_EQ(queue.GetHead()->level, 0);
    EXPECT_EQ(queue.GetHead()->strength, 2);
    EXPECT_EQ(queue.GetHead()->time, 30);
    EXPECT_EQ(queue.GetHead()->portValue, -2);
    EXPECT_EQ(queue.GetHead()->portEvent, 0);
    EXPECT_EQ(a.eventLink.first, nullptr);
    EXPECT_EQ(b.eventLink.first, queue.GetHead());
}

// A clock makes each edge's event itself and the run hands every event
// back after it is applied: the events kept for reuse stay a few however
// long the run, the rest go back to the pool that makes them.
TEST_F(QueueTest, EventsHandedBackFromALongClockedRunStayFew) {
    int most = 0;
    for (int64_t edge = 1; edge <= 200000; ++edge) {
        queue.ScheduleEvent(new CPinEvent(&a, static_cast<int>(edge % 2), 3, edge * 500));
        queue.Recycle(queue.RemoveHead());
        most = std::max(most, queue.SpareCount());
    }
    EXPECT_LE(most, 4096);
    // What is kept is still taken first by plain changes (under
    // AddressSanitizer every event goes straight back to the heap).
    const int kept = queue.SpareCount();
    queue.Schedule(&b, 1, 3, int64_t{200001} * 500);
    // One spare is used up; with none kept the count stays at 0.
    EXPECT_EQ(queue.SpareCount(), std::max(kept - 1, 0));
    EXPECT_EQ(queue.GetCount(), 1);
}

// A long run of schedules, removals and heads taken, over many more pending
// times than a few, against the rule written out plainly on a list: the
// queue must hold the same events in the same order after every step. It
// runs once with events made by the caller and deleted after use, once with
// plain changes and events handed back to the queue.
TEST_F(QueueTest, ALongRunKeepsToTheRule) {
    for (const bool handBack : {false, true}) {
        SCOPED_TRACE(handBack ? "changes, events handed back" : "events made and deleted");
        // LongRun starts with an empty expected list, so the queue must be empty too.
        queue.DeleteAll();
        LongRun(handBack);
    }
}

void QueueTest::LongRun(bool handBack) {
    std::vector<Queued> expected;
    const auto schedule = [&](char pin, int64_t time, int level) {
        // Walks from the last event to the first, as the pin's latest ones are the first to be
        // dropped.
        for (size_t i = expected.size(); i-- > 0;) {
            Queued& q = expected[i];
            if (q.pin != pin) continue;
            if (q.time < time) break;
            // The head may move to an earlier time without breaking the order, as nothing stands
            // before it.
            if (q.time == time || i == 0) {
                q.level = level;
                q.time = time;
                return;
            }
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Stopping at the first event not earlier than the new one puts it ahead of others at the
        // same time.
        const auto at = std::find_if(expected.begin(), expected.end(),
                                     [&](const Queued& q) { return q.time >= time; });
        expected.insert(at, {pin, time, level});
    };
    // The fixed seed repeats the same steps each run, so a reported step number can be reached
    // again.
    std::mt19937 random(7);
    int64_t now = 0;
    for (int step = 0; step < 20000; ++step) {
        // Of ten values, 0 to 5 schedule, 6 to 8 take the head and 9 removes a pin's events.
        const int what = static_cast<int>(random() % 10);
        const char pin = "ABC"[random() % 3];
        if (what < 6) {
            // Mostly near now, now and then far ahead, so that many times
            // are pending at once.
            const int64_t ahead = what == 0 ? static_cast<int64_t>(random() % 400)
                                            : static_cast<int64_t>(random() % 12);
            const int level = static_cast<int>(random() % 2);
            if (handBack) {
                queue.Schedule(Pin(pin), level, 3, now + ahead);
            } else {
                Schedule(pin, now + ahead, level);
            }
            schedule(pin, now + ahead, level);
        } else if (what < 9) {
            std::unique_ptr<CPinEvent> head(queue.RemoveHead());
            ASSERT_EQ(head == nullptr, expected.empty()) << "step " << step;
            if (head != nullptr) {
                now = std::max(now, head->time);
                expected.erase(expected.begin());
            }
            // Releasing keeps the pointer from deleting what the queue now has. On an empty queue
            // this passes null.
            if (handBack) queue.Recycle(head.release());
        } else {
            queue.RemoveEventsOfPin(Pin(pin));
            std::erase_if(expected, [&](const Queued& q) { return q.pin == pin; });
        }
        ASSERT_EQ(Contents(), expected) << "step " << step;
        ASSERT_EQ(queue.GetCount(), static_cast<int>(expected.size())) << "step " << step;
    }
}

}  // namespace

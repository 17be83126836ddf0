#pragma once
// Idle work: what the program does when the user leaves it alone for a
// moment (closing finished sessions, auto-scroll while dragging, refreshing
// trees and toolbar states). Each piece of work is called with a count that
// starts at 0 after every burst of user activity and grows with each further
// idle pass; it returns true while it wants another pass.
//
// The Qt back end (platform/ui/QtIdle) runs the passes when the event loop
// has nothing else to do; tests run them by hand with Idle::RunOnce or
// Idle::RunUntilDone.
#include <cstdint>
#include <functional>

class Idle {
public:
    using Work = std::function<bool(long count)>;

    // Keeps its work registered while it lives.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();
        void Reset();
        bool Active() const { return m_id != 0; }

    private:
        friend class Idle;
        explicit Registration(uint64_t id) : m_id(id) {}
        uint64_t m_id = 0;
    };

    // Work runs in the order it was added.
    [[nodiscard]] static Registration Add(Work work);

    // One idle pass: runs every registered work with `count`; true when
    // some work wants another pass. Work added during the pass waits for the
    // next one; work removed during the pass is not called.
    static bool RunOnce(long count);
    // Passes with count 0, 1, 2, ... until no work wants more, at most
    // `maxPasses`; returns the number of passes run.
    static long RunUntilDone(long maxPasses = 1000);

    static bool HasWork();
};

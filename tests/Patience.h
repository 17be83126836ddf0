#pragma once
// How long a test waits for what it expects before it calls it lost. A test
// waits for a state, a line or a signal, never for how fast it came: this is
// only there to end a hung or wrong program, and is long enough for the
// sanitizer build beside a machine busy with other work.
#include <chrono>
#include <functional>

inline constexpr std::chrono::minutes kPatience{3};
inline constexpr int kPatienceMs =
    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count());

// Calls step() until done() holds; false when the limit passed first (and
// step ran at least once). step does the waiting: handles events, reads a
// pipe, sleeps a little.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      int limitMs = kPatienceMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (bool stepped = false; !done(); stepped = true) {
        if (stepped && std::chrono::steady_clock::now() > end) return false;
        step();
    }
    return true;
}

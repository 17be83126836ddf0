#pragma once
// The lock keys' states as the keyboard's indicator lamps show them, for
// the status bar's CAP, NUM and SCRL panes.
#include <optional>

struct LockKeyStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
    friend bool operator==(const LockKeyStates&, const LockKeyStates&) = default;
};

// The states on an X display; none where the program runs without one
// (offscreen, or another windowing system), and the panes then stay off.
std::optional<LockKeyStates> ReadLockKeyStates();

#pragma once
// The message of the error an action throws, for matching with
// Optional(HasSubstr(...)). The action runs exactly once, so a failed match
// shows the message of that run and not of a second try on a moved state.
#include <optional>
#include <string>

template <class E, class F>
std::optional<std::string> ErrorText(F&& action) {
    try {
        action();
    } catch (const E& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

#pragma once
// The result signal a meter, marker or source shows, held with one
// reference so the display never reads a freed signal. A copied behavior
// shows nothing until the next run links it again.
#include <string>

class TSignal;

class SignalLink {
public:
    SignalLink() = default;
    SignalLink(const SignalLink&) {}
    SignalLink& operator=(const SignalLink&) = delete;
    ~SignalLink() { Set(nullptr); }

    void Set(TSignal* signal);
    TSignal* Get() const { return m_signal; }

private:
    TSignal* m_signal = nullptr;
};

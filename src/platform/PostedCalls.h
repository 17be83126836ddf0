#pragma once
// Calls posted to run later on the UI thread, after the current event has
// been handled: the stand-in for posting a window message to oneself. The
// engine session posts its queued-text drain and its run-finished notice
// this way so that neither runs inside the code that noticed the need.
//
// The default back end keeps the calls until RunPending is called (tests do
// that by hand); the Qt back end (platform/ui/QtPostedCalls) queues them on
// the event loop.
#include <cstddef>
#include <deque>
#include <functional>

class PostedCalls {
public:
    using Call = std::function<void()>;

    static PostedCalls& Get();
    static PostedCalls* Install(PostedCalls* calls);

    virtual ~PostedCalls() = default;
    virtual void Post(Call call) = 0;

protected:
    PostedCalls() = default;
    PostedCalls(const PostedCalls&) = delete;
    PostedCalls& operator=(const PostedCalls&) = delete;
};

class ManualPostedCalls : public PostedCalls {
public:
    void Post(Call call) override { m_calls.push_back(std::move(call)); }
    // Runs the calls posted so far, oldest first; calls they post wait for
    // the next RunPending. Returns the number run.
    size_t RunPending();
    size_t Pending() const { return m_calls.size(); }

private:
    std::deque<Call> m_calls;
};

class ScopedManualPostedCalls : public ManualPostedCalls {
public:
    ScopedManualPostedCalls() : m_previous(PostedCalls::Install(this)) {}
    ~ScopedManualPostedCalls() override { PostedCalls::Install(m_previous); }

private:
    PostedCalls* m_previous;
};

class ScopedPostedCallsInstall {
public:
    explicit ScopedPostedCallsInstall(PostedCalls& calls)
        : m_previous(PostedCalls::Install(&calls)) {}
    ~ScopedPostedCallsInstall() { PostedCalls::Install(m_previous); }
    ScopedPostedCallsInstall(const ScopedPostedCallsInstall&) = delete;
    ScopedPostedCallsInstall& operator=(const ScopedPostedCallsInstall&) = delete;

private:
    PostedCalls* m_previous;
};

// Lets waiting user events through during a long piece of work on the UI
// thread. Callers ask often; the service itself decides how often to look
// (every few milliseconds), so asking per line costs next to nothing.
class MessagePump {
public:
    static MessagePump& Get();
    static MessagePump* Install(MessagePump* pump);

    virtual ~MessagePump() = default;
    virtual void LetEventsThrough() = 0;

protected:
    MessagePump() = default;
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;
};

class ScopedMessagePumpInstall {
public:
    explicit ScopedMessagePumpInstall(MessagePump& pump)
        : m_previous(MessagePump::Install(&pump)) {}
    ~ScopedMessagePumpInstall() { MessagePump::Install(m_previous); }
    ScopedMessagePumpInstall(const ScopedMessagePumpInstall&) = delete;
    ScopedMessagePumpInstall& operator=(const ScopedMessagePumpInstall&) = delete;

private:
    MessagePump* m_previous;
};

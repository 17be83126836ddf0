/*
 * Holds the installed call queue and message pump, each a process-wide pointer with a default used
 * while it is null.
 */
#include "platform/PostedCalls.h"

namespace {

ManualPostedCalls& DefaultCalls() {
    static ManualPostedCalls calls;
    return calls;
}

PostedCalls* g_calls = nullptr;

// Headless: there are no user events to let through.
class NoPump : public MessagePump {
public:
    void LetEventsThrough() override {}
};

NoPump& DefaultPump() {
    static NoPump pump;
    return pump;
}

MessagePump* g_pump = nullptr;

}  // namespace

PostedCalls& PostedCalls::Get() { return g_calls != nullptr ? *g_calls : DefaultCalls(); }

PostedCalls* PostedCalls::Install(PostedCalls* calls) {
    PostedCalls* previous = g_calls;
    g_calls = calls;
    return previous;
}

size_t ManualPostedCalls::RunPending() {
    // Fixing the count first makes newly posted calls wait: with 2 pending, if the first posts
    // another, 2 run and 1 stays.
    size_t count = m_calls.size();
    size_t run = 0;
    while (run < count && !m_calls.empty()) {
        // Taken off the queue before it runs, since the call may itself post or run pending calls.
        Call call = std::move(m_calls.front());
        m_calls.pop_front();
        call();
        ++run;
    }
    return run;
}

MessagePump& MessagePump::Get() { return g_pump != nullptr ? *g_pump : DefaultPump(); }

MessagePump* MessagePump::Install(MessagePump* pump) {
    MessagePump* previous = g_pump;
    g_pump = pump;
    return previous;
}

#pragma once
// Pipe watches (platform/PipeWatch.h) on the Qt event loop, one socket
// notifier per watch; queued posted calls and the message pump as well.
#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <map>
#include <memory>

#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"

class QtPipeWatch : public PipeWatch {
public:
    QtPipeWatch();
    ~QtPipeWatch() override;

    uint64_t Add(int fd, Event event, Callback callback) override;
    void Remove(uint64_t id) override;
    bool Has(uint64_t id) const override { return m_notifiers.count(id) != 0; }

private:
    uint64_t m_nextId = 1;
    std::map<uint64_t, QSocketNotifier*> m_notifiers;
    QObject m_owner;
};

class QtPostedCalls : public PostedCalls {
public:
    void Post(Call call) override;

private:
    QObject m_owner;
};

// Lets queued events through at most every few milliseconds.
class QtMessagePump : public MessagePump {
public:
    void LetEventsThrough() override;

private:
    std::chrono::steady_clock::time_point m_last{};
};

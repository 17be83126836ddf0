/*
 * Holds the process-wide pointer to the installed watch, with a shared ManualPipeWatch standing in
 * while it is null. The manual watch keeps its entries by id, and Step polls their descriptors and
 * calls back the ready ones.
 */
#include "platform/PipeWatch.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace {

ManualPipeWatch& DefaultWatch() {
    static ManualPipeWatch watch;
    return watch;
}

PipeWatch* g_currentPipeWatch = nullptr;

}  // namespace

PipeWatch& PipeWatch::Get() {
    return g_currentPipeWatch != nullptr ? *g_currentPipeWatch : DefaultWatch();
}

PipeWatch* PipeWatch::Install(PipeWatch* watch) {
    PipeWatch* previous = g_currentPipeWatch;
    g_currentPipeWatch = watch;
    return previous;
}

uint64_t ManualPipeWatch::Add(int fd, Event event, Callback callback) {
    const uint64_t id = m_nextId++;
    m_entries[id] = Entry{fd, event, std::move(callback)};
    return id;
}

void ManualPipeWatch::Remove(uint64_t id) { m_entries.erase(id); }

int ManualPipeWatch::Step(int timeoutMs) {
    if (m_entries.empty()) return 0;
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    for (const auto& [id, entry] : m_entries) {
        pollfd p{};
        p.fd = entry.fd;
        p.events = entry.event == Event::Readable ? POLLIN : POLLOUT;
        fds.push_back(p);
        ids.push_back(id);
    }
    int rc;
    // A signal starts the wait again with the full timeout.
    do {
        rc = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return 0;
    int calls = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        // Any reported event counts, POLLHUP and POLLERR included, so a callback also runs when
        // the other end has closed.
        if (fds[i].revents == 0) continue;
        // An earlier callback of this step may have removed the watch.
        auto it = m_entries.find(ids[i]);
        if (it == m_entries.end()) continue;
        // A copy, so a callback that removes its own watch is not destroyed while it runs.
        Callback callback = it->second.callback;
        callback();
        ++calls;
    }
    return calls;
}

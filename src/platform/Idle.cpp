/*
 * Keeps registered idle work in one process-wide table, keyed by ids that Add hands out in rising
 * order. A Registration owns one id and erases its entry when reset, destroyed or assigned over;
 * id 0 means it owns nothing. RunOnce makes one pass over the table, and RunUntilDone repeats it
 * with a rising count.
 */
#include "platform/Idle.h"

#include <map>
#include <utility>
#include <vector>

namespace {

struct IdleTable {
    uint64_t nextId = 1;
    std::map<uint64_t, Idle::Work> works;  // ordered by id: the order of adding
};

IdleTable& TableIdle() {
    static IdleTable table;
    return table;
}

void Remove(uint64_t id) {
    if (id != 0) TableIdle().works.erase(id);
}

}  // namespace

Idle::Registration::Registration(Registration&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)) {}

Idle::Registration& Idle::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        Remove(m_id);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Idle::Registration::~Registration() { Remove(m_id); }

void Idle::Registration::Reset() { Remove(std::exchange(m_id, 0)); }

Idle::Registration Idle::Add(Work work) {
    IdleTable& table = TableIdle();
    const uint64_t id = table.nextId++;
    table.works.emplace(id, std::move(work));
    return Registration(id);
}

bool Idle::RunOnce(long count) {
    // The ids are copied first because work may add or remove entries while it runs. With ids 1, 2
    // and 3, if 1 removes 2 and adds 4, this pass calls just 1 and 3.
    std::vector<uint64_t> ids;
    for (const auto& kv : TableIdle().works) ids.push_back(kv.first);
    bool more = false;
    for (uint64_t id : ids) {
        const auto it = TableIdle().works.find(id);
        if (it == TableIdle().works.end()) continue;
        // A copy, so work that removes itself finishes its call.
        const Work work = it->second;
        if (work(count)) more = true;
    }
    return more;
}

long Idle::RunUntilDone(long maxPasses) {
    long passes = 0;
    while (passes < maxPasses) {
        const bool more = RunOnce(passes);
        ++passes;
        if (!more) break;
    }
    return passes;
}

bool Idle::HasWork() { return !TableIdle().works.empty(); }

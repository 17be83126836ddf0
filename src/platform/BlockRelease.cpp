#include "platform/BlockRelease.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "platform/Timers.h"

namespace {

struct Block {
    void* start = nullptr;
    size_t bytes = 0;
    // The pages of the block given back so far end here.
    uintptr_t released = 0;
};

class PendingBlocks : public TimerTarget {
public:
    static constexpr unsigned kTimer = 1;

    PendingBlocks() = default;
    ~PendingBlocks() override {
        for (const Block& block : m_blocks) std::free(block.start);
    }
    PendingBlocks(const PendingBlocks&) = delete;
    PendingBlocks& operator=(const PendingBlocks&) = delete;

    bool Background() const override { return true; }

    void Add(void* start, size_t bytes) {
        m_blocks.push_back({start, bytes, reinterpret_cast<uintptr_t>(start)});
        m_waiting += bytes;
        KeepGoing();
    }

    // The timer runs while blocks wait. The service that ran it may have
    // gone since (a window's test ends with its own): the one installed
    // now takes over.
    void KeepGoing() {
        if (m_blocks.empty()) return;
        Timers& timers = Timers::Get();
        if (!timers.IsRunning(*this, kTimer)) timers.SetTimer(*this, kTimer, kReleasePeriodMs);
    }

    size_t Waiting() const { return m_waiting; }

    void OnTimer(unsigned) override {
        ReleasePiece();
        if (m_blocks.empty()) Timers::Get().KillTimers(*this);
    }

private:
    // One piece of the oldest block.
    void ReleasePiece() {
        if (m_blocks.empty()) return;
        Block& block = m_blocks.front();
        const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        const uintptr_t first = (block.released + page - 1) & ~(page - 1);
        // Only whole pages inside the block: the allocator's own words
        // before and after it stay as they are.
        const uintptr_t end =
            (reinterpret_cast<uintptr_t>(block.start) + block.bytes) & ~(page - 1);
        const uintptr_t last = std::min(end, first + kReleasedInPieces);
        if (last > first) {
            // The pages' contents go; the addresses stay the block's until
            // it is freed, which is then quick.
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
            block.released = last;
        }
        if (last >= end) {
            m_waiting -= block.bytes;
            std::free(block.start);
            m_blocks.pop_front();
        }
    }

    std::deque<Block> m_blocks;
    size_t m_waiting = 0;
};

PendingBlocks& Pending() {
    static PendingBlocks pending;
    return pending;
}

}  // namespace

void ReleaseBlock(void* block, size_t bytes) {
    if (block == nullptr) return;
    // The pieces go on the windows' thread's timers: a block let go on
    // another thread (a printout's copy of a log) is freed there at once.
    if (!Timers::OnTimersThread()) {
        std::free(block);
        return;
    }
    if (bytes < kReleasedInPieces) {
        std::free(block);
        Pending().KeepGoing();
        return;
    }
    Pending().Add(block, bytes);
}

size_t BytesAwaitingRelease() { return Pending().Waiting(); }

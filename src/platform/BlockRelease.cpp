#include "platform/BlockRelease.h"

#include <malloc.h>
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
        if (bytes < kReleasedLater) {
            std::free(start);
            m_freedInHeap += bytes;
        } else {
            m_blocks.push_back({start, bytes, reinterpret_cast<uintptr_t>(start)});
            m_waiting += bytes;
        }
        KeepGoing();
    }

    // The timer runs while blocks wait or a trim is due. The service that
    // ran it may have gone since (a window's test ends with its own): the
    // one installed now takes over.
    void KeepGoing() {
        if (m_blocks.empty() && !TrimDue()) return;
        Timers& timers = Timers::Get();
        if (!timers.IsRunning(*this, kTimer)) timers.SetTimer(*this, kTimer, kReleasePeriodMs);
    }

    size_t Waiting() const { return m_waiting; }

    void OnTimer(unsigned) override {
        if (!m_blocks.empty()) {
            ReleasePieces();
        } else if (TrimDue()) {
            // What small blocks left free between blocks in use; the larger
            // ones' pages are gone already, so this is quick.
            ::malloc_trim(0);
            m_freedInHeap = 0;
        }
        if (m_blocks.empty() && !TrimDue()) Timers::Get().KillTimers(*this);
    }

private:
    // The pages of the oldest blocks, kReleasedInPieces bytes of them at
    // most; each block is freed with its last piece.
    void ReleasePieces() {
        const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        size_t budget = kReleasedInPieces;
        while (!m_blocks.empty() && budget > 0) {
            Block& block = m_blocks.front();
            const uintptr_t first = (block.released + page - 1) & ~(page - 1);
            // Only whole pages inside the block: the allocator's own words
            // before and after it stay as they are.
            const uintptr_t end =
                (reinterpret_cast<uintptr_t>(block.start) + block.bytes) & ~(page - 1);
            const uintptr_t last = std::min<uintptr_t>(end, first + budget);
            if (last > first) {
                // The pages' contents go; the addresses stay the block's
                // until it is freed, which is then quick.
                ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
                block.released = last;
                budget -= last - first;
            }
            if (last < end) return;
            m_waiting -= block.bytes;
            m_freedInHeap += block.bytes;
            std::free(block.start);
            m_blocks.pop_front();
        }
    }

    bool TrimDue() const { return m_freedInHeap >= kTrimmedAfter; }

    std::deque<Block> m_blocks;
    size_t m_waiting = 0;
    // Bytes freed since the heap was last trimmed.
    size_t m_freedInHeap = 0;
};

PendingBlocks& Pending() {
    static PendingBlocks pending;
    return pending;
}

}  // namespace

void ReleaseBlock(void* block, size_t bytes) {
    if (block == nullptr) return;
    // The pieces go on the windows' thread's timers: a block let go on
    // another thread (a printout's copy of a log) is freed there at once,
    // as is one in a program whose timers never tick.
    if (!Timers::OnTimersThread() || !Timers::Installed()) {
        std::free(block);
        return;
    }
    Pending().Add(block, bytes);
}

size_t BytesAwaitingRelease() { return Pending().Waiting(); }

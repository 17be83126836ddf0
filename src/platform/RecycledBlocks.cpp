#include "platform/RecycledBlocks.h"

#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace recycled_blocks {

namespace {

// Regions of 2 MiB pages: a 10,000-part circuit's objects span tens of
// megabytes, far more than the small-page TLB covers.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kRegionBytes = 16 * kHugePage;

struct Region {
    std::mutex mutex;
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
};

unsigned char* MapRegion() {
#if defined(__linux__)
    const std::size_t span = kRegionBytes + kHugePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* raw = static_cast<unsigned char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    auto* start = raw + ((kHugePage - address % kHugePage) % kHugePage);
    if (start > raw) munmap(raw, static_cast<std::size_t>(start - raw));
    unsigned char* tail = start + kRegionBytes;
    if (tail < raw + span) munmap(tail, static_cast<std::size_t>(raw + span - tail));
    madvise(start, kRegionBytes, MADV_HUGEPAGE);  // a hint: small pages serve too
    return start;
#else
    return nullptr;
#endif
}

}  // namespace

void* TakeSlab() {
    static Region* region = new Region;  // the regions live as long as the process
    std::lock_guard<std::mutex> lock(region->mutex);
    if (region->next == region->end) {
        unsigned char* start = MapRegion();
        if (start == nullptr) {
            return ::operator new (kSlabBytes, std::align_val_t{kSlabBytes});
        }
        region->next = start;
        region->end = start + kRegionBytes;
    }
    void* slab = region->next;
    region->next += kSlabBytes;
    return slab;
}

}  // namespace recycled_blocks

#pragma once
// Class-specific allocation for objects made and freed in great numbers
// (the events of a logic run, the wires, vertices, segments and pins of a
// circuit): blocks of the class's own size are cut from large shared
// regions, so a sweep over every object of one kind stays on few pages
// (huge ones where the kernel gives them), and freed blocks are kept on a
// list of the thread that freed them (passed on in batches to threads short
// of blocks) and handed out again, instead of going back to the heap and
// being merged with their neighbours. Under
// AddressSanitizer every block goes back to the heap, so a use after free
// is still caught.
#include <cstddef>
#include <mutex>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z9_RECYCLE_UNDER_ASAN 1
#endif
#endif

namespace recycled_blocks {

// Bytes handed to one class's list at a time.
inline constexpr std::size_t kSlabBytes = 64 * 1024;

// A piece of kSlabBytes, aligned to kSlabBytes, never given back: blocks
// of a thread that ends may serve any other thread.
void* TakeSlab();

}  // namespace recycled_blocks

// The heap for what a pool does not keep, at the alignment the class asks
// for (a pin aligned to its cache line comes from the heap aligned too).
template <class T>
struct HeapBlocks {
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static void* Allocate(std::size_t size) {
        if constexpr (kOverAligned) return ::operator new (size, std::align_val_t{alignof(T)});
        return ::operator new(size);
    }
    // Unsized: compilers that leave sized deallocation off (clang before 19,
    // which the fuzz build uses) declare no sized global delete.
    static void Free(void* memory) {
        if constexpr (kOverAligned) {
            ::operator delete (memory, std::align_val_t{alignof(T)});
        } else {
            ::operator delete(memory);
        }
    }
};

// The pool itself, whatever the build: a freed block may come back in any
// order and on any thread; only blocks of exactly sizeof(T) are pooled.
template <class T>
class BlockPool {
public:
    static void* Allocate(std::size_t size) {
        if (size != sizeof(T)) return HeapBlocks<T>::Allocate(size);
        FreeList& list = Freed();
        if (list.head == nullptr) Refill(list);
        Node* node = list.head;
        list.head = node->next;
        if (list.head == nullptr) {
            list.tail = nullptr;
            list.count = 0;
        } else if (list.count > 0) {
            --list.count;
        }
        return node;
    }

    static void Free(void* memory, std::size_t size) {
        if (memory == nullptr) return;
        if (size != sizeof(T)) {
            HeapBlocks<T>::Free(memory);
            return;
        }
        auto* node = static_cast<Node*>(memory);
        FreeList& list = Freed();
        node->next = list.head;
        if (list.head == nullptr) list.tail = node;
        list.head = node;
        // A thread that only frees (one that closes what a worker opened)
        // would otherwise hoard every block while the worker cuts new slabs.
        if (++list.count >= kHandOverBlocks) list.HandOver();
    }

private:
    static_assert(sizeof(T) >= sizeof(void*));
    // Slabs are aligned to their size, so a block stride that is a multiple
    // of the alignment keeps every block aligned.
    static constexpr std::size_t kAlign = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                                              ? alignof(T)
                                              : __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static_assert(kAlign <= recycled_blocks::kSlabBytes);
    static constexpr std::size_t kStride = (sizeof(T) + kAlign - 1) / kAlign * kAlign;
    static_assert(kStride <= recycled_blocks::kSlabBytes);

    struct Node {
        Node* next;
    };

    // Lists left by threads that ended, for the next thread short of blocks.
    struct Orphans {
        std::mutex mutex;
        Node* head = nullptr;
        Node* tail = nullptr;
    };
    static Orphans& Left() {
        static Orphans* orphans = new Orphans;  // outlives every thread's list
        return *orphans;
    }

    static constexpr std::size_t kBlocksPerSlab = recycled_blocks::kSlabBytes / kStride;
    static constexpr std::size_t kHandOverBlocks = 4 * kBlocksPerSlab;

    struct FreeList {
        Node* head = nullptr;
        Node* tail = nullptr;  // set while head is
        // Frees since the list was last empty or handed over; blocks taken
        // from a refill are not counted, so a refill never hands back at once.
        std::size_t count = 0;
        FreeList() = default;
        FreeList(const FreeList&) = delete;
        FreeList& operator=(const FreeList&) = delete;
        ~FreeList() { HandOver(); }

        void HandOver() {
            if (head != nullptr) {
                Orphans& orphans = Left();
                std::lock_guard<std::mutex> lock(orphans.mutex);
                tail->next = orphans.head;
                if (orphans.head == nullptr) orphans.tail = tail;
                orphans.head = head;
            }
            head = nullptr;
            tail = nullptr;
            count = 0;
        }
    };
    static FreeList& Freed() {
        thread_local FreeList list;
        return list;
    }

    static void Refill(FreeList& list) {
        {
            Orphans& orphans = Left();
            std::lock_guard<std::mutex> lock(orphans.mutex);
            if (orphans.head != nullptr) {
                list.head = orphans.head;
                list.tail = orphans.tail;
                orphans.head = nullptr;
                orphans.tail = nullptr;
                return;
            }
        }
        // Linked from the top down, so blocks go out in rising addresses.
        auto* slab = static_cast<unsigned char*>(recycled_blocks::TakeSlab());
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* node = reinterpret_cast<Node*>(slab + i * kStride);
            node->next = list.head;
            list.head = node;
        }
        list.tail = reinterpret_cast<Node*>(slab + (kBlocksPerSlab - 1) * kStride);
    }
};

template <class T>
class RecycledBlocks {
public:
#if defined(__SANITIZE_ADDRESS__) || defined(Z9_RECYCLE_UNDER_ASAN)
    static constexpr bool kRecycle = false;
#else
    static constexpr bool kRecycle = true;
#endif

    static void* Allocate(std::size_t size) {
        if constexpr (kRecycle) return BlockPool<T>::Allocate(size);
        return HeapBlocks<T>::Allocate(size);
    }

    static void Free(void* memory, std::size_t size) {
        if constexpr (kRecycle) {
            BlockPool<T>::Free(memory, size);
        } else {
            HeapBlocks<T>::Free(memory);
        }
    }
};

// Gives a class operator new and delete over its recycled blocks; a derived
// class of another size falls through to the heap.
#define Z9_RECYCLED_ALLOCATION(T)                                                             \
    static void* operator new(std::size_t size) { return RecycledBlocks<T>::Allocate(size); } \
    static void operator delete(void* memory, std::size_t size) {                             \
        RecycledBlocks<T>::Free(memory, size);                                                \
    }

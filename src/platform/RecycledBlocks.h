#pragma once
// Class-specific allocation for objects made and freed in great numbers
// (the events of a logic run, the wires of a connectivity update): freed
// blocks of the class's own size are kept on a list of the thread that
// freed them and handed out again, instead of going back to the heap and
// being merged with their neighbours. Under AddressSanitizer every block
// goes back to the heap, so a use after free is still caught.
#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z9_RECYCLE_UNDER_ASAN 1
#endif
#endif

template <class T>
class RecycledBlocks {
public:
    static void* Allocate(std::size_t size) {
        FreeList& list = Freed();
        if (kRecycle && size == sizeof(T) && list.head != nullptr) {
            Node* node = list.head;
            list.head = node->next;
            return node;
        }
        return ::operator new(size);
    }

    static void Free(void* memory, std::size_t size) {
        if (memory == nullptr) return;
        if (kRecycle && size == sizeof(T)) {
            auto* node = static_cast<Node*>(memory);
            FreeList& list = Freed();
            node->next = list.head;
            list.head = node;
            return;
        }
        // Unsized: compilers that leave sized deallocation off (clang before
        // 19, which the fuzz build uses) declare no sized global delete.
        ::operator delete(memory);
    }

#if defined(__SANITIZE_ADDRESS__) || defined(Z9_RECYCLE_UNDER_ASAN)
    static constexpr bool kRecycle = false;
#else
    static constexpr bool kRecycle = true;
#endif

private:
    static_assert(sizeof(T) >= sizeof(void*));

    struct Node {
        Node* next;
    };
    struct FreeList {
        Node* head = nullptr;
        FreeList() = default;
        FreeList(const FreeList&) = delete;
        FreeList& operator=(const FreeList&) = delete;
        ~FreeList() {
            while (Node* node = head) {
                head = node->next;
                ::operator delete(node);
            }
        }
    };
    static FreeList& Freed() {
        thread_local FreeList list;
        return list;
    }
};

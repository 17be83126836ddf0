#include "platform/RecycledBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Block {
    Block() = default;
    explicit Block(int64_t a) : a(a) {}
    virtual ~Block() = default;
    static void* operator new(std::size_t size) { return RecycledBlocks<Block>::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) {
        RecycledBlocks<Block>::Free(memory, size);
    }
    int64_t a = 7;
    int64_t b = 9;
};

// A larger object of a derived class is not of the recycled size.
struct LargerBlock : Block {
    int64_t extra[8] = {};
};

TEST(RecycledBlocks, AFreedBlockServesTheNextObjectFreshlyMade) {
    auto* first = new Block(1);
    first->b = 2;
    const void* where = first;
    delete first;
    auto* second = new Block;
    EXPECT_EQ(second->a, 7);
    EXPECT_EQ(second->b, 9);
    if (RecycledBlocks<Block>::kRecycle) EXPECT_EQ(static_cast<const void*>(second), where);
    delete second;
}

TEST(RecycledBlocks, ManyBlocksComeBackDistinctAndOtherSizesUseTheHeap) {
    std::vector<Block*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(new Block(i));
    for (Block* block : blocks) delete block;
    blocks.clear();
    for (int i = 0; i < 1000; ++i) blocks.push_back(new Block(i));
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->a, static_cast<int64_t>(i));
        for (size_t j = i + 1; j < blocks.size() && j < i + 8; ++j) EXPECT_NE(blocks[i], blocks[j]);
    }
    Block* larger = new LargerBlock;
    larger->a = 3;
    delete larger;  // through the base: the size says it is not a Block
    for (Block* block : blocks) delete block;
}

// The pool behind the recycled blocks, which sanitizer builds bypass:
// exercised here directly so every build runs it.
struct Pooled {
    Pooled() = default;
    explicit Pooled(int64_t a) : a(a) {}
    virtual ~Pooled() = default;
    static void* operator new(std::size_t size) { return BlockPool<Pooled>::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) {
        BlockPool<Pooled>::Free(memory, size);
    }
    int64_t a = 5;
    char name[40] = {};
};

struct LargerPooled : Pooled {
    int64_t extra[5] = {1, 2, 3, 4, 5};
};

TEST(BlockPool, BlocksFreedInAnyOrderComeBackWholeAndDistinct) {
    constexpr int kCount = 5000;  // several slabs
    std::vector<Pooled*> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(new Pooled(i));
    std::set<const Pooled*> seen(objects.begin(), objects.end());
    EXPECT_EQ(seen.size(), objects.size());
    for (const Pooled* object : objects) {
        const auto address = reinterpret_cast<std::uintptr_t>(object);
        EXPECT_EQ(address % alignof(std::max_align_t), 0u);
    }
    // Blocks must not overlap: each one keeps what was written into it.
    for (int i = 0; i < kCount; ++i) objects[i]->name[39] = static_cast<char>(i % 100);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(objects[i]->a, i);
        EXPECT_EQ(objects[i]->name[39], static_cast<char>(i % 100));
    }

    // Free every other one, then the rest backwards, then make as many again.
    for (int i = 0; i < kCount; i += 2) delete objects[i];
    for (int i = kCount - 1; i > 0; i -= 2) delete objects[i];
    std::vector<Pooled*> again;
    for (int i = 0; i < kCount; ++i) again.push_back(new Pooled(-i));
    std::set<const Pooled*> reused(again.begin(), again.end());
    EXPECT_EQ(reused.size(), again.size());
    EXPECT_EQ(reused, seen);  // the freed blocks served the new objects
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(again[i]->a, -i);
    for (Pooled* object : again) delete object;
}

TEST(BlockPool, ADerivedClassOfAnotherSizeUsesTheHeap) {
    Pooled* larger = new LargerPooled;
    Pooled* plain = new Pooled;
    EXPECT_EQ(static_cast<LargerPooled*>(larger)->extra[4], 5);
    delete larger;  // through the base: the size sends it back to the heap
    Pooled* next = new Pooled;
    EXPECT_NE(static_cast<void*>(next), static_cast<void*>(larger));
    delete next;
    delete plain;
}

// A class aligned to a cache line (as the digital model pins are): its
// blocks keep the alignment whether the pool or the heap serves them.
struct alignas(64) LinePooled {
    LinePooled() = default;
    explicit LinePooled(int64_t a) : a(a) {}
    virtual ~LinePooled() = default;
    Z9_RECYCLED_ALLOCATION(LinePooled)
    int64_t a = 3;
    char body[150] = {};
};

struct LargerLinePooled : LinePooled {
    int64_t extra[9] = {};
};

// The pool itself, which sanitizer builds bypass for the class above.
struct alignas(64) LineDirect {
    static void* operator new(std::size_t size) { return BlockPool<LineDirect>::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) {
        BlockPool<LineDirect>::Free(memory, size);
    }
    int64_t a = 0;
    char body[70] = {};
};

bool OnLine(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; }

TEST(BlockPool, BlocksOfALineAlignedClassStayAlignedAndWhole) {
    std::vector<LinePooled*> pooled;
    std::vector<LineDirect*> direct;
    for (int i = 0; i < 2000; ++i) {  // several slabs
        pooled.push_back(new LinePooled(i));
        direct.push_back(new LineDirect);
        direct.back()->a = i;
        direct.back()->body[69] = static_cast<char>(i % 100);
    }
    for (int i = 0; i < 2000; ++i) {
        EXPECT_TRUE(OnLine(pooled[i]));
        EXPECT_TRUE(OnLine(direct[i]));
        EXPECT_EQ(pooled[i]->a, i);
        EXPECT_EQ(direct[i]->a, i);
        EXPECT_EQ(direct[i]->body[69], static_cast<char>(i % 100));
    }
    for (int i = 0; i < 2000; i += 2) delete pooled[i];
    for (int i = 0; i < 2000; i += 2) pooled[i] = new LinePooled(-i);
    for (int i = 0; i < 2000; i += 2) EXPECT_TRUE(OnLine(pooled[i]));
    // Another size goes to the heap, aligned all the same.
    LinePooled* larger = new LargerLinePooled;
    EXPECT_TRUE(OnLine(larger));
    delete larger;
    for (LinePooled* object : pooled) delete object;
    for (LineDirect* object : direct) delete object;
}

TEST(BlockPool, BlocksOfAThreadThatEndedServeOthers) {
    std::vector<Pooled*> made;
    std::thread maker([&made] {
        for (int i = 0; i < 100; ++i) made.push_back(new Pooled(i));
    });
    maker.join();
    // Freed here, on another thread than the one that made them.
    for (Pooled* object : made) delete object;

    // A new thread starts with the blocks the maker left unused.
    std::vector<Pooled*> madeThere;
    std::thread next([&madeThere] {
        for (int i = 0; i < 10; ++i) madeThere.push_back(new Pooled(i));
    });
    next.join();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(madeThere[i]->a, i);
    for (Pooled* object : madeThere) delete object;
}

// A document opened on a worker thread and closed on another: the closing
// thread must pass the blocks on, or every open cuts fresh slabs.
TEST(BlockPool, BlocksFreedByAThreadThatMakesNoneServeTheThreadThatMakesThem) {
    constexpr int kCount = 20000;  // many times what a thread keeps to itself
    std::vector<Pooled*> made;
    std::thread maker([&made] {
        for (int i = 0; i < kCount; ++i) made.push_back(new Pooled(i));
    });
    maker.join();
    const std::set<const Pooled*> first(made.begin(), made.end());
    for (Pooled* object : made) delete object;

    std::vector<Pooled*> madeThere;
    std::thread next([&madeThere] {
        for (int i = 0; i < kCount; ++i) madeThere.push_back(new Pooled(i));
    });
    next.join();
    const auto reused = std::count_if(madeThere.begin(), madeThere.end(),
                                      [&first](const Pooled* p) { return first.count(p) != 0; });
    EXPECT_GE(reused, kCount / 2);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(madeThere[i]->a, i);
    for (Pooled* object : madeThere) delete object;
}

}  // namespace

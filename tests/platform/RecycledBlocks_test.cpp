#include "platform/RecycledBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace

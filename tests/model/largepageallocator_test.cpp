#include "model/largepageallocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Sizes around each way a block is served: from the heap, mapped just at the threshold, a large page and a
// little more, and several large pages.
std::size_t const kSizes[] = {
    1, largepages::kLargeFrom / sizeof(std::int32_t) - 1, largepages::kLargeFrom / sizeof(std::int32_t),
    largepages::kLargePage / sizeof(std::int32_t) + 1, 5 * largepages::kLargePage / sizeof(std::int32_t) + 3};

TEST(LargePageAllocatorTest, MappedBlocksAreAlignedAndWholeLengthWritable)
{
    for (std::size_t const bytes :
         {largepages::kLargeFrom, largepages::kLargePage, 3 * largepages::kLargePage + 1}) {
        SCOPED_TRACE(bytes);
        auto* const block = static_cast<unsigned char*>(largepages::map(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % largepages::kLargePage, 0u);
        // Every large page of the block, up to the end of the rounded length, is there to write and read.
        std::size_t const rounded =
            (bytes + largepages::kLargePage - 1) / largepages::kLargePage * largepages::kLargePage;
        for (std::size_t at = 0; at < rounded; at += largepages::kLargePage / 2)
            block[at] = static_cast<unsigned char>(at / (largepages::kLargePage / 2) + 1);
        block[rounded - 1] = 0xEE;
        for (std::size_t at = 0; at < rounded; at += largepages::kLargePage / 2)
            EXPECT_EQ(block[at], static_cast<unsigned char>(at / (largepages::kLargePage / 2) + 1));
        EXPECT_EQ(block[rounded - 1], 0xEE);
        largepages::unmap(block, bytes);
    }
}

TEST(LargePageAllocatorTest, ListsKeepTheirValuesThroughGrowthAndShrinking)
{
    for (std::size_t const size : kSizes) {
        SCOPED_TRACE(size);
        RunList<std::int32_t> list;
        // Grown one at a time, so that the list moves between heap and mapped blocks on the way.
        for (std::size_t i = 0; i < size; ++i)
            list.push_back(static_cast<std::int32_t>(i));
        std::vector<std::int32_t> expected(size);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end()));
        RunList<std::int32_t> copy = list;
        list.clear();
        list.shrink_to_fit();
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), expected.begin(), expected.end()));
        copy.assign(size / 2, 7);
        EXPECT_EQ(std::count(copy.begin(), copy.end(), 7), static_cast<std::ptrdiff_t>(size / 2));
    }
}

TEST(LargePageAllocatorTest, OverAlignedElementsKeepTheirAlignment)
{
    struct alignas(64) Line {
        std::int64_t value = 0;
    };
    for (std::size_t const count : {std::size_t(3), largepages::kLargeFrom / sizeof(Line) + 1}) {
        SCOPED_TRACE(count);
        RunList<Line> lines(count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lines.data()) % alignof(Line), 0u);
        lines.back().value = 9;
        EXPECT_EQ(lines.back().value, 9);
    }
}

// A block given back serves the next block of its length, once: a block handed out twice, or for another
// length, would have two lists write over each other or one write past its end.
TEST(LargePageAllocatorTest, BlocksGivenBackServeTheSameLengthOnce)
{
    std::size_t const length = 3 * largepages::kLargePage;
    void* const first = largepages::map(length);
    void* const second = largepages::map(length - 5);
    ASSERT_NE(first, second);
    largepages::unmap(first, length);
    largepages::unmap(second, length - 5);

    // Another rounded length is mapped afresh, and the blocks given back are still there afterwards.
    void* const shorter = largepages::map(largepages::kLargePage);
    EXPECT_NE(shorter, first);
    EXPECT_NE(shorter, second);
    void* const again = largepages::map(length - 1);
    void* const more = largepages::map(length);
    EXPECT_NE(again, more);
    for (void* const block : {again, more})
        EXPECT_TRUE(block == first || block == second);
    // Both are whole: their last bytes are theirs to write.
    static_cast<unsigned char*>(again)[length - 1] = 1;
    static_cast<unsigned char*>(more)[length - 1] = 2;
    EXPECT_EQ(static_cast<unsigned char*>(again)[length - 1], 1);
    largepages::unmap(shorter, largepages::kLargePage);
    largepages::unmap(again, length - 1);
    largepages::unmap(more, length);
}

TEST(LargePageAllocatorTest, RefusesCountsBeyondAddressableMemory)
{
    LargePageAllocator<std::int64_t> allocator;
    EXPECT_THROW(allocator.allocate(std::size_t(-1) / 4), std::bad_alloc);
}

} // namespace

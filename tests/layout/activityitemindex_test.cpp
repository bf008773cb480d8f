#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "layout/activityitemindex.h"

namespace {

// Stand-in addresses laid out as an allocator lays out activities: a fixed stride from one base. Neither
// side is ever dereferenced.
Activity const* activityAt(std::size_t i, std::size_t stride)
{
    return reinterpret_cast<Activity const*>(std::uintptr_t(0x7f3a10000000ull) + i * stride);
}
OrganizedActivity* itemAt(std::size_t i)
{
    return reinterpret_cast<OrganizedActivity*>(std::uintptr_t(0x55e000000000ull) + (i + 1) * 64);
}

} // namespace

TEST(ActivityItemIndex, FindsEveryItemWhateverTheStrideAndGrowth)
{
    struct Case {
        std::size_t count;
        std::size_t stride;
        std::size_t reserved;
    };
    // Strides of a small and of a large object, and powers of two that would pile up on a plain mask; room
    // reserved ahead, too little, or none (grown as items come).
    for (Case const c : {Case{1000, 24, 1000}, Case{5000, 640, 0}, Case{4096, 4096, 100},
                         Case{20000, 1 << 16, 20000}, Case{3, 8, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " at stride " << c.stride << ", room " << c.reserved);
        ActivityItemIndex index;
        index.reserve(c.reserved);
        // Every other activity only, so that the ones between are asked and must not be found.
        for (std::size_t i = 0; i < c.count; i += 2)
            index[activityAt(i, c.stride)] = itemAt(i);
        EXPECT_EQ((c.count + 1) / 2, index.size());
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(i % 2 == 0 ? itemAt(i) : nullptr, index.find(activityAt(i, c.stride))) << i;
    }
}

TEST(ActivityItemIndex, ReplacesNullsAndClears)
{
    ActivityItemIndex index;
    EXPECT_EQ(nullptr, index.find(activityAt(1, 8)));
    EXPECT_EQ(nullptr, index.find(nullptr));

    index[activityAt(1, 8)] = itemAt(1);
    index[activityAt(1, 8)] = itemAt(2);
    EXPECT_EQ(1u, index.size());
    EXPECT_EQ(itemAt(2), index.find(activityAt(1, 8)));

    // A null activity is never kept, nor found.
    index[nullptr] = itemAt(3);
    EXPECT_EQ(1u, index.size());
    EXPECT_EQ(nullptr, index.find(nullptr));

    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(nullptr, index.find(activityAt(1, 8)));
    index[activityAt(5, 8)] = itemAt(5);
    EXPECT_EQ(itemAt(5), index.find(activityAt(5, 8)));
    EXPECT_EQ(nullptr, index.find(activityAt(1, 8)));
}

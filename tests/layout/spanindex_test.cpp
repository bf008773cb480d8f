/*
 * Checks that an index over number spans returns the ids of the spans meeting a queried stretch,
 * in ascending order and without repeats. A table of small cases fixes the rules at the edges,
 * then two randomized tests compare the index with a plain walk over the same spans. The random
 * engines start from fixed seeds, so a failing run can be repeated with the same build.
 */
#include "layout/spanindex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::uint32_t> meetingByHand(std::vector<SpanIndex::Span> const& spans, double low, double high)
{
    std::vector<std::uint32_t> ids;
    for (SpanIndex::Span const& span : spans) {
        // Both comparisons include equality, so the span 0 to 10 meets the stretch 10 to 10.
        if (span.low <= high && low <= span.high)
            ids.push_back(span.id);
    }
    // std::unique removes only neighbouring repeats, so the ids must be sorted first. Sorting also
    // gives the order the index is expected to answer in.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

TEST(SpanIndex, FindsExactlyTheSpansMeetingAStretchEndsIncluded)
{
    std::vector<SpanIndex::Span> const spans{{0, 10, 0},  {10, 10, 1}, {11, 20, 2}, {-5, 100, 3},
                                             {30, 40, 4}, {5, 2, 5},   {15, 16, 2}};
    SpanIndex const index(spans);
    struct Case {
        double low, high;
        std::vector<std::uint32_t> ids;
    } const cases[] = {
        {10, 10, {0, 1, 3}}, // touching ends count
        {10.5, 10.9, {3}},   // between two spans, inside the long one
        {101, 200, {}},      // below everything
        {-50, -6, {}},       // above everything
        {15, 15, {2, 3}},    // an id with two spans comes once
        {3, 4, {0, 3}},      // a reversed span never meets anything
        {20, 10, {}},        // nor does a reversed stretch
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.ids, index.idsMeeting(c.low, c.high)) << c.low << " to " << c.high;
    // An index built without spans must still answer a query.
    EXPECT_TRUE(SpanIndex().idsMeeting(0, 1e9).empty());
}

TEST(SpanIndex, AgreesWithAWalkOverEverySpan)
{
    std::mt19937 random(7);
    for (int size : {1, 2, 3, 17, 64, 1000}) {
        std::uniform_real_distribution<double> position(0, 5000);
        std::uniform_real_distribution<double> length(0, 300);
        std::vector<SpanIndex::Span> spans;
        for (int i = 0; i < size; ++i) {
            // Whole numbers make the ends of spans and stretches coincide often, which exercises
            // the included ends.
            double const low = std::trunc(position(random));
            // Some spans long, most short, as relationship lines and rows are.
            double const high = low + std::trunc(i % 7 == 0 ? 10 * length(random) : length(random) / 10);
            spans.push_back({low, high, static_cast<std::uint32_t>(i)});
        }
        SpanIndex const index(spans);
        for (int q = 0; q < 200; ++q) {
            // The shift by 100 lets some stretches begin below zero, before the lowest possible
            // span.
            double const low = std::trunc(position(random)) - 100;
            double const high = low + std::trunc(length(random));
            ASSERT_EQ(meetingByHand(spans, low, high), index.idsMeeting(low, high)) << size << ": " << low;
        }
    }
}

TEST(SpanIndex, AgreesWithAWalkOverManySpansWhateverTheirLows)
{
    // Enough spans to be sorted by their keys rather than compared: negative lows, zeros of both signs,
    // infinite ends, many equal lows, whole numbers and fractions, in order, reversed and shuffled.
    std::mt19937 random(11);
    double const infinity = std::numeric_limits<double>::infinity();
    std::uniform_real_distribution<double> position(-3000, 3000);
    std::uniform_real_distribution<double> length(0, 400);
    for (int size : {511, 512, 513, 4000, 40000}) {
        std::vector<SpanIndex::Span> spans;
        for (int i = 0; i < size; ++i) {
            double low = 0;
            switch (random() % 6) {
            case 0: low = std::trunc(position(random) / 100) * 100; break;
            // Both zeros compare equal although their bits differ, so a sort by keys must not let
            // the sign change the answer.
            case 1: low = i % 2 == 0 ? 0.0 : -0.0; break;
            case 2: low = random() % 50 == 0 ? -infinity : position(random) * 1e-3; break;
            default: low = std::trunc(position(random)); break;
            }
            double const high = random() % 40 == 0 ? infinity : random() % 30 == 0 ? low - 1 : low + length(random);
            // Neighbours share an id: spans 0 and 1 both get 0, spans 2 and 3 both get 1. A
            // stretch meeting both must report the id once.
            spans.push_back({low, high, static_cast<std::uint32_t>(i / 2)});
        }
        for (int order = 0; order < 3; ++order) {
            if (order == 1)
                std::sort(spans.begin(), spans.end(), [](auto const& a, auto const& b) { return a.low > b.low; });
            if (order == 2)
                std::shuffle(spans.begin(), spans.end(), random);
            // The spans were rearranged in place, so each order needs an index of its own. The
            // expected ids do not depend on the order.
            SpanIndex const index(spans);
            for (int q = 0; q < 100; ++q) {
                // Every tenth stretch starts exactly at the low of some span, which may be minus
                // infinity, and every seventh has equal ends.
                double const low = q % 10 == 0 ? spans[random() % spans.size()].low : std::trunc(position(random));
                double const high = q % 7 == 0 ? low : low + std::trunc(length(random));
                ASSERT_EQ(meetingByHand(spans, low, high), index.idsMeeting(low, high))
                    << size << " spans, order " << order << ": " << low << " to " << high;
            }
            // This stretch passes both comparisons of the reference for every span, so each id
            // must come back once: 511 spans have the ids 0 to 255, 256 in all.
            EXPECT_EQ(meetingByHand(spans, -infinity, infinity), index.idsMeeting(-infinity, infinity));
        }
    }
}

} // namespace

#include "visualizer/mouseregion.h"

#include <memory>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "tests/support/logcapture.h"

namespace {

TEST(MouseRegionList, FindsTheNearestRegionFirstAndKeepsPushOrderAmongEquals)
{
    MouseRegionList list;
    EXPECT_EQ(nullptr, list.findIntersectingRegion(dpoint{1, 1}, MR_ANY));
    EXPECT_TRUE(list.findIntersectingRegions(dpoint{1, 1}, MR_ANY).empty());

    auto* first = new MR_Rectangle(0, 0, 10, 10, 150);
    auto* second = new MR_Rectangle(0, 0, 10, 10, 150);
    auto* nearer = new MR_Rectangle(5, 5, 10, 10, 120);
    list.beginList();
    list.push_back(first);
    list.push_back(second);
    list.push_back(nearer);
    list.endList();
    EXPECT_EQ(first, list.findIntersectingRegion(dpoint{2, 2}, MR_ANY));
    EXPECT_EQ(nearer, list.findIntersectingRegion(dpoint{7, 7}, MR_ANY));
    EXPECT_EQ((std::vector<MouseRegion*>{nearer, first, second}), list.findIntersectingRegions(dpoint{7, 7}, MR_ANY));
    EXPECT_EQ(nullptr, list.findIntersectingRegion(dpoint{7, 7}, MR_LINE));

    LogCapture log;
    EXPECT_FALSE(list.push_back(nullptr));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to add null mouse region"));
    EXPECT_EQ(3u, list.size());
}

TEST(MouseRegion, ShapesHitByTheirOwnRules)
{
    MR_Rectangle const rect(10, 10, 20, 10, 1);
    EXPECT_TRUE(rect.intersects(dpoint{10, 10})) << "the border is inside";
    EXPECT_TRUE(rect.intersects(dpoint{30, 20}));
    EXPECT_FALSE(rect.intersects(dpoint{30.01, 20}));

    MR_Triangle const triangle(dpoint{0, 0}, dpoint{10, 0}, dpoint{0, 10}, 1);
    EXPECT_TRUE(triangle.intersects(dpoint{2, 2}));
    EXPECT_FALSE(triangle.intersects(dpoint{5, 0})) << "an edge misses";

    MR_RoundedRectangle const rounded(0, 0, 20, 20, 5, 1);
    EXPECT_FALSE(rounded.intersects(dpoint{0.5, 0.5})) << "outside the corner's arc";
    EXPECT_TRUE(rounded.intersects(dpoint{10, 0}));
    EXPECT_TRUE(rounded.intersects(dpoint{2, 2}));
}

TEST(MR_Line, HitsWithinItsToleranceMeasuredOnRoundedUpCoordinates)
{
    MR_Line const line(dpoint{0, 10}, dpoint{100, 10}, 180);
    EXPECT_TRUE(line.intersects(dpoint{50, 12}));
    EXPECT_FALSE(line.intersects(dpoint{50, 13}));
    EXPECT_TRUE(line.intersects(dpoint{50, 7.5})) << "2.5 above rounds up to 2";
    EXPECT_FALSE(line.intersects(dpoint{50, 12.5})) << "2.5 below rounds up to 3";
    EXPECT_FALSE(line.intersects(dpoint{101, 10})) << "beyond the end";

    MR_Line const point(dpoint{5, 5}, dpoint{5, 5}, 180);
    EXPECT_FALSE(point.intersects(dpoint{5, 5})) << "a line of no length is never hit";
    EXPECT_FALSE(point.intersects(dpoint{5, 6}));
}

TEST(MouseRegion, SegmentsIntersectWhenTheyTouchButNotWhenParallel)
{
    EXPECT_TRUE(MouseRegion::lineIntersectsLine({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_TRUE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {10, 0}, {10, 10}));
    EXPECT_FALSE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    EXPECT_FALSE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {5, 0}, {20, 0}));
}

Activity activity(char const* id, Activity::Type type, char const* description = "")
{
    Activity a(id);
    a.setType(type);
    a.setDescription(description);
    return a;
}

std::unique_ptr<MR_BarchartActivity> bar(Activity const* a)
{
    return std::make_unique<MR_BarchartActivity>(nullptr, a, dpoint{10, 10}, new MR_Rectangle(6, 6, 8, 8, 120),
                                                 new MR_Rectangle(96, 6, 8, 8, 120),
                                                 new MR_Rectangle(10, 6, 90, 8, 150), 150);
}

TEST(MR_BarchartActivity, TestsTheRightEndThenTheLeftThenTheBody)
{
    Activity const task = activity("A100", Activity::Task);
    auto region = bar(&task);
    EXPECT_TRUE(region->intersects(dpoint{98, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_RIGHT, region->m_hitPart);
    EXPECT_TRUE(region->intersects(dpoint{8, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_LEFT, region->m_hitPart);
    EXPECT_TRUE(region->intersects(dpoint{50, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_BODY, region->m_hitPart);
    EXPECT_EQ("A100", region->getTooltip());
    EXPECT_FALSE(region->intersects(dpoint{50, 30}));
    EXPECT_EQ(MR_BarchartActivity::HIT_NONE, region->m_hitPart);
    EXPECT_TRUE(region->containedBy(drect{9, 5, 92, 10})) << "the ends may stick out";
    EXPECT_EQ(MR_BarchartActivity::HIT_ALL, region->m_hitPart);

    Activity const milestone = activity("M1", Activity::StartMilestone, "Start");
    auto startOnly = bar(&milestone);
    EXPECT_TRUE(startOnly->intersects(dpoint{98, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_BODY, startOnly->m_hitPart) << "a start milestone has no right end";
    EXPECT_EQ("M1 - Start", startOnly->getTooltip());

    std::unique_ptr<MouseRegion> copy(region->clone());
    EXPECT_EQ(MR_BARCHARTACTIVITY, copy->m_type);
    region.reset();
    EXPECT_TRUE(copy->intersects(dpoint{50, 10})) << "a clone owns its own parts";
}

TEST(MR_NetworkActivity, TestsPartsInKeyOrderAndSkipsAFinishMilestonesStart)
{
    Activity const task = activity("A100", Activity::Task);
    MR_NetworkActivity::Parts parts;
    parts[MR_NetworkActivity::NIT_BAR] = new MR_Rectangle(10, 17, 50, 6, 155);
    parts[MR_NetworkActivity::NIT_START] = new MR_RoundedRectangle(0, 5, 20, 30, 6, 122);
    parts[MR_NetworkActivity::NIT_FINISH] = new MR_RoundedRectangle(55, 5, 20, 30, 6, 124);
    MR_NetworkActivity region(nullptr, &task, dpoint{10, 20}, parts, 150);
    EXPECT_TRUE(parts.empty()) << "the region takes the parts";
    EXPECT_TRUE(region.intersects(dpoint{15, 20}));
    EXPECT_EQ(MR_NetworkActivity::NIT_BAR, region.m_hitPart) << "the bar before the start node";
    EXPECT_EQ("Activity A100", region.getTooltip());
    EXPECT_TRUE(region.intersects(dpoint{5, 10}));
    EXPECT_EQ(MR_NetworkActivity::NIT_START, region.m_hitPart);

    Activity const finish = activity("F1", Activity::FinishMilestone);
    MR_NetworkActivity::Parts milestoneParts;
    milestoneParts[MR_NetworkActivity::NIT_START] = new MR_RoundedRectangle(0, 5, 20, 30, 6, 122);
    MR_NetworkActivity milestone(nullptr, &finish, dpoint{10, 20}, milestoneParts, 150);
    EXPECT_FALSE(milestone.intersects(dpoint{5, 10}));
}

TEST(MR_Relationship, HitsOnAnySegmentAndNamesItsEnds)
{
    Activity const a = activity("A100", Activity::Task), b = activity("A110", Activity::Task);
    std::vector<MR_Line*> segments{new MR_Line({0, 0}, {100, 0}, 180), new MR_Line({100, 0}, {100, 50}, 180)};
    MR_Relationship region(&a, &b, Relationship::FinishToStart, false, false, &segments, 180);
    EXPECT_TRUE(segments.empty());
    EXPECT_TRUE(region.intersects(dpoint{101, 25}));
    EXPECT_FALSE(region.intersects(dpoint{50, 25}));
    EXPECT_EQ("A100 to A110 (Finish to Start)", region.getTooltip());
    region.m_retainsLogic = true;
    EXPECT_EQ("A100 to A110 (Finish to Start, retains logic)", region.getTooltip());
}

TEST(MR_BalloonNoteButton, LabelsItsButtonBit)
{
    struct Case {
        int bit;
        char const* label;
    } const cases[] = {{0x100, "Yes"}, {0x400, "OK"}, {0x1000, "Recheck"}, {0x10000, "Stop"}, {0x8000, ""}};
    for (Case const& c : cases)
        EXPECT_EQ(c.label, MR_BalloonNoteButton(nullptr, new MR_Rectangle(0, 0, 1, 1, 1), c.bit, 99).getLabel());
}

TEST(MR_NetworkCodeHeading, JoinsItsValuesAndMapsCodesToValues)
{
    MR_NetworkCodeHeading const heading(0, 0, 10, 10, 530, {{"Phase", "Build"}, {"Area", "North"}});
    EXPECT_EQ("Build > North", heading.getTooltip());
    EXPECT_EQ(2u, heading.getCodeValues().size());
    EXPECT_EQ("North", heading.getCodeValues().at("Area"));
    EXPECT_EQ("Proposed Data Date", MR_DataDate(0, 0, 3, 10, 410).getTooltip());
}

} // namespace

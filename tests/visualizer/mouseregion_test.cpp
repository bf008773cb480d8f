/*
 * Checks how mouse regions answer hit tests. A MouseRegionList is searched by point, type and
 * depth; the basic shapes each apply their own border rule; the composite regions for activities
 * and relationships ask their parts, and the activity ones leave the part that answered in
 * m_hitPart. Composites take over the parts they are given, while the activities stay with the
 * test and are declared before the regions that point to them. The list is also refilled over
 * several paints and compared with freshly built regions.
 */
#include "visualizer/mouseregion.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // A lower depth is nearer. This one covers 5 to 15 both ways, so (2, 2) meets only the two at
    // depth 150, where the first pushed wins, while (7, 7) meets all three and gives 120 before
    // the two equal ones.
    auto* nearer = new MR_Rectangle(5, 5, 10, 10, 120);
    list.beginList();
    list.push_back(first);
    list.push_back(second);
    list.push_back(nearer);
    list.endList();
    EXPECT_EQ(first, list.findIntersectingRegion(dpoint{2, 2}, MR_ANY));
    EXPECT_EQ(nearer, list.findIntersectingRegion(dpoint{7, 7}, MR_ANY));
    EXPECT_EQ((std::vector<MouseRegion*>{nearer, first, second}), list.findIntersectingRegions(dpoint{7, 7}, MR_ANY));
    // All three regions cover this point, but none is a line, so the type filter leaves nothing.
    EXPECT_EQ(nullptr, list.findIntersectingRegion(dpoint{7, 7}, MR_LINE));

    // The capture has to exist before the push below, or the error would be logged with nobody
    // listening. The refused push returns false and leaves the size at 3.
    LogCapture log;
    EXPECT_FALSE(list.push_back(nullptr));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to add null mouse region"));
    EXPECT_EQ(3u, list.size());
}

TEST(MouseRegion, ShapesHitByTheirOwnRules)
{
    // The arguments are x, y, width, height and depth, so this spans 10 to 30 across and 10 to 20
    // down. Both (10, 10) and (30, 20) are corners and count as hits.
    MR_Rectangle const rect(10, 10, 20, 10, 1);
    EXPECT_TRUE(rect.intersects(dpoint{10, 10})) << "the border is inside";
    EXPECT_TRUE(rect.intersects(dpoint{30, 20}));
    EXPECT_FALSE(rect.intersects(dpoint{30.01, 20}));

    MR_Triangle const triangle(dpoint{0, 0}, dpoint{10, 0}, dpoint{0, 10}, 1);
    EXPECT_TRUE(triangle.intersects(dpoint{2, 2}));
    // The point lies on the side from (0, 0) to (10, 0). A triangle needs the point strictly
    // inside, unlike the rectangle above.
    EXPECT_FALSE(triangle.intersects(dpoint{5, 0})) << "an edge misses";

    // The corner's arc has radius 5 around (5, 5). The point (0.5, 0.5) is about 6.4 from that
    // centre and misses; (2, 2) is about 4.2 away and hits. (10, 0) is on the straight part of the
    // top border, where no arc applies.
    MR_RoundedRectangle const rounded(0, 0, 20, 20, 5, 1);
    EXPECT_FALSE(rounded.intersects(dpoint{0.5, 0.5})) << "outside the corner's arc";
    EXPECT_TRUE(rounded.intersects(dpoint{10, 0}));
    EXPECT_TRUE(rounded.intersects(dpoint{2, 2}));
}

TEST(MR_Line, HitsWithinItsToleranceMeasuredOnRoundedUpCoordinates)
{
    // The tolerance lies between 2 and 3. Rounding comes before measuring, which makes the two
    // sides differ: 7.5 becomes 8, 2 from the line at 10, while 12.5 becomes 13, 3 from it.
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
    // These two share only the end point (10, 0), which is enough.
    EXPECT_TRUE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {10, 0}, {10, 10}));
    EXPECT_FALSE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    // These overlap from x 5 to 10, but they lie on one line and therefore count as parallel,
    // which never intersects here.
    EXPECT_FALSE(MouseRegion::lineIntersectsLine({0, 0}, {10, 0}, {5, 0}, {20, 0}));
}

Activity activity(char const* id, Activity::Type type, char const* description = "")
{
    Activity a(id);
    a.setType(type);
    a.setDescription(description);
    return a;
}

// Builds a bar whose ends overlap its body: the left end spans x 6 to 14, the right end 96 to 104
// and the body 10 to 100, all at y 6 to 14. In the overlaps the order of testing decides which
// part is reported. The region receives the three rectangles made here, but the activity belongs
// to the caller and must outlive the region.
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
    // x 98 is inside both the right end and the body, so HIT_RIGHT shows that the end is asked
    // first.
    EXPECT_TRUE(region->intersects(dpoint{98, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_RIGHT, region->m_hitPart);
    // x 8 is in the left end alone, since the body starts at 10.
    EXPECT_TRUE(region->intersects(dpoint{8, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_LEFT, region->m_hitPart);
    EXPECT_TRUE(region->intersects(dpoint{50, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_BODY, region->m_hitPart);
    // Without a description the tooltip is the bare id; the milestone below has one and gets "M1 -
    // Start".
    EXPECT_EQ("A100", region->getTooltip());
    // A miss writes HIT_NONE over the HIT_BODY of the query before, so m_hitPart describes only
    // the latest query and must be read before the next one.
    EXPECT_FALSE(region->intersects(dpoint{50, 30}));
    EXPECT_EQ(MR_BarchartActivity::HIT_NONE, region->m_hitPart);
    // The box covers x 9 to 101 and y 5 to 15. It holds the whole body but not the ends, which
    // reach out to 6 and 104, so containment is judged on the body and still reports HIT_ALL.
    EXPECT_TRUE(region->containedBy(drect{9, 5, 92, 10})) << "the ends may stick out";
    EXPECT_EQ(MR_BarchartActivity::HIT_ALL, region->m_hitPart);

    Activity const milestone = activity("M1", Activity::StartMilestone, "Start");
    auto startOnly = bar(&milestone);
    // The same point gave HIT_RIGHT for the task. With the right end left out, the search goes on
    // to the body, which reaches to x 100.
    EXPECT_TRUE(startOnly->intersects(dpoint{98, 10}));
    EXPECT_EQ(MR_BarchartActivity::HIT_BODY, startOnly->m_hitPart) << "a start milestone has no right end";
    EXPECT_EQ("M1 - Start", startOnly->getTooltip());

    std::unique_ptr<MouseRegion> copy(region->clone());
    EXPECT_EQ(MR_BARCHARTACTIVITY, copy->m_type);
    // The original goes first, so the hit below can only be answered from parts the clone holds
    // itself.
    region.reset();
    EXPECT_TRUE(copy->intersects(dpoint{50, 10})) << "a clone owns its own parts";
}

TEST(MR_NetworkActivity, TestsPartsInKeyOrderAndSkipsAFinishMilestonesStart)
{
    Activity const task = activity("A100", Activity::Task);
    MR_NetworkActivity::Parts parts;
    // The bar spans x 10 to 60 and y 17 to 23, and the start node x 0 to 20 and y 5 to 35. Both
    // contain (15, 20), where the bar wins; (5, 10) is left of the bar and above it, so only the
    // start node is there.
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
    // The shape and the probe are those that hit the task's start node above, so only the
    // activity's type can turn this into a miss.
    milestoneParts[MR_NetworkActivity::NIT_START] = new MR_RoundedRectangle(0, 5, 20, 30, 6, 122);
    MR_NetworkActivity milestone(nullptr, &finish, dpoint{10, 20}, milestoneParts, 150);
    EXPECT_FALSE(milestone.intersects(dpoint{5, 10}));
}

TEST(MR_Relationship, HitsOnAnySegmentAndNamesItsEnds)
{
    Activity const a = activity("A100", Activity::Task), b = activity("A110", Activity::Task);
    // The two segments form an elbow at (100, 0). The point (101, 25) is 1 from the second segment
    // and hits; (50, 25) is 25 from the nearest one and misses. The region takes the lines over
    // and empties the vector.
    std::vector<MR_Line*> segments{new MR_Line({0, 0}, {100, 0}, 180), new MR_Line({100, 0}, {100, 50}, 180)};
    MR_Relationship region(&a, &b, Relationship::FinishToStart, false, false, &segments, 180);
    EXPECT_TRUE(segments.empty());
    EXPECT_TRUE(region.intersects(dpoint{101, 25}));
    EXPECT_FALSE(region.intersects(dpoint{50, 25}));
    EXPECT_EQ("A100 to A110 (Finish to Start)", region.getTooltip());
    // The tooltip is put together on each call, so a flag changed after construction shows in the
    // next text.
    region.m_retainsLogic = true;
    EXPECT_EQ("A100 to A110 (Finish to Start, retains logic)", region.getTooltip());
}

// A list keeps the relationships' regions it clears for the next paint's: each region built in the room of
// an old one, with fewer or more segments, answers as one built new from the same segments.
TEST(MouseRegionList, ARelationshipsRegionBuiltInAnOldOnesRoomAnswersAsANewOne)
{
    Activity a("A1000", schedule::Days), b("A1010", schedule::Days), c("A1020", schedule::Days);
    using Segments = std::vector<std::pair<dpoint, dpoint>>;
    // One relationship as it is handed both to the list and to the fresh region it is compared
    // with, so the two are built from the same values.
    struct Line {
        Activity const* from;
        Activity const* to;
        Relationship::Type type;
        bool retains, ignored;
        double depth;
        Segments segments;
    };
    // The paints have 2, 3 and 1 lines with segment counts of 2 and 3, then 1, 3 and 2, then 1.
    // The second needs one region more than the first left behind, and the third leaves some
    // unused. Ends, types, flags and depths change as well, so a value left over from an earlier
    // paint would show.
    std::vector<std::vector<Line>> const paints = {
        {{&a, &b, Relationship::FinishToStart, false, false, 341, {{{10, 5}, {40, 5}}, {{40, 5}, {40, 60}}}},
         {&b, &c, Relationship::StartToStart, true, false, 340,
          {{{50, 20}, {50, 30}}, {{50, 30}, {90, 30}}, {{90, 30}, {90, 80}}}}},
        {{&c, &a, Relationship::FinishToFinish, false, true, 343, {{{100, 50}, {100, 10}}}},
         {&a, &c, Relationship::StartToFinish, false, false, 342,
          {{{0, 0}, {0, 30}}, {{0, 30}, {70, 30}}, {{70, 30}, {70, 90}}}},
         {&b, &a, Relationship::FinishToStart, false, false, 341, {{{5, 95}, {60, 95}}, {{60, 95}, {60, 5}}}}},
        {{&a, &b, Relationship::FinishToStart, false, false, 341, {{{20, 40}, {80, 40}}}}},
    };
    // Some points are on a line, such as (40, 30) on the first line's second segment, some just
    // beside one, such as (41, 60), and (-3, -3) is away from them all. No expected answers are
    // written down: the fresh region supplies them.
    dpoint const probes[] = {{10, 5}, {40, 30}, {41, 60}, {50, 25}, {70, 30}, {90, 79}, {100, 30},
                             {0, 15}, {60, 50}, {3, 95}, {80, 41}, {55, 55}, {-3, -3}};
    // The third box, from -5 to 195 both ways, holds every line whole. The first holds the first
    // line's opening segment but cuts off its drop to y 60, which tells intersecting from being
    // contained.
    drect const boxes[] = {{0, 0, 45, 10}, {45, 25, 50, 10}, {-5, -5, 200, 200}, {58, 90, 4, 8}};
    MouseRegionList list;
    for (std::size_t p = 0; p < paints.size(); ++p) {
        // Each round begins the same list anew, which is what turns the regions of the previous
        // paint into room for this one.
        list.beginList();
        for (Line const& line : paints[p])
            list.pushRelationship(line.from, line.to, line.type, line.retains, line.ignored, line.segments.data(),
                                  static_cast<int>(line.segments.size()), line.depth);
        ASSERT_EQ(list.size(), paints[p].size());
        for (std::size_t n = 0; n < paints[p].size(); ++n) {
            SCOPED_TRACE("paint " + std::to_string(p) + ", line " + std::to_string(n));
            Line const& line = paints[p][n];
            MR_Relationship const fresh(line.from, line.to, line.type, line.retains, line.ignored,
                                        line.segments.data(), static_cast<int>(line.segments.size()), line.depth);
            // Regions are matched to lines by the order of pushing, not by depth: in the first
            // paint 341 comes before 340.
            auto const* const kept = dynamic_cast<MR_Relationship const*>(list.regions()[n]);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->m_depth, fresh.m_depth);
            EXPECT_EQ(kept->getTooltip(), fresh.getTooltip());
            // Segments left over from a longer line would be counted here. The check must stop the
            // test on a difference, because the loop below indexes the kept segments by the new
            // line's count.
            ASSERT_EQ(kept->m_segments.size(), line.segments.size());
            for (std::size_t s = 0; s < line.segments.size(); ++s) {
                EXPECT_EQ(kept->m_segments[s]->m_from.x, line.segments[s].first.x);
                EXPECT_EQ(kept->m_segments[s]->m_to.y, line.segments[s].second.y);
                EXPECT_EQ(kept->m_segments[s]->m_depth, line.depth);
            }
            for (dpoint const& probe : probes)
                EXPECT_EQ(kept->intersects(probe), fresh.intersects(probe)) << probe.x << ", " << probe.y;
            for (drect const& box : boxes) {
                EXPECT_EQ(kept->intersects(box), fresh.intersects(box));
                EXPECT_EQ(kept->containedBy(box), fresh.containedBy(box));
            }
            // A copy of a refilled region must carry the current segments only, so it is held to
            // the same answers.
            std::unique_ptr<MouseRegion> const copy(kept->clone());
            for (dpoint const& probe : probes)
                EXPECT_EQ(copy->intersects(probe), fresh.intersects(probe));
        }
    }
}

TEST(MR_BalloonNoteButton, LabelsItsButtonBit)
{
    struct Case {
        int bit;
        // The last case, 0x8000, has no label and yields an empty string.
        char const* label;
    } const cases[] = {{0x100, "Yes"}, {0x400, "OK"}, {0x1000, "Recheck"}, {0x10000, "Stop"}, {0x8000, ""}};
    for (Case const& c : cases)
        EXPECT_EQ(c.label, MR_BalloonNoteButton(nullptr, new MR_Rectangle(0, 0, 1, 1, 1), c.bit, 99).getLabel());
}

TEST(MR_NetworkCodeHeading, JoinsItsValuesAndMapsCodesToValues)
{
    MR_NetworkCodeHeading const heading(0, 0, 10, 10, 530, {{"Phase", "Build"}, {"Area", "North"}});
    // The values are joined in the order given. Sorted by name, "Area" would come before "Phase"
    // and the text would read "North > Build".
    EXPECT_EQ("Build > North", heading.getTooltip());
    EXPECT_EQ(2u, heading.getCodeValues().size());
    EXPECT_EQ("North", heading.getCodeValues().at("Area"));
    EXPECT_EQ("Proposed Data Date", MR_DataDate(0, 0, 3, 10, 410).getTooltip());
}

} // namespace

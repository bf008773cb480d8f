#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"

namespace {

// A schedule of every activity type, the same in each manager made from one seed.
std::shared_ptr<ActivityManager> schedule(unsigned seed, int count)
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    std::mt19937 random(seed);
    Activity::Type const types[] = {Activity::Task,      Activity::Task,           Activity::Task,
                                    Activity::Hammock,   Activity::StartMilestone, Activity::FinishMilestone,
                                    Activity::StartFlag, Activity::FinishFlag};
    for (int n = 0; n < count; ++n) {
        Activity activity(wxString::Format("A%d", n));
        activity.setType(types[random() % 8]);
        manager->createActivity(activity);
    }
    return manager;
}

// Links among the schedule's activities with loops, repeats, links of an activity to itself, links of no
// valid type and links to an activity of another schedule.
std::vector<Relationship> links(ActivityManager const& manager, Activity const* stranger, unsigned seed, int count)
{
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    std::mt19937 random(seed);
    std::vector<Relationship> out;
    for (int n = 0; n < count; ++n) {
        Activity const* const from = all[random() % all.size()];
        Activity const* const to = random() % 50 == 0 ? stranger : all[random() % all.size()];
        int const type = static_cast<int>(random() % 5);
        out.emplace_back(from, to, type == 4 ? Relationship::NoType : static_cast<Relationship::Type>(type));
        out.back().m_lag = schedule::BaseSpan(static_cast<std::int32_t>(random() % 3), schedule::Days);
        if (random() % 10 == 0)
            out.push_back(out.back());
    }
    return out;
}

std::string linksText(ActivityManager const& manager)
{
    std::string text;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        text += (*it)->getId().utf8_string() + ":";
        for (Relationship const& r : (*it)->getSuccessors())
            text += " >" + r.getSuccessor()->getId().utf8_string() + "/" + std::to_string(r.getType()) + "/" +
                    std::to_string(r.getLag().count);
        for (Relationship const& r : (*it)->getPredecessors())
            text += " <" + r.getPredecessor()->getId().utf8_string() + "/" + std::to_string(r.getType());
        text += "\n";
    }
    return text;
}

// The batch makes each link as createRelationship makes it one at a time: the same answers (loops
// refused when asked, repeats refused, hammocks' links turned round) and the same lists in the same order.
TEST(CreateRelationshipsTest, MakesWhatOneAtATimeMakes)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        for (bool checkLoop : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (checkLoop ? ", loops checked" : ""));
            auto const single = schedule(seed, 60);
            auto const batch = schedule(seed, 60);
            auto const other = schedule(seed + 100, 1);
            Activity const* const stranger = *other->activitiesBegin();
            std::vector<int> expected;
            for (Relationship const& relationship : links(*single, stranger, seed, 400))
                expected.push_back(single->createRelationship(relationship, checkLoop));
            std::vector<int> const answered = batch->createRelationships(links(*batch, stranger, seed, 400), checkLoop);
            EXPECT_EQ(answered, expected);
            EXPECT_EQ(linksText(*batch), linksText(*single));
            EXPECT_GT(std::count(expected.begin(), expected.end(), 4), 50);
            if (checkLoop) {
                EXPECT_GT(std::count(expected.begin(), expected.end(), 3), 0);
            }
        }
    }
}

} // namespace

/*
 * Checks the lookup tables behind the activity list by doing the same work twice. Seeded random
 * inserts, erasures, renames and clears go to the ID and place tables and to standard maps, and
 * the two sides are compared along the way. A further test asks empty tables directly, and the
 * last one drives a real manager through creation, renaming and deletion while comparing its
 * lookups with its own list order.
 */
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activityindex.h"
#include "model/activitymanager.h"

namespace {

// Activities whose IDs repeat across the pool (a key taken by one is refused to another) and whose uuids
// are numbered, so that collisions and probe chains through removed entries both happen.
std::vector<std::unique_ptr<Activity>> pool(std::size_t count, std::size_t distinctIds)
{
    std::vector<std::unique_ptr<Activity>> activities;
    for (std::size_t n = 0; n < count; ++n) {
        // With 600 activities and 400 IDs, A0 to A199 are each shared by two objects and A200 to
        // A399 belong to one: activity 400 competes with activity 0 for A0.
        auto activity = std::make_unique<Activity>(wxString::Format("A%zu", n % distinctIds));
        boost::uuids::uuid uuid{};
        // The number is split over the first and last byte, so uuids stay distinct up to 65536
        // activities: 300 gives 44 in byte 0 and 1 in byte 15.
        uuid.data[0] = static_cast<std::uint8_t>(n);
        uuid.data[15] = static_cast<std::uint8_t>(n >> 8);
        activity->setUuid(uuid);
        activities.push_back(std::move(activity));
    }
    return activities;
}

// Random insertions, removals, key changes and place changes, each checked against a node-based map after
// every step: every key of the pool must be found in both or in neither, and lead to the same activity.
TEST(ActivityIndexTest, TablesAnswerAsNodeMapsThroughRandomChanges)
{
    for (unsigned seed : {1u, 7u, 42u}) {
        std::mt19937 random(seed);
        auto const activities = pool(600, 400);
        activityindex::ById byId;
        activityindex::Places places;
        std::unordered_map<wxString, Activity*, boost::hash<wxString>> idModel;
        std::unordered_map<Activity const*, std::size_t> placeModel;
        for (int step = 0; step < 6000; ++step) {
            Activity* const activity = activities[random() % activities.size()].get();
            switch (random() % 5) {
            case 0:
            case 1: {
                // An ID counts as taken even when this same activity holds it, so a repeated
                // insert has to be refused too.
                bool const taken = idModel.count(activity->getId()) != 0;
                ASSERT_EQ(byId.insert(activity), !taken);
                if (!taken)
                    idModel.emplace(activity->getId(), activity);
                // The place is set even if the ID was refused, since places are keyed by the
                // object. A second set for the same activity replaces the first value.
                places.set(activity, static_cast<std::size_t>(step));
                placeModel[activity] = static_cast<std::size_t>(step);
                break;
            }
            case 2: {
                auto const held = idModel.find(activity->getId());
                // Another activity may hold the ID. If activity 0 holds A0, erasing activity 400
                // must fail and leave 0 findable.
                bool const holds = held != idModel.end() && held->second == activity;
                ASSERT_EQ(byId.erase(activity), holds);
                if (holds)
                    idModel.erase(held);
                ASSERT_EQ(places.erase(activity), placeModel.erase(activity) != 0);
                break;
            }
            case 3: {
                // A key changes while out of the index, as a renamed activity's does.
                auto const held = idModel.find(activity->getId());
                if (held == idModel.end() || held->second != activity)
                    break;
                ASSERT_TRUE(byId.erase(activity));
                idModel.erase(held);
                // The step number occurs once per seed, so the new ID cannot be taken and the
                // insert must succeed. The place needs no change because its key is the pointer.
                activity->setId(wxString::Format("R%d", step));
                ASSERT_TRUE(byId.insert(activity));
                idModel.emplace(activity->getId(), activity);
                break;
            }
            default:
                if (step % 997 == 0) {
                    byId.clear();
                    places.clear();
                    idModel.clear();
                    placeModel.clear();
                }
                break;
            }
            ASSERT_EQ(byId.size(), idModel.size());
            ASSERT_EQ(places.size(), placeModel.size());
            // Sizes are compared at each step, but the lookup of the whole pool of 600 runs at
            // each fiftieth step.
            if (step % 50 != 0)
                continue;
            for (auto const& owned : activities) {
                auto const held = idModel.find(owned->getId());
                // The lookup goes by ID, so an activity whose ID another one holds is expected to
                // lead to that other one.
                ASSERT_EQ(byId.find(owned->getId()), held == idModel.end() ? nullptr : held->second);
                auto const placed = placeModel.find(owned.get());
                ASSERT_EQ(places.find(owned.get()),
                          placed == placeModel.end() ? activityindex::Places::kNone : placed->second);
            }
        }
    }
}

// Tables that never held an entry must answer with their not-found value, and a null pointer is a
// permitted question to the places.
TEST(ActivityIndexTest, EmptyTablesFindNothing)
{
    activityindex::ByUuid byUuid;
    activityindex::Places places;
    Activity activity("A1");
    EXPECT_EQ(byUuid.find(activity.getUuid()), nullptr);
    EXPECT_FALSE(byUuid.erase(&activity));
    EXPECT_EQ(places.find(&activity), activityindex::Places::kNone);
    EXPECT_EQ(places.find(nullptr), activityindex::Places::kNone);
    EXPECT_FALSE(places.erase(&activity));
}

// The manager's indexes follow its list through deletions from the middle (the last activity takes the
// deleted one's place), renames and uuid changes, and are emptied and refilled when everything goes.
TEST(ActivityIndexTest, ManagerIndexesFollowItsList)
{
    auto const owner = std::make_shared<ActivityManager>(schedule::Days);
    ActivityManager& manager = *owner;
    std::mt19937 random(3);
    // Asks the manager for each listed activity by object, ID and uuid. value_or turns a missing
    // answer into null, so it fails the comparison instead of throwing.
    auto check = [&manager] {
        std::size_t place = 0;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it, ++place) {
            Activity const* const activity = *it;
            ASSERT_EQ(manager.findActivity(activity) - manager.activitiesBegin(), static_cast<std::ptrdiff_t>(place));
            ASSERT_EQ(manager.getActivityPtr(activity->getId()).value_or(nullptr), activity);
            ASSERT_EQ(manager.getActivity(activity->getUuid()).value_or(nullptr), activity);
        }
    };
    // The second round creates X0 to X299 again, which works only if the mass deletion freed their
    // IDs.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 300; ++n) {
            Activity const values(wxString::Format("X%d", n));
            ASSERT_NE(manager.createActivity(values), nullptr);
        }
        Activity const twin("X5");
        EXPECT_EQ(manager.createActivity(twin), nullptr);
        for (int n = 0; n < 100; ++n) {
            std::vector<Activity const*> all;
            manager.getAllActivities(all);
            Activity const* const chosen = all[random() % all.size()];
            // 34 of the 100 passes rename and 66 delete, which leaves 234 activities for the mass
            // deletion.
            if (n % 3 == 0) {
                // Copied first: setActivity writes the new values into the managed object, so
                // chosen would then answer with the new ID and uuid.
                wxString const id = chosen->getId();
                boost::uuids::uuid const uuid = chosen->getUuid();
                Activity renamed = *chosen;
                renamed.setId(wxString::Format("Y%d_%d", round, n));
                renamed.setUuid(Activity("Z1").getUuid());
                ASSERT_TRUE(manager.setActivity(renamed, id));
                EXPECT_FALSE(manager.hasActivity(id));
                EXPECT_FALSE(manager.getActivity(uuid));
            } else {
                wxString const id = chosen->getId();
                ASSERT_TRUE(manager.deleteActivity(chosen));
                EXPECT_FALSE(manager.hasActivity(id));
            }
            check();
        }
        std::vector<Activity const*> all;
        manager.getAllActivities(all);
        EXPECT_EQ(manager.deleteActivities(all).size(), all.size());
        EXPECT_EQ(manager.activityCount(), 0u);
        EXPECT_FALSE(manager.getActivityPtr("X0"));
    }
}

} // namespace

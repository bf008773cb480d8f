/*
 * Checks what code that fills the project records can rely on: a fresh record reads as zero or
 * empty, a map of the file refuses a second entry under a taken key, and records are held by
 * shared pointers, so destroying the file frees those nobody else holds.
 */
#include <gtest/gtest.h>

#include "prjconv/prjconv/records.h"

namespace {

TEST(Records, StartEmptyAndZero)
{
    mpp::project_task task;
    EXPECT_EQ(0, task.id);
    EXPECT_EQ(0, task.priority);
    EXPECT_TRUE(task.predecessors.empty());
    mpp::calendar_day day;
    EXPECT_EQ(0, day.working_time_count);
    mpp::project_resource resource;
    EXPECT_FALSE(resource.calendar);
}

TEST(Records, MapsKeepTheFirstEntryAndWalkByKey)
{
    mpp::project_file file;
    auto first = std::make_shared<mpp::project_task>();
    first->uid = 7;
    first->name = "first";
    auto second = std::make_shared<mpp::project_task>();
    second->uid = 7;
    second->name = "second";
    auto low = std::make_shared<mpp::project_task>();
    low->uid = 2;
    file.tasks.emplace(first->uid, first);
    // Key 7 is taken, so emplace leaves the map alone and reports false; assigning through the
    // index operator would have replaced the first task.
    EXPECT_FALSE(file.tasks.emplace(second->uid, second).second);
    file.tasks.emplace(low->uid, low);
    EXPECT_EQ("first", file.tasks.at(7)->name);
    EXPECT_EQ(2, file.tasks.begin()->first);
    EXPECT_EQ(1, second.use_count()); // the map released the one it refused
}

TEST(Records, SharedRecordLivesUntilItsLastOwnerGoes)
{
    std::weak_ptr<mpp::project_calendar> watch;
    {
        mpp::project_file file;
        auto calendar = std::make_shared<mpp::project_calendar>();
        watch = calendar;
        auto resource = std::make_shared<mpp::project_resource>();
        resource->calendar = calendar;
        file.calendars.emplace("Standard", calendar);
        file.resources.emplace(1, resource);
        // From here only the map and the resource own the calendar.
        calendar.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired()); // destroying the file destroyed the tree
}

} // namespace

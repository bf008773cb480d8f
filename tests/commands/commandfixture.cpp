/*
 * Builds a filled schedule, two layouts and a branched baseline in the fixture's constructor, then
 * lets tests read the schedule and drive a command through Do, Undo and Redo. The constructor
 * calls populate before it branches, so the baseline starts from the filled schedule. The query
 * helpers go through manager(), which reads the current storepoint and not the baseline.
 * expectExactRoundTrip compares whole captured states, so a command has to restore what was set up
 * here as well as its own change.
 */
#include "tests/commands/commandfixture.h"

#include <algorithm>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

// The hour defaults to 0 in the header, so at(2024, 7, 1) is midnight. Boost throws on a date that
// does not exist.
pt::ptime at(int y, int m, int d, int h)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::hours(h));
}

namespace {

// startDay is used directly as a day of July 2024, and days as both the original and the remaining
// duration. Row order matters too, because the constructor hands out network lines in that order.
struct ActivitySpec {
    char const* id;
    Activity::Type type;
    int startDay;
    int days;
};

// Days count from Monday 1 July 2024.
ActivitySpec const activities[] = {
    {"A100", Activity::Task, 1, 5},           {"A110", Activity::Task, 8, 3},
    {"A120", Activity::StartMilestone, 1, 0}, {"A130", Activity::FinishMilestone, 12, 0},
    {"A140", Activity::Task, 3, 4},           {"A150", Activity::Hammock, 1, 10},
    {"A160", Activity::Task, 9, 2},           {"A170", Activity::Task, 12, 1},
};

// Both activities must exist already, since the lookups are dereferenced at once.
void addRelationship(ActivityManager& manager, char const* from, Relationship::Type type, char const* to,
                     int lag)
{
    Relationship relationship(*manager.getActivityPtr(from), *manager.getActivityPtr(to), type);
    relationship.m_lag = schedule::BaseSpan(lag, schedule::Days);
    // A result other than 4 is reported with the pair, but the set-up goes on because EXPECT_EQ is
    // not fatal.
    EXPECT_EQ(manager.createRelationship(relationship, true), 4) << from << " to " << to;
}

// The order of the steps matters: cost accounts and user-defined fields come before the activities
// that refer to them, while relationships, codes, calendars and assignments come after the
// activities they look up by ID.
void populate(Storepoint& storepoint)
{
    ActivityManager& manager = *storepoint.activityManager();
    manager.setDefaultCalendar(manager.getCalendars().front());
    manager.setRootCostAccount(std::make_shared<CostAccount>("Project", storepoint.activityManager()));
    auto const civil = std::make_shared<CostAccount>("Civil", storepoint.activityManager());
    manager.getRootCostAccount()->children().push_back(civil);
    storepoint.setProjectStart(at(2024, 7, 1));
    storepoint.setDataDate(at(2024, 7, 1));
    storepoint.setProposedDataDate(at(2024, 7, 1));

    UserDefinedField const note("Note", UserDefinedType::Text);
    UserDefinedField const weight("Weight", UserDefinedType::Number);
    manager.addUserDefinedField(note);
    manager.addUserDefinedField(weight);

    for (ActivitySpec const& spec : activities) {
        Activity values(spec.id);
        values.setDescription(wxString("Work ") + spec.id);
        values.setType(spec.type);
        values.setCreationTime(at(2024, 6, 1));
        values.setOriginalDuration(schedule::BaseSpan(spec.days, schedule::Days));
        values.setRemainingDuration(schedule::BaseSpan(spec.days, schedule::Days));
        values.setCurrentStart(at(2024, 7, spec.startDay, 8));
        // The start day counts as the first day and weekends are not skipped: A100 has day 1 and 5
        // days, so it ends on 5 July at 17:00. The lower bound of 0 keeps a milestone on its own
        // day, where 0 - 1 would put the finish a day before the start.
        values.setCurrentFinish(at(2024, 7, spec.startDay + std::max(spec.days - 1, 0), 17));
        values.setCost(currency_t(1000 * spec.days * 100));
        values.setNotes(wxString("Notes of ") + spec.id);
        // The conversion to std::string makes this compare text; comparing the bare char pointers
        // would compare addresses.
        if (std::string(spec.id) == "A100") {
            values.setUserDefinedData(note.id(), UserDefinedValue(std::string("heavy")));
            values.setCostAccount(civil->getUuid());
            values.setActualStart(at(2024, 7, 1, 8));
        }
        if (std::string(spec.id) == "A140")
            values.setUserDefinedData(weight.id(), UserDefinedValue(12.5));
        // ASSERT_NE returns from the function it stands in, so it needs one that returns void and
        // could not stand in the constructor itself.
        ASSERT_NE(manager.createActivity(values), nullptr) << spec.id;
    }

    addRelationship(manager, "A100", Relationship::FinishToStart, "A110", 1);
    addRelationship(manager, "A110", Relationship::FinishToFinish, "A130", 0);
    addRelationship(manager, "A120", Relationship::StartToStart, "A140", 0);
    addRelationship(manager, "A140", Relationship::FinishToStart, "A160", 0);
    addRelationship(manager, "A100", Relationship::StartToStart, "A140", 2);
    addRelationship(manager, "A160", Relationship::FinishToStart, "A170", 0);
    addRelationship(manager, "A100", Relationship::StartToStart, "A150", 0);
    addRelationship(manager, "A170", Relationship::FinishToFinish, "A150", 0);

    manager.addNewCode("Phase");
    manager.addNewValue("Phase", "Design");
    manager.addNewValue("Phase", "Build");
    manager.addNewCode("Area");
    manager.addNewValue("Area", "North");
    manager.addNewValue("Area", "South");
    manager.assignCode("A100", "Phase", "Design");
    manager.assignCode("A110", "Phase", "Build");
    manager.assignCode("A110", "Area", "North");
    manager.assignCode("A140", "Area", "South");

    // Night must be added before index 3 is used below, because it is appended behind the
    // calendars that a blank storepoint brings.
    manager.addCalendar(std::make_shared<schedule::Calendar>("Night"));
    manager.assignCalendar(*manager.getActivityPtr("A110"), manager.getCalendars()[1]);
    manager.assignCalendar(*manager.getActivityPtr("A140"), manager.getCalendars()[3]);

    ResourceLibrary& library = manager.resourceLibrary();
    auto const crane = std::make_shared<Resource>("Crane", Resource::NonLabor, "h", 2.0, schedule::Hours, 8.0,
                                                  currency_t(150000), currency_t(50000));
    auto const welder = std::make_shared<Resource>("Welder", Resource::Labor, "h", 4.0, schedule::Hours, 8.0,
                                                   currency_t(60000), currency_t(0));
    library.addResource(crane);
    library.addResource(welder);
    // Crane serves both A100 and A140, so copying the two must still give one shared resource. The
    // three assignments place their load differently: Start, Prorated and End.
    library.addAssignment(ResourceAssignment(*manager.getActivityPtr("A100"), crane,
                                             ResourceAssignment::Total, 16.0, ResourceAssignment::Start));
    library.addAssignment(ResourceAssignment(*manager.getActivityPtr("A110"), welder,
                                             ResourceAssignment::Base, 1.0, ResourceAssignment::Prorated));
    library.addAssignment(ResourceAssignment(*manager.getActivityPtr("A140"), crane, ResourceAssignment::Base,
                                             0.5, ResourceAssignment::End));
}

} // namespace

// Members are initialised in the order the header declares them, so m_now has its value before the
// clock can ask for it, and the project exists before the context refers to it. The clock reads
// m_now at each call, so a test moves time by changing m_now.
CommandTest::CommandTest() : m_now(at(2024, 7, 1, 9)), m_clock([this] { return m_now; }), m_context(m_project)
{
    m_storepoint = m_project.createBlankStorepoint("Current", true);
    populate(*m_storepoint);
    m_layout = m_project.getActiveLayout();
    m_layout->setTrackNewest(false);
    m_layout->setActiveStorepoint(m_storepoint, true);
    int line = 1;
    for (ActivitySpec const& spec : activities)
        m_layout->setNetworkLine(spec.id, line++);
    m_networkLayout = std::make_shared<LayoutData>("Network", &m_project);
    m_project.addLayout(m_networkLayout);
    m_networkLayout->setTrackNewest(false);
    m_networkLayout->setActiveStorepoint(m_storepoint, true);
    m_networkLayout->setNetworkLine("A100", 4);
    m_networkLayout->setNetworkLine("A110", 4);
    m_networkLayout->setNetworkLine("A120", 6);
    m_baseline = m_project.branchStorepoint("Baseline", m_storepoint);
    // The active layout has to end on m_storepoint: FakeContext finds its schedule through that
    // layout while manager() uses m_storepoint, and a selection only works if both give the same
    // schedule.
    m_layout->setActiveStorepoint(m_storepoint, true);
}

CommandTest::~CommandTest()
{
    // Deletes the commands while the project, layouts and context they refer to still exist.
    m_processor.ClearCommands();
}

ActivityManager& CommandTest::manager() const
{
    return *m_storepoint->activityManager();
}

// Gives null for an unknown ID. The schedule owns the activity, so fetch the pointer again after a
// command that may remove or replace it.
Activity const* CommandTest::activity(wxString const& id) const
{
    boost::optional<Activity const*> const found =
        manager().hasActivity(id) ? manager().getActivityPtr(id) : boost::none;
    return found ? *found : nullptr;
}

bool CommandTest::hasActivity(wxString const& id) const
{
    return manager().hasActivity(id);
}

// The ID must exist, because the null that activity() gives for an unknown one would be
// dereferenced here.
Activity CommandTest::copyOf(wxString const& id) const
{
    return *activity(id);
}

std::string CommandTest::relationshipsOf(wxString const& id) const
{
    std::vector<std::string> texts;
    Activity const* const found = activity(id);
    if (!found)
        return "(no activity)";
    for (Relationship const& r : manager().getActivityRelationships(found)) {
        std::string text = r.getPredecessor()->getId().utf8_string() + " " +
                           r.typeToStringCode().utf8_string() + " " + r.getSuccessor()->getId().utf8_string();
        // A zero lag is left out and any other is written as a bare count, as in "A180 FS A190 lag
        // 1".
        if (r.getLag().count != 0)
            text += " lag " + std::to_string(r.getLag().count);
        texts.push_back(text);
    }
    // Sorting makes the result independent of the order in which the schedule stores its
    // relationships.
    std::sort(texts.begin(), texts.end());
    std::string out;
    for (auto const& text : texts)
        out += (out.empty() ? "" : ", ") + text;
    return out;
}

// Leaves the project in its first state with the command undone, so a test that wants to look at
// the result has to call redo() afterwards.
void CommandTest::expectExactRoundTrip(wxCommand* command)
{
    ProjectState const before = state();
    ASSERT_TRUE(submit(command));
    ProjectState const after = state();
    // Without this check, a command that does nothing would pass all the comparisons below.
    EXPECT_FALSE(sameState(before, after)) << "the command changed nothing";
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state())) << "after Undo";
    ASSERT_TRUE(redo());
    EXPECT_TRUE(sameState(after, state())) << "after Redo";
    // The second Undo shows that Redo also left the command with what it needs to go back.
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state())) << "after the second Undo";
}

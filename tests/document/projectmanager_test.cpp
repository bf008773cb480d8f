/*
 * Exercises a project manager through its public calls and checks what changes: the lists of
 * layouts and storepoints, what each layout shows, the signals raised and the messages logged.
 * Apart from the name-order test at the end, the tests share a fixture that owns one manager and a
 * clock read from a field. Tests move that field, create storepoints at chosen times and then act,
 * so creation times decide which storepoint is the newest. Small helpers render a layout as text,
 * letting one string stand for its active storepoint and its comparisons in order.
 */
#include "document/projectmanager.h"

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <wx/colour.h>

#include "document/projectserializer.h"
#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

// Failure messages name the storepoint instead of dumping its bytes.
static void PrintTo(Storepoint const& storepoint, std::ostream* os)
{
    *os << "storepoint '" << storepoint.name().utf8_string() << "'";
}

namespace {

namespace pt = boost::posix_time;
using StorepointPtr = std::shared_ptr<Storepoint>;
using LayoutPtr = std::shared_ptr<LayoutData>;

// Omitted hours and minutes mean midnight: at(2024, 3, 1) is 00:00 on 1 March and at(2024, 3, 5,
// 9) is 09:00. The Boost date throws on a day the month does not have, so a mistyped date fails
// the test instead of rolling over.
pt::ptime at(int y, int m, int d, int h = 0, int min = 0)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::time_duration(h, min, 0));
}

// Names are compared as UTF-8 std::string, so the expected literals and the failure output do not
// depend on the locale.
std::string text(wxString const& s)
{
    return s.utf8_string();
}

// Gives the lower-case hyphenated form in which the log messages carry a uuid. The pointer is
// dereferenced unchecked, so it must not be null.
std::string uuidText(StorepointPtr const& storepoint)
{
    return boost::uuids::to_string(storepoint->uuid());
}

// The names of the compared storepoints in display order, "-" for an entry without one.
std::string compared(LayoutData const& layout)
{
    std::string out;
    for (ComparedStorepoint const& entry : layout.getComparisons()) {
        // The separator is a plain space, so two storepoints "A" and "B" read the same as one
        // named "A B". Tests that compare several storepoints therefore use names without spaces.
        if (!out.empty())
            out += ' ';
        out += entry.storepoint ? text(entry.storepoint->name()) : "-";
    }
    return out;
}

// "(none)" keeps a layout without a storepoint apart from one whose storepoint has an empty name.
std::string activeName(LayoutData const& layout)
{
    return layout.SP() ? text(layout.SP()->name()) : "(none)";
}

// The activity is made from a temporary that carries the id and creation time. The caller gets the
// pointer that createActivity returns, and the tests read through it without deleting it.
Activity* addActivity(StorepointPtr const& storepoint, wxString const& id, pt::ptime const& created)
{
    Activity values(id);
    values.setCreationTime(created);
    return storepoint->activityManager()->createActivity(values);
}

// A project on a clock the test sets, so that each storepoint's creation time is chosen by the test.
class ProjectManagerTest : public ::testing::Test {
protected:
    StorepointPtr create(wxString const& name, pt::ptime const& created)
    {
        // The clock must be set before the call, because a blank storepoint takes its creation
        // time from it. The clock then stays there: a branch made next without moving m_now falls
        // in the same second.
        m_now = created;
        return m_pm.createBlankStorepoint(name, false);
    }

    LayoutPtr addLayout(wxString const& name)
    {
        // A layout is bound to the manager when it is constructed but belongs to the project only
        // once addLayout accepts it. The name must be unused, or the expectation below fails the
        // calling test.
        auto layout = std::make_shared<LayoutData>(name, &m_pm);
        EXPECT_TRUE(m_pm.addLayout(layout));
        return layout;
    }

    // A layout that shows exactly these storepoints, the first one active, without following the newest.
    LayoutPtr layoutShowing(wxString const& name, std::vector<StorepointPtr> const& storepoints)
    {
        LayoutPtr layout = addLayout(name);
        // Has to come before the next line: while a layout tracks the newest storepoint, it
        // refuses any other as active. Passing true there also clears whatever was compared
        // before, leaving the first storepoint as the only entry. The list must not be empty,
        // since front() is taken.
        layout->setTrackNewest(false);
        EXPECT_TRUE(layout->setActiveStorepoint(storepoints.front(), true));
        // Starts at 1 because the first storepoint already has its entry, and addComparison
        // refuses a storepoint that is already compared.
        for (std::size_t i = 1; i < storepoints.size(); ++i)
            EXPECT_TRUE(layout->addComparison(storepoints[i], true));
        return layout;
    }

    // Looked up by name on each call, so it yields null once a test has removed that layout.
    LayoutPtr defaultLayout() { return m_pm.getLayout("Default Layout"); }

    // The members are initialised in the order they are declared, and the order matters: m_now
    // copies T, the clock reads m_now, and the manager comes last so that it is built, and
    // destroyed, while the test clock is in force.
    pt::ptime const T = at(2024, 3, 5, 9);
    pt::ptime m_now = T;
    // The lambda captures the fixture, not a time, so a later assignment to m_now moves the clock
    // at once.
    schedule::ScopedClock m_clock{[this] { return m_now; }};
    ProjectManager m_pm;
};

// ---- Layouts

TEST_F(ProjectManagerTest, NewProjectHoldsOnlyTheActiveDefaultLayout)
{
    ASSERT_EQ(m_pm.layouts().size(), 1u);
    LayoutPtr const layout = m_pm.layouts().front();
    EXPECT_EQ(layout->name(), "Default Layout");
    EXPECT_EQ(m_pm.getActiveLayout(), layout);
    EXPECT_EQ(layout->SP(), nullptr);
    EXPECT_TRUE(m_pm.storepoints().empty());
    EXPECT_FALSE(m_pm.isUpdateMode());

    // The capture has to exist before the call whose message it is to hold.
    LogCapture logs;
    // The constructor already made the default layout, so the call is refused with a warning and
    // neither the list nor the active layout changes.
    EXPECT_FALSE(m_pm.addDefaultLayoutIfNecessary());
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Attempt to add default layout when not needed"));
    EXPECT_EQ(m_pm.layouts().size(), 1u);
    EXPECT_EQ(m_pm.getActiveLayout(), layout);
}

TEST_F(ProjectManagerTest, AddLayoutRefusesTheSameLayoutOrTheSameNameAndDoesNotActivate)
{
    LayoutPtr const original = defaultLayout();
    LogCapture logs;
    EXPECT_FALSE(m_pm.addLayout(original));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Layout 'Default Layout' is already added"));
    // A different object with a taken name gets past the check for the same layout and is stopped
    // by the name check, which logs a warning where the other logs an error.
    EXPECT_FALSE(m_pm.addLayout(std::make_shared<LayoutData>("Default Layout", &m_pm)));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Layout with name 'Default Layout' is already added"));
    EXPECT_EQ(m_pm.layouts().size(), 1u);

    // Names compare exactly: a different case is another name.
    auto const lower = std::make_shared<LayoutData>("default layout", &m_pm);
    EXPECT_TRUE(m_pm.addLayout(lower));
    EXPECT_EQ(m_pm.getLayout("default layout"), lower);
    EXPECT_EQ(m_pm.getLayout("Default Layout"), original);
    EXPECT_EQ(m_pm.getLayout("Default"), nullptr);
    // Two layouts were offered and one accepted since the start, yet the active one is unchanged:
    // adding never switches.
    EXPECT_EQ(m_pm.getActiveLayout(), original);
}

TEST_F(ProjectManagerTest, SetActiveLayoutOfAnUnknownLayoutChangesNothing)
{
    int switches = 0;
    m_pm.subscribeActiveLayoutSwitched([&](LayoutPtr const&) { ++switches; });
    // Being constructed with the manager is not enough; without addLayout the manager does not
    // find it.
    auto const stray = std::make_shared<LayoutData>("Stray", &m_pm);

    LogCapture logs;
    EXPECT_FALSE(m_pm.setActiveLayout(stray));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Cannot find layout 'Stray' to make active"));
    EXPECT_EQ(m_pm.getActiveLayout(), defaultLayout());
    EXPECT_EQ(switches, 0);
}

TEST_F(ProjectManagerTest, SetActiveLayoutKeepsValidComparisonsAndResetsOthersToTheNewest)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    // Has no storepoint of its own, so activating it has to supply one.
    LayoutPtr const fresh = addLayout("Fresh");
    LayoutPtr const valid = layoutShowing("Valid", {a, b});
    // Belongs to no project, which makes the comparisons of the layout that shows it invalid here.
    auto const stray = std::make_shared<Storepoint>("Stray", nullptr, false);
    LayoutPtr const foreign = layoutShowing("Foreign", {stray, a});

    // The signal comes after the switch, with the layout already showing what it will show.
    std::vector<std::string> seen;
    m_pm.subscribeActiveLayoutSwitched([&](LayoutPtr const& layout) {
        EXPECT_EQ(m_pm.getActiveLayout(), layout);
        // Recorded as name:active/compared, so "Valid:A/A B" means that A is active and A and B
        // are compared.
        seen.push_back(text(layout->name()) + ":" + activeName(*layout) + "/" + compared(*layout));
    });

    EXPECT_TRUE(m_pm.setActiveLayout(fresh));
    EXPECT_TRUE(m_pm.setActiveLayout(valid));
    EXPECT_TRUE(m_pm.setActiveLayout(foreign));
    // Fresh had nothing and gets the newest, B. Valid keeps A active beside B although A is not
    // the newest. Foreign holds the stray storepoint and A; the one invalid entry discards the
    // whole list, including the valid A, and leaves only B.
    EXPECT_EQ(seen, (std::vector<std::string>{"Fresh:B/B", "Valid:A/A B", "Foreign:B/B"}));
}

TEST_F(ProjectManagerTest, RemoveLayoutKeepsOneAndActivatesAnotherFirst)
{
    LayoutPtr const first = defaultLayout();
    LayoutPtr const second = addLayout("Second");
    // Not const, because the variable is pointed at a second "Third" after the first has been
    // removed.
    LayoutPtr third = addLayout("Third");
    std::vector<std::string> switches;
    m_pm.subscribeActiveLayoutSwitched([&](LayoutPtr const& layout) {
        // The layout being removed is still there while its successor takes over.
        EXPECT_EQ(m_pm.getActiveLayout(), layout);
        switches.push_back(text(layout->name()));
    });

    // The layout is not the active one, so it goes without a switch and no signal is raised.
    EXPECT_TRUE(m_pm.removeLayout(third));
    EXPECT_EQ(m_pm.getActiveLayout(), first);
    EXPECT_TRUE(switches.empty());

    // The name is free again once its layout has been removed.
    third = addLayout("Third");
    ASSERT_TRUE(m_pm.setActiveLayout(third));
    // Now the layout is active, so a successor has to take over; it is the first one in the list.
    EXPECT_TRUE(m_pm.removeLayout(third));
    EXPECT_EQ(m_pm.getActiveLayout(), first);

    // The first layout is the one leaving, so the second takes over.
    EXPECT_TRUE(m_pm.removeLayout(first));
    EXPECT_EQ(m_pm.getActiveLayout(), second);
    // "Third" comes from the explicit activation, "Default Layout" from removing the active Third,
    // and "Second" from removing the default layout when it was first itself. The removal of the
    // inactive Third left no entry.
    EXPECT_EQ(switches, (std::vector<std::string>{"Third", "Default Layout", "Second"}));

    LogCapture logs;
    EXPECT_FALSE(m_pm.removeLayout(second));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Attempting to delete the only layout"));
    EXPECT_EQ(m_pm.layouts(), (std::vector<LayoutPtr>{second}));
    EXPECT_EQ(m_pm.getActiveLayout(), second);

    // A second layout is needed here: with one left, the refusal to delete the only layout could
    // answer before the lookup of the stray one.
    addLayout("Other");
    EXPECT_FALSE(m_pm.removeLayout(std::make_shared<LayoutData>("Stray", &m_pm)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Cannot find layout 'Stray' to remove"));
    EXPECT_EQ(m_pm.layouts().size(), 2u);
}

// ---- Storepoints

TEST_F(ProjectManagerTest, FirstBlankStorepointBecomesActiveAndIsAnnouncedAfterJoining)
{
    // Stays inactive throughout, to show which layouts an added storepoint reaches.
    LayoutPtr const other = addLayout("Other");
    std::vector<StorepointPtr> added;
    m_pm.subscribeStorepointAdded([&](StorepointPtr const& storepoint) {
        // These checks run inside the signal, so they fix the order: the storepoint is in the
        // project and shown by the active layout before listeners hear of it. A listener may
        // therefore look both up.
        EXPECT_TRUE(m_pm.hasStorepoint(storepoint));
        EXPECT_EQ(defaultLayout()->getActiveStorepoint(), storepoint);
        added.push_back(storepoint);
    });

    StorepointPtr const first = create("Storepoint 1", T);
    EXPECT_EQ(added, (std::vector<StorepointPtr>{first}));
    EXPECT_EQ(first->projectManager(), &m_pm);
    EXPECT_EQ(compared(*defaultLayout()), "Storepoint 1");
    // Only the active layout is told; the other one picks a storepoint when it is activated.
    EXPECT_EQ(other->SP(), nullptr);
}

TEST_F(ProjectManagerTest, AddStorepointKeepsEachOnceAndRefusesNull)
{
    StorepointPtr const a = create("A", T);
    int announced = 0;
    m_pm.subscribeStorepointAdded([&](StorepointPtr const&) { ++announced; });

    // Adding a storepoint the project already holds succeeds and leaves the list at one entry, but
    // it is still announced. The count of 1 comes from this call, since the subscription was made
    // after create().
    EXPECT_TRUE(m_pm.addStorepoint(a));
    EXPECT_EQ(m_pm.storepoints().size(), 1u);
    EXPECT_EQ(announced, 1);

    LogCapture logs;
    // A null storepoint is refused before any announcement, so the count stays at 1.
    EXPECT_FALSE(m_pm.addStorepoint(nullptr));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempting to add null storepoint"));
    EXPECT_EQ(announced, 1);
}

TEST_F(ProjectManagerTest, BranchStorepointMakesAChildInTheProject)
{
    StorepointPtr const a = create("A", T);
    addActivity(a, "10", T);
    // Moves the clock so that the branch's creation time can be told from its parent's: 09:00 for
    // A, 11:00 for the branch.
    m_now = T + pt::hours(2);
    StorepointPtr const branch = m_pm.branchStorepoint("Branch", a);
    ASSERT_TRUE(branch);
    EXPECT_TRUE(m_pm.hasStorepoint(branch));
    EXPECT_EQ(branch->name(), "Branch");
    // The branch gets a uuid of its own and refers to its source by parent uuid, while the
    // activities are carried over from the source.
    EXPECT_EQ(branch->parentUuid(), a->uuid());
    EXPECT_NE(branch->uuid(), a->uuid());
    EXPECT_EQ(branch->creationTime(), T + pt::hours(2));
    EXPECT_TRUE(branch->activityManager()->hasActivity("10"));
    // The default layout follows the newest storepoint.
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), branch);
}

TEST_F(ProjectManagerTest, StorepointsMadeInOneSecondStayApartAndTheNewestSurvivesTheFile)
{
    // The clock counts whole seconds: a blank storepoint, its branch and a branch of that in one second.
    StorepointPtr const first = create("Storepoint 1", T);
    // The first storepoint gets the latest data date on purpose. If the three creation times were
    // equal, the data date would decide and "Storepoint 1" would count as the newest instead of
    // "Blank".
    first->setDataDate(T + pt::hours(24));
    StorepointPtr const second = m_pm.branchStorepoint("Week 1", first);
    second->setDataDate(T);
    StorepointPtr const third = m_pm.createBlankStorepoint("Blank", false);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(first->creationTime(), T);
    // A creation time that is already taken is moved on by a microsecond: T, then T + 1 µs, then T
    // + 2 µs, with the clock standing still at T.
    EXPECT_EQ(second->creationTime(), T + pt::microseconds(1));
    EXPECT_EQ(third->creationTime(), T + pt::microseconds(2));
    EXPECT_EQ(m_pm.getNewestStorepoint(), third);
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), third);

    // The saved bytes must keep the microseconds. Rounded to whole seconds, the three times would
    // tie on reading and the reopened project would show the wrong storepoint.
    std::string bytes;
    ASSERT_TRUE(m_pm.serializer().serializeToBytes(false, bytes));
    ProjectManager reopened;
    ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string const&) {}, {}));
    ASSERT_EQ(reopened.storepoints().size(), 3u);
    // Compared by position, so the file has to keep the order of the storepoints as well as their
    // times.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(reopened.storepoints()[i]->creationTime(), m_pm.storepoints()[i]->creationTime()) << i;
    ASSERT_TRUE(reopened.getNewestStorepoint());
    EXPECT_EQ(reopened.getNewestStorepoint()->name(), "Blank");
    ASSERT_TRUE(reopened.getActiveLayout() && reopened.getActiveLayout()->SP());
    EXPECT_EQ(reopened.getActiveLayout()->SP()->name(), "Blank");
}

// The values that decide which storepoint is the newest, declared in the order they are compared
// except that the name comes after the activities as the last resort. The cases fill it by
// position, so the fields cannot be reordered alone.
struct NewestKeys {
    pt::ptime created;
    pt::ptime dataDate;
    pt::ptime proposed;
    // Creation times of the storepoint's activities. The latest one counts; an empty list means
    // the storepoint has no activities.
    std::vector<pt::ptime> activities;
    char const* name;
};

// One pair of storepoints that differ in the key under test. Each case is run in both joining
// orders.
struct NewestCase {
    char const* what;
    NewestKeys a;
    NewestKeys b;
    char winner; // 'a', 'b', or '1' for whichever joined the project first
};

TEST_F(ProjectManagerTest, GetNewestStorepointTieBreaks)
{
    pt::ptime const d1 = at(2024, 3, 1);
    pt::ptime const d2 = at(2024, 3, 8);
    // The cases fix how these special values rank as a data date: real times lowest, then
    // not-a-date-time, then positive infinity.
    pt::ptime const nadt(pt::not_a_date_time);
    pt::ptime const inf(pt::pos_infin);
    // The later keys often favour the loser, so a skipped step shows. In the fourth case b wins
    // because its latest activity, T - 1 h, is after a's T - 2 h, although "z" is the greater
    // name. In the fifth, b's infinity is passed over and its T - 3 h loses to a's T - 2 h.
    NewestCase const cases[] = {
        {"creation time comes first", {T + pt::hours(1), d1, d1, {}, "a"}, {T, d2, d2, {T}, "b"}, 'a'},
        {"then the data date", {T, d1, d2, {}, "b"}, {T, d2, d1, {}, "a"}, 'b'},
        {"then the proposed data date", {T, d1, d2, {}, "a"}, {T, d1, d1, {}, "b"}, 'a'},
        {"then the latest activity",
         {T, d1, d1, {T - pt::hours(2)}, "z"},
         {T, d1, d1, {T - pt::hours(3), T - pt::hours(1)}, "a"},
         'b'},
        {"an infinity gives way to the next activity",
         {T, d1, d1, {T - pt::hours(2)}, "a"},
         {T, d1, d1, {inf, T - pt::hours(3)}, "b"},
         'a'},
        {"no activities is not-a-date-time, above any real time",
         {T, d1, d1, {}, "a"},
         {T, d1, d1, {T}, "b"},
         'a'},
        {"not-a-date-time above a real time", {T, nadt, d1, {}, "a"}, {T, d2, d1, {}, "b"}, 'a'},
        {"+infinity above not-a-date-time", {T, nadt, d1, {}, "a"}, {T, inf, d1, {}, "b"}, 'b'},
        {"then the greater name", {T, d1, d1, {T}, "Alpha"}, {T, d1, d1, {T}, "alpha"}, 'b'},
        {"a complete tie keeps the first", {T, d1, d1, {T}, "Same"}, {T, d1, d1, {T}, "Same"}, '1'},
    };

    // With no storepoint in the project there is no newest one, and the result is null.
    EXPECT_EQ(m_pm.getNewestStorepoint(), nullptr);
    for (NewestCase const& c : cases) {
        // Both orders are needed: a comparison that simply kept the first or the last storepoint
        // would pass one of them by luck.
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (aFirst ? ", a joined first" : ", b joined first"));
            // A new manager for each run, so that storepoints of earlier cases do not compete.
            ProjectManager pm;
            auto const make = [&](NewestKeys const& keys) {
                StorepointPtr const storepoint = pm.createBlankStorepoint(keys.name, false);
                // Replaces the time given at creation. The clock stands still here, and
                // storepoints made in one second are set a microsecond apart, so without this the
                // tie cases would not tie.
                storepoint->setCreationTime(keys.created);
                storepoint->setDataDate(keys.dataDate);
                storepoint->setProposedDataDate(keys.proposed);
                // Counts up from 10 to give the activities of one storepoint different ids.
                int id = 10;
                for (pt::ptime const& created : keys.activities)
                    addActivity(storepoint, wxString::Format("%d", id++), created);
                return storepoint;
            };
            StorepointPtr a, b;
            if (aFirst) {
                a = make(c.a);
                b = make(c.b);
            } else {
                b = make(c.b);
                a = make(c.a);
            }
            // For '1' the expected storepoint is whichever joined first, so the answer changes
            // with aFirst; for 'a' and 'b' it must not.
            StorepointPtr const expected = c.winner == 'a' ? a : c.winner == 'b' ? b : aFirst ? a : b;
            EXPECT_EQ(pm.getNewestStorepoint(), expected);
        }
    }
}

TEST_F(ProjectManagerTest, NextStorepointNameInSequence)
{
    // Names already in use, which the sequence has to step over.
    for (char const* name : {"Storepoint 1", "Storepoint 2", "Taken 1", "Taken 2"})
        create(wxString::FromUTF8(name), T);

    // Digits at the end are the counter and the trimmed rest is the base. "Storepoint 1" gives 3
    // because 2 is taken; "storepoint 1" gives 2 because names differ by case. "SP 007" counts as
    // 7, so its zeros go. In "Update 3 " the trailing space means that the name does not end in
    // digits, so all of it becomes the base and 1 is added. 2147483647 is the largest 32-bit int
    // and cannot be raised.
    struct {
        char const* name;
        char const* expected;
    } const cases[] = {
        {"Storepoint 1", "Storepoint 3"},
        {"storepoint 1", "storepoint 2"},
        {"Update3", "Update 4"},
        {"SP 007", "SP 8"},
        {"Baseline", "Baseline 1"},
        {"Taken", "Taken 3"},
        {"7", " 8"},
        {"Update 3 ", "Update 3 1"},
        {"  Lead\t5", "Lead 6"},
        {"", " 1"},
        {"Révision 9", "Révision 10"},
        {"SP 2147483646", "SP 2147483647"},
        // Digits that cannot count up any further become part of the base.
        {"SP 2147483647", "SP 2147483647 1"},
        {"SP 99999999999", "SP 99999999999 1"},
        {"SP 123456789012345678901234567890", "SP 123456789012345678901234567890 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(m_pm.nextStorepointNameInSequence(wxString::FromUTF8(c.name))), c.expected);
    }
}

TEST_F(ProjectManagerTest, RemovingTheActiveStorepointShowsTheNewestRemaining)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    LayoutPtr const layout = defaultLayout();
    // A is not the newest storepoint, so tracking has to be off before it can be made active.
    layout->setTrackNewest(false);
    ASSERT_TRUE(layout->setActiveStorepoint(a, true));
    ASSERT_TRUE(layout->addComparison(b, true));

    std::vector<StorepointPtr> removed;
    m_pm.subscribeStorepointRemoved([&](StorepointPtr const& storepoint) {
        // By the time of the signal the storepoint has left the project and the layout already
        // shows its replacement, so a listener does not meet the removed one in either place.
        EXPECT_FALSE(m_pm.hasStorepoint(storepoint));
        EXPECT_EQ(layout->getActiveStorepoint(), c);
        removed.push_back(storepoint);
    });
    EXPECT_TRUE(m_pm.removeStorepoint(a));
    EXPECT_EQ(removed, (std::vector<StorepointPtr>{a}));
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{b, c}));
    // B was compared and is still in the project, yet its entry is gone: the active layout is
    // reset to the newest, C, alone. A layout that is not active keeps its other comparisons
    // instead, as the removal cases further down show.
    EXPECT_EQ(compared(*layout), "C");

    // The overload that takes a uuid has the same effect and raises the same signal.
    EXPECT_TRUE(m_pm.removeStorepoint(b->uuid()));
    EXPECT_EQ(removed, (std::vector<StorepointPtr>{a, b}));
    EXPECT_EQ(m_pm.getStorepoint(b->uuid()), nullptr);
}

TEST_F(ProjectManagerTest, RemoveStorepointRefusals)
{
    StorepointPtr const a = create("A", T);
    auto const stray = std::make_shared<Storepoint>("Stray", nullptr, false);
    int removals = 0;
    m_pm.subscribeStorepointRemoved([&](StorepointPtr const&) { ++removals; });

    LogCapture logs;
    // An empty pointer of the right type, so that the overload taking a storepoint is chosen and
    // not the one taking a uuid.
    EXPECT_FALSE(m_pm.removeStorepoint(StorepointPtr()));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempting to remove null storepoint"));
    EXPECT_FALSE(m_pm.removeStorepoint(boost::uuids::nil_uuid()));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempting to remove nil uuid storepoint"));
    // Removal by pointer can name the storepoint in its message; removal by uuid, two calls below,
    // has only the uuid to report.
    EXPECT_FALSE(m_pm.removeStorepoint(stray));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Could not find storepoint 'Stray' (" + uuidText(stray) +
                                                      ") that was asked to be removed"));
    EXPECT_FALSE(m_pm.removeStorepoint(stray->uuid()));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Could not find storepoint (" + uuidText(stray) +
                                                      ") that was asked to be removed"));
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{a}));
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), a);
    // A refused removal raises no signal, and A stays both in the project and on show.
    EXPECT_EQ(removals, 0);
}

TEST_F(ProjectManagerTest, RemovingTheLastStorepointLeavesNoLayoutShowingIt)
{
    StorepointPtr const only = create("Only", T);
    // A second layout that is not active shows the same storepoint, so the removal has to clear it
    // in both.
    LayoutPtr const other = layoutShowing("Other", {only});
    ASSERT_EQ(defaultLayout()->getActiveStorepoint(), only);

    EXPECT_TRUE(m_pm.removeStorepoint(only));
    EXPECT_TRUE(m_pm.storepoints().empty());
    for (LayoutPtr const& layout : m_pm.layouts()) {
        SCOPED_TRACE(text(layout->name()));
        // With nothing left to fall back on, a layout ends with no active storepoint and an empty
        // list, not with the removed one.
        EXPECT_EQ(layout->getActiveStorepoint(), nullptr);
        EXPECT_TRUE(layout->getComparisons().empty());
    }

    // A storepoint made afterwards is shown again.
    StorepointPtr const next = create("Next", T + pt::hours(1));
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), next);
}

TEST_F(ProjectManagerTest, ReplaceStorepointAnnouncesRemovalThenAddition)
{
    StorepointPtr const old = create("Old", T - pt::hours(5));
    StorepointPtr const s = create("S", T);
    // The clone keeps the uuid of S but is not in the project yet. Lookups by that uuid find S
    // until the replacement is made.
    StorepointPtr const replacement = s->clone();
    replacement->setName("S restored");
    ASSERT_EQ(defaultLayout()->getActiveStorepoint(), s);

    std::vector<std::string> events;
    m_pm.subscribeStorepointRemoved([&](StorepointPtr const& storepoint) {
        // The replacement is already in the project when the removal is announced, so a listener
        // sees no moment at which neither is there.
        EXPECT_TRUE(m_pm.hasStorepoint(replacement));
        events.push_back("removed " + text(storepoint->name()));
    });
    m_pm.subscribeStorepointAdded(
        [&](StorepointPtr const& storepoint) { events.push_back("added " + text(storepoint->name())); });

    EXPECT_TRUE(m_pm.replaceStorepoint(s->uuid(), replacement));
    EXPECT_EQ(events, (std::vector<std::string>{"removed S", "added S restored"}));
    EXPECT_FALSE(m_pm.hasStorepoint(s));
    // The uuid is unchanged and now leads to the new object, so references held by uuid still
    // resolve.
    EXPECT_EQ(m_pm.getStorepoint(s->uuid()), replacement);
    EXPECT_EQ(m_pm.storepoints().size(), 2u);
    EXPECT_EQ(compared(*defaultLayout()), "S restored");
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), replacement);
    // In the place of the one it replaced, so a save keeps the storepoints' order.
    StorepointPtr const oldClone = old->clone();
    // Old is the first storepoint, so its clone has to end up at the front; appending it would
    // leave "S restored" there.
    EXPECT_TRUE(m_pm.replaceStorepoint(old->uuid(), oldClone));
    EXPECT_EQ(m_pm.storepoints().front(), oldClone);

    events.clear();
    LogCapture logs;
    EXPECT_FALSE(m_pm.replaceStorepoint(boost::uuids::nil_uuid(), replacement));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempting to replace nil uuid storepoint"));
    // This uuid is still valid, because the clone that took Old's place carries it. Only the null
    // replacement can be the reason for the refusal.
    EXPECT_FALSE(m_pm.replaceStorepoint(old->uuid(), nullptr));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempting to replace storepoint (" + uuidText(old) +
                                                      ") with null storepoint"));
    auto const stray = std::make_shared<Storepoint>("Stray", nullptr, false);
    EXPECT_FALSE(m_pm.replaceStorepoint(stray->uuid(), old));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Could not find storepoint (" + uuidText(stray) + ") to replace"));
    // None of the three refusals announces anything or changes the number of storepoints.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_pm.storepoints().size(), 2u);
}

TEST_F(ProjectManagerTest, IdToUuidTableTakesEachIdFromTheOldestStorepoint)
{
    // The newer storepoint joins first, so only the creation times can put the older one ahead.
    StorepointPtr const newer = create("Newer", T + pt::hours(24));
    StorepointPtr const older = create("Older", T);
    Activity const* newerTen = addActivity(newer, "10", T);
    Activity const* newerTwenty = addActivity(newer, "20", T);
    Activity const* olderTen = addActivity(older, "10", T);
    Activity const* olderFive = addActivity(older, "5", T);
    // Activities with the same id in separately made storepoints have different uuids. If they
    // were equal, the check on "10" below could not tell which storepoint it came from.
    ASSERT_NE(newerTen->getUuid(), olderTen->getUuid());

    ProjectManager::IdToUuid const table = m_pm.generateIdtoUuidLookupTable();
    // Four activities give three entries: "10" occurs in both storepoints and is taken from the
    // older one, "5" exists only there, and "20" only in the newer one, which still contributes
    // ids the older lacks.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("10"), olderTen->getUuid());
    EXPECT_EQ(table.at("5"), olderFive->getUuid());
    EXPECT_EQ(table.at("20"), newerTwenty->getUuid());
}

TEST_F(ProjectManagerTest, SetBaseUnitsReachesEveryStorepoint)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    m_pm.setBaseUnits(schedule::Hours);
    EXPECT_EQ(m_pm.baseUnit(), schedule::Hours);
    EXPECT_EQ(a->activityManager()->getBaseUnit(), schedule::Hours);
    EXPECT_EQ(b->activityManager()->getBaseUnit(), schedule::Hours);
    // The unit is also handed to storepoints created after the call, not just to those present at
    // the time.
    EXPECT_EQ(create("C", T + pt::hours(2))->activityManager()->getBaseUnit(), schedule::Hours);
}

// ---- Default filters

TEST_F(ProjectManagerTest, DefaultFiltersAreTheSixStandardOnesInOrder)
{
    StorepointPtr const s = create("S", T);
    // The last day of January is chosen because February has no 31st, which puts the month step of
    // the Lookahead filter to the test.
    s->setDataDate(at(2024, 1, 31));
    ASSERT_TRUE(m_pm.addDefaultFilters());

    // The first five filters compare a number. A comparison with one limit leaves the second value
    // at 0; only "Within Range" uses both.
    struct {
        char const* name;
        char const* field;
        char const* comparison;
        double first;
        double second;
    } const expected[] = {
        {"Critical", "Total Float", "Less Than Or Equal To", 0, 0},
        {"Near Critical", "Total Float", "Less Than", 6, 0},
        {"Remaining Work", "Percent Complete", "Less Than", 100, 0},
        {"Work In-Progress", "Percent Complete", "Within Range", 0.01, 99.99},
        {"Unstarted Work", "Percent Complete", "Is Equal To", 0, 0},
    };
    std::vector<ActivityFilter> const& filters = m_pm.activityFilters();
    ASSERT_EQ(filters.size(), 6u);
    // Stops at five because the sixth filter holds a date criterion and is checked on its own
    // below.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(filters[i].getName(), expected[i].name);
        EXPECT_TRUE(filters[i].getMatchesAll());
        std::vector<Criteria const*> criteria;
        filters[i].getAllCriteria(criteria);
        ASSERT_EQ(criteria.size(), 1u);
        // The cast gives null for a criterion of another kind, and the assertion after it ends the
        // test before the pointer is used.
        auto const* number = dynamic_cast<NumberCriteria const*>(criteria[0]);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getField(), expected[i].field);
        EXPECT_EQ(number->getEquality(), expected[i].comparison);
        EXPECT_EQ(number->getValue1(), expected[i].first);
        EXPECT_EQ(number->getValue2(), expected[i].second);
    }
    EXPECT_EQ(filters[5].getName(), "Lookahead");
    EXPECT_TRUE(filters[5].getMatchesAll());
    std::vector<Criteria const*> criteria;
    filters[5].getAllCriteria(criteria);
    ASSERT_EQ(criteria.size(), 1u);
    auto const* dates = dynamic_cast<DateTimeCriteria const*>(criteria[0]);
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->getField(), "Current Dates");
    EXPECT_EQ(dates->getEquality(), "Within Range");
    EXPECT_EQ(dates->getValue1(), at(2024, 1, 31));
    // The month step keeps to the end of a month.
    EXPECT_EQ(dates->getValue2(), at(2024, 2, 29));
}

TEST_F(ProjectManagerTest, LookaheadRunsOneCalendarMonthFromTheDataDate)
{
    StorepointPtr const s = create("S", T);
    // The last day of a month leads to the last day of the next, so 30 April gives 31 May and not
    // 30 May, while 15 March simply gives 15 April. 31 December runs over into the new year.
    // Special values have no month to step and come back unchanged.
    struct {
        pt::ptime dataDate;
        pt::ptime expected;
    } const cases[] = {
        {at(2024, 3, 15), at(2024, 4, 15)},
        {at(2024, 4, 30), at(2024, 5, 31)},
        {at(2023, 12, 31), at(2024, 1, 31)},
        {pt::ptime(pt::not_a_date_time), pt::ptime(pt::not_a_date_time)},
        {pt::ptime(pt::pos_infin), pt::ptime(pt::pos_infin)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(pt::to_simple_string(c.dataDate));
        s->setDataDate(c.dataDate);
        std::vector<ActivityFilter> none;
        // The library is emptied for each case. With the six names still present nothing would be
        // added, the call would return false, and the Lookahead filter would keep the range of the
        // case before.
        m_pm.setActivityFilters(none);
        ASSERT_TRUE(m_pm.addDefaultFilters());
        std::vector<Criteria const*> criteria;
        // Lookahead is the last of the default filters, hence back().
        m_pm.activityFilters().back().getAllCriteria(criteria);
        auto const* dates = dynamic_cast<DateTimeCriteria const*>(criteria.at(0));
        ASSERT_NE(dates, nullptr);
        EXPECT_EQ(dates->getValue1(), c.dataDate);
        EXPECT_EQ(dates->getValue2(), c.expected);
    }
}

TEST_F(ProjectManagerTest, DefaultFiltersSkipNamesAlreadyInTheLibrary)
{
    create("S", T);
    // Made with a false second argument so that it can be told from the default "Critical", which
    // matches all criteria.
    ASSERT_TRUE(m_pm.addFilter(ActivityFilter("Critical", false)));

    LogCapture logs;
    // One skipped name does not fail the call: the other five are added and the result is true.
    EXPECT_TRUE(m_pm.addDefaultFilters());
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING,
                              "Attempting to add filter with name that already exists: Critical"));
    std::vector<std::string> names;
    for (ActivityFilter const& filter : m_pm.activityFilters())
        names.push_back(text(filter.getName()));
    std::vector<std::string> const expected{"Critical",         "Near Critical",  "Remaining Work",
                                            "Work In-Progress", "Unstarted Work", "Lookahead"};
    EXPECT_EQ(names, expected);
    // The user's own "Critical" stays as it was.
    EXPECT_FALSE(m_pm.activityFilters().front().getMatchesAll());

    // Now all six names are taken, nothing is added and the result is false.
    EXPECT_FALSE(m_pm.addDefaultFilters());
    EXPECT_EQ(m_pm.activityFilters().size(), 6u);
}

// ---- Update mode

TEST_F(ProjectManagerTest, BeginUpdateKeepsAnExactSnapshotAndEndUpdateKeepsTheChanges)
{
    StorepointPtr const s = create("S", T);
    // The clock moves on by three hours so that a snapshot stamped afresh would show; the creation
    // time below must still be T.
    m_now = T + pt::hours(3);
    // Without a branch the update works on the active storepoint itself, so that storepoint is
    // returned and the name given is not used.
    EXPECT_EQ(m_pm.beginUpdate("ignored", false), s);
    EXPECT_TRUE(m_pm.isUpdateMode());
    StorepointPtr const snapshot = m_pm.beginUpdateSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_NE(snapshot, s);
    EXPECT_EQ(snapshot->uuid(), s->uuid());
    EXPECT_EQ(snapshot->name(), s->name());
    EXPECT_EQ(snapshot->creationTime(), T);
    // The snapshot has the uuid of S, which is in the project, and still does not count as
    // present: membership goes by object, not by uuid.
    EXPECT_FALSE(m_pm.hasStorepoint(snapshot));
    EXPECT_EQ(m_pm.storepoints().size(), 1u);

    // The edit is made on the live storepoint. Ending the update drops the snapshot and keeps this
    // activity.
    addActivity(s, "10", T);
    m_pm.endUpdate();
    EXPECT_FALSE(m_pm.isUpdateMode());
    EXPECT_EQ(m_pm.beginUpdateSnapshot(), nullptr);
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{s}));
    EXPECT_TRUE(s->activityManager()->hasActivity("10"));
}

TEST_F(ProjectManagerTest, BeginUpdateWithoutAnActiveStorepointDoesNothing)
{
    // There is nothing to branch from or to take a snapshot of, so the result is null and the
    // project does not enter update mode, even though a branch was asked for.
    EXPECT_EQ(m_pm.beginUpdate("Update 1", true), nullptr);
    EXPECT_FALSE(m_pm.isUpdateMode());
    EXPECT_TRUE(m_pm.storepoints().empty());
}

TEST_F(ProjectManagerTest, CancelUpdateInPlacePutsTheSnapshotBack)
{
    StorepointPtr const s = create("S", T);
    ASSERT_EQ(m_pm.beginUpdate("", false), s);
    // Held here because cancelling clears the manager's own reference, and the checks below need
    // the object.
    StorepointPtr const snapshot = m_pm.beginUpdateSnapshot();
    addActivity(s, "10", T);
    s->setDataDate(at(2024, 4, 1));

    std::vector<std::pair<char, StorepointPtr>> events;
    m_pm.subscribeStorepointRemoved(
        [&](StorepointPtr const& storepoint) { events.emplace_back('-', storepoint); });
    m_pm.subscribeStorepointAdded(
        [&](StorepointPtr const& storepoint) { events.emplace_back('+', storepoint); });
    m_pm.cancelUpdate();

    EXPECT_FALSE(m_pm.isUpdateMode());
    EXPECT_EQ(m_pm.beginUpdateSnapshot(), nullptr);
    // The snapshot object itself joins the project in place of S. The edited object is discarded,
    // not rolled back.
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{snapshot}));
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), snapshot);
    EXPECT_FALSE(snapshot->activityManager()->hasActivity("10"));
    // A blank storepoint starts with the clock's current day as its data date, so this value shows
    // that the change to 1 April is gone.
    EXPECT_EQ(snapshot->dataDate(), pt::ptime(schedule::today()));
    // Cancelling goes through the same steps as a replacement: removal of S first, then addition
    // of the snapshot.
    EXPECT_EQ(events, (std::vector<std::pair<char, StorepointPtr>>{{'-', s}, {'+', snapshot}}));
}

TEST_F(ProjectManagerTest, CancelUpdateWithBranchRemovesTheBranch)
{
    StorepointPtr const s = create("S", T);
    m_now = T + pt::hours(1);
    StorepointPtr const branch = m_pm.beginUpdate("Update 1", true);
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->name(), "Update 1");
    EXPECT_EQ(branch->parentUuid(), s->uuid());
    EXPECT_TRUE(m_pm.hasStorepoint(branch));
    // The snapshot is taken of S, the storepoint that was active when the update began, and not of
    // the branch that receives the work.
    EXPECT_EQ(m_pm.beginUpdateSnapshot()->uuid(), s->uuid());
    // The default layout follows the newest, which is now the branch.
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), branch);
    addActivity(branch, "10", T);

    StorepointPtr const snapshot = m_pm.beginUpdateSnapshot();
    m_pm.cancelUpdate();
    EXPECT_FALSE(m_pm.isUpdateMode());
    // Two things happen on cancelling: the branch is removed, and S is replaced by its snapshot.
    // One storepoint is left, carrying the uuid of S.
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{snapshot}));
    EXPECT_EQ(m_pm.getStorepoint(branch->uuid()), nullptr);
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), snapshot);
    EXPECT_EQ(compared(*defaultLayout()), "S");
}

TEST_F(ProjectManagerTest, CancelUpdateRemovesItsBranchEvenWhenAnotherStorepointIsShown)
{
    StorepointPtr const x = create("X", T - pt::hours(24));
    StorepointPtr const s = create("S", T);
    LayoutPtr const layout = defaultLayout();
    // Switched off once S is on show, so that the layout does not move to the branch by itself and
    // can later be turned to X, the oldest storepoint.
    layout->setTrackNewest(false);
    m_now = T + pt::hours(1);
    StorepointPtr const branch = m_pm.beginUpdate("Update 1", true);
    ASSERT_TRUE(layout->setActiveStorepoint(branch, false));
    // The user looks at another storepoint before cancelling.
    ASSERT_TRUE(layout->setActiveStorepoint(x, false));

    StorepointPtr const snapshot = m_pm.beginUpdateSnapshot();
    m_pm.cancelUpdate();
    // X is active at this point, so removing the active storepoint would delete the user's X. The
    // manager has to remember which storepoint the update made.
    EXPECT_FALSE(m_pm.hasStorepoint(branch));
    EXPECT_TRUE(m_pm.hasStorepoint(x));
    EXPECT_FALSE(m_pm.hasStorepoint(s));
    EXPECT_TRUE(m_pm.hasStorepoint(snapshot));
    // The layout returns to the storepoint the update started from, while X, which the user had
    // opened, keeps its place among the comparisons.
    EXPECT_EQ(layout->getActiveStorepoint(), snapshot);
    EXPECT_TRUE(layout->isCompared(x));
    EXPECT_FALSE(m_pm.isUpdateMode());
}

TEST_F(ProjectManagerTest, CancelUpdateAfterReopenRemovesNoStorepoint)
{
    StorepointPtr const s = create("S", T);
    LayoutPtr const layout = defaultLayout();
    layout->setTrackNewest(false);
    m_now = T + pt::hours(1);
    // Made by a plain branch call and not by beginUpdate, so the manager holds no record that ties
    // it to an update.
    StorepointPtr const branch = m_pm.branchStorepoint("Update 1", s);
    ASSERT_TRUE(layout->setActiveStorepoint(branch, false));
    // As the file reader leaves it: update mode and the snapshot, but not which storepoint the update made.
    m_pm.setUpdateMode(true);
    // The clone has the uuid of S, which is how cancelling finds the storepoint to replace.
    m_pm.setBeginUpdateSnapshot(s->clone());
    StorepointPtr const snapshot = m_pm.beginUpdateSnapshot();

    m_pm.cancelUpdate();
    // Without that record the branch is kept, since removing it would be a guess that could cost
    // the user work. S is still replaced by the snapshot.
    EXPECT_TRUE(m_pm.hasStorepoint(branch));
    EXPECT_FALSE(m_pm.hasStorepoint(s));
    EXPECT_EQ(m_pm.getStorepoint(s->uuid()), snapshot);
    EXPECT_EQ(layout->getActiveStorepoint(), snapshot);
    EXPECT_FALSE(m_pm.isUpdateMode());
}

TEST_F(ProjectManagerTest, CancelUpdateNeverShowsASnapshotOutsideTheProject)
{
    StorepointPtr const older = create("Older", T - pt::hours(24));
    StorepointPtr const s = create("S", T);
    defaultLayout()->setTrackNewest(false);
    ASSERT_EQ(m_pm.beginUpdate("", false), s);
    // The storepoint under update is deleted before the update is cancelled.
    ASSERT_TRUE(m_pm.removeStorepoint(s));

    LogCapture logs;
    m_pm.cancelUpdate();
    // The uuid of S no longer leads to a storepoint, so the replacement is refused and logged.
    // Update mode ends all the same.
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Could not find storepoint (" + uuidText(s) + ") to replace"));
    EXPECT_FALSE(m_pm.isUpdateMode());
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{older}));
    // Removing S had already moved the layout to Older. It must stay there, because the snapshot
    // did not join the project.
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), older);
}

TEST_F(ProjectManagerTest, CancelUpdateOutsideUpdateModeDoesNothing)
{
    StorepointPtr const s = create("S", T);
    int events = 0;
    // Both signals feed one counter, so a single check covers removals and additions.
    m_pm.subscribeStorepointRemoved([&](StorepointPtr const&) { ++events; });
    m_pm.subscribeStorepointAdded([&](StorepointPtr const&) { ++events; });
    m_pm.cancelUpdate();
    EXPECT_EQ(m_pm.storepoints(), (std::vector<StorepointPtr>{s}));
    EXPECT_EQ(defaultLayout()->getActiveStorepoint(), s);
    EXPECT_EQ(events, 0);
}

// ---- How a layout follows the project's storepoints

TEST_F(ProjectManagerTest, TrackNewestRefusesEveryStorepointButTheNewest)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    LayoutPtr const layout = defaultLayout();
    ASSERT_TRUE(layout->getTrackNewest());
    ASSERT_EQ(layout->getActiveStorepoint(), b);
    // Cleared first, so that the check further down shows that a refused switch does not mark the
    // layout as changed.
    layout->setModified(false);

    LogCapture logs;
    EXPECT_FALSE(layout->setActiveStorepoint(a, false));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Attempt to set active storepoint to non-newest storepoint 'A' (" +
                                  uuidText(a) + ") while Track Newest 'B' (" + uuidText(b) + ") is engaged"));
    EXPECT_EQ(layout->getActiveStorepoint(), b);
    EXPECT_EQ(compared(*layout), "B");
    EXPECT_FALSE(layout->isModified());

    EXPECT_FALSE(layout->setActiveStorepoint(nullptr, false));
    layout->setTrackNewest(false);
    // Null is refused with tracking off as well, so the refusal above does not depend on the
    // storepoint failing to be the newest.
    EXPECT_FALSE(layout->setActiveStorepoint(nullptr, true));
    EXPECT_EQ(layout->getActiveStorepoint(), b);
    layout->setTrackNewest(true);
    // Succeeds even though the newest storepoint is already the active one.
    EXPECT_TRUE(layout->setNewestAsActive());
    EXPECT_EQ(layout->getActiveStorepoint(), b);
}

TEST_F(ProjectManagerTest, SetActiveStorepointAppendsOrResetsAndSignalsOnlyAChange)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {a, b});
    std::vector<StorepointPtr> switched;
    layout->subscribeActiveStorepointSwitched([&](StorepointPtr const& storepoint) {
        // When listeners hear of a switch, the new storepoint is both active and among the
        // comparisons.
        EXPECT_EQ(layout->getActiveStorepoint(), storepoint);
        EXPECT_TRUE(layout->isCompared(storepoint));
        switched.push_back(storepoint);
    });

    EXPECT_TRUE(layout->setActiveStorepoint(c, false));
    EXPECT_EQ(compared(*layout), "A B C");
    EXPECT_EQ(layout->getActiveStorepointLine(), 3);
    EXPECT_EQ(layout->getComparisons().back().colour, wxColour(174, 250, 0));
    EXPECT_EQ(layout->getComparisons().back().listName, "C");

    // B already has an entry, so only the active line moves and the list stays as it is.
    EXPECT_TRUE(layout->setActiveStorepoint(b, false));
    EXPECT_EQ(compared(*layout), "A B C");
    EXPECT_EQ(layout->getActiveStorepointLine(), 2);

    // With true the list is cut down to B. B was active before, so no signal follows: three calls
    // leave two entries in the list of switches, C and B.
    EXPECT_TRUE(layout->setActiveStorepoint(b, true));
    EXPECT_EQ(compared(*layout), "B");
    EXPECT_EQ(switched, (std::vector<StorepointPtr>{c, b}));

    LogCapture logs;
    EXPECT_FALSE(layout->addComparison(b, true));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Trying to add comparison for storepoint 'B' (" +
                                                      uuidText(b) + ") that is already compared"));
    EXPECT_EQ(layout->getHighComparisonLine(), 1u);
    layout->setModified(false);
    // With false as the second argument the comparison is added without marking the layout as
    // modified.
    EXPECT_TRUE(layout->addComparison(a, false));
    EXPECT_FALSE(layout->isModified());
}

TEST_F(ProjectManagerTest, SwapOutComparison)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const n = create("N", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {a});
    wxColour const red(255, 0, 0);
    wxColour const blue(0, 0, 255);

    // The new storepoint takes the old one's place, colour and line; its own entry goes.
    layout->setComparisons({ComparedStorepoint(a, red, "Base"), ComparedStorepoint(n, blue, "Blue")}, a);
    // From A (red, "Base") and N (blue, "Blue") there remains one entry: N in red.
    EXPECT_TRUE(layout->swapOutComparison(a, n));
    ASSERT_EQ(compared(*layout), "N");
    EXPECT_EQ(layout->getComparisons().front().colour, red);
    // The list name is taken from the new storepoint; neither "Base" nor "Blue" is kept.
    EXPECT_EQ(layout->getComparisons().front().listName, "N");
    EXPECT_EQ(layout->getActiveStorepoint(), n);

    // Swapping out what is not compared only drops the new storepoint's entry.
    layout->setComparisons({ComparedStorepoint(b, red, "B"), ComparedStorepoint(n, blue, "N")}, b);
    // The result is false because A is not compared, but the list still changes: the entry of N
    // goes and B stays active.
    EXPECT_FALSE(layout->swapOutComparison(a, n));
    EXPECT_EQ(compared(*layout), "B");
    EXPECT_EQ(layout->getActiveStorepoint(), b);

    layout->setModified(false);
    // Swapping a storepoint for itself must stop early. Dropping the new storepoint's own entry,
    // as above, would otherwise remove B from the list.
    EXPECT_FALSE(layout->swapOutComparison(b, b));
    EXPECT_EQ(compared(*layout), "B");
    EXPECT_FALSE(layout->isModified());
}

TEST_F(ProjectManagerTest, AddedNewestStorepointMovesOnlyTrackNewestLayouts)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    LayoutPtr const tracking = defaultLayout();
    tracking->setComparisons({ComparedStorepoint(a, wxColour(0, 128, 0), "Old"),
                              ComparedStorepoint(b, wxColour(255, 0, 0), "Key")},
                             b);
    LayoutPtr const fixed = layoutShowing("Fixed", {a});
    // Neither active nor showing anything, so an added storepoint leaves it empty until it is
    // activated.
    LayoutPtr const empty = addLayout("Empty");

    // An older storepoint joining is not the newest and moves nobody.
    create("Older", T - pt::hours(1));
    EXPECT_EQ(tracking->getActiveStorepoint(), b);

    StorepointPtr const c = create("C", T + pt::hours(2));
    // C takes over the entry of B, which was active: it keeps the place and the red colour and
    // gets a new list name. The comparison with A is left alone.
    EXPECT_EQ(compared(*tracking), "A C");
    EXPECT_EQ(tracking->getActiveStorepoint(), c);
    EXPECT_EQ(tracking->getComparisons().back().colour, wxColour(255, 0, 0));
    EXPECT_EQ(tracking->getComparisons().back().listName, "C");
    EXPECT_EQ(fixed->getActiveStorepoint(), a);
    EXPECT_EQ(compared(*fixed), "A");
    EXPECT_EQ(empty->getActiveStorepoint(), nullptr);
}

// The name of the storepoint to remove, then what the layout must show afterwards: its active
// storepoint, and its comparisons in display order.
struct RemovalCase {
    char const* removed;
    char const* active;
    char const* compared;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class LayoutRemovalTest : public ProjectManagerTest, public ::testing::WithParamInterface<RemovalCase> {};

// A layout that does not follow the newest, comparing A (active), B and C; D is the newest and shown by the
// active layout, so only the layout's own handler is at work.
TEST_P(LayoutRemovalTest, RemovedStorepointLeavesTheComparisons)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    StorepointPtr const d = create("D", T + pt::hours(3));
    LayoutPtr const layout = layoutShowing("L", {a, b, c});
    ASSERT_EQ(compared(*defaultLayout()), "D");

    StorepointPtr removed;
    // The loop only finds the storepoint. Removal waits until it has ended, because it changes the
    // very list being walked.
    for (StorepointPtr const& storepoint : m_pm.storepoints()) {
        if (storepoint->name() == GetParam().removed)
            removed = storepoint;
    }
    ASSERT_TRUE(m_pm.removeStorepoint(removed));
    EXPECT_EQ(activeName(*layout), GetParam().active);
    EXPECT_EQ(compared(*layout), GetParam().compared);
}

// Removing the active A hands over to the first entry left, B. Removing B or C leaves A active,
// and removing D does not touch this layout at all.
INSTANTIATE_TEST_SUITE_P(TrackNewestOff, LayoutRemovalTest,
                         ::testing::Values(RemovalCase{"A", "B", "B C"}, RemovalCase{"B", "A", "A C"},
                                           RemovalCase{"C", "A", "A B"},
                                           // compared by another layout only
                                           RemovalCase{"D", "A", "A B C"}));

TEST_F(ProjectManagerTest, RemovingTheOnlyComparedStorepointShowsTheNewestRemaining)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {a});
    ASSERT_TRUE(m_pm.removeStorepoint(a));
    // No comparison is left to take over, so the layout falls back on the newest storepoint in the
    // project, C, and not on B.
    EXPECT_EQ(layout->getActiveStorepoint(), c);
    EXPECT_EQ(compared(*layout), "C");
}

TEST_F(ProjectManagerTest, TrackNewestLayoutNeverKeepsShowingARemovedStorepoint)
{
    StorepointPtr const b = create("B", T);
    StorepointPtr const c = create("C", T + pt::hours(1));
    StorepointPtr const d = create("D", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {d, b});
    // Turned on only now, because layoutShowing switches it off. D is the newest, so this changes
    // nothing yet.
    layout->setTrackNewest(true);
    ASSERT_EQ(layout->getActiveStorepoint(), d);
    ASSERT_EQ(compared(*layout), "D B");

    // B is first in line but not the newest, which a track-newest layout cannot show.
    ASSERT_TRUE(m_pm.removeStorepoint(d));
    EXPECT_EQ(layout->getActiveStorepoint(), c);
    EXPECT_TRUE(layout->isCompared(b));
    EXPECT_TRUE(layout->isCompared(c));
    EXPECT_EQ(layout->getActiveStorepointLine(), 2);
}

TEST_F(ProjectManagerTest, RemovedActiveStorepointWithoutAnEntryIsNotShownAnyLonger)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    // Newer than B, so the test can tell whether the layout moves to a compared storepoint or to
    // the newest one.
    create("C", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {a});
    // The comparison dialog hands over a list without the active storepoint.
    layout->setComparisons({ComparedStorepoint(b, wxColour(0, 0, 255), "B")}, nullptr);
    // A null active storepoint in setComparisons leaves the old one in place, so A is active here
    // without an entry of its own.
    ASSERT_EQ(layout->getActiveStorepoint(), a);
    ASSERT_TRUE(m_pm.removeStorepoint(a));
    // A had no entry to remove, and the layout must let go of it all the same. The remaining
    // comparison, B, takes over ahead of the newer C.
    EXPECT_EQ(layout->getActiveStorepoint(), b);
    EXPECT_EQ(compared(*layout), "B");
}

TEST_F(ProjectManagerTest, ClearComparisonsLeavesOnlyTheNewest)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    LayoutPtr const layout = layoutShowing("L", {a, b});
    layout->setModified(false);
    layout->clearComparisons();
    // C was not compared before. Clearing does not empty the list but starts it again from the
    // newest storepoint, even with tracking off.
    EXPECT_EQ(compared(*layout), "C");
    EXPECT_EQ(layout->getActiveStorepoint(), c);
    EXPECT_TRUE(layout->isModified());
}

TEST_F(ProjectManagerTest, BranchedLayoutCopiesSettingsAndFollowsTheProjectOnItsOwn)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    StorepointPtr const c = create("C", T + pt::hours(2));
    auto source = std::make_shared<LayoutData>("Source", &m_pm);
    source->setTrackNewest(false);
    source->setComparisons({ComparedStorepoint(a, wxColour(1, 2, 3), "First"),
                            ComparedStorepoint(b, wxColour(4, 5, 6), "Second")},
                           a);
    source->setWorkRemaining(true);
    source->customRowSize = 24;
    source->rowBackground = wxColour(10, 20, 30);
    source->showRelationships = false;
    source->currentView = NETWORK_VIEW;
    source->schedulingOptions().useDataDate = true;
    // Setting the options marks the layout as changed, so the flag is cleared before the copy is
    // made.
    source->setModified(false);
    int sourceSwitches = 0;
    source->subscribeActiveStorepointSwitched([&](StorepointPtr const&) { ++sourceSwitches; });

    LayoutPtr const copy = source->branch("Copy");
    EXPECT_EQ(copy->name(), "Copy");
    EXPECT_EQ(source->name(), "Source");
    EXPECT_EQ(copy->projectManager(), &m_pm);
    EXPECT_FALSE(copy->getTrackNewest());
    EXPECT_EQ(copy->getActiveStorepoint(), a);
    ASSERT_EQ(compared(*copy), "A B");
    EXPECT_EQ(copy->getComparisons()[1].colour, wxColour(4, 5, 6));
    EXPECT_EQ(copy->getComparisons()[1].listName, "Second");
    EXPECT_TRUE(copy->workRemaining());
    EXPECT_EQ(copy->customRowSize, 24);
    EXPECT_EQ(copy->rowBackground, wxColour(10, 20, 30));
    EXPECT_FALSE(copy->showRelationships);
    EXPECT_EQ(copy->currentView, NETWORK_VIEW);
    EXPECT_TRUE(copy->schedulingOptions().useDataDate);
    EXPECT_EQ(copy->rowFont(), source->rowFont());
    EXPECT_FALSE(copy->isModified());

    // The source's listeners stay with the source.
    ASSERT_TRUE(copy->setActiveStorepoint(c, false));
    // The listener was subscribed to the source, so a switch in the copy must not reach it, and
    // the source's own comparisons stay as they were.
    EXPECT_EQ(sourceSwitches, 0);
    EXPECT_EQ(compared(*source), "A B");

    // The copy holds its own subscriptions: they outlive the source.
    source.reset();
    ASSERT_TRUE(m_pm.removeStorepoint(b));
    // The copy held A, B and C after its own switch. The removal of B reaches it although the
    // source is gone, and C stays active.
    EXPECT_EQ(compared(*copy), "A C");
    EXPECT_EQ(copy->getActiveStorepoint(), c);
}

TEST_F(ProjectManagerTest, AssignedLayoutFollowsTheProject)
{
    StorepointPtr const a = create("A", T);
    StorepointPtr const b = create("B", T + pt::hours(1));
    LayoutPtr const source = layoutShowing("Source", {a, b});
    ProjectManager elsewhere;
    // Bound to another project at first, so the assignment has to move it.
    auto target = std::make_shared<LayoutData>("Target", &elsewhere);
    *target = *source;
    EXPECT_EQ(target->projectManager(), &m_pm);
    // The removal happens in the source's project. The target can only react if the assignment
    // also subscribed it there.
    ASSERT_TRUE(m_pm.removeStorepoint(a));
    EXPECT_EQ(compared(*target), "B");
    EXPECT_EQ(target->getActiveStorepoint(), b);
}

TEST(LayoutNameLess, OrdersByCodePoint)
{
    // Only the names are compared, so the layouts need no project.
    auto const layout = [](char const* name) { return std::make_shared<LayoutData>(name, nullptr); };
    LayoutPtr const zeta = layout("Zeta");
    LayoutPtr const alpha = layout("alpha");
    LayoutPtr const ten = layout("Layout 10");
    LayoutPtr const nine = layout("Layout 9");
    // 'Z' is 0x5A and 'a' is 0x61, so capitals come before small letters whatever the alphabet
    // says.
    EXPECT_TRUE(layout_name_less(zeta, alpha));
    EXPECT_FALSE(layout_name_less(alpha, zeta));
    // A name is not less than itself, as standard sorting requires of its comparison.
    EXPECT_FALSE(layout_name_less(zeta, zeta));
    // Digits are compared one by one, not as numbers: '1' is below '9', so "Layout 10" comes
    // before "Layout 9".
    EXPECT_TRUE(layout_name_less(ten, nine));
}

} // namespace

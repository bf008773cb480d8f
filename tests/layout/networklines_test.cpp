/*
 * Checks how a layout keeps a line number for each activity in the network diagram, and how the
 * diagram is organised from those numbers. The first tests read, set, shift, save and load the map
 * of lines; the next ones compute new lines by grouping on activity codes and packing activities
 * that don't collide, which returns a map and leaves the stored one untouched. The last tests let
 * a NetworkOrganization turn the stored lines into nodes, relationship lines and floating copies.
 * Its results reflect the layout as it was at the latest organize(), so tests set lines and
 * filters before calling it.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "layout/networklines.h"
#include "libschedule/src/baseunit.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

using Lines = std::map<std::string, int>;

// A project with exactly one storepoint, which is at once the active and the newest. Looking one
// up by uuid finds nothing, and both subscriptions connect to the same signal, which no code here
// fires.
class SingleStorepointProject : public ProjectAccess {
public:
    SingleStorepointProject() : storepoint(std::make_shared<Storepoint>("S", nullptr, true)), all{storepoint}
    {
    }
    schedule::BaseUnit baseUnit() const override { return schedule::Days; }
    wxString projectTitle() const override { return "Bridge"; }
    Storepoint* activeLayoutStorepoint() const override { return storepoint.get(); }
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return storepoint; }
    bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override { return s == storepoint; }
    std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return all; }
    std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const&) const override { return nullptr; }
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override
    {
        return signal.connect(slot);
    }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override
    {
        return signal.connect(slot);
    }

    // Must stay declared before the vector, since members are initialised in the order of their
    // declaration and the vector is filled from this pointer.
    std::shared_ptr<Storepoint> storepoint;
    std::vector<std::shared_ptr<Storepoint>> all;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> signal;
};

// Days are counted from 1, so day(1) is midnight on the first of January 2026. Zero and negative
// numbers run back into December, which the backwards activities need: day(-2) is the 29th.
boost::posix_time::ptime day(int d)
{
    return boost::posix_time::ptime(boost::gregorian::date(2026, 1, 1) + boost::gregorian::days(d - 1));
}

class NetworkLinesTest : public ::testing::Test {
protected:
    NetworkLinesTest() : m_layout(std::make_shared<LayoutData>("L", &m_project))
    {
        // Gives the layout the project's storepoint to show. A layout that has none can't be
        // organised, as the last test shows.
        m_layout->setNewestAsActive();
    }

    ActivityManager& manager() { return *m_project.storepoint->activityManager(); }

    // The pointer returned is to the manager's own activity, not to the local one, which ends with
    // the call. It is good until the activities are cleared.
    Activity const* add(char const* id, int start, int finish, Activity::Type type = Activity::Task,
                        char const* description = "")
    {
        Activity activity(id);
        activity.setType(type);
        activity.setDescription(description);
        activity.setCurrentStart(day(start));
        // Other types have a single date, so for them the finish argument is ignored.
        if (type == Activity::Task || type == Activity::Hammock)
            activity.setCurrentFinish(day(finish));
        return manager().createActivity(activity);
    }

    // Replaces the whole map, so lines from an earlier step don't linger. It goes through
    // replaceNetworkLines because that takes negative lines, which setNetworkLine refuses, and
    // because it leaves the modified flag alone.
    void setLines(Lines const& lines)
    {
        LayoutData::NetworkLineMap map;
        for (auto const& entry : lines)
            map[wxString::FromUTF8(entry.first.c_str())] = entry.second;
        m_layout->replaceNetworkLines(map);
    }

    // Turns the layout's map into a plain sorted one, so that a test can compare it with a literal
    // whatever order the entries come in.
    static Lines toLines(LayoutData::NetworkLineMap const& map)
    {
        Lines lines;
        for (auto const& entry : map)
            lines[entry.first.utf8_string()] = entry.second;
        return lines;
    }

    Lines lines() const { return toLines(m_layout->networkLines); }

    std::vector<Activity const*> all()
    {
        std::vector<Activity const*> activities;
        manager().getAllActivities(activities);
        return activities;
    }

    // The grouping levels, in order, on codes with their values in the given order.
    void group(std::vector<std::pair<wxString, std::vector<wxString>>> const& codes)
    {
        std::vector<wxString> names;
        for (auto const& code : codes) {
            // The code has to exist before values can be added to it, and both before the layout
            // is told to group by it. The first name becomes the outermost level.
            manager().addNewCode(code.first);
            for (wxString const& value : code.second)
                manager().addNewValue(code.first, value);
            names.push_back(code.first);
        }
        m_layout->syncCodes(names);
    }

    // Declared before the layout, which is constructed with its address; being destroyed in
    // reverse order, the layout also goes first.
    SingleStorepointProject m_project;
    std::shared_ptr<LayoutData> m_layout;
};

} // namespace

// ---- Lines of single activities

TEST_F(NetworkLinesTest, MissingLinesAreGivenTheLineBelowTheLowestInUseWithoutMarkingTheLayout)
{
    m_layout->setModified(false);
    EXPECT_EQ(1, m_layout->getNetworkLine("A"));
    EXPECT_EQ(2, m_layout->getNetworkLine("B"));
    EXPECT_EQ(1, m_layout->getNetworkLine("A"));
    EXPECT_EQ((Lines{{"A", 1}, {"B", 2}}), lines());
    EXPECT_FALSE(m_layout->isModified());

    // Lines at or above the top never lower the next line.
    setLines({{"A", -3}, {"B", 0}});
    EXPECT_EQ(0, m_layout->getHighestNetworkLine());
    EXPECT_EQ(1, m_layout->getNetworkLine("C"));
    setLines({});
    EXPECT_EQ(0, m_layout->getHighestNetworkLine());
}

TEST_F(NetworkLinesTest, LinesForActivitiesAreHandedOutInTheirOrder)
{
    Activity const* x = add("X1", 1, 2);
    Activity const* y = add("Y1", 1, 2);
    Activity const* z = add("Z1", 1, 2);
    setLines({{"Z1", 4}});
    // The highest line in use is 4, so Y1, asked for first, gets 5 and X1 gets 6, while Z1 keeps
    // its own. The new lines are stored as well as returned.
    EXPECT_EQ((Lines{{"Y1", 5}, {"X1", 6}, {"Z1", 4}}), toLines(m_layout->getNetworkLines({y, x, z})));
    EXPECT_EQ((Lines{{"Y1", 5}, {"X1", 6}, {"Z1", 4}}), lines());
    Activity const* w = add("W1", 1, 2);
    // The result follows the order of the request: X1 has 6, W1 is new and gets 7, Y1 has 5.
    EXPECT_EQ((std::vector<int>{6, 7, 5}), m_layout->networkLinesInOrder({x, w, y}));
    EXPECT_EQ((Lines{{"Y1", 5}, {"X1", 6}, {"Z1", 4}, {"W1", 7}}), lines());
}

TEST_F(NetworkLinesTest, SettingRefusesNegativeLinesAndKeepsUnnamedEntries)
{
    setLines({{"A", 3}, {"B", 4}});
    m_layout->setModified(false);
    // A negative line is refused without a trace: the entry keeps its value and the flag stays
    // clear. Zero, tried next, is accepted.
    m_layout->setNetworkLine("A", -1);
    EXPECT_EQ((Lines{{"A", 3}, {"B", 4}}), lines());
    EXPECT_FALSE(m_layout->isModified());

    m_layout->setNetworkLine("A", 0);
    EXPECT_TRUE(m_layout->isModified());
    // Entries are merged one by one. B is overwritten, C is added, D is skipped for its negative
    // line without stopping the others, and A, which isn't named, keeps its 0.
    m_layout->setNetworkLines({{"B", 7}, {"C", 1}, {"D", -2}});
    EXPECT_EQ((Lines{{"A", 0}, {"B", 7}, {"C", 1}}), lines());

    m_layout->setModified(false);
    // Replacing drops whatever is not in the new map and, unlike the setters, does not mark the
    // layout.
    m_layout->replaceNetworkLines({{"E", 2}});
    EXPECT_EQ((Lines{{"E", 2}}), lines());
    EXPECT_FALSE(m_layout->isModified());
}

TEST_F(NetworkLinesTest, ErasingLines)
{
    Activity const* a = add("A1", 1, 2);
    setLines({{"A1", 1}, {"B1", 2}, {"C1", 3}});
    EXPECT_TRUE(m_layout->eraseNetworkLine(a));
    {
        // The capture lives only in this block, around the second erase, where A1 no longer has an
        // entry.
        LogCapture log;
        EXPECT_FALSE(m_layout->eraseNetworkLine(a));
        EXPECT_TRUE(log.contains(google::GLOG_WARNING,
                                 "Trying to remove network line for activity 'A1' that has none"));
    }
    // One id that has a line is enough for success here; the unknown one beside it does no harm.
    EXPECT_TRUE(m_layout->eraseNetworkLines({"B1", "Unknown"}));
    EXPECT_EQ((Lines{{"C1", 3}}), lines());
}

TEST_F(NetworkLinesTest, InjectingOpensEmptyLinesAndRenumbersOnlyWhenLinesLeaveTheTop)
{
    struct Case {
        Lines before;
        int at;
        int count;
        bool below;
        Lines after;
    };
    Case const cases[] = {
        {{{"A", 1}, {"B", 2}, {"C", 5}}, 2, 2, true, {{"A", 1}, {"B", 2}, {"C", 7}}},
        {{{"A", 1}, {"B", 2}, {"C", 5}}, 2, 2, false, {{"A", 1}, {"B", 4}, {"C", 7}}},
        {{{"A", 4}, {"B", 6}}, 6, 2, false, {{"A", 2}, {"B", 6}}},
        {{}, 3, 2, false, {}},
    };
    for (Case const& c : cases) {
        setLines(c.before);
        m_layout->setModified(false);
        m_layout->injectNetworkLines(c.at, c.count, c.below);
        EXPECT_EQ(c.after, lines()) << "at " << c.at << (c.below ? " below" : " above");
        EXPECT_FALSE(m_layout->isModified());
    }
}

// ---- The network_lines element

TEST_F(NetworkLinesTest, WrittenLinesReadBackAndUnknownActivitiesAreDropped)
{
    add("A1", 1, 2);
    add("B1", 1, 2);
    setLines({{"A1", 3}, {"B1", 1}, {"C1", 2}, {"Z1", 0}});
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* parent = document.NewElement("layout");
    document.InsertEndChild(parent);
    // A child that is already there shows that the lines are appended after it, which is why the
    // last child is printed below.
    parent->InsertNewChildElement("earlier");
    EXPECT_TRUE(m_layout->constructNetworkLines(parent));

    // The compact printer puts no line breaks or indents into the text, so it can be compared as
    // one string.
    tinyxml2::XMLPrinter printer(nullptr, true);
    parent->LastChildElement()->Accept(&printer);
    // Lines at the top or above are not written; entries come out in ID order.
    EXPECT_STREQ("<network_lines><network_activity id=\"A1\" line=\"3\"/><network_activity id=\"B1\" "
                 "line=\"1\"/><network_activity id=\"C1\" line=\"2\"/></network_lines>",
                 printer.CStr());

    // An entry that isn't in the element shows that loading replaces the stored lines and doesn't
    // merge into them.
    setLines({{"Old", 5}});
    LogCapture log;
    EXPECT_TRUE(m_layout->loadNetworkLines(parent));
    EXPECT_EQ((Lines{{"A1", 3}, {"B1", 1}}), lines());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid Activity requested \"C1\" (deleted?)"));
}

TEST_F(NetworkLinesTest, ReadingKeepsEveryValueAsAtoiReadsIt)
{
    tinyxml2::XMLDocument document;
    document.Parse("<layout><network_lines>"
                   "<network_activity id=\"A\" line=\"4\"/><other id=\"X\" line=\"1\"/>"
                   "<network_activity id=\"B\" line=\"-2\"/><network_activity id=\"C\" line=\"7th\"/>"
                   "<network_activity id=\"D\" line=\"x\"/><network_activity id=\"E\"/>"
                   "<network_activity line=\"6\"/><network_activity id=\"A\" line=\"9\"/>"
                   "</network_lines><network_lines><network_activity id=\"F\" line=\"1\"/></network_lines>"
                   "</layout>");
    ASSERT_FALSE(document.Error());
    LayoutData::NetworkLineMap map{{"Old", 1}};
    // This form fills a plain map and knows no activities, so unknown ids and negative lines stay
    // in. "7th" reads as 7, while "x" and a missing line read as 0; a missing id becomes the empty
    // key. The second A wins with 9. The element of another name and the second network_lines
    // element are passed over.
    EXPECT_TRUE(LayoutData::loadNetworkLines(document.RootElement(), map));
    EXPECT_EQ((Lines{{"A", 9}, {"B", -2}, {"C", 7}, {"D", 0}, {"E", 0}, {"", 6}}), toLines(map));

    tinyxml2::XMLDocument empty;
    empty.Parse("<layout/>");
    // An element without lines counts as success and empties the map, so the nine entries' worth
    // of earlier input can't survive in it.
    EXPECT_TRUE(LayoutData::loadNetworkLines(empty.RootElement(), map));
    EXPECT_TRUE(map.empty());
    // Neither line is below the top, so no entry is written, but the enclosing element still is.
    EXPECT_TRUE(LayoutData::constructNetworkLines(empty.RootElement(), {{"A", 0}, {"B", -1}}));
    tinyxml2::XMLElement const* written = empty.RootElement()->FirstChildElement("network_lines");
    ASSERT_NE(nullptr, written);
    EXPECT_EQ(nullptr, written->FirstChild());
}

// ---- Grouping by activity codes

TEST_F(NetworkLinesTest, WorkedExampleGroupsByTwoLevels)
{
    Activity const* a = add("A1", 1, 2);
    Activity const* b = add("A2", 1, 2);
    Activity const* c = add("A3", 1, 2);
    Activity const* d = add("A4", 1, 2);
    Activity const* e = add("A5", 1, 2);
    group({{"Phase", {"P1", "P2"}}, {"Area", {"A", "B"}}});
    // The none value is an assignment in its own right and sorts before the real values. That
    // differs from A4, which gets no code at all and therefore comes last.
    manager().assignCode("A5", "Phase", ActivityCode::s_noneString);
    manager().assignCode("A2", "Phase", "P1");
    manager().assignCode("A2", "Area", ActivityCode::s_noneString);
    manager().assignCode("A1", "Phase", "P1");
    manager().assignCode("A1", "Area", "A");
    manager().assignCode("A3", "Phase", "P2");
    manager().assignCode("A3", "Area", "B");
    setLines({{"A1", 30}});

    EXPECT_EQ((Lines{{"A5", 2}, {"A2", 4}, {"A1", 6}, {"A3", 8}, {"A4", 10}}),
              toLines(m_layout->groupNetworkLinesByCode()));
    EXPECT_EQ((Lines{{"A1", 30}}), lines());
    // The Gantt order comes from the same levels, so reading the lines from top to bottom gives
    // the same sequence of activities.
    EXPECT_EQ((std::vector<boost::uuids::uuid>{e->getUuid(), b->getUuid(), a->getUuid(), c->getUuid(),
                                               d->getUuid()}),
              m_layout->getAllActivitiesByGanttOrder({a, b, c, d, e}));

    // Values the code lists later come first, whatever the order the activities arrive in.
    manager().getActCode("Phase").reorderValues({"P2", "P1"});
    // With P2 ahead of P1, A3 changes places with the pair A2 and A1. Inside P1 the none value of
    // Area still puts A2 first, and A5 and A4 keep the two ends.
    EXPECT_EQ((Lines{{"A5", 2}, {"A3", 4}, {"A2", 6}, {"A1", 8}, {"A4", 10}}),
              toLines(m_layout->groupNetworkLinesByCode()));
}

TEST_F(NetworkLinesTest, PackingPutsActivitiesOnTheFirstLineTheyFitOn)
{
    // No levels: one group, packed from the first line without gaps. The milestone's description of ten
    // characters takes seven days beside it.
    add("A1", 1, 1, Activity::StartMilestone, "0123456789");
    add("A2", 6, 7);
    add("A3", 9, 10);
    add("A4", 10, 12);
    add("A5", 6, 11);
    EXPECT_EQ((Lines{{"A1", 7}, {"A2", 8}, {"A3", 7}, {"A4", 8}, {"A5", 9}}),
              toLines(m_layout->groupNetworkLinesByCode(all(), 7)));

    // Touching activities share a line only when a relationship joins them.
    ASSERT_EQ(4, manager().createRelationship(Relationship(*manager().getActivityPtr("A3"),
                                                           *manager().getActivityPtr("A4"),
                                                           Relationship::FinishToStart),
                                              false));
    EXPECT_EQ((Lines{{"A1", 7}, {"A2", 8}, {"A3", 7}, {"A4", 7}, {"A5", 9}}),
              toLines(m_layout->groupNetworkLinesByCode(all(), 7)));
}

namespace {

// The packing as plainly as it can be said: each activity, in the layout's order, on the first line on which
// it fits with every activity already there, or on a new line; numbered from the first line.
Lines plainPacking(ActivityManager const& manager, std::vector<Activity const*> const& order, int firstLine)
{
    // The finish is that of the room taken on the line, which for a milestone or flag reaches
    // beyond its date.
    struct Node {
        Activity const* activity;
        boost::posix_time::ptime start;
        boost::posix_time::ptime finish;
    };
    auto fits = [&manager](Node const& a, Node const& b) {
        // The comparison is strict, so activities that share just an end point don't overlap. They
        // are left to the rule on touching below, which asks for a direct relationship.
        if (a.start < b.finish && b.start < a.finish)
            return false;
        bool const touch = a.start == b.finish || a.finish == b.start;
        return !touch || manager.isDirectlyRelated(a.activity, b.activity);
    };
    std::vector<std::vector<Node>> lines;
    for (Activity const* activity : order) {
        boost::posix_time::ptime finish = activity->getCurrentFinish();
        if (activity->isSingleDated()) {
            // Three quarters of a unit per character, cut down to whole units: 12 characters take
            // 9, 10 take 7, and a single one takes none.
            int const units =
                static_cast<int>(0.75 * static_cast<double>(activity->getDescription().length()));
            schedule::operator+=(finish, schedule::BaseSpan(units, activity->getBaseUnit()));
        }
        Node const node{activity, activity->getCurrentStart(), finish};
        // Compares with every node on every line and keeps no index of any kind. That is slow but
        // leaves nothing to get wrong, which is what makes it a yardstick for the layout's own
        // packing.
        auto const line = std::find_if(lines.begin(), lines.end(), [&](std::vector<Node> const& nodes) {
            return std::all_of(nodes.begin(), nodes.end(),
                               [&](Node const& other) { return fits(node, other); });
        });
        if (line != lines.end())
            line->push_back(node);
        else
            lines.push_back({node});
    }
    Lines numbered;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (Node const& node : lines[line])
            numbered[node.activity->getId().utf8_string()] = firstLine + static_cast<int>(line);
    }
    return numbered;
}

} // namespace

// Builds random schedules of several shapes and expects the layout's packing to match plainPacking
// activity by activity. Both work through the activities in the same order, since a different
// order would lead to different lines even with the same rules.
TEST_F(NetworkLinesTest, PackingPutsEveryActivityWhereTryingEveryLineWould)
{
    struct Shape {
        char const* name;
        int activities;
        int days;    // starts spread over this many days
        int longest; // durations of 0 to this many days
        int relatedPer100;
        bool backwards; // some finishes before their starts
    };
    Shape const shapes[] = {
        {"a crowd of short activities", 400, 30, 3, 20, false},
        {"long activities over a long span", 300, 400, 60, 10, false},
        {"chains that touch", 300, 60, 2, 80, false},
        {"all on a few days", 300, 3, 1, 30, false},
        {"some backwards", 200, 20, 5, 20, true},
    };
    for (Shape const& shape : shapes) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
            // Frees the activities of the previous round. Pointers to them are dead from here on,
            // which is why the list of made activities is created anew in each round.
            manager().clearActivities();
            // The fixed seed makes a failing round repeatable with the same standard library. The
            // distribution's results may differ between libraries, and adding or moving a draw
            // changes everything drawn after it.
            std::mt19937 random(seed);
            auto pick = [&random](int from, int to) {
                return std::uniform_int_distribution<int>(from, to)(random);
            };
            std::vector<Activity const*> made;
            for (int n = 0; n < shape.activities; ++n) {
                // The random digit in front makes the order of the ids differ from the order of
                // creation, and the running number behind it keeps them unique.
                std::string const id = "N" + std::to_string(pick(0, 9)) + "-" + std::to_string(n);
                int const start = pick(1, shape.days);
                int const length = pick(0, shape.longest);
                // One in ten is a milestone or flag, whose description takes room beside it.
                auto const type = pick(0, 9) == 0 ? static_cast<Activity::Type>(pick(1, 4)) : Activity::Task;
                std::string const description(static_cast<std::size_t>(pick(0, 12)), 'd');
                // In the backwards shape about one activity in five finishes one to three days
                // before it starts; the others finish after their drawn length, which may be 0.
                int const finish = shape.backwards && pick(0, 4) == 0 ? start - pick(1, 3) : start + length;
                made.push_back(add(id.c_str(), start, finish, type, description.c_str()));
            }
            for (int n = 1; n < shape.activities; ++n) {
                if (pick(0, 99) >= shape.relatedPer100)
                    continue;
                // The predecessor is drawn from the activities made earlier, so links run from
                // lower to higher numbers and can't form a loop.
                Activity const* const before = made[static_cast<std::size_t>(pick(0, n - 1))];
                manager().createRelationship(
                    Relationship(before, made[static_cast<std::size_t>(n)], Relationship::FinishToStart),
                    true);
            }
            // The layout names its order by uuid, so each one is looked up among the made
            // activities to get the pointers that plainPacking takes.
            std::vector<boost::uuids::uuid> const uuids = m_layout->getAllActivitiesByGanttOrder(all());
            std::vector<Activity const*> order;
            for (boost::uuids::uuid const& uuid : uuids) {
                auto const found = std::find_if(made.begin(), made.end(),
                                                [&uuid](Activity const* a) { return a->getUuid() == uuid; });
                // Stops the test before the end iterator would be dereferenced.
                ASSERT_NE(found, made.end());
                order.push_back(*found);
            }
            EXPECT_EQ(plainPacking(manager(), order, 3),
                      toLines(m_layout->groupNetworkLinesByCode(all(), 3)));
        }
    }
}

TEST_F(NetworkLinesTest, ActivitiesThatAllOverlapTakeALineEachInTheirOrder)
{
    // A schedule not scheduled yet: every activity starts on the same day.
    int const count = 20000;
    // All of them run from day 1 to 6, so no two can share a line. Trying each line in turn would
    // come to 20000 * 19999 / 2, nearly 200 million vain attempts, so this also puts the search
    // for a free line under load.
    for (int n = 1; n <= count; ++n)
        add(("A" + std::to_string(n)).c_str(), 1, 6);
    LayoutData::NetworkLineMap const lines = m_layout->groupNetworkLinesByCode();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    std::vector<boost::uuids::uuid> const order = m_layout->getAllActivitiesByGanttOrder(all());
    int line = 2;
    std::vector<Activity const*> const activities = all();
    // An index by uuid, because searching the list for each of the 20000 activities would be
    // quadratic.
    std::map<boost::uuids::uuid, Activity const*> byUuid;
    for (Activity const* activity : activities)
        byUuid[activity->getUuid()] = activity;
    for (boost::uuids::uuid const& uuid : order)
        EXPECT_EQ(lines.at(byUuid.at(uuid)->getId()), line++);
}

TEST_F(NetworkLinesTest, GroupingTellsItsProgressAndStopsWhenAsked)
{
    // Starts are spread over seven days and each activity lasts two, so the packing meets
    // overlapping, touching and separate activities.
    for (int n = 1; n <= 1000; ++n)
        add(("A" + std::to_string(n)).c_str(), 1 + n % 7, 3 + n % 7);
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // The callback is given the steps done and the total, and returns whether to go on. A run that
    // is not stopped has to give the same lines as one without a callback.
    auto const result = m_layout->groupNetworkLinesByCode([&told](std::size_t done, std::size_t total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(toLines(*result), toLines(m_layout->groupNetworkLinesByCode()));
    // Told as it goes, each activity counted three times (into its group, onto its line, numbered).
    ASSERT_GE(told.size(), 10u);
    // The total stays at 3 * 1000 from the first call to the last, and the count rises strictly,
    // so a progress bar neither jumps back nor passes its end.
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, 3000u);
        EXPECT_LE(told[i].first, 3000u);
        if (i > 0) {
            EXPECT_GT(told[i].first, told[i - 1].first);
        }
    }

    // Stopped in the packing: nothing comes of it and the layout is as it was.
    setLines({{"A1", 5}});
    std::size_t calls = 0;
    auto const stopped = m_layout->groupNetworkLinesByCode([&calls](std::size_t done, std::size_t total) {
        ++calls;
        // Turns false once 1500 of the 3000 steps are done. The first 1000 put activities into
        // groups and the next 1000 put them on lines, so this lands in the middle of the packing.
        return done < total / 2;
    });
    EXPECT_FALSE(stopped);
    // More than one call shows that the run had begun and was stopped on the way, not at the first
    // question.
    EXPECT_GT(calls, 1u);
    EXPECT_EQ((Lines{{"A1", 5}}), lines());
}

TEST_F(NetworkLinesTest, GroupsAreSeparatedByOneEmptyLineAndUnassignedComesLast)
{
    group({{"Phase", {"P1", "P2"}}});
    // P1 needs two lines, P2 one, and the unassigned group three.
    for (char const* id : {"A1", "A2", "A3", "A4", "A5", "A6"})
        add(id, 1, 3);
    manager().assignCode("A1", "Phase", "P1");
    manager().assignCode("A2", "Phase", "P1");
    manager().assignCode("A3", "Phase", "P2");
    EXPECT_EQ((Lines{{"A1", 2}, {"A2", 3}, {"A3", 5}, {"A4", 7}, {"A5", 8}, {"A6", 9}}),
              toLines(m_layout->groupNetworkLinesByCode()));
}

TEST_F(NetworkLinesTest, AVanishedCodeIsDroppedFromTheLevelsInsteadOfThrowing)
{
    add("A2", 1, 3);
    add("A1", 1, 3);
    add("A10", 1, 3);
    group({{"Phase", {"P1"}}, {"Area", {"N"}}});
    manager().assignCode("A10", "Phase", "P1");
    manager().assignCode("A1", "Area", "N");
    // Deleted after the layout was told to group by it, so the layout's levels still name a code
    // that the manager no longer has.
    manager().deleteActivityCode("Phase");

    LayoutData::NetworkLineMap lines;
    EXPECT_NO_THROW(lines = m_layout->groupNetworkLinesByCode());
    EXPECT_EQ((Lines{{"A1", 2}, {"A2", 4}, {"A10", 5}}), toLines(lines));

    // Without grouping the Gantt order is the layout's sort.
    manager().deleteActivityCode("Area");
    // Passed in the order A10, A2, A1 to show that the result doesn't depend on it. The expected
    // order is A1, A2, A10, so the number in an id counts as a number and 10 comes after 2.
    std::vector<Activity const*> activities{*manager().getActivityPtr("A10"), *manager().getActivityPtr("A2"),
                                            *manager().getActivityPtr("A1")};
    std::vector<boost::uuids::uuid> order;
    EXPECT_NO_THROW(order = m_layout->getAllActivitiesByGanttOrder(std::vector<Activity const*>(activities)));
    EXPECT_EQ((std::vector<boost::uuids::uuid>{activities[2]->getUuid(), activities[1]->getUuid(),
                                               activities[0]->getUuid()}),
              order);
}

// ---- The network organisation

namespace {

// Hands the organisation whatever layout and notes a test has put in. It doesn't own the notes, so
// they have to outlive the organize() call that uses them.
class FixedContext : public OrganizationContext {
public:
    std::shared_ptr<LayoutData> activeLayout() const override { return layout; }
    std::vector<CpmNoteAnchor*> cpmNotes() const override { return notes; }

    std::shared_ptr<LayoutData> layout;
    std::vector<CpmNoteAnchor*> notes;
};

// One unit of x per day from the first of January.
class DayMapper : public DateMapper {
public:
    double toX(boost::posix_time::ptime const& date) const override
    {
        // Whole days since the first of January, ten units each. The division is done in integers
        // and drops part of a day: day 4 is three days on and lies at 30.0.
        return static_cast<double>((date - day(1)).hours() / 24) * 10.0;
    }
};

// Keeps what the organisation passes to setOrigin so that a test can read it afterwards.
class NetworkNote : public CpmNoteAnchor {
public:
    explicit NetworkNote(Activity const* activity) : m_activity(activity) {}
    Activity const* activity() const override { return m_activity; }
    void setOrigin(int y, ViewLayout view) override
    {
        origin = y;
        originView = view;
    }

    // Starts at a line and a view that the tests don't expect, so a note that organize() left out
    // would stand out.
    int origin = 99;
    ViewLayout originView = BAR_CHART_VIEW;

private:
    Activity const* m_activity;
};

// The context and the mapper are declared before the organisation, because it is constructed with
// them. The context is asked again at each organize(), so a test can exchange its layout or notes
// between two calls.
class NetworkOrganizationTest : public NetworkLinesTest {
protected:
    NetworkOrganizationTest() : m_organization(m_context, m_mapper) { m_context.layout = m_layout; }

    // The downcast holds because a network organisation keeps its activities as network nodes. Use
    // it after organize() and for shown activities, since the tests go straight through the
    // pointer.
    OrganizedNetworkActivity const* node(Activity const* activity) const
    {
        return static_cast<OrganizedNetworkActivity const*>(m_organization.getOrganizedActivity(activity));
    }

    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (Activity const* activity : m_organization.getOrganizedActivities())
            ids.push_back(activity->getId().utf8_string());
        return ids;
    }

    FixedContext m_context;
    DayMapper m_mapper;
    NetworkOrganization m_organization;
};

} // namespace

TEST_F(NetworkOrganizationTest, EmptyBeforeOrganizingAndOneLineForAnEmptySchedule)
{
    EXPECT_EQ(0u, m_organization.getVerticalLineCount());
    EXPECT_EQ(0.0, m_organization.getVisualViewHeight());
    // An empty schedule is no failure: one line of the default height 40 remains, so the view
    // still has a size. Before the first organize() there are no lines at all.
    EXPECT_TRUE(m_organization.organize());
    EXPECT_EQ(1u, m_organization.getVerticalLineCount());
    EXPECT_EQ(40.0, m_organization.getVisualViewHeight());
    EXPECT_EQ(40.0, m_organization.getVerticalLineHeight(-5));
    EXPECT_TRUE(m_organization.items().empty());
}

TEST_F(NetworkOrganizationTest, NodesSitOnTheirLinesAndActivitiesWithoutOneAreGivenOne)
{
    Activity const* a3 = add("A3", 1, 2);
    Activity const* a1 = add("A1", 1, 2);
    Activity const* a2 = add("A2", 1, 2);
    Activity const* a4 = add("A4", 1, 2);
    // A4 has no entry, so organize() gives it the line below the highest, 6 + 1 = 7, and stores it
    // in the layout. Seven lines of 40 then make a view 280 high.
    setLines({{"A1", 1}, {"A2", 3}, {"A3", 6}});
    ASSERT_TRUE(m_organization.organize());
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4"}), shownIds());
    EXPECT_EQ(4u, m_organization.shownActivityCount());
    // A4 had no line and was given the one below the lowest.
    EXPECT_EQ(7, m_layout->networkLines.at("A4"));
    EXPECT_EQ(7u, m_organization.getVerticalLineCount());
    EXPECT_EQ(280.0, m_organization.getVisualViewHeight());
    EXPECT_EQ(3, m_organization.findActivityVerticalLine(a2));
    EXPECT_EQ(7, m_organization.findActivityVerticalLine(a4));
    EXPECT_EQ(-1, m_organization.findActivityVerticalLine(nullptr));
    EXPECT_EQ(a1, node(a1)->getActiveActivity());
    EXPECT_TRUE(node(a3)->m_shown);
    // Only activities stored with a negative line count as unassigned. A4 merely lacked an entry
    // and has one by now.
    std::vector<OrganizedNetworkActivity*> unassigned;
    EXPECT_TRUE(m_organization.getUnassignedActivities(unassigned));
    EXPECT_TRUE(unassigned.empty());
}

TEST_F(NetworkOrganizationTest, NodesWithoutALineAreRankedBelowAllLines)
{
    Activity const* a1 = add("A1", 1, 2);
    Activity const* a2 = add("A2", 1, 2);
    Activity const* a3 = add("A3", 1, 2);
    // A negative entry means that the activity deliberately has no line, so it isn't given one as
    // a missing entry would be. Whatever the value, the node shows -1.
    setLines({{"A1", -1}, {"A2", 4}, {"A3", -5}});
    NetworkNote first(a1);
    NetworkNote second(a3);
    NetworkNote onLine(a2);
    m_context.notes = {&first, &second, &onLine};
    ASSERT_TRUE(m_organization.organize());
    EXPECT_EQ(0, node(a1)->m_unassignedIndex);
    EXPECT_EQ(1, node(a3)->m_unassignedIndex);
    EXPECT_EQ(-1, node(a3)->m_line);
    EXPECT_EQ(3.0, m_organization.unassignedLines());
    EXPECT_EQ(7u, m_organization.getVerticalLineCount());
    EXPECT_EQ(5, m_organization.findActivityVerticalLine(a1));
    EXPECT_EQ(6, m_organization.findActivityVerticalLine(a3));
    // A note on an unassigned activity gets minus the rank as its origin, so 0 and -1, while a
    // note on an activity with a line gets that line.
    EXPECT_EQ(0, first.origin);
    EXPECT_EQ(-1, second.origin);
    EXPECT_EQ(4, onLine.origin);
    EXPECT_EQ(NETWORK_VIEW, second.originView);
    std::vector<OrganizedNetworkActivity*> unassigned;
    m_organization.getUnassignedActivities(unassigned);
    ASSERT_EQ(2u, unassigned.size());
    EXPECT_EQ(a1, unassigned[0]->getActiveActivity());
    EXPECT_EQ(a3, unassigned[1]->getActiveActivity());
}

TEST_F(NetworkOrganizationTest, RelationshipLinesLeadOnlyToShownSuccessors)
{
    Activity const* a1 = add("A1", 1, 2);
    Activity const* a2 = add("A2", 2, 3);
    Activity const* a3 = add("A3", 2, 3);
    Activity const* a4 = add("A4", 2, 3);
    setLines({{"A1", 1}, {"A2", 2}, {"A3", 3}, {"A4", -1}});
    Relationship toA2(a1, a2, Relationship::FinishToStart);
    toA2.m_lag = schedule::BaseSpan(2, schedule::Days);
    ASSERT_EQ(4, manager().createRelationship(toA2, false));
    ASSERT_EQ(4, manager().createRelationship(Relationship(a1, a3, Relationship::StartToStart), false));
    ASSERT_EQ(4, manager().createRelationship(Relationship(a1, a4, Relationship::FinishToStart), false));

    // Retained logic: a line from A2 to A4 is drawn at A2's node; the one into the hidden A3 is not.
    manager().retainedLogicRelationships().insert(Relationship(a2, a4, Relationship::StartToStart));
    manager().retainedLogicRelationships().insert(Relationship(a2, a3, Relationship::FinishToStart));

    // Hides A3 alone. It stays in the schedule and keeps its relationships, so the tests below can
    // tell a hidden successor from a missing one.
    ActivityFilter filter("Not A3", true);
    StringCriteria const criteria("ID", "Is Not Equal To", "A3", "");
    filter.addCriteria(&criteria);
    AppliedFilters filters(nullptr);
    filters.addFilter(FilterOption(filter, true, FilterOption::Include));
    m_layout->setAppliedFilters(filters);

    ASSERT_TRUE(m_organization.organize());
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A4"}), shownIds());
    auto const& lines = node(a1)->m_relationships;
    // A1 has three relationships, but the one to the hidden A3 gives no line.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(a2, lines[0].successor);
    EXPECT_EQ(2, lines[0].successorLine);
    EXPECT_EQ(schedule::BaseSpan(2, schedule::Days), lines[0].lag);
    EXPECT_EQ(Relationship::FinishToStart, lines[0].type);
    EXPECT_FALSE(lines[0].retainedLogic);
    EXPECT_EQ(a4, lines[1].successor);
    // A successor without a line of its own is marked with 0 here, so drawing code has to go
    // through displayLine to find where the line ends.
    EXPECT_EQ(0, lines[1].successorLine);
    // A4 has no line: it is drawn below the highest line (2) and one empty line, on line 4.
    EXPECT_EQ(4, m_organization.displayLine(*node(a4)));
    EXPECT_EQ(4, m_organization.displayLine(lines[1]));
    // A paint of line 3 meets no node but the lines into A4 that cross it.
    auto near = [this](double first, double last) {
        std::vector<OrganizedItem*> items;
        m_organization.itemsNearLines(first, last, items);
        std::vector<Activity const*> activities;
        // The cast is good because no floating copies or other items are in play, just activities.
        for (OrganizedItem* item : items)
            activities.push_back(static_cast<OrganizedActivity*>(item)->getActiveActivity());
        return activities;
    };
    EXPECT_EQ((std::vector<Activity const*>{a1, a2}), near(3, 3));
    EXPECT_EQ((std::vector<Activity const*>{a1, a2, a4}), near(4, 9));
    EXPECT_EQ((std::vector<Activity const*>{a1}), near(0, 1));
    EXPECT_TRUE(near(5, 9).empty());

    // This line comes from the manager's retained logic, as A2 has no ordinary relationship of its
    // own, and the flag lets the drawing tell the two apart.
    ASSERT_EQ(1u, node(a2)->m_relationships.size());
    EXPECT_EQ(a4, node(a2)->m_relationships[0].successor);
    EXPECT_TRUE(node(a2)->m_relationships[0].retainedLogic);
    EXPECT_EQ(Relationship::StartToStart, node(a2)->m_relationships[0].type);

    // organize() passes over a hidden successor quietly, but a caller who organises such a
    // relationship directly gets an exception.
    EXPECT_THROW(
        m_organization.organizeRelationship(Relationship(a1, a3, Relationship::StartToStart), false, false),
        std::runtime_error);

    // A separate object with the same ends and type, not given the lag of two days, still removes
    // the line. Relationships are matched by what they join, not by their address.
    Relationship const gone(a1, a2, Relationship::FinishToStart);
    m_organization.removeOrganizedRelationships({&gone});
    ASSERT_EQ(1u, node(a1)->m_relationships.size());
    EXPECT_EQ(a4, node(a1)->m_relationships[0].successor);
}

TEST_F(NetworkOrganizationTest, FloatingCopiesFollowTheMapperAndTheLineHeight)
{
    Activity const* a1 = add("A1", 4, 6);
    Activity const* a2 = add("A2", 1, 2);
    setLines({{"A1", 3}, {"A2", -1}});
    ASSERT_TRUE(m_organization.organize());

    m_organization.floatActivities({a1, a2}, dpoint{5.0, 90.0});
    // Floating A1 again through the list form drops its first copy and makes a new one, so two
    // copies remain. The form for a single activity refuses instead, as shown further down.
    m_organization.floatActivities({a1}, dpoint{5.0, 90.0});
    auto copies = m_organization.getFloatItems({a1, a2});
    ASSERT_EQ(2u, copies.size());
    // Floating copies go wherever they are dragged: every paint considers them.
    std::vector<OrganizedItem*> near;
    m_organization.itemsNearLines(1000, 1000, near);
    EXPECT_EQ(2u, near.size());
    // The second float of A1 replaced its first copy, which now comes after A2's.
    EXPECT_EQ(a2, copies[0]->getActiveActivity());
    EXPECT_EQ(a1, copies[1]->getActiveActivity());
    EXPECT_EQ(30.0, copies[1]->m_position.x);
    EXPECT_EQ(100.0, copies[1]->m_position.y);
    EXPECT_EQ(25.0, copies[1]->m_offset.x);
    EXPECT_EQ(10.0, copies[1]->m_offset.y);
    // Below every line: highest line 3, so two lines further down.
    EXPECT_EQ(200.0, copies[0]->m_position.y);
    EXPECT_TRUE(node(a1)->m_floated);
    // Copies are extra items for the drawing and don't count as shown activities, so A1 and A2 are
    // listed once.
    EXPECT_EQ((std::vector<std::string>{"A1", "A2"}), shownIds());
    EXPECT_EQ(copies[1], m_organization.getFloatItem("A1"));
    // The lookup by id respects upper and lower case.
    EXPECT_EQ(nullptr, m_organization.getFloatItem("a1"));

    {
        LogCapture log;
        EXPECT_FALSE(m_organization.floatActivity(a1, dpoint{1, 2}, dpoint{0, 0}));
        EXPECT_TRUE(
            log.contains(google::GLOG_WARNING, "Trying to float network activity that is already floating"));
    }

    m_organization.unfloatActivities({a1});
    EXPECT_FALSE(node(a1)->m_floated);
    EXPECT_EQ(nullptr, m_organization.getFloatItem("A1"));
    std::size_t const items = m_organization.items().size();
    // Ending a float that has already ended changes nothing, which the unchanged number of items
    // shows.
    m_organization.unfloatActivities({a1});
    EXPECT_EQ(items, m_organization.items().size());

    // Here the caller gives the position itself, and the offset is again the first point minus the
    // second: 50 - 40 = 10 and 60 - 40 = 20.
    EXPECT_TRUE(m_organization.floatActivity(a1, dpoint{50, 60}, dpoint{40, 40}));
    EXPECT_EQ(10.0, m_organization.getFloatItem("A1")->m_offset.x);
    EXPECT_EQ(20.0, m_organization.getFloatItem("A1")->m_offset.y);
    m_organization.unfloatActivity(a1);
    EXPECT_EQ(nullptr, m_organization.getFloatItem("A1"));

    // A reorganise ends the drag.
    ASSERT_TRUE(m_organization.organize());
    EXPECT_TRUE(m_organization.getFloatItems({a2}).empty());
    EXPECT_FALSE(node(a2)->m_floated);

    // Never added to the manager, so the organisation has no node to copy. It answers with false
    // and a warning, not an exception.
    Activity const stranger("X1");
    LogCapture log;
    EXPECT_FALSE(m_organization.floatActivity(&stranger, dpoint{0, 0}, dpoint{0, 0}));
    EXPECT_TRUE(
        log.contains(google::GLOG_WARNING, "Could not find organized network activity 'X1' to float"));
}

TEST_F(NetworkOrganizationTest, AZeroLineHeightStillGivesFinitePositions)
{
    add("A1", 1, 2);
    setLines({{"A1", 2}});
    // Written straight into the field. The organisation takes a height of 0 as 1.0, so the two
    // lines down to A1 make a view 2.0 high.
    m_layout->networkLineHeight = 0;
    ASSERT_TRUE(m_organization.organize());
    EXPECT_EQ(1.0, m_organization.getVerticalLineHeight(0));
    EXPECT_EQ(2.0, m_organization.getVisualViewHeight());
    EXPECT_DOUBLE_EQ(30.0, m_organization.getLastVisibleOrganizedItemPos(10.0, 20.0));
}

TEST_F(NetworkOrganizationTest, ALayoutWithoutItsStorepointGivesAnEmptyDiagramAndAnError)
{
    add("A1", 1, 2);
    // A successful run comes first so that there are items to lose: the failed run has to clear
    // them and not leave the old diagram standing.
    ASSERT_TRUE(m_organization.organize());
    // A layout that was never given a storepoint to show.
    m_context.layout = std::make_shared<LayoutData>("Bare", &m_project);
    LogCapture log;
    EXPECT_FALSE(m_organization.organize());
    EXPECT_TRUE(m_organization.items().empty());
    EXPECT_EQ(0u, m_organization.shownActivityCount());
    EXPECT_EQ(1u, m_organization.getVerticalLineCount());
    EXPECT_GT(log.size(), 0u);

    // With no layout at all there is no line height to ask for, and the organisation falls back on
    // 40.
    m_context.layout.reset();
    EXPECT_FALSE(m_organization.organize());
    EXPECT_EQ(40.0, m_organization.getVerticalLineHeight(1));
}

// Applied-filter stacks, organised items and the bar chart's organisation, all without a display: text is
// measured by a fake that answers a fixed height.
#include "layout/organizations.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include "columns/identitycolumns.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;

// Stands in for a whole project with one storepoint, which is both the newest and the one of the
// active layout. A test that needs more storepoints pushes them into all, which is what
// hasStorepoint and storepoints answer from; storepoint itself stays the same.
class Project : public ProjectAccess {
public:
    Project() : storepoint(std::make_shared<Storepoint>("Base", nullptr, true)), all{storepoint} {}
    schedule::BaseUnit baseUnit() const override { return schedule::Days; }
    wxString projectTitle() const override { return "Bridge"; }
    Storepoint* activeLayoutStorepoint() const override { return storepoint.get(); }
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return storepoint; }
    bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override
    {
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return all; }
    // Lookup by UUID finds nothing in this fake, whatever is in all.
    std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const&) const override { return nullptr; }
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override
    {
        return added.connect(slot);
    }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override
    {
        return removed.connect(slot);
    }

    // Declared ahead of all, because members are initialised in declaration order and the
    // constructor puts this storepoint into all.
    std::shared_ptr<Storepoint> storepoint;
    std::vector<std::shared_ptr<Storepoint>> all;
    // The signals let subscribers connect, but no test emits them: a storepoint pushed into all
    // arrives without any notification.
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> added;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> removed;
};

// Every text is 13.6 high, so every band heading is 21.
class FixedMeasurer : public TextMeasurer {
public:
    // Ten units of width for each character and a fixed height, with the font ignored, so expected
    // positions can be worked out by hand.
    Extent measure(wxString const& text, wxFont const*) const override
    {
        measured.push_back(text.utf8_string());
        return Extent{10.0 * text.length(), 13.6};
    }
    // Mutable because measure is const. It holds each measured text in call order, repeats
    // included, so that tests can check which headings were measured and how often.
    mutable std::vector<std::string> measured;
};

// Remembers the last origin it was given. It starts at -1 in the network view, neither of which
// the bar chart is expected to set, so an anchor that was never placed is told apart from a placed
// one.
class Note : public CpmNoteAnchor {
public:
    explicit Note(Activity const* a) : m_activity(a) {}
    Activity const* activity() const override { return m_activity; }
    void setOrigin(int y, ViewLayout view) override
    {
        origin = y;
        originView = view;
    }
    int origin = -1;
    ViewLayout originView = NETWORK_VIEW;

private:
    Activity const* m_activity;
};

// The layout and notes are read through the context at each organise, so a test changes what the
// chart sees by assigning to the public fields. A null layout makes organize return false. The
// notes are plain pointers to objects the test itself keeps.
class Context : public OrganizationContext {
public:
    std::shared_ptr<LayoutData> activeLayout() const override { return layout; }
    std::vector<CpmNoteAnchor*> cpmNotes() const override { return notes; }
    std::shared_ptr<LayoutData> layout;
    std::vector<CpmNoteAnchor*> notes;
};

// A filter that passes the activities with one of the IDs.
ActivityFilter ids(std::vector<char const*> const& wanted)
{
    // With false one matching criterion is enough. Requiring all of them would pass nothing as
    // soon as two IDs are wanted, since an activity has a single ID.
    ActivityFilter filter("ids", false);
    for (char const* id : wanted) {
        StringCriteria const criteria("ID", "Is Equal To", id, "");
        filter.addCriteria(&criteria);
    }
    return filter;
}

// A project, a layout with default bars and a bar organisation that reads the layout through the
// context. Tests first change the manager and the layout, then call organize, then look at the
// result: changes made after an organise show up at the next one.
class Schedule : public ::testing::Test {
protected:
    Schedule() : m_layout(std::make_shared<LayoutData>("L", &m_project)), m_bars(m_context, m_measurer)
    {
        // The layout needs a key storepoint before anything can be organised; without one organize
        // logs an error and returns false.
        m_layout->setNewestAsActive();
        m_layout->addDefaultBars();
        m_context.layout = m_layout;
    }

    ActivityManager& manager() { return *m_project.storepoint->activityManager(); }
    // The local activity is just a template. The pointer handed back is the one from the manager,
    // and it stays usable after the template is gone, so tests can compare rows and relationships
    // with it by address.
    Activity const* add(char const* id, Activity::Type type = Activity::Task)
    {
        Activity activity(id);
        activity.setType(type);
        return manager().createActivity(activity);
    }
    // Dereferences the lookup without a check, so the ID has to exist in the base storepoint.
    Activity const* find(char const* id) { return *manager().getActivityPtr(id); }
    std::vector<Activity const*> all()
    {
        std::vector<Activity const*> out;
        manager().getAllActivities(out);
        // Sorting by ID gives filter inputs and expected lists a fixed order, whatever order the
        // manager hands the activities over in.
        std::sort(out.begin(), out.end(), [](Activity const* a, Activity const* b) {
            return Activity::idLessThan(a->getId(), b->getId());
        });
        return out;
    }
    // Goes by getOrganizedActivities, which leaves out rows hidden under a rolled-up band, so it
    // differs from walking the tree as row does.
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> out;
        for (Activity const* activity : m_bars.getOrganizedActivities())
            out.push_back(activity->getId().utf8_string());
        return out;
    }
    // The display list as text: bands by value, rows by ID.
    std::vector<std::string> rowTexts() const { return texts(m_bars.rows()); }
    // Static and taking the list as an argument, so it also renders the result of rowsReaching.
    // Whatever is not a band is cast to a bar row, so it must not be given items(), which holds
    // relationship lines too.
    static std::vector<std::string> texts(std::vector<OrganizedItem*> const& rows)
    {
        std::vector<std::string> out;
        for (OrganizedItem const* item : rows) {
            if (item->type() == ORGANIZED_ACTIVITYCODEVALUE)
                out.push_back(
                    "[" + static_cast<OrganizedActivityCodeValue const*>(item)->m_value.utf8_string() + "]");
            else
                out.push_back(static_cast<OrganizedBarActivity const*>(item)
                                  ->getActiveActivity()
                                  ->getId()
                                  .utf8_string());
        }
        return out;
    }
    // Searches the band tree rather than the display list, so it also finds rows hidden under a
    // rolled-up band. Returns null when no band holds the ID, and callers that dereference it rely
    // on the row being there.
    OrganizedBarActivity const* row(char const* id) const
    {
        for (OrganizedItem const* item : m_bars.items()) {
            if (item->type() != ORGANIZED_ACTIVITYCODEVALUE)
                continue;
            // A stack of bands still to visit instead of recursion. Nothing but bands is ever
            // pushed, which is what makes the cast of its last element valid.
            std::vector<OrganizedItem const*> pending{item};
            while (!pending.empty()) {
                auto const* band = static_cast<OrganizedActivityCodeValue const*>(pending.back());
                pending.pop_back();
                for (OrganizedActivity const* r : band->m_activities) {
                    if (r->getActiveActivity()->getId() == id)
                        return static_cast<OrganizedBarActivity const*>(r);
                }
                for (auto const& child : band->m_children)
                    pending.push_back(child.second);
            }
        }
        return nullptr;
    }
    // Relationship lines are found among items() and have no place in the display list, so they
    // are picked out by type here.
    std::vector<OrganizedBarRelationship const*> lines() const
    {
        std::vector<OrganizedBarRelationship const*> out;
        for (OrganizedItem const* item : m_bars.items()) {
            if (item->type() == ORGANIZED_BARRELATIONSHIP)
                out.push_back(static_cast<OrganizedBarRelationship const*>(item));
        }
        return out;
    }
    // Groups by Phase (values Design, Build) and then Area (values North, South).
    void twoLevels()
    {
        manager().addNewCode("Phase");
        manager().addNewValue("Phase", "Design");
        manager().addNewValue("Phase", "Build");
        manager().addNewCode("Area");
        manager().addNewValue("Area", "North");
        manager().addNewValue("Area", "South");
        // Has to follow the addNewCode calls, so that the layout takes both codes as grouping
        // levels, Phase outside Area. Values need no sync of their own: grow adds values long
        // after its one call.
        m_layout->syncCodes();
    }

    // The order of these members matters. The layout is built with the project's address and the
    // organisation with the context and the measurer, so each must exist before its user and be
    // destroyed after it.
    Project m_project;
    std::shared_ptr<LayoutData> m_layout;
    FixedMeasurer m_measurer;
    Context m_context;
    ActivityCodeBarOrganization m_bars;
};

} // namespace

// ---------------------------------------------------------------- Applied filters

TEST_F(Schedule, FilterStackCombinesItsOptions)
{
    for (char const* id : {"A1", "A2", "A3", "A4", "A5"})
        add(id);
    // Each case runs a two-option stack. The set left by the first option is A1, A2, A3, and the
    // second one changes it. A5 matches neither filter, so it must be missing from every result.
    struct Case {
        char const* name;
        // True matches the second filter against the whole input, so it finds A3 and A4. False
        // matches it against the working set, where A4 is already gone, so it finds just A3.
        bool sampleAll;
        // A set of bits. Include over the whole input adds the matches, and over the working set
        // keeps nothing else; Exclude takes them out; Invert toggles them. Inverting over the
        // whole input drops A3, which was in, and adds A4, which was not, leaving A1, A2, A4.
        int action;
        std::vector<std::string> expected;
    };
    // The first option keeps A1..A3; the second matches A3 and A4.
    Case const cases[] = {
        {"all include: union", true, FilterOption::Include, {"A1", "A2", "A3", "A4"}},
        {"working include: intersection", false, FilterOption::Include, {"A3"}},
        {"all exclude", true, FilterOption::Exclude, {"A1", "A2"}},
        {"working exclude", false, FilterOption::Exclude, {"A1", "A2"}},
        {"all invert: symmetric difference", true, FilterOption::Invert, {"A1", "A2", "A4"}},
        {"working invert equals exclude", false, FilterOption::Invert, {"A1", "A2"}},
        {"include wins over exclude", false, FilterOption::Include | FilterOption::Exclude, {"A3"}},
        {"no action bit changes nothing", true, 0, {"A1", "A2", "A3"}},
    };
    // In ID order, so the expected lists can be compared element by element.
    std::vector<Activity const*> const input = all();
    for (Case const& c : cases) {
        // A fresh stack for each case, so that no option carries over from the case before.
        AppliedFilters filters(&m_project);
        // Whatever the first option says, it includes its matches from the whole input.
        filters.addFilter(FilterOption(ids({"A1", "A2", "A3"}), false, FilterOption::Exclude));
        filters.addFilter(FilterOption(ids({"A3", "A4"}), c.sampleAll, c.action));
        std::vector<Activity const*> out;
        filters.filter(manager(), &input, &out);
        std::vector<std::string> got;
        for (Activity const* a : out)
            got.push_back(a->getId().utf8_string());
        EXPECT_EQ(c.expected, got) << c.name;
    }
}

// Checks what the mode does to the outcome of a stack, and that passesFilter gives the same
// verdict for one activity as filter gives for a list.
TEST_F(Schedule, FilterModesAndSingleActivities)
{
    for (char const* id : {"A1", "A2", "A3"})
        add(id);
    // Neither sorted nor free of repeats, since A1 is in it twice. That shows whether a result
    // keeps the input's order and whether it drops repeats.
    std::vector<Activity const*> const input{find("A3"), find("A1"), find("A2"), find("A1")};
    AppliedFilters filters(&m_project);
    std::vector<Activity const*> out;

    // No options: a copy of the input in its order, repeats included, in every mode.
    filters.setMode(AppliedFilters::Hide);
    filters.filter(manager(), &input, &out);
    EXPECT_EQ(input, out);
    EXPECT_TRUE(filters.passesFilter(manager(), find("A2")));

    // From here on there is an option, so the result is no longer a plain copy of the input and
    // each activity appears at most once.
    filters.addFilter(FilterOption(ids({"A1"}), true, FilterOption::Include));
    // Hide keeps what fails, each once and in input order.
    filters.filter(manager(), &input, &out);
    EXPECT_EQ((std::vector<Activity const*>{find("A3"), find("A2")}), out);
    // The verdict follows the mode: under Hide the activity that misses the filter passes, and A1,
    // which matches it, does not.
    EXPECT_TRUE(filters.passesFilter(manager(), find("A2")));
    EXPECT_FALSE(filters.passesFilter(manager(), find("A1")));

    // These three modes pick the same activities, namely the matches. The two A1 entries of the
    // input give one in the output, and out is reused without clearing because filter replaces
    // what it held.
    for (int mode : {AppliedFilters::Show, AppliedFilters::Highlight, AppliedFilters::Select}) {
        filters.setMode(mode);
        filters.filter(manager(), &input, &out);
        EXPECT_EQ((std::vector<Activity const*>{find("A1")}), out) << mode;
        EXPECT_TRUE(filters.passesFilter(manager(), find("A1")));
        EXPECT_FALSE(filters.passesFilter(manager(), find("A2")));
    }

    // Filtering runs copies: the stored filter keeps every criterion.
    std::vector<FilterOption> options;
    filters.getFilters(options);
    std::vector<Criteria const*> criteria;
    // Taken from the stack after all the runs above. The filter was built from the single ID A1,
    // so exactly one criterion has to be left.
    options.front().filter.getAllCriteria(criteria);
    EXPECT_EQ(1u, criteria.size());
}

// ---------------------------------------------------------------- Organised items

TEST(OrganizedItems, ActivityEntriesPerStorepoint)
{
    // Two storepoints, of which just the first gets an entry in the row. The second serves to show
    // what each call does with a storepoint the row does not know.
    auto const first = std::make_shared<Storepoint>("First", nullptr, false);
    auto const second = std::make_shared<Storepoint>("Second", nullptr, false);
    // Two distinct activities with the same ID, so that comparing addresses shows which of them
    // the row holds.
    Activity const a("A1");
    Activity const b("A1");
    OrganizedBarActivity row;
    // Created ahead of the refused calls so that it is there to catch the errors they log.
    LogCapture log;
    // Without an active storepoint the two getters differ: the activity is null, while asking for
    // the drawing info throws.
    EXPECT_EQ(nullptr, row.getActiveActivity());
    EXPECT_THROW(row.getActiveDrawingInfo(), std::runtime_error);

    EXPECT_TRUE(row.addActivity(first, &a, false));
    // A storepoint can be entered once. The refused call has no side effects either: the first
    // activity stays, and the true that asks for the storepoint to become active is ignored, as
    // the null active activity below shows.
    EXPECT_FALSE(row.addActivity(first, &b, true));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR,
                             "Attempt to add storepoint to organized activity that already exists"));
    EXPECT_EQ(&a, row.getActivity(first));
    EXPECT_EQ(nullptr, row.getActivity(second));
    EXPECT_EQ(nullptr, row.getActiveActivity());

    // Just a storepoint with an entry can become active; for any other the call returns false and
    // changes nothing.
    EXPECT_FALSE(row.setActiveStorepoint(second));
    EXPECT_TRUE(row.setActiveStorepoint(first));
    EXPECT_EQ(&a, row.getActiveActivity());
    // Now that a storepoint is active, a style that has not been set is null and no longer an
    // exception.
    EXPECT_EQ(nullptr, row.getActiveDrawingInfo());

    auto const style = std::make_shared<BarDrawingInfo const>("Bar Activity", "");
    EXPECT_FALSE(row.setDrawingInfo(second, style));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR,
                             "Attempt to add drawing info to organized activity for storepoint "
                             "that isn't being compared"));
    EXPECT_TRUE(row.setDrawingInfo(first, style));
    // Unlike getActivity, which gives null for an unknown storepoint, getDrawingInfo throws. Null
    // from it means a known storepoint whose style is missing.
    EXPECT_THROW(row.getDrawingInfo(second), std::runtime_error);

    // Set before the clone so that the copy can be seen to carry the position along with the
    // entries.
    row.m_y = 36;
    std::unique_ptr<OrganizedItem> const copy(row.clone());
    // Fatal on a mismatch, because the cast below is valid for a bar row alone.
    ASSERT_EQ(ORGANIZED_BARACTIVITY, copy->type());
    auto const& copied = static_cast<OrganizedBarActivity const&>(*copy);
    EXPECT_EQ(&a, copied.getActiveActivity());
    // The copy points to the same style and the same activity as the original; the row is
    // duplicated, not what it refers to.
    EXPECT_EQ(style, copied.getActiveDrawingInfo());
    EXPECT_EQ(36, copied.m_y);
}

// Builds a small tree by hand, without a layout or an organise, to check counting, ordering, paths
// and cloning on known numbers.
TEST(OrganizedItems, BandTreeCountsPathsAndCopies)
{
    auto const phase = std::make_shared<ActivityCode>("Phase");
    phase->addValue("Design");
    phase->addValue("Build");
    auto const storepoint = std::make_shared<Storepoint>("S", nullptr, false);
    // Keeps the activities alive for the rows, which hold plain pointers. The vector may move its
    // elements as it grows, but the activities stay where they are because it owns them through
    // pointers.
    std::vector<std::unique_ptr<Activity>> activities;
    auto const makeRow = [&](double y, double height, bool hidden) {
        // Named by creation order, A1 for the first, so the rows added below are A1 to A6 and sit
        // at indexes 0 to 5.
        activities.push_back(std::make_unique<Activity>("A" + std::to_string(activities.size() + 1)));
        auto* r = new OrganizedBarActivity;
        r->addActivity(storepoint, activities.back().get(), true);
        r->m_y = y;
        r->m_height = height;
        r->m_hidden = hidden;
        return r;
    };

    // The root has no code or value of its own. The code it is given is that of its children, and
    // its value order sorts them.
    OrganizedActivityCodeValue root("", "", phase, nullptr);
    // Added in reverse: the value order of the code decides, not the alphabet nor insertion.
    auto* unassigned =
        new OrganizedActivityCodeValue("Phase", ActivityCode::s_unassignedString, nullptr, &root);
    auto* build = new OrganizedActivityCodeValue("Phase", "Build", nullptr, &root);
    auto* design = new OrganizedActivityCodeValue("Phase", "Design", nullptr, &root);
    EXPECT_TRUE(root.addChild(unassigned));
    EXPECT_TRUE(root.addChild(build));
    EXPECT_TRUE(root.addChild(design));
    std::vector<std::string> order;
    // Sorting by text would put "<unassigned>" first and Build ahead of Design. The expected order
    // is that of the addValue calls, with the unassigned band after the real values.
    for (auto const& child : root.m_children)
        order.push_back(child.first.utf8_string());
    EXPECT_EQ((std::vector<std::string>{"Design", "Build", "<unassigned>"}), order);

    design->addChild(makeRow(100, 20, false)); // ends at 120
    design->addChild(makeRow(130, 20, true));  // ends at 150
    build->addChild(makeRow(150, 20, false));  // ends at 170
    build->addChild(makeRow(0, 0, false));
    build->addChild(makeRow(0, 0, false));
    root.addChild(makeRow(0, 0, false));
    OrganizedBarRelationship line;
    // A band takes bands and rows but no lines. The line is a local, so the refusal also means the
    // tree holds no pointer to it.
    EXPECT_FALSE(root.addChild(&line));

    // Three bands and six rows, hidden ones included; the root does not count itself.
    EXPECT_EQ(3u + 6u, root.deepSubitemCount());
    // The flag says whether hidden rows count. Of the six just A2 is hidden, so without them there
    // are five.
    EXPECT_EQ(6u, root.deepActivityChildrenCount(true));
    EXPECT_EQ(5u, root.deepActivityChildrenCount(false));
    std::vector<boost::uuids::uuid> expected;
    // The list includes the hidden A2. A6 stands directly under the root and comes last here,
    // after the rows of the sub-bands, whereas the display list of an organised chart puts the
    // root's own rows first.
    for (int i : {0, 1, 2, 3, 4, 5})
        expected.push_back(activities[i]->getUuid());
    EXPECT_EQ(expected, root.deepActivityChildren());

    // Names design as its parent but is never added to it, so the counts do not change. The path
    // needs nothing but the parent links: it runs from the outermost band inwards and leaves out
    // the root.
    OrganizedActivityCodeValue sub("Area", "North", nullptr, design);
    using Path = std::vector<std::pair<wxString, wxString>>;
    EXPECT_EQ((Path{{"Phase", "Design"}, {"Area", "North"}}), sub.valuePath());
    EXPECT_TRUE(root.valuePath().empty());

    // Passed in as the starting value and updated by the call. The stretch runs from 100 to 150:
    // A1 ends inside it at 120, and A3 starts at its lower edge and ends beyond it at 170. The
    // answer is the edge, 150.
    double lowest = 0;
    root.findLowestVisiblePosition(100, 50, lowest);
    EXPECT_EQ(150, lowest);

    design->m_y = 80;
    // A fractional height shows that cloning does not round or truncate.
    design->m_height = 40.9;
    std::unique_ptr<OrganizedItem> const copy(root.clone());
    auto const& tree = static_cast<OrganizedActivityCodeValue const&>(*copy);
    // Fatal if the children are missing, because the next line dereferences begin(). The copy
    // keeps the value order, so its first child is Design.
    ASSERT_EQ(3u, tree.m_children.size());
    OrganizedActivityCodeValue const* copiedDesign = tree.m_children.begin()->second;
    EXPECT_NE(design, copiedDesign);
    // Cloned bands have no parent link, even though they hang under the cloned root. Their
    // valuePath is therefore empty, and a path has to be asked of the original tree.
    EXPECT_EQ(nullptr, copiedDesign->m_parent);
    EXPECT_EQ(80, copiedDesign->m_y);
    EXPECT_EQ(40.9, copiedDesign->m_height);
    EXPECT_TRUE(copiedDesign->valuePath().empty());
    EXPECT_EQ(root.deepActivityChildren(), tree.deepActivityChildren());
    // Same activities, but row objects of the copy's own.
    EXPECT_NE(design->m_activities.front(), copiedDesign->m_activities.front());
}

// ---------------------------------------------------------------- Bar organisation

TEST_F(Schedule, BeforeOrganizingAndWithoutActivities)
{
    // Every query has to answer sensibly before the first organise: counts and heights are zero,
    // yet a row already counts one line, that of the active storepoint.
    EXPECT_EQ(0u, m_bars.getVerticalLineCount());
    EXPECT_EQ(0, m_bars.getVisualViewHeight());
    EXPECT_EQ(0, m_bars.getLastVisibleOrganizedItemPos(0, 100));
    EXPECT_EQ(1u, m_bars.comparisonLineCount());
    EXPECT_EQ(0, m_bars.rowHeight());

    // No activities is not a failure. The organise succeeds and leaves a root with nothing under
    // it.
    EXPECT_TRUE(m_bars.organize());
    ASSERT_NE(nullptr, m_bars.root());
    EXPECT_EQ(0u, m_bars.getVerticalLineCount());
    EXPECT_EQ(0, m_bars.getVisualViewHeight());
    EXPECT_TRUE(m_bars.getOrganizedActivities().empty());
    EXPECT_EQ(0u, m_bars.shownActivityCount());
    // An index without a line gives the height of a plain row, 18 with a single storepoint.
    EXPECT_EQ(18, m_bars.getVerticalLineHeight(-1));
}

// A row shows the activity of the active storepoint together with its counterpart in each compared
// one. By default the counterpart is found by UUID; a matcher column changes that.
TEST_F(Schedule, RowsPairAcrossComparedStorepoints)
{
    add("A1");
    add("A2", Activity::StartMilestone);
    add("A10");
    // Branched once the three activities exist, so that the branch has copies of them with the
    // same UUIDs.
    auto const compared = m_project.storepoint->branch("Compared");
    m_project.all.push_back(compared);
    ActivityManager& other = *compared->activityManager();
    // By UUID, A10 has no counterpart once its copy gets a new identity; by ID it has.
    Activity renamed = **other.getActivityPtr("A10");
    // The copy was taken by value before the delete, so it survives it. The ID stays A10 in spite
    // of the variable's name; the UUID is what changes.
    renamed.setUuid(boost::uuids::random_generator()());
    other.deleteActivity("A10");
    other.createActivity(renamed);
    m_layout->addComparison(compared, false);
    // Gives the new comparison bar styles of its own, which getComparisonBar looks up below.
    m_layout->syncComparisonBars();

    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ(2u, m_bars.comparisonLineCount());
    // IDs sort with their numbers taken as numbers, so A10 follows A2. The compared A10 has no
    // partner and gets no row of its own: rows come from the active storepoint.
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A10"}), rowTexts());
    EXPECT_EQ(3u, m_bars.shownActivityCount());
    for (int k = 0; k < 3; ++k) {
        auto const* r = static_cast<OrganizedBarActivity const*>(m_bars.rows()[k]);
        // Two storepoints at 18 each make a row 36 high, so the rows start at 0, 36 and 72 and the
        // chart ends at 108.
        EXPECT_EQ(36 * k, r->m_y);
        EXPECT_EQ(36, r->m_height);
        EXPECT_EQ(k, r->m_index);
        EXPECT_EQ(36, m_bars.getVerticalLineHeight(k));
    }
    EXPECT_EQ(108, m_bars.getVisualViewHeight());
    // Index 3 is past the last row. The fallback height grows with the comparison as well: 36 here
    // against 18 for one storepoint.
    EXPECT_EQ(36, m_bars.getVerticalLineHeight(3));

    OrganizedBarActivity const* milestone = row("A2");
    EXPECT_EQ(m_project.storepoint, milestone->activeStorepoint());
    // The style is chosen by the activity's type, hence the milestone style and not that of an
    // ordinary bar.
    EXPECT_EQ("Start Milestone", milestone->getActiveDrawingInfo()->getName());
    ASSERT_NE(nullptr, milestone->getActivity(compared));
    EXPECT_EQ(compared->activityManager()->getActivityPtr("A2").value(), milestone->getActivity(compared));
    EXPECT_EQ(m_layout->getComparisonBar(m_layout->getComparisons().back(), "Start Milestone"),
              milestone->getDrawingInfo(compared));
    EXPECT_EQ(nullptr, row("A10")->getActivity(compared));

    // Replaces matching by UUID with matching by the ID column. The rows keep their old pairs
    // until the next organise.
    m_layout->setComparisonMatcher(std::make_shared<IdColumn>());
    ASSERT_TRUE(m_bars.organize());
    EXPECT_NE(nullptr, row("A10")->getActivity(compared));

    // Without its styles a bar is still organised, just without a style.
    m_layout->clearBars();
    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ(3u, m_bars.getVerticalLineCount());
    EXPECT_EQ(nullptr, row("A2")->getActiveDrawingInfo());
    EXPECT_EQ(nullptr, row("A2")->getDrawingInfo(compared));
}

// Follows six activities through two grouping levels, checking list order, heights, lookup by
// position and what rolling up a band changes.
TEST_F(Schedule, BandsHeadingsAndRolledUpBands)
{
    // Must run before the assignments, which need the codes and their values.
    twoLevels();
    for (char const* id : {"A1", "A2", "A3", "A4", "A5", "A6"})
        add(id);
    manager().assignCode("A1", "Phase", "Build");
    manager().assignCode("A1", "Area", "South");
    manager().assignCode("A2", "Phase", "Design");
    manager().assignCode("A2", "Area", "North");
    manager().assignCode("A3", "Phase", "Build");
    manager().assignCode("A3", "Area", "North");
    manager().assignCode("A4", "Phase", ActivityCode::s_noneString);
    // A5 has no Phase: it stands in the unassigned band, drawn as "No value assigned" and sorted last.
    manager().assignCode("A6", "Phase", "Design");
    manager().assignCode("A6", "Area", ActivityCode::s_noneString);

    ASSERT_TRUE(m_bars.organize());
    // Rows of a band come before its sub-bands; the root's own rows come first of all.
    EXPECT_EQ((std::vector<std::string>{"A4", "[Design]", "A6", "[North]", "A2", "[Build]", "[North]", "A3",
                                        "[South]", "A1", "[<unassigned>]", "[<unassigned>]", "A5"}),
              rowTexts());
    EXPECT_NE(m_measurer.measured.end(),
              std::find(m_measurer.measured.begin(), m_measurer.measured.end(), "No value assigned"));
    // Headings are 21 (13.6 + 8, truncated), rows 18.
    EXPECT_EQ(21, m_bars.getVerticalLineHeight(1));
    // Each position adds up what is listed above. A4 is first at 0; A6 follows one row and one
    // heading, at 39; A2 follows two of each, at 78.
    EXPECT_EQ(0, row("A4")->m_y);
    EXPECT_EQ(18 + 21, row("A6")->m_y);
    EXPECT_EQ(18 + 21 + 18 + 21, row("A2")->m_y);
    // Six rows and the seven bands of the list above: 108 + 147 = 255.
    int const expectedHeight = 6 * 18 + 7 * 21;
    EXPECT_EQ(expectedHeight, m_bars.getVisualViewHeight());
    EXPECT_EQ(6u, m_bars.shownActivityCount());
    // What a paint of a stretch visits: the rows it meets, ends included, and every band around them.
    double const a2 = row("A2")->m_y;
    EXPECT_EQ((std::vector<std::string>{"[Design]", "[North]", "A2"}),
              texts(m_bars.rowsReaching(a2 + 1, a2 + 2)));
    EXPECT_EQ((std::vector<std::string>{"[Design]", "[North]", "A2", "[Build]"}),
              texts(m_bars.rowsReaching(a2 + 18, a2 + 18)));
    EXPECT_EQ(rowTexts(), texts(m_bars.rowsReaching(0, expectedHeight)));
    // Starts one past the chart's end at 255. Starting on 255 itself would still touch the last
    // row, because ends are included.
    EXPECT_TRUE(m_bars.rowsReaching(expectedHeight + 1, expectedHeight + 500).empty());

    // Build rolled up: one line of heading + 1 + R, and nothing below it is listed.
    m_layout->rollUp({{"Phase", "Build"}});
    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ((std::vector<std::string>{"A4", "[Design]", "A6", "[North]", "A2", "[Build]", "[<unassigned>]",
                                        "[<unassigned>]", "A5"}),
              rowTexts());
    EXPECT_EQ(21 + 1 + 18, m_bars.getVerticalLineHeight(5));
    EXPECT_TRUE(row("A1")->m_hidden);
    EXPECT_EQ(0, row("A3")->m_height);
    EXPECT_EQ(-1, m_bars.findActivityVerticalLine(find("A3")));
    EXPECT_EQ(4, m_bars.findActivityVerticalLine(find("A2")));
    EXPECT_EQ(4u, m_bars.shownActivityCount());
    EXPECT_EQ((std::vector<std::string>{"A4", "A6", "A2", "A5"}), shownIds());
}

// Bands are listed in the codes' value order, whatever order the rows met their values in, and rows are
// looked up in the assignment table in an order other than the one it numbered them in.
TEST_F(Schedule, BandsKeepTheCodesOrderWhateverOrderTheRowsMadeThem)
{
    // Sets up the codes; the order of the values in it, Design before Build and North before
    // South, is what the bands have to follow.
    twoLevels();
    struct Assignment {
        char const* id;
        char const* phase;
        char const* area;
    };
    // Made and assigned out of ID order; null: no value of that code.
    Assignment const assignments[] = {
        {"B5", "Build", "South"},  {"B2", "Build", "North"}, {"B8", "<none>", "North"},
        {"B1", "Build", "South"},  {"B7", "Build", nullptr}, {"B3", "Design", "<none>"},
        {"B6", "Design", "North"}, {"B4", nullptr, "South"}, {"B9", nullptr, nullptr},
    };
    for (Assignment const& assignment : assignments) {
        add(assignment.id);
        if (assignment.phase != nullptr)
            manager().assignCode(assignment.id, "Phase", assignment.phase);
        if (assignment.area != nullptr)
            manager().assignCode(assignment.id, "Area", assignment.area);
    }
    std::vector<std::string> const expected{"B8",      "[Design]",       "B3", "[North]",        "B6",
                                            "[Build]", "[North]",        "B2", "[South]",        "B1",
                                            "B5",      "[<unassigned>]", "B7", "[<unassigned>]", "[South]",
                                            "B4",      "[<unassigned>]", "B9"};
    // The second round organises over the result of the first and has to give the same list and
    // links.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_bars.organize());
        EXPECT_EQ(expected, rowTexts());
        // Every band is keyed by its own value under the band it names as its parent, and knows its path.
        std::vector<OrganizedActivityCodeValue const*> pending{m_bars.root()};
        std::size_t bands = 0;
        while (!pending.empty()) {
            OrganizedActivityCodeValue const* band = pending.back();
            pending.pop_back();
            for (auto const& child : band->m_children) {
                ++bands;
                EXPECT_EQ(child.first, child.second->m_value);
                EXPECT_EQ(band, child.second->m_parent);
                // Depth decides the code: bands directly under the root belong to Phase and those
                // one level down to Area.
                EXPECT_EQ(band == m_bars.root() ? "Phase" : "Area", child.second->m_code);
                pending.push_back(child.second);
            }
        }
        // Three Phase bands, with one Area band under Design, three under Build and two under
        // unassigned.
        EXPECT_EQ(9u, bands);
        // Index 8 is the South under Build. There is another South under the unassigned band, so
        // the path is what tells the two apart.
        auto const* south = static_cast<OrganizedActivityCodeValue const*>(m_bars.rows()[8]);
        EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"Phase", "Build"}, {"Area", "South"}}),
                  south->valuePath());
        EXPECT_EQ(9u, m_bars.shownActivityCount());
    }
}

// A rolled-up band stands for its rows in one line. This checks what follows for the links, the
// line numbers and the notes of the activities around it.
TEST_F(Schedule, RolledUpBandWithRowsIsOneSummaryLine)
{
    manager().addNewCode("Phase");
    manager().addNewValue("Phase", "Design");
    m_layout->syncCodes();
    for (char const* id : {"A1", "A2", "A3", "A4"})
        add(id);
    for (char const* id : {"A1", "A2", "A3"})
        manager().assignCode(id, "Phase", "Design");
    // The predecessor will be hidden under Design and the successor shown, so no line may be drawn
    // between them.
    manager().createRelationship(Relationship(find("A1"), find("A4"), Relationship::FinishToStart), false);
    m_layout->rollUp({{"Phase", "Design"}});
    Note note(find("A4"));
    // Registered before the organise, since that is what places the notes.
    m_context.notes.push_back(&note);

    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ((std::vector<std::string>{"[Design]", "[<unassigned>]", "A4"}), rowTexts());
    EXPECT_EQ(21 + 1 + 18, m_bars.getVerticalLineHeight(0));
    EXPECT_EQ(-1, m_bars.findActivityVerticalLine(find("A1")));
    EXPECT_TRUE(lines().empty());
    // The unassigned band starts below the summary line: 21 + 1 + 18, and its row after its heading.
    EXPECT_EQ(40 + 21, row("A4")->m_y);
    // The note sits at half the height of its activity's row: 9 below the row's top at 61, which
    // is 70.
    EXPECT_EQ(static_cast<int>(18 * 0.5 + 61), note.origin);
    EXPECT_EQ(BAR_CHART_VIEW, note.originView);
    // The stretch is far taller than the chart, which is 40 + 21 + 18 = 79 high, so the last
    // visible position is the chart's own bottom.
    double const bottom = m_bars.getLastVisibleOrganizedItemPos(0, 1000);
    EXPECT_EQ(m_bars.getVisualViewHeight(), bottom);
}

// The rows of an organise live in one block that the next organise fills again: a copy of the tree taken
// before must own rows of its own, and the rows found by activity must be the ones listed.
TEST_F(Schedule, ACopyOfTheTreeOutlivesTheNextOrganize)
{
    twoLevels();
    for (char const* id : {"A1", "A2", "A3", "A4"})
        add(id);
    manager().assignCode("A1", "Phase", "Build");
    manager().assignCode("A2", "Phase", "Design");
    manager().assignCode("A3", "Phase", "Design");
    manager().assignCode("A3", "Area", "South");
    ASSERT_TRUE(m_bars.organize());
    // Two ways to the same row: row walks the bands, organizedActivity looks it up by activity.
    // They have to meet in one object, not in two equal ones.
    for (char const* id : {"A1", "A2", "A3", "A4"})
        EXPECT_EQ(row(id), m_bars.organizedActivity(find(id))) << id;
    // Has to be taken before the next organise, because that reuses the memory of the rows copied
    // here.
    std::unique_ptr<OrganizedItem> const copy(m_bars.root()->clone());
    auto const& copied = static_cast<OrganizedActivityCodeValue const&>(*copy);
    std::vector<boost::uuids::uuid> const before = copied.deepActivityChildren();
    ASSERT_EQ(4u, before.size());

    // Other activities in the places the copied rows came from: A0 sorts first, and the rows of Design go
    // hidden under its rolled-up band.
    add("A0");
    m_layout->rollUp({{"Phase", "Design"}});
    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ(before, copied.deepActivityChildren());
    // Would be 2 if the copy shared its rows with the chart, where A2 and A3 are now hidden under
    // Design.
    EXPECT_EQ(4u, copied.deepActivityChildrenCount(false));
    for (char const* id : {"A0", "A1", "A2", "A3", "A4"})
        EXPECT_EQ(row(id), m_bars.organizedActivity(find(id))) << id;
    EXPECT_TRUE(row("A2")->m_hidden);
    EXPECT_EQ(nullptr, m_bars.organizedActivity(nullptr));
}

// Drops finished and non-critical activities through the layout's two switches, and shows that a
// row's index and its position are counted differently.
TEST_F(Schedule, HidesCompletedAndNonCriticalWork)
{
    for (char const* id : {"A1", "A2", "A3", "A4", "A5"}) {
        Activity activity(id);
        // A4 alone gets float, five days, so it is the one that is not critical. The ID is
        // compared through std::string, as comparing two char pointers would compare addresses.
        activity.setTotalFloat(schedule::BaseSpan(id == std::string("A4") ? 5 : 0, schedule::Days));
        manager().createActivity(activity);
    }
    // find gives a pointer to const, so the change is made on a copy and written back through the
    // manager.
    Activity done = *find("A2");
    done.setActualStart(pt::ptime(boost::gregorian::date(2024, 1, 8), pt::hours(8)));
    done.setActualFinish(pt::ptime(boost::gregorian::date(2024, 1, 9), pt::hours(17)));
    manager().setActivity(done, "-1");
    // Started but without an actual finish, so A3 still has work remaining and must stay.
    Activity started = *find("A3");
    started.setActualStart(pt::ptime(boost::gregorian::date(2024, 1, 8), pt::hours(8)));
    manager().setActivity(started, "-1");

    ASSERT_TRUE(m_bars.organize());
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4", "A5"}), shownIds());

    // Takes out A2, which is finished. The critical switch on the next line takes out A4.
    m_layout->setWorkRemaining(true);
    m_layout->setShowOnlyCritical(true);
    ASSERT_TRUE(m_bars.organize());
    ASSERT_EQ((std::vector<std::string>{"A1", "A3", "A5"}), shownIds());
    // Positions are those of the filtered and sorted list: the dropped rows leave gaps.
    EXPECT_EQ(0, row("A1")->m_index);
    EXPECT_EQ(2, row("A3")->m_index);
    EXPECT_EQ(4, row("A5")->m_index);
    // Heights close up where the index does not: A3 has index 2 but is the second row shown, so it
    // starts at 18.
    EXPECT_EQ(18, row("A3")->m_y);
}

// A line needs both ends shown. It keeps the geometry of its two rows, by which
// relationshipsReaching finds it.
TEST_F(Schedule, RelationshipLinesJoinShownRows)
{
    for (char const* id : {"A1", "A2", "A3"})
        add(id);
    manager().createRelationship(Relationship(find("A1"), find("A2"), Relationship::StartToFinish), false);
    manager().createRelationship(Relationship(find("A2"), find("A3"), Relationship::FinishToStart), false);
    AppliedFilters filters(&m_project);
    filters.addFilter(FilterOption(ids({"A1", "A2"}), true, FilterOption::Include));
    m_layout->setAppliedFilters(filters);

    ASSERT_TRUE(m_bars.organize());
    // A3 is filtered out, so only A1 to A2 is drawn.
    ASSERT_EQ(1u, lines().size());
    std::vector<OrganizedBarRelationship*> reaching;
    // The line spans 0 to 18, the tops of its two rows. Ends are included, so a stretch that
    // begins at 18 still meets it and one that begins at 19 does not.
    m_bars.relationshipsReaching(18, 400, reaching);
    EXPECT_EQ(1u, reaching.size());
    // Emptied so that the hit from the call above cannot be mistaken for one of the next.
    reaching.clear();
    m_bars.relationshipsReaching(19, 400, reaching);
    EXPECT_TRUE(reaching.empty()) << "the line runs from the top of A1 to the top of A2";
    // Refers to an item of the chart, so it is not used again once the line has been removed
    // below.
    OrganizedBarRelationship const& line = *lines().front();
    // The relationship is start to finish: it leaves A1 at its start and enters A2 at its finish.
    EXPECT_TRUE(line.m_fromStart);
    EXPECT_FALSE(line.m_toStart);
    EXPECT_FALSE(line.m_retainedLogic);
    EXPECT_EQ(find("A1"), line.m_relationship.getPredecessor());
    EXPECT_EQ(0, line.m_predecessorY);
    EXPECT_EQ(18, line.m_successorY);
    EXPECT_EQ(18, line.m_successorHeight);
    EXPECT_EQ(row("A2")->getActiveDrawingInfo(), line.m_successorDrawingInfo);
    EXPECT_EQ((std::vector<std::string>{"A1", "A2"}), shownIds());

    m_bars.removeOrganizedRelationships({line.m_relationship});
    EXPECT_TRUE(lines().empty());
    m_bars.relationshipsReaching(0, 400, reaching);
    EXPECT_TRUE(reaching.empty()) << "a removed line is not found again";
}

// A failed organise must not leave the earlier result standing. One succeeds first so that there
// is a row to lose.
TEST_F(Schedule, ALayoutWithoutItsKeyStorepointOrganizesToNothing)
{
    add("A1");
    ASSERT_TRUE(m_bars.organize());
    ASSERT_EQ(1u, m_bars.getVerticalLineCount());

    m_layout->setComparisons({}, nullptr);
    LogCapture log;
    // Reported by the return value and the log, not by an exception.
    EXPECT_NO_THROW(EXPECT_FALSE(m_bars.organize()));
    EXPECT_EQ(0u, m_bars.getVerticalLineCount());
    EXPECT_EQ(nullptr, m_bars.root());
    EXPECT_TRUE(m_bars.items().empty());
    EXPECT_EQ(0u, m_bars.shownActivityCount());
    EXPECT_EQ(0, m_bars.getVisualViewHeight());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not organize the bar chart: no key storepoint"));

    // With no layout at all the outcome is the same: false and an empty chart.
    m_context.layout = nullptr;
    EXPECT_FALSE(m_bars.organize());
    EXPECT_TRUE(m_bars.getOrganizedActivities().empty());
}

// The bands built from the assignment table's numbers must be the bands the values' texts name: on a varied
// schedule (three levels, unassigned and "<none>" values, rows made out of ID order, rolled-up bands at every
// level), the display list, the keys and paths of the bands, their rolled-up states and the relationship
// lines are those a walk by text gives, and a second organise gives the same again.
TEST_F(Schedule, BandsMatchAWalkByTextOnAVariedSchedule)
{
    struct Level {
        char const* code;
        std::vector<char const*> values;
    };
    std::vector<Level> const levels{{"Phase", {"Design", "Build", "Commission"}},
                                    {"Area", {"North", "South", "East", "West", "Core"}},
                                    {"Crew", {"C1", "C2", "C3", "C4", "C5", "C6", "C7"}}};
    for (Level const& level : levels) {
        manager().addNewCode(level.code);
        for (char const* value : level.values)
            manager().addNewValue(level.code, value);
    }
    m_layout->syncCodes();

    // A fixed seed gives the same schedule on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto draw = [&seed](std::uint32_t below) {
        // Unsigned arithmetic wraps around by definition, so the overflow is harmless. The shift
        // drops the lowest bits, which vary least in a generator of this form.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    std::vector<Activity const*> made;
    for (int i = 0; i < 400; ++i) {
        // IDs made out of their sorted order, so that rows reach the table in another order than it numbered
        // them in.
        std::string const id = "X" + std::to_string((i * 7919) % 400 + 1000);
        // 7919 and 400 share no factor, so the 400 IDs are all different and cover X1000 to X1399.
        // The first two made are X1000 and X1319.
        made.push_back(add(id.c_str()));
        for (Level const& level : levels) {
            std::uint32_t const pick = draw(static_cast<std::uint32_t>(level.values.size()) + 3);
            if (pick == level.values.size())
                continue;
            wxString const value = pick > level.values.size() ? ActivityCode::s_noneString
                                                              : wxString(level.values[pick % level.values.size()]);
            manager().assignCode(wxString(id), level.code, value);
        }
    }
    for (int i = 0; i < 300; ++i) {
        // Drawn in two statements because the order in which function arguments are evaluated is
        // not fixed, and the sequence has to be.
        Activity const* a = made[draw(400)];
        Activity const* b = made[draw(400)];
        if (a != b)
            manager().createRelationship(Relationship(a, b, Relationship::FinishToStart), false);
    }
    // Later calls add to the earlier ones, so all four paths stay rolled up: a whole Phase band, a
    // band at each deeper level and one under the unassigned Phase.
    m_layout->rollUp({{"Phase", "Build"}, {"Area", "South"}});
    m_layout->rollUp({{"Phase", "Design"}});
    m_layout->rollUp({{"Phase", "Commission"}, {"Area", "North"}, {"Crew", "C3"}});
    m_layout->rollUp({{"Phase", ActivityCode::s_unassignedString}, {"Area", "East"}});

    // The walk by text: a band per value text under its parent, in the code's value order ("<unassigned>"
    // after the values); "<none>" keeps the row where it is.
    struct Band {
        wxString value;
        BandPath path;
        std::vector<std::string> rows;
        // Maps a value's place in its code to an index into bands, so iterating gives value order.
        // Indexes are used because push_back may move the bands and would leave pointers dangling.
        std::map<int, std::size_t> children;
    };
    // Starts with the root at index 0, with no value and an empty path.
    std::vector<Band> bands(1);
    // In ID order, so the rows of each band are appended in the order the chart lists them.
    for (Activity const* activity : all()) {
        std::size_t at = 0;
        for (Level const& level : levels) {
            wxString value = manager().getAssignedCodeValue(activity->getId(), level.code);
            if (value.empty())
                value = ActivityCode::s_unassignedString;
            if (value == ActivityCode::s_noneString)
                break;
            int const place = manager().getActCode(level.code).valuePosition(value);
            auto const found = bands[at].children.find(place);
            if (found != bands[at].children.end()) {
                at = found->second;
                continue;
            }
            Band band;
            band.value = value;
            band.path = bands[at].path;
            band.path.emplace_back(level.code, value);
            // The size before the push_back is the index the new band is about to get.
            bands[at].children[place] = bands.size();
            bands.push_back(band);
            at = bands.size() - 1;
        }
        bands[at].rows.push_back(activity->getId().utf8_string());
    }
    std::vector<std::string> expected;
    std::set<std::string> shown;
    // A std::function because a lambda cannot call itself by name. A rolled-up band still lists
    // its own heading, but its rows and everything below are left out: the state is handed down as
    // parentRolledUp.
    std::function<void(std::size_t, bool)> list = [&](std::size_t at, bool parentRolledUp) {
        bool const rolledUp = at != 0 && (parentRolledUp || m_layout->isRolledUp(bands[at].path));
        if (at != 0 && !parentRolledUp)
            expected.push_back("[" + bands[at].value.utf8_string() + "]");
        if (!rolledUp) {
            expected.insert(expected.end(), bands[at].rows.begin(), bands[at].rows.end());
            shown.insert(bands[at].rows.begin(), bands[at].rows.end());
        }
        for (auto const& child : bands[at].children)
            list(child.second, rolledUp);
    };
    list(0, false);
    std::size_t expectedLines = 0;
    for (Activity const* activity : made) {
        // Adds one for each relationship whose two ends are both shown. Asking the manager for
        // successors counts the relationships it really holds, whatever the random draws repeated
        // or skipped.
        for (Relationship const& successor : manager().getActivitySuccessorRelationships(activity))
            expectedLines += shown.count(activity->getId().utf8_string()) != 0 &&
                             shown.count(successor.getSuccessor()->getId().utf8_string()) != 0;
    }

    for (int round = 0; round < 2; ++round) {
        // Cleared so that each round is judged on its own measurements.
        m_measurer.measured.clear();
        ASSERT_TRUE(m_bars.organize());
        EXPECT_EQ(expected, rowTexts());
        EXPECT_EQ(shown.size(), m_bars.shownActivityCount());
        EXPECT_EQ(m_bars.root()->deepActivityChildrenCount(false), m_bars.shownActivityCount());
        // The subitems are the bands without the root plus all 400 rows, hidden ones included, so
        // taking off 400 leaves the bands.
        EXPECT_EQ(bands.size() - 1, m_bars.root()->deepSubitemCount() - 400);
        std::vector<OrganizedActivityCodeValue const*> pending{m_bars.root()};
        while (!pending.empty()) {
            OrganizedActivityCodeValue const* band = pending.back();
            pending.pop_back();
            bool const parentRolledUp = band->m_parent != nullptr && band->m_parent->m_rolledUp;
            if (band != m_bars.root()) {
                // A band counts as rolled up as soon as its parent is, even if its own path was
                // never rolled up.
                EXPECT_EQ(parentRolledUp || m_layout->isRolledUp(band->valuePath()), band->m_rolledUp);
            }
            for (auto const& child : band->m_children) {
                EXPECT_EQ(child.first, child.second->m_value);
                EXPECT_EQ(band, child.second->m_parent);
                pending.push_back(child.second);
            }
        }
        EXPECT_EQ(expectedLines, lines().size());
        // Every heading is measured once per organise.
        std::set<std::string> const distinct(m_measurer.measured.begin(), m_measurer.measured.end());
        // Many bands share a text, such as North under several Phases. Equal sizes mean that a
        // text was measured once and its height reused for the other bands with it.
        EXPECT_EQ(distinct.size(), m_measurer.measured.size());
    }
}

// The rows, bands and lines of an organise are made in blocks the size of the schedule, which the items and
// the display list point into; a big schedule's blocks are mapped on their own. Small or big, grown between
// two organises or emptied by one that failed, the blocks must hold what the display list, the rows found by
// activity and the lines point at.
class ScheduleOfSize : public Schedule, public ::testing::WithParamInterface<int> {
protected:
    // Starting at 10000 keeps the numbers at five digits, so sorting by text and by number agree
    // for every size used here.
    static std::string lot(int i) { return "L" + std::to_string(10000 + i); }
    static std::string id(int i) { return "B" + std::to_string(10000 + i); }

    // Activities up to count in all, two to each value of the one grouping code, each the successor of the
    // one before.
    void grow(int count)
    {
        // The code is added on the first call alone; later calls go on from m_made and add what is
        // missing up to count.
        if (m_made == 0) {
            manager().addNewCode("Lot");
            m_layout->syncCodes();
        }
        for (; m_made < count; ++m_made) {
            // Every second activity opens a new lot, so an odd count leaves one activity alone in
            // the last: 9 activities make 5 lots.
            if (m_made % 2 == 0)
                manager().addNewValue("Lot", lot(m_made / 2));
            Activity const* activity = add(id(m_made).c_str());
            manager().assignCode(wxString(id(m_made)), "Lot", lot(m_made / 2));
            // The first activity has no predecessor, so a schedule of n activities has n - 1
            // relationships.
            if (m_made > 0)
                manager().createRelationship(Relationship(find(id(m_made - 1).c_str()), activity,
                                                          Relationship::FinishToStart),
                                             false);
        }
    }

    // Returns void because the ASSERT macros need it. A fatal failure ends this helper but not the
    // test that called it.
    void expectOrganized()
    {
        ASSERT_TRUE(m_bars.organize());
        std::vector<std::string> expected;
        for (int i = 0; i < m_made; ++i) {
            if (i % 2 == 0)
                expected.push_back("[" + lot(i / 2) + "]");
            expected.push_back(id(i));
        }
        ASSERT_EQ(expected, rowTexts());
        EXPECT_EQ(static_cast<std::size_t>(m_made), m_bars.shownActivityCount());
        // Each band and row starts where the one above it ends.
        double bottom = 0;
        for (OrganizedItem const* item : m_bars.rows()) {
            if (item->type() == ORGANIZED_ACTIVITYCODEVALUE) {
                auto const* band = static_cast<OrganizedActivityCodeValue const*>(item);
                EXPECT_EQ(bottom, band->m_y) << band->m_value;
                EXPECT_EQ(m_bars.root(), band->m_parent) << band->m_value;
                // Adds the heading alone, since the rows of the band follow it in the list and add
                // their own heights.
                bottom += band->m_headingHeight;
                continue;
            }
            auto const* row = static_cast<OrganizedBarActivity const*>(item);
            Activity const* activity = row->getActiveActivity();
            // The row that is listed and the one found by activity have to be the same object.
            EXPECT_EQ(row, m_bars.organizedActivity(activity)) << activity->getId();
            EXPECT_EQ(bottom, row->m_y) << activity->getId();
            bottom += row->m_height;
        }
        EXPECT_EQ(bottom, m_bars.getVisualViewHeight());
        std::vector<OrganizedBarRelationship const*> const drawn = lines();
        // No band is rolled up and nothing is filtered, so every relationship has its line.
        ASSERT_EQ(static_cast<std::size_t>(m_made - 1), drawn.size());
        for (OrganizedBarRelationship const* line : drawn) {
            auto const* predecessor = static_cast<OrganizedBarActivity const*>(
                m_bars.organizedActivity(line->m_relationship.getPredecessor()));
            auto const* successor = static_cast<OrganizedBarActivity const*>(
                m_bars.organizedActivity(line->m_relationship.getSuccessor()));
            // Fatal, as both pointers are dereferenced right below.
            ASSERT_NE(nullptr, predecessor);
            ASSERT_NE(nullptr, successor);
            EXPECT_EQ(predecessor->m_y, line->m_predecessorY);
            EXPECT_EQ(successor->m_y, line->m_successorY);
            EXPECT_EQ(successor->m_height, line->m_successorHeight);
        }
    }

    int m_made = 0;
};

TEST_P(ScheduleOfSize, BlocksHoldWhatTheItemsPointAt)
{
    // Runs with 6 and with 4000 activities, and the next step grows these to 9 and 6000.
    grow(GetParam());
    expectOrganized();
    // More rows, bands and lines than the blocks have room for.
    grow(GetParam() * 3 / 2);
    expectOrganized();
    // A failed organise empties the chart; the next one fills the blocks again.
    m_context.layout = nullptr;
    EXPECT_FALSE(m_bars.organize());
    EXPECT_TRUE(m_bars.rows().empty());
    // With the layout back, the organise has to rebuild everything, including the rows added by
    // the second grow.
    m_context.layout = m_layout;
    expectOrganized();
}

// 4,000 activities make every block big enough to be mapped on its own.
INSTANTIATE_TEST_SUITE_P(SmallAndBig, ScheduleOfSize, ::testing::Values(6, 4000));

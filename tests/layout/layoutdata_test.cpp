/*
 * Checks LayoutData, the settings of a layout, against a small in-memory project in place of a
 * real one. The fixture builds a project with one storepoint and makes that the layout's active
 * one; tests then change activity codes, bar styles or comparisons and look at how the layout
 * follows. Grouping levels are fetched as a copy, edited, and put back with setCodeOptions, while
 * syncCodes brings them in step with the codes of the active storepoint. The XML tests write a
 * layout into a tinyxml2 element or parse a literal one, and usually read it into a second, fresh
 * LayoutData so that nothing left in the first can hide a lost value.
 */
#include "layout/layout.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/font.h>

#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "projectfile/quorvalversion.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "style/bardrawinginfo.h"
#include "style/fonts.h"
#include "tests/support/logcapture.h"
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <wx/brush.h>

namespace {

// A project of one storepoint, which is the newest.
class OneStorepointProject : public ProjectAccess {
public:
    // `all` copies `storepoint`, so `storepoint` has to stay declared ahead of it: members are
    // initialised in declaration order, not in the order of this list.
    OneStorepointProject() : storepoint(std::make_shared<Storepoint>("S", nullptr, true)), all{storepoint} {}
    schedule::BaseUnit baseUnit() const override { return schedule::Days; }
    wxString projectTitle() const override { return "Bridge"; }
    // Stays the first storepoint even after a test sets `newest` or switches the layout to another
    // one.
    Storepoint* activeLayoutStorepoint() const override { return storepoint.get(); }
    // Falls back to the first storepoint while `newest` is null, so a test that never sets it
    // still has a newest one.
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return newest ? newest : storepoint; }
    // Compares pointers, not uuids or names, so another object with the same name does not count
    // as present.
    bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override
    {
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    // Appends without firing `added` and without touching `newest`; a test that wants the new
    // storepoint to be the newest assigns `newest` itself.
    std::shared_ptr<Storepoint> add(char const* name)
    {
        all.push_back(std::make_shared<Storepoint>(name, nullptr, false));
        return all.back();
    }
    std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return all; }
    // Scans in list order and gives null for a uuid that no storepoint has.
    std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const& uuid) const override
    {
        for (auto const& s : all) {
            if (s->uuid() == uuid)
                return s;
        }
        return nullptr;
    }
    // Connects to a real signal, but add() does not emit it, so a slot runs only if a test fires
    // `added` by hand.
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override
    {
        return added.connect(slot);
    }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override
    {
        return removed.connect(slot);
    }

    std::shared_ptr<Storepoint> storepoint;
    // Starts with `storepoint` and then holds what add() appended, in call order.
    std::vector<std::shared_ptr<Storepoint>> all;
    // Another storepoint the test names the newest.
    std::shared_ptr<Storepoint> newest;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> added;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> removed;
};

// Gives each test its own project and a layout already switched to that project's storepoint. The
// switch is a separate step because a newly built LayoutData has no active storepoint, as
// NewLayoutDefaults checks.
class LayoutDataTest : public ::testing::Test {
protected:
    LayoutDataTest() : m_layout(std::make_shared<LayoutData>("L", &m_project))
    {
        m_layout->setNewestAsActive();
    }

    // The codes of the first storepoint, whichever one the layout has active. After a switch to
    // another storepoint, go through that storepoint's own activityManager().
    ActivityManager& manager() { return *m_project.storepoint->activityManager(); }

    // Names in level order, so that a comparison checks the order and the number of levels as well
    // as the names.
    std::vector<std::string> levelNames() const
    {
        std::vector<std::string> names;
        for (CodeOptions const& option : m_layout->getCodeOptions())
            names.push_back(option.code().utf8_string());
        return names;
    }

    // The layout is given a plain pointer to the project, so the project is declared first: it is
    // built before the layout and destroyed after it.
    OneStorepointProject m_project;
    std::shared_ptr<LayoutData> m_layout;
};

// Builds an activity that belongs to no manager, so a test can set floats directly without a
// schedule calculation. Both spans are in days, the base unit the project reports.
Activity withFloats(Activity::Type type, int totalFloat, int pathFloat, bool negativePath)
{
    Activity activity("A1");
    activity.setType(type);
    activity.setTotalFloat(schedule::BaseSpan(totalFloat, schedule::Days));
    activity.setPathFloat(schedule::BaseSpan(pathFloat, schedule::Days));
    activity.setNegativePath(negativePath);
    return activity;
}

} // namespace

TEST_F(LayoutDataTest, IsCriticalByMethodAndThreshold)
{
    struct Case {
        // A plain integer rather than a named constant, so that a table row can hold a value such
        // as 7 that is not one of the methods.
        std::int32_t method;
        std::int32_t threshold;
        Activity::Type type;
        int totalFloat;
        int pathFloat;
        bool negativePath;
        bool critical;
    };
    // The limit is inclusive: with threshold 2 a total float of 2 is critical, and with threshold
    // 0 a float of 1 is not. The float that the method does not use is set to mislead, as in the
    // first row, where path float 9 must not matter. A hammock is not critical by total float even
    // at 0, a negative path rules out a path float of 0, and the unknown method 7 makes nothing
    // critical.
    Case const cases[] = {
        {LayoutData::TOTAL_FLOAT, 0, Activity::Task, 0, 9, false, true},
        {LayoutData::TOTAL_FLOAT, 0, Activity::Task, -3, 9, false, true},
        {LayoutData::TOTAL_FLOAT, 0, Activity::Task, 1, 0, false, false},
        {LayoutData::TOTAL_FLOAT, 2, Activity::FinishMilestone, 2, 9, false, true},
        {LayoutData::TOTAL_FLOAT, 0, Activity::Hammock, 0, 0, false, false},
        {LayoutData::PATH_FLOAT, 0, Activity::Task, 9, 0, false, true},
        {LayoutData::PATH_FLOAT, 0, Activity::Task, 0, 0, true, false},
        {LayoutData::PATH_FLOAT, 0, Activity::Task, 0, 1, false, false},
        {7, 0, Activity::Task, 0, 0, false, false},
    };
    for (Case const& c : cases) {
        // All rows share one layout, so each row sets both the method and the threshold before
        // asking.
        m_layout->criticalityMethod = c.method;
        m_layout->criticalThreshold = c.threshold;
        Activity const activity = withFloats(c.type, c.totalFloat, c.pathFloat, c.negativePath);
        EXPECT_EQ(c.critical, m_layout->isCritical(&activity))
            << c.method << " " << c.threshold << " " << c.type << " " << c.totalFloat << " " << c.pathFloat;
    }
}

// First writes the settings and compares the whole element, then reads a table of attribute sets
// back into the same layout.
TEST_F(LayoutDataTest, CriticalSettingsAttributes)
{
    EXPECT_EQ(wxColour(213, 95, 74), m_layout->criticalColour);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("layout");
    document.InsertEndChild(element);
    m_layout->criticalityMethod = LayoutData::PATH_FLOAT;
    m_layout->criticalThreshold = -2;
    m_layout->criticalMilestones = false;
    m_layout->constructCriticalSettings(element);
    // The second argument asks for compact output, without line breaks or indentation. tinyxml2
    // prints attributes in the order they were set, so the expected string fixes that order too.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    EXPECT_STREQ("<layout criticality_method=\"path_float\" critical_color=\"rgb(213, 95, 74)\" "
                 "critical_tasks=\"true\" critical_endpoints=\"true\" critical_milestones=\"false\" "
                 "critical_relationships=\"true\" critical_threshold=\"-2\"/>",
                 printer.CStr());

    struct Case {
        char const* attributes;
        std::int32_t method;
        std::int32_t threshold;
        bool milestones;
    };
    // The colour attribute decides whether the other settings count. In the fourth row threshold 5
    // and milestones "false" are ignored for lack of a colour, giving 0 and true. With a colour,
    // "12abc" reads as its leading number 12 and "x5" as 0, a missing milestones flag is false,
    // and "TRUE" is true. The method is read with or without a colour, and a missing one gives
    // total float.
    Case const cases[] = {
        {"", LayoutData::TOTAL_FLOAT, 0, true},
        {"criticality_method=\"LONGEST_Path\"", LayoutData::PATH_FLOAT, 0, true},
        {"criticality_method=\"other\" critical_color=\"rgb(1, 2, 3)\" critical_threshold=\"12abc\"",
         LayoutData::PATH_FLOAT, 12, false},
        {"critical_threshold=\"5\" critical_milestones=\"false\"", LayoutData::TOTAL_FLOAT, 0, true},
        {"critical_color=\"rgb(1, 2, 3)\" critical_threshold=\"x5\" critical_milestones=\"TRUE\"",
         LayoutData::TOTAL_FLOAT, 0, true},
    };
    for (Case const& c : cases) {
        // Starts from path float so that a missing method must be seen to change it. Threshold and
        // milestones carry over from the row before: row four follows 12 and false yet expects 0
        // and true, so the read has to overwrite them.
        m_layout->criticalityMethod = LayoutData::PATH_FLOAT;
        // Parse() clears the document first, which frees the element written above. From here on
        // only RootElement() may be used, fetched anew after each parse.
        ASSERT_EQ(tinyxml2::XML_SUCCESS,
                  document.Parse((std::string("<layout ") + c.attributes + "/>").c_str()));
        m_layout->loadCriticalSettings(document.RootElement());
        EXPECT_EQ(c.method, m_layout->criticalityMethod) << c.attributes;
        EXPECT_EQ(c.threshold, m_layout->criticalThreshold) << c.attributes;
        EXPECT_EQ(c.milestones, m_layout->criticalMilestones) << c.attributes;
    }
}

// Uses more codes than there are background colours, so that the wrap around the colour pool is
// covered too.
TEST_F(LayoutDataTest, SyncCodesKeepsOneLevelPerCodeInCodeOrder)
{
    for (int i = 0; i < 25; ++i)
        manager().addNewCode(wxString::Format("C%02d", i));
    m_layout->syncCodes();
    std::vector<CodeOptions> const levels = m_layout->getCodeOptions();
    // Stops the test on a wrong count, since the checks below index up to level 23.
    ASSERT_EQ(25u, levels.size());
    auto const& pool = LayoutData::organizationColors();
    ASSERT_EQ(20u, pool.size());
    EXPECT_EQ(wxColour(6, 39, 111), levels[0].backgroundColor());
    // Colours go by level index modulo the pool size of 20: level 20 gets the colour of level 0,
    // and level 23 that of level 3.
    EXPECT_EQ(levels[0].backgroundColor(), levels[20].backgroundColor());
    EXPECT_EQ(wxColour(0, 133, 0), levels[23].backgroundColor());
    EXPECT_EQ(*wxWHITE, levels[0].fontColor());
    for (CodeOptions const& level : levels) {
        EXPECT_TRUE(level.isShown());
        ASSERT_NE(nullptr, level.font());
        EXPECT_EQ(8, level.font()->GetPointSize());
        // Seventy percent of 8 would be 5.6, so the small font is held at its minimum of 8 and
        // matches the normal one.
        EXPECT_EQ(8, level.smallFont()->GetPointSize());
        EXPECT_EQ(wxFONTSTYLE_ITALIC, level.italicFont()->GetStyle());
    }
}

// One story in steps: each sync works on the levels left by the step before, so the steps can't be
// reordered or run alone.
TEST_F(LayoutDataTest, SyncCodesNeverLosesALevelsSettings)
{
    manager().addNewCode("A");
    manager().addNewCode("B");
    m_layout->syncCodes(std::vector<wxString>{"B"});
    // A copy of the layout's levels; edits to it reach the layout only through setCodeOptions.
    std::vector<CodeOptions> levels = m_layout->getCodeOptions();
    ASSERT_EQ(2u, levels.size());
    EXPECT_FALSE(levels[0].isShown()) << "only named codes are shown when new";
    EXPECT_TRUE(levels[1].isShown());

    // A dead level ahead of the live ones takes nobody's place: A and B keep their own settings, and the
    // dead one goes as no code has its name.
    levels[0].setBackgroundColor(wxColour(1, 2, 3));
    manager().addNewCode("Gone");
    CodeOptions dead;
    // The link has to be taken while the code exists. It does not keep the code alive, so the
    // deletion on the next line leaves an option whose link is dead.
    dead.setLink(manager().getInternalActivityCode("Gone"));
    manager().deleteActivityCode("Gone");
    ASSERT_FALSE(dead.isLive());
    // The dead level stands at the front so that matching by position would show: A's colour would
    // then end up on the wrong level.
    m_layout->setCodeOptions({dead, levels[0], levels[1]});
    m_layout->syncCodes();
    levels = m_layout->getCodeOptions();
    EXPECT_EQ(std::vector<std::string>({"A", "B"}), levelNames());
    ASSERT_EQ(2u, levels.size());
    EXPECT_EQ(wxColour(1, 2, 3), levels[0].backgroundColor());
    EXPECT_TRUE(levels[1].isShown());

    // A level whose code died and came back under the same name is found again by that name.
    manager().deleteActivityCode("A");
    // The new "A" is a different code object added at the end of the code list, which is why the
    // expected order becomes B, A. The old level's link is dead by then, and only its name leads
    // to the new code.
    manager().addNewCode("A");
    m_layout->syncCodes();
    levels = m_layout->getCodeOptions();
    EXPECT_EQ(std::vector<std::string>({"B", "A"}), levelNames());
    ASSERT_EQ(2u, levels.size());
    EXPECT_TRUE(levels[1].isLive());
    EXPECT_EQ(wxColour(1, 2, 3), levels[1].backgroundColor());

    // A renamed code keeps its level; a removed code loses it.
    m_layout->setCodeOptions(levels);
    // The level is linked to the code itself, so it stays with it under the new name. It is still
    // shown, which was B's setting from the very first sync.
    manager().renameActivityCodes({{"B", "Area"}});
    manager().deleteActivityCode("A");
    m_layout->syncCodes();
    EXPECT_EQ(std::vector<std::string>({"Area"}), levelNames());
    EXPECT_TRUE(m_layout->getCodeOptions().front().isShown());
}

// The last argument decides about codes with no assignment: true leaves them out, false lists them
// as "<unassigned>". The pairs follow the order of the levels passed in, not the order of
// assignment.
TEST_F(LayoutDataTest, OrderedCodeAssignments)
{
    manager().addNewCode("Phase");
    manager().addNewValue("Phase", "Design");
    manager().addNewCode("Area");
    manager().addNewCode("Crew");
    manager().createActivity(Activity("A10"));
    manager().assignCode("A10", "Phase", "Design");
    // Assigning the none value is still an assignment, so Area is listed even when unassigned
    // codes are left out. Crew gets no assignment at all.
    manager().assignCode("A10", "Area", ActivityCode::s_noneString);
    m_layout->syncCodes();
    std::vector<CodeOptions> const levels = m_layout->getCodeOptions();
    using Pairs = std::vector<std::pair<wxString, wxString>>;
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((Pairs{{"Phase", "Design"}, {"Area", ActivityCode::s_noneString}}),
              m_layout->getOrderedCodeAssignments("A10", levels, true));
    EXPECT_EQ((Pairs{{"Phase", "Design"}, {"Area", ActivityCode::s_noneString}, {"Crew", "<unassigned>"}}),
              m_layout->getOrderedCodeAssignments("A10", levels, false));
}

// Seventy percent of 20 is 14 and of 30 is 21; 12 gives 8.4 and so 8, while 8 gives 5.6 and is
// raised to the minimum of 8.
TEST(CodeOptionsFonts, SmallFontIsSeventyPercentAtLeastEight)
{
    struct Case {
        int points;
        int small;
    };
    for (Case const c : {Case{20, 14}, Case{12, 8}, Case{8, 8}, Case{30, 21}}) {
        CodeOptions option;
        // The font belongs to wxTheFontList, so neither the test nor the option has to delete it.
        // The weight is bold to show that the small font is derived from this one rather than
        // taken from a fixed default.
        option.setFont(wxTheFontList->FindOrCreateFont(c.points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                       wxFONTWEIGHT_BOLD));
        EXPECT_EQ(c.small, option.smallFont()->GetPointSize()) << c.points;
        EXPECT_EQ(wxFONTWEIGHT_BOLD, option.smallFont()->GetWeight());
    }
}

// ---- Bar styles and comparison styles

namespace {

// Keeps the order and any repeated names, both of which the tests below depend on.
std::vector<std::string> barNames(LayoutData const& layout)
{
    std::vector<std::string> names;
    for (auto const& bar : layout.bars())
        names.push_back(bar->getName().utf8_string());
    return names;
}

// The order matters: it is how a new layout lists its styles and how addDefaultBars() appends
// missing ones. Tests also slice this list by position, so "Bar Activity" has to stay first.
std::vector<std::string> const kDefaultNames = {
    "Bar Activity", "Start Milestone", "Finish Milestone", "Completed Activity",
    "Start Flag",   "Finish Flag",     "Hammock"};

} // namespace

// Builds a layout of its own, because the fixture's one has already been switched to a storepoint.
// A new layout counts as modified and tracks the newest storepoint, yet has no active one until it
// is told to switch.
TEST_F(LayoutDataTest, NewLayoutDefaults)
{
    auto const layout = std::make_shared<LayoutData>("New", &m_project);
    EXPECT_EQ(kDefaultNames, barNames(*layout));
    EXPECT_TRUE(layout->isModified());
    EXPECT_TRUE(layout->getTrackNewest());
    EXPECT_FALSE(layout->getActiveStorepoint());
    ASSERT_EQ(1u, layout->sortColumns.size());
    EXPECT_STREQ("ID", layout->sortColumns.front().column->defaultLabel());
    EXPECT_TRUE(layout->sortColumns.front().ascending);
    EXPECT_STREQ("UUID", layout->comparisonMatcher()->defaultLabel());
    EXPECT_EQ(schedule::Years, layout->timescale()->top.unit);
    EXPECT_EQ(schedule::Days, layout->timescale()->bottom.unit);
    EXPECT_EQ(wxColour(250, 250, 250), layout->sightlineSettings().nonWorkBackgroundColour);
    EXPECT_TRUE(layout->sightlineSettings().dataDateShown);
    EXPECT_EQ(wxColour(213, 95, 74), layout->criticalColour);
    EXPECT_EQ("$", layout->currencySymbol);
    EXPECT_TRUE(layout->networkNodesVisible);
    EXPECT_EQ(40u, layout->networkLineHeight);
    EXPECT_EQ(7, layout->networkNodeFont->GetPointSize());
    EXPECT_EQ(18, layout->customRowSize);
    EXPECT_TRUE(layout->dockActivityEditor);
}

// Each part the layout holds by pointer must be a new object in the branch, while plain values and
// the active storepoint are taken over as they are.
TEST_F(LayoutDataTest, BranchIsIndependentOfItsSource)
{
    m_layout->currencySymbol = wxString::FromUTF8("\xe2\x82\xac");
    m_layout->networkNodesVisible = false;
    auto const branch = m_layout->branch("Branch");
    EXPECT_EQ("Branch", branch->name());
    EXPECT_EQ(m_layout->currencySymbol, branch->currencySymbol);
    EXPECT_FALSE(branch->networkNodesVisible);
    EXPECT_EQ(m_layout->getActiveStorepoint(), branch->getActiveStorepoint());

    // Editing the branch's styles, sort, matcher, columns and timescale leaves the source alone.
    BarDrawingInfo::BarInfo centre = branch->getBar("Bar Activity")->getCenterBarInfo();
    centre.setBarHeight(30);
    // `centre` is a local copy, so the new height takes effect only when it is set back into the
    // branch's style.
    branch->getBar("Bar Activity")->setCenterBarInfo(centre);
    EXPECT_NE(30, m_layout->getBar("Bar Activity")->getCenterBarInfo().getBarHeight());
    EXPECT_NE(m_layout->sortColumns.front().column, branch->sortColumns.front().column);
    EXPECT_NE(m_layout->comparisonMatcher(), branch->comparisonMatcher());
    EXPECT_NE(m_layout->columns(), branch->columns());
    // The copied columns must point at the branch; left pointing at the source, they would work on
    // the wrong layout.
    EXPECT_EQ(branch.get(), branch->columns()->layout());
    EXPECT_NE(m_layout->timescale(), branch->timescale());

    // Signals of the source are not carried over.
    int switched = 0;
    // Subscribes to the source, after the branch was made; the count staying 0 shows that a switch
    // of the branch does not reach the source's slots. The slot refers to a local variable that
    // m_layout outlives, so m_layout must not switch once the test body has ended.
    m_layout->subscribeActiveStorepointSwitched([&](std::shared_ptr<Storepoint> const&) { ++switched; });
    auto const other = m_project.add("Other");
    // Set before the switch, since setNewestAsActive() asks the project which storepoint is the
    // newest.
    m_project.newest = other;
    branch->setNewestAsActive();
    EXPECT_EQ(0, switched);
}

TEST_F(LayoutDataTest, BarStyleOperations)
{
    // Returns false when nothing had to be added; a fresh layout already has all the defaults.
    EXPECT_FALSE(m_layout->addDefaultBars());
    // Clears the flag that a new layout starts with, so that the check below proves that
    // appendBar() sets it.
    m_layout->setModified(false);
    BarDrawingInfo lower("bar activity", "");
    m_layout->appendBar(lower);
    // Names need not be unique: the layout accepts a second "Bar Activity", and getBar() returns
    // the earliest style of that name.
    m_layout->appendBar(BarDrawingInfo("Bar Activity", "second"));
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_NE("second", m_layout->getBar("Bar Activity")->getDescription()) << "the first of a name";

    // Has to exist before the failing call in order to catch its message. An unknown name is both
    // logged and thrown.
    LogCapture log;
    EXPECT_THROW(m_layout->getBar(""), std::runtime_error);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not find specified bar: "));

    // Missing defaults go after everything present, in default order.
    m_layout->clearBars();
    m_layout->appendBar(BarDrawingInfo("Bar Activity", ""));
    BarDrawingInfo temporary("T", "");
    // The comparison flag is what makes a style temporary; removeTemporaryBars() later drops "T"
    // because of it, not because of its name.
    temporary.setComparison(true);
    m_layout->appendBar(temporary);
    // With "Bar Activity" and "T" present, the six other defaults are appended behind them, which
    // makes eight styles. Dropping "T" then leaves the seven defaults in their usual order.
    EXPECT_TRUE(m_layout->addDefaultBars());
    std::vector<std::string> expected = {"Bar Activity", "T"};
    expected.insert(expected.end(), kDefaultNames.begin() + 1, kDefaultNames.end());
    EXPECT_EQ(expected, barNames(*m_layout));
    m_layout->removeTemporaryBars();
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(expected, barNames(*m_layout));

    m_layout->resetBarsToDefaults();
    EXPECT_EQ(kDefaultNames, barNames(*m_layout));
}

// Clearing sets the type to None but leaves the colour, so a text turned on again later keeps its
// look. Two opposite corners stand for the text positions of the bar.
TEST_F(LayoutDataTest, TextInfoIsClearedButKeepsItsLook)
{
    BarDrawingInfo bar("B", "");
    BarDrawingInfo::TextInfo text(BarDrawingInfo::TextInfo::TextType::Id);
    text.setColor(*wxRED);
    bar.setTopLeftTextInfo(text);
    bar.setBottomRightTextInfo(text);
    remove_all_text_info(bar);
    EXPECT_EQ(BarDrawingInfo::TextInfo::TextType::None, bar.getTopLeftTextInfo().getType());
    EXPECT_EQ(BarDrawingInfo::TextInfo::TextType::None, bar.getBottomRightTextInfo().getType());
    EXPECT_EQ(*wxRED, bar.getTopLeftTextInfo().getColor());
}

// Each compared storepoint other than the active one gets its own copy of the default styles,
// named after its list name and drawn in its colour.
TEST_F(LayoutDataTest, ComparisonStylesPerComparedStorepoint)
{
    m_project.storepoint->setName("Active");
    auto const base = m_project.add("B");
    m_layout->setTrackNewest(false);
    std::deque<ComparedStorepoint> list = m_layout->getComparisons();
    // The list name differs from the storepoint's name "B", which shows that the derived style
    // names use the former.
    list.emplace_back(base, *wxRED, "Base");
    m_layout->setComparisons(list, std::shared_ptr<Storepoint>());
    m_layout->syncComparisonBars();
    // A second sync must replace the derived styles, not add another six.
    m_layout->syncComparisonBars();

    std::vector<std::string> names = barNames(*m_layout);
    // Seven defaults plus six derived styles make 13. The active storepoint gets none, and
    // "Completed Activity" has no comparison form.
    ASSERT_EQ(kDefaultNames.size() + 6, names.size());
    std::vector<std::string> const derived(names.end() - 6, names.end());
    EXPECT_EQ((std::vector<std::string>{"Base (comparison) Bar Activity", "Base (comparison) Start Milestone",
                                        "Base (comparison) Finish Milestone", "Base (comparison) Start Flag",
                                        "Base (comparison) Finish Flag", "Base (comparison) Hammock"}),
              derived);
    ComparedStorepoint const& entry = m_layout->getComparisons().back();
    auto const bar = m_layout->getComparisonBar(entry, "Bar Activity");
    EXPECT_TRUE(bar->isComparison());
    // The colour goes to the bar's brush and, for milestones, to the brush of the endpoint shape.
    // Texts are removed from the derived styles.
    EXPECT_EQ(*wxRED, bar->getCenterBarInfo().getBarBrush()->GetColour());
    EXPECT_EQ(*wxRED, m_layout->getComparisonBar(entry, "Start Milestone")
                          ->getLeftEndpointInfo()
                          .getVectorBrush()
                          ->GetColour());
    EXPECT_EQ(BarDrawingInfo::TextInfo::TextType::None, bar->getMiddleRightTextInfo().getType());
    EXPECT_THROW(m_layout->getComparisonBar(entry, "Completed Activity"), std::runtime_error);

    // Without a base style there are no comparison styles at all.
    LogCapture log;
    // Copies the shared pointers, so the styles survive clearBars() and can be appended again.
    std::vector<std::shared_ptr<BarDrawingInfo>> const kept = m_layout->bars();
    m_layout->clearBars();
    // Leaves out just the base style "Hammock". The derived "Base (comparison) Hammock" has
    // another name and goes back in with the rest, so the last loop also proves that the sync
    // removes old derived styles before it gives up.
    for (auto const& style : kept) {
        if (style->getName() != "Hammock")
            m_layout->appendBar(*style);
    }
    m_layout->syncComparisonBars();
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR, "Couldn't retrieve original bars. syncComparisonBars() aborted."));
    for (auto const& style : m_layout->bars())
        EXPECT_FALSE(style->isComparison());
}

// The colour of a new comparison is read from the centre brush of "Bar Activity" at the moment it
// is added. Without that style a fixed default is used instead of failing.
TEST_F(LayoutDataTest, NewComparisonTakesTheActivityBarColourOrTheDefault)
{
    auto const other = m_project.add("Other");
    m_layout->setTrackNewest(false);
    BarDrawingInfo::BarInfo centre = m_layout->getBar("Bar Activity")->getCenterBarInfo();
    centre.setBarBrush(wxTheBrushList->FindOrCreateBrush(wxColour(1, 2, 3)));
    m_layout->getBar("Bar Activity")->setCenterBarInfo(centre);
    ASSERT_TRUE(m_layout->addComparison(other, false));
    EXPECT_EQ(wxColour(1, 2, 3), m_layout->getComparisons().back().colour);

    // A layout without the style still switches completely, in the default colour.
    auto const third = m_project.add("Third");
    m_layout->clearBars();
    // Switching to a storepoint that is not yet in the list appends an entry for it and makes that
    // entry the active one, which is why back() is the third storepoint.
    ASSERT_TRUE(m_layout->setActiveStorepoint(third, false));
    EXPECT_EQ(wxColour(174, 250, 0), m_layout->getComparisons().back().colour);
    EXPECT_EQ(third, m_layout->getActiveComparison().storepoint);
}

// ---- Comparisons in the layout element

TEST_F(LayoutDataTest, ComparisonsRoundTrip)
{
    auto const a = m_project.add("A");
    auto const c = m_project.add("C");
    m_layout->setTrackNewest(false);
    std::deque<ComparedStorepoint> list;
    list.emplace_back(a, wxColour(10, 20, 30), "First");
    list.emplace_back(m_project.storepoint, wxColour(40, 50, 60), "Middle");
    list.emplace_back(c, wxColour(70, 80, 90), "Last");
    m_layout->setComparisons(list, m_project.storepoint);
    // Differs from the default UUID matcher, so the check at the end shows that the matcher was
    // really read.
    m_layout->setComparisonMatcher(std::make_shared<IdColumn>());

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("layout");
    document.InsertEndChild(element);
    m_layout->constructComparisons(element);

    // Uses the same project, since the written uuids can only be resolved to storepoints that the
    // project has.
    auto const read = std::make_shared<LayoutData>("R", &m_project);
    read->setTrackNewest(false);
    read->loadComparisons(element);
    ASSERT_EQ(3u, read->getComparisons().size());
    EXPECT_EQ(a, read->getComparisons()[0].storepoint);
    EXPECT_EQ("Middle", read->getComparisons()[1].listName);
    EXPECT_EQ(wxColour(70, 80, 90), read->getComparisons()[2].colour);
    EXPECT_EQ(m_project.storepoint, read->getActiveStorepoint());
    EXPECT_EQ(2, read->getActiveStorepointLine());
    EXPECT_STREQ("ID", read->comparisonMatcher()->defaultLabel());
}

TEST_F(LayoutDataTest, ComparisonsReadRules)
{
    // Older entries name a storepoint by version and revision rather than uuid, so the test gives
    // "S" the pair 2.7 and "B" the pair 2.8.
    m_project.storepoint->metadata("legacy-version") = 2;
    m_project.storepoint->metadata("legacy-revision") = 7;
    auto const b = m_project.add("B");
    b->metadata("legacy-version") = 2;
    b->metadata("legacy-revision") = 8;
    std::string const uuid = boost::uuids::to_string(m_project.storepoint->uuid());
    std::string const uuidB = boost::uuids::to_string(b->uuid());
    struct Case {
        std::string xml;
        std::vector<std::string> listNames;
        std::string active;
    };
    Case const cases[] = {
        // An unknown uuid is dropped; the second active entry wins; "TRUE" is true.
        {"<comparisons match_by=\"Nothing\"><comparison uuid=\"" + uuidB +
             "\" active=\"TRUE\" list_name=\"b\"/>"
             "<comparison uuid=\"00000000-0000-4000-8000-00000000dead\" list_name=\"x\"/><comparison "
             "uuid=\"" +
             uuid + "\" active=\"true\" listname=\"s\"/><comparison uuid=\"not a uuid\"/></comparisons>",
         {"b", "s"},
         "S"},
        // Older entries by version and revision, ordered by line, later line wins.
        {"<comparisons><comparison version=\"2\" revision=\"8\" line=\"5\"/><comparison version=\"2\" "
         "revision=\"7\" line=\"1\" key=\"true\"/><comparison version=\"2\" revision=\"8\" line=\"3\" "
         "list_name=\"three\"/><comparison version=\"2\" revision=\"7\" line=\"3\" list_name=\"again\"/>"
         "</comparisons>",
         {"[2.7]", "again", "[2.8]"},
         "S"},
    };
    for (Case const& c : cases) {
        auto const layout = std::make_shared<LayoutData>("R", &m_project);
        layout->setTrackNewest(false);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(("<layout>" + c.xml + "</layout>").c_str()));
        layout->loadComparisons(document.RootElement());
        std::vector<std::string> names;
        for (auto const& entry : layout->getComparisons())
            names.push_back(entry.listName.utf8_string());
        EXPECT_EQ(c.listNames, names) << c.xml;
        // Must stop the test when there is no active storepoint, because the next line
        // dereferences it.
        ASSERT_TRUE(layout->getActiveStorepoint()) << c.xml;
        EXPECT_EQ(c.active, layout->getActiveStorepoint()->name().utf8_string());
        EXPECT_STREQ("UUID", layout->comparisonMatcher()->defaultLabel());
    }
    // An unreadable older number ends the read with the list unchanged.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse(
                  "<layout><comparisons><comparison version=\"x\" revision=\"1\"/></comparisons></layout>"));
    auto const before = m_layout->getComparisons().size();
    // The exception reaches the caller, and the count taken before shows that no half-read list
    // was stored.
    EXPECT_THROW(m_layout->loadComparisons(document.RootElement()), boost::bad_lexical_cast);
    EXPECT_EQ(before, m_layout->getComparisons().size());
}

// ---- Grouping levels in the layout element

TEST_F(LayoutDataTest, CodeOptionsRoundTripInTheCodeListOrder)
{
    manager().addNewCode("Phase");
    manager().addNewCode("Area");
    m_layout->syncCodes();
    std::vector<CodeOptions> levels = m_layout->getCodeOptions();
    levels[1].setShown(false);
    levels[1].setBackgroundColor(wxColour(1, 2, 3));
    levels[1].setFont(wxTheFontList->FindOrCreateFont(20, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                                      wxFONTWEIGHT_BOLD, false, ARIAL_FACE_NAME));
    // Puts the levels in reverse, Area before Phase. The element is still expected to list Phase
    // first, since writing follows the order of the codes.
    m_layout->setCodeOptions({levels[1], levels[0]});
    // The opposite of the value a new layout has, so finding it true after the read proves that it
    // came from the element.
    m_layout->networkOutlinesVisible = true;

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("layout");
    document.InsertEndChild(element);
    m_layout->constructCodeOptions(element);
    tinyxml2::XMLElement const* list = element->FirstChildElement("code_options");
    ASSERT_NE(nullptr, list);
    EXPECT_STREQ("true", list->Attribute("network_outlines_visible"));
    ASSERT_NE(nullptr, list->FirstChildElement("code_option"));
    EXPECT_STREQ("Phase", list->FirstChildElement("code_option")->Attribute("code")) << "code list order";

    auto const read = std::make_shared<LayoutData>("R", &m_project);
    // Comes before the load so that the layout already has a storepoint, the same one whose
    // manager is passed in below.
    read->setNewestAsActive();
    read->loadCodeOptions(element, QuorvalVersion("4.5"), manager());
    std::vector<CodeOptions> const back = read->getCodeOptions();
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ("Phase", back[0].code());
    EXPECT_EQ("Area", back[1].code());
    EXPECT_FALSE(back[1].isShown());
    EXPECT_EQ(wxColour(1, 2, 3), back[1].backgroundColor());
    EXPECT_EQ(20, back[1].font()->GetPointSize());
    // Derived from the font of 20 points read from the element: seventy percent is 14.
    EXPECT_EQ(14, back[1].smallFont()->GetPointSize());
    EXPECT_TRUE(read->networkOutlinesVisible);
    EXPECT_TRUE(read->networkLabelsVisible);
}

// The older element, option and attribute names are still understood. Levels come out in the order
// of the codes rather than of the file, and the entry for "Gone" is dropped as no code has that
// name.
TEST_F(LayoutDataTest, CodeOptionsOlderNamesAndMissingElement)
{
    manager().addNewCode("Phase");
    manager().addNewCode("Area");
    tinyxml2::XMLDocument document;
    ASSERT_EQ(
        tinyxml2::XML_SUCCESS,
        document.Parse("<layout><codeoptions net_labels_visible=\"false\"><option code=\"Area\" "
                       "shown=\"TRUE\" color=\"rgb(9, 9, 9)\" fontcolor=\"rgb(7, 7, 7)\" fontsize=\"12\"/>"
                       "<option code=\"Gone\" shown=\"true\"/></codeoptions></layout>"));
    auto const read = std::make_shared<LayoutData>("R", &m_project);
    read->setNewestAsActive();
    read->loadCodeOptions(document.RootElement(), QuorvalVersion("0.40"), manager());
    EXPECT_FALSE(read->networkLabelsVisible);
    // A flag missing from an element that is present reads as true, which is not the same as
    // having no element: there the new layout's own value, false for outlines, is kept.
    EXPECT_TRUE(read->networkOutlinesVisible) << "a missing flag reads as true";
    std::vector<CodeOptions> const levels = read->getCodeOptions();
    ASSERT_EQ(2u, levels.size());
    EXPECT_EQ("Phase", levels[0].code());
    EXPECT_TRUE(levels[0].isShown()) << "a code the file does not mention gets a new shown level";
    EXPECT_EQ(wxColour(7, 7, 7), levels[1].fontColor());

    // Without the element the flags keep their values and every code gets a level.
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse("<layout/>"));
    // Another new layout, since the one above already has flags and levels from the first read.
    auto const bare = std::make_shared<LayoutData>("B", &m_project);
    bare->setNewestAsActive();
    bare->loadCodeOptions(document.RootElement(), QuorvalVersion("4.5"), manager());
    EXPECT_TRUE(bare->networkLabelsVisible);
    EXPECT_FALSE(bare->networkOutlinesVisible);
    EXPECT_EQ(2u, bare->getCodeOptions().size());
}

// Levels are carried to the new storepoint by code name: Phase exists in both and keeps its
// colour, Area is only in the old one and goes, Crew is new and gets a level.
TEST_F(LayoutDataTest, SwitchingStorepointKeepsLevelsOfCodesItHas)
{
    manager().addNewCode("Phase");
    manager().addNewCode("Area");
    m_layout->syncCodes();
    std::vector<CodeOptions> levels = m_layout->getCodeOptions();
    levels[0].setBackgroundColor(wxColour(1, 2, 3));
    m_layout->setCodeOptions(levels);

    // Has an activity manager of its own, so its "Phase" is a different code object from the one
    // in the first storepoint.
    auto const other = m_project.add("Other");
    other->activityManager()->addNewCode("Crew");
    other->activityManager()->addNewCode("Phase");
    m_project.newest = other;
    int switched = 0;
    m_layout->subscribeActiveStorepointSwitched([&](std::shared_ptr<Storepoint> const& s) {
        ++switched;
        EXPECT_EQ(other, s);
    });
    ASSERT_TRUE(m_layout->setNewestAsActive());
    EXPECT_EQ(1, switched);
    // No syncCodes() call is needed here; the switch itself has already brought the levels in
    // line, in the new storepoint's code order.
    std::vector<CodeOptions> const now = m_layout->getCodeOptions();
    ASSERT_EQ(2u, now.size());
    EXPECT_EQ("Crew", now[0].code());
    EXPECT_EQ("Phase", now[1].code());
    EXPECT_EQ(wxColour(1, 2, 3), now[1].backgroundColor());
    // The kept level must be linked to the new storepoint's code. With the old link it would look
    // right but follow renames and deletions in the wrong storepoint.
    EXPECT_EQ(other->activityManager()->getInternalActivityCode("Phase").lock(), now[1].link().lock());
}

// A null element counts as a successful read that changes nothing.
TEST(SightlineSettingsRead, NoElementLeavesTheSettings)
{
    SightlineSettings settings;
    // Moves the flag away from true, the value a new layout has, so that a read which reset the
    // settings would be noticed.
    settings.dataDateShown = false;
    EXPECT_TRUE(settings.deserialize(nullptr, QuorvalVersion("4.5")));
    EXPECT_FALSE(settings.dataDateShown);
}

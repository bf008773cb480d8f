#include "layout/layout.h"

#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/font.h>

#include "document/quorvalversion.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

// A project of one storepoint, which is the newest.
class OneStorepointProject : public ProjectAccess {
public:
    OneStorepointProject() : storepoint(std::make_shared<Storepoint>("S", nullptr, true)) {}
    schedule::BaseUnit baseUnit() const override { return schedule::Days; }
    Storepoint* activeLayoutStorepoint() const override { return storepoint.get(); }
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return storepoint; }
    bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override { return s == storepoint; }
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override
    {
        return added.connect(slot);
    }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override
    {
        return removed.connect(slot);
    }

    std::shared_ptr<Storepoint> storepoint;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> added;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> removed;
};

class LayoutDataTest : public ::testing::Test {
protected:
    LayoutDataTest() : m_layout(std::make_shared<LayoutData>("L", &m_project))
    {
        m_layout->setNewestAsActive();
    }

    ActivityManager& manager() { return *m_project.storepoint->activityManager(); }

    std::vector<std::string> levelNames() const
    {
        std::vector<std::string> names;
        for (CodeOptions const& option : m_layout->getCodeOptions())
            names.push_back(option.code().utf8_string());
        return names;
    }

    OneStorepointProject m_project;
    std::shared_ptr<LayoutData> m_layout;
};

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
        std::int32_t method;
        std::int32_t threshold;
        Activity::Type type;
        int totalFloat;
        int pathFloat;
        bool negativePath;
        bool critical;
    };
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
        m_layout->criticalityMethod = c.method;
        m_layout->criticalThreshold = c.threshold;
        Activity const activity = withFloats(c.type, c.totalFloat, c.pathFloat, c.negativePath);
        EXPECT_EQ(c.critical, m_layout->isCritical(&activity))
            << c.method << " " << c.threshold << " " << c.type << " " << c.totalFloat << " " << c.pathFloat;
    }
}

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
        m_layout->criticalityMethod = LayoutData::PATH_FLOAT;
        ASSERT_EQ(tinyxml2::XML_SUCCESS,
                  document.Parse((std::string("<layout ") + c.attributes + "/>").c_str()));
        m_layout->loadCriticalSettings(document.RootElement());
        EXPECT_EQ(c.method, m_layout->criticalityMethod) << c.attributes;
        EXPECT_EQ(c.threshold, m_layout->criticalThreshold) << c.attributes;
        EXPECT_EQ(c.milestones, m_layout->criticalMilestones) << c.attributes;
    }
}

TEST_F(LayoutDataTest, SyncCodesKeepsOneLevelPerCodeInCodeOrder)
{
    for (int i = 0; i < 25; ++i)
        manager().addNewCode(wxString::Format("C%02d", i));
    m_layout->syncCodes();
    std::vector<CodeOptions> const levels = m_layout->getCodeOptions();
    ASSERT_EQ(25u, levels.size());
    auto const& pool = LayoutData::organizationColors();
    ASSERT_EQ(20u, pool.size());
    EXPECT_EQ(wxColour(6, 39, 111), levels[0].backgroundColor());
    EXPECT_EQ(levels[0].backgroundColor(), levels[20].backgroundColor());
    EXPECT_EQ(wxColour(0, 133, 0), levels[23].backgroundColor());
    EXPECT_EQ(*wxWHITE, levels[0].fontColor());
    for (CodeOptions const& level : levels) {
        EXPECT_TRUE(level.isShown());
        ASSERT_NE(nullptr, level.font());
        EXPECT_EQ(8, level.font()->GetPointSize());
        EXPECT_EQ(8, level.smallFont()->GetPointSize());
        EXPECT_EQ(wxFONTSTYLE_ITALIC, level.italicFont()->GetStyle());
    }
}

TEST_F(LayoutDataTest, SyncCodesNeverLosesALevelsSettings)
{
    manager().addNewCode("A");
    manager().addNewCode("B");
    m_layout->syncCodes(std::vector<wxString>{"B"});
    std::vector<CodeOptions> levels = m_layout->getCodeOptions();
    ASSERT_EQ(2u, levels.size());
    EXPECT_FALSE(levels[0].isShown()) << "only named codes are shown when new";
    EXPECT_TRUE(levels[1].isShown());

    // A dead level ahead of the live ones takes nobody's place: A and B keep their own settings, and the
    // dead one goes as no code has its name.
    levels[0].setBackgroundColor(wxColour(1, 2, 3));
    manager().addNewCode("Gone");
    CodeOptions dead;
    dead.setLink(manager().getInternalActivityCode("Gone"));
    manager().deleteActivityCode("Gone");
    ASSERT_FALSE(dead.isLive());
    m_layout->setCodeOptions({dead, levels[0], levels[1]});
    m_layout->syncCodes();
    levels = m_layout->getCodeOptions();
    EXPECT_EQ(std::vector<std::string>({"A", "B"}), levelNames());
    ASSERT_EQ(2u, levels.size());
    EXPECT_EQ(wxColour(1, 2, 3), levels[0].backgroundColor());
    EXPECT_TRUE(levels[1].isShown());

    // A level whose code died and came back under the same name is found again by that name.
    manager().deleteActivityCode("A");
    manager().addNewCode("A");
    m_layout->syncCodes();
    levels = m_layout->getCodeOptions();
    EXPECT_EQ(std::vector<std::string>({"B", "A"}), levelNames());
    ASSERT_EQ(2u, levels.size());
    EXPECT_TRUE(levels[1].isLive());
    EXPECT_EQ(wxColour(1, 2, 3), levels[1].backgroundColor());

    // A renamed code keeps its level; a removed code loses it.
    m_layout->setCodeOptions(levels);
    manager().renameActivityCodes({{"B", "Area"}});
    manager().deleteActivityCode("A");
    m_layout->syncCodes();
    EXPECT_EQ(std::vector<std::string>({"Area"}), levelNames());
    EXPECT_TRUE(m_layout->getCodeOptions().front().isShown());
}

TEST_F(LayoutDataTest, OrderedCodeAssignments)
{
    manager().addNewCode("Phase");
    manager().addNewValue("Phase", "Design");
    manager().addNewCode("Area");
    manager().addNewCode("Crew");
    manager().createActivity(Activity("A10"));
    manager().assignCode("A10", "Phase", "Design");
    manager().assignCode("A10", "Area", ActivityCode::s_noneString);
    m_layout->syncCodes();
    std::vector<CodeOptions> const levels = m_layout->getCodeOptions();
    using Pairs = std::vector<std::pair<wxString, wxString>>;
    EXPECT_EQ((Pairs{{"Phase", "Design"}, {"Area", ActivityCode::s_noneString}}),
              m_layout->getOrderedCodeAssignments("A10", levels, true));
    EXPECT_EQ((Pairs{{"Phase", "Design"}, {"Area", ActivityCode::s_noneString}, {"Crew", "<unassigned>"}}),
              m_layout->getOrderedCodeAssignments("A10", levels, false));
}

TEST(CodeOptionsFonts, SmallFontIsSeventyPercentAtLeastEight)
{
    struct Case {
        int points;
        int small;
    };
    for (Case const c : {Case{20, 14}, Case{12, 8}, Case{8, 8}, Case{30, 21}}) {
        CodeOptions option;
        option.setFont(wxTheFontList->FindOrCreateFont(c.points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                       wxFONTWEIGHT_BOLD));
        EXPECT_EQ(c.small, option.smallFont()->GetPointSize()) << c.points;
        EXPECT_EQ(wxFONTWEIGHT_BOLD, option.smallFont()->GetWeight());
    }
}

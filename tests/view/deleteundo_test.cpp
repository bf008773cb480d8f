// The Undo of a deletion and the bar chart: the organisation that the Delete replaced comes back on its Undo
// when the schedule is back as the Delete found it, and otherwise is made again. Either way the chart after
// the Undo (rows, bands, relationship lines, their indexes and pixels) is what a fresh organise makes of it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/logcapture.h"
#include "chartfixture.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "commands/activitycreatecommand.h"
#include "commands/activitydeletecommand.h"
#include "document/updatehints.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/organizations.h"
#include "model/resources.h"
#include "view/offscreenbuffer.h"

namespace {

constexpr char const* kTookBack = "Took back the organisation set aside";
constexpr unsigned kReorganize = UH_REORGANIZE | UH_REFRESH_ALL | UH_SYNC_SCROLLBARS;

class DeleteUndoTest : public ChartFixture {
protected:
    // Twelve tasks in bands of two code levels, Test rolled up, with links, resource assignments, a sort by
    // description from the last and a filter hiding one task.
    void openPlan()
    {
        std::vector<chart::Link> const links = {
            {0, 1, Relationship::FinishToStart}, {1, 2, Relationship::FinishToStart},
            {0, 3, Relationship::StartToStart},  {4, 2, Relationship::FinishToStart},
            {5, 6, Relationship::FinishToStart}, {6, 9, Relationship::FinishToFinish},
            {7, 8, Relationship::FinishToStart}, {3, 11, Relationship::FinishToStart},
            {2, 10, Relationship::FinishToStart}};
        {
            ProjectManager project;
            chart::build(project, {3, 2, 4, 1, 5, 2, 3, 2, 1, 4, 2, 3}, links);
            ActivityManager& plan = *project.getActiveLayout()->SP()->activityManager();
            plan.addNewCode("Phase");
            for (char const* value : {"Design", "Build", "Test"})
                plan.addNewValue("Phase", value);
            plan.addNewCode("Area");
            for (char const* value : {"North", "South"})
                plan.addNewValue("Area", value);
            char const* const phases[] = {"Design", "Build", "Test"};
            char const* const areas[] = {"North", "South"};
            auto const crane =
                std::make_shared<Resource>("Crane", Resource::Labor, "hour", 4.0, schedule::Hours, 1.0,
                                           currency_t(10000), currency_t(0));
            plan.resourceLibrary().addResource(crane);
            for (int n = 0; n < 12; ++n) {
                wxString const id = wxString::Format("A%d", 1000 + n * 10);
                if (n % 5 != 4)
                    plan.assignCode(id, "Phase", phases[n % 3]);
                plan.assignCode(id, "Area", areas[(n / 2) % 2]);
                if (n % 4 == 1)
                    plan.resourceLibrary().addAssignment(ResourceAssignment(*plan.getActivityPtr(id), crane,
                                                                            ResourceAssignment::Total, 2.0,
                                                                            ResourceAssignment::Start));
            }
            project.getActiveLayout()->syncCodes();
            project.getActiveLayout()->rollUp({{"Phase", "Test"}});
            openChartOf(project);
        }
        AppliedFilters filters = m_layout->getAppliedFilters();
        ActivityFilter hidden("hidden", false);
        StringCriteria const criteria("ID", "Is Equal To", "A1050", "");
        hidden.addCriteria(&criteria);
        filters.addFilter(FilterOption(hidden, true, FilterOption::Exclude));
        filters.setMode(AppliedFilters::Hide);
        m_layout->setAppliedFilters(filters);
        sortBy("Description", false);
    }
    void openChartOf(ProjectManager& project)
    {
        ASSERT_NE(open(project), nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        m_layout = m_document->PM()->getActiveLayout();
    }
    void sortBy(char const* label, bool ascending)
    {
        for (auto const& column : m_layout->columns()->availableColumns(true)) {
            if (std::strcmp(column->defaultLabel(), label) == 0)
                m_layout->sortColumns = {SortColumn{column, ascending}};
        }
        m_view->updateAllViews(kReorganize, "sort");
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
    // Automatic scheduling switched on and the schedule made, sorted by its dates: in the band of Design,
    // A1030 (1 day from A1000's start) comes before A1000 (3 days) and A1060 (3 days after A1050's 2).
    void scheduleAutomatically()
    {
        menu(ProjectView::ID_AUTO_SCHEDULING);
        ASSERT_TRUE(m_view->realTimeScheduling());
        menu(ProjectView::ID_SCHEDULE_NOW);
        sortBy("Early Finish", true);
    }
    ActivityCodeBarOrganization& bars() { return m_document->PM()->barOrganization(); }
    std::vector<Activity const*> everyOther(bool all)
    {
        std::vector<Activity const*> chosen;
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it) {
            if (all || (it - manager().activitiesBegin()) % 2 == 1)
                chosen.push_back(*it);
        }
        return chosen;
    }

    // Every field of the organisation: its bands and rows in display order, each row found again through the
    // index by its activity, its relationship lines in order, the lines and rows its span indexes find over
    // the whole height, and its totals.
    std::vector<std::string> describe()
    {
        ActivityCodeBarOrganization const& organized = bars();
        std::vector<std::string> out;
        for (OrganizedItem const* item : organized.rows()) {
            std::ostringstream line;
            if (item->type() == ORGANIZED_ACTIVITYCODEVALUE) {
                auto const* band = static_cast<OrganizedActivityCodeValue const*>(item);
                line << "band " << band->m_code.utf8_string() << "=" << band->m_value.utf8_string() << " y "
                     << band->m_y << " h " << band->m_height << " heading " << band->m_headingHeight
                     << " rolled " << band->m_rolledUp << " rows " << band->m_activities.size() << " below "
                     << band->deepActivityChildrenCount(true);
            } else {
                auto const* row = static_cast<OrganizedBarActivity const*>(item);
                Activity const* const activity = row->getActiveActivity();
                line << "row " << activity->getId().utf8_string() << " index " << row->m_index << " y "
                     << row->m_y << " h " << row->m_height << " hidden " << row->m_hidden << " style "
                     << row->getActiveDrawingInfo().get() << " indexed "
                     << (organized.organizedActivity(activity) == row);
            }
            out.push_back(line.str());
        }
        for (OrganizedItem const* item : organized.items()) {
            if (item->type() != ORGANIZED_BARRELATIONSHIP)
                continue;
            auto const* link = static_cast<OrganizedBarRelationship const*>(item);
            std::ostringstream line;
            line << "line " << link->m_relationship.getPredecessor()->getId().utf8_string() << ">"
                 << link->m_relationship.getSuccessor()->getId().utf8_string() << " type "
                 << link->m_relationship.getType() << " lag " << link->m_relationship.getLag().count
                 << " from " << link->m_fromStart << " to " << link->m_toStart << " driving "
                 << link->m_driving << " retained " << link->m_retainedLogic << " ignored " << link->m_ignored
                 << " y " << link->m_predecessorY << "," << link->m_successorY << " h "
                 << link->m_predecessorHeight << "," << link->m_successorHeight << " style "
                 << link->m_successorDrawingInfo.get();
            out.push_back(line.str());
        }
        double const height = organized.getVisualViewHeight();
        std::vector<std::uint32_t> lines;
        organized.relationshipIdsReaching(0, height, lines);
        std::ostringstream totals;
        totals << "reaching " << lines.size() << " rows " << organized.rowsReaching(0, height).size()
               << " shown " << organized.shownActivityCount() << " height " << height << " lines "
               << organized.getVerticalLineCount();
        out.push_back(totals.str());
        return out;
    }
    // The canvas's image as a whole repaint draws it now.
    std::vector<std::uint32_t> picture()
    {
        canvas().Refresh();
        repaint();
        cairo_surface_t* const surface = canvas().offscreen().surface();
        cairo_surface_flush(surface);
        wxSize const client = canvas().GetClientSize();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
        unsigned char const* const data = cairo_image_surface_get_data(surface);
        int const stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < client.y; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * client.x], data + y * stride, client.x * 4);
        for (std::uint32_t& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    // The chart as it stands equals, item by item and pixel by pixel, what a fresh organise makes of it.
    void expectAsFresh(std::string const& when)
    {
        std::vector<std::string> const held = describe();
        std::vector<std::uint32_t> const drawn = picture();
        m_view->updateAllViews(kReorganize, "fresh organise");
        EXPECT_EQ(held, describe()) << when;
        EXPECT_TRUE(drawn == picture()) << when << ": the chart draws otherwise than after a fresh organise";
    }
};

TEST_F(DeleteUndoTest, TheChartAfterTheUndoOfADeleteIsWhatAFreshOrganiseMakes)
{
    struct Case {
        char const* name;
        // Before the Delete.
        std::function<void()> before;
        // Every activity, else every other one.
        bool all;
        // Between the Delete and its Undo.
        std::function<void()> between;
        // The Undo took back the organisation set aside rather than organising again.
        bool tookBack;
    };
    auto const nothing = [] {};
    auto const scheduled = [this] { scheduleAutomatically(); };
    Case const cases[] = {
        {"some deleted", nothing, false, nothing, false},
        {"all deleted", nothing, true, nothing, true},
        {"another edit done and undone in between", nothing, true,
         [this] {
             history().Submit(new ActivityCreateCommand(Activity("Z1"), m_view));
             history().Undo();
         },
         false},
        {"the sort changed in between", nothing, true, [this] { sortBy("ID", true); }, false},
        // The Undo's reschedule gives every activity the results it held.
        {"all deleted with automatic scheduling", scheduled, true, nothing, true},
        // The Undo's reschedule finishes A1000 after A1060.
        {"all deleted with automatic scheduling after a duration changed unscheduled",
         [this] {
             scheduleAutomatically();
             Activity changed = *activity("A1000");
             CalendarActivity(&changed, manager().assignedCalendar(activity("A1000")))
                 .setOriginalDuration(schedule::BaseSpan(9, schedule::Days), StartLocked);
             manager().setActivity(changed, "-1");
         },
         true, nothing, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        openPlan();
        c.before();
        std::size_t const activities = manager().activityCount();
        std::vector<std::string> const before = describe();
        ASSERT_GT(bars().rows().size(), 12u);
        ASSERT_TRUE(history().Submit(new ActivityDeleteCommand(everyOther(c.all), m_view)));
        EXPECT_EQ(manager().activityCount(), c.all ? 0u : activities / 2);
        c.between();
        LogCapture log;
        ASSERT_TRUE(history().Undo());
        EXPECT_EQ(log.contains(google::GLOG_INFO, kTookBack), c.tookBack);
        EXPECT_EQ(manager().activityCount(), activities);
        if (c.tookBack) {
            EXPECT_EQ(describe(), before);
        }
        expectAsFresh("after the Undo");
        m_manager->CloseDocument(m_document, true);
        settle();
    }
}

// A Redo deletes again, setting aside what the Undo before it took back, and the next Undo takes that back; a
// Redo leaves what a fresh organise makes. Links listed against the order in which the Undo makes them again
// would come back in another order: there the chart is organised again.
TEST_F(DeleteUndoTest, ARedoSetsAsideAgainAndLinksOutOfOrderAreOrganisedAgain)
{
    openPlan();
    ASSERT_TRUE(history().Submit(new ActivityDeleteCommand(everyOther(true), m_view)));
    ASSERT_TRUE(history().Undo());
    ASSERT_TRUE(history().Redo());
    {
        LogCapture log;
        ASSERT_TRUE(history().Undo());
        EXPECT_TRUE(log.contains(google::GLOG_INFO, kTookBack));
    }
    expectAsFresh("after the second Undo");
    ASSERT_TRUE(history().Redo());
    EXPECT_EQ(manager().activityCount(), 0u);
    expectAsFresh("after the Redo");
    ASSERT_TRUE(history().Undo());
    expectAsFresh("after the Undo of the Redo");

    // A1060 lists A1010, which stands earlier in the schedule, after A1090: the Undo makes the link to A1010
    // first, and the lines from A1060 would change places.
    manager().createRelationship(
        Relationship(activity("A1060"), activity("A1010"), Relationship::FinishToStart), true);
    m_view->updateAllViews(kReorganize, "links");
    ASSERT_TRUE(history().Submit(new ActivityDeleteCommand(everyOther(true), m_view)));
    LogCapture log;
    ASSERT_TRUE(history().Undo());
    EXPECT_FALSE(log.contains(google::GLOG_INFO, kTookBack));
    expectAsFresh("after the Undo of links out of order");
}

} // namespace

// The printed page rows find their last whole band or row from bottoms gathered once; every answer must be
// the one a walk of the organisation gives, on a chart with nested code bands, unassigned rows and a rolled-up
// band.

#include <gtest/gtest.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "reports/organizedbottoms.h"
#include "reports/quorvalprintout.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"

namespace {

class OrganizedBottomsTest : public ViewFixture {};

TEST_F(OrganizedBottomsTest, AnswersAsTheOrganisationDoesAtEveryHeight)
{
    ProjectManager project;
    fill_project(project, 40);
    auto const layout = project.getActiveLayout();
    ActivityManager& manager = *layout->SP()->activityManager();
    manager.addNewCode("Phase");
    manager.addNewCode("Area");
    for (char const* value : {"Design", "Build"})
        manager.addNewValue("Phase", value);
    for (char const* value : {"North", "South", "East"})
        manager.addNewValue("Area", value);
    // Every fourth activity carries no phase, every third no area.
    for (int n = 0; n < 40; ++n) {
        wxString const id = wxString::Format("A%d", 1000 + n * 10);
        if (n % 4 != 0)
            manager.setActivityCode(id, "Phase", n % 2 == 0 ? "Design" : "Build");
        if (n % 3 != 0)
            manager.setActivityCode(id, "Area", n % 5 < 2 ? "North" : "South");
    }
    layout->syncCodes(std::vector<wxString>{"Phase", "Area"});
    layout->rollUp({{"Phase", "Build"}, {"Area", "South"}});
    ASSERT_NE(open(project), nullptr);
    settle();

    auto const* bars = dynamic_cast<ActivityCodeBarOrganization const*>(&m_view->getOrganization());
    ASSERT_NE(bars, nullptr);
    OrganizedBottoms const bottoms(bars->root());
    ASSERT_GT(bottoms.size(), 40u);
    int const height = static_cast<int>(bars->getVisualViewHeight());
    ASSERT_GT(height, 200);
    for (double const top : {0.0, 37.0, 250.5}) {
        for (int limit = -5; limit <= height + 20; ++limit) {
            double const span = limit - top;
            EXPECT_EQ(bottoms.lastVisible(top, span), bars->getLastVisibleOrganizedItemPos(top, span))
                << "top " << top << " height " << span;
        }
    }
    EXPECT_EQ(OrganizedBottoms(nullptr).lastVisible(0, 1000), 0.0);

    // The printed grid's rows, laid out from those bottoms, hold every row of the chart.
    auto settings = m_view->activeLayout()->pageLayout;
    settings.setToDefaults(m_document->PM());
    m_view->activeLayout()->setPageLayoutSettings(settings);
    QuorvalPrintout printout("Plan", m_view);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(400, 300);
    printout.Layout();
    ASSERT_GT(printout.rows(), 2);
    int const last = printout.rows();
    for (int row = 2; row <= last; ++row) {
        PageRegions const* above = printout.regions(row - 1);
        PageRegions const* page = printout.regions(row);
        ASSERT_TRUE(above != nullptr && page != nullptr);
        EXPECT_EQ(page->rowOffset, above->rowOffset + above->diagram.height + 1) << "row " << row;
    }
    PageRegions const* bottom = printout.regions(last);
    EXPECT_GE(bottom->rowOffset + bottom->diagram.height, height - 1);
}

} // namespace

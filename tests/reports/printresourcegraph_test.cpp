// The resource utilisation graph on the printed pages: with the graph shown under the chart, the last page
// row prints the selected resource's graph on the printed range's time axis and, where the table would be,
// its name and figures; with no resource selected that row stays empty.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "reports/quorvalprintout.h"
#include "resources/resourcedialogsimpl.h"
#include "resources/resourceutilizationwindow.h"
#include "style/art.h"
#include "tests/reports/printedpages.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"
#include "visualizer/schedulevisualizer.h"

namespace {

// Opens a plan of six activities with one labour resource on two of them and the graph pane
// showing, but selects nothing. Tests can therefore paint the row without a selection first and
// then call selectCrew().
class PrintResourceGraphTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        initFugueGraphics();
        initSilkGraphics();
        m_previous = viewDialogs().resources;
        viewDialogs().resources = &m_resources;
        ProjectManager project;
        fill_project(project, 6);
        ASSERT_NE(open(project), nullptr);
        settle();
        ActivityManager& manager = *m_view->activeLayout()->SP()->activityManager();
        ResourceLibrary& library = manager.resourceLibrary();
        // The money values count thousandths: 12500 is printed as $12.50 and 3000 as $3.00 in the
        // label that the test reads back.
        library.addResource(std::make_shared<Resource>("Crew 10", Resource::Labor, "men", 2.5, schedule::Hours, 8.75,
                                                       currency_t(12500), currency_t(3000)));
        // One assignment on each of two activities gives the label its "2 assignments".
        for (char const* id : {"A1000", "A1010"})
            library.addAssignment(ResourceAssignment(*manager.getActivityPtr(id), library["Crew 10"],
                                                     ResourceAssignment::Total, 16.0, ResourceAssignment::Start));
        m_view->showResourceUtilizationGraph(true);
        settle();
    }

    // The base fixture goes first, so the view and its pane are taken down while m_resources is
    // still the installed set of dialogs.
    void TearDown() override
    {
        ViewFixture::TearDown();
        viewDialogs().resources = m_previous;
    }

    // Gives null when there is no pane or it is of another type, so tests check it before use.
    ResourceUtilizationWindow* pane() const
    {
        return dynamic_cast<ResourceUtilizationWindow*>(m_view->resourceGraphPane());
    }

    // Selects the first row, then delivers the selection event itself, so the pane has handled it
    // on return whatever the native list sends on its own. The last check confirms that the pane
    // took the resource.
    void selectCrew()
    {
        wxListView* const list = pane()->list();
        list->Select(0);
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = 0;
        list->GetEventHandler()->ProcessEvent(event);
        ASSERT_TRUE(pane()->getSelectedResource());
    }

    QuorvalResourceDialogs m_resources;
    ResourceDialogs* m_previous = nullptr;
};

// Works by difference: the same page is painted without and with a selection, and each pixel that
// changed must lie in the graph's region or the label's.
TEST_F(PrintResourceGraphTest, TheLastPageRowPrintsTheSelectedResourcesGraphAndFigures)
{
    ASSERT_NE(pane(), nullptr);
    ASSERT_TRUE(m_view->resourceGraphShown());
    // Painting pages uses a scale of its own. The screen's value is noted here and compared again
    // after the painting, so a scale left behind would show.
    double const screenScale = m_view->visualizer()->getDeviceUnitsPerBaseUnit(m_view->getLayoutStyle());

    // Must be painted before selectCrew(), since it is the blank page the other is compared with.
    // The grid is one page wide with two rows, so page 2 is the last row.
    QuorvalPrintout unselected("Plan", m_view);
    PagePixels const empty = paintPage(unselected, 2);
    ASSERT_EQ(unselected.rows(), 2);
    PageRegions const regions = *unselected.regions(2);
    ASSERT_TRUE(regions.showResourceGraph);
    ASSERT_TRUE(regions.showResourceGraphLabel);

    selectCrew();
    QuorvalPrintout selected("Plan", m_view);
    PagePixels const graph = paintPage(selected, 2);
    // The chart's page is the same whether or not a resource is selected.
    QuorvalPrintout chartOnly("Plan", m_view);
    EXPECT_TRUE(paintPage(chartOnly, 1).argb == paintPage(unselected, 1).argb);

    // The label is tried first and widened by one pixel, so a changed pixel on the shared edge
    // counts as label and not as graph.
    int inGraph = 0, inLabel = 0, elsewhere = 0;
    for (int y = 0; y < graph.height; ++y)
        for (int x = 0; x < graph.width; ++x) {
            if (graph.at(x, y) == empty.at(x, y))
                continue;
            // The label's outline straddles its edge, which the graph's region shares.
            if (wxRect(regions.resourceGraphLabel).Inflate(1).Contains(x, y))
                ++inLabel;
            else if (regions.resourceGraph.Contains(x, y))
                ++inGraph;
            else
                ++elsewhere;
        }
    // Lower bounds only: enough must be drawn in each region without fixing the exact pixels,
    // while a single changed pixel elsewhere fails the test.
    EXPECT_GT(inGraph, 200) << "the allocation is drawn inside the graph's region";
    EXPECT_GT(inLabel, 100) << "the resource's name and figures stand beside it";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_DOUBLE_EQ(m_view->visualizer()->getDeviceUnitsPerBaseUnit(m_view->getLayoutStyle()), screenScale);

    // The label's figures, read back from a PDF of the pages.
    std::string const file = path("graph.pdf");
    // Pixels show that something was drawn but not which words, so a new printout goes to a PDF
    // whose text can be searched.
    QuorvalPrintout printed("Plan", m_view);
    EXPECT_EQ(printToPdf(printed, file), 2);
    std::string const text = pdfText(file);
    for (char const* line : {"Crew 10", "2 assignments", "2.5 maximum", "8 hours per day", "$12.50 monetary rate",
                             "$3.00 monetary cost per use"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

} // namespace

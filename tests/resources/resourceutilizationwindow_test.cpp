// The resource utilisation pane under the chart and its settings dialog, inside a real project view with the
// real resource group installed.

#include <memory>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "document/projectdocument.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/configureresourcegraph.h"
#include "resources/resourceutilizationdata.h"
#include "resources/resourceutilizationwindow.h"
#include "tests/resources/resourcefixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace {

// Drives the pane through list events, button clicks and offscreen painting, then reads back the
// graph's series, its message or the drawn pixels. Selecting a row builds the series, changes to
// the library's assignments flow into them, and painting yields either a graph or a message saying
// why there is none. Tests address rows by position, so they depend on the order Crew 2, Crew 10,
// Sand. Those that need the pane fetch it first and stop if it is absent.
class UtilizationPaneTest : public ResourceDialogTest {
protected:
    // The cast gives null when the view has no pane or one of another type, so callers assert on
    // the result before using it.
    ResourceUtilizationWindow* pane() const
    {
        return dynamic_cast<ResourceUtilizationWindow*>(m_view->resourceGraphPane());
    }

    // Changes the list's own state first, then sends the matching event by hand. ProcessEvent runs
    // the handlers before it returns, so the graph can be checked straight after the call.
    static void selectRow(ResourceUtilizationWindow* pane, long row, bool on = true)
    {
        wxListView* const list = pane->list();
        list->Select(row, on);
        wxListEvent event(on ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Paints the graph window offscreen; the message it showed.
    static wxString paint(ResourceUtilizationWindow* pane, cairo_surface_t** keep = nullptr)
    {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 120);
        cairo_t* const context = cairo_create(surface);
        // A white ground keeps undrawn pixels apart from blue ones: white has full red and green
        // as well, which the colour test in the scrolling test rejects.
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        wxString const message = pane->graphWindow()->paint(context, 400, 120);
        EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
        cairo_destroy(context);
        // With keep given, the surface passes to the caller, who must destroy it; otherwise it
        // ends here. Destroying the context first is fine, as the surface has its own reference
        // count.
        if (keep != nullptr)
            *keep = surface;
        else
            cairo_surface_destroy(surface);
        return message;
    }

    double daysTotal(ResourceUtilizationWindow* pane) const
    {
        auto const& series = pane->graphWindow()->graph().m_series;
        auto const days = series.find(schedule::Days);
        // A missing day series gives -1, which a test can tell from a series that is present but
        // sums to 0.
        if (days == series.end())
            return -1;
        double sum = 0;
        for (std::size_t i = 0; i < days->second->size(); ++i)
            sum += days->second->at(i);
        return sum;
    }
};

TEST_F(UtilizationPaneTest, TheViewMakesThePaneUnderTheChartAndListsResourcesInNaturalOrder)
{
    ResourceUtilizationWindow* const window = pane();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent()->GetName(), "splitter");
    // Natural order compares the numbers as numbers; plain text order would put Crew 10 before
    // Crew 2.
    EXPECT_EQ(column(window->list(), 0), (std::vector<wxString>{"Crew 2", "Crew 10", "Sand"}));
    EXPECT_EQ(window->configureButton()->GetLabel(), "Configure...");
    EXPECT_FALSE(window->getSelectedResource());
    EXPECT_EQ(paint(window), "Select a resource to show utilization graph");

    // Shown under the chart in bar-chart mode: side by side, no indent.
    m_view->showResourceUtilizationGraph(true);
    EXPECT_TRUE(m_view->resourceGraphShown());
    window->switchToBarchartMode(120);
    // A vertical split sets its windows side by side, so the first window, the list, is on the
    // left. The horizontal split of network mode stacks them, with the graph as first window on
    // top.
    EXPECT_EQ(window->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(window->GetWindow1(), window->listSide());
    EXPECT_FALSE(window->networkSpacer()->IsShown());
    window->switchToNetworkMode();
    EXPECT_EQ(window->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(window->GetWindow1(), window->graphSide());
    EXPECT_TRUE(window->networkSpacer()->IsShown());
    EXPECT_EQ(window->networkSpacer()->GetMinSize().GetWidth(), 40);
}

TEST_F(UtilizationPaneTest, SelectionBuildsTheSeriesAndAssignmentsFollow)
{
    ResourceUtilizationWindow* const window = pane();
    ASSERT_NE(window, nullptr);
    selectRow(window, 1); // Crew 10, 16 on A1000
    ASSERT_EQ(window->getSelectedResource(), library()["Crew 10"]);
    EXPECT_EQ(window->graphWindow()->graph().m_series.size(), 4u);
    // A Total assignment contributes its whole figure however it is spread over the days, so the
    // bins add up to 16 without the test knowing the dates.
    EXPECT_DOUBLE_EQ(daysTotal(window), 16.0);
    EXPECT_EQ(paint(window), "");

    // An assignment of the selected resource joins the graph at once; another resource's rebuilds it.
    ResourceLibrary& resources = library();
    // Adding 4 to the 16 already there gives 20.
    ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*manager().getActivityPtr("A1010"), resources["Crew 10"],
                                                           ResourceAssignment::Total, 4.0,
                                                           ResourceAssignment::Start)));
    EXPECT_DOUBLE_EQ(daysTotal(window), 20.0);
    // Sand's 9 must stay out of the graph of Crew 10: the sum remains 20 and does not become 29.
    ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*manager().getActivityPtr("A1010"), resources["Sand"],
                                                           ResourceAssignment::Total, 9.0,
                                                           ResourceAssignment::Start)));
    EXPECT_DOUBLE_EQ(daysTotal(window), 20.0);
    ASSERT_TRUE(resources.removeAssignment(*manager().getActivityPtr("A1000"), resources["Crew 10"]));
    // The handler is called directly once the library has dropped the assignment, with an equal
    // assignment built again for the argument. Taking 16 from 20 leaves the 4 on A1010.
    window->handleAssignmentRemoved(ResourceAssignment(*manager().getActivityPtr("A1000"), resources["Crew 10"],
                                                       ResourceAssignment::Total, 16.0, ResourceAssignment::Start));
    EXPECT_DOUBLE_EQ(daysTotal(window), 4.0);

    // A resource without assignments.
    selectRow(window, 1, false);
    EXPECT_TRUE(window->graphWindow()->graph().m_series.empty());
    // Crew 2 is selected but has nothing assigned, which shows a different message from having no
    // selection at all.
    selectRow(window, 0);
    EXPECT_EQ(paint(window), "The selected resource has no assignments");
}

TEST_F(UtilizationPaneTest, RemovedResourcesNeverReachTheRowsAndAnEmptyLibrarySaysSo)
{
    ResourceUtilizationWindow* const window = pane();
    ASSERT_NE(window, nullptr);
    selectRow(window, 2); // Sand
    // This copy of the pointer keeps the resource alive after the library lets go of it.
    std::shared_ptr<Resource> const sand = library()["Sand"];
    ASSERT_TRUE(library().deleteResource(sand));
    // Listed again without the resource and with no selection; the graph is cleared.
    EXPECT_EQ(column(window->list(), 0), (std::vector<wxString>{"Crew 2", "Crew 10"}));
    EXPECT_FALSE(window->getSelectedResource());
    EXPECT_TRUE(window->graphWindow()->graph().m_series.empty());
    for (auto const& resource : library().resources())
        library().deleteResource(resource);
    EXPECT_EQ(window->list()->GetItemCount(), 0);
    EXPECT_EQ(paint(window), "The resource library is empty");
}

TEST_F(UtilizationPaneTest, TheGraphScrollsWithTheChart)
{
    ResourceUtilizationWindow* const window = pane();
    ASSERT_NE(window, nullptr);
    // A reference, so the settings below change the graph's own layout. They are made before the
    // row is selected and the series are painted.
    auto& layout = window->graphWindow()->graph().m_layout;
    layout.m_showAllocationBars = true;
    layout.m_allocationBarsColour = wxColour(0, 0, 255);
    // Fixing the unit to days keeps the bars one day wide, whatever unit the automatic choice
    // would pick at this zoom.
    layout.m_allocationBaseAuto = false;
    layout.m_allocationBase = schedule::Days;
    selectRow(window, 1);
    ScheduleVisualizer* const visualizer = m_view->visualizer();
    visualizer->setDeviceUnitsPerBaseUnit(40, BAR_CHART_VIEW, true);
    boost::posix_time::ptime const start = (*manager().getActivityPtr("A1000"))->getCurrentStart();
    // Starting the chart two days early, at 40 units a day, puts A1000's bar near x = 80, clear of
    // the scale labels left of x = 40 that the scan skips.
    visualizer->setStart(start - boost::posix_time::hours(48), 0);
    // The columns whose pixels are blue: where A1000's bar is drawn.
    auto const blueColumns = [&] {
        cairo_surface_t* surface = nullptr;
        paint(window, &surface);
        // Cairo may still hold pending drawing; it must be flushed before the pixel memory is read
        // directly.
        cairo_surface_flush(surface);
        std::vector<int> columns;
        unsigned char const* data = cairo_image_surface_get_data(surface);
        // Rows may be padded, so a row is found by the stride and not by width times 4.
        int const stride = cairo_image_surface_get_stride(surface);
        // Right of the scale's labels, where the bars stand on the base line.
        for (int x = 40; x < 400; ++x) {
            // One blue pixel in the bottom 30 rows is enough to count a column. Leaving the loop
            // there lists each column once, in rising order, so front() is the left edge of the
            // bar.
            for (int y = 90; y < 120; ++y) {
                // RGB24 keeps a pixel in a native 32-bit word with blue in the low byte, then
                // green, then red; the top byte is unused.
                auto const p = *reinterpret_cast<std::uint32_t const*>(data + y * stride + x * 4);
                if ((p & 255) > 200 && ((p >> 16) & 255) < 60 && ((p >> 8) & 255) < 60) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        cairo_surface_destroy(surface);
        return columns;
    };
    std::vector<int> const before = blueColumns();
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(before.front(), visualizer->dateX((*manager().getActivityPtr("A1000"))->getCurrentStart()), 3);
    // Moving the chart's start a day to the left moves the bars right by a day's width.
    visualizer->setStart(start - boost::posix_time::hours(72), 0);
    std::vector<int> const after = blueColumns();
    ASSERT_FALSE(after.empty());
    // The bar's start goes from two days to three days after the chart's start, from about x = 80
    // to 120.
    EXPECT_NEAR(after.front() - before.front(), 40, 2);
}

TEST_F(UtilizationPaneTest, SettingsDialogShowsAndReadsTheSettings)
{
    ResourceUtilizationGraph::Layout settings;
    settings.m_showAllocationBars = false;
    settings.m_showAllocationBarsOver = true;
    settings.m_allocationBarsOverColour = wxColour(1, 2, 3);
    settings.m_showMaximumAllocation = false;
    settings.m_showAccumulationCurve = false;
    settings.m_allocationBaseAuto = false;
    settings.m_allocationBase = schedule::Weeks;
    // Automatic is on while a unit is stored too: the choice must show Auto, not Months.
    settings.m_accumulationBaseAuto = true;
    settings.m_accumulationBase = schedule::Months;
    ConfigureResourceGraph dialog(m_view->GetFrame());
    dialog.setData(settings);
    EXPECT_EQ(dialog.m_allocationBase->GetStringSelection(), "Weeks");
    EXPECT_EQ(dialog.m_accumulationBase->GetStringSelection(), "Auto");
    // Everything but the two main switches is greyed out; nothing loses its value.
    for (wxWindow* control : std::vector<wxWindow*>{dialog.m_barsColour, dialog.m_over, dialog.m_overColour,
                                                    dialog.m_maximum, dialog.m_maximumColour, dialog.m_allocationBase,
                                                    dialog.m_curveColour, dialog.m_accumulationBase})
        EXPECT_FALSE(control->IsEnabled()) << control->GetId();
    EXPECT_TRUE(dialog.m_bars->IsEnabled());
    EXPECT_TRUE(dialog.m_curve->IsEnabled());
    ResourceUtilizationGraph::Layout read = dialog.getData();
    EXPECT_FALSE(read.m_showAllocationBars);
    EXPECT_TRUE(read.m_showAllocationBarsOver);
    EXPECT_EQ(read.m_allocationBarsOverColour, wxColour(1, 2, 3));
    EXPECT_FALSE(read.m_allocationBaseAuto);
    EXPECT_EQ(read.m_allocationBase, schedule::Weeks);
    // Automatic reads back with the default unit.
    EXPECT_TRUE(read.m_accumulationBaseAuto);
    EXPECT_EQ(read.m_accumulationBase, schedule::Days);

    dialog.m_bars->SetValue(true);
    // SetValue changes the box without sending an event, so the click supplies the one that makes
    // the dialog update its enabled controls.
    click(dialog.m_bars, wxEVT_CHECKBOX);
    EXPECT_TRUE(dialog.m_overColour->IsEnabled());
    // A dependent colour needs both the main switch and its own box. The bars are on now, but the
    // maximum is still unticked, so its colour stays grey.
    EXPECT_FALSE(dialog.m_maximumColour->IsEnabled());
    dialog.m_over->SetValue(false);
    click(dialog.m_over, wxEVT_CHECKBOX);
    EXPECT_FALSE(dialog.m_overColour->IsEnabled());
    dialog.m_curve->SetValue(true);
    click(dialog.m_curve, wxEVT_CHECKBOX);
    EXPECT_TRUE(dialog.m_accumulationBase->IsEnabled());
    // The first entry is Auto, so choosing it must read back as automatic although the dialog was
    // filled with Weeks.
    dialog.m_allocationBase->SetSelection(0);
    EXPECT_TRUE(dialog.getData().m_allocationBaseAuto);
    // A stored unit the choice does not offer still reads back.
    settings.m_allocationBase = schedule::Hours;
    ConfigureResourceGraph fresh(m_view->GetFrame());
    fresh.setData(settings);
    // Only the absence of an exception is checked here, not which unit comes back.
    EXPECT_NO_THROW(fresh.getData());
}

TEST_F(UtilizationPaneTest, ConfigureOkWritesTheLayoutAndCancelLeavesIt)
{
    ResourceUtilizationWindow* const window = pane();
    ASSERT_NE(window, nullptr);
    // Clears the flag so that the later checks see only what the dialog did.
    layout()->setModified(false);
    bool const before = layout()->resourceGraphLayout.m_showAccumulationCurve;
    // The macro answers the modal dialog with the lambda, whose return value becomes the dialog's
    // result. The box is flipped from its current state, so there is a real change to discard
    // whatever the setting was.
    wxTEST_DIALOG(click(window->configureButton()), Drive<ConfigureResourceGraph>([](ConfigureResourceGraph* d) {
                      d->m_curve->SetValue(!d->m_curve->GetValue());
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(layout()->resourceGraphLayout.m_showAccumulationCurve, before);
    EXPECT_FALSE(layout()->isModified());
    wxTEST_DIALOG(click(window->configureButton()), Drive<ConfigureResourceGraph>([](ConfigureResourceGraph* d) {
                      d->m_curve->SetValue(!d->m_curve->GetValue());
                      return wxID_OK;
                  }));
    EXPECT_EQ(layout()->resourceGraphLayout.m_showAccumulationCurve, !before);
    // The graph must take up the accepted setting as well as the document's layout, or the pane
    // would go on drawing with the old one.
    EXPECT_EQ(window->graphWindow()->graph().m_layout.m_showAccumulationCurve, !before);
    EXPECT_TRUE(layout()->isModified());
}

} // namespace

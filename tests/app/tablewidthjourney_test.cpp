// The table beside the bar chart in the real main window, at the window's own size, grouped and ungrouped as
// a user does it (Format > Organization, the activity code pane's Shown boxes): a table that showed every
// column before still shows every column whole after the grouping indents it, each Finish date included; a
// divider the user dragged narrower stays where the user left it; zoomed in, the table scrolls to its last
// column.
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/testing.h>

#include "../view/chartfixture.h"
#include "apptest.h"
#include "columns/columnmanager.h"
#include "columns/datecolumns.h"
#include "controls/fieldlistctrl.h"
#include "document/projectserializer.h"
#include "format/formatorganization.h"
#include "format/optionswindow.h"
#include "journeysupport.h"
#include "layout/codeoptions.h"
#include "layout/organizations.h"
#include "realinput.h"
#include "tests/support/drive.h"
#include "view/activitycodeselector.h"
#include "view/barsplitter.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/tablewindows.h"

namespace {

class TableWidthJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/Grouped table.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3, 2});
        auto const layout = project.getActiveLayout();
        ActivityManager& activities = *layout->SP()->activityManager();
        activities.addNewCode("Phase");
        for (char const* value : {"Design", "Build"})
            activities.addNewValue("Phase", value);
        activities.assignCode("A1000", "Phase", "Design");
        for (char const* id : {"A1010", "A1020", "A1030"})
            activities.assignCode(id, "Phase", "Build");
        // A level for the code, not grouping the rows yet.
        layout->syncCodes();
        std::vector<CodeOptions> levels = layout->getCodeOptions();
        ASSERT_EQ(levels.size(), 1u);
        levels[0].setShown(false);
        layout->setCodeOptions(levels);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(open());
        realinput::settle();
    }
    void TearDown() override
    {
        // The grouping is the layout's: closing would ask to save it.
        if (m_document != nullptr) {
            EXPECT_TRUE(m_document->Save());
        }
        ProjectJourney::TearDown();
    }
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    BarSplitter& splitter() const { return *m_view->m_barSplitter; }
    int groupingLevels() const { return static_cast<int>(layout().getTrimmedCodeOptions().size()); }

    // Phase's Shown box on Format > Organization clicked, and OK.
    void groupOnTheOrganizationPage()
    {
        wxTEST_DIALOG(command(1096), Drive<OptionsWindow>([](OptionsWindow* window) {
                          window->Show();
                          realinput::focusTopLevel(window);
                          FormatOrganization* const page = window->m_organization;
                          realinput::settle();
                          FieldListCtrl::Row* const line = page->m_list->row(page->m_list->rowIndexId(0));
                          auto* const shown = dynamic_cast<wxCheckBox*>(line->control("Shown"));
                          EXPECT_NE(shown, nullptr);
                          if (shown == nullptr)
                              return wxID_CANCEL;
                          realinput::click(shown);
                          wxWindow* const ok = window->FindWindow(wxID_OK);
                          EXPECT_NE(ok, nullptr);
                          if (ok != nullptr)
                              realinput::click(ok);
                          bool const accepted = !window->IsShown();
                          window->Hide();
                          return accepted ? wxID_OK : wxID_CANCEL;
                      }));
        realinput::settle();
    }

    // A click on Phase's Shown box in the activity code pane.
    void toggleInTheCodePane()
    {
        wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_code_selector);
        ASSERT_TRUE(pane.IsOk());
        if (!pane.IsShown()) {
            pane.Show(true);
            m_view->dockManager().Update();
            realinput::settle();
        }
        CodeCtrl const* const row = m_view->codeSelector()->row("Phase");
        ASSERT_TRUE(row != nullptr && row->m_chkShown != nullptr);
        realinput::click(row->m_chkShown->m_check);
        realinput::settle();
    }

    // A drag of the divider between table and chart by its middle, from where it stands to x, as the
    // splitter takes it.
    void dragDividerTo(int x)
    {
        int const from = splitter().GetSashPosition() + splitter().GetSashSize() / 2;
        int const to = from + x - splitter().GetSashPosition();
        int const y = splitter().GetClientSize().y / 2;
        auto send = [this](wxMouseEvent event) {
            event.SetEventObject(&splitter());
            splitter().ProcessWindowEvent(event);
        };
        send(mouse::press(from, y));
        send(mouse::drag((from + to) / 2, y));
        send(mouse::drag(to, y));
        send(mouse::release(to, y));
        realinput::settle();
    }

    // Every column lies wholly inside the part of the table the pane shows, and the table window under the
    // header reaches the last one.
    void expectEveryColumnShown(std::string const& when)
    {
        SCOPED_TRACE(when);
        ColumnManager const& columns = *layout().columns();
        double const zoom = layout().getRealZoomLevel(CURRENT_VIEW);
        wxScrolledWindow* const pane = m_view->m_listPanel;
        int scrolled = 0;
        pane->CalcUnscrolledPosition(0, 0, &scrolled, nullptr);
        int const shownRight = scrolled + pane->GetClientSize().x;
        int const tableRight = scrolled + m_view->m_listView->GetClientSize().x;
        EXPECT_LE(pane->GetClientSize().x, splitter().GetSashPosition()) << "the pane runs under the chart";
        double left = columns.nestPadding * groupingLevels();
        for (auto const& column : columns.getColumns()) {
            double const right = left + column->width;
            wxString const name = column->label;
            EXPECT_GE(left * zoom, scrolled) << name << " is scrolled out on the left";
            EXPECT_LE(right * zoom, shownRight) << name << " is cut by the divider";
            EXPECT_LE(right * zoom, tableRight) << name << " lies past the end of the table window";
            left = right;
        }
    }

    // Each Finish cell is wide enough for its date, with the room a cell keeps either side of its text.
    void expectWholeFinishDates()
    {
        ColumnManager const& columns = *layout().columns();
        std::shared_ptr<ColumnLayout> finish;
        for (auto const& column : columns.getColumns()) {
            if (dynamic_cast<CurrentFinishColumn const*>(column->column.get()) != nullptr)
                finish = column;
        }
        ASSERT_NE(finish, nullptr);
        ASSERT_NE(layout().rowFont(), nullptr);
        wxClientDC dc(m_view->m_listView);
        dc.SetFont(*layout().rowFont());
        auto const shared = m_document->PM()->getActiveLayout();
        int shown = 0;
        for (Activity const* activity : m_view->getOrganization().getOrganizedActivities()) {
            wxString const date =
                finish->column->getCell(activity, shared->getActiveStorepoint(), shared).text;
            ASSERT_FALSE(date.empty());
            EXPECT_LE(dc.GetTextExtent(date).x + 6, finish->width) << date.utf8_string() << " is cut";
            ++shown;
        }
        EXPECT_EQ(shown, 4);
    }
};

TEST_F(TableWidthJourney, AWhollyShownTableStaysWhollyShownWhenGroupingIndentsIt)
{
    ASSERT_EQ(groupingLevels(), 0);
    ASSERT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition())
        << "the window opens with the whole table shown";
    expectEveryColumnShown("as opened");
    int const opened = splitter().GetSashPosition();

    groupOnTheOrganizationPage();
    ASSERT_EQ(groupingLevels(), 1);
    EXPECT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition());
    EXPECT_GT(splitter().GetSashPosition(), opened);
    expectEveryColumnShown("grouped on Format > Organization");
    expectWholeFinishDates();

    // Ungrouped in the code pane: the divider comes back to the narrower table's edge.
    toggleInTheCodePane();
    ASSERT_EQ(groupingLevels(), 0);
    EXPECT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition());
    expectEveryColumnShown("ungrouped in the code pane");

    toggleInTheCodePane();
    ASSERT_EQ(groupingLevels(), 1);
    EXPECT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition());
    expectEveryColumnShown("grouped in the code pane");
    expectWholeFinishDates();
}

TEST_F(TableWidthJourney, ADividerTheUserDraggedNarrowerStaysWhereTheUserLeftIt)
{
    dragDividerTo(200);
    ASSERT_EQ(splitter().GetSashPosition(), 200);
    ASSERT_EQ(splitter().sashUserSpacePosition(), 200);

    groupOnTheOrganizationPage();
    ASSERT_EQ(groupingLevels(), 1);
    EXPECT_EQ(splitter().GetSashPosition(), 200);
    EXPECT_EQ(splitter().sashUserSpacePosition(), 200);
    toggleInTheCodePane();
    ASSERT_EQ(groupingLevels(), 0);
    EXPECT_EQ(splitter().GetSashPosition(), 200);

    // Dragged back past the table's edge, it stops there and follows the table again.
    dragDividerTo(splitter().GetClientSize().x - 100);
    EXPECT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition());
    toggleInTheCodePane();
    ASSERT_EQ(groupingLevels(), 1);
    EXPECT_EQ(splitter().GetSashPosition(), splitter().maximumDeviceSpacePosition());
    expectEveryColumnShown("grouped after the drag");
}

TEST_F(TableWidthJourney, ZoomedInANarrowedTableScrollsToItsLastColumn)
{
    command(1147); // View > Zoom In
    command(1147);
    ASSERT_GT(layout().getRealZoomLevel(CURRENT_VIEW), 1.0);
    dragDividerTo(200);
    ASSERT_EQ(splitter().GetSashPosition(), 200);
    // The table pane's scroll bar taken to its end.
    wxScrolledWindow* const pane = m_view->m_listPanel;
    wxScrollWinEvent toEnd(wxEVT_SCROLLWIN_BOTTOM, 0, wxHORIZONTAL);
    toEnd.SetEventObject(pane);
    pane->ProcessWindowEvent(toEnd);
    realinput::settle();
    ColumnManager const& columns = *layout().columns();
    double const zoom = layout().getRealZoomLevel(CURRENT_VIEW);
    int scrolled = 0;
    pane->CalcUnscrolledPosition(0, 0, &scrolled, nullptr);
    EXPECT_GE(scrolled + pane->GetClientSize().x, static_cast<int>(columns.getWidth() * zoom))
        << "the last columns cannot be scrolled to";
    EXPECT_GE(scrolled + m_view->m_listView->GetClientSize().x, static_cast<int>(columns.getWidth() * zoom))
        << "the table window ends before the last column";
}

} // namespace

// Journeys through the real main window: Format > Bars and Organization change a bar style and the code
// order in one OK, the code order is undone and made again; Schedule > Sort orders the rows by a new key;
// both survive a save and a reopen.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>

#include "app/controls/fieldlistctrl.h"
#include "app/quorvalapp.h"
#include "columns/column.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "format/formatbars.h"
#include "format/formatorganization.h"
#include "format/optionswindow.h"
#include "format/sortdialog.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

void send(wxWindow* target, wxEvent& event)
{
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

// On the Bars page: the first style's centre bar 14 high; on the Organization page: the second code up.
class FormatBarsAndCodes : public wxExpectModalBase<OptionsWindow, FormatBarsAndCodes> {
protected:
    int OnInvoked(OptionsWindow* window) const override
    {
        EXPECT_EQ(window->selectedPage(), FORMAT_BARS);
        FormatBars* bars = window->m_bars;
        wxGridEvent select(bars->m_grid->GetId(), wxEVT_GRID_SELECT_CELL, bars->m_grid, 0, 0);
        send(bars->m_grid, select);
        wxCommandEvent centre(wxEVT_BUTTON, FormatBars::ID_REGION_FIRST + FormatBars::REGION_CENTER_BAR - 1);
        send(bars->m_regionButtons[FormatBars::REGION_CENTER_BAR - 1], centre);
        bars->m_centerHeight->SetValue(14);
        wxSpinEvent height(wxEVT_SPINCTRL, FormatBars::ID_CENTER_HEIGHT);
        send(bars->m_centerHeight, height);

        window->selectPage(FORMAT_ORGANIZATION);
        FormatOrganization* codes = window->m_organization;
        codes->m_list->setSelection(codes->m_list->rowIndexId(1));
        wxCommandEvent up(wxEVT_BUTTON, FormatOrganization::ID_UP);
        send(codes, up);

        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(window);
        window->OnOkClick(ok);
        return wxID_OK;
    }
};

// Adds Description as a descending key, which becomes the primary one.
class SortByDescription : public wxExpectModalBase<SortDialog, SortByDescription> {
protected:
    int OnInvoked(SortDialog* dialog) const override
    {
        dialog->m_search->ChangeValue("description");
        wxCommandEvent search(wxEVT_TEXT, SortDialog::ID_SEARCH);
        send(dialog, search);
        wxCommandEvent add(wxEVT_BUTTON, SortDialog::ID_ADD_DESCENDING);
        send(dialog, add);
        return wxID_OK;
    }
};

class FormatJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler([](wxString const&, wxString const&, long, wxWindow*) {
            ADD_FAILURE() << "no message expected";
            return static_cast<int>(wxOK);
        });
        m_path = testHome() + "/FormatJourney.qvx";
        ProjectManager project;
        project.m_title = "Format journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        struct Row {
            char const* id;
            char const* description;
        };
        for (Row const& row : {Row{"C100", "Alpha"}, Row{"C110", "Beta"}, Row{"C120", "Charlie"}}) {
            Activity activity(row.id);
            activity.setDescription(row.description);
            manager.createActivity(activity);
        }
        manager.addNewCode("Phase");
        manager.addNewCode("Area");
        manager.addNewValue("Area", "North");
        manager.assignCode("C110", "Area", "North");
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        setMessageBoxHandler(m_previous);
    }
    void open()
    {
        m_document =
            dynamic_cast<ProjectDocument*>(wxGetApp().m_docManager->CreateDocument(m_path, wxDOC_SILENT));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
    }
    void reopen()
    {
        ASSERT_TRUE(m_document->Save());
        wxGetApp().m_docManager->CloseDocument(m_document, true);
        m_document = nullptr;
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        open();
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        m_view->m_frame->GetEventHandler()->ProcessEvent(event);
    }
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    std::vector<wxString> codes() const
    {
        std::vector<wxString> out;
        for (auto const& code : layout().SP()->activityManager()->getActivityCodes())
            out.push_back(code->getCode());
        return out;
    }
    std::vector<wxString> rows() const
    {
        std::vector<wxString> out;
        for (Activity const* activity : m_view->getOrganization().getOrganizedActivities())
            out.push_back(activity->getId());
        return out;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::string m_path;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    MessageBoxHandler m_previous;
};

TEST_F(FormatJourney, BarsAndCodeOrderInOneOkTheOrderUndoneAndBothKeptByTheFile)
{
    ASSERT_EQ(codes(), (std::vector<wxString>{"Phase", "Area"}));
    int const height = layout().bars().front()->getCenterBarInfo().getBarHeight();
    ASSERT_NE(height, 14);
    wxTEST_DIALOG(command(1093), FormatBarsAndCodes());
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);

    // Only the code order is a step: undoing it leaves the bar style.
    ASSERT_TRUE(history().Undo());
    EXPECT_EQ(codes(), (std::vector<wxString>{"Phase", "Area"}));
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    ASSERT_TRUE(history().Redo());
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));

    reopen();
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    ActivityManager const& manager = *layout().SP()->activityManager();
    EXPECT_EQ(manager.getAllActivityCodeAssignments().row("C110") != nullptr, true);
}

TEST_F(FormatJourney, SortByDescriptionOrdersTheRowsAndSurvivesTheFile)
{
    // The activity with an Area value leads its group; the sort orders the rows within each group.
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C100", "C120"}));
    wxTEST_DIALOG(command(1130), SortByDescription());
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C120", "C100"}));
    EXPECT_TRUE(m_document->IsModified());
    reopen();
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C120", "C100"}));
    ASSERT_FALSE(layout().sortColumns.empty());
    EXPECT_STREQ(layout().sortColumns.back().column->defaultLabel(), "Description");
}

} // namespace

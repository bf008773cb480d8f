// A project whose activity has a description of hundreds of thousands of characters and whose title is as
// long, opened and painted in the real main window: the bar label and the table cell queue only what one
// line shows, and the window's tab is named by the file.
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/predsuccpanel.h"
#include "editing/tasknotesdlg.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "manage/findactivity.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/showntext.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/offscreenbuffer.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "tests/support/drive.h"
#include "view/tablewindows.h"
#include "visualizer/renderoperations.h"
#include "visualizer/schedulevisualizer.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Far more than any line shows, small enough for a test.
std::size_t const kHuge = 300000;

class HugeTextJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxOK); });
        m_path = testHome() + "/Huge.qvx";
        m_description = "Huge description " + wxString('d', kHuge);
        ProjectManager project;
        project.m_title = "Huge title " + wxString('t', kHuge);
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        pt::ptime const start(gr::date(2024, 3, 4));
        storepoint->setProjectStart(start);
        storepoint->setDataDate(start);
        storepoint->setProposedDataDate(start);
        ActivityManager& manager = *storepoint->activityManager();
        m_notes = "Huge notes\n" + wxString('n', kHuge);
        // A chain: the huge description is listed in the panes of its neighbours.
        Activity const* previous = nullptr;
        for (int n = 0; n < 3; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setDescription(n == 1 ? m_description : wxString::Format("Step %d", n));
            if (n == 1)
                activity.setNotes(m_notes);
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart), false);
            previous = created;
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        journey::command(m_view, ProjectView::ID_SCHEDULE_NOW);
        wxGetApp().ProcessPendingEvents();
    }

    // The longest text of the queued text operations of one kind, and whether one shows the description.
    template <class Operation> std::size_t longest(bool& showsDescription) const
    {
        std::size_t most = 0;
        for (Operation const& text : m_view->visualizer()->pool<Operation>()) {
            most = std::max(most, text.m_text.length());
            if (text.m_text.StartsWith("Huge description"))
                showsDescription = true;
        }
        return most;
    }

    wxString m_description;
    wxString m_notes;
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 3, 4), pt::hours(9))};
};

TEST_F(HugeTextJourney, OnlyWhatALineShowsIsQueued)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1200, 800);
    cairo_t* const context = cairo_create(surface);

    // The chart's paint, step by step as the window takes them: the bar label holds one line's worth.
    ProjectViewVisualWindow* const chart = m_view->m_visualWindow;
    ASSERT_NE(chart, nullptr);
    cairo_save(context);
    PaintData const paint = chart->preparePainting(context);
    chart->enqueueCommon(paint);
    chart->enqueueBarchart(paint);
    bool labelled = false;
    EXPECT_LE(longest<RO_Text>(labelled), kShownTextLength + 1);
    EXPECT_TRUE(labelled) << "the bar label of the description was not queued";
    chart->paintQueued(context);
    cairo_restore(context);
    chart->finishPainting();

    // The table's paint: the description cell holds one line's worth too.
    ListControlView* const table = m_view->m_listView;
    ASSERT_NE(table, nullptr);
    cairo_save(context);
    wxSize const client = table->GetClientSize();
    PaintData const rows =
        prepare_paint(context, 1.0, 1.0, 1.0, dpoint{0, 0}, client.GetWidth(), client.GetHeight());
    table->enqueueCommon(rows);
    table->enqueueBarchart(rows);
    bool celled = false;
    EXPECT_LE(longest<RO_ClippedText>(celled), kShownTextLength + 1);
    EXPECT_TRUE(celled) << "the description cell was not queued";
    m_view->visualizer()->drawQueue(context);
    cairo_restore(context);

    cairo_destroy(context);
    cairo_surface_destroy(surface);
    // The project keeps its texts whole.
    EXPECT_EQ((*m_document->PM()->getActiveLayout()->SP()->activityManager()->getActivityPtr("A1010"))
                  ->getDescription(),
              m_description);
}

TEST_F(HugeTextJourney, TheTabIsNamedByTheFile)
{
    // Opened again, the window's tab is named by the file from the moment its frame is made.
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    wxGetApp().ProcessPendingEvents();
    struct TabNames : wxEventFilter {
        int FilterEvent(wxEvent& event) override
        {
            // Every name the tab has while the frame handles its first events.
            if (auto* const frame = dynamic_cast<CustomMDIChildFrame*>(event.GetEventObject())) {
                if (names.empty() || names.back() != frame->GetTitle())
                    names.push_back(frame->GetTitle());
            }
            return Event_Skip;
        }
        std::vector<wxString> names;
    } tabs;
    wxEvtHandler::AddFilter(&tabs);
    m_document =
        dynamic_cast<ProjectDocument*>(wxGetApp().m_docManager->CreateDocument(m_path, wxDOC_SILENT));
    wxGetApp().ProcessPendingEvents();
    wxEvtHandler::RemoveFilter(&tabs);
    ASSERT_NE(m_document, nullptr);
    m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
    ASSERT_FALSE(tabs.names.empty());
    for (wxString const& name : tabs.names)
        EXPECT_EQ(name.Left(40), "Huge.qvx");
    EXPECT_EQ(m_view->m_frame->GetTitle(), "Huge.qvx");
    EXPECT_EQ(wxGetApp().m_mainFrame->GetTitle(), "Huge.qvx - Quorval");
    // A project not saved yet goes by one line's worth of its title.
    m_document->SetDocumentSaved(false);
    EXPECT_LE(m_document->GetUserReadableName().length(), kShownTextLength + 1);
    EXPECT_TRUE(m_document->GetUserReadableName().StartsWith("Huge title ttt"));
    m_document->SetDocumentSaved(true);
}

TEST_F(HugeTextJourney, TheEditorThePanesAndTheNotesTakeWhatTheyCanShow)
{
    // The activity with the huge description and notes picked, then its successor.
    pick("A1010");
    wxGetApp().ProcessPendingEvents();
    EditActivity& editor = *m_view->m_editActivity;
    wxString const shownDescription = editor.m_description->GetValue();
    // The box shows the start of the description and says that more follows.
    EXPECT_EQ(shownDescription, shownText(m_description, kEditableTextLength));
    // Shown cut, it cannot be edited there: the cut text would replace the whole.
    EXPECT_FALSE(editor.m_description->IsEditable());
    TaskNotes* const notes = m_view->taskNotes();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->m_notes->GetValue(), shownText(m_notes, kEditableTextLength)) << "the notes were shown whole";
    EXPECT_FALSE(notes->m_notes->IsEditable());
    // Committing the editor changes nothing of either text, and makes no step.
    m_view->editActEnter();
    wxGetApp().ProcessPendingEvents();
    Activity const* const huge = *manager().getActivityPtr("A1010");
    EXPECT_EQ(huge->getDescription(), m_description);
    EXPECT_EQ(huge->getNotes(), m_notes);
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);

    pick("A1020");
    wxGetApp().ProcessPendingEvents();
    PredSuccPanel* const pane = m_view->predecessorsPanel();
    ASSERT_NE(pane, nullptr);
    ASSERT_GE(pane->m_grid->GetNumberRows(), 2);
    ASSERT_EQ(pane->m_grid->GetCellValue(0, PredSuccPanel::COL_ID), "A1010");
    wxString const cell = pane->m_grid->GetCellValue(0, PredSuccPanel::COL_DESCRIPTION);
    EXPECT_LE(cell.length(), kShownTextLength + 1) << "the pane was given the whole description";
    EXPECT_TRUE(cell.StartsWith("Huge description ddd"));
    // The short texts of the next activity are whole and editable again.
    EXPECT_EQ(editor.m_description->GetValue(), "Step 2");
    EXPECT_TRUE(editor.m_description->IsEditable());
    EXPECT_TRUE(notes->m_notes->IsEditable());
    EXPECT_EQ(huge->getDescription(), m_description);
}

// Edit > Find Activity lists the huge description as one line's worth, at once.
TEST_F(HugeTextJourney, FindActivityListsWhatALineShows)
{
    wxTEST_DIALOG(command(1043), Drive<FindActDlg>([&](FindActDlg* dialog) {
                      wxCommandEvent search(wxEVT_BUTTON, FindActDlg::ID_SEARCH);
                      search.SetEventObject(dialog);
                      dialog->ProcessWindowEvent(search);
                      wxListCtrl* const list = dialog->list();
                      long const row = list->FindItem(-1, "A1010");
                      EXPECT_NE(row, -1);
                      if (row != -1) {
                          wxString const cell = list->GetItemText(row, 1);
                          EXPECT_LE(cell.length(), kShownTextLength + 1) << "the list was given the whole description";
                          EXPECT_TRUE(cell.StartsWith("Huge description ddd"));
                      }
                      return wxID_CANCEL;
                  }));
}

} // namespace

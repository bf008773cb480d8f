// Closing the real main window while projects that came from an import have never been saved: each is asked
// about as any unsaved work is, and Cancel keeps the window open with the projects not closed yet, its title
// naming the project it shows.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "commands/activitymanipcommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "exchange/dialogs/importdlg.h"
#include "folderjourney.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class CloseUnsavedJourney : public FolderJourney {
protected:
    CloseUnsavedJourney() : FolderJourney("close-unsaved") {}

    // Tools > Import of the main window: the phased schedule under the title, written in the format of the
    // menu, taken in without scheduling.
    ProjectDocument* import(int menu, std::string const& title)
    {
        mpp::project_file record = exchangetest::phasedRecord(false);
        record.title = title;
        std::ostringstream bytes;
        bool const mpx = menu == MainQuorvalFrame::ID_IMPORT_MPX;
        if (mpx)
            mpp::exportProjectMpx(bytes, record);
        else
            mpp::exportProjectXml(bytes, record);
        std::string const file = path(title + (mpx ? ".mpx" : ".xml"));
        std::ofstream(file, std::ios::binary) << bytes.str();
        wxCommandEvent event(wxEVT_MENU, menu);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                      PressOk<ImportDlg>([](ImportDlg& dialog) { setCheck(dialog, 10048, false); }));
        wxTheApp->Yield(true);
        wxDocVector const documents = manager()->GetDocumentsVector();
        return documents.empty() ? nullptr : dynamic_cast<ProjectDocument*>(documents.back());
    }
};

} // namespace

TEST_F(CloseUnsavedJourney, ImportedProjectsAreAskedAboutWhenTheMainWindowCloses)
{
    QuorvalApp& app = wxGetApp();
    // Two schedules imported and never saved, then a saved project with an edit of the user's.
    ProjectDocument* const north = import(MainQuorvalFrame::ID_IMPORT_MPX, "North");
    ProjectDocument* const south = import(MainQuorvalFrame::ID_IMPORT_MSXML, "South");
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    ASSERT_NE(north, south);
    exchangetest::SampleProject sample;
    ProjectDocument* const edited = journey::saveAndOpen(sample.project(), path("Edited.qvx"));
    ASSERT_NE(edited, nullptr);
    auto* const editedView = dynamic_cast<ProjectView*>(edited->GetFirstView());
    ASSERT_NE(editedView, nullptr);
    Activity const* const shown = *journey::activities(edited).getActivityPtr("A10");
    auto* edit = new ActivityManipCommand(shown, editedView);
    Activity renamed = *shown;
    renamed.setDescription("Survey the yard");
    edit->setNewActivityData(renamed);
    ASSERT_TRUE(edited->GetCommandProcessor()->Submit(edit, true));

    // The window's close box: No for North, Cancel for any other.
    std::vector<std::string> asked;
    MessageBoxHandler const previous =
        setMessageBoxHandler([&asked](wxString const& text, wxString const& caption, long, wxWindow*) {
            asked.push_back((caption + ": " + text).utf8_string());
            return static_cast<int>(text.Contains("North") ? wxNO : wxCANCEL);
        });
    bool const closed = app.m_mainFrame->Close(false);
    setMessageBoxHandler(previous);
    wxTheApp->Yield(true);

    ASSERT_FALSE(closed);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Save Changes?: Do you want to save changes to document North?",
                                        "Save Changes?: Do you want to save changes to document South?"}));
    // North went without being saved; South and the edited project stay, as they were.
    wxDocVector const open = manager()->GetDocumentsVector();
    ASSERT_EQ(std::vector<wxDocument*>(open.begin(), open.end()), (std::vector<wxDocument*>{south, edited}));
    EXPECT_TRUE(south->IsModified());
    EXPECT_TRUE(edited->IsModified());
    // The window names the project it shows.
    wxMDIChildFrame* const active = app.m_mainFrame->GetActiveChild();
    ASSERT_NE(active, nullptr);
    ProjectDocument* shownDocument = nullptr;
    for (wxDocument* document : manager()->GetDocumentsVector()) {
        auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
        if (view != nullptr && view->m_frame == active)
            shownDocument = dynamic_cast<ProjectDocument*>(document);
    }
    ASSERT_NE(shownDocument, nullptr);
    EXPECT_EQ(app.m_mainFrame->GetTitle(), MainQuorvalFrame::projectTitle(*shownDocument));
}

// Closing the real main window while projects that came from an import have never been saved: each is asked
// about as any unsaved work is, and Cancel keeps the window open with the projects not closed yet, its title
// naming the project it shows. During File > Exit and the window's close, each question shows its project in
// front and names it apart from the tabs of the same name.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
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
    // menu (into the folder of that name when one is given), taken in without scheduling. The notice names
    // the two links into its closing milestone that finish with it rather than before it starts.
    ProjectDocument* import(int menu, std::string const& title, std::string const& folder = std::string())
    {
        mpp::project_file record = exchangetest::phasedRecord(false);
        record.title = title;
        std::ostringstream bytes;
        bool const mpx = menu == MainQuorvalFrame::ID_IMPORT_MPX;
        if (mpx)
            mpp::exportProjectMpx(bytes, record);
        else
            mpp::exportProjectXml(bytes, record);
        if (!folder.empty())
            wxFileName::Mkdir(wxString::FromUTF8(path(folder)), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        std::string const file = path((folder.empty() ? "" : folder + "/") + title + (mpx ? ".mpx" : ".xml"));
        std::ofstream(file, std::ios::binary) << bytes.str();
        wxCommandEvent event(wxEVT_MENU, menu);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                      PressOk<ImportDlg>([](ImportDlg& dialog) { setCheck(dialog, 10048, false); }),
                      ExpectNotice(wxString::FromUTF8(
                          std::string("Some of the ") + (mpx ? "MPX" : "Microsoft Project XML") + " file '" +
                          title + (mpx ? ".mpx" : ".xml") +
                          "' was imported otherwise than it stands, or left out:\n\n"
                          "Links re-typed to a type the milestones they join allow (2): 7 to 9 (FS "
                          "as FF), 8 to 9 (FS as FF)")));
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

// Four schedules imported under the same title, "Project1", from four files. File > Exit, then the window's
// close box: each question comes with its project's tab in front and the window's title following it, and
// names the file it was imported from while another tab goes by the same name.
TEST_F(CloseUnsavedJourney, EachQuestionShowsItsProjectAndNamesItApartFromTabsOfTheSameName)
{
    QuorvalApp& app = wxGetApp();
    struct Import {
        int menu;
        char const* folder;
        char const* extension;
    } const imports[] = {{MainQuorvalFrame::ID_IMPORT_MPX, "north", ".mpx"},
                         {MainQuorvalFrame::ID_IMPORT_MSXML, "south", ".xml"},
                         {MainQuorvalFrame::ID_IMPORT_MPX, "east", ".mpx"},
                         {MainQuorvalFrame::ID_IMPORT_MSXML, "west", ".xml"}};
    std::map<wxDocument const*, wxString> importedFrom;
    std::vector<ProjectDocument*> projects;
    for (Import const& each : imports) {
        ProjectDocument* const project = import(each.menu, "Project1", each.folder);
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(importedFrom.count(project), 0u);
        importedFrom[project] =
            wxString::FromUTF8(path(std::string(each.folder) + "/Project1" + each.extension));
        projects.push_back(project);
    }
    auto documentOf = [](wxWindow const* window) -> ProjectDocument* {
        for (wxDocument* document : manager()->GetDocumentsVector()) {
            auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
            if (view != nullptr && window != nullptr && view->m_frame == window)
                return dynamic_cast<ProjectDocument*>(document);
        }
        return nullptr;
    };
    // What each question was about (the window it stands over), what the user saw and how many tabs of the
    // same name were open.
    struct Question {
        ProjectDocument* about;
        wxString text;
        ProjectDocument* inFront;
        wxString title;
        wxString titleOfItsProject;
        std::size_t open;
    };
    std::vector<Question> asked;
    std::vector<int> answers;
    MessageBoxHandler const previous = setMessageBoxHandler(
        [&](wxString const& text, wxString const& caption, long, wxWindow* parent) {
            ProjectDocument* const about = documentOf(parent);
            asked.push_back({about, caption + ": " + text, documentOf(app.m_mainFrame->GetActiveChild()),
                             app.m_mainFrame->GetTitle(),
                             about != nullptr ? MainQuorvalFrame::projectTitle(*about) : wxString(),
                             manager()->GetDocumentsVector().size()});
            int const answer = answers.empty() ? wxCANCEL : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
    // File > Exit in the project window in front (the last import): No for the first, Cancel for the second.
    answers = {wxNO, wxCANCEL};
    ASSERT_EQ(app.m_mainFrame->GetActiveChild(), dynamic_cast<ProjectView*>(projects[3]->GetFirstView())->m_frame);
    journey::command(dynamic_cast<ProjectView*>(projects[3]->GetFirstView()), wxID_EXIT);
    wxTheApp->Yield(true);
    ASSERT_EQ(asked.size(), 2u);
    // The window's close box: No, No, Cancel.
    answers = {wxNO, wxNO, wxCANCEL};
    bool const closed = app.m_mainFrame->Close(false);
    setMessageBoxHandler(previous);
    wxTheApp->Yield(true);
    ASSERT_FALSE(closed);

    std::vector<ProjectDocument*> const order = {projects[0], projects[1], projects[1], projects[2], projects[3]};
    ASSERT_EQ(asked.size(), order.size());
    for (std::size_t n = 0; n < asked.size(); ++n) {
        Question const& question = asked[n];
        SCOPED_TRACE(testing::Message() << "question " << n + 1 << ": " << question.text);
        ASSERT_EQ(question.about, order[n]);
        EXPECT_EQ(question.inFront, question.about) << "another project's tab is in front";
        EXPECT_EQ(question.title, question.titleOfItsProject);
        wxString const named = question.open > 1 ? "Project1 (imported from " + importedFrom[question.about] + ")"
                                                 : wxString("Project1");
        EXPECT_EQ(question.text, "Save Changes?: Do you want to save changes to document " + named + "?");
    }
    wxDocVector const open = manager()->GetDocumentsVector();
    EXPECT_EQ(std::vector<wxDocument*>(open.begin(), open.end()), (std::vector<wxDocument*>{projects[3]}));
}

// File > New through the real main window, the dialog's fields typed one key at a time: a project that holds
// only what the user typed into the New Project dialog is asked about on close like any unsaved work, and one
// confirmed untouched is not. Left by Cancel or Escape, it brings the Dashboard back only to an empty window.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "newprojectjourney.h"
#include "onscreen.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class NewProjectJourney : public ::testing::Test {
protected:
    void TearDown() override { journey::closeAllDocuments(); }

    // File > Close of the project's window, each question kept and answered with `answer`; whether the
    // project is still open afterwards.
    bool fileClose(ProjectDocument* document, int answer)
    {
        MessageBoxHandler const previous = setMessageBoxHandler(
            [this, answer](wxString const& text, wxString const& caption, long, wxWindow*) {
                m_asked.push_back((caption + ": " + text).utf8_string());
                return answer;
            });
        auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
        if (view != nullptr)
            journey::command(view, wxID_CLOSE);
        realinput::settle();
        setMessageBoxHandler(previous);
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }

    std::vector<std::string> m_asked;
};

} // namespace

TEST_F(NewProjectJourney, AProjectHoldingOnlyWhatTheUserTypedIsAskedAboutOnClose)
{
    // The title typed key by key, then the description.
    ProjectDocument* const typed = journey::fileNew([](NewProject* dialog) {
        ASSERT_TRUE(realinput::focus(dialog->m_title));
        realinput::type("Harbour Wall");
        ASSERT_TRUE(realinput::focus(dialog->m_description));
        realinput::type("North quay");
    });
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->PM()->m_title, "Harbour Wall");
    EXPECT_EQ(typed->PM()->m_description, "North quay");

    // Cancel keeps it open with what was typed; No lets it go.
    EXPECT_TRUE(fileClose(typed, wxCANCEL));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].rfind("Save Changes?: ", 0), 0u) << m_asked[0];
    EXPECT_NE(m_asked[0].find("Harbour Wall"), std::string::npos) << m_asked[0];
    EXPECT_EQ(typed->PM()->m_title, "Harbour Wall");
    m_asked.clear();
    EXPECT_FALSE(fileClose(typed, wxNO));
    EXPECT_EQ(m_asked.size(), 1u);

    // Confirmed as the dialog comes up, the project holds nothing of the user's: it closes without a
    // question.
    m_asked.clear();
    ProjectDocument* const untouched = journey::fileNew([](NewProject*) {});
    ASSERT_NE(untouched, nullptr);
    EXPECT_FALSE(fileClose(untouched, wxCANCEL));
    EXPECT_TRUE(m_asked.empty()) << m_asked.front();
}

// File > New in a project's window, left by its Cancel and by Escape: no project comes of it, and the project
// stays in front, the Dashboard not over it. With no project open, Cancel brings the Dashboard back.
TEST_F(NewProjectJourney, CancelledInAProjectsWindowItLeavesTheProjectInFront)
{
    std::string const path = testHome() + "/Open.qvx";
    {
        ProjectManager project;
        project.createBlankStorepoint("Storepoint 1", true);
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    ProjectDocument* document = nullptr;
    ProjectView* view = nullptr;
    journey::openProject(path, document, view);
    ASSERT_NE(view, nullptr);
    Dashboard* const dashboard = wxGetApp().m_dashboard.get();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_FALSE(dashboard->IsShown());

    struct Leaving {
        char const* name;
        std::function<void(NewProject*)> leave;
    };
    for (Leaving const& leaving :
         {Leaving{"Cancel", [](NewProject* dialog) { realinput::click(dialog->FindWindow(wxID_CANCEL)); }},
          Leaving{"Escape", [](NewProject*) { realinput::press(WXK_ESCAPE); }}}) {
        SCOPED_TRACE(leaving.name);
        realinput::focusTopLevel(view->m_frame);
        wxTEST_DIALOG(journey::command(view, wxID_NEW), OnScreen<NewProject>([&leaving](NewProject* dialog) {
                          realinput::focusTopLevel(dialog);
                          leaving.leave(dialog);
                          realinput::settle();
                          EXPECT_FALSE(dialog->IsShown()) << leaving.name << " did not close New Project";
                          return static_cast<int>(wxID_CANCEL);
                      }));
        realinput::settle();
        EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), 1u);
        EXPECT_FALSE(dashboard->IsShown()) << "the Dashboard came up over the open project";
    }

    // The main window left empty: Cancel gives the Dashboard back.
    journey::closeProject(document);
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    wxCommandEvent event(wxEVT_MENU, wxID_NEW);
    event.SetEventObject(frame);
    wxTEST_DIALOG(frame->ProcessWindowEvent(event), OnScreen<NewProject>([](NewProject* dialog) {
                      realinput::click(dialog->FindWindow(wxID_CANCEL));
                      return static_cast<int>(wxID_CANCEL);
                  }));
    realinput::settle();
    EXPECT_TRUE(wxGetApp().m_docManager->GetDocumentsVector().empty());
    EXPECT_TRUE(dashboard->IsShown()) << "no Dashboard in the empty main window";
    wxGetApp().showDashboard(false);
}

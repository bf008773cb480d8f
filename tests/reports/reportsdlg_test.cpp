// The reports dialog over templates of the tests' own, and Tools > Reports in a real project view.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "model/activitymanager.h"
#include "reports/reportdialogsgroup.h"
#include "reports/reportsdlg.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/drive.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace {

// Binary mode keeps the bytes as they lie on disk. A file that cannot be opened yields an empty
// string and no error, so searches in the result then fail.
std::string slurp(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// SetSelection sends no event of its own in wxWidgets, so the listbox event is built by hand and
// processed, which lets the dialog react as it would to a click. A title that is not listed ends
// this helper only: ASSERT_NE returns from here and the calling test goes on.
void select(ReportsDlg& dialog, wxString const& title)
{
    int const index = dialog.m_reportList->FindString(title);
    ASSERT_NE(index, wxNOT_FOUND) << title;
    dialog.m_reportList->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, ReportsDlg::ID_REPORT_LIST);
    event.SetEventObject(dialog.m_reportList);
    event.SetInt(index);
    dialog.m_reportList->GetEventHandler()->ProcessEvent(event);
}

// Message boxes are caught here and kept as "caption: message", so no test waits for a click and
// the texts can be compared.
class ReportsDlgTest : public ReportTest {
protected:
    void SetUp() override
    {
        // The handler captures this, so it must not outlive the fixture; the one it replaces is
        // returned here and put back in TearDown.
        m_previous = setMessageBoxHandler([this](wxString const& message, wxString const& caption, long, wxWindow*) {
            m_messages.push_back(caption + ": " + message);
            return wxOK;
        });
        addActivity("A1", "Dig <deep>", 2);
        writeTemplate("b.tpl", "<meta name=\"report-title\" content=\"Beta\">\n"
                               "<meta name=\"report-description\" content=\"Second one\">\n"
                               "{{project_title}} {{T:x-activity-table=columns[id, description]}}");
        writeTemplate("a.tpl", "<meta name=\"report-title\" content=\"Alpha\">\nplain");
        // Without a title this template is listed as an empty string, and its unclosed section
        // makes rendering fail. The failure test picks it by selecting the empty title.
        writeTemplate("n.tpl", "no title here {{#OPEN}}");
        writeTemplate("ignored.txt", "<meta name=\"report-title\" content=\"Not a template\">");
    }
    void TearDown() override { setMessageBoxHandler(m_previous); }

    MessageBoxHandler m_previous;
    std::vector<wxString> m_messages;
};

TEST_F(ReportsDlgTest, ListsTemplatesByTitleAndShowsTheDescription)
{
    ReportsDlg dialog(&m_project, nullptr, wxString::FromUTF8(m_dir.c_str()));
    // The templates were written as b, a, n but are listed by title, where the empty one sorts
    // before Alpha.
    ASSERT_EQ(dialog.m_reportList->GetCount(), 3u);
    EXPECT_EQ(dialog.m_reportList->GetString(0), "");
    EXPECT_EQ(dialog.m_reportList->GetString(1), "Alpha");
    EXPECT_EQ(dialog.m_reportList->GetString(2), "Beta");
    EXPECT_EQ(dialog.m_descriptionText->GetLabel(), "Select a report to see its description here.");
    select(dialog, "Beta");
    EXPECT_EQ(dialog.m_descriptionText->GetLabel(), "Second one");
    // Alpha has no description, so the label must go empty rather than keep Beta's text.
    select(dialog, "Alpha");
    EXPECT_EQ(dialog.m_descriptionText->GetLabel(), "");
    EXPECT_FALSE(dialog.m_organizeByCodes->GetValue());
}

TEST_F(ReportsDlgTest, WithoutASelectionTheButtonsDoNothing)
{
    ReportsDlg dialog(&m_project, nullptr, wxString::FromUTF8(m_dir.c_str()));
    // No row is selected, so the handlers have no report to work on; m_messages staying empty
    // shows that none of them even raised an error.
    for (int id : {ReportsDlg::ID_PREVIEW, ReportsDlg::ID_PRINT, ReportsDlg::ID_SAVE}) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog.ProcessWindowEvent(event);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReportsDlgTest, SaveAddsTheExtensionAndWritesTheRenderedReport)
{
    ReportsDlg dialog(&m_project, nullptr, wxString::FromUTF8(m_dir.c_str()));
    select(dialog, "Beta");
    std::string const target = m_dir + "/saved";
    // The button is followed only as far as the file dialog: the driver checks the name offered,
    // the title plus " Report", and cancels. The saving itself is then tested by calling
    // SaveSelectedReport with a path.
    wxTEST_DIALOG(
        {
            wxCommandEvent event(wxEVT_BUTTON, ReportsDlg::ID_SAVE);
            dialog.ProcessWindowEvent(event);
        },
        Drive<wxFileDialog>([&](wxFileDialog* files) {
            EXPECT_EQ(files->GetFilename(), "Beta Report");
            return wxID_CANCEL;
        }));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_TRUE(dialog.SaveSelectedReport(wxString::FromUTF8(target.c_str())));
    std::string const saved = slurp(target + ".html");
    EXPECT_NE(saved.find("Bridge <table"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<td>Dig &lt;deep&gt;</td>"), std::string::npos) << saved;
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8((target + ".html.part").c_str())));

    // A path that already ends in .htm keeps its name and gets no .html added.
    ASSERT_TRUE(dialog.SaveSelectedReport(wxString::FromUTF8((m_dir + "/kept.htm").c_str())));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8((m_dir + "/kept.htm").c_str())));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReportsDlgTest, FailuresLeaveTheOldFileAndSaySo)
{
    ReportsDlg dialog(&m_project, nullptr, wxString::FromUTF8(m_dir.c_str()));
    std::string const old = m_dir + "/old.html";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog is asked to save over it.
    std::ofstream(old) << "previous report";

    // A template that does not expand: nothing is written over the old report.
    select(dialog, "");
    EXPECT_FALSE(dialog.SaveSelectedReport(wxString::FromUTF8(old.c_str())));
    EXPECT_EQ(slurp(old), "previous report");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].StartsWith("Reports: The report could not be made:")) << m_messages[0];

    // A folder that cannot be written to.
    select(dialog, "Beta");
    // The parent folders do not exist. Beta itself renders, so the failure comes from the file,
    // and the message differs from the one for a template that cannot be expanded.
    EXPECT_FALSE(dialog.SaveSelectedReport(wxString::FromUTF8((m_dir + "/missing/folder/report").c_str())));
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1],
              "Saving Report to File: There was an error saving to the file specified. Please check that you have "
              "the correct permissions to save to the given location and that the disk is not full.");
}

class ReportsMenuTest : public ViewFixture {};

TEST_F(ReportsMenuTest, ToolsReportsOpensTheDialogOrSaysItIsMissing)
{
    ProjectManager project;
    fill_project(project, 3);
    // The ampersand must be escaped in the saved page, and the 3 given to fill_project must appear
    // there as a cell of its own.
    project.m_title = "Menu & Title";
    ASSERT_NE(open(project), nullptr);
    // This pointer is shared beyond the test and is later aimed at the local group, so it has to
    // be restored before group goes out of scope.
    ReportDialogs* const previous = viewDialogs().reports;
    viewDialogs().reports = nullptr;
    wxCommandEvent missing(wxEVT_MENU, ProjectView::ID_TOOLS_REPORTS);
    m_view->ProcessEvent(missing);
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions[0], "Reports");

    ReportDialogsGroup group;
    group.setReportsDir(installedReportsDir());
    viewDialogs().reports = &group;
    std::string const target = path("summary.html");
    wxTEST_DIALOG(
        {
            wxCommandEvent event(wxEVT_MENU, ProjectView::ID_TOOLS_REPORTS);
            m_view->ProcessEvent(event);
        },
        Drive<ReportsDlg>([&](ReportsDlg* dialog) {
            select(*dialog, "Project Summary");
            EXPECT_TRUE(dialog->SaveSelectedReport(wxString::FromUTF8(target.c_str())));
            return wxID_CANCEL;
        }));
    viewDialogs().reports = previous;
    std::string const saved = slurp(target);
    EXPECT_NE(saved.find("Menu &amp; Title"), std::string::npos);
    EXPECT_NE(saved.find("<td>3</td>"), std::string::npos);
    EXPECT_EQ(m_captions.size(), 1u);
}

} // namespace

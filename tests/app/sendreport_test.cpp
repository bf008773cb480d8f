/*
 * Runs the feedback and crash report senders against a local HTTP server and reads back the zip
 * that each upload carried. Dialog expectations play the user: they fill in a modal dialog and
 * answer it, so a send call runs through without anyone at the screen. The fixture hands the
 * server's endpoint and the folders to search to the senders in a ReportContext. A test that sends
 * sets the server's reply first, then checks the entry names and descriptions in the request it
 * received. The test of the report's project names needs neither dialog nor server.
 */
#include "app/sendreport.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/crashreportdlg.h"
#include "app/sendfeedbackdlg.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "tests/support/httptestserver.h"
#include "tests/support/readfile.h"
#include "tests/support/uploadedzip.h"
#include "tests/view/viewfixture.h"

namespace fs = boost::filesystem;

namespace {

// The entry names and descriptions of the zip in an upload.
std::map<std::string, std::string> zipEntries(std::string const& request)
{
    // Keyed by name, so a comparison does not depend on the order of the entries in the zip; their
    // contents are dropped.
    std::map<std::string, std::string> described;
    for (auto const& entry : uploadedZip(request))
        described[entry.first] = entry.second.description;
    return described;
}

// The user's answers in the feedback dialog.
class FillFeedback : public wxExpectModalBase<SendFeedbackDlg, FillFeedback> {
public:
    // The default answer sends; wxID_CANCEL fills the dialog in just the same and then dismisses
    // it.
    FillFeedback(wxString comments, wxString email, bool logs, bool projects, int answer = wxID_OK)
        : m_comments(std::move(comments)), m_email(std::move(email)), m_logs(logs), m_projects(projects),
          m_answer(answer)
    {
    }

protected:
    // wxWidgets calls this in place of showing the dialog, and the returned id becomes the result
    // of ShowModal.
    int OnInvoked(SendFeedbackDlg* dialog) const override
    {
        // The dialog's starting state is checked before it is overwritten: logs are offered, but
        // project files go along only if the user ticks them.
        EXPECT_TRUE(dialog->m_includeLogs->GetValue());
        EXPECT_FALSE(dialog->m_includeProjects->GetValue());
        dialog->m_comments->SetValue(m_comments);
        dialog->m_email->SetValue(m_email);
        dialog->m_includeLogs->SetValue(m_logs);
        dialog->m_includeProjects->SetValue(m_projects);
        return m_answer;
    }

private:
    wxString m_comments, m_email;
    bool m_logs, m_projects;
    int m_answer;
};

// The user's answers in the crash dialog. The answer has no default here, so a test must say
// whether it sends or exits.
class FillCrashReport : public wxExpectModalBase<CrashReportDlg, FillCrashReport> {
public:
    FillCrashReport(wxString notes, bool projects, int answer)
        : m_notes(std::move(notes)), m_projects(projects), m_answer(answer)
    {
    }

protected:
    int OnInvoked(CrashReportDlg* dialog) const override
    {
        dialog->m_notes->SetValue(m_notes);
        dialog->m_includeProjects->SetValue(m_projects);
        return m_answer;
    }

private:
    wxString m_notes;
    bool m_projects;
    int m_answer;
};

// GoogleTest builds a new fixture for each test, so the server starts without requests and
// requests()[0] is the first upload of that test.
class SendReportTest : public ViewFixture {
protected:
    // Names the two folders but does not create them; a test that needs files in one makes the
    // folder itself.
    ReportContext context()
    {
        ReportContext made;
        made.server = m_server.endpoint();
        made.version = "4.5.1.0";
        made.sources.autosaveFolder = path("autosaves");
        made.sources.crashFolder = path("crashes");
        return made;
    }

    HttpTestServer m_server;
};

TEST_F(SendReportTest, CancelSendsNothing)
{
    // Starts as the opposite of what is expected, so the false below can only come from
    // sendFeedback.
    bool sent = true;
    // Both boxes are ticked and a comment is given, so nothing but the answer can be the reason
    // that no request arrives.
    wxTEST_DIALOG(sent = sendFeedback(m_parent, m_manager, context()),
                  FillFeedback("never", "", true, true, wxID_CANCEL));
    EXPECT_FALSE(sent);
    EXPECT_TRUE(m_server.requests().empty());
}

// Two open projects of the same file name and a third: each goes into the report under a name of its own,
// and the documents, their files and their modified marks stay as they were.
TEST_F(SendReportTest, FeedbackCarriesEveryOpenProjectUnderItsOwnName)
{
    // Two folders, so that both projects can have the file name Plan.qvx.
    fs::create_directories(path("a"));
    fs::create_directories(path("b"));
    ProjectManager first;
    fill_project(first, 3);
    // The title comes back as the entry's description, which shows which of the two projects went
    // out under which name.
    first.m_title = "First plan";
    ProjectDocument* const a = open(first, "a/Plan.qvx");
    ProjectManager second;
    fill_project(second, 2);
    second.m_title = "Second plan";
    ProjectDocument* const b = open(second, "b/Plan.qvx");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // One document is marked modified and the other is not, so the checks at the end catch a
    // report that clears a mark as well as one that sets it.
    a->Modify(true);
    std::string const fileA = readFile(path("a/Plan.qvx"));
    std::string const fileB = readFile(path("b/Plan.qvx"));
    m_server.setReply(httpReply("thanks"));

    bool sent = false;
    // The expected dialogs come in this order: the feedback dialog, then the thanks. The comment
    // is blanks only, yet feedback.txt is still expected; logs are declined, so no entry for them
    // is.
    wxTEST_DIALOG(sent = sendFeedback(m_parent, m_manager, context()),
                  FillFeedback("   ", "me@example.com", false, true),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("Thank you for your feedback!"));
    EXPECT_TRUE(sent);
    ASSERT_EQ(m_server.requests().size(), 1u);
    auto const entries = zipEntries(m_server.requests()[0]);
    std::map<std::string, std::string> const expected = {{"feedback.txt", "feedback"},
                                                         {"email.txt", "email"},
                                                         {"Plan.qvx", "First plan"},
                                                         {"Plan (2).qvx", "Second plan"},
                                                         {"version.txt", "version information"}};
    // The whole map is compared, so an entry too many fails as surely as a missing one.
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
    EXPECT_EQ(readFile(path("a/Plan.qvx")), fileA);
    EXPECT_EQ(readFile(path("b/Plan.qvx")), fileB);
}

TEST(ReportProjectNamesTest, NamesAreUniqueAndUnsavedDocumentsGoByTitle)
{
    // A bare wxDocument with its file name, title and saved flag set is enough for the naming,
    // without a view or a file on disk.
    struct Named : wxDocument {
        Named(wxString const& file, wxString const& title, bool saved)
        {
            SetFilename(file);
            SetTitle(title);
            SetDocumentSaved(saved);
        }
    };
    Named const plan("/x/Plan.qvx", "Plan", true);
    Named const otherPlan("/y/Plan.qvx", "Plan", true);
    Named const noExtension("/x/Tower", "Tower", true);
    Named const unsaved1("", "unnamed1", false);
    Named const unsaved2("", "unnamed1", false);
    Named const dotted("/x/site.v2.QVX", "site", true);
    // The function takes pointers to non-const documents, hence the casts. The order matters: the
    // first Plan.qvx keeps its name and the next becomes "Plan (2).qvx".
    std::vector<wxDocument*> const documents = {
        const_cast<Named*>(&plan),     const_cast<Named*>(&otherPlan), const_cast<Named*>(&noExtension),
        const_cast<Named*>(&unsaved1), const_cast<Named*>(&unsaved2),  const_cast<Named*>(&dotted)};
    // Tower has no extension and gains one, the unsaved documents go by title, and site.v2.QVX
    // keeps its own extension in capitals, with its inner dot left alone.
    EXPECT_EQ(reportProjectNames(documents),
              (std::vector<wxString>{"Plan.qvx", "Plan (2).qvx", "Tower.qvx", "unnamed1.qvx",
                                     "unnamed1 (2).qvx", "site.v2.QVX"}));
}

// After a crash, Exit sends nothing; Send sends the record, the notes, the version, the logs and crash
// records, and the newest copies of the projects the record names.
TEST_F(SendReportTest, TheCrashReportSendsExactlyItsEntries)
{
    fs::create_directories(path("autosaves"));
    fs::create_directories(path("crashes"));
    // The record written below names Plan-0000000a.qvx, which this copy matches up to
    // ".autosave3". The copy of Elsewhere has no such line and must stay behind.
    std::ofstream(path("autosaves/Plan-0000000a.autosave3.qvx")) << "copy";
    std::ofstream(path("autosaves/Elsewhere-0000000b.autosave1.qvx")) << "not open";
    std::string const record = path("crashes/Quorval-20240101-120000-7.crash");
    std::ofstream(record) << "Quorval crash record\nsignal: 11 (SIGSEGV)\nproject: Plan-0000000a.qvx\nend\n";
    m_server.setReply(httpReply(""));

    bool sent = true;
    // The same record is first answered with Cancel, with the projects ticked; the empty request
    // list also makes the request read further down the one from Send.
    wxTEST_DIALOG(sent = generateCrashReport(wxString::FromUTF8(record), context()),
                  FillCrashReport("it broke", true, wxID_CANCEL));
    EXPECT_FALSE(sent);
    EXPECT_TRUE(m_server.requests().empty());

    // Notes of a single blank still give a user_notes.txt entry.
    wxTEST_DIALOG(sent = generateCrashReport(wxString::FromUTF8(record), context()),
                  FillCrashReport(" ", true, wxID_OK), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_TRUE(sent);
    ASSERT_EQ(m_server.requests().size(), 1u);
    std::map<std::string, std::string> const expected = {{"Quorval-20240101-120000-7.crash", "crash record"},
                                                         {"user_notes.txt", "user report"},
                                                         {"Plan-0000000a.autosave3.qvx", "project file 1"},
                                                         {"version.txt", "version information"}};
    // Not const, because the loop below looks entries up with operator[].
    auto entries = zipEntries(m_server.requests()[0]);
    // The crash folder's records are sent as crash logs too.
    EXPECT_EQ(entries.count("Quorval-20240101-120000-7.crash"), 1u);
    // operator[] adds a name that is missing, with an empty description, and the comparison then
    // fails. After the loop all expected names are present, so a larger size means an entry that
    // was not expected.
    for (auto const& entry : expected)
        EXPECT_EQ(entries[entry.first], entry.second) << entry.first;
    EXPECT_EQ(entries.size(), expected.size());
}

// A record that is a link is not the program's own: Send Report never uploads what the link names.
TEST_F(SendReportTest, ALinkedRecordIsNotSent)
{
    fs::create_directories(path("crashes"));
    std::ofstream(path("secret.txt")) << "not a record";
    std::string const record = path("crashes/Quorval-20240101-120000-8.crash");
    // The link has the name of a crash record and lies in the crash folder, but leads to a file
    // outside it.
    fs::create_symlink(path("secret.txt"), record);
    m_server.setReply(httpReply(""));
    bool sent = false;
    wxTEST_DIALOG(sent = generateCrashReport(wxString::FromUTF8(record), context()),
                  FillCrashReport("", false, wxID_OK), wxExpectModal<wxMessageDialog>(wxOK));
    // The report itself still goes out; it is the record that is left out, both under the link's
    // name and under the name of its target.
    EXPECT_TRUE(sent);
    ASSERT_EQ(m_server.requests().size(), 1u);
    auto const entries = zipEntries(m_server.requests()[0]);
    EXPECT_EQ(entries.count("Quorval-20240101-120000-8.crash"), 0u);
    EXPECT_EQ(entries.count("secret.txt"), 0u);
}

} // namespace

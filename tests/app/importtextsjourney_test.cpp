// A CSV file whose activity IDs hold a control character, which a project file cannot keep, imported
// through Tools > Import > CSV of the real main window: the import takes the character out and says so, and
// the activity whose ID would then be another's gets one of its own, keeping its relationship; a save and a
// reopen give back the same activities.
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "app/quorvalapp.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "journey.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "view/projectview.h"

namespace {

class PathAnswer : public wxExpectModalBase<wxFileDialog> {
public:
    explicit PathAnswer(wxString path) : m_path(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        dialog->SetPath(m_path);
        for (int turn = 0; turn < 500 && dialog->GetPath() != m_path; ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        EXPECT_EQ(dialog->GetPath(), m_path);
        return wxID_OK;
    }

private:
    wxString m_path;
};

template <class Dialog> class PressOk : public wxExpectModalBase<Dialog> {
public:
    explicit PressOk(std::function<void(Dialog&)> edit = {}) : m_edit(std::move(edit)) {}

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        if (m_edit)
            m_edit(*dialog);
        EXPECT_TRUE(pressOk(*dialog));
        return wxID_OK;
    }

private:
    std::function<void(Dialog&)> m_edit;
};

std::string readAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ImportTextsJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAll();
        m_previous =
            setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
                m_messages.push_back(caption + ": " + text);
                return static_cast<int>(wxOK);
            });
        m_folder = journeyWorld().home + "/import-texts";
        wxFileName::Mkdir(wxString::FromUTF8(m_folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override
    {
        closeAll();
        setMessageBoxHandler(m_previous);
    }
    static void closeAll()
    {
        wxDocManager* const manager = wxGetApp().m_docManager;
        for (wxDocument* document : manager->GetDocumentsVector()) {
            document->Modify(false);
            manager->CloseDocument(document, true);
        }
        wxTheApp->Yield(true);
    }
    static void choose(wxDocument* document, int id)
    {
        auto* view = dynamic_cast<ProjectView*>(document->GetFirstView());
        ASSERT_NE(view, nullptr);
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessEvent(event);
        wxTheApp->Yield(true);
    }
    static ActivityManager& activities(wxDocument* document)
    {
        return *static_cast<ProjectDocument*>(document)->PM()->getActiveLayout()->SP()->activityManager();
    }
    static std::set<std::string> ids(ActivityManager const& manager)
    {
        std::set<std::string> out;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
            out.insert((*it)->getId().utf8_string());
        return out;
    }
    static bool related(ActivityManager const& manager, char const* predecessor, char const* successor)
    {
        auto const p = manager.getActivityPtr(predecessor);
        auto const s = manager.getActivityPtr(successor);
        return p && s && manager.hasRelationship(*p, *s, Relationship::FinishToStart);
    }

    std::string m_folder;
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

TEST_F(ImportTextsJourney, ACsvIdWithAControlCharacterIsCleanedAndKeptApart)
{
    // A1000 before A1010, exported to CSV with its relationships.
    std::string const file = m_folder + "/Plan.qvx";
    {
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        Activity const* const first = manager.createActivity(Activity(wxString("A1000"), schedule::Days));
        Activity const* const second = manager.createActivity(Activity(wxString("A1010"), schedule::Days));
        manager.createRelationship(Relationship(first, second, Relationship::FinishToStart), false);
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(file), false));
    }
    wxDocument* const plan = wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(file), wxDOC_SILENT);
    ASSERT_NE(plan, nullptr);
    std::string const csv = m_folder + "/Plan.csv";
    {
        wxTEST_DIALOG(choose(plan, 1116), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setCheck(dialog, 10047, true); // Task relationships
                      }),
                      PathAnswer(wxString::FromUTF8(csv)));
    }
    // Another program's file: the second ID is the first with a vertical tab inside.
    std::string text = readAll(csv);
    ASSERT_NE(text.find("A1010"), std::string::npos) << text;
    for (std::size_t at = text.find("A1010"); at != std::string::npos; at = text.find("A1010", at))
        text.replace(at, 5,
                     "A10\x0B"
                     "00");
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    m_messages.clear();

    {
        wxTEST_DIALOG(choose(plan, 1111), PathAnswer(wxString::FromUTF8(csv)), PressOk<CsvImportDlg>());
    }
    wxDocument* imported = nullptr;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector())
        if (document != plan)
            imported = document;
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(ids(activities(imported)), (std::set<std::string>{"A1000", "A1000_1"}));
    EXPECT_TRUE(related(activities(imported), "A1000", "A1000_1"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "Control Characters Removed: A project file cannot keep control characters, so they "
              "were removed from these activities' texts:\n\nA1000_1: ID (the ID was "
              "A10<U+000B>00)");

    // Saved as a file (the Save As of File > Save) and opened again: the same two activities.
    std::string const saved = m_folder + "/Imported.qvx";
    {
        wxTEST_DIALOG(EXPECT_TRUE(imported->SaveAs()), PathAnswer(wxString::FromUTF8(saved)));
    }
    ProjectManager reopened;
    ASSERT_TRUE(reopened.serializer().deserialize(wxString::FromUTF8(saved), [](std::string) {}, {}));
    ActivityManager const& back = *reopened.getActiveLayout()->SP()->activityManager();
    EXPECT_EQ(ids(back), (std::set<std::string>{"A1000", "A1000_1"}));
    EXPECT_TRUE(related(back, "A1000", "A1000_1"));
}

} // namespace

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
#include "folderjourney.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/support/choosefile.h"
#include "tests/support/readfile.h"
#include "view/projectview.h"

namespace {

class ImportTextsJourney : public FolderJourney {
protected:
    ImportTextsJourney() : FolderJourney("import-texts") {}

    void SetUp() override
    {
        FolderJourney::SetUp();
        m_previous = journey::keepMessages(m_messages);
    }
    void TearDown() override
    {
        FolderJourney::TearDown();
        setMessageBoxHandler(m_previous);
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
                      ChooseFile(wxString::FromUTF8(csv), ChosenPath::Expected));
    }
    // Another program's file: the second ID is the first with a vertical tab inside.
    std::string text = readFile(csv);
    ASSERT_NE(text.find("A1010"), std::string::npos) << text;
    for (std::size_t at = text.find("A1010"); at != std::string::npos; at = text.find("A1010", at))
        text.replace(at, 5,
                     "A10\x0B"
                     "00");
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    m_messages.clear();

    {
        wxTEST_DIALOG(choose(plan, 1111), ChooseFile(wxString::FromUTF8(csv), ChosenPath::Expected),
                      PressOk<CsvImportDlg>());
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
        wxTEST_DIALOG(EXPECT_TRUE(imported->SaveAs()),
                      ChooseFile(wxString::FromUTF8(saved), ChosenPath::Expected));
    }
    ProjectManager reopened;
    ASSERT_TRUE(reopened.serializer().deserialize(wxString::FromUTF8(saved), [](std::string) {}, {}));
    ActivityManager const& back = *reopened.getActiveLayout()->SP()->activityManager();
    EXPECT_EQ(ids(back), (std::set<std::string>{"A1000", "A1000_1"}));
    EXPECT_TRUE(related(back, "A1000", "A1000_1"));
}

} // namespace

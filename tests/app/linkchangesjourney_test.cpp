// What a Microsoft Project exchange changes in a project's links and tasks, through the real main window: a
// schedule brought in from CSV with a task of no length and a start milestone that two links of different
// types leave, scheduled, Tools > Export to Microsoft Project XML and Tools > Import of that file, each
// change kept or told with its IDs; and the project's own summary row of an MPX file, which is no work of
// the project.

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "controls/messageboxdialog.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "folderjourney.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"

namespace {

using TypedLink = std::tuple<std::string, std::string, std::string>;

std::set<TypedLink> typedLinks(ActivityManager const& manager)
{
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    std::set<TypedLink> links;
    for (Relationship const& r : relationships)
        links.emplace(r.getPredecessor()->getId().utf8_string(), r.getSuccessor()->getId().utf8_string(),
                      r.typeToStringCode().utf8_string());
    return links;
}

std::string allTexts(std::vector<wxString> const& texts)
{
    std::string all;
    for (wxString const& text : texts)
        all += text.utf8_string() + "\n";
    return all;
}

std::size_t countOf(std::string const& text, std::string const& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class LinkChangesJourney : public FolderJourney {
protected:
    LinkChangesJourney() : FolderJourney("link-changes") {}

    // Tools > Import > (the menu item) of the main window; the project it makes, other than the one given.
    ProjectDocument* import(int menu, std::string const& file, wxDocument const* other,
                            std::vector<wxString>& messages)
    {
        wxCommandEvent event(wxEVT_MENU, menu);
        if (menu == MainQuorvalFrame::ID_IMPORT_CSV) {
            wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                          ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), PressOk<CsvImportDlg>(),
                          KeepNotice(messages).Optional());
        } else {
            wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                          ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), PressOk<ImportDlg>(),
                          KeepNotice(messages).Optional());
        }
        ProjectDocument* const document = newestOtherThan(other);
        return document == other || document == nullptr || document->GetFirstView() == nullptr ? nullptr
                                                                                               : document;
    }
};

} // namespace

// Out of the start milestone M, a finish-to-start and a start-to-start link to B, as a CSV file may give
// them; Z, a task of no length after B, with C after it. The XML file holds every link; the import makes the
// milestone's finish-to-start link the start-to-start one it already has and says so, with the tasks; Z comes
// back at its day as a start milestone with its finish-to-start link from B, not as a finish milestone whose
// links turn finish-to-finish, its link to C re-typed to start-to-start and told, and the export says it went
// out as a milestone.
TEST_F(LinkChangesJourney, MicrosoftProjectXmlKeepsOrTellsEveryLink)
{
    std::string const csv = path("Links.csv");
    std::ofstream(csv, std::ios::binary) << "Activity ID,Description,Original Duration,Start Date,Milestone,"
                                            "Predecessors\n"
                                            "A,Dig,5d,2025-06-02,No,\n"
                                            "M,Ready,0d,2025-06-09,Start,AFS\n"
                                            "B,Build,3d,2025-06-09,No,\"MFS,MSS\"\n"
                                            "Z,Inspect,0d,2025-06-12,No,BFS\n"
                                            "C,Clean,2d,2025-06-12,No,ZFS\n";
    std::vector<wxString> messages;
    ProjectDocument* const first = import(MainQuorvalFrame::ID_IMPORT_CSV, csv, nullptr, messages);
    ASSERT_NE(first, nullptr);
    choose(first, ProjectView::ID_SCHEDULE_NOW);
    ActivityManager const& before = activities(first);
    ASSERT_EQ(before.getActivityCount(), 5u);
    ASSERT_EQ((*before.getActivityPtr("Z"))->getType(), Activity::Task);
    std::set<TypedLink> const links = typedLinks(before);
    ASSERT_EQ(links.size(), 5u);

    std::string const xml = path("Links.xml");
    std::vector<wxString> exported;
    wxTEST_DIALOG(choose(first, 1115), PressOk<ExportDlg>(),
                  ChooseFile(wxString::FromUTF8(xml), ChosenPath::Expected), KeepNotice(exported).Optional());
    std::string const text = exchangetest::readFile(xml);
    EXPECT_EQ(countOf(text, "<PredecessorLink>"), links.size());
    EXPECT_NE(allTexts(exported).find("1 activity of no length: the format holds a task of no length as a "
                                      "milestone; written as a milestone at its start: Z"),
              std::string::npos)
        << allTexts(exported);

    messages.clear();
    ProjectDocument* const second = import(MainQuorvalFrame::ID_IMPORT_MSXML, xml, first, messages);
    ASSERT_NE(second, nullptr);
    ActivityManager const& after = activities(second);
    ASSERT_EQ(after.getActivityCount(), 5u);
    // The tasks are numbered by ID: A 1, B 2, C 3, M 4, Z 5.
    std::string const told = allTexts(messages);
    EXPECT_NE(
        told.find("Links left out (re-typed to a type the milestones they join allow, they are a link the "
                  "two tasks have already): M (task 4) to B (task 2) (FS as SS)"),
        std::string::npos)
        << told;
    // Z's link to C, which a start milestone cannot leave from its finish, starts with Z instead, and the
    // import says so by the two tasks.
    EXPECT_NE(told.find("Links re-typed to a type the milestones they join allow: Z (task 5) to C (task 3) (FS as SS)"),
              std::string::npos)
        << told;
    // Z opens its day as a start milestone: B's link into it stays finish-to-start, not finish-to-finish, and
    // its own link to C starts with it, the same moment.
    std::set<TypedLink> expected = links;
    expected.erase(TypedLink{"M", "B", "FS"});
    expected.erase(TypedLink{"Z", "C", "FS"});
    expected.insert(TypedLink{"Z", "C", "SS"});
    EXPECT_EQ(typedLinks(after), expected);
    Activity const& z = **after.getActivityPtr("Z");
    EXPECT_EQ(z.getType(), Activity::StartMilestone);
    EXPECT_EQ(z.getCurrentStart(), (*before.getActivityPtr("Z"))->getCurrentStart());
}

// The phased MPX file as Microsoft Project writes it, task 0 being the project's summary row: the import
// brings the tasks of the project and not that row, as it does for an XML file.
TEST_F(LinkChangesJourney, AnMpxFilesProjectSummaryRowIsNoActivity)
{
    std::string const mpx = path("Phased.mpx");
    std::ofstream(mpx, std::ios::binary) << exchangetest::phasedMpx();
    std::vector<wxString> messages;
    ProjectDocument* const imported = import(MainQuorvalFrame::ID_IMPORT_MPX, mpx, nullptr, messages);
    ASSERT_NE(imported, nullptr);
    ActivityManager const& manager = activities(imported);
    EXPECT_EQ(manager.getActivityCount(), exchangetest::phasedTasks().size() - 1);
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        EXPECT_NE((*it)->getDescription(), "Phased project");

    // Exported and imported again, the same activities come back.
    std::string const again = path("Again.mpx");
    std::vector<wxString> exported;
    wxTEST_DIALOG(choose(imported, 1114), PressOk<ExportDlg>(),
                  ChooseFile(wxString::FromUTF8(again), ChosenPath::Expected),
                  KeepNotice(exported).Optional());
    ProjectDocument* const second = import(MainQuorvalFrame::ID_IMPORT_MPX, again, imported, messages);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(activities(second).getActivityCount(), manager.getActivityCount());
}

// A schedule of two projects whose file holds one of them damaged (its data date unreadable, or no code
// value), opened in the real main window: the user is told which project and what became of it, the project
// keeps its activities, and after an edit, File > Save and a reopen it is still there, whole.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// The two dates differ so that the checks can tell them apart: a North project that ends up with 6
// January took the storepoint's data date, one with 3 February kept its own.
pt::ptime const kStorepointDate(gr::date(2025, 1, 6));
pt::ptime const kNorthDate(gr::date(2025, 2, 3));

// SetUp saves one intact file and keeps its bytes in m_saved without opening it. Each case then
// writes its own damaged copy to m_path, opens it, and collects in m_messages what the user is
// told.
class RepairedProjectsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/TwoProjects.qvx";
        ProjectManager project;
        project.m_title = "Two projects";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(kStorepointDate);
        storepoint->setDataDate(kStorepointDate);
        storepoint->setProposedDataDate(kStorepointDate);
        ActivityManager& manager = *storepoint->activityManager();
        manager.addNewCode("Site");
        for (char const* site : {"North", "South"}) {
            manager.addNewValue("Site", site);
            // Gives the IDs N10, N20, S10 and S20, the letter being the first of the site's name;
            // expectNorthKept() and editAndSave() look activities up by these IDs.
            for (int n = 10; n <= 20; n += 10) {
                wxString const id = wxString::Format("%c%d", site[0], n);
                Activity activity(id, schedule::Days);
                activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
                activity.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
                manager.createActivity(activity);
                manager.assignCode(id, "Site", site);
            }
        }
        // The order matters: expectNorthKept() expects North at index 0 and South at index 1.
        manager.setScheduleProjects({ScheduleProject{"North", "Site", "North", kNorthDate},
                                     ScheduleProject{"South", "Site", "South", kStorepointDate}});
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        m_saved = whole.str();
    }

    // The saved file with the North project's element replaced.
    void writeWithNorth(std::string const& element)
    {
        // Starts from the bytes kept by SetUp, not from the file on disk, which an earlier case
        // has saved over with its edit.
        std::string text = m_saved;
        std::size_t const at = text.find("<project name=\"North\"");
        ASSERT_NE(at, std::string::npos);
        // The length runs from the element's "<" through its "/>": with the element at 100 and
        // "/>" at 170, 170 + 2 - 100 = 72 characters go. This needs the saved element to close
        // itself and to hold no earlier "/>".
        text.replace(at, text.find("/>", at) + 2 - at, element);
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before it is opened as a project.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
    }

    // The North project as the open schedule holds it, and whether both its activities are its own.
    void expectNorthKept(pt::ptime const& dataDate)
    {
        ScheduleProjects const& projects = manager().scheduleProjects();
        ASSERT_EQ(projects.size(), 2u);
        EXPECT_EQ(projects[0], (ScheduleProject{"North", "Site", "North", dataDate}));
        EXPECT_EQ(projects[1], (ScheduleProject{"South", "Site", "South", kStorepointDate}));
        // Maps an activity's pointer to the index of its project in scheduleProjects(), so 0 below
        // means North.
        auto const members = manager().scheduleProjectMembership();
        for (char const* id : {"N10", "N20"}) {
            auto const activity = manager().getActivityPtr(id);
            ASSERT_TRUE(activity) << id;
            auto const found = members.find(*activity);
            ASSERT_NE(found, members.end()) << id << " belongs to no project";
            EXPECT_EQ(found->second, 0u) << id;
        }
    }

    // An edit, then File > Save from the frame's menu.
    void editAndSave()
    {
        Activity changed = **manager().getActivityPtr("N10");
        changed.setDescription("Foundations");
        manager().setActivity(changed, "-1");
        // The edit went straight to the activity manager, not through a command, so the document
        // is marked modified here; the check after the save then shows that saving cleared the
        // mark.
        m_document->Modify(true);
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        save.SetEventObject(m_view->m_frame);
        m_view->m_frame->GetEventHandler()->ProcessEvent(save);
        EXPECT_FALSE(m_document->IsModified());
    }

    // Both pointers are cleared before open(), so that none to the closed document or its view
    // remains if opening fails.
    void reopen()
    {
        journey::closeProject(m_document);
        m_document = nullptr;
        m_view = nullptr;
        ASSERT_NO_FATAL_FAILURE(open());
    }

    std::string m_saved;
    std::vector<wxString> m_messages;
};

TEST_F(RepairedProjectsJourney, AProjectNotHeldWholeIsToldAndKept)
{
    struct Case {
        char const* what;
        std::string element;
        pt::ptime dataDate;
        char const* told;
    };
    // The first three damage only the date, and North is expected to take the storepoint's. Year 1
    // is well formed but lies before 1400, the earliest year a Boost date holds. The last lacks
    // only the value: North must keep its own date and have the value "North" again.
    for (Case const& c :
         {Case{"month 13", "<project name=\"North\" code=\"Site\" value=\"North\" data_date=\"2025-13-45\"/>",
               kStorepointDate, "data date could not be read"},
          Case{"five-digit year",
               "<project name=\"North\" code=\"Site\" value=\"North\" data_date=\"120250203T000000\"/>",
               kStorepointDate, "data date could not be read"},
          Case{"year 1",
               "<project name=\"North\" code=\"Site\" value=\"North\" data_date=\"00010203T000000\"/>",
               kStorepointDate, "data date could not be read"},
          Case{"no value", "<project name=\"North\" code=\"Site\" data_date=\"20250203T000000\"/>",
               kNorthDate, "no code value"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(writeWithNorth(c.element));
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        // Stops the test unless there is exactly one message, since the lines below index it.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_TRUE(m_messages[0].StartsWith("Projects Repaired: ")) << m_messages[0];
        EXPECT_NE(m_messages[0].Find("\"North\" in storepoint \"Storepoint 1\""), wxNOT_FOUND)
            << m_messages[0];
        EXPECT_NE(m_messages[0].Find(c.told), wxNOT_FOUND) << m_messages[0];
        // The intact project must not be reported along with the damaged one.
        EXPECT_EQ(m_messages[0].Find("South"), wxNOT_FOUND) << m_messages[0];
        ASSERT_NO_FATAL_FAILURE(expectNorthKept(c.dataDate));

        editAndSave();
        // Emptied again so that only the second opening counts: the saved file must hold the
        // repaired project, and reading it must raise no message.
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        ASSERT_NO_FATAL_FAILURE(expectNorthKept(c.dataDate));
        EXPECT_EQ((*manager().getActivityPtr("N10"))->getDescription(), "Foundations");
        // Closed here because the next case overwrites the same path and opens it afresh.
        journey::closeProject(m_document);
        m_document = nullptr;
        m_view = nullptr;
    }
}

} // namespace

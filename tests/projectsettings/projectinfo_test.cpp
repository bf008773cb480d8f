// File > Project Info: what it shows and what OK writes into the project and the active storepoint.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/projectinfo.h"
#include "tests/commands/projectstate.h"
#include "tests/projectsettings/settingsfixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Runs the Project Info command against an opened project while the clock stands still, so that
// the dates a dialog falls back on are known.
class ProjectInfoTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openProject();
    }
    // Opens the dialog through the menu command, lets drive act on it and returns the update hints
    // that the command requested. drive presses OK itself where the dialog's own handling is
    // wanted, and returns the modal result.
    ProjectViewUpdateHints run(std::function<int(ProjectInfo*)> const& drive)
    {
        ProjectViewUpdateHints hints;
        wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_FILE_PROJECT_INFO); }),
                      Drive<ProjectInfo>(drive));
        return hints;
    }
    // Acts as a user's choice of a day, which the dialog tells apart from a date it merely
    // displays; the last test depends on that difference.
    static void pick(DateField* picker, gr::date const& day) { picker->pick(wx_from_ptime(pt::ptime(day))); }

    // Today is 3 June 2024, well away from the project's 4 March, so a date filled in from the
    // clock cannot be mistaken for a stored one. The 08:00 must not show up in the date fields,
    // which are expected at midnight.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 6, 3), pt::hours(8))};
};

TEST_F(ProjectInfoTest, ItShowsTheProjectAndOkWithoutChangesOnlyRefreshes)
{
    m_document->PM()->m_description = "Two lines\nof text";
    storepoint().setIDIncrement(5);
    // Taken after the description and increment are set, so the comparison at the end covers only
    // what the dialog did.
    ProjectState const before = captureProject(*m_document->PM());
    ProjectViewUpdateHints const hints = run([this](ProjectInfo* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Project Info");
        EXPECT_EQ(dialog->m_name->GetValue(), "Plan");
        EXPECT_EQ(dialog->m_description->GetValue(), "Two lines\nof text");
        EXPECT_EQ(ptime_from_wx(dialog->m_projectStart->GetValue()), pt::ptime(gr::date(2024, 3, 4)));
        EXPECT_EQ(ptime_from_wx(dialog->m_dataDate->GetValue()), pt::ptime(gr::date(2024, 3, 4)));
        // The latest date is an exclusive end, so the label is made from a moment just before it:
        // a latest date of 9 March 00:00 gives a time still on 8 March.
        EXPECT_EQ(dialog->m_finish->GetLabel(),
                  m_document->PM()->formatDateTime(manager().getLatestDate() - pt::microseconds(1)));
        EXPECT_EQ(dialog->m_idIncrement->GetValue(), 5);
        EXPECT_FALSE(dialog->m_compressed->GetValue());
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    // Even an unchanged OK requests this update and marks the document modified. No command is
    // submitted, so it leaves nothing in the undo history.
    EXPECT_EQ(hints.m_flags, 0x1000u);
    EXPECT_EQ(hints.m_reason, "changing project info");
    EXPECT_TRUE(modified());
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_TRUE(sameState(before, captureProject(*m_document->PM())));
}

TEST_F(ProjectInfoTest, OkWritesEveryFieldOfTheActiveStorepointOnly)
{
    // The layout must stay on its own storepoint when Other is created; the ASSERT_NE below
    // confirms this before anything is written.
    layout()->setTrackNewest(false);
    auto const other = m_document->PM()->createBlankStorepoint("Other", true);
    // Date and increment differ from what the dialog enters, 2024-03-11 and 25, so a write to the
    // wrong storepoint would show.
    other->setDataDate(pt::ptime(gr::date(2023, 1, 2)));
    other->setIDIncrement(7);
    ASSERT_NE(layout()->SP(), other.get());
    ProjectViewUpdateHints const hints = run([](ProjectInfo* dialog) {
        dialog->m_name->SetValue("Bridge");
        dialog->m_description->SetValue("Deck and piers");
        pick(dialog->m_projectStart, gr::date(2024, 2, 26));
        pick(dialog->m_dataDate, gr::date(2024, 3, 11));
        dialog->m_idIncrement->SetValue(25);
        dialog->m_compressed->SetValue(true);
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    EXPECT_EQ(hints.m_flags, 0x1000u);
    ProjectManager const& project = *m_document->PM();
    EXPECT_EQ(project.m_title, "Bridge");
    EXPECT_EQ(project.m_description, "Deck and piers");
    EXPECT_TRUE(project.m_saveCompressed);
    EXPECT_EQ(storepoint().getProjectStart(), pt::ptime(gr::date(2024, 2, 26)));
    EXPECT_EQ(storepoint().dataDate(), pt::ptime(gr::date(2024, 3, 11)));
    // The one data date field feeds both the data date and the proposed data date.
    EXPECT_EQ(storepoint().proposedDataDate(), pt::ptime(gr::date(2024, 3, 11)));
    EXPECT_EQ(storepoint().IDIncrement(), 25);
    EXPECT_EQ(other->dataDate(), pt::ptime(gr::date(2023, 1, 2)));
    EXPECT_EQ(other->IDIncrement(), 7);
}

TEST_F(ProjectInfoTest, CancelChangesNothing)
{
    ProjectState const before = captureProject(*m_document->PM());
    ProjectViewUpdateHints const hints = run([](ProjectInfo* dialog) {
        dialog->m_name->SetValue("Bridge");
        pick(dialog->m_dataDate, gr::date(2024, 3, 11));
        dialog->m_compressed->SetValue(true);
        return wxID_CANCEL;
    });
    // Unlike OK, Cancel requests no update at all.
    EXPECT_EQ(hints.m_flags, 0u);
    EXPECT_FALSE(modified());
    EXPECT_EQ(m_document->PM()->m_title, "Plan");
    EXPECT_FALSE(m_document->PM()->m_saveCompressed);
    EXPECT_TRUE(sameState(before, captureProject(*m_document->PM())));
}

// The dialog has to show some date where the storepoint has none. Showing today must not turn into
// storing it, so OK writes a date only after a pick.
TEST_F(ProjectInfoTest, AStorepointWithoutDatesShowsTodayAndKeepsThemUntilAUserPicks)
{
    storepoint().setProjectStart(pt::ptime(pt::not_a_date_time));
    storepoint().setDataDate(pt::ptime(pt::not_a_date_time));
    run([](ProjectInfo* dialog) {
        EXPECT_EQ(ptime_from_wx(dialog->m_projectStart->GetValue()), pt::ptime(gr::date(2024, 6, 3)));
        EXPECT_EQ(ptime_from_wx(dialog->m_dataDate->GetValue()), pt::ptime(gr::date(2024, 6, 3)));
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    EXPECT_TRUE(storepoint().getProjectStart().is_not_a_date_time());
    EXPECT_TRUE(storepoint().dataDate().is_not_a_date_time());
    run([](ProjectInfo* dialog) {
        // The picked day equals the one already displayed, so comparing values would miss it; the
        // pick itself must count. The project start is not picked and stays unset.
        pick(dialog->m_dataDate, gr::date(2024, 6, 3));
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    EXPECT_TRUE(storepoint().getProjectStart().is_not_a_date_time());
    EXPECT_EQ(storepoint().dataDate(), pt::ptime(gr::date(2024, 6, 3)));
}

} // namespace

// The date picker: what it shows, what it writes back into the caller's variable, and the lag each
// relationship type takes from a picked day through the view's Lag To.

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/testing.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "libschedule/src/clock.h"
#include "manage/findcalendar.h"
#include "manage/managedialogsimpl.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

namespace {

// Months are passed as 1 to 12 while wxDateTime counts them from 0, so day(2026, 3, 11) hands over
// month 2 and gives midnight on 11 March.
wxDateTime day(int y, int m, int d) { return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(m - 1), y); }

// Sets the picker to a day (none: leaves it) and presses OK through its handler, or cancels.
class PickDay : public wxExpectModalBase<FindCalendar, PickDay> {
public:
    PickDay(wxDateTime picked, bool ok) : m_picked(picked), m_ok(ok) {}

protected:
    // The test hook calls this in place of the modal loop, and its return value becomes
    // ShowModal's result. The OK handler therefore has to run in here, before the return.
    int OnInvoked(FindCalendar* dialog) const override
    {
        if (m_picked.IsValid())
            dialog->picker()->SetValue(m_picked);
        if (!m_ok)
            return wxID_CANCEL;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
        // The code stored by the handler is passed on, not a fixed wxID_OK, so a handler that did
        // not accept would show in the caller's result.
        return dialog->GetReturnCode();
    }

private:
    wxDateTime m_picked;
    bool m_ok;
};

TEST(FindCalendarTest, CallerVariableAndPickerAcrossConstructionOkAndCancel)
{
    // The pinned time is mid-afternoon while `today` is midnight, so the not-a-date-time rows also
    // show that the default written back carries no time of day.
    schedule::ScopedClock clock(time_from_string("2026-03-11 15:30:00"));
    ptime const today(boost::gregorian::date(2026, 3, 11));
    // Each row follows the variable through construction and closing. Construction replaces only
    // not-a-date-time, and that stays even without OK; OK writes the picker's day at midnight. So
    // 13:45 on 4 July 2025 is still 13:45 once the dialog exists and 00:00 after OK.
    struct Case {
        char const* what;
        ptime initial;
        bool ok;
        wxDateTime shown;     // what the picker shows at first
        ptime afterCreation;  // the variable once the dialog exists
        ptime afterClose;     // the variable when the dialog ends
    } const cases[] = {
        {"not-a-date-time, cancelled", ptime(), false, day(2026, 3, 11), today, today},
        {"not-a-date-time, OK", ptime(), true, day(2026, 3, 11), today, today},
        {"time of day dropped on OK", time_from_string("2025-07-04 13:45:00"), true, day(2025, 7, 4),
         time_from_string("2025-07-04 13:45:00"), time_from_string("2025-07-04 00:00:00")},
        {"cancel keeps the time of day", time_from_string("2025-07-04 13:45:00"), false, day(2025, 7, 4),
         time_from_string("2025-07-04 13:45:00"), time_from_string("2025-07-04 13:45:00")},
        {"infinity shows today, kept on cancel", ptime(boost::posix_time::pos_infin), false, day(2026, 3, 11),
         ptime(boost::posix_time::pos_infin), ptime(boost::posix_time::pos_infin)},
        {"infinity becomes the picked day on OK", ptime(boost::posix_time::neg_infin), true, day(2026, 3, 11),
         ptime(boost::posix_time::neg_infin), today},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ptime value = c.initial;
        // The dialog keeps the address of `value` and writes through it on OK, so the variable is
        // declared first and outlives the dialog.
        FindCalendar dialog(&value, "Lag successor until", nullptr, wxID_ANY, "Lag To...");
        EXPECT_EQ(dialog.GetName(), "FindCalendar");
        EXPECT_EQ(dialog.GetTitle(), "Lag To...");
        EXPECT_EQ(dialog.picker()->GetId(), FindCalendar::ID_DATE_PICKER);
        EXPECT_TRUE(dialog.picker()->GetValue().IsSameDate(c.shown));
        EXPECT_EQ(value, c.afterCreation);
        if (c.ok) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.ProcessWindowEvent(ok);
            EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        }
        EXPECT_EQ(value, c.afterClose);
    }
}

TEST(FindCalendarTest, PickDateGivesThePickedDayOrNone)
{
    ptime const initial = time_from_string("2025-01-02 08:00:00");
    boost::optional<ptime> picked;
    wxTEST_DIALOG(picked = pick_date(nullptr, "Lag To...", "Lag successor until", initial),
                  PickDay(day(2025, 2, 3), true));
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, time_from_string("2025-02-03 00:00:00"));
    // `picked` still holds 3 February from the first call, so finding it empty afterwards proves
    // that cancelling returns none.
    wxTEST_DIALOG(picked = pick_date(nullptr, "Lag To...", "Lag successor until", initial),
                  PickDay(day(2025, 2, 3), false));
    EXPECT_FALSE(picked);
}

// P (five days from Monday 5 January 2026) precedes S; Lag To on that relationship through the installed
// date picker.
class LagToTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        installManageDialogs();
    }
    // Both hooks are reached through free functions and not through the fixture, so they are
    // emptied here, or a later test in the same process could find the dialogs still installed.
    void TearDown() override
    {
        lagDatePrompt() = nullptr;
        viewDialogs().manage = nullptr;
        ViewFixture::TearDown();
    }
    // The project built here is local and gone on return, so the checks reach P and S through
    // manager(), which asks the view. The function returns void because gtest's fatal assertions
    // need that.
    void openWith(Relationship::Type type)
    {
        ProjectManager project;
        project.m_title = "Lag";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(time_from_string("2026-01-05 00:00:00"));
        storepoint->setDataDate(time_from_string("2026-01-05 00:00:00"));
        auto const& manager = storepoint->activityManager();
        for (char const* id : {"P", "S"}) {
            Activity activity(id);
            activity.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
            manager->createActivity(activity);
        }
        ASSERT_GE(manager->createRelationship(Relationship(act("P", *manager), act("S", *manager), type), true), 0);
        ASSERT_NE(open(project), nullptr);
        // The lag is measured from P's scheduled start or finish, so the plan is scheduled before
        // any test asks for one.
        wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
        m_view->ProcessEvent(now);
        // With the flag cleared after the set-up, IsModified() in the test answers for the lag
        // change alone.
        m_document->Modify(false);
    }
    static Activity const* act(wxString const& id, ActivityManager const& manager) { return *manager.getActivityPtr(id); }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    // P must have a successor, as front() of an empty list is undefined. The result is a copy, so
    // a test calls this again after each change to see the new lag.
    Relationship relationship() const { return manager().getActivitySuccessorRelationships(act("P", manager())).front(); }
};

// The weekend of 10 and 11 January counts for nothing. Start to start gives five days of the first
// week plus Monday and Tuesday, 7; start to finish also takes in Wednesday the 14th, 8.
TEST_F(LagToTest, EachTypeMeasuresFromItsEndToThePickedDayOrItsEnd)
{
    struct Case {
        Relationship::Type type;
        wxDateTime picked;
        long lagDays;
    } const cases[] = {
        // From P's finish (end of Friday 9th) to the start of Wednesday 14th: Monday and Tuesday.
        {Relationship::FinishToStart, day(2026, 1, 14), 2},
        // To the end of Wednesday 14th.
        {Relationship::FinishToFinish, day(2026, 1, 14), 3},
        // From P's start (Monday 5th) to the start of Wednesday 14th.
        {Relationship::StartToStart, day(2026, 1, 14), 7},
        {Relationship::StartToFinish, day(2026, 1, 14), 8},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        openWith(c.type);
        wxCommandProcessor& history = *m_document->GetCommandProcessor();
        std::size_t const before = history.GetCommands().GetCount();
        wxTEST_DIALOG(m_view->lagRelationshipTo(relationship()), PickDay(c.picked, true));
        EXPECT_EQ(relationship().m_lag, schedule::BaseSpan(c.lagDays, schedule::Days));
        EXPECT_EQ(history.GetCommands().GetCount(), before + 1);
        EXPECT_TRUE(m_document->IsModified());
        // The same day again gives the same lag: no command.
        wxTEST_DIALOG(m_view->lagRelationshipTo(relationship()), PickDay(c.picked, true));
        EXPECT_EQ(history.GetCommands().GetCount(), before + 1);
        // Cancel changes nothing.
        wxTEST_DIALOG(m_view->lagRelationshipTo(relationship()), PickDay(day(2026, 2, 2), false));
        EXPECT_EQ(relationship().m_lag, schedule::BaseSpan(c.lagDays, schedule::Days));
        // A modified wxDocument asks about saving when closed, so the flag is cleared first.
        // Deleting the last view by default deletes the document too, and the next round opens a
        // new one.
        m_document->Modify(false);
        m_document->Close();
        m_document->DeleteAllViews();
    }
}

} // namespace

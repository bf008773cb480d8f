// The begin-update dialog: its gauge, the date and name it proposes, and Schedule > Begin Update through a
// real view (submitted, cancelled, or refused while the dialogs are missing).

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "commands/beginupdatecommand.h"
#include "controls/datefield.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "libschedule/src/clock.h"
#include "manage/beginupdate.h"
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

// The gauge measures seconds from the start, so ten days give a range of 864000. A picked date
// past the latest finish is held at the range, while one before the start, or none, gives a
// disabled gauge of 0 out of 100. The century case is expected in minutes: 36524 days are
// 3155673600 seconds, too many for a signed 32-bit int, and divided by 60 they give 52594560.
TEST(UpdateGaugeTest, RangeAndValueBetweenStartAndLatestFinish)
{
    ptime const start = time_from_string("2026-01-01 00:00:00");
    ptime const latest = time_from_string("2026-01-11 00:00:00");
    int const tenDays = 10 * 86400;
    struct Case {
        char const* what;
        ptime start, latest, picked;
        UpdateGauge expected;
    } const cases[] = {
        {"halfway", start, latest, time_from_string("2026-01-06 00:00:00"), {true, tenDays, tenDays / 2}},
        {"at the start", start, latest, start, {true, tenDays, 0}},
        {"after the latest finish is full", start, latest, time_from_string("2027-01-01 00:00:00"),
         {true, tenDays, tenDays}},
        {"before the start", start, latest, time_from_string("2025-12-31 00:00:00"), {false, 100, 0}},
        {"no activities, after the start", start, start, latest, {true, 0, 0}},
        {"no activities, before the start", start, start, time_from_string("2025-01-01 00:00:00"), {false, 100, 0}},
        {"no date", start, latest, ptime(), {false, 100, 0}},
        // Seconds beyond 32 bits neither wrap nor turn negative.
        {"a century", start, time_from_string("2126-01-01 00:00:00"), time_from_string("2076-01-01 00:00:00"),
         {true, 52594560, 26297280}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateGauge const gauge = update_gauge(c.start, c.latest, c.picked);
        EXPECT_EQ(gauge.enabled, c.expected.enabled);
        EXPECT_EQ(gauge.range, c.expected.range);
        EXPECT_EQ(gauge.value, c.expected.value);
    }
}

// Presses Begin Update after setting the date, the check box and the name, or cancels.
class BeginUpdate : public wxExpectModalBase<BeginUpdateDlg, BeginUpdate> {
public:
    BeginUpdate(wxDateTime date, bool branch, wxString name, bool ok)
        : m_date(date), m_branch(branch), m_name(name), m_ok(ok)
    {
    }

protected:
    // Runs in place of the modal loop, and the returned id becomes the result of ShowModal. The
    // fields are filled before a cancel too, so a cancelled run has real input to discard.
    int OnInvoked(BeginUpdateDlg* dialog) const override
    {
        dialog->picker()->SetValue(m_date);
        dialog->newStorepoint()->SetValue(m_branch);
        dialog->name()->SetValue(m_name);
        return m_ok ? wxID_OK : wxID_CANCEL;
    }

private:
    wxDateTime m_date;
    bool m_branch;
    wxString m_name;
    bool m_ok;
};

// Opens a scheduled plan in a real view and sends it the menu commands. The dialogs are reached
// through hooks that live outside the fixture, so they are installed before each test and cleared
// after it.
class BeginUpdateTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        installManageDialogs();
    }
    // Both hooks outlive the test object. They are cleared while the view fixture still stands, so
    // that the next test starts without them.
    void TearDown() override
    {
        lagDatePrompt() = nullptr;
        viewDialogs().manage = nullptr;
        ViewFixture::TearDown();
    }
    // Storepoints "Update 1" and "Update 3" (the newest); one activity of ten days from 5 January 2026.
    void openPlan(ptime const& dataDate)
    {
        ProjectManager project;
        project.m_title = "Update";
        auto const first = project.createBlankStorepoint("Update 1", true);
        // The creation times are a day apart, which makes "Update 3" the newest whatever the order
        // of creation. The number 2 is left unused on purpose: the dialog is expected to propose
        // "Update 4" and not to fill the gap.
        first->setCreationTime(time_from_string("2025-12-01 00:00:00"));
        auto const storepoint = project.createBlankStorepoint("Update 3", true);
        storepoint->setCreationTime(time_from_string("2025-12-02 00:00:00"));
        storepoint->setProjectStart(time_from_string("2026-01-05 00:00:00"));
        storepoint->setDataDate(dataDate);
        Activity activity("A1");
        activity.setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
        storepoint->activityManager()->createActivity(activity);
        ASSERT_NE(open(project), nullptr);
        // Scheduling comes before Modify(false), so the changes it makes do not count as edits.
        // Later checks of IsModified then see only what Begin Update did.
        wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
        m_view->ProcessEvent(now);
        m_document->Modify(false);
    }
    // ProcessEvent handles the command before it returns, so a dialog it opens is shown and
    // answered within this call, as wxTEST_DIALOG needs.
    void beginUpdate()
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_BEGIN_UPDATE);
        m_view->ProcessEvent(event);
    }
    // Asks the document each time, because a test may open several plans in turn and a kept
    // reference would point into a closed one.
    ProjectManager& project() const { return *m_document->PM(); }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
};

TEST_F(BeginUpdateTest, OpensOnTheLaterOfTodayAndTheDataDateWithTheNextFreeName)
{
    // Fixes today as 12 January, so the three data dates fall before, on and after it. Only the
    // last, 2 February, is later than today and is proposed itself; the other two give 12 January.
    schedule::ScopedClock clock(time_from_string("2026-01-12 10:00:00"));
    struct Case {
        ptime dataDate;
        wxDateTime shown;
    } const cases[] = {
        {time_from_string("2026-01-05 00:00:00"), wxDateTime(12, wxDateTime::Jan, 2026)},
        {time_from_string("2026-01-12 00:00:00"), wxDateTime(12, wxDateTime::Jan, 2026)},
        {time_from_string("2026-02-02 00:00:00"), wxDateTime(2, wxDateTime::Feb, 2026)},
    };
    for (Case const& c : cases) {
        openPlan(c.dataDate);
        BeginUpdateDlg dialog(m_view, nullptr);
        EXPECT_EQ(dialog.GetName(), "BeginUpdateDlg");
        EXPECT_EQ(dialog.GetTitle(), "Update");
        EXPECT_TRUE(dialog.picker()->GetValue().IsSameDate(c.shown));
        EXPECT_EQ(dialog.currentDataDate()->GetLabel(), project().formatDateTime(c.dataDate));
        EXPECT_EQ(dialog.name()->GetValue(), "Update 4");
        EXPECT_TRUE(dialog.newStorepoint()->GetValue());
        EXPECT_TRUE(dialog.gauge()->IsEnabled());
        // Clearing the check box disables the name without clearing it.
        dialog.newStorepoint()->SetValue(false);
        // SetValue on a check box sends no event, so the click is built by hand. Its int carries
        // the new state, 0 for cleared and 1 for set, and must match the box.
        wxCommandEvent click(wxEVT_CHECKBOX, BeginUpdateDlg::ID_NEW_STOREPOINT);
        click.SetInt(0);
        dialog.ProcessWindowEvent(click);
        EXPECT_FALSE(dialog.name()->IsEnabled());
        EXPECT_EQ(dialog.name()->GetValue(), "Update 4");
        dialog.newStorepoint()->SetValue(true);
        click.SetInt(1);
        dialog.ProcessWindowEvent(click);
        EXPECT_TRUE(dialog.name()->IsEnabled());
        // A date before the project start empties and disables the gauge; one after the finish fills it.
        dialog.picker()->pick(wxDateTime(1, wxDateTime::Dec, 2025));
        EXPECT_FALSE(dialog.gauge()->IsEnabled());
        dialog.picker()->pick(wxDateTime(1, wxDateTime::Dec, 2026));
        EXPECT_TRUE(dialog.gauge()->IsEnabled());
        EXPECT_EQ(dialog.gauge()->GetValue(), dialog.gauge()->GetRange());
        // The plan is closed before the next case opens its own. Close asks about saving only when
        // the document is modified, which openPlan has ruled out and the dialog alone does not
        // change.
        m_document->Close();
        m_document->DeleteAllViews();
    }
}

TEST_F(BeginUpdateTest, MenuSubmitsOneUndoableUpdateAndCancelNothing)
{
    openPlan(time_from_string("2026-01-05 00:00:00"));
    // Taken after opening, so the checks below compare with what the plan really holds and not
    // with a fixed number.
    std::size_t const storepoints = project().storepoints().size();
    // Cancel comes first, on the same plan and with the same input as the accepted run below. The
    // two differ only in the returned id, so the effects seen later come from OK.
    wxTEST_DIALOG(beginUpdate(), BeginUpdate(wxDateTime(9, wxDateTime::Jan, 2026), true, "Week 1", false));
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_FALSE(project().isUpdateMode());

    wxTEST_DIALOG(beginUpdate(), BeginUpdate(wxDateTime(9, wxDateTime::Jan, 2026), true, "Week 1", true));
    // The new storepoint, the update mode and the proposed date all arrive in one command, so a
    // single Undo must take them back together.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), BeginUpdateCommand::s_commandName);
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_EQ(project().storepoints().size(), storepoints + 1);
    EXPECT_EQ(m_view->activeStorepoint()->name(), "Week 1");
    // The picked day is stored as midnight at its start.
    EXPECT_EQ(m_view->activeStorepoint()->proposedDataDate(), time_from_string("2026-01-09 00:00:00"));

    history().Undo();
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_EQ(project().storepoints().size(), storepoints);
    // Undo also has to switch the view back, since the storepoint it was showing is gone.
    EXPECT_EQ(m_view->activeStorepoint()->name(), "Update 3");
}

TEST_F(BeginUpdateTest, WithoutTheDialogsTheMenuSaysSoAndChangesNothing)
{
    openPlan(time_from_string("2026-01-05 00:00:00"));
    // SetUp has installed the dialogs, so the hook is cleared here, after the plan is open. The
    // menu command must then report through a message, whose caption the fixture records.
    viewDialogs().manage = nullptr;
    beginUpdate();
    // Stops the test if no message came, because front() on an empty vector is undefined.
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions.front(), "Update");
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_FALSE(m_document->IsModified());
}

} // namespace

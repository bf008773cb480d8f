// Schedule > Update on Schedule: the dates the dialog offers, its refusal of a date past the years a
// schedule holds, and the undoable update it leads to.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "controls/datefield.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/updateonscheddlg.h"
#include "tests/commands/projectstate.h"
#include "tests/projectsettings/settingsfixture.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Checks the date arithmetic first as a plain function over a table, then through the dialog, and
// last through the menu command with its undo. The dialog tests share a project whose data date is
// Monday 4 March 2024 and a clock held at 20 March. Some build the dialog directly and send it
// events, while the menu test drives it from inside its modal loop.
TEST(UpdateOnScheduleDateTest, CountsOfUnitsAfterTheDataDate)
{
    struct Case {
        gr::date dataDate;
        int count;
        int unit;
        boost::optional<gr::date> expected;
    };
    // The cases fix the unit positions: 0 days, 1 weeks, 2 months, 3 years. The last day of a
    // month stays the last day, so 30 April plus a month is 31 May, and a day the target month
    // lacks is cut back, so 30 January gives 29 February in 2024 and 28 in 2023. 65536 months are
    // 5461 years and 4 months, which takes March 2024 to July 7485. Unit 7 is no unit and gives
    // nothing.
    for (Case const& c : std::vector<Case>{
             {gr::date(2024, 4, 30), 1, 2, gr::date(2024, 5, 31)},
             {gr::date(2024, 1, 30), 1, 2, gr::date(2024, 2, 29)},
             {gr::date(2023, 1, 30), 1, 2, gr::date(2023, 2, 28)},
             {gr::date(2024, 3, 4), 2, 1, gr::date(2024, 3, 18)},
             {gr::date(2024, 3, 4), 10, 0, gr::date(2024, 3, 14)},
             {gr::date(2024, 2, 29), 1, 3, gr::date(2025, 2, 28)},
             // Past the last year a date can hold: nothing, not an exception.
             {gr::date(2024, 3, 4), 65536, 3, boost::none},
             {gr::date(2024, 3, 4), 65536, 2, gr::date(7485, 7, 4)},
             {gr::date(9999, 12, 1), 65536, 0, boost::none},
             {gr::date(2024, 3, 4), 1, 7, boost::none},
         }) {
        boost::optional<pt::ptime> const date = date_after_data_date(pt::ptime(c.dataDate), c.count, c.unit);
        // The assertion leaves the test before an empty optional could be dereferenced on the next
        // line.
        if (c.expected) {
            ASSERT_TRUE(date) << c.count << " " << c.unit;
            EXPECT_EQ(*date, pt::ptime(*c.expected));
        } else {
            EXPECT_FALSE(date) << c.count << " " << c.unit;
        }
    }
    // An unset data date gives nothing either, checked for months and for days.
    EXPECT_FALSE(date_after_data_date(pt::ptime(pt::not_a_date_time), 1, 2));
    EXPECT_FALSE(date_after_data_date(pt::ptime(pt::not_a_date_time), 1, 0));
}

// The clock is a member, so it is in place before SetUp opens the project, and it is released when
// the fixture is destroyed.
class UpdateOnScheduleTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openProject();
    }
    std::string preview(wxStaticText* text) const { return text->GetLabel().utf8_string(); }
    std::string shown(pt::ptime const& date) const
    {
        return m_document->PM()->formatDateTime(date).utf8_string();
    }
    void count(UpdateOnSchedDlg* dialog, int value)
    {
        // Setting a spin control's value sends no event, so the change is announced by hand. The
        // event carries no position: the dialog has to read the count from the control.
        dialog->m_count->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, UpdateOnSchedDlg::ID_COUNT);
        event.SetEventObject(dialog->m_count);
        dialog->m_count->GetEventHandler()->ProcessEvent(event);
    }

    // Mid-afternoon on purpose: the expected previews and dates are built from midnight.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 3, 20), pt::hours(15))};
};

TEST_F(UpdateOnScheduleTest, ThePreviewsFollowTheChoices)
{
    UpdateOnSchedDlg dialog(m_view, m_view->m_frame, wxID_ANY, "Update on Schedule");
    EXPECT_TRUE(dialog.m_today->GetValue());
    // The dialog starts at one week, hence 11 March for the preview after the data date, while the
    // radio button stands on today. Just the preview of the chosen button is enabled.
    EXPECT_EQ(dialog.m_count->GetValue(), 1);
    EXPECT_EQ(dialog.m_unit->GetSelection(), 1);
    EXPECT_EQ(preview(dialog.m_dataDateLabel), shown(pt::ptime(gr::date(2024, 3, 4))));
    EXPECT_EQ(preview(dialog.m_todayPreview), shown(pt::ptime(gr::date(2024, 3, 20))));
    EXPECT_EQ(preview(dialog.m_afterPreview), shown(pt::ptime(gr::date(2024, 3, 11))));
    EXPECT_EQ(preview(dialog.m_pickedPreview), shown(pt::ptime(gr::date(2024, 3, 20))));
    EXPECT_TRUE(dialog.m_todayPreview->IsEnabled());
    EXPECT_FALSE(dialog.m_afterPreview->IsEnabled());
    EXPECT_FALSE(dialog.m_pickedPreview->IsEnabled());

    // Changing the count also moves the choice to its radio button, without a click on that
    // button. Two weeks after 4 March is 18 March.
    count(&dialog, 2);
    EXPECT_TRUE(dialog.m_afterDataDate->GetValue());
    EXPECT_FALSE(dialog.m_today->GetValue());
    EXPECT_EQ(preview(dialog.m_afterPreview), shown(pt::ptime(gr::date(2024, 3, 18))));
    EXPECT_TRUE(dialog.m_afterPreview->IsEnabled());
    EXPECT_FALSE(dialog.m_todayPreview->IsEnabled());

    // Picking a date selects its radio button in the same way.
    dialog.m_picker->pick(wx_from_ptime(pt::ptime(gr::date(2024, 2, 1))));
    EXPECT_TRUE(dialog.m_picked->GetValue());
    EXPECT_EQ(preview(dialog.m_pickedPreview), shown(pt::ptime(gr::date(2024, 2, 1))));
    // A date before the data date is taken as it is.
    press(&dialog, wxID_OK);
    EXPECT_EQ(dialog.m_date, pt::ptime(gr::date(2024, 2, 1)));
}

TEST_F(UpdateOnScheduleTest, YearsBeyondWhatADateHoldsShowNothingAndOkIsRefused)
{
    UpdateOnSchedDlg dialog(m_view, m_view->m_frame, wxID_ANY, "Update on Schedule");
    dialog.m_unit->SetSelection(3);
    click(dialog.m_unit, wxEVT_CHOICE);
    // 65536 years after 2024 lies past year 9999, so the preview goes blank instead of showing a
    // wrong date.
    count(&dialog, 65536);
    EXPECT_EQ(preview(dialog.m_afterPreview), "");
    press(&dialog, wxID_OK);
    EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Invalid Date"});
    // The refusal leaves the result unset, and the same dialog accepts OK once the count is
    // corrected to 3 years.
    EXPECT_TRUE(dialog.m_date.is_not_a_date_time());
    count(&dialog, 3);
    press(&dialog, wxID_OK);
    EXPECT_EQ(dialog.m_date, pt::ptime(gr::date(2027, 3, 4)));
}

TEST_F(UpdateOnScheduleTest, OkRecordsProgressUndoablyAndCancelDoesNothing)
{
    // Taken before either run of the dialog, so that it can be compared with the state after Undo.
    ProjectState const before = captureProject(*m_document->PM());
    wxTEST_DIALOG(menu(ProjectView::ID_UPDATE_ON_SCHEDULE),
                  Drive<UpdateOnSchedDlg>([](UpdateOnSchedDlg*) { return wxID_CANCEL; }));
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_FALSE(modified());

    wxTEST_DIALOG(menu(ProjectView::ID_UPDATE_ON_SCHEDULE),
                  Drive<UpdateOnSchedDlg>([](UpdateOnSchedDlg* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Update on Schedule");
                      // These setters send no events, so the radio button has to be set explicitly
                      // here, and OK must work from the controls as they stand: 4 March plus 3
                      // days is 7 March.
                      dialog->m_afterDataDate->SetValue(true);
                      dialog->m_unit->SetSelection(0);
                      dialog->m_count->SetValue(3);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // Asserted, because the next line dereferences the current command.
    ASSERT_EQ(commandCount(), 1u);
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Update on Schedule");
    EXPECT_TRUE(modified());
    EXPECT_EQ(storepoint().dataDate(), pt::ptime(gr::date(2024, 3, 7)));
    EXPECT_EQ(storepoint().proposedDataDate(), pt::ptime(gr::date(2024, 3, 7)));
    // A1000 starts on 4 March, before the new data date of 7 March, so the update gives it an
    // actual start.
    Activity const* const first = *manager().getActivityPtr("A1000");
    EXPECT_TRUE(first->hasActualStart());

    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_TRUE(sameState(before, captureProject(*m_document->PM())));
}

} // namespace

// The recurrence editor on its own: a rule into the controls, the controls into a rule, and its refusal.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/utils.h"
#include "projectsettings/calendarrecurrence.h"
#include "tests/projectsettings/settingsfixture.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Runs the dialog without a user: messages are recorded instead of shown, and the clock stands
// still, so "today" is a known date.
class CalendarRecurrenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting a handler returns the one before it, which TearDown needs.
        m_previous =
            setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
                m_messages.push_back(caption + ": " + text);
                return static_cast<int>(wxOK);
            });
    }
    // The handler captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { setMessageBoxHandler(m_previous); }

    // A null rule opens the editor on a new one. The dialog has no parent window, so the returned
    // pointer owns it.
    std::unique_ptr<CalendarRecurrence> editor(std::shared_ptr<schedule::NonWork> rule)
    {
        return std::make_unique<CalendarRecurrence>(std::move(rule), nullptr, 10000, "Non-Work Recurrence");
    }
    static void choose(wxChoice* choice, int position)
    {
        // SetSelection sends no event in wxWidgets, so the event is sent by hand; otherwise the
        // dialog would not update its other controls.
        choice->SetSelection(position);
        click(choice, wxEVT_CHOICE);
    }
    static void check(wxRadioButton* button)
    {
        button->SetValue(true);
        click(button, wxEVT_RADIOBUTTON);
    }

    // Initialised with the fixture, before any dialog reads the time. 14 May 2024 is a Tuesday.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 5, 14), pt::hours(9))};
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

TEST_F(CalendarRecurrenceTest, WithoutARuleItStartsAMonthlyRuleToday)
{
    auto const dialog = editor(nullptr);
    // The list runs Daily 0, Weekly 1, Monthly 2.
    EXPECT_EQ(dialog->m_frequency->GetSelection(), 2);
    EXPECT_EQ(dialog->m_optionsBox->GetLabel(), "Monthly Options");
    EXPECT_EQ(dialog->m_interval->GetValue(), 1);
    EXPECT_EQ(dialog->m_unit->GetLabel(), "Month");
    EXPECT_TRUE(dialog->m_dayOfMonth->GetValue());
    EXPECT_TRUE(dialog->m_snap->GetValue());
    // The snap box belongs to the day of the month, and the week and weekday lists to the day of
    // the week, so one side is enabled at a time.
    EXPECT_TRUE(dialog->m_snap->IsEnabled());
    EXPECT_FALSE(dialog->m_which->IsEnabled());
    // The 14th is in the second week; a Tuesday.
    EXPECT_EQ(dialog->m_which->GetSelection(), 1);
    EXPECT_EQ(dialog->m_weekday->GetSelection(), 2);
    EXPECT_TRUE(dialog->m_never->GetValue());
    EXPECT_FALSE(dialog->m_occurrences->IsEnabled());
    EXPECT_FALSE(dialog->m_until->IsEnabled());
    // The disabled date control already holds today, ready for when By Date is chosen.
    EXPECT_EQ(ptime_from_wx(dialog->m_until->GetValue()), pt::ptime(gr::date(2024, 5, 14)));
    // rule() gives the edited result after OK has read the controls.
    press(dialog.get(), wxID_OK);
    EXPECT_TRUE(dialog->rule()->equals(
        schedule::Monthly(gr::date(2024, 5, 14), schedule::pos_infin_date, 1, 0, true, 0)));
}

TEST_F(CalendarRecurrenceTest, ARuleIsShownAndBuiltBackUnchanged)
{
    std::vector<std::shared_ptr<schedule::NonWork>> const rules{
        std::make_shared<schedule::Daily>(gr::date(2024, 3, 9), schedule::pos_infin_date, 1, 1),
        std::make_shared<schedule::Weekly>(gr::date(2024, 3, 9), gr::date(2024, 9, 1), 3, 0),
        std::make_shared<schedule::Monthly>(gr::date(2024, 3, 29), schedule::pos_infin_date, 1, 0, false, 5),
        std::make_shared<schedule::Yearly>(gr::date(2024, 12, 25), schedule::pos_infin_date, 2, 4, true, 0),
    };
    for (auto const& rule : rules) {
        auto const dialog = editor(rule);
        press(dialog.get(), wxID_OK);
        // The first rule is daily with an interval of 1, but its count of 1 gives it an end, so it
        // is not refused.
        EXPECT_TRUE(m_messages.empty());
        // OK builds a new object and leaves the caller's rule alone.
        EXPECT_NE(dialog->rule(), rule);
        EXPECT_TRUE(dialog->rule()->equals(*rule)) << pt::to_simple_string(rule->start());
    }
    // The monthly rule on the last Friday: the day of the week is chosen, the snap box is disabled but keeps
    // its value.
    auto const last = editor(rules[2]);
    EXPECT_TRUE(last->m_dayOfWeek->GetValue());
    EXPECT_EQ(last->m_which->GetSelection(), 4);
    EXPECT_EQ(last->m_weekday->GetSelection(), 5);
    EXPECT_FALSE(last->m_snap->IsEnabled());
    EXPECT_FALSE(last->m_snap->GetValue());
    auto const byDate = editor(rules[1]);
    EXPECT_TRUE(byDate->m_byDate->GetValue());
    EXPECT_TRUE(byDate->m_until->IsEnabled());
    EXPECT_EQ(ptime_from_wx(byDate->m_until->GetValue()), pt::ptime(gr::date(2024, 9, 1)));
    EXPECT_FALSE(byDate->m_dayModePanel->IsShown());
    EXPECT_EQ(byDate->m_optionsBox->GetLabel(), "Weekly Options");
    // The interval of 3 makes the unit plural.
    EXPECT_EQ(byDate->m_unit->GetLabel(), "Weeks");
}

TEST_F(CalendarRecurrenceTest, TheControlsMakeTheRule)
{
    // September 2024 begins on a Sunday: its third Wednesday is the 18th.
    auto const dialog = editor(
        std::make_shared<schedule::Monthly>(gr::date(2024, 9, 2), schedule::pos_infin_date, 1, 0, true, 0));
    check(dialog->m_dayOfWeek);
    EXPECT_FALSE(dialog->m_snap->IsEnabled());
    EXPECT_TRUE(dialog->m_which->IsEnabled());
    // Position 2 is the third week and 3 is Wednesday. No events are needed, because OK reads the
    // lists directly.
    dialog->m_which->SetSelection(2);
    dialog->m_weekday->SetSelection(3);
    dialog->m_interval->SetValue(2);
    // SetValue on a spin control sends no event either, and the unit label changes in answer to
    // one.
    wxSpinEvent spin(wxEVT_SPINCTRL, CalendarRecurrence::ID_INTERVAL);
    spin.SetEventObject(dialog->m_interval);
    dialog->m_interval->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(dialog->m_unit->GetLabel(), "Months");
    check(dialog->m_after);
    EXPECT_TRUE(dialog->m_occurrences->IsEnabled());
    EXPECT_FALSE(dialog->m_until->IsEnabled());
    dialog->m_occurrences->SetValue(6);
    press(dialog.get(), wxID_OK);
    // The start moves from the 2nd to the 18th, and position 2 is stored as 3. Snap stays true
    // although its box is disabled.
    EXPECT_TRUE(dialog->rule()->equals(
        schedule::Monthly(gr::date(2024, 9, 18), schedule::pos_infin_date, 2, 6, true, 3)));

    // A weekly rule ignores the hidden monthly controls; By Date: gives an end and no count.
    auto const weekly = editor(nullptr);
    choose(weekly->m_frequency, 1);
    EXPECT_FALSE(weekly->m_dayModePanel->IsShown());
    EXPECT_EQ(weekly->m_optionsBox->GetLabel(), "Weekly Options");
    EXPECT_EQ(weekly->m_unit->GetLabel(), "Week");
    check(weekly->m_byDate);
    EXPECT_TRUE(weekly->m_until->IsEnabled());
    EXPECT_FALSE(weekly->m_occurrences->IsEnabled());
    weekly->m_until->SetValue(wx_from_ptime(pt::ptime(gr::date(2024, 8, 1))));
    press(weekly.get(), wxID_OK);
    // The start is still the fixed today, since a weekly rule does not move it.
    EXPECT_TRUE(weekly->rule()->equals(schedule::Weekly(gr::date(2024, 5, 14), gr::date(2024, 8, 1), 1, 0)));
}

TEST_F(CalendarRecurrenceTest, EveryDayWithoutAnEndIsRefused)
{
    auto const dialog = editor(nullptr);
    // Kept to show that a refused OK leaves the dialog's rule as the same object.
    auto const before = dialog->rule();
    // The interval is still 1 and Never is still chosen, which is the one refused combination.
    choose(dialog->m_frequency, 0);
    press(dialog.get(), wxID_OK);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(
        m_messages[0],
        "Invalid Non-Work: Daily non-work types with an interval of 1 are required to have an expiration.\n"
        "Without an expiration, it is impossible for any activities with this calendar assigned to them to "
        "finish.");
    EXPECT_EQ(dialog->rule(), before);
    // The dialog stays usable after a refusal. With an interval of 2 the same daily rule passes
    // and no second message appears.
    dialog->m_interval->SetValue(2);
    press(dialog.get(), wxID_OK);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(
        dialog->rule()->equals(schedule::Daily(gr::date(2024, 5, 14), schedule::pos_infin_date, 2, 0)));
}

TEST_F(CalendarRecurrenceTest, AWeekdayRuleIsRefusedWithALogLineNotAnAssertion)
{
    // Must exist before the dialog, which writes the line while it is being constructed.
    LogCapture log;
    auto const dialog = editor(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    EXPECT_EQ(log.count("cannot edit this kind of rule"), 1u);
    // The refused rule is replaced by a monthly one, so rule() is not null and the editor can
    // still be used.
    EXPECT_NE(dynamic_cast<schedule::Monthly const*>(dialog->rule().get()), nullptr);
}

} // namespace

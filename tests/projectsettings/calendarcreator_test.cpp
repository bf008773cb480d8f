// The calendar creator through Info > Calendars: working copies, write-back, refusals, the month view's
// colours and the non-work edits, and the recurrence editor it opens.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/generic/calctrlg.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/calendarcreator.h"
#include "projectsettings/calendarnonwork.h"
#include "projectsettings/calendarrecurrence.h"
#include "projectsettings/calendarworkinghours.h"
#include "tests/commands/projectstate.h"
#include "tests/projectsettings/settingsfixture.h"
#include "tests/support/logcapture.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using CalendarPtr = std::shared_ptr<schedule::Calendar>;

// Opens a project before each test and drives the dialog from inside its modal run. A test hands
// runCalendars a function that works the controls and returns the id the dialog ends with; the
// hints that come back, and the manager's calendars, then show what reached the storepoint. The
// helpers set a control's state first and send the matching event afterwards, because the handlers
// read the control. Weekdays are numbered from Sunday as 0 to Saturday as 6, in the check boxes
// and in the rows of the hours list.
class CalendarCreatorTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openProject();
    }

    // Selects the row of the calendar of that name, as a click does.
    static void select(CalendarCreator* dialog, std::string const& name)
    {
        // Searching from -1 covers the list from its first row, and -1 also comes back when the
        // name is not found. The assertion then leaves only this helper; the calling test goes on
        // with the earlier selection.
        long const item = dialog->m_list->FindItem(-1, wxString::FromUTF8(name));
        ASSERT_NE(item, -1) << name;
        dialog->m_list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Makes the dialog take up the new selection at once, so that the next step of a test does
        // not depend on when the list reports it.
        dialog->syncListSelection();
    }
    static void showDay(CalendarCreator* dialog, gr::date const& day)
    {
        // SetDate moves the calendar without sending events, so the page change and the selection
        // are sent by hand. Without them the day colours and the label of the day button could
        // still belong to the date shown before.
        dialog->m_month->SetDate(wx_from_ptime(pt::ptime(day)));
        wxCalendarEvent event(dialog->m_month, wxDateTime(), wxEVT_CALENDAR_PAGE_CHANGED);
        dialog->m_month->GetEventHandler()->ProcessEvent(event);
        wxCalendarEvent selected(dialog->m_month, wxDateTime(), wxEVT_CALENDAR_SEL_CHANGED);
        dialog->m_month->GetEventHandler()->ProcessEvent(selected);
    }
    static void clickWeekday(CalendarCreator* dialog, int weekday, bool working)
    {
        wxCheckBox* const box = dialog->m_weekdays[static_cast<std::size_t>(weekday)];
        // SetValue on a check box sends no event. The value is set first because the click handler
        // has to find the box in its new state.
        box->SetValue(working);
        click(box, wxEVT_CHECKBOX);
    }
    static bool nonWorkShown(CalendarCreator* dialog, int day)
    {
        // GetAttr counts days of the shown month from 1 and gives null for a day without
        // attributes. Both the colour and the bold font must match, so a day that is only half
        // marked does not pass.
        wxCalendarDateAttr const* const attr = dialog->m_month->GetAttr(static_cast<std::size_t>(day));
        return attr != nullptr && attr->GetTextColour() == wxColour(213, 95, 74) &&
               attr->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
    }
    static bool workShown(CalendarCreator* dialog, int day)
    {
        // Not the opposite of nonWorkShown: a grey day, or one without attributes, is neither.
        // Tests therefore ask for the state they expect and do not negate the other one.
        wxCalendarDateAttr const* const attr = dialog->m_month->GetAttr(static_cast<std::size_t>(day));
        return attr != nullptr && attr->GetTextColour() == *wxBLACK &&
               attr->GetFont().GetWeight() != wxFONTWEIGHT_BOLD;
    }

    // Runs Info > Calendars with the dialog driven by the function.
    ProjectViewUpdateHints runCalendars(std::function<int(CalendarCreator*)> const& drive)
    {
        ProjectViewUpdateHints hints;
        // The menu command blocks in the modal dialog until the driving function has answered, so
        // hints is filled after all the steps have run. The assignment stands inside the macro
        // because the macro runs the statement it is given.
        wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_INFO_CALENDARS); }),
                      Drive<CalendarCreator>(drive));
        return hints;
    }
};

TEST_F(CalendarCreatorTest, CancelLeavesTheStorepointAsItWas)
{
    ProjectState const before = captureProject(*m_document->PM());
    // The pointers show later whether the same objects are still in place. They would follow a
    // change made in place, so the contents are copied by value as well.
    std::vector<CalendarPtr> const calendars = manager().getCalendars();
    std::vector<schedule::Calendar> copies;
    for (auto const& calendar : calendars)
        copies.push_back(*calendar);

    // Mixes the kinds of edit before cancelling: adding, renaming, a single day, a weekday, the
    // default and a removal. "7 Day" is removed after another calendar was made the default.
    ProjectViewUpdateHints const hints = runCalendars([](CalendarCreator* dialog) {
        press(dialog, CalendarCreator::ID_ADD);
        select(dialog, "6 Day");
        dialog->m_nameCtrl->SetValue("Six");
        showDay(dialog, gr::date(2024, 3, 6));
        press(dialog, CalendarCreator::ID_DAY);
        clickWeekday(dialog, 1, false);
        press(dialog, CalendarCreator::ID_SET_DEFAULT);
        select(dialog, "7 Day");
        press(dialog, CalendarCreator::ID_REMOVE);
        return wxID_CANCEL;
    });
    EXPECT_EQ(hints.m_flags, 0u);
    EXPECT_FALSE(modified());
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_TRUE(sameState(before, captureProject(*m_document->PM())));
    // Compares pointers, so it fails on a replaced, added or removed calendar; the loop below then
    // compares the contents with the copies.
    ASSERT_EQ(manager().getCalendars(), calendars);
    for (std::size_t n = 0; n < calendars.size(); ++n)
        EXPECT_TRUE(*calendars[n] == copies[n]) << copies[n].name();
    EXPECT_EQ(manager().getDefaultCalendar()->name(), "5 Day");
}

TEST_F(CalendarCreatorTest, OkKeepsEveryCalendarObjectSoThatAssignmentsStay)
{
    Activity const* const activity = *manager().activitiesBegin();
    CalendarPtr const sixDay = manager().lookupCalendar("6 Day");
    CalendarPtr const fiveDay = manager().lookupCalendar("5 Day");
    CalendarPtr const sevenDay = manager().lookupCalendar("7 Day");
    // One activity sits on a calendar that will be renamed and the next on one that will be
    // removed, so the two outcomes can be told apart after OK.
    manager().assignCalendar(activity, sixDay);
    Activity const* const onSeven = *(manager().activitiesBegin() + 1);
    manager().assignCalendar(onSeven, sevenDay);

    LogCapture log;
    ProjectViewUpdateHints const hints = runCalendars([](CalendarCreator* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Calendar Creator");
        EXPECT_EQ(dialog->GetId(), 10009);
        // The dialog opens with no calendar selected, and the settings stay disabled until there
        // is one to edit.
        EXPECT_EQ(dialog->getSelectedCalendar(), nullptr);
        EXPECT_FALSE(dialog->m_settingsPanel->IsEnabled());
        select(dialog, "6 Day");
        dialog->m_nameCtrl->SetValue("Six");
        // SetValue on a text control sends a text event, so the list row follows the name at once.
        // Row 1 is the second calendar, "6 Day" until now.
        EXPECT_EQ(dialog->m_list->GetItemText(1), "Six");
        select(dialog, "7 Day");
        press(dialog, CalendarCreator::ID_REMOVE);
        press(dialog, CalendarCreator::ID_ADD);
        // Nothing is selected by the test after ID_ADD: the new calendar must have become the
        // selected one, or this would rename another.
        dialog->m_nameCtrl->SetValue("Night");
        press(dialog, CalendarCreator::ID_SET_DEFAULT);
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    EXPECT_EQ(hints.m_flags, 0x1806u);
    EXPECT_EQ(hints.m_reason, "info > calendars");
    EXPECT_TRUE(modified());
    // The project is modified although no command was counted, so this change is not found among
    // the commands.
    EXPECT_EQ(commandCount(), 0u);
    ASSERT_EQ(manager().getCalendars().size(), 3u);
    // Three calendars remain because one was removed and one added. These are pointer comparisons:
    // the kept calendars must be the very objects from before, with the new name written into
    // them, as activities refer to the objects and not to names.
    EXPECT_EQ(manager().getCalendars()[0], fiveDay);
    EXPECT_EQ(manager().getCalendars()[1], sixDay);
    EXPECT_EQ(sixDay->name(), "Six");
    EXPECT_EQ(manager().getCalendars()[2]->name(), "Night");
    // The default was set on a calendar that existed only in the dialog at that time, so the
    // write-back has to point the manager at the object it has just added.
    EXPECT_EQ(manager().getDefaultCalendar(), manager().getCalendars()[2]);
    EXPECT_EQ(manager().assignedCalendar(activity), sixDay);
    // The activity on the removed calendar falls back on the default.
    EXPECT_TRUE(manager().usesDefaultCalendar(onSeven));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Info > Calendars"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Info > Calendars"));
}

TEST_F(CalendarCreatorTest, RefusalsKeepTheDialogOpenWithItsMessage)
{
    // One refused action with the message box it must raise. The action runs on an open dialog,
    // and each case starts again from the unchanged storepoint.
    struct Case {
        std::function<void(CalendarCreator*)> act;
        wxString caption;
        wxString text;
    };
    std::vector<Case> const cases{
        {[](CalendarCreator* d) {
             // Two added calendars both start out as "New Calendar", so OK finds the name twice
             // and the message gives it with its count.
             press(d, CalendarCreator::ID_ADD);
             press(d, CalendarCreator::ID_ADD);
             press(d, wxID_OK);
         },
         "Cannot Modify Calendars",
         "Calendar names must be unique.  Please rename calendars with the following names:\n\n"
         "New Calendar is used by 2 calendars"},
        {[](CalendarCreator* d) {
             // "5 Day" is the project's default, which must not be removed while it has that role.
             select(d, "5 Day");
             press(d, CalendarCreator::ID_REMOVE);
         },
         "Error Deleting Calendar",
         "The default calendar can't be removed, please set a different calendar as the default calendar "
         "first."},
        {[](CalendarCreator* d) {
             // The same calendar again: making the present default the default once more is
             // refused rather than passed over.
             select(d, "5 Day");
             press(d, CalendarCreator::ID_SET_DEFAULT);
         },
         "Error Setting Default Calendar",
         "The default calendar can't be the same calendar as the global calendar."},
    };
    for (Case const& c : cases) {
        // front() below must be the message of this case, not one left by the case before.
        m_messages.clear();
        ProjectViewUpdateHints const hints = runCalendars([&c](CalendarCreator* dialog) {
            // Counted before the action. The first case adds two calendars and keeps them after
            // the refusal, so the number may grow but must not shrink.
            std::size_t const entries = dialog->entries().entries().size();
            c.act(dialog);
            // Nothing changed: no calendar went, and a refused OK wrote nothing (writing empties the set).
            EXPECT_GE(dialog->entries().entries().size(), entries);
            return wxID_CANCEL;
        });
        ASSERT_FALSE(m_messages.empty()) << c.caption;
        EXPECT_EQ(m_messages.front().caption, c.caption);
        EXPECT_EQ(m_messages.front().text, c.text);
        EXPECT_EQ(hints.m_flags, 0u);
        EXPECT_EQ(manager().getCalendars().size(), 3u);
        EXPECT_EQ(manager().getDefaultCalendar()->name(), "5 Day");
        EXPECT_FALSE(modified());
    }
}

// The hours of each weekday are listed beside the calendar; a day's hours typed and set reach the working
// copy, hours that do not read are refused with the dialog open, and only OK writes them into the storepoint.
TEST_F(CalendarCreatorTest, WorkingHoursAreShownSetAndWrittenWithOk)
{
    // Reads the second column of the seven rows, which holds the hours; the row number is the
    // weekday.
    auto const hoursShown = [](CalendarCreator* dialog) {
        std::vector<wxString> rows;
        for (long day = 0; day < 7; ++day)
            rows.push_back(dialog->m_hoursList->GetItemText(day, 1));
        return rows;
    };
    // Goes the way a user would: pick the weekday's row, type the hours, press the button. The row
    // has to be selected first, since the button carries no weekday of its own.
    auto const setHours = [](CalendarCreator* dialog, long day, wxString const& text) {
        dialog->m_hoursList->SetItemState(day, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog->m_hoursCtrl->SetValue(text);
        press(dialog, CalendarCreator::ID_SET_HOURS);
    };
    auto const fiveDay = manager().lookupCalendar("5 Day");
    // A copy by value, because fiveDay points to the object that OK changes in place.
    schedule::Calendar const before = *fiveDay;
    // Cancel has to come first. Both rounds use the same project and expect "All day" at the
    // start, which would no longer hold once OK had written the new hours.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        m_messages.clear();
        ProjectViewUpdateHints const hints = runCalendars([&](CalendarCreator* dialog) {
            // Without a selected calendar the seven rows are there, but their hours are empty.
            EXPECT_EQ(hoursShown(dialog), std::vector<wxString>(7, wxString()));
            select(dialog, "5 Day");
            EXPECT_EQ(hoursShown(dialog), (std::vector<wxString>{"Non-work", "All day", "All day", "All day",
                                                                 "All day", "All day", "Non-work"}));
            // Monday to Thursday from 07:00 to 17:00 with an hour's lunch, Friday until noon; each day is
            // set on its own.
            setHours(dialog, 1, "07:00-12:00, 13:00-17:00");
            // Tuesday must still be open all day after Monday alone was set.
            EXPECT_EQ(hoursShown(dialog)[2], "All day");
            for (long day : {2, 3, 4})
                setHours(dialog, day, "07:00-12:00, 13:00-17:00");
            setHours(dialog, 5, "07:00-12:00");
            EXPECT_EQ(hoursShown(dialog), (std::vector<wxString>{"Non-work", "07:00-12:00, 13:00-17:00",
                                                                 "07:00-12:00, 13:00-17:00",
                                                                 "07:00-12:00, 13:00-17:00",
                                                                 "07:00-12:00, 13:00-17:00", "07:00-12:00",
                                                                 "Non-work"}));
            // Selecting a row shows its hours for editing.
            dialog->m_hoursList->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            // The field still holds Friday's "07:00-12:00" from the last entry, so the longer text
            // expected below can only have come from Tuesday's row.
            wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, CalendarCreator::ID_HOURS_LIST);
            selected.SetEventObject(dialog->m_hoursList);
            dialog->m_hoursList->GetEventHandler()->ProcessEvent(selected);
            EXPECT_EQ(dialog->m_hoursCtrl->GetValue(), "07:00-12:00, 13:00-17:00");
            // A refusal leaves the hours as they were.
            setHours(dialog, 4, "17:00-08:00");
            // A range from 17:00 to 08:00 ends before it begins and is refused. The list was
            // cleared at the start of the round, so the single caption also shows that the earlier
            // valid entries raised no message.
            EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Working Hours"});
            EXPECT_EQ(hoursShown(dialog)[4], "07:00-12:00, 13:00-17:00");
            // A weekday made a working day works the hours it has: all day here.
            dialog->m_weekdays[6]->SetValue(true);
            click(dialog->m_weekdays[6], wxEVT_CHECKBOX);
            EXPECT_EQ(hoursShown(dialog)[6], "All day");
            if (answer == wxID_OK)
                press(dialog, wxID_OK);
            return answer;
        });
        // After Cancel the value comparison covers the whole calendar, hours and non-work days
        // alike.
        if (answer == wxID_CANCEL) {
            EXPECT_EQ(hints.m_flags, 0u);
            EXPECT_FALSE(modified());
            EXPECT_TRUE(*fiveDay == before);
            continue;
        }
        EXPECT_TRUE(modified());
        // Changed hours can move activities, so the hint must ask for a new schedule. The bit is
        // tested alone because other hints may be set with it.
        EXPECT_NE(hints.m_flags & UH_FORCE_RESCHEDULE, 0u);
        // The same object again: the hours were written into the calendar and it was not exchanged
        // for the working copy.
        EXPECT_EQ(manager().lookupCalendar("5 Day"), fiveDay);
        auto const week = calendar_week_hours(*fiveDay);
        EXPECT_EQ(working_hours_text(week[1]), "07:00-12:00, 13:00-17:00");
        EXPECT_EQ(working_hours_text(week[5]), "07:00-12:00");
        EXPECT_TRUE(working_weekdays(*fiveDay)[6]);
    }
}

TEST_F(CalendarCreatorTest, NamesComeFromTheFieldAndTheLabelAndNeverBecomeEmpty)
{
    runCalendars([this](CalendarCreator* dialog) {
        select(dialog, "6 Day");
        // An emptied field is passed over without a message and the working copy keeps its last
        // name. Emptying the label in the list, tested next, is refused aloud.
        dialog->m_nameCtrl->SetValue(wxString());
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(dialog->getSelectedCalendar()->working->name(), "6 Day");

        // A freshly made list event carries an empty label, which stands for a user who cleared
        // the text. The handler must veto it, seen as IsAllowed() being false, or the list would
        // show a row without a name.
        wxListEvent emptied(wxEVT_LIST_END_LABEL_EDIT, CalendarCreator::ID_LIST);
        emptied.SetEventObject(dialog->m_list);
        dialog->m_list->GetEventHandler()->ProcessEvent(emptied);
        EXPECT_FALSE(emptied.IsAllowed());
        EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Change Calendar Name"});
        EXPECT_EQ(m_messages.front().text, "Calendars must have a name.");
        EXPECT_EQ(dialog->getSelectedCalendar()->working->name(), "6 Day");
        return wxID_CANCEL;
    });
}

TEST_F(CalendarCreatorTest, TheMonthShowsNonWorkDaysAndTheDayButtonTogglesOne)
{
    runCalendars([](CalendarCreator* dialog) {
        showDay(dialog, gr::date(2024, 3, 6));
        // Without a selection every day is grey.
        EXPECT_FALSE(nonWorkShown(dialog, 2));
        // The 6th is a Wednesday, yet it is not shown as a workday either: grey is neither of the
        // two states.
        EXPECT_FALSE(workShown(dialog, 6));

        select(dialog, "5 Day");
        // March 2024 begins on a Friday, so the 2nd and 3rd are the first weekend and the 6th is a
        // Wednesday.
        EXPECT_TRUE(nonWorkShown(dialog, 2)); // Saturday
        EXPECT_TRUE(nonWorkShown(dialog, 3)); // Sunday
        EXPECT_TRUE(workShown(dialog, 6));
        EXPECT_EQ(dialog->m_dayButton->GetLabel(), "Set as Non-Work");
        for (std::size_t day = 0; day < 7; ++day)
            EXPECT_EQ(dialog->m_weekdays[day]->GetValue(), day != 0 && day != 6) << day;

        // Adds a rule for this one date: the next Wednesday, the 13th, stays a workday. The
        // button's label names what the next press would do, so it changes along with the day.
        press(dialog, CalendarCreator::ID_DAY);
        EXPECT_TRUE(nonWorkShown(dialog, 6));
        EXPECT_TRUE(workShown(dialog, 13));
        EXPECT_EQ(dialog->m_dayButton->GetLabel(), "Set as Workday");
        // A second press takes the single-day rule away again and restores both the colour and the
        // label.
        press(dialog, CalendarCreator::ID_DAY);
        EXPECT_TRUE(workShown(dialog, 6));
        EXPECT_EQ(dialog->m_dayButton->GetLabel(), "Set as Non-Work");

        // A Saturday made working makes every Saturday work.
        showDay(dialog, gr::date(2024, 3, 9));
        EXPECT_EQ(dialog->m_dayButton->GetLabel(), "Set as Workday");
        // The 9th is free through the weekday and not through a rule of its own. Making it a
        // workday therefore takes the weekday's rule away: the Saturday box becomes checked and
        // the 16th works, while Sunday the 17th stays free.
        press(dialog, CalendarCreator::ID_DAY);
        EXPECT_TRUE(dialog->m_weekdays[6]->GetValue());
        EXPECT_TRUE(workShown(dialog, 16));
        EXPECT_TRUE(nonWorkShown(dialog, 17));

        // Another month is coloured from the same working copy.
        showDay(dialog, gr::date(2024, 4, 10));
        // In April 2024 the 7th is a Sunday and the 6th a Saturday, which now works because of the
        // change made while March was shown.
        EXPECT_TRUE(nonWorkShown(dialog, 7));
        EXPECT_TRUE(workShown(dialog, 6));
        return wxID_CANCEL;
    });
}

TEST_F(CalendarCreatorTest, AtMostSixWeekdaysCanBeNonWork)
{
    runCalendars([this](CalendarCreator* dialog) {
        select(dialog, "7 Day");
        // "7 Day" starts without non-work days, so clearing the boxes from Sunday to Friday leaves
        // six rules, one for each weekday, and Saturday as the last working day.
        for (int day = 0; day < 6; ++day)
            clickWeekday(dialog, day, false);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(dialog->getSelectedCalendar()->working->nonWork().size(), 6u);
        clickWeekday(dialog, 6, false);
        EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Error Changing Workday"});
        EXPECT_EQ(
            m_messages.front().text,
            "Calendars can't have more than 6 of the 7 weekdays set as non-work.\nDoing so would make it "
            "impossible for any activities with this calendar assigned to them to finish.");
        // The click had already cleared the box, so the refusal has to check it again; otherwise
        // the box would disagree with the working copy, which still holds six rules.
        EXPECT_TRUE(dialog->m_weekdays[6]->GetValue());
        EXPECT_EQ(dialog->getSelectedCalendar()->working->nonWork().size(), 6u);

        // Checking a box gives the weekday back.
        showDay(dialog, gr::date(2024, 3, 6));
        // Weekday 3 is Wednesday, the weekday of 6 March 2024. The 7th, a Thursday, keeps its rule
        // and stays free.
        clickWeekday(dialog, 3, true);
        EXPECT_TRUE(workShown(dialog, 6));
        EXPECT_TRUE(nonWorkShown(dialog, 7));
        return wxID_CANCEL;
    });
}

// The recurrence editor opens modally over the creator, so a second expected dialog is run inside
// the function that drives the first. The creator's working copy is checked between the runs,
// since the editor's answer decides whether a rule gets there.
TEST_F(CalendarCreatorTest, RepeatEditsTheRuleCoveringTheDayOrStartsAMonthlyOne)
{
    runCalendars([](CalendarCreator* dialog) {
        select(dialog, "7 Day");
        showDay(dialog, gr::date(2024, 3, 6));
        // A day without a rule: a monthly rule from that day, which Cancel does not add.
        wxTEST_DIALOG(press(dialog, CalendarCreator::ID_REPEAT),
                      Drive<CalendarRecurrence>([](CalendarRecurrence* editor) {
                          EXPECT_EQ(editor->GetTitle(), "Non-Work Recurrence");
                          // Entry 2 of the frequency choice is the monthly one, and m_never means
                          // that the proposed rule has no end.
                          EXPECT_EQ(editor->m_frequency->GetSelection(), 2);
                          EXPECT_TRUE(editor->m_never->GetValue());
                          return wxID_CANCEL;
                      }));
        EXPECT_TRUE(dialog->getSelectedCalendar()->working->nonWork().empty());
        wxTEST_DIALOG(press(dialog, CalendarCreator::ID_REPEAT),
                      Drive<CalendarRecurrence>([](CalendarRecurrence* editor) {
                          // Accepts the proposed rule unchanged, so the days checked next come
                          // from the defaults alone.
                          press(editor, wxID_OK);
                          return wxID_OK;
                      }));
        EXPECT_TRUE(nonWorkShown(dialog, 6));
        showDay(dialog, gr::date(2024, 4, 6));
        // The rule repeats by date and not by weekday: 6 March is a Wednesday and 6 April a
        // Saturday. "7 Day" has no other rule, so the 5th still works.
        EXPECT_TRUE(nonWorkShown(dialog, 6));
        EXPECT_TRUE(workShown(dialog, 5));

        // The day's one-day rule is what Repeat edits: it becomes every second day for three days.
        showDay(dialog, gr::date(2024, 3, 20));
        press(dialog, CalendarCreator::ID_DAY);
        wxTEST_DIALOG(press(dialog, CalendarCreator::ID_REPEAT),
                      Drive<CalendarRecurrence>([](CalendarRecurrence* editor) {
                          // The single day is held as a recurrence too: daily, every 1 day, ending
                          // after 1 occurrence. The editor must show exactly that, which proves it
                          // opened the existing rule and not a new monthly one.
                          EXPECT_EQ(editor->m_frequency->GetSelection(), 0);
                          EXPECT_EQ(editor->m_interval->GetValue(), 1);
                          EXPECT_EQ(editor->m_unit->GetLabel(), "Day");
                          EXPECT_TRUE(editor->m_after->GetValue());
                          EXPECT_EQ(editor->m_occurrences->GetValue(), 1);
                          // Every second day, three times, counted from the 20th: 20, 22 and 24.
                          editor->m_interval->SetValue(2);
                          editor->m_occurrences->SetValue(3);
                          press(editor, wxID_OK);
                          return wxID_OK;
                      }));
        // The monthly rule and the edited one. A third entry would mean that the edited rule had
        // been added beside the old single-day rule instead of replacing it.
        EXPECT_EQ(dialog->getSelectedCalendar()->working->nonWork().size(), 2u);
        for (int day : {20, 22, 24})
            EXPECT_TRUE(nonWorkShown(dialog, day)) << day;
        // The 21st and 23rd lie between the occurrences, and the 26th would be the fourth, which
        // the limit of three cuts off.
        for (int day : {21, 23, 26})
            EXPECT_TRUE(workShown(dialog, day)) << day;
        return wxID_CANCEL;
    });
}

} // namespace

// Journeys through the real main window: the calendars of a project changed in Info > Calendars, and the
// user-defined fields and an update on schedule, each undone and redone, saved, reopened and compared.
#include <regex>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/generic/calctrlg.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/adduserdefinedfield.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/calendarcreator.h"
#include "projectsettings/calendarrecurrence.h"
#include "projectsettings/calendarworkinghours.h"
#include "projectsettings/updateonscheddlg.h"
#include "projectsettings/userdefinedfields.h"
#include "tests/commands/projectstate.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

using journey::click;
using journey::press;

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// What a file does not carry back as it was held: the late-path dates, which are the scheduling run's, and
// the stored remaining duration of a finished activity, which a file read back holds as nothing (the
// remaining duration the activity reports is nothing either way).
ProjectState asFileKeepsIt(ProjectState state)
{
    // The shortest match from "path=" to the next "od=" is cut, and "od=" is put back because the
    // text after it still counts.
    static std::regex const latePath(" path=.*? od=");
    // The group catches the actual dates, the text between "act=" and "early=".
    static std::regex const actual(" act=(.*?) early=");
    static std::regex const remaining(" rd=-?[0-9]+ [a-z]+");
    // The state came in by value, so the caller's own copy stays complete.
    for (auto& entry : state) {
        std::string& value = entry.second;
        value = std::regex_replace(value, latePath, " od=");
        // Boost prints an unset time as not-a-date-time. An activity that has started but not
        // finished still shows it once and keeps its remaining duration; when it is absent both
        // dates are set and the activity is finished. The match points into value, so value may
        // change only after the last use of the match.
        std::smatch dates;
        if (std::regex_search(value, dates, actual) &&
            dates[1].str().find("not-a-date-time") == std::string::npos)
            value = std::regex_replace(value, remaining, "");
    }
    return state;
}

// Builds a small project, writes it to a file and opens that file in the main window. Each test
// then starts from a scheduled, saved document, with the captions of message boxes collected
// instead of waiting for an answer.
class SettingsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/Journey.qvx";
        // Four activities of two days in a chain from Monday 4 March 2024, on the seven-day calendar.
        ProjectManager project;
        project.m_title = "Journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        // This calendar has no day off, so the starts are easy to reckon: A1000 on 4 March, A1010
        // on the 6th, A1020 on the 8th and A1030 on the 10th.
        manager.setDefaultCalendar(manager.lookupCalendar("7 Day"));
        pt::ptime const start(gr::date(2024, 3, 4));
        storepoint->setProjectStart(start);
        storepoint->setDataDate(start);
        storepoint->setProposedDataDate(start);
        Activity const* previous = nullptr;
        for (int n = 0; n < 4; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
            // The relationship must join the activities that the manager holds, so the returned
            // pointer is kept; the local activity is gone at the end of the turn.
            Activity const* const created = manager.createActivity(activity);
            // The first activity has no predecessor, so the four of them get three relationships.
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart),
                                           false);
            previous = created;
        }
        // This project serves only to write the file; from here on the tests work on the document
        // that open() makes from it.
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        // Dates as a scheduling run gives them.
        command(ProjectView::ID_SCHEDULE_NOW);
        // Leaves the document unmodified, so a later modified mark comes from what the test itself
        // did.
        ASSERT_TRUE(m_document->Save());
    }

    // Saves, closes and opens the project again; answers what it held before closing.
    ProjectState saveAndReopen()
    {
        // Calendars, activities and storepoints fetched before this call belong to the closed
        // document, so callers must look them up again afterwards. The answer has been through
        // asFileKeepsIt, and the state it is compared with must go through it too.
        EXPECT_TRUE(m_document->Save());
        EXPECT_FALSE(m_document->IsModified());
        // Captured before closing, while the document still exists.
        ProjectState const saved = asFileKeepsIt(captureProject(*m_document->PM()));
        journey::closeProject(m_document);
        m_document = nullptr;
        open();
        return saved;
    }
    // A menu item of the project frame, as the user picks it.
    pt::ptime start(char const* id) const { return (*manager().getActivityPtr(id))->getCurrentStart(); }
    // Asked of the document on each call, because m_document changes when the project is reopened.
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::vector<wxString> m_captions;
    // As a member it is set before SetUp runs and lasts as long as the fixture, so the building of
    // the project already sees Monday 4 March 2024, 09:00.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 3, 4), pt::hours(9))};
};

TEST_F(SettingsJourney, ANewDefaultCalendarMovesTheActivitiesAndSurvivesTheFile)
{
    // The start before the change, two days after A1000, to compare with the dates under the new
    // calendar.
    EXPECT_EQ(start("A1010"), pt::ptime(gr::date(2024, 3, 6)));
    wxTEST_DIALOG(command(ProjectView::ID_INFO_CALENDARS),
                  Drive<CalendarCreator>([](CalendarCreator* dialog) {
                      // The new calendar becomes the one being edited; the name, weekday and date
                      // steps that follow all apply to it.
                      press(dialog, CalendarCreator::ID_ADD);
                      dialog->m_nameCtrl->SetValue("Site");
                      // Saturdays off.
                      dialog->m_weekdays[6]->SetValue(false);
                      // SetValue changes the box without sending an event, so the event of a click
                      // is sent as well to let the dialog take the change.
                      click(dialog->m_weekdays[6], wxEVT_CHECKBOX);
                      // Wednesday 6 March off.
                      dialog->m_month->SetDate(wx_from_ptime(pt::ptime(gr::date(2024, 3, 6))));
                      // The button acts on the date chosen in the month control, so the date has
                      // to be set first.
                      press(dialog, CalendarCreator::ID_DAY);
                      // The 11th of every month off, from Monday 11 March.
                      dialog->m_month->SetDate(wx_from_ptime(pt::ptime(gr::date(2024, 3, 11))));
                      // The recurrence editor is modal and opens inside this press, so its
                      // expectation must be in place before the button is pressed.
                      wxTEST_DIALOG(press(dialog, CalendarCreator::ID_REPEAT),
                                    Drive<CalendarRecurrence>([](CalendarRecurrence* editor) {
                                        // The monthly choice is already selected when the editor
                                        // opens, and it is accepted as offered.
                                        EXPECT_EQ(editor->m_frequency->GetSelection(), 2);
                                        press(editor, wxID_OK);
                                        return wxID_OK;
                                    }));
                      press(dialog, CalendarCreator::ID_SET_DEFAULT);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // No message box may have come up; the conditional keeps front() from being called on an empty
    // list.
    EXPECT_TRUE(m_captions.empty()) << (m_captions.empty() ? wxString() : m_captions.front());
    EXPECT_TRUE(m_document->IsModified());
    auto const site = manager().lookupCalendar("Site");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(manager().getDefaultCalendar(), site);
    // One entry each for the Saturdays, for 6 March and for the 11th of the month; a repeating day
    // off is stored once and not for each date it falls on.
    EXPECT_EQ(site->nonWork().size(), 3u);
    // Mon 4, Tue 5 | Wed 6 off: Thu 7, Fri 8 | Sat 9 off: Sun 10, Mon 11 off: Tue 12 | Wed 13, Thu 14.
    EXPECT_EQ(start("A1000"), pt::ptime(gr::date(2024, 3, 4)));
    // OK in the dialog has already moved the dates; the test runs no Schedule Now in between.
    EXPECT_EQ(start("A1010"), pt::ptime(gr::date(2024, 3, 7)));
    EXPECT_EQ(start("A1020"), pt::ptime(gr::date(2024, 3, 10)));
    EXPECT_EQ(start("A1030"), pt::ptime(gr::date(2024, 3, 13)));

    // A copy of the calendar itself, because the one in the project goes away when the document is
    // closed.
    schedule::Calendar const before = *site;
    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, asFileKeepsIt(captureProject(*m_document->PM()))));
    auto const reopened = manager().lookupCalendar("Site");
    ASSERT_NE(reopened, nullptr);
    // This compares the contents of the calendars, while the next check wants the default to be
    // the very object found by name.
    EXPECT_TRUE(*reopened == before);
    EXPECT_EQ(manager().getDefaultCalendar(), reopened);
}

// Friday's hours changed in the calendar creator move an activity counted in hours, go out with the file and
// come back with it. Calendar changes are settings written by the dialog, not edits: they add no step to
// undo.
TEST_F(SettingsJourney, FridayHoursMoveAnActivityInHoursAndSurviveTheFile)
{
    // A40 works 20 hours after A1010, from Friday 8 March on the seven-day calendar.
    {
        // Counted in hours, so its finish shows a change of the working hours that would not move
        // an activity counted in whole days.
        Activity hours(wxString("A40"), schedule::Hours);
        hours.setOriginalDuration(schedule::BaseSpan(20, schedule::Hours));
        hours.setRemainingDuration(schedule::BaseSpan(20, schedule::Hours));
        Activity const* const created = manager().createActivity(hours);
        ASSERT_NE(created, nullptr);
        // A1010 works on 6 and 7 March, so its successor can begin on Friday the 8th.
        manager().createRelationship(
            Relationship(*manager().getActivityPtr("A1010"), created, Relationship::FinishToStart), false);
    }
    // Every day 08:00-16:00 first.
    auto const sevenDay = manager().lookupCalendar("7 Day");
    std::array<schedule::DayWorkingTimes, 7> week;
    // Gives all seven days the same single period; the calendar creator then changes one of them.
    week.fill({{pt::hours(8), pt::hours(16)}});
    set_calendar_week_hours(*sevenDay, week);
    command(ProjectView::ID_SCHEDULE_NOW);
    // Fri 8 + Sat 8 + Sun 4 hours: done on Sunday at noon.
    EXPECT_EQ((*manager().getActivityPtr("A40"))->getCurrentFinish(),
              pt::ptime(gr::date(2024, 3, 10), pt::hours(12)));
    // Clears the modified mark, so that the check after the dialog speaks of the calendar change
    // alone.
    ASSERT_TRUE(m_document->Save());
    // The number of steps to undo before the dialog, to show that the calendar change adds none.
    std::size_t const commandsBefore = history().GetCommands().GetCount();

    wxTEST_DIALOG(command(ProjectView::ID_INFO_CALENDARS),
                  Drive<CalendarCreator>([](CalendarCreator* dialog) {
                      long const item = dialog->m_list->FindItem(-1, "7 Day");
                      // The calendar is looked up by name, so the test does not depend on its row
                      // in the list.
                      dialog->m_list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                      // Takes the new selection over at once, so the hours read next are those of
                      // this calendar.
                      dialog->syncListSelection();
                      // Days count from Sunday as 0, so row 5 is Friday; column 1 holds the hours.
                      EXPECT_EQ(dialog->m_hoursList->GetItemText(5, 1), "08:00-16:00");
                      dialog->m_hoursList->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                      dialog->m_hoursCtrl->SetValue("06:00-18:00");
                      press(dialog, CalendarCreator::ID_SET_HOURS);
                      // The list shows the new hours as soon as they are set, before OK writes
                      // them to the project.
                      EXPECT_EQ(dialog->m_hoursList->GetItemText(5, 1), "06:00-18:00");
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(m_captions.empty()) << (m_captions.empty() ? wxString() : m_captions.front());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(history().GetCommands().GetCount(), commandsBefore) << "a calendar change is no command";
    // Fri 12 + Sat 8 hours: done on Saturday at 16:00.
    EXPECT_EQ((*manager().getActivityPtr("A40"))->getCurrentFinish(),
              pt::ptime(gr::date(2024, 3, 9), pt::hours(16)));

    // Copied for the comparison after reopening, when the old calendar is gone.
    schedule::Calendar const before = *sevenDay;
    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, asFileKeepsIt(captureProject(*m_document->PM()))));
    auto const reopened = manager().lookupCalendar("7 Day");
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(*reopened == before);
    auto const hours = calendar_week_hours(*reopened);
    // Index 5 is Friday with its new hours; Thursday, at 4, shows that the neighbouring day kept
    // the old ones.
    EXPECT_EQ(working_hours_text(hours[5]), "06:00-18:00");
    EXPECT_EQ(working_hours_text(hours[4]), "08:00-16:00");
    // The finish has come back with the file; the test has not scheduled again.
    EXPECT_EQ((*manager().getActivityPtr("A40"))->getCurrentFinish(),
              pt::ptime(gr::date(2024, 3, 9), pt::hours(16)));
}

TEST_F(SettingsJourney, FieldsAndAnUpdateOnScheduleAreUndoneRedoneAndSaved)
{
    // A field with a value on the first activity.
    manager().addUserDefinedField(UserDefinedField("Inspector", UserDefinedType::Text));
    // Values are stored under the field's id, so the id is kept to ask for the value after the
    // field itself has been deleted.
    boost::uuids::uuid const inspector =
        manager().getUserDefinedFieldsLibrary().findByName("Inspector")->id();
    // Works on a copy of the activity, which is then handed back through the manager.
    Activity values = **manager().getActivityPtr("A1000");
    values.setUserDefinedData(inspector, UserDefinedValue(std::string("Ann")));
    manager().setActivity(values, "-1");
    // Looks the activity up anew on each call, so it shows the state after the latest edit, undo
    // or redo.
    auto const value = [this, inspector] {
        return (*manager().getActivityPtr("A1000"))->userDefinedData(inspector);
    };

    wxTEST_DIALOG(command(ProjectView::ID_INFO_USER_DEFINED_FIELDS),
                  Drive<UserDefinedFieldsDialog>([](UserDefinedFieldsDialog* dialog) {
                      wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_ADD),
                                    Drive<AddUserDefinedFieldDialog>([](AddUserDefinedFieldDialog* add) {
                                        add->m_nameCtrl->SetValue("Due");
                                        // Entry 1 is the date type, as the check of Deadline's
                                        // type below confirms.
                                        add->m_typeBox->SetSelection(1);
                                        press(add, wxID_OK);
                                        return wxID_OK;
                                    }));
                      // Rows: Due, Inspector.
                      dialog->m_list->Select(0);
                      // Renaming opens the same kind of dialog as adding, this time for the
                      // selected field.
                      wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_RENAME),
                                    Drive<AddUserDefinedFieldDialog>([](AddUserDefinedFieldDialog* rename) {
                                        rename->m_nameCtrl->SetValue("Deadline");
                                        press(rename, wxID_OK);
                                        return wxID_OK;
                                    }));
                      // After the renaming the rows are Deadline and Inspector, so row 1 is still
                      // Inspector, the field that holds a value.
                      dialog->m_list->Select(1);
                      press(dialog, UserDefinedFieldsDialog::ID_DELETE);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // Adding, renaming and deleting in one visit to the dialog make a single step to undo. The
    // field and value set up directly through the manager made none.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_FALSE(value());
    UserDefinedFieldLibrary const& library = manager().getUserDefinedFieldsLibrary();
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library.findByName("Deadline")->type(), UserDefinedType::Date);
    // One undo takes back all three changes: Deadline goes, and Inspector returns with the value
    // it held.
    ASSERT_TRUE(history().Undo());
    // Asserted and not merely expected, because the next line dereferences the value.
    ASSERT_TRUE(value());
    EXPECT_EQ(boost::get<std::string>(*value()), "Ann");
    EXPECT_EQ(manager().getUserDefinedFieldsLibrary().size(), 1u);
    EXPECT_TRUE(manager().getUserDefinedFieldsLibrary().hasName("Inspector"));
    // Left redone, so that the rest of the test and the saved file have Deadline and not
    // Inspector.
    ASSERT_TRUE(history().Redo());
    EXPECT_FALSE(value());

    // Progress up to a week after the data date, taken back, then recorded again.
    auto const update = [this] {
        wxTEST_DIALOG(command(ProjectView::ID_UPDATE_ON_SCHEDULE),
                      Drive<UpdateOnSchedDlg>([](UpdateOnSchedDlg* dialog) {
                          dialog->m_afterDataDate->SetValue(true);
                          press(dialog, wxID_OK);
                          return wxID_OK;
                      }));
    };
    // Taken after the redo, so undoing the update must lead back to exactly this state, field
    // changes included.
    ProjectState const beforeUpdate = captureProject(*m_document->PM());
    update();
    Storepoint const& storepoint = *m_document->PM()->getActiveLayout()->SP();
    // The data date has moved by one week, from 4 to 11 March. A1010 was due to end on the 7th, so
    // the update records it as finished.
    EXPECT_EQ(storepoint.dataDate(), pt::ptime(gr::date(2024, 3, 11)));
    EXPECT_TRUE((*manager().getActivityPtr("A1010"))->hasActualFinish());
    ASSERT_TRUE(history().Undo());
    // Both states are compared whole, without asFileKeepsIt, because no file lies between them.
    EXPECT_TRUE(sameState(beforeUpdate, captureProject(*m_document->PM())));
    update();
    // The field changes and the second update. The undone first update no longer counts, since a
    // new command replaces those that could have been redone.
    EXPECT_EQ(history().GetCommands().GetCount(), 2u);

    ProjectState const saved = saveAndReopen();
    // The update has finished activities, and for these the file does not keep the stored
    // remaining duration; asFileKeepsIt removes it on both sides.
    EXPECT_TRUE(sameState(saved, asFileKeepsIt(captureProject(*m_document->PM()))));
    // Asked of the reopened document, because the storepoint reference above belonged to the
    // closed one.
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2024, 3, 11)));
    EXPECT_TRUE(manager().getUserDefinedFieldsLibrary().hasName("Deadline"));
}

} // namespace

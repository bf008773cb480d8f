// The calendar creator's working set, its non-work edits and the recurrence editor's settings, without a
// window.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "projectsettings/calendarentries.h"
#include "projectsettings/calendarnonwork.h"
#include "projectsettings/calendarworkinghours.h"
#include "projectsettings/recurrencesettings.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using CalendarPtr = std::shared_ptr<schedule::Calendar>;

// Adds the stock calendars in the order standardCalendars() gives them. Tests below rely on that
// order, taking the entry at index 1 for "6 Day", and on "5 Day" being the default, which blocks
// its removal.
std::shared_ptr<ActivityManager> standardManager()
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    for (auto const& calendar : ActivityManager::standardCalendars())
        manager->addCalendar(calendar);
    manager->setDefaultCalendar(manager->lookupCalendar("5 Day"));
    return manager;
}

// Searches by the name of the working copy, so a renamed entry is found under its new name, and
// the first match wins when names repeat. ADD_FAILURE marks the test as failed but does not stop
// it, so the caller goes on with -1.
long idOf(CalendarEntries const& entries, std::string const& name)
{
    for (CalendarEntry const& entry : entries.entries()) {
        if (entry.working->name() == name)
            return entry.id;
    }
    ADD_FAILURE() << "no entry " << name;
    return -1;
}

TEST(CalendarEntriesTest, WorkingCopiesAreWrittenIntoTheStorepointsOwnCalendars)
{
    auto const manager = standardManager();
    Activity const* const activity = manager->createActivity(Activity("A1", schedule::Days));
    // Held by pointer so that the checks after the write can tell an updated calendar from a
    // replaced one.
    CalendarPtr const sixDay = manager->lookupCalendar("6 Day");
    manager->assignCalendar(activity, sixDay);

    CalendarEntries entries(*manager);
    ASSERT_EQ(entries.entries().size(), 3u);
    // An entry pairs the storepoint's calendar (model) with a separate object to edit (working).
    // Edits made through the model would skip the write step.
    CalendarEntry const& six = entries.entries()[1];
    EXPECT_EQ(six.model, sixDay);
    EXPECT_NE(six.working, sixDay);
    EXPECT_FALSE(six.isNew());
    rename_calendar(*six.working, "Six");
    // Weekdays count from Sunday as 0, so 6 is Saturday. "6 Day" starts with one rule; this makes
    // two once written.
    set_weekday_non_work(*six.working, 6, true);
    // Nothing reaches the storepoint before the write.
    EXPECT_EQ(sixDay->name(), "6 Day");
    EXPECT_EQ(sixDay->nonWork().size(), 1u);

    // Removal succeeds because "5 Day", not "7 Day", is the default at this point.
    EXPECT_TRUE(entries.remove(idOf(entries, "7 Day")));
    CalendarEntry const& added = entries.add("Night");
    EXPECT_TRUE(added.isNew());
    // The new entry has no calendar in the storepoint yet, so the default is chosen by entry id
    // and becomes a calendar when the set is written.
    EXPECT_TRUE(entries.setDefault(added.id));
    entries.writeBack(*manager);

    // Three calendars, less "7 Day", plus "Night", is three again.
    ASSERT_EQ(manager->getCalendars().size(), 3u);
    // The write changes the existing object in place. A fresh calendar with the same contents
    // would leave the activity assigned to a calendar that the manager no longer lists.
    EXPECT_EQ(manager->getCalendars()[1], sixDay);
    EXPECT_EQ(sixDay->name(), "Six");
    EXPECT_EQ(sixDay->nonWork().size(), 2u);
    EXPECT_EQ(manager->assignedCalendar(activity), sixDay);
    // New calendars follow those that were kept: "5 Day", "Six", "Night".
    EXPECT_EQ(manager->getCalendars()[2]->name(), "Night");
    EXPECT_EQ(manager->getDefaultCalendar(), manager->getCalendars()[2]);
    EXPECT_EQ(manager->lookupCalendar("7 Day"), nullptr);
    // The write uses up the working set, so entries and ids taken from it mean nothing afterwards.
    EXPECT_TRUE(entries.entries().empty());
}

TEST(CalendarEntriesTest, TheDefaultCannotBeRemovedOrChosenAgainAndANewOneLeavesNoTrace)
{
    auto const manager = standardManager();
    CalendarEntries entries(*manager);
    long const fiveDay = idOf(entries, "5 Day");
    // A refused removal returns false and leaves the entry in place, as the successful removal of
    // the same id further down shows.
    EXPECT_FALSE(entries.remove(fiveDay));
    // False here means that nothing changed: the entry is the default already.
    EXPECT_FALSE(entries.setDefault(fiveDay));
    CalendarEntry const& added = entries.add("New Calendar");
    EXPECT_TRUE(entries.remove(added.id));
    // removed() is for calendars the storepoint holds. An entry added and dropped before the write
    // has none there, so there is nothing to delete later.
    EXPECT_TRUE(entries.removed().empty());
    // Once another is the default, the former default may go.
    EXPECT_TRUE(entries.setDefault(idOf(entries, "7 Day")));
    EXPECT_TRUE(entries.remove(fiveDay));
    entries.writeBack(*manager);
    EXPECT_EQ(manager->getCalendars().size(), 2u);
    EXPECT_EQ(manager->getDefaultCalendar()->name(), "7 Day");
}

TEST(CalendarEntriesTest, ACopyTakesTheCalendarAsEditedInTheDialog)
{
    auto const manager = standardManager();
    CalendarEntries entries(*manager);
    CalendarEntry const& six = entries.entries()[1];
    rename_calendar(*six.working, "Shift");
    // 6 March 2024 is a Wednesday. Both edits touch the working copy alone, so a copy taken from
    // the model would still be called "6 Day" and would work on that day.
    toggle_non_work_day(*six.working, gr::date(2024, 3, 6));
    CalendarEntry const* const copy = entries.copy(six.id);
    ASSERT_NE(copy, nullptr);
    // The copy counts as new although its source came from the storepoint: it has no calendar of
    // its own there until a write.
    EXPECT_TRUE(copy->isNew());
    EXPECT_EQ(copy->working->name(), "Shift");
    EXPECT_TRUE(is_non_work_day(*copy->working, gr::date(2024, 3, 6)));
    // Compares the calendars' contents, not the pointers, so rules must be equal but need not be
    // shared.
    EXPECT_TRUE(*copy->working == *six.working);
    // An id that no entry has gives null, so callers must test the result before using it.
    EXPECT_EQ(entries.copy(9999), nullptr);
}

TEST(CalendarEntriesTest, DuplicateNamesAreListedInListOrderWithTheirCounts)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::pair<std::string, int>> duplicates;
    };
    for (Case const& c : std::vector<Case>{
             {{}, {}},
             {{"New Calendar", "New Calendar"}, {{"New Calendar", 2}}},
             {{"b", "a", "b", "a", "b"}, {{"b", 3}, {"a", 2}}},
             // Byte for byte: case and blanks make names differ.
             {{"Night", "night", "Night "}, {}},
         }) {
        // None of the standard calendars is added to this manager, so the list holds the names of
        // the case alone.
        ActivityManager manager(schedule::Days);
        CalendarEntries entries(manager);
        // add() takes a name that is already in use. Clashes are reported by duplicateNames() and
        // not prevented here.
        for (std::string const& name : c.names)
            entries.add(name);
        // Order follows the first use of each name: in b, a, b, a, b the name b comes first with
        // 3, then a with 2. Sorting by name would swap them.
        EXPECT_EQ(entries.duplicateNames(), c.duplicates);
    }
    // The message is built from the pairs alone, in the order given, with a line break between
    // names and none after the last.
    EXPECT_EQ(CalendarEntries::duplicateNamesMessage({{"b", 3}, {"a", 2}}),
              "Calendar names must be unique.  Please rename calendars with the following names:\n\n"
              "b is used by 3 calendars\na is used by 2 calendars");
}

// The month view of December 9999, where an exception on the last day of the dates turns it, marks that day:
// no month begins after it.
TEST(CalendarNonWorkTest, TheLastMonthOfTheDatesShowsItsDays)
{
    schedule::Calendar calendar("Plant");
    toggle_non_work_day(calendar, gr::date(9999, 12, 31));
    // Boost's dates end on 31 December 9999, so the length of this month cannot be found by way of
    // the first day of the next one.
    std::vector<bool> const december = month_non_work_days(calendar, 9999, 12);
    ASSERT_EQ(december.size(), 31u);
    // The flags start at index 0 for the 1st, so index 30 is the 31st.
    EXPECT_TRUE(december[30]);
    EXPECT_FALSE(december[29]);
}

TEST(CalendarNonWorkTest, ADayToggledOffGetsARuleOfItsOwnAndToggledOnLosesEveryRuleTouchingIt)
{
    schedule::Calendar calendar("Plant");
    gr::date const wednesday(2024, 3, 6);
    toggle_non_work_day(calendar, wednesday);
    ASSERT_EQ(calendar.nonWork().size(), 1u);
    // A single day off is a daily rule with a count of 1. Without the count it would go on to
    // later days.
    EXPECT_NE(dynamic_cast<schedule::Daily const*>(calendar.nonWork()[0].get()), nullptr);
    EXPECT_EQ(calendar.nonWork()[0]->count(), 1u);
    std::vector<bool> march = month_non_work_days(calendar, 2024, 3);
    ASSERT_EQ(march.size(), 31u);
    // Checks the whole month, so a rule that spilled over to the 5th or the 7th would show.
    for (std::size_t day = 1; day <= 31; ++day)
        EXPECT_EQ(march[day - 1], day == 6) << day;
    toggle_non_work_day(calendar, wednesday);
    EXPECT_TRUE(calendar.nonWork().empty());

    // A repeating rule goes whole, and so does the weekday rule that covers the day.
    calendar.addNonWork(
        std::make_shared<schedule::Monthly>(gr::date(2024, 1, 15), schedule::pos_infin_date, 1, 0, true, 0));
    // Now two rules stand: the 15th of each month from January on, and Saturdays.
    set_weekday_non_work(calendar, 6, true);
    EXPECT_TRUE(is_non_work_day(calendar, gr::date(2024, 5, 15)));
    // 15 March is one occurrence of the monthly rule. Giving it back to work removes the rule and
    // not just that date, so 15 May, a Wednesday, works again too.
    toggle_non_work_day(calendar, gr::date(2024, 3, 15));
    EXPECT_FALSE(is_non_work_day(calendar, gr::date(2024, 5, 15)));
    // 9 March 2024 is a Saturday, so the weekday rule is the one that goes, and with it the other
    // Saturdays off.
    toggle_non_work_day(calendar, gr::date(2024, 3, 9));
    EXPECT_TRUE(calendar.nonWork().empty());
    EXPECT_EQ(working_weekdays(calendar)[6], true);
}

// A holiday given back to work loses its own rule only: the working hours, parts of every day that touch
// it too, stay; and a calendar with working hours still has working days to make non-work.
TEST(CalendarNonWorkTest, TogglingADayKeepsTheWorkingHours)
{
    // Working hours are stored as their opposite: partsOutside turns 07:00-17:00 into the non-work
    // parts of the day around it, and those are added as rules.
    schedule::Calendar calendar("Shifts");
    for (auto const& part : schedule::partsOutside({{pt::hours(7), pt::hours(17)}}))
        calendar.addNonWork(part);
    // Read before the toggles, to compare with the hours left after them.
    auto const hours = calendar_week_hours(calendar);
    gr::date const wednesday(2024, 3, 6);
    // Parts that leave some of the day free do not make it a non-work day. If they did, the first
    // toggle would take the hours away instead of adding a holiday.
    EXPECT_FALSE(is_non_work_day(calendar, wednesday));
    toggle_non_work_day(calendar, wednesday);
    EXPECT_TRUE(is_non_work_day(calendar, wednesday));
    toggle_non_work_day(calendar, wednesday);
    EXPECT_FALSE(is_non_work_day(calendar, wednesday));
    EXPECT_EQ(calendar_week_hours(calendar), hours);
    // Index 3 is Wednesday, the day that was toggled.
    EXPECT_EQ(working_hours_text(hours[3]), "07:00-17:00");
}

using Times = schedule::DayWorkingTimes;

// Builds times from minutes after midnight: {480, 720} is 08:00-12:00. It checks neither order nor
// overlap; that is the parser's work.
Times times(std::initializer_list<std::pair<int, int>> minutes)
{
    Times out;
    for (auto const& [from, to] : minutes)
        out.emplace_back(pt::minutes(from), pt::minutes(to));
    return out;
}

TEST(CalendarWorkingHoursTest, TypedHoursReadOnlyWhenTheyMakeADay)
{
    // boost::none means the text is refused, while an empty list is a valid answer: a day without
    // set hours. Spans must run forward, in order and without overlap, and may end at 24:00
    // (minute 1440) but not at 24:01.
    struct Case {
        char const* text;
        boost::optional<Times> expected;
    } const cases[] = {
        {"08:00-12:00, 13:00-17:00", times({{480, 720}, {780, 1020}})},
        {" 7:30-16:00 ", times({{450, 960}})},
        {"00:00-06:00,22:00-24:00", times({{0, 360}, {1320, 1440}})},
        {"", Times()},
        {"   ", Times()},
        {"08:00-08:00", boost::none},
        {"17:00-08:00", boost::none},
        {"08:00-12:00, 11:00-17:00", boost::none},
        {"13:00-17:00, 08:00-12:00", boost::none},
        {"08:00-24:01", boost::none},
        {"25:00-26:00", boost::none},
        {"08:60-12:00", boost::none},
        {"8-12", boost::none},
        {"08:00", boost::none},
        {"08:00-12:00,", boost::none},
        {"-1:00-02:00", boost::none},
        {"08:0a-12:00", boost::none},
    };
    for (Case const& c : cases) {
        auto const read = parse_working_hours(c.text);
        // An assertion and not an expectation: past this point both optionals hold a value or
        // neither does, so the comparison below can read them both.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(*read, *c.expected) << c.text;
        }
    }
    // Output has one fixed form, with a blank after the comma, even where the typed text had none.
    EXPECT_EQ(working_hours_text(times({{0, 360}, {1320, 1440}})), "00:00-06:00, 22:00-24:00");
    EXPECT_EQ(working_hours_text(Times()), "");
}

// Hours the same on every day become parts of every day; one weekday of its own turns every day's hours into
// parts of each weekday, so that the other days keep theirs; other rules stay as they were.
TEST(CalendarWorkingHoursTest, AWeekOfHoursIsWrittenAsPartsAndReadBack)
{
    schedule::Calendar calendar("Site");
    set_weekday_non_work(calendar, 0, true);
    // Interval 1 with count 1 makes a holiday of one day, Friday 8 March. The pointer is kept to
    // find this very rule again later.
    auto const holiday = std::make_shared<schedule::Daily>(gr::date(2024, 3, 8), schedule::pos_infin_date, 1, 1);
    calendar.addNonWork(holiday);
    std::array<Times, 7> week;
    // 07:00-12:00 and 13:00-17:00 on each of the seven days, Sunday included although a rule makes
    // it non-work.
    week.fill(times({{420, 720}, {780, 1020}}));
    set_calendar_week_hours(calendar, week);
    EXPECT_EQ(calendar_week_hours(calendar), week);
    // The list mixes working-hour parts with other rules, so the cast picks out the parts. A
    // weekday() of -1 marks a part of every day.
    for (auto const& rule : calendar.nonWork()) {
        if (auto const* part = dynamic_cast<schedule::DailyPart const*>(rule.get())) {
            EXPECT_EQ(part->weekday(), -1);
        }
    }

    // Friday now ends at 12:00. Parts of every day can no longer describe the week, yet the other
    // six days must read back as before.
    week[5] = times({{420, 720}});
    set_calendar_week_hours(calendar, week);
    EXPECT_EQ(calendar_week_hours(calendar), week);
    // A day set to work all day among days of hours.
    week[2] = Times();
    // Tuesday has no parts now, and must read back as an empty list rather than take on the hours
    // of its neighbours.
    set_calendar_week_hours(calendar, week);
    EXPECT_EQ(calendar_week_hours(calendar), week);
    EXPECT_EQ(working_weekdays(calendar)[0], false);
    // Compares pointers: the holiday must be the same object, not an equal rule built anew.
    EXPECT_NE(std::find(calendar.nonWork().begin(), calendar.nonWork().end(), holiday), calendar.nonWork().end());

    week.fill(Times());
    // Without hours on any day, no parts may be left behind.
    set_calendar_week_hours(calendar, week);
    EXPECT_EQ(calendar.nonWork().size(), 2u) << "the weekday rule and the holiday";
}

TEST(CalendarNonWorkTest, WeekdayRulesAndTheRuleCoveringADay)
{
    schedule::Calendar calendar("Plant");
    set_weekday_non_work(calendar, 0, true);
    // Setting a weekday that is already non-work adds no second rule, so the count below is 2:
    // Sunday and Saturday.
    set_weekday_non_work(calendar, 0, true);
    set_weekday_non_work(calendar, 6, true);
    EXPECT_EQ(calendar.nonWork().size(), 2u);
    EXPECT_EQ(working_weekdays(calendar), (std::array<bool, 7>{false, true, true, true, true, true, false}));
    set_weekday_non_work(calendar, 0, false);
    EXPECT_EQ(working_weekdays(calendar), (std::array<bool, 7>{true, true, true, true, true, true, false}));

    // Weekday rules are not recurrences to edit, nor are the working hours of each day, which leave the
    // days working.
    for (auto const& part : schedule::partsOutside({{pt::hours(7), pt::hours(17)}}))
        calendar.addNonWork(part);
    // 9 March is a Saturday, non-work by its weekday rule, and still gives null. 8 March is a
    // Friday, touched by the daily parts alone.
    EXPECT_EQ(recurrence_covering(calendar, gr::date(2024, 3, 9)), nullptr);
    EXPECT_EQ(recurrence_covering(calendar, gr::date(2024, 3, 8)), nullptr);
    EXPECT_FALSE(month_non_work_days(calendar, 2024, 3)[7]);
    auto const daily =
        std::make_shared<schedule::Daily>(gr::date(2024, 3, 9), schedule::pos_infin_date, 1, 1);
    calendar.addNonWork(daily);
    // The weekday rule covers this Saturday too and was added earlier, but it is passed over for
    // the rule that can be edited.
    EXPECT_EQ(recurrence_covering(calendar, gr::date(2024, 3, 9)), daily);
    EXPECT_EQ(recurrence_covering(calendar, gr::date(2024, 3, 8)), nullptr);
    // A new rule repeats monthly without end: no end date, and a count of 0, which sets no limit.
    // An nthDayOfWeek() of 0 means that it goes by the day of the month.
    auto const fresh = new_monthly_recurrence(gr::date(2024, 3, 8));
    auto const* const monthly = dynamic_cast<schedule::Monthly const*>(fresh.get());
    ASSERT_NE(monthly, nullptr);
    EXPECT_EQ(monthly->start(), pt::ptime(gr::date(2024, 3, 8)));
    EXPECT_TRUE(monthly->until().is_pos_infinity());
    EXPECT_EQ(monthly->interval(), 1u);
    EXPECT_EQ(monthly->count(), 0u);
    EXPECT_TRUE(monthly->snapsToEndOfMonth());
    EXPECT_EQ(monthly->nthDayOfWeek(), 0u);
}

TEST(RecurrenceSettingsTest, EachKindOfRuleShowsAndBuildsBackTheSameRule)
{
    gr::date const today(2024, 3, 1);
    // The rules include one with a count, one with an end date and some with neither. The monthly
    // rule with 5 as its last argument goes by the last such weekday; its start, 29 March 2024, is
    // the fifth Friday, so building it back does not move it.
    std::vector<std::shared_ptr<schedule::NonWork>> const rules{
        std::make_shared<schedule::Daily>(gr::date(2024, 3, 9), schedule::pos_infin_date, 1, 1),
        std::make_shared<schedule::Daily>(gr::date(2024, 3, 9), schedule::pos_infin_date, 2, 0),
        std::make_shared<schedule::Weekly>(gr::date(2024, 3, 9), gr::date(2024, 9, 1), 3, 0),
        std::make_shared<schedule::Monthly>(gr::date(2024, 3, 29), schedule::pos_infin_date, 1, 0, true, 5),
        std::make_shared<schedule::Monthly>(gr::date(2024, 3, 15), schedule::pos_infin_date, 2, 12, false, 0),
        std::make_shared<schedule::Yearly>(gr::date(2024, 12, 25), schedule::pos_infin_date, 1, 0, true, 0),
    };
    for (auto const& rule : rules) {
        boost::optional<RecurrenceSettings> const settings = recurrence_settings_of(*rule, today);
        ASSERT_TRUE(settings);
        auto const built = build_recurrence(*settings);
        // equals() compares contents, since building makes a new object.
        EXPECT_TRUE(built->equals(*rule)) << pt::to_simple_string(rule->start());
    }
    // Weekday rules have no settings to show, so the result is empty and callers must test it.
    EXPECT_FALSE(recurrence_settings_of(schedule::InternalWeekly(gr::Saturday), today));

    RecurrenceSettings const oneDay =
        *recurrence_settings_of(schedule::Daily(gr::date(2024, 3, 9), schedule::pos_infin_date, 1, 1), today);
    EXPECT_EQ(oneDay.frequency, RecurrenceFrequency::Daily);
    EXPECT_EQ(oneDay.end, RecurrenceEnd::AfterCount);
    EXPECT_EQ(oneDay.occurrences, 1u);
    RecurrenceSettings const last = *recurrence_settings_of(*rules[3], today);
    EXPECT_TRUE(last.dayOfWeek);
    // The setting counts from 0 and the rule from 1, so the rule's 5 shows as 4. The weekday is
    // not an argument of the rule: 5, Friday, comes from its start date.
    EXPECT_EQ(last.which, 4);
    EXPECT_EQ(last.weekday, 5);
    EXPECT_TRUE(last.snapToEndOfMonth);
    // A rule with both a count and an end date shows the count, and builds back without the date.
    schedule::Weekly const both(gr::date(2024, 3, 9), gr::date(2024, 9, 1), 1, 4);
    RecurrenceSettings const counted = *recurrence_settings_of(both, today);
    EXPECT_EQ(counted.end, RecurrenceEnd::AfterCount);
    // The one case here where the round trip loses something: 1 September is dropped and the count
    // of 4 stays.
    EXPECT_TRUE(build_recurrence(counted)->until().is_pos_infinity());
}

TEST(RecurrenceSettingsTest, TheNthWeekdayMovesTheStartWithinItsMonth)
{
    // Counting from 0, which = 2 with weekday 3 is the third Wednesday: 4, 11, then 18 September.
    // The start can also move back, from 30 to 1 September. Position 4 means the last one, so it
    // gives 23 February, the fourth Friday, but 29 March, the fifth.
    struct Case {
        gr::date start;
        RecurrenceFrequency frequency;
        int which;
        int weekday;
        gr::date expected;
    };
    // September 2024 begins on a Sunday; February 2024 has four Fridays.
    for (Case const& c :
         {Case{gr::date(2024, 9, 2), RecurrenceFrequency::Monthly, 2, 3, gr::date(2024, 9, 18)},
          Case{gr::date(2024, 9, 30), RecurrenceFrequency::Monthly, 0, 0, gr::date(2024, 9, 1)},
          Case{gr::date(2024, 2, 1), RecurrenceFrequency::Yearly, 4, 5, gr::date(2024, 2, 23)},
          Case{gr::date(2024, 3, 1), RecurrenceFrequency::Yearly, 4, 5, gr::date(2024, 3, 29)}}) {
        RecurrenceSettings settings;
        settings.start = c.start;
        settings.frequency = c.frequency;
        settings.dayOfWeek = true;
        settings.which = c.which;
        settings.weekday = c.weekday;
        auto const rule = build_recurrence(settings);
        EXPECT_EQ(rule->start(), pt::ptime(c.expected)) << gr::to_simple_string(c.start);
        // The rule keeps the position asked for, plus one. February's last Friday is stored as 5
        // although it is the fourth, so later months with five Fridays still use their last.
        EXPECT_EQ(dynamic_cast<schedule::MonthlyOptions const&>(*rule).nthDayOfWeek(),
                  static_cast<unsigned>(c.which + 1));
    }
    // Weekly and daily rules keep their start.
    RecurrenceSettings weekly;
    weekly.start = gr::date(2024, 9, 2);
    weekly.frequency = RecurrenceFrequency::Weekly;
    // These two settings may still be filled in when the frequency is weekly, and must then have
    // no effect.
    weekly.dayOfWeek = true;
    weekly.which = 2;
    EXPECT_EQ(build_recurrence(weekly)->start(), pt::ptime(gr::date(2024, 9, 2)));

    // Tries both sides of each week's edge: the 7th gives 0, the 8th gives 1, and the 29th to 31st
    // give 4, the position used for the last week.
    for (int day : {1, 7, 8, 14, 15, 21, 22, 28, 29, 31})
        EXPECT_EQ(week_of_month(gr::date(2024, 3, day)), (day - 1) / 7) << day;
}

TEST(RecurrenceSettingsTest, OnlyADailyRuleForEveryDayWithoutEndIsRefused)
{
    struct Case {
        RecurrenceFrequency frequency;
        unsigned interval;
        RecurrenceEnd end;
        bool refused;
    };
    for (Case const& c : {Case{RecurrenceFrequency::Daily, 1, RecurrenceEnd::Never, true},
                          Case{RecurrenceFrequency::Daily, 2, RecurrenceEnd::Never, false},
                          Case{RecurrenceFrequency::Daily, 1, RecurrenceEnd::AfterCount, false},
                          Case{RecurrenceFrequency::Daily, 1, RecurrenceEnd::ByDate, false},
                          Case{RecurrenceFrequency::Weekly, 1, RecurrenceEnd::Never, false}}) {
        RecurrenceSettings settings;
        settings.frequency = c.frequency;
        settings.interval = c.interval;
        settings.end = c.end;
        // Such a rule would take every day from its start on, leaving no day to finish work. An
        // interval of 2 leaves days between, and a count or an end date stops it.
        EXPECT_EQ(recurrence_needs_expiration(settings), c.refused);
    }
}

} // namespace

/*
 * Converts a calendar's working hours between three forms: the day-part rules stored in the
 * calendar, a list of start and end times per weekday, and the text a user types. Reading and
 * writing the calendar handle a whole week at once, whereas formatting and parsing handle one day.
 * An empty list means a day that works whole in each form, so it must not be confused with a
 * failed parse, which gives none.
 */
#include "projectsettings/calendarworkinghours.h"

#include <vector>

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include "libschedule/src/calendar.h"

namespace pt = boost::posix_time;

std::array<schedule::DayWorkingTimes, 7> calendar_week_hours(schedule::Calendar const& calendar)
{
    std::array<schedule::DayWorkingTimes, 7> week;
    for (int weekday = 0; weekday < 7; ++weekday)
        week[static_cast<std::size_t>(weekday)] = schedule::dailyWorkingTimes(calendar, weekday);
    return week;
}

void set_calendar_week_hours(schedule::Calendar& calendar, std::array<schedule::DayWorkingTimes, 7> const& week)
{
    // The old parts are collected before any is removed, since removal changes the list being
    // walked. They all go before the new ones are added, so old and new hours never mix.
    std::vector<std::shared_ptr<schedule::NonWork>> old;
    for (auto const& rule : calendar.nonWork()) {
        if (dynamic_cast<schedule::DailyPart const*>(rule.get()) != nullptr)
            old.push_back(rule);
    }
    for (auto const& rule : old)
        calendar.removeNonWork(rule);
    // Comparing each day with Sunday is enough to show that all seven are equal; then one set of
    // parts without a weekday serves the whole week.
    bool same = true;
    for (auto const& times : week)
        same = same && times == week[0];
    if (same) {
        for (auto const& part : schedule::partsOutside(week[0]))
            calendar.addNonWork(part);
        return;
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        for (auto const& part : schedule::partsOutside(week[static_cast<std::size_t>(weekday)], weekday))
            calendar.addNonWork(part);
    }
}

namespace {

wxString clockText(pt::time_duration const& time)
{
    // A duration of 24 hours prints as 24:00, not 00:00, and parseClock accepts it back.
    return wxString::Format("%02d:%02d", static_cast<int>(time.hours()), static_cast<int>(time.minutes()));
}

// "HH:MM" (or "H:MM") from 00:00 to 24:00.
boost::optional<pt::time_duration> parseClock(wxString const& text)
{
    wxString const trimmed = wxString(text).Trim(true).Trim(false);
    int const colon = trimmed.Find(':');
    if (colon == wxNOT_FOUND)
        return boost::none;
    wxString const hours = trimmed.Left(static_cast<std::size_t>(colon));
    wxString const minutes = trimmed.Mid(static_cast<std::size_t>(colon) + 1);
    // 8:05 passes, while 8:5 and 008:05 do not.
    if (hours.empty() || hours.length() > 2 || minutes.length() != 2)
        return boost::none;
    // ToLong would accept a sign, as in +8, so only digits get through to it.
    for (wxString const* part : {&hours, &minutes}) {
        for (wxUniChar c : *part) {
            if (c < '0' || c > '9')
                return boost::none;
        }
    }
    long h = 0;
    long m = 0;
    hours.ToLong(&h);
    minutes.ToLong(&m);
    // 24:00 is the one time allowed in hour 24, as the end of a day.
    if (m > 59 || h > 24 || (h == 24 && m != 0))
        return boost::none;
    return pt::hours(h) + pt::minutes(m);
}

} // namespace

wxString working_hours_text(schedule::DayWorkingTimes const& times)
{
    wxString text;
    for (auto const& [from, to] : times) {
        if (!text.empty())
            text += ", ";
        text += clockText(from) + "-" + clockText(to);
    }
    return text;
}

boost::optional<schedule::DayWorkingTimes> parse_working_hours(wxString const& text)
{
    schedule::DayWorkingTimes times;
    if (wxString(text).Trim(true).Trim(false).empty())
        return times;
    // Empty tokens are kept so that a stray comma is refused: "08:00-12:00," yields an empty last
    // range, which has no dash.
    wxStringTokenizer ranges(text, ",", wxTOKEN_RET_EMPTY_ALL);
    while (ranges.HasMoreTokens()) {
        wxString const range = ranges.GetNextToken();
        int const dash = range.Find('-');
        if (dash == wxNOT_FOUND)
            return boost::none;
        auto const from = parseClock(range.Left(static_cast<std::size_t>(dash)));
        auto const to = parseClock(range.Mid(static_cast<std::size_t>(dash) + 1));
        if (!from || !to || !(*from < *to))
            return boost::none;
        // In order, and each after the last: a later time that overlaps an earlier one is a typing slip.
        if (!times.empty() && *from < times.back().second)
            return boost::none;
        // Ranges that only touch, such as 08:00-12:00, 12:00-17:00, pass and stay two entries.
        times.emplace_back(*from, *to);
    }
    return times;
}

wxString working_hours_problem()
{
    return _("Enter the working hours as HH:MM-HH:MM, in order and separated by commas, for example "
             "08:00-12:00, 13:00-17:00. Leave them empty for a day that works all day.");
}

// The readers of the CSV import's field texts: what the CSV export writes, and what other programs write.
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/regex.hpp>
#include <glog/logging.h>
#include <wx/datetime.h>

#include "document/projectmanager.h"
#include "exchange/calendarhours.h"
#include "exchange/elapsedtime.h"
#include "exchange/import_csv.h"
#include "exchange/mppvalues.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace qvlimp {

namespace {

// The text thrown and the text logged may differ. Being noreturn, fail may end a function that
// returns a value, as in kindOf and parseMilestone.
[[noreturn]] void fail(std::string const& message, std::string const& logged)
{
    LOG(ERROR) << "CSV Import: " << logged;
    throw std::runtime_error(message);
}

[[noreturn]] void fail(std::string const& message)
{
    fail(message, message);
}

std::string lower(std::string const& utf8)
{
    // Going through wxString lowers letters beyond ASCII too, which a byte-wise tolower would miss
    // or damage.
    return wxString::FromUTF8(utf8).Lower().utf8_string();
}

// A number and the unit after it, as "5d", "+2.5 days", "-3" or "1 week" write them; "3ed" and "36eh" are
// elapsed days and hours.
struct WrittenLength {
    double value = 0.0;
    std::string unit;
    bool elapsed = false;
};

WrittenLength parseLength(std::string const& text)
{
    // The whole text must match: a sign is optional, a digit must stand before the point, and
    // nothing may surround the length. ".5" and "2,5" are refused, "5." is taken.
    static boost::regex const pattern("([-+]?\\d+\\.?\\d*)\\s*(\\w*)");
    boost::smatch match;
    if (!boost::regex_match(text, match, pattern))
        fail("Invalid duration format, unable to parse");
    std::string number = match[1].str();
    // from_chars takes a minus but refuses a leading plus.
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    if (!number.empty() && number.back() == '.')
        number.pop_back();
    WrittenLength length;
    // from_chars reads a point as the decimal mark whatever the locale. Its end is checked so that
    // no part of the number is left unread.
    auto const result = std::from_chars(number.data(), number.data() + number.size(), length.value);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        fail("Invalid duration format, unable to parse");
    length.unit = lower(match[2].str());
    // An "e" in front marks elapsed time.
    if (!length.unit.empty() && length.unit[0] == 'e') {
        length.unit.erase(0, 1);
        length.elapsed = true;
        // "5e" marks elapsed time without naming its unit and is refused, whereas a bare "5" means
        // days.
        if (length.unit.empty())
            fail("Invalid duration unit");
    }
    return length;
}

enum class LengthKind { Days, Hours, Minutes, Seconds, Weeks, Months, Years };

LengthKind kindOf(std::string const& unit)
{
    // Only the first letter counts, or the first two after an "m", so "d", "day" and "days" are
    // one unit. A missing unit means days.
    if (unit.empty())
        return LengthKind::Days;
    switch (unit[0]) {
    case 'd':
        return LengthKind::Days;
    case 'h':
        return LengthKind::Hours;
    case 's':
        return LengthKind::Seconds;
    case 'w':
        return LengthKind::Weeks;
    case 'y':
        return LengthKind::Years;
    case 'm':
        if (unit.size() > 1 && unit[1] == 'i')
            return LengthKind::Minutes;
        if (unit.size() > 1 && unit[1] == 'o')
            return LengthKind::Months;
        // A lone "m" could be minutes or months, so it goes on to the failure below.
        break;
    }
    fail("Invalid duration unit");
}

// The seconds of the clock one of the unit stands for.
double clockSeconds(LengthKind kind)
{
    // Elapsed time knows no days off, so a week is 7 full days, a month a fixed 30 and a year a
    // fixed 365.
    switch (kind) {
    case LengthKind::Seconds:
        return 1;
    case LengthKind::Minutes:
        return 60;
    case LengthKind::Hours:
        return 3600;
    case LengthKind::Days:
        return 86400;
    case LengthKind::Weeks:
        return 7 * 86400;
    case LengthKind::Months:
        return 30 * 86400;
    case LengthKind::Years:
        break;
    }
    return 365 * 86400;
}

// A length of elapsed time: the clock's seconds, as whole days where they make them.
schedule::BaseSpan elapsedLength(WrittenLength const& length, LengthKind kind)
{
    double const seconds = std::round(length.value * clockSeconds(kind));
    // The bound keeps the cast below in range, and up to it a double holds whole seconds exactly.
    // The negated test also refuses a NaN.
    if (!(std::fabs(seconds) <= 1e15))
        fail("Invalid duration format, unable to parse");
    schedule::BaseSpan const span = qvlexch::elapsedSpan(static_cast<std::int64_t>(seconds));
    // The span is turned back into seconds and must give the same number, which refuses a length
    // the span could not hold.
    if (static_cast<double>(qvlexch::workingSeconds(span, qvlexch::clockTime())) != seconds)
        fail("Invalid duration format, unable to parse");
    return span;
}

schedule::BaseSpan wholeSpan(double value, schedule::BaseUnit unit)
{
    // Halves round away from zero.
    double const rounded = std::round(value);
    // The range is checked before the cast, since converting a double outside it is undefined. The
    // bound is the same on both sides, so the lowest int32 value is refused too.
    if (!(std::fabs(rounded) <= std::numeric_limits<std::int32_t>::max()))
        fail("Invalid duration format, unable to parse");
    return schedule::BaseSpan(static_cast<std::int32_t>(rounded), unit);
}

} // namespace

Activity::Type CsvImportEngine::parseMilestone(std::string const& text)
{
    std::string const word = lower(text);
    // The first key found anywhere in the text wins, so the order matters: "start milestone"
    // contains both "start" and "milestone" and must meet "start" first. A text with none of the
    // keys, an empty one included, fails.
    static std::pair<char const*, Activity::Type> const words[] = {
        {"start", Activity::StartMilestone},      {"finish", Activity::FinishMilestone},
        {"milestone", Activity::FinishMilestone}, {"true", Activity::FinishMilestone},
        {"yes", Activity::FinishMilestone},       {"no", Activity::Task}};
    for (auto const& [key, type] : words) {
        if (word.find(key) != std::string::npos)
            return type;
    }
    fail("Invalid milestone type");
}

pt::ptime CsvImportEngine::parseDate(std::string const& text)
{
    if (text == "NA")
        return pt::ptime(schedule::today());
    // The form the export writes first: it reads the same in every region.
    static boost::regex const iso("\\d{4}-\\d{2}-\\d{2}");
    // A text of this shape is settled here: 2024-02-30 fails and is not handed on to the looser
    // reader below.
    if (boost::regex_match(text, iso)) {
        try {
            return pt::ptime(gr::from_simple_string(text));
        } catch (std::exception const&) {
            fail("Invalid format for the specified date");
        }
    }
    wxDateTime date;
    wxString::const_iterator end;
    if (!date.ParseDate(wxString::FromUTF8(text), &end) || !date.IsValid())
        fail("Invalid format for the specified date");
    // Short years are counted from 2000: 24 becomes 2024. Adding 2000 keeps the leap years in
    // place, so 29 February stays valid.
    if (date.GetYear() <= 999)
        date.SetYear(date.GetYear() + 2000);
    try {
        return pt::ptime(ptime_from_wx(date).date());
    } catch (std::exception const&) {
        fail("Invalid format for the specified date");
    }
}

bool CsvImportEngine::parseDateType(std::string const& text)
{
    // Both words give true. The whole text must be the word; other text gives false and is no
    // error.
    std::string const word = lower(text);
    return word == "actual" || word == "estimated";
}

std::int64_t CsvImportEngine::workingDaySeconds() const
{
    // The calendar is the default one of the active layout's store point. Without a layout, store
    // point or default calendar, the hours the user gave are used.
    auto const layout = m_manager->getActiveLayout();
    Storepoint const* const sp = layout ? layout->SP() : nullptr;
    ActivityManager::CalendarPtr const calendar =
        sp ? sp->activityManager()->getDefaultCalendar() : ActivityManager::CalendarPtr();
    // A calendar of whole working days says nothing of their hours: the day the user gave stands.
    if (!calendar || calendar->countsByWholeDays(schedule::Minutes))
        return static_cast<std::int64_t>(m_csvOptions->workdayHours) * 3600;
    // Measuring walks whole days minute by minute, so the result is kept while the same calendar
    // object stays the default, and later fields share it.
    if (m_measuredCalendar != calendar.get()) {
        pt::ptime const start = sp->getProjectStart();
        // A project without a start passes a special date, for which calendarWeek picks a fixed
        // start of its own.
        m_measuredDay = qvlexch::calendarWeek(*calendar, start.is_special() ? gr::date(gr::not_a_date_time)
                                                                            : start.date())
                            .working.secondsPerDay;
        m_measuredCalendar = calendar.get();
    }
    return m_measuredDay;
}

CsvImportEngine::Length CsvImportEngine::readDuration(std::string const& text) const
{
    WrittenLength const length = parseLength(text);
    LengthKind const kind = kindOf(length.unit);
    // Elapsed time needs no working day, so it returns before the calendar is asked.
    if (length.elapsed)
        return {elapsedLength(length, kind), true};
    double days = length.value;
    switch (kind) {
    case LengthKind::Days:
        break;
    case LengthKind::Hours:
    case LengthKind::Minutes:
    case LengthKind::Seconds: {
        std::int64_t const day = workingDaySeconds();
        // A working day of no hours holds no hour to count.
        if (day <= 0)
            fail("Invalid duration unit");
        // Hours that make whole working days are days; any other length keeps its hours (or minutes, or
        // seconds), so that part of a day is not rounded to a day of work.
        double const seconds = std::round(length.value * (kind == LengthKind::Hours     ? 3600
                                                          : kind == LengthKind::Minutes ? 60
                                                                                        : 1));
        if (!(std::fabs(seconds) <= 1e15))
            fail("Invalid duration format, unable to parse");
        auto const whole = static_cast<std::int64_t>(seconds);
        qvlexch::WorkingTime const working = qvlexch::WorkingTime::of(day, day * 5, 20);
        // With a day of 8 hours, "16h" is 57600 seconds and becomes 2 days; "12h" is 43200, a day
        // and a half, and stays 12 hours.
        schedule::BaseUnit const unit = qvlexch::wholeUnit({whole}, working);
        std::int64_t const count = whole / qvlexch::unitSeconds(unit, working);
        if (count > std::numeric_limits<std::int32_t>::max() ||
            count < -std::numeric_limits<std::int32_t>::max())
            fail("Invalid duration format, unable to parse");
        return {schedule::BaseSpan(static_cast<std::int32_t>(count), unit)};
    }
    case LengthKind::Weeks:
        // With 5 workdays a week, "1.5 weeks" is 7.5 days, which wholeSpan rounds to 8.
        days = length.value * m_csvOptions->workdaysPerWeek;
        break;
    case LengthKind::Months:
        // A month is four such weeks, 20 days at 5 a week; a year has its own setting and is not
        // twelve of these months.
        days = length.value * m_csvOptions->workdaysPerWeek * 4;
        break;
    case LengthKind::Years:
        days = length.value * m_csvOptions->workdaysPerYear;
        break;
    }
    return {wholeSpan(days, schedule::Days)};
}

CsvImportEngine::Length CsvImportEngine::readLag(std::string const& text) const
{
    // Lags in hours, minutes and seconds need no working day and are not turned into days: "16h"
    // stays 16 hours here, where readDuration makes it 2 days of 8 hours.
    WrittenLength const length = parseLength(text);
    LengthKind const kind = kindOf(length.unit);
    if (length.elapsed)
        return {elapsedLength(length, kind), true};
    switch (kind) {
    case LengthKind::Hours:
        if (length.value == std::floor(length.value))
            return {wholeSpan(length.value, schedule::Hours)};
        // wholeSpan would round 1.5 hours to 2, so a fraction is counted in minutes: 1.5 hours
        // give 90.
        return {wholeSpan(length.value * 60, schedule::Minutes)};
    case LengthKind::Minutes:
        return {wholeSpan(length.value, schedule::Minutes)};
    case LengthKind::Seconds:
        return {wholeSpan(length.value, schedule::Seconds)};
    default:
        return readDuration(text);
    }
}

Constraint CsvImportEngine::parseConstraint(std::string const& type, std::string const& date)
{
    // Keys are in lower case because the type is lowered before the lookup. The whole text must
    // equal a key, so surrounding spaces fail.
    static std::map<std::string, ConstraintType> const keys = {{"as soon as possible", AsSoonAsPossible},
                                                               {"assoonaspossible", AsSoonAsPossible},
                                                               {"as late as possible", AsLateAsPossible},
                                                               {"aslateaspossible", AsLateAsPossible},
                                                               {"finish no earlier than", FinishNoEarlier},
                                                               {"finishnoearlier", FinishNoEarlier},
                                                               {"ef", FinishNoEarlier},
                                                               {"l", FinishNoEarlier},
                                                               {"finish no later than", FinishNoLater},
                                                               {"finishnolater", FinishNoLater},
                                                               {"must start on", MustStartOn},
                                                               {"muststarton", MustStartOn},
                                                               {"ms", MustStartOn},
                                                               {"me", MustStartOn},
                                                               {"on", MustStartOn},
                                                               {"must finish on", MustFinishOn},
                                                               {"mustfinishon", MustFinishOn},
                                                               {"mf", MustFinishOn},
                                                               {"ml", MustFinishOn},
                                                               {"start no earlier than", StartNoEarlier},
                                                               {"startnoearlier", StartNoEarlier},
                                                               {"es", StartNoEarlier},
                                                               {"e", StartNoEarlier},
                                                               {"start no later than", StartNoLater},
                                                               {"startnolater", StartNoLater}};
    auto const found = keys.find(lower(type));
    if (found == keys.end())
        fail("Invalid format for constraint type");
    return Constraint{found->second, parseDate(date)};
}

double CsvImportEngine::parseCurrency(std::string const& text)
{
    wxString amount = wxString::FromUTF8(text);
    amount.Replace("$", "");
    // Each dollar sign and comma is dropped, so "$1,234.50" becomes "1234.50".
    amount.Replace(",", "");
    double value = 0.0;
    // ToCDouble takes the point as decimal mark in every locale, and returns false for empty text
    // or characters left over.
    if (!amount.ToCDouble(&value))
        fail("Invalid currency format", "invalid currency format");
    return value;
}

} // namespace qvlimp

/*
 * Turns a project's calendars and their non-work rules into XML elements and back. Writing goes
 * calendar by calendar: the dynamic type of a rule picks its file word, and the word and the
 * matching attributes go into one `non_work` element. Reading branches once on the file version,
 * into the current rule form or the older one with its textual dates; both yield a rule, or null
 * for one that is logged and skipped. The manager overload gathers calendars in a local list
 * before adding them. Choosing the default by name searches the manager's calendars, so it has to
 * follow the loading.
 */
#include "projectfile/calendarselement.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/legacydate.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using schedule::Calendar;
using schedule::NonWork;

namespace {

// Indexed by weekday number with Sunday as 0, the numbering of greg_weekday. The writer and
// weekdayOf share the table, so a changed order or spelling would give stored rules another day.
char const* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The first calendar is the default when nothing else decides. BlankCalendar covers the empty
// list, where front() would be undefined.
std::shared_ptr<Calendar> fallbackDefault(CalendarList const& calendars)
{
    return calendars.empty() ? schedule::BlankCalendar : calendars.front();
}

// ---- Writer

void writeDates(XmlWriter& out, NonWork const& rule)
{
    out.attribute("start", dateTimeToText(rule.start()));
    out.attribute("until", dateTimeToText(rule.until()));
    out.attribute("interval", std::to_string(rule.interval()));
    out.attribute("count", std::to_string(rule.count()));
}

// Monthly and yearly rules share these two attributes. The flag is written as a digit because
// zeroOrOne refuses words such as "true" on reading.
void writeMonthlyOptions(XmlWriter& out, schedule::MonthlyOptions const& rule)
{
    out.attribute("snaps_to_eom", rule.snapsToEndOfMonth() ? "1" : "0");
    out.attribute("nth_dow", std::to_string(rule.nthDayOfWeek()));
}

// The file word of the rule's kind; null for a kind without one.
char const* ruleWord(NonWork const& rule)
{
    // The order of the casts decides when a rule matches more than one class: InternalWeekly is
    // tested before Weekly, so a rule that is both is filed as "internal_weekly" and keeps its
    // weekday instead of dates.
    if (dynamic_cast<schedule::Daily const*>(&rule) != nullptr)
        return "daily";
    if (dynamic_cast<schedule::InternalWeekly const*>(&rule) != nullptr)
        return "internal_weekly";
    if (dynamic_cast<schedule::Weekly const*>(&rule) != nullptr)
        return "weekly";
    if (dynamic_cast<schedule::Monthly const*>(&rule) != nullptr)
        return "monthly";
    if (dynamic_cast<schedule::Yearly const*>(&rule) != nullptr)
        return "yearly";
    if (dynamic_cast<schedule::DailyPart const*>(&rule) != nullptr)
        return "daily_part";
    return nullptr;
}

// "HH:MM", 24:00 for the end of the day.
std::string timeOfDayText(pt::time_duration const& time)
{
    // hours() is the total of the duration, not an hour of a clock, so a full day prints as
    // "24:00" and does not wrap to "00:00". Seconds are dropped. The padding to two digits gives
    // the minutes the width that textToTimeOfDay insists on.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(time.hours()),
                  static_cast<int>(time.minutes()));
    return text;
}

// Accepts one or two hour digits and exactly two minute digits, and throws bad_lexical_cast
// otherwise. "8:30" has its colon at 1 and a length of 4 = 1 + 3, so it passes; "08:5" has its
// colon at 2 and a length of 4 instead of 5, so it is refused.
pt::time_duration textToTimeOfDay(std::string const& text)
{
    std::size_t const colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        throw boost::bad_lexical_cast(typeid(std::string), typeid(pt::time_duration));
    std::uint32_t const hours = textToUnsigned(text.substr(0, colon));
    std::uint32_t const minutes = textToUnsigned(text.substr(colon + 1));
    // Hour 24 is let through because the end of a day is written as "24:00".
    if (hours > 24 || minutes > 59)
        throw boost::bad_lexical_cast(typeid(std::string), typeid(pt::time_duration));
    return pt::hours(hours) + pt::minutes(minutes);
}

// The word must be the one ruleWord gives for this same rule: the attributes are chosen by a
// second set of casts, and readRule relies on the word to know which of them count.
void writeRule(XmlWriter& out, char const* word, NonWork const& rule)
{
    out.open("non_work");
    out.attribute("type", word);
    if (auto const* weekly = dynamic_cast<schedule::InternalWeekly const*>(&rule)) {
        out.attribute("weekday", kWeekdayNames[weekly->weekday().as_number()]);
    } else if (auto const* part = dynamic_cast<schedule::DailyPart const*>(&rule)) {
        out.attribute("from", timeOfDayText(part->from()));
        out.attribute("to", timeOfDayText(part->to()));
        // A negative weekday means every day. Leaving the attribute out is how the file says so,
        // and readRule turns its absence back into -1; the test also keeps a negative number from
        // indexing the table.
        if (part->weekday() >= 0)
            out.attribute("weekday", kWeekdayNames[part->weekday()]);
    } else {
        writeDates(out, rule);
        if (auto const* monthly = dynamic_cast<schedule::Monthly const*>(&rule))
            writeMonthlyOptions(out, *monthly);
        else if (auto const* yearly = dynamic_cast<schedule::Yearly const*>(&rule))
            writeMonthlyOptions(out, *yearly);
    }
    out.close();
}

// ---- Current form

gr::date dayOf(pt::ptime const& time)
{
    // Unset and infinite times carry over as the same special dates, so a rule without end stays
    // without end. For an ordinary time the time of day is dropped, as rules here start and end on
    // whole days.
    if (time.is_not_a_date_time())
        return gr::date(boost::date_time::not_a_date_time);
    if (time.is_pos_infinity())
        return gr::date(boost::date_time::pos_infin);
    if (time.is_neg_infinity())
        return gr::date(boost::date_time::neg_infin);
    return time.date();
}

// The match is exact and case-sensitive. A missing or unknown name gives Sunday instead of an
// exception, so a caller that must tell "absent" from "Sun" has to look at the attribute itself,
// as readRule does for daily parts.
gr::greg_weekday weekdayOf(char const* text)
{
    if (text != nullptr) {
        for (unsigned short day = 0; day < 7; ++day) {
            if (std::string(text) == kWeekdayNames[day])
                return gr::greg_weekday(day);
        }
    }
    return gr::greg_weekday(gr::Sunday);
}

// "0" or "1"; a plus sign and leading zeros are accepted, as numbers are.
bool zeroOrOne(std::string const& text)
{
    std::uint32_t const value = textToUnsigned(text);
    if (value > 1)
        throw boost::bad_lexical_cast(typeid(std::string), typeid(bool));
    return value == 1;
}

// Returns null for a rule that is logged and skipped, which the caller must test for before adding
// it. The calendar's name serves only the log messages.
std::shared_ptr<NonWork> readRule(tinyxml2::XMLElement const* element, std::string const& calendarName)
{
    // Every attribute is read before the type is looked at, so a damaged value is refused whatever the
    // kind of rule.
    gr::date const start = dayOf(optionalAttribute(element, "start", pt::ptime(), textToDateTime));
    gr::date const until = dayOf(optionalAttribute(element, "until", pt::ptime(), textToDateTime));
    unsigned const interval = optionalAttribute(element, "interval", 0u, textToUnsigned);
    unsigned const count = optionalAttribute(element, "count", 0u, textToUnsigned);
    gr::greg_weekday const weekday = weekdayOf(element->Attribute("weekday"));
    bool const snaps = optionalAttribute(element, "snaps_to_eom", false, zeroOrOne);
    unsigned const nth = optionalAttribute(element, "nth_dow", 0u, textToUnsigned);
    pt::time_duration const from = optionalAttribute(element, "from", pt::time_duration(), textToTimeOfDay);
    pt::time_duration const to = optionalAttribute(element, "to", pt::time_duration(), textToTimeOfDay);
    std::string const type = requiredAttribute(element, "type");

    if (type == "daily")
        return std::make_shared<schedule::Daily>(start, until, interval, count);
    if (type == "internal_weekly")
        return std::make_shared<schedule::InternalWeekly>(weekday);
    if (type == "weekly")
        return std::make_shared<schedule::Weekly>(start, until, interval, count);
    if (type == "monthly")
        return std::make_shared<schedule::Monthly>(start, until, interval, count, snaps, nth);
    if (type == "yearly")
        return std::make_shared<schedule::Yearly>(start, until, interval, count, snaps, nth);
    if (type == "daily_part") {
        // Without a weekday the part is one of every day.
        int const partWeekday = element->Attribute("weekday") ? weekday.as_number() : -1;
        // Checked before construction, so a span that fails costs this one rule while the rest of
        // the calendar still loads. Absent times count as 00:00.
        if (schedule::DailyPart::valid(from, to))
            return std::make_shared<schedule::DailyPart>(from, to, partWeekday);
        LOG(WARNING) << "Daily non-working part from " << timeOfDayText(from) << " to " << timeOfDayText(to)
                     << " in calendar \"" << calendarName
                     << "\" does not run forward within a day, rule skipped";
        return nullptr;
    }
    LOG(WARNING) << "Unknown non-work rule type \"" << type << "\" in calendar \"" << calendarName
                 << "\", rule skipped";
    return nullptr;
}

// ---- Older form

gr::date readLegacyDay(char const* text, std::string const& what, std::string const& calendarName)
{
    // Two steps can fail: the text may not parse, or it may parse into a day that toDate cannot
    // turn into a date. Either way the rule is still built, with an unset date.
    if (text != nullptr) {
        if (auto const day = parseEnglishDay(text)) {
            if (auto const date = toDate(*day))
                return *date;
        }
    }
    LOG(WARNING) << "Unreadable " << what << " \"" << (text ? text : "")
                 << "\" of a non-work rule in calendar \"" << calendarName << "\", left unset";
    return gr::date(boost::date_time::not_a_date_time);
}

// A single day off was written in whatever form the machine gave it: the ISO form, the C locale's short
// date, or English words.
gr::date readSingleDay(char const* text, std::string const& calendarName)
{
    if (text != nullptr) {
        // The first form that yields a real date wins. A form that parses but gives an impossible
        // date does not end the search; the next one is tried.
        for (auto parse : {parseIsoDay, parseShortDay, parseEnglishDay}) {
            if (auto const day = parse(text)) {
                if (auto const date = toDate(*day))
                    return *date;
            }
        }
    }
    LOG(WARNING) << "Unreadable date \"" << (text ? text : "") << "\" of a non-work rule in calendar \""
                 << calendarName << "\", left unset";
    return gr::date(boost::date_time::not_a_date_time);
}

// "No expiration", and anything that is no date, is a rule without end.
gr::date readLegacyUntil(char const* text)
{
    // Unlike an unreadable start, an unreadable end is not logged.
    if (text != nullptr && std::string(text) != "No expiration") {
        if (auto const day = parseEnglishDay(text)) {
            if (auto const date = toDate(*day))
                return *date;
        }
    }
    return schedule::pos_infin_date;
}

// The months or weeks between repetitions; a missing or unusable count repeats every time, as an interval
// of 0 does in a rule.
unsigned readLegacyInterval(tinyxml2::XMLElement const* element, char const* name,
                            std::string const& calendarName)
{
    // A missing attribute gives 1 silently. "3" gives 3, while "0", "-2" and "abc" are logged and
    // give 1; the empty handler lets a failed conversion fall through to the same warning as a
    // number below 1.
    char const* text = element->Attribute(name);
    if (text == nullptr)
        return 1;
    try {
        std::int32_t const value = textToInt(text);
        if (value >= 1)
            return static_cast<unsigned>(value);
    } catch (boost::bad_lexical_cast const&) {
    }
    LOG(WARNING) << "Unreadable " << name << " \"" << text << "\" of a non-work rule in calendar \""
                 << calendarName << "\", read as 1";
    return 1;
}

// Old files kept a weekly day off as a repetition from a date that carried only its weekday, often a date
// long before the Gregorian reform; such a rule is the calendar's standing weekly day off.
std::shared_ptr<NonWork> readRepeatDayOfWeek(tinyxml2::XMLElement const* element,
                                             std::string const& calendarName)
{
    char const* text = element->Attribute("date");
    gr::date start(boost::date_time::not_a_date_time);
    boost::optional<LegacyDay> const day = text ? parseEnglishDay(text) : boost::none;
    // For these years only the weekday matters. Boost's dates begin in 1400, so an earlier year
    // has no date to ask, and the weekday parsed from the text is used instead; a negative one
    // means there is none, and the start stays unset.
    if (day && day->year <= 1581) {
        boost::optional<gr::date> const date = toDate(*day);
        int const weekday = date ? int(date->day_of_week().as_number()) : day->weekday;
        if (weekday >= 0) {
            gr::date const reform(1582, 1, 1);
            // Moves the weekday to its first occurrence in 1582. 1 January 1582 is a Friday (5) in
            // Boost's calendar, so Monday (1) gives (1 - 5 + 7) % 7 = 3 and the start becomes 4
            // January. Adding 7 keeps the remainder from going negative.
            start = reform + gr::days((weekday - int(reform.day_of_week().as_number()) + 7) % 7);
        }
    } else if (day) {
        if (auto const date = toDate(*day))
            start = *date;
    }
    if (start.is_not_a_date())
        LOG(WARNING) << "Unreadable date \"" << (text ? text : "") << "\" of a non-work rule in calendar \""
                     << calendarName << "\", left unset";
    unsigned const interval = readLegacyInterval(element, "weekmod", calendarName);
    gr::date const until = readLegacyUntil(element->Attribute("until"));
    // Special dates are ruled out first because they have no year or weekday. Only a weekly
    // repetition without end becomes a standing day off, which stores no dates; with a "weekmod"
    // of 2, or a real "until", the rule stays a Weekly one starting in 1582 so that the interval
    // and end are kept.
    if (!start.is_special() && start.year() <= 1582 && interval == 1 && until.is_pos_infinity())
        return std::make_shared<schedule::InternalWeekly>(start.day_of_week());
    return std::make_shared<schedule::Weekly>(start, until, interval, 0);
}

std::shared_ptr<NonWork> readLegacyRule(tinyxml2::XMLElement const* element, std::string const& calendarName)
{
    char const* type = element->Attribute("type");
    // A missing type becomes an empty word, which matches no kind and ends in the warning below.
    std::string const kind = type ? type : "";
    // The rule has no end date; its count of 1 is what holds it to a single day.
    if (kind == "single")
        return std::make_shared<schedule::Daily>(readSingleDay(element->Attribute("date"), calendarName),
                                                 schedule::pos_infin_date, 1, 1);
    // The last three arguments are the count, the end-of-month snap and the nth weekday, in the
    // order readRule passes them. The older form has no attributes for them, so they are fixed
    // here, with snapping on.
    if (kind == "repeatday")
        return std::make_shared<schedule::Monthly>(
            readLegacyDay(element->Attribute("date"), "date", calendarName),
            readLegacyUntil(element->Attribute("until")),
            readLegacyInterval(element, "monthmod", calendarName), 0, true, 0);
    if (kind == "repeatdayofweek")
        return readRepeatDayOfWeek(element, calendarName);
    LOG(WARNING) << "Unknown non-work rule type \"" << kind << "\" in calendar \"" << calendarName
                 << "\", rule skipped";
    return nullptr;
}

} // namespace

// The default is marked by name, so calendars sharing that name would all carry the mark.
void writeCalendars(XmlWriter& out, CalendarList const& calendars, std::string const& defaultName)
{
    out.open("calendars");
    for (auto const& calendar : calendars) {
        out.open("calendar");
        out.attribute("name", calendar->name());
        if (calendar->name() == defaultName)
            out.attribute("default", "true");
        for (auto const& rule : calendar->nonWork()) {
            // A rule without a file word is left out and logged as an error; the calendar and its
            // other rules are still written.
            if (char const* const word = ruleWord(*rule))
                writeRule(out, word, *rule);
            else
                LOG(ERROR) << "Non-work rule of an unknown kind in calendar \"" << calendar->name()
                           << "\" not saved";
        }
        out.close();
    }
    out.close();
}

// Runs the same writer as the streamed form, so both produce the same elements. Always true.
bool constructCalendars(tinyxml2::XMLElement* parent, CalendarList const& calendars,
                        std::string const& defaultName)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCalendars(out, calendars, defaultName); });
    return true;
}

// The manager's own default calendar is not consulted here.
bool constructCalendars(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    return constructCalendars(parent, manager.getCalendars(), std::string());
}

// Appends to the given list and keeps what it already holds. Below "0.25" it returns false with
// both outputs untouched; a missing list element is only a warning, and the result is still true.
// An exception from a damaged calendar leaves those read before it in the list.
bool loadCalendars(tinyxml2::XMLElement const* parent, QuorvalVersion const& version, CalendarList& calendars,
                   std::shared_ptr<Calendar>& defaultCalendar)
{
    if (version < "0.25") {
        LOG(ERROR) << "<calendars> not loaded";
        return false;
    }
    bool const current = version >= "0.53";
    tinyxml2::XMLElement const* list = current ? firstElement(parent, "calendars", "allcalendars")
                                               : parent->FirstChildElement("allcalendars");
    if (list == nullptr)
        LOG(WARNING) << "No calendars element, no calendars loaded";
    char const* const ruleName = current ? "non_work" : "nonwork";
    // Remembers where the new calendars begin, so that the fallback default comes from this load.
    // With two calendars already in the list it is 2, and the fallback is calendars[2], or
    // BlankCalendar if none was added.
    std::size_t const first = calendars.size();
    for (auto const* element = list ? list->FirstChildElement("calendar") : nullptr; element != nullptr;
         element = element->NextSiblingElement("calendar")) {
        auto calendar = std::make_shared<Calendar>(requiredAttribute(element, "name"));
        for (auto const* ruleElement = element->FirstChildElement(ruleName); ruleElement != nullptr;
             ruleElement = ruleElement->NextSiblingElement(ruleName)) {
            auto const rule = current ? readRule(ruleElement, calendar->name())
                                      : readLegacyRule(ruleElement, calendar->name());
            if (rule)
                calendar->addNonWork(rule);
        }
        // The presence of the attribute counts, not its value, and the last marked calendar wins.
        // A mark also replaces a default the caller passed in.
        if (element->Attribute("default") != nullptr)
            defaultCalendar = calendar;
        calendars.push_back(calendar);
    }
    // A default passed in by the caller survives when no calendar is marked.
    if (!defaultCalendar)
        defaultCalendar =
            fallbackDefault(CalendarList(calendars.begin() + std::ptrdiff_t(first), calendars.end()));
    return true;
}

bool loadCalendars(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ActivityManager& manager)
{
    // Reading into a local list means that an exception part way through leaves the manager
    // without any of the new calendars.
    CalendarList calendars;
    std::shared_ptr<Calendar> marked;
    bool const loaded = loadCalendars(parent, version, calendars, marked);
    for (auto const& calendar : calendars)
        manager.addCalendar(calendar);
    // Runs even when the version was refused, so a default is set then too. One already set is
    // kept; otherwise the choice is the first of all the manager's calendars, including those it
    // held before.
    if (!manager.getDefaultCalendar())
        manager.setDefaultCalendar(fallbackDefault(manager.getCalendars()));
    return loaded;
}

// Takes the first calendar with exactly this name. An unknown name is logged and leaves an
// existing default in place; the fallback applies only when there is none. Call it after the
// calendars have been added, or the name cannot be found.
void setDefaultCalendarByName(ActivityManager& manager, std::string const& name)
{
    CalendarList const& calendars = manager.getCalendars();
    auto const found = std::find_if(calendars.begin(), calendars.end(),
                                    [&](auto const& calendar) { return calendar->name() == name; });
    if (found != calendars.end()) {
        manager.setDefaultCalendar(*found);
        return;
    }
    LOG(WARNING) << "Default calendar \"" << name << "\" not found";
    if (!manager.getDefaultCalendar())
        manager.setDefaultCalendar(fallbackDefault(calendars));
}

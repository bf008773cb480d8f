/*
 * Decides which activities a user-defined filter lets through, and reads and writes such filters
 * as XML. A filter owns a list of criteria; each takes a value from the activity, turns its stored
 * operator text into an Operator and compares, while ActivityFilter::filter combines the answers
 * as "all" or "any". Operators stay text until evaluation, so a text nobody knows loads and saves
 * unchanged and fails when it is evaluated. Filtering can also shorten the criteria list, so it is
 * not a read-only operation. The date-time functions at the end define the text form that the XML
 * code stores.
 */
#include "layout/activityfilter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <locale>
#include <utility>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>
#include <locale.h>
#include <tinyxml2.h>
#include <wctype.h>
#include <wx/debug.h>

#include "projectfile/legacydate.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"

namespace pt = boost::posix_time;

namespace {

// The operators the editor offers, by their stored texts. Each kind accepts its own subset; any other text
// fails the criterion.
enum class Operator {
    Contains,
    DoesNotContain,
    EqualTo,
    NotEqualTo,
    WithinRange,
    NotWithinRange,
    GreaterThan,
    LessThan,
    LessThanOrEqualTo,
    GreaterThanOrEqualTo,
    LaterThan,
    EarlierThan,
    // Stands for any text missing from kOperators. No evaluate() handles it as a case of its own,
    // so it ends in the branch that logs an error and answers false.
    Unknown,
};

struct OperatorText {
    char const* text;
    Operator op;
};

// These texts are what a criterion holds and what the "equality" attribute stores. Rewording one
// would make criteria in existing files resolve to Unknown and stop matching, so new wordings need
// an additional entry rather than an edit.
OperatorText const kOperators[] = {
    {"Contains", Operator::Contains},
    {"Does Not Contain", Operator::DoesNotContain},
    {"Is Equal To", Operator::EqualTo},
    {"Is Not Equal To", Operator::NotEqualTo},
    {"Within Range", Operator::WithinRange},
    {"Not Within Range", Operator::NotWithinRange},
    {"Greater Than", Operator::GreaterThan},
    {"Less Than", Operator::LessThan},
    {"Less Than Or Equal To", Operator::LessThanOrEqualTo},
    {"Greater Than Or Equal To", Operator::GreaterThanOrEqualTo},
    {"Later Than", Operator::LaterThan},
    {"Earlier Than", Operator::EarlierThan},
};

// The comparison is exact, including case and blanks: "Is Equal To" is found, "is equal to" gives
// Unknown. The criteria classes call this at each evaluation instead of caching the result, so a
// change through setEquality takes effect on the next activity.
Operator operatorOf(wxString const& equality)
{
    for (OperatorText const& entry : kOperators) {
        if (equality == entry.text)
            return entry.op;
    }
    return Operator::Unknown;
}

struct TypeText {
    CriteriaType type;
    char const* text;
};

// Besides naming the types in the XML, this table defines which types count as known. A type
// without an entry is refused by addCriteria and silently left out when a filter is copied or
// saved. The texts must also agree with the literals that deserializeFilter compares against, so a
// new type needs changes in both places.
TypeText const kTypeTexts[] = {
    {CriteriaType::String, "String"},
    {CriteriaType::Number, "Number"},
    {CriteriaType::DateTime, "DateTime"},
    {CriteriaType::Calendar, "Calendar"},
    {CriteriaType::ActivityCode, "ActivityCode"},
};

// Answers null for a type outside the table, which isKnownCriteriaType relies on as its test.
char const* typeText(CriteriaType type)
{
    for (TypeText const& entry : kTypeTexts) {
        if (entry.type == type)
            return entry.text;
    }
    return nullptr;
}

// Lower-casing through the C library follows the user's LC_CTYPE, which the toolkit sets from the
// environment: under a Turkish locale "I" would fold to a dotless i and "ID" would stop containing "id".
// The UTF-8 variant of the C locale folds every script the same way on every machine; without it only
// ASCII letters fold. The locale object lives as long as the program.
wxString foldCase(wxString const& text)
{
    // Created on the first call and reused, because opening a locale for each compared text would
    // be costly when many activities are filtered. A null result is kept as well, and selects the
    // ASCII branch below for the rest of the run.
    static locale_t const utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    wxString folded;
    folded.reserve(text.length());
    for (wxUniChar const c : text) {
        // Each character is replaced by exactly one other, so folding does not change the number
        // of characters. The length checks in StringCriteria::evaluate depend on that.
        wxUniChar::value_type value = c.GetValue();
        if (utf8 != locale_t(nullptr))
            value = static_cast<wxUniChar::value_type>(towlower_l(static_cast<wint_t>(value), utf8));
        else if (value >= 'A' && value <= 'Z')
            value += 'a' - 'A';
        folded += wxUniChar(value);
    }
    return folded;
}

bool equalWithinTolerance(double a, double b)
{
    // An absolute tolerance, needed mainly for percentages, which are scaled from fractions: 0.07
    // * 100.0 gives slightly more than 7 in binary floating point, yet should equal a criterion
    // value of 7. A difference of 0.001 or more counts as unequal.
    return std::fabs(a - b) < 0.001;
}

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

// A missing attribute and an empty one both come back as an empty string, so callers cannot tell
// them apart. Bytes that are not valid UTF-8 also convert to an empty string.
wxString textAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    return text == nullptr ? wxString() : wxString::FromUTF8(text);
}

// Older programs wrote these with the C library's "%.2f" under the user's locale, so a comma may stand for
// the decimal point.
double numberAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    if (text == nullptr)
        return 0.0;
    std::string value(text);
    std::size_t const comma = value.find(',');
    // The comma is replaced only when it is the sole separator. "12,50" becomes "12.50", while
    // "1,234.50" and "1,234,567" go to textToReal untouched, since there a comma cannot be a lone
    // decimal point. The same rule makes "1,234" read as 1.234.
    if (comma != std::string::npos && value.find(',', comma + 1) == std::string::npos &&
        value.find('.') == std::string::npos)
        value[comma] = '.';
    try {
        return textToReal(value);
    } catch (std::exception const&) {
        // The original text is logged, not the copy with the comma replaced. Reading goes on with
        // 0.0, so one bad number does not cost the whole filter.
        logUnreadableAttribute(element, name, text);
        return 0.0;
    }
}

// The counterpart of filterDateTimeToText. A missing, empty or unreadable attribute gives
// not-a-date-time, and only the unreadable one is logged.
pt::ptime dateAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    if (text == nullptr)
        return pt::ptime(pt::not_a_date_time);
    boost::optional<pt::ptime> const time = textToFilterDateTime(text);
    if (time)
        return *time;
    // Older programs wrote an unset date as an empty text.
    if (*text != '\0')
        logUnreadableAttribute(element, name, text);
    return pt::ptime(pt::not_a_date_time);
}

// Fixed English names, so that the stored text does not depend on the user's language. The order
// matters: Boost numbers weekdays from Sunday as 0, and months from 1, which is why the month
// lookup subtracts one.
char const* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
char const* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads exactly count digits and rejects signs and blanks, which the usual C conversions would
// accept. For "07" the value goes 0, then 7. After a false answer the value may hold a partial
// number and must not be used.
bool digitsAt(std::string const& text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "HH:MM:SS", optionally followed by "." and six digits.
boost::optional<pt::time_duration> parseClock(std::string const& clock)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int micros = 0;
    // Length 8 is the plain clock, 15 adds the point and six digits. This check has to come first,
    // because the lines below index positions 2, 5 and 8 directly.
    if (clock.size() != 8 && clock.size() != 15)
        return boost::none;
    if (!digitsAt(clock, 0, 2, hours) || clock[2] != ':' || !digitsAt(clock, 3, 2, minutes) ||
        clock[5] != ':' || !digitsAt(clock, 6, 2, seconds))
        return boost::none;
    if (clock.size() == 15 && (clock[8] != '.' || !digitsAt(clock, 9, 6, micros)))
        return boost::none;
    // A day ends at 23:59:59, so "24:00:00" and a leap second such as "23:59:60" are refused
    // rather than carried over into the next day or minute.
    if (hours > 23 || minutes > 59 || seconds > 59)
        return boost::none;
    return pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds) + pt::microseconds(micros);
}

// The span of the activity a date-time criterion looks at, from its start to its end; none when the
// criterion fails whatever its operator.
struct DateSpan {
    pt::ptime start{pt::not_a_date_time};
    pt::ptime end{pt::not_a_date_time};
};

// A started, unfinished activity's span so far: from its current start over the elapsed part of its
// duration on its own calendar.
boost::optional<DateSpan> elapsedSpan(Activity const* activity, ActivityManager const& manager)
{
    DateSpan span;
    span.start = activity->getCurrentStart();
    // Widened to 64 bits before subtracting, so that the difference cannot overflow. With 10 units
    // at completion and 4 remaining, 6 have elapsed. The range check below then guards the
    // narrowing to the 32-bit count that BaseSpan is given.
    std::int64_t const elapsed = std::int64_t(activity->getDurationAtCompletion().count) -
                                 std::int64_t(activity->getRemainingDuration().count);
    ActivityManager::CalendarPtr const calendar = manager.assignedCalendar(activity);
    if (!calendar || elapsed < INT32_MIN || elapsed > INT32_MAX) {
        LOG(ERROR) << "Cannot place the elapsed part of activity " << utf8(activity->getId())
                   << " on a calendar while filtering";
        return boost::none;
    }
    // A calendar with no working time in reach refuses the conversion; filtering must go on regardless.
    try {
        // The elapsed count is taken in the activity's base unit and laid out over the calendar's
        // working time from the current start, so the end skips non-working periods instead of
        // being a plain sum.
        span.end = calendar->virtualSpanToFinishDate(
            span.start, schedule::BaseSpan(static_cast<std::int32_t>(elapsed), activity->getBaseUnit()));
    } catch (std::exception const& error) {
        LOG(ERROR) << "Cannot place the elapsed part of activity " << utf8(activity->getId())
                   << " on calendar \"" << calendar->name() << "\" while filtering: " << error.what();
        return boost::none;
    }
    return span;
}

// Maps a field name to the dates to compare. The "... Dates" fields give a real span, while the
// start and finish fields give the same date at both ends, which lets evaluate() treat both kinds
// with one set of comparisons. An answer of none makes the criterion fail even for the negative
// operators: an activity that has not started does not pass "Actual Start" with "Is Not Equal To".
boost::optional<DateSpan> dateSpanOf(wxString const& field, Activity const* activity,
                                     ActivityManager const& manager)
{
    auto both = [](pt::ptime const& date) { return DateSpan{date, date}; };
    if (field == "Actual Dates") {
        bool const started = activity->hasActualStart();
        bool const finished = activity->hasActualFinish();
        if (!started && !finished)
            return boost::none;
        if (started && finished)
            return DateSpan{activity->getCurrentStart(), activity->getCurrentFinish()};
        return elapsedSpan(activity, manager);
    }
    if (field == "Actual Start") {
        if (!activity->hasActualStart())
            return boost::none;
        return both(activity->getCurrentStart());
    }
    if (field == "Actual Finish") {
        if (!activity->hasActualFinish())
            return boost::none;
        return both(activity->getCurrentFinish());
    }
    if (field == "Current Dates")
        return DateSpan{activity->getCurrentStart(), activity->getCurrentFinish()};
    if (field == "Current Start")
        return both(activity->getCurrentStart());
    if (field == "Current Finish")
        return both(activity->getCurrentFinish());
    if (field == "Early Dates")
        return DateSpan{activity->getEarlyStart(), activity->getEarlyFinish()};
    if (field == "Early Start")
        return both(activity->getEarlyStart());
    if (field == "Early Finish")
        return both(activity->getEarlyFinish());
    if (field == "Late Dates")
        return DateSpan{activity->getLateStart(), activity->getLateFinish()};
    if (field == "Late Start")
        return both(activity->getLateStart());
    if (field == "Late Finish")
        return both(activity->getLateFinish());
    // These names are recognised but have no date behind them here, so the criterion fails quietly
    // instead of being logged as invalid.
    if (field == "Estimated Dates" || field == "Estimated Start" || field == "Estimated Finish")
        return boost::none;
    LOG(ERROR) << "Invalid criteria found while filtering";
    // Unlike none, an unset span still goes through the operator, so the outcome depends on which
    // operator the criterion holds.
    return DateSpan{};
}

} // namespace

bool isKnownCriteriaType(CriteriaType type)
{
    return typeText(type) != nullptr;
}

// ---- Criteria

Criteria::Criteria(CriteriaType type, wxString const& field, wxString const& equality)
    : m_field(field), m_type(type), m_equality(equality)
{
}

// Stores the text without checking it against the type's operators. An unsuitable one shows up at
// evaluation, as a logged error and a failed criterion.
bool Criteria::setEquality(wxString const& equality)
{
    m_equality = equality;
    return true;
}

StringCriteria::StringCriteria(wxString const& field, wxString const& equality, wxString const& value1,
                               wxString const& value2)
    : Criteria(CriteriaType::String, field, equality), m_value1(value1), m_value2(value2)
{
}

// Lets a filter copy a criterion through the base class without knowing its kind. Each criteria
// class needs its own version, since the base's would lose the derived values.
std::unique_ptr<Criteria> StringCriteria::clone() const
{
    return std::make_unique<StringCriteria>(*this);
}

bool StringCriteria::setValue1(wxString const& value)
{
    m_value1 = value;
    return true;
}

bool StringCriteria::setValue2(wxString const& value)
{
    m_value2 = value;
    return true;
}

bool StringCriteria::evaluate(Activity const* activity, ActivityManager const&)
{
    if (activity == nullptr)
        return false;
    wxString text;
    if (getField() == "ID")
        text = activity->getId();
    else if (getField() == "Description")
        text = activity->getDescription();
    else
        wxFAIL_MSG("Invalid criteria found while filtering.");

    // Containment and equality ignore case; the orderings compare character codes, so that ranges of IDs
    // keep the order the user typed them in.
    switch (operatorOf(getEquality())) {
    case Operator::Contains:
        // Both sides are folded, so "pump" is found in "Main PUMP". An empty value is contained in
        // any text, so it matches every activity here and none under Does Not Contain.
        return foldCase(text).find(foldCase(m_value1)) != wxString::npos;
    case Operator::DoesNotContain:
        return foldCase(text).find(foldCase(m_value1)) == wxString::npos;
    case Operator::EqualTo:
        // Comparing lengths first is a cheap way out: folding keeps the length, so texts of
        // different lengths cannot be equal and need not be folded.
        return text.length() == m_value1.length() && foldCase(text) == foldCase(m_value1);
    case Operator::NotEqualTo:
        return !(text.length() == m_value1.length() && foldCase(text) == foldCase(m_value1));
    case Operator::WithinRange:
        // Both bounds are included and the order is by character, not by number. From "A10" to
        // "A20" this accepts "A15" but also "A100", since '1' sorts before '2' at the second
        // character. Lower-case "a15" falls outside, because 'a' has a higher code than 'A'.
        return m_value1 <= text && text <= m_value2;
    case Operator::NotWithinRange:
        return text < m_value1 || text > m_value2;
    case Operator::GreaterThan:
        return text > m_value1;
    case Operator::LessThan:
        return text < m_value1;
    case Operator::LessThanOrEqualTo:
        return text <= m_value1;
    case Operator::GreaterThanOrEqualTo:
        return text >= m_value1;
    default:
        LOG(ERROR) << "Invalid critiera found while filtering";
        return false;
    }
}

NumberCriteria::NumberCriteria(wxString const& field, wxString const& equality, double value1, double value2)
    : Criteria(CriteriaType::Number, field, equality), m_value1(value1), m_value2(value2)
{
}

std::unique_ptr<Criteria> NumberCriteria::clone() const
{
    return std::make_unique<NumberCriteria>(*this);
}

bool NumberCriteria::setValue1(double value)
{
    m_value1 = value;
    return true;
}

bool NumberCriteria::setValue2(double value)
{
    m_value2 = value;
    return true;
}

// Brings each field to a double and compares it with the stored values. The manager is not needed,
// because everything compared comes from the activity itself.
bool NumberCriteria::evaluate(Activity const* activity, ActivityManager const&)
{
    if (activity == nullptr)
        return false;
    // Spans count in their own units: a criterion of 5 matches 5 days and 5 hours alike.
    double x = 0.0;
    wxString const& field = getField();
    if (field == "Original Duration")
        x = activity->getOriginalDuration().count;
    else if (field == "Remaining Duration")
        x = activity->getRemainingDuration().count;
    else if (field == "Percent Complete")
        x = activity->getAtCompletionPercentComplete().value() * 100.0;
    else if (field == "Free Float")
        x = activity->getFreeFloat().count;
    else if (field == "Total Float")
        x = activity->getTotalFloat().count;
    else if (field == "Path Float")
        x = activity->getPathFloat().count;
    else
        wxFAIL_MSG("Invalid criteria found while filtering.");

    switch (operatorOf(getEquality())) {
    case Operator::GreaterThan:
        return x > m_value1;
    case Operator::LessThan:
        return x < m_value1;
    case Operator::GreaterThanOrEqualTo:
        // The tolerance widens the inclusive operators so that a value differing from the bound
        // just by rounding still counts as reaching it. Greater Than and Less Than compare
        // directly.
        return x > m_value1 || equalWithinTolerance(x, m_value1);
    case Operator::LessThanOrEqualTo:
        return x < m_value1 || equalWithinTolerance(x, m_value1);
    case Operator::EqualTo:
        return equalWithinTolerance(x, m_value1);
    case Operator::NotEqualTo:
        return !equalWithinTolerance(x, m_value1);
    case Operator::WithinRange:
        // The first value has to be the lower bound, as nothing swaps them. With 10 and 5 no
        // number is in range, because none can be both at least 10 and at most 5.
        return (x > m_value1 || equalWithinTolerance(x, m_value1)) &&
               (x < m_value2 || equalWithinTolerance(x, m_value2));
    case Operator::NotWithinRange:
        return x < m_value1 || x > m_value2;
    default:
        LOG(ERROR) << "Invalid critiera found while filtering";
        return false;
    }
}

DateTimeCriteria::DateTimeCriteria(wxString const& field, wxString const& equality, pt::ptime const& value1,
                                   pt::ptime const& value2)
    : Criteria(CriteriaType::DateTime, field, equality), m_value1(value1), m_value2(value2)
{
}

std::unique_ptr<Criteria> DateTimeCriteria::clone() const
{
    return std::make_unique<DateTimeCriteria>(*this);
}

bool DateTimeCriteria::setValue1(pt::ptime const& value)
{
    m_value1 = value;
    return true;
}

bool DateTimeCriteria::setValue2(pt::ptime const& value)
{
    m_value2 = value;
    return true;
}

// Compares the criterion's dates with the span that dateSpanOf finds for the field. For a
// single-date field both ends are equal and the operators have their ordinary meaning; for a span
// field they are looser, as noted at each case.
bool DateTimeCriteria::evaluate(Activity const* activity, ActivityManager const& manager)
{
    if (activity == nullptr)
        return false;
    boost::optional<DateSpan> const span = dateSpanOf(getField(), activity, manager);
    if (!span)
        return false;
    // The ptime order puts not-a-date-time after every real date, so unset dates count as "later".
    pt::ptime const& s = span->start;
    pt::ptime const& e = span->end;
    switch (operatorOf(getEquality())) {
    case Operator::LaterThan:
        // One end past the value is enough. A span from the 3rd to the 10th is therefore both
        // later and earlier than the 5th.
        return m_value1 < s || m_value1 < e;
    case Operator::EarlierThan:
        return s < m_value1 || e < m_value1;
    case Operator::EqualTo:
        // Equality looks at the start alone. For a span field such as "Current Dates" the finish
        // plays no part, here or in Is Not Equal To.
        return s == m_value1;
    case Operator::NotEqualTo:
        return s != m_value1;
    case Operator::WithinRange:
        // Tests for overlap, not containment. A span from the 3rd to the 10th matches a range from
        // the 8th to the 12th, since it starts before the range ends and ends after the range
        // starts. Touching at a bound counts too, and Not Within Range is the exact opposite.
        return s <= m_value2 && e >= m_value1;
    case Operator::NotWithinRange:
        return s > m_value2 || e < m_value1;
    default:
        LOG(ERROR) << "Invalid criteria found while filtering";
        return false;
    }
}

CalendarCriteria::CalendarCriteria(wxString const& field, wxString const& equality, wxString const& calendar)
    : Criteria(CriteriaType::Calendar, field, equality), m_calendar(calendar)
{
}

std::unique_ptr<Criteria> CalendarCriteria::clone() const
{
    return std::make_unique<CalendarCriteria>(*this);
}

bool CalendarCriteria::setCalendar(wxString const& calendar)
{
    m_calendar = calendar;
    return true;
}

// Matches by calendar name, with case, and supports just the two equality operators. An activity
// without a calendar compares as an empty name, so it passes Is Not Equal To for any named
// calendar.
bool CalendarCriteria::evaluate(Activity const* activity, ActivityManager const& manager)
{
    if (activity == nullptr)
        return false;
    // A storepoint without calendars leaves the activity with none: it has no name to match.
    ActivityManager::CalendarPtr const calendar = manager.assignedCalendar(activity);
    wxString const name = calendar ? wxString::FromUTF8(calendar->name()) : wxString();
    switch (operatorOf(getEquality())) {
    case Operator::EqualTo:
        return name == m_calendar;
    case Operator::NotEqualTo:
        return name != m_calendar;
    default:
        LOG(ERROR) << "Invalid criteria found while filtering";
        return false;
    }
}

ActivityCodeCriteria::ActivityCodeCriteria(wxString const& field, wxString const& equality,
                                           wxString const& value)
    : Criteria(CriteriaType::ActivityCode, field, equality), m_value(value)
{
}

std::unique_ptr<Criteria> ActivityCodeCriteria::clone() const
{
    return std::make_unique<ActivityCodeCriteria>(*this);
}

bool ActivityCodeCriteria::setValue(wxString const& value)
{
    m_value = value;
    return true;
}

// The field holds the name of the code and the value the assignment looked for. An activity that
// has no assignment for the code counts as not matching, so it passes Is Not Equal To along with
// those assigned another value.
bool ActivityCodeCriteria::evaluate(Activity const* activity, ActivityManager const& manager)
{
    if (activity == nullptr)
        return false;
    Operator const op = operatorOf(getEquality());
    if (op != Operator::EqualTo && op != Operator::NotEqualTo) {
        LOG(ERROR) << "Invalid Activity Code criteria found while filtering";
        // Tells ActivityFilter::filter that the failure lies in the criterion and not in the
        // activity, so that it removes the criterion instead of counting a failed match.
        m_valid = false;
        return false;
    }
    ActivityManager::CodeValueMap const codes = manager.getAssignedCodes(activity->getId());
    auto const assigned = codes.find(getField());
    bool const matched = assigned != codes.end() && assigned->second == m_value;
    return op == Operator::EqualTo ? matched : !matched;
}

// ---- ActivityFilter

ActivityFilter::ActivityFilter() = default;

ActivityFilter::ActivityFilter(wxString const& name, bool matchesAll) : m_name(name), m_matchesAll(matchesAll)
{
}

// Copies are deep: each filter owns its criteria outright, and changing one through a pointer from
// getAllCriteria does not affect the other filter.
ActivityFilter::ActivityFilter(ActivityFilter const& other)
    : m_name(other.m_name), m_matchesAll(other.m_matchesAll)
{
    copyCriteriaFrom(other);
}

ActivityFilter& ActivityFilter::operator=(ActivityFilter const& other)
{
    // Copy first: assigning a filter to itself must not destroy the criteria it is about to copy.
    if (this != &other) {
        // The copy is finished before this filter is touched, so an exception while cloning leaves
        // the filter as it was. The move that follows cannot throw.
        ActivityFilter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Moving hands over the criteria objects without recreating them, so pointers obtained from
// getAllCriteria stay good and now belong to the target. Being noexcept, it also lets a vector of
// filters grow by moving instead of cloning every criterion.
ActivityFilter::ActivityFilter(ActivityFilter&&) noexcept = default;
ActivityFilter& ActivityFilter::operator=(ActivityFilter&&) noexcept = default;
ActivityFilter::~ActivityFilter() = default;

// Appends to the list and does not clear it first; the copy constructor calls it on an empty one.
// Criteria of unknown type are skipped, so a copy can be shorter than its source.
void ActivityFilter::copyCriteriaFrom(ActivityFilter const& other)
{
    for (std::unique_ptr<Criteria> const& criteria : other.m_criteria) {
        if (!isKnownCriteriaType(criteria->getType()))
            continue;
        std::unique_ptr<Criteria> copy = criteria->clone();
        if (copy)
            m_criteria.push_back(std::move(copy));
    }
}

// Stores a clone, so the caller keeps ownership of the argument and later changes to it have no
// effect on the filter. setAllCriteria works the other way round and takes over the objects it is
// given.
bool ActivityFilter::addCriteria(Criteria const* criteria)
{
    if (criteria == nullptr) {
        LOG(ERROR) << "NULL criteria pointer attempted to be added to a filter";
        return false;
    }
    if (!isKnownCriteriaType(criteria->getType())) {
        LOG(ERROR) << "Unknown critera type";
        return false;
    }
    std::unique_ptr<Criteria> copy = criteria->clone();
    if (!copy)
        return false;
    m_criteria.push_back(std::move(copy));
    return true;
}

void ActivityFilter::removeCriteria()
{
    m_criteria.clear();
}

// Hands out the filter's own objects for editing in place. The caller must not delete them, and
// they become invalid once the filter drops them, which removeCriteria, setAllCriteria,
// deserializeFilter and even filter can do.
bool ActivityFilter::getAllCriteria(std::vector<Criteria*>& out)
{
    out.clear();
    for (std::unique_ptr<Criteria> const& criteria : m_criteria)
        out.push_back(criteria.get());
    return true;
}

bool ActivityFilter::getAllCriteria(std::vector<Criteria const*>& out) const
{
    out.clear();
    for (std::unique_ptr<Criteria> const& criteria : m_criteria)
        out.push_back(criteria.get());
    return true;
}

// Replaces the list and takes ownership of each pointer, which must come from new or from this
// filter's own getAllCriteria. That allows a caller to fetch the list, reorder, drop or add
// entries and hand it back. With A, B and C held, passing C and A keeps those two in that order
// and destroys B on return.
bool ActivityFilter::setAllCriteria(std::vector<Criteria*>& criteria)
{
    // The old criteria are held aside instead of destroyed, because the given pointers may refer
    // to them.
    std::vector<std::unique_ptr<Criteria>> previous = std::move(m_criteria);
    m_criteria.clear();
    for (Criteria* given : criteria) {
        if (given == nullptr) {
            LOG(ERROR) << "NULL criteria pointer attempted to be added to a filter";
            continue;
        }
        // Owning one object twice would destroy it twice.
        bool repeated = false;
        for (std::unique_ptr<Criteria> const& adopted : m_criteria)
            repeated = repeated || adopted.get() == given;
        if (repeated) {
            LOG(ERROR) << "Criteria pointer attempted to be added to a filter twice";
            continue;
        }
        for (std::unique_ptr<Criteria>& own : previous) {
            if (own.get() == given) {
                // Gives up the old ownership before the new list takes the object; otherwise
                // previous would delete it on return and leave a dangling entry.
                own.release();
                break;
            }
        }
        m_criteria.emplace_back(given);
    }
    // What is left in previous was not handed back and goes now.
    return true;
}

// Adds the passing activities to out without clearing it, so a caller that wants just this result
// must pass an empty set. It stops at the first criterion that settles an activity. A filter
// without criteria passes everything when it matches all and nothing when it matches any.
void ActivityFilter::filter(ActivityManager const& manager, std::unordered_set<Activity const*> const* in,
                            std::unordered_set<Activity const*>* out)
{
    if (in == nullptr || out == nullptr)
        return;
    for (Activity const* activity : *in) {
        if (activity == nullptr)
            continue;
        // Having gone through every criterion means all passed (matches all) or none did (any).
        bool passes = m_matchesAll;
        std::size_t at = 0;
        while (at < m_criteria.size()) {
            Criteria& criteria = *m_criteria[at];
            if (criteria.evaluate(activity, manager)) {
                if (!m_matchesAll) {
                    passes = true;
                    break;
                }
                ++at;
                continue;
            }
            // A code criterion with an operator codes do not have can never pass; it leaves the filter
            // instead of failing every activity, and counts for none.
            auto const* code = dynamic_cast<ActivityCodeCriteria const*>(&criteria);
            // evaluate() has just run, so the flag reflects the operator the criterion holds now.
            if (code != nullptr && !code->isValid()) {
                // The next criterion moves into this position, so the index must not advance. Both
                // criteria and code refer to the destroyed object from here on, which is why the
                // loop continues at once. The removal is permanent: later activities, and a later
                // save, no longer see the criterion.
                m_criteria.erase(m_criteria.begin() + static_cast<std::ptrdiff_t>(at));
                continue;
            }
            if (m_matchesAll) {
                passes = false;
                break;
            }
            ++at;
        }
        if (passes)
            out->insert(activity);
    }
}

// ---- The filter element

void ActivityFilter::serializeStringCriteria(StringCriteria const* criteria, tinyxml2::XMLElement* element)
{
    // The attribute names written by the serialize functions have to match those in the
    // corresponding deserialize functions. A mismatch would not be reported for text values; they
    // would just load as empty.
    element->SetAttribute("type", typeText(CriteriaType::String));
    element->SetAttribute("equality", utf8(criteria->getEquality()).c_str());
    element->SetAttribute("field", utf8(criteria->getField()).c_str());
    element->SetAttribute("value1", utf8(criteria->getValue1()).c_str());
    element->SetAttribute("value2", utf8(criteria->getValue2()).c_str());
}

// Every digit a double needs, so that values read back exactly; readers of two-decimal texts read these.
void ActivityFilter::serializeNumberCriteria(NumberCriteria const* criteria, tinyxml2::XMLElement* element)
{
    element->SetAttribute("type", typeText(CriteriaType::Number));
    element->SetAttribute("equality", utf8(criteria->getEquality()).c_str());
    element->SetAttribute("field", utf8(criteria->getField()).c_str());
    element->SetAttribute("value1", realToText(criteria->getValue1()).c_str());
    element->SetAttribute("value2", realToText(criteria->getValue2()).c_str());
}

void ActivityFilter::serializeDateCriteria(DateTimeCriteria const* criteria, tinyxml2::XMLElement* element)
{
    element->SetAttribute("type", typeText(CriteriaType::DateTime));
    element->SetAttribute("equality", utf8(criteria->getEquality()).c_str());
    element->SetAttribute("field", utf8(criteria->getField()).c_str());
    // Dates use the filter's own text form, weekday included, which dateAttribute reads back. An
    // unset date gets the text dateTimeToText gives it, not a missing attribute.
    element->SetAttribute("value1", filterDateTimeToText(criteria->getValue1()).c_str());
    element->SetAttribute("value2", filterDateTimeToText(criteria->getValue2()).c_str());
}

void ActivityFilter::serializeCalendarCriteria(CalendarCriteria const* criteria,
                                               tinyxml2::XMLElement* element)
{
    element->SetAttribute("type", typeText(CriteriaType::Calendar));
    element->SetAttribute("equality", utf8(criteria->getEquality()).c_str());
    element->SetAttribute("field", utf8(criteria->getField()).c_str());
    element->SetAttribute("calendar", utf8(criteria->getCalendar()).c_str());
}

void ActivityFilter::serializeActivityCodeCriteria(ActivityCodeCriteria const* criteria,
                                                   tinyxml2::XMLElement* element)
{
    element->SetAttribute("type", typeText(CriteriaType::ActivityCode));
    element->SetAttribute("equality", utf8(criteria->getEquality()).c_str());
    element->SetAttribute("field", utf8(criteria->getField()).c_str());
    element->SetAttribute("value", utf8(criteria->getValue()).c_str());
}

// Builds the whole filter element, with the criteria in list order, and attaches it to the parent
// last. Only a null parent gives false; criteria that cannot be written are left out without
// affecting the answer.
bool ActivityFilter::serializeFilter(tinyxml2::XMLElement* parent) const
{
    if (parent == nullptr) {
        LOG(ERROR) << "No element to write filter '" << utf8(m_name) << "' into";
        return false;
    }
    // Nodes must be created by the document the parent belongs to, since tinyxml2 does not link
    // nodes across documents.
    tinyxml2::XMLDocument* document = parent->GetDocument();
    tinyxml2::XMLElement* element = document->NewElement("filter");
    element->SetAttribute("name", utf8(m_name).c_str());
    element->SetAttribute("matches_all", flagToText(m_matchesAll).c_str());
    for (std::unique_ptr<Criteria> const& criteria : m_criteria) {
        Criteria const* c = criteria.get();
        if (!isKnownCriteriaType(c->getType()))
            continue;
        // By class rather than by the type field, so that a criterion can only be written as what it is.
        auto const* text = dynamic_cast<StringCriteria const*>(c);
        auto const* number = dynamic_cast<NumberCriteria const*>(c);
        auto const* date = dynamic_cast<DateTimeCriteria const*>(c);
        auto const* calendar = dynamic_cast<CalendarCriteria const*>(c);
        auto const* code = dynamic_cast<ActivityCodeCriteria const*>(c);
        // Checked before the child is created, so that no criteria element without a type ends up
        // in the file.
        if (text == nullptr && number == nullptr && date == nullptr && calendar == nullptr && code == nullptr)
            continue;
        tinyxml2::XMLElement* child = document->NewElement("criteria");
        if (text != nullptr)
            serializeStringCriteria(text, child);
        else if (number != nullptr)
            serializeNumberCriteria(number, child);
        else if (date != nullptr)
            serializeDateCriteria(date, child);
        else if (calendar != nullptr)
            serializeCalendarCriteria(calendar, child);
        else
            serializeActivityCodeCriteria(code, child);
        element->InsertEndChild(child);
    }
    parent->InsertEndChild(element);
    return true;
}

std::unique_ptr<StringCriteria> ActivityFilter::deserializeStringCriteria(tinyxml2::XMLElement const* element)
{
    return std::make_unique<StringCriteria>(
        textAttribute(element, "field"), textAttribute(element, "equality"), textAttribute(element, "value1"),
        textAttribute(element, "value2"));
}

std::unique_ptr<NumberCriteria> ActivityFilter::deserializeNumberCriteria(tinyxml2::XMLElement const* element)
{
    return std::make_unique<NumberCriteria>(
        textAttribute(element, "field"), textAttribute(element, "equality"),
        numberAttribute(element, "value1"), numberAttribute(element, "value2"));
}

std::unique_ptr<DateTimeCriteria> ActivityFilter::deserializeDateCriteria(tinyxml2::XMLElement const* element)
{
    return std::make_unique<DateTimeCriteria>(
        textAttribute(element, "field"), textAttribute(element, "equality"), dateAttribute(element, "value1"),
        dateAttribute(element, "value2"));
}

std::unique_ptr<ActivityCodeCriteria>
ActivityFilter::deserializeActivityCodeCriteria(tinyxml2::XMLElement const* element)
{
    return std::make_unique<ActivityCodeCriteria>(
        textAttribute(element, "field"), textAttribute(element, "equality"), textAttribute(element, "value"));
}

std::unique_ptr<CalendarCriteria>
ActivityFilter::deserializeCalendarCriteria(tinyxml2::XMLElement const* element)
{
    return std::make_unique<CalendarCriteria>(textAttribute(element, "field"),
                                              textAttribute(element, "equality"),
                                              textAttribute(element, "calendar"));
}

// Replaces the name, the flag and the criteria with what the element holds; a null element leaves
// the filter unchanged. Unreadable parts do not fail the load: a criterion of unknown type is
// skipped with a warning and the answer is still true. A skipped criterion is gone from the
// filter, so saving it again does not write it back.
bool ActivityFilter::deserializeFilter(tinyxml2::XMLElement const* element)
{
    if (element == nullptr) {
        LOG(ERROR) << "No filter element to read";
        return false;
    }
    m_name = textAttribute(element, "name");
    // Only "true" switches it on, in any case; a filter element without the flag matches any criterion.
    char const* matchesAll = firstAttribute(element, "matches_all", "matchesall");
    m_matchesAll = matchesAll != nullptr &&
                   boost::algorithm::iequals(std::string(matchesAll), "true", std::locale::classic());
    m_criteria.clear();
    for (tinyxml2::XMLElement const* child = element->FirstChildElement("criteria"); child != nullptr;
         child = child->NextSiblingElement("criteria")) {
        char const* type = child->Attribute("type");
        // A missing type becomes an empty text, which matches none of the kinds below and is
        // handled like an unknown one. The comparison is case-sensitive.
        std::string const kind = type == nullptr ? std::string() : std::string(type);
        std::unique_ptr<Criteria> criteria;
        if (kind == "String")
            criteria = deserializeStringCriteria(child);
        else if (kind == "Number")
            criteria = deserializeNumberCriteria(child);
        else if (kind == "DateTime")
            criteria = deserializeDateCriteria(child);
        else if (kind == "ActivityCode")
            criteria = deserializeActivityCodeCriteria(child);
        else if (kind == "Calendar")
            criteria = deserializeCalendarCriteria(child);
        if (!criteria) {
            LOG(WARNING) << "Skipped criteria of unknown type \"" << kind << "\" in filter '" << utf8(m_name)
                         << "'";
            continue;
        }
        m_criteria.push_back(std::move(criteria));
    }
    return true;
}

// ---- Date-time texts

std::string filterDateTimeToText(pt::ptime const& time)
{
    // Special values have no calendar day, so the name lookups below would have nothing valid to
    // index with.
    if (time.is_special())
        return dateTimeToText(time);
    boost::gregorian::date const date = time.date();
    pt::time_duration const clock = time.time_of_day();
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d", kWeekdayNames[date.day_of_week()],
                  static_cast<int>(date.day()), kMonthNames[date.month() - 1], static_cast<int>(date.year()),
                  static_cast<int>(clock.hours()), static_cast<int>(clock.minutes()),
                  static_cast<int>(clock.seconds()));
    std::string result(text);
    // The fraction is written only when there is one, which gives the two lengths that parseClock
    // accepts. It is padded to six digits so that its place value survives: 250 microseconds
    // become ".000250". This counts on Boost's time ticks being microseconds.
    if (clock.fractional_seconds() != 0) {
        std::snprintf(text, sizeof text, ".%06d", static_cast<int>(clock.fractional_seconds()));
        result += text;
    }
    return result;
}

// Reverses filterDateTimeToText: first the special values, then the clock, then the day. Text that
// fits neither form gives none instead of an exception, and the caller decides whether to log it.
boost::optional<pt::ptime> textToFilterDateTime(std::string const& text)
{
    for (pt::special_values const special : {pt::not_a_date_time, pt::pos_infin, pt::neg_infin}) {
        // Compared with what dateTimeToText produces, instead of with literals, so that reading
        // and writing cannot drift apart.
        if (text == dateTimeToText(pt::ptime(special)))
            return pt::ptime(special);
    }
    // The day part contains blanks itself, so the last blank is the one that separates it from the
    // clock. Text ending in a blank leaves an empty clock, which parseClock refuses.
    std::size_t const blank = text.find_last_of(' ');
    if (blank == std::string::npos)
        return boost::none;
    boost::optional<pt::time_duration> const clock = parseClock(text.substr(blank + 1));
    if (!clock)
        return boost::none;
    boost::optional<LegacyDay> const day = parseEnglishDay(text.substr(0, blank));
    if (!day)
        return boost::none;
    // A separate step from the parsing: the day can be well formed and still not convert to a
    // calendar date, in which case the whole text is refused.
    boost::optional<boost::gregorian::date> const date = toDate(*day);
    if (!date)
        return boost::none;
    return pt::ptime(*date, *clock);
}

/*
 * Writes activities as XML elements and reads them back, also from older files with other names
 * and date forms. Writing runs from the list down to writeActivity, which puts one element through
 * an XmlWriter; the construct functions append the same output to a DOM parent. Reading a list
 * clears the manager, settles each ID, lets readActivity build the activity, and only then stores
 * it and gives it its calendar and codes. Versions before 0.53 go through readLegacyDates, which
 * counts late dates on a calendar once requireCountable has bounded them. The idToUuid map carries
 * made-up uuids from one call to the next.
 */
#include "projectfile/activityelement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/optional.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/codeselement.h"
#include "projectfile/legacydate.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/utils.h"

namespace pt = boost::posix_time;

namespace {

using CalendarPtr = std::shared_ptr<schedule::Calendar>;

std::string activityUtf8(wxString const& text)
{
    return text.utf8_string();
}

// Null, as tinyxml2 gives for a missing attribute, becomes an empty text, so callers need no test
// of their own. FromUTF8 also gives an empty text for malformed UTF-8, which makes an unreadable
// ID look like a missing one to loadActivities.
wxString fromUtf8(char const* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

// False for the infinities as well as for not-a-date-time, unlike the is_not_a_date_time tests in
// writeDate and readDates, which let an infinity pass as a date.
bool isSet(pt::ptime const& time)
{
    return !time.is_special();
}

pt::ptime todayAtMidnight()
{
    return pt::ptime(schedule::today());
}

// The text uuidToText gives, put together in place: every activity writes two, and a string each cost an
// allocation.
void writeUuid(XmlWriter& out, char const* name, boost::uuids::uuid const& uuid)
{
    static char const digits[] = "0123456789abcdef";
    // 16 bytes at two digits each, 4 hyphens and the closing zero: 32 + 4 + 1 = 37.
    char text[37];
    std::size_t at = 0;
    for (std::size_t byte = 0; byte < 16; ++byte) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits.
        if (byte == 4 || byte == 6 || byte == 8 || byte == 10)
            text[at++] = '-';
        text[at++] = digits[uuid.data[byte] >> 4];
        text[at++] = digits[uuid.data[byte] & 15];
    }
    text[at] = '\0';
    out.attribute(name, text);
}

// A date that is not set leaves no attribute, and isoDate turns the absence back into
// not-a-date-time, so that state survives a save and a load.
void writeDate(XmlWriter& out, char const* name, pt::ptime const& time)
{
    if (!time.is_not_a_date_time())
        out.attribute(name, dateTimeToText(time));
}

// The attributes an activity element may hold, under their current and older names.
enum ActivityField {
    // The values index kFieldNames and the texts of ActivityAttributes, so a field added or moved
    // here needs the same change at the same place in kFieldNames.
    kCalendar,
    kCalendarNameOlder,
    kBaseunit,
    kUuid,
    kDescription,
    kTotalFloat,
    kTotalFloatOlder,
    kFreeFloat,
    kFreeFloatOlder,
    // These two have no newer name. readActivity uses them only when both are there, to tell
    // whether the start and the finish are actual dates.
    kStartTypeOlder,
    kFinishTypeOlder,
    kCurrentStart,
    kCurrentStartOlder,
    kCurrentFinish,
    kCurrentFinishOlder,
    kActualStart,
    kActualStartOlder,
    kActualFinish,
    kActualFinishOlder,
    kEarlyStart,
    kEarlyStartOlder,
    kEarlyFinish,
    kEarlyFinishOlder,
    kLateStart,
    kLateStartOlder,
    kLateFinish,
    kLateFinishOlder,
    // The only dates of the activity itself that are read from files before 0.53, in the old date
    // form.
    kStart,
    kFinish,
    kType,
    kOriginalDuration,
    kDuration,
    kDurationAtCompletion,
    kDurationAtCompletionOlder,
    // Last choice for the duration at completion, when neither of the two names above is there.
    kActualDurationOlder,
    kRemainingDuration,
    kRemainingDurationOlder,
    kPhysicalPercentComplete,
    kTotalCost,
    kTotalCostOlder,
    kExplicit,
    kBilled,
    kPathFloat,
    kPathFloatInvalid,
    kLongestPath,
    kNotes,
    kCreationTime,
    kCreationTimeOlder,
    kCostAccount,
    kCostAccountOlder,
    // Must stay last: its value is the length of both arrays.
    kFieldCount
};

char const* const kFieldNames[kFieldCount] = {
    "calendar", "calendarName", "baseunit", "uuid", "description", "total_float", "totalFloat", "free_float",
    "freeFloat", "startType", "finishType", "current_start", "currentStart", "current_finish",
    "currentFinish", "actual_start", "actualStart", "actual_finish", "actualFinish", "early_start",
    "earlyStart", "early_finish", "earlyFinish", "late_start", "lateStart", "late_finish", "lateFinish",
    "start", "finish", "type", "original_duration", "duration", "duration_at_completion",
    "durationAtCompletion", "actualDuration", "remaining_duration", "remainingDuration",
    "physical_percent_complete", "total_cost", "totalCost", "explicit", "billed", "path_float",
    "path_float_invalid", "longest_path", "notes", "creation_time", "creationTime", "cost_account",
    "costaccount",
};

// An activity element's attributes, each found in one pass over the element: a file of 100,000 activities
// would otherwise search the attributes of each by name some fifty times. As the element's own lookup, the
// first attribute of a name counts.
class ActivityAttributes {
public:
    // Keeps pointers to the element and to its attribute texts, not copies, so an object of this
    // class must not outlive the document or a change to these attributes.
    explicit ActivityAttributes(tinyxml2::XMLElement const* element) : m_element(element)
    {
        // Built once and shared by all objects. The keys are views of the string literals in
        // kFieldNames, which live as long as the program.
        static std::unordered_map<std::string_view, ActivityField> const fields = [] {
            std::unordered_map<std::string_view, ActivityField> table;
            for (int field = 0; field < kFieldCount; ++field)
                table.emplace(kFieldNames[field], ActivityField(field));
            return table;
        }();
        for (auto const* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next()) {
            // Names outside the table are passed over without a message.
            auto const found = fields.find(attribute->Name());
            if (found != fields.end() && m_texts[found->second] == nullptr)
                m_texts[found->second] = attribute->Value();
        }
    }
    char const* operator[](ActivityField field) const { return m_texts[field]; }
    tinyxml2::XMLElement const* element() const { return m_element; }

private:
    tinyxml2::XMLElement const* m_element;
    // Null marks an absent attribute; one that is there but empty has a text that is not null.
    char const* m_texts[kFieldCount] = {};
};

// The attribute converted; a missing one is logged and thrown as the element's own lookup would.
template <typename Convert>
auto requiredField(ActivityAttributes const& a, ActivityField field, Convert convert)
    -> decltype(convert(std::string()))
{
    // The search by name runs only when the field is absent, so reading a present one stays a
    // plain array access.
    char const* const text = a[field] ? a[field] : requiredAttribute(a.element(), kFieldNames[field]);
    return convertAttribute(a.element(), kFieldNames[field], text, convert);
}

// Only absence gives the fallback; an empty text is still handed to the converter.
template <typename Value, typename Convert>
Value optionalField(ActivityAttributes const& a, ActivityField field, Value fallback, Convert convert)
{
    char const* const text = a[field];
    return text == nullptr ? fallback
                           : Value(convertAttribute(a.element(), kFieldNames[field], text, convert));
}

char const* firstField(ActivityAttributes const& a, ActivityField field, ActivityField olderField)
{
    return a[field] ? a[field] : a[olderField];
}

// The attribute under its current or older name, converted; the fallback when neither is there.
template <typename Value, typename Convert>
Value eitherAttribute(ActivityAttributes const& a, ActivityField field, ActivityField olderField,
                      Value fallback, Convert convert)
{
    // The current name wins when an element carries both. The name passed on is the one the text
    // came from, so the conversion is tied to the attribute that is really in the file.
    if (char const* const text = a[field])
        return convertAttribute(a.element(), kFieldNames[field], text, convert);
    if (char const* const older = a[olderField])
        return convertAttribute(a.element(), kFieldNames[olderField], older, convert);
    return fallback;
}

// As above, but the attribute must be there under one of its names.
template <typename Convert>
auto requiredEither(ActivityAttributes const& a, ActivityField field, ActivityField olderField,
                    Convert convert) -> decltype(convert(std::string()))
{
    // The older name is used only if it alone is there. With both missing, the request goes out
    // under the current name, so that is the one the failure is about.
    if (a[field] == nullptr && a[olderField] != nullptr)
        return requiredField(a, olderField, convert);
    return requiredField(a, field, convert);
}

// Gives the old span reader a signature that matches textToSpan's use, so that readActivity can
// choose between the two with one conditional expression.
schedule::BaseSpan legacySpan(std::string const& text)
{
    return deserializeLegacyDateTimeSpan(wxString::FromUTF8(text.c_str()));
}

pt::ptime legacyDateTimeOrNone(char const* text)
{
    boost::optional<pt::ptime> const time = parseLegacyDateTime(text);
    return time ? *time : pt::ptime(pt::not_a_date_time);
}

// All eight dates are gathered here before any goes to the activity, because repairs and fallbacks
// take one from another. Each starts as not-a-date-time, so a date that a reader does not fill
// counts as missing.
struct DatePairs {
    pt::ptime currentStart{pt::not_a_date_time};
    pt::ptime currentFinish{pt::not_a_date_time};
    pt::ptime actualStart{pt::not_a_date_time};
    pt::ptime actualFinish{pt::not_a_date_time};
    pt::ptime earlyStart{pt::not_a_date_time};
    pt::ptime earlyFinish{pt::not_a_date_time};
    pt::ptime lateStart{pt::not_a_date_time};
    pt::ptime lateFinish{pt::not_a_date_time};
};

pt::ptime isoDate(ActivityAttributes const& a, ActivityField field, ActivityField olderField)
{
    return eitherAttribute(a, field, olderField, pt::ptime(pt::not_a_date_time), textToDateTime);
}

// Reads the dates of version 0.53 and later, then repairs the actual ones. startActual and
// finishActual come from the older type attributes, so a file without those gets no actual date
// filled in.
DatePairs readDates(ActivityAttributes const& a, wxString const& id, bool startActual, bool finishActual)
{
    DatePairs dates;
    dates.currentStart = isoDate(a, kCurrentStart, kCurrentStartOlder);
    dates.currentFinish = isoDate(a, kCurrentFinish, kCurrentFinishOlder);
    dates.actualStart = isoDate(a, kActualStart, kActualStartOlder);
    dates.actualFinish = isoDate(a, kActualFinish, kActualFinishOlder);
    dates.earlyStart = isoDate(a, kEarlyStart, kEarlyStartOlder);
    dates.earlyFinish = isoDate(a, kEarlyFinish, kEarlyFinishOlder);
    dates.lateStart = isoDate(a, kLateStart, kLateStartOlder);
    dates.lateFinish = isoDate(a, kLateFinish, kLateFinishOlder);
    if (startActual && dates.actualStart.is_not_a_date_time()) {
        LOG(INFO) << "Repairing missing actual start for activity " << activityUtf8(id) << " ("
                  << dateTimeToText(dates.currentStart) << ")";
        dates.actualStart = dates.currentStart;
    }
    if (finishActual && dates.actualFinish.is_not_a_date_time()) {
        LOG(INFO) << "Repairing missing actual finish for activity " << activityUtf8(id) << " ("
                  << dateTimeToText(dates.currentFinish) << ")";
        dates.actualFinish = dates.currentFinish;
    }
    // Must come after both repairs, the first of which may just have supplied the start. With a
    // finish marked actual, a start marked Early and no actual start in the file, the finish
    // filled in above is dropped again here.
    if (!dates.actualFinish.is_not_a_date_time() && dates.actualStart.is_not_a_date_time()) {
        LOG(WARNING) << "Repairing actual finish with no actual start for activity " << activityUtf8(id);
        dates.actualFinish = pt::ptime(pt::not_a_date_time);
    }
    return dates;
}

// Older files leave the late dates and the duration at completion to be counted on the activity's calendar.
// A calendar whose rules are whole days counts days and shorter units by arithmetic on its working days;
// any other counts one unit at a time outward from its origin (its first query, which may be today), and
// keeps a table or mask entry for every unit in between, its masks in units shorter than a day reaching to
// today. A year in the thousands, or a float of millions of units counted one by one, would take minutes
// and gigabytes, so an activity whose counts would reach that far from the project's start or from today is
// damaged, and refused before its calendar is asked.
std::int64_t const kMostCountedDays = std::int64_t(1) << 16;
// 2^16 days are about 179 years. 2^24 units are about 194 days in seconds and almost 32 years in
// minutes; in hours the day limit is reached first, as 65,536 days are only 1,572,864 hours.
std::int64_t const kMostCountedUnits = std::int64_t(1) << 24;

// Whole units of the given unit between the two times, either way round; days for a day or longer.
std::int64_t unitsApart(pt::ptime const& a, pt::ptime const& b, schedule::BaseUnit unit)
{
    // Larger minus smaller, so the distance is never negative and the divisions below round down:
    // 47 hours are 1 day.
    pt::time_duration const distance = a > b ? a - b : b - a;
    switch (unit) {
    case schedule::Seconds:
        return distance.total_seconds();
    case schedule::Minutes:
        return distance.total_seconds() / 60;
    case schedule::Hours:
        // hours() counts all the hours of the distance, not those left over after whole days.
        return distance.hours();
    default:
        return distance.hours() / 24;
    }
}

void requireCountable(wxString const& id, pt::ptime const& projectStart, pt::ptime const& time,
                      schedule::BaseUnit unit, schedule::Calendar const& calendar)
{
    // No date, nothing to count. readActivity later puts a fallback in place of a missing current
    // date and checks that one as well.
    if (time.is_special())
        return;
    // The day limit below holds for every calendar; the unit limit is added only where the
    // calendar steps one unit at a time.
    bool const unitByUnit = !calendar.countsByWholeDays(unit);
    // Either origin may be the one the calendar counts from, so both are tested. Without a manager
    // the project's start is no date and is skipped, which leaves today alone.
    for (pt::ptime const& from : {projectStart, todayAtMidnight()}) {
        if (!from.is_special() && (unitsApart(from, time, schedule::Days) > kMostCountedDays ||
                                   (unitByUnit && unitsApart(from, time, unit) > kMostCountedUnits)))
            throw std::runtime_error("Activity " + activityUtf8(id) + " has a date (" + dateTimeToText(time) +
                                     ") too far away to count on its calendar");
    }
}

void requireCountable(wxString const& id, schedule::BaseSpan const& span, schedule::Calendar const& calendar)
{
    // The longest each unit can be, in days.
    static double const kDaysPerUnit[] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1, 7, 31, 366};
    // Widened before the sign is turned: the lowest 32-bit count has no positive counterpart in 32
    // bits.
    std::int64_t const count = span.count < 0 ? -std::int64_t(span.count) : std::int64_t(span.count);
    // The unit indexes the table above, so an unknown one has to be ruled out first; the || below
    // then stops before the array is read.
    bool const known = span.unit >= schedule::Seconds && span.unit <= schedule::Years;
    // Example in Years, at 366 days each: 179 give 65,514 days and pass the day limit, 180 give
    // 65,880 and are refused.
    if (!known || (count > kMostCountedUnits && !calendar.countsByWholeDays(span.unit)) ||
        double(count) * kDaysPerUnit[span.unit] > double(kMostCountedDays))
        throw std::runtime_error("Activity " + activityUtf8(id) + " has a float too long to count on its calendar");
}

DatePairs readLegacyDates(ActivityAttributes const& a, wxString const& id, schedule::BaseUnit unit,
                          schedule::BaseSpan const& totalFloat, schedule::Calendar const& calendar,
                          pt::ptime const& projectStart, bool startActual, bool finishActual)
{
    DatePairs dates;
    dates.currentStart = legacyDateTimeOrNone(a[kStart]);
    pt::ptime const finish = legacyDateTimeOrNone(a[kFinish]);
    // Old files kept the last working day; its end is the start of the next unit.
    dates.currentFinish = isSet(finish) ? pt::ptime(finish.date()) + schedule::BaseSpan(1, unit) : finish;
    // The old form holds one start and one finish, so the early dates are taken as equal to them
    // and only the late ones have to be counted.
    dates.earlyStart = dates.currentStart;
    dates.earlyFinish = dates.currentFinish;
    // These checks use the float's unit, because the float is the span that both calendar calls
    // below are given.
    requireCountable(id, totalFloat, calendar);
    requireCountable(id, projectStart, dates.currentStart, totalFloat.unit, calendar);
    requireCountable(id, projectStart, dates.currentFinish, totalFloat.unit, calendar);
    dates.lateStart = calendar.virtualSpanToStartDate(dates.currentStart, totalFloat);
    dates.lateFinish = calendar.virtualSpanToFinishDate(dates.currentFinish, totalFloat);
    if (startActual)
        dates.actualStart = dates.currentStart;
    if (finishActual)
        dates.actualFinish = dates.currentFinish;
    return dates;
}

// Some old files hold progress scaled up by hundreds (a text of 50000). Such a value is brought down the way
// the reader of those files always did, dividing by the number of digits of its integer part, so that the
// files keep showing what they showed.
percent_t repairedPercent(percent_t percent)
{
    double const value = percent.value();
    // Written as a negated comparison so that a NaN is returned here as well; infinity goes back
    // before log10 sees it.
    if (!(value > 100.0) || std::isinf(value))
        return percent;
    double const whole = std::round(value);
    // Only whole multiples of 100 are taken for scaled values: 250 leaves a remainder of 50 and is
    // returned unchanged.
    if (std::fabs(value - whole) > 1e-9 || std::fmod(whole, 100.0) != 0.0)
        return percent;
    // The number of digits of the integer part: log10 of 50000 is about 4.7, which gives 4 + 1 =
    // 5.
    double const digits = std::floor(std::log10(whole)) + 1.0;
    return percent_t(whole / digits);
}

ConstraintType legacyConstraintType(char const* text, bool mandatory)
{
    // A missing attribute compares like an unknown word, and both end at the last return.
    std::string const type = text ? text : "";
    if (type == "EarlyConstraint")
        return mandatory ? MustStartOn : StartNoEarlier;
    if (type == "LateConstraint")
        return mandatory ? MustFinishOn : FinishNoEarlier;
    return AsSoonAsPossible;
}

// Knows three forms of the element. From 0.53 on, stringToType reads the type and the date is
// optional, in the current form; from 0.50 the type is read the same way but the date has the old
// form; before that the type is one of two words combined with a Mandatory flag.
Constraint readConstraint(tinyxml2::XMLElement const* element, QuorvalVersion const& version)
{
    Constraint constraint;
    char const* const dateText = element->Attribute("datetime");
    if (version >= "0.53") {
        constraint.type = Constraint::stringToType(fromUtf8(element->Attribute("type")));
        // Without the attribute the date stays as Constraint starts it; writeActivity leaves the
        // attribute out for a constraint that has no date.
        if (dateText != nullptr)
            constraint.date = convertAttribute(element, "datetime", dateText, textToDateTime);
        return constraint;
    }
    if (version >= "0.50") {
        constraint.type = Constraint::stringToType(fromUtf8(element->Attribute("type")));
    } else {
        char const* const mandatory = element->Attribute("Mandatory");
        constraint.type = legacyConstraintType(element->Attribute("type"),
                                               mandatory != nullptr && std::strcmp(mandatory, "true") == 0);
    }
    // A date that cannot be read does not discard the constraint: the type is kept, with no date
    // beside it.
    boost::optional<pt::ptime> const date = parseLegacyDateTime(dateText);
    if (!date)
        LOG(ERROR) << "Date parse attempt failed.";
    constraint.date = date ? *date : pt::ptime(pt::not_a_date_time);
    return constraint;
}

// Takes both generations of the element, code_assignment and assignedcode, and passes over other
// children such as constraint. A code given twice keeps the later value, as the map entry is
// overwritten.
void readCodeAssignments(tinyxml2::XMLElement const* element, ActivityCodeMap& codes)
{
    for (auto const* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!isOneOf(child->Name(), "code_assignment", "assignedcode"))
            continue;
        char const* code = firstAttribute(child, "code", "activitycode");
        // Reached when both names are missing, so that the failure is raised under the current
        // name.
        if (code == nullptr)
            code = requiredAttribute(child, "code");
        wxString value = fromUtf8(firstAttribute(child, "value", "valuecode"));
        // A missing or empty value counts as unassigned, which writeActivity leaves out on the
        // next save.
        if (value.empty())
            value = ActivityCode::s_unassignedString;
        codes[wxString::FromUTF8(code)] = value;
    }
}

// The current attribute holds a uuid, the older one a number that legacyAccounts translates into
// what findAccount looks for. The number -1, one not in the map and one whose account is not in
// the tree all end at the root account.
boost::uuids::uuid readCostAccount(ActivityAttributes const& a, Activity const& activity,
                                   LegacyCostAccountIds const& legacyAccounts, ActivityManager const* manager)
{
    if (a[kCostAccount] != nullptr)
        return requiredField(a, kCostAccount, textToUuid);
    // With no attribute at all, or further down with no account tree to search, the activity keeps
    // the account it was made with.
    if (a[kCostAccountOlder] == nullptr)
        return activity.getCostAccount();
    int const legacyId = requiredField(a, kCostAccountOlder, textToInt);
    std::shared_ptr<CostAccount> const root = manager ? manager->getRootCostAccount() : nullptr;
    if (!root)
        return activity.getCostAccount();
    if (legacyId != -1) {
        auto const found = legacyAccounts.find(legacyId);
        if (found != legacyAccounts.end()) {
            if (auto const account = root->findAccount(found->second))
                return account->getUuid();
        }
    }
    return root->getUuid();
}

// Tries the named calendar, then the manager's default, then BlankCalendar. readActivity
// dereferences the result without a test, which is why a manager that has neither of the first two
// must not lead to null.
CalendarPtr calendarForOlderDates(ActivityManager const* manager, std::string const& name)
{
    CalendarPtr calendar;
    if (manager != nullptr) {
        if (!name.empty())
            calendar = manager->lookupCalendar(name);
        if (!calendar)
            calendar = manager->getDefaultCalendar();
    }
    return calendar ? calendar : schedule::BlankCalendar;
}

// Builds an activity from its element without changing the manager, which is const here. Codes and
// calendar name go back through codesOut and calendarNameOut, since the manager keeps those
// assignments and the caller has to make them. The order of the setters matters: the total float
// comes before the dates, the type before the durations.
Activity readActivity(tinyxml2::XMLElement const* element, wxString const& id, ActivityCodeMap& codesOut,
                      UserDefinedFieldLibrary const& library, QuorvalVersion const& version,
                      schedule::BaseUnit defaultUnit, std::string& calendarNameOut,
                      LegacyCostAccountIds const& legacyAccounts, ActivityIdToUuid& idToUuid,
                      ActivityManager const* manager)
{
    ActivityAttributes const a(element);
    bool const current = version >= "0.53";
    char const* const calendarName = firstField(a, kCalendar, kCalendarNameOlder);
    calendarNameOut = calendarName ? calendarName : "";

    // A missing unit gives the caller's default, but in files before 0.53 an unknown word gives
    // Seconds, as legacyStringToBase decides.
    schedule::BaseUnit const unit =
        current ? optionalField(a, kBaseunit, defaultUnit, textToBaseUnit)
                : optionalField(a, kBaseunit, defaultUnit, [](std::string const& text) {
                      return legacyStringToBase(wxString::FromUTF8(text.c_str()));
                  });
    // Made without a uuid of its own: the file's, a known one or a new one follows at once.
    Activity activity(id, unit, boost::uuids::uuid{{}});

    // The file's uuid counts only from version 4.5 on. Otherwise an ID met before gets the same
    // uuid again from idToUuid, and for a new ID one is made and remembered there.
    char const* const uuidText = a[kUuid];
    if (uuidText != nullptr && version >= "4.5") {
        activity.setUuid(convertAttribute(a.element(), "uuid", uuidText, textToUuid));
    } else {
        auto const known = idToUuid.find(id);
        activity.setUuid(known != idToUuid.end() ? known->second : randomUuid());
        if (known == idToUuid.end())
            idToUuid.emplace(id, activity.getUuid());
    }

    activity.setDescription(fromUtf8(a[kDescription]));
    auto const spanReader = current ? textToSpan : legacySpan;
    // Set before the dates are read, because readLegacyDates counts the late dates from
    // getTotalFloat().
    activity.setTotalFloat(
        eitherAttribute(a, kTotalFloat, kTotalFloatOlder, activity.getTotalFloat(), spanReader));
    activity.setFreeFloat(
        eitherAttribute(a, kFreeFloat, kFreeFloatOlder, activity.getFreeFloat(), spanReader));

    char const* const startType = a[kStartTypeOlder];
    char const* const finishType = a[kFinishTypeOlder];
    // Only the pair counts, and any word but Early means actual. Another word for the start with
    // Early for the finish thus describes work under way.
    bool const typed = startType != nullptr && finishType != nullptr;
    bool const startActual = typed && std::strcmp(startType, "Early") != 0;
    bool const finishActual = typed && std::strcmp(finishType, "Early") != 0;

    CalendarPtr const calendar = calendarForOlderDates(manager, calendarNameOut);
    pt::ptime const projectStart = manager ? manager->getProjectStart() : pt::ptime(pt::not_a_date_time);
    DatePairs dates = current ? readDates(a, id, startActual, finishActual)
                              : readLegacyDates(a, id, unit, activity.getTotalFloat(), *calendar,
                                                projectStart, startActual, finishActual);
    // One missing current date replaces both. With early dates, no actual ones and only the
    // current finish missing, the start too becomes the early start. With nothing to go by, the
    // activity spans today, from midnight to midnight.
    if (!isSet(dates.currentStart) || !isSet(dates.currentFinish)) {
        pt::ptime const today = todayAtMidnight();
        dates.currentStart = isSet(dates.actualStart)  ? dates.actualStart
                             : isSet(dates.earlyStart) ? dates.earlyStart
                                                       : today;
        dates.currentFinish = isSet(dates.actualFinish)  ? dates.actualFinish
                              : isSet(dates.earlyFinish) ? dates.earlyFinish
                                                         : today + pt::hours(24);
    }
    activity.setCurrentStart(dates.currentStart);
    activity.setCurrentFinish(dates.currentFinish);
    activity.setEarlyStart(dates.earlyStart);
    activity.setEarlyFinish(dates.earlyFinish);
    activity.setLateStart(dates.lateStart);
    activity.setLateFinish(dates.lateFinish);
    activity.setActualStart(dates.actualStart);
    if (!dates.actualFinish.is_not_a_date_time())
        activity.setActualFinish(dates.actualFinish);

    // The type comes before the durations: a milestone or flag has no duration, and as a Task that is
    // nothing left to do, which would mark an unstarted milestone complete.
    activity.setType(Activity::stringToActivityType(fromUtf8(a[kType])));

    // Held back until either branch has set the other durations, since the treatment of a negative
    // count is the same for both.
    schedule::BaseSpan remaining;
    if (current) {
        activity.setOriginalDuration(requiredEither(a, kOriginalDuration, kDuration, textToSpan));
        // The first name present wins, newest first; with none of them, the current name is chosen
        // so that the failure is about that one.
        ActivityField const atCompletion = a[kDurationAtCompletion]        ? kDurationAtCompletion
                                           : a[kDurationAtCompletionOlder] ? kDurationAtCompletionOlder
                                           : a[kActualDurationOlder]       ? kActualDurationOlder
                                                                           : kDurationAtCompletion;
        activity.setDurationAtCompletion(requiredField(a, atCompletion, textToSpan));
        remaining = requiredEither(a, kRemainingDuration, kRemainingDurationOlder, textToSpan);
    } else {
        activity.setOriginalDuration(requiredField(a, kDuration, legacySpan));
        // Checked here although readLegacyDates has made similar checks: the dates may be the
        // fallbacks from above, and the count now runs in the activity's own unit, not the
        // float's.
        requireCountable(id, projectStart, activity.getCurrentStart(), unit, *calendar);
        requireCountable(id, projectStart, activity.getCurrentFinish(), unit, *calendar);
        // The duration at completion is not read from old files but counted as the working time
        // between the two current dates.
        activity.setDurationAtCompletion(calendar->virtualWithinPeriod(
            schedule::RealBasePeriod(activity.getCurrentStart(), activity.getCurrentFinish(), unit)));
        remaining = requiredField(a, kRemainingDurationOlder, legacySpan);
    }
    // The model refuses a negative remaining duration; the writer never writes one, so it is a damaged
    // file, read as nothing left to do.
    activity.setRemainingDuration(remaining.count < 0 ? schedule::BaseSpan(0, unit) : remaining);

    // Optional: without the attribute the activity keeps the progress it has once the type and
    // durations are set.
    if (a[kPhysicalPercentComplete] != nullptr)
        activity.setPhysicalPercentComplete(
            repairedPercent(requiredField(a, kPhysicalPercentComplete, textToPercent)));

    activity.setType(Activity::stringToActivityType(fromUtf8(a[kType])));
    // Through the setter again, so that a milestone's or flag's single actual date is complete.
    activity.setActualStart(activity.getActualStart());

    currency_t const budget = requiredEither(a, kTotalCost, kTotalCostOlder, textToMoney);
    char const* const explicitText = a[kExplicit];
    // A missing attribute, or any text other than exactly "true", means not explicit. The two
    // amounts, by contrast, are required in every version.
    bool const billedExplicit = explicitText != nullptr && std::strcmp(explicitText, "true") == 0;
    currency_t const billed = requiredField(a, kBilled, textToMoney);
    activity.setCost(budget);
    activity.setBilled(billed, billedExplicit);

    // Three cases: a path float as a span, an older yes or no about the longest path, or neither.
    // A yes becomes a float of 0, anything else or nothing a float of 1 unit, so only a yes puts
    // the activity on the longest path.
    if (a[kPathFloat] != nullptr) {
        activity.setPathFloat(requiredField(a, kPathFloat, spanReader));
        // Any text but "false", whatever its case, sets the flag. writeActivity writes the
        // attribute only when the flag is set, and absence leaves the activity's own state alone.
        if (char const* const invalid = a[kPathFloatInvalid])
            activity.setNegativePath(wxString::FromUTF8(invalid).CmpNoCase("false") != 0);
    } else if (char const* const longest = a[kLongestPath]) {
        activity.setPathFloat(
            schedule::BaseSpan(wxString::FromUTF8(longest).CmpNoCase("true") == 0 ? 0 : 1, unit));
    } else {
        activity.setPathFloat(schedule::BaseSpan(1, unit));
    }

    activity.setNotes(fromUtf8(a[kNotes]));
    // Files before 0.53 are not asked for a creation time; their activities keep the one they were
    // made with.
    if (current)
        activity.setCreationTime(eitherAttribute(a, kCreationTime, kCreationTimeOlder,
                                                 activity.getCreationTime(), textToDateTime));

    activity.setCostAccount(readCostAccount(a, activity, legacyAccounts, manager));

    // writeActivity puts out one constraint at most; should an element hold several, each is set
    // in turn, in file order.
    for (auto const* constraint = element->FirstChildElement("constraint"); constraint != nullptr;
         constraint = constraint->NextSiblingElement("constraint"))
        activity.setConstraint(readConstraint(constraint, version));

    readCodeAssignments(element, codesOut);

    if (tinyxml2::XMLElement const* list = element->FirstChildElement("user_defined")) {
        loadUserDefinedValues(list, library,
                              [&activity](boost::uuids::uuid const& field, UserDefinedValue const& value) {
                                  activity.setUserDefinedData(field, value);
                              });
    }
    return activity;
}

// The width is a minimum, filled up with zeros: number 3 at width 2 gives "03", number 100 gives
// "100".
wxString numbered(wxString const& stem, int number, int width)
{
    return stem + wxString::Format("%0*d", width, number);
}

// The first name of the series that neither the file nor this load uses.
using IdSet = std::unordered_set<wxString, boost::hash<wxString>>;

wxString freeId(wxString const& stem, int width, IdSet const& fileIds, ActivityManager const& manager)
{
    // Starts again at 1 on each call. Names given out earlier are passed over because their
    // activities are in the manager by then, so loadActivities has to store each activity before
    // it goes on to the next.
    for (int number = 1;; ++number) {
        wxString const id = numbered(stem, number, width);
        if (fileIds.count(id) == 0 && !manager.hasActivity(id))
            return id;
    }
}

} // namespace

// Every attribute is written before the first child element, since in XML attributes belong to the
// start tag. A null calendar stands for the default one. The codes are pointers to texts, which
// must stay alive until the call returns.
void writeActivity(XmlWriter& out, Activity const& activity, ActivityCodePairs const& codes,
                   schedule::Calendar const* calendar)
{
    out.open("activity");
    out.attribute("id", activity.getId());
    out.attribute("type", Activity::activityTypeToString(activity.getType()));
    out.attribute("description", activity.getDescription());
    writeUuid(out, "uuid", activity.getUuid());
    out.attribute("creation_time", dateTimeToText(activity.getCreationTime()));
    out.attribute("total_cost", moneyToText(activity.getBudget()));
    out.attribute("billed", moneyToText(activity.getBilled()));
    out.attribute("explicit", flagToText(activity.isBilledExplicit()));
    writeDate(out, "current_start", activity.getCurrentStart());
    writeDate(out, "current_finish", activity.getCurrentFinish());
    writeDate(out, "actual_start", activity.getActualStart());
    writeDate(out, "actual_finish", activity.getActualFinish());
    writeDate(out, "early_start", activity.getEarlyStart());
    writeDate(out, "early_finish", activity.getEarlyFinish());
    writeDate(out, "late_start", activity.getLateStart());
    writeDate(out, "late_finish", activity.getLateFinish());
    // The stored durations, not the ones a milestone's type shows, so that a duration entered before a
    // change of type survives the round trip. The remaining duration is the one progress shows: the model
    // itself puts a finished activity's at 0 on reading.
    out.attribute("original_duration", spanToText(activity.getStoredOriginalDuration()));
    out.attribute("actual_duration", spanToText(activity.getActualDuration()));
    out.attribute("duration_at_completion", spanToText(activity.getStoredDurationAtCompletion()));
    // The replacement 0 carries the activity's base unit, as does the one readActivity puts in for
    // a negative count.
    schedule::BaseSpan const remaining = activity.getRemainingDuration();
    out.attribute("remaining_duration",
                  spanToText(remaining.count > 0 ? remaining : schedule::BaseSpan(0, activity.getBaseUnit())));
    out.attribute("physical_percent_complete", percentToText(activity.getPhysicalPercentComplete()));
    // An empty name stands for the default calendar: loadActivities assigns a calendar only for a
    // name that is not empty.
    out.attribute("calendar", calendar ? calendar->name().c_str() : "");
    writeUuid(out, "cost_account", activity.getCostAccount());
    out.attribute("notes", activity.getNotes());
    out.attribute("free_float", spanToText(activity.getFreeFloat()));
    out.attribute("total_float", spanToText(activity.getTotalFloat()));
    out.attribute("path_float", spanToText(activity.getPathFloat()));
    if (activity.isNegativePath())
        out.attribute("path_float_invalid", "true");
    out.attribute("baseunit", baseUnitToText(activity.getBaseUnit()));

    Constraint const& constraint = activity.getConstraint();
    // AsSoonAsPossible gets no element, and readActivity sets no constraint on an activity whose
    // element holds none.
    if (constraint.type != AsSoonAsPossible) {
        out.open("constraint");
        out.attribute("type", Constraint::typeToString(constraint.type));
        // The scheduler passes over a constraint without a date; writing one would pin the activity to the
        // day of the save once the file is opened again.
        writeDate(out, "datetime", constraint.date);
        out.close();
    }
    // Unassigned codes get no element either; on reading, a code without one simply stays out of
    // codesOut.
    for (auto const& [code, value] : codes) {
        if (*value == ActivityCode::s_unassignedString)
            continue;
        out.open("code_assignment");
        out.attribute("code", *code);
        out.attribute("value", *value);
        out.close();
    }
    writeUserDefinedValues(out, activity.getUserDefinedData());
    out.close();
}

// The pairs point at the map's own texts, so codes must stay alive and unchanged until the element
// is written. A null calendar is allowed and writes an empty name.
bool constructActivity(tinyxml2::XMLElement* parent, Activity const& activity, ActivityCodeMap const& codes,
                       std::shared_ptr<schedule::Calendar> const& calendar)
{
    ActivityCodePairs pairs;
    for (auto const& entry : codes)
        pairs.emplace_back(&entry.first, &entry.second);
    appendWritten(parent, [&](XmlWriter& out) { writeActivity(out, activity, pairs, calendar.get()); });
    return true;
}

// Writes the list in the order given. The manager supplies what is not taken from the activity
// itself: its codes and its calendar.
void writeActivities(XmlWriter& out, std::vector<Activity const*> const& activities, ActivityManager const& manager)
{
    CodeAssignmentTable const& assignments = manager.getAllActivityCodeAssignments();
    CodeAssignmentTable::Slot nextRow = 0;
    // One vector serves all activities: clear() keeps its memory, so a long list does not allocate
    // anew for each of them.
    ActivityCodePairs codes;
    out.open("activities");
    for (Activity const* activity : activities) {
        // An activity on the default calendar gets a null pointer, not the default's name, so
        // after loading it follows whatever calendar is the default then.
        schedule::Calendar const* const calendar =
            manager.usesDefaultCalendar(activity) ? nullptr : manager.assignedCalendar(activity).get();
        // In code-name order, as the file has always listed them.
        codes.clear();
        // Without a row the activity has no codes to write, and the cleared vector stays empty.
        if (CodeAssignmentTable::Row const* row = assignments.row(activity->getId(), nextRow)) {
            for (auto const& pair : *row)
                codes.emplace_back(&assignments.codeName(pair.first), &assignments.valueName(pair.second));
            // Compares the texts the pointers lead to; comparing the pointers themselves would
            // give an order that can change from run to run.
            std::sort(codes.begin(), codes.end(), [](auto const& a, auto const& b) { return *a.first < *b.first; });
        }
        writeActivity(out, *activity, codes, calendar);
    }
    out.close();
}

// The order in the file is the one in which getAllActivities fills the list.
void writeActivities(XmlWriter& out, ActivityManager const& manager)
{
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    writeActivities(out, activities, manager);
}

// Runs the same writer and appends its output to the parent, so the DOM form cannot drift away
// from the streamed one.
bool constructActivities(tinyxml2::XMLElement* parent, std::vector<Activity const*> const& activities,
                         ActivityManager const& manager)
{
    appendWritten(parent, [&](XmlWriter& out) { writeActivities(out, activities, manager); });
    return true;
}

bool constructActivities(tinyxml2::XMLElement* storepointElement, ActivityManager const& manager)
{
    appendWritten(storepointElement, [&](XmlWriter& out) { writeActivities(out, manager); });
    return true;
}

// Reads a single element without the rest of a list. It does not test whether the ID is taken,
// does not store the activity and assigns neither calendar nor codes; the caller gets the latter
// two through the out parameters.
Activity loadActivity(tinyxml2::XMLElement const* element, ActivityCodeMap& codesOut,
                      UserDefinedFieldLibrary const& library, QuorvalVersion const& version,
                      schedule::BaseUnit defaultUnit, std::string& calendarNameOut,
                      LegacyCostAccountIds const& legacyAccounts, ActivityIdToUuid& idToUuid,
                      ActivityManager const* manager, wxString const& missingId)
{
    wxString id = fromUtf8(element->Attribute("id"));
    if (id.empty())
        id = missingId;
    return readActivity(element, id, codesOut, library, version, defaultUnit, calendarNameOut, legacyAccounts,
                        idToUuid, manager);
}

// Replaces the manager's activities and code assignments with those of the element. It returns
// false only for a version it refuses; an activity that readActivity refuses throws instead, by
// which time the old activities are already gone.
bool loadActivities(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                    ActivityManager& manager, LegacyCostAccountIds const& legacyAccounts,
                    ActivityIdToUuid& idToUuid, ElementChildren const& children)
{
    // Tested before anything is cleared, so a refused file leaves the manager as it was.
    if (version < "0.25") {
        LOG(ERROR) << "<activities> not loaded";
        return false;
    }
    // Assignments are kept by ID and outlive the activities; the element replaces them too.
    for (wxString const& id : manager.getAllActivityCodeAssignments().ids())
        manager.unassignAllCodes(id);
    manager.clearActivities();

    // A missing list counts as an empty one: the clearing above has already given the right
    // result.
    tinyxml2::XMLElement const* list = storepointElement->FirstChildElement("activities");
    if (list == nullptr)
        return true;
    optionalAttribute(list, "numitems", 0, textToInt);

    // Generated and renamed IDs must take neither an ID read so far (the manager holds those) nor one that
    // a later element brings; the file's IDs are gathered only when an ID has to be made up.
    boost::optional<IdSet> fileIds;
    // The file's IDs are read once, at the first need, and then reused. For the IDs A, A and
    // A_DUPLICATE_1 the second A becomes A_DUPLICATE_2, because the name ending in 1 still comes
    // later in the file.
    auto const freeIdFor = [&](wxString const& stem, int width) {
        if (!fileIds) {
            fileIds.emplace();
            children.forEach(*list, "activity", [&](tinyxml2::XMLElement const& element) {
                fileIds->insert(fromUtf8(element.Attribute("id")));
            });
        }
        return freeId(stem, width, *fileIds, manager);
    };

    // In older files the calendar's name serves only to count dates in readActivity; no calendar
    // is assigned from it here.
    bool const namedCalendars = version >= "0.53";
    children.forEach(*list, "activity", [&](tinyxml2::XMLElement const& child) {
        tinyxml2::XMLElement const* const element = &child;
        wxString id = fromUtf8(element->Attribute("id"));
        if (id.empty()) {
            // The first such name is ID_MISSING_01. The ID has to be settled before readActivity
            // runs, which looks up a uuid by it.
            id = freeIdFor("ID_MISSING_", 2);
        } else if (manager.hasActivity(id)) {
            wxString const renamed = freeIdFor(id + "_DUPLICATE_", 1);
            LOG(ERROR) << "Duplicate activity ID '" << activityUtf8(id) << "' renamed to '" << activityUtf8(renamed) << "'";
            id = renamed;
        }

        // Fresh for each element, so that no code or calendar name carries over from the one
        // before.
        ActivityCodeMap codes;
        std::string calendarName;
        Activity activity =
            readActivity(element, id, codes, manager.getUserDefinedFieldsLibrary(), version,
                         manager.getBaseUnit(), calendarName, legacyAccounts, idToUuid, &manager);
        // The calendar below is assigned to the activity the manager stores, not to the local one,
        // hence the returned pointer.
        Activity* stored = manager.createActivity(activity);
        if (stored == nullptr) {
            // The ID is free, so the uuid is another activity's: a copied element, most likely.
            activity.setUuid(randomUuid());
            LOG(WARNING) << "Activity '" << activityUtf8(id) << "' given the new uuid "
                         << uuidToText(activity.getUuid());
            stored = manager.createActivity(activity);
            // A second refusal is no longer explained by the uuid, so the load stops instead of
            // dropping the activity in silence.
            if (stored == nullptr)
                throw std::runtime_error("Activity " + activityUtf8(id) + " could not be added");
        }

        if (namedCalendars && !calendarName.empty()) {
            if (CalendarPtr const calendar = manager.lookupCalendar(calendarName))
                manager.assignCalendar(stored, calendar);
            else
                LOG(ERROR) << "No calendar named '" << calendarName << "' for activity '" << activityUtf8(id)
                           << "', it stays on the default calendar";
        }
        // Assigned under the final ID, so a renamed duplicate gets its own codes and leaves those
        // of the first activity alone.
        manager.assignCodes(id, codes);
    });
    return true;
}

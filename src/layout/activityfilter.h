#pragma once

// Activity filters: named lists of typed criteria that select activities, and their `filter` element in
// the project file.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

class Activity;
class ActivityManager;

namespace tinyxml2 {
class XMLElement;
}

// The kind of activity data a criterion reads; the values are those the filter editor and older code keep.
enum class CriteriaType : std::int32_t {
    String = 0,
    Number = 1,
    DateTime = 2,
    Calendar = 3,
    ActivityCode = 4
};

// Whether the value names one of the five kinds: anything else came from a subclass this code does not know
// and is neither copied nor written.
bool isKnownCriteriaType(CriteriaType type);

// One test an activity passes or fails: an activity field, an operator (the "equality") and the values of
// the kind. Field and operator are kept as the texts the editor offers and the project file stores, and are
// compared exactly.
class Criteria {
public:
    virtual ~Criteria() = default;

    // True when the activity passes. The manager is the one of the storepoint being filtered; calendars and
    // code assignments are looked up in it. Never throws: an unknown field or operator fails the criterion
    // (or reads an empty value) with a log line.
    virtual bool evaluate(Activity const* activity, ActivityManager const& manager) = 0;
    // A deep copy of the same kind.
    virtual std::unique_ptr<Criteria> clone() const = 0;

    wxString const& getField() const { return m_field; }
    CriteriaType getType() const { return m_type; }
    wxString const& getEquality() const { return m_equality; }
    bool setEquality(wxString const& equality);

protected:
    Criteria(CriteriaType type, wxString const& field, wxString const& equality);
    Criteria(Criteria const&) = default;
    Criteria& operator=(Criteria const&) = default;

private:
    wxString m_field;
    CriteriaType m_type;
    wxString m_equality;
};

// On the activity's "ID" or "Description".
class StringCriteria : public Criteria {
public:
    StringCriteria(wxString const& field, wxString const& equality, wxString const& value1,
                   wxString const& value2);
    StringCriteria(StringCriteria const&) = default;

    bool evaluate(Activity const* activity, ActivityManager const& manager) override;
    std::unique_ptr<Criteria> clone() const override;

    wxString const& getValue1() const { return m_value1; }
    wxString const& getValue2() const { return m_value2; }
    bool setValue1(wxString const& value);
    bool setValue2(wxString const& value);

private:
    wxString m_value1;
    // The upper end of a range.
    wxString m_value2;
};

// On a duration's or float's count ("Original Duration", "Remaining Duration", "Free Float", "Total
// Float", "Path Float") or on "Percent Complete" (0 to 100).
class NumberCriteria : public Criteria {
public:
    NumberCriteria(wxString const& field, wxString const& equality, double value1, double value2);
    NumberCriteria(NumberCriteria const&) = default;

    bool evaluate(Activity const* activity, ActivityManager const& manager) override;
    std::unique_ptr<Criteria> clone() const override;

    double getValue1() const { return m_value1; }
    double getValue2() const { return m_value2; }
    bool setValue1(double value);
    bool setValue2(double value);

private:
    double m_value1;
    double m_value2;
};

// On one of the activity's dates or on the span between a pair of them ("Current Dates", "Early Start",
// "Actual Dates", ...).
class DateTimeCriteria : public Criteria {
public:
    DateTimeCriteria(wxString const& field, wxString const& equality, boost::posix_time::ptime const& value1,
                     boost::posix_time::ptime const& value2);
    DateTimeCriteria(DateTimeCriteria const&) = default;

    bool evaluate(Activity const* activity, ActivityManager const& manager) override;
    std::unique_ptr<Criteria> clone() const override;

    boost::posix_time::ptime const& getValue1() const { return m_value1; }
    boost::posix_time::ptime const& getValue2() const { return m_value2; }
    bool setValue1(boost::posix_time::ptime const& value);
    bool setValue2(boost::posix_time::ptime const& value);

private:
    boost::posix_time::ptime m_value1;
    // The end of a range.
    boost::posix_time::ptime m_value2;
};

// On the name of the calendar that governs the activity.
class CalendarCriteria : public Criteria {
public:
    CalendarCriteria(wxString const& field, wxString const& equality, wxString const& calendar);
    CalendarCriteria(CalendarCriteria const&) = default;

    bool evaluate(Activity const* activity, ActivityManager const& manager) override;
    std::unique_ptr<Criteria> clone() const override;

    wxString const& getCalendar() const { return m_calendar; }
    bool setCalendar(wxString const& calendar);

private:
    wxString m_calendar;
};

// On the value the activity has for one activity code; the field is the code's name.
class ActivityCodeCriteria : public Criteria {
public:
    ActivityCodeCriteria(wxString const& field, wxString const& equality, wxString const& value);
    ActivityCodeCriteria(ActivityCodeCriteria const&) = default;

    // Clears the valid flag, for good, when the operator is not one of the two code operators.
    bool evaluate(Activity const* activity, ActivityManager const& manager) override;
    std::unique_ptr<Criteria> clone() const override;

    bool isValid() const { return m_valid; }
    wxString const& getValue() const { return m_value; }
    bool setValue(wxString const& value);

private:
    bool m_valid = true;
    wxString m_value;
};

// A named selection rule: every criterion must pass (matches all) or one passing is enough. A filter owns
// its criteria; copies own copies.
class ActivityFilter {
public:
    ActivityFilter();
    ActivityFilter(wxString const& name, bool matchesAll);
    ActivityFilter(ActivityFilter const& other);
    ActivityFilter& operator=(ActivityFilter const& other);
    ActivityFilter(ActivityFilter&&) noexcept;
    ActivityFilter& operator=(ActivityFilter&&) noexcept;
    ~ActivityFilter();

    wxString const& getName() const { return m_name; }
    bool getMatchesAll() const { return m_matchesAll; }

    // Appends a copy; the caller keeps its own. A criterion of a kind outside the five is refused.
    bool addCriteria(Criteria const* criteria);
    void removeCriteria();
    // The filter's own criteria in order; the filter keeps them.
    bool getAllCriteria(std::vector<Criteria*>& out);
    bool getAllCriteria(std::vector<Criteria const*>& out) const;
    // Adopts the given criteria in order. Own criteria that are not among them are destroyed, so pointers
    // taken from getAllCriteria and handed back stay alive. Null and repeated pointers are skipped.
    bool setAllCriteria(std::vector<Criteria*>& criteria);

    // Adds to out (not cleared) every activity of in that passes. The manager is the activity manager of
    // the storepoint the activities belong to. An activity-code criterion whose operator turns out to be
    // invalid is removed from this filter at its first evaluation.
    void filter(ActivityManager const& manager, std::unordered_set<Activity const*> const* in,
                std::unordered_set<Activity const*>* out);

    // Appends one `filter` element to parent.
    bool serializeFilter(tinyxml2::XMLElement* parent) const;
    // Replaces name, matching mode and criteria with those of a `filter` (or older `activityfilter`)
    // element. Criteria of unknown kinds are skipped; values that do not read become 0 or not-a-date-time.
    bool deserializeFilter(tinyxml2::XMLElement const* element);

    // The attributes of one `criteria` element per kind.
    static void serializeStringCriteria(StringCriteria const* criteria, tinyxml2::XMLElement* element);
    static void serializeNumberCriteria(NumberCriteria const* criteria, tinyxml2::XMLElement* element);
    static void serializeDateCriteria(DateTimeCriteria const* criteria, tinyxml2::XMLElement* element);
    static void serializeCalendarCriteria(CalendarCriteria const* criteria, tinyxml2::XMLElement* element);
    static void serializeActivityCodeCriteria(ActivityCodeCriteria const* criteria,
                                              tinyxml2::XMLElement* element);
    static std::unique_ptr<StringCriteria> deserializeStringCriteria(tinyxml2::XMLElement const* element);
    static std::unique_ptr<NumberCriteria> deserializeNumberCriteria(tinyxml2::XMLElement const* element);
    static std::unique_ptr<DateTimeCriteria> deserializeDateCriteria(tinyxml2::XMLElement const* element);
    static std::unique_ptr<ActivityCodeCriteria>
    deserializeActivityCodeCriteria(tinyxml2::XMLElement const* element);
    static std::unique_ptr<CalendarCriteria> deserializeCalendarCriteria(tinyxml2::XMLElement const* element);

private:
    void copyCriteriaFrom(ActivityFilter const& other);

    std::vector<std::unique_ptr<Criteria>> m_criteria;
    wxString m_name;
    bool m_matchesAll = true;
};

// The date-time text of filter values, "%a, %d %b %Y %H:%M:%S" in English whatever the locale and without
// any zone shift ("Mon, 05 Jan 2009 08:00:00"); a fraction of a second follows as "." and six digits only
// when it is not zero, and the special values are written as the project file writes them elsewhere.
std::string filterDateTimeToText(boost::posix_time::ptime const& time);
// The inverse; weekday and month names in any case. None when the text is not such a date-time.
boost::optional<boost::posix_time::ptime> textToFilterDateTime(std::string const& text);

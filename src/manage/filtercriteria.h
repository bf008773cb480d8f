#pragma once

// The vocabulary of the filter editor, apart from its window: the fields a criterion can test and the kind
// each makes, the operators of each kind, how a number is shown in a value box, the fresh criterion a chosen
// field starts, and the unique names of the filter library.

#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "layout/activityfilter.h"

class ActivityManager;

// The 24 fixed field texts in the order the field choice lists them.
std::vector<wxString> const& filter_fixed_fields();
// The fixed fields, then the name of each of the manager's activity codes in its order.
std::vector<wxString> filter_field_choices(ActivityManager const* manager);
// The kind a chosen field makes, by exact comparison: the text fields, the number fields, the date fields,
// "Calendar", and any other text is an activity code's name.
CriteriaType filter_field_kind(wxString const& field);
// The operators of a kind, in the order the equality choice lists them.
std::vector<wxString> const& filter_operators(CriteriaType kind);
// "Within Range" or "Not Within Range".
bool is_range_operator(wxString const& equality);

// A number as its value box shows it: a whole number without decimals, others with two decimals when two
// show it exactly, else with as many digits as it takes to read back the same number.
wxString format_filter_number(double value);
// The box's text read as a number in the C locale; none when it does not read as a whole (empty, letters,
// a half-typed number).
boost::optional<double> read_filter_number(wxString const& text);

// The criterion a freshly chosen field starts with: "Is Equal To" and the kind's defaults (a single space
// for both texts, 0 for both numbers, today at midnight for both dates, no calendar, no code value).
std::unique_ptr<Criteria> new_filter_criteria(wxString const& field, boost::posix_time::ptime const& today);

// The name itself when no filter of the library has it (case matters), else the first of "name 1",
// "name 2", ... that none has.
wxString unique_filter_name(std::vector<ActivityFilter> const& library, wxString const& name);

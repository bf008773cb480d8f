/*
 * Supplies the field names, operators, number texts, starting criteria and unique names that a
 * filter editor works with. The fixed field lists do double duty: joined, they form the choice
 * list, and searched one by one, they tell which kind of criterion a field makes. That kind then
 * selects the operator list and the class of the new criterion. Numbers go out through
 * format_filter_number and come back through read_filter_number, both with a decimal point
 * whatever the user's locale. The lists are function-local statics, so the references handed out
 * stay valid.
 */
#include "manage/filtercriteria.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/activitycode.h"
#include "model/activitymanager.h"

namespace {

std::vector<wxString> const& text_fields()
{
    static std::vector<wxString> const fields{"ID", "Description"};
    return fields;
}

std::vector<wxString> const& number_fields()
{
    static std::vector<wxString> const fields{"Original Duration", "Remaining Duration", "Percent Complete",
                                              "Free Float",        "Total Float",        "Path Float"};
    return fields;
}

std::vector<wxString> const& date_fields()
{
    static std::vector<wxString> const fields{
        "Actual Dates", "Actual Start",    "Actual Finish",   "Current Dates",    "Current Start",
        "Current Finish", "Early Dates",   "Early Start",     "Early Finish",     "Late Dates",
        "Late Start",   "Late Finish",     "Estimated Dates", "Estimated Start",  "Estimated Finish"};
    return fields;
}

bool among(std::vector<wxString> const& texts, wxString const& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The C library writes the user's decimal separator; the criteria's texts are read in the C locale.
std::string c_format(char const* format, double value)
{
    // The longest text comes from "%.0f": the largest double has 309 digits, which with a sign and
    // the terminator still fits in 400.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text(buffer);
    // None of the formats asks for digit grouping, so a comma here can only be the decimal
    // separator.
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    return text;
}

// True only when the whole text parses and gives the identical double. std::from_chars ignores the
// locale, so the text must already have a decimal point, as c_format provides.
bool reads_back(std::string const& text, double value)
{
    double back = 0.0;
    char const* const end = text.data() + text.size();
    auto const result = std::from_chars(text.data(), end, back);
    return result.ec == std::errc() && result.ptr == end && back == value;
}

} // namespace

std::vector<wxString> const& filter_fixed_fields()
{
    static std::vector<wxString> const fields = [] {
        std::vector<wxString> all = text_fields();
        all.push_back("Calendar");
        all.insert(all.end(), number_fields().begin(), number_fields().end());
        all.insert(all.end(), date_fields().begin(), date_fields().end());
        return all;
    }();
    return fields;
}

std::vector<wxString> filter_field_choices(ActivityManager const* manager)
{
    std::vector<wxString> choices = filter_fixed_fields();
    // With no manager the choices are just the fixed fields.
    if (manager != nullptr)
        for (auto const& code : manager->getActivityCodes())
            choices.push_back(code->getCode());
    return choices;
}

// The fixed lists are searched first, so an activity code that shares its name with a fixed field
// gets that field's kind.
CriteriaType filter_field_kind(wxString const& field)
{
    if (among(text_fields(), field))
        return CriteriaType::String;
    if (among(number_fields(), field))
        return CriteriaType::Number;
    if (among(date_fields(), field))
        return CriteriaType::DateTime;
    if (field == "Calendar")
        return CriteriaType::Calendar;
    return CriteriaType::ActivityCode;
}

std::vector<wxString> const& filter_operators(CriteriaType kind)
{
    static std::vector<wxString> const text{"Contains",        "Does Not Contain", "Is Equal To",
                                            "Is Not Equal To", "Within Range",     "Not Within Range"};
    static std::vector<wxString> const number{"Greater Than",    "Greater Than Or Equal To",
                                              "Less Than",       "Less Than Or Equal To",
                                              "Is Equal To",     "Is Not Equal To",
                                              "Within Range",    "Not Within Range"};
    static std::vector<wxString> const date{"Later Than",      "Earlier Than", "Is Equal To",
                                            "Is Not Equal To", "Within Range", "Not Within Range"};
    static std::vector<wxString> const equality{"Is Equal To", "Is Not Equal To"};
    switch (kind) {
    case CriteriaType::String:
        return text;
    case CriteriaType::Number:
        return number;
    case CriteriaType::DateTime:
        return date;
    // Calendar and activity code criteria can only be compared for equality.
    default:
        return equality;
    }
}

bool is_range_operator(wxString const& equality)
{
    return equality == "Within Range" || equality == "Not Within Range";
}

wxString format_filter_number(double value)
{
    // Infinity and NaN are handled first: infinity equals its own floor, and NaN compares unequal
    // even to itself, so it could never pass reads_back.
    if (!std::isfinite(value))
        return wxString::FromUTF8(c_format("%g", value));
    // Whole numbers print without decimals however large they are; "%.0f" is exact for every whole double.
    if (value == std::floor(value))
        return wxString::FromUTF8(c_format("%.0f", value));
    // 2.5 becomes "2.50" and is accepted; 1234.567 becomes "1234.57", which reads back as another
    // number, so the loop below takes over.
    std::string const twoDecimals = c_format("%.2f", value);
    if (reads_back(twoDecimals, value))
        return wxString::FromUTF8(twoDecimals);
    // Tries significant digits from few to many and keeps the first exact text. For 1234.567,
    // three digits give "1.23e+03", which fails, and seven give "1234.567". Seventeen are enough
    // to identify a double.
    for (int digits = 3; digits <= 17; ++digits) {
        std::string const text = c_format(("%." + std::to_string(digits) + "g").c_str(), value);
        if (reads_back(text, value))
            return wxString::FromUTF8(text);
    }
    return wxString::FromUTF8(c_format("%.17g", value));
}

boost::optional<double> read_filter_number(wxString const& text)
{
    double value = 0.0;
    // ToCDouble must consume the whole text, so "1.5" gives 1.5 while "1.5x" and "1,5" give none.
    if (text.empty() || !text.ToCDouble(&value))
        return boost::none;
    return value;
}

std::unique_ptr<Criteria> new_filter_criteria(wxString const& field, boost::posix_time::ptime const& today)
{
    // This operator is in the list of each kind, so the fresh criterion starts with one that
    // filter_operators offers.
    wxString const equality = "Is Equal To";
    switch (filter_field_kind(field)) {
    case CriteriaType::String:
        return std::make_unique<StringCriteria>(field, equality, " ", " ");
    case CriteriaType::Number:
        return std::make_unique<NumberCriteria>(field, equality, 0.0, 0.0);
    case CriteriaType::DateTime:
        return std::make_unique<DateTimeCriteria>(field, equality, today, today);
    case CriteriaType::Calendar:
        return std::make_unique<CalendarCriteria>(field, equality, wxString());
    default:
        return std::make_unique<ActivityCodeCriteria>(field, equality, wxString());
    }
}

wxString unique_filter_name(std::vector<ActivityFilter> const& library, wxString const& name)
{
    auto const taken = [&library](wxString const& candidate) {
        return std::any_of(library.begin(), library.end(),
                           [&candidate](ActivityFilter const& filter) { return filter.getName() == candidate; });
    };
    wxString candidate = name;
    // Each try is built from the original name, not the last candidate, so suffixes do not pile
    // up. With "A" and "A 1" in the library, "A" becomes "A 2".
    for (long counter = 1; taken(candidate); ++counter)
        candidate = wxString::FromUTF8(name.utf8_string() + " " + std::to_string(counter));
    return candidate;
}

/*
 * Converts between the texts of the activity editor's fields and durations, percentages and
 * amounts. The readers work on the UTF-8 bytes, answer false on a bad text and write their output
 * argument only at the very end, so a refused text leaves the caller's value alone. Range rules
 * for durations are apart from reading them: a text is read first, then its count is tested, and
 * two functions word the refusals.
 */
#include "editing/activityfieldtext.h"

#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

#include <wx/intl.h>

namespace {

// A leading NUL counts as blank too, because strchr also finds the terminator of its list.
bool startsWithBlank(std::string const& text)
{
    return !text.empty() && std::strchr(" \t\n\r\v\f", text.front()) != nullptr;
}

} // namespace

bool read_duration_text(wxString const& text, std::int64_t& count)
{
    std::string const bytes = text.utf8_string();
    std::size_t i = 0;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    if (i == bytes.size())
        return false;
    // The negative side reaches one further than the positive: -9223372036854775808 is read,
    // +9223372036854775808 is not.
    std::uint64_t const limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; i < bytes.size(); ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
        unsigned const digit = static_cast<unsigned>(bytes[i] - '0');
        // Tested before multiplying, so the magnitude never wraps. With the positive limit,
        // 922337203685477580 may still take a 7 but not an 8.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negated as unsigned, because 2^63 has no positive signed counterpart to negate.
    count = negative ? static_cast<std::int64_t>(std::uint64_t(0) - magnitude)
                     : static_cast<std::int64_t>(magnitude);
    return true;
}

// Texts such as "-5" or "3000000000" can be read and are turned down only here; 2147483647 is the
// largest count accepted.
bool is_duration_count(std::int64_t count)
{
    return count >= 0 && count <= std::numeric_limits<std::int32_t>::max();
}

wxString duration_refusal_text(wxString const& typed, wxString const& field)
{
    return wxString::Format(_("\"%s\" in %s is not a duration. Enter a whole number from 0, such as 5."),
                            typed, field);
}

wxString duration_schedule_refusal_text(wxString const& typed, wxString const& field, wxString const& problem)
{
    return wxString::Format(_("\"%s\" in %s cannot be scheduled: %s."), typed, field, problem);
}

bool read_percent_text(wxString const& text, percent_t& fraction)
{
    std::string const bytes = text.utf8_string();
    if (bytes.empty() || startsWithBlank(bytes))
        return false;
    std::istringstream in(bytes);
    in.imbue(std::locale::classic());
    double number = 0.0;
    if (!(in >> std::noskipws >> number))
        return false;
    // Reads up to a NUL rather than a line end, so a line break after the number is also left
    // over: "50%" passes, "50 %" and "50%%" do not.
    std::string rest;
    std::getline(in, rest, '\0');
    if (!rest.empty() && rest != "%")
        return false;
    // Only NaN differs from itself; the two comparisons after it turn away the infinities.
    if (!(number == number) || number > std::numeric_limits<double>::max() ||
        number < std::numeric_limits<double>::lowest())
        return false;
    fraction = percent_t(number / 100.0);
    return true;
}

bool read_amount_text(wxString const& text, currency_t& amount)
{
    std::string const bytes = text.utf8_string();
    if (bytes.empty() || startsWithBlank(bytes))
        return false;
    std::istringstream in(bytes);
    currency_t read;
    if (!(in >> read))
        return false;
    // Nothing may follow the number.
    if (in.peek() != std::istringstream::traits_type::eof())
        return false;
    amount = read;
    return true;
}

wxString duration_text(schedule::BaseSpan const& span)
{
    return wxString::Format("%d", static_cast<int>(span.count));
}

wxString percent_text(percent_t fraction)
{
    std::ostringstream out;
    // A new stream takes the global locale, whose decimal comma or digit grouping could otherwise
    // get into the text.
    out.imbue(std::locale::classic());
    out << fraction;
    return wxString::FromUTF8(out.str());
}

wxString amount_text(currency_t amount)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << amount;
    return wxString::FromUTF8(out.str());
}

boost::posix_time::ptime day_of(boost::posix_time::ptime const& instant)
{
    if (instant.is_special())
        return instant;
    return boost::posix_time::ptime(instant.date());
}

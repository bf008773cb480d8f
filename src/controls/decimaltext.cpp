/*
 * Turns typed text into a number in two steps: a lone decimal comma becomes a point where the
 * user's locale writes one, then a reader without a locale must take the whole text.
 */
#include "controls/decimaltext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

bool userWritesDecimalComma()
{
    if (std::strcmp(nl_langinfo(RADIXCHAR), ",") == 0)
        return true;
    // The empty name asks the environment for the session's locale; the process's own locale stays
    // as it is.
    locale_t const session = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (session == static_cast<locale_t>(nullptr))
        return false;
    bool const comma = std::strcmp(nl_langinfo_l(RADIXCHAR, session), ",") == 0;
    freelocale(session);
    return comma;
}

wxString decimalPointText(wxString const& text)
{
    if (text.Freq(',') != 1 || text.Find('.') != wxNOT_FOUND || !userWritesDecimalComma())
        return text;
    wxString point = text;
    point.Replace(",", ".");
    return point;
}

boost::optional<double> readDecimalNumber(wxString const& text)
{
    // The C library's and the streams' readers follow a locale; this one reads the same everywhere.
    std::string const bytes = decimalPointText(text).utf8_string();
    // from_chars refuses a leading plus, so it is stepped over; "+-5" must not pass as -5 that
    // way.
    std::size_t const from = !bytes.empty() && bytes[0] == '+' ? 1 : 0;
    if (from == bytes.size() || (from == 1 && bytes[1] == '-'))
        return boost::none;
    double value = 0.0;
    char const* const end = bytes.data() + bytes.size();
    auto const result = std::from_chars(bytes.data() + from, end, value);
    // In "12-3" reading stops at the minus, short of the end; "inf" is read but is not finite.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return boost::none;
    return value;
}

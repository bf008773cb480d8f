#include "resources/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <boost/lexical_cast.hpp>

boost::optional<double> readResourceNumber(wxString const& text)
{
    std::string const bytes = text.utf8_string();
    double value = 0.0;
    if (!boost::conversion::try_lexical_convert(bytes, value) || !std::isfinite(value))
        return boost::none;
    return value;
}

boost::optional<currency_t> readResourceMoney(wxString const& text)
{
    boost::optional<double> const number = readResourceNumber(text);
    if (!number)
        return boost::none;
    // A plain decimal text is read digit by digit; an exponent form only through its double.
    std::istringstream in(text.utf8_string());
    in.imbue(std::locale::classic());
    currency_t amount;
    if (in >> amount && in.peek() == std::char_traits<char>::eof())
        return amount;
    double const thousandths = std::trunc(*number * 1000.0);
    if (!(std::fabs(thousandths) < 9.2e18))
        return boost::none;
    return currency_t(static_cast<std::int64_t>(thousandths));
}

namespace {

wxString nonFinite(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

// snprintf follows LC_NUMERIC; the texts here are always written with a point.
std::string printed(char const* format, int precision, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    std::string text(buffer);
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    return text;
}

} // namespace

wxString resourceNumberText(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    return wxString::FromAscii(printed("%.*g", 17, value).c_str());
}

wxString losslessNumberText(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    for (int precision = 1; precision < 17; ++precision) {
        std::string const text = printed("%.*g", precision, value);
        double back = 0.0;
        if (boost::conversion::try_lexical_convert(text, back) && back == value)
            return wxString::FromAscii(text.c_str());
    }
    return resourceNumberText(value);
}

wxString allocationDisplayText(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (std::fabs(value) < 0.000001)
        return "0";
    // Negative figures are shown by their magnitude's rule with the sign kept.
    int const exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    int const decimals = exponent >= 0 ? 0 : -exponent;
    return wxString::FromAscii(printed("%.*f", decimals, value).c_str());
}

#include "resources/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

#include <wx/intl.h>

boost::optional<currency_t> readResourceMoney(wxString const& text)
{
    boost::optional<double> const number = readDecimalNumber(text);
    if (!number)
        return boost::none;
    // A plain decimal text is read digit by digit; an exponent form only through its double.
    std::istringstream in(decimalPointText(text).utf8_string());
    in.imbue(std::locale::classic());
    currency_t amount;
    if (in >> amount && in.peek() == std::char_traits<char>::eof())
        return amount;
    double const thousandths = std::trunc(*number * 1000.0);
    if (!(std::fabs(thousandths) < 9.2e18))
        return boost::none;
    return currency_t(static_cast<std::int64_t>(thousandths));
}

bool isAllocation(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

boost::optional<double> readAllocation(wxString const& text)
{
    boost::optional<double> const value = readDecimalNumber(text);
    if (!value || !isAllocation(*value))
        return boost::none;
    return value;
}

wxString allocationRefusal(wxString const& resourceName)
{
    return wxString::Format(_("The allocation of %s must be a number of 0 or more, such as 2.5. The resource "
                              "assignments were not changed."),
                            resourceName);
}

wxString quantityText(double value, wxString const& unitsLabel)
{
    // Only the program's own word has a known singular; a label the user wrote is shown as written.
    wxString const label =
        unitsLabel == "units" ? wxString(wxPLURAL("unit", "units", value == 1.0 ? 1 : 2)) : unitsLabel;
    return losslessNumberText(value) + " " + label;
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
    // The shortest digits that read back as the value, written out as a plain decimal: "80", "48500", "0.25"
    // as the user would type them. Only magnitudes no one types get the exponent form, which stays short.
    double const magnitude = std::fabs(value);
    bool const plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e15);
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::general);
    return wxString::FromAscii(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

wxString resourceMoneyText(currency_t amount)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << amount;
    return wxString::FromAscii(text.str().c_str());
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

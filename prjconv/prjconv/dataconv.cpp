/*
 * Writes amounts as currency text and reads them back through the standard money facets.
 * project_moneypunct supplies the symbol, separators and layout, and takes effect once installed
 * in the locale passed to curtow or wtocur. An amount is 100 times finer than the hundredths the
 * facets handle, so curtow divides by 100 and wtocur multiplies; curtow rounds away what is finer
 * than a hundredth.
 */
#include "prjconv/prjconv/dataconv.h"

#include <cmath>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace mpp {

// The reference count of 0 leaves deletion to the last locale that holds the facet.
project_moneypunct::project_moneypunct(const std::string& symbol, int position_, int fracDigits,
                                       const std::string& thousands, const std::string& decimal)
    : std::moneypunct<char, false>(std::size_t(0)), currency_symbol(symbol), position(position_),
      frac_digits(fracDigits), thousands_separator(thousands), decimal_separator(decimal)
{
}

char project_moneypunct::do_decimal_point() const
{
    return decimal_separator.empty() ? '\0' : decimal_separator[0];
}

char project_moneypunct::do_thousands_sep() const
{
    return thousands_separator.empty() ? '\0' : thousands_separator[0];
}

std::string project_moneypunct::do_grouping() const
{
    // Without a separator grouping is off, so the null character from do_thousands_sep is not put
    // out.
    return thousands_separator.empty() ? std::string() : std::string(1, '\3');
}

std::string project_moneypunct::do_curr_symbol() const
{
    return currency_symbol;
}
std::string project_moneypunct::do_positive_sign() const
{
    return std::string();
}
std::string project_moneypunct::do_negative_sign() const
{
    return "-";
}
int project_moneypunct::do_frac_digits() const
{
    return frac_digits;
}
std::money_base::pattern project_moneypunct::do_pos_format() const
{
    return layout();
}
std::money_base::pattern project_moneypunct::do_neg_format() const
{
    return layout();
}

std::money_base::pattern project_moneypunct::layout() const
{
    pattern p;
    // For -5.00 and $ the results are -5.00$ for 0, -5.00 $ for 2, $ -5.00 for 3 and $-5.00 for
    // every other value.
    switch (position) {
    case 0:
        p.field[0] = sign, p.field[1] = value, p.field[2] = symbol, p.field[3] = none;
        break;
    case 2:
        p.field[0] = sign, p.field[1] = value, p.field[2] = space, p.field[3] = symbol;
        break;
    case 3:
        p.field[0] = symbol, p.field[1] = space, p.field[2] = sign, p.field[3] = value;
        break;
    default:
        p.field[0] = symbol, p.field[1] = sign, p.field[2] = value, p.field[3] = none;
        break;
    }
    return p;
}

std::string curtow(long long amount, const std::locale& locale)
{
    std::ostringstream out;
    out.imbue(locale);
    out.setf(std::ios_base::showbase);
    // The facet takes whole hundredths; given as digits with the unit's zero in front, a fraction of a unit
    // reads 0.50 rather than .50.
    const long double hundredths = std::round(static_cast<long double>(static_cast<double>(amount) / 100.0));
    std::string digits = std::to_string(static_cast<long long>(std::fabs(hundredths)));
    const int fraction = std::use_facet<std::moneypunct<char, false>>(locale).frac_digits();
    // An amount of 5000 gives the digits 50; with two fraction digits one zero is added, and 050
    // prints as 0.50.
    if (fraction >= 0 && digits.size() < static_cast<size_t>(fraction) + 1)
        digits.insert(0, static_cast<size_t>(fraction) + 1 - digits.size(), '0');
    // The sign goes on after padding, so the zeros land behind it. An amount of -30 rounds to zero
    // and gets no minus.
    if (hundredths < 0)
        digits.insert(0, "-");
    std::use_facet<std::money_put<char>>(locale).put(std::ostreambuf_iterator<char>(out), false, out, ' ',
                                                     digits);
    return out.str();
}

long long wtocur(const std::string& text, const std::locale& locale)
{
    std::istringstream in(text);
    in.imbue(locale);
    // On reading, this flag makes the currency symbol required.
    in.setf(std::ios_base::showbase);
    long double units = 0;
    std::ios_base::iostate state = std::ios_base::goodbit;
    std::use_facet<std::money_get<char>>(locale).get(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), false, in, state, units);
    // Reaching the end of the text sets eofbit, which is no error.
    if (state & std::ios_base::failbit)
        throw std::invalid_argument("invalid currency value");
    // The text 1.23 arrives here as 123 and returns 12300.
    return static_cast<long long>(std::trunc(units * 100));
}

} // namespace mpp

#include "model/common.h"

#include <boost/uuid/random_generator.hpp>

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include <boost/container_hash/hash.hpp>
#include <wx/datetime.h>
#include <wx/hashmap.h>

namespace {

// Numbers in project files and typed fields are read the same whatever locale the stream carries.
// Only the ios_base part is switched: the stream buffer keeps its own locale and conversion state.
class ClassicNumbers {
public:
    explicit ClassicNumbers(std::ios_base& stream)
        : m_stream(stream), m_previous(stream.imbue(std::locale::classic()))
    {
    }
    ~ClassicNumbers() { m_stream.imbue(m_previous); }
    ClassicNumbers(ClassicNumbers const&) = delete;
    ClassicNumbers& operator=(ClassicNumbers const&) = delete;

private:
    std::ios_base& m_stream;
    std::locale m_previous;
};

// Converting an out-of-range double to an integer is undefined behaviour; a product that large is clamped
// to the nearest representable value, and a NaN (a division by zero) counts as nothing.
template <typename Int> Int clampToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are powers of two, so these doubles are exact.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
    if (value >= upper)
        return std::numeric_limits<Int>::max();
    if (value <= lower)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

currency_t truncatedProduct(double thousandths)
{
    return currency_t(clampToInteger<std::int64_t>(std::trunc(thousandths)));
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

percent_t operator+(percent_t a, percent_t b)
{
    return percent_t(a.value() + b.value());
}

percent_t operator-(percent_t a, percent_t b)
{
    return percent_t(a.value() - b.value());
}

percent_t operator*(percent_t a, percent_t b)
{
    return percent_t(a.value() * b.value());
}

percent_t operator/(percent_t a, percent_t b)
{
    return percent_t(a.value() / b.value());
}

bool operator<(percent_t a, percent_t b)
{
    return a.value() < b.value();
}

bool operator>(percent_t a, percent_t b)
{
    return a.value() > b.value();
}

bool operator==(percent_t a, percent_t b)
{
    return a.value() == b.value();
}

bool operator!=(percent_t a, percent_t b)
{
    return !(a == b);
}

schedule::BaseSpan operator*(schedule::BaseSpan const& span, percent_t p)
{
    double const product = static_cast<double>(span.count) * p.value();
    double const rounded = span.count > 0 ? std::floor(product) : std::ceil(product);
    return schedule::BaseSpan(clampToInteger<std::int32_t>(rounded), span.unit);
}

std::ostream& operator<<(std::ostream& os, percent_t p)
{
    // Large enough for any double in fixed notation.
    char buffer[400];
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, p.value() * 100.0, std::chars_format::fixed, 0);
    std::string text(buffer, result.ptr);
    text += '%';
    return os << text;
}

std::istream& operator>>(std::istream& is, percent_t& p)
{
    double number = 0.0;
    {
        ClassicNumbers classic(is);
        is >> number;
    }
    if (!is)
        return is;

    // A number at the very end of the text needs no sign.
    std::string word = "%";
    if (!is.eof() && is.peek() != std::istream::traits_type::eof()) {
        is >> word;
        if (!is)
            return is;
    }
    bool const atEnd = is.eof() || is.peek() == std::istream::traits_type::eof();
    if (word != "%" || !atEnd) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    p = percent_t(number / 100.0);
    return is;
}

currency_t operator+(currency_t a, currency_t b)
{
    return currency_t(a.value() + b.value());
}

currency_t operator-(currency_t a, currency_t b)
{
    return currency_t(a.value() - b.value());
}

bool operator<(currency_t a, currency_t b)
{
    return a.value() < b.value();
}

bool operator>(currency_t a, currency_t b)
{
    return a.value() > b.value();
}

bool operator==(currency_t a, currency_t b)
{
    return a.value() == b.value();
}

bool operator!=(currency_t a, currency_t b)
{
    return !(a == b);
}

currency_t operator*(currency_t amount, percent_t p)
{
    return truncatedProduct(static_cast<double>(amount.value()) * p.value());
}

currency_t operator*(currency_t amount, double factor)
{
    return truncatedProduct(static_cast<double>(amount.value()) * factor);
}

currency_t operator/(currency_t amount, double divisor)
{
    return truncatedProduct(static_cast<double>(amount.value()) / divisor);
}

std::ostream& operator<<(std::ostream& os, currency_t amount)
{
    // Integer arithmetic keeps the text exact; a third decimal appears only when the amount has one, since
    // two decimals would lose it on the way to the project file and back.
    std::int64_t const value = amount.value();
    std::uint64_t const magnitude =
        value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t const thousandths = magnitude % 1000;

    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    text += '.';
    std::string fraction = std::to_string(thousandths + 1000).substr(1);
    if (thousandths % 10 == 0)
        fraction.pop_back();
    text += fraction;
    return os << text;
}

std::istream& operator>>(std::istream& is, currency_t& amount)
{
    std::istream::sentry sentry(is);
    if (!sentry)
        return is;

    using traits = std::istream::traits_type;
    std::streambuf& buffer = *is.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    auto current = [&buffer, &state] {
        int const c = buffer.sgetc();
        if (traits::eq_int_type(c, traits::eof()))
            state |= std::ios_base::eofbit;
        return c;
    };
    auto fail = [&is, &state]() -> std::istream& {
        is.setstate(state | std::ios_base::failbit);
        return is;
    };

    int c = current();
    bool const leadingMinus = c == '-';

    std::int64_t whole = 0;
    if (c != '.') {
        bool const negative = c == '-';
        if (c == '-' || c == '+') {
            buffer.sbumpc();
            c = current();
        }
        // Accumulate the magnitude in unsigned arithmetic so that the most negative amount still fits.
        std::uint64_t const limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
        std::uint64_t magnitude = 0;
        bool tooLarge = false;
        int digits = 0;
        while (isDigit(c)) {
            unsigned const digit = static_cast<unsigned>(c - '0');
            if (magnitude > (limit - digit) / 10)
                tooLarge = true;
            else
                magnitude = magnitude * 10 + digit;
            ++digits;
            buffer.sbumpc();
            c = current();
        }
        if (digits == 0 || tooLarge)
            return fail();
        whole = negative ? static_cast<std::int64_t>(std::uint64_t(0) - magnitude)
                         : static_cast<std::int64_t>(magnitude);
    }

    bool malformed = false;
    std::int64_t fraction = 0;
    if (!(state & std::ios_base::eofbit)) {
        int const separator = buffer.sbumpc();
        if (separator != '.') {
            malformed = true;
        } else {
            // Tenths, hundredths and thousandths; further digits are below the smallest amount that can be
            // held and are truncated toward zero.
            static int const weights[] = {100, 10, 1};
            int position = 0;
            for (c = current(); isDigit(c); c = current()) {
                if (position < 3)
                    fraction += (c - '0') * weights[position++];
                buffer.sbumpc();
            }
        }
    }
    if (whole < 0 || (whole == 0 && leadingMinus))
        fraction = -fraction;

    std::int64_t total = 0;
    if (__builtin_mul_overflow(whole, std::int64_t(1000), &total) ||
        __builtin_add_overflow(total, fraction, &total))
        return fail();

    // A text with something other than a decimal point after the whole part still delivers its whole
    // part, but the failed stream tells the caller to reject the text.
    amount = currency_t(total);
    if (malformed)
        state |= std::ios_base::failbit;
    is.setstate(state);
    return is;
}

wxString formatMoney(currency_t amount, bool)
{
    double const units = std::fabs(static_cast<double>(amount.value())) / 1000.0;
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, units, std::chars_format::fixed, 2);
    std::string const plain(buffer, result.ptr);

    std::string::size_type const point = plain.find('.');
    std::string const integer = plain.substr(0, point);
    std::string grouped;
    for (std::string::size_type i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += ',';
        grouped += integer[i];
    }
    std::string text = "$" + grouped + plain.substr(point);
    if (amount.value() < 0)
        text = "(" + text + ")";
    return wxString::FromUTF8(text);
}

std::size_t hash_value(wxString const& s)
{
    return wxStringHash::stringHash(s.wc_str());
}

std::size_t hash_value(wxDateTime const& dt)
{
    wxLongLong const value = dt.GetValue();
    std::size_t seed = 0;
    boost::hash_combine(seed, static_cast<std::int32_t>(value.GetHi()));
    boost::hash_combine(seed, static_cast<std::uint32_t>(value.GetLo()));
    return seed;
}

bool SchedulingOptions::actuals() const
{
    return method != SchedulingMethod::StatusOnMaster || useActuals;
}

bool SchedulingOptions::dataDate() const
{
    return method != SchedulingMethod::StatusOnMaster || useDataDate;
}

bool SchedulingOptions::constraints() const
{
    return method != SchedulingMethod::StatusOnMaster || useConstraints;
}

boost::uuids::uuid randomUuid()
{
    // Each thread keeps a generator seeded once from the system's entropy source: asking the system for
    // every uuid costs a system call per activity when a file of 100,000 activities is read.
    thread_local boost::uuids::random_generator_mt19937 generator;
    return generator();
}

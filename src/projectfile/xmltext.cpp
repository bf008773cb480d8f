#include "projectfile/xmltext.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include <glog/logging.h>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

template <typename Target> [[noreturn]] void refuse()
{
    throw boost::bad_lexical_cast(typeid(std::string), typeid(Target));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string const& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

int digitsValue(std::string const& text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// A decimal number as its significant digits and a power of ten: value = digits x 10^exponent, negated
// when negative. Leading zeros are dropped, so the digits are empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit before the exponent; nothing else,
// not even blanks.
bool parseDecimal(std::string const& text, Decimal& out)
{
    std::size_t i = 0;
    out = Decimal();
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        out.negative = text[i++] == '-';
    bool anyDigit = false;
    long long fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        char const c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (!out.digits.empty() || c != '0')
                out.digits += c;
            if (inFraction)
                ++fractionDigits;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == text.size())
            return false;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i]))
                return false;
            // Far beyond any double; stop growing so that a long exponent cannot overflow.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return false;
    // Digits dropped as leading zeros of the fraction still shift the point.
    out.exponent = exponent - fractionDigits;
    return true;
}

// The double nearest to the decimal value, correctly rounded.
double decimalAsDouble(Decimal const& decimal)
{
    if (decimal.digits.empty())
        return decimal.negative ? -0.0 : 0.0;
    std::string const text =
        (decimal.negative ? "-" : "") + decimal.digits + "e" + std::to_string(decimal.exponent);
    double value = 0.0;
    auto const result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        refuse<double>();
    return value;
}

// "%.17g" of the decimal digits x 10^exponent, where digits holds the 17 significant digits with the first
// one before the point (the scientific form's mantissa without its point).
std::string formatG17(bool negative, std::string digits, int exponent)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = negative ? "-" : "";
    if (digits == "0")
        return text + "0";
    if (exponent < -4 || exponent >= 17) {
        text += digits[0];
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        return text + buffer;
    }
    if (exponent < 0)
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    std::size_t const integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return text + digits + std::string(integerDigits - digits.size(), '0');
    return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string toChars(double value, std::chars_format format, int precision)
{
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

// A whole number from digits x 10^exponent, rounded half away from zero; false when it does not fit.
bool decimalToInt64(Decimal const& decimal, std::int64_t& out)
{
    if (decimal.digits.empty()) {
        out = 0;
        return true;
    }
    unsigned __int128 magnitude = 0;
    unsigned __int128 const limit =
        static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + (decimal.negative ? 1 : 0);
    long long const kept = static_cast<long long>(decimal.digits.size()) + decimal.exponent;
    if (kept > 19)
        return false;
    for (long long i = 0; i < kept; ++i) {
        char const digit =
            i < static_cast<long long>(decimal.digits.size()) ? decimal.digits[std::size_t(i)] : '0';
        magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
    }
    // The first digit dropped decides the rounding; a negative kept count means it is a leading zero.
    if (kept >= 0 && kept < static_cast<long long>(decimal.digits.size()) &&
        decimal.digits[std::size_t(kept)] >= '5')
        magnitude += 1;
    if (magnitude > limit)
        return false;
    out = decimal.negative ? static_cast<std::int64_t>(-static_cast<__int128>(magnitude))
                           : static_cast<std::int64_t>(magnitude);
    return true;
}

template <typename Value> std::string streamed(Value const& value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

template <typename Value> Value destreamed(std::string const& text, Value value)
{
    std::istringstream is(text);
    is.imbue(std::locale::classic());
    if (!(is >> value) || is.peek() != std::istringstream::traits_type::eof())
        refuse<Value>();
    return value;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string dateTimeToText(pt::ptime const& time)
{
    if (time.is_not_a_date_time())
        return "not-a-date-time";
    if (time.is_pos_infinity())
        return "+infinity";
    if (time.is_neg_infinity())
        return "-infinity";
    // The year, month and day in one conversion (each of the date's own accessors converts again), kept
    // for the next date: an activity's dates mostly fall on a few days.
    thread_local gr::date::date_int_type lastDay = 0;
    thread_local gr::date::ymd_type lastYmd(1400, 1, 1);
    gr::date const date = time.date();
    if (date.day_number() != lastDay) {
        lastYmd = date.year_month_day();
        lastDay = date.day_number();
    }
    gr::date::ymd_type const day = lastYmd;
    pt::time_duration const clock = time.time_of_day();
    // Every date of a file goes through here: digits by hand, as "%04d%02d%02dT%02d%02d%02d" prints them
    // for the years a date holds (1400 to 9999).
    int const year = int(day.year);
    std::string text;
    if (year < 0 || year > 9999) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02d", year, int(day.month),
                      int(day.day), int(clock.hours()), int(clock.minutes()), int(clock.seconds()));
        text = buffer;
    } else {
        char buffer[15];
        auto const two = [&buffer](int at, int value) {
            buffer[at] = char('0' + value / 10);
            buffer[at + 1] = char('0' + value % 10);
        };
        two(0, year / 100);
        two(2, year % 100);
        two(4, int(day.month));
        two(6, int(day.day));
        buffer[8] = 'T';
        two(9, int(clock.hours()));
        two(11, int(clock.minutes()));
        two(13, int(clock.seconds()));
        text.assign(buffer, sizeof buffer);
    }
    long long const micros = static_cast<long long>(clock.fractional_seconds()) * 1000000LL /
                             static_cast<long long>(pt::time_duration::ticks_per_second());
    if (micros != 0) {
        char fraction[24];
        std::snprintf(fraction, sizeof fraction, ".%06lld", micros);
        text += fraction;
    }
    return text;
}

pt::ptime textToDateTime(std::string const& text)
{
    if (text == "not-a-date-time")
        return pt::ptime(pt::not_a_date_time);
    if (text == "+infinity")
        return pt::ptime(pt::pos_infin);
    if (text == "-infinity")
        return pt::ptime(pt::neg_infin);
    if (!allDigits(text, 0, 8))
        refuse<pt::ptime>();
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    long long micros = 0;
    if (text.size() != 8) {
        if (text[8] != 'T' || !allDigits(text, 9, 6))
            refuse<pt::ptime>();
        hours = digitsValue(text, 9, 2);
        minutes = digitsValue(text, 11, 2);
        seconds = digitsValue(text, 13, 2);
        if (text.size() != 15) {
            std::size_t const fraction = text.size() - 16;
            if (text[15] != '.' || fraction < 1 || fraction > 6 || !allDigits(text, 16, fraction))
                refuse<pt::ptime>();
            micros = digitsValue(text, 16, fraction);
            for (std::size_t i = fraction; i < 6; ++i)
                micros *= 10;
        }
    }
    // The date library checks the day itself; the clock needs the same care, or 25:00 would slip into the
    // next day.
    gr::date const day(static_cast<unsigned short>(digitsValue(text, 0, 4)),
                       static_cast<unsigned short>(digitsValue(text, 4, 2)),
                       static_cast<unsigned short>(digitsValue(text, 6, 2)));
    if (hours > 23 || minutes > 59 || seconds > 59)
        throw std::out_of_range("Time of day out of range in date-time " + text);
    return pt::ptime(day, pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds) +
                              pt::microseconds(micros));
}

// Spans and units are the most frequent values of a file: they are written directly, as the stream
// operators would write them, because a string stream per value costs more than the rest of an element.
std::string spanToText(schedule::BaseSpan const& span)
{
    if (!schedule::isValidBaseUnit(span.unit))
        return streamed(span);
    // The unit's two words, made once: "day" for a count of 1 or -1, "days" for any other.
    static std::array<std::array<std::string, 2>, schedule::BaseUnitCount> const words = [] {
        std::array<std::array<std::string, 2>, schedule::BaseUnitCount> made;
        for (int unit = 0; unit < schedule::BaseUnitCount; ++unit) {
            if (schedule::isValidBaseUnit(schedule::BaseUnit(unit))) {
                made[unit][0] = schedule::formattedBaseUnit(schedule::BaseUnit(unit), true, 1);
                made[unit][1] = schedule::formattedBaseUnit(schedule::BaseUnit(unit), true, 2);
            }
        }
        return made;
    }();
    std::string const& word = words[span.unit][span.count == 1 || span.count == -1 ? 0 : 1];
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text - 1, span.count).ptr;
    *end = ' ';
    std::string result;
    result.reserve(std::size_t(end + 1 - text) + word.size());
    result.append(text, end + 1).append(word);
    return result;
}

namespace {

// Counts beyond this reach past the years a date can hold in every unit, and their sums and negations would
// overflow: a file's count is limited to it, and said so.
constexpr std::int32_t kMostSpanCount = std::int32_t(1) << 30;

schedule::BaseSpan withinCountRange(schedule::BaseSpan span, std::string const& text)
{
    if (span.count > kMostSpanCount || span.count < -kMostSpanCount) {
        LOG(WARNING) << "Span \"" << text << "\" out of range, limited to " << kMostSpanCount << " units";
        span.count = span.count > 0 ? kMostSpanCount : -kMostSpanCount;
    }
    return span;
}

} // namespace

schedule::BaseSpan textToSpan(std::string const& text)
{
    // The form the writer produces is read directly; anything else goes through the stream reader, which
    // decides what is accepted.
    std::int32_t count = 0;
    char const* const first = text.data();
    char const* const last = first + text.size();
    auto const [end, error] = std::from_chars(first, last, count);
    if (error == std::errc() && end != first && end + 1 < last && *end == ' ') {
        std::string const word(end + 1, last);
        for (int unit = schedule::Seconds; unit <= schedule::Years; ++unit) {
            if (word == schedule::formattedBaseUnit(schedule::BaseUnit(unit), true, count))
                return withinCountRange(schedule::BaseSpan(count, schedule::BaseUnit(unit)), text);
        }
    }
    return withinCountRange(destreamed(text, schedule::BaseSpan()), text);
}

std::string baseUnitToText(schedule::BaseUnit unit)
{
    if (!schedule::isValidBaseUnit(unit))
        return streamed(unit);
    std::string text = schedule::formattedBaseUnit(unit, false, 0);
    return text;
}

schedule::BaseUnit textToBaseUnit(std::string const& text)
{
    // The writer's own words are read directly, as textToSpan reads its form; anything else goes through the
    // stream reader, which decides what is accepted.
    for (int unit = schedule::Seconds; unit <= schedule::Years; ++unit) {
        if (schedule::isValidBaseUnit(schedule::BaseUnit(unit)) &&
            text == baseUnitToText(schedule::BaseUnit(unit)))
            return schedule::BaseUnit(unit);
    }
    return destreamed(text, schedule::Days);
}

std::string realToText(double value)
{
    return toChars(value, std::chars_format::general, 17);
}

double textToReal(std::string const& text)
{
    // from_chars takes no plus sign; the C library's readers did.
    std::size_t const from = (!text.empty() && text[0] == '+') ? 1 : 0;
    double value = 0.0;
    auto const result = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (from == text.size() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        (from == 1 && text[1] == '-'))
        refuse<double>();
    return value;
}

std::string moneyToText(currency_t amount)
{
    std::string const text = realToText(static_cast<double>(amount.value()) / 1000.0);
    Decimal decimal;
    std::int64_t back = 0;
    if (parseDecimal(text, decimal) &&
        decimalToInt64(Decimal{decimal.negative, decimal.digits, decimal.exponent + 3}, back) &&
        back == amount.value())
        return text;
    // Beyond what a double carries to the thousandth: every digit, so that nothing is lost.
    std::int64_t const value = amount.value();
    unsigned long long const magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string fraction = std::to_string(magnitude % 1000);
    fraction = std::string(3 - fraction.size(), '0') + fraction;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 1000) +
           (fraction.empty() ? "" : "." + fraction);
}

currency_t textToMoney(std::string const& text)
{
    Decimal decimal;
    if (!parseDecimal(text, decimal))
        refuse<currency_t>();
    decimal.exponent += 3;
    std::int64_t thousandths = 0;
    if (!decimalToInt64(decimal, thousandths))
        refuse<currency_t>();
    return currency_t(thousandths);
}

namespace {

// The 17 significant digits of the fraction's exact value, then the point moved two places.
std::string exactPercentText(double fraction)
{
    std::string const scientific = toChars(fraction, std::chars_format::scientific, 16);
    bool const negative = scientific[0] == '-';
    std::size_t const mantissa = negative ? 1 : 0;
    std::size_t const e = scientific.find('e');
    std::string const digits =
        scientific.substr(mantissa, 1) + scientific.substr(mantissa + 2, e - mantissa - 2);
    int const exponent = std::stoi(scientific.substr(e + 1)) + 2;
    return formatG17(negative, digits, exponent);
}

} // namespace

std::string percentToText(percent_t percent)
{
    double const fraction = percent.value();
    if (std::isnan(fraction) || std::isinf(fraction))
        return realToText(fraction);
    // The exact form costs several conversions and most activities share a few values (0 above all): the
    // text of the last value is kept, by its bits so that -0 keeps its own.
    thread_local std::uint64_t lastBits = 0;
    thread_local std::string lastText;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &fraction, sizeof bits);
    if (lastText.empty() || bits != lastBits) {
        lastText = exactPercentText(fraction);
        lastBits = bits;
    }
    return lastText;
}

percent_t textToPercent(std::string const& text)
{
    Decimal decimal;
    if (parseDecimal(text, decimal)) {
        decimal.exponent -= 2;
        return percent_t(decimalAsDouble(decimal));
    }
    // Only the special values are left: nan and the infinities are what they are, divided or not.
    return percent_t(textToReal(text));
}

std::string uuidToText(boost::uuids::uuid const& uuid)
{
    return boost::uuids::to_string(uuid);
}

boost::uuids::uuid textToUuid(std::string const& text)
{
    if (text.size() != 36)
        refuse<boost::uuids::uuid>();
    boost::uuids::uuid uuid{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                refuse<boost::uuids::uuid>();
            ++i;
            continue;
        }
        int const high = hexValue(text[i]);
        int const low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            refuse<boost::uuids::uuid>();
        uuid.data[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return uuid;
}

std::string flagToText(bool flag)
{
    return flag ? "true" : "false";
}

bool textToFlag(std::string const& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    refuse<bool>();
}

std::int32_t textToInt(std::string const& text)
{
    std::size_t const from = (!text.empty() && text[0] == '+') ? 1 : 0;
    std::int32_t value = 0;
    auto const result = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (from == text.size() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        (from == 1 && text[1] == '-'))
        refuse<std::int32_t>();
    return value;
}

std::uint32_t textToUnsigned(std::string const& text)
{
    std::size_t const from = (!text.empty() && text[0] == '+') ? 1 : 0;
    std::uint32_t value = 0;
    // from_chars refuses a minus sign for unsigned targets.
    auto const result = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (from == text.size() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        refuse<std::uint32_t>();
    return value;
}

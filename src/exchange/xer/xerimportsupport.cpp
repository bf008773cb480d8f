/*
 * Turns the text fields of a staged file into numbers and model strings. The two integer parsers
 * share wholeNumber, which splits a text into sign and magnitude, and then apply their 32-bit
 * ranges; decimals go through std::from_chars. A text that is no number as a whole gives
 * boost::none, not the part that could be read.
 */
#include "exchange/xer/xerimportsupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "exchange/xer/xer.h"

namespace xer {

namespace {

// Sign and magnitude of a whole decimal number; false for anything else or more than 64 bits.
bool wholeNumber(std::string_view text, bool& negative, std::uint64_t& magnitude)
{
    std::size_t pos = 0;
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) {
        return false;
    }
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        char const c = text[pos];
        if (c < '0' || c > '9') {
            return false;
        }
        // Tested before the multiplication and with room for a digit 9, so that the next step
        // cannot wrap round and pass a long number off as a small one.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

} // namespace

boost::optional<std::uint32_t> parseUnsigned(std::string_view text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!wholeNumber(text, negative, magnitude) || magnitude > std::numeric_limits<std::uint32_t>::max()) {
        return boost::none;
    }
    auto const value = static_cast<std::uint32_t>(magnitude);
    // The subtraction wraps: "-1" gives 4294967295 and "-4294967295" gives 1.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

boost::optional<std::int32_t> parseSigned(std::string_view text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!wholeNumber(text, negative, magnitude)) {
        return boost::none;
    }
    std::int64_t const value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return boost::none;
    }
    return static_cast<std::int32_t>(value);
}

boost::optional<double> parseDecimal(std::string_view text)
{
    char const* begin = text.data();
    char const* const end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value = 0.0;
    auto const [ptr, ec] = std::from_chars(begin, end, value);
    // The number has to use up the text, so "1.5x" is refused; std::isfinite is needed because
    // std::from_chars also accepts "inf" and "nan".
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return boost::none;
    }
    return value;
}

wxString fromXerText(std::string_view text)
{
    // Most texts of a file are short plain ASCII (IDs, most names): widened byte by byte, as the UTF-8
    // reading would give them, without the converter's passes.
    wchar_t wide[128];
    // NUL, DEL and the bytes of multi-byte characters fail this test; DEL has to, because a pair
    // of them marks a line break.
    if (text.size() <= std::size(wide) &&
        std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7f; })) {
        std::copy(text.begin(), text.end(), wide);
        return wxString(wide, text.size());
    }
    if (text.find(LineBreak) == std::string_view::npos) {
        return wxString::FromUTF8(text.data(), text.size());
    }
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Pairs are taken from the left: three DEL bytes give a line feed and one DEL. UTF-8 has
        // no such byte inside a longer character, so none is split.
        if (text[i] == '\x7f' && i + 1 < text.size() && text[i + 1] == '\x7f') {
            plain += '\n';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return wxString::FromUTF8(plain.data(), plain.size());
}

} // namespace xer

/*
 * Cuts an activity ID into runs of digits and other characters and rebuilds, compares and hashes
 * the result. split turns the text into UTF-8 and fills the component list from left to right, and
 * the stream operator joins the list again. The methods that produce a new ID change the last
 * number in a copy, so the original keeps its value. Equality, order and hash work on the
 * components rather than the original text, so IDs that differ only in leading zeros, such as A01
 * and A1, are equal.
 */
#include "model/activityidcomponents.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <boost/container_hash/hash.hpp>
#include <glog/logging.h>
#include <wx/string.h>

namespace {

// Works on single UTF-8 bytes: those of a multi-byte character lie outside this range, so such a
// character is never cut in two.
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number component nearest the end, or null when there is none.
template <typename Components>
auto lastNumberIn(Components& components) -> decltype(std::get_if<std::uint32_t>(&components.front()))
{
    // Searching from the back leaves trailing text in place: A10-B raised by 5 becomes A15-B.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        if (auto number = std::get_if<std::uint32_t>(&*it))
            return number;
    }
    return nullptr;
}

// The ID as UTF-8: an ASCII one (most are) narrowed as it is, without the converter.
std::string idUtf8(wxString const& id)
{
    std::wstring const& wide = id.ToStdWstring();
    if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return c > 0 && c < 0x80; }))
        return std::string(wide.begin(), wide.end());
    return id.utf8_string();
}

} // namespace

ActivityIdComponents ActivityIdComponents::split(wxString const& id)
{
    std::string const text = idUtf8(id);
    // The run count below starts at 1, which holds only for a text with at least one character.
    if (text.empty()) {
        LOG(ERROR) << "Could not split id '" << text << "'";
        throw std::runtime_error("Could not split id");
    }

    ActivityIdComponents result;
    // Room for every run at once: each change between digit and other starts one.
    std::size_t runs = 1;
    // PH2-030 changes at H2, 2- and -0, which gives four runs.
    for (std::size_t i = 1; i < text.size(); ++i)
        runs += isAsciiDigit(text[i]) != isAsciiDigit(text[i - 1]) ? 1 : 0;
    result.m_components.reserve(runs);
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        std::string::size_type end = pos;
        if (!isAsciiDigit(text[pos])) {
            while (end < text.size() && !isAsciiDigit(text[end]))
                ++end;
            result.m_components.emplace_back(text.substr(pos, end - pos));
            pos = end;
            continue;
        }

        // Leading zeros do not count against the limit: only the value has to fit in 32 bits.
        std::uint64_t value = 0;
        bool fits = true;
        while (end < text.size() && isAsciiDigit(text[end])) {
            value = value * 10 + static_cast<unsigned>(text[end] - '0');
            // Checked after each digit, so the value multiplied next is at most 4294967295 and the
            // 64-bit product cannot overflow.
            if (value > std::numeric_limits<std::uint32_t>::max()) {
                fits = false;
                break;
            }
            ++end;
        }
        // For A4294967296-B7 the components are A and 4294967296-B7, so the 7 is not seen as a
        // number.
        if (!fits) {
            // A run too large for a number ends the split: the rest of the ID is kept as one text.
            result.m_components.emplace_back(text.substr(pos));
            break;
        }
        // The cast picks the number alternative of the variant and loses nothing, as the value
        // fits; 030 is stored as 30.
        result.m_components.emplace_back(static_cast<std::uint32_t>(value));
        pos = end;
    }
    return result;
}

ActivityIdComponents ActivityIdComponents::increment(int n) const
{
    ActivityIdComponents result(*this);
    // The pointer reaches into the copy's own list. A negative n counts down through unsigned
    // wrapping: 10 with -1 gives 9.
    if (auto number = lastNumberIn(result.m_components))
        *number += static_cast<std::uint32_t>(n);
    else
        result.m_components.emplace_back(static_cast<std::uint32_t>(n));
    return result;
}

ActivityIdComponents ActivityIdComponents::replaceLastNumber(unsigned v) const
{
    ActivityIdComponents result(*this);
    // ActivityIdOrder uses this for a midpoint: between A10 and A14, with an increment of 10, it
    // sets 12.
    if (auto number = lastNumberIn(result.m_components))
        *number = v;
    else
        result.m_components.emplace_back(static_cast<std::uint32_t>(v));
    return result;
}

unsigned ActivityIdComponents::lastNumber() const
{
    auto number = lastNumberIn(m_components);
    // A result of 0 can also mean that the last number is itself 0.
    return number ? *number : 0;
}

bool ActivityIdComponents::stringMatch(ActivityIdComponents const& other) const
{
    auto ownText = m_components.begin();
    auto otherText = other.m_components.begin();
    auto const isText = [](Component const& c) { return std::holds_alternative<std::string>(c); };
    for (;;) {
        ownText = std::find_if(ownText, m_components.end(), isText);
        otherText = std::find_if(otherText, other.m_components.end(), isText);
        // Both lists must run out of texts together: A10 does not match A10-B, but A matches A5,
        // since numbers are skipped even where only one side has them.
        if (ownText == m_components.end() || otherText == other.m_components.end())
            return ownText == m_components.end() && otherText == other.m_components.end();
        if (*ownText != *otherText)
            return false;
        ++ownText;
        ++otherText;
    }
}

bool ActivityIdComponents::operator==(ActivityIdComponents const& other) const
{
    return m_components == other.m_components;
}

bool ActivityIdComponents::operator!=(ActivityIdComponents const& other) const
{
    return !(*this == other);
}

bool ActivityIdComponents::operator<(ActivityIdComponents const& other) const
{
    return m_components < other.m_components;
}

std::size_t hash_value(ActivityIdComponents const& components)
{
    // Must stay in step with operator==: equal components have to give equal hashes.
    std::size_t seed = 0;
    for (auto const& component : components.m_components) {
        if (auto number = std::get_if<std::uint32_t>(&component)) {
            boost::hash_combine(seed, *number);
        } else {
            std::string const& text = std::get<std::string>(component);
            // Reading the bytes as signed char keeps the hash independent of whether plain char is
            // signed on the platform.
            auto const bytes = reinterpret_cast<signed char const*>(text.data());
            boost::hash_combine(seed, boost::hash_range(bytes, bytes + text.size()));
        }
    }
    return seed;
}

std::ostream& operator<<(std::ostream& os, ActivityIdComponents const& components)
{
    // Built as one text so that the stream's locale cannot group the digits.
    std::string id;
    for (auto const& component : components.m_components) {
        if (auto number = std::get_if<std::uint32_t>(&component))
            id += std::to_string(*number);
        else
            id += std::get<std::string>(component);
    }
    // A single insertion also makes a field width set on the stream apply to the whole ID, not to
    // its first run.
    return os << id;
}

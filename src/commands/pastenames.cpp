#include "commands/pastenames.h"

#include <cstdint>
#include <limits>

#include "model/texttrim.h"

namespace {

// The name cut before its trailing digits, and those digits as a number. Digits beyond the signed 32-bit
// range count as no number at all, so the search starts over at 1 after the whole name.
bool splitTrailingNumber(std::string const& name, std::string& base, std::int64_t& number)
{
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    if (start == name.size())
        return false;
    std::int64_t value = 0;
    for (std::size_t i = start; i < name.size(); ++i) {
        value = value * 10 + (name[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    base = name.substr(0, start);
    number = value;
    return true;
}

} // namespace

wxString freeResourceName(wxString const& name, std::function<bool(wxString const&)> const& taken)
{
    std::string const text = name.utf8_string();
    std::string base;
    std::int64_t number = 1;
    if (!splitTrailingNumber(text, base, number)) {
        base = text;
        if (base.empty() || base.back() != ' ')
            base += ' ';
        number = 1;
    }
    while (true) {
        wxString const candidate = wxString::FromUTF8(base + std::to_string(number));
        if (!taken(candidate))
            return candidate;
        ++number;
    }
}

std::string freeCalendarName(std::string const& name, std::function<bool(std::string const&)> const& taken)
{
    std::string base;
    std::int64_t number = 1;
    if (splitTrailingNumber(name, base, number))
        ++number;
    else
        base = name;
    base = trimmed(base);
    while (true) {
        std::string const candidate = base + " " + std::to_string(number);
        if (!taken(candidate))
            return candidate;
        ++number;
    }
}

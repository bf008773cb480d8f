#include "editing/renumberids.h"

#include <cstdint>
#include <sstream>

#include "model/activityidcomponents.h"

namespace {

// Whether every run of digits fits an unsigned 32-bit number.
bool numbers_fit(wxString const& text)
{
    std::uint64_t value = 0;
    bool inNumber = false;
    for (wxUniChar const c : text) {
        if (c >= '0' && c <= '9') {
            value = (inNumber ? value * 10 : 0) + static_cast<unsigned>(c - '0');
            inNumber = true;
            if (value > UINT32_MAX)
                return false;
        } else {
            inNumber = false;
        }
    }
    return true;
}

bool has_digit(wxString const& text)
{
    for (wxUniChar const c : text) {
        if (c >= '0' && c <= '9')
            return true;
    }
    return false;
}

wxString text_of(ActivityIdComponents const& components)
{
    std::ostringstream out;
    out << components;
    return wxString::FromUTF8(out.str());
}

} // namespace

boost::optional<std::vector<wxString>> renumber_id_list(wxString const& base, int increment, std::size_t count,
                                                        OtherIds const& others)
{
    if (increment < 1)
        increment = 1;
    wxString start = base;
    if (!has_digit(start))
        start << increment;
    if (!numbers_fit(start))
        return boost::none;
    ActivityIdComponents const components = ActivityIdComponents::split(start);
    // Text runs hold no digit, so the last digit run of the rebuilt base is its last number: every new ID is
    // the text around it with the count in its place, which spares splitting and rebuilding each one.
    wxString const first = text_of(components);
    std::size_t end = first.length();
    while (end > 0 && !(first[end - 1] >= '0' && first[end - 1] <= '9'))
        --end;
    std::size_t begin = end;
    while (begin > 0 && first[begin - 1] >= '0' && first[begin - 1] <= '9')
        --begin;
    wxString const head = first.substr(0, begin);
    wxString const tail = first.substr(end);
    std::uint64_t number = components.lastNumber();
    std::vector<wxString> result;
    result.reserve(count);
    while (result.size() < count) {
        // Past 2^32 the count would wrap to IDs given before.
        if (number > UINT32_MAX)
            return boost::none;
        wxString text = head;
        text << static_cast<unsigned long long>(number);
        text << tail;
        number += static_cast<unsigned>(increment);
        if (others.count(text) == 0)
            result.push_back(std::move(text));
    }
    return result;
}

boost::optional<RenumberActivitiesCommand::IdMap> renumber_ids(wxString const& base, int increment,
                                                              std::vector<boost::uuids::uuid> const& uuids,
                                                              OtherIds const& others)
{
    auto const ids = renumber_id_list(base, increment, uuids.size(), others);
    if (!ids)
        return boost::none;
    RenumberActivitiesCommand::IdMap result;
    for (std::size_t i = 0; i < uuids.size(); ++i)
        result.emplace(uuids[i], (*ids)[i]);
    return result;
}

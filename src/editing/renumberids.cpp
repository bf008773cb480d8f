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

boost::optional<RenumberActivitiesCommand::IdMap> renumber_ids(wxString const& base, int increment,
                                                              std::vector<boost::uuids::uuid> const& uuids,
                                                              OtherIds const& others)
{
    RenumberActivitiesCommand::IdMap result;
    if (increment < 1)
        increment = 1;
    wxString start = base;
    if (!has_digit(start))
        start << increment;
    if (!numbers_fit(start))
        return boost::none;
    ActivityIdComponents components = ActivityIdComponents::split(start);
    // Set once the count has passed 2^32: the next ID would wrap to one given before.
    bool exhausted = false;
    for (boost::uuids::uuid const& uuid : uuids) {
        for (;;) {
            if (exhausted)
                return boost::none;
            ActivityIdComponents const current = components;
            components = components.increment(increment);
            exhausted = components.lastNumber() < current.lastNumber();
            wxString const text = text_of(current);
            if (others.count(text) == 0) {
                result.emplace(uuid, text);
                break;
            }
        }
    }
    return result;
}

#include "exchangeoptions/importnotices.h"

#include "exchangeoptions/noticename.h"

namespace qvlexch {

void ImportNotices::add(std::string const& what, std::string const& item)
{
    auto const found = m_index.emplace(what, m_cases.size());
    if (found.second) {
        m_cases.push_back(Case{what, 0, {}});
    }
    Case& entry = m_cases[found.first->second];
    ++entry.count;
    if (!item.empty() && entry.items.size() < kItemsShown) {
        entry.items.push_back(noticeName(item));
    }
}

std::string ImportNotices::text() const
{
    std::string out;
    for (Case const& entry : m_cases) {
        if (!out.empty()) {
            out += '\n';
        }
        out += entry.what;
        if (entry.count > 1) {
            out += " (" + std::to_string(entry.count) + ")";
        }
        for (std::size_t i = 0; i < entry.items.size(); ++i) {
            out += (i == 0 ? ": " : ", ") + entry.items[i];
        }
        if (!entry.items.empty() && entry.count > entry.items.size()) {
            out += ", ...";
        }
    }
    return out;
}

std::string ImportNotices::message(std::string const& format, std::string const& fileName) const
{
    return "Some of the " + format + " file '" + fileName +
           "' was imported otherwise than it stands, or left out:\n\n" + text();
}

std::string cutShortNotice(std::string const& howItEnds)
{
    return howItEnds + ": it seems cut short, and whatever followed is not imported";
}

} // namespace qvlexch

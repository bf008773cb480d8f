#include "exchangeoptions/importnotices.h"

#include "exchangeoptions/noticename.h"

namespace qvlexch {

void ImportNotices::add(std::string const& what, std::string const& item)
{
    addItem(what, item, true);
}

void ImportNotices::addWhole(std::string const& what, std::string const& item)
{
    addItem(what, item, false);
}

void ImportNotices::addItem(std::string const& what, std::string const& item, bool cut)
{
    auto const found = m_index.emplace(what, m_cases.size());
    if (found.second) {
        m_cases.push_back(Case{what, 0, {}});
    }
    Case& entry = m_cases[found.first->second];
    ++entry.count;
    if (!item.empty() && entry.items.size() < kItemsShown) {
        entry.items.push_back(cut ? noticeName(item) : item);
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

std::string westernTextNotice(std::string const& which)
{
    return which + " read as Western European (Windows-1252) text, and may be garbled";
}

std::string otherCodePageNotice()
{
    return westernTextNotice("Texts most likely written in another code page,");
}

std::string numberedNotice(std::size_t count, std::string const& first, std::string const& last)
{
    if (count == 1)
        return "1 activity numbered by the import: " + noticeName(first);
    return std::to_string(count) + " activities numbered by the import, from " + noticeName(first) + " to " +
           noticeName(last);
}

} // namespace qvlexch

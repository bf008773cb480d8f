/*
 * Gathers the notices of an import and renders them as text. Every add goes through addCase, which
 * finds or creates the case of a wording and counts it; the caller then decides whether the item
 * is listed too. text() walks the cases in the order they were first met, and message() puts a
 * lead in front. The free functions only build wordings and touch no state.
 */
#include "exchangeoptions/importnotices.h"

#include <algorithm>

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

ImportNotices::Case& ImportNotices::addCase(std::string const& what)
{
    // The size before the push is the new case's index; for a known wording emplace changes
    // nothing and yields the old index. Indices stay valid when the vector grows, but the returned
    // reference lasts only until another case is added.
    auto const found = m_index.emplace(what, m_cases.size());
    if (found.second) {
        m_cases.push_back(Case{what, 0, {}, {}, false});
    }
    Case& entry = m_cases[found.first->second];
    ++entry.count;
    return entry;
}

void ImportNotices::addTallied(std::string const& what, std::string const& item)
{
    Case& entry = addCase(what);
    std::string const name = noticeName(item);
    // Names are compared after the cut, so long items that share their first 40 characters share
    // one tally.
    auto const shown = std::find(entry.items.begin(), entry.items.end(), name);
    if (shown != entry.items.end()) {
        ++entry.tallies[static_cast<std::size_t>(shown - entry.items.begin())];
    } else if (entry.items.size() < kItemsShown) {
        entry.items.push_back(name);
        entry.tallies.push_back(1);
    } else {
        entry.more = true;
    }
}

void ImportNotices::addItem(std::string const& what, std::string const& item, bool cut)
{
    Case& entry = addCase(what);
    // An empty item, or one past the fifth, still counts as a case. Repeated items are listed
    // again here.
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
            if (i < entry.tallies.size() && entry.tallies[i] > 1) {
                out += " (" + std::to_string(entry.tallies[i]) + ")";
            }
        }
        // Seven plain cases with five items listed end in an ellipsis. A tallied case needs its
        // flag, as repeats alone raise the count: 42 cases of one field and 1 of another make 43
        // for two items, with nothing hidden.
        bool const more = entry.tallies.empty() ? entry.count > entry.items.size() : entry.more;
        if (!entry.items.empty() && more) {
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

namespace {

std::string codePageTextNotice(std::string const& which, std::string const& codePage)
{
    return which + " read as " + codePage + " text, and may be garbled";
}

} // namespace

std::string westernTextNotice(std::string const& which)
{
    return codePageTextNotice(which, "Western European (Windows-1252)");
}

std::string otherCodePageNotice(std::string const& codePage)
{
    return codePageTextNotice("Texts most likely written in another code page,", codePage);
}

std::string leftOutNotice(std::string const& what, std::string const& why)
{
    return what + " left out (" + why + ")";
}

std::string numberedNotice(std::size_t count, std::string const& first, std::string const& last)
{
    if (count == 1)
        return "1 activity numbered by the import: " + noticeName(first);
    return std::to_string(count) + " activities numbered by the import, from " + noticeName(first) + " to " +
           noticeName(last);
}

} // namespace qvlexch

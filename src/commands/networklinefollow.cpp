/*
 * Moves a network line from one activity ID to another in each layout of a storepoint, and can
 * reverse it. move saves both IDs' lines per layout before changing anything, and undo replays
 * those entries once and then drops them.
 */
#include "commands/networklinefollow.h"

#include "commands/boundschedule.h"
#include "document/projectmanager.h"
#include "layout/layout.h"

namespace {

boost::optional<int> lineOf(LayoutData const& layout, wxString const& id)
{
    auto const found = layout.networkLines.find(id);
    return found == layout.networkLines.end() ? boost::none : boost::make_optional(found->second);
}

// Erasing first makes an empty line mean that the ID ends up with no entry.
void putLine(LayoutData& layout, wxString const& id, boost::optional<int> const& line)
{
    layout.eraseNetworkLines({id});
    if (line)
        layout.setNetworkLine(id, *line);
}

} // namespace

void NetworkLineFollow::move(Schedule const& schedule, wxString const& from, wxString const& to)
{
    m_from = from;
    m_to = to;
    m_entries.clear();
    for (auto const& layout : schedule.project->layouts()) {
        if (layout->getActiveStorepoint() != schedule.storepoint)
            continue;
        Entry entry{layout, lineOf(*layout, from), lineOf(*layout, to)};
        // A layout without a line for the old ID is neither changed nor recorded.
        if (!entry.fromLine)
            continue;
        m_entries.push_back(entry);
        layout->eraseNetworkLines({from});
        layout->setNetworkLine(to, *entry.fromLine);
    }
}

void NetworkLineFollow::undo()
{
    for (Entry const& entry : m_entries) {
        // The entry does not keep its layout alive, so one deleted meanwhile is skipped.
        if (std::shared_ptr<LayoutData> const layout = entry.layout.lock()) {
            putLine(*layout, m_to, entry.toLine);
            putLine(*layout, m_from, entry.fromLine);
        }
    }
    m_entries.clear();
}

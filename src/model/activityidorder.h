#pragma once

#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include <wx/string.h>

#include "model/activity.h"
#include "model/activityidcomponents.h"

class ActivityManager;
class Storepoint;

// The activities of a manager in the natural order of their IDs, ties in the manager's order, as a new
// activity's ID is chosen from them: kept up to date while activities are added one after the other (an
// import of rows without IDs), so that each new ID costs a search instead of a sort of all of them.
class ActivityIdOrder {
public:
    using Entry = std::pair<ActivityIdComponents, Activity const*>;

    // Holds the manager's activities as they are now; an ID that cannot be split (an empty one) leaves the
    // order incomplete.
    explicit ActivityIdOrder(ActivityManager const& manager);

    // An activity the manager has just taken, after every one held already.
    void add(Activity const* activity);
    // How many activities it holds; false from complete() when one of them has an ID that cannot be split,
    // and newIdAfter must not be asked then.
    std::size_t size() const { return m_count; }
    bool complete() const { return m_complete; }

    // The ID for a new activity placed after the activity id, leaving room between neighbours, numbering in
    // steps of increment: what the storepoint proposes for the same activities.
    wxString newIdAfter(wxString const& id, int increment) const;

    // The choice itself, over entries in natural order from after (the entry of the activity the new one
    // follows, or the last one) to last (the last entry).
    template <typename Iterator>
    static wxString newIdFrom(Iterator after, Iterator last, int increment);

private:
    struct Less {
        bool operator()(Entry const& a, Entry const& b) const { return a.first < b.first; }
    };

    std::multiset<Entry, Less> m_sorted;
    std::size_t m_count = 0;
    bool m_complete = true;
};

// The IDs a run that adds many activities one after the other (an import of rows or tasks without IDs) gives
// them: each what the storepoint proposes after the activity named (`Storepoint::getNewActivityIdAfterId`),
// from an order made at the first ID asked and kept as the run adds activities, so that each ID costs a
// search instead of a sort of every activity.
class NewActivityIds {
public:
    NewActivityIds();
    ~NewActivityIds();
    NewActivityIds(NewActivityIds const&) = delete;
    NewActivityIds& operator=(NewActivityIds const&) = delete;

    // The ID for a new activity of the storepoint after the activity `id` (after the last one when no
    // activity has that ID).
    wxString after(Storepoint const& storepoint, wxString const& id);
    // The outcome of the activity the run tried to add last, taken by the storepoint's manager or not (null):
    // called once for each, whatever ID it has, so that an ID given to an activity left out is not counted.
    void added(Activity const* activity);

    // How many of the activities the manager took have IDs this run gave, and the first and the last of those
    // IDs: what a run that numbers activities the file gives no ID tells the user.
    std::size_t numbered() const { return m_numbered; }
    wxString const& firstNumbered() const { return m_firstNumbered; }
    wxString const& lastNumbered() const { return m_lastNumbered; }

private:
    wxString proposed(Storepoint const& storepoint, wxString const& id);

    std::unique_ptr<ActivityIdOrder> m_order;
    // The ID given last, until the activity tried next is added or refused.
    wxString m_given;
    std::size_t m_numbered = 0;
    wxString m_firstNumbered;
    wxString m_lastNumbered;
};

// An ID written from its components.
wxString activityIdText(ActivityIdComponents const& components);

template <typename Iterator>
wxString ActivityIdOrder::newIdFrom(Iterator after, Iterator last, int increment)
{
    // Without room after an activity the new one goes after its neighbour, and so on down the list: a
    // loop, where a recursion would go as deep as the run of consecutive numbers is long.
    for (; after != last; ++after) {
        ActivityIdComponents const& current = after->first;
        ActivityIdComponents const& next = std::next(after)->first;
        if (!next.stringMatch(current))
            return activityIdText(current.increment(increment));
        std::uint32_t const gap = next.lastNumber() - current.lastNumber();
        if (gap > static_cast<std::uint32_t>(increment))
            return activityIdText(current.increment(increment));
        if (gap >= 2)
            return activityIdText(current.replaceLastNumber(current.lastNumber() + gap / 2));
    }
    return activityIdText(last->first.increment(increment));
}

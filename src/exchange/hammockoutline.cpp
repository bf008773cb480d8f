#include "exchange/hammockoutline.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"

namespace qvlexch {

namespace {

constexpr std::size_t kTop = static_cast<std::size_t>(-1);

// The links an import gives a summary's hammock from a task under it: at the task's start and at its finish,
// as far as the task's type allows either.
std::vector<Relationship::Type> spanningLinks(Activity::Type type)
{
    std::vector<Relationship::Type> links;
    for (Relationship::Type const wanted : {Relationship::StartToStart, Relationship::FinishToFinish}) {
        Relationship::Type const allowed = compatibleRelationshipType(type, Activity::Hammock, wanted);
        if (allowed != Relationship::NoType && std::find(links.begin(), links.end(), allowed) == links.end())
            links.push_back(allowed);
    }
    std::sort(links.begin(), links.end());
    return links;
}

// The positions of the activities the hammock spans as a summary spans its tasks, in order; none when any of
// its links is of another kind.
std::vector<std::size_t> spannedBy(ActivityManager const& manager, Activity const* hammock,
                                   std::unordered_map<Activity const*, std::size_t> const& positions)
{
    std::unordered_map<Activity const*, std::vector<Relationship::Type>> links;
    for (Relationship const& link : manager.getActivityPredecessorRelationships(hammock)) {
        Activity const* const from = link.getPredecessor();
        if (from == nullptr || positions.count(from) == 0 || from->getType() == Activity::Hammock ||
            link.getLag().count != 0)
            return {};
        links[from].push_back(link.getType());
    }
    std::vector<std::size_t> spanned;
    for (auto& [from, types] : links) {
        std::sort(types.begin(), types.end());
        if (types != spanningLinks(from->getType()))
            return {};
        spanned.push_back(positions.at(from));
    }
    std::sort(spanned.begin(), spanned.end());
    return spanned;
}

} // namespace

HammockOutline::HammockOutline(ActivityManager const& manager, std::vector<Activity const*> const& order)
{
    std::size_t const count = order.size();
    std::unordered_map<Activity const*, std::size_t> positions;
    for (std::size_t i = 0; i < count; ++i)
        positions.emplace(order[i], i);

    // Larger spans first, so that each hammock meets those it may nest in before itself; of two that span the
    // same activities the earlier is the outer.
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> hammocks;
    for (std::size_t i = 0; i < count; ++i) {
        if (order[i]->getType() == Activity::Hammock)
            hammocks.emplace_back(i, spannedBy(manager, order[i], positions));
    }
    std::stable_sort(hammocks.begin(), hammocks.end(),
                     [](auto const& a, auto const& b) { return a.second.size() > b.second.size(); });
    // The innermost summary above each activity. A hammock nests when everything it spans lies right under
    // one and the same summary (or under none); otherwise its span cuts across another's.
    std::vector<std::size_t> above(count, kTop);
    std::vector<bool> summary(count, false);
    for (auto const& [hammock, spanned] : hammocks) {
        if (spanned.empty()) {
            ++m_flattened;
            continue;
        }
        std::size_t const outer = above[spanned.front()];
        if (!std::all_of(spanned.begin(), spanned.end(), [&](std::size_t i) { return above[i] == outer; })) {
            ++m_flattened;
            continue;
        }
        summary[hammock] = true;
        above[hammock] = outer;
        for (std::size_t const i : spanned)
            above[i] = hammock;
    }

    std::vector<std::vector<std::size_t>> under(count);
    std::vector<std::size_t> top;
    for (std::size_t i = 0; i < count; ++i)
        (above[i] == kTop ? top : under[above[i]]).push_back(i);
    // Depth first with a stack of its own: each summary, then what it spans.
    struct Frame {
        std::vector<std::size_t> const* list;
        std::size_t next;
        std::string prefix;
        int level;
    };
    std::vector<Frame> stack{Frame{&top, 0, std::string(), 1}};
    m_places.reserve(count);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.list->size()) {
            stack.pop_back();
            continue;
        }
        std::size_t const i = (*frame.list)[frame.next++];
        Place place;
        place.id = order[i]->getId();
        place.level = frame.level;
        place.summary = summary[i];
        place.number = frame.prefix + std::to_string(frame.next);
        m_places.push_back(place);
        if (place.summary)
            stack.push_back(Frame{&under[i], 0, place.number + ".", place.level + 1});
    }
}

} // namespace qvlexch

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Activity;

// The first slot of an activity in a table of 2^bits slots. Addresses share their low bits (alignment) and
// their high ones (one heap): the product with the golden ratio spreads the bits between over the top bits
// the slot is taken from.
inline std::size_t activityAddressSlot(Activity const* activity, unsigned bits)
{
    auto const address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(activity));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// A set of activities by address for a batch that asks about many of them at once: one open-addressed table
// of pointers, sized once for the count it is given. Each question probes neighbouring slots of one compact
// array, where a node-based set chases a node per question across the heap.
class ActivityAddressSet {
public:
    // Room for `count` activities at most half full.
    explicit ActivityAddressSet(std::size_t count)
    {
        while ((std::size_t(1) << m_bits) < count * 2)
            ++m_bits;
        m_slots.assign(std::size_t(1) << m_bits, nullptr);
    }

    template <class Iterator> ActivityAddressSet(Iterator begin, Iterator end, std::size_t count)
        : ActivityAddressSet(count)
    {
        // The slots of a large set lie far apart: each is asked for a few insertions ahead of its own.
        constexpr int kAhead = 8;
        Iterator ahead = begin;
        for (int n = 0; n < kAhead && ahead != end; ++n, ++ahead)
            prefetch(*ahead);
        for (; begin != end; ++begin) {
            if (ahead != end) {
                prefetch(*ahead);
                ++ahead;
            }
            insert(*begin);
        }
    }

    // False for a null activity and for one that is there already.
    bool insert(Activity const* activity)
    {
        if (activity == nullptr)
            return false;
        for (std::size_t slot = first(activity);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot] == activity)
                return false;
            if (m_slots[slot] == nullptr) {
                m_slots[slot] = activity;
                return true;
            }
        }
    }

    bool contains(Activity const* activity) const
    {
        if (activity == nullptr)
            return false;
        for (std::size_t slot = first(activity);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot] == activity)
                return true;
            if (m_slots[slot] == nullptr)
                return false;
        }
    }

    // Asks for the slot where a question about the activity starts, so that a batch of questions can ask a
    // few ahead and not wait on memory at each.
    void prefetch(Activity const* activity) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(m_slots.data() + first(activity));
#else
        (void)activity;
#endif
    }

private:
    std::size_t first(Activity const* activity) const { return activityAddressSlot(activity, m_bits); }

    unsigned m_bits = 4;
    std::vector<Activity const*> m_slots;
};

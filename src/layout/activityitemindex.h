#pragma once

// The item that shows each activity, found by the activity's address. An organise asks it once per row it
// places and twice per relationship line, so it is one flat table probed in place: a node-based hash map
// costs a division and two scattered loads per question, which on a big schedule was a good part of the
// organise.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/activityaddressset.h"

class Activity;
class OrganizedActivity;

class ActivityItemIndex {
public:
    // Room for this many activities without growing.
    void reserve(std::size_t count)
    {
        std::size_t wanted = kMinimumCapacity;
        while (wanted < count * 2)
            wanted *= 2;
        if (wanted > m_slots.size())
            rehash(wanted);
    }

    // Keeps the room: the next organise of the same schedule fills it again.
    void clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_size = 0;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Null when no item shows the activity (and for a null activity).
    OrganizedActivity* find(Activity const* activity) const
    {
        if (activity == nullptr || m_slots.empty())
            return nullptr;
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t at = slotOf(activity);; at = (at + 1) & mask) {
            Slot const& slot = m_slots[at];
            if (slot.activity == activity)
                return slot.item;
            if (slot.activity == nullptr)
                return nullptr;
        }
    }

    // The item of the activity, made null first when the activity has none yet. The reference holds until
    // the next activity is added. A null activity is never kept: it gets a place of its own that no question
    // reaches.
    OrganizedActivity*& operator[](Activity const* activity)
    {
        if (activity == nullptr) {
            m_nowhere = nullptr;
            return m_nowhere;
        }
        if ((m_size + 1) * 2 > m_slots.size())
            rehash(m_slots.empty() ? kMinimumCapacity : m_slots.size() * 2);
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t at = slotOf(activity);; at = (at + 1) & mask) {
            Slot& slot = m_slots[at];
            if (slot.activity == activity)
                return slot.item;
            if (slot.activity == nullptr) {
                slot.activity = activity;
                ++m_size;
                return slot.item;
            }
        }
    }

private:
    struct Slot {
        Activity const* activity = nullptr;
        OrganizedActivity* item = nullptr;
    };
    static constexpr std::size_t kMinimumCapacity = 16;

    std::size_t slotOf(Activity const* activity) const { return activityAddressSlot(activity, m_bits); }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(capacity, Slot());
        m_bits = 0;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            ++m_bits;
        std::size_t const mask = capacity - 1;
        for (Slot const& slot : old) {
            if (slot.activity == nullptr)
                continue;
            std::size_t at = slotOf(slot.activity);
            while (m_slots[at].activity != nullptr)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    // The bits of a slot number.
    unsigned m_bits = 0;
    OrganizedActivity* m_nowhere = nullptr;
};

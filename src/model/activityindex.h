#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "model/activity.h"
#include "model/activityaddressset.h"
#include "model/common.h"

// The schedule's indexes of its activities: by a key each activity carries (its ID, its uuid) and by
// address to its place in the schedule's list. Each is one open-addressed table of slots that name the
// activity, so that adding or removing an activity allocates nothing and emptying the schedule frees
// nothing one by one: node-based maps made and freed a node per activity and index, and the ID map a copy
// of every ID besides, which cost as much as the rest of deleting or restoring a large schedule.
namespace activityindex {

// Spreads a key's hash over the top bits of the slot number, as activityAddressSlot does for addresses.
inline std::size_t spreadSlot(std::size_t hash, unsigned bits)
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Linear probing with removal by moving back the entries behind the removed one, so that no tombstones
// build up as activities come and go. Slots are at most half full.
template <class Slot, class Policy> class Table {
public:
    std::size_t size() const { return m_count; }

    void clear()
    {
        if (m_count != 0)
            std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_count = 0;
    }

    void reserve(std::size_t count)
    {
        if (m_slots.size() < count * 2)
            rehash(count);
    }

protected:
    // The slot holding an entry the test accepts, or the empty slot where the probe for this home ends.
    template <class Accepts> std::size_t probe(std::size_t home, Accepts accepts) const
    {
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t slot = home;; slot = (slot + 1) & mask) {
            if (Policy::empty(m_slots[slot]) || accepts(m_slots[slot]))
                return slot;
        }
    }

    // Makes room for one more entry; the slots move, so any slot number found before is stale.
    void grow()
    {
        if ((m_count + 1) * 2 > m_slots.size())
            rehash(m_count + 1 > 8 ? (m_count + 1) * 2 : 8);
    }

    void take(std::size_t slot, Slot const& entry)
    {
        m_slots[slot] = entry;
        ++m_count;
    }

    void release(std::size_t hole)
    {
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t next = (hole + 1) & mask; !Policy::empty(m_slots[next]); next = (next + 1) & mask) {
            std::size_t const home = Policy::home(m_slots[next], m_bits);
            // The entry may fill the hole unless its home lies cyclically after the hole, up to its own slot.
            bool const stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!stays) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot();
        --m_count;
    }

    std::size_t homeOf(std::size_t hash) const { return spreadSlot(hash, m_bits); }
    std::size_t homeOfAddress(Activity const* activity) const { return activityAddressSlot(activity, m_bits); }
    bool unsized() const { return m_slots.empty(); }

    std::vector<Slot> m_slots;

private:
    void rehash(std::size_t count)
    {
        unsigned bits = 3;
        while ((std::size_t(1) << bits) < count * 2)
            ++bits;
        std::vector<Slot> old(std::size_t(1) << bits);
        old.swap(m_slots);
        m_bits = bits;
        std::size_t const mask = m_slots.size() - 1;
        for (Slot const& entry : old) {
            if (Policy::empty(entry))
                continue;
            std::size_t slot = Policy::home(entry, m_bits);
            while (!Policy::empty(m_slots[slot]))
                slot = (slot + 1) & mask;
            m_slots[slot] = entry;
        }
    }

    unsigned m_bits = 0;
    std::size_t m_count = 0;
};

struct KeyedSlot {
    Activity* activity = nullptr;
    std::size_t hash = 0;
};

struct KeyedPolicy {
    static bool empty(KeyedSlot const& slot) { return slot.activity == nullptr; }
    static std::size_t home(KeyedSlot const& slot, unsigned bits) { return spreadSlot(slot.hash, bits); }
};

// Activities by the key KeyOf reads from each (KeyOf::key(activity)), hashed by KeyOf::hash. The key is
// the activity's own: one whose key is to change leaves the index first and comes back after.
template <class Key, class KeyOf> class ByKey : public Table<KeyedSlot, KeyedPolicy> {
public:
    Activity* find(Key const& key) const
    {
        if (unsized())
            return nullptr;
        std::size_t const hash = KeyOf::hash(key);
        return m_slots[probe(homeOf(hash), [&](KeyedSlot const& slot) {
                   return slot.hash == hash && KeyOf::key(slot.activity) == key;
               })].activity;
    }

    bool contains(Key const& key) const { return find(key) != nullptr; }

    // False, leaving the index as it was, when another activity holds the key.
    bool insert(Activity* activity)
    {
        grow();
        Key const& key = KeyOf::key(activity);
        std::size_t const hash = KeyOf::hash(key);
        std::size_t const slot = probe(homeOf(hash), [&](KeyedSlot const& entry) {
            return entry.hash == hash && KeyOf::key(entry.activity) == key;
        });
        if (m_slots[slot].activity != nullptr)
            return false;
        take(slot, KeyedSlot{activity, hash});
        return true;
    }

    // Takes the activity out, found under its current key; false when it is not there.
    bool erase(Activity const* activity)
    {
        if (unsized())
            return false;
        std::size_t const slot = probe(homeOf(KeyOf::hash(KeyOf::key(activity))),
                                       [&](KeyedSlot const& entry) { return entry.activity == activity; });
        if (m_slots[slot].activity == nullptr)
            return false;
        release(slot);
        return true;
    }
};

struct PlacedSlot {
    Activity const* activity = nullptr;
    std::size_t place = 0;
};

struct PlacedPolicy {
    static bool empty(PlacedSlot const& slot) { return slot.activity == nullptr; }
    static std::size_t home(PlacedSlot const& slot, unsigned bits) { return activityAddressSlot(slot.activity, bits); }
};

// Each activity's place in the schedule's list, by its address alone: a pointer that is no activity of the
// schedule (one deleted, one of another schedule) is simply not found and never read.
class Places : public Table<PlacedSlot, PlacedPolicy> {
public:
    static constexpr std::size_t kNone = ~std::size_t(0);

    std::size_t find(Activity const* activity) const
    {
        if (unsized() || activity == nullptr)
            return kNone;
        PlacedSlot const& slot = m_slots[probe(homeOfAddress(activity),
                                               [&](PlacedSlot const& entry) { return entry.activity == activity; })];
        return slot.activity != nullptr ? slot.place : kNone;
    }

    // Sets the activity's place, adding it when it is not there yet.
    void set(Activity const* activity, std::size_t place)
    {
        grow();
        std::size_t const slot =
            probe(homeOfAddress(activity), [&](PlacedSlot const& entry) { return entry.activity == activity; });
        if (m_slots[slot].activity != nullptr)
            m_slots[slot].place = place;
        else
            take(slot, PlacedSlot{activity, place});
    }

    bool erase(Activity const* activity)
    {
        if (unsized() || activity == nullptr)
            return false;
        std::size_t const slot =
            probe(homeOfAddress(activity), [&](PlacedSlot const& entry) { return entry.activity == activity; });
        if (m_slots[slot].activity == nullptr)
            return false;
        release(slot);
        return true;
    }
};

struct IdKey {
    static wxString const& key(Activity const* activity) { return activity->getId(); }
    static std::size_t hash(wxString const& id) { return hash_value(id); }
};

struct UuidKey {
    static boost::uuids::uuid const& key(Activity const* activity) { return activity->getUuid(); }
    static std::size_t hash(boost::uuids::uuid const& uuid) { return boost::uuids::hash_value(uuid); }
};

using ById = ByKey<wxString, IdKey>;
using ByUuid = ByKey<boost::uuids::uuid, UuidKey>;

} // namespace activityindex

#pragma once

// Which activity carries which value of which code, kept by activity ID text and code name so that it
// outlives the activity objects (a copied manager, activities cleared and read again). A project of a
// hundred thousand activities holds several hundred thousand assignments: as maps of texts each one cost a
// handful of allocations to make and as many to free, which opening and closing such a project waited for.
// Here each ID, code name and value name is stored once and numbered, and an assignment is a pair of
// numbers in its ID's row; the reverse index from a (code, value) pair to the IDs that carry it holds ID
// numbers in ascending order.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "model/common.h"

class CodeAssignmentTable {
public:
    using Slot = std::uint32_t;
    // (code, value) numbers in the order the assignments were made; most activities carry a few codes.
    using Row = boost::container::small_vector<std::pair<Slot, Slot>, 5>;

    // Sets the ID's value for the code, replacing the one it had.
    void assign(wxString const& id, wxString const& code, wxString const& value);
    // The ID's number, giving it an (empty) row when it has none, for assigning in bulk.
    Slot idSlot(wxString const& id);
    // Room for this many IDs, so that a file's activities do not regrow the tables as they are numbered.
    void reserveIds(std::size_t count);
    // Sets the value for the code of every ID numbered, in their order, as assign does one by one.
    void assign(std::vector<Slot> const& ids, wxString const& code, wxString const& value);
    // Removes the ID's value for the code; false when it had none.
    bool unassign(wxString const& id, wxString const& code);
    void unassign(std::vector<Slot> const& ids, wxString const& code);
    // Removes all the ID's values; the ID keeps its (empty) row.
    void unassignAll(wxString const& id);
    // The same for every ID numbered, in one pass over each index entry they carry.
    void unassignAll(std::vector<Slot> const& ids);
    // The ID's value for the code; null when it has none.
    wxString const* value(wxString const& id, wxString const& code) const;
    bool hasRow(wxString const& id) const { return m_ids.find(id).has_value(); }

    // Every ID that has a row, empty or not, in text order.
    std::vector<wxString> ids() const;
    // The ID's row; null when it has none. Its numbers name texts through codeName and valueName.
    Row const* row(wxString const& id) const;
    // The same, for a walk over many IDs: the row numbered next (after the one this walk found last) is
    // tried before the search, as IDs get their rows in the order activities are read or made. A search in
    // a table of a hundred thousand texts misses the cache several times; the next row is a comparison.
    Row const* row(wxString const& id, Slot& next) const;
    wxString const& codeName(Slot code) const { return m_codes.text(code); }
    // The number rows name the code by; none when no ID was ever given a value of it.
    boost::optional<Slot> codeSlot(wxString const& code) const { return m_codes.find(code); }
    wxString const& valueName(Slot value) const { return m_values.text(value); }

    // The IDs that carry the pair, in text order; none when no ID ever did.
    std::vector<wxString> carriers(wxString const& code, wxString const& value) const;
    // Whether some index entry, empty or not, exists for the pair.
    bool hasEntry(wxString const& code, wxString const& value) const;

    // Removes every assignment to the code, from every ID.
    void unassignCode(wxString const& code);
    // Removes the pair from every ID that carries it.
    void unassignValue(wxString const& code, wxString const& value);
    // Moves every ID's value of each old code name to its new name (old name to new name), replacing what
    // the ID had under the new name. Swapping two names in one call works.
    void renameCodes(std::vector<std::pair<wxString, wxString>> const& renames);
    // Gives every ID carrying an old value of the code the new value instead (old value to new value).
    void renameValues(wxString const& code, std::vector<std::pair<wxString, wxString>> const& renames);

private:
    // Texts numbered in the order they were first met; a number never changes or goes away.
    class Names {
    public:
        Slot intern(wxString const& text);
        boost::optional<Slot> find(wxString const& text) const;
        wxString const& text(Slot slot) const { return m_texts[slot]; }
        std::size_t size() const { return m_texts.size(); }
        void reserve(std::size_t count);

    private:
        std::vector<wxString> m_texts;
        std::unordered_map<wxString, Slot, boost::hash<wxString>> m_slots;
    };

    using Carriers = std::vector<Slot>;
    static std::uint64_t key(Slot code, Slot value) { return (std::uint64_t(code) << 32) | value; }
    void insertCarrier(Slot code, Slot value, Slot id);
    void eraseCarrier(Slot code, Slot value, Slot id);
    // Sets or replaces the row's value for the code, keeping the index in step.
    void assignSlots(Slot id, Slot code, Slot value);
    bool unassignSlots(Slot id, Slot code);
    std::vector<wxString> textsOf(Carriers const& ids) const;

    Names m_ids;
    Names m_codes;
    Names m_values;
    // Indexed by ID number.
    std::vector<Row> m_rows;
    std::unordered_map<std::uint64_t, Carriers> m_index;
};

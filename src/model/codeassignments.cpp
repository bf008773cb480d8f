/*
 * Stores code assignments as small numbers instead of texts, and keeps two views of them in step:
 * a row per ID with its (code, value) pairs, and an index from each pair to the ascending ID
 * numbers that carry it. The public calls turn texts into numbers through the three name tables,
 * then change rows and index together. Lookups by text use the name tables without adding to them,
 * so asking about an unknown name leaves the table as it was. Bulk operations touch the index
 * directly where that saves searches, and must leave it matching the rows when they return.
 */
#include "model/codeassignments.h"

#include <algorithm>

namespace {

using Slot = CodeAssignmentTable::Slot;
using Row = CodeAssignmentTable::Row;

// A linear scan is enough because a row holds at most one pair per code and is usually short. It
// returns end() when the ID has no value for the code.
Row::iterator findCode(Row& row, Slot code)
{
    return std::find_if(row.begin(), row.end(), [code](auto const& pair) { return pair.first == code; });
}

Row::const_iterator findCode(Row const& row, Slot code)
{
    return std::find_if(row.begin(), row.end(), [code](auto const& pair) { return pair.first == code; });
}

} // namespace

// The number offered to a new text is the current count of texts, so the first text gets 0 and the
// next 1. For a known text the emplace changes nothing and the earlier number is returned.
Slot CodeAssignmentTable::Names::intern(wxString const& text)
{
    // One search both finds a known text and files a new one.
    auto const filed = m_slots.try_emplace(text, static_cast<Slot>(m_texts.size()));
    if (filed.second) {
        // The map already holds the number at this point. If storing the text throws, the entry
        // has to go again, or the number would point past the end of m_texts and later be given to
        // a different text as well.
        try {
            m_texts.push_back(text);
        } catch (...) {
            m_slots.erase(filed.first);
            throw;
        }
    }
    return filed.first->second;
}

void CodeAssignmentTable::Names::reserve(std::size_t count)
{
    m_texts.reserve(count);
    // Only when the table would grow: asked again for the room it has, it is rebuilt whole all the same.
    if (static_cast<double>(count) > static_cast<double>(m_slots.bucket_count()) * m_slots.max_load_factor())
        m_slots.reserve(count);
}

boost::optional<Slot> CodeAssignmentTable::Names::find(wxString const& text) const
{
    auto const found = m_slots.find(text);
    if (found == m_slots.end())
        return boost::none;
    return found->second;
}

void CodeAssignmentTable::insertCarrier(Slot code, Slot value, Slot id)
{
    // The subscript creates the entry when the pair is new. Entries are emptied but not removed
    // later, which is what hasEntry reports.
    Carriers& ids = m_index[key(code, value)];
    // IDs are numbered as they are first met, so a file read appends at the end.
    if (ids.empty() || ids.back() < id) {
        ids.push_back(id);
        return;
    }
    // Keeps the list ascending when an older ID gets the value: with {1, 4, 9} and ID 6 the search
    // stops at 9 and 6 goes in before it. An ID already listed is not added twice.
    auto const at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        ids.insert(at, id);
}

void CodeAssignmentTable::eraseCarrier(Slot code, Slot value, Slot id)
{
    auto const entry = m_index.find(key(code, value));
    if (entry == m_index.end())
        return;
    Carriers& ids = entry->second;
    auto const at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at != ids.end() && *at == id)
        ids.erase(at);
}

void CodeAssignmentTable::assignSlots(Slot id, Slot code, Slot value)
{
    // The ID must already have a row, as idSlot provides; there is no range check here.
    Row& row = m_rows[id];
    auto const assigned = findCode(row, code);
    if (assigned != row.end()) {
        if (assigned->second == value)
            return;
        // The old pair's index entry has to be cleared of the ID while the row still holds the old
        // value, since that value is part of the key.
        eraseCarrier(code, assigned->second, id);
        assigned->second = value;
    } else {
        row.emplace_back(code, value);
    }
    insertCarrier(code, value, id);
}

bool CodeAssignmentTable::unassignSlots(Slot id, Slot code)
{
    Row& row = m_rows[id];
    auto const assigned = findCode(row, code);
    if (assigned == row.end())
        return false;
    eraseCarrier(code, assigned->second, id);
    row.erase(assigned);
    return true;
}

void CodeAssignmentTable::assign(wxString const& id, wxString const& code, wxString const& value)
{
    Slot const slot = idSlot(id);
    assignSlots(slot, m_codes.intern(code), m_values.intern(value));
}

void CodeAssignmentTable::reserveIds(std::size_t count)
{
    m_ids.reserve(count);
    m_rows.reserve(count);
}

CodeAssignmentTable::Slot CodeAssignmentTable::idSlot(wxString const& id)
{
    Slot const slot = m_ids.intern(id);
    // Rows are indexed by ID number, so a newly numbered ID needs its row at once. An ID numbered
    // 7 when seven rows exist grows the vector to eight, which can move the rows and invalidate
    // pointers returned by row().
    if (slot >= m_rows.size())
        m_rows.resize(slot + 1);
    return slot;
}

void CodeAssignmentTable::assign(std::vector<Slot> const& ids, wxString const& code, wxString const& value)
{
    // Returning early keeps an assignment to nobody from numbering the code and value names.
    if (ids.empty())
        return;
    Slot const codeSlot = m_codes.intern(code);
    Slot const valueSlot = m_values.intern(value);
    for (Slot const id : ids)
        assignSlots(id, codeSlot, valueSlot);
}

bool CodeAssignmentTable::unassign(wxString const& id, wxString const& code)
{
    auto const idSlot = m_ids.find(id);
    auto const codeSlot = m_codes.find(code);
    return idSlot && codeSlot && unassignSlots(*idSlot, *codeSlot);
}

void CodeAssignmentTable::unassign(std::vector<Slot> const& ids, wxString const& code)
{
    if (auto const codeSlot = m_codes.find(code)) {
        for (Slot const id : ids)
            unassignSlots(id, *codeSlot);
    }
}

void CodeAssignmentTable::unassignAll(wxString const& id)
{
    auto const idSlot = m_ids.find(id);
    if (!idSlot)
        return;
    Row& row = m_rows[*idSlot];
    // Erasing carriers changes only the index, so the row can be walked safely and is cleared
    // afterwards.
    for (auto const& pair : row)
        eraseCarrier(pair.first, pair.second, *idSlot);
    row.clear();
}

wxString const* CodeAssignmentTable::value(wxString const& id, wxString const& code) const
{
    auto const idSlot = m_ids.find(id);
    auto const codeSlot = m_codes.find(code);
    if (!idSlot || !codeSlot)
        return nullptr;
    Row const& row = m_rows[*idSlot];
    auto const assigned = findCode(row, *codeSlot);
    // The pointer refers into the value name table and may dangle once a new value name is added.
    return assigned == row.end() ? nullptr : &m_values.text(assigned->second);
}

std::vector<wxString> CodeAssignmentTable::ids() const
{
    std::vector<wxString> result;
    result.reserve(m_rows.size());
    for (Slot id = 0; id < m_rows.size(); ++id)
        result.push_back(m_ids.text(id));
    std::sort(result.begin(), result.end());
    return result;
}

CodeAssignmentTable::Row const* CodeAssignmentTable::row(wxString const& id) const
{
    auto const idSlot = m_ids.find(id);
    return idSlot ? &m_rows[*idSlot] : nullptr;
}

void CodeAssignmentTable::unassignAll(std::vector<Slot> const& ids)
{
    // Each index entry drops all the IDs that leave it in one pass, rather than one search and one move of
    // its tail per ID.
    std::unordered_map<std::uint64_t, std::vector<Slot>> leaving;
    for (Slot const id : ids) {
        if (id >= m_rows.size())
            continue;
        Row& row = m_rows[id];
        for (auto const& pair : row)
            leaving[key(pair.first, pair.second)].push_back(id);
        // Clearing at once also means that an ID listed twice finds an empty row the second time
        // and is collected only once per pair.
        row.clear();
    }
    for (auto& entry : leaving) {
        auto const found = m_index.find(entry.first);
        if (found == m_index.end())
            continue;
        std::vector<Slot>& gone = entry.second;
        // The pass below walks both lists side by side and needs them ascending, while the
        // caller's IDs may come in any order.
        std::sort(gone.begin(), gone.end());
        Carriers& carriers = found->second;
        // Compacts the list in place: carriers {1, 3, 5, 8} with {3, 8} leaving writes 1 and 5 to
        // the front, and the tail is then cut off. The write position never overtakes the read
        // position.
        auto kept = carriers.begin();
        auto next = gone.begin();
        for (Slot const id : carriers) {
            while (next != gone.end() && *next < id)
                ++next;
            if (next == gone.end() || *next != id)
                *kept++ = id;
        }
        carriers.erase(kept, carriers.end());
    }
}

CodeAssignmentTable::Row const* CodeAssignmentTable::row(wxString const& id, Slot& next) const
{
    // Each text has one number, so the text alone tells whether the guess is the ID's row. The text a few
    // guesses on is fetched meanwhile: a walk finds row after row, each text a cache miss of its own.
    constexpr Slot kAhead = 8;
    if (next + kAhead < m_ids.size())
        __builtin_prefetch(m_ids.text(next + kAhead).wx_str());
    if (next < m_ids.size() && m_ids.text(next) == id)
        return &m_rows[next++];
    auto const idSlot = m_ids.find(id);
    if (!idSlot)
        return nullptr;
    // A successful search puts the walk back in step from the found row onwards. A failed one
    // leaves the guess alone, so one unknown ID does not cost the following IDs their quick match.
    next = *idSlot + 1;
    return &m_rows[*idSlot];
}

std::vector<wxString> CodeAssignmentTable::textsOf(Carriers const& ids) const
{
    std::vector<wxString> result;
    result.reserve(ids.size());
    for (Slot const id : ids)
        result.push_back(m_ids.text(id));
    // The numbers follow the order in which IDs were first met, so the texts need a sort of their
    // own.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<wxString> CodeAssignmentTable::carriers(wxString const& code, wxString const& value) const
{
    auto const codeSlot = m_codes.find(code);
    auto const valueSlot = m_values.find(value);
    if (!codeSlot || !valueSlot)
        return {};
    auto const entry = m_index.find(key(*codeSlot, *valueSlot));
    return entry == m_index.end() ? std::vector<wxString>() : textsOf(entry->second);
}

bool CodeAssignmentTable::hasEntry(wxString const& code, wxString const& value) const
{
    auto const codeSlot = m_codes.find(code);
    auto const valueSlot = m_values.find(value);
    return codeSlot && valueSlot && m_index.count(key(*codeSlot, *valueSlot)) != 0;
}

void CodeAssignmentTable::unassignCode(wxString const& code)
{
    auto const codeSlot = m_codes.find(code);
    if (!codeSlot)
        return;
    for (Row& row : m_rows) {
        auto const assigned = findCode(row, *codeSlot);
        if (assigned != row.end())
            row.erase(assigned);
    }
    // The index entries stay, empty, as a single unassignment leaves them.
    for (auto& entry : m_index) {
        // The code number is the upper half of the key. The index has no lookup by code alone, so
        // every entry is checked.
        if (Slot(entry.first >> 32) == *codeSlot)
            entry.second.clear();
    }
}

void CodeAssignmentTable::unassignValue(wxString const& code, wxString const& value)
{
    auto const codeSlot = m_codes.find(code);
    auto const valueSlot = m_values.find(value);
    if (!codeSlot || !valueSlot)
        return;
    auto const entry = m_index.find(key(*codeSlot, *valueSlot));
    if (entry == m_index.end())
        return;
    // Rows are edited directly because unassignSlots would erase from the very list being walked.
    // The list is emptied in one step after the loop.
    for (Slot const id : entry->second) {
        Row& row = m_rows[id];
        auto const assigned = findCode(row, *codeSlot);
        if (assigned != row.end() && assigned->second == *valueSlot)
            row.erase(assigned);
    }
    entry->second.clear();
}

void CodeAssignmentTable::renameCodes(std::vector<std::pair<wxString, wxString>> const& renames)
{
    std::vector<std::pair<Slot, Slot>> slots;
    for (auto const& rename : renames) {
        // An old name that was never numbered is skipped, and its new name is not added on its
        // account.
        if (auto const from = m_codes.find(rename.first))
            slots.emplace_back(*from, m_codes.intern(rename.second));
    }
    if (slots.empty())
        return;
    // Every moved value is taken out of every row first and then put back under its new name, so that a
    // swap never sees half-moved assignments.
    std::vector<std::pair<Slot, Slot>> moved;
    for (Slot id = 0; id < m_rows.size(); ++id) {
        moved.clear();
        for (auto const& slot : slots) {
            auto const assigned = findCode(m_rows[id], slot.first);
            if (assigned == m_rows[id].end())
                continue;
            // For a swap of A and B, an ID with A=x and B=y yields (B, x) and (A, y), and both old
            // pairs are gone before either is stored. If two old names share a new name, the later
            // rename in the list wins.
            moved.emplace_back(slot.second, assigned->second);
            unassignSlots(id, slot.first);
        }
        for (auto const& pair : moved)
            assignSlots(id, pair.first, pair.second);
    }
}

void CodeAssignmentTable::renameValues(wxString const& code,
                                       std::vector<std::pair<wxString, wxString>> const& renames)
{
    auto const codeSlot = m_codes.find(code);
    if (!codeSlot)
        return;
    // Carriers are collected before anything moves: a value renamed to another renamed value must not be
    // moved twice.
    std::vector<std::pair<Slot, Slot>> moves;
    for (auto const& rename : renames) {
        auto const from = m_values.find(rename.first);
        if (!from)
            continue;
        auto const entry = m_index.find(key(*codeSlot, *from));
        if (entry == m_index.end())
            continue;
        Slot const to = m_values.intern(rename.second);
        // Numbers are copied out because assignSlots edits these lists and may add index entries.
        // With renames x to y and y to z, an ID carrying x ends at y, since it was not under y
        // when the lists were read.
        for (Slot const id : entry->second)
            moves.emplace_back(id, to);
    }
    for (auto const& move : moves)
        assignSlots(move.first, *codeSlot, move.second);
}

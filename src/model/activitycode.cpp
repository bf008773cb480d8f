/*
 * Keeps an ordered list of named values for a code, together with user-defined data for the code
 * itself and for each value. Three containers are tied together by the value's name: the vector
 * holds the order, a position map answers look-ups without scanning it, and a data map holds the
 * fields of each value. Edits to the list therefore have to update the position map in step, and a
 * rename has to carry the data across to the new name. Adding and renaming refuse reserved names
 * and names already taken before they change anything, so a refused call leaves the lists as they
 * were.
 */
#include "model/activitycode.h"

#include <algorithm>
#include <utility>

#include <glog/logging.h>

wxString const ActivityCode::s_noneString = "<none>";
wxString const ActivityCode::s_unassignedString = "<unassigned>";

namespace {

// Converts to UTF-8 because the log stream takes narrow text; the quotes make an empty name
// visible in the message.
std::string quoted(wxString const& text)
{
    return "\"" + text.utf8_string() + "\"";
}

} // namespace

ActivityCode::ActivityCode(wxString const& code) : m_code(code) {}

bool ActivityCode::setCode(wxString const& code)
{
    m_code = code;
    return true;
}

bool ActivityCode::addValue(wxString const& value)
{
    if (isReservedValue(value)) {
        LOG(ERROR) << "Attempt to add reserved string as activity code value " << quoted(value) << " to code "
                   << quoted(m_code);
        return false;
    }
    if (hasValue(value))
        return false;
    // The position is the size before the append: with two values present, the new one gets 2,
    // which is its index after the push_back.
    m_valuePositions[value] = static_cast<int>(m_values.size());
    m_values.push_back(value);
    // A removed value of the same name may have left its (emptied) entry behind.
    m_valueUserDefinedData[value] = UserDefinedData();
    return true;
}

bool ActivityCode::removeValue(wxString const& value)
{
    if (!hasValue(value)) {
        LOG(WARNING) << "Attempt to remove non-existent activity code value " << quoted(value)
                     << " from code " << quoted(m_code);
        return false;
    }
    m_values.erase(std::find(m_values.begin(), m_values.end(), value));
    // rebuildPositions only writes the names still in the list, so the removed name has to be
    // erased here. The rebuild then closes the gap: removing A from A, B, C moves B from 1 to 0
    // and C from 2 to 1.
    m_valuePositions.erase(value);
    rebuildPositions();
    m_valueUserDefinedData[value] = UserDefinedData();
    return true;
}

// The two reserved names sort behind the real values: with three values at 0 to 2, the unassigned
// name gives 3 and the none name gives 4. An unknown name gives -1, so callers must check before
// using the result as an index.
int ActivityCode::valuePosition(wxString const& value) const
{
    auto const count = static_cast<int>(m_valuePositions.size());
    if (value == s_unassignedString)
        return count;
    if (value == s_noneString)
        return count + 1;
    auto const found = m_valuePositions.find(value);
    return found == m_valuePositions.end() ? -1 : found->second;
}

bool ActivityCode::isReservedValue(wxString const& value)
{
    return value.empty() || value == s_noneString || value == s_unassignedString;
}

// The order must name the present values, each once. Data is keyed by name, so only the positions
// need rewriting when values move.
bool ActivityCode::reorderValues(std::vector<wxString> const& order)
{
    m_values = order;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        wxString const& value = m_values[i];
        m_valuePositions[value] = static_cast<int>(i);
        if (m_valueUserDefinedData.count(value) == 0) {
            LOG(ERROR) << "Code value reordering is inserting new value (" << value.utf8_string()
                       << "). Creating UDF entry to mitigate problems but this needs to be fixed.";
            m_valueUserDefinedData[value] = UserDefinedData();
        }
    }
    return true;
}

bool ActivityCode::renameValue(wxString const& from, wxString const& to)
{
    if (!hasValue(from)) {
        LOG(ERROR) << "Attempt to rename non-existent activity code value " << quoted(from) << " in code "
                   << quoted(m_code);
        return false;
    }
    // Must come before the check for an existing value, which would otherwise refuse a rename to
    // the same name.
    if (from == to)
        return true;
    if (isReservedValue(to)) {
        LOG(ERROR) << "Attempt to rename activity code value " << quoted(from) << " to reserved value "
                   << quoted(to) << " in code " << quoted(m_code);
        return false;
    }
    if (hasValue(to)) {
        LOG(ERROR) << "Attempt to rename activity code value " << quoted(from) << " to existing value "
                   << quoted(to) << " in code " << quoted(m_code);
        return false;
    }

    // The new name takes over the old one's place, so no other value's position changes and no
    // rebuild is needed.
    int const position = m_valuePositions[from];
    m_values[static_cast<std::size_t>(position)] = to;
    m_valuePositions.erase(from);
    m_valuePositions[to] = position;

    // An entry already under the new name can only be the emptied one of a removed value: the data of the
    // value being renamed is the one that counts.
    UserDefinedData data = std::move(m_valueUserDefinedData[from]);
    m_valueUserDefinedData.erase(from);
    m_valueUserDefinedData[to] = std::move(data);
    return true;
}

// Applies a batch of renames from old to new name and returns those carried out the other way
// round, new name to old. Renames take effect together, so swapping A and B works, which single
// calls to renameValue would refuse. One bad target rejects the whole batch with an empty map,
// also the result when nothing needed renaming.
ActivityCode::RenameMap ActivityCode::renameValues(RenameMap const& renames)
{
    std::vector<wxString> values;
    values.reserve(m_values.size());
    RenameMap result;
    for (wxString const& value : m_values) {
        auto const rename = renames.find(value);
        if (rename != renames.end() && rename->second != value) {
            values.push_back(rename->second);
            result[rename->second] = value;
        } else {
            values.push_back(value);
        }
    }

    // Two values under one name would merge their assignments and lose one value's data.
    std::map<wxString, int> uses;
    // Counts the names as they would stand after the batch, so a target is free if its present
    // holder is itself renamed away. With A and B, renaming only A to B counts B twice and is
    // refused.
    for (wxString const& value : values)
        ++uses[value];
    for (auto const& renamed : result) {
        if (isReservedValue(renamed.first) || uses[renamed.first] > 1) {
            LOG(ERROR) << "Attempt to rename activity code value " << quoted(renamed.second)
                       << " to reserved or repeated value " << quoted(renamed.first) << " in code "
                       << quoted(m_code);
            return RenameMap();
        }
    }

    // Built apart from the old map, so that in a swap neither value's data overwrites the other's
    // before it is moved. Entries left by removed values are not carried over.
    std::unordered_map<wxString, UserDefinedData, boost::hash<wxString>> data;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        auto const found = m_valueUserDefinedData.find(m_values[i]);
        data[values[i]] =
            found == m_valueUserDefinedData.end() ? UserDefinedData() : std::move(found->second);
    }
    m_values = std::move(values);
    // Cleared first because the rebuild would leave the old names in the map.
    m_valuePositions.clear();
    rebuildPositions();
    m_valueUserDefinedData = std::move(data);
    return result;
}

boost::optional<UserDefinedValue> ActivityCode::userDefinedData(boost::uuids::uuid const& field) const
{
    return m_userDefinedData.userDefinedData(field);
}

void ActivityCode::setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value)
{
    m_userDefinedData.setUserDefinedData(field, value);
}

bool ActivityCode::eraseUserDefinedData(boost::uuids::uuid const& field)
{
    return m_userDefinedData.eraseUserDefinedData(field);
}

boost::optional<UserDefinedValue> ActivityCode::userDefinedValueData(wxString const& value,
                                                                     boost::uuids::uuid const& field) const
{
    auto const found = m_valueUserDefinedData.find(value);
    if (found == m_valueUserDefinedData.end())
        return boost::none;
    return found->second.userDefinedData(field);
}

void ActivityCode::setUserDefinedValueData(wxString const& value, boost::uuids::uuid const& field,
                                           UserDefinedValue const& data)
{
    m_valueUserDefinedData[value].setUserDefinedData(field, data);
}

// False when the value has no entry or the entry reports nothing erased.
bool ActivityCode::eraseUserDefinedValueData(wxString const& value, boost::uuids::uuid const& field)
{
    auto const found = m_valueUserDefinedData.find(value);
    return found != m_valueUserDefinedData.end() && found->second.eraseUserDefinedData(field);
}

// Empties the entry but keeps it, and succeeds even when there was none.
bool ActivityCode::eraseUserDefinedValueData(wxString const& value)
{
    auto const found = m_valueUserDefinedData.find(value);
    if (found != m_valueUserDefinedData.end())
        found->second = UserDefinedData();
    return true;
}

UserDefinedData const& ActivityCode::getUserDefinedValueData(wxString const& value) const
{
    // Static, so that the reference returned for a name without an entry stays valid after the
    // call.
    static UserDefinedData const empty;
    auto const found = m_valueUserDefinedData.find(value);
    return found == m_valueUserDefinedData.end() ? empty : found->second;
}

// Writes a position for each listed value but drops no stale name; callers erase those first.
void ActivityCode::rebuildPositions()
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_valuePositions[m_values[i]] = static_cast<int>(i);
}

/*
 * Keeps field definitions in a vector, with two maps that lead from uuid and name to a position in
 * it. Inserting extends all three together, while erasing shifts positions and so rebuilds both
 * maps. The pointers that lookups return point into the vector and may dangle after the library
 * changes.
 */
#include "model/userdefinedlibrary.h"

#include <algorithm>

bool UserDefinedFieldLibrary::insert(UserDefinedField const& field)
{
    if (hasId(field.id()) || hasName(field.name()))
        return false;
    // The size before push_back is the position the new field will get.
    m_byId.emplace(field.id(), m_fields.size());
    m_byName.emplace(field.name(), m_fields.size());
    m_fields.push_back(field);
    return true;
}

bool UserDefinedFieldLibrary::erase(boost::uuids::uuid const& id)
{
    auto const found = m_byId.find(id);
    if (found == m_byId.end())
        return false;
    // Erasing position 1 of four moves 2 and 3 down by one, which leaves the maps stale until
    // reindex runs.
    m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindex();
    return true;
}

void UserDefinedFieldLibrary::clear()
{
    m_fields.clear();
    m_byId.clear();
    m_byName.clear();
}

UserDefinedField const* UserDefinedFieldLibrary::findById(boost::uuids::uuid const& id) const
{
    auto const found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : &m_fields[found->second];
}

UserDefinedField const* UserDefinedFieldLibrary::findByName(std::string const& name) const
{
    auto const found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &m_fields[found->second];
}

bool UserDefinedFieldLibrary::operator==(UserDefinedFieldLibrary const& other) const
{
    // Order counts: the same fields added in a different order compare unequal.
    return std::equal(m_fields.begin(), m_fields.end(), other.m_fields.begin(), other.m_fields.end(),
                      [](UserDefinedField const& a, UserDefinedField const& b) {
                          return a.id() == b.id() && a.name() == b.name() && a.type() == b.type();
                      });
}

void UserDefinedFieldLibrary::reindex()
{
    m_byId.clear();
    m_byName.clear();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_byId.emplace(m_fields[i].id(), i);
        m_byName.emplace(m_fields[i].name(), i);
    }
}

#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include "model/userdefined.h"

// A library of user-defined field definitions, unique by uuid and by name, kept in the order the fields
// were added so that every listing of it is the same from run to run.
class UserDefinedFieldLibrary {
public:
    using const_iterator = std::vector<UserDefinedField>::const_iterator;

    // False when a field with the same uuid or the same name is there already.
    bool insert(UserDefinedField const& field);
    // False when no field has this uuid.
    bool erase(boost::uuids::uuid const& id);
    void clear();

    bool hasId(boost::uuids::uuid const& id) const { return m_byId.count(id) != 0; }
    bool hasName(std::string const& name) const { return m_byName.count(name) != 0; }
    UserDefinedField const* findById(boost::uuids::uuid const& id) const;
    UserDefinedField const* findByName(std::string const& name) const;

    const_iterator begin() const { return m_fields.begin(); }
    const_iterator end() const { return m_fields.end(); }
    std::size_t size() const { return m_fields.size(); }
    bool empty() const { return m_fields.empty(); }

    bool operator==(UserDefinedFieldLibrary const& other) const;

private:
    void reindex();

    std::vector<UserDefinedField> m_fields;
    std::unordered_map<boost::uuids::uuid, std::size_t, boost::hash<boost::uuids::uuid>> m_byId;
    std::unordered_map<std::string, std::size_t> m_byName;
};

#pragma once

// Fields that users define for activities, activity codes and code values, and the values an owner holds
// for them.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/variant.hpp>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

// The values double as the index of the matching alternative of UserDefinedValue.
enum class UserDefinedType : std::int32_t {
    Text = 0,
    Date = 1,
    Duration = 2,
    Percent = 3,
    Currency = 4,
    Boolean = 5,
    Number = 6
};

std::ostream& operator<<(std::ostream& os, UserDefinedType type);
// An unknown word puts the stream into its bad state and leaves the type unchanged.
std::istream& operator>>(std::istream& is, UserDefinedType& type);

// Alternatives in the order of UserDefinedType. Text is UTF-8; build it from a std::string, since a bare
// string literal would convert to the bool alternative.
using UserDefinedValue = boost::variant<std::string, boost::posix_time::ptime, schedule::BaseSpan, percent_t,
                                        currency_t, bool, double>;

// The description of one field, kept in a library of the activity manager.
class UserDefinedField {
public:
    // Gets a fresh random UUID; the project-file reader replaces it with the stored one.
    UserDefinedField(std::string name, UserDefinedType type);

    boost::uuids::uuid id() const { return m_id; }
    void setId(boost::uuids::uuid const& id) { m_id = id; }
    std::string name() const { return m_name; }
    UserDefinedType type() const { return m_type; }
    void setType(UserDefinedType type) { m_type = type; }

private:
    boost::uuids::uuid m_id;
    std::string m_name;
    UserDefinedType m_type;
};

// The values one owner (an activity, a code, a code value) holds, keyed by field UUID. A field without a
// value has no entry. The holder does not check the value against the field's type: callers store the
// alternative that belongs to it.
class UserDefinedData {
public:
    boost::optional<UserDefinedValue> userDefinedData(boost::uuids::uuid const& field) const;
    // Inserts or replaces.
    void setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value);
    // False when the field had no value.
    bool eraseUserDefinedData(boost::uuids::uuid const& field);

    using Values = std::unordered_map<boost::uuids::uuid, UserDefinedValue, boost::hash<boost::uuids::uuid>>;
    Values const& values() const { return m_values; }
    bool operator==(UserDefinedData const& other) const { return m_values == other.m_values; }

private:
    Values m_values;
};

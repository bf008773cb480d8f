/*
 * Turns field types into words and back, and keeps an owner's values in a map keyed by field UUID.
 * Both stream operators use one table of names, so a written type reads back as the same type.
 */
#include "model/userdefined.h"

#include <istream>
#include <ostream>
#include <utility>

#include "model/common.h"

namespace {

// The order must follow the numbers of UserDefinedType: Percent is 3 and picks the fourth word. A
// name must not contain a space, because reading stops at white space.
char const* const typeNames[] = {"Text", "Date", "Duration", "Percent", "Currency", "Boolean", "Number"};
constexpr int typeCount = sizeof typeNames / sizeof typeNames[0];

} // namespace

std::ostream& operator<<(std::ostream& os, UserDefinedType type)
{
    auto const index = static_cast<std::int32_t>(type);
    // A number outside the table writes nothing and leaves the stream's state alone.
    if (index >= 0 && index < typeCount)
        os << typeNames[index];
    return os;
}

std::istream& operator>>(std::istream& is, UserDefinedType& type)
{
    std::string word;
    if (!(is >> word))
        return is;
    for (int index = 0; index < typeCount; ++index) {
        if (word == typeNames[index]) {
            type = static_cast<UserDefinedType>(index);
            return is;
        }
    }
    is.setstate(std::ios_base::badbit);
    return is;
}

UserDefinedField::UserDefinedField(std::string name, UserDefinedType type)
    : m_id(randomUuid()), m_name(std::move(name)), m_type(type)
{
}

boost::optional<UserDefinedValue> UserDefinedData::userDefinedData(boost::uuids::uuid const& field) const
{
    auto const it = m_values.find(field);
    if (it == m_values.end())
        return boost::none;
    return it->second;
}

void UserDefinedData::setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value)
{
    m_values[field] = value;
}

bool UserDefinedData::eraseUserDefinedData(boost::uuids::uuid const& field)
{
    return m_values.erase(field) > 0;
}

#include "model/activity.h"

#include <stdexcept>
#include <string>

#include <boost/regex.hpp>
#include <glog/logging.h>

Activity::Activity(wxString const& id) : m_id(id), m_idComponents(ActivityIdComponents::split(id)) {}

bool Activity::setId(wxString const& id)
{
    if (id.empty())
        return false;
    m_id = id;
    try {
        m_idComponents = ActivityIdComponents::split(id);
    } catch (std::runtime_error const&) {
        LOG(ERROR) << "Could not break up '" << id.utf8_string() << "' into components";
        return false;
    }
    return true;
}

bool Activity::operator<(Activity const& other) const
{
    return m_idComponents < other.m_idComponents;
}

bool Activity::splitId(wxString const& id, wxString& prefix, unsigned& number)
{
    // [0-9] rather than \d: a digit class that followed the global locale could take other bytes for digits.
    static boost::regex const trailingNumber("(.*?)([0-9]{1,9}$)");
    static boost::regex const firstNumber("(.*?)([0-9]{1,9}).*$");

    std::string const text = id.utf8_string();
    boost::smatch match;
    if (boost::regex_match(text, match, trailingNumber) || boost::regex_match(text, match, firstNumber)) {
        prefix = wxString::FromUTF8(match.str(1));
        // At most nine digits, so the value always fits.
        number = static_cast<unsigned>(std::stoul(match.str(2)));
        return true;
    }
    LOG(ERROR) << "Invalid activity id \"" << text << "\" in Activity::splitId";
    return false;
}

bool Activity::idLessThan(wxString const& a, wxString const& b)
{
    // An ID without digits keeps these starting values, so such IDs compare as equal to each other.
    wxString prefixA;
    wxString prefixB;
    unsigned numberA = 0;
    unsigned numberB = 0;
    splitId(a, prefixA, numberA);
    splitId(b, prefixB, numberB);
    return idLessThan(prefixA, numberA, prefixB, numberB);
}

bool Activity::idLessThan(wxString const& prefixA, unsigned numberA, wxString const& prefixB,
                          unsigned numberB)
{
    if (prefixA != prefixB)
        return prefixA < prefixB;
    return numberA < numberB;
}

boost::optional<UserDefinedValue> Activity::userDefinedData(boost::uuids::uuid const& field) const
{
    return m_userDefinedData.userDefinedData(field);
}

void Activity::setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value)
{
    m_userDefinedData.setUserDefinedData(field, value);
}

bool Activity::eraseUserDefinedData(boost::uuids::uuid const& field)
{
    return m_userDefinedData.eraseUserDefinedData(field);
}

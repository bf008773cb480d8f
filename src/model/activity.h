#pragma once

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "model/activityidcomponents.h"
#include "model/userdefined.h"

// One schedule activity.
class Activity {
public:
    // Throws the std::runtime_error of ActivityIdComponents::split for an ID that cannot be split.
    explicit Activity(wxString const& id);

    wxString const& getId() const { return m_id; }
    ActivityIdComponents const& getIdComponents() const { return m_idComponents; }
    // Refuses the empty ID. When the new ID cannot be split, the text is still taken but the components
    // stay those of the previous ID.
    bool setId(wxString const& id);

    // The natural order of the IDs (A2 before A10).
    bool operator<(Activity const& other) const;

    // Cuts an ID into the text before its last number (at most nine digits) and that number; an ID with
    // no digit is refused and leaves both untouched.
    static bool splitId(wxString const& id, wxString& prefix, unsigned& number);
    // Orders by prefix, then by number; an ID without digits counts as an empty prefix and number 0.
    static bool idLessThan(wxString const& a, wxString const& b);
    static bool idLessThan(wxString const& prefixA, unsigned numberA, wxString const& prefixB,
                           unsigned numberB);

    boost::optional<UserDefinedValue> userDefinedData(boost::uuids::uuid const& field) const;
    void setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value);
    bool eraseUserDefinedData(boost::uuids::uuid const& field);

private:
    wxString m_id;
    ActivityIdComponents m_idComponents;
    UserDefinedData m_userDefinedData;
};

#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "model/common.h"
#include "model/userdefined.h"

// One activity code (Phase, Area ...) with its values in display order and the user-defined data of the
// code and of each value. Which activity carries which value is kept by the activity manager, by ID, so a
// code is a plain value that copies freely.
class ActivityCode {
public:
    // Stand for "no value" in the interface and in organisations; never values of a code.
    static wxString const s_noneString;
    static wxString const s_unassignedString;

    using RenameMap = std::map<wxString, wxString>;

    explicit ActivityCode(wxString const& code);

    wxString const& getCode() const { return m_code; }
    // The manager moves the assignments; the code only carries its new name.
    bool setCode(wxString const& code);

    std::vector<wxString> const& getValues() const { return m_values; }
    bool addValue(wxString const& value);
    bool removeValue(wxString const& value);
    bool hasValue(wxString const& value) const { return m_valuePositions.count(value) != 0; }
    // Unassigned sorts after every value and "<none>" after that; -1 for a text that is neither a value nor
    // reserved.
    int valuePosition(wxString const& value) const;
    static bool isReservedValue(wxString const& value);
    bool reorderValues(std::vector<wxString> const& order);
    bool renameValue(wxString const& from, wxString const& to);
    // Returns new name to old name for the values actually renamed; empty, with nothing changed, when the
    // result would hold a reserved or a repeated name.
    RenameMap renameValues(RenameMap const& renames);

    boost::optional<UserDefinedValue> userDefinedData(boost::uuids::uuid const& field) const;
    void setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value);
    bool eraseUserDefinedData(boost::uuids::uuid const& field);
    UserDefinedData const& getUserDefinedData() const { return m_userDefinedData; }

    boost::optional<UserDefinedValue> userDefinedValueData(wxString const& value,
                                                           boost::uuids::uuid const& field) const;
    void setUserDefinedValueData(wxString const& value, boost::uuids::uuid const& field,
                                 UserDefinedValue const& data);
    bool eraseUserDefinedValueData(wxString const& value, boost::uuids::uuid const& field);
    bool eraseUserDefinedValueData(wxString const& value);
    // Empty data for a name that is not a value.
    UserDefinedData const& getUserDefinedValueData(wxString const& value) const;

private:
    void rebuildPositions();

    wxString m_code;
    std::vector<wxString> m_values;
    std::unordered_map<wxString, int, boost::hash<wxString>> m_valuePositions;
    UserDefinedData m_userDefinedData;
    // Every value has an entry, possibly empty, so the readers below never have to create one.
    std::unordered_map<wxString, UserDefinedData, boost::hash<wxString>> m_valueUserDefinedData;
};

#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

namespace tinyxml2 {
class XMLElement;
}

// One band of the bar chart's code grouping, outermost first: (activity code name, code value).
using BandPath = std::vector<std::pair<wxString, wxString>>;

// Which code bands of a layout are rolled up into one summary line: a tree that mirrors the band
// hierarchy, keyed by code and value. The root stands for the whole chart.
class RolledUpValue {
public:
    RolledUpValue() = default;
    RolledUpValue(wxString const& code, wxString const& value, bool rolledUp = false);

    wxString const& code() const { return m_code; }
    wxString const& value() const { return m_value; }
    bool isRolledUp() const { return m_rolledUp; }
    std::vector<RolledUpValue> const& children() const { return m_children; }

    // The walks take the band's path; `root` says that this node is the root, which is never compared.
    // An empty path names no band: false, nothing changes.
    bool rollUp(BandPath const& path, bool root);
    bool unroll(BandPath const& path, bool root);
    bool rolledUp(BandPath const& path, bool root) const;

    void serialize(tinyxml2::XMLElement* parent) const;
    // Appends a child for every `rolledup` child of the element.
    void deserialize(tinyxml2::XMLElement const* element);

private:
    // The walks on the path from `from` on, without copying it at every level.
    bool matches(BandPath const& path, std::size_t from) const;
    RolledUpValue* findChild(BandPath const& path, std::size_t from);
    RolledUpValue const* findChild(BandPath const& path, std::size_t from) const;
    bool rollUpFrom(BandPath const& path, std::size_t from, bool root);
    bool unrollFrom(BandPath const& path, std::size_t from, bool root);
    bool rolledUpFrom(BandPath const& path, std::size_t from, bool root) const;

    wxString m_code;
    wxString m_value;
    bool m_rolledUp = false;
    std::vector<RolledUpValue> m_children;
};

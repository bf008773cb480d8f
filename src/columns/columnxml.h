#pragma once

// Finding columns again by the keys files and report templates name them with.

#include <memory>
#include <vector>

#include <wx/string.h>

class Column;
namespace tinyxml2 {
class XMLElement;
}

// A copy of the first offered column whose key (default label) is exactly `key`; empty, with a logged
// error, when none is.
std::shared_ptr<Column> deserializeColumn(char const* key,
                                          std::vector<std::shared_ptr<Column>> const& offered);
// The same for the element's `data` attribute.
std::shared_ptr<Column> deserializeColumn(tinyxml2::XMLElement const* element,
                                          std::vector<std::shared_ptr<Column>> const& offered);

// The report templates' keywords ("id", "current-start" ...); empty for any other text.
std::shared_ptr<Column> createColumnFromKeyword(wxString const& keyword);
// The display names of files before 3.7; `extra` names the code of an "Activity Code" column. Empty, with a
// logged error, for any other name.
std::shared_ptr<Column> createColumnFromLegacyString(wxString const& name, wxString const& extra);

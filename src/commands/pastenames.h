#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

// The first free name for a pasted resource: trailing digits are counted on from their own value, a name
// without them gets " 1", " 2" ... ('Crane' to 'Crane 1', 'Crane 2' to 'Crane 3', 'Crane2' to 'Crane3').
wxString freeResourceName(wxString const& name, std::function<bool(wxString const&)> const& taken);
// The first free name for a pasted calendar: the trailing number plus one after one blank, or " 1"
// ('Standard' to 'Standard 1', 'Standard 5' to 'Standard 6', 'Night2' to 'Night 3').
std::string freeCalendarName(std::string const& name, std::function<bool(std::string const&)> const& taken);

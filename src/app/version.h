#pragma once

// The program's own version: four numbers from the build, the first the major version.

#include <array>
#include <cstdint>

#include <wx/string.h>

using VersionValue = std::array<std::uint32_t, 4>;

// The text must be exactly four runs of decimal digits joined by dots. Throws std::runtime_error
// "invalid version format" otherwise, and the number conversion's error for a run beyond 32 bits.
VersionValue splitVersion(wxString const& text);

// The version text the build was made with.
wxString buildVersionText();

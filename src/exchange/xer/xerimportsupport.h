#pragma once

#include <cstdint>
#include <string>

#include <boost/optional.hpp>
#include <wx/string.h>

namespace xer {

// Identifiers and hour counts as the file holds them: decimal digits after an optional sign ("-" negates
// modulo 2 to the 32nd); none for an empty text, any other character or an overflow.
boost::optional<std::uint32_t> parseUnsigned(std::string const& text);
boost::optional<std::int32_t> parseSigned(std::string const& text);
// A finite decimal number in the C locale's form, whatever the user's locale; none otherwise.
boost::optional<double> parseDecimal(std::string const& text);
// Staged text (UTF-8) as the model's text, Primavera's line breaks back as line feeds.
wxString fromXerText(std::string const& text);

} // namespace xer

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/optional.hpp>
#include <glog/logging.h>
#include <wx/string.h>

// A warning of the import's own, built only when the log keeps warnings: a file of 100,000 rows can carry a
// warning on every row, and a line formatted for nobody costs more than the row itself.
#define XER_LOG_WARNING LOG_IF(WARNING, FLAGS_minloglevel <= google::GLOG_WARNING)

namespace xer {

// Identifiers and hour counts as the file holds them: decimal digits after an optional sign ("-" negates
// modulo 2 to the 32nd); none for an empty text, any other character or an overflow.
boost::optional<std::uint32_t> parseUnsigned(std::string_view text);
boost::optional<std::int32_t> parseSigned(std::string_view text);
// A finite decimal number in the C locale's form, whatever the user's locale; none otherwise.
boost::optional<double> parseDecimal(std::string_view text);
// Staged text (UTF-8) as the model's text, Primavera's line breaks back as line feeds.
wxString fromXerText(std::string_view text);

} // namespace xer

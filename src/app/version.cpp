/*
 * Turns dotted version text into four numbers that can be compared one by one, and hands out the
 * text fixed at build time.
 */
#include "app/version.h"

#include <stdexcept>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#ifndef QUORVAL_VERSION
#error "QUORVAL_VERSION must come from the build"
#endif

VersionValue splitVersion(wxString const& text)
{
    static boost::regex const pattern("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$");
    std::string const utf8 = text.utf8_string();
    boost::smatch match;
    if (!boost::regex_match(utf8, match, pattern))
        throw std::runtime_error("invalid version format");
    VersionValue version{};
    for (std::size_t n = 0; n < version.size(); ++n)
        version[n] = boost::lexical_cast<std::uint32_t>(match[n + 1].str());
    return version;
}

wxString buildVersionText()
{
    return QUORVAL_VERSION;
}

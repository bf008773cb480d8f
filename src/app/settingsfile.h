#pragma once

// The text of "settings.dat": XML whose nested elements follow dotted keys. The groups stand at the top
// level of the file, several of them side by side, with an optional XML declaration first.
//
// Reading takes only what the user means: the text of each element with comments and processing
// instructions left out and the white space around it trimmed (a value indented across lines, or one
// with a comment in it, is the same value as one written tightly); attributes are not settings and are left
// out too. A file that is not well-formed XML is refused as a whole, never half read.
//
// Writing puts each top-level group on a line of its own, without indentation or blank lines, so that what
// is read writes back to the same text and reads back to the same values.

#include <string>

#include <boost/property_tree/ptree.hpp>

// The settings in the text; throws std::runtime_error naming the line and the problem.
boost::property_tree::ptree readSettingsText(std::string const& text);

// The text of the settings. Elements whose names XML cannot hold, and characters XML 1.0 cannot hold,
// are left out.
std::string writeSettingsText(boost::property_tree::ptree const& settings);

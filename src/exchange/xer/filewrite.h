#pragma once

#include <string>

namespace xer {

// Replaces the file at path with data as a whole: written beside it under a temporary name and renamed over
// it only once complete, so a failed write leaves the last good file as it was. A path that names something
// other than a regular file (a device, a pipe) is written in place. Throws std::runtime_error when the file
// cannot be opened or not be written completely.
void writeWholeFile(std::string const& path, std::string const& data);

} // namespace xer

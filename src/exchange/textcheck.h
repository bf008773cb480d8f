#pragma once

#include <string>

namespace qvlexch {

// Why the file at the path holds no text a table of values could be read from (empty, or bytes no text
// file holds, such as those of a program or a picture); empty when it is text.
std::string notTextReason(std::string const& path);

} // namespace qvlexch

#pragma once

// Room for a whole project file's text. A big project's file is over a hundred megabytes; filled page by
// page, a fresh buffer of that size costs tens of thousands of page faults, which took as long as writing
// the text into it. Large pages, where the system offers them, make that a few hundred.

#include <cstddef>
#include <string>

// Reserves at least `size` bytes in `buffer` and asks for large pages over them.
void reserveLargeBuffer(std::string& buffer, std::size_t size);

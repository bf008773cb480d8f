#pragma once

// Writing a whole buffer to a descriptor: a write may take only part of it, or be broken off by a signal
// before it took anything; both go on until every byte is written. The fatal-signal handler keeps a copy of
// its own, since it may call nothing that is not async-signal-safe.

#include <cstddef>
#include <string>

namespace projectfile {

// Writes every byte at the descriptor's position. False when a write fails (errno tells why; a write that
// takes nothing counts as a full disk, ENOSPC); what was written before stays.
bool writeWhole(int fd, char const* data, std::size_t size);
bool writeWhole(int fd, std::string const& text);

} // namespace projectfile

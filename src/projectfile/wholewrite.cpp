/*
 * Calls write in a loop, moving the pointer and the remaining size past what each call took; a
 * size of 0 succeeds without any call.
 */
#include "projectfile/wholewrite.h"

#include <unistd.h>

#include <cerrno>

namespace projectfile {

bool writeWhole(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        ssize_t const written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write that returns 0 sets no errno, so one is set for the caller.
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeWhole(int fd, std::string const& text)
{
    return writeWhole(fd, text.data(), text.size());
}

} // namespace projectfile

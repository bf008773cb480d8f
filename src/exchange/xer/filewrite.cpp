/*
 * Gets a block of data onto disk so that a regular file changes by a single rename and its readers
 * see either the old content or the new. A target that exists but is not a regular file is opened
 * and written directly instead. Both ways keep errno from the write before calling close(), which
 * may overwrite it.
 */
#include "exchange/xer/filewrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "projectfile/wholewrite.h"

namespace xer {

namespace {

char const* const cannotOpen = "Could not open file for writing. Ensure that file isn't opened elsewhere.";

[[noreturn]] void incomplete(std::string const& path, int error)
{
    throw std::runtime_error("Could not write the whole file '" + path + "': " + std::strerror(error));
}

} // namespace

void writeWholeFile(std::string const& path, std::string const& data)
{
    struct stat existing {};
    bool const exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        int const fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            throw std::runtime_error(cannotOpen);
        }
        bool const ok = projectfile::writeWhole(fd, data);
        int const error = errno;
        if (::close(fd) != 0 || !ok) {
            incomplete(path, ok ? errno : error);
        }
        return;
    }

    std::vector<char> temp(path.begin(), path.end());
    static char const pattern[] = ".XXXXXX";
    // sizeof counts the closing NUL, so mkstemp() gets a terminated buffer it can fill in. The
    // name stays in the target's directory because rename() cannot cross file systems.
    temp.insert(temp.end(), pattern, pattern + sizeof pattern);
    int const fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw std::runtime_error(cannotOpen);
    }
    // mkstemp() creates the file with mode 0600, which the rename would otherwise carry over to
    // the target.
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        // The mask can be read only by setting it; with 022 a new file gets 0644.
        mode_t const mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = projectfile::writeWhole(fd, data) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.data(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.data());
        incomplete(path, error);
    }
}

} // namespace xer

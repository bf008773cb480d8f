/*
 * Tries the cheap name test first, so the disk is touched only for paths it rejects.
 */
#include "document/projecttemplate.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "projectfile/projectcontainer.h"

bool ProjectTemplate::FileMatchesTemplate(wxString const& path)
{
    if (wxDocTemplate::FileMatchesTemplate(path))
        return true;
    // Without O_NONBLOCK, opening a pipe that has no writer would block here, before fstat could
    // rule it out.
    int const fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat status {};
    // What a pipe gives is read once: the open reads it whole.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return true;
    }
    std::string start(projectfile::kProjectFileStartSize, '\0');
    ssize_t const got = ::pread(fd, &start[0], start.size(), 0);
    ::close(fd);
    if (got < 0)
        return true;
    // A short file gives fewer bytes; the cut drops the unused zero padding.
    start.resize(static_cast<std::size_t>(got));
    return projectfile::startsLikeProjectFile(start);
}

#include "document/unfinishedwrites.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <glog/logging.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "document/useridentity.h"
#include "projectfile/projectcontainer.h"

int removeUnfinishedWrites(wxString const& folder)
{
    if (folder.empty() || !wxDirExists(folder))
        return 0;
    // A folder that cannot be listed has nothing to clean; the toolkit's error box would only disturb the
    // start.
    wxLogNull const quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return 0;
    int removed = 0;
    wxString file;
    for (bool more = dir.GetFirst(&file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&file)) {
        long pid = 0;
        if (!projectfile::unfinishedWriteProcess(file.utf8_string(), pid))
            continue;
        std::string const path(wxFileName(folder, file).GetFullPath().fn_str());
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid())
            continue;
        // At start-up this process has written nothing yet: a file with its number is an earlier one's.
        if (pid != static_cast<long>(::getpid()) && processRunsSince(pid, status.st_mtime))
            continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            LOG(INFO) << "Removed '" << path << "', a save that process " << pid << " never finished";
        } else {
            LOG(WARNING) << "Could not remove the unfinished save '" << path << "': " << std::strerror(errno);
        }
    }
    return removed;
}

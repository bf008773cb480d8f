#include "document/lockfile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <fcntl.h>
#include <glog/logging.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include "document/copynames.h"
#include "document/useridentity.h"
#include "libschedule/src/clock.h"
#include "model/texttrim.h"
#include "projectfile/wholewrite.h"

namespace pt = boost::posix_time;

namespace {

// A lock is three short lines; anything beyond this is not read.
constexpr std::size_t kMaximumLockSize = 64 * 1024;

std::string narrowLockPath(wxString const& path)
{
    return std::string(path.fn_str());
}

std::string multibyte(wxString const& text)
{
    wxCharBuffer const buffer = text.mb_str(wxConvLibc);
    return buffer.data() == nullptr ? text.utf8_string() : std::string(buffer.data());
}

std::string orDash(std::string const& text)
{
    return text.empty() ? std::string("-") : text;
}

std::string dashAsEmpty(std::string const& text)
{
    return text == "-" ? std::string() : text;
}

// Each lock this program made, by the lock's descriptor: where it was made and the text it holds, what is
// the program's own to delete.
struct OwnLock {
    std::string path;
    std::string text;
};
std::mutex g_ownLocksGuard;
std::map<int, OwnLock>& ownLocks()
{
    static std::map<int, OwnLock> locks;
    return locks;
}

// The whole text of an open lock from its start, at most kMaximumLockSize bytes and one more, so that a
// longer text compares unequal.
bool readLockText(int fd, std::string& text)
{
    text.clear();
    char chunk[4048];
    while (text.size() <= kMaximumLockSize) {
        ssize_t const got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

// Whether the regular file of that name (no link followed, no pipe waited on) holds exactly the text.
bool holdsText(std::string const& path, std::string const& expected)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat entry {};
    std::string text;
    bool const holds =
        ::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) && readLockText(fd, text) && text == expected;
    ::close(fd);
    return holds;
}

} // namespace

boost::optional<ProcessIdentity> parseProcessIdentity(std::string const& value)
{
    std::istringstream fields(value);
    std::string pid;
    std::string started;
    std::string boot;
    std::string machine;
    std::string space;
    std::string extra;
    // Older locks name no PID namespace.
    if (!(fields >> pid >> started >> boot >> machine) || ((fields >> space) && (fields >> extra)))
        return boost::none;
    static boost::regex const number("[0-9]{1,19}");
    if (!boost::regex_match(pid, number) || !boost::regex_match(started, number))
        return boost::none;
    ProcessIdentity process;
    try {
        process.pid = std::stol(pid);
        process.started = std::stoull(started);
    } catch (std::exception const&) {
        return boost::none;
    }
    if (process.pid <= 0)
        return boost::none;
    process.boot = dashAsEmpty(boot);
    process.machine = dashAsEmpty(machine);
    process.pidNamespace = dashAsEmpty(space);
    return process;
}

namespace {

void parseLock(std::string const& text, LockFileData& data)
{
    static boost::regex const line("^(\\S+):\\s*(.*)$");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string const piece = trimmed(text.substr(start, end - start));
        start = end + 1;
        boost::smatch match;
        if (!boost::regex_match(piece, match, line))
            continue;
        std::string const key = match[1];
        std::string const value = match[2];
        if (key == "owner") {
            data.owner = value;
        } else if (key == "computer_name") {
            data.computerName = value;
        } else if (key == "process") {
            data.process = parseProcessIdentity(value);
        } else if (key == "opened_on") {
            try {
                data.openedOn = pt::from_iso_string(value);
            } catch (std::exception const& error) {
                // A damaged time costs only itself: the file is still somebody's lock.
                LOG(WARNING) << "Lock file names an unreadable opening time '" << value << "': " << error.what();
                data.openedOn = pt::not_a_date_time;
            }
        }
    }
}

} // namespace

wxString lockFileBeside(wxString const& realPath)
{
    // A file name too long for its lock's is given a short one, as its copies are.
    wxFileName const file(realPath);
    return wxFileName(file.GetPath(), copynames::fittedFileName(file.GetFullName(), ".lock")).GetFullPath();
}

wxString lockFilePath(wxString const& projectPath)
{
    // The lock belongs to the file, not to the name it is opened by: a link's lock lies beside the file it
    // leads to. A file not there yet is locked beside its name in its folder's real path.
    wxFileName real(projectPath);
    real.Normalize(wxPATH_NORM_ABSOLUTE);
    std::string const name = narrowLockPath(real.GetFullPath());
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) != nullptr)
        return lockFileBeside(wxString(resolved, wxConvFile));
    std::string const folder = narrowLockPath(real.GetPath());
    if (!folder.empty() && ::realpath(folder.c_str(), resolved) != nullptr)
        return lockFileBeside(wxString(resolved, wxConvFile) + "/" + real.GetFullName());
    return lockFileBeside(projectPath);
}

int createLockFile(wxString const& projectPath, bool& heldElsewhere)
{
    return createLockFileAt(lockFilePath(projectPath), heldElsewhere);
}

int createLockFileAt(wxString const& lockPath, bool& heldElsewhere)
{
    heldElsewhere = false;
    std::string const path = narrowLockPath(lockPath);
    int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        int const error = errno;
        heldElsewhere = error == EEXIST;
        LOG(ERROR) << "File handle is not ok while creating lock file: " << std::strerror(error);
        errno = error;
        return -1;
    }
    pt::ptime const now = schedule::now();
    pt::ptime const opened(now.date(), pt::seconds(now.time_of_day().total_seconds()));
    std::string const text = (boost::format("owner: %s\ncomputer_name: %s\nopened_on: %s\n") %
                              multibyte(userName()) % multibyte(computerName()) % pt::to_iso_string(opened))
                                 .str() +
                             lockProcessLine(currentProcess());
    // The system's own lock on the open file says, for as long as this program has the file open, that
    // the lock is alive: it goes with the program, however it ends, and whatever process numbers another
    // program sees.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        LOG(WARNING) << "Could not hold the lock file open against others: " << std::strerror(errno);
    if (!projectfile::writeWhole(fd, text)) {
        // A lock that does not say whose it is tells nobody anything: it goes (a full disk takes no text).
        int const error = errno;
        LOG(ERROR) << "Could not write to lock file using write(): " << std::strerror(error);
        struct stat made {};
        struct stat named {};
        if (::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
            made.st_ino == named.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    std::lock_guard<std::mutex> const hold(g_ownLocksGuard);
    ownLocks()[fd] = OwnLock{path, text};
    return fd;
}

int createLockFile(wxString const& projectPath)
{
    bool heldElsewhere = false;
    return createLockFile(projectPath, heldElsewhere);
}

boost::optional<LockFileData> lockFileData(wxString const& projectPath)
{
    return lockFileDataAt(lockFilePath(projectPath));
}

boost::optional<LockFileData> lockFileDataAt(wxString const& lockPath)
{
    std::string const path = narrowLockPath(lockPath);
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            // No lock is the usual case of an open; only a lock that is there and cannot be looked at is a
            // fault.
            if (errno == ENOENT || errno == ENOTDIR)
                LOG(INFO) << "No lock file for " << path;
            else
                LOG(ERROR) << "Could not open lock file " << path << ": " << std::strerror(errno);
            return boost::none;
        }
        // Something of the lock's name is there (a link, a file we may not read): it still locks the project.
        LOG(WARNING) << "Lock file cannot be read: " << path;
        return LockFileData();
    }
    struct stat entry {};
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        ::close(fd);
        LOG(WARNING) << "Lock file is not a regular file: " << path;
        return LockFileData();
    }
    std::string text;
    char chunk[4048];
    for (;;) {
        ssize_t const got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            LOG(ERROR) << "File read error using read().";
            ::close(fd);
            return LockFileData();
        }
        if (got == 0 || text.size() >= kMaximumLockSize)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    LockFileData data;
    // A program that keeps the lock open holds the system's lock on it; when it can be taken here, nobody
    // does.
    data.heldOpen = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    parseLock(text, data);
    return data;
}

bool removeLockFile(int fd, wxString const& projectPath)
{
    if (fd == -1)
        return false;
    // The lock is where it was made, whatever the project's name leads to now.
    std::string path;
    std::string written;
    bool made = false;
    {
        std::lock_guard<std::mutex> const hold(g_ownLocksGuard);
        auto const found = ownLocks().find(fd);
        if (found != ownLocks().end()) {
            made = true;
            path = found->second.path;
            written = found->second.text;
            ownLocks().erase(found);
        }
    }
    if (!made)
        path = narrowLockPath(lockFilePath(projectPath));
    struct stat own {};
    struct stat named {};
    bool const sameFile = ::fstat(fd, &own) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                          own.st_dev == named.st_dev && own.st_ino == named.st_ino;
    ::close(fd);
    // Somebody removed this lock and made one of their own, or the file system shows another program's lock
    // under this entry (the two sides of a sandbox's view of a folder): that one is theirs to remove.
    if (!made || !sameFile || !holdsText(path, written)) {
        LOG(WARNING) << "The lock file " << path << " is no longer this program's; it stays";
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        LOG(ERROR) << "Could not remove lock file.";
        return false;
    }
    return true;
}

bool forcedRemoveLockFile(wxString const& projectPath)
{
    return forcedRemoveLockFileAt(lockFilePath(projectPath));
}

bool forcedRemoveLockFileAt(wxString const& lockPath)
{
    if (::unlink(narrowLockPath(lockPath).c_str()) != 0) {
        LOG(ERROR) << "Could not remove lock file.";
        return false;
    }
    return true;
}

std::string processIdentityText(ProcessIdentity const& process)
{
    return std::to_string(process.pid) + " " + std::to_string(process.started) + " " + orDash(process.boot) +
           " " + orDash(process.machine) + " " + orDash(process.pidNamespace);
}

std::string lockProcessLine(ProcessIdentity const& process)
{
    return "process: " + processIdentityText(process) + "\n";
}

bool processIsGone(ProcessIdentity const& process, std::string const& computer)
{
    std::string const boot = currentBootId();
    if (!boot.empty() && process.boot == boot) {
        // A number names a process only within its PID namespace: under it this one may see another
        // process, or none, while the one recorded runs.
        if (!process.pidNamespace.empty() && process.pidNamespace != currentPidNamespace())
            return false;
        // A lock that names no start: any process of the number counts as its maker.
        return process.started != 0 ? !processStartedBetween(process.pid, process.started, process.started)
                                    : !processStartedBetween(process.pid, 0, ~0ull);
    }
    // An earlier boot of this very machine: every process of it is gone.
    std::string const machine = currentMachineId();
    return !machine.empty() && !process.boot.empty() && process.machine == machine &&
           computer == multibyte(computerName());
}

bool lockIsStale(LockFileData const& data)
{
    // A program that still has its lock open is alive, whatever its process number says here (another
    // program may run in a process namespace of its own).
    if (!data.process || data.heldOpen)
        return false;
    // An older lock of this boot names no PID namespace: its number may be a sandboxed copy's, whose hold on
    // the file a shared file system need not show. Calling a live copy's lock stale costs its work; leaving
    // a stale one costs a Remove Lock.
    if (data.process->pidNamespace.empty() && data.process->boot == currentBootId())
        return false;
    return processIsGone(*data.process, data.computerName);
}

bool lockHeldHere(LockFileData const& data)
{
    return data.process && processIdentityText(*data.process) == processIdentityText(currentProcess());
}

wxString lockOwnerLabel(LockFileData const& data)
{
    return wxString(data.owner.c_str(), wxConvLibc) + "@" + wxString(data.computerName.c_str(), wxConvLibc);
}

wxString lockDateLabel(LockFileData const& data)
{
    return wxString(pt::to_simple_string(data.openedOn));
}

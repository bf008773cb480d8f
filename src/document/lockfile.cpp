#include "document/lockfile.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <fcntl.h>
#include <glog/logging.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/useridentity.h"
#include "libschedule/src/clock.h"
#include "model/texttrim.h"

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

bool writeAll(int fd, std::string const& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const wrote = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string orDash(std::string const& text)
{
    return text.empty() ? std::string("-") : text;
}

std::string dashAsEmpty(std::string const& text)
{
    return text == "-" ? std::string() : text;
}

// "<pid> <start ticks> <boot id> <machine id>"; anything else names no process.
boost::optional<ProcessIdentity> parseProcess(std::string const& value)
{
    std::istringstream fields(value);
    std::string pid;
    std::string started;
    std::string boot;
    std::string machine;
    std::string extra;
    if (!(fields >> pid >> started >> boot >> machine) || (fields >> extra))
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
    return process;
}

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
            data.process = parseProcess(value);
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

wxString lockFilePath(wxString const& projectPath)
{
    return projectPath + ".lock";
}

int createLockFile(wxString const& projectPath, bool& heldElsewhere)
{
    heldElsewhere = false;
    std::string const path = narrowLockPath(lockFilePath(projectPath));
    int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        int const error = errno;
        heldElsewhere = error == EEXIST;
        LOG(ERROR) << "File handle is not ok while creating lock file: " << std::strerror(error);
        return -1;
    }
    pt::ptime const now = schedule::now();
    pt::ptime const opened(now.date(), pt::seconds(now.time_of_day().total_seconds()));
    std::string const text = (boost::format("owner: %s\ncomputer_name: %s\nopened_on: %s\n") %
                              multibyte(userName()) % multibyte(computerName()) % pt::to_iso_string(opened))
                                 .str() +
                             lockProcessLine(currentProcess());
    if (!writeAll(fd, text))
        LOG(ERROR) << "Could not write to lock file using write()";
    return fd;
}

int createLockFile(wxString const& projectPath)
{
    bool heldElsewhere = false;
    return createLockFile(projectPath, heldElsewhere);
}

boost::optional<LockFileData> lockFileData(wxString const& projectPath)
{
    std::string const path = narrowLockPath(lockFilePath(projectPath));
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
    ::close(fd);
    LockFileData data;
    parseLock(text, data);
    return data;
}

bool removeLockFile(int fd, wxString const& projectPath)
{
    if (fd == -1)
        return false;
    ::close(fd);
    if (::unlink(narrowLockPath(lockFilePath(projectPath)).c_str()) != 0) {
        LOG(ERROR) << "Could not remove lock file.";
        return false;
    }
    return true;
}

bool forcedRemoveLockFile(wxString const& projectPath)
{
    if (::unlink(narrowLockPath(lockFilePath(projectPath)).c_str()) != 0) {
        LOG(ERROR) << "Could not remove lock file.";
        return false;
    }
    return true;
}

std::string lockProcessLine(ProcessIdentity const& process)
{
    return "process: " + std::to_string(process.pid) + " " + std::to_string(process.started) + " " +
           orDash(process.boot) + " " + orDash(process.machine) + "\n";
}

bool lockIsStale(LockFileData const& data)
{
    if (!data.process)
        return false;
    ProcessIdentity const& process = *data.process;
    std::string const boot = currentBootId();
    if (!boot.empty() && process.boot == boot) {
        // This boot: the process is gone when no process has its number, or the one that has it started
        // at another moment (the number was given again).
        unsigned long long started = 0;
        if (!processStarted(process.pid, started))
            return true;
        return process.started != 0 && started != process.started;
    }
    // An earlier boot of this very machine: every process of it is gone.
    std::string const machine = currentMachineId();
    return !machine.empty() && !process.boot.empty() && process.machine == machine &&
           data.computerName == multibyte(computerName());
}

wxString lockOwnerLabel(LockFileData const& data)
{
    return wxString(data.owner.c_str(), wxConvLibc) + "@" + wxString(data.computerName.c_str(), wxConvLibc);
}

wxString lockDateLabel(LockFileData const& data)
{
    return wxString(pt::to_simple_string(data.openedOn));
}

// Writing a project file so that a failed save never costs the last good copy: the space is reserved
// before the first byte is written, a new file replaces the old one only once it is complete, and where a
// replacement would lose something (another hard link, the file's owner) the file is written in place with
// a backup kept until the new content is complete.

#include "projectfile/projectcontainer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <glog/logging.h>

#include "projectfile/wholewrite.h"

namespace projectfile {

namespace {

// Past the file-size limit the kernel raises SIGXFSZ, whose default ends the program. While a project
// file is written the signal is held back and dropped, so that the write fails with EFBIG instead.
class FileSizeSignalHold {
public:
    FileSizeSignalHold()
    {
        sigemptyset(&m_signal);
        sigaddset(&m_signal, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_signal, &m_previous);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        // One already waiting or held back by the caller is not ours to take.
        m_drop = !sigismember(&m_previous, SIGXFSZ) && !sigismember(&pending, SIGXFSZ);
    }
    ~FileSizeSignalHold()
    {
        // The write's error number is its caller's to read, after this.
        int const error = errno;
        if (m_drop) {
            timespec const now{};
            while (sigtimedwait(&m_signal, nullptr, &now) == SIGXFSZ) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
        errno = error;
    }
    FileSizeSignalHold(FileSizeSignalHold const&) = delete;
    FileSizeSignalHold& operator=(FileSizeSignalHold const&) = delete;

private:
    sigset_t m_signal;
    sigset_t m_previous;
    bool m_drop = false;
};

// Logs the failure of the call just made; the caller still finds its error number in errno.
void logWriteError(char const* what)
{
    int const error = errno;
    LOG(ERROR) << "Could not write the project file: " << what << ": " << std::strerror(error);
    errno = error;
}

std::function<void(std::size_t, std::size_t)>& writeProgressHook()
{
    static std::function<void(std::size_t, std::size_t)> hook;
    return hook;
}

bool writeWholeLogged(int fd, std::string const& bytes)
{
    auto const& hook = writeProgressHook();
    bool written = true;
    if (!hook) {
        written = writeWhole(fd, bytes);
    } else {
        constexpr std::size_t kPiece = 64 * 1024;
        hook(0, bytes.size());
        for (std::size_t at = 0; written && at < bytes.size(); at += kPiece) {
            std::size_t const piece = std::min(kPiece, bytes.size() - at);
            written = writeWhole(fd, bytes.data() + at, piece);
            if (written)
                hook(at + piece, bytes.size());
        }
    }
    if (!written)
        logWriteError("write");
    return written;
}

// Makes sure the whole new content has room before anything is overwritten, so that a full disk or the
// file-size limit fails the save while the old content is still whole.
bool reserveSpace(int fd, std::size_t size)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        logWriteError("stat");
        return false;
    }
    if (!S_ISREG(status.st_mode) || size == 0)
        return true;
    int const error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error == 0)
        return true;
    // A file system that cannot reserve leaves the writes to find out.
    if (error == EOPNOTSUPP || error == EINVAL || error == ENODEV)
        return true;
    // The emulation of reserving writes blocks one by one and may have grown the file before it failed.
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size != status.st_size && ::ftruncate(fd, status.st_size) != 0)
        logWriteError("truncate");
    errno = error;
    logWriteError("reserve space");
    return false;
}

bool overwrite(int fd, std::string const& bytes)
{
    FileSizeSignalHold const hold;
    if (::lseek(fd, 0, SEEK_SET) < 0 && errno != ESPIPE) {
        logWriteError("seek");
        return false;
    }
    if (!reserveSpace(fd, bytes.size()) || !writeWholeLogged(fd, bytes))
        return false;
    struct stat status {};
    bool const regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // An older, longer content must not survive behind the new end.
    if (regular && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        logWriteError("truncate");
        return false;
    }
    if (regular && ::fsync(fd) != 0) {
        logWriteError("flush");
        return false;
    }
    return true;
}

std::string folderOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path names in the end: links are followed to their last target, which need not exist yet (a
// dangling link makes the file it names). A loop, or a chain longer than the kernel would follow, fails.
bool finalTarget(std::string path, std::string& target)
{
    constexpr int kMostLinks = 40;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return false;
            target = path;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        if (hops == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4095) + 1, '\0');
        ssize_t const length = ::readlink(path.c_str(), &link[0], link.size());
        if (length < 0)
            return false;
        link.resize(static_cast<std::size_t>(length));
        path = (link.empty() || link[0] == '/') ? link : folderOf(path) + "/" + link;
    }
}

char const kNewFilePrefix[] = ".qvx-save-";
// A backup holds the last good content: its name must never be taken for an unfinished new file's.
char const kBackupPrefix[] = ".qvx-backup-";

// A name beside `target` that no one else uses: "<prefix><pid>-<counter>-<ticks>".
std::string nameBeside(std::string const& target, char const* prefix)
{
    static std::atomic<unsigned> counter{0};
    auto const ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "/%s%d-%x-%llx", prefix, static_cast<int>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(ticks) & 0xffffff);
    return folderOf(target) + suffix;
}

// A new file beside `target` with a name no one else uses, opened for writing. The mode goes through the
// umask as any new file's does.
int createBeside(std::string const& target, char const* prefix, mode_t mode, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = nameBeside(target, prefix);
        int const fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes over the file itself, so that its other names and its owner stay. The old content is kept in a
// backup beside it until the new one is complete, and written back when the new one fails.
bool writeInPlace(std::string const& target, std::string const& bytes)
{
    int const fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        LOG(ERROR) << "File descriptor not ok while serializing: " << std::strerror(errno);
        return false;
    }
    std::string old;
    std::string backupName;
    int const backup = readProjectFile(fd, old) ? createBeside(target, kBackupPrefix, 0600, backupName) : -1;
    bool backedUp = backup >= 0 && overwrite(backup, old);
    if (backup >= 0 && ::close(backup) != 0)
        backedUp = false;
    if (!backedUp) {
        LOG(ERROR) << "Project not saved: no backup of " << target << " could be made beside it";
        if (backup >= 0)
            ::unlink(backupName.c_str());
        ::close(fd);
        return false;
    }
    bool ok = overwrite(fd, bytes);
    bool restored = false;
    if (!ok)
        restored = overwrite(fd, old);
    if (::close(fd) != 0)
        ok = false;
    if (ok || restored)
        ::unlink(backupName.c_str());
    else
        LOG(ERROR) << "The last good project file is kept as " << backupName;
    return ok;
}

// Writes the bytes into the new file and puts it at the target, then closes it; the new file goes when that
// fails (errno tells why).
bool fillAndPutInPlace(Replacement& file, std::string const& target, std::string const& bytes)
{
    bool ok = overwrite(file.fd, bytes);
    if (ok && !putInPlace(file, target)) {
        logWriteError("replace");
        ok = false;
    }
    if (!ok) {
        int const error = errno;
        discardReplacement(file);
        errno = error;
        return false;
    }
    if (::close(file.fd) != 0) {
        logWriteError("close");
        ok = false;
    }
    file.fd = -1;
    return ok;
}

// Writes the new file beside the target and renames it over the target once it is complete. False with
// `inPlace` set when the replacement could not keep the target's owner or attributes, or could not take its
// name (a file mounted over the name, which no rename replaces).
bool writeReplacing(std::string const& target, struct stat const* existing, std::string const& bytes,
                    bool& inPlace)
{
    Replacement file;
    bool rightsKept = true;
    if (!createReplacement(target, 0666, existing, file, rightsKept)) {
        inPlace = !rightsKept;
        if (rightsKept)
            LOG(ERROR) << "File descriptor not ok while serializing: " << std::strerror(errno);
        return false;
    }
    bool const written = fillAndPutInPlace(file, target, bytes);
    inPlace = !written && existing != nullptr && errno == EBUSY;
    return written;
}

// Whether files without a name can be made and named later here: the file system makes them, and the
// descriptors' names under /proc let a program that may not link any inode link its own.
bool unnamedFilesFailed(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

bool createReplacement(std::string const& target, unsigned mode, struct stat const* like, Replacement& file,
                       bool& rightsKept)
{
    file = Replacement();
    rightsKept = true;
    mode_t const first = like != nullptr ? 0600 : static_cast<mode_t>(mode);
    int fd = -1;
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, first);
        if (fd < 0 && !unnamedFilesFailed(errno))
            return false;
    }
    if (fd < 0)
        fd = createBeside(target, kNewFilePrefix, first, file.name);
    if (fd < 0)
        return false;
    file.fd = fd;
    if (like != nullptr && !giveRightsOf(fd, *like, target, rightsKept)) {
        int const error = errno;
        discardReplacement(file);
        errno = error;
        return false;
    }
    return true;
}

namespace {

// Attributes by name, with their values.
using Attributes = std::map<std::string, std::string>;

// The names of a list as the system gives them: each ends in a NUL.
std::vector<std::string> attributeNames(std::string const& list)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        std::size_t const end = list.find('\0', at);
        std::size_t const stop = end == std::string::npos ? list.size() : end;
        if (stop > at)
            names.emplace_back(list, at, stop - at);
        at = stop + 1;
    }
    return names;
}

// The system labels every file it makes itself; such a label is never the user's to carry over.
bool systemsLabel(std::string const& name)
{
    return name.rfind("security.", 0) == 0;
}

// Reads a list or a value whose size may change between the question of its size and its reading: asked
// again until it fits. False (errno) when it cannot be read.
template <typename Read> bool readSized(Read const& read, std::string& out)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t const size = read(nullptr, 0);
        if (size < 0)
            return false;
        out.assign(static_cast<std::size_t>(size), '\0');
        ssize_t const got = read(size > 0 ? &out[0] : nullptr, out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

// Whether the error only says that there are no attributes to read: the file system keeps none, or the
// file is gone.
bool noAttributes(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOENT;
}

// The attributes of the file at `path`, no link followed, but the system's labels. False (errno) when they
// could not be read.
bool attributesAt(std::string const& path, Attributes& attributes)
{
    attributes.clear();
    std::string list;
    if (!readSized([&](char* buffer, std::size_t size) { return ::llistxattr(path.c_str(), buffer, size); },
                   list))
        return noAttributes(errno);
    for (std::string const& name : attributeNames(list)) {
        if (systemsLabel(name))
            continue;
        std::string value;
        if (!readSized(
                [&](char* buffer, std::size_t size) {
                    return ::lgetxattr(path.c_str(), name.c_str(), buffer, size);
                },
                value)) {
            // One taken off since it was listed is none.
            if (errno == ENODATA)
                continue;
            return noAttributes(errno);
        }
        attributes[name] = value;
    }
    return true;
}

// Gives the open file exactly these attributes, the system's labels aside.
bool giveAttributes(int fd, Attributes const& attributes)
{
    std::string list;
    if (!readSized([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); }, list)) {
        if (!noAttributes(errno))
            return false;
        list.clear();
    }
    for (std::string const& name : attributeNames(list)) {
        if (!systemsLabel(name) && attributes.count(name) == 0 && ::fremovexattr(fd, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    }
    for (auto const& [name, value] : attributes) {
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool giveRightsOf(int fd, struct stat const& like, std::string const& likePath, bool& rightsKept)
{
    rightsKept = true;
    struct stat created {};
    if (::fstat(fd, &created) != 0)
        return false;
    // The owner first: a change of owner takes the set-user and set-group bits off.
    if ((created.st_uid != like.st_uid || created.st_gid != like.st_gid) &&
        ::fchown(fd, like.st_uid, like.st_gid) != 0) {
        rightsKept = false;
        return false;
    }
    // The attributes while the file is still this program's to write (an attribute of the user's needs
    // that), the mode last: it agrees with the access control list, whose mask the group's bits are.
    Attributes attributes;
    if (!attributesAt(likePath, attributes) || !giveAttributes(fd, attributes)) {
        int const error = errno;
        LOG(WARNING) << "The attributes of " << likePath
                     << " cannot be given to a new file: " << std::strerror(error);
        rightsKept = false;
        errno = error;
        return false;
    }
    return ::fchmod(fd, like.st_mode & 07777) == 0;
}

bool putInPlace(Replacement& file, std::string const& target)
{
    if (file.name.empty()) {
        // A file without a name is given one beside the target first: a name cannot be replaced by a link.
        std::string const self = "/proc/self/fd/" + std::to_string(file.fd);
        for (int attempt = 0; attempt < 100 && file.name.empty(); ++attempt) {
            std::string const name = nameBeside(target, kNewFilePrefix);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                file.name = name;
            else if (errno != EEXIST)
                return false;
        }
        if (file.name.empty())
            return false;
    }
    // The rename replaces the entry of that name itself, whatever it is, and never what a link there names.
    if (::rename(file.name.c_str(), target.c_str()) != 0) {
        int const error = errno;
        ::unlink(file.name.c_str());
        file.name.clear();
        errno = error;
        return false;
    }
    file.name.clear();
    flushFolder(folderOf(target));
    return true;
}

void discardReplacement(Replacement& file)
{
    if (!file.name.empty())
        ::unlink(file.name.c_str());
    if (file.fd >= 0)
        ::close(file.fd);
    file = Replacement();
}

void flushFolder(std::string const& folder)
{
    int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fsync(fd) != 0 && errno != EINVAL)
        logWriteError("flush the folder");
    ::close(fd);
}

std::string placeOf(std::string const& path)
{
    std::string target;
    if (!finalTarget(path, target))
        return std::string();
    std::size_t const slash = target.rfind('/');
    std::string const name = slash == std::string::npos ? target : target.substr(slash + 1);
    char folder[PATH_MAX];
    if (::realpath(folderOf(target).c_str(), folder) == nullptr)
        return target;
    return std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + name;
}

bool unfinishedWriteProcess(std::string const& fileName, long& pid)
{
    std::size_t const prefix = sizeof kNewFilePrefix - 1;
    if (fileName.compare(0, prefix, kNewFilePrefix) != 0)
        return false;
    // <pid>-<counter>-<ticks>, in decimal and two hexadecimal runs.
    std::size_t at = prefix;
    long number = 0;
    std::size_t digits = 0;
    for (; at < fileName.size() && fileName[at] >= '0' && fileName[at] <= '9'; ++at, ++digits) {
        if (digits == 9)
            return false;
        number = number * 10 + (fileName[at] - '0');
    }
    if (digits == 0 || number <= 0)
        return false;
    for (int run = 0; run < 2; ++run) {
        if (at >= fileName.size() || fileName[at] != '-')
            return false;
        std::size_t const start = ++at;
        while (at < fileName.size() && std::isxdigit(static_cast<unsigned char>(fileName[at])) &&
               !std::isupper(static_cast<unsigned char>(fileName[at])))
            ++at;
        if (at == start || at - start > 16)
            return false;
    }
    if (at != fileName.size())
        return false;
    pid = number;
    return true;
}

bool replaceWithOwnFile(std::string const& path, std::string const& bytes)
{
    Replacement file;
    bool rightsKept = true;
    if (!createReplacement(path, 0600, nullptr, file, rightsKept)) {
        logWriteError("create");
        return false;
    }
    return fillAndPutInPlace(file, path, bytes);
}

std::string newFileNameBeside(std::string const& path)
{
    return nameBeside(path, kNewFilePrefix);
}

int createNewFileBeside(std::string const& path, unsigned mode, std::string& name)
{
    return createBeside(path, kNewFilePrefix, static_cast<mode_t>(mode), name);
}

void setWriteProgressHook(std::function<void(std::size_t written, std::size_t total)> hook)
{
    writeProgressHook() = std::move(hook);
}

bool writeProjectFile(int fd, std::string const& bytes)
{
    return overwrite(fd, bytes);
}

bool writeProjectFile(wxString const& path, std::string const& bytes)
{
    std::string target;
    if (!finalTarget(std::string(path.fn_str()), target)) {
        LOG(ERROR) << "File descriptor not ok while serializing: " << std::strerror(errno);
        return false;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            LOG(ERROR) << "File descriptor not ok while serializing: " << std::strerror(errno);
            return false;
        }
        bool inPlace = false;
        return writeReplacing(target, nullptr, bytes, inPlace);
    }
    // A file the user may not write is not replaced behind its back by renaming over it.
    if (!S_ISREG(existing.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (S_ISDIR(existing.st_mode))
            errno = EISDIR;
        LOG(ERROR) << "File descriptor not ok while serializing: " << std::strerror(errno);
        return false;
    }
    // Renaming would split a file that has other names from them.
    if (existing.st_nlink > 1)
        return writeInPlace(target, bytes);
    bool inPlace = false;
    if (writeReplacing(target, &existing, bytes, inPlace))
        return true;
    return inPlace && writeInPlace(target, bytes);
}

} // namespace projectfile

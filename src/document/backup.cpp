/*
 * Copies a project file to a numbered backup before it is written over, finds the backups that
 * exist and removes them. backupFile opens the source once and tries a new name beside it, then
 * one in the kept folder if the first try fails. The naming helpers serve both making and finding,
 * so a change to the name pattern must be matched in addBackupsAt, or older backups are no longer
 * found. The tuple that backupFile returns is what removeBackup takes; removeBackupsOf works from
 * the folder listings instead. Failures travel as errno, which is saved around calls that could
 * change it.
 */
#include "document/backup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <fcntl.h>
#include <glog/logging.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "document/copynames.h"
#include "document/programfolders.h"
#include "projectfile/projectcontainer.h"
#include "projectfile/wholewrite.h"

namespace fs = boost::filesystem;

namespace {

// Where a file's backups lie and how they are named: "<stem>.backup<n><extension>" in the folder.
struct BackupPlace {
    fs::path folder;
    std::string stem;
    std::string extension;
    bool beside = true;
};

BackupPlace besideTheFile(fs::path const& path)
{
    // A bare file name has no parent path, so "." stands in for it; an empty folder could not be
    // listed when backups are searched for.
    return {path.has_parent_path() ? path.parent_path() : fs::path("."), path.stem().string(),
            path.extension().string(), true};
}

BackupPlace inKeptFolder(fs::path const& path, fs::path const& keptFolder)
{
    // The stem is made from the file's whole place, not its name alone, because files from
    // different folders share the kept folder. When no place comes back, the path as given is
    // used.
    std::string const place = projectfile::placeOf(path.string());
    wxString const stem = copynames::keptBackupStem(place.empty() ? path.string() : place);
    return {keptFolder, std::string(stem.fn_str()), ".qvx", false};
}

fs::path backupName(BackupPlace const& where, unsigned long long number)
{
    // Number 0 is written without digits: stem "Plan" and extension ".qvx" give "Plan.backup.qvx",
    // then "Plan.backup1.qvx" for 1.
    std::string const name =
        number == 0 ? (boost::format("%s.backup%s") % where.stem % where.extension).str()
                    : (boost::format("%s.backup%d%s") % where.stem % number % where.extension).str();
    return where.folder / name;
}

// Copies every byte of `from`, from its start, to `to`.
bool copyBytes(int from, int to)
{
    char chunk[65536];
    for (off_t at = 0;;) {
        // Reading at an explicit offset leaves the descriptor's own position alone, so a second
        // attempt with the same descriptor starts again from the first byte.
        ssize_t const got = ::pread(from, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!projectfile::writeWhole(to, chunk, static_cast<std::size_t>(got)))
            return false;
        at += got;
    }
}

// The backup takes the file's rights where it can keep them all; else it is this user's alone, so that
// nobody the file shuts out reads it through its backup.
void giveFileRights(int fd, struct stat const& file, fs::path const& path)
{
    bool kept = true;
    if (projectfile::giveRightsOf(fd, file, path.string(), kept))
        return;
    LOG(WARNING) << "The backup of " << path.string() << " cannot take its rights: it is left to this user";
    ::fremovexattr(fd, "system.posix_acl_access");
    ::fchmod(fd, 0600);
}

// Copies the open file to a new file of the first free backup name there. False, with errno, when none
// could be made; nothing is left then.
bool copyInto(BackupPlace const& where, int from, struct stat const& file, fs::path const& path,
              fs::path& made)
{
    boost::system::error_code error;
    int fd = -1;
    for (unsigned long long n = 0;; ++n) {
        made = backupName(where, n);
        // Names are tested with the entry itself (a link counts), so that nothing is ever overwritten.
        if (fs::exists(fs::symlink_status(made, error)))
            continue;
        // O_EXCL settles the race with another program that takes the name after the test above:
        // EEXIST moves on to the next number, while an error such as a folder without write
        // permission ends the search. Mode 0600 keeps the contents private until the rights are
        // given.
        fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    bool const copied = copyBytes(from, fd);
    // A failed copy's errno is taken before close can replace it; a close error counts only when
    // nothing failed earlier.
    int failure = copied ? 0 : errno;
    if (copied) {
        giveFileRights(fd, file, path);
        // The copy is on the disk before the file is written over, whatever happens to the machine then.
        if (::fsync(fd) != 0)
            failure = errno;
    }
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(made.c_str());
        errno = failure;
        return false;
    }
    projectfile::flushFolder(where.folder.string());
    return true;
}

} // namespace

std::tuple<bool, fs::path> backupFile(fs::path const& path, fs::path const& keptFolder)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the
    // regular-file test below then turns it away.
    int const from = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat file {};
    if (from < 0 || ::fstat(from, &file) != 0 || !S_ISREG(file.st_mode)) {
        int const error = from < 0 ? errno : EINVAL;
        if (from >= 0)
            ::close(from);
        errno = error;
        return {false, fs::path()};
    }
    fs::path made;
    bool copied = copyInto(besideTheFile(path), from, file, path, made);
    int error = copied ? 0 : errno;
    if (!copied) {
        LOG(WARNING) << "No backup can be made beside " << path.string() << ": " << std::strerror(error);
        // If the kept folder cannot be made, the error from the first attempt is the one reported.
        if (!keptFolder.empty() && makeFolders(wxString(keptFolder.c_str(), wxConvFile))) {
            copied = copyInto(inKeptFolder(path, keptFolder), from, file, path, made);
            error = copied ? 0 : errno;
        }
    }
    ::close(from);
    if (!copied) {
        LOG(ERROR) << "Could not copy to backup: " << std::strerror(error);
        errno = error;
        // The path returned here is only the last name tried and no backup stands behind it, so
        // callers must test the flag first.
        return {false, made};
    }
    LOG(INFO) << "The last good project is kept as " << made.string() << " while it is written over";
    return {true, made};
}

namespace {

void addBackupsAt(BackupPlace const& where, std::vector<FoundBackup>& found)
{
    std::string const prefix = where.stem + ".backup";
    std::string const& extension = where.extension;
    boost::system::error_code error;
    // The error-code forms do not throw: a missing folder adds nothing, and a listing that breaks
    // off keeps what was found so far.
    for (fs::directory_iterator entry(where.folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        // The length test comes first so that prefix and extension cannot overlap and the
        // subtraction below cannot wrap round.
        if (name.size() < prefix.size() + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::string const number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
        // An empty number passes too, since all_of is true of nothing; that is how
        // "Plan.backup.qvx" is found.
        if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        boost::system::error_code status;
        if (!fs::is_regular_file(fs::symlink_status(entry->path(), status)))
            continue;
        // A backup that vanishes between the listing and this call sets the status and is left
        // out.
        std::time_t const made = fs::last_write_time(entry->path(), status);
        if (!status)
            found.push_back({entry->path(), made, where.beside});
    }
}

} // namespace

std::vector<FoundBackup> backupsOf(fs::path const& path, fs::path const& keptFolder)
{
    std::vector<FoundBackup> found;
    addBackupsAt(besideTheFile(path), found);
    if (!keptFolder.empty())
        addBackupsAt(inKeptFolder(path, keptFolder), found);
    // Newest first. Times are in whole seconds, so backups made within the same second are told
    // apart by name.
    auto const order = [&](FoundBackup const& a, FoundBackup const& b) {
        if (a.made != b.made)
            return a.made > b.made;
        std::string const an = a.path.filename().string(), bn = b.path.filename().string();
        // "Plan.backup12.qvx" was made after "Plan.backup2.qvx": longer numbers are later.
        return an.size() != bn.size() ? an.size() > bn.size() : an > bn;
    };
    std::stable_sort(found.begin(), found.end(), order);
    return found;
}

void removeBackup(std::tuple<bool, fs::path> const& backup)
{
    if (!std::get<0>(backup))
        return;
    boost::system::error_code error;
    fs::remove(std::get<1>(backup), error);
    if (error)
        LOG(ERROR) << "Could not remove backup " << std::get<1>(backup).string() << ": " << error.message();
}

std::size_t removeBackupsOf(fs::path const& path, fs::path const& keptFolder)
{
    std::size_t removed = 0;
    for (FoundBackup const& backup : backupsOf(path, keptFolder)) {
        boost::system::error_code error;
        // A backup that is already gone gives false without an error, so it is neither counted nor
        // logged.
        if (fs::remove(backup.path, error)) {
            ++removed;
            LOG(INFO) << "Removed the backup " << backup.path.string() << ": a whole file stands at its name";
        } else if (error) {
            LOG(ERROR) << "Could not remove backup " << backup.path.string() << ": " << error.message();
        }
    }
    return removed;
}

#include "document/projectfileaccess.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <glog/logging.h>
#include <sys/file.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "controls/messageboxdialog.h"
#include "document/lockfile.h"
#include "exchangeoptions/noticename.h"
#include "projectfile/projectcontainer.h"

namespace projectaccess {

namespace {

std::string nativePath(wxString const& path)
{
    return std::string(path.fn_str());
}

// Opens without waiting for a pipe's other end or becoming a terminal's program, then reads and writes as
// usual (only a regular file is kept open).
int openNonBlocking(std::string const& path, int flags, mode_t mode = 0)
{
    int const fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    int const status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

// Whether the mode lets anybody write the file: root may write any file, but one that nobody may write is
// meant to be read, by root too.
bool modeLetsWrite(struct stat const& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The system's lock of the open file, which each program that edits the file holds, by whatever name it
// opened it. False only when another holds it; a file system that keeps no such locks keeps none.
bool takeFileLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    LOG(WARNING) << "The file system keeps no lock on the project file: " << std::strerror(errno);
    return true;
}

// The first line of a text, its fields by the delimiter: how many.
std::size_t fieldsOf(std::string const& line, char delimiter)
{
    std::size_t count = 1;
    for (char const c : line)
        count += c == delimiter ? 1 : 0;
    return count;
}

// A table of text: at least two lines, of two fields or more each by one delimiter, as many in each.
bool looksLikeTable(std::string const& text)
{
    if (text.find('\0') != std::string::npos)
        return false;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < 2) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    if (lines.size() < 2)
        return false;
    for (char const delimiter : {',', ';', '\t'}) {
        std::size_t const fields = fieldsOf(lines[0], delimiter);
        if (fields >= 2 && fieldsOf(lines[1], delimiter) == fields)
            return true;
    }
    return false;
}

// An MPX file's first record: "MPX" and the character that separates its fields, a comma, or a semicolon
// where the program that wrote it uses the decimal comma.
bool startsLikeMpx(std::string const& text)
{
    if (text.size() < 4 || text.compare(0, 3, "MPX") != 0)
        return false;
    // Any mark of ASCII but the quote, which encloses a field's text; never a letter, a digit or a blank.
    char const separator = text[3];
    bool const letterOrDigit = (separator >= '0' && separator <= '9') ||
                               (separator >= 'A' && separator <= 'Z') ||
                               (separator >= 'a' && separator <= 'z');
    return separator > ' ' && separator < '\x7f' && !letterOrDigit && separator != '"';
}

} // namespace

wxString notAFileReason(struct stat const& status)
{
    if (S_ISREG(status.st_mode))
        return wxString();
    if (S_ISDIR(status.st_mode))
        return _("it is a folder");
    if (S_ISFIFO(status.st_mode))
        return _("it is a pipe, not a file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return _("it is a device, not a file");
    if (S_ISSOCK(status.st_mode))
        return _("it is a socket, not a file");
    return _("it is not a file");
}

wxString openErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return _("there is no such file");
    case ENOTDIR:
        return _("a part of its path is not a folder");
    case EACCES:
    case EPERM:
        return _("you are not allowed to read it");
    case EISDIR:
        return _("it is a folder");
    case ELOOP:
        return _("its links lead round in a circle");
    case ENAMETOOLONG:
        return _("its name is too long");
    case EMFILE:
    case ENFILE:
        return _("too many files are open");
    case ENXIO:
    case ENODEV:
        return _("it is no file that can be read");
    case EIO:
        return _("its disk could not be read");
    case ENOMEM:
        return _("there is not enough memory");
    case EROFS:
        return _("its file system is read-only");
    case ENOSPC:
        return _("its disk is full");
    default:
        return wxSysErrorMsgStr(error);
    }
}

std::string fileStart(wxString const& path)
{
    int const fd = openNonBlocking(nativePath(path), O_RDONLY);
    if (fd < 0)
        return std::string();
    struct stat status {};
    std::string start(projectfile::kProjectFileStartSize, '\0');
    ssize_t const got =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? ::pread(fd, &start[0], start.size(), 0) : -1;
    ::close(fd);
    start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return start;
}

wxString notAProjectMessage(wxString const& path, std::string const& start)
{
    std::string text = start;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::size_t const first = text.find_first_not_of(" \t\r\n");
    std::string const body = first == std::string::npos ? std::string() : text.substr(first);
    // What it is, and the item of Tools > Import that reads it.
    wxString kind;
    wxString import;
    if (body.rfind("<", 0) == 0 && body.find("<Project") != std::string::npos &&
        body.find("schemas.microsoft.com/project") != std::string::npos) {
        kind = _("a Microsoft Project XML file");
        import = _("Microsoft Project XML");
    } else if (startsLikeMpx(body)) {
        kind = _("an MPX file");
        import = _("MPX");
    } else if (body.rfind("ERMHDR", 0) == 0) {
        kind = _("a Primavera P6 XER file");
        import = _("Primavera P6 XER");
    } else if (looksLikeTable(body)) {
        kind = _("a CSV table");
        import = _("CSV");
    }
    if (!kind.empty())
        return wxString::Format(
            _("The file \"%s\" is %s, not a Quorval project: Tools > Import > %s reads it."), path, kind,
            import);
    if (start.empty())
        return wxString::Format(_("The file \"%s\" is not a Quorval project: it is empty."), path);
    return wxString::Format(
        _("The file \"%s\" is not a Quorval project: it holds no project of any kind the program reads."),
        path);
}

bool mayWrite(wxString const& path)
{
    int const fd = openNonBlocking(nativePath(path), O_RDWR);
    if (fd < 0)
        return false;
    struct stat status {};
    bool const writable = ::fstat(fd, &status) == 0 && modeLetsWrite(status);
    ::close(fd);
    return writable;
}

wxString writeErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return _("the disk is full");
    case EFBIG:
        return _("the file would grow larger than its file system allows");
    case EIO:
        return _("the disk could not be written");
    case EROFS:
        return _("its file system is read-only");
    default:
        return wxString();
    }
}

wxString writtenFileProblem(int fd, wxString const& path)
{
    struct stat written {};
    struct stat named {};
    if (::stat(nativePath(path).c_str(), &named) != 0 || ::fstat(fd, &written) != 0 ||
        written.st_dev != named.st_dev || written.st_ino != named.st_ino) {
        LOG(ERROR) << "File which was just saved does not exist";
        return _("the file was moved or deleted while it was written");
    }
    if (named.st_size == 0) {
        LOG(ERROR) << "File which was just saved has zero bytes";
        return _("the file is empty after writing");
    }
    return wxString();
}

namespace {

std::function<void(Moment, wxString const&)>& momentHook()
{
    static std::function<void(Moment, wxString const&)> hook;
    return hook;
}

} // namespace

void setMomentHook(std::function<void(Moment, wxString const& path)> hook)
{
    momentHook() = std::move(hook);
}

void reachMoment(Moment moment, wxString const& path)
{
    if (momentHook())
        momentHook()(moment, path);
}

wxString lockErrorReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return _("you are not allowed to make files in its folder");
    case EROFS:
        return _("its file system is read-only");
    case ENOSPC:
    case EDQUOT:
        return _("its disk is full");
    default:
        return wxSysErrorMsgStr(error);
    }
}

} // namespace projectaccess

using projectaccess::nativePath;

ProjectFileAccess::~ProjectFileAccess()
{
    release();
}

namespace {

// Whether the entry at `place` (no link followed) is the file of the status.
bool holdsFile(std::string const& place, struct stat const& file)
{
    struct stat entry {};
    return !place.empty() && ::lstat(place.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) &&
           entry.st_dev == file.st_dev && entry.st_ino == file.st_ino;
}

} // namespace

bool ProjectFileAccess::open(wxString const& path, bool readOnly, wxString& reason)
{
    release();
    std::string const name = nativePath(path);
    // What the file is, before anything is read from it or written to it.
    int fd = projectaccess::openNonBlocking(name, O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        int const error = errno;
        if (fd >= 0)
            ::close(fd);
        LOG(ERROR) << "File descriptor not ok while deserializing. errno: " << error;
        reason = projectaccess::openErrorReason(error);
        return false;
    }
    reason = projectaccess::notAFileReason(status);
    if (!reason.empty()) {
        ::close(fd);
        LOG(ERROR) << "The project file " << name << " is no regular file: not read";
        return false;
    }
    m_readOnly = readOnly;
    if (!readOnly) {
        int const writable = projectaccess::openNonBlocking(name, O_RDWR);
        struct stat written {};
        bool const same = writable >= 0 && ::fstat(writable, &written) == 0 &&
                          written.st_dev == status.st_dev && written.st_ino == status.st_ino;
        if (same && projectaccess::modeLetsWrite(written)) {
            ::close(fd);
            fd = writable;
        } else {
            if (writable >= 0)
                ::close(writable);
            // A file this user may read but not write (its permissions, its owner, a read-only file system
            // or medium, or a mode that lets nobody write it) is opened for reading.
            LOG(INFO) << "The project file " << name << " cannot be written here: it opens read-only";
            m_readOnly = true;
        }
    }
    m_fd = fd;
    m_place = projectfile::placeOf(name);
    projectaccess::reachMoment(projectaccess::Moment::Opened, path);
    return true;
}

ProjectFileAccess::Lock ProjectFileAccess::lock(wxString const& path, bool lockRemoved, wxString& reason)
{
    reason.clear();
    if (m_readOnly || m_fd == -1)
        return Lock::HeldElsewhere;
    // The lock lies beside the file open, never beside what its name leads to now.
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0 || !holdsFile(m_place, opened)) {
        LOG(WARNING) << "The project file " << nativePath(path) << " is no longer at " << m_place
                     << ": it opens read-only, unlocked";
        m_readOnly = true;
        return Lock::Moved;
    }
    // A user who removed the lock of a program that still has the file open edits it as well, as they chose;
    // each save then asks before it writes over the other's.
    if (!projectaccess::takeFileLock(m_fd) && !lockRemoved) {
        LOG(WARNING)
            << "Another program has the project file open for editing, without a lock file beside it";
        m_readOnly = true;
        return Lock::OpenElsewhere;
    }
    bool heldElsewhere = false;
    m_lockFd = createLockFileAt(ownLockPath(), heldElsewhere);
    if (heldElsewhere) {
        ::flock(m_fd, LOCK_UN);
        m_readOnly = true;
        return Lock::HeldElsewhere;
    }
    if (m_lockFd == -1) {
        // The system's lock on the file still keeps the programs of this computer from editing it at once.
        reason = projectaccess::lockErrorReason(errno);
        return Lock::NotLocked;
    }
    // The name may have been changed while the lock was made: a lock that lies beside no file of the
    // project's goes again.
    if (!holdsFile(m_place, opened)) {
        releaseLock();
        ::flock(m_fd, LOCK_UN);
        m_readOnly = true;
        return Lock::Moved;
    }
    m_lockedPath = path;
    return Lock::Locked;
}

wxString ProjectFileAccess::ownLockPath() const
{
    return lockFileBeside(wxString(m_place.c_str(), wxConvFile));
}

boost::optional<LockFileData> ProjectFileAccess::lockData() const
{
    if (m_place.empty())
        return boost::none;
    return lockFileDataAt(ownLockPath());
}

bool ProjectFileAccess::removeLockByForce() const
{
    return !m_place.empty() && forcedRemoveLockFileAt(ownLockPath());
}

unsigned ProjectFileAccess::names() const
{
    struct stat status {};
    return m_fd != -1 && ::fstat(m_fd, &status) == 0 ? static_cast<unsigned>(status.st_nlink) : 0;
}

void ProjectFileAccess::releaseLock()
{
    if (m_lockFd != -1)
        removeLockFile(m_lockFd, m_lockedPath);
    m_lockFd = -1;
    m_lockedPath.clear();
}

void ProjectFileAccess::becomeReadOnly()
{
    releaseLock();
    if (m_fd != -1)
        ::flock(m_fd, LOCK_UN);
    m_readOnly = true;
}

void ProjectFileAccess::release()
{
    releaseLock();
    if (m_fd != -1)
        ::close(m_fd);
    m_fd = -1;
    m_readOnly = false;
    m_place.clear();
    m_state = State();
}

void ProjectFileAccess::noteState()
{
    struct stat status {};
    if (m_fd == -1 || ::fstat(m_fd, &status) != 0) {
        m_state = State();
        return;
    }
    m_state.device = status.st_dev;
    m_state.inode = status.st_ino;
    m_state.size = status.st_size;
    m_state.modifiedNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

ProjectFileAccess::Change ProjectFileAccess::changeAt(wxString const& path) const
{
    // A name that leads to another place than the file's (a link put at it) is never written through.
    if (!m_place.empty() && projectfile::placeOf(nativePath(path)) != m_place)
        return Change::Elsewhere;
    struct stat status {};
    if (::stat(nativePath(path).c_str(), &status) != 0)
        return errno == ENOENT ? Change::Gone : Change::Same;
    if (m_state.size < 0)
        return Change::Same;
    if (status.st_dev != m_state.device || status.st_ino != m_state.inode)
        return Change::Replaced;
    long long const modifiedNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return status.st_size == m_state.size && modifiedNs == m_state.modifiedNs ? Change::Same
                                                                              : Change::Changed;
}

wxString ProjectFileAccess::elsewhereReason(wxString const& path)
{
    std::string const name = nativePath(path);
    // A path of any length is quoted by names cut short and in lines of a box's width, and the words after
    // it begin a line of their own: the toolkit wraps no line whose first word is wider than the box.
    wxString const leads = qvlexch::noticePath(wxString(projectfile::placeOf(name).c_str(), wxConvFile),
                                               MessageBoxDialog::kLineCharacters);
    struct stat entry {};
    if (::lstat(name.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return wxString::Format(
            _("it is now a link to \"%s\",\nnot the project's file, and nothing is written "
              "through it. Use Save As to save the project to a file of your choice"),
            leads);
    return wxString::Format(
        _("its name now leads to \"%s\",\nnot to the project's file, and nothing is written "
          "there. Use Save As to save the project to a file of your choice"),
        leads);
}

namespace {

// Whether another program holds the file at `place` open for editing (the system's lock on it).
bool editedElsewhere(std::string const& place)
{
    int const fd = projectaccess::openNonBlocking(place, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool const held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

bool ProjectFileAccess::openOwnSave(OwnSave& save, wxString& reason)
{
    save = OwnSave();
    reason.clear();
    struct stat held {};
    if (m_fd == -1 || m_place.empty() || ::fstat(m_fd, &held) != 0) {
        reason = _("the project holds no file to save to");
        return false;
    }
    struct stat there {};
    bool const somethingThere = ::lstat(m_place.c_str(), &there) == 0;
    bool const heldThere = somethingThere && holdsFile(m_place, held);
    if (somethingThere && !heldThere) {
        // What took the file's place is replaced only when it is a file nobody edits.
        reason = projectaccess::notAFileReason(there);
        if (reason.empty() && editedElsewhere(m_place))
            reason = _("another program has it open for editing");
        if (!reason.empty())
            return false;
    }
    // Renaming over the file would leave its other names (hard links) on the old content: those are written
    // over in place, as is a file whose owner or attributes (an access control list) a new file cannot be
    // given.
    bool inPlace = heldThere && held.st_nlink > 1;
    if (!inPlace) {
        bool rightsKept = true;
        struct stat const& like = somethingThere && S_ISREG(there.st_mode) ? there : held;
        if (projectfile::createReplacement(m_place, 0666, &like, save.file, rightsKept)) {
            // The system's lock goes with the project to its new file.
            if (!projectaccess::takeFileLock(save.file.fd)) {
                abandonOwnSave(save);
                reason = _("another program has it open for editing");
                return false;
            }
            save.fd = save.file.fd;
            return true;
        }
        int const error = errno;
        LOG(WARNING) << "No new file could be made beside " << m_place << ": " << std::strerror(error);
        if (!heldThere) {
            reason = rightsKept ? projectaccess::lockErrorReason(error)
                                : wxString(_("its owner or its access rights cannot be kept"));
            return false;
        }
        inPlace = true;
    }
    save.inPlace = inPlace;
    save.fd = m_fd;
    return true;
}

bool ProjectFileAccess::finishOwnSave(OwnSave& save, wxString& reason)
{
    reason.clear();
    if (save.inPlace)
        return true;
    struct stat written {};
    if (::fstat(save.fd, &written) != 0 || written.st_size == 0) {
        LOG(ERROR) << "File which was just saved has zero bytes";
        reason = _("the file is empty after writing");
        abandonOwnSave(save);
        return false;
    }
    if (!projectfile::putInPlace(save.file, m_place)) {
        int const error = errno;
        LOG(ERROR) << "The saved project could not be put at " << m_place << ": " << std::strerror(error);
        // No rename replaces a name that a file is mounted over: the new file waits to be written over the
        // file there in place.
        struct stat held {};
        if (error == EBUSY && m_fd != -1 && ::fstat(m_fd, &held) == 0 && holdsFile(m_place, held)) {
            save.nameBusy = true;
            return false;
        }
        reason = projectaccess::writeErrorReason(error);
        if (reason.empty())
            reason = projectaccess::lockErrorReason(error);
        abandonOwnSave(save);
        return false;
    }
    // The old file goes, and with it the system's lock on it: the new one holds it already.
    if (m_fd != -1)
        ::close(m_fd);
    m_fd = save.file.fd;
    save.file = projectfile::Replacement();
    return true;
}

bool ProjectFileAccess::writeOwnSaveInPlace(OwnSave& save, wxString& reason)
{
    reason.clear();
    std::string bytes;
    bool const read = save.nameBusy && projectfile::readProjectFile(save.file.fd, bytes);
    projectfile::discardReplacement(save.file);
    save.inPlace = true;
    save.nameBusy = false;
    save.fd = m_fd;
    if (!read) {
        reason = _("the saved project could not be read back to write it in place");
        return false;
    }
    if (!projectfile::writeProjectFile(m_fd, bytes)) {
        reason = projectaccess::writeErrorReason(errno);
        return false;
    }
    return true;
}

void ProjectFileAccess::abandonOwnSave(OwnSave& save)
{
    if (!save.inPlace)
        projectfile::discardReplacement(save.file);
    save = OwnSave();
}

bool ProjectFileAccess::openForSave(wxString const& path, SaveTarget& target, wxString& reason)
{
    target = SaveTarget();
    target.path = path;
    std::string const name = nativePath(path);
    struct stat before {};
    target.existed = ::lstat(name.c_str(), &before) == 0;
    int const fd = projectaccess::openNonBlocking(name, O_RDWR | O_CREAT, 0666);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        int const error = errno;
        if (fd >= 0)
            ::close(fd);
        LOG(ERROR) << "File descriptor not ok while serializing";
        reason = error == EACCES || error == EPERM ? wxString(_("you are not allowed to write it"))
                                                   : projectaccess::openErrorReason(error);
        return false;
    }
    reason = projectaccess::notAFileReason(status);
    if (reason.empty() && target.existed && !projectaccess::modeLetsWrite(status))
        reason = _("it is read-only");
    if (reason.empty() && !projectaccess::takeFileLock(fd))
        reason = _("another program has it open for editing");
    if (!reason.empty()) {
        LOG(ERROR) << "Save target " << name << " refused: " << reason.utf8_string();
        ::close(fd);
        return false;
    }
    target.fd = fd;
    return true;
}

void ProjectFileAccess::abandon(SaveTarget& target)
{
    if (target.lockFd != -1)
        removeLockFile(target.lockFd, target.path);
    if (target.fd != -1)
        ::close(target.fd);
    if (!target.existed)
        ::unlink(nativePath(target.path).c_str());
    target = SaveTarget();
}

void ProjectFileAccess::adopt(SaveTarget const& target)
{
    if (m_fd != -1 && m_fd != target.fd)
        ::close(m_fd);
    m_fd = target.fd;
    m_place = projectfile::placeOf(nativePath(target.path));
    if (target.lockFd != -1) {
        releaseLock();
        m_lockFd = target.lockFd;
        m_lockedPath = target.path;
    }
    m_readOnly = false;
}

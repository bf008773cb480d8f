#pragma once

// The access of one open project to its file: what the file at a path is (only a regular file is read or
// written as a project), whether this user may write it, the lock that keeps other programs from editing it
// at the same time, and how the file is written again when it was replaced or deleted while open.
//
// The lock belongs to the file, not to the name it was opened by: the lock file lies beside the file's real
// path (`lockFilePath`), and the system's lock on the open file itself, which every name of the file shares
// (a second hard link), says that a program has it open for editing. Where the file lies (its place) is
// found when it is opened and checked to hold the very file open whenever it counts (the lock made, a save),
// so that a name changed meanwhile (made a link to another file) never takes the lock or a save elsewhere.

#include <functional>
#include <string>

#include <boost/optional.hpp>
#include <sys/stat.h>
#include <wx/string.h>

#include "document/lockfile.h"
#include "projectfile/projectcontainer.h"

namespace projectaccess {

// Why a file of that status is no file a project is read from or written to ("it is a pipe, not a file");
// empty for a regular file.
wxString notAFileReason(struct stat const& status);
// Why a file did not open, from the system's error number, as the user is told it.
wxString openErrorReason(int error);
// What the user is told of a file that holds no project, from its first bytes: the kind of file of another
// program it is and the import that reads it, or that it is empty or holds no project of any kind.
wxString notAProjectMessage(wxString const& path, std::string const& start);
// The start of the file at `path` as `notAProjectMessage` looks at it; empty when it cannot be read.
std::string fileStart(wxString const& path);

// Whether the user may write the file at `path`: the system lets this program open it for writing, and its
// mode lets somebody write it (a file of mode 0444 is read-only for root too, whose power would let it write
// any file).
bool mayWrite(wxString const& path);
// Why a write failed, for the errors a write meets (a full disk, a failing one); empty for any other.
wxString writeErrorReason(int error);
// Why no file could be made beside the project (its lock, its new file, its backup), from the system's
// error number.
wxString lockErrorReason(int error);
// Why the file written through `fd` is not what `path` names now, complete and not empty, as the user is
// told it; empty when it is.
wxString writtenFileProblem(int fd, wxString const& path);

// The moments at which another program may change a project's file under this one's feet: just after the
// file of an open is open, before anything more is done with it (its lock looked for and made), and just
// after a save of the project's own file has looked at what became of the file, before it writes. Tests
// take them to make such a change at that very moment; nothing happens at them otherwise.
enum class Moment { Opened, SaveChecked };
void setMomentHook(std::function<void(Moment, wxString const& path)> hook);
void reachMoment(Moment moment, wxString const& path);

} // namespace projectaccess

class ProjectFileAccess {
public:
    ProjectFileAccess() = default;
    ~ProjectFileAccess();
    ProjectFileAccess(ProjectFileAccess const&) = delete;
    ProjectFileAccess& operator=(ProjectFileAccess const&) = delete;

    // Opens the project file at `path` to read it and, unless `readOnly`, to write it: a file this user may
    // read but not write opens read-only. Anything but a regular file is refused at once, before it is read
    // or waited on. False, with the reason for the user, when it does not open.
    bool open(wxString const& path, bool readOnly, wxString& reason);

    enum class Lock {
        // This program holds the file's lock.
        Locked,
        // Another program holds it: the file is open read-only.
        HeldElsewhere,
        // Another program has the file open for editing (it holds the system's lock on the file), though no
        // lock file beside it says so: the file is open read-only.
        OpenElsewhere,
        // No lock file could be made beside it (`reason` says why); the file stays writable.
        NotLocked,
        // The name no longer leads to the file opened (another program replaced it or made it a link since
        // the open): no lock is made anywhere, and the file is open read-only, as it was read.
        Moved,
    };
    // Locks the open file for editing, with a lock file beside the file opened; `reason` tells why a lock
    // file could not be made. After the user removed another program's lock (`lockRemoved`), that program's
    // hold on the file does not keep this one from editing it.
    Lock lock(wxString const& path, bool lockRemoved, wxString& reason);
    // The lock that lies beside the file opened; absent when there is none.
    boost::optional<LockFileData> lockData() const;
    // Deletes the lock beside the file opened, whoever made it; false when that failed.
    bool removeLockByForce() const;

    int descriptor() const { return m_fd; }
    // Where the file open lies (its path, without links) when it was opened or last saved.
    std::string const& place() const { return m_place; }
    int lockDescriptor() const { return m_lockFd; }
    bool readOnly() const { return m_readOnly; }
    // How many names (hard links) the file open has.
    unsigned names() const;
    // The file becomes read-only for this program: its lock is given up, the file stays open for reading.
    void becomeReadOnly();
    // Closes the file and gives up the lock this program holds.
    void release();
    // Gives up the lock only (the program ends while the file stays open).
    void releaseLock();

    // Remembers the file as it is now, read or written through the descriptor.
    void noteState();
    // What became of the file at `path` since it was last noted: the same, written over, replaced by another
    // file (a rename), deleted, or the name leads elsewhere now (a link was put at it, or in its path).
    enum class Change { Same, Changed, Replaced, Gone, Elsewhere };
    Change changeAt(wxString const& path) const;
    // Why the project's own file cannot be saved at `path` when its name leads elsewhere: where it leads, as
    // the user is told it.
    static wxString elsewhereReason(wxString const& path);

    // A save of the project's own file: a new file, put in the place of the project's file once it is
    // complete, so that the file at its name is whole at every moment, the old or the new; or, where
    // renaming would split the file from its other names (hard links) or lose its owner or attributes, no
    // file can be made in its folder, or no rename can replace its name, the file open written over in
    // place (the caller keeps a backup of it first).
    struct OwnSave {
        int fd = -1;
        bool inPlace = false;
        // The new file is complete, but no rename can put it at the name: a file is mounted over the name.
        bool nameBusy = false;
        projectfile::Replacement file;
    };
    // Opens the file a save of the project's own file writes, after the user agreed to what became of the
    // file (`changeAt`, never Elsewhere). The new file takes the mode, owner, group and extended attributes
    // (its access control list) of the file it replaces and the system's lock of the project. False with the
    // reason for the user when nothing can be written there.
    bool openOwnSave(OwnSave& save, wxString& reason);
    // Puts the complete new file in the project's place: it is the project's file from then on (the lock file
    // stays beside it). False with the reason, the new file given up, when it could not; false with
    // `nameBusy` set and the new file kept when the name holds the file open but no rename can replace it.
    bool finishOwnSave(OwnSave& save, wxString& reason);
    // After `nameBusy`: writes the new file's content over the file open, in place, as for a file with other
    // names, and gives the new file up. False with the reason when that failed.
    bool writeOwnSaveInPlace(OwnSave& save, wxString& reason);
    // Gives up a save's new file that was not put in place.
    static void abandonOwnSave(OwnSave& save);

    // A file opened for a save: written, then adopted or abandoned.
    struct SaveTarget {
        int fd = -1;
        // The lock made for a new name; -1 keeps the lock the project holds.
        int lockFd = -1;
        // Whether a file was there before.
        bool existed = false;
        wxString path;
    };
    // Opens the file at `path` for a save (creating it when there is none) and takes the system's lock on it;
    // false with the reason for the user when it is no regular file, may not be written, does not open, or
    // another program has it open for editing.
    static bool openForSave(wxString const& path, SaveTarget& target, wxString& reason);
    // Gives up a save's file: closes it, gives up its lock, and deletes a file the save made.
    static void abandon(SaveTarget& target);
    // After a save through the target: it is the project's file from now on (the one held so far is closed),
    // and, when it has one, its lock the project's (the old one given up).
    void adopt(SaveTarget const& target);

private:
    // The lock file beside the file open.
    wxString ownLockPath() const;

    int m_fd = -1;
    int m_lockFd = -1;
    bool m_readOnly = false;
    // Where the file open lies: its path, without links, when it was opened or last saved.
    std::string m_place;
    // The file whose lock file this program made.
    wxString m_lockedPath;
    // The file as it was last read or written: device, inode, size and change time.
    struct State {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long modifiedNs = 0;
    };
    State m_state;
};

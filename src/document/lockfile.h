#pragma once

// The advisory lock beside an open project: "<project path>.lock" (a shorter name beside a name too long for
// that), lines naming who opened the project, on which computer and when, and which process holds it. Only
// its presence counts; nothing in the system enforces it. A lock whose process is known to be gone (it ended
// without closing the project: a crash, a kill) is stale, and the user is told so.

#include <string>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "document/useridentity.h"

struct LockFileData {
    std::string owner;
    std::string computerName;
    // not-a-date-time when the file names no readable time.
    boost::posix_time::ptime openedOn{boost::posix_time::not_a_date_time};
    // The process that made the lock; absent in locks of older versions and in damaged ones.
    boost::optional<ProcessIdentity> process;
    // Some program has the lock file open and holds the system's lock on it.
    bool heldOpen = false;
};

// The line that names the process in a lock: "process: <pid> <start ticks> <boot id> <machine id> <PID
// namespace>", with "-" for an identity the system does not tell; the text after "process: " alone, and that
// text read back (absent when it names no process). Older locks end after the machine id.
std::string lockProcessLine(ProcessIdentity const& process);
std::string processIdentityText(ProcessIdentity const& process);
boost::optional<ProcessIdentity> parseProcessIdentity(std::string const& value);

// Whether the process is known to be gone: it ran on this boot, in this PID namespace or one not recorded,
// and no longer runs, or it ran on an earlier boot of this machine (`computer` is the computer name recorded
// beside it). A process of another PID namespace (a sandboxed copy of the program) is never judged by its
// number.
bool processIsGone(ProcessIdentity const& process, std::string const& computer);

// Whether the program that made the lock is gone: nobody holds the lock file open, and the lock names a
// process of this boot (the same boot id) and this PID namespace that no longer runs, or an earlier boot of
// this machine (the same machine id and computer name). A lock from another computer, one that names no
// process, one that a program holds open, and one of this boot that names no PID namespace (an older lock,
// whose number may be another namespace's) are never judged stale.
bool lockIsStale(LockFileData const& data);

// Whether this very process made the lock: the project is open in this program.
bool lockHeldHere(LockFileData const& data);

// The lock file's path for a project: beside the file's real path (a link's lock lies beside the file it
// leads to), as `lockFileBeside` names it. -1 from createLockFile leaves the system's error number in errno.
wxString lockFilePath(wxString const& projectPath);
// The lock file of the project file at `realPath`, a path without links: "<real path>.lock", or beside a
// name too long for that a short name of the same rule as the copies' ("<cut name>-<key>.lock").
wxString lockFileBeside(wxString const& realPath);

// Creates the project's lock and returns its descriptor, which stays open; -1 when it could not be made
// (logged). The descriptor holds the system's lock on the file while it is open. The file is created only
// when no entry of that name exists, and a symbolic link is never
// followed, so two programs can never both believe they made the lock. `heldElsewhere` tells the caller
// that the lock already existed. `createLockFileAt` makes it at the lock file's own path.
int createLockFile(wxString const& projectPath, bool& heldElsewhere);
int createLockFile(wxString const& projectPath);
int createLockFileAt(wxString const& lockPath, bool& heldElsewhere);

// The lock of the project, absent when there is none. Any entry of the lock's name is a lock, whatever it
// holds: a file that cannot be read, or a time that does not parse, leaves those fields empty (logged).
// `lockFileDataAt` reads the lock file of that path.
boost::optional<LockFileData> lockFileData(wxString const& projectPath);
boost::optional<LockFileData> lockFileDataAt(wxString const& lockPath);

// Gives up the document's own lock: closes the descriptor and deletes the lock file it was made as (for the
// project at `projectPath`), but only when the file of the lock's name is still the one the descriptor holds
// and still holds the text this program wrote (somebody may have removed it and locked the project
// themselves, and a file system may show another program's lock under the same entry). False when the
// descriptor is -1 or not one createLockFile gave, the lock is no longer this one, or the deletion failed
// (logged).
bool removeLockFile(int fd, wxString const& projectPath);

// Deletes the project's lock, whoever made it; false when that failed (logged). `forcedRemoveLockFileAt`
// deletes the lock file of that path.
bool forcedRemoveLockFile(wxString const& projectPath);
bool forcedRemoveLockFileAt(wxString const& lockPath);

// The owner and computer as the file-locked dialog shows them: "owner@computer".
wxString lockOwnerLabel(LockFileData const& data);
// The opening time as the dialog shows it ("2024-Mar-05 14:30:00", or "not-a-date-time").
wxString lockDateLabel(LockFileData const& data);

#pragma once

// The copy of a project file taken just before it is written over in place, kept until the new content is
// known complete, so that the only good copy is never overwritten without a whole copy somewhere. It lies
// beside the file; where no file can be made there (a folder the user may read but not write, a name too
// long for its backup's), the program keeps it in a folder of its own, under the project's name and the key
// of its path. The open of a file that does not open offers both.

#include <ctime>
#include <tuple>
#include <vector>

#include <boost/filesystem/path.hpp>

// Copies the file at the path to its first free backup name beside it ("Plan.backup.qvx", then
// "Plan.backup1.qvx", "Plan.backup2.qvx" ...), or when none can be made there and `keptFolder` is given,
// in that folder ("Plan-1a2b3c4d.backup.qvx" ...); a name is taken when anything of that name exists. The
// copy is made new, never over anything, is no more readable than the file (it takes the file's owner,
// group, mode and access control list, or is left to this user alone), and is flushed to the disk before
// this returns. Returns whether a copy was made and its path: (false, empty) when there is no file, (false,
// the last name tried) when the copy failed, with errno telling why (logged); a copy that failed leaves
// nothing behind. Never throws.
std::tuple<bool, boost::filesystem::path> backupFile(boost::filesystem::path const& path,
                                                     boost::filesystem::path const& keptFolder = {});

// Deletes the copy when one was made; a failed deletion is logged.
void removeBackup(std::tuple<bool, boost::filesystem::path> const& backup);

// A backup found of a project file and the time it was made.
struct FoundBackup {
    boost::filesystem::path path;
    std::time_t made = 0;
    // Beside the file; else in the program's folder.
    bool beside = true;
};

// The backups of the file at the path that are there now (regular files by the names backupFile gives,
// beside it and in `keptFolder`), newest first; of two made at the same time, the later name first.
std::vector<FoundBackup> backupsOf(boost::filesystem::path const& path,
                                   boost::filesystem::path const& keptFolder = {});

// Removes every backup of the file, beside it and in `keptFolder`: once a whole file stands at its name,
// none of them holds anything it lacks. Answers how many went; a failure is logged.
std::size_t removeBackupsOf(boost::filesystem::path const& path, boost::filesystem::path const& keptFolder);

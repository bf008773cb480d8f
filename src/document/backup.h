#pragma once

// The copy of a project file taken just before it is rewritten, kept until the new file is known complete.

#include <ctime>
#include <tuple>
#include <vector>

#include <boost/filesystem/path.hpp>

// Copies the file at the path to its first free backup name beside it ("Plan.backup.qvx", then
// "Plan.backup1.qvx", "Plan.backup2.qvx" ...); a name is taken when anything of that name exists. Returns
// whether a copy was made and its path: (false, empty) when there is no file, (false, the chosen name) when
// the copy failed (logged). Never throws.
std::tuple<bool, boost::filesystem::path> backupFile(boost::filesystem::path const& path);

// Deletes the copy when one was made; a failed deletion is logged.
void removeBackup(std::tuple<bool, boost::filesystem::path> const& backup);

// A backup found beside a project file and the time it was made.
struct FoundBackup {
    boost::filesystem::path path;
    std::time_t made = 0;
};

// The backups of the file at the path that are there now (regular files by the names backupFile gives),
// newest first; of two made at the same time, the later name first.
std::vector<FoundBackup> backupsOf(boost::filesystem::path const& path);

#include "document/backup.h"

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <glog/logging.h>

namespace fs = boost::filesystem;

std::tuple<bool, fs::path> backupFile(fs::path const& path)
{
    boost::system::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return {false, fs::path()};
    fs::path const folder = path.parent_path();
    std::string const stem = path.stem().string();
    std::string const extension = path.extension().string();
    fs::path candidate = folder / (boost::format("%s.backup%s") % stem % extension).str();
    // Names are tested with the entry itself (a link counts), so that nothing is ever overwritten.
    for (unsigned long long n = 1; fs::exists(fs::symlink_status(candidate, error)); ++n)
        candidate = folder / (boost::format("%s.backup%d%s") % stem % n % extension).str();
    fs::copy_file(path, candidate, fs::copy_option::fail_if_exists, error);
    if (error) {
        LOG(ERROR) << "Could not copy to backup: " << error.message();
        return {false, candidate};
    }
    return {true, candidate};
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

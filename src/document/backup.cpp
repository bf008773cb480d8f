#include "document/backup.h"

#include <algorithm>
#include <cctype>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <fcntl.h>
#include <glog/logging.h>
#include <unistd.h>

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
    // The copy is on the disk before the file is written over, whatever happens to the machine then.
    int const fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        LOG(ERROR) << "Could not flush the backup " << candidate.string();
        if (fd >= 0)
            ::close(fd);
        fs::remove(candidate, error);
        return {false, candidate};
    }
    ::close(fd);
    return {true, candidate};
}

std::vector<FoundBackup> backupsOf(fs::path const& path)
{
    std::vector<FoundBackup> found;
    std::string const prefix = path.stem().string() + ".backup";
    std::string const extension = path.extension().string();
    boost::system::error_code error;
    fs::path const folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        if (name.size() < prefix.size() + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::string const number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
        if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        boost::system::error_code status;
        if (!fs::is_regular_file(entry->path(), status))
            continue;
        std::time_t const made = fs::last_write_time(entry->path(), status);
        if (!status)
            found.push_back({entry->path(), made});
    }
    auto const order = [&](FoundBackup const& a, FoundBackup const& b) {
        if (a.made != b.made)
            return a.made > b.made;
        std::string const an = a.path.filename().string(), bn = b.path.filename().string();
        // "Plan.backup12.qvx" was made after "Plan.backup2.qvx": longer numbers are later.
        return an.size() != bn.size() ? an.size() > bn.size() : an > bn;
    };
    std::sort(found.begin(), found.end(), order);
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

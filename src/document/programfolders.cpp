#include "document/programfolders.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <glog/logging.h>

bool makeFolders(wxString const& path)
{
    if (path.empty())
        return false;
    std::filesystem::path const folder(std::string(path.fn_str()));
    std::error_code error;
    // Each missing folder is made by one call that fails only when nothing could be made: one there by then,
    // a folder made by another program since it was looked for, is taken as it is, where a look before the
    // making and the making itself would leave a moment for another program in between.
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error))
        return true;
    LOG(WARNING) << "Could not make the folder " << folder.string() << ": "
                 << (error ? error.message() : std::string("something else is at its name"));
    return false;
}

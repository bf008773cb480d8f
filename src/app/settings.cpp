/*
 * Keeps two trees of dotted keys, one read from the user's file and one of built-in defaults, and
 * answers a lookup from the first before the second. Loading comes first, since it records the
 * path, fills both trees and notes whether the file could be read. Setting a value changes the
 * user's tree and writes that tree alone; a file that failed to load is not overwritten. The mark
 * for unsaved changes outlives a failed write, so a later call can try again.
 */
#include "app/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <boost/filesystem/path.hpp>
#include <glog/logging.h>
#include <wx/string.h>

#include "app/settingsfile.h"
#include "model/texttrim.h"
#include "projectfile/projectcontainer.h"

namespace {

std::string readWhole(std::string const& path, struct stat const& entry)
{
    if (!S_ISREG(entry.st_mode))
        throw std::runtime_error("it is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("it could not be opened: ") + std::strerror(errno));
    std::string text;
    char buffer[64 * 1024];
    // The last, short block makes the read fail but still leaves its bytes counted, so the count
    // is tested too. A file of 100000 bytes gives 65536, then a failed read with 34464, then a
    // count of 0 that ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw std::runtime_error("it could not be read");
    return text;
}

} // namespace

std::string Settings::load(std::string const& path, std::string const& dataFolder)
{
    std::string problem;
    m_user.clear();
    m_path = path;
    m_unreadable = false;
    m_unsaved = false;
    struct stat entry {};
    // A path that stat cannot find is no problem: the defaults serve and a later save may create
    // the file. A directory of that name does count as unreadable.
    if (::stat(path.c_str(), &entry) == 0) {
        try {
            m_user = readSettingsText(readWhole(path, entry));
        } catch (std::exception const& error) {
            // The program starts all the same, on its defaults; the caller tells the user.
            m_user.clear();
            m_unreadable = true;
            problem = path + ", " + error.what();
            LOG(ERROR) << "Could not read settings: " << problem;
        }
    }
    m_defaults.clear();
    m_defaults.put("developer.tools.enable", "false");
    m_defaults.put("autosave.seconds", "600");
    m_defaults.put("autosave.maximum", "6");
    m_defaults.put("autosave.path", (boost::filesystem::path(dataFolder) / "autosaves").string());
    // The maker's web site, which Help > Website and Check for Updates open.
    m_defaults.put("help.website", "https://www.quorval.example/");
    // The servers the update check asks and reports go to: scheme, host, and port (0: the scheme's own). A
    // PEM file of the authorities to trust instead of the system's ("" for the system's).
    m_defaults.put("update.scheme", "https");
    m_defaults.put("update.host", "www.quorval.example");
    m_defaults.put("update.port", "0");
    m_defaults.put("report.scheme", "https");
    m_defaults.put("report.host", "reports.quorval.example");
    m_defaults.put("report.port", "0");
    m_defaults.put("network.cafile", "");
    // After a fatal error the program starts again to offer the crash report.
    m_defaults.put("crash.report", "true");
    return problem;
}

template <typename T>
boost::optional<T> Settings::get(std::string const& key) const
{
    // A value that does not convert counts as absent: "abc" for autosave.seconds, asked for as an
    // unsigned int, yields the default 600.
    if (auto const value = m_user.get_optional<T>(key))
        return value;
    if (auto const value = m_defaults.get_optional<T>(key))
        return value;
    LOG(WARNING) << "No default value for settings key '" << key << "'";
    return boost::none;
}

bool Settings::set(std::string const& key, std::string const& value)
{
    m_user.put(key, trimmed(value, kXmlSpace));
    m_unsaved = true;
    // Without a path the value lives in memory only, and that counts as success.
    return m_path.empty() || save();
}

bool Settings::save()
{
    return save(m_path);
}

bool Settings::saveChanges()
{
    return !m_unsaved || save();
}

bool Settings::save(std::string const& path)
{
    if (path.empty())
        return false;
    if (m_unreadable && path == m_path) {
        LOG(WARNING) << "Settings not written: " << path << " could not be read and is kept as it is";
        return false;
    }
    if (!projectfile::writeProjectFile(wxString(path.c_str(), wxConvFile), writeSettingsText(m_user))) {
        LOG(ERROR) << "Could not write settings to " << path;
        return false;
    }
    // A copy written to another path leaves the changes still owed to the loaded file.
    if (path == m_path)
        m_unsaved = false;
    return true;
}

// The template's body is visible only here, so a further value type needs a line here and its
// extern twin in the header, or callers fail to link.
template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
template boost::optional<bool> Settings::get<bool>(std::string const&) const;

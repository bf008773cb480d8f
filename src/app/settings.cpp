#include "app/settings.h"

#include <sys/stat.h>

#include <sstream>

#include <boost/filesystem/path.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <glog/logging.h>
#include <wx/string.h>

#include "projectfile/projectcontainer.h"

namespace pt = boost::property_tree;

std::string Settings::load(std::string const& path, std::string const& dataFolder)
{
    std::string problem;
    m_user.clear();
    m_path = path;
    m_unreadable = false;
    struct stat entry {};
    if (::stat(path.c_str(), &entry) == 0) {
        try {
            pt::read_xml(path, m_user);
        } catch (std::exception const& error) {
            // The program starts all the same, on its defaults; the caller tells the user.
            m_user.clear();
            m_unreadable = true;
            problem = error.what();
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
    if (auto const value = m_user.get_optional<T>(key))
        return value;
    if (auto const value = m_defaults.get_optional<T>(key))
        return value;
    LOG(WARNING) << "No default value for settings key '" << key << "'";
    return boost::none;
}

bool Settings::set(std::string const& key, std::string const& value)
{
    m_user.put(key, value);
    return m_path.empty() || save();
}

bool Settings::save() const
{
    return save(m_path);
}

namespace {

// Adds each default whose key the tree lacks, keeping everything the tree has, unknown keys included.
void addMissing(pt::ptree& tree, pt::ptree const& defaults, std::string const& prefix)
{
    for (auto const& child : defaults) {
        std::string const key = prefix.empty() ? child.first : prefix + "." + child.first;
        if (child.second.empty()) {
            if (!tree.get_child_optional(key))
                tree.put(key, child.second.data());
        } else {
            addMissing(tree, child.second, key);
        }
    }
}

} // namespace

bool Settings::save(std::string const& path) const
{
    if (path.empty())
        return false;
    if (m_unreadable && path == m_path) {
        LOG(WARNING) << "Settings not written: " << path << " could not be read and is kept as it is";
        return false;
    }
    pt::ptree tree = m_user;
    addMissing(tree, m_defaults, std::string());
    std::ostringstream text;
    try {
        pt::write_xml(text, tree, pt::xml_writer_make_settings<std::string>(' ', 4));
    } catch (std::exception const& error) {
        LOG(ERROR) << "Could not write settings: " << error.what();
        return false;
    }
    if (!projectfile::writeProjectFile(wxString(path.c_str(), wxConvFile), text.str())) {
        LOG(ERROR) << "Could not write settings to " << path;
        return false;
    }
    return true;
}

template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
template boost::optional<bool> Settings::get<bool>(std::string const&) const;

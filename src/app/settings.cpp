#include "app/settings.h"

#include <sys/stat.h>

#include <boost/filesystem/path.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <glog/logging.h>

namespace pt = boost::property_tree;

std::string Settings::load(std::string const& path, std::string const& dataFolder)
{
    std::string problem;
    m_user.clear();
    struct stat entry {};
    if (::stat(path.c_str(), &entry) == 0) {
        try {
            pt::read_xml(path, m_user);
        } catch (std::exception const& error) {
            // The program starts all the same, on its defaults; the caller tells the user.
            m_user.clear();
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

template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
template boost::optional<bool> Settings::get<bool>(std::string const&) const;

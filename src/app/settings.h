#pragma once

// The user's few settings: "settings.dat" in the per-user data folder, XML whose nested elements follow
// dotted keys ("autosave.seconds" is <autosave><seconds>...). The program only reads it. A lookup asks the
// user's file first and falls back to the built-in defaults.

#include <string>

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

class Settings {
public:
    // Reads the file at `path` when anything of that name exists and puts the built-in defaults in place,
    // with `dataFolder` as the base of the auto-save folder. A file that cannot be read leaves the user's
    // settings empty and returns the reason; an empty text means all went well.
    std::string load(std::string const& path, std::string const& dataFolder);

    // The user's value when it converts, else the default's; none (logged) when neither has the key.
    template <typename T>
    boost::optional<T> get(std::string const& key) const;

private:
    boost::property_tree::ptree m_user;
    boost::property_tree::ptree m_defaults;
};

extern template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
extern template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
extern template boost::optional<bool> Settings::get<bool>(std::string const&) const;

#pragma once

// The user's few settings: "settings.dat" in the per-user data folder, XML whose nested elements follow
// dotted keys ("autosave.seconds" is <autosave><seconds>...). A lookup asks the user's file first and falls
// back to the built-in defaults. The file is written whole on exit and on every change, through a new file
// that replaces the old one only once complete, so that a user can find and edit every setting there.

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

    // The user's value of a key from now on; written at once when a file was loaded from a path.
    bool set(std::string const& key, std::string const& value);

    // Writes the user's settings and the defaults of the keys the user did not set to the file loaded last
    // (or to `path`). A file that could not be read is left as the user wrote it, so that nothing of it is
    // lost; false then, and when the write fails (both logged).
    bool save() const;
    bool save(std::string const& path) const;

private:
    boost::property_tree::ptree m_user;
    boost::property_tree::ptree m_defaults;
    std::string m_path;
    bool m_unreadable = false;
};

extern template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
extern template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
extern template boost::optional<bool> Settings::get<bool>(std::string const&) const;

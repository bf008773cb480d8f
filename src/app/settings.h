#pragma once

// The user's few settings: "settings.dat" in the per-user data folder, XML whose nested elements follow
// dotted keys ("autosave.seconds" is <autosave><seconds>...). A lookup asks the user's file first and falls
// back to the built-in defaults. The file holds only what the user set: the program writes it when a
// setting is changed, never to add its own defaults (a later release's defaults must reach every user), and
// always through a new file that replaces the old one only once complete. Its text form is settingsfile.h.

#include <string>

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

class Settings {
public:
    // Reads the file at `path` when anything of that name exists and puts the built-in defaults in place,
    // with `dataFolder` as the base of the auto-save folder. A file that cannot be read, or is not
    // well-formed XML, leaves the user's settings empty and returns the reason; an empty text means all went
    // well.
    std::string load(std::string const& path, std::string const& dataFolder);

    // The user's value when it converts, else the default's; none (logged) when neither has the key.
    template <typename T>
    boost::optional<T> get(std::string const& key) const;

    // The user's value of a key from now on (trimmed, as the file would give it back); written at once when
    // a file was loaded from a path.
    bool set(std::string const& key, std::string const& value);

    // Writes the user's settings, and nothing else, to the file loaded last (or to `path`). A file that
    // could not be read is left as the user wrote it, so that nothing of it is lost; false then, and when
    // the write fails (both logged).
    bool save();
    bool save(std::string const& path);
    // Writes the changes that are not in the file yet, when there are any; true when there were none.
    bool saveChanges();

private:
    boost::property_tree::ptree m_user;
    boost::property_tree::ptree m_defaults;
    std::string m_path;
    bool m_unreadable = false;
    bool m_unsaved = false;
};

extern template boost::optional<std::string> Settings::get<std::string>(std::string const&) const;
extern template boost::optional<unsigned int> Settings::get<unsigned int>(std::string const&) const;
extern template boost::optional<bool> Settings::get<bool>(std::string const&) const;

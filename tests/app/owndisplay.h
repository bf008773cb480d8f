#pragma once

// For the tests whose children run the real program on an X server of the test's own, which the test may
// take away, and which end the children the way the user's system ends a program (kill -TERM and friends).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

extern char** environ;

// An X server of the test's own: its pid and display name; no name when it did not start.
struct OwnDisplay {
    pid_t server = -1;
    std::string name;
};

inline OwnDisplay startOwnDisplay(std::string const& size = "1280x1024x24")
{
    OwnDisplay display;
    int ends[2];
    if (::pipe(ends) != 0)
        return display;
    std::string const descriptor = std::to_string(ends[1]);
    std::vector<std::string> arguments = {"/usr/bin/Xvfb", "-displayfd", descriptor, "-screen",
                                          "0",             size,         "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    if (::posix_spawn(&server, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return display;
    }
    ::close(ends[1]);
    std::string number;
    char c = 0;
    while (::read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ends[0]);
    display.server = server;
    display.name = number.empty() ? std::string() : ":" + number;
    return display;
}

// This program again with the settings, without the HOME, XDG_, DISPLAY (when `display` names one) and
// `ownPrefix` variables it inherited, the ends the test sends having their default meaning as from a
// terminal, whatever this program inherited; -1 when it did not start.
inline pid_t spawnChildOnDisplay(std::vector<std::string> settings, std::string const& ownPrefix,
                                 std::string const& display = std::string())
{
    if (!display.empty())
        settings.push_back("DISPLAY=" + display);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string const text = *variable;
        if (text.rfind("HOME=", 0) == 0 || text.rfind("XDG_", 0) == 0 || text.rfind(ownPrefix, 0) == 0 ||
            (!display.empty() && text.rfind("DISPLAY=", 0) == 0))
            continue;
        environment.push_back(*variable);
    }
    for (std::string& one : settings)
        environment.push_back(one.data());
    environment.push_back(nullptr);
    std::string const self = boost::filesystem::read_symlink("/proc/self/exe").string();
    char* const arguments[] = {const_cast<char*>(self.c_str()), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    int const failed =
        ::posix_spawn(&child, self.c_str(), nullptr, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    return failed != 0 ? -1 : child;
}

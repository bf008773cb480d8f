#pragma once

// This very test program started again as a child process, in a role its environment names, and waited for.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>

extern char** environ;

// Starts this program with the given settings added to its environment, without HOME, the XDG_ folders and
// the variables that start with `ownPrefix` it inherited; in `workFolder` when one is named. The child's
// pid, or -1 when it did not start.
inline pid_t spawnSelf(std::vector<std::string> settings, std::string const& ownPrefix,
                       std::string const& workFolder = std::string())
{
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string const text = *variable;
        if (text.rfind("HOME=", 0) == 0 || text.rfind("XDG_", 0) == 0 || text.rfind(ownPrefix, 0) == 0)
            continue;
        environment.push_back(*variable);
    }
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string const self = boost::filesystem::read_symlink("/proc/self/exe").string();
    char* const arguments[] = {const_cast<char*>(self.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    pid_t child = 0;
    int const failed = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : child;
}

// The child's status once it has ended; -1 when it had to be killed after the time-out.
inline int waitForChild(pid_t child, int seconds = 90)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

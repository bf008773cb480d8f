#include "document/useridentity.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The first line of a small system file, without surrounding blanks; empty when it cannot be read.
std::string firstLine(char const* path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return std::string();
    std::size_t const first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    std::size_t const last = line.find_last_not_of(" \t\r");
    std::string const text = line.substr(first, last - first + 1);
    // Identities are single words; anything else is not one.
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            return std::string();
    }
    return text;
}

} // namespace

wxString userName()
{
    char const* const user = std::getenv("USER");
    if (user != nullptr && *user != '\0')
        return wxString::FromUTF8(user);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return wxString::FromUTF8(found->pw_name);
    return wxString();
}

wxString computerName()
{
    char name[257] = {};
    if (::gethostname(name, 256) != 0)
        return wxString();
    // A name that fills the buffer may come without its terminator.
    name[256] = '\0';
    return wxString::FromUTF8(name, std::strlen(name));
}

bool processStarted(long pid, unsigned long long& started)
{
    if (pid <= 0)
        return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return false;
    // The command name stands in parentheses and may hold blanks and parentheses itself: the fields
    // follow the last closing one, the process state first and the start time twentieth.
    std::size_t const close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 0; index < 20; ++index) {
        if (!(fields >> field))
            return false;
        // A killed program that its parent has not reaped yet keeps its number and start, but it holds
        // nothing open any more and writes nothing: it is gone.
        if (index == 0 && (field == "Z" || field == "X" || field == "x"))
            return false;
    }
    char* end = nullptr;
    unsigned long long const value = std::strtoull(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0')
        return false;
    started = value;
    return true;
}

bool processStartedBetween(long pid, unsigned long long earliest, unsigned long long latest)
{
    unsigned long long started = 0;
    return processStarted(pid, started) && earliest <= started && started <= latest;
}

bool processRunsSince(long pid, std::time_t moment)
{
    long const ticks = ::sysconf(_SC_CLK_TCK);
    std::ifstream stat("/proc/stat");
    unsigned long long boot = 0;
    for (std::string line; std::getline(stat, line);) {
        if (line.compare(0, 6, "btime ") == 0) {
            boot = std::strtoull(line.c_str() + 6, nullptr, 10);
            break;
        }
    }
    if (boot == 0 || ticks <= 0 || moment < 0)
        return processStartedBetween(pid, 0, ~0ull);
    // The boot time is whole seconds: a second's grace.
    unsigned long long const latest = static_cast<unsigned long long>(moment) + 1;
    if (latest < boot)
        return false;
    return processStartedBetween(pid, 0, (latest - boot + 1) * static_cast<unsigned long long>(ticks));
}

std::string currentBootId()
{
    return firstLine("/proc/sys/kernel/random/boot_id");
}

std::string currentMachineId()
{
    std::string machine = firstLine("/etc/machine-id");
    if (machine.empty())
        machine = firstLine("/var/lib/dbus/machine-id");
    return machine;
}

std::string currentPidNamespace()
{
    auto const link = [](char const* path) {
        char text[128] = {};
        ssize_t const length = ::readlink(path, text, sizeof text - 1);
        return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    };
    // /proc belongs to the namespace it was mounted for: only when it shows this process under its own
    // number are the numbers looked up there this namespace's.
    if (link("/proc/self") != std::to_string(static_cast<long>(::getpid())))
        return std::string();
    std::string const name = link("/proc/self/ns/pid");
    for (char c : name) {
        if (std::isspace(static_cast<unsigned char>(c)))
            return std::string();
    }
    return name;
}

ProcessIdentity currentProcess()
{
    ProcessIdentity identity;
    identity.pid = static_cast<long>(::getpid());
    if (!processStarted(identity.pid, identity.started))
        identity.started = 0;
    identity.boot = currentBootId();
    identity.machine = currentMachineId();
    identity.pidNamespace = currentPidNamespace();
    return identity;
}

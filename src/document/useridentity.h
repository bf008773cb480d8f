#pragma once

// Who holds a project open, as the lock file records it.

#include <ctime>
#include <string>

#include <wx/string.h>

// The environment variable USER as UTF-8; when it is unset or empty (a program started by a service or a
// bare session), the name of the account the process runs as.
wxString userName();

// The host name (at most 256 bytes) as UTF-8.
wxString computerName();

// The process as a lock names it, so that a later start can tell whether it still runs: its number, the
// moment it started (clock ticks since the boot), the boot, the machine and the PID namespace the number
// belongs to. Texts are empty where the system does not tell.
struct ProcessIdentity {
    long pid = 0;
    unsigned long long started = 0;
    std::string boot;
    std::string machine;
    std::string pidNamespace;
};
ProcessIdentity currentProcess();

// The PID namespace of this process as the system names it ("pid:[4026531836]"): process numbers mean the
// same to every process of one namespace. Empty when the system does not tell, or when the processes this
// one can look up (its /proc) are another namespace's, so that its own numbers cannot be looked up.
std::string currentPidNamespace();

// When the process of that number on this boot started; none when there is no such process, or when it has
// ended and only waits for its parent to reap it (state Z or X).
bool processStarted(long pid, unsigned long long& started);
// The one answer to "does the process that left this still run" (a lock, a file it was writing): a process
// of that number runs on this boot and started within the moments given in clock ticks since the boot (the
// very moment when the writer said when it started). A number given again to a process started at another
// moment names another process.
bool processStartedBetween(long pid, unsigned long long earliest, unsigned long long latest);
// The same for a process known only to have run at a wall-clock moment (seconds since 1970), such as the
// time of a file it wrote. Without the boot time the moment cannot be placed, and the process counts as
// running.
bool processRunsSince(long pid, std::time_t moment);
// This boot's and this machine's identities; empty when the system does not tell.
std::string currentBootId();
std::string currentMachineId();

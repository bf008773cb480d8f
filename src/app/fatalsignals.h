#pragma once

// What happens when the program faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), on whichever thread, or
// meets an error it cannot go on from (an exception that reached the event loop, std::terminate): the handler
// first writes a crash record (signal or error, thread, stack) with plain system calls,
// then lets a forked copy of the process write the emergency copies of the open projects (so that a heap the
// fault left broken can only stop the copy, never the handler), waits for it at most a time limit, and then
// replaces the process with a fresh one in report mode, which asks the user and sends the report on a clean
// footing. Without a report program the process ends by the signal. A second fault while the handler runs
// ends the process at once.

#include <string>
#include <vector>

struct FatalSignalConfig {
    // The folder of the crash records; made when missing.
    std::string recordFolder;
    std::string version;
    // Runs in the forked copy: writes the emergency copies and notes them in the record ("project: <name>"
    // and "copy: <path>" lines and a "copies: " summary on the record's descriptor). May be null.
    void (*writeCopies)(int recordFd) = nullptr;
    // How long the copies may take before the copy is killed.
    int writeSeconds = 20;
    // The program that shows the report, and its arguments before the record's path; none when empty.
    std::string reportProgram;
    std::vector<std::string> reportArguments;
};

// Installs the handlers for the calling (GUI) thread's process, with an alternate stack for this thread so
// that a stack overflow is caught too, and the std::terminate handler. Call once, early.
void installFatalSignalHandlers(FatalSignalConfig const& config);

// Ends the program as a fatal signal does: the record names the error ("error: <what>") in place of the
// signal and holds the stack of this call, then the copies and the report program; without one the process
// ends by SIGABRT. Before the handlers are installed it only ends the process. For an exception that reached
// the event loop: the operation it broke off may have left the open projects half changed, so the program
// keeps them as copies and starts again rather than run on.
[[noreturn]] void endWithFatalError(char const* what);

// For an end that the user's system asks for (SIGTERM, the end of the session, a lost display), from the
// event loop: writes the record as a crash does, naming why in place of a fault ("ended: <why>"), with the
// emergency copies written the same way, but starts no report: nothing went wrong in the program. False when
// no record could be made (before the handlers are installed, or while the crash handling runs). The typing
// the end could not enter is named in the record, one worded line each, for the next start to tell.
bool writeEndRecord(char const* why, std::vector<std::string> const& notEntered = {});

// The exception being handled, as "<type>: <what>" ("<type>" alone when it is not a std::exception); "no
// exception" outside a handler. Never throws.
std::string describeCurrentException();

// The record the handler writes: "<recordFolder>/Quorval-<date>-<time>-<pid>.crash". Empty before install.
std::string crashRecordPath();

// The developer menu's deliberate crash: an illegal instruction, which the handlers catch.
[[noreturn]] void forceCrashNow();

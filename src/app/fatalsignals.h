#pragma once

// What happens when the program faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, so std::terminate too), on
// whichever thread: the handler first writes a crash record (signal, thread, stack) with plain system calls,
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
    // and "copy: <path>" lines on the record's descriptor). May be null.
    void (*writeCopies)(int recordFd) = nullptr;
    // How long the copies may take before the copy is killed.
    int writeSeconds = 20;
    // The program that shows the report, and its arguments before the record's path; none when empty.
    std::string reportProgram;
    std::vector<std::string> reportArguments;
};

// Installs the handlers for the calling (GUI) thread's process, with an alternate stack for this thread so
// that a stack overflow is caught too. Call once, early.
void installFatalSignalHandlers(FatalSignalConfig const& config);

// The record the handler writes: "<recordFolder>/Quorval-<date>-<time>-<pid>.crash". Empty before install.
std::string crashRecordPath();

// The developer menu's deliberate crash: an illegal instruction, which the handlers catch.
[[noreturn]] void forceCrashNow();

#pragma once

// The ends of the program that the user's system asks for, apart from the faults: SIGTERM (a logout, a
// shutdown, `kill <pid>`, a session manager), SIGHUP (the session or its terminal gone), SIGINT and SIGQUIT
// (Ctrl+C and Ctrl+\ in the terminal that started the program), the end of the session that the toolkit
// tells, and a display that goes away. None of them may cost the work since the last auto-save, and none
// waits for an answer of the user's. Nothing is done in a signal handler: the signals only wake the
// toolkit's main loop (through a pipe of the program's own), which then hands over; a lost display hands
// over from the display library's error handling, the last moment the program has there. A signal the
// program was started to ignore (`nohup`, a shell's background job) stays ignored.

class wxApp;

// What asked for the end, and how the process ends once the work is kept.
struct SystemEnd {
    // For the record and the log.
    char const* why = "";
    // The signal that asked: the process ends by it, as it would have without the program's handling; 0 for
    // none.
    int signal = 0;
    // The exit status otherwise.
    int status = 0;
    // Whether the display still answers: what the windows hold can be read and entered only then.
    bool displayOpen = true;
};

// Called in the main loop (or, for a lost display, in the display library's error handling); never
// returns. An end that comes while the first is being handled (in an event loop one of its steps runs) is
// not handed over: the first goes on.
using SystemEndHandler = void (*)(SystemEnd const& end);

// Watches for the ends above and hands each to `handler`. Call once, after the toolkit has opened the
// display.
void installSystemEnds(wxApp& app, SystemEndHandler handler);

// Ends the process as `end` says: by its signal, or with its status. Runs no exit handler and no
// destructor, which might touch the display or wait for the user, and leaves no core dump: nothing went
// wrong in the program.
[[noreturn]] void endProcessAsAsked(SystemEnd const& end);

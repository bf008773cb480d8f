#pragma once

// How the program ended when it had to keep copies of unsaved work: every end that is not the user's own
// (Quit, the main window closed). What each run leaves in the crash folder tells which end it was; the
// start's questions say so in these words, so that a logout is never told as a crash.

#include <cstddef>

#include <wx/string.h>

enum class ProgramEnd {
    // A fault of the program's own: a fatal signal, or an error it could not go on from.
    Crash,
    // Ended with no chance to keep anything (kill -9, a power cut): its last auto-save is what is left.
    Stopped,
    // The system asked it to end (kill -TERM, a shutdown).
    AskedToEnd,
    // The session it ran in ended (a logout, its terminal closed).
    SessionEnded,
    // The display it showed its windows on went away.
    DisplayLost,
};

// What happened, as a sentence starts: "Quorval ended unexpectedly", "Quorval was asked to end" ...
wxString whatHappened(ProgramEnd end);

// How often it happened: "3 crashes", "asked to end 2 times" ...
wxString howOften(ProgramEnd end, std::size_t times);

#pragma once

// What the program does at an end that the user's system asks for (watched for in sessionend.h): what the
// user typed into the panes and did not enter yet is entered first, as Quit enters it, then the work in no
// file is kept as copies as after a crash (and offered at the next start), the locks are given up, and the
// program ends without asking anything.

struct SystemEnd;

// The handler installSystemEnds calls. Typing that cannot be entered (a value a pane refuses) cannot be asked
// about at the end: it stays out of the project, whose copy keeps everything else. Without a display nothing
// is read from the windows.
[[noreturn]] void endAtSystemsRequest(SystemEnd const& end);

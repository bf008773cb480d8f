#pragma once

// What the program does at an end that the user's system asks for (watched for in sessionend.h): the work in
// no file is kept as copies as after a crash (and offered at the next start), the locks are given up, and
// the program ends without asking anything.

struct SystemEnd;

// The handler installSystemEnds calls.
[[noreturn]] void endAtSystemsRequest(SystemEnd const& end);

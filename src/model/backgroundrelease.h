#pragma once

// Frees what a closed project leaves behind on a thread of its own. A storepoint of a hundred thousand
// activities is a million small blocks of memory; freeing them one by one kept the user waiting a second
// or more at every close. Only model objects are handed over: they hold nothing of the GUI toolkit, and a
// project's storepoints share nothing mutable with other projects (their calendars, codes and cost accounts
// are deep copies), so freeing them elsewhere cannot race with the work on the GUI thread.

#include <memory>
#include <vector>

// Drops the given references on the release thread; what nothing else holds is freed there.
void releaseInBackground(std::vector<std::shared_ptr<void>> objects);

// Returns once everything handed over so far has been dropped. The program's exit waits the same way.
void waitForBackgroundRelease();

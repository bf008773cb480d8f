#pragma once

// The crash record: the text the program keeps in its crash folder, one "<key>: <value>" line after another.
// A crash writes it whole (the fault, the stack, then the emergency copies); a running program keeps one
// too, listing its newest auto-save copies, so that a program killed without a word (kill -9, a power cut)
// still tells the next start what it had. The fatal-signal handler, the emergency copies and the running
// program write it; the next start and the crash report read it, all through the words below.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace crashrecord {

// The first line of every record.
constexpr char kTitle[] = "Quorval crash record";
// The keys of the lines.
constexpr char kVersion[] = "version";   // the program's version
constexpr char kProject[] = "project";   // the auto-save name of an open project
constexpr char kDocument[] = "document"; // an open project with unsaved changes: its file, or its title
constexpr char kCopy[] = "copy";         // the path of a copy of that project
constexpr char kFailed[] = "failed";     // a copy of that project could not be written
constexpr char kCopies[] = "copies";     // what the emergency copies came to, in words for the report
constexpr char kMissed[] = "missed";     // how many projects with unsaved changes the copies could not keep
constexpr char kProcess[] = "process";   // the running program that keeps the record
constexpr char kEnded[] = "ended";       // the user's system ended the program (a signal, the session): how
constexpr char kNotEntered[] = "not entered"; // typing that end could not enter, in words for the user
constexpr char kKept[] = "kept";         // a start kept a copy the record names under a crash copy's name
// Lines of one word.
constexpr char kRunning[] = "running"; // kept by a running program (no crash so far)
constexpr char kEnd[] = "end";         // the crash handling finished the record
constexpr char kOffered[] = "offered"; // a start has told the user about the record

// A record holds a stack and a few lines a project; a larger file is none of ours.
constexpr std::size_t kMaximumSize = 1024 * 1024;

// "<key>: <value>\n", with the value's line ends and backslashes written as "\\n", "\\r" and "\\\\", so
// that every value reads back as it was (a project's file name may hold a line break).
std::string line(char const* key, std::string const& value);
// "<word>\n".
std::string word(char const* word);

// The end of what the emergency copies wrote: what they came to in words, and the number of projects with
// unsaved changes of which no copy could be kept. A record without it is one whose copies did not finish.
std::string copiesSummary(std::string const& words, std::size_t missed);

// An open project as the record of a running program names it.
struct OpenProject {
    // The name its copies are kept under.
    std::string name;
    // Its file, or the title of a project never saved.
    std::string document;
    bool modified = false;
    // The newest copy of its unsaved changes; empty while none was written.
    std::string copy;
};

// The record of a running program: its version, its process, and each open project; one with unsaved
// changes is named with its newest copy, or alone while no copy holds them, so that a program killed
// without a word still tells the next start what it had.
std::string runningRecord(std::string const& version, std::string const& process,
                          std::vector<OpenProject> const& projects);

struct Copy {
    std::string document;
    // Empty for a copy that failed.
    std::string copy;
};

struct Record {
    bool running = false;
    bool ended = false;
    bool offered = false;
    std::string process;
    // Why the user's system ended the program, as the "ended" line says; none for a crash.
    std::optional<std::string> endedBy;
    // The typing that end could not enter, as the "not entered" lines word it.
    std::vector<std::string> notEntered;
    // The copies a start kept of the record's copies.
    std::vector<std::string> kept;
    std::vector<std::string> projects;
    // The copies and failures in the order of the record.
    std::vector<Copy> copies;
    // The "copies" line's value: what the emergency copies came to.
    std::vector<std::string> summaries;
    // How many projects the emergency copies could not keep; none when they did not say (they did not
    // finish).
    std::optional<std::size_t> copiesMissed;
};

Record parse(std::string const& text);

// Reads a record by path: only a regular file of one name (never through a link, never a second name of
// another file, a pipe or a device) of at most kMaximumSize bytes; false for anything else.
bool read(std::string const& path, std::string& text);

// Adds a line at the end of a record, on a line of its own, on the same terms as reading; false when the
// file is not one.
bool append(std::string const& path, std::string const& text);

} // namespace crashrecord

#pragma once

// The start after a crash or a kill: the crash records name the copies that the fatal-error handling made
// of the projects with unsaved changes, and the record a killed program kept names its newest auto-save
// copies; the next start tells the user about the copies that are still there (and about the projects of
// which no copy could be kept) and opens them when the user agrees. Each record is offered once. Nothing
// read here is trusted: only regular files of the program's own folders, of the size a record can have,
// and only copies inside the auto-save folder, are looked at; a copy a record names that is not offered is
// told.

#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <wx/string.h>

#include "document/programend.h"

namespace crashrecord {
struct Record;
}
class wxDocManager;
class wxWindow;

// One emergency copy a crash record lists.
struct EmergencyCopy {
    // The crash record that lists it.
    wxString record;
    // The project the copy was made of: its file, or the title of a project never saved.
    wxString document;
    wxString copy;
    // An auto-save copy that a killed program's record names: the timer would prune it like any other.
    bool autoSaved = false;
    // When the copy was written (seconds since 1970); 0 when that is not known.
    std::time_t written = 0;
    // How the program that kept it ended.
    ProgramEnd end = ProgramEnd::Crash;
    // How many activities the copy holds, where the question needs it to tell two projects of one name
    // apart.
    std::optional<std::size_t> activities;
};

// A project with unsaved changes that no copy holds, and how the program that had it ended; a project
// without a name stands for those the copies of a crash could not name.
struct LostProject {
    wxString document;
    ProgramEnd end = ProgramEnd::Crash;
};

// Keeps a killed program's auto-save copy as a crash's copy beside it ("<name>.crash<N>"), which no auto-save
// prunes, so that the copy offered stays until the user decides, also when it is saved in place; a second
// name of the same file, which takes no room on a full disk. Answers the kept copy's path, or the copy itself
// when it could not be kept.
wxString keepAsCrashCopy(wxString const& copy, wxString const& autoSaveFolder);

// The records of the folder ("Quorval-<...>.crash") that no start has offered yet, by name; the record a
// program that still runs keeps is not one of them.
std::vector<wxString> unofferedCrashRecords(wxString const& crashFolder);

// What those records say: the copies that still exist inside the auto-save folder as regular files, in the
// order of the records and of their lines, and the projects with unsaved changes that no such copy holds (a
// crash could not write one, a killed program had not written one yet, or the copy is gone, is no regular
// file or lies elsewhere). A killed program names only a copy written since its project was last saved,
// which counts whatever the dates of the files say; only while another program holds the project open does
// the copy wait for a later start.
struct CrashFindings {
    std::vector<EmergencyCopy> copies;
    std::vector<LostProject> lost;
    // The records of which everything is told here; a record with a copy of a project that a running
    // program holds open waits for a later start.
    std::vector<wxString> told;
    // The typing that ends the user's system asked for could not enter, one worded line each.
    std::vector<wxString> notEntered;
};
CrashFindings emergencyCopiesOf(std::vector<wxString> const& records, wxString const& autoSaveFolder);

// Whether the copies of a crash left projects they do not name: they ended without their count, or they
// counted more projects they could not keep than they named. A running program's record names every project
// itself.
bool unnamedProjectsLost(crashrecord::Record const& record);

// How the program that left the record ended: a running program's record is one of a program stopped
// without warning, an "ended" line tells why the system ended it, and any other record is a crash's.
ProgramEnd programEndOf(crashrecord::Record const& record);

// The copies that the records of the crash folder name, and those a start kept of them, by file name, each
// with how the program that had the project ended.
std::map<wxString, ProgramEnd> endsOfCopies(wxString const& crashFolder);

// What the next start has to tell, found first, before the start opens any project (which would lock a
// killed program's project as this program's own, so that its copy would no longer count) and before any
// auto-save of this program runs (which would prune that copy): the findings of the unoffered records, with
// a killed program's copies already kept as crash copies.
CrashFindings prepareRecovery(wxString const& crashFolder, wxString const& autoSaveFolder);

// Keeps the killed programs' copies of the findings as crash copies, noted in their records; a copy that
// cannot be kept is told with the projects of which no copy could be kept.
void keepKilledProgramsCopies(CrashFindings& findings, wxString const& autoSaveFolder);

// Reads how many activities each copy the question lists holds when another listed copy has the same
// project, so that the two can be told apart.
void tellApart(std::vector<EmergencyCopy>& copies);

// The copies that no program may remove: those the records of programs still running name (their newest
// copies of unsaved work), and those the records that no start has offered yet name (the next start offers
// them), with the copies a start kept of them.
std::set<wxString> copiesRecordsStillName(wxString const& crashFolder);

// Notes in each record that a start has offered it.
void markCrashRecordsOffered(std::vector<wxString> const& records);

// The copies of one project (by the name its copies go by, `copynames::autoSaveName`) that records a start
// has offered name as copies of the file `file`, and that the auto-save folder still holds as regular files:
// the user declined them, or opened them and let them go. A copy of another file whose copies go by the same
// name (a copy of a copy saved elsewhere) is not one of them. A record that no start has offered yet, or
// that a running program keeps, is not asked.
std::vector<wxString> offeredCopiesOf(wxString const& crashFolder, wxString const& autoSaveFolder,
                                      wxString const& project, wxString const& file);

// The declined copies of projects never saved that stay: those of the newest few. No save of such a project
// takes its copies along, and a project never saved that ends without a word again and again would
// otherwise leave a copy and a record each time.
constexpr std::size_t kKeptNewProjects = 3;

// The copies that records a start has offered name of projects never saved, but for those of the `kept`
// projects whose copies are newest: the auto-save folder's regular files, older projects first.
std::vector<wxString> outnumberedCopiesOfNewProjects(wxString const& crashFolder,
                                                     wxString const& autoSaveFolder,
                                                     std::size_t kept = kKeptNewProjects);

// Removes the records a start has offered that have nothing left to offer: every copy they name is gone. A
// crash's record that named no copy stays: it tells the fault, for the reports. Answers how many went.
std::size_t removeSpentRecords(wxString const& crashFolder);

// The most copies (and lost projects) a message names; the rest are counted.
constexpr std::size_t kListedCopies = 8;

// The question the next start asks about the copies (it lists the first kListedCopies of them and counts
// the rest), saying how the program ended.
wxString emergencyCopiesQuestion(std::vector<EmergencyCopy> const& copies);
// What the next start says about the typing an end could not enter.
wxString typingNotEnteredMessage(std::vector<wxString> const& notEntered);
// What the next start says about the projects of which no copy could be kept.
wxString lostCopiesMessage(std::vector<LostProject> const& lost, wxString const& autoSaveFolder);

// Tells the user what the findings hold, in front of `parent` (the window the user sees), and opens every
// copy the question counts as a project when the user says Yes; the records told are marked as offered
// once the user has seen them, whatever the answer. Answers the number of projects opened.
int offerRecovery(CrashFindings const& findings, wxDocManager* documents, wxString const& autoSaveFolder,
                  wxWindow* parent);

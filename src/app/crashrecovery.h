#pragma once

// The start after a crash: the crash records name the copies that the fatal-error handling made of the
// projects with unsaved changes; the next start tells the user about the copies that are still there and
// opens them when the user agrees. Each record is offered once.

#include <vector>

#include <wx/string.h>

class wxDocManager;
class wxWindow;

// One emergency copy a crash record lists.
struct EmergencyCopy {
    // The crash record that lists it.
    wxString record;
    // The project the copy was made of: its file, or the title of a project never saved.
    wxString document;
    wxString copy;
};

// The records of the folder ("Quorval-<...>.crash") that no start has offered yet, by name.
std::vector<wxString> unofferedCrashRecords(wxString const& crashFolder);

// The copies those records list that still exist, in the order of the records and of their lines.
std::vector<EmergencyCopy> emergencyCopiesOf(std::vector<wxString> const& records);

// Notes in each record that a start has offered it.
void markCrashRecordsOffered(std::vector<wxString> const& records);

// The question the next start asks about the copies.
wxString emergencyCopiesQuestion(std::vector<EmergencyCopy> const& copies);

// Tells the user about the copies of the last crashes and opens them as projects when the user says Yes;
// the records are marked as offered whatever the answer. Answers the number of projects opened.
int offerEmergencyCopies(wxDocManager* documents, wxString const& crashFolder, wxWindow* parent);

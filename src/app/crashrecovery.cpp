#include "app/crashrecovery.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <glog/logging.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "document/messagebox.h"

namespace {

// The line a start adds to a record it has offered.
char const kOffered[] = "offered";

// The records of the folder, by name.
std::vector<wxString> crashRecords(wxString const& crashFolder)
{
    std::vector<wxString> records;
    wxDir folder;
    if (crashFolder.empty() || !wxDirExists(crashFolder) || !folder.Open(crashFolder))
        return records;
    wxString name;
    for (bool more = folder.GetFirst(&name, "Quorval-*.crash", wxDIR_FILES); more;
         more = folder.GetNext(&name))
        records.push_back(wxFileName(crashFolder, name).GetFullPath());
    std::sort(records.begin(), records.end());
    return records;
}

struct RecordLines {
    bool offered = false;
    std::vector<EmergencyCopy> copies;
};

RecordLines readRecord(wxString const& record)
{
    RecordLines lines;
    std::ifstream in(record.utf8_string(), std::ios::binary);
    std::string line;
    wxString document;
    while (std::getline(in, line)) {
        if (line == kOffered) {
            lines.offered = true;
        } else if (line.rfind("document: ", 0) == 0) {
            document = wxString::FromUTF8(line.substr(10));
        } else if (line.rfind("copy: ", 0) == 0) {
            lines.copies.push_back({record, document, wxString::FromUTF8(line.substr(6))});
            document.clear();
        }
    }
    return lines;
}

} // namespace

std::vector<wxString> unofferedCrashRecords(wxString const& crashFolder)
{
    std::vector<wxString> records;
    for (wxString const& record : crashRecords(crashFolder)) {
        if (!readRecord(record).offered)
            records.push_back(record);
    }
    return records;
}

std::vector<EmergencyCopy> emergencyCopiesOf(std::vector<wxString> const& records)
{
    std::vector<EmergencyCopy> copies;
    for (wxString const& record : records) {
        for (EmergencyCopy const& copy : readRecord(record).copies) {
            if (wxFileExists(copy.copy))
                copies.push_back(copy);
        }
    }
    return copies;
}

void markCrashRecordsOffered(std::vector<wxString> const& records)
{
    for (wxString const& record : records) {
        std::ofstream out(record.utf8_string(), std::ios::binary | std::ios::app);
        out << kOffered << "\n";
        if (!out)
            LOG(ERROR) << "Could not mark the crash record " << record.utf8_string() << " as offered";
    }
}

wxString emergencyCopiesQuestion(std::vector<EmergencyCopy> const& copies)
{
    wxString list;
    for (EmergencyCopy const& copy : copies) {
        wxString const document = copy.document.empty() ? _("a project") : copy.document;
        list += wxString::Format(_("%s\n    saved as %s"), document, copy.copy) + "\n";
    }
    return _("Quorval ended unexpectedly while projects had unsaved changes. Copies of them were saved:") +
           "\n\n" + list + "\n" +
           _("Open the copies now? They stay in the auto-save folder (Help > Show Auto-Saves...); use File > "
             "Save As to keep a copy in place of its project.");
}

int offerEmergencyCopies(wxDocManager* documents, wxString const& crashFolder, wxWindow* parent)
{
    std::vector<wxString> const records = unofferedCrashRecords(crashFolder);
    std::vector<EmergencyCopy> const copies = emergencyCopiesOf(records);
    if (copies.empty()) {
        markCrashRecordsOffered(records);
        return 0;
    }
    LOG(INFO) << "Offering " << copies.size() << " emergency copies of the last crash";
    int const answer = showMessageBox(emergencyCopiesQuestion(copies), _("Recover Projects"),
                                      wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, parent);
    // Asked once: a later start does not ask again, whatever the answer.
    markCrashRecordsOffered(records);
    if (answer != wxYES || documents == nullptr)
        return 0;
    int opened = 0;
    for (EmergencyCopy const& copy : copies) {
        if (documents->CreateDocument(copy.copy, wxDOC_SILENT) != nullptr)
            ++opened;
        else
            LOG(ERROR) << "Could not open the emergency copy " << copy.copy.utf8_string();
    }
    return opened;
}

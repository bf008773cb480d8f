#include "app/crashrecovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include <glog/logging.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/crashrecord.h"
#include "document/copynames.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"

namespace {

// The records of the folder, by name: regular files only, never what a link names.
std::vector<wxString> crashRecords(wxString const& crashFolder)
{
    std::vector<wxString> records;
    wxLogNull const quiet;
    wxDir folder;
    if (crashFolder.empty() || !wxDirExists(crashFolder) || !folder.Open(crashFolder))
        return records;
    wxString name;
    for (bool more = folder.GetFirst(&name, "Quorval-*.crash", wxDIR_FILES); more;
         more = folder.GetNext(&name)) {
        wxString const path = wxFileName(crashFolder, name).GetFullPath();
        struct stat status {};
        if (::lstat(path.fn_str(), &status) == 0 && S_ISREG(status.st_mode))
            records.push_back(path);
    }
    std::sort(records.begin(), records.end());
    return records;
}

bool readRecord(wxString const& path, crashrecord::Record& record)
{
    std::string text;
    if (!crashrecord::read(std::string(path.fn_str()), text)) {
        LOG(WARNING) << "Not a crash record this program wrote: " << path.utf8_string();
        return false;
    }
    record = crashrecord::parse(text);
    return true;
}

// The record of a program that is still running: not ours to offer.
bool keptByRunningProgram(crashrecord::Record const& record)
{
    if (!record.running)
        return false;
    auto const process = parseProcessIdentity(record.process);
    wxCharBuffer const computer = computerName().mb_str(wxConvLibc);
    return !process || !processIsGone(*process, computer.data() != nullptr ? computer.data() : "");
}

wxString normalFolder(wxString const& folder)
{
    wxFileName name = wxFileName::DirName(folder);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetPath();
}

// A copy named straight inside the auto-save folder (no "..", no sub-folder).
bool namedInsideFolder(wxString const& copy, wxString const& folder)
{
    if (folder.empty() || copy.Contains("/../") || copy.Contains("/./") || copy.EndsWith("/.."))
        return false;
    wxFileName const name(copy);
    return name.IsAbsolute() && !name.GetFullName().empty() &&
           normalFolder(name.GetPath()) == normalFolder(folder);
}

// A copy the auto-save folder holds as a regular file of its own: named inside the folder, and no link.
bool copyInsideFolder(wxString const& copy, wxString const& folder)
{
    struct stat status {};
    return namedInsideFolder(copy, folder) && ::lstat(copy.fn_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A copy named inside the auto-save folder that is no longer there: the work it held is lost, and the user
// hears so.
bool copyGone(wxString const& copy, wxString const& folder)
{
    struct stat status {};
    return namedInsideFolder(copy, folder) && ::lstat(copy.fn_str(), &status) != 0 && errno == ENOENT;
}

// Whether a copy a killed program's record names is worth offering: while it is newer than its project's
// file, and not while a running program holds the project open (that program may save it yet; a later
// start tells).
enum class KilledCopy { Counts, Outdated, HeldOpen };

KilledCopy killedProgramsCopy(wxString const& document, wxString const& copy)
{
    if (!wxFileName(document).IsAbsolute())
        return KilledCopy::Counts;
    struct stat project {};
    struct stat kept {};
    if (::stat(document.fn_str(), &project) != 0)
        return KilledCopy::Counts;
    if (::stat(copy.fn_str(), &kept) != 0 || kept.st_mtim.tv_sec < project.st_mtim.tv_sec ||
        (kept.st_mtim.tv_sec == project.st_mtim.tv_sec && kept.st_mtim.tv_nsec <= project.st_mtim.tv_nsec))
        return KilledCopy::Outdated;
    auto const lock = lockFileData(document);
    return !lock || lockIsStale(*lock) ? KilledCopy::Counts : KilledCopy::HeldOpen;
}

std::time_t modificationTime(wxString const& path)
{
    struct stat status {};
    return ::lstat(path.fn_str(), &status) == 0 ? status.st_mtime : 0;
}

// One copy as the question lists it: its project, where it is and when it was written. A killed program's
// copy is its last auto-save, which lacks what was done after it: the user may want to do that again.
wxString copyLine(EmergencyCopy const& copy)
{
    wxString const document = copy.document.empty() ? _("a project") : copy.document;
    wxString line = wxString::Format(_("%s\n    saved as %s"), document, copy.copy);
    if (copy.written != 0) {
        wxString const when = wxDateTime(copy.written).Format("%Y-%m-%d %H:%M:%S");
        line += "\n" +
                (copy.autoSaved
                     ? wxString::Format(_("    auto-saved %s: changes made after that are not in it"), when)
                     : wxString::Format(_("    written %s"), when));
    }
    return line;
}

wxString moreLine(std::size_t total)
{
    return total > kListedCopies
               ? wxString::Format(_("... and %lu more"), static_cast<unsigned long>(total - kListedCopies)) +
                     "\n"
               : wxString();
}

} // namespace

std::vector<wxString> unofferedCrashRecords(wxString const& crashFolder)
{
    std::vector<wxString> records;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (readRecord(path, record) && !record.offered && !keptByRunningProgram(record))
            records.push_back(path);
    }
    return records;
}

bool unnamedProjectsLost(crashrecord::Record const& record)
{
    if (record.running)
        return false;
    auto const named = static_cast<std::size_t>(
        std::count_if(record.copies.begin(), record.copies.end(),
                      [](crashrecord::Copy const& copy) { return copy.copy.empty(); }));
    // Copies that ended without their count (the writer failed, or took too long) may have missed any
    // project; the ones they named are told by name.
    return record.copiesMissed ? *record.copiesMissed > named : !record.summaries.empty() && named == 0;
}

CrashFindings emergencyCopiesOf(std::vector<wxString> const& records, wxString const& autoSaveFolder)
{
    CrashFindings findings;
    for (wxString const& path : records) {
        crashrecord::Record record;
        if (!readRecord(path, record))
            continue;
        bool waits = false;
        for (crashrecord::Copy const& line : record.copies) {
            wxString const document = wxString::FromUTF8(line.document);
            wxString const copy = wxString::FromUTF8(line.copy);
            if (copy.empty()) {
                findings.lost.push_back(document);
                continue;
            }
            if (copyGone(copy, autoSaveFolder)) {
                LOG(WARNING) << "The copy a crash record names is gone: " << line.copy;
                findings.lost.push_back(document);
                continue;
            }
            if (!copyInsideFolder(copy, autoSaveFolder)) {
                LOG(WARNING) << "A crash record names a copy outside the auto-save folder: " << line.copy;
                continue;
            }
            if (record.running) {
                KilledCopy const state = killedProgramsCopy(document, copy);
                waits = waits || state == KilledCopy::HeldOpen;
                if (state != KilledCopy::Counts)
                    continue;
            }
            findings.copies.push_back({path, document, copy, record.running, modificationTime(copy)});
        }
        if (unnamedProjectsLost(record))
            findings.lost.push_back(wxString());
        if (!waits)
            findings.told.push_back(path);
    }
    return findings;
}

CrashFindings prepareRecovery(wxString const& crashFolder, wxString const& autoSaveFolder)
{
    CrashFindings findings = emergencyCopiesOf(unofferedCrashRecords(crashFolder), autoSaveFolder);
    keepKilledProgramsCopies(findings, autoSaveFolder);
    return findings;
}

void keepKilledProgramsCopies(CrashFindings& findings, wxString const& autoSaveFolder)
{
    // The question promises that the copies stay, whatever the answer: a copy that cannot be kept is told
    // as one that could not be kept, not offered as if it stayed.
    for (auto copy = findings.copies.begin(); copy != findings.copies.end();) {
        if (!copy->autoSaved) {
            ++copy;
            continue;
        }
        wxString const kept = keepAsCrashCopy(copy->copy, autoSaveFolder);
        if (kept != copy->copy) {
            copy->copy = kept;
            ++copy;
            continue;
        }
        findings.lost.push_back(copy->document);
        copy = findings.copies.erase(copy);
    }
}

std::set<wxString> copiesOfRunningPrograms(wxString const& crashFolder)
{
    std::set<wxString> copies;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record) || !keptByRunningProgram(record))
            continue;
        for (crashrecord::Copy const& line : record.copies) {
            if (!line.copy.empty())
                copies.insert(wxString::FromUTF8(line.copy));
        }
    }
    return copies;
}

void markCrashRecordsOffered(std::vector<wxString> const& records)
{
    for (wxString const& record : records) {
        if (!crashrecord::append(std::string(record.fn_str()), crashrecord::word(crashrecord::kOffered)))
            LOG(ERROR) << "Could not mark the crash record " << record.utf8_string() << " as offered";
    }
}

wxString keepAsCrashCopy(wxString const& copy, wxString const& autoSaveFolder)
{
    auto const parsed = copynames::parseCopyName(wxFileName(copy).GetFullName(), copynames::CopyKind::Timer);
    if (!parsed)
        return copy;
    std::string const kept =
        copynames::keepAs(copy.utf8_string(), autoSaveFolder, parsed->first, copynames::CopyKind::Crash);
    if (kept.empty()) {
        LOG(ERROR) << "Could not keep the auto-save copy " << copy.utf8_string() << " as a crash's copy";
        return copy;
    }
    return wxString::FromUTF8(kept);
}

wxString emergencyCopiesQuestion(std::vector<EmergencyCopy> const& copies)
{
    wxString list;
    for (std::size_t i = 0; i < copies.size() && i < kListedCopies; ++i)
        list += copyLine(copies[i]) + "\n";
    list += moreLine(copies.size());
    return _("Quorval ended unexpectedly while projects had unsaved changes. Copies of them were saved:") +
           "\n\n" + list + "\n" +
           _("Open the copies now? They stay in the auto-save folder (Help > Show Auto-Saves...); use File > "
             "Save As to keep a copy in place of its project.");
}

wxString lostCopiesMessage(std::vector<wxString> const& lost, wxString const& autoSaveFolder)
{
    wxString list;
    for (std::size_t i = 0; i < lost.size() && i < kListedCopies; ++i)
        list += (lost[i].empty() ? _("the projects with unsaved changes") : lost[i]) + "\n";
    list += moreLine(lost.size());
    return _("Quorval ended unexpectedly, and no copy of these could be kept:") + "\n\n" + list + "\n" +
           wxString::Format(
               _("Their last auto-save copies, if any, are in the auto-save folder %s (Help > Show "
                 "Auto-Saves...)."),
               autoSaveFolder);
}

int offerRecovery(CrashFindings const& findings, wxDocManager* documents, wxString const& autoSaveFolder,
                  wxWindow* parent)
{
    if (!findings.lost.empty()) {
        LOG(WARNING) << "No copy holds the unsaved changes of " << findings.lost.size() << " projects";
        showMessageBox(lostCopiesMessage(findings.lost, autoSaveFolder), _("Recover Projects"),
                       wxOK | wxICON_EXCLAMATION, parent);
    }
    if (findings.copies.empty()) {
        markCrashRecordsOffered(findings.told);
        return 0;
    }
    LOG(INFO) << "Offering " << findings.copies.size() << " emergency copies of the last crash";
    int const answer = showMessageBox(emergencyCopiesQuestion(findings.copies), _("Recover Projects"),
                                      wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, parent);
    // Asked once: a later start does not ask again, whatever the answer.
    markCrashRecordsOffered(findings.told);
    if (answer != wxYES || documents == nullptr)
        return 0;
    int opened = 0;
    for (std::size_t i = 0; i < findings.copies.size() && i < kListedCopies; ++i) {
        EmergencyCopy const& copy = findings.copies[i];
        if (wxDocument* const document = documents->CreateDocument(copy.copy, wxDOC_SILENT)) {
            // The window holds the project the copy was made of, not the copy.
            if (auto* const project = dynamic_cast<ProjectDocument*>(document))
                project->becomeRecovered(copy.document);
            ++opened;
        } else
            LOG(ERROR) << "Could not open the emergency copy " << copy.copy.utf8_string();
    }
    return opened;
}

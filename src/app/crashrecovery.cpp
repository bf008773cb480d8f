#include "app/crashrecovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <utility>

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
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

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

// What a record's copy is: one the auto-save folder holds as a regular file of its own (named inside the
// folder, and no link), one that is gone, or anything else (a link, a folder, a pipe, a file elsewhere).
enum class CopyFound { Regular, Gone, Other };

CopyFound copyFound(wxString const& copy, wxString const& folder)
{
    struct stat status {};
    if (!namedInsideFolder(copy, folder))
        return CopyFound::Other;
    if (::lstat(copy.fn_str(), &status) != 0)
        return errno == ENOENT ? CopyFound::Gone : CopyFound::Other;
    return S_ISREG(status.st_mode) ? CopyFound::Regular : CopyFound::Other;
}

// Whether a running program holds a killed program's project open: that program may save it yet, so its
// copy waits for a later start. Whether the copy holds work the project's file lacks is not asked of the
// files' dates (a file written on a machine whose clock is ahead, a share, a sync client may date it after
// the copy): the killed program named only a copy written since it last saved the project.
bool heldOpenElsewhere(wxString const& document)
{
    if (!wxFileName(document).IsAbsolute())
        return false;
    auto const lock = lockFileData(document);
    return lock && !lockIsStale(*lock);
}

// Every copy the record names: those its program wrote, and those a start kept of them.
std::vector<wxString> copiesNamedBy(crashrecord::Record const& record)
{
    std::vector<wxString> copies;
    for (crashrecord::Copy const& line : record.copies) {
        if (!line.copy.empty())
            copies.push_back(wxString::FromUTF8(line.copy));
    }
    for (std::string const& kept : record.kept)
        copies.push_back(wxString::FromUTF8(kept));
    return copies;
}

std::time_t modificationTime(wxString const& path)
{
    struct stat status {};
    return ::lstat(path.fn_str(), &status) == 0 ? status.st_mtime : 0;
}

// One copy as the question lists it: its project (with how many activities it holds, where another
// project of the question has the same name), where it is and when it was written, and when the question
// tells of several ends, how the program ended. A killed program's copy is its last auto-save, which lacks
// what was done after it: the user may want to do that again.
wxString copyLine(EmergencyCopy const& copy, bool sayEnd)
{
    wxString document = copy.document.empty() ? _("a project") : copy.document;
    if (copy.activities) {
        auto const count = static_cast<unsigned long>(*copy.activities);
        document += wxString::Format(wxPLURAL(", %lu activity", ", %lu activities", count), count);
    }
    wxString line = wxString::Format(_("%s\n    saved as %s"), document, copy.copy);
    wxString const end = sayEnd ? wxString::Format(_(", when %s"), whatHappened(copy.end)) : wxString();
    if (copy.written != 0) {
        wxString const when = wxDateTime(copy.written).Format("%Y-%m-%d %H:%M:%S");
        line += "\n" + (copy.autoSaved
                            ? wxString::Format(
                                  _("    auto-saved %s%s: changes made after that are not in it"), when, end)
                            : wxString::Format(_("    written %s%s"), when, end));
    } else if (sayEnd) {
        line += "\n" + wxString::Format(_("    when %s"), whatHappened(copy.end));
    }
    return line;
}

// How the program ended, when every end the findings tell of was the same; none when they differ.
template <typename Items> std::optional<ProgramEnd> oneEnd(Items const& items)
{
    if (items.empty())
        return std::nullopt;
    ProgramEnd const first = items.front().end;
    bool const same =
        std::all_of(items.begin(), items.end(), [first](auto const& item) { return item.end == first; });
    return same ? std::optional<ProgramEnd>(first) : std::nullopt;
}

wxString endsTold(std::optional<ProgramEnd> const& end)
{
    return end ? whatHappened(*end) : _("Quorval ended more than once");
}

// How many activities the copy holds as it opens: those of the storepoint its window shows.
std::optional<std::size_t> activitiesIn(wxString const& copy)
{
    try {
        ProjectManager project;
        if (!project.serializer().deserialize(copy, [](std::string) {}, {}))
            return std::nullopt;
        auto const layout = project.getActiveLayout();
        if (!layout || layout->SP() == nullptr)
            return std::nullopt;
        return layout->SP()->activityManager()->activityCount();
    } catch (...) {
        LOG(WARNING) << "Could not count the activities of the copy " << copy.utf8_string();
        return std::nullopt;
    }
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

ProgramEnd programEndOf(crashrecord::Record const& record)
{
    if (record.running)
        return ProgramEnd::Stopped;
    if (!record.endedBy)
        return ProgramEnd::Crash;
    // The words the end's handling gave for what asked: the display gone, a session or its terminal ended
    // (SIGHUP), or else a request to end (SIGTERM and the like).
    std::string const& why = *record.endedBy;
    if (why.find("display") != std::string::npos)
        return ProgramEnd::DisplayLost;
    if (why.rfind("SIGHUP", 0) == 0 || why.find("session") != std::string::npos)
        return ProgramEnd::SessionEnded;
    return ProgramEnd::AskedToEnd;
}

std::map<wxString, ProgramEnd> endsOfCopies(wxString const& crashFolder)
{
    std::map<wxString, ProgramEnd> ends;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record))
            continue;
        ProgramEnd const end = programEndOf(record);
        for (wxString const& copy : copiesNamedBy(record))
            ends[wxFileName(copy).GetFullName()] = end;
    }
    return ends;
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
        ProgramEnd const end = programEndOf(record);
        for (std::string const& typing : record.notEntered)
            findings.notEntered.push_back(wxString::FromUTF8(typing));
        bool waits = false;
        for (crashrecord::Copy const& line : record.copies) {
            wxString const document = wxString::FromUTF8(line.document);
            wxString const copy = wxString::FromUTF8(line.copy);
            if (copy.empty()) {
                findings.lost.push_back({document, end});
                continue;
            }
            // Whatever a record names that is not offered is told: the user's work was there.
            CopyFound const found = copyFound(copy, autoSaveFolder);
            if (found != CopyFound::Regular) {
                LOG(WARNING) << (found == CopyFound::Gone ? "The copy a crash record names is gone: "
                                                          : "A crash record names a copy that is no regular "
                                                            "file of the auto-save folder: ")
                             << line.copy;
                findings.lost.push_back({document, end});
                continue;
            }
            if (record.running && heldOpenElsewhere(document)) {
                waits = true;
                continue;
            }
            findings.copies.push_back(
                {path, document, copy, record.running, modificationTime(copy), end, std::nullopt});
        }
        if (unnamedProjectsLost(record))
            findings.lost.push_back({wxString(), end});
        if (!waits)
            findings.told.push_back(path);
    }
    return findings;
}

CrashFindings prepareRecovery(wxString const& crashFolder, wxString const& autoSaveFolder)
{
    CrashFindings findings = emergencyCopiesOf(unofferedCrashRecords(crashFolder), autoSaveFolder);
    keepKilledProgramsCopies(findings, autoSaveFolder);
    tellApart(findings.copies);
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
            // The record says which copy stands for the end now, for the question about old copies.
            if (!crashrecord::append(std::string(copy->record.fn_str()),
                                     crashrecord::line(crashrecord::kKept, kept.utf8_string())))
                LOG(WARNING) << "Could not note the kept copy " << kept.utf8_string() << " in its record";
            copy->copy = kept;
            ++copy;
            continue;
        }
        findings.lost.push_back({copy->document, copy->end});
        copy = findings.copies.erase(copy);
    }
}

void tellApart(std::vector<EmergencyCopy>& copies)
{
    std::size_t const listed = std::min(copies.size(), kListedCopies);
    for (std::size_t i = 0; i < listed; ++i) {
        bool shared = false;
        for (std::size_t other = 0; other < listed && !shared; ++other)
            shared = other != i && copies[other].document == copies[i].document;
        if (shared)
            copies[i].activities = activitiesIn(copies[i].copy);
    }
}

std::set<wxString> copiesRecordsStillName(wxString const& crashFolder)
{
    std::set<wxString> copies;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record) || (record.offered && !keptByRunningProgram(record)))
            continue;
        for (wxString const& copy : copiesNamedBy(record))
            copies.insert(copy);
    }
    return copies;
}

std::vector<wxString> offeredCopiesOf(wxString const& crashFolder, wxString const& autoSaveFolder,
                                      wxString const& project, wxString const& file)
{
    std::vector<wxString> copies;
    wxFileName const saved(file);
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record) || !record.offered || keptByRunningProgram(record))
            continue;
        // The record names the file of each copy; a copy a start kept goes with the file of the copy it was
        // kept of, the record's copy of the same project.
        bool ofTheFile = false;
        for (crashrecord::Copy const& line : record.copies) {
            wxString const copy = wxString::FromUTF8(line.copy);
            wxString const document = wxString::FromUTF8(line.document);
            ofTheFile =
                ofTheFile ||
                (!copy.empty() && copynames::projectOfCopy(wxFileName(copy).GetFullName()) == project &&
                 wxFileName(document).IsAbsolute() && wxFileName(document).SameAs(saved));
        }
        if (!ofTheFile)
            continue;
        // Only a copy of the program's own in its folder: what a record names elsewhere is nobody's to
        // remove.
        for (wxString const& copy : copiesNamedBy(record)) {
            if (copynames::projectOfCopy(wxFileName(copy).GetFullName()) == project &&
                copyFound(copy, autoSaveFolder) == CopyFound::Regular &&
                std::find(copies.begin(), copies.end(), copy) == copies.end())
                copies.push_back(copy);
        }
    }
    return copies;
}

std::vector<wxString> outnumberedCopiesOfNewProjects(wxString const& crashFolder,
                                                     wxString const& autoSaveFolder, std::size_t kept)
{
    // Each project never saved by its copies' name, with its copies and when the newest was written.
    struct Project {
        std::vector<wxString> copies;
        std::time_t newest = 0;
    };
    std::map<wxString, Project> projects;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record) || !record.offered || keptByRunningProgram(record))
            continue;
        for (wxString const& copy : copiesNamedBy(record)) {
            std::optional<wxString> const name = copynames::projectOfCopy(wxFileName(copy).GetFullName());
            if (!name || !copynames::ofNewDocument(*name) ||
                copyFound(copy, autoSaveFolder) != CopyFound::Regular)
                continue;
            Project& project = projects[*name];
            if (std::find(project.copies.begin(), project.copies.end(), copy) == project.copies.end())
                project.copies.push_back(copy);
            project.newest = std::max(project.newest, modificationTime(copy));
        }
    }
    std::vector<std::pair<wxString, Project>> byAge(projects.begin(), projects.end());
    // Newest first; of two written at the same moment, the name decides, so that every start keeps the same.
    std::stable_sort(byAge.begin(), byAge.end(), [](auto const& a, auto const& b) {
        return a.second.newest != b.second.newest ? a.second.newest > b.second.newest : a.first > b.first;
    });
    std::vector<wxString> outnumbered;
    for (std::size_t n = byAge.size(); n > kept; --n) {
        for (wxString const& copy : byAge[n - 1].second.copies)
            outnumbered.push_back(copy);
    }
    return outnumbered;
}

std::size_t removeSpentRecords(wxString const& crashFolder)
{
    std::size_t removed = 0;
    for (wxString const& path : crashRecords(crashFolder)) {
        crashrecord::Record record;
        if (!readRecord(path, record) || !record.offered || keptByRunningProgram(record))
            continue;
        std::vector<wxString> const copies = copiesNamedBy(record);
        if (copies.empty() && programEndOf(record) == ProgramEnd::Crash)
            continue;
        bool const allGone = std::all_of(copies.begin(), copies.end(), [](wxString const& copy) {
            struct stat status {};
            return ::lstat(copy.fn_str(), &status) != 0 && errno == ENOENT;
        });
        if (!allGone)
            continue;
        if (::unlink(path.fn_str()) == 0) {
            ++removed;
            LOG(INFO) << "Removed the crash record " << path.utf8_string() << ": none of its copies is left";
        } else {
            LOG(WARNING) << "Could not remove the spent crash record " << path.utf8_string();
        }
    }
    return removed;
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

namespace {
// No save takes such a copy along: only the newest few projects' copies are kept.
bool copyOfProjectNeverSaved(EmergencyCopy const& copy)
{
    std::optional<wxString> const name = copynames::projectOfCopy(wxFileName(copy.copy).GetFullName());
    return name && copynames::ofNewDocument(*name);
}
} // namespace

wxString emergencyCopiesQuestion(std::vector<EmergencyCopy> const& copies)
{
    std::optional<ProgramEnd> const end = oneEnd(copies);
    wxString list;
    for (std::size_t i = 0; i < copies.size() && i < kListedCopies; ++i)
        list += copyLine(copies[i], !end) + "\n";
    list += moreLine(copies.size());
    return wxString::Format(_("%s while projects had unsaved changes. Copies of them were saved:"),
                            endsTold(end)) +
           "\n\n" + list + "\n" +
           (std::any_of(copies.begin(), copies.end(), copyOfProjectNeverSaved)
                ? wxString::Format(_("Open the copies now? They stay in the auto-save folder (Help > Show "
                                     "Auto-Saves...) until their work is saved; of projects never saved, only "
                                     "the copies of the newest %d stay. Use File > Save As to keep a copy in "
                                     "place of its project."),
                                   static_cast<int>(kKeptNewProjects))
                : _("Open the copies now? They stay in the auto-save folder (Help > Show Auto-Saves...) until "
                    "their work is saved; use File > Save As to keep a copy in place of its project."));
}

wxString lostCopiesMessage(std::vector<LostProject> const& lost, wxString const& autoSaveFolder)
{
    std::optional<ProgramEnd> const end = oneEnd(lost);
    wxString list;
    for (std::size_t i = 0; i < lost.size() && i < kListedCopies; ++i) {
        list += lost[i].document.empty() ? _("the projects with unsaved changes") : lost[i].document;
        if (!end)
            list += wxString::Format(_(" (when %s)"), whatHappened(lost[i].end));
        list += "\n";
    }
    list += moreLine(lost.size());
    return wxString::Format(_("%s, and no copy of these could be kept:"), endsTold(end)) + "\n\n" + list +
           "\n" +
           wxString::Format(
               _("Their last auto-save copies, if any, are in the auto-save folder %s (Help > Show "
                 "Auto-Saves...)."),
               autoSaveFolder);
}

wxString typingNotEnteredMessage(std::vector<wxString> const& notEntered)
{
    wxString lines;
    std::size_t const listed = std::min(notEntered.size(), kListedCopies);
    for (std::size_t i = 0; i < listed; ++i)
        lines += "\n" + notEntered[i];
    if (notEntered.size() > listed)
        lines += "\n" + wxString::Format(_("and %d more"), static_cast<int>(notEntered.size() - listed));
    return wxString::Format(_("When Quorval was last ended, this typing could not be entered and was not "
                              "kept:\n%s"),
                            lines);
}

int offerRecovery(CrashFindings const& findings, wxDocManager* documents, wxString const& autoSaveFolder,
                  wxWindow* parent)
{
    if (!findings.notEntered.empty()) {
        LOG(WARNING) << "Typing the last end could not enter: " << findings.notEntered.size();
        showMessageBox(typingNotEnteredMessage(findings.notEntered), _("Typing Not Entered"),
                       wxOK | wxICON_EXCLAMATION, parent);
    }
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
    // Every copy the question counts, also those it only counts: all of them were asked about.
    int opened = 0;
    for (EmergencyCopy const& copy : findings.copies) {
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

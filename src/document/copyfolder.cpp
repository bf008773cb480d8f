/*
 * Tidies the folders of kept project copies when the program starts. tidyAtStart clears stale
 * locks from both folders, then has the auto-save folder surveyed for old copies. survey decides
 * which copies may go, oldCopiesQuestion words the findings, and offerToRemoveOldCopies deletes
 * the listed files only after a Yes. A file that cannot be removed is passed over and the rest go
 * on.
 */
#include "document/copyfolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include <glog/logging.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "document/copynames.h"
#include "document/lockfile.h"
#include "document/messagebox.h"

namespace copyfolder {

namespace {

// The names of the folder's regular files (never what a link names), sorted.
std::vector<wxString> regularFiles(wxString const& folder)
{
    std::vector<wxString> names;
    // Silences the library's own messages while the folder is read; a folder that is empty by
    // name, missing or unreadable just gives an empty list.
    wxLogNull const quiet;
    wxDir dir;
    if (folder.empty() || !wxDirExists(folder) || !dir.Open(folder))
        return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        // lstat describes a link itself, so a link fails the regular-file test, as does a file
        // that vanished since it was listed.
        struct stat status {};
        if (::lstat(wxFileName(folder, name).GetFullPath().fn_str(), &status) == 0 && S_ISREG(status.st_mode))
            names.push_back(name);
    }
    // The order matters to survey, which settles equal times by the later name.
    std::sort(names.begin(), names.end());
    return names;
}

// A running program has the copy open: its lock is there and not stale.
bool openElsewhere(wxString const& copy)
{
    auto const lock = lockFileData(copy);
    return lock && !lockIsStale(*lock);
}

} // namespace

std::size_t removeStaleLocks(wxString const& folder)
{
    std::size_t removed = 0;
    for (wxString const& name : regularFiles(folder)) {
        wxString copy;
        // EndsWith also stores what precedes the suffix, so `copy` becomes the name of the file
        // the lock belongs to. Locks beside names the program does not give are left alone.
        if (!name.EndsWith(".lock", &copy) || !copynames::isOwnCopy(copy))
            continue;
        wxString const path = wxFileName(folder, copy).GetFullPath();
        auto const lock = lockFileData(path);
        if (!lock || !lockIsStale(*lock))
            continue;
        if (forcedRemoveLockFile(path)) {
            LOG(INFO) << "Removed the stale lock beside the copy " << path.utf8_string();
            ++removed;
        }
    }
    return removed;
}

Survey survey(wxString const& folder, std::time_t before, std::set<wxString> const& needed)
{
    Survey found;
    for (auto const& projects : copynames::scanFolder(folder, copynames::CopyKind::Crash)) {
        // Keeps the project with the most crash copies: with 2, 5 and 3 copies, the count goes to
        // 2, then 5, and the third is passed over. On a tie the first project stays.
        if (projects.second.size() <= found.crashes)
            continue;
        found.crashes = projects.second.size();
        // The names gathered so far belong to a project with fewer copies.
        found.endCopies.clear();
        for (std::uint32_t const number : projects.second)
            found.endCopies.push_back(
                copynames::copyName(projects.first, number, copynames::CopyKind::Crash));
    }
    struct Copy {
        wxString path;
        std::time_t written;
    };
    std::vector<Copy> copies;
    // The newest copy of each project stays: it may be the only state of unsaved work a running program
    // copies no more (a project unchanged since its copy), or the last one the user has of it.
    std::map<wxString, std::size_t> newest;
    for (wxString const& name : regularFiles(folder)) {
        auto const project = copynames::projectOfCopy(name);
        struct stat status {};
        wxString const path = wxFileName(folder, name).GetFullPath();
        if (!project || ::lstat(path.fn_str(), &status) != 0)
            continue;
        copies.push_back({path, status.st_mtime});
        auto const known = newest.find(*project);
        // `newest` holds indexes into `copies`, which stay good as the vector grows. With equal
        // times the later name takes the place.
        if (known == newest.end() || copies[known->second].written <= status.st_mtime)
            newest[*project] = copies.size() - 1;
    }
    std::set<std::size_t> kept;
    for (auto const& project : newest)
        kept.insert(project.second);
    for (std::size_t n = 0; n < copies.size(); ++n) {
        Copy const& copy = copies[n];
        // A copy written exactly at `before` stays. `needed` is matched by full path, so its
        // entries must be spelled as this folder joined with the name. The lock comes last, so it
        // is read only for copies that could otherwise go.
        if (copy.written >= before || kept.count(n) != 0 || needed.count(copy.path) != 0 ||
            openElsewhere(copy.path))
            continue;
        found.old.push_back(copy.path);
    }
    return found;
}

wxString oldCopiesQuestion(Survey const& found, CopyEnds const& ends, wxString const& folder)
{
    // Each kind of end as often as it came, in a fixed order; the ends no record tells of are only counted.
    std::map<ProgramEnd, std::size_t> times;
    for (wxString const& copy : found.endCopies) {
        // `endCopies` holds bare file names, the same keys as `ends`, unlike `old`, which holds
        // full paths.
        auto const end = ends.find(copy);
        if (end != ends.end())
            ++times[end->second];
    }
    wxString how;
    for (auto const& [end, count] : times)
        how += (how.empty() ? "" : ", ") + howOften(end, count);
    auto const crashes = static_cast<unsigned long>(found.crashes);
    wxString const after =
        wxString::Format(wxPLURAL("%lu end with unsaved changes", "%lu ends with unsaved changes", crashes),
                         crashes) +
        (how.empty() ? wxString() : " (" + how + ")");
    // The count covers all ends but the brackets only recorded ones: with 4 crash copies and 3
    // records, it says 4 and describes 3.
    return wxString::Format(_("The auto-save folder %s holds the copies Quorval kept of your projects after "
                              "%s, and %lu of its copies are more than a month old."),
                            folder, after, static_cast<unsigned long>(found.old.size())) +
           "\n\n" +
           _("Remove the copies that are more than a month old? The newer copies stay (Help > Show "
             "Auto-Saves...).");
}

std::size_t offerToRemoveOldCopies(wxString const& folder, std::time_t now, wxWindow* parent,
                                   std::set<wxString> const& needed, CopyEnds const& ends)
{
    // Thirty days are 2,592,000 seconds before `now`.
    Survey const found = survey(folder, now - static_cast<std::time_t>(kOldDays) * 24 * 60 * 60, needed);
    // Three crash copies of one project ask nothing, four do, and then only if some copy may go.
    if (found.crashes <= kFewCrashes || found.old.empty())
        return 0;
    int const answer = showMessageBox(oldCopiesQuestion(found, ends, folder), _("Old Auto-Save Copies"),
                                      wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
    if (answer != wxYES)
        return 0;
    std::size_t removed = 0;
    // A failed removal goes to the program's log below instead of raising the library's own
    // message.
    wxLogNull const quiet;
    for (wxString const& copy : found.old) {
        if (wxRemoveFile(copy))
            ++removed;
        else
            LOG(ERROR) << "Could not remove the old copy " << copy.utf8_string();
    }
    LOG(INFO) << "Removed " << removed << " copies older than " << kOldDays << " days";
    return removed;
}

void tidyAtStart(wxString const& autoSaveFolder, wxString const& crashFolder, std::time_t now,
                 wxWindow* parent, std::set<wxString> const& needed, CopyEnds const& ends)
{
    removeStaleLocks(autoSaveFolder);
    removeStaleLocks(crashFolder);
    // Only the auto-save folder gets the offer; the crash folder loses nothing but stale locks.
    offerToRemoveOldCopies(autoSaveFolder, now, parent, needed, ends);
}

} // namespace copyfolder

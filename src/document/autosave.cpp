#include "document/autosave.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include <glog/logging.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "document/copynames.h"
#include "document/documentview.h"
#include "document/messagebox.h"
#include "document/programfolders.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "document/statusprogress.h"

namespace {

// Set while a run is in progress: a timer that fires inside a nested event loop must not start another.
bool s_flag = false;

class RunGuard {
public:
    RunGuard() { s_flag = true; }
    ~RunGuard() { s_flag = false; }
};

// The status bar of a document's first view, when it has one.
ProjectStatusBar* statusBarOf(wxDocument* document)
{
    auto* const view = dynamic_cast<DocumentView*>(document->GetFirstView());
    return view == nullptr ? nullptr : view->getStatusBar();
}

class Progress {
public:
    explicit Progress(ProjectStatusBar* bar) : m_bar(bar)
    {
        if (m_bar == nullptr)
            return;
        m_bar->showStatusProgress();
        m_bar->setStatusString(_("Auto-saving"));
        m_bar->setStatusProgressMax(100);
        m_bar->setStatusProgressValue(0);
    }
    ~Progress()
    {
        if (m_bar == nullptr)
            return;
        m_bar->setStatusProgressValue(100);
        m_bar->hideStatusProgress();
    }
    void set(int value)
    {
        if (m_bar != nullptr)
            m_bar->setStatusProgressValue(value);
    }

private:
    ProjectStatusBar* m_bar;
};

wxString normalPath(wxString const& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

// The files the open documents other than `leaving` have open: they are the user's, whatever their names.
std::set<wxString> filesOpenBut(wxDocManager* manager, wxDocument const* leaving)
{
    std::set<wxString> files;
    if (manager == nullptr)
        return files;
    for (wxDocument const* document : manager->GetDocumentsVector()) {
        if (document != leaving && !document->GetFilename().empty())
            files.insert(normalPath(document->GetFilename()));
    }
    return files;
}

// When a regular file was last written, to the nanosecond: the file of the name itself, or with
// `followLink` the file a link at the name leads to, as an open reads it; none when it is no regular file.
std::optional<timespec> lastWritten(wxString const& path, bool followLink = false)
{
    struct stat status {};
    std::string const name = path.utf8_string();
    int const found = followLink ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status);
    if (found != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mtim;
}

std::optional<std::time_t> writtenAt(wxString const& path)
{
    std::optional<timespec> const written = lastWritten(path);
    return written ? std::optional<std::time_t>(written->tv_sec) : std::nullopt;
}

bool writtenEarlier(timespec const& one, timespec const& other)
{
    return one.tv_sec != other.tv_sec ? one.tv_sec < other.tv_sec : one.tv_nsec < other.tv_nsec;
}

} // namespace

AutoSaveTimer::~AutoSaveTimer()
{
    Stop();
}

void AutoSaveTimer::Notify()
{
    saveOpenProjects();
}

void AutoSaveTimer::tellFailure(wxString const& what)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    showMessageBox(what + "\n\n" +
                       _("Until this is mended, unsaved changes are not kept as auto-save copies: save your "
                         "projects with File > Save."),
                   _("Auto-Save Error"), wxOK | wxICON_EXCLAMATION,
                   m_shell != nullptr ? m_shell->mainWindow() : nullptr);
}

void AutoSaveTimer::saveOpenProjects()
{
    if (s_flag)
        return;
    RunGuard const guard;
    if (m_shell == nullptr || !m_shell->autoSaveEnabled()) {
        LOG(INFO) << "Auto-save disabled. Aborting attempt.";
        return;
    }
    LOG(INFO) << "Starting auto-save";
    // Whatever this run came to, those who keep track of the newest copies hear of it.
    struct AfterRun {
        std::function<void()> const& call;
        ~AfterRun()
        {
            if (call)
                call();
        }
    } const afterRun{m_afterRun};
    wxDocManager* const manager = m_shell->documentManager();
    std::vector<ProjectDocument*> documents;
    std::vector<wxDocument const*> open;
    if (manager != nullptr) {
        for (wxObject* object : manager->GetDocumentsVector()) {
            if (auto* const document = dynamic_cast<ProjectDocument*>(object)) {
                documents.push_back(document);
                open.push_back(document);
            }
        }
    }
    m_copies.keepOnly(open);
    bool const anyModified =
        std::any_of(documents.begin(), documents.end(),
                    [](ProjectDocument const* document) { return document->IsModified(); });
    wxString const folder = wxString::FromUTF8(m_shell->settingText("autosave.path").value_or(std::string()));
    if (folder.empty()) {
        LOG(ERROR) << "Could not create autosave directory.";
        return;
    }
    if (!wxDirExists(folder)) {
        LOG(INFO) << "autosave directory does not exist. Creating.";
        // Reported in the log, never in the toolkit's box, which would interrupt the user for a background
        // task.
        if (!makeFolders(folder)) {
            LOG(ERROR) << "Could not create autosave directory.";
            if (anyModified)
                tellFailure(
                    wxString::Format(_("Quorval could not make the auto-save folder \"%s\"."), folder));
            return;
        }
    }
    copynames::CopyTable table = copynames::scanFolder(folder);
    std::set<wxString> const openFiles = filesOpenBut(manager, nullptr);
    // Read once a copy is to go: the newest copies of the other programs on the same projects among them.
    std::optional<std::set<wxString>> named;
    for (ProjectDocument* const document : documents) {
        wxString const name = copynames::autoSaveName(*document);
        std::string const shown = name.utf8_string();
        LOG(INFO) << "Auto-saving '" << shown << "'";
        if (!document->IsModified()) {
            LOG(INFO) << "Project '" << shown << "' has not been modified so skipping autosave";
            continue;
        }
        // A copy of a state that the newest copy already holds would only push an older state out.
        std::uint64_t const changes = document->changeCount();
        if (m_copies.holds(document, changes)) {
            LOG(INFO) << "Project '" << shown << "' has not changed since its last auto-save";
            continue;
        }
        Progress progress(statusBarOf(document));
        progress.set(5);
        auto const found = table.find(name);
        bool const hadCopies = found != table.end() && !found->second.empty();
        std::optional<std::uint32_t> const number = copynames::nextNumber(table, name);
        if (!number) {
            LOG(ERROR) << "Could not create auto-save: no copy number left for '" << shown << "'";
            tellFailure(wxString::Format(
                _("Quorval could not write an auto-save copy of %s: no copy number is left."),
                document->GetUserReadableName()));
            continue;
        }
        progress.set(25);
        ProjectManager* const project = document->PM();
        wxString const copyPath = wxString::FromUTF8(
            copynames::writeCopy(folder, name, copynames::CopyKind::Timer, [project](int partial) {
                return project->serializer().serialize(partial, project->m_saveCompressed);
            }));
        if (copyPath.empty()) {
            wxString const wanted = wxFileName(folder, copynames::copyName(name, *number)).GetFullPath();
            LOG(ERROR) << "Could not create auto-save: \"" << wanted.utf8_string() << "\"";
            tellFailure(wxString::Format(_("Quorval could not write an auto-save copy of %s to \"%s\"."),
                                         document->GetUserReadableName(), wanted));
            progress.set(95);
            continue;
        }
        wxString const newName = wxFileName(copyPath).GetFullName();
        m_failureTold = false;
        m_copies.note(document, copyPath, changes);
        LOG(INFO) << "Project '" << shown << "' successfully auto-saved as '" << newName.utf8_string() << "'";
        progress.set(95);
        std::set<std::uint32_t>& numbers = table[name];
        numbers.insert(copynames::parseCopyName(newName, copynames::CopyKind::Timer)->second);
        if (!hadCopies)
            continue;
        while (numbers.size() > m_shell->settingNumber("autosave.maximum").value_or(6)) {
            std::uint32_t const oldest = *numbers.begin();
            numbers.erase(numbers.begin());
            wxString const oldName = copynames::copyName(name, oldest);
            wxString const oldPath = wxFileName(folder, oldName).GetFullPath();
            if (openFiles.count(normalPath(oldPath)) != 0) {
                LOG(INFO) << "Keeping '" << oldName.utf8_string() << "': it is open as a project";
                continue;
            }
            if (!named)
                named = stillNamed();
            if (named->count(normalPath(oldPath)) != 0) {
                LOG(INFO) << "Keeping '" << oldName.utf8_string() << "': a record still names it";
                continue;
            }
            // Another open document of the same name (a recovered project beside the project it stands
            // for) has its newest copy among these.
            if (m_copies.isNewestOfAnother(oldPath, document)) {
                LOG(INFO) << "Keeping '" << oldName.utf8_string()
                          << "': it is the newest copy of an open project";
                continue;
            }
            if (!wxRemoveFile(oldPath)) {
                LOG(ERROR) << "Could not delete old auto-save '" << oldName.utf8_string() << "'";
            } else {
                m_copies.removed(oldPath);
                LOG(INFO) << "Deleting old backup '" << oldName.utf8_string() << "' of project '" << shown
                          << "'";
            }
        }
    }
    LOG(INFO) << "Auto-save complete";
}

std::set<wxString> AutoSaveTimer::stillNamed() const
{
    std::set<wxString> named;
    if (m_named) {
        for (wxString const& copy : m_named())
            named.insert(normalPath(copy));
    }
    return named;
}

void AutoSaveTimer::removeCopies(std::vector<wxString> const& copies, wxDocument const* leaving,
                                 char const* why)
{
    if (copies.empty())
        return;
    std::set<wxString> const openFiles =
        filesOpenBut(m_shell != nullptr ? m_shell->documentManager() : nullptr, leaving);
    std::set<wxString> const named = stillNamed();
    for (wxString const& copy : copies) {
        wxString const name = wxFileName(copy).GetFullName();
        wxString const path = normalPath(copy);
        if (openFiles.count(path) != 0) {
            LOG(INFO) << "Keeping '" << name.utf8_string() << "': it is open as a project";
            continue;
        }
        if (named.count(path) != 0) {
            LOG(INFO) << "Keeping '" << name.utf8_string() << "': a record still names it";
            continue;
        }
        if (!writtenAt(copy))
            continue;
        wxLogNull const quiet;
        if (wxRemoveFile(copy)) {
            m_copies.removed(copy);
            LOG(INFO) << "Deleting auto-save '" << name.utf8_string() << "' " << why;
        } else {
            LOG(ERROR) << "Could not delete auto-save '" << name.utf8_string() << "'";
        }
    }
}

void AutoSaveTimer::releaseRecoveredCopy(wxDocument const* document)
{
    auto const* const project = dynamic_cast<ProjectDocument const*>(document);
    if (project == nullptr || project->recoveredFrom().empty() || m_shell == nullptr)
        return;
    wxString const copy = normalPath(project->recoveredFrom());
    wxString const folder =
        normalPath(wxString::FromUTF8(m_shell->settingText("autosave.path").value_or(std::string())) + "/");
    wxString const fileName = wxFileName(copy).GetFullName();
    std::optional<wxString> const projectName = copynames::projectOfCopy(fileName);
    std::optional<std::time_t> const written = writtenAt(copy);
    // Only a copy of the program's own in its folder, as the start opened it.
    if (!projectName || !written || wxFileName(copy).GetPath() != wxFileName(folder).GetPath())
        return;
    // The copy offered stays while its work is in no file: the recovery question said that it stays in the
    // folder. The ended program's copies of the project up to it (a second name of the newest of them) hold
    // the same work, or older states of it.
    std::vector<wxString> copies;
    if (!project->isRecovered())
        copies.push_back(copy);
    copynames::CopyTable const table = copynames::scanFolder(wxFileName(folder).GetPath());
    auto const found = table.find(*projectName);
    if (found != table.end()) {
        for (std::uint32_t const number : found->second) {
            wxString const older =
                wxFileName(wxFileName(folder).GetPath(), copynames::copyName(*projectName, number))
                    .GetFullPath();
            std::optional<std::time_t> const at = writtenAt(older);
            if (older != copy && at && *at <= *written && !m_copies.written(older))
                copies.push_back(older);
        }
    }
    removeCopies(copies, document, "of a recovered project whose work was saved or let go");
}

void AutoSaveTimer::discardCopies(wxDocument const* document)
{
    std::vector<wxString> const copies = m_copies.forget(document);
    auto const* const project = dynamic_cast<ProjectDocument const*>(document);
    bool const recovered = project != nullptr && !project->recoveredFrom().empty();
    if (copies.empty() && !recovered)
        return;
    // The record of the run names the newest copies: it says the document has none before they go, so that
    // an end in between never names a copy that is gone.
    if (m_afterRun)
        m_afterRun();
    removeCopies(copies, nullptr, "of work that was saved or let go");
    releaseRecoveredCopy(document);
}

void AutoSaveTimer::releaseDeclinedCopies(wxDocument const* document)
{
    auto const* const project = dynamic_cast<ProjectDocument const*>(document);
    if (project == nullptr || !m_declined || !project->isOpen() || project->IsModified() ||
        !project->GetDocumentSaved() || project->isRecovered())
        return;
    std::optional<timespec> const file = lastWritten(project->GetFilename(), true);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A file dated after this clock's now (written on a machine whose clock is ahead, or touched by a sync
    // client) tells nothing of which copies hold work older than its own.
    if (!file || writtenEarlier(now, *file)) {
        LOG(INFO) << "Keeping the declined copies of '" << project->GetFilename().utf8_string()
                  << "': its file's date tells nothing of them";
        return;
    }
    std::vector<wxString> outdated;
    for (wxString const& copy : m_declined(copynames::autoSaveName(*project), project->GetFilename())) {
        std::optional<timespec> const written = lastWritten(copy);
        if (written && writtenEarlier(*written, *file))
            outdated.push_back(copy);
    }
    removeCopies(outdated, nullptr, "declined at a start: its project's file is newer");
    if (m_afterRelease)
        m_afterRelease();
}

void AutoSaveTimer::releaseCopies(std::vector<wxString> const& copies, char const* why)
{
    if (copies.empty())
        return;
    removeCopies(copies, nullptr, why);
    if (m_afterRelease)
        m_afterRelease();
}

void AutoSaveTimer::documentClosed(wxDocument const* document)
{
    if (document->IsModified())
        return;
    discardCopies(document);
    releaseDeclinedCopies(document);
}

void AutoSaveTimer::documentSaved(wxDocument const* document)
{
    releaseDeclinedCopies(document);
}

void AutoSaveTimer::followDocuments()
{
    wxDocManager* const manager = m_shell != nullptr ? m_shell->documentManager() : nullptr;
    if (manager == nullptr)
        return;
    for (wxDocument const* document : manager->GetDocumentsVector()) {
        auto const* const project = dynamic_cast<ProjectDocument const*>(document);
        if (project == nullptr || project->isRecovered() || !project->GetDocumentSaved())
            continue;
        // Only a save takes a recovered project's mark away.
        if (!project->recoveredFrom().empty())
            releaseRecoveredCopy(project);
        // Saved under another name, the project has its copies under that name from now on; those under the
        // name it had hold states older than its file, and no pruning of the new name's reaches them.
        wxString const name = copynames::autoSaveName(*project);
        wxString const unsaved = m_copies.newestSince(project, project->changeCountAtSave());
        std::vector<wxString> formerName;
        for (wxString const& copy : m_copies.writtenOf(project)) {
            if (copy != unsaved && copynames::projectOfCopy(wxFileName(copy).GetFullName()) != name)
                formerName.push_back(copy);
        }
        removeCopies(formerName, nullptr, "under a name the project no longer goes by");
    }
}

#include "document/projectdocument.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <boost/filesystem/path.hpp>
#include <glog/logging.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mdi.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include "document/backup.h"
#include "document/cleanedtexts.h"
#include "document/copynames.h"
#include "document/documentview.h"
#include "document/exchangedispatch.h"
#include "document/filelocked.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/repairedprojects.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "document/unfinishedwrites.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/showntext.h"
#include "model/storabletext.h"
#include "model/storepoint.h"
#include "projectfile/projectcontainer.h"

wxIMPLEMENT_DYNAMIC_CLASS(ProjectDocument, wxDocument);

namespace {

long const kWarning = wxOK | wxICON_EXCLAMATION;

std::string narrow(wxString const& path)
{
    return std::string(path.fn_str());
}

// The loading progress dialog: each report moves it one step on and shows its text when there is one.
class LoadingProgress {
public:
    LoadingProgress()
        : m_dialog(_("Loading Project"), _("Loading ..."), kSteps,
                   wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
    {
        m_dialog.Centre(wxBOTH);
    }

    void report(wxString const& text)
    {
        // The last step would end the dialog; the reader may report more stages than the range holds.
        m_step = std::min(m_step + 1, kSteps - 1);
        if (text.empty())
            m_dialog.Update(m_step);
        else
            m_dialog.Update(m_step, text);
    }

    void hide() { m_dialog.Hide(); }
    void show() { m_dialog.Show(); }

private:
    static constexpr int kSteps = 13;
    wxProgressDialog m_dialog;
    int m_step = 0;
};

class Stopwatch {
public:
    long milliseconds() const
    {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - m_start)
                                     .count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Why the save failed, when it is known, follows the plain message.
void showSaveError(wxString const& reason)
{
    wxString message = _("Sorry, could not save file.");
    if (!reason.empty())
        message += "\n\n" + reason;
    showMessageBox(message, _("Save Error"), kWarning, nullptr);
    LOG(ERROR) << "Could not save document";
}

// The name of the window of this program that holds the file open; the file's own name when none does. The
// document being saved is never the one: while it saves it may go by the target's name (a recovered project
// saved as the project it stands for).
wxString windowHolding(wxString const& path, wxDocument const* saving)
{
    ApplicationShell* const shell = applicationShell();
    wxDocManager* const documents = shell != nullptr ? shell->documentManager() : nullptr;
    if (documents != nullptr) {
        for (wxDocument* document : documents->GetDocumentsVector()) {
            if (document != saving && !document->GetFilename().empty() &&
                wxFileName(document->GetFilename()).SameAs(wxFileName(path)))
                return document->GetUserReadableName();
        }
    }
    return wxFileNameFromPath(path);
}

// Where a backup goes that cannot lie beside its file: the auto-save folder, which Help > Show Auto-Saves
// shows the user; none for a document without the program around it.
boost::filesystem::path keptBackupFolder()
{
    ApplicationShell* const shell = applicationShell();
    boost::optional<std::string> const folder =
        shell != nullptr ? shell->settingText("autosave.path") : boost::none;
    return folder ? boost::filesystem::path(*folder) : boost::filesystem::path();
}

// Keeps a whole copy of the file at `file` before it is written over in place: the only good copy is never
// overwritten without one. The reason for the user when none could be kept anywhere.
bool keepBackup(std::string const& file, std::tuple<bool, boost::filesystem::path>& backup, wxString& reason)
{
    backup = backupFile(boost::filesystem::path(file), keptBackupFolder());
    if (std::get<0>(backup))
        return true;
    int const error = errno;
    wxString why = projectaccess::writeErrorReason(error);
    if (why.empty())
        why = projectaccess::lockErrorReason(error);
    LOG(ERROR) << "The project is not written over in place: no backup of " << file << " could be kept";
    reason =
        wxString::Format(_("it is written over in place, and no whole copy of it could be kept meanwhile "
                           "(%s). Use Save As to save the project to a file of your choice"),
                         why);
    return false;
}

// Once a whole file stands at `file`: the backups of earlier saves and the new files that killed saves left
// beside it hold nothing it lacks, and go.
void tidyAfterSave(std::string const& file)
{
    removeBackupsOf(boost::filesystem::path(file), keptBackupFolder());
    removeUnfinishedWrites(wxFileName(wxString(file.c_str(), wxConvFile)).GetPath());
}

// Telling the user of a file open elsewhere while this very program holds it would send them looking for
// another computer.
void refuseTargetOpenHere(wxString const& path, wxDocument const& saving)
{
    LOG(ERROR) << "Save target is open in this program: " << narrow(path);
    showMessageBox(
        wxString::Format(_("The file is open in this program (%s) and cannot be overwritten. Close "
                           "it there first, or use Save As to write to another file."),
                         windowHolding(path, &saving)),
        _("Could not save"), kWarning, saving.GetDocumentWindow());
}

// A target that another user's lock holds is refused, so that nobody's open project is overwritten.
bool refuseLockedTarget(wxString const& path, wxDocument const& saving)
{
    wxWindow* const parent = saving.GetDocumentWindow();
    auto const lock = lockFileData(path);
    if (!lock)
        return false;
    if (lockHeldHere(*lock)) {
        refuseTargetOpenHere(path, saving);
        return true;
    }
    LOG(ERROR) << "Save target is locked by " << lockOwnerLabel(*lock).utf8_string();
    showMessageBox(wxString::Format(_("The file is open somewhere else (%s) and cannot be overwritten. "
                                      "Use Save As to write to another file."),
                                    lockOwnerLabel(*lock)),
                   _("Could not save"), kWarning, parent);
    return true;
}

} // namespace

namespace {
ProjectExchange* g_exchange = nullptr;
}

ProjectExchange* projectExchange()
{
    return g_exchange;
}

void setProjectExchange(ProjectExchange* exchange)
{
    g_exchange = exchange;
}

ProjectDocument::ProjectDocument()
    : wxDocument(nullptr), m_project(std::make_shared<ProjectManager>()),
      m_autoSaveKey(copynames::newDocumentKey())
{
}

// A document the toolkit deletes without closing (a failed creation) still lets go of its file: its access
// does.
ProjectDocument::~ProjectDocument() = default;

wxView* ProjectDocument::createView()
{
    wxDocTemplate* const templ = GetDocumentTemplate();
    return templ == nullptr ? nullptr : templ->CreateView(this, m_creationFlags);
}

bool ProjectDocument::OnCreate(wxString const& path, long flags)
{
    if (ApplicationShell* const shell = applicationShell())
        shell->showDashboard(false);
    m_creationFlags = flags;
    if (!path.empty()) {
        // A failed import leaves the document to the toolkit, which deletes it.
        if (int const format = ImportFile.formatOf(path))
            return OnImport(static_cast<ImportFormat>(format));
        return true;
    }
    return createNewProject();
}

wxCommandProcessor* ProjectDocument::OnCreateCommandProcessor()
{
    auto* const history = new ProjectCommandProcessor;
    // Undone or redone back to what the file holds, the project holds no unsaved work.
    history->setBackAtSave([this] { Modify(false); });
    return history;
}

wxString ProjectDocument::GetUserReadableName() const
{
    if (m_recovered) {
        // A project never saved is named by its title, which the copy keeps.
        bool const file = wxFileName(m_standsFor).IsAbsolute();
        wxString name = file ? wxFileNameFromPath(m_standsFor) : shownText(m_project->m_title);
        if (name.empty())
            name = m_standsFor;
        return wxString::Format(_("%s (recovered)"), name);
    }
    // A title is the project's name as the user typed or imported it: a window shows one line of it.
    if (!GetDocumentSaved() && !m_project->m_title.empty())
        return shownText(m_project->m_title);
    return wxDocument::GetUserReadableName();
}

bool ProjectDocument::OnOpenDocument(wxString const& path)
{
    Stopwatch const watch;
    if (!OnSaveModified())
        return false;
    tellOfRecoveredProject(path);
    LoadingProgress progress;
    progress.report(wxString());
    // Only a regular file is read as a project: anything else is refused at once, before a lock is made.
    wxString reason;
    if (!m_file.open(path, false, reason)) {
        progress.hide();
        showMessageBox(wxString::Format(_("The file \"%s\" could not be opened: %s."), path, reason),
                       _("Open Error"), kWarning, GetDocumentWindow());
        return false;
    }
    bool lockRemoved = false;
    if (auto const lock = m_file.lockData()) {
        progress.hide();
        if (wxTheApp != nullptr)
            wxTheApp->ProcessPendingEvents();
        FileLockedDialog dialog(GetDocumentWindow(), 10000, _("File Opened Elsewhere"));
        dialog.setOwner(lockOwnerLabel(*lock));
        dialog.setDate(lockDateLabel(*lock));
        dialog.setStale(lockIsStale(*lock));
        int const answer = dialog.ShowModal();
        if (answer == wxID_CANCEL) {
            m_file.release();
            return false;
        }
        if (answer == wxID_OK) {
            m_file.becomeReadOnly();
        } else if (answer == FileLockedDialog::ID_REMOVE_LOCK && !m_file.removeLockByForce()) {
            showMessageBox(_("Could not remove file lock. Project will be opened Read-Only."),
                           _("Lock removal failed"), kWarning, GetDocumentWindow());
            m_file.becomeReadOnly();
        } else if (answer == FileLockedDialog::ID_REMOVE_LOCK) {
            lockRemoved = true;
        }
        progress.show();
    }
    if (!m_file.readOnly()) {
        switch (m_file.lock(path, lockRemoved, reason)) {
        case ProjectFileAccess::Lock::Locked:
            break;
        case ProjectFileAccess::Lock::HeldElsewhere:
            // Someone locked the project between the check and now: never edit it from two places.
            progress.hide();
            showMessageBox(_("The project was opened somewhere else at the same moment. Project will be opened "
                             "Read-Only."),
                           _("File Opened Elsewhere"), kWarning, GetDocumentWindow());
            progress.show();
            break;
        case ProjectFileAccess::Lock::OpenElsewhere:
            // Only the system's lock on the file tells of the other program: by which of the file's names it
            // has it open is known only when the file has but one.
            progress.hide();
            showMessageBox(m_file.names() > 1
                               ? wxString::Format(_("The file \"%s\" is open for editing in another program, "
                                                    "which has made no lock file beside it, perhaps by another "
                                                    "of the file's %u names (hard links). Project will be "
                                                    "opened Read-Only."),
                                                  path, m_file.names())
                               : wxString::Format(_("The file \"%s\" is open for editing in another program, "
                                                    "which has made no lock file beside it. Project will be "
                                                    "opened Read-Only."),
                                                  path),
                           _("File Opened Elsewhere"), kWarning, GetDocumentWindow());
            progress.show();
            break;
        case ProjectFileAccess::Lock::Moved:
            progress.hide();
            showMessageBox(
                wxString::Format(_("The file \"%s\" was changed by another program while it was opened: its "
                                   "name now leads to another file. The project is opened Read-Only, as it was "
                                   "read; use Save As to save it to a file of your choice."),
                                 path),
                _("File Changed"), kWarning, GetDocumentWindow());
            progress.show();
            break;
        case ProjectFileAccess::Lock::NotLocked:
            progress.hide();
            showMessageBox(
                wxString::Format(
                    _("The file \"%s\" opens for editing, but it is not locked against other "
                      "programs: no lock can be made beside it (%s).\n\nOther computers are not kept "
                      "from editing it at the same time: make sure that nobody else does."),
                    path, reason),
                _("File Not Locked"), kWarning, GetDocumentWindow());
            progress.show();
            break;
        }
    }
    int const fd = m_file.descriptor();

    ProjectSerializer& serializer = m_project->serializer();
    bool read = false;
    try {
        read = serializer.deserialize(fd, [&](std::string text) { progress.report(wxString(text.c_str(), wxConvLibc)); },
                                      ProjectSerializer::IdToUuid());
    } catch (...) {
        // Whatever a reader throws ends this open, never the program.
        LOG(ERROR) << "Project file could not be read";
        read = false;
    }

    auto const releaseFile = [&] { m_file.release(); };

    bool recoveredFromBackup = false;
    if (!read) {
        if (serializer.m_unsupported) {
            LOG(ERROR) << "User attempted to open unsupported version of file format";
            showMessageBox(_("The file you attempted to load was created as a now unsupported version of the file "
                             "format. This file is only openable using an older version of this software. Sorry "
                             "for any inconvience this may cause you."),
                           _("Unsupported Version"), kWarning, GetDocumentWindow());
        } else if (serializer.m_future) {
            LOG(ERROR) << "User attempted to open future version of file format";
            showMessageBox(_("The file you attempted to load was created using a later version of this software "
                             "and is unsupported by the the version you are currently using. Please upgrade your "
                             "copy of this software if you'd like to be able to open this file."),
                           _("Unsupported Version"), kWarning, GetDocumentWindow());
        } else if (std::string const start = projectaccess::fileStart(path);
                   !projectfile::startsLikeProjectFile(start)) {
            // A file of another program's, or none of any program's, named as a project: said what it is.
            LOG(ERROR) << "The file " << narrow(path) << " holds no project";
            progress.hide();
            showMessageBox(projectaccess::notAProjectMessage(path, start), _("Open Error"), kWarning,
                           GetDocumentWindow());
        } else {
            LOG(ERROR) << "Unknown error while attempting to open file";
            progress.hide();
            bool declined = false;
            if (std::shared_ptr<ProjectManager> recovered = offerBackup(path, declined)) {
                // The project comes from the backup; the document stays on its own file, modified, so that
                // a save puts the recovered project back in its place.
                m_project = std::move(recovered);
                recoveredFromBackup = true;
                progress.show();
            } else if (!declined) {
                showMessageBox(
                    wxString::Format(_("The file \"%s\" could not be opened: it is damaged or was not "
                                       "saved to the end."),
                                     path),
                    _("Open Error"), kWarning, GetDocumentWindow());
            }
        }
        if (!recoveredFromBackup) {
            releaseFile();
            return false;
        }
    }

    // The records of the first scheduling run are built while the user waits for the file anyway.
    if (auto const layout = m_project->getActiveLayout(); layout && layout->SP() != nullptr)
        layout->SP()->activityManager()->prepareFirstRun();

    bool const deprecated = m_project->serializer().m_deprecated;
    if (deprecated) {
        showMessageBox(
            _("The Project you have just loaded was created as a now deprecated version of the Project file "
              "format. This means that, while this file is still loadable, it most likely won't be in the future.  "
              "To remedy this, please resave the file and it will be saved as a recent version of the file "
              "format (just do a File|Save)."),
            _("Deprecation Warning"), kWarning, GetDocumentWindow());
    }
    // What the file did not hold whole was kept as far as it could be; the user hears of it now rather
    // than at the next save, which writes it so.
    if (!m_project->serializer().repairedProjects().empty()) {
        progress.hide();
        showMessageBox(repairedProjectsMessage(m_project->serializer().repairedProjects()),
                       repairedProjectsCaption(), wxOK | wxICON_INFORMATION, GetDocumentWindow());
        progress.show();
    }
    progress.report(_("Reading Storepoints"));
    if (createView() == nullptr) {
        LOG(ERROR) << "Could not create view";
        releaseFile();
        return false;
    }
    // Saved first: the views take their names when told of the file, and a document with a file of its own
    // goes by the file, not by its title.
    SetDocumentSaved(true);
    SetFilename(path, true);
    Modify(deprecated || recoveredFromBackup);
    m_file.noteState();
    progress.report(_("Updating view ..."));
    ProjectViewUpdateHints hints(UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                                 "document opened");
    UpdateAllViews(nullptr, &hints);
    LOG(INFO) << "Time to load project: " << watch.milliseconds() << "ms";
    return true;
}

void ProjectDocument::tellOfRecoveredProject(wxString const& path) const
{
    wxDocManager* const manager = GetDocumentManager();
    if (manager == nullptr)
        return;
    for (wxDocument* const document : manager->GetDocumentsVector()) {
        auto const* const recovered = dynamic_cast<ProjectDocument const*>(document);
        if (recovered == nullptr || recovered == this || !recovered->isRecovered() ||
            !wxFileName(recovered->m_standsFor).IsAbsolute() ||
            !wxFileName(recovered->m_standsFor).SameAs(wxFileName(path)))
            continue;
        LOG(INFO) << "The project " << narrow(path) << " is open as a recovered project too";
        showMessageBox(
            wxString::Format(_("\"%s\" is also open in this program as the recovered project \"%s\", which "
                               "holds work that is in no file yet.\n\nWhile the file is open here, the "
                               "recovered project cannot be saved over it: close the file first, or save the "
                               "recovered project under another name."),
                             wxFileNameFromPath(path), recovered->GetUserReadableName()),
            _("Recovered Project Open"), wxOK | wxICON_INFORMATION, GetDocumentWindow());
        return;
    }
}

std::shared_ptr<ProjectManager> ProjectDocument::offerBackup(wxString const& path, bool& declined)
{
    declined = false;
    for (FoundBackup const& backup : backupsOf(boost::filesystem::path(narrow(path)), keptBackupFolder())) {
        auto project = std::make_shared<ProjectManager>();
        bool read = false;
        try {
            read = project->serializer().deserialize(wxString(backup.path.string().c_str(), wxConvFile),
                                                     [](std::string) {}, ProjectSerializer::IdToUuid());
        } catch (...) {
            read = false;
        }
        if (!read) {
            LOG(WARNING) << "Backup " << backup.path.string() << " does not open either";
            continue;
        }
        wxString const name = wxString(backup.path.filename().string().c_str(), wxConvFile);
        wxString const made = wxDateTime(static_cast<time_t>(backup.made)).Format("%Y-%m-%d %H:%M:%S");
        LOG(WARNING) << "Project file does not open; its backup " << backup.path.string() << " does";
        wxString const offer =
            backup.beside
                ? wxString::Format(
                      _("The file \"%s\" could not be opened: it is damaged or was not saved to the "
                        "end.\n\nThe backup beside it, \"%s\", made %s, opens. Open the project "
                        "from the backup? It keeps the name \"%s\" and is saved there at the next "
                        "save."),
                      wxFileNameFromPath(path), name, made, wxFileNameFromPath(path))
                : wxString::Format(
                      _("The file \"%s\" could not be opened: it is damaged or was not saved to the "
                        "end.\n\nThe backup the program kept of it in the auto-save folder (Help > "
                        "Show Auto-Saves...), \"%s\", made %s, opens. Open the project from the "
                        "backup? It keeps the name \"%s\" and is saved there at the next save."),
                      wxFileNameFromPath(path), name, made, wxFileNameFromPath(path));
        int const answer =
            showMessageBox(offer, _("Open Error"), wxYES_NO | wxICON_EXCLAMATION, GetDocumentWindow());
        if (answer != wxYES) {
            LOG(INFO) << "User declined to open the backup";
            declined = true;
            return nullptr;
        }
        LOG(INFO) << "Project opened from its backup " << backup.path.string();
        return project;
    }
    return nullptr;
}

bool ProjectDocument::OnSaveDocument(wxString const& path)
{
    if (path.empty()) {
        LOG(ERROR) << "Empty file while trying to save document";
        return false;
    }
    bool const ownFile = path == GetFilename() && GetDocumentSaved();
    if (ownFile && m_file.readOnly()) {
        showMessageBox(_("Document was opened read-only and cannot be saved to its original filename. Use Save "
                         "As to write to a new file."),
                       _("Read-Only project"), kWarning, GetDocumentWindow());
        return false;
    }
    // A document that holds no open file (an import never saved, or its file was lost) writes as a new file.
    if (!ownFile || m_file.descriptor() == -1)
        return saveInNewFile(path);
    return saveInPlace(path);
}

bool ProjectDocument::writeThrough(int fd, wxString& reason)
{
    ProjectSerializer& serializer = m_project->serializer();
    if (serializer.serialize(fd, m_project->m_saveCompressed))
        return true;
    reason = wxString::FromUTF8(serializer.m_saveProblem);
    if (reason.empty())
        reason = projectaccess::writeErrorReason(serializer.m_saveError);
    return false;
}

bool ProjectDocument::stillWritable(wxString const& path)
{
    if (projectaccess::mayWrite(path))
        return true;
    LOG(WARNING) << "The project file " << narrow(path) << " can no longer be written: it is read-only now";
    m_file.becomeReadOnly();
    // The views say that the project is read-only.
    SetFilename(GetFilename(), true);
    showMessageBox(
        wxString::Format(_("The file \"%s\" can no longer be written: its permissions or its owner "
                           "were changed since it was opened, and the project is read-only now. Use "
                           "Save As to write to a new file."),
                         path),
        _("Read-Only project"), kWarning, GetDocumentWindow());
    return false;
}

bool ProjectDocument::saveInPlace(wxString const& path)
{
    ProjectFileAccess::Change const change = m_file.changeAt(path);
    switch (change) {
    case ProjectFileAccess::Change::Elsewhere:
        // A link put at the name leads to another file: the project is never written through it.
        LOG(WARNING) << "The project's name " << narrow(path) << " leads to another file now: not saved";
        showMessageBox(wxString::Format(_("The file \"%s\" cannot be saved: %s."), path,
                                        ProjectFileAccess::elsewhereReason(path)),
                       _("Could not save"), kWarning, GetDocumentWindow());
        return false;
    case ProjectFileAccess::Change::Gone:
        // Deleted while open: the project makes it anew.
        LOG(WARNING) << "The project file " << narrow(path) << " was deleted while open: it is written anew";
        break;
    case ProjectFileAccess::Change::Replaced:
        // Another file was put in its place (a sync client, an editor's safe save): the project takes its
        // place, the file held so far being no longer the one of that name.
    case ProjectFileAccess::Change::Changed:
        if (!confirmOverwriteOfChangedFile(path))
            return false;
        break;
    case ProjectFileAccess::Change::Same:
        break;
    }
    bool const ownFileThere =
        change == ProjectFileAccess::Change::Same || change == ProjectFileAccess::Change::Changed;
    if (ownFileThere && !stillWritable(path))
        return false;
    ProjectFileAccess::OwnSave save;
    wxString reason;
    std::tuple<bool, boost::filesystem::path> backup;
    if (!m_file.openOwnSave(save, reason) || (save.inPlace && !keepBackup(m_file.place(), backup, reason))) {
        showMessageBox(wxString::Format(_("The file \"%s\" cannot be saved: %s."), path, reason),
                       _("Could not save"), kWarning, GetDocumentWindow());
        return false;
    }
    projectaccess::reachMoment(projectaccess::Moment::SaveChecked, path);
    bool saved = writeThrough(save.fd, reason);
    if (saved && !save.inPlace) {
        saved = m_file.finishOwnSave(save, reason);
        // No rename replaces a name that another file is mounted over: the file there is written over in
        // place, as one with other names is, a whole copy of it kept first.
        if (!saved && save.nameBusy) {
            LOG(WARNING) << "No rename replaces " << m_file.place() << ": it is written over in place";
            saved = keepBackup(m_file.place(), backup, reason) && m_file.writeOwnSaveInPlace(save, reason);
        }
    }
    if (saved)
        saved = (reason = projectaccess::writtenFileProblem(m_file.descriptor(), path)).empty();
    if (!saved) {
        // A file written in place and its lock stay held, so that the next save can succeed; the backup keeps
        // the last good contents until then. What a failed write left in the file is this document's own
        // doing. A new file that was not put in place goes.
        if (save.inPlace)
            m_file.noteState();
        ProjectFileAccess::abandonOwnSave(save);
        showSaveError(reason);
        return false;
    }
    tidyAfterSave(m_file.place());
    finishSave(path);
    return true;
}

bool ProjectDocument::saveInNewFile(wxString const& path)
{
    if (!clearLockOfTarget(path))
        return false;
    ProjectFileAccess::SaveTarget target;
    wxString reason;
    if (!ProjectFileAccess::openForSave(path, target, reason)) {
        showMessageBox(wxString::Format(_("The file \"%s\" cannot be saved: %s."), path, reason),
                       _("Could not save"), kWarning, GetDocumentWindow());
        return false;
    }
    bool heldElsewhere = false;
    target.lockFd = createLockFile(path, heldElsewhere);
    if (heldElsewhere) {
        ProjectFileAccess::abandon(target);
        refuseLockedTarget(path, *this);
        return false;
    }
    // A file that was there is written over in place: a whole copy of it is kept first.
    std::tuple<bool, boost::filesystem::path> backup;
    if (target.existed && !keepBackup(narrow(path), backup, reason)) {
        ProjectFileAccess::abandon(target);
        showMessageBox(wxString::Format(_("The file \"%s\" cannot be saved: %s."), path, reason),
                       _("Could not save"), kWarning, GetDocumentWindow());
        return false;
    }
    if (!writeThrough(target.fd, reason) ||
        !(reason = projectaccess::writtenFileProblem(target.fd, path)).empty()) {
        // The document keeps the file and lock it had; a file made for this save goes again.
        showSaveError(reason);
        ProjectFileAccess::abandon(target);
        return false;
    }
    m_file.adopt(target);
    tidyAfterSave(m_file.place());
    finishSave(path);
    return true;
}

void ProjectDocument::Modify(bool modified)
{
    if (modified) {
        ++m_modifications;
        // A change no command made cannot be undone.
        auto* const history = dynamic_cast<ProjectCommandProcessor*>(GetCommandProcessor());
        if (history != nullptr && !history->isRunning())
            history->changedBeside();
    }
    wxDocument::Modify(modified);
}

bool ProjectDocument::holdsPendingTyping() const
{
    for (wxView* const view : GetViewsVector()) {
        auto const* const typing = dynamic_cast<DocumentView const*>(view);
        if (typing != nullptr && typing->holdsPendingTyping())
            return true;
    }
    return false;
}

std::uint64_t ProjectDocument::changeCount() const
{
    auto const* const history = dynamic_cast<ProjectCommandProcessor const*>(GetCommandProcessor());
    return m_modifications + (history != nullptr ? history->steps() : 0);
}

void ProjectDocument::becomeRecovered(wxString const& standsFor)
{
    m_recovered = true;
    m_standsFor = standsFor;
    m_recoveredFrom = GetFilename();
    // Not yet saved anywhere: Save asks where, as for a new project.
    SetDocumentSaved(false);
    Modify(true);
    // The views take the project's name in place of the copy's.
    SetFilename(GetFilename(), true);
}

wxString ProjectDocument::recordName() const
{
    if (m_recovered && !m_standsFor.empty())
        return m_standsFor;
    wxString const file = GetDocumentSaved() ? GetFilename() : wxString();
    return file.empty() ? GetUserReadableName() : file;
}

void ProjectDocument::finishSave(wxString const& path)
{
    m_recovered = false;
    m_standsFor.clear();
    Modify(false);
    if (auto* const history = dynamic_cast<ProjectCommandProcessor*>(GetCommandProcessor()))
        history->noteSaved();
    m_changeCountAtSave = changeCount();
    SetFilename(path, false);
    SetDocumentSaved(true);
    m_file.noteState();
    if (ApplicationShell* const shell = applicationShell())
        shell->documentSaved(*this);
}

bool ProjectDocument::confirmOverwriteOfChangedFile(wxString const& path)
{
    LOG(WARNING) << "The project file " << narrow(path) << " was changed since this program read or wrote it";
    int const answer = showMessageBox(
        wxString::Format(_("The file \"%s\" was changed by someone else since you opened or last saved it. "
                           "Saving now replaces those changes with yours.\n\nSave over it anyway?"),
                         wxFileNameFromPath(path)),
        _("File Changed"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, GetDocumentWindow());
    if (answer != wxYES) {
        LOG(INFO) << "User kept the changed file";
        return false;
    }
    return true;
}

bool ProjectDocument::clearLockOfTarget(wxString const& path)
{
    auto const lock = lockFileData(path);
    if (!lock)
        return true;
    if (!lockIsStale(*lock)) {
        refuseLockedTarget(path, *this);
        return false;
    }
    LOG(WARNING) << "Save target has a stale lock of " << lockOwnerLabel(*lock).utf8_string();
    int const answer = showMessageBox(
        wxString::Format(
            _("The file \"%s\" is locked by Quorval on this computer (%s), which is no longer "
              "running: it ended without closing the file, so the lock is stale.\n\nRemove the lock "
              "and save?"),
            wxFileNameFromPath(path), lockOwnerLabel(*lock)),
        _("File Opened Elsewhere"), wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, GetDocumentWindow());
    if (answer != wxYES)
        return false;
    if (!forcedRemoveLockFile(path)) {
        showMessageBox(_("Could not remove file lock."), _("Lock removal failed"), kWarning,
                       GetDocumentWindow());
        return false;
    }
    return true;
}

TypingEntry ProjectDocument::enterPendingTyping(TypingRefusals how)
{
    TypingEntry answer = TypingEntry::NothingPending;
    for (wxView* const view : GetViewsVector()) {
        if (answer == TypingEntry::Refused && how == TypingRefusals::Said)
            break;
        if (auto* const typing = dynamic_cast<DocumentView*>(view))
            answer = combinedTypingEntry(answer, typing->commitPendingTyping(how));
    }
    return answer;
}

std::vector<TypingLeftOut> ProjectDocument::typingLeftOut() const
{
    std::vector<TypingLeftOut> leftOut;
    for (wxView* const view : GetViewsVector()) {
        if (auto const* const typing = dynamic_cast<DocumentView const*>(view)) {
            std::vector<TypingLeftOut> const more = typing->typingLeftOut();
            leftOut.insert(leftOut.end(), more.begin(), more.end());
        }
    }
    return leftOut;
}

bool ProjectDocument::Save()
{
    if (enterPendingTyping() == TypingEntry::Refused)
        return false;
    auto const layout = m_project ? m_project->getActiveLayout() : nullptr;
    if (!IsModified() && layout && layout->hasChangesToSave())
        Modify(true);
    return wxDocument::Save();
}

namespace {

// The project's title as a file name: one line of it, without the folder separator and without leading dots
// (which would hide the file); empty when nothing of it is left.
wxString fileNameOfProjectTitle(wxString const& title)
{
    wxString name = shownText(title);
    for (wxUniCharRef character : name) {
        wxUniChar const c = character;
        if (c == '/' || c.GetValue() < 0x20)
            character = '-';
    }
    name.Trim(true).Trim(false);
    while (name.StartsWith("."))
        name.erase(0, 1);
    return name.Trim(false);
}

} // namespace

bool ProjectDocument::SaveAs()
{
    if (enterPendingTyping() == TypingEntry::Refused)
        return false;
    // The toolkit offers the made-up "unnamed1" in the folder a file was last opened from.
    ApplicationShell* const shell = applicationShell();
    wxString const folder = shell != nullptr ? shell->schedulesFolder() : wxString();
    wxString const current = GetFilename();
    // A recovered project is saved as the project it stands for, never over the kept copy.
    bool const recoveredFile = m_recovered && wxFileName(m_standsFor).IsAbsolute();
    if (recoveredFile) {
        SetFilename(m_standsFor, false);
        bool const saved = saveAsChosenFile();
        if (!saved)
            SetFilename(current, false);
        return saved;
    }
    if (!m_recovered && (!wxPathOnly(current).empty() || folder.empty() || !wxDirExists(folder)))
        return saveAsChosenFile();
    wxString name = m_project ? fileNameOfProjectTitle(m_project->m_title) : wxString();
    if (name.empty() && m_recovered)
        name = fileNameOfProjectTitle(m_standsFor);
    if (name.empty())
        name = wxFileName(current).GetName();
    // The toolkit proposes the folder and name of the document's file; the project has none until it is saved.
    bool const inSchedules = !folder.empty() && wxDirExists(folder);
    SetFilename(inSchedules ? wxFileName(folder, name + ".qvx").GetFullPath() : name + ".qvx", false);
    bool const saved = saveAsChosenFile();
    if (!saved)
        SetFilename(current, false);
    return saved;
}

bool ProjectDocument::saveAsChosenFile()
{
    wxDocTemplate* const projects = GetDocumentTemplate();
    wxDocManager* const manager = GetDocumentManager();
    if (projects == nullptr)
        return false;
    wxString const extension = projects->GetDefaultExtension();
    wxString const filter =
        projects->GetDescription() + " (" + projects->GetFileFilter() + ")|" + projects->GetFileFilter();
    wxString folder = projects->GetDirectory();
    if (folder.empty())
        folder = wxPathOnly(GetFilename());
    if (folder.empty() && manager != nullptr)
        folder = manager->GetLastDirectory();
    wxString name = wxFileNameFromPath(GetFilename());
    wxString path;
    for (;;) {
        path = wxFileSelector(_("Save As"), folder, name, extension, filter,
                              wxFD_SAVE | wxFD_OVERWRITE_PROMPT, GetDocumentWindow());
        if (path.empty())
            return false;
        wxFileName chosen(path);
        if (!chosen.GetExt().empty())
            break;
        // A project file is known by its extension: in the chooser's list, to the recent projects, to the
        // file manager. A name typed without one gets it; the chooser asked about the name as typed, so the
        // question about the file that is replaced is asked here.
        chosen.SetExt(extension);
        path = chosen.GetFullPath();
        struct stat existing {};
        if (::lstat(narrow(path).c_str(), &existing) != 0)
            break;
        int const answer = showMessageBox(
            wxString::Format(_("A file named \"%s\" already exists in %s.\n\nReplace it with this project?"),
                             chosen.GetFullName(), chosen.GetPath()),
            _("Save As"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, GetDocumentWindow());
        if (answer == wxYES)
            break;
        folder = chosen.GetPath();
        name = chosen.GetFullName();
    }
    if (!OnSaveDocument(path))
        return false;
    SetTitle(wxFileNameFromPath(path));
    SetFilename(path, true);
    if (manager != nullptr && projects->FileMatchesTemplate(path))
        manager->AddFileToHistory(path);
    return true;
}

bool ProjectDocument::OnSaveModified()
{
    if (!IsModified())
        return true;
    showToTheUser();
    int const answer =
        showMessageBox(wxString::Format(_("Do you want to save changes to document %s?"), nameAskedAbout()),
                       _("Save Changes?"), wxYES_NO | wxCANCEL | wxICON_QUESTION, GetDocumentWindow());
    switch (answer) {
    case wxYES:
        return Save();
    case wxNO:
        Modify(false);
        if (ApplicationShell* const shell = applicationShell())
            shell->unsavedChangesDiscarded(*this);
        return true;
    case wxCANCEL:
        m_layoutChangesMarked = false;
        return false;
    default:
        return true;
    }
}

wxString ProjectDocument::nameAskedAbout() const
{
    wxString const name = GetUserReadableName();
    bool shared = false;
    if (wxDocManager* const manager = GetDocumentManager()) {
        for (wxDocument const* other : manager->GetDocumentsVector())
            shared = shared || (other != this && other->GetUserReadableName() == name);
    }
    if (!shared)
        return name;
    wxString const file = m_recovered ? (wxFileName(m_standsFor).IsAbsolute() ? m_standsFor : wxString())
                                      : (GetDocumentSaved() ? GetFilename() : wxString());
    if (!file.empty())
        return wxString::Format(_("%s (in %s)"), name, wxPathOnly(file));
    if (!m_importedFrom.empty())
        return wxString::Format(_("%s (imported from %s)"), name, m_importedFrom);
    return name;
}

void ProjectDocument::showToTheUser()
{
    wxView* const view = GetFirstView();
    if (view == nullptr)
        return;
    if (auto* const tab = dynamic_cast<wxMDIChildFrameBase*>(view->GetFrame()))
        tab->Activate();
    view->Activate(true);
}

bool ProjectDocument::OnNewDocument()
{
    return wxDocument::OnNewDocument();
}

bool ProjectDocument::Close()
{
    // Typing not entered yet is unsaved work: the question below is asked about it. Typing that cannot be
    // entered keeps the project open, as it keeps a save from writing: said once, and left in its field for
    // the user to mend or give up.
    if (!m_viewsClosing && enterPendingTyping() == TypingEntry::Refused)
        return false;
    if (!m_cpmQuestionAsked) {
        m_cpmQuestionAsked = true;
        auto const* const view = dynamic_cast<DocumentView const*>(GetFirstView());
        if (view != nullptr && view->isCPMCheckingMode()) {
            int const answer = showMessageBox(
                wxString("You are currently in CPM Checking mode. Changes made will be saved,\n") +
                    "but you won't be able to continue where you left off here if you close.\n" +
                    "Are you sure you want to close?",
                _("CPM Checker"), wxYES_NO, nullptr);
            if (answer == wxNO) {
                m_cpmQuestionAsked = false;
                return false;
            }
        }
    }
    auto const layout = m_project->getActiveLayout();
    // A layout whose views only moved keeps the position for the next save, but asks for none.
    if (layout && layout->hasChangesToSave() && !m_layoutChangesMarked)
        Modify(true);
    m_layoutChangesMarked = true;
    return wxDocument::Close();
}

bool ProjectDocument::DeleteAllViews()
{
    m_viewsClosing = true;
    // The document goes with its last view.
    if (wxDocument::DeleteAllViews())
        return true;
    m_viewsClosing = false;
    return false;
}

bool ProjectDocument::OnCloseDocument()
{
    for (wxView* const view : GetViewsVector()) {
        if (auto* const documentView = dynamic_cast<DocumentView*>(view))
            documentView->documentClosing();
    }
    if (!wxDocument::OnCloseDocument()) {
        LOG(ERROR) << "Document closing base unsuccessful";
        return false;
    }
    if (ApplicationShell* const shell = applicationShell()) {
        shell->documentClosed(*this);
        shell->syncInterface(nullptr);
        if (ProjectStatusBar* const statusBar = shell->currentStatusBar())
            statusBar->clearFields();
    }
    m_file.release();
    LOG(INFO) << "Document closing successful";
    return true;
}

bool ProjectDocument::OnImport(ImportFormat format)
{
    if (format == 0) {
        LOG(ERROR) << "Invalid format while importing";
        return false;
    }
    auto const storepoint = m_project->createBlankStorepoint("Storepoint 1", false);
    auto const root = std::make_shared<CostAccount>("Total Project", storepoint->activityManager());
    storepoint->activityManager()->setRootCostAccount(root);
    if (auto const layout = m_project->getActiveLayout())
        layout->addDefaultBars();

    ApplicationShell* const shell = applicationShell();
    wxWindow* const parent = shell != nullptr ? shell->mainWindow() : nullptr;
    wxString path;
    if (format & IMPORT_MPX || format & IMPORT_MSXML) {
        wxFileDialog dialog(parent, _("Import project..."), wxString(), wxString(),
                            format & IMPORT_MPX ? "MPX files|*.mpx;*.txt" : "Microsoft Project XML|*.xml;*.txt",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_CANCEL)
            return false;
        path = dialog.GetPath();
        format = format & IMPORT_MPX ? IMPORT_MPX : IMPORT_MSXML;
    } else if (format != IMPORT_P3 && format != IMPORT_SURETRAK && format != IMPORT_CSV && format != IMPORT_XER) {
        LOG(ERROR) << "Failure importing";
        return false;
    }
    ProjectExchange* const exchange = projectExchange();
    if (exchange == nullptr) {
        showMessageBox(_("This version of the program cannot import projects."), _("Import Error"), kWarning,
                       parent);
        LOG(ERROR) << "Failure importing";
        return false;
    }
    unsigned result = 0;
    try {
        result = exchange->runImport(m_project.get(), format, path);
    } catch (...) {
        showMessageBox(_("The project could not be imported."), _("Import Error"), kWarning, parent);
        result = 0;
    }
    if ((result & 0xff) != 1) {
        LOG(ERROR) << "Failure importing";
        return false;
    }
    m_importedFrom = path;
    // What the file brought that a project file cannot keep is removed now, and said, rather than dropped by
    // the first save without a word.
    std::vector<CleanedActivity> cleaned;
    for (auto const& storepoint : m_project->storepoints()) {
        std::vector<CleanedActivity> const more = cleanScheduleTexts(*storepoint->activityManager());
        cleaned.insert(cleaned.end(), more.begin(), more.end());
    }
    if (!cleaned.empty())
        showMessageBox(cleanedTextsMessage(cleaned), cleanedTextsCaption(), wxOK | wxICON_INFORMATION, parent);
    wxView* const view = createView();
    if (view == nullptr) {
        LOG(ERROR) << "Could not create view while importing";
        return false;
    }
    if (shell != nullptr)
        shell->syncInterface(view);
    ProjectViewUpdateHints hints(UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                                 "schedule imported");
    if ((result >> 8) & 0xff)
        hints |= UH_FORCE_RESCHEDULE;
    UpdateAllViews(nullptr, &hints);
    // The imported project is kept nowhere but here until it is saved: closing it asks, as for any unsaved
    // work.
    Modify(true);
    return true;
}

bool ProjectDocument::OnExport(ExportFormat format)
{
    ProjectExchange* const exchange = projectExchange();
    ApplicationShell* const shell = applicationShell();
    wxWindow* const parent = shell != nullptr ? shell->mainWindow() : nullptr;
    bool const known = (format & 0x67) != 0 || format == EXPORT_RELATIONSHIPS || (format & EXPORT_EXCEL) != 0;
    bool exported = false;
    if (known && exchange != nullptr) {
        try {
            exported = exchange->runExport(m_project.get(), format, parent);
        } catch (...) {
            showMessageBox(_("The project could not be exported."), _("Export Error"), kWarning, parent);
            exported = false;
        }
    } else if (known) {
        showMessageBox(_("This version of the program cannot export projects."), _("Export Error"), kWarning,
                       parent);
    }
    if (!exported)
        LOG(ERROR) << "Failure exporting";
    return exported;
}

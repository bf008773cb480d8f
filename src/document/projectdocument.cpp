#include "document/projectdocument.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <boost/filesystem/path.hpp>
#include <fcntl.h>
#include <glog/logging.h>
#include <sys/stat.h>
#include <unistd.h>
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
#include "document/updatehints.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/showntext.h"
#include "model/storabletext.h"
#include "model/storepoint.h"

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

// Whether the file written through `fd` is what `path` names now, complete and not empty.
bool savedFileComplete(int fd, wxString const& path)
{
    struct stat written {};
    struct stat named {};
    if (::stat(narrow(path).c_str(), &named) != 0) {
        LOG(ERROR) << "File which was just saved does not exist";
        return false;
    }
    if (::fstat(fd, &written) != 0 || written.st_dev != named.st_dev || written.st_ino != named.st_ino) {
        LOG(ERROR) << "File which was just saved does not exist";
        return false;
    }
    if (named.st_size == 0) {
        LOG(ERROR) << "File which was just saved has zero bytes";
        return false;
    }
    return true;
}

// The serializer's reason, when it refused the save for one of its own, follows the plain message.
void showSaveError(std::string const& reason)
{
    wxString message = _("Sorry, could not save file.");
    if (!reason.empty())
        message += "\n\n" + wxString::FromUTF8(reason);
    showMessageBox(message, _("Save Error"), kWarning, nullptr);
    LOG(ERROR) << "Could not save document";
}

// Opens the project file for reading and, unless `readOnly`, for writing. A file this user may read but not
// write (its permissions, a read-only file system or medium) opens for reading, and `readOnly` becomes true.
// -1, with errno, when it does not open.
int openProjectFile(std::string const& path, bool& readOnly)
{
    if (!readOnly) {
        int const fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM))
            return fd;
    }
    // A pipe that nobody writes to would hold the open up for good.
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!readOnly)
        LOG(INFO) << "The project file " << path << " cannot be written here: it opens read-only";
    readOnly = true;
    return fd;
}

// Why a file did not open, as the user is told it.
wxString openErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return _("there is no such file");
    case ENOTDIR:
        return _("a part of its path is not a folder");
    case EACCES:
    case EPERM:
        return _("you are not allowed to read it");
    case EISDIR:
        return _("it is a folder");
    case ELOOP:
        return _("its links lead round in a circle");
    case ENAMETOOLONG:
        return _("its name is too long");
    case EMFILE:
    case ENFILE:
        return _("too many files are open");
    case ENXIO:
    case ENODEV:
        return _("it is no file that can be read");
    case EIO:
        return _("its disk could not be read");
    case ENOMEM:
        return _("there is not enough memory");
    default:
        return wxSysErrorMsgStr(error);
    }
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

ProjectDocument::~ProjectDocument()
{
    // A document the toolkit deletes without closing (a failed creation) still lets go of its file.
    if (m_projectFd != -1)
        ::close(m_projectFd);
    if (m_lockFd != -1)
        removeLockFile(m_lockFd, GetFilename());
}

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
    return new ProjectCommandProcessor;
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
    m_readOnly = false;

    if (auto const lock = lockFileData(path)) {
        progress.hide();
        if (wxTheApp != nullptr)
            wxTheApp->ProcessPendingEvents();
        FileLockedDialog dialog(GetDocumentWindow(), 10000, _("File Opened Elsewhere"));
        dialog.setOwner(lockOwnerLabel(*lock));
        dialog.setDate(lockDateLabel(*lock));
        dialog.setStale(lockIsStale(*lock));
        int const answer = dialog.ShowModal();
        if (answer == wxID_CANCEL)
            return false;
        if (answer == wxID_OK) {
            m_readOnly = true;
        } else if (answer == FileLockedDialog::ID_REMOVE_LOCK && !forcedRemoveLockFile(path)) {
            showMessageBox(_("Could not remove file lock. Project will be opened Read-Only."),
                           _("Lock removal failed"), kWarning, GetDocumentWindow());
            m_readOnly = true;
        }
        progress.show();
    }

    int const fd = openProjectFile(narrow(path), m_readOnly);
    if (fd < 0) {
        int const error = errno;
        LOG(ERROR) << "File descriptor not ok while deserializing. errno: " << error;
        progress.hide();
        showMessageBox(
            wxString::Format(_("The file \"%s\" could not be opened: %s."), path, openErrorReason(error)),
            _("Open Error"), kWarning, GetDocumentWindow());
        return false;
    }
    if (!m_readOnly) {
        bool heldElsewhere = false;
        m_lockFd = createLockFile(path, heldElsewhere);
        m_lockedPath = path;
        if (heldElsewhere) {
            // Someone locked the project between the check and now: never edit it from two places.
            m_readOnly = true;
            showMessageBox(_("The project was opened somewhere else at the same moment. Project will be opened "
                             "Read-Only."),
                           _("File Opened Elsewhere"), kWarning, GetDocumentWindow());
        }
    }
    m_projectFd = fd;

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

    auto const releaseFile = [&] {
        ::close(m_projectFd);
        m_projectFd = -1;
        if (!m_readOnly)
            removeLockFile(m_lockFd, path);
        m_lockFd = -1;
    };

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
                showMessageBox(_("There were errors while attempting to open file"), _("Open Error"), kWarning,
                               GetDocumentWindow());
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
    noteFileState();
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
    for (FoundBackup const& backup : backupsOf(boost::filesystem::path(narrow(path)))) {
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
        int const answer = showMessageBox(
            wxString::Format(_("The file \"%s\" could not be opened: it is damaged or was not saved to the end.\n\n"
                               "The backup beside it, \"%s\", made %s, opens. Open the project from the "
                               "backup? It keeps the name \"%s\" and is saved there at the next save."),
                             wxFileNameFromPath(path), name, made, wxFileNameFromPath(path)),
            _("Open Error"), wxYES_NO | wxICON_EXCLAMATION, GetDocumentWindow());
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
    if (ownFile && m_readOnly) {
        showMessageBox(_("Document was opened read-only and cannot be saved to its original filename. Use Save "
                         "As to write to a new file."),
                       _("Read-Only project"), kWarning, GetDocumentWindow());
        return false;
    }
    // A document that holds no open file (an import never saved, or its file was lost) writes as a new file.
    if (!ownFile || m_projectFd == -1)
        return saveAs(path);
    return saveInPlace(path);
}

bool ProjectDocument::saveInPlace(wxString const& path)
{
    if (!confirmOverwriteOfChangedFile(path))
        return false;
    auto const backup = backupFile(boost::filesystem::path(narrow(path)));
    if (!m_project->serializer().serialize(m_projectFd, m_project->m_saveCompressed) ||
        !savedFileComplete(m_projectFd, path)) {
        // The file and the lock stay held, so that the next save can succeed; the backup keeps the last
        // good contents until then. What the failed write left in the file is this document's own doing.
        noteFileState();
        showSaveError(m_project->serializer().m_saveProblem);
        return false;
    }
    removeBackup(backup);
    finishSave(path);
    return true;
}

bool ProjectDocument::saveAs(wxString const& path)
{
    if (!clearLockOfTarget(path))
        return false;
    std::string const target = narrow(path);
    struct stat existing {};
    bool const existed = ::lstat(target.c_str(), &existing) == 0;
    int const fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        LOG(ERROR) << "File descriptor not ok while serializing";
        showMessageBox(_("File could not be opened for saving."), _("Could not save"), kWarning,
                       GetDocumentWindow());
        return false;
    }
    bool heldElsewhere = false;
    int const lockFd = createLockFile(path, heldElsewhere);
    if (heldElsewhere) {
        ::close(fd);
        refuseLockedTarget(path, *this);
        return false;
    }
    auto const backup = backupFile(boost::filesystem::path(target));
    if (!m_project->serializer().serialize(fd, m_project->m_saveCompressed) || !savedFileComplete(fd, path)) {
        // The document keeps the file and lock it had; the new name is given up again.
        showSaveError(m_project->serializer().m_saveProblem);
        removeLockFile(lockFd, path);
        ::close(fd);
        if (!existed) {
            ::unlink(target.c_str());
            removeBackup(backup);
        }
        return false;
    }
    removeBackup(backup);
    if (m_projectFd != -1)
        ::close(m_projectFd);
    if (!m_readOnly)
        removeLockFile(m_lockFd, m_lockedPath);
    m_readOnly = false;
    m_projectFd = fd;
    m_lockFd = lockFd;
    m_lockedPath = path;
    finishSave(path);
    return true;
}

void ProjectDocument::Modify(bool modified)
{
    if (modified)
        ++m_modifications;
    wxDocument::Modify(modified);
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
    m_changeCountAtSave = changeCount();
    SetFilename(path, false);
    SetDocumentSaved(true);
    noteFileState();
}

void ProjectDocument::noteFileState()
{
    struct stat status {};
    if (m_projectFd == -1 || ::fstat(m_projectFd, &status) != 0) {
        m_fileState = FileState();
        return;
    }
    m_fileState.device = status.st_dev;
    m_fileState.inode = status.st_ino;
    m_fileState.size = status.st_size;
    m_fileState.modifiedNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

bool ProjectDocument::confirmOverwriteOfChangedFile(wxString const& path)
{
    if (m_fileState.size < 0)
        return true;
    struct stat status {};
    if (::stat(narrow(path).c_str(), &status) != 0)
        return true;
    FileState now;
    now.device = status.st_dev;
    now.inode = status.st_ino;
    now.size = status.st_size;
    now.modifiedNs = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    if (now == m_fileState)
        return true;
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
        shell->syncInterface(nullptr);
        if (ProjectStatusBar* const statusBar = shell->currentStatusBar())
            statusBar->clearFields();
    }
    if (m_projectFd != -1) {
        ::close(m_projectFd);
        m_projectFd = -1;
    }
    if (!m_readOnly)
        removeLockFile(m_lockFd, GetFilename());
    m_lockFd = -1;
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

#pragma once

// The toolkit document of one open project: it owns the project, keeps the project file open and locked
// from opening until closing, reads and writes it with progress and messages, builds new projects and
// dispatches imports and exports.

#include <cstdint>
#include <memory>

#include <wx/docview.h>

#include "document/pendingtyping.h"
#include "document/projectfileaccess.h"
#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/importoptions.h"
#include "libschedule/src/baseunit.h"

class NewProject;
class ProjectManager;
class Storepoint;
class wxDateTime;

class ProjectDocument : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(ProjectDocument);

public:
    ProjectDocument();
    ~ProjectDocument() override;
    ProjectDocument(ProjectDocument const&) = delete;
    ProjectDocument& operator=(ProjectDocument const&) = delete;

    ProjectManager* PM() const { return m_project.get(); }
    ProjectManager* projectManager() const { return m_project.get(); }

    // What the user typed into the panes of the project's views and has not entered, entered: it belongs to
    // the project that is saved or closed. Save, Save As and Close call it first and stop on Refused (said
    // once, and the typing left where it was typed). An end of the program that cannot wait for an answer
    // asks with TypingRefusals::Unsaid: what can be entered is, nothing is said, and the rest is logged.
    TypingEntry enterPendingTyping(TypingRefusals how = TypingRefusals::Said);
    // What the last enterPendingTyping(TypingRefusals::Unsaid) could not enter, in the views' order.
    std::vector<TypingLeftOut> typingLeftOut() const;
    // Whether a pane of the project's views holds typing not entered yet.
    bool holdsPendingTyping() const;
    // Unsaved work, as the title marks it and Save offers to write it: a change no save holds yet, or
    // typing not entered yet.
    bool holdsUnsavedWork() const { return IsModified() || holdsPendingTyping(); }
    // Brings the project's window to the front, the main window's title and tools following it, so that a
    // question about the project shows which one it is.
    void showToTheUser();
    // Typing that cannot be entered keeps the project open, as it keeps Save from writing.
    bool Close() override;
    // The manager closes the views once the document's close has run (closing by force, whatever that
    // answered): the views' own close does not ask about the typing of their panes again.
    bool DeleteAllViews() override;
    bool OnSaveDocument(wxString const& path) override;
    bool OnOpenDocument(wxString const& path) override;
    bool OnNewDocument() override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    // A change to the active layout (not only a moved view) is a change a save must write, though no
    // command marked the document.
    bool Save() override;
    // A project that has no file yet is offered under its title in the user's schedules folder.
    bool SaveAs() override;
    bool OnCreate(wxString const& path, long flags) override;
    // The history that refuses a command handed in while another is done or undone.
    wxCommandProcessor* OnCreateCommandProcessor() override;
    // The file's name, or for a project that was never saved (new or imported) its title; a recovered
    // project goes by the project it stands for, marked as recovered.
    wxString GetUserReadableName() const override;
    // Counts every mark of modification, for `changeCount`; a mark made by no command keeps the project
    // modified through any Undo.
    void Modify(bool modified) override;
    // Grows with every change of the project (a command done, undone or redone, or any other mark of
    // modification): while it stays the same, so does the project.
    std::uint64_t changeCount() const;
    // What `changeCount` was when the project was last saved (0 before its first save): only a copy made of
    // a later state holds work its file lacks.
    std::uint64_t changeCountAtSave() const { return m_changeCountAtSave; }

    // Turns a document opened from a copy that the program kept of a project (after a crash or a kill) into
    // that project, recovered: `standsFor` is the project's file, or the title of a project never saved. Its
    // window names that project, marked as recovered; it holds work that is in no project file, so it stays
    // modified until saved, and Save (or Save As) proposes the project's own file, or for a project never
    // saved its title in the schedules folder. The copy itself is never written over.
    void becomeRecovered(wxString const& standsFor);
    bool isRecovered() const { return m_recovered; }
    // Whether the project is open in a window: a document still being made (its file read, its New Project
    // dialog or import chooser waiting) or one whose open failed has no view and holds no work of the
    // user's, so that no copy and no record of the program names it.
    bool isOpen() const { return GetFirstView() != nullptr; }
    // The copy the document was opened from as a recovered project, also once its work is saved; empty for
    // any other document.
    wxString const& recoveredFrom() const { return m_recoveredFrom; }
    // What the program's records and questions name the project by: its file, or for a project never saved
    // its title; a recovered project, the one it stands for.
    wxString recordName() const;
    // What the question whether to save names the project by: its name and, while another open project goes
    // by the same name, what tells the two apart: the folder of its file, or the file it was imported from.
    wxString nameAskedAbout() const;

    bool OnImport(ImportFormat format);
    bool OnExport(ExportFormat format);

    // Fills a storepoint that has its default calendar and project start with the rest of a new project:
    // the cost accounts, the first activity and the four activity codes.
    static void addDefaults(std::shared_ptr<Storepoint> const& storepoint, schedule::BaseUnit unit);

    // Builds a new project from what the New Project dialog holds: title, description, first storepoint
    // with the standard calendars, the chosen default calendar and start, filters, bars and defaults.
    void buildNewProject(wxString const& title, wxString const& description, wxDateTime const& start,
                         wxString const& calendarName);

    bool isReadOnly() const { return m_file.readOnly(); }
    // The open project file and the held lock; -1 when there is none.
    int projectDescriptor() const { return m_file.descriptor(); }
    int lockDescriptor() const { return m_file.lockDescriptor(); }
    // Gives up the lock this document holds, its file staying open: the program ends without closing it.
    void giveUpLock() { m_file.releaseLock(); }
    // The key that keeps the auto-save copies of a project never saved apart from every other's.
    std::uint32_t autoSaveKey() const { return m_autoSaveKey; }

private:
    bool createNewProject();
    // A new project that does not come about: the Dashboard comes back to a main window left empty, never
    // over a project that is open.
    void abandonNewProject();
    // A new project that holds what the user typed into the New Project dialog counts as modified.
    void markTypedProject(NewProject const& dialog);
    // When the file at `path` does not open: the newest backup beside it that does, after the user agreed to
    // open it (the message names the backup and when it was made); null when none opens or the user
    // declined (`declined` tells which).
    std::shared_ptr<ProjectManager> offerBackup(wxString const& path, bool& declined);
    // Says so when a recovered project that stands for the file at `path` is open: the file opens beside
    // it, and the one cannot be saved over the other while both are open.
    void tellOfRecoveredProject(wxString const& path) const;
    // Save As through the file chooser, proposing the document's file name in its folder: a name chosen
    // without an extension gets the projects' one, after asking before a file of that name is replaced.
    bool saveAsChosenFile();
    // Saves the project's own file at `path`, after asking about what became of it since it was opened or
    // last saved: never through a link put at its name.
    bool saveInPlace(wxString const& path);
    // Writes the project into the file now at `path` (or a new one), which is the project's file from then
    // on, with that name's lock (Save As).
    bool saveInNewFile(wxString const& path);
    // After a successful write: the document now belongs to the file at `path`.
    void finishSave(wxString const& path);
    // When the file at `path` is no longer what this document read or wrote last (another program saved
    // over it or put another file in its place), asks whether to save over it; false when the user declines.
    bool confirmOverwriteOfChangedFile(wxString const& path);
    // A file this document held writable that the user may no longer write (its mode or owner changed while
    // it was open): the document becomes read-only, and the user is told; false then.
    bool stillWritable(wxString const& path);
    // Writes the project through `fd`; the reason for the user when that failed.
    bool writeThrough(int fd, wxString& reason);
    // A target whose lock is somebody else's is refused (said to the user); a stale one is offered for
    // removal. True when the save may go on.
    bool clearLockOfTarget(wxString const& path);
    // The view through the template, with the flags the document was created with; null when none was made.
    wxView* createView();

    // Held by a shared pointer only so that it is destroyed as what it is; the document is its one owner.
    std::shared_ptr<ProjectManager> m_project;
    // The project's file, held open from opening until closing, and its lock.
    ProjectFileAccess m_file;
    long m_creationFlags = 0;
    bool m_cpmQuestionAsked = false;
    bool m_layoutChangesMarked = false;
    // While DeleteAllViews closes the views.
    bool m_viewsClosing = false;
    std::uint32_t m_autoSaveKey;
    std::uint64_t m_changeCountAtSave = 0;
    std::uint64_t m_modifications = 0;
    // A recovered project: the project's file, or the title of a project never saved.
    bool m_recovered = false;
    wxString m_standsFor;
    // The copy a recovered project was opened from.
    wxString m_recoveredFrom;
    // The file an imported project was read from.
    wxString m_importedFrom;
};


/*
 * Drives project documents through opening, locking, saving, importing and closing on real files
 * in a scratch folder. The fixture writes the project files, opens and closes them through the
 * document manager, collects message boxes in m_messages and feeds them replies from m_answers, so
 * a test clears m_messages before it counts the next step's boxes. Modal dialogs are met by
 * wxTEST_DIALOG expectations instead. A recording view keeps the updates and typing questions it
 * was sent. Locks are checked from two sides: by the descriptors the document holds and by the
 * ".lock" file beside the project.
 */
#include "document/projectdocument.h"

#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "../support/choosefile.h"
#include "../support/logcapture.h"
#include "document/exchangedispatch.h"
#include "document/filelocked.h"
#include "document/lockfile.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/useridentity.h"
#include "documentfixture.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"

namespace {

using ProjectDocumentTest = DocumentFixture;

// A lock file as another user's program leaves it. The dialog shows it as "alice@far" and
// "2024-Mar-05 14:30:00". Tests also compare a lock file byte for byte with this text, which tells
// a lock left alone from one replaced by the user's own at the same path.
std::string const kOtherLock = "owner: alice\ncomputer_name: far\nopened_on: 20240305T143000\n";

// Makes the open project larger than the file it was read from.
void growProject(ProjectDocument* document, int activities)
{
    // The activities are named from G0 up to G(activities - 1), so a test can look for the last
    // one after reading back: G4 for 5 activities, G1999 for 2000.
    auto const& manager = document->PM()->getActiveLayout()->SP()->activityManager();
    for (int n = 0; n < activities; ++n)
        manager->createActivity(Activity(wxString::Format("G%d", n)));
    // wxDocument::Save returns true without writing when the document is unmodified and already
    // saved, so the mark is set here and does not hang on what adding activities does.
    document->Modify(true);
}

// Files written past this size fail with EFBIG, as on a full disk, until the object goes.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not for one file, so the object should live just as
    // long as the save under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
        // passes the limit returns an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Starting from a copy keeps the hard limit as it was. An unprivileged process cannot
        // raise a hard limit again, so lowering it too would leave the destructor unable to
        // restore the old state.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    // The limits in force before the object was made, put back by the destructor.
    rlimit m_previous{};
};

// Gives -1 when the file cannot be examined, which no real size equals, so a missing file cannot
// pass for an empty one.
off_t documentSizeOf(std::string const& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? entry.st_size : -1;
}

// Follows one document through its whole life: after the open it holds one descriptor on the
// project and one on the lock, and after the close the lock file is gone.
TEST_F(ProjectDocumentTest, OpeningHoldsTheFileAndItsLockUntilClosing)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->isReadOnly());
    EXPECT_NE(document->projectDescriptor(), -1);
    EXPECT_NE(document->lockDescriptor(), -1);
    EXPECT_EQ(document->PM()->m_title, "Fixture");
    // The size is asserted first because the next two lines index the list. One open sends the
    // view a single update, so a second one fails the test too.
    ASSERT_EQ(viewOf(document)->updates.size(), 1u);
    EXPECT_EQ(viewOf(document)->updates[0].first, 0x180Cu);
    EXPECT_EQ(viewOf(document)->updates[0].second, "document opened");
    // The lock is read back from disk through the same function that reads other users' locks,
    // which shows that the written form can be parsed and names the current user.
    auto const lock = lockFileData(wxString(file));
    ASSERT_TRUE(lock);
    EXPECT_EQ(wxString(lock->owner), userName());

    // The same file asked for again is the document already open.
    EXPECT_EQ(open(file), document);

    close(document);
    EXPECT_FALSE(exists("Plan.qvx.lock"));
    EXPECT_FALSE(m_shell.synced.empty());
    EXPECT_EQ(m_shell.synced.back(), nullptr);
}

// Runs the three answers of the lock dialog. Cancel opens nothing, OK opens read-only beside the
// other user's lock, and removing the lock opens for writing under a lock of the user's own.
TEST_F(ProjectDocumentTest, ALockedProjectAsksFirst)
{
    std::string const file = writeProject("Plan.qvx");
    writeFile("Plan.qvx.lock", kOtherLock);

    struct Case {
        int answer;
        bool opens;
        bool readOnly;
        // Whether the other user's lock is still there, byte for byte, after the dialog is
        // answered and before the document is closed.
        bool otherLockKept;
    };
    for (Case const& c : {Case{wxID_CANCEL, false, false, true}, Case{wxID_OK, true, true, true},
                          Case{FileLockedDialog::ID_REMOVE_LOCK, true, false, false}}) {
        SCOPED_TRACE(c.answer);
        // Written afresh for each case, so that no answer depends on what the previous one did to
        // the lock.
        writeFile("Plan.qvx.lock", kOtherLock);
        // wxTEST_DIALOG hands the dialog to OnInvoked instead of showing it, and the returned
        // value becomes the result of ShowModal. The labels can therefore be checked just as the
        // user would see them.
        struct Answer : wxExpectModalBase<FileLockedDialog> {
            explicit Answer(int value) : m_value(value) {}
            int OnInvoked(FileLockedDialog* dialog) const override
            {
                EXPECT_EQ(dialog->ownerLabel()->GetLabel(), "alice@far");
                EXPECT_EQ(dialog->dateLabel()->GetLabel(), "2024-Mar-05 14:30:00");
                return m_value;
            }
            int m_value;
        };
        ProjectDocument* document = nullptr;
        wxTEST_DIALOG(document = open(file), Answer(c.answer));
        EXPECT_EQ(document != nullptr, c.opens);
        // Contents are compared, not existence: after the lock is removed and the project opened
        // for writing, a lock file stands at the same path again, but it is the user's own.
        EXPECT_EQ(readFile("Plan.qvx.lock") == kOtherLock, c.otherLockKept);
        EXPECT_TRUE(m_messages.empty());
        if (document == nullptr)
            continue;
        EXPECT_EQ(document->isReadOnly(), c.readOnly);
        // A read-only document holds no lock descriptor, so closing it has no lock of its own to
        // take away.
        EXPECT_EQ(document->lockDescriptor() == -1, c.readOnly);
        close(document);
        // A read-only document leaves the other user's lock alone; its own lock goes with it.
        EXPECT_EQ(exists("Plan.qvx.lock"), c.readOnly);
    }
}

// The refusal depends on the name. Saving to the original file fails and keeps the modified mark,
// while saving to a new name succeeds, takes a lock there and ends the read-only state.
TEST_F(ProjectDocumentTest, AReadOnlyProjectSavesOnlyUnderANewName)
{
    std::string const file = writeProject("Plan.qvx");
    writeFile("Plan.qvx.lock", kOtherLock);
    ProjectDocument* document = nullptr;
    wxTEST_DIALOG(document = open(file), wxExpectDismissableModal<FileLockedDialog>(wxID_OK));
    ASSERT_NE(document, nullptr);
    document->Modify(true);

    EXPECT_FALSE(document->OnSaveDocument(wxString(file)));
    EXPECT_TRUE(shown("Read-Only project"));
    EXPECT_TRUE(document->IsModified());

    EXPECT_TRUE(document->OnSaveDocument(wxString(path("Copy.qvx"))));
    EXPECT_FALSE(document->isReadOnly());
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetFilename(), path("Copy.qvx"));
    EXPECT_TRUE(exists("Copy.qvx.lock"));
    // The move to the new name must not touch the lock beside the old file, since that one was
    // never this document's. It is checked again after the close, when the document gives up its
    // own lock.
    EXPECT_EQ(readFile("Plan.qvx.lock"), kOtherLock);
    close(document);
    EXPECT_FALSE(exists("Copy.qvx.lock"));
    EXPECT_EQ(readFile("Plan.qvx.lock"), kOtherLock);
}

// The existence of the lock file is what counts, not whether it can be parsed. Treating an
// unreadable lock as none would open the project for writing under another user.
TEST_F(ProjectDocumentTest, AMalformedLockIsStillALock)
{
    std::string const file = writeProject("Plan.qvx");
    // The first line has no colon and so yields no owner, and no computer name is given, which
    // leaves just the "@" that joins them. "yesterday" is no time stamp, so the date shows Boost's
    // text for an unset time.
    writeFile("Plan.qvx.lock", "owner bob\nopened_on: yesterday\n\x01\x02");
    struct Answer : wxExpectModalBase<FileLockedDialog> {
        int OnInvoked(FileLockedDialog* dialog) const override
        {
            EXPECT_EQ(dialog->ownerLabel()->GetLabel(), "@");
            EXPECT_EQ(dialog->dateLabel()->GetLabel(), "not-a-date-time");
            return wxID_CANCEL;
        }
    };
    ProjectDocument* document = nullptr;
    wxTEST_DIALOG(document = open(file), Answer());
    EXPECT_EQ(document, nullptr);
}

// Two groups of failures: files that open but cannot be read as a project, and paths that do not
// open at all. Either way there is exactly one message and no document stays with the manager.
TEST_F(ProjectDocumentTest, FilesThatCannotBeReadOpenNothing)
{
    struct Case {
        std::string name;
        std::string text;
        wxString caption;
    };
    // writeProject returns a full path and readFile takes a name within the folder, so the folder
    // and the slash after it are cut off. The good text is the base for the damaged ones below.
    std::string const valid = readFile(writeProject("Valid.qvx").substr(m_folder.size() + 1));
    std::string future = valid;
    // The searched text is 13 characters long and so is its replacement. The version is thus the
    // sole difference from a valid file, and the caption must be the one for versions, not the
    // general one.
    future.replace(future.find("version=\"4.5\""), 13, "version=\"9.9\"");
    std::string broken = valid.substr(0, valid.size() / 2);
    std::string badNumber = valid;
    // The 6 steps over uuid=" to the start of the value, whose first four characters are then
    // overwritten. The XML stays well formed, so the failure comes from the value and not from the
    // parser.
    badNumber.replace(badNumber.find("uuid=\"") + 6, 4, "zz!!");
    for (Case const& c : {Case{"Future.qvx", future, "Unsupported Version"}, Case{"Cut.qvx", broken, "Open Error"},
                          Case{"Unit.qvx", badNumber, "Open Error"}, Case{"Tiny.qvx", "<project/>", "Open Error"}}) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        writeFile(c.name, c.text);
        EXPECT_EQ(open(path(c.name)), nullptr);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].caption, c.caption);
        // A failed open must not leave a lock behind, or the next attempt would ask about a user
        // who has nothing open.
        EXPECT_FALSE(exists(c.name + ".lock"));
    }
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());

    // A file that does not open at all is named, with the reason.
    writeFile("Plain", "");
    ::mkdir(path("Folder.qvx").c_str(), 0755);
    // The link names itself, relative to its own folder, so following it never ends and the system
    // reports a loop. "Plain" above is a regular file, which makes "Plain/Plan.qvx" a path through
    // something that is not a folder.
    ASSERT_EQ(::symlink("Loop.qvx", path("Loop.qvx").c_str()), 0);
    struct Unopened {
        std::string name;
        wxString reason;
    };
    for (Unopened const& c : {Unopened{"Missing.qvx", "there is no such file"},
                              Unopened{"Plain/Plan.qvx", "a part of its path is not a folder"},
                              Unopened{"Folder.qvx", "it is a folder"},
                              Unopened{"Loop.qvx", "its links lead round in a circle"}}) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        EXPECT_EQ(open(path(c.name)), nullptr);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].message,
                  "The file \"" + path(c.name) + "\" could not be opened: " + c.reason + ".");
        EXPECT_EQ(m_messages[0].caption, "Open Error");
    }
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());
}

// A project file opens whatever its name: the document manager knows it by its content.
TEST_F(ProjectDocumentTest, AProjectFileOpensWhateverItsName)
{
    // Neither name has an extension, so the file filter cannot recognise the project. Both stored
    // forms are tried because their first bytes differ.
    for (bool const compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        std::string const name = compressed ? "Garage packed" : "Garage";
        ProjectDocument* const document = open(writeProject(name, 3, compressed));
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(document->GetFilename(), path(name));
        EXPECT_TRUE(exists(name + ".lock"));
        close(document);
    }
}

// A project whose recovered copy is open opens beside it after saying so; the recovered project saved onto
// the file then is refused, naming the project that holds the file, not itself.
TEST_F(ProjectDocumentTest, AFileWhoseRecoveredProjectIsOpenIsToldOf)
{
    std::string const file = writeProject("Plan.qvx");
    // This document is opened from the autosave file and then told which project it stands for. It
    // does not hold Plan.qvx itself, so opening that file below makes a second document instead of
    // returning this one.
    ProjectDocument* const recovered = open(writeProject("Plan-1a2b3c4d.autosave1.qvx"));
    ASSERT_NE(recovered, nullptr);
    recovered->becomeRecovered(wxString(file));

    ProjectDocument* const project = open(file);
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Recovered Project Open");
    EXPECT_TRUE(m_messages[0].message.StartsWith("\"Plan.qvx\" is also open in this program as the recovered "
                                                 "project \"Plan.qvx (recovered)\""))
        << m_messages[0].message;

    // Save As proposes the file the recovered project stands for; the user takes it.
    m_messages.clear();
    // Starts as true so that the check below proves SaveAs ran and returned false.
    bool saved = true;
    wxTEST_DIALOG(saved = recovered->SaveAs(), ChooseFile(wxString(file), ChosenPath::Expected));
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Could not save");
    EXPECT_EQ(m_messages[0].message, "The file is open in this program (Plan.qvx) and cannot be overwritten. "
                                     "Close it there first, or use Save As to write to another file.");
    // The refused save must leave the recovered project as it was, still marked as recovered and
    // unsaved, because its contents have not reached any file of the user's choice.
    EXPECT_TRUE(recovered->isRecovered());
    EXPECT_TRUE(recovered->IsModified());
}

// Seeds backups under two names, saves, and expects both gone along with any the save might have
// made. The reopen then proves that the file which made them needless really holds the new
// activities.
TEST_F(ProjectDocumentTest, SavingKeepsNoBackupOnceTheNewFileIsComplete)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    // Backups that earlier saves left hold nothing the whole file at the name lacks once it is saved.
    writeFile("Plan.backup.qvx", "old");
    writeFile("Plan.backup3.qvx", "older");
    growProject(document, 5);
    EXPECT_TRUE(document->Save());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(exists("Plan.backup.qvx"));
    EXPECT_FALSE(exists("Plan.backup1.qvx"));
    EXPECT_FALSE(exists("Plan.backup3.qvx"));

    // The saved file reads back with what was added.
    close(document);
    ProjectDocument* const again = open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->PM()->getActiveLayout()->SP()->activityManager()->hasActivity("G4"));
}

// A save that fails for lack of room must cost nothing: the old file, the descriptor, the lock and
// the modified mark all stay, and the same document can save once there is room.
TEST_F(ProjectDocumentTest, AFullDiskKeepsTheFileAndTheMark)
{
    std::string const file = writeProject("Plan.qvx");
    off_t const original = documentSizeOf(file);
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    growProject(document, 2000);
    {
        // The old contents would fit with 64 bytes to spare, but 2000 more activities do not, so
        // the save fails part way through writing. The braces end the limit before the later
        // checks and the second save.
        FileSizeLimit const full(static_cast<rlim_t>(original + 64));
        EXPECT_FALSE(document->Save());
    }
    EXPECT_TRUE(shown("Save Error"));
    EXPECT_TRUE(document->IsModified());
    // The new file never took the name: the old one stands there whole, and no backup of it is needed.
    EXPECT_EQ(documentSizeOf(file), original);
    EXPECT_FALSE(exists("Plan.backup.qvx"));
    EXPECT_NE(document->projectDescriptor(), -1);
    EXPECT_TRUE(exists("Plan.qvx.lock"));

    // With room again, the same document saves through the same file.
    m_messages.clear();
    EXPECT_TRUE(document->Save());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(document->IsModified());
    // The file must now be larger than the original, which shows that the second save wrote the
    // grown project and did not merely report success.
    EXPECT_GT(documentSizeOf(file), original);
    EXPECT_FALSE(exists("Plan.backup1.qvx"));
    close(document);
    ProjectDocument* const again = open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->PM()->getActiveLayout()->SP()->activityManager()->hasActivity("G1999"));
}

// Tries a project locked by another user and then a folder. After each refusal the target is as it
// was, and the final Save shows that the document still works with its own file.
TEST_F(ProjectDocumentTest, SaveAsRefusesTargetsItCannotTake)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    document->Modify(true);

    // Another user's project.
    writeProject("Theirs.qvx");
    writeFile("Theirs.qvx.lock", kOtherLock);
    // Taken before the attempt, so that the comparison below catches a save that truncates or
    // overwrites the target before it notices the lock.
    std::string const theirs = readFile("Theirs.qvx");
    EXPECT_FALSE(document->OnSaveDocument(wxString(path("Theirs.qvx"))));
    EXPECT_TRUE(shown("Could not save"));
    EXPECT_EQ(readFile("Theirs.qvx"), theirs);
    EXPECT_EQ(readFile("Theirs.qvx.lock"), kOtherLock);

    // A folder.
    m_messages.clear();
    ::mkdir(path("Folder.qvx").c_str(), 0755);
    EXPECT_FALSE(document->OnSaveDocument(wxString(path("Folder.qvx"))));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].message,
              "The file \"" + path("Folder.qvx") + "\" cannot be saved: it is a folder.");

    // The document still belongs to its file.
    EXPECT_EQ(document->GetFilename(), file);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(exists("Plan.qvx.lock"));
    EXPECT_TRUE(document->Save());
}

// After a save under a new name the lock must stand beside the new file alone. One left at the old
// name would keep others out of a file that nobody has open.
TEST_F(ProjectDocumentTest, SaveAsMovesTheLock)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->OnSaveDocument(wxString(path("Moved.qvx"))));
    EXPECT_FALSE(exists("Plan.qvx.lock"));
    EXPECT_TRUE(exists("Moved.qvx.lock"));
    EXPECT_FALSE(exists("Moved.backup.qvx"));
    EXPECT_EQ(document->GetFilename(), path("Moved.qvx"));
    close(document);
    EXPECT_FALSE(exists("Moved.qvx.lock"));
}

TEST_F(ProjectDocumentTest, ClosingAsksAboutUnsavedLayoutChangesAndCPMChecking)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    // Just the layout is marked here, not the document, so the save question further down shows
    // that closing looks at layout changes as well.
    document->PM()->getActiveLayout()->setModified(true);

    viewOf(document)->cpmChecking = true;
    // No to the CPM question stops the close at once: one message, and the save question is never
    // reached.
    m_answers = {wxNO};
    EXPECT_FALSE(document->Close());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "CPM Checker");

    m_messages.clear();
    // Yes lets the close go on to the save question, where Cancel stops it. The answers are listed
    // in the order of the questions.
    m_answers = {wxYES, wxCANCEL};
    EXPECT_FALSE(document->Close());
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].caption, "Save Changes?");

    // The CPM question is asked once; the save question every time.
    m_messages.clear();
    m_answers = {wxCANCEL};
    EXPECT_FALSE(document->Close());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Save Changes?");
    // After three stopped closes the document is still open and must still hold its lock.
    EXPECT_TRUE(exists("Plan.qvx.lock"));
}

// What the view answers for the typing of its panes decides for Save, Save As and Close: refused, each stops
// before it writes, asks or closes (the view has said why); the question goes to the view as one the user is
// there to answer. An end of the program asks it as one nobody answers.
TEST_F(ProjectDocumentTest, TypingTheViewRefusesStopsSaveSaveAsAndClose)
{
    std::string const file = writeProject("Plan.qvx");
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    std::string const written = readFile("Plan.qvx");
    RecordingView& view = *viewOf(document);
    // From here the view reports that what was typed in its panes could not be taken over.
    view.typing = TypingEntry::Refused;

    EXPECT_FALSE(document->Save());
    // No file dialog is expected here, because SaveAs has to stop at the refused typing before it
    // asks for a name.
    EXPECT_FALSE(document->SaveAs());
    EXPECT_FALSE(document->Close());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().caption.utf8_string();
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(readFile("Plan.qvx"), written);
    // One question for each of the three calls above, in the kind used when a user is present. A
    // call that asked twice or skipped the view would change the count.
    EXPECT_EQ(view.typingAsked, std::vector<TypingRefusals>(3, TypingRefusals::Said));

    view.typingAsked.clear();
    EXPECT_EQ(document->enterPendingTyping(TypingRefusals::Unsaid), TypingEntry::Refused);
    EXPECT_EQ(view.typingAsked, std::vector<TypingRefusals>{TypingRefusals::Unsaid});

    // Entered, the close goes on to its question.
    view.typing = TypingEntry::Entered;
    m_answers = {wxCANCEL};
    EXPECT_FALSE(document->Close());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Save Changes?");

    // A close by force goes on whatever the typing answers, and asks it once.
    std::vector<TypingRefusals> asked;
    view.typing = TypingEntry::Refused;
    view.typingAskedAfter = &asked;
    // With force, wxDocManager goes on although Close was refused. The view must then let itself
    // be deleted, or the document would stay in the manager's list.
    EXPECT_TRUE(m_manager->CloseDocument(document, true));
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty()) << "the view refused to close";
    EXPECT_EQ(asked, std::vector<TypingRefusals>{TypingRefusals::Said});
    EXPECT_FALSE(exists("Plan.qvx.lock"));
}

TEST_F(ProjectDocumentTest, ClosingEmptiesTheStatusBar)
{
    RecordingStatusBar bar;
    m_shell.statusBar = &bar;
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    close(document);
    // At least once is enough: the rule is that nothing of the closed project stays in the bar,
    // not how often it is cleared.
    EXPECT_GE(bar.cleared, 1);
}

// The open builds the first scheduling run's records; the project stays as read (the late path dates, which
// the file does not keep, unset), and the first run gives what the run before the save gave, whether the file
// held the schedule as a run gives it or not.
TEST_F(ProjectDocumentTest, TheFirstRunAfterAnOpenGivesWhatTheRunBeforeTheSaveGave)
{
    namespace pt = boost::posix_time;
    namespace gr = boost::gregorian;
    // Runs the same project twice: once saved just as the scheduling run left it, and once with
    // one early start moved after the run, so that the file holds results no run would give.
    for (bool const stale : {false, true}) {
        SCOPED_TRACE(stale ? "results out of date" : "results current");
        // This project is built and scheduled in memory, without a document. It stays alive
        // through the loop body, because the comparisons below still read activity ids from it
        // through chain.
        ProjectManager project;
        project.m_title = "Scheduled";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(pt::ptime(gr::date(2024, 1, 8)));
        storepoint->setDataDate(pt::ptime(gr::date(2024, 1, 8)));
        auto const& manager = storepoint->activityManager();
        ASSERT_FALSE(manager->getCalendars().empty());
        manager->setDefaultCalendar(manager->getCalendars().front());
        std::vector<Activity*> chain;
        // Makes A1000 to A1050 in steps of 10, lasting 3 to 8 days, so that no two activities have
        // the same length.
        for (int n = 0; n < 6; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(3 + n, schedule::Days));
            chain.push_back(manager->createActivity(activity));
        }
        // Links each activity to the one before it. The link to A1020 has a lag of 2 days and the
        // link to A1030 joins starts, so the run meets more than plain finish-to-start links.
        for (std::size_t n = 1; n < chain.size(); ++n) {
            Relationship link(chain[n - 1], chain[n]);
            link.m_type = n == 3 ? Relationship::StartToStart : Relationship::FinishToStart;
            link.m_lag = schedule::BaseSpan(n == 2 ? 2 : 0, schedule::Days);
            ASSERT_EQ(manager->createRelationship(link, false), 4);
        }
        // A side branch with float.
        Relationship side(chain[0], chain[5]);
        side.m_type = Relationship::FinishToStart;
        ASSERT_EQ(manager->createRelationship(side, false), 4);
        ASSERT_TRUE(manager->scheduleActivities(storepoint->dataDate(),
                                                project.getActiveLayout()->schedulingOptions()));
        // Expected values are taken right after the run and before the stale case moves a date.
        // The late path dates have to be kept here since the file does not carry them.
        std::vector<std::pair<pt::ptime, pt::ptime>> latePaths;
        std::vector<pt::ptime> earlyStarts;
        for (Activity const* activity : chain) {
            latePaths.emplace_back(activity->getLatePathStart(), activity->getLatePathLast());
            earlyStarts.push_back(activity->getEarlyStart());
            // Were these dates unset, the comparison after the second run could pass without
            // anything having been calculated.
            ASSERT_FALSE(activity->getLatePathStart().is_special());
        }
        if (stale)
            chain[2]->setEarlyStart(chain[2]->getEarlyStart() + gr::days(1));
        ASSERT_TRUE(project.serializer().serialize(wxString(path("Scheduled.qvx")), false));

        ProjectDocument* const document = open(path("Scheduled.qvx"));
        ASSERT_NE(document, nullptr);
        Storepoint* const opened = document->PM()->getActiveLayout()->SP();
        ASSERT_NE(opened, nullptr);
        auto const& read = opened->activityManager();
        // What the open did, done again: every activity holds results as a run writes them, unless one was
        // changed after the run.
        EXPECT_EQ(read->prepareFirstRun(), !stale);
        // The opened project has activities of its own, so each one is looked up by id. The
        // pointers in chain belong to the project that was saved.
        for (std::size_t n = 0; n < chain.size(); ++n) {
            Activity const* const activity = *read->getActivityPtr(chain[n]->getId());
            SCOPED_TRACE(activity->getId().ToStdString());
            // In the stale case A1020 (n == 2) must still show the moved date, one day late. The
            // open reads results and does not correct them.
            EXPECT_EQ(activity->getEarlyStart(), earlyStarts[n] + gr::days(stale && n == 2 ? 1 : 0));
            EXPECT_TRUE(activity->getLatePathStart().is_not_a_date_time());
        }
        ASSERT_TRUE(read->scheduleActivities(opened->dataDate(),
                                             document->PM()->getActiveLayout()->schedulingOptions()));
        for (std::size_t n = 0; n < chain.size(); ++n) {
            Activity const* const activity = *read->getActivityPtr(chain[n]->getId());
            // Now the day added to A1020 must be gone too: the run calculates from the network and
            // is not led by the stale dates in the file.
            EXPECT_EQ(activity->getEarlyStart(), earlyStarts[n]);
            EXPECT_EQ(activity->getLatePathStart(), latePaths[n].first);
            EXPECT_EQ(activity->getLatePathLast(), latePaths[n].second);
        }
        close(document);
    }
}

// The import is requested through a special path that names the format. The document manager makes
// a new document and the registered engines fill its project, so a stub can stand in for them.
TEST_F(ProjectDocumentTest, AnImportFillsANewDocumentThroughTheEngines)
{
    // Records the format it was asked for and adds one activity, which is enough to show that the
    // engine worked on the project the document ends up with.
    struct Engines : ProjectExchange {
        unsigned runImport(ProjectManager* project, ImportFormat format, wxString& path) override
        {
            formats.push_back(format);
            EXPECT_TRUE(path.empty());
            project->getActiveLayout()->SP()->activityManager()->createActivity(Activity("X1"));
            return 0x0101;
        }
        bool runExport(ProjectManager*, ExportFormat, wxWindow*) override { return true; }
        std::vector<ImportFormat> formats;
    } engines;
    setProjectExchange(&engines);
    auto* const document = dynamic_cast<ProjectDocument*>(m_manager->CreateDocument("<:IMPORT/CSV", wxDOC_NEW));
    // The stub is a local object, so the registration is taken back straight after the call.
    // Otherwise later code would reach it through a dangling pointer.
    setProjectExchange(nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(engines.formats, std::vector<ImportFormat>{IMPORT_CSV});
    EXPECT_TRUE(document->PM()->getActiveLayout()->SP()->activityManager()->hasActivity("X1"));
    // An imported project has no file yet, so there is nothing to lock.
    EXPECT_EQ(document->lockDescriptor(), -1);
    ASSERT_EQ(viewOf(document)->updates.size(), 1u);
    // An import is announced to the view with a code and text of its own, different from those of
    // an opened file.
    EXPECT_EQ(viewOf(document)->updates[0].first, 0x180Eu);
    EXPECT_EQ(viewOf(document)->updates[0].second, "schedule imported");
    // The request path is not a file name. If it stayed on the document, a later save would aim at
    // it.
    EXPECT_NE(document->GetFilename(), "<:IMPORT/CSV");
}

// With no engines registered the import must end in a message and a null result, and the half-made
// document must not stay in the manager's list.
TEST_F(ProjectDocumentTest, ImportWithoutEnginesFailsCleanly)
{
    wxDocument* const document = m_manager->CreateDocument("<:IMPORT/XER", wxDOC_NEW);
    EXPECT_EQ(document, nullptr);
    EXPECT_TRUE(shown("Import Error"));
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());
}

} // namespace

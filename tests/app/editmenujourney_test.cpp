// A journey through the real main window with two projects open: three activities copied from one and
// pasted into the other, linked finish to start, their descriptions replaced all at once, one deleted after
// the question; every step undone back to the file, redone, saved and reopened.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "../support/fakeclipboard.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/pastedialog.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/commands/projectstate.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/viewclipboard.h"

namespace {

// Answers Edit > Paste with the dialog's own choices.
struct PasteAsOffered : wxExpectModalBase<PasteDialog, PasteAsOffered> {
    // Nothing in the dialog is changed before wxID_OK goes back, so the paste runs with whatever
    // choices the dialog was built with.
    int OnInvoked(PasteDialog*) const override { return wxID_OK; }
};

// Both project files are written anew for each test, but only the source is opened here; each test
// opens the target at the moment its own steps need it. The clipboard and the message box handler
// are replaced for as long as the test lasts.
class EditMenuJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes are answered with wxYES and their captions kept, so a test can tell which
        // question or notice came up. The handler that was there before is held for TearDown.
        m_previous = journey::keepCaptions(m_captions, wxYES);
        m_previousClipboard = set_view_clipboard(&m_clipboard);
        // Two of the three descriptions contain "slab" and the middle one does not, so replacing
        // that word must change S10 and S30 and pass over S20.
        write("Source.qvx", {{"S10", "pour slab"}, {"S20", "strip forms"}, {"S30", "cure slab"}});
        write("Target.qvx", {{"T10", "survey"}});
        m_source = open("Source.qvx");
        ASSERT_NE(m_source, nullptr);
    }
    void TearDown() override
    {
        // Either pointer can be null: the target before a test opens it, the source when opening
        // failed. The forced close goes through even if the document would refuse it.
        for (ProjectDocument* document : {m_source, m_target}) {
            if (document != nullptr)
                wxGetApp().m_docManager->CloseDocument(document, true);
        }
        // Work put off by the closing windows runs here, while the fake clipboard and the message
        // handler are still in place.
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        // The clipboard and the captions are members of this fixture, so both replacements must be
        // taken back before it is destroyed.
        set_view_clipboard(m_previousClipboard);
        setMessageBoxHandler(m_previous);
    }

    // Builds a project in memory with one storepoint and activities of two days each, then
    // serializes it into the test's home folder, where open() looks for it by the same name.
    void write(std::string const& name, std::vector<std::pair<char const*, char const*>> const& activities)
    {
        ProjectManager project;
        project.m_title = name;
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (auto const& entry : activities) {
            Activity activity(entry.first, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setDescription(entry.second);
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(testHome() + "/" + name), false));
    }
    ProjectDocument* open(std::string const& name)
    {
        // Given a path and wxDOC_SILENT, the document manager asks for no file. The cast gives
        // null when no document was made or it is of another class, so callers check the result.
        return dynamic_cast<ProjectDocument*>(
            wxGetApp().m_docManager->CreateDocument(wxString(testHome() + "/" + name), wxDOC_SILENT));
    }
    static ProjectView* view(ProjectDocument* document) { return dynamic_cast<ProjectView*>(document->GetFirstView()); }
    static ActivityManager& manager(ProjectDocument* document)
    {
        // Looked up through the active layout at each call, so it follows a document that was
        // closed and opened again.
        return *document->PM()->getActiveLayout()->SP()->activityManager();
    }
    static void command(ProjectDocument* document, int id)
    {
        // The event goes straight to this document's own frame, whichever window is active, and
        // ProcessEvent returns only when the handlers have run, so the results can be checked on
        // the next line.
        CustomMDIChildFrame* const frame = view(document)->m_frame;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    static void select(ProjectDocument* document, std::vector<char const*> const& ids)
    {
        ProjectView* const shown = view(document);
        // Clearing first makes the selection exactly the given IDs. Each ID must exist in the
        // project, because the pointer found for it is dereferenced unchecked.
        shown->clearSelection();
        for (char const* id : ids)
            shown->selectActivity(*manager(document).getActivityPtr(id));
        shown->syncActivitySelection();
    }

    FakeClipboard m_clipboard;
    wxClipboardBase* m_previousClipboard = nullptr;
    ProjectDocument* m_source = nullptr;
    // Null whenever the target is closed, which is what keeps TearDown from closing it a second
    // time.
    ProjectDocument* m_target = nullptr;
    std::vector<wxString> m_captions;
    MessageBoxHandler m_previous;
};

TEST_F(EditMenuJourney, CopyPasteLinkReplaceDeleteUndoSaveReopen)
{
    select(m_source, {"S10", "S20", "S30"});
    command(m_source, 1039);
    // Copying must leave the source unmodified.
    EXPECT_FALSE(m_source->IsModified());
    // The fake clipboard keeps the data object; the cast gives null if it holds nothing or data of
    // another kind.
    auto const* const copied = dynamic_cast<SimpleActivityDataObject const*>(m_clipboard.held.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->bundle().activities.size(), 3u);

    m_target = open("Target.qvx");
    ASSERT_NE(m_target, nullptr);
    // Taken before the first edit, this is the state that undoing everything must bring back.
    ProjectState const fixture = captureProject(*m_target->PM());
    wxCommandProcessor& history = *m_target->GetCommandProcessor();
    wxTEST_DIALOG(command(m_target, 1040), PasteAsOffered());
    // One activity of the target and three pasted make four, and the whole paste is a single
    // history entry, so one Undo removes all three.
    ASSERT_EQ(manager(m_target).getActivityCount(), 4u);
    ASSERT_EQ(history.GetCommands().GetCount(), 1u);

    // The pasted activities are found under their old IDs, since the target held only T10.
    select(m_target, {"S10", "S20", "S30"});
    command(m_target, 1051);
    // This reference belongs to the document as opened now and is not used after the target is
    // closed and reopened below.
    ActivityManager& target = manager(m_target);
    EXPECT_TRUE(target.hasRelationship(*target.getActivityPtr("S10"), *target.getActivityPtr("S20"),
                                       Relationship::FinishToStart));
    EXPECT_TRUE(target.hasRelationship(*target.getActivityPtr("S20"), *target.getActivityPtr("S30"),
                                       Relationship::FinishToStart));
    // Two relationships were made, S10 to S20 and S20 to S30, yet the history grows by only one
    // entry.
    ASSERT_EQ(history.GetCommands().GetCount(), 2u);

    command(m_target, 1044);
    CustomMDIChildFrame* const frame = view(m_target)->m_frame;
    ASSERT_NE(frame->findDialog(), nullptr);
    // The event is built by hand with the find dialog as its source and sent to the frame, as if
    // its Replace All button had been pressed.
    wxFindDialogEvent replaceAll(wxEVT_FIND_REPLACE_ALL, frame->findDialog()->GetId());
    replaceAll.SetEventObject(frame->findDialog());
    replaceAll.SetFindString("slab");
    replaceAll.SetReplaceString("deck");
    replaceAll.SetFlags(wxFR_WHOLEWORD);
    frame->GetEventHandler()->ProcessEvent(replaceAll);
    EXPECT_EQ((*target.getActivityPtr("S10"))->getDescription(), "pour deck");
    EXPECT_EQ((*target.getActivityPtr("S30"))->getDescription(), "cure deck");
    // Each changed description is a command of its own: two entries before, plus S10 and S30, make
    // four.
    ASSERT_EQ(history.GetCommands().GetCount(), 4u);
    // Exactly one box so far also shows that opening, copying, pasting and linking asked nothing.
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions.back(), "Finished Searching");

    // Closed, so that its text field no longer takes the Delete key.
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, frame->findDialog()->GetId());
    close.SetEventObject(frame->findDialog());
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(frame->findDialog(), nullptr);
    wxGetApp().ProcessPendingEvents();
    // The find put the focus in the activity editor's description; a click in the table takes it back.
    select(m_target, {"S20"});
    view(m_target)->focusActivityTable();
    wxGetApp().ProcessPendingEvents();
    ASSERT_EQ(dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()), nullptr);
    command(m_target, ProjectView::ID_EDIT_DELETE);
    // The question was answered with wxYES by the handler from SetUp, so the deletion goes ahead.
    EXPECT_EQ(m_captions.back(), "Delete");
    EXPECT_EQ(target.getActivityCount(), 3u);
    // With S20 gone, one remaining row is selected in its place.
    EXPECT_EQ(view(m_target)->selectedActivities().size(), 1u);
    ASSERT_EQ(history.GetCommands().GetCount(), 5u);
    // Five history entries lead here: the paste, the linking, two replacements and the deletion.
    // The redone and the reopened project are both compared with this state.
    ProjectState const edited = captureProject(*m_target->PM());

    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(sameState(fixture, captureProject(*m_target->PM())));
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(sameState(edited, captureProject(*m_target->PM())));

    ASSERT_TRUE(m_target->Save());
    wxGetApp().m_docManager->CloseDocument(m_target, true);
    m_target = nullptr;
    wxGetApp().ProcessPendingEvents();
    m_target = open("Target.qvx");
    ASSERT_NE(m_target, nullptr);
    // The comparison is with the state captured in memory before saving, so anything the file
    // failed to carry would show.
    EXPECT_TRUE(sameState(edited, captureProject(*m_target->PM())));
    // The source gave its activities away by copy only.
    EXPECT_EQ(manager(m_source).getActivityCount(), 3u);
}

// Each window's commands work on its own rows, whichever window the user last brought forward.
TEST_F(EditMenuJourney, CopyInTheWindowThatIsNotActiveCopiesItsOwnRows)
{
    m_target = open("Target.qvx");
    ASSERT_NE(m_target, nullptr);
    wxGetApp().ProcessPendingEvents();
    EXPECT_EQ(view(m_source)->getOrganization().getOrganizedActivities().size(), 3u);
    EXPECT_EQ(view(m_target)->getOrganization().getOrganizedActivities().size(), 1u);
    struct Case {
        ProjectDocument* document;
        std::vector<char const*> ids;
    };
    // The cases switch from source to target and back, so a copy tied to the last window used
    // would fail. S10 and S30 leave out the row between them, which a copy of the whole range
    // would include.
    for (Case const& c : {Case{m_source, {"S10", "S30"}}, Case{m_target, {"T10"}}, Case{m_source, {"S20"}}}) {
        select(c.document, c.ids);
        command(c.document, 1039);
        auto const* const copied = dynamic_cast<SimpleActivityDataObject const*>(m_clipboard.held.get());
        ASSERT_NE(copied, nullptr);
        std::vector<std::string> held;
        for (auto const& activity : copied->bundle().activities)
            held.push_back(activity.getId().utf8_string());
        // Comparing the vectors checks the order of the copied activities as well as their IDs.
        EXPECT_EQ(held, std::vector<std::string>(c.ids.begin(), c.ids.end()));
    }
    // Delete and Undo sent to the other window edit and restore its own project.
    select(m_target, {"T10"});
    command(m_target, ProjectView::ID_EDIT_DELETE);
    EXPECT_EQ(manager(m_target).getActivityCount(), 0u);
    // A selection made in the source just before the Undo must not draw the command away from the
    // target.
    select(m_source, {"S10"});
    command(m_target, wxID_UNDO);
    EXPECT_EQ(manager(m_target).getActivityCount(), 1u);
    EXPECT_EQ(manager(m_source).getActivityCount(), 3u);
    // Neither the copies nor the other window's deletion may leave anything in the source's
    // history.
    EXPECT_FALSE(m_source->GetCommandProcessor()->CanUndo());
}

} // namespace

// Journey through the real main window: Schedule > Begin Update on a saved project, undone and made again,
// saved, reopened and compared.
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/docview.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "commands/beginupdatecommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "manage/beginupdate.h"
#include "manage/importstorepoints.h"
#include "manage/managestorepoints.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/updateonscheddlg.h"
#include "tests/commands/projectstate.h"
#include "tests/support/choosefile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Picks the new data date and the storepoint's name, then presses Begin Update.
class StartUpdate : public wxExpectModalBase<BeginUpdateDlg, StartUpdate> {
public:
    // The default proposal fits the project SetUp writes, whose one storepoint is "Storepoint 1".
    // A test that has other storepoints by then must pass the name it expects, as the import test
    // does with "Plan C 1".
    StartUpdate(gr::date day, wxString name, wxString proposed = "Storepoint 2")
        : m_day(day), m_name(std::move(name)), m_proposed(std::move(proposed))
    {
    }

protected:
    // Runs in place of the dialog's modal loop, and the returned wxID_OK becomes what ShowModal
    // gives its caller. The dialog's own OK handler is not called here; PickAndPressBeginUpdate is
    // the one that goes through it.
    int OnInvoked(BeginUpdateDlg* dialog) const override
    {
        // The next free name of the newest storepoint's sequence is proposed.
        EXPECT_EQ(dialog->name()->GetValue(), m_proposed);
        // A ptime built from a date alone is midnight of that day, the same form the tests later
        // compare proposedDataDate with.
        dialog->picker()->SetValue(wx_from_ptime(pt::ptime(m_day)));
        dialog->name()->SetValue(m_name);
        return wxID_OK;
    }

private:
    gr::date m_day;
    wxString m_name;
    // Compared with the name field before m_name overwrites it, so the order in OnInvoked matters.
    wxString m_proposed;
};

// Each test starts from a small project written to a file and opened from there in the main
// window, so what it sees has already been through the serializer once.
class ManageJourney : public ProjectJourney {
protected:
    // The project is built in a ProjectManager of its own, serialized, and then opened as a
    // document. Tests must reach it through project(), since the local manager is gone when SetUp
    // returns.
    void SetUp() override
    {
        // Captions of message boxes gather in m_captions, and the tests assert that it stays empty
        // to show that no message came up on the way.
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/ManageJourney.qvx";
        // Three activities of two days in a chain from Monday 4 March 2024.
        ProjectManager project;
        project.m_title = "Manage journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        pt::ptime const start(gr::date(2024, 3, 4));
        // All three dates begin on the same day, so a later data date or proposed data date can
        // only come from the update under test.
        storepoint->setProjectStart(start);
        storepoint->setDataDate(start);
        storepoint->setProposedDataDate(start);
        Activity const* previous = nullptr;
        // Gives B100, B110 and B120. The first pass has no predecessor to link, so three
        // activities make two relationships, the count the cancel test starts from.
        for (int n = 0; n < 3; ++n) {
            Activity activity(wxString::Format("B%d", 100 + n * 10), schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart), false);
            // The pointer createActivity returned is kept, not the address of the local activity,
            // which ends with this pass of the loop.
            previous = created;
        }
        // A failed write is fatal here: open() is skipped and googletest does not run the test
        // body.
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Looked up on each call because reopening puts another document behind m_document. It must
    // not be called between closing the project and open(), while m_document is null.
    ProjectManager& project() const { return *m_document->PM(); }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::vector<wxString> m_captions;
    // Sets the time to Wednesday 6 March 2024, 09:00, two days after the project's data date, so
    // that an update to today has somewhere to move. As a member it is in place before SetUp runs.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 3, 6), pt::hours(9))};
};

// Compares whole project states at two points: after the undo with the state before the update,
// and after reopening with the state that was saved.
TEST_F(ManageJourney, BeginUpdateIsUndoneMadeAgainAndSurvivesTheFile)
{
    ProjectState const before = captureProject(project());
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), StartUpdate(gr::date(2024, 3, 8), "Week 1"));
    EXPECT_TRUE(m_captions.empty());
    // Fatal on a mismatch, because the next line dereferences the current command.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), BeginUpdateCommand::s_commandName);
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(project().storepoints().size(), 2u);
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Week 1");
    EXPECT_EQ(project().getActiveLayout()->SP()->proposedDataDate(), pt::ptime(gr::date(2024, 3, 8)));

    ASSERT_TRUE(history().Undo());
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_EQ(project().storepoints().size(), 1u);
    EXPECT_TRUE(sameState(before, captureProject(project())));

    ASSERT_TRUE(history().Redo());
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Week 1");

    ASSERT_TRUE(m_document->Save());
    // Captured while the document is still open; the comparison is made once another document has
    // been loaded from the file.
    ProjectState const saved = captureProject(project());
    journey::closeProject(m_document);
    // Leaves no pointer to the closed document behind should open() fail.
    m_document = nullptr;
    open();
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_EQ(project().storepoints().size(), 2u);
    // The layout comes back on the update's storepoint, which is still the newest.
    ASSERT_NE(project().getActiveLayout()->SP(), nullptr);
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Week 1");
    EXPECT_EQ(project().getNewestStorepoint().get(), project().getActiveLayout()->SP());
    EXPECT_EQ(project().getActiveLayout()->SP()->proposedDataDate(), pt::ptime(gr::date(2024, 3, 8)));
    EXPECT_TRUE(sameState(saved, captureProject(project())));
}

// Picks the new data date and presses Begin Update as a click does, through the dialog's own handler, which
// may refuse to end the dialog; the dialog then ends as the user then leaves it, with Cancel.
class PickAndPressBeginUpdate : public wxExpectModalBase<BeginUpdateDlg, PickAndPressBeginUpdate> {
public:
    // The caller's flag is held by reference, so it must outlive the dialog call. It carries the
    // outcome out of OnInvoked, which is const.
    PickAndPressBeginUpdate(gr::date day, bool& ended) : m_day(day), m_ended(ended) {}

protected:
    int OnInvoked(BeginUpdateDlg* dialog) const override
    {
        dialog->picker()->SetValue(wx_from_ptime(pt::ptime(m_day)));
        // Setting the value from code is followed by the event a user's pick would send, marked as
        // Picked, so that the dialog's handlers for a changed date take part.
        wxCommandEvent changed(DATE_FIELD_CHANGED, BeginUpdateDlg::ID_DATE);
        changed.SetEventObject(dialog->picker());
        changed.SetInt(DateField::Picked);
        dialog->picker()->GetEventHandler()->ProcessEvent(changed);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(dialog->FindWindow(wxID_OK));
        // The skip flag is the answer read below, so it starts cleared. A handler that accepts
        // skips the event, leaving the default handling to end the dialog; one that refuses leaves
        // it unskipped.
        press.Skip(false);
        // Called directly rather than dispatched, so that the flag read afterwards is what this
        // handler left.
        dialog->OnOkClick(press);
        m_ended = press.GetSkipped();
        return m_ended ? wxID_OK : wxID_CANCEL;
    }

private:
    gr::date m_day;
    bool& m_ended;
};

// Runs the same early date twice, answered No and then Yes, and then two dates that need no
// question.
TEST_F(ManageJourney, ADataDateBeforeTheProjectStartIsQuestioned)
{
    // The project starts on 4 March 2024; the new data date lies five years before it.
    std::vector<wxString> asked;
    // The handler captures this by reference, so changing it later changes the reply without
    // installing another handler.
    int answer = wxNO;
    // The journey's own answers, until the test ends whichever way it ends.
    struct Answering {
        // Puts back the handler that SetUp installed. The object is declared after asked and
        // answer and so destroyed before them, which means the lambda is uninstalled while its
        // captures still exist.
        ~Answering() { setMessageBoxHandler(previous); }
        MessageBoxHandler previous;
    } const answering{setMessageBoxHandler(
        [&asked, &answer](wxString const& message, wxString const& caption, long style, wxWindow*) {
            asked.push_back(caption + ": " + message);
            EXPECT_NE(style & wxYES_NO, 0) << message;
            return answer;
        })};
    gr::date const early(2019, 3, 4);
    bool ended = false;
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), PickAndPressBeginUpdate(early, ended));
    // Fatal, since the checks below index asked[0].
    ASSERT_EQ(asked.size(), 1u) << "the early data date was taken without a word";
    // The question names both dates, in the dates the project shows.
    EXPECT_NE(asked[0].Find(project().formatDateTime(pt::ptime(early))), wxNOT_FOUND) << asked[0];
    EXPECT_NE(asked[0].Find(project().formatDateTime(project().getActiveLayout()->SP()->getProjectStart())),
              wxNOT_FOUND)
        << asked[0];
    EXPECT_NE(asked[0].Find("data date"), wxNOT_FOUND) << asked[0];
    // No keeps the dialog open for another date: nothing is begun.
    EXPECT_FALSE(ended);
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);

    // Yes begins the update with the date as picked.
    answer = wxYES;
    // Emptied so that the count below covers this run alone.
    asked.clear();
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), PickAndPressBeginUpdate(early, ended));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_EQ(project().getActiveLayout()->SP()->proposedDataDate(), pt::ptime(early));

    // A data date on or after the start asks nothing.
    ASSERT_TRUE(history().Undo());
    asked.clear();
    // 4 March is the boundary, equal to the project start, and 8 March lies after it.
    for (gr::date const day : {gr::date(2024, 3, 4), gr::date(2024, 3, 8)}) {
        wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), PickAndPressBeginUpdate(day, ended));
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(asked.empty()) << asked.front();
        EXPECT_TRUE(ended);
        EXPECT_EQ(project().getActiveLayout()->SP()->proposedDataDate(), pt::ptime(day));
        // Each pass must leave update mode before the next one can begin an update.
        ASSERT_TRUE(history().Undo());
    }
}

// Imports the named storepoints of the file from the manage dialog, then makes the first of them active.
class ImportAndActivate : public wxExpectModalBase<ManageStorepointsDlg, ImportAndActivate> {
public:
    // The names must not be empty: the first of them is the storepoint made active.
    ImportAndActivate(std::string path, std::vector<std::string> names)
        : m_path(std::move(path)), m_names(std::move(names))
    {
    }

protected:
    // Answers the import dialog that opens while the manage dialog is still being handled. Rows
    // are matched by name, so their order in the list does not matter.
    class Tick : public wxExpectModalBase<ImportStorepointsDlg, Tick> {
    public:
        explicit Tick(std::vector<std::string> names) : m_names(std::move(names)) {}

    protected:
        int OnInvoked(ImportStorepointsDlg* dialog) const override
        {
            // The file holds Plan A, Plan B and Plan C; all three are listed whichever are wanted.
            EXPECT_EQ(dialog->list()->GetItemCount(), 3);
            for (long row = 0; row < dialog->list()->GetItemCount(); ++row)
                for (std::string const& name : m_names)
                    if (dialog->list()->GetItemText(row).utf8_string() == name)
                        dialog->list()->CheckItem(row, true);
            return wxID_OK;
        }

    private:
        std::vector<std::string> m_names;
    };

    int OnInvoked(ManageStorepointsDlg* dialog) const override
    {
        // The import button's event is handled synchronously and brings up two dialogs, which must
        // be expected in this order: the file chooser, then the list of storepoints to tick.
        wxTEST_DIALOG(
            {
                wxCommandEvent import(wxEVT_BUTTON, ManageStorepointsDlg::ID_IMPORT);
                dialog->ProcessWindowEvent(import);
            },
            ChooseFile(m_path), Tick(m_names));
        wxListCtrl* const list = dialog->list();
        // The project's own storepoint plus the two imported ones.
        EXPECT_EQ(list->GetItemCount(), 3);
        // A layout that follows the newest storepoint is let go first, so that another can be shown.
        if (dialog->trackNewest()->GetValue()) {
            // wxCheckBox::SetValue sends no event, so one is sent by hand. A new wxCommandEvent
            // carries 0, which reads as unticked.
            dialog->trackNewest()->SetValue(false);
            wxCommandEvent untick(wxEVT_CHECKBOX, ManageStorepointsDlg::ID_TRACK_NEWEST);
            dialog->ProcessWindowEvent(untick);
        }
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row).utf8_string() == m_names.front())
                list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxCommandEvent makeActive(wxEVT_BUTTON, ManageStorepointsDlg::ID_MAKE_ACTIVE);
        dialog->ProcessWindowEvent(makeActive);
        return wxID_OK;
    }

private:
    std::string m_path;
    std::vector<std::string> m_names;
};

// The active storepoint, Plan A, is deliberately not the newest, so the update, the undo and the
// reopening must each cope with the two being different.
TEST_F(ManageJourney, ImportedStorepointIsMadeActiveUpdatedUndoneAndSurvivesTheFile)
{
    // A second project whose three storepoints share activity IDs with this one.
    std::string const otherPath = testHome() + "/ManageJourneyOther.qvx";
    {
        // The block ends this manager's life once the file is written; the import then works from
        // the file alone.
        ProjectManager other;
        other.m_title = "Other";
        for (char const* name : {"Plan A", "Plan B", "Plan C"}) {
            auto const storepoint = other.createBlankStorepoint(name, true);
            storepoint->setProjectStart(pt::ptime(gr::date(2024, 3, 4)));
            storepoint->setDataDate(pt::ptime(gr::date(2024, 3, 4)));
            Activity activity("B100", schedule::Days);
            // Three days here against two for the B100 of the main project, so the shared ID
            // stands for different data.
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(other.serializer().serialize(wxString(otherPath), false));
    }

    wxTEST_DIALOG(command(1139), ImportAndActivate(otherPath, {"Plan A", "Plan C"}));
    EXPECT_TRUE(m_captions.empty());
    // Storepoint 1, Plan A and Plan C; Plan B was not ticked.
    ASSERT_EQ(project().storepoints().size(), 3u);
    ASSERT_NE(project().getActiveLayout()->SP(), nullptr);
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Plan A");
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(project().getActiveLayout()->SP()->activityManager()->hasActivity("B100"));
    // The baseline for both comparisons below, after the undo and after reopening.
    ProjectState const imported = captureProject(project());

    // The proposal follows the newest storepoint, Plan C, and not the active Plan A. With no
    // number in that name the sequence starts at 1.
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), StartUpdate(gr::date(2024, 3, 8), "Week 1", "Plan C 1"));
    EXPECT_TRUE(project().isUpdateMode());
    EXPECT_EQ(project().storepoints().size(), 4u);
    ASSERT_TRUE(history().Undo());
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_TRUE(sameState(imported, captureProject(project())));

    // Saved after the undo, so the file is expected to hold the imported state without the update.
    ASSERT_TRUE(m_document->Save());
    journey::closeProject(m_document);
    m_document = nullptr;
    open();
    EXPECT_TRUE(sameState(imported, captureProject(project())));
    ASSERT_NE(project().getActiveLayout()->SP(), nullptr);
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Plan A");
}

// Records progress up to today through the dialog's own OK.
class UpdateToToday : public wxExpectModalBase<UpdateOnSchedDlg, UpdateToToday> {
protected:
    // The OK event goes through the dialog's own handling first, and the returned wxID_OK then
    // ends the call. Today is the day set by the fixture's m_clock.
    int OnInvoked(UpdateOnSchedDlg* dialog) const override
    {
        dialog->m_today->SetValue(true);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog);
        dialog->ProcessWindowEvent(ok);
        return wxID_OK;
    }
};

// Collects the relationships whose two ends are both among the given activities. Passing every
// activity of the active storepoint therefore counts all its relationships, 2 for the chain SetUp
// builds.
std::size_t relationshipCount(ProjectManager& project)
{
    ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    std::vector<Relationship> among;
    manager.getActivityInterconnectedRelationships(all, among);
    return among.size();
}

// Reads the menu as the program last left it, without refreshing it first. The id must belong to
// the Schedule menu, as the found item is dereferenced unchecked.
bool scheduleItemEnabled(ProjectView* view, int id)
{
    return view->m_scheduleMenu->FindItem(id)->IsEnabled();
}

// Journey: an update begun with a new storepoint, edited, updated on schedule and cancelled leaves the project
// as it started; begun again and ended, it survives the file.
TEST_F(ManageJourney, CancelledUpdateLeavesTheStartAndAnEndedOneSurvivesTheFile)
{
    ProjectState const start = captureProject(project());
    ASSERT_EQ(relationshipCount(project()), 2u);

    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), StartUpdate(gr::date(2024, 3, 8), "Week 1"));
    ASSERT_TRUE(project().isUpdateMode());
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Week 1");
    EXPECT_FALSE(scheduleItemEnabled(m_view, ProjectView::ID_BEGIN_UPDATE));
    EXPECT_TRUE(scheduleItemEnabled(m_view, ProjectView::ID_CANCEL_UPDATE));

    // An edit inside the update: every relationship of the selection goes.
    command(1046);
    command(1060);
    // Down from the 2 asserted at the start, which shows that the edit really took place before
    // the cancel has to reverse it.
    EXPECT_EQ(relationshipCount(project()), 0u);
    wxTEST_DIALOG(command(ProjectView::ID_UPDATE_ON_SCHEDULE), UpdateToToday());
    // The project opened with its data date on 4 March and the clock stands at 6 March, so the
    // update has to move it forward.
    EXPECT_GT(project().getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2024, 3, 4)));
    // Begin Update, the removal of the relationships and the update on schedule.
    ASSERT_EQ(history().GetCommands().GetCount(), 3u);

    command(ProjectView::ID_CANCEL_UPDATE);
    EXPECT_TRUE(m_captions.empty());
    EXPECT_FALSE(project().isUpdateMode());
    // One cancel reverses all three commands, the edits made inside the update included.
    EXPECT_TRUE(sameState(start, captureProject(project())));
    EXPECT_TRUE(scheduleItemEnabled(m_view, ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(scheduleItemEnabled(m_view, ProjectView::ID_END_UPDATE));
    // Only the Begin Update is left, to be redone.
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_FALSE(history().CanUndo());
    EXPECT_TRUE(history().CanRedo());

    // The default proposal "Storepoint 2" is expected again, because the cancelled update's
    // storepoint is gone and its name was never taken.
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), StartUpdate(gr::date(2024, 3, 8), "Week 1"));
    ASSERT_TRUE(project().isUpdateMode());
    command(ProjectView::ID_END_UPDATE);
    EXPECT_FALSE(project().isUpdateMode());
    // The picked date was the proposed data date during the update; ending the update makes it the
    // data date.
    EXPECT_EQ(project().getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2024, 3, 8)));
    EXPECT_EQ(project().storepoints().size(), 2u);
    EXPECT_TRUE(scheduleItemEnabled(m_view, ProjectView::ID_BEGIN_UPDATE));

    ASSERT_TRUE(m_document->Save());
    // Taken after ending and saving, so the reopened project is measured against the finished
    // update.
    ProjectState const ended = captureProject(project());
    journey::closeProject(m_document);
    m_document = nullptr;
    open();
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_EQ(project().getActiveLayout()->SP()->name(), "Week 1");
    EXPECT_EQ(project().getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2024, 3, 8)));
    EXPECT_TRUE(scheduleItemEnabled(m_view, ProjectView::ID_BEGIN_UPDATE));
    // With no update running after the load, the menu must offer Begin Update and not Cancel
    // Update, as it did before the first one.
    EXPECT_FALSE(scheduleItemEnabled(m_view, ProjectView::ID_CANCEL_UPDATE));
    EXPECT_TRUE(sameState(ended, captureProject(project())));
}

} // namespace

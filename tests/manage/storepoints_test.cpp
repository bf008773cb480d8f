// The storepoint dialogs: the shared list order, managing (activate, follow the newest, rename, delete,
// import), creating a copy or a blank storepoint, the delete confirmation and the import picker, through
// real views.

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "manage/createstorepoint.h"
#include "manage/deletestorepoint.h"
#include "manage/importstorepoints.h"
#include "manage/managedialogsimpl.h"
#include "manage/managestorepoints.h"
#include "manage/storepointlist.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "tests/support/choosefile.h"
#include "tests/support/logcapture.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

using Names = std::vector<std::string>;
using StorepointPtr = std::shared_ptr<Storepoint>;

// Ends the dialog with the code as soon as it is shown.
template <class Dialog>
class Ends : public wxExpectModalBase<Dialog, Ends<Dialog>> {
public:
    explicit Ends(int code) : m_code(code) {}

protected:
    // The testing hook returns this as the result of ShowModal, so the dialog is constructed but
    // never waits for a user. Its own button handlers do not run; a test that needs one has to
    // send the event itself.
    int OnInvoked(Dialog*) const override { return m_code; }

private:
    int m_code;
};

// Throws for an impossible date, so callers that count months have to stay within 1 to 12.
pt::ptime moment(int year, int month, int day, int hour = 0)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour));
}

TEST(StorepointOrderTest, HeaderClicksAlternateAndEqualKeysStayInCreationOrder)
{
    // A "Beta" oldest, B "Alpha", C "Beta" newest; data dates B, C, A.
    auto make = [](char const* name, pt::ptime created, pt::ptime dataDate) {
        auto storepoint = std::make_shared<Storepoint>(name, nullptr, false);
        storepoint->setCreationTime(created);
        storepoint->setDataDate(dataDate);
        return storepoint;
    };
    StorepointPtr const a = make("Beta", moment(2024, 1, 1), moment(2024, 3, 3));
    StorepointPtr const b = make("Alpha", moment(2024, 1, 2), moment(2024, 3, 1));
    StorepointPtr const c = make("Beta", moment(2024, 1, 3), moment(2024, 3, 2));
    struct Case {
        // Column 0 sorts by name, 1 by data date and 2 by creation time. A first click on a new
        // column sorts upwards and a second click on it turns the order round. Creation time
        // upwards is already the initial order, so a single click on column 2 gives CBA.
        std::vector<int> clicks;
        // The two Betas show the tie rule: {0} gives BAC and {0, 0} gives ACB, with A before C
        // both ways, since turning the names round must not turn equal ones round. In {0, 7} the
        // unknown column changes nothing, and in {0, 2} creation time starts upwards again because
        // the last click was on another column.
        std::string order;
    } const cases[] = {
        {{}, "ABC"},    {{2}, "CBA"},    {{2, 2}, "ABC"}, {{0}, "BAC"},
        {{0, 0}, "ACB"}, {{1}, "BCA"},   {{1, 1}, "ACB"}, {{0, 7}, "BAC"}, {{0, 2}, "ABC"},
    };
    for (Case const& c_ : cases) {
        StorepointOrder order = initial_storepoint_order();
        for (int column : c_.clicks)
            order = clicked_storepoint_order(order, column);
        std::string shown;
        // The input is newest first, so a sort that left it untouched would show CBA and fail the
        // case without clicks.
        for (auto const& storepoint : ordered_storepoints({c, b, a}, order))
            shown += storepoint == a ? 'A' : storepoint == b ? 'B' : 'C';
        EXPECT_EQ(shown, c_.order) << ::testing::PrintToString(c_.clicks);
    }
}

class StorepointDialogsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        installManageDialogs();
    }
    void TearDown() override
    {
        // The prompt and the manage hook are reached through free functions rather than members,
        // so they would outlast this fixture and reach later tests if they were not cleared.
        lagDatePrompt() = nullptr;
        viewDialogs().manage = nullptr;
        ViewFixture::TearDown();
    }
    // Storepoints created a month apart in the order given, the last the newest and shown; the layout does not
    // follow the newest unless asked. Each starts on Saturday 2 March 2024.
    void openPlan(Names const& names, bool trackNewest = false)
    {
        ProjectManager project;
        project.m_title = "Storepoints";
        int month = 1;
        for (std::string const& name : names) {
            auto const storepoint = project.createBlankStorepoint(wxString::FromUTF8(name), true);
            // The counter gives distinct times in name order: with {"Old", "New"}, Old is created
            // on 1 January 2023 with data date 1 March 2024, and New on 1 February 2023 with data
            // date 2 March 2024.
            storepoint->setCreationTime(moment(2023, month, 1, 9));
            storepoint->setProjectStart(moment(2024, 3, 2));
            storepoint->setDataDate(moment(2024, 3, month));
            ++month;
        }
        // The last storepoint is chosen explicitly with tracking off, and the requested value is
        // set afterwards, so a plan opens on the same storepoint with either setting.
        project.getActiveLayout()->setTrackNewest(false);
        project.getActiveLayout()->setActiveStorepoint(project.storepoints().back(), true);
        project.getActiveLayout()->setTrackNewest(trackNewest);
        ASSERT_NE(open(project), nullptr);
        // Starts from an unmodified document, so a later IsModified() reports what the test itself
        // did.
        m_document->Modify(false);
    }
    void closePlan()
    {
        // Passing true closes the document even if it has changes. The manager destroys a document
        // it closes, so the pointer is dropped at once, and a loop can then open a fresh plan for
        // its next case.
        m_manager->CloseDocument(m_document, true);
        m_document = nullptr;
        settle();
    }
    ProjectManager& project() const { return *m_document->PM(); }
    LayoutData& layout() const { return *project().getActiveLayout(); }
    // Returns the first match, or null when there is none; the tests rely on the null to show that
    // a storepoint was deleted or never imported.
    StorepointPtr storepoint(std::string const& name) const
    {
        for (auto const& storepoint : project().storepoints())
            if (storepoint->name() == wxString::FromUTF8(name))
                return storepoint;
        return nullptr;
    }
    static Names rows(wxListCtrl const& list)
    {
        Names names;
        for (long row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row).utf8_string());
        return names;
    }
    static long rowOf(wxListCtrl const& list, std::string const& name)
    {
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row).utf8_string() == name)
                return row;
        return -1;
    }
    static std::string tinted(wxListCtrl const& list)
    {
        // The names of the tinted rows are joined, so a stale second tint shows up as well:
        // "BaseWeek 2" would not equal "Week 2".
        std::string names;
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemBackgroundColour(row) == wxColour(240, 255, 240))
                names += list.GetItemText(row).utf8_string();
        return names;
    }
    static void select(wxDialog& dialog, wxListCtrl& list, std::string const& name)
    {
        long const row = rowOf(list, name);
        ASSERT_GE(row, 0) << name;
        list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The event is sent explicitly so that the dialog's handler runs with this row, whether or
        // not setting the state raised an event of its own.
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list.GetId());
        selected.m_itemIndex = row;
        selected.SetEventObject(&list);
        dialog.ProcessWindowEvent(selected);
    }
    static void clickHeader(wxDialog& dialog, wxListCtrl& list, int column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, list.GetId());
        // The handler learns the clicked column from this field alone, counted from 0.
        click.m_col = column;
        click.SetEventObject(&list);
        dialog.ProcessWindowEvent(click);
    }
    static void press(wxDialog& dialog, int id)
    {
        // The event goes straight to the dialog, so the button's enabled state does not hold it
        // back. Tests have to check that state separately with enabled().
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    static bool enabled(wxDialog& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
    // Runs the action with the view's updates held back; the hint flags it gathered.
    template <typename Action>
    unsigned hintsOf(Action const& action)
    {
        m_view->updateFreeze();
        action();
        // Read before the thaw, while the updates are still held back. A result of 0 means the
        // action asked for no update.
        unsigned const flags = m_view->pendingHints().m_flags;
        m_view->updateThaw();
        return flags;
    }
};

TEST_F(StorepointDialogsTest, ManageListsOldestFirstAndEnablesButtonsBySelection)
{
    struct Case {
        Names storepoints;
        bool trackNewest;
        bool select;
        // Rename needs just a selection. Delete also needs a second storepoint, so that one
        // remains. Make active needs a selection and tracking switched off, and stays enabled for
        // a storepoint that is already the active one, as the first case shows.
        bool del, rename, makeActive;
    } const cases[] = {
        {{"Only"}, false, true, false, true, true},
        {{"Only"}, false, false, false, false, false},
        {{"Old", "New"}, false, true, true, true, true},
        {{"Old", "New"}, true, true, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.storepoints) + (c.trackNewest ? " tracking" : "") +
                     (c.select ? " selected" : ""));
        openPlan(c.storepoints, c.trackNewest);
        ManageStorepointsDlg dialog(m_view, nullptr);
        EXPECT_EQ(rows(*dialog.list()), c.storepoints);
        EXPECT_EQ(tinted(*dialog.list()), c.storepoints.back());
        EXPECT_EQ(dialog.trackNewest()->GetValue(), c.trackNewest);
        if (c.select)
            select(dialog, *dialog.list(), c.storepoints.front());
        EXPECT_EQ(enabled(dialog, ManageStorepointsDlg::ID_DELETE), c.del);
        EXPECT_EQ(enabled(dialog, ManageStorepointsDlg::ID_RENAME), c.rename);
        EXPECT_EQ(enabled(dialog, ManageStorepointsDlg::ID_MAKE_ACTIVE), c.makeActive);
        // Create and import do not depend on the selection, so they are expected to be enabled in
        // every case.
        EXPECT_TRUE(enabled(dialog, ManageStorepointsDlg::ID_CREATE));
        EXPECT_TRUE(enabled(dialog, ManageStorepointsDlg::ID_IMPORT));
        // The dialog is a local of the loop body and is destroyed after the document and its view
        // are closed, so its destructor must not need them.
        closePlan();
    }
}

TEST_F(StorepointDialogsTest, ManageSortsByHeaderAndClearsTheSelection)
{
    openPlan({"b", "c", "a"});
    ManageStorepointsDlg dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "c");
    // The list opens oldest first as b, c, a. Creation time is already the sort column, so one
    // click turns it round.
    clickHeader(dialog, *dialog.list(), 2);
    EXPECT_EQ(rows(*dialog.list()), (Names{"a", "c", "b"}));
    // "c" is in row 1 both before and after the sort, yet the selection must still go: sorting
    // clears it without regard to where the storepoint ends up.
    EXPECT_EQ(selected_row(*dialog.list()), -1);
    EXPECT_FALSE(enabled(dialog, ManageStorepointsDlg::ID_RENAME));
    // A different column starts upwards, whatever direction the previous one had; the second click
    // on it gives the reverse.
    clickHeader(dialog, *dialog.list(), 0);
    EXPECT_EQ(rows(*dialog.list()), (Names{"a", "b", "c"}));
    clickHeader(dialog, *dialog.list(), 0);
    EXPECT_EQ(rows(*dialog.list()), (Names{"c", "b", "a"}));
}

TEST_F(StorepointDialogsTest, MakeActiveAndFollowingTheNewestChangeTheLayoutNotTheDocument)
{
    openPlan({"Base", "Week 1", "Week 2"});
    ManageStorepointsDlg dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "Base");
    // Cleared after the selection, so the modified flag checked below comes from the button press.
    layout().setModified(false);
    // The same flag value is expected wherever these tests change the storepoints or the active
    // one: activating, tracking, renaming, deleting, creating and importing.
    EXPECT_EQ(hintsOf([&] { press(dialog, ManageStorepointsDlg::ID_MAKE_ACTIVE); }), 0x180Cu);
    EXPECT_EQ(layout().SP(), storepoint("Base").get());
    // The comparison moves along with the active storepoint: the new one is compared and the one
    // it replaces no longer is.
    EXPECT_TRUE(layout().isCompared(storepoint("Base")));
    EXPECT_FALSE(layout().isCompared(storepoint("Week 2")));
    EXPECT_TRUE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(tinted(*dialog.list()), "Base");

    dialog.trackNewest()->SetValue(true);
    // Setting a check box from code raises no event, so the click is sent separately, with the new
    // state in its integer value.
    wxCommandEvent checked(wxEVT_CHECKBOX, ManageStorepointsDlg::ID_TRACK_NEWEST);
    checked.SetInt(1);
    EXPECT_EQ(hintsOf([&] { dialog.ProcessWindowEvent(checked); }), 0x180Cu);
    EXPECT_TRUE(layout().getTrackNewest());
    // Week 2 has the latest creation time, 1 March 2023, so switching tracking on leaves Base at
    // once.
    EXPECT_EQ(layout().SP(), storepoint("Week 2").get());
    EXPECT_EQ(tinted(*dialog.list()), "Week 2");
    select(dialog, *dialog.list(), "Base");
    EXPECT_FALSE(enabled(dialog, ManageStorepointsDlg::ID_MAKE_ACTIVE));
    EXPECT_FALSE(m_document->IsModified());
    // Which storepoint is shown belongs to the layout, so neither change marks the document as
    // modified or leaves a command to undo.
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

TEST_F(StorepointDialogsTest, RenameTakesANonEmptyLabelUnlessTheEditWasCancelled)
{
    struct Case {
        char const* label;
        bool cancelled;
        char const* name;
        bool modified;
        unsigned hints;
        // An accepted label is vetoed too: the dialog renames the storepoint and updates the row
        // itself instead of letting the control write the text. A cancelled edit is left alone,
        // and its typed text is ignored.
        bool vetoed;
    } const cases[] = {
        {"Baseline", false, "Baseline", true, 0x180Cu, true},
        {"", false, "Base", false, 0u, true},
        {"Typed then cancelled", true, "Base", false, 0u, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        openPlan({"Base", "Week 1"});
        ManageStorepointsDlg dialog(m_view, nullptr);
        select(dialog, *dialog.list(), "Base");
        wxListEvent ended(wxEVT_LIST_END_LABEL_EDIT, ManageStorepointsDlg::ID_STOREPOINTS);
        ended.m_itemIndex = rowOf(*dialog.list(), "Base");
        // The handler reads the new label from the event's item; nothing is typed into the
        // control.
        ended.m_item.m_text = c.label;
        ended.SetEditCanceled(c.cancelled);
        ended.SetEventObject(dialog.list());
        EXPECT_EQ(hintsOf([&] { dialog.ProcessWindowEvent(ended); }), c.hints);
        // Base was created first, so front() still finds it once its name has changed.
        EXPECT_EQ(project().storepoints().front()->name(), c.name);
        EXPECT_EQ(m_document->IsModified(), c.modified);
        EXPECT_EQ(!ended.IsAllowed(), c.vetoed);
        EXPECT_EQ(rowOf(*dialog.list(), c.name) >= 0, true);
        closePlan();
    }
}

TEST_F(StorepointDialogsTest, DeleteAsksFirstAndTheNewestRemainingTakesOverTheActiveOne)
{
    openPlan({"Base", "Week 1", "Week 2"});
    ManageStorepointsDlg dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "Week 2");
    wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_DELETE), Ends<DeleteStorepointDlg>(wxID_CANCEL));
    EXPECT_EQ(project().storepoints().size(), 3u);
    EXPECT_FALSE(m_document->IsModified());

    // Selected again so that the second attempt does not depend on what the cancelled one left
    // selected.
    select(dialog, *dialog.list(), "Week 2");
    unsigned const hints = hintsOf([&] {
        wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_DELETE), Ends<DeleteStorepointDlg>(wxID_OK));
    });
    EXPECT_EQ(hints, 0x180Cu);
    EXPECT_EQ(project().storepoints().size(), 2u);
    EXPECT_EQ(storepoint("Week 2"), nullptr);
    EXPECT_TRUE(m_document->IsModified());
    // The deleted storepoint was the active one. Of the two that remain, Week 1 was created in
    // February 2023 and Base in January, so Week 1 takes over.
    EXPECT_EQ(layout().SP(), storepoint("Week 1").get());
    EXPECT_EQ(rows(*dialog.list()), (Names{"Base", "Week 1"}));
    EXPECT_EQ(tinted(*dialog.list()), "Week 1");
}

TEST_F(StorepointDialogsTest, DeleteConfirmationShowsTheDataDateAndTheCreationTime)
{
    auto const storepoint = std::make_shared<Storepoint>("Week 9", nullptr, false);
    storepoint->setDataDate(moment(2024, 3, 4));
    storepoint->setCreationTime(moment(2024, 3, 1, 15));
    DeleteStorepointDlg dialog(storepoint, nullptr);
    EXPECT_EQ(dialog.nameLabel()->GetLabel(), "Week 9");
    EXPECT_EQ(dialog.nameLabel()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The date formats follow the locale, so the expected text is formatted here in the same way
    // rather than written out.
    EXPECT_EQ(dialog.dataDateLabel()->GetLabel(), wxDateTime(4, wxDateTime::Mar, 2024).Format("%x"));
    EXPECT_EQ(dialog.createdLabel()->GetLabel(), wxDateTime(1, wxDateTime::Mar, 2024, 15).Format("%c"));
    // A time the toolkit cannot hold shows as nothing rather than failing.
    EXPECT_EQ(storepoint_time_text(pt::ptime(pt::not_a_date_time), true), "");
}

TEST_F(StorepointDialogsTest, CreateProposesTheNextFreeNameAndEnablesCreateByTheRule)
{
    struct Case {
        Names storepoints;
        // The storepoint opened last is the active one, and the proposal builds on its name. After
        // "Storepoint 3" the number 4 is already taken, which gives 5; a name without a number
        // gets 1.
        char const* proposed;
    } const cases[] = {
        {{"Storepoint 4", "Storepoint 3"}, "Storepoint 5"},
        {{"Baseline"}, "Baseline 1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.proposed);
        openPlan(c.storepoints);
        CreateStorepoint dialog(m_view, layout().getActiveStorepoint(), nullptr);
        EXPECT_EQ(dialog.name()->GetValue(), c.proposed);
        // The storepoint handed to the constructor is preselected as the one to copy.
        EXPECT_EQ(selected_row(*dialog.list()), rowOf(*dialog.list(), c.storepoints.back()));
        EXPECT_EQ(dialog.calendar()->GetStringSelection(), "7 Day");
        EXPECT_TRUE(enabled(dialog, wxID_OK));
        // Unlike the radio buttons below, a text control raises its change event when its value is
        // set from code, so the button follows without an event being sent.
        dialog.name()->SetValue("");
        EXPECT_FALSE(enabled(dialog, wxID_OK));
        dialog.name()->SetValue("x");
        EXPECT_TRUE(enabled(dialog, wxID_OK));
        // Sorting drops the selection, and a copy without a source cannot be created even though
        // the name is filled in.
        clickHeader(dialog, *dialog.list(), 0);
        EXPECT_FALSE(enabled(dialog, wxID_OK));
        dialog.blankChoice()->SetValue(true);
        // Setting a radio button from code raises no event, so the handler that switches the
        // controls over has to be triggered.
        wxCommandEvent blank(wxEVT_RADIOBUTTON, CreateStorepoint::ID_BLANK);
        dialog.ProcessWindowEvent(blank);
        EXPECT_TRUE(enabled(dialog, wxID_OK));
        EXPECT_FALSE(dialog.list()->IsEnabled());
        EXPECT_TRUE(dialog.calendar()->IsEnabled());
        dialog.cloneChoice()->SetValue(true);
        wxCommandEvent clone(wxEVT_RADIOBUTTON, CreateStorepoint::ID_CLONE);
        dialog.ProcessWindowEvent(clone);
        // Going back to copying does not restore the selection lost by the sort, so the source is
        // still lacking.
        EXPECT_FALSE(enabled(dialog, wxID_OK));
        EXPECT_FALSE(m_document->IsModified());
        closePlan();
    }
}

TEST_F(StorepointDialogsTest, CreateCopiesOrStartsBlankOnTheCalendarsFirstWorkingDay)
{
    // The clock is pinned to a Wednesday that no case expects as a start, so a start date taken
    // from the clock would fail.
    schedule::ScopedClock clock(moment(2024, 3, 6, 10));
    struct Case {
        char const* what;
        bool blank;
        char const* calendar;
        pt::ptime start;
    } const cases[] = {
        {"copy", false, "", moment(2024, 3, 2)},
        {"blank on 5 Day: Saturday to Monday", true, "5 Day", moment(2024, 3, 4)},
        {"blank on 7 Day: the Saturday", true, "7 Day", moment(2024, 3, 2)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        openPlan({"Base", "Week 1"});
        // Base is deliberately not the active storepoint. Its data date is 1 March and that of
        // Week 1 is 2 March, so copying the active one instead of the given source would show in
        // the checks below.
        StorepointPtr const source = storepoint("Base");
        CreateStorepoint dialog(m_view, source, nullptr);
        dialog.name()->SetValue("Made");
        if (c.blank) {
            dialog.blankChoice()->SetValue(true);
            wxCommandEvent blank(wxEVT_RADIOBUTTON, CreateStorepoint::ID_BLANK);
            dialog.ProcessWindowEvent(blank);
            dialog.calendar()->SetStringSelection(c.calendar);
        }
        ASSERT_TRUE(enabled(dialog, wxID_OK));
        EXPECT_EQ(hintsOf([&] { press(dialog, wxID_OK); }), 0x180Cu);
        StorepointPtr const made = storepoint("Made");
        ASSERT_TRUE(made);
        EXPECT_EQ(layout().SP(), made.get());
        // Week 1 was active before, so its comparison has to end when the new storepoint takes
        // over.
        EXPECT_FALSE(layout().isCompared(storepoint("Week 1")));
        EXPECT_TRUE(m_document->IsModified());
        EXPECT_EQ(made->getProjectStart(), c.start);
        if (c.blank) {
            // A blank storepoint has no progress to carry over: its data date and proposed data
            // date equal its start, and it has no parent. It is not empty, though, since it
            // already holds an activity "10".
            EXPECT_EQ(made->dataDate(), c.start);
            EXPECT_EQ(made->proposedDataDate(), c.start);
            EXPECT_EQ(made->parentUuid(), boost::uuids::nil_uuid());
            ASSERT_TRUE(made->activityManager()->getDefaultCalendar());
            EXPECT_EQ(made->activityManager()->getDefaultCalendar()->name(), c.calendar);
            EXPECT_TRUE(made->activityManager()->hasActivity("10"));
        } else {
            // A copy records its source as parent and keeps the source's data date.
            EXPECT_EQ(made->parentUuid(), source->uuid());
            EXPECT_EQ(made->dataDate(), source->dataDate());
        }
        // Creating marks the document as modified but leaves nothing on the command processor to
        // undo.
        EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);
        closePlan();
    }
}

TEST_F(StorepointDialogsTest, CreateFromTheManageDialogAndTheScheduleMenu)
{
    openPlan({"Base", "Week 1"});
    ManageStorepointsDlg dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "Base");
    // Returning wxID_OK alone would create nothing, so this expectation sends the OK press to the
    // dialog itself and lets its handler add the storepoint.
    class Expect : public wxExpectModalBase<CreateStorepoint, Expect> {
    protected:
        int OnInvoked(CreateStorepoint* create) const override
        {
            // The name builds on the selected Base, not on the active Week 1, which shows that the
            // manage dialog passes its selection on.
            EXPECT_EQ(create->name()->GetValue(), "Base 1");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            create->ProcessWindowEvent(ok);
            return wxID_OK;
        }
    };
    wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_CREATE), Expect());
    // Created just now, it is the newest and so comes last in the oldest-first list, and it
    // becomes the active one.
    EXPECT_EQ(rows(*dialog.list()).back(), "Base 1");
    EXPECT_EQ(tinted(*dialog.list()), "Base 1");

    wxTEST_DIALOG(
        {
            wxCommandEvent event(wxEVT_MENU, 1138);
            m_view->ProcessEvent(event);
        },
        Ends<CreateStorepoint>(wxID_CANCEL));
    // Two were opened and one was created; the cancelled dialog from the menu adds none.
    EXPECT_EQ(project().storepoints().size(), 3u);
    EXPECT_TRUE(m_captions.empty());
}

TEST(ImportStorepointsTest, CopiesTakeNewIdentitiesKeepParentsAmongThemAndShiftClashingTimes)
{
    schedule::ScopedClock clock(moment(2024, 5, 1, 8));
    LogCapture log;
    ProjectManager project;
    auto const here = project.createBlankStorepoint("Here", false);
    here->setCreationTime(moment(2024, 3, 1, 9));
    auto const before = project.createBlankStorepoint("Before", false);
    // Placed one microsecond before Here, so that a time moved down once to avoid Here runs
    // straight into this one.
    before->setCreationTime(moment(2024, 3, 1, 9) - pt::microseconds(1));

    ProjectManager other;
    auto const parent = other.createBlankStorepoint("Parent", false);
    parent->setCreationTime(moment(2024, 3, 1, 9));
    auto const child = other.createBlankStorepoint("Child", false);
    // The child is passed to the import ahead of its parent, so its link can be right only if it
    // does not depend on the parent being copied first.
    child->setParentUuid(parent->uuid());
    child->setCreationTime(moment(2024, 2, 1));
    auto const orphan = other.createBlankStorepoint("Orphan", false);
    // This parent exists in the receiving project but is not among the imported storepoints, so
    // the copy must lose the link rather than attach to Here.
    orphan->setParentUuid(here->uuid());
    orphan->setCreationTime(pt::ptime(pt::not_a_date_time));
    orphan->activityManager()->setProjectStart(moment(2024, 3, 4));

    auto const added = import_storepoints(project, {child, parent, orphan});
    ASSERT_EQ(added.size(), 3u);
    ASSERT_EQ(project.storepoints().size(), 5u);
    EXPECT_EQ(added[0]->name(), "Child");
    EXPECT_EQ(added[1]->name(), "Parent");
    EXPECT_EQ(added[2]->name(), "Orphan");
    for (auto const& copy : added) {
        EXPECT_TRUE(project.hasStorepoint(copy));
        EXPECT_EQ(copy->projectManager(), &project);
        for (auto const& source : other.storepoints())
            EXPECT_NE(copy->uuid(), source->uuid());
    }
    // The link leads to the parent's copy, not to the original's identity, which does not exist in
    // this project.
    EXPECT_EQ(added[0]->parentUuid(), added[1]->uuid());
    EXPECT_EQ(added[2]->parentUuid(), boost::uuids::nil_uuid());
    EXPECT_EQ(added[0]->creationTime(), moment(2024, 2, 1));
    // Two clashes: with Here, then with Before.
    EXPECT_EQ(added[1]->creationTime(), moment(2024, 3, 1, 9) - pt::microseconds(2));
    EXPECT_EQ(log.count("identical creation time"), 2u);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Storepoint 'Parent' has identical creation time to 'Here': "
                                                 "20240301T090000. Shifting down a microsecond."));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Storepoint 'Parent' has identical creation time to 'Before': "
                                                 "20240301T085959.999999. Shifting down a microsecond."));
    // A time that cannot be moved takes the clock's.
    EXPECT_EQ(added[2]->creationTime(), moment(2024, 5, 1, 8));
    EXPECT_EQ(added[2]->getProjectStart(), moment(2024, 3, 4));

    // The same storepoint imported again lands a microsecond before its twin.
    auto const again = import_storepoints(project, {child});
    ASSERT_EQ(again.size(), 1u);
    // The twin holds midnight on 1 February, so this copy gets 23:59:59.999999 on 31 January.
    EXPECT_EQ(again[0]->creationTime(), moment(2024, 2, 1) - pt::microseconds(1));
    EXPECT_NE(again[0]->uuid(), added[0]->uuid());
}

TEST_F(StorepointDialogsTest, ImportPickerKeepsTicksWhenSortedAndListsThemInTheOrderShown)
{
    ProjectManager other;
    for (char const* name : {"c", "a", "b"})
        other.createBlankStorepoint(name, false);
    int second = 0;
    for (auto const& storepoint : other.storepoints())
        storepoint->setCreationTime(moment(2024, 1, 1) + pt::seconds(second++));
    struct Case {
        char const* title;
        bool labelShown;
    } const cases[] = {{"Other plan", true}, {"", false}};
    for (Case const& c : cases) {
        other.m_title = c.title;
        // The project is already in memory and the path need not exist: it supplies just the file
        // name for the label.
        ImportStorepointsDlg dialog(&other, "/somewhere/else/Other.qvx", nullptr);
        EXPECT_EQ(dialog.projectLabel()->IsShown(), c.labelShown);
        if (c.labelShown) {
            EXPECT_EQ(dialog.projectLabel()->GetLabel(), c.title);
        }
        EXPECT_EQ(dialog.fileLabel()->GetLabel(), "Other.qvx");
        EXPECT_EQ(rows(*dialog.list()), (Names{"c", "a", "b"}));
        EXPECT_FALSE(enabled(dialog, wxID_OK));
        EXPECT_TRUE(dialog.importList().empty());
        for (char const* name : {"b", "c"})
            dialog.list()->CheckItem(rowOf(*dialog.list(), name), true);
        // Called directly so that the button reflects the ticks, however they were set.
        dialog.syncButtons();
        EXPECT_TRUE(enabled(dialog, wxID_OK));
        clickHeader(dialog, *dialog.list(), 0);
        EXPECT_EQ(rows(*dialog.list()), (Names{"a", "b", "c"}));
        // Rows 0 and 2 were ticked, holding c and b. After the sort row 0 holds a, so a tick there
        // would mean that ticks stay with rows instead of moving with their storepoints.
        EXPECT_FALSE(dialog.list()->IsItemChecked(0));
        Names chosen;
        for (auto const& storepoint : dialog.importList())
            chosen.push_back(storepoint->name().utf8_string());
        EXPECT_EQ(chosen, (Names{"b", "c"}));
        clickHeader(dialog, *dialog.list(), 0);
        chosen.clear();
        for (auto const& storepoint : dialog.importList())
            chosen.push_back(storepoint->name().utf8_string());
        // The import list follows the rows as shown, so turning the sort round reverses it while
        // the ticks stay the same.
        EXPECT_EQ(chosen, (Names{"c", "b"}));
        for (long row = 0; row < dialog.list()->GetItemCount(); ++row)
            dialog.list()->CheckItem(row, false);
        dialog.syncButtons();
        EXPECT_FALSE(enabled(dialog, wxID_OK));
    }
}

// Ticks the named storepoints and imports them.
class TickAndImport : public wxExpectModalBase<ImportStorepointsDlg, TickAndImport> {
public:
    explicit TickAndImport(Names names) : m_names(std::move(names)) {}

protected:
    int OnInvoked(ImportStorepointsDlg* dialog) const override
    {
        // Names that are not in the list are passed over silently, so the test has to check
        // afterwards that the storepoints it wanted were imported.
        for (long row = 0; row < dialog->list()->GetItemCount(); ++row)
            for (std::string const& name : m_names)
                if (dialog->list()->GetItemText(row).utf8_string() == name)
                    dialog->list()->CheckItem(row, true);
        return wxID_OK;
    }

private:
    Names m_names;
};

TEST_F(StorepointDialogsTest, ImportFromAnotherFileAddsTheTickedStorepointsOrNothingWhenItCannotBeRead)
{
    openPlan({"Base"});
    ProjectManager other;
    other.m_title = "Other";
    for (char const* name : {"Week 1", "Week 2", "Week 3"}) {
        auto const storepoint = other.createBlankStorepoint(name, true);
        storepoint->setProjectStart(moment(2024, 3, 4));
    }
    std::string const otherPath = path("Other.qvx");
    // The import reads from disk, so the other project has to be written to a real file first.
    ASSERT_TRUE(other.serializer().serialize(wxString(otherPath), false));
    std::string const brokenPath = path("Broken.qvx");
    {
        wxFFile broken(brokenPath, "w");
        // The header line is followed by XML that stops inside open elements, so the file is found
        // and opened but cannot be parsed.
        broken.Write("QVX!!!!|VERSION=4.5|COMPRESSION=no|!!!!XVQ\n<project version=\"4.5\"><storepoints>");
    }

    ManageStorepointsDlg dialog(m_view, nullptr);
    wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_IMPORT), ChooseFile(brokenPath));
    // The unreadable file raises one message and the picker is not reached; the project stays as
    // it was.
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Import Storepoints"}));
    EXPECT_EQ(project().storepoints().size(), 1u);
    EXPECT_FALSE(m_document->IsModified());

    // The expectations are met in the order given: the file dialog first, then the picker.
    wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_IMPORT), ChooseFile(otherPath),
                  Ends<ImportStorepointsDlg>(wxID_CANCEL));
    EXPECT_EQ(project().storepoints().size(), 1u);

    unsigned const hints = hintsOf([&] {
        wxTEST_DIALOG(press(dialog, ManageStorepointsDlg::ID_IMPORT), ChooseFile(otherPath),
                      TickAndImport({"Week 1", "Week 3"}));
    });
    EXPECT_EQ(hints, 0x180Cu);
    EXPECT_TRUE(m_document->IsModified());
    // Base plus the two ticked storepoints; Week 2 was not ticked and stays out.
    EXPECT_EQ(rows(*dialog.list()).size(), 3u);
    ASSERT_TRUE(storepoint("Week 1") && storepoint("Week 3"));
    EXPECT_EQ(storepoint("Week 2"), nullptr);
    // Importing refreshes the views but leaves the active storepoint alone, unlike creating one.
    EXPECT_EQ(layout().SP(), storepoint("Base").get());
    // Still the one message from the broken file, so neither the cancelled nor the completed
    // import raised another.
    EXPECT_EQ(m_captions.size(), 1u);
}

} // namespace

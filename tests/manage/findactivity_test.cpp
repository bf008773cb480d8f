// Find Activity: which activities each search kind finds, in which order, through the applied filters, and
// what confirming a row does to the view through Edit > Find Activity.

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "manage/findactivity.h"
#include "manage/managedialogsimpl.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "tests/view/viewfixture.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

namespace {

// Seeds a small project with four activities and checks the search at two levels. Two tests run
// tables of cases straight through find_activities(), while the others send hand-made events to
// FindActDlg or the view and read back the list, the pending hints, the return code and the
// activity selection. The fixture opens the project in a document, so tests reach the activities
// through manager(). The dialog hooks live outside the fixture, so they are installed before each
// test and cleared after it.
ptime at(char const* text) { return time_from_string(text); }

// A2 runs by the hour; A10 ends at midnight after 6 January (late: after the 7th); A100 started on the
// 6th and finished at midnight after the 7th; B7 started on the 7th and is not finished.
void addActivities(ActivityManager& manager)
{
    // The rows are deliberately out of id order: A100 and B7 are created before A10 and A2, so a
    // result in creation order would fail the ordering checks.
    struct Row {
        char const* id;
        char const* description;
        char const* start;
        char const* finish;
        char const* lateStart;
        char const* lateFinish;
        bool started, finished;
    } const rows[] = {
        {"A100", "CONCRETE cure", "2026-01-06 00:00:00", "2026-01-08 00:00:00", nullptr, nullptr, true, true},
        {"B7", "Strip", "2026-01-07 00:00:00", "2026-01-09 12:00:00", nullptr, nullptr, true, false},
        {"A10", "Pour concrete", "2026-01-05 00:00:00", "2026-01-07 00:00:00", "2026-01-06 00:00:00",
         "2026-01-08 00:00:00", false, false},
        {"A2", "Formwork", "2026-01-05 08:00:00", "2026-01-06 17:00:00", "2026-01-05 08:00:00",
         "2026-01-06 17:00:00", false, false},
    };
    for (Row const& row : rows) {
        Activity activity(row.id);
        activity.setDescription(row.description);
        if (row.started)
            activity.setActualStart(at(row.start));
        // B7 gets an actual start but no actual finish, so its current finish on 9 January must
        // not turn up in a search by actual finish.
        if (row.finished)
            activity.setActualFinish(at(row.finish));
        activity.setCurrentStart(at(row.start));
        activity.setCurrentFinish(at(row.finish));
        // A row gives both late dates or neither, because only lateStart is tested before both are
        // parsed. A100 and B7 get none here, so the late searches expect neither of them.
        if (row.lateStart != nullptr) {
            activity.setLateStart(at(row.lateStart));
            activity.setLateFinish(at(row.lateFinish));
        }
        // ASSERT_NE needs a function returning void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_NE(manager.createActivity(activity), nullptr) << row.id;
    }
}

// Keeps the order of the result, so comparing with an Ids list checks the sorting as well as the
// membership.
std::vector<std::string> ids(std::vector<Activity const*> const& activities)
{
    std::vector<std::string> out;
    for (Activity const* activity : activities)
        out.push_back(activity->getId().ToStdString());
    return out;
}

using Ids = std::vector<std::string>;

// Stands in for the user when the dialog is shown modally: wxTEST_DIALOG calls OnInvoked() instead
// of showing it, and the returned wxID_CANCEL becomes the result of ShowModal().
class CancelFind : public wxExpectModalBase<FindActDlg, CancelFind> {
protected:
    int OnInvoked(FindActDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Find Activity");
        return wxID_CANCEL;
    }
};

class FindActivityTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        installManageDialogs();
        ProjectManager project;
        project.m_title = "Find";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(at("2026-01-05 00:00:00"));
        addActivities(*storepoint->activityManager());
        // The project must be filled before it is opened. The local ProjectManager ends with this
        // method, so later code goes through m_document.
        ASSERT_NE(open(project), nullptr);
    }
    // Clears the global hooks before the base class tears down, so nothing installed for one test
    // carries over into the next.
    void TearDown() override
    {
        lagDatePrompt() = nullptr;
        viewDialogs().manage = nullptr;
        ViewFixture::TearDown();
    }
    ActivityManager& manager() const { return *m_document->PM()->getActiveLayout()->SP()->activityManager(); }
    // Joins columns 0 and 1 of each row, giving for example "A2|Formwork", so one comparison
    // covers ids, descriptions and row order.
    std::vector<std::string> listed(FindActDlg& dialog) const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < dialog.list()->GetItemCount(); ++row)
            rows.push_back(dialog.list()->GetItemText(row, 0).ToStdString() + "|" +
                           dialog.list()->GetItemText(row, 1).ToStdString());
        return rows;
    }
    // Plays a whole search: choose the kind, fill in the entry, press Search. SetSelection() sends
    // no event of its own, so the radio event is sent by hand to let the dialog switch between
    // text and date entry. Without a valid day the picker keeps its earlier value.
    void search(FindActDlg& dialog, FindBy kind, wxString const& text, wxDateTime const& day = wxDefaultDateTime)
    {
        dialog.searchBy()->SetSelection(static_cast<int>(kind));
        wxCommandEvent select(wxEVT_RADIOBOX, FindActDlg::ID_SEARCH_BY);
        select.SetInt(static_cast<int>(kind));
        dialog.ProcessWindowEvent(select);
        dialog.text()->ChangeValue(text);
        if (day.IsValid())
            dialog.picker()->SetValue(day);
        wxCommandEvent press(wxEVT_BUTTON, FindActDlg::ID_SEARCH);
        dialog.ProcessWindowEvent(press);
    }
};

TEST_F(FindActivityTest, EachKindFindsItsActivitiesInNaturalIdOrder)
{
    AppliedFilters none(nullptr);
    // A null day stands for no date picked. Finishes count by their last instant: A10 finishes on
    // 7 January at 00:00 and so belongs to the 6th, beside A2, which finishes on the 6th at 17:00.
    struct Case {
        FindBy kind;
        char const* text;
        char const* day;
        Ids found;
    } const cases[] = {
        {FindBy::Id, "", nullptr, {"A2", "A10", "A100", "B7"}},
        {FindBy::Id, "a1", nullptr, {"A10", "A100"}},
        {FindBy::Id, "B", nullptr, {"B7"}},
        {FindBy::Id, "zz", nullptr, {}},
        {FindBy::Description, "concrete", nullptr, {"A10", "A100"}},
        {FindBy::Description, "STRIP", nullptr, {"B7"}},
        // A start matches at the day's midnight only: A2 starts at eight.
        {FindBy::EarlyStart, "", "2026-01-05 00:00:00", {"A10"}},
        // A finish at midnight after the day has its last instant on that day.
        {FindBy::EarlyFinish, "", "2026-01-06 00:00:00", {"A2", "A10"}},
        {FindBy::EarlyFinish, "", "2026-01-07 00:00:00", {"A100"}},
        {FindBy::LateStart, "", "2026-01-06 00:00:00", {"A10"}},
        {FindBy::LateStart, "", "2026-01-05 00:00:00", {}},
        {FindBy::LateFinish, "", "2026-01-07 00:00:00", {"A10"}},
        {FindBy::LateFinish, "", "2026-01-08 00:00:00", {}},
        // Actual dates: only started, or only finished, activities.
        {FindBy::ActualStart, "", "2026-01-05 00:00:00", {}},
        {FindBy::ActualStart, "", "2026-01-06 00:00:00", {"A100"}},
        {FindBy::ActualStart, "", "2026-01-07 00:00:00", {"B7"}},
        {FindBy::ActualFinish, "", "2026-01-07 00:00:00", {"A100"}},
        {FindBy::ActualFinish, "", "2026-01-09 00:00:00", {}},
        // No date picked finds nothing by date.
        {FindBy::EarlyStart, "", nullptr, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + (c.day != nullptr ? c.day : "-") + " kind " +
                     std::to_string(static_cast<int>(c.kind)));
        // A default ptime is not_a_date_time, the value that must match no activity.
        ptime const day = c.day != nullptr ? at(c.day) : ptime();
        EXPECT_EQ(ids(find_activities(manager(), none, c.kind, c.text, day)), c.found);
    }
}

TEST_F(FindActivityTest, OnlyWhatTheAppliedFiltersKeepIsSearched)
{
    ActivityFilter concrete("Concrete", true);
    // The lower-case value has to match both "Pour concrete" and "CONCRETE cure", so the filter
    // covers A10 and A100.
    StringCriteria const criterion("Description", "Contains", "concrete", "");
    ASSERT_TRUE(concrete.addCriteria(&criterion));
    // Only Hide inverts the filter, leaving A2 and B7. Highlight and Select narrow the search just
    // as Show does.
    struct Case {
        int mode;
        Ids found;
    } const cases[] = {
        {AppliedFilters::Show, {"A10", "A100"}},
        {AppliedFilters::Hide, {"A2", "B7"}},
        {AppliedFilters::Highlight, {"A10", "A100"}},
        {AppliedFilters::Select, {"A10", "A100"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh object for each mode keeps filters from piling up across cases.
        AppliedFilters filters(nullptr);
        filters.setMode(c.mode);
        ASSERT_TRUE(filters.addFilter(FilterOption(concrete, true, FilterOption::Include)));
        // An empty id text matches every activity, so the result shows the effect of the filter
        // alone.
        EXPECT_EQ(ids(find_activities(manager(), filters, FindBy::Id, "", ptime())), c.found);
    }
}

TEST_F(FindActivityTest, DialogListsShowsTheRightEntryAndGoesToTheChosenRow)
{
    FindActDlg dialog(m_view, nullptr);
    EXPECT_EQ(dialog.GetName(), "FindActDlg");
    EXPECT_EQ(dialog.GetTitle(), "Find Activity");
    EXPECT_EQ(dialog.searchBy()->GetSelection(), 0);
    // search() uses the FindBy value as the radio index, so the order of the labels has to follow
    // the enum.
    EXPECT_EQ(dialog.searchBy()->GetString(5), "Late Finish");
    EXPECT_TRUE(dialog.text()->IsShown());
    EXPECT_FALSE(dialog.picker()->IsShown());

    search(dialog, FindBy::EarlyFinish, "", wxDateTime(6, wxDateTime::Jan, 2026));
    EXPECT_FALSE(dialog.text()->IsShown());
    EXPECT_TRUE(dialog.picker()->IsShown());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listed(dialog), (Ids{"A2|Formwork", "A10|Pour concrete"}));

    search(dialog, FindBy::Description, "CONCRETE");
    EXPECT_TRUE(dialog.text()->IsShown());
    EXPECT_FALSE(dialog.picker()->IsShown());
    EXPECT_EQ(listed(dialog), (Ids{"A10|Pour concrete", "A100|CONCRETE cure"}));

    // Enter searches again and selects the first row; OK goes to it alone.
    dialog.text()->ChangeValue("cure");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, FindActDlg::ID_TEXT);
    dialog.ProcessWindowEvent(enter);
    ASSERT_EQ(listed(dialog), (Ids{"A100|CONCRETE cure"}));
    // Starting from -1 includes row 0 in the scan; with nothing selected the result would be -1.
    EXPECT_EQ(dialog.list()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);

    // Two other activities are selected beforehand, so the final count of one proves that OK
    // replaces the selection instead of adding to it.
    auto const selection = m_view->getActivitySelection();
    selection->insert(*manager().getActivityPtr("A2"));
    selection->insert(*manager().getActivityPtr("B7"));
    m_view->updateFreeze();
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.ProcessWindowEvent(ok);
    // The hints are read while updates are still frozen, before updateThaw() releases them.
    EXPECT_EQ(m_view->pendingHints().m_flags, 0x1C04u);
    EXPECT_EQ(m_view->pendingHints().m_reason, "finding activity");
    m_view->updateThaw();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(selection->activityCount(), 1u);
    EXPECT_TRUE(selection->contains(*manager().getActivityPtr("A100")));
    // Going to an activity is navigation, not an edit: the document stays unmodified and there is
    // nothing to undo.
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

TEST_F(FindActivityTest, ActivatingARowOrConfirmingNothing)
{
    auto const selection = m_view->getActivitySelection();
    // Every case starts with B7 selected, so an expected {"B7"} means the selection was left
    // alone.
    struct Case {
        char const* what;
        bool activate;   // double-click the row instead of OK
        bool select;     // a row is selected
        bool deleteIt;   // the activity is gone before the user confirms
        unsigned hints;  // 0: none sent
        Ids selected;
    } const cases[] = {
        {"activated row", true, true, false, 0x1804u, {"A10"}},
        {"OK without a row", false, false, false, 0u, {"B7"}},
        {"activated row of a deleted activity", true, true, true, 0u, {"B7"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        selection->clear();
        selection->insert(*manager().getActivityPtr("B7"));
        FindActDlg dialog(m_view, nullptr);
        search(dialog, FindBy::Id, "a10");
        // "a10" finds A10 and A100, which puts A10 in row 0. The Search button selects no row,
        // unlike Enter, and the second case relies on that.
        ASSERT_EQ(dialog.list()->GetItemCount(), 2);
        if (c.select)
            dialog.list()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Deletion is imitated by giving the row an id that no activity has. The real activities
        // stay, so the lookups below still succeed for all four ids.
        if (c.deleteIt)
            dialog.list()->SetItem(0, 0, "Z999");
        m_view->updateFreeze();
        if (c.activate) {
            // The event is given no item index, so the row is known only through the selected
            // state set above.
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, FindActDlg::ID_LIST);
            activated.SetEventObject(dialog.list());
            dialog.ProcessWindowEvent(activated);
        } else {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.ProcessWindowEvent(ok);
        }
        EXPECT_EQ(m_view->pendingHints().m_flags, c.hints);
        m_view->updateThaw();
        // The dialog closes with OK in all three cases, even when there was no activity to go to.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        Ids members;
        for (char const* id : {"A2", "A10", "A100", "B7"})
            if (selection->contains(*manager().getActivityPtr(id)))
                members.push_back(id);
        EXPECT_EQ(members, c.selected);
    }
}

TEST_F(FindActivityTest, MenuOpensTheDialogOrSaysItIsMissing)
{
    // Fails unless the menu event really brings up a FindActDlg, whose title CancelFind then
    // checks.
    wxTEST_DIALOG(
        {
            wxCommandEvent event(wxEVT_MENU, 1043);
            m_view->ProcessEvent(event);
        },
        CancelFind());
    EXPECT_TRUE(m_captions.empty());

    // With the hook gone, the same menu event must produce exactly one captured message, captioned
    // like the dialog.
    viewDialogs().manage = nullptr;
    wxCommandEvent event(wxEVT_MENU, 1043);
    m_view->ProcessEvent(event);
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions.front(), "Find Activity");
}

} // namespace

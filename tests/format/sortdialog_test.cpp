// The sort dialog over a real view: keys are shown primary first, columns are offered by search, moved,
// removed down to the last, and written into the layout only when they changed.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>

#include "columns/column.h"
#include "format/sortdialog.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/format/formatfixture.h"

namespace {

// The helpers turn the dialog's controls into plain strings and hand it events directly, so a
// handler has run by the time a helper returns. A dialog borrows m_host, which is built on the
// open view, so the dialog must go before the host and the host before the view.
class SortDialogTest : public OptionsWindowTest {
protected:
    // Four activities whose descriptions sort differently from their IDs.
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        struct Row {
            char const* id;
            char const* description;
        };
        // By description the ascending order is A1030, A1000, A1020, A1010. Neither that nor its
        // reverse matches the order of the IDs, so a sort that did nothing cannot pass.
        for (Row const& row : {Row{"A1000", "Beta"}, Row{"A1010", "Delta"}, Row{"A1020", "Charlie"},
                               Row{"A1030", "Alpha"}}) {
            Activity activity(row.id);
            activity.setDescription(row.description);
            storepoint->activityManager()->createActivity(activity);
        }
        // A fatal failure ends SetUp here and keeps the test body from running, so m_view is not
        // dereferenced below unless the view opened.
        ASSERT_NE(open(project), nullptr);
        m_host = std::make_unique<ViewFormatHost>(*m_view);
        // Both flags are cleared last, so that a modified state seen later comes from the test and
        // not from the setup.
        layout().setModified(false);
        m_document->Modify(false);
    }
    std::vector<wxString> shownIds() const
    {
        std::vector<wxString> ids;
        for (Activity const* activity : m_view->getOrganization().getOrganizedActivities())
            ids.push_back(activity->getId());
        return ids;
    }
    std::unique_ptr<SortDialog> dialog()
    {
        return std::unique_ptr<SortDialog>(new SortDialog(m_host.get(), m_view->m_frame));
    }
    static std::vector<wxString> rows(SortDialog const& d)
    {
        std::vector<wxString> out;
        for (long row = 0; row < d.m_sortList->GetItemCount(); ++row)
            out.push_back(d.m_sortList->GetItemText(row, 0) + " " + d.m_sortList->GetItemText(row, 1));
        return out;
    }
    static std::vector<wxString> offered(SortDialog const& d)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < d.m_available->GetCount(); ++i)
            out.push_back(d.m_available->GetString(i));
        return out;
    }
    static void search(SortDialog& d, wxString const& text)
    {
        // ChangeValue sets the text without sending wxEVT_TEXT, so the filter runs once, for the
        // event built below.
        d.m_search->ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT, SortDialog::ID_SEARCH);
        event.SetEventObject(d.m_search);
        event.SetString(text);
        d.ProcessWindowEvent(event);
    }
    static void enter(SortDialog& d)
    {
        wxCommandEvent event(wxEVT_TEXT_ENTER, SortDialog::ID_SEARCH);
        event.SetEventObject(d.m_search);
        d.ProcessWindowEvent(event);
    }
    static void selectRow(SortDialog& d, long row)
    {
        // The row is selected before the event goes out, so the handler finds it selected when it
        // sets the buttons.
        d.m_sortList->Select(row);
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, SortDialog::ID_SORT_LIST);
        event.SetEventObject(d.m_sortList);
        d.ProcessWindowEvent(event);
    }
    // Gives -1 when no row is selected.
    static long selected(SortDialog const& d) { return d.m_sortList->GetFirstSelected(); }
};

TEST_F(SortDialogTest, ANewLayoutSortsByIdAndItsOnlyKeyCannotBeRemovedOrMoved)
{
    std::unique_ptr<SortDialog> const d = dialog();
    EXPECT_EQ(d->GetTitle(), "Sort Schedule");
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"ID Ascending"}));
    // The button starts disabled although columns are offered; in the next test it is enabled
    // after a search that finds something.
    EXPECT_FALSE(d->m_addAscending->IsEnabled());
    selectRow(*d, 0);
    EXPECT_FALSE(d->m_remove->IsEnabled());
    EXPECT_FALSE(d->m_moveUp->IsEnabled());
    EXPECT_FALSE(d->m_moveDown->IsEnabled());
}

TEST_F(SortDialogTest, SearchOffersSortableColumnsCarryingEveryWordAndEnterAddsTheFirst)
{
    std::unique_ptr<SortDialog> const d = dialog();
    std::vector<wxString> const all = offered(*d);
    ASSERT_GT(all.size(), 10u);
    for (wxString const& label : all)
        EXPECT_FALSE(label.Contains("Variance")) << label;

    struct Case {
        char const* text;
        std::vector<wxString> expected;
    };
    // Blank text, tabs included, filters nothing out. Words match in any order and any case, so
    // the second text finds its one column. Without a match the add button goes off.
    for (Case const& c : {Case{"  \t ", all}, Case{"ordinal START early working", {"Early Start Working Ordinal"}}, Case{"zzz", {}}}) {
        search(*d, c.text);
        EXPECT_EQ(offered(*d), c.expected) << c.text;
        EXPECT_EQ(d->m_addAscending->IsEnabled(), !c.expected.empty()) << c.text;
    }
    // Both words also occur in "Early Start Working Ordinal", but Enter takes the first column
    // offered and adds it ascending, on top as the primary key.
    search(*d, "early start");
    enter(*d);
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"Early Start Ascending", "ID Ascending"}));
    // A key already present is added again.
    press(d->m_addDescending, SortDialog::ID_ADD_DESCENDING);
    EXPECT_EQ(rows(*d),
              (std::vector<wxString>{"Early Start Descending", "Early Start Ascending", "ID Ascending"}));
    ASSERT_EQ(d->sortColumns().size(), 3u);
    // The stored order is the reverse of the rows: the primary key is at the back, so a key added
    // on top of the list is appended here.
    EXPECT_STREQ(d->sortColumns().back().column->defaultLabel(), "Early Start");
    EXPECT_FALSE(d->sortColumns().back().ascending);
}

TEST_F(SortDialogTest, MovesKeepTheKeySelectedAndRemoveSelectsTheRowThatTookItsPlace)
{
    std::unique_ptr<SortDialog> const d = dialog();
    for (char const* text : {"description", "total float"}) {
        search(*d, text);
        press(d->m_addAscending, SortDialog::ID_ADD_ASCENDING);
    }
    ASSERT_EQ(rows(*d), (std::vector<wxString>{"Total Float Ascending", "Description Ascending", "ID Ascending"}));
    selectRow(*d, 0);
    EXPECT_FALSE(d->m_moveUp->IsEnabled());
    EXPECT_TRUE(d->m_moveDown->IsEnabled());
    press(d->m_moveDown, SortDialog::ID_MOVE_DOWN);
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"Description Ascending", "Total Float Ascending", "ID Ascending"}));
    EXPECT_EQ(selected(*d), 1);
    // The moved key is now at row 2, below "ID", and can go no lower. Moving it up once restores
    // the order checked before.
    press(d->m_moveDown, SortDialog::ID_MOVE_DOWN);
    EXPECT_EQ(selected(*d), 2);
    EXPECT_FALSE(d->m_moveDown->IsEnabled());
    press(d->m_moveUp, SortDialog::ID_MOVE_UP);
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"Description Ascending", "Total Float Ascending", "ID Ascending"}));
    EXPECT_EQ(selected(*d), 1);

    // Removing the bottom row selects the new bottom row; any other row, the one below it.
    selectRow(*d, 2);
    press(d->m_remove, SortDialog::ID_REMOVE);
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"Description Ascending", "Total Float Ascending"}));
    EXPECT_EQ(selected(*d), 1);
    selectRow(*d, 0);
    press(d->m_remove, SortDialog::ID_REMOVE);
    EXPECT_EQ(rows(*d), (std::vector<wxString>{"Total Float Ascending"}));
    // The row below moved up into index 0, so the selected number stays the same. Only one key is
    // left, which disables Remove.
    EXPECT_EQ(selected(*d), 0);
    EXPECT_FALSE(d->m_remove->IsEnabled());
}

TEST_F(SortDialogTest, OkWritesChangedKeysOnceAndTheRowsFollowThem)
{
    // An unchanged list marks nothing.
    EXPECT_FALSE(dialog()->applyToLayout());
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());

    EXPECT_EQ(shownIds(), (std::vector<wxString>{"A1000", "A1010", "A1020", "A1030"}));
    LogCapture log;
    {
        std::unique_ptr<SortDialog> const d = dialog();
        search(*d, "description");
        press(d->m_addDescending, SortDialog::ID_ADD_DESCENDING);
        // Adding a key changes the dialog's own list; the layout keeps its single key until
        // applyToLayout.
        EXPECT_EQ(layout().sortColumns.size(), 1u);
        EXPECT_TRUE(d->applyToLayout());
    }
    ASSERT_EQ(layout().sortColumns.size(), 2u);
    EXPECT_STREQ(layout().sortColumns.back().column->defaultLabel(), "Description");
    EXPECT_FALSE(layout().sortColumns.back().ascending);
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    // The log was opened after the unchanged case, so its single entry belongs to the changed
    // keys.
    EXPECT_EQ(updates(log), (std::vector<std::string>{"Beginning update (schedule > sort)"}));
    // Descending by description: Delta, Charlie, Beta, Alpha.
    EXPECT_EQ(shownIds(), (std::vector<wxString>{"A1010", "A1020", "A1000", "A1030"}));

    // Closing the document takes the view with it, so the host built on that view goes first.
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    // The name is copied out while the document still exists, as it is needed after the close.
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    // Read back from the file, the primary key is still at the back and still descending.
    ASSERT_EQ(layout().sortColumns.size(), 2u);
    EXPECT_STREQ(layout().sortColumns.back().column->defaultLabel(), "Description");
    EXPECT_FALSE(layout().sortColumns.back().ascending);
    EXPECT_EQ(shownIds(), (std::vector<wxString>{"A1010", "A1020", "A1000", "A1030"}));
}

} // namespace

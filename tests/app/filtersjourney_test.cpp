// Journey through the real main window: Tools > Filters on a saved project, a new filter with one criterion
// added to the stack and applied, the chart's rows following it, Cancel keeping what was applied, then
// saved, reopened and compared; then the filter edited with OK, saved and reopened again.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/listbox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "manage/editfilterwnd.h"
#include "manage/filters.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/commands/projectstate.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

void pressInFilters(wxDialog& dialog, int id)
{
    journey::sendButton(dialog, id);
}

// Selects an entry as a user would. SetSelection sends no event, so the choice event is built and
// sent by hand; without it the list would not hear of the change. A missing text fails the test
// but returns only from this function, not from its caller.
void choose(wxChoice* choice, wxString const& text)
{
    // The true asks for a match of case, so the text must be given exactly as the choice shows it.
    int const index = choice->FindString(text, true);
    ASSERT_NE(index, wxNOT_FOUND) << text;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
}

// Names the filter and gives it one criterion: the ID contains the text.
class DefineFilter : public wxExpectModalBase<EditFilterWnd, DefineFilter> {
public:
    DefineFilter(wxString name, wxString contains) : m_name(std::move(name)), m_contains(std::move(contains)) {}

protected:
    // Stands in for the user while the editor is open; the returned id becomes the result of
    // ShowModal.
    int OnInvoked(EditFilterWnd* editor) const override
    {
        editor->nameText()->SetValue(m_name);
        pressInFilters(*editor, EditFilterWnd::ID_ADD_NEW);
        // Read after the button press above, since the row at position 0 is the one it added. Rows
        // are reached by id, so the position is turned into an id first.
        FieldListCtrl& list = *editor->criteriaList();
        FieldListCtrl::Row* const row = list.row(list.rowIndexId(0));
        choose(wxDynamicCast(row->control("Field"), wxChoice), "ID");
        choose(wxDynamicCast(row->control("Equality"), wxChoice), "Contains");
        // Setting a text control's value sends its text event by itself, so nothing has to be sent
        // by hand here.
        wxDynamicCast(row->control("Value 1"), wxTextCtrl)->SetValue(m_contains);
        pressInFilters(*editor, wxID_OK);
        return wxID_OK;
    }

private:
    wxString m_name;
    wxString m_contains;
};

class FiltersJourney : public ProjectJourney {
protected:
    // Builds the project in a local manager, writes it to a file and opens that file, so the test
    // works on a document loaded from disk. The message box handler is replaced first, so that
    // boxes shown while opening are recorded too.
    void SetUp() override
    {
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/FiltersJourney.qvx";
        ProjectManager project;
        project.m_title = "Filters journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        // A fixed start keeps the schedule the same whatever day the test runs.
        storepoint->setProjectStart(pt::ptime(gr::date(2024, 3, 4)));
        // The ids are picked for the two criteria: "11" is in B110 and C110, while "B1" is in
        // B100, B110 and B120. Each filter thus keeps a row that the other hides.
        for (char const* id : {"B100", "B110", "B120", "C110"})
            storepoint->activityManager()->createActivity(Activity(id, schedule::Days));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Goes through m_document, so it must not be called between closing the document and open().
    ProjectManager& project() const { return *m_document->PM(); }
    // Sorted, so that the comparisons test which rows are shown and not their order in the chart.
    std::vector<std::string> shownRows() const
    {
        std::vector<std::string> ids;
        for (Activity const* activity : m_view->getOrganization().getOrganizedActivities())
            ids.push_back(activity->getId().utf8_string());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The library and the active layout's stack as the project file holds them.
    std::string filtersText() const
    {
        // Library filters are written first and the applied stack after them, under one root. A
        // change in either alters the text, so equal texts before and after reopening mean that
        // both came back.
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* const root = document.NewElement("root");
        document.InsertEndChild(root);
        std::vector<ActivityFilter> library;
        project().getActivityFilters(library);
        for (ActivityFilter const& filter : library)
            filter.serializeFilter(root);
        project().getActiveLayout()->getAppliedFilters().serializeFilters(root);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        return printer.CStr();
    }

    // Captions of the message boxes shown during the journey; the test expects none after the
    // first visit to the dialog.
    std::vector<wxString> m_captions;
};

// Defines the filter, stacks it, applies, checks the chart's rows through the callback, then cancels.
class DefineApplyCancel : public wxExpectModalBase<Filters, DefineApplyCancel> {
public:
    // The callback runs while the dialog is still open, between Apply and Cancel, which is the one
    // moment to see what Apply alone did.
    explicit DefineApplyCancel(std::function<void()> afterApply) : m_afterApply(std::move(afterApply)) {}

protected:
    int OnInvoked(Filters* dialog) const override
    {
        // The inner expectation answers the editor that this button opens, inside the outer one
        // that answers the Filters dialog.
        wxTEST_DIALOG(pressInFilters(*dialog, Filters::ID_AVAIL_NEW), DefineFilter("Second tens", "11"));
        dialog->availableList()->SetSelection(0);
        // SetSelection on a list box sends no event either, so the dialog is told of the selection
        // here, before the button that acts on it is pressed.
        wxCommandEvent selected(wxEVT_LISTBOX, Filters::ID_AVAILABLE);
        selected.SetEventObject(dialog->availableList());
        selected.SetInt(0);
        dialog->ProcessWindowEvent(selected);
        pressInFilters(*dialog, Filters::ID_ADD_ACTIVE);
        pressInFilters(*dialog, wxID_APPLY);
        m_afterApply();
        // A change after Apply that Cancel throws away.
        pressInFilters(*dialog, Filters::ID_CLEAR);
        pressInFilters(*dialog, wxID_CANCEL);
        return wxID_CANCEL;
    }

private:
    std::function<void()> m_afterApply;
};

// Edits the first library filter's criterion text and presses OK.
class EditAndOk : public wxExpectModalBase<Filters, EditAndOk> {
public:
    explicit EditAndOk(wxString contains) : m_contains(std::move(contains)) {}

protected:
    int OnInvoked(Filters* dialog) const override
    {
        dialog->availableList()->SetSelection(0);
        // The dialog must hear of the selection before Edit is pressed, as in DefineApplyCancel.
        wxCommandEvent selected(wxEVT_LISTBOX, Filters::ID_AVAILABLE);
        selected.SetEventObject(dialog->availableList());
        selected.SetInt(0);
        dialog->ProcessWindowEvent(selected);
        class Retype : public wxExpectModalBase<EditFilterWnd, Retype> {
        public:
            explicit Retype(wxString text) : m_text(std::move(text)) {}

        protected:
            int OnInvoked(EditFilterWnd* editor) const override
            {
                FieldListCtrl& list = *editor->criteriaList();
                // Changes only the value; field and comparison stay "ID" and "Contains" from the
                // first visit.
                wxDynamicCast(list.row(list.rowIndexId(0))->control("Value 1"), wxTextCtrl)->SetValue(m_text);
                pressInFilters(*editor, wxID_OK);
                return wxID_OK;
            }

        private:
            wxString m_text;
        };
        wxTEST_DIALOG(pressInFilters(*dialog, Filters::ID_AVAIL_EDIT), Retype(m_contains));
        pressInFilters(*dialog, wxID_OK);
        return wxID_OK;
    }

private:
    wxString m_contains;
};

// The order matters: the state captured first is compared after applying and again after
// reopening, and the second half edits the filter that the first half saved.
TEST_F(FiltersJourney, AFilterIsDefinedAppliedKeptThroughCancelAndSurvivesTheFile)
{
    ProjectState const before = captureProject(project());
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B100", "B110", "B120", "C110"}));
    std::vector<std::string> afterApply;
    // The lambda captures by reference, which holds because the dialog is over before this
    // statement ends.
    wxTEST_DIALOG(command(1105), DefineApplyCancel([&] { afterApply = shownRows(); }));
    EXPECT_TRUE(m_captions.empty());
    EXPECT_EQ(afterApply, (std::vector<std::string>{"B110", "C110"}));
    // The same rows as after Apply, although the stack was cleared before Cancel.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B110", "C110"}));
    EXPECT_TRUE(m_document->IsModified());
    // Filters are written without undo: the history holds nothing and Undo leaves them applied.
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());
    command(wxID_UNDO);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B110", "C110"}));
    // The schedule itself is untouched.
    EXPECT_TRUE(sameState(before, captureProject(project())));

    std::string const filters = filtersText();
    EXPECT_NE(filters.find("Second tens"), std::string::npos);
    ASSERT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    // Closing destroys the document, so the pointer is dropped at once; open() sets a new one.
    m_document = nullptr;
    // Lets events queued by the closing run before the same file is opened again.
    wxGetApp().ProcessPendingEvents();
    open();
    EXPECT_EQ(filtersText(), filters);
    // Nothing is applied by hand after reopening, so these rows come from the stack stored in the
    // file.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B110", "C110"}));
    EXPECT_TRUE(sameState(before, captureProject(project())));

    // Editing the library filter with OK changes its applied copy too, and the rows follow.
    wxTEST_DIALOG(command(1105), EditAndOk("B1"));
    // C110 held "11" but does not hold "B1", so it goes, while B100 and B120 come back.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B100", "B110", "B120"}));
    EXPECT_TRUE(m_document->IsModified());
    std::string const edited = filtersText();
    // Makes sure the edit reached the text, or the comparison after the second reopening would
    // prove nothing.
    EXPECT_NE(edited, filters);
    ASSERT_TRUE(m_document->Save());
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    wxGetApp().ProcessPendingEvents();
    open();
    EXPECT_EQ(filtersText(), edited);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B100", "B110", "B120"}));
}

} // namespace

// Edit > Find & Replace in the real main window, driven from the keyboard and the mouse: Ctrl+F opens the
// dialog, a word typed into it is found in the descriptions, replaced once and then to the bottom, each
// replacement one undo step; Cancel closes the dialog and the menu opens it a second time. Edit > Find
// Activity with a single match selects it, and OK goes to it.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "manage/findactivity.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "tests/support/drive.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

template <class Control> std::vector<Control*> childrenOf(wxWindow* window)
{
    std::vector<Control*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* const control = dynamic_cast<Control*>(child))
            found.push_back(control);
        for (Control* inner : childrenOf<Control>(child))
            found.push_back(inner);
    }
    return found;
}

class FindReplaceJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler([this](wxString const& text, wxString const&, long, wxWindow*) {
            m_messages.push_back(text);
            return static_cast<int>(wxOK);
        });
        m_path = testHome() + "/FindReplace.qvx";
        ProjectManager project;
        project.m_title = "Find and replace";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        struct Row {
            char const* id;
            char const* description;
        };
        for (Row const& row : {Row{"F100", "Pour slab"}, Row{"F110", "Crew finishes walls"},
                               Row{"F120", "Painter finishes trim"}, Row{"F130", "Inspect"}}) {
            Activity activity(row.id);
            activity.setDescription(row.description);
            manager.createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        journey::openProject(m_path, m_document, m_view);
    }
    void TearDown() override
    {
        if (m_document != nullptr) {
            if (wxFindReplaceDialog* const dialog = m_view->m_frame->findDialog())
                dialog->Close(true);
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        }
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        setMessageBoxHandler(m_previous);
    }
    wxString description(char const* id) const { return (*manager().getActivityPtr(id))->getDescription(); }
    wxString focused() const
    {
        Activity const* const activity = m_view->getActivitySelection()->getFocused();
        return activity != nullptr ? activity->getId() : wxString();
    }
    wxFindReplaceDialog* dialog() const { return m_view->m_frame->findDialog(); }
    // Clicks the dialog's button and lets what it sets off run.
    void clickButton(int id)
    {
        wxWindow* const button = dialog() != nullptr ? dialog()->FindWindow(id) : nullptr;
        ASSERT_NE(button, nullptr) << id;
        // A match focuses the description in the main window; no window manager keeps the dialog above it
        // on the test display, so it is brought to the front as the user's window manager would.
        realinput::focusTopLevel(dialog());
        realinput::click(button);
    }
    // Clears the text entry and types the text into it, key by key.
    static void typeInto(wxTextCtrl* entry, wxString const& text)
    {
        realinput::focusTopLevel(entry);
        realinput::click(entry);
        ASSERT_TRUE(realinput::focus(entry));
        entry->SelectAll();
        realinput::press(WXK_DELETE);
        realinput::type(text);
        EXPECT_EQ(entry->GetValue(), text);
    }
    // Ctrl+F pressed in the project window.
    void openWithCtrlF()
    {
        realinput::focusTopLevel(m_view->m_frame);
        ASSERT_TRUE(realinput::focus(m_view->m_frame));
        wxUIActionSimulator keyboard;
        keyboard.Char('f', wxMOD_CONTROL);
        realinput::settle();
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::vector<wxString> m_messages;
};

TEST_F(FindReplaceJourney, AWordIsFoundReplacedOnceAndToTheBottomAndTheDialogOpensASecondTime)
{
    openWithCtrlF();
    ASSERT_NE(dialog(), nullptr) << "Ctrl+F opened no dialog";
    ASSERT_TRUE(dialog()->IsShown());
    realinput::focusTopLevel(dialog());
    std::vector<wxTextCtrl*> const entries = childrenOf<wxTextCtrl>(dialog());
    ASSERT_EQ(entries.size(), 2u); // find, replace with
    // The search runs down the list: the direction it shows is Down.
    std::vector<wxRadioBox*> const direction = childrenOf<wxRadioBox>(dialog());
    ASSERT_EQ(direction.size(), 1u);
    EXPECT_EQ(direction.front()->GetSelection(), 1) << "the dialog shows the search going up";

    typeInto(entries[0], "finishes");
    clickButton(wxID_FIND);
    EXPECT_EQ(focused(), "F110");
    EXPECT_TRUE(m_messages.empty());
    clickButton(wxID_FIND);
    EXPECT_EQ(focused(), "F120");
    clickButton(wxID_FIND);
    EXPECT_EQ(m_messages, (std::vector<wxString>{"Finished Searching"}));
    m_messages.clear();

    // From the top again: the first match replaced, then every one below it.
    clickButton(wxID_FIND);
    EXPECT_EQ(focused(), "F110");
    typeInto(entries[1], "completes");
    clickButton(wxID_REPLACE);
    EXPECT_EQ(description("F110"), "Crew completes walls");
    EXPECT_EQ(focused(), "F120");
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    clickButton(wxID_REPLACE_ALL);
    EXPECT_EQ(description("F120"), "Painter completes trim");
    EXPECT_EQ(description("F100"), "Pour slab");
    EXPECT_EQ(m_messages, (std::vector<wxString>{"Finished Searching"}));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(history().GetCommands().GetCount(), 2u);
    if (history().GetCommands().GetCount() == 2u) {
        EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Change");
        EXPECT_TRUE(history().Undo());
        EXPECT_EQ(description("F120"), "Painter finishes trim");
        EXPECT_TRUE(history().Redo());
    }

    // Cancel closes it; the menu opens it again, with the texts of the last search.
    clickButton(wxID_CANCEL);
    realinput::settle();
    EXPECT_TRUE(dialog() == nullptr || !dialog()->IsShown());
    command(1044);
    ASSERT_NE(dialog(), nullptr) << "the second open showed no dialog";
    EXPECT_TRUE(dialog()->IsShown());
    realinput::focusTopLevel(dialog());
    std::vector<wxTextCtrl*> const again = childrenOf<wxTextCtrl>(dialog());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->GetValue(), "finishes");
    m_messages.clear();
    typeInto(again[0], "completes");
    clickButton(wxID_FIND);
    EXPECT_EQ(focused(), "F110");
    EXPECT_TRUE(m_messages.empty());
}

// The box a search that finds nothing shows, as the user's window manager frames it: the title bar holds the
// whole title in its bold font beside the close button, with room to spare at both ends.
class SeeWholeTitleOfNothingFound : public wxExpectModalBase<wxDialog, SeeWholeTitleOfNothingFound> {
public:
    SeeWholeTitleOfNothingFound(wxWindow* frame, wxString* seen) : m_frame(frame), m_seen(seen) {}

protected:
    int OnInvoked(wxDialog* box) const override
    {
        *m_seen = box->GetTitle();
        // Measured in the project window, whose font the box has.
        wxFont bold = m_frame->GetFont();
        bold.MakeBold();
        int titleWidth = 0;
        int titleHeight = 0;
        m_frame->GetTextExtent(box->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
        int const closeButtonAndMargins = 4 * titleHeight;
        EXPECT_GE(box->GetSize().x, titleWidth + closeButtonAndMargins)
            << "the title bar cuts \"" << box->GetTitle() << "\"";
        return wxID_OK;
    }

private:
    wxWindow* m_frame;
    wxString* m_seen;
};

TEST_F(FindReplaceJourney, TheBoxOfASearchThatFindsNothingShowsItsWholeTitle)
{
    setMessageBoxHandler({}); // the box the user sees
    openWithCtrlF();
    ASSERT_NE(dialog(), nullptr) << "Ctrl+F opened no dialog";
    std::vector<wxTextCtrl*> const entries = childrenOf<wxTextCtrl>(dialog());
    ASSERT_EQ(entries.size(), 2u);
    typeInto(entries[0], "gravel");
    wxString seen;
    wxTEST_DIALOG(clickButton(wxID_FIND), SeeWholeTitleOfNothingFound(m_view->m_frame, &seen));
    EXPECT_EQ(seen, "Finished Searching");
    // Closed with OK, the search can go on.
    EXPECT_TRUE(dialog()->IsEnabled());
}

// Edit > Find Activity, an ID typed key by key that only one activity's holds, Search clicked: the one match
// is selected at once, and a click on OK makes it the view's only selected activity.
TEST_F(FindReplaceJourney, FindActivityWithASingleMatchSelectsItAndOkGoesToIt)
{
    pick("F100");
    ASSERT_EQ(focused(), "F100");
    wxTEST_DIALOG(command(1043), Drive<FindActDlg>([&](FindActDlg* dialog) {
                      dialog->Show();
                      realinput::focusTopLevel(dialog);
                      typeInto(dialog->text(), "f13");
                      realinput::click(dialog->FindWindow(FindActDlg::ID_SEARCH));
                      realinput::settle();
                      EXPECT_EQ(dialog->list()->GetItemCount(), 1);
                      EXPECT_EQ(dialog->list()->GetSelectedItemCount(), 1) << "the one match is not selected";
                      realinput::click(dialog->FindWindow(wxID_OK));
                      realinput::settle();
                      // Shown without its modal loop, the dialog ends by hiding itself.
                      bool const ended = !dialog->IsShown();
                      dialog->Hide();
                      return static_cast<int>(ended ? wxID_OK : wxID_CANCEL);
                  }));
    wxGetApp().ProcessPendingEvents();
    auto const selection = m_view->getActivitySelection();
    Activity const* const found = *manager().getActivityPtr("F130");
    EXPECT_TRUE(selection->contains(found)) << "OK did not go to the one match";
    EXPECT_EQ(selection->activityCount(), 1u);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace

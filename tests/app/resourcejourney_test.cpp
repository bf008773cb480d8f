// Journey through the real main window with the cost accounts: Info > Cost Accounts adds an account that takes
// over its parent's activities, the activity editor picks an account for another activity, both undone and
// made again, saved, reopened and compared.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/treelist.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "resources/costaccountassigndialog.h"
#include "resources/costaccountdialog.h"
#include "tests/commands/projectstate.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

constexpr int costAccountsItem = 1143;

wxTreeListItem rowNamed(wxTreeListCtrl* tree, wxString const& name)
{
    for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row)) {
        if (tree->GetItemText(row, 0) == name)
            return row;
    }
    return wxTreeListItem();
}

void selectRow(wxTreeListCtrl* tree, wxString const& name)
{
    wxTreeListItem const row = rowNamed(tree, name);
    ASSERT_TRUE(row.IsOk()) << name;
    tree->Select(row);
    wxTreeListEvent event;
    event.SetEventType(wxEVT_TREELIST_SELECTION_CHANGED);
    event.SetId(tree->GetId());
    event.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(event);
}

void pressButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Types the name into the text prompt and presses OK.
class TypeName : public wxExpectModalBase<wxTextEntryDialog, TypeName> {
public:
    explicit TypeName(wxString name) : m_name(std::move(name)) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(m_name);
        return wxID_OK;
    }

private:
    wxString m_name;
};

// In Info > Cost Accounts: Add Child "Trenches" under Civil (taking Civil's activity), then OK.
class AddTrenches : public wxExpectModalBase<CostAccountDialog, AddTrenches> {
protected:
    int OnInvoked(CostAccountDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Cost Accounts");
        selectRow(dialog->tree(), "Civil");
        EXPECT_TRUE(dialog->addChildButton()->IsEnabled());
        wxTEST_DIALOG(pressButton(dialog->addChildButton()), TypeName("Trenches"));
        EXPECT_EQ(dialog->tree()->GetItemText(rowNamed(dialog->tree(), "Trenches"), 1), "$250.00");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOkClick(ok);
        return wxID_OK;
    }
};

// The activity editor's account button: picks "Mech".
class PickMech : public wxExpectModalBase<CostAccountAssignDialog, PickMech> {
protected:
    int OnInvoked(CostAccountAssignDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Assign to Cost Account");
        selectRow(dialog->tree(), "Mech");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOkClick(ok);
        return wxID_OK;
    }
};

class ResourceJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler([this](wxString const&, wxString const& caption, long style, wxWindow*) {
            m_captions.push_back(caption);
            return static_cast<int>((style & wxYES_NO) != 0 ? wxYES : wxOK);
        });
        m_path = testHome() + "/CostAccounts.qvx";
        // C100 ($250 budget) on Civil, C110 and C120 on the root; Mech has nothing.
        ProjectManager project;
        project.m_title = "Cost accounts";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        std::shared_ptr<ActivityManager> const manager = storepoint->activityManager();
        auto const root = std::make_shared<CostAccount>("Total Project", manager);
        auto const civil = std::make_shared<CostAccount>("Civil", manager);
        root->children() = {civil, std::make_shared<CostAccount>("Mech", manager)};
        manager->setRootCostAccount(root);
        for (char const* id : {"C100", "C110", "C120"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
            Activity const* const created = manager->createActivity(activity);
            Activity copy = *created;
            copy.setCost(currency_t(wxString(id) == "C100" ? 250000 : 10000));
            copy.assignCostAccount(wxString(id) == "C100" ? civil : root);
            manager->setActivity(copy, "-1");
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        setMessageBoxHandler(m_previous);
    }
    void open()
    {
        m_document =
            dynamic_cast<ProjectDocument*>(wxGetApp().m_docManager->CreateDocument(m_path, wxDOC_SILENT));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        m_view->m_frame->GetEventHandler()->ProcessEvent(event);
    }
    void pick(char const* id)
    {
        Activity const* const activity = *manager().getActivityPtr(id);
        m_view->clearSelection();
        m_view->selectActivity(activity);
        m_view->setFocusedActivity(activity);
        m_view->syncActivitySelection();
    }
    ActivityManager& manager() const { return *m_document->PM()->getActiveLayout()->SP()->activityManager(); }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    wxString accountOf(char const* id) const
    {
        auto const account = manager().getRootCostAccount()->findAccount((*manager().getActivityPtr(id))->getCostAccount());
        return account ? account->getName() : wxString("?");
    }

    std::string m_path;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_captions;
    MessageBoxHandler m_previous;
};

TEST_F(ResourceJourney, CostAccountsEditedAndPickedUndoRedoSaveReopen)
{
    ProjectState const fixture = captureProject(*m_document->PM());
    wxTEST_DIALOG(command(costAccountsItem), AddTrenches());
    EXPECT_EQ(m_captions, (std::vector<wxString>{"New Cost Account"}));
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Cost Account Change(s)");
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(accountOf("C100"), "Trenches");

    pick("C110");
    EditActivity* const editor = m_view->m_editActivity;
    ASSERT_NE(editor, nullptr);
    wxTEST_DIALOG(pressButton(editor->m_accountButton), PickMech());
    pressButton(editor->m_enter);
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    EXPECT_EQ(accountOf("C110"), "Mech");
    ProjectState const edited = captureProject(*m_document->PM());

    ASSERT_TRUE(history().Undo());
    ASSERT_TRUE(history().Undo());
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));
    EXPECT_EQ(accountOf("C100"), "Civil");
    EXPECT_EQ(manager().getRootCostAccount()->children()[0]->totalBudget(), currency_t(250000));
    ASSERT_TRUE(history().Redo());
    ASSERT_TRUE(history().Redo());
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));

    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    wxGetApp().ProcessPendingEvents();
    wxGetApp().ProcessIdle();
    open();
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));
    EXPECT_EQ(accountOf("C100"), "Trenches");
    EXPECT_EQ(accountOf("C110"), "Mech");
    EXPECT_EQ(manager().getRootCostAccount()->findChild(
                  (*manager().getActivityPtr("C100"))->getCostAccount(), true)->totalBudget(),
              currency_t(250000));
}

} // namespace

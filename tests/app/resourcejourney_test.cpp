// Journeys through the real main window with the cost accounts and the resources: Info > Cost Accounts adds an
// account that takes over its parent's activities, the activity editor picks an account for another activity;
// Info > Resource Library adds, renames and deletes resources, the Resources pane assigns one with a typed total
// and Apply, and the utilisation graph under the chart shows the allocation. Each is undone and made again,
// saved, reopened and compared.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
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
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/addeditresourcedialog.h"
#include "resources/addresourceassignmentdialog.h"
#include "resources/assignresources.h"
#include "resources/costaccountassigndialog.h"
#include "resources/costaccountdialog.h"
#include "resources/fixedfieldctrl.h"
#include "resources/resourcelibrarydialog.h"
#include "resources/resourceutilizationdata.h"
#include "resources/resourceutilizationwindow.h"
#include "tests/commands/projectstate.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

using journey::click;
using journey::press;
using journey::selectOnly;

namespace pt = boost::posix_time;

// The journeys hand these two ids to command() inside wxTEST_DIALOG, so they have to match the ids
// of the Info menu's items; with another id the expected dialog would not come up and the
// expectation would fail.
constexpr int costAccountsItem = 1143;
constexpr int resourceLibraryItem = 1144;

// GetNextItem walks the tree depth first, so a nested account such as Trenches under Civil is
// found as well as a top one. The text of column 0 has to match exactly, and of two rows with the
// same name the first one wins.
wxTreeListItem rowNamed(wxTreeListCtrl* tree, wxString const& name)
{
    for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row)) {
        if (tree->GetItemText(row, 0) == name)
            return row;
    }
    // No match gives an invalid item, so a caller has to test IsOk() before it uses the row.
    return wxTreeListItem();
}

// Selects the row and then tells the dialog about it, as a user's click would. A missing name
// fails the test but leaves only this function: the calling expectation carries on with the old
// selection.
void selectRow(wxTreeListCtrl* tree, wxString const& name)
{
    wxTreeListItem const row = rowNamed(tree, name);
    ASSERT_TRUE(row.IsOk()) << name;
    tree->Select(row);
    // The event is built by hand so that the dialog's selection handler runs without relying on
    // Select() to send one.
    wxTreeListEvent event;
    event.SetEventType(wxEVT_TREELIST_SELECTION_CHANGED);
    event.SetId(tree->GetId());
    event.SetEventObject(tree);
    // ProcessEvent runs the handlers before it returns, so the dialog's buttons can be checked
    // straight after selectRow.
    tree->GetEventHandler()->ProcessEvent(event);
}

// Keeps the order of the rows, so a comparison with a list of names checks the sorting as well as
// the contents.
std::vector<wxString> names(wxListView* list)
{
    std::vector<wxString> cells;
    for (long row = 0; row < list->GetItemCount(); ++row)
        cells.push_back(list->GetItemText(row));
    return cells;
}

// Types the name into the text prompt and presses OK.
class TypeName : public wxExpectModalBase<wxTextEntryDialog, TypeName> {
public:
    explicit TypeName(wxString name) : m_name(std::move(name)) {}

protected:
    // The testing hook calls this in place of showing the dialog, and the returned id becomes the
    // result of ShowModal. No OK button is pressed, so whatever the caller reads has to be set
    // here.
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
        // The name prompt opens while the Cost Accounts dialog is still being answered, so its
        // expectation is nested inside this one.
        wxTEST_DIALOG(click(dialog->addChildButton()), TypeName("Trenches"));
        // Column 1 shows the budget: C100's cost of 250000 is in thousandths, so the new account
        // that took the activity over reads $250.00.
        EXPECT_EQ(dialog->tree()->GetItemText(rowNamed(dialog->tree(), "Trenches"), 1), "$250.00");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        // Returning wxID_OK alone would skip the dialog's own OK handler, so it is called directly
        // first.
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

// Opens a small scheduled project with known accounts, resources and costs for each test, and
// gives short ways to the library, the graph and the command history. The expected numbers in the
// tests come from the values in SetUp, so change both together.
class ResourceJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // No message box may wait for a user here: each is answered Yes if it offers Yes or No,
        // otherwise OK, and its caption is kept for the test to compare.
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
        // The order matters: the first test reads Civil back as children()[0].
        root->children() = {civil, std::make_shared<CostAccount>("Mech", manager)};
        manager->setRootCostAccount(root);
        for (char const* id : {"C100", "C110", "C120"}) {
            Activity activity(id, schedule::Days);
            // C100 lasts three days and the others one; the resource test relies on this when it
            // expects a total of 24 to come out as 8 a day.
            activity.setOriginalDuration(schedule::BaseSpan(wxString(id) == "C100" ? 3 : 1, schedule::Days));
            // The manager makes the activity first; its cost and account are then set on a copy,
            // which setActivity puts back.
            Activity const* const created = manager->createActivity(activity);
            Activity copy = *created;
            // Amounts are in thousandths, so 250000 is $250.00 and 10000 is $10.00.
            copy.setCost(currency_t(wxString(id) == "C100" ? 250000 : 10000));
            copy.assignCostAccount(wxString(id) == "C100" ? civil : root);
            manager->setActivity(copy, "-1");
        }
        // Crew 10 works 16 on C120; Digger has nothing.
        ResourceLibrary& resources = manager->resourceLibrary();
        // This resource gets an assignment below, so that deleting it in the library has an
        // assignment to take along and undo has one to bring back.
        resources.addResource(std::make_shared<Resource>("Crew 10", Resource::Labor, "men", 2.0, schedule::Hours,
                                                         8.0, currency_t(12500), currency_t(3000)));
        resources.addResource(std::make_shared<Resource>("Digger", Resource::NonLabor, "h", 1.0, schedule::Days,
                                                         8.0, currency_t(400000), currency_t(0)));
        // The activity and the resource are looked up by name, so both have to be added before
        // this line.
        ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*manager->getActivityPtr("C120"), resources["Crew 10"],
                                                               ResourceAssignment::Total, 16.0,
                                                               ResourceAssignment::Start)));
        // Monday 1 March 2027: the activities get their dates, which the graph spreads allocations over.
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 3, 1)));
    }
    ResourceLibrary& library() const { return manager().resourceLibrary(); }
    ResourceUtilizationWindow* graphPane() const
    {
        return dynamic_cast<ResourceUtilizationWindow*>(m_view->resourceGraphPane());
    }
    // The days series of the graph: (first bin's start, allocation of each bin).
    std::pair<pt::ptime, std::vector<double>> dailyAllocations() const
    {
        // Without a days series the result is an empty pair, which makes the test's comparisons
        // fail instead of dereferencing the end of the map.
        auto const& series = graphPane()->graphWindow()->graph().m_series;
        auto const days = series.find(schedule::Days);
        if (days == series.end())
            return {};
        std::vector<double> bins;
        for (std::size_t i = 0; i < days->second->size(); ++i)
            bins.push_back(days->second->at(i));
        return {days->second->start(), bins};
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    wxString accountOf(char const* id) const
    {
        // An activity holds only a key to its account, which is looked up from the root down. An
        // account that is not in the tree gives "?", which no expected name equals.
        auto const account = manager().getRootCostAccount()->findAccount((*manager().getActivityPtr(id))->getCostAccount());
        return account ? account->getName() : wxString("?");
    }

    std::vector<wxString> m_captions;
};

TEST_F(ResourceJourney, CostAccountsEditedAndPickedUndoRedoSaveReopen)
{
    // Taken before the first edit, as the state that undoing everything has to give back.
    ProjectState const fixture = captureProject(*m_document->PM());
    wxTEST_DIALOG(command(costAccountsItem), AddTrenches());
    EXPECT_EQ(m_captions, (std::vector<wxString>{"New Cost Account"}));
    // The whole dialog session has to be one command, however much it changed; the next line also
    // needs a current command to exist.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Cost Account Change(s)");
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(accountOf("C100"), "Trenches");

    pick("C110");
    EditActivity* const editor = m_view->m_editActivity;
    ASSERT_NE(editor, nullptr);
    wxTEST_DIALOG(click(editor->m_accountButton), PickMech());
    // The account picked in the dialog is entered with the editor's own button, and only then is a
    // second command expected.
    click(editor->m_enter);
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    EXPECT_EQ(accountOf("C110"), "Mech");
    ProjectState const edited = captureProject(*m_document->PM());

    // One undo for each command, the last first: C110's account, then the new account with C100's
    // move.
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
    journey::closeProject(m_document);
    // The closed document must not be used again; open() provides the one that the rest of the
    // test reads.
    m_document = nullptr;
    open();
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));
    EXPECT_EQ(accountOf("C100"), "Trenches");
    EXPECT_EQ(accountOf("C110"), "Mech");
    // Finds the account through the key that C100 holds after loading, which checks that key and
    // account still fit together and that the budget is counted there.
    EXPECT_EQ(manager().getRootCostAccount()->findChild(
                  (*manager().getActivityPtr("C100"))->getCostAccount(), true)->totalBudget(),
              currency_t(250000));
}

TEST_F(ResourceJourney, ResourceLibraryAndAssignmentReachTheGraphUndoRedoSaveReopen)
{
    ProjectState const fixture = captureProject(*m_document->PM());
    ResourceUtilizationWindow* const graph = graphPane();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(resourcesPane(), nullptr);
    // Holds the very object, so that the test can tell after undo whether the same resource came
    // back or merely an equal one.
    std::shared_ptr<Resource> const crew10 = library()["Crew 10"];

    // Info > Resource Library: add Pump (5 at most), rename Digger, delete Crew 10 with its assignment, OK.
    wxTEST_DIALOG(command(resourceLibraryItem), Drive<ResourceLibraryDialog>([](ResourceLibraryDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Resource Library");
                      wxTEST_DIALOG(press(dialog, ResourceLibraryDialog::ID_ADD),
                                    Drive<AddEditResourceDialog>([](AddEditResourceDialog* add) {
                                        add->nameField()->SetValue("Pump");
                                        add->maximumField()->SetValue("5");
                                        return wxID_OK;
                                    }));
                      // Edit and Delete work on the selected row, so each needs its own selection
                      // first.
                      selectOnly(dialog->list(), "Digger");
                      wxTEST_DIALOG(press(dialog, ResourceLibraryDialog::ID_EDIT),
                                    Drive<AddEditResourceDialog>([](AddEditResourceDialog* edit) {
                                        edit->nameField()->SetValue("Excavator");
                                        return wxID_OK;
                                    }));
                      selectOnly(dialog->list(), "Crew 10");
                      press(dialog, ResourceLibraryDialog::ID_DELETE);
                      EXPECT_EQ(names(dialog->list()), (std::vector<wxString>{"Excavator", "Pump"}));
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // Adding, renaming and deleting in one visit to the dialog make a single command, undone in
    // one step.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(library().resourceCount(), 2u);
    ASSERT_TRUE(library()["Pump"]);
    EXPECT_DOUBLE_EQ(library()["Pump"]->getMaximum(), 5.0);
    EXPECT_TRUE(library()["Excavator"]);
    EXPECT_FALSE(library()["Crew 10"]);
    EXPECT_EQ(library().assignmentCount(), 0u);
    // The graph pane lists the library as it is now.
    EXPECT_EQ(names(graph->list()), (std::vector<wxString>{"Excavator", "Pump"}));

    // The Resources pane on C100 (3 days): Add... Pump at 10 in all, then type the total 24 and Apply.
    pick("C100");
    AssignResources* const pane = resourcesPane();
    wxTEST_DIALOG(press(pane, AssignResources::ID_ADD),
                  Drive<AddResourceAssignmentDialog>([](AddResourceAssignmentDialog* dialog) {
                      selectOnly(dialog->list(), "Pump");
                      dialog->allocationField()->SetValue("10");
                      return wxID_OK;
                  }));
    // Fatal, because the next line takes the first row.
    ASSERT_EQ(pane->rows()->rowCount(), 1u);
    FieldListCtrl::Row* const row = pane->rows()->row(pane->rows()->rowIndexId(0));
    pane->totalControl(*row)->text()->SetValue("24");
    // The typed total is spread over C100's three days, 24 / 3 = 8, before anything is applied.
    EXPECT_EQ(pane->dailyControl(*row)->text()->GetValue(), "8");
    EXPECT_TRUE(pane->applyButton()->IsEnabled());
    press(pane, AssignResources::ID_APPLY);
    // Adding Pump and typing over its total reach the history together as one command, on Apply.
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    ASSERT_TRUE(library().hasAssignment(*manager().getActivityPtr("C100"), library()["Pump"]));
    EXPECT_EQ(library().assignmentCount(), 1u);
    EXPECT_DOUBLE_EQ(library().assignments(library()["Pump"]).front().allocation(), 24.0);
    EXPECT_FALSE(pane->applyButton()->IsEnabled());
    ProjectState const edited = captureProject(*m_document->PM());

    // The graph under the chart: Pump's 24 spread as 8 on each of C100's three days, above its maximum of 5.
    m_view->showResourceUtilizationGraph(true);
    selectOnly(graph->list(), "Pump");
    ASSERT_EQ(graph->getSelectedResource(), library()["Pump"]);
    auto const [start, bins] = dailyAllocations();
    Activity const* const c100 = *manager().getActivityPtr("C100");
    // A ptime made from a date alone is midnight, so the first bin starts with C100's first day
    // and not at its working hour.
    EXPECT_EQ(start, pt::ptime(c100->getCurrentStart().date()));
    EXPECT_EQ(bins, (std::vector<double>{8, 8, 8}));
    // Painted: the bars above the maximum in their own colour, and no message.
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 150);
    cairo_t* const context = cairo_create(surface);
    EXPECT_EQ(graph->graphWindow()->paint(context, 600, 150), "");
    cairo_destroy(context);
    // Cairo asks for a flush before the pixels are read directly, so that pending drawing is in
    // the memory.
    cairo_surface_flush(surface);
    wxColour const over = graph->graphWindow()->graph().m_layout.m_allocationBarsOverColour;
    unsigned char const* const pixels = cairo_image_surface_get_data(surface);
    int overPixels = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 600; ++x) {
            // Rows are a stride apart in bytes, which may be more than 4 * 600. Each RGB24 pixel
            // is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
            auto const pixel = *reinterpret_cast<std::uint32_t const*>(pixels + y * cairo_image_surface_get_stride(surface) + 4 * x);
            overPixels += ((pixel >> 16) & 0xff) == over.Red() && ((pixel >> 8) & 0xff) == over.Green() &&
                          (pixel & 0xff) == over.Blue();
        }
    }
    // The pixel data belongs to the surface, so it is destroyed only after the last read.
    cairo_surface_destroy(surface);
    // With 8 a day against a maximum of 5 some part of the bars has to be in this colour; how much
    // depends on the layout, so no exact count is asked for.
    EXPECT_GT(overPixels, 0);

    // Undo both: the library and the graph's list are as the file had them.
    ASSERT_TRUE(history().Undo());
    // The first undo takes away only Pump's assignment; Crew 10's is still gone, hence zero and
    // not one.
    EXPECT_EQ(library().assignmentCount(), 0u);
    ASSERT_TRUE(history().Undo());
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));
    // Compares pointers: undo has to restore the same resource object.
    EXPECT_EQ(library()["Crew 10"], crew10);
    EXPECT_EQ(names(graph->list()), (std::vector<wxString>{"Crew 10", "Digger"}));
    ASSERT_TRUE(history().Redo());
    ASSERT_TRUE(history().Redo());
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));

    // Saved and reopened: the same library and assignment.
    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    journey::closeProject(m_document);
    m_document = nullptr;
    open();
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));
    // Fatal, since the next line looks up Pump's assignments and takes the first.
    ASSERT_TRUE(library()["Pump"]);
    EXPECT_DOUBLE_EQ(library().assignments(library()["Pump"]).front().allocation(), 24.0);
}

} // namespace

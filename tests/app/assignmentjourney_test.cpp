// Journeys through the real main window with the Resources pane, typed key by key as a user types: Add...
// assigns a resource with an allocation of 2, 2.5, 80 or the 0 the dialog starts with, under the C, German
// and Turkish locales, and the utilisation graph shows each; a commit refused for one bad figure keeps every
// other pending add, delete and edit in the pane.
#include <clocale>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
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
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "resources/addresourceassignmentdialog.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "resources/resourceutilizationdata.h"
#include "resources/resourceutilizationwindow.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

using journey::click;
using journey::selectOnly;

namespace pt = boost::posix_time;

// The process locale for the length of a scope, as a user's session sets it.
class ProcessLocale {
public:
    explicit ProcessLocale(char const* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// A message box the toolkit itself raises (a validator's refusal) fails the journey, and is answered so that
// the journey goes on rather than waiting for a person.
class NoToolkitMessage : public wxExpectModalBase<wxMessageDialog, NoToolkitMessage> {
protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        ADD_FAILURE() << "the dialog said: " << dialog->GetMessage().utf8_string();
        return wxID_OK;
    }
};

// One Add... as the user makes it: the resource picked, a click into the allocation, the figure typed key by
// key (nothing typed keeps the 0 the dialog offers), Tab to the next control, a click on OK. What the
// allocation shows after Tab is kept in shownAfterTab.
int addByTyping(AddResourceAssignmentDialog* dialog, wxString const& resource, wxString const& typed,
                wxString& shownAfterTab)
{
    dialog->Show();
    realinput::focusTopLevel(dialog);
    selectOnly(dialog->list(), resource);
    wxTextCtrl* const allocation = dialog->allocationField();
    EXPECT_TRUE(allocation->IsEnabled());
    realinput::click(allocation);
    EXPECT_TRUE(realinput::focus(allocation));
    if (!typed.empty())
        realinput::type(typed);
    realinput::press(WXK_TAB);
    shownAfterTab = allocation->GetValue();
    wxTEST_DIALOG(realinput::click(dialog->okButton()), NoToolkitMessage().Optional());
    // OK ends a dialog that is not modal by hiding it; a refusal leaves it up.
    bool const accepted = !dialog->IsShown();
    dialog->Hide();
    return accepted ? wxID_OK : wxID_CANCEL;
}

class AssignmentJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/Assignments.qvx";
        ProjectManager project;
        project.m_title = "Assignments";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        // A100, A110, A120: one day each, one after the other from Monday 1 March 2027.
        Activity const* previous = nullptr;
        for (char const* id : {"A100", "A110", "A120"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart),
                                           false);
            previous = created;
        }
        ResourceLibrary& resources = manager.resourceLibrary();
        for (char const* name : {"Crane", "Hoist", "Pump", "Welder"})
            resources.addResource(std::make_shared<Resource>(
                name, Resource::Labor, "units", 100.0, schedule::Hours, 8.0, currency_t(0), currency_t(0)));
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 3, 1)));
        wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_resources);
        ASSERT_TRUE(pane.IsOk());
        pane.Show(true);
        m_view->dockManager().Update();
    }
    ResourceLibrary& library() const { return manager().resourceLibrary(); }
    AssignResources* pane() const { return resourcesPane(); }
    FieldListCtrl::Row* rowOf(wxString const& resource) const
    {
        FieldListCtrl* const rows = pane()->rows();
        for (unsigned index = 0; index < rows->rowCount(); ++index) {
            FieldListCtrl::Row* const row = rows->row(rows->rowIndexId(index));
            auto* const name = dynamic_cast<wxStaticText*>(row->control(AssignResources::ResourceColumn));
            if (name != nullptr && name->GetLabel() == resource)
                return row;
        }
        return nullptr;
    }
    double allocation(char const* activity, char const* resource) const
    {
        for (ResourceAssignment const& assignment : library().assignments(library()[resource])) {
            if (assignment.activity()->getId() == activity)
                return assignment.allocation();
        }
        return -1.0;
    }
    // The graph's days series for the resource: the allocation of each day from the first bin on.
    std::vector<double> dailyGraph(wxString const& resource) const
    {
        auto* const graph = dynamic_cast<ResourceUtilizationWindow*>(m_view->resourceGraphPane());
        if (graph == nullptr)
            return {};
        wxListView* const list = graph->list();
        selectOnly(list, resource);
        auto const& series = graph->graphWindow()->graph().m_series;
        auto const days = series.find(schedule::Days);
        if (days == series.end())
            return {};
        std::vector<double> bins;
        for (std::size_t i = 0; i < days->second->size(); ++i)
            bins.push_back(days->second->at(i));
        return bins;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::vector<wxString> m_messages;
};

TEST_F(AssignmentJourney, TypedAllocationsAreAcceptedInEveryLocaleAndReachTheGraph)
{
    struct Typed {
        char const* resource;
        char const* keys; // nothing typed: the dialog's own 0
        double value;
        char const* shown; // the allocation after Tab, and the fixed figure in the pane's row
    };
    Typed const cases[] = {
        {"Crane", "2", 2.0, "2"},
        {"Hoist", "2.5", 2.5, "2.5"},
        {"Pump", "80", 80.0, "80"},
        {"Welder", "", 0.0, "0"},
    };
    struct Session {
        char const* locale;
        char const* activity;
    };
    Session const sessions[] = {{"C", "A100"}, {"de_DE.UTF-8", "A110"}, {"tr_TR.UTF-8", "A120"}};
    for (Session const& session : sessions) {
        SCOPED_TRACE(session.locale);
        ProcessLocale const locale(session.locale);
        ASSERT_TRUE(locale.ok()) << session.locale;
        pick(session.activity);
        AssignResources* const assignments = pane();
        ASSERT_NE(assignments, nullptr);
        realinput::focusTopLevel(m_view->m_frame);
        for (Typed const& typed : cases) {
            SCOPED_TRACE(typed.resource);
            wxString afterTab;
            wxTEST_DIALOG(click(assignments->addButton()),
                          Drive<AddResourceAssignmentDialog>([&](AddResourceAssignmentDialog* dialog) {
                              return addByTyping(dialog, typed.resource, typed.keys, afterTab);
                          }));
            EXPECT_EQ(afterTab, wxString(typed.shown) + " units");
            FieldListCtrl::Row* const row = rowOf(typed.resource);
            ASSERT_NE(row, nullptr) << "no row for the assignment";
            EXPECT_EQ(assignments->totalControl(*row)->text()->GetValue(), typed.shown);
        }
        realinput::click(assignments->applyButton());
        for (Typed const& typed : cases)
            EXPECT_DOUBLE_EQ(allocation(session.activity, typed.resource), typed.value) << typed.resource;
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
    // Three commits, one per activity, each undoable.
    EXPECT_EQ(history().GetCommands().GetCount(), 3u);

    // The graph under the chart: each resource at its figure on Monday, Tuesday and Wednesday.
    m_view->showResourceUtilizationGraph(true);
    for (Typed const& typed : cases) {
        SCOPED_TRACE(typed.resource);
        std::vector<double> const bins = dailyGraph(typed.resource);
        ASSERT_GE(bins.size(), 3u);
        for (std::size_t day = 0; day < 3; ++day)
            EXPECT_DOUBLE_EQ(bins[day], typed.value) << "day " << day;
        EXPECT_DOUBLE_EQ(std::accumulate(bins.begin(), bins.end(), 0.0), 3 * typed.value);
    }
}

TEST_F(AssignmentJourney, ACommitRefusedForOneFigureKeepsEveryOtherPendingChange)
{
    // A100 starts with Crane at 4 and Hoist at 6.
    Activity const* const a100 = *manager().getActivityPtr("A100");
    ASSERT_TRUE(library().addAssignment(ResourceAssignment(
        a100, library()["Crane"], ResourceAssignment::Total, 4.0, ResourceAssignment::Start)));
    ASSERT_TRUE(library().addAssignment(ResourceAssignment(
        a100, library()["Hoist"], ResourceAssignment::Total, 6.0, ResourceAssignment::Start)));
    pick("A100");
    AssignResources* const assignments = pane();
    ASSERT_NE(assignments, nullptr);
    ASSERT_EQ(assignments->rows()->rowCount(), 2u);
    realinput::focusTopLevel(m_view->m_frame);

    // Pump added at 3, Hoist deleted, Crane's total typed over as "4x".
    wxString afterTab;
    wxTEST_DIALOG(click(assignments->addButton()),
                  Drive<AddResourceAssignmentDialog>([&](AddResourceAssignmentDialog* dialog) {
                      return addByTyping(dialog, "Pump", "3", afterTab);
                  }));
    ASSERT_NE(rowOf("Pump"), nullptr);
    assignments->rows()->setSelection(rowOf("Hoist")->id());
    realinput::click(assignments->deleteButton());
    ASSERT_EQ(rowOf("Hoist"), nullptr);
    wxTextCtrl* const crane = assignments->totalControl(*rowOf("Crane"))->text();
    realinput::click(crane);
    ASSERT_TRUE(realinput::focus(crane));
    crane->SelectAll();
    realinput::type("4x");
    EXPECT_EQ(crane->GetValue(), "4x");

    // Another activity picked: the commit is refused with a message, and nothing pending is lost.
    pick("A110");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_TRUE(assignments->isModified());
    ASSERT_NE(rowOf("Pump"), nullptr) << "the added assignment was thrown away";
    EXPECT_EQ(rowOf("Hoist"), nullptr) << "the deleted assignment came back";
    ASSERT_NE(rowOf("Crane"), nullptr);
    EXPECT_EQ(assignments->totalControl(*rowOf("Crane"))->text()->GetValue(), "4x");
    ASSERT_EQ(assignments->added().size(), 1u);
    ASSERT_EQ(assignments->deleted().size(), 1u);

    // The figure mended (the last key taken back) and Apply: all three changes in one step, on A100.
    wxTextCtrl* const mended = assignments->totalControl(*rowOf("Crane"))->text();
    realinput::click(mended);
    ASSERT_TRUE(realinput::focus(mended));
    mended->SetInsertionPointEnd();
    realinput::press(WXK_BACK);
    EXPECT_EQ(mended->GetValue(), "4");
    realinput::type("5");
    realinput::click(assignments->applyButton());
    EXPECT_EQ(m_messages.size(), 1u);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_DOUBLE_EQ(allocation("A100", "Crane"), 45.0);
    EXPECT_DOUBLE_EQ(allocation("A100", "Pump"), 3.0);
    EXPECT_DOUBLE_EQ(allocation("A100", "Hoist"), -1.0);
    ASSERT_TRUE(history().Undo());
    EXPECT_DOUBLE_EQ(allocation("A100", "Crane"), 4.0);
    EXPECT_DOUBLE_EQ(allocation("A100", "Hoist"), 6.0);
    EXPECT_DOUBLE_EQ(allocation("A100", "Pump"), -1.0);
}

// An allocation is a figure of 0 or more: a negative one typed into Add... or into the pane is refused with
// a message that says what the field takes, and nothing changes; a figure typed with the decimal comma of the
// user's locale is the decimal it is; a resource with a maximum of one lists "1 unit".
TEST_F(AssignmentJourney, ANegativeAllocationIsRefusedAndADecimalCommaIsRead)
{
    library().addResource(std::make_shared<Resource>("Gauge", Resource::Labor, "units", 1.0, schedule::Hours,
                                                     8.0, currency_t(0), currency_t(0)));
    pick("A100");
    AssignResources* const assignments = pane();
    ASSERT_NE(assignments, nullptr);
    realinput::focusTopLevel(m_view->m_frame);

    wxString afterTab;
    wxString gaugeListed;
    wxTEST_DIALOG(click(assignments->addButton()),
                  Drive<AddResourceAssignmentDialog>([&](AddResourceAssignmentDialog* dialog) {
                      wxListView* const list = dialog->list();
                      for (long item = 0; item < list->GetItemCount(); ++item) {
                          if (list->GetItemText(item, 0) == "Gauge")
                              gaugeListed = list->GetItemText(item, 2);
                      }
                      return addByTyping(dialog, "Crane", "-1", afterTab);
                  }));
    EXPECT_EQ(gaugeListed, "1 unit");
    ASSERT_EQ(m_messages.size(), 1u) << "a negative allocation was taken";
    EXPECT_NE(m_messages[0].Find("0 or more"), wxNOT_FOUND) << m_messages[0];
    EXPECT_EQ(rowOf("Crane"), nullptr);

    // In German the user's decimal comma: two and a half, not two.
    char const* const session = std::getenv("LC_ALL");
    bool const german = session != nullptr && std::string(session).rfind("de_DE", 0) == 0;
    wxTEST_DIALOG(click(assignments->addButton()),
                  Drive<AddResourceAssignmentDialog>([&](AddResourceAssignmentDialog* dialog) {
                      return addByTyping(dialog, "Hoist", german ? "2,5" : "2.5", afterTab);
                  }));
    EXPECT_EQ(afterTab, "2.5 units");
    ASSERT_NE(rowOf("Hoist"), nullptr);
    realinput::click(assignments->applyButton());
    EXPECT_DOUBLE_EQ(allocation("A100", "Hoist"), 2.5);
    std::size_t const steps = history().GetCommands().GetCount();

    // -1 typed over the pane's fixed figure: Apply refuses it and the assignment keeps its 2.5.
    wxTextCtrl* const total = assignments->totalControl(*rowOf("Hoist"))->text();
    realinput::click(total);
    ASSERT_TRUE(realinput::focus(total));
    total->SelectAll();
    realinput::type("-1");
    realinput::click(assignments->applyButton());
    ASSERT_EQ(m_messages.size(), 2u) << "a negative allocation was applied";
    EXPECT_NE(m_messages[1].Find("0 or more"), wxNOT_FOUND) << m_messages[1];
    EXPECT_DOUBLE_EQ(allocation("A100", "Hoist"), 2.5);
    EXPECT_EQ(history().GetCommands().GetCount(), steps);
    EXPECT_EQ(total->GetValue(), "-1");
}

} // namespace

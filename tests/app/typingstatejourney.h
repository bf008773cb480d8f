#pragma once

// Two projects open in the real main window, each with the panes that take typing shown, and what the
// journeys of typing left in those panes do again and again: type into a pane, click an activity or a tab,
// give the typing up, and read what the projects and their windows show.

#include <algorithm>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"
#include "realinput.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/mouseregion.h"

namespace typingstate {

// The panes that take typing, and what each refuses.
enum class TypingPane { UserDefinedFields, Predecessors, Successors, Resources, ActivityEditor };

inline char const* typingPaneName(TypingPane pane)
{
    static char const* const names[] = {"the User Defined Fields pane's Weight", "the Predecessors pane's lag",
                                        "the Successors pane's lag", "the Resources pane's Total",
                                        "the Activity Editor's Original Duration"};
    return names[static_cast<int>(pane)];
}

// A message as it was said: the words and what the main window showed meanwhile.
struct Said {
    wxString words;
    // The project in front and the main window's title when the message came.
    wxDocument* inFront = nullptr;
    wxString title;
};

// Two projects, U opened first and T shown: each with C1030, C1040 and C1050 of three days one after the
// other, the fields Allowance (an amount) and Weight (a number), and Crew working 16 hours on C1040. The
// panes that take typing are shown in both.
class TypingStateJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler(
            [this](wxString const& text, wxString const& caption, long style, wxWindow*) {
                m_said.push_back({caption + ": " + text, wxGetApp().m_docManager->GetCurrentDocument(),
                                  wxGetApp().m_mainFrame->GetTitle()});
                return static_cast<int>((style & wxCANCEL) != 0 ? wxCANCEL : wxOK);
            });
        ASSERT_NO_FATAL_FAILURE(openProject("U", m_u, m_uView));
        ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
    }
    void TearDown() override
    {
        // A project shown as the network asks whether to keep its layout: the journey keeps nothing.
        setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
        for (ProjectDocument* document : {m_t, m_u}) {
            if (document != nullptr && isOpen(document)) {
                document->Modify(false);
                journey::closeProject(document);
            }
        }
        setMessageBoxHandler(m_previous);
    }

    // The project written anew to <name>.qvx in the test's home (C1040's Allowance as given, in thousandths,
    // none when negative) and opened with its panes shown.
    void openProject(char const* name, ProjectDocument*& document, ProjectView*& view,
                     std::int64_t allowance = -1)
    {
        ProjectManager project;
        project.m_title = name;
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& activities = *storepoint->activityManager();
        UserDefinedFieldLibrary fields;
        UserDefinedField const amount("Allowance", UserDefinedType::Currency);
        fields.insert(amount);
        fields.insert(UserDefinedField("Weight", UserDefinedType::Number));
        activities.setUserDefinedFieldsLibrary(fields);
        Activity const* previous = nullptr;
        for (char const* id : {"C1030", "C1040", "C1050"}) {
            Activity activity(id, schedule::Days);
            activity.setDescription(wxString("Step ") + id);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            if (std::string(id) == "C1040" && allowance >= 0)
                activity.setUserDefinedData(amount.id(), UserDefinedValue(currency_t(allowance)));
            Activity const* const made = activities.createActivity(activity);
            if (previous != nullptr)
                activities.createRelationship(Relationship(previous, made, Relationship::FinishToStart), false);
            previous = made;
        }
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "C1040"));
        boost::posix_time::ptime const day(boost::gregorian::date(2027, 3, 1));
        storepoint->setProjectStart(day);
        storepoint->setDataDate(day);
        ASSERT_TRUE(activities.scheduleActivities(day, SchedulingOptions()));
        std::string const path = testHome() + "/" + name + ".qvx";
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(wxString::FromUTF8(path), document, view));
        ASSERT_NO_FATAL_FAILURE(journey::showPanes(
            view, {pane_predecessors, pane_successors, pane_resources, pane_user_defined, pane_activity_editor}));
    }

    static bool isOpen(wxDocument const* document)
    {
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }
    static wxDocument* inFront() { return wxGetApp().m_docManager->GetCurrentDocument(); }
    static wxString title() { return wxGetApp().m_mainFrame->GetTitle(); }

    // The project's tab clicked, and the keyboard in its window as the desktop gives it to a window clicked.
    static void bringToFront(ProjectView* view)
    {
        ASSERT_TRUE(realinput::clickTab(view->m_frame)) << "no tab of the project";
        realinput::focusTopLevel(view->m_frame);
        realinput::settle();
        ASSERT_EQ(inFront(), view->GetDocument());
    }

    static ActivityManager& activitiesOf(wxDocument* document) { return journey::activities(document); }
    static Activity const* activity(wxDocument* document, char const* id)
    {
        return *activitiesOf(document).getActivityPtr(id);
    }
    static std::shared_ptr<Column> idColumn(ProjectView* view)
    {
        for (auto const& shown : view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(shown->column.get()) != nullptr)
                return shown->column;
        }
        ADD_FAILURE() << "the table shows no ID";
        return nullptr;
    }
    // A click on the activity's ID in the table; it is then the one selected.
    static void clickActivity(ProjectView* view, char const* id)
    {
        realinput::clickAt(journey::tableCell(view, id, idColumn(view)));
        ASSERT_EQ(view->selectedActivities(),
                  std::vector<Activity const*>{activity(view->GetDocument(), id)});
    }

    // C1040's Allowance in thousandths; -1 when it has none.
    static std::int64_t allowance(ActivityManager& activities)
    {
        Activity const* const c1040 = *activities.getActivityPtr("C1040");
        auto const value =
            c1040->userDefinedData(activities.getUserDefinedFieldsLibrary().findByName("Allowance")->id());
        currency_t const* const amount = value ? boost::get<currency_t>(&*value) : nullptr;
        return amount != nullptr ? amount->value() : -1;
    }
    // The lag from C1030 to C1040; -1 when there is no such link.
    static int lag(ActivityManager& activities)
    {
        auto const link = activities.getRelationship(*activities.getActivityPtr("C1030"),
                                                     *activities.getActivityPtr("C1040"),
                                                     Relationship::FinishToStart);
        return link ? static_cast<int>(link->getLag().count) : -1;
    }
    // The project's file as it is on the disk.
    static ActivityManager& saved(ProjectManager& project, wxDocument* document)
    {
        EXPECT_TRUE(project.serializer().deserialize(document->GetFilename(), [](std::string) {}, {}));
        return *project.getActiveLayout()->SP()->activityManager();
    }

    static wxPropertyGrid* fields(ProjectView* view) { return view->userDefinedFieldsPane()->m_grid; }
    static wxTextCtrl* openFieldCell(ProjectView* view, wxString const& label)
    {
        wxPropertyGrid* const grid = fields(view);
        if (grid->GetSelection() == nullptr || grid->GetSelection()->GetLabel() != label)
            return nullptr;
        return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    }
    static wxGrid* relationships(ProjectView* view, TypingPane pane)
    {
        return (pane == TypingPane::Predecessors ? view->predecessorsPanel() : view->successorsPanel())->m_grid;
    }
    static AssignResources* resourcesPane(ProjectView* view)
    {
        wxAuiPaneInfo& info = view->dockManager().GetPane(pane_resources);
        return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
    }
    static wxTextCtrl* crewTotal(ProjectView* view)
    {
        AssignResources* const pane = resourcesPane(view);
        FieldListCtrl* const rows = pane != nullptr ? pane->rows() : nullptr;
        if (rows == nullptr || rows->rowCount() != 1)
            return nullptr;
        return pane->totalControl(*rows->row(rows->rowIndexId(0)))->text();
    }

    // The lag cell of the pane's first row clicked and the text typed into it, key by key.
    static void typeLag(ProjectView* view, TypingPane pane, wxString const& text)
    {
        wxGrid* const grid = relationships(view, pane);
        ASSERT_GE(grid->GetNumberRows(), 2);
        grid->MakeCellVisible(0, PredSuccPanel::COL_LAG);
        realinput::settle();
        realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
        realinput::type(text);
        wxTextCtrl const* const cell = journey::openCellText(grid);
        ASSERT_NE(cell, nullptr) << "the lag cell did not open";
        ASSERT_EQ(cell->GetValue(), text);
    }
    // The value cell of the fields pane's row clicked and the text typed over what it holds.
    static void typeField(ProjectView* view, wxString const& label, wxString const& text)
    {
        ASSERT_TRUE(realinput::clickGridValue(fields(view), label)) << label;
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
        wxTextCtrl const* const cell = openFieldCell(view, label);
        ASSERT_NE(cell, nullptr) << "the cell of " << label << " did not open";
        ASSERT_EQ(cell->GetValue(), text);
    }
    // A click into the text and what it holds typed over.
    static void typeOver(wxTextCtrl* text, wxString const& typed)
    {
        ASSERT_NE(text, nullptr);
        realinput::click(text);
        ASSERT_TRUE(realinput::focus(text));
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(typed);
        ASSERT_EQ(text->GetValue(), typed);
    }

    // What each pane refuses, typed into it on C1040 (selected first by a click in the table).
    static wxString refused(TypingPane pane)
    {
        switch (pane) {
        case TypingPane::UserDefinedFields:
            return "12kg";
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            return "2.5";
        case TypingPane::Resources:
            return "-1";
        case TypingPane::ActivityEditor:
            // The duration emptied: the field takes no letters.
            return "";
        }
        return wxString();
    }
    static void typeRefused(ProjectView* view, TypingPane pane)
    {
        ASSERT_NO_FATAL_FAILURE(clickActivity(view, "C1040"));
        switch (pane) {
        case TypingPane::UserDefinedFields:
            ASSERT_NO_FATAL_FAILURE(typeField(view, "Weight", refused(pane)));
            break;
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            ASSERT_NO_FATAL_FAILURE(typeLag(view, pane, refused(pane)));
            break;
        case TypingPane::Resources:
            ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(view), refused(pane)));
            break;
        case TypingPane::ActivityEditor: {
            wxTextCtrl* const duration = view->m_editActivity->m_originalDuration;
            realinput::click(duration);
            ASSERT_TRUE(realinput::focus(duration));
            realinput::press('a', wxMOD_CONTROL);
            realinput::press(WXK_BACK);
            realinput::type("abc");
            ASSERT_EQ(duration->GetValue(), refused(pane));
            break;
        }
        }
    }
    // The text that holds the pane's typing; null when none does (a cell's editor closed).
    static wxTextCtrl* typingField(ProjectView* view, TypingPane pane)
    {
        switch (pane) {
        case TypingPane::UserDefinedFields:
            return openFieldCell(view, "Weight");
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            return journey::openCellText(relationships(view, pane));
        case TypingPane::Resources:
            return crewTotal(view);
        case TypingPane::ActivityEditor:
            return view->m_editActivity->m_originalDuration;
        }
        return nullptr;
    }
    // The typing given up as the user gives it up there.
    static void giveUp(ProjectView* view, TypingPane pane)
    {
        if (pane == TypingPane::Resources) {
            realinput::click(resourcesPane(view)->cancelButton());
        } else {
            if (wxTextCtrl* const field = typingField(view, pane))
                realinput::focus(field);
            realinput::press(WXK_ESCAPE);
        }
        realinput::settle();
    }

    // Whether File > Save and the tool bar's Save are enabled in the project's window, as the toolkit updates
    // them before the user sees them.
    static bool saveEnabled(ProjectView* view)
    {
        wxMenuBar* const menus = view->m_frame->GetMenuBar() != nullptr ? view->m_frame->GetMenuBar()
                                                                       : wxGetApp().m_mainFrame->GetMenuBar();
        menus->UpdateMenus();
        wxMenuItem const* const item = menus->FindItem(wxID_SAVE);
        EXPECT_NE(item, nullptr);
        bool const inMenu = item != nullptr && item->IsEnabled();
        wxToolBar* const tools = view->m_frame->GetToolBar();
        if (tools == nullptr)
            return inMenu;
        tools->UpdateWindowUI();
        EXPECT_EQ(tools->GetToolEnabled(wxID_SAVE), inMenu) << "the tool bar and the menu disagree";
        return inMenu;
    }
    static bool titleMarksChanges() { return title().Contains("*"); }

    std::vector<wxString> words() const
    {
        std::vector<wxString> all;
        for (Said const& said : m_said)
            all.push_back(said.words);
        return all;
    }

    MessageBoxHandler m_previous;
    std::vector<Said> m_said;
    ProjectDocument* m_t = nullptr;
    ProjectDocument* m_u = nullptr;
    ProjectView* m_tView = nullptr;
    ProjectView* m_uView = nullptr;
};

} // namespace typingstate

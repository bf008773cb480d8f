/*
 * Puts the tests' own resource dialogs into the shared dialog table for one test and puts the
 * former entry back afterwards. The library starts with three resources and one assignment, and
 * the document starts unmodified. A test passes runLibrary a function that acts on the open
 * library dialog, using the helpers to change fields, selection and sort order. The helpers send
 * the control's event where setting a value alone might not, so the dialog's handlers run before
 * the next check.
 */
#pragma once

// A real project view with the real resource dialogs and panes installed, over three activities and a small
// resource library, and the ways the tests drive lists and radio buttons as the user does.

#include <functional>
#include <memory>
#include <vector>

#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/resourcedialogsimpl.h"
#include "resources/resourcelibrarydialog.h"
#include "tests/projectsettings/settingsfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

inline constexpr int resourceLibraryItem = 1144;

class ResourceDialogTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Saved before the table is changed, so that TearDown can put back exactly what was there.
        m_previous = viewDialogs().resources;
        viewDialogs().resources = &m_dialogs;
        openProject(3);
        ResourceLibrary& resources = library();
        // Money is given in thousandths: 12500 is 12.50. "Crew 10" goes in before "Crew 2", so
        // neither insertion order nor byte order passes for natural order.
        resources.addResource(std::make_shared<Resource>("Crew 10", Resource::Labor, "men", 2.0, schedule::Hours,
                                                         8.0, currency_t(12500), currency_t(3000)));
        resources.addResource(std::make_shared<Resource>("Crew 2", Resource::NonLabor, "t", 10.0, schedule::Days,
                                                         8.0, currency_t(400000), currency_t(0)));
        resources.addResource(std::make_shared<Resource>("Sand", Resource::Material, "t", 2.0, schedule::Days,
                                                         8.0, currency_t(9000), currency_t(0)));
        // Gives "Crew 10" a dependent assignment, so that deleting it must remove more than the
        // resource.
        resources.addAssignment(ResourceAssignment(*manager().getActivityPtr("A1000"), resources["Crew 10"],
                                                   ResourceAssignment::Total, 16.0, ResourceAssignment::Start));
        m_document->Modify(false);
    }

    void TearDown() override
    {
        // The table must let go of m_dialogs before the fixture, which owns it, is destroyed.
        viewDialogs().resources = m_previous;
        SettingsFixture::TearDown();
    }

    ResourceLibrary& library() const { return manager().resourceLibrary(); }

    std::vector<wxString> column(wxListView* list, int index) const
    {
        std::vector<wxString> cells;
        for (long row = 0; row < list->GetItemCount(); ++row)
            cells.push_back(list->GetItemText(row, index));
        return cells;
    }

    // Matches the whole text of the first column. A name not in the list leaves no row selected.
    static void selectOnly(ResourceLibraryDialog* dialog, wxString const& name)
    {
        wxListView* const list = dialog->list();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            list->Select(row, list->GetItemText(row) == name);
            wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
            event.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(event);
        }
    }

    static void sortBy(ResourceLibraryDialog* dialog, int column)
    {
        wxListEvent event(wxEVT_LIST_COL_CLICK, dialog->list()->GetId());
        event.SetEventObject(dialog->list());
        event.m_col = column;
        dialog->list()->GetEventHandler()->ProcessEvent(event);
    }

    // SetValue sends a text event, so the dialog checks the field as it does for typing;
    // ChangeValue would not.
    static void type(wxTextCtrl* field, wxString const& text) { field->SetValue(text); }

    static void choose(wxRadioButton* button)
    {
        // Setting a radio button from code sends no event, so the click has to follow.
        button->SetValue(true);
        click(button, wxEVT_RADIOBUTTON);
    }

    // Runs Info > Resource Library with the dialog driven by the function; the hint it sent.
    ProjectViewUpdateHints runLibrary(std::function<int(ResourceLibraryDialog*)> const& drive)
    {
        ProjectViewUpdateHints hints;
        // The menu command does not return until the dialog is answered, so the hint is assigned
        // inside the macro's statement.
        wxTEST_DIALOG(hints = hintOf([this] { menu(resourceLibraryItem); }),
                      Drive<ResourceLibraryDialog>(drive));
        return hints;
    }

    QuorvalResourceDialogs m_dialogs;
    ResourceDialogs* m_previous = nullptr;
};

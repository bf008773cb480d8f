#pragma once

// Adds a storepoint to the open project, a copy of a listed storepoint or a blank one with a new project's
// defaults on a chosen calendar, and makes it the active layout's active storepoint. It acts on the project
// itself when the user presses Create, without undo.

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "manage/storepointlist.h"

class ProjectManager;
class ProjectView;
class Storepoint;
class wxChoice;
class wxInitDialogEvent;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace schedule {
class Calendar;
}

// Makes the storepoint in the project: a branch of the source when there is one, else a blank storepoint with
// the standard calendars, its default calendar the one of that name, starting on that calendar's first working
// day at or after the project start of the storepoint the layout shows once it has been added, with a new
// project's defaults. Then the new storepoint takes the shown one's place among the layout's comparisons.
std::shared_ptr<Storepoint> create_storepoint(ProjectManager& project, wxString const& name,
                                              std::shared_ptr<Storepoint> const& source,
                                              wxString const& calendarName);

class CreateStorepoint : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CreateStorepoint);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_NAME = 10001,
        ID_CLONE = 10002,
        ID_STOREPOINTS = 10003,
        ID_BLANK = 10004,
        ID_CALENDAR = 10005,
    };

    CreateStorepoint();
    CreateStorepoint(ProjectView* view, std::shared_ptr<Storepoint> const& storepoint, wxWindow* parent,
                     wxWindowID id = 10000, wxString const& caption = _("Create Storepoint"),
                     wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                     long style = wxDEFAULT_DIALOG_STYLE);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnNameTextUpdated(wxCommandEvent& event);
    void OnCloneExistingStorepointSelected(wxCommandEvent& event);
    void OnCreateBlankStorepointSelected(wxCommandEvent& event);
    void OnStorepointsSelected(wxListEvent& event);
    void OnStorepointsDeselected(wxListEvent& event);
    void OnStorepointsHeaderLeftClick(wxListEvent& event);
    void OnOkClick(wxCommandEvent& event);

    std::shared_ptr<Storepoint> selectedStorepoint() const;
    long findStorepoint(std::shared_ptr<Storepoint> const& storepoint) const;
    void populateStorepointList();
    void syncButtons();

    wxTextCtrl* name() const { return m_name; }
    wxRadioButton* cloneChoice() const { return m_clone; }
    wxRadioButton* blankChoice() const { return m_blank; }
    wxListCtrl* list() const { return m_list; }
    wxChoice* calendar() const { return m_calendar; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    void syncEnabling();

    ProjectView* m_view = nullptr;
    std::shared_ptr<Storepoint> m_storepoint;
    StorepointOrder m_order = initial_storepoint_order();
    std::vector<std::shared_ptr<schedule::Calendar>> m_calendars;
    wxTextCtrl* m_name = nullptr;
    wxRadioButton* m_clone = nullptr;
    wxListCtrl* m_list = nullptr;
    wxRadioButton* m_blank = nullptr;
    wxStaticText* m_calendarLabel = nullptr;
    wxChoice* m_calendar = nullptr;
};

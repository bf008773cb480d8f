#pragma once

// Finds activities of the active storepoint by ID, description or one of their dates, lists them, and on
// confirmation makes the chosen one the view's only selected activity, centred in the chart.

#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/dialog.h>
#include <wx/string.h>

#include "controls/datefield.h"

class Activity;
class ActivityManager;
class AppliedFilters;
class ProjectView;
class wxBoxSizer;
class wxListCtrl;
class wxListEvent;
class wxRadioBox;
class wxTextCtrl;

// The search kinds in the order of the dialog's choices.
enum class FindBy { Id, Description, EarlyStart, EarlyFinish, LateStart, LateFinish, ActualStart, ActualFinish };

// The activities of the schedule in natural ID order that the applied filters keep and that match: the text
// (ignoring case; empty matches all) for ID and description, the day for the dates (a start at its exact
// midnight, a finish by the calendar day of its last instant).
std::vector<Activity const*> find_activities(ActivityManager const& manager, AppliedFilters const& filters,
                                             FindBy kind, wxString const& text, boost::posix_time::ptime const& day);

// Fills the result list (columns ID and Description) with the activities, sized to fit rows and headers.
void list_activities(wxListCtrl& list, std::vector<Activity const*> const& activities);

class FindActDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(FindActDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_SEARCH_BY = 10001, ID_TEXT = 10002, ID_SEARCH = 10003, ID_LIST = 10004, ID_DATE = 10005 };

    FindActDlg();
    FindActDlg(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
               wxString const& caption = _("Find Activity"), wxPoint const& pos = wxDefaultPosition,
               wxSize const& size = wxSize(267, 185),
               long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void OnFadSearchBySelected(wxCommandEvent& event);
    void OnSearchClick(wxCommandEvent& event);
    void OnListctrlItemActivated(wxListEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnListEnter(wxListEvent& event);

    wxRadioBox* searchBy() const { return m_searchBy; }
    wxTextCtrl* text() const { return m_text; }
    DateField* picker() const { return m_picker; }
    wxListCtrl* list() const { return m_list; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    // Selects the activity of the first selected row alone and centres it; false when no row is selected.
    bool goToSelected(unsigned hints);
    // Ends the dialog with the OK id.
    void close();
    // Selects the first row of the result list and gives it the list's focus mark.
    void selectFirstRow();

    ProjectView* m_view = nullptr;
    wxRadioBox* m_searchBy = nullptr;
    wxBoxSizer* m_entryRow = nullptr;
    wxTextCtrl* m_text = nullptr;
    DateField* m_picker = nullptr;
    wxListCtrl* m_list = nullptr;
};

#pragma once

// The filter editor: one filter's name, whether an activity must meet all of its criteria or any one, and
// its criteria, one row each, edited in place in the caller's filter; Cancel puts back the filter as it was.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/dialog.h>

#include "controls/fieldlistctrl.h"
#include "layout/activityfilter.h"

class ActivityManager;
class ProjectView;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class EditFilterWnd : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(EditFilterWnd);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_NAME = 10001,
        ID_MATCH_ALL = 10002,
        ID_MATCH_ANY = 10003,
        ID_ADD_NEW = 10004,
        ID_REMOVE = 10005,
        ID_CRITERIA = 10006,
        FIRST_ROW_CONTROL_ID = 20000
    };

    EditFilterWnd();
    // The filter stays the caller's and must outlive the dialog's modal run.
    EditFilterWnd(ProjectView* view, ActivityFilter* filter, wxWindow* parent, wxWindowID id = 10000,
                  wxString const& caption = _("Create/Modify Filter"), wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxSize(267, 185), long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void setData();

    void OnEfwRdoallSelected(wxCommandEvent& event);
    void OnEfwRdomanySelected(wxCommandEvent& event);
    void OnEfwBtnnewClick(wxCommandEvent& event);
    void OnEfwBtnremoveClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    // Row controls, bound to each control's own id when it is made.
    void OnFieldSelection(wxCommandEvent& event);
    void OnStringEqualitySelect(wxCommandEvent& event);
    void OnNumberEqualitySelect(wxCommandEvent& event);
    void OnDateEqualitySelect(wxCommandEvent& event);
    void OnCalendarEqualitySelect(wxCommandEvent& event);
    void onActivityCodeEqualitySelect(wxCommandEvent& event);
    void OnValOneStrTextUpdate(wxCommandEvent& event);
    void OnValTwoStrTextUpdate(wxCommandEvent& event);
    void OnNumberValOneUpdate(wxCommandEvent& event);
    void OnNumberValTwoUpdate(wxCommandEvent& event);
    void OnDateVal1Click(wxCommandEvent& event);
    void OnDateVal2Click(wxCommandEvent& event);
    void OnCalendarVal1Select(wxCommandEvent& event);
    void onActivityCodeVal1Select(wxCommandEvent& event);

    wxTextCtrl* nameText() const { return m_nameText; }
    wxRadioButton* matchAllRadio() const { return m_matchAllRadio; }
    wxRadioButton* matchAnyRadio() const { return m_matchAnyRadio; }
    FieldListCtrl* criteriaList() const { return m_criteriaList; }
    bool creatingCriteria() const { return m_creatingCriteria; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    // The active storepoint's schedule, looked up afresh; null when the view shows none.
    ActivityManager const* manager() const;
    // The row of each kind for a stored criterion; false when the row cannot be built (an activity code the
    // field choice does not offer).
    bool setStringData(Criteria* criteria);
    bool setNumberData(Criteria* criteria);
    bool setDateData(Criteria* criteria);
    bool setCalendarData(Criteria* criteria);
    bool setActivityCodeData(Criteria* criteria);
    bool addCriteriaRow(Criteria* criteria);

    void fillFieldChoice(wxChoice* choice);
    void fillEqualityString(wxChoice* choice);
    void fillEqualityNumber(wxChoice* choice);
    void fillEqualityDate(wxChoice* choice);
    void fillEqualityCalendar(wxChoice* choice);
    void fillValueCalendar(wxChoice* choice);

    // The next row control's id, its handler bound on the dialog for that id.
    int nextId();
    wxChoice* makeFieldChoice(FieldListCtrl::Row* row, wxString const& field);
    void makeEqualityChoice(FieldListCtrl::Row* row, CriteriaType kind, wxString const& equality);
    // Puts the value control of the criterion's kind into the column, showing value 1 or value 2.
    void makeValueControl(FieldListCtrl::Row* row, Criteria* criteria, bool second);
    void addRowAndSelect(FieldListCtrl::Row*& row);

    // The criterion of the row holding the control that sent the event; null for the pending row.
    Criteria* criteriaOf(wxEvent const& event, FieldListCtrl::Row** row = nullptr);
    void changeRangeOperator(wxCommandEvent& event);

    ProjectView* m_view = nullptr;
    ActivityFilter* m_filter = nullptr;
    ActivityFilter m_savedFilter;
    bool m_creatingCriteria = false;
    int m_nextControlId = FIRST_ROW_CONTROL_ID;
    wxTextCtrl* m_nameText = nullptr;
    wxRadioButton* m_matchAllRadio = nullptr;
    wxRadioButton* m_matchAnyRadio = nullptr;
    FieldListCtrl* m_criteriaList = nullptr;
};

#pragma once

// The Review Explanations dialog: pages through the CPM-checker explanations stored in the active
// storepoint, one at a time, to correct their texts and mark some for deletion. OK stores the reviewed set.

#include <memory>

#include <wx/dialog.h>

#include "projectsettings/explanationreview.h"

class ProjectView;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class ReviewExplanations : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ReviewExplanations);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PREVIOUS = 10001,
        ID_NEXT = 10002,
        ID_TYPE = 10003,
        ID_POSITION = 10004,
        ID_ACTIVITY = 10005,
        ID_TEXT = 10006,
        ID_DELETE = 10007,
    };

    ReviewExplanations() = default;
    ReviewExplanations(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                       wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    void OnPreviousClick(wxCommandEvent& event);
    void OnNextClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // Shows the current explanation.
    void updateControls();
    // Takes over the user's text and deletion mark of the current explanation.
    void syncCurrentExplanation();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    ExplanationReview const& review() const { return *m_review; }

    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
    wxStaticText* m_type = nullptr;
    wxStaticText* m_position = nullptr;
    wxStaticText* m_activity = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxCheckBox* m_delete = nullptr;

private:
    ProjectView* m_view = nullptr;
    std::unique_ptr<ExplanationReview> m_review;
};

#pragma once

// The Create Explanation dialog: the user's text that justifies one CPM-checker finding on one activity. The
// caller reads the text after OK and stores the explanation.

#include <wx/dialog.h>

#include "model/explanation.h"

class Activity;
class wxStaticText;
class wxTextCtrl;

class CreateExplanation : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CreateExplanation);

public:
    enum { ID_TYPE = 10002, ID_ACTIVITY = 10003, ID_TEXT = 10004 };

    CreateExplanation() = default;
    CreateExplanation(ExplanationType type, Activity const* activity, wxWindow* parent, wxWindowID id,
                      wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                      wxSize const& size = wxSize(267, 123),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 123),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxStaticText* m_type = nullptr;
    wxStaticText* m_activity = nullptr;
    // The explanation, read by the caller as typed.
    wxTextCtrl* m_text = nullptr;

private:
    ExplanationType m_explanationType = NoExplanation;
    Activity const* m_explained = nullptr;
};

#pragma once

// The CPM Checker Settings dialog: the project's nine limits that the CPM checker judges a schedule against.
// Save stores them in the project at once.

#include <array>
#include <cstdint>
#include <functional>

#include <wx/dialog.h>

#include "model/cpmparams.h"

class ProjectView;
class wxSpinCtrl;

// One limit as the dialog shows it: its label, the range of its control, and the member it is kept in. The
// screen order is not the order of the members.
struct CPMLimitField {
    char const* label;
    int minimum;
    int maximum;
    std::int32_t CPMParams::*member;
};

// The nine limits, top to bottom.
std::array<CPMLimitField, 9> const& cpm_limit_fields();

class CPMCheckerSettings : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CPMCheckerSettings);
    wxDECLARE_EVENT_TABLE();

public:
    // The help book's section for these limits.
    static constexpr int HelpSection = 1037;
    enum { ID_FIRST_LIMIT = 10001 };

    CPMCheckerSettings() = default;
    CPMCheckerSettings(CPMParams const& limits, ProjectView* view, wxWindow* parent, wxWindowID id,
                       wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                       wxSize const& size = wxSize(267, 185),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    void CreateControls();

    void OnSaveClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    // The limits as last saved or loaded.
    CPMParams const& limits() const { return m_limits; }

    std::array<wxSpinCtrl*, 9> m_limitControls{};
    // Shows a section of the help book; nothing without one.
    std::function<void(int)> m_showHelp;

private:
    ProjectView* m_view = nullptr;
    CPMParams m_limits;
};

#pragma once
// The Critical page of the Format window: the rule by which an activity counts as critical, its threshold,
// the colour of critical items and which kinds of item take it. Loaded when built, written by the window's OK.

#include <wx/panel.h>

class ColorButton;
class FormatHost;
class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
struct LayoutSettings;

// What the page shows and writes, apart from the controls.
struct CriticalChoice {
    int method = 0;
    int threshold = 0;
    wxColour colour;
    bool tasks = false;
    bool milestones = false;
    bool endpoints = false;
    bool relationships = false;
};

CriticalChoice critical_choice_of(LayoutSettings const& settings);
// Writes the choice into the settings; true when a field changed.
bool apply_critical_choice(CriticalChoice const& choice, LayoutSettings& settings);

class FormatCritical : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FormatCritical);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_COLOR = 10000,
        ID_TASKS = 10001,
        ID_MILESTONES = 10002,
        ID_RELATIONSHIPS = 10003,
        ID_TOTAL_FLOAT = 10004,
        ID_ENDPOINTS = 10005,
        ID_TOTAL_THRESHOLD = 10006,
        ID_TOTAL_UNIT = 10007,
        ID_PAGE = 10008,
        ID_PATH_FLOAT = 10009,
        ID_PATH_THRESHOLD = 10010,
        ID_PATH_UNIT = 10011
    };

    FormatCritical() = default;
    FormatCritical(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE,
                   wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();

    bool syncFromDocument();
    // The write step; marks layout and document modified only when a field changed.
    bool syncToDocument() const;
    CriticalChoice choice() const;

    void OnColorClick(wxCommandEvent& event);

    wxRadioButton* m_totalFloat = nullptr;
    wxSpinCtrl* m_totalThreshold = nullptr;
    wxStaticText* m_totalUnit = nullptr;
    wxRadioButton* m_pathFloat = nullptr;
    wxSpinCtrl* m_pathThreshold = nullptr;
    wxStaticText* m_pathUnit = nullptr;
    ColorButton* m_color = nullptr;
    wxCheckBox* m_tasks = nullptr;
    wxCheckBox* m_milestones = nullptr;
    wxCheckBox* m_endpoints = nullptr;
    wxCheckBox* m_relationships = nullptr;

private:
    FormatHost* m_view = nullptr;
};

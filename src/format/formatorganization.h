#pragma once
// The Organization page of the Format window: one level per activity code of the active storepoint, in the
// code list's order, with whether it groups the rows, its band font, text colour and band colour, and the
// network diagram's code-band flags. The page edits copies; OK writes the levels and flags that changed and
// submits the new code order as one undoable step.

#include <vector>

#include <wx/panel.h>

#include "layout/codeoptions.h"

class FieldListCtrl;
class FormatHost;
class wxCheckBox;

// The levels in the order of the codes' names: for each name the first level of that name, or a new shown
// level (10-point bold band font, the colour pair of the code's position in the pool); levels whose code is
// gone are dropped.
std::vector<CodeOptions> order_code_levels(std::vector<CodeOptions> levels, std::vector<wxString> const& codes,
                                           std::vector<std::weak_ptr<ActivityCode>> const& links);

class FormatOrganization : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FormatOrganization);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_LIST = 10001,
        ID_UP = 10002,
        ID_DOWN = 10003,
        ID_LABELS = 10004,
        ID_OUTLINES = 10005,
        ID_BACKGROUNDS = 10006,
        ID_PAGE = 10007,
        ID_FIRST_ROW_CONTROL = 15000
    };

    FormatOrganization() = default;
    FormatOrganization(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE,
                       wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    bool syncCodes();
    bool setListControl();
    // Writes what changed: the levels and flags into the layout (marking it and the document), the code
    // order through one undoable command.
    void onOK();

    void OnFodBtnupClick(wxCommandEvent& event);
    void OnFodBtndownClick(wxCommandEvent& event);
    void onShowClick(wxCommandEvent& event);
    void onColorClick(wxCommandEvent& event);
    void onFontClick(wxCommandEvent& event);

    std::vector<CodeOptions> const& levels() const { return m_levels; }
    bool reordered() const { return m_reordered; }

    FieldListCtrl* m_list = nullptr;
    wxCheckBox* m_labels = nullptr;
    wxCheckBox* m_outlines = nullptr;
    wxCheckBox* m_backgrounds = nullptr;

private:
    // The level position of the row that holds the control; -1 when no row does.
    int levelOfControl(wxObject* control) const;
    void moveSelected(int step);

    FormatHost* m_view = nullptr;
    std::vector<CodeOptions> m_levels;
    bool m_reordered = false;
    int m_nextControlId = ID_FIRST_ROW_CONTROL;
};

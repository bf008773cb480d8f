#pragma once

// Chooses the storepoints the active layout compares bar for bar: their order, colour and display name, and
// whether activities of different storepoints are matched by UUID or by ID. The dialog edits a copy of the
// layout's comparisons and writes it back on OK, without undo; it never changes the active storepoint.

#include <deque>
#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>

#include "layout/layout.h"

class FieldListCtrl;
class ProjectView;
class Storepoint;
class wxButton;
class wxChoice;
class wxRadioBox;

// The colour new comparisons take: the fill of the layout's "Bar Activity" centre bar, or the default bar
// fill when that bar has no fill or the layout has no such bar.
wxColour default_comparison_colour(LayoutData const& layout);

// The working list reset to the active storepoint's entry alone: its first entry when it has one, a fresh
// entry under the storepoint's name otherwise. Empty when there is no active storepoint.
std::deque<ComparedStorepoint> comparisons_cleared(std::deque<ComparedStorepoint> const& comparisons,
                                                   std::shared_ptr<Storepoint> const& active,
                                                   wxColour const& colour);

class ComparisonWnd : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ComparisonWnd);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_LIST = 10001,
        ID_CHOICE = 10002,
        ID_ADD = 10003,
        ID_MOVE_UP = 10004,
        ID_MOVE_DOWN = 10005,
        ID_REMOVE = 10006,
        ID_CLEAR = 10007,
        ID_LINE = 10008,
        ID_MATCH = 10011,
        ID_DISPLAY_NAME = 11001,
        ID_FIRST_COLOR = 12000,
        ID_LAST_COLOR = 22000,
    };
    static int const HelpSection = 1036;

    ComparisonWnd();
    ComparisonWnd(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                  wxString const& caption = _("Comparisons"), wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxSize(267, 185),
                  long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void syncAvailableStorepoints();
    wxString addRow(ComparedStorepoint const& comparison);
    void updateButtons(int row);
    int getFreeButtonId();

    void OnAddClick(wxCommandEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnRemoveClick(wxCommandEvent& event);
    void OnClearClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnShownSelected(wxCommandEvent& event);
    void OnColorClick(wxCommandEvent& event);

    std::deque<ComparedStorepoint> const& working() const { return m_working; }
    std::vector<std::shared_ptr<Storepoint>> const& available() const { return m_available; }
    wxColour const& defaultColour() const { return m_defaultColour; }
    FieldListCtrl* list() const { return m_list; }
    wxChoice* choice() const { return m_choice; }
    wxRadioBox* matcher() const { return m_match; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    std::shared_ptr<LayoutData> layout() const;
    std::shared_ptr<Storepoint> activeStorepoint() const;
    // The selected row's index, -1 when none is.
    int selectedIndex() const;
    void disableRowButtons();

    ProjectView* m_view = nullptr;
    std::deque<ComparedStorepoint> m_working;
    std::vector<std::shared_ptr<Storepoint>> m_available;
    wxColour m_defaultColour;
    int m_buttonId = ID_FIRST_COLOR;
    wxChoice* m_choice = nullptr;
    wxButton* m_add = nullptr;
    FieldListCtrl* m_list = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_clear = nullptr;
    wxRadioBox* m_match = nullptr;
};

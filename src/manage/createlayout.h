/*
 * Lets the user name a new layout and pick its origin. The constructor with arguments builds the
 * whole window through Create, while the default one leaves the widget pointers null until Create
 * is called. The sync methods keep the Create button, the list and the warning in step with the
 * input.
 */
#pragma once

// Makes one new layout for the open project, a copy of one of its layouts or a blank one, and adds it to the
// project itself under a name no other layout bears. The new layout does not become active.

#include <memory>

#include <wx/dialog.h>

class LayoutData;
class ProjectView;
class wxBoxSizer;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CreateLayoutDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CreateLayoutDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_NAME = 10008, ID_CLONE = 10009, ID_SOURCES = 10010, ID_BLANK = 10011 };

    // Used by the dynamic class macro, which makes objects without arguments; Create must follow
    // before the widgets are used.
    CreateLayoutDlg();
    CreateLayoutDlg(ProjectView* view, std::shared_ptr<LayoutData> const& source, wxWindow* parent,
                    wxWindowID id = 10007, wxString const& caption = _("Create Layout"),
                    wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                    long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    // Runs from Create after CreateControls. A second call would insert the name column again.
    void Init();
    void CreateControls();

    void populateLayoutList();
    // The row of the layout, or -1 when it is null or not listed.
    long findLayout(std::shared_ptr<LayoutData> const& layout) const;
    std::shared_ptr<LayoutData> selectedLayout() const;
    bool nameConflict() const;
    void syncButtons();
    void syncEnabledState();
    void syncWarnings();

    void OnNameUpdated(wxCommandEvent& event);
    void OnCloneSelected(wxCommandEvent& event);
    void OnBlankSelected(wxCommandEvent& event);
    void OnSourceLayoutSelected(wxListEvent& event);
    void OnSourceLayoutDeselected(wxListEvent& event);
    void OnCreateClick(wxCommandEvent& event);

    wxTextCtrl* name() const { return m_name; }
    wxStaticText* warning() const { return m_warning; }
    wxRadioButton* clone() const { return m_clone; }
    wxRadioButton* blank() const { return m_blank; }
    wxListCtrl* sources() const { return m_sources; }
    wxButton* createButton() const { return m_create; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    ProjectView* m_view = nullptr;
    // The layout to preselect on opening, which may be null. What gets cloned is the row selected
    // when Create is pressed.
    std::shared_ptr<LayoutData> m_source;
    wxBoxSizer* m_nameRow = nullptr;
    // The widgets are children of the dialog, which destroys them; these pointers do not own them.
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_warning = nullptr;
    wxRadioButton* m_clone = nullptr;
    wxRadioButton* m_blank = nullptr;
    wxListCtrl* m_sources = nullptr;
    wxButton* m_create = nullptr;
};

#pragma once

// The docked pane in which the user edits the notes of the activity the activity editor shows. It keeps no
// model of its own: the editor puts the notes in and reads them back, and Save commits through the editor,
// so that the notes and the editor's other pending edits make one undo step. A low pane scrolls its box and
// buttons rather than laying them over each other.

#include <wx/scrolwin.h>

class EditingView;
class wxButton;
class wxTextCtrl;

class TaskNotes : public wxScrolledWindow {
    wxDECLARE_DYNAMIC_CLASS(TaskNotes);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_NOTES = 10001 };

    TaskNotes() = default;
    // The view must outlive the pane; the pane copies the view's keys.
    TaskNotes(EditingView* view, wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
              wxSize const& size, long style);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    // The text as it stands, saved or not; the stored notes whole while the box shows them cut.
    wxString GetNotes() const;
    // Stores the notes and shows them (cut, and not to be edited, when they are too long for the box); both
    // buttons end disabled.
    void SetNotes(wxString notes);
    // Stores the notes but keeps the text the user typed (the activity was loaded again meanwhile).
    void keepTypedNotes(wxString notes);

    void OnCloseWindow(wxCloseEvent& event);
    void OnTnTxtnotesUpdated(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    // The activity editor enables and disables all three with its own controls.
    wxTextCtrl* m_notes = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_discard = nullptr;

private:
    // Save and Discard are enabled exactly while the text differs from the stored notes.
    void enableButtonsByText();

    // Shows the stored notes in the box, cut and read-only when too long to be edited there.
    void showStoredNotes();

    EditingView* m_view = nullptr;
    wxString m_storedNotes;
    // The box shows the stored notes cut.
    bool m_showsCut = false;
};

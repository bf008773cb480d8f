#pragma once

// Asks the user what to do with a project that someone else holds open: cancel, open it read-only, or
// remove the lock and open it normally. A stale lock (its program ended on this computer without closing
// the project) is said to be one, and Remove Lock is offered at once as the default.

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxKeyEvent;
class wxStaticText;

class FileLockedDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(FileLockedDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_REMOVE_LOCK = 10001, ID_OTHER_OPTIONS = 10002 };

    FileLockedDialog() = default;
    FileLockedDialog(wxWindow* parent, wxWindowID id, wxString const& caption,
                     wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                     long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxDefaultSize,
                long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    void CreateControls();

    void setOwner(wxString const& owner);
    void setDate(wxString const& date);
    void setStale(bool stale);
    bool isStale() const { return m_stale; }

    // Shows or hides the warning and the Remove Lock button.
    void onOtherOptions(wxCommandEvent& event);
    void onRemoveLock(wxCommandEvent& event);
    // Return presses the default button (Remove Lock, for a stale lock).
    void onCharHook(wxKeyEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxStaticText* introText() const { return m_intro; }
    wxStaticText* ownerLabel() const { return m_ownerLabel; }
    wxStaticText* dateLabel() const { return m_dateLabel; }
    wxStaticText* warningText() const { return m_warningText; }
    wxButton* removeLockButton() const { return m_removeLock; }

private:
    wxBoxSizer* m_topSizer = nullptr;
    wxStaticText* m_intro = nullptr;
    wxStaticText* m_ownerLabel = nullptr;
    wxStaticText* m_dateLabel = nullptr;
    wxStaticText* m_warningText = nullptr;
    wxBoxSizer* m_buttonSizer = nullptr;
    wxButton* m_removeLock = nullptr;
    bool m_stale = false;
};

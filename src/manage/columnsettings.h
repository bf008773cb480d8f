#pragma once

// Edits the header label and the width of one table column. The dialog never writes into the column entry:
// after OK its caller reads the label box and the width control.

#include <memory>

#include <wx/dialog.h>

struct ColumnLayout;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class ColumnSettings : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ColumnSettings);

public:
    enum { ID_WIDTH = 10000, ID_LABEL = 10014 };
    static constexpr int MinimumWidth = 2;
    static constexpr int MaximumWidth = 500;

    ColumnSettings();
    ColumnSettings(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent, wxWindowID id = 10013,
                   wxString const& caption = _("Column Settings"), wxPoint const& pos = wxDefaultPosition,
                   wxSize const& size = wxDefaultSize,
                   long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    // What the caller writes into the column after OK: the label exactly as typed, the width within 2 to 500.
    wxString label() const;
    int width() const;

    wxStaticText* officialName() const { return m_officialName; }
    wxTextCtrl* labelBox() const { return m_label; }
    wxSpinCtrl* widthControl() const { return m_width; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    wxStaticText* m_officialName = nullptr;
    wxTextCtrl* m_label = nullptr;
    wxSpinCtrl* m_width = nullptr;
};

// Runs the dialog for the entry and, on OK, writes its label and width into it: whether the entry changed.
bool edit_column_settings(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent);

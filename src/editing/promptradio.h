#pragma once

// A small modal question: a message and one radio button per choice, with OK and Cancel.

#include <boost/container/flat_map.hpp>

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxBoxSizer;
class wxRadioButton;
class wxStaticText;

class PromptRadio : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(PromptRadio);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_FIRST_CHOICE = 11000 };

    PromptRadio() = default;
    PromptRadio(wxArrayString const& choices, wxWindow* parent, wxString const& message, int id = 10002,
                wxString const& caption = wxString(), wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxSize(267, 185),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~PromptRadio() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    // Shows the question; answers wxID_OK with the index of the chosen option, or wxID_CANCEL with -1 when
    // the user cancelled, closed the dialog, or there was nothing to choose.
    static int Get(wxString const& message, wxString const& caption, int& choice, wxArrayString const& choices,
                   wxWindow* parent);

    void OnOkClick(wxCommandEvent& event);

    // -1 until OK is pressed with a choice selected.
    int chosen() const { return m_chosen; }
    wxRadioButton* radio(int index) const;

    wxStaticText* m_message = nullptr;
    wxBoxSizer* m_choiceSizer = nullptr;

private:
    int m_chosen = -1;
    boost::container::flat_map<int, wxRadioButton*> m_radios;
    wxString m_text;
    wxArrayString m_choices;
};

// Runs a dialog that is already built: ShowModal by default; tests replace it to press buttons instead.
using PromptRadioRunner = int (*)(PromptRadio& dialog);
PromptRadioRunner& promptRadioRunner();

#pragma once

// The small dialog that asks how a start or finish date is written beside a network node: side, font and
// colour. The last choices are remembered for every later dialog of the program, of either kind of date.

#include <wx/dialog.h>

#include "layout/nodedateoptions.h"

class FontButton;
class wxBoxSizer;
class wxRadioBox;
class wxTextCtrl;

class NodeDateOptionsDialog : public wxDialog {
public:
    enum { ID_FONT = 6000 };

    NodeDateOptionsDialog(wxWindow* parent, wxString const& title);
    ~NodeDateOptionsDialog() override;
    NodeDateOptionsDialog(NodeDateOptionsDialog const&) = delete;
    NodeDateOptionsDialog& operator=(NodeDateOptionsDialog const&) = delete;

    // Rewrites the preview in the remembered font and colour: the face name and its real size, drawn at 8
    // points.
    void syncFontPreview();
    // "Top", "Right", "Bottom", any other value "Left".
    static wxString alignmentString(NodeDateOptions::Alignment alignment);
    // The side chosen in the radio box; Left for a text it does not know.
    NodeDateOptions::Alignment alignment() const;
    // Shown with the chosen side, font and colour after OK; hidden after Cancel.
    NodeDateOptions const& options() const { return m_options; }
    FontButton* fontButton() const { return m_fontButton; }
    wxRadioBox* alignmentBox() const { return m_alignment; }
    wxTextCtrl* preview() const { return m_preview; }

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);

    static NodeDateOptions::Alignment s_lastAlignment;
    static wxFont const* s_lastFont;
    static wxColour s_lastColor;

private:
    wxBoxSizer* m_sizer = nullptr;
    wxRadioBox* m_alignment = nullptr;
    wxTextCtrl* m_preview = nullptr;
    FontButton* m_fontButton = nullptr;
    NodeDateOptions m_options;

    wxDECLARE_EVENT_TABLE();
};

#pragma once
// One tab of the Timescale page: the controls of one tier. Every change goes into the page's working copy at
// once (never into the layout), after which the page brings every row and the preview into line.

#include <wx/panel.h>

class ColorButton;
class FormatTimescalesDlg;
class wxCheckBox;
class wxChoice;
class wxFontPickerCtrl;
class wxFontPickerEvent;

class TimescaleTier : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(TimescaleTier);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_SHOW = 10002, ID_FOREGROUND = 10003, ID_FONT = 10004, ID_BACKGROUND = 10005, ID_UNIT = 10010 };

    TimescaleTier() = default;
    TimescaleTier(FormatTimescalesDlg* page, int tierIndex, wxWindow* parent, wxWindowID id = wxID_ANY,
                  wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                  long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    int tierIndex() const { return m_tierIndex; }

    void OnChckbxShowClick(wxCommandEvent& event);
    void OnChcInfoSelected(wxCommandEvent& event);
    void OnFontChanged(wxFontPickerEvent& event);
    void OnForegroundClick(wxCommandEvent& event);
    void OnBackgroundClick(wxCommandEvent& event);

    wxCheckBox* m_show = nullptr;
    wxChoice* m_unit = nullptr;
    wxFontPickerCtrl* m_font = nullptr;
    ColorButton* m_foreground = nullptr;
    ColorButton* m_background = nullptr;

private:
    // Brings the page's rows and preview into line with the working copy after a write.
    void changed();

    FormatTimescalesDlg* m_page = nullptr;
    int m_tierIndex = 0;
};

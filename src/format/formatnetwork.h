#pragma once
// The Network page of the Format window: the fonts of descriptions and node texts, whether nodes are drawn,
// the colours of completed and non-critical durations and the height of one network line. The controls hold
// the page's state; the window's OK writes what differs from the active layout.

#include <wx/panel.h>

class ColorButton;
class FormatHost;
class LayoutData;
class wxCheckBox;
class wxFont;
class wxFontPickerCtrl;
class wxSpinCtrl;

// The layout's network fonts, or the defaults of a new layout when one is unset (files may leave them out).
wxFont const& network_description_font(LayoutData const& layout);
wxFont const& network_node_font(LayoutData const& layout);

class FormatNetworkDiagram : public wxPanel {
    wxDECLARE_CLASS(FormatNetworkDiagram);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PAGE = 10000,
        ID_NODES = 10001,
        ID_DESCRIPTION_FONT = 10002,
        ID_NODE_FONT = 10003,
        ID_COMPLETED_COLOR = 10004,
        ID_NONCRITICAL_COLOR = 10005,
        ID_LINE_HEIGHT = 10006
    };
    // The range of the line height control.
    static constexpr int MIN_LINE_HEIGHT = 1;
    static constexpr int MAX_LINE_HEIGHT = 10000;

    FormatNetworkDiagram() = default;
    FormatNetworkDiagram(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE,
                         wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                         long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    // Writes the values that differ from the active layout; marks layout and document modified only then.
    // True when it wrote.
    bool onOK();

    void OnNoncriticalDurationColorClick(wxCommandEvent& event);
    void OnCompletedDurationColorClick(wxCommandEvent& event);

    wxFontPickerCtrl* m_descriptionFont = nullptr;
    wxCheckBox* m_nodes = nullptr;
    wxFontPickerCtrl* m_nodeFont = nullptr;
    ColorButton* m_nonCriticalColor = nullptr;
    ColorButton* m_completedColor = nullptr;
    wxSpinCtrl* m_lineHeight = nullptr;

private:
    void load();

    FormatHost* m_view = nullptr;
};

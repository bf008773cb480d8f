#pragma once
// The Sightlines page of the Format window: the project start, project finish, data date and today lines,
// the major and minor sightlines and the shading of non-work time. The controls are the page's state; OK
// writes them into the active layout when they differ from it.

#include <wx/panel.h>

class ColorButton;
class FormatHost;
class SightlineSettings;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;

// Whether two sets of sightline settings draw the same.
bool same_sightlines(SightlineSettings const& a, SightlineSettings const& b);

class SightlinesPanel : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS(SightlinesPanel);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PAGE = 10000,
        ID_NONWORK_BACKGROUND = 10004,
        ID_NONWORK_BORDER = 10005,
        ID_PROJECT_START = 10007,
        ID_DATA_DATE = 10008,
        ID_MAJOR = 10009,
        ID_MINOR = 10010,
        ID_MAJOR_LINE_TYPE = 10011,
        ID_MAJOR_COLOR = 10012,
        ID_MAJOR_INTERVAL = 10013,
        ID_MAJOR_UNIT = 10014,
        ID_MINOR_LINE_TYPE = 10015,
        ID_MINOR_COLOR = 10016,
        ID_MINOR_INTERVAL = 10017,
        ID_MINOR_UNIT = 10018,
        ID_PROJECT_START_COLOR = 10019,
        ID_DATA_DATE_COLOR = 10020,
        ID_TODAY = 10021,
        ID_TODAY_COLOR = 10022,
        ID_PROJECT_START_LINE_TYPE = 10023,
        ID_DATA_DATE_LINE_TYPE = 10024,
        ID_TODAY_LINE_TYPE = 10025,
        ID_PROJECT_FINISH = 10026,
        ID_PROJECT_FINISH_COLOR = 10027,
        ID_PROJECT_FINISH_LINE_TYPE = 10028,
        ID_PER_ACTIVITY = 10029,
        ID_SHARED = 10030
    };

    SightlinesPanel() = default;
    SightlinesPanel(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE, wxPoint const& pos = wxDefaultPosition,
                    wxSize const& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    void updateFromDocument();
    // Writes the controls into the active layout when they differ from it; marks layout and document
    // modified and resets the chart's cached positions only then. Whether it wrote.
    bool updateToDocument();
    void DoOnMajorClick();
    void DoOnMinorClick();

    void OnProjectStartClick(wxCommandEvent& event);
    void OnProjectFinishClick(wxCommandEvent& event);
    void OnDataDateClick(wxCommandEvent& event);
    void OnTodayClick(wxCommandEvent& event);
    void OnMajorClick(wxCommandEvent& event);
    void OnMinorClick(wxCommandEvent& event);
    void OnProjectStartColourClick(wxCommandEvent& event);
    void OnProjectFinishColourClick(wxCommandEvent& event);
    void OnDataDateColourClick(wxCommandEvent& event);
    void OnTodayColourClick(wxCommandEvent& event);
    void OnMajorColorClick(wxCommandEvent& event);
    void OnMinorColorClick(wxCommandEvent& event);
    void OnNonWorkBackgroundClick(wxCommandEvent& event);
    void OnNonWorkBorderClick(wxCommandEvent& event);

    // One date line: its check box, colour button and line type.
    struct LineRow {
        wxCheckBox* shown = nullptr;
        ColorButton* colour = nullptr;
        wxChoice* lineType = nullptr;
    };
    // A series of sightlines: a line row with its interval.
    struct SeriesRow : LineRow {
        wxStaticText* every = nullptr;
        wxSpinCtrl* interval = nullptr;
        wxChoice* unit = nullptr;
    };

    LineRow m_projectStart;
    LineRow m_projectFinish;
    LineRow m_dataDate;
    LineRow m_today;
    SeriesRow m_major;
    SeriesRow m_minor;
    ColorButton* m_nonWorkBackground = nullptr;
    ColorButton* m_nonWorkBorder = nullptr;
    wxRadioButton* m_perActivity = nullptr;
    wxRadioButton* m_shared = nullptr;

private:
    FormatHost* m_view = nullptr;
};

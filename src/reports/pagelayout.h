#pragma once

// The page layout dialog: how the active layout is printed (pages wide, scale, printed range and its buffer,
// where and on which pages the footer stands, its description with font, colour and alignment, and the two
// footer logos). It edits a copy of the layout's page settings; OK stores the copy and marks the document
// modified, Cancel leaves the layout as it was.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include "controls/datefield.h"
#include "layout/pagelayoutsettings.h"

class ColorButton;
class ProjectView;
class Storepoint;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxFontPickerCtrl;
class wxPanel;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxSpinEvent;
class wxFontPickerEvent;

class PageLayout : public wxDialog {
    wxDECLARE_CLASS(PageLayout);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FIT_TO = 10001,
        ID_PAGES_WIDE = 10002,
        ID_SCALE = 10003,
        ID_START = 10004,
        ID_START_TEXT = 10005,
        ID_START_PICKER = 10006,
        ID_FINISH = 10007,
        ID_FINISH_TEXT = 10008,
        ID_FINISH_PICKER = 10009,
        ID_BUFFER = 10010,
        ID_FOOTER_LOCATION = 10011,
        ID_FOOTER_PAGES = 10012,
        ID_DESCRIPTION = 10013,
        ID_FONT = 10014,
        ID_COLOUR = 10015,
        ID_VERTICAL_ALIGN = 10016,
        ID_HORIZONTAL_ALIGN = 10017,
        ID_LOGO1_PREVIEW = 10018,
        ID_LOGO1_BROWSE = 10019,
        ID_LOGO1_CLEAR = 10020,
        ID_LOGO2_PREVIEW = 10021,
        ID_LOGO2_BROWSE = 10022,
        ID_LOGO2_CLEAR = 10023
    };

    // The ends each range choice offers, by item position.
    static PageLayoutSettings::DateRangeEnd startKindAt(int item);
    static PageLayoutSettings::DateRangeEnd finishKindAt(int item);
    static int startItemOf(PageLayoutSettings::DateRangeEnd kind);
    static int finishItemOf(PageLayoutSettings::DateRangeEnd kind);
    // The size an image is shown at in a preview panel: 90 % of the panel in the tighter direction, larger
    // or smaller than the image; empty for an empty panel or image.
    static wxSize previewSize(wxSize const& panel, wxSize const& image);
    // The date a range end shows for the storepoint; a project finish without activities is the project
    // start.
    static boost::posix_time::ptime rangeEndDate(PageLayoutSettings::DateRangeEnd kind, bool finish,
                                                 boost::posix_time::ptime const& custom,
                                                 Storepoint const* storepoint);

    PageLayout();
    // Opening on a layout whose page settings were never set stores the project's defaults in it at once.
    PageLayout(ProjectView* view, wxWindow* parent, wxWindowID id = 10000, wxString const& caption = _("Page Layout"),
               wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~PageLayout() override;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void syncToControls();
    void syncFromControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    void OnFitToNumPagesUpdated(wxSpinEvent& event);
    void OnStartSelected(wxCommandEvent& event);
    void OnFinishSelected(wxCommandEvent& event);
    void OnStartDateChanged(wxCommandEvent& event);
    void OnFinishDateChanged(wxCommandEvent& event);
    void OnDescriptionFontPickerChanged(wxFontPickerEvent& event);
    void OnDescriptionColorClick(wxCommandEvent& event);
    void OnDescriptionVerticalAlignSelected(wxCommandEvent& event);
    void OnDescriptionHorizontalAlignSelected(wxCommandEvent& event);
    void OnLogo1BrowseClick(wxCommandEvent& event);
    void OnLogo1ClearClick(wxCommandEvent& event);
    void OnLogo2BrowseClick(wxCommandEvent& event);
    void OnLogo2ClearClick(wxCommandEvent& event);
    void OnLogo1PreviewPaint(wxPaintEvent& event);
    void OnLogo2PreviewPaint(wxPaintEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // Loads a logo file into slot 1 or 2; a file that is not a readable image is reported and leaves the
    // slot's path and picture as they were.
    bool loadLogo(int slot, wxString const& path);
    void clearLogo(int slot);

    ProjectView* m_view = nullptr;
    PageLayoutSettings m_settings;
    PageLayoutSettings::DateRangeEnd m_startKind = PageLayoutSettings::ProjectStart;
    PageLayoutSettings::DateRangeEnd m_finishKind = PageLayoutSettings::ProjectFinish;
    boost::posix_time::ptime m_customStart;
    boost::posix_time::ptime m_customFinish;
    wxString m_logo1File;
    wxString m_logo2File;
    wxImage m_logo1Image;
    wxImage m_logo2Image;
    wxBitmap m_logo1Preview;
    wxBitmap m_logo2Preview;

    wxSpinCtrl* m_fitTo = nullptr;
    wxStaticText* m_pagesWide = nullptr;
    wxSpinCtrl* m_scale = nullptr;
    wxChoice* m_start = nullptr;
    wxTextCtrl* m_startText = nullptr;
    DateField* m_startPicker = nullptr;
    wxChoice* m_finish = nullptr;
    wxTextCtrl* m_finishText = nullptr;
    DateField* m_finishPicker = nullptr;
    wxSpinCtrl* m_buffer = nullptr;
    wxRadioBox* m_footerLocation = nullptr;
    wxRadioBox* m_footerPages = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxFontPickerCtrl* m_font = nullptr;
    ColorButton* m_colour = nullptr;
    wxChoice* m_verticalAlign = nullptr;
    wxChoice* m_horizontalAlign = nullptr;
    wxPanel* m_logo1Panel = nullptr;
    wxButton* m_logo1Clear = nullptr;
    wxPanel* m_logo2Panel = nullptr;
    wxButton* m_logo2Clear = nullptr;

private:
    Storepoint const* storepoint() const;
    void showStartPicker(bool custom);
    void showFinishPicker(bool custom);
    void buildPreview(int slot);
    void paintPreview(wxPanel* panel, wxBitmap const& preview);
    void browseLogo(int slot);
    void relayout();
};

/*
 * Runs the dialog in which the user sets a printout's scaling, date range and footer with its text
 * and logos. The constructor copies the active layout's settings, with range kinds, custom dates
 * and logos also held in members of their own, and Create builds the controls from these.
 * syncFromControls and syncToControls carry values between the controls and the copy; they must
 * run in that order wherever both are called, or pending edits are overwritten. The user's edits
 * stay in the dialog until OK, which checks the dates, stores the settings in the layout and marks
 * the document modified.
 */
#include "reports/pagelayout.h"

#include <algorithm>
#include <cmath>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/fontpicker.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/colorbutton.h"
#include "controls/datefield.h"
#include "controls/displayfit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_CLASS(PageLayout, wxDialog);

// The logo previews' paint events are missing here because they are bound to the panels in
// CreateControls. Cancel is left to wxDialog.
wxBEGIN_EVENT_TABLE(PageLayout, wxDialog)
    EVT_SPINCTRL(PageLayout::ID_FIT_TO, PageLayout::OnFitToNumPagesUpdated)
    EVT_CHOICE(PageLayout::ID_START, PageLayout::OnStartSelected)
    EVT_CHOICE(PageLayout::ID_FINISH, PageLayout::OnFinishSelected)
    EVT_DATE_FIELD_CHANGED(PageLayout::ID_START_PICKER, PageLayout::OnStartDateChanged)
    EVT_DATE_FIELD_CHANGED(PageLayout::ID_FINISH_PICKER, PageLayout::OnFinishDateChanged)
    EVT_FONTPICKER_CHANGED(PageLayout::ID_FONT, PageLayout::OnDescriptionFontPickerChanged)
    EVT_BUTTON(PageLayout::ID_COLOUR, PageLayout::OnDescriptionColorClick)
    EVT_CHOICE(PageLayout::ID_VERTICAL_ALIGN, PageLayout::OnDescriptionVerticalAlignSelected)
    EVT_CHOICE(PageLayout::ID_HORIZONTAL_ALIGN, PageLayout::OnDescriptionHorizontalAlignSelected)
    EVT_BUTTON(PageLayout::ID_LOGO1_BROWSE, PageLayout::OnLogo1BrowseClick)
    EVT_BUTTON(PageLayout::ID_LOGO1_CLEAR, PageLayout::OnLogo1ClearClick)
    EVT_BUTTON(PageLayout::ID_LOGO2_BROWSE, PageLayout::OnLogo2BrowseClick)
    EVT_BUTTON(PageLayout::ID_LOGO2_CLEAR, PageLayout::OnLogo2ClearClick)
    EVT_BUTTON(wxID_OK, PageLayout::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// The position of a kind is its position in the Start choice, so the order must match the items
// added in CreateControls. Custom has to stay last, because itemOf falls back to the last entry.
constexpr PageLayoutSettings::DateRangeEnd kStartKinds[] = {PageLayoutSettings::ProjectStart, PageLayoutSettings::DataDate,
                                                            PageLayoutSettings::Today, PageLayoutSettings::Custom};
// The same rule for the Finish choice, which differs only in its first entry.
constexpr PageLayoutSettings::DateRangeEnd kFinishKinds[] = {PageLayoutSettings::ProjectFinish,
                                                             PageLayoutSettings::DataDate, PageLayoutSettings::Today,
                                                             PageLayoutSettings::Custom};

// Finds the position of a kind in its table. A kind the table lacks gives the last item:
// ProjectFinish as a range start gives 3, the custom item.
template <size_t N>
int itemOf(PageLayoutSettings::DateRangeEnd const (&kinds)[N], PageLayoutSettings::DateRangeEnd kind)
{
    for (size_t i = 0; i < N; ++i) {
        if (kinds[i] == kind)
            return static_cast<int>(i);
    }
    return static_cast<int>(N) - 1;
}

wxString dateText(pt::ptime const& date)
{
    // Not-a-date-time and the infinities have no calendar date to print, so the field stays empty.
    if (date.is_special())
        return wxString();
    // A date that cannot be converted must not bring the dialog down, so the failure is logged and
    // shown as an empty text.
    try {
        return wx_from_ptime(date).Format("%m/%d/%Y");
    } catch (std::exception const& error) {
        LOG(WARNING) << "A printed range date cannot be shown: " << error.what();
        return wxString();
    }
}

// Not-a-date-time (or a date the picker cannot hold) shows today; the stored date stays until the user picks.
void setPickerDate(DateField* picker, pt::ptime const& date)
{
    wxDateTime shown;
    // The candidates are tried in order, and the first that converts to a valid date wins.
    for (pt::ptime const& candidate : {date, pt::ptime(schedule::today())}) {
        if (candidate.is_special())
            continue;
        try {
            shown = wx_from_ptime(candidate);
        } catch (std::exception const&) {
            continue;
        }
        if (shown.IsValid())
            break;
    }
    // Reached when neither candidate could be converted; the picker then gets the toolkit's own
    // idea of today.
    if (!shown.IsValid())
        shown = wxDateTime::Today();
    picker->SetValue(shown);
}

} // namespace

PageLayoutSettings::DateRangeEnd PageLayout::startKindAt(int item)
{
    // A choice without a selection reports -1, which counts as Custom, as does a position past the
    // end of the table.
    return item >= 0 && item < 4 ? kStartKinds[item] : PageLayoutSettings::Custom;
}

PageLayoutSettings::DateRangeEnd PageLayout::finishKindAt(int item)
{
    return item >= 0 && item < 4 ? kFinishKinds[item] : PageLayoutSettings::Custom;
}

int PageLayout::startItemOf(PageLayoutSettings::DateRangeEnd kind)
{
    return itemOf(kStartKinds, kind);
}

int PageLayout::finishItemOf(PageLayoutSettings::DateRangeEnd kind)
{
    return itemOf(kFinishKinds, kind);
}

// Scales the picture, in proportion, to the largest size that fits into nine tenths of the panel.
// A 400 by 100 picture in a 200 by 100 panel gets the smaller of 0.9 and 0.45, hence 180 by 45.
// Small pictures are enlarged: 20 by 20 becomes 90 by 90 there.
wxSize PageLayout::previewSize(wxSize const& panel, wxSize const& image)
{
    // Keeps the divisions below from meeting a zero; a size of 0 by 0 tells buildPreview that
    // there is nothing to draw.
    if (panel.x <= 0 || panel.y <= 0 || image.x <= 0 || image.y <= 0)
        return wxSize(0, 0);
    double const s = std::min(0.9 * panel.y / image.y, 0.9 * panel.x / image.x);
    return wxSize(static_cast<int>(image.x * s), static_cast<int>(image.y * s));
}

// Turns a kind of range end into the date it stands for now. Where a storepoint is needed and
// there is none, the answer is not-a-date-time, which dateText shows as an empty field.
pt::ptime PageLayout::rangeEndDate(PageLayoutSettings::DateRangeEnd kind, bool finish, pt::ptime const& custom,
                                   Storepoint const* storepoint)
{
    switch (kind) {
    case PageLayoutSettings::ProjectStart:
        return storepoint != nullptr ? storepoint->getProjectStart() : pt::ptime(pt::not_a_date_time);
    case PageLayoutSettings::ProjectFinish: {
        if (storepoint == nullptr)
            return pt::not_a_date_time;
        auto const manager = storepoint->activityManager();
        pt::ptime latest = manager ? manager->getLatestDate() : pt::ptime(pt::not_a_date_time);
        // Without a manager the latest date is already special, so the test stops before manager
        // is dereferenced. A project without activities has no finish of its own and uses its
        // start.
        if (latest.is_special() || manager->activityCount() == 0)
            latest = storepoint->getProjectStart();
        // A finish is the first instant after the work: one at midnight belongs to the day before, as the
        // table and the printed footer show it.
        else
            latest -= pt::microseconds(1);
        // The time of day is cut off. A latest date of 6 March 00:00 has become 5 March
        // 23:59:59.999999 by now and gives 5 March; one of 6 March 17:00 gives 6 March.
        return latest.is_special() ? latest : pt::ptime(latest.date());
    }
    case PageLayoutSettings::DataDate:
        return storepoint != nullptr ? storepoint->dataDate() : pt::ptime(pt::not_a_date_time);
    case PageLayoutSettings::Today:
        return pt::ptime(schedule::today());
    default:
        (void)finish;
        // Custom and any kind not named above give the custom date as it was passed in.
        return custom;
    }
}

// Makes the object without its window or controls; Create has to be called before it can be shown.
PageLayout::PageLayout() : m_customStart(schedule::today()), m_customFinish(schedule::today()) {}

PageLayout::PageLayout(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                       wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    // Without a view or an active layout the dialog works on default-constructed settings.
    if (m_view != nullptr) {
        if (auto const layout = m_view->activeLayout()) {
            // This is a copy, so what the user changes reaches the layout only through
            // setPageLayoutSettings.
            m_settings = layout->pageLayout;
            if (!m_settings.isValid()) {
                // Stored at once: the layout keeps the defaults even when the dialog is cancelled.
                m_settings.setToDefaults(&m_view->project());
                layout->setPageLayoutSettings(m_settings);
            }
        }
    }
    // These members have to be filled before Create, because CreateControls picks the choices,
    // pickers and logo previews from them.
    m_startKind = m_settings.getRangeStart();
    m_finishKind = m_settings.getRangeFinish();
    m_customStart = m_settings.getCustomStartDate();
    m_customFinish = m_settings.getCustomFinishDate();
    m_logo1Image = m_settings.getLogo1Image();
    m_logo1File = m_settings.getLogo1Path();
    m_logo2Image = m_settings.getLogo2Image();
    m_logo2File = m_settings.getLogo2Path();
    Create(parent, id, caption, pos, size, style);
}

PageLayout::~PageLayout() = default;

bool PageLayout::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                        wxSize const& size, long style)
{
    // The variant and the extra style are set before the window is created, so that it is created
    // with them; the children made later then take the small variant too.
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    // The controls need the dialog's window as their parent, so they are made after
    // wxDialog::Create, and the size hints and centring follow once the content is known.
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // On a small display the footer's description gives up width and height before anything else: the text
    // scrolls, and the logos keep their size.
    shrinkOnSmallDisplays(this, m_description, ConvertDialogToPixels(wxSize(130, 40)));
    return true;
}

// Looks the storepoint up afresh through the view at each call, so no pointer to it is kept in the
// dialog. Null when there is no view, layout or storepoint.
Storepoint const* PageLayout::storepoint() const
{
    if (m_view == nullptr)
        return nullptr;
    auto const layout = m_view->activeLayout();
    return layout ? layout->SP() : nullptr;
}

void PageLayout::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // The margins are in dialog units, so they grow with the font. The smallest could round down
    // to 0 pixels and is therefore held at 1 or more.
    int const b3 = ConvertDialogToPixels(wxSize(3, 0)).x;
    int const b1 = std::max(1, ConvertDialogToPixels(wxSize(1, 0)).x);
    int const b2 = ConvertDialogToPixels(wxSize(2, 0)).x;

    // Row 1: sizing and printed range.
    auto* const row1 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row1, 0, wxGROW | wxALL, b3);
    auto* const sizing = new wxStaticBoxSizer(wxVERTICAL, this, _("Sizing"));
    row1->Add(sizing, 0, wxGROW | wxALL, b3);
    auto* const fitRow = new wxBoxSizer(wxHORIZONTAL);
    sizing->Add(fitRow, 0, wxALL, b3);
    fitRow->Add(new wxStaticText(this, wxID_STATIC, _("Fit to"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
                0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    // The spin boxes are as wide as their largest number beside their buttons need.
    m_fitTo = new wxSpinCtrl(this, ID_FIT_TO, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 100, 1);
    fitRow->Add(m_fitTo, 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_pagesWide = new wxStaticText(this, ID_PAGES_WIDE, "page wide");
    fitRow->Add(m_pagesWide, 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    sizing->Add(new wxStaticText(this, wxID_STATIC, _("Scale printout to")), 0, wxALL, b3);
    auto* const scaleRow = new wxBoxSizer(wxHORIZONTAL);
    sizing->Add(scaleRow, 0, wxALL, b3);
    m_scale = new wxSpinCtrl(this, ID_SCALE, "100", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 10, 500,
                             100);
    scaleRow->Add(m_scale, 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    scaleRow->Add(new wxStaticText(this, wxID_STATIC, _("percent of the original size")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, b3);

    auto* const range = new wxStaticBoxSizer(wxVERTICAL, this, _("Print Range"));
    row1->Add(range, 1, wxGROW | wxALL, b3);
    auto* const grid = new wxFlexGridSizer(3, 3, 0, 0);
    // Only the column with the dates takes up extra width; labels and choices keep theirs.
    grid->AddGrowableCol(2);
    range->Add(grid, 1, wxGROW | wxALL, b3);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Start"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, b3);
    wxArrayString startItems, finishItems;
    // The items stand in the order of kStartKinds and kFinishKinds, and the selection is
    // translated by position, so a change here needs the same change there.
    for (wxString const& item : {_("Project Start"), _("Data Date"), _("Today"), _("<custom>")})
        startItems.Add(item);
    for (wxString const& item : {_("Project Finish"), _("Data Date"), _("Today"), _("<custom>")})
        finishItems.Add(item);
    m_start = new wxChoice(this, ID_START, wxDefaultPosition, wxDefaultSize, startItems);
    m_start->SetSelection(0);
    grid->Add(m_start, 0, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    auto* const startCell = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(startCell, 1, wxGROW | wxALL, 0);
    // The read-only text and the picker share one cell, and showStartPicker shows one of them at a
    // time.
    m_startText = new wxTextCtrl(this, ID_START_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | wxTE_CENTRE | wxBORDER_SUNKEN);
    startCell->Add(m_startText, 1, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    m_startPicker = new DateField(this, ID_START_PICKER, wxDefaultDateTime);
    startCell->Add(m_startPicker, 1, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Finish"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_finish = new wxChoice(this, ID_FINISH, wxDefaultPosition, wxDefaultSize, finishItems);
    m_finish->SetSelection(0);
    grid->Add(m_finish, 0, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    auto* const finishCell = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(finishCell, 1, wxGROW | wxALL, 0);
    // Text and picker share this cell too, switched by showFinishPicker.
    m_finishText = new wxTextCtrl(this, ID_FINISH_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY | wxTE_CENTRE | wxBORDER_SUNKEN);
    finishCell->Add(m_finishText, 1, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    m_finishPicker = new DateField(this, ID_FINISH_PICKER, wxDefaultDateTime);
    finishCell->Add(m_finishPicker, 1, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Buffer"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_buffer = new wxSpinCtrl(this, ID_BUFFER, "7", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 7);
    grid->Add(m_buffer, 0, wxALIGN_CENTER_VERTICAL | wxALL, b1);

    // Row 2: where and on which pages the footer stands.
    auto* const row2 = new wxBoxSizer(wxHORIZONTAL);
    // Only row 3 grows with the dialog: a share of the height here would stay an empty band under the
    // footer's choices, as high as row 3 is.
    top->Add(row2, 0, wxGROW | wxALL, b3);
    // The position of the chosen item is the number kept in the settings, so a new order would
    // give stored layouts another meaning.
    wxString const locations[] = {_("&Bottom"), _("&Right")};
    m_footerLocation = new wxRadioBox(this, ID_FOOTER_LOCATION, _("Footer Location"), wxDefaultPosition,
                                      wxDefaultSize, 2, locations, 1, wxRA_SPECIFY_ROWS);
    row2->Add(m_footerLocation, 0, wxALL, b3);
    // Stored by position like the footer's location, so new entries belong at the end.
    wxString const footerPages[] = {_("&All Pages"), _("&First Page"), _("&Last Page"), _("&No Footer")};
    m_footerPages = new wxRadioBox(this, ID_FOOTER_PAGES, _("Footer"), wxDefaultPosition, wxDefaultSize, 4,
                                   footerPages, 1, wxRA_SPECIFY_ROWS);
    row2->Add(m_footerPages, 1, wxALL, b3);

    // Row 3: the footer's description and logos.
    auto* const row3 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row3, 1, wxGROW | wxALL, b3);
    auto* const descriptionBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Footer Description"));
    row3->Add(descriptionBox, 1, wxGROW | wxALL, b3);
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(200, 56)), wxTE_MULTILINE);
    descriptionBox->Add(m_description, 1, wxGROW | wxALL, b3);
    auto* const fontRow = new wxBoxSizer(wxHORIZONTAL);
    descriptionBox->Add(fontRow, 0, wxGROW | wxALL, b3);
    fontRow->Add(new wxStaticText(this, wxID_STATIC, _("Font")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_font = new wxFontPickerCtrl(this, ID_FONT, wxNullFont, wxDefaultPosition, wxDefaultSize,
                                  wxFNTP_FONTDESC_AS_LABEL);
    fontRow->Add(m_font, 1, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    fontRow->Add(new wxStaticText(this, wxID_STATIC, _("Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_colour = new ColorButton(this, ID_COLOUR, *wxWHITE, wxDefaultPosition, ConvertDialogToPixels(wxSize(27, 14)));
    fontRow->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, b3);
    auto* const alignGrid = new wxFlexGridSizer(2, 2, 0, 0);
    alignGrid->AddGrowableCol(1);
    descriptionBox->Add(alignGrid, 0, wxGROW | wxALL, b3);
    wxArrayString vertical, horizontal;
    // Positions in these two lists are cast straight to VAlign and HAlign, so the items must
    // follow the order of those enumerations.
    for (wxString const& item : {_("Top"), _("Center"), _("Bottom")})
        vertical.Add(item);
    for (wxString const& item : {_("Left"), _("Center"), _("Right")})
        horizontal.Add(item);
    alignGrid->Add(new wxStaticText(this, wxID_STATIC, _("Vertical alignment"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT),
                   0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_verticalAlign = new wxChoice(this, ID_VERTICAL_ALIGN, wxDefaultPosition, wxDefaultSize, vertical);
    alignGrid->Add(m_verticalAlign, 1, wxGROW | wxALL, b3);
    alignGrid->Add(new wxStaticText(this, wxID_STATIC, _("Horizontal alignment"), wxDefaultPosition,
                                    wxDefaultSize, wxALIGN_RIGHT),
                   0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, b3);
    m_horizontalAlign = new wxChoice(this, ID_HORIZONTAL_ALIGN, wxDefaultPosition, wxDefaultSize, horizontal);
    alignGrid->Add(m_horizontalAlign, 1, wxGROW | wxALL, b3);

    auto* const logosBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Footer Logos"));
    row3->Add(logosBox, 0, wxGROW | wxALL, b3);
    // The previews take their height from the description's smallest size, so the two halves of
    // the row start out alike.
    int const previewHeight = m_description->GetMinSize().y;
    // Builds the column of one logo and hands its panel and its Clear button back through the
    // reference parameters; both slots use it so that they look the same.
    auto logoColumn = [&](int panelId, int browseId, int clearId, wxPanel*& panel, wxButton*& clear) {
        auto* const column = new wxBoxSizer(wxVERTICAL);
        logosBox->Add(column, 1, wxGROW | wxALL, b3);
        panel = new wxPanel(this, panelId, wxDefaultPosition, wxSize(200, previewHeight),
                            wxBORDER_THEME | wxTAB_TRAVERSAL);
        panel->SetBackgroundColour(*wxWHITE);
        panel->SetMinSize(wxSize(200, previewHeight));
        column->Add(panel, 1, wxGROW | wxALL, b3);
        auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
        column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, b2);
        buttons->Add(new wxButton(this, browseId, _("Browse..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
                     0, wxALL, 0);
        clear = new wxButton(this, clearId, _("Clear"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // Stays hidden until the slot holds a picture: either one from the settings, shown further
        // down, or one loaded by loadLogo.
        clear->Hide();
        buttons->Add(clear, 0, wxALL, 0);
    };
    logoColumn(ID_LOGO1_PREVIEW, ID_LOGO1_BROWSE, ID_LOGO1_CLEAR, m_logo1Panel, m_logo1Clear);
    logoColumn(ID_LOGO2_PREVIEW, ID_LOGO2_BROWSE, ID_LOGO2_CLEAR, m_logo2Panel, m_logo2Clear);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxGROW | wxALL, b3);

    // Paint events do not travel up to the parent window, so an entry in the dialog's event table
    // would not receive them; they are bound on the panels.
    m_logo1Panel->Bind(wxEVT_PAINT, &PageLayout::OnLogo1PreviewPaint, this);
    m_logo2Panel->Bind(wxEVT_PAINT, &PageLayout::OnLogo2PreviewPaint, this);

    // Setting a selection from code sends no event, so the matching field or picker has to be
    // switched by hand.
    m_start->SetSelection(startItemOf(m_startKind));
    // A stored kind the choice does not offer is shown as the custom item, so the picker has to
    // appear for it as well. m_startKind keeps the stored kind until the user chooses another.
    showStartPicker(m_startKind == PageLayoutSettings::Custom || startItemOf(m_startKind) == 3);
    m_finish->SetSelection(finishItemOf(m_finishKind));
    showFinishPicker(m_finishKind == PageLayoutSettings::Custom || finishItemOf(m_finishKind) == 3);
    for (int slot : {1, 2}) {
        // Pictures that came with the settings get their Clear button and preview here, since
        // loadLogo does not run for them.
        if ((slot == 1 ? m_logo1Image : m_logo2Image).IsOk()) {
            (slot == 1 ? m_logo1Clear : m_logo2Clear)->Show();
            buildPreview(slot);
        }
    }
    // Writes to nearly all the controls, so it has to wait until they exist.
    syncToControls();
    relayout();
}

// Fit sets the dialog to the size its content needs, which is wanted when a Clear button comes or
// goes. The handlers of the range choices call Layout alone, so a size the user has given the
// dialog stays.
void PageLayout::relayout()
{
    Layout();
    if (GetSizer() != nullptr)
        GetSizer()->Fit(this);
}

void PageLayout::showStartPicker(bool custom)
{
    m_startText->Show(!custom);
    m_startPicker->Show(custom);
    // The picker is filled when it appears, so it shows the last custom date even after other
    // kinds were chosen in between.
    if (custom)
        setPickerDate(m_startPicker, m_customStart);
}

void PageLayout::showFinishPicker(bool custom)
{
    m_finishText->Show(!custom);
    m_finishPicker->Show(custom);
    if (custom)
        setPickerDate(m_finishPicker, m_customFinish);
}

// Writes the settings copy into the controls and works out the two range dates anew. Changes in
// the controls that were not read back before are lost.
void PageLayout::syncToControls()
{
    Storepoint const* const sp = storepoint();
    // ChangeValue, unlike SetValue, sends no text event. The text is also set while the picker
    // covers its cell, so it is ready when the kind changes.
    m_startText->ChangeValue(dateText(rangeEndDate(m_startKind, false, m_customStart, sp)));
    m_finishText->ChangeValue(dateText(rangeEndDate(m_finishKind, true, m_customFinish, sp)));
    m_fitTo->SetValue(m_settings.getFitPages());
    m_scale->SetValue(m_settings.getUserScale());
    m_buffer->SetValue(m_settings.getBuffer());
    m_pagesWide->SetLabel(m_settings.getFitPages() == 1 ? "page wide" : "pages wide");
    m_description->ChangeValue(m_settings.getDescription());
    // Without a usable font in the settings the picker keeps the one it shows.
    if (wxFont const* const font = m_settings.getDescriptionFont(); font != nullptr && font->IsOk())
        m_font->SetSelectedFont(*font);
    m_colour->setColor(m_settings.getDescriptionColour());
    // A stored alignment outside the list is drawn to the nearest item, for example 5 to 2, so the
    // choice has a selection in any case.
    m_horizontalAlign->SetSelection(std::clamp(static_cast<int>(m_settings.getHorizontalAlignment()), 0, 2));
    m_verticalAlign->SetSelection(std::clamp(static_cast<int>(m_settings.getVerticalAlignment()), 0, 2));
    int const location = m_settings.getFooterLocation();
    // Unlike the alignments, a number out of range is passed over here, and the radio box keeps
    // its present selection.
    if (location >= 0 && location < static_cast<int>(m_footerLocation->GetCount()))
        m_footerLocation->SetSelection(location);
    int const pages = m_settings.getFooterPages();
    if (pages >= 0 && pages < static_cast<int>(m_footerPages->GetCount()))
        m_footerPages->SetSelection(pages);
    // The logo members are overwritten from the settings. A logo just loaded would be lost here if
    // syncFromControls had not stored it first.
    m_logo1Image = m_settings.getLogo1Image();
    m_logo1File = m_settings.getLogo1Path();
    m_logo2Image = m_settings.getLogo2Image();
    m_logo2File = m_settings.getLogo2Path();
}

// Gathers the dialog's state into the settings copy. Range kinds, custom dates and logos come from
// the members their handlers maintain, the other values from the controls; the layout itself is
// not touched.
void PageLayout::syncFromControls()
{
    m_settings.setRangeStart(m_startKind);
    m_settings.setRangeFinish(m_finishKind);
    m_settings.setCustomStartDate(m_customStart);
    m_settings.setCustomFinishDate(m_customFinish);
    m_settings.setBuffer(m_buffer->GetValue());
    m_settings.setFitPages(m_fitTo->GetValue());
    m_settings.setUserScale(m_scale->GetValue());
    m_settings.setDescription(m_description->GetValue());
    wxFont const picked = m_font->GetSelectedFont();
    if (picked.IsOk()) {
        // The settings take a pointer to the font, and the local one ends with this method.
        // wxTheFontList owns the font it returns, so the pointer outlives the dialog and must not
        // be deleted.
        m_settings.setDescriptionFont(wxTheFontList->FindOrCreateFont(
            picked.GetPointSize(), picked.GetFamily(), picked.GetStyle(), picked.GetWeight(), picked.GetUnderlined(),
            picked.GetFaceName(), wxFONTENCODING_DEFAULT));
    }
    m_settings.setDescriptionColour(m_colour->m_color);
    // Read by position: the items are translated.
    m_settings.setHorizontalAlignment(static_cast<HAlign>(std::max(0, m_horizontalAlign->GetSelection())));
    // A choice without a selection gives -1, which is raised to 0, the first item.
    m_settings.setVerticalAlignment(static_cast<VAlign>(std::max(0, m_verticalAlign->GetSelection())));
    m_settings.setFooterLocation(m_footerLocation->GetSelection());
    m_settings.setFooterPages(m_footerPages->GetSelection());
    m_settings.setLogo1Image(m_logo1Image);
    m_settings.setLogo2Image(m_logo2Image);
    m_settings.setLogo1Path(m_logo1File);
    m_settings.setLogo2Path(m_logo2File);
}

wxBitmap PageLayout::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon PageLayout::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

void PageLayout::OnFitToNumPagesUpdated(wxSpinEvent& event)
{
    // Uses the number carried by the event; the settings copy gets it at the next
    // syncFromControls.
    m_pagesWide->SetLabel(event.GetPosition() == 1 ? "page wide" : "pages wide");
    event.Skip();
}

void PageLayout::OnStartSelected(wxCommandEvent& event)
{
    m_startKind = startKindAt(m_start->GetSelection());
    // The picker is switched before the sync below writes the date that belongs to the new kind.
    showStartPicker(m_startKind == PageLayoutSettings::Custom);
    Layout();
    // Reading the controls comes first. syncToControls rewrites them from the settings copy, so a
    // description typed or a logo loaded since the last sync would otherwise vanish when a range
    // kind is chosen.
    syncFromControls();
    syncToControls();
    event.Skip();
}

void PageLayout::OnFinishSelected(wxCommandEvent& event)
{
    // The same steps as for the start: new kind, matching control, then the controls read back
    // before they are rewritten.
    m_finishKind = finishKindAt(m_finish->GetSelection());
    showFinishPicker(m_finishKind == PageLayoutSettings::Custom);
    Layout();
    syncFromControls();
    syncToControls();
    event.Skip();
}

void PageLayout::OnStartDateChanged(wxCommandEvent& event)
{
    // Only the member changes here; it goes into the settings copy with the next syncFromControls.
    m_customStart = ptime_from_wx(DateField::dateOf(event));
}

void PageLayout::OnFinishDateChanged(wxCommandEvent& event)
{
    // Kept in the member until the next syncFromControls, like the start date.
    m_customFinish = ptime_from_wx(DateField::dateOf(event));
}

void PageLayout::OnDescriptionFontPickerChanged(wxFontPickerEvent& event)
{
    // There is nothing to store yet, as syncFromControls asks the font picker for its font.
    event.Skip();
}

void PageLayout::OnDescriptionColorClick(wxCommandEvent&)
{
    // The chosen colour stays in the button, where syncFromControls reads it.
    m_colour->showColorDialog();
}

// Both alignments are read from their choices by syncFromControls, so these two handlers have
// nothing to do.
void PageLayout::OnDescriptionVerticalAlignSelected(wxCommandEvent&) {}

void PageLayout::OnDescriptionHorizontalAlignSelected(wxCommandEvent&) {}

void PageLayout::OnLogo1BrowseClick(wxCommandEvent&)
{
    browseLogo(1);
}

void PageLayout::OnLogo2BrowseClick(wxCommandEvent&)
{
    browseLogo(2);
}

void PageLayout::OnLogo1ClearClick(wxCommandEvent&)
{
    clearLogo(1);
}

void PageLayout::OnLogo2ClearClick(wxCommandEvent&)
{
    clearLogo(2);
}

void PageLayout::browseLogo(int slot)
{
    wxFileDialog dialog(this, _("Select an image"), wxEmptyString, wxEmptyString,
                        _("All supported formats|*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.pcx;*.pnm;*.tiff;*.tif|"
                          "BMP files (*.bmp)|*.bmp|GIF files (*.gif)|*.gif|JPEG files (*.jpeg;*.jpg)|*.jpeg;*.jpg|"
                          "PNG files (*.png)|*.png|PCX files (*.pcx)|*.pcx|PNM files (*.pnm)|*.pnm|"
                          "TIFF files (*.tiff;*.tif)|*.tiff;*.tif|All files|*.*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    loadLogo(slot, dialog.GetPath());
}

bool PageLayout::loadLogo(int slot, wxString const& path)
{
    // wxImage recognises a file by its registered handlers, and without this call only BMP files
    // could be read.
    wxInitAllImageHandlers();
    wxImage loaded;
    bool ok = false;
    {
        // Silences the toolkit's own error messages for this block, so a file that cannot be read
        // brings up the one message below and no second one.
        wxLogNull quiet;
        ok = loaded.LoadFile(path, wxBITMAP_TYPE_ANY) && loaded.IsOk();
    }
    if (!ok) {
        // The slot keeps the path and the picture it had: the two always belong together.
        showMessageBox(_("Could not load image for display"), _("Load failed"), wxOK | wxICON_WARNING, this);
        return false;
    }
    (slot == 1 ? m_logo1File : m_logo2File) = path;
    (slot == 1 ? m_logo1Image : m_logo2Image) = loaded;
    (slot == 1 ? m_logo1Clear : m_logo2Clear)->Show();
    // Showing Clear can change the space the panel gets, and the preview is scaled to the panel,
    // so the new layout comes before buildPreview.
    relayout();
    buildPreview(slot);
    (slot == 1 ? m_logo1Panel : m_logo2Panel)->Refresh();
    return true;
}

// Empties picture, preview and path together, so that the next syncFromControls stores a slot with
// nothing left in it. The refresh makes the panel paint itself blank.
void PageLayout::clearLogo(int slot)
{
    (slot == 1 ? m_logo1Image : m_logo2Image) = wxImage();
    (slot == 1 ? m_logo1Preview : m_logo2Preview) = wxBitmap();
    (slot == 1 ? m_logo1File : m_logo2File).clear();
    (slot == 1 ? m_logo1Clear : m_logo2Clear)->Hide();
    relayout();
    (slot == 1 ? m_logo1Panel : m_logo2Panel)->Refresh();
}

void PageLayout::buildPreview(int slot)
{
    wxImage const& image = slot == 1 ? m_logo1Image : m_logo2Image;
    wxPanel* const panel = slot == 1 ? m_logo1Panel : m_logo2Panel;
    wxBitmap& preview = slot == 1 ? m_logo1Preview : m_logo2Preview;
    // An invalid picture is passed on as 0 by 0, which previewSize answers with 0 by 0.
    wxSize const size = previewSize(panel->GetSize(), image.IsOk() ? image.GetSize() : wxSize());
    // Also reached by a very flat picture: 1000 by 1 in a panel 200 wide is scaled by at most
    // 0.18, and its height is cut to 0.
    if (size.x <= 0 || size.y <= 0) {
        preview = wxBitmap();
        return;
    }
    // Scaled from the full picture and not from an earlier preview, so repeated scaling does not
    // wear down the quality.
    preview = wxBitmap(image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
}

void PageLayout::paintPreview(wxPanel* panel, wxBitmap const& preview)
{
    // The paint DC is needed even when there is nothing to draw: on Windows it is what marks the
    // area as painted, and without it the paint events would keep coming.
    wxPaintDC dc(panel);
    if (!preview.IsOk())
        return;
    wxSize const area = panel->GetClientSize();
    // Centres the preview: 180 by 45 in an area of 200 by 100 is drawn at 100 - 90 = 10 and 50 -
    // 22 = 28.
    dc.DrawBitmap(preview, area.x / 2 - preview.GetWidth() / 2, area.y / 2 - preview.GetHeight() / 2, true);
}

void PageLayout::OnLogo1PreviewPaint(wxPaintEvent&)
{
    paintPreview(m_logo1Panel, m_logo1Preview);
}

void PageLayout::OnLogo2PreviewPaint(wxPaintEvent&)
{
    paintPreview(m_logo2Panel, m_logo2Preview);
}

void PageLayout::OnOkClick(wxCommandEvent& event)
{
    for (DateField* const field : {m_startPicker, m_finishPicker}) {
        // Only a visible picker is checked, since a hidden one does not decide its end of the
        // range.
        if (field->IsShown() && !field->holdsDate()) {
            showMessageBox(field->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
            field->SetFocus();
            // Leaving without Skip keeps wxDialog's own OK handling from running, so the dialog
            // stays open with the faulty field in focus and nothing stored.
            return;
        }
    }
    syncFromControls();
    LOG(INFO) << "User changed page layout";
    // Without a view there is nowhere to store the settings, and the dialog just closes.
    if (m_view != nullptr) {
        if (auto const layout = m_view->activeLayout())
            layout->setPageLayoutSettings(m_settings);
        if (ProjectDocument* const document = m_view->projectDocument())
            document->Modify(true);
    }
    // Passes the click on to wxDialog, which closes the dialog with wxID_OK; by then the layout
    // has the new settings.
    event.Skip();
}

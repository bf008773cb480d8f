/*
 * Shows the layout's sightline and non-work settings as rows of controls and turns the controls
 * back into settings. Four rows describe single lines, two describe repeating series with an
 * interval and a unit, and small helpers load, enable and disable either kind. CreateControls
 * builds the rows and ends with updateFromDocument; a click on a check box only greys or enables
 * the rest of its row. updateToDocument collects the controls into a copy of the settings and
 * stores it when same_sightlines reports a difference, and nothing reaches the layout before that
 * call.
 */
#include "format/formatsightlines.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "commands/commandcontext.h"
#include "format/formathost.h"
#include "layout/layout.h"
#include "layout/sightlinesettings.h"
#include "visualizer/schedulevisualizer.h"

wxIMPLEMENT_DYNAMIC_CLASS(SightlinesPanel, wxPanel);

// Each row's check box has a handler that enables its row, and each colour button one that opens
// its dialog. The choices, spin controls and radio buttons need none, as updateToDocument reads
// them directly.
wxBEGIN_EVENT_TABLE(SightlinesPanel, wxPanel)
    EVT_CHECKBOX(SightlinesPanel::ID_PROJECT_START, SightlinesPanel::OnProjectStartClick)
    EVT_BUTTON(SightlinesPanel::ID_PROJECT_START_COLOR, SightlinesPanel::OnProjectStartColourClick)
    EVT_CHECKBOX(SightlinesPanel::ID_PROJECT_FINISH, SightlinesPanel::OnProjectFinishClick)
    EVT_BUTTON(SightlinesPanel::ID_PROJECT_FINISH_COLOR, SightlinesPanel::OnProjectFinishColourClick)
    EVT_CHECKBOX(SightlinesPanel::ID_DATA_DATE, SightlinesPanel::OnDataDateClick)
    EVT_BUTTON(SightlinesPanel::ID_DATA_DATE_COLOR, SightlinesPanel::OnDataDateColourClick)
    EVT_CHECKBOX(SightlinesPanel::ID_TODAY, SightlinesPanel::OnTodayClick)
    EVT_BUTTON(SightlinesPanel::ID_TODAY_COLOR, SightlinesPanel::OnTodayColourClick)
    EVT_CHECKBOX(SightlinesPanel::ID_MAJOR, SightlinesPanel::OnMajorClick)
    EVT_BUTTON(SightlinesPanel::ID_MAJOR_COLOR, SightlinesPanel::OnMajorColorClick)
    EVT_CHECKBOX(SightlinesPanel::ID_MINOR, SightlinesPanel::OnMinorClick)
    EVT_BUTTON(SightlinesPanel::ID_MINOR_COLOR, SightlinesPanel::OnMinorColorClick)
    EVT_BUTTON(SightlinesPanel::ID_NONWORK_BACKGROUND, SightlinesPanel::OnNonWorkBackgroundClick)
    EVT_BUTTON(SightlinesPanel::ID_NONWORK_BORDER, SightlinesPanel::OnNonWorkBorderClick)
wxEND_EVENT_TABLE()

namespace {

// The unit choice's entries, in order, and the units they stand for.
schedule::BaseUnit const units[] = {schedule::Days, schedule::Weeks, schedule::Months, schedule::Years};

// The check box itself stays enabled, or a line once switched off could not be switched on again.
// The state comes in as an argument, unlike enableSeries, which reads the check box.
void enableLine(SightlinesPanel::LineRow const& row, bool on)
{
    row.colour->Enable(on);
    row.lineType->Enable(on);
}

// Reads the check box, so that has to be set before this is called. The word Every is greyed along
// with the controls around it.
void enableSeries(SightlinesPanel::SeriesRow const& row)
{
    bool const on = row.shown->GetValue();
    row.colour->Enable(on);
    row.interval->Enable(on);
    row.lineType->Enable(on);
    row.unit->Enable(on);
    row.every->Enable(on);
}

// Selects the entry of that text, letter case ignored; no match keeps the selection.
void selectText(wxChoice* choice, wxString const& text)
{
    int const at = choice->FindString(text, false);
    if (at != wxNOT_FOUND)
        choice->SetSelection(at);
}

// SetValue sends no check box event, so the row has to be enabled or disabled here by hand. Colour
// and type are loaded even for a hidden line, because updateToDocument reads them whatever the
// check box says.
void loadLine(SightlinesPanel::LineRow const& row, bool shown, wxColour const& colour, wxString const& type)
{
    row.shown->SetValue(shown);
    enableLine(row, shown);
    row.colour->setColor(colour);
    selectText(row.lineType, type);
}

void loadSeries(SightlinesPanel::SeriesRow const& row, bool shown, wxColour const& colour, wxString const& type,
                int spread, schedule::BaseUnit unit)
{
    row.shown->SetValue(shown);
    enableSeries(row);
    row.colour->setColor(colour);
    // Keeps the value inside the spin control's range of 1 to 10000: a stored 0 is shown as 1, and
    // 1 is then what updateToDocument reads back.
    row.interval->SetValue(std::clamp(spread, 1, 10000));
    selectText(row.lineType, type);
    for (size_t i = 0; i < 4; ++i)
        if (units[i] == unit)
            row.unit->SetSelection(static_cast<int>(i));
}

// Turns the position in the choice back into a unit, so index 2 gives schedule::Months. With no
// selection GetSelection returns wxNOT_FOUND, which is -1, and the caller's fallback, the layout's
// present unit, is kept.
schedule::BaseUnit chosenUnit(wxChoice const* choice, schedule::BaseUnit fallback)
{
    int const at = choice->GetSelection();
    return at >= 0 && at < 4 ? units[at] : fallback;
}

} // namespace

// Compares each setting this page can edit. If a field were added to the page but not here, a
// change to it alone would be lost, as updateToDocument returns before storing when this yields
// true.
bool same_sightlines(SightlineSettings const& a, SightlineSettings const& b)
{
    return a.nonWorkVisibility == b.nonWorkVisibility && a.nonWorkBackgroundColour == b.nonWorkBackgroundColour &&
           a.nonWorkBorderColour == b.nonWorkBorderColour && a.projectStartShown == b.projectStartShown &&
           a.projectStartColour == b.projectStartColour && a.projectStartLineType == b.projectStartLineType &&
           a.projectFinishShown == b.projectFinishShown && a.projectFinishColour == b.projectFinishColour &&
           a.projectFinishLineType == b.projectFinishLineType && a.dataDateShown == b.dataDateShown &&
           a.dataDateColour == b.dataDateColour && a.dataDateLineType == b.dataDateLineType &&
           a.todayShown == b.todayShown && a.todayColour == b.todayColour && a.todayLineType == b.todayLineType &&
           a.majorShown == b.majorShown && a.minorShown == b.minorShown && a.majorLineType == b.majorLineType &&
           a.minorLineType == b.minorLineType && a.majorSpread == b.majorSpread && a.minorSpread == b.minorSpread &&
           a.majorUnit == b.majorUnit && a.minorUnit == b.minorUnit && a.majorColour == b.majorColour &&
           a.minorColour == b.minorColour;
}

SightlinesPanel::SightlinesPanel(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                                 wxSize const& size, long style)
    : m_view(view)
{
    // Create runs from the constructor, so m_view has to be set in the initialiser list for
    // updateFromDocument to find the layout.
    Create(parent, id, pos, size, style);
}

bool SightlinesPanel::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Stops command events at this panel: handlers that call Skip pass them on, but they do not
    // travel up to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

// The top group is a grid of three columns, so each row has to add three items in order: check
// box, colour button and last cell. One missing item would shift the rows below it.
void SightlinesPanel::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* lines = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Sightlines"), wxDefaultPosition, wxDefaultSize, 0, "groupBox"),
        wxVERTICAL);
    top->Add(lines, 0, wxEXPAND | wxALL, border);
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    grid->AddGrowableCol(2);
    lines->Add(grid, 0, wxEXPAND);

    // The counts 5 and 4 passed to the wxChoice constructors belong to this array and the next,
    // and must change with them.
    wxString const lineTypes[] = {_("Solid"), _("Dotted"), _("Short Dash"), _("Long Dash"), _("Dot Dash")};
    // Has to keep the order of units, because a selection is converted by index: entry 0 is Days
    // and units[0] is schedule::Days.
    wxString const unitWords[] = {_("Days"), _("Weeks"), _("Months"), _("Years")};
    auto colourButton = [&](int id) {
        return new ColorButton(this, id, wxNullBitmap, wxDefaultPosition, ConvertDialogToPixels(wxSize(27, 14)),
                               wxBU_AUTODRAW);
    };
    // Creates the three controls common to both kinds of row but adds only two to the grid. The
    // line type is left for the caller to place, since a series shares that last cell with its
    // interval and unit.
    auto lineRow = [&](LineRow& row, int checkId, wxString const& label, int colourId, int typeId,
                       wxString const& initial) {
        row.shown = new wxCheckBox(this, checkId, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   "check");
        row.shown->SetValue(false);
        row.colour = colourButton(colourId);
        row.lineType = new wxChoice(this, typeId, wxDefaultPosition, wxDefaultSize, 5, lineTypes, 0,
                                    wxDefaultValidator, "choice");
        row.lineType->SetStringSelection(initial);
        grid->Add(row.shown, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        grid->Add(row.colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    };
    auto seriesRow = [&](SeriesRow& row, int checkId, wxString const& label, int colourId, int typeId,
                         wxString const& initialType, int intervalId, int initialInterval, int unitId,
                         wxString const& initialUnit) {
        lineRow(row, checkId, label, colourId, typeId, initialType);
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
        cell->Add(row.lineType, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        cell->Add(ConvertDialogToPixels(wxSize(7, 8)).x, ConvertDialogToPixels(wxSize(7, 8)).y, 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, ConvertDialogToPixels(wxSize(5, 0)).x);
        row.every = new wxStaticText(this, wxID_STATIC, _("Every"));
        cell->Add(row.every, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, border);
        row.interval = new wxSpinCtrl(this, intervalId, wxString::Format("%d", initialInterval), wxDefaultPosition,
                                      wxDefaultSize, wxSP_ARROW_KEYS, 1, 10000, initialInterval, "wxSpinCtrl");
        cell->Add(row.interval, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, border);
        row.unit = new wxChoice(this, unitId, wxDefaultPosition, wxDefaultSize, 4, unitWords, 0, wxDefaultValidator,
                                "choice");
        row.unit->SetStringSelection(initialUnit);
        cell->Add(row.unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    };
    auto dateRow = [&](LineRow& row, int checkId, wxString const& label, int colourId, int typeId,
                       wxString const& initial) {
        lineRow(row, checkId, label, colourId, typeId, initial);
        grid->Add(row.lineType, 0, wxEXPAND | wxALL, border);
    };
    dateRow(m_projectStart, ID_PROJECT_START, _("Project Start"), ID_PROJECT_START_COLOR, ID_PROJECT_START_LINE_TYPE,
            _("Dotted"));
    dateRow(m_projectFinish, ID_PROJECT_FINISH, _("Project Finish"), ID_PROJECT_FINISH_COLOR,
            ID_PROJECT_FINISH_LINE_TYPE, _("Dotted"));
    dateRow(m_dataDate, ID_DATA_DATE, _("Data Date"), ID_DATA_DATE_COLOR, ID_DATA_DATE_LINE_TYPE, _("Solid"));
    dateRow(m_today, ID_TODAY, _("Today"), ID_TODAY_COLOR, ID_TODAY_LINE_TYPE, _("Solid"));
    // The starting values, 1 month for the major series and 2 days for the minor one, hold until
    // updateFromDocument finds a layout to load.
    seriesRow(m_major, ID_MAJOR, _("Major Sightlines"), ID_MAJOR_COLOR, ID_MAJOR_LINE_TYPE, _("Long Dash"),
              ID_MAJOR_INTERVAL, 1, ID_MAJOR_UNIT, _("Months"));
    seriesRow(m_minor, ID_MINOR, _("Minor Sightlines"), ID_MINOR_COLOR, ID_MINOR_LINE_TYPE, _("Short Dash"),
              ID_MINOR_INTERVAL, 2, ID_MINOR_UNIT, _("Days"));

    auto* nonWork = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Non-work"), wxDefaultPosition, wxDefaultSize, 0, "groupBox"),
        wxVERTICAL);
    top->Add(nonWork, 0, wxEXPAND | wxALL, border);
    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    nonWork->Add(colours, 0, wxEXPAND | wxALL, border);
    wxSize const gap = ConvertDialogToPixels(wxSize(4, 4));
    colours->Add(new wxStaticText(this, wxID_STATIC, _("Background")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_nonWorkBackground = colourButton(ID_NONWORK_BACKGROUND);
    colours->Add(m_nonWorkBackground, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    colours->Add(gap.x, gap.y, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    colours->Add(new wxStaticText(this, wxID_STATIC, _("Border")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_nonWorkBorder = colourButton(ID_NONWORK_BORDER);
    colours->Add(m_nonWorkBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    colours->Add(gap.x, gap.y, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // wxRB_GROUP opens a new group and m_shared, created next without it, joins that group, so
    // selecting one clears the other. A radio button created between them would become part of the
    // same choice.
    m_perActivity = new wxRadioButton(this, ID_PER_ACTIVITY, _("Show Non-Working Days for each activity"),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "radioButton");
    m_perActivity->SetValue(false);
    nonWork->Add(m_perActivity, 0, wxALL, border);
    m_shared = new wxRadioButton(this, ID_SHARED, _("Show Non-Working Days shared among all calendars"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    m_shared->SetValue(false);
    nonWork->Add(m_shared, 0, wxALL, border);

    // Comes last, because it writes through the pointers to the controls made above.
    updateFromDocument();
}

void SightlinesPanel::updateFromDocument()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return;
    SightlineSettings const s = layout->sightlineSettings();
    loadLine(m_projectStart, s.projectStartShown, s.projectStartColour, s.projectStartLineType);
    loadLine(m_projectFinish, s.projectFinishShown, s.projectFinishColour, s.projectFinishLineType);
    loadLine(m_dataDate, s.dataDateShown, s.dataDateColour, s.dataDateLineType);
    loadLine(m_today, s.todayShown, s.todayColour, s.todayLineType);
    loadSeries(m_major, s.majorShown, s.majorColour, s.majorLineType, s.majorSpread, s.majorUnit);
    loadSeries(m_minor, s.minorShown, s.minorColour, s.minorLineType, s.minorSpread, s.minorUnit);
    // Any other visibility leaves both buttons as they are, and updateToDocument in turn keeps the
    // layout's value while neither is selected.
    if (s.nonWorkVisibility == SightlineSettings::PerActivity)
        m_perActivity->SetValue(true);
    else if (s.nonWorkVisibility == SightlineSettings::Shared)
        m_shared->SetValue(true);
    m_nonWorkBackground->setColor(s.nonWorkBackgroundColour);
    m_nonWorkBorder->setColor(s.nonWorkBorderColour);
}

// Rows whose check box is off are read as well, so the colour and type of a hidden line are kept
// for later. True means the settings were stored, false that there was no layout or nothing
// differed.
bool SightlinesPanel::updateToDocument()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return false;
    // Starting from the layout's present settings keeps whatever this page has no control for, and
    // gives chosenUnit its fallback.
    SightlineSettings s = layout->sightlineSettings();
    s.projectStartShown = m_projectStart.shown->GetValue();
    s.setProjectStartLineType(m_projectStart.lineType->GetStringSelection());
    s.setProjectStartColour(m_projectStart.colour->m_color);
    s.projectFinishShown = m_projectFinish.shown->GetValue();
    s.setProjectFinishLineType(m_projectFinish.lineType->GetStringSelection());
    s.setProjectFinishColour(m_projectFinish.colour->m_color);
    s.dataDateShown = m_dataDate.shown->GetValue();
    s.setDataDateLineType(m_dataDate.lineType->GetStringSelection());
    s.setDataDateColour(m_dataDate.colour->m_color);
    s.todayShown = m_today.shown->GetValue();
    s.setTodayLineType(m_today.lineType->GetStringSelection());
    s.setTodayColour(m_today.colour->m_color);
    s.majorShown = m_major.shown->GetValue();
    s.setMajorColour(m_major.colour->m_color);
    s.setMajorLineType(m_major.lineType->GetStringSelection());
    s.majorSpread = m_major.interval->GetValue();
    s.majorUnit = chosenUnit(m_major.unit, s.majorUnit);
    s.minorShown = m_minor.shown->GetValue();
    s.setMinorColour(m_minor.colour->m_color);
    s.setMinorLineType(m_minor.lineType->GetStringSelection());
    s.minorSpread = m_minor.interval->GetValue();
    s.minorUnit = chosenUnit(m_minor.unit, s.minorUnit);
    if (m_perActivity->GetValue())
        s.nonWorkVisibility = SightlineSettings::PerActivity;
    else if (m_shared->GetValue())
        s.nonWorkVisibility = SightlineSettings::Shared;
    s.setNonWorkBackgroundColor(m_nonWorkBackground->m_color);
    s.setNonWorkBorderColor(m_nonWorkBorder->m_color);
    // The comparison comes after all the setters, so it sees the values as they would be stored.
    // An OK without a change stops here and does not mark the document modified.
    if (same_sightlines(s, layout->sightlineSettings()))
        return false;
    layout->setSightlineSettings(s);
    // Emptied only once the new settings are in place, so nothing cached under the old ones
    // remains when the document is marked modified. A view without a visualizer skips this.
    if (ScheduleVisualizer* const visualizer = m_view->formatVisualizer())
        visualizer->clearDevUnitCache();
    m_view->formatContext()->modify(true);
    return true;
}

void SightlinesPanel::DoOnMajorClick()
{
    enableSeries(m_major);
}

void SightlinesPanel::DoOnMinorClick()
{
    enableSeries(m_minor);
}

// The check box has already changed when the event arrives, so its value is the new state.
void SightlinesPanel::OnProjectStartClick(wxCommandEvent& event)
{
    enableLine(m_projectStart, m_projectStart.shown->GetValue());
    event.Skip();
}

void SightlinesPanel::OnProjectFinishClick(wxCommandEvent& event)
{
    enableLine(m_projectFinish, m_projectFinish.shown->GetValue());
    event.Skip();
}

void SightlinesPanel::OnDataDateClick(wxCommandEvent& event)
{
    enableLine(m_dataDate, m_dataDate.shown->GetValue());
    event.Skip();
}

void SightlinesPanel::OnTodayClick(wxCommandEvent& event)
{
    enableLine(m_today, m_today.shown->GetValue());
    event.Skip();
}

void SightlinesPanel::OnMajorClick(wxCommandEvent& event)
{
    DoOnMajorClick();
    event.Skip();
}

void SightlinesPanel::OnMinorClick(wxCommandEvent& event)
{
    DoOnMinorClick();
    event.Skip();
}

// Writes one handler per colour button. The button argument is evaluated inside the member
// function, so it can name a member such as m_major.colour. The chosen colour stays in the button
// until updateToDocument reads m_color.
#define QV_COLOUR_HANDLER(name, button)                                                                            \
    void SightlinesPanel::name(wxCommandEvent& event)                                                              \
    {                                                                                                              \
        (button)->showColorDialog();                                                                               \
        event.Skip();                                                                                              \
    }
// A name used here must also be declared in the class and, to be called on a click, listed in the
// event table with the id of the same button; OnMajorColorClick, for one, belongs with
// ID_MAJOR_COLOR and m_major.colour.
QV_COLOUR_HANDLER(OnProjectStartColourClick, m_projectStart.colour)
QV_COLOUR_HANDLER(OnProjectFinishColourClick, m_projectFinish.colour)
QV_COLOUR_HANDLER(OnDataDateColourClick, m_dataDate.colour)
QV_COLOUR_HANDLER(OnTodayColourClick, m_today.colour)
QV_COLOUR_HANDLER(OnMajorColorClick, m_major.colour)
QV_COLOUR_HANDLER(OnMinorColorClick, m_minor.colour)
QV_COLOUR_HANDLER(OnNonWorkBackgroundClick, m_nonWorkBackground)
QV_COLOUR_HANDLER(OnNonWorkBorderClick, m_nonWorkBorder)
#undef QV_COLOUR_HANDLER

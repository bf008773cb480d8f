/*
 * Builds the export dialog, shows the notebook pages that suit the chosen format, and on OK turns
 * the state of the controls into one options object for the exporter. The format choice drives the
 * rest: setExportControls swaps the pages and rebuilds two mirrored maps between options and
 * controls, and syncWithOptions copies values through those maps in either direction. The
 * project's own values are loaded afterwards by syncWithProject, which needs the controls to
 * exist. OK runs in a fixed order: read the controls, check them, schedule if asked, build the
 * options, then let the dialog close. For SDEF the entries are also written back to the project,
 * and flags record whether settings or activity dates changed.
 */
#include "exchange/dialogs/exportdlg.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectmanager.h"
#include "exchange/dialogs/virtualrowlist.h"
#include "exchange/exporter.h"
#include "exchange/prjconvexport.h"
#include "exchange/xer/export_xer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// The event table and m_optionBoxes both look controls up by id, so a new id must also differ from
// the literal ids in the check box tables, PageIds and CompatibilityIds. ID_BASE_CALENDAR has a
// name although its box comes from a table, because its state is read and its clicks are handled
// separately.
enum {
    ID_FORMAT = 10050,
    ID_NOTEBOOK = 10008,
    ID_EXPORT_TASKS = 10046,
    ID_TASK_RELATIONSHIPS = 10047,
    ID_AVAILABLE_TASKS = 10049,
    ID_CALENDARS = 10044,
    ID_REPLACEMENT_CALENDAR = 10045,
    ID_BASE_CALENDAR = 10035,
    ID_XER_PROJECT_NAME = 10052,
    ID_WBS_SHORT_NAME = 10055,
    ID_WBS_LEVEL_CODES = 10053,
    ID_DISPLAYED_CODES = 10073,
    ID_NO_WBS = 10054,
    ID_SDEF_PROJECT_NAME = 10058,
    ID_SDEF_PROJECT_IDENTIFIER = 10057,
    ID_SDEF_CONTRACT_NUMBER = 10062,
    ID_SDEF_CONTRACTOR_NAME = 10061,
    ID_CODE_MAPPING = 10068,
    ID_SDEF_CODE_FIELD = 10071,
    ID_ACTIVITY_CODE = 10072,
    ID_ADD = 10069,
    ID_REMOVE = 10070,
    ID_SCHEDULE_FIRST = 10048,
};

// These values index m_pages, m_pageTitles, PageIds and the titles array in CreateControls. A page
// added or moved here has to be added or moved in each of them, and the loops that count to 8 have
// to follow.
enum Page {
    TasksPage,
    CalendarsPage,
    ProjectPage,
    DefaultsPage,
    CurrencyPage,
    DateTimePage,
    XerPage,
    SdefPage
};
// Window ids in the order of Page: TasksPage, value 0, gets 10015 and SdefPage, value 7, gets
// 10056.
int const PageIds[8] = {10015, 10014, 10013, 10010, 10011, 10012, 10051, 10056};

// The SDEF identification fields in the order the dialog keeps them.
enum SdefField { SdefProjectName, SdefProjectIdentifier, SdefContractNumber, SdefContractorName };

// What one SDEF entry accepts. The limit is the longest text refuseSdef lets through, so an
// identifier of 4 characters passes and one of 5 is refused.
struct SdefFieldRule {
    int id;
    int limit;
    // The length from which the counter counts down.
    int threshold;
};
// Indexed by SdefField, so the rows must stay in that enum's order; m_sdefFields and
// m_sdefCounters use the same index. The limits 48 and 36 also appear as literals in
// syncWithProject, where default texts are cut to fit, and must change together with these.
SdefFieldRule const SdefRules[4] = {
    {ID_SDEF_PROJECT_NAME, 48, 25},
    {ID_SDEF_PROJECT_IDENTIFIER, 4, 3},
    {ID_SDEF_CONTRACT_NUMBER, 6, 4},
    {ID_SDEF_CONTRACTOR_NAME, 36, 19},
};

// Ties a check box to the option it stands for. CreateControls makes the box and files it in
// m_optionBoxes under its id; setExportControls later finds it by that id and binds it to the
// option.
struct OptionBox {
    int id;
    ImExOption option;
    char const* label;
};

// The check boxes of the Project, Defaults, Currency and Date/Time pages, each page in its grid's order.
OptionBox const ProjectBoxes[] = {
    {10030, IMEX_PROJECT_ID, "Project ID"},
    {10031, IMEX_PROJECT_NAME, "Name"},
    {10032, IMEX_PROJECT_COMPANY, "Company"},
    {10033, IMEX_PROJECT_MANAGER, "Manager"},
    {10034, IMEX_PROJECT_COMMENTS, "Comments"},
    {ID_BASE_CALENDAR, IMEX_PROJECT_BASE_CALENDAR, "Base calendar"},
    {10036, IMEX_PROJECT_START, "Start"},
    {10037, IMEX_PROJECT_SUBJECT, "Subject"},
    {10038, IMEX_PROJECT_AUTHOR, "Author"},
    {10039, IMEX_PROJECT_CATEGORY, "Category"},
    {10040, IMEX_PROJECT_KEYWORDS, "Keywords"},
    {10041, IMEX_PROJECT_REVISION, "Revision"},
    {10042, IMEX_PROJECT_STATUS_DATE, "Status date"},
    {10043, IMEX_PROJECT_CREATION_DATE, "Creation date"},
};
OptionBox const DefaultsBoxes[] = {
    {10016, IMEX_WORK_UNIT, "Work unit"},
    {10018, IMEX_HOURS_PER_DAY, "Hours per day"},
};
OptionBox const CurrencyBoxes[] = {
    {10001, IMEX_CURRENCY_SYMBOL, "Symbol"},
    {10002, IMEX_CURRENCY_SYMBOL_POSITION, "Symbol position"},
    {10003, IMEX_CURRENCY_DIGITS, "Decimal digits"},
    {10004, IMEX_THOUSANDS_SEPARATOR, "Thousands separator"},
    {10005, IMEX_DECIMAL_SEPARATOR, "Decimal seperator"},
};
OptionBox const DateTimeBoxes[] = {
    {10017, IMEX_DATE_ORDER, "Date order"},
    {10020, IMEX_WEEK_START, "Start of work week"},
    {10019, IMEX_24_HOUR_CLOCK, "24 hour clock"},
    {10021, IMEX_FISCAL_YEAR_START, "Start of fiscal year"},
    {10022, IMEX_FISCAL_YEAR_NUMBERING, "Fiscal year numbering"},
    {10023, IMEX_WORKDAY_START_TIME, "Work day start time"},
    {10024, IMEX_DATE_SEPARATOR, "Date separator"},
    {10025, IMEX_TIME_SEPARATOR, "Time separator"},
    {10026, IMEX_AM_INDICATOR, "AM indicator"},
    {10027, IMEX_PM_INDICATOR, "PM indicator"},
    {10028, IMEX_DATE_FORMAT, "Date format"},
    {10029, IMEX_BAR_DATE_FORMAT, "Bar date format"},
};

// The order of these five labels is a contract: index 0 is yearless holidays, 1 calendar codes, 2
// activity ids, 3 negative lag and 4 constraint types. CompatibilityIds, the flags array in
// syncWithProject and the reads of m_compatibility in buildSdefOptions rely on the same positions.
char const* const CompatibilityLabels[5] = {
    "Allow holiday dates without year", "Allow alphanumeric calendar codes",
    "Allow alphanumeric activity ids", "Allow negative relationship lag", "Allow extended constraint types"};
int const CompatibilityIds[5] = {10059, 10065, 10060, 10063, 10067};

// One format with its pages, listed in the order their tabs should appear.
struct FormatPages {
    ExportFormat format;
    std::vector<Page> pages;
};

// Returns a pointer into a static table, so it stays valid and the caller must not free it. A
// format without an entry, such as the 0 that getExportFormat gives for no selection, yields null,
// and setExportControls then leaves the pages as they are.
std::vector<Page> const* pagesOf(ExportFormat format)
{
    static std::vector<FormatPages> const table = {
        {EXPORT_MPX, {TasksPage, CalendarsPage, ProjectPage, DefaultsPage, CurrencyPage, DateTimePage}},
        {EXPORT_MSXML, {TasksPage, CalendarsPage, ProjectPage, DefaultsPage, CurrencyPage, DateTimePage}},
        {EXPORT_CSV, {TasksPage}},
        {EXPORT_XER, {XerPage}},
        {EXPORT_SDEF, {SdefPage}},
    };
    for (FormatPages const& entry : table) {
        if (entry.format == format)
            return &entry.pages;
    }
    return nullptr;
}

// Shows the reason for a refusal and nothing more; the caller has to report the refusal so that
// OnOk returns with the dialog still open.
void refuse(wxString const& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

// Accepts an optional sign followed by decimal digits whose value fits a 32-bit signed integer.
// "+12" and "-2147483648" pass; "", "-", "1.5", " 7" and "2147483648" do not.
bool isWholeNumber(wxString const& text)
{
    size_t start = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        start = 1;
    // Covers both the empty text and a lone sign. It also guarantees that text[0] exists when the
    // last line reads it.
    if (start >= text.length())
        return false;
    long long value = 0;
    for (size_t i = start; i < text.length(); ++i) {
        wxUniChar const c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Stopping as soon as the value passes 2147483648 keeps the next multiplication by 10 far
        // inside long long, however many digits follow. The bound is one above the positive
        // maximum because the sign is not considered until the end.
        if (value > 2147483648LL)
            return false;
    }
    // The negative range reaches one further than the positive one, so the digits 2147483648 are
    // accepted after a minus sign and refused without it.
    return text[0] == '-' ? value <= 2147483648LL : value <= 2147483647LL;
}

} // namespace

// Builds the text for the warnings about a mapping of code values to an SDEF field; an empty
// result means there is nothing to warn about. Both warnings can apply at once and are then joined
// by a comma. For example, if a field took 3 characters, the values "AB" and "ABCD" would give the
// truncation warning because of the second.
wxString sdefCodeMappingWarning(qvlexp::SdefCodeMappingId field, std::vector<wxString> const& values)
{
    size_t const limit = static_cast<size_t>(qvlexp::SdefExportOptions::codeMappingMaximumLength(field));
    bool truncated = false;
    bool nonNumeric = false;
    // For most fields the first value that is too long settles the answer and the loop stops.
    // Workers per day keeps going, because a later value may still be non-numeric and that needs
    // its own warning.
    for (wxString const& value : values) {
        truncated = truncated || value.length() > limit;
        if (field == qvlexp::SDEF_WORKERS_PER_DAY)
            nonNumeric = nonNumeric || !isWholeNumber(value);
        else if (truncated)
            break;
    }
    wxString text;
    if (truncated)
        text = _("Some values with be truncated");
    if (nonNumeric) {
        if (!text.empty())
            text += ", ";
        text += _("Non-numeric values will use 0");
    }
    return text;
}

// Lets wxWidgets create the dialog from its class name, which goes through the default
// constructor. A dialog made that way has no controls until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(ExportDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ExportDlg, wxDialog)
    EVT_CHOICE(ID_FORMAT, ExportDlg::OnChoiceSelected)
    EVT_CHECKBOX(ID_EXPORT_TASKS, ExportDlg::OnExportTasksClick)
    EVT_CHECKLISTBOX(ID_CALENDARS, ExportDlg::OnCalendarsToggled)
    EVT_CHECKBOX(ID_BASE_CALENDAR, ExportDlg::OnBaseCalendarClick)
    EVT_TEXT(ID_SDEF_PROJECT_NAME, ExportDlg::OnProjectNameTextUpdated)
    EVT_TEXT(ID_SDEF_PROJECT_IDENTIFIER, ExportDlg::OnProjectIdentifierTextUpdated)
    EVT_TEXT(ID_SDEF_CONTRACT_NUMBER, ExportDlg::OnContractNumberTextUpdated)
    EVT_TEXT(ID_SDEF_CONTRACTOR_NAME, ExportDlg::OnContractorNameTextUpdated)
    EVT_LIST_ITEM_SELECTED(ID_CODE_MAPPING, ExportDlg::OnSdefCodeMappingSelected)
    EVT_LIST_ITEM_DESELECTED(ID_CODE_MAPPING, ExportDlg::OnSdefCodeMappingDeselected)
    EVT_CHOICE(ID_SDEF_CODE_FIELD, ExportDlg::OnSdefCodeFieldSelected)
    EVT_CHOICE(ID_ACTIVITY_CODE, ExportDlg::OnSdefActivityCodeSelected)
    EVT_BUTTON(ID_ADD, ExportDlg::OnSdefAddCodeMappingClick)
    EVT_BUTTON(ID_REMOVE, ExportDlg::OnSdefRemoveCodeMappingClick)
    EVT_BUTTON(wxID_HELP, ExportDlg::OnHelpClick)
    EVT_BUTTON(wxID_OK, ExportDlg::OnOk)
wxEND_EVENT_TABLE()
    // clang-format on

    ExportDlg::ExportDlg() = default;

// The order matters. Create makes the controls and binds them to options for the starting format,
// so the option values can be pushed into them only afterwards. The calendar controls depend on
// the state of the "Base calendar" box and therefore follow the options. The project's data comes
// last, since it fills lists and entries that must already exist.
ExportDlg::ExportDlg(ProjectManager* project, wxWindow* parent, ExportFormat format, wxWindowID id,
                     wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
    : m_project(project)
{
    Create(parent, format, id, caption, pos, size, style);
    m_options = qvlexp::Exporter::blankExportOptions(true);
    syncWithOptions(true);
    syncCalendarCtrlsWithOptions();
    syncWithProject();
}

ExportDlg::~ExportDlg() = default;

// Makes the window and its controls, selects the starting format and prepares the SDEF page. It
// reads nothing from the project and sets no option values; the constructor does both after this
// returns.
bool ExportDlg::Create(wxWindow* parent, ExportFormat format, wxWindowID id, wxString const& caption,
                       wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Command events stop at this dialog instead of travelling on to the parent window. The
    // handlers here call Skip, so without this style their events could reach handlers of the
    // parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // Taken while all eight pages are still in the notebook, so the minimum size has room for
    // pages that the starting format does not show and that a later change of format brings back.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    m_format->Append(qvlexp::Exporter::getSupportedExportFormats(true, 0));
    if (!m_format->IsEmpty()) {
        // The second call asks for the description that belongs to the caller's format, which is
        // then selected by its text. When nothing comes back, no entry is selected here.
        wxArrayString const wanted = qvlexp::Exporter::getSupportedExportFormats(true, format);
        if (!wanted.empty())
            m_format->SetStringSelection(wanted[0]);
    }
    // Selecting an entry from code sends no choice event, so OnChoiceSelected does not run and the
    // pages have to be set up explicitly.
    setExportControls(getExportFormat());

    // The counters are drawn halfway between text and background colour so that they look subdued
    // in light and dark themes alike. Black on white, 0 and 255, gives 127 for each component.
    wxColour const fore = m_sdefCounters[0]->GetForegroundColour();
    wxColour const back = m_sdefCounters[0]->GetBackgroundColour();
    wxColour const mean((fore.Red() + back.Red()) / 2, (fore.Green() + back.Green()) / 2,
                        (fore.Blue() + back.Blue()) / 2);
    for (wxStaticText* counter : m_sdefCounters)
        counter->SetForegroundColour(mean);
    Layout();
    // A counter starts out saying "required", which makes no sense beside an entry that already
    // has text.
    for (int field = 0; field < 4; ++field) {
        if (!m_sdefFields[field]->IsEmpty())
            m_sdefCounters[field]->Hide();
    }
    // A report list needs its columns before rows can show their cells, so these four come before
    // populateSdefCodeMapping.
    m_codeMapping->InsertColumn(0, _("SDEF Code Field"));
    m_codeMapping->InsertColumn(1, _("Activity Code"));
    m_codeMapping->InsertColumn(2, _("Max Length"));
    m_codeMapping->InsertColumn(3, _("Warnings"));
    populateSdefCodeMapping();
    m_pages[SdefPage]->Layout();
    return true;
}

// Creates the controls for all formats at once; setExportControls decides later which pages are
// visible. The windows belong to their parent windows and the sizers to the window or sizer that
// holds them, so the member pointers are plain references that nobody here deletes.
void ExportDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // Header band.
    auto* frame = new wxPanel(this, wxID_ANY);
    frame->SetBackgroundColour(wxColour(127, 157, 185));
    top->Add(frame, 0, wxGROW | wxALL, 3);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(frameSizer);
    auto* inner =
        new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(ConvertDialogToPixels(wxSize(267, -1)).x, -1));
    inner->SetBackgroundColour(*wxWHITE);
    frameSizer->Add(inner, 1, wxGROW | wxALL, ConvertDialogToPixels(wxSize(1, 1)).x);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    inner->SetSizer(innerSizer);

    auto* strip = new wxPanel(inner, wxID_ANY);
    strip->SetBackgroundColour(wxColour(233, 244, 255));
    innerSizer->Add(strip, 0, wxGROW);
    auto* stripSizer = new wxBoxSizer(wxHORIZONTAL);
    strip->SetSizer(stripSizer);
    m_projectName = new wxStaticText(strip, wxID_STATIC, _("Project Name"));
    m_projectName->SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold()));
    m_projectName->SetForegroundColour(wxColour(0, 70, 213));
    m_projectName->SetBackgroundColour(wxColour(233, 244, 255));
    stripSizer->Add(m_projectName, 1, wxGROW | wxALL, 3);

    auto* countLine = new wxBoxSizer(wxHORIZONTAL);
    innerSizer->Add(countLine, 0, wxGROW | wxALL, 3);
    m_taskCount = new wxStaticText(inner, wxID_STATIC, "#");
    m_taskCount->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Bold()));
    countLine->Add(m_taskCount, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    auto* tasksWord = new wxStaticText(inner, wxID_STATIC, _("tasks"));
    tasksWord->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
    countLine->Add(tasksWord, 0, wxALIGN_CENTER_VERTICAL);

    auto* formatLine = new wxBoxSizer(wxHORIZONTAL);
    innerSizer->Add(formatLine, 0, wxGROW | wxALL, 3);
    auto* formatLabel = new wxStaticText(inner, wxID_STATIC, _("Please select output format"));
    formatLabel->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
    formatLine->Add(formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    m_format = new wxChoice(inner, ID_FORMAT);
    formatLine->Add(m_format, 1, wxALIGN_CENTER_VERTICAL);

    top->Add(
        new wxStaticText(this, wxID_STATIC,
                         _("Most options will use the selected file format's defaults if you choose to not "
                           "export them")),
        0, wxGROW | wxALL, 3);

    m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    top->Add(m_notebook, 1, wxGROW | wxALL, 3);
    char const* const titles[8] = {"Tasks",    "Calendars", "Project", "Defaults",
                                   "Currency", "Date/Time", "XER",     "SDEF"};
    // The pages are children of the notebook from the start, each with an empty vertical sizer
    // that the blocks below fill. They join the notebook as tabs only once they are complete.
    for (int page = 0; page < 8; ++page) {
        m_pages[page] = new wxPanel(m_notebook, PageIds[page]);
        m_pages[page]->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_pageTitles[page] = wxGetTranslation(titles[page]);
    }

    // Tasks.
    {
        wxPanel* page = m_pages[TasksPage];
        auto* grid = new wxFlexGridSizer(2);
        page->GetSizer()->Add(grid, 0, wxGROW | wxALL, 3);
        m_exportTasks = new wxCheckBox(page, ID_EXPORT_TASKS, _("Export tasks"));
        m_taskRelationships = new wxCheckBox(page, ID_TASK_RELATIONSHIPS, _("Task relationships"));
        grid->Add(m_exportTasks, 0, wxALL, 3);
        grid->Add(m_taskRelationships, 0, wxALL, 3);
        auto* box = new wxStaticBoxSizer(wxVERTICAL, page, _("Available tasks"));
        page->GetSizer()->Add(box, 1, wxGROW | wxALL, 3);
        // The rows are not stored in the control: syncWithProject gives it a count and a function
        // that writes the text of a row on demand.
        m_availableTasks = new VirtualRowList(box->GetStaticBox(), ID_AVAILABLE_TASKS,
                                              wxSize(-1, ConvertDialogToPixels(wxSize(0, 123)).y));
        box->Add(m_availableTasks, 1, wxGROW | wxALL, 3);
    }
    // Calendars.
    {
        wxPanel* page = m_pages[CalendarsPage];
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        page->GetSizer()->Add(line, 0, wxGROW | wxALL, 3);
        line->Add(new wxStaticText(page, wxID_STATIC, _("The project being exported specifies")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 3);
        m_baseCalendarName = new wxStaticText(page, wxID_STATIC, _("<name>"));
        m_baseCalendarName->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Bold()));
        line->Add(m_baseCalendarName, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        line->Add(new wxStaticText(page, wxID_STATIC, _("as the base calendar")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 3);
        page->GetSizer()->Add(
            new wxStaticText(page, wxID_STATIC, _("Check the Calendars you would like to export")), 0, wxALL,
            3);
        // Filled and ticked by syncWithProject. Toggling an entry runs
        // syncCalendarCtrlsWithOptions, which may tick the base calendar again.
        m_calendars =
            new wxCheckListBox(page, ID_CALENDARS, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
        page->GetSizer()->Add(m_calendars, 1, wxGROW | wxALL, 3);
        // Despite the name this is a sizer, holding the red warning and the replacement choice.
        // syncCalendarCtrlsWithOptions shows or hides the two together through it.
        m_baseCalendarWarning = new wxStaticBoxSizer(wxVERTICAL, page, wxString());
        page->GetSizer()->Add(m_baseCalendarWarning, 0, wxGROW | wxALL, 3);
        auto* warning =
            new wxStaticText(m_baseCalendarWarning->GetStaticBox(), wxID_STATIC,
                             _("You have selected to not export the projects's specified base calendar in "
                               "the Project tab"));
        warning->SetForegroundColour(wxColour(255, 0, 0));
        m_baseCalendarWarning->Add(warning, 0, wxGROW | wxALL, 3);
        auto* replacement = new wxBoxSizer(wxHORIZONTAL);
        m_baseCalendarWarning->Add(replacement, 0, wxGROW | wxALL, 3);
        replacement->Add(new wxStaticText(m_baseCalendarWarning->GetStaticBox(), wxID_STATIC,
                                          _("Choose which calendar to export as the base calendar")),
                         0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        m_replacementCalendar = new wxChoice(m_baseCalendarWarning->GetStaticBox(), ID_REPLACEMENT_CALENDAR);
        replacement->Add(m_replacementCalendar, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    // The pages of plain check boxes, in two columns filled row by row.
    auto addBoxes = [this](Page pageIndex, OptionBox const* first, OptionBox const* last) {
        wxPanel* page = m_pages[pageIndex];
        auto* grid = new wxFlexGridSizer(2);
        page->GetSizer()->Add(grid, 0, wxGROW | wxALL, 3);
        for (OptionBox const* box = first; box != last; ++box) {
            auto* check = new wxCheckBox(page, box->id, wxGetTranslation(box->label));
            // Filing the box under its id is what allows setExportControls,
            // syncCalendarCtrlsWithOptions and overrideBaseCalendar to find it later. An id used
            // twice would replace the earlier box in the map.
            m_optionBoxes[box->id] = check;
            grid->Add(check, 0, wxALL, 3);
        }
        // An odd number of boxes leaves half a row open, which a spacer fills. The currency page
        // has 5 boxes and gets one; the project page has 14 and needs none.
        if ((last - first) % 2 != 0)
            grid->AddSpacer(0);
    };
    addBoxes(ProjectPage, std::begin(ProjectBoxes), std::end(ProjectBoxes));
    addBoxes(DefaultsPage, std::begin(DefaultsBoxes), std::end(DefaultsBoxes));
    addBoxes(CurrencyPage, std::begin(CurrencyBoxes), std::end(CurrencyBoxes));
    addBoxes(DateTimePage, std::begin(DateTimeBoxes), std::end(DateTimeBoxes));
    // The Defaults grid has "Work unit" and "Hours per day" each on its own row.
    {
        // The cast selects the overload that takes an index, because a literal 0 could also be
        // read as a null window or sizer pointer. The grid is the first and only item in the
        // page's sizer.
        wxSizer* grid = m_pages[DefaultsPage]->GetSizer()->GetItem(size_t(0))->GetSizer();
        // False detaches the check boxes without destroying them, so the pointers in m_optionBoxes
        // stay good and the boxes can be added again. The spacer after each one fills the second
        // column and pushes the next box to a new row.
        grid->Clear(false);
        grid->Add(m_optionBoxes[10016], 0, wxALL, 3);
        grid->AddSpacer(0);
        grid->Add(m_optionBoxes[10018], 0, wxALL, 3);
        grid->AddSpacer(0);
    }
    // XER.
    {
        wxPanel* page = m_pages[XerPage];
        auto* grid = new wxFlexGridSizer(2);
        grid->AddGrowableCol(1);
        page->GetSizer()->Add(grid, 0, wxGROW | wxALL, 3);
        grid->Add(new wxStaticText(page, wxID_STATIC, _("Project name")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                  3);
        m_xerProjectName = new wxTextCtrl(page, ID_XER_PROJECT_NAME);
        grid->Add(m_xerProjectName, 1, wxGROW | wxALL, 3);
        grid->Add(new wxStaticText(page, wxID_STATIC, _("WBS short name")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 3);
        m_wbsShortName = new wxTextCtrl(page, ID_WBS_SHORT_NAME);
        m_wbsShortName->SetMaxLength(20);
        grid->Add(m_wbsShortName, 1, wxGROW | wxALL, 3);
        // wxRB_GROUP starts a group that the next two radio buttons join because they lack the
        // style. Creating another button with that style in between would split the group and
        // allow two choices at once.
        m_wbsLevelCodes = new wxRadioButton(
            page, ID_WBS_LEVEL_CODES, _("Create WBS by converting Activity Codes with \"WBS Level\" names"),
            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_wbsLevelCodes->SetValue(true);
        m_wbsLevelCodes->SetToolTip(
            _("Use any activity codes with the name \"WBS Level #\" to create the Work "
              "Breakdown Structure.  Unused code values are not included."));
        m_displayedCodes = new wxRadioButton(page, ID_DISPLAYED_CODES,
                                             _("Create WBS by converting displayed Activity Codes"));
        m_displayedCodes->SetToolTip(
            _("Use the current activity code assignments and ordering to generate a Work "
              "Breakdown Structure.  Unused code values are not included."));
        m_noWbs = new wxRadioButton(page, ID_NO_WBS, _("Export no WBS"));
        for (wxRadioButton* radio : {m_wbsLevelCodes, m_displayedCodes, m_noWbs})
            page->GetSizer()->Add(radio, 0, wxALL, 3);
    }
    // SDEF.
    {
        wxPanel* page = m_pages[SdefPage];
        auto* grid = new wxFlexGridSizer(4);
        grid->AddGrowableCol(1);
        grid->AddGrowableCol(3);
        page->GetSizer()->Add(grid, 0, wxGROW | wxALL, 3);
        char const* const labels[4] = {"Project name", "Project identifier", "Contract number",
                                       "Contractor name"};
        for (int field = 0; field < 4; ++field) {
            // No length limit on the control: one would cut a longer text (typed, pasted or stored) without a
            // word. The counter shows what is too long and OK refuses it.
            m_sdefFields[field] = new wxTextCtrl(page, SdefRules[field].id);
            m_sdefCounters[field] = new wxStaticText(page, wxID_STATIC, _("required"));
        }
        // At least as wide as the most characters each takes, in the widest letter, with the entry's frame.
        for (auto const& [field, width] :
             {std::pair<int, int>(SdefProjectIdentifier, 20), {SdefContractNumber, 33}}) {
            // Measures one letter more than the limit: 5 for the identifier, which takes 4, and 7
            // for the contract number, which takes 6. The larger of this and the width in dialog
            // units wins, so a wide font cannot make the entry too small.
            wxTextCtrl* const entry = m_sdefFields[field];
            int const full =
                entry->GetSizeFromTextSize(entry->GetTextExtent(wxString('W', SdefRules[field].limit + 1))).x;
            entry->SetMinSize(wxSize(std::max(ConvertDialogToPixels(wxSize(width, -1)).x, full), -1));
        }
        auto addField = [&](int field, int span) {
            grid->Add(new wxStaticText(page, wxID_STATIC, wxGetTranslation(labels[field])), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 3);
            if (span == 1) {
                grid->Add(m_sdefFields[field], 1, wxGROW | wxALL, 3);
                return;
            }
            // A field that spans the row carries its counter beside it.
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(m_sdefFields[field], 1, wxGROW | wxALL, 3);
            line->Add(m_sdefCounters[field], 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
            grid->Add(line, 1, wxGROW);
            // The grid has four columns. Label and line take two cells, and the two spacers use up
            // the rest, so the next field starts on a new row.
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        };
        addField(SdefProjectName, 2);
        auto addHalf = [&](int field) {
            // Takes two of the four cells, so the two calls below share one row. The entry has
            // proportion 0 and keeps the minimum width worked out above instead of growing with
            // the column.
            grid->Add(new wxStaticText(page, wxID_STATIC, wxGetTranslation(labels[field])), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 3);
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(m_sdefFields[field], 0, wxALL, 3);
            line->Add(m_sdefCounters[field], 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
            grid->Add(line, 1, wxGROW);
        };
        addHalf(SdefProjectIdentifier);
        addHalf(SdefContractNumber);
        addField(SdefContractorName, 2);

        auto* mapping = new wxStaticBoxSizer(wxVERTICAL, page, _("Activity code mapping"));
        page->GetSizer()->Add(mapping, 1, wxGROW | wxALL, 3);
        m_codeMapping = new wxListCtrl(mapping->GetStaticBox(), ID_CODE_MAPPING, wxDefaultPosition,
                                       ConvertDialogToPixels(wxSize(200, 62)), wxLC_REPORT | wxLC_SINGLE_SEL);
        mapping->Add(m_codeMapping, 1, wxGROW | wxALL, 3);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        mapping->Add(row, 0, wxGROW | wxALL, 3);
        m_sdefCodeField = new wxChoice(mapping->GetStaticBox(), ID_SDEF_CODE_FIELD);
        m_activityCode = new wxChoice(mapping->GetStaticBox(), ID_ACTIVITY_CODE);
        m_add = new wxButton(mapping->GetStaticBox(), ID_ADD, _("Add"));
        m_remove = new wxButton(mapping->GetStaticBox(), ID_REMOVE, _("Remove"));
        row->Add(m_sdefCodeField, 0, wxALL, 3);
        row->Add(m_activityCode, 0, wxALL, 3);
        row->Add(m_add, 0, wxALL, 3);
        row->AddStretchSpacer();
        row->Add(m_remove, 0, wxALL, 3);

        auto* compatibility = new wxStaticBoxSizer(wxVERTICAL, page, _("Compatibility"));
        page->GetSizer()->Add(compatibility, 0, wxGROW | wxALL, 3);
        auto* checks = new wxFlexGridSizer(2);
        compatibility->Add(checks, 0, wxGROW | wxALL, 3);
        for (int flag = 0; flag < 5; ++flag) {
            m_compatibility[flag] = new wxCheckBox(compatibility->GetStaticBox(), CompatibilityIds[flag],
                                                   wxGetTranslation(CompatibilityLabels[flag]));
            m_compatibility[flag]->SetValue(true);
            checks->Add(m_compatibility[flag], 0, wxALL, 3);
        }
    }
    // Adds the tabs in the order of Page. All eight go in here, and Create then calls
    // setExportControls to take out those the format does not use.
    for (int page = 0; page < 8; ++page)
        m_notebook->AddPage(m_pages[page], m_pageTitles[page], false);

    m_scheduleFirst = new wxCheckBox(this, ID_SCHEDULE_FIRST, _("Schedule before exporting"));
    m_scheduleFirst->SetValue(true);
    top->Add(m_scheduleFirst, 0, wxALL, 3);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    buttons->Add(new wxButton(this, wxID_HELP, _("Help")), 0, wxALL, 3);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 3);
}

// Keeps the two maps mirror images of each other: one finds the control for an option when values
// are shown, the other the option for a control when they are read back. Both must be cleared
// together.
void ExportDlg::connectOptionToControl(ImExOption const& option, wxControl* control)
{
    m_optionControls[option] = control;
    m_controlOptions[control] = option;
}

// Makes bindings and visible pages match a format. Call syncWithOptions(true) afterwards if the
// newly bound boxes should show the stored values, since this changes no check box.
void ExportDlg::setExportControls(ExportFormat format)
{
    // Old bindings go first, even for an unknown format. Otherwise syncWithOptions would go on
    // copying values for controls that the new format does not offer.
    m_optionControls.clear();
    m_controlOptions.clear();
    std::vector<Page> const* shown = pagesOf(format);
    if (shown == nullptr)
        return;
    // Looks the page up by its window each time, because its position in the notebook changes as
    // pages are added and removed and differs from its Page value.
    auto indexOf = [this](wxPanel* page) {
        for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
            if (m_notebook->GetPage(i) == page)
                return static_cast<int>(i);
        }
        return -1;
    };
    // Missing pages are appended before unwanted ones are taken out, so the notebook is not
    // emptied on the way. Going from XER to CSV, for example, adds Tasks behind XER and then
    // removes XER.
    for (Page page : *shown) {
        if (indexOf(m_pages[page]) < 0) {
            m_pages[page]->Show();
            m_notebook->AddPage(m_pages[page], m_pageTitles[page], false);
        }
    }
    if (format == EXPORT_MPX || format == EXPORT_MSXML) {
        auto bind = [this](OptionBox const* first, OptionBox const* last) {
            for (OptionBox const* box = first; box != last; ++box)
                connectOptionToControl(box->option, m_optionBoxes[box->id]);
        };
        bind(std::begin(DefaultsBoxes), std::end(DefaultsBoxes));
        bind(std::begin(CurrencyBoxes), std::end(CurrencyBoxes));
        bind(std::begin(DateTimeBoxes), std::end(DateTimeBoxes));
        bind(std::begin(ProjectBoxes), std::end(ProjectBoxes));
        connectOptionToControl(IMEX_TASKS, m_exportTasks);
        connectOptionToControl(IMEX_TASK_RELATIONSHIPS, m_taskRelationships);
        // This control is a check list, not a check box, so syncWithOptions passes over it. The
        // entry serves as a sign that the format has calendars, which syncCalendarCtrlsWithOptions
        // and refuseBaseCalendar test for. CSV makes no such entry.
        connectOptionToControl(IMEX_CALENDARS, m_calendars);
    } else if (format == EXPORT_CSV) {
        connectOptionToControl(IMEX_TASKS, m_exportTasks);
        connectOptionToControl(IMEX_TASK_RELATIONSHIPS, m_taskRelationships);
    }
    for (int page = 0; page < 8; ++page) {
        if (std::find(shown->begin(), shown->end(), static_cast<Page>(page)) != shown->end())
            continue;
        int const at = indexOf(m_pages[page]);
        if (at >= 0) {
            // RemovePage takes the tab away but does not destroy the window, so the page keeps its
            // controls and their contents for a later return to the format. It remains a child of
            // the notebook and is hidden so that it does not show through.
            m_pages[page]->Hide();
            m_notebook->RemovePage(static_cast<size_t>(at));
        }
    }
    m_notebook->Layout();
}

ExportFormat ExportDlg::getExportFormat() const
{
    // Compared with the untranslated descriptions the choice was filled with.
    wxString const text = m_format->GetStringSelection();
    // These texts have to equal, character for character, what getSupportedExportFormats put into
    // the choice. A description changed in one place alone would make its format count as not
    // selected.
    static std::pair<char const*, ExportFormat> const formats[] = {
        {"MPX", EXPORT_MPX},
        {"Microsoft Project XML", EXPORT_MSXML},
        {"Comma Separated Values", EXPORT_CSV},
        {"Proprietary Exchange Format (XER)", EXPORT_XER},
        {"Standard Data Exchange Format (SDEF)", EXPORT_SDEF},
    };
    for (auto const& entry : formats) {
        if (text == entry.first)
            return entry.second;
    }
    // No selection: OK refuses, and no page set changes.
    return static_cast<ExportFormat>(0);
}

// With true, copies m_options into the bound check boxes; with false, reads the boxes back.
// Options without a bound control are left alone in both directions, so for XER and SDEF, which
// bind none, it does nothing.
void ExportDlg::syncWithOptions(bool toControls)
{
    if (toControls) {
        for (auto const& [option, value] : m_options) {
            auto const found = m_optionControls.find(option);
            if (found == m_optionControls.end())
                continue;
            // The cast skips bound controls that are not check boxes, namely the calendar list.
            if (auto* box = dynamic_cast<wxCheckBox*>(found->second))
                box->SetValue(value);
        }
        return;
    }
    for (auto const& [control, option] : m_controlOptions) {
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            m_options[option] = box->GetValue();
    }
}

// Null when there is no project or no active layout. Callers treat that as having nothing to show
// or to schedule, so the result must be tested before use.
Storepoint* ExportDlg::storepoint() const
{
    if (m_project == nullptr)
        return nullptr;
    auto const layout = m_project->getActiveLayout();
    return layout ? layout->SP() : nullptr;
}

// The name of the project's own base calendar, or an empty text when there is no store point or no
// default calendar. It is compared with list entries, so it goes through the same UTF-8 conversion
// as the names added to them.
wxString ExportDlg::defaultCalendarName() const
{
    Storepoint* const sp = storepoint();
    if (sp == nullptr || !sp->activityManager()->getDefaultCalendar())
        return wxString();
    return wxString::FromUTF8(sp->activityManager()->getDefaultCalendar()->name());
}

// Brings the calendar page in line with the "Base calendar" box. If that is ticked, the project's
// base calendar must be exported and is ticked in the list; if not, the user is offered a
// replacement from the ticked calendars. It runs after a change of format, a click on that box and
// a toggle in the list.
void ExportDlg::syncCalendarCtrlsWithOptions()
{
    if (m_optionControls.find(IMEX_CALENDARS) == m_optionControls.end())
        return;
    wxString const base = defaultCalendarName();
    // While the base calendar is exported, its list entry cannot stay unticked: a user who clears
    // it triggers OnCalendarsToggled, which comes back here and ticks it again.
    if (m_optionBoxes[ID_BASE_CALENDAR]->GetValue()) {
        for (unsigned i = 0; i < m_calendars->GetCount(); ++i) {
            if (m_calendars->GetString(i) == base) {
                if (!m_calendars->IsChecked(i)) {
                    m_calendars->Check(i, true);
                    m_pages[CalendarsPage]->Layout();
                }
                break;
            }
        }
        m_pages[CalendarsPage]->GetSizer()->Show(m_baseCalendarWarning, false, true);
        m_pages[CalendarsPage]->Layout();
        return;
    }
    m_pages[CalendarsPage]->GetSizer()->Show(m_baseCalendarWarning, true, true);
    // Rebuilt from scratch each time, so a calendar that has just been unticked can no longer be
    // chosen as the replacement.
    m_replacementCalendar->Clear();
    for (unsigned i = 0; i < m_calendars->GetCount(); ++i) {
        if (m_calendars->IsChecked(i))
            m_replacementCalendar->Append(m_calendars->GetString(i));
    }
    // Prefers the project's base calendar and otherwise takes the first ticked one. With "A" and
    // "C" ticked and "B" as the base, "A" is selected. With nothing ticked the choice stays empty,
    // which refuseBaseCalendar catches on OK.
    if (!m_replacementCalendar->IsEmpty()) {
        int const at = m_replacementCalendar->FindString(base, true);
        m_replacementCalendar->SetSelection(at == wxNOT_FOUND ? 0 : at);
    }
    m_pages[CalendarsPage]->Layout();
}

// True when the file should name another base calendar than the project does. With the option
// unticked, base "B" and replacement "A" give true, while choosing "B" again gives false. An empty
// replacement also counts as different if the project has a base calendar, so refuseBaseCalendar
// checks for that case itself.
bool ExportDlg::overrideBaseCalendar() const
{
    if (m_optionBoxes.at(ID_BASE_CALENDAR)->GetValue())
        return false;
    return m_replacementCalendar->GetStringSelection() != defaultCalendarName();
}

// Loads the project's title, SDEF settings, calendars and activities into the controls. It appends
// to the calendar list without clearing it, so it is meant to run once, after the controls have
// been created.
void ExportDlg::syncWithProject()
{
    if (m_project == nullptr)
        return;
    wxString const title = m_project->projectTitle();
    if (!title.empty()) {
        wxString shown = title;
        // A static text takes a single & as the mark of a shortcut letter and does not draw it.
        // Doubling it makes "R&D" appear as written.
        shown.Replace("&", "&&");
        m_projectName->SetLabel(shown);
    } else {
        wxFont font = m_projectName->GetFont();
        font.SetStyle(wxFONTSTYLE_ITALIC);
        m_projectName->SetFont(font);
        m_projectName->SetForegroundColour(wxColour(150, 220, 255));
        m_projectName->SetLabel(_("no project name specified"));
    }
    m_xerProjectName->ChangeValue(title);
    // Primavera names the project by it: a start the user may change, rather than a refusal.
    m_wbsShortName->ChangeValue(qvlexp::defaultWbsShortName(title));

    // A stored SDEF name wins over the title. The title is cut to the 48 characters SDEF allows,
    // as the author is to 36 below, so a default does not get refused on OK. A stored text is
    // shown uncut, and refuseSdef then judges it.
    wxString name = wxString::FromUTF8(m_project->m_sdefProjectName);
    if (name.empty())
        name = title.Left(48);
    wxString contractor = wxString::FromUTF8(m_project->m_sdefContractorName);
    if (contractor.empty())
        contractor = m_project->m_author.Left(36);
    // SetValue sends a text event where ChangeValue does not, so the handlers bound to these four
    // entries run as if the user had typed the text.
    m_sdefFields[SdefProjectName]->SetValue(name);
    m_sdefFields[SdefContractorName]->SetValue(contractor);
    m_sdefFields[SdefProjectIdentifier]->SetValue(wxString::FromUTF8(m_project->m_sdefProjectIdentifier));
    m_sdefFields[SdefContractNumber]->SetValue(wxString::FromUTF8(m_project->m_sdefContractNumber));
    bool const flags[5] = {m_project->m_sdefYearlessHolidays, m_project->m_sdefAlphanumericCalendarCodes,
                           m_project->m_sdefAlphanumericActivityIds, m_project->m_sdefNegativeLag,
                           m_project->m_sdefExtendedConstraintTypes};
    for (int flag = 0; flag < 5; ++flag)
        m_compatibility[flag]->SetValue(flags[flag]);
    // The dialog edits its own copy of the mapping. The project's mapping changes only in
    // buildSdefOptions, so Cancel leaves it as it was.
    m_sdefCodeMapping.clear();
    for (auto const& [field, code] : m_project->m_sdefCodeMapping)
        m_sdefCodeMapping.emplace(field, code);
    populateSdefCodeMapping();

    Storepoint* const sp = storepoint();
    // Without a store point there are no activities or calendars to read, and the task count and
    // base calendar name keep the placeholders from CreateControls.
    if (sp == nullptr) {
        Layout();
        return;
    }
    ActivityManager const& activities = *sp->activityManager();
    m_taskCount->SetLabel(wxString::Format("%u", activities.getActivityCount()));
    m_taskCount->GetParent()->Layout();

    wxArrayString calendars;
    for (auto const& calendar : activities.getCalendars())
        calendars.Add(wxString::FromUTF8(calendar->name()));
    m_calendars->Append(calendars);
    wxString const base = defaultCalendarName();
    m_baseCalendarName->SetLabel(base);
    m_baseCalendarName->GetContainingSizer()->Layout();
    // Every calendar an activity works on goes out unless the user unticks it: a task whose calendar stays
    // out works on the base calendar in the file, and its dates move when it is scheduled there.
    for (wxString const& name : qvlexp::calendarsInUse(activities)) {
        int const at = m_calendars->FindString(name, true);
        if (at != wxNOT_FOUND)
            m_calendars->Check(static_cast<unsigned>(at), true);
    }

    // Each ID is split into its prefix and number once, not at every comparison.
    struct Keyed {
        wxString prefix;
        unsigned number = 0;
        Activity const* activity = nullptr;
    };
    std::vector<Keyed> keyed;
    {
        std::vector<Activity const*> unsorted;
        activities.getAllActivities(unsorted);
        keyed.reserve(unsorted.size());
        for (Activity const* activity : unsorted) {
            Keyed key;
            key.activity = activity;
            // Fills the prefix and number of the key through reference arguments, which the
            // comparison below takes instead of the whole ID.
            Activity::splitId(activity->getId(), key.prefix, key.number);
            keyed.push_back(std::move(key));
        }
    }
    // A stable sort keeps activities whose IDs compare equal in the order the manager returned
    // them.
    std::stable_sort(keyed.begin(), keyed.end(), [](Keyed const& a, Keyed const& b) {
        return Activity::idLessThan(a.prefix, a.number, b.prefix, b.number);
    });
    // Shared ownership, because the row function outlives this method: the copy it captures keeps
    // the vector alive for as long as the list holds the function.
    auto all = std::make_shared<std::vector<Activity const*>>();
    all->reserve(keyed.size());
    for (Keyed const& key : keyed)
        all->push_back(key.activity);
    // The rows are written when shown: the modal dialog holds the project, so the activities stay.
    m_availableTasks->setRows(all->size(), [all](std::size_t row) {
        Activity const* const activity = (*all)[row];
        if (activity->getDescription().empty())
            return activity->getId();
        return activity->getId() + " - " + activity->getDescription();
    });
    Layout();
}

// The pages and bindings must be switched before the option values are written, since
// syncWithOptions reaches only bound controls. The calendar controls come after that because they
// read the "Base calendar" box.
void ExportDlg::OnChoiceSelected(wxCommandEvent& event)
{
    setExportControls(getExportFormat());
    syncWithOptions(true);
    syncCalendarCtrlsWithOptions();
    Layout();
    event.Skip();
}

// Relationships make no sense without their tasks, so unticking tasks clears and disables that box
// after saving its state. Ticking tasks again brings the saved state back: a box that was ticked
// before is ticked once more.
void ExportDlg::OnExportTasksClick(wxCommandEvent& event)
{
    if (m_exportTasks->GetValue()) {
        m_taskRelationships->Enable(true);
        m_taskRelationships->SetValue(m_savedRelationships);
    } else {
        m_savedRelationships = m_taskRelationships->GetValue();
        m_taskRelationships->SetValue(false);
        m_taskRelationships->Enable(false);
    }
    event.Skip();
}

void ExportDlg::OnCalendarsToggled(wxCommandEvent& event)
{
    syncCalendarCtrlsWithOptions();
    event.Skip();
}

void ExportDlg::OnBaseCalendarClick(wxCommandEvent& event)
{
    syncCalendarCtrlsWithOptions();
    event.Skip();
}

void ExportDlg::OnHelpClick(wxCommandEvent& event)
{
    if (m_showHelp)
        m_showHelp(HelpSection);
    event.Skip();
}

// Returns true after telling the user about the first problem found, so one OK gives at most one
// message. Missing texts are looked for in all four entries before lengths are checked. With an
// identifier that is too long and no contract number, the missing number is reported first.
bool ExportDlg::refuseSdef()
{
    struct Check {
        SdefField field;
        char const* message;
        char const* name;
    };
    static Check const checks[] = {
        {SdefProjectIdentifier, "SDEF export requires that a Project Identifier is specified",
         "Project Identifier"},
        {SdefProjectName, "SDEF export requires that a Project Name is specified", "Project Name"},
        {SdefContractorName, "SDEF export requires that a Contractor Name is specified", "Contractor Name"},
        {SdefContractNumber, "SDEF export requires that a Contract Number is specified", "Contract Number"},
    };
    for (Check const& check : checks) {
        // A last position of 0 means the entry is empty. Blanks count as text here.
        if (m_sdefFields[check.field]->GetLastPosition() == 0) {
            refuse(wxGetTranslation(check.message));
            return true;
        }
    }
    // The file's fields have fixed widths: a longer text would lose its end.
    for (Check const& check : checks) {
        wxString const text = m_sdefFields[check.field]->GetValue();
        int const limit = SdefRules[check.field].limit;
        if (static_cast<int>(text.length()) > limit) {
            refuse(wxString::Format(_("SDEF export allows a %s of at most %d characters; \"%s\" has %d"),
                                    wxGetTranslation(check.name), limit, text,
                                    static_cast<int>(text.length())));
            return true;
        }
    }
    return false;
}

// XER needs a project name and a WBS short name; true means one was missing and the user has been
// told. Lengths are not checked, as the short name's control already stops at 20 characters.
bool ExportDlg::refuseXer()
{
    if (m_xerProjectName->GetLastPosition() == 0) {
        refuse(_("XER export requires that a Project Name is specified"));
        return true;
    }
    if (m_wbsShortName->GetLastPosition() == 0) {
        refuse(_("XER export requires that a WBS short name is specified"));
        return true;
    }
    return false;
}

// True when a replacement base calendar is needed but none is selected, which happens when no
// calendar is ticked. It applies to formats that bind the calendar list. If the project has no
// base calendar either, overrideBaseCalendar finds two equal empty names and nothing is refused.
bool ExportDlg::refuseBaseCalendar()
{
    if (!overrideBaseCalendar() || !m_replacementCalendar->GetStringSelection().empty() ||
        m_optionControls.find(IMEX_CALENDARS) == m_optionControls.end())
        return false;
    // Brings the calendar page to the front first, so that the choice receiving the focus is
    // visible behind the message.
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        if (m_notebook->GetPage(i) == m_pages[CalendarsPage])
            m_notebook->SetSelection(i);
    }
    m_replacementCalendar->SetFocus();
    wxMessageBox(_("Please select a new base calendar to use for this project"), _("Selection required"),
                 wxOK | wxICON_EXCLAMATION, nullptr);
    return true;
}

namespace {

// What a schedule run writes into an activity: its dates and floats.
using ScheduledDates =
    std::tuple<boost::posix_time::ptime, boost::posix_time::ptime, boost::posix_time::ptime,
               boost::posix_time::ptime, boost::posix_time::ptime, boost::posix_time::ptime,
               schedule::BaseSpan, schedule::BaseSpan>;

// Takes a snapshot of dates and floats in the manager's order. Two snapshots compare position by
// position, so they are meaningful only if no activity is added, removed or reordered between
// them.
std::vector<ScheduledDates> scheduledDates(ActivityManager const& manager)
{
    std::vector<ScheduledDates> dates;
    dates.reserve(manager.getActivityCount());
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const& a = **it;
        dates.emplace_back(a.getCurrentStart(), a.getCurrentLast(), a.getEarlyStart(), a.getEarlyLast(),
                           a.getLateStart(), a.getLateLast(), a.getFreeFloat(), a.getTotalFloat());
    }
    return dates;
}

} // namespace

// Schedules with the active layout's options and returns whether the run succeeded. With no store
// point it returns true, so the export goes on without a schedule.
bool ExportDlg::scheduleProject()
{
    Storepoint* const sp = storepoint();
    if (sp == nullptr)
        return true;
    ActivityManager& manager = *sp->activityManager();
    // Must be taken before the run, which overwrites these values in the activities themselves.
    std::vector<ScheduledDates> const before = scheduledDates(manager);
    bool const scheduled =
        manager.scheduleActivities(sp->dataDate(), m_project->getActiveLayout()->schedulingOptions());
    // A run that gives every activity the dates it had changes nothing the project keeps.
    m_rescheduled = m_rescheduled || scheduledDates(manager) != before;
    // The result is returned after the comparison, so dates moved by a run that then failed are
    // still recorded. The flag stays set once it is true, because the dialog remains open after a
    // failure and OK may be pressed again.
    return scheduled;
}

// Collects the SDEF page into export options and stores the same values in the project, so that
// the next export starts from them. It needs a project, and runs after refuseSdef has accepted the
// texts.
void ExportDlg::buildSdefOptions()
{
    auto options = std::make_unique<qvlexp::SdefExportOptions>();
    options->project_identifier = m_sdefFields[SdefProjectIdentifier]->GetValue().utf8_string();
    options->project_name = m_sdefFields[SdefProjectName]->GetValue().utf8_string();
    options->contractor_name = m_sdefFields[SdefContractorName]->GetValue().utf8_string();
    options->contract_number = m_sdefFields[SdefContractNumber]->GetValue().utf8_string();
    options->yearless_holidays = m_compatibility[0]->GetValue();
    options->alphanumeric_calendar_codes = m_compatibility[1]->GetValue();
    options->alphanumeric_activity_ids = m_compatibility[2]->GetValue();
    options->negative_lag = m_compatibility[3]->GetValue();
    options->extended_constraint_types = m_compatibility[4]->GetValue();
    options->code_mapping = m_sdefCodeMapping;

    ProjectManager& pm = *m_project;
    // The project keeps the mapping in a container type of its own, so the dialog's copy is
    // converted once and used both for the comparison and for the assignment.
    ProjectManager::SdefCodeMapping mapping(m_sdefCodeMapping.begin(), m_sdefCodeMapping.end());
    // Has to be worked out before the assignments below, which would make both sides equal. A
    // field added to the settings belongs in this comparison as well as in the assignments, or a
    // change to it would go unrecorded.
    bool const changed = pm.m_sdefProjectName != options->project_name ||
                         pm.m_sdefContractorName != options->contractor_name ||
                         pm.m_sdefProjectIdentifier != options->project_identifier ||
                         pm.m_sdefContractNumber != options->contract_number ||
                         pm.m_sdefYearlessHolidays != options->yearless_holidays ||
                         pm.m_sdefAlphanumericCalendarCodes != options->alphanumeric_calendar_codes ||
                         pm.m_sdefAlphanumericActivityIds != options->alphanumeric_activity_ids ||
                         pm.m_sdefNegativeLag != options->negative_lag ||
                         pm.m_sdefExtendedConstraintTypes != options->extended_constraint_types ||
                         pm.m_sdefCodeMapping != mapping;
    pm.m_sdefProjectName = options->project_name;
    pm.m_sdefContractorName = options->contractor_name;
    pm.m_sdefProjectIdentifier = options->project_identifier;
    pm.m_sdefContractNumber = options->contract_number;
    pm.m_sdefYearlessHolidays = options->yearless_holidays;
    pm.m_sdefAlphanumericCalendarCodes = options->alphanumeric_calendar_codes;
    pm.m_sdefAlphanumericActivityIds = options->alphanumeric_activity_ids;
    pm.m_sdefNegativeLag = options->negative_lag;
    pm.m_sdefExtendedConstraintTypes = options->extended_constraint_types;
    pm.m_sdefCodeMapping = mapping;
    m_sdefSettingsChanged = m_sdefSettingsChanged || changed;
    // Hands ownership to the member. The local pointer is null afterwards, so the project has to
    // be updated before this line.
    m_exportOptions = std::move(options);
}

// Leaving without calling Skip keeps the dialog open, because the default handling of OK that
// closes it then does not run. The refusals and the failed schedule rely on this.
void ExportDlg::OnOk(wxCommandEvent& event)
{
    syncWithOptions(false);
    // Drops options built by an earlier OK, so that a refusal this time leaves none behind that
    // could be taken for the current choice.
    m_exportOptions.reset();
    ExportFormat const format = getExportFormat();
    // Every check comes before the schedule run, so that a refused OK changes no date.
    bool refused = false;
    // An unknown format is refused here, which is why the second switch can treat its default case
    // as MPX or Microsoft Project XML. A new format needs a case in both.
    switch (format) {
    case EXPORT_SDEF:
        refused = refuseSdef();
        break;
    case EXPORT_XER:
        refused = refuseXer();
        break;
    case EXPORT_MPX:
    case EXPORT_MSXML:
        refused = refuseBaseCalendar();
        break;
    case EXPORT_CSV:
        break;
    default:
        refuse(_("Please select an export format"));
        refused = true;
        break;
    }
    if (refused)
        return;
    // A run that fails (a loop) has told the user why; the export waits for a schedule that holds.
    if (m_scheduleFirst->GetValue() && !scheduleProject())
        return;

    switch (format) {
    case EXPORT_SDEF:
        buildSdefOptions();
        break;
    case EXPORT_XER: {
        auto options = std::make_unique<qvlexp::XerExportOptions>();
        options->projectName = m_xerProjectName->GetValue();
        options->wbsShortName = m_wbsShortName->GetValue();
        // One of three: level codes are tested first, then displayed codes, and whatever remains
        // is no WBS. The radio group ensures that at most one button is on.
        options->codeConversion = m_wbsLevelCodes->GetValue()    ? qvlexp::XER_WBS_FROM_LEVEL_CODES
                                  : m_displayedCodes->GetValue() ? qvlexp::XER_WBS_FROM_LAYOUT_CODES
                                                                 : qvlexp::XER_NO_WBS;
        m_exportOptions = std::move(options);
        break;
    }
    case EXPORT_CSV: {
        auto options = std::make_unique<qvlexp::CsvExportOptions>();
        // Passes the whole option map, although for CSV only the two task options were read from
        // controls; the other entries keep the values they had.
        options->options = m_options;
        m_exportOptions = std::move(options);
        break;
    }
    default: {
        std::unique_ptr<qvlexp::PrjconvExportOptions> options;
        if (format == EXPORT_MPX)
            options = std::make_unique<qvlexp::MpxExportOptions>();
        else
            options = std::make_unique<qvlexp::MsXmlExportOptions>();
        options->options = m_options;
        // Takes the names that are ticked in the list at this moment, whether syncWithProject or
        // the user ticked them.
        for (unsigned i = 0; i < m_calendars->GetCount(); ++i) {
            if (m_calendars->IsChecked(i))
                options->calendars.insert(m_calendars->GetString(i));
        }
        // With base "B", an unticked option and replacement "A", the file gets "A"; with the
        // option ticked it gets "B".
        options->baseCalendar =
            overrideBaseCalendar() ? m_replacementCalendar->GetStringSelection() : defaultCalendarName();
        // The base calendar is exported even if its own entry is unticked, since the file names it
        // and has to contain it. An empty name means the project has none, and nothing is added.
        if (!options->baseCalendar.empty())
            options->calendars.insert(options->baseCalendar);
        m_exportOptions = std::move(options);
        break;
    }
    }
    // Reached only when the checks, the schedule run and the options are done. It passes the event
    // on to the dialog's default handling, which ends it with OK.
    event.Skip();
}

wxBitmap ExportDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon ExportDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

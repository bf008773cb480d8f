/*
 * Lets the user say which field of a CSV file fills which activity property, and how the file is
 * to be read. The first record is parsed into m_previewFields, from which populateFieldList builds
 * one row with a choice per property. The assignments live in m_indices, not in the controls, so
 * the rows can be rebuilt at will. An m_fieldCount of 0 means that the file must be parsed again.
 * After OK, ToolkitCsvImportDialog copies the result out through choices().
 */
#include "exchange/dialogs/csvimportdlg.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/fieldlistctrl.h"
#include "exchange/csvtext.h"

namespace {

// The properties the dialog offers, in row order.
qvlimp::csv_column const OfferedColumns[] = {
    qvlimp::CSV_ACTIVITY_ID,     qvlimp::CSV_DESCRIPTION,     qvlimp::CSV_ORIGINAL_DURATION,
    qvlimp::CSV_REMAINING_DURATION, qvlimp::CSV_START_TYPE,   qvlimp::CSV_START_DATE,
    qvlimp::CSV_FINISH_TYPE,     qvlimp::CSV_FINISH_DATE,     qvlimp::CSV_CONSTRAINT_TYPE,
    qvlimp::CSV_CONSTRAINT_DATE, qvlimp::CSV_MILESTONE,       qvlimp::CSV_BUDGETED_COST,
    qvlimp::CSV_PREDECESSORS,    qvlimp::CSV_SUCCESSORS,
};

// These untranslated titles double as the column ids that populateFieldList passes to
// insertColumnControl; only the title shown is translated. Both uses must keep the same text.
char const* const AssignedTypeColumn = "Assigned Type";
char const* const CsvFieldColumn = "CSV Field";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CsvImportDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(CsvImportDlg, wxDialog)
    EVT_CHECKBOX(CsvImportDlg::ID_HEADERS, CsvImportDlg::OnChkheadersClick)
    EVT_SPINCTRL(CsvImportDlg::ID_START_ROW, CsvImportDlg::OnStartrowUpdated)
    EVT_SPINCTRL(CsvImportDlg::ID_WEEKDAYS, CsvImportDlg::OnWeekdaysUpdated)
    EVT_SPINCTRL(CsvImportDlg::ID_YEARDAYS, CsvImportDlg::OnYeardaysUpdated)
    EVT_BUTTON(wxID_HELP, CsvImportDlg::OnHelpClick)
    EVT_BUTTON(wxID_OK, CsvImportDlg::OnOkClick)
wxEND_EVENT_TABLE()
// clang-format on

CsvImportDlg::CsvImportDlg() = default;

// The file name is set before Create runs, because Create goes on through CreateControls to
// populateFieldList, which already opens the file.
CsvImportDlg::CsvImportDlg(wxString const& fileName, wxWindow* parent, int id, wxString const& caption,
                           wxPoint const& pos, wxSize const& size, long style)
    : m_fileName(fileName)
{
    Create(parent, id, caption, pos, size, style);
}

bool CsvImportDlg::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                          wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

// Row numbers count from 0 in the order of OfferedColumns, so row 2 is CSV_ORIGINAL_DURATION.
// OnMapField relies on the same numbering to get from a row back to its property. This must run
// before populateFieldList, which makes rows only for what m_rowColumns holds.
void CsvImportDlg::initStrings()
{
    m_columnNames.clear();
    m_rowColumns.clear();
    int row = 0;
    for (qvlimp::csv_column column : OfferedColumns) {
        m_columnNames[column] = qvlimp::csvColumnName(column);
        m_rowColumns[row++] = column;
    }
}

void CsvImportDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxGROW | wxALL, 3);

    m_fieldList = new FieldListCtrl(this, ID_FIELD_LIST);
    m_fieldList->SetMinSize(ConvertDialogToPixels(wxSize(200, 185)));
    row->Add(m_fieldList, 1, wxGROW | wxALL, 3);

    auto* boxes = new wxBoxSizer(wxVERTICAL);
    row->Add(boxes, 0, wxALIGN_TOP | wxALL, 3);

    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, _("Options"));
    boxes->Add(options, 0, wxGROW | wxALL, 3);
    m_headersCheck = new wxCheckBox(options->GetStaticBox(), ID_HEADERS, _("File includes column headers"));
    m_headersCheck->SetValue(true);
    options->Add(m_headersCheck, 0, wxALIGN_LEFT | wxALL, 3);
    auto* optionGrid = new wxFlexGridSizer(2, 0, 0);
    options->Add(optionGrid, 0, wxGROW | wxALL, 3);
    optionGrid->Add(new wxStaticText(options->GetStaticBox(), wxID_STATIC, _("Begin at line")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_startRowSpin = new wxSpinCtrl(options->GetStaticBox(), ID_START_ROW, "1", wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 1, 100, 1);
    optionGrid->Add(m_startRowSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    optionGrid->Add(new wxStaticText(options->GetStaticBox(), wxID_STATIC, _("Text delimiter")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    optionGrid->Add(radios, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    // wxRB_GROUP starts the group; the two buttons made after it join it by not having the flag,
    // so their order of creation matters.
    m_commaButton = new wxRadioButton(options->GetStaticBox(), ID_COMMA, _("Comma (,)"), wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    m_commaButton->SetValue(true);
    m_tabButton = new wxRadioButton(options->GetStaticBox(), ID_TAB, _("Tab"));
    m_spaceButton = new wxRadioButton(options->GetStaticBox(), ID_SPACE, _("Space"));
    for (wxRadioButton* radio : {m_commaButton, m_tabButton, m_spaceButton})
        radios->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_scheduleCheck =
        new wxCheckBox(options->GetStaticBox(), ID_SCHEDULE, _("Schedule immediately after importing"));
    options->Add(m_scheduleCheck, 0, wxALIGN_LEFT | wxALL, 3);

    auto* units = new wxStaticBoxSizer(wxVERTICAL, this, _("Unit Conversion"));
    boxes->Add(units, 0, wxGROW | wxALL, 3);
    auto* unitGrid = new wxFlexGridSizer(2, 0, 0);
    units->Add(unitGrid, 0, wxGROW | wxALL, 3);
    // Adds a label and its spin control as one row of the two-column grid; the lower bound is 0
    // for each of them.
    auto unitSpin = [&](wxString const& label, int id, int value, int maximum) {
        unitGrid->Add(new wxStaticText(units->GetStaticBox(), wxID_STATIC, label), 0,
                      wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 3);
        auto* spin = new wxSpinCtrl(units->GetStaticBox(), id, wxString::Format("%d", value), wxDefaultPosition,
                                    wxDefaultSize, wxSP_ARROW_KEYS, 0, maximum, value);
        unitGrid->Add(spin, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 3);
        return spin;
    };
    m_workdayHoursSpin = unitSpin(_("Workday hours"), ID_WORKDAY_HOURS, 8, 24);
    m_weekdaysSpin = unitSpin(_("Workdays per week"), ID_WEEKDAYS, 5, 7);
    // 260 is 5 workdays times 52 weeks, the same sum that OnWeekdaysUpdated does. Its largest
    // result, 7 times 52 or 364, stays within the maximum of 365.
    m_yeardaysSpin = unitSpin(_("Workdays per year"), ID_YEARDAYS, 260, 365);

    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Import")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();

    initStrings();
    std::vector<FieldListCtrl::ColumnDefinition> columns;
    for (char const* title : {AssignedTypeColumn, CsvFieldColumn}) {
        FieldListCtrl::ColumnDefinition column;
        column.id = title;
        column.title = wxGetTranslation(title);
        column.growable = true;
        column.horizontalAlignment = 0;
        column.verticalAlignment = 1;
        column.minimumWidth = -1;
        columns.push_back(column);
    }
    m_fieldList->setColumns(columns);
    m_startRowSpin->SetValue(2);
    for (wxRadioButton* radio : {m_commaButton, m_tabButton, m_spaceButton})
        radio->Bind(wxEVT_RADIOBUTTON, &CsvImportDlg::OnDelimiterSelected, this);
    // This comes last because it reads the header box and the delimiter buttons and needs the
    // columns of the list to be defined.
    populateFieldList();
}

// The null checks let this answer with a comma even before the controls exist.
char CsvImportDlg::getDelimiter() const
{
    if (m_commaButton != nullptr && m_commaButton->GetValue())
        return ',';
    if (m_tabButton != nullptr && m_tabButton->GetValue())
        return '\t';
    if (m_spaceButton != nullptr && m_spaceButton->GetValue())
        return ' ';
    return ',';
}

int CsvImportDlg::startLine() const
{
    return std::max(0, m_startRowSpin->GetValue() - 1);
}

// Parses the first record with the chosen delimiter. It returns false only when the file cannot be
// opened, and then leaves the earlier preview as it was. An empty file returns true with no
// fields, so m_fieldCount stays 0 and the next populateFieldList reads again.
bool CsvImportDlg::readPreview()
{
    std::ifstream in(std::string(m_fileName.fn_str()), std::ios::binary);
    if (!in)
        return false;
    // Only the head of the file: the first record of a file without line breaks is cut at the limit.
    std::string head(PreviewLimit, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    // A file shorter than the limit leaves zero bytes at the end of the buffer; cutting to the
    // count read keeps them out of the last field.
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::istringstream headStream(head);
    // The record reader joins lines while a quoted field is open, so a header with a line break
    // inside quotes still counts as one record.
    qvlexch::CsvRecordReader reader(headStream, getDelimiter());
    std::string record;
    int lineNumber = 0;
    if (!reader.next(record, lineNumber))
        record.clear();
    m_previewFields = qvlimp::CsvImportEngine::CsvParseLine(record, getDelimiter());
    if (record.empty())
        m_previewFields.clear();
    for (auto field = m_previewFields.begin(); field != m_previewFields.end();) {
        if (field->first > PreviewFieldLimit)
            field = m_previewFields.erase(field);
        else
            ++field;
    }
    // populateFieldList takes this count as the highest field number, which fits as long as the
    // numbers run from 1 without gaps.
    m_fieldCount = static_cast<int>(m_previewFields.size());
    return true;
}

// Rebuilds the rows from m_previewFields and m_indices, parsing the file first if m_fieldCount is
// 0. If the file cannot be opened, the rows stay as they are.
void CsvImportDlg::populateFieldList()
{
    bool freshParse = false;
    if (m_fieldCount == 0) {
        if (!readPreview())
            return;
        // Headers are matched to property names only after a fresh parse, so ticking the header
        // box later does not overwrite what the user assigned by hand.
        freshParse = true;
        // A field number that an earlier separator gave may lie beyond the fields this one gives: the engine
        // would be handed a column the file lacks.
        for (auto& entry : m_indices) {
            // For example, field 7 chosen with commas goes back to 0, not assigned, when tabs give
            // only one field.
            if (entry.second > m_fieldCount)
                entry.second = 0;
        }
    }
    m_fieldList->clear();
    bool const headers = m_headersCheck->GetValue();
    for (auto const& positioned : m_rowColumns) {
        int const position = positioned.first;
        qvlimp::csv_column const column = positioned.second;
        wxString const& name = m_columnNames[column];
        FieldListCtrl::Row* row = m_fieldList->addRow();
        row->insertColumnControl(AssignedTypeColumn, new wxStaticText(row->controlParent(), wxID_STATIC, name));
        auto* choice = new wxChoice(row->controlParent(), FirstChoiceId + position + 1);
        // This entry takes position 0, so the selection is itself the field number: 0 for none, 3
        // for field 3. Nothing else may be put in front of the fields.
        choice->Append(_("< Not Assigned >"));
        wxArrayString items;
        for (int i = 1; i <= m_fieldCount; ++i) {
            if (headers) {
                auto const found = m_previewFields.find(i);
                // A missing field still gets an empty item; leaving it out would shift the numbers
                // of those after it.
                std::string const text = found == m_previewFields.end() ? std::string() : found->second;
                items.Add(wxString::FromUTF8(text));
                // The match is exact, including case. If two headers bear the same name, the later
                // field wins.
                if (freshParse && wxString::FromUTF8(text) == name)
                    m_indices[column] = i;
            } else {
                items.Add(wxString::Format(_("Field %d"), i));
            }
        }
        choice->Append(items);
        // Looking the column up also creates its entry with 0 if there was none, so a property
        // without a match shows as not assigned.
        int& index = m_indices[column];
        choice->SetSelection(index);
        row->insertColumnControl(CsvFieldColumn, choice);
        choice->Bind(wxEVT_CHOICE, &CsvImportDlg::OnMapField, this);
    }
    m_fieldList->Layout();
    m_fieldList->Refresh();
}

qvlimp::CsvImportChoices CsvImportDlg::choices() const
{
    qvlimp::CsvImportChoices choices;
    // Whatever assignments a new CsvImportChoices starts with are dropped, so that only those of
    // the dialog reach the import.
    choices.indices.clear();
    for (auto const& entry : m_indices)
        choices.indices[entry.first] = entry.second;
    choices.header = m_headersCheck->GetValue();
    choices.startLine = startLine();
    choices.workdayHours = m_workdayHoursSpin->GetValue();
    choices.workdaysPerWeek = m_weekdaysSpin->GetValue();
    choices.workdaysPerYear = m_yeardaysSpin->GetValue();
    choices.delimiter = getDelimiter();
    choices.scheduleAfterImport = m_scheduleCheck->GetValue();
    return choices;
}

void CsvImportDlg::OnMapField(wxCommandEvent& event)
{
    auto* choice = dynamic_cast<wxChoice*>(event.GetEventObject());
    if (choice != nullptr) {
        // The row is found from the control that sent the event, and its index leads to the
        // property through m_rowColumns.
        FieldListCtrl::Position const where = m_fieldList->locateControl(choice);
        int const position = static_cast<int>(m_fieldList->rowIndex(where.rowId));
        auto const found = m_rowColumns.find(position);
        // A choice without a selection reports a negative index, which is stored as 0, not
        // assigned.
        if (found != m_rowColumns.end())
            m_indices[found->second] = choice->GetSelection() < 0 ? 0 : choice->GetSelection();
    }
    event.Skip();
}

void CsvImportDlg::OnChkheadersClick(wxCommandEvent& event)
{
    if (!m_headersCheck->GetValue())
        m_startRowSpin->SetValue(m_startRow);
    else if (m_startRowSpin->GetValue() <= 1)
        m_startRowSpin->SetValue(2);
    populateFieldList();
    event.Skip();
}

void CsvImportDlg::OnStartrowUpdated(wxSpinEvent& event)
{
    m_startRow = m_startRowSpin->GetValue();
    event.Skip();
}

void CsvImportDlg::OnDelimiterSelected(wxCommandEvent& event)
{
    // Zeroing the count makes populateFieldList parse the file again, since another delimiter
    // gives other fields.
    m_fieldCount = 0;
    populateFieldList();
    event.Skip();
}

// Keeps the yearly figure in step, 4 days a week giving 208, until the user edits it. Setting it
// from here sends no spin event, so it does not count as such an edit.
void CsvImportDlg::OnWeekdaysUpdated(wxSpinEvent& event)
{
    if (!m_yeardaysEdited)
        m_yeardaysSpin->SetValue(m_weekdaysSpin->GetValue() * 52);
    event.Skip();
}

void CsvImportDlg::OnYeardaysUpdated(wxSpinEvent& event)
{
    m_yeardaysEdited = true;
    event.Skip();
}

void CsvImportDlg::OnHelpClick(wxCommandEvent& event)
{
    if (m_showHelp)
        m_showHelp(HelpSection);
    event.Skip();
}

void CsvImportDlg::OnOkClick(wxCommandEvent& event)
{
    // Skip passes the click on to wxDialog's own handling, which closes the dialog with wxID_OK;
    // without it the button would do nothing.
    event.Skip();
}

wxBitmap CsvImportDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon CsvImportDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

// The caller's choices are overwritten only on OK; any other way out returns false and leaves them
// alone. They are read while the dialog still exists, since choices() asks its controls.
bool ToolkitCsvImportDialog::choose(wxString const& path, qvlimp::CsvImportChoices& choices)
{
    CsvImportDlg dialog(path, m_parent ? m_parent() : nullptr);
    dialog.setHelp(m_showHelp);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    choices = dialog.choices();
    return true;
}

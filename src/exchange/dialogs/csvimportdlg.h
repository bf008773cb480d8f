#pragma once

// The "Import CSV" dialog: whether the file has a header line, where its activities begin, which character
// separates its fields, the working time its durations assume, and which field feeds each activity property,
// matched by header text where a header names the property.

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include <wx/dialog.h>

#include "exchange/import_csv.h"

class FieldListCtrl;
class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;

class CsvImportDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CsvImportDlg);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int HelpSection = 1033;
    // The first choice's id; the choice of row p has FirstChoiceId + p + 1.
    static constexpr int FirstChoiceId = 20000;
    enum {
        ID_FIELD_LIST = 10001,
        ID_HEADERS,
        ID_START_ROW,
        ID_COMMA,
        ID_TAB,
        ID_SPACE,
        ID_SCHEDULE,
        ID_WORKDAY_HOURS,
        ID_WEEKDAYS,
        ID_YEARDAYS,
    };
    // At most this much of the file is read for the preview, so that a file without line breaks is not
    // read whole.
    static constexpr std::size_t PreviewLimit = 16 * 1024;
    // And at most this many fields are offered: every row's choice lists them all.
    static constexpr int PreviewFieldLimit = 256;

    CsvImportDlg();
    CsvImportDlg(wxString const& fileName, wxWindow* parent, int id = 10000,
                 wxString const& caption = _("Import CSV"), wxPoint const& pos = wxDefaultPosition,
                 wxSize const& size = wxSize(267, 185), long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void initStrings();
    void populateFieldList();
    void setHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }

    std::map<qvlimp::csv_column, int> getIndices() const { return m_indices; }
    // "Begin at line" as the index (from 0) of the first line to import.
    int startLine() const;
    char getDelimiter() const;
    // What the dialog's controls say, for the engine.
    qvlimp::CsvImportChoices choices() const;

    void OnMapField(wxCommandEvent& event);
    void OnChkheadersClick(wxCommandEvent& event);
    void OnStartrowUpdated(wxSpinEvent& event);
    void OnDelimiterSelected(wxCommandEvent& event);
    void OnWeekdaysUpdated(wxSpinEvent& event);
    void OnYeardaysUpdated(wxSpinEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event) { OnOkClick(event); }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    FieldListCtrl* m_fieldList = nullptr;
    wxCheckBox* m_headersCheck = nullptr;
    wxSpinCtrl* m_startRowSpin = nullptr;
    wxRadioButton* m_commaButton = nullptr;
    wxRadioButton* m_tabButton = nullptr;
    wxRadioButton* m_spaceButton = nullptr;
    wxCheckBox* m_scheduleCheck = nullptr;
    wxSpinCtrl* m_workdayHoursSpin = nullptr;
    wxSpinCtrl* m_weekdaysSpin = nullptr;
    wxSpinCtrl* m_yeardaysSpin = nullptr;
    wxString m_fileName;
    int m_fieldCount = 0;
    std::unordered_map<int, std::string> m_previewFields;
    int m_startRow = 1;
    std::map<qvlimp::csv_column, int> m_indices;
    std::map<qvlimp::csv_column, wxString> m_columnNames;
    std::map<int, qvlimp::csv_column> m_rowColumns;
    bool m_yeardaysEdited = false;

private:
    // Reads and splits the first record of the file; false when it cannot be read.
    bool readPreview();

    std::function<void(int)> m_showHelp;
};

// The CSV import dialog in front of the CSV import.
class ToolkitCsvImportDialog : public qvlimp::CsvImportDialog {
public:
    explicit ToolkitCsvImportDialog(std::function<wxWindow*()> parent, std::function<void(int)> showHelp = {})
        : m_parent(std::move(parent)), m_showHelp(std::move(showHelp))
    {
    }
    bool choose(wxString const& path, qvlimp::CsvImportChoices& choices) override;

private:
    std::function<wxWindow*()> m_parent;
    std::function<void(int)> m_showHelp;
};

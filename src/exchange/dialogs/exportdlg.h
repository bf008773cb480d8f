#pragma once

// The "Export Options" dialog: the format, one set of notebook pages per format, the yes/no options of the
// MPX, Microsoft Project XML and CSV exports, the XER work breakdown, the SDEF identification, compatibility
// and activity-code mapping, and "Schedule before exporting". OK builds the format's options object.

#include <functional>
#include <memory>

#include <boost/container/flat_map.hpp>
#include <wx/dialog.h>

#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/imexoption.h"
#include "exchangeoptions/sdefoptions.h"

class ProjectManager;
class Storepoint;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxControl;
class VirtualRowList;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class ExportDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ExportDlg);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int HelpSection = 1034;
    using SdefCodeMapping = boost::container::flat_map<qvlexp::SdefCodeMappingId, wxString>;

    ExportDlg();
    ExportDlg(ProjectManager* project, wxWindow* parent, ExportFormat format, wxWindowID id = 10000,
              wxString const& caption = _("Export Options"), wxPoint const& pos = wxDefaultPosition,
              wxSize const& size = wxSize(267, 185),
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTINY_CAPTION);
    ~ExportDlg() override;

    bool Create(wxWindow* parent, ExportFormat format, wxWindowID id, wxString const& caption,
                wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();

    void setExportControls(ExportFormat format);
    ExportFormat getExportFormat() const;
    void connectOptionToControl(ImExOption const& option, wxControl* control);

    void syncWithOptions(bool toControls);
    void syncCalendarCtrlsWithOptions();
    void syncWithProject();
    bool overrideBaseCalendar() const;

    void populateSdefCodeMapping();
    void syncSdefCodeMappingAddButton();
    void syncSdefCodeMappingRemoveButton();

    // The options object built by the OK that ended the dialog; the caller owns it from then on.
    std::unique_ptr<qvlexp::ExportOptions> takeExportOptions() { return std::move(m_exportOptions); }
    // Whether OK's schedule run moved any activity's dates or floats, and whether it changed the project's
    // SDEF settings: the caller tells the document and its views.
    bool rescheduled() const { return m_rescheduled; }
    bool sdefSettingsChanged() const { return m_sdefSettingsChanged; }
    void setHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }

    ImExOptionMap const& options() const { return m_options; }
    ImExOptionMap& options() { return m_options; }
    SdefCodeMapping const& sdefCodeMapping() const { return m_sdefCodeMapping; }
    wxStaticText* projectNameLabel() const { return m_projectName; }
    wxStaticText* taskCountLabel() const { return m_taskCount; }
    wxStaticText* baseCalendarNameLabel() const { return m_baseCalendarName; }
    wxStaticBoxSizer* baseCalendarWarningBox() const { return m_baseCalendarWarning; }
    // The counters beside the SDEF project name, identifier, contract number and contractor name fields.
    wxStaticText* sdefCounter(int field) const { return m_sdefCounters[field]; }

    void OnChoiceSelected(wxCommandEvent& event);
    void OnExportTasksClick(wxCommandEvent& event);
    void OnCalendarsToggled(wxCommandEvent& event);
    void OnBaseCalendarClick(wxCommandEvent& event);
    void OnProjectNameTextUpdated(wxCommandEvent& event);
    void OnProjectIdentifierTextUpdated(wxCommandEvent& event);
    void OnContractNumberTextUpdated(wxCommandEvent& event);
    void OnContractorNameTextUpdated(wxCommandEvent& event);
    void OnSdefCodeMappingSelected(wxListEvent& event);
    void OnSdefCodeMappingDeselected(wxListEvent& event);
    void OnSdefCodeFieldSelected(wxCommandEvent& event);
    void OnSdefActivityCodeSelected(wxCommandEvent& event);
    void OnSdefAddCodeMappingClick(wxCommandEvent& event);
    void OnSdefRemoveCodeMappingClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

private:
    Storepoint* storepoint() const;
    wxString defaultCalendarName() const;
    void updateCounter(int field);
    // The message of a refused OK, with the dialog left open; false when nothing is refused.
    bool refuseSdef();
    bool refuseXer();
    bool refuseBaseCalendar();
    bool scheduleProject();
    void buildSdefOptions();

    ProjectManager* m_project = nullptr;
    std::function<void(int)> m_showHelp;
    ImExOptionMap m_options;
    boost::container::flat_map<ImExOption, wxControl*> m_optionControls;
    boost::container::flat_map<wxControl*, ImExOption> m_controlOptions;
    bool m_savedRelationships = true;
    SdefCodeMapping m_sdefCodeMapping;
    std::unique_ptr<qvlexp::ExportOptions> m_exportOptions;
    bool m_rescheduled = false;
    bool m_sdefSettingsChanged = false;

    wxStaticText* m_projectName = nullptr;
    wxStaticText* m_taskCount = nullptr;
    wxChoice* m_format = nullptr;
    wxNotebook* m_notebook = nullptr;
    // Tasks, Calendars, Project, Defaults, Currency, Date/Time, XER, SDEF.
    wxPanel* m_pages[8] = {};
    wxString m_pageTitles[8];
    wxCheckBox* m_exportTasks = nullptr;
    wxCheckBox* m_taskRelationships = nullptr;
    VirtualRowList* m_availableTasks = nullptr;
    wxStaticText* m_baseCalendarName = nullptr;
    wxCheckListBox* m_calendars = nullptr;
    wxStaticBoxSizer* m_baseCalendarWarning = nullptr;
    wxChoice* m_replacementCalendar = nullptr;
    // By their window ids less 10000: the Project, Defaults, Currency and Date/Time check boxes.
    boost::container::flat_map<int, wxCheckBox*> m_optionBoxes;
    wxTextCtrl* m_xerProjectName = nullptr;
    wxTextCtrl* m_wbsShortName = nullptr;
    wxRadioButton* m_wbsLevelCodes = nullptr;
    wxRadioButton* m_displayedCodes = nullptr;
    wxRadioButton* m_noWbs = nullptr;
    // Project name, identifier, contract number, contractor name.
    wxTextCtrl* m_sdefFields[4] = {};
    wxStaticText* m_sdefCounters[4] = {};
    wxListCtrl* m_codeMapping = nullptr;
    wxChoice* m_sdefCodeField = nullptr;
    wxChoice* m_activityCode = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxCheckBox* m_compatibility[5] = {};
    wxCheckBox* m_scheduleFirst = nullptr;
};

// The warning shown beside one code mapping: whether the code's values fit the field's width and, for the
// workers per day, whether they are whole numbers. Empty when the code has no values.
wxString sdefCodeMappingWarning(qvlexp::SdefCodeMappingId field, std::vector<wxString> const& values);

#pragma once

// The "Import Options" dialog of the MPX and Microsoft Project XML imports: what the parsed file holds, what
// its format cannot carry, whether tasks and their relationships are taken, and whether the new project is
// scheduled at once.

#include <functional>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <wx/dialog.h>

#include "exchange/import_mpxml.h"
#include "exchangeoptions/imexoption.h"

namespace mpp {
struct project_file;
}
class wxCheckBox;
class wxChoice;
class wxControl;
class VirtualRowList;
class wxListBox;
class wxStaticText;

class ImportDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ImportDlg);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int HelpSection = 1033;

    ImportDlg();
    ImportDlg(wxWindow* parent, int id = 10000, wxString const& caption = _("Import Options"),
              wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | 0x80);
    ~ImportDlg() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void connectOptionToControl(ImExOption const& option, wxControl const* control);
    void syncWithOptions(bool toControls);
    void syncWithProjectFile();
    bool overrideBaseCalendar() const { return false; }
    std::vector<wxString> getCalendarImportList() const { return m_calendarNames; }
    void setHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }

    void OnImportTasksClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    // The name the shared test helpers press OK by.
    void OnOk(wxCommandEvent& event) { OnOkClick(event); }
    void OnHelpClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxStaticText* projectNameLabel() const { return m_projectName; }
    wxStaticText* taskCountLabel() const { return m_taskCount; }
    wxStaticText* calendarCountLabel() const { return m_calendarCount; }
    // The MPX introduction, the XML introduction, the three MPX caveats and the two XML caveats.
    std::vector<wxStaticText*> const& informationTexts() const { return m_information; }

    bool m_savedRelationships = true;
    mpp::project_file const* m_projectFile = nullptr;
    wxString m_fileName;
    wxChoice* m_baseCalendarChoice = nullptr;
    wxCheckBox* m_scheduleAfterImport = nullptr;
    std::vector<wxString> m_calendarNames;
    boost::container::flat_map<ImExOption, wxControl const*> m_optionControls;
    boost::container::flat_map<wxControl const*, ImExOption> m_controlOptions;
    ImExOptionMap m_options;

private:
    std::function<void(int)> m_showHelp;
    wxStaticText* m_projectName = nullptr;
    wxStaticText* m_taskCount = nullptr;
    wxStaticText* m_calendarCount = nullptr;
    std::vector<wxStaticText*> m_information;
    wxCheckBox* m_importTasks = nullptr;
    wxCheckBox* m_taskRelationships = nullptr;
    VirtualRowList* m_availableTasks = nullptr;
};

// The import options dialog in front of the MPX and Microsoft Project XML imports.
class ToolkitPrjconvImportDialog : public qvlimp::PrjconvImportDialog {
public:
    ToolkitPrjconvImportDialog(std::function<wxWindow*()> parent, std::function<void(int)> showHelp = {})
        : m_parent(std::move(parent)), m_showHelp(std::move(showHelp))
    {
    }
    bool choose(wxString const& path, mpp::project_file const& file, qvlimp::PrjconvImportChoices& choices) override;

private:
    std::function<wxWindow*()> m_parent;
    std::function<void(int)> m_showHelp;
};

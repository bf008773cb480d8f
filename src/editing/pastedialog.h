#pragma once

// Asked before activities from the clipboard are added: how the pasted activities are numbered and which of
// their companions come along. The paste command reads the choices through the getters (or as PasteOptions).

#include <wx/dialog.h>

#include "commands/pasteoptions.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// Why the choices cannot be pasted with ("" when they can): a Prefix/Suffix without text, an Auto-increment
// ID without a text to number on.
wxString paste_options_problem(PasteOptions const& options);

class PasteDialog : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PREFIX = 10001, ID_MERGE = 10002, ID_PREFIX_CHOICE = 10003, ID_ACT_CODES = 10004,
        ID_RELATIONSHIPS = 10005, ID_INCREMENT = 10006, ID_PREFIX_TEXT = 10007, ID_AUTONUMBER = 10008,
        ID_INCREMENT_ID = 10009, ID_INCREMENT_NUMBER = 10010, ID_ADDTO = 10011, ID_ADDTO_NUMBER = 10012,
        ID_RESOURCE_ASSIGNMENTS = 10013, ID_MERGE_RESOURCES = 10014, ID_CALENDARS = 10015,
        ID_MERGE_CALENDARS = 10016
    };

    PasteDialog() = default;
    PasteDialog(wxWindow* parent, wxWindowID id = 10000, wxString const& caption = _("Paste"),
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxDEFAULT_DIALOG_STYLE);
    ~PasteDialog() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    int getMode() const;
    wxString getPrefixID() const;
    bool getPrefixMode() const;
    wxString getIncrementID() const;
    int getIncrementNumber() const;
    int getAddToNumber() const;
    bool getActCodeCopy() const;
    bool getRelationshipCopy() const;
    bool getCalendarsCopy() const;
    bool getMergeCalendars() const;
    bool getResourceAssignmentsCopy() const;
    bool getMergeResources() const;
    // Every choice at once, as the paste command takes them.
    PasteOptions options() const;

    void OnPastedialogAutonumberSelected(wxCommandEvent& event);
    void OnPastedialogPrefixSelected(wxCommandEvent& event);
    void OnPastedialogIncrementSelected(wxCommandEvent& event);
    void OnPastedialogAddtoSelected(wxCommandEvent& event);
    void OnPastedialogMergeSelected(wxCommandEvent& event);
    void OnCalendarsClick(wxCommandEvent& event);
    void OnCopyResourceAssignmentsClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    wxRadioButton* m_autoNumber = nullptr;
    wxRadioButton* m_prefix = nullptr;
    wxChoice* m_prefixChoice = nullptr;
    wxTextCtrl* m_prefixText = nullptr;
    wxRadioButton* m_increment = nullptr;
    wxStaticText* m_incrementLabel = nullptr;
    wxTextCtrl* m_incrementId = nullptr;
    wxStaticText* m_incrementNumberLabel = nullptr;
    wxSpinCtrl* m_incrementNumber = nullptr;
    wxRadioButton* m_addTo = nullptr;
    wxSpinCtrl* m_addToNumber = nullptr;
    wxRadioButton* m_merge = nullptr;
    wxCheckBox* m_actCodes = nullptr;
    wxCheckBox* m_relationships = nullptr;
    wxCheckBox* m_calendars = nullptr;
    wxCheckBox* m_mergeCalendars = nullptr;
    wxCheckBox* m_resourceAssignments = nullptr;
    wxCheckBox* m_mergeResources = nullptr;
    wxButton* m_ok = nullptr;

private:
    // Turns the other behaviours off and enables the inputs of the chosen one.
    void choose(wxRadioButton* chosen);
};

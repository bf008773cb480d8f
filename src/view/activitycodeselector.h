#pragma once

// The docked activity-code pane ("acs"): for the selected activities, one row per activity code with a
// check box that makes the code a grouping level of the active layout and a combo box of its values, so that
// a value is assigned to every selected activity at once. Rows wrap, coloured like the code's bands; a pane
// lower than its rows scrolls up and down to them.

#include <unordered_map>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/container_hash/hash.hpp>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class ActivityCodeSelector;
class ProjectView;
class wxBoxSizer;
class wxCheckBox;
class wxStaticText;
class wxWrapSizer;

// The value box of one code row.
class CodeCombo : public wxComboBox {
    wxDECLARE_EVENT_TABLE();

public:
    CodeCombo(ActivityCodeSelector* selector, ProjectView* view, wxWindow* parent, wxWindowID id,
              wxString const& value, wxPoint const& pos, wxSize const& size);
    ~CodeCombo() override;

    void onKeyDown(wxKeyEvent& event);
    void onComboSelected(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);

    ProjectView* m_view;
    ActivityCodeSelector* m_selector;
};

// The check box and name of one code row; clicking the name flips the box.
class CodeShownCheckBox : public wxPanel {
    wxDECLARE_EVENT_TABLE();

public:
    CodeShownCheckBox(ActivityCodeSelector* selector, ProjectView* view, wxWindow* parent, wxWindowID id,
                      wxString const& label, wxPoint const& pos, wxSize const& size);
    ~CodeShownCheckBox() override;

    void setShown(bool shown);
    bool getShown() const;
    void setTextColor(wxColour const& colour);

    void onKeyDown(wxKeyEvent& event);
    void onCheckBox(wxCommandEvent& event);
    void onTextClick(wxMouseEvent& event);

    ProjectView* m_view;
    ActivityCodeSelector* m_selector;
    wxCheckBox* m_check;
    wxStaticText* m_label;
};

// One row: its panels, check box and value box.
class CodeCtrl {
public:
    CodeCtrl() = default;
    explicit CodeCtrl(wxString const& code) : m_code(code) {}
    virtual ~CodeCtrl() = default;

    void Create(ActivityCodeSelector* selector, ProjectView* view);
    // The values in order, then "<none>" and "<unassigned>".
    void setValues(std::vector<wxString> const& values);
    // The place of the first value that is the text, case aside, or wxNOT_FOUND: read from the values as
    // set, which the combo's list holds in that order (the toolkit would walk its list at every question).
    int valueIndex(wxString const& text) const;
    // Destroys the row's windows; true when all went.
    virtual bool Destroy();

    wxString m_code;
    wxPanel* m_panel = nullptr;
    wxBoxSizer* m_panelSizer = nullptr;
    wxPanel* m_innerPanel = nullptr;
    wxBoxSizer* m_innerSizer = nullptr;
    CodeCombo* m_cmbValues = nullptr;
    CodeShownCheckBox* m_chkShown = nullptr;

private:
    std::vector<wxString> m_valueTexts;
};

class ActivityCodeSelector : public wxScrolledWindow {
    wxDECLARE_EVENT_TABLE();

public:
    using CodeValues = boost::container::flat_map<wxString, std::vector<wxString>>;
    using CodeTexts = std::unordered_map<wxString, wxString, boost::hash<wxString>>;

    ActivityCodeSelector(ProjectView* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                         wxSize const& size, long style, wxString const& name);
    ~ActivityCodeSelector() override;

    // Replaces the codes and their values, then lays the rows out again.
    void setActivityCodes(CodeValues const& values, std::vector<wxString> const& order);
    // Lays the rows out for the codes: new rows for new codes, refilled value boxes for the others, and the
    // rows of codes that are gone removed.
    void syncCodes();
    // Destroys every row and the "No codes" label.
    void clearControls();
    // Loads the value boxes from the view's selection: a code whose value differs between two selected
    // activities (a missing value counting as one) shows a blank box, which an Enter leaves alone.
    void setData();
    void setSelectedCodeValues(CodeTexts const& values);
    // Each row's text, in code-name order; blank rows are left out.
    CodeTexts getSelectedActivityCodes() const;
    bool isModified() const;
    // Assigns what the rows show to the selected activities (one command, only when something differs) and
    // writes the check boxes into the layout's grouping levels.
    void enter(bool force);

    void onKeyDown(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    CodeCtrl const* row(wxString const& code) const;
    // How high the rows of codes are when the pane is that wide: as the wrapping layout places them, each
    // code on the current row while it fits there, each row as high as its highest code. Without a width,
    // the rows as if every code had a row of its own.
    int rowsHeightAt(int width);
    wxStaticText* noCodesLabel() const { return m_noCodesLabel; }

    wxWrapSizer* m_sizer = nullptr;
    CodeValues m_codeValues;
    std::vector<wxString> m_codeOrder;
    boost::container::flat_map<wxString, CodeCtrl> m_codeCtrls;
    int m_nextKeyId = 25000;
    wxStaticText* m_noCodesLabel = nullptr;
    ProjectView* m_view = nullptr;
    CodeTexts m_selectedCodeValues;
};

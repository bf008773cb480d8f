#pragma once

// The dialog that describes one resource: its name, type, units and maximum, and its money (billing by the
// hour or the day with hours per day, rate and cost per use, or a cost per unit for material). It checks the
// fields as they are typed, refuses a name the caller counts as taken, and on OK builds a new resource from
// the fields; it never touches the model itself.

#include <memory>
#include <unordered_map>

#include <boost/functional/hash.hpp>
#include <boost/optional.hpp>
#include <wx/dialog.h>
#include <wx/bitmap.h>
#include <wx/icon.h>

#include "model/common.h"
#include "model/resources.h"

class ProjectView;
class wxBoxSizer;
class wxButton;
class wxGridBagSizer;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

using ResourceNameMap = std::unordered_map<wxString, std::shared_ptr<Resource>, boost::hash<wxString>>;

class AddEditResourceDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(AddEditResourceDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum Mode { Add = 0, Edit = 1 };

    enum {
        ID_COST_PER_UNIT = 10000,
        ID_HOURLY = 10002,
        ID_NAME = 10007,
        ID_LABOR = 10008,
        ID_NONLABOR = 10009,
        ID_MATERIAL = 10010,
        ID_MAXIMUM = 10011,
        ID_UNIT_LABEL = 10012,
        ID_HOURS_PER_DAY = 10013,
        ID_RATE = 10014,
        ID_COST_PER_USE = 10016,
        ID_DAILY = 10017,
    };

    AddEditResourceDialog();
    AddEditResourceDialog(Mode mode, ProjectView* view, ResourceNameMap const& names, wxWindow* parent,
                          wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                          wxSize const& size = wxSize(267, 185),
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~AddEditResourceDialog() override;

    bool Create(Mode mode, ProjectView* view, ResourceNameMap const& names, wxWindow* parent, wxWindowID id,
                wxString const& caption, wxPoint const& pos, wxSize const& size, long style);
    void Init();
    void CreateControls();

    void populateWithExisting(std::shared_ptr<Resource> const& resource);
    // A new resource from the fields, with a fresh uuid.
    std::shared_ptr<Resource> resource() const;

    bool isValid() const;
    bool isNameUnique() const;

    wxString name() const;
    wxString unitLabel() const;
    Resource::Type type() const;
    // Not a number reads as 0.
    double maximum() const;
    schedule::BaseUnit monetaryBase() const;
    // Each none when its text is no number (or, for money, no amount that can be held).
    boost::optional<unsigned> hoursPerDay() const;
    boost::optional<currency_t> rate() const;
    boost::optional<currency_t> costPerUse() const;
    boost::optional<currency_t> costPerUnit() const;

    void updateMonetaryControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    wxTextCtrl* nameField() const { return m_name; }
    wxStaticText* clashText() const { return m_clashText; }
    wxRadioButton* typeButton(Resource::Type type) const;
    wxRadioButton* hourlyButton() const { return m_hourly; }
    wxRadioButton* dailyButton() const { return m_daily; }
    wxTextCtrl* unitLabelField() const { return m_unitLabel; }
    wxTextCtrl* maximumField() const { return m_maximum; }
    wxTextCtrl* hoursPerDayField() const { return m_hoursPerDay; }
    wxTextCtrl* rateField() const { return m_rate; }
    wxTextCtrl* costPerUseField() const { return m_costPerUse; }
    wxTextCtrl* costPerUnitField() const { return m_costPerUnit; }
    wxButton* okButton() const { return m_ok; }

private:
    void OnNameTextUpdated(wxCommandEvent& event);
    void OnTypeLaborSelected(wxCommandEvent& event);
    void OnTypeNonlaborSelected(wxCommandEvent& event);
    void OnTypeMaterialSelected(wxCommandEvent& event);
    void OnUnitLabelTextUpdated(wxCommandEvent& event);
    void OnMaximumTextUpdated(wxCommandEvent& event);
    void OnBillingMethodHourlySelected(wxCommandEvent& event);
    void OnBillingMethodDailySelected(wxCommandEvent& event);
    void OnHoursPerDayTextUpdated(wxCommandEvent& event);
    void OnRateTextUpdated(wxCommandEvent& event);
    void OnCostPerUseTextUpdated(wxCommandEvent& event);
    void OnCostPerUnitTextUpdated(wxCommandEvent& event);

    void updateOk();
    void enableHoursPerDay(bool enable);

    wxBoxSizer* m_nameRow;
    wxTextCtrl* m_name;
    wxStaticBitmap* m_clashIcon;
    wxStaticText* m_clashText;
    wxStaticText* m_typeLabel;
    wxRadioButton* m_labor;
    wxRadioButton* m_nonLabor;
    wxRadioButton* m_material;
    wxTextCtrl* m_unitLabel;
    wxTextCtrl* m_maximum;
    wxStaticBoxSizer* m_monetaryBox;
    wxGridBagSizer* m_moneyGrid;
    wxRadioButton* m_hourly;
    wxRadioButton* m_daily;
    wxStaticText* m_hoursPerDayLabel;
    wxTextCtrl* m_hoursPerDay;
    wxTextCtrl* m_rate;
    wxTextCtrl* m_costPerUse;
    wxBoxSizer* m_costPerUnitRow;
    wxTextCtrl* m_costPerUnit;
    wxButton* m_ok;
    Mode m_mode;
    ProjectView* m_view;
    ResourceNameMap const* m_names;
};

/*
 * Builds the resource form, checks it on each edit and turns its fields into a Resource. Init
 * clears the pointers, Create stores mode, view and names, and CreateControls makes the widgets,
 * so nothing that reads a field may run before Create. The edit handlers end in updateOk, which
 * enables the OK button from isValid. The accessors parse the widgets afresh on every call, so the
 * controls themselves are the state. populateWithExisting loads a resource into the fields and
 * resource() reads them back into a new one.
 */
#include "resources/addeditresourcedialog.h"

#include <cmath>

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "resources/numbertext.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(AddEditResourceDialog, wxDialog);

// Handlers are matched by control id. EVT_TEXT also fires when code calls SetValue on a text
// control, so filling the form runs these handlers too; a radio button's SetValue sends no event.
wxBEGIN_EVENT_TABLE(AddEditResourceDialog, wxDialog)
    EVT_TEXT(ID_NAME, AddEditResourceDialog::OnNameTextUpdated)
    EVT_RADIOBUTTON(ID_LABOR, AddEditResourceDialog::OnTypeLaborSelected)
    EVT_RADIOBUTTON(ID_NONLABOR, AddEditResourceDialog::OnTypeNonlaborSelected)
    EVT_RADIOBUTTON(ID_MATERIAL, AddEditResourceDialog::OnTypeMaterialSelected)
    EVT_TEXT(ID_UNIT_LABEL, AddEditResourceDialog::OnUnitLabelTextUpdated)
    EVT_TEXT(ID_MAXIMUM, AddEditResourceDialog::OnMaximumTextUpdated)
    EVT_RADIOBUTTON(ID_HOURLY, AddEditResourceDialog::OnBillingMethodHourlySelected)
    EVT_RADIOBUTTON(ID_DAILY, AddEditResourceDialog::OnBillingMethodDailySelected)
    EVT_TEXT(ID_HOURS_PER_DAY, AddEditResourceDialog::OnHoursPerDayTextUpdated)
    EVT_TEXT(ID_RATE, AddEditResourceDialog::OnRateTextUpdated)
    EVT_TEXT(ID_COST_PER_USE, AddEditResourceDialog::OnCostPerUseTextUpdated)
    EVT_TEXT(ID_COST_PER_UNIT, AddEditResourceDialog::OnCostPerUnitTextUpdated)
wxEND_EVENT_TABLE()

AddEditResourceDialog::AddEditResourceDialog()
{
    // Leaves every control pointer null. Create has to follow before any accessor is used, because
    // the accessors dereference the controls without a check.
    Init();
}

AddEditResourceDialog::AddEditResourceDialog(Mode mode, ProjectView* view, ResourceNameMap const& names,
                                             wxWindow* parent, wxWindowID id, wxString const& caption,
                                             wxPoint const& pos, wxSize const& size, long style)
{
    Init();
    Create(mode, view, names, parent, id, caption, pos, size, style);
    // The view may be null, in which case the dialog simply has no extra accelerators.
    if (m_view != nullptr) {
        if (wxAcceleratorTable const* const accelerators = m_view->paneAccelerators())
            SetAcceleratorTable(*accelerators);
    }
}

// The controls and sizers belong to the window tree, which destroys them. The view and the name
// map are borrowed and stay with the caller.
AddEditResourceDialog::~AddEditResourceDialog() = default;

// Has to run before Create: run afterwards, it would drop the pointers to controls that exist.
void AddEditResourceDialog::Init()
{
    m_nameRow = nullptr;
    m_name = nullptr;
    m_clashIcon = nullptr;
    m_clashText = nullptr;
    m_typeLabel = nullptr;
    m_labor = m_nonLabor = m_material = nullptr;
    m_unitLabel = nullptr;
    m_maximum = nullptr;
    m_monetaryBox = nullptr;
    m_moneyGrid = nullptr;
    m_hourly = m_daily = nullptr;
    m_hoursPerDayLabel = nullptr;
    m_hoursPerDay = nullptr;
    m_rate = nullptr;
    m_costPerUse = nullptr;
    m_costPerUnitRow = nullptr;
    m_costPerUnit = nullptr;
    m_ok = nullptr;
    m_mode = Add;
    m_view = nullptr;
    m_names = nullptr;
}

bool AddEditResourceDialog::Create(Mode mode, ProjectView* view, ResourceNameMap const& names,
                                   wxWindow* parent, wxWindowID id, wxString const& caption,
                                   wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Mode, view and names are stored before CreateControls, which picks the title from the mode
    // and validates the form at its end.
    m_mode = mode;
    m_view = view;
    // Keeps a pointer, not a copy, so the caller's map has to outlive the dialog. Names added to
    // the map later are seen by the next check.
    m_names = &names;
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    // Needs the finished sizer tree: it sizes the window to the controls and makes that the
    // minimum. Centring comes afterwards because it depends on the final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void AddEditResourceDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Name")), 0, wxALIGN_CENTER_VERTICAL);
    m_nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(this, ID_NAME);
    m_nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL);
    m_clashIcon = new wxStaticBitmap(this, wxID_STATIC, wxNullBitmap);
    m_nameRow->Add(m_clashIcon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_clashText = new wxStaticText(this, wxID_STATIC, _("This name is already in use"));
    m_nameRow->Add(m_clashText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    // Hidden windows take no room in a sizer, so the name field has the whole row until a clash
    // appears.
    m_clashIcon->Hide();
    m_clashText->Hide();
    grid->Add(m_nameRow, 1, wxEXPAND);

    m_typeLabel = new wxStaticText(this, wxID_STATIC, _("Type"));
    grid->Add(m_typeLabel, 0, wxALIGN_CENTER_VERTICAL);
    auto* const types = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group and the following buttons join it, so creation order decides which
    // buttons exclude each other. The billing buttons start a second group of their own.
    m_labor = new wxRadioButton(this, ID_LABOR, _("Labor"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_nonLabor = new wxRadioButton(this, ID_NONLABOR, _("Non-Labor"));
    m_material = new wxRadioButton(this, ID_MATERIAL, _("Material"));
    m_labor->SetValue(true);
    types->Add(m_labor);
    types->Add(m_nonLabor, 0, wxLEFT, 5);
    types->Add(m_material, 0, wxLEFT, 5);
    grid->Add(types, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Unit Label")), 0, wxALIGN_CENTER_VERTICAL);
    m_unitLabel = new wxTextCtrl(this, ID_UNIT_LABEL, _("units"));
    grid->Add(m_unitLabel, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Maximum")), 0, wxALIGN_CENTER_VERTICAL);
    // Filters the characters typed, not whether they form a number, which is why the accessors
    // still have to parse the text. Each control clones the validator, so one local object serves
    // them all.
    wxTextValidator const numeric(wxFILTER_NUMERIC);
    m_maximum = new wxTextCtrl(this, ID_MAXIMUM, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, numeric);
    grid->Add(m_maximum, 1, wxEXPAND);

    m_monetaryBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Monetary"));
    top->Add(m_monetaryBox, 0, wxEXPAND | wxALL, 5);
    // The money controls are children of the static box itself, not of the dialog, as the toolkit
    // recommends for a static box sizer.
    wxWindow* const box = m_monetaryBox->GetStaticBox();
    m_moneyGrid = new wxGridBagSizer(5, 5);
    m_monetaryBox->Add(m_moneyGrid, 0, wxEXPAND | wxALL, 5);
    m_moneyGrid->Add(new wxStaticText(box, wxID_STATIC, _("Billing method")), wxGBPosition(0, 0));
    m_hourly = new wxRadioButton(box, ID_HOURLY, _("Hourly"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_daily = new wxRadioButton(box, ID_DAILY, _("Daily"));
    m_hourly->SetValue(true);
    m_moneyGrid->Add(m_hourly, wxGBPosition(0, 1));
    m_moneyGrid->Add(m_daily, wxGBPosition(0, 2));
    m_hoursPerDayLabel = new wxStaticText(box, wxID_STATIC, _("Hours Per Day"));
    m_moneyGrid->Add(m_hoursPerDayLabel, wxGBPosition(1, 0));
    m_hoursPerDay = new wxTextCtrl(box, ID_HOURS_PER_DAY, _("8"), wxDefaultPosition, wxDefaultSize, 0, numeric);
    // Spans columns 1 and 2, the width taken by the two billing buttons in row 0.
    m_moneyGrid->Add(m_hoursPerDay, wxGBPosition(1, 1), wxGBSpan(1, 2), wxEXPAND);
    m_moneyGrid->Add(new wxStaticText(box, wxID_STATIC, _("Rate")), wxGBPosition(2, 0));
    m_rate = new wxTextCtrl(box, ID_RATE, _("0.00"), wxDefaultPosition, wxDefaultSize, 0, numeric);
    m_moneyGrid->Add(m_rate, wxGBPosition(2, 1), wxGBSpan(1, 2), wxEXPAND);
    m_moneyGrid->Add(new wxStaticText(box, wxID_STATIC, _("Cost Per Use")), wxGBPosition(3, 0));
    m_costPerUse = new wxTextCtrl(box, ID_COST_PER_USE, _("0.00"), wxDefaultPosition, wxDefaultSize, 0, numeric);
    m_moneyGrid->Add(m_costPerUse, wxGBPosition(3, 1), wxGBSpan(1, 2), wxEXPAND);

    // Kept outside the money grid so that updateMonetaryControls can show one and hide the other
    // as whole blocks.
    m_costPerUnitRow = new wxBoxSizer(wxHORIZONTAL);
    m_monetaryBox->Add(m_costPerUnitRow, 0, wxEXPAND | wxALL, 5);
    m_costPerUnitRow->Add(new wxStaticText(box, wxID_STATIC, _("Cost Per Unit")), 0, wxALIGN_CENTER_VERTICAL);
    m_costPerUnit = new wxTextCtrl(box, ID_COST_PER_UNIT, _("0.00"), wxDefaultPosition, wxDefaultSize, 0, numeric);
    m_costPerUnitRow->Add(m_costPerUnit, 1, wxLEFT, 5);

    top->AddStretchSpacer();
    auto* const buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK, "<Add/Edit>");
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    if (m_mode == Add) {
        SetTitle("Add Resource");
        m_ok->SetLabel("Add");
    } else if (m_mode == Edit) {
        SetTitle("Edit Resource");
        m_ok->SetLabel("Edit");
    }
    m_clashIcon->SetBitmap(theBitmapManager.getBitmap("dialog_error_png"));
    // The name is still empty here, so OK starts disabled.
    updateOk();
    m_hoursPerDayLabel->Enable(m_hourly->GetValue());
    updateMonetaryControls();
}

wxRadioButton* AddEditResourceDialog::typeButton(Resource::Type type) const
{
    switch (type) {
    case Resource::Labor:
        return m_labor;
    case Resource::NonLabor:
        return m_nonLabor;
    case Resource::Material:
        return m_material;
    }
    return nullptr;
}

wxString AddEditResourceDialog::name() const
{
    // Trim works in place, so it is applied to a copy: true strips the right end, false the left.
    // " Crane " gives "Crane", and a name of blanks alone counts as empty.
    return wxString(m_name->GetValue()).Trim(true).Trim(false);
}

wxString AddEditResourceDialog::unitLabel() const
{
    return wxString(m_unitLabel->GetValue()).Trim(true).Trim(false);
}

// Falls back to Labor when no button is set, so isValid asks the buttons directly to notice that
// case.
Resource::Type AddEditResourceDialog::type() const
{
    if (m_material->GetValue())
        return Resource::Material;
    if (m_nonLabor->GetValue())
        return Resource::NonLabor;
    return Resource::Labor;
}

// Blank means 0, matching populateWithExisting, which shows a zero maximum as blank. isValid does
// not look at this field, so a bad maximum does not hold back OK.
double AddEditResourceDialog::maximum() const
{
    return readDecimalNumber(m_maximum->GetValue()).value_or(0.0);
}

// Days needs the daily button set and the hourly one clear; every other state counts as Hours.
schedule::BaseUnit AddEditResourceDialog::monetaryBase() const
{
    if (!m_hourly->GetValue() && m_daily->GetValue())
        return schedule::Days;
    return schedule::Hours;
}

boost::optional<unsigned> AddEditResourceDialog::hoursPerDay() const
{
    boost::optional<double> const number = readDecimalNumber(m_hoursPerDay->GetValue());
    if (!number)
        return boost::none;
    // Cuts the fraction before the range test: "7.9" gives 7 and "24.9" gives 24, while "25" gives
    // none. The test also keeps the cast to unsigned within range.
    double const whole = std::trunc(*number);
    // Only a whole day's hours are meaningful; anything outside is refused rather than wrapped.
    if (whole < 0.0 || whole > 24.0)
        return boost::none;
    return static_cast<unsigned>(whole);
}

// None rather than 0 for unreadable text lets isValid tell a bad entry from a real zero rate. The
// two costs below work alike.
boost::optional<currency_t> AddEditResourceDialog::rate() const
{
    return readResourceMoney(m_rate->GetValue());
}

boost::optional<currency_t> AddEditResourceDialog::costPerUse() const
{
    return readResourceMoney(m_costPerUse->GetValue());
}

boost::optional<currency_t> AddEditResourceDialog::costPerUnit() const
{
    return readResourceMoney(m_costPerUnit->GetValue());
}

bool AddEditResourceDialog::isNameUnique() const
{
    // Looks up the trimmed name, case included: " Crane" clashes with "Crane", "crane" does not.
    // When editing, the map must leave out the resource's own name, or its unchanged name counts
    // as a clash. Without a map every name is free.
    return m_names == nullptr || m_names->count(name()) == 0;
}

bool AddEditResourceDialog::isValid() const
{
    if (name().empty() || !(m_labor->GetValue() || m_nonLabor->GetValue() || m_material->GetValue()) ||
        unitLabel().empty())
        return false;
    // Just the fields the chosen type shows are judged. A material with an unreadable rate passes
    // if its cost per unit reads, and labor ignores the cost per unit.
    if (m_material->GetValue()) {
        if (!costPerUnit())
            return false;
    } else {
        if (!rate() || !costPerUse())
            return false;
        // Hours matter to validity under hourly billing alone; with daily billing the field is
        // disabled and could not be corrected.
        if (!m_daily->GetValue() && !hoursPerDay())
            return false;
    }
    return isNameUnique();
}

std::shared_ptr<Resource> AddEditResourceDialog::resource() const
{
    // For material the cost per unit travels in the rate argument, and the cost per use is 0. Base
    // and hours are fixed at days and 8, whatever the hidden billing controls hold.
    if (m_material->GetValue())
        return std::make_shared<Resource>(name(), Resource::Material, unitLabel(), maximum(), schedule::Days, 8.0,
                                          costPerUnit().value_or(currency_t(0)), currency_t(0));
    // Under daily billing the hours are not checked: a spoilt field keeps the usual working day.
    return std::make_shared<Resource>(name(), type(), unitLabel(), maximum(), monetaryBase(),
                                      static_cast<double>(hoursPerDay().value_or(8u)),
                                      rate().value_or(currency_t(0)), costPerUse().value_or(currency_t(0)));
}

// A null resource leaves the form as it is. Setting the texts fires the handlers while the form is
// half filled, and setting the radio buttons fires nothing, so the explicit updates at the end
// settle the layout and the OK button.
void AddEditResourceDialog::populateWithExisting(std::shared_ptr<Resource> const& resource)
{
    if (!resource)
        return;
    m_name->SetValue(resource->getName());
    if (wxRadioButton* const button = typeButton(resource->getType()))
        button->SetValue(true);
    m_unitLabel->SetValue(resource->getUnitsLabel());
    double const maximum = resource->getMaximum();
    // A maximum closer to 0 than 0.000001 is shown as blank, and so reads back as exactly 0.
    m_maximum->SetValue(std::fabs(maximum) < 0.000001 ? wxString() : losslessNumberText(maximum));
    bool const hourly = resource->getMonetaryBase() == schedule::Hours;
    if (hourly)
        m_hourly->SetValue(true);
    else if (resource->getMonetaryBase() == schedule::Days)
        m_daily->SetValue(true);
    enableHoursPerDay(hourly);
    m_hoursPerDay->SetValue(wxString::Format("%u", resource->wholeUnitsPerBase()));
    m_rate->SetValue(resourceMoneyText(resource->getRate()));
    m_costPerUse->SetValue(resourceMoneyText(resource->getCostPerUse()));
    // The rate goes into both fields because a material keeps its cost per unit there; the type
    // decides which of the two is visible and read back.
    m_costPerUnit->SetValue(resourceMoneyText(resource->getRate()));
    updateMonetaryControls();
    updateOk();
}

void AddEditResourceDialog::updateMonetaryControls()
{
    bool const material = m_material->GetValue();
    // Shows or hides each block with everything nested in it. Layout must follow, since changing
    // visibility does not move the remaining controls.
    m_monetaryBox->Show(m_moneyGrid, !material, true);
    m_monetaryBox->Show(m_costPerUnitRow, material, true);
    Layout();
}

void AddEditResourceDialog::updateOk()
{
    m_ok->Enable(isValid());
}

void AddEditResourceDialog::enableHoursPerDay(bool enable)
{
    m_hoursPerDayLabel->Enable(enable);
    m_hoursPerDay->Enable(enable);
}

void AddEditResourceDialog::OnNameTextUpdated(wxCommandEvent&)
{
    updateOk();
    // An empty name also disables OK but shows no clash message unless the map holds an empty
    // name. The row is laid out again because the icon and text take width from the name field.
    bool const clash = !isNameUnique();
    m_clashIcon->Show(clash);
    m_clashText->Show(clash);
    m_nameRow->Layout();
}

void AddEditResourceDialog::OnTypeLaborSelected(wxCommandEvent&)
{
    // The type decides which money fields are checked, so validity is worked out again even though
    // no text changed.
    updateMonetaryControls();
    updateOk();
}

void AddEditResourceDialog::OnTypeNonlaborSelected(wxCommandEvent&)
{
    updateMonetaryControls();
    updateOk();
}

void AddEditResourceDialog::OnTypeMaterialSelected(wxCommandEvent&)
{
    updateMonetaryControls();
    updateOk();
}

void AddEditResourceDialog::OnUnitLabelTextUpdated(wxCommandEvent&)
{
    updateOk();
}

void AddEditResourceDialog::OnMaximumTextUpdated(wxCommandEvent&)
{
    updateOk();
}

void AddEditResourceDialog::OnBillingMethodHourlySelected(wxCommandEvent&)
{
    // isValid reads the radio buttons, not whether the hours field is enabled, so these two calls
    // do not depend on each other's order.
    updateOk();
    enableHoursPerDay(true);
}

// Disabling the hours field keeps its text, and resource() still reads it: "6" typed before
// switching to daily gives 6 hours, not 8.
void AddEditResourceDialog::OnBillingMethodDailySelected(wxCommandEvent&)
{
    updateOk();
    enableHoursPerDay(false);
}

void AddEditResourceDialog::OnHoursPerDayTextUpdated(wxCommandEvent&)
{
    updateOk();
}

void AddEditResourceDialog::OnRateTextUpdated(wxCommandEvent&)
{
    updateOk();
}

void AddEditResourceDialog::OnCostPerUseTextUpdated(wxCommandEvent&)
{
    updateOk();
}

void AddEditResourceDialog::OnCostPerUnitTextUpdated(wxCommandEvent&)
{
    updateOk();
}

/*
 * Lists the resources of the active storepoint and lets the user pick one, with its fixed
 * attribute, allocation and accrual. Create builds the controls and fills the list; each row
 * carries a raw pointer from which resource() recovers a shared one. Selecting, deselecting and
 * refilling all lead to selectionChanged, which enables the options and OK to match the list. The
 * allocation lives in m_allocation, and its text field is a view of it: a plain figure while
 * focused, a figure with units otherwise. Code therefore writes that field with ChangeValue, which
 * sends no text event.
 */
#include "resources/addresourceassignmentdialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "resources/naturalsort.h"
#include "resources/numbertext.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"

namespace {

wxString typeText(Resource::Type type)
{
    switch (type) {
    case Resource::NonLabor:
        return "Non-Labor";
    case Resource::Material:
        return "Material";
    default:
        return "Labor";
    }
}

// The toolkit's numeric filter on the keys typed, and nothing more: out of focus the field shows the figure
// with its units ("2 units"), which the filter's check of the whole text would refuse on OK.
class AllocationKeyFilter : public wxTextValidator {
public:
    AllocationKeyFilter() : wxTextValidator(wxFILTER_NUMERIC) {}
    AllocationKeyFilter(AllocationKeyFilter const&) = default;
    // The text control keeps a clone, not the object passed in. Without this override the clone
    // would be a plain wxTextValidator, and its check of the whole text would be back.
    wxObject* Clone() const override { return new AllocationKeyFilter(*this); }
    bool Validate(wxWindow*) override { return true; }
};

// Uses the enum's numeric value as an index into the image list, so the pictures loaded in
// CreateControls must stand in that order. A value outside 0 to 2, such as 3, gets picture 0.
int typeImage(Resource::Type type)
{
    int const value = static_cast<int>(type);
    return value >= 0 && value <= 2 ? value : 0;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AddResourceAssignmentDialog, wxDialog);

wxBEGIN_EVENT_TABLE(AddResourceAssignmentDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_RESOURCES, AddResourceAssignmentDialog::OnAvailableResourcesSelected)
    EVT_LIST_ITEM_DESELECTED(ID_RESOURCES, AddResourceAssignmentDialog::OnAvailableResourcesDeselected)
    EVT_LIST_COL_CLICK(ID_RESOURCES, AddResourceAssignmentDialog::OnAvailableResourcesColumnLeftClick)
    EVT_TEXT(ID_ALLOCATION, AddResourceAssignmentDialog::OnAllocationTextUpdated)
wxEND_EVENT_TABLE()

AddResourceAssignmentDialog::AddResourceAssignmentDialog()
{
    // Leaves the control pointers null; Create has to follow before the dialog is used.
    Init();
}

AddResourceAssignmentDialog::AddResourceAssignmentDialog(ProjectView* view, wxWindow* parent, wxWindowID id,
                                                         wxString const& caption, wxPoint const& pos,
                                                         wxSize const& size, long style)
{
    Init();
    Create(view, parent, id, caption, pos, size, style);
}

AddResourceAssignmentDialog::~AddResourceAssignmentDialog()
{
    // The list was given the images with SetImageList, which leaves ownership with the caller, so
    // the dialog frees them. Before Create the pointer is null and the delete does nothing.
    delete m_images;
}

void AddResourceAssignmentDialog::Init()
{
    m_list = nullptr;
    m_attributes = nullptr;
    m_total = m_daily = nullptr;
    m_allocationText = nullptr;
    m_prorated = m_start = m_end = nullptr;
    m_ok = nullptr;
    m_view = nullptr;
    m_images = nullptr;
    m_allocation = 0.0;
}

bool AddResourceAssignmentDialog::Create(ProjectView* view, wxWindow* parent, wxWindowID id,
                                         wxString const& caption, wxPoint const& pos, wxSize const& size,
                                         long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Set before CreateControls, which fills the list from the view's active storepoint.
    m_view = view;
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void AddResourceAssignmentDialog::CreateControls()
{
    // Dialog units follow the dialog's font, so the window has to exist before this conversion.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND | wxALL, border);
    // Single selection lets the rest of the code treat the first selected row as the whole
    // selection.
    m_list = new wxListView(this, ID_RESOURCES, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 123)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME);
    row->Add(m_list, 1, wxEXPAND | wxALL, border);
    // The options sit on a panel of their own so that selectionChanged can enable or disable them
    // together with one call.
    m_attributes = new wxPanel(this, ID_ATTRIBUTES, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    row->Add(m_attributes, 0, wxEXPAND);
    auto* const panelSizer = new wxBoxSizer(wxVERTICAL);
    m_attributes->SetSizer(panelSizer);
    auto* const grid = new wxFlexGridSizer(3, 2, 0, 0);
    panelSizer->Add(grid);

    grid->Add(new wxStaticText(m_attributes, wxID_STATIC, _("Fixed attribute:")), 0, wxALIGN_RIGHT | wxALL, border);
    auto* const fixed = new wxBoxSizer(wxVERTICAL);
    m_total = new wxRadioButton(m_attributes, ID_TOTAL, _("Total"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_daily = new wxRadioButton(m_attributes, ID_DAILY, _("Daily"));
    m_total->SetValue(true);
    fixed->Add(m_total);
    fixed->Add(m_daily);
    grid->Add(fixed);

    grid->Add(new wxStaticText(m_attributes, wxID_STATIC, _("Allocation:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_allocationText = new wxTextCtrl(m_attributes, ID_ALLOCATION, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, 0, AllocationKeyFilter());
    grid->Add(m_allocationText, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    grid->Add(new wxStaticText(m_attributes, wxID_STATIC, _("Accrue At:")), 0, wxALIGN_RIGHT | wxALL, border);
    auto* const accrual = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP begins a second group here, independent of Total and Daily above.
    m_prorated = new wxRadioButton(m_attributes, ID_PRORATED, _("Prorated"), wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
    m_start = new wxRadioButton(m_attributes, ID_START, _("Start"));
    m_end = new wxRadioButton(m_attributes, ID_END, _("End"));
    m_prorated->SetValue(true);
    for (wxRadioButton* const button : {m_prorated, m_start, m_end})
        accrual->Add(button);
    grid->Add(accrual);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND);
    auto* const buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK, _("&OK"));
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);

    // Focus events do not travel up to the parent window, so an entry in the dialog's event table
    // would not see them; they are bound on the control itself.
    m_allocationText->Bind(wxEVT_SET_FOCUS, &AddResourceAssignmentDialog::OnAllocationTextSetFocus, this);
    m_allocationText->Bind(wxEVT_KILL_FOCUS, &AddResourceAssignmentDialog::OnAllocationTextKillFocus, this);
    m_attributes->Disable();
    m_ok->Disable();
    m_images = new wxImageList(16, 16, true);
    // The order is the image index that typeImage returns, so a picture must not be moved without
    // changing the enum's values to match.
    for (char const* picture : {"user_png", "car_yellowed_png", "lorry_png"})
        m_images->Add(theBitmapManager.getBitmap(picture));
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    int index = 0;
    for (char const* heading : {"Name", "Type", "Maximum"})
        m_list->InsertColumn(index++, heading);
    // Comes after the columns are inserted, because each row also writes to columns 1 and 2, and
    // after the options and the OK button exist, because it ends in selectionChanged.
    populateAvailableResources(Name);
    // Autosizing measures the rows, so with an empty list the columns keep their default widths.
    if (m_list->GetItemCount() > 0) {
        for (int column : {0, 1})
            m_list->SetColumnWidth(column, wxLIST_AUTOSIZE);
        // Figures shorter than the heading keep the heading whole.
        m_list->SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    }
    m_allocationText->ChangeValue(unfocusedAllocationString());
}

bool AddResourceAssignmentDialog::resource_name_less(std::shared_ptr<Resource> const& a,
                                                     std::shared_ptr<Resource> const& b)
{
    // UTF-8 whatever the process locale: every name converts, so no two names are taken as equal.
    static natural_sort const order;
    return order(a->getName().utf8_string(), b->getName().utf8_string());
}

// Orders by the enum's numeric value, not by the text shown in the Type column.
bool AddResourceAssignmentDialog::resource_type_less(std::shared_ptr<Resource> const& a,
                                                     std::shared_ptr<Resource> const& b)
{
    return a->getType() < b->getType();
}

// Compares the bare figures and ignores units, so a maximum of 5 in one unit comes before 10 in
// another.
bool AddResourceAssignmentDialog::resource_available_less(std::shared_ptr<Resource> const& a,
                                                          std::shared_ptr<Resource> const& b)
{
    return a->getMaximum() < b->getMaximum();
}

void AddResourceAssignmentDialog::populateAvailableResources(Column column)
{
    // Removing the rows also removes the selection, so after a refill the user has to pick a
    // resource again.
    m_list->DeleteAllItems();
    std::vector<std::shared_ptr<Resource>> resources;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (storepoint != nullptr)
        resources = storepoint->activityManager()->resourceLibrary().resources();
    // Sorted by name first; the later stable sort then leaves equal rows in name order. With B at
    // 2, A at 2 and C at 1, sorting by maximum turns A, B, C into C, A, B.
    std::stable_sort(resources.begin(), resources.end(), resource_name_less);
    if (column == Maximum)
        std::stable_sort(resources.begin(), resources.end(), resource_available_less);
    else if (column == Type)
        std::stable_sort(resources.begin(), resources.end(), resource_type_less);
    long index = 0;
    for (std::shared_ptr<Resource> const& resource : resources) {
        long const item = m_list->InsertItem(index++, resource->getName(), typeImage(resource->getType()));
        m_list->SetItem(item, 1, typeText(resource->getType()));
        m_list->SetItem(item, 2, quantityText(resource->getMaximum(), resource->getUnitsLabel()));
        // A raw pointer does not keep the resource alive, and the local vector is gone after this
        // call. The resource needs another owner for as long as its row exists.
        m_list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(resource.get()));
    }
    // The selection went with the old rows, so the options and OK are disabled again.
    selectionChanged();
}

std::shared_ptr<Resource> AddResourceAssignmentDialog::resource() const
{
    long const item = m_list->GetFirstSelected();
    // GetFirstSelected gives -1 when nothing is selected.
    if (item < 0)
        return nullptr;
    auto* const resource = reinterpret_cast<Resource*>(m_list->GetItemData(item));
    // Joins the existing shared ownership instead of starting a second count, which would free the
    // resource twice. It works because the pointers in the rows were taken from shared_ptrs.
    return resource != nullptr ? resource->shared_from_this() : nullptr;
}

// The button labelled Daily stands for Base. Total is the answer unless Daily alone is set.
ResourceAssignment::FixedType AddResourceAssignmentDialog::fixedType() const
{
    if (!m_total->GetValue() && m_daily->GetValue())
        return ResourceAssignment::Base;
    return ResourceAssignment::Total;
}

ResourceAssignment::AccrueAt AddResourceAssignmentDialog::accrueAt() const
{
    if (m_prorated->GetValue())
        return ResourceAssignment::Prorated;
    if (m_start->GetValue())
        return ResourceAssignment::Start;
    if (m_end->GetValue())
        return ResourceAssignment::End;
    return ResourceAssignment::Prorated;
}

wxString AddResourceAssignmentDialog::focusedAllocationString() const
{
    // Shown in full, so that focusing and leaving the text never changes the figure.
    return losslessNumberText(m_allocation);
}

// The units come from the selected resource, so with no selection there is no text to show, though
// m_allocation keeps its figure.
wxString AddResourceAssignmentDialog::unfocusedAllocationString() const
{
    std::shared_ptr<Resource> const selected = resource();
    if (!selected)
        return wxString();
    return quantityText(m_allocation, selected->getUnitsLabel());
}

void AddResourceAssignmentDialog::selectionChanged()
{
    bool const selected = m_list->GetFirstSelected() >= 0;
    m_attributes->Enable(selected);
    m_ok->Enable(selected);
    // Moving to another resource keeps the figure and changes just its units. SetValue here would
    // fire OnAllocationTextUpdated and have the text with units parsed as input.
    m_allocationText->ChangeValue(unfocusedAllocationString());
}

void AddResourceAssignmentDialog::OnAvailableResourcesSelected(wxListEvent&)
{
    selectionChanged();
}

// Changing rows can raise a deselection as well as a selection. Both handlers read the list's
// current state, so the last one to run leaves the controls right.
void AddResourceAssignmentDialog::OnAvailableResourcesDeselected(wxListEvent&)
{
    selectionChanged();
}

void AddResourceAssignmentDialog::OnAvailableResourcesColumnLeftClick(wxListEvent& event)
{
    int const column = event.GetColumn();
    // Any other column, including -1 for a click beyond the headings, sorts by name. The order is
    // ascending each time; a second click on a heading does not reverse it.
    populateAvailableResources(column == 1 ? Type : column == 2 ? Maximum : Name);
}

// Text that does not read as a number leaves m_allocation at the last figure that did, so a
// half-typed entry does not reset it.
void AddResourceAssignmentDialog::OnAllocationTextUpdated(wxCommandEvent& event)
{
    // With a decimal point whatever the process locale ('1.5' is one and a half everywhere), or the locale's
    // own decimal comma.
    if (boost::optional<double> const value = readDecimalNumber(event.GetString()))
        m_allocation = *value;
}

void AddResourceAssignmentDialog::OnAllocationTextSetFocus(wxFocusEvent& event)
{
    // Swaps the text with units for the plain figure before editing, then selects it so that
    // typing replaces it. Skip lets the control's own focus handling run as well.
    m_allocationText->ChangeValue(focusedAllocationString());
    m_allocationText->SelectAll();
    event.Skip();
}

void AddResourceAssignmentDialog::OnAllocationTextKillFocus(wxFocusEvent& event)
{
    // Rewrites the field from m_allocation, so after an unreadable entry the last good figure
    // reappears with its units.
    m_allocationText->ChangeValue(unfocusedAllocationString());
    event.Skip();
}

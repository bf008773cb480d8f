/*
 * Lists the project's resources and lets the user add, edit and delete them. Changes are collected
 * in m_added, m_edited and m_deleted, and the list shows the library with these applied. The
 * library itself is left alone until OK submits them as one command, so cancelling only drops the
 * sets. Rows hold bare pointers to resources that the library or the sets keep alive, so the list
 * must be rebuilt, or the row removed, whenever a set lets go of a shown resource.
 */
#include "resources/resourcelibrarydialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "commands/resourcesmanipcommand.h"
#include "document/projectdocument.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "resources/naturalsort.h"
#include "resources/numbertext.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"

namespace {

// Pale green marks rows that are not in the library yet, pale blue those with a pending edit.
wxColour const addedColour(240, 255, 240);
wxColour const editedColour(240, 240, 255);

// The numbers are positions in m_images and must match the order in which CreateControls adds the
// pictures.
int libraryTypeImage(Resource::Type type)
{
    switch (type) {
    case Resource::NonLabor:
        return 1;
    case Resource::Material:
        return 2;
    default:
        return 0;
    }
}

wxString libraryTypeText(Resource::Type type)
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

// Shows an hourly rate together with what it makes per day: a rate of 50 at 8 hours adds 400 per 8
// hour day. Daily rates stand alone, and any other base gives an empty cell.
wxString rateText(Resource const& resource)
{
    if (resource.getMonetaryBase() == schedule::Hours) {
        std::uint32_t const hours = resource.wholeUnitsPerBase();
        std::int64_t perDay = 0;
        // A product too large for 64 bits is held at the nearest end of the range, as signed
        // overflow would be undefined.
        if (__builtin_mul_overflow(resource.getRate().value(), std::int64_t(hours), &perDay))
            perDay = resource.getRate().value() < 0 ? INT64_MIN : INT64_MAX;
        return formatMoney(resource.getRate(), false) + " (" + formatMoney(currency_t(perDay), false) + " per " +
               wxString::Format("%u", hours) + " hour day)";
    }
    if (resource.getMonetaryBase() == schedule::Days)
        return formatMoney(resource.getRate(), false);
    return wxString();
}

// Sort key for the Maximum column: the number comes first, so the unit label matters only between
// equal numbers.
std::string maximumKey(Resource const& resource)
{
    return resourceNumberText(resource.getMaximum()).utf8_string() + " " + resource.getUnitsLabel().utf8_string();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ResourceLibraryDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ResourceLibraryDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_RESOURCES, ResourceLibraryDialog::OnLstResourcesSelected)
    EVT_LIST_ITEM_DESELECTED(ID_RESOURCES, ResourceLibraryDialog::OnLstResourcesDeselected)
    EVT_LIST_DELETE_ALL_ITEMS(ID_RESOURCES, ResourceLibraryDialog::OnLstResourcesDeleteAllItems)
    EVT_LIST_COL_CLICK(ID_RESOURCES, ResourceLibraryDialog::OnResourcesColumnLeftClick)
    EVT_BUTTON(ID_ADD, ResourceLibraryDialog::OnAddClick)
    EVT_BUTTON(ID_DELETE, ResourceLibraryDialog::OnDeleteClick)
    EVT_BUTTON(ID_EDIT, ResourceLibraryDialog::OnEditClick)
    EVT_BUTTON(wxID_OK, ResourceLibraryDialog::OnOkClick)
wxEND_EVENT_TABLE()

ResourceLibraryDialog::ResourceLibraryDialog()
{
    Init();
}

ResourceLibraryDialog::ResourceLibraryDialog(ProjectView* view, wxWindow* parent, wxWindowID id,
                                             wxString const& caption, wxPoint const& pos, wxSize const& size,
                                             long style)
{
    Init();
    Create(view, parent, id, caption, pos, size, style);
}

// SetImageList does not hand the image list over to the control, so the dialog has to delete it.
ResourceLibraryDialog::~ResourceLibraryDialog()
{
    delete m_images;
}

// Gives the members defined values before Create runs, so that a dialog made with the default
// constructor can be destroyed without ever being created.
void ResourceLibraryDialog::Init()
{
    m_row = nullptr;
    m_list = nullptr;
    m_add = m_delete = m_edit = m_ok = nullptr;
    m_sortColumn = 0;
    m_view = nullptr;
    m_images = nullptr;
}

// The controls have to exist before SetSizeHints, which fits the dialog to them and makes that its
// minimum size. Centring comes last because it depends on the final size.
bool ResourceLibraryDialog::Create(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                                   wxPoint const& pos, wxSize const& size, long style)
{
    m_view = view;
    m_sortColumn = 0;
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void ResourceLibraryDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_row, 1, wxEXPAND);
    m_list = new wxListView(this, ID_RESOURCES, wxDefaultPosition, wxSize(-1, ConvertDialogToPixels(wxSize(0, 154)).y),
                            wxLC_REPORT);
    // The list takes the width the dialog has beyond the buttons: a share for the buttons' column would make
    // the dialog as many times wider than the buttons as the shares say, beyond a narrow display.
    m_row->Add(m_list, 1, wxEXPAND | wxALL, 2);
    auto* const column = new wxBoxSizer(wxVERTICAL);
    m_row->Add(column, 0);
    m_add = new wxButton(this, ID_ADD, _("Add"));
    m_delete = new wxButton(this, ID_DELETE, _("Delete"));
    m_edit = new wxButton(this, ID_EDIT, _("Edit"));
    for (wxButton* const button : {m_add, m_delete, m_edit})
        column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK, _("&OK"));
    // There is nothing to submit at first. updateOk enables the button once a change is pending.
    m_ok->Disable();
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    // The order of the headings fixes the column numbers that populateResources fills and that its
    // table of comparisons is indexed by.
    int index = 0;
    for (char const* heading : {"Name", "Type", "Maximum", "Billing Method", "Rate", "Cost Per Use"}) {
        m_list->InsertColumn(index, heading);
        // At least as wide as its title, which the plain width cuts for the longer ones.
        int const plain = m_list->GetColumnWidth(index);
        m_list->SetColumnWidth(index, wxLIST_AUTOSIZE_USEHEADER);
        if (m_list->GetColumnWidth(index) < plain)
            m_list->SetColumnWidth(index, plain);
        ++index;
    }
    m_images = new wxImageList(16, 16, true);
    // The order is labour, non-labour and material, as libraryTypeImage expects.
    for (char const* picture : {"user_png", "car_yellowed_png", "lorry_png"})
        m_images->Add(theBitmapManager.getBitmap(picture));
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    populateResources();
    updateSelectionButtons();
}

// Returns null without a view or an active storepoint. Callers then treat the library as empty and
// work with the added resources alone.
ResourceLibrary* ResourceLibraryDialog::library() const
{
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    return storepoint != nullptr ? &storepoint->activityManager()->resourceLibrary() : nullptr;
}

bool ResourceLibraryDialog::resource_name_less(ResourcePtr const& a, ResourcePtr const& b)
{
    static natural_sort const order;
    return order(a->getName().utf8_string(), b->getName().utf8_string());
}

// Compares enumeration values, not the words shown in the column.
bool ResourceLibraryDialog::resource_type_less(ResourcePtr const& a, ResourcePtr const& b)
{
    return a->getType() < b->getType();
}

bool ResourceLibraryDialog::resource_maximum_less(ResourcePtr const& a, ResourcePtr const& b)
{
    static natural_sort const order;
    return order(maximumKey(*a), maximumKey(*b));
}

bool ResourceLibraryDialog::resource_monetarybillingmethod_less(ResourcePtr const& a, ResourcePtr const& b)
{
    return a->getMonetaryBase() < b->getMonetaryBase();
}

// Compares the stored amounts alone, so the billing method plays no part in the order.
bool ResourceLibraryDialog::resource_monetaryrate_less(ResourcePtr const& a, ResourcePtr const& b)
{
    return a->getRate().value() < b->getRate().value();
}

bool ResourceLibraryDialog::resource_monetarycostperuse_less(ResourcePtr const& a, ResourcePtr const& b)
{
    return a->getCostPerUse().value() < b->getCostPerUse().value();
}

// Rebuilds all rows from the library and the pending changes: deleted resources are left out,
// edited ones are replaced by their changed copy, and added ones follow. Any selection is lost, so
// call it after the sets have been updated and not while row numbers are still needed.
void ResourceLibraryDialog::populateResources()
{
    m_list->DeleteAllItems();
    std::vector<ResourcePtr> shown;
    std::unordered_set<ResourcePtr> editedRows;
    if (ResourceLibrary* const resources = library()) {
        for (ResourcePtr const& resource : resources->resources()) {
            if (m_deleted.count(resource) != 0)
                continue;
            auto const edit = m_edited.find(resource);
            if (edit != m_edited.end()) {
                shown.push_back(edit->second);
                editedRows.insert(edit->second);
            } else {
                shown.push_back(resource);
            }
        }
    }
    shown.insert(shown.end(), m_added.begin(), m_added.end());
    // The name order is total, so the stable sort gives the same rows in every run.
    std::stable_sort(shown.begin(), shown.end(), resource_name_less);
    using Less = bool (*)(ResourcePtr const&, ResourcePtr const&);
    // Indexed by column number. Entry 0 is null because the name order is already in place, and
    // the range check below keeps it and any other column number from being used. Since the second
    // sort is stable, resources equal in the chosen column remain in name order.
    static Less const columns[] = {nullptr,
                                   resource_type_less,
                                   resource_maximum_less,
                                   resource_monetarybillingmethod_less,
                                   resource_monetaryrate_less,
                                   resource_monetarycostperuse_less};
    if (m_sortColumn >= 1 && m_sortColumn <= 5)
        std::stable_sort(shown.begin(), shown.end(), columns[m_sortColumn]);

    long row = 0;
    for (ResourcePtr const& resource : shown) {
        long const item = m_list->InsertItem(row++, resource->getName(), libraryTypeImage(resource->getType()));
        m_list->SetItem(item, 1, libraryTypeText(resource->getType()));
        // A maximum of practically zero leaves the cell blank.
        if (std::fabs(resource->getMaximum()) >= 0.000001)
            m_list->SetItem(item, 2, quantityText(resource->getMaximum(), resource->getUnitsLabel()));
        m_list->SetItem(item, 3, resource->getMonetaryBase() == schedule::Days ? "Daily" : "Hourly");
        m_list->SetItem(item, 4, rateText(*resource));
        if (resource->getType() != Resource::Material)
            m_list->SetItem(item, 5, formatMoney(resource->getCostPerUse(), false));
        // The row keeps a bare pointer and no reference count. It stays valid because the library,
        // m_added or m_edited still holds the resource.
        m_list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(resource.get()));
        if (m_added.count(resource) != 0)
            m_list->SetItemBackgroundColour(item, addedColour);
        else if (editedRows.count(resource) != 0)
            m_list->SetItemBackgroundColour(item, editedColour);
    }
    // With no rows there is no content to fit, so the columns keep the widths set from their
    // headings in CreateControls.
    if (m_list->GetItemCount() > 0) {
        for (int column : {0, 1, 4})
            m_list->SetColumnWidth(column, wxLIST_AUTOSIZE);
        for (int column : {2, 3, 5})
            m_list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    }
}

// Maps names to resources as they would stand after OK, for the add and edit dialog. Added
// resources go in last, so when names coincide the added one is kept.
ResourceNameMap ResourceLibraryDialog::buildCurrentResourcesList() const
{
    ResourceNameMap names;
    if (ResourceLibrary* const resources = library()) {
        for (ResourcePtr const& resource : resources->resources()) {
            if (m_deleted.count(resource) != 0)
                continue;
            auto const edit = m_edited.find(resource);
            ResourcePtr const& current = edit != m_edited.end() ? edit->second : resource;
            names[current->getName()] = current;
        }
    }
    for (ResourcePtr const& resource : m_added)
        names[resource->getName()] = resource;
    return names;
}

// Turns the pointer stored in a row back into a shared one. That works only while some shared
// pointer still owns the resource. A row without data gives null.
ResourceLibraryDialog::ResourcePtr ResourceLibraryDialog::rowResource(long row) const
{
    auto* const resource = reinterpret_cast<Resource*>(m_list->GetItemData(row));
    return resource != nullptr ? resource->shared_from_this() : ResourcePtr();
}

// Finds the library resource behind an edited copy by searching the values of m_edited. An
// unedited or newly added resource is its own original and is returned as it is.
ResourceLibraryDialog::ResourcePtr ResourceLibraryDialog::underlying(ResourcePtr const& shown) const
{
    for (auto const& edit : m_edited) {
        if (edit.second == shown)
            return edit.first;
    }
    return shown;
}

// Deleting works on any number of rows, editing on exactly one.
void ResourceLibraryDialog::updateSelectionButtons()
{
    int const selected = m_list->GetSelectedItemCount();
    m_delete->Enable(selected >= 1);
    m_edit->Enable(selected == 1);
}

void ResourceLibraryDialog::updateOk()
{
    m_ok->Enable(!m_added.empty() || !m_deleted.empty() || !m_edited.empty());
}

void ResourceLibraryDialog::OnLstResourcesSelected(wxListEvent&)
{
    updateSelectionButtons();
}

void ResourceLibraryDialog::OnLstResourcesDeselected(wxListEvent&)
{
    updateSelectionButtons();
}

// Clearing the list removes the selection too, so neither button has a row to act on.
void ResourceLibraryDialog::OnLstResourcesDeleteAllItems(wxListEvent&)
{
    m_delete->Disable();
    m_edit->Disable();
}

// The rows are rebuilt in the new order, which clears the selection. Clicking the same heading
// again does not reverse it.
void ResourceLibraryDialog::OnResourcesColumnLeftClick(wxListEvent& event)
{
    m_sortColumn = event.GetColumn();
    populateResources();
}

void ResourceLibraryDialog::OnAddClick(wxCommandEvent&)
{
    ResourceNameMap const names = buildCurrentResourcesList();
    AddEditResourceDialog dialog(AddEditResourceDialog::Add, m_view, names, this, ID_ADD_EDIT,
                                 _("<Add/Edit> Resource"));
    if (dialog.ShowModal() == wxID_OK) {
        m_added.insert(dialog.resource());
        populateResources();
    }
    updateOk();
}

// Edits a copy and files it under the resource it came from. Renaming A to B stores A with B as
// its edit; a second change to C finds A again through underlying and replaces B. Changing
// everything back to A removes the edit, and OK is disabled if nothing else is pending.
void ResourceLibraryDialog::OnEditClick(wxCommandEvent&)
{
    long const row = m_list->GetFirstSelected();
    if (row < 0)
        return;
    ResourcePtr const shown = rowResource(row);
    if (!shown)
        return;
    ResourceNameMap names = buildCurrentResourcesList();
    // The resource's own name is taken out, so that it is not listed as belonging to another one.
    names.erase(shown->getName());
    AddEditResourceDialog dialog(AddEditResourceDialog::Edit, m_view, names, this, ID_ADD_EDIT,
                                 _("<Add/Edit> Resource"));
    dialog.populateWithExisting(shown);
    if (dialog.ShowModal() == wxID_OK) {
        ResourcePtr const changed = dialog.resource();
        // The dialog returns a separate object, which has to carry the same identity before it is
        // compared or stored.
        changed->setUuid(shown->getUuid());
        if (!(*changed == *shown)) {
            ResourcePtr const original = underlying(shown);
            if (*changed == *original) {
                m_edited.erase(original);
            } else if (m_added.erase(original) != 0) {
                m_added.insert(changed);
            } else {
                m_edited[original] = changed;
            }
            populateResources();
        }
    }
    updateOk();
}

// Removes the selected rows and records each deletion, without rebuilding the list.
void ResourceLibraryDialog::OnDeleteClick(wxCommandEvent&)
{
    std::vector<long> rows;
    for (long row = m_list->GetFirstSelected(); row >= 0; row = m_list->GetNextSelected(row))
        rows.push_back(row);
    // Goes from the last row to the first, because deleting a row moves up those below it. With
    // rows 2 and 5 selected, removing 5 first leaves 2 where it was.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        ResourcePtr const resource = rowResource(*row);
        if (resource) {
            // Dropping an added resource is enough, as the library never had it. For any other, a
            // pending edit is discarded and the original marked, so no resource is both edited and
            // deleted.
            if (m_added.erase(resource) == 0) {
                ResourcePtr const original = underlying(resource);
                m_edited.erase(original);
                m_deleted.insert(original);
            }
        }
        m_list->DeleteItem(*row);
    }
    updateOk();
    updateSelectionButtons();
}

void ResourceLibraryDialog::OnOkClick(wxCommandEvent& event)
{
    if (m_view != nullptr && m_view->projectDocument() != nullptr) {
        // The processor takes ownership of the command, so it is not deleted here. Passing true
        // keeps it in the history for undo.
        if (wxCommandProcessor* const processor = m_view->projectDocument()->GetCommandProcessor())
            processor->Submit(new ResourcesManipCommand(m_view, m_added, m_deleted, m_edited), true);
    }
    // Lets the default handling of wxID_OK go on, which closes the dialog with that result.
    event.Skip();
}

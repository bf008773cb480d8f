/*
 * Lets the user pick a base ID and an increment and previews the resulting activity IDs. The
 * constructor collects the IDs to avoid, builds the controls, numbers once and then fills the
 * preview. After that each change of a field runs renumber, which replaces m_newIds, and redraws
 * the list, which reads from it. Positions tie everything together: entry i of m_newIds belongs to
 * entry i of m_uuids.
 */
#include "editing/renumberdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editing/editingpanehost.h"
#include "editing/virtuallist.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/showntext.h"

wxBEGIN_EVENT_TABLE(RenumberDialog, wxDialog)
    EVT_TEXT(ID_BASE, RenumberDialog::OnBaseIdTextUpdated)
    EVT_SPINCTRL(ID_INCREMENT, RenumberDialog::OnIncrementUpdated)
wxEND_EVENT_TABLE()

namespace {

// Looks the storepoint up on every call instead of keeping it; callers must cope with null, which
// a missing view or layout gives.
Storepoint* storepoint_of(EditingPaneHost* view)
{
    if (view == nullptr)
        return nullptr;
    auto const layout = view->paneLayout();
    return layout ? layout->SP() : nullptr;
}

} // namespace

RenumberDialog::RenumberDialog(wxWindow* parent, EditingPaneHost* view, std::vector<boost::uuids::uuid> uuids,
                               std::string baseId, int id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
    : m_view(view), m_initialBase(std::move(baseId)), m_uuids(std::move(uuids))
{
    if (Storepoint* const storepoint = storepoint_of(m_view)) {
        ActivityManager const& manager = *storepoint->activityManager();
        // Only the IDs outside the list go into the set: renumbering every activity then hashes none.
        std::vector<boost::uuids::uuid> listed(m_uuids);
        // Only the copy is sorted, for the binary search; m_uuids keeps its order because the
        // numbers are handed out in that order.
        std::sort(listed.begin(), listed.end());
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
            if (!std::binary_search(listed.begin(), listed.end(), (*it)->getUuid()))
                m_others.insert((*it)->getId());
        }
    }
    Create(parent, id, caption, pos, size, style);
    // Set only once the controls exist; text events before this are ignored, so the first
    // numbering is done by the explicit call below.
    m_created = true;
    renumber();
    createPreview();
}

bool RenumberDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                            wxSize const& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void RenumberDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxGROW | wxALL, 3);
    row->Add(new wxStaticText(this, wxID_STATIC, _("Base ID")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_baseId = new wxTextCtrl(this, ID_BASE, wxString());
    row->Add(m_baseId, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(ConvertDialogToPixels(wxSize(7, 8)).x, ConvertDialogToPixels(wxSize(7, 8)).y, 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_STATIC, _("Increment")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The range starts at 1 because a step of 0 would give the same ID again; the 10 stands only
    // when there is no storepoint to supply an increment.
    m_increment = new wxSpinCtrl(this, ID_INCREMENT, "10", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                 100000, 10);
    row->Add(m_increment, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_preview = new VirtualList(this, ID_PREVIEW, ConvertDialogToPixels(wxSize(300, 100)), wxLC_SINGLE_SEL, false);
    top->Add(m_preview, 1, wxGROW | wxALL, 3);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Renumber")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    // SetValue sends a text event, unlike ChangeValue, so the handler runs here before m_increment
    // has its final value.
    m_baseId->SetValue(wxString::FromUTF8(m_initialBase));
    if (Storepoint* const storepoint = storepoint_of(m_view))
        m_increment->SetValue(std::max(1, static_cast<int>(storepoint->IDIncrement())));
}

void RenumberDialog::renumber()
{
    // Cleared first so that a failed numbering leaves no IDs of the previous base behind, and
    // result() comes out empty.
    m_newIds.clear();
    // IDs held by activities outside the list are skipped. With base A100, increment 10, three
    // activities and A110 taken elsewhere, the list is A100, A120, A130. A base without digits
    // gets the increment appended: A becomes A10.
    auto ids = renumber_id_list(m_baseId->GetValue(), std::max(1, m_increment->GetValue()), m_uuids.size(), m_others);
    m_valid = static_cast<bool>(ids);
    if (ids)
        m_newIds = std::move(*ids);
    // A base that cannot number the activities is shown as such, and Renumber waits for a good one.
    m_baseId->SetForegroundColour(m_valid ? wxNullColour : *wxRED);
    m_baseId->SetToolTip(m_valid ? wxString() : _("This base ID cannot number the activities."));
    if (wxWindow* const ok = FindWindow(wxID_OK))
        ok->Enable(m_valid);
}

RenumberActivitiesCommand::IdMap RenumberDialog::result() const
{
    RenumberActivitiesCommand::IdMap map;
    // Pairs by position; while the base is not usable m_newIds is empty and so is the map.
    for (std::size_t i = 0; i < m_newIds.size() && i < m_uuids.size(); ++i)
        map.emplace(m_uuids[i], m_newIds[i]);
    return map;
}

// Meant to run once, as every call appends the three columns again. Without a storepoint the list
// keeps its headings but gets no rows.
void RenumberDialog::createPreview()
{
    m_preview->AppendColumn(_("Old ID"), wxLIST_FORMAT_LEFT);
    m_preview->AppendColumn(_("New ID"), wxLIST_FORMAT_LEFT);
    m_preview->AppendColumn(_("Description"), wxLIST_FORMAT_LEFT);
    Storepoint* const storepoint = storepoint_of(m_view);
    if (storepoint == nullptr)
        return;
    ActivityManager const& manager = *storepoint->activityManager();
    // One activity that is gone leaves the whole preview empty.
    for (boost::uuids::uuid const& uuid : m_uuids) {
        if (!manager.getActivity(uuid))
            return;
    }
    // Rows are drawn from the uuids and the new IDs as they are shown; each row looks its activity up afresh.
    m_preview->setRows(m_uuids.size(), [this](std::size_t row, int column) -> wxString {
        // Answered first because it needs no activity. The row count stays the same while the base
        // is invalid, so the bounds test then leaves this column blank.
        if (column == 1)
            return row < m_newIds.size() ? m_newIds[row] : wxString();
        Storepoint* const storepoint = storepoint_of(m_view);
        if (storepoint == nullptr || row >= m_uuids.size())
            return wxString();
        auto const activity = storepoint->activityManager()->getActivity(m_uuids[row]);
        if (!activity)
            return wxString();
        return column == 0 ? (*activity)->getId() : shownText((*activity)->getDescription());
    });
    // As wide as the longest description, and never narrower than the column's own title.
    m_preview->SetColumnWidth(2, wxLIST_AUTOSIZE);
    int const descriptions = m_preview->GetColumnWidth(2);
    m_preview->SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    // The second autosize has replaced the first width, so the larger is put back: with
    // descriptions 240 wide and a header fit of 80, the column returns to 240.
    if (m_preview->GetColumnWidth(2) < descriptions)
        m_preview->SetColumnWidth(2, descriptions);
}

// A redraw is enough, since the number of activities is fixed at construction and the rows read
// m_newIds as they are drawn.
void RenumberDialog::regeneratePreview() { m_preview->refreshRows(); }

void RenumberDialog::OnBaseIdTextUpdated(wxCommandEvent&)
{
    // The field's first value arrives while the dialog is still being built.
    if (!m_created)
        return;
    // Numbering must come before the redraw, or the rows would show the IDs of the previous text.
    renumber();
    regeneratePreview();
}

// Needs no m_created test: setting a wxSpinCtrl's value from code sends no spin event, so this
// runs only for changes the user makes.
void RenumberDialog::OnIncrementUpdated(wxSpinEvent&)
{
    renumber();
    regeneratePreview();
}

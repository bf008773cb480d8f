/*
 * Shows each relationship as a row of controls and turns what the user leaves in them into one
 * bulk command. The rows are built from m_working, and each carries a copy of its relationship,
 * which serves as the key for finding the model's current one. Delete moves an entry from
 * m_working to m_deleted, while a lag to a date goes through the host at once and rebuilds the
 * list. OK compares every row with the model and submits the differences along with the deletions.
 * Typed types and lags live only in the controls until then, so a rebuild has to carry them over.
 */
#include "editing/editrelationships.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "controls/fieldlistctrl.h"
#include "commands/bulkrelationshipmanipcommand.h"
#include "document/messagebox.h"
#include "editing/predsuccrows.h"
#include "editing/editingpanehost.h"
#include "editing/relationshiptexts.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/showntext.h"

namespace {

// These texts are both the keys by which a row's controls are fetched and the source texts of the
// translated headings.
char const col_predecessor[] = "Predecessor";
char const col_successor[] = "Successor";
char const col_type[] = "Type";
char const col_lag[] = "Lag";
char const col_driving[] = "Driving";

// The pointer form of any_cast answers null when the row holds another type. The result points
// into the row's own data, so copy the relationship before the row is removed or the list rebuilt.
Relationship const* row_relationship(FieldListCtrl::Row const* row)
{
    return row != nullptr ? boost::any_cast<Relationship>(&row->userData()) : nullptr;
}

// What the user typed into a row and has not confirmed yet.
struct Pending {
    // The key that finds the same row again after a rebuild.
    Relationship relationship;
    wxString type;
    wxString lag;
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(EditRelationships, wxDialog);

// Cancel has no entry here: wxDialog's own handling closes the dialog, and queued deletions and
// typed edits are never submitted.
wxBEGIN_EVENT_TABLE(EditRelationships, wxDialog)
    EVT_BUTTON(ID_DELETE, EditRelationships::OnDeleteClick)
    EVT_BUTTON(ID_LAG_TO, EditRelationships::OnLagtoClick)
    EVT_BUTTON(wxID_OK, EditRelationships::OnOkClick)
wxEND_EVENT_TABLE()

EditRelationships::EditRelationships(EditingPaneHost* view, std::vector<Relationship> const& relationships,
                                     wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                     wxSize const& size, long style)
    : m_view(view), m_working(relationships)
{
    // The host and the relationships must be set by now, because Create fills the list from them.
    Create(parent, id, caption, pos, size, style);
}

bool EditRelationships::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void EditRelationships::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_list = new FieldListCtrl(this, ID_LIST, wxDefaultPosition,
                               wxSize(-1, ConvertDialogToPixels(wxSize(0, 92)).y), wxBORDER_THEME, "panel");
    top->Add(m_list, 1, wxGROW | wxALL, border);
    auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxGROW, 0);
    buttons->Add(new wxButton(this, ID_DELETE, _("Delete")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_LAG_TO, _("Lag to...")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The only item with a proportion of 1: it takes the spare width and pushes OK and Cancel to
    // the right.
    buttons->Add(10, 4, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, wxID_OK, _("&OK")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Relies on the relationship types having the values 0 to 3 and on their names being distinct,
    // since OK maps a chosen name back to its type. Both maps must be filled before setListControl
    // reads them.
    for (int i = 0; i < 4; ++i) {
        auto const type = static_cast<Relationship::Type>(i);
        m_typeNames[type] = relationship_type_name(type);
        m_typeLookup[relationship_type_name(type)] = type;
    }
    setListControl();
}

// Null without a host, a layout or a storepoint. The pointer owns nothing and is fetched anew for
// each action instead of being kept.
ActivityManager* EditRelationships::manager() const
{
    if (m_view == nullptr)
        return nullptr;
    auto const layout = m_view->paneLayout();
    return layout && layout->SP() != nullptr ? layout->SP()->activityManager().get() : nullptr;
}

// Rebuilds all rows from m_working, so anything typed but not confirmed is lost unless the caller
// saves it first, as OnLagtoClick does.
void EditRelationships::setListControl()
{
    m_list->clear();
    std::vector<FieldListCtrl::ColumnDefinition> columns;
    for (char const* id : {col_predecessor, col_successor, col_type, col_lag, col_driving}) {
        bool const growable = id == col_predecessor || id == col_successor;
        columns.push_back({id, wxGetTranslation(id), growable, 1, 1, -2});
    }
    m_list->setColumns(columns);
    ActivityManager const* const activities = manager();
    for (Relationship const& r : m_working) {
        if (r.getPredecessor() == nullptr)
            LOG(ERROR) << "null predecessor in EditRelationships";
        if (r.getSuccessor() == nullptr)
            LOG(ERROR) << "null successor in EditRelationships";
        // Such an entry gets no row but stays in m_working; without a manager only the columns
        // appear.
        if (r.getPredecessor() == nullptr || r.getSuccessor() == nullptr || activities == nullptr)
            continue;
        FieldListCtrl::Row* const row = m_list->addRow();
        row->attachUserData(r);
        wxWindow* const parent = row->controlParent();
        auto* const predecessor = new wxStaticText(parent, wxID_ANY, r.getPredecessor()->getId());
        predecessor->SetToolTip(shownText(r.getPredecessor()->getDescription()));
        row->insertColumnControl(col_predecessor, predecessor);
        auto* const successor = new wxStaticText(parent, wxID_ANY, r.getSuccessor()->getId());
        successor->SetToolTip(shownText(r.getSuccessor()->getDescription()));
        row->insertColumnControl(col_successor, successor);
        auto* const type = new wxChoice(parent, wxID_ANY);
        for (Relationship::Type t : relationship_type_choices(*activities, r))
            type->Append(m_typeNames[t]);
        type->SetStringSelection(m_typeNames[r.getType()]);
        row->insertColumnControl(col_type, type);
        // Only the count is shown; OK takes the unit from the model's lag. The validator merely
        // filters characters, so the text is still parsed on OK.
        auto* const lag = new wxTextCtrl(parent, wxID_ANY, wxString::Format("%d", static_cast<int>(r.getLag().count)),
                                         wxDefaultPosition, wxSize(50, -1), 0, wxTextValidator(wxFILTER_NUMERIC));
        row->insertColumnControl(col_lag, lag);
        auto* const driving = new wxCheckBox(parent, wxID_ANY, wxString());
        // Worked out from both activities' calendars as the row is built, not while its type or
        // lag is edited. The box is disabled because the state is derived.
        bool const isDriving = r.isDriving(activities->assignedCalendar(r.getPredecessor()),
                                           activities->assignedCalendar(r.getSuccessor()));
        driving->SetValue(isDriving);
        driving->Enable(false);
        driving->SetToolTip(isDriving ? _("Driving relationship") : _("Non-driving relationship"));
        row->insertColumnControl(col_driving, driving);
    }
    m_list->Layout();
}

boost::optional<Relationship> EditRelationships::selectedModelRelationship(Relationship* shown) const
{
    Relationship const* const r = row_relationship(m_list->selectedRow());
    ActivityManager const* const activities = manager();
    if (r == nullptr || activities == nullptr)
        return boost::none;
    if (shown != nullptr)
        *shown = *r;
    // Looks up the type the row was built with, not the one now chosen: a row built with type 0
    // whose choice shows type 1 is still found under type 0.
    return activities->getRelationship(r->getPredecessor(), r->getSuccessor(), r->getType());
}

void EditRelationships::OnDeleteClick(wxCommandEvent&)
{
    if (!m_list->hasSelection())
        return;
    Relationship shown;
    auto const model = selectedModelRelationship(&shown);
    if (!model)
        return;
    m_deleted.push_back(*model);
    // The row's copy equals its entry in m_working, whereas the model's may differ by now. Left
    // in, the entry would get a row again at the next rebuild.
    auto const it = std::find(m_working.begin(), m_working.end(), shown);
    if (it != m_working.end())
        m_working.erase(it);
    // The id must be read before the selection is cleared. Removing just this row leaves the
    // typing in the others untouched.
    wxString const id = m_list->selectedId();
    m_list->clearSelection();
    m_list->removeRow(id);
}

void EditRelationships::OnLagtoClick(wxCommandEvent&)
{
    if (!m_list->hasSelection() || m_view == nullptr)
        return;
    Relationship shown;
    auto const model = selectedModelRelationship(&shown);
    if (!model)
        return;
    // The other rows' entries survive the rebuild below.
    std::vector<Pending> pending;
    for (unsigned i = 0; i < m_list->rowCount(); ++i) {
        FieldListCtrl::Row* const row = m_list->row(m_list->rowIndexId(i));
        Relationship const* const r = row_relationship(row);
        // The lagged row's own typing is not kept; it will show what the host answers.
        if (r == nullptr || *r == shown)
            continue;
        pending.push_back({*r, static_cast<wxChoice*>(row->control(col_type))->GetStringSelection(),
                           static_cast<wxTextCtrl*>(row->control(col_lag))->GetValue()});
    }
    Relationship const changed = m_view->lagRelationshipTo(*model);
    auto const it = std::find(m_working.begin(), m_working.end(), shown);
    if (it == m_working.end())
        return;
    m_working.erase(it);
    // The answer goes to the end, so its row becomes the last one.
    m_working.push_back(changed);
    setListControl();
    for (unsigned i = 0; i < m_list->rowCount(); ++i) {
        FieldListCtrl::Row* const row = m_list->row(m_list->rowIndexId(i));
        Relationship const* const r = row_relationship(row);
        auto const kept = std::find_if(pending.begin(), pending.end(),
                                       [&](Pending const& p) { return r != nullptr && p.relationship == *r; });
        if (kept == pending.end())
            continue;
        static_cast<wxChoice*>(row->control(col_type))->SetStringSelection(kept->type);
        static_cast<wxTextCtrl*>(row->control(col_lag))->ChangeValue(kept->lag);
        // Each saved entry is used once. Of two equal relationships with the lags "3" and "5"
        // typed, the first row takes "3" and the second "5".
        pending.erase(kept);
    }
}

void EditRelationships::OnOkClick(wxCommandEvent& event)
{
    ActivityManager const* const activities = manager();
    std::vector<std::pair<Relationship, Relationship>> pairs;
    for (unsigned i = 0; activities != nullptr && i < m_list->rowCount(); ++i) {
        FieldListCtrl::Row* const row = m_list->row(m_list->rowIndexId(i));
        Relationship const* const r = row_relationship(row);
        if (r == nullptr)
            continue;
        auto const old = activities->getRelationship(r->getPredecessor(), r->getSuccessor(), r->getType());
        // No longer in the model under that key: there is nothing to change.
        if (!old)
            continue;
        auto* const lagText = static_cast<wxTextCtrl*>(row->control(col_lag));
        std::int32_t count = 0;
        LagTextResult const read = parse_lag_count(lagText->GetValue(), count);
        // Any other result goes on with the count as the parser left it, starting from 0.
        if (read == LagTextResult::NotANumber || read == LagTextResult::OutOfRange) {
            showMessageBox(wxString::Format(_("The lag of %s to %s must be a whole number of %s."),
                                            old->getPredecessor()->getId(), old->getSuccessor()->getId(),
                                            wxString::FromUTF8(schedule::formattedBaseUnit(old->getLag().unit, true, 2))),
                           _("Message"), wxOK | wxCENTRE, this);
            lagText->SetFocus();
            // Returning without Skip keeps the dialog open. Nothing has been submitted, and the
            // next OK collects the pairs afresh.
            return;
        }
        Relationship changed = *old;
        auto const type = m_typeLookup.find(static_cast<wxChoice*>(row->control(col_type))->GetStringSelection());
        // A text that names no type leaves the model's type in place.
        if (type != m_typeLookup.end())
            changed.m_type = type->second;
        // Typing 8 over a lag of 5 Days gives 8 Days; a row still reading 5 equals the model's and
        // adds no pair.
        changed.m_lag = schedule::BaseSpan(count, old->getLag().unit);
        if (changed != *old)
            pairs.emplace_back(*old, changed);
    }
    // Nothing changed: no step in the history, the document stays as it was.
    if ((!pairs.empty() || !m_deleted.empty()) && m_view != nullptr)
        m_view->paneCommandProcessor()->Submit(
            new BulkRelationshipManipCommand(m_view->paneCommandContext(), pairs, m_deleted), true);
    // Lets wxDialog's own OK handling run, which closes the dialog.
    event.Skip();
}

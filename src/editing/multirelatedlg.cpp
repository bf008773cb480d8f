/*
 * Lets the user tick activities in a list and pick one relationship type, then turns the ticks
 * into a single command. The constructor runs Create and CreateControls, which load the candidates
 * once from the storepoint of the view's layout. From then on m_items runs parallel to the list's
 * rows, so a row number is the only link between a tick and its activity; radio_types links a
 * radio item to its type in the same way. OK passes only with a row ticked, and the caller reads
 * the result while the dialog still exists.
 */
#include "editing/multirelatedlg.h"

#include <algorithm>
#include <unordered_set>

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "commands/relationshipcreatecommand.h"
#include "document/messagebox.h"
#include "editing/editingpanehost.h"
#include "editing/virtuallist.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/showntext.h"

namespace {

// Radio item index to type and back.
Relationship::Type const radio_types[4] = {Relationship::FinishToStart, Relationship::FinishToFinish,
                                           Relationship::StartToStart, Relationship::StartToFinish};

} // namespace

// Gathers the related activities into a set first, so that each activity of the project costs one
// lookup rather than a walk through the relationships. The reference must not be null;
// CreateControls checks that before it calls. The pointers returned still belong to the manager.
std::vector<Activity const*> multi_relate_candidates(ActivityManager const& manager, Activity const* reference)
{
    // Predecessors and successors share one set: an activity related in either direction is left
    // out, whichever direction or type the dialog is opened for.
    std::unordered_set<Activity const*> related;
    for (Relationship const& r : manager.getActivityPredecessorRelationships(reference))
        related.insert(r.getPredecessor());
    for (Relationship const& r : manager.getActivitySuccessorRelationships(reference))
        related.insert(r.getSuccessor());
    bool const hammock = reference->getType() == Activity::Hammock;
    // Each ID is split once: splitting inside the comparison would split it again at every step of the sort.
    struct Keyed {
        wxString prefix;
        unsigned number = 0;
        Activity const* activity = nullptr;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(manager.getActivityCount());
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const* const a = &**it;
        if (a == reference || (hammock && a->getType() == Activity::Hammock) || related.count(a) != 0)
            continue;
        Keyed key;
        key.activity = a;
        // An ID without digits keeps the empty prefix and 0, as the comparison of two IDs does.
        Activity::splitId(a->getId(), key.prefix, key.number);
        keyed.push_back(std::move(key));
    }
    // Stable, so activities whose keys compare equal keep the manager's order: two IDs without
    // digits both have the empty prefix and 0.
    std::stable_sort(keyed.begin(), keyed.end(), [](Keyed const& a, Keyed const& b) {
        return Activity::idLessThan(a.prefix, a.number, b.prefix, b.number);
    });
    std::vector<Activity const*> result;
    result.reserve(keyed.size());
    for (Keyed const& key : keyed)
        result.push_back(key.activity);
    return result;
}

wxString multi_relate_item_text(Activity const* activity)
{
    if (activity->getDescription().empty())
        return activity->getId();
    return activity->getId() + " - " + shownText(activity->getDescription());
}

wxIMPLEMENT_DYNAMIC_CLASS(MultiRelateDlg, wxDialog);

wxBEGIN_EVENT_TABLE(MultiRelateDlg, wxDialog)
    EVT_BUTTON(wxID_OK, MultiRelateDlg::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, MultiRelateDlg::OnCancelClick)
wxEND_EVENT_TABLE()

MultiRelateDlg::MultiRelateDlg(EditingPaneHost* view, Activity const* activity, bool successors,
                               Relationship::Type type, wxWindow* parent, wxWindowID id, wxString const& caption,
                               wxPoint const& pos, wxSize const& size, long style)
    : m_view(view), m_activity(activity)
{
    // The view and the activity are set in the initialiser list because CreateControls, reached
    // through Create, already reads them. The title and the radio selection have to wait until
    // after it: the title replaces the caption, and m_type does not exist before.
    Create(parent, id, caption, pos, size, style);
    SetTitle(successors ? _("Add Successor") : _("Add Predecessor"));
    // StartToStart, for example, is found at index 2 and selects the third item. A type not in the
    // table would leave the first item selected, as CreateControls set it.
    for (int i = 0; i < 4; ++i) {
        if (radio_types[i] == type)
            m_type->SetSelection(i);
    }
}

bool MultiRelateDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                            wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // Fits the dialog to its controls and makes that its smallest size, so it must follow
    // CreateControls; the size passed in gives way to the fitted one. Centring comes last because
    // it needs the final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

// Builds the controls before it looks for data, so that a missing view, activity, layout or
// storepoint gives a complete dialog with an empty list.
void MultiRelateDlg::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Create relationships to the following checked activities")),
             0, wxALL, border);
    auto* const inner = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 0, wxGROW | wxALL, border);
    // The labels stand in the order of radio_types, as both are read by the same index. Reordering
    // one alone would create relationships of another type than the one shown.
    wxString const items[4] = {_("Finish to Start"), _("Finish to Finish"), _("Start to Start"),
                               _("Start to Finish")};
    m_type = new wxRadioBox(this, ID_TYPE, _("Relate"), wxDefaultPosition, wxDefaultSize, 4, items, 2,
                            wxRA_SPECIFY_ROWS);
    m_type->SetSelection(0);
    inner->Add(m_type, 0, wxGROW | wxALL, border);
    m_list = new VirtualList(this, ID_LIST, wxSize(-1, ConvertDialogToPixels(wxSize(0, 108)).y),
                             wxLC_NO_HEADER | wxLC_SINGLE_SEL, true, "listBox");
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, ConvertDialogToPixels(wxSize(150, 0)).x);
    m_list->fillWidthWithColumn();
    inner->Add(m_list, 1, wxGROW | wxALL, border);
    // Takes up the extra height when the dialog is enlarged, as the sizer above it has proportion
    // 0.
    top->Add(0, 0, 1);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW, 0);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Relate")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, border);

    m_items.clear();
    if (m_view == nullptr || m_activity == nullptr)
        return;
    auto const layout = m_view->paneLayout();
    if (!layout || layout->SP() == nullptr)
        return;
    m_items = multi_relate_candidates(*layout->SP()->activityManager(), m_activity);
    // The list asks for a row's text when it needs it, so the function reads m_items at that time.
    // The order of m_items must not change after this, or ticks would stand for other activities.
    m_list->setRows(m_items.size(), [this](std::size_t row, int) {
        return row < m_items.size() ? multi_relate_item_text(m_items[row]) : wxString();
    });
}

// A selection of -1, which is what the radio box reports when nothing is selected, falls back to
// Finish to Start instead of reading outside the table.
Relationship::Type MultiRelateDlg::getType() const
{
    int const index = m_type->GetSelection();
    return index >= 0 && index < 4 ? radio_types[index] : Relationship::FinishToStart;
}

// The result follows the order of the rows, not the order in which they were ticked.
std::vector<Activity const*> MultiRelateDlg::getRelations() const
{
    std::vector<Activity const*> chosen;
    for (unsigned i = 0; i < m_list->GetCount() && i < m_items.size(); ++i) {
        if (m_list->IsChecked(i))
            chosen.push_back(m_items[i]);
    }
    return chosen;
}

// A Relationship takes the predecessor first. For activity A with B and C ticked, successors gives
// A to B and A to C, otherwise B to A and C to A. Pass the activity the dialog was opened for,
// since the candidates were filtered against that one. The command is newly allocated and passes
// to the caller.
wxCommand* MultiRelateDlg::makeCommand(CommandContext* context, Activity const* activity, bool successors) const
{
    std::vector<Relationship> relationships;
    for (Activity const* other : getRelations()) {
        relationships.push_back(successors ? Relationship(activity, other, getType())
                                           : Relationship(other, activity, getType()));
    }
    return new RelationshipCreateCommand(relationships, context, true);
}

// Skipping the event hands it to wxDialog, which closes the dialog with OK. Without the skip the
// dialog stays open with its ticks after the message.
void MultiRelateDlg::OnOkClick(wxCommandEvent& event)
{
    wxArrayInt checked;
    if (m_list->GetCheckedItems(checked) > 0) {
        event.Skip();
        return;
    }
    showMessageBox(_("Please choose at least one successor"), _("No successor chosen"), wxOK, this);
}

void MultiRelateDlg::OnCancelClick(wxCommandEvent& event) { event.Skip(); }

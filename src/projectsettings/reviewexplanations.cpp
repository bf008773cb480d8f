/*
 * Pages through a set of explanations held in an ExplanationReview and writes the set back on OK.
 * The constructor fills the review from the active storepoint, builds the controls and shows the
 * current entry. From then on the review is the working state and the controls mirror one entry of
 * it: Previous, Next and OK first push the controls into the review, and the two page buttons then
 * move and redraw. The storepoint is not written before OK, so Cancel drops the edits with the
 * dialog.
 */
#include "projectsettings/reviewexplanations.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(ReviewExplanations, wxDialog);

wxBEGIN_EVENT_TABLE(ReviewExplanations, wxDialog)
    EVT_BUTTON(ReviewExplanations::ID_PREVIOUS, ReviewExplanations::OnPreviousClick)
    EVT_BUTTON(ReviewExplanations::ID_NEXT, ReviewExplanations::OnNextClick)
    EVT_BUTTON(wxID_OK, ReviewExplanations::OnOkClick)
wxEND_EVENT_TABLE()

ReviewExplanations::ReviewExplanations(ProjectView* view, wxWindow* parent, wxWindowID id,
                                       wxString const& caption, wxPoint const& pos, wxSize const& size,
                                       long style)
    : m_view(view)
{
    Storepoint* const storepoint = view != nullptr ? view->activeStorepoint() : nullptr;
    // Without a view or an active storepoint the review starts from an empty list, so m_review is
    // set either way and updateControls() can use it unchecked.
    m_review = std::make_unique<ExplanationReview>(
        storepoint != nullptr ? storepoint->activityManager()->getCombinedExplanations()
                              : ExplanationReview::Explanations());
    // The controls must exist before updateControls() dereferences them.
    Create(parent, id, caption, pos, size, style);
    updateControls();
}

bool ReviewExplanations::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void ReviewExplanations::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const moves = new wxBoxSizer(wxHORIZONTAL);
    m_previous = new wxButton(this, ID_PREVIOUS, _("Previous"));
    moves->Add(m_previous, 0, wxALL, 5);
    m_next = new wxButton(this, ID_NEXT, _("Next"));
    moves->Add(m_next, 0, wxALL, 5);
    top->Add(moves, 0, wxALIGN_LEFT | wxALL, 5);

    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 0, wxGROW | wxALL, 5);
    // Adds one label and value pair to the two-column grid and returns the value control, which
    // updateControls() fills later.
    auto const row = [this, grid](wxString const& label, int id) {
        grid->Add(new wxStaticText(this, wxID_STATIC, label), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* const value = new wxStaticText(this, id, wxString());
        grid->Add(value, 1, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return value;
    };
    m_type = row(_("Type:"), ID_TYPE);
    m_position = row(_("Explanation:"), ID_POSITION);
    m_activity = row(_("Activity:"), ID_ACTIVITY);
    m_text = new wxTextCtrl(this, ID_TEXT, wxString(), wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(233, 49)), wxTE_MULTILINE);
    // The one item here with proportion 1, so the text box takes the extra height when the dialog
    // is resized.
    top->Add(m_text, 1, wxGROW | wxALL, 5);
    m_delete = new wxCheckBox(this, ID_DELETE, _("Delete this Explanation"));
    m_delete->SetValue(false);
    top->Add(m_delete, 0, wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

void ReviewExplanations::updateControls()
{
    ExplanationReview const& review = *m_review;
    m_previous->Enable(review.hasPrevious());
    m_next->Enable(review.hasNext());
    // An empty review has no entry to show, so the controls are blanked and the method returns
    // before it asks for current().
    if (review.empty()) {
        m_type->SetLabel(wxString());
        m_position->SetLabel(wxString());
        m_activity->SetLabel(wxString());
        m_text->ChangeValue(wxString());
        m_delete->SetValue(false);
        return;
    }
    ExplanationReview::Pair const& pair = review.current();
    m_type->SetLabel(Explanation::typeToString(pair.second.m_type));
    // The position counts from 0 and the label from 1: position 0 of 3 entries reads "1 of 3".
    m_position->SetLabel(wxString::Format(_("%d of %d"), static_cast<int>(review.position() + 1),
                                          static_cast<int>(review.size())));
    m_activity->SetLabel(pair.first != nullptr ? pair.first->getId() : wxString());
    m_text->ChangeValue(pair.second.m_text);
    m_delete->SetValue(review.isMarked());
}

void ReviewExplanations::syncCurrentExplanation()
{
    m_review->takeInput(m_text->GetValue(), m_delete->GetValue());
}

void ReviewExplanations::OnPreviousClick(wxCommandEvent&)
{
    // The input has to be taken before the move. Afterwards the review would stand on another
    // entry, and the old text would be filed under that one.
    syncCurrentExplanation();
    m_review->previous();
    updateControls();
}

void ReviewExplanations::OnNextClick(wxCommandEvent&)
{
    syncCurrentExplanation();
    m_review->next();
    updateControls();
}

void ReviewExplanations::OnOkClick(wxCommandEvent& event)
{
    syncCurrentExplanation();
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    // An unchanged review leaves the storepoint and the project's modified state alone.
    if (storepoint != nullptr && m_review->changed()) {
        storepoint->activityManager()->setAllExplanation(m_review->result());
        // Edits and deletions are saved with the project like any other change.
        m_view->modify(true);
    }
    // Skipping passes the click on to wxDialog's own OK handling, which closes the dialog.
    event.Skip();
}

wxBitmap ReviewExplanations::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon ReviewExplanations::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

/*
 * Runs a search over the active layout's activities and takes the view to the one chosen. The
 * radio box index is used directly as the search kind and decides whether the text field or the
 * date picker is shown. A search collects, sorts, filters and matches the activities, then fills
 * the list with plain text, keeping no activity pointers. Confirming reads the ID back from the
 * selected row and looks the activity up again, so one that has gone since the search is noticed.
 * Document and layout are fetched afresh for both steps, as either may be absent.
 */
#include "manage/findactivity.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "columns/identitycolumns.h"
#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "view/activityselection.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/projectview.h"
#include "model/showntext.h"

wxIMPLEMENT_DYNAMIC_CLASS(FindActDlg, wxDialog);

wxBEGIN_EVENT_TABLE(FindActDlg, wxDialog)
    EVT_RADIOBOX(FindActDlg::ID_SEARCH_BY, FindActDlg::OnFadSearchBySelected)
    EVT_BUTTON(FindActDlg::ID_SEARCH, FindActDlg::OnSearchClick)
    EVT_LIST_ITEM_ACTIVATED(FindActDlg::ID_LIST, FindActDlg::OnListctrlItemActivated)
    EVT_BUTTON(wxID_OK, FindActDlg::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, FindActDlg::OnCancelClick)
    EVT_TEXT_ENTER(FindActDlg::ID_TEXT, FindActDlg::OnTextEnter)
    EVT_LIST_ITEM_ACTIVATED(FindActDlg::ID_LIST, FindActDlg::OnListEnter)
wxEND_EVENT_TABLE()

namespace {

// Compares calendar days and ignores the time: a last instant of 3 May 17:00 falls on the day 3
// May 00:00. Special values are ruled out first, so that two unset times do not count as the same
// day.
bool same_day(boost::posix_time::ptime const& instant, boost::posix_time::ptime const& day)
{
    return !instant.is_special() && !day.is_special() && instant.date() == day.date();
}

// Only the activity's side is lowercased here, so the caller must pass text that is already
// lowercase. The text kinds ignore the day, and the date kinds ignore the text.
bool matches(Activity const& activity, FindBy kind, wxString const& lowered, boost::posix_time::ptime const& day)
{
    switch (kind) {
    case FindBy::Id:
        return activity.getId().Lower().Contains(lowered);
    case FindBy::Description:
        return activity.getDescription().Lower().Contains(lowered);
    // A start is compared as a full instant with the day's midnight: for 3 May, a start of 3 May
    // 00:00 matches and one of 3 May 08:00 does not.
    case FindBy::EarlyStart:
        return !day.is_special() && activity.getCurrentStart() == day;
    case FindBy::EarlyFinish:
        return same_day(activity.getCurrentLast(), day);
    case FindBy::LateStart:
        return !day.is_special() && activity.getLateStart() == day;
    case FindBy::LateFinish:
        // Like the early finish: the calendar day of the late last instant.
        return same_day(activity.getLateLast(), day);
    // Actual dates are read from the same current start and last instant as the early kinds. The
    // hasActual checks are what keep activities not yet started or finished out of the result.
    case FindBy::ActualStart:
        return activity.hasActualStart() && !day.is_special() && activity.getCurrentStart() == day;
    case FindBy::ActualFinish:
        return activity.hasActualFinish() && same_day(activity.getCurrentLast(), day);
    }
    // Reached by a value outside the enumerators, such as the -1 a radio box reports when nothing
    // is selected; it matches nothing.
    return false;
}

} // namespace

std::vector<Activity const*> find_activities(ActivityManager const& manager, AppliedFilters const& filters,
                                             FindBy kind, wxString const& text, boost::posix_time::ptime const& day)
{
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    // Nothing sorts after this point, so the order of the result rests on the filter passing
    // activities on in the order it receives them.
    std::sort(all.begin(), all.end(), activity_id_less);
    std::vector<Activity const*> searched;
    filters.filter(manager, &all, &searched);
    // Lowercased once here rather than for each activity, as matches expects.
    wxString const lowered = text.Lower();
    std::vector<Activity const*> found;
    for (Activity const* activity : searched)
        if (matches(*activity, kind, lowered, day))
            found.push_back(activity);
    return found;
}

void list_activities(wxListCtrl& list, std::vector<Activity const*> const& activities)
{
    list.DeleteAllItems();
    long row = 0;
    for (Activity const* activity : activities) {
        // The ID goes in unchanged because goToSelected reads it back from this column as its
        // lookup key. The description is for display alone and may be altered by shownText.
        list.InsertItem(row, activity->getId());
        list.SetItem(row, 1, shownText(activity->getDescription()));
        ++row;
    }
    // Each automatic width considers one thing, so both are measured and the larger is set:
    // contents of 90 pixels under a header of 60 give 90, contents of 40 give 60. This must follow
    // the filling of the rows.
    for (int column = 0; column < 2; ++column) {
        list.SetColumnWidth(column, wxLIST_AUTOSIZE);
        int const contents = list.GetColumnWidth(column);
        list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        list.SetColumnWidth(column, std::max(contents, list.GetColumnWidth(column)));
    }
}

FindActDlg::FindActDlg() = default;

FindActDlg::FindActDlg(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                       wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    Create(parent, id, caption, pos, size, style);
    // The first kind selected is ID, a text search, so the picker starts hidden. The row exists by
    // now because Create has run CreateControls.
    m_entryRow->Hide(m_picker);
    m_entryRow->Layout();
}

bool FindActDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                        wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                        "FindActDlg");
}

void FindActDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    // The order must follow FindBy, since the selected index is cast to it: index 3, Early Finish,
    // becomes FindBy::EarlyFinish. A new kind also needs the count of 8 below raised.
    wxString const kinds[] = {_("ID"),         _("Description"), _("Early Start"),  _("Early Finish"),
                              _("Late Start"), _("Late Finish"), _("Actual Start"), _("Actual Finish")};
    m_searchBy = new wxRadioBox(this, ID_SEARCH_BY, _("Search By"), wxDefaultPosition, wxDefaultSize, 8, kinds, 2,
                                wxRA_SPECIFY_ROWS);
    m_searchBy->SetSelection(0);
    top->Add(m_searchBy, 0, wxGROW | wxALL, 5);

    m_entryRow = new wxBoxSizer(wxHORIZONTAL);
    // Without wxTE_PROCESS_ENTER the field would send no text-enter event, and OnTextEnter would
    // not run.
    m_text = new wxTextCtrl(this, ID_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_entryRow->Add(m_text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_picker = new DateField(this, ID_DATE, wxDefaultDateTime);
    m_entryRow->Add(m_picker, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_entryRow->Add(new wxButton(this, ID_SEARCH, _("Search")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(m_entryRow, 0, wxGROW | wxALL, 0);

    m_list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(67, 154)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(_("ID"), wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(_("Description"), wxLIST_FORMAT_LEFT);
    top->Add(m_list, 1, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    m_text->SetFocus();
}

void FindActDlg::OnFadSearchBySelected(wxCommandEvent&)
{
    // Relies on the text kinds coming first in FindBy: 0 and 1 show the text field, 2 to 7 the
    // picker. The sizer must be laid out again for the shown field to take the freed space.
    bool const byText = m_searchBy->GetSelection() <= static_cast<int>(FindBy::Description);
    m_entryRow->Show(m_text, byText);
    m_entryRow->Show(m_picker, !byText);
    m_entryRow->Layout();
}

void FindActDlg::OnSearchClick(wxCommandEvent&)
{
    auto const kind = static_cast<FindBy>(m_searchBy->GetSelection());
    wxString const text = m_text->GetValue();
    // Checked before the list is cleared, so a date that cannot be read leaves the earlier results
    // in place. Text searches skip the check, as the hidden picker plays no part in them.
    if (kind > FindBy::Description && !m_picker->holdsDate()) {
        showMessageBox(m_picker->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        m_picker->SetFocus();
        return;
    }
    // Cleared before the document and layout are looked for, so that leaving early shows an empty
    // list and not results of an earlier search.
    m_list->DeleteAllItems();
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr)
        return;
    auto const layout = document->PM()->getActiveLayout();
    if (layout == nullptr || layout->SP() == nullptr)
        return;
    wxDateTime const picked = m_picker->GetValue();
    // Cuts the time off, so 3 May 14:30 becomes 3 May 00:00, the midnight that starts are compared
    // with. Without a valid date the day is not-a-date-time, which no date kind matches.
    boost::posix_time::ptime const day =
        picked.IsValid() ? boost::posix_time::ptime(ptime_from_wx(picked).date()) : boost::posix_time::ptime();
    std::vector<Activity const*> const found =
        find_activities(*layout->SP()->activityManager(), layout->getAppliedFilters(), kind, text, day);
    list_activities(*m_list, found);
    // A single match is the activity looked for: OK goes to it without a click on its row.
    if (m_list->GetItemCount() == 1)
        selectFirstRow();
}

void FindActDlg::selectFirstRow()
{
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// True means that a row was selected, not that the view moved: it is also returned when the
// layout, its storepoint or the activity is gone. The hints are passed on to the views and tell
// them what to refresh.
bool FindActDlg::goToSelected(unsigned hints)
{
    long const row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return false;
    wxString const id = m_list->GetItemText(row, 0);
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    auto const layout = document != nullptr ? document->PM()->getActiveLayout() : nullptr;
    if (layout == nullptr || layout->SP() == nullptr)
        return true;
    auto const activity = layout->SP()->activityManager()->getActivityPtr(id);
    // Both an empty lookup result and one that holds a null pointer count as a missing activity.
    if (!activity || *activity == nullptr) {
        LOG(WARNING) << "The activity " << id << " found earlier is no longer in the schedule";
        return true;
    }
    // The view cannot be null here, because without it there would be no document and hence no
    // layout. The selection is replaced before the scroll and the update, so the views refresh
    // with the new one.
    auto const selection = m_view->getActivitySelection();
    selection->clear();
    selection->insert(*activity);
    m_view->scrollToActivity(*activity, true);
    ProjectViewUpdateHints update(hints, "finding activity");
    document->UpdateAllViews(nullptr, &update);
    return true;
}

void FindActDlg::OnOkClick(wxCommandEvent&)
{
    // With no row selected nothing happens but the close.
    goToSelected(UH_SYNC_SCROLLBARS | UH_REFRESH_COLUMNS | UH_SYNC_SELECTION | UH_REFRESH_ALL);
    close();
}

void FindActDlg::OnListctrlItemActivated(wxListEvent&)
{
    goToSelected(UH_SYNC_SCROLLBARS | UH_SYNC_SELECTION | UH_REFRESH_ALL);
    close();
}

// Skipping the event hands it on to wxDialog, whose own handling cancels the dialog.
void FindActDlg::OnCancelClick(wxCommandEvent& event) { event.Skip(); }

// Unlike the Search button, which selects a row only for a single match, Enter selects the first
// of however many there are. Focus moves to the list, so pressing Enter again activates that row
// and goes to its activity.
void FindActDlg::OnTextEnter(wxCommandEvent& event)
{
    OnSearchClick(event);
    if (m_list->GetItemCount() > 0) {
        selectFirstRow();
        m_list->SetFocus();
    }
}

void FindActDlg::OnListEnter(wxListEvent&) { close(); }

void FindActDlg::close()
{
    // A dialog shown without its modal loop (as tests do) keeps the code too.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

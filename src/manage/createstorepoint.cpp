/*
 * Creates a storepoint and puts it into the active layout, with a dialog that collects the name
 * and either the storepoint to copy or a default calendar. create_storepoint does the work on the
 * project and needs no window. The dialog's Create fills the widgets, the handlers keep them in
 * step with the radio buttons, and OnOkClick passes the input to create_storepoint, then marks the
 * document modified and updates its views. A null source is what asks for a blank storepoint, so
 * the dialog must not pass null when cloning.
 */
#include "manage/createstorepoint.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(CreateStorepoint, wxDialog);

wxBEGIN_EVENT_TABLE(CreateStorepoint, wxDialog)
    EVT_INIT_DIALOG(CreateStorepoint::OnInitDialog)
    EVT_TEXT(ID_NAME, CreateStorepoint::OnNameTextUpdated)
    EVT_RADIOBUTTON(ID_CLONE, CreateStorepoint::OnCloneExistingStorepointSelected)
    EVT_RADIOBUTTON(ID_BLANK, CreateStorepoint::OnCreateBlankStorepointSelected)
    EVT_LIST_ITEM_SELECTED(ID_STOREPOINTS, CreateStorepoint::OnStorepointsSelected)
    EVT_LIST_ITEM_DESELECTED(ID_STOREPOINTS, CreateStorepoint::OnStorepointsDeselected)
    EVT_LIST_COL_CLICK(ID_STOREPOINTS, CreateStorepoint::OnStorepointsHeaderLeftClick)
    EVT_BUTTON(wxID_OK, CreateStorepoint::OnOkClick)
wxEND_EVENT_TABLE()

std::shared_ptr<Storepoint> create_storepoint(ProjectManager& project, wxString const& name,
                                              std::shared_ptr<Storepoint> const& source,
                                              wxString const& calendarName)
{
    // Fetched once, so the same layout is used throughout. It may be null; the storepoint is then
    // still made and returned, but placed in no layout.
    auto const layout = project.getActiveLayout();
    std::shared_ptr<Storepoint> made;
    if (source) {
        made = project.branchStorepoint(name, source);
    } else {
        made = project.createBlankStorepoint(name, true);
        ActivityManager& manager = *made->activityManager();
        // Looked up by name in the new storepoint's own manager; the calendar objects listed in
        // the dialog are not used here. A name that is not found leaves the default calendar alone
        // and the start date unshifted.
        auto const calendar = manager.lookupCalendar(calendarName.utf8_string());
        if (calendar)
            manager.setDefaultCalendar(calendar);
        // A layout that follows the newest storepoint shows the new one already.
        std::shared_ptr<Storepoint> const nowShown = layout ? layout->getActiveStorepoint() : nullptr;
        // With nothing shown, or with the new storepoint already shown, its own project start is
        // the base.
        boost::posix_time::ptime const from = nowShown ? nowShown->getProjectStart() : made->getProjectStart();
        // On a Monday-to-Friday calendar, a start on Saturday moves to the Monday after it. A
        // special value such as not-a-date-time names no day to search from, so it is kept as it
        // is.
        boost::posix_time::ptime const start =
            calendar && !from.is_special() ? calendar->dateToNextWorkableStartDate(from, schedule::Days) : from;
        made->setProjectStart(start);
        made->setDataDate(start);
        made->setProposedDataDate(start);
        ProjectDocument::addDefaults(made, project.baseUnit());
    }
    if (!made || !layout)
        return made;
    // The active storepoint as it is now: a layout that follows the newest storepoint has already put the
    // new one in the old one's place, and swapping the old one out again would drop the new one's entry and
    // leave the layout comparing nothing.
    std::shared_ptr<Storepoint> const shown = layout->getActiveStorepoint();
    // With nothing shown the new storepoint becomes active, with another shown it takes that one's
    // place, and with itself shown there is nothing left to do.
    if (!shown)
        layout->setActiveStorepoint(made, false);
    else if (shown != made)
        layout->swapOutComparison(shown, made);
    layout->setModified(true);
    return made;
}

CreateStorepoint::CreateStorepoint() = default;

CreateStorepoint::CreateStorepoint(ProjectView* view, std::shared_ptr<Storepoint> const& storepoint,
                                   wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                   wxSize const& size, long style)
    : m_view(view), m_storepoint(storepoint)
{
    Create(parent, id, caption, pos, size, style);
}

bool CreateStorepoint::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    // On failure the widgets may not exist, so nothing below may run.
    if (!createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                      "CreateStorepoint"))
        return false;
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    // ChangeValue sends no text event, unlike SetValue; the syncButtons call at the end takes the
    // name into account. Without a storepoint the box stays empty and the OK button disabled.
    if (project != nullptr && m_storepoint)
        m_name->ChangeValue(project->nextStorepointNameInSequence(m_storepoint->name()));
    add_storepoint_columns(*m_list);
    populateStorepointList();
    long const row = findStorepoint(m_storepoint);
    if (row >= 0) {
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(row);
        m_list->SetFocus();
    }
    // Only the names of these calendars are used: the choice shows them, and the selected name
    // goes to create_storepoint.
    m_calendars = ActivityManager::standardCalendars();
    for (auto const& calendar : m_calendars)
        m_calendar->Append(wxString::FromUTF8(calendar->name()));
    // Preselects the last calendar: with three of them the index is 2. The check keeps an empty
    // list from giving -1.
    if (!m_calendars.empty())
        m_calendar->SetSelection(static_cast<int>(m_calendars.size()) - 1);
    syncEnabling();
    syncButtons();
    return true;
}

void CreateStorepoint::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_STATIC, _("Name:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_name = new wxTextCtrl(this, ID_NAME, wxEmptyString);
    nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(nameRow, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);

    m_clone = new wxRadioButton(this, ID_CLONE, _("Clone existing storepoint"), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
    m_clone->SetValue(true);
    top->Add(m_clone, 0, wxALL, 5);
    m_list = new wxListCtrl(this, ID_STOREPOINTS, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 62)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(m_list, 1, wxGROW | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_blank = new wxRadioButton(this, ID_BLANK, _("Create blank storepoint"));
    m_blank->SetValue(false);
    top->Add(m_blank, 0, wxALL, 5);
    auto* const calendarRow = new wxBoxSizer(wxHORIZONTAL);
    m_calendarLabel = new wxStaticText(this, wxID_STATIC, _("Default calendar:"));
    calendarRow->Add(m_calendarLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_calendar = new wxChoice(this, ID_CALENDAR);
    calendarRow->Add(m_calendar, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(calendarRow, 0, wxLEFT, 15);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Create")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void CreateStorepoint::OnInitDialog(wxInitDialogEvent& event)
{
    m_name->SetInsertionPoint(0);
    // Skip lets the base class handle the event too, which transfers data to the window.
    event.Skip();
}

void CreateStorepoint::OnNameTextUpdated(wxCommandEvent&) { syncButtons(); }

void CreateStorepoint::OnCloneExistingStorepointSelected(wxCommandEvent&)
{
    syncEnabling();
    syncButtons();
}

void CreateStorepoint::OnCreateBlankStorepointSelected(wxCommandEvent&)
{
    syncEnabling();
    syncButtons();
}

void CreateStorepoint::OnStorepointsSelected(wxListEvent&) { syncButtons(); }

void CreateStorepoint::OnStorepointsDeselected(wxListEvent&) { syncButtons(); }

void CreateStorepoint::OnStorepointsHeaderLeftClick(wxListEvent& event)
{
    // The new order depends on the current one as well as on the column, and must be stored before
    // the refill reads it.
    m_order = clicked_storepoint_order(m_order, event.GetColumn());
    populateStorepointList();
}

std::shared_ptr<Storepoint> CreateStorepoint::selectedStorepoint() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr ? storepoint_of_row(*m_list, selected_row(*m_list), *project) : nullptr;
}

// Compares the address kept as item data, so the result is a position in the current order and may
// be out of date after a re-sort.
long CreateStorepoint::findStorepoint(std::shared_ptr<Storepoint> const& storepoint) const
{
    if (!storepoint)
        return -1;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetItemData(row) == reinterpret_cast<wxUIntPtr>(storepoint.get()))
            return row;
    return -1;
}

void CreateStorepoint::populateStorepointList()
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project == nullptr) {
        m_list->DeleteAllItems();
    } else {
        fill_storepoint_list(*m_list, ordered_storepoints(project->storepoints(), m_order), *project,
                             m_view->activeStorepoint());
    }
    // Refilling can change the selection, so the OK button is worked out again.
    syncButtons();
}

// The list serves only cloning and the calendar only a blank storepoint, so one side is enabled
// while the other is not.
void CreateStorepoint::syncEnabling()
{
    bool const blank = m_blank->GetValue();
    m_list->Enable(!blank);
    m_calendarLabel->Enable(blank);
    m_calendar->Enable(blank);
}

void CreateStorepoint::syncButtons()
{
    // With the name "Plan", clone chosen and no row selected, the button is disabled; selecting a
    // row or choosing blank enables it. An empty name disables it in both modes.
    bool const enable = !m_name->GetValue().empty() &&
                        (m_blank->GetValue() || (m_clone->GetValue() && selected_row(*m_list) >= 0));
    if (wxWindow* const ok = FindWindow(wxID_OK))
        ok->Enable(enable);
}

void CreateStorepoint::OnOkClick(wxCommandEvent& event)
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr)
        return;
    std::shared_ptr<Storepoint> source;
    if (!m_blank->GetValue()) {
        source = selectedStorepoint();
        // A null source would make create_storepoint build a blank storepoint instead of the copy
        // asked for, so stop here and leave the dialog open.
        if (!source)
            return;
    }
    if (!create_storepoint(*document->PM(), m_name->GetValue(), source, m_calendar->GetStringSelection()))
        return;
    document->Modify(true);
    ProjectViewUpdateHints update(0x180C, "creating storepoint");
    // A null sender means no view is left out. The hint can live on the stack because the views
    // are updated before the call returns.
    document->UpdateAllViews(nullptr, &update);
    event.Skip();
}

/*
 * Lets the user edit the project's calendars in a dialog: a list of them on the left and, on the
 * right, the name, month view, weekdays and working hours of the selected one. The list selection
 * is the shared state: each row carries its entry's id, and handlers look the selected entry up
 * from it. Edits go straight to the entry's working calendar and reach the activity manager when
 * OK passes its checks and calls writeBack. After a change, the sync methods and
 * markCalendarNonWorks read the calendar again, so that the controls follow it.
 */
#include "projectsettings/calendarcreator.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <glog/logging.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/checkbox.h>
#include <wx/generic/calctrlg.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/displayfit.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/calendarnonwork.h"
#include "projectsettings/calendarrecurrence.h"
#include "projectsettings/calendarworkinghours.h"
#include "projectsettings/recurrencesettings.h"
#include "style/bitmapmanager.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

wxIMPLEMENT_DYNAMIC_CLASS(CalendarCreator, wxDialog);

// Events from the nested boxes and panels travel up to the dialog and are told apart here by id,
// so a control must be created with the id its entry names. The two lists send the same kind of
// event and differ in nothing but their id. Cancel has no entry: the dialog's own handling closes
// it, and writeBack is not called.
wxBEGIN_EVENT_TABLE(CalendarCreator, wxDialog)
    EVT_LIST_ITEM_SELECTED(CalendarCreator::ID_LIST, CalendarCreator::OnListSelected)
    EVT_LIST_ITEM_DESELECTED(CalendarCreator::ID_LIST, CalendarCreator::OnListDeselected)
    EVT_LIST_END_LABEL_EDIT(CalendarCreator::ID_LIST, CalendarCreator::OnListEndLabelEdit)
    EVT_BUTTON(CalendarCreator::ID_ADD, CalendarCreator::OnAddClick)
    EVT_BUTTON(CalendarCreator::ID_COPY, CalendarCreator::OnCopyClick)
    EVT_BUTTON(CalendarCreator::ID_REMOVE, CalendarCreator::OnDeleteClick)
    EVT_BUTTON(CalendarCreator::ID_SET_DEFAULT, CalendarCreator::OnSetDefaultClick)
    EVT_TEXT(CalendarCreator::ID_NAME, CalendarCreator::OnCalendarNameTextUpdated)
    EVT_CALENDAR_SEL_CHANGED(CalendarCreator::ID_MONTH, CalendarCreator::OnCalendarSelectionChanged)
    EVT_CALENDAR_PAGE_CHANGED(CalendarCreator::ID_MONTH, CalendarCreator::OnCalendarMonthChanged)
    EVT_BUTTON(CalendarCreator::ID_DAY, CalendarCreator::OnWorkNonWorkClick)
    EVT_BUTTON(CalendarCreator::ID_REPEAT, CalendarCreator::OnRepeatClick)
    EVT_CHECKBOX(CalendarCreator::ID_SUNDAY, CalendarCreator::OnWeekSundayClick)
    EVT_CHECKBOX(CalendarCreator::ID_MONDAY, CalendarCreator::OnWeekMondayClick)
    EVT_CHECKBOX(CalendarCreator::ID_TUESDAY, CalendarCreator::OnWeekTuesdayClick)
    EVT_CHECKBOX(CalendarCreator::ID_WEDNESDAY, CalendarCreator::OnWeekWednesdayClick)
    EVT_CHECKBOX(CalendarCreator::ID_THURSDAY, CalendarCreator::OnWeekThursdayClick)
    EVT_CHECKBOX(CalendarCreator::ID_FRIDAY, CalendarCreator::OnWeekFridayClick)
    EVT_CHECKBOX(CalendarCreator::ID_SATURDAY, CalendarCreator::OnWeekSaturdayClick)
    EVT_LIST_ITEM_SELECTED(CalendarCreator::ID_HOURS_LIST, CalendarCreator::OnHoursSelected)
    EVT_BUTTON(CalendarCreator::ID_SET_HOURS, CalendarCreator::OnSetHoursClick)
    EVT_BUTTON(wxID_OK, CalendarCreator::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// Positions in the image list the constructor fills. They must match the order of its Add calls:
// the plain icon first, the default calendar's icon second.
constexpr int kPlainImage = 0;
constexpr int kDefaultImage = 1;

// Text colour of non-work days in the month view, where markCalendarNonWorks pairs it with the
// bold font.
wxColour const kNonWorkText(213, 95, 74);

} // namespace

CalendarCreator::CalendarCreator(std::shared_ptr<Storepoint> const& storepoint, wxWindow* parent,
                                 wxWindowID id, wxString const& caption, wxPoint const& pos,
                                 wxSize const& size, long style)
    : m_storepoint(storepoint), m_entries(std::make_unique<CalendarEntries>(*storepoint->activityManager()))
{
    // Has to come first: the member pointers used from here on, such as m_list and m_hoursList,
    // are set in CreateControls, which Create passes on to run.
    Create(parent, id, caption, pos, size, style);
    // On a small display the list of calendars gives up width, and the list of working hours height, before
    // anything else: both scroll to what they hold.
    shrinkOnSmallDisplays(this, m_list,
                          wxSize(m_list->GetParent()->ConvertDialogToPixels(wxSize(75, -1)).x, -1));
    shrinkOnSmallDisplays(this, m_hoursList,
                          wxSize(-1, m_hoursList->GetParent()->ConvertDialogToPixels(wxSize(-1, 35)).y));
    auto* const images = new wxImageList(16, 16, true);
    images->Add(theBitmapManager.getBitmap("calendar_month_png"));
    images->Add(theBitmapManager.getBitmap("calendar_month_default_png"));
    // The list control takes ownership of the images, so the dialog must not delete them. They are
    // in place before the first row, which names its icon by index.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, _("Name"));
    // Rows can be added once the column exists, as a list in report mode shows its items through
    // its columns.
    for (CalendarEntry const& entry : m_entries->entries())
        addCalendar(entry);
    m_copyButton->SetBitmapDisabled(theBitmapManager.getBitmap("calendar_relation_disabled_png"));
    m_removeButton->SetBitmapDisabled(theBitmapManager.getBitmap("calendar__minus_disabled_png"));
    m_copyButton->SetToolTip(_("Copy calendar"));
    // No row has been selected here, so this puts the dialog in its empty state: settings panel
    // and the copy, remove and default buttons disabled, days greyed.
    syncListSelection();
}

bool CalendarCreator::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                             wxSize const& size, long style)
{
    // CreateControls goes along as a callback, so createDialog decides at what point of building
    // the window the controls are made.
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void CalendarCreator::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const sides = new wxBoxSizer(wxHORIZONTAL);
    top->Add(sides, 1, wxGROW | wxALL, 5);

    auto* const listBox = new wxStaticBox(this, wxID_ANY, _("Available Calendars"));
    auto* const listSizer = new wxStaticBoxSizer(listBox, wxHORIZONTAL);
    sides->Add(listSizer, 1, wxGROW | wxALL, 5);
    // wxLC_EDIT_LABELS is what lets editLabel open a row for typing. With wxLC_SINGLE_SEL there is
    // at most one selected row, which getSelectedCalendar relies on when it asks for the first
    // one.
    m_list =
        new wxListCtrl(listBox, ID_LIST, wxDefaultPosition, listBox->ConvertDialogToPixels(wxSize(167, -1)),
                       wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxLC_EDIT_LABELS);
    listSizer->Add(m_list, 1, wxGROW | wxALL, 5);
    // The one column is as wide as the list, whatever width the list is given.
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the list control handle its own resizing as well. The column count is tested
        // because a size event can arrive before the constructor has inserted the column.
        event.Skip();
        if (m_list->GetColumnCount() > 0)
            m_list->SetColumnWidth(0, m_list->GetClientSize().GetWidth() - 2);
    });
    auto* const listButtons = new wxBoxSizer(wxVERTICAL);
    listSizer->Add(listButtons, 0, wxALIGN_TOP | wxALL, 0);
    m_addButton = new wxBitmapButton(listBox, ID_ADD, theBitmapManager.getBitmap("calendar__plus_png"));
    m_addButton->SetToolTip(_("Add Calendar"));
    listButtons->Add(m_addButton, 0, wxALL, 3);
    m_copyButton = new wxBitmapButton(listBox, ID_COPY, theBitmapManager.getBitmap("calendar_relation_png"));
    listButtons->Add(m_copyButton, 0, wxALL, 3);
    m_removeButton =
        new wxBitmapButton(listBox, ID_REMOVE, theBitmapManager.getBitmap("calendar__minus_png"));
    m_removeButton->SetToolTip(_("Remove Calendar"));
    listButtons->Add(m_removeButton, 0, wxALL, 3);
    m_defaultButton = new wxButton(listBox, ID_SET_DEFAULT, _("Set as Default"));
    listButtons->Add(m_defaultButton, 0, wxALL, 3);

    // All the settings controls are descendants of this panel, so syncListSelection can disable
    // them together by disabling the panel. Its proportion of 0 in the sizer, against 1 for the
    // list's side, gives spare width to the list.
    m_settingsPanel = new wxPanel(this, ID_SETTINGS_PANEL);
    sides->Add(m_settingsPanel, 0, wxGROW | wxALL, 5);
    auto* const settingsBox = new wxStaticBox(m_settingsPanel, wxID_ANY, _("Calendar Settings"));
    auto* const settings = new wxStaticBoxSizer(settingsBox, wxVERTICAL);
    m_settingsPanel->SetSizer(settings);
    auto* const nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(settingsBox, wxID_STATIC, _("Name:")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 5);
    m_nameCtrl = new wxTextCtrl(settingsBox, ID_NAME, wxString());
    nameRow->Add(m_nameCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    settings->Add(nameRow, 0, wxGROW, 0);

    // The month view opens on the program's today, which tests pin.
    m_month = new wxGenericCalendarCtrl(settingsBox, ID_MONTH, wx_from_ptime(pt::ptime(schedule::today())),
                                        wxDefaultPosition, wxDefaultSize,
                                        wxCAL_SEQUENTIAL_MONTH_SELECTION | wxBORDER_THEME, "CalendarCtrl");
    m_month->SetHeaderColours(m_month->GetForegroundColour(), m_month->GetBackgroundColour());
    // The normal font must be read before the control itself is turned bold. Both are kept because
    // markCalendarNonWorks gives each day of the month one or the other.
    m_normalFont = m_month->GetFont();
    m_boldFont = m_normalFont;
    m_boldFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_month->SetFont(m_boldFont);
    settings->Add(m_month, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* const dayRow = new wxBoxSizer(wxHORIZONTAL);
    m_dayButton = new wxButton(settingsBox, ID_DAY, _("Set as Non-Work"));
    dayRow->Add(m_dayButton, 1, wxALL, 3);
    m_repeatButton = new wxButton(settingsBox, ID_REPEAT, _("Repeat..."));
    dayRow->Add(m_repeatButton, 0, wxALL, 3);
    settings->Add(dayRow, 0, wxGROW, 0);

    auto* const weekBox = new wxStaticBox(settingsBox, wxID_ANY, _("Work Days"));
    auto* const week = new wxStaticBoxSizer(weekBox, wxVERTICAL);
    // Four columns, so the seven boxes stand in a row of four, Sunday to Wednesday, and a row of
    // three.
    auto* const weekGrid = new wxGridSizer(4, 2, 0);
    char const* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    // The position in this array is the weekday number used throughout the dialog, 0 for Sunday to
    // 6 for Saturday. The ids from ID_SUNDAY to ID_SATURDAY must be consecutive and in the same
    // order: Wednesday is box 3 with id ID_SUNDAY + 3, and its click handler passes 3.
    for (int day = 0; day < 7; ++day) {
        m_weekdays[static_cast<std::size_t>(day)] =
            new wxCheckBox(weekBox, ID_SUNDAY + day, wxGetTranslation(names[day]));
        weekGrid->Add(m_weekdays[static_cast<std::size_t>(day)], 0, wxALL, 3);
    }
    week->Add(weekGrid, 0, wxGROW, 0);
    settings->Add(week, 0, wxGROW | wxALL, 5);

    auto* const hoursBox = new wxStaticBox(settingsBox, wxID_ANY, _("Working Hours"));
    auto* const hours = new wxStaticBoxSizer(hoursBox, wxVERTICAL);
    m_hoursList = new wxListCtrl(hoursBox, ID_HOURS_LIST, wxDefaultPosition,
                                 hoursBox->ConvertDialogToPixels(wxSize(-1, 70)), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_hoursList->InsertColumn(0, _("Day"));
    m_hoursList->InsertColumn(1, _("Hours"));
    // The row number is the weekday, with no item data to say so. These rows must therefore stay
    // in this order: setWorkingHours and syncWorkingHours use the selected row directly as an
    // index into the week's hours.
    for (int day = 0; day < 7; ++day)
        m_hoursList->InsertItem(day, wxGetTranslation(names[day]));
    m_hoursList->SetColumnWidth(0, hoursBox->ConvertDialogToPixels(wxSize(45, -1)).GetWidth());
    m_hoursList->SetColumnWidth(1, hoursBox->ConvertDialogToPixels(wxSize(110, -1)).GetWidth());
    hours->Add(m_hoursList, 1, wxGROW | wxALL, 3);
    auto* const hoursRow = new wxBoxSizer(wxHORIZONTAL);
    m_hoursCtrl = new wxTextCtrl(hoursBox, ID_HOURS, wxString());
    m_hoursCtrl->SetToolTip(_("Working hours of the selected day, for example 08:00-12:00, 13:00-17:00"));
    hoursRow->Add(m_hoursCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_setHoursButton = new wxButton(hoursBox, ID_SET_HOURS, _("Set Hours"));
    hoursRow->Add(m_setHoursButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    hours->Add(hoursRow, 0, wxGROW, 0);
    // The working hours take the height the settings have to spare: their list shows more days.
    settings->Add(hours, 1, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

// Appends a row for the entry and returns its position. The entry's id is stored as item data,
// since positions shift when a row is deleted: with ids 4, 7 and 9 in rows 0 to 2, deleting row 1
// moves id 9 to row 1, and itemOf(9) still finds it.
long CalendarCreator::addCalendar(CalendarEntry const& entry)
{
    long const index = m_list->InsertItem(m_list->GetItemCount(), wxString::FromUTF8(entry.working->name()),
                                          m_entries->isDefault(entry) ? kDefaultImage : kPlainImage);
    m_list->SetItemData(index, entry.id);
    // The resize handler does nothing while the list has no column, so the width is also set here.
    // A new row can bring up the scroll bar too, which narrows the client area.
    m_list->SetColumnWidth(0, m_list->GetClientSize().GetWidth() - 2);
    return index;
}

// Searches the whole list for the row with this id as its data; -1 when there is none.
long CalendarCreator::itemOf(long entryId) const
{
    return m_list->FindItem(-1, static_cast<wxUIntPtr>(entryId));
}

// Null when no row is selected, which callers must test for. The pointer leads into m_entries, so
// OnDeleteClick takes the id out of it before it removes the entry.
CalendarEntry const* CalendarCreator::getSelectedCalendar() const
{
    long const item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item == -1)
        return nullptr;
    return m_entries->find(static_cast<long>(m_list->GetItemData(item)));
}

// The calendar that edits go to, or null without a selection. Changes to it show in the dialog at
// once, but OnOkClick is what hands them to the activity manager.
schedule::Calendar* CalendarCreator::selectedWorking() const
{
    CalendarEntry const* const entry = getSelectedCalendar();
    return entry != nullptr ? entry->working.get() : nullptr;
}

// The day picked in the month view, or the program's today if the control holds no valid date, so
// callers get a real date. It also tells markCalendarNonWorks which month is on show.
gr::date CalendarCreator::selectedDay() const
{
    pt::ptime const day = ptime_from_wx(m_month->GetDate());
    return day.is_special() ? schedule::today() : day.date();
}

pt::time_period CalendarCreator::getSelectedPeriod() const
{
    return day_period(selectedDay());
}

// Brings everything outside the list in line with the selected row, including the case of no
// selection. Call it after any change of selection or of the default calendar. Remove and Set as
// Default are disabled for the default calendar, which may not be deleted and is the default
// already.
void CalendarCreator::syncListSelection()
{
    CalendarEntry const* const entry = getSelectedCalendar();
    if (entry != nullptr) {
        m_settingsPanel->Enable(true);
        bool const changeable = !m_entries->isDefault(*entry);
        m_removeButton->Enable(changeable);
        m_defaultButton->Enable(changeable);
        // A value change: the text event renames the copy to the name it has.
        m_nameCtrl->SetValue(wxString::FromUTF8(entry->working->name()));
        syncWeekdaySettings(entry->working.get());
        m_copyButton->Enable(true);
    } else {
        m_settingsPanel->Enable(false);
        m_removeButton->Enable(false);
        m_defaultButton->Enable(false);
        m_copyButton->Enable(false);
        // ChangeValue sends no text event, unlike the SetValue above: there is no calendar to
        // rename here.
        m_nameCtrl->ChangeValue(wxString());
        syncWeekdaySettings(nullptr);
    }
    markCalendarNonWorks();
    syncDateSelection();
}

// Reads the selection from the list rather than from the event, so selecting and deselecting a row
// can share the same refresh.
void CalendarCreator::OnListSelected(wxListEvent& event)
{
    syncListSelection();
    event.Skip();
}

void CalendarCreator::OnListDeselected(wxListEvent& event)
{
    syncListSelection();
    event.Skip();
}

void CalendarCreator::OnListEndLabelEdit(wxListEvent& event)
{
    if (!event.IsEditCancelled()) {
        // Vetoing a refused name puts the old label back in the row. After a successful rename the
        // name field is set with ChangeValue, as a text event would start the same rename again.
        if (changeCalendarName(event.GetLabel()))
            m_nameCtrl->ChangeValue(event.GetLabel());
        else
            event.Veto();
    }
    event.Skip();
}

// Renames the selected working calendar and its row; false, with the old name kept, for an empty
// name or without a selection. A name another calendar already has is accepted here, and OnOkClick
// looks for duplicates. That way a name can pass through another one's while it is being typed.
bool CalendarCreator::changeCalendarName(wxString const& name)
{
    if (name.empty()) {
        showMessageBox(_("Calendars must have a name."), _("Change Calendar Name"), wxOK | wxICON_ERROR,
                       this);
        return false;
    }
    CalendarEntry const* const entry = getSelectedCalendar();
    if (entry == nullptr)
        return false;
    rename_calendar(*entry->working, name.utf8_string());
    m_list->SetItemText(itemOf(entry->id), name);
    return true;
}

void CalendarCreator::OnCalendarNameTextUpdated(wxCommandEvent& event)
{
    // An emptied field keeps the last name: the user is still typing.
    wxString const name = m_nameCtrl->GetValue();
    // The test has to be made here, since changeCalendarName answers an empty name with a message
    // box, which would pop up whenever the field is cleared.
    if (!name.empty())
        changeCalendarName(name);
    event.Skip();
}

void CalendarCreator::OnAddClick(wxCommandEvent&)
{
    long const item = addCalendar(m_entries->add("New Calendar"));
    // The new row is selected before the sync, because the sync takes its calendar from the
    // selection. The label editor opens last, once the settings show the new calendar.
    m_list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    syncListSelection();
    editLabel(item);
}

void CalendarCreator::OnCopyClick(wxCommandEvent&)
{
    CalendarEntry const* const source = getSelectedCalendar();
    if (source == nullptr)
        return;
    CalendarEntry const* const copy = m_entries->copy(source->id);
    if (copy == nullptr)
        return;
    long const item = addCalendar(*copy);
    m_list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    syncListSelection();
    editLabel(item);
}

void CalendarCreator::editLabel(long item)
{
    // The label's editor belongs on screen; a list nobody sees has no label to type into.
    if (m_list->IsShownOnScreen())
        m_list->EditLabel(item);
}

void CalendarCreator::OnDeleteClick(wxCommandEvent&)
{
    CalendarEntry const* const entry = getSelectedCalendar();
    if (entry == nullptr)
        return;
    // The button is disabled for the default calendar, and the rule is checked again here before
    // anything is deleted.
    if (m_entries->isDefault(*entry)) {
        showMessageBox(
            _("The default calendar can't be removed, please set a different calendar as the default "
              "calendar first."),
            _("Error Deleting Calendar"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Row and id are read while the entry still exists. The row goes before the entry, so that a
    // selection event sent during the deletion still finds an entry behind each row.
    long const item = itemOf(entry->id);
    long const id = entry->id;
    m_list->DeleteItem(item);
    m_entries->remove(id);
    m_list->Arrange();
    syncListSelection();
}

void CalendarCreator::OnSetDefaultClick(wxCommandEvent&)
{
    CalendarEntry const* const entry = getSelectedCalendar();
    if (entry == nullptr)
        return;
    if (m_entries->isDefault(*entry)) {
        showMessageBox(_("The default calendar can't be the same calendar as the global calendar."),
                       _("Error Setting Default Calendar"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Must run before setDefault: isDefault still names the old default here, whose row gets the
    // plain icon back. Afterwards it would name the new one, and the old row would keep the
    // default icon.
    for (CalendarEntry const& other : m_entries->entries()) {
        if (m_entries->isDefault(other))
            m_list->SetItemImage(itemOf(other.id), kPlainImage);
    }
    m_list->SetItemImage(itemOf(entry->id), kDefaultImage);
    m_entries->setDefault(entry->id);
    syncListSelection();
}

// Checks all calendars before anything is written back: first for duplicate names, then for
// calendars without working time, given the project's data date. Returning without Skip keeps the
// dialog open for the user to correct them; Skip after writeBack lets the dialog's own OK handling
// close it.
void CalendarCreator::OnOkClick(wxCommandEvent& event)
{
    auto const duplicates = m_entries->duplicateNames();
    if (!duplicates.empty()) {
        showMessageBox(CalendarEntries::duplicateNamesMessage(duplicates), _("Cannot Modify Calendars"),
                       wxOK | wxICON_ERROR, this);
        return;
    }
    auto const closed = m_entries->withoutWorkingTime(m_storepoint->dataDate());
    if (!closed.empty()) {
        showMessageBox(CalendarEntries::withoutWorkingTimeMessage(closed), _("Cannot Modify Calendars"),
                       wxOK | wxICON_ERROR, this);
        return;
    }
    m_entries->writeBack(*m_storepoint->activityManager());
    event.Skip();
}

// ---- The month view

void CalendarCreator::markCalendarNonWorks()
{
    // The number of days comes from the date, so leap years are right: 29 for February 2016, 28
    // for February 2015.
    gr::date const shown = selectedDay();
    schedule::Calendar const* const calendar = selectedWorking();
    int const days = static_cast<int>(gr::gregorian_calendar::end_of_month_day(shown.year(), shown.month()));
    if (calendar != nullptr) {
        std::vector<bool> const nonWork = month_non_work_days(*calendar, shown.year(), shown.month());
        for (int day = 1; day <= days; ++day) {
            // Days count from 1 and the vector from 0, so day 1 reads element 0. A day beyond the
            // vector's end counts as working.
            bool const off = static_cast<std::size_t>(day - 1) < nonWork.size() &&
                             nonWork[static_cast<std::size_t>(day - 1)];
            // The control takes ownership of the attribute and frees the one it replaces. Working
            // days get one too, or they would keep the colour of the calendar or month shown
            // before.
            m_month->SetAttr(static_cast<std::size_t>(day),
                             new wxCalendarDateAttr(off ? kNonWorkText : *wxBLACK, wxNullColour, wxNullColour,
                                                    off ? m_boldFont : m_normalFont));
        }
        m_month->SetHeaderColours(m_month->GetForegroundColour(), m_month->GetBackgroundColour());
    } else {
        wxColour const grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        for (int day = 1; day <= days; ++day)
            m_month->SetAttr(static_cast<std::size_t>(day),
                             new wxCalendarDateAttr(grey, wxNullColour, wxNullColour, m_normalFont));
        m_month->SetHeaderColours(grey, m_month->GetBackgroundColour());
    }
    m_month->Refresh();
}

void CalendarCreator::syncDateSelection()
{
    schedule::Calendar const* const calendar = selectedWorking();
    if (calendar == nullptr)
        return;
    // The label names what a click would do, the opposite of the day's present state. Without a
    // calendar the label is left as it was, on a button that is disabled with its panel.
    bool const nonWork = calendar->interrupted(getSelectedPeriod(), schedule::Days);
    m_dayButton->SetLabel(nonWork ? _("Set as Workday") : _("Set as Non-Work"));
}

void CalendarCreator::syncWeekdaySettings(schedule::Calendar const* calendar)
{
    if (calendar == nullptr) {
        for (wxCheckBox* box : m_weekdays)
            box->SetValue(false);
        return;
    }
    // Setting a check box from code sends no click event, so this does not run the weekday
    // handlers and change the calendar it is reading.
    std::array<bool, 7> const working = working_weekdays(*calendar);
    for (std::size_t day = 0; day < 7; ++day)
        m_weekdays[day]->SetValue(working[day]);
    syncWorkingHours(calendar);
}

void CalendarCreator::syncWorkingHours(schedule::Calendar const* calendar)
{
    if (calendar == nullptr) {
        for (long day = 0; day < 7; ++day)
            m_hoursList->SetItem(day, 1, wxString());
        m_hoursCtrl->ChangeValue(wxString());
        return;
    }
    // The list puts the weekday setting before the hours: a day off reads "Non-work" even if it
    // has hours, and a working day without listed hours reads "All day". The field below gets the
    // plain hours text, which is empty for such an "All day" row.
    std::array<bool, 7> const working = working_weekdays(*calendar);
    auto const week = calendar_week_hours(*calendar);
    for (std::size_t day = 0; day < 7; ++day) {
        wxString text = working_hours_text(week[day]);
        if (!working[day])
            text = _("Non-work");
        else if (text.empty())
            text = _("All day");
        m_hoursList->SetItem(static_cast<long>(day), 1, text);
    }
    // With no day selected the field is left alone, so text already typed there survives the
    // refresh.
    long const row = m_hoursList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0 && row < 7)
        m_hoursCtrl->ChangeValue(working_hours_text(week[static_cast<std::size_t>(row)]));
}

void CalendarCreator::OnHoursSelected(wxListEvent& event)
{
    syncWorkingHours(selectedWorking());
    event.Skip();
}

// Replaces the hours of one day by reading the whole week, changing the selected row's element and
// setting the week again. With Tuesday selected, row 2, week[2] is replaced and the other six days
// go back as read. False, after a message, if no calendar or day is selected or the text cannot be
// parsed; the calendar is untouched then.
bool CalendarCreator::setWorkingHours()
{
    schedule::Calendar* const calendar = selectedWorking();
    long const row = m_hoursList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (calendar == nullptr || row < 0 || row >= 7) {
        showMessageBox(_("Select the day whose working hours to set."), _("Working Hours"),
                       wxOK | wxICON_ERROR, this);
        return false;
    }
    auto const times = parse_working_hours(m_hoursCtrl->GetValue());
    if (!times) {
        showMessageBox(working_hours_problem(), _("Working Hours"), wxOK | wxICON_ERROR, this);
        return false;
    }
    auto week = calendar_week_hours(*calendar);
    week[static_cast<std::size_t>(row)] = *times;
    set_calendar_week_hours(*calendar, week);
    syncWorkingHours(calendar);
    markCalendarNonWorks();
    return true;
}

void CalendarCreator::OnSetHoursClick(wxCommandEvent&)
{
    setWorkingHours();
}

void CalendarCreator::OnCalendarSelectionChanged(wxCalendarEvent& event)
{
    syncDateSelection();
    event.Skip();
}

void CalendarCreator::OnCalendarMonthChanged(wxCalendarEvent& event)
{
    // Day attributes belong to the day's number, not to a date, so the colours must be worked out
    // again for each month: day 7 is a Saturday in March 2015 but a Tuesday in April 2015.
    markCalendarNonWorks();
    event.Skip();
}

void CalendarCreator::toggleNonWork(gr::date const& day)
{
    schedule::Calendar* const calendar = selectedWorking();
    if (calendar == nullptr)
        return;
    toggle_non_work_day(*calendar, day);
    markCalendarNonWorks();
    syncListSelection();
}

void CalendarCreator::OnWorkNonWorkClick(wxCommandEvent&)
{
    toggleNonWork(selectedDay());
    syncWeekdaySettings(selectedWorking());
}

// Makes a weekday non-work if nonWork is true and a workday if false; returns whether the calendar
// was changed. Before turning a day off, the caller must have unchecked its box already, since the
// limit is checked by counting boxes and not by asking the calendar.
bool CalendarCreator::enableWeekday(int weekday, bool nonWork)
{
    schedule::Calendar* const calendar = selectedWorking();
    if (calendar == nullptr)
        return false;
    if (nonWork) {
        int unchecked = 0;
        for (wxCheckBox const* box : m_weekdays)
            unchecked += box->GetValue() ? 0 : 1;
        // With Monday the last box checked, clicking it leaves all seven unchecked and the change
        // is refused. With two boxes checked, unchecking one gives 6 and is allowed.
        if (unchecked == 7) {
            showMessageBox(
                _("Calendars can't have more than 6 of the 7 weekdays set as non-work.\nDoing so would "
                  "make it impossible for any activities with this calendar assigned to them to finish."),
                _("Error Changing Workday"), wxOK | wxICON_ERROR, this);
            return false;
        }
    }
    set_weekday_non_work(*calendar, weekday, nonWork);
    m_weekdays[static_cast<std::size_t>(weekday)]->SetValue(!nonWork);
    syncWorkingHours(calendar);
    markCalendarNonWorks();
    syncDateSelection();
    return true;
}

void CalendarCreator::onWeekdayClick(int weekday)
{
    wxCheckBox* const box = m_weekdays[static_cast<std::size_t>(weekday)];
    // The box has already changed when the click arrives, so nonWork equals the value it had
    // before. That is why a refused change is undone with SetValue(nonWork): a box just unchecked
    // gives true and is checked again.
    bool const nonWork = !box->GetValue();
    if (!enableWeekday(weekday, nonWork))
        box->SetValue(nonWork);
}

void CalendarCreator::OnWeekSundayClick(wxCommandEvent&)
{
    onWeekdayClick(0);
}

void CalendarCreator::OnWeekMondayClick(wxCommandEvent&)
{
    onWeekdayClick(1);
}

void CalendarCreator::OnWeekTuesdayClick(wxCommandEvent&)
{
    onWeekdayClick(2);
}

void CalendarCreator::OnWeekWednesdayClick(wxCommandEvent&)
{
    onWeekdayClick(3);
}

void CalendarCreator::OnWeekThursdayClick(wxCommandEvent&)
{
    onWeekdayClick(4);
}

void CalendarCreator::OnWeekFridayClick(wxCommandEvent&)
{
    onWeekdayClick(5);
}

void CalendarCreator::OnWeekSaturdayClick(wxCommandEvent&)
{
    onWeekdayClick(6);
}

void CalendarCreator::OnRepeatClick(wxCommandEvent&)
{
    schedule::Calendar* const calendar = selectedWorking();
    if (calendar == nullptr)
        return;
    gr::date const day = selectedDay();
    // A day already covered by a recurring rule opens that rule for editing; any other day starts
    // from a new monthly one. The new rule is not part of the calendar until the editor is closed
    // with OK.
    std::shared_ptr<schedule::NonWork> const covering = recurrence_covering(*calendar, day);
    std::shared_ptr<schedule::NonWork> const rule = covering ? covering : new_monthly_recurrence(day);
    // Asked before the editor is built, so that a rule it cannot show is logged and left in the
    // calendar as it is.
    if (!recurrence_settings_of(*rule, schedule::today())) {
        LOG(ERROR) << "The non-work rule on " << gr::to_iso_extended_string(day)
                   << " is of a kind the recurrence editor cannot show";
        return;
    }
    CalendarRecurrence editor(rule, this, 10000, _("Non-Work Recurrence"), wxDefaultPosition,
                              wxSize(267, 185), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    if (editor.ShowModal() == wxID_OK) {
        // The edited rule takes the place of the old one. Without the removal, the old rule would
        // go on marking its days as non-work beside the new one.
        if (covering)
            calendar->removeNonWork(covering);
        calendar->addNonWork(editor.rule());
    }
    markCalendarNonWorks();
    syncDateSelection();
}

wxBitmap CalendarCreator::GetBitmapResource(wxString const&)
{
    // Gives the null bitmap for whatever name is asked; the dialog's pictures come from
    // theBitmapManager instead.
    return wxNullBitmap;
}

wxIcon CalendarCreator::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

/*
 * Asks for the data date of a progress update and shows as a gauge how far along the schedule that
 * date lies. The constructor builds the controls first, then fills them from the view's project
 * and active storepoint; each change of the date runs updateProgressBar, which hands the
 * storepoint's dates to update_gauge. OK checks the date and lets the dialog close, after which
 * the caller reads the result through choice, so nothing in the project is written here.
 */
#include "manage/beginupdate.h"

#include <algorithm>
#include <limits>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/projectview.h"

wxIMPLEMENT_CLASS(BeginUpdateDlg, wxDialog);

wxBEGIN_EVENT_TABLE(BeginUpdateDlg, wxDialog)
    EVT_DATE_FIELD_CHANGED(BeginUpdateDlg::ID_DATE, BeginUpdateDlg::OnDataDateChanged)
    EVT_CHECKBOX(BeginUpdateDlg::ID_NEW_STOREPOINT, BeginUpdateDlg::OnCreateNewStorepointClick)
    EVT_BUTTON(wxID_OK, BeginUpdateDlg::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// Works for real times alone: a special value such as not-a-date-time has no distance from 1970,
// so update_gauge sorts those out before it calls this.
std::int64_t seconds_of(boost::posix_time::ptime const& time)
{
    return (time - boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1))).total_seconds();
}

} // namespace

UpdateGauge update_gauge(boost::posix_time::ptime const& projectStart, boost::posix_time::ptime const& latest,
                         boost::posix_time::ptime const& picked)
{
    UpdateGauge gauge;
    if (projectStart.is_special() || latest.is_special() || picked.is_special())
        return gauge;
    std::int64_t const start = seconds_of(projectStart);
    std::int64_t const range = seconds_of(latest) - start;
    // A date past the latest finish counts as the whole span, one before the start goes negative
    // and leaves the gauge disabled. With a span of 10 days, 864000 seconds, day 15 gives 864000
    // and day 5 gives 432000.
    std::int64_t const value = std::min(seconds_of(picked) - start, range);
    if (range < 0 || value < 0)
        return gauge;
    // The gauge counts in int; a schedule of more than some sixty years is shown in coarser steps.
    std::int64_t scale = 1;
    // Range and value are divided by the same scale, so their ratio holds up to rounding. A span
    // of 3,000,000,000 seconds exceeds the int limit of 2,147,483,647; one round makes the scale
    // 60 and the range 50,000,000.
    while (range / scale > std::numeric_limits<int>::max())
        scale *= 60;
    gauge.enabled = true;
    gauge.range = static_cast<int>(range / scale);
    gauge.value = static_cast<int>(value / scale);
    return gauge;
}

BeginUpdateDlg::BeginUpdateDlg() = default;

BeginUpdateDlg::BeginUpdateDlg(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                               wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    // Everything below writes into the controls, which CreateControls makes during this call.
    Create(parent, id, caption, pos, size, style);
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (project == nullptr || storepoint == nullptr)
        return;
    m_current->SetLabel(project->formatDateTime(storepoint->dataDate()));
    boost::posix_time::ptime const today(schedule::today());
    // Proposes the later of today and the current data date, so the default never lies on an
    // earlier day than the current one. With today 3 June and a data date of 10 June 17:00 the
    // picker shows 10 June.
    boost::posix_time::ptime shown = today;
    if (!storepoint->dataDate().is_special() && storepoint->dataDate() > today)
        shown = boost::posix_time::ptime(storepoint->dataDate().date());
    m_picker->SetValue(wx_from_ptime(shown));
    updateProgressBar();
    // The suggestion continues from the newest storepoint's name, which need not be the active
    // one; ChangeValue sets it without a text event.
    if (auto const newest = project->getNewestStorepoint())
        m_name->ChangeValue(project->nextStorepointNameInSequence(newest->name()));
}

bool BeginUpdateDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                            wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                        "BeginUpdateDlg");
}

void BeginUpdateDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    m_gauge = new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxSize(-1, ConvertDialogToPixels(wxSize(0, 6)).y),
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gauge->SetValue(0);
    top->Add(m_gauge, 0, wxGROW | wxALL, 5);

    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Update data date to:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_picker = new DateField(this, ID_DATE, wxDateTime::Today());
    grid->Add(m_picker, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Current data date:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_current = new wxStaticText(this, wxID_STATIC, _("<data date>"));
    grid->Add(m_current, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(grid, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);

    m_newStorepoint = new wxCheckBox(this, ID_NEW_STOREPOINT, _("Create new storepoint"));
    m_newStorepoint->SetValue(true);
    top->Add(m_newStorepoint, 0, wxALL, 5);
    auto* const nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_STATIC, _("Name")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_name = new wxTextCtrl(this, ID_NAME, wxEmptyString);
    nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(nameRow, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("Begin &Update")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void BeginUpdateDlg::updateProgressBar()
{
    // Without a storepoint the gauge keeps what it shows.
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (storepoint == nullptr)
        return;
    wxDateTime const picked = m_picker->GetValue();
    // An invalid date becomes a default ptime, which is not-a-date-time, and update_gauge answers
    // that with a disabled gauge.
    boost::posix_time::ptime const chosen = picked.IsValid() ? ptime_from_wx(picked) : boost::posix_time::ptime();
    UpdateGauge const gauge =
        update_gauge(storepoint->getProjectStart(), storepoint->activityManager()->getLatestDate(), chosen);
    m_gauge->Enable(gauge.enabled);
    // The range goes first, because a gauge takes no value above its range.
    m_gauge->SetRange(gauge.range);
    m_gauge->SetValue(gauge.value);
}

void BeginUpdateDlg::OnDataDateChanged(wxCommandEvent&) { updateProgressBar(); }

// Unticking the box greys out the name but keeps its text, which choice returns all the same.
void BeginUpdateDlg::OnCreateNewStorepointClick(wxCommandEvent&) { m_name->Enable(m_newStorepoint->GetValue()); }

void BeginUpdateDlg::OnOkClick(wxCommandEvent& event)
{
    // Returning without Skip keeps the event from the dialog's own OK handling, so the dialog
    // stays open.
    if (!m_picker->holdsDate()) {
        showMessageBox(m_picker->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        m_picker->SetFocus();
        return;
    }
    // Progress recorded up to a day before the work began is rarely meant (a year mistyped, a date picked a
    // page too far back): asked, and No leaves the dialog open on the date.
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (project != nullptr && storepoint != nullptr) {
        boost::posix_time::ptime const start = storepoint->getProjectStart();
        boost::posix_time::ptime const chosen = choice().dataDate;
        // Calendar days are compared, since the picked date is at midnight: with a start on 3 June
        // at 08:00, picking 3 June would otherwise count as earlier and raise the question.
        if (!start.is_special() && !chosen.is_special() && chosen.date() < start.date()) {
            wxString const question =
                wxString::Format(_("The new data date, %s, lies before the project's start, %s: progress "
                                   "would be recorded for "
                                   "days before the work began.\n\nBegin the update with this data date?"),
                                 project->formatDateTime(chosen), project->formatDateTime(start));
            if (showMessageBox(question, _("Update"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) !=
                wxYES) {
                m_picker->SetFocus();
                return;
            }
        }
    }
    // Lets wxDialog handle OK and end the dialog.
    event.Skip();
}

BeginUpdateChoice BeginUpdateDlg::choice() const
{
    // The data date keeps its default when the picker holds no valid date; a valid one loses its
    // time of day.
    BeginUpdateChoice result;
    wxDateTime const picked = m_picker->GetValue();
    if (picked.IsValid())
        result.dataDate = boost::posix_time::ptime(ptime_from_wx(picked).date());
    result.newStorepoint = m_newStorepoint->GetValue();
    result.name = m_name->GetValue();
    return result;
}

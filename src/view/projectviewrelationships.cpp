// The relationship panes of the view: the predecessor and successor panes, and lagging a relationship's
// successor until a date, which the chart's context menu and the panes ask for.

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "commands/relationshipmanipcommand.h"
#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/editrelationships.h"
#include "editing/predsuccpanel.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// The view's own date question while no date picker is installed: a calendar control and OK, Cancel.
boost::optional<boost::posix_time::ptime> ask_date(wxWindow* parent, wxString const& caption,
                                                   wxString const& prompt, boost::posix_time::ptime const& initial)
{
    wxDialog dialog(parent, wxID_ANY, caption);
    auto* const top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(&dialog, wxID_STATIC, prompt), 0, wxALL, 6);
    wxDateTime shown = wxDateTime::Today();
    // A special time, such as not-a-date-time, has no calendar day to show, so the field then
    // keeps today.
    if (!initial.is_special()) {
        // The toolkit counts months from 0 and the date library from 1: 5 March goes in as month
        // 2, and the return below adds the 1 back.
        boost::gregorian::date const day = initial.date();
        shown = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day.day()),
                           static_cast<wxDateTime::Month>(day.month() - 1), static_cast<int>(day.year()));
    }
    auto* const picker = new DateField(&dialog, wxID_ANY, shown);
    top->Add(picker, 0, wxGROW | wxALL, 6);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxGROW | wxALL, 6);
    dialog.SetSizerAndFit(top);
    dialog.Bind(
        wxEVT_BUTTON,
        [&dialog, picker](wxCommandEvent& event) {
            // Returning without Skip keeps the dialog's own OK handling from running, so the
            // dialog stays open until the field holds a date.
            if (!picker->holdsDate()) {
                showMessageBox(picker->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, &dialog);
                return;
            }
            event.Skip();
        },
        wxID_OK);
    if (dialog.ShowModal() != wxID_OK || !picker->holdsDate())
        return boost::none;
    wxDateTime const picked = picker->GetValue();
    // No time of day is given, so the result is midnight at the start of the picked day.
    return boost::posix_time::ptime(boost::gregorian::date(picked.GetYear(), picked.GetMonth() + 1, picked.GetDay()));
}

} // namespace

// Hands out a reference to the one shared prompt, so a caller can install a picker by assigning to
// it. While it is empty, onContextLagTo falls back to ask_date.
LagDatePrompt& lagDatePrompt()
{
    static LagDatePrompt prompt;
    return prompt;
}

void ProjectView::createRelationshipPanes()
{
    wxWindow* const managed = getManagedWindow();
    // The flag tells the two panels apart: true for predecessors, false for successors. Both are
    // children of the managed window, which destroys them with itself.
    m_predecessorsPanel = new PredSuccPanel(this, true, managed);
    m_successorsPanel = new PredSuccPanel(this, false, managed);
}

void ProjectView::syncRelationshipPanes()
{
    if (m_predecessorsPanel != nullptr)
        m_predecessorsPanel->syncFromData();
    if (m_successorsPanel != nullptr)
        m_successorsPanel->syncFromData();
}

wxCommandProcessor* ProjectView::paneCommandProcessor()
{
    return projectDocument() != nullptr ? projectDocument()->GetCommandProcessor() : nullptr;
}

wxWindow* ProjectView::paneDialogParent() { return m_frame; }

// Runs the context menu's handler directly, so the dialog has closed and any command has run
// before this returns. The caller gets the relationship as it now stands, or the one passed in if
// nothing was changed. The context relationship stays replaced afterwards.
Relationship ProjectView::lagRelationshipTo(Relationship const& relationship)
{
    m_contextRelationship = relationship;
    wxCommandEvent event(wxEVT_MENU, ID_CONTEXT_LAG_TO);
    onContextLagTo(event);
    return m_contextRelationship;
}

void ProjectView::onContextChangeRelationship(wxCommandEvent&)
{
    if (m_contextRelationships.empty())
        return;
    EditRelationships dialog(this, m_contextRelationships, m_frame);
    dialog.ShowModal();
}

void ProjectView::onContextLagTo(wxCommandEvent&)
{
    // A copy, because the member is overwritten at the end while the command needs the
    // relationship as it was before.
    Relationship const old = m_contextRelationship;
    Storepoint* const storepoint = activeStorepoint();
    if (old.getPredecessor() == nullptr || old.getSuccessor() == nullptr || storepoint == nullptr)
        return;
    ActivityManager const& activities = *storepoint->activityManager();
    // The lag is counted from the predecessor's end named first in the type: its start for
    // start-to-start and start-to-finish, otherwise its finish.
    bool const fromStart = old.getType() == Relationship::StartToStart || old.getType() == Relationship::StartToFinish;
    boost::posix_time::ptime const from =
        fromStart ? old.getPredecessor()->getCurrentStart() : old.getPredecessor()->getCurrentFinish();
    // The picker starts on the successor's end that the relationship drives; a finish is placed at the end
    // of the picked day.
    bool const toStart = old.getType() == Relationship::StartToStart || old.getType() == Relationship::FinishToStart;
    boost::posix_time::ptime const initial =
        toStart ? old.getSuccessor()->getCurrentStart() : old.getSuccessor()->getCurrentFinish();
    LagDatePrompt const& prompt = lagDatePrompt();
    auto chosen = prompt ? prompt(m_frame, _("Lag To..."), _("Lag successor until"), initial)
                         : ask_date(m_frame, _("Lag To..."), _("Lag successor until"), initial);
    // Special times can't be measured, so a predecessor without a usable date ends the request
    // just as a cancelled dialog does.
    if (!chosen || from.is_special() || chosen->is_special())
        return;
    // With ask_date, picking 10 March gives 10 March 00:00; for a finish this becomes 11 March
    // 00:00, so the working time of the 10th counts towards the lag.
    if (!toStart)
        *chosen += boost::gregorian::days(1);
    // The lag is measured in the successor's calendar, so days that calendar doesn't work add
    // nothing to it.
    auto const calendar = activities.assignedCalendar(old.getSuccessor());
    if (!calendar)
        return;
    schedule::BaseUnit const unit = projectManager()->baseUnit();
    // The span is always measured from the earlier time to the later, and the sign is put back
    // below. A date 3 working units before the predecessor's end is measured as 3 and stored as
    // -3.
    schedule::BaseSpan lag = *chosen >= from ? calendar->workingUnitsBetween(from, *chosen, unit)
                                             : calendar->workingUnitsBetween(*chosen, from, unit);
    if (*chosen < from)
        lag.count = -lag.count;
    Relationship changed = old;
    changed.m_lag = lag;
    // Picking a date that gives the existing lag leaves no empty step in the undo history.
    if (changed == old)
        return;
    wxCommandProcessor* const processor = paneCommandProcessor();
    if (processor != nullptr && processor->Submit(new RelationshipManipCommand(old, changed, this), true)) {
        // Read back from the activity manager so that the context, and through it
        // lagRelationshipTo's result, holds the stored relationship. If the lookup finds none, the
        // context keeps the old one.
        if (auto const now = activities.getRelationship(changed.getPredecessor(), changed.getSuccessor(),
                                                        changed.getType()))
            m_contextRelationship = *now;
    }
}

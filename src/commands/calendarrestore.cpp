/*
 * Gives activities their calendars while the schedule still lists them, and gathers the refusals
 * so one message can report them together. The caller runs assign for each activity and then tell
 * once.
 */
#include "commands/calendarrestore.h"

#include <glog/logging.h>
#include <wx/translation.h>

#include "commands/commandcontext.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"

bool CalendarRestore::assign(Activity const* activity, std::shared_ptr<schedule::Calendar> const& calendar)
{
    // A missing activity or calendar is refused without a note, so it does not appear in the
    // message.
    if (activity == nullptr || !calendar)
        return false;
    if (m_manager.hasCalendar(calendar))
        return m_manager.assignCalendar(activity, calendar);
    std::shared_ptr<schedule::Calendar> const current = m_manager.assignedCalendar(activity);
    // Holds names instead of pointers, so the message can still be built if the activity or a
    // calendar goes before tell runs. The kept name is empty when no calendar is assigned.
    Kept kept{activity->getId(), calendar->name(), current ? current->name() : std::string()};
    LOG(WARNING) << "Activity " << kept.activity.utf8_string() << " keeps the calendar '" << kept.kept
                 << "': the calendar '" << kept.removed << "' is no longer in the schedule";
    m_kept.push_back(std::move(kept));
    return false;
}

void CalendarRestore::tell(CommandContext* context) const
{
    if (context == nullptr || m_kept.empty())
        return;
    wxString text =
        _("A calendar that has been removed cannot be given back to an activity. These activities "
          "keep the calendar they are on:\n");
    for (Kept const& each : m_kept)
        text << "\n"
             << wxString::Format(_("%s keeps \"%s\" (\"%s\" was removed)"), each.activity,
                                 wxString::FromUTF8(each.kept), wxString::FromUTF8(each.removed));
    context->showMessage(text, _("Calendar Removed"), CommandContext::MessageParent::Frame);
}

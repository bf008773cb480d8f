#pragma once

#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"

class CommandContext;

// Records progress as if every activity had run as scheduled up to the date, which becomes the data date.
// Undo puts back every activity and both data dates as they were when the command was built.
class UpdateOnSchedCommand : public wxCommand {
public:
    UpdateOnSchedCommand(CommandContext* context, boost::posix_time::ptime const& date);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    boost::posix_time::ptime m_newDataDate;
    boost::posix_time::ptime m_oldDataDate;
    boost::posix_time::ptime m_oldProposedDataDate;
    std::vector<Activity> m_oldActivities;
    BoundSchedule m_schedule;
};

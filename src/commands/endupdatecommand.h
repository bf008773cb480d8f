#pragma once

#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class Storepoint;

// Ends a progress update: the proposed data date becomes the storepoint's data date. Undo goes back into
// the update with the snapshot taken at its beginning, so that cancelling it afterwards still restores the
// schedule as it was before the update.
class EndUpdateCommand : public wxCommand {
public:
    explicit EndUpdateCommand(CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    boost::posix_time::ptime m_previousDataDate;
    std::shared_ptr<Storepoint> m_snapshot;
    boost::uuids::uuid m_branch{};
    BoundSchedule m_schedule;
};

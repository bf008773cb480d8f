/*
 * Declares an undoable edit that carries full before and after copies of its activities, so doing
 * and undoing are the same write with a different set.
 */
#pragma once

#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "document/projectcommandprocessor.h"
#include "model/activity.h"
#include "model/userdefined.h"

class CommandContext;

// Sets one user-defined field to one value on several activities, or clears it on them.
class ActivityUDFManipCommand : public wxCommand, public FindsNothingToChange {
public:
    ActivityUDFManipCommand(std::vector<Activity const*> const& activities, boost::uuids::uuid const& field,
                            UserDefinedValue const& value, CommandContext* context);
    ActivityUDFManipCommand(std::vector<Activity const*> const& activities, boost::uuids::uuid const& field,
                            CommandContext* context);

    bool Do() override;
    bool Undo() override;
    bool foundNothingToChange() const override { return m_foundNothingToChange; }

private:
    bool writeBack(std::vector<Activity> const& snapshots);

    // Parallel to m_new: the same index is the same activity before and after the edit.
    std::vector<Activity> m_old;
    std::vector<Activity> m_new;
    CommandContext* m_context;
    BoundSchedule m_schedule;
    // Set afresh by each Do; it tells a Do that had no change to make from one that lost its
    // schedule.
    bool m_foundNothingToChange = false;
};

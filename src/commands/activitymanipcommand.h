#pragma once

#include <memory>
#include <unordered_map>

#include <boost/container_hash/hash.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/networklinefollow.h"
#include "commands/relationshipretyping.h"
#include "document/projectcommandprocessor.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"

class CommandContext;

namespace schedule {
class Calendar;
}

// The undoable edit of one activity's own data, optionally with its calendar and code values. A change of
// type re-types or removes the relationships the new type does not allow; the hint says whether the views
// must reorganise or reschedule.
class ActivityManipCommand : public wxCommand, public FindsNothingToChange {
public:
    using CodeValues = std::unordered_map<wxString, wxString, boost::hash<wxString>>;

    ActivityManipCommand(Activity const* activity, CommandContext* context);

    void setNewActivityData(Activity const& data) { m_new = data; }
    // useDefault drops the activity's own calendar; otherwise a non-empty calendar is assigned.
    void setNewCalendar(bool useDefault, std::shared_ptr<schedule::Calendar> const& calendar);
    void setNewAssignedCodeValues(CodeValues const& codeToValue) { m_newCodeValues = codeToValue; }

    bool isReorganizeNecessary() const;
    bool isRescheduleNecessary() const;

    bool Do() override;
    bool Undo() override;
    bool foundNothingToChange() const override { return m_foundNothingToChange; }

private:
    unsigned hint() const;
    bool changesNothing(ActivityManager const& manager, Activity const* stored) const;
    ActivityManager::CodeValueMap newCodeValues() const;

    Activity m_old;
    Activity m_new;
    CodeValues m_newCodeValues;
    ActivityManager::CodeValueMap m_createdCodeValues;
    // The activity's code assignments before Do, which new code values may have replaced.
    ActivityManager::CodeValueMap m_oldCodeValues;
    bool m_oldUsesDefault = true;
    bool m_useDefault = false;
    std::shared_ptr<schedule::Calendar> m_oldCalendar;
    std::shared_ptr<schedule::Calendar> m_newCalendar;
    RelationshipRetyping m_retyping;
    NetworkLineFollow m_lines;
    CommandContext* m_context;
    BoundSchedule m_schedule;
    bool m_foundNothingToChange = false;
    // The layout's sort keys, read when Do runs, decide the hint in Do and Undo alike.
    std::vector<SortColumn> m_sortKeys;
};

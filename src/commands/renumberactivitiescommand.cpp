/*
 * Renames a set of activities, found by uuid, in one undoable step. The constructor records the
 * current IDs and, for each layout on the same storepoint, the network lines before and after the
 * change. Do checks that the new IDs cannot collide and then shares apply with Undo, which runs
 * the same two-pass renaming with the other ID map and the other line snapshot.
 */
#include "commands/renumberactivitiescommand.h"

#include <random>

#include <boost/optional.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

constexpr char const* renumberActivitiesCommandName = "renumber activities command";

// Builds 24 random letters and 7 digits, 31 characters, and draws again until the manager does not
// hold the ID and Activity::splitId accepts it.
wxString temporaryId(ActivityManager const& manager)
{
    static char const letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static char const digits[] = "1234567890";
    std::random_device source;
    std::uniform_int_distribution<int> letter(0, 51);
    std::uniform_int_distribution<int> digit(0, 9);
    while (true) {
        std::string id;
        for (int i = 0; i < 24; ++i)
            id += letters[letter(source)];
        for (int i = 0; i < 7; ++i)
            id += digits[digit(source)];
        wxString const text = wxString::FromUTF8(id);
        wxString prefix;
        unsigned number = 0;
        if (!manager.hasActivity(text) && Activity::splitId(text, prefix, number))
            return text;
    }
}

} // namespace

RenumberActivitiesCommand::RenumberActivitiesCommand(CommandContext* context, IdMap newIds)
    : wxCommand(true, "Renumber Activities"), m_context(context), m_newIds(std::move(newIds))
{
    // When no schedule resolves here, m_oldIds stays empty and Do finds no change to make.
    Schedule const schedule = m_schedule.resolve(context, renumberActivitiesCommandName);
    if (!schedule)
        return;
    for (auto const& entry : m_newIds) {
        boost::optional<Activity const*> const activity = schedule.manager->getActivity(entry.first);
        // An activity not found gets a placeholder from the first eight characters of its uuid:
        // 1b4e28ba-... gives MissingID1b4e28ba.
        m_oldIds[entry.first] =
            activity ? (*activity)->getId()
                     : wxString("MissingID") + wxString(boost::uuids::to_string(entry.first).substr(0, 8));
    }
    for (auto const& layout : schedule.project->layouts()) {
        if (layout->getActiveStorepoint() != schedule.storepoint)
            continue;
        Lines lines{layout, layout->networkLines, layout->networkLines};
        for (auto const& entry : m_newIds) {
            auto const found = lines.after.find(m_oldIds[entry.first]);
            if (found != lines.after.end())
                lines.after.erase(found);
        }
        for (auto const& entry : m_newIds) {
            // Reads from the untouched snapshot, since the entry is already gone from the one
            // being built.
            auto const found = lines.before.find(m_oldIds[entry.first]);
            if (found != lines.before.end())
                lines.after[entry.second] = found->second;
        }
        m_lines.push_back(lines);
    }
}

void RenumberActivitiesCommand::renumber(ActivityManager& manager, IdMap const& ids) const
{
    std::unordered_map<boost::uuids::uuid, wxString, boost::hash<boost::uuids::uuid>> temporary;
    for (auto const& entry : ids) {
        boost::optional<Activity const*> const activity = manager.getActivity(entry.first);
        if (!activity)
            continue;
        // Once every activity found has left its ID for a temporary one, the second loop can give
        // out IDs that belonged to others in the set, in whatever order the map yields them.
        wxString const id = temporaryId(manager);
        Activity copy = **activity;
        wxString const current = copy.getId();
        copy.setId(id);
        // The second argument is the ID under which the manager still holds the activity; the copy
        // carries the new one.
        manager.setActivity(copy, current);
        temporary[entry.first] = id;
    }
    for (auto const& entry : ids) {
        boost::optional<Activity const*> const activity = manager.getActivity(entry.first);
        if (!activity)
            continue;
        Activity copy = **activity;
        copy.setId(entry.second);
        manager.setActivity(copy, temporary[entry.first]);
    }
}

bool RenumberActivitiesCommand::apply(IdMap const& ids, bool forward, char const* reason)
{
    Schedule const schedule = m_schedule.resolve(m_context, renumberActivitiesCommandName);
    if (!schedule)
        return false;
    renumber(*schedule.manager, ids);
    for (Lines const& lines : m_lines) {
        // Layouts are held weakly, so one that no longer exists is passed over.
        if (std::shared_ptr<LayoutData> const layout = lines.layout.lock())
            layout->replaceNetworkLines(forward ? lines.after : lines.before);
    }
    modifyAndUpdate(m_context, 0x180C, reason);
    return true;
}

bool RenumberActivitiesCommand::Do()
{
    bool changes = false;
    for (auto const& entry : m_newIds)
        changes = changes || (m_oldIds.count(entry.first) && m_oldIds.at(entry.first) != entry.second);
    if (!changes)
        return false;
    // A target that another activity carries, or that two activities would share, would leave an activity
    // on its temporary ID; such a request changes nothing.
    Schedule const schedule = m_schedule.resolve(m_context, renumberActivitiesCommandName);
    if (!schedule)
        return false;
    std::unordered_map<wxString, int, boost::hash<wxString>> targets;
    for (auto const& entry : m_newIds) {
        // An entry whose activity is missing will not be renamed, so its target cannot collide and
        // is not counted.
        if (!schedule.manager->getActivity(entry.first))
            continue;
        boost::optional<Activity const*> const holder = schedule.manager->hasActivity(entry.second)
                                                            ? schedule.manager->getActivityPtr(entry.second)
                                                            : boost::none;
        // A holder that is itself being renumbered is no obstacle, because it moves to a temporary
        // ID first: A to B together with B to A passes. A to C fails when C belongs to an activity
        // outside the set. An empty ID is refused too.
        if (++targets[entry.second] > 1 || entry.second.empty() ||
            (holder && m_newIds.count((*holder)->getUuid()) == 0)) {
            LOG(ERROR) << "Renumbering to '" << entry.second.utf8_string()
                       << "' would give two activities one ID in renumber activities command Do";
            return false;
        }
    }
    return apply(m_newIds, true, "renumber activities command do");
}

bool RenumberActivitiesCommand::Undo()
{
    return apply(m_oldIds, false, "renumber activities command undo");
}

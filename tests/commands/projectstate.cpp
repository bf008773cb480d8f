/*
 * Flattens a project into a sorted map of text keys and text values, and compares two such maps.
 * The capture walks the storepoints and then the layouts, and its helpers add entries to one
 * shared map under a prefix that names the storepoint or layout. Objects are written by name, id
 * or uuid and not by address, so an object that undo rebuilds with equal contents compares equal.
 * Lists whose order carries no meaning here are sorted first, while others keep their order so
 * that a reordering shows. The comparison then walks both maps and collects every difference into
 * one failure message.
 */
#include "tests/commands/projectstate.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;

// Goes through UTF-8, so characters outside the current locale still reach the keys and values.
std::string text(wxString const& s)
{
    return s.utf8_string();
}

// Prints whichever alternative the variant holds. The template covers them all, so an alternative
// without a stream operator fails to compile instead of being left out.
struct ValueText : boost::static_visitor<std::string> {
    template <typename T> std::string operator()(T const& value) const
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
};

std::string userData(UserDefinedData const& data)
{
    std::vector<std::string> entries;
    // The index of the held alternative goes in front of the value, because two alternatives of
    // different type can print the same text.
    for (auto const& entry : data.values())
        entries.push_back(boost::uuids::to_string(entry.first) + "=" + std::to_string(entry.second.which()) +
                          ":" + boost::apply_visitor(ValueText(), entry.second));
    // Sorted so that the order in which the container yields its entries cannot count as a
    // difference.
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (auto const& entry : entries)
        out += entry + ";";
    return out;
}

// Packs an activity's fields into one labelled line. The id is left out because it is part of the
// key: a renumbered activity appears as one missing and one extra key, and two activities that
// swapped ids show up through their uuids.
std::string activityText(Activity const& a)
{
    std::ostringstream out;
    out << "uuid=" << a.getUuid() << " unit=" << a.getBaseUnit() << " type=" << a.getType()
        << " desc=" << text(a.getDescription()) << " notes=" << text(a.getNotes())
        << " created=" << a.getCreationTime() << " cur=" << a.getCurrentStart() << "/" << a.getCurrentLast()
        << " act=" << a.getActualStart() << "/" << a.getActualLast() << " early=" << a.getEarlyStart() << "/"
        << a.getEarlyLast() << " late=" << a.getLateStart() << "/" << a.getLateLast()
        << " path=" << a.getLatePathStart() << "/" << a.getLatePathLast()
        << " od=" << a.getStoredOriginalDuration() << " rd=" << a.getStoredRemainingDuration()
        << " dac=" << a.getStoredDurationAtCompletion() << " ff=" << a.getFreeFloat()
        << " tf=" << a.getTotalFloat() << " pf=" << a.getPathFloat() << " neg=" << a.isNegativePath()
        << " phys=" << a.getPhysicalPercentComplete().value() << " cons=" << a.getConstraint().type << "@"
        << a.getConstraint().date << " budget=" << a.getBudget() << " billed=" << a.getBilled() << "/"
        << a.isBilledExplicit() << " account=" << a.getCostAccount()
        << " udf=" << userData(a.getUserDefinedData());
    return out.str();
}

// Names both ends by activity id, so the text stays the same when an activity object is replaced
// by another with the same id.
std::string relationshipText(Relationship const& r)
{
    std::ostringstream out;
    out << text(r.getPredecessor()->getId()) << " " << r.typeToStringCode().utf8_string() << " "
        << text(r.getSuccessor()->getId()) << " lag " << r.getLag();
    return out.str();
}

// Records an account and then, depth first, its children, with the path growing by one name and a
// slash at each level. A child Labour under a root Site gets the key "account Site/Labour". An
// account without members still gets an entry, so creating or removing an empty one shows.
// Siblings need different names, as equal ones would share a key.
void captureAccount(CostAccount const& account, std::string const& path, ProjectState& state,
                    std::string const& prefix)
{
    std::vector<std::string> ids;
    for (Activity const* activity : account.members())
        ids.push_back(text(activity->getId()));
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (auto const& id : ids)
        joined += id + " ";
    std::ostringstream key;
    key << prefix << "account " << path << text(account.getName());
    state[key.str()] = boost::uuids::to_string(account.getUuid()) + " " + joined;
    for (auto const& child : account.children())
        captureAccount(*child, path + text(account.getName()) + "/", state, prefix);
}

void captureStorepoint(Storepoint const& storepoint, ProjectState& state)
{
    // The name alone keeps the storepoints' entries apart, so storepoints in one project need
    // different names here.
    std::string const prefix = "sp " + text(storepoint.name()) + " ";
    ActivityManager const& manager = *storepoint.activityManager();
    state[prefix + "dates"] = pt::to_simple_string(storepoint.dataDate()) + " proposed " +
                              pt::to_simple_string(storepoint.proposedDataDate()) + " start " +
                              pt::to_simple_string(manager.getProjectStart());
    // Counted apart from the entries below, because two activities with the same id would share
    // their keys and look like one.
    state[prefix + "count"] = std::to_string(manager.getActivityCount());

    // Calendars by their place in the list, so that an activity on a calendar outside the list shows.
    std::vector<ActivityManager::CalendarPtr> const& calendars = manager.getCalendars();
    // Finds the calendar by pointer, so a copy with equal contents still counts as outside the
    // list. The third calendar, if called Night, gives "2:Night"; a null pointer that is not in
    // the list gives "none".
    auto calendarName = [&](ActivityManager::CalendarPtr const& calendar) {
        auto const found = std::find(calendars.begin(), calendars.end(), calendar);
        if (found == calendars.end())
            return std::string(calendar ? "outside:" + calendar->name() : "none");
        return std::to_string(found - calendars.begin()) + ":" + calendar->name();
    };
    // Keeps the list order and, for each calendar, the number of its non-work entries, not the
    // entries themselves.
    std::string calendarList;
    for (auto const& calendar : calendars)
        calendarList += calendar->name() + "(" + std::to_string(calendar->nonWork().size()) + ") ";
    state[prefix + "calendars"] = calendarList;
    state[prefix + "default calendar"] = calendarName(manager.getDefaultCalendar());

    std::vector<std::string> relationships;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const& activity = **it;
        std::string const key = prefix + "activity " + text(activity.getId()) + " ";
        state[key + "values"] = activityText(activity);
        // Following the default is kept apart from being assigned the same calendar explicitly,
        // since the two part ways once the default changes.
        state[key + "calendar"] = manager.usesDefaultCalendar(&activity)
                                      ? "default"
                                      : calendarName(manager.assignedCalendar(&activity));
        // Successor lists are gathered first and counted below; predecessor lists go straight into
        // the map under keys of their own, so a link dropped from only one side still shows.
        for (Relationship const& r : activity.getSuccessors())
            relationships.push_back(relationshipText(r));
        // Both lists must tell the same story.
        for (Relationship const& r : activity.getPredecessors())
            state[prefix + "predecessor " + relationshipText(r)] = "listed";
    }
    std::sort(relationships.begin(), relationships.end());
    for (auto const& r : relationships) {
        std::string& entry = state[prefix + "relationship " + r];
        // Adds one x per occurrence, so a relationship listed twice reads "xx" instead of merging
        // into a single key.
        entry += "x";
    }

    // Codes and their values are joined in the order the manager yields them, so a change of order
    // is a difference.
    std::string codes;
    for (auto const& code : manager.getActivityCodes()) {
        codes += text(code->getCode()) + "[";
        for (wxString const& value : code->getValues())
            codes += text(value) + "{" + userData(code->getUserDefinedValueData(value)) + "},";
        codes += "]" + userData(code->getUserDefinedData()) + " ";
    }
    state[prefix + "codes"] = codes;
    for (wxString const& id : manager.getAllActivityCodeAssignments().ids()) {
        std::string values;
        for (auto const& assignment : manager.getAssignedCodes(id))
            values += text(assignment.first) + "=" + text(assignment.second) + " ";
        // An id whose assignments were all taken away must compare equal to one that never had
        // any, so empty lists leave no entry.
        if (!values.empty())
            state[prefix + "codes of " + text(id)] = values;
    }

    ResourceLibrary const& library = manager.resourceLibrary();
    for (auto const& resource : library.resources()) {
        std::ostringstream out;
        out << resource->getUuid() << " " << resource->getType() << " " << text(resource->getUnitsLabel())
            << " " << resource->getMaximum() << " " << resource->getMonetaryBase() << " "
            << resource->getUnitsPerBase() << " " << resource->getRate() << " " << resource->getCostPerUse();
        state[prefix + "resource " + text(resource->getName())] = out.str();
        for (ResourceAssignment const& assignment : library.assignments(resource)) {
            Activity const* const activity = assignment.activity();
            // An assignment can point to an activity that the manager no longer holds; the mark
            // added below makes that visible even when all other values agree.
            bool const live = activity && manager.findActivity(activity) != manager.activitiesEnd();
            std::ostringstream value;
            value << assignment.fixedType() << " " << assignment.allocation() << " " << assignment.accrual()
                  << (live ? "" : " (not a live activity)");
            state[prefix + "assignment " + text(resource->getName()) + " " +
                  (activity ? text(activity->getId()) : "(none)")] = value.str();
        }
    }

    std::string fields;
    // Not sorted, so the order of the fields is compared as well.
    for (UserDefinedField const& field : manager.getUserDefinedFieldsLibrary())
        fields += boost::uuids::to_string(field.id()) + ":" + field.name() + ":" +
                  std::to_string(static_cast<int>(field.type())) + " ";
    state[prefix + "fields"] = fields;
    // Without a root account there are no account entries at all, so gaining or losing the root
    // shows as extra or missing keys.
    if (manager.getRootCostAccount())
        captureAccount(*manager.getRootCostAccount(), "", state, prefix);
}

void captureLayout(LayoutData const& layout, ProjectState& state)
{
    std::string const prefix = "layout " + text(layout.name()) + " ";
    state[prefix + "active"] = layout.SP() ? text(layout.SP()->name()) : "(none)";
    for (auto const& line : layout.networkLines)
        state[prefix + "line " + text(line.first)] = std::to_string(line.second);
    for (auto const& entry : layout.looseTexts()) {
        LooseText const& t = *entry.second;
        std::ostringstream out;
        out << text(t.getText()) << " @" << t.getAnchorDate() << " line " << t.getLine() << " font "
            << t.getFont() << " colour " << text(t.getColour().GetAsString());
        // Keyed by the number the layout stores the text under, so a text that undo brings back
        // under another number is reported as a difference.
        state[prefix + "text " + std::to_string(entry.first)] = out.str();
    }
    for (auto const& entry : layout.looseImages()) {
        LooseImage const& image = *entry.second;
        std::ostringstream out;
        // Pixels are not compared; validity and the width at scale 1.0 have to show that the image
        // itself came back and not just its file name.
        out << text(image.getFileName().GetFullPath()) << " @" << image.getAnchorDate() << " line "
            << image.getLine() << " valid " << image.isValid() << " width " << image.getImage(1.0).GetWidth();
        state[prefix + "image " + std::to_string(entry.first)] = out.str();
    }
}

} // namespace

// Takes a snapshot made only of strings, so it stays valid while commands change or destroy the
// objects it was read from. A project without storepoints or layouts still yields three entries:
// the update mode, the active layout and an empty storepoint list.
ProjectState captureProject(ProjectManager const& project)
{
    ProjectState state;
    state["update mode"] = project.isUpdateMode() ? "on" : "off";
    state["active layout"] = project.getActiveLayout() ? text(project.getActiveLayout()->name()) : "(none)";
    // Joined in project order, so a storepoint that comes back at another place in the list is a
    // difference.
    std::string storepoints;
    for (auto const& storepoint : project.storepoints()) {
        storepoints += text(storepoint->name()) + " ";
        captureStorepoint(*storepoint, state);
    }
    state["storepoints"] = storepoints;
    for (auto const& layout : project.layouts())
        captureLayout(*layout, state);
    return state;
}

::testing::AssertionResult sameState(ProjectState const& expected, ProjectState const& actual)
{
    std::ostringstream out;
    // The first pass finds keys that vanished or changed; it cannot see new ones, which is why a
    // second pass runs over the actual state.
    for (auto const& entry : expected) {
        auto const found = actual.find(entry.first);
        if (found == actual.end())
            out << "\n  missing " << entry.first << " = " << entry.second;
        else if (found->second != entry.second)
            out << "\n  " << entry.first << "\n    was " << entry.second << "\n    now " << found->second;
    }
    for (auto const& entry : actual) {
        if (!expected.count(entry.first))
            out << "\n  extra " << entry.first << " = " << entry.second;
    }
    // The collected text is also the verdict: no difference written means the states are equal.
    if (out.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the project differs:" << out.str();
}

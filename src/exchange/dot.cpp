/*
 * Writes the links between activities as a DOT digraph, walking the activities in ID order and
 * emitting one edge for each relationship that has a successor.
 */
#include "exchange/dot.h"

#include <string>

#include <glog/logging.h>

#include "exchange/activityorder.h"
#include "exchange/exportfile.h"
#include "model/activitymanager.h"

namespace qvlexp {

namespace {

// A DOT string: quotes and backslashes escaped, line breaks as \n, so that no ID can end the edge early.
std::string quoted(wxString const& id)
{
    std::string out = "\"";
    for (char c : id.utf8_string()) {
        if (c == '"' || c == '\\')
            out += '\\';
        // A carriage return is dropped below, so a Windows line break also becomes a single \n
        // escape.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\r')
            continue;
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

bool exportDotFile(ActivityManager& manager, boost::filesystem::path const& path)
{
    qvlexch::ExportFile file(wxString(path.string()));
    if (!file.open())
        return false;
    std::ostream& out = file.stream();
    out << "digraph activities {\n";
    // Nodes are not declared on their own, so an activity without links in either direction does
    // not appear in the graph.
    for (Activity const* activity : qvlexch::activitiesInIdOrder(manager)) {
        for (Relationship const& relationship : manager.getActivitySuccessorRelationships(activity)) {
            if (relationship.getSuccessor())
                out << "    " << quoted(activity->getId()) << " -> "
                    << quoted(relationship.getSuccessor()->getId()) << '\n';
        }
    }
    out << "}";
    // Success is reported from the commit, not from the writes before it.
    return file.commit();
}

} // namespace qvlexp

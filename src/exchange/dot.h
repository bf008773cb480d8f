#pragma once

#include <boost/filesystem/path.hpp>

class ActivityManager;

namespace qvlexp {

// The relationship network as a GraphViz graph, a developer's aid: one edge per relationship, the IDs quoted
// and escaped. False when the file could not be written.
bool exportDotFile(ActivityManager& manager, boost::filesystem::path const& path);

} // namespace qvlexp

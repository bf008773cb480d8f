#pragma once

// The resources element of a storepoint, and of the clipboard's activity bundle: every resource with its
// assignments, each assignment naming its activity by ID. The project file finds the activities in the
// storepoint's manager; the clipboard finds them among the pasted ones, through its own extractor.

#include <functional>
#include <map>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "projectfile/elementchildren.h"

class Activity;
class ActivityManager;
class QuorvalVersion;
class ResourceLibrary;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// Finds the activity an assignment names; null when the ID is unknown.
class ActivityExtractor {
public:
    virtual ~ActivityExtractor() = default;
    virtual Activity const* find(wxString const& id) const = 0;
};

// The activities of one manager; an unknown ID is logged by the manager's lookup.
class ActivityManagerExtractor : public ActivityExtractor {
public:
    explicit ActivityManagerExtractor(ActivityManager const& manager) : m_manager(manager) {}
    Activity const* find(wxString const& id) const override;

private:
    ActivityManager const& m_manager;
};

// Resource name to the uuid it was given while reading a file written before resources carried uuids; lives
// for one file read, so that one name keeps one uuid in every storepoint of that file.
using LegacyResourceUuids = std::map<wxString, boost::uuids::uuid>;

// Writes `resources` with one `resource` per resource in name order, each with its assignments in the
// natural order of their activity IDs, so that the same library always gives the same text. Rates and costs
// per use are written in the lossless money form.
void writeResources(XmlWriter& out, ResourceLibrary const& library);
// Only the resources with an assignment of an activity `takes` accepts, each with those assignments alone:
// the resources of a copy of some activities, written from the schedule's own library.
void writeResources(XmlWriter& out, ResourceLibrary const& library,
                    std::function<bool(Activity const*)> const& takes);
bool constructResources(tinyxml2::XMLElement* parent, ResourceLibrary const& library);
bool constructResources(tinyxml2::XMLElement* parent, ActivityManager const& manager);

// Fills the library from the parent's `resources` element; nothing for versions below "0.50". An assignment
// of an activity the extractor does not know is skipped with a logged line, as are the assignments of a
// resource the library refuses (a duplicate name). A missing required attribute, a number, uuid or unit
// that does not convert, or an unknown word is logged and raises an exception (std::runtime_error or
// boost::bad_lexical_cast); what was read before it stays in the library. Always true otherwise.
bool loadResources(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ResourceLibrary& library, ActivityExtractor const& extractor,
                   LegacyResourceUuids& legacyUuids,
                   ElementChildren const& children = ElementChildren::tree());
// The storepoint's form: the manager's library, its activities found in the manager.
bool loadResources(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ActivityManager& manager, LegacyResourceUuids& legacyUuids,
                   ElementChildren const& children = ElementChildren::tree());

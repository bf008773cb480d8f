#include "projectfile/relationshipelement.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/utils.h"

namespace {

char const* const kTypeTexts[4] = {"StartToStart", "StartToFinish", "FinishToStart", "FinishToFinish"};

wxString idAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    wxString const id = text ? wxString::FromUTF8(text) : wxString();
    return id.empty() ? wxString("ID_MISSING_01") : id;
}

Activity const* find(ActivityLookup const& lookup, wxString const& id)
{
    boost::optional<Activity const*> const found = lookup(id);
    return found ? *found : nullptr;
}

// The older lag form is a unit letter and a count; deserializeLegacyDateTimeSpan turns anything else into
// 0 days without a word, which must not pass unnoticed.
bool readableLegacySpan(wxString const& text)
{
    if (text.empty() || text[0].GetValue() == 0 || text[0].GetValue() > 127 ||
        std::strchr("smHdWMY", static_cast<int>(text[0].GetValue())) == nullptr)
        return false;
    long count = 0;
    return text.Mid(1).ToCLong(&count) && count >= INT32_MIN && count <= INT32_MAX;
}

schedule::BaseSpan readLag(tinyxml2::XMLElement const* element, QuorvalVersion const& version)
{
    if (version >= "0.53")
        return requiredAttribute(element, "lag", textToSpan);
    char const* text = requiredAttribute(element, "lag");
    wxString const legacy = wxString::FromUTF8(text);
    if (!readableLegacySpan(legacy))
        LOG(WARNING) << "Unreadable lag \"" << text << "\" during relationship loading, read as 0 days";
    return deserializeLegacyDateTimeSpan(legacy);
}

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

} // namespace

char const* relationshipTypeToText(Relationship::Type type)
{
    return (type >= Relationship::StartToStart && type <= Relationship::FinishToFinish) ? kTypeTexts[type]
                                                                                        : nullptr;
}

boost::optional<Relationship::Type> textToRelationshipType(std::string const& text)
{
    for (int type = 0; type < 4; ++type) {
        if (text == kTypeTexts[type])
            return Relationship::Type(type);
    }
    return boost::none;
}

bool writeRelationship(XmlWriter& out, Relationship const& relationship)
{
    char const* type = relationshipTypeToText(relationship.m_type);
    if (relationship.m_predecessor == nullptr || relationship.m_successor == nullptr || type == nullptr) {
        LOG(ERROR) << "Relationship not saved, it has no activity or no valid type ("
                   << utf8(relationship.toString()) << ")";
        return false;
    }
    out.open("relationship");
    out.attribute("predecessor", relationship.m_predecessor->getId());
    out.attribute("successor", relationship.m_successor->getId());
    out.attribute("lag", spanToText(relationship.m_lag));
    out.attribute("type", type);
    out.close();
    return true;
}

bool constructRelationship(tinyxml2::XMLElement* parent, Relationship const& relationship)
{
    bool written = false;
    appendWritten(parent, [&](XmlWriter& out) { written = writeRelationship(out, relationship); });
    return written;
}

void writeRelationships(XmlWriter& out, ActivityManager const& manager)
{
    out.open("relationships");
    // Each activity's successors in activity order, so every relationship once. A refused relationship is
    // logged; the others are still saved.
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        for (Relationship const& relationship : (*it)->getSuccessors())
            writeRelationship(out, relationship);
    }
    out.close();
}

bool constructRelationships(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    appendWritten(parent, [&](XmlWriter& out) { writeRelationships(out, manager); });
    return true;
}

Relationship loadRelationship(tinyxml2::XMLElement const* element, QuorvalVersion const& version,
                              ActivityLookup const& lookup)
{
    wxString const predecessorId = idAttribute(element, "predecessor");
    wxString const successorId = idAttribute(element, "successor");
    Activity const* predecessor = find(lookup, predecessorId);
    Activity const* successor = find(lookup, successorId);
    if (predecessor == nullptr)
        LOG(ERROR) << "null predecessor during relationship loading (" << utf8(predecessorId) << ")";
    if (successor == nullptr)
        LOG(ERROR) << "null successor during relationship loading (" << utf8(successorId) << ")";
    if (predecessor == nullptr || successor == nullptr)
        throw std::runtime_error("null activity during relationship loading");

    Relationship relationship(predecessor, successor);
    relationship.m_lag = readLag(element, version);

    std::string const typeText = requiredAttribute(element, "type");
    boost::optional<Relationship::Type> const type = textToRelationshipType(typeText);
    if (!type) {
        LOG(ERROR) << "invalid relationship type during relationship loading (" << typeText << ")";
        throw std::runtime_error("invalid relationship type during relationship loading");
    }
    relationship.m_type = *type;
    return relationship;
}

bool loadRelationships(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                       ActivityManager& manager, ElementChildren const& children)
{
    if (version < "0.25") {
        LOG(ERROR) << "<relationships> not loaded";
        return false;
    }
    tinyxml2::XMLElement const* list = parent->FirstChildElement("relationships");
    if (list == nullptr) {
        LOG(WARNING) << "No relationships element, no relationships loaded";
        return true;
    }
    // The file lists each predecessor's relationships together: the two activities found last are kept, so
    // that the predecessor mostly costs a comparison instead of a search by text in a table that outgrows
    // the caches. Nothing here adds or removes activities, so what was found stays valid.
    struct Found {
        wxString id;
        boost::optional<Activity const*> activity;
    };
    Found found[2];
    // The one used last; a search replaces the other.
    std::size_t recent = 1;
    ActivityLookup const lookup = [&manager, &found, &recent](wxString const& id) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (found[i].activity && found[i].id == id) {
                recent = i;
                return found[i].activity;
            }
        }
        recent = 1 - recent;
        found[recent].id = id;
        found[recent].activity = manager.getActivityPtr(id);
        return found[recent].activity;
    };
    children.forEach(*list, nullptr, [&](tinyxml2::XMLElement const& child) {
        tinyxml2::XMLElement const* const element = &child;
        try {
            Relationship relationship = loadRelationship(element, version, lookup);
            Activity const* predecessor = relationship.m_predecessor;
            Activity const* successor = relationship.m_successor;
            Relationship::Type const allowed =
                compatibleRelationshipType(predecessor->getType(), successor->getType(), relationship.m_type);
            if (allowed == Relationship::NoType) {
                LOG(ERROR) << "Relationship not loaded, no type is allowed from "
                           << utf8(Activity::activityTypeToString(predecessor->getType())) << " "
                           << utf8(predecessor->getId()) << " to "
                           << utf8(Activity::activityTypeToString(successor->getType())) << " "
                           << utf8(successor->getId());
                return;
            }
            if (allowed != relationship.m_type) {
                LOG(INFO) << "Repairing incompatible relationship type. ["
                          << utf8(Activity::activityTypeToString(predecessor->getType())) << " "
                          << utf8(predecessor->getId()) << " to "
                          << utf8(Activity::activityTypeToString(successor->getType())) << " "
                          << utf8(successor->getId()) << " ("
                          << utf8(Relationship::typeToString(relationship.m_type)) << ") changed to "
                          << utf8(Relationship::typeToString(allowed)) << "]";
                relationship.m_type = allowed;
            }
            // Self-relations and duplicates are refused there, with their own log lines; a loop is left for
            // the next scheduling run to find.
            manager.createRelationship(relationship, false);
        } catch (std::exception const& error) {
            LOG(ERROR) << "Relationship from \"" << utf8(idAttribute(element, "predecessor")) << "\" to \""
                       << utf8(idAttribute(element, "successor")) << "\" not loaded: " << error.what();
        }
    });
    optionalAttribute(list, "numitems", 0, textToInt);
    return true;
}
